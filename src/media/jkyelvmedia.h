// The data of YELVA (character row 5) by costume, gathered from its media table
// (src/media/yelva.def): the costume's archive and its familiar archive for the slot's type, the
// body model and its nine motions (loaded as one list), the six sprite animations, the four
// textures in the ship's texture order (wave shot, options and feathers, bomb shot, seeker in
// flight) and the familiar's picture, animation and model.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKYELV_MOTIONS = 9;
constexpr int JKYELV_ANIMS = 6;
constexpr int JKYELV_TEXTURES = 4;
// The last frame of the special's motions, where its closing and its full-charge end finish.
// The list runs one frame further (to 1163): a motion wraps to frame 0 on reaching its end frame,
// and a last frame equal to the end would never be seen.
constexpr int JKYELV_MOTION_END = 1162;
// The scrolling node of the model familiar: the root's first child's next sibling holds this
// many textured strips, starting this many bytes into its polygon list (texture, material
// with three colours, the strip chunk's head).
constexpr int JKYELV_FAMILIAR_STRIPS = 22;
constexpr int JKYELV_FAMILIAR_STRIP_OFFSET = 26;

struct JkyelvMediaSet {
    const char* archive;
    uint32_t body;
    uint32_t motions[JKYELV_MOTIONS];
    uint32_t anims[JKYELV_ANIMS];
    uint32_t textures[JKYELV_TEXTURES];
    // The model familiar (type 0): its archive, model, the hatching picture and animation.
    const char* familiarArchive;
    uint32_t familiarModel, hatchTexture, hatchAnim;
};

#define JKYELV_SET(P, F)                                                                              \
    JkyelvMediaSet {                                                                                  \
        KAR_##P, FID_##P##_BODY,                                                                      \
            {FID_##P##_MOTION_0, FID_##P##_MOTION_1, FID_##P##_MOTION_2, FID_##P##_MOTION_3,          \
             FID_##P##_MOTION_4, FID_##P##_MOTION_5, FID_##P##_MOTION_6, FID_##P##_MOTION_7,          \
             FID_##P##_MOTION_8},                                                                     \
            {FID_##P##_OPTION_ANIM, FID_##P##_FEATHER_ANIM, FID_##P##_SHOT_S_ANIM, FID_##P##_SHOT_L_ANIM, \
             FID_##P##_SEEKER_ANIM, FID_##P##_BOMBSHOT_ANIM},                                         \
            {FID_##P##_SHOT_TEX, FID_##P##_OPTION_TEX, FID_##P##_BOMBSHOT_TEX, FID_##P##_SEEKER_TEX}, \
            KAR_##F, FID_##F##_FAMILIAR, FID_##F##_HATCH_TEX, FID_##F##_HATCH_ANIM                    \
    }
inline constexpr JkyelvMediaSet JkyelvMedia[2] = {JKYELV_SET(YQQ1, YQQ11), JKYELV_SET(YQQ2, YQQ21)};
#undef JKYELV_SET

// The sprite familiar (type 1), one for both costumes.
inline constexpr const char* JKYELV_SPRITE_ARCHIVE = KAR_YQQ12;
inline constexpr uint32_t JKYELV_SPRITE_TEXTURE = FID_YQQ12_FAMILIAR_TEX, JKYELV_SPRITE_ANIM = FID_YQQ12_FAMILIAR_ANIM;

// The set of a costume (0, or any other value: 1).
inline const JkyelvMediaSet& JkyelvMediaOf(int costume) { return JkyelvMedia[costume == 0 ? 0 : 1]; }
