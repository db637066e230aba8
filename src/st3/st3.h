// Stage 3's shared words and its bosses' entry points: the handshake between the stage task and
// its two bosses (the puzzle mid-boss and the twin end boss). Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;

// Cleared by the task before it creates a boss; set to 1 by the puzzle mid-boss when its enemy
// record is destroyed and by the twin end boss once its defeat has settled and no item is left
// on the field.
extern int St3BossDone;

// The twin end boss's controller state (0..36), which the controller steps through. The task
// waits for 2 or more (the pair has come in), writes 3 when the fight may begin, waits for the
// boss's done flag, writes 34 when its end demo is over and waits for 36 or more (the boss is
// gone). Only those two writes leave states 2 and 33. -1 when no twin boss was created.
extern int32_t St3TwinPhase;

// ---- the stage task (one frame of the stage, with the abort jump) ----
void St3FrameWait();

// ---- the puzzle mid-boss: creates the boss's enemy record (message 0 sent), clears
// St3BossDone; null when the enemy heap refuses ----
TekiRecord* PuzzleBossCreate();

// ---- the twin end boss: creates the controller and both twins; St3TwinPhase = 0 and
// St3BossDone = 0. Called once by the task at position 2750 ----
void St3TwinBossCreate();
// The twins' motions converted ahead of the pair (krMotionKeysPrepare), so that making it in
// play reads and converts no motion file. Each call converts the next twin's, one a call (the
// task calls it in the quiet frames before the pair comes: one twin a step), until both have
// had their turn. St3TwinBossCreate uses what is kept, frees it once the pair is made, and makes
// the same motions without it. St3TwinKeysFree (the unload) frees what is kept and starts over.
void St3TwinKeysPrepareNext();
void St3TwinKeysFree();
