// Contract: the text queue, the font pages and "font.bin", for the engine and the game
// (FontTexturesBuild/Release and TextQueueFlush are the frame driver's).
//
// Fonts and the text queue.
//
// Screen text is printed glyph by glyph into the text queue during the game steps and drawn
// after everything else on the draw step (TextQueueFlush, from DrawFrameOutput), as textured
// rectangles from the three built-in font pages. Nothing but TextQueueFlush (or TextQueueDrop
// on a draw step whose frame is skipped) empties the queue, so text queued on steps that are
// not drawn is drawn with the draw step's text.
//
// Japanese text for windows and sprites is drawn into images from the glyph file "font.bin"
// (layout in FontBinInstall below), whose 20 x 20 glyph bitmaps are LZ-compressed
// (format at DecodeLzGlyph). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- text flags ----
constexpr uint32_t TEXT_SIZE_MASK = 0xF;  // 0 small font; 1, 2 (and any other value), 3 large fonts
constexpr uint32_t TEXT_SHADOW = 0x20;    // drawn first 2 pixels right and down in 0x80000000
constexpr uint32_t TEXT_MEASURE = 0x40;   // nothing is queued; only the advance counts

constexpr int TEXT_QUEUE_MAX = 3999;       // a full queue drops further glyphs
constexpr int TEXT_FORMAT_BUFFER = 2048;   // PrintText's buffer, terminating NUL included
constexpr int TEXT_SCALE_ONE = 4096;       // scales are in 1/4096
constexpr uint32_t TEXT_COLOUR_NORMAL = 0xFF808080u;  // 128 per channel = full brightness

// A queued glyph (20 bytes).
struct TextQueueEntry {
    int16_t x, y, depth;
    uint16_t xScale, yScale;
    uint16_t code, flags, inUse;
    uint32_t colour;  // ARGB, 128 per channel = full brightness
};
static_assert(sizeof(TextQueueEntry) == 20);

// A large-font glyph: its rectangle on its page in texels, its advance width (twice).
struct FontGlyphRecord {
    uint16_t u0, v0, u1, v1;
    uint8_t zero0, width, width2, zero1;
};
static_assert(sizeof(FontGlyphRecord) == 12);

constexpr int FONT_PAGE_COUNT = 3;            // 0 page A (256 x 512), 1 page B (256 x 256), 2 page C (256 x 512)
constexpr int FONT_GLYPH_BYTES = 200;         // a decoded glyph: 20 x 20, 4 bits a pixel, low nibble first
constexpr uint32_t FONT_FALLBACK_CODE = 0x81A1;
constexpr int FONT_BIN_SLACK = 256;           // bytes allocated beyond the file's size

extern TextQueueEntry gTextQueue[TEXT_QUEUE_MAX];
extern int gTextQueueCount;
extern int32_t gFontTexture[FONT_PAGE_COUNT];  // texture handles; -1 before FontTexturesBuild
extern int gCommonArchive;                     // slot of "cs_common.kar"; -1 before CommonDataLoad

// Inflates the three built-in pages and makes their textures (one level each). Needs the
// texture table and a device; a page that cannot be made stays -1 (soft assertion) and its
// text is not drawn. Called once by the one-time initialisation.
void FontTexturesBuild();
// Releases the page textures (tests and shutdown).
void FontTexturesRelease();

// Queues one glyph unless the queue is full (then it is dropped silently). Returns its
// advance: GlyphAdvance x xScale / 4096.
int TextQueueGlyph(uint32_t flags, uint32_t code, int xScale, int x, int y, int depth, uint32_t colour, int yScale);
// Walks the NUL-terminated text byte by byte: "\n" returns x to the start and moves y down by
// 16 (size 0) or 25 (other sizes) x yScale / 4096; any other byte queues its glyph (with
// TEXT_MEASURE it only advances). Returns the width of the last line in pixels.
int PrintString(int xScale, int x, uint32_t flags, int y, int depth, uint32_t colour, const char* text, int yScale);
// Formats into a TEXT_FORMAT_BUFFER-byte buffer (a longer text is cut, never overrun) and
// prints it with size 0, scales 1.0, depth 255 and TEXT_COLOUR_NORMAL. Returns the width.
int PrintText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The advance of a code: 8 for size 0; else the width byte of the size's glyph table (codes
// below 32, and above 255, count as 32).
int GlyphAdvance(uint32_t code, uint32_t flags);
// Draws every queued glyph in queue order and empties the queue.
void TextQueueFlush();
// Empties the queue as TextQueueFlush does, drawing nothing: the frame driver's, for a draw
// step whose frame is not drawn (logic-only runs), so the next drawn frame holds its own text.
void TextQueueDrop();
// Draws one glyph at once: the shadow (TEXT_SHADOW), then the glyph. Nothing is drawn from a
// page without texture or for a glyph without a rectangle.
void DrawGlyph(uint32_t flags, uint32_t code, int x, int y, int depth, uint32_t colour, int xScale, int yScale);
// The vertex z of a screen-text depth 0-255 (larger is nearer): -1 / ((256 - d) / 256 + 1);
// depths outside 0-255 are clamped to that range.
float TextDepthZ(int depth);

// ---- "font.bin" ----
// Layout (little-endian, offsets from the start of the file):
//   0   6      not read
//   6   u16    range count N
//   8   8 x N  ranges sorted by first code: {u16 first code, u16 code count, u32 offset of the
//              range's data}
//   range data: one u16 per code, the offset of its compressed glyph from the range's data.
// Codes below 0x400 are half-width (bits 8-9 a size, the low byte the character); from 0x400
// up Shift-JIS double-byte codes.
//
// Checks and installs a font.bin image; the font keeps the pointer (the image must live as
// long as it is installed). An image whose ranges are out of order or overlap, or whose
// range tables or glyph offsets point outside it, is refused with a soft assertion (false),
// and the font is left without glyphs. Null uninstalls.
bool FontBinInstall(const uint8_t* image, uint32_t size);
// Decodes the glyph of a code into out (FONT_GLYPH_BYTES) and returns its width in pixels:
// 22 for codes from 0x400 up; below, 11 for size 0, else GlyphAdvance of the low byte in
// that size + 2. A code missing from the file gives the glyph of FONT_FALLBACK_CODE (with the
// missing code's width); when that is missing too, or no file is installed, the bitmap is
// blank. A damaged glyph leaves what it decoded and blanks the rest.
int FontGlyphGet(uint32_t code, uint8_t* out);

// Decodes one LZ-compressed glyph stream. Format: a flag byte supplies 8 flags, least
// significant bit first; a new flag byte is read whenever the 8 are used up, also in the
// middle of a token.
//   flag 1:        copy the next input byte to the output.
//   flags 0, 1:    short match: byte b; copy (b >> 6) + 2 bytes (2-5) from 64 - (b & 0x3F)
//                  bytes back (1-64).
//   flags 0, 0:    long match: bytes b1, b2; distance 4096 - ((b1 & 0x0F) << 8 | b2) (1-4096).
//                  b1 >> 4 not 0: copy (b1 >> 4) + 2 bytes (3-17); else a third byte n: 0 ends
//                  the stream, else copy n + 2 bytes (3-257).
// Copies run byte by byte, so a match may overlap its own output.
// Returns the number of bytes written when the end code is reached. A stream that ends
// before its end code, a match reaching before the output's start, or output beyond outSize
// is damage: soft assertion, -1 (out holds what was written until then). Never reads outside
// [in, in + inSize) nor writes outside [out, out + outSize).
int32_t DecodeLzGlyph(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// Game start: loads "cs_common.kar" and holds it for the run; reads "media\cdimg\font.bin"
// whole (behind the read-error screen until it reads, missing, empty or unreadable alike) and
// keeps it for the run; sets up the side panels. Runs inside the game coroutine.
void CommonDataLoad();

// On the draw step with "-fps": prints "%5.2f FPS" with the presented frames per second at
// (544, 4).
void DebugOverlay();
