// Stage 4's background: its three timelines, the loops that stretch section 1 and section 2,
// the spinning rings, the sliding shutter, the door pairs and the speed ramps. Every moving
// piece is an effect record with an update callback only; a creator that finds the effect pool
// full creates nothing at all (no flag set, no pointer kept, no sound played).
#include <array>
#include <cstring>

#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/korun/vecmat.h"
#include "src/st4/st4.h"
#include "src/st4/st4bgtab.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Drives the moving pieces of the background from timeline rows. An event row starts an effect
// record, whose update shifts or turns models each frame until it kills itself or a later row or
// loop step ends it. The two loop steps pull the position back at the end of their section, while
// the loop records trigger what has to happen again on each pass. St4BgInit must run first, since
// it installs the rows and resets the words shared here.
float St4BgSpeed = 1.0f;
void (*St4StageFunc)() = nullptr;
int St4LoopAOn = 0, St4LoopBOn = 0;
EffectRecord* St4LoopRecord = nullptr;
EffectRecord* St4Spinner = nullptr;

namespace {
constexpr uint32_t kSoundChime = 0x1801, kSoundDoorLoop = 0xF886, kSoundDoorStop = 0xF807;

constexpr std::array<StageModelTimeline, ST4_MODEL_ROWS + 1> ModelRows() {
    std::array<StageModelTimeline, ST4_MODEL_ROWS + 1> rows{};
    for (int i = 0; i < ST4_MODEL_ROWS; ++i)
        rows[size_t(i)] = {ST4_MODEL_TABLE[i].position, int32_t(ST4_MODEL_TABLE[i].id), ST4_MODEL_TABLE[i].show};
    rows[ST4_MODEL_ROWS] = {BG_ROW_END, 0, 0};
    return rows;
}
constexpr std::array<StageModelTimeline, ST4_MODEL_ROWS + 1> kModelRows = ModelRows();

// The eight rows at 2634 follow one another: each starts when the one before has blended.
constexpr StageFogTimeline kFogRows[15] = {
    {0, 0, 0.68f, 0, 3600, 0.2f, 0.3f, 0.4f},          {875, 85, 0.7f, 0, 10000, 0.2f, 0.3f, 0.4f},
    {965, 90, 0.7f, 2400, 60000, 0.2f, 0.3f, 0.4f},    {1460, 180, 0.16f, 800, 1800, 0.2f, 0.3f, 0.4f},
    {2300, 100, 0.4f, 800, 2200, 0.2f, 0.4f, 0.7f},    {2634, 457, 0.4f, 400, 2200, 0.2f, 0.4f, 0.7f},
    {2634, 324, 0.4f, 400, 2200, 0.34f, 0.36f, 0.73f}, {2634, 276, 0.4f, 400, 2200, 0.47f, 0.33f, 0.76f},
    {2634, 273, 0.4f, 400, 2200, 0.6f, 0.3f, 0.8f},    {2634, 273, 0.4f, 400, 2200, 0.65f, 0.43f, 0.8f},
    {2634, 273, 0.4f, 400, 2200, 0.7f, 0.55f, 0.8f},   {2634, 273, 0.4f, 400, 2400, 0.75f, 0.68f, 0.8f},
    {2634, 274, 0.4f, 400, 2600, 0.8f, 0.8f, 0.8f},    {3020, 300, 0.18f, 400, 2800, 0.1f, 0.2f, 0.4f},
    {BG_ROW_END, 0, 0, 0, 0, 0, 0, 0},
};

// No row lies between 2634 and 2962, the stretch loop B repeats. Rows do not run again after a
// jump back, so LoopBUpdate has to start the doors of each pass itself; likewise the row at 200
// makes one spinner for all three passes of loop A.
constexpr StageEventTimeline kEventRows[11] = {
    {0, St4LoopAStart},     {200, St4SpinnerStart}, {750, St4Chime},     {900, St4SpinnerStop},
    {2360, St4SlideStart},  {2380, St4LoopBStart},  {2520, St4DoorsA},   {2600, St4SpeedUpStart},
    {3020, St4DoorsD},      {3100, St4SpeedDownStart}, {BG_ROW_END, nullptr},
};


KROBJECT* Model(uint32_t id) { return BgState.modelCount > 0 ? bgModelGet(id) : nullptr; }
void MoveX(uint32_t id, float dx) {
    if (KROBJECT* o = Model(id)) o->pos[0] += dx;
}

// ---- loop A ----
void LoopAUpdate(EffectRecord* r) {
    St4LoopWords* w = EffectUser<St4LoopWords>(r);
    // pass is even while the chime of this pass is due and odd once it has sounded: one is added
    // here at 250 and one by St4LoopAStep at each jump back, giving 0, 1, then 2, 3, then 4, 5.
    // Ring A is shown from 255, so its angle is set just before.
    if ((w->pass & 1) || w->pass > 4 || StagePosition() < 250) return;
    GameSoundPlay(kSoundChime);
    if (St4Spinner) EffectUser<St4SpinnerWords>(St4Spinner)->angle[0] = w->pass == 2 ? 16000 : 12000;
    ++w->pass;
}

// ---- the spinner ----
void SpinnerUpdate(EffectRecord* r) {
    // While slowing is on, odd frames are skipped and the rings turn at half speed. Otherwise 32
    // of 65536 a frame makes a full turn in 2048 frames.
    if (JikiSlowBits && (JikiFrameCounter & 1)) return;
    St4SpinnerWords* w = EffectUser<St4SpinnerWords>(r);
    for (int32_t& a : w->angle) a = (a + 32) & 0xFFFF;
    St4SpinnerTurn(ST4_BG_SPIN_A, w->angle[0]);
    St4SpinnerTurn(ST4_BG_SPIN_B, w->angle[1]);
}

// ---- the slide ----
struct SlideWords {
    int32_t frames;
};
void SlideUpdate(EffectRecord* r) {
    SlideWords* w = EffectUser<SlideWords>(r);
    MoveX(ST4_BG_SLIDE_A, -0.04f);
    MoveX(ST4_BG_SLIDE_B, 0.04f);
    // Counted in frames, not positions, so the travel does not depend on the background's speed:
    // 141 x 0.04 = 5.64 units for each half.
    if (++w->frames < 141) return;
    SoundStop(kSoundDoorLoop);
    GameSoundPlay(kSoundDoorStop);
    EffectKill(r);
}

// ---- the door pairs ----
struct DoorWords {
    uint32_t id;
    int32_t mode;
    float speed;
    int32_t end;
    int32_t frames;
    float travelled;
};
void DoorsUpdate(EffectRecord* r) {
    DoorWords* w = EffectUser<DoorWords>(r);
    // Modes 0 and 1 move the pair one way, 2 and 3 the other, so the ++mode below changes the
    // phase but not the direction.
    const float v = w->speed, dir = w->mode < 2 ? 1.0f : -1.0f;
    MoveX(w->id, -dir * v);
    MoveX(w->id + 1, dir * v);
    w->travelled += v;
    if (w->mode == 0 || w->mode == 2) {
        // From 0.1 the speed drops under 0.05 on the 13th frame (0.048). The second phase holds
        // that for 20 frames, then gains 0.01 a frame.
        w->speed -= 0.004f;
        if (w->speed <= 0.05f) {
            GameSoundPlay(kSoundDoorLoop);
            ++w->mode;
        }
    } else {
        if (w->frames++ >= 20) w->speed += 0.01f;
    }
    if (w->frames == 70) {
        SoundStop(kSoundDoorLoop);
        GameSoundPlay(kSoundDoorStop);
    }
    if (StagePosition() < w->end) return;
    // Takes back the summed travel, so the pair stands at its start when a loop pass needs it
    // again. Pair B is hidden at 2780 and reset at 2785, out of view.
    MoveX(w->id, dir * w->travelled);
    MoveX(w->id + 1, -dir * w->travelled);
    EffectKill(r);
}

// ---- loop B ----
void LoopBUpdate(EffectRecord* r) {
    St4LoopWords* w = EffectUser<St4LoopWords>(r);
    // The lead grows with the speed, so the doors get about the same time to move: 30 positions at
    // 1.0 (start at 2700), 72 at 2.4 (start at 2658).
    const int32_t early = int32_t(St4BgSpeed * 30.0f);
    if (w->pass == 0 && StagePosition() >= 2730 - early) {
        St4DoorsStart(0, ST4_BG_DOORS_B, 2785);
        w->pass = 1;
    } else if (w->pass == 1 && StagePosition() >= 2900 - early) {
        St4DoorsStart(1, ST4_BG_DOORS_C, 2945);
        w->pass = 2;
    }
}

EffectRecord* Record(EffectFunc update) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    std::memset(r->user, 0, sizeof r->user);
    r->update = update;
    r->draw = nullptr;
    r->kill = nullptr;
    return r;
}

void Ramp(bool up) {
    // The limit is tested before the step, so the speed may pass it by less than one step until
    // the next call clamps it and ends the ramp. Going up takes about 934 steps, going down from
    // 2.4 about 59.
    if (up ? St4BgSpeed > 2.4f : St4BgSpeed < 1.0f) {
        St4BgSpeed = up ? 2.4f : 1.0f;
        St4StageFunc = nullptr;
    } else {
        St4BgSpeed += up ? 0.0015f : -0.024f;
    }
    bgMotionSpeedSet(St4BgSpeed);
}
}  // namespace

void St4BgShift(int32_t positions) {
    const int cursor = BgState.eventCursor;
    // The position sits in the upper 16 bits of the frame; shifting it as unsigned keeps negative
    // moves well defined. Being relative, the move keeps an overshoot: 501 less 500 gives 1.
    StageBgCall.frameSet(StageBgCall.frameGet() + int32_t(uint32_t(positions) << 16));
    if (positions < 0) BgState.eventCursor = cursor;  // the rows behind have run: none runs twice
}

void St4SpinnerTurn(uint32_t modelId, int32_t c) {
    KROBJECT* o = Model(modelId);
    if (!o) return;
    // The sine and cosine of 45 degrees, which make rz and ry quarter turns. The model's quat is
    // rebuilt from c each time, so no rounding error builds up.
    const float h = 0.70710678f;
    const KRQUATERNION rz{0, 0, h, h}, ry{0, h, 0, h};
    KRQUATERNION rx, t;
    QuatFromAxisAngle(&rx, c, 1.0f, 0.0f, 0.0f);
    krQuatMul(&rz, &rx, &t);
    krQuatMul(&t, &ry, &o->quat);
}

void St4LoopAStart(int) {
    EffectRecord* r = Record(LoopAUpdate);
    if (!r) return;
    *EffectUser<St4LoopWords>(r) = {ST4_LOOP_A_PASSES, 0};
    St4LoopRecord = r;
    St4LoopAOn = 1;
}

void St4LoopAStep() {
    if (!St4LoopRecord || StagePosition() < ST4_LOOP_A_AT) return;
    St4LoopWords* w = EffectUser<St4LoopWords>(St4LoopRecord);
    if (w->passesLeft-- > 0) {
        St4BgShift(-ST4_LOOP_A_AT);
        ++w->pass;
        return;
    }
    // St4LoopRecord still points at the killed record; the cleared flag is what keeps the frame
    // waits from stepping it again.
    St4LoopAOn = 0;
    EffectKill(St4LoopRecord);
}

void St4SpinnerStart(int) {
    EffectRecord* r = Record(SpinnerUpdate);
    if (!r) return;
    *EffectUser<St4SpinnerWords>(r) = {{30000, 25000}};
    St4Spinner = r;
}

void St4Chime(int) { GameSoundPlay(kSoundChime); }

void St4SpinnerStop(int) {
    // Kept after the kill (nothing reads it then); a spinner never made leaves nothing to kill.
    if (St4Spinner && St4Spinner->update == SpinnerUpdate) EffectKill(St4Spinner);
}

void St4SlideStart(int) {
    if (Record(SlideUpdate)) GameSoundPlay(kSoundDoorLoop);
}

void St4LoopBStart(int) {
    EffectRecord* r = Record(LoopBUpdate);
    if (!r) return;
    *EffectUser<St4LoopWords>(r) = {ST4_LOOP_B_PASSES, 0};
    St4LoopRecord = r;
    St4LoopBOn = 1;
}

void St4LoopBStep() {
    if (!St4LoopRecord || StagePosition() < ST4_LOOP_B_AT) return;
    St4LoopWords* w = EffectUser<St4LoopWords>(St4LoopRecord);
    // Eight jumps back to 2634 make nine runs; pass 0 lets LoopBUpdate start both door pairs
    // again.
    if (w->passesLeft-- > 0) {
        St4BgShift(-ST4_LOOP_B_BACK);
        w->pass = 0;
        return;
    }
    St4LoopBOn = 0;
    EffectKill(St4LoopRecord);
}

// If the position is already at end, the first update moves the pair and puts it straight back.
void St4DoorsStart(int flag, uint32_t id, int32_t end) {
    EffectRecord* r = Record(DoorsUpdate);
    if (!r) return;
    *EffectUser<DoorWords>(r) = {id, flag ? 2 : 0, 0.1f, end, 0, 0.0f};
}

void St4DoorsA(int) { St4DoorsStart(1, ST4_BG_DOORS_A, 2615); }
void St4DoorsD(int) { St4DoorsStart(1, ST4_BG_DOORS_D, 3200); }
void St4SpeedUp() { Ramp(true); }
void St4SpeedDown() { Ramp(false); }
void St4SpeedUpStart(int) { St4StageFunc = St4SpeedUp; }
void St4SpeedDownStart(int) { St4StageFunc = St4SpeedDown; }

void St4BgInit() {
    bgFogTimelineSet(kFogRows);
    bgModelLoad(ST4_BG_FIRST, ST4_BG_LAST);
    if (BgMaster) {
        const int fh = krFileOpenByID(BgMaster->motionBase + ST4_BG_MASTER_MOTION);
        if (fh >= 0) {
            krMotionLoad(BgMaster, fh);
            krFileClose(fh);
        }
        krMotionPlay(BgMaster);
    }
    GameClearColourRequest(0x19, 0x26, 0x33);
    bgModelTimelineSet(kModelRows.data());
    bgEventTimelineSet(kEventRows);
    St4BgSpeed = 1.0f;
    St4LoopAOn = St4LoopBOn = 0;
    St4LoopRecord = nullptr;
    St4Spinner = nullptr;
    St4StageFunc = nullptr;
}
