// Composite 3D effects with which bosses die and stages punctuate big events, and their pieces:
// smoke puffs, glow sparks, spinning glows, glowing discs, debris, burst glows, spark bursts,
// spinning effect models and electric arcs. All live in the play field (world units; a Fixed8
// point is converted by x 3.90625e-7), are drawn in the play-field camera's view and are
// additive. A piece that the pool cannot supply is missing; its own set-up draws are not made
// (the placing draws of the "...At" helpers are the caller's and are always made).
#pragma once
#include <cstdint>

#include "src/game/effect.h"

void EffectSmokeCreate(const float pos[4]);
void EffectSmokeAt(const float point[4]);         // two placing draws first
void EffectGlowSparkAt(const float point[4]);     // three placing draws first
void EffectSpinGlowAt(const float point[4]);      // three placing draws first
EffectRecord* EffectGlowDiscCreate(const float pos[4]);
// The glowing disc: EffectDiscDraw of the radius, white with the alpha, at the position in the
// play-field view, additive.
void EffectGlowDiscDraw(const float pos[4], float radius, int alpha);
EffectRecord* EffectSpinModelCreate(const float pos[4]);
void EffectTexRingAt(const float point[4]);
// At most 9 sparks: a larger count makes nothing.
EffectRecord* EffectSparkBurstCreate(int count, const float pos[4], float speedA, float speedB, int lifeA, int lifeB);
EffectRecord* EffectDebrisCreate(const float pos[4], const float velocity[3], const float scale[3], float decay);
EffectRecord* EffectBurstGlowCreate(const float pos[4], const float velocity[3], float size, float decay);
// An electric arc following *pos at the size *size for life frames.
EffectRecord* EffectArcCreate(const float* pos, const float* size, int life);

// Composites. The done flags are the owner's ints, set to 1 at the end of the blast.
EffectRecord* EffectModelDeathCreate(KROBJECT* model, float offsetX, float offsetY, int* done);
EffectRecord* EffectModelBlastCreate(KROBJECT* model, int* done);
// x and y are Fixed8 values given as floats; z passes unchanged.
void EffectFlashBurstCreate(const float point[4]);
