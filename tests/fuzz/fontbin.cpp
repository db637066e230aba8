// Fuzz target: "font.bin" images and LZ glyph streams on arbitrary bytes. The image is checked
// as the game checks it; when it is accepted, the glyphs of the codes it names (and of a few
// it may lack) are decoded. The same bytes are also decoded as one glyph stream.
#include <cstdint>
#include <vector>

#include "win/api/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);  // exact size: reads past it are reported
    uint8_t glyph[FONT_GLYPH_BYTES];
    if (FontBinInstall(image.data(), uint32_t(image.size()))) {
        const uint32_t n = size >= 8 ? uint32_t(image[6] | image[7] << 8) : 0;
        for (uint32_t i = 0; i < n && i < 64; ++i) {
            const uint32_t first = uint32_t(image[8 + 8 * i] | image[9 + 8 * i] << 8);
            const uint32_t count = uint32_t(image[10 + 8 * i] | image[11 + 8 * i] << 8);
            for (uint32_t k = 0; k < count && k < 64; ++k) FontGlyphGet(first + k, glyph);
        }
        for (uint32_t code : {0u, 0x41u, 0x341u, FONT_FALLBACK_CODE, 0xFFFFu}) FontGlyphGet(code, glyph);
        FontBinInstall(nullptr, 0);
    }
    std::vector<uint8_t> out(FONT_GLYPH_BYTES);
    const int32_t written = DecodeLzGlyph(image.data(), image.size(), out.data(), out.size());
    if (written < -1 || written > FONT_GLYPH_BYTES) __builtin_trap();
    return 0;
}
