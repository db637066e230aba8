// Boss 51's destruction sequence and its pieces (electric arcs, light rays, a glowing disc, a
// closing band, a smoke trail), and two play-field visuals of its attacks: the converging line
// particle and the animated sparkle sprite (boss51.h). Every piece is an effect record that ends
// itself, apart from the rays, which their spawner ends; with the pool empty a piece is missing
// and a spawner keeps a null child.
#include <algorithm>
#include <cmath>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/bossdestroy.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/noise.h"
#include "src/game/particle.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss51.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace boss51 {

namespace {
constexpr uint32_t kSoundBlast = 0xD604, kSoundBand = 0xF617, kSoundSpin = 0x1809, kSoundArc = 0xD602,
                   kSoundRays = 0xF616;

void PosCopy(EffectWord* to, const float pos[4]) {
    for (int i = 0; i < 4; ++i) to[i].f = pos[i];
}
void PosRead(const EffectWord* from, float pos[4]) {
    for (int i = 0; i < 4; ++i) pos[i] = from[i].f;
}
// The current matrix: the identity moved to pos, in the play-field camera's view.
void FieldMatrixAt(const float pos[3]) {
    KRMATRIX view, world;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    krMatrixIdentity(&world);
    // The translation goes in the fourth row, so the matrices work on row vectors and the world
    // matrix has to stand left of the view in the multiply below.
    world.m[3][0] = pos[0], world.m[3][1] = pos[1], world.m[3][2] = pos[2];
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
}
// The direction of angle a in the XY plane.
void Dir(float a, float d[2]) {
    d[0] = std::cos(a);
    d[1] = std::sin(a);
}

// ---- the sequence ----
struct Death {
    // Laid over the record's user words. The position is a copy taken at creation, while done and
    // model are borrowed pointers, either of which may be null. Both are used only near the end,
    // so whatever they point at has to outlive the whole sequence.
    EffectWord pos[4];
    EffectWord state, counter;
    EffectWord done;   // int*
    EffectWord model;  // KROBJECT*
};
constexpr float kFlashZ = -1.49f;

// A state machine that runs one case per update. States 1, 13 and 14 have no counter of their own:
// they wait until the shared flash layer has run its length, so a flash started elsewhere in the
// meantime shifts their timing.
void DeathUpdate(EffectRecord* r) {
    Death* d = EffectUser<Death>(r);
    float p[4];
    PosRead(d->pos, p);
    FadeLayer& flash = FadeFlashLayer();
    switch (d->state.i) {
    case 0: {
        FadeFlashStart(12, 255, 255, 255, 255, -1.43f);
        EffectPointBurstCreate(1024, p, 0.0f, 0.0005f, 120, 240);
        const float zero[4] = {0, 0, 0, 0};
        EffectShockRingCreate(p, zero, 20, 40, 0.0002f, 0.0f, 30, 0.0032f);
        d->state.i = 1;
        break;
    }
    case 1:
        if (flash.counter >= flash.length) d->state.i = 2;
        break;
    case 2:
        FadeFlashStart(16, 0, 255, 255, 255, kFlashZ);
        GameSoundPlay(kSoundBlast);
        Boss51SmokeTrailCreate(p);
        d->state.i = 3;
        break;
    case 3:
        // The counter is raised before the test, so the wait lasts 31 updates, not 30. It is
        // zeroed on the way out because state 4 counts with the same word.
        if (++d->counter.i > 30) Boss51ArcSpawnerCreate(p), d->counter.i = 0, d->state.i = 4;
        break;
    case 4:
        if (++d->counter.i > 60) d->counter.i = 0, d->state.i = 5;
        break;
    case 5:
        Boss51GlowDiscCreate(p);
        FadeFlashStart(30, 64, 255, 255, 255, kFlashZ);
        d->state.i = 6;
        break;
    case 6:
        Boss51RaySpawnerCreate(p);
        d->state.i = 7;
        break;
    case 7:
        if (++d->counter.i > 120) d->counter.i = 0, d->state.i = 8;
        break;
    case 8:
        Boss51BandRingCreate(p);
        GameSoundPlay(kSoundBand);
        d->state.i = 9;
        break;
    case 9:
        // The counter is not reset here: state 11's wait is over at once.
        if (++d->counter.i > 30) ++d->counter.i, d->state.i = 10;
        break;
    case 10:
        PadVibrate(90);
        EffectSpinModelCreate(p);
        d->state.i = 11;
        GameSoundPlay(kSoundSpin);
        break;
    case 11:
        // The counter comes in as 32 from state 9 (31 passes the test, then one more is added), so
        // it is 33 here and passes on the first update.
        if (++d->counter.i > 30) ++d->counter.i, d->state.i = 12;
        break;
    case 12:
        FadeFlashStart(30, 255, 255, 255, 255, kFlashZ);
        d->state.i = 13;
        break;
    case 13:
        // White: the boss is gone behind the flash, which now clears again before the owner
        // hears the end (a flash left at full would hide the rest of the game).
        if (flash.counter < flash.length) break;
        // The model is hidden, not freed; it stays with its owner. A null model just skips this
        // step.
        if (auto* m = static_cast<KROBJECT*>(d->model.p)) krObjectVisibleSet(m, 0);
        FadeFlashStart(60, 0, 255, 255, 255, kFlashZ);
        d->state.i = 14;
        break;
    default:
        if (flash.counter < flash.length) break;
        // The owner's flag is set only once the last flash has run out, and in the same update
        // that ends the record, so nothing here touches the pointer afterwards.
        if (auto* done = static_cast<int*>(d->done.p)) *done = 1;
        EffectKill(r);
        break;
    }
}

// ---- smoke ----
struct Trail {
    // Shared by the smoke trail and the arc spawner. It fills user words 0 to 4, and the arc
    // spawner keeps its wave size in word 5 just behind it, so a field added here would collide
    // with that word.
    EffectWord pos[4];
    EffectWord counter;
};
void SmokeTrailUpdate(EffectRecord* r) {
    Trail* t = EffectUser<Trail>(r);
    // The old value is tested, so smoke appears on the first update and on every second one after
    // it: 120 puffs over the 240 updates.
    const int previous = int(t->counter.i++);
    if (previous % 2 == 0) {
        const float a = EffectRandR(), b = EffectRandR();
        // For draws from 0 to 1 the puff lands within 0.005 of the centre in x and from 0.0065 to
        // 0.0015 below it in y. The small step in z sets it slightly apart from the trail's own
        // depth.
        const float at[4] = {t->pos[0].f + a * 0.01f - 0.005f, t->pos[1].f + b * 0.005f - 0.0025f - 0.004f,
                             t->pos[2].f + 0.001f, 1.0f};
        EffectSmokeCreate(at);
    }
    if (t->counter.i >= 240) EffectKill(r);
}

// ---- arcs ----
void ArcSpawnerUpdate(EffectRecord* r) {
    Trail* t = EffectUser<Trail>(r);  // counter, then the wave size in the next word
    EffectWord& wave = r->user[5];
    const int c = int(++t->counter.i);
    // Waves come at counts 32, 64 and so on up to 224. The size grows by one each time and stops
    // at 6, so the seven waves bring 1, 2, 3, 4, 5, 6 and 6 arcs, 27 if the pool has room.
    if (c % 32 == 0) {
        wave.i = std::min<intptr_t>(wave.i + 1, 6);
        float p[4];
        PosRead(t->pos, p);
        for (int i = 0; i < wave.i; ++i) Boss51ArcCreate(p, 63);
    }
    if (c >= 240) EffectKill(r);
}
struct Arc {
    BoltBlock bolt;
    float spark[4];
    int32_t life;
};
void ArcUpdate(EffectRecord* r) {
    Arc* a = EffectUser<Arc>(r);
    // Moving through the noise changes the arc's shape from update to update while its two end
    // points stay put.
    a->bolt.noiseY += 0.5f;
    --a->life;
    // Life has already been lowered here. An arc created with 63 therefore sparks at 56, 48 and so
    // on down to 0, eight bursts, the last in the update that ends it.
    if (a->life % 8 == 0) EffectSparkBurstCreate(8, a->spark, 0.0f, 0.0003f, 20, 30);
    if (a->life <= 0) EffectKill(r);
}
void ArcDraw(EffectRecord* r) {
    Arc* a = EffectUser<Arc>(r);
    krDeviceBlendModeSet(1);
    KRTEXTURE* t = EffectTextureFind(kArcTexture);
    gPacketTexture = t ? t->device : -1;
    // The bolt's end points were scaled up by 10000 in Boss51ArcCreate, so they need this view and
    // not the one from FieldMatrixAt.
    EffectViewScreenSet();
    BoltBuildDraw(&a->bolt, 255, 255);
}

// ---- rays ----
constexpr int kRays = 16;
// The children word counts used slots, including those left null by a full pool, so a failed ray
// is not tried again.
struct RaySpawner {
    EffectWord pos[4];
    EffectWord counter, children;
    EffectWord child[kRays];
};
void RaySpawnerUpdate(EffectRecord* r) {
    RaySpawner* s = EffectUser<RaySpawner>(r);
    const int c = int(++s->counter.i);
    if (c <= 180) {
        // One ray every 8 updates fills the 16 slots by count 128. The spawner then idles up to
        // 180 so that the rays stay visible, and ends itself on update 181.
        if (c % 8 == 0 && s->children.i < kRays) {
            float p[4];
            PosRead(s->pos, p);
            s->child[s->children.i++].p = Boss51RayCreate(p);
        }
    } else {
        EffectKill(r);
    }
}
// RayUpdate has no end condition, so the rays live until this callback ends them. The active test
// skips a ray that is already gone, and clearing the slots and the count leaves nothing for a
// second call to do.
void RaySpawnerKill(EffectRecord* r) {
    RaySpawner* s = EffectUser<RaySpawner>(r);
    for (int i = 0; i < s->children.i; ++i) {
        auto* c = static_cast<EffectRecord*>(s->child[i].p);
        if (c && EffectIsActive(c)) EffectKill(c);
        s->child[i].p = nullptr;
    }
    s->children.i = 0;
}
// The inner and outer words are the alphas of the near and far end. p1, p2 and u are worked out by
// RayUpdate and only read by RayDraw.
struct Ray {
    float pos[4];
    float width, maxWidth, turn, angle;
    int32_t inner, outer;
    float p1[2], p2[2], u[2];
};
void RayUpdate(EffectRecord* r) {
    Ray* y = EffectUser<Ray>(r);
    float d[2];
    Dir(y->angle, d);
    // The direction turned by a quarter, which is the way the ray is widened: an angle of 0 gives
    // d = (1, 0) and u = (0, 1).
    const float u[2] = {-d[1], d[0]};
    y->p1[0] = y->pos[0] + 0.0006f * d[0], y->p1[1] = y->pos[1] + 0.0006f * d[1];
    y->p2[0] = y->pos[0] + 0.064f * d[0], y->p2[1] = y->pos[1] + 0.064f * d[1];
    y->u[0] = u[0], y->u[1] = u[1];
    y->angle += y->turn;
    // Both alphas fall together until the far one reaches 0. From 192 that takes 24 steps, and the
    // near end then stays at 255 - 192 = 63, so a faint ray remains until the spawner ends it.
    if (y->outer > 7) y->inner -= 8, y->outer -= 8;
    y->width = std::min(y->width + 0.000025f, y->maxWidth);
}
void RayDraw(EffectRecord* r) {
    const Ray* y = EffectUser<Ray>(r);
    const float w = y->width;
    struct Corner {
        bool far;
        float k;
        bool white;
    };
    // Four near and far pairs across the ray, in strip order. The far end is four times as wide as
    // the near one, and the colour runs from black at the edges to white in the core, a tenth of
    // the half width each side.
    constexpr Corner kCorners[8] = {{false, 1, false},    {true, 4, false},    {false, 0.1f, true}, {true, 0.4f, true},
                                    {false, -0.1f, true}, {true, -0.4f, true}, {false, -1, false},  {true, -4, false}};
    KRPRIMVERTEX v[8];
    for (int i = 0; i < 8; ++i) {
        const Corner& c = kCorners[i];
        const float* p = c.far ? y->p2 : y->p1;
        const uint32_t a = uint32_t(std::max(c.far ? y->outer : y->inner, 0)) << 24;
        v[i] = {p[0] + c.k * w * y->u[0], p[1] + c.k * w * y->u[1], y->pos[2], 0, 0, a | (c.white ? 0xFFFFFFu : 0u)};
    }
    // The vertices already hold play-field positions, so the matrix must add no offset of its own.
    const float origin[3] = {0, 0, 0};
    FieldMatrixAt(origin);
    krDeviceBlendModeSet(1);
    krPrimitiveDraw(v, nullptr, 8, 0x87);
}

// ---- the disc and the band ----
struct Glow {
    float pos[4];
    float radius;
    int32_t alpha, state, hold;
};
void GlowUpdate(EffectRecord* r) {
    Glow* g = EffectUser<Glow>(r);
    switch (g->state) {
    case 0:
        // Clamping with the same constant that the next line tests makes the comparison certain
        // despite rounding. The disc grows for about 64 updates, holds for 90, then swells ten
        // times faster to 0.064 and ends.
        g->radius = std::min(g->radius + 0.0001f, 0.0064f);
        if (g->radius >= 0.0064f) g->state = 1;
        break;
    case 1:
        if (++g->hold >= 90) g->state = 2;
        break;
    case 2:
        g->radius = std::min(g->radius + 0.001f, 0.064f);
        if (g->radius >= 0.064f) g->state = 3;
        break;
    default: EffectKill(r); break;
    }
}
void GlowDraw(EffectRecord* r) {
    const Glow* g = EffectUser<Glow>(r);
    EffectGlowDiscDraw(g->pos, g->radius, g->alpha);
}
struct Band {
    float pos[4];
    float a, b;
    int32_t alpha;
};
void BandUpdate(EffectRecord* r) {
    Band* b = EffectUser<Band>(r);
    // Both edges move in by the same step, so the band keeps its width of 0.006 while it closes.
    // From 0.064 the inner edge reaches the centre after about 32 updates, which ends the record.
    b->a -= 0.002f, b->b -= 0.002f;
    if (b->a <= 0.0f) EffectKill(r);
}
void BandDraw(EffectRecord* r) {
    const Band* b = EffectUser<Band>(r);
    FieldMatrixAt(b->pos);
    EffectRingStripDraw(b->b, b->a, 0, uint32_t(b->alpha) << 24 | 0xFFFFFFu);
}

// Returns null when the pool is full, and every creator must test for that. The user words are not
// set here; each creator fills its own before the first update.
EffectRecord* Make(EffectFunc update, EffectFunc draw, EffectFunc kill) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = update;
    r->draw = draw;
    r->kill = kill;
    return r;
}
}  // namespace

// The position is read from the model once, so later movement of the boss is not followed. On a
// full pool it returns null and done is never set, so a caller waiting on that flag has to check
// the result.
EffectRecord* Boss51DeathCreate(KROBJECT* model, int* done) {
    EffectRecord* r = Make(DeathUpdate, nullptr, nullptr);
    if (!r) return nullptr;
    Death* d = EffectUser<Death>(r);
    float p[4] = {0, 0, -1.53f, 1};
    if (model) {
        KRMATRIX m;
        krObjectWorldMatrixCalc(model, &m);
        p[0] = m.m[3][0], p[1] = m.m[3][1], p[2] = m.m[3][2];
    }
    p[1] -= 0.0008f;
    PosCopy(d->pos, p);
    d->state.i = d->counter.i = 0;
    d->done.p = done;
    d->model.p = model;
    return r;
}

EffectRecord* Boss51SmokeTrailCreate(const float pos[4]) {
    EffectRecord* r = Make(SmokeTrailUpdate, nullptr, nullptr);
    if (!r) return nullptr;
    Trail* t = EffectUser<Trail>(r);
    PosCopy(t->pos, pos);
    t->counter.i = 0;
    return r;
}

EffectRecord* Boss51ArcSpawnerCreate(const float pos[4]) {
    EffectRecord* r = Make(ArcSpawnerUpdate, nullptr, nullptr);
    if (!r) return nullptr;
    Trail* t = EffectUser<Trail>(r);
    PosCopy(t->pos, pos);
    t->counter.i = 0;
    // The wave size lies outside Trail, so it has to be cleared separately.
    r->user[5].i = 0;
    return r;
}

EffectRecord* Boss51ArcCreate(const float pos[4], int life) {
    EffectRecord* r = Make(ArcUpdate, ArcDraw, nullptr);
    if (!r) return nullptr;
    Arc* a = EffectUser<Arc>(r);
    *a = {};
    float d[2];
    Dir(EffectRandR() * 6.28f - 3.14f, d);
    // Start and end lie on the same random direction, so each arc runs outward from the centre,
    // from 0.0032 to 0.064.
    const float s[2] = {pos[0] + 0.0032f * d[0], pos[1] + 0.0032f * d[1]};
    const float e[2] = {pos[0] + 0.064f * d[0], pos[1] + 0.064f * d[1]};
    // Only x and y are scaled: 0.0032 becomes 32 and 0.064 becomes 640, while z keeps its
    // play-field value. The sparks below use the unscaled start point.
    a->bolt.start[0] = s[0] * 10000.0f, a->bolt.start[1] = s[1] * 10000.0f, a->bolt.start[2] = -1.53f;
    a->bolt.end[0] = e[0] * 10000.0f, a->bolt.end[1] = e[1] * 10000.0f, a->bolt.end[2] = -1.53f;
    a->bolt.amplitude = 30.0f;
    a->bolt.h = 0.7f;
    a->bolt.octaves = 7.0f;
    a->bolt.noiseY = 0.0f;
    a->bolt.nodes = 32;
    a->spark[0] = s[0], a->spark[1] = s[1], a->spark[2] = pos[2], a->spark[3] = 1.0f;
    a->life = life;
    GameSoundPlay(kSoundArc);
    return r;
}

EffectRecord* Boss51RaySpawnerCreate(const float pos[4]) {
    // Played before the record is requested, so the sound is heard even when the pool is full. An
    // arc's sound, by contrast, needs its record.
    GameSoundPlay(kSoundRays);
    EffectRecord* r = Make(RaySpawnerUpdate, nullptr, RaySpawnerKill);
    if (!r) return nullptr;
    RaySpawner* s = EffectUser<RaySpawner>(r);
    PosCopy(s->pos, pos);
    s->counter.i = s->children.i = 0;
    for (EffectWord& c : s->child) c.p = nullptr;
    return r;
}

EffectRecord* Boss51RayCreate(const float pos[4]) {
    EffectRecord* r = Make(RayUpdate, RayDraw, nullptr);
    if (!r) return nullptr;
    Ray* y = EffectUser<Ray>(r);
    *y = {};
    for (int i = 0; i < 4; ++i) y->pos[i] = pos[i];
    y->maxWidth = EffectRandR() * 0.0008f + 0.0001f;
    y->turn = EffectRandR() * 0.01f - 0.005f;
    y->angle = EffectRandR() * 6.28f - 3.14f;
    y->inner = 255, y->outer = 192;
    // Run once now so that the end points and the sideways vector are filled before any draw. It
    // also takes the first fade step, so a ray is first seen with alphas 247 and 184.
    RayUpdate(r);
    return r;
}

// Only x and y come from the caller; the disc has a fixed depth of its own.
EffectRecord* Boss51GlowDiscCreate(const float pos[4]) {
    EffectRecord* r = Make(GlowUpdate, GlowDraw, nullptr);
    if (!r) return nullptr;
    *EffectUser<Glow>(r) = {{pos[0], pos[1], -1.505f, 1.0f}, 0.0f, 255, 0, 0};
    return r;
}

EffectRecord* Boss51BandRingCreate(const float pos[4]) {
    EffectRecord* r = Make(BandUpdate, BandDraw, nullptr);
    if (!r) return nullptr;
    *EffectUser<Band>(r) = {{pos[0], pos[1], pos[2], 1.0f}, 0.064f, 0.07f, 128};
    return r;
}

}  // namespace boss51

// ---- the converging line ----
namespace {
// The target is borrowed and read again at each draw, so the line follows it as it moves. Its
// owner must call St5LineForget before that storage goes away.
struct LineWork {
    int32_t spare;
    int32_t remaining;  // Fixed8
    const float* target;
};
// Message 1 allocates the work block unless there already is one, and message 2 frees it. If the
// allocation fails, work stays null and LineUpdate destroys the particle on its first run.
void LineHandler(ParticleNode* n, int message) {
    if (message == 1 && !n->work) {
        n->work = krMallocMalloc("particle", sizeof(LineWork), 100);
        if (n->work) *static_cast<LineWork*>(n->work) = {};
    } else if (message == 2) {
        ParticleWorkFree(n);
    }
}
int Sin9(int h) { return GameSineTable[h & 511]; }
// The table holds 512 steps to a turn, so a quarter turn is 128. The mask wraps any heading,
// negative ones included.
int Cos9(int h) { return GameSineTable[(h + 128) & 511]; }
void LineUpdate(ParticleNode* n) {
    auto* w = static_cast<LineWork*>(n->work);
    if (w && --n->life >= 1) {
        w->remaining -= n->speed;
        if (w->remaining > -(n->size >> 8)) {
            // Speed and position are both Fixed8; dividing by 256 takes the table's scale out of
            // the product again.
            n->x += n->speed * Cos9(n->heading) / 256;
            n->y += n->speed * Sin9(n->heading) / 256;
        }
        return;
    }
    ParticleDestroy(n);
}
// The bytes are stored red, green, blue, alpha, but alpha goes on top: {255, 72, 0, 255} becomes
// 0xFFFF4800.
uint32_t Argb(const uint8_t c[4]) {
    return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}
void LineDraw(ParticleNode* n) {
    const auto* w = static_cast<LineWork*>(n->work);
    // A line whose target was forgotten draws nothing but still runs out its life in LineUpdate.
    if (!w || !w->target) return;
    constexpr float kPlace = 0.0039850813f;
    const float tx = w->target[0], ty = w->target[1];
    // The particle's x and y are offsets from the target. The points are the target itself, one
    // 90/128 (about 0.7) of the way out, and the particle's end, whose zero alpha makes the line
    // fade out.
    KRPRIMVERTEX v[3] = {
        {tx * kPlace, ty * kPlace, -1.44f, 0, 0, Argb(n->colourB)},
        {(tx + float((n->x * 90) >> 7)) * kPlace, (ty + float((n->y * 90) >> 7)) * kPlace, -1.44f, 0, 0, Argb(n->colourA)},
        {(tx + float(n->x)) * kPlace, (ty + float(n->y)) * kPlace, -1.44f, 0, 0, 0},
    };
    krPrimitiveDraw(v, nullptr, 3, 0x57);
}
struct LineColours {
    uint8_t a[4], b[4];
};
constexpr LineColours kLineColours[4] = {
    {{64, 18, 0, 64}, {64, 64, 48, 64}},
    {{128, 26, 0, 128}, {128, 128, 95, 128}},
    {{192, 54, 0, 192}, {192, 192, 142, 192}},
    {{255, 72, 0, 255}, {255, 255, 190, 255}},
};
}  // namespace

ParticleNode* St5LineCreate(const float* target, int length, int speed) {
    ParticleNode* n = ParticleCreate(LineHandler, LineUpdate, LineDraw);
    if (!n) return nullptr;
    n->handler(n, 1);
    auto* w = static_cast<LineWork*>(n->work);
    const int h = int((krRand() >> 7) & 0x1FF);
    // The target is in Fixed8, so this gives whole units, the scale St5BorderPoint works in. Note
    // that it takes y before x.
    const int px = int(target[0] / 256.0f), py = int(target[1] / 256.0f);
    float s[2];
    St5BorderPoint(h, float(py), float(px), s);
    const int sx = int(s[0]), sy = int(s[1]);
    n->x = (sx - px) * 256;
    n->y = (sy - py) * 256;
    n->heading = Angle512Get(py, sx, px, sy);
    const int dx = sx - px, dy = sy - py;
    const int32_t remaining = int32_t(std::sqrt(float(dx * dx + dy * dy))) * 256;
    n->size = length;
    n->speed = speed;
    // The time to cover the distance and then the line's own length. A distance of 500, a length
    // of 50 and a speed of 2560 give (12800 + 128000) / 2560 = 55 updates. A speed of zero or less
    // avoids the division and ends the line on its first update.
    n->life = speed > 0 ? (length * 256 + remaining) / speed : 1;
    n->age = 0;
    if (w) {
        w->remaining = remaining;
        w->target = target;
    }
    const LineColours& c = kLineColours[(krRand() >> 14) & 3];
    for (int i = 0; i < 4; ++i) n->colourA[i] = c.a[i], n->colourB[i] = c.b[i];
    return n;
}

void St5LineForget(const float* target) {
    for (ParticleNode* n = ParticleActiveHead.next; n; n = n->next) {
        auto* w = static_cast<LineWork*>(n->work);
        // Other particles share this list and keep other data in work, so the update function must
        // be compared before the block is read as LineWork.
        if (n->update == LineUpdate && w && w->target == target) w->target = nullptr;
    }
}

// Follows heading h from (x, y) to the border of a rectangle reaching 272 each side in x and 352
// in y. The start has to lie inside it, or the distance to the chosen edge changes sign.
void St5BorderPoint(int h, float y, float x, float out[2]) {
    h &= 511;
    const float c = float(GameSineTable[(h + 128) & 511]), s = float(GameSineTable[h]);
    const float xEdge = (h < 128 || h >= 384) ? 272.0f : -272.0f;
    const float yEdge = h < 256 ? 352.0f : -352.0f;
    // The large values stand for an edge the ray never meets because it runs parallel to it, so
    // that crossing loses the comparison below.
    float dx = 65535, dy = 65535, dx2 = 65535, dy2 = 65535;
    if (c != 0) dx = xEdge - x, dy = s * dx / c;
    if (s != 0) dy2 = yEdge - y, dx2 = c * dy2 / s;
    // Both crossings lie on one ray, so the size of dx + dy can stand in for distance, and a tie
    // goes to the side edge. From the centre with h = 0 the sums are 272 and 131070, giving (272,
    // 0).
    const bool xCross = std::abs(std::trunc(dx2 + dy2)) >= std::abs(std::trunc(dx + dy));
    out[0] = x + (xCross ? dx : dx2);
    out[1] = y + (xCross ? dy : dy2);
}

// ---- the sparkle ----
namespace {
void SparkleUpdate(EffectRecord* r) {
    auto* s = static_cast<KRSPRITE*>(r->user[0].p);
    r->user[1].i += r->user[4].i;
    r->user[2].i += r->user[5].i;
    // St5SparkleCreate leaves a record without a sprite alive, and it is ended here on its first
    // update.
    if (!s) {
        EffectKill(r);
        return;
    }
    boss51::SpritePlace(s, float(r->user[1].i), float(r->user[2].i), -1.0f / r->user[3].f);
    // An index of -1 is taken as the animation having finished, so the sparkle lasts exactly as
    // long as its sprite's animation.
    if (s->anim.index == -1) EffectKill(r);
}
}  // namespace

void St5SparkleCreate(float x, float y, float depth, int heading, int speed, int rotation, float scale) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = SparkleUpdate;
    r->draw = nullptr;
    r->kill = EffectSpriteKill;
    // The heading has 65536 steps to a turn. The signed cast maps it to half a turn either way:
    // 0x4000 becomes a quarter turn and 0xC000 minus a quarter.
    const float a = float(int16_t(uint16_t(heading))) * 2.0f * 3.1415927f / 65536.0f;
    KRSPRITE* s = boss51::Sprite(boss51::RES_SPARKLE);
    r->user[0].p = s;
    r->user[1].i = int32_t(x), r->user[2].i = int32_t(y);
    r->user[3].f = depth;
    // The depth is used as a divisor here and in each update, so it must not be zero.
    r->user[4].i = int32_t(float(speed) * std::cos(a));
    // The step is cut to a whole number toward zero: speed 5 at an eighth of a turn moves 3 in
    // each axis, not 3.5, so slow sparkles drift off their exact heading.
    r->user[5].i = int32_t(float(speed) * std::sin(a));
    if (!s) return;
    s->flags = (s->flags & ~0x20u) | 0x14u;
    s->angle = rotation;
    s->scaleX = s->scaleY = scale;
    boss51::SpritePlace(s, x, y, -1.0f / depth);
}
