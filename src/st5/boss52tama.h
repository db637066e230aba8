// The final boss's attack objects: emitters (effect records orbiting the boss that fire by a
// behaviour of their own), its bullets (curve shots, seekers and their mines, ring lasers,
// volleys, wheel shots) and wheels. Positions are Fixed8 field units; angles Angle16. Every
// bullet creator does nothing while a bomb runs (except the ring bullet) or when the pool is
// empty; emitter and wheel creators do nothing when the effect pool is empty. Emitters, mines,
// ring bullets and wheels fade out whenever Boss52ClearFlag is set. Main thread only.
#pragma once
#include <cstdint>

struct Boss52Work;
struct EffectRecord;
struct TamaRecord;

// The emitter's user area.
struct Boss52EmitterUser;
using Boss52Behaviour = void (*)(Boss52EmitterUser* e);
struct Boss52EmitterUser {
    int32_t flags;          // bit 1: no shared turn
    float tipX, tipY;       // field units
    int32_t word0, word1;
    float centre[4];        // camera-space units of the play field
    float q[4];             // orientation (x, y, z, w)
    float tipDistance;
    int32_t alpha, counter, frame, state;
    union {
        int32_t i[12];
        float f[12];
    } b;                    // the behaviour's own words
    Boss52Behaviour behaviour;
    int32_t shots;          // bullets fired (tests)
};

EffectRecord* Boss52EmitterCreate(const Boss52Work* boss, Boss52Behaviour behaviour);
EffectRecord* Boss52FanEmitterCreate(const Boss52Work* boss, int index);
EffectRecord* Boss52SideEmitterCreate(int side, const Boss52Work* boss);
EffectRecord* Boss52CurveEmitterCreate(const Boss52Work* boss, int spin, int tilt, int turn, int rate, int interval);
EffectRecord* Boss52SpinEmitterCreate(const Boss52Work* boss, int spin, int tilt, int rate, int kindChoice);
void Boss52EmitterUpdate(EffectRecord* rec);
void Boss52EmitterDraw(EffectRecord* rec);
// True when the camera-space point is within 112 pixels of a player in play.
bool Boss52PlayerNear(const float p[3]);

TamaRecord* Boss52CurveShotCreate(int32_t x, int32_t y, float speed, int angle, int turn);
TamaRecord* Boss52SeekerCreate(int32_t x, int32_t y, int heading, int speed, int maxTurn);
TamaRecord* Boss52MineCreate(int32_t x, int32_t y, int life, int angle);
TamaRecord* Boss52RingBulletCreate(int side, int32_t cx, int32_t cy, int angle, int turn, int distance);
void Boss52Volley(int index, int32_t x, int32_t y);
TamaRecord* Boss52VolleyShotCreate(int32_t x, int32_t y, int angle, float speed);
TamaRecord* Boss52WheelShotCreate(int32_t x, int32_t y, int angle, float speed);
EffectRecord* Boss52WheelCreate(int type, int32_t cx, int32_t cy, int radius, int angle, int turn);
void Boss52WheelUpdate(EffectRecord* rec);

void Boss52CurveShotUpdate(TamaRecord* b);
void Boss52SeekerUpdate(TamaRecord* b);
void Boss52MineUpdate(TamaRecord* b);
void Boss52RingBulletUpdate(TamaRecord* b);

// The tables.
struct Boss52VolleyRow {
    int from, groups, shots, base, groupStep, shotStep;
};
extern const Boss52VolleyRow Boss52VolleyTable[4];
struct Boss52RingRow {
    int angle, distance;
};
extern const Boss52RingRow Boss52RingTable[64];

// Word indices of the bullets' kind area.
constexpr int B52W_BLEND = 0, B52W_STEP = 1, B52W_TURN = 2, B52W_ANGLE = 3, B52W_LIFE = 4, B52W_HOMING = 5,
              B52W_TARGET = 6, B52W_SPIN = 7, B52W_STATE = 8, B52W_LEVEL = 9, B52W_SIDE = 10, B52W_CX = 11,
              B52W_CY = 12, B52W_RADIUS = 13, B52W_SEEN = 14, B52W_VX = 15, B52W_VY = 16, B52W_MINES = 17;
