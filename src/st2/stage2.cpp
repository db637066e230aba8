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
enum class Fight { None, Boss21, Boss22 };

// One stage frame up to the abort check: the frame opening with the flash call of the fight,
// the fog stepped once more than the background steps it, the background, and the second boss's
// loop. The first boss's loop comes after the abort check.
void Steps(Fight fight) {
    // The first boss keeps its own seven lights (its step sets them, resting at 0.3).
    StageFrameBegin(fight == Fight::None ? STAGE_FLASH_LEVEL : fight == Fight::Boss22 ? STAGE_FLASH_COLOUR : 0u);
    bgFogTimelineStep();
    StageBgCall.update();
    if (fight == Fight::Boss22 && StagePosition() >= ST2_BOSS22_LOOP_AT) StageBgJump(ST2_BOSS22_LOOP_TO);
    StagePositionPublish();
}

// SC.1 ZAKO.
void SectionOneWaves() {
    StageBgmStart(St2BgmNumber, St2FrameWait);
    StageSectionBegin(GAMESECTION_1);
    StageCaptionShow(St2FrameWait);
    StageWavesUntil(1700, St2FrameWait);
    EffectBgmChange(16);
    StageWavesDrain(St2FrameWait);
}

// SC.1 BOSS: the boss is stepped from here while St2BossState is not 0.
void SectionOneBoss() {
    StageWaitUntil(St2FrameWait, 1870);
    St2BossCall.boss21();
    St2BossState = 1;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!Boss21) St2BossState = 0;
    while (St2BossState != 0) {
        St2FrameWaitBoss21();
        Boss21Step();
    }
    StageWaitFrames(St2FrameWaitBoss21, 100);
    GameBgmFade(8000, 0);
    StageResultRun(St2FrameWaitBoss21);
    Boss21End();
    GameSectionEnd();
}

// SC.2 ZAKO.
void SectionTwoWaves() {
    StageBgmStart(St2BgmNumber, St2FrameWait);
    StageSectionBegin(GAMESECTION_2);
    StageCaptionShow(St2FrameWait);
    StageWaitUntil(St2FrameWait, 2400);
    StageWavesUntil(4540, St2FrameWait);
    StageWavesDrain(St2FrameWait);
    GameBgmFade(4000, 64);
}

// SC.2 BOSS: the talk handshake through St2BossState.
void SectionTwoBoss() {
    StageWaitUntil(St2FrameWait, 4700);
    ZakoModelFree();
    StageBgmStart(6, St2FrameWait);
    const bool made = St2BossCall.boss22() != nullptr;
    St2BossState = 0;
    GamePlayFreeze();
    if (made) {
        StageBossTalk(&St2BossState, St2FrameWaitBoss22, St2FrameWaitBoss22NoAbort);
    } else {
        GamePlayResume();  // no boss to talk with: the players are not left frozen
    }
    StageSectionClose(St2FrameWaitBoss22, 100, STAGE_CLOSE_COVER);
}

// Where each start begins: the whole opening (no jump), the first boss, the second waves, the
// second boss.
constexpr StageStartRow kStarts[4] = {{-1, false, -1, 0},
                                      {2066, true, -1, GAMESECTION_1},
                                      {2307, true, -1, GAMESECTION_2},
                                      {4500, true, -1, GAMESECTION_2}};

// The sections from the chosen start; an abort anywhere in them unwinds to Stage2Entry.
int St2Body() {
    const int start = StageStartSection(2);
    StageStartJump(kStarts, 4, start, St2FrameWait);
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        if (GamePracticeFlag) return 0;
    }
    if (start <= 2) SectionTwoWaves();
    SectionTwoBoss();
    return 0;
}

// The way out of every run: a first boss still held (an abort in its fight) ends first.
void St2Leave() {
    if (Boss21) Boss21End();
    St2Unload();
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

int Stage2Entry() { return StageEntryRun(St2Load, St2Body, St2Leave); }
