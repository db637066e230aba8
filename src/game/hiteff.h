// Hit feedback. Hit sparks: short bursts of four glowing streaks where a player shot strikes
// an enemy, cut from eight random strand meshes made once per stage; 128 records with their
// own free and active lists, stepped and drawn by the "HITEFF" object. Hit flash: 64 light
// slots that bosses attach to their model nodes and brighten for a moment when struck.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"

// Float sine and cosine of entry k: the Angle16 k x 128 - 32768 (entry 0 is half a turn), the
// table the player ships' hit code indexes as well.
extern float HitEffSinTable[512];
extern float HitEffCosTable[512];

struct HitEffVertex {
    float x, y, z;
    uint32_t colour;  // ARGB
};
constexpr int HITEFF_MESHES = 8, HITEFF_SEGMENTS = 48, HITEFF_POOL = 128;
struct HitEffMesh {
    HitEffVertex v[HITEFF_SEGMENTS][6];
};
static_assert(sizeof(HitEffMesh) == 4608);
extern HitEffMesh* HitEffMeshes;          // the 0x9000-byte block, or null
extern int HitEffSegments[HITEFF_MESHES];  // 40..47

struct HitEffRecord;
using HitEffFunc = void (*)(HitEffRecord*);
struct HitEffRecord {
    HitEffRecord* prev;
    HitEffRecord* next;
    uint32_t flags;
    HitEffFunc update, draw, kill;
    uint8_t mesh[4];
    int32_t frame;
    float x, y;  // screen units from the centre
};
extern HitEffRecord HitEffPool[HITEFF_POOL];
extern HitEffRecord HitEffActiveHead, HitEffFreeHead;
extern KROBJECT* HitEffObject;

// Tables, meshes (32 draws: four per mesh), the free list and the HITEFF object.
void HitEffInit();
// Destroys the object (its destroy callback runs each active record's kill) and frees the meshes.
void HitEffExit();
// A spark at the field point (Fixed8) drawn turned: position (y / 256, x / 256); four draws.
// Null (and no draws) when all 128 are active.
HitEffRecord* HitEffSpawn(int x, int y);
int HitEffActiveCount();

// ---- hit flash ----
constexpr int HITFLASH_SLOTS = 64;
extern KROBJECT* HitFlashSlot[HITFLASH_SLOTS];
extern int HitFlashLast;
extern float HitFlashNormalColour[3], HitFlashNormalLevel, HitFlashHitColour[3], HitFlashHitLevel;
void HitFlashInit();
void HitFlashExit();
// The first free slot after the last one handed out (wrapping, 64 probes); -1 and the soft
// assertion "HitFlashFreeGet" when all are used. The caller creates the light and stores it.
int HitFlashFreeGet();
// The slot's light as light 3 of the model node with that id (nothing when none has it).
void HitFlashAttach(int slot, KROBJECT* model, uint32_t nodeId);
void HitFlashLevelApply();
// A boss's hit-flash light: a light of the rest colour and level in the first free slot (*slot
// = -1 when none is free; the light is still made). The frame waits give every slot the rest
// colour each frame; HitFlashLightHit gives it the hit colour for the frame drawn next.
// Destroy takes the light out of its slot (when it is still there) and destroys it.
KROBJECT* HitFlashLightCreate(int* slot);
void HitFlashLightDestroy(KROBJECT** light, int slot);
void HitFlashLightHit(KROBJECT* light);
void HitFlashColorApply();
