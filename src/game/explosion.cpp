/*
 * Builds explosions out of effect records: a full one keeps a sprite block at word 0 and a ring
 * block at word 8, while a lone sprite or ring has its single block at word 0. Creators fill the
 * blocks, set the callbacks and then throw sparks and shards into the particle pool, which the
 * record does not track. Each update moves the sprite and widens the ring, and the end of the
 * animation, not of the ring, ends a full explosion. ExplosionGraphicsLoad has to come first,
 * since a sprite without animation data ends at its first update.
 */
#include "src/game/explosion.h"

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krrand.h"

#include "src/korun/krdeterm.h"

KRTEXTURE* ExplosionTexture[3] = {};
void* ExplosionAnimation[3] = {};

namespace {
struct Graphics {
    uint32_t texture, animation;
};
// Indexed by sprite kind. The animation ids are not consecutive, so they cannot be computed from
// the kind.
constexpr Graphics kGraphics[3] = {{0x800E0001, 0x000E0400}, {0x800E0002, 0x000E0401}, {0x800E0003, 0x000E0403}};
constexpr uint32_t kSparkA = 0xFF00FFFFu, kSparkB = 0xFF0000FFu;

// Low16(d) * n >> 16 maps a draw onto 0..n-1 without a modulo; S16 reads the same bits as a signed
// angle, so 0xC000 becomes -16384.
inline int Low16(uint32_t d) { return int(d & 0xFFFF); }
inline int S16(uint32_t d) { return int(int16_t(d & 0xFFFF)); }

ExplosionSprite* SpriteBlock(EffectRecord* r) { return EffectUser<ExplosionSprite>(r, 0); }
ExplosionRing* RingBlock(EffectRecord* r, int word) { return EffectUser<ExplosionRing>(r, word); }

void Place(ExplosionSprite* b) {
    auto* s = static_cast<KRSPRITE*>(b->sprite.p);
    if (!s) return;
    s->angleOffset = 0xC000;
    // The axes swap here: the block's y gives the sprite's x and its x the sprite's y, about the
    // centre 320, 240.
    s->x = int(float(b->y.i) * COORD_SCREEN_K + 320.0f);
    s->y = int(float(b->x.i) * COORD_SCREEN_K + 240.0f);
    // The depth drifts with age, so sprites of one kind but different ages get different z values.
    // At frame 40 n is 0.0005, which raises z for kinds 0 and 1 and lowers it for kind 2.
    float n = float(b->frame.i) * 0.0000125f;
    if (b->kind.i == 2) n = -n;
    s->z = 1.0f / (1.505f - n);
}

void RingBlockInit(ExplosionRing* r, int speed, int x, int y, int boost, int span, int baseSpeed, int alpha,
                   int fadeStart, int width) {
    r->boost.i = boost;
    r->span.i = span;
    r->speed.i = speed;
    // Only the difference is kept: ExplosionRingStep adds a shrinking share of drop on top of
    // speed. The position loses its Fixed8 fraction below, while the radius starts at 256, one
    // whole unit.
    r->drop.i = speed - baseSpeed;
    r->fadeStart.i = fadeStart;
    r->alpha.i = alpha;
    r->x.i = x >> 8;
    r->y.i = y >> 8;
    r->width.i = width;
    r->frame.i = 0;
    r->radius.i = 256;
    r->end.i = boost + span;
    r->current.i = alpha;
}

// The spark batches of the small and medium explosions. The loop counts the sparks it asked
// for, made or not, so a full particle pool still ends it (and still makes every draw).
void SmallSparkBatches(int x, int y, int factor) {
    int asked = 0;
    // A batch shares one heading and holds one or two sparks, each faster than the last, so the
    // total is 20 or 21. The factor scales the batch's starting speed of 76..512 before the steps
    // of 64..128 are added.
    while (asked < 20) {
        const uint32_t d1 = krRand(), d2 = krRand(), d3 = krRand();
        const int n = 1 + int((d1 >> 15) & 1);
        const int heading = S16(d2);
        int speed = 76 + ((Low16(d3) * 437) >> 16);
        if (factor != 256) speed = speed * factor / 256;
        for (int i = 0; i < n; ++i) {
            ParticleSparkCreate(x, y, heading, speed, speed * 80 / 768, 1.0f, kSparkA, kSparkB, 1);
            // Drawn after the last spark of a batch too; skipping it there would shift every later
            // random value.
            speed += 64 + ((Low16(krRand()) * 65) >> 16);
            ++asked;
        }
    }
}

EffectRecord* ExplosionRecord(int kind, float scale, int x, int y, int boost, int span, int speed, int drop, int width) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ExplosionUpdate;
    r->draw = ExplosionDraw;
    r->kill = ExplosionSpriteKill;
    ExplosionSpriteInit(SpriteBlock(r), kind, x, y, 0, 0, 0, scale);
    // RingBlockInit subtracts its base speed again, so passing speed - drop stores exactly drop:
    // 768 and 384 go in as base 384 and come out as 384.
    RingBlockInit(RingBlock(r, EXPLOSION_RING_WORD), speed, x, y, boost, span, speed - drop, 255, 0, width);
    // The first word past both blocks: 8 sprite words and 13 ring words fill 0..20.
    r->user[21].i = 0;
    return r;
}

EffectRecord* LoneSprite(int kind, int x, int y, int heading, int speed, int rotation, float scale) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ExplosionSpriteUpdate;
    // There is no ring block in this record, so nothing for a draw callback to read.
    r->draw = nullptr;
    r->kill = ExplosionSpriteKill;
    ExplosionSpriteInit(SpriteBlock(r), kind, x, y, heading, speed, rotation, scale);
    return r;
}

EffectRecord* Large(int x, int y, bool vibrate) {
    EffectRecord* r = ExplosionRecord(1, 1.0f, x, y, 15, 15, 1024, 512, 32);
    if (!r) return nullptr;
    int asked = 0;
    // As in SmallSparkBatches, but with one to three sparks a batch, so 40 to 42 in all.
    while (asked < 40) {
        const uint32_t d1 = krRand(), d2 = krRand(), d3 = krRand();
        const int n = 1 + ((Low16(d1) * 3) >> 16);
        const int heading = S16(d2);
        int speed = 153 + ((Low16(d3) * 872) >> 16);
        for (int i = 0; i < n; ++i) {
            ParticleSparkCreate(x, y, heading, speed, speed * 80 / 1536, 1.0f, kSparkA, kSparkB, 1);
            speed += 128 + ((Low16(krRand()) * 129) >> 16);
            ++asked;
        }
    }
    for (int i = 0; i < 10; ++i) {
        const int heading = S16(krRand());
        const int speed = 256 + ((Low16(krRand()) * 513) >> 16);
        // Life follows speed, and the shard's timings follow life: speed 768 gives life 60 and
        // passes 20, 40 and 21; speed 256 gives life 20 and passes 6, 13 and 6.
        const int life = speed * 60 / 768;
        const int fade = 2 * life / 3;
        ParticleShardCreate(x, y, heading, speed, life / 3, fade, fade * 32 / 60);
    }
    for (int i = 0; i < 3; ++i) {
        const int heading = S16(krRand());
        const int rotation = S16(krRand());
        const int speed = 307 + ((Low16(krRand()) * 78) >> 16);
        LoneSprite(1, x, y, heading, speed, rotation, 1.0f);
        if (vibrate) PadVibrate(10);
    }
    return r;
}
}  // namespace

void ExplosionGraphicsLoad() {
    for (int k = 0; k < 3; ++k) {
        ExplosionTexture[k] = krTextureGetByID(kGraphics[k].texture);
        ExplosionAnimation[k] = krFileMeMOpenByID(kGraphics[k].animation);
    }
}

void ExplosionGraphicsRelease() {
    for (int k = 0; k < 3; ++k) {
        krTextureRelease(ExplosionTexture[k]);
        ExplosionTexture[k] = nullptr;
        if (ExplosionAnimation[k]) krFileMemClose(ExplosionAnimation[k]);
        ExplosionAnimation[k] = nullptr;
    }
}

// The kind must be 0..2, as it indexes both graphics arrays unchecked. A failed krSpriteCreate
// leaves a null sprite, which Place skips and ExplosionSpriteStep reports as ended.
void ExplosionSpriteInit(ExplosionSprite* b, int kind, int x, int y, int heading, int speed, int rotation, float scale) {
    b->frame.i = 0;
    b->kind.i = kind;
    KRSPRITE* s = krSpriteCreate();
    b->sprite.p = s;
    if (s) {
        if (ExplosionTexture[kind]) krMaterialTextureSet(ExplosionTexture[kind], s->mat);
        if (ExplosionAnimation[kind]) krSpAnimSetData(s, ExplosionAnimation[kind], 1);
        s->flags = (s->flags & ~0x20u) | KRSP_DISP | KRSP_ONESHOT;
        s->scaleX = s->scaleY = scale;
        s->angle = rotation;
    }
    b->scale.f = scale;
    b->x.i = x;
    b->y.i = y;
    b->heading.i = heading;
    b->speed.i = speed;
    // Comes last because Place reads the position, kind and frame set above.
    Place(b);
}

bool ExplosionSpriteStep(ExplosionSprite* b) {
    b->x.i += SinTableCos(int(b->heading.i)) * int(b->speed.i) / 256;
    b->y.i += SinTableSin(int(b->heading.i)) * int(b->speed.i) / 256;
    Place(b);
    // The growth is taken from the stored scale, which never changes here, so it is linear and
    // does not compound: at frame 90 a kind-1 sprite stands at 1.5 times its scale.
    float s = b->scale.f;
    // A kind-1 sprite holds its scale for 40 frames, then grows by a hundredth of it a frame.
    if (b->kind.i == 1 && b->frame.i >= 40) s = b->scale.f * (float(b->frame.i - 40) * 0.01f + 1.0f);
    auto* sp = static_cast<KRSPRITE*>(b->sprite.p);
    if (sp) sp->scaleX = sp->scaleY = s;
    ++b->frame.i;
    // No sprite or no animation: nothing to wait for.
    return !sp || !sp->anim.data || sp->anim.index == -1;
}

bool ExplosionRingStep(ExplosionRing* r) {
    const int frame = int(r->frame.i), end = int(r->end.i), boost = int(r->boost.i), span = int(r->span.i);
    if (frame >= end) {
        // A finished ring inside a running explosion is stepped again on later updates; radius 0
        // keeps ExplosionRingBlockDraw from showing it.
        r->radius.i = 0;
        return true;
    }
    int grow = int(r->speed.i);
    // The extra speed runs out at frame boost. For the small explosion (speed 768, drop 384, boost
    // and span 10) the radius gains 1152 at frame 0, 960 at frame 5 and 768 from frame 10 on.
    if (frame <= boost && span != 0) grow += (boost - frame) * int(r->drop.i) / span;
    r->radius.i += grow;
    const int fade = int(r->fadeStart.i);
    // Frame is below end here, so reaching fadeStart means end - fade is above 0. With alpha 255,
    // fadeStart 0 and end 20, frame 5 gives 191 and frame 19 gives 12.
    if (frame >= fade) r->current.i = (end - frame) * int(r->alpha.i) / (end - fade);
    ++r->frame.i;
    return false;
}

void ExplosionRingBlockDraw(const ExplosionRing* r) {
    if (r->radius.i <= 0) return;
    const int outer = int(r->radius.i / 256);
    // Until the radius exceeds the width the inner edge is held at 0 and the ring is a filled
    // disc: radius 1408 and width 16 give outer 5, inner 0.
    int inner = outer - int(r->width.i);
    if (inner < 0) inner = 0;
    EffectViewScreenSet();
    krDeviceBlendModeSet(1);
    JikiRingDraw(float(r->x.i) * 1.0485193f, float(r->y.i) * 1.0485193f, -1.48f, float(outer), float(inner),
                 int(r->current.i));
    krDeviceBlendModeSet(0);
}

EffectRecord* ExplosionRingCreate(int speed, int x, int y, int boost, int span, int baseSpeed, int alpha, int fadeStart,
                                  int width) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = ExplosionRingUpdate;
    r->draw = ExplosionRingDraw;
    // A lone ring owns no sprite to release, and without this callback ExplosionKillAll passes it
    // by.
    r->kill = nullptr;
    RingBlockInit(RingBlock(r, 0), speed, x, y, boost, span, baseSpeed, alpha, fadeStart, width);
    return r;
}

EffectRecord* ExplosionSmallCreate(int x, int y) {
    EffectRecord* r = ExplosionRecord(0, 1.0f, x, y, 10, 10, 768, 384, 16);
    if (r) SmallSparkBatches(x, y, 256);
    return r;
}

EffectRecord* ExplosionMediumCreate(int x, int y) {
    // Reuses the small explosion's kind-0 sprite at double scale and its spark batches; the ring
    // and the vibration set it apart.
    EffectRecord* r = ExplosionRecord(0, 2.0f, x, y, 11, 11, 930, 465, 20);
    if (!r) return nullptr;
    SmallSparkBatches(x, y, 256);
    PadVibrate(6);
    return r;
}

EffectRecord* ExplosionLargeCreate(int x, int y) { return Large(x, y, true); }
EffectRecord* ExplosionLargeNoVibrateCreate(int x, int y) { return Large(x, y, false); }

EffectRecord* ExplosionSmallCreateSound(int x, int y) {
    EffectRecord* r = ExplosionSmallCreate(x, y);
    // Plays even when no record could be made, as does the medium sound; the large explosions
    // sound only when created.
    GameSoundPlay(0x7502);
    return r;
}
EffectRecord* ExplosionMediumCreateSound(int x, int y) {
    EffectRecord* r = ExplosionMediumCreate(x, y);
    GameSoundPlay(0x8503);
    return r;
}
EffectRecord* ExplosionLargeCreateSound(int x, int y) {
    EffectRecord* r = ExplosionLargeCreate(x, y);
    if (r) GameSoundPlay(0xC504);
    return r;
}
EffectRecord* ExplosionLargeNoVibrateCreateSound(int x, int y) {
    EffectRecord* r = ExplosionLargeNoVibrateCreate(x, y);
    if (r) GameSoundPlay(0xC504);
    return r;
}

EffectRecord* ExplosionSpriteCreate(int x, int y, int heading, int speed, int rotation, float scale) {
    return LoneSprite(0, x, y, heading, speed, rotation, scale);
}
EffectRecord* ExplosionSpriteLargeCreate(int x, int y, int heading, int speed, int rotation, float scale) {
    EffectRecord* r = LoneSprite(1, x, y, heading, speed, rotation, scale);
    // Not tied to the record: the pad vibrates even when the pool gave none.
    PadVibrate(10);
    return r;
}

void ExplosionSparksCreate(int x, int y, int factor) { SmallSparkBatches(x, y, factor); }

void ExplosionKillAll() {
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // Read before EffectKill, which takes the record off the list being walked.
        EffectRecord* next = r->next;
        if (r->kill == ExplosionSpriteKill) EffectKill(r);
        r = next;
    }
}

void ExplosionUpdate(EffectRecord* r) {
    // Once killed, the record must not be touched, hence the return before the ring step. The
    // ring's own result is ignored.
    if (ExplosionSpriteStep(SpriteBlock(r))) {
        EffectKill(r);
        return;
    }
    ExplosionRingStep(RingBlock(r, EXPLOSION_RING_WORD));
}
void ExplosionDraw(EffectRecord* r) { ExplosionRingBlockDraw(RingBlock(r, EXPLOSION_RING_WORD)); }
void ExplosionSpriteUpdate(EffectRecord* r) {
    if (ExplosionSpriteStep(SpriteBlock(r))) EffectKill(r);
}
void ExplosionRingUpdate(EffectRecord* r) {
    if (ExplosionRingStep(RingBlock(r, 0))) EffectKill(r);
}
void ExplosionRingDraw(EffectRecord* r) { ExplosionRingBlockDraw(RingBlock(r, 0)); }
void ExplosionSpriteKill(EffectRecord* r) {
    ExplosionSprite* b = SpriteBlock(r);
    if (b->sprite.p) krSpriteDestroy(static_cast<KRSPRITE*>(b->sprite.p));
    // Cleared so that a second call cannot destroy the same sprite twice.
    b->sprite.p = nullptr;
}
