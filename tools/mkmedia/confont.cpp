// Kind "confont": a console font picture. The characters 32..127 drawn in a grid of cells, one
// bounds entry per character in that order (glyph index = character - 32), each as wide as the
// character's drawn advance (at least 1) and as high as the cell. Parameters: w, h (picture
// size), cell (cell width,height), px (text size), rgb (text colour).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {
bool ConsoleFontKind(const Row&, const Params& p, Bytes* out) {
    const int w = p.Int("w", 256), h = p.Int("h", 128);
    int cw = 16, ch = 18;
    std::sscanf(p.Str("cell", "16,18").c_str(), "%d,%d", &cw, &ch);
    const int px = p.Int("px", 14);
    const uint32_t colour = 0xFF000000u | p.Rgb("rgb", 0xFFFFFF);
    const int cols = cw > 0 ? w / cw : 0;
    if (cols < 1 || ch < 1 || (96 + cols - 1) / cols * ch > h) {
        std::fprintf(stderr, "mkmedia: confont: 96 cells of %dx%d do not fit %dx%d\n", cw, ch, w, h);
        return false;
    }
    Image img(w, h, 0);
    std::vector<Bound> bounds;
    for (int i = 0; i < 96; ++i) {
        const int x = (i % cols) * cw, y = (i / cols) * ch;
        const std::string s(1, char(32 + i));
        int gw = i == 0 ? px / 3 : std::min(cw, TextWidth(px, s) + 1);
        if (i > 0 && i < 95) DrawText(img, x, y + (ch - px) / 2, px, s, colour);
        bounds.push_back({int16_t(x), int16_t(y), int16_t(std::max(1, gw)), int16_t(ch)});
    }
    *out = KptBuild(bounds, TgaWrite32(img));
    return true;
}
}  // namespace
MKMEDIA_KIND("confont", ConsoleFontKind);
}  // namespace mkmedia
