// Play-field coordinates and the small helpers shared by stages and enemies.
//
// Play-field positions are Fixed8 integers (256 units a field pixel, origin at the field's
// centre). World units are Fixed8 / 2,560,000 (a field pixel is 0.0001 world units). The field
// is drawn turned: in orientation mode 0 screen x = field y x k + 320 and screen y = field x x k
// + 240 with k = 0.00404043 (about 1 / 247.5). Angles are Angle16 (65536 a turn). Main thread.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

constexpr float COORD_WORLD_DIV = 2560000.0f;
constexpr float COORD_SCREEN_K = 0.00404043f;
constexpr float COORD_MODEL_SCALE = 0.0001f;
constexpr float COORD_EFFECT_SCALE = 0.0045625f;
constexpr int COORD_CAMERA_FOV = 436;

// A row of the orientation presets: the orientation mode, and the float and angle words the
// drawing code places the picture by.
struct CoordPreset {
    int32_t mode;
    float level;
    int32_t angle;
};
extern const CoordPreset CoordPresetTable[4];
// The preset row in force (set with the play-field camera; row 0 until then). The current
// orientation mode itself is the engine's krCameraPreset.
extern const CoordPreset* CoordPresetCurrent;

// The scene's play-field camera and its two lights (null until created, and after their
// objects are destroyed by their owners).
extern KROBJECT* SceneCamera;
extern KROBJECT* SceneLightKey;
extern KROBJECT* SceneLightFill;

// The key light (direction (0, 0, -1), colour 0.7, level 1.0) and the second light (colour
// 0.22, level 0.2).
void SceneLightsCreate();
// A plain light of the colour and level shining along (dx, dy, dz) normalised (a zero vector
// leaves the direction zero); null when the object pool refuses.
KROBJECT* CoordLightCreate(float r, float g, float b, float level, float dx, float dy, float dz);
// The play-field camera at (0, 0, 0), a quarter turn about x, field of view 436; made the
// scene's camera. The preset row of the screen-orientation option (taken modulo 4) comes into
// force and sets the current orientation mode.
KROBJECT* SceneCameraCreate();

// out = {x / 2,560,000, y / 2,560,000, z, 1.0}.
void CoordVectorSet(float out[4], int32_t x, int32_t y, float z);
// The object's position the same way.
void CoordObjectPosSet(KROBJECT* object, int32_t x, int32_t y, float z);
// The screen point of a field position and a depth: (y k + 320, x k + 240, -1 / z). Valid in
// orientation mode 0 only; in any other mode a soft assertion, and only the depth is written.
void CoordToScreen(KRVECTOR* out, int32_t x, int32_t y, float z);
// A visible model object named "MODEL" built from the file's data (see krModelSetByID), rotation
// (0, 0, 0, 1), position (0, 0, z), scale 0.0001, in the play field's slow-down group, lit by the
// key light (slot 0) and the second light (slot 3). Null when no object can be had.
KROBJECT* CoordModelCreate(uint32_t fileId, float z);
constexpr int COORD_FIELD_GROUP = 1;
// Scale = each value x 0.0001.
void CoordObjectScaleSet(KROBJECT* object, float sx, float sy, float sz);

// The view that effect drawing uses.
struct EffectView {
    KRMATRIX matrix;
    int32_t fov;       // Angle16
    float distance;    // projection distance
};
extern EffectView EffectViewCurrent;
// The orientation mode's matrix scaled by (0.0045625, 0.0045625, 1), field of view 0x4000,
// projection distance 640 / (2 tan(pi / 4)) = 320; it becomes the current matrix (the view of
// the world-space packets that follow), the cached field of view and focal length, and the
// renderer's field of view. Drawing code only.
void EffectViewScreenSet();

// out = point x matrix (rotation and translation, row-vector order); out may be point.
void PointTransform(const KRVECTOR* point, KRVECTOR* out, const KRMATRIX* matrix);
// The same with the matrix of the member of the object's ring whose id matches (the object itself
// first). Returns 1; 0 when no member has the id (out = the point, untransformed).
int ObjectPointTransform(KROBJECT* object, const KRVECTOR* point, uint32_t id, KRVECTOR* out);
// {x sin(a/2), y sin(a/2), z sin(a/2), cos(a/2)}, a/2 taken as a signed 16-bit angle.
void QuatFromAxisAngle(KRQUATERNION* out, int angle, float x, float y, float z);
// The Angle16 of a - b: atan2(dy, dx) x 10430.378, truncated; 0..65535.
int PointAngle(const float a[2], const float b[2]);
// The next value toward the target: the target when the gap is below minStep; else current moved
// by 10 % of the gap, at most maxStep, then at least minStep.
float EaseToward(float minStep, float maxStep, float current, float target);
// 1 when the point lies within arrive of the target (it does not move); else moves the point
// toward the target by distance x factor, at least arrive and at most maxSpeed, and returns 0.
int PointMoveToward(const float target[2], float point[2], float arrive, float maxSpeed, float factor);

// A nested repeat timer (owned by its caller): bursts of shots, a delay before each burst and an
// interval before each shot. bursts 0 repeats for ever.
struct RepeatTimer;
using RepeatTimerFunc = void (*)(void* user, int burst, int shot);
struct RepeatTimer {
    int16_t bursts, burst;
    int16_t delay, delayCount;
    int16_t shots, shot;
    int16_t interval, intervalCount;
    uint8_t user[32];
    RepeatTimerFunc callback;
};
// One step: counts the delay, then the interval, then calls back with the burst and shot index;
// after the burst's last shot the next burst's delay counts; after the last burst the burst
// index wraps to 0.
void RepeatTimerStep(RepeatTimer* timer);

// Looping motion clips on models. A clip table is an array of rows {start, end} in clip frames
// (a clip frame is two motion frames). 32 records; a model's record is its user argument.
struct MotionClipRow {
    int16_t start, end;
};
struct MotionClip {
    uint16_t flags;   // MOTIONCLIP_USED, MOTIONCLIP_DONE
    uint16_t zero;
    int16_t row;
    int16_t repeats;  // left; -1 for ever
    int16_t start, end;
    const MotionClipRow* table;
};
constexpr int MOTIONCLIP_POOL = 32;
constexpr int MOTIONCLIP_PROBES = 64;
constexpr uint16_t MOTIONCLIP_USED = 0x1, MOTIONCLIP_DONE = 0x4;
extern MotionClip MotionClipPool[MOTIONCLIP_POOL];
extern int MotionClipIndex;  // where the next search starts
// Empties the pool and starts the search at 0 (every stage load).
void MotionClipReset();
// A zeroed record marked in use, searched cyclically from the last index with at most 64 probes;
// null when all 32 are in use.
MotionClip* MotionClipAlloc();
// A model's event callback: the destroyed event (code 2) frees its record.
void MotionClipEvent(KROBJECT* model, void* record, int code, intptr_t arg);
// Gives the model a record (its user argument) with the clip table, installs MotionClipUpdate
// and MotionClipEvent with the destroyed event, and selects row 0. Nothing when the pool is full
// (soft assertion). The table must outlive the model.
void MotionClipAttach(KROBJECT* model, const MotionClipRow* table);
// Selects the row, clears the done bit, sets the repeats (-1 for ever, 0 once), blends to the
// row's start over blend frames (jumps when blend is 0 or less) and starts the motion.
void MotionClipPlay(KROBJECT* model, int blend, int row, int repeats);
// The model's update callback: clears the done bit; once the clip frame (motion frame >> 17) has
// reached the row's end, jumps back to the start while repeats are left (counting one down), else
// stops the motion and sets the done bit.
void MotionClipUpdate(KROBJECT* model, void* record);

// The game sine table: entry i the nearest integer to 256 sin(2 pi i / 512).
constexpr int GAME_SINE_ENTRIES = 512;
extern const int16_t GameSineTable[GAME_SINE_ENTRIES];
// The table index of an Angle16: a x 512 / 65536 truncated toward zero (a = -1 gives 0, not -1).
inline int SinTableIndex(int angle) { return int(int64_t(angle) * 512 / 65536); }
// Integer sine and cosine (amplitude 256) of an Angle16: table[q & 511], table[(q + 128) & 511].
inline int SinTableSin(int angle) { return GameSineTable[SinTableIndex(angle) & 511]; }
inline int SinTableCos(int angle) { return GameSineTable[(SinTableIndex(angle) + 128) & 511]; }

// A displayed sprite with the texture (one use taken) and the caller-owned animation data.
KRSPRITE* SpriteAnimCreate(KRTEXTURE* texture, const void* animation);
