/*
 * Runs short-lived visual particles from a fixed pool whose nodes move between a free list and an
 * active list. A creator takes a node through ParticleCreate, which sends message 0, fills in its
 * parameters, then sends message 1 to derive the starting state from them. The scene object's
 * callbacks run each active node's update and draw, and an update ends its particle through
 * ParticleDestroy, which sends message 2 and returns the node to the free list. ParticleInit must
 * run before the first creation, since it builds the free list.
 */
#include "src/game/particle.h"

#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

ParticleNode ParticlePool[PARTICLE_POOL_SIZE];
ParticleNode ParticleActiveHead, ParticleFreeHead;
KROBJECT* ParticleObject = nullptr;
KRTEXTURE* ParticleTexture[2] = {nullptr, nullptr};

namespace {
constexpr float kPlace = 1.0201808f, kDepth = -1.44f;
constexpr float kShinePlace = 1.059146f, kShineDepth = -1.495f;

// The first node's prev points at the head itself, so Unlink needs no special case for it.
void LinkFront(ParticleNode* head, ParticleNode* n) {
    n->prev = head;
    n->next = head->next;
    if (head->next) head->next->prev = n;
    head->next = n;
}
void Unlink(ParticleNode* n) {
    n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
}
inline int Sin9(int a) { return GameSineTable[a & 511]; }
inline int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
inline int To9(int angle16) { return SinTableIndex(angle16); }
// Colours are stored red, green, blue, alpha, while Bytes fills them from the low byte up. A
// constant therefore reads alpha, blue, green, red: 0xE40048FF is red FF, green 48, blue 00, alpha
// E4.
inline uint32_t Argb(const uint8_t c[4]) {
    return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}
inline void Bytes(uint8_t out[4], uint32_t rgba) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(rgba >> (8 * i));
}
// w must stay within 0..256, or a bright byte wraps.
uint32_t Scaled(const uint8_t c[4], int w) {  // every byte x w / 256
    uint8_t s[4];
    for (int i = 0; i < 4; ++i) s[i] = uint8_t(c[i] * w / 256);
    return Argb(s);
}

// Common move step and bounds test; the bounds test returns true when the node was destroyed.
void Move(ParticleNode* n) {
    ++n->age;
    if (n->speed != 0) {
        n->x += Cos9(n->heading) * n->speed / 256;
        n->y += Sin9(n->heading) * n->speed / 256;
    }
}
bool OutOfField(ParticleNode* n) {
    // Positions are in 1/256 pixel and the shift rounds down, so x = 240.9 is still inside and
    // -240.1 is outside.
    int px = n->x >> 8, py = n->y >> 8;
    if (px < -240 || px > 240 || py < -320 || py > 320) {
        // The node is on the free list from here on, so the updates make this test their last
        // step.
        ParticleDestroy(n);
        return true;
    }
    return false;
}
void NoHandler(ParticleNode*, int) {}

void Vertex(KRPRIMVERTEX& v, float x, float y, float z, float u, float vv, uint32_t c) { v = {x, y, z, u, vv, c}; }

// ---- streak ----
void StreakHandler(ParticleNode* n, int msg) {
    // A streak counts its age down from life, unlike the other kinds, which count up.
    if (msg == 1) n->age = n->life;
}
void StreakUpdate(ParticleNode* n) {
    if (--n->age <= 0) {
        ParticleDestroy(n);
        return;
    }
    if (n->speed != 0) {
        n->x += n->vx;
        n->y += n->vy;
        // A steady pull along y bends the path; the drawn direction follows because it comes from
        // vx and vy, not from the heading.
        n->vy -= 40;
    }
    OutOfField(n);
}
void StreakDraw(ParticleNode* n) {
    // Without a velocity there is no direction, and len would be a zero divisor.
    if (n->vx == 0 && n->vy == 0) return;
    const float len = std::sqrt(float(n->vx) * float(n->vx) + float(n->vy) * float(n->vy));
    const float dx = float(n->vx) / len, dy = float(n->vy) / len;
    // The head runs ahead of the position by a length that shrinks with age: size 30 at half life
    // gives 15.
    const float g = float(n->age * n->size / n->life);
    const float px = float(n->x >> 8), py = float(n->y >> 8);
    const float hx = px + dx * g, hy = py + dy * g;
    const float sx = -dy * 2.0f, sy = dx * 2.0f;
    int w = n->age * 256 / n->life;
    // Brightness falls to one half at half life and stays there until the streak ends.
    w = w < 128 ? 128 : (w > 256 ? 256 : w);
    const uint32_t a = Scaled(n->colourA, w), b = Scaled(n->colourB, w);
    KRPRIMVERTEX v[6];
    // Three rows across the streak: the outer two have colour 0, so it fades out sideways from a
    // bright centre line.
    Vertex(v[0], (px + sx) * kPlace, (py + sy) * kPlace, kDepth, 0, 0, 0);
    Vertex(v[1], (hx + sx) * kPlace, (hy + sy) * kPlace, kDepth, 0, 0, 0);
    Vertex(v[2], px * kPlace, py * kPlace, kDepth, 0, 0, b);
    Vertex(v[3], hx * kPlace, hy * kPlace, kDepth, 0, 0, a);
    Vertex(v[4], (px - sx) * kPlace, (py - sy) * kPlace, kDepth, 0, 0, 0);
    Vertex(v[5], (hx - sx) * kPlace, (hy - sy) * kPlace, kDepth, 0, 0, 0);
    krPrimitiveDraw(v, nullptr, 6, 0x87);
}

// ---- ray ----
void RayHandler(ParticleNode* n, int msg) {
    if (msg == 1) n->age = 0;
}
void RayUpdate(ParticleNode* n) {
    if (++n->age >= n->life) ParticleDestroy(n);
}
void RayDraw(ParticleNode* n) {
    // The point is read through the pointer at each draw, so the ray follows it. The caller's
    // coordinates must outlive the particle.
    const float cx = float(n->bound[0] >> 8) * kPlace, cy = float(n->bound[1] >> 8) * kPlace;
    const int half = (n->life + 1) / 2;
    // Brightness rises and falls in a triangle: with life 20, age 5 gives 128, age 10 gives 256
    // and age 15 gives 128 again.
    const int e = n->age < half ? n->age * 256 / half : (n->life - n->age) * 256 / half;
    const uint32_t a = Scaled(n->colourA, e), b = Scaled(n->colourB, e);
    KRPRIMVERTEX v[6];
    for (int i = 0; i < 6; ++i)
        Vertex(v[i], cx + float(n->ray[i][0]), cy + float(n->ray[i][1]), kDepth, 0, 0, i == 3 ? a : b);
    krPrimitiveDraw(v, nullptr, 6, 0x87);
}

// ---- spark ----
void SparkHandler(ParticleNode* n, int msg) {
    if (msg != 1) return;
    n->phase = 0;
    // With life 60 the spark flies 20 frames at full speed and fades for 40, and its size starts
    // at 40 * 7 / 60 = 4.
    n->t1 = n->life / 3;
    n->t2 = 2 * n->life / 3;
    n->initSize = n->t2 * 7 / 60;
    std::memcpy(n->current, n->colourA, 4);
    n->speed = n->initSpeed;
    n->size = n->initSize;
    n->age = 0;
}
// Colour over life: red, green and blue run from colour A at birth to colour B at the end of
// life; alpha is the fade alpha of the phase step.
void SparkColour(ParticleNode* n) {
    const int life = n->life > 0 ? n->life : 1;
    const int t = n->age < life ? n->age : life;
    for (int i = 0; i < 3; ++i) n->current[i] = uint8_t(n->colourA[i] + (n->colourB[i] - n->colourA[i]) * t / life);
}
void SparkUpdate(ParticleNode* n) {
    if (n->phase == 1) {
        // Frames of the fade left. With t1 = 20 and t2 = 40, age 21 gives 39 and age 60 gives 0.
        const int k = n->t2 - (n->age - n->t1);
        // Returning here also keeps a t2 of 0, from a life of 1 or less, away from the divisions
        // below.
        if (k <= 0) {
            ParticleDestroy(n);
            return;
        }
        n->speed = k * n->initSpeed / n->t2;
        n->size = k * n->initSize / n->t2;
        n->current[3] = uint8_t(k * 255 / n->t2);
    } else if (n->age >= n->t1) {
        n->phase = 1;
    }
    SparkColour(n);
    Move(n);
    OutOfField(n);
}
void Square(float cx, float cy, float z, float h, uint32_t colour) {
    KRPRIMVERTEX v[4];
    Vertex(v[0], cx - h, cy - h, z, 0, 0, colour);
    Vertex(v[1], cx + h, cy - h, z, 1, 0, colour);
    Vertex(v[2], cx - h, cy + h, z, 0, 1, colour);
    Vertex(v[3], cx + h, cy + h, z, 1, 1, colour);
    krPrimitiveDraw(v, nullptr, 4, 0x8D);
}
void SparkDraw(ParticleNode* n) {
    gPacketTexture = ParticleTexture[0] ? ParticleTexture[0]->device : -1;
    // The draw pass sets mode 1 before the first node, so another mode must be undone below for
    // the nodes that follow.
    if (n->blend != 1) krDeviceBlendModeSet(n->blend);
    Square(float(n->x >> 8) * kPlace, float(n->y >> 8) * kPlace, kDepth, float(n->size) * n->scale * kPlace,
           Argb(n->current));
    if (n->blend != 1) krDeviceBlendModeSet(1);
}

// ---- shard ----
void ShardHandler(ParticleNode* n, int msg) {
    if (msg != 1) return;
    n->phase = 0;
    // Here the creator supplies both phase lengths and life follows from them, the reverse of the
    // spark.
    n->life = n->t1 + n->t2;  // flight + fade
    n->speed = n->initSpeed;
    n->size = n->initSize;
    // Yields 0..3; ShardDraw treats 3 as 2, so the third shape has two of the four values.
    n->shape = int((krRand() >> 14) & 3);
    n->spin = int((krRand() >> 7) & 0x1FF);
    std::memset(n->current, 255, 4);
    n->age = 0;
}
void ShardUpdate(ParticleNode* n) {
    const int flight = n->t1, fade = n->t2;
    if (n->phase == 1) {
        const int k = fade - (n->age - flight);
        if (k <= 0) {
            ParticleDestroy(n);
            return;
        }
        // Over the fade the speed drops to about 20% and the size to about 80%. Halfway, an
        // initSpeed of 1000 gives 400 + 200 = 600 and an initSize of 100 gives 10 + 80 = 90.
        n->speed = (k * n->initSpeed / fade) * 8 / 10 + (2 * n->initSpeed) / 10;
        n->size = (k * n->initSize / fade) * 2 / 10 + (8 * n->initSize) / 10;
    } else if (n->age >= flight) {
        n->phase = 1;
    }
    n->spin = (n->spin + 4) & 0x1FF;
    Move(n);
    OutOfField(n);
}
// The first two shapes split the texture's left half along its diagonal; the third is a triangle
// from the right half.
const float kShardUv[3][3][2] = {
    {{0, 0}, {0.484375f, 0}, {0, 0.96875f}},
    {{0, 0.96875f}, {0.484375f, 0}, {0.484375f, 0.96875f}},
    {{0.5f, 0.96875f}, {0.984375f, 0}, {0.984375f, 0.96875f}},
};
void ShardDraw(ParticleNode* n) {
    krDeviceBlendModeSet(0);
    gPacketTexture = ParticleTexture[1] ? ParticleTexture[1]->device : -1;
    // A right triangle with legs one size long, placed so that it spins about a point inside it
    // rather than a corner.
    const float corner[3][2] = {{-0.4375f, -0.4375f}, {0.5625f, -0.4375f}, {-0.4375f, 0.5625f}};
    const float c = float(Cos9(n->spin)) / 256.0f, s = float(Sin9(n->spin)) / 256.0f;
    const float px = float(n->x >> 8), py = float(n->y >> 8), sz = float(n->size);
    const int shape = n->shape > 2 ? 2 : n->shape;
    KRPRIMVERTEX v[3];
    for (int i = 0; i < 3; ++i) {
        const float ax = corner[i][0] * sz, ay = corner[i][1] * sz;
        Vertex(v[i], (px + ax * c - ay * s) * kPlace, (py + ax * s + ay * c) * kPlace, kDepth, kShardUv[shape][i][0],
               kShardUv[shape][i][1], 0xFFFFFFFFu);
    }
    krPrimitiveDraw(v, nullptr, 3, 0x8D);
    krDeviceBlendModeSet(1);
}

// ---- shine ----
void ShineHandler(ParticleNode* n, int msg) {
    if (msg != 1) return;
    n->phase = 0;
    // Life 60 gives 15 frames of flight, 45 of fade and a starting size of 5.
    n->t1 = n->life / 4;
    n->t2 = n->life * 3 / 4;
    n->initSize = n->t2 * 7 / 60;
    n->speed = n->initSpeed;
    n->size = n->initSize;
    Bytes(n->current, 0xFFFF8080u);
    n->age = 0;
}
void ShineUpdate(ParticleNode* n) {
    if (n->phase == 1) {
        const int k = n->t2 - (n->age - n->t1);
        if (k <= 0) {
            ParticleDestroy(n);
            return;
        }
        n->speed = k * n->initSpeed / n->t2;
        n->size = k * n->initSize / n->t2;
        n->current[3] = uint8_t(k * 255 / n->t2);
    } else if (n->age >= n->t1) {
        n->phase = 1;
    }
    Move(n);
    OutOfField(n);
}
void ShineDraw(ParticleNode* n) {
    gPacketTexture = ParticleTexture[0] ? ParticleTexture[0]->device : -1;
    const float cx = float(n->x >> 8) * kShinePlace, cy = float(n->y >> 8) * kShinePlace;
    // The height starts at ten times the width and shrinks faster, since both size and remaining
    // life reduce it. With life 60 and size 5 it is 50 at age 0; at age 30 the size is 3 and the
    // height 15. The + 1 keeps the divisor above zero for life 0.
    const float hw = float(n->size), hh = float((n->life - n->age + 1) * n->size * 10 / (n->life + 1));
    const uint32_t col = Argb(n->current);
    KRPRIMVERTEX v[4];
    Vertex(v[0], cx - hw, cy - hh, kShineDepth, 0, 0, col);
    Vertex(v[1], cx + hw, cy - hh, kShineDepth, 1, 0, col);
    Vertex(v[2], cx - hw, cy + hh, kShineDepth, 0, 1, col);
    Vertex(v[3], cx + hw, cy + hh, kShineDepth, 1, 1, col);
    krPrimitiveDraw(v, nullptr, 4, 0x8D);
}

KROBJECT* ParticleObjectCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "PTCL");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags & ~KROB_FLAG_INHERIT) | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT);
    krObjectMatrixFuncSet(o);
    o->updateFunc = ParticleObjectUpdate;
    krObjectDrawFuncSet(o, ParticleObjectDraw);
    o->destroyFunc = ParticleObjectDestroy;
    krObjectVisibleSet(o, 1);
    return o;
}
}  // namespace

void ParticleSceneSweep() {
    for (ParticleNode* n = ParticleActiveHead.next; n;) {
        ParticleNode* next = n->next;
        ParticleDestroy(n);
        n = next;
    }
    if (ParticleObject) {
        KROBJECT* o = ParticleObject;
        // Cleared before the destroy call so that ParticleObjectDestroy sees a different object
        // and returns at once; the nodes are already freed.
        ParticleObject = nullptr;
        if (!krObjectIsDestroy(o)) krObjectDestroy(o);
    }
    for (auto*& t : ParticleTexture) {
        krTextureRelease(t);
        t = nullptr;
    }
}

void ParticleInit() {
    // Old nodes must be released before the heads are cleared, or their work blocks would be lost.
    if (ParticleObject) ParticleSceneSweep();
    std::memset(&ParticleActiveHead, 0, sizeof ParticleActiveHead);
    std::memset(&ParticleFreeHead, 0, sizeof ParticleFreeHead);
    for (auto& n : ParticlePool) {
        n.work = nullptr;
        LinkFront(&ParticleFreeHead, &n);
    }
    ParticleObject = ParticleObjectCreate();
    ParticleTexture[0] = krTextureGetByID(PARTICLE_TEXTURE_1);
    ParticleTexture[1] = krTextureGetByID(PARTICLE_TEXTURE_2);
}

ParticleNode* ParticleCreate(ParticleHandler handler, ParticleFunc update, ParticleFunc draw) {
    // With the pool used up the particle is simply dropped, so callers must accept null.
    ParticleNode* n = ParticleFreeHead.next;
    if (!n) return nullptr;
    Unlink(n);
    LinkFront(&ParticleActiveHead, n);
    n->work = nullptr;
    // The handler may be null, but update and draw get no substitute and must be given, since the
    // passes call them unchecked.
    n->handler = handler ? handler : NoHandler;
    n->update = update;
    n->draw = draw;
    // Parameters still hold values from the node's last use at this point, which is why the
    // creators send message 1 after setting theirs.
    n->handler(n, 0);
    return n;
}

void ParticleWorkFree(ParticleNode* n) {
    if (n->work) {
        krMallocFree(n->work);
        n->work = nullptr;
    }
}

void ParticleDestroy(ParticleNode* n) {
    // Sent while the node is still linked and its work block is present. A handler may call
    // ParticleWorkFree itself; the pointer is then null and the next line does nothing.
    n->handler(n, 2);
    ParticleWorkFree(n);
    Unlink(n);
    LinkFront(&ParticleFreeHead, n);
}

int ParticleActiveCount() {
    int c = 0;
    for (ParticleNode* n = ParticleActiveHead.next; n; n = n->next) ++c;
    return c;
}

ParticleNode* ParticleStreakCreate(int x, int y, int size, int heading9, int speed) {
    ParticleNode* n = ParticleCreate(StreakHandler, StreakUpdate, StreakDraw);
    if (!n) return nullptr;
    // Takes whole pixels, whereas the spark, shard and shine creators expect positions already in
    // 1/256 pixel.
    n->x = x * 256;
    n->y = y * 256;
    n->size = size;
    n->heading = heading9;
    n->speed = speed;
    // Gives a life of 40 to 47 frames.
    n->life = 40 + int(((krRand() & 0xFFFF) * 8) >> 16);
    Bytes(n->colourA, 0xE40048FFu);
    Bytes(n->colourB, 0xE4BEFFFFu);
    n->vx = Cos9(heading9) * speed / 256;
    n->vy = Sin9(heading9) * speed / 256;
    n->handler(n, 1);
    return n;
}

ParticleNode* ParticleAuraCreate(const int32_t* boundXY, int length, int heading9, int width, int life, int level) {
    ParticleNode* n = ParticleCreate(RayHandler, RayUpdate, RayDraw);
    if (!n) return nullptr;
    n->bound = boundXY;
    n->heading = heading9;
    n->life = life;
    n->speed = 0;
    const uint8_t l = uint8_t(level);
    // Colour A goes to the ray's base point alone; the other five corners get B, which has no red,
    // green or blue.
    const uint8_t a[4] = {l, l, l, l}, b[4] = {0, 0, 0, l};
    std::memcpy(n->colourA, a, 4);
    std::memcpy(n->colourB, b, 4);
    const int c = Cos9(heading9), s = Sin9(heading9);
    const int tx = length * c / 256, ty = length * s / 256;
    const int ox = s / 256, oy = -c / 256;  // (sin h, -cos h) x 1
    const int wx = width * s / 256, wy = -width * c / 256;
    // Pairs of tip and base corners for one edge, the centre line and the other edge. With c =
    // 256, s = 0, length 50 and width 4 the edges run from (50, -1) to (0, -4) and from (50, 1) to
    // (0, 4), so the ray narrows towards its tip.
    const int off[6][2] = {{tx + ox, ty + oy}, {wx, wy}, {tx, ty}, {0, 0}, {tx - ox, ty - oy}, {-wx, -wy}};
    std::memcpy(n->ray, off, sizeof off);
    n->handler(n, 1);
    return n;
}

ParticleNode* ParticleSparkCreate(int x, int y, int heading, int speed, int life, float scale, uint32_t colourA,
                                  uint32_t colourB, int blend) {
    ParticleNode* n = ParticleCreate(SparkHandler, SparkUpdate, SparkDraw);
    if (!n) return nullptr;
    n->x = x;
    n->y = y;
    n->heading = To9(heading);
    n->initSpeed = speed;
    n->life = life;
    n->scale = scale;
    Bytes(n->colourA, colourA);
    Bytes(n->colourB, colourB);
    n->blend = blend;
    n->handler(n, 1);
    return n;
}

ParticleNode* ParticleSparkCreateStd(int x, int y, int heading, int speed, int life, float scale) {
    return ParticleSparkCreate(x, y, heading, speed, life, scale, 0xFF00FFFFu, 0xFF0000FFu, 1);
}

ParticleNode* ParticleShardCreate(int x, int y, int heading, int speed, int flight, int fade, int size) {
    ParticleNode* n = ParticleCreate(ShardHandler, ShardUpdate, ShardDraw);
    if (!n) return nullptr;
    n->x = x;
    n->y = y;
    n->heading = To9(heading);
    n->initSpeed = speed;
    n->t1 = flight;
    // ShardUpdate divides by the fade length, so it is kept at 1 or more.
    n->t2 = fade > 0 ? fade : 1;
    n->initSize = size;
    n->handler(n, 1);
    return n;
}

ParticleNode* ParticleShardCreateTimed(int life, int x, int y, int heading, int speed, float factor) {
    const int fade = 2 * life / 3;
    // Life 60 gives 20 frames of flight, 40 of fade and a size of 40 * 32 / 60 = 21 before the
    // factor.
    return ParticleShardCreate(x, y, heading, speed, life / 3, fade, int(float(fade * 32 / 60) * factor));
}

ParticleNode* ParticleShineCreate(int x, int y, int heading, int speed, int life, float scale) {
    ParticleNode* n = ParticleCreate(ShineHandler, ShineUpdate, ShineDraw);
    if (!n) return nullptr;
    n->x = x;
    n->y = y;
    n->heading = To9(heading);
    n->initSpeed = speed;
    n->life = life;
    n->scale = scale;
    n->handler(n, 1);
    return n;
}

void ParticleQuadDraw(int red, int green, int blue, int alpha, int x, int y, float z, float half) {
    const float k = -0.7084589f * z;
    const float cx = float(x >> 8) * k, cy = float(y >> 8) * k;
    const uint32_t c = uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 |
                       uint32_t(blue & 0xFF);
    gPacketTexture = ParticleTexture[0] ? ParticleTexture[0]->device : -1;
    Square(cx, cy, z, half, c);
}

int Angle4096Get(int dy, int dx) {
    if (dy == 0 && dx == 0) return 0;
    // Scales half a turn to 32768, then drops four bits, so the result is signed, about -2048 to
    // 2047.
    return int(std::atan2(double(dy), double(dx)) * 10430.378) >> 4;
}

// Mind the argument order: the y of the target comes first and the y of the origin last.
int Angle512Get(int toY, int fromX, int toX, int fromY) {
    const int dx = toX - fromX, dy = toY - fromY;
    if (dx == 0 && dy == 0) return 0;
    // Rounds to the nearest of 512 steps. Straight along +y arrives as 1023 and becomes 127 + 1 =
    // 128. An angle just below zero arrives as 4095 and gives 512, not 0, so users must mask it as
    // Sin9 and Cos9 do.
    const int t = Angle4096Get(dy, dx) & 0xFFF;
    return (t >> 3) + ((t & 7) >= 4 ? 1 : 0);
}

void ParticleObjectUpdate(KROBJECT*, void*) {
    for (ParticleNode* n = ParticleActiveHead.next; n;) {
        // Saved first because the update may move this node to the free list. An update may
        // destroy its own node but not the following one. Nodes created during the pass go to the
        // front and wait for the next pass.
        ParticleNode* next = n->next;
        n->update(n);
        n = next;
    }
}

void ParticleObjectDraw(KROBJECT*, void*) {
    krDeviceRenderStateSet(201, 1);
    // Streaks, rays and shines set no blend mode and rely on this one.
    krDeviceBlendModeSet(1);
    EffectViewScreenSet();
    for (ParticleNode* n = ParticleActiveHead.next; n;) {
        ParticleNode* next = n->next;
        n->draw(n);
        n = next;
    }
    krDeviceBlendModeSet(0);
}

void ParticleObjectDestroy(KROBJECT* obj, void*) {
    // Does nothing when ParticleSceneSweep started the destruction; when the object is destroyed
    // any other way, the active nodes are released here.
    if (obj != ParticleObject) return;
    ParticleObject = nullptr;
    for (ParticleNode* n = ParticleActiveHead.next; n;) {
        ParticleNode* next = n->next;
        ParticleDestroy(n);
        n = next;
    }
}
