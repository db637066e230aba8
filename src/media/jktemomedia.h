// The data of TEMO (character row 0) by costume, gathered from the media table
// (src/media/temo.def): each costume's archive, the body model and its eight motions (loaded as
// one list, frames 0 to JKTEMO_MOTION_END), the familiar model and its two motions (frames 0 to
// JKTEMO_FAMILIAR_END), the four sprite animations and the seven textures in the order of the
// work block's texture table. Model ids carry no bit 31 (the models keep their node models; the
// loaders fall back to the compressed entry); texture ids do.
#pragma once
#include <cstdint>

#include "src/media/mediaid.h"

constexpr int JKTEMO_MOTIONS = 8;
constexpr int JKTEMO_MOTION_END = 428;
constexpr int JKTEMO_FAMILIAR_MOTIONS = 2;
constexpr int JKTEMO_FAMILIAR_END = 244;
// The familiar model's nodes the trails follow: the tail tip (trail A) and the two wing tips
// (trail B); the model has JKTEMO_FAMILIAR_NODES nodes.
constexpr int JKTEMO_FAMILIAR_NODES = 46;
constexpr int JKTEMO_NODE_TAIL = 44, JKTEMO_NODE_WING_L = 19, JKTEMO_NODE_WING_R = 33;
// The texture table: normal shot, high-tension shot, shard A, shard B, anchor marker 1 and 2,
// familiar afterimage (slot 7, the bomb blast, is the common effect texture).
constexpr int JKTEMO_TEXTURES = 7;
constexpr uint32_t JKTEMO_BLAST_TEXTURE = 0x800E0001u, JKTEMO_BLAST_ANIM = 0x000E0400u;

struct JktemoMediaSet {
    const char* archive;
    uint32_t body;
    uint32_t motions[JKTEMO_MOTIONS];
    uint32_t familiar;
    uint32_t familiarMotions[JKTEMO_FAMILIAR_MOTIONS];
    uint32_t anims[4];  // normal shot, high-tension shot, shard A, shard B
    uint32_t textures[JKTEMO_TEXTURES];
};

#define JKTEMO_SET(P)                                                                                          \
    JktemoMediaSet {                                                                                           \
        KAR_##P, FID_##P##_BODY & 0x7FFFFFFFu,                                                                 \
            {FID_##P##_MOTION_0 & 0x7FFFFFFFu, FID_##P##_MOTION_1 & 0x7FFFFFFFu, FID_##P##_MOTION_2 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_3 & 0x7FFFFFFFu, FID_##P##_MOTION_4 & 0x7FFFFFFFu, FID_##P##_MOTION_5 & 0x7FFFFFFFu, \
             FID_##P##_MOTION_6 & 0x7FFFFFFFu, FID_##P##_MOTION_7 & 0x7FFFFFFFu},                              \
            FID_##P##_FAMILIAR & 0x7FFFFFFFu, {FID_##P##_FMOTION_0 & 0x7FFFFFFFu, FID_##P##_FMOTION_1 & 0x7FFFFFFFu}, \
            {FID_##P##_SHOTANIM, FID_##P##_SHOTHIGHANIM, FID_##P##_SHARDAANIM, FID_##P##_SHARDBANIM},          \
            {FID_##P##_SHOT, FID_##P##_SHOTHIGH, FID_##P##_SHARDA, FID_##P##_SHARDB, FID_##P##_ANCHOR1,        \
             FID_##P##_ANCHOR2, FID_##P##_FAMTRAIL }                                                           \
    }
inline constexpr JktemoMediaSet JktemoMedia[2] = {JKTEMO_SET(TZQ1), JKTEMO_SET(TZQ2)};
#undef JKTEMO_SET

// The set of a costume (0, or any other value: 1).
inline const JktemoMediaSet& JktemoMediaOf(int costume) { return JktemoMedia[costume == 0 ? 0 : 1]; }
