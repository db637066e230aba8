/*
 * Sets up the stage-1 background from tables keyed by position and runs its rain and glow effects.
 * St1BgLoad hands the model, fog and event tables to the shared background code, and the event
 * rows name the functions here that start the rain, stop it and create the glow. The glow's update
 * moves a brightness level up and down; its draw turns that level into a colour and places a quad
 * at a point on a background model. The rain and glow pointers are looked up in the active effect
 * list before the record behind them is touched.
 */
#include "src/st1/st1bg.h"

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/korun/krdevice.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/st1/st1bgtab.h"

#include "src/korun/krdeterm.h"

// Rows are position, model ID, then 1 for on or 0 for off, in ascending position. Models overlap
// so the scenery has no gap: 0x50028 comes on at 250, before 0x50025 goes off at 340. 0x50047,
// 0x50048 and 0x5004B have no off row.
const StageModelTimeline St1ModelTimeline[ST1_MODEL_ROWS + 1] = {
    {0, 0x50025, 1},
    {0, 0x50026, 1},
    {0, 0x50027, 1},
    {0, 0x5003A, 1},
    {150, 0x5003A, 0},
    {250, 0x50028, 1},
    {340, 0x50025, 0},
    {380, 0x50029, 1},
    {400, 0x50026, 0},
    {500, 0x5002A, 1},
    {600, 0x50027, 0},
    {690, 0x50028, 0},
    {700, 0x5002B, 1},
    {700, 0x5002C, 1},
    {800, 0x5002D, 1},
    {850, 0x50029, 0},
    {900, 0x5002E, 1},
    {950, 0x5002A, 0},
    {980, 0x5002B, 0},
    {1000, 0x5002F, 1},
    {1100, 0x50030, 1},
    {1100, 0x5002C, 0},
    {1200, 0x5002D, 0},
    {1210, 0x50031, 1},
    {1300, 0x5002E, 0},
    {1320, 0x50032, 1},
    {1400, 0x5002F, 0},
    {1430, 0x50033, 1},
    {1500, 0x50030, 0},
    {1540, 0x50034, 1},
    {1610, 0x50031, 0},
    {1650, 0x50035, 1},
    {1750, 0x50032, 0},
    {1790, 0x50036, 1},
    {1830, 0x50033, 0},
    {1900, 0x50037, 1},
    {1950, 0x50038, 1},
    {1980, 0x50034, 0},
    {2000, 0x50039, 1},
    {2000, 0x50035, 0},
    {2050, 0x50036, 0},
    {2100, 0x5003B, 1},
    {2100, 0x50037, 0},
    {2200, 0x5003C, 1},
    {2200, 0x50038, 0},
    {2280, 0x5003D, 1},
    {2280, 0x50039, 0},
    {2310, 0x5003E, 1},
    {2360, 0x5003B, 0},
    {2420, 0x5003F, 1},
    {2500, 0x50040, 1},
    {2520, 0x5003C, 0},
    {2620, 0x5003D, 0},
    {2640, 0x5003E, 0},
    {2650, 0x50041, 1},
    {2730, 0x50040, 0},
    {2740, 0x5003F, 0},
    {2750, 0x50042, 1},
    {2830, 0x50043, 1},
    {2920, 0x50041, 0},
    {2930, 0x50044, 1},
    {2930, 0x50042, 0},
    {3000, 0x50045, 1},
    {3010, 0x50043, 0},
    {3040, 0x50046, 1},
    {3040, 0x5004C, 1},
    {3040, 0x50048, 1},
    {3040, 0x50049, 1},
    {3040, 0x5004A, 1},
    {3140, 0x50044, 0},
    {3230, 0x5004D, 1},
    {3280, 0x50045, 0},
    {3300, 0x50046, 0},
    {3500, 0x5004C, 0},
    {4030, 0x5004E, 1},
    {4260, 0x5004D, 0},
    {4900, 0x50047, 1},
    {4900, 0x5004B, 1},
    {4950, 0x5004E, 0},
    {5200, 0x50049, 0},
    {5200, 0x5004A, 0},
    {BG_ROW_END, 0, 0},
};

const StageFogTimeline St1FogTimeline[ST1_FOG_ROWS + 1] = {
    {0, 0.0f, 0.6f, 1000.0f, 3200.0f, 0.2f, 0.4f, 0.4f},
    {2140, 300.0f, 0.7f, 100.0f, 1400.0f, 0.2f, 0.3f, 0.4f},
    {2400, 100.0f, 0.5f, 100.0f, 3000.0f, 0.2f, 0.3f, 0.4f},
    {2700, 100.0f, 0.5f, 70.0f, 3000.0f, 0.2f, 0.3f, 0.4f},
    {3100, 50.0f, 0.8f, -30000.0f, 60000.0f, 0.1f, 0.2f, 0.3f},
    {4800, 100.0f, 0.8f, -1000.0f, 60000.0f, 0.1f, 0.2f, 0.3f},
    {19999, 100.0f, 0.8f, 150.0f, 60000.0f, 0.1f, 0.2f, 0.3f},
    {BG_ROW_END, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};

// The glow is created at 4850, after the rain has been told to stop at 4800.
const StageEventTimeline St1EventTimeline[ST1_EVENT_ROWS + 1] = {
    {2230, St1RainStart},
    {4800, St1RainStop},
    {4850, St1BgObjectCreate},
    {BG_ROW_END, nullptr},
};

void* St1RainRecord = nullptr;
void* St1GlowRecord = nullptr;

void St1BgLoad() {
    bgInit();
    bgFogTimelineSet(St1FogTimeline);
    bgModelLoad(ST1_BG_FIRST, ST1_BG_LAST);
    bgMotionLoad(0x5003A, ST1_BG_MOTION_FAN);
    bgMotionLoad(0x50048, ST1_BG_MOTION_BEACON);
    bgMotionLoad(0x50049, ST1_BG_MOTION_BEACON);
    bgMotionLoad(0x5004A, ST1_BG_MOTION_BEACON);
    bgMotionLoad(0x50047, ST1_BG_MOTION_LAYER);
    // The master's motion file is found by offset from its own motionBase; without a master this
    // step is skipped.
    if (BgMaster) {
        const int fh = krFileOpenByID(BgMaster->motionBase + ST1_BG_MASTER_MOTION);
        if (fh >= 0) {
            krMotionLoad(BgMaster, fh);
            krFileClose(fh);
        }
        krMotionPlay(BgMaster);
    }
    bgModelTimelineSet(St1ModelTimeline);
    bgEventTimelineSet(St1EventTimeline);
}

void St1BgLoopApply(bool midBossLoop) {
    // The jump lands on the fixed start whatever the overshoot. The next test reads the position
    // again, so it sees the result of this jump.
    if (midBossLoop && bgPosition() >= ST1_LOOP_END) bgPositionSet(ST1_LOOP_START);
    if (bgPosition() >= ST1_BOSS_LOOP_AT) bgPositionSet(ST1_BOSS_LOOP_TO);
}

// The rain and the glow are effect records of the pool; the stage remembers them to stop the
// rain at 4800 and to kill the glow at the unload.
namespace {
constexpr uint32_t kRainTexture = 0x80053000, kGlowTexture = 0x80053001;
constexpr float kGlowSize = 100.0f * BG_LOAD_SCALE, kGlowDepth = 14.0f * BG_LOAD_SCALE;
// Indices into the effect record's user slots, shared by create, update and draw.
enum { GLOW_FALLING, GLOW_LEVEL };

void St1BgObjectUpdate(EffectRecord* r) {
    // St1GlowStep works through int pointers, so the slots are copied out and written back.
    int falling = int(r->user[GLOW_FALLING].i), level = int(r->user[GLOW_LEVEL].i);
    St1GlowStep(&falling, &level);
    r->user[GLOW_FALLING].i = falling;
    r->user[GLOW_LEVEL].i = level;
}

void St1BgObjectDraw(EffectRecord* r) {
    KRVECTOR p;
    // Without the model there is no place for the glow, so this frame draws nothing; the level
    // keeps stepping in the update.
    if (!St1GlowPoint(&p)) return;
    const uint32_t c = St1GlowColour(int(r->user[GLOW_LEVEL].i));
    EffectQuad q{};
    q.texture = EffectTextureFind(kGlowTexture);
    q.x = p.x;
    q.y = p.y;
    q.z = p.z;
    q.camera = 0;
    q.blend = 2;
    q.width = q.height = kGlowSize;
    q.depth = kGlowDepth;
    q.uRight = q.vBottom = 1.0f;
    // Only the three colour bytes are taken from the packed value; alpha is set separately below.
    q.red = uint8_t(c >> 16);
    q.green = uint8_t(c >> 8);
    q.blue = uint8_t(c);
    q.alpha = 255;
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    EffectQuadDraw(&q);
}
}  // namespace

void St1RainStart(int) {
    St1RainRecord = EffectRainCreate(2, EffectTextureFind(kRainTexture), -1, 0.05f, 0.0512f, 0.0008f, 0.0032f);
}

void St1RainStop(int) {
    if (!St1RainRecord) return;
    // The record is left alive with its timer at zero, unlike the glow, which is killed outright.
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next)
        if (r == St1RainRecord) r->user[2].i = 0;  // the timer: the pieces fall out
    St1RainRecord = nullptr;
}

void St1BgObjectCreate(int) {
    EffectRecord* r = EffectCreate();
    // Stored before the null test, so a failed creation leaves null and St1BgObjectRemove returns
    // at once.
    St1GlowRecord = r;
    if (!r) return;
    r->update = St1BgObjectUpdate;
    r->draw = St1BgObjectDraw;
    r->kill = nullptr;
    r->user[GLOW_FALLING].i = 0;
    // Above the pulse's range: the first step makes it 129, which clamps to 80 and starts the
    // fall.
    r->user[GLOW_LEVEL].i = 128;
}

void St1BgObjectRemove() {
    if (!St1GlowRecord) return;
    // A pool reset since the creation has already taken the record back: nothing to kill.
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next)
        if (r == St1GlowRecord) {
            // The loop must end here, as the killed record's next link can no longer be relied on.
            EffectKill(r);
            break;
        }
    St1GlowRecord = nullptr;
}

// One step of a triangle wave between 32 and 80: 48 steps down, 48 up, so a full pulse takes 96
// updates. The direction flips on the same step that reaches a limit.
void St1GlowStep(int* falling, int* level) {
    if (!*falling) {
        if (++*level >= 80) {
            *level = 80;
            *falling = 1;
        }
    } else if (--*level <= 32) {
        *level = 32;
        *falling = 0;
    }
}

uint32_t St1GlowColour(int level) {
    // Level 128 gives the full colour 178, 253, 206, since the shift divides by 128. At the peak
    // of 80 it is 111, 158, 128; at the low of 32 it is 44, 63, 51.
    const uint32_t r = uint32_t(level * 178) >> 7, g = uint32_t(level * 253) >> 7, b = uint32_t(level * 206) >> 7;
    return 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// The point is given in inches of the model's layout: scaled to world units, then placed by the
// model's matrix.
int St1GlowPoint(KRVECTOR* out) {
    KROBJECT* model = bgModelGet(ST1_BG_GLOW_MODEL);
    // Returns 0 with out untouched, so callers must test the result before reading the point.
    if (!model) return 0;
    // Scaling comes before the matrix; done afterwards, it would scale the model's world position
    // too.
    const KRVECTOR p{ST1_GLOW_POINT[0] * BG_LOAD_SCALE, ST1_GLOW_POINT[1] * BG_LOAD_SCALE,
                     ST1_GLOW_POINT[2] * BG_LOAD_SCALE};
    KRMATRIX m;
    krObjectWorldMatrixCalc(model, &m);
    PointTransform(&p, out, &m);
    return 1;
}
