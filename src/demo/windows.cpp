/*
 * Keeps a fixed table of text windows with optional flat frames, and draws a scrolling picture on
 * a half cylinder. Opening a window fills a table slot, and printing turns Shift-JIS into codes
 * for WindowPrint. The windows effect record then steps through a small state machine that uploads
 * the glyphs and shows them, so printed text stays hidden until its updates have run. WindowsInit
 * creates that record and must come before printing; WindowsExit takes it all down. The backdrop
 * is a separate effect record that carries its texture and scroll position in its user words.
 */
#include "src/demo/windows.h"

#include <cmath>
#include <cstring>

#include "src/demo/window.h"
#include "src/game/effect.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/sys/tgafonts.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

WindowsSlot WindowsSlots[WINDOWS_SLOTS];
EffectRecord* WindowsRecord = nullptr;
int WindowsRefreshState = 0;
int WindowsPrintFrame = 0, WindowsFrameCounter = 0;
int TitleArchiveSlot = -1;
EffectRecord* TitleBackdropRecord = nullptr;

// The slots are reset without freeing anything, so windows still open have to go through
// WindowsCloseAll before this runs again.
void WindowsInit() {
    TgaFontInit();
    for (WindowsSlot& s : WindowsSlots) s = WindowsSlot{};
    WindowsRecord = EffectCreate();
    if (WindowsRecord) {
        WindowsRecord->flags = 0;
        WindowsRecord->update = WindowsUpdate;
        WindowsRecord->draw = WindowsDraw;
        WindowsRecord->kill = nullptr;
    }
    WindowsRefreshState = 0;
    WindowsFrameCounter = 0;
}

WindowsSlot* WindowsOpen(int lines, int x, int y, int columns, uint32_t colour) {
    for (int i = 0; i < WINDOWS_SLOTS; ++i) {
        WindowsSlot& s = WindowsSlots[i];
        if (s.window) continue;
        s.window = WindowCreate(lines, x, y, columns);
        // A failed create leaves window null, so the slot still counts as free.
        if (!s.window) return nullptr;
        s.x = x;
        s.y = y;
        s.columns = columns;
        s.lines = lines;
        s.frame = nullptr;
        if (colour) {
            s.frame = static_cast<KRPRIMVERTEX*>(krMallocMalloc("windows", sizeof(KRPRIMVERTEX) * 20, 232));
            // WindowsFrameBuild reads position and size back through the slot index, so they must
            // be stored first. If the allocation fails, the window still opens, without a frame.
            if (s.frame) WindowsFrameBuild(s.frame, i, colour);
        }
        return &s;
    }
    return nullptr;
}

int WindowsTextCodes(const char* text, uint8_t* out) {
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int n = 0;
    // One input byte yields at most two output bytes, hence the 2 x strlen + 2 bound with the zero
    // code. For example 41 becomes 00 41, 82 A0 stays 82 A0, and 82 20 yields nothing.
    for (size_t i = 0; s[i]; ++i) {
        const uint8_t b = s[i];
        if (SjisLeadByte(b)) {
            const uint8_t t = s[i + 1];
            if (!t) break;  // a lead byte at the end is dropped
            // The trail is consumed before it is tested, so a bad one is not read again as a
            // character.
            ++i;
            if (t >= 0x40 && t <= 0xFC && t != 0x7F) {
                out[n++] = b;
                out[n++] = t;
            }
        } else {
            out[n++] = 0;
            out[n++] = b;
        }
    }
    out[n] = out[n + 1] = 0;
    return n;
}

void WindowsPrint(const char* text, WindowsSlot* slot, int layout) {
    if (!slot || !slot->window || !text) return;
    const size_t len = std::strlen(text);
    auto* buf = static_cast<uint8_t*>(krMallocMalloc("windows", 2 * len + 2, 180));
    if (!buf) return;
    const int n = WindowsTextCodes(text, buf);
    WindowPrint(slot->window, buf, n, layout);
    krMallocFree(buf);
    // Only the first print of a batch starts the cycle; later ones join it without pushing the
    // upload back.
    if (WindowsRefreshState == 0) {
        WindowsPrintFrame = WindowsFrameCounter;
        WindowsRefreshState = 1;
    }
}

void WindowsCloseAll() {
    for (WindowsSlot& s : WindowsSlots) {
        if (!s.window) continue;
        WindowDestroy(s.window);
        krMallocFree(s.frame);
        s = WindowsSlot{};
    }
}

void WindowsExit() {
    // Windows go before the font, since their cells still hold glyphs to release.
    WindowsCloseAll();
    TgaFontClear();
    if (WindowsRecord) EffectKill(WindowsRecord);
    WindowsRecord = nullptr;
}

// Builds five quads of four vertices in the turned layout: two one-pixel lines, two four-pixel
// bands and the body. With y = 100 and two lines, h is 48 and the body spans screen x 540 to 492.
// The start colour sits at the beginning of the text line and the end colour at its end.
void WindowsFrameBuild(KRPRIMVERTEX* frame, int slot, uint32_t colour) {
    const WindowsSlot& s = WindowsSlots[slot];
    const int h = 24 * s.lines;
    const struct {
        int from, to;
        float depth;
        float start[3], end[3];
    } quads[5] = {
        {-5, -4, 1.6796875f, {5.121f, 1.976f, 2.112f}, {5.121f, 1.976f, 2.112f}},
        {h + 4, h + 5, 1.6796875f, {5.121f, 1.976f, 2.112f}, {5.121f, 1.976f, 2.112f}},
        {-4, 0, 1.67578125f, {2.17f, 1.3f, 1.392f}, {0.926f, 0.837f, 0.757f}},
        {h, h + 4, 1.67578125f, {0.341f, 0.759f, 0.56f}, {0.0f, 0.217f, 0.056f}},
        {0, h, 1.68359375f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.465f, 0.271f}},
    };
    auto channel = [&](int shift, float f) {
        // Factors above 1 brighten, so the result is capped at 255. Colour 0x00804020 with the
        // thin line's factors gives red 163, green 126 and blue 270, cut to 255.
        const float v = float((colour >> shift) & 0xFF) * f;
        const int i = int(v);
        return uint32_t(i > 255 ? 255 : i);
    };
    auto argb = [&](const float* f) {
        return 0xFF000000u | channel(0, f[0]) << 16 | channel(8, f[1]) << 8 | channel(16, f[2]);
    };
    const float lineStart = float(s.x - 4), lineEnd = float(s.x + 20 * s.columns + 4);
    for (int q = 0; q < 5; ++q) {
        const float y0 = float(640 - (s.y + quads[q].from)), y1 = float(640 - (s.y + quads[q].to));
        const uint32_t c0 = argb(quads[q].start), c1 = argb(quads[q].end);
        KRPRIMVERTEX* v = frame + 4 * q;
        v[0] = {y0, lineStart, quads[q].depth, 0, 0, c0};
        v[1] = {y0, lineEnd, quads[q].depth, 0, 0, c1};
        v[2] = {y1, lineStart, quads[q].depth, 0, 0, c0};
        v[3] = {y1, lineEnd, quads[q].depth, 0, 0, c1};
    }
}

void WindowsFrameDraw(int slot) {
    const WindowsSlot& s = WindowsSlots[slot];
    if (!s.frame) return;
    // TitleBackdropDraw leaves its own texture in this shared word, so it is set again before the
    // quads.
    gPacketTexture = -1;
    for (int q = 0; q < 5; ++q) krPrimitiveDraw(s.frame + 4 * q, nullptr, 4, 0xE2);
}

void WindowsUpdate(EffectRecord*) {
    // For a print at counter 10, the next update finds 10 and only counts on, the second finds 11
    // and sets state 2, and the third uploads and shows.
    if (WindowsRefreshState == 1) {
        if (WindowsFrameCounter != WindowsPrintFrame) WindowsRefreshState = 2;
    } else if (WindowsRefreshState == 2) {
        TgaFontFlush();
        for (WindowsSlot& s : WindowsSlots) WindowShow(s.window);
        WindowsRefreshState = 0;
    }
    ++WindowsFrameCounter;
}

void WindowsDraw(EffectRecord*) {
    DemoPacketStateDefault();
    for (int i = 0; i < WINDOWS_SLOTS; ++i)
        if (WindowsSlots[i].window && WindowsSlots[i].frame) WindowsFrameDraw(i);
}

// ---- the title backdrop ----
EffectRecord* TitleBackdropInit(EffectRecord* rec) {
    rec->user[0].p = nullptr;
    rec->user[1].i = 0;
    rec->user[2].f = 0.0f;
    rec->user[3].f = 0.0f;
    return rec;
}

EffectRecord* TitleBackdropCreate() {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    TitleBackdropInit(r);
    r->update = TitleBackdropUpdate;
    r->draw = TitleBackdropDraw;
    r->kill = TitleBackdropKill;
    TitleBackdropRecord = r;
    return r;
}

void TitleBackdropUpdate(EffectRecord* rec) {
    // The texture is looked up once, on the second update; until then the pointer is null and
    // nothing is drawn.
    if (++rec->user[1].i == 2) rec->user[0].p = krTextureGetByID(TITLE_BACKDROP_TEXTURE);
    float u = rec->user[2].f + 0.01f, v = rec->user[3].f + 0.02f;
    // Each step is below 1, so one subtraction is enough to keep the offset in [0, 1).
    if (u >= 1.0f) u -= 1.0f;
    if (v >= 1.0f) v -= 1.0f;
    rec->user[2].f = u;
    rec->user[3].f = v;
}

void TitleBackdropDraw(EffectRecord* rec) {
    auto* tex = static_cast<KRTEXTURE*>(rec->user[0].p);
    if (!tex) return;
    gPacketTexture = tex->device;
    KRMATRIX m;
    krMatrixIdentity(&m);
    // Presets 0 and 2 are opposite quarter turns; 1 is upright and 3 a half turn, both scaled by
    // 0.75.
    switch (krCameraPreset & 3) {
        case 0: m.m[0][0] = 0.0f; m.m[0][1] = -1.0f; m.m[1][0] = 1.0f; m.m[1][1] = 0.0f; break;
        case 1: m.m[0][0] = 0.75f; m.m[1][1] = 0.75f; break;
        case 2: m.m[0][0] = 0.0f; m.m[0][1] = 1.0f; m.m[1][0] = -1.0f; m.m[1][1] = 0.0f; break;
        default: m.m[0][0] = -0.75f; m.m[1][1] = -0.75f; break;
    }
    krMatrixCurrent = m;
    DemoPacketStateDefault();
    // These describe one 90-degree view and must change together: 0x4000 is a quarter of a 16-bit
    // turn, and 320 is half of 640 divided by tan 45.
    krCameraFov16 = 0x4000;
    krCameraFovRad = float(M_PI / 2.0);
    krCameraFocal = 320.0f;
    RenderSetFov(0x4000);
    const float u = rec->user[2].f, v = rec->user[3].f;
    KRPRIMVERTEX vert[66];
    int e = 255;
    for (int k = 0; k <= 32; ++k) {
        // The 33 rows run from height 2 to -2, with depth going from -2 to -4 at the middle and
        // back. The last row's -pi lands on the same edge as pi would.
        const double a = k == 32 ? -M_PI : double(k) * M_PI / 32.0;
        const float c = float(2.0 * std::cos(a)), z = float(-2.0 - 2.0 * std::sin(a));
        const uint32_t grey = 0xFF000000u | uint32_t(e) * 0x010101u;
        vert[2 * k] = {-3.0f, c, z, u, v + 0.1875f * float(k), grey};
        vert[2 * k + 1] = {3.0f, c, z, u + 4.0f, v + 0.1875f * float(k), grey};
        // Brightness falls by 6 a row, from 255 to 63 at the last one.
        e = e < 6 ? 0 : e - 6;
    }
    krPrimitiveDraw(vert, nullptr, 66, 0x8E);
}

void TitleBackdropKill(EffectRecord* rec) {
    auto* tex = static_cast<KRTEXTURE*>(rec->user[0].p);
    if (tex) krTextureRelease(tex);
    rec->user[0].p = nullptr;
    // A newer backdrop may already be remembered, so only the record's own entry is cleared.
    if (rec == TitleBackdropRecord) TitleBackdropRecord = nullptr;
}

void TitleBackdropFree(int freeArchive) {
    if (freeArchive && TitleArchiveSlot >= 0) {
        krFileArchiveFree(TitleArchiveSlot);
        TitleArchiveSlot = -1;
    }
    if (TitleBackdropRecord) EffectKill(TitleBackdropRecord);
    TitleBackdropRecord = nullptr;
}
