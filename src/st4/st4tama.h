// Stage 4's six wall-aware bullet kinds: ordinary enemy bullets of the pool that know the
// corridor's two walls through per-kind wall lines (the wall's x moved inward by the kind's
// radius) which the mid-boss sets every frame. Kind 0 bounces off the walls, kinds 1 and 5
// vanish at them, kind 2 grows and then turns toward the player (or bounces), kind 3 turns into
// a kind-4 beam that runs along the wall it reached. Every creator refuses while a bomb runs
// (BombActiveBits) and returns null when the pool is empty. x, y Fixed8; speed in field units a
// frame before the rank's bullet factor; code an aim code of TamaAimAngle. Main thread only.
#pragma once
#include <cstdint>

struct TamaRecord;

constexpr int ST4_TAMA_KINDS = 6;
struct St4TamaRow {
    uint32_t texture;    // file id of the picture
    uint32_t animation;  // file id of the sprite animation
    int32_t width, height;
    int32_t radius;      // field pixels
    float depth;
};
extern const St4TamaRow St4TamaGraphics[ST4_TAMA_KINDS];

// The wall lines (Fixed8) of each kind: the last values St4TamaBoundsSet set (0 before).
extern int32_t St4TamaLow[ST4_TAMA_KINDS], St4TamaHigh[ST4_TAMA_KINDS];
void St4TamaBoundsSet(int32_t low, int32_t high);

// The kinds' textures and animations for the stage (loaded with it, released at its unload).
void St4TamaGraphicsLoad();
void St4TamaGraphicsFree();
void St4TamaSpriteCreate(int kind, TamaRecord* bullet);

// The kind work words.
constexpr int ST4_TW_TURNED = 0, ST4_TW_COUNT = 1, ST4_TW_TURN = 2, ST4_TW_SIDE = 2, ST4_TW_WIDTH = 3;

TamaRecord* St4TamaBounceCreate(int32_t x, int32_t y, int32_t speed, uint32_t code);          // kind 0
TamaRecord* St4TamaEdgeCreate(int32_t x, int32_t y, int32_t speed, uint32_t code);            // kind 1
TamaRecord* St4TamaGrowCreate(int32_t x, int32_t y, int32_t speed, uint32_t code, int turn);  // kind 2, turning
TamaRecord* St4TamaGrowBounceCreate(int32_t x, int32_t y, int32_t speed, uint32_t code);      // kind 2, bouncing
TamaRecord* St4TamaBeamSeedCreate(int32_t x, int32_t y, int32_t speed, uint32_t code);        // kind 3
TamaRecord* St4TamaBeamCreate(int32_t x, int32_t y, int32_t speed, int side);                 // kind 4 (side 0 low, 1 high)
TamaRecord* St4TamaRingCreate(int32_t x, int32_t y, int32_t speed, uint32_t code);            // kind 5

void St4TamaBounceUpdate(TamaRecord* bullet);
void St4TamaEdgeUpdate(TamaRecord* bullet);
void St4TamaGrowUpdate(TamaRecord* bullet);
void St4TamaGrowBounceUpdate(TamaRecord* bullet);
void St4TamaBeamSeedUpdate(TamaRecord* bullet);
void St4TamaBeamUpdate(TamaRecord* bullet);
void St4TamaBeamHandler(TamaRecord* bullet, int code);
// The kind-0 reflection at a wall: heading mirrored (0x8000 - heading), then turned 728 further
// away from the wall's parallel (low wall: + when the new heading's sine is 0 or more; high
// wall the other way).
int St4TamaBounceHeading(int heading, bool lowWall);
