// BREXA (character row 2): one module on the shared character base (src/game/jkchar.h). The
// normal shot is a pair of spinning stars that weave across the line of fire and straighten as
// they fly; holding the shot button throws out a fan of energy balls on lightning chains that
// latch onto the enemy parts they touch; the bomb turns the player into a wolf familiar that
// dashes from enemy to enemy for three seconds and runs back. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"
#include "src/game/noise.h"

struct JTAMA;
struct KROBJECT;
struct KRTEXTURE;
struct TekiRecord;
struct KRQUATERNION;

constexpr int JKBREX_BALLS = 7;
constexpr int JKBREX_AREAS = 10;
constexpr int JKBREX_BOLTS = 8;
constexpr int JKBREX_AURA_POINTS = 64;

// The work block; its head is the base's.
struct JkbrexWork {
    JkWorkHead head;
    JTAMA* ptball[JKBREX_BALLS];   // the special attack's balls by index, or null
    JTAMA* pwolf;                  // the bomb's wolf, or null
    JTAMA* parea[JKBREX_AREAS];    // the wolf's damage areas, or null
    KRTEXTURE* ptex[6];            // shot, high-tension shot, ball, effect 1, effect 2, glow
    KROBJECT* pwolfmodel;
    int32_t motionloops;
    void* ballanim;                // the ball's sprite animation (a static-heap block)
    int32_t bombphase;             // 0 summoning, 1 hunting, 2 recalling, 3 transforming back
    int32_t timer;                 // volleys / special frames / frames of the bomb phase
    BoltBlock bolts[JKBREX_BOLTS]; // the bomb's bolts; the first three the wolf's trails
    int32_t bombon;                // 1 while the bomb runs: the ship stays where it is
};

// A ball's work block.
struct JkbrexBall {
    int32_t angle;                 // 9-bit; 0 along +x (the table angle + 128)
    int32_t extension, length;     // Fixed8
    int32_t offx, offy;            // Fixed8, from the player
    int32_t lockid;                // the locked enemy's id, 0 none
    TekiRecord* lockenemy;
    int32_t lockpart;
    int32_t state;                 // 0 extending, 1 in formation, 2 locked
    int32_t hitcount;              // 0..3: collides on the frame it wraps to 0
    int32_t frame, flicker;
    int32_t index, power;
    int32_t stepx, stepy;          // the return step, Fixed8 a frame
    int32_t core;
};

struct JkbrexAuraPoint {
    int32_t angle;                 // 9-bit
    int32_t x, y, tx, ty;          // Fixed8
    int32_t delay, trailing;
};

// The wolf's work block.
struct JkbrexWolf {
    int16_t targetx, targety, startx, starty, deltax, deltay;  // pixels
    int32_t length, dashframe;
    int32_t heading;               // 9-bit
    int32_t state;                 // 0 appearing, 1 hunting, 3 returning, 4 back
    int32_t recall, arrived;
    TekiRecord* lastenemy;
    int16_t lastid, lastpart;
    int32_t targetenemy;
    int32_t ringcooldown;
    int32_t auraon;
    JkbrexAuraPoint aura[JKBREX_AURA_POINTS];
};

extern const JkCharDef JkbrexDef;

JkbrexWork* JkbrexWorkOf(JikiSlotRecord* slot);

// Power of a star and of a ball (after the both-players rule, 2/3 toward zero).
int JkbrexShotPower(bool high, bool both);
int JkbrexWolfPower(bool both);
// The ball table row of a type: {angle, length in pixels, power, core}.
struct JkbrexBallRow {
    int16_t angle, length;
    uint8_t power, core;
};
const JkbrexBallRow* JkbrexBallTable(int type, int* count);

void JkbrexShotFire(const JkCharDef& def, JikiSlotRecord* slot);
void JkbrexShotUpdate(JTAMA* shot);
int JkbrexSpecialStart(JikiSlotRecord* slot);
// One frame of the special attack and of the loop counting the transformation back; the
// special ends (attack 0) once the shot button lets go, unless bits >= 0 (a preview's).
void JkbrexSpecialStep(JikiSlotRecord* slot, int bits);
void JkbrexSpecialEnd(JikiSlotRecord* slot);
void JkbrexBallsCreate(JikiSlotRecord* slot);
void JkbrexBallUpdate(JTAMA* ball);
void JkbrexBallMessage(JTAMA* ball, int code);
// 1 while the ball's lock still holds (the enemy lives on the list with its id, the part is
// hittable and within 64 pixels, the ball on the field and overlapping the part).
int JkbrexLockValid(const JTAMA* ball, const JkbrexBall* data);

int JkbrexBombStart(JikiSlotRecord* slot);
// One bomb frame; 1 once the bomb has ended (the bomb end has run).
int JkbrexBombRun(JikiSlotRecord* slot);
void JkbrexBombEnd(JikiSlotRecord* slot);
void JkbrexBombCancel(JikiSlotRecord* slot);
void JkbrexAttackCancel(JikiSlotRecord* slot);
void JkbrexAttackReset(JikiSlotRecord* slot);

JTAMA* JkbrexWolfCreate(JikiSlotRecord* slot);
void JkbrexWolfUpdate(JTAMA* wolf);
void JkbrexWolfDashStart(int tx, int ty, JTAMA* wolf, int targetIsEnemy);
int JkbrexWolfDash(JTAMA* wolf);
void JkbrexWolfTargetChoose(JTAMA* wolf);
JTAMA* JkbrexAreaCreate(JTAMA* source, JikiSlotRecord* slot, int life, int interval);

// The turn of a four-legged familiar's model toward a 9-bit heading: the half-angle quaternion
// about y of the 16-bit angle ((heading + 128) x 128) & 0xFF80, multiplied (turn first) with
// the base tilt (0.5, 0, 0, 0.866). Shared by every familiar that runs along its heading.
void JkbrexModelTurn(int heading, KRQUATERNION* out);
void JkbrexModelTurnSet(KROBJECT* model, int heading);

constexpr uint32_t JKBREX_CUE_SHOT = 12546, JKBREX_CUE_SHOT_HIGH = 20745;
