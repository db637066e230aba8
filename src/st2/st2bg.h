// Stage 2's background: its three timelines, the loading of its scenery into the background
// module, the events the timeline runs (rain start and stop, the jump over the stretch before
// the first boss, the light strips and the beams over the arena) and the background steps of
// the stage's frame waits. The stage task calls St2BgLoad from its load, one of the frame
// steps once per frame, and St2BgObjectRemove from its unload.
#pragma once
#include <cstdint>

#include "src/game/bg.h"
#include "src/game/effect.h"
#include "src/korun/krtex.h"

constexpr int ST2_MODEL_ROWS = 144, ST2_FOG_ROWS = 11, ST2_EVENT_ROWS = 7;
extern const StageModelTimeline* const St2ModelTimeline;  // ST2_MODEL_ROWS rows and the end row
extern const StageFogTimeline St2FogTimeline[ST2_FOG_ROWS + 1];
extern const StageEventTimeline St2EventTimeline[ST2_EVENT_ROWS + 1];

// The timeline effect records (null when absent) and the rain texture (taken by St2BgLoad).
extern EffectRecord* St2RainRecord;
extern EffectRecord* St2StripRecord;
extern EffectRecord* St2BeamRecord;
extern KRTEXTURE* St2RainTexture;

// bgInit and the fog rows, the models 0x60019..0x60066, the master motion (played even when
// its entry is missing), the model and event rows, the rain texture; the records cleared. The
// models draw through BgCamera, the field's objects through the field camera (bgModelLoad).
// "st2_rs.kar" must be loaded. The stage's own resources (StageResourceInit, the enemy models)
// come between the fog rows and the models in the stage's load; St2BgLoadBegin and
// St2BgLoadModels are the two halves for it, St2BgLoad both at once.
void St2BgLoadBegin();
void St2BgLoadModels();
inline void St2BgLoad() {
    St2BgLoadBegin();
    St2BgLoadModels();
}

// The background part of one stage frame, called in place of bgUpdate. Every frame wait of the
// stage steps the fog once more just before bgUpdate (the fog blends run at two counts a frame).
void St2BgFrame();
// The first boss's fight: after the frame, at 2296 or more, back by 238 positions keeping the
// fraction of the frame.
void St2BgFrameBoss21();
// The second boss's fight: after the frame, at 6869 or more, to 5069.
void St2BgFrameBoss22();

// Event rows.
void St2RainStart(int position);
void St2RainStop(int position);
void St2BgJump(int position);  // to 1980
void St2StripsOn(int position);
void St2StripsOff(int position);
// The beams: one effect record (none when the pool refuses; a second call keeps the first)
// holding both beam textures; it plays the looping beam sound, brought in over 3000 ms from its
// 7th frame. St2BeamsOff (the unload) kills it: the sound stops, the textures go back.
void St2BeamsOn(int position);
void St2BeamsOff();
// The v scroll of the running beams' shafts (set 0) and glow (set 1); 0 without beams.
float St2BeamScroll(int set);
// Unload: the rain record's timer to 0, the rain texture released, beams and strips off.
void St2BgObjectRemove();
