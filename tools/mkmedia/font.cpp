// The game's fonts: the three built-in font pages with the glyph tables of the large fonts
// (mkmedia --font-inc FILE writes win/src/fontpages.inc, which is committed), and the glyph
// file "font.bin" (kind "fontbin") of every character the game's texts use.
//
// Font pages (32-bit TGA, top-left origin, white glyphs whose alpha is their coverage):
//   page A 256 x 512: the large font of size 2 in rows of 25 texels from the top (at most 432
//                     texels), the small font's 8 x 16 cells from texel row 432 (32 a row,
//                     code c at column c % 32, row c / 32);
//   page B 256 x 256: the large font of size 1;
//   page C 256 x 512: the large font of size 3.
// A large-font glyph is a rectangle 25 texels high and as wide as its advance; its record
// holds the rectangle, a zero byte, the advance twice and a zero byte. Codes 32-126 and the
// half-width katakana 0xA1-0xDF have glyphs; every other code of 32-255 an all-zero record.
//
// "font.bin" (little-endian):
//   0   6     "FONT" and a zero u16 (not read by the game)
//   6   u16   range count N
//   8   8 x N ranges sorted by first code: {u16 first code, u16 code count, u32 offset of the
//             range's data from the start of the file}
//   range data: one u16 per code, the offset of its glyph from the range's data, then the
//             glyphs: each a 20 x 20 bitmap of 4-bit coverage (two pixels a byte, low nibble
//             first, ten bytes a row) compressed as lzglyph.h writes it.
// Codes below 0x400 are half-width: bits 8-9 the size the glyph is drawn in (0 the small
// font's look at 20 pixels, 1-3 the large fonts' looks), the low byte the character. Codes
// from 0x400 up are Shift-JIS double-byte characters (lead byte x 256 + trail byte).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/mkmedia/lzglyph.h"
#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

namespace {

// ---- faces ----
const char* const kGothicPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
const char* const kPGothicPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
};

FT_Library Library() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
}

FT_Face OpenFace(const char* const* paths, size_t n) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    for (size_t i = 0; i < n; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, paths[i], 0, &face) == 0) return face;
    }
    return nullptr;
}
FT_Face Gothic() {
    static FT_Face f = OpenFace(kGothicPaths, std::size(kGothicPaths));
    return f;
}
FT_Face PGothic() {
    static FT_Face f = OpenFace(kPGothicPaths, std::size(kPGothicPaths));
    return f;
}

// ---- Shift-JIS ----
// The Unicode character of a CP932 byte sequence; 0 when it has none.
char32_t CharOfCp932(const uint8_t* bytes, size_t n) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == iconv_t(-1)) return 0;
    char in[2] = {char(bytes[0]), n > 1 ? char(bytes[1]) : '\0'};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1) || il != 0 || sizeof out - ol != 4) return 0;
    return char32_t(uint8_t(out[0]) | uint8_t(out[1]) << 8 | uint8_t(out[2]) << 16 | uint32_t(uint8_t(out[3])) << 24);
}

// The glyph code of a character (0x400 and up for double-byte ones); 0 when CP932 has none.
uint32_t CodeOfUtf8(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) return 0;
    std::string in = utf8;
    char out[8] = {};
    char* ip = in.data();
    char* op = out;
    size_t il = in.size(), ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    const size_t n = sizeof out - ol;
    if (r == size_t(-1) || il != 0) return 0;
    if (n == 1) return uint8_t(out[0]);
    if (n == 2) return uint32_t(uint8_t(out[0])) << 8 | uint8_t(out[1]);
    return 0;
}

std::vector<std::string> SplitUtf8(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// ---- glyph rendering ----
// Coverage (0-255) of a rendered character in a w x h grid: pen at x0, baseline at y0.
// Returns the advance in pixels; -1 when the face has no glyph for it.
int RenderCoverage(FT_Face face, int px, char32_t cp, int x0, int y0, int w, int h, std::vector<uint8_t>* cov) {
    cov->assign(size_t(w) * size_t(h), 0);
    if (!face || cp == 0) return -1;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    if (index == 0) return -1;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return -1;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c) {
            const int x = x0 + g->bitmap_left + int(c), y = y0 - g->bitmap_top + int(r);
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            uint8_t& d = (*cov)[size_t(y) * size_t(w) + size_t(x)];
            d = std::max<uint8_t>(d, bm.buffer[r * unsigned(bm.pitch) + c]);
        }
    return int((g->advance.x + 32) >> 6);
}

int Ascent(FT_Face face, int px) {
    if (!face) return px;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    return int(face->size->metrics.ascender >> 6);
}

// The look of a large font size.
struct LargeStyle {
    FT_Face (*face)();
    int px;
    int outline;  // pixels of dark outline around the glyph
};
const LargeStyle kLargeStyles[3] = {
    {PGothic, 18, 0},  // size 1, page B
    {PGothic, 19, 1},  // size 2, page A
    {Gothic, 19, 2},   // size 3, page C
};
constexpr int kLargeHeight = 25;
constexpr int kSmallTop = 432;

// Puts a white glyph with a dark outline into the page: fill and outline coverage composed.
void PutGlyph(Image& page, int x0, int y0, int w, int h, const std::vector<uint8_t>& fill, int outline) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned f = fill[size_t(y) * size_t(w) + size_t(x)], o = 0;
            for (int dy = -outline; dy <= outline && outline > 0; ++dy)
                for (int dx = -outline; dx <= outline; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    o = std::max<unsigned>(o, fill[size_t(sy) * size_t(w) + size_t(sx)]);
                }
            const unsigned a = std::max(f, o);
            if (a == 0 || x0 + x >= page.w || y0 + y >= page.h) continue;
            const unsigned grey = (f * 255 + (a - f) * 16) / a;
            page.At(x0 + x, y0 + y) = a << 24 | grey << 16 | grey << 8 | grey;
        }
}

bool HasHalfGlyph(unsigned code) { return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF); }

}  // namespace

// ---- the built-in pages ----
struct FontGlyphRow {
    uint16_t u0, v0, u1, v1;
    uint8_t width;
};
struct FontPages {
    Image page[3];                     // A, B, C
    FontGlyphRow table[3][224];        // sizes 1, 2, 3; codes 32-255
};

bool FontPagesBuild(FontPages* out) {
    if (!Gothic() || !PGothic()) {
        std::fprintf(stderr, "mkmedia: the IPA Gothic font cannot be loaded; no font pages\n");
        return false;
    }
    out->page[0] = Image(256, 512, 0);
    out->page[1] = Image(256, 256, 0);
    out->page[2] = Image(256, 512, 0);
    // Which page and how many texel rows each large size may use.
    const int pageOf[3] = {1, 0, 2}, limit[3] = {256, kSmallTop, 512};
    for (int s = 0; s < 3; ++s) {
        const LargeStyle& st = kLargeStyles[s];
        Image& page = out->page[pageOf[s]];
        const int r = st.outline, ascent = Ascent(st.face(), st.px);
        int x = 0, y = 0;
        for (unsigned code = 32; code < 256; ++code) {
            FontGlyphRow& rec = out->table[s][code - 32];
            rec = FontGlyphRow{};
            if (!HasHalfGlyph(code)) continue;
            const uint8_t byte = uint8_t(code);
            std::vector<uint8_t> cov;
            const int probeW = 64;
            const int advance = RenderCoverage(st.face(), st.px, CharOfCp932(&byte, 1), r, r + ascent, probeW,
                                               kLargeHeight, &cov);
            if (advance < 0) continue;
            const int w = advance + 2 * r;
            if (x + w > page.w) {
                x = 0;
                y += kLargeHeight;
            }
            if (y + kLargeHeight > limit[s]) {
                std::fprintf(stderr, "mkmedia: large font %d does not fit its page\n", s + 1);
                return false;
            }
            std::vector<uint8_t> cell(size_t(w) * kLargeHeight);
            for (int cy = 0; cy < kLargeHeight; ++cy)
                for (int cx = 0; cx < w; ++cx) cell[size_t(cy) * size_t(w) + size_t(cx)] = cov[size_t(cy) * probeW + size_t(cx)];
            PutGlyph(page, x, y, w, kLargeHeight, cell, r);
            rec = FontGlyphRow{uint16_t(x), uint16_t(y), uint16_t(x + w), uint16_t(y + kLargeHeight), uint8_t(w)};
            x += w;
        }
    }
    // The small font: 8 x 16 cells on page A.
    const int ascent = Ascent(Gothic(), 14);
    for (unsigned code = 33; code < 127; ++code) {
        const uint8_t byte = uint8_t(code);
        std::vector<uint8_t> cov;
        if (RenderCoverage(Gothic(), 14, CharOfCp932(&byte, 1), 0, 1 + ascent, 8, 16, &cov) < 0) continue;
        PutGlyph(out->page[0], int(code % 32) * 8, kSmallTop + int(code / 32) * 16, 8, 16, cov, 0);
    }
    return true;
}

Bytes FontPagesInclude() {
    FontPages pages;
    if (!FontPagesBuild(&pages)) return {};
    static const char* const kNames[3] = {"kFontPageA", "kFontPageB", "kFontPageC"};
    std::string s =
        "// Written by tools/mkmedia (mkmedia --font-inc): the three built-in font pages, each the raw\n"
        "// DEFLATE stream of a 32-bit TGA file with top-left origin (A 256 x 512, B 256 x 256,\n"
        "// C 256 x 512) and its unpacked length, and the glyph tables of the large font sizes 1, 2\n"
        "// and 3 (codes 32-255: left u, top v, right u, bottom v in texels, 0, advance, advance, 0).\n";
    char buf[96];
    for (int p = 0; p < 3; ++p) {
        const Bytes tga = TgaWrite32(pages.page[p]);
        const Bytes z = DeflateRaw(tga);
        std::snprintf(buf, sizeof buf, "static const uint32_t %sUnpacked = %zu;\n", kNames[p], tga.size());
        s += buf;
        s += "static const uint8_t ";
        s += kNames[p];
        s += "[] = {";
        for (size_t i = 0; i < z.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s0x%02x,", i % 16 ? " " : "\n    ", z[i]);
            s += buf;
        }
        s += "\n};\n";
    }
    s += "static const FontGlyphRecord kFontGlyphTable[3][224] = {\n";
    for (int t = 0; t < 3; ++t) {
        s += "    {\n";
        for (int c = 0; c < 224; ++c) {
            const FontGlyphRow& r = pages.table[t][c];
            std::snprintf(buf, sizeof buf, "        {%u, %u, %u, %u, 0, %u, %u, 0},\n", r.u0, r.v0, r.u1, r.v1,
                          r.width, r.width);
            s += buf;
        }
        s += "    },\n";
    }
    s += "};\n";
    return Bytes(s.begin(), s.end());
}

namespace {

// ---- "font.bin" ----
constexpr int kGlyphSide = 20, kGlyphBytes = kGlyphSide * kGlyphSide / 2;

// The 4-bit bitmap of one glyph code; false when the code has no character.
bool GlyphBitmap(uint32_t code, const FontPages& pages, Bytes* out) {
    std::vector<uint8_t> cov;
    if (code >= 0x400) {
        const uint8_t sj[2] = {uint8_t(code >> 8), uint8_t(code)};
        const char32_t cp = CharOfCp932(sj, 2);
        if (RenderCoverage(Gothic(), 20, cp, 0, Ascent(Gothic(), 20), kGlyphSide, kGlyphSide, &cov) < 0) return false;
    } else {
        const uint8_t byte = uint8_t(code);
        const int size = int(code >> 8) & 3;
        const char32_t cp = CharOfCp932(&byte, 1);
        if (size == 0) {
            if (RenderCoverage(Gothic(), 20, cp, 0, Ascent(Gothic(), 20), kGlyphSide, kGlyphSide, &cov) < 0)
                return false;
        } else {
            const LargeStyle& st = kLargeStyles[size - 1];
            if (pages.table[size - 1][byte - 32].width == 0) return false;
            if (RenderCoverage(st.face(), st.px, cp, 1 + st.outline, Ascent(st.face(), st.px), kGlyphSide, kGlyphSide,
                               &cov) < 0)
                return false;
        }
    }
    out->assign(kGlyphBytes, 0);
    for (int i = 0; i < kGlyphSide * kGlyphSide; ++i) {
        const uint8_t nib = uint8_t(cov[size_t(i)] >> 4);
        (*out)[size_t(i / 2)] |= uint8_t(i & 1 ? nib << 4 : nib);
    }
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> HexRanges(const std::string& s) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t comma = s.find(',', i);
        if (comma == std::string::npos) comma = s.size();
        const std::string part = s.substr(i, comma - i);
        const size_t dash = part.find('-');
        const uint32_t a = uint32_t(std::strtoul(part.c_str(), nullptr, 16));
        const uint32_t b = dash == std::string::npos ? a : uint32_t(std::strtoul(part.c_str() + dash + 1, nullptr, 16));
        out.emplace_back(a, b);
        i = comma + 1;
    }
    return out;
}

// Kind "fontbin": the glyph file. Parameters: full (hex ranges of Shift-JIS codes; codes that
// are no character, or that the font has no glyph for, are left out), extra (UTF-8 characters
// outside those ranges), half (hex ranges of half-width bytes) and sizes (how many sizes of
// the half-width bytes: 1 only size 0, up to 4). The fallback code 0x81A1 must be among them.
bool FontBinKind(const Row&, const Params& p, Bytes* out) {
    FontPages pages;
    if (!FontPagesBuild(&pages)) return false;
    std::set<uint32_t> wanted;
    for (auto [a, b] : HexRanges(p.Str("full")))
        for (uint32_t c = a; c <= b; ++c) {
            const uint32_t trail = c & 0xFF;
            if (c >= 0x400 && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) wanted.insert(c);
        }
    for (const std::string& ch : SplitUtf8(p.Str("extra"))) {
        const uint32_t c = CodeOfUtf8(ch);
        if (c < 0x400) {
            std::fprintf(stderr, "mkmedia: font.bin: \"%s\" is no double-byte character\n", ch.c_str());
            return false;
        }
        wanted.insert(c);
    }
    const int sizes = std::clamp(p.Int("sizes", 4), 1, 4);
    for (auto [a, b] : HexRanges(p.Str("half")))
        for (uint32_t c = a; c <= b && c < 0x100; ++c)
            for (int s = 0; s < sizes; ++s) wanted.insert(uint32_t(s) << 8 | c);

    std::vector<std::pair<uint32_t, Bytes>> glyphs;
    for (uint32_t code : wanted) {
        Bytes bm;
        if (GlyphBitmap(code, pages, &bm)) glyphs.emplace_back(code, LzGlyphEncode(bm));
    }
    if (std::none_of(glyphs.begin(), glyphs.end(), [](const auto& g) { return g.first == 0x81A1; })) {
        std::fprintf(stderr, "mkmedia: font.bin: the fallback code 0x81A1 has no glyph\n");
        return false;
    }
    // Runs of consecutive codes become ranges; a range's data stays below 64 KB.
    struct Range {
        uint32_t first, count;
        Bytes data;
    };
    std::vector<Range> ranges;
    size_t i = 0;
    while (i < glyphs.size()) {
        size_t j = i + 1;
        size_t bytes = 2 + glyphs[i].second.size();
        while (j < glyphs.size() && glyphs[j].first == glyphs[j - 1].first + 1 &&
               bytes + 2 + glyphs[j].second.size() < 0xFFFF) {
            bytes += 2 + glyphs[j].second.size();
            ++j;
        }
        Range r{glyphs[i].first, uint32_t(j - i), {}};
        Bytes body;
        for (size_t k = i; k < j; ++k) {
            PutU16(r.data, uint32_t(2 * (j - i) + body.size()));
            body.insert(body.end(), glyphs[k].second.begin(), glyphs[k].second.end());
        }
        r.data.insert(r.data.end(), body.begin(), body.end());
        ranges.push_back(std::move(r));
        i = j;
    }
    Bytes b;
    PutBytes(b, "FONT", 4);
    PutU16(b, 0);
    PutU16(b, uint32_t(ranges.size()));
    uint32_t at = uint32_t(8 + 8 * ranges.size());
    for (const Range& r : ranges) {
        PutU16(b, r.first);
        PutU16(b, r.count);
        PutU32(b, at);
        at += uint32_t(r.data.size());
    }
    for (const Range& r : ranges) b.insert(b.end(), r.data.begin(), r.data.end());
    *out = std::move(b);
    return true;
}

}  // namespace

MKMEDIA_KIND("fontbin", FontBinKind);

}  // namespace mkmedia
