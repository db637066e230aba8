// Device states for the draw records that follow (blend mode, fog word), the material setters
// shared by sprites and primitives, and the 4,096-entry float sine table.
#pragma once
#include <cstdint>

#include "src/korun/krmem.h"
#include "src/korun/krtex.h"

// A material: colour bytes c0..c3 (128 = full intensity for c0..c2, c3 the alpha), the bound
// texture, the blend mode (0 normal, 1 and 2 without the colour, 2 additive), the selected
// bound (-1 the whole texture) and the texture rectangle relative to it.
struct KRMATERIAL {
    uint8_t colour[4];
    KRTEXTURE* tex;
    int32_t blend;
    int32_t bound;
    int16_t u, v, width, height;
    uint8_t spare[304 - 32];  // the record's remaining words (unused here)
};

extern KRMEM_POOL* krMaterialPool;
void krMaterialInit();
KRMATERIAL* krMaterialCreate();  // zeroed, colour 0xFF808080, bound -1
void krMaterialRelease(KRMATERIAL* m);  // gives back one texture use and the record
void krMaterialTextureSet(KRTEXTURE* texture, KRMATERIAL* material);
void krMaterialBoundSet(int index, KRMATERIAL* material);
void krMaterialRectSet(KRMATERIAL* material, int u, int v, int width, int height);

// Render-state switch with Direct3D's state numbers: 20 destination blend, 171 blend
// operation, 28 fog enable, 202 the state-202 bit, 201 the 2D sprite state, 34 fog colour
// (not supported); anything else has no effect on drawing.
void krDeviceRenderStateSet(int state, uint32_t value);
void krDeviceBlendModeSet(int mode);
extern uint32_t krDeviceState202;
extern uint32_t krDeviceSprite2D;

// sin and cos of i * 2 pi / 4096, indexed by angle16 >> 4.
extern float krSinTable[4096][2];
void krSinTableInit();
inline float krSin16(int angle) { return krSinTable[(angle & 0xFFFF) >> 4][0]; }
inline float krCos16(int angle) { return krSinTable[(angle & 0xFFFF) >> 4][1]; }
