// The text console: the text layer of every screen (HUD numbers, menu items, captions).
//
// A text is made printf-style at a screen position and becomes one engine sprite per printable
// character ('!'..'~'), cut from a font texture: glyph n of a font is bound n of its texture.
// Texts are laid out upright, or turned by a quarter for the turned play field (the lines
// then run from right to left and the characters downwards). Every live text sits on one chain,
// newest first. Text bytes are Shift-JIS when Japanese; the console draws only ASCII glyphs and
// shows every other byte as a blank. Main thread only.
#pragma once
#include <cstdint>

#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

constexpr int CONSOLE_TEXT_SIZE = 512;  // buffer bytes: at most 511 characters and a zero
constexpr int CONSOLE_TEXT_MAX = CONSOLE_TEXT_SIZE - 1;
constexpr int CONSOLE_MAP_SIZE = 96;    // glyph map entries for the characters 32..127

constexpr uint32_t CONSOLE_ADDITIVE = 0x2;  // the glyph sprites blend additively
constexpr uint32_t CONSOLE_UPRIGHT = 0x4;   // upright layout; without it the text is turned
// The glyphs are drawn on the plain 640 x 480 screen over everything else (overlay sprites without
// the depth test), whatever way the picture is turned: texts on the side borders.
constexpr uint32_t CONSOLE_SCREEN = 0x8;
// The glyphs are drawn without the depth test (in depth order, over a plate drawn before them).
constexpr uint32_t CONSOLE_NODEPTH = 0x10;
// A glyph sprite's hidden flag (a game bit of the sprite flags), cleared whenever it is shown.
constexpr uint32_t CONSOLE_GLYPH_HIDDEN = 0x20;

constexpr int CONSOLE_PRIORITY_DEFAULT = 10;
constexpr int CONSOLE_TURNED_ANGLE = 0xC000;  // Angle16 of turned glyphs

// A sprite font: the advance of blanks and of characters without a glyph, the line height, the
// texture whose bounds are the glyphs, and the glyph index of each character 32..127 (negative:
// no glyph). The console never owns the texture: whoever sets it keeps its reference.
struct ConsoleFont {
    int32_t advance;
    int32_t lineHeight;
    KRTEXTURE* texture;
    const int8_t* map;
};

// One glyph: its sprite (null once the sprites are freed) and its offset from the text origin.
struct ConsoleItem {
    KRSPRITE* sprite;
    int32_t dx, dy;
};

struct ConsoleText {
    ConsoleText* next;           // chain link (newest first)
    uint32_t flags;              // CONSOLE_ADDITIVE, CONSOLE_UPRIGHT, CONSOLE_SCREEN, CONSOLE_NODEPTH
    char text[CONSOLE_TEXT_SIZE];
    int32_t x, y;                // the text origin
    int32_t itemCount;           // items allocated (one per printable character)
    int32_t priority;            // 0..256
    float scale;                 // glyph scale
    ConsoleFont* font;
    ConsoleItem* items;          // static-heap block of itemCount items (at least 1 byte), or null
};

// The default font: advance 5, line height 18, glyph index = character - 32. Its texture is set
// when the system textures are loaded (null before: texts are laid out but draw nothing).
extern ConsoleFont ConsoleFontDefault;
extern const int8_t ConsoleFontIdentityMap[CONSOLE_MAP_SIZE];
// The first text of the chain, or null.
extern ConsoleText* ConsoleChain;

// Formats (cut at 511 characters), allocates and zeroes a record (static heap, tag "console"),
// links it at the head of the chain, sets priority 10, the default font and scale 1.0, sanitizes
// the text and sets it at (x, y). Null when the heap has no room.
ConsoleText* ConsolePrintf(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A new text for the record, rebuilt at its position only when it differs from the current one.
void ConsolePrintfUpdate(ConsoleText* record, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, always rebuilt.
void ConsolePrintfReplace(ConsoleText* record, const char* format, ...) __attribute__((format(printf, 2, 3)));

// In place: every byte that is not "\n" and is a control character or has no glyph in the font
// becomes a blank; the text is cut at 511 characters.
void ConsoleTextSanitize(char* text, const ConsoleFont* font);
// The number of printable characters ('!'..'~') of a text.
int ConsoleCountPrintable(const char* text);
// Copies the text (at most 511 characters) into the record, replacing any glyphs it had, makes one
// item per printable character, stores the position, lays the glyphs out and places them.
void ConsoleTextSet(const char* text, ConsoleText* record, int x, int y);
// A zeroed block of count items (at least 1 byte), or null.
ConsoleItem* ConsoleItemsAlloc(int count);
// Makes the glyph sprites of the record's text and their offsets (scaled glyph widths, unscaled
// advances, lines apart by the line height). Never makes more glyphs than the record has items.
void ConsoleLayout(const char* text, ConsoleText* record);
// Stores (x, y) as the record's origin and places every glyph: upright at (x + dx, y + dy) with
// angle 0, turned at (640 - (y + dy), x + dx) with angle 0xC000.
void ConsoleMove(int y, int x, ConsoleText* record);

void ConsoleShow(ConsoleText* record, int visible);
// Adds CONSOLE_SCREEN and/or CONSOLE_NODEPTH to the record: its glyphs, present and to come, are
// drawn so. Other bits are ignored.
void ConsoleLayerSet(ConsoleText* record, uint32_t layer);
// ConsoleLayerSet with CONSOLE_SCREEN.
inline void ConsoleScreenSet(ConsoleText* record) { ConsoleLayerSet(record, CONSOLE_SCREEN); }
// Stores the priority; every glyph's depth becomes 1 + (256 - priority) / 256.
void ConsolePrioritySet(ConsoleText* record, int priority);
// Every glyph's alpha byte becomes (256 - fade) / 2 (fade 0 is opaque) and its blend normal.
void ConsoleAlphaSet(ConsoleText* record, int fade);
// Every glyph's colour word (ARGB, 128 per channel full brightness).
void ConsoleColorSet(ConsoleText* record, uint32_t colour);
// Every line centred on (ends at) the record's x, then placed again.
void ConsoleAlignCenter(ConsoleText* record);
void ConsoleAlignRight(ConsoleText* record);

// Destroys the glyph sprites and keeps the item array.
void ConsoleSpritesFree(ConsoleText* record);
// Destroys the glyph sprites and frees the item array.
void ConsoleClear(ConsoleText* record);
// Clears the record, takes it off the chain and frees it.
void ConsoleDestroy(ConsoleText* record);
// Takes the record off the chain; a record not on the chain is a soft assertion and nothing
// changes.
void ConsoleChainOut(ConsoleText* record);

// The depth of a glyph at a priority: 1 + (256 - priority) / 256.
float ConsoleDepth(int priority);
