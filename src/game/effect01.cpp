/*
 * Builds concrete effects on the record pool: falling pieces, growing rings, point bursts, a white
 * flash, and timers that stop a sound or change the music. Each creator takes a record, sets its
 * callbacks and fills its user words; the matching update counts the effect along and kills the
 * record when it is done. The word layout differs from effect to effect, so a creator, its update
 * and its draw have to agree on every index. Time is counted in update calls. Strip and disc
 * helpers at the centre of the drawing code can also be called on their own.
 */
#include "src/game/effect01.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Runs parallel to EffectTextures: the position of an id here decides the index its texture is
// found under.
const uint32_t EffectTextureIds[EFFTEX_COUNT] = {0x80054002, 0x800E0004, 0x80054000, 0x80054001, 0x80054003};
KRTEXTURE* EffectTextures[EFFTEX_COUNT] = {};

namespace {
// Swaps the lowest byte with the third and leaves the other two: 0x11223344 becomes 0x11443322.
// Applying it twice restores the value.
inline uint32_t RgbaToArgb(uint32_t c) {
    return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
}
inline int Rand16() { return int(krRand() & 0xFFFF); }
inline int RandS16() { return int(int16_t(krRand() & 0xFFFF)); }
}  // namespace

void EffectTextureSetLoad() {
    for (int i = 0; i < EFFTEX_COUNT; ++i) EffectTextures[i] = krTextureGetByID(EffectTextureIds[i]);
}
void EffectTextureSetRelease() {
    for (auto*& t : EffectTextures) {
        krTextureRelease(t);
        // Cleared so that no slot keeps pointing at a texture whose use was given back.
        t = nullptr;
    }
}

// ---- rain ----
namespace {
// Eight words a piece, stored from user word 7 on. Seven pieces end at word 62, inside the 64; an
// eighth would run past the record, which is why EffectRainCreate caps the count at 7.
struct RainPiece {
    EffectWord x, y, z, gone, angle, brightness, fall, size;
};
RainPiece* Pieces(EffectRecord* r) { return EffectUser<RainPiece>(r, 7); }

// The draws of one piece, in this order (five): size, fall speed, x, brightness, angle. The
// creation adds a sixth after them: the raise of y by 0..0.03.
void RainPieceInit(EffectRecord* r, RainPiece* p) {
    // Words 3 to 6 hold the size and speed limits, so the creator must fill them before it sets up
    // the first piece. Respawns read them again.
    const float sizeA = r->user[6].f, sizeB = r->user[5].f, speedA = r->user[4].f, speedB = r->user[3].f;
    p->size.f = sizeA + (sizeB - sizeA) * EffectRandR();
    p->fall.f = speedA + (speedB - speedA) * EffectRandR();
    p->z.f = -1.465f;
    p->x.f = EffectRandR() * 0.024f - 0.012f;
    // The lower edge starts at 0.03. EffectRainUpdate mirrors this and waits until the upper edge
    // is below -0.03: a piece of size 0.02 starts at 0.04 and is finished below -0.04.
    p->y.f = p->size.f / 2 + 0.03f;
    p->brightness.i = 32 + ((Rand16() * 42) >> 16);
    p->angle.i = RandS16();
    p->gone.i = 0;
}
}  // namespace

EffectRecord* EffectRainCreate(int count, KRTEXTURE* texture, int frames, float sizeA, float sizeB, float speedA,
                               float speedB) {
    if (count < 0) count = 0;
    if (count > 7) count = 7;
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = EffectRainUpdate;
    r->draw = EffectRainDraw;
    r->kill = nullptr;
    r->user[0].p = texture;
    r->user[1].i = count;
    r->user[2].i = frames;
    r->user[3].f = speedB;
    r->user[4].f = speedA;
    r->user[5].f = sizeB;
    r->user[6].f = sizeA;
    for (int i = 0; i < count; ++i) {
        RainPiece* p = &Pieces(r)[i];
        RainPieceInit(r, p);
        // Staggers the first fall only; respawned pieces start from the fixed height.
        p->y.f += EffectRandR() * 0.03f;
    }
    return r;
}

void EffectRainUpdate(EffectRecord* r) {
    // While this word is not 0, finished pieces start again from the top. At 0 it stays there and
    // the pieces in the air complete their fall. A negative start value counts away from 0, so the
    // rain goes on.
    if (r->user[2].i != 0) --r->user[2].i;
    int alive = 0;
    for (int i = 0; i < r->user[1].i; ++i) {
        RainPiece* p = &Pieces(r)[i];
        if (p->gone.i) continue;
        p->y.f -= p->fall.f;
        if (p->y.f < -0.03f - p->size.f / 2) {
            if (r->user[2].i != 0) {
                RainPieceInit(r, p);
            } else {
                p->gone.i = 1;
                continue;
            }
        }
        ++alive;
    }
    // Kill comes last because the record is back on the free list afterwards. With a count of 0
    // this happens on the first update.
    if (alive == 0) EffectKill(r);
}

void EffectRainDraw(EffectRecord* r) {
    for (int i = 0; i < r->user[1].i; ++i) {
        RainPiece* p = &Pieces(r)[i];
        if (p->gone.i) continue;
        EffectQuad q{};
        q.texture = static_cast<KRTEXTURE*>(r->user[0].p);
        q.x = p->x.f;
        q.y = p->y.f;
        q.z = p->z.f;
        q.camera = 1;
        q.blend = 2;
        q.width = q.height = p->size.f;
        // The left and top texture edges stay 0 from the initializer, so the quad shows the whole
        // texture.
        q.uRight = q.vBottom = 1.0f;
        q.angle = int32_t(p->angle.i);
        q.red = q.green = q.blue = q.alpha = uint8_t(p->brightness.i);
        EffectQuadDraw(&q);
    }
}

// ---- rings ----
namespace {
void RingInit(EffectRecord* r, const float pos[4], const float orient[4], int boost, int span, float speed,
              float baseSpeed, int fadeStart, float width) {
    for (int i = 0; i < 4; ++i) {
        r->user[RING_POS + i].f = pos[i];
        r->user[RING_ORIENT + i].f = orient[i];
    }
    r->user[RING_BOOST].i = boost;
    r->user[RING_SPAN].i = span;
    r->user[RING_FADE].i = fadeStart;
    r->user[RING_END].i = boost + span;
    r->user[RING_RADIUS].f = 0.0f;
    r->user[RING_SPEED].f = speed;
    // Extra speed for the boost phase, scaled in RingStep. With boost 10, span 20, speed 0.5 and
    // baseSpeed 0.1 it is 0.4, so frame 1 grows by 0.5 + 9 * 0.4 / 20 = 0.68 and frame 10 onward
    // by 0.5.
    r->user[RING_DROP].f = speed - baseSpeed;
    r->user[RING_WIDTH].f = width;
    r->user[RING_ALPHA].i = 128;
}
// One ring step; false when the ring has ended (the caller kills the record). The end is
// tested before the alpha, and a fade that starts at (or after) the end is no fade.
bool RingStep(EffectRecord* r, int frameWord) {
    // The two ring kinds keep their frame count in different words, so the caller names the word.
    // Counting happens before the test: the first step is frame 1, and a ring with end 30 grows 29
    // times.
    const int frame = int(++r->user[frameWord].i);
    const int end = int(r->user[RING_END].i), boost = int(r->user[RING_BOOST].i), span = int(r->user[RING_SPAN].i);
    const int fade = int(r->user[RING_FADE].i);
    if (frame >= end) return false;
    float grow = r->user[RING_SPEED].f;
    if (frame < boost && span > 0) grow += float(boost - frame) * r->user[RING_DROP].f / float(span);
    r->user[RING_RADIUS].f += grow;
    // Falls in a line from 128 at the fade start. With end 30 and fade 20, frame 25 gives 5 * 128
    // / 10 = 64. The end > fade test also keeps the divisor above 0.
    if (frame >= fade && end > fade) r->user[RING_ALPHA].i = (end - frame) * 128 / (end - fade);
    return true;
}
void TexRingUpdate(EffectRecord* r) {
    if (!RingStep(r, RING_TEX_FRAME)) {
        EffectKill(r);
        return;
    }
    // Steps through eight horizontal bands of the texture, each 0.125 high, and wraps from 7 to 0.
    r->user[RING_TEX_ANIM].i = (r->user[RING_TEX_ANIM].i + 1) & 7;
}
void ShockRingUpdate(EffectRecord* r) {
    if (!RingStep(r, RING_SHOCK_FRAME)) EffectKill(r);
}
void RingMatrix(EffectRecord* r) {
    KRMATRIX view, world;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    krMatrixIdentity(&world);
    krMatrixRotateZXY(&world, &world, r->user[RING_ORIENT].f, r->user[RING_ORIENT + 1].f, r->user[RING_ORIENT + 2].f);
    // The position is written after the rotation, so the ring turns about its own centre. The
    // fourth position and orientation values are not used here.
    world.m[3][0] = r->user[RING_POS].f;
    world.m[3][1] = r->user[RING_POS + 1].f;
    world.m[3][2] = r->user[RING_POS + 2].f;
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
}
void RingRadii(EffectRecord* r, float* inner, float* outer) {
    *outer = r->user[RING_RADIUS].f;
    *inner = *outer - r->user[RING_WIDTH].f;
    // Until the radius exceeds the width the ring is a filled disc: radius 1.5 with width 2 gives
    // an inner radius of 0.
    if (*inner < 0) *inner = 0;
}
void TexRingDraw(EffectRecord* r) {
    RingMatrix(r);
    float inner, outer;
    RingRadii(r, &inner, &outer);
    const uint32_t colour = uint32_t(r->user[RING_ALPHA].i & 0xFF) << 24 | 0xFFFFFFu;
    const float v0 = float(r->user[RING_TEX_ANIM].i) / 8.0f;
    KRPRIMVERTEX v[66];
    for (int k = 0; k <= 32; ++k) {
        // 33 pairs of vertices, 2048 apart. At k = 32 the 16-bit wrap returns to the angle of k =
        // 0, so the band closes; u has then reached 8, a whole number of repeats, so the texture
        // meets itself.
        const int a = int16_t(uint16_t(0x8000 + k * 2048));
        const float c = krCos16(a), s = krSin16(a), u = float(k) * 8.0f / 32.0f;
        v[2 * k] = {c * inner, s * inner, 0, u, v0 + 0.125f, colour};
        v[2 * k + 1] = {c * outer, s * outer, 0, u, v0, colour};
    }
    const KRTEXTURE* t = EffectTextureFind(EFFECT_RING_TEXTURE);
    // The texture is looked up on each draw and may not be loaded; the ring is then drawn with -1
    // as its texture.
    gPacketTexture = t ? t->device : -1;
    krDeviceRenderStateSet(19, 2);
    krDeviceRenderStateSet(20, 2);
    krPrimitiveDraw(v, nullptr, 66, 0x8F);
}
void ShockRingDraw(EffectRecord* r) {
    RingMatrix(r);
    float inner, outer;
    RingRadii(r, &inner, &outer);
    krDeviceBlendModeSet(1);
    // The inner edge has colour and alpha 0 and the outer edge is white at the ring's alpha, so
    // the band fades inwards.
    EffectRingStripDraw(inner, outer, 0, uint32_t(r->user[RING_ALPHA].i) * 0x1000000u + 0xFFFFFFu);
}
}  // namespace

EffectWord* EffectTexRingCreate(const float pos[4], const float orient[4], int boost, int span, float speed,
                                float baseSpeed, int fadeStart, float width) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = TexRingUpdate;
    r->draw = TexRingDraw;
    r->kill = nullptr;
    RingInit(r, pos, orient, boost, span, speed, baseSpeed, fadeStart, width);
    r->user[RING_TEX_ANIM].i = 0;
    r->user[RING_TEX_FRAME].i = 0;
    // The caller gets the live user words, not a copy. They belong to the ring only until it ends,
    // after which the pool may hand the same words to another effect.
    return r->user;
}

void EffectShockRingCreate(const float pos[4], const float orient[4], int boost, int span, float speed,
                           float baseSpeed, int fadeStart, float width) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = ShockRingUpdate;
    r->draw = ShockRingDraw;
    r->kill = nullptr;
    RingInit(r, pos, orient, boost, span, speed, baseSpeed, fadeStart, width);
    r->user[RING_SHOCK_FRAME].i = 0;
}

// Takes colours with red in the lowest byte and converts them. It sets neither matrix nor blend
// mode, so the caller does both first, as ShockRingDraw does.
void EffectRingStripDraw(float inner, float outer, uint32_t innerColour, uint32_t outerColour) {
    const uint32_t ci = RgbaToArgb(innerColour), co = RgbaToArgb(outerColour);
    KRPRIMVERTEX v[66];
    for (int k = 0; k <= 32; ++k) {
        const int a = int16_t(uint16_t(0x8000 + k * 2048));
        const float c = krCos16(a), s = krSin16(a);
        v[2 * k] = {c * inner, s * inner, 0, 0, 0, ci};
        v[2 * k + 1] = {c * outer, s * outer, 0, 0, 0, co};
    }
    krPrimitiveDraw(v, nullptr, 66, 0x87);
}

void EffectDiscDraw(float radius, int red, int green, int blue, int alpha) {
    KRPRIMVERTEX v[34];
    v[0] = {0, 0, 0, 0, 0,
            uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF)};
    // The rim vertices have colour 0, so the disc fades from its coloured centre to nothing. The
    // last of the 33 wraps onto the angle of the first and closes the fan.
    for (int k = 0; k < 33; ++k) {
        const int a = int16_t(uint16_t(0x8000 + (k + 1) * 2048));
        v[k + 1] = {krCos16(a) * radius, krSin16(a) * radius, 0, 0, 0, 0};
    }
    krPrimitiveDraw(v, nullptr, 34, 0xC7);
}

// ---- point burst ----
void EffectPointInit(EffectPoint* p, const float origin[4], int angle, float speed, int life, int red, int green,
                     int blue) {
    std::memcpy(p->origin, origin, sizeof p->origin);
    p->life = life;
    p->brightness = 64;
    p->vx = krCos16(angle) * speed;
    p->vy = krSin16(angle) * speed;
    p->frame = 0;
    // A random start within the first half wave, 0 to 32764, keeps the points from twinkling in
    // step.
    p->phase = (Rand16() * 32765) >> 16;
    p->x = origin[0];
    p->y = origin[1];
    p->z = origin[2];
    p->spare[0] = p->spare[1] = 0;
    // Stored blue, green, red, alpha; EffectPointBurstDraw puts the bytes together in that order.
    p->colour[0] = uint8_t(blue);
    p->colour[1] = uint8_t(green);
    p->colour[2] = uint8_t(red);
    p->colour[3] = 64;
}

bool EffectPointStep(EffectPoint* p) {
    const int was = p->life;
    // Life goes on falling after the point has died, and the draw skips values of 0 or less. A
    // point with life 3 survives two steps and reports false on the third.
    if (was <= 1) {
        p->life = was - 1;
        return false;
    }
    p->life = was - 1;
    ++p->frame;
    // The increment itself grows, 128, 256, 384 and so on, so the twinkle speeds up with age.
    p->phase += p->frame * 128;
    p->brightness = int(krSin16(int16_t(p->phase & 0xFFFF)) * 191.0f + 64.0f);
    // Near the end a straight fade replaces the sine: 60 when 15 steps of life remain, down to 4
    // at the last one.
    if (was < 17) p->brightness = 4 * p->life;
    p->x += p->vx;
    p->y += p->vy;
    p->colour[3] = uint8_t(p->brightness & 0xFF);
    return true;
}

EffectRecord* EffectPointBurstCreate(int count, const float origin[4], float speedA, float speedB, int lifeA,
                                     int lifeB) {
    return EffectPointBurstColourCreate(count, origin, speedA, speedB, lifeA, lifeB, 255, 255, 255);
}

EffectRecord* EffectPointBurstColourCreate(int count, const float origin[4], float speedA, float speedB, int lifeA,
                                           int lifeB, int red, int green, int blue) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = EffectPointBurstUpdate;
    r->draw = EffectPointBurstDraw;
    r->kill = EffectPointBurstKill;
    r->user[1].i = count;
    // Must be null before the allocation: if that fails, EffectKill runs the kill callback, which
    // would otherwise free a pointer left by the record's previous user.
    r->user[2].p = nullptr;
    for (int i = 0; i < 4; ++i) r->user[3 + i].f = origin[i];
    auto* pts = count > 0 ? static_cast<EffectPoint*>(krMallocMalloc("effect01", size_t(count) * sizeof(EffectPoint), 939))
                          : nullptr;
    if (!pts) {  // no burst without its points
        EffectKill(r);
        return nullptr;
    }
    // Large blocks do not come back zeroed.
    std::memset(pts, 0, size_t(count) * sizeof(EffectPoint));
    r->user[2].p = pts;
    for (int i = 0; i < count; ++i) {
        // The three draws are separate statements because C++ does not fix the order in which
        // arguments are evaluated, and another order would give other points from the same random
        // sequence.
        const int d1 = Rand16();
        const float d2 = EffectRandR();
        const int d3 = RandS16();
        // The upper life limit is not reached: lifeA 20 and lifeB 40 give 20 to 39.
        EffectPointInit(&pts[i], origin, d3, speedA + d2 * (speedB - speedA), lifeA + ((d1 * (lifeB - lifeA)) >> 16),
                        red, green, blue);
    }
    return r;
}

void EffectPointBurstUpdate(EffectRecord* r) {
    auto* pts = static_cast<EffectPoint*>(r->user[2].p);
    int alive = 0;
    for (int i = 0; i < r->user[1].i; ++i) alive += EffectPointStep(&pts[i]) ? 1 : 0;
    // The kill callback frees the point array, so pts must not be used after this.
    if (alive == 0) EffectKill(r);
}

void EffectPointBurstDraw(EffectRecord* r) {
    auto* pts = static_cast<EffectPoint*>(r->user[2].p);
    if (!pts) return;
    // One buffer shared by all bursts and sent in batches: 2500 living points go out as 1024, 1024
    // and 452.
    static KRPRIMVERTEX v[1024];
    int n = 0;
    const int count = int(r->user[1].i);
    bool setUp = false;
    auto flush = [&] {
        if (n > 0) krPrimitiveDraw(v, nullptr, n, 0x07);
        GameDrawnSprites += n;
        n = 0;
    };
    for (int i = 0; i < count; ++i) {
        const EffectPoint& p = pts[i];
        if (p.life <= 0) continue;
        // View and blend mode are set at the first living point, so a burst without one leaves the
        // device state alone.
        if (!setUp) {
            EffectFieldViewSet();
            krDeviceBlendModeSet(1);
            setUp = true;
        }
        v[n++] = {p.x, p.y, p.z, 0, 0,
                  uint32_t(p.colour[3]) << 24 | uint32_t(p.colour[2]) << 16 | uint32_t(p.colour[1]) << 8 | p.colour[0]};
        // Empties the full buffer before the next point could be written past its end.
        if (n == 1024) flush();
    }
    flush();
}

// ---- white flash ----
EffectRecord* EffectWhiteFlashCreate(int frames) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = EffectWhiteFlashUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    r->user[0].i = 0;
    r->user[1].i = frames;
    return r;
}

void EffectWhiteFlashUpdate(EffectRecord* r) {
    const int frames = int(r->user[1].i);
    // One stage per update: start the rise, wait for it, start the fall, then kill. The record
    // does not wait for the fall, which runs on in the flash layer. With 31 frames each half gets
    // 15.
    switch (r->user[0].i) {
        case 0:
            FadeFlashStart(frames / 2, 255, 255, 255, 255, -1.43f);
            r->user[0].i = 1;
            break;
        case 1:
            // The wait reads the shared flash layer, not a count of its own, so it follows
            // whatever fade that layer is running.
            if (FadeFlashLayer().counter >= FadeFlashLayer().length) r->user[0].i = 2;
            break;
        case 2:
            FadeFlashStart(frames / 2, 0, 255, 255, 255, -1.43f);
            r->user[0].i = 3;
            break;
        default:
            EffectKill(r);
            break;
    }
}

// ---- sound fade-out and music change ----
namespace {
void SoundFadeUpdate(EffectRecord* r) {
    // Tested below 0, so 30 frames stop the sound on the 31st update, after the volume fade has
    // had its time; 0 frames stop it on the first.
    if (--r->user[1].i < 0) {
        SoundStop(uint32_t(r->user[0].i));
        EffectKill(r);
    }
}
void BgmChangeUpdate(EffectRecord* r) {
    // Checked on every update, so a change already under way is abandoned at whatever stage it has
    // reached.
    if (GameOverFlag) {
        EffectKill(r);
        return;
    }
    switch (r->user[1].i) {
        case 0:
            if (--r->user[2].i <= 0) r->user[1].i = 1;
            break;
        case 1:
            GameBgmFade(500, 0);  // to silence over half a second
            r->user[1].i = 2;
            break;
        case 2:
            // The 30 updates set by EffectBgmChange match the 500 ms fade at 60 updates a second,
            // so the old music is not cut off while still audible.
            if (--r->user[3].i <= 0) r->user[1].i = 3;
            break;
        case 3:
            GameBgmStop();
            GameBgmOpen(int(r->user[0].i));
            r->user[1].i = 4;
            break;
        case 4:
            if (--r->user[4].i <= 0) r->user[1].i = 5;
            break;
        default:
            GameBgmPlay();
            // Raises the level again after the fade to silence in stage 1.
            GameBgmLevelSet(128);
            EffectKill(r);
            break;
    }
}
}  // namespace

EffectRecord* EffectSoundFadeOut(int frames, uint32_t soundId) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = SoundFadeUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    r->user[0].i = intptr_t(soundId);
    r->user[1].i = frames;
    // Turns frames into milliseconds at 60 a second: 30 frames give 500.
    SoundSetSeVolume(soundId, 0, frames * 1000 / 60);
    return r;
}

EffectRecord* EffectBgmChange(int music) {
    // Null therefore means either that the game is over or that the pool is full.
    if (GameOverFlag) return nullptr;
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = BgmChangeUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    r->user[0].i = music;
    r->user[1].i = 0;
    // Waits of 120, 30 and 20 updates, plus one update each for the fade, the open and the play:
    // the new music starts on the 173rd.
    r->user[2].i = 120;
    r->user[3].i = 30;
    r->user[4].i = 20;
    return r;
}
