// Kind "confont": a console font picture. The characters 32..127 drawn in a grid of cells, one
// bounds entry per character in that order (glyph index = character - 32), each as wide as the
// character's drawn advance (at least 1) and as high as the cell. Parameters: w, h (picture
// size), cell (cell width,height), px (text size), rgb (text colour), fixed (1: monospaced);
// chars="..." gives the glyphs in another order and number (glyph index = position in the string,
// "\\q" the double quote).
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
    if (cols < 1 || ch < 1) {
        std::fprintf(stderr, "mkmedia: confont: cells of %dx%d do not fit %dx%d\n", cw, ch, w, h);
        return false;
    }
    Image img(w, h, 0);
    std::vector<Bound> bounds;
    // lead=n leadcell=w,h labels=a|b|...: n labelled plates before the glyphs, in rows across
    // the top of the picture; the glyph grid then starts below them.
    const int lead = p.Int("lead", 0);
    const bool fixed = p.Int("fixed", 0) != 0;
    int lw = 96, lh = 24;
    std::sscanf(p.Str("leadcell", "96,24").c_str(), "%d,%d", &lw, &lh);
    int top = 0;
    if (lead > 0) {
        const int perRow = std::max(1, w / std::max(1, lw));
        std::vector<std::string> labels;
        for (std::string rest = p.Str("labels"); !rest.empty();) {
            const size_t bar = rest.find('|');
            labels.push_back(rest.substr(0, bar));
            rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        }
        const uint32_t plate = 0xFF000000u | p.Rgb("leadrgb", 0x304060);
        const std::string leadShape = p.Str("leadshape", "rect");
        // leadsizes=w,h;w,h;...: plates of their own sizes, side by side in one row.
        std::vector<std::pair<int, int>> sizes;
        for (std::string rest = p.Str("leadsizes"); !rest.empty();) {
            int a = 0, b = 0;
            if (std::sscanf(rest.c_str(), "%d,%d", &a, &b) == 2) sizes.push_back({a, b});
            const size_t semi = rest.find(';');
            rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
        }
        int px0 = 0;
        for (int i = 0; i < lead; ++i) {
            int x = (i % perRow) * lw, y = (i / perRow) * lh, bw = lw, bh = lh;
            if (i < int(sizes.size())) {
                x = px0, y = 0, bw = sizes[size_t(i)].first, bh = sizes[size_t(i)].second;
                px0 += bw;
                top = std::max(top, bh);
            }
            DrawShape(img, leadShape, x, y, bw, bh, plate);
            if (i < int(labels.size())) DrawLabel(img, x, y, bw, bh, labels[size_t(i)], bh * 3 / 4);
            bounds.push_back({int16_t(x), int16_t(y), int16_t(bw), int16_t(bh)});
        }
        if (sizes.empty()) top = (lead + perRow - 1) / perRow * lh;
    }
    std::string chars;
    if (p.Has("chars")) {
        const std::string raw = p.Str("chars");
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'q') {
                chars += '"';
                ++i;
            } else {
                chars += raw[i];
            }
        }
    } else {
        for (int i = 0; i < 96; ++i) chars += char(32 + i);
    }
    const int count = int(chars.size());
    if (top + (count + cols - 1) / cols * ch > h) {
        std::fprintf(stderr, "mkmedia: confont: the plates and %d cells do not fit %dx%d\n", count, w, h);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int x = (i % cols) * cw, y = top + (i / cols) * ch;
        const char c = chars[size_t(i)];
        const std::string s(1, c);
        // fixed=1: every glyph as wide as its cell (monospaced texts such as passwords).
        int gw = fixed ? cw : c == ' ' ? px / 3 : std::min(cw, TextWidth(px, s) + 1);
        const int dx = fixed && c != ' ' ? std::max(0, (cw - TextWidth(px, s)) / 2) : 0;
        if (c != ' ' && c != 127) DrawText(img, x + dx, y + (ch - px) / 2, px, s, colour);
        bounds.push_back({int16_t(x), int16_t(y), int16_t(std::max(1, gw)), int16_t(ch)});
    }
    *out = KptBuild(bounds, TgaWrite32(img));
    return true;
}
}  // namespace
MKMEDIA_KIND("confont", ConsoleFontKind);
}  // namespace mkmedia
