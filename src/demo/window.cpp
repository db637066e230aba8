/*
 * Draws the demo's text windows and the coloured frame behind them on a screen turned by a
 * quarter. A window is a grid of cells, each holding a character code and its glyph sprite;
 * printing fills one row per call, and clearing or destroying returns the glyphs. The frame is
 * separate: an effect record draws five shaded bars from a working copy of a colour table, while
 * tweens move that copy's values. Opening the frame runs the caller's frame function until the
 * draw callback reports the last stage, so effects must be drawn during those frames.
 */
#include "src/demo/window.h"

#include "src/demo/demokey.h"
#include "src/game/effect.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/sys/tgafonts.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace {
// Colours are stored alpha first, then red, green and blue, the order WindowFramePartDraw packs
// them in.
constexpr WindowFramePart Part(int x0, int y0, int x1, int y1, int r0, int g0, int b0, int r1, int g1, int b1) {
    return {int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1),
            {255, int16_t(r0), int16_t(g0), int16_t(b0)}, {255, int16_t(r1), int16_t(g1), int16_t(b1)}};
}
// Cells lie row after row. The indices are not checked, so callers must stay within rows and
// columns.
WindowCell* CellAt(WindowRecord* w, int row, int column) { return &w->cells[row * w->columns + column]; }
}  // namespace

// Coordinates are on the upright 480 by 640 page. Part 0 is the body, 1 and 2 are the bands above
// and below it, 3 and 4 the thin outer lines. The first colour belongs to the left edge, the
// second to the right.
const WindowFramePart WindowFrameGreen[WINDOW_FRAME_PARTS] = {
    Part(0, 516, 480, 572, 41, 129, 107, 0, 60, 29),
    Part(0, 512, 480, 516, 89, 168, 149, 38, 108, 81),
    Part(0, 572, 480, 576, 14, 98, 60, 0, 28, 6),
    Part(0, 511, 480, 512, 210, 255, 226, 210, 255, 226),
    Part(0, 576, 480, 577, 210, 255, 226, 210, 255, 226),
};
const WindowFramePart WindowFrameBlue[WINDOW_FRAME_PARTS] = {
    Part(0, 516, 480, 572, 110, 83, 168, 57, 35, 130),
    Part(0, 512, 480, 516, 168, 120, 225, 93, 65, 224),
    Part(0, 572, 480, 576, 70, 41, 131, 24, 6, 104),
    Part(0, 511, 480, 512, 243, 210, 255, 243, 210, 255),
    Part(0, 576, 480, 577, 243, 210, 255, 243, 210, 255),
};
// The tweens write into this copy, so the two tables keep their final values for the next opening.
WindowFramePart WindowFrame[WINDOW_FRAME_PARTS];
// 0 means the tweens are still to be set up, 1 that the frame is opening, 2 that it is open.
// WindowFrameDraw moves it on.
int WindowFrameStage = 0;
EffectRecord* WindowFrameRecord = nullptr;

void DemoPacketStateDefault() {
    krDeviceState202 = 0;
    krDeviceSprite2D = 0;
    krDeviceBlendModeSet(0);
}

WindowRecord* WindowCreate(int lines, int x, int y, int columns) {
    if (lines < 0 || columns <= 0) return nullptr;
    auto* w = static_cast<WindowRecord*>(krMallocMalloc("window", sizeof(WindowRecord), 53));
    if (!w) return nullptr;
    // One row more than asked for: WindowPrint clears the window when the cursor passes the last
    // row, so with 2 lines both stay visible and only a third print clears them.
    const int rows = lines + 1;
    w->cells = static_cast<WindowCell*>(krMallocMalloc("window", sizeof(WindowCell) * size_t(rows * columns), 54));
    if (!w->cells) {
        krMallocFree(w);
        return nullptr;
    }
    *w = WindowRecord{x, y, columns, rows, 0, 0, 0, 4, w->cells};
    // Cells must start empty, because WindowClear releases the glyph of every cell that has a
    // sprite.
    for (int i = 0; i < rows * columns; ++i) w->cells[i] = WindowCell{0, nullptr};
    return w;
}

void WindowClear(WindowRecord* w) {
    if (!w) return;
    for (int i = 0; i < w->rows * w->columns; ++i) {
        WindowCell& c = w->cells[i];
        if (c.sprite) {
            TgaFontGlyphRelease(c.code);
            krSpriteDestroy(c.sprite);
        }
        // Emptying the cell keeps its glyph from being released twice.
        c = WindowCell{0, nullptr};
    }
    w->cursorColumn = w->cursorRow = 0;
}

void WindowDestroy(WindowRecord* w) {
    if (!w) return;
    WindowClear(w);
    krMallocFree(w->cells);
    krMallocFree(w);
}

// Prints one line and moves to the next row. Characters beyond the last column are dropped, not
// wrapped, and an odd last byte is ignored.
void WindowPrint(WindowRecord* w, const uint8_t* text, int n, int layout) {
    if (!w || !text || w->cursorRow >= w->rows) return;
    int px = w->x + w->cursorColumn * (w->columnGap + 20);
    const int py = w->y + w->cursorRow * (w->rowGap + 20);
    for (int i = 0; i + 1 < n && w->cursorColumn < w->columns; i += 2) {
        // Two bytes make a code, high byte first: 82 A0 becomes 0x82A0.
        const uint32_t code = uint32_t(text[i]) << 8 | text[i + 1];
        WindowCell* c = CellAt(w, w->cursorRow, w->cursorColumn);
        if (c->sprite) {  // a cell printed over gives its glyph back first
            TgaFontGlyphRelease(c->code);
            krSpriteDestroy(c->sprite);
        }
        const int glyph = TgaFontGlyphGet(code);
        c->code = uint16_t(code);
        c->sprite = TgaFontGlyphSprite(glyph, px, py, layout);
        // A code with a zero high byte is half as wide and advances 10 instead of 20.
        px += w->columnGap + (text[i] ? 20 : 10);
        ++w->cursorColumn;
    }
    w->cursorColumn = 0;
    if (++w->cursorRow >= w->rows) WindowClear(w);
}

void WindowMove(WindowRecord* w, int x, int y) {
    if (!w) return;
    w->x = x;
    w->y = y;
    for (int i = 0; i < w->rows; ++i)
        for (int j = 0; j < w->columns; ++j)
            if (KRSPRITE* s = CellAt(w, i, j)->sprite) {
                // Page to turned screen: the page's y runs down the sprite's x from 640, and its x
                // becomes the sprite's y. A first cell at (34, 520) lands at (120, 34).
                s->x = 640 - (y + i * (w->rowGap + 20));
                s->y = x + j * (w->columnGap + 20);
                s->angleOffset = 0xC000;
            }
}

// t counts transparency: 0 gives material alpha 128, 128 gives 64 and 255 gives 0.
void WindowAlpha(WindowRecord* w, int t) {
    if (!w) return;
    for (int i = 0; i < w->rows * w->columns; ++i)
        if (KRSPRITE* s = w->cells[i].sprite) {
            s->mat->blend = 0;
            s->mat->colour[3] = uint8_t((256 - t) / 2);
        }
}

void WindowShow(WindowRecord* w) {
    if (!w) return;
    for (int i = 0; i < w->rows * w->columns; ++i)
        if (KRSPRITE* s = w->cells[i].sprite) s->flags |= KRSP_DISP;
}

// Returns 1 only if the skip key is found during the opening; the frame then still exists and the
// caller has to close it. Style 2 is blue, and all others are green.
int WindowFrameOpen(int s, DemoFrameFunc frame) {
    // The old frame goes first, so that its tweens are cancelled before the working copy is filled
    // again.
    if (WindowFrameRecord) WindowFrameClose();
    const WindowFramePart* t = s == 2 ? WindowFrameBlue : WindowFrameGreen;
    for (int i = 0; i < WINDOW_FRAME_PARTS; ++i) WindowFrame[i] = t[i];
    EffectRecord* r = EffectCreate();
    if (!r) return 0;
    r->flags = EFFECT_FLAG_STILL;
    r->update = nullptr;
    r->draw = WindowFrameDraw;
    r->kill = WindowFrameKill;
    WindowFrameRecord = r;
    WindowFrameStage = 0;
    // The opening takes 41 frames; the bound keeps a frame function that draws no effects from
    // holding the caller for ever.
    for (int i = 0; i < 600; ++i) {
        if (DemoKeyCheck() == 2) return 1;
        if (frame) frame();
        if (WindowFrameStage == 2 || !WindowFrameRecord) return 0;
    }
    return 0;
}

void WindowFrameClose() {
    if (WindowFrameRecord) EffectKill(WindowFrameRecord);
    WindowFrameRecord = nullptr;
}

WindowRecord* WindowCenterCreate() {
    WindowRecord* w = WindowCreate(5, 0, 0, 24);
    WindowAlpha(w, 255);
    return w;
}

void WindowCenterShow(WindowRecord* w, int c, int r, DemoFrameFunc frame) {
    if (!w) return;
    // Centres c columns of 20 by r rows of 24: 12 by 4 gives x = 120 and y = 272.
    WindowMove(w, (480 - 20 * c) / 2, (640 - 24 * r) / 2);
    // 32 steps from 255 to 7, one frame each; the call after the loop sets full strength.
    for (int t = 255; t >= 7; t -= 8) {
        WindowAlpha(w, t);
        if (frame) frame();
    }
    WindowAlpha(w, 0);
}

// Fades out over 32 frames and then destroys the window, so the caller must drop its pointer.
void WindowCenterClose(WindowRecord* w, DemoFrameFunc frame) {
    if (!w) return;
    for (int t = 0; t <= 248; t += 8) {
        WindowAlpha(w, t);
        if (frame) frame();
    }
    WindowAlpha(w, 255);
    WindowDestroy(w);
}

void WindowFramePartDraw(const WindowFramePart* p, int layer) {
    auto argb = [](const int16_t* c) {
        return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
               uint32_t(uint8_t(c[3]));
    };
    // A lower layer number gives a larger depth: layer 1 is 1 + 175/256, layer 3 is 1 + 173/256.
    const float z = 1.0f + float(176 - layer) / 256.0f;
    const uint32_t c0 = argb(p->colour0), c1 = argb(p->colour1);
    const KRPRIMVERTEX v[4] = {{float(640 - p->y0), float(p->x0), z, 0, 0, c0},
                               {float(640 - p->y1), float(p->x0), z, 0, 0, c0},
                               {float(640 - p->y0), float(p->x1), z, 0, 0, c1},
                               {float(640 - p->y1), float(p->x1), z, 0, 0, c1}};
    krPrimitiveDraw(v, nullptr, 4, 0xE3);
}

void WindowFrameDraw(EffectRecord*) {
    WindowFramePart* f = WindowFrame;
    // The first draw only sets the starting values and tweens, and shows nothing.
    if (WindowFrameStage == 0) {
        f[0].colour0[0] = f[0].colour1[0] = 0;
        DemoTweenSet(&f[0].colour0[0], 255, 24, 1);
        DemoTweenSet(&f[0].colour1[0], 255, 24, 1);
        for (int i = 1; i <= 2; ++i) {
            // Both bands start at 544, the middle of the body, and spread to their places. The
            // targets come from the green table for blue frames too, which works because both
            // tables have the same coordinates.
            f[i].y0 = f[i].y1 = 544;
            DemoTweenSet(&f[i].y0, WindowFrameGreen[i].y0, 24, 1);
            DemoTweenSet(&f[i].y1, WindowFrameGreen[i].y1, 24, 1);
        }
        // The upper line grows from the right edge and the lower one from the left.
        f[3].x0 = 480;
        DemoTweenSet(&f[3].x0, 0, 8, 1);
        f[4].x1 = 0;
        DemoTweenSet(&f[4].x1, 480, 8, 1);
        WindowFrameStage = 1;
        return;
    }
    if (WindowFrameStage == 1 && !DemoTweenActive(&f[3].x0)) WindowFrameStage = 2;
    DemoPacketStateDefault();
    gPacketTexture = -1;
    WindowFramePartDraw(&f[0], 2);
    WindowFramePartDraw(&f[1], 3);
    WindowFramePartDraw(&f[2], 3);
    WindowFramePartDraw(&f[3], 1);
    WindowFramePartDraw(&f[4], 1);
}

// Cancels the eight tweens that stage 0 starts. They point into the shared WindowFrame, so a
// leftover one would alter the next frame.
void WindowFrameKill(EffectRecord*) {
    WindowFramePart* f = WindowFrame;
    DemoTweenCancel(&f[3].x0);
    DemoTweenCancel(&f[4].x1);
    for (int i = 1; i <= 2; ++i) {
        DemoTweenCancel(&f[i].y0);
        DemoTweenCancel(&f[i].y1);
    }
    DemoTweenCancel(&f[0].colour0[0]);
    DemoTweenCancel(&f[0].colour1[0]);
}
