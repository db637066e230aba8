// Stage-3 twin boss data shared by the game code and the media builder (tools/mkmedia/st3boss.cpp):
// the shapes of the two twin models (one row per node in the tree's depth-first order, so a
// row's index is the node id the code addresses: 0 the body, 23 the blade axis, 24-28 the glow
// nodes), their motion lists and clip tables. Plain constant data; no engine code here.
#pragma once
#include <cstdint>

namespace st3data {

// One node: its parent (-1 for node 0), its place in the parent's frame (model units; the game
// scales the model by 0.00013, so one unit is 1.3 field pixels), its rest turn about its x axis
// (Angle16), a box (half extents, 0 = no geometry) centred at (0, 0, boxZ) of its own frame, its
// colour (0xRRGGBB), and the swing of its motion (axis 0 x, 1 y, 2 z; amplitude in Angle16;
// period in motion frames; phase in Angle16). A node without a swing keeps its rest pose.
struct TwinNode {
    int8_t parent;
    float x, y, z;
    int16_t restX;
    float hx, hy, hz, boxZ;
    uint32_t rgb;
    int8_t axis;
    int16_t amplitude;
    int16_t period;
    int16_t phase;
};

// Node 23 of both twins is turned a quarter turn about x, so its +z axis points down the field
// (toward the players): the blade runs from its origin to z = 80 and the hit points 16, 40, 64
// and the trail tip (0, 0, 80) lie along it. Nodes 24-28 are small glow cells along the blade.
constexpr int16_t kQuarter = 0x4000;

// Twin A: a steel-blue knight with long swept wings (three segments a side), two lower
// fins, a back spine, two side plates, two thrusters and a straight white blade.
inline constexpr TwinNode kTwinA[] = {
    {-1, 0, 0, 0, 0, 24, 20, 16, 0, 0x6078c0, 1, 900, 240, 0},           // 0 body
    {0, 0, 26, 0, 0, 10, 8, 10, 0, 0x8098e0, 0, 1200, 120, 0},           // 1 head
    {0, -24, 8, 0, 0, 0, 0, 0, 0, 0, 2, 2600, 160, 0},                   // 2 left shoulder
    {2, -22, 10, 0, 0, 22, 6, 4, 0, 0x3c54a0, 2, 1800, 160, 4096},       // 3 left wing
    {3, -36, 10, 0, 0, 18, 5, 3, 0, 0x5878c8, 2, 2200, 160, 8192},       // 4 left wing mid
    {4, -28, 8, 0, 0, 14, 3, 2, 0, 0xa8c8ff, 2, 2600, 160, 12288},       // 5 left wing tip
    {0, 24, 8, 0, 0, 0, 0, 0, 0, 0, 2, -2600, 160, 0},                   // 6 right shoulder
    {6, 22, 10, 0, 0, 22, 6, 4, 0, 0x3c54a0, 2, -1800, 160, 4096},       // 7 right wing
    {7, 36, 10, 0, 0, 18, 5, 3, 0, 0x5878c8, 2, -2200, 160, 8192},       // 8 right wing mid
    {8, 28, 8, 0, 0, 14, 3, 2, 0, 0xa8c8ff, 2, -2600, 160, 12288},       // 9 right wing tip
    {0, -16, -18, 0, 0, 0, 0, 0, 0, 0, 2, 2000, 120, 0},                 // 10 left fin hinge
    {10, -4, -14, 0, 0, 6, 16, 4, 0, 0x283c80, 0, 1600, 120, 0},         // 11 left fin
    {0, 16, -18, 0, 0, 0, 0, 0, 0, 0, 2, -2000, 120, 0},                 // 12 right fin hinge
    {12, 4, -14, 0, 0, 6, 16, 4, 0, 0x283c80, 0, 1600, 120, 0},          // 13 right fin
    {0, 0, 4, -18, 0, 0, 0, 0, 0, 0, 0, 1400, 100, 0},                   // 14 spine root
    {14, 0, 14, -6, 0, 4, 14, 3, 0, 0x4a60b0, 0, 1800, 100, 6000},       // 15 spine plate
    {15, 0, 20, -2, 0, 3, 10, 2, 0, 0x7890e0, 0, 2200, 100, 12000},      // 16 spine tip
    {0, -16, -2, 16, 0, 8, 8, 2, 0, 0x90a8e0, 1, 2400, 80, 0},           // 17 left plate
    {0, 16, -2, 16, 0, 8, 8, 2, 0, 0x90a8e0, 1, -2400, 80, 0},           // 18 right plate
    {0, -11, -20, -8, 0, 0, 0, 0, 0, 0, 0, 1800, 60, 0},                 // 19 left thruster hinge
    {19, 0, -8, 0, 0, 5, 8, 5, 0, 0x203070, 1, 0, 60, 0},                // 20 left thruster
    {0, 11, -20, -8, 0, 0, 0, 0, 0, 0, 0, -1800, 60, 0},                 // 21 right thruster hinge
    {21, 0, -8, 0, 0, 5, 8, 5, 0, 0x203070, 1, 0, 60, 0},                // 22 right thruster
    {0, 0, -14, 4, kQuarter, 3, 7, 40, 40, 0xd0e8ff, 0, 0, 0, 0},        // 23 blade axis
    {23, 0, 0, 12, 0, 3, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 24 glow
    {23, 0, 0, 28, 0, 3, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 25 glow
    {23, 0, 0, 44, 0, 3, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 26 glow
    {23, 0, 0, 60, 0, 3, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 27 glow
    {23, 0, 0, 76, 0, 3, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 28 glow
};

// Twin B: a heavy orange-red crab: a wide flat shell, four jointed claws (two segments each),
// a crest of three horns, two rear pods and a broad orange blade.
inline constexpr TwinNode kTwinB[] = {
    {-1, 0, 0, 0, 0, 30, 16, 18, 0, 0xd05020, 1, 700, 240, 0},           // 0 shell
    {0, 0, 18, 0, 0, 14, 6, 14, 0, 0xf08030, 0, 1000, 120, 0},           // 1 crest base
    {1, -10, 8, 0, 0, 3, 8, 3, 0, 0xffc060, 2, 1600, 90, 0},             // 2 left horn
    {1, 0, 11, 0, 0, 3, 11, 3, 0, 0xffe080, 0, 1600, 90, 8192},          // 3 middle horn
    {1, 10, 8, 0, 0, 3, 8, 3, 0, 0xffc060, 2, -1600, 90, 0},             // 4 right horn
    {0, -30, 10, 0, 0, 0, 0, 0, 0, 0, 2, 3000, 140, 0},                  // 5 upper left claw hinge
    {5, -18, 6, 0, 0, 18, 7, 6, 0, 0xb04018, 2, 2400, 140, 6000},        // 6 upper left claw
    {6, -26, 4, 0, 0, 12, 9, 5, 0, 0xff7040, 2, 3200, 140, 12000},       // 7 upper left pincer
    {0, 30, 10, 0, 0, 0, 0, 0, 0, 0, 2, -3000, 140, 0},                  // 8 upper right claw hinge
    {8, 18, 6, 0, 0, 18, 7, 6, 0, 0xb04018, 2, -2400, 140, 6000},        // 9 upper right claw
    {9, 26, 4, 0, 0, 12, 9, 5, 0, 0xff7040, 2, -3200, 140, 12000},       // 10 upper right pincer
    {0, -28, -10, 0, 0, 0, 0, 0, 0, 0, 2, -2200, 110, 4000},             // 11 lower left claw hinge
    {11, -14, -8, 0, 0, 14, 6, 5, 0, 0xa03010, 2, -2000, 110, 8000},     // 12 lower left claw
    {12, -18, -8, 0, 0, 9, 7, 4, 0, 0xff9050, 2, -2800, 110, 12000},     // 13 lower left pincer
    {0, 28, -10, 0, 0, 0, 0, 0, 0, 0, 2, 2200, 110, 4000},               // 14 lower right claw hinge
    {14, 14, -8, 0, 0, 14, 6, 5, 0, 0xa03010, 2, 2000, 110, 8000},       // 15 lower right claw
    {15, 18, -8, 0, 0, 9, 7, 4, 0, 0xff9050, 2, 2800, 110, 12000},       // 16 lower right pincer
    {0, -14, -4, -20, 0, 9, 9, 6, 0, 0x803018, 1, 2000, 70, 0},          // 17 left pod
    {0, 14, -4, -20, 0, 9, 9, 6, 0, 0x803018, 1, -2000, 70, 0},          // 18 right pod
    {0, 0, -2, 20, 0, 10, 6, 2, 0, 0xffb070, 2, 1200, 200, 0},           // 19 face plate
    {19, 0, 0, 3, 0, 4, 2, 2, 0, 0xffff80, 0, 0, 0, 0},                  // 20 eye
    {0, -8, -18, 0, 0, 4, 6, 4, 0, 0x602010, 0, 1500, 80, 0},            // 21 left leg
    {0, 8, -18, 0, 0, 4, 6, 4, 0, 0x602010, 0, -1500, 80, 0},            // 22 right leg
    {0, 0, -12, 4, kQuarter, 6, 4, 40, 40, 0xffa050, 0, 0, 0, 0},        // 23 blade axis
    {23, 0, 0, 12, 0, 4, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 24 glow
    {23, 0, 0, 28, 0, 4, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 25 glow
    {23, 0, 0, 44, 0, 4, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 26 glow
    {23, 0, 0, 60, 0, 4, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 27 glow
    {23, 0, 0, 76, 0, 4, 1, 3, 0, 0xffffff, 0, 0, 0, 0},                 // 28 glow
};
inline constexpr int kTwinNodes = 29;
static_assert(sizeof(kTwinA) / sizeof(kTwinA[0]) == kTwinNodes && sizeof(kTwinB) / sizeof(kTwinB[0]) == kTwinNodes,
              "both twins have nodes 0..28");

// Motion lists: twin A 9 files of 134 frames (a run to motion frame 1213, clip frame 606), twin
// B 8 files of 120 frames (to 966, clip 483); the list puts one frame between files.
constexpr int kTwinAMotions = 9, kTwinBMotions = 8;
constexpr int kTwinAMotionFrames = 134, kTwinBMotionFrames = 120;
inline constexpr uint32_t kTwinAMotionIds[kTwinAMotions] = {0x72004, 0x72005, 0x72006, 0x72007, 0x72008,
                                                            0x72009, 0x7200A, 0x7200B, 0x7200C};
inline constexpr uint32_t kTwinBMotionIds[kTwinBMotions] = {0x7200D, 0x7200E, 0x7200F, 0x72010,
                                                            0x72011, 0x72012, 0x72013, 0x72014};
constexpr uint32_t kTwinAModel = 0x72002, kTwinBModel = 0x72003;

// Clip rows {start, end} in clip frames (motion frame / 2).
struct ClipRow {
    int16_t start, end;
};
inline constexpr ClipRow kTwinAClips[14] = {{0, 28},    {46, 74},   {105, 121}, {181, 197}, {228, 257},
                                            {342, 370}, {373, 446}, {477, 507}, {545, 601}, {333, 342},
                                            {448, 477}, {507, 514}, {522, 551}, {601, 605}};
inline constexpr ClipRow kTwinBClips[10] = {{0, 28},    {46, 74},   {105, 121}, {181, 197}, {228, 255},
                                            {342, 370}, {398, 446}, {456, 475}, {333, 342}, {373, 398}};

// How hard the parts swing in each stretch of the run (clip frames): the idle rows calm, the
// racetrack loops lively, the break a shudder, the merge and volleys wide, the dash swept.
struct MotionStretch {
    int16_t from, to;  // clip frames, inclusive
    int8_t gain;       // x the node amplitude
    int8_t speed;      // x the node frequency
};
inline constexpr MotionStretch kTwinStretches[] = {
    {0, 45, 1, 1},    {46, 104, 1, 1},  {105, 180, 2, 2}, {181, 227, 2, 2}, {228, 332, 3, 4},
    {333, 372, 2, 3}, {373, 447, 3, 2}, {448, 476, 2, 4}, {477, 521, 4, 3}, {522, 606, 2, 2},
};
inline int StretchOf(int clipFrame) {
    int k = 0;
    for (int i = 0; i < int(sizeof(kTwinStretches) / sizeof(kTwinStretches[0])); ++i)
        if (clipFrame >= kTwinStretches[i].from) k = i;
    return k;
}

}  // namespace st3data
