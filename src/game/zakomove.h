// Small-enemy moves: the move state, the 18-row move table (flight types 0-11, death moves
// 12-17), edge placement and the common per-frame move step (attack start delay, part
// activation, off-screen removal). Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;

struct ZakoMoveState {
    int32_t steps;         // counts the first two move steps
    int32_t type;
    int32_t attackDelay;
    int32_t* work;         // the type's counters (two words)
    int32_t scale;         // 2048 = 1.0
    int32_t prevHeading;
    int32_t x, y;          // the polar-move record: position, speed, heading
    int32_t speed;
    int32_t heading;
    const int32_t* params; // the descriptor's p0, p1, ...
};
constexpr int ZAKO_MOVE_TYPES = 18;
constexpr int ZAKO_MOVE_DEATH_FIRST = 12;

using ZakoMoveCreateFunc = void (*)(TekiRecord* e, const int32_t* p);
using ZakoMoveExecFunc = void (*)(TekiRecord* e);
struct ZakoMoveRow {
    ZakoMoveCreateFunc create;
    ZakoMoveExecFunc execute;
};
extern const ZakoMoveRow ZakoMoveTable[ZAKO_MOVE_TYPES];

void ZakoMoveCreate(const int32_t* desc, TekiRecord* e);
void ZakoExecuteTableFunc(TekiRecord* e);
void ZakoDeathStart(TekiRecord* e);
void ZakoMoveFree(TekiRecord* e);
void ZakoMoveVanish(TekiRecord* e);
void ZakoPartsEnable(TekiRecord* e);
void ZakoEdgePlace(TekiRecord* e);
// The margin of a kind at a scale, field pixels.
int ZakoMargin(int kind, int scale);
// The model depth of types 9 and 10 at a scale.
float ZakoDepthByScale(int scale);
// The death type of a model kind.
int ZakoDeathType(int kind);
