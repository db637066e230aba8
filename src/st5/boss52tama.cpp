// The final boss's attack objects (boss52tama.h) and stage 5's shared bullet callbacks
// (st5tama.h). An emitter's tip is worked out in its update, before its behaviour fires from
// it, so where the shots start never depends on whether a frame is drawn.
#include "src/st5/boss52tama.h"

#include <algorithm>
#include <cmath>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/korun/krcamera.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss52.h"
#include "src/st5/st5tama.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

// In each row groups * (shots * shotStep + groupStep) is 65536, one full turn, and groups * shots
// is 128. Row 0 gives 8 * (16 * 256 + 4096) = 65536, so arcs and gaps are equally wide. Later rows
// cut the circle into more, narrower arcs. Rows must stay in ascending order of from, because
// Boss52Volley keeps the last one that matches.
const Boss52VolleyRow Boss52VolleyTable[4] = {
    {0, 8, 16, 0, 4096, 256}, {3, 16, 8, 0, 2048, 256}, {6, 32, 4, 0, 1024, 256}, {12, 64, 2, 0, 512, 256}};

namespace {
// Four distances for each of eight directions, in field units. They lie on a grid of 20480 (80
// pixels), and the places a row leaves out are the gaps in the ring. kSide1 uses the same grid
// shifted outward by 8960 (35 pixels).
constexpr int kSide0[8][4] = {{26880, 47360, 108800, 129280}, {26880, 47360, 88320, 108800},
                              {26880, 47360, 88320, 129280},  {26880, 47360, 88320, 129280},
                              {26880, 47360, 88320, 129280},  {26880, 67840, 108800, 129280},
                              {26880, 67840, 108800, 149760}, {26880, 47360, 88320, 129280}};
constexpr int kSide1[8][4] = {{35840, 56320, 97280, 117760}, {35840, 76800, 97280, 138240},
                              {35840, 76800, 117760, 138240}, {35840, 56320, 97280, 138240},
                              {35840, 56320, 97280, 117760}, {35840, 76800, 117760, 138240},
                              {35840, 76800, 117760, 138240}, {35840, 56320, 97280, 117760}};
// Entries 0 to 31 take kSide0 at multiples of an eighth turn; the rest take kSide1, turned by a
// further 4004. Row(37) has i - 32 = 5, so its angle is 4004 + 8192 = 12196 and its distance
// kSide1[1][1] = 76800.
constexpr Boss52RingRow Row(int i) {
    return i < 32 ? Boss52RingRow{(i / 4) * 8192, kSide0[i / 4][i % 4]}
                  : Boss52RingRow{4004 + ((i - 32) / 4) * 8192, kSide1[(i - 32) / 4][(i - 32) % 4]};
}
}  // namespace
const Boss52RingRow Boss52RingTable[64] = {
#define R4(i) Row(i), Row(i + 1), Row(i + 2), Row(i + 3)
    R4(0),  R4(4),  R4(8),  R4(12), R4(16), R4(20), R4(24), R4(28),
    R4(32), R4(36), R4(40), R4(44), R4(48), R4(52), R4(56), R4(60)
#undef R4
};

// ---- shared bullet callbacks ----
bool St5OutOfField(float x, float y) { return y < -81920.0f || y > 81920.0f || x < -61440.0f || x > 61440.0f; }
// The bullet owns its sprite, so it is destroyed when the record is freed. Clearing the pointer
// keeps a repeated message from destroying it twice.
void St5BulletEvent(TamaRecord* b, int message) {
    if (message != TAMA_MSG_FREE) return;
    if (b->sprite) krSpriteDestroy(b->sprite);
    b->sprite = nullptr;
}
// The field is drawn a quarter turn round: field y runs across the screen and field x down it,
// with the field's origin at (320, 240). The angleOffset of 0xC000 turns the picture to match, so
// sprite angles can be given in field terms.
void St5BulletPlace(TamaRecord* b, float depth) {
    KRSPRITE* s = b->sprite;
    if (!s) return;
    s->x = int32_t(float(b->y) * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(float(b->x) * COORD_SCREEN_K + 240.0f);
    s->z = depth;
    s->angleOffset = 0xC000;
}
void St5BulletDraw(TamaRecord* b) { St5BulletPlace(b, 0.6849315f); }

namespace {

// Field units per camera unit. At 256 units to the pixel, one camera unit is 10000 pixels, so a
// tipDistance of 0.012 is 30720 units or 120 pixels.
constexpr float kFieldScale = 2560000.0f;
// Callers scale this with (R16() * n) >> 16, which gives 0 to n - 1. The product must stay within
// an int, so n can be at most 32768.
int R16() { return int(krRand() & 0xFFFF); }
// The rank factor is fixed point with 256 as 1.0. The speed loses its fraction before the
// multiplication, so 486.4 counts as 486.
int Scaled(float speed) { return (int(GameRankFactor->bullet) * int(speed)) >> 8; }
float Rad(int a16) { return float(a16) * 6.2831853f / 65536.0f; }
// The material stores its colour in the byte order blue, green, red, alpha, hence the swapped
// indices. This also overwrites the alpha, so a fade has to be applied afterwards.
void SpriteColour(KRSPRITE* s, int r, int g, int b, int a) {
    if (!s || !s->mat) return;
    s->mat->colour[0] = uint8_t(b), s->mat->colour[1] = uint8_t(g), s->mat->colour[2] = uint8_t(r);
    s->mat->colour[3] = uint8_t(a);
}
void SpriteAlpha(KRSPRITE* s, int a) {
    if (s && s->mat) s->mat->colour[3] = uint8_t(a);
}

// A sprite of boss texture t with animation a (indices from the first resource).
KRSPRITE* Sprite(int t, int a) {
    // A missing texture or animation still yields a displayed sprite without it; only a failed
    // krSpriteCreate gives null. Callers therefore have to check the sprite, not just the bullet.
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    if (KRTEXTURE* tex = Boss52Texture(t); tex && s->mat) krMaterialTextureSet(tex, s->mat);
    if (void* anim = Boss52Animation(a)) krSpAnimSetData(s, anim, 1);
    s->flags |= KRSP_DISP;
    if (BulletSizeFactor != 256) s->scaleX = s->scaleY = float(BulletSizeFactor) / 256.0f;
    return s;
}
// The scaled formulas passed in agree with the normal radius at 256: 256 >> 7 is 2 and 256 >> 4 is
// 16. At a factor of 128 those two become 1 and 8.
int SizedRadius(int normal, int scaled) { return BulletSizeFactor == 256 ? normal : scaled; }

// A bullet on a list with its functions, sprite and radius; null while a bomb runs (unless
// bombProof) or when the pool is empty.
TamaRecord* Bullet(TamaListHead* list, int32_t x, int32_t y, int tex, int anim, int radius, TamaStepFunc update,
                   TamaStepFunc draw, bool bombProof = false) {
    // The bomb test comes before TamaAlloc so that a refused bullet takes no record from the pool.
    if (BombActiveBits && !bombProof) return nullptr;
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(list, b);
    b->handler = St5BulletEvent;
    b->update = update;
    b->draw = draw;
    b->x = x, b->y = y;
    b->depth = -1.0f / 0.6849315f;
    b->radius = uint16_t(radius);
    b->sprite = Sprite(tex, anim);
    return b;
}
// Views a work word's bits as a float without converting. A word written through F must also be
// read through F; B52W_BLEND, B52W_STEP and B52W_RADIUS are such words.
float& F(TamaRecord* b, int i) { return *reinterpret_cast<float*>(&b->work.w[i]); }

// ---- emitters ----
void QuatAxis(float q[4], int axis, int a16) {
    const float h = Rad(a16) / 2.0f;
    q[0] = q[1] = q[2] = 0;
    q[axis] = std::sin(h);
    q[3] = std::cos(h);
}
// The inputs are copied into locals first, so out may be the same array as a or b; EmitterMatrix
// relies on this.
void QuatMul(const float a[4], const float b[4], float out[4]) {
    KRQUATERNION qa = {a[0], a[1], a[2], a[3]}, qb = {b[0], b[1], b[2], b[3]}, r;
    krQuatMul(&qa, &qb, &r);
    out[0] = r.x, out[1] = r.y, out[2] = r.z, out[3] = r.w;
}
// Rotation about x by t, then about z by s.
void QuatXZ(float q[4], int t, int s) {
    float qx[4], qz[4];
    QuatAxis(qx, 0, t);
    QuatAxis(qz, 2, s);
    QuatMul(qx, qz, q);
}
// Flag value 2 marks an emitter that ignores the shared Boss52Turn. For the others the turn is put
// on a copy of q, because applying it to the stored orientation would add it again at each call.
void EmitterMatrix(const Boss52EmitterUser* e, KRMATRIX* m) {
    float q[4] = {e->q[0], e->q[1], e->q[2], e->q[3]};
    if (!(e->flags & 2)) {
        float qz[4];
        QuatAxis(qz, 2, int(Boss52Turn));
        QuatMul(q, qz, q);
    }
    const KRQUATERNION k = {q[0], q[1], q[2], q[3]};
    krQuatToMatrix(&k, m);
    m->m[3][0] = e->centre[0], m->m[3][1] = e->centre[1], m->m[3][2] = e->centre[2];
}
// Row 2 of the matrix is the emitter's own z axis, and the tip lies tipDistance along it from the
// centre. Only x and y are kept, so with no tilt the tip sits on the centre, and with a tilt of
// 16384 it is the full 120 pixels out.
void EmitterTip(Boss52EmitterUser* e) {
    KRMATRIX m;
    EmitterMatrix(e, &m);
    e->tipX = (m.m[2][0] * e->tipDistance + m.m[3][0]) * kFieldScale;
    e->tipY = (m.m[2][1] * e->tipDistance + m.m[3][1]) * kFieldScale;
}
int32_t TipX(const Boss52EmitterUser* e) { return int32_t(e->tipX); }
int32_t TipY(const Boss52EmitterUser* e) { return int32_t(e->tipY); }
// An out-of-range kind is dropped, since kind indexes BulletSpawnTable. The angle may be negative
// or beyond a full turn because it is wrapped here.
void Fire(Boss52EmitterUser* e, int kind, int speed, int angle) {
    if (kind < 0 || kind >= TAMA_KINDS) return;
    BulletSpawnTable[kind](TipX(e), TipY(e), kind, speed, uint32_t(angle & 0xFFFF));
    ++e->shots;
}

// Texture rectangle and half size of one animation frame; Boss52EmitterDraw multiplies hw and hh
// by 0.0032 to get camera units.
struct Frame {
    float u0, v0, u1, v1, hw, hh;
};
// The count of nine is repeated in the update's frame wrap and in the draw's clamp, so all three
// have to change together.
constexpr Frame kFrames[9] = {{0.03125f, 0.0625f, 0.1914f, 0.3828f, 0.6406f, 0.6406f},
                              {0.2461f, 0.0547f, 0.4141f, 0.3906f, 0.6719f, 0.6719f},
                              {0.4727f, 0.1016f, 0.5977f, 0.3594f, 0.5f, 0.5156f},
                              {0.6562f, 0.0859f, 0.7969f, 0.3672f, 0.5625f, 0.5625f},
                              {0.03125f, 0.4922f, 0.1875f, 0.8047f, 0.625f, 0.625f},
                              {0.2422f, 0.5f, 0.4023f, 0.8203f, 0.6406f, 0.6406f},
                              {0.4492f, 0.5f, 0.6172f, 0.8359f, 0.6719f, 0.6719f},
                              {0.6602f, 0.5234f, 0.8008f, 0.8047f, 0.5625f, 0.5625f},
                              {0.8203f, 0.2344f, 0.9766f, 0.5469f, 0.625f, 0.625f}};

// ---- behaviours ----
void FanStep(Boss52EmitterUser* e) {
    float& scale = e->b.f[0];
    // The pause between fans shrinks as scale runs from 1 to 0 over about 900 steps. For index 0
    // the limit at step n is 90 - n / 20, so the first fan comes at step 86; once scale is 0 a fan
    // comes every 46 steps.
    scale = std::max(0.0f, scale - 0.00111111f);
    if (++e->b.i[3] <= int(float(e->b.i[1]) * scale + float(e->b.i[2]))) return;
    e->b.i[3] = 0;
    const int toward = JikiAimAngle(4, TipX(e), TipY(e));  // before the jitter: it may draw the target
    int a = toward + ((R16() * 1820) >> 16) + 15474;
    // Thirty shots 1092 apart (about 6 degrees) span 31668, a little under half a turn. Starting
    // at least 15474 ahead of the aim puts the target near the middle: the fan's centre lies
    // between -360 and +1459 from it.
    for (int i = 0; i < 30; ++i, a -= 1092) Fire(e, 1, 512, a);
}
void SideStep(Boss52EmitterUser* e) {
    int& a = e->b.i[1];
    int& b = e->b.i[2];
    // This works out to 347 per step, which moves a point on a circle of radius 0.012 by about
    // 0.0004 camera units, or 4 pixels.
    b += int(65536.0f / (0.012f / 0.0004f * 6.283184f));
    // The tilt starts at 10922 and reaches zero after about 120 steps, so the tip swings in to the
    // centre and then out on the other side.
    a -= 91;
    float qx[4], qz[4];
    QuatAxis(qx, 0, a);
    QuatAxis(qz, 2, b);
    QuatMul(qx, qz, e->q);
    // The emitter fades from the next update on, but this last step still runs to its end.
    if (--e->b.i[3] == 0) e->state = 2;
    // With a limit of 6 a shot leaves on every seventh step. The 180 steps thus give 25 shots,
    // their speeds rising from 2.1 to 4.5 pixels before Fire is called.
    if (++e->b.i[4] <= e->b.i[5]) return;
    e->b.i[4] = 0;
    float& speed = e->b.f[6];
    speed = std::min(4.5f, speed + 0.1f);
    Fire(e, 3, int(speed * 256.0f), JikiAimAngle(4, TipX(e), TipY(e)));
}
void CurveStep(Boss52EmitterUser* e) {
    const int t = e->b.i[0];
    int& s = e->b.i[1];
    s += e->b.i[3];
    QuatXZ(e->q, t, s);
    // The interval is at least 1 because Boss52CurveEmitterCreate clamps it; a zero would divide
    // by zero here.
    if (++e->b.i[5] % e->b.i[4] != 0) return;
    int angle = s;
    // With a tilt of up to 9102 (50 degrees) and a player near the centre, the shot leaves the
    // opposite way. Boss52PlayerNear also writes JikiTargetPos, and the tilt test in front skips
    // that for steeper emitters.
    if (t <= 9102 && Boss52PlayerNear(e->centre)) angle += 0x8000;
    if (Boss52CurveShotCreate(TipX(e), TipY(e), 486.4f, angle & 0xFFFF, e->b.i[2])) ++e->shots;
}
void SpinStep(Boss52EmitterUser* e) {
    const int t = e->b.i[0];
    int& s = e->b.i[1];
    int& w = e->b.i[2];
    const int kind = e->b.i[3];
    s += w;
    QuatXZ(e->q, t, s);
    // The spin keeps a constant rate for 128 steps, then gains 12 per step for as long as the
    // emitter is active.
    if (++e->b.i[4] > 128) w += 12;
    if (e->b.i[4] % 3 != 0) return;
    auto speed = [] { return 512 + int(EffectRandR() * 0.6f * 256.0f); };
    int dir;
    // A player near the centre gets one shot per firing step, sent back against the spin angle.
    // Otherwise two shots go out, each a quarter turn behind the spin plus up to 30 degrees of
    // jitter.
    if (Boss52PlayerNear(e->centre)) {
        dir = s - w - 0x8000;
    } else {
        // The angle is drawn into a local before speed() is called. C++ does not fix the order in
        // which arguments are evaluated, so drawing both inside the call could change the order of
        // the random draws.
        const int a = s + ((R16() * 5461) >> 16) - 0x4000;
        Fire(e, kind, speed(), a);
        dir = s + ((R16() * 5461) >> 16) - 0x4000;
    }
    Fire(e, kind, speed(), dir);
}

// ---- curve shot, seeker, mine, ring bullet, straight shots ----
void StraightUpdate(TamaRecord* b) {
    b->x += b->work.w[B52W_VX];
    b->y += b->work.w[B52W_VY];
    if (St5OutOfField(float(b->x), float(b->y))) b->kill = 1;
}
TamaRecord* Straight(int tex, int anim, int32_t x, int32_t y, int angle, float speed) {
    // The velocity is worked out once here and only added in StraightUpdate, so a later change of
    // rank leaves flying shots alone.
    TamaRecord* b = Bullet(&TamaListOrdinary, x, y, tex, anim, SizedRadius(2, BulletSizeFactor >> 7), StraightUpdate,
                           St5BulletDraw);
    if (!b) return nullptr;
    const int s = Scaled(speed);
    b->work.w[B52W_VX] = int32_t(float(s) * krCos16(angle));
    b->work.w[B52W_VY] = int32_t(float(s) * krSin16(angle));
    b->heading = uint16_t(angle);
    // The sprite is set a quarter turn ahead of the heading, to suit the way its picture is drawn.
    if (b->sprite) b->sprite->angle = (angle + 0x4000) & 0xFFFF;
    return b;
}
// Seekers and ring bullets each get a depth slightly different from the other bullets, which keeps
// the kinds on separate layers.
void SeekerDraw(TamaRecord* b) { St5BulletPlace(b, 0.6849830f); }
void RingDraw(TamaRecord* b) { St5BulletPlace(b, 0.6844627f); }
// Moves blend back and forth between 0 and 1 for colour pulses. At each end the sign of step is
// set outright instead of flipped, so it points inward whatever it was. The creator must give a
// non-zero step.
float Bounce(TamaRecord* b) {
    float& blend = F(b, B52W_BLEND);
    float& step = F(b, B52W_STEP);
    blend += step;
    if (blend >= 1.0f) blend = 1.0f, step = -std::fabs(step);
    else if (blend <= 0.0f) blend = 0.0f, step = std::fabs(step);
    return blend;
}

}  // namespace

// ---- emitters ----
EffectRecord* Boss52EmitterCreate(const Boss52Work* boss, Boss52Behaviour behaviour) {
    EffectRecord* rec = EffectCreate();
    if (!rec) return nullptr;
    rec->update = Boss52EmitterUpdate;
    rec->draw = Boss52EmitterDraw;
    rec->kill = nullptr;
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    *e = {};
    float fx = 0, fy = 0;
    // Without a boss the emitter is centred on the field's origin.
    if (boss) Boss52FieldPosOf(boss, &fx, &fy);
    e->word1 = 1;
    e->centre[0] = float(int32_t(fx)) / kFieldScale;
    e->centre[1] = float(int32_t(fy)) / kFieldScale;
    e->centre[2] = -1.53f;
    e->centre[3] = 1.0f;
    e->q[3] = 1.0f;
    e->tipDistance = 0.012f;
    e->behaviour = behaviour;
    // Gives a valid tip before the first update. Creators that set their own orientation
    // afterwards call EmitterTip again.
    EmitterTip(e);
    return rec;
}

void Boss52EmitterUpdate(EffectRecord* rec) {
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    // Tested at every update, so a clear also cuts short a fade-in, and the fade-out starts from
    // whatever alpha was reached.
    if (Boss52ClearFlag) e->state = 2;
    if (e->state == 0) {
        // Sixteen updates bring alpha to full; the behaviour first runs on the update after that.
        e->alpha += 16;
        if (e->alpha >= 255) e->alpha = 255, e->state = 1;
    } else if (e->state == 1) {
        if (++e->counter & 1) e->frame = (e->frame + 1) % 9;
        // The shared turn may have moved since the last update, so the tip is refreshed before the
        // behaviour fires from it. The behaviour may then turn q, which is why the tip is worked
        // out again at the end.
        EmitterTip(e);
        if (e->behaviour) e->behaviour(e);
    } else {
        e->alpha -= 16;
        if (e->alpha <= 0) {
            // The record is given up here, so the return keeps EmitterTip from touching it.
            EffectKill(rec);
            return;
        }
    }
    EmitterTip(e);
}

// Drawn in the play-field camera, where its centre's units are the field's.
void Boss52EmitterDraw(EffectRecord* rec) {
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    KRMATRIX m, view, t;
    EmitterMatrix(e, &m);
    krMatrixIdentity(&t);
    t.m[3][2] = e->tipDistance;
    // The shift along z is applied before the emitter's rotation, which puts the quad at the same
    // point that EmitterTip computes.
    krMatrixMultiply(&t, &t, &m);
    EffectFieldViewSet(&view);
    krMatrixMultiply(&krMatrixCurrent, &t, &view);
    KRTEXTURE* tex = Boss52Texture(10);
    gPacketTexture = tex ? tex->device : -1;
    krDeviceBlendModeSet(0);
    const Frame& f = kFrames[std::clamp(int(e->frame), 0, 8)];
    const float w = f.hw * 0.0032f, h = f.hh * 0.0032f;
    const uint32_t c = uint32_t(std::clamp(int(e->alpha), 0, 255)) << 24 | 0xFFFFFF;
    const KRPRIMVERTEX v[4] = {
        {-w, -h, 0, f.u0, f.v1, c}, {-w, h, 0, f.u0, f.v0, c}, {w, -h, 0, f.u1, f.v1, c}, {w, h, 0, f.u1, f.v0, c}};
    krPrimitiveDraw(v, nullptr, 4, 0x8F);
}

bool Boss52PlayerNear(const float p[3]) {
    const float fx = p[0] * kFieldScale, fy = p[1] * kFieldScale;
    for (int i = 0; i < 2; ++i) {
        if (!JikiIsActive(i)) continue;
        const JikiSlotRecord& s = JikiSlot[i];
        const float dx = (fx - float(s.x)) / 256.0f, dy = (fy - float(s.y)) / 256.0f;
        // 12544 is 112 squared, compared without a square root. Slot 0 is tried first and wins
        // when both players are near; JikiTargetPos is left as it was when neither is.
        if (dx * dx + dy * dy < 12544.0f) {
            JikiTargetPos = {s.x, s.y};
            return true;
        }
    }
    return false;
}

EffectRecord* Boss52FanEmitterCreate(const Boss52Work* boss, int index) {
    EffectRecord* rec = Boss52EmitterCreate(boss, FanStep);
    if (!rec) return nullptr;
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    // The two emitters tilt 45 degrees to opposite sides, which puts each tip about 85 pixels from
    // the centre. flags stays 0, so they follow the shared turn.
    QuatAxis(e->q, 0, index == 0 ? 8192 : -8192);
    e->b.f[0] = 1.0f;
    e->b.i[1] = e->b.i[2] = index == 0 ? 45 : 55;
    e->b.i[3] = 0;
    EmitterTip(e);
    return rec;
}

EffectRecord* Boss52SideEmitterCreate(int side, const Boss52Work* boss) {
    EffectRecord* rec = Boss52EmitterCreate(boss, SideStep);
    if (!rec) return nullptr;
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    e->flags = 1;
    e->b.f[0] = 0.0004f;
    e->b.i[1] = 10922;
    e->b.i[2] = side == 1 ? 16384 : -16384;
    e->b.i[3] = 180;
    e->b.i[4] = 0;
    e->b.i[5] = 6;
    e->b.f[6] = 2.0f;
    // Sets the orientation from the starting angles before the first draw. It uses up one of the
    // 180 steps and cannot fire, as the shot counter only reaches 1.
    SideStep(e);
    EmitterTip(e);
    return rec;
}

EffectRecord* Boss52CurveEmitterCreate(const Boss52Work* boss, int spin, int tilt, int turn, int rate, int interval) {
    EffectRecord* rec = Boss52EmitterCreate(boss, CurveStep);
    if (!rec) return nullptr;
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    e->flags = 3;
    QuatXZ(e->q, tilt, spin);
    e->b.i[0] = tilt, e->b.i[1] = spin, e->b.i[2] = turn, e->b.i[3] = rate, e->b.i[4] = std::max(1, interval);
    e->b.i[5] = 0;
    EmitterTip(e);
    return rec;
}

EffectRecord* Boss52SpinEmitterCreate(const Boss52Work* boss, int spin, int tilt, int rate, int kindChoice) {
    EffectRecord* rec = Boss52EmitterCreate(boss, SpinStep);
    if (!rec) return nullptr;
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    e->flags = 3;
    QuatXZ(e->q, tilt, spin);
    e->b.i[0] = tilt, e->b.i[1] = spin, e->b.i[2] = rate;
    // Turns the choice into a bullet kind for BulletSpawnTable: 0 stays 0, 1 stays 1, and any
    // other value gives 3.
    e->b.i[3] = kindChoice == 0 ? 0 : kindChoice == 1 ? 1 : 3;
    e->b.i[4] = 0;
    EmitterTip(e);
    return rec;
}

// ---- bullets ----
TamaRecord* Boss52CurveShotCreate(int32_t x, int32_t y, float speed, int angle, int turn) {
    TamaRecord* b = Bullet(&TamaListOrdinary, x, y, 2, 2, SizedRadius(7, BulletSizeFactor * 7 >> 8),
                           Boss52CurveShotUpdate, St5BulletDraw);
    if (!b) return nullptr;
    b->work.w[B52W_ANGLE] = angle;
    b->work.w[B52W_TURN] = turn;
    F(b, B52W_BLEND) = 0;
    b->work.w[B52W_SPIN] = 0;
    b->speed = Scaled(speed);
    return b;
}
void Boss52CurveShotUpdate(TamaRecord* b) {
    float& blend = F(b, B52W_BLEND);
    // The colour goes from (120, 50, 120) to (192, 100, 120) over about 100 updates and then
    // stays.
    blend = std::min(1.0f, blend + 0.01f);
    SpriteColour(b->sprite, int((1 - blend) * 120 + blend * 192), int((1 - blend) * 50 + blend * 100), 120, 255);
    // The picture spins by about 20 degrees per update on its own, independent of the flight angle
    // below.
    b->work.w[B52W_SPIN] -= 3640;
    if (b->sprite) b->sprite->angle = b->work.w[B52W_SPIN] & 0xFFFF;
    int& angle = b->work.w[B52W_ANGLE];
    angle = (angle + b->work.w[B52W_TURN]) & 0xFFFF;
    b->x += int32_t(krCos16(angle) * float(b->speed));
    b->y += int32_t(krSin16(angle) * float(b->speed));
    b->heading = uint16_t(angle);
    if (St5OutOfField(float(b->x), float(b->y))) b->kill = 1;
}

TamaRecord* Boss52SeekerCreate(int32_t x, int32_t y, int heading, int speed, int maxTurn) {
    TamaRecord* b = Bullet(&TamaListOrdinary, x, y, 3, 3, SizedRadius(16, BulletSizeFactor >> 4), Boss52SeekerUpdate,
                           SeekerDraw);
    if (!b) return nullptr;
    // Collision is switched off for the seeker itself; the mines it drops do not have the flag
    // cleared.
    b->flags = uint16_t((b->flags & ~TAMA_FLAG_COLLIDE) | 0x08 | 0x10 | 0x20 | 0x80);
    b->work.w[B52W_HOMING] = 75;
    F(b, B52W_BLEND) = 0;
    F(b, B52W_STEP) = 0.009f;
    b->speed = Scaled(float(speed));
    b->heading = uint16_t(heading);
    b->homingTurn = int16_t(maxTurn);
    // The target is chosen once, so the seeker follows the same player for its whole homing time.
    b->work.w[B52W_TARGET] = JikiTargetChoose();
    b->work.w[B52W_MINES] = 0;
    return b;
}
void Boss52SeekerUpdate(TamaRecord* b) {
    const int old = b->work.w[B52W_HOMING]--;
    // Homing lasts for the first 74 updates, while the old count runs from 75 down to 2. After
    // that the seeker flies straight on.
    if (old >= 2) {
        const int aim = JikiAimAngle(b->work.w[B52W_TARGET], b->x, b->y);
        // The 16-bit wrap yields the shorter way round: aim 0x1000 with heading 0xF000 gives
        // +0x2000, not a turn of -0xE000. The clamp then limits it and needs a homingTurn that is
        // not negative.
        const int d = int16_t(uint16_t(aim - b->heading));
        b->heading = uint16_t(b->heading + std::clamp(d, -int(b->homingTurn), int(b->homingTurn)));
    }
    b->x += int32_t(krCos16(b->heading) * float(b->speed));
    b->y += int32_t(krSin16(b->heading) * float(b->speed));
    if (b->sprite) b->sprite->angle = (b->sprite->angle + 1820) & 0xFFFF;
    const float k = Bounce(b);
    SpriteColour(b->sprite, int((1 - k) * 120 + k * 255), int((1 - k) * 80 + k * 128), int(k * 128 + (1 - k) * 160),
                 255);
    const int now = b->work.w[B52W_HOMING];
    // Mines fall every 22 updates, at counts 66, 44, 22, 0 and on through the negative values
    // until the seeker leaves the field.
    if (now % 22 == 0) {
        // The life makes a trail vanish in the order it was laid, one mine per update. The first
        // gets 0 + 66 + 1201 = 1267; the second, 22 updates later, gets 1 + 44 + 1201 = 1246 and
        // so ends one update after it.
        Boss52MineCreate(b->x, b->y, b->work.w[B52W_MINES] + now + 1201, b->heading);
        ++b->work.w[B52W_MINES];
    }
    if (St5OutOfField(float(b->x), float(b->y))) b->kill = 1;
}

TamaRecord* Boss52MineCreate(int32_t x, int32_t y, int life, int angle) {
    TamaRecord* b = Bullet(&TamaListOrdinary, x, y, 0, 0, SizedRadius(4, BulletSizeFactor >> 6), Boss52MineUpdate,
                           St5BulletDraw);
    if (!b) return nullptr;
    b->work.w[B52W_LIFE] = life;
    b->work.w[B52W_SEEN] = 0;
    if (b->sprite) b->sprite->angle = (angle + 0x4000) & 0xFFFF;
    return b;
}
void Boss52MineUpdate(TamaRecord* b) {
    int& life = b->work.w[B52W_LIFE];
    // Alpha stays at 128 while life is 64 or more, then falls by about 2 per update: life 63 gives
    // 126 and life 1 gives 2.
    SpriteAlpha(b->sprite, (256 - std::max(0, 255 - 4 * life)) / 2);
    // On a clear, life is cut once to the 64 updates of the fade. Taking the minimum means a mine
    // that is already fading is not prolonged.
    if (Boss52ClearFlag && !b->work.w[B52W_SEEN]) {
        b->work.w[B52W_SEEN] = 1;
        life = std::min(life, 64);
    }
    if (life-- < 2) b->kill = 1;
}

TamaRecord* Boss52RingBulletCreate(int side, int32_t cx, int32_t cy, int angle, int turn, int distance) {
    TamaRecord* b = Bullet(&TamaListLaser, cx, cy, 6, 6, 7, Boss52RingBulletUpdate, RingDraw, true);
    if (!b) return nullptr;
    b->laserHalfLength = 19;
    b->laserHalfWidth = 7;
    b->flags = uint16_t((b->flags & ~TAMA_FLAG_COLLIDE) | 0x08 | 0x10 | 0x20 | 0x80);
    b->work.w[B52W_SIDE] = side;
    b->work.w[B52W_CX] = cx, b->work.w[B52W_CY] = cy;
    b->work.w[B52W_ANGLE] = angle & 0xFFFF;
    b->work.w[B52W_TURN] = turn;
    // Table distances are measured from a circle of 10752 units (42 pixels), so 26880 becomes a
    // radius of 37632, or 147 pixels.
    F(b, B52W_RADIUS) = float(distance + 10752);
    b->work.w[B52W_LEVEL] = 255;
    b->work.w[B52W_STATE] = 0;
    F(b, B52W_BLEND) = 0;
    F(b, B52W_STEP) = 0.05f;
    // Running one update now sets position, colour and alpha before the bullet can be drawn. It
    // also counts as the first step of the fade-in.
    Boss52RingBulletUpdate(b);
    return b;
}
void Boss52RingBulletUpdate(TamaRecord* b) {
    int& state = b->work.w[B52W_STATE];
    int& level = b->work.w[B52W_LEVEL];
    int& angle = b->work.w[B52W_ANGLE];
    if (Boss52ClearFlag) state = 2;
    if (state == 0) {
        level -= 2;
        // Level falls from 255 by 2, so after 128 updates the bullet becomes solid and starts to
        // orbit. Until then it can be seen but does not collide.
        if (level < 0) level = 0, state = 1, b->flags |= TAMA_FLAG_COLLIDE;
    } else if (state == 1) {
        angle = (angle + b->work.w[B52W_TURN]) & 0xFFFF;
    } else {
        // Collision ends at once on a clear, while the picture takes up to 128 updates to fade.
        b->flags &= uint16_t(~TAMA_FLAG_COLLIDE);
        level += 2;
        if (level >= 256) level = 255, b->kill = 1;
    }
    const float r = F(b, B52W_RADIUS);
    b->x = b->work.w[B52W_CX] + int32_t(r * krCos16(angle));
    b->y = b->work.w[B52W_CY] + int32_t(r * krSin16(angle));
    if (KRSPRITE* s = b->sprite) {
        const int px = b->x / 256, py = b->y / 256;
        // A ring bullet outside this area is hidden, not killed, because its orbit can bring it
        // back into the field.
        if (px >= -299 && px <= 299 && py >= -399 && py <= 399) s->flags |= KRSP_DISP;
        else s->flags &= ~KRSP_DISP;
    }
    b->heading = uint16_t(angle);
    const float k = Bounce(b);
    if (b->work.w[B52W_SIDE] == 1) SpriteColour(b->sprite, 255, int((1 - k) * 128 + k * 178), 64, 255);
    else SpriteColour(b->sprite, int((1 - k) * 100 + k * 164), int((1 - k) * 100 + k * 128), int((1 - k) * 100 + k * 164), 255);
    // Has to follow SpriteColour, which sets alpha to 255. Level 255 gives alpha 0 and level 0
    // gives 128.
    SpriteAlpha(b->sprite, (256 - level) / 2);
    if (b->sprite) b->sprite->angle = (angle + 0x4000) & 0xFFFF;
}

void Boss52Volley(int index, int32_t x, int32_t y) {
    const Boss52VolleyRow* row = &Boss52VolleyTable[0];
    // The last row whose from is not above index wins: index 7 takes the row starting at 6, with
    // 32 groups of 4. An index below 0 stays with the first row.
    for (const Boss52VolleyRow& r : Boss52VolleyTable)
        if (r.from <= index) row = &r;
    int f = int(EffectRandR() * 8192.0f) + row->base;
    for (int g = 0; g < row->groups; ++g) {
        for (int s = 0; s < row->shots; ++s) {
            Boss52VolleyShotCreate(x, y, f & 0xFFFF, 512.0f);
            f = (f + row->shotStep) & 0xFFFF;
        }
        // The inner loop has already moved f past the group's last shot, so groupStep is the gap
        // before the next group, not the distance between group starts.
        f += row->groupStep;
    }
}
TamaRecord* Boss52VolleyShotCreate(int32_t x, int32_t y, int angle, float speed) {
    return Straight(5, 5, x, y, angle, speed);
}
TamaRecord* Boss52WheelShotCreate(int32_t x, int32_t y, int angle, float speed) {
    return Straight(1, 1, x, y, angle, speed);
}

// ---- wheels ----
namespace {
// Lives in the effect record's user area. a and b are the base angles of spokes and rims, and
// level is the inverse of visibility, from 255 (hidden) to 0.
struct Wheel {
    int type;
    int32_t cx, cy;
    int radius, a, b, turn;
    int level, state, frames, firing;
    KRSPRITE* spoke[12];
    KRSPRITE* rim[12];
    int countdown[12];
    int shots;
};
// The wheel owns its sprites, and this kill callback is where they are released. Entries may be
// null because Sprite can fail.
void WheelKill(EffectRecord* rec) {
    auto* w = EffectUser<Wheel>(rec);
    for (int i = 0; i < 12; ++i) {
        if (w->spoke[i]) krSpriteDestroy(w->spoke[i]);
        if (w->rim[i]) krSpriteDestroy(w->rim[i]);
        w->spoke[i] = w->rim[i] = nullptr;
    }
}
void WheelSprite(KRSPRITE* s, int32_t x, int32_t y, int turn, int alpha) {
    if (!s) return;
    s->x = int32_t(float(y) * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(float(x) * COORD_SCREEN_K + 240.0f);
    s->z = 0.6536f;
    s->angleOffset = 0xC000;
    s->angle = turn & 0xFFFF;
    SpriteAlpha(s, alpha);
}
}  // namespace

EffectRecord* Boss52WheelCreate(int type, int32_t cx, int32_t cy, int radius, int angle, int turn) {
    EffectRecord* rec = EffectCreate();
    if (!rec) return nullptr;
    rec->update = Boss52WheelUpdate;
    rec->draw = nullptr;
    rec->kill = WheelKill;
    auto* w = EffectUser<Wheel>(rec);
    *w = {};
    w->type = type, w->cx = cx, w->cy = cy, w->radius = radius, w->a = w->b = angle, w->turn = turn;
    w->level = 255;
    for (int i = 0; i < 12; ++i) {
        w->spoke[i] = Sprite(10, 9);
        w->rim[i] = Sprite(4, 4);
        // First countdowns lie between 12 and 19, so the spokes do not all fire together.
        w->countdown[i] = ((R16() >> 8) & 0xFF) / 32 + 12;
    }
    return rec;
}

void Boss52WheelUpdate(EffectRecord* rec) {
    auto* w = EffectUser<Wheel>(rec);
    ++w->frames;
    if (Boss52ClearFlag) w->state = 2;
    if (w->state == 0) {
        w->level -= 2;
        // Firing starts once the 128 updates of the fade-in are over.
        if (w->level < 0) w->level = 0, w->state = 1, w->firing = 1;
    } else if (w->state == 1) {
        w->a += w->turn, w->b += w->turn;
        // Twelve spokes 1092 apart cover about a fifth of a turn. When backward turning has
        // carried the arc past one spacing, both angles move forward by that spacing, which puts
        // each spoke where its neighbour was, so the arc stays in place.
        if (w->b < -1092) w->a += 1092, w->b += 1092;
    } else {
        w->firing = 0;
        w->level += 2;
        if (w->level > 255) {
            EffectKill(rec);
            return;
        }
    }
    // A wheel of type 1 drifts for its first 511 updates, 16352 units or about 64 pixels in all,
    // whatever its state.
    if (w->type == 1 && w->frames < 512) w->cy -= 32;
    const int alpha = (256 - w->level) / 2;
    for (int i = 0; i < 12; ++i) {
        const int a = w->a + 1092 * i;
        const int32_t x = w->cx + int32_t(float(w->radius) * krCos16(a)), y = w->cy + int32_t(float(w->radius) * krSin16(a));
        WheelSprite(w->spoke[i], x, y, 0, alpha);
        if (w->firing && --w->countdown[i] < 1) {
            const int bit = R16() & 1;
            // Type 0 shoots either way along field x, which is vertical on the screen; other types
            // shoot either way along field y.
            const int dir = w->type == 0 ? (bit ? 0x8000 : 0) : (bit ? 0xC000 : 0x4000);
            if (Boss52WheelShotCreate(x, y, dir, 358.4f)) ++w->shots;
            // The next shot follows in 17 to 21 updates, even when this one could not be created.
            w->countdown[i] = ((R16() * 5) >> 16) + 17;
        }
        // Rim sprites sit half a spacing (546) past the spokes and, unlike them, turn with their
        // angle.
        const int r = w->b + 1092 * i + 546;
        WheelSprite(w->rim[i], w->cx + int32_t(float(w->radius) * krCos16(r)), w->cy + int32_t(float(w->radius) * krSin16(r)),
                    r, alpha);
    }
}
