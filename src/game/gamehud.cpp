// The HUD: player panels, the boss gauge and time-limit display, music plates and the stage
// caption. Sprites and console texts in the turned layout (canvas point (x, y) shown at screen
// (640 - y, x), angle 0xC000) or the upright one (screen (x, y)).
//
// The upright layout belongs to the screen modes whose picture the renderer turns by a quarter
// into the band between the side panels; its parts stand on the side borders, in pixels of the
// plain screen. So every upright part is drawn as an overlay without the depth test: overlay
// packets are drawn in the plain screen projection after the side panels, and the panels and
// the black border boxes would otherwise hide them by depth.
#include "src/game/gamehud.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/game/console.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

// Builds, steps and draws the status display of a stage. HudCreate fixes the layout, takes the
// textures and builds both panels hidden; HudUpdate then moves the panels, boss gauge, time
// display and music plate on by one step, and HudDraw emits the coloured bars from the lengths
// that step left behind. The gauge, time display and plate are made on demand after HudCreate,
// lean on its textures and layout flag, and are given back by HudFree. The stage caption stands
// apart, with its own texture pair and a frame loop driven through a callback. The results gauge
// keeps its state in a caller's record and borrows only the bar and sprite helpers.
HudBossGauge HudGauge = {};
int HudBossGaugeValue = 0;
HudPanel HudPanels[2] = {};
int HudPlayerWords[8] = {};
int HudTimerState = 0;
ConsoleText* HudTimerTexts[2][2] = {};
int HudPlateState = 3;
uint8_t HudPlateShownOnce[32] = {};

namespace {
constexpr int kTexCount = 7;
// The order matters: gTex is filled in this order and the code picks textures by plain index, so
// gTex[4] is PLATE1 and gTex[6] is PLATE0. Moving an entry means changing those indices too.
constexpr uint32_t kTexIds[kTexCount] = {HUD_TEX_GAUGE, HUD_TEX_PANEL, HUD_TEX_PICTURE, HUD_TEX_CAPTION,
                                         HUD_TEX_PLATE1, HUD_TEX_PANEL_ANIM, HUD_TEX_PLATE0};
KRTEXTURE* gTex[kTexCount] = {};
KRTEXTURE* gCaptionTex = nullptr;
bool gCreated = false;
// Layout flag latched by HudCreate. Place and the panel, gauge and plate builders follow it, so a
// change of screen mode reaches them only through HudFree and a new HudCreate.
int gTurned = 1;

struct XY {
    int x, y;
};
// {score, mark, picture, decoration, bombs, animated, life gauge, decoration 2, counter}
struct PanelLayout {
    XY at[9];
};
// Indexed by layout first (0 turned, 1 upright), then by player.
constexpr PanelLayout kLayouts[2][2] = {
    {{{{12, 19}, {8, 6}, {2, 9}, {4, 587}, {51, 595}, {4, 605}, {41, 611}, {100, 589}, {132, 589}}},
     {{{332, 19}, {328, 6}, {322, 9}, {280, 587}, {327, 595}, {280, 605}, {317, 611}, {376, 589}, {408, 589}}}},
    {{{{-2, 54}, {12, 41}, {6, 44}, {20, 330}, {30, 360}, {20, 374}, {22, 398}, {20, 420}, {58, 420}}},
     {{{490, 54}, {504, 41}, {500, 44}, {516, 330}, {526, 360}, {516, 374}, {518, 398}, {516, 420}, {554, 420}}}},
};

struct TimerItem {
    KRSPRITE* sprite;
    // 0 or 1 ties the item to that player's slot, shown while the slot has a message; any other
    // value shows the first item only. The turned layout uses 2, since both its items have the
    // same coordinates.
    int selector;
} gTimer[2] = {};
int gTimerFade = 0;

KRSPRITE* gPlate = nullptr;
int gPlateCount = 0;

struct CaptionGlyph {
    KRSPRITE* sprite;
    int x;
    // Height in rows of the 480-row upright screen, kept as a float so that the easing can move by
    // fractions of a row.
    float pos;
    // Steps to wait before this glyph starts to move, counted afresh for the fly-in and the
    // fly-out.
    int delay;
} gCaption[8] = {};

// Places a HUD sprite in the layout in force. HUD sprites are drawn without the depth test, in
// depth order (a plate first, what stands on it after); upright ones as overlays.
void Place(KRSPRITE* s, int x, int y) {
    // Sprite creation can fail and return null, so the placing and showing helpers accept null and
    // callers need not check.
    if (!s) return;
    s->flags |= KRSP_DEPTHOFF;
    if (gTurned) {
        s->x = 640 - y;
        s->y = x;
        s->angle = 0xC000;
    } else {
        HudScreenPlace(s, x, y, s->scaleX);  // at the scale the sprite was given
    }
}

void SpriteShow(KRSPRITE* s, bool on) {
    if (!s) return;
    if (on) s->flags |= KRSP_DISP;
    else s->flags &= ~KRSP_DISP;
}

void SpriteFree(KRSPRITE*& s) {
    if (s) krSpriteDestroy(s);
    s = nullptr;
}

void TextFree(ConsoleText*& t) {
    if (t) ConsoleDestroy(t);
    t = nullptr;
}

void SpriteAlpha(KRSPRITE* s, int fade) {
    // Maps fade 0..256 to alpha 128..0, so 128 is the full strength used here: fade 0 gives 128,
    // fade 128 gives 64, fade 256 gives 0. Values outside that range would wrap in the byte.
    if (s && s->mat) s->mat->colour[3] = uint8_t((256 - fade) / 2);
}

uint32_t Argb(int r, int g, int b) {
    // Each channel is cut to its low 8 bits, and the colour formulas rely on it: they pass
    // negative numbers that wrap, for example -74 becomes 182.
    return 0xFF000000u | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

void PanelBuild(int p) {
    HudPanel& h = HudPanels[p];
    // Drops the old handles without freeing them, so a panel must have gone through PanelFree
    // first; gCreated guards that in HudCreate.
    h = {};
    const PanelLayout& l = kLayouts[gTurned ? 0 : 1][p];
    // A higher priority number lies further back, so the picture (62 or 38) stands behind the
    // other parts (61 or 29).
    int prio = gTurned ? 61 : 29, picPrio = gTurned ? 62 : 38;
    h.score = GameTextCreate(l.at[0].x, l.at[0].y, !gTurned, " ");
    h.counter = GameTextCreate(l.at[8].x, l.at[8].y, !gTurned, " ");
    if (h.score) ConsolePrioritySet(h.score, prio);
    if (h.counter) ConsolePrioritySet(h.counter, prio);
    ConsoleLayerSet(h.score, gTurned ? CONSOLE_NODEPTH : CONSOLE_SCREEN);
    ConsoleLayerSet(h.counter, gTurned ? CONSOLE_NODEPTH : CONSOLE_SCREEN);
    h.mark = HudSpriteCreate(gTex[1], p, 0, 0, prio);
    Place(h.mark, l.at[1].x, l.at[1].y);
    h.picture = HudSpriteCreate(gTex[2], 0, 0, 0, picPrio);
    Place(h.picture, l.at[2].x, l.at[2].y);
    h.decoration[0] = HudSpriteCreate(gTex[1], 2, 0, 0, prio);
    Place(h.decoration[0], l.at[3].x, l.at[3].y);
    h.decoration[1] = HudSpriteCreate(gTex[1], 3, 0, 0, prio);
    Place(h.decoration[1], l.at[7].x, l.at[7].y);
    h.animated = HudSpriteCreate(gTex[5], 0, 0, 0, prio);
    if (h.animated) krSpAnimSetByID(h.animated, HUD_ANIM_PANEL);
    Place(h.animated, l.at[5].x, l.at[5].y);
    h.bombX = l.at[4].x;
    h.bombY = l.at[4].y;
    // All five icons start stacked on the row's first place; PanelUpdate spreads them once the
    // bomb count is known.
    for (int i = 0; i < 5; ++i) {
        h.bombs[i] = HudSpriteCreate(gTex[1], 4, 0, 0, prio);
        Place(h.bombs[i], h.bombX, h.bombY);
    }
    for (int i = 0; i < 3; ++i) {
        // Splits 0..100 percent into 0-33, 33-66 and 66-100, so each bar starts in the colour
        // where the previous one ended. At 0 percent the colour is (58, 182, 255), at 33 it is
        // (123, 206, 255) and at 100 it is white.
        int p0 = i * 100 / 3, p1 = (i * 100 + 100) / 3;
        // Bars are 24 long and set 26 apart, which leaves a gap of 2. They start with length 0 and
        // stay invisible until PanelUpdate fills them.
        HudBarCreate(&h.life[i], prio, l.at[6].y, l.at[6].x + i * 26, 24, Argb(p0 * 197 / 100 + 58, p0 * 73 / 100 - 74, 255),
                     Argb(p1 * 197 / 100 + 58, p1 * 73 / 100 - 74, 255), !gTurned);
    }
}

void PanelShow(HudPanel& h, bool on) {
    if (h.score) ConsoleShow(h.score, on);
    if (h.counter) ConsoleShow(h.counter, on);
    for (KRSPRITE* s : {h.mark, h.picture, h.decoration[0], h.decoration[1], h.animated}) SpriteShow(s, on);
    // Only hiding touches the bombs and life bars. When the panel is shown again, PanelUpdate sets
    // them from the slot's current counts, so turning them on here could flash icons the player
    // does not have.
    if (!on) {
        for (KRSPRITE* s : h.bombs) SpriteShow(s, false);
        for (HudBar& b : h.life) b.length = 0;
    }
    h.shown = on;
}

void PanelFree(HudPanel& h) {
    TextFree(h.score);
    TextFree(h.counter);
    for (KRSPRITE** s : {&h.mark, &h.picture, &h.decoration[0], &h.decoration[1], &h.animated}) SpriteFree(*s);
    for (KRSPRITE*& s : h.bombs) SpriteFree(s);
    // Clearing the record also resets shown, which keeps HudDraw away from the panel's bars.
    h = {};
}

void PanelUpdate(int p) {
    HudPanel& h = HudPanels[p];
    const JikiSlotRecord& s = JikiSlot[p];
    char text[32];
    HudScoreText(text, int32_t(JikiStats.score), JikiStats.continues);
    if (h.score) {
        ConsolePrintfUpdate(h.score, "%s", text);
        ConsoleShow(h.score, 1);
    }
    if (h.counter) {
        ConsolePrintfUpdate(h.counter, "%05d", s.itemvalue + s.itemcount);
        ConsoleShow(h.counter, 1);
    }
    int n = s.bomb;
    for (int i = 0; i < 5; ++i) {
        KRSPRITE* b = h.bombs[i];
        if (!b) continue;
        SpriteShow(b, n > i);
        // Placed again on every update because the spacing depends on how many bombs are held, not
        // just on the icon's own index.
        Place(b, h.bombX + HudBombOffset(i, n), h.bombY);
        // Copies the first icon's animation index to the others so that the row animates in step,
        // whenever each icon became visible.
        if (i > 0 && h.bombs[0]) b->anim.index = h.bombs[0]->anim.index;
    }
    for (int i = 0; i < 3; ++i) h.life[i].length = s.life > i ? 24 : 0;
}

void TimerStep() {
    if (HudTimerState == 0) return;
    if (HudTimerState == 2) {
        ++gTimerFade;
        // The fade lasts 20 steps: k runs from 12 at step 1 through 127 at step 10 to 255 at step
        // 20. Only the sprites fade; the digits keep their look until HudBossTimerFree removes
        // them.
        int k = gTimerFade * 255 / 20;
        for (TimerItem& t : gTimer) SpriteAlpha(t.sprite, k);
        if (gTimerFade >= 20) {
            HudBossTimerFree();
            return;
        }
    }
    // The display reaches zero when the boss timer is down to BOSS_WARNING_FRAME, and the clamp
    // holds it there instead of showing negative time.
    int left = GameBossTimer - BOSS_WARNING_FRAME;
    if (left < 0) left = 0;
    for (int i = 0; i < 2; ++i) {
        bool shown = gTimer[i].selector == 0   ? JikiSlot[0].message != nullptr
                     : gTimer[i].selector == 1 ? JikiSlot[1].message != nullptr
                                               : i == 0;
        SpriteShow(gTimer[i].sprite, shown);
        ConsoleText* sec = HudTimerTexts[i][0];
        ConsoleText* hun = HudTimerTexts[i][1];
        if (sec) {
            ConsolePrintfUpdate(sec, "%3d.", left / 60);
            ConsoleShow(sec, shown);
        }
        if (hun) {
            // Turns the remaining sixtieths into hundredths: with left at 125 the texts read "2."
            // and "08". The largest value is 59 * 100 / 60 = 98, so two digits are enough.
            ConsolePrintfUpdate(hun, "%02d", (left % 60) * 100 / 60);
            ConsoleShow(hun, shown);
        }
    }
}

void PlateStep() {
    // State 3 means there is no plate. The null test also stops the count when no sprite exists.
    if (HudPlateState == 3 || !gPlate) return;
    ++gPlateCount;
    if (HudPlateState == 0) {
        // Fades in over 10 steps: count 1 gives fade 231 (alpha 12) and count 10 gives fade 0
        // (alpha 128). The plate then holds for 180 steps and fades out over 10 more, the counter
        // restarting with each state.
        SpriteAlpha(gPlate, 256 - gPlateCount * 256 / 10);
        if (gPlateCount >= 10) HudPlateState = 1, gPlateCount = 0;
    } else if (HudPlateState == 1) {
        if (gPlateCount >= 180) HudPlateState = 2, gPlateCount = 0;
    } else if (HudPlateState == 2) {
        SpriteAlpha(gPlate, gPlateCount * 256 / 10);
        if (gPlateCount >= 10) {
            SpriteFree(gPlate);
            HudPlateState = 3;
        }
    }
}

void BarQuad(const HudBar& b, int length) {
    // Along the bar's axis from the anchor; 8 pixels thick.
    float len = float(length) * b.scale;
    // The far end takes the colour reached at this length, not the full end colour, so a shrinking
    // bar keeps its gradient in place instead of squeezing it. A channel going from 58 to 123 at
    // half length ends at 58 + 32 = 90. A maximum of 0 counts as full.
    int pct = b.maximum > 0 ? length * 100 / b.maximum : 100;
    auto mix = [&](int shift) {
        int s = int(b.startColour >> shift & 0xFF), e = int(b.endColour >> shift & 0xFF);
        return uint32_t((s + (e - s) * pct / 100) & 0xFF) << shift;
    };
    // Alpha comes from the start colour alone, so the end colour's alpha has no effect on the
    // drawing.
    uint32_t far = (b.startColour & 0xFF000000u) | mix(16) | mix(8) | mix(0);
    uint32_t near = b.startColour;
    float z = ConsoleDepth(b.priority);
    float x0, y0, x1, y1;
    // Without the depth test, as the HUD sprites; upright bars on the plain screen over the panels.
    const uint32_t overlay = gPacketOverlayWord, depthOff = gPacketDepthOffWord;
    gPacketOverlayWord = b.upright ? PACKET_OVERLAY : 0;
    gPacketDepthOffWord = PACKET_DEPTHOFF;
    if (b.upright) {
        x0 = float(b.x);
        y0 = float(b.anchorY);
        x1 = x0 + len;
        y1 = y0 + 8;
        KRPRIMVERTEX v[4] = {{x0, y0, z, 0, 0, near}, {x1, y0, z, 0, 0, far}, {x0, y1, z, 0, 0, near}, {x1, y1, z, 0, 0, far}};
        krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    } else {
        // Canvas (x, y) -> screen (640 - y, x): the bar runs down the screen.
        float sx0 = float(640 - b.anchorY - 8), sx1 = float(640 - b.anchorY);
        y0 = float(b.x);
        y1 = y0 + len;
        KRPRIMVERTEX v[4] = {{sx0, y0, z, 0, 0, near}, {sx1, y0, z, 0, 0, near}, {sx0, y1, z, 0, 0, far}, {sx1, y1, z, 0, 0, far}};
        krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    }
    gPacketOverlayWord = overlay;
    gPacketDepthOffWord = depthOff;
}
}  // namespace

void HudPlayerWordsClear() { std::memset(HudPlayerWords, 0, sizeof HudPlayerWords); }

// Together the ranges use bounds 0 to 19 of texture 0 and 0 to 5 of texture 1 without gaps or
// repeats. Numbers 8 and 11 sit in texture 1, which is why the subtracted offset grows from 1 to 2
// to 3 after them. Anything outside 1..26 has no plate.
HudPlateRow HudPlateFor(int n) {
    if (n >= 1 && n <= 7) return {0, n - 1};
    if (n == 8) return {1, 4};
    if (n == 9 || n == 10) return {0, n - 2};
    if (n == 11) return {1, 5};
    if (n >= 12 && n <= 22) return {0, n - 3};
    if (n >= 23 && n <= 26) return {1, n - 23};
    return {-1, 0};
}

void HudScoreText(char* out, int score, int continues) {
    int c = continues > 9 ? 9 : continues < 0 ? 0 : continues;
    // The buffer must hold at least 24 bytes. Both formats are 11 columns wide, so the continues
    // digit stays in the same column: score 1200 with 2 continues ends in "12002", score 0 shows
    // just the "2".
    if (score != 0) std::snprintf(out, 24, "%10d%1d", score, c);
    else std::snprintf(out, 24, "%11d", c);
}

int HudBombOffset(int i, int n) {
    if (n <= 3) return i * 19;
    // Up to three icons stand 19 apart; more are squeezed into the same span of 38. Five bombs
    // give offsets 0, 9, 19, 28 and 38. The divisor is at least 3 here because smaller counts have
    // returned already.
    return 38 * i / (n - 1);
}

int HudGaugeWidth(int value, int total, int count) {
    // Each segment gets 8 fixed pixels plus its share of what is left after 9 per segment (8 and
    // the 1-pixel gap). Values 100, 100 and 200 share 400 pixels and give widths 108, 108 and 208;
    // with the three gaps that makes 427. Other values can come out slightly shorter through
    // rounding down.
    return total > 0 ? value * (427 - 9 * count) / total + 8 : 8;
}

// Runs from (189, 111, 233) at 0 percent to white at 100. The negative results, such as -67 for
// red at 0, rely on Argb wrapping them to a byte.
uint32_t HudGaugeColour(int f) { return Argb(f * 66 / 100 - 67, f * 144 / 100 + 111, f * 22 / 100 - 23); }

void HudBarCreate(HudBar* bar, int priority, int anchorY, int x, int maximum, uint32_t startColour,
                  uint32_t endColour, int upright) {
    *bar = {priority, anchorY, x, maximum, 0, startColour, endColour, upright, 1.0f};
}

void HudBarDraw(const HudBar* bar) {
    if (bar && bar->length > 0) BarQuad(*bar, bar->length);
}

void HudScreenPlace(KRSPRITE* s, int x, int y, float scale) {
    if (!s) return;
    s->x = x;
    s->y = y;
    s->angle = 0;
    s->scaleX = s->scaleY = scale;
    s->flags |= KRSP_OVERLAY | KRSP_DEPTHOFF;
}

// Asks for the screen mode directly instead of using gTurned, so it does not depend on HudCreate.
void HudFieldPlace(KRSPRITE* s, int x, int y) {
    if (!s) return;
    if (GameScreenUpright()) {
        // The 480-wide field becomes a band 360 pixels wide, from screen x 140 to 500.
        HudScreenPlace(s, 140 + x * 3 / 4, y * 3 / 4, kUprightScale);
        return;
    }
    // Only position and angle are written here; flags and scale stay as the caller left them,
    // whereas Place also turns the depth test off.
    s->x = 640 - y;
    s->y = x;
    s->angle = 0xC000;
}

KRSPRITE* HudSpriteCreate(KRTEXTURE* texture, int bound, int x, int y, int priority) {
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    s->flags |= KRSP_DISP;
    // A sprite without a texture or material is still returned, positioned and displayable, so a
    // non-null result does not prove that the picture was found.
    if (texture && s->mat) {
        krMaterialTextureSet(texture, s->mat);
        krMaterialBoundSet(bound, s->mat);
    }
    s->x = x;
    s->y = y;
    s->z = ConsoleDepth(priority);
    return s;
}

void HudCreate() {
    // A second call does nothing until HudFree has run; rebuilding over live panels would lose
    // their sprites and take the textures twice.
    if (GameReplayMode == REPLAYMODE_DEMO || gCreated) return;
    gTurned = GameScreenUpright() ? 0 : 1;
    for (int i = 0; i < kTexCount; ++i) gTex[i] = krTextureGetByID(kTexIds[i]);
    for (int p = 0; p < 2; ++p) {
        PanelBuild(p);
        PanelShow(HudPanels[p], false);
    }
    // Cleared without freeing anything, so a boss gauge has to be created after this call, not
    // before it.
    HudGauge = {};
    HudTimerState = 0;
    HudPlateState = 3;
    gCreated = true;
}

void HudFree() {
    if (GameReplayMode == REPLAYMODE_DEMO || !gCreated) return;
    // Sprites go first and the textures their materials use are released last.
    for (HudPanel& h : HudPanels) PanelFree(h);
    HudBossGaugeFree();
    HudBossTimerFree();
    SpriteFree(gPlate);
    HudPlateState = 3;
    for (KRTEXTURE*& t : gTex) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    gCreated = false;
}

void HudUpdate() {
    if (GameReplayMode == REPLAYMODE_DEMO || !gCreated) return;
    for (int p = 0; p < 2; ++p) {
        const JikiSlotRecord& s = JikiSlot[p];
        bool on = s.message && (s.mode == 1 || s.mode == 2 || s.mode == 4) && s.life > 0;
        // PanelShow runs only when visibility changes, and before PanelUpdate, which then fills in
        // the bombs, lives and texts of a panel that has just appeared.
        if (on != (HudPanels[p].shown != 0)) PanelShow(HudPanels[p], on);
        if (on) PanelUpdate(p);
    }
    if (HudGauge.count > 0) HudBossGaugeStep();
    TimerStep();
    PlateStep();
}

void HudBossGaugeCreate(int count, const int* values) {
    if (GameReplayMode == REPLAYMODE_DEMO) return;
    // The old gauge goes before the arguments are checked, so a bad count, null values or a total
    // of 0 or less leave no gauge at all.
    HudBossGaugeFree();
    if (count < 1 || count > HUD_GAUGE_MAX || !values) return;
    GameBossEndDone = 0;
    int total = 0;
    for (int i = 0; i < count; ++i) total += values[i];
    if (total <= 0) return;
    HudGauge.count = count;
    HudGauge.total = total;
    // Shown starts at 0 while the target is the full total, so the gauge visibly fills up through
    // HudBossGaugeStep when the boss appears.
    HudGauge.shown = 0;
    HudBossGaugeValue = total;
    int x = 27, sum = 0, prevF = 0;
    for (int i = 0; i < count; ++i) {
        HudGaugeSegment& g = HudGauge.segments[i];
        sum += values[i];
        // Cumulative percent at the segment's end. It becomes the next segment's start, so the
        // colours run on across the gaps: values 100, 100 and 200 give 25, 50 and 100.
        int f = sum * 100 / total;
        g = {};
        g.maximum = values[i];
        g.x = x;
        g.width = HudGaugeWidth(values[i], total, count);
        g.startPercent = prevF;
        HudBarCreate(&g.bar, 61, 42, x, values[i], HudGaugeColour(prevF), HudGaugeColour(f), !gTurned);
        // The bar's length is counted in value units and the scale turns it into pixels: width 108
        // for value 100 gives 1.08. A segment of value 0 would divide by zero, so it gets scale 0.
        g.bar.scale = values[i] > 0 ? float(g.width) / float(values[i]) : 0.0f;
        g.cap = HudSpriteCreate(gTex[0], 0, 0, 0, 60);
        Place(g.cap, x, 42);
        prevF = f;
        x += g.width + 1;
    }
    // Chooses the caption picture: stage 1 section 2 gives 1, stage 3 section 2 gives 5. Results
    // outside 1..9, such as 0 for stage 1 section 1, use picture 0.
    int sn = GameSection + 2 * GameStage - 3;
    HudGauge.caption = HudSpriteCreate(gTex[3], sn >= 1 && sn <= 9 ? sn : 0, 0, 0, 61);
    // Must come before Place, which in the upright layout reads scaleX back and applies it to both
    // axes.
    if (HudGauge.caption) HudGauge.caption->scaleX = HudGauge.caption->scaleY = 1.76f;
    // Upright, the caption stands on the right border under the second player's time display
    // (the turned spot would put most of it past the screen's right edge).
    if (gTurned) Place(HudGauge.caption, 590, 31);
    else Place(HudGauge.caption, 513, 116);
}

void HudBossTimerClose() {
    // Acts only on state 1, so repeated calls do not restart a running fade and a call with no
    // display does nothing.
    if (HudTimerState == 1) HudTimerState = 2;
}

bool HudBossGaugeAbsent() { return HudGauge.count == 0; }

void HudBossGaugeStep() {
    // Moves about 2.2 percent of the total per step, so a total of 1000 moves by 22 and fills in
    // 46 steps. Totals below 46 would round to 0 and never move, hence the minimum of 1. Both
    // directions stop exactly on the target.
    int step = HudGauge.total * 22 / 1000;
    if (step < 1) step = 1;
    int target = HudBossGaugeValue;
    if (HudGauge.shown < target) HudGauge.shown = HudGauge.shown + step > target ? target : HudGauge.shown + step;
    else if (HudGauge.shown > target) HudGauge.shown = HudGauge.shown - step < target ? target : HudGauge.shown - step;
    int remaining = HudGauge.shown;
    for (int i = 0; i < HudGauge.count; ++i) {
        HudGaugeSegment& g = HudGauge.segments[i];
        // Fills the segments from the first onward, so the last one empties first as the boss is
        // hurt. With maxima 100, 100 and 200, a shown value of 250 gives fills 100, 100 and 50.
        g.fill = remaining < g.maximum ? (remaining > 0 ? remaining : 0) : g.maximum;
        g.bar.length = g.fill;
        remaining -= g.fill;
    }
}

void HudBossGaugeFree() {
    if (GameReplayMode == REPLAYMODE_DEMO) return;
    for (int i = 0; i < HudGauge.count; ++i) SpriteFree(HudGauge.segments[i].cap);
    SpriteFree(HudGauge.caption);
    HudGauge = {};
}

void HudBossTimerCreate() {
    if (GameReplayMode == REPLAYMODE_DEMO) return;
    HudBossTimerFree();
    GameBossEndDone = 0;
    bool up = GameScreenUpright();
    struct D {
        XY item, sec, hun;
    };
    const D turned[2] = {{{216, 3}, {204, 16}, {256, 21}}, {{216, 3}, {204, 16}, {256, 21}}};
    const D upright[2] = {{{36, 80}, {24, 93}, {76, 98}}, {{540, 80}, {528, 93}, {580, 98}}};
    int prio = up ? 38 : 61;
    for (int i = 0; i < 2; ++i) {
        const D& d = up ? upright[i] : turned[i];
        gTimer[i].selector = up ? i : 2;
        gTimer[i].sprite = HudSpriteCreate(gTex[1], 9, 0, 0, prio);
        Place(gTimer[i].sprite, d.item.x, d.item.y);
        HudTimerTexts[i][0] = GameTextCreate(d.sec.x, d.sec.y, up, " ");
        HudTimerTexts[i][1] = GameTextCreate(d.hun.x, d.hun.y, up, " ");
        ConsoleLayerSet(HudTimerTexts[i][0], up ? CONSOLE_SCREEN : CONSOLE_NODEPTH);
        ConsoleLayerSet(HudTimerTexts[i][1], up ? CONSOLE_SCREEN : CONSOLE_NODEPTH);
    }
    gTimerFade = 0;
    HudTimerState = 1;
}

// Can be called when nothing exists, since the free helpers skip null and null the handles.
// HudBossTimerCreate relies on this to replace a running display.
void HudBossTimerFree() {
    for (int i = 0; i < 2; ++i) {
        SpriteFree(gTimer[i].sprite);
        TextFree(HudTimerTexts[i][0]);
        TextFree(HudTimerTexts[i][1]);
    }
    HudTimerState = 0;
}

void HudMusicPlateShow(int n) {
    if (GameReplayMode == REPLAYMODE_DEMO) return;
    // The current plate is removed even when the new number has no plate or was already shown, so
    // an old title does not stay up over different music.
    SpriteFree(gPlate);
    HudPlateState = 3;
    HudPlateRow row = HudPlateFor(n);
    // The range test must stand before the array lookup, which has 32 entries. Neither HudCreate
    // nor HudFree resets these marks, so a plate stays used up across stages.
    if (row.texture < 0 || n < 0 || n >= 32 || HudPlateShownOnce[n]) return;
    HudPlateShownOnce[n] = 1;
    gPlate = HudSpriteCreate(row.texture == 0 ? gTex[6] : gTex[4], row.bound, 0, 0, 61);
    if (!gPlate) return;
    gPlate->scaleX = gPlate->scaleY = 1.76f;
    // Upright, the plate stands on the left border between the time display and the status
    // texts (the turned spot would cover the bomb row and the field's edge).
    if (gTurned) Place(gPlate, 77, 343);
    else Place(gPlate, 14, 150);
    // Starts at alpha 0 so that the plate does not flash at full strength before PlateStep begins
    // the fade-in.
    SpriteAlpha(gPlate, 256);
    gPlateCount = 0;
    HudPlateState = 0;
}

void HudCaptionTextureTake() {
    // Holds at most one reference however often it is called, which matches the single release in
    // HudCaptionTextureDrop.
    if (!gCaptionTex) gCaptionTex = krTextureGetByID(HUD_TEX_STAGE_CAPTION);
}
void HudCaptionTextureDrop() {
    if (gCaptionTex) krTextureRelease(gCaptionTex);
    gCaptionTex = nullptr;
}

namespace {
constexpr int kCaptionX[8] = {120, 176, 232, 288, 344, 412, 468, 524};
// The glyphs stand in a row across the middle of the field (the row's 404 units from field x
// 21), each coming in from above or below; their fly-in runs in screen rows of the upright
// screens, 3/4 of a field row each.
constexpr int kCaptionRowLeft = 21, kCaptionGlyph = 32;
void CaptionGlyphPlace(const CaptionGlyph& g) {
    if (!g.sprite) return;
    // Takes off 12 rows, half the glyph's height at 3/4 size, so pos is the glyph's centre, then
    // converts to field rows. Pos 240 gives (240 - 12) * 4 / 3 = 304, which centres a 32-high
    // glyph on row 320 of 640.
    HudFieldPlace(g.sprite, kCaptionRowLeft + g.x - kCaptionX[0], (int(g.pos) - kCaptionGlyph * 3 / 8) * 4 / 3);
}
bool CaptionMove(const float* targets, int frame) {
    bool all = true;
    for (int i = 0; i < 8; ++i) {
        CaptionGlyph& g = gCaption[i];
        // A waiting glyph must keep the result false, or the loop in StageCaptionShow could end
        // before the later glyphs have set off.
        if (frame < g.delay) {
            all = false;
            continue;
        }
        float d = targets[i] - g.pos;
        // Within one row the glyph snaps to its target. Steps of an eighth of the distance would
        // only creep closer, and the move would take far longer to report its end.
        if (d > -1.0f && d < 1.0f) {
            g.pos = targets[i];
        } else {
            // Eases out by an eighth of the remaining distance, at most 20 rows a step. From -32
            // to 240 the first step would be 34 and is cut to 20; the slowing starts once less
            // than 160 rows remain.
            float m = d / 8.0f;
            if (m > 20.0f) m = 20.0f;
            if (m < -20.0f) m = -20.0f;
            g.pos += m;
            all = false;
        }
        CaptionGlyphPlace(g);
    }
    return all;
}
}  // namespace

// Does not return until the caption has flown in, held and flown out. The callback runs once per
// loop pass and is what lets a frame go by; without one the loops run straight through.
// HudCaptionTextureTake has to come first for the glyphs to have a picture.
void StageCaptionShow(void (*fn)()) {
    char text[16];
    std::snprintf(text, sizeof text, "STAGE%1d-%1d", GameStage % 10, GameSection % 10);
    static const char kList[] = "STAGE12345-";
    for (int i = 0; i < 8; ++i) {
        // The position in the list is the glyph's picture number, so '3' gives 7 and '-' gives 10.
        // The search also matches the string's terminator, so a zero character is tested
        // separately below.
        const char* at = std::strchr(kList, text[i]);
        gCaption[i] = {};
        gCaption[i].x = kCaptionX[i];
        gCaption[i].pos = (i % 2 == 0) ? -32.0f : 512.0f;
        gCaption[i].delay = 3 * i;
        gCaption[i].sprite = HudSpriteCreate(gCaptionTex, at && text[i] ? int(at - kList) : 0, 640 - kCaptionX[i], int(gCaption[i].pos), 60);
        // A character not in the list, such as the digit 6, keeps its place in the row but is
        // hidden rather than showing picture 0.
        if (gCaption[i].sprite && !(at && text[i])) gCaption[i].sprite->flags &= ~KRSP_DISP;
        CaptionGlyphPlace(gCaption[i]);
    }
    GameCaptionShown = 1;
    float in[8], out[8];
    for (int i = 0; i < 8; ++i) {
        in[i] = 240.0f;
        // The mirror of the starting heights, so each glyph crosses the screen: those that came
        // from above leave below, and the others the opposite way.
        out[i] = (i % 2 == 1) ? -32.0f : 512.0f;
    }
    // The frame count restarts for each flight so that the delays of 0 to 21 steps stagger the
    // exit like the entry.
    for (int f = 0;; ++f) {
        if (fn) fn();
        if (CaptionMove(in, f)) break;
    }
    for (int i = 0; i < 120; ++i)
        if (fn) fn();
    for (int f = 0;; ++f) {
        if (fn) fn();
        if (CaptionMove(out, f)) break;
    }
    StageCaptionFree();
}

void StageCaptionFree() {
    for (CaptionGlyph& g : gCaption) SpriteFree(g.sprite);
    GameCaptionShown = 0;
}

void HudDraw() {
    // Only the bars are drawn here, from lengths set during the update step, so drawing changes no
    // HUD state.
    if (!gCreated) return;
    for (HudPanel& h : HudPanels)
        if (h.shown)
            for (const HudBar& b : h.life) HudBarDraw(&b);
    for (int i = 0; i < HudGauge.count; ++i) HudBarDraw(&HudGauge.segments[i].bar);
}

// ---- the stage-clear results' gauge ----
namespace {
// The sprites' bounds in the gauge picture and their sizes (as the picture's table holds them).
constexpr int kBarPartWidth[RESULT_BAR_SPRITES] = {14, 4, 2, 4};
constexpr int kBarPartHeight = 16, kBarThick = 8;
constexpr uint32_t kBarStart = 0xFF3AB6FFu, kBarEnd = 0xFFFFFFFFu;  // (58, 182, 255) to white

// Canvas point (x, y) on the portrait canvas: screen (640 - y, x), turned by a quarter.
void CanvasPlace(KRSPRITE* s, int x, int y) {
    if (!s) return;
    s->x = 640 - y;
    s->y = x;
    s->angle = 0xC000;
}

void PointerPlace(ResultBars* r) {
    // Centres the 14-wide pointer on the bar's end and the 16-high picture on the 8-thick bar.
    // With x 100, width 200 and value 128 the end is at 200 and the pointer starts at 193, 4 above
    // the bar.
    const int end = r->bar.x + r->value * r->width / 256;
    CanvasPlace(r->sprites[RESULT_BAR_POINTER], end - kBarPartWidth[RESULT_BAR_POINTER] / 2,
                r->bar.anchorY - (kBarPartHeight - kBarThick) / 2);
}
}  // namespace

// Overwrites the record without freeing it, so one that is still in use must go through
// ResultBarsFree first.
void ResultBarsCreate(ResultBars* r, int anchor, int x, int width, int priority) {
    *r = {};
    HudBarCreate(&r->bar, priority, anchor, x, 256, kBarStart, kBarEnd, 0);
    r->width = width > 0 ? width : 0;
    // Set after HudBarCreate, which resets the scale to 1. The maximum stays 256 whatever the
    // width, so values need no conversion.
    r->bar.scale = float(r->width) / 256.0f;
    r->texture = krTextureGetByID(RESULT_BARS_TEXTURE);
    const int top = anchor - (kBarPartHeight - kBarThick) / 2;
    // The left end stands just outside the bar, the 2-wide middle mark straddles the centre and
    // the right end begins where the bar stops. The pointer's entry is provisional; PointerPlace
    // sets it below.
    const int at[RESULT_BAR_SPRITES] = {x, x - kBarPartWidth[RESULT_BAR_FRAME_LEFT], x + r->width / 2 - 1, x + r->width};
    for (int i = 0; i < RESULT_BAR_SPRITES; ++i) {
        r->sprites[i] = HudSpriteCreate(r->texture, i, 0, 0, i == RESULT_BAR_POINTER ? priority - 2 : priority - 1);
        CanvasPlace(r->sprites[i], at[i], top);
    }
    PointerPlace(r);
    ResultBarsFade(r, 0);
}

bool ResultBarStep(ResultBars* r, int target) {
    target = target < 0 ? 0 : target > 256 ? 256 : target;
    // The step of 2 is clipped at the target, so 255 heading for 256 lands on 256 and the equality
    // test below is sure to come true in the end.
    if (r->value < target) r->value = r->value + 2 > target ? target : r->value + 2;
    else if (r->value > target) r->value = r->value - 1 < target ? target : r->value - 1;
    r->bar.length = r->value;
    PointerPlace(r);
    return r->value == target;
}

void ResultBarsFade(ResultBars* r, int level) {
    level = level < 0 ? 0 : level > 256 ? 256 : level;
    // Level 256 does not fit in a byte and would spill out of the alpha field, so full strength
    // becomes 255. The sprites run on their own scale, where the same level gives 128.
    const uint32_t a = uint32_t(level >= 256 ? 255 : level) << 24;
    r->bar.startColour = (kBarStart & 0xFFFFFFu) | a;
    r->bar.endColour = (kBarEnd & 0xFFFFFFu) | a;
    for (KRSPRITE* s : r->sprites) SpriteAlpha(s, 256 - level);
}

void ResultBarsDraw(const ResultBars* r) {
    if ((r->bar.startColour >> 24) != 0) HudBarDraw(&r->bar);
}

void ResultBarsFree(ResultBars* r) {
    // The sprites are destroyed before the texture they use is released. The record is then
    // zeroed, so a second call finds nothing to free.
    for (KRSPRITE*& s : r->sprites) SpriteFree(s);
    if (r->texture) krTextureRelease(r->texture);
    *r = {};
}
