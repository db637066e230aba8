// The stage-1 task: load, the four sections by the stage position (waves, mid-boss, waves,
// end boss with its talk handshake), the results and the unload, and its frame waits.
#pragma once
#include <cstdint>

#include "src/game/stage.h"

extern int St1ArchiveSlot;   // "st1_rs.kar", open for the whole stage (-1 none)
extern int St1BgmNumber;     // music of the sections: 3, or 21 with AltMusicFlag
extern int St1BgLoop;        // the mid-boss fight: the background stays inside 2752..2937
extern int St1BossDone;      // a boss's fight and leaving are over
extern int St1BossSignal;    // the end boss's two talk points
extern StageResources St1Resources;

// The two boss creators the task calls (St1MidBossCreate, St1BossCreate by default; null when
// the boss could not be made, and the task then counts that fight as over). A test may stand
// creators of its own in, as it stands a clock in for the background master.
struct TekiRecord;
struct St1BossCalls {
    TekiRecord* (*midBoss)();
    TekiRecord* (*endBoss)();
};
extern St1BossCalls St1BossCall;
extern const St1BossCalls St1BossCallDefault;

// The scene function (rows 2, 7 and 8): returns 0 when the stage is over or was left.
int Stage1Entry();
void St1Load();
// One stage frame: yield, hit flash onto the lights, collision pass, common step, background
// step, background loops; then the abort jump when StageAbortFlag is set (a StageAbort thrown
// to Stage1Entry). St1FrameWaitNoAbort is the same without the jump (story demos).
void St1FrameWait();
void St1FrameWaitNoAbort();
void St1ResourceInit();
void St1ResourceRelease();
// Where the background lands when the mid-boss fight ends at position: 2938 + the remainder of
// (position - 2752) by 93, truncated toward zero.
int32_t St1LoopExitPosition(int32_t position);

constexpr int32_t ST1_LOOP_FROM = 2752, ST1_LOOP_TO = 2938, ST1_LOOP_LENGTH = 93;
constexpr int32_t ST1_END_LOOP_AT = 12275, ST1_END_LOOP_FROM = 5075;
