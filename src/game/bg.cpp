/*
 * Keeps the stage scenery in step with one clock, the whole part of the master camera's motion
 * frame, which bgPosition returns. bgInit comes first, then bgModelLoad fills the slots that
 * bgMotionLoad and the model rows reach through SlotOf. bgUpdate compares the position with the
 * next fog, event and model rows and moves their cursors in BgState on. bgFrameSet jumps the clock
 * and rebuilds those cursors, and bgExit takes the scenery down.
 */
#include "src/game/bg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"

#include "src/korun/krdeterm.h"

BgStateData BgState;
KROBJECT* BgMaster = nullptr;
KROBJECT* BgCamera = nullptr;
KROBJECT* BgModels[BG_MODEL_MAX];

namespace {

// Model motions run at twice the master's frame numbers (bgFrameSet sets them so).
constexpr float kModelMotionRate = 2.0f;
constexpr int kBgGroup = 1;

// Bit 31 is masked off, and the subtraction is done in 64 bits so that an id below firstId comes
// out negative instead of wrapping. With firstId 0x100, id 0x80000102 gives slot 2. The result is
// also null for a slot whose model was destroyed or not created.
KROBJECT* SlotOf(int32_t id) {
    const int64_t index = int64_t(uint32_t(id) & 0x7FFFFFFFu) - int64_t(BgState.firstId);
    if (index < 0 || index >= BgState.modelCount) return nullptr;
    return BgModels[index];
}

void DestroyObject(KROBJECT*& obj) {
    if (obj && !krObjectIsDestroy(obj)) krObjectDestroy(obj);
    obj = nullptr;
}

uint32_t ColourByte(float channel) {
    const float v = channel * 255.0f;
    // Written as a negated test so that NaN gives 0 too, since converting NaN or a negative float
    // to unsigned is undefined. The result is cut, not rounded: 0.5 gives 127.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255u : uint32_t(v);
}

// Fog between two rows at t (0: from, 1: to).
void FogApply(const StageFogTimeline& from, const StageFogTimeline& to, float t) {
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    krFog.start = lerp(from.start, to.start) * BG_LOAD_SCALE;
    krFog.end = lerp(from.end, to.end) * BG_LOAD_SCALE;
    krFog.density = lerp(from.value, to.value);
    krFog.colour = 0xFF000000u | ColourByte(lerp(from.red, to.red)) << 16 | ColourByte(lerp(from.green, to.green)) << 8 |
                   ColourByte(lerp(from.blue, to.blue));
    krFog.enabled = 1;
}

// The blend towards the current row at the current counter (row 0 has no previous row: it
// applies as it stands, as does a row of no blend frames); then the counter moves on.
void FogBlendOnce() {
    // The current row must not be the end row; both callers check that. A row with blend 4 takes
    // five calls, at t 0, 0.25, 0.5, 0.75 and 1, and the fifth moves on to the next row. With
    // blend 0 a single call does it.
    const StageFogTimeline* rows = BgState.fogTimeline;
    const StageFogTimeline& cur = rows[BgState.fogRow];
    const StageFogTimeline& prev = BgState.fogRow > 0 ? rows[BgState.fogRow - 1] : cur;
    const float t = cur.blend > 0.0f ? BgState.fogCounter / cur.blend : 1.0f;
    FogApply(prev, cur, std::min(t, 1.0f));
    BgState.fogCounter += 1.0f;
    if (BgState.fogCounter > cur.blend) {
        ++BgState.fogRow;
        BgState.fogCounter = 0.0f;
    }
}

}  // namespace

void bgInit() {
    // The slots and camera pointers are overwritten without destroying what they hold, so a
    // running background has to go through bgExit first.
    std::memset(&BgState, 0, sizeof BgState);
    std::fill(std::begin(BgModels), std::end(BgModels), nullptr);
    BgMaster = BgCamera = nullptr;
    bgMasterObjectCreate();
    BgState.active = 1;
}

void bgMasterObjectCreate() {
    auto setUp = [](KROBJECT* o) {
        o->quat = KRQUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
        o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
        krObjectGroupSet(o, kBgGroup);
    };
    BgMaster = krCameraCreate();
    KRASSERT(BgMaster != nullptr);
    if (BgMaster) setUp(BgMaster);
    BgCamera = krCameraCreate();
    KRASSERT(BgCamera != nullptr);
    if (!BgCamera) return;
    setUp(BgCamera);
    if (BgMaster) krObjectParentSet(BgMaster, BgCamera);
    // The play field (players, enemies, bosses, bullets, sprites) stays on the field camera;
    // only the scenery is seen through the flying camera (each model carries it, bgModelLoad).
    // Without a field camera in the scene, BgCamera becomes the scene's camera.
    if (krScene) {
        BgState.previousCamera = krScene->camera;
        if (!SceneCamera || krScene->camera != SceneCamera) krScene->camera = BgCamera;
    }
}

void bgModelLoad(uint32_t firstId, uint32_t lastId) {
    // Signed 64-bit values let a reversed range give a size below 1, which the clamp turns into 0
    // slots. Ids 0x10 to 0x12 give 3.
    const int64_t start_id = firstId & 0x7FFFFFFFu, end_id = lastId & 0x7FFFFFFFu;
    KRASSERT(end_id - start_id < BG_MODEL_MAX);
    const int count = int(std::clamp<int64_t>(end_id - start_id + 1, 0, BG_MODEL_MAX));
    for (int index = 0; index < BgState.modelCount; ++index) DestroyObject(BgModels[index]);
    BgState.firstId = uint32_t(start_id);
    BgState.modelCount = count;
    for (int index = 0; index < count; ++index) {
        KROBJECT* o = krObjectCreate();
        BgModels[index] = o;
        KRASSERT(BgModels[index] != nullptr);
        // The slot stays null and the loop goes on, because slot number and id must keep the same
        // distance for SlotOf.
        if (!o) continue;
        std::strcpy(o->name, "MODEL");
        krModelCreate(o);
        // Bit 31 of the first id selects the no-node-models build for the whole range.
        krModelSetByID((firstId & 0x80000000u) | uint32_t(start_id + index), o);
        krObjectFogSet(o, 1);
        krObjectCameraSet(o, BgCamera);
        krObjectVisibleSet(o, 0);
    }
}

KROBJECT* bgModelGet(uint32_t id) {
    KROBJECT* model = SlotOf(int32_t(id));
    KRASSERT(model != nullptr);
    return model;
}

int bgMotionLoad(uint32_t modelId, uint32_t motionOffset) {
    KROBJECT* model = bgModelGet(modelId);
    if (!model) return 0;
    const int fh = krFileOpenByID(model->motionBase + motionOffset);
    int loaded = 0;
    if (fh >= 0) {
        loaded = krMotionLoad(model, fh) >= 0;
        krFileClose(fh);
    }
    if (loaded) {
        krMotionSpeedSet(model, kModelMotionRate);
        krMotionPlay(model);
    }
    krObjectGroupSet(model, kBgGroup);
    return loaded;
}

void bgMotionSpeedSet(float rate) {
    if (BgMaster) krMotionSpeedSet(BgMaster, rate);
    for (int i = 0; i < BgState.modelCount; ++i)
        if (BgModels[i]) krMotionSpeedSet(BgModels[i], rate * kModelMotionRate);
}

void bgMotionPause() {
    if (BgMaster) krMotionStop(BgMaster);
    for (int i = 0; i < BgState.modelCount; ++i)
        if (BgModels[i]) krMotionStop(BgModels[i]);
}

void bgMotionPlay() {
    if (BgMaster) krMotionPlay(BgMaster);
    for (int i = 0; i < BgState.modelCount; ++i)
        if (BgModels[i]) krMotionPlay(BgModels[i]);
}

// A freed slot becomes null but modelCount stays, so the other ids still find their slots. After a
// jump back with bgFrameSet, rows that name a freed model are passed over.
void bgModelFreeUnused() {
    for (int i = 0; i < BgState.modelCount; ++i) {
        KROBJECT* o = BgModels[i];
        if (!o) continue;
        if ((o->flags & KROB_FLAG_DISP) && !(o->flags & KROB_FLAG_HIDE)) continue;
        bool named = false;
        if (const StageModelTimeline* rows = BgState.modelTimeline)
            for (int r = BgState.modelCursor; rows[r].position >= 0 && !named; ++r)
                named = SlotOf(rows[r].modelId) == o;
        if (!named) DestroyObject(BgModels[i]);
    }
}

void bgFogTimelineSet(const StageFogTimeline* rows) {
    BgState.fogTimeline = rows;
    BgState.fogRow = 0;
    BgState.fogCounter = 0.0f;
    if (!rows || rows[0].position < 0) return;
    FogApply(rows[0], rows[0], 1.0f);
    // Row 0 is already in force, so the step waits for row 1, which may be the end row.
    BgState.fogRow = 1;
}

void bgModelTimelineSet(const StageModelTimeline* rows) {
    BgState.modelTimeline = rows;
    BgState.modelCursor = 0;
}

void bgEventTimelineSet(const StageEventTimeline* rows) {
    BgState.eventTimeline = rows;
    BgState.eventCursor = 0;
}

int bgPosition() { return BgMaster ? int(krMotionFrameGet(BgMaster) >> 16) : 0; }

void bgUpdate() {
    if (!BgState.active) return;
    if (BgMaster && BgCamera && BgMaster->typeData) {
        // The master's field of view is in radians and krCameraFovSet gets a 16-bit angle with
        // 65536 to the full turn: 1.0 radian becomes 10430.
        const float fov = static_cast<KRCAMERA*>(BgMaster->typeData)->fov;
        krCameraFovSet(BgCamera, int(int16_t(int32_t(fov * float(65536.0 / (2.0 * M_PI))))));
    }
    bgFogTimelineStep();
    // Events run before the model step, so model rows that an event installs are applied in the
    // same frame.
    bgEventTimelineStep();
    bgModelTimelineStep();
}

void bgFogTimelineStep() {
    const StageFogTimeline* rows = BgState.fogTimeline;
    if (!rows) return;
    const StageFogTimeline& cur = rows[BgState.fogRow];
    if (cur.position < 0 || bgPosition() < cur.position) return;
    FogBlendOnce();
}

void bgEventTimelineStep() {
    const StageEventTimeline* rows = BgState.eventTimeline;
    if (!rows) return;
    const int p = bgPosition();
    while (rows[BgState.eventCursor].position >= 0 && rows[BgState.eventCursor].position <= p) {
        const StageEventTimeline& row = rows[BgState.eventCursor++];
        if (row.func) row.func(row.position);
    }
}

void bgModelTimelineStep() {
    const StageModelTimeline* rows = BgState.modelTimeline;
    if (!rows) return;
    const int p = bgPosition();
    while (rows[BgState.modelCursor].position >= 0 && rows[BgState.modelCursor].position <= p) {
        const StageModelTimeline& row = rows[BgState.modelCursor++];
        if (KROBJECT* o = SlotOf(row.modelId)) krObjectVisibleSet(o, row.show ? 1 : 0);
    }
}

// Takes the last row reached and counts one blend step per position since it. With rows at 0, 100
// and 200 and a blend of 30 on row 1, position 110 blends at 10/30 and leaves the counter at 11,
// while position 140 is past the blend, so row 2 becomes current and row 1 is held in full.
void bgFogTimelineSeek() {
    const StageFogTimeline* rows = BgState.fogTimeline;
    if (!rows || rows[0].position < 0) return;
    const int p = bgPosition();
    int row = 0;
    for (int r = 0; rows[r].position >= 0 && rows[r].position <= p; ++r) row = r;
    float counter = float(std::max(0, p - rows[row].position));
    if (counter > rows[row].blend) {
        ++row;
        counter = 0.0f;
    }
    BgState.fogRow = row;
    BgState.fogCounter = counter;
    if (rows[row].position >= 0 && rows[row].position <= p) {
        FogBlendOnce();
    } else {
        // Between rows (or past the last one): the previous row's blend has finished. Before the
        // first row: its fog, as bgFogTimelineSet left it.
        const StageFogTimeline& held = rows[row > 0 ? row - 1 : 0];
        FogApply(held, held, 1.0f);
    }
}

void bgFrameSet(int32_t frame) {
    // The master goes first: the model, event and fog work below reads bgPosition, which comes
    // from its frame.
    if (BgMaster) krMotionFrameSet(frame, BgMaster);
    // Doubled in 64 bits and clamped, because a frame of 0x40000000 or more would overflow 32
    // bits.
    const int32_t modelFrame = int32_t(std::clamp<int64_t>(int64_t(frame) * 2, INT32_MIN, INT32_MAX));
    for (int i = 0; i < BgState.modelCount; ++i)
        if (KROBJECT* o = BgModels[i]) {
            // Hidden first, so the replay of the model rows from cursor 0 leaves just the models
            // shown at the new position.
            krObjectVisibleSet(o, 0);
            krMotionFrameSet(modelFrame, o);
        }
    BgState.modelCursor = 0;
    bgModelTimelineStep();
    const int p = bgPosition();
    if (const StageEventTimeline* rows = BgState.eventTimeline) {
        int c = 0;
        while (rows[c].position >= 0 && rows[c].position < p) ++c;
        // Rows at exactly the new position are left for the next bgEventTimelineStep; model rows
        // there have been applied already.
        BgState.eventCursor = c;
    }
    bgFogTimelineSeek();
}

void bgExit() {
    if (!BgState.active) return;
    for (int i = 0; i < BG_MODEL_MAX; ++i) DestroyObject(BgModels[i]);
    // The scene must let go of BgCamera before it is destroyed below.
    if (krScene && krScene->camera == BgCamera && BgCamera) krScene->camera = BgState.previousCamera;
    DestroyObject(BgCamera);
    DestroyObject(BgMaster);
    BgState.modelCount = 0;
    BgState.active = 0;
}
