// Camera objects ("CA"), light objects ("LI"), the fade type ("FC") and the scene root: the
// one KRSCENE that tells every model which camera it is seen through and which four lights
// shine on it.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"

struct KRCAMERA {
    float head[12];       // set at creation; no drawing code reads them
    KRMATRIX view;        // computed by the view update
    int16_t viewport[4];
    float fov;            // radians
    float proj[9];        // [0]: the focal length 512 / tan(fov / 2) / 2
    KROBJECT* target;     // always null here
    uint8_t spare[544 - 48 - 64 - 8 - 4 - 36 - 8];
};

struct KRLIGHT {
    float dir[4];
    float colour[4];
    float level;          // 1.0 on the game's key light, 0.2 on its ambient light
    int32_t words[3];
    int32_t zero;
};

struct KRSCENE {
    KROBJECT* camera;
    KROBJECT* light[4];
};

constexpr uint16_t KRCA_OBJTYPE = KROB_OBJTYPE('C', 'A');
constexpr uint16_t KRLI_OBJTYPE = KROB_OBJTYPE('L', 'I');
constexpr uint16_t KRFC_OBJTYPE = KROB_OBJTYPE('F', 'C');

extern int krCameraPreset;     // orientation preset 0..3 of the rotated screen modes
extern KRSCENE* krScene;       // the current scene
extern KROBJECT* krSceneDefaultCamera;
// The field of view cached by krCameraViewGet: 16-bit units, radians, 640-wide focal length.
extern int krCameraFov16;
extern float krCameraFovRad;
extern float krCameraFocal;

void krCameraInit();
KROBJECT* krCameraCreate();
void krCameraFovSet(KROBJECT* camera, int angle);
void krCameraViewGet(KROBJECT* camera, KRMATRIX* out);
void krCameraViewUpdate(KROBJECT* camera);
// The field-of-view motion channel (kind 41): keys {i16 frame, i16 angle}, the angle
// interpolated and set as krCameraFovSet does.
struct KRCHANNEL;
void krCameraFovChannel(KROBJECT* camera, void* unused, KRCHANNEL* channel);

void krLightInit();
KROBJECT* krLightCreate();
void krLightColorRGBSet(KROBJECT* light, float r, float g, float b);
void kr_light_destroy_func(KROBJECT* obj, void* record);

void krFadeInit();

// Engine start-up: the default scene (a camera and four lights under "ENV").
void krSceneInit();
