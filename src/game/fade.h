// The fade object: a full-screen colour overlay with two layers, each moving its opacity
// linearly to a target over a number of frames: the fade layer (fades to and from black by
// the front end and game flow, who write its fields directly) and the flash layer (white and
// coloured flashes of effects and stages). One engine object, "FADE", steps both and draws the
// first non-zero layer (fade layer first). The layers are global: they survive the object.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"

struct FadeLayer {
    float depth;     // -1 / z of the overlay's depth z
    int32_t level;   // 0..255
    int32_t length;  // frames of the move (at least 1 once started)
    int32_t counter; // frames done
    int32_t start, target;
    int32_t red, green, blue;
};

extern FadeLayer FadeLayers[2];  // [0] fade layer, [1] flash layer
inline FadeLayer& FadeFadeLayer() { return FadeLayers[0]; }
inline FadeLayer& FadeFlashLayer() { return FadeLayers[1]; }
extern KROBJECT* FadeObject;

// Creates the FADE object (replacing one still alive) and resets both layers (levels and counts 0, white, depth 0.6993007).
void FadeInit();
// Both layers back to their reset state (as FadeInit leaves them), the object untouched.
void FadeReset();
// Destroys the FADE object when one is alive and forgets it; the layers stay as they are.
void FadeDestroy();
// A fade-layer move: length = frames (at least 1), from the current level to target, colour,
// depth factor as given (the fade layer's users give the factor itself, not z).
void FadeFadeStart(int frames, int target, int red, int green, int blue, float depthFactor);
// A flash-layer move: length = frames (at least 1), from the current level to target, colour,
// depth factor -1 / z.
void FadeFlashStart(int frames, int target, int red, int green, int blue, float z);
// The object's callbacks: one step of both layers; the overlay of the first non-zero layer.
void FadeStep(KROBJECT* obj, void* arg);
void FadeDraw(KROBJECT* obj, void* data);
