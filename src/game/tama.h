// The enemy-bullet pool: 1000 TamaRecords in one static array, a free list and three active
// lists (ordinary, shootable, laser), stepped and swept by the engine object "TAMA". This module
// owns taking and returning records, the polar mover, aim codes, the update and sweep passes,
// the damage rule of shootable bullets, bomb cancel and bulk clears, and the bullet tests against
// players and player shots. A record is freed only by the sweep (kill flag 1) or a list clear,
// so nothing vanishes while a list is walked. Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct KRSPRITE;
struct JTAMA;
struct TamaRecord;

using TamaHandlerFunc = void (*)(TamaRecord* bullet, int code);
using TamaStepFunc = void (*)(TamaRecord* bullet);

// Handler messages.
constexpr int TAMA_MSG_CREATE = 0, TAMA_MSG_SETUP = 1, TAMA_MSG_FREE = 2, TAMA_MSG_HIT = 3, TAMA_MSG_CANCEL = 4;

// Bullet flags.
constexpr uint16_t TAMA_FLAG_COLLIDE = 0x1, TAMA_FLAG_CLASS2 = 0x2, TAMA_FLAG_CLASS4 = 0x4,
                   TAMA_FLAG_NOSHOTDAMAGE = 0x8, TAMA_FLAG_NOTOUCHDAMAGE = 0x10, TAMA_FLAG_NOBOMB = 0x20,
                   TAMA_FLAG_SHOOTABLE = 0x40, TAMA_FLAG_CHAIN = 0x800;

struct TamaHitBox {
    int32_t dx, dy;    // offset from the bullet, Fixed8
    int32_t radius;    // field pixels
    int32_t flags;     // bit 0 active
};

constexpr int TAMA_WORK_WORDS = 32;
struct TamaRecord {
    TamaRecord* prev;     // previous record, or the list head
    TamaRecord* next;
    int32_t kill;         // 1: removed at the next sweep
    int32_t x, y;         // Fixed8
    float depth;          // screen z = -1 / depth
    int32_t hp;
    int32_t kindWord;
    uint16_t radius;      // field pixels
    uint16_t radiusKind;  // free for the kind
    int32_t laserHalfLength;
    int32_t laserHalfWidth;
    TamaHandlerFunc handler;
    TamaStepFunc update;
    TamaStepFunc draw;
    KRSPRITE* sprite;
    uint16_t flags;
    uint16_t heading;     // Angle16
    int32_t speed;
    int32_t score;
    int16_t accel;
    int16_t homingInterval, homingTurn, homingTarget, homingFrames, homingCount;
    union {
        int32_t w[TAMA_WORK_WORDS];
        void* p[TAMA_WORK_WORDS / 2];
    } work;
    int32_t hitBoxCount;
    TamaHitBox* hitBoxes;
};

struct TamaListHead {
    TamaRecord* prev;  // unused
    TamaRecord* next;
};

constexpr int TAMA_POOL = 1000;
extern TamaRecord TamaPool[TAMA_POOL];
extern TamaListHead TamaFreeList, TamaListOrdinary, TamaListShootable, TamaListLaser;
extern int TamaLiveCount;
extern KROBJECT* TamaObject;

// Clears the pool, all records free, lists empty, live count 0, BombActiveBits 0; creates the
// "TAMA" object (priority 5, update TamaUpdateAll, draw TamaDrawAll, destroy TamaClearAll).
KROBJECT* TamaInit();
// The pool alone, without an object (TamaInit's first half).
void TamaPoolReset();
// The first free record, on no list, every field after the links cleared, flags 1, score 100;
// null when the pool is empty. Never refused during a bomb.
TamaRecord* TamaAlloc();
// Links a taken record at the head of a list.
void TamaLink(TamaListHead* list, TamaRecord* bullet);
// Null while a bomb runs; else a record on the shootable list (flag 0x40) with the three
// functions, after message 0.
TamaRecord* TamaCreate(TamaHandlerFunc handler, TamaStepFunc update, TamaStepFunc draw);
// The polar mover: moves by the speed along the heading, applies the acceleration (a result of
// 0..31 becomes 32; negative speeds stay), and flags a bullet that left the field.
void TamaMove(TamaRecord* bullet);
// The sprite at the bullet's screen position, depth -1 / depth, base angle 0xC000.
void TamaSpritePlace(TamaRecord* bullet);
// An aim code's heading from (x, y): bits 16-19 1 or 2 toward that player, 3 toward the chosen
// one, plus the low 16 bits; other modes the low 16 bits.
int TamaAimAngle(uint32_t code, int32_t x, int32_t y);
constexpr uint32_t TAMA_AIM_P1 = 0x10000, TAMA_AIM_P2 = 0x20000, TAMA_AIM_CHOSEN = 0x30000;
void TamaHitBoxAlloc(int n, TamaRecord* bullet);
void TamaHitBoxFree(TamaRecord* bullet);
// Message 3, then hit points by the hit context (touch with 0x10 and shot with 0x08 take none);
// at 0 or below the score credit and message 4; above 0 from a shot, 10 points to its owner.
void TamaDamage(TamaRecord* bullet, int32_t damage);
// Credits score x multiplier to the shot's owner (kind 2) or area player (kind 3); 1 if credited.
int TamaScoreCredit(TamaRecord* bullet);
void TamaListCancel(TamaListHead* list, int player);
void TamaListBombDamage(TamaListHead* list, int player);
constexpr int32_t TAMA_BOMB_DAMAGE = 60000;
void TamaBombClear(int player);
// Removes every bullet of a list at once (message 2, sprite destroyed), no score.
void TamaListClear(TamaListHead* list);
void TamaClearAll(KROBJECT* obj = nullptr, void* arg = nullptr);
void TamaUpdateAll(KROBJECT* obj, void* arg);
void TamaDrawAll(KROBJECT* obj, void* arg);

// ---- bullets against players and shots ----
void TamaHitPlayer(int player);
constexpr int32_t TAMA_TOUCH_DAMAGE = 1000;
// One player shot against the shootable list; 1 when the shot is spent.
int TamaHitByShot(JTAMA* shot);
// One special shot against the ordinary list by its cancel classes; 1 when the shot is spent.
int TamaCancelByShot(JTAMA* shot);
