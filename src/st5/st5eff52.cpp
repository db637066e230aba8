// The final boss's effect kinds (st5eff52.h).
#include "src/st5/st5eff52.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss52.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace {

float R() { return EffectRandR(); }

// The boss view: the boss camera's (the scene camera's when there is none).
void BossView(KRMATRIX* view) { krCameraViewGet(Boss52Camera, view); }
// Current matrix = W x view, W the identity moved to p and turned by the angles o.
void Place(const float p[3], const float o[3], const KRMATRIX& view) {
    // The translation sits in row 3, so points are row vectors and W goes to the left of the view.
    // The result lands in the shared krMatrixCurrent, so each Place must come just before the draw
    // it is meant for.
    KRMATRIX w;
    krMatrixIdentity(&w);
    w.m[3][0] = p[0], w.m[3][1] = p[1], w.m[3][2] = p[2];
    krMatrixRotateZXY(&w, &w, o[0], o[1], o[2]);
    krMatrixMultiply(&krMatrixCurrent, &w, &view);
}
// The alpha is masked, not clamped: 256 would come out as 0. Callers bring it into 0 to 255 first.
uint32_t Grey(int alpha, uint32_t rgb) { return uint32_t(alpha & 0xFF) << 24 | rgb; }

// ---- shards ----
void ShardInit(const float vel[4], const float pos[4], Boss52Shard* s, int life, uint32_t colour) {
    s->alive = 1;
    s->life = life;
    s->alpha = 255;
    std::memcpy(s->vel, vel, sizeof s->vel);
    std::memcpy(s->pos, pos, sizeof s->pos);
    // Fifteen random numbers go into each shard in a fixed order: three angles, three spins, nine
    // corner coordinates. Changing the number or order shifts the values of later draws from the
    // same generator.
    for (int i = 0; i < 3; ++i) s->ang[i] = R() * 6.14f;
    for (int i = 0; i < 3; ++i) s->spin[i] = R() * 0.06f - 0.03f;
    for (auto& v : s->vertex) {
        // Each corner is an offset from pos, not a field position; a draw of 0.5 gives an offset
        // of 0.
        v.x = R() * 0.2f - 0.1f;
        v.y = R() * 0.2f - 0.1f;
        v.z = R() * 0.2f - 0.1f;
        v.u = v.v = 0;
        v.colour[0] = uint8_t(colour >> 16), v.colour[1] = uint8_t(colour >> 8), v.colour[2] = uint8_t(colour);
        v.colour[3] = 255;
    }
}
bool ShardStep(Boss52Shard* s) {
    if (!s->alive) return false;
    // Opaque until the last 31 steps, then 8 less each step: life 32 gives 255, life 31 gives 248,
    // life 1 gives 8.
    s->alpha = 8 * s->life > 248 ? 255 : 8 * s->life;
    for (int i = 0; i < 3; ++i) s->pos[i] += s->vel[i], s->ang[i] += s->spin[i];
    for (auto& v : s->vertex) v.colour[3] = uint8_t(s->alpha);
    // A shard started with life n is stepped n times. The last step clears alive but still returns
    // true, so the cloud counts as busy for that frame although ShardsDraw already skips the
    // shard.
    if (s->life-- <= 1) s->alive = 0;
    return true;
}
// Returns the first dead slot, or null when the array is full; the spawners then drop the new
// shard instead of replacing a live one.
Boss52Shard* FreeShard(Boss52Shard* a, int n) {
    for (int i = 0; i < n; ++i)
        if (!a[i].alive) return &a[i];
    return nullptr;
}
// Steps every shard; true while one was alive.
bool ShardsStep(Boss52Shard* a, int n) {
    bool any = false;
    // ShardStep stands left of the || so that it runs for each shard; the other way round,
    // stepping would stop after the first live one.
    for (int i = 0; i < n; ++i) any = ShardStep(&a[i]) || any;
    return any;
}
void ShardsDraw(const Boss52Shard* a, int n) {
    // ShardsKill leaves a null pointer behind, and a failed ShardArray gives one too.
    if (!a) return;
    KRMATRIX view;
    BossView(&view);
    krDeviceBlendModeSet(0);
    for (int i = 0; i < n; ++i) {
        const Boss52Shard& s = a[i];
        if (!s.alive) continue;
        Place(s.pos, s.ang, view);
        KRPRIMVERTEX v[3];
        for (int k = 0; k < 3; ++k) {
            const auto& q = s.vertex[k];
            // Packs the bytes into one word with alpha on top, then red, green and blue.
            v[k] = {q.x, q.y, q.z, 0, 0,
                    uint32_t(q.colour[3]) << 24 | uint32_t(q.colour[2]) << 16 | uint32_t(q.colour[1]) << 8 | q.colour[0]};
        }
        krPrimitiveDraw(v, nullptr, 3, 0x67);
    }
}
// Returns a zeroed array, in which each slot has alive 0 and so is free. A count of 0 or less
// gives null, which the creators treat like a failed allocation and end the record.
Boss52Shard* ShardArray(int count, int line) {
    if (count <= 0) return nullptr;
    auto* a = static_cast<Boss52Shard*>(krMallocMalloc("b52eff", size_t(count) * sizeof(Boss52Shard), line));
    if (a) std::memset(a, 0, size_t(count) * sizeof(Boss52Shard));
    return a;
}

// Shower words.
struct Shower {
    int32_t frames, count;
    // Borrowed pointer, read at each spawn. The block it points into must outlive the record or be
    // passed to Boss52EffectsRelease first.
    const float* followed;
    float o[4];
    // Owned by the record and freed by ShardsKill.
    Boss52Shard* shards;
};
struct Fountain {
    // Both size and centre are borrowed and read again on each spawning frame, so the ring moves
    // and resizes with its owner.
    const float* size;
    const float* centre;
    int32_t frames, count;
    Boss52Shard* shards;
};
struct Burst {
    // A copy, unlike the fountain's pointer, so the burst does not depend on its creator's memory.
    float centre[4];
    float radius;
    int32_t frames, count;
    Boss52Shard* shards;
};
// Kill callback for the three shard kinds; T must have a shards member. The null test covers a
// record whose array could not be allocated.
template <class T>
void ShardsKill(EffectRecord* rec) {
    T* u = EffectUser<T>(rec);
    if (u->shards) krMallocFree(u->shards);
    u->shards = nullptr;
}
template <class T>
void ShardsDrawOf(EffectRecord* rec) {
    T* u = EffectUser<T>(rec);
    ShardsDraw(u->shards, u->count);
}
template <class T>
void ShardsFinish(EffectRecord* rec, T* u) {
    // The shards are stepped first, whatever the frame count. The record ends only when none was
    // alive and frames has dropped below 0, so the last shards fade out after the spawning stops.
    if (!ShardsStep(u->shards, u->count) && u->frames < 0) EffectKill(rec);
}

void FountainUpdate(EffectRecord* rec);
void BurstUpdate(EffectRecord* rec);

// Radial spawns of the fountain and the burst: d the first row turned about z by the angle.
void RadialSpawn(Boss52Shard* a, int n, const float c[4], float distance, float angle, float speed, int life,
                 uint32_t colour) {
    // The callers draw angle and speed before this search, so a full array still uses up those
    // numbers but not the fifteen of ShardInit.
    Boss52Shard* s = FreeShard(a, n);
    if (!s) return;
    // Offset and velocity share one direction, so a shard flies straight away from the centre in
    // its z plane. Angle 0 starts it at c[0] + distance, moving along +x.
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float vel[4] = {speed * dx, speed * dy, 0, 0};
    const float pos[4] = {c[0] + distance * dx, c[1] + distance * dy, c[2], 1.0f};
    ShardInit(vel, pos, s, life, colour);
}

void FountainUpdate(EffectRecord* rec) {
    auto* u = EffectUser<Fountain>(rec);
    // The count drops before the test, so frames of 3 spawns on two updates. With 10 shards an
    // update and a life of 30, up to 300 slots are in use at once; a smaller array loses shards.
    if (--u->frames >= 1)
        for (int i = 0; i < 10; ++i) {
            const float angle = R() * 6.28f, speed = R() * 0.03f + 0.01f;
            const float c[4] = {u->centre[0], u->centre[1], u->centre[2], 1.0f};
            RadialSpawn(u->shards, u->count, c, 1.7f * *u->size, angle, speed, 30, 0);
        }
    ShardsFinish(rec, u);
}
void BurstUpdate(EffectRecord* rec) {
    auto* u = EffectUser<Burst>(rec);
    // 50 shards an update living 90 steps can fill 4500 slots; past the array's count the extra
    // ones are dropped.
    if (--u->frames >= 1)
        for (int i = 0; i < 50; ++i) {
            const float distance = u->radius * R(), angle = R() * 6.28f, speed = R() * 0.05f + 0.01f;
            RadialSpawn(u->shards, u->count, u->centre, distance, angle, speed, 90, 0xC0C0C0);
        }
    ShardsFinish(rec, u);
}

// ---- beam ----
struct Beam {
    const float* followed;
    float o[4];
    // length, sy and sz are the scales in x, y and z. Boss52BeamUpdate changes only length,
    // between 0 and 1.
    float length, sy, sz, spare;
    // state 0 grows and then holds the beam, anything else shrinks it. inner and outer are the
    // alphas at the two ends.
    int32_t state, inner, outer;
};
void BeamDraw(EffectRecord* rec) {
    auto* b = EffectUser<Beam>(rec);
    // Pairs of points, near end (x 0) then far end (x 6): a core 0.2 wide, and on either side a
    // wedge that opens from nothing to 0.3 at the far end.
    static const float kMesh[8][2] = {{0, -0.1f}, {6, -0.4f}, {0, -0.1f}, {6, -0.1f},
                                      {0, 0.1f},  {6, 0.1f},  {0, 0.1f},  {6, 0.4f}};
    KRPRIMVERTEX v[8];
    for (int i = 0; i < 8; ++i) {
        // The near end takes inner and the far end outer, so the beam thins out along its length
        // as outer falls to 0.
        const int a = kMesh[i][0] == 0 ? b->inner : b->outer;
        v[i] = {kMesh[i][0], kMesh[i][1], 0, 0, 0, uint32_t(std::clamp(a, 0, 255)) << 24};
    }
    KRMATRIX view, w;
    BossView(&view);
    krMatrixIdentity(&w);
    // The followed point is read at draw time, so the beam stays attached as its owner moves.
    // Place is not used because it has no scaling: with length 0.5 the 6-unit mesh becomes 3 units
    // long.
    w.m[3][0] = b->followed[0], w.m[3][1] = b->followed[1], w.m[3][2] = b->followed[2] - 0.001f;
    krMatrixRotateZXY(&w, &w, b->o[0], b->o[1], b->o[2]);
    krMatrixScale(&w, b->length, b->sy, b->sz);
    krMatrixMultiply(&krMatrixCurrent, &w, &view);
    krDeviceBlendModeSet(2);
    gPacketDepthBias = 500;
    krPrimitiveDraw(v, nullptr, 8, 0x87);
    // The bias is a global; left at 500 it would carry over to later draws.
    gPacketDepthBias = 0;
}

// ---- rings and discs ----
struct Ring {
    float p[4], o[4];
    int32_t life, alpha, mode;   // textured ring: alpha is the frame, mode the alpha
    // radius, inner and speed start at 0 from the clearing in Make; accel, top and width stay as
    // the creator set them.
    float radius, inner, speed, accel, top, width;
};
// Common step of both ring kinds. The alpha goes out through a pointer because the plain ring
// keeps it in alpha and the textured ring in mode. It is full down to life 64, then falls by 4 a
// step: life 63 gives 252, life 1 gives 4. Returns false once the record has been ended.
bool RingStep(EffectRecord* rec, Ring* r, int32_t* alpha) {
    // Speed grows up to top before it is applied: accel 0.1 and top 0.25 give radii of 0.1, 0.3
    // and 0.55.
    r->speed = std::min(r->top, r->speed + r->accel);
    r->radius += r->speed;
    // The inner edge trails by width and is held at 0, so the shape is a full disc until radius
    // exceeds width.
    r->inner = std::max(0.0f, r->radius - r->width);
    *alpha = 4 * r->life > 252 ? 255 : 4 * r->life;
    if (r->life-- <= 1) {
        EffectKill(rec);
        return false;
    }
    return true;
}
void WaveDraw(EffectRecord* rec) {
    auto* r = EffectUser<Ring>(rec);
    KRMATRIX view;
    BossView(&view);
    Place(r->p, r->o, view);
    krDeviceBlendModeSet(r->mode ? 1 : 0);
    const uint32_t c = r->mode ? Grey(r->alpha, 0x808080) : Grey(r->alpha, 0);
    EffectRingStripDraw(r->radius, r->inner, c, 0);
}
void TexRingUpdate(EffectRecord* rec) {
    auto* r = EffectUser<Ring>(rec);
    // Here alpha is the animation frame, cycling 0 to 15, one per update.
    if (++r->alpha > 15) r->alpha = 0;
    RingStep(rec, r, &r->mode);
}
void TexRingDraw(EffectRecord* rec) {
    auto* r = EffectUser<Ring>(rec);
    KRMATRIX view;
    BossView(&view);
    Place(r->p, r->o, view);
    krDeviceBlendModeSet(0);
    const int frame = r->alpha;
    // The sixteen frames are eight rows in v by two halves in u. Frame 10 gives row 2, so v0 is
    // 0.25, and the second half, so u0 is 0.5.
    const float v0 = float(frame % 8) / 8.0f;
    const float u0 = 0.5f * float(frame / 8);
    const uint32_t c = uint32_t(std::clamp(int(r->mode), 0, 255)) << 24 | 0x808080;
    KRPRIMVERTEX v[66];
    // 33 pairs for 32 segments: the last pair repeats the first angle to close the ring, which
    // makes the 66 vertices.
    for (int k = 0; k <= 32; ++k) {
        const float a = float(k) * 6.2831853f / 32.0f, cs = std::cos(a), sn = std::sin(a);
        const float u = float(k) / 32.0f + u0;
        v[2 * k] = {cs * r->radius, sn * r->radius, 0, u, v0 + 0.125f, c};
        v[2 * k + 1] = {cs * r->inner, sn * r->inner, 0, u, v0, c};
    }
    krDeviceRenderStateSet(201, 1);
    KRTEXTURE* t = Boss52Texture(11);
    gPacketTexture = t ? t->device : -1;
    krPrimitiveDraw(v, nullptr, 66, 0x8F);
}

struct Disc {
    float p[4], o[4];
    int32_t life, alpha;
    float radius, target, minStep, maxStep;
};
void DiscUpdate(EffectRecord* rec) {
    auto* d = EffectUser<Disc>(rec);
    // radius starts at 0 and is eased towards target; life alone decides when the disc ends,
    // whether or not the target was reached.
    d->radius = EaseToward(d->minStep, d->maxStep, d->radius, d->target);
    d->alpha = 8 * d->life > 248 ? 255 : 8 * d->life;
    if (d->life-- <= 1) EffectKill(rec);
}
void DiscDraw(EffectRecord* rec) {
    auto* d = EffectUser<Disc>(rec);
    KRMATRIX view;
    BossView(&view);
    Place(d->p, d->o, view);
    krDeviceBlendModeSet(0);
    EffectDiscDraw(d->radius, 0, 0, 0, d->alpha);
}

struct Closing {
    float p[4], o[4];
    int32_t frame, alpha;
    float radius, speed, width;
};
void ClosingDraw(EffectRecord* rec) {
    auto* c = EffectUser<Closing>(rec);
    KRMATRIX view;
    BossView(&view);
    Place(c->p, c->o, view);
    krDeviceBlendModeSet(0);
    // radius is the inner edge and goes below 0 while the outer edge is still closing, so both are
    // held at 0 or more.
    EffectRingStripDraw(std::max(c->radius, 0.0f), std::max(c->radius + c->width, 0.0f), 0, Grey(c->alpha, 0));
}

struct Flash {
    float p[4], o[4];
    int32_t alpha;
    float max, radius, speed;
};
void FlashUpdate(EffectRecord* rec) {
    auto* f = EffectUser<Flash>(rec);
    // radius is the edge of a hole that opens from the centre to the fixed outer edge max. speed
    // must be positive, or the record never ends.
    f->radius += f->speed;
    if (f->radius >= f->max) EffectKill(rec);
}
void FlashDraw(EffectRecord* rec) {
    auto* f = EffectUser<Flash>(rec);
    KRMATRIX view;
    BossView(&view);
    Place(f->p, f->o, view);
    krDeviceBlendModeSet(1);
    EffectRingStripDraw(f->max, f->radius, Grey(f->alpha, 0x404040), Grey(f->alpha, 0xFFFFFF));
}

void PointDraw(EffectRecord* rec) {
    auto* pts = static_cast<EffectPoint*>(rec->user[2].p);
    if (!pts) return;
    // Static, so one buffer serves each call; it is refilled from index 0 every time and its
    // contents mean nothing between calls.
    static KRPRIMVERTEX v[1024];
    int n = 0;
    EffectFieldViewSet();
    krDeviceBlendModeSet(0);
    for (int i = 0; i < int(rec->user[1].i); ++i) {
        const EffectPoint& p = pts[i];
        if (p.life <= 0) continue;
        v[n++] = {p.x, p.y, p.z, 0, 0,
                  uint32_t(p.colour[3]) << 24 | uint32_t(p.colour[2]) << 16 | uint32_t(p.colour[1]) << 8 | p.colour[0]};
        // Draws a full buffer and starts again, the rest following after the loop: 2500 live
        // points go out as 1024, 1024 and 452.
        if (n == 1024) krPrimitiveDraw(v, nullptr, n, 0xC000), n = 0;
    }
    if (n) krPrimitiveDraw(v, nullptr, n, 0xC000);
}

EffectRecord* Make(EffectFunc update, EffectFunc draw, EffectFunc kill) {
    EffectRecord* rec = EffectCreate();
    if (!rec) return nullptr;
    rec->update = update, rec->draw = draw, rec->kill = kill;
    // Creators set only what is not zero and rely on this for starting radii, speeds and counters,
    // so it has to come before they write their fields.
    std::memset(rec->user, 0, sizeof rec->user);
    return rec;
}
// Reads four floats, so the creators' position and orientation arrays must have the spare fourth
// element.
void Copy4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

}  // namespace

void Boss52ShardShowerUpdate(EffectRecord* rec) {
    auto* u = EffectUser<Shower>(rec);
    const int f = --u->frames;
    // Spawns on even counts from 2 up: frames of 7 gives batches at 6, 4 and 2. Ten shards every
    // second update with a life of 120 can fill 600 slots.
    if (f >= 2 && f % 2 == 0)
        for (int i = 0; i < 10; ++i) {
            Boss52Shard* s = FreeShard(u->shards, u->count);
            if (!s) break;
            const float speed = R() * 0.05f + 0.01f, a = R() * 2 - 1, b = R() * 2 - 1;
            KRMATRIX m;
            krMatrixIdentity(&m);
            // A random tilt first, then the shower's own orientation. Row 0 is the turned x axis,
            // so with a and b at 0 the shards fly along the x axis of u->o.
            krMatrixRotateZXY(&m, &m, a, b, 0);
            krMatrixRotateZXY(&m, &m, u->o[0], u->o[1], u->o[2]);
            const float vel[4] = {speed * m.m[0][0], speed * m.m[0][1], speed * m.m[0][2], 0};
            const float pos[4] = {u->followed[0], u->followed[1], u->followed[2], 1.0f};
            ShardInit(vel, pos, s, 120, 0);
        }
    ShardsFinish(rec, u);
}

void Boss52ShardShowerCreate(const float orientation[4], const float* followed, int count, int frames) {
    EffectRecord* rec = Make(Boss52ShardShowerUpdate, ShardsDrawOf<Shower>, ShardsKill<Shower>);
    if (!rec) return;
    auto* u = EffectUser<Shower>(rec);
    u->frames = frames, u->count = count, u->followed = followed;
    Copy4(u->o, orientation);
    u->shards = ShardArray(count, 226);
    // Without an array the record has nothing to step or draw, so it ends here; the caller is not
    // told.
    if (!u->shards) EffectKill(rec);
}

void Boss52ShardRingCreate(int count, const float* size, const float* centre, int frames) {
    EffectRecord* rec = Make(FountainUpdate, ShardsDrawOf<Fountain>, ShardsKill<Fountain>);
    if (!rec) return;
    auto* u = EffectUser<Fountain>(rec);
    u->size = size, u->centre = centre, u->frames = frames, u->count = count;
    u->shards = ShardArray(count, 340);
    if (!u->shards) EffectKill(rec);
}

void Boss52ShardBurstCreate(int count, const float centre[4], float radius, int frames) {
    EffectRecord* rec = Make(BurstUpdate, ShardsDrawOf<Burst>, ShardsKill<Burst>);
    if (!rec) return;
    auto* u = EffectUser<Burst>(rec);
    Copy4(u->centre, centre);
    u->radius = radius, u->frames = frames, u->count = count;
    u->shards = ShardArray(count, 1331);
    if (!u->shards) EffectKill(rec);
}

void Boss52BeamUpdate(EffectRecord* rec) {
    auto* b = EffectUser<Beam>(rec);
    b->o[1] += 0.005f;
    if (b->state == 0) {
        // Full length takes about 100 updates, while the alphas settle after 32: inner from 255 to
        // 128, outer from 128 to 0. The beam then stays until the state changes.
        b->length = std::min(1.0f, b->length + 0.01f);
        b->inner = std::max(128, b->inner - 4);
        b->outer = std::max(0, b->outer - 4);
    } else {
        b->length -= 0.01f;
        if (b->length <= 0) EffectKill(rec);
    }
}
EffectRecord* Boss52BeamCreate(const float orientation[4], const float* followed) {
    EffectRecord* rec = Make(Boss52BeamUpdate, BeamDraw, nullptr);
    if (!rec) return nullptr;
    auto* b = EffectUser<Beam>(rec);
    b->followed = followed;
    Copy4(b->o, orientation);
    b->length = 0, b->sy = b->sz = 1.0f;
    b->state = 0, b->inner = 255, b->outer = 128;
    GameSoundPlay(0x61A);
    // Takes the first step at once, so the beam starts at length 0.01 instead of 0, with alphas
    // 251 and 124.
    Boss52BeamUpdate(rec);
    return rec;
}
void Boss52BeamEnd(EffectRecord* beam) {
    // The update callback is compared because an active record may be of another kind, whose user
    // words must not be written as a Beam. Only the state changes; Boss52BeamUpdate then shrinks
    // the beam and ends it.
    if (EffectIsActive(beam) && beam->update == Boss52BeamUpdate) EffectUser<Beam>(beam)->state = 1;
}

void Boss52WaveRingUpdate(EffectRecord* rec) {
    auto* r = EffectUser<Ring>(rec);
    RingStep(rec, r, &r->alpha);
}
void Boss52WaveRingCreate(const float orientation[4], const float position[4], int life, float width, float accel,
                          float top, int colourMode) {
    EffectRecord* rec = Make(Boss52WaveRingUpdate, WaveDraw, nullptr);
    if (!rec) return;
    auto* r = EffectUser<Ring>(rec);
    Copy4(r->p, position), Copy4(r->o, orientation);
    r->life = life, r->alpha = 255, r->mode = colourMode;
    r->accel = accel, r->top = top, r->width = width;
}
void Boss52TexRingCreate(const float orientation[4], const float position[4], int life, float width, float accel,
                         float top) {
    EffectRecord* rec = Make(TexRingUpdate, TexRingDraw, nullptr);
    if (!rec) return;
    auto* r = EffectUser<Ring>(rec);
    Copy4(r->p, position), Copy4(r->o, orientation);
    // For this kind alpha starts as frame 0 and mode as the full alpha, the reverse of the plain
    // ring.
    r->life = life, r->alpha = 0, r->mode = 255;
    r->accel = accel, r->top = top, r->width = width;
}

void Boss52DarkDiscCreate(const float orientation[4], const float position[4], int life, float target, float minStep,
                          float maxStep) {
    EffectRecord* rec = Make(DiscUpdate, DiscDraw, nullptr);
    if (!rec) return;
    auto* d = EffectUser<Disc>(rec);
    Copy4(d->p, position), Copy4(d->o, orientation);
    d->life = life, d->alpha = 255, d->target = target, d->minStep = minStep, d->maxStep = maxStep;
}

void Boss52ClosingRingUpdate(EffectRecord* rec) {
    auto* c = EffectUser<Closing>(rec);
    if (++c->frame > 15) c->frame = 0;
    c->radius -= c->speed;
    // Ends when the outer edge, radius + width, reaches 0: radius 2, width 0.5 and speed 0.1 take
    // about 25 updates. speed must be positive.
    if (c->radius <= -c->width) EffectKill(rec);
}
void Boss52ClosingRingCreate(const float orientation[4], const float position[4], float radius, float width,
                             float speed) {
    EffectRecord* rec = Make(Boss52ClosingRingUpdate, ClosingDraw, nullptr);
    if (!rec) return;
    auto* c = EffectUser<Closing>(rec);
    Copy4(c->p, position), Copy4(c->o, orientation);
    c->alpha = 255, c->radius = radius, c->speed = speed, c->width = width;
}

void Boss52FlashDiscCreate(const float orientation[4], const float position[4], float radius, float speed) {
    EffectRecord* rec = Make(FlashUpdate, FlashDraw, nullptr);
    if (!rec) return;
    auto* f = EffectUser<Flash>(rec);
    Copy4(f->p, position), Copy4(f->o, orientation);
    f->alpha = 255, f->max = radius, f->speed = speed;
}

void Boss52PointBurstCreate(int count, const float origin[4], float speedA, float speedB, int lifeA, int lifeB,
                            int32_t colour) {
    EffectRecord* rec = EffectPointBurstColourCreate(count, origin, speedA, speedB, lifeA, lifeB, colour & 0xFF,
                                                     (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Only the draw callback is replaced; the update and kill callbacks stay as the creator set
    // them.
    if (rec) rec->draw = PointDraw;
}

void Boss52EffectsRelease(const void* begin, const void* end) {
    auto inside = [&](const void* p) {
        return p && static_cast<const char*>(p) >= static_cast<const char*>(begin) &&
               static_cast<const char*>(p) < static_cast<const char*>(end);
    };
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // Taken before EffectKill, which may unlink r.
        EffectRecord* next = r->next;
        // The callback is tested before the user words are read, since their layout depends on the
        // kind. The burst, rings and discs hold copies of their positions and need no test.
        const bool follows = (r->update == Boss52ShardShowerUpdate && inside(EffectUser<Shower>(r)->followed)) ||
                             (r->update == Boss52BeamUpdate && inside(EffectUser<Beam>(r)->followed)) ||
                             (r->update == FountainUpdate && (inside(EffectUser<Fountain>(r)->centre) ||
                                                              inside(EffectUser<Fountain>(r)->size)));
        if (follows) EffectKill(r);
        r = next;
    }
}
