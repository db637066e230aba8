// The read-error picture that the game carries built in (win/src/readerrpic.inc): a 320 x 80
// colour-mapped TGA telling the player that a data file cannot be read, held as a 16-byte head
// ("TGA\0", u32 packed length, u32 unpacked length, u16 width, u16 height) and raw DEFLATE.
#include <cstdio>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

namespace {
uint32_t Lerp(uint32_t a, uint32_t b, int t, int n) {
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const int x = int((a >> sh) & 0xFF), y = int((b >> sh) & 0xFF);
        out |= uint32_t(x + (y - x) * t / n) << sh;
    }
    return out;
}
int Luma(uint32_t p) { return int(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }
}  // namespace

Bytes ReadErrorPicture() {
    const int w = 320, h = 80;
    const uint32_t navy = 0xFF182850u, white = 0xFFFFFFFFu, black = 0xFF000000u;
    Image img(w, h, navy);
    DrawShape(img, "rect", 0, 0, w, 2, white);
    DrawShape(img, "rect", 0, h - 2, w, 2, white);
    DrawLabel(img, 0, 8, w, 30, "データファイルを読み込めません", 20);
    DrawLabel(img, 0, 44, w, 26, "ボタンを押すともう一度読み込みます", 16);
    // Palette: black to navy in 0-127, navy to white in 128-255; pixels by brightness.
    std::vector<uint32_t> palette(256);
    for (int i = 0; i < 128; ++i) palette[size_t(i)] = Lerp(black, navy, i, 127);
    for (int i = 128; i < 256; ++i) palette[size_t(i)] = Lerp(navy, white, i - 128, 127);
    const int ln = Luma(navy), lw = Luma(white);
    std::vector<uint8_t> index(size_t(w) * h);
    for (size_t i = 0; i < index.size(); ++i) {
        const int l = Luma(img.argb[i]);
        index[i] = l <= ln ? uint8_t(l * 127 / (ln ? ln : 1)) : uint8_t(128 + (l - ln) * 127 / (lw - ln));
    }
    return TgaWrite8(w, h, index, palette);
}

Bytes ReadErrorPictureInclude() {
    const Bytes tga = ReadErrorPicture();
    const Bytes z = DeflateRaw(tga);
    Bytes all;
    PutBytes(all, "TGA", 4);
    PutU32(all, uint32_t(z.size()));
    PutU32(all, uint32_t(tga.size()));
    PutU16(all, 320);
    PutU16(all, 80);
    all.insert(all.end(), z.begin(), z.end());
    std::string s =
        "// Written by tools/mkmedia (mkmedia --readerr-inc): the built-in read-error picture, a\n"
        "// 16-byte head (\"TGA\\0\", u32 packed length, u32 unpacked length, u16 width, u16 height)\n"
        "// followed by the raw DEFLATE stream of a 320 x 80 colour-mapped TGA image.\n"
        "static const uint8_t kReadErrorPicture[] = {";
    for (size_t i = 0; i < all.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s0x%02x,", i % 16 ? " " : "\n    ", all[i]);
        s += buf;
    }
    s += "\n};\n";
    return Bytes(s.begin(), s.end());
}

}  // namespace mkmedia
