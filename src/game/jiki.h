// The player ships: the two slot records and the shared statistics, the life cycle (start,
// continue, respawn, join, damage, death, removal), movement and attack decoding, the tension
// gauge, the common graphics and barrier ring, items and the score. The aiming helpers live in
// jiki.cpp, the life cycle in jikicore.cpp, tension in jikitension.cpp, graphics in
// jikigfx.cpp, items and score in item.cpp. Main thread only.
#pragma once
#include <cstddef>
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

// ---- the shared statistics record ----
struct JikiStatsRecord {
    uint32_t score;        // score / 10, at most JIKI_SCORE_CAP
    uint32_t stagescore;
    int32_t miss, continues, bombsused;
    int32_t items, stageitems;
    int32_t killlevels, kills;
    int32_t stagekilllevels, stagekills;
    int32_t kills8, items8;
    int32_t stagekills8, stageitems8;
    uint8_t x8flags[18];   // (stage - 1) x 3 + section (1..2): that section's boss fell to a shot at x8
    int32_t started;
    int32_t joined;
};
extern JikiStatsRecord JikiStats;
constexpr uint32_t JIKI_SCORE_CAP = 2099999999u;

// A character row: its name and its ship's definition (src/game/jkchar.h), null while the
// ship is not built; rows 3 and 7 share one module. The slot handlers (JkSlot*) dispatch on it.
struct JkCharDef;
struct JikiCharRow {
    const char* name;
    const JkCharDef* def;
};
constexpr int JIKI_CHARAS = 8;
constexpr int JIKI_CHARA_NONE = 128;
extern JikiCharRow JikiCharTable[JIKI_CHARAS];  // src/game/jkchars.cpp
// True when the row's ship is built (a definition in the table).
bool JikiCharBuilt(int chara);
// The handlers a slot of the row takes: {message, update, draw}, all null for a row not built.
void JikiCharHandlers(int chara, JikiMessageFunc* message, JikiStepFunc* update, JikiStepFunc* draw);
// The row's demo update (tutorial and previews) and preview handler; null for a row not built.
JikiStepFunc JikiCharDemoUpdate(int chara);
JikiMessageFunc JikiCharPreview(int chara);

// Credit entry states the player code reads and writes (GameCreditEntry).
constexpr uint8_t JIKI_ENTRY_NONE = 0, JIKI_ENTRY_PLAYING = 2, JIKI_ENTRY_CONTINUE_OFFERED = 3,
                  JIKI_ENTRY_GAME_OVER = 4, JIKI_ENTRY_JOIN = 5, JIKI_ENTRY_CONTINUE = 6;
constexpr int32_t JIKI_INVINCIBLE_DYING = 32766, JIKI_INVINCIBLE_HELD = 32767;

extern int32_t JikiFieldXLimits[2];   // left, right, whole pixels
extern int JikiStarter;               // 3 none started, 0/1 only that player, 2 both
extern int JikiBothPlaying;           // both slots in play (mode 2 or 4 with lives)
extern int JikiPlayersHeld;           // set by the stage-end hold
extern int JikiSlowMotion;            // the slow-motion word (stages, bosses)
// The slow-motion word and the previous value the frame step saw both cleared, and the
// group-stop switch off: the world runs at full speed from this frame on.
void JikiSlowMotionReset();
constexpr int32_t JIKI_START_X[2] = {-30720, 30720};
constexpr int32_t JIKI_ENTRY_Y = -97280;

// ---- life cycle ----
void JikiReset();
void JikiGameStart();
void JikiSlotSet(int slot, int chara, int costume, int type);
JikiSlotRecord* JikiStart(int slot);
JikiSlotRecord* JikiContinue(int slot);
void JikiRespawn(int respawn, int slot);
KROBJECT* JikiObjectCreate();
void JikiObjectKill(KROBJECT* obj, void* arg);
void JikiObjectDestroy();  // the player object destroyed (its callback takes the slots down)
void JikiInit();
void JikiStageBegin();
void JikiUpdate(KROBJECT* obj = nullptr, void* arg = nullptr);
void JikiDraw(KROBJECT* obj = nullptr, void* arg = nullptr);
void JikiDemoUpdate();
void JikiDemoDraw();
void JikiRemove(JikiSlotRecord* slot);
void JikiRemoveAll();
void JikiOut(JikiSlotRecord* slot);
void JikiAttackCancelAll();
void JikiStageEndHold();
// Every attack cancelled, then the players held for the stage's end (JikiStageEndHold).
void JikiHoldAll();
// The hold lifted: each slot in use 1 frame invulnerable and unlocked; the players-held flag clear.
void JikiReleaseAll();
// The character's demo update becomes the slot's update handler (the tutorial's script drives
// it). False, and the handler left as it was, for a slot without a character or a character
// without a demo update.
bool JikiDemoHandlerSet(int player);
void JikiWorkFree(JikiSlotRecord* slot);
// Allocates the slot's work block of size bytes (zeroed) when it has none; the block.
void* JikiWorkAlloc(JikiSlotRecord* slot, size_t size);
void JikiDyingStart(JikiSlotRecord* slot);
int JikiRiseIn(JikiSlotRecord* slot);
int JikiDeathSequence(JikiSlotRecord* slot);
void JikiRiseStep(JikiSlotRecord* slot);
void JikiBombUse(JikiSlotRecord* slot);
// The voice of a hit: group g of the row, n = 2/3 (4/5 on the last life): g x 256 + n.
uint32_t JikiVoiceId(int chara, bool lastLife, bool firstOfPair);
// Stops the slot's high-tension loop cue when it plays.
void JikiHighTensionStop(JikiSlotRecord* slot);

// ---- movement and attack decoding ----
struct JikiMoveRow {
    int32_t dx, dy;
    int16_t motion;
};
extern const JikiMoveRow JikiMoveTable[16];
int JikiPadDirection(const JikiSlotRecord* slot);
void JikiClamp(JikiSlotRecord* slot);
// 0 nothing, 1 one shot, 2 special attack, 4 bomb.
int JikiAttackInput(JikiSlotRecord* slot);
void JikiDeathSparks(JikiSlotRecord* slot);
void JikiDeathRing(JikiSlotRecord* slot);
void JikiShockRingDraw(JikiSlotRecord* slot);

// ---- tension ----
void JikiTensionTableScale(int percent);
int TensionGaugeFromDistance(int pixels);
void JikiCollisionStep(JikiSlotRecord* slot);
void JikiTensionUpdate(JikiSlotRecord* slot);
void JikiTensionSparkle(JikiSlotRecord* slot);
void JikiTensionAura(JikiSlotRecord* slot);
constexpr uint32_t JIKI_CUE_HIGH_TENSION = 13445, JIKI_CUE_BARRIER = 38016;

// ---- graphics and the barrier ring ----
void JikiLightsCreate(int player);
void JikiLightsDestroy(int player);
void JikiGraphicsLoad(JikiSlotRecord* slot);
void JikiGraphicsFree(JikiSlotRecord* slot);
void JikiBarrierStart(JikiSlotRecord* slot);
void JikiBarrierUpdate(JikiSlotRecord* slot);
void JikiBarrierEnd(JikiSlotRecord* slot);
void JikiBarrierOff(JikiSlotRecord* slot);
extern const uint32_t JikiBarrierColour[JIKI_CHARAS];
extern int JikiArchiveSlot;  // "jiki.kar", -1 when not loaded

// ---- items and score ----
void JikiItemGet(JikiSlotRecord* slot);
void JikiExtend();
void JikiHighTensionKillMark();
extern int JikiExtendRow;    // the extend table row 0..4 (2 by default)
extern const uint32_t JikiExtendTable[5][2];

// ---- player services the enemy and bullet code call ----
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

// What the player services were last asked (a cheap log the tests read; the services keep it).
struct JikiServiceLog {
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
extern JikiServiceLog JikiCalls;

// ---- player-ship drawing helpers the effects use ----
// A flat ring of 64 segments as a 130-vertex untextured world-space strip (flags 0x87) about
// (x, y, z) in the current matrix: the vertices at radius A carry the shade in all four colour
// bytes, those at radius B colour 0.
void JikiRingDraw(float x, float y, float z, float radiusA, float radiusB, int shade);
// The same ring with an ARGB colour at radius A and another at radius B.
void JikiRingDrawColours(float x, float y, float z, float radiusA, float radiusB, uint32_t colourA, uint32_t colourB);
// A filled 64-segment disc: the shade at the centre fading to 0 at the rim.
void JikiDiscDraw(float x, float y, float z, float radius, int shade);

// The player slots as the story demo and the endings read them: in use (message function
// set), the character (0..7, 128 none) and the voice variant (0 or 1) of the slot record.
bool JikiSlotInUse(int slot);
int JikiSlotCharacter(int slot);
int JikiSlotVoiceVariant(int slot);
