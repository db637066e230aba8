// The two special enemy bullets on the ordinary list: the charged beam (a glow gathers sparks
// for 60 frames, then a beam shoots out along the heading, stays for its firing time and fades)
// and the chain bullet (a head that curls, locks onto a player and homes, trailing 20 segments
// that are part of its hit area). Main thread only.
#pragma once
#include <cstdint>

struct KRSPRITE;
struct TamaRecord;

struct HantamaStrip {
    int32_t on, x, y, heading, length, width, alpha, scroll;
};
struct HantamaSpark {
    int32_t on, x, y, size, alpha, pad, startDistance, life, angle, follows, frame;
};
constexpr int HANTAMA_SPARKS = 30;
constexpr int HANTAMA_BOXES = 20;
struct HantamaWork {
    int32_t state;          // 0 charging, 1 firing, 2 fading, 3 done
    int32_t removeRequest;
    int32_t stopRequest;
    int32_t frame;
    int32_t pad0;
    float size;
    int32_t fireTime;
    int32_t variant;
    int32_t holdsFire;
    int32_t holdsCharge;
    int32_t pad1;
    KRSPRITE* head;
    KRSPRITE* end;
    struct {
        int32_t x, y, radius, width, alpha;
    } glow;
    HantamaStrip beam;
    HantamaStrip guide;
    HantamaSpark sparks[HANTAMA_SPARKS];
    int32_t fade;           // 256 = full
    int32_t collisionAllowed;
    int32_t fadeCounter;
    int32_t phase;
};

constexpr uint32_t HANTAMA_SOUND_CHARGE = 30595, HANTAMA_SOUND_FIRE = 38788, HANTAMA_SOUND_FIRE2 = 46865;
// The beams holding the looping charge sound and the fire sound.
extern int HantamaChargeHolders, HantamaFireHolders;
void HantamaSoundReset();

// A beam at (x, y) toward the aim code (not refused during a bomb); speed 0.
TamaRecord* HantamaCreate(int32_t x, int32_t y, uint32_t aim, float size, int fireTime, int variant);
void HantamaInit(TamaRecord* beam, float size, int fireTime, int variant);
void HantamaStop(TamaRecord* beam);
void HantamaHandler(TamaRecord* beam, int code);
void HantamaUpdate(TamaRecord* beam);
void HantamaDraw(TamaRecord* beam);
HantamaWork* HantamaWorkOf(TamaRecord* beam);
// Spacing of the hit boxes along a beam of the length (pixels) with box radius a: at least 1.
int HantamaBoxSpacing(int32_t length, int32_t a);

// A chain bullet homing on the target slot (0/1), or on the fixed point for a slot of -1; null
// during a bomb or with the pool empty.
TamaRecord* HantamaChainCreate(int32_t x, int32_t y, uint32_t aim, int targetSlot, int32_t fixedX, int32_t fixedY,
                               int accel, int turnRate);
void HantamaChainHandler(TamaRecord* chain, int code);
void HantamaChainInit(TamaRecord* chain);
void HantamaChainUpdate(TamaRecord* chain);
void HantamaChainDraw(TamaRecord* chain);
struct HantamaSegment {
    int32_t on, x, y, heading;
};
constexpr int HANTAMA_SEGMENTS = 20;
// Chain kind-work words.
constexpr int CHAIN_W_STATE = 0, CHAIN_W_FRAME = 1, CHAIN_W_SEGCOUNT = 2, CHAIN_W_TARGET = 3, CHAIN_W_FIXEDX = 4,
              CHAIN_W_FIXEDY = 5, CHAIN_W_CURL = 6, CHAIN_W_ACCEL = 7, CHAIN_W_TURN = 8;
constexpr int CHAIN_P_SEGMENTS = 8;  // pointer slot of the segment array
HantamaSegment* HantamaChainSegments(TamaRecord* chain);
