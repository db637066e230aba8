// Boss 51's resources and attack objects (boss51.h): eight bullet kinds taken straight from the
// enemy-bullet pool and linked at the head of the ordinary list, the seven orbs of the orb phase
// with their lightning to the hand, and the dash's charge (a growing flash, converging lines,
// shards and a sparkle burst). The bullets own their sprites (destroyed on the pool's free
// message); the resources belong to the boss from its creation to its destruction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/noise.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss51.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace boss51 {

namespace {
// Both tables are indexed by Resource and filled by Boss51ResourceLoad. An entry may be null, so
// Sprite and OrbBoltDraw test it before use.
KRTEXTURE* gTexture[RES_COUNT];
void* gAnimation[RES_COUNT];

constexpr float kPi = 3.141592f;
constexpr float kBulletDepth = -1.46f;  // screen z 0.6849315
constexpr uint32_t kSoundCharge = 0xB715;

// Uniform over 0..65535. The pattern R16() * n >> 16 below turns it into 0..n - 1; for example n =
// 490 gives at most 65535 * 490 >> 16 = 489.
int R16() { return int(krRand() & 0xFFFF); }
int A16(int a) { return a & 0xFFFF; }
// The cast through int16_t wraps the angle, so unwrapped headings work too: 49152 and -16384 give
// the same direction. CurveUpdate relies on this.
float Cos16(int a) { return std::cos(float(int16_t(uint16_t(a))) * 2.0f * kPi / 65536.0f); }
float Sin16(int a) { return std::sin(float(int16_t(uint16_t(a))) * 2.0f * kPi / 65536.0f); }
// The factor is in 256ths, and the speed loses its fraction before the multiplication: 640 at
// factor 128 becomes 320.
float Scaled(float v) { return float((GameRankFactor->bullet * int(v)) >> 8); }
// The second argument is the radius already worked out for the current BulletSizeFactor. The
// callers' formulas agree with r256 at 256; at factor 128, a radius of 10 becomes 128 * 10 >> 8 =
// 5.
int Radius(int r256, int sized) { return BulletSizeFactor == 256 ? r256 : sized; }

// A kind's words over the record's work area.
template <class T>
T* K(TamaRecord* b) {
    // The cast has no run-time tag: a record may be read as T only if its update function belongs
    // to that kind, which is how Boss51Forget tells them apart. A kind that outgrows the work area
    // fails here at compile time.
    static_assert(sizeof(T) <= sizeof b->work, "kind words fit the work area");
    return reinterpret_cast<T*>(&b->work);
}

// ---- the shared callbacks of the stage's bullets ----
void BulletEvent(TamaRecord* b, int code) {
    // Clearing the pointer makes a repeated free message harmless to the sprite.
    if (code == TAMA_MSG_FREE && b->sprite) {
        krSpriteDestroy(b->sprite);
        b->sprite = nullptr;
    }
}
void BulletDraw(TamaRecord* b) { TamaSpritePlace(b); }
// The record gets truncated integers while each kind keeps its own floats, so fractions of a step
// are not lost from frame to frame. Leaving the field just raises the kill flag; the record itself
// is not freed here.
void Place(TamaRecord* b, float x, float y) {
    b->x = int32_t(x);
    b->y = int32_t(y);
    if (St5OutOfField(x, y)) b->kill = 1;
}

// A record at the head of the ordinary list with the kind's sprite and radius; null while a
// bomb runs or when the pool is empty.
TamaRecord* Bullet(Resource r, TamaStepFunc update, int radius, float x, float y) {
    if (BombActiveBits) return nullptr;
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(&TamaListOrdinary, b);
    b->handler = BulletEvent;
    b->update = update;
    b->draw = BulletDraw;
    b->depth = kBulletDepth;
    b->radius = uint16_t(radius);
    b->x = int32_t(x), b->y = int32_t(y);
    // The sprite may be null when none is free. The bullet still flies and is still returned,
    // which is why the update functions test b->sprite.
    b->sprite = Sprite(r);
    if (b->sprite && BulletSizeFactor != 256) b->sprite->scaleX = b->sprite->scaleY = float(BulletSizeFactor) / 256.0f;
    return b;
}

// ---- straight shots ----
struct Straight {
    int32_t angle;
    float speed, x, y;
    int32_t spin;  // sprite turn a frame (0 none)
    int32_t turn;  // sprite rotation offset from the heading
};
void StraightUpdate(TamaRecord* b) {
    Straight* k = K<Straight>(b);
    k->x += k->speed * Cos16(k->angle);
    k->y += k->speed * Sin16(k->angle);
    // A spinning sprite turns on from its own last angle; otherwise the angle is rebuilt from the
    // heading, so the picture keeps pointing along the flight.
    if (b->sprite) b->sprite->angle = k->spin ? A16(b->sprite->angle + k->spin) : A16(k->angle + k->turn);
    Place(b, k->x, k->y);
}
TamaRecord* StraightCreate(Resource r, int radius, float x, float y, float speed, int angle, int spin, int turn) {
    TamaRecord* b = Bullet(r, StraightUpdate, radius, x, y);
    if (!b) return nullptr;
    *K<Straight>(b) = {angle, Scaled(speed), x, y, spin, turn};
    // Sets the picture's angle before the first update; for a spinning shot this is also where the
    // spin starts.
    if (b->sprite) b->sprite->angle = A16(angle + turn);
    return b;
}

// ---- the spray ----
struct Spray {
    // Borrowed, not owned. Boss51Forget nulls it before the work block goes away.
    Work* boss;
    // While orbiting, angle is an offset from the aim; at release the aim is added and it becomes
    // the absolute heading.
    int32_t orbit, angle;
    float speed, rot[3], x, y, z;
    int32_t state;
};
// State 0 circles the boss on a tilted orbit, state 1 flies straight. The field test in Place
// applies in both, so a spray whose orbit crosses the border is killed there.
void SprayUpdate(TamaRecord* b) {
    Spray* k = K<Spray>(b);
    if (k->state == 0 && !k->boss) k->state = 1;  // the boss is gone: off along the offset
    if (k->state == 0) {
        // Two of the three angles advance by 0.05 radians a frame, so the orbit takes about 6
        // radians, nearly a full turn, before release. The third keeps its random starting value.
        k->rot[0] += 0.05f, k->rot[1] += 0.05f;
        KRMATRIX m;
        krMatrixIdentity(&m);
        krMatrixRotateZXY(&m, &m, k->rot[0], k->rot[1], k->rot[2]);
        // The orbit radius is 16384, or 64 pixels. Rotating this one vector gives the offset from
        // the boss, with t.z as the depth part.
        const KRVECTOR in = {16384, 0, 0};
        KRVECTOR t;
        krPointTransform(&m, &in, &t);
        k->x = k->boss->x + t.x, k->y = k->boss->y + t.y;
        // Fakes perspective: t.z lies within about -16384..16384, so the scale runs from roughly
        // 0.83 to 1.17.
        float s = (t.z + 98304.0f) / 98304.0f;
        if (BulletSizeFactor != 256) s *= float(BulletSizeFactor) / 256.0f;
        if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = s;
        k->z = t.z > 0 ? -1.52f : -1.54f;
        // True on the 121st update. The orbit point computed above stays as the start of the
        // straight flight, so there is no jump.
        if (++k->orbit > 120) {
            // The aim is taken from the boss's position, not the bullet's, so sprays released
            // together keep the angles between their offsets.
            const int aim = JikiAimAngle(JikiTargetChoose(), int32_t(k->boss->x), int32_t(k->boss->y));
            k->angle = A16(k->angle + aim);
            k->z = -1.46f;
            k->state = 1;
        }
    } else {
        k->x += k->speed * Cos16(k->angle);
        k->y += k->speed * Sin16(k->angle);
    }
    b->depth = k->z;
    Place(b, k->x, k->y);
}

// ---- the drop ----
struct Drop {
    float x, y, tx, ty;
    int32_t spin, count;
};
void DropUpdate(TamaRecord* b) {
    Drop* k = K<Drop>(b);
    // Covers 5% of the remaining distance a frame; after the 61 updates of its life about 4% of
    // the way is left.
    k->x += (k->tx - k->x) * 0.05f;
    k->y += (k->ty - k->y) * 0.05f;
    k->spin = A16(k->spin + 2730);
    if (b->sprite) b->sprite->angle = k->spin;
    // Written directly rather than through Place, so a drop is not killed for being outside the
    // field.
    b->x = int32_t(k->x), b->y = int32_t(k->y);
    if (++k->count > 60) {
        const int aim = JikiAimAngle(JikiTargetChoose(), b->x, b->y);
        // The four bullets share start and aim and differ in speed, so they string out into a
        // line.
        for (int speed : {1024, 1152, 1280, 1408}) BulletSpawnTable[3](b->x, b->y, 3, speed, uint32_t(aim));
        b->kill = 1;
    }
}

// ---- the curve ----
struct Curve {
    int32_t side;
    float speed, x, y, limit;
    int32_t heading, state, spin;
};
// Side 1 turns with falling headings, the other side mirrors it with rising ones. The heading is
// deliberately not wrapped to 16 bits, because the limits below compare it as a signed running
// value.
void CurveUpdate(TamaRecord* b) {
    Curve* k = K<Curve>(b);
    const bool right = k->side == 1;
    switch (k->state) {
    case 0:
        k->heading += right ? -728 : 728;
        // Clamped to the exact direction, since whole steps overshoot: from 12743, 40 steps of 728
        // reach -16377 and the 41st would pass -16384. Both end values point toward negative y.
        if (right ? k->heading <= -16384 : k->heading >= 49152) k->heading = right ? -16384 : 49152, k->state = 1;
        break;
    case 1:
        // Picks a random turning height from 200 down to -289 pixels. A bullet already past it
        // moves on at the next update.
        k->limit = float((200 - (R16() * 490 >> 16)) * 256);
        k->state = 2;
        break;
    case 2:
        // The speed drops from 2048 to about 614 for the second turn and the rest of the flight.
        if (k->y <= k->limit) k->speed *= 0.3f, k->state = 3;
        break;
    case 3:
        k->heading += right ? -2730 : 2730;
        // A further quarter turn, clamped on the seventh step, leaves side 1 flying toward
        // negative x and the other side toward positive x. State 4 then holds that heading until
        // Place kills the bullet.
        if (right ? k->heading <= -32768 : k->heading >= 65536) k->heading = right ? -32768 : 65536, k->state = 4;
        break;
    default: break;
    }
    k->x += k->speed * Cos16(k->heading);
    k->y += k->speed * Sin16(k->heading);
    k->spin = A16(k->spin - 8192);
    if (b->sprite) b->sprite->angle = k->spin;
    Place(b, k->x, k->y);
}

// ---- the spiral ----
struct Spiral {
    float cx, cy, turn, outward;
    int32_t angle;
    float r;
};
void SpiralUpdate(TamaRecord* b) {
    Spiral* k = K<Spiral>(b);
    k->r += k->outward;
    // The angle step shrinks as the radius grows, so the sideways speed stays constant at twice
    // turn: turn 256 at r = 16384 gives 325 units a frame. The test avoids dividing by zero while
    // r is still 0.
    if (k->r != 0.0f) k->angle = A16(k->angle - int(k->turn * -65536.0f / (k->r * kPi)));
    Place(b, k->cx + k->r * Cos16(k->angle), k->cy + k->r * Sin16(k->angle));
}

// ---- the orbs ----
struct Orb {
    int32_t state, index;
    Work* boss;
    TamaRecord** slot;
    float x, y, z, w;
    // Offset of the circle's centre from the hand point.
    float ox, oy;
    int32_t angle, step;
    float radius;
    int32_t level, boltA, boltB;
    float p0[2], p1[2];  // the lightning's ends: the hand point and the orb
};
// The hand point is a fixed offset from the boss, 8 pixels in x and -32 in y; it does not follow
// the model's animation.
void HandPoint(const Work* w, float out[2]) {
    out[0] = w->x + 2048.0f;
    out[1] = w->y - 8192.0f;
}
// The free message clears the slot that points to the orb, whichever path frees it (the sweep
// after its fade, a list clear, the pool's reset): the boss never follows a freed orb.
void OrbEvent(TamaRecord* b, int code) {
    if (code == TAMA_MSG_FREE) {
        Orb* k = K<Orb>(b);
        // The comparison keeps an orb from clearing a slot that has since been given to another
        // one.
        if (k->slot && *k->slot == b) *k->slot = nullptr;
        k->slot = nullptr;
    }
    BulletEvent(b, code);
}
void OrbUpdate(TamaRecord* b) {
    Orb* k = K<Orb>(b);
    if (!k->boss) k->state = 2;
    // Without a boss the last stored hand point is used, so the lightning keeps its end in place
    // during the fade.
    float h[2] = {k->p0[0], k->p0[1]};
    if (k->boss) HandPoint(k->boss, h);
    const float q[2] = {h[0] + k->ox + k->radius * Cos16(k->angle), h[1] + k->oy + k->radius * Sin16(k->angle)};
    float p[2] = {k->x, k->y};
    if (k->state == 0) {
        // The angle stands still while the orb closes in, so the target moves with the boss alone;
        // the circling starts from that same point.
        if (PointMoveToward(q, p, 256, 512, 0.05f)) k->state = 1;
        k->x = p[0], k->y = p[1];
    } else if (k->state == 1) {
        k->angle = A16(k->angle + k->step);
        k->x = q[0], k->y = q[1];
    } else {
        // From 255 the level reaches -1 on the 64th fading update, which raises the kill flag. The
        // position is left alone, so the orb fades where it was.
        k->level -= 4;
        if (k->level < 0) b->kill = 1;
    }
    b->x = int32_t(k->x), b->y = int32_t(k->y);
    SpritePlace(b->sprite, k->x, k->y, 0.6802f);
    if (KRSPRITE* s = b->sprite) {
        // Without this clamp the final level of -1 would become alpha 255 and the orb would flash
        // on its last frame.
        const int level = std::max(k->level, 0);
        s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = 0x80;
        s->mat->colour[3] = uint8_t(level);
    }
    ++k->boltA, ++k->boltB;
    k->p0[0] = h[0], k->p0[1] = h[1];
    k->p1[0] = k->x, k->p1[1] = k->y;
}
// The lightning from the hand to the orb: two noisy strips, the bright one flickering.
void OrbBoltDraw(Orb* k) {
    const float p0[2] = {k->p0[0] / 256.0f, k->p0[1] / 256.0f}, p1[2] = {k->p1[0] / 256.0f, k->p1[1] / 256.0f};
    const float d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    const float l2 = d[0] * d[0] + d[1] * d[1];
    // Below about 16 pixels no bolt is drawn; this also keeps len away from zero for the divisions
    // below.
    if (l2 < 257.0f) return;
    const float len = std::sqrt(l2);
    // u runs along the bolt and n across it; the noise displaces the points along both.
    const float u[2] = {d[0] / len, d[1] / len}, n[2] = {u[1], -u[0]};
    gPacketTexture = gTexture[RES_BOLT] ? gTexture[RES_BOLT]->device : -1;
    krDeviceBlendModeSet(1);
    constexpr float kScale = 1.0414346f;
    for (int pass = 0; pass < 2; ++pass) {
        // The noise coordinate slides by 0.25 a frame with boltA, so the shape crawls instead of
        // jumping, and the second pass is offset by 15 to get a different shape.
        const float nx = float(1024 - ((30 * pass) & 1023)) * 0.5f + float(1024 - (k->boltA & 1023)) * 0.25f;
        const int m = std::max(1, int(len / (pass == 0 ? 16.0f : 12.0f)));
        uint32_t colour;
        if (pass == 0) {
            colour = 0x40808080u;
        } else if (k->boltB <= 15) {
            colour = 0x40FFFFFFu;
        } else {
            // The flicker fades over a few frames: boltB 16 gives 100, 17 gives 75, and from 20 on
            // it is 0 until the counter restarts.
            const uint32_t f = uint32_t(std::max(0, 20 - k->boltB) * 25);
            colour = f << 24 | f << 16 | f << 8 | f;
        }
        KRPRIMVERTEX v[2 * 64 + 2];
        // The cap matches the vertex array: 64 segments need 65 pairs, or 130 vertices. Longer
        // bolts get longer segments.
        const int count = std::min(m, 64);
        for (int j = 0; j <= count; ++j) {
            const float t = float(j) / float(count);
            const float P[2] = {p0[0] + d[0] * t, p0[1] + d[1] * t};
            float o1 = 0, o2 = 0;
            // The first and last points get no noise, so the bolt stays attached to the hand and
            // the orb.
            if (j > 0 && j < count) {
                const float second = float(pass + 1) * t * len * 0.015f;
                o1 = 60.0f * Noise2D(nx, second);
                o2 = 20.0f * Noise2D(nx + 10.0f, second);
            }
            for (int side = 0; side < 2; ++side) {
                const float off = o1 + (side ? 2.0f : -2.0f);
                KRPRIMVERTEX& e = v[2 * j + side];
                e.x = (P[0] + off * n[0] + o2 * u[0]) * kScale;
                e.y = (P[1] + off * n[1] + o2 * u[1]) * kScale;
                e.z = -1.47f;
                e.u = float(side), e.v = 0.5f;
                e.colour = colour;
            }
        }
        krPrimitiveDraw(v, nullptr, 2 * count + 2, 141);
    }
    // OrbUpdate counts boltB up and the draw restarts it after 30, so the flicker repeats every 31
    // frames while the bolt is drawn.
    if (k->boltB > 30) k->boltB = 0;
}
void OrbDraw(TamaRecord* b) {
    EffectViewScreenSet();
    OrbBoltDraw(K<Orb>(b));
}

// ---- the charge ----
struct Charge {
    Work* boss;
    int32_t frame, acc;
};
// Runs 120 frames: converging lines in frames 0..19, shards and sound at 52, sparkles from 53. It
// reads the boss throughout, so Boss51Forget must kill it before the work block is freed.
void ChargeUpdate(EffectRecord* r) {
    Charge* c = EffectUser<Charge>(r);
    const int f = c->frame;
    const float target[2] = {c->boss->x, c->boss->y};
    if (f < 20) {
        // acc holds lines in 4096ths, so the rate can be fractional and rise. Frames 0 and 1 add
        // up to 3754 and make none; frame 2 brings 7167, one line with 3071 carried over.
        c->acc += 1024 * f + 1365;
        while (c->acc >= 4096) {
            const int length = (R16() * 33 >> 16) + 32;
            // Passes the address of the boss's x, with y right behind it, so the lines refer to
            // the work block itself; St5LineForget is later given the same address.
            St5LineCreate(&c->boss->x, length, 2 * (f * 1792 / 20 + 1280));
            c->acc -= 4096;
        }
    } else if (f == 52) {
        GameSoundPlay(kSoundCharge);
        for (int i = 0; i < 50; ++i) {
            // The low 16 bits give the heading, b >> 7 being 0..511, and eight higher bits of a
            // second draw give the mirror, e >> 6 being 0..3.
            const int b = R16(), e = int((krRand() >> 8) & 0xFF);
            Boss51ShardCreate(e >> 6, int32_t(target[0]), int32_t(target[1]), b >> 7);
        }
    } else if (f >= 53 && f <= 115) {
        Boss51SparkleBurst(target[0], target[1], f - 53);
    }
    if (++c->frame >= 120) EffectKill(r);
}
void ChargeDraw(EffectRecord* r) {
    const Charge* c = EffectUser<Charge>(r);
    const int f = c->frame;
    EffectViewScreenSet();
    const float x = c->boss->x * COORD_SCREEN_K, y = c->boss->y * COORD_SCREEN_K;
    krDeviceBlendModeSet(1);
    if (f <= 41) {
        // The disc grows from nothing to size 124 at frame 41 while its brightness rises to 248.
        JikiDiscDraw(x, y, -1.46f, float(2 * std::min(f * 64 / 42, 64)), std::min(f * 255 / 42, 255));
    } else if (f <= 51) {
        // Carries on from 128 at frame 42 and swells by 128 a frame until the cap of 960 at frame
        // 49.
        JikiDiscDraw(x, y, -1.46f, float(2 * std::min(64 * f - 2624, 480)), 255);
    } else if (f <= 115) {
        // a grows by 5 a frame, up to 315 at frame 115. Once a reaches 49 the two ring sizes stay
        // 96 apart, so the ring widens at constant thickness. Nothing is drawn after frame 115.
        const int a = std::min((f - 52) * 320 / 64, 320);
        JikiRingDraw(x, y, -1.46f, float(2 * a), float(a >= 49 ? 2 * (a - 48) : 2), 255);
    }
}

// ---- shards ----
struct Shard {
    KRSPRITE* sprite;
    int32_t x, y, heading, speed, phase, target, frame;
};
// Phase 0 flies outward and brakes by 51 a frame, which takes 36 to 46 frames for the starting
// speeds used. Phase 1 then speeds up again toward negative y, up to a random target of
// 1536..2048.
void ShardUpdate(EffectRecord* r) {
    Shard* s = EffectUser<Shard>(r);
    s->frame = (s->frame + 1) & 0xFFFF;
    if (s->sprite) s->sprite->mat->colour[3] = uint8_t(ShardAlpha(s->frame));
    if (s->phase == 0) {
        s->speed -= 51;
        if (s->speed <= 0) {
            s->speed = 0;
            s->heading = 384;
            s->phase = 1;
            s->target = 1536 + (R16() * 513 >> 16);
        }
    } else {
        s->speed = std::min(s->speed + 51, s->target);
    }
    s->x += GameSineTable[(s->heading + 128) & 511] * s->speed / 256;
    s->y += GameSineTable[s->heading & 511] * s->speed / 256;
    SpritePlace(s->sprite, float(s->x), float(s->y), 0.6802f);
    // The limit is -352 pixels, 32 beyond the field's edge, so a shard has gone past the border
    // before it is removed.
    if (s->y < -90112 || s->frame >= 79) EffectKill(r);
}
void ShardKill(EffectRecord* r) {
    Shard* s = EffectUser<Shard>(r);
    if (s->sprite) krSpriteDestroy(s->sprite);
    s->sprite = nullptr;
}
}  // namespace

// ---- resources ----
void Boss51ResourceLoad(Work* w) {
    // The rows of kResources must stay in the order of the Resource enum. Rows sharing a texture
    // take a use apiece, which the row-by-row release in Boss51ResourceFree balances. Free before
    // loading again, as the entries are overwritten.
    for (int i = 0; i < RES_COUNT; ++i) {
        gTexture[i] = krTextureGetByID(kResources[i].texture);
        gAnimation[i] = kResources[i].animation ? krFileMeMOpenByID(kResources[i].animation) : nullptr;
    }
    w->barrierModel = CoordModelCreate(kBarrierModel, -1.53f);
    if (w->barrierModel) krObjectVisibleSet(w->barrierModel, 0);
}

void Boss51ResourceFree(Work* w) {
    for (int i = 0; i < RES_COUNT; ++i) {
        krTextureRelease(gTexture[i]);
        gTexture[i] = nullptr;
        if (gAnimation[i]) krFileMemClose(gAnimation[i]);
        // Nulled so that a second call does not close the animation twice.
        gAnimation[i] = nullptr;
    }
    // The model may already have been destroyed elsewhere, so it is asked first. With a null w the
    // textures and animations are still given back.
    if (w && w->barrierModel && !krObjectIsDestroy(w->barrierModel)) krObjectDestroy(w->barrierModel);
    if (w) w->barrierModel = nullptr;
}

KRTEXTURE* Texture(Resource r) { return gTexture[r]; }
const void* Animation(Resource r) { return gAnimation[r]; }

KRSPRITE* Sprite(Resource r) {
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    if (gTexture[r]) krMaterialTextureSet(gTexture[r], s->mat);
    // The animation is attached by its ID; the gAnimation entry just tells whether it was loaded.
    if (gAnimation[r]) krSpAnimSetByID(s, kResources[r].animation);
    s->flags |= KRSP_DISP;
    return s;
}

// Field and sprite axes are swapped: field y runs along sprite x about 320, field x along sprite y
// about 240, so field (0, 0) lands at (320, 240). The angle offset of 0xC000 turns the picture by
// a quarter to match.
void SpritePlace(KRSPRITE* s, float x, float y, float z) {
    if (!s) return;
    s->x = int32_t(y * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(x * COORD_SCREEN_K + 240.0f);
    s->angleOffset = 0xC000;
    s->z = z;
}

// The limits are 320 and 240 pixels in Fixed8; a point exactly on the border still counts as
// inside.
bool St5OutOfField(float x, float y) { return y < -81920.0f || y > 81920.0f || x < -61440.0f || x > 61440.0f; }

// ---- bullets ----
TamaRecord* Boss51Shot(int choice, float x, float y, float speed, int angle) {
    return StraightCreate(choice ? RES_ROW_SIDE : RES_ROW_CENTRE, Radius(4, BulletSizeFactor * 4 >> 8), x, y, speed,
                          angle, 0, 0xC000);
}

void Boss51RowShot(int a, float x, float y, float v) {
    const float s = Sin16(a), c = Cos16(a);
    Boss51Shot(0, x, y, v, a);
    // The side shots start 24 pixels to either side, at right angles to the heading, and 128
    // slower before scaling, so the row sharpens into an arrowhead as it flies. For a = 0 they sit
    // at y + 6144 and y - 6144.
    Boss51Shot(1, x - 6144.0f * s, y + 6144.0f * c, v - 128.0f, a);
    Boss51Shot(1, x + 6144.0f * s, y - 6144.0f * c, v - 128.0f, a);
}

TamaRecord* Boss51SprayShot(Work* boss, float speed, int offset) {
    TamaRecord* b = Bullet(RES_SPRAY, SprayUpdate, Radius(8, BulletSizeFactor >> 5), boss->x, boss->y);
    if (!b) return nullptr;
    Spray* k = K<Spray>(b);
    k->boss = boss;
    k->orbit = 0;
    k->angle = offset;
    // Scaled here because the spray does not go through StraightCreate, which scales for the
    // straight kinds.
    k->speed = Scaled(speed);
    for (float& r : k->rot) r = krRandFloat(6.28f) - 3.14f;
    k->x = boss->x, k->y = boss->y, k->z = boss->z;
    k->state = 0;
    b->depth = boss->z;
    return b;
}

TamaRecord* Boss51DropShot(float x, float y, float tx, float ty) {
    TamaRecord* b = Bullet(RES_DROP, DropUpdate, Radius(16, BulletSizeFactor >> 4), x, y);
    if (b) *K<Drop>(b) = {x, y, tx, ty, 0, 0};
    return b;
}

void Boss51DropVolley(float x, float y) {
    // Starts at -240..-216 pixels. The 50 pixels added before each drop put the first target at
    // -190..-166 and the ninth at 210..234, all within the field's width.
    float tx = float(((R16() * 25) >> 16) - 240) * 256.0f;
    for (int i = 0; i < 9; ++i) {
        tx += 12800.0f;
        const float ty = (200.0f + 96.0f * EffectRandR()) * 256.0f;
        Boss51DropShot(x, y, tx, ty);
    }
}

TamaRecord* Boss51FanShot(float x, float y, float speed, int angle) {
    return StraightCreate(RES_FAN, Radius(5, BulletSizeFactor * 5 >> 8), x, y, speed, angle, 2730, 0);
}

void Boss51FanVolley(float x, float y) {
    const int toward = JikiAimAngle(JikiTargetChoose(), int32_t(x), int32_t(y));  // before the jitter: it may draw the target
    // The first shot lies 9101 to 5462 units before the aim. Shots in a group are 546 apart, about
    // 3 degrees, and group starts are 3458 apart, so the last shot is 14924 past the first and the
    // fan straddles the aim.
    int w = toward + (R16() * 3640 >> 16) - 9101;
    for (int g = 0; g < 5; ++g) {
        for (int i = 0; i < 3; ++i) {
            Boss51FanShot(x, y, 640, A16(w));
            w += 546;
        }
        w += 1820;
    }
}

TamaRecord* Boss51CurveShot(int side, float x, float y) {
    TamaRecord* b = Bullet(RES_CURVE, CurveUpdate, Radius(8, BulletSizeFactor >> 5), x, y);
    // The starting headings mirror each other about 16384, straight toward positive y, by some 20
    // degrees either way.
    if (b) *K<Curve>(b) = {side, 2048.0f, x, y, 0.0f, side == 1 ? 12743 : 20024, 0, 0};
    return b;
}

TamaRecord* Boss51StreamShot(float x, float y, float speed, int angle, int choice) {
    return StraightCreate(choice ? RES_STREAM_1 : RES_STREAM_0, Radius(10, BulletSizeFactor * 10 >> 8), x, y, speed,
                          angle, 0, -0x4000);
}

TamaRecord* Boss51SpiralShot(float x, float y, float turn, float outward, int angle) {
    TamaRecord* b = Bullet(RES_SPIRAL, SpiralUpdate, Radius(16, BulletSizeFactor >> 4), x, y);
    if (!b) return nullptr;
    if (b->sprite) {
        // Restarts the animation at frame 0 and clears the one-shot flag, so it does not stop
        // after a single run.
        b->sprite->anim.countdown = 0;
        krSpAnimFrameSet(0, &b->sprite->anim);
        b->sprite->flags &= ~KRSP_ONESHOT;
    }
    *K<Spiral>(b) = {x, y, Scaled(turn), Scaled(outward), A16(angle), 0.0f};
    return b;
}

TamaRecord* Boss51OrbCreate(float ox, float oy, Work* boss, TamaRecord** slot, float turn, float radius, int index) {
    TamaRecord* b = Bullet(RES_ORB, OrbUpdate, Radius(16, BulletSizeFactor >> 4), boss->x, boss->y);
    if (!b) return nullptr;
    // Replaces the handler set by Bullet so that freeing also clears the slot. OrbDraw draws the
    // lightning alone; the sprite is placed in OrbUpdate.
    b->handler = OrbEvent;
    b->draw = OrbDraw;
    b->flags |= TAMA_FLAG_NOSHOTDAMAGE | TAMA_FLAG_NOTOUCHDAMAGE | TAMA_FLAG_NOBOMB | 0x80;
    // 0.002734375 is 0.7 / 256, so the scale is continuous with the 0.7 used at the normal size.
    if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = BulletSizeFactor == 256 ? 0.7f : float(BulletSizeFactor) * 0.002734375f;
    Orb* k = K<Orb>(b);
    *k = {};
    k->boss = boss;
    k->slot = slot;
    k->x = boss->x, k->y = boss->y, k->z = boss->z, k->w = 1.0f;
    k->ox = ox, k->oy = oy;
    // Starts the orb on the side of the circle facing away from the hand, in the direction of its
    // offset; 10430.378 converts radians to Angle16.
    k->angle = A16(int(std::atan2(oy, ox) * 10430.378f));
    // Same arc rule as the spiral's, fixed once because the radius does not change. The radius
    // must not be zero.
    k->step = int(turn * 65536.0f / (radius * kPi));
    k->radius = radius;
    k->level = 255;
    // Staggers the bolts by index. From index 4 on, boltB starts beyond 30 and restarts at the
    // first bolt drawn, but boltA keeps the shapes apart.
    k->boltA = k->boltB = 8 * index;
    k->index = index;
    // Written last, with the orb complete. If no bullet was available the slot is left as it was.
    if (slot) *slot = b;
    return b;
}

void Boss51Forget(const Work* boss) {
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) {
        // The update function identifies the kind; without that test K would read another kind's
        // words as a boss pointer.
        if (b->update == SprayUpdate && K<Spray>(b)->boss == boss) K<Spray>(b)->boss = nullptr;
        if (b->update == OrbUpdate && K<Orb>(b)->boss == boss) K<Orb>(b)->boss = nullptr;
    }
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // Taken before the kill, so the walk does not depend on the record afterwards.
        EffectRecord* next = r->next;
        if (r->update == ChargeUpdate && EffectUser<Charge>(r)->boss == boss) EffectKill(r);
        r = next;
    }
    St5LineForget(&boss->x);
}

void OrbRelease(TamaRecord* orb) {
    // The orb must still be live. Since the slot is dropped here, the free message will not clear
    // it, and the caller has to clear its own pointer.
    Orb* k = K<Orb>(orb);
    k->state = 2;
    k->slot = nullptr;
}
int OrbState(const TamaRecord* orb) { return K<Orb>(const_cast<TamaRecord*>(orb))->state; }

// ---- the charge and its pieces ----
EffectRecord* Boss51ChargeCreate(Work* boss) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ChargeUpdate;
    r->draw = ChargeDraw;
    r->kill = nullptr;
    *EffectUser<Charge>(r) = {boss, 0, 0};
    return r;
}

EffectRecord* Boss51ShardCreate(int mirror, int32_t x, int32_t y, int heading) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ShardUpdate;
    r->draw = nullptr;
    r->kill = ShardKill;
    Shard* s = EffectUser<Shard>(r);
    *s = {};
    s->speed = 1792 + (R16() * 513 >> 16);
    s->x = x, s->y = y;
    s->heading = heading & 511;
    s->sprite = Sprite(RES_SHARD);
    if (s->sprite) {
        s->sprite->originX = s->sprite->originY = 7;
        if (mirror & 1) s->sprite->flags |= KRSP_MIRROR_X;
        if (mirror & 2) s->sprite->flags |= KRSP_MIRROR_Y;
        s->sprite->mat->colour[3] = uint8_t(ShardAlpha(0));
    }
    return r;
}

// Full until the last 41 frames of the 79, then a fade to clear (three steps a frame).
int ShardAlpha(int frame) {
    // Frame 37 still gives 128, frame 38 gives 3 * 41 = 123 and frame 79 gives 0; the clamp holds
    // later frames at 0.
    if (79 - frame >= 42) return 128;
    return std::clamp(3 * (79 - frame), 0, 128);
}

namespace {
struct SparkleRow {
    // kind indexes kSparkleScale and sets the depth; kind 3 marks the end of the table.
    int8_t frame, kind;
    // Offset from the burst's centre in pixels; the angle in the row points the same way, so the
    // sparkles move outward.
    int16_t dx, dy;
    int32_t angle, speed;
};
constexpr SparkleRow kSparkles[] = {
    {0, 2, 0, 0, 0, 0},          {0, 2, 32, 0, 0, 512},          {0, 2, 22, 22, 8192, 512},
    {0, 2, 0, 32, 16384, 512},   {0, 2, -22, 22, 24576, 512},    {0, 2, -32, 0, 32768, 512},
    {0, 2, -22, -22, -24576, 512}, {0, 2, 0, -32, -16384, 512},  {0, 2, 22, -22, -8192, 512},
    {4, 1, 64, 0, 0, 768},       {4, 1, 44, 44, 8192, 768},      {4, 1, 0, 64, 16384, 768},
    {4, 1, -44, 44, 24576, 768}, {4, 1, -64, 0, 32768, 768},     {4, 1, -44, -44, -24576, 768},
    {4, 1, 0, -64, -16384, 768}, {4, 1, 44, -44, -8192, 768},
    {6, 0, 78, 78, 8192, 1024},  {8, 0, 114, 114, 8192, 1280},   {10, 0, 150, 150, 8192, 1536},
    {6, 0, -78, 78, 24576, 1024}, {8, 0, -114, 114, 24576, 1280}, {10, 0, -150, 150, 24576, 1536},
    {6, 0, -78, -78, -24576, 1024}, {8, 0, -114, -114, -24576, 1280}, {10, 0, -150, -150, -24576, 1536},
    {6, 0, 78, -78, -8192, 1024}, {8, 0, 114, -114, -8192, 1280}, {10, 0, 150, -150, -8192, 1536},
    {0, 3, 0, 0, 0, 0},
};
constexpr float kSparkleScale[3] = {1.5f, 2.0f, 3.0f};
}  // namespace

void Boss51SparkleBurst(float x, float y, int frame) {
    for (const SparkleRow& s : kSparkles) {
        // Must come before the scale lookup, because kSparkleScale has no entry 3.
        if (s.kind == 3) break;
        // The whole table is scanned on each call. Rows exist for frames 0, 4, 6, 8 and 10, so
        // other frames of the charge create nothing.
        if (s.frame != frame) continue;
        St5SparkleCreate(x + float(s.dx) * 256.0f, y + float(s.dy) * 256.0f, -1.57f - 0.005f * float(s.kind), s.angle,
                         s.speed, 0, kSparkleScale[s.kind]);
    }
}

}  // namespace boss51
