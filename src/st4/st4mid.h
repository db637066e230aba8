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
extern const PartRow kPartRows[kParts];
struct GroupRow {
    int32_t hp;     // base, before GameHpScale
    int32_t score;  // paid when destroyed (0 none)
};
extern const GroupRow kGroupRows[kGroups];
// The four points of each arm (arm 0; x mirrored for arm 1) on node 2 that its parts follow,
// and its muzzle.
extern const float kArmPoints[4][3];
extern const float kArmMuzzle[3];  // x is -28 for arm 0, +28 for arm 1
// The body's muzzles on node 0 (0, 1: the sweeps; 2, 5: the beams).
extern const float kBodyMuzzle[6][3];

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
