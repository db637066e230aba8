// The data of NOVI (character row 1) by costume, gathered from its media table
// (src/media/novi.def), which tools/mkmedia builds the archives from: each costume's archive, its
// model list (the body model, then the eight body motions, in the order they are loaded as one
// motion list) and its seven textures in the order of the ship's texture table. Model-list ids
// carry no bit 31 (the loaders fall back to the compressed entry); texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKNOVI_MODEL_LIST = 9;  // body model + eight motions
constexpr int JKNOVI_MOTIONS = 8;
constexpr int JKNOVI_TEXTURES = 7;
// The textures by index: the shot (three pictures, one a shot kind, as bounds 0..2), two bomb
// pictures, two special-attack pictures, two sparkle pictures.
enum : int {
    JKNOVI_TEX_SHOT,
    JKNOVI_TEX_BOMB1,
    JKNOVI_TEX_BOMB2,
    JKNOVI_TEX_SPECIAL1,
    JKNOVI_TEX_SPECIAL2,
    JKNOVI_TEX_SPARK1,
    JKNOVI_TEX_SPARK2,
};
// The eight motions loaded as one list run from frame 0 to this end frame; they start at the
// frames of JknoviMotionStart (neutral, bank, bank the other way, forward, backward, hit and
// final death, bomb, special attack).
constexpr int JKNOVI_MOTION_END = 320;
inline constexpr int JknoviMotionStart[JKNOVI_MOTIONS] = {0, 28, 56, 84, 112, 174, 228, 304};

struct JknoviMediaSet {
    const char* archive;
    uint32_t models[JKNOVI_MODEL_LIST];
    uint32_t textures[JKNOVI_TEXTURES];
};

#define JKNOVI_SET(P)                                                                                        \
    JknoviMediaSet {                                                                                         \
        KAR_##P,                                                                                             \
            {FID_##P##_BODY & 0x7FFFFFFFu,     FID_##P##_MOTION_0 & 0x7FFFFFFFu, FID_##P##_MOTION_1 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_2 & 0x7FFFFFFFu, FID_##P##_MOTION_3 & 0x7FFFFFFFu, FID_##P##_MOTION_4 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_5 & 0x7FFFFFFFu, FID_##P##_MOTION_6 & 0x7FFFFFFFu, FID_##P##_MOTION_7 & 0x7FFFFFFFu}, \
            {FID_##P##_SHOT, FID_##P##_BOMB1, FID_##P##_BOMB2, FID_##P##_SPECIAL1, FID_##P##_SPECIAL2,             \
             FID_##P##_SPARK1, FID_##P##_SPARK2 }                                                             \
    }
// By costume (0, or any other value: 1).
inline constexpr JknoviMediaSet JknoviMedia[2] = {JKNOVI_SET(MEK1), JKNOVI_SET(MEK2)};
#undef JKNOVI_SET

inline const JknoviMediaSet& JknoviMediaOf(int costume) { return JknoviMedia[costume == 0 ? 0 : 1]; }
