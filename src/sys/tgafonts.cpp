/*
 * Keeps drawn characters in 32-pixel cells on texture pages and counts the uses of each, so
 * repeated characters share one cell. TgaFontInit makes all pages up front; TgaFontGlyphGet finds
 * or draws a glyph in a page's memory image, and TgaFontFlush must follow before new glyphs show
 * in the textures. TgaFontGlyphSprite turns the returned index into a sprite, and
 * TgaFontGlyphRelease ends one use. TgaFontTextDraw bypasses the cache and writes whole strings
 * into a caller's image through the same glyph routine.
 */
#include "src/sys/tgafonts.h"

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "win/api/font.h"
#include "win/api/loop.h"
#include "win/api/texture.h"
#include "src/korun/krdeterm.h"

TgaFontPage TgaFontPages[TGAFONT_PAGES];
int TgaFontPageCount = 0;

namespace {
bool sDone = false;

// Low byte first, the byte order of TGA fields.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

bool LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFB); }

// Skips the 12-byte block header, then the TGA header and colour map.
uint8_t* PagePixels(const TgaFontPage& p) { return p.block + 12 + TGAFONT_IMAGE_BYTES; }

// True while the engine's texture list still holds the first page's texture (a new engine
// start empties the list and the static heap, and the pages must be made again).
bool PagesLive() {
    if (!TgaFontPages[0].texture) return false;
    // Only compares addresses, so an old texture pointer is not followed. Page 0 can stand for the
    // rest because TgaFontInit makes them together.
    for (KRTEXTURE* t = krTextureList; t; t = t->next)
        if (t == TgaFontPages[0].texture) return true;
    return false;
}

void Upload(TgaFontPage& p) {
    // Hands over the whole TGA that starts behind the block header. A page with no texture or a
    // negative device handle is skipped, and its pixels stay in the block.
    if (p.texture && p.texture->device >= 0) TextureReplaceImage(p.texture->device, p.block + 12, 0);
}

// Takes the next page: its image goes to its texture and its cells are freed.
int PageAdd() {
    if (TgaFontPageCount >= TGAFONT_PAGES) FatalStop();
    const int n = TgaFontPageCount++;
    TgaFontPage& p = TgaFontPages[n];
    Upload(p);
    for (auto& c : p.cell) c = TgaFontCell{};
    return n;
}

void DrawCell(int glyph, uint32_t code) {
    TgaFontPage& p = TgaFontPages[glyph / TGAFONT_CELLS];
    const int cell = glyph % TGAFONT_CELLS;
    // Eight cells to a row: cell 10 lies at x 64, y 32.
    TgaFontGlyphDraw(32 * (cell / 8), PagePixels(p), 32 * (cell % 8), TGAFONT_PAGE_SIZE, code, TGAFONT_PAGE_SIZE);
}
}  // namespace

// Writes an empty image and returns its first pixel. The buffer must hold TGAFONT_IMAGE_BYTES,
// width x height pixels and a 26-byte footer.
uint8_t* TgaFontImageInit(uint8_t* image, int width, int height) {
    uint8_t* h = image;
    std::memset(h, 0, 18);
    h[1] = 1;  // colour map
    h[2] = 1;  // uncompressed, colour-mapped
    Put16(h + 5, 256);
    h[7] = 32;
    Put16(h + 12, uint32_t(width));
    Put16(h + 14, uint32_t(height));
    h[16] = 8;
    // Top-left origin with 8 alpha bits; without the origin bit the rows would count from the
    // bottom.
    h[17] = 0x28;
    uint8_t* map = image + 18;
    std::memset(map, 0, 1024);
    for (uint32_t i = 0; i < 16; ++i) {
        // Entries 0 to 15 are white with rising alpha, so a 4-bit font pixel serves directly as
        // its index: 8 gives 0x80FFFFFF. Entries 16 to 31 are black, with alpha stopping at 0x80.
        Put32(map + 4 * i, 0x00FFFFFFu | i << 28);
        Put32(map + 4 * (16 + i), (i < 8 ? i : 8) << 28);
    }
    uint8_t* pixels = image + TGAFONT_IMAGE_BYTES;
    const size_t n = size_t(width) * size_t(height);
    std::memset(pixels, 0, n);
    uint8_t* foot = pixels + n;
    std::memset(foot, 0, 8);
    std::memcpy(foot + 8, "TRUEVISION-XFILE.", 18);  // with its terminating zero
    return pixels;
}

void TgaFontInit() {
    // Both tests are needed: sDone survives an engine restart, but the textures do not.
    if (sDone && PagesLive()) return;
    TgaFontPageCount = 0;
    for (int i = 0; i < TGAFONT_PAGES; ++i) {
        TgaFontPage& p = TgaFontPages[i];
        p = TgaFontPage{};
        p.block = static_cast<uint8_t*>(krMallocMalloc("tgafonts", TGAFONT_BLOCK_SIZE, 334));
        if (!p.block) {
            KRASSERT(!"glyph page block");
            continue;
        }
        std::memcpy(p.block, "KRPT", 4);
        p.block[4] = 4;
        p.block[5] = 0;
        Put16(p.block + 6, 0);
        Put16(p.block + 8, 0xFFFF);
        Put16(p.block + 10, 0);
        TgaFontImageInit(p.block + 12, TGAFONT_PAGE_SIZE, TGAFONT_PAGE_SIZE);
        // The block is kept after this, since later glyphs are drawn into it and uploaded from it.
        p.texture = krTextureCreateFromMemory(TGAFONT_TEXTURE_BYTES, p.block);
    }
    sDone = true;
}

int TgaFontGlyphGet(uint32_t code) {
    // All pages are searched for the code before any free cell is taken; otherwise a character
    // could end up in two cells.
    for (int pg = 0; pg < TgaFontPageCount; ++pg)
        for (int c = 0; c < TGAFONT_CELLS; ++c) {
            TgaFontCell& cell = TgaFontPages[pg].cell[c];
            if (cell.uses > 0 && cell.code == uint16_t(code)) {
                ++cell.uses;
                return pg * TGAFONT_CELLS + c;
            }
        }
    for (int pg = 0; pg < TgaFontPageCount; ++pg)
        for (int c = 0; c < TGAFONT_CELLS; ++c) {
            TgaFontCell& cell = TgaFontPages[pg].cell[c];
            // A released cell keeps its old pixels until it is taken again here.
            if (cell.uses == 0) {
                cell.code = uint16_t(code);
                cell.uses = 1;
                DrawCell(pg * TGAFONT_CELLS + c, code);
                return pg * TGAFONT_CELLS + c;
            }
        }
    // Reached when no page is in use yet or every cell is taken. The index is page times
    // TGAFONT_CELLS plus cell, so the new page's first cell is returned.
    const int pg = PageAdd();
    TgaFontPages[pg].cell[0] = {uint16_t(code), 1};
    DrawCell(pg * TGAFONT_CELLS, code);
    return pg * TGAFONT_CELLS;
}

void TgaFontGlyphRelease(uint32_t code) {
    for (int pg = 0; pg < TgaFontPageCount; ++pg)
        for (auto& cell : TgaFontPages[pg].cell)
            if (cell.uses > 0 && cell.code == uint16_t(code)) {
                // Other holders keep the cell alive until the count reaches 0. A code that is not
                // cached changes nothing.
                if (--cell.uses == 0) cell.code = 0;
                return;
            }
}

KRSPRITE* TgaFontGlyphSprite(int glyph, int a, int b, int layout) {
    const int pg = glyph / TGAFONT_CELLS, cell = glyph % TGAFONT_CELLS;
    if (glyph < 0 || pg >= TGAFONT_PAGES || !TgaFontPages[pg].texture) FatalStop();
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    s->z = 1.6875f;
    krMaterialTextureSet(TgaFontPages[pg].texture, s->mat);
    s->originX = s->originY = 0;
    s->angleOffset = 0xC000;
    if (layout == 1) {
        s->angle = 0x4000;
        s->x = a;
        s->y = b;
    } else {
        // Layout for a turned picture: a = 10, b = 20 gives x 620, y 10.
        s->x = 640 - b;
        s->y = a;
    }
    // Glyphs fill 20 x 20 pixels of the cell, so 22 x 22 takes in a 2-pixel blank edge and nothing
    // of the next cell.
    krMaterialRectSet(s->mat, 32 * (cell % 8), 32 * (cell / 8), 22, 22);
    return s;
}

void TgaFontFlush() {
    for (int pg = 0; pg < TgaFontPageCount; ++pg) Upload(TgaFontPages[pg]);
}

// Forgets all glyphs whatever their counts, so indexes handed out earlier no longer hold. The
// textures are not touched here; PageAdd uploads the blanked image when a page is next taken.
void TgaFontClear() {
    for (auto& p : TgaFontPages) {
        for (auto& c : p.cell) c = TgaFontCell{};
        if (p.block) std::memset(PagePixels(p), 0, size_t(TGAFONT_PAGE_SIZE) * TGAFONT_PAGE_SIZE);
    }
    TgaFontPageCount = 0;
}

int TgaFontGlyphDraw(int y, uint8_t* pixels, int x, int pitch, uint32_t code, int rows) {
    uint8_t bits[FONT_GLYPH_BYTES];
    const int width = FontGlyphGet(code, bits);
    // Null pixels only measure.
    if (!pixels) return width;
    for (int r = 0; r < 20; ++r) {
        const int py = y + r;
        if (py < 0 || py >= rows) continue;
        for (int c = 0; c < 20; ++c) {
            const int px = x + c;
            if (px < 0 || px >= pitch) continue;
            // Ten bytes a row with two pixels each, the left one in the low half: 0x5A gives 10,
            // then 5. Zeros are written too, so a glyph replaces what was under it.
            const uint8_t b = bits[r * 10 + c / 2];
            pixels[size_t(py) * size_t(pitch) + size_t(px)] = (c & 1) ? b >> 4 : b & 0xF;
        }
    }
    return width;
}

int TgaFontTextDraw(uint32_t options, int x, const char* text, uint8_t* pixels, int y, int pitch, int rows) {
    if (!text) return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int cx = x, widest = 0;
    for (size_t i = 0; s[i]; ++i) {
        const uint8_t b = s[i];
        uint32_t code;
        if (LeadByte(b)) {
            if (!s[i + 1]) break;  // a lead byte without its trail ends the text
            code = uint32_t(b) << 8 | s[++i];
        } else if (b == 0x0A) {
            y += TGAFONT_LINE_STEP;
            cx = x;
            continue;
        } else if (b >= 0x20) {
            // The low four option bits become the high byte of single-byte codes: option 1 with
            // 0x41 asks for 0x141. Two-byte codes ignore them.
            code = (options & 0xF) << 8 | b;
        } else {
            continue;
        }
        cx += TgaFontGlyphDraw(y, pixels, cx, pitch, code, rows);
        // Keeps the widest line, measured from x: lines of 40 and 60 pixels return 60.
        if (cx - x > widest) widest = cx - x;
    }
    return widest;
}
