/*
 * Plays the stage as one blocking script that runs from loading through two wave sections and two
 * boss fights to the unload. The section functions hand St1FrameWait to the stage helpers, so
 * frames keep running while the script waits for a background position or a flag. St1Body picks
 * the entry section, and StageEntryRun receives the load, body and unload as callbacks. The boss
 * fights share St1BossDone with the script, which has to clear it before creating a boss.
 */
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
// The per-frame part both waits share: the frame opening, the background and its loops.
void FrameSteps() {
    StageFrameBegin(STAGE_FLASH_LEVEL | STAGE_FLASH_COLOUR);
    StageBgCall.update();
    int32_t pos = StagePosition();
    // The loop is two 93-frame lengths long: a position of 2938 goes back to 2752, 186 lower.
    if (St1BgLoop && pos >= ST1_LOOP_TO) StageBgJump(ST1_LOOP_FROM);
    if (pos >= ST1_END_LOOP_AT) StageBgJump(ST1_END_LOOP_FROM);
    StagePositionPublish();
}

void SectionOneWaves() {
    StageBgmStart(St1BgmNumber, St1FrameWait);
    StageWaitUntil(St1FrameWait, 140);
    StageSectionBegin(GAMESECTION_1);
    StageCaptionShow(St1FrameWait);
    StageWavesUntil(2000, St1FrameWait);
    StageWavesDrain(St1FrameWait);
}

void SectionOneBoss() {
    StageWaitUntil(St1FrameWait, 2250);
    // This clear must come before the creator call, because the line after a failed creation sets
    // the flag to 1 to end the wait.
    St1BossDone = 0;
    St1BgLoop = 1;
    // A boss that could not be made reports nothing: its fight counts as over.
    if (!St1BossCall.midBoss()) St1BossDone = 1;
    StageWaitFor(St1FrameWait, &St1BossDone);
    StageSectionClose(St1FrameWait, 100, 0);
    St1BgLoop = 0;
    // The loop flag is already off here. Left on, it would throw the landing position, for example
    // 2986, back to 2752 on the next frame.
    StageBgJump(St1LoopExitPosition(StagePosition()));
}

void SectionTwoWaves() {
    if (!SoundOff()) StreamStop(0);
    StageWaitUntil(St1FrameWait, 3050);
    StageBgmStart(St1BgmNumber, St1FrameWait);
    StageSectionBegin(GAMESECTION_2);
    StageCaptionShow(St1FrameWait);
    StageWavesUntil(4640, St1FrameWait);
    EffectBgmChange(4);
    StageWavesDrain(St1FrameWait);
}

void SectionTwoBoss() {
    StageWaitUntil(St1FrameWait, 4850);
    ZakoModelFree();
    bgModelFreeUnused();
    St1BossSignal = 0;
    St1BossDone = 0;
    StageBossSignalTalk(St1BossCall.endBoss, &St1BossSignal, &St1BossDone, St1FrameWait, St1FrameWaitNoAbort);
    StageSectionClose(St1FrameWait, 100, STAGE_CLOSE_COVER);
}

// Where each start begins: the whole opening, the mid-boss, the second waves, the end boss.
constexpr StageStartRow kStarts[4] = {{0, false, -1, 0},
                                      {2240, true, -1, GAMESECTION_1},
                                      {3050, true, -1, GAMESECTION_2},
                                      {4820, true, 4, GAMESECTION_2}};

// The sections from the chosen start; an abort anywhere in them unwinds to Stage1Entry.
int St1Body() {
    const int start = StageStartSection(2);
    StageStartJump(kStarts, 4, start, St1FrameWait);
    if (start <= 0) SectionOneWaves();
    if (start <= 1) {
        SectionOneBoss();
        // A practice run that starts at the waves or at the mid-boss ends here. Starts 2 and above
        // never reach this test.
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
    // Back to -1, so that another unload without a load does not free the slot again.
    St1ArchiveSlot = -1;
}
}  // namespace

int32_t St1LoopExitPosition(int32_t position) {
    // From 2900 the distance is 148, the remainder 55 and the result 2993. A fight that ends
    // before the loop, at 2700, gives -52 and lands at 2886.
    return ST1_LOOP_TO + (position - ST1_LOOP_FROM) % ST1_LOOP_LENGTH;
}

void St1FrameWaitNoAbort() { FrameSteps(); }

void St1FrameWait() {
    FrameSteps();
    StageAbortCheck();
}

void St1ResourceInit() {
    static const uint32_t ids[5] = {0x800E0010, 0x800E0005, 0x80054003, 0x80053001, 0x80053000};
    StageResourceTake(&St1Resources, ids, 5);
    // These are nulled after St1BgLoad has run, so a pointer left from an earlier run is not taken
    // for a live record at unload.
    St1RainRecord = nullptr;
    St1GlowRecord = nullptr;
    St1MidBossEffect = nullptr;
}

void St1ResourceRelease() { StageResourceGive(&St1Resources); }

void St1Load() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St1ArchiveSlot = krFileArchiveLoad("st1_rs.kar");
    // The voice archive is held only while loading and freed below, whereas the first archive
    // stays open until the unload.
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

int Stage1Entry() { return StageEntryRun(St1Load, St1Body, St1Unload); }
