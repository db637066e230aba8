/*
 * Runs the play-field's smoke, glows, disc, debris, sparks, spinning models and electric arcs, and
 * two longer sequences that chain these with sound, vibration and full-screen flashes. Each
 * creator takes a record from the effect pool, installs update, draw and kill callbacks and lays
 * its own struct over the record's user words, which the callbacks then share. The update steps
 * the values the draw reads and ends the effect itself, except in the model death sequence, whose
 * record stays until something else kills it. Kinds that own heap blocks, models or a light
 * release them in their kill callback. Both sequences wait on the common flash layer.
 */
#include "src/game/effect02.h"

#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/noise.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
inline float R() { return EffectRandR(); }
// Sign-extends the low 16 bits, so 0xFFFF gives -1 and 0x8000 gives -32768: a heading from the
// whole circle in 16-bit angle units.
inline int S16() { return int(int16_t(krRand() & 0xFFFF)); }
inline int Low16() { return int(krRand() & 0xFFFF); }
inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

KRTEXTURE* Tex(int i) { return EffectTextures[i]; }

// Common path for the textured quads here. Value-initialising the record first leaves every field
// not named below at zero. The position is read as floats, so pass the words that hold x, y and z.
void Quad(int texture, const EffectWord pos[3], float w, float h, int angle, uint8_t r, uint8_t g, uint8_t b,
          uint8_t a, float depth = 0.0f) {
    EffectQuad q{};
    q.texture = Tex(texture);
    q.x = pos[0].f;
    q.y = pos[1].f;
    q.z = pos[2].f;
    q.camera = 1;
    q.blend = 2;
    q.width = w;
    q.height = h;
    q.depth = depth;
    q.uRight = q.vBottom = 1.0f;
    q.angle = angle;
    q.red = r;
    q.green = g;
    q.blue = b;
    q.alpha = a;
    EffectQuadDraw(&q);
}

// ---- smoke ----
struct Smoke {
    EffectWord pos[4], w, h, brightness, rise, accel;
};
// The width doubles as the clock: it shrinks 2% an update while the height grows 3%, and crossing
// 0.0006 switches the brightness from rising to falling. A width of 0.002 gets there on update 60.
void SmokeUpdate(EffectRecord* r) {
    Smoke* s = EffectUser<Smoke>(r);
    s->w.f *= 0.98f;
    s->h.f *= 1.03f;
    s->rise.f += s->accel.f;
    s->pos[1].f += s->rise.f;
    int b = int(s->brightness.i);
    // Up by 64 to a ceiling of 255 (32, 96, 160, 224, 255), then down by 16 to a floor of 0. From
    // 255 the fade takes 16 updates, the last one going from 15 to 0, which ends the record.
    b = s->w.f <= 0.0006f ? (b - 16 < 0 ? 0 : b - 16) : (b + 64 > 255 ? 255 : b + 64);
    s->brightness.i = b;
    if (b == 0) EffectKill(r);
}
void SmokeDraw(EffectRecord* r) {
    Smoke* s = EffectUser<Smoke>(r);
    const uint8_t b = uint8_t(s->brightness.i);
    Quad(EFFTEX_GLOW, s->pos, s->w.f, s->h.f, 0, b, b, b, b);
}

// ---- glow spark and spinning glow ----
struct Glow {
    EffectWord pos[4], heading, speed, size, brightness, fall, gravity, spin, step;
};
// Moves along the heading in x and z, with the speed damped 2% an update, while y follows its own
// accelerating fall. The size shrinks here too, and both callers test it to decide when to fade or
// end, so changing 0.99 changes their lifetimes.
void GlowMove(Glow* g) {
    g->fall.f += g->gravity.f;
    g->speed.f *= 0.98f;
    g->size.f *= 0.99f;
    g->pos[0].f += g->speed.f * krCos16(int(g->heading.i));
    g->pos[2].f += g->speed.f * krSin16(int(g->heading.i));
    g->pos[1].f += g->fall.f;
}
void GlowSparkUpdate(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    GlowMove(g);
    int b = int(g->brightness.i);
    // Same ramp as the smoke, with the size as the clock. A spark created at 0.01 starts fading on
    // update 23; one created at 0.008 or less goes 32, 16, 0 and ends on its second update.
    b = g->size.f <= 0.008f ? (b - 16 < 0 ? 0 : b - 16) : (b + 64 > 255 ? 255 : b + 64);
    g->brightness.i = b;
    if (b == 0) EffectKill(r);
}
void GlowSparkDraw(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    const int b = int(g->brightness.i);
    // Red and green get three quarters of the brightness, which gives a bluish tint. The update
    // keeps the brightness within 0..255, so the byte casts lose nothing.
    Quad(EFFTEX_GLOW, g->pos, g->size.f, g->size.f, 0, uint8_t(b * 3 / 4), uint8_t(b * 3 / 4), uint8_t(b * 255 / 256),
         uint8_t(b));
}
void SpinGlowUpdate(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    // Masking keeps the 16-bit angle in range; at 2048 a step one turn takes 32 updates.
    g->spin.i = (g->spin.i + 2048) & 0xFFFF;
    int b = int(g->brightness.i + g->step.i);
    // Bounces the brightness between 64 and 255: from 0 it runs 64, 128, 192, 255, 191, 127, 64,
    // 128 and so on. Clamping at each end keeps the value within a byte for the draw.
    if (g->step.i < 0 && b < 64) {
        b = 64;
        g->step.i = 64;
    } else if (g->step.i > 0 && b >= 256) {
        b = 255;
        g->step.i = -64;
    }
    g->brightness.i = b;
    GlowMove(g);
    // Size alone ends this kind, whatever the pulse is doing. One created at 0.002 lasts 29
    // updates, one at 0.004 lasts 98.
    if (g->size.f <= 0.0015f) EffectKill(r);
}
void SpinGlowDraw(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    const int b = int(g->brightness.i);
    Quad(EFFTEX_SPINGLOW, g->pos, g->size.f, g->size.f, int(g->spin.i), uint8_t(b / 2), uint8_t(b / 2),
         uint8_t(b * 255 / 256), uint8_t(b));
}
// The placing draws (three) of both glow kinds.
void GlowPlace(const float p[4], float out[4], int* heading, float* speed) {
    out[0] = p[0];
    // Only y is scattered, over a band 0.0025 wide; x and z start exactly at the given point.
    out[1] = p[1] + R() * 0.0025f - 0.00125f;
    out[2] = p[2];
    out[3] = p[3];
    *heading = S16();
    *speed = R() * 0.0003f + 0.0003f;
}
// Fills only the fields both kinds share. Size, brightness, fall and gravity, and for the spinning
// kind spin and step, are left for the caller to set.
Glow* GlowRecord(EffectRecord* r, const float pos[4], int heading, float speed) {
    Glow* g = EffectUser<Glow>(r);
    for (int i = 0; i < 4; ++i) g->pos[i].f = pos[i];
    g->heading.i = heading;
    g->speed.f = speed;
    return g;
}

// ---- glowing disc ----
struct Disc {
    EffectWord pos[4], radius, alpha, state, hold;
};
// Grows for about 100 updates (0.0001 each, up to 0.01), holds for 60, then fades. Taking 3 from
// 255 reaches 0 after 85 updates; the 86th goes negative, is put back to 0 and moves to the last
// state, and the update after that kills the record.
void DiscUpdate(EffectRecord* r) {
    Disc* d = EffectUser<Disc>(r);
    switch (d->state.i) {
        case 0:
            d->radius.f += 0.0001f;
            if (d->radius.f >= 0.01f) d->state.i = 1, d->hold.i = 0;
            break;
        case 1:
            if (++d->hold.i >= 60) d->state.i = 2;
            break;
        case 2:
            d->alpha.i -= 3;
            if (d->alpha.i < 0) d->alpha.i = 0, d->state.i = 3;
            break;
        default:
            EffectKill(r);
            break;
    }
}
void DiscDraw(EffectRecord* r) {
    Disc* d = EffectUser<Disc>(r);
    const float p[4] = {d->pos[0].f, d->pos[1].f, d->pos[2].f, 1.0f};
    EffectGlowDiscDraw(p, d->radius.f, int(d->alpha.i));
}

// ---- debris and burst glow ----
struct Debris {
    EffectWord pos[4], vel[3], scale[3], decay, factor, angle[3], spin[3], brightness;
};
// One triangle, a row per corner: x, y, z, then u and v.
const float kDebris[3][5] = {{0, -0.5f, 0, 0.4f, 0.4f}, {-0.5f, 0.5f, 0, 0.7f, 0.7f}, {0.5f, 0.5f, 0, 0.4f, 0.4f}};
void DebrisUpdate(EffectRecord* r) {
    Debris* d = EffectUser<Debris>(r);
    // The one factor scales both the movement and the brightness, so a piece slows as it dims. The
    // decay has to be below 1, or the factor never shrinks and the record never ends. At 0.95 it
    // ends on update 95, having travelled close to 19 times its velocity. The spin is not damped.
    d->factor.f *= d->decay.f;
    for (int i = 0; i < 3; ++i) {
        d->angle[i].f += d->spin[i].f;
        d->pos[i].f += d->factor.f * d->vel[i].f;
    }
    d->brightness.i = int(d->factor.f * 255.0f);
    if (d->brightness.i <= 1) EffectKill(r);
}
void DebrisDraw(EffectRecord* r) {
    Debris* d = EffectUser<Debris>(r);
    KRMATRIX view, world;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    krMatrixIdentity(&world);
    krMatrixScale(&world, d->scale[0].f, d->scale[1].f, d->scale[2].f);
    krMatrixRotateZXY(&world, &world, d->angle[0].f, d->angle[1].f, d->angle[2].f);
    // The translation is written straight into the last row after scaling and rotating, so neither
    // of them alters the position.
    world.m[3][0] = d->pos[0].f;
    world.m[3][1] = d->pos[1].f;
    world.m[3][2] = d->pos[2].f;
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
    const uint32_t b = uint32_t(Clamp255(int(d->brightness.i)));
    const uint32_t c = 0xFF000000u | b << 16 | b << 8 | b;
    KRPRIMVERTEX v[3];
    for (int i = 0; i < 3; ++i) v[i] = {kDebris[i][0], kDebris[i][1], kDebris[i][2], kDebris[i][3], kDebris[i][4], c};
    // An empty texture slot is passed on as -1 instead of being dereferenced.
    gPacketTexture = Tex(EFFTEX_CORE) ? Tex(EFFTEX_CORE)->device : -1;
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    krPrimitiveDraw(v, nullptr, 3, 0x6F);
}
struct BurstGlow {
    EffectWord pos[4], vel[3], size, decay, factor, brightness;
};
void BurstGlowUpdate(EffectRecord* r) {
    BurstGlow* g = EffectUser<BurstGlow>(r);
    g->factor.f *= g->decay.f;
    for (int i = 0; i < 3; ++i) g->pos[i].f += g->factor.f * g->vel[i].f;
    // Scaled by 256 where the debris uses 255, so a fresh glow is at 256. That does not fit a
    // byte, which is why the draw scales and clamps it.
    g->brightness.i = int(g->factor.f * 256.0f);
    if (g->brightness.i <= 1) EffectKill(r);
}
void BurstGlowDraw(EffectRecord* r) {
    BurstGlow* g = EffectUser<BurstGlow>(r);
    // Alpha stays at 255 and the fade is carried by the colour alone. At the starting brightness
    // of 256 the colour is 128, 160, 140.
    const int b = int(g->brightness.i);
    Quad(EFFTEX_GLOW, g->pos, g->size.f, g->size.f, 0, Clamp255(b / 2), Clamp255(b * 160 / 256),
         Clamp255(b * 140 / 256), 255);
}

// ---- spark burst: word 0 the count, then 7 words a spark ----
struct BurstSpark {
    EffectWord life, x, y, z, vx, vy, brightness;
};
// The sparks begin at user word 1, just past the count.
BurstSpark* Sparks(EffectRecord* r) { return EffectUser<BurstSpark>(r, 1); }
void SparkBurstUpdate(EffectRecord* r) {
    int alive = 0;
    for (int i = 0; i < r->user[0].i; ++i) {
        BurstSpark& s = Sparks(r)[i];
        if (s.life.i <= 0) continue;
        // A spark whose life runs out here is neither moved nor counted, so the record is killed
        // in the same update as its last spark. A burst of 0 sparks ends on its first update.
        if (--s.life.i <= 0) continue;
        // Full brightness holds until 16 updates are left, then steps down to 64 and falls by 4 an
        // update to 4 at life 1.
        if (s.life.i < 17) s.brightness.i = 4 * s.life.i;
        s.x.f += s.vx.f;
        s.y.f += s.vy.f;
        ++alive;
    }
    if (alive == 0) EffectKill(r);
}
void SparkBurstDraw(EffectRecord* r) {
    EffectFieldViewSet();
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    for (int i = 0; i < r->user[0].i; ++i) {
        BurstSpark& s = Sparks(r)[i];
        if (s.life.i <= 0) continue;
        const uint32_t b = uint32_t(Clamp255(int(s.brightness.i)));
        // Alpha is fixed at 80; only the colour follows the brightness.
        const uint32_t c = 80u << 24 | b << 16 | b << 8 | b;
        const float h = 0.0001f;
        KRPRIMVERTEX v[4] = {{s.x.f - h, s.y.f - h, s.z.f, 0, 0, c}, {s.x.f + h, s.y.f - h, s.z.f, 0, 0, c},
                             {s.x.f - h, s.y.f + h, s.z.f, 0, 0, c}, {s.x.f + h, s.y.f + h, s.z.f, 0, 0, c}};
        krPrimitiveDraw(v, nullptr, 4, 0x85);
    }
}

// ---- spinning effect models ----
struct SpinModel {
    EffectWord model[2], angle[2], pos[3], f;
};
// One step of the pair, true when it has faded out. The creator also calls it once, so the models
// are posed and coloured before their first update. The factor falls 3% a step and passes 1/255 on
// step 182.
bool SpinModelStep(SpinModel* m) {
    m->f.f *= 0.97f;
    // A quaternion holds the sine and cosine of half the angle, so this is a turn of about 200
    // degrees around X.
    const KRQUATERNION tilt{std::sin(1.7452867f), 0, 0, std::cos(1.7452867f)};
    const uint32_t a = uint32_t(Clamp255(int(m->f.f * 255.0f))), colour = a << 24 | a << 16 | a << 8 | a;
    // The two models turn in opposite ways, 182 units of 65536 or about one degree a step.
    const int step[2] = {-182, 182};
    for (int i = 0; i < 2; ++i) {
        auto* o = static_cast<KROBJECT*>(m->model[i].p);
        if (o) {
            o->pos[0] = m->pos[0].f;
            o->pos[1] = m->pos[1].f;
            o->pos[2] = m->pos[2].f;
            // Size runs against the fade: 0.00003 on the first step, nearing 0.001 as the colour
            // goes to zero.
            o->scale[0] = o->scale[1] = o->scale[2] = (1.0f - m->f.f) * 0.001f;
            KRQUATERNION q;
            QuatFromAxisAngle(&q, int(m->angle[i].i), 0, 1, 0);
            krQuatMul(&q, &tilt, &q);
            krObjectQuatSet(&q, o);
            krModelMaterialColorSet(o, 0, colour, 0, 1);
        }
        m->angle[i].i = (m->angle[i].i + step[i]) & 0xFFFF;
    }
    return m->f.f * 255.0f <= 1.0f;
}
void SpinModelUpdate(EffectRecord* r) {
    if (SpinModelStep(EffectUser<SpinModel>(r))) EffectKill(r);
}
// The record owns both models. The pointers are cleared after destruction so that nothing stale is
// left in the user words.
void SpinModelKill(EffectRecord* r) {
    SpinModel* m = EffectUser<SpinModel>(r);
    for (auto& w : m->model) {
        if (w.p) krObjectDestroy(static_cast<KROBJECT*>(w.p));
        w.p = nullptr;
    }
}

// ---- electric arc ----
struct Arc {
    EffectWord pos, size;  // float* each
    EffectWord angle[3], spin[3], life, a[3], b[3];
    // Room for the bolt state inside the record, its size rounded up to whole words.
    EffectWord bolt[(sizeof(BoltBlock) + sizeof(EffectWord) - 1) / sizeof(EffectWord)];
};
BoltBlock* ArcBolt(Arc* a) { return reinterpret_cast<BoltBlock*>(a->bolt); }
// One step, true when the life has run out. Position and size are read through the caller's
// pointers each time, so a running arc follows its owner's movement and growth.
bool ArcStep(Arc* a) {
    const float* pos = static_cast<const float*>(a->pos.p);
    const float size = *static_cast<const float*>(a->size.p);
    KRMATRIX m;
    krMatrixIdentity(&m);
    krMatrixRotateZXY(&m, &m, a->angle[0].f, a->angle[1].f, a->angle[2].f);
    for (int i = 0; i < 3; ++i) {
        // Both ends lie along the rotated local Z axis. The first end's distance follows the live
        // size, the second's is fixed at about 0.0709. With a size of 0.0001 the first is at
        // 0.00709, a tenth of the way to the second.
        a->a[i].f = pos[i] + m.m[2][i] * size * -70.8661f;
        a->b[i].f = pos[i] + m.m[2][i] * 0.0001f * -708.661f;
    }
    for (int i = 0; i < 3; ++i) a->angle[i].f += a->spin[i].f;
    // Tested before the life is decremented: an arc of life 90 throws sparks at 88, 80 and so on
    // down to 8.
    if (a->life.i % 8 == 0) {
        const float pa[4] = {a->a[0].f, a->a[1].f, a->a[2].f, 1.0f};
        EffectSparkBurstCreate(8, pa, 0.0f, 0.0003f, 20, 30);
    }
    BoltBlock* bolt = ArcBolt(a);
    // Shifts the noise coordinate each step so that the bolt keeps changing shape even when its
    // ends barely move.
    bolt->noiseY += 0.5f;
    // The bolt takes x and y enlarged 10000 times, both ends on one fixed z; the depth computed
    // for the ends is not used here.
    bolt->start[0] = a->a[0].f * 10000.0f;
    bolt->start[1] = a->a[1].f * 10000.0f;
    bolt->start[2] = -1.53f;
    bolt->end[0] = a->b[0].f * 10000.0f;
    bolt->end[1] = a->b[1].f * 10000.0f;
    bolt->end[2] = -1.53f;
    return --a->life.i <= 0;
}
void ArcUpdate(EffectRecord* r) {
    if (ArcStep(EffectUser<Arc>(r))) EffectKill(r);
}
void ArcDraw(EffectRecord* r) {
    Arc* a = EffectUser<Arc>(r);
    KRMATRIX view;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    // Only the fixed-distance end is tested. It is projected by hand with the field view, where
    // negative z is in front of the eye, and the arc is skipped while that end falls inside the
    // 640 by 480 screen.
    KRVECTOR b{a->b[0].f, a->b[1].f, a->b[2].f}, p;
    krPointTransform(&view, &b, &p);
    // Drawn while the end point projects outside the screen, and while it lies behind the eye.
    if (p.z < 0.0f) {
        const float sx = krPrimCentreX + krCameraFocal * p.x / -p.z, sy = krPrimCentreY - krCameraFocal * p.y / -p.z;
        if (sx > 0 && sx < 640 && sy > 0 && sy < 480) return;
    }
    krDeviceBlendModeSet(1);
    gPacketTexture = Tex(EFFTEX_ARC) ? Tex(EFFTEX_ARC)->device : -1;
    EffectViewScreenSet();
    BoltBuildDraw(ArcBolt(a), 255, 255);
}

// ---- model death ----
struct Orient {
    float angle[4];
};
struct OrientRing {
    // The last eight orientations of one band. The head indexes the newest entry, and the count
    // stops at 8.
    Orient entry[8];
    int32_t head, count;
};
static_assert(sizeof(OrientRing) == 136);
struct Death {
    EffectWord state, model, pos[4], offset[2], v, s, scale, done, grey, counter, pulse, dir, brightness;
    EffectWord ring[2];
    EffectWord orient[2][3];
};
void RingPush(OrientRing* ring, const EffectWord o[3]) {
    // The mask wraps the index, so the entry count must remain a power of two.
    ring->head = (ring->head + 1) & 7;
    for (int i = 0; i < 3; ++i) ring->entry[ring->head].angle[i] = o[i].f;
    ring->entry[ring->head].angle[3] = 0;
    if (ring->count < 8) ++ring->count;
}
const int16_t kBandU[25] = {384, 363, 341, 320, 299, 277, 256, 235, 213, 192, 171, 149, 128,
                            107, 85,  64,  43,  21,  0,   -20, -42, -63, -84, -106, -127};
void BandDraw(const Orient& o, const EffectWord pos[3], float scale, int grey) {
    KRMATRIX view, world;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    krMatrixIdentity(&world);
    krMatrixScale(&world, scale, scale, scale);
    krMatrixRotateZXY(&world, &world, o.angle[0], o.angle[1], o.angle[2]);
    world.m[3][0] = pos[0].f;
    world.m[3][1] = pos[1].f;
    world.m[3][2] = pos[2].f;
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
    const uint32_t g = uint32_t(Clamp255(grey)), c = 0x80000000u | g << 16 | g << 8 | g;
    KRPRIMVERTEX v[50];
    for (int k = 0; k <= 24; ++k) {
        // 25 vertex pairs, 15 degrees apart, from 180 to -180 degrees, so the last pair meets the
        // first and closes the band.
        const float a = float((180.0 - 15.0 * k) * M_PI / 180.0);
        const float x = 78.7402f * std::sin(a), z = -78.7402f * std::cos(a), u = float(kBandU[k]) / 256.0f;
        v[2 * k] = {x, -7.874f, z, u, 1.0f, c};
        v[2 * k + 1] = {x, 7.874f, z, u, 0.0f, c};
    }
    gPacketTexture = Tex(EFFTEX_BAND) ? Tex(EFFTEX_BAND)->device : -1;
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    krPrimitiveDraw(v, nullptr, 50, 0x8F);
}
// Runs the timed states, then in every state follows the model and records both band orientations.
// The model is read on each update, so it must outlive this record. No state kills the record:
// after the done flag is written the bands and the core go on pulsing.
void DeathUpdate(EffectRecord* r) {
    Death* d = EffectUser<Death>(r);
    auto* model = static_cast<KROBJECT*>(d->model.p);
    switch (d->state.i) {
        case 0:
            if (++d->counter.i >= 3) d->state.i = 1, d->counter.i = 0;
            break;
        case 1: {
            // The size closes in on 0.0001 as the remainder shrinks 1% an update. It passes
            // 0.000095 after about 299 updates, so all four waves, the last at 250, start before
            // the state ends. A faster rate could cut off the later ones.
            d->v.f *= 0.99f;
            d->s.f = 0.0001f - d->v.f;
            if (d->s.f >= 0.000095f) d->state.i = 2;
            struct Wave { int at, arcs, life, vibrate; };
            static const Wave kWaves[4] = {{0, 1, 90, 10}, {90, 3, 90, 25}, {180, 5, 70, 35}, {250, 7, 60, 50}};
            for (const Wave& w : kWaves)
                if (d->counter.i == w.at) {
                    // The arcs keep pointers to this record's own position and size, so they stay
                    // attached to the growing bands.
                    for (int i = 0; i < w.arcs; ++i) EffectArcCreate(&d->pos[0].f, &d->s.f, w.life);
                    PadVibrate(w.vibrate);
                }
            ++d->counter.i;
            break;
        }
        case 2:
            FadeFlashStart(5, 255, 255, 255, 255, -1.43f);
            d->state.i = 3;
            break;
        case 3:
            // Waits for the flash begun in the state before. The layer is common to all effects,
            // so this reads whichever flash it is running now.
            if (FadeFlashLayer().counter >= FadeFlashLayer().length) d->state.i = 4;
            break;
        case 4: {
            GameSoundPlay(0xD603);
            FadeFlashStart(60, 0, 255, 255, 255, -1.43f);
            // The model is made visible as the flash completes, at the moment the second flash
            // begins.
            if (model) krObjectVisibleSet(model, 1);
            const float p[4] = {d->pos[0].f, d->pos[1].f, d->pos[2].f, 1.0f}, zero[4] = {0, 0, 0, 0};
            EffectSpinModelCreate(p);
            EffectShockRingCreate(p, zero, 20, 40, 0.0003f, 0.0f, 30, 0.0032f);
            d->counter.i = 0;
            d->state.i = 5;
            break;
        }
        default:
            // The flag is written once, on the 121st update of this state; moving to state 6 stops
            // the count while the pulse below continues.
            if (d->state.i == 5 && ++d->counter.i > 120) {
                if (d->done.p) *static_cast<int*>(d->done.p) = 1;
                d->state.i = 6;
            }
            // The pulse swings between 0.05 and 192 by multiplication. The first climb from 1
            // takes 21 updates, later climbs and falls 32 each. With 32 added, the brightness
            // stays within 32..224.
            if (d->dir.i) {
                d->pulse.f *= 1.3f;
                if (d->pulse.f >= 192.0f) d->pulse.f = 192.0f, d->dir.i = 0;
            } else {
                d->pulse.f *= 0.77f;
                if (d->pulse.f <= 0.05f) d->pulse.f = 0.05f, d->dir.i = 1;
            }
            d->brightness.i = int(d->pulse.f + 32.0f);
            break;
    }
    // Done after the switch, so the states above use the position from the previous update.
    if (model) {
        d->pos[0].f = model->pos[0] + d->offset[0].f;
        d->pos[1].f = model->pos[1] + d->offset[1].f;
        d->pos[2].f = model->pos[2];
    }
    d->orient[0][0].f += 0.1f;
    d->orient[0][2].f += 0.1f;
    d->orient[1][0].f -= 0.07f;
    d->orient[1][2].f -= 0.05f;
    // Pushed in every state, which keeps the draw's trail filled from the first update.
    for (int k = 0; k < 2; ++k) RingPush(static_cast<OrientRing*>(d->ring[k].p), d->orient[k]);
}
void DeathDraw(EffectRecord* r) {
    Death* d = EffectUser<Death>(r);
    for (int k = 0; k < 2; ++k) {
        const auto* ring = static_cast<const OrientRing*>(d->ring[k].p);
        if (ring->count == 0) continue;
        for (int j = 0; j < 3; ++j) {
            // Draws the orientations of 0, 2 and 4 updates ago as a trail, each 32 darker: 128,
            // 96, 64. While the history is short it stops at the oldest entry, so with two entries
            // the steps back are 0, 1, 1.
            int back = 2 * j;
            if (back > ring->count - 1) back = ring->count - 1;
            // The mask also handles a negative index: head 1 and 4 back give -3, which becomes
            // entry 5.
            const Orient& o = ring->entry[(ring->head - back) & 7];
            BandDraw(o, d->pos, d->s.f * d->scale.f * (k ? 0.95f : 1.0f), int(d->grey.i) - 32 * j);
        }
    }
    const uint8_t b = Clamp255(int(d->brightness.i));
    const float size = d->scale.f * 0.016f;
    Quad(EFFTEX_CORE, d->pos, size, size, 0, b, b, b, b, 0.01f);
}
void DeathKill(EffectRecord* r) {
    Death* d = EffectUser<Death>(r);
    for (auto& w : d->ring) {
        krMallocFree(w.p);
        w.p = nullptr;
    }
}

// ---- model blast ----
struct Blast {
    EffectWord model, pos[4], state, done, counter, level, light;
};
// The counter is never reset, so the limits of 30, 180 and 240 count from creation, not from the
// start of a state. The done flag is written only in the last state; a record killed earlier
// leaves it untouched.
void BlastUpdate(EffectRecord* r) {
    Blast* b = EffectUser<Blast>(r);
    const int c = int(++b->counter.i);
    // Tested before the switch, so it is renewed on each update that begins in state 8 or 9.
    if (b->state.i == 8 || b->state.i == 9) GameSlowdownCount = 64;
    // Taken before the switch, so it holds the position stored by an earlier update. State 4
    // stores a new one and therefore builds its own copy for the disc.
    const float p[4] = {b->pos[0].f, b->pos[1].f, b->pos[2].f, 1.0f};
    switch (b->state.i) {
        case 0:
        case 1:
            ++b->state.i;
            break;
        case 2:
            GameSoundPlay(0xD604);
            b->state.i = 3;
            break;
        case 3:
            if (c > 30) b->state.i = 4;
            break;
        case 4: {
            KRVECTOR w{0, 0, 0};
            // The only use of the model in the update: its position is captured once, and later
            // states work from the copy. With no model the effect plays at the origin.
            if (b->model.p) krObjectWorldPosGet(static_cast<KROBJECT*>(b->model.p), &w);
            b->pos[0].f = w.x;
            b->pos[1].f = w.y;
            b->pos[2].f = w.z;
            const float q[4] = {w.x, w.y, w.z, 1.0f};
            EffectGlowDiscCreate(q);
            b->state.i = 5;
            break;
        }
        case 5:
            // From 0.4 the light gains 0.1 an update while smoke is added on even counts. Entered
            // at count 33 and left at 181, the state raises the level to about 15.3.
            b->level.f += 0.1f;
            if (b->light.p) krLightColorRGBSet(static_cast<KROBJECT*>(b->light.p), b->level.f, b->level.f, b->level.f);
            if (c % 2 == 0) EffectSmokeAt(p);
            if (c > 180) b->state.i = 6;
            break;
        case 6:
            FadeFlashStart(5, 255, 255, 255, 255, -1.43f);
            PadVibrate(90);
            b->state.i = 7;
            break;
        case 7:
            // The burst is held back until the flash has run its length, so its effects appear
            // under the full flash.
            if (FadeFlashLayer().counter >= FadeFlashLayer().length) b->state.i = 8;
            break;
        case 8: {
            const float zero[4] = {0, 0, 0, 0};
            GameSoundPlay(0xD605);
            EffectShockRingCreate(p, zero, 50, 70, 0.00015f, 0.0f, 60, 0.0032f);
            EffectTexRingAt(p);
            EffectSpinModelCreate(p);
            EffectPointBurstCreate(1024, p, 0.0f, 0.0005f, 120, 240);
            FadeFlashStart(64, 0, 255, 255, 255, -1.43f);
            b->state.i = 9;
            break;
        }
        case 9:
            // Adds one of each glow on every update until the count passes 240.
            EffectGlowSparkAt(p);
            EffectSpinGlowAt(p);
            if (c > 240) b->state.i = 10;
            break;
        default:
            if (b->done.p) *static_cast<int*>(b->done.p) = 1;
            EffectKill(r);
            break;
    }
}
void BlastKill(EffectRecord* r) {
    Blast* b = EffectUser<Blast>(r);
    // The model may be gone by now: only the light is this record's.
    if (b->light.p) krObjectDestroy(static_cast<KROBJECT*>(b->light.p));
    b->light.p = nullptr;
}
}  // namespace

void EffectSmokeCreate(const float pos[4]) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = SmokeUpdate;
    r->draw = SmokeDraw;
    r->kill = nullptr;
    Smoke* s = EffectUser<Smoke>(r);
    for (int i = 0; i < 4; ++i) s->pos[i].f = pos[i];
    s->w.f = R() * 0.002f + 0.001f;
    s->h.f = R() * 0.002f + 0.001f;
    s->brightness.i = 32;
    s->rise.f = 0.0f;
    s->accel.f = 0.00001f;
}

// Scatters around a point slightly below and nearer in z than the one given. The two draws for x
// and y are made even when no record is free; the two for the size are not.
void EffectSmokeAt(const float point[4]) {
    float p[4] = {point[0], point[1], point[2] + 0.001f, point[3]};
    p[0] += R() * 0.01f - 0.005f;
    p[1] += R() * 0.005f - 0.0025f - 0.004f;
    EffectSmokeCreate(p);
}

void EffectGlowSparkAt(const float point[4]) {
    float p[4];
    int heading;
    float speed;
    // Placing comes before the record is requested, so its three draws are spent even when the
    // pool is exhausted. Moving it below the null test would change the random sequence in that
    // case.
    GlowPlace(point, p, &heading, &speed);
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = GlowSparkUpdate;
    r->draw = GlowSparkDraw;
    r->kill = nullptr;
    Glow* g = GlowRecord(r, p, heading, speed);
    g->size.f = R() * 0.01f + 0.005f;
    g->brightness.i = 32;
    g->fall.f = -0.0003f;
    // The fall starts negative and gravity adds to it, so y first drops and then turns back: after
    // 30 updates at 0.00001, after 15 at 0.00002.
    g->gravity.f = R() * 0.00001f + 0.00001f;
}

void EffectSpinGlowAt(const float point[4]) {
    float p[4];
    int heading;
    float speed;
    GlowPlace(point, p, &heading, &speed);
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = SpinGlowUpdate;
    r->draw = SpinGlowDraw;
    r->kill = nullptr;
    Glow* g = GlowRecord(r, p, heading, speed);
    g->size.f = R() * 0.002f + 0.002f;
    g->fall.f = -0.0003f;
    g->gravity.f = R() * 0.00001f + 0.00001f;
    g->spin.i = 0;
    g->brightness.i = 0;
    g->step.i = 64;
}

EffectRecord* EffectGlowDiscCreate(const float pos[4]) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = DiscUpdate;
    r->draw = DiscDraw;
    r->kill = nullptr;
    Disc* d = EffectUser<Disc>(r);
    for (int i = 0; i < 4; ++i) d->pos[i].f = pos[i];
    d->radius.f = 0.0f;
    d->alpha.i = 255;
    d->state.i = 0;
    d->hold.i = 0;
    return r;
}

void EffectGlowDiscDraw(const float pos[4], float radius, int alpha) {
    KRMATRIX view, world;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    krMatrixIdentity(&world);
    world.m[3][0] = pos[0];
    world.m[3][1] = pos[1];
    world.m[3][2] = pos[2];
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
    krDeviceBlendModeSet(1);
    EffectDiscDraw(radius, 255, 255, 255, alpha);
}

EffectRecord* EffectSpinModelCreate(const float pos[4]) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = SpinModelUpdate;
    // No draw callback: the update poses and colours two model objects instead.
    r->draw = nullptr;
    r->kill = SpinModelKill;
    SpinModel* m = EffectUser<SpinModel>(r);
    for (int i = 0; i < 3; ++i) m->pos[i].f = pos[i];
    m->f.f = 1.0f;
    m->angle[0].i = 10922;
    m->angle[1].i = 0x8000;
    for (auto& w : m->model) w.p = CoordModelCreate(EFFECT_SPIN_MODEL, -1.53f);
    if (SpinModelStep(m)) EffectKill(r);
    return r;
}

void EffectTexRingAt(const float point[4]) {
    const float p[4] = {point[0], point[1] - 0.004f, point[2], point[3]}, o[4] = {-1.1f, 0, 0, 0};
    EffectTexRingCreate(p, o, 60, 90, 0.0002f, 0.0f, 70, 0.0032f);
}

EffectRecord* EffectSparkBurstCreate(int count, const float pos[4], float speedA, float speedB, int lifeA, int lifeB) {
    // Nine sparks of 7 words and the count come to 64 user words. A count outside 0..9 is refused
    // before a record is taken.
    if (count < 0 || count > 9) return nullptr;
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = SparkBurstUpdate;
    r->draw = SparkBurstDraw;
    r->kill = nullptr;
    r->user[0].i = count;
    for (int i = 0; i < count; ++i) {
        BurstSpark& s = Sparks(r)[i];
        // Scales a 16-bit draw to the range, with the upper limit left out: 20 and 30 give 20..29.
        // The product is an int, so the two lives may differ by at most 32768.
        s.life.i = lifeA + (Low16() * (lifeB - lifeA)) / 65536;
        const float speed = speedA + (speedB - speedA) * R();
        const int a = S16();
        s.vx.f = speed * krCos16(a);
        s.vy.f = speed * krSin16(a);
        s.x.f = pos[0];
        s.y.f = pos[1];
        s.z.f = pos[2];
        s.brightness.i = 255;
    }
    return r;
}

// Position, velocity and scale are copied, so the caller may reuse its arrays at once. The decay
// must be below 1 for the piece to end.
EffectRecord* EffectDebrisCreate(const float pos[4], const float velocity[3], const float scale[3], float decay) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = DebrisUpdate;
    r->draw = DebrisDraw;
    r->kill = nullptr;
    Debris* d = EffectUser<Debris>(r);
    for (int i = 0; i < 4; ++i) d->pos[i].f = pos[i];
    for (int i = 0; i < 3; ++i) {
        d->vel[i].f = velocity[i];
        d->scale[i].f = scale[i];
    }
    d->decay.f = decay;
    d->factor.f = 1.0f;
    d->angle[0].f = R() * 6.28f;
    d->angle[1].f = R() * 6.28f;
    d->angle[2].f = 0.0f;
    d->spin[0].f = R() * 0.3f - 0.125f;
    d->spin[1].f = R() * 0.3f - 0.125f;
    d->spin[2].f = 0.0f;
    d->brightness.i = 255;
    return r;
}

EffectRecord* EffectBurstGlowCreate(const float pos[4], const float velocity[3], float size, float decay) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = BurstGlowUpdate;
    r->draw = BurstGlowDraw;
    r->kill = nullptr;
    BurstGlow* g = EffectUser<BurstGlow>(r);
    for (int i = 0; i < 4; ++i) g->pos[i].f = pos[i];
    for (int i = 0; i < 3; ++i) g->vel[i].f = velocity[i];
    g->size.f = size;
    g->decay.f = decay;
    g->factor.f = 1.0f;
    g->brightness.i = 256;
    return r;
}

// The two pointers are kept, not the values behind them; both must stay valid until the arc ends.
EffectRecord* EffectArcCreate(const float* pos, const float* size, int life) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ArcUpdate;
    r->draw = ArcDraw;
    r->kill = nullptr;
    Arc* a = EffectUser<Arc>(r);
    a->pos.p = const_cast<float*>(pos);
    a->size.p = const_cast<float*>(size);
    for (auto& w : a->angle) w.f = R() * 6.28f - 3.14f;
    for (auto& w : a->spin) w.f = R() * 0.1f - 0.05f;
    a->life.i = life;
    BoltBlock* bolt = ArcBolt(a);
    // Cleared first because the step below adds to the noise coordinate already in the block.
    std::memset(bolt, 0, sizeof *bolt);
    bolt->amplitude = 30.0f;
    bolt->h = 0.7f;
    bolt->octaves = 7.0f;
    bolt->nodes = 32;
    SoundPlay(0xD602);
    // The first step sets the bolt's ends before any draw and uses up one of the life, so a life
    // of 1 ends here.
    if (ArcStep(a)) EffectKill(r);
    return r;
}

EffectRecord* EffectModelDeathCreate(KROBJECT* model, float offsetX, float offsetY, int* done) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    void* ring0 = krMallocMalloc("effect02", sizeof(OrientRing), 208);
    void* ring1 = krMallocMalloc("effect02", sizeof(OrientRing), 209);
    if (!ring0 || !ring1) {  // no sequence without its ring buffers
        krMallocFree(ring0);
        krMallocFree(ring1);
        // The user words hold no ring pointers yet, so the kill callback is removed before the
        // record is given back.
        r->kill = nullptr;
        EffectKill(r);
        return nullptr;
    }
    // Zeroing sets the counts to 0, and the draw skips a band with an empty history.
    std::memset(ring0, 0, sizeof(OrientRing));
    std::memset(ring1, 0, sizeof(OrientRing));
    r->update = DeathUpdate;
    r->draw = DeathDraw;
    r->kill = DeathKill;
    Death* d = EffectUser<Death>(r);
    std::memset(d, 0, sizeof *d);
    d->model.p = model;
    d->offset[0].f = offsetX;
    d->offset[1].f = offsetY;
    // Without a model the position stays at the zeros set above.
    if (model)
        for (int i = 0; i < 3; ++i) d->pos[i].f = model->pos[i] + (i < 2 ? d->offset[i].f : 0.0f);
    d->v.f = 0.0001f;
    // Must not be zero for long: the arcs and the bands both scale with it, and the update
    // recomputes it from state 1 on.
    d->s.f = 0.000001f;
    d->scale.f = 1.0f;
    d->done.p = done;
    d->grey.i = 128;
    d->pulse.f = 1.0f;
    d->dir.i = 1;
    d->ring[0].p = ring0;
    d->ring[1].p = ring1;
    return r;
}

// The model is borrowed: it has to exist until its position is taken in state 4, while the light
// created here belongs to the record. With no light available the sequence still runs, only unlit.
EffectRecord* EffectModelBlastCreate(KROBJECT* model, int* done) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = BlastUpdate;
    r->draw = nullptr;
    r->kill = BlastKill;
    Blast* b = EffectUser<Blast>(r);
    std::memset(b, 0, sizeof *b);
    b->model.p = model;
    b->done.p = done;
    b->level.f = 0.4f;
    KROBJECT* light = krLightCreate();
    b->light.p = light;
    if (light) {
        krLightColorRGBSet(light, 0.4f, 0.4f, 0.4f);
        if (auto* l = static_cast<KRLIGHT*>(light->typeData)) l->level = 0.2f;
        if (model) krModelLightSet(3, model, light);
    }
    if (model) krModelDrawModeSet(model, 3);
    return r;
}

// Takes x and y in coordinate units and divides them down to world units; z is used as it is. Each
// of the 40 passes asks for two records, and when the pool runs out the remaining requests simply
// add nothing.
void EffectFlashBurstCreate(const float point[4]) {
    const float p[4] = {point[0] / COORD_WORLD_DIV, point[1] / COORD_WORLD_DIV, point[2], 1.0f}, zero[4] = {0, 0, 0, 0};
    GameSoundPlay(0xD609);
    EffectShockRingCreate(p, zero, 20, 40, 0.0002f, 0.0f, 30, 0.0032f);
    EffectWhiteFlashCreate(24);
    for (int i = 0; i < 40; ++i) {
        float s[3], v[3];
        for (auto& x : s) x = R() * 0.002f + 0.001f;
        for (auto& x : v) x = R() * 0.002f - 0.001f;
        float decay = R() * 0.03f + 0.95f;
        EffectDebrisCreate(p, v, s, decay);
        // The first scale element is reused as the glow's size, which works because the debris
        // creator has already copied the array.
        s[0] = R() * 0.0005f + 0.0005f;
        for (auto& x : v) x = R() * 0.002f - 0.001f;
        decay = R() * 0.03f + 0.95f;
        EffectBurstGlowCreate(p, v, s[0], decay);
    }
}
