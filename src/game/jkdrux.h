// DRU (character row 4): one module on the shared character base (src/game/jkchar.h). The ship
// fires a pair of straight shots with a volley of six homing missiles whenever the reload has run
// out; holding the shot button raises blades around it (a fan of three for type 0, two mirrored
// wings otherwise) that the pad swings and whose sub-shots cut everything along them; the bomb
// is a barrage: a wind-up, a sweeping gun, eight curving rockets, casings and smoke. Main thread
// only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"

struct JTAMA;
struct KRSPRITE;
struct KRTEXTURE;
struct TekiRecord;

struct JkdruxWork {
    JkWorkHead head;
    int32_t reload;          // frames until the next missile volley may go
    JTAMA* psword[3];        // the blade shots by blade index, or null
    int16_t bladeangle, bladetarget;  // the blades' centre heading and its target (9-bit)
    int16_t bladehistory[4];          // the last four centre headings, newest first
    int32_t bladeframe;      // blade animation frame 0..15
    KRSPRITE* pmuzzle;       // the bomb's muzzle sprite
    int32_t gunangle, gundir, gunshots, gunpause;
    KRTEXTURE* ptex[13];     // in the order of JkdruxMediaSet::textures
    void* muzzleanim;        // the muzzle's sprite animation (a static-heap block)
    int32_t bombphase;       // 0 wind-up, 1 firing, 2 and 3 closing
    int32_t timer;           // frames of the special attack, or of the current bomb phase
    int32_t motionloops;     // loops of the bomb's body motion
};

// A blade's sub-shot references and history live in its shot's work block.
struct JkdruxBladeDef {
    int32_t factor;          // length factor x 4096
    int16_t point[6][2];     // hit points {distance, radius} in pixels
};
struct JkdruxBladeHistory {
    int32_t x, y, length, heading, valid;
};
struct JkdruxBladeWork {
    int32_t length;          // 4096 = the definition's factor 1.0
    int32_t target;
    int32_t counter;
    int32_t state;           // 0 growing, 1 holding, 2 shrinking
    int32_t index;
    JTAMA* psub[6];
    const JkdruxBladeDef* def;
    JkdruxBladeHistory history[6];  // newest first
};
// A rocket's work block: its course and its trail.
struct JkdruxRocketWork {
    int16_t finalheading;
    int16_t turn;            // +16 or -16
    int32_t counter;         // frames, restarted at the explosion
    int32_t phase;           // 0 flying, 1 exploding
    int32_t head, tail;      // trail ring indices 0..63
    float trailx[64], traily[64];  // pixels
    int16_t trailheading[64];
};

extern const JkCharDef JkdruxDef;
// The swing difference of the last steering, one for the whole game (both players share it).
extern int32_t JkdruxSwingLast;

JkdruxWork* JkdruxWorkOf(JikiSlotRecord* slot);
void JkdruxShotFire(const JkCharDef& def, JikiSlotRecord* slot);
// One volley of table row 0..3 (shots by tension, then missiles by tension).
void JkdruxVolley(int row, JikiSlotRecord* slot);
void JkdruxMissileUpdate(JTAMA* shot);
int JkdruxSpecialStart(JikiSlotRecord* slot);
// One frame of the special attack; bits -1 reads the pad, else the preview's direction bits (low
// 4; 0x20 marks them newly pressed). The attack step ends the special with the soft end once the
// input no longer asks for it (the definition's specialRelease).
void JkdruxSpecialStep(JikiSlotRecord* slot, int bits);
void JkdruxSpecialEnd(JikiSlotRecord* slot);
void JkdruxSpecialCancel(JikiSlotRecord* slot);
void JkdruxBladesCreate(JikiSlotRecord* slot);
JTAMA* JkdruxBladeCreate(JikiSlotRecord* slot, int index, int heading, int power, int length,
                         const JkdruxBladeDef* def);
void JkdruxBladeMessage(JTAMA* shot, int code);
void JkdruxBladeUpdate(JTAMA* shot);
void JkdruxSubMessage(JTAMA* shot, int code);
int JkdruxBombStart(JikiSlotRecord* slot);
int JkdruxBombStep(JikiSlotRecord* slot);
void JkdruxBombEnd(JikiSlotRecord* slot);
void JkdruxBombCancel(JikiSlotRecord* slot);
JTAMA* JkdruxRocketCreate(JikiSlotRecord* slot, int start, int final);
void JkdruxRocketMessage(JTAMA* shot, int code);
void JkdruxRocketUpdate(JTAMA* shot);
void JkdruxRocketDraw(JTAMA* shot);
JTAMA* JkdruxGunShot(JikiSlotRecord* slot, int heading, int distance);
void JkdruxAttackStop(JikiSlotRecord* slot);
void JkdruxAttackReset(JikiSlotRecord* slot);

// The blade sets' definitions (fan, wing) and the length of state 0's growth at counter n (L the
// target length): up to 1.5 L at n = 5, back to L at n = 10.
extern const JkdruxBladeDef JkdruxFanBlade, JkdruxWingBlade;
int JkdruxBladeGrowLength(int target, int n);
constexpr int JKDRUX_RELOAD = 35;
constexpr int JKDRUX_BOMB_INVINCIBLE = 214;
constexpr uint32_t JKDRUX_CUE_SHOT = 12548, JKDRUX_CUE_SHOT_HIGH = 20747;
