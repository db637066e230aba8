// The stage-2 task: load, the four sections by the stage position (waves, the first boss stepped
// from here, waves, the second boss with its talk handshake through St2BossState), the results
// and the unload, and the stage's frame waits.
#include "src/demo/demo.h"
#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/start.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/korun/krtask.h"
#include "src/st2/st2.h"
#include "src/st2/st2bg.h"
#include "src/st2/st2bgtab.h"
#include "win/api/sound.h"
#include "src/game/stageresult.h"

#include "src/korun/krdeterm.h"

int St2ArchiveSlot = -1;
int St2BgmNumber = 5;
const St2BossCalls St2BossCallDefault = {Boss21Create, Boss22Create};
St2BossCalls St2BossCall = St2BossCallDefault;

namespace {
int gStartSection = -1;  // the start chosen before the load: -1 none, 0..3 a debug section

enum class Fight { None, Boss21, Boss22 };

// One stage frame up to the abort check: the yield, the flash call of the fight, the collision
// pass, the common step, the fog stepped once more than the background steps it, the
// background, and the second boss's loop. The first boss's loop comes after the abort check.
void Steps(Fight fight) {
    krTaskYield();
    // The first boss keeps its own seven lights (its step sets them, resting at 0.3).
    if (fight == Fight::None) HitFlashLevelApply();
    if (fight == Fight::Boss22) HitFlashColorApply();
    GameCollisionStep();
    GameFrameUpdate();
    bgFogTimelineStep();
    StageBgCall.update();
    if (fight == Fight::Boss22 && StagePosition() >= ST2_BOSS22_LOOP_AT) StageBgJump(ST2_BOSS22_LOOP_TO);
    gGameCounts.bgPosition = StagePosition();
}

void WaitUntil(int32_t position) {
    while (StagePosition() < position) St2FrameWait();
}

void WavesUntil(int32_t position) {
    ZakoScriptStart(GameStage, GameSection);
    while (StagePosition() < position) {
        St2FrameWait();
        ZakoFrame();
    }
}

// SC.1 ZAKO.
void SectionOneWaves() {
    St2BgmStart(St2BgmNumber);
    GameSection = GAMESECTION_1;
    GameRecordProgressUpdate();
    StageCaptionShow(St2FrameWait);
    WavesUntil(1700);
    EffectBgmChange(16);
    ZakoDrain(St2FrameWait);
    ZakoRemoveAllGRPPROC();
}

// SC.1 BOSS: the boss is stepped from here while St2BossState is not 0.
void SectionOneBoss() {
    WaitUntil(1870);
    St2BossCall.boss21();
    St2BossState = 1;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!Boss21) St2BossState = 0;
    while (St2BossState != 0) {
        St2FrameWaitBoss21();
        Boss21Step();
    }
    for (int i = 0; i < 100; ++i) St2FrameWaitBoss21();
    GameBgmFade(8000, 0);
    StageResultRun(St2FrameWaitBoss21);
    Boss21End();
    GameSectionEnd();
}

// SC.2 ZAKO.
void SectionTwoWaves() {
    St2BgmStart(St2BgmNumber);
    GameSection = GAMESECTION_2;
    GameRecordProgressUpdate();
    JikiStageBegin();
    GameHuntersAllowed = 1;
    StageCaptionShow(St2FrameWait);
    WaitUntil(2400);
    WavesUntil(4540);
    ZakoDrain(St2FrameWait);
    ZakoRemoveAllGRPPROC();
    GameBgmFade(4000, 64);
}

void WaitBoss22While(bool (*keep)()) {
    while (keep()) St2FrameWaitBoss22();
}

// SC.2 BOSS: the talk handshake through St2BossState.
void SectionTwoBoss() {
    WaitUntil(4700);
    ZakoModelFree();
    St2BgmStart(6);
    const bool made = St2BossCall.boss22() != nullptr;
    St2BossState = 0;
    GamePlayFreeze();
    if (made) {
        WaitBoss22While([] { return St2BossState == 0; });  // the entry is done
        if (GameDemoCheck()) DemoStageMiddle(St2FrameWaitBoss22NoAbort);
        St2BossState = 2;
        GamePlayResume();
        WaitBoss22While([] { return St2BossState == 2; });  // beaten or out of time, the field clear
        if (GameDemoCheck()) {
            GamePlayFreeze();
            DemoStageEndRequest(St2FrameWaitBoss22NoAbort);
        }
        St2BossState = 4;
        WaitBoss22While([] { return St2BossState == 4; });  // the record is gone
    } else {
        GamePlayResume();  // no boss to talk with: the players are not left frozen
    }
    for (int i = 0; i < 100; ++i) St2FrameWaitBoss22();
    GameBgmFade(8000, 0);
    StageFade(120, 255);
    StageResultRun(St2FrameWaitBoss22);
    GameSectionEnd();
}

// The choice of where to begin and the sections; an abort anywhere in them unwinds to
// Stage2Entry.
int St2Body() {
    int start = gStartSection;
    if (start < 0 && GamePracticeFlag && GameSection == GAMESECTION_2) start = 2;
    switch (start) {
    case 1: StageBgJump(2066); bgFogTimelineSeek(); break;
    case 2: StageBgJump(2307); bgFogTimelineSeek(); break;
    case 3: StageBgJump(4500); bgFogTimelineSeek(); break;
    default: break;
    }
    // A debug start past a section's opening stands in that section (the result screens
    // rate the section they end).
    if (start >= 1) GameSection = start == 1 ? GAMESECTION_1 : GAMESECTION_2;
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        if (GamePracticeFlag) return 0;
    }
    if (start <= 2) SectionTwoWaves();
    SectionTwoBoss();
    return 0;
}
}  // namespace

void St2FrameWait() {
    Steps(Fight::None);
    StageAbortCheck();
}

void St2FrameWaitBoss21() {
    Steps(Fight::Boss21);
    StageAbortCheck();
    // Back by 238 positions, keeping the fraction of the frame (the background's own clock
    // reads whole positions: the fraction is the master's).
    if (StagePosition() >= ST2_BOSS21_LOOP_AT) {
        int32_t frame = StageBgCall.frameGet();
        if (StageBgCall.frameGet == StageBgCallDefault.frameGet && BgMaster) frame = krMotionFrameGet(BgMaster);
        StageBgCall.frameSet(int32_t(uint32_t(frame) - (uint32_t(ST2_BOSS21_LOOP_BACK) << 16)));
    }
}

void St2FrameWaitBoss22() {
    Steps(Fight::Boss22);
    StageAbortCheck();
}

void St2FrameWaitBoss22NoAbort() { Steps(Fight::Boss22); }

void St2BgmStart(int music) {
    GameBgmStop();
    GameBgmOpen(music);  // the wrappers stay silent while muted or fast-forwarding
    for (int i = 0; i < 20; ++i) St2FrameWait();
    GameBgmPlay();
    GameBgmLevelSet(128);
}

void St2Load() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St2ArchiveSlot = krFileArchiveLoad("st2_rs.kar");
    const int voice = krFileArchiveLoad("st2_vo.kar");
    GameStageStart();
    MotionClipReset();
    St2BgLoadBegin();  // bgInit and the fog rows
    StageResourceInit();
    ZakoModelLoad();
    ZakoWaveReset();
    St2BgLoadModels();  // the models, the master motion, the timelines, the rain texture
    St2ShotLoad();
    GameBgmStop();
    St2BgmNumber = AltMusicFlag ? 22 : 5;
    if (voice >= 0) krFileArchiveFree(voice);
    Boss21 = nullptr;
    StageFade(30, 0);
}

void St2Unload() {
    StageResourceRelease();
    St2ShotRelease();
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    GameStageEnd();
    St2BgObjectRemove();  // the rain left to run out, its texture, the beams and the strips
    if (St2ArchiveSlot >= 0) krFileArchiveFree(St2ArchiveSlot);
    St2ArchiveSlot = -1;
}

int Stage2Entry() {
    gStartSection = -1;
    if (DevFlags & DEVFLAG_SECSEL) gStartSection = StageSectionDebugSelect(nullptr);
    St2Load();
    StageAbortGuard(St2Body);  // the abort point: the jump comes back here
    if (Boss21) Boss21End();
    St2Unload();
    return 0;
}
