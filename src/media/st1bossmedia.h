// The shapes, motion lengths and clip tables of stage 1's two bosses, shared by the boss code
// (src/st1/boss1m.cpp, src/st1/boss1.cpp) and the media builder (tools/mkmedia/st1boss.cpp),
// so that the node ids the code addresses and the clip frames it plays are the ones the data
// holds.
//
// A shape row is one node of a boss model, in the model's depth-first order (row i is node id
// i): its parent row (-1 for the root), its position in the parent's frame, and a tapered box
// (centre offset from the node's origin, half sizes, the factor the half sizes in x and y take
// at the +z end, colour). A row with a zero half size holds no model. Model units: the mid-boss
// is drawn at scale 0.00008 (0.8 field pixels a unit) once it has come forward, the end boss at
// 0.00016 (1.6 pixels). The mid-boss's nose is +z, its top +y, its span x; the end boss faces
// +z, its head is +y, its wings span x.
#pragma once
#include <cstdint>

struct St1BossShapeRow {
    int8_t parent;
    float pos[3];
    float centre[3];
    float half[3];
    float taper;
    uint32_t rgb;
};
struct St1BossClipRow {
    int16_t start, end;  // clip frames (two motion frames each)
};

// ---- the mid-boss (model 0x5100B, motion 0x5100C) ----
// Nodes: 1 hull, 2 core (the tracking guns' aim point), 3 and 4 turrets, 5 and 6 cannons, 7 and 8
// side guns; four pods, each on an arm that its motion swings: arm 9 (pod of pool 4: frame 10-12,
// main 13, armour 14 lost at 33 %, fin 15 lost at 66 %), arm 16 (pool 2: 17-19, 20, 21, 22), arm
// 23 (pool 3: 24-26, 27, 28, 29), arm 30 (pool 1: 31-33, 34, 35, 36); 37 and 38 the tail fins.
constexpr int ST1M_NODES = 39;
inline constexpr St1BossShapeRow St1MidBossShape[ST1M_NODES] = {
    {-1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0},
    {0, {0, 0, 0}, {0, 0, 0}, {46, 20, 100}, 0.45f, 0x5a6e88},       // 1 hull
    {1, {0, 26, -24}, {0, 0, 0}, {20, 12, 26}, 0.8f, 0xff5a30},      // 2 core
    {1, {-28, 18, 44}, {0, 0, 8}, {8, 7, 18}, 0.6f, 0xc8ccd4},       // 3 turret
    {1, {28, 18, 44}, {0, 0, 8}, {8, 7, 18}, 0.6f, 0xc8ccd4},        // 4 turret
    {1, {-44, -4, 70}, {0, 0, 10}, {7, 7, 22}, 0.7f, 0x9aa4b0},      // 5 cannon
    {1, {44, -4, 70}, {0, 0, 10}, {7, 7, 22}, 0.7f, 0x9aa4b0},       // 6 cannon
    {1, {74, 0, 6}, {0, 0, 0}, {14, 12, 34}, 0.6f, 0xb08a58},        // 7 side gun
    {1, {-74, 0, 6}, {0, 0, 0}, {14, 12, 34}, 0.6f, 0xb08a58},       // 8 side gun
    {1, {40, 0, -50}, {48, 0, 0}, {48, 5, 9}, 1, 0x707c8c},          // 9 arm (pool 4)
    {9, {100, 14, 0}, {0, 0, 0}, {24, 4, 38}, 0.8f, 0x8c98a8},       // 10 frame
    {9, {100, 0, 34}, {0, 0, 0}, {22, 12, 6}, 1, 0x8c98a8},          // 11 frame (hit)
    {9, {100, 0, -34}, {0, 0, 0}, {22, 12, 6}, 1, 0x8c98a8},         // 12 frame (hit)
    {9, {100, 0, 0}, {0, 0, 0}, {18, 15, 32}, 0.55f, 0xe08a30},      // 13 pod
    {9, {100, 20, 8}, {0, 0, 0}, {12, 4, 14}, 1, 0xd0d4dc},          // 14 armour
    {9, {100, -20, -8}, {0, 0, 0}, {4, 10, 18}, 0.5f, 0xd0d4dc},     // 15 fin
    {1, {-40, 0, -50}, {-48, 0, 0}, {48, 5, 9}, 1, 0x707c8c},        // 16 arm (pool 2)
    {16, {-100, 14, 0}, {0, 0, 0}, {24, 4, 38}, 0.8f, 0x8c98a8},     // 17 frame
    {16, {-100, 0, 34}, {0, 0, 0}, {22, 12, 6}, 1, 0x8c98a8},        // 18 frame (hit)
    {16, {-100, 0, -34}, {0, 0, 0}, {22, 12, 6}, 1, 0x8c98a8},       // 19 frame (hit)
    {16, {-100, 0, 0}, {0, 0, 0}, {18, 15, 32}, 0.55f, 0xe08a30},    // 20 pod
    {16, {-100, 20, 8}, {0, 0, 0}, {12, 4, 14}, 1, 0xd0d4dc},        // 21 armour
    {16, {-100, -20, -8}, {0, 0, 0}, {4, 10, 18}, 0.5f, 0xd0d4dc},   // 22 fin
    {1, {36, 0, 36}, {40, 0, 0}, {40, 5, 8}, 1, 0x707c8c},           // 23 arm (pool 3)
    {23, {86, 12, 0}, {0, 0, 0}, {20, 4, 30}, 0.8f, 0x8c98a8},       // 24 frame
    {23, {86, 0, 28}, {0, 0, 0}, {18, 10, 5}, 1, 0x8c98a8},          // 25 frame (hit)
    {23, {86, 0, -28}, {0, 0, 0}, {18, 10, 5}, 1, 0x8c98a8},         // 26 frame (hit)
    {23, {86, 0, 0}, {0, 0, 0}, {15, 12, 26}, 0.55f, 0x40b0e0},      // 27 pod
    {23, {86, 17, 6}, {0, 0, 0}, {10, 4, 12}, 1, 0xd0d4dc},          // 28 armour
    {23, {86, -17, -6}, {0, 0, 0}, {4, 9, 15}, 0.5f, 0xd0d4dc},      // 29 fin
    {1, {-36, 0, 36}, {-40, 0, 0}, {40, 5, 8}, 1, 0x707c8c},         // 30 arm (pool 1)
    {30, {-86, 12, 0}, {0, 0, 0}, {20, 4, 30}, 0.8f, 0x8c98a8},      // 31 frame
    {30, {-86, 0, 28}, {0, 0, 0}, {18, 10, 5}, 1, 0x8c98a8},         // 32 frame (hit)
    {30, {-86, 0, -28}, {0, 0, 0}, {18, 10, 5}, 1, 0x8c98a8},        // 33 frame (hit)
    {30, {-86, 0, 0}, {0, 0, 0}, {15, 12, 26}, 0.55f, 0x40b0e0},     // 34 pod
    {30, {-86, 17, 6}, {0, 0, 0}, {10, 4, 12}, 1, 0xd0d4dc},         // 35 armour
    {30, {-86, -17, -6}, {0, 0, 0}, {4, 9, 15}, 0.5f, 0xd0d4dc},     // 36 fin
    {1, {20, 10, -96}, {0, 14, -10}, {4, 16, 20}, 0.4f, 0x5a6e88},   // 37 tail fin
    {1, {-20, 10, -96}, {0, 14, -10}, {4, 16, 20}, 0.4f, 0x5a6e88},  // 38 tail fin
};
// Arms and fins that the motion turns (about y for the arms, z for the fins).
constexpr int ST1M_MOTION_FRAMES = 162;  // one file, end frame 161 = 2 x 79 + 3
inline constexpr St1BossClipRow St1MidBossClips[3] = {{0, 30}, {40, 79}, {0, 1}};

// ---- the end boss (model 0x52002, motions 0x52004-0x52009, 0x5200B-0x5200D) ----
// Nodes: 1 torso, 2 head, 3 visor; left wing 4 (root) - 5 - 6 (tip), 7 left engine; right wing
// 8 - 9 - 10, 11 right engine; 12 waist, 13 tail - 14 - 15 (sting); left arm 16 - 17 - 18 (claw);
// right arm 19 - 20 - 21 (blade), 22 the blade's tip (the trail's node); 23 the back plate.
constexpr int ST1B_NODES = 24;
inline constexpr St1BossShapeRow St1BossShape[ST1B_NODES] = {
    {-1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0},
    {0, {0, 0, 0}, {0, 0, 0}, {34, 40, 22}, 0.7f, 0x7a4a9a},         // 1 torso
    {1, {0, 52, 4}, {0, 8, 0}, {16, 14, 16}, 0.7f, 0x9a6ab8},        // 2 head
    {2, {0, 10, 14}, {0, 0, 0}, {12, 4, 4}, 1, 0xff4060},            // 3 visor
    {1, {-26, 24, -8}, {-18, 0, 0}, {18, 8, 12}, 1, 0x5a3a7a},       // 4 left wing root
    {4, {-36, 0, 0}, {-18, 4, 0}, {18, 18, 5}, 1, 0xc8a0e8},         // 5 left wing
    {5, {-36, 8, 0}, {-14, 10, 0}, {14, 24, 3}, 1, 0xe8c8ff},        // 6 left wing tip
    {4, {-20, -12, -12}, {0, 0, -8}, {8, 8, 16}, 0.6f, 0x40c0ff},    // 7 left engine
    {1, {26, 24, -8}, {18, 0, 0}, {18, 8, 12}, 1, 0x5a3a7a},         // 8 right wing root
    {8, {36, 0, 0}, {18, 4, 0}, {18, 18, 5}, 1, 0xc8a0e8},           // 9 right wing
    {9, {36, 8, 0}, {14, 10, 0}, {14, 24, 3}, 1, 0xe8c8ff},          // 10 right wing tip
    {8, {20, -12, -12}, {0, 0, -8}, {8, 8, 16}, 0.6f, 0x40c0ff},     // 11 right engine
    {1, {0, -42, 0}, {0, -10, 0}, {24, 12, 18}, 0.8f, 0x6a3a8a},     // 12 waist
    {12, {0, -22, -4}, {0, -14, 0}, {10, 14, 9}, 0.8f, 0x8a5aaa},    // 13 tail
    {13, {0, -28, 0}, {0, -12, 0}, {7, 12, 7}, 0.8f, 0x8a5aaa},      // 14 tail
    {14, {0, -24, 0}, {0, -10, 0}, {5, 10, 5}, 0.3f, 0xff8040},      // 15 sting
    {1, {-40, -6, 12}, {-8, -14, 0}, {8, 16, 8}, 0.8f, 0x9a6ab8},    // 16 left upper arm
    {16, {-8, -30, 0}, {0, -14, 4}, {7, 14, 7}, 0.8f, 0xb080d0},     // 17 left forearm
    {17, {0, -28, 4}, {0, -8, 6}, {10, 8, 6}, 0.6f, 0xffc040},       // 18 claw
    {1, {40, -6, 12}, {8, -14, 0}, {8, 16, 8}, 0.8f, 0x9a6ab8},      // 19 right upper arm
    {19, {8, -30, 0}, {0, -14, 4}, {7, 14, 7}, 0.8f, 0xb080d0},      // 20 right forearm
    {20, {0, -28, 4}, {0, -24, 6}, {4, 26, 3}, 0.4f, 0xe0f0ff},      // 21 blade
    {21, {0, -52, 6}, {0, 0, 0}, {3, 3, 3}, 1, 0xffffff},            // 22 blade tip
    {1, {0, 8, -26}, {0, 0, 0}, {26, 34, 4}, 1, 0x4a2a6a},           // 23 back plate
};
// Clip rows (clip frames): 0 entry, 1 hover, 2 and 3 banks, 4 stun / knock-back, 5 leaving, 6 ring
// burst, 7 charge, 8 final attack.
inline constexpr St1BossClipRow St1BossClips[9] = {{0, 28},    {47, 75},   {119, 135}, {221, 237}, {281, 293},
                                                  {353, 377}, {411, 504}, {579, 636}, {711, 723}};
// The nine motion files, one per clip row, loaded as one list: file k begins at motion frame
// 2 x start of row k (file k + 1 starts one frame after file k's last), and the last file runs
// to frame 1451 >= 2 x 723 + 1.
constexpr int ST1B_MOTIONS = 9;
inline constexpr int St1BossMotionFrames[ST1B_MOTIONS] = {93, 143, 203, 119, 143, 115, 335, 263, 30};
