// The data of DRU (character row 4) by costume, gathered from the media table
// (src/media/dru.def), which tools/mkmedia builds the archives from: each costume's archive, its
// model list (the body model, then the nine body motions, loaded as one motion list), its
// thirteen textures in the order of the ship's texture table, and the muzzle's sprite
// animation. The body motions' starts are shared with the motion generator
// (tools/mkmedia/dru.cpp), which makes each motion as long as the list needs.
// Model-list ids carry no bit 31 (the loaders fall back to the compressed entry); texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKDRUX_MODEL_LIST = 10;  // body model + nine motions
constexpr int JKDRUX_MOTIONS = 9;
constexpr int JKDRUX_TEXTURES = 13;
// The nine motions loaded as one list start at these frames (neutral, bank, bank the other way,
// forward, backward, final death, hit, bomb, special attack) and end at JKDRUX_MOTION_END.
inline constexpr int JkdruxMotionStart[JKDRUX_MOTIONS] = {0, 70, 174, 276, 380, 452, 536, 670, 902};
constexpr int JKDRUX_MOTION_END = 962;
// The frames of motion i: a list places each motion one frame after the last of the one before.
constexpr int JkdruxMotionFrames(int i) {
    return i + 1 < JKDRUX_MOTIONS ? JkdruxMotionStart[i + 1] - JkdruxMotionStart[i] - 1
                                  : JKDRUX_MOTION_END - JkdruxMotionStart[i] + 1;
}
// The blade pictures: five frames of 47 texels a row (the fourth picture holds one, 64 wide), 163
// texels long from the blade's far end at the top.
constexpr int JKDRUX_BLADE_CELL = 47, JKDRUX_BLADE_LENGTH = 163;
// The bomb's sheet of small sprites (256 x 256): bound 1 the gun bullet (4 x 12), bounds 2..17 the
// turning casing (6 x 6 each); the rocket body's rectangle in texels (nose at the top).
constexpr int JKDRUX_SHEET_CASINGS = 16;
inline constexpr int JkdruxRocketRect[4] = {6, 8, 30, 88};  // left, top, right, bottom

struct JkdruxMediaSet {
    const char* archive;
    uint32_t models[JKDRUX_MODEL_LIST];
    uint32_t textures[JKDRUX_TEXTURES];
    uint32_t muzzleAnim;
};

#define JKDRUX_SET(P)                                                                                        \
    JkdruxMediaSet {                                                                                         \
        KAR_##P,                                                                                             \
            {FID_##P##_BODY & 0x7FFFFFFFu,     FID_##P##_MOTION_0 & 0x7FFFFFFFu, FID_##P##_MOTION_1 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_2 & 0x7FFFFFFFu, FID_##P##_MOTION_3 & 0x7FFFFFFFu, FID_##P##_MOTION_4 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_5 & 0x7FFFFFFFu, FID_##P##_MOTION_6 & 0x7FFFFFFFu, FID_##P##_MOTION_7 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_8 & 0x7FFFFFFFu},                                                               \
            {FID_##P##_SHEET,  FID_##P##_SHOT,   FID_##P##_MISSILE, FID_##P##_HSHOT,  FID_##P##_HMISSILE,     \
             FID_##P##_BLADE0, FID_##P##_BLADE1, FID_##P##_BLADE2,  FID_##P##_BLADE3, FID_##P##_MUZZLE,       \
             FID_##P##_RGLOW,  FID_##P##_RTRAIL, FID_EXPLOSION_2},                                            \
            FID_##P##_MUZZLE_ANIM                                                                             \
    }
// By costume: 0, or any other value.
inline constexpr JkdruxMediaSet JkdruxMedia[2] = {JKDRUX_SET(DRU1), JKDRUX_SET(DRU2)};
#undef JKDRUX_SET

inline const JkdruxMediaSet& JkdruxMediaOf(int costume) { return JkdruxMedia[costume == 0 ? 0 : 1]; }
