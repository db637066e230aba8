// Stage 3's background: its three timelines, the set-up that loads the scenery into the
// background module between two overlay fades, and the three speed ramps the event rows install
// in the per-frame hook. The stage task calls St3BgSetup from its load and St3BgHookRun once per
// frame right after bgUpdate.
#pragma once
#include <cstdint>

#include "src/game/bg.h"

constexpr int ST3_MODEL_ROWS = 109, ST3_FOG_ROWS = 7, ST3_EVENT_ROWS = 3;
extern const StageModelTimeline* const St3ModelTimeline;  // ST3_MODEL_ROWS rows and the end row
extern const StageFogTimeline St3FogTimeline[ST3_FOG_ROWS + 1];
extern const StageEventTimeline St3EventTimeline[ST3_EVENT_ROWS + 1];

// The speed factor last given to bgMotionSpeedSet (0.25 after the set-up) and the per-frame
// hook (null or one of the ramps).
extern float St3BgSpeed;
extern void (*St3BgHook)();

// Covers the screen (one frame shown), installs the fog rows, loads the models 0x7000E..0x70045
// hidden, the master motion (played even when its entry is missing), the model and event rows
// and the arena ring's motion; speed 0.25, no hook, the background at 600; then uncovers over
// 30 frames. "st3_rs.kar" must be loaded and bgInit run.
void St3BgSetup();
// The loading part of the set-up alone (no fades, no yields, no jump): fog rows, models, master
// motion, model and event rows, the ring's motion.
void St3BgLoad();
// Calls the hook when one is installed.
void St3BgHookRun();

// The ramps: each step first ends the ramp when the speed is already past its target (the speed
// set to the target, the hook cleared), then moves the speed by 0.012 and applies it, so each
// ramp settles one step past its target (1.012, 1.612, 0.988).
void St3BgRampUp();
void St3BgRampUpFast();
void St3BgRampDown();
// Event rows (the position is ignored).
void St3BgEventRampUp(int position);
void St3BgEventRampUpFast(int position);
void St3BgEventRampDown(int position);
