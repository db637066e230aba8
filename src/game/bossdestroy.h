// The boss destruction sequence (a six-second show of explosions, converging light streaks, a
// glow, a white-out, a ring, spinning effect models, the stage's voice line and a hail of large
// explosion sprites, with the game slowed during its heaviest part), the controller vibration
// request every effect and enemy uses, and the angle function AngleGet.
#pragma once
#include <cstdint>

#include "src/game/effect.h"

// Vibrates each controller whose player is in play and has the vibration option on, for
// min(frames, 600) frames; a running vibration is neither shortened nor extended. Nothing
// during replay playback or with every option bit clear.
void PadVibrate(int frames);
// The integer part of atan2(dy, dx) x 10430.378 (an Angle16 value, not masked).
int AngleGet(int dy, int dx);

extern const uint32_t BossDestroySoundTable[6];
constexpr uint32_t BOSS_BEAM_TEXTURE = 0x800E0010;
constexpr uint32_t EFFECT_SPIN_MODEL = 0x00054004;

// The record (user words: x, y, spread, counter, state), or null when the pool is full.
EffectRecord* EffectBossDestroyCreate(int x, int y, int spread);
void EffectBossDestroyUpdate(EffectRecord* rec);
EffectRecord* EffectBossGlowCreate(int x, int y);
EffectRecord* EffectBossBeamCreate(int x, int y);
EffectRecord* EffectBeamCreate(const float near[4], const float far[4]);
EffectRecord* EffectBossWhiteoutCreate();
EffectRecord* EffectBossSpinModelsCreate(int x, int y);
void EffectBossDebrisBurst(int x, int y);
