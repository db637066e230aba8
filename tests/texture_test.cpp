/*
 * Checks the texture table by handing encoded images to TextureCreateFromImage and reading back
 * handles, table entries and single texels. The fixture makes a new recording device and an
 * initialised table before each test, then releases the slots still in use before the device
 * itself goes. Tests that expect slot 0 depend on that empty start. Texel values are compared in
 * the texture's own format, so they are 32-bit ARGB for true-colour images and 16-bit words for
 * colour-mapped ones.
 */
#include "win/api/texture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/tgatest.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

using tgatest::Bytes;

// The texture table over the recording device: textures live in memory, so their pixels can
// be read back through LockRect.
class TextureTable : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
    }
    // Each slot is released through its stored handle, so the serial matches even when a test has
    // reused the slot. The device goes last because the textures were made on it.
    void TearDown() override {
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    // Gives the new handle, or -1 when the image can't be read. A mip of 0 makes one level, 1 the
    // whole chain.
    static int32_t Make(const Bytes& img, int mip = 0) { return TextureCreateFromImage(img.data(), uint32_t(img.size()), mip); }
    // Reads one raw texel of a live handle; a stale one would give a null texture here. The
    // coordinates are those of the texture, so they may lie outside the image.
    static uint32_t Texel(int32_t handle, UINT level, int x, int y) {
        auto* t = static_cast<IDirect3DTexture8*>(TextureDeviceGet(handle));
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t v = 0;
        const UINT bpp = t->format_ == D3DFMT_A8R8G8B8 ? 4 : 2;
        // Rows are Pitch bytes apart, which may be more than width times bpp. For a 16-bit format
        // only two bytes are copied, and the upper half of v stays 0.
        std::memcpy(&v, static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch) + size_t(x) * bpp, bpp);
        t->UnlockRect(level);
        return v;
    }
};

Bytes Flat(int w, int h, uint32_t argb) {
    return tgatest::Tga32(w, h, [=](int, int) { return argb; });
}

// A handle holds the slot in its low 16 bits and a serial above them. The serial tells an old
// handle from the current owner of the same slot.
TEST_F(TextureTable, HandlesCarrySerialsAndStaleOnesAreIgnored) {
    const int32_t a = Make(Flat(4, 4, 0x80FF0000u));
    ASSERT_GE(a, 0);
    EXPECT_EQ(a & 0xFFFF, 0);
    EXPECT_EQ(TextureHasAlpha(a), 1);
    TextureRelease(a);
    EXPECT_EQ(TextureDeviceGet(a), nullptr);
    const int32_t b = Make(Flat(4, 4, 0xFF00FF00u));
    EXPECT_EQ(b & 0xFFFF, 0);  // the released slot is reused first
    EXPECT_NE(a, b);
    // The serial moves on by 27 between the two uses of slot 0, so a and b differ although their
    // low halves are equal.
    EXPECT_EQ(uint32_t(b) >> 16, (uint32_t(a) >> 16) + 27);
    EXPECT_EQ(TextureHasAlpha(a), 1);  // stale: answers 1
    EXPECT_EQ(TextureHasAlpha(b), 0);
    TextureRelease(a);  // stale: nothing happens
    EXPECT_NE(TextureDeviceGet(b), nullptr);
    TextureRelease(-1);
    const int32_t c = Make(Flat(2, 2, 0xFF000000u));
    // Slot 0 still belongs to b, so the next free slot is 1. Had the stale release or the release
    // of -1 freed b, this would be 0.
    EXPECT_EQ(c & 0xFFFF, 1);
}

TEST_F(TextureTable, ReleasesInsideADrawnStepWaitForItsDrawing) {
    // A texture the game lets go of during a step may still be named by the step's packets and
    // by the batch an immediate draw left open: it lives until the step's drawing is done.
    const int32_t a = Make(Flat(4, 4, 0xFF0000FFu));
    const int32_t b = Make(Flat(4, 4, 0xFF00FF00u));
    IDirect3DBaseTexture8* held = TextureDeviceGet(a);
    ASSERT_NE(held, nullptr);
    // From here until the hold is lifted, a release only marks the texture, and its handle keeps
    // answering with the same device texture.
    TextureReleaseHold(true);
    TextureRelease(a);
    TextureRelease(a);  // asked twice: released once
    EXPECT_EQ(TextureDeviceGet(a), held);
    const int32_t c = Make(Flat(2, 2, 0xFF000000u));
    EXPECT_NE(c & 0xFFFF, a & 0xFFFF);  // the waiting slot is not handed out again
    // Lifting the hold carries out the waiting release of a. b was never released and must
    // survive.
    TextureReleaseHold(false);
    EXPECT_EQ(TextureDeviceGet(a), nullptr);
    EXPECT_NE(TextureDeviceGet(b), nullptr);
    const int32_t d = Make(Flat(2, 2, 0xFF000000u));
    EXPECT_EQ(d & 0xFFFF, a & 0xFFFF);  // free now
    // Outside a step a release is at once.
    TextureRelease(b);
    EXPECT_EQ(TextureDeviceGet(b), nullptr);
}

// Sizes round up to powers of two: 640 x 480 becomes 1024 x 512. The left half is red, the right
// half green and the last pixel blue, so a shifted, flipped or scaled copy would show.
TEST_F(TextureTable, PowerOfTwoTexturesWithTheImageAtTheTopLeft) {
    const Bytes img = tgatest::Tga32(640, 480, [](int x, int y) {
        return x == 639 && y == 479 ? 0xFF0000FFu : x < 320 ? 0xFFFF0000u : 0xFF00FF00u;
    });
    const int32_t h = Make(img);
    const TextureTableEntry* e = TextureEntryGet(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 1024);
    EXPECT_EQ(e->height, 512);
    EXPECT_EQ(e->imageWidth, 640);
    EXPECT_EQ(e->imageHeight, 480);
    EXPECT_EQ(e->bitsPerPixel, 32);
    int w = 0, ht = 0;
    EXPECT_EQ(TextureSizeGet(h, &w, &ht), 1);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(Texel(h, 0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(h, 0, 400, 10), 0xFF00FF00u);
    EXPECT_EQ(Texel(h, 0, 639, 479), 0xFF0000FFu);
    // Column 700 is past the image's 640 but inside the texture's 1024; row 500 below is likewise
    // between 480 and 512.
    EXPECT_EQ(Texel(h, 0, 700, 10), 0u);  // outside the image: transparent black
    EXPECT_EQ(Texel(h, 0, 10, 500), 0u);
}

// At 32 pixels a row, the first 256 pixels are rows 0 to 7.
TEST_F(TextureTable, AlphaIsJudgedOnTheFirst256Pixels) {
    // Translucent pixels only after the first 256: no alpha.
    const int32_t late = Make(tgatest::Tga32(32, 32, [](int x, int y) { return y >= 8 && x == 3 ? 0x80FFFFFFu : 0xFFFFFFFFu; }));
    EXPECT_EQ(TextureHasAlpha(late), 0);
    const int32_t cut = Make(tgatest::Tga32(32, 32, [](int x, int) { return x < 16 ? 0x00000000u : 0xFF123456u; }));
    EXPECT_EQ(TextureHasAlpha(cut), 0);  // only 0 and 255
    // Pixel (5, 2) is number 2 * 32 + 5 = 69, within the first 256, and its alpha 0x40 is neither
    // 0 nor 255.
    const int32_t soft = Make(tgatest::Tga32(32, 32, [](int x, int y) { return x == 5 && y == 2 ? 0x40FFFFFFu : 0xFFFFFFFFu; }));
    EXPECT_EQ(TextureHasAlpha(soft), 1);
}

TEST_F(TextureTable, ColourMappedImagesMakeSixteenBitTextures) {
    std::vector<uint8_t> idx(8 * 4, 0);
    idx[1] = 1;  // (1, 0) top row
    const int32_t h = Make(tgatest::Tga8(8, 4, {0xFF000000u, 0xFFFFFFFFu}, idx));
    const TextureTableEntry* e = TextureEntryGet(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bitsPerPixel, 16);
    EXPECT_EQ(static_cast<IDirect3DTexture8*>(e->texture)->format_, D3DFMT_A1R5G5B5);
    // White with its alpha bit is 0xFFFF in 1-5-5-5; opaque black keeps only the alpha bit,
    // 0x8000.
    EXPECT_EQ(Texel(h, 0, 1, 0), 0xFFFFu);
    EXPECT_EQ(Texel(h, 0, 0, 0), 0x8000u);
    // Tga8 stores the bottom row first, so without the flip the white pixel would turn up here, in
    // row 3.
    EXPECT_EQ(Texel(h, 0, 1, 3), 0x8000u);  // rows flipped from the bottom-left origin
}

TEST_F(TextureTable, MipLevelsWithTheFlag) {
    const Bytes img = tgatest::Tga32(8, 8, [](int x, int) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    const int32_t plain = Make(img, 0);
    const int32_t mip = Make(img, 1);
    EXPECT_EQ(TextureDeviceGet(plain)->levels_, 1u);
    // 8 x 8 halves to 4, 2 and 1, which makes four levels.
    EXPECT_EQ(TextureDeviceGet(mip)->levels_, 4u);
    // Columns alternate, so each box averages 0 and 255 to 127.5, rounded up to 0x80. Level 1 is
    // then one flat grey, and the smaller levels keep it.
    EXPECT_EQ(Texel(mip, 1, 0, 0), 0xFF808080u);  // 2 x 2 box of black and white
    EXPECT_EQ(Texel(mip, 3, 0, 0), 0xFF808080u);
}

TEST_F(TextureTable, JpegAndPackedPictures) {
    const Bytes jpg = tgatest::Jpeg(20, 10, 200, 40, 40);
    const int32_t h = Make(jpg);
    const TextureTableEntry* e = TextureEntryGet(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->imageWidth, 20);
    EXPECT_EQ(e->imageHeight, 10);
    EXPECT_EQ(e->width, 32);
    EXPECT_EQ(e->height, 16);
    EXPECT_EQ(e->hasAlpha, 0);
    const uint32_t c = Texel(h, 0, 5, 5);
    EXPECT_EQ(c >> 24, 0xFFu);
    // JPEG is lossy, so the colour is compared within 6 steps instead of exactly.
    EXPECT_NEAR(int((c >> 16) & 0xFF), 200, 6);
    EXPECT_NEAR(int((c >> 8) & 0xFF), 40, 6);

    // The packed form has an 8-byte head, with the JPEG's length in bytes 4 to 7, low byte first,
    // and the JPEG right after it.
    Bytes packed = {0x4A, 0x4A, 0, 0};
    for (int k = 0; k < 4; ++k) packed.push_back(uint8_t(jpg.size() >> (8 * k)));
    packed.insert(packed.end(), jpg.begin(), jpg.end());
    const int32_t p = Make(packed);
    e = TextureEntryGet(p);
    ASSERT_NE(e, nullptr);
    // Both widths are 1024 here, although the same JPEG on its own gave 20 and 32.
    EXPECT_EQ(e->width, 1024);
    EXPECT_EQ(e->imageWidth, 1024);
}

TEST_F(TextureTable, UnreadableImagesUseNoSlot) {
    const Bytes good = Flat(16, 8, 0xFF336699u);
    // The whole file is 18 + 16 * 8 * 4 = 530 bytes. Steps of 7 cut it from 0 to 525, so the cuts
    // fall in the header as well as in the pixels.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        const Bytes t(good.begin(), good.begin() + ptrdiff_t(cut));
        EXPECT_EQ(TextureCreateFromImage(t.data(), uint32_t(t.size()), 0), -1) << "cut at " << cut;
    }
    Bytes badJpeg = tgatest::Jpeg(16, 16, 1, 2, 3);
    badJpeg.resize(40);
    EXPECT_EQ(Make(badJpeg), -1);
    Bytes weird = good;
    weird[2] = 7;  // no such image type
    EXPECT_EQ(Make(weird), -1);
    // Slot 0 is still free, so none of the failed attempts kept one.
    EXPECT_EQ(Make(good) & 0xFFFF, 0);
}

// TextureReplaceImage gives the handle on success, 0 when the handle is stale or its slot has no
// texture, and -1 when the image can't be read.
TEST_F(TextureTable, ReplacingImages) {
    const int32_t h = Make(Flat(4, 4, 0xFF0000FFu));
    const Bytes red = Flat(4, 4, 0xFFFF0000u);
    EXPECT_EQ(TextureReplaceImage(h, red.data(), uint32_t(red.size())), h);
    EXPECT_EQ(Texel(h, 0, 1, 1), 0xFFFF0000u);
    // Adding 1 << 16 changes the serial and leaves the slot number alone.
    EXPECT_EQ(TextureReplaceImage(h + (1 << 16), red.data(), uint32_t(red.size())), 0);  // stale
    const Bytes junk = {1, 2, 3};
    // A failed replacement also costs the old texture: the slot stays taken but empty until it is
    // released.
    EXPECT_EQ(TextureReplaceImage(h, junk.data(), uint32_t(junk.size())), -1);
    EXPECT_EQ(TextureDeviceGet(h), nullptr);
    EXPECT_EQ(TextureReplaceImage(h, red.data(), uint32_t(red.size())), 0);  // slot without texture
    TextureRelease(h);  // the slot is freed all the same
    EXPECT_EQ(Make(Flat(2, 2, 0)) & 0xFFFF, 0);
}

}  // namespace
