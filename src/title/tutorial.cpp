// The how-to-play tutorial: a live player ship acts on a fixed script against small enemies and
// bullets while a two-line message window explains the shot, the special attack, the bomb, the
// tension gauge and the high-tension attack, with a pad picture whose keys show what the ship
// is doing. START on the pad of a player entering the game ends it at once. The scene owns the
// ship, the enemies and the bullets only while it runs and gives back everything it made.
//
// The ship is flown through the shared character framework (JkPreview / JkAttack of its
// character's definition in the character table, which also says where the ship starts). A
// character whose ship module is not built yet has no definition: the scene then runs without
// a ship (the player set-up has refused it already).
#include "src/title/ending.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/demo/window.h"
#include "src/demo/windows.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jkchar.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/game/zako.h"
#include "src/game/zakoatk.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/sys/sjis.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

const TutorialButtonName TutorialButtonNames[8] = {
    {"Ａボタン", 0x10},   {"Ｂボタン", 0x20},   {"Ｘボタン", 0x40},   {"Ｙボタン", 0x100},
    {"左トリガ", 0x2000}, {"右トリガ", 0x400},  {"白ボタン", 0x4000}, {"黒ボタン", 0x800},
};

namespace {
constexpr TutorialSpawnRow Row(int r) {
    constexpr int16_t xs[4] = {0, 80, 180, 230};
    constexpr int32_t headings[4] = {51836, 49425, 48330, 46988};
    return {int16_t(17 * r), xs[r % 4], headings[r % 4]};
}
}  // namespace

const TutorialSpawnRow TutorialFinalSpawns[45] = {
    Row(0),  Row(1),  Row(2),  Row(3),  Row(4),  Row(5),  Row(6),  Row(7),  Row(8),  Row(9),  Row(10), Row(11),
    Row(12), Row(13), Row(14), Row(15), Row(16), Row(17), Row(18), Row(19), Row(20), Row(21), Row(22), Row(23),
    Row(24), Row(25), Row(26), Row(27), Row(28), Row(29), Row(30), Row(31), Row(32), Row(33), Row(34), Row(35),
    Row(36), Row(37), Row(38), Row(39), Row(40), Row(41), Row(42), Row(43), {1000, 0, 0},
};
TutorialReport TutorialLast = {};

namespace {
// ---- the enemies ----
const ZakoAttackEntry kNoAttack[] = {{0, 0, 0, nullptr}};
const int32_t kApproachMove[4] = {0, 0, 49140, 768};
int32_t gFinalMove[4] = {0, 0, 0, 1152};  // the heading is set before each spawn
const ZakoDesc kApproach = {0, kApproachMove, kNoAttack, 100, 1, 3, 1, 1, 384, 0};
const ZakoDesc kFinal = {0, gFinalMove, kNoAttack, 100, 1, 3, 1, 1, 0, 0};
constexpr int32_t kEnemyX = 28160, kEnemyY = 81920;

void Spawn(int32_t x, int32_t y, const ZakoDesc* desc, int hp) {
    if (TekiRecord* e = ZakoSpawn(x, y, desc)) e->hp = hp;
}

// ---- the ship ----
JikiSlotRecord& Ship() { return JikiSlot[0]; }
// The definition from the character table of the ship in play; null without one.
const JkCharDef* ShipDef() {
    const JikiSlotRecord& s = Ship();
    return s.message ? JikiCharDef(s.chara) : nullptr;
}
void ShipPreview(int code) {
    if (const JkCharDef* d = ShipDef()) JkPreview(*d, &Ship(), code);
}
void ShipAttack(int request) {
    const JkCharDef* d = ShipDef();
    if (d && Ship().pwork) JkAttack(*d, &Ship(), request);
}
constexpr int kPreviewSetUp = 0, kPreviewDestroy = 1, kPreviewShot = 2, kPreviewSpecialStart = 3,
              kPreviewSpecialTurn = 4, kPreviewSpecialEnd = 5;

// ---- the tutorial record ----
struct TutorialUser {
    KRTEXTURE* pad;
    KRTEXTURE* keys;
    KRSPRITE* sprites[6];  // pad, shot key, bomb key, two captions, pointer
    intptr_t fade;         // 1 in from black, 2 out to black, 0 none
    intptr_t shotKey;      // 0 up, 1 blinking, 2 held
    intptr_t bombKey;
    intptr_t counter;
};
enum { kPad, kShotKey, kBombKey, kShotCaption, kBombCaption, kPointer };
EffectRecord* gRecord = nullptr;
TutorialUser* User() { return gRecord ? EffectUser<TutorialUser>(gRecord) : nullptr; }

bool Pressed(intptr_t state, intptr_t counter) { return state == 2 || (state == 1 && (counter & 16) == 0); }

void TutorialUpdate(EffectRecord* rec) {
    TutorialUser* u = EffectUser<TutorialUser>(rec);
    ++u->counter;
    HitFlashLevelApply();
    GameCollisionStep();
    ZakoFrame();
    JikiDemoUpdate();
    SceneSpriteMove(u->sprites[kShotKey], 64, Pressed(u->shotKey, u->counter) ? 351 : 349);
    SceneSpriteMove(u->sprites[kBombKey], 143, Pressed(u->bombKey, u->counter) ? 344 : 342);
    if (KRSPRITE* p = u->sprites[kPointer]) {
        if (u->shotKey == 0 && u->bombKey == 0) {
            p->flags &= ~uint32_t(KRSP_DISP);
        } else {
            p->flags |= KRSP_DISP;
            if (u->shotKey != 0) SceneSpriteMove(p, 56, 302);
            else SceneSpriteMove(p, 135, 295);
        }
    }
}

void TutorialDraw(EffectRecord* rec) {
    TutorialUser* u = EffectUser<TutorialUser>(rec);
    JikiDemoDraw();
    EffectViewScreenSet();
    krDeviceBlendModeSet(0);
    int alpha = 0;
    if (u->fade == 1) {
        alpha = int((8 - u->counter) * 255 / 8);
        if (u->counter > 7) u->fade = 0;
    } else if (u->fade == 2) {
        alpha = u->counter < 8 ? int(u->counter * 255 / 8) : 255;
    }
    if (alpha <= 0) return;
    if (alpha > 255) alpha = 255;
    EndingCanvasQuad(2.0f, uint32_t(alpha) << 24, uint32_t(alpha) << 24, true);
}

void TutorialKill(EffectRecord* rec) {
    TutorialUser* u = EffectUser<TutorialUser>(rec);
    for (KRSPRITE*& s : u->sprites) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    if (u->pad) krTextureRelease(u->pad);
    if (u->keys) krTextureRelease(u->keys);
    u->pad = u->keys = nullptr;
}

void TutorialSpritesCreate(TutorialUser* u) {
    *u = TutorialUser{};
    u->pad = krTextureGetByID(TUTORIAL_PAD_TEXTURE);
    u->keys = krTextureGetByID(TUTORIAL_KEY_TEXTURE);
    const struct {
        uint32_t texture;
        int bound, x, y;
    } kSprites[6] = {
        {TUTORIAL_PAD_TEXTURE, 0, 10, 530},    {TUTORIAL_BUTTON_TEXTURE, 0, 64, 349},
        {TUTORIAL_BUTTON_TEXTURE, 1, 143, 342}, {TUTORIAL_KEY_TEXTURE, 5, 50, 393},
        {TUTORIAL_KEY_TEXTURE, 6, 130, 393},   {TUTORIAL_KEY_TEXTURE, 4, 56, 302},
    };
    for (int i = 0; i < 6; ++i) {
        u->sprites[i] = krSpriteCreate();
        SceneSpritePlace(u->sprites[i], 80, kSprites[i].texture, kSprites[i].bound, kSprites[i].x, kSprites[i].y);
    }
    if (u->sprites[kPointer]) u->sprites[kPointer]->flags &= ~uint32_t(KRSP_DISP);
    u->fade = 1;
}

// ---- the script ----
WindowsSlot* gWindow = nullptr;
bool gStopped = false;

// Clears the window and prints two lines (UTF-8; %s in a line is the button name given).
void Page(const char* line1, const char* line2, const char* button = nullptr) {
    if (!gWindow) return;
    WindowClear(gWindow->window);
    for (const char* line : {line1, line2}) {
        char utf8[256], sjis[256];
        std::snprintf(utf8, sizeof utf8, line, button ? button : "", button ? button : "");
        SjisFromUtf8(sjis, sizeof sjis, utf8);
        WindowsPrint(sjis, gWindow, 0);
    }
    ++TutorialLast.pages;
}

// START newly pressed on the pad of a player entering the game ends the script.
bool StartCheck() {
    if (gStopped) return true;
    for (int p = 0; p < 2; ++p) {
        if (CreditRecords[p].entryState != ENTRY_JOIN || !(MenuTrigger(p) & MENU_START)) continue;
        gStopped = true;
        TutorialLast.startExit = 1;
        GameSoundPlay(SE_CHOICE);
        return true;
    }
    return false;
}
bool Yield() {
    if (StartCheck()) return false;
    krTaskYield();
    ++TutorialLast.frames;
    return true;
}
bool ShotFrame() {
    if (!Yield()) return false;
    ShipPreview(kPreviewShot);
    return true;
}
bool RestFrame() {
    if (!Yield()) return false;
    ShipAttack(0);
    return true;
}
void Keys(int shot, int bomb) {
    if (TutorialUser* u = User()) {
        u->shotKey = shot;
        u->bombKey = bomb;
    }
}
void CounterReset() {
    if (TutorialUser* u = User()) u->counter = 0;
}
bool Rest(int n) {
    for (int i = 0; i < n; ++i)
        if (!RestFrame()) return false;
    return true;
}

// The script; false once START has ended it.
bool TutorialScript() {
    const char* shotName = TutorialButtonNames[0].name;
    const char* bombName = TutorialButtonNames[1].name;

    Page("　%sで通常攻撃、%sを押しつづけると", "　翠鏡攻撃を行います。", shotName);
    for (int pass = 0; pass < 2; ++pass) {
        Keys(1, 0);
        CounterReset();
        for (int f = 0; f < 120; ++f)
            if (!ShotFrame()) return false;
        if (!Rest(20)) return false;
        Keys(2, 0);
        if (!Yield()) return false;
        ShipPreview(kPreviewSpecialStart);
        for (int f = 0; f < 120; ++f) {
            if (!Yield()) return false;
            ShipPreview(kPreviewSpecialTurn);
        }
        if (!Yield()) return false;
        ShipPreview(kPreviewSpecialEnd);
        if (!Rest(20)) return false;
    }

    Page("　%sは特殊攻撃（ボム）です。", "　使用の際はプレイヤーは無敵になります。", bombName);
    Keys(0, 2);
    if (!Yield()) return false;
    ShipAttack(4);
    for (int f = 0; f < 260; ++f) {
        if (f == 30) Keys(0, 0);
        if (!RestFrame()) return false;
    }

    Page("　敵や弾にプレイヤーが近づくとテンションが", "　上昇し、取得するスコアに倍率がかかります。");
    Keys(1, 0);
    CounterReset();
    for (int f = 0; f < 32; ++f) {
        if (f % 8 == 0) Spawn(kEnemyX, kEnemyY, &kApproach, 16);
        if (!ShotFrame()) return false;
    }
    Keys(0, 0);
    for (int f = 0; f < 110; ++f) {
        if (f % 16 == 0) Spawn(kEnemyX, kEnemyY, &kApproach, 40);
        if (!RestFrame()) return false;
    }
    Keys(1, 0);
    CounterReset();
    for (int f = 0; f < 80; ++f)
        if (!ShotFrame()) return false;
    Keys(0, 0);
    if (!Rest(80)) return false;

    Page("　最高状態のテンション時には、通常攻撃が", "　高威力のハイテンション攻撃に変化します。");
    Keys(1, 0);
    CounterReset();
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < 144; ++f) {
            if (f >= 32 && f <= 112 && f % 8 == 0) BulletSpawnTable[0](kEnemyX, kEnemyY, 0, 2048, 49140);
            if (!ShotFrame()) return false;
        }
    Keys(0, 0);
    if (!Rest(50)) return false;

    if (!Yield()) return false;
    ShipPreview(kPreviewSpecialStart);
    Keys(2, 0);
    const TutorialSpawnRow* row = TutorialFinalSpawns;
    for (int f = 0; f < 870; ++f) {
        if (f == 0) Page("　また、翠鏡攻撃で敵を破壊した場合、", "　その時のテンションの高さに応じて・・・");
        if (f == 230) Page("　出現するアイテムの個数に倍率がかかる様に", "　なります（この時のアイテムは全て自動回収）。");
        if (f == 460) Page("　翠鏡攻撃を駆使しながら敵や弾に接近して", "　ゆく事が、ハイスコアへの近道になります。");
        if (f == 690) Page("　説明は以上です。", "　健闘を祈ります。");
        if (f == row->frame) {
            gFinalMove[2] = row->heading;
            Spawn(int32_t(row->x) * 256, kEnemyY, &kFinal, 150);
            ++TutorialLast.finalSpawns;
            TutorialLast.lastSpawnFrame = f;
            ++row;
        }
        if (!Yield()) return false;
        ShipPreview(kPreviewSpecialTurn);
    }

    if (!Yield()) return false;
    ShipPreview(kPreviewSpecialEnd);
    return Rest(42);
}
}  // namespace

int TutorialEntry() {
    TutorialLast = TutorialReport{};
    gStopped = false;
    JikiSlot[1].collision = 0;
    const int demoArchive = krFileArchiveLoad(KAR_DEMO);
    WindowsInit();
    gWindow = WindowsOpen(2, 0, 464, 24, 0x6B8129);

    gRecord = EffectCreate();
    if (gRecord) {
        gRecord->flags = 0;
        gRecord->update = TutorialUpdate;
        gRecord->draw = TutorialDraw;
        gRecord->kill = TutorialKill;
        TutorialSpritesCreate(User());
    }

    // The enemy models stay for the scene (the clean-up frees them).
    if (ZakoArchiveSlot < 0) ZakoModelLoad();
    Spawn(30720, -92160, &kApproach, 65535);
    KRSPRITE* caption = krSpriteCreate();
    SceneSpritePlace(caption, 80, FID_DEMO_MARK, -1, 302, 440);

    GameTutorialSetup();
    JikiSlotRecord& s = Ship();
    s.collision = 1;
    if (const JkCharDef* d = ShipDef()) {
        s.pbody = nullptr;  // the set-up's load makes the body
        ShipPreview(kPreviewSetUp);
        s.x = d->tutorial.x;
        s.y = d->tutorial.y;
    }

    TutorialScript();

    if (caption) krSpriteDestroy(caption);
    while (TekiList) TekiFree(TekiList);
    SoundStopAll();
    Keys(0, 0);
    if (TutorialUser* u = User()) {
        u->fade = 2;
        u->counter = 0;
    }
    ExplosionKillAll();
    ItemStageDestroy();
    TamaListClear(&TamaListOrdinary);
    TamaListClear(&TamaListShootable);
    TamaListClear(&TamaListLaser);
    for (int f = 0; f < 8; ++f) {
        krTaskYield();
        ShipAttack(0);
    }
    if (gWindow) WindowClear(gWindow->window);
    krTaskYield();
    ShipPreview(kPreviewDestroy);
    krTaskYield();
    JikiRemoveAll();
    // The destroy above freed the work block, so the removal passes the ship by: its lights
    // go here.
    JikiLightsDestroy(0);
    GameTutorialRestore();
    if (demoArchive >= 0) krFileArchiveFree(demoArchive);
    if (gRecord) EffectKill(gRecord);
    gRecord = nullptr;
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    GameResourcesReleaseIfLoaded();
    CharacterSelectApply();
    // Closing every window destroys the tutorial's window once, with its frame.
    WindowsCloseAll();
    WindowsExit();
    gWindow = nullptr;
    return 0;
}
