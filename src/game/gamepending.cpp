#include "src/game/gamepending.h"

#include "src/demo/demo.h"
#include "src/sys/tgafonts.h"

#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/scorepop.h"
#include "src/game/noise.h"
#include "src/game/particle.h"
#include "src/game/replaybrowser.h"
#include "src/game/replayfile.h"
#include "src/game/replaylive.h"
#include "src/game/scorerec.h"
#include "src/game/stageresult.h"
#include "src/game/start.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/game/tekihelp.h"
#include "src/game/zako.h"
#include "src/korun/krobject.h"
#include "src/korun/krassert.h"
#include "win/api/pad.h"

#include "src/korun/krdeterm.h"

int GamePendingRefusals = 0;
void (*GameRenderHook)() = nullptr;

void GamePendingRefuse(const char* what, const char* function, int line) {
    ++GamePendingRefusals;
    krAssertFailed(what, function, "gamepending", line);
}

void PendingFadeStart(int frames, int level, float depth) { FadeFadeStart(frames, level, 0, 0, 0, depth); }
void PendingStageEnemiesReset() {
    TamaInit();
    TekiListReset();
    TekiInit();
    EffectInit();
    ParticleInit();
    HitEffInit();
    NoiseReset();
    TamaGraphicsLoad();
    ExplosionGraphicsLoad();
    HitFlashInit();
    GameCountsRefresh();
}
void PendingStageEnemiesRelease() {
    if (TamaObject && !krObjectIsDestroy(TamaObject)) krObjectDestroy(TamaObject);
    TamaObject = nullptr;
    if (TekiObject && !krObjectIsDestroy(TekiObject)) krObjectDestroy(TekiObject);
    TekiObject = nullptr;
    ParticleSceneSweep();
    EffectSceneSweep();
    HitEffExit();
    TamaGraphicsRelease();
    ExplosionGraphicsRelease();
    HitFlashExit();
    GameCountsRefresh();
}
void PendingTekiRemoveById(uint32_t id) {
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e->id == id) e->id = 0;  // freed by the next update pass
}
void PendingZakoRelease() {
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
}
void PendingJikiDemoUpdate(int player) {
    // The character's demo update replaces the slot's update handler (the tutorial's script
    // drives it); a slot without a character, or a character without that handler, refuses.
    if (player < 0 || player >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[player];
    JikiStepFunc demo = JikiCharDemoUpdate(s.chara);
    if (!demo) {
        GAME_PENDING("demo update handler");
        return;
    }
    s.update = demo;
}
void PendingJikiCollisionStep(int player) {
    if (player >= 0 && player < JIKI_SLOTS && JikiSlot[player].message) JikiCollisionStep(&JikiSlot[player]);
}
void PendingJtamaSweep() {
    JtamaSweepStop = 0;  // once before both sweeps: a hit that frees shots stops the rest
    JtamaSweep(&JtamaList1);
    JtamaSweep(&JtamaList2);
}
void PendingJtamaReset() {
    // The stage's shot pool and its object (updates and draws every shot); the stage end
    // destroys the object with the player objects.
    if (JtamaObject && !krObjectIsDestroy(JtamaObject)) krObjectDestroy(JtamaObject);
    JtamaInit();
}
namespace {
KROBJECT* sItemObject = nullptr;  // the stage's item object, made by the stage start
}
void PendingItemReset() {
    if (sItemObject && !krObjectIsDestroy(sItemObject)) krObjectDestroy(sItemObject);
    sItemObject = ItemInit();
}
void PendingItemDestroy() {
    // Destroying the item object runs ItemClear through its destroy callback.
    if (sItemObject && !krObjectIsDestroy(sItemObject)) krObjectDestroy(sItemObject);
    sItemObject = nullptr;
}
void PendingPlayerObjectsDestroy() {
    // The player object's destroy callback (JikiObjectKill) takes the slots down; the shot
    // object's frees every shot.
    JikiObjectDestroy();
    if (JtamaObject && !krObjectIsDestroy(JtamaObject)) krObjectDestroy(JtamaObject);
    JtamaObject = nullptr;
}
void PendingJikiHoldAll() {
    JikiAttackCancelAll();
    JikiStageEndHold();
}
void PendingJikiReleaseAll() {
    for (JikiSlotRecord& s : JikiSlot) {
        if (!s.message) continue;
        s.invincible = 1;
        s.lock = 0;
    }
    JikiPlayersHeld = 0;
}
void PendingReplayStageStart(int replayMode) {
    const int index = GameStage - 1;  // the stream's stage index
    GameReplayHooksInstall();
    if (replayMode == REPLAYMODE_DEMO) {
        GamePadDemoStart(index);  // the attract demo loaded the image before the stage
    } else if (replayMode == REPLAYMODE_PLAY) {
        GamePadReplayStart(index);
    } else {
        GamePadRecordStage(index);
    }
}
int PendingReplayLoad() {
    // The browser's choice: its folder and file name; nothing chosen is a failed load.
    const ReplaySelection& c = gReplaySelection;
    if (c.selection < 0 || c.name[0] == 0) return -1;
    return GamePadReplayLoad(c.folder, c.name);
}
bool PendingReplayPlaying() { return gGamePad.mode == 1 || gGamePad.mode == 2; }
void PendingGalleryRun() { GAME_PENDING("gallery"); }
void PendingPracticeSnapshot() { GAME_PENDING("practice records snapshot"); }
void PendingTitleNoticeClear() { TitleMenuNotice = 0; }

// ---- scene rows whose screens are not built yet ----
int DebugStart() { return SceneRefuse(SCENE_DEBUG); }
int ModelTestStart() { return SceneRefuse(SCENE_MODEL_TEST); }
int Stage4Entry() { return SceneRefuse(SCENE_STAGE4); }
int Stage5Entry() { return SceneRefuse(SCENE_STAGE5); }
int DebugStageSelect() { return SceneRefuse(SCENE_DEBUG_STAGE); }
int StoryRecollect() { return SceneRefuse(SCENE_STORY); }
int PracticeModeEntry() { return SceneRefuse(SCENE_PRACTICE); }
