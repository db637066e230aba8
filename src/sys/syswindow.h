// System message windows: the platform's own dialog boxes inside the game picture. A window is
// a framed rectangle with Japanese text laid out glyph by glyph as engine sprites (from the
// glyph cache), optionally with choices and an animated cursor that the player moves with the
// pad. 16 windows in a fixed table. Text control bytes: 3 then a hexadecimal digit (colour
// index), 7 (a choice starts here), 10 (new line, 24 pixels down), 32 (half space).
// SysWindowSelect runs inside an engine task and yields once per frame. Main thread only.
#pragma once
#include <cstdint>

#include "src/korun/krpad.h"

struct KRSPRITE;

constexpr int SYSWINDOW_COUNT = 16;
constexpr int SYSWINDOW_GLYPHS = 256;
constexpr int SYSWINDOW_LINES = 32;
constexpr int SYSWINDOW_CHOICES = 16;
constexpr int SYSWINDOW_LINE_STEP = 24;

// SysWindowSelect flags
constexpr uint32_t SYSWIN_SEL_HORIZONTAL = 0x1;  // right and left move, else down and up
constexpr uint32_t SYSWIN_SEL_CANCEL = 0x4;      // the cancel buttons (0x220) end with -1
constexpr uint32_t SYSWIN_SEL_NOCHOICE = 0x8;    // without choices a decide (0x90) ends
constexpr uint32_t SYSWIN_SEL_ANYKEY = 0x10;     // any of 0x2570 ends (stored in endButtons)
constexpr uint32_t SYSWIN_SEL_MOVEEND = 0x20;    // a move ends with -3
constexpr uint32_t SYSWIN_SEL_SILENT = 0x40;     // no effects

constexpr uint32_t SYSWIN_BUTTONS_CANCEL = KRPAD_BACK | KRPAD_BOMB;  // 0x220
constexpr uint32_t SYSWIN_BUTTONS_DECIDE = KRPAD_START | KRPAD_SHOT;  // 0x90
constexpr uint32_t SYSWIN_BUTTONS_ANY =                                // 0x2570
    KRPAD_ANALOG6 | KRPAD_ANALOG7 | KRPAD_ANALOG3 | KRPAD_AUTO | KRPAD_BOMB | KRPAD_SHOT;

constexpr uint32_t SYSWIN_SE_OPEN = 0x104E, SYSWIN_SE_CANCEL = 0x104D, SYSWIN_SE_MOVE = 0x1042,
                   SYSWIN_SE_DECIDE = 0x104C;

struct SysWindowGlyph {
    int32_t used;      // 0: the record is free
    KRSPRITE* sprite;
    uint32_t code;
    int32_t x, y;      // offset in its line
    int32_t line;
};
struct SysWindowLine {
    int32_t x, y;        // relative to the window
    int32_t width;       // running width
    int32_t startWidth;
};
struct SysWindowChoice {
    int32_t x;     // offset in its line
    int32_t line;
};

struct SysWindow;
using SysWindowFrameFunc = void (*)(SysWindow* window);
using SysWindowTickFunc = int (*)(SysWindow* window, intptr_t arg);

struct SysWindow {
    int32_t x, y, width, height;  // pixels of the 640 x 480 picture
    int32_t size;                 // the window's text size, also its depth value
    int32_t colour;               // current colour index 0-15
    int32_t inUse;
    uint8_t body[4];              // red, green, blue, alpha
    uint8_t border[4];
    SysWindowFrameFunc frame;     // drawn every frame while frameOn
    int32_t frameOn;
    intptr_t frameArg;
    SysWindowGlyph glyph[SYSWINDOW_GLYPHS];
    int32_t glyphCount;
    SysWindowLine line[SYSWINDOW_LINES];
    int32_t lineIndex;
    SysWindowChoice choice[SYSWINDOW_CHOICES];
    int32_t choiceCount;
    int32_t choiceCurrent;
    SysWindowTickFunc tick;       // per frame in SysWindowSelect; non-zero ends it with -2
    intptr_t tickArg;
    uint32_t endButtons;          // the buttons that ended the last choice loop (SYSWIN_SEL_ANYKEY)
};

extern SysWindow SysWindowTable[SYSWINDOW_COUNT];
extern SysWindow* SysWindowShown;  // the window SysWindowShowText opened last
// The effect player of the windows (SoundPlay; tests replace it).
extern int (*SysWindowSound)(uint32_t id);

// The first window not in use, cleared and given the defaults (colour 7, body 0, 96, 0,
// border 200, 200, 200, the standard frame enabled), after the open effect; null when all 16
// are open.
SysWindow* SysWindowOpen(int x, int y, int width, int height, int size);
// Lays text (Shift-JIS, NUL-terminated) out from the current line; when x and y are not -1
// the current line is first placed there (a new line when the current one holds text).
// 0, or -1 when a 33rd line is asked for. Every glyph record in use: FatalStop.
int SysWindowLayoutText(int x, int y, SysWindow* window, const char* text, int textSize);
// Centres each line with text and the block of lines, then places every glyph sprite.
void SysWindowCenterText(SysWindow* window);
// The choice loop (inside an engine task): the chosen index, -1 cancelled, -2 ended by the
// window's tick, -3 moved (SYSWIN_SEL_MOVEEND). A start outside the choices starts at 0.
int SysWindowSelect(uint32_t flags, SysWindow* window, int start);
// Destroys the glyph sprites (giving their glyphs back to the cache) and clears the lines, the
// glyph count and the choices.
void SysWindowClear(SysWindow* window);
// SysWindowClear, then the frame callback, its enable flag and the in-use flag are cleared.
void SysWindowClose(SysWindow* window);
// Opens a window centred on the picture (475 x 345 with large, else 80 x 32; size 20), lays out
// text and then second (when given) with text size 18, centres them; remembered in
// SysWindowShown. The window, or null when none is free.
SysWindow* SysWindowShowText(int large, const char* text, const char* second);
// Every open window's frame callback while it is enabled; once per game frame.
void SysWindowUpdateAll();
// The standard frame: a gradient body and four 2-pixel borders as overlay packets.
void SysWindowFrameDraw(SysWindow* window);
// One rectangle of the frame at depth value (256 - size) / 256 + 1; with gradient the top-right
// and bottom-left corners have half of each colour channel, the bottom-right an eighth.
void SysWindowRect(int red, int height, int x, int y, int width, int size, int green, int blue, int alpha,
                   int gradient);
