// Particles: the smallest visuals of the play field, nodes of a static pool of 200 stepped and
// drawn by one engine object, "PTCL". Positions are Fixed8 play-field units (256 a pixel,
// origin at the field centre); headings are 9-bit angles (512 a turn). A generic creator takes
// callbacks of the caller's own; five built-in kinds (streak, ray, spark, shard, shine) are
// drawn additively in the fixed screen view. Nodes are not cleared on reuse apart from the work
// pointer: creators set every field their kind reads. Main game thread only.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"
#include "src/korun/krtex.h"

struct ParticleNode;
using ParticleHandler = void (*)(ParticleNode* node, int message);  // 0 created, 1 filled, 2 destroyed
using ParticleFunc = void (*)(ParticleNode* node);

struct ParticleNode {
    ParticleNode* prev;
    ParticleNode* next;
    int32_t x, y;      // Fixed8
    int32_t size;      // pixels
    ParticleHandler handler;
    ParticleFunc update;  // never null
    ParticleFunc draw;    // never null
    int32_t heading;   // 9-bit units
    int32_t speed;     // 1/256 pixel a frame
    int32_t life;
    int32_t age;
    uint8_t colourA[4];  // red, green, blue, alpha
    uint8_t colourB[4];
    // Kind words.
    int32_t phase, t1, t2;
    int32_t vx, vy;
    float scale;
    int32_t initSpeed, initSize;
    uint8_t current[4];
    int32_t blend;
    int32_t shape, spin;
    int32_t ray[6][2];       // ray offsets in pixels
    const int32_t* bound;    // ray: the x, y (Fixed8) words it follows
    void* work;              // optional static-heap block, freed on destruction
};

constexpr int PARTICLE_POOL_SIZE = 200;
constexpr uint32_t PARTICLE_TEXTURE_1 = 0x800E0004, PARTICLE_TEXTURE_2 = 0x800E0006;

extern ParticleNode ParticlePool[PARTICLE_POOL_SIZE];
extern ParticleNode ParticleActiveHead, ParticleFreeHead;
extern KROBJECT* ParticleObject;
extern KRTEXTURE* ParticleTexture[2];

// Empties both lists, pushes the 200 nodes onto the free list in array order (the last is
// handed out first), creates the PTCL object and takes the two particle textures. A previous
// PTCL object still remembered is swept first (ParticleSceneSweep).
void ParticleInit();
// The scene / stage sweep: destroys every active node (message 2 each, work blocks freed),
// destroys the PTCL object and forgets it, and drops one use of each particle texture.
void ParticleSceneSweep();
// The first free node at the front of the active list with the callbacks stored and message 0
// sent; null when the pool is empty. The creator fills it and sends message 1.
ParticleNode* ParticleCreate(ParticleHandler handler, ParticleFunc update, ParticleFunc draw);
// Message 2, work block freed, node back to the front of the free list.
void ParticleDestroy(ParticleNode* node);
// Frees a node's work block (a handler's message 2 may call it) and clears the pointer.
void ParticleWorkFree(ParticleNode* node);
int ParticleActiveCount();

// Built-in kinds; each returns the node, or null (no draws made) when the pool is empty.
ParticleNode* ParticleStreakCreate(int x, int y, int size, int heading9, int speed);
ParticleNode* ParticleAuraCreate(const int32_t* boundXY, int length, int heading9, int width, int life, int level);
ParticleNode* ParticleSparkCreate(int x, int y, int heading, int speed, int life, float scale, uint32_t colourA,
                                  uint32_t colourB, int blend);
ParticleNode* ParticleSparkCreateStd(int x, int y, int heading, int speed, int life, float scale);
ParticleNode* ParticleShardCreate(int x, int y, int heading, int speed, int flight, int fade, int size);
ParticleNode* ParticleShardCreateTimed(int life, int x, int y, int heading, int speed, float factor);
ParticleNode* ParticleShineCreate(int x, int y, int heading, int speed, int life, float scale);

// One square of particle texture 1 in the current view at any depth z (< 0).
void ParticleQuadDraw(int red, int green, int blue, int alpha, int x, int y, float z, float half);
// The 12-bit angle of (dx, dy): 0 for (0, 0), else atan2(dy, dx) x 10430.378 truncated, >> 4.
int Angle4096Get(int dy, int dx);
// The 9-bit direction (512 a turn) from (fromX, fromY) to (toX, toY), rounded from the 12-bit
// angle: 0 when the points are equal, 0 along +x, 128 along +y, and 512 (not 0) for the angles
// just below a full turn. The order of the arguments is the callers' own.
int Angle512Get(int toY, int fromX, int toX, int fromY);

// The PTCL object's callbacks.
void ParticleObjectUpdate(KROBJECT* obj, void* arg);
void ParticleObjectDraw(KROBJECT* obj, void* data);
void ParticleObjectDestroy(KROBJECT* obj, void* data);
