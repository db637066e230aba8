// Kinds for the drawing side's data: side-panel pictures and sprite animations (".kga").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
// (so its image fits the platform's 263,168-byte panel buffer): bezel art around the play field.
// The left panel shows columns 0-139 and the right one 180-319, so the art is drawn into both,
// each with its inner edge (the one against the field) lit. Parameters: rgb (the base colour),
// rgb2 (the accent), pattern (stripes, grid, chevron, rings, scan, dots, waves, checker, cross),
// label (the title, written down the panel), sub (a small caption near the bottom).
// Palette: 0-127 black to the base colour, 128-255 the accent from dark to white.
uint8_t PanelPattern(const std::string& pattern, int x, int y) {
    const int cx = x - 70, cy = y - 240;
    if (pattern == "stripes") return ((x + y) / 10) % 2 ? 14 : 0;
    if (pattern == "grid") return (x % 16 == 0 || y % 16 == 0) ? 18 : 0;
    if (pattern == "chevron") return ((std::abs(cx) + y) / 14) % 2 ? 14 : 0;
    if (pattern == "rings") return (int(std::sqrt(double(cx * cx + cy * cy))) / 9) % 2 ? 14 : 0;
    if (pattern == "scan") return (y % 4 == 0) ? 0 : 10;
    if (pattern == "dots") return ((x % 12 - 6) * (x % 12 - 6) + (y % 12 - 6) * (y % 12 - 6) < 9) ? 26 : 0;
    if (pattern == "waves") return (int(y + 8 * std::sin(x / 9.0)) / 12) % 2 ? 14 : 0;
    if (pattern == "checker") return ((x / 20 + y / 20) % 2) ? 12 : 0;
    if (pattern == "cross") return (std::abs((x + y) % 24 - 12) < 2 || std::abs((x - y + 480) % 24 - 12) < 2) ? 16 : 0;
    return 0;
}

bool PanelKind(const Row& row, const Params& p, Bytes* out) {
    const int w = 320, h = 480;
    const uint32_t rgb = p.Rgb("rgb", 0x405070), rgb2 = p.Rgb("rgb2", 0xffd060);
    std::vector<uint32_t> palette(256);
    auto ch = [](uint32_t c, int sh, int num, int den) { return std::min(255u, ((c >> sh) & 0xFF) * uint32_t(num) / uint32_t(den)); };
    for (int i = 0; i < 128; ++i)
        palette[size_t(i)] = 0xFF000000u | ch(rgb, 16, i, 127) << 16 | ch(rgb, 8, i, 127) << 8 | ch(rgb, 0, i, 127);
    for (int j = 0; j < 128; ++j) {
        uint32_t c = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const int a = int((rgb2 >> sh) & 0xFF);
            const int v = j < 96 ? a * (j + 16) / 112 : a + (255 - a) * (j - 96) / 31;
            c |= uint32_t(std::min(255, v)) << sh;
        }
        palette[size_t(128 + j)] = c;
    }
    const std::string pattern = p.Str("pattern", "stripes");
    std::vector<uint8_t> index(size_t(w) * h, 0);
    auto set = [&](int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < w && y < h) index[size_t(y) * w + x] = uint8_t(std::max(0, std::min(255, v)));
    };
    // The title in the accent, written down the panel: drawn across, then turned a quarter.
    const std::string label = p.Str("label", row.name);
    int px = 46;
    while (px > 12 && TextWidth(px, label) > 330) --px;
    const int tw = TextWidth(px, label);
    Image text(std::max(1, tw + 4), px + 8, 0);
    DrawText(text, 2, 2, px, label);
    Image sub(140, 20, 0);
    const std::string subText = p.Str("sub");
    if (!subText.empty()) DrawLabel(sub, 0, 0, 140, 20, subText, 14);
    for (int side = 0; side < 2; ++side) {
        const int x0 = side == 0 ? 0 : 180;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 140; ++x) {
                // The base: darker at the ends, a glow toward the middle, the pattern over it.
                int v = 14 + 30 * (240 - std::abs(y - 240)) / 240 + PanelPattern(pattern, x, y);
                const int inner = side == 0 ? 139 - x : x;  // distance from the field's edge
                const int outer = 139 - inner;
                const int edge = std::min(std::min(outer, inner), std::min(y, h - 1 - y));
                if (edge < 3) v = 128 + 20;                        // dark accent rim
                else if (edge == 3) v = 110;                       // bright base bevel
                else if (edge == 8) v = 128 + 70;                  // the accent line inside
                if (inner < 3) v = 128 + 80 + 40 * (240 - std::abs(y - 240)) / 240;  // the lit inner edge
                set(x0 + x, y, v);
            }
        // A row of accent diamonds near the top and the bottom.
        for (int k = 0; k < 5; ++k)
            for (int band : {24, h - 24}) {
                const int cx = 22 + 24 * k;
                for (int dy = -6; dy <= 6; ++dy)
                    for (int dx = -6; dx <= 6; ++dx)
                        if (std::abs(dx) + std::abs(dy) <= 6) set(x0 + cx + dx, band + dy, 128 + 60 + 8 * (6 - std::abs(dx) - std::abs(dy)));
            }
        // The title down the middle (turned clockwise: the text's top faces the outer edge), in
        // the base colour: a watermark that the HUD's texts and plates stay readable over.
        const int ty0 = (h - tw) / 2, tx0 = 70 - text.h / 2;
        for (int ty = 0; ty < text.h; ++ty)
            for (int tx = 0; tx < text.w; ++tx) {
                const uint32_t c = text.At(tx, ty);
                const unsigned a = c >> 24;
                if (a < 40) continue;
                const unsigned lum = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
                const int X = tx0 + (text.h - 1 - ty), Y = ty0 + tx;
                set(x0 + X, Y, lum < 60 ? 6 : 58 + int(lum) * 40 / 255);
            }
        for (int sy = 0; sy < sub.h; ++sy)
            for (int sx = 0; sx < sub.w; ++sx) {
                const uint32_t c = sub.At(sx, sy);
                if ((c >> 24) < 40) continue;
                const unsigned lum = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
                set(x0 + sx, h - 56 + sy, lum < 60 ? 2 : 128 + 60 + int(lum) * 67 / 255);
            }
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
