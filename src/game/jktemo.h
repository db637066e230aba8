// TEMO (character row 0) on the shared character base (src/game/jkchar.h). The ship fires a
// spread of four (five at high tension) shots under a live-shot cap; holding the shot button
// summons the familiar, a flying creature (a list-2 player shot) that hunts the nearest enemy
// part, bites it every third frame and flies home between targets (for type 1 its home is an
// anchor marked on the field); the bomb gathers streaks of light into the ship, then bursts
// where the ship is at its 52nd frame into fifty shards, a spreading ring and five waves of
// piercing blasts. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"
#include "src/game/trail.h"

struct JTAMA;
struct KROBJECT;
struct KRTEXTURE;
struct TekiRecord;

struct JktemoWork {
    JkWorkHead head;
    JTAMA* ptamapomel;        // the familiar, or null
    int32_t timer;            // bomb frames
    int32_t gather;           // the streak accumulator of the gathering frames
    int16_t bombx, bomby;     // the burst centre, pixels
    int32_t anchorx, anchory; // the type-1 familiar's home (Fixed8)
    int32_t anchorframe;      // the anchor marker's pulse, 0..120
    int32_t anchorangle;      // its 9-bit turn
    KROBJECT* pfamiliar;
    KROBJECT* ptrailprim;     // draws trail B (the wing tips)
    KROBJECT* plineprim;      // draws trail A (the tail)
    KROBJECT* pring[4];       // the summoning rings
    void* anim[4];            // normal shot, high-tension shot, shard A, shard B
    float ringturn, ringspin;
    TrailBlock trailb, traila;
    KROBJECT* plight;         // the familiar's light
    KRTEXTURE* ptex[8];       // JKTEMO textures, then the bomb blast (loaded at the first blast)
};

// The familiar's data (its shot's work block, cleared by its message 1).
struct JktemoFamiliar {
    int32_t state;            // JKTEMO_FAM_*
    int32_t counter;          // frames of the state
    int32_t scale, targetscale;
    int32_t xscale, yscale;   // the model's scale (4096 = the base scale's 1.0)
    int32_t motionkind;       // 0 after the appearing entry, else the last state entered
    TekiRecord* target;
    int32_t targetid, targetpart;
    int32_t newtarget;        // the target changed this frame
    int32_t voffset;          // the model's vertical offset while it grows, pixels
    int32_t bob;              // 0..63
    int32_t pulse, pulsecounter;
};
constexpr int JKTEMO_FAM_APPEAR = 0, JKTEMO_FAM_SEEK = 1, JKTEMO_FAM_BITE = 2, JKTEMO_FAM_RETURN = 3,
              JKTEMO_FAM_VANISH = 4;
constexpr int JKTEMO_FAM_SCALE = 6144, JKTEMO_FAM_RADIUS = 30, JKTEMO_FAM_SPEED = 3686;
// The familiar rests 60 pixels ahead of its home point.
constexpr int32_t JKTEMO_FAM_AHEAD = 15360;

extern const JkCharDef JktemoDef;

JktemoWork* JktemoWorkOf(JikiSlotRecord* slot);
JktemoFamiliar* JktemoFamiliarOf(JTAMA* familiar);
void JktemoShotFire(const JkCharDef& def, JikiSlotRecord* slot);
int JktemoSpecialStart(JikiSlotRecord* slot);
void JktemoSpecialEnd(JikiSlotRecord* slot);
JTAMA* JktemoFamiliarCreate(JikiSlotRecord* slot);
void JktemoFamiliarRemove(JikiSlotRecord* slot);
void JktemoFamiliarStateSet(JTAMA* familiar, int state);
// The familiar's home point (Fixed8): the ship for type 0, the anchor otherwise.
void JktemoHome(const JikiSlotRecord* slot, int32_t* x, int32_t* y);
int JktemoFamiliarPower(int type, bool both);
int JktemoBombStart(JikiSlotRecord* slot);
int JktemoBombStep(JikiSlotRecord* slot);
void JktemoBlastWave(JikiSlotRecord* slot, int waveFrame);
JTAMA* JktemoBlastCreate(int y, int x, JikiSlotRecord* slot, int kind, int heading, int speed);
void JktemoAttackCancel(JikiSlotRecord* slot);
void JktemoAttackReset(JikiSlotRecord* slot);

constexpr int JKTEMO_BOMB_FRAMES = 120, JKTEMO_BOMB_INVINCIBLE = 180, JKTEMO_BURST_FRAME = 52;
constexpr int JKTEMO_SHARDS = 50;
