/*
 * Plays a boss's destruction as a run of timed effects. EffectBossDestroyCreate makes one undrawn
 * record whose update counts frames and starts the explosions, glow, beams, white-out, ring,
 * spinning models and debris at set counts. The glow, beams, white-out and models are records of
 * their own, with their state in EffectWord fields, and end by calling EffectKill on themselves.
 * The random spots and headings come from krRand, so adding or reordering a draw changes the
 * values later draws get.
 */
#include "src/game/bossdestroy.h"

#include <cmath>

#include "src/game/coord.h"
#include "src/game/effect02.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/particle.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmodel.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/pad.h"

#include "src/korun/krdeterm.h"

const uint32_t BossDestroySoundTable[6] = {0x2023E, 0x12A00, 0x12B00, 0x12C00, 0x12D00, 0x2023E};

namespace {
constexpr uint32_t kSparkA = 0xFF00FFFFu, kSparkB = 0xFF0000FFu;
inline int Low16(uint32_t d) { return int(d & 0xFFFF); }
inline int S16(uint32_t d) { return int(int16_t(d & 0xFFFF)); }
// This is 65536 / (2 pi): angles here are 16-bit, with 65536 to the full turn.
constexpr double kAngle16PerRadian = 10430.378;

// A random spot within spread / 2 pixels of the centre on each axis (two draws: x, then y).
void Spot(int x, int y, int spread, int* sx, int* sy) {
    *sx = x + ((Low16(krRand()) * spread) / 65536 - spread / 2) * 256;
    *sy = y + ((Low16(krRand()) * spread) / 65536 - spread / 2) * 256;
}

// ---- boss glow ----
struct Glow {
    EffectWord pos[4], radius, alpha, state, hold;
};
void GlowUpdate(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    // Grows for about 100 updates to 0.01, holds for 60, then swells to 0.04 in about 60 more
    // while the alpha drops by 3 each time, from 255 to about 75. State 3 fades the rest, and
    // state 4 kills the record.
    switch (g->state.i) {
        case 0:
            g->radius.f += 0.0001f;
            if (g->radius.f >= 0.01f) g->state.i = 1, g->hold.i = 0;
            break;
        case 1:
            if (++g->hold.i >= 60) g->state.i = 2;
            break;
        case 2:
            g->radius.f += 0.0005f;
            if (g->radius.f >= 0.04f) g->state.i = 3;
            g->alpha.i -= 3;
            break;
        case 3:
            g->alpha.i -= 3;
            break;
        default:
            EffectKill(r);
            return;
    }
    if (g->alpha.i < 0) {
        g->alpha.i = 0;
        ++g->state.i;
    }
}
void GlowDraw(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    float pos[4] = {g->pos[0].f, g->pos[1].f, g->pos[2].f, 1.0f};
    EffectGlowDiscDraw(pos, g->radius.f, int(g->alpha.i));
}

// ---- beams ----
struct Beam {
    // h and t are the parts of the way from far to near that head and tail still have to go, both
    // 1 at the start.
    EffectWord nearP[4], farP[4], head[3], tail[3], h, t, angle;
};
// Places both ends first and shrinks h and t afterwards, so the first call puts head and tail on
// the far point. The head is nearly there after 4 steps (0.3^4 = 0.0081), and the tail, at 0.9 a
// step, ends the beam on step 29 (0.9^29 = 0.047).
bool BeamStep(Beam* b) {
    for (int i = 0; i < 3; ++i) {
        const float d = b->nearP[i].f - b->farP[i].f;
        b->head[i].f = b->farP[i].f + (1.0f - b->h.f) * d;
        b->tail[i].f = b->farP[i].f + (1.0f - b->t.f) * d;
    }
    b->h.f *= 0.3f;
    b->t.f *= 0.9f;
    return 1.0f - b->h.f >= 0.99f && 1.0f - b->t.f >= 0.95f;
}
void BeamUpdate(EffectRecord* r) {
    if (BeamStep(EffectUser<Beam>(r))) EffectKill(r);
}
void BeamDraw(EffectRecord* r) {
    Beam* b = EffectUser<Beam>(r);
    // The stored angle is at right angles to the beam, so this offset gives the quad its width.
    const float ox = 0.0004f * krCos16(int(b->angle.i)), oy = 0.0004f * krSin16(int(b->angle.i));
    KRPRIMVERTEX v[4] = {
        {b->tail[0].f, b->tail[1].f, b->tail[2].f, 0, 0, 0x80808080u},
        {b->tail[0].f + ox, b->tail[1].f + oy, b->tail[2].f, 1, 0, 0x80808080u},
        {b->head[0].f, b->head[1].f, b->head[2].f, 0, 1, 0x80808080u},
        {b->head[0].f + ox, b->head[1].f + oy, b->head[2].f, 1, 1, 0x80808080u},
    };
    const KRTEXTURE* t = EffectTextureFind(BOSS_BEAM_TEXTURE);
    gPacketTexture = t ? t->device : -1;
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    krDeviceRenderStateSet(28, 0);
    EffectFieldViewSet();
    krPrimitiveDraw(v, nullptr, 4, 0x8F);
    krDeviceRenderStateSet(28, 1);
}

// ---- white-out ----
struct Whiteout {
    EffectWord f, alpha, state;
};
void WhiteoutUpdate(EffectRecord* r) {
    Whiteout* w = EffectUser<Whiteout>(r);
    switch (w->state.i) {
        case 0:
            // The alpha is taken before f changes, so the full 255 appears on the first update of
            // state 1. f rises from 0.01 by a tenth each time, for about 49 updates, and then
            // falls by 2 percent a time, for about 228.
            w->alpha.i = int(w->f.f * 255.0f);
            w->f.f *= 1.1f;
            if (w->f.f >= 1.0f) w->f.f = 1.0f, w->state.i = 1;
            break;
        case 1:
            w->alpha.i = int(w->f.f * 255.0f);
            w->f.f *= 0.98f;
            if (w->f.f <= 0.01f) w->f.f = 0.0f, w->state.i = 2;
            break;
        default:
            EffectKill(r);
            break;
    }
}
void WhiteoutDraw(EffectRecord* r) {
    const uint32_t a = uint32_t(EffectUser<Whiteout>(r)->alpha.i & 0xFF);
    const uint32_t c = a << 24 | a << 16 | a << 8 | a;
    const float X = 241.44281f, Y = 321.92374f, z = -1.42f;
    KRPRIMVERTEX v[4] = {{-X, -Y, z, 0, 0, c}, {X, -Y, z, 0, 0, c}, {-X, Y, z, 0, 0, c}, {X, Y, z, 0, 0, c}};
    krDeviceBlendModeSet(1);
    // The corners are those of the screen at this depth in the effect screen view.
    EffectViewScreenSet();
    krPrimitiveDraw(v, nullptr, 4, 0x85);
    krDeviceBlendModeSet(0);
}

// ---- spinning models ----
struct SpinModels {
    EffectWord model[4], turn[4], speed[4], accel[4], lift[4];
    EffectWord size, alpha, state, centre[3];
};
// Columns are turn, speed, accel and lift. Speed and accel have opposite signs, so the spin slows;
// over the roughly 110 steps of the effect -546 climbs to about -326 and does not reverse.
constexpr int kSpin[4][4] = {{8192, -546, 2, -3276}, {0x4000, 364, -2, -7281}, {25486, 364, -2, 3276},
                             {0x8000, -546, 2, 7281}};
bool SpinModelsStep(SpinModels* m) {
    bool done = false;
    // About 44 steps bring size from 6 to 1, then 65 more take the alpha from 128 to below 0.
    switch (m->state.i) {
        case 0:
            m->size.f *= 0.96f;
            if (m->size.f <= 1.0f) m->state.i = 1;
            break;
        case 1:
            m->size.f *= 0.96f;
            m->alpha.i -= 2;
            if (m->alpha.i < 0) m->alpha.i = 0, m->state.i = 2;
            break;
        default:
            done = true;
            break;
    }
    // The models get larger as size shrinks: 0.24 after the first step, then towards 6.
    const float grow = 6.0f - m->size.f;
    // A quaternion holds half the angle, so this tilt is about 20 degrees around x.
    const KRQUATERNION tilt{std::sin(0.1744903f), 0, 0, std::cos(0.1744903f)};
    const uint32_t a = uint32_t(m->alpha.i & 0xFF), colour = a << 24 | a << 16 | a << 8 | a;
    for (int i = 0; i < 4; ++i) {
        m->speed[i].i += m->accel[i].i;
        // The mask keeps the turn within one full circle, also for negative speeds: a turn of 500
        // with speed -544 becomes 65492.
        m->turn[i].i = (m->turn[i].i + m->speed[i].i) & 0xFFFF;
        auto* o = static_cast<KROBJECT*>(m->model[i].p);
        if (!o) continue;
        const int lift = int(m->lift[i].i);
        const float s = grow * std::fabs(krCos16(lift)) * 0.0001f;
        o->scale[0] = o->scale[1] = o->scale[2] = s;
        o->pos[0] = m->centre[0].f;
        o->pos[1] = m->centre[1].f + grow * krSin16(lift) * 0.0035f;
        o->pos[2] = m->centre[2].f;
        KRQUATERNION q;
        QuatFromAxisAngle(&q, int(m->turn[i].i), 0, 1, 0);
        krQuatMul(&q, &tilt, &q);
        krObjectQuatSet(&q, o);
        krModelMaterialColorSet(o, 0, colour, 0, 1);
    }
    return done;
}
void SpinModelsUpdate(EffectRecord* r) {
    if (SpinModelsStep(EffectUser<SpinModels>(r))) EffectKill(r);
}
void SpinModelsKill(EffectRecord* r) {
    SpinModels* m = EffectUser<SpinModels>(r);
    // The record owns the four scene objects, so they have to be destroyed with it. Clearing each
    // pointer makes a second call harmless.
    for (auto& w : m->model) {
        if (w.p) krObjectDestroy(static_cast<KROBJECT*>(w.p));
        w.p = nullptr;
    }
}

// ---- the sequence ----
struct Destroy {
    EffectWord x, y, spread, counter, state;
};
}  // namespace

void PadVibrate(int frames) {
    if ((gPadVibrateBits & 3) == 0) return;
    if (krPadInputMode == KRPAD_MODE_PLAY || krPadInputMode == KRPAD_MODE_PLAY_SKIP) return;
    for (int p = 0; p < KRPAD_PLAYERS; ++p) {
        if (CreditRecords[p].entryState != ENTRY_PLAY || !(gPadVibrateBits & (1u << p))) continue;
        krPadVibratePaused = 0;
        // A count that is still running is neither extended nor replaced, so a PadVibrate(120)
        // during a running 40 is dropped for that player.
        if (krPadVibrateCount[p] != 0) continue;
        krPadVibrateCount[p] = frames < 600 ? frames : 600;
        PadVibrate(p, 6000, -6000);  // the platform's constant force on that player's device
    }
}

// dy comes first, as in atan2. The result runs from -32768 to 32768, and the caller here masks it
// to 0..65535.
int AngleGet(int dy, int dx) { return int(std::atan2(double(dy), double(dx)) * kAngle16PerRadian); }

EffectRecord* EffectBossDestroyCreate(int x, int y, int spread) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = EffectBossDestroyUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    Destroy* d = EffectUser<Destroy>(r);
    d->x.i = x;
    d->y.i = y;
    d->spread.i = spread;
    d->counter.i = 0;
    d->state.i = 0;
    return r;
}

void EffectBossDestroyUpdate(EffectRecord* r) {
    Destroy* d = EffectUser<Destroy>(r);
    const int x = int(d->x.i), y = int(d->y.i), spread = int(d->spread.i);
    // This count drives the sequence: glow at 121, one beam a frame from 122 to 209, white-out at
    // 241, ring at 272, models at 280, large explosions from 281 to 361, and the record is killed
    // at 362.
    const int c = int(++d->counter.i);
    // Written again on each frame from count 273 to 361, so whatever spends it starts from 64 each
    // time.
    if (d->state.i == 4 || d->state.i == 5) GameSlowdownCount = 64;
    switch (d->state.i) {
        case 0:
            if (c > 120) {
                EffectBossGlowCreate(x, y);
                PadVibrate(10);
                d->state.i = 1;
            }
            break;
        case 1:
            if (c < 210) EffectBossBeamCreate(x, y);
            if (c > 240) {
                d->state.i = 2;
                EffectBossWhiteoutCreate();
                PadVibrate(20);
            }
            break;
        case 2:
            if (c > 270) {
                PadVibrate(30);
                d->state.i = 3;
            }
            break;
        case 3:
            ExplosionRingCreate(512, x, y, 60, 90, 0, 255, 70, 32);
            d->state.i = 4;
            break;
        case 4:
            if (c >= 280) {
                int stage = GameStage;
                // Keeps the table index within 0..5 for a stage number outside 1..6.
                stage = stage < 1 ? 1 : (stage > 6 ? 6 : stage);
                GameSoundPlay(BossDestroySoundTable[stage - 1]);
                EffectBossSpinModelsCreate(x, y);
                PadVibrate(40);
                d->state.i = 5;
            }
            break;
        case 5: {
            int px, py;
            Spot(x, y, spread, &px, &py);
            const int rotation = S16(krRand());
            ExplosionSpriteLargeCreate(px, py, AngleGet(py - y, px - x) & 0xFFFF, 512, rotation, 1.5f);
            if (c < 330 && c % 8 == 0) {
                const int qx = x + (krRandInt(spread) - spread / 2) * 256;
                const int qy = y + (krRandInt(spread) - spread / 2) * 256;
                EffectBossDebrisBurst(qx, qy);
                PadVibrate(120);
            }
            if (c % 16 == 0) GameSoundPlay(0xC504);
            if (c > 360) d->state.i = 6;
            break;
        }
        default:
            EffectKill(r);
            return;
    }
    // Tested after the switch, so the frame that enters state 2 has no explosion. Spot draws on
    // each of these frames, used or not, so the number of draws in this block does not depend on
    // the count.
    if (d->state.i == 0 || d->state.i == 1) {
        int rx, ry;
        Spot(x, y, spread, &rx, &ry);
        if (c % 16 == 0) {
            ExplosionLargeCreate(rx, ry);
            PadVibrate(8);
        }
        if ((c - 8) % 16 == 0) ExplosionSmallCreate(rx, ry);
        if (Low16(krRand()) < 4096) GameSoundPlay(0xC504);
    }
}

EffectRecord* EffectBossGlowCreate(int x, int y) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = GlowUpdate;
    r->draw = GlowDraw;
    r->kill = nullptr;
    Glow* g = EffectUser<Glow>(r);
    float p[4];
    CoordVectorSet(p, x, y, -1.5f);
    for (int i = 0; i < 4; ++i) g->pos[i].f = p[i];
    g->radius.f = 0.0f;
    g->alpha.i = 255;
    g->state.i = 0;
    g->hold.i = 0;
    return r;
}

EffectRecord* EffectBossBeamCreate(int x, int y) {
    const int a1 = (Low16(krRand()) * 360) >> 16;
    const int a2 = (Low16(krRand()) * 360) >> 16;
    // The turn takes radians: the whole degrees are converted.
    const float rad = float(M_PI / 180.0);
    KRMATRIX m;
    krMatrixIdentity(&m);
    krMatrixRotateXYZ(&m, &m, 0.0f, float(a1) * rad, float(a2) * rad);
    // The first row of the rotation is a unit vector, used as the beam's random direction.
    const float d[3] = {m.m[0][0], m.m[0][1], m.m[0][2]};
    float p[4];
    CoordVectorSet(p, x, y, 0.0f);
    float nearP[4], farP[4];
    for (int i = 0; i < 3; ++i) {
        farP[i] = p[i] + 0.05f * d[i];
        nearP[i] = p[i] + 0.0032f * d[i];
    }
    farP[2] -= 1.5f;
    nearP[2] -= 1.5f;
    farP[3] = nearP[3] = 1.0f;
    return EffectBeamCreate(nearP, farP);
}

EffectRecord* EffectBeamCreate(const float nearP[4], const float farP[4]) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = BeamUpdate;
    r->draw = BeamDraw;
    r->kill = nullptr;
    Beam* b = EffectUser<Beam>(r);
    for (int i = 0; i < 4; ++i) {
        b->nearP[i].f = nearP[i];
        b->farP[i].f = farP[i];
    }
    b->h.f = 1.0f;
    b->t.f = 1.0f;
    // A quarter turn is added so that BeamDraw offsets across the beam: one running level to the
    // right gets 0x4000, a vertical offset.
    const double a = std::atan2(double(nearP[1] - farP[1]), double(nearP[0] - farP[0])) * kAngle16PerRadian;
    b->angle.i = (0x4000 + int(a)) & 0xFFFF;
    // Steps once here so that head and tail hold positions before the first draw.
    if (BeamStep(b)) EffectKill(r);
    return r;
}

EffectRecord* EffectBossWhiteoutCreate() {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = WhiteoutUpdate;
    r->draw = WhiteoutDraw;
    r->kill = nullptr;
    Whiteout* w = EffectUser<Whiteout>(r);
    // Must not start at 0, because it grows by multiplication.
    w->f.f = 0.01f;
    w->alpha.i = 0;
    w->state.i = 0;
    return r;
}

EffectRecord* EffectBossSpinModelsCreate(int x, int y) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = SpinModelsUpdate;
    r->draw = nullptr;
    r->kill = SpinModelsKill;
    SpinModels* m = EffectUser<SpinModels>(r);
    float p[4];
    CoordVectorSet(p, x, y, -1.5f);
    for (int i = 0; i < 3; ++i) m->centre[i].f = p[i];
    m->size.f = 6.0f;
    m->alpha.i = 128;
    m->state.i = 0;
    for (int i = 0; i < 4; ++i) {
        m->model[i].p = CoordModelCreate(EFFECT_SPIN_MODEL, -1.53f);
        m->turn[i].i = kSpin[i][0];
        m->speed[i].i = kSpin[i][1];
        m->accel[i].i = kSpin[i][2];
        m->lift[i].i = kSpin[i][3];
    }
    if (SpinModelsStep(m)) EffectKill(r);
    return r;
}

void EffectBossDebrisBurst(int x, int y) {
    for (int i = 0; i < 10; ++i) {
        const int heading = S16(krRand());
        // Speeds run from 256 to 768, so l runs from 40 to 120.
        const int speed = 256 + ((Low16(krRand()) * 513) >> 16);
        const int l = speed * 120 / 768;
        ParticleShardCreate(x, y, heading, speed, l / 3, 2 * l / 3, 16);
    }
    // Counts the sparks asked for, made or not, so a full particle pool ends the loop.
    int asked = 0;
    while (asked < 40) {
        // Separate initialisers run left to right, so group size, heading and speed get their
        // draws in a fixed order; call arguments have no such order.
        const uint32_t d1 = krRand(), d2 = krRand(), d3 = krRand();
        const int n = 1 + ((Low16(d1) * 3) >> 16);
        const int heading = S16(d2);
        int speed = 153 + ((Low16(d3) * 872) >> 16);
        // The sparks of one group share a heading, each 128 to 256 faster than the one before. A
        // group is finished once begun, so asked can end at 42.
        for (int i = 0; i < n; ++i) {
            ParticleSparkCreate(x, y, heading, speed, speed * 160 / 1536, 0.5f, kSparkA, kSparkB, 1);
            speed += 128 + ((Low16(krRand()) * 129) >> 16);
            ++asked;
        }
    }
}
