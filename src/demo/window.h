// Message windows: grids of character cells, one glyph sprite (glyph cache) per printed
// character. The story uses one window at a time: the base window at the bottom of the story
// screen with an animated frame of five gradient bands, or the centre window that fades in and
// out as a whole; the simple text windows and several front-end screens use the same records.
// Window coordinates (px, py): in layout 0 (turned, the story's) a glyph stands at screen
// (640 - py, px); in layout 1 (upright) at (px, py). The frame and WindowMove use the turned
// layout. Main game thread only.
#pragma once
#include <cstdint>

struct KRSPRITE;
struct EffectRecord;

struct WindowCell {
    uint16_t code;
    KRSPRITE* sprite;  // null: empty
};
struct WindowRecord {
    int32_t x, y;
    int32_t columns, rows;  // rows: cell rows, one more than the lines shown
    int32_t cursorColumn, cursorRow;
    int32_t columnGap, rowGap;  // 0 and 4: a cell is 20 x 24
    WindowCell* cells;          // columns x rows
};

struct WindowFramePart {
    int16_t x0, y0, x1, y1;
    int16_t colour0[4];  // alpha, red, green, blue at x0 (low byte used)
    int16_t colour1[4];  // at x1
};
constexpr int WINDOW_FRAME_PARTS = 5;
extern WindowFramePart WindowFrame[WINDOW_FRAME_PARTS];  // the live frame
extern int WindowFrameStage;                             // 0 starting, 1 opening, 2 open
extern EffectRecord* WindowFrameRecord;                  // null when no frame is open
extern const WindowFramePart WindowFrameGreen[WINDOW_FRAME_PARTS];
extern const WindowFramePart WindowFrameBlue[WINDOW_FRAME_PARTS];

using DemoFrameFunc = void (*)();

// A window of lines + 1 cell rows, all empty, cursor at 0. Null when the heap is exhausted.
WindowRecord* WindowCreate(int lines, int x, int y, int columns);
// Releases every cell's glyph and destroys its sprite; cursor to row 0, column 0. Null ignored.
void WindowClear(WindowRecord* w);
// WindowClear, then frees the cells and the record. Null ignored.
void WindowDestroy(WindowRecord* w);
// Prints one line of n / 2 16-bit codes (each lead byte first; a single-byte character as 0
// then the byte) from the cursor: text past the last column is dropped; a print that fills the
// last cell row clears the window, its own line included. The sprites are made hidden.
void WindowPrint(WindowRecord* w, const uint8_t* text, int n, int layout);
// Sets the position and places every cell sprite on the full-width grid (turned layout).
void WindowMove(WindowRecord* w, int x, int y);
// Every cell sprite's alpha byte (256 - t) / 2, blend word 0 (t = 0 opaque, 255 clear).
void WindowAlpha(WindowRecord* w, int t);
// Sets the shown flag on every cell sprite.
void WindowShow(WindowRecord* w);
// Opens the frame in colour set s (2 blue, else green), calling frame once per frame until it
// is open: 0, or 1 when DemoKeyCheck gave 2 during the opening (the frame stays).
int WindowFrameOpen(int s, DemoFrameFunc frame);
void WindowFrameClose();
// The centre window: 24 columns, 6 cell rows at (0, 0), fully clear.
WindowRecord* WindowCenterCreate();
// Centres the window for c columns and r rows and fades it in over 32 calls of frame.
void WindowCenterShow(WindowRecord* w, int c, int r, DemoFrameFunc frame);
// Fades the window out over 32 calls of frame and destroys it.
void WindowCenterClose(WindowRecord* w, DemoFrameFunc frame);
void WindowFramePartDraw(const WindowFramePart* part, int layer);
void WindowFrameDraw(EffectRecord* rec);
void WindowFrameKill(EffectRecord* rec);
// Sets the engine's packet-state words to their defaults (state flags 0, normal blending).
void DemoPacketStateDefault();
