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
#include "src/st3/puzzle.h"
#include "src/st3/st3eff.h"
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
// The frame opening, the background and its hook (no loop, no jump).
void FrameSteps() {
    StageFrameBegin(STAGE_FLASH_LEVEL | STAGE_FLASH_COLOUR);
    StageBgCall.update();
    St3BgHookRun();
    StagePositionPublish();
}

// A background loop: at `at` or more, the whole 16.16 frame goes back by `back` positions (the
// fraction stays).
void LoopBack(int32_t at, int32_t back) {
    if (StagePosition() >= at) {
        StageBgCall.frameSet(StageBgCall.frameGet() - int32_t(uint32_t(back) << 16));
        StagePositionPublish();
    }
}
void ArenaLoop() { LoopBack(ST3_ARENA_LOOP_AT, ST3_ARENA_LOOP_BACK); }

void LightPulse() { ZakoLightPulse = St3LightPulseAt(ZakoWave.frames); }

void SectionOneWaves() {
    StageBgmStart(AltMusicFlag ? 23 : 7, St3FrameWait);
    StageSectionBegin(GAMESECTION_1);
    StageCaptionShow(St3FrameWait);
    StageWavesUntil(1150, St3FrameWait, LightPulse);
    EffectBgmChange(16);
    StageWavesDrain(St3FrameWait);
}

// The mid-boss fight's frame: the puzzle keeps the background in its loop.
void MidBossWait() {
    St3FrameWait();
    LoopBack(ST3_MID_LOOP_AT, ST3_MID_LOOP_BACK);
}

void SectionOneBoss() {
    St3BossDone = 0;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!St3BossCall.midBoss()) St3BossDone = 1;
    StageWaitFor(MidBossWait, &St3BossDone);
    StageSectionClose(St3FrameWait, 200, 0);
}

// The section-2 waves' loop: each time the position reaches the loop's end, one round is
// counted, and the first ST3_SEC2_ROUNDS of them go back.
int gSectionTwoRounds = 0;
void SectionTwoLoop() {
    if (StagePosition() >= ST3_SEC2_LOOP_AT) {
        ++gSectionTwoRounds;
        if (gSectionTwoRounds <= ST3_SEC2_ROUNDS) LoopBack(ST3_SEC2_LOOP_AT, ST3_SEC2_LOOP_BACK);
    }
}

void SectionTwoWaves() {
    StageBgmStart(AltMusicFlag ? 23 : 8, St3FrameWait);
    StageSectionBegin(GAMESECTION_2);
    StageCaptionShow(St3FrameWait);
    gSectionTwoRounds = 0;
    StageWavesUntil(2590, St3FrameWait, LightPulse, SectionTwoLoop);
    EffectBgmChange(9);
    StageWavesDrain(St3FrameWait);
}

// The frames before the twins come: the waves are over, so each converts one twin's motions
// until both are kept.
void TwinsAwaited() {
    St3TwinKeysPrepareNext();
    St3FrameWait();
}

void SectionTwoBoss() {
    StageWaitUntil(TwinsAwaited, 2750);
    bgModelFreeUnused();
    St3BossDone = 0;
    St3TwinPhase = -1;
    St3BossCall.endBoss();
    if (St3TwinPhase >= 0) {  // a boss was made (a twin that could not be made leaves it at -1)
        StageWaitWhile(St3FrameWaitLoop, [] { return St3TwinPhase < 2; });  // the pair has come in
        if (GameDemoCheck()) DemoStageMiddle(St3FrameWaitNoAbort);
        St3TwinPhase = 3;  // the fight begins
        StageWaitFor(St3FrameWaitLoop, &St3BossDone);
        if (GameDemoCheck()) DemoStageEndRequest(St3FrameWaitNoAbort);
        St3TwinPhase = 34;
        StageWaitWhile(St3FrameWaitLoop, [] { return St3TwinPhase < 36; });
    }
    StageSectionClose(St3FrameWaitLoop, 100, STAGE_CLOSE_COVER);
}

// Where each start begins: the opening, the puzzle, the second waves, the twins.
constexpr StageStartRow kStarts[4] = {
    {ST3_START, false, -1, 0}, {1050, true, -1, 0}, {1600, true, -1, 0}, {2650, true, -1, 0}};

// The sections from the chosen start; an abort anywhere in them unwinds to Stage3Entry.
int St3Body() {
    const int start = StageStartSection(2);
    StageStartJump(kStarts, 4, start, St3FrameWait);
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        if (GamePracticeFlag) return 0;  // the unload runs in Stage3Entry for this way out too
    }
    if (start <= 2) SectionTwoWaves();
    SectionTwoBoss();
    return 0;
}

// The pictures the bosses and their effects make in play (the puzzle's grid and banner, the
// twins' charge, light and thunder), held from the load to the unload.
constexpr uint32_t kHeldTextures[7] = {PUZZLE_TEX_COLUMN, PUZZLE_TEX_HELD, PUZZLE_TEX_ROW, PUZZLE_TEX_BANNER,
                                       ST3_TEX_CHARGE,    ST3_TEX_LIGHT,   ST3_TEX_THUNDER};
KRTEXTURE* gHeldTextures[7] = {};

void St3Unload() {
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    StageTexturesGive(gHeldTextures, 7);
    St3TwinKeysFree();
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

void St3Load() {
    St3ArchiveSlot = krFileArchiveLoad("st3_rs.kar");
    int voice = krFileArchiveLoad("st3_vo.kar");
    GameStageStart();
    bgInit();
    StageResourceInit();
    StageTexturesTake(gHeldTextures, kHeldTextures, 7);
    MotionClipReset();
    St3BgSetup();
    ZakoModelLoad();
    ZakoWaveReset();
    ZakoLightPulse = 0.0f;
    if (voice >= 0) krFileArchiveFree(voice);
}

int Stage3Entry() { return StageEntryRun(St3Load, St3Body, St3Unload); }
