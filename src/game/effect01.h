// Common effect records: a curtain of falling textured pieces (rain), two kinds of expanding
// 3D ring (textured and plain "shock" ring), a burst of twinkling points, a full-screen white
// flash through the fade object, a timed fade-out of a looping sound and a timed music change,
// with the ring-strip and disc drawing routines and the effect texture set. All 3D kinds are
// drawn in the play-field camera's view. With the effect pool exhausted every creator returns
// null and does nothing else (no draws, no allocation, no sound change).
#pragma once
#include <cstdint>

#include "src/game/effect.h"

// The effect texture set, taken by EffectTextureSetLoad until EffectTextureSetRelease.
enum EffectTextureIndex { EFFTEX_SPINGLOW, EFFTEX_GLOW, EFFTEX_CORE, EFFTEX_BAND, EFFTEX_ARC, EFFTEX_COUNT };
// The ring texture of the textured ring; each stage's resource set-up holds it.
constexpr uint32_t EFFECT_RING_TEXTURE = 0x800E0005;
extern const uint32_t EffectTextureIds[EFFTEX_COUNT];
extern KRTEXTURE* EffectTextures[EFFTEX_COUNT];
void EffectTextureSetLoad();
void EffectTextureSetRelease();

// Rain: count pieces (1..7), respawning while the timer (frames; -1 for ever) is non-zero.
EffectRecord* EffectRainCreate(int count, KRTEXTURE* texture, int frames, float sizeA, float sizeB, float speedA,
                               float speedB);
void EffectRainUpdate(EffectRecord* rec);
void EffectRainDraw(EffectRecord* rec);

// Ring user words (both kinds).
enum EffectRingWord {
    RING_POS = 0, RING_ORIENT = 4, RING_BOOST = 8, RING_SPAN, RING_FADE, RING_END, RING_RADIUS, RING_SPEED,
    RING_DROP, RING_WIDTH, RING_ALPHA, RING_TEX_ANIM = 17, RING_TEX_FRAME = 18, RING_SHOCK_FRAME = 17,
};
// Creates a ring; the textured one returns its user area (null when no record was had).
EffectWord* EffectTexRingCreate(const float pos[4], const float orient[4], int boost, int span, float speed,
                                float baseSpeed, int fadeStart, float width);
void EffectShockRingCreate(const float pos[4], const float orient[4], int boost, int span, float speed,
                           float baseSpeed, int fadeStart, float width);
// 33 vertex pairs around -180..180 degrees in the current matrix's XY plane; colours are words
// with red in the low byte.
void EffectRingStripDraw(float inner, float outer, uint32_t innerColour, uint32_t outerColour);
// A fan of the centre (the colour given) and 33 rim vertices of colour 0.
void EffectDiscDraw(float radius, int red, int green, int blue, int alpha);

// One point of a point burst (64 bytes).
struct EffectPoint {
    float origin[4];
    float vx, vy;
    int32_t frame;
    int32_t life;
    int32_t brightness;
    int32_t phase;
    float x, y, z;
    int32_t spare[2];
    uint8_t colour[4];  // blue, green, red, alpha
};
static_assert(sizeof(EffectPoint) == 64);
// Point burst: user word 1 the count, 2 the point array (static heap, cleared here), 3..6 the
// origin. Four draws per point.
EffectRecord* EffectPointBurstCreate(int count, const float origin[4], float speedA, float speedB, int lifeA,
                                     int lifeB);
// The same with points of one colour (the plain burst's are white).
EffectRecord* EffectPointBurstColourCreate(int count, const float origin[4], float speedA, float speedB, int lifeA,
                                           int lifeB, int red, int green, int blue);
// Sets a point up (one draw: the twinkle phase).
void EffectPointInit(EffectPoint* p, const float origin[4], int angle, float speed, int life, int red, int green,
                     int blue);
// One step of a point; false when the point is dead (nothing else changes then).
bool EffectPointStep(EffectPoint* p);
void EffectPointBurstUpdate(EffectRecord* rec);
void EffectPointBurstDraw(EffectRecord* rec);

// White flash: user word 0 the state (0..3), 1 the frames.
EffectRecord* EffectWhiteFlashCreate(int frames);
void EffectWhiteFlashUpdate(EffectRecord* rec);
// Fades the sound out over frames and stops it after frames + 1 updates.
EffectRecord* EffectSoundFadeOut(int frames, uint32_t soundId);
// After 120 frames fades the music out, opens and starts the music number; nothing while game
// sound is muted (and ends at any update that finds it muted).
EffectRecord* EffectBgmChange(int music);
