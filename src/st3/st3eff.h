// Stage 3's effects (st3eff.cpp): the lightning rows of the puzzle board, the shard burst of a
// cleared block, a glowing ring with a soft rim, the light-spark pool of the twins, the charge
// cone of a dashing twin and an expanding blast ring. Each is an effect record of the effect
// pool whose kill callback gives back every block and texture use it holds; all vertices are
// world units (one field pixel = 0.0001) drawn with the play-field camera. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/effect.h"
#include "src/korun/krscene.h"

struct TekiRecord;
struct KRSPRITE;

// ---- the board effect: six lightning rows across the puzzle board ----
constexpr int ST3_BOARD_ROWS = 6;
constexpr int ST3_BOARD_PAIRS = 21;                    // vertex pairs of one bolt row
constexpr int ST3_BOARD_ROW_VERTS = 2 * ST3_BOARD_PAIRS;  // 42 vertices (1008 bytes) a row
constexpr int ST3_BOARD_FLASH = 30;                    // the counter a row clear writes
constexpr int ST3_BOARD_TABLE = 30;                    // amplitude / width entries (counters 0..29)
constexpr uint32_t ST3_TEX_CHARGE = 0x80073001;        // "st3_rs/charge.kpt"
constexpr uint32_t ST3_TEX_LIGHT = 0x80073002;         // "st3_rs/st3light.kpt"
constexpr uint32_t ST3_TEX_THUNDER = 0x80073003;       // "st3_rs/st3thund.kpt"

// The board effect's user area (word 0 on).
struct St3BoardEffectUser {
    KRTEXTURE* texture;               // one use taken at creation, given back by the kill
    int32_t rows[ST3_BOARD_ROWS];     // 0 = row dark; the puzzle writes ST3_BOARD_FLASH to flash row j
    KRPRIMVERTEX* blockA;             // 6 rows x 42 vertices, the wide bolts (alpha 255)
    KRPRIMVERTEX* blockB;             // 6 rows x 42 vertices, the thin bolts (alpha 192)
    int32_t amplitude[ST3_BOARD_TABLE];  // trunc(160 sin(3j degrees)) pixels
    float* width;                     // 30 floats: (6 + 2j) x 0.0001 world units
};
// The live board effect (the last one created; null before the first and after its kill).
extern EffectRecord* St3BoardEffect;
// Creates the board effect (draw St3BoardEffectDrawEasy on EASY: rows 0..3, 17 pairs each),
// takes the thunder texture, builds both vertex blocks and sets St3BoardEffect. Null when the
// pool or the heap refuses (nothing held then).
EffectRecord* St3BoardEffectCreate();
// The row counters of the live board effect, null without one.
int32_t* St3BoardRows();
void St3BoardEffectUpdate(EffectRecord* rec);
void St3BoardEffectDraw(EffectRecord* rec);
void St3BoardEffectDrawEasy(EffectRecord* rec);
void St3BoardEffectKill(EffectRecord* rec);

// ---- the shard burst of a cleared block (65 frames) ----
// The head of a puzzle block's work block, as this effect reads it.
struct St3BlockWorkHead {
    int32_t column, row;
    float x, y, z;  // Fixed8 units (z = -1.53)
};
// Reads the block's x and y from its work block (St3BlockWorkHead); the burst waits one frame,
// then builds its 16 triangles and fades them out. Null when the pool refuses or the block has
// no work block.
EffectRecord* St3BlockClearEffect(TekiRecord* block);
void St3BlockShardsUpdate(EffectRecord* rec);
void St3BlockShardsDraw(EffectRecord* rec);
void St3BlockShardsKill(EffectRecord* rec);

// ---- the glow ring (lives until its owner kills it) ----
// The glow ring's user area (word 0 on); users may overwrite inner and outer.
struct St3PolarRecord {
    float cx, cy;
    int32_t angle;  // Angle16, read as a signed 16-bit value
    float radius;
    float x, y;
};
struct St3OrbRingUser {
    KRPRIMVERTEX* verts;  // n quads of 6 vertices
    St3PolarRecord polar; // centre in world units; the rest is scratch of the draw
    float inner, outer;   // world units
    int32_t count;        // segments n
    float* xs;            // n + 1 floats
    float* ys;            // n + 1 floats
    float* wobble;        // 256 floats: size x 0.00005 x sin(256 i)
    int32_t index;        // 0..255
    int32_t speed;
};
// n segments at pos {x, y} (Fixed8), radii in pixels, vertices at depth z, every vertex's alpha
// = alpha except the transparent outer rim. Null when the pool or the heap refuses.
EffectRecord* St3OrbRingCreate(int n, const int32_t pos[2], float innerPx, float outerPx, float depth,
                               int wobbleSpeed, int alpha, float size);
// The alpha byte of vertices 2 to 5 of every quad (0 hides the whole ring).
void St3OrbRingAlphaSet(EffectRecord* ring, int alpha);
void St3OrbRingUpdate(EffectRecord* rec);
void St3OrbRingDraw(EffectRecord* rec);
void St3OrbRingKill(EffectRecord* rec);

// ---- the light pool: 32 spark sprites and 32 spark reservations ----
constexpr int ST3_LIGHT_SLOTS = 32;
struct St3LightSlot {
    KRSPRITE* sprite;
    int32_t active;
    int32_t x, y, dx, dy;  // Fixed8
    float scale;
    int32_t angle;
    int32_t age;
};
extern EffectRecord* St3LightPool;  // the last pool created (kept after its removal)
// Creates the pool (32 hidden sprites bound to the light texture) and sets St3LightPool; null
// when the pool or the heap refuses.
EffectRecord* St3LightPoolCreate();
// Kills St3LightPool when it is live (its sprites destroyed, its slots freed); nothing without.
void St3LightPoolRemove();
// A light sprite at (x, y) (Fixed8) in the first inactive slot; nothing when all 32 are active
// or there is no live pool.
void St3LightSpawn(int32_t x, int32_t y);
// A particle spark at (x, y) (Fixed8) when one of the 32 reservations is free; nothing else.
void St3SparkSpawn(int32_t x, int32_t y);

// ---- the charge cone of a dashing twin ----
// A shock ring at the tip of the twin's node 23 and a cone that stays opaque, fades over its
// last 16 frames and is removed after `frames` + 1 updates (its texture use given back).
EffectRecord* St3ChargeBeamCreate(TekiRecord* twin, int frames);
// The cone itself (alpha 0; placed by the owner's node-23 matrix every draw). Null when the pool
// or the heap refuses.
EffectRecord* St3ChargeDomeCreate(float outer, float inner, float height, KRTEXTURE* texture, TekiRecord* owner);

// ---- the blast ring: grows to radiusPx over (about) 0x4000 / speed frames and ends ----
EffectRecord* St3BlastRingCreate(const int32_t pos[2], int32_t speed, float radiusPx);
