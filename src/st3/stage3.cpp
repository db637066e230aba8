#include "src/st3/stage3.h"

#include "src/demo/demo.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/bg.h"
#include "src/game/start.h"
#include "src/korun/krfile.h"
#include "src/korun/krtask.h"
#include "src/st3/st3bg.h"
#include "src/st3/st3bgtab.h"
#include "src/game/stageresult.h"

#include "src/korun/krdeterm.h"

int St3ArchiveSlot = -1;
int St3BossDone = 0;
int32_t St3TwinPhase = -1;
const St3BossCalls St3BossCallDefault = {PuzzleBossCreate, St3TwinBossCreate};
St3BossCalls St3BossCall = St3BossCallDefault;

namespace {
int gStartSection = -1;  // the start chosen before the load: -1 none, 0..3 a debug section

// Steps 1 to 5 of every stage-3 frame (no loop, no jump).
void FrameSteps() {
    krTaskYield();
    HitFlashLevelApply();
    HitFlashColorApply();
    GameCollisionStep();
    GameFrameUpdate();
    StageBgCall.update();
    St3BgHookRun();
    gGameCounts.bgPosition = StagePosition();
}

// A background loop: at `at` or more, the whole 16.16 frame goes back by `back` positions (the
// fraction stays).
void LoopBack(int32_t at, int32_t back) {
    if (StagePosition() >= at) {
        StageBgCall.frameSet(StageBgCall.frameGet() - int32_t(uint32_t(back) << 16));
        gGameCounts.bgPosition = StagePosition();
    }
}
void ArenaLoop() { LoopBack(ST3_ARENA_LOOP_AT, ST3_ARENA_LOOP_BACK); }

void WaitUntil(int32_t position) {
    while (StagePosition() < position) St3FrameWait();
}
void WaitUntilLoop(int32_t position) {
    while (StagePosition() < position) St3FrameWaitLoop();
}

void LightPulse() { ZakoLightPulse = St3LightPulseAt(ZakoWave.frames); }

void SectionOneWaves() {
    St3BgmStart(AltMusicFlag ? 23 : 7);
    GameSection = GAMESECTION_1;
    GameRecordProgressUpdate();
    StageCaptionShow(St3FrameWait);
    ZakoScriptStart(GameStage, GameSection);
    while (StagePosition() < 1150) {
        St3FrameWait();
        LightPulse();
        ZakoFrame();
    }
    EffectBgmChange(16);
    ZakoDrain(St3FrameWait);
    ZakoRemoveAllGRPPROC();
}

void SectionOneBoss() {
    St3BossDone = 0;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!St3BossCall.midBoss()) St3BossDone = 1;
    while (!St3BossDone) {
        St3FrameWait();
        LoopBack(ST3_MID_LOOP_AT, ST3_MID_LOOP_BACK);
    }
    St3FrameWaitN(200);
    GameBgmFade(8000, 0);
    StageResultRun(St3FrameWait);
    GameSectionEnd();
}

void SectionTwoWaves() {
    St3BgmStart(AltMusicFlag ? 23 : 8);
    GameSection = GAMESECTION_2;
    GameRecordProgressUpdate();
    JikiStageBegin();
    GameHuntersAllowed = 1;
    StageCaptionShow(St3FrameWait);
    ZakoScriptStart(GameStage, GameSection);
    int rounds = 0;
    while (StagePosition() < 2590) {
        St3FrameWait();
        LightPulse();
        ZakoFrame();
        if (StagePosition() >= ST3_SEC2_LOOP_AT) {
            ++rounds;
            if (rounds <= ST3_SEC2_ROUNDS) LoopBack(ST3_SEC2_LOOP_AT, ST3_SEC2_LOOP_BACK);
        }
    }
    EffectBgmChange(9);
    ZakoDrain(St3FrameWait);
    ZakoRemoveAllGRPPROC();
}

void SectionTwoBoss() {
    WaitUntil(2750);
    bgModelFreeUnused();
    St3BossDone = 0;
    St3TwinPhase = -1;
    St3BossCall.endBoss();
    if (St3TwinPhase >= 0) {  // a boss was made (a twin that could not be made leaves it at -1)
        while (St3TwinPhase < 2) St3FrameWaitLoop();  // the pair has come in
        if (GameDemoCheck()) DemoStageMiddle(St3FrameWaitNoAbort);
        St3TwinPhase = 3;  // the fight begins
        while (!St3BossDone) St3FrameWaitLoop();
        if (GameDemoCheck()) DemoStageEndRequest(St3FrameWaitNoAbort);
        St3TwinPhase = 34;
        while (St3TwinPhase < 36) St3FrameWaitLoop();
    }
    for (int i = 0; i < 100; ++i) St3FrameWaitLoop();
    GameBgmFade(8000, 0);
    StageFade(120, 255);
    StageResultRun(St3FrameWaitLoop);
    GameSectionEnd();
}

// Steps 4 to 11; an abort anywhere in them unwinds to Stage3Entry.
int St3Body() {
    int start = gStartSection;
    if (start < 0 && GamePracticeFlag && GameSection == GAMESECTION_2) start = 2;
    switch (start) {
    case 0: StageBgJump(ST3_START); break;
    case 1: StageBgJump(1050); bgFogTimelineSeek(); break;
    case 2: StageBgJump(1600); bgFogTimelineSeek(); break;
    case 3: StageBgJump(2650); bgFogTimelineSeek(); break;
    default: break;
    }
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        if (GamePracticeFlag) return 0;  // the unload runs in Stage3Entry for this way out too
    }
    if (start <= 2) SectionTwoWaves();
    SectionTwoBoss();
    return 0;
}

void St3Unload() {
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    StageResourceRelease();
    GameStageEnd();
    if (St3ArchiveSlot >= 0) krFileArchiveFree(St3ArchiveSlot);
    St3ArchiveSlot = -1;
    // Every way out (the end, the practice exit, the abort) leaves no load bias behind.
    ProcessingLoadBonus = 0;
    St3BgHook = nullptr;
    ZakoLightPulse = 1.0f;  // the other stages' lit enemies keep their full key light
}
}  // namespace

float St3LightPulseAt(int32_t c) { return 0.5f + float(GameSineTable[(2 * c) & 511]) / 512.0f; }

void St3FrameWait() {
    FrameSteps();
    StageAbortCheck();
}

void St3FrameWaitLoop() {
    St3FrameWait();
    ArenaLoop();
}

void St3FrameWaitNoAbort() {
    FrameSteps();
    ArenaLoop();
}

void St3FrameWaitN(int n) {
    for (int i = 0; i < n; ++i) St3FrameWait();
}

void St3BgmStart(int music) {
    GameBgmStop();
    GameBgmOpen(music);  // the wrappers stay silent while muted or fast-forwarding
    St3FrameWaitN(20);
    GameBgmPlay();
    GameBgmLevelSet(128);
}

void St3Load() {
    St3ArchiveSlot = krFileArchiveLoad("st3_rs.kar");
    int voice = krFileArchiveLoad("st3_vo.kar");
    GameStageStart();
    bgInit();
    StageResourceInit();
    MotionClipReset();
    St3BgSetup();
    ZakoModelLoad();
    ZakoWaveReset();
    ZakoLightPulse = 0.0f;
    if (voice >= 0) krFileArchiveFree(voice);
}

int Stage3Entry() {
    gStartSection = -1;
    if (DevFlags & DEVFLAG_SECSEL) gStartSection = StageSectionDebugSelect(nullptr);
    St3Load();
    StageAbortGuard(St3Body);  // the abort point: the jump comes back here
    St3Unload();
    return 0;
}
