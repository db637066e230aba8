// The player-shot pool: 256 JTAMA nodes, a free list and two active lists (list 1 ordinary
// shots; list 2 shots that also cancel the ordinary enemy bullets they touch), and the two
// collision sweeps over them. What a shot does is its kind's three callbacks; this module owns
// only the records, their lists and the sweeps. Main thread only.
#pragma once
#include <cstdint>

struct KRSPRITE;
struct JikiSlotRecord;

struct JTAMA;
using JtamaMessageFunc = void (*)(JTAMA* shot, int code);
using JtamaStepFunc = void (*)(JTAMA* shot);

struct JTAMA {
    JTAMA* prev;
    JTAMA* next;
    int32_t x, y;             // Fixed8
    // The radius word: the low half is the radius (whole pixels; along x for an ellipse), the
    // high half the radius along y (0 or less: a circle).
    int16_t radius;
    int16_t radiusy;
    JtamaMessageFunc message;  // 2 being freed, 3 hit something, 4 spent
    JtamaStepFunc update;
    JtamaStepFunc draw;
    int16_t power;
    uint16_t flags;           // JTAMA_FLAG_*
    int32_t heading;          // 9-bit angle
    uint16_t speed;
    uint16_t cooldown;
    KRSPRITE* psprite;
    JikiSlotRecord* powner;
    int32_t kind[8];
    void* pwork;
};

// One definition of the shot flags for the player code and the hit tests. The two special-attack
// classes are what the enemy side calls cancel classes: a class-A shot (0x04) cancels bullets
// with bullet flag 0x02, a class-B shot (0x08) those with 0x04; both kinds drop no hit spark.
// A sweep-all shot (0x10) cancels every ordinary bullet without bullet flag 0x08, and also drops
// no spark.
constexpr uint16_t JTAMA_FLAG_COLLIDE = 0x01;
constexpr uint16_t JTAMA_FLAG_PIERCE = 0x02;
constexpr uint16_t JTAMA_FLAG_SPECIAL_A = 0x04;   // cancels bullet class 2
constexpr uint16_t JTAMA_FLAG_SPECIAL_B = 0x08;   // cancels bullet class 4
constexpr uint16_t JTAMA_FLAG_CANCEL_ALL = 0x10;  // cancels every bullet without flag 0x08; no spark
constexpr uint16_t JTAMA_FLAG_SPARK6 = 0x20;
constexpr uint16_t JTAMA_FLAG_PASS = 0x40;        // not spent on enemies with flag 0x04 or 0x20

constexpr int JTAMA_POOL = 256;
struct JtamaListHead {
    JTAMA* prev;  // unused
    JTAMA* next;
};
extern JTAMA JtamaPool[JTAMA_POOL];
extern JtamaListHead JtamaFreeList, JtamaList1, JtamaList2;
extern int32_t JtamaLiveCount[2];
extern int JtamaSweepStop;  // set when a hit freed shots during a sweep: the sweeps stop

// Empties both active lists, links all 256 nodes into the free list, zeroes the live counts.
void JtamaPoolReset();
// The first free node to the head of list 1 (list 2): message, pwork, psprite null, cooldown 0,
// flags 0x01; null when the pool is empty.
JTAMA* JtamaAlloc();
JTAMA* JtamaAllocSecond();
// A shot of the slot on list 1 (list 2 when `second`): its three callbacks, the owner, the
// owner's live count + 1, then message 1; null (nothing counted) when the pool is empty.
JTAMA* JtamaAllocOwned(JikiSlotRecord* owner, bool second, JtamaMessageFunc message, JtamaStepFunc update,
                       JtamaStepFunc draw);
// Message 2, the owner's live count - 1, sprite destroyed, pwork freed, node unlinked and pushed
// on the free list. The handler of message 2 may release the sprite and the work block itself:
// it nulls what it released, and what is left is released here once.
void JtamaFree(JTAMA* shot);
// Sets the sweep-stop flag and frees every shot of both lists owned by the slot.
void JtamaFreeOwner(const JikiSlotRecord* slot);
// The pool reset, then the JTAMA object (update JtamaUpdateAll, draw JtamaDrawAll, destroy
// JtamaFreeAll, priority 5), remembered in JtamaObject.
struct KROBJECT;
extern KROBJECT* JtamaObject;
KROBJECT* JtamaInit();
KROBJECT* JtamaObjectCreate();
void JtamaUpdateAll(KROBJECT* obj = nullptr, void* arg = nullptr);
void JtamaDrawAll(KROBJECT* obj = nullptr, void* arg = nullptr);
void JtamaFreeAll(KROBJECT* obj = nullptr, void* arg = nullptr);
// Moves by speed along heading (9-bit); frees the shot and returns 1 once it has left
// x in [-112640, 112640), y in [-94208, 81920); else 0.
int JtamaMove(JTAMA* shot);
// Places the sprite at the shot (angle 0xC000) at the pass's next depth.
void JtamaSpritePlace(JTAMA* shot);
extern float JtamaPassDepth;
// 2 destroys the sprite; 3 gives a piercing shot a 4-frame cooldown; 4 frees the shot.
void JtamaMessageDefault(JTAMA* shot, int code);
// 2 destroys the sprite; 4 frees the shot; nothing else (no cooldown for piercing shots).
void JkboskShotMessage(JTAMA* shot, int code);
// Places a sprite at the screen point of a field position (orientation mode 0: x = y x k + 320,
// y = x x k + 240, whole pixels toward zero), depth word -1 / depth, angle 0xC000.
void JikiSpritePlace(KRSPRITE* sprite, int32_t x, int32_t y, float depth);
// A sprite shot: the update most sprite shots use (move, then place unless freed).
void JtamaSpriteShotUpdate(JTAMA* shot);
// The owner's slot index, or -1 when the shot has none.
int JtamaOwner(const JTAMA* shot);

// The enemy sweep of one list: each shot with flag 0x01 and no cooldown against the enemy parts,
// then, when not spent, the shootable bullets. Stops when JtamaSweepStop is set.
void JtamaSweep(JtamaListHead* list);
// Both lists' sweeps of a frame, the sweep-stop flag cleared once before them: a hit that frees
// shots stops the rest.
void JtamaSweepAll();
// The JTAMA object destroyed (its callback frees every shot); JtamaObject null.
void JtamaObjectDestroy();
// A stage's shot pool and its object: the old object destroyed, then JtamaInit.
void JtamaReset();
// Each collidable shot of list 2 without cooldown against the ordinary enemy bullets.
void JtamaSweepBullets();
