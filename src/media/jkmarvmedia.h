// The data of MARVET (character row 3) and TINNOMARV (row 7) by costume, gathered from the
// media table (src/media/jiki.def), which tools/mkmedia builds the archives from: the common
// archive, each costume's archive, its model list (the body model, then the nine body motions,
// in the order they are loaded as one motion list) and its twelve textures in the order of the
// ship's texture table. Model-list ids carry no bit 31 (the body keeps its node models; the
// loaders fall back to the compressed entry); texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKMARV_MODEL_LIST = 10;   // body model + nine motions
constexpr int JKMARV_MOTIONS = 9;
constexpr int JKMARV_TEXTURES = 12;
// The body model's nodes: 0 the model object (no keys: its placement is the game's), 1 the
// hull, 2 and 3 the left and right wing (children of the hull), 4 the engine flame.
constexpr int JKMARV_BODY_NODES = 5;
// The nine motions loaded as one list run from frame 0 to this end frame; they start at the
// frames of JkmarvMotionStart (neutral, bank, bank the other way, forward, backward, final
// death, hit, bomb, special attack with its end at 838).
constexpr int JKMARV_MOTION_END = 854;
inline constexpr int JkmarvMotionStart[JKMARV_MOTIONS] = {0, 70, 174, 278, 382, 452, 528, 604, 716};

struct JkmarvMediaSet {
    const char* archive;
    uint32_t models[JKMARV_MODEL_LIST];
    uint32_t textures[JKMARV_TEXTURES];
};

inline constexpr const char* JKMARV_COMMON_ARCHIVE = KAR_MKQ0;
inline constexpr uint32_t JKMARV_SUMMON_MODEL = FID_MKQ0_SUMMON & 0x7FFFFFFFu;

#define JKMARV_SET(P)                                                                                        \
    JkmarvMediaSet {                                                                                         \
        KAR_##P,                                                                                             \
            {FID_##P##_BODY & 0x7FFFFFFFu,     FID_##P##_MOTION_0 & 0x7FFFFFFFu, FID_##P##_MOTION_1 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_2 & 0x7FFFFFFFu, FID_##P##_MOTION_3 & 0x7FFFFFFFu, FID_##P##_MOTION_4 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_5 & 0x7FFFFFFFu, FID_##P##_MOTION_6 & 0x7FFFFFFFu, FID_##P##_MOTION_7 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_8 & 0x7FFFFFFFu},                                                               \
            {FID_##P##_SHOT,   FID_##P##_CARD,  FID_##P##_SUMMON1, FID_##P##_SUMMON2,                        \
             FID_##P##_SPECIAL1, FID_##P##_SPECIAL2, FID_##P##_BOMB, FID_##P##_BRING0,                       \
             FID_##P##_BRING1, FID_##P##_BRING2, FID_##P##_BRING3, FID_##P##_EXTRA }                          \
    }
// [0] row 3 (MARVET), [1] row 7 (TINNOMARV); then the costume (0, or any other value: 1).
inline constexpr JkmarvMediaSet JkmarvMedia[2][2] = {{JKMARV_SET(MKQ1), JKMARV_SET(MKQ2)},
                                                     {JKMARV_SET(TJQ1), JKMARV_SET(TJQ2)}};
#undef JKMARV_SET

// The set of a character row (3 or 7; any other row reads as 3) and costume.
inline const JkmarvMediaSet& JkmarvMediaOf(int row, int costume) {
    return JkmarvMedia[row == 7 ? 1 : 0][costume == 0 ? 0 : 1];
}
