// Stage 4's mid-boss, as its tests and the media builder see it: the work block, its part
// groups and the tables the code and the models share (nodes, muzzles, the part layout). The
// boss fights in the corridor between background walls 0x80042 (low x) and 0x80043 (high x):
// they close while it is active and open while it dies, its two pods cling to them and a shot
// pod pushes its wall back; the players' x limits and the stage's bullet wall lines follow the
// walls every frame from its creation to its destruction. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/noise.h"
#include "src/game/stage.h"

struct KROBJECT;
struct KRTEXTURE;
struct EffectRecord;
struct TekiRecord;

namespace st4mid {

constexpr uint32_t kBodyModel = 0x81013, kArmModel[2] = {0x81014, 0x81015}, kPodModel = 0x81012;
constexpr uint32_t kBodyMotion = 0x81016, kArmMotion[2] = {0x81017, 0x81018};
constexpr uint32_t kStripTexture = 0x80081000, kBoltTexture = 0x80081011;
constexpr int kBodyNodes = 16;      // node ids 0..15 of the body (the ring's ids)
constexpr int kArmMuzzleNode = 2;   // the arm model's node of the muzzle and of its parts
constexpr int kClipFrames = 40;     // the body's and the arms' clip {0, 40}
constexpr int kGroups = 17, kParts = 24;
constexpr int kPhases = 9;
constexpr int32_t kBaseHp = 50000;
constexpr int kTimeLimit = 9000;
constexpr float kFullScale = 0.00004f, kStartScale = 0.00002f;

// A part of the layout: its group, the node it follows (-1: placed by the boss), radius,
// explosion kind (0 large + sound, 1 large, 2 medium + sound, 3 medium) and node offset.
struct PartRow {
    int group;
    int node;
    int radius;
    int explosion;
    float ox, oy, oz;
};
struct GroupRow {
    int32_t hp;     // base, before GameHpScale
    int32_t score;  // paid when destroyed (0 none)
};
// The four points of each arm (arm 0; x mirrored for arm 1) on node 2 that its parts follow,
// and its muzzle.
// The arm muzzle's x is -28 for arm 0, +28 for arm 1; the body's muzzles on node 0 are 0, 1
// (the sweeps) and 2, 5 (the beams).
inline constexpr PartRow kPartRows[kParts] = {
    {0, -1, 34, 2, 0, 64, 0},          {0, 2, 39, 3, 0, 22.5f, -68},
    {1, 4, 26, 0, 74.5f, -9.5f, 0},    {2, 5, 13, 2, -3.5f, -3, -2.5f},   {3, 6, 13, 2, 0, -11, 0},
    {4, 7, 13, 2, 10, -17, 6.5f},      {5, 8, 13, 2, 0, 1.5f, -17.5f},    {6, 9, 11, 2, 0, 11, -3},
    {7, 10, 26, 0, -74.5f, -9.5f, 0},  {8, 11, 13, 2, 3.5f, -3, -2.5f},   {9, 12, 13, 2, 0, -11, 0},
    {10, 13, 13, 2, -10, -17, 6.5f},   {11, 14, 13, 2, 0, 1.5f, -17.5f},  {12, 15, 11, 2, 0, 11, -3},
    {13, -1, 20, 2, 0, 0, 0},          {13, -1, 13, 3, 0, 0, 0},          {13, -1, 14, 3, 0, 0, 0},
    {13, -1, 10, 3, 0, 0, 0},          {14, -1, 20, 2, 0, 0, 0},          {14, -1, 13, 3, 0, 0, 0},
    {14, -1, 14, 3, 0, 0, 0},          {14, -1, 10, 3, 0, 0, 0},          {15, -1, 40, 2, 0, 0, 0},
    {16, -1, 40, 2, 0, 0, 0},
};
inline constexpr GroupRow kGroupRows[kGroups] = {
    {50000, 0},      {15000, 400000}, {3000, 200000}, {3000, 200000}, {3000, 200000}, {3000, 200000},
    {3000, 200000},  {15000, 400000}, {3000, 200000}, {3000, 200000}, {3000, 200000}, {3000, 200000},
    {3000, 200000},  {10000, 300000}, {10000, 300000}, {1, 0},        {1, 0},
};
inline constexpr float kArmPoints[4][3] = {{27, 2.5f, -34}, {20.5f, -32.5f, 23}, {-1, -63.5f, 74.5f}, {-30, -103.5f, 112.5f}};
inline constexpr float kArmMuzzle[3] = {-28, -115, 136.5f};
inline constexpr float kBodyMuzzle[6][3] = {{-41, -36, 368}, {41, -36, 368}, {-20, -8, 107}, {0, 0, 0}, {0, 0, 0}, {20, -8, 107}};

struct Arm {
    KROBJECT* model;
    int32_t x, y;
    int flashSlot;
    KROBJECT* flash;
    float recoil;
};
struct Pod {
    int32_t state;  // 0 carried, 1 clinging to its wall
    int32_t x, y;
    int32_t side;   // Fixed8 offset while carried
    int flashSlot;
    KROBJECT* flash;
    KROBJECT* model;
    BoltBlock bolt;
    int32_t boltNodes;
    int32_t boltAlpha;
    EffectRecord* glow;
    int32_t launched;  // frames since the launch (-1 not launched)
};
struct Slot {
    int32_t state, count, a, b;
};
struct Group {
    int32_t alive;
    int32_t hp;
    const void* shot;      // the shot that hit the group this frame
    const void* bodyShot;  // the shot that damaged the body through it this frame
    KROBJECT* node;
};

struct Work {
    int32_t phase, next, step;
    int bodyFlashSlot;
    KROBJECT* bodyFlash;
    int32_t baseX, baseY, shownX, shownY;
    int32_t tilt;
    int32_t count;
    int32_t bob;
    int32_t shake;
    int32_t active;
    int32_t hitSound;
    int32_t wallB, wallA;  // Fixed8
    int32_t behind;
    int32_t scroll;
    float scale;
    KROBJECT* light[3];
    KRTEXTURE* strip;
    KRTEXTURE* boltTexture;
    Arm arm[2];
    Pod pod[2];
    Slot slot[4];
    int32_t podSpin;
    Group group[kGroups];
    int32_t hp, s0, s1;
    int32_t ended;  // the fight's end (kill or time-out) has run
};

extern const StageFight kFight;
// The live mid-boss's work block (null when there is none).
Work* Live();
// Its phase (-1 none).
int Phase();

}  // namespace st4mid
