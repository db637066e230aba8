// The home screen (TopTitle) with the PRESS START wait and the main menu, the arcade sub-menu,
// the timed attract screens (company logo, arcade title, demo-play caption) and the scene set
// every front-end scene shares.
#include "src/title/title.h"

#include <cstdio>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/start.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/api/font.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Drives the front-end screens: their loops poll the pads, yield a frame and end with a result
// code, while effect callbacks animate and draw alongside from the user block of their record.
// TopTitle goes from the START wait to the main menu and comes back to that menu after OPTION; the
// arcade sub-menu and the attract screens are separate entries. TopTitle and ArcadeModeEntry open
// with SceneSetBegin and close with GameSceneRelease, the logo and title screens use the plain
// pair that leaves SceneSetupFlag as it was, and the demo caption sets up no scene. The globals
// here carry the menu cursors and the passed START wait from one visit to the next.
int TitlePassed = 0;
int TitleMenuCursor = 0;
int ArcadeMenuCursor = 0;
TitleMenu TitleMenuRecord = {};
uint8_t TitleMenuNotice = 0;

namespace {
void Yield() { krTaskYield(); }

constexpr uint32_t kTopBackground = 0x80022000, kPressPlate = 0x80022001, kTopLogo = 0x80022007,
                   kArcadeBackground = 0x8002200A, kCursorTex = 0x80021018, kCursorAnim = 0x8002101A,
                   kArcadeHeading = 0x80021001, kMenuFontTex = 0x800E1002;
constexpr uint32_t kCompanyLogo = 0x800D0000, kTitleBackground = 0x800D0002, kTitlePlates = 0x800D0007,
                   kDemoCaption = 0x800D3008;

// A full-screen quad in screen space (x 0..640, y 0..480) of one colour.
void ScreenQuad(float depth, uint32_t argb) {
    KRPRIMVERTEX v[4] = {{0, 0, depth, 0, 0, argb}, {640, 0, depth, 0, 0, argb}, {0, 480, depth, 0, 0, argb},
                         {640, 480, depth, 0, 0, argb}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

}  // namespace

// A negative option keeps the mode already in gGameScreenMode, but the apply call still runs, so a
// mode set directly beforehand takes effect either way.
void TitleScreenModeRestore() {
    int mode = GameOptionsCurrent.screenMode;
    if (mode >= 0) {
        gGameScreenMode = mode < 2 ? 2 : mode;
    }
    GameScreenModeApply();
}

namespace {
KRSPRITE* SpriteMake() { return krSpriteCreate(); }
// Takes the pointer by reference and nulls it, so freeing the same variable twice, or one whose
// creation failed, does nothing.
void SpriteFree(KRSPRITE*& s) {
    if (s) krSpriteDestroy(s);
    s = nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------------
void SceneSetPlain() {
    // The fixed seed makes the random sequence start the same way in each scene that uses this
    // set.
    krRandSeed(0);
    SceneCameraCreate();
    SceneLightsCreate();
    EffectInit();
}

void SceneSetBegin() {
    // Two flagged sets must not overlap; the test comes before anything is created.
    if (SceneSetupFlag) FatalStop();
    SceneSetPlain();
    SceneSetupFlag = 1;
}

void SceneSetPlainEnd() {
    // GameSceneRelease may change the flag, so it is saved and put back: a plain scene must not
    // alter the state that SceneSetBegin tests.
    const uint8_t flag = SceneSetupFlag;
    GameSceneRelease();
    SceneSetupFlag = flag;
}

namespace {
bool StartOnEitherPad() { return ((MenuTrigger(0) | MenuTrigger(1)) & MENU_START) != 0; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TopTitle: PRESS START wait and main menu
// ---------------------------------------------------------------------------------------------
namespace {
struct PressStartUser {
    KRSPRITE* plate;
    ConsoleText* text;
    intptr_t blink;
};

// A 100-call cycle: at 0 the counter reloads to 100 and the text is shown, at 50 it gets colour 0.
// That makes 50 calls visible (100 to 51) and 50 hidden (50 to 1).
void TitlePressStartBlink(EffectRecord* rec) {
    auto* u = EffectUser<PressStartUser>(rec);
    if (u->blink == 0) {
        u->blink = 100;
        if (u->text) ConsoleColorSet(u->text, 0xFF909080);
    } else if (u->blink == 50) {
        if (u->text) ConsoleColorSet(u->text, 0);
    }
    --u->blink;
}

// The record owns the plate and the text, so TitlePressStartWait frees both just by killing the
// record.
void TitlePressStartKill(EffectRecord* rec) {
    auto* u = EffectUser<PressStartUser>(rec);
    SpriteFree(u->plate);
    if (u->text) ConsoleDestroy(u->text);
    u->text = nullptr;
}

// Runs as GameRenderHook while TitleMainMenu loops and reads the cursor from the shared record. A
// lock outranks the cursor, so a locked item stays dark even when selected.
void TitleMenuTextDraw() {
    const TitleMenu& m = TitleMenuRecord;
    for (int i = 0; i < m.count; ++i) {
        const TitleMenuItem& it = m.items[i];
        const uint32_t colour = it.lock ? 0xFF303030u : i == m.cursor ? 0xFFA0A080u : 0xFF707068u;
        PrintString(TEXT_SCALE_ONE, it.x, 1 | TEXT_SHADOW, it.y, 255, colour, it.label, TEXT_SCALE_ONE);
    }
}

const TitleMenuItem kMenuItems[6] = {
    {232, 284, "ARCADE MODE", 0}, {232, 307, "PRACTICE MODE", 0}, {232, 330, "STORY RECOLLECT", 0},
    {232, 353, "GALLERY", 0},     {232, 376, "OPTION", 0},        {232, 399, "GAME EXIT", 0},
};
}  // namespace

// Copies the template afresh each time, so locks from an earlier visit do not linger. Without a
// game record both PRACTICE MODE and STORY RECOLLECT are locked.
void TitleMenuLocksUpdate() {
    TitleMenu& m = TitleMenuRecord;
    m.count = 6;
    for (int i = 0; i < 6; ++i) m.items[i] = kMenuItems[i];
    const GameRecord* g = GameRecordCurrent;
    m.items[1].lock = (!g || g->furthestSection == 0) ? 16 : 0;
    bool seen = false;
    // Any nonzero word in demoSeen is enough to open the item.
    if (g)
        for (uint16_t w : g->demoSeen) seen = seen || w != 0;
    m.items[2].lock = seen ? 0 : 16;
}

// If no effect record is available the wait still runs and accepts START, just without the plate
// and the text.
bool TitlePressStartWait() {
    EffectRecord* rec = EffectCreate();
    if (rec) {
        rec->flags = 0;
        rec->update = TitlePressStartBlink;
        rec->draw = nullptr;
        rec->kill = TitlePressStartKill;
        auto* u = EffectUser<PressStartUser>(rec);
        u->plate = SpriteMake();
        SceneSpritePlaceUpright(u->plate, 89, kPressPlate, -1, 120, 396);
        u->text = GameTextCreate(210, 333, true, "PRESS \"START\" TO BEGIN");
        if (u->text) {
            ConsolePrioritySet(u->text, 83);
            ConsoleColorSet(u->text, 0xFF909080);
        }
        // Starting at 0 makes the first update reload the counter and begin with the visible half.
        u->blink = 0;
    }
    GameSleep(3);
    bool ok = false;
    for (int f = 0; f < 599; ++f) {
        if (StartOnEitherPad()) {
            SoundPlay(SE_START);
            // Lets a frame pass so the START press is no longer a trigger when the next screen
            // reads the pads.
            Yield();
            ok = true;
            break;
        }
        Yield();
    }
    if (rec) EffectKill(rec);
    return ok;
}

// Loops until an unlocked item is confirmed; there is no cancel and no timeout. The shared record
// holds the live state because TitleMenuTextDraw reads it between yields.
int TitleMainMenu() {
    TitleMenu& m = TitleMenuRecord;
    TitleMenuLocksUpdate();
    // The remembered cursor indexes items directly, so a value outside 0..5 falls back to the
    // first item.
    if (!(TitleMenuCursor < m.count) || TitleMenuCursor < 0) TitleMenuCursor = 0;
    m.cursor = TitleMenuCursor;
    m.step = 0;
    m.cursorSprite = SpriteMake();
    if (m.cursorSprite) {
        SceneSpritePlaceUpright(m.cursorSprite, 89, kCursorTex, -1, 0, 0);
        krSpAnimSetByID(m.cursorSprite, kCursorAnim);
    }
    GameRenderHook = TitleMenuTextDraw;
    int chosen = -1;
    while (chosen < 0) {
        const uint32_t t0 = MenuTrigger(0), t1 = MenuTrigger(1);
        const TitleMenuItem& it = m.items[m.cursor];
        if (t0 & MENU_CONFIRM) {
            if (it.lock) SoundPlay(SE_REFUSE);
            else chosen = m.cursor;
        }
        // The second pad is looked at only if the first has not chosen. It is also refused item 1,
        // PRACTICE MODE, even when that is unlocked.
        if (chosen < 0 && (t1 & MENU_CONFIRM)) {
            if (it.lock || m.cursor == 1) SoundPlay(SE_REFUSE);
            else chosen = m.cursor;
        }
        if (chosen >= 0) break;
        // Triggers are merged with the repeats so that a fresh press moves the cursor as well. Up
        // wins when both directions are held.
        const uint32_t r = MenuRepeat(0) | MenuRepeat(1) | t0 | t1;
        if (r & MENU_UP) m.step = -1;
        else if (r & MENU_DOWN) m.step = 1;
        if (m.step != 0) {
            SoundPlay(SE_CURSOR);
            // Wraps at both ends: from 0 a step of -1 gives -1 and then 5, from 5 a step of 1
            // gives 6 and then 0.
            m.cursor += m.step;
            if (m.cursor < 0) m.cursor = m.count - 1;
            if (m.cursor >= m.count) m.cursor = 0;
            m.step = 0;
        }
        // Done before the yield, so the sprite created at 0,0 is already beside its item when the
        // first frame passes.
        if (m.cursorSprite) {
            m.cursorSprite->x = m.items[m.cursor].x - 16;
            m.cursorSprite->y = m.items[m.cursor].y + 9;
        }
        Yield();
    }
    SoundPlay(SE_CHOICE);
    SpriteFree(m.cursorSprite);
    // The hook has to be cleared before leaving, or the menu text would go on being drawn over
    // whatever follows.
    GameRenderHook = nullptr;
    TitleMenuCursor = chosen;
    return chosen;
}

// Returns -1 when the START wait times out, otherwise the chosen item. OPTION (4) is handled
// inside the loop and never returned.
int TopTitle() {
    SceneSetBegin();
    gGameScreenMode = 4;
    GameScreenModeApply();
    KRSPRITE* back = SpriteMake();
    SceneSpritePlaceUpright(back, 90, kTopBackground, -1, 0, 0);
    KRSPRITE* logo = SpriteMake();
    SceneSpritePlaceUpright(logo, 89, kTopLogo, -1, 50, 80);
    Yield();
    int result;
    for (;;) {
        // After a timeout TitlePassed stays 0, so the next visit waits for START again. Once the
        // menu has returned a choice, later passes, including the one after OPTION, go straight to
        // the menu.
        if (!TitlePassed) {
            if (!TitlePressStartWait()) {
                result = -1;
                break;
            }
            ConfigDatBoot();
            result = TitleMainMenu();
            TitlePassed = 1;
        } else {
            result = TitleMainMenu();
        }
        if (result == 4) {
            // The home sprites stay alive under the option screen: the logo is hidden and the
            // background dimmed to 64, then both are put back, with 128 as the normal level.
            if (logo) logo->flags &= ~KRSP_DISP;
            SceneSpriteGrey(back, 64);
            OptionEntry();
            SceneSpriteGrey(back, 128);
            if (logo) logo->flags |= KRSP_DISP;
            // A frame before the menu reads the pads again: the press that chose OPTION is
            // still the pads' trigger until a frame has passed.
            Yield();
            continue;
        }
        if (result == 5) {
            // GAME EXIT fades both sprites from 128 to 0, one level a frame, which takes 129
            // frames.
            for (int level = 128; level >= 0; --level) {
                SceneSpriteGrey(back, level);
                SceneSpriteGrey(logo, level);
                Yield();
            }
            break;
        }
        // Choosing PRACTICE MODE while saving is off runs the load-or-create step before the scene
        // is left.
        if (result == 1 && ConfigDatSavingOff) {
            ConfigDatLoadOrCreate();
            Yield();
        }
        break;
    }
    SpriteFree(back);
    SpriteFree(logo);
    GameSceneRelease();
    // Undoes the mode 4 set on entry; each way out of the loop passes here.
    TitleScreenModeRestore();
    return result;
}

// ---------------------------------------------------------------------------------------------
// ArcadeModeEntry
// ---------------------------------------------------------------------------------------------
namespace {
// The texture is filled in by ArcadeModeEntry and valid only while that scene runs.
ConsoleFont gMenuFont = {15, 24, nullptr, MenuFontMap};

struct QuadUser {
    KRTEXTURE* texture;
    intptr_t priority;
};

// The arcade menu's background: texture 0x8002200A over the whole screen.
void ArcadeBackgroundDraw(EffectRecord* rec) {
    auto* u = EffectUser<QuadUser>(rec);
    KRTEXTURE* t = u->texture;
    const float z = SceneDepth(int(u->priority));
    const uint32_t c = 0xFF808080u;
    // v ends at 480/512 = 0.9375, so the last sixteenth of the texture's height is not shown.
    KRPRIMVERTEX v[4] = {{0, 0, z, 0, 0, c}, {640, 0, z, 1, 0, c}, {0, 480, z, 0, 480.0f / 512.0f, c},
                         {640, 480, z, 1, 480.0f / 512.0f, c}};
    if (t) gPacketTexture = t->device;
    // Without a texture the textured flag is left out and the quad is drawn as plain grey, so a
    // failed lookup still covers the screen.
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | (t ? KRPD_TEXTURED : 0u));
}
void ArcadeBackgroundKill(EffectRecord* rec) {
    auto* u = EffectUser<QuadUser>(rec);
    if (u->texture) krTextureRelease(u->texture);
    u->texture = nullptr;
}

// The divider: a 2-pixel line across the canvas at y = 327 (screen x 311..313).
void ArcadeDividerDraw(EffectRecord*) {
    const float z = SceneDepth(89);
    const uint32_t c = 0xFF000000u | (175u << 16) | (145u << 8) | 137u;
    KRPRIMVERTEX v[4] = {{311, 0, z, 0, 0, c}, {313, 0, z, 0, 0, c}, {311, 480, z, 0, 0, c}, {313, 480, z, 0, 0, c}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR);
}

}  // namespace

// The user block is not filled here. The caller must set the fields its callbacks read before the
// record is first updated or drawn.
EffectRecord* SceneEffectMake(EffectFunc update, EffectFunc draw, EffectFunc kill, uint32_t flags) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->flags = flags;
    r->update = update;
    r->draw = draw;
    r->kill = kill;
    return r;
}

// Returns the row 0..3, where 3 is EXIT; cancel gives 3 too.
int ArcadeModeEntry() {
    TitleScreenModeRestore();
    SceneSetBegin();
    TitleArchiveSlot = krFileArchiveLoad(KAR_TITLE2);
    TitleBackdropCreate();

    KRTEXTURE* font = krTextureGetByID(kMenuFontTex);
    gMenuFont.texture = font;
    // Created with a single blank so that the menu font is in place before the real lines are set.
    ConsoleText* text = ConsolePrintf(0, 0, " ");
    if (text) {
        text->font = &gMenuFont;
        ConsoleTextSet(" GAME START\n IR PASSWORD\n REPLAY\n EXIT\n", text, 272, 336);
    }
    EffectRecord* bg = SceneEffectMake(nullptr, ArcadeBackgroundDraw, ArcadeBackgroundKill, EFFECT_FLAG_FIRST);
    if (bg) {
        auto* u = EffectUser<QuadUser>(bg);
        u->texture = krTextureGetByID(kArcadeBackground);
        u->priority = 90;
    }
    KRSPRITE* cursor = SpriteMake();
    if (ArcadeMenuCursor < 0 || ArcadeMenuCursor > 3) ArcadeMenuCursor = 0;
    int c = ArcadeMenuCursor;
    SceneSpritePlace(cursor, 88, kCursorTex, -1, 272, 344 + 24 * c);
    if (cursor) krSpAnimSetByID(cursor, kCursorAnim);
    KRSPRITE* heading = SpriteMake();
    SceneSpritePlace(heading, 89, kArcadeHeading, -1, 235, 283);
    EffectRecord* divider = SceneEffectMake(nullptr, ArcadeDividerDraw, nullptr, 0);

    for (;;) {
        // Yielding before the first read keeps the press that opened this menu from also choosing
        // a row.
        Yield();
        const uint32_t t = MenuTrigger(0) | MenuTrigger(1);
        if (t & MENU_UP) {
            c = c == 0 ? 3 : c - 1;
            SoundPlay(SE_CURSOR);
        } else if (t & MENU_DOWN) {
            c = c == 3 ? 0 : c + 1;
            SoundPlay(SE_CURSOR);
        }
        if (cursor) {
            // Turns the canvas position into screen axes: the row's canvas y becomes a falling
            // screen x. Row 0 gives 640 - 344 - 2 = 294, row 1 gives 270 and row 3 gives 222,
            // while screen y stays at 242. The 24 matches the font's line height.
            cursor->x = 640 - (344 + 24 * c) - 2;
            cursor->y = 272 - 30;
        }
        // Tested after the movement, so a direction and confirm in the same frame choose the row
        // just moved to.
        if (t & MENU_CONFIRM) {
            SoundPlay(SE_SUBCHOICE);
            break;
        }
        if (t & MENU_CANCEL) {
            SoundPlay(SE_REFUSE);
            c = 3;
            break;
        }
    }
    if (divider) EffectKill(divider);
    if (bg) EffectKill(bg);
    SpriteFree(cursor);
    SpriteFree(heading);
    if (text) ConsoleDestroy(text);
    // Released after the text that draws with it is destroyed; the static font then drops its
    // pointer so that it does not outlive the texture.
    if (font) krTextureRelease(font);
    gMenuFont.texture = nullptr;
    TitleBackdropFree(1);
    GameSceneRelease();
    // EXIT is not remembered, so the next visit starts on GAME START, but the caller still
    // receives 3.
    ArcadeMenuCursor = c == 3 ? 0 : c;
    return c;
}

// ---------------------------------------------------------------------------------------------
// CompanyEntry, TitleEntry, DemoGamePlayEntry
// ---------------------------------------------------------------------------------------------
namespace {
struct CompanyUser {
    KRSPRITE* logo;
    intptr_t phase, frame;
};

// Alpha stays 0 up to frame 63, then rises by 4 a frame (frame 80 gives 64) and is 255 from frame
// 96. Phase 2 returns before the logo is touched, since CompanyEntry has destroyed it by then, and
// also freezes the frame count.
void CompanyLogoFade(EffectRecord* rec) {
    auto* u = EffectUser<CompanyUser>(rec);
    if (u->phase > 1) return;
    const int f = int(u->frame);
    const int a = f < 64 ? 0 : f < 96 ? 4 * (f - 64) : 255;
    SceneSpriteAlpha(u->logo, a);
    ++u->frame;
}

// Two ramps from one counter: the backdrop goes from black to white by frame 64, just as the logo
// starts to appear, and a black quad begins at frame 277 (4 * 277 - 1104 = 4) and is opaque at
// frame 340.
void CompanyBackdropDraw(EffectRecord* rec) {
    auto* u = EffectUser<CompanyUser>(rec);
    const int f = int(u->frame);
    const int g = 4 * f < 255 ? 4 * f : 255;
    // The multiplication copies the level into red, green and blue: 0x40 becomes 0x404040.
    ScreenQuad(1.0625f, 0xFF000000u | uint32_t(g) * 0x010101u);
    const int b = 4 * f - 1104 < 255 ? 4 * f - 1104 : 255;
    if (b > 0) ScreenQuad(1.7f, uint32_t(b) << 24);
}

// An attract screen's exit test: START (a game is to start) gives 1, confirm on pad 1 gives 0,
// nothing -1.
int AttractInput() {
    // START is tested first, so it wins if confirm is pressed in the same frame.
    if (StartOnEitherPad()) {
        SoundPlay(SE_START);
        GameStartPressedFlag = 1;
        return 1;
    }
    if (MenuTrigger(0) & MENU_CONFIRM) return 0;
    return -1;
}
}  // namespace

// Returns 1 for START and 0 for a skip or the end of the sequence.
int CompanyEntry() {
    SceneSetPlain();
    EffectRecord* rec = SceneEffectMake(CompanyLogoFade, CompanyBackdropDraw, nullptr, EFFECT_FLAG_FIRST);
    CompanyUser* u = rec ? EffectUser<CompanyUser>(rec) : nullptr;
    if (u) {
        u->phase = 1;
        u->frame = 0;
    }
    const int archive = krFileArchiveLoad(KAR_TITLE);
    KRSPRITE* logo = SpriteMake();
    if (logo) {
        SceneSpritePlaceUpright(logo, 80, kCompanyLogo, -1, 320, 240);
        logo->originX = 128;
        logo->originY = 36;
        logo->angle = 0xC000;
        SceneSpriteAlpha(logo, 0);
    }
    if (u) u->logo = logo;
    int result;
    for (;;) {
        Yield();
        result = AttractInput();
        if (result >= 0) break;
        // AttractInput takes confirm from the first pad alone; on this screen the second pad may
        // skip too.
        if (MenuTrigger(1) & MENU_CONFIRM) {
            result = 0;
            break;
        }
        // The frame count lives in the effect record, so without a record nothing would end the
        // loop by time; it then ends at once. The limit lies just past the full black at 340.
        if (!u || u->frame > 340) {
            result = 0;
            break;
        }
    }
    SpriteFree(logo);
    // The pointer is cleared and the phase set to 2 before the next yield, because the update runs
    // once more before the record is killed.
    if (u) u->logo = nullptr;
    krFileArchiveFree(archive);
    if (u) u->phase = 2;
    Yield();
    if (rec) EffectKill(rec);
    SceneSetPlainEnd();
    GameSleep(3);
    return result;
}

// Entry i holds i + 7, from 7 up to 102, which skips the seven plate bounds at the start of the
// texture and still fits int8_t.
const int8_t TitleFontMap[96] = {
#define M(n) n + 7, n + 8, n + 9, n + 10, n + 11, n + 12, n + 13, n + 14
    M(0), M(8), M(16), M(24), M(32), M(40), M(48), M(56), M(64), M(72), M(80), M(88),
#undef M
};

namespace {
ConsoleFont gTitleFont = {9, 19, nullptr, TitleFontMap};

struct TitleUser {
    ConsoleText* press;
    intptr_t frame, stop;
};

void TitleBlinkUpdate(EffectRecord* rec) {
    auto* u = EffectUser<TitleUser>(rec);
    // Counts on even after stop is set, because TitleFadeDraw times its fade by the same field.
    ++u->frame;
    if (u->stop || !u->press) return;
    const int s = GameSineTable[((u->frame + 1) * 4) % GAME_SINE_ENTRIES];
    // Maps the sine value to an alpha: -256 gives 0, 0 gives 128, and 256 is held at 255 because
    // the halved sum would be 256.
    ConsoleAlphaSet(u->press, s < 256 ? (s + 256) / 2 : 255);
}

// Fades in over the first 16 frames (frame 0 gives 256, held to 255; frame 8 gives 128), draws
// nothing from 16 to 584, then darkens again to full black at frame 600.
void TitleFadeDraw(EffectRecord* rec) {
    auto* u = EffectUser<TitleUser>(rec);
    const int f = int(u->frame);
    int a = -1;
    if (f < 16) a = (16 - f) * 16;
    else if (f >= 584) a = (f - 584) * 16 < 255 ? (f - 584) * 16 : 255;
    if (a > 0) ScreenQuad(2.0f, uint32_t(a > 255 ? 255 : a) << 24);
}

// The plates run in reverse order of difficulty: 0 uses bound 5 and 4 uses bound 1. A difficulty
// outside 0..4 is shown as 2, bound 3.
constexpr int kDifficultyBound[5] = {5, 4, 3, 2, 1};
}  // namespace

// Returns 1 for START and 0 for confirm or when the time runs out.
int TitleEntry() {
    SceneSetPlain();
    EffectRecord* rec = SceneEffectMake(TitleBlinkUpdate, TitleFadeDraw, nullptr, EFFECT_FLAG_FIRST);
    TitleUser* u = rec ? EffectUser<TitleUser>(rec) : nullptr;
    if (u) {
        u->press = nullptr;
        u->frame = 0;
        u->stop = 0;
    }
    const int archive = krFileArchiveLoad(KAR_TITLE);
    KRSPRITE* sprites[4] = {SpriteMake(), SpriteMake(), SpriteMake(), SpriteMake()};
    SceneSpritePlace(sprites[0], 99, kTitleBackground, 0, 0, 0);
    SceneSpritePlace(sprites[1], 82, kTitlePlates, 0, 28, 596);
    const int d = GameOptionsCurrent.difficulty;
    SceneSpritePlace(sprites[2], 80, kTitlePlates, kDifficultyBound[d >= 0 && d < 5 ? d : 2], 36, 604);
    SceneSpritePlace(sprites[3], 82, kTitlePlates, 6, 136, 596);
    ConsoleText* press = ConsolePrintf(240, 320, "PRESS 'START' TO BEGIN");
    if (press) ConsoleAlignCenter(press);
    if (u) u->press = press;
    KRTEXTURE* font = krTextureGetByID(kTitlePlates);
    gTitleFont.texture = font;
    ConsoleText* extend = ConsolePrintf(0, 0, " ");
    if (extend) {
        extend->font = &gTitleFont;
        char line[64];
        const ExtendRow* e = GameExtendRow;
        // The format adds a literal 0 to each number, so first 3 and every 5 print as "30/50:". No
        // row, or a first of 0, prints dashes.
        if (!e || e->first == 0) std::snprintf(line, sizeof line, "---------");
        else std::snprintf(line, sizeof line, "%d0/%d0:", int(e->first), int(e->every));
        ConsoleTextSet(line, extend, 140, 604);
        ConsolePrioritySet(extend, 61);
    }
    krFileArchiveFree(archive);
    int result = 0;
    for (int f = 0;; ++f) {
        Yield();
        const int r = AttractInput();
        if (r >= 0) {
            result = r;
            break;
        }
        // The limit matches TitleFadeDraw, whose closing fade is complete at frame 600.
        if (f >= 600) break;
    }
    for (KRSPRITE*& s : sprites) SpriteFree(s);
    if (press) ConsoleDestroy(press);
    if (extend) ConsoleDestroy(extend);
    if (font) krTextureRelease(font);
    gTitleFont.texture = nullptr;
    if (u) {
        // The text is already destroyed, so the pointer must be cleared before the yield below,
        // during which TitleBlinkUpdate may run again.
        u->press = nullptr;
        u->stop = 1;
    }
    Yield();
    if (rec) EffectKill(rec);
    SceneSetPlainEnd();
    GameSleep(4);
    return result;
}

// Creates no camera, lights or effects and releases none, so it leaves whatever scene is active
// untouched and adds just the caption. Unless a press ends it, it lasts 120 frames and returns 0.
int DemoGamePlayEntry() {
    const int archive = krFileArchiveLoad(KAR_TITLE4);
    KRSPRITE* s = SpriteMake();
    if (s) {
        SceneSpritePlaceUpright(s, 80, kDemoCaption, -1, 320, 240);
        s->originX = 128;
        s->originY = 128;
    }
    krFileArchiveFree(archive);
    int result = 0;
    for (int f = 0;; ++f) {
        Yield();
        const int r = AttractInput();
        if (r >= 0) {
            result = r;
            break;
        }
        if (f + 1 >= 120) break;
    }
    SpriteFree(s);
    return result;
}
