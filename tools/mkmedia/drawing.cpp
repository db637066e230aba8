// Kinds for the drawing side's data: side-panel pictures and sprite animations (".kga").
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {
std::vector<int> IntList(const std::string& s, std::vector<int> fallback) {
    if (s.empty()) return fallback;
    std::vector<int> out;
    size_t i = 0;
    while (i <= s.size()) {
        out.push_back(int(std::strtol(s.c_str() + i, nullptr, 0)));
        size_t comma = s.find(',', i);
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return out;
}

// Kind "panel": a side-panel picture, a 320 x 480 ".kpt" holding an 8-bit colour-mapped TGA
// (so its image fits the platform's 263,168-byte panel buffer). Parameters: rgb (the panel's
// colour), label. The left panel shows columns 0-139 and the right one 180-319, so the art is
// drawn into both.
bool PanelKind(const Row& row, const Params& p, Bytes* out) {
    const int w = 320, h = 480;
    const uint32_t rgb = p.Rgb("rgb", 0x405070);
    std::vector<uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) {
        auto ch = [&](int sh) { return uint32_t(((rgb >> sh) & 0xFF) * uint32_t(i) / 255u); };
        palette[size_t(i)] = 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
    }
    Image art(w, h, 0xFF000000u);
    for (int x : {0, 180}) {
        DrawShape(art, "frame", x + 4, 4, 132, h - 8, 0xFFFFFFFFu);
        DrawLabel(art, x, h / 2 - 40, 140, 80, p.Str("label", row.name), 24);
    }
    std::vector<uint8_t> index(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = art.At(x, y);
            int lum = int((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3);
            // A vertical gradient under the art.
            int base = 64 + (y * 96) / h;
            index[size_t(y) * w + x] = uint8_t(lum > base ? lum : base);
        }
    *out = KptBuild({}, TgaWrite8(w, h, index, palette));
    return out->size() - 12 <= 263168;
}

// Kind "kga": a sprite animation. Parameters: frames (count), duration (steps per frame, -1
// holds), rect (left,top,right,bottom texels of every cel), step (texels the rectangle moves
// right per frame), cels (per frame), alpha (percent per frame, a list repeated as needed),
// scale (percent per frame), flags (cel flags), offset (x,y of the first cel; further cels of
// a frame move 8 pixels right).
bool KgaKind(const Row&, const Params& p, Bytes* out) {
    const int frames = p.Int("frames", 1), cels = p.Int("cels", 1), duration = p.Int("duration", 8);
    const std::vector<int> rect = IntList(p.Str("rect"), {0, 0, 16, 16});
    const std::vector<int> alpha = IntList(p.Str("alpha"), {100});
    const std::vector<int> scale = IntList(p.Str("scale"), {100});
    const std::vector<int> offset = IntList(p.Str("offset"), {0, 0});
    const int step = p.Int("step", 0), flags = p.Int("flags", 0);
    if (frames < 1 || cels < 0 || rect.size() < 4 || offset.size() < 2) return false;
    Bytes b;
    PutBytes(b, "KGA", 4);
    PutU32(b, uint32_t(frames));
    for (int f = 0; f < frames; ++f) {
        PutU16(b, uint32_t(cels));
        PutU16(b, uint32_t(uint16_t(duration)));
        for (int c = 0; c < cels; ++c) {
            const int sc = scale[size_t(f) % scale.size()];
            PutU16(b, uint32_t(uint16_t(offset[0] + 8 * c)));
            PutU16(b, uint32_t(uint16_t(offset[1])));
            PutU16(b, uint32_t(sc));
            PutU16(b, uint32_t(sc));
            PutU32(b, 0);
            PutU16(b, uint32_t(rect[0] + step * f));
            PutU16(b, uint32_t(rect[1]));
            PutU16(b, uint32_t(rect[2] + step * f));
            PutU16(b, uint32_t(rect[3]));
            PutU32(b, uint32_t(alpha[size_t(f) % alpha.size()]));
            PutU32(b, 100);
            PutU32(b, 100);
            PutU32(b, 100);
            PutU8(b, uint32_t(flags));
            PutU8(b, 0);
            PutU8(b, 0);
            PutU8(b, 0);
        }
    }
    *out = std::move(b);
    return true;
}
}  // namespace
MKMEDIA_KIND("panel", PanelKind);
MKMEDIA_KIND("kga", KgaKind);
}  // namespace mkmedia
