// MARVET (character row 3) and TINNOMARV (row 7, the small variant): one module on the shared
// character base (src/game/jkchar.h). The ship fires a fan of three shots turned by its aim,
// holding the shot button charges the summon special attack, and the bomb calls down light
// columns and lightning strikes. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"

struct JTAMA;
struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;

struct JkmarvColumn {
    int32_t on, frame, x;
    JikiSlotRecord* slot;
};
struct JkmarvStrike {
    int32_t frame;  // 80: finished
    int32_t x, y;   // pixels
    int32_t offset[2], angle[2], turn[2], bend[2];
    float depth;
};

struct JkmarvWork {
    JkWorkHead head;
    int32_t timer;
    int32_t aim;  // 9-bit, 79..177
    uint8_t spin1[5], spin2[5];
    int32_t trail;
    int32_t trailx[64], traily[64];
    int32_t glyphangle[5];
    int32_t glyphradius, glyphfade;
    int32_t phase;  // 0 opening, 1 steering, 2 releasing, 3 idle
    KRSPRITE* pcard;
    int32_t cardtimer;
    JTAMA* psummon[5];
    JkmarvColumn columns[5];
    KROBJECT* psummonmodel[5];
    KROBJECT* pring[2];
    float ringsize, ringgrow;
    int32_t ringangle, ringturn;
    KRTEXTURE* ptex[12];
    JkmarvStrike strikestate[6];
    int32_t commonarchive;
    int32_t archive2;
};

// The summon shot's work block (the 76 bytes of its kind).
struct JkmarvSummonWork {
    int32_t index, frame;
    int32_t active, age;
    int32_t picphase, piccounter;
    float picsize[3];
    int32_t spare[10];
};

// Row 3's and row 7's definitions: the same hooks and motions, each row its own shot fan.
extern const JkCharDef JkmarvDef;
extern const JkCharDef JkmarvSmallDef;

JkmarvWork* JkmarvWorkOf(JikiSlotRecord* slot);
void JkmarvAim(JikiSlotRecord* slot, int bits);
void JkmarvShotFire(const JkCharDef& def, JikiSlotRecord* slot);
int JkmarvSpecialStart(JikiSlotRecord* slot);
void JkmarvSpecialStep(JikiSlotRecord* slot, int bits);
void JkmarvSpecialEnd(JikiSlotRecord* slot);
void JkmarvSpecialStop(JikiSlotRecord* slot);
JTAMA* JkmarvSummonCreate(JikiSlotRecord* slot, int index);
int JkmarvBombStart(JikiSlotRecord* slot);
int JkmarvBombRun(JikiSlotRecord* slot);
void JkmarvAttackStop(JikiSlotRecord* slot);
void JkmarvAttackReset(JikiSlotRecord* slot);
// Normal-shot power for the row, tension and player count.
int JkmarvShotPower(int row, bool high, bool both);
int JkmarvSummonPower(int row, int type, bool both);
int JkmarvBombDamage(int row, bool both);
constexpr uint32_t JKMARV_CUE_SHOT = 12547, JKMARV_CUE_SHOT_HIGH = 20746;
