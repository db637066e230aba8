// BOSKE (character row 6) on the shared character base (src/game/jkchar.h). A fast ship (its
// steps slow to four sevenths while the special attack runs) firing one straight shot a
// volley. Holding the shot summons a familiar ahead of the ship that lets out up to twelve
// hovering orbs; releasing flings them off in the steered direction, where they burst. The bomb
// cancels the bullets, gathers streaks into the ship under a white disc, then spins the ship
// into a weapon (a hit shot of radius 64 riding on it) in half-speed time until its 300th
// frame. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"
#include "src/game/trail.h"

struct JTAMA;
struct KROBJECT;
struct KRTEXTURE;

struct JkboskWork {
    JkWorkHead head;
    JTAMA* ptamatesvin;   // the familiar, or null
    int32_t timer;        // bomb frame counter
    int32_t gather;       // bomb streak accumulator (4096 = one streak)
    int32_t shotcount;    // normal shots made: the spin phase of their sprites
    int32_t bombphase;    // 0 while the bomb motion plays in, 1 once it holds
    KROBJECT* pfamiliar;  // the familiar model
    KROBJECT* pring[4];   // the summoning rings
    float ringturn, ringspin;
    KROBJECT* plight;     // the familiar's light
    KRTEXTURE* ptex[3];   // normal shot, high-tension shot, orb
    int32_t firewait;     // the familiar's fire interval (256 a frame)
    int32_t familiarshots;  // live orbs
    int32_t familiarfired;  // orbs made during this summoning
    int32_t specialover;  // 1 once the special attack has ended: hovering orbs launch
    int32_t spin;         // 9-bit spin angle of the bomb
    void* anim[4];        // ".kga" data: normal shot, high-tension shot, orb, orb burst
    KROBJECT* pprim;      // draws the bomb's afterimage trail
    TrailBlock trail;
    JTAMA* pbombshot;     // the bomb's hit shot, or null
};

// The familiar's words (its JTAMA work block).
struct JkboskFamiliar {
    int32_t state;     // 0 summoning, 1 firing, 2 leaving, 3 vanishing
    int32_t counter;   // frames since the state's entry (states 0 and 3)
    int32_t firetimer; // counts down 256 a frame
    int32_t size;      // the full scale in 4096ths
    int32_t xscale, yscale;
    int32_t modelstate;
    int32_t voffset;   // pixels added to the model's y
    int32_t bob;       // 0..63
    int32_t pulse, pulseon;
};

// An orb's words (its JTAMA work block).
struct JkboskOrb {
    int32_t alpha;       // 0..255
    int32_t hovercount;  // frames of hovering
    int32_t orbphase;    // 0 hover, 1 flight, 2 burst
    int32_t timer;
    int32_t f[3], p[3];  // frequencies and phases of the hover path
};

extern const JkCharDef JkboskDef;

constexpr int JKBOSK_BOMB_FRAMES = 300, JKBOSK_BOMB_INVINCIBLE = 360, JKBOSK_ORBS_MAX = 12;
constexpr int JKBOSK_BURST_FRAMES = 60;

JkboskWork* JkboskWorkOf(JikiSlotRecord* slot);
// The normal shot's power for the tension and player count.
int JkboskShotPower(bool high, bool both);
void JkboskShotFire(const JkCharDef& def, JikiSlotRecord* slot);
int JkboskSpecialStart(JikiSlotRecord* slot);
// The attack released (or ended for a bomb): loop stopped, the end flash, the orbs launch, the
// familiar leaves.
void JkboskSpecialEnd(JikiSlotRecord* slot);
// Removes the familiar at once (rings and model hidden, its node freed).
void JkboskSpecialStop(JikiSlotRecord* slot);
int JkboskBombStart(JikiSlotRecord* slot);
// One bomb frame; 1 once it has ended.
int JkboskBombRun(JikiSlotRecord* slot);
// Stops the special attack and the bomb and frees every shot of the slot (nothing in mode 1).
void JkboskAttackCancel(JikiSlotRecord* slot);
// The familiar node, or null when none was free.
JTAMA* TesvinCreate(JikiSlotRecord* slot);
// One orb; null when no node was free.
JTAMA* TesvinShotCreate(JikiSlotRecord* slot);
// The bomb's disc radius (pixels x 2) and shade at bomb frame b; radius 0 after frame 50.
void JkboskBombDisc(int b, int* radius, int* shade);
// The launch heading (9-bit) of an orb by the steering direction bits.
int JkboskLaunchHeading(int bits);
