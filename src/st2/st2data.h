// Stage-2 boss data shared by the game code and the media builder (tools/mkmedia/st2boss.cpp):
// the shapes of the boss models (one row per node, in the tree's depth-first order, so a row's
// index is the node id the code addresses), the motion clip tables, boss21's muzzles, boss22's
// motion list, and the vertex tables of the stage's light strips and beams. Plain constant
// data; no code here may depend on the engine.
#pragma once
#include <cstdint>

namespace st2data {

// One node of a boss model: its parent (-1 for node 0), its place in the parent's frame, the
// half extents of its box (0 = no geometry), its colour (0xRRGGBB), the swing of its motion
// (axis 0 x, 1 y, 2 z; amplitude in Angle16 units; period in motion frames; phase in Angle16),
// and the centre of its box in the node's own frame (a part that reaches out along its arm
// keeps its node, the pivot the code and the motion turn it about, at its root).
struct ShapeNode {
    int8_t parent;
    float x, y, z;
    float hx, hy, hz;
    uint32_t rgb;
    int8_t axis;
    int16_t amplitude;
    int16_t period;
    int16_t phase;
    float cx = 0, cy = 0, cz = 0;
};

// ---- boss21: three linked machines ----
// Row 0 (0x6101E): the wide machine; nodes 1-5 its right wing (2 root, 3 arm with pod 2, 4 tip,
// 5 pod 0), nodes 6-10 the left wing (7 root, 8 arm with pod 3, 9 tip, 10 pod 1).
inline constexpr ShapeNode kBoss21Row0[] = {
    {-1, 0, 0, 0, 62, 42, 26, 0x7088a8, 1, 0, 240, 0},
    {0, 30, 0, 0, 0, 0, 0, 0, 2, 1200, 120, 0},
    {1, 50, 0, 0, 70, 24, 18, 0x50688c, 2, 900, 120, 0, 40, 0, 0},
    {2, 40, 14, 0, 130, 16, 14, 0x6a7a8c, 2, 1400, 80, 4096, 120, 24, 0},
    {3, 80, 20, 0, 70, 10, 10, 0x8c8c8c, 2, 2000, 80, 8192, 60, 8, 10},
    {2, 10, 22, 0, 62, 22, 20, 0x8c2c1c, 0, 3000, 60, 0, 78, 25, 8},
    {0, -30, 0, 0, 0, 0, 0, 0, 2, -1200, 120, 0},
    {6, -50, 0, 0, 70, 24, 18, 0x50688c, 2, -900, 120, 0, -40, 0, 0},
    {7, -40, -14, 0, 130, 16, 14, 0x6a7a8c, 2, -1400, 80, 4096, -120, -24, 0},
    {8, -80, -20, 0, 70, 10, 10, 0x8c8c8c, 2, -2000, 80, 8192, -60, -8, 10},
    {7, -10, -22, 0, 62, 22, 20, 0x8c2c1c, 0, -3000, 60, 0, -78, -25, 8},
};
// Row 1 (0x6101F): the heavy core with two long arms (3 and 5) that carry the twelve muzzles.
inline constexpr ShapeNode kBoss21Row1[] = {
    {-1, 0, 0, 0, 70, 70, 34, 0x887060, 2, 600, 240, 0},
    {0, 0, -40, 0, 0, 0, 0, 0, 0, 1400, 90, 0},
    {1, 0, -20, 0, 26, 26, 26, 0x584840, 1, 2000, 60, 0},
    {1, 0, -30, 0, 18, 75, 14, 0x8c6c48, 2, 2400, 120, 0, 0, -55, 8},
    {0, 0, 40, 0, 0, 0, 0, 0, 0, -1400, 90, 0},
    {4, 0, 30, 0, 18, 75, 14, 0x8c6c48, 2, -2400, 120, 0, 0, 55, 8},
};
// Row 2 (0x61020): the gun platform; 2 and 3 its two cannons, 4 and 5 the fins.
inline constexpr ShapeNode kBoss21Row2[] = {
    {-1, 0, 0, 0, 40, 34, 32, 0x70a070, 1, 800, 240, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 240, 0},
    {0, 40, 0, 24, 62, 12, 12, 0x6c8c5c, 1, 2600, 80, 0, 50, 0, 2},
    {0, -40, 0, -24, 62, 12, 12, 0x6c8c5c, 1, -2600, 80, 0, -50, 0, -2},
    {0, 15, 0, -50, 14, 12, 40, 0x4c7448, 0, 3000, 100, 0, 0, 0, 10},
    {0, -15, 0, 50, 14, 12, 40, 0x4c7448, 0, -3000, 100, 0, 0, 0, -10},
};
inline constexpr int kBoss21Nodes[3] = {11, 6, 6};
// Motion frames of each row's motion (one file each).
constexpr int kBoss21MotionFrames = 240;
// Clip rows (clip frames = motion frames / 2): 0 rest, 1 reassembly, 2 idle loop, 3 attack,
// 4 the transformation of row 0, 5 the transformed loop.
struct Clip {
    int16_t start, end;
};
inline constexpr Clip kBoss21Clips[3][6] = {
    {{0, 20}, {20, 40}, {40, 60}, {60, 80}, {80, 100}, {100, 119}},
    {{0, 20}, {20, 40}, {40, 60}, {60, 80}, {80, 100}, {100, 119}},
    {{0, 20}, {20, 40}, {40, 60}, {60, 80}, {80, 100}, {100, 119}},
};
// A muzzle: a node and a point in its frame (model units).
struct Muzzle {
    int8_t node;
    float x, y, z;
};
// Attack 1: row 2's two cannons, two muzzles each ({cannon 0: a, b}, {cannon 1: a, b}).
inline constexpr Muzzle kBoss21Muzzle1[4] = {{2, 44, 0, 8}, {2, 44, 0, -8}, {3, -44, 0, 8}, {3, -44, 0, -8}};
// Attack 2 and final pattern A: row 1's twelve muzzles along its two arms.
inline constexpr Muzzle kBoss21Muzzle2[12] = {
    {3, 0, -10, 0}, {3, 0, -30, 0}, {3, 0, -50, 0}, {3, 14, -20, 0}, {3, 14, -40, 0}, {3, 14, -60, 0},
    {5, 0, 10, 0},  {5, 0, 30, 0},  {5, 0, 50, 0},  {5, -14, 20, 0}, {5, -14, 40, 0}, {5, -14, 60, 0},
};
// Attack 3: the four chain-bullet points (the pods) and the two side emitters (the wing tips)
// of row 0; final pattern A's nose, pattern B's two wing roots, pattern C's core (row 1).
inline constexpr Muzzle kBoss21ChainPoints[4] = {{5, 24, 0, 0}, {10, -24, 0, 0}, {3, 50, 0, 0}, {8, -50, 0, 0}};
inline constexpr Muzzle kBoss21SideEmitters[2] = {{4, 34, 0, 0}, {9, -34, 0, 0}};
inline constexpr Muzzle kBoss21Nose = {0, 0, 30, 0};
inline constexpr Muzzle kBoss21PatternB[2] = {{2, 30, 0, 0}, {7, -30, 0, 0}};
inline constexpr Muzzle kBoss21Core = {0, 0, 0, 0};

// ---- boss22: a body with six satellites ----
// Body (0x62003): a core, a ring of four vanes and a crest.
inline constexpr ShapeNode kBoss22Body[] = {
    {-1, 0, 0, 0, 26, 26, 18, 0x8a4c7c, 2, 800, 240, 0},
    {0, 40, 0, 0, 16, 10, 7, 0xc070a0, 2, 2400, 120, 0},
    {1, 22, 0, 0, 9, 5, 4, 0xe090c0, 2, 3000, 60, 0},
    {0, -40, 0, 0, 16, 10, 7, 0xc070a0, 2, -2400, 120, 0},
    {3, -22, 0, 0, 9, 5, 4, 0xe090c0, 2, -3000, 60, 0},
    {0, 0, 40, 0, 10, 16, 7, 0xa05090, 0, 2400, 120, 8192},
    {0, 0, -40, 0, 10, 16, 7, 0xa05090, 0, -2400, 120, 8192},
    {0, 0, 0, 22, 10, 10, 13, 0xffd0a0, 1, 4000, 60, 0},
};
inline constexpr int kBoss22BodyNodes = 8;
// Satellite (0x62002): a crystal of a core and two blades.
inline constexpr ShapeNode kBoss22Satellite[] = {
    {-1, 0, 0, 0, 4, 4, 4, 0xffa060, 0, 0, 60, 0},
    {0, 6, 0, 0, 3, 1.2f, 1.2f, 0xffe0c0, 0, 0, 60, 0},
    {0, -6, 0, 0, 3, 1.2f, 1.2f, 0xffe0c0, 0, 0, 60, 0},
};
// The nine motions of the body (file ids 0x62004..0x6200C, loaded as one list), each of
// kBoss22MotionFrames frames; the list concatenates them with one frame between files.
constexpr int kBoss22Motions = 9;
constexpr int kBoss22MotionFrames = 120;
inline constexpr uint32_t kBoss22MotionIds[kBoss22Motions] = {0x62004, 0x62005, 0x62006, 0x62007, 0x62008,
                                                              0x62009, 0x6200A, 0x6200B, 0x6200C};
// Clip rows over the concatenated run: row r plays motion kBoss22ClipMotion[r].
inline constexpr int8_t kBoss22ClipMotion[12] = {0, 1, 1, 1, 2, 3, 4, 4, 5, 6, 7, 8};
constexpr int Boss22ClipStart(int row) { return kBoss22ClipMotion[row] * (kBoss22MotionFrames + 1) / 2; }
constexpr int Boss22ClipEnd(int row) {
    return (kBoss22ClipMotion[row] * (kBoss22MotionFrames + 1) + kBoss22MotionFrames - 1) / 2;
}
// The speed of each motion's swing, times the node amplitude (motion 2 is the stun's shudder).
inline constexpr int8_t kBoss22MotionGain[kBoss22Motions] = {2, 1, 4, 3, 2, 2, 3, 2, 3};

// ---- stage-2 effect vertices ----
struct StripVertex {
    float x, y, z, u, v;
};
// The light strips: three 4-vertex strips in the space of each anchor model.
inline constexpr StripVertex kStripVertices[12] = {
    {-40, 0, -400, 0, 0}, {40, 0, -400, 1, 0}, {-40, 0, 400, 0, 4}, {40, 0, 400, 1, 4},
    {-160, 0, -400, 0, 0}, {-100, 0, -400, 1, 0}, {-160, 0, 400, 0, 4}, {-100, 0, 400, 1, 4},
    {100, 0, -400, 0, 0}, {160, 0, -400, 1, 0}, {100, 0, 400, 0, 4}, {160, 0, 400, 1, 4},
};
// The beams: searchlight shafts standing on the arena deck, in the space of their anchor model
// (its layout in inches: x across the course, y along it, z up). Each of the eight groups is an
// emitter pad (a 4-vertex strip on the deck) and a shaft of two crossed 8-vertex strips (one
// across x, one across y) widening as it rises, its alpha falling to 0 at the top; the glow set
// is the same pair of strips wider, drawn additively. v runs along the shaft (the texture
// scrolls up it). The media builder stands a socket on the deck under each group.
struct BeamGroup {
    float x, y;
};
// A chevron on the far deck, ahead of where the second boss's loop lands (5069) and behind
// where it leaves (6869): the shafts scroll into view and out of it, never pop at the loop.
inline constexpr BeamGroup kBeamGroups[8] = {{-620, 1650}, {-440, 1950}, {-260, 2250}, {-90, 2550},
                                             {90, 2550},   {260, 2250},  {440, 1950},  {620, 1650}};
inline constexpr StripVertex kBeamBase[4] = {{-40, -40, 25, 0, 0}, {40, -40, 25, 1, 0}, {-40, 40, 25, 0, 1}, {40, 40, 25, 1, 1}};
// The shaft's four levels: height, half width, v, alpha of the shaft and of its glow.
struct BeamLevel {
    float z, half, v;
    uint8_t alpha, glowAlpha;
};
inline constexpr BeamLevel kBeamLevels[4] = {{24, 26, 0, 255, 220}, {320, 36, 1, 225, 160}, {670, 52, 2, 150, 90}, {1020, 70, 3, 0, 0}};
constexpr float kBeamGlowWidth = 2.6f;  // the glow strips' half width, times the shaft's
constexpr int kBeamColumnVertices = 8;
// Vertex k (0..7) of one shaft strip, bottom to top in pairs: plane 0 spans x, plane 1 spans y;
// glow widens it to the glow strip.
constexpr StripVertex BeamColumnVertex(int plane, int k, bool glow) {
    const BeamLevel& l = kBeamLevels[k / 2];
    const float side = (k % 2) ? 1.0f : -1.0f;
    const float w = l.half * (glow ? kBeamGlowWidth : 1.0f) * side;
    return plane == 0 ? StripVertex{w, 0, l.z, float(k % 2), l.v} : StripVertex{0, w, l.z, float(k % 2), l.v};
}
constexpr uint8_t BeamColumnAlpha(int k, bool glow) { return glow ? kBeamLevels[k / 2].glowAlpha : kBeamLevels[k / 2].alpha; }
// The socket the media builder puts under each group (half size and height, inches): the pad
// lies just above its top and the shaft starts there.
constexpr float kBeamSocketHalf = 60.0f, kBeamSocketHeight = 24.0f;

}  // namespace st2data
