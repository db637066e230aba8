// The glyph cache: Japanese text drawn as one 22 x 22 sprite per character from twelve
// 256 x 256 glyph pages (8 x 8 cells of 32 x 32 pixels). A character in use holds a cell,
// shared by every use of the same code and freed when its last use is released. Pages are
// 8-bit colour-mapped TGA images in memory (behind a 12-byte engine picture header) from which
// their textures are made; drawing into a page reaches its texture only at TgaFontFlush (or
// when the page is next taken). The same TGA writer and glyph drawer serve the platform's
// system sprites. Main thread only, inside the game coroutine.
#pragma once
#include <cstddef>
#include <cstdint>

struct KRSPRITE;
struct KRTEXTURE;

constexpr int TGAFONT_PAGES = 12;
constexpr int TGAFONT_CELLS = 64;
constexpr int TGAFONT_PAGE_SIZE = 256;                           // pixels a side
constexpr size_t TGAFONT_IMAGE_EXTRA = 1280;                     // header, palette and footer room
constexpr size_t TGAFONT_IMAGE_BYTES = 18 + 1024;                // TGA header and palette before the pixels
constexpr size_t TGAFONT_BLOCK_SIZE = 66632;                     // one page's block
constexpr int32_t TGAFONT_TEXTURE_BYTES = 66616;                 // the part the texture is made from
constexpr int TGAFONT_LINE_STEP = 25;                            // TgaFontTextDraw's line feed

struct TgaFontCell {
    uint16_t code;  // 0: free
    int16_t uses;
};
struct TgaFontPage {
    uint8_t* block;      // "KRPT" header, then the TGA image
    KRTEXTURE* texture;  // null until made
    TgaFontCell cell[TGAFONT_CELLS];
};

extern TgaFontPage TgaFontPages[TGAFONT_PAGES];
extern int TgaFontPageCount;  // pages in use, taken in order

// Once per engine start (later calls return at once while the engine's texture list still
// holds the pages): makes the 12 pages and their textures, none in use.
void TgaFontInit();
// Writes an 8-bit colour-mapped TGA image of width x height into image (which must hold
// width x height + TGAFONT_IMAGE_EXTRA bytes): a white alpha ramp in entries 0-15, black with
// alpha up to 128 in 16-31, cleared pixels and the TGA 2.0 footer. Returns the pixels.
uint8_t* TgaFontImageInit(uint8_t* image, int width, int height);
// The glyph index (page x 64 + cell) holding code, with one more use; a new cell gets the
// glyph drawn. A thirteenth page stops the game (FatalStop).
int TgaFontGlyphGet(uint32_t code);
// One use less of the first cell holding code; at 0 uses the cell is free.
void TgaFontGlyphRelease(uint32_t code);
// A new engine sprite of 22 x 22 showing the glyph's cell, not yet shown. Layout 1: upright at
// (a, b); any other layout turned, at (640 - b, a). A page without texture stops the game.
KRSPRITE* TgaFontGlyphSprite(int glyph, int a, int b, int layout);
// Uploads every page in use from its image.
void TgaFontFlush();
// Frees every cell, clears the pixels and sets the page count to 0.
void TgaFontClear();
// Draws code's 20 x 20 coverage (0-15 per pixel) into an 8-bit buffer of pitch x rows at
// (x, y); pixels outside the buffer are not written. Returns the glyph's advance.
int TgaFontGlyphDraw(int y, uint8_t* pixels, int x, int pitch, uint32_t code, int rows);
// Draws a Shift-JIS text (lead bytes 0x81-0x9F, 0xE0-0xFB take the next byte; bytes from
// 0x20 up are the codes (options & 0xF) x 256 + byte; "\n" moves 25 pixels down and back to
// x) into pixels (null: only measures), clipped to pitch x rows. Returns the widest line.
int TgaFontTextDraw(uint32_t options, int x, const char* text, uint8_t* pixels, int y, int pitch, int rows);
