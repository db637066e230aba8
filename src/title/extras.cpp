// What the extra front-end screens share: the small text font, screen rectangles, the help
// windows and the system questions (extras.h).
#include "src/title/extras.h"

#include "src/demo/window.h"
#include "src/demo/windows.h"
#include "src/game/console.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krscene.h"
#include "src/korun/krtex.h"
#include "src/sys/sjis.h"
#include "src/sys/syswindow.h"
#include "win/api/render.h"

#include "src/korun/krdeterm.h"

namespace {
constexpr uint32_t kSmallFontTex = 0x800E1020;
// Number of takers still holding the font. The texture is fetched on the change from 0 to 1 and
// released on the change back to 0.
int gSmallFontTakers = 0;
}  // namespace

ConsoleFont FrontSmallFont = {11, 16, nullptr, ConsoleFontIdentityMap};

void FrontSmallFontTake() {
    if (gSmallFontTakers++ == 0) FrontSmallFont.texture = krTextureGetByID(kSmallFontTex);
}

void FrontSmallFontDrop() {
    // A drop without a matching take is ignored; a count below zero would make the next take skip
    // the fetch.
    if (gSmallFontTakers <= 0) return;
    if (--gSmallFontTakers == 0) {
        if (FrontSmallFont.texture) krTextureRelease(FrontSmallFont.texture);
        FrontSmallFont.texture = nullptr;
    }
}

ConsoleText* FrontTextCreate(ConsoleFont* font, int x, int y, int priority, const char* text) {
    // Created with a one-space placeholder, so the upright flag and the font are already set when
    // ConsoleTextSet receives the real text.
    ConsoleText* t = ConsolePrintf(x, y, " ");
    if (!t) return nullptr;
    t->flags |= CONSOLE_UPRIGHT;
    if (font) t->font = font;
    ConsoleTextSet(text, t, x, y);
    ConsolePrioritySet(t, priority);
    return t;
}

void FrontRectFill(int x, int y, int width, int height, uint32_t argb, int priority) {
    const float z = ConsoleDepth(priority);
    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    KRPRIMVERTEX v[4] = {{x0, y0, z, 0, 0, argb}, {x1, y0, z, 0, 0, argb}, {x0, y1, z, 0, 0, argb},
                         {x1, y1, z, 0, 0, argb}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

void FrontRectOutline(int x, int y, int width, int height, int thickness, uint32_t argb, int priority) {
    const int t = thickness;
    FrontRectFill(x, y, width, t, argb, priority);
    FrontRectFill(x, y + height - t, width, t, argb, priority);
    // The side bars fit between the top and bottom bars, so no corner is blended twice when the
    // colour is translucent. With height 100 and thickness 4 they start at y + 4 and are 92 high.
    FrontRectFill(x, y + t, t, height - 2 * t, argb, priority);
    FrontRectFill(x + width - t, y + t, t, height - 2 * t, argb, priority);
}

WindowsSlot* FrontHelpOpen(int rows, int x, int y, int columns, const char* const* lines, int count, bool upright) {
    WindowsSlot* slot = WindowsOpen(rows, x, y, columns, 0);
    if (!slot) return nullptr;
    for (int i = 0; i < count; ++i) {
        char sjis[256];
        WindowsPrint(SjisFromUtf8(sjis, sizeof sjis, lines[i]), slot, upright ? 1 : 0);
    }
    return slot;
}

// Takes the pointer by reference and nulls it, so closing twice is harmless; the gallery viewer
// relies on this.
void FrontHelpClose(WindowsSlot*& slot) {
    if (!slot) return;
    WindowDestroy(slot->window);
    krMallocFree(slot->frame);
    *slot = WindowsSlot{};
    slot = nullptr;
}

// A window that cannot be opened also gives -1, which callers cannot tell from a cancel.
int FrontSysQuestion(int x, int y, int width, int height, const char* const* lines, int count, int start,
                     uint32_t flags) {
    SysWindow* w = SysWindowOpen(x, y, width, height, 20);
    if (!w) return -1;
    for (int i = 0; i < count; ++i) {
        char sjis[512];
        SysWindowLayoutText(-1, -1, w, SjisFromUtf8(sjis, sizeof sjis, lines[i]), 18);
    }
    // Centring comes after the loop, when all lines have been laid out.
    SysWindowCenterText(w);
    const int r = SysWindowSelect(flags, w, start);
    SysWindowClose(w);
    return r;
}
