// Contract: the renderer. For the engine and the game: the light sets, the screen orientation
// and screen mode, FogSet and WorldProjectionSet; the device, the per-frame calls, the batch and
// the immediate primitives are the platform's own (frame driver, side panels, read-error screen).
//
// The packet renderer: turns packets into Direct3D 8 draw calls through one system-memory
// batch of 2,048 vertices, drawn with a single user-pointer call whenever the state changes,
// the batch is nearly full or a frame part ends. Owns the device's render states, texture
// stage states, material, lights and transforms for the two drawing spaces (world-space 3D
// and 640 x 480 screen space, which the screen orientation can turn by 90 degrees).
#pragma once
#include <cstdint>

#include "win/api/packet.h"

class IDirect3DDevice8;
class IDirect3DBaseTexture8;

constexpr int RENDER_BATCH_VERTICES = 2048;
constexpr int RENDER_BATCH_FLUSH_AT = 2016;
constexpr int RENDER_LIGHT_SET_MAX = 190;  // light sets a step may commit
constexpr int RENDER_LIGHT_SETS = RENDER_LIGHT_SET_MAX + 2;

// The device the renderer draws on (the live one, or a recording one in tests). Null: every
// draw is dropped.
void RenderDeviceSet(IDirect3DDevice8* device);
IDirect3DDevice8* RenderDevice();

// ---- light sets ----
struct LightSetLight {
    float r, g, b;
    float x, y, z;       // position (point) or direction
    float level;         // range or level
    float attenuation;
    uint8_t kind;        // 1 point, otherwise directional
    uint8_t enabled;
    uint8_t pad[2];
};
struct LightSet {
    float level;
    float ambient[3];
    float intensity;
    int32_t mode, count;  // written by the model drawer
    LightSetLight light[3];
};
// Index 0 unused; entries 1 .. gLightSetCount - 1 committed this step (gLightSetCount is the
// next free entry, 1 after PacketBufferReset).
extern LightSet gLightSets[RENDER_LIGHT_SETS];

// The screen orientation, the clear colour, the draw flag and the draw-call counts are fields
// of gDrawState (win/api/packet.h).

void RenderInit();
// The frame loop's three calls: once per presented frame before its steps (default states,
// the normal-mode projection, fog states); at the start of each game step (screen projection,
// default 2D states, a new batch, RenderStepBegin, PacketBufferReset); after each step's
// DrawFrameOutput (close the batch, drawing what it holds).
void RenderFramePrepare();
void RenderStepPrepare(int drawFlag);
void RenderStepEnd();  // allocates nothing: the batch is static; sets the start-up values
void RenderStepBegin(int drawFlag);
void RenderFrameStates();
void RenderStepStates();
void FogSet(float start, float end, float strength, uint32_t colour);
void FogStates();

void ScreenProjectionSet(int mode);
void WorldProjectionSet(const float* matrix);  // null: identity world

// ---- the batch ----
void DrawBatchBegin();
void DrawBatchFlush();  // draw what the batch holds and open a new one (forgets the caches)
void DrawBatchClose();  // draw what the batch holds and leave it closed (end of a step)
void DrawBatchCheck();
int DrawBatchCount();   // vertices in the open batch

void DrawPacket(Packet* p);

// ---- immediate primitives for the platform's own screens ----
// Their z is the device depth before the screen projection's z + 1 (the side panels at
// -0.9238 lie in front of the border boxes at -0.9, both in front of every packet).
void DrawTexturedRect(int32_t texture, float x, float y, float z, float w, float h,
                      int u0, int v0, int u1, int v1, const uint32_t colours[4]);
void DrawGradientRect(float x, float y, float w, float h, const uint32_t colours[4]);
void DrawTexturedStrip(int32_t texture, const PacketTexVertex* v, int count);
void DrawFilledRect(uint32_t colour, float x, float y, float w, float h, float z);

void MaterialSet(uint32_t diffuse, uint32_t specular, uint32_t ambient, float power);
int LightSetApply(uint32_t index);  // 1 normal, 2 bright, -1 invalid
