// The data of BREXA (character row 2) by costume, gathered from the media table
// (src/media/brexa.def), which tools/mkmedia builds the archives from: each costume's archive,
// its body model, the nine body motions in the order they are loaded as one list, the wolf
// model and its motion, the ball's sprite animation and the five textures of the ship's texture
// table. Model and motion ids carry no bit 31 (the loaders fall back to the compressed entry);
// texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKBREX_MOTIONS = 9;
constexpr int JKBREX_TEXTURES = 5;
// The nine body motions as one list run from frame 0 to this end frame, starting at the frames
// of JkbrexMotionStart (neutral, bank, bank the other way, forward, backward, final death, hit,
// bomb with its transformation back from 468, special attack).
constexpr int JKBREX_MOTION_END = 592;
inline constexpr int JkbrexMotionStart[JKBREX_MOTIONS] = {0, 44, 88, 132, 176, 220, 264, 308, 512};
// The wolf's motion: its summoning loop 0..40, its running loop 60..100, the recall pose 118.
constexpr int JKBREX_WOLF_FRAMES = 121;

struct JkbrexMediaSet {
    const char* archive;
    uint32_t body;
    uint32_t motions[JKBREX_MOTIONS];
    uint32_t wolf, wolfmotion, ballanim;
    uint32_t textures[JKBREX_TEXTURES];
};

#define JKBREX_SET(P)                                                                                         \
    JkbrexMediaSet {                                                                                          \
        KAR_##P, FID_##P##_BODY & 0x7FFFFFFFu,                                                                \
            {FID_##P##_MOTION_0 & 0x7FFFFFFFu, FID_##P##_MOTION_1 & 0x7FFFFFFFu, FID_##P##_MOTION_2 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_3 & 0x7FFFFFFFu, FID_##P##_MOTION_4 & 0x7FFFFFFFu, FID_##P##_MOTION_5 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_6 & 0x7FFFFFFFu, FID_##P##_MOTION_7 & 0x7FFFFFFFu, FID_##P##_MOTION_8 & 0x7FFFFFFFu}, \
            FID_##P##_WOLF & 0x7FFFFFFFu, FID_##P##_WOLF_MOTION & 0x7FFFFFFFu, FID_##P##_BALL_ANIM & 0x7FFFFFFFu,   \
        {                                                                                                     \
            FID_##P##_SHOT, FID_##P##_SHOT_HIGH, FID_##P##_BALL, FID_##P##_EFFECT1, FID_##P##_EFFECT2          \
        }                                                                                                     \
    }
// By costume (0, or any other value: 1).
inline constexpr JkbrexMediaSet JkbrexMedia[2] = {JKBREX_SET(BWQ1), JKBREX_SET(BWQ2)};
#undef JKBREX_SET

inline const JkbrexMediaSet& JkbrexMediaOf(int costume) { return JkbrexMedia[costume == 0 ? 0 : 1]; }
