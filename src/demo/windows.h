// Simple text windows and the title backdrop, shared by the front-end screens and the story.
//
// The simple windows: up to 16 message windows opened by position and size, optionally with a
// flat frame in one colour, filled with zero-terminated Shift-JIS strings. One effect record
// (the windows record) uploads the glyph pages and shows the glyphs one frame after a print, so
// a screen may print many lines in a frame and pay for one upload.
//
// The title backdrop: an effect record drawing the scrolling "title2.kar" picture on a half
// cylinder behind the menus, the recollection, the endings and the story opening.
// Main game thread only.
#pragma once
#include <cstdint>

#include "src/demo/demotab.h"

struct EffectRecord;
struct WindowRecord;
struct KRPRIMVERTEX;

constexpr int WINDOWS_SLOTS = 16;
constexpr uint32_t TITLE_BACKDROP_TEXTURE = 0x800D1000u;

struct WindowsSlot {
    int32_t x, y, columns, lines;
    WindowRecord* window;   // null: free
    KRPRIMVERTEX* frame;    // 20 vertices, or null
};
extern WindowsSlot WindowsSlots[WINDOWS_SLOTS];
extern EffectRecord* WindowsRecord;
extern int WindowsRefreshState;  // 0 idle, 1 printed, 2 upload due
extern int WindowsPrintFrame, WindowsFrameCounter;

extern int TitleArchiveSlot;            // "title2.kar", -1 when not loaded
extern EffectRecord* TitleBackdropRecord;


void WindowsInit();
// The first free slot with its window (and a frame when colour, 0x00BBGGRR, is non-zero);
// null when all 16 are in use.
WindowsSlot* WindowsOpen(int lines, int x, int y, int columns, uint32_t colour);
// Prints one line of a zero-terminated Shift-JIS string; a null slot prints nothing. A lead
// byte takes a trail 0x40-0xFC other than 0x7F (any other trail drops both); a string ending
// after a lead byte drops it.
void WindowsPrint(const char* text, WindowsSlot* slot, int layout);
// Converts text as WindowsPrint does into 16-bit codes (lead byte first) in out, which holds
// 2 x strlen + 2 bytes; returns the byte count (without the zero code).
int WindowsTextCodes(const char* text, uint8_t* out);
void WindowsCloseAll();
void WindowsExit();
void WindowsFrameBuild(KRPRIMVERTEX* frame, int slot, uint32_t colour);
void WindowsFrameDraw(int slot);
void WindowsUpdate(EffectRecord* rec);
void WindowsDraw(EffectRecord* rec);

// User words of the backdrop record: 0 texture, 1 frame counter, 2 u, 3 v.
EffectRecord* TitleBackdropInit(EffectRecord* rec);
// Creates the backdrop record (update, draw and kill set) and remembers it; null when the pool
// is full.
EffectRecord* TitleBackdropCreate();
void TitleBackdropUpdate(EffectRecord* rec);
void TitleBackdropDraw(EffectRecord* rec);
void TitleBackdropKill(EffectRecord* rec);
// When freeArchive is set frees the title archive slot; then kills the backdrop record.
void TitleBackdropFree(int freeArchive);
