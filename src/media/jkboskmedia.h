// The data of BOSKE (character row 6) by costume, gathered from its media table
// (src/media/boske.def): the archive, the body model and its nine motions (loaded as one list
// running from frame 0 to 542), the familiar model and its two motions, the three textures
// (normal shot, high-tension shot, orb) and the four sprite animations (normal shot,
// high-tension shot, orb, orb burst). Model ids carry no bit 31 (the loaders fall back to the
// compressed entry); texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKBOSK_MOTIONS = 9;
constexpr int JKBOSK_FAMILIAR_MOTIONS = 2;
// The body's node whose blade leaves the bomb's afterimage (the body has 34 nodes, 0..33).
constexpr uint32_t JKBOSK_TRAIL_NODE = 33;
constexpr int JKBOSK_BODY_NODES = 34;
// The body motions' starts in the one list (neutral, bank, bank the other way, forward,
// backward, hit, final death, bomb, special attack) and the list's last frame.
inline constexpr int JkboskMotionStart[JKBOSK_MOTIONS] = {0, 44, 88, 132, 176, 220, 264, 308, 412};
constexpr int JKBOSK_MOTION_END = 542;

struct JkboskMediaSet {
    const char* archive;
    uint32_t body;
    uint32_t motions[JKBOSK_MOTIONS];
    uint32_t familiar;
    uint32_t familiarMotions[JKBOSK_FAMILIAR_MOTIONS];
    uint32_t textures[3];
    uint32_t anims[4];
};

#define JKBOSK_SET(P)                                                                                     \
    JkboskMediaSet {                                                                                      \
        KAR_##P, FID_##P##_BODY & 0x7FFFFFFFu,                                                            \
            {FID_##P##_MOTION_0, FID_##P##_MOTION_1, FID_##P##_MOTION_2, FID_##P##_MOTION_3,              \
             FID_##P##_MOTION_4, FID_##P##_MOTION_5, FID_##P##_MOTION_6, FID_##P##_MOTION_7,              \
             FID_##P##_MOTION_8},                                                                         \
            FID_##P##_FAMILIAR, {FID_##P##_FMOTION_0, FID_##P##_FMOTION_1},                               \
            {FID_##P##_SHOT, FID_##P##_SHOTHI, FID_##P##_ORB},                                            \
        {                                                                                                 \
            FID_##P##_SHOT_ANIM, FID_##P##_SHOTHI_ANIM, FID_##P##_ORB_ANIM, FID_##P##_BURST_ANIM          \
        }                                                                                                 \
    }
inline constexpr JkboskMediaSet JkboskMedia[2] = {JKBOSK_SET(BZQ1), JKBOSK_SET(BZQ2)};
#undef JKBOSK_SET

// The set of a costume (0, or any other value: 1).
inline const JkboskMediaSet& JkboskMediaOf(int costume) { return JkboskMedia[costume == 0 ? 0 : 1]; }
