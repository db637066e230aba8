// The twin end boss of stage 3, inside its three files: boss3.cpp (the controller, the two
// twin records, the mover, the trails and glows, the defeat sequence), boss3move.cpp (the move
// functions) and boss3atk.cpp (the attack handlers and the EASY table). Main thread only.
#pragma once
#include <cstdint>

#include "src/game/effect.h"
#include "src/game/trail.h"
#include "src/st3/st3eff.h"

struct TekiRecord;
struct TamaRecord;
struct KROBJECT;

using St3TwinFunc = void (*)(TekiRecord* twin);

// The controller's user area (an effect record's user words). Its state word is St3TwinPhase.
struct St3TwinControl {
    int32_t total;      // hit points of the whole fight
    int32_t hp;         // the shared pool
    int32_t threshold;  // pool value that ends the phase
    int32_t sub;        // step inside state 7
    int32_t timer;      // countdown of the state (the sweep counter in states 6-7)
    St3PolarRecord sweep;
    float width, speed, step;  // the wide loop (state 15)
    int32_t stepWord;
    EffectRecord* finalRing;   // the merge's glow ring, or null
};

struct St3TwinGlow {
    KROBJECT* node;
    float phase;
    uint8_t start[3], end[3];
};

constexpr int ST3_TRAIL_SHOTS = 8;

// A twin's work block (static heap, teki tag). The first six floats are read by the charge cone.
struct St3TwinWork {
    float tx, ty;         // target (Fixed8)
    float depth;          // -1.53
    float tilt, turn, roll;
    float scale;          // 0.00013
    int32_t turnTarget;   // Angle16
    int32_t flashSlot;
    EffectRecord* arrival;
    int arrivalDone;
    int32_t moveMode;     // 2
    float moveRate;       // 0.5 (0.3 in the dash)
    St3TwinFunc move;
    St3TwinFunc frame;
    int32_t dash;         // dash countdown
    St3PolarRecord wobble;  // {-, centre y, phase, amplitude, -, value}
    int32_t blade;
    KROBJECT* keyLight;
    int32_t sparks;
    int32_t moveStep, moveTimer;
    int32_t mw[4];        // move words 1..4
    St3PolarRecord orbit;
    int32_t atkStep;
    int32_t aw[9];        // attack counters and angles
    St3PolarRecord apolar;
    TamaRecord* trailShot[ST3_TRAIL_SHOTS];
    int32_t trailLeft[ST3_TRAIL_SHOTS];
    int32_t trailHeading[ST3_TRAIL_SHOTS];
    int32_t trailTurn[ST3_TRAIL_SHOTS];
    int32_t atkDelay;
    St3TwinFunc pending;
    int32_t bodyCountdown;
    TrailBlock trail;
    KROBJECT* trailPrim;
    // Own additions: which twin (0 A, 1 B), the flash light, the glow nodes.
    int32_t which;
    KROBJECT* flashLight;
    St3TwinGlow glow[5];
};

// ---- shared words of the boss (boss3.cpp) ----
extern St3TwinControl* St3TwinCtl;
extern EffectRecord* St3TwinCtlRecord;
extern TekiRecord* St3TwinRec[2];
extern St3TwinWork* St3TwinW[2];
extern int32_t St3TwinGauge[4];
extern int32_t St3TwinHits[2];
extern int32_t St3TwinDamage[2];
extern int32_t St3TwinDefeatWord;
extern int32_t St3TwinLastState;

// Hit points of the fight for the difficulty: (HP factor x 46000) >> 8, x 70 / 100 on EASY,
// at least 1; and the phase thresholds (index 0..4).
int32_t St3TwinTotal();
int32_t St3TwinThreshold(int32_t total, int phase);

void St3TwinController(EffectRecord* rec);
void St3TwinAEvent(TekiRecord* twin, int code);
void St3TwinBEvent(TekiRecord* twin, int code);
void St3TwinAUpdate(TekiRecord* twin);
void St3TwinBUpdate(TekiRecord* twin);
void St3TwinMoveSet(TekiRecord* twin, St3TwinFunc move);
void St3TwinAttackSet(TekiRecord* twin, St3TwinFunc handler, int delay);
void St3TwinAttackRun(TekiRecord* twin);
void St3TwinMoveStep(TekiRecord* twin);
void St3TwinAxisPoint(TekiRecord* twin, float z, int32_t* x, int32_t* y);
void St3TwinTrailShot(TekiRecord* twin, int32_t x, int32_t y, int life, int heading, int turn);
int St3TwinDashing(TekiRecord* twin);
void St3PolarPoint(St3PolarRecord* p);
float St3PolarX(const St3PolarRecord* p);
float St3PolarY(const St3PolarRecord* p);
bool St3TwinBothSettled();
void St3TwinDefeatCreate(KROBJECT* modelA, KROBJECT* modelB);

// Helpers of the moves and attacks.
St3TwinWork* St3TwinWorkOf(const TekiRecord* twin);
TekiRecord* St3TwinOther(const TekiRecord* twin);
void St3TwinClip(TekiRecord* twin, int row, int blend, int repeats);
bool St3TwinClipDone(TekiRecord* twin);
void St3TwinTrailOn(TekiRecord* twin, bool on);
void St3TwinFace(TekiRecord* twin, int32_t x, int32_t y);
int St3TwinRand16();
int St3TwinRandN(int n);
void St3TwinShot(int kind, int32_t x, int32_t y, int speed, int angle);
// The point d pixels from (x, y) in direction a.
void St3TwinOut(int32_t x, int32_t y, int a, int d, int32_t* ox, int32_t* oy);
int St3TwinDeg(int n);

// ---- moves (boss3move.cpp) ----
void St3TwinMoveEnter(TekiRecord* twin);
void St3TwinMoveLoop(TekiRecord* twin);
void St3TwinMoveOrbit(TekiRecord* twin);
void St3TwinMoveBreak(TekiRecord* twin);
void St3TwinAMoveStand(TekiRecord* twin);
void St3TwinBMoveRound(TekiRecord* twin);
void St3TwinAMoveDash(TekiRecord* twin);
void St3TwinMoveLoopWide(TekiRecord* twin);
void St3TwinAMoveDive(TekiRecord* twin);
void St3TwinBMoveHover(TekiRecord* twin);
void St3TwinAMoveCircle(TekiRecord* twin);
void St3TwinBMoveCircle(TekiRecord* twin);
void St3TwinAMoveMerge(TekiRecord* twin);
void St3TwinBMoveMerge(TekiRecord* twin);
void St3TwinAMoveTimeUp(TekiRecord* twin);
void St3TwinBMoveTimeUp(TekiRecord* twin);
void St3TwinMoveHold(TekiRecord* twin);  // stays where it is (krCallbackNull's place)

// ---- attacks (boss3atk.cpp) ----
void St3TwinShotFans(TekiRecord* twin);
void St3TwinShotFansEasy(TekiRecord* twin);
void St3TwinShotAimed(TekiRecord* twin);
void St3TwinShotStream(TekiRecord* twin);
void St3TwinShotStreamEasy(TekiRecord* twin);
void St3TwinShotAxisFan(TekiRecord* twin);
void St3TwinShotAxisFanEasy(TekiRecord* twin);
void St3TwinShotTrails(TekiRecord* twin);
void St3TwinShotTrailsEasy(TekiRecord* twin);
void St3TwinShotTriSpray(TekiRecord* twin);
void St3TwinShotTriSprayEasy(TekiRecord* twin);
void St3TwinShotScatter(TekiRecord* twin);
void St3TwinShotScatterEasy(TekiRecord* twin);
void St3TwinShotMixedLine(TekiRecord* twin);
void St3TwinShotMixedLineEasy(TekiRecord* twin);
void St3TwinShotSwing(TekiRecord* twin);
void St3TwinShotSwingEasy(TekiRecord* twin);
void St3TwinShotUpward(TekiRecord* twin);
void St3TwinShotUpwardEasy(TekiRecord* twin);
void St3TwinShotStar(TekiRecord* twin);
void St3TwinShotStarEasy(TekiRecord* twin);
void St3TwinShotCentreFan(TekiRecord* twin);
void St3TwinShotCentreFanEasy(TekiRecord* twin);
void St3TwinShotRing(TekiRecord* twin);
void St3TwinShotRingEasy(TekiRecord* twin);
void St3TwinShotBurst(TekiRecord* twin);
void St3TwinShotBurstEasy(TekiRecord* twin);
void St3TwinShotSpray(TekiRecord* twin);
void St3TwinShotSprayEasy(TekiRecord* twin);

struct St3TwinEasyRow {
    St3TwinFunc normal, easy;
};
extern const St3TwinEasyRow St3TwinEasyTable[15];
