// The stage-3 task: load, the four sections by the stage position (waves, the puzzle mid-boss
// with its background loop, waves with the six-round loop, the twin end boss in the arena loop
// with its two story-demo points), the results and the unload, and its frame waits. The shared
// handshake words (St3BossDone, St3TwinPhase) and the boss creators are declared in st3.h.
#pragma once
#include <cstdint>

#include "src/game/stage.h"
#include "src/game/zako.h"
#include "src/st3/st3.h"

extern int St3ArchiveSlot;  // "st3_rs.kar", open for the whole stage (-1 none)

// The light pulse of the glowing small enemies (0..1): the red of the lit kinds' key light,
// written by the task in every frame of its wave loops.
inline float& ZakoLightPulse = ZakoLightRed;

// The two boss creators the task calls (PuzzleBossCreate, St3TwinBossCreate by default). A
// mid-boss creator that returns null, or a twin creator that leaves St3TwinPhase at -1, made no
// boss: the task counts that fight as over. A test may stand creators of its own in.
struct St3BossCalls {
    TekiRecord* (*midBoss)();
    void (*endBoss)();
};
extern St3BossCalls St3BossCall;
extern const St3BossCalls St3BossCallDefault;

// The scene function (row 4): returns 0 when the stage is over or was left. The load bias of
// the processing load (ProcessingLoadBonus) is 0 on every way out.
int Stage3Entry();
void St3Load();
// St3FrameWait: yield, hit flash onto the lights, collision pass, common step, background step,
// the background hook; then the abort jump when StageAbortFlag is set. No background loop.
// St3FrameWaitLoop: St3FrameWait, then the arena loop (at 4079 or more, back by 1199).
// St3FrameWaitNoAbort: the steps without the jump, then the arena loop (the story demos).
void St3FrameWaitLoop();
void St3FrameWaitNoAbort();
// The light pulse for the small-enemy wave frame counter c: 0.5 + sine[(2c) AND 511] / 512.
float St3LightPulseAt(int32_t c);
