// Enemy helpers: the polar move step of the small-enemy moves, the edge hunters that a dragging
// boss fight releases, and the release of a particle node's work block. Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;
struct KRSPRITE;

struct PolarMove {
    int32_t x, y;     // Fixed8
    int32_t speed;    // field units per frame
    int32_t heading;  // Angle16
};
void PolarMoveStep(PolarMove* m);

struct HunterWork {
    KRSPRITE* sprite;
    int32_t speed;
    int32_t heading;
    int32_t frame;
    int32_t target;
    int32_t turn;
};
constexpr uint32_t HUNTER_PICTURE = 0x800E0019, HUNTER_ANIMATION = 0xE0408;  // 0x800E000D is the stage caption's
constexpr int HUNTER_TURN_RATE = 728;

// The hunters' picture, held from the stage's start to its end (GameStageStart, GameStageEnd)
// so that a wave makes no texture in play; a second take keeps the one use it has.
void TekiHunterPictureTake();
void TekiHunterPictureDrop();
// 2n + 2 hunters with speeds 512, 544, ... and turn rate 728.
void TekiHunterWave(int n);
TekiRecord* TekiHunterSpawn(int speed, int turnRate);
void TekiHunterEvent(TekiRecord* hunter, int code);
void TekiHunterUpdate(TekiRecord* hunter);
// The next hunter heading: turns toward aim by at most the turn rate, either way.
int HunterTurn(int heading, int aim, int turnRate);
