// Stage 5's first boss (boss 51), as its attack objects, its effects, its tests and the media
// builder see it: the work blocks of the boss and its pods, the resource and clip tables the
// code and the data share, the bullet kinds it fires (stage-5 bullets taken straight from the
// enemy-bullet pool), its orbs, the charge of its dash and its destruction sequence. Positions
// are play-field units (Fixed8, floats where the work keeps floats); angles Angle16 unless
// named otherwise. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/stage.h"
#include "src/game/teki.h"

struct EffectRecord;
struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;
struct ParticleNode;
struct TamaRecord;
struct TekiRecord;

namespace boss51 {

// ---- media ----
constexpr uint32_t kModel = 0x91001, kFirstMotion = 0x91002;
constexpr int kMotions = 10;          // 0x91002..0x9100B, loaded as one list
constexpr uint32_t kBarrierModel = 0x93017;
constexpr int kBarrierStrips = 22;    // strips of the barrier's node 1 whose v coordinates scroll
constexpr int kNodes = 25;            // model node ids 0..24
constexpr int kMotionFrames = 762;    // motion frames 0..761 across the ten files
// The ten motion files cover motion frames [kMotionStart[k], kMotionStart[k + 1]) one after the
// other (the last ends at kMotionFrames).
inline constexpr int kMotionStart[kMotions + 1] = {0, 88, 174, 236, 300, 466, 552, 640, 700, 730, kMotionFrames};

// Clip rows in clip frames (two motion frames each).
constexpr int kClipRows = 16;
struct ClipRow {
    int16_t start, end;
};
inline constexpr ClipRow kClipTable[kClipRows] = {
    {0, 16},    {18, 43},   {45, 70},   {72, 86},   {86, 101},  {103, 115}, {117, 181}, {183, 231},
    {233, 275}, {277, 327}, {329, 380}, {22, 34},   {49, 61},   {245, 259}, {293, 311}, {346, 362},
};
enum ClipUse { CLIP_IDLE = 0, CLIP_RIGHT = 1, CLIP_LEFT = 2, CLIP_HIT = 3, CLIP_RECOVER = 4, CLIP_DEATH = 5,
               CLIP_SWING = 6, CLIP_CALL = 7, CLIP_FANS = 13, CLIP_BARRIER = 14, CLIP_CAST = 15 };

// The pictures of the attack objects: texture, sprite animation (0 none).
enum Resource { RES_CURVE, RES_STREAM_0, RES_STREAM_1, RES_DROP, RES_FAN, RES_SPRAY, RES_ROW_CENTRE, RES_ROW_SIDE,
                RES_POD, RES_SHARD, RES_SPARKLE, RES_SPIRAL, RES_ORB, RES_BOLT, RES_COUNT };
struct ResourceRow {
    uint32_t texture;
    uint32_t animation;
};
inline constexpr ResourceRow kResources[RES_COUNT] = {
    {0x8009300F, 0x93025}, {0x80093010, 0x93026}, {0x80093010, 0x93027}, {0x80093016, 0x9302C},
    {0x80093016, 0x9302B}, {0x80093015, 0x9302A}, {0x8009300C, 0x93022}, {0x8009300C, 0x93023},
    {0x80093013, 0x93029}, {0x80093011, 0x93028}, {0x800E0001, 0xE0400}, {0x800C0003, 0xC0408},
    {0x8009300D, 0x93024}, {0x8009300E, 0},
};
constexpr uint32_t kArcTexture = 0x80054003;

// ---- the fight ----
constexpr int kTimeLimit = 11400;
constexpr int32_t kBaseHp = 70000;
constexpr int32_t kKillScore = 8000000, kPodScore = 1000000;
enum Phase { PH_ENTER, PH_SPRAY, PH_ORBS, PH_RAIN, PH_DASH, PH_FANS, PH_SWEEP, PH_BARRIER, PH_STAGGER_70,
             PH_STAGGER_30, PH_STAGGER_10, PH_LEAVE, PH_COUNT };
extern const StageFight kFight;

constexpr int kOrbs = 7, kPods = 4;

struct Pod {
    TekiRecord** slot;  // the boss's pods entry that points back here (null once released)
    int32_t index;
    int32_t hit;
    int32_t state, sub, count;
    int32_t hp;
    int32_t level;      // colour level 0..128
    int32_t pattern;    // pattern angle
    int32_t circle;     // circle angle
    float radius, cx, cy;
    float x, y, z;
    float tx, ty;
    float z2;
    KRSPRITE* sprite;
};

struct Work {
    float x, y, z;
    float rot[3];
    float dx, dy;
    float s, kx, ky;
    int32_t hpMax, hp;
    int flashSlot;
    int32_t phase, previous, step, count, repeat;
    uint32_t visited;
    int32_t swayX, swayY;  // Angle16 accumulators (the y one also the hover phase)
    int32_t entryDone, deathDone;
    int32_t barrier;
    int32_t a0, a1, a2;    // phase scratch (angles, saved position as bits, counters)
    float speed;           // knock-back speed; the spray's speed
    float savedX, savedY, targetX, targetY;
    KROBJECT* light;
    KROBJECT* flash;
    EffectRecord* aura;    // the appearance sequence
    int32_t gaugeMade, timerMade;
    TekiRecord* pods[kPods];
    TamaRecord* orbs[kOrbs];
    KRSPRITE* hand;
    KROBJECT* barrierModel;
    uint16_t barrierTex[512];
    int32_t barrierTexCount;
    int32_t scroll;        // 8 bits
    float barrierScale;
    int32_t counterShot;
    int32_t count2;        // the sweep's second counter
    int32_t killed;        // the kill reward has been paid
    int32_t fired[16];     // shots by creator (Fire enum), for tests and traces
};
enum Fire { FIRE_SPRAY, FIRE_ORB_STREAM, FIRE_FAN, FIRE_DROP, FIRE_SPIRAL, FIRE_CURVE, FIRE_STREAM, FIRE_ROW,
            FIRE_POD, FIRE_RETURN, FIRE_COUNT };

// The live boss (null when there is none) and its work block.
TekiRecord* Live();
inline Work* WorkOf(TekiRecord* e) { return static_cast<Work*>(e->work); }
void Boss51PhaseSet(TekiRecord* e, int phase);

// ---- resources (boss51te.cpp) ----
// Takes one use of every texture and opens every animation of the table, and creates the
// hidden barrier model; Free gives them all back (the barrier model destroyed). Both safe to
// call with nothing loaded.
void Boss51ResourceLoad(Work* w);
void Boss51ResourceFree(Work* w);
KRTEXTURE* Texture(Resource r);
const void* Animation(Resource r);
// A visible sprite of the resource with a copy of its animation (owned by the sprite); null
// when no sprite is free.
KRSPRITE* Sprite(Resource r);
// Places a sprite at the screen point of a field position, base angle 0xC000, depth word z.
void SpritePlace(KRSPRITE* s, float x, float y, float z);

// ---- the bullets (boss51te.cpp) ----
// Every creator makes nothing while a bomb runs or when the pool is empty, and returns the
// bullet (null when none). Speeds marked "scaled" take the rank's bullet factor.
TamaRecord* Boss51Shot(int choice, float x, float y, float speed, int angle);        // scaled; straight
void Boss51RowShot(int angle, float x, float y, float speed);                         // three Shots in a row
TamaRecord* Boss51SprayShot(Work* boss, float speed, int offset);                     // orbits 120 frames
TamaRecord* Boss51DropShot(float x, float y, float tx, float ty);                     // eases, then a volley
TamaRecord* Boss51FanShot(float x, float y, float speed, int angle);                  // scaled; spinning
TamaRecord* Boss51CurveShot(int side, float x, float y);                              // 2048, not scaled
TamaRecord* Boss51StreamShot(float x, float y, float speed, int angle, int choice);  // scaled
TamaRecord* Boss51SpiralShot(float x, float y, float turn, float outward, int angle);  // both scaled
// An orb circling the hand point: offset row (ox, oy), the boss's work, the slot that points to
// it (cleared whenever the orb is freed, by any path), turn, circle radius and index.
TamaRecord* Boss51OrbCreate(float ox, float oy, Work* boss, TamaRecord** slot, float turn, float radius, int index);
// Lets go of a boss's work block before it is freed: its orbiting sprays fly off, its orbs
// fade at their last place and its charge ends, so nothing reads the block afterwards.
void Boss51Forget(const Work* boss);
// Tells a held orb to fade out; from then on it no longer writes into its slot.
void OrbRelease(TamaRecord* orb);
// The orb's state word: 0 closing in, 1 circling, 2 fading.
int OrbState(const TamaRecord* orb);
void Boss51DropVolley(float x, float y);
void Boss51FanVolley(float x, float y);
// The dash's charge (an effect record), null when the effect pool is empty.
EffectRecord* Boss51ChargeCreate(Work* boss);
// One shard of the charge: picture mirror 0..3, position, 9-bit heading.
EffectRecord* Boss51ShardCreate(int mirror, int32_t x, int32_t y, int heading);
// The shard's sprite alpha for a frame of its 79-frame life (128 until its last 41 frames,
// then falling to 0).
int ShardAlpha(int frame);
void Boss51SparkleBurst(float x, float y, int frame);
// True outside the play field (480 x 640 pixels about the centre).
bool St5OutOfField(float x, float y);


// ---- the destruction and the play-field visuals (st5eff51.cpp) ----
// The destruction sequence on the model: sets *done to 1 when it ends, the flash layer faded
// back to clear by then; null when the effect pool is empty (nothing else happens).
EffectRecord* Boss51DeathCreate(KROBJECT* model, int* done);
EffectRecord* Boss51SmokeTrailCreate(const float pos[4]);
EffectRecord* Boss51ArcSpawnerCreate(const float pos[4]);
EffectRecord* Boss51ArcCreate(const float pos[4], int life);
EffectRecord* Boss51RaySpawnerCreate(const float pos[4]);
EffectRecord* Boss51RayCreate(const float pos[4]);
EffectRecord* Boss51GlowDiscCreate(const float pos[4]);
EffectRecord* Boss51BandRingCreate(const float pos[4]);

}  // namespace boss51

// The converging line: a particle that runs from where a random ray from the target leaves the
// field toward the target (x, y floats in Fixed8), drawn as a fading line to it; null when the
// particle pool is empty.
ParticleNode* St5LineCreate(const float* target, int length, int speed);
// Every converging line running in to target lets go of it (and is drawn no more).
void St5LineForget(const float* target);
// The point (pixels) where the ray from (x, y) (pixels) in the 9-bit heading h leaves the
// rectangle x in [-272, 272], y in [-352, 352].
void St5BorderPoint(int h, float y, float x, float out[2]);
// An animated sparkle sprite at (x, y) moving by speed along heading; nothing when the effect
// pool is empty.
void St5SparkleCreate(float x, float y, float depth, int heading, int speed, int rotation, float scale);
