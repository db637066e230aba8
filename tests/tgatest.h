// Test-side image files: TGA (32-bit, 8-bit colour-mapped) and JPEG (libjpeg).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace tgatest {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first as TGA headers want; higher bits are dropped.
inline void U16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// 32-bit top-left-origin TGA; pixel(x, y) gives ARGB.
template <class F>
Bytes Tga32(int w, int h, F pixel) {
    // Type 2 is uncompressed true colour. These 12 bytes plus size, depth and descriptor make the
    // 18-byte header.
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    U16(b, uint32_t(w));
    U16(b, uint32_t(h));
    b.push_back(32);
    // 0x28 means 8 alpha bits (0x08) and rows from the top (0x20).
    b.push_back(0x28);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            // Low byte first stores ARGB as blue, green, red, alpha.
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(c >> (8 * k)));
        }
    return b;
}

// 8-bit colour-mapped TGA (bottom-left origin, as most writers make them).
inline Bytes Tga8(int w, int h, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& topDownIndex) {
    // A colour map is present and the type is 1, colour-mapped. Palette entries are 32 bits each.
    Bytes b = {0, 1, 1, 0, 0};
    U16(b, uint32_t(palette.size()));
    b.push_back(32);
    U16(b, 0);
    U16(b, 0);
    U16(b, uint32_t(w));
    U16(b, uint32_t(h));
    b.push_back(8);
    b.push_back(0);
    for (uint32_t c : palette)
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(c >> (8 * k)));
    // Descriptor 0 means rows start at the bottom, so the top-down indices are written last row
    // first. topDownIndex must hold w * h entries.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) b.push_back(topDownIndex[size_t(y) * w + x]);
    return b;
}

// A JPEG of one flat RGB colour.
inline Bytes Jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer makes libjpeg allocate one and grow it as needed; the caller has to free it.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = bl;
    }
    // One row serves for the whole picture; each write moves next_scanline on.
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    // mem and size are final only after this call, so the copy comes next.
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    // Destroying the compressor leaves the output buffer alone.
    std::free(mem);
    return out;
}

}  // namespace tgatest
