// Explosions (effect records): small, medium and large explosions with their sounds, lone
// explosion sprites, rings and spark bursts. Positions are Fixed8. Every creator may return
// null (pool full). Main thread only.
#pragma once
#include <cstdint>

struct EffectRecord;

EffectRecord* ExplosionSmallCreateSound(int32_t x, int32_t y);
EffectRecord* ExplosionMediumCreateSound(int32_t x, int32_t y);
// A lone explosion sprite of kind 0 (ExplosionSpriteCreate) or kind 1 with a 10-frame vibration
// (ExplosionSpriteLargeCreate).
EffectRecord* ExplosionSpriteCreate(int32_t x, int32_t y, int heading, int speed, int rotation, float scale);
EffectRecord* ExplosionSpriteLargeCreate(int32_t x, int32_t y, int heading, int speed, int rotation, float scale);
EffectRecord* ExplosionRingCreate(int speed, int32_t x, int32_t y, int boost, int span, int baseSpeed, int alpha,
                                  int fadeStart, int width);
// The small explosion's spark burst alone, spark speeds x factor / 256.
void ExplosionSparksCreate(int32_t x, int32_t y, int factor);

// What the pending explosions were last asked for (tests read it; the effects code drops it).
struct ExplosionPendingLog {
    int largeCalls;
    int largeHeadings[8];  // the first eight large sprites' headings
    int32_t largeX[8], largeY[8];
};
extern ExplosionPendingLog ExplosionPending;
