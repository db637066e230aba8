// YELVA (character row 5) on the shared character base (src/game/jkchar.h). The slow ship
// carries two option sprites 48 pixels to either side along an aim that turns toward the
// direction of movement, shedding feathers; its normal shot is three widening wave shots. The
// special attack opens a familiar 48 pixels ahead that swallows enemy bullets and turns them into
// seekers: type 0 a model familiar that queues three seekers at every swallowed bullet, type 1 a
// sprite familiar that the stick turns and that counts its bullets (up to 64), two seekers a
// bullet on release. The bomb plants the ship and streams one shot a frame along a heading the
// stick turns. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"

struct JTAMA;
struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;

struct JkyelvFeather {
    int16_t active;
    int8_t life, age;   // frames
    int32_t vx, vy;     // Fixed8 a frame
    int32_t fx, fy;     // Fixed8
    KRSPRITE* psprite;
};

constexpr int JKYELV_FEATHERS = 40;
constexpr int JKYELV_RING = 16;
constexpr int JKYELV_SWIRL = 16;
constexpr int JKYELV_ABSORB_MAX = 64;
// Bomb frames: shots from the wind-up's end to the stop, and the invulnerable frames.
constexpr int JKYELV_BOMB_WINDUP = 45, JKYELV_BOMB_END = 345, JKYELV_BOMB_INVINCIBLE = 405;

struct JkyelvWork {
    JkWorkHead head;
    int32_t bombtimer;
    int32_t aimtarget, aim;            // 9-bit: the options and the normal shot
    int32_t frame;
    int32_t optionalpha;               // 0..128
    int32_t phase;                     // special phase 0..5
    int32_t holdcount;                 // type 0: frames of the absorbing phase
    int32_t headingtarget, heading;    // 9-bit: the body, the special point and the bomb stream
    int32_t familiarscale;             // 0..256
    int32_t absorbed;                  // type 1: bullets swallowed
    int32_t pendingseekers;            // type 1: seekers still to leave, one a frame
    KRTEXTURE* ptex[4];                // wave shot, options and feathers, bomb shot, seeker in flight
    KRTEXTURE* pfamtex;                // type 1: the familiar; type 0: the seekers' hatching picture
    KRSPRITE* poption[2];
    int32_t subarchive;                // the familiar archive, -1 once freed
    int32_t bombon;
    JTAMA* pspecial;                   // the special node, or null
    KRSPRITE* pfamsprite;              // type 1
    KROBJECT* pfammodel;               // type 0
    // Type 0: the familiar strips' v words as loaded; type 1: 16 pairs {depth 0..63, angle 0..511}.
    int16_t uvsave[512];
    int32_t scroll;                    // type 0: texture scroll 0..255; type 1: swirl phase
    int32_t swirlframe;                // type 1: frames the familiar has been out
    int32_t seekersound;               // frames until the launch sound may play again
    int32_t ringx[JKYELV_RING], ringy[JKYELV_RING];  // type 0: the seeker queue (Fixed8)
    int32_t ringwrite, ringread;
    uint8_t* anim[6];                  // options, feathers, small / large shot, seeker, bomb shot
    uint8_t* famanim;                  // type 1: the familiar; type 0: the hatching animation
    JkyelvFeather feathers[JKYELV_FEATHERS];
    int32_t feathernext, feathercount;
};

extern const JkCharDef JkyelvDef;

JkyelvWork* JkyelvWorkOf(JikiSlotRecord* slot);
// One angle step: target = nw unless nw is -1; current moves an eighth of the signed difference
// (at least one step) toward target, 9-bit.
void JkyelvTurn(int32_t* target, int nw, int32_t* current);
void JkyelvMove(JikiSlotRecord* slot, int bits);
void JkyelvShotFire(const JkCharDef& def, JikiSlotRecord* slot);
void JkyelvShotUpdate(JTAMA* shot);
// The special attack: start (1 when started; 0 while the full-charge end still plays), release,
// the interruption by a bomb (swallowed bullets become seekers) and the cut-off (none).
int JkyelvSpecialStart(JikiSlotRecord* slot);
void JkyelvSpecialEnd(JikiSlotRecord* slot);
void JkyelvSpecialToBomb(JikiSlotRecord* slot);
void JkyelvSpecialCancel(JikiSlotRecord* slot);
void JkyelvSpecialMessage(JTAMA* node, int code);
// Type 0's queue: a push that fills it drops the oldest entry (15 wait at most).
void JkyelvSeekerQueue(JikiSlotRecord* slot, int32_t x, int32_t y);
int JkyelvSeekerQueued(const JkyelvWork* work);
int JkyelvBombStart(JikiSlotRecord* slot);
int JkyelvBombRun(JikiSlotRecord* slot);
void JkyelvAttackStop(JikiSlotRecord* slot);
// Everything that lives through every mode: the special's phase steps, the familiar, options,
// feathers, seekers, cooldowns.
void JkyelvExtraStep(JikiSlotRecord* slot);

constexpr uint32_t JKYELV_CUE_SHOT = 12549, JKYELV_CUE_SHOT_HIGH = 20748, JKYELV_CUE_SPECIAL = 61959,
                   JKYELV_CUE_FULL = 61965, JKYELV_CUE_SEEKER = 61966, JKYELV_CUE_BOMB = 4877;
