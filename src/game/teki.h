// Enemy records and the enemy list. Every enemy, from a wave enemy to a boss body, is one
// TekiRecord: a fixed header followed by its hit parts, one zeroed static-heap block, on one
// singly linked list stepped and drawn by the engine object "TEKI". What an enemy does is its
// three functions and its work block; this module owns allocation and release, the update and
// draw passes, the damage rule with kill scoring, enemy bodies against players, player shots
// against enemy parts, area damage and the nearest-target searches. Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct JTAMA;
struct TekiRecord;

using TekiEventFunc = void (*)(TekiRecord* enemy, int code);
using TekiStepFunc = void (*)(TekiRecord* enemy);

// Messages to the event function.
constexpr int TEKI_MSG_INIT = 0, TEKI_MSG_INIT2 = 1, TEKI_MSG_DESTROY = 2, TEKI_MSG_HIT = 3, TEKI_MSG_KILLED = 4;

// Record flags.
constexpr uint16_t TEKI_FLAG_TOUCH = 0x1, TEKI_FLAG_HITTABLE = 0x2, TEKI_FLAG_INVULNERABLE = 0x4,
                   TEKI_FLAG_NOTARGET = 0x8, TEKI_FLAG_REPORTONLY = 0x10, TEKI_FLAG_PASSABLE = 0x20,
                   TEKI_FLAG_TARGETALWAYS = 0x40, TEKI_FLAG_NOTARGET_EX = 0x80, TEKI_FLAG_NOTARGET_EX2 = 0x100;
// Part flags.
constexpr uint16_t TEKI_PART_TOUCH = 0x1, TEKI_PART_HITTABLE = 0x2, TEKI_PART_NOTARGET = 0x4;

struct TekiPart {
    uint32_t kind;          // free for the kind's code
    int32_t x, y;           // Fixed8
    int16_t radius;         // field pixels
    uint16_t flags;         // TEKI_PART_*
    float wx, wy, wz;       // world position, written by the model-follow step
    uint32_t reserved0;
    float ox, oy, oz;       // offset in the frame of the model node
    uint32_t reserved1;
    int32_t node;           // id of the model node the part follows
};

struct TekiRecord {
    TekiRecord* next;
    uint16_t id;            // 0 asks the update pass to free the record
    int32_t user;
    void* work;
    TekiEventFunc event;
    TekiStepFunc update;    // may be null
    TekiStepFunc draw;      // may be null
    KROBJECT* model;
    int32_t hp;
    uint32_t reserved;
    uint16_t flash;         // hit-flash frames left
    uint16_t flags;         // TEKI_FLAG_*
    int32_t partCount;
    int32_t score;
    TekiPart* part(int i) { return reinterpret_cast<TekiPart*>(this + 1) + i; }
    const TekiPart* part(int i) const { return reinterpret_cast<const TekiPart*>(this + 1) + i; }
};
static_assert(sizeof(TekiRecord) % alignof(TekiPart) == 0, "parts follow the header directly");

// The head of the enemy list (null when empty) and the id counters.
extern TekiRecord* TekiList;
extern uint16_t TekiIdLarge;   // 1..5999
extern uint16_t TekiIdSmall;   // 10000..15999
constexpr uint16_t TEKI_ID_HUNTER = 17000;
// The damage TekiDamage is about to apply (read by hit handlers during message 3).
extern int32_t TekiLastDamage;
extern KROBJECT* TekiObject;

// Stage start: counters 1 and 10000, the list emptied (the records belong to the old object).
void TekiListReset();
// The next id of each counter (after 5999 comes 1, after 15999 comes 10000).
uint16_t TekiIdLargeNext();
uint16_t TekiIdSmallNext();

// A zeroed record with n parts: flags 3, score 1000, part count n, linked at the head of the
// list; null when the static heap refuses. The caller sets id and functions, then message 0.
TekiRecord* TekiAlloc(int n);
// Message 2, id 0, work freed, unlinked and freed. A record not on the list still gets message
// 2 and loses its work block; its own block is left alone.
void TekiFree(TekiRecord* enemy);
// Marks every enemy of the id for removal: its id becomes 0 and the next update pass frees it.
void TekiRemoveById(uint32_t id);
void TekiWorkFree(TekiRecord* enemy);
// The small-enemy work block (ZakoWork, eleven fields), zeroed.
void TekiWorkAlloc(TekiRecord* enemy);
// The "TEKI" object: priority 5, update TekiUpdateAll, draw TekiDrawAll, destroy TekiFreeAll,
// slow-down group 1, visible.
KROBJECT* TekiInit();
void TekiUpdateAll(KROBJECT* obj, void* arg);
void TekiDrawAll(KROBJECT* obj, void* arg);
void TekiFreeAll(KROBJECT* obj, void* arg);
// Every part from index 1 on follows its model node (part 0 never moves here).
void TekiPartsFollowModel(TekiRecord* enemy);
// An empty draw function for kinds whose models draw themselves.
void TekiDrawNone(TekiRecord* enemy);

// The damage rule (invulnerable, lethal guard, message 3, report-only, hit points, kill).
void TekiDamage(TekiRecord* enemy, int32_t damage);
void TekiKillScore(int32_t x, int32_t y, int32_t score, bool large);
void TekiKillPopup(int32_t x, int32_t y);
void TekiHitScoreAdd();
void TekiHitNoDamageSound();
constexpr uint32_t TEKI_SOUND_HIT = 0x3500, TEKI_SOUND_HIT_NODAMAGE = 0x3501;

// Enemy bodies against one player.
void TekiHitPlayer(int player);
// One player shot against all enemy parts; 1 when the shot is spent.
int TekiHitByShot(JTAMA* shot);
struct HitCircle;
void TekiDamageInCircle(int32_t damage, int player, const HitCircle& circle);
void TekiDamageAll(int player, int32_t damage);

// Nearest homing targets from (x, y); skip is never chosen; *partIndex gets the part (0 when
// none). Ties go to the first part found.
TekiRecord* TekiTargetNearest(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex);
TekiRecord* TekiTargetNearestEx(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex);
TekiRecord* TekiTargetNearestStrict(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex);

int TekiSmallCount();
