/*
 * Draws text from built-in font pages and unpacks single glyphs from font.bin. Printing turns a
 * string into queue entries, and a later flush draws them in the order queued, so the font
 * textures must be built before the flush rather than before the printing. The glyph side is
 * separate: CommonDataLoad reads and checks the file, after which FontGlyphGet finds a code by
 * binary search and decodes its packed picture. Both sides share the glyph width tables.
 */
#include "win/api/font.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krfile.h"
#include "src/korun/krinflate.h"
#include "src/media/mediaid.h"
#include "win/api/datafile.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/src/frame.h"
#include "win/api/sidepanel.h"
#include "win/src/winmain.h"

TextQueueEntry gTextQueue[TEXT_QUEUE_MAX];
int gTextQueueCount = 0;
int32_t gFontTexture[FONT_PAGE_COUNT] = {TEXTURE_NONE, TEXTURE_NONE, TEXTURE_NONE};
int gCommonArchive = -1;

namespace {

#include "win/src/fontpages.inc"

struct FontPage {
    const uint8_t* packed;
    size_t packedSize;
    uint32_t unpacked;
    int width, height;
};
const FontPage kPages[FONT_PAGE_COUNT] = {
    {kFontPageA, sizeof kFontPageA, kFontPageAUnpacked, 256, 512},
    {kFontPageB, sizeof kFontPageB, kFontPageBUnpacked, 256, 256},
    {kFontPageC, sizeof kFontPageC, kFontPageCUnpacked, 256, 512},
};
// The 128 codes of the small font fill 128 / 32 = 4 rows.
constexpr int kSmallCellsPerRow = 32;
constexpr int kLargeHeight = 25;

// The page and glyph table of a size: 1 page B, 3 page C, any other large size page A.
int PageOfSize(uint32_t size) { return size == 1 ? 1 : size == 3 ? 2 : 0; }
// The table index is not the page index: size 1 uses page 1 but table 0, size 2 page 0 but table
// 1. Callers deal with size 0, the small fixed-width font, before coming here.
const FontGlyphRecord* TableOfSize(uint32_t size) { return kFontGlyphTable[size == 1 ? 0 : size == 3 ? 2 : 1]; }

// ---- font.bin ----
const uint8_t* sFontBin = nullptr;
uint32_t sFontBinSize = 0;
std::vector<uint8_t> sFontBinImage;  // the file as CommonDataLoad read it

struct FontRange {
    uint32_t first, count, offset;
};
FontRange RangeAt(uint32_t index) {
    // The ranges follow an 8-byte header whose last two bytes hold their number. Each takes 8
    // bytes: first code, count, then the offset of its table of 16-bit glyph positions.
    const uint8_t* r = sFontBin + 8 + 8 * size_t(index);
    return {krLeU16(r), krLeU16(r + 2), krLeU32(r + 4)};
}

// The binary search over the ranges: low 0, high N, mid = (low + high) / 2; a code below the
// range moves high to mid, a code at or beyond its end moves low to mid; a mid met twice
// means the code is missing. Returns the range index or -1.
int RangeFind(uint32_t code) {
    if (!sFontBin) return -1;
    const uint32_t n = krLeU16(sFontBin + 6);
    uint32_t low = 0, high = n;
    // Signed and wider than mid, so the starting -1 cannot equal a real index and the first probe
    // of range 0 is not taken for a repeat.
    int64_t last = -1;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        // low moves to mid, not mid + 1, so the interval can stop shrinking. With one range and a
        // code beyond it, low stays 0 and mid is 0 again; without this test the loop would not
        // end.
        if (int64_t(mid) == last) return -1;
        last = mid;
        const FontRange r = RangeAt(mid);
        if (code < r.first) high = mid;
        else if (code >= r.first + r.count) low = mid;
        else return int(mid);
    }
    return -1;
}

}  // namespace

// ---- the font pages ----
void FontTexturesBuild() {
    for (int p = 0; p < FONT_PAGE_COUNT; ++p) {
        const FontPage& page = kPages[p];
        std::vector<uint8_t> image(size_t(page.width) * size_t(page.height) * 4 + 300);
        const int32_t n = krInflate(page.packed, page.packedSize, image.data(), image.size());
        KRASSERT(n == int32_t(page.unpacked));
        // An old texture is released first, so building again does not leak the previous pages.
        if (gFontTexture[p] != TEXTURE_NONE) TextureRelease(gFontTexture[p]);
        gFontTexture[p] = n > 0 ? TextureCreateFromImage(image.data(), uint32_t(n), 0) : TEXTURE_NONE;
        KRASSERT(gFontTexture[p] != TEXTURE_NONE);
    }
}

void FontTexturesRelease() {
    for (int32_t& t : gFontTexture) {
        if (t != TEXTURE_NONE) TextureRelease(t);
        t = TEXTURE_NONE;
    }
}

// ---- the text queue ----
int GlyphAdvance(uint32_t code, uint32_t flags) {
    const uint32_t size = flags & TEXT_SIZE_MASK;
    if (size == 0) return 8;
    if (code < 32 || code > 255) code = 32;
    return TableOfSize(size)[code - 32].width;
}

int TextQueueGlyph(uint32_t flags, uint32_t code, int xScale, int x, int y, int depth, uint32_t colour, int yScale) {
    const int advance = GlyphAdvance(code, flags) * xScale / TEXT_SCALE_ONE;
    // A full queue drops the glyph but still returns its advance, so the layout of the rest of the
    // string does not change.
    if ((flags & TEXT_MEASURE) || gTextQueueCount >= TEXT_QUEUE_MAX) return advance;
    TextQueueEntry& e = gTextQueue[gTextQueueCount++];
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.depth = int16_t(depth);
    e.xScale = uint16_t(xScale);
    e.yScale = uint16_t(yScale);
    e.code = uint16_t(code);
    e.flags = uint16_t(flags);
    e.inUse = 1;
    e.colour = colour;
    return advance;
}

// Returns the pen's distance from x after the last line, not the widest line: "abcd\nab" in the
// small font at normal scale gives 16. Measuring uses the same per-glyph rounding as queueing, so
// both give the same width.
int PrintString(int xScale, int x, uint32_t flags, int y, int depth, uint32_t colour, const char* text, int yScale) {
    if (!text) return 0;
    const int lineStep = ((flags & TEXT_SIZE_MASK) == 0 ? 16 : kLargeHeight) * yScale / TEXT_SCALE_ONE;
    int pen = x;
    // Read as unsigned, so bytes from 128 up become codes 128 to 255 and not negative numbers.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '\n') {
            pen = x;
            y += lineStep;
        } else if (flags & TEXT_MEASURE) {
            pen += GlyphAdvance(*p, flags) * xScale / TEXT_SCALE_ONE;
        } else {
            pen += TextQueueGlyph(flags, *p, xScale, pen, y, depth, colour, yScale);
        }
    }
    return pen - x;
}

int PrintText(int x, int y, const char* format, ...) {
    char buf[TEXT_FORMAT_BUFFER];
    va_list ap;
    va_start(ap, format);
    // Longer output is cut to the buffer and still ends in a zero; a negative result means
    // formatting failed, and an empty string is printed.
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) buf[0] = 0;
    return PrintString(TEXT_SCALE_ONE, x, 0, y, 255, TEXT_COLOUR_NORMAL, buf, TEXT_SCALE_ONE);
}

float TextDepthZ(int depth) {
    // Outside 0-255 the formula would pass through a division by zero.
    depth = depth < 0 ? 0 : depth > 255 ? 255 : depth;
    // Depth 0 gives -1 / 2 = -0.5 and depth 255 gives -256 / 257, about -0.996. The divisor would
    // reach zero at depth 512.
    return -1.0f / ((256.0f - float(depth)) / 256.0f + 1.0f);
}

void DrawGlyph(uint32_t flags, uint32_t code, int x, int y, int depth, uint32_t colour, int xScale, int yScale) {
    const uint32_t size = flags & TEXT_SIZE_MASK;
    const int page = size == 0 ? 0 : PageOfSize(size);
    const int32_t texture = gFontTexture[page];
    if (texture == TEXTURE_NONE) return;
    const int tw = kPages[page].width, th = kPages[page].height;
    // Rectangles in texels x 1024, as the immediate rectangle takes them.
    int u0, v0, u1, v1;
    float w, h;
    if (size == 0) {
        if (code >= 128) code = '?';
        // The 28 x 30 inner part of the cell's 32 x 32 (in 1/1024 of the texture).
        const int column = int(code) % kSmallCellsPerRow, row = int(code) / kSmallCellsPerRow;
        // Multiplying 1/1024 parts of the texture by its size gives texels x 1024. For 'A' (65),
        // column 1 and row 2, u0 is 34 x 256 = 8704, or 8.5 texels, and v0 is 929 x 512, or 464.5
        // texels. The 7 x 15 texels covered match the 7 x 15 pixels drawn at normal scale.
        u0 = (column * 32 + 2) * tw;
        u1 = (column * 32 + 30) * tw;
        v0 = (row * 32 + 865) * th;
        v1 = (row * 32 + 895) * th;
        w = float(xScale) * 8.0f / TEXT_SCALE_ONE - 1.0f;
        h = float(yScale) * 16.0f / TEXT_SCALE_ONE - 1.0f;
    } else {
        if (code < 32 || code > 255) return;
        const FontGlyphRecord& r = TableOfSize(size)[code - 32];
        // A glyph without a picture is skipped here, though its advance was already counted when
        // the text was laid out.
        if (r.width == 0 || r.u1 <= r.u0) return;
        u0 = r.u0 * 1024;
        v0 = r.v0 * 1024;
        u1 = r.u1 * 1024;
        v1 = r.v1 * 1024;
        w = float(xScale) * float(r.width) / TEXT_SCALE_ONE;
        h = float(yScale) * float(kLargeHeight) / TEXT_SCALE_ONE;
    }
    const float z = TextDepthZ(depth);
    // The shadow has the same depth as the glyph and is drawn first, so the glyph lands on top of
    // it.
    if (flags & TEXT_SHADOW) {
        static const uint32_t kShadow[4] = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
        DrawTexturedRect(texture, float(x + 2), float(y + 2), z, w, h, u0, v0, u1, v1, kShadow);
    }
    const uint32_t colours[4] = {colour, colour, colour, colour};
    DrawTexturedRect(texture, float(x), float(y), z, w, h, u0, v0, u1, v1, colours);
}

// Empties the queue without drawing it, unlike TextQueueFlush.
void TextQueueDrop() {
    for (int i = 0; i < gTextQueueCount; ++i) gTextQueue[i].inUse = 0;
    gTextQueueCount = 0;
}

void TextQueueFlush() {
    for (int i = 0; i < gTextQueueCount; ++i) {
        const TextQueueEntry& e = gTextQueue[i];
        DrawGlyph(e.flags, e.code, e.x, e.y, e.depth, e.colour, e.xScale, e.yScale);
        gTextQueue[i].inUse = 0;
    }
    gTextQueueCount = 0;
}

// ---- font.bin ----
bool FontBinInstall(const uint8_t* image, uint32_t size) {
    sFontBin = nullptr;
    sFontBinSize = 0;
    if (!image) return true;
    const uint8_t* const end = image + size;  // every field is read bounded by the image
    bool ok = size >= 8;
    const uint32_t n = ok ? krLeU16(image + 6, end) : 0;
    // Computed in 64 bits and tested before the loop, so the whole range table is known to lie
    // inside the image.
    ok = ok && 8 + 8 * uint64_t(n) <= size;
    uint32_t nextFree = 0;  // the first code the next range may begin with
    for (uint32_t i = 0; ok && i < n; ++i) {
        const uint8_t* r = image + 8 + 8 * size_t(i);
        const uint32_t first = krLeU16(r, end), count = krLeU16(r + 2, end), offset = krLeU32(r + 4, end);
        // Ranges must rise without overlapping, or the binary search in RangeFind could miss a
        // code. The position table is also checked here, before the inner loop reads it.
        ok = first >= nextFree && first + count <= 0x10000 && uint64_t(offset) + 2 * uint64_t(count) <= size;
        nextFree = first + count;
        for (uint32_t k = 0; ok && k < count; ++k) ok = uint64_t(offset) + krLeU16(image + offset + 2 * k, end) < size;
    }
    KRASSERT(ok);
    if (!ok) return false;
    sFontBin = image;
    sFontBinSize = size;
    return true;
}

// Flag bits are taken lowest first from bytes mixed in with the data. Bit 1 means one literal
// byte, 0 then 1 a short copy, 0 then 0 a long copy or the end code. Returns the bytes written, or
// -1 if the input runs out or a copy leaves the output; out may by then be partly filled.
int32_t DecodeLzGlyph(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    size_t ip = 0, op = 0;
    uint32_t flags = 0;
    int flagsLeft = 0;
    bool damaged = false;
    // The next flag; false (and damaged) when the input is used up.
    auto flag = [&](int* bit) {
        if (flagsLeft == 0) {
            if (ip >= inSize) return false;
            flags = in[ip++];
            flagsLeft = 8;
        }
        *bit = int(flags & 1);
        flags >>= 1;
        --flagsLeft;
        return true;
    };
    auto byte = [&](uint32_t* b) {
        if (ip >= inSize) return false;
        *b = in[ip++];
        return true;
    };
    auto copy = [&](size_t distance, size_t length) {
        if (distance > op || length > outSize - op) return false;
        // Copies byte by byte because source and target may overlap: distance 1 repeats the last
        // byte length times, which a block copy would not do.
        for (size_t i = 0; i < length; ++i, ++op) out[op] = out[op - distance];
        return true;
    };
    for (;;) {
        int f = 0;
        uint32_t b = 0, b2 = 0, n = 0;
        if (!flag(&f)) {
            damaged = true;
            break;
        }
        if (f) {
            if (!byte(&b) || op >= outSize) {
                damaged = true;
                break;
            }
            out[op++] = uint8_t(b);
            continue;
        }
        if (!flag(&f)) {
            damaged = true;
            break;
        }
        if (f) {
            // One byte holds both values: a distance of 1 to 64 and a length of 2 to 5. For 0x7E
            // the distance is 64 - 62 = 2 and the length 1 + 2 = 3.
            if (!byte(&b) || !copy(64 - (b & 0x3F), (b >> 6) + 2)) {
                damaged = true;
                break;
            }
            continue;
        }
        if (!byte(&b) || !byte(&b2)) {
            damaged = true;
            break;
        }
        // Twelve bits give a distance of 1 to 4096. The upper four bits give lengths 3 to 17; when
        // they are zero, a third byte gives 3 to 257, or ends the glyph if it is zero.
        const size_t distance = 4096 - ((b & 0x0F) << 8 | b2);
        size_t length = (b >> 4) + 2;
        if ((b >> 4) == 0) {
            if (!byte(&n)) {
                damaged = true;
                break;
            }
            if (n == 0) break;  // the end code
            length = n + 2;
        }
        if (!copy(distance, length)) {
            damaged = true;
            break;
        }
    }
    KRASSERT(!damaged);
    return damaged ? -1 : int32_t(op);
}

// The width comes from the code asked for, even when the fallback is drawn. From 0x400 up it is
// 22; below that, bits 8 and 9 choose the size and the low byte the character, so 0x241 is 'A' in
// size 2, two wider than its advance.
int FontGlyphGet(uint32_t code, uint8_t* out) {
    for (int i = 0; i < FONT_GLYPH_BYTES; ++i) out[i] = 0;
    const int width = code >= 0x400 ? 22 : ((code >> 8) & 3) == 0 ? 11 : GlyphAdvance(code & 0xFF, (code >> 8) & 3) + 2;
    int index = RangeFind(code);
    uint32_t found = code;
    if (index < 0) {
        // A missing code draws as the fallback; a missing fallback leaves the glyph blank
        // instead of searching for ever.
        found = FONT_FALLBACK_CODE;
        index = RangeFind(found);
        if (index < 0) return width;
    }
    const FontRange r = RangeAt(uint32_t(index));
    // The 16-bit positions count from the start of the range's own table, so the range offset is
    // added twice: once to find the entry and once to its value.
    const size_t at = size_t(r.offset) + krLeU16(sFontBin + r.offset + 2 * size_t(found - r.first));
    DecodeLzGlyph(sFontBin + at, sFontBinSize - at, out, FONT_GLYPH_BYTES);
    return width;
}

void CommonDataLoad() {
    gCommonArchive = krFileArchiveLoad(KAR_COMMON);
    // A missing or empty glyph file is a data file that cannot be read, like any other: the
    // read-error screen until it is there (the read below retries an unreadable one).
    int32_t size;
    while ((size = CdimgFileSize("font.bin")) < 1) {
        char path[DATAFILE_PATH_MAX];
        std::fprintf(stderr, "data file %s: %s (read-error screen shown; press a button to retry)\n",
                     size < 0 ? "missing" : "empty", PathForMessage(path, "media\\cdimg\\font.bin"));
        ReadErrorScreen();
    }
    // The old font points into sFontBinImage, and the assign below may move that memory, so it is
    // uninstalled first.
    FontBinInstall(nullptr, 0);
    sFontBinImage.assign(size_t(size) + FONT_BIN_SLACK, 0);
    CdimgFileRead("font.bin", sFontBinImage.data(), size, 0);
    // The size without the slack, so the zero bytes after the file are not accepted as glyph data.
    FontBinInstall(sFontBinImage.data(), uint32_t(size));
    SidePanelInit();
}

void DebugOverlay() {
    if (!gDrawStep || !gShowFps) return;
    // Queued as small text at 8 pixels a character: "60.00 FPS" is 9 characters, so it runs from
    // 544 to 616 on the 640-wide screen.
    PrintText(544, 4, "%5.2f FPS", double(gFps));
}
