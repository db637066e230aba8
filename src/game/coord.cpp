/*
 * Converts Fixed8 field positions to world or screen values, builds the scene's camera, lights and
 * models, and steps small per-call helpers for easing, aiming, timed bursts and looping clips.
 * SceneCameraCreate picks the orientation preset and sets krCameraPreset, which CoordToScreen and
 * EffectViewScreenSet later read, so it must run before them. SceneLightsCreate fills the two
 * light globals that CoordModelCreate hands to each new model. The clip functions share one fixed
 * pool: attaching takes a record and hooks the model's callbacks, playing selects a row, the
 * update callback loops or stops it, and the destroyed event gives the record back.
 */
#include "src/game/coord.h"

#include <cmath>
#include <cstring>

#include "src/game/backup.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

// Entry i: the nearest integer to 256 sin(2 pi i / 512).
const int16_t GameSineTable[GAME_SINE_ENTRIES] = {
    0, 3, 6, 9, 13, 16, 19, 22, 25, 28, 31, 34, 38, 41, 44, 47,
    50, 53, 56, 59, 62, 65, 68, 71, 74, 77, 80, 83, 86, 89, 92, 95,
    98, 101, 104, 107, 109, 112, 115, 118, 121, 123, 126, 129, 132, 134, 137, 140,
    142, 145, 147, 150, 152, 155, 157, 160, 162, 165, 167, 170, 172, 174, 177, 179,
    181, 183, 185, 188, 190, 192, 194, 196, 198, 200, 202, 204, 206, 207, 209, 211,
    213, 215, 216, 218, 220, 221, 223, 224, 226, 227, 229, 230, 231, 233, 234, 235,
    237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 248, 249, 250, 250,
    251, 252, 252, 253, 253, 254, 254, 254, 255, 255, 255, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 255, 255, 255, 254, 254, 254, 253, 253, 252, 252,
    251, 250, 250, 249, 248, 248, 247, 246, 245, 244, 243, 242, 241, 240, 239, 238,
    237, 235, 234, 233, 231, 230, 229, 227, 226, 224, 223, 221, 220, 218, 216, 215,
    213, 211, 209, 207, 206, 204, 202, 200, 198, 196, 194, 192, 190, 188, 185, 183,
    181, 179, 177, 174, 172, 170, 167, 165, 162, 160, 157, 155, 152, 150, 147, 145,
    142, 140, 137, 134, 132, 129, 126, 123, 121, 118, 115, 112, 109, 107, 104, 101,
    98, 95, 92, 89, 86, 83, 80, 77, 74, 71, 68, 65, 62, 59, 56, 53,
    50, 47, 44, 41, 38, 34, 31, 28, 25, 22, 19, 16, 13, 9, 6, 3,
    0, -3, -6, -9, -13, -16, -19, -22, -25, -28, -31, -34, -38, -41, -44, -47,
    -50, -53, -56, -59, -62, -65, -68, -71, -74, -77, -80, -83, -86, -89, -92, -95,
    -98, -101, -104, -107, -109, -112, -115, -118, -121, -123, -126, -129, -132, -134, -137, -140,
    -142, -145, -147, -150, -152, -155, -157, -160, -162, -165, -167, -170, -172, -174, -177, -179,
    -181, -183, -185, -188, -190, -192, -194, -196, -198, -200, -202, -204, -206, -207, -209, -211,
    -213, -215, -216, -218, -220, -221, -223, -224, -226, -227, -229, -230, -231, -233, -234, -235,
    -237, -238, -239, -240, -241, -242, -243, -244, -245, -246, -247, -248, -248, -249, -250, -250,
    -251, -252, -252, -253, -253, -254, -254, -254, -255, -255, -255, -256, -256, -256, -256, -256,
    -256, -256, -256, -256, -256, -256, -255, -255, -255, -254, -254, -254, -253, -253, -252, -252,
    -251, -250, -250, -249, -248, -248, -247, -246, -245, -244, -243, -242, -241, -240, -239, -238,
    -237, -235, -234, -233, -231, -230, -229, -227, -226, -224, -223, -221, -220, -218, -216, -215,
    -213, -211, -209, -207, -206, -204, -202, -200, -198, -196, -194, -192, -190, -188, -185, -183,
    -181, -179, -177, -174, -172, -170, -167, -165, -162, -160, -157, -155, -152, -150, -147, -145,
    -142, -140, -137, -134, -132, -129, -126, -123, -121, -118, -115, -112, -109, -107, -104, -101,
    -98, -95, -92, -89, -86, -83, -80, -77, -74, -71, -68, -65, -62, -59, -56, -53,
    -50, -47, -44, -41, -38, -34, -31, -28, -25, -22, -19, -16, -13, -9, -6, -3,
};

// Indexed by the orientation option, not by the mode: option 1 selects mode 2 and option 2 selects
// mode 1, so a row must not be looked up with krCameraPreset.
const CoordPreset CoordPresetTable[4] = {
    {0, 1.0f, 0xC000},
    {2, 1.0f, 0x4000},
    {1, 0.0f, 0},
    {3, 0.0f, 0x8000},
};
const CoordPreset* CoordPresetCurrent = &CoordPresetTable[0];

KROBJECT* SceneCamera = nullptr;
KROBJECT* SceneLightKey = nullptr;
KROBJECT* SceneLightFill = nullptr;
EffectView EffectViewCurrent = {};

namespace {
constexpr char kTag[] = "coord";
constexpr int kScreenModeLine = 531;  // the line the orientation check reports

KROBJECT* Light(float r, float g, float b, float level) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, r, g, b);
    // A light object without type data is still returned, with its colour set but no direction or
    // level.
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        l->dir[0] = 0.0f;
        l->dir[1] = 0.0f;
        l->dir[2] = -1.0f;
        l->level = level;
        l->zero = 0;
    }
    return o;
}
}  // namespace

// Run this before CoordModelCreate: the globals are read once per model, so a model made earlier
// is given null for both lights.
void SceneLightsCreate() {
    SceneLightKey = Light(0.7f, 0.7f, 0.7f, 1.0f);
    SceneLightFill = Light(0.22f, 0.22f, 0.22f, 0.2f);
}

KROBJECT* SceneCameraCreate() {
    CoordPresetCurrent = &CoordPresetTable[GameOptionsCurrent.orientation & 3];
    // The mode is set before the camera is made, so the new orientation is in force even when
    // creation fails and null is returned.
    krCameraPreset = CoordPresetCurrent->mode;
    KROBJECT* cam = krCameraCreate();
    SceneCamera = cam;
    if (!cam) return nullptr;
    cam->pos[0] = cam->pos[1] = cam->pos[2] = 0.0f;
    // 0.7071 is the sine and cosine of 45 degrees, half of the 90 degree turn about x.
    cam->quat = {0.7071f, 0.0f, 0.0f, 0.7071f};
    krCameraFovSet(cam, COORD_CAMERA_FOV);
    if (krScene) krScene->camera = cam;
    return cam;
}

// Writes four floats, so the target needs room for the 1.0 as well. For example x = 25600, 100
// field pixels, gives 0.01.
void CoordVectorSet(float out[4], int32_t x, int32_t y, float z) {
    out[0] = float(x) / COORD_WORLD_DIV;
    out[1] = float(y) / COORD_WORLD_DIV;
    out[2] = z;
    out[3] = 1.0f;
}

void CoordObjectPosSet(KROBJECT* object, int32_t x, int32_t y, float z) {
    if (object) CoordVectorSet(object->pos, x, y, z);
}

void CoordToScreen(KRVECTOR* out, int32_t x, int32_t y, float z) {
    if (krCameraPreset != 0) {
        krAssertFailed("cameraMode==0", __func__, kTag, kScreenModeLine);
    } else {
        // The axes swap because the field is drawn turned. One field pixel is 256 x 0.00404043,
        // about 1.03 screen pixels, so y = 24750 lands near screen x 420.
        out->x = float(y) * COORD_SCREEN_K + 320.0f;
        out->y = float(x) * COORD_SCREEN_K + 240.0f;
    }
    out->z = -1.0f / z;
}

KROBJECT* CoordModelCreate(uint32_t fileId, float z) {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "MODEL");
    krModelCreate(o);
    krModelSetByID(fileId, o);
    krObjectVisibleSet(o, 1);
    o->quat = {0.0f, 0.0f, 0.0f, 1.0f};
    o->pos[0] = o->pos[1] = 0.0f;
    o->pos[2] = z;
    // The scale matches the position divisor: one model unit is 0.0001 world units, the size of a
    // field pixel.
    o->scale[0] = o->scale[1] = o->scale[2] = COORD_MODEL_SCALE;
    krObjectGroupSet(o, COORD_FIELD_GROUP);
    krModelLightSet(0, o, SceneLightKey);
    krModelLightSet(3, o, SceneLightFill);
    return o;
}

void CoordObjectScaleSet(KROBJECT* object, float sx, float sy, float sz) {
    if (!object) return;
    object->scale[0] = sx * COORD_MODEL_SCALE;
    object->scale[1] = sy * COORD_MODEL_SCALE;
    object->scale[2] = sz * COORD_MODEL_SCALE;
}

// Modes 0 and 2 are quarter turns at full size; mode 1 is upright and mode 3 a half turn, both at
// three quarters. The identity comes first because the cases write only part of the 2 x 2 corner.
// The mask leaves just the four handled values.
void EffectViewScreenSet() {
    KRMATRIX& m = EffectViewCurrent.matrix;
    krMatrixIdentity(&m);
    switch (krCameraPreset & 3) {
        case 0:
            m.m[0][0] = 0.0f; m.m[0][1] = -1.0f;
            m.m[1][0] = 1.0f; m.m[1][1] = 0.0f;
            break;
        case 1:
            m.m[0][0] = 0.75f;
            m.m[1][1] = 0.75f;
            break;
        case 2:
            m.m[0][0] = 0.0f; m.m[0][1] = 1.0f;
            m.m[1][0] = -1.0f; m.m[1][1] = 0.0f;
            break;
        case 3:
            m.m[0][0] = -0.75f;
            m.m[1][1] = -0.75f;
            break;
    }
    krMatrixScale(&m, COORD_EFFECT_SCALE, COORD_EFFECT_SCALE, 1.0f);
    EffectViewCurrent.fov = 0x4000;
    EffectViewCurrent.distance = float(640.0 / (2.0 * std::tan(M_PI / 4.0)));
    // The world-space packets that follow are seen through it.
    krMatrixCurrent = m;
    // The angle is kept in three forms that must agree: 0x4000 of 65536, pi / 2 radians, and the
    // focal length 320 derived from it. Change one and the others must follow.
    krCameraFov16 = EffectViewCurrent.fov;
    krCameraFovRad = float(M_PI / 2.0);
    krCameraFocal = EffectViewCurrent.distance;
    RenderSetFov(EffectViewCurrent.fov);
}

void PointTransform(const KRVECTOR* point, KRVECTOR* out, const KRMATRIX* matrix) {
    krPointTransform(matrix, point, out);
}

// Walks the ring links from the object until the id matches, the link is null or the walk is back
// at the start, so both open and closed chains end.
int ObjectPointTransform(KROBJECT* object, const KRVECTOR* point, uint32_t id, KRVECTOR* out) {
    if (!object) {
        *out = *point;
        return 0;
    }
    KROBJECT* o = object;
    do {
        if (o->id == id) {
            krPointTransform(&o->mtx, point, out);
            return 1;
        }
        o = o->ring;
    } while (o && o != object);
    *out = *point;
    return 0;
}

void QuatFromAxisAngle(KRQUATERNION* out, int angle, float x, float y, float z) {
    // The angle is made signed before it is halved, so the turn goes the short way: 0xC000 becomes
    // -16384 and then -8192, a turn of -90 degrees rather than 270. The axis must have length 1
    // for a unit quaternion.
    int half = int(int16_t(uint16_t(angle))) / 2;
    float s = krSin16(half), c = krCos16(half);
    *out = {x * s, y * s, z * s, c};
}

int PointAngle(const float a[2], const float b[2]) {
    float dx = a[0] - b[0], dy = a[1] - b[1];
    // 10430.378 is 65536 / (2 pi). The mask folds negative angles into 0..65535, so b straight
    // above a in y (dx = 0, dy < 0) gives about 0xC000. Equal points give 0.
    return int(std::atan2(dy, dx) * 10430.378f) & 0xFFFF;
}

// The minimum is applied last, so it wins over the maximum. With limits 1 and 8, a gap of 100
// moves 8, a gap of 5 moves 1, and a gap of 0.5 snaps to the target. The step cannot exceed the
// gap, because smaller gaps have already returned.
float EaseToward(float minStep, float maxStep, float current, float target) {
    float gap = target - current;
    float size = std::fabs(gap);
    if (size < minStep) return target;
    float step = size * 0.1f;
    if (step > maxStep) step = maxStep;
    if (step < minStep) step = minStep;
    return gap < 0 ? current - step : current + step;
}

int PointMoveToward(const float target[2], float point[2], float arrive, float maxSpeed, float factor) {
    float dx = target[0] - point[0], dy = target[1] - point[1];
    float dist = std::sqrt(dx * dx + dy * dy);
    // With arrive at zero or more, this return also keeps the divisions by dist below away from
    // zero.
    if (dist <= arrive) return 1;
    float step = dist * factor;
    if (step < arrive) step = arrive;
    // Here the maximum is applied last and wins over arrive, the reverse of EaseToward. With
    // arrive 2, maxSpeed 8 and factor 0.1, a distance of 100 moves 8 and a distance of 15 moves 2.
    // A step that lands inside arrive still returns 0; the next call reports the arrival.
    if (step > maxSpeed) step = maxSpeed;
    point[0] += dx / dist * step;
    point[1] += dy / dist * step;
    return 0;
}

// A call does one thing: count the delay, count the interval, or fire. A burst's first shot
// therefore comes on call delay + interval + 1, and later shots follow every interval + 1 calls.
// With delay 3 and interval 2 that is call 6, then 9, then 12.
void RepeatTimerStep(RepeatTimer* t) {
    if (!t) return;
    if (t->delayCount < t->delay) {
        ++t->delayCount;
        return;
    }
    if (t->intervalCount < t->interval) {
        ++t->intervalCount;
        return;
    }
    // Called before the counters advance, so both indices start at 0.
    if (t->callback) t->callback(t->user, t->burst, t->shot);
    ++t->shot;
    t->intervalCount = 0;
    if (t->shot >= t->shots) {
        ++t->burst;
        t->shot = 0;
        t->delayCount = 0;
        // The timer does not stop after the last burst: with bursts 3 the callback sees 0, 1, 2, 0
        // and so on. With bursts 0 the index just keeps counting up.
        if (t->bursts > 0 && t->burst >= t->bursts) t->burst = 0;
    }
}

KRSPRITE* SpriteAnimCreate(KRTEXTURE* texture, const void* animation) {
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    s->flags |= KRSP_DISP;
    if (texture) krMaterialTextureSet(texture, s->mat);
    krSpAnimSetData(s, animation, 1);
    return s;
}

MotionClip MotionClipPool[MOTIONCLIP_POOL];
int MotionClipIndex = 0;

// Models are not told, so none may still hold a record here: its pointer would stay, and the
// record could be handed to another model.
void MotionClipReset() {
    std::memset(MotionClipPool, 0, sizeof MotionClipPool);
    MotionClipIndex = 0;
}

// The index moves on past each probed record, so a freed one is not reused until the search comes
// round again. 64 probes are two full rounds of the pool.
MotionClip* MotionClipAlloc() {
    for (int probe = 0; probe < MOTIONCLIP_PROBES; ++probe) {
        MotionClip* r = &MotionClipPool[MotionClipIndex];
        MotionClipIndex = (MotionClipIndex + 1) % MOTIONCLIP_POOL;
        if (!(r->flags & MOTIONCLIP_USED)) {
            std::memset(r, 0, sizeof *r);
            r->flags = MOTIONCLIP_USED;
            return r;
        }
    }
    return nullptr;
}

void MotionClipEvent(KROBJECT* model, void* record, int code, intptr_t) {
    if (code != 2 || !record) return;
    auto* r = static_cast<MotionClip*>(record);
    r->flags = 0;
    // Cleared only if it still points at this record, so an argument set by someone else survives.
    if (model && model->userArg == record) model->userArg = nullptr;
}

namespace {
// The row is not checked against the table, which carries no length. Without a table the old start
// and end stay.
void ClipRowSelect(MotionClip* r, int row) {
    r->row = int16_t(row);
    if (r->table) {
        r->start = r->table[row].start;
        r->end = r->table[row].end;
    }
}
// Motion frames are 16.16 fixed point and a clip frame is two of them, hence 17 bits: clip frame
// 10 becomes 20 << 16.
int32_t ClipToMotionFrame(int clipFrame) { return int32_t(uint32_t(clipFrame) << 17); }
}  // namespace

void MotionClipAttach(KROBJECT* model, const MotionClipRow* table) {
    if (!model) return;
    MotionClip* r = MotionClipAlloc();
    KRASSERT(r != nullptr);
    if (!r) return;
    r->table = table;
    ClipRowSelect(r, 0);
    model->userArg = r;
    model->updateFunc = MotionClipUpdate;
    model->eventFunc = MotionClipEvent;
    model->eventMask |= 2;
}

void MotionClipPlay(KROBJECT* model, int blend, int row, int repeats) {
    // The callback test proves that the user argument is a clip record before it is cast.
    if (!model || model->updateFunc != MotionClipUpdate || !model->userArg) return;
    auto* r = static_cast<MotionClip*>(model->userArg);
    ClipRowSelect(r, row);
    r->flags &= uint16_t(~MOTIONCLIP_DONE);
    r->repeats = int16_t(repeats);
    if (blend > 0) krMotionFrameBlendSet(model, ClipToMotionFrame(r->start), blend);
    else krMotionFrameSet(ClipToMotionFrame(r->start), model);
    krMotionPlay(model);
}

// Repeats count the jumps back, not the passes: 2 plays the clip three times. A negative count is
// not decremented, so it loops for ever. The end is reached at its first motion frame, so end 20
// acts at motion frame 40.
void MotionClipUpdate(KROBJECT* model, void* record) {
    auto* r = static_cast<MotionClip*>(record);
    if (!model || !r) return;
    r->flags &= uint16_t(~MOTIONCLIP_DONE);
    if ((krMotionFrameGet(model) >> 17) < r->end) return;
    if (r->repeats != 0) {
        krMotionFrameSet(ClipToMotionFrame(r->start), model);
        if (r->repeats > 0) --r->repeats;
    } else {
        krMotionStop(model);
        r->flags |= MOTIONCLIP_DONE;
    }
}

KROBJECT* CoordLightCreate(float r, float g, float b, float level, float dx, float dy, float dz) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, r, g, b);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        const float n = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Dividing by the length gives a unit direction: (0, 3, 4) has length 5 and becomes (0,
        // 0.6, 0.8). The test avoids dividing by zero.
        l->dir[0] = n > 0.0f ? dx / n : 0.0f, l->dir[1] = n > 0.0f ? dy / n : 0.0f, l->dir[2] = n > 0.0f ? dz / n : 0.0f;
        l->dir[3] = 0;
        l->level = level;
    }
    return o;
}
