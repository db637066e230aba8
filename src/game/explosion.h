// Explosions: effect records that combine an animated explosion sprite, an expanding ring in the
// screen view and bursts of sparks and shards from the particle pool; small, medium and large
// creators (silent and sounding), lone flying explosion sprites, stand-alone rings and spark
// batches. Every random value comes from krRand in a fixed number and order (replays depend on
// it). With the effect pool exhausted a creator returns null and draws nothing; with the
// particle pool exhausted the sparks and shards are missing but their draws are still made.
#pragma once
#include <cstdint>

#include "src/game/effect.h"
#include "src/korun/krsprite.h"

// The sprite block: 8 user words.
struct ExplosionSprite {
    EffectWord x, y;      // Fixed8
    EffectWord speed;     // 1/256 pixel a frame
    EffectWord heading;   // Angle16
    EffectWord sprite;    // KRSPRITE*
    EffectWord scale;     // float
    EffectWord kind;      // 0..2
    EffectWord frame;
};
// The ring block: 13 user words.
struct ExplosionRing {
    EffectWord boost, span, speed, drop, fadeStart, alpha, x, y, width, frame, radius, end, current;
};
constexpr int EXPLOSION_RING_WORD = 8;  // the ring block's first word in an explosion record

extern KRTEXTURE* ExplosionTexture[3];
extern void* ExplosionAnimation[3];
void ExplosionGraphicsLoad();
void ExplosionGraphicsRelease();

void ExplosionSpriteInit(ExplosionSprite* b, int kind, int x, int y, int heading, int speed, int rotation, float scale);
bool ExplosionSpriteStep(ExplosionSprite* b);  // true once the animation has ended
bool ExplosionRingStep(ExplosionRing* r);      // true once the ring has ended
void ExplosionRingBlockDraw(const ExplosionRing* r);

EffectRecord* ExplosionRingCreate(int speed, int x, int y, int boost, int span, int baseSpeed, int alpha, int fadeStart,
                                  int width);
EffectRecord* ExplosionSmallCreate(int x, int y);
EffectRecord* ExplosionMediumCreate(int x, int y);
EffectRecord* ExplosionLargeCreate(int x, int y);
EffectRecord* ExplosionLargeNoVibrateCreate(int x, int y);
EffectRecord* ExplosionSmallCreateSound(int x, int y);
EffectRecord* ExplosionMediumCreateSound(int x, int y);
EffectRecord* ExplosionLargeCreateSound(int x, int y);
EffectRecord* ExplosionLargeNoVibrateCreateSound(int x, int y);
EffectRecord* ExplosionSpriteCreate(int x, int y, int heading, int speed, int rotation, float scale);
EffectRecord* ExplosionSpriteLargeCreate(int x, int y, int heading, int speed, int rotation, float scale);
// The small explosion's spark batches alone, every speed x factor / 256.
void ExplosionSparksCreate(int x, int y, int factor);
// Kills every active record whose kill callback is ExplosionSpriteKill, newest first.
void ExplosionKillAll();

void ExplosionUpdate(EffectRecord* rec);
void ExplosionDraw(EffectRecord* rec);
void ExplosionSpriteUpdate(EffectRecord* rec);
void ExplosionRingUpdate(EffectRecord* rec);
void ExplosionRingDraw(EffectRecord* rec);
void ExplosionSpriteKill(EffectRecord* rec);
