// Stage 1's background: its three timelines, the loading of its scenery into the background
// module, the events the timeline runs (rain start and stop, the glow over the end-boss area)
// and the background loops of the stage's frame wait. The stage task calls St1BgLoad from its
// load, St1BgLoopApply once per frame after bgUpdate and St1BgObjectRemove from its unload.
#pragma once
#include <cstdint>

#include "src/game/bg.h"
#include "src/korun/vecmat.h"

constexpr int ST1_MODEL_ROWS = 81, ST1_FOG_ROWS = 7, ST1_EVENT_ROWS = 3;
extern const StageModelTimeline St1ModelTimeline[ST1_MODEL_ROWS + 1];
extern const StageFogTimeline St1FogTimeline[ST1_FOG_ROWS + 1];
extern const StageEventTimeline St1EventTimeline[ST1_EVENT_ROWS + 1];

// The stage's effect records (null when none): the rain curtain and the glow.
extern void* St1RainRecord;
extern void* St1GlowRecord;

// bgInit and the fog rows, the background models and their motions, the master motion (played
// even when its entry is missing) and the model and event rows. "st1_rs.kar" must be loaded.
void St1BgLoad();

// The background loops of one stage frame: with midBossLoop set and the position at 2938 or
// more, back to 2752; at 12275 or more, back to 5075 (the end-boss fight's loop).
constexpr int ST1_LOOP_START = 2752, ST1_LOOP_END = 2938, ST1_LOOP_PHASE = 93;
constexpr int ST1_BOSS_LOOP_AT = 12275, ST1_BOSS_LOOP_TO = 5075;
void St1BgLoopApply(bool midBossLoop);
// Where the background leaves the mid-boss loop from a position: 2938 + (position - 2752) rem 93,
// the remainder taking the sign of position - 2752.
constexpr int St1BgLoopExitPosition(int position) { return ST1_LOOP_END + (position - ST1_LOOP_START) % ST1_LOOP_PHASE; }

// Event rows.
void St1RainStart(int position);
void St1RainStop(int position);
void St1BgObjectCreate(int position);
// Unload: kills the glow record when there is one.
void St1BgObjectRemove();

// The glow: one step of its level (flag 0 rising to 80, 1 falling to 32), its colour word (ARGB)
// at a level, and the point it is drawn at (world, from the glow model's matrix). 0 when the
// model is not loaded.
void St1GlowStep(int* falling, int* level);
uint32_t St1GlowColour(int level);
int St1GlowPoint(KRVECTOR* out);
