// Stage 5's background and its timeline events: the three timelines, the 19 models each with its
// own motion, the stage resources, the thunder (its sound and the bolts it starts while the
// position is at most 2000), the bolts and the falling rain curtain. A creator that finds the
// effect pool full creates nothing and the stage goes on without it.
#include <algorithm>
#include <array>

#include "src/game/bg.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/stage.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"
#include "src/st5/st5.h"
#include "src/st5/st5bgtab.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

int St5BgLoop = 0;
EffectRecord* St5ThunderEffect = nullptr;
EffectRecord* St5RainEffect = nullptr;
uint32_t St5BoltSeed = 0;

namespace {
constexpr uint32_t kSoundThunder = 0x880C;
constexpr int kBoltStrength = 168, kBoltFrames = 16, kBoltSegments = 64;
constexpr uint32_t kBoltFlags = KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT;

// textures[0..3]: 0x800E0010, 0x800E0005, 0x80054003 (the bolts), the curtain.
StageResources gRes = {};

constexpr std::array<StageModelTimeline, ST5_MODEL_ROWS + 1> ModelRows() {
    std::array<StageModelTimeline, ST5_MODEL_ROWS + 1> rows{};
    for (int i = 0; i < ST5_MODEL_ROWS; ++i)
        rows[size_t(i)] = {ST5_MODEL_TABLE[i].position, int32_t(ST5_MODEL_TABLE[i].id), ST5_MODEL_TABLE[i].show};
    rows[ST5_MODEL_ROWS] = {BG_ROW_END, 0, 0};
    return rows;
}
constexpr std::array<StageModelTimeline, ST5_MODEL_ROWS + 1> kModelRows = ModelRows();

constexpr StageFogTimeline kFogRows[5] = {
    {0, 0, 0.5f, 0, 30000, 0.05f, 0.15f, 0.2f},
    {2000, 10, 0.5f, 0, 30000, 0.05f, 0.15f, 0.2f},
    {4000, 10, 0.5f, 0, 30000, 0.05f, 0.15f, 0.2f},
    {19000, 10, 1.0f, 0, 60000, 0.05f, 0.15f, 0.2f},
    {BG_ROW_END, 0, 0, 0, 0, 0, 0, 0},
};

constexpr StageEventTimeline kEventRows[5] = {
    {0, St5ThunderStart}, {400, St5RainStart}, {2300, St5RainStop}, {2500, St5ThunderStop}, {BG_ROW_END, nullptr},
};

// A bolt's words: its strength, its seed for St5BoltSeed, its world position (the fourth word
// spare), its brightness and the frames it has left.
struct BoltWords {
    int32_t strength;
    uint32_t seed;
    float pos[4];
    int32_t brightness;
    int32_t framesLeft;
};

uint32_t Draw16() { return krRand() & 0xFFFFu; }
uint32_t Seed16() { return St5BoltNext() >> 16; }
// A float in [0, a) from the bolts' generator.
float SeedFloat(float a) { return float(St5BoltNext() >> 8) * (1.0f / 16777216.0f) * a; }

void ThunderUpdate(EffectRecord* r) {
    if (Draw16() < 512) GameSoundPlay(kSoundThunder);
    if (StagePosition() > ST5_BOLTS_UNTIL) return;
    ++r->user[0].i;
    if (Draw16() * 50 >= 65536) return;
    KROBJECT* storm = BgState.active && BgState.modelCount > 0 ? bgModelGet(ST5_BG_STORM) : nullptr;
    if (!storm) return;
    KRMATRIX world;
    krObjectWorldMatrixCalc(storm, &world);
    const KRVECTOR origin{0, 0, 0};
    KRVECTOR at;
    krPointTransform(&world, &origin, &at);
    // The figures are in the scenery's inches.
    const float z = krRandFloat(1.0f) * 300.0f - 919.576f;
    const float x = krRandFloat(1.0f) * 500.0f - 250.0f;
    const float pos[3] = {x * BG_LOAD_SCALE, at.y + 430.0f * BG_LOAD_SCALE, z * BG_LOAD_SCALE};
    St5BoltCreate(kBoltStrength, pos);
}

void BoltUpdate(EffectRecord* r) {
    BoltWords* b = EffectUser<BoltWords>(r);
    b->brightness = (b->strength * b->framesLeft) >> 4;
    if (--b->framesLeft <= 0) EffectKill(r);
}

// Where a branch starts on the strip drawn before it.
struct StripMark {
    float length = 0;   // the strip's length left after the mark
    int segments = 0;   // the segments left (count - marked index)
    int waves1 = 0, waves2 = 0;  // the wiggle counts left
    float side = 0, along = 0;   // the mark's sideways offset and distance along
};

// The half-wave number of a wiggle of count c over the strip: c/2 + (c/2 x r >> 16).
int HalfWaves(int c, uint32_t r) { return c / 2 + int((uint32_t(c / 2) * r) >> 16); }

// One strip in the current matrix's x-y plane, along +y from the origin with its wiggles in x.
StripMark StripDraw(float length, int count, float halfWidth, float a1, float a2, int c1, int c2, int brightness) {
    StripMark mark;
    if (count < 2 || count > kBoltSegments) return mark;
    const int n1 = HalfWaves(c1, Seed16()), n2 = HalfWaves(c2, Seed16());
    const uint32_t bits = Seed16();
    uint32_t phase1 = (bits & 1) ? 0x8000u : 0u, phase2 = (bits & 2) ? 0x8000u : 0u;
    const int marked = int((uint32_t(count) * Seed16()) >> 16);
    float amp1 = SeedFloat(a1), amp2 = SeedFloat(a2);
    int halves1 = 0, halves2 = 0;
    KRPRIMVERTEX v[2 * kBoltSegments];
    float side = 0, along = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            const uint32_t p1 = phase1 + uint32_t(n1 * 0x8000 / count), p2 = phase2 + uint32_t(n2 * 0x8000 / count);
            if ((p1 >> 15) != (phase1 >> 15)) amp1 = SeedFloat(a1), ++halves1;
            if ((p2 >> 15) != (phase2 >> 15)) amp2 = SeedFloat(a2), ++halves2;
            phase1 = p1, phase2 = p2;
            side = amp1 * krSin16(int(phase1 & 0xFFFF)) + amp2 * krSin16(int(phase2 & 0xFFFF));
            along += length / float(count);
        }
        const int alpha = std::min(255, brightness * (2048 - 2048 * k / count) / 1024);
        const uint32_t colour = uint32_t(alpha) << 24 | 0xFFFFFFu;
        v[2 * k] = {side - halfWidth, along, 0, 0.5f, 0, colour};
        v[2 * k + 1] = {side + halfWidth, along, 0, 0.5f, 1, colour};
        if (k == marked) {
            mark.length = length - along;
            mark.segments = count - marked;
            mark.waves1 = std::max(0, n1 - halves1);
            mark.waves2 = std::max(0, n2 - halves2);
            mark.side = side;
            mark.along = along;
        }
    }
    krPrimitiveDraw(v, nullptr, 2 * count, kBoltFlags);
    return mark;
}

// The matrix of a strip: scenery inches, turned by angle about z, standing at pos, through view.
void StripMatrixSet(const KRMATRIX& view, const float pos[3], float angle) {
    KRMATRIX world;
    krMatrixIdentity(&world);
    krMatrixScale(&world, BG_LOAD_SCALE, BG_LOAD_SCALE, BG_LOAD_SCALE);
    krMatrixRotateZXY(&world, &world, 0, 0, angle);
    world.m[3][0] = pos[0];
    world.m[3][1] = pos[1];
    world.m[3][2] = pos[2];
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
}

// The glow disc, then the bolt and its two branches, additively and without fog. The scenery
// lies flat under the camera, so the disc faces up and the strips lie in the storm's plane.
void BoltDraw(EffectRecord* r) {
    BoltWords* b = EffectUser<BoltWords>(r);
    if (!BgCamera || b->brightness <= 0) return;
    St5BoltSeed = b->seed;
    KRTEXTURE* tex = gRes.textures[2];
    gPacketTexture = tex ? tex->device : -1;
    gPacketFogWord = 0;
    KRMATRIX view;
    krCameraViewGet(BgCamera, &view);
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    StripMatrixSet(view, b->pos, 0);
    EffectDiscDraw(200.0f, 144, 144, 144, b->brightness);
    float pos[3] = {b->pos[0], b->pos[1], b->pos[2]};
    float angle = 3.14f;
    StripMatrixSet(view, pos, angle);
    StripMark mark = StripDraw(200.0f, kBoltSegments, 2.0f, 32.0f, 8.0f, 6, 20, b->brightness);
    for (int branch = 0; branch < 2 && mark.segments >= 2; ++branch) {
        // The mark in the world, from the strip's own frame (inches, turned by angle).
        const float c = krCos16(int(angle * 10430.378f)), s = krSin16(int(angle * 10430.378f));
        pos[0] += (mark.side * c - mark.along * s) * BG_LOAD_SCALE;
        pos[1] += (mark.side * s + mark.along * c) * BG_LOAD_SCALE;
        angle += SeedFloat(1.57f) - 0.785f;
        StripMatrixSet(view, pos, angle);
        mark = StripDraw(mark.length, mark.segments, 2.0f, 32.0f, 8.0f, mark.waves1, mark.waves2, b->brightness);
    }
    krDeviceBlendModeSet(0);
}

bool Running(EffectRecord* r, EffectFunc update) { return r && EffectIsActive(r) && r->update == update; }
}  // namespace

uint32_t St5BoltNext() {
    St5BoltSeed = St5BoltSeed * 1664525u + 1013904223u;
    return St5BoltSeed;
}

EffectRecord* St5BoltCreate(int strength, const float position[3]) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = BoltUpdate;
    r->draw = BoltDraw;
    r->kill = nullptr;
    BoltWords* b = EffectUser<BoltWords>(r);
    b->strength = strength;
    b->seed = (Draw16() * 1602) >> 16;
    b->pos[0] = position[0];
    b->pos[1] = position[1];
    b->pos[2] = position[2];
    b->pos[3] = 0;
    b->brightness = strength;
    b->framesLeft = kBoltFrames;
    return r;
}

void St5ThunderStart(int) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = ThunderUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    r->user[0].i = 0;
    St5ThunderEffect = r;
}

void St5ThunderStop(int) {
    if (Running(St5ThunderEffect, ThunderUpdate)) EffectKill(St5ThunderEffect);
    St5ThunderEffect = nullptr;
}

void St5RainStart(int) {
    St5RainEffect = EffectRainCreate(1, gRes.textures[3], -1, 0.025f, 0.03f, 0.0008f, 0.0032f);
}

void St5RainStop(int) {
    // The pieces stop coming back; the record ends when all have left.
    if (Running(St5RainEffect, EffectRainUpdate)) St5RainEffect->user[2].i = 0;
    St5RainEffect = nullptr;
}

void St5ResourceInit() {
    static const uint32_t ids[4] = {0x800E0010, 0x800E0005, 0x80054003, ST5_CURTAIN_TEXTURE};
    StageResourceTake(&gRes, ids, 4);
}

void St5ResourceRelease() { StageResourceGive(&gRes); }

void St5BgInit() {
    bgFogTimelineSet(kFogRows);
    bgModelLoad(ST5_BG_FIRST, ST5_BG_LAST);
    for (uint32_t i = 0; i < uint32_t(ST5_BG_MODELS); ++i) bgMotionLoad(ST5_BG_FIRST + i, ST5_BG_MOTION_FIRST + i);
    StageMasterMotionLoad(ST5_BG_MASTER_MOTION);
    bgModelTimelineSet(kModelRows.data());
    bgEventTimelineSet(kEventRows);
    St5BgLoop = 0;
}
