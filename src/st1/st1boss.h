// Stage 1's mid-boss (section 1) and end boss with its pods (section 2). Each boss is one enemy
// record stepped by the enemy pass; it talks to the stage-1 task only through the stage globals
// below (a done flag, a talk signal) that the task polls once per frame. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/coord.h"
#include "src/game/teki.h"
#include "src/game/trail.h"

struct EffectRecord;
struct JTAMA;
struct KROBJECT;
struct KRSPRITE;
struct TekiRecord;

// ---- stage-1 globals the bosses use (the stage task owns them) ----
extern int St1BossDone;                  // set by a boss when its fight and leaving are over
extern int St1BossSignal;                // set by the end boss at its two talk points
extern EffectRecord* St1MidBossEffect;   // the mid-boss's camera-roll record, or null
// The mid-boss's smoke puff at a field position (stage-1 effects).
void St1SmokeCreate(int32_t x, int32_t y, int angle, int speed, int alpha);

// ---- the mid-boss ----
constexpr int ST1M_POOLS = 7, ST1M_PARTS = 12;
constexpr uint32_t ST1M_MODEL = 0x5100B, ST1M_MOTION = 0x5100C;
constexpr int ST1M_TIME_LIMIT = 6600;
constexpr int ST1M_KILL_SCORE = 1500000;
// The emitters' own state (the repeat timers and the rule-stepped guns).
struct St1MidBossGun {
    int count;   // frames into the cycle
    int target;  // the player aimed at
    int angle;   // the aim (locked after the aiming frames)
};
struct St1MidBossWork {
    float x, y, z;             // x, y pixels; z depth
    float rx, ry, rz;
    float scale;
    int poolMax[ST1M_POOLS], pool[ST1M_POOLS];
    int flashSlot[ST1M_POOLS];
    KROBJECT* flashLight[ST1M_POOLS];
    const JTAMA* lastShot[ST1M_POOLS];
    uint16_t savedFlags[ST1M_PARTS];
    int state, sub, count;
    uint16_t phaseA, phaseB;
    int shake;
    float shakeX, shakeY;
    int tiltL, tiltR;          // 0 resting, 1 swinging out, 2 coming back
    float tiltLAngle, tiltRAngle;
    float r;                   // approach 1.0 down to 0
    float sway;                // entry sway factor
    int podSound;
    int killed;                // the body was destroyed (kill reward given)
    KROBJECT* light;
    RepeatTimer a[4], s[2];
    int aAngle[2];             // A1, A2: the cycle's aim
    int sAngle[2];             // S1, S2
    int turret[2], turretCount;
    St1MidBossGun k[6];
    St1MidBossGun g;           // the tracking guns: count, target, gun angle
    int spread[4], spreadCount;
    int fired[16];             // shots made by each emitter (A1-A4, S1-S2, T, K1-K6, G, R) for tests
};
enum St1MidBossEmitter { ST1M_E_A1, ST1M_E_A2, ST1M_E_A3, ST1M_E_A4, ST1M_E_S1, ST1M_E_S2, ST1M_E_T,
                         ST1M_E_K1, ST1M_E_K2, ST1M_E_K3, ST1M_E_K4, ST1M_E_K5, ST1M_E_K6, ST1M_E_G, ST1M_E_R12,
                         ST1M_E_R34 };
// Allocates the record (id from the boss counter), sends message 0 and clears St1BossDone; null
// when no record can be had.
TekiRecord* St1MidBossCreate();
void St1MidBossEvent(TekiRecord* boss, int code);
void St1MidBossUpdate(TekiRecord* boss);
inline St1MidBossWork* St1MidBossWorkOf(TekiRecord* boss) { return static_cast<St1MidBossWork*>(boss->work); }

// ---- the end boss and its pods ----
constexpr uint32_t ST1B_MODEL = 0x52002;
constexpr int ST1B_TIME_LIMIT = 7200;
constexpr int ST1B_KILL_SCORE = 3000000, ST1B_POD_SCORE = 300000;
constexpr uint32_t ST1B_POD_TEXTURE = 0x80053002, ST1B_POD_ANIM = 0x53004;
struct St1BossWork {
    float x, y, z, w;          // field units
    float rx, ry, rz;          // ry the facing
    float shakeX, shakeY;
    float scale;
    KROBJECT* light;
    int entryDone;
    EffectRecord* entry;
    int hpMax, hp;
    int flashSlot;
    KROBJECT* flashLight;
    int state, sub, count, c1, c2;
    int swayDir;
    uint16_t swayA, swayB;
    float amp;
    int target;
    float targetX;
    RepeatTimer timer;
    TekiRecord* pod[4];
    TrailBlock trail;
    KROBJECT* trailPrim;
    const KRMATRIX* trailMatrix[2];
    uint32_t trailColour[2];
    int32_t trailPairs[2];
    int trailOn;
    float savedX, savedY;
    int spin, spinCount, kind, ringCount, ringAngle, ringTarget;
    float knock;
    int blastDone;
    int clipRow;
    int killed;
    uint16_t bob;
    int fired[8];              // shots by pattern (fan, ring, charge, pods, stream, spiral, ring) for tests
};
enum St1BossPattern { ST1B_P_FAN, ST1B_P_RING, ST1B_P_CHARGE, ST1B_P_RANDOM, ST1B_P_STREAM, ST1B_P_SPIRAL,
                      ST1B_P_CONVERGE, ST1B_P_POD };
struct St1BossPodWork {
    TekiRecord** owner;        // the boss's slot, cleared when the pod dies
    int hit;
    int state, sub, count;
    int hp;
    int heading;
    int history;
    int brightness;
    int target;
    float speed;
    float x, y, z;
    float past[16][4];
    KRSPRITE* sprite[3];
};
TekiRecord* St1BossCreate();
void St1BossEvent(TekiRecord* boss, int code);
void St1BossUpdate(TekiRecord* boss);
void St1BossPodCreate(int slot, int32_t x, int32_t y, int heading);
void St1BossPodSetState(int kind, TekiRecord* pod);
inline St1BossWork* St1BossWorkOf(TekiRecord* boss) { return static_cast<St1BossWork*>(boss->work); }
// The boss record while one lives (tests and the pods read it).
extern TekiRecord* St1BossRecord;
