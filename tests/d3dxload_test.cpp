// The image loader's conversion of TGA pixels into each texture format, put at the top-left or
// point-sampled to the level's size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/compat/d3d8.h"

namespace {
// A 2x2 bottom-up 32-bit TGA: rows (top first) {p0, p1}, {p2, p3}.
std::vector<uint8_t> Tga2x2(const uint32_t (&px)[4]) {
    // The 18-byte header says uncompressed true colour, 2 by 2, 32 bits a pixel. The last byte
    // gives 8 alpha bits and leaves the order bits clear, which means bottom row first, left to
    // right.
    std::vector<uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (int i : {2, 3, 0, 1})  // bottom row first
        for (int k = 0; k < 4; ++k) t.push_back(uint8_t(px[i] >> (8 * k)));
    return t;
}

std::vector<uint32_t> Texels(IDirect3DTexture8* t, UINT w, UINT h, UINT bpp) {
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> out;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            // Cleared for each texel because 16-bit formats fill only the low two bytes.
            uint32_t v = 0;
            // Rows are stepped by the locked pitch, which may be larger than the width times the
            // texel size.
            std::memcpy(&v, static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + x * bpp, bpp);
            out.push_back(v);
        }
    t->UnlockRect(0);
    return out;
}

TEST(ImageLoader, PixelsInEveryFormatPlacedAndPointSampled) {
    IDirect3DDevice8* dev = compat::CreateRecordingDevice();
    const uint32_t px[4] = {0x80FF8040u, 0x7F00FF10u, 0xFF123456u, 0x00FFFFFFu};
    const std::vector<uint8_t> tga = Tga2x2(px);
    struct Row {
        D3DFORMAT format;
        UINT bpp;
        // Channels are cut to their top bits, not rounded. For A1R5G5B5, 0x80FF8040 has alpha 1,
        // red 31, green 16 and blue 8, which pack to 0xFE08, while an alpha of 0x7F gives 0.
        // Formats with an unused X field have it filled with ones, so 0x03E2 becomes 0x83E2.
        uint32_t packed[4];
    } rows[] = {
        {D3DFMT_A8R8G8B8, 4, {0x80FF8040u, 0x7F00FF10u, 0xFF123456u, 0x00FFFFFFu}},
        {D3DFMT_X8R8G8B8, 4, {0xFFFF8040u, 0xFF00FF10u, 0xFF123456u, 0xFFFFFFFFu}},
        {D3DFMT_A1R5G5B5, 2, {0xFE08u, 0x03E2u, 0x88CAu, 0x7FFFu}},
        {D3DFMT_X1R5G5B5, 2, {0xFE08u, 0x83E2u, 0x88CAu, 0xFFFFu}},
        {D3DFMT_R5G6B5, 2, {0xFC08u, 0x07E2u, 0x11AAu, 0xFFFFu}},
        {D3DFMT_A4R4G4B4, 2, {0x8F84u, 0x70F1u, 0xF135u, 0x0FFFu}},
    };
    for (const Row& r : rows) {
        // At the top-left of a larger level; the rest stays zero.
        IDirect3DTexture8* t = nullptr;
        // With no filter the 2x2 image is copied unscaled into the 4x2 level, so each row holds
        // two pixels followed by two zeros.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, tga.data(), UINT(tga.size()), 4, 2, 1, 0, r.format,
                                                      D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                      nullptr, nullptr, &t),
                  D3D_OK);
        const uint32_t* p = r.packed;
        EXPECT_EQ(Texels(t, 4, 2, r.bpp), (std::vector<uint32_t>{p[0], p[1], 0, 0, p[2], p[3], 0, 0}))
            << "placed, format " << r.format;
        t->Release();
        // Point-sampled up to 4x4: each texel doubled both ways.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, tga.data(), UINT(tga.size()), 4, 4, 1, 0, r.format,
                                                      D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0,
                                                      nullptr, nullptr, &t),
                  D3D_OK);
        std::vector<uint32_t> up;
        // Halving the coordinates picks the source pixel: x 3, y 1 gives column 1, row 0, which is
        // p[1].
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) up.push_back(p[(y / 2) * 2 + x / 2]);
        EXPECT_EQ(Texels(t, 4, 4, r.bpp), up) << "sampled, format " << r.format;
        t->Release();
    }
    dev->Release();
}
// Every row and column order a TGA may store, at 32, 24 and 16 bits a pixel, reads back the same
// picture.
TEST(ImageLoader, StoredOrdersAndDepthsGiveTheSamePicture) {
    IDirect3DDevice8* dev = compat::CreateRecordingDevice();
    struct Depth {
        // The alpha count shares the header's last byte with the order bits, so the two are
        // combined when the header is built.
        uint8_t bits, alpha;
        uint32_t stored[4];  // top-left, top-right, bottom-left, bottom-right as stored
        // Without alpha bits a pixel reads as opaque. The single alpha bit at 16 bits spreads to
        // 0x00 or 0xFF, and five-bit channels widen to the full range: 0x801F becomes 0xFF0000FF.
        uint32_t argb[4];
    } depths[] = {
        {32, 8, {0x80FF8040u, 0x7F00FF10u, 0xFF123456u, 0x00FFFFFFu}, {0x80FF8040u, 0x7F00FF10u, 0xFF123456u, 0x00FFFFFFu}},
        {24, 0, {0xFF8040u, 0x00FF10u, 0x123456u, 0xFFFFFFu}, {0xFFFF8040u, 0xFF00FF10u, 0xFF123456u, 0xFFFFFFFFu}},
        {16, 1, {0x7C00u, 0x03E0u, 0x801Fu, 0x0000u}, {0x00FF0000u, 0x0000FF00u, 0xFF0000FFu, 0x00000000u}},
    };
    for (const Depth& d : depths)
        for (uint8_t order : {0x00, 0x10, 0x20, 0x30}) {
            // Bit 0x20 stores the top row first and bit 0x10 stores each row from right to left.
            const bool topDown = order & 0x20, rightLeft = order & 0x10;
            std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, d.bits, uint8_t(d.alpha | order)};
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 2; ++col) {
                    // Turns a place in the file into a place in the picture. With order 0x10 the
                    // first stored pixel is row 0, column 0, so y is 1 and x is 1: the
                    // bottom-right one.
                    const int y = topDown ? row : 1 - row, x = rightLeft ? 1 - col : col;
                    for (int k = 0; k < d.bits / 8; ++k) tga.push_back(uint8_t(d.stored[y * 2 + x] >> (8 * k)));
                }
            IDirect3DTexture8* t = nullptr;
            ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, tga.data(), UINT(tga.size()), 2, 2, 1, 0,
                                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                          D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                      D3D_OK);
            EXPECT_EQ(Texels(t, 2, 2, 4), (std::vector<uint32_t>(d.argb, d.argb + 4)))
                << int(d.bits) << " bits, order " << int(order);
            t->Release();
            // One byte short: refused.
            tga.pop_back();
            // The header still promises four whole pixels, so the loader has to compare the length
            // it is given with the size the header implies.
            EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, tga.data(), UINT(tga.size()), 2, 2, 1, 0,
                                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                          D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                      D3DXERR_INVALIDDATA);
        }
    dev->Release();
}
}  // namespace
