// NOVI (character row 1) on the shared character base (src/game/jkchar.h). The ship fires a
// spinning fan of five shots (nine at high tension) held back by a live-shot limit; holding
// the shot button calls a comet of seven orbs that circle the ship for as long as it stays held
// (the ship at half speed meanwhile); the bomb is a slowly widening ring of light that damages
// everything on the field. Two sparkle lists of its own decorate the orbs and the bomb.
// Main thread only.
#pragma once
#include <cstdint>

#include "src/game/jkchar.h"

struct JTAMA;
struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;

// One sparkle: on while it lives; position and speed Fixed8; its sprite.
struct JknoviSpark {
    int32_t on, frame, life;
    int32_t vx, vy, x, y;
    KRSPRITE* sprite;
};

constexpr int JKNOVI_ORBS = 7;
constexpr int JKNOVI_SPARKS = 70, JKNOVI_BOMB_SPARKS = 80;

struct JknoviWork {
    JkWorkHead head;
    JTAMA* porb[JKNOVI_ORBS];   // the live orbs, by index
    int32_t orbangle;           // 9-bit angle of the comet's head
    int32_t pulse;              // 6-bit counter of the comet's glow (+3 a frame)
    float bombx, bomby;         // the ring's centre, pixels
    float bombsize, bombgrow;   // the ring's radius and its growth step, pixels
    int32_t bombtimer;          // frames of the bomb, 0..120
    int32_t bombpose;           // frames before the bomb motion returns to neutral
    uint16_t bombwait, bombhits;
    KROBJECT* plight2;          // the second light, coloured while the comet flies
    KRTEXTURE* ptex[7];         // by JKNOVI_TEX_* (src/media/jknovimedia.h)
    JknoviSpark sparks[JKNOVI_SPARKS];
    JknoviSpark bombsparks[JKNOVI_BOMB_SPARKS];
    int32_t sparknext, sparkcount, bombsparknext, bombsparkcount;
    int32_t hold;               // movement freeze (always 0)
};

// The comet of a type: its orbit radius in pixels, the turn a frame (9-bit), the orb power for
// one and for two players, and per orb {angle offset behind the head (9-bit), size}; an orb's
// hit radius is size x 24 / 4096 pixels.
struct JknoviComet {
    int16_t orbit, turn;
    int16_t power[2];
    int16_t orbs[JKNOVI_ORBS][2];
};
extern const JknoviComet JknoviComets[2];

extern const JkCharDef JknoviDef;

JknoviWork* JknoviWorkOf(JikiSlotRecord* slot);
void JknoviShotFire(const JkCharDef& def, JikiSlotRecord* slot);
// Creates the comet (every orb that finds a free shot); always 1.
int JknoviSpecialStart(JikiSlotRecord* slot);
// Frees the orbs, stops the loop cue, the light off, the neutral motion.
void JknoviSpecialEnd(JikiSlotRecord* slot);
// The comet's turn of one frame: orbangle - the type's turn, pulse + 3.
void JknoviOrbTurn(JikiSlotRecord* slot);
int JknoviBombStart(JikiSlotRecord* slot);
int JknoviBombRun(JikiSlotRecord* slot);
void JknoviAttackStop(JikiSlotRecord* slot);
void JknoviAttackReset(JikiSlotRecord* slot);
void JknoviSparkAdd(JikiSlotRecord* slot, int32_t x, int32_t y);
void JknoviBombSparkAdd(JikiSlotRecord* slot, int32_t x, int32_t y, int32_t vx, int32_t vy);
// Damage of one bomb hit: 160, or 106 with both players in play.
int JknoviBombDamage(bool both);
constexpr int JKNOVI_BOMB_FRAMES = 120, JKNOVI_BOMB_INVINCIBLE = 180;
constexpr uint32_t JKNOVI_CUE_SHOT = 12545, JKNOVI_CUE_SHOT_HIGH = 20744;
