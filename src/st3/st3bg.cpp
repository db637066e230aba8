/*
 * Schedules the stage's background from a model table built at compile time, a fog table and three
 * event rows that change the scenery's speed. St3BgSetup loads everything while the screen is
 * covered and then jumps to the start position. From then on an event row only stores a ramp in
 * St3BgHook, and each St3BgHookRun call applies one step until the ramp clears the hook itself.
 * There is one hook, so a later event replaces a ramp still running.
 */
#include "src/st3/st3bg.h"

#include <algorithm>
#include <array>

#include "src/game/stage.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/korun/krtask.h"
#include "src/st3/st3bgtab.h"

#include "src/korun/krdeterm.h"

namespace {
// The model rows are the spans of the layout: a show row at each span's start, a hide row at
// its end, sorted by position (no model is shown and hidden at one position).
constexpr std::array<StageModelTimeline, ST3_MODEL_ROWS + 1> ModelRows() {
    std::array<StageModelTimeline, ST3_MODEL_ROWS + 1> rows{};
    int n = 0;
    for (const St3BgSpan& s : ST3_BG_SPANS) {
        rows[size_t(n++)] = {s.shown, int32_t(s.id), 1};
        if (s.hidden != ST3_NEVER) rows[size_t(n++)] = {s.hidden, int32_t(s.id), 0};
    }
    std::sort(rows.begin(), rows.begin() + n, [](const StageModelTimeline& a, const StageModelTimeline& b) {
        if (a.position != b.position) return a.position < b.position;
        if (a.show != b.show) return a.show > b.show;
        return a.modelId < b.modelId;
    });
    rows[size_t(n)] = {BG_ROW_END, 0, 0};
    return rows;
}
constexpr std::array<StageModelTimeline, ST3_MODEL_ROWS + 1> kModelRows = ModelRows();
// The 56 spans give 56 show rows and 53 hide rows, since three arena models stay shown. One row
// fewer puts the end row too early and fails here; one more writes past the array, which a
// constant expression rejects.
static_assert(kModelRows[ST3_MODEL_ROWS].position == BG_ROW_END && kModelRows[ST3_MODEL_ROWS - 1].position > 0,
              "the layout gives exactly the stage's 109 model rows");

// Rising from 0.25 to 1.0, the 63rd step reaches 1.006; the 64th sees that as past the target,
// resets to 1.0, clears the hook and ends on 1.012.
void Ramp(float target, float step, bool up) {
    if (up ? St3BgSpeed > target : St3BgSpeed < target) {
        St3BgSpeed = target;
        St3BgHook = nullptr;
    }
    St3BgSpeed += up ? step : -step;
    bgMotionSpeedSet(St3BgSpeed);
}
}  // namespace

const StageModelTimeline* const St3ModelTimeline = kModelRows.data();

const StageFogTimeline St3FogTimeline[ST3_FOG_ROWS + 1] = {
    {0, 0.0f, 0.3f, 0.0f, 1500.0f, 0.0f, 0.0f, 0.0f},
    {1300, 60.0f, 0.3f, 0.0f, 1500.0f, 0.0f, 0.0f, 0.0f},
    {1600, 60.0f, 0.16f, 0.0f, 3000.0f, 0.4f, 0.2f, 0.0f},
    {2500, 120.0f, 0.3f, 0.0f, 9000.0f, 0.2f, 0.1f, 0.0f},
    {2585, 60.0f, 0.2f, 1000.0f, 12000.0f, 0.0f, 0.0f, 0.0f},
    {2655, 60.0f, 0.1f, 2000.0f, 15000.0f, 0.0f, 0.0f, 0.0f},
    {19999, 60.0f, 0.1f, 2000.0f, 15000.0f, 0.0f, 0.0f, 0.0f},
    {BG_ROW_END, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};

const StageEventTimeline St3EventTimeline[ST3_EVENT_ROWS + 1] = {
    {1020, St3BgEventRampUp},
    {1610, St3BgEventRampUpFast},
    {2510, St3BgEventRampDown},
    {BG_ROW_END, nullptr},
};

float St3BgSpeed = 0.25f;
void (*St3BgHook)() = nullptr;

void St3BgRampUp() { Ramp(1.0f, 0.012f, true); }
void St3BgRampUpFast() { Ramp(1.6f, 0.012f, true); }
void St3BgRampDown() { Ramp(1.0f, 0.012f, false); }
void St3BgEventRampUp(int) { St3BgHook = St3BgRampUp; }
void St3BgEventRampUpFast(int) { St3BgHook = St3BgRampUpFast; }
void St3BgEventRampDown(int) { St3BgHook = St3BgRampDown; }

void St3BgHookRun() {
    if (St3BgHook) St3BgHook();
}

void St3BgSetup() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St3BgLoad();
    krTaskYield();
    krTaskYield();
    // Speed and hook are globals that outlive a run of the stage, so a ramp left installed would
    // go on changing the speed if it were not dropped here.
    St3BgSpeed = 0.25f;
    St3BgHook = nullptr;
    bgMotionSpeedSet(0.25f);
    StageBgJump(ST3_START);
    StageFade(30, 0);
}

void St3BgLoad() {
    bgFogTimelineSet(St3FogTimeline);
    bgModelLoad(ST3_BG_FIRST, ST3_BG_LAST);
    if (BgMaster) {
        const int fh = krFileOpenByID(BgMaster->motionBase + ST3_BG_MASTER_MOTION);
        if (fh >= 0) {
            krMotionLoad(BgMaster, fh);
            krFileClose(fh);
        }
        krMotionPlay(BgMaster);
    }
    bgModelTimelineSet(St3ModelTimeline);
    bgEventTimelineSet(St3EventTimeline);
    bgMotionLoad(ST3_BG_ARENA_RING, ST3_BG_MOTION_RING);
}
