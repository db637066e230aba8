// The picture writer: placeholder art, text through FreeType, TGA images and ".kpt" pictures.
//
// ".kpt" layout (little-endian):
//   0   4     signature "KPT\0" (not read by the game)
//   4   u16   header length: offset of the image from the start of the file
//   6   u16   number of bounds blocks
//   8   4     zero (not read)
//   12        bounds blocks: {i32 id (-1: the block the game uses), u16 count n, 10 zero bytes,
//             n x {i16 x, i16 y, i16 width, i16 height}}
//   header length: the image (a TGA file here)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

namespace {

const char* const kFontPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

FT_Face Font() {
    static FT_Library lib = nullptr;
    static FT_Face face = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) == 0)
            for (const char* path : kFontPaths)
                if (FT_New_Face(lib, path, 0, &face) == 0) break;
        if (!face) std::fprintf(stderr, "mkmedia: the IPA Gothic font cannot be loaded; pictures get no text\n");
    }
    return face;
}

std::u32string Utf8ToUtf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        for (; extra > 0 && i < s.size(); --extra, ++i) cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
        out += cp;
    }
    return out;
}

// Lays the glyphs of the text out; calls fn(glyph bitmap, left, top) for each when given.
template <class Fn>
int LayOut(int px, const std::string& utf8, Fn fn) {
    FT_Face face = Font();
    if (!face || px < 4) return 0;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    const int ascent = int(face->size->metrics.ascender >> 6);
    int pen = 0;
    for (char32_t cp : Utf8ToUtf32(utf8)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        fn(g->bitmap, pen + g->bitmap_left, ascent - g->bitmap_top);
        pen += int(g->advance.x >> 6);
    }
    return pen;
}

void Blend(Image& img, int x, int y, uint32_t argb, unsigned coverage) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || coverage == 0) return;
    uint32_t& d = img.At(x, y);
    const unsigned a = coverage;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const unsigned s = (argb >> sh) & 0xFF, t = (d >> sh) & 0xFF;
        out |= ((s * a + t * (255 - a)) / 255) << sh;
    }
    const unsigned da = d >> 24;
    out |= std::max(da, a) << 24;
    d = out;
}

}  // namespace

namespace {
uint32_t Scaled(uint32_t argb, int num, int den, uint32_t alpha) {
    uint32_t out = alpha << 24;
    for (int sh = 0; sh < 24; sh += 8) out |= std::min(255u, ((argb >> sh) & 0xFF) * uint32_t(num) / uint32_t(den)) << sh;
    return out;
}
void Put(Image& img, int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < img.w && y < img.h) img.At(x, y) = argb;
}

// The shapes that are more than one flat colour.
bool DrawRichShape(Image& img, const std::string& shape, int x0, int y0, int w, int h, uint32_t argb) {
    if (shape == "plate") {
        // A dark translucent plate with a thin bright border and a faint second line inside.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const int e = std::min(std::min(x - x0, x0 + w - 1 - x), std::min(y - y0, y0 + h - 1 - y));
                const int shade = 18 + 22 * (y0 + h - 1 - y) / std::max(1, h);  // lighter at the top
                Put(img, x, y, e == 0 ? Scaled(argb, 1, 1, 255) : e == 2 ? Scaled(argb, 1, 3, 200) : Scaled(argb, shade, 100, 176));
            }
        return true;
    }
    if (shape == "bomb") {
        // A round bomb: dark body lit from the top left, a bright rim, a fuse and its spark.
        const int d = std::min(w, h), r2 = d * d / 4;
        const double cx = x0 + d / 2.0 - 0.5, cy = y0 + d / 2.0 + 0.5, rr = d / 2.0 - 1.5;
        for (int y = y0; y < y0 + d; ++y)
            for (int x = x0; x < x0 + d; ++x) {
                const double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
                if (r > rr + 1.0) continue;
                if (r > rr) Put(img, x, y, 0xFF101010u);
                else if (r > rr - 1.0) Put(img, x, y, Scaled(argb, 1, 1, 255));
                else {
                    const double lit = std::max(0.0, 1.0 - std::sqrt((dx + rr / 2) * (dx + rr / 2) + (dy + rr / 2) * (dy + rr / 2)) / rr);
                    Put(img, x, y, Scaled(0xFF506080u, int(40 + 160 * lit), 100, 255));
                }
            }
        (void)r2;
        for (int i = 0; i < d / 4; ++i) Put(img, int(cx) + d / 4 + i / 2, int(cy) - d / 2 + 1 - i, 0xFFD0B080u);  // fuse
        const int sx = int(cx) + d / 4 + d / 8, sy = int(cy) - d / 2 - d / 4 + 2;
        for (int k = -1; k <= 1; ++k) {
            Put(img, sx + k, sy, 0xFFFFF060u);
            Put(img, sx, sy + k, 0xFFFFF060u);
        }
        Put(img, sx, sy, 0xFFFFFFFFu);
        return true;
    }
    if (shape == "glow") {
        // A soft disc, its alpha falling off from the middle.
        const double cx = x0 + w / 2.0, cy = y0 + h / 2.0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const double nx = (x + 0.5 - cx) / (w / 2.0), ny = (y + 0.5 - cy) / (h / 2.0), r = nx * nx + ny * ny;
                if (r < 1.0) Put(img, x, y, Scaled(argb, 1, 1, uint32_t(255 * (1.0 - r))));
            }
        return true;
    }
    if (shape == "pointer") {
        // A diamond in the colour with a dark rim, so it reads over light and dark ground alike.
        const double cx = x0 + w / 2.0, cy = y0 + h / 2.0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const double d = std::fabs((x + 0.5 - cx) / (w / 2.0)) + std::fabs((y + 0.5 - cy) / (h / 2.0));
                if (d <= 1.0) Put(img, x, y, d > 0.62 ? 0xFF101010u : argb);
            }
        return true;
    }
    if (shape == "outline1") {  // a 1-pixel border only
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1) Put(img, x, y, argb);
        return true;
    }
    if (shape == "bevel") {  // a bright bar with a lit top edge and a dark bottom edge
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                Put(img, x, y, y == y0 ? Scaled(argb, 3, 2, 255) : y == y0 + h - 1 ? Scaled(argb, 1, 3, 255) : argb);
        return true;
    }
    return false;
}
}  // namespace

void DrawShape(Image& img, const std::string& shape, int x0, int y0, int w, int h, uint32_t argb) {
    if (DrawRichShape(img, shape, x0, y0, w, h, argb)) return;
    const double cx = x0 + w / 2.0, cy = y0 + h / 2.0;
    const double rx = w / 2.0, ry = h / 2.0;
    const int edge = std::max(1, std::min(w, h) / 16);
    for (int y = std::max(0, y0); y < std::min(img.h, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.w, x0 + w); ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            bool in = false;
            if (shape == "disc") {
                in = nx * nx + ny * ny <= 1.0;
            } else if (shape == "ring") {
                const double r = nx * nx + ny * ny;
                in = r <= 1.0 && r >= 0.45;
            } else if (shape == "diamond") {
                in = std::fabs(nx) + std::fabs(ny) <= 1.0;
            } else if (shape == "frame") {
                in = x - x0 < edge || y - y0 < edge || x0 + w - 1 - x < edge || y0 + h - 1 - y < edge ||
                     std::fabs(std::fabs(nx) - std::fabs(ny)) * std::min(rx, ry) < edge * 0.75;
            } else if (shape == "outline") {  // a 3-pixel border only
                in = x - x0 < 3 || y - y0 < 3 || x0 + w - 1 - x < 3 || y0 + h - 1 - y < 3;
            } else {  // rect
                in = true;
            }
            if (in) img.At(x, y) = argb;
        }
}

int TextWidth(int px, const std::string& utf8) {
    return LayOut(px, utf8, [](const FT_Bitmap&, int, int) {});
}

int DrawText(Image& img, int x, int y, int px, const std::string& utf8, uint32_t argb) {
    // The outline first (dark, one pixel around), then the text itself.
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t colour = pass == 0 ? 0xFF101010u : argb;
        LayOut(px, utf8, [&](const FT_Bitmap& bm, int left, int top) {
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c) {
                    const unsigned cov = bm.buffer[r * unsigned(bm.pitch) + c];
                    if (pass == 0) {
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                Blend(img, x + left + int(c) + dx, y + top + int(r) + dy, colour, cov);
                    } else {
                        Blend(img, x + left + int(c), y + top + int(r), colour, cov);
                    }
                }
        });
    }
    return TextWidth(px, utf8);
}

void DrawLabel(Image& img, int x, int y, int w, int h, const std::string& utf8, int maxPx) {
    for (int px = std::min(maxPx, h - 2); px >= 6; --px) {
        const int tw = TextWidth(px, utf8);
        if (tw == 0) return;
        if (tw <= w - 2) {
            DrawText(img, x + (w - tw) / 2, y + (h - px) / 2, px, utf8);
            return;
        }
    }
}

namespace {
void TgaFooter(Bytes& b) {
    PutU32(b, 0);  // extension area offset
    PutU32(b, 0);  // developer area offset
    PutBytes(b, "TRUEVISION-XFILE.", 18);
}
}  // namespace

Bytes TgaWrite32(const Image& img) {
    Bytes b;
    PutU8(b, 0);   // id length
    PutU8(b, 0);   // no colour map
    PutU8(b, 2);   // uncompressed true colour
    PutU16(b, 0);  // colour map first entry, length, entry size
    PutU16(b, 0);
    PutU8(b, 0);
    PutU16(b, 0);  // origin
    PutU16(b, 0);
    PutU16(b, uint32_t(img.w));
    PutU16(b, uint32_t(img.h));
    PutU8(b, 32);
    PutU8(b, 0x28);  // 8 alpha bits, top-left origin
    for (uint32_t p : img.argb) PutU32(b, p);  // B, G, R, A
    TgaFooter(b);
    return b;
}

Bytes TgaWrite8(int w, int h, const std::vector<uint8_t>& index, const std::vector<uint32_t>& palette) {
    Bytes b;
    PutU8(b, 0);
    PutU8(b, 1);  // colour map present
    PutU8(b, 1);  // uncompressed colour-mapped
    PutU16(b, 0);
    PutU16(b, 256);
    PutU8(b, 32);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, uint32_t(w));
    PutU16(b, uint32_t(h));
    PutU8(b, 8);
    PutU8(b, 0x20);  // top-left origin
    for (int i = 0; i < 256; ++i) PutU32(b, i < int(palette.size()) ? palette[size_t(i)] : 0);
    b.insert(b.end(), index.begin(), index.end());
    TgaFooter(b);
    return b;
}

Bytes KptBuild(const std::vector<Bound>& bounds, const Bytes& image) {
    const uint32_t blocks = bounds.empty() ? 0 : 1;
    const uint32_t headerLen = 12 + (blocks ? 16 + 8 * uint32_t(bounds.size()) : 0);
    Bytes b;
    PutBytes(b, "KPT", 4);
    PutU16(b, headerLen);
    PutU16(b, blocks);
    PutU32(b, 0);
    if (blocks) {
        PutU32(b, 0xFFFFFFFFu);
        PutU16(b, uint32_t(bounds.size()));
        b.resize(b.size() + 10, 0);
        for (const Bound& r : bounds) {
            PutU16(b, uint16_t(r.x));
            PutU16(b, uint16_t(r.y));
            PutU16(b, uint16_t(r.w));
            PutU16(b, uint16_t(r.h));
        }
    }
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

Image PictureArt(const Row& row, const Params& p, std::vector<Bound>* bounds) {
    const int w = std::max(1, p.Int("w", 64)), h = std::max(1, p.Int("h", 64));
    const uint32_t colour = 0xFF000000u | p.Rgb("rgb", 0x808080);
    Image img(w, h, 0);
    bounds->clear();
    const std::string grid = p.Str("bounds");
    int cols = 0, rows = 0;
    if (std::sscanf(grid.c_str(), "%dx%d", &cols, &rows) == 2 && grid.find(',') == std::string::npos && cols > 0 &&
        rows > 0) {
        const int cw = w / cols, ch = h / rows;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                bounds->push_back({int16_t(c * cw), int16_t(r * ch), int16_t(cw), int16_t(ch)});
    } else if (!grid.empty()) {
        size_t i = 0;
        while (i < grid.size()) {
            int x, y, bw, bh;
            if (std::sscanf(grid.c_str() + i, "%d,%d,%d,%d", &x, &y, &bw, &bh) == 4)
                bounds->push_back({int16_t(x), int16_t(y), int16_t(bw), int16_t(bh)});
            const size_t semi = grid.find(';', i);
            if (semi == std::string::npos) break;
            i = semi + 1;
        }
    }
    const std::string shape = p.Str("shape", "rect");
    const std::string label = p.Str("label", row.name);
    // labels=a|b|c: each cell its own text in place of its number, and no name on top.
    std::vector<std::string> cellLabels;
    for (std::string rest = p.Str("labels"); !rest.empty();) {
        const size_t bar = rest.find('|');
        cellLabels.push_back(rest.substr(0, bar));
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    }
    const int labelPx = p.Int("px", 0);
    // shapes=a|b|c, rgbs=hex|hex, boxes=x,y,w,h|...: each cell (the whole picture when it has no
    // bounds) its own shape, colour and box inside the cell for the shape and the label.
    auto split = [](std::string rest) {
        std::vector<std::string> out;
        while (!rest.empty()) {
            const size_t bar = rest.find('|');
            out.push_back(rest.substr(0, bar));
            rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        }
        return out;
    };
    const std::vector<std::string> cellShapes = split(p.Str("shapes")), cellRgbs = split(p.Str("rgbs")),
                                   cellBoxes = split(p.Str("boxes"));
    if (shape == "gradient") {
        // A vertical blend from rgb (top) to rgb2 (bottom) over the whole picture.
        const uint32_t c2 = 0xFF000000u | p.Rgb("rgb2", 0x000000);
        for (int y = 0; y < h; ++y) {
            uint32_t c = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8) {
                const int a = int((colour >> sh) & 0xFF), b = int((c2 >> sh) & 0xFF);
                c |= uint32_t(a + (b - a) * y / std::max(1, h - 1)) << sh;
            }
            for (int x = 0; x < w; ++x) img.At(x, y) = c;
        }
    }
    if (!cellShapes.empty()) {
        const std::vector<Bound> cells = bounds->empty() ? std::vector<Bound>{{0, 0, int16_t(w), int16_t(h)}} : *bounds;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Bound& r = cells[i];
            int bx = 0, by = 0, bw = r.w, bh = r.h;
            if (i < cellBoxes.size()) std::sscanf(cellBoxes[i].c_str(), "%d,%d,%d,%d", &bx, &by, &bw, &bh);
            const std::string& sh = i < cellShapes.size() ? cellShapes[i] : shape;
            uint32_t c = colour;
            if (i < cellRgbs.size() && !cellRgbs[i].empty()) c = 0xFF000000u | uint32_t(std::strtoul(cellRgbs[i].c_str(), nullptr, 16));
            if (sh != "none" && sh != "gradient") DrawShape(img, sh, r.x + bx, r.y + by, bw, bh, c);
            if (i < cellLabels.size() && !cellLabels[i].empty())
                DrawLabel(img, r.x + bx, r.y + by, bw, bh, cellLabels[i], labelPx > 0 ? labelPx : std::max(8, bh * 3 / 4));
        }
    } else if (!cellLabels.empty() && !bounds->empty()) {
        for (size_t i = 0; i < bounds->size(); ++i) {
            const Bound& r = (*bounds)[i];
            if (shape != "gradient" && shape != "none") DrawShape(img, shape, r.x, r.y, r.w, r.h, colour);
            if (i < cellLabels.size())
                DrawLabel(img, r.x, r.y, r.w, r.h, cellLabels[i], labelPx > 0 ? labelPx : std::max(8, r.h * 3 / 4));
        }
    } else if (bounds->empty()) {
        if (shape != "gradient" && shape != "none") DrawShape(img, shape, 0, 0, w, h, colour);
        // labely=y: the label in a band from y down (px + px / 2 high) instead of the middle.
        const int labelY = p.Int("labely", -1);
        if (labelY >= 0 && labelPx > 0) DrawLabel(img, 0, labelY, w, labelPx + labelPx / 2, label, labelPx);
        else DrawLabel(img, 0, 0, w, h, label, labelPx > 0 ? labelPx : std::max(8, h / 4));
    } else {
        // Each cell its own shape and number, so the cells can be told apart; the name on top.
        for (size_t i = 0; i < bounds->size(); ++i) {
            const Bound& r = (*bounds)[i];
            const uint32_t shade = 0xFF000000u | ((colour & 0xFFFFFF) ^ (uint32_t(i * 37) & 0x3F3F3F));
            DrawShape(img, shape, r.x, r.y, r.w, r.h, shade);
            DrawLabel(img, r.x, r.y, r.w, r.h, std::to_string(i), std::max(8, r.h / 2));
        }
        DrawLabel(img, 0, 0, w, std::max(10, h / 6), label, 14);
    }
    return img;
}

namespace {
// Kind "kpt": a ".kpt" picture with a 32-bit TGA of placeholder art.
bool KptKind(const Row& row, const Params& p, Bytes* out) {
    std::vector<Bound> bounds;
    const Image img = PictureArt(row, p, &bounds);
    *out = KptBuild(bounds, TgaWrite32(img));
    return true;
}
// Kind "tga": a bare 32-bit TGA of placeholder art.
bool TgaKind(const Row& row, const Params& p, Bytes* out) {
    std::vector<Bound> bounds;
    *out = TgaWrite32(PictureArt(row, p, &bounds));
    return true;
}
}  // namespace
MKMEDIA_KIND("kpt", KptKind);
MKMEDIA_KIND("tga", TgaKind);

}  // namespace mkmedia
