// Player slots as the enemy and bullet code sees them: the slot records, aiming at a player,
// and the player services that hits and kills call. The slot records and the aiming helpers
// are plain data and live in jiki.cpp; the player behaviours (damage, score, kill statistics,
// the shot spark) belong to the player code and until it exists refuse in jiki_pending.cpp.
// Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;
struct JikiStatsRecord;

struct JikiSlotRecord;
using JikiMessageFunc = void (*)(JikiSlotRecord* slot, int code);
using JikiStepFunc = void (*)(JikiSlotRecord* slot);

// One player slot, fields in their fixed order.
struct JikiSlotRecord {
    int32_t player;            // 0 or 1: index of the pad words and of the credit record
    int32_t chara;             // 0..7, 128 = none
    int16_t costume;
    int16_t type;
    int32_t life;
    int32_t itemvalue;
    int32_t itemcount;
    int32_t reserved;
    int16_t tension;
    int16_t hightension;
    int16_t level;             // score multiplier 1..8
    int16_t bomb;
    JikiStatsRecord* pstats;
    int32_t x, y;              // Fixed8
    JikiMessageFunc message;   // non-null: the slot is in use
    JikiStepFunc update;
    JikiStepFunc draw;
    int32_t mode;              // 0 none, 1 entering, 2 play, 3 final death, 4 dying with respawn
    KROBJECT* pbody;
    int32_t motion;
    KRTEXTURE* ptex[2];
    int32_t invincible;
    int32_t collision;         // 1 while bullets, bodies and items are tested against the player
    int32_t counter;
    int16_t hightensionsound;
    int16_t barriersound;
    int32_t attack;
    int32_t lock;
    int16_t cancel;
    int32_t ringcount, ring;
    KRSPRITE* pbarrier;
    int16_t barrierscale;
    uint8_t barrier;
    int16_t auraframe;
    int16_t aurabright;
    KROBJECT* paura;
    KROBJECT* plight;
    uint16_t shothold;
    int16_t burst;
    int16_t burstwait;
    int16_t burstgap;
    void* pwork;
    int32_t archive;
};

constexpr int JIKI_SLOTS = 2;
constexpr int JIKI_MSG_FORCED_BOMB = 5;
extern JikiSlotRecord JikiSlot[JIKI_SLOTS];

// The shared target position: the x, y (Fixed8) of the player last aimed at.
struct JikiPoint {
    int32_t x, y;
};
extern JikiPoint JikiTargetPos;

// The smallest distance seen this frame between a player and an enemy part or bullet (field
// units); the collision step resets it to 614,400 and the hit tests lower it.
extern int32_t NearestThreatDistance;
constexpr int32_t NEAREST_THREAT_RESET = 614400;

// One bit per player while that player's bomb slows the game, and the player frame counter:
// slowed code acts on even counter values only.
extern uint32_t JikiSlowBits;
extern uint32_t JikiFrameCounter;

// True for index 0..1 with the slot in use.
bool JikiIsActive(int player);
// True while the slot is in use, its mode is 1, 2 or 4 and it has lives.
bool JikiIsInPlay(int player);
// True when the slot may still play: in use, mode 2 or 4, at least one life.
bool JikiCanPlay(int player);
// The player an enemy aims at: those in use with mode 2 or 4 and lives count; both: one random
// bit (one krRand draw); none: 0. Exactly one draw only when both count.
int JikiTargetChoose();
// The Angle16 from (x, y) to the player (0/1, or 4 = JikiTargetChoose): atan2(dy, dx) x
// 10430.378 truncated, 16 bits; stores the player's position in JikiTargetPos.
int JikiAimAngle(int target, int32_t x, int32_t y);
// Copies the player's x, y into JikiTargetPos and returns it.
const JikiPoint* JikiPositionGet(int player);
// The score multiplier for a credit: the slot's level, 1 when it is 0 or less.
int JikiMultiplier(int player);

// ---- player behaviours (player code; refused in jiki_pending.cpp until it exists) ----
struct TekiPart;
struct TekiRecord;
struct JTAMA;
// The player is hit.
void JikiDamage(int player);
// Adds points / 10 to the shared score.
void JikiScoreAdd(int player, int points);
// Counts an enemy kill in the game and stage statistics.
void JikiKillStatsAdd(int player);
// The spark where a shot meets an enemy part.
void JikiShotHitSpark(TekiPart* part, JTAMA* shot, TekiRecord* enemy);

// Queues count items at (x, y) for the killer recorded by the hit code (homing on him when set).
void ItemDropOnKill(int count, int32_t x, int32_t y, int homing);

// What the pending player services were last asked (tests read it; the player code drops it).
struct JikiPendingLog {
    int damageCalls;
    int damagePlayer;
    int scoreCalls;
    int scorePlayer;
    int64_t scoreTotal;
    int lastScore;
    int killStatsCalls;
    int sparkCalls;
    int itemDropCalls;
    int itemDropCount;
};
extern JikiPendingLog JikiPending;

// ---- player-ship drawing helpers the effects use (jikiring_pending.cpp until the player code) ----
// A flat ring of 64 segments as a 130-vertex untextured world-space strip (flags 0x87) about
// (x, y, z) in the current matrix: the vertices at radius A carry the shade in all four colour
// bytes, those at radius B colour 0.
void JikiRingDraw(float x, float y, float z, float radiusA, float radiusB, int shade);
// A filled 64-segment disc: the shade at the centre fading to 0 at the rim.
void JikiDiscDraw(float x, float y, float z, float radius, int shade);

// The player slots' choice as the story demo reads it. The player subsystem owns the slot
// records; until it lands these read JikiSlotPending (jikiring_pending.cpp).
struct JikiSlotChoice {
    int32_t inUse;         // message function set
    int32_t character;     // 0..7, 128 none
    int32_t voiceVariant;  // 0 or 1
};
extern JikiSlotChoice JikiSlotPending[2];
bool JikiSlotInUse(int slot);
int JikiSlotCharacter(int slot);
int JikiSlotVoiceVariant(int slot);
