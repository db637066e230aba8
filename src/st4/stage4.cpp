// The stage-4 task on the stage skeleton: load, the four sections by the stage position (the
// section-1 waves under loop A, the mid-boss in its corridor with the background looping
// 2139..2225, the section-2 waves under loop B, the boss with the background looping
// 3535..4495 and its two story-demo points), the results and the unload, and its frame waits.
#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/stageresult.h"
#include "src/game/start.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krtask.h"
#include "src/st4/st4.h"
#include "src/st4/st4bgtab.h"
#include "src/st4/st4tama.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

int St4ArchiveSlot = -1;
int St4BossState = 0;
const St4BossCalls St4BossCallDefault = {St4MidBossCreate, Boss42Create};
St4BossCalls St4BossCall = St4BossCallDefault;

namespace {
constexpr uint32_t kSoundDoorLoop = 0xF886;

// The steps every frame wait shares, up to (not including) the abort jump.
void FrameSteps(unsigned flash) {
    StageFrameBegin(flash);
    StageBgCall.update();
    if (St4StageFunc) St4StageFunc();
    if (St4LoopAOn) St4LoopAStep();
    if (St4LoopBOn) St4LoopBStep();
}
// A fight's background loop: at `at` or more, back by `back` positions.
void FightLoop(int32_t at, int32_t back) {
    if (StagePosition() >= at) St4BgShift(-back);
    StagePositionPublish();
}

int Music(int n) { return AltMusicFlag ? 24 : n; }

void SectionOneWaves() {
    St4BgmStart(Music(10));
    StageSectionBegin(GAMESECTION_1);
    StageCaptionShow(St4FrameWait);
    StageWavesUntil(730, St4FrameWait);
    EffectBgmChange(16);
    StageWavesDrain(St4FrameWait);
    GameClearColourRequest(0, 0, 0);
}

void SectionOneBoss() {
    StageWaitUntil(St4FrameWait, 1024);
    // A mid-boss that could not be made reports nothing: its fight counts as over.
    St4BossState = St4BossCall.midBoss() ? 1 : 0;
    StageWaitUntil(St4MidFrameWait, ST4_MID_SKIP_AT);
    St4BgShift(ST4_MID_SKIP);  // on to the mid-boss's corridor
    StagePositionPublish();
    StageWaitWhile(St4MidFrameWait, [] { return St4BossState != 0; });
    StageSectionClose(St4MidFrameWait, 100, STAGE_CLOSE_BULLETS);
}

void SectionTwoWaves() {
    if (!SoundOff()) StreamStop(0);
    StageWaitUntil(St4FrameWait, 2300);
    St4BgmStart(Music(11));
    StageSectionBegin(GAMESECTION_2);
    StageCaptionShow(St4FrameWait);
    StageWavesUntil(2965, St4FrameWait);
    EffectBgmChange(12);
    StageWavesDrain(St4FrameWait);
}

void SectionTwoBoss() {
    bgModelFreeUnused();
    ZakoModelFree();
    StageWaitUntil(St4FrameWait, 3300);
    const bool made = St4BossCall.boss() != nullptr;
    St4BossState = 0;
    GamePlayFreeze();
    if (made) {
        StageBossTalk(&St4BossState, St4BossFrameWait, St4BossFrameWaitNoAbort);
    } else {
        GamePlayResume();  // no boss to talk with: the players are not left frozen
    }
    StageSectionClose(St4BossFrameWait, 100, STAGE_CLOSE_COVER);
}

// Where each start begins: the opening, the mid-boss, the second waves, the boss.
constexpr StageStartRow kStarts[4] = {
    {0, false, -1, 0}, {1000, true, -1, GAMESECTION_1}, {2000, true, -1, 0}, {3299, true, -1, GAMESECTION_2}};

// The sections from the chosen start; an abort anywhere in them unwinds to Stage4Entry.
int St4Body() {
    const int start = StageStartSection(2);
    StageStartJump(kStarts, 4, start, St4FrameWait);
    StagePositionPublish();
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        if (GamePracticeFlag) return 0;  // the unload runs in Stage4Entry for this way out too
    }
    if (start <= 2) SectionTwoWaves();
    SectionTwoBoss();
    return 0;
}
}  // namespace

void St4FrameWait() {
    FrameSteps(STAGE_FLASH_LEVEL);
    StagePositionPublish();
    StageAbortCheck();
}

void St4MidFrameWait() {
    FrameSteps(STAGE_FLASH_LEVEL);
    StageAbortCheck();
    FightLoop(ST4_MID_LOOP_AT, ST4_MID_LOOP_BACK);
}

void St4BossFrameWait() {
    FrameSteps(STAGE_FLASH_COLOUR);
    StageAbortCheck();
    FightLoop(ST4_BOSS_LOOP_AT, ST4_BOSS_LOOP_BACK);
}

void St4BossFrameWaitNoAbort() {
    FrameSteps(STAGE_FLASH_COLOUR);
    FightLoop(ST4_BOSS_LOOP_AT, ST4_BOSS_LOOP_BACK);
}

void St4BgmStart(int music) { StageBgmStart(music, St4FrameWait); }

void St4Load() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St4ArchiveSlot = krFileArchiveLoad("st4_rs.kar");
    const int voice = krFileArchiveLoad("st4_vo.kar");
    GameStageStart();
    MotionClipReset();
    bgInit();
    StageResourceInit();
    St4BgInit();
    ZakoModelLoad();
    ZakoWaveReset();
    St4TamaGraphicsLoad();
    if (voice >= 0) krFileArchiveFree(voice);
    StageFade(30, 0);
}

void St4Unload() {
    StageResourceRelease();
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    St4TamaGraphicsFree();
    SoundStop(kSoundDoorLoop);
    GameClearColourRequest(0, 0, 0);
    // Every way out (an abort in the corridor too) gives the players their whole field back.
    JikiFieldXLimits[0] = -208;
    JikiFieldXLimits[1] = 208;
    St4StageFunc = nullptr;
    St4LoopAOn = St4LoopBOn = 0;
    GameStageEnd();
    if (St4ArchiveSlot >= 0) krFileArchiveFree(St4ArchiveSlot);
    St4ArchiveSlot = -1;
}

int Stage4Entry() { return StageEntryRun(St4Load, St4Body, St4Unload); }
