/*
 * Runs two colour overlays from one engine object. A start call only records a move in its layer;
 * FadeStep then works out the level each step and FadeDraw paints a single quad from the first
 * layer that is not at 0. Without the object the layers keep their values but neither move nor
 * show.
 */
#include "src/game/fade.h"

#include <cstring>

#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

FadeLayer FadeLayers[2];
KROBJECT* FadeObject = nullptr;

namespace {
// Equals -1 / z for z = -1.43.
constexpr float kDefaultDepth = 0.6993007f;

// Forgets the object when the engine frees it, so FadeInit never touches a freed record.
void FadeObjectForget(KROBJECT* obj, void*) {
    if (obj == FadeObject) FadeObject = nullptr;
}

KROBJECT* FadeObjectCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "FADE");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags & ~KROB_FLAG_INHERIT) | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT);
    krObjectMatrixFuncSet(o);
    o->updateFunc = FadeStep;
    krObjectDrawFuncSet(o, FadeDraw);
    o->destroyFunc = FadeObjectForget;
    krObjectVisibleSet(o, 1);
    return o;
}
}  // namespace

void FadeReset() {
    for (auto& l : FadeLayers) {
        l = FadeLayer{};
        l.red = l.green = l.blue = 255;
        l.depth = kDefaultDepth;
    }
}

void FadeDestroy() {
    // An object already marked for destruction is only forgotten, not destroyed again.
    if (FadeObject && !krObjectIsDestroy(FadeObject)) krObjectDestroy(FadeObject);
    FadeObject = nullptr;
}

void FadeInit() {
    // One overlay at a time: a FADE object still alive is replaced.
    FadeDestroy();
    FadeObject = FadeObjectCreate();
    FadeReset();
}

void FadeFadeStart(int frames, int target, int red, int green, int blue, float depthFactor) {
    FadeLayer& l = FadeFadeLayer();
    // A length of 0 would make FadeStep skip the layer and never reach the target; with 1 it
    // arrives on the next step.
    l.length = frames < 1 ? 1 : frames;
    // Starting from the present level lets a new move take over a running one without a jump.
    l.start = l.level;
    l.target = target;
    l.counter = 0;
    l.red = red;
    l.green = green;
    l.blue = blue;
    l.depth = depthFactor;
}

void FadeFlashStart(int frames, int target, int red, int green, int blue, float z) {
    FadeLayer& l = FadeFlashLayer();
    l.length = frames < 1 ? 1 : frames;
    l.start = l.level;
    l.target = target;
    l.counter = 0;
    l.red = red;
    l.green = green;
    l.blue = blue;
    // z must not be 0.
    l.depth = -1.0f / z;
}

void FadeStep(KROBJECT*, void*) {
    for (auto& l : FadeLayers) {
        if (l.counter >= l.length) continue;
        ++l.counter;
        // Computed from start each time, so rounding does not build up and the last step lands
        // exactly on target: 0 to 255 over 10 frames gives 25, 127 at step 5, then 255. A level
        // written from outside during a move is overwritten here.
        l.level = l.start + (l.target - l.start) * l.counter / l.length;
    }
}

void FadeDraw(KROBJECT*, void*) {
    const FadeLayer* l = nullptr;
    for (auto& layer : FadeLayers)
        if (layer.level != 0) {
            l = &layer;
            break;
        }
    if (!l) return;
    // The level is clamped because higher bits would be lost in the shift: 256 would turn fully
    // transparent. Colours are masked instead, so 256 wraps to 0.
    const int level = l->level < 0 ? 0 : (l->level > 255 ? 255 : l->level);
    const uint32_t colour = uint32_t(level) << 24 | uint32_t(l->red & 0xFF) << 16 |
                            uint32_t(l->green & 0xFF) << 8 | uint32_t(l->blue & 0xFF);
    // The whole 640 x 480 screen about its centre (the renderer turns the picture for the
    // rotated screen modes).
    const float cx[4] = {-320, 320, -320, 320}, cy[4] = {-240, -240, 240, 240};
    KRPRIMVERTEX v[4];
    for (int i = 0; i < 4; ++i) v[i] = {cx[i] + 320.0f, cy[i] + 240.0f, l->depth, 0, 0, colour};
    krDeviceRenderStateSet(19, 5);
    krDeviceRenderStateSet(20, 6);
    krPrimitiveDraw(v, nullptr, 4, 0x83);
}
