#include "src/st1/stage1.h"

#include "src/demo/demo.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/bg.h"
#include "src/st1/st1bg.h"
#include "src/st1/st1boss.h"
#include "src/game/start.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krtask.h"
#include "win/api/sound.h"
#include "src/game/stageresult.h"

#include "src/korun/krdeterm.h"

int St1ArchiveSlot = -1;
int St1BgmNumber = 3;
int St1BgLoop = 0;
int St1BossDone = 0;
int St1BossSignal = 0;
StageResources St1Resources = {};
const St1BossCalls St1BossCallDefault = {St1MidBossCreate, St1BossCreate};
St1BossCalls St1BossCall = St1BossCallDefault;

namespace {
int gStartSection = -1;  // the start chosen before the load: -1 none, 0..3 a debug section

// The per-frame part both waits share (steps 1 to 6).
void FrameSteps() {
    krTaskYield();
    HitFlashLevelApply();
    HitFlashColorApply();
    GameCollisionStep();
    GameFrameUpdate();
    StageBgCall.update();
    int32_t pos = StagePosition();
    if (St1BgLoop && pos >= ST1_LOOP_TO) StageBgJump(ST1_LOOP_FROM);
    if (pos >= ST1_END_LOOP_AT) StageBgJump(ST1_END_LOOP_FROM);
    gGameCounts.bgPosition = StagePosition();
}

void WaitUntil(int32_t position) {
    while (StagePosition() < position) St1FrameWait();
}

void WaitFrames(int n) {
    for (int i = 0; i < n; ++i) St1FrameWait();
}

void WavesUntil(int32_t position) {
    ZakoScriptStart(GameStage, GameSection);
    while (StagePosition() < position) {
        St1FrameWait();
        ZakoFrame();
    }
}

void SectionOneWaves() {
    St1BgmStart(St1BgmNumber);
    WaitUntil(140);
    GameSection = GAMESECTION_1;
    GameRecordProgressUpdate();
    StageCaptionShow(St1FrameWait);
    WavesUntil(2000);
    ZakoDrain(St1FrameWait);
    ZakoRemoveAllGRPPROC();
}

void SectionOneBoss() {
    WaitUntil(2250);
    St1BossDone = 0;
    St1BgLoop = 1;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!St1BossCall.midBoss()) St1BossDone = 1;
    while (!St1BossDone) St1FrameWait();
    WaitFrames(100);
    GameBgmFade(8000, 0);
    StageResultRun(St1FrameWait);
    GameSectionEnd();
    St1BgLoop = 0;
    StageBgJump(St1LoopExitPosition(StagePosition()));
}

void SectionTwoWaves() {
    if (!SoundOff()) StreamStop(0);
    WaitUntil(3050);
    St1BgmStart(St1BgmNumber);
    GameSection = GAMESECTION_2;
    GameRecordProgressUpdate();
    JikiStageBegin();
    GameHuntersAllowed = 1;
    StageCaptionShow(St1FrameWait);
    WavesUntil(4640);
    EffectBgmChange(4);
    ZakoDrain(St1FrameWait);
    ZakoRemoveAllGRPPROC();
}

void WaitSignal() {
    while (!St1BossSignal) St1FrameWait();
}

void SectionTwoBoss() {
    WaitUntil(4850);
    ZakoModelFree();
    bgModelFreeUnused();
    St1BossSignal = 0;
    St1BossDone = 0;
    GamePlayFreeze();
    if (St1BossCall.endBoss()) {
        WaitSignal();  // flown in, holding
        if (GameDemoCheck()) DemoStageMiddle(St1FrameWaitNoAbort);
        GamePlayResume();
        St1BossSignal = 0;
        WaitSignal();  // beaten, gone
        if (GameDemoCheck()) {
            GamePlayFreeze();
            DemoStageEndRequest(St1FrameWaitNoAbort);
        }
        St1BossSignal = 0;
        while (!St1BossDone) St1FrameWait();
    } else {
        GamePlayResume();  // no boss to talk with: the players are not left frozen
    }
    WaitFrames(100);
    GameBgmFade(8000, 0);
    StageFade(120, 255);
    StageResultRun(St1FrameWait);
    GameSectionEnd();
}

// Steps 4 to 11; an abort anywhere in them unwinds to Stage1Entry.
int St1Body() {
    int start = gStartSection;
    bool practiceTwo = start < 0 && GamePracticeFlag && GameSection == GAMESECTION_2;
    if (practiceTwo) start = 2;
    switch (start) {
    case 0: StageBgJump(0); break;
    case 1: StageBgJump(2240); bgFogTimelineSeek(); break;
    case 2: StageBgJump(3050); bgFogTimelineSeek(); break;
    case 3:
        StageBgJump(4820);
        bgFogTimelineSeek();
        St1BgmStart(4);
        break;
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

void St1Unload() {
    St1BgObjectRemove();
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    St1ResourceRelease();
    GameStageEnd();
    if (St1ArchiveSlot >= 0) krFileArchiveFree(St1ArchiveSlot);
    St1ArchiveSlot = -1;
}
}  // namespace

int32_t St1LoopExitPosition(int32_t position) {
    return ST1_LOOP_TO + (position - ST1_LOOP_FROM) % ST1_LOOP_LENGTH;
}

void St1FrameWaitNoAbort() { FrameSteps(); }

void St1FrameWait() {
    FrameSteps();
    StageAbortCheck();
}

void St1BgmStart(int music) {
    GameBgmStop();
    GameBgmOpen(music);  // the wrappers stay silent while muted or fast-forwarding
    for (int i = 0; i < 20; ++i) St1FrameWait();
    GameBgmPlay();
    GameBgmLevelSet(128);
}

void St1ResourceInit() {
    static const uint32_t ids[5] = {0x800E0010, 0x800E0005, 0x80054003, 0x80053001, 0x80053000};
    StageResourceTake(&St1Resources, ids, 5);
    St1RainRecord = nullptr;
    St1GlowRecord = nullptr;
    St1MidBossEffect = nullptr;
}

void St1ResourceRelease() { StageResourceGive(&St1Resources); }

void St1Load() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St1ArchiveSlot = krFileArchiveLoad("st1_rs.kar");
    int voice = krFileArchiveLoad("st1_vo.kar");
    GameStageStart();
    MotionClipReset();
    St1BgLoad();  // bgInit, fog rows, models, motions, the master motion and the timelines
    St1ResourceInit();
    St1BgLoop = 0;
    ZakoModelLoad();
    ZakoWaveReset();
    St1BgmNumber = AltMusicFlag ? 21 : 3;
    if (voice >= 0) krFileArchiveFree(voice);
    StageFade(30, 0);
}

int Stage1Entry() {
    gStartSection = -1;
    if (DevFlags & DEVFLAG_SECSEL) gStartSection = StageSectionDebugSelect(nullptr);
    St1Load();
    StageAbortGuard(St1Body);  // the abort point: the jump comes back here
    St1Unload();
    return 0;
}
