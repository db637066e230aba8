// The game-start menu (players enter through the credit system), game select (mode and story
// rows) and the game-wide resource set that every stage, the character-select preview and the
// tutorial share; also the system-texture binding of the first scene and the select font.
#include "src/title/title.h"

#include <initializer_list>

#include "src/demo/windows.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/hiteff.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/start.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/api/sound.h"
#include "src/game/scorepop.h"

#include "src/korun/krdeterm.h"

// Written when the start menu ends: its left/right toggle, 0 or 1, or 0 when the third item was
// chosen.
int GameAltMusic = 0;
// 1 while the start menu accepts a press. StartPressNotify clears it at once, before the confirm
// flicker has finished.
int GameStartMenuOpen = 0;

namespace {
void Yield() { krTaskYield(); }

// ---- game-wide resource set ----
struct GameResourceSet {
    // -1 marks an archive that is not held. The release restores that value, so a second release
    // frees nothing.
    int archives[5];
    KRTEXTURE* popup[2];
    // The KAR_TITLE2 archive this set loaded, kept apart from TitleArchiveSlot so the release can
    // tell whether that global still refers to it.
    int title2;
    bool open;
};
GameResourceSet gRes = {{-1, -1, -1, -1, -1}, {nullptr, nullptr}, -1, false};
}  // namespace

void GameResourceLoad() {
    const char* const names[5] = {KAR_TAMA_RS, KAR_TAMA_VO, KAR_GAME_RS, KAR_GAME_VO, KAR_TITLE};
    for (int i = 0; i < 5; ++i) gRes.archives[i] = krFileArchiveLoad(names[i]);
    // A fixed seed, so the random sequence starts the same after every load.
    krRandSeed(0);
    SceneCameraCreate();
    SceneLightsCreate();
    // The shot pool with its object: the character-select previews fire through it.
    if (JtamaObject && !krObjectIsDestroy(JtamaObject)) krObjectDestroy(JtamaObject);
    JtamaInit();
    TamaInit();
    TekiListReset();
    // The two id counters restart far apart, at 1 and 10000, with every load.
    TekiIdLarge = 1;
    TekiIdSmall = 10000;
    TekiInit();
    ItemStageReset();
    EffectInit();
    ParticleInit();
    HitEffInit();
    TamaGraphicsLoad();
    ExplosionGraphicsLoad();
    HitFlashInit();
    ScorePopupFreeAll();
    gRes.popup[0] = krTextureGetByID(0x800E000B);
    gRes.popup[1] = krTextureGetByID(0x800E0015);
    TitleArchiveSlot = krFileArchiveLoad(KAR_TITLE2);
    gRes.title2 = TitleArchiveSlot;
    TitleBackdropCreate();
    gRes.open = true;
}

// Takes things down from users to resources: the pool objects, then the scene and its graphics,
// and the archives last, so they outlive what was built from them.
void GameResourceRelease() {
    // This object may already have been destroyed elsewhere, hence the extra test. The pointers
    // are nulled so nothing later destroys the objects again.
    if (JtamaObject && !krObjectIsDestroy(JtamaObject)) krObjectDestroy(JtamaObject);
    JtamaObject = nullptr;
    if (TamaObject) krObjectDestroy(TamaObject);
    TamaObject = nullptr;
    if (TekiObject) krObjectDestroy(TekiObject);
    TekiObject = nullptr;
    ParticleSceneSweep();
    GameSceneRelease();
    HitEffExit();
    TamaGraphicsRelease();
    ExplosionGraphicsRelease();
    ScorePopupFreeAll();
    for (KRTEXTURE*& t : gRes.popup) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    HitFlashExit();
    // While TitleArchiveSlot still names this set's archive, it is left to TitleBackdropFree. If
    // the slot has since changed, only the archive remembered here is freed and the new one is
    // left alone.
    if (TitleArchiveSlot == gRes.title2) TitleBackdropFree(1);
    else if (gRes.title2 >= 0) krFileArchiveFree(gRes.title2);
    gRes.title2 = -1;
    for (int& a : gRes.archives) {
        if (a >= 0) krFileArchiveFree(a);
        a = -1;
    }
    gRes.open = false;
    GameSleep(3);
}

void GameResourcesReleaseIfLoaded() {
    if (!GameResourcesLoaded) return;
    // Cleared before the release, which ends with a wait of several frames; a second call in that
    // time returns at once.
    GameResourcesLoaded = 0;
    GameResourceRelease();
}

// ---------------------------------------------------------------------------------------------
// GameStartEntry
// ---------------------------------------------------------------------------------------------
namespace {
constexpr uint32_t kStartItems = 0x800D0021, kCursorTex = 0x80021018, kCursorAnim = 0x8002101A;
// Angle offsets for one full swing: out to 3840 and back, then the same to the other side. The
// index is masked with 15 to loop.
constexpr int kSwing[16] = {0, 2048, 3072, 3584, 3840, 3584, 3072, 2048, 0, -2048, -3072, -3584, -3840, -3584, -3072, -2048};
constexpr int kItemPos[3][2] = {{86, 128}, {86, 256}, {161, 400}};

struct GameStartMenu {
    KRSPRITE* item[3];
    // Current brightness of each item; it fades towards 32 when the item is not selected.
    intptr_t grey[3];
    KRSPRITE* arrow;
    KRSPRITE* mark;
    // toggle is 0 or 1 and cursor 0..2. confirm is 0 while the menu accepts input, then counts
    // frames until GameStartMenuRun ends at 40.
    intptr_t toggle, cursor, confirm, swing, swingCountdown;
};
// The live menu's state, or null. The credit hooks receive no effect record and reach the menu
// through this pointer.
GameStartMenu* gMenu = nullptr;

void MarkPlace(GameStartMenu* m) {
    if (m->mark) {
        // The mark shows the toggle within the selected item: toggle 1 on item 1 gives x = 168 +
        // 128 = 296 and y = 186 + 128 = 314.
        SceneSpriteMove(m->mark, 168 + 128 * int(m->toggle), 186 + 128 * int(m->cursor));
        m->mark->angle = (0xC000 + kSwing[m->swing & 15]) & 0xFFFF;
        // The third item has no left/right choice, so its mark is hidden; the input code ignores
        // left and right there too.
        if (m->cursor == 2) m->mark->flags &= ~KRSP_DISP;
        else m->mark->flags |= KRSP_DISP;
    }
    if (m->arrow) {
        const int c = int(m->cursor);
        SceneSpriteMove(m->arrow, kItemPos[c][0] - 32, kItemPos[c][1] + 32);
        m->arrow->flags &= ~KRSP_DISP;
    }
}

void GameStartMenuUpdate(EffectRecord* rec) {
    auto* m = EffectUser<GameStartMenu>(rec);
    for (int i = 0; i < 3; ++i) {
        // An item that loses the cursor drops by 8 a frame, from 128 to the floor of 32 in 12
        // frames. The selected one is held at 128.
        m->grey[i] = m->grey[i] - 8 < 32 ? 32 : m->grey[i] - 8;
        if (i == m->cursor) m->grey[i] = 128;
        SceneSpriteGrey(m->item[i], int(m->grey[i]));
    }
    // The countdown alternates between 1 and 0, so the swing advances every second frame and a
    // full cycle takes 32 frames.
    if (m->swingCountdown == 0) {
        m->swingCountdown = 1;
        m->swing = (m->swing + 1) & 15;
    } else {
        --m->swingCountdown;
    }
    // Once confirmed, the chosen item flickers and input is ignored, so the cursor cannot change
    // before GameStartMenuRun reads it.
    if (m->confirm) {
        ++m->confirm;
        SceneSpriteGrey(m->item[m->cursor], (GameMenuFrames & 1) ? 128 : 192);
        return;
    }
    const uint32_t t = MenuTrigger(0) | MenuTrigger(1);
    if (t & MENU_UP) {
        m->cursor = m->cursor == 0 ? 2 : m->cursor - 1;
        SoundPlay(SE_CURSOR);
    } else if (t & MENU_DOWN) {
        m->cursor = m->cursor == 2 ? 0 : m->cursor + 1;
        SoundPlay(SE_CURSOR);
    }
    if ((t & (MENU_LEFT | MENU_RIGHT)) && m->cursor != 2) {
        m->toggle ^= 1;
        SoundPlay(SE_CURSOR);
    }
    MarkPlace(m);
}

// Installed as the record's kill function. gMenu is cleared only if it still points to this menu,
// so a newer one would keep its pointer.
void GameStartMenuKill(EffectRecord* rec) {
    auto* m = EffectUser<GameStartMenu>(rec);
    for (KRSPRITE*& s : m->item) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    for (KRSPRITE** s : {&m->arrow, &m->mark}) {
        if (*s) krSpriteDestroy(*s);
        *s = nullptr;
    }
    if (gMenu == m) gMenu = nullptr;
}

// The credit system's hooks while the menu accepts: a confirm press enters the player and
// confirms the menu; the closing test reports the item (2: back to the title).
void StartPressNotify(int) {
    // Only the first press starts the count; a second player pressing during the flicker does not
    // restart it.
    if (gMenu && !gMenu->confirm) gMenu->confirm = 1;
    GameStartMenuOpen = 0;
}
int StartScreenClosing() { return gMenu ? int(gMenu->cursor) : 2; }

int GameStartMenuRun() {
    EffectRecord* rec = EffectCreate();
    // Without an effect record the result is -1, the same as choosing the third item.
    if (!rec) return -1;
    rec->flags = 0;
    rec->update = GameStartMenuUpdate;
    rec->draw = nullptr;
    rec->kill = GameStartMenuKill;
    auto* m = EffectUser<GameStartMenu>(rec);
    *m = GameStartMenu{};
    for (int i = 0; i < 3; ++i) {
        m->grey[i] = 32;
        m->item[i] = krSpriteCreate();
        SceneSpritePlace(m->item[i], 85, kStartItems, i, kItemPos[i][0], kItemPos[i][1]);
        SceneSpriteGrey(m->item[i], 32);
    }
    m->arrow = krSpriteCreate();
    SceneSpritePlace(m->arrow, 84, kCursorTex, -1, 0, 0);
    if (m->arrow) krSpAnimSetByID(m->arrow, kCursorAnim);
    m->mark = krSpriteCreate();
    SceneSpritePlace(m->mark, 84, kStartItems, 3, 0, 0);
    if (m->mark) {
        m->mark->originX = 8;
        m->mark->originY = 16;
    }
    MarkPlace(m);
    // Set before the hooks are registered, because both of them work through gMenu.
    gMenu = m;
    GameStartMenuOpen = 1;
    CreditStartPressNotify = StartPressNotify;
    CreditStartScreenClosing = StartScreenClosing;
    while (m->confirm < 40) Yield();
    // Item and toggle are read before EffectKill, as the menu's state lives inside the effect
    // record.
    const int result = m->cursor == 2 ? -1 : int(m->cursor);
    GameAltMusic = m->cursor == 2 ? 0 : int(m->toggle);
    CreditStartPressNotify = nullptr;
    CreditStartScreenClosing = nullptr;
    CreditMode = 0;
    EffectKill(rec);
    Yield();
    return result;
}
}  // namespace

int GameStartEntry() {
    GameCreditsFromTime(0);
    // Joining is switched off while the resources load and on again just before the menu runs, so
    // a press is not taken before the menu can answer it.
    CreditDisplayOn &= ~CREDIT_JOIN;
    CreditJoinCountdown = 0;
    GameSleep(3);
    // Resources from an earlier visit are reused. They stay loaded until
    // GameResourcesReleaseIfLoaded clears the flag.
    if (!GameResourcesLoaded) {
        GameResourcesLoaded = 1;
        GameResourceLoad();
    }
    GameSleep(20);
    CreditDisplayOn |= CREDIT_DISPLAY | CREDIT_JOIN;
    CreditMode = 1;
    const int r = GameStartMenuRun();
    // The music is only opened here, and only when a game item was chosen; GameSelectEntry sets
    // its level and plays it.
    if (r >= 0) BgmOpen(2);
    Yield();
    return r;
}

// ---------------------------------------------------------------------------------------------
// GameSelectEntry
// ---------------------------------------------------------------------------------------------
namespace {
struct SelectSprite {
    uint32_t texture;
    int bound, x, y;
    // Multiplied by the current offset: -1 in dy brings the sprite in from the top of the portrait
    // canvas, +1 from the bottom.
    int dx, dy;  // the slide direction
    int priority;
};
constexpr SelectSprite kSelect[6] = {
    {0x800D0008, 0, 24, 78, 0, -1, 61},    {0x800D0009, 0, 24, 324, 0, 1, 61},
    {0x800D0008, 1, 59, 260, -1, 0, 61},   {0x800D0009, 1, 304, 260, 1, 0, 61},
    {0x800D000A, 0, 11, 524, 0, 1, 61},    {0x800D000A, 1, 157, 495, 0, 1, 60},
};
// Upright, the frame above is squeezed into the field between the side panels: the modes stand
// one over the other under their heading, the story pair side by side under its own.
constexpr SelectSprite kSelectUpright[6] = {
    {0x800D0008, 0, 120, 130, 0, -1, 61}, {0x800D0009, 0, 120, 210, 0, 1, 61},
    {0x800D0008, 1, 60, 400, -1, 0, 61},  {0x800D0009, 1, 250, 400, 1, 0, 61},
    {0x800D000A, 0, 80, 80, 0, 1, 61},    {0x800D000A, 1, 80, 350, 0, 1, 60},
};
const SelectSprite* SelectLayout() { return GameScreenUpright() ? kSelectUpright : kSelect; }
constexpr int kModeTable[2] = {GAMEMODE_NORMAL, GAMEMODE_EASY};

struct GameSelectState {
    // mode indexes kModeTable and story is 0 or 1. offset is the remaining slide distance, and
    // keyDelay the frames during which input is ignored after a change.
    int mode, story, offset, keyDelay;
    KRSPRITE** sprites;  // 6 sprites in a static-heap block
};
GameSelectState gSel = {};

void SelectAlphas() {
    KRSPRITE** s = gSel.sprites;
    // Sprites 0 and 1 are the modes, 2 and 3 the story choices, 4 and 5 the headings. The chosen
    // one of each pair is at 128, the other at 64, and headings stay at 128.
    SceneSpriteAlpha(s[0], gSel.mode == 0 ? 128 : 64);
    SceneSpriteAlpha(s[1], gSel.mode == 1 ? 128 : 64);
    SceneSpriteAlpha(s[2], gSel.story == 0 ? 128 : 64);
    SceneSpriteAlpha(s[3], gSel.story == 1 ? 128 : 64);
    SceneSpriteAlpha(s[4], 128);
    SceneSpriteAlpha(s[5], 128);
}

void SelectPlace() {
    for (int i = 0; i < 6; ++i) {
        KRSPRITE* s = gSel.sprites[i];
        if (!s) continue;
        const SelectSprite& d = SelectLayout()[i];
        const int x = d.x + d.dx * gSel.offset, y = d.y + d.dy * gSel.offset;
        // Turns portrait coordinates into screen coordinates. Sprite 0 of kSelect starts with y =
        // 78 - 320 = -242, so its screen x is 882, beyond the right edge of the 640-pixel screen.
        s->x = 640 - y;
        s->y = x;
    }
}

// 0 go on, 1 confirm, 2 cancel.
int GameSelectInput() {
    if (gSel.offset != 0) {
        SelectPlace();
        // Integer arithmetic makes the slide slow down and still end: 320, 240, 180, 135, 101 and
        // so on, down to 3, 2, 1, 0.
        gSel.offset = gSel.offset * 3 / 4;
    }
    uint32_t b = 0;
    // Only a player who has joined can steer the menu; the other pad is ignored.
    if (CreditRecords[0].entryState == ENTRY_JOIN) b |= MenuTrigger(0);
    if (CreditRecords[1].entryState == ENTRY_JOIN) b |= MenuTrigger(1);
    if (gSel.keyDelay > 0) {
        --gSel.keyDelay;
        return 0;
    }
    // No choice is accepted until the sprites are within 2 pixels of their places.
    if (gSel.offset > 2) return 0;
    // When confirm and cancel arrive in the same frame, confirm wins.
    if (b & MENU_CONFIRM) b &= ~MENU_CANCEL;
    bool changed = false;
    // At most one row changes per frame, and neither row wraps around.
    if ((b & MENU_UP) && gSel.mode == 1) gSel.mode = 0, changed = true;
    else if ((b & MENU_DOWN) && gSel.mode == 0) gSel.mode = 1, changed = true;
    else if ((b & MENU_LEFT) && gSel.story == 1) gSel.story = 0, changed = true;
    else if ((b & MENU_RIGHT) && gSel.story == 0) gSel.story = 1, changed = true;
    if (changed) {
        gSel.keyDelay = 10;
        SoundPlay(SE_CURSOR);
        SelectAlphas();
    }
    if (b & MENU_CANCEL) {
        SoundPlay(SE_REFUSE);
        return 2;
    }
    if (b & MENU_CONFIRM) {
        SoundPlay(SE_CHOICE);
        return 1;
    }
    return 0;
}
}  // namespace

int GameSelectEntry() {
    krFog.enabled = 0;  // the background fog off
    gSel.keyDelay = 0;
    BgmSetLevel(128);
    BgmPlay();
    gSel.mode = 0;
    gSel.story = 0;
    gSel.offset = 320;
    gSel.sprites = static_cast<KRSPRITE**>(krMallocMalloc("gamesel", 6 * sizeof(KRSPRITE*), 512));
    // A failed allocation returns 1, like a cancel. No sprite exists yet, so there is nothing to
    // free.
    if (!gSel.sprites) return 1;
    for (int i = 0; i < 6; ++i) {
        gSel.sprites[i] = krSpriteCreate();
        const SelectSprite& d = SelectLayout()[i];
        SceneSpritePlace(gSel.sprites[i], d.priority, d.texture, d.bound, d.x, d.y);
    }
    SelectAlphas();
    // Moves the sprites from their final places to the start of the slide before the first frame
    // is shown.
    SelectPlace();
    int r;
    do {
        Yield();
        r = GameSelectInput();
    } while (r == 0);
    KRSPRITE** s = gSel.sprites;
    if (r == 1) {
        // Sprite indexes of the two choices; the story pair begins at index 2.
        const int chosen[2] = {gSel.mode, 2 + gSel.story};
        for (int f = 0; f < 30; ++f) {
            for (int c : chosen) SceneSpriteGrey(s[c], (f & 1) ? 128 : 192);
            Yield();
        }
        int counter[6];
        // Counters hold alpha times 16. Chosen sprites and headings start at 1920 (alpha 120) and
        // lose 128 a frame, the others start at 960 (alpha 60) and lose 64. Both reach 0 after 15
        // frames, so the whole screen disappears together.
        for (int i = 0; i < 6; ++i) counter[i] = (i == chosen[0] || i == chosen[1] || i >= 4) ? 1920 : 960;
        for (int f = 0; f < 16; ++f) {
            for (int i = 0; i < 6; ++i) {
                SceneSpriteAlpha(s[i], counter[i] / 16);
                counter[i] -= (counter[i] > 0 && (i == chosen[0] || i == chosen[1] || i >= 4)) ? 128 : 64;
                if (counter[i] < 0) counter[i] = 0;
            }
            Yield();
        }
        // Written only on confirm, so a cancel leaves the previous mode. GameStoryOff below is
        // written in both cases.
        GameMode = kModeTable[gSel.mode];
    }
    for (int i = 0; i < 6; ++i)
        if (s[i]) krSpriteDestroy(s[i]);
    GameStoryOff = gSel.story;
    krMallocFree(gSel.sprites);
    gSel.sprites = nullptr;
    GameSleep(2);
    return r == 1 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// System textures and the select font
// ---------------------------------------------------------------------------------------------
namespace {
// Parallel to FrontFirstTextures: entry i takes texture i when SceneSystemTexturesInit runs. Until
// then the texture pointers are null.
ConsoleFont gSystemFonts[6] = {
    {8, 24, nullptr, ConsoleFontIdentityMap},  {8, 24, nullptr, ConsoleFontIdentityMap},
    {8, 24, nullptr, ConsoleFontIdentityMap},  {17, 24, nullptr, ConsoleFontIdentityMap},
    {21, 24, nullptr, ConsoleFontIdentityMap}, {21, 24, nullptr, ConsoleFontIdentityMap},
};
}  // namespace

void SceneSystemTexturesInit() {
    for (int i = 0; i < 6; ++i) {
        // A texture already held is kept, so repeated calls take no further references; the font's
        // pointer is refreshed either way.
        if (!FrontFirstTextures[i]) FrontFirstTextures[i] = krTextureGetByID(0x800E1006 + uint32_t(i));
        gSystemFonts[i].texture = FrontFirstTextures[i];
    }
}

void ConsoleSelectFontSet(ConsoleText* record) {
    if (!record) return;
    record->font = &gSystemFonts[0];
    // Sets the record's own text again at its own position, so the new font applies to text that
    // is already there.
    ConsoleTextSet(record->text, record, record->x, record->y);
}
