// The effect pool: every short-lived visual that is not a particle (explosions, rings, flashes,
// smoke, fades of the story demo, backdrops, pop-ups, timed sound fades) is an effect record
// taken from one static pool of 256. One engine object, "EFFECT", steps and draws the active
// records once per frame. The pool owns the links, the flags word and the three callbacks; the
// creator owns the user area.
//
// The user area is 64 native words (EffectWord: a pointer, an integer or a float each), so a
// layout named by word index means the same word on every build. It is NOT cleared on reuse:
// a creator sets all three callbacks (null where it has none) and every word its callbacks read.
// Main game thread only.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"
#include "src/korun/krtex.h"

union EffectWord {
    intptr_t i;
    void* p;
    float f;
};

struct EffectRecord;
using EffectFunc = void (*)(EffectRecord* rec);

constexpr int EFFECT_POOL_SIZE = 256;
constexpr int EFFECT_USER_WORDS = 64;
constexpr uint32_t EFFECT_FLAG_STILL = 0x1;  // also stepped while the world stands still
constexpr uint32_t EFFECT_FLAG_FIRST = 0x2;  // drawn in the first draw pass

struct EffectRecord {
    EffectRecord* prev;  // previous record (the list head for the first)
    EffectRecord* next;  // next record, null at the end
    uint32_t flags;
    EffectFunc update;
    EffectFunc draw;
    EffectFunc kill;
    EffectWord user[EFFECT_USER_WORDS];
};

// The user area seen as a creator's own layout starting at word `word`.
template <class T>
inline T* EffectUser(EffectRecord* rec, int word = 0) {
    static_assert(sizeof(T) <= sizeof(EffectWord) * EFFECT_USER_WORDS, "the user area is 64 words");
    return reinterpret_cast<T*>(&rec->user[word]);
}

extern EffectRecord EffectPool[EFFECT_POOL_SIZE];
extern EffectRecord EffectActiveHead;  // only next is used: the newest active record
extern EffectRecord EffectFreeHead;    // only next is used: the next record handed out
extern KROBJECT* EffectObject;         // the pool's current EFFECT object, or null

// Resets the pool: a remembered EFFECT object is swept first (EffectSceneSweep: the kill
// callbacks of the records it served run, so their sprites and blocks are given back); then
// the records and heads are zeroed, pushed in array order onto the free list (the last record
// is handed out first) and a new EFFECT object is made and remembered.
void EffectInit();
// The scene / stage sweep: runs the kill callback of every active record, newest first, puts
// them all back on the free list, destroys the EFFECT object and forgets it. The destroyed
// object's destroy callback then touches nothing. Safe to call with no object.
void EffectSceneSweep();
// The first free record, moved to the front of the active list with its flags cleared; null
// (soft assertion "pchr != ((void *)0)") when all 256 are active.
EffectRecord* EffectCreate();
// Runs the kill callback, then returns the record to the front of the free list; null ignored.
void EffectKill(EffectRecord* rec);
// Steps, newest first, every active record whose flags hold every bit of mask.
void EffectUpdateMasked(uint32_t mask);
// Creates the EFFECT object (used by EffectInit).
KROBJECT* EffectObjectCreate();
void EffectObjectUpdate(KROBJECT* obj, void* arg);
void EffectObjectDraw(KROBJECT* obj, void* data);
void EffectObjectDestroy(KROBJECT* obj, void* data);
// Active records, for tests and scans.
int EffectActiveCount();
// True while rec is on the active list (a record an owner kept may have been swept or reused
// since; null is never active).
bool EffectIsActive(const EffectRecord* rec);

// The camera-facing textured quad of EffectQuadDraw.
struct EffectQuad {
    KRTEXTURE* texture;
    float x, y, z;
    uint32_t spare;
    int32_t camera;  // 0 the background camera, else the play-field camera
    int32_t blend;   // 1 alpha, 2 additive, else opaque
    float width, height;
    float depth;
    float uLeft, vTop, uRight, vBottom;
    int32_t angle;   // Angle16 about the viewing axis
    uint8_t red, green, blue, alpha;
};
void EffectQuadDraw(const EffectQuad* quad);

// Shared kill callbacks: the sprite of user word 0; the static-heap point array of user word 2.
void EffectSpriteKill(EffectRecord* rec);
void EffectPointBurstKill(EffectRecord* rec);

// Draws with the play-field camera's view (the scene camera when there is none); makes its
// field of view the current projection. Used by every 3D effect.
void EffectFieldViewSet(KRMATRIX* out = nullptr);
// A loaded texture of a file id without taking a use of it (its owner holds one); null when
// not loaded.
KRTEXTURE* EffectTextureFind(uint32_t fileId);
// A random float in [0, 1) from one draw (the low 23 bits as the fraction of [1, 2), minus 1).
float EffectRandR();
