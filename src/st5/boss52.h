// Stage 5's final boss: one enemy record over a sixteen-piece model seen through a camera of its
// own on the grey field. Its position lives in that camera's space; its one hit part stands at
// the projection of it onto the play field (Boss52FieldPos). Hit points live in the work block
// (the record only reports hits); six attack phases are separated by hit-point thresholds, each
// with a stagger, and the destruction ends the game's stages (St5BossDone = 1). The boss owns
// its model, camera, glow sprite, hit-flash slot and the resources below; its destroy gives them
// back, puts the scene's camera back and ends every effect that follows its position.
// Main thread only.
#pragma once
#include <cstdint>

#include "src/game/teki.h"

struct EffectRecord;
struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;

// ---- resources ----
constexpr uint32_t BOSS52_MODEL = 0x9200A;
constexpr uint32_t BOSS52_TEX_FIRST = 0x80093000, BOSS52_ANIM_FIRST = 0x93018;
constexpr int BOSS52_TEXTURES = 12, BOSS52_ANIMS = 10;
constexpr int BOSS52_PIECES = 16;
constexpr int BOSS52_TIME_LIMIT = 11400;
constexpr int BOSS52_KILL_SCORE = 10000000;
constexpr int BOSS52_DEATH_PHASE = 13;
constexpr int BOSS52_DEATH_LIST = 16;
// The projection distance that maps the boss camera's space onto the play field: the renderer's
// focal length for the camera's field of view (640 pixels across).
constexpr float BOSS52_FOV = 1.1341871f;
extern const float Boss52Focal;

// A loaded texture (index 0..11 from 0x80093000; 8, the stage's curtain, is not taken) or
// animation (0..9 from 0x93018), or null.
KRTEXTURE* Boss52Texture(int index);
void* Boss52Animation(int index);

// ---- shared with the attack objects and the effects ----
extern int Boss52ClearFlag;          // set at every phase switch: emitters, mines, rings, wheels fade out
extern float Boss52Turn;             // the shared turn angle (+10.43 a frame in the attack phases)
extern int Boss52DischargeCount;     // live discharges
extern KROBJECT* Boss52Camera;       // the boss's camera while it lives, else null
extern TekiRecord* Boss52Record;     // the boss while it lives

struct Boss52Piece {
    KROBJECT* node;
    float rot[3];
    float scale[3];
    float pos[4];
};
// The entry's growth of the outer pieces.
struct Boss52Grow {
    KROBJECT* obj;
    int state, delay;
    float scale;
    int axis;   // stretch records: 1 stretches x, 0 stretches y
};
struct Boss52Work {
    float x, y, z;                 // camera space
    float rot[3];                  // radians
    float dx, dy, dz;              // jitter (dz unused)
    float scale;
    int hpMax, hp;
    int flashSlot;
    KROBJECT* flashLight;
    int hitFlag;
    int phase, prevPhase, step, count;
    uint32_t visited;              // bit per phase
    int voiceNext, voiceEnd, voiceTime;
    int dischargeRate;             // 1 in rate a frame; 0 none
    float shake;
    uint16_t bobA, bobB;
    int heartOn, heartPhase, beats;
    KRSPRITE* glow;
    int glowLevel;
    Boss52Piece piece[BOSS52_PIECES];
    float swingSpeed;
    int swingAngle;
    Boss52Grow grow[6], stretch[2];
    EffectRecord* deathList[BOSS52_DEATH_LIST];
    int deathCount;
    int grey;
    float deathShake;
    float outerScale, outerLevel, coreScale, coreLevel;
    int gaugeMade, timerMade;
    int killed;                    // shot down (not timed out)
    int fanSide;                   // phase 1: side choice
    float fanScale;                // phase 1: interval scale
    int volley;                    // phases 3 and 4: the table index
    int voicesPlayed;              // lines played so far (tests)
};
inline Boss52Work* Boss52WorkOf(TekiRecord* boss) { return static_cast<Boss52Work*>(boss->work); }

// The play-field point (Fixed8) of a camera-space point: 256 x focal x (x, y) / (-z).
void Boss52FieldPos(float x, float y, float z, float* fx, float* fy);
// The boss's own field point (without the jitter).
void Boss52FieldPosOf(const Boss52Work* w, float* fx, float* fy);

// Boss52Create (st5.h) makes the record (id from the boss counter) and sends message 0.
void Boss52Event(TekiRecord* boss, int code);
void Boss52Update(TekiRecord* boss);
// Previous phase = phase; phase = p; step and counter 0; visited bit; heavy load off; clear flag.
void Boss52PhaseSet(TekiRecord* boss, int phase);

// The voice lines: {voice id, frames}.
struct Boss52Voice {
    uint32_t id;
    int frames;
};
extern const Boss52Voice Boss52VoiceTable[25];
