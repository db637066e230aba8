// Kinds for the player ships' data:
//   "ship"      a body model built from a hull description, one row of kHulls: its node
//               tree, and per node model the lofted bodies (cross-section tables), thin fins
//               and swept wings with tip pods it is made of, each face painted with a swatch,
//               and the material colours. Row "marvet" (MARVET / TINNOMARV): a lofted hull with
//               canopy and tail fin (node 1), two swept wings with tip pods (nodes 2 and 3,
//               children of the hull, pivoting at their roots) and the engine flame (node 4);
//               node 0 is the model object's own placement and holds no model. Row "dru"
//               (DRU): the same five nodes, a broad flat body with a chin cannon, stub wings
//               with rocket pods and a wide flame. Row "novi" (NOVI), the same five nodes: a
//               slim needle hull with a bubble canopy and no fin, forward-swept drooping wings
//               with an orb at each tip. Row "yelva" (YELVA): the same node tree, a slender
//               bird-like hull with a head dome and split tail, broad gull wings with feather
//               pods. Model units are
//               field pixels, the nose along +z, the top along +y, the wings along x. Lit and
//               textured from a swatch picture named by the texture list. Parameters: hull (the
//               row's name, "marvet" by default; an unknown name fails), skin (the picture's
//               name without extension). Row "temo": a needle hull with canards, canopy and
//               tail fin, forward-swept wings with spiked tip pods, in the same five nodes.
//               Row "brexa" (BREXA): the same five nodes, a slim dart with forward-swept wings.
//               Row "wolf" (BREXA's familiar, eight nodes): body (1), head (2), tail (3) and the
//               four legs (4-7, front left, front right, back left, back right, each pivoting
//               at its hip and stretched forward or back in a gallop). Row "boske" (BOSKE): 34
//               nodes (BoskeNodes), the needle hull, forward-swept wings, the flame and the
//               small parts, with the sabre blades as nodes 32 and 33; row "boskefamiliar" its
//               winged familiar (body, wings, tail).
//   "shipskin"  that swatch picture (".kpt", 64 x 64, eight 16 x 32 swatches): hull, hull
//               shade, trim, canopy, wing, wing edge, glow, metal. Parameters: hull, trim,
//               canopy, wing, glow (rrggbb).
//   "shipmotion" one body motion (".njm"), parameter motion=0..9: 0 neutral (69 frames), 1
//               bank (103), 2 bank the other way (103), 3 forward (103), 4 backward (69), 5
//               final death (75), 6 hit (75), 7 bomb (111), 8 special attack and its end (139),
//               9 a held special-attack pose, wings open with a slight sway (17). MARVET's nine
//               (0..8) loaded as one list run from frame 0 to 854 with the starts 0, 70, 174,
//               278, 382, 452, 528, 604 and 716; the loops of the neutral, bank, forward and
//               backward motions are their first 33 frames. frames=N gives another length (the
//               bomb's keys keep their places in proportion, the keys past the end of a shorter
//               motion go and the pose reached there is held), period=P another loop (P + 1
//               frames from the start, 32 by default). Parameter set=temo: TEMO's eight
//               (neutral, two banks, forward, backward, hit, final death, 43 frames each, and
//               the special attack, 121), frames 0 to 428 as one list. Parameter hull=boske:
//               the same poses in 43-frame motions (the hit before the final death), the bomb's
//               103 frames swinging the blades out and the special's 131, starts 0, 44, 88, 132,
//               176, 220, 264, 308, 412, end 542; hull=boskefamiliar: the hover beat (27 frames)
//               and the leave (117), starts 0 and 28 (kMotionLayouts).
//               Parameter hull=yelva: the lengths 83, 83, 83, 83, 111, 83, 55, 173 and 402 (one
//               list from 0 to 1163, starts 0, 84, 168, 252, 336, 448, 532, 588, 762) with its
//               own bomb and special-attack poses.
//   "aura"      the tension aura: a sphere of 62 coloured vertices (slot 0 the pole at -r on
//               y, slots 1 + 10 i + j ring i's longitude j, slot 61 the pole at +r), drawn as
//               strips: ring to ring, and a fan at each pole. Parameters: rgb, radius (x 1000).
//   "ringmodel" a flat ring of 9 segments in the x-z plane: 18 coloured vertices (outer and
//               inner corner of each segment in turn), one closed strip. Parameters: rgb,
//               radius, width (model units).
//   "crystal"   a faceted crystal (summon), lit. Parameters: rgb, size.
//   "glowpic"   soft pictures (".kpt"): style ring (a white ring fading inward and outward,
//               tinted by its sprite's colour), spark (frames cels of a star burst, growing and
//               fading), gems (frames cels of a turning gem), shot (a glowing bolt); w, h, rgb,
//               frames.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/shippose.h"
#include "tools/mkmedia/shipmesh.h"

namespace mkmedia {
namespace {
using namespace shipmesh;

// ---- hull descriptions ----
// A body of revolution-like shape: cross-sections from front to back, each an elliptic ring
// {z, half width, half height, centre height} of `ring` points; band i (section i to i + 1) is
// painted with swatches[i]; the front and back caps with their swatches (-1: open).
struct Section {
    float z, w, h, y;
};
struct LoftDesc {
    std::vector<Section> sections;
    std::vector<int> swatches;
    int capFront, capBack;
    int ring;
};
// A thin blade standing on the x = 0 plane, `half` thick: its four corners {y, z} (root front,
// root back, tip back, tip front) and the swatches of its sides, top edge, leading and
// trailing edge.
struct FinDesc {
    float half;
    float corner[4][2];
    int side, top, lead, trail;
};
// A swept wing from its root (x = 0) out to `sign` (-1 left, +1 right): root and tip leading /
// trailing edges (z), span, root and tip thickness, tip height; a pod `podGap` beyond the tip,
// lofted along z at the tip's height.
struct WingDesc {
    float sign;
    float rootLead, rootTrail, tipLead, tipTrail, span, rootT, tipT, tipY;
    float podGap;
    LoftDesc pod;
};
// One model of the tree: its lofts, then its fins, then its wings, in that order of triangles.
struct PartDesc {
    std::vector<LoftDesc> lofts;
    std::vector<FinDesc> fins;
    std::vector<WingDesc> wings;
};
// One node: the model it draws (-1 none), its first child and next sibling (-1 none), its rest
// position and scale.
struct NodeDesc {
    int model, child, sibling;
    float pos[3];
    float scale[3];
    float quat[4] = {0, 0, 0, 1};  // the rest rotation (x, y, z, w)
};
// A hull: its name (the "hull" parameter), the node tree, the models, and the material
// colours {diffuse, ambient} every model is lit with.
struct HullDesc {
    const char* name;
    std::vector<NodeDesc> nodes;
    std::vector<PartDesc> parts;
    uint32_t diffuse, ambient;
};

// ---- shape builders ----

// The loft's rings, each moved dx along x.
void LoftBuild(Mesh& m, const LoftDesc& d, float dx = 0) {
    std::vector<std::vector<V3>> rings;
    for (const Section& s : d.sections) {
        std::vector<V3> r = Ring(s.z, s.w, s.h, s.y, d.ring);
        if (dx != 0)
            for (V3& p : r) p.x += dx;
        rings.push_back(r);
    }
    Loft(m, rings, d.swatches, d.capFront, d.capBack);
}

void FinBuild(Mesh& m, const FinDesc& f) {
    auto P = [&](float x, int k) { return V3{x, f.corner[k][0], f.corner[k][1]}; };
    const V3 a = P(-f.half, 0), b = P(-f.half, 1), c = P(-f.half, 2), d = P(-f.half, 3);
    const V3 a2 = P(f.half, 0), b2 = P(f.half, 1), c2 = P(f.half, 2), d2 = P(f.half, 3);
    m.Quad(a, d, c, b, f.side);     // -x side
    m.Quad(a2, b2, c2, d2, f.side);  // +x side
    m.Quad(d, d2, c2, c, f.top);    // the top edge
    m.Quad(a, a2, d2, d, f.lead);   // the leading edge
    m.Quad(c, c2, b2, b, f.trail);  // the trailing edge
}

void WingBuild(Mesh& m, const WingDesc& w) {
    const float sign = w.sign;
    auto P = [&](float x, float y, float z) { return V3{sign * x, y, z}; };
    const V3 rlT = P(0, w.rootT, w.rootLead), rtT = P(0, w.rootT, w.rootTrail),
             tlT = P(w.span, w.tipY + w.tipT, w.tipLead), ttT = P(w.span, w.tipY + w.tipT, w.tipTrail);
    const V3 rlB = P(0, -w.rootT, w.rootLead), rtB = P(0, -w.rootT, w.rootTrail),
             tlB = P(w.span, w.tipY - w.tipT, w.tipLead), ttB = P(w.span, w.tipY - w.tipT, w.tipTrail);
    const V3 midT = P(w.span * 0.55f, (w.tipY * 0.55f) + 1.4f, -3), midB = P(w.span * 0.55f, w.tipY * 0.55f - 1.2f, -3);
    // The corners below are given clockwise seen from outside for the right wing; the mirrored
    // left wing turns the other way.
    auto Q = [&](V3 a, V3 b, V3 c, V3 d, int s) {
        if (sign < 0) m.Quad(a, b, c, d, s);
        else m.Quad(a, d, c, b, s);
    };
    auto T = [&](V3 a, V3 b, V3 c, int s) {
        if (sign < 0) m.Tri3(a, b, c, s);
        else m.Tri3(a, c, b, s);
    };
    // Top.
    T(rlT, midT, tlT, kWingEdge);
    T(rlT, rtT, midT, kWing);
    T(midT, rtT, ttT, kWing);
    T(midT, ttT, tlT, kWing);
    // Bottom.
    T(rlB, tlB, midB, kHullShade);
    T(rlB, midB, rtB, kHullShade);
    T(midB, ttB, rtB, kHullShade);
    T(midB, tlB, ttB, kHullShade);
    // Edges: leading, tip, trailing.
    Q(rlB, rlT, tlT, tlB, kTrim);
    Q(tlB, tlT, ttT, ttB, kTrim);
    Q(ttB, ttT, rtT, rtB, kMetal);
    // The tip pod.
    LoftBuild(m, w.pod, sign * (w.span + w.podGap));
}

Mesh PartBuild(const PartDesc& p) {
    Mesh m;
    for (const LoftDesc& l : p.lofts) LoftBuild(m, l);
    for (const FinDesc& f : p.fins) FinBuild(m, f);
    for (const WingDesc& w : p.wings) WingBuild(m, w);
    return m;
}

// ---- the hulls ----
// A swept wing of the first hull to the side sign; its pod is a small capsule glowing at its front.
WingDesc SweptWing(float sign) {
    constexpr float tipY = 3;
    return {sign, 8, -14, -8, -17, 26, 1.6f, 0.6f, tipY, 0.5f,
            {{{-2, 0.4f, 0.4f, tipY}, {-5, 1.8f, 1.8f, tipY}, {-14, 2.0f, 2.0f, tipY}, {-19, 1.2f, 1.2f, tipY}},
             {kGlow, kMetal, kMetal},
             kGlow,
             kGlow,
             8}};
}

// A short drooping stub wing of the gunship to the side sign, its tip a heavy rocket pod with
// its tubes' mouths at the front.
WingDesc StubWing(float sign) {
    constexpr float tipY = -1.5f;
    return {sign, 6, -12, 0, -10, 15, 2.0f, 1.2f, tipY, 0.2f,
            {{{11, 0.8f, 0.8f, tipY}, {7, 3.4f, 3.4f, tipY}, {-10, 3.6f, 3.6f, tipY}, {-13, 2.6f, 2.6f, tipY}},
             {kTrim, kWing, kMetal},
             kTrim,
             kGlow,
             8}};
}

// The node tree every hull shares: node 0 the model object's placement (no model), node 1 the
// hull, nodes 2 and 3 the left and right wing (children of the hull, their roots wingX to
// either side and wingZ along it), node 4 the engine flame (a rest scale other than 1 so that
// the flame's scale keys apply).
std::vector<NodeDesc> ShipNodes(float wingX, float wingZ) {
    return {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
            {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
            {1, -1, 3, {-wingX, 0, wingZ}, {1, 1, 1}},
            {2, -1, 4, {wingX, 0, wingZ}, {1, 1, 1}},
            {3, -1, -1, {0, 0, -19}, {1, 1, 0.8f}}};
}

// A hull's lofted body from nose to tail (six sections: trim at the nose, hull, shade at the
// back), its canopy dome (five sections) and its engine flame (four sections).
LoftDesc HullBody(std::vector<Section> sections) {
    return {std::move(sections), {kTrim, kHull, kHull, kHull, kHullShade}, kTrim, kMetal, 12};
}
LoftDesc CanopyDome(std::vector<Section> sections) {
    return {std::move(sections), {kCanopy, kCanopy, kCanopy, kCanopy}, kCanopy, kCanopy, 10};
}
LoftDesc FlameCone(std::vector<Section> sections) {
    return {std::move(sections), {kGlow, kGlow, kGlow}, kGlow, kGlow, 10};
}

// NOVI's wing to the side sign: swept forward (its tip ahead of its root), drooping, with a
// round orb at the tip.
WingDesc OrbWing(float sign) {
    constexpr float tipY = -2.5f;
    return {sign, 2, -12, 9, 1, 28, 1.5f, 0.6f, tipY, 1.5f,
            {{{5, 0.4f, 0.4f, tipY}, {3, 2.6f, 2.6f, tipY}, {0, 3.4f, 3.4f, tipY}, {-3, 2.6f, 2.6f, tipY},
              {-5, 0.4f, 0.4f, tipY}},
             {kGlow, kGlow, kCanopy, kCanopy},
             kGlow,
             kCanopy,
             10}};
}

// A forward-swept wing of TEMO's hull to the side sign; a long spike pod at its tip.
WingDesc ForwardWing(float sign) {
    constexpr float tipY = 1.5f;
    return {sign, 4, -12, 10, 2, 24, 1.4f, 0.5f, tipY, 0.3f,
            {{{16, 0.2f, 0.2f, tipY}, {8, 1.4f, 1.4f, tipY}, {-2, 1.6f, 1.6f, tipY}, {-7, 1.0f, 1.0f, tipY}},
             {kGlow, kMetal, kMetal},
             kGlow,
             kGlow,
             8}};
}

// The rest rotation of the ship hulls that the game turns onto the play field (the game gives
// their model objects this same turn, so the authored axes show as the field's).
constexpr float kFieldTurn[4] = {0, -0.866f, -0.5f, 0};
NodeDesc Turned(NodeDesc d, const float q[4]) {
    for (int k = 0; k < 4; ++k) d.quat[k] = q[k];
    return d;
}
// The rotation by deg degrees about axis k (0 x, 1 y, 2 z) as node quaternion words.
NodeDesc TurnedAbout(NodeDesc d, int k, float deg) {
    const double h = deg * M_PI / 360.0;
    float q[4] = {0, 0, 0, float(std::cos(h))};
    q[k] = float(std::sin(h));
    return Turned(d, q);
}

// BOSKE's 34 nodes, numbered as the model loader walks them (depth first: every node but the
// first two is a child of the hull, in this order): 0 the model object's placement (the field
// turn), 1 the needle hull, 2 and 3 the forward-swept wings, 4 the engine flame, 5-12 the dorsal
// spine plates, 13-16 the canards, 17-24 the ventral strakes, 25-31 the turbine petals round
// the flame, 32 and 33 the two sabre blades at the wing tips (folded back along the ship at
// rest; the bomb motion swings them out). The model indices: 0 hull, 1 and 2 wings, 3 flame,
// 4 plate, 5 canard, 6 strake, 7 petal, 8 blade.
std::vector<NodeDesc> BoskeNodes() {
    std::vector<NodeDesc> n;
    n.push_back(Turned({-1, 1, -1, {0, 0, 0}, {1, 1, 1}}, kFieldTurn));
    n.push_back({0, 2, -1, {0, 0, 0}, {1, 1, 1}});
    n.push_back({1, -1, 3, {-3.5f, 0, -2}, {1, 1, 1}});
    n.push_back({2, -1, 4, {3.5f, 0, -2}, {1, 1, 1}});
    n.push_back({3, -1, 5, {0, 0, -21}, {1, 1, 0.8f}});
    for (int k = 0; k < 8; ++k) {  // 5..12
        const float sc = 1.0f - 0.05f * float(k);
        n.push_back({4, -1, 6 + k, {0, 2.9f - 0.1f * float(k), 13.0f - 4.0f * float(k)}, {sc, sc, sc}});
    }
    for (int k = 0; k < 4; ++k)  // 13..16: left and right, at two stations
        n.push_back(TurnedAbout({5, -1, 14 + k, {k % 2 ? 2.6f : -2.6f, 0.4f, k < 2 ? 20.0f : 14.0f}, {1, 1, 1}}, 2,
                                k % 2 ? -90.0f : 90.0f));
    for (int k = 0; k < 8; ++k)  // 17..24
        n.push_back(TurnedAbout({6, -1, 18 + k, {k % 2 ? 2.2f : -2.2f, -2.6f, 10.0f - 6.0f * float(k / 2)}, {1, 1, 1}},
                                2, 180.0f));
    for (int k = 0; k < 7; ++k)  // 25..31
        n.push_back(TurnedAbout({7, -1, 26 + k, {0, 0, -19}, {1, 1, 1}}, 2, 360.0f * float(k) / 7.0f));
    n.push_back(TurnedAbout({8, -1, 33, {-19.5f, 1.5f, -8}, {1, 1, 1}}, 0, 90.0f));
    n.push_back(TurnedAbout({8, -1, -1, {19.5f, 1.5f, -8}, {1, 1, 1}}, 0, 90.0f));
    return n;
}

// BOSKE's forward-swept wing to the side sign, short, with a slim pod.
WingDesc BoskeWing(float sign) {
    constexpr float tipY = 1.5f;
    return {sign, 4, -12, 8, 0, 16, 1.4f, 0.5f, tipY, 0.3f,
            {{{9, 0.3f, 0.3f, tipY}, {6, 1.3f, 1.3f, tipY}, {-2, 1.5f, 1.5f, tipY}, {-6, 0.8f, 0.8f, tipY}},
             {kGlow, kMetal, kMetal},
             kGlow,
             kGlow,
             8}};
}

// BREXA's forward-swept wing: the tip reaches ahead of the root; its pod a slim spike glowing at
// both ends.
WingDesc DartWing(float sign) {
    constexpr float tipY = 1.5f;
    return {sign, 2, -16, 12, 4, 22, 1.4f, 0.5f, tipY, 0.3f,
            {{{16, 0.3f, 0.3f, tipY}, {10, 1.4f, 1.4f, tipY}, {-2, 1.6f, 1.6f, tipY}, {-8, 0.5f, 0.5f, tipY}},
             {kGlow, kMetal, kGlow},
             kGlow,
             kGlow,
             8}};
}
// TEMO's small canards beside the nose.
WingDesc Canard(float sign) {
    constexpr float tipY = 0.8f;
    return {sign, 21, 14, 17, 13, 7, 0.6f, 0.3f, tipY, 0.2f,
            {{{18, 0.2f, 0.2f, tipY}, {16, 0.5f, 0.5f, tipY}, {13, 0.3f, 0.3f, tipY}}, {kTrim, kTrim}, kTrim, kTrim, 6}};
}

// A wolf's leg from its hip, stretched along z (reach > 0 forward), tapering to the paw.
LoftDesc WolfLeg(float reach) {
    const float d = reach > 0 ? 1.0f : -1.0f;
    return {{{0, 2.2f, 2.6f, 0}, {d * 5, 1.7f, 1.9f, -1.0f}, {d * 10, 1.2f, 1.3f, -2.0f}, {reach, 1.5f, 1.0f, -2.6f}},
            {kHull, kHullShade, kTrim},
            kHull,
            kTrim,
            8};
}
WingDesc BatWing(float sign) {
    constexpr float tipY = 3;
    return {sign, 6, -6, -9, -15, 24, 1.2f, 0.4f, tipY, 0.2f,
            {{{-8, 0.3f, 0.3f, tipY}, {-10, 1.4f, 1.1f, tipY}, {-14, 0.9f, 0.9f, tipY}, {-18, 0.2f, 0.2f, tipY}},
             {kGlow, kGlow, kGlow},
             kGlow,
             kGlow,
             6}};
}

// A broad gull wing of YELVA's hull to the side sign: short sweep, wide chord, the tip raised;
// its pod a long thin feather trailing behind the tip.
WingDesc GullWing(float sign) {
    constexpr float tipY = 6;
    return {sign, 10, -12, 2, -20, 34, 1.4f, 0.5f, tipY, 0.3f,
            {{{0, 0.3f, 0.3f, tipY}, {-6, 1.4f, 0.9f, tipY}, {-18, 1.2f, 0.7f, tipY}, {-30, 0.2f, 0.2f, tipY}},
             {kTrim, kWing, kWingEdge},
             kTrim,
             kGlow,
             6}};
}

const HullDesc kHulls[] = {
    // MARVET and TINNOMARV: a lofted hull with canopy and tail fin (node 1), two swept wings
    // with tip pods (nodes 2 and 3, children of the hull, pivoting at their roots), the engine
    // flame (node 4, a rest scale other than 1 so that the flame's scale keys apply).
    {"marvet",
     ShipNodes(6.5f, -1),
     {{// Nose to tail: the nose cone, the widest part, the engine housing; the canopy, a dome on
       // the top from z 16 to z 0.
       {HullBody({{30, 0.6f, 0.5f, 0}, {22, 4, 3, 0.5f}, {10, 7, 5.5f, 1}, {-2, 8.5f, 6, 1}, {-12, 7.5f, 5.5f, 0.5f},
                  {-19, 5.5f, 4.5f, 0}}),
        CanopyDome({{17, 0.5f, 0.4f, 5.2f}, {13, 3, 2.6f, 5.2f}, {6, 3.6f, 3.2f, 5.2f}, {0, 2.4f, 2.0f, 5.2f},
                    {-3, 0.6f, 0.4f, 5.2f}})},
       // The tail fin: a thin swept blade on the top.
       {{0.8f, {{5, -4}, {5, -18}, {15, -20}, {14, -14}}, kTrim, kWingEdge, kWingEdge, kMetal}},
       {}},
      {{}, {}, {SweptWing(-1)}},
      {{}, {}, {SweptWing(1)}},
      {{FlameCone({{0, 3.6f, 3.6f * 0.85f, 0}, {-4, 2.9f, 2.9f * 0.85f, 0}, {-9, 1.3f, 1.3f * 0.85f, 0},
                   {-13, 0.2f, 0.2f * 0.85f, 0}})},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // NOVI: a slim needle hull with a bubble canopy and no fin (node 1), forward-swept
    // wings, drooping a little, each with a glowing orb at its tip (nodes 2 and 3), the flame
    // (node 4).
    {"novi",
     ShipNodes(4.5f, -5),
     {{{HullBody({{34, 0.4f, 0.4f, 0}, {26, 2.6f, 2.2f, 0.3f}, {14, 4.4f, 3.6f, 0.8f}, {0, 5.4f, 4.2f, 0.8f},
                   {-12, 4.6f, 3.6f, 0.4f}, {-19, 3.2f, 2.8f, 0}}),
         CanopyDome({{15, 0.5f, 0.4f, 3.8f}, {12, 3.0f, 2.8f, 3.8f}, {7, 3.6f, 3.6f, 3.8f}, {2, 3.0f, 2.8f, 3.8f},
                     {-1, 0.5f, 0.4f, 3.8f}})},
       {},
       {}},
      {{}, {}, {OrbWing(-1)}},
      {{}, {}, {OrbWing(1)}},
      {{FlameCone({{0, 3.0f, 3.0f, 0}, {-5, 2.6f, 2.6f, 0}, {-10, 1.2f, 1.2f, 0}, {-15, 0.2f, 0.2f, 0}})},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // TEMO: a slim needle hull with canards, a long canopy and a tall tail fin (node 1), two
    // forward-swept wings with spiked tip pods (nodes 2 and 3, pivoting at their roots), the
    // engine flame (node 4): the node layout of "marvet", so that the body motions apply.
    {"temo",
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-4.5f, 0, -4}, {1, 1, 1}},
      {2, -1, 4, {4.5f, 0, -4}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -22}, {1, 1, 0.8f}}},
     {{{{{{34, 0.3f, 0.3f, 0}, {24, 3, 2.5f, 0.3f}, {10, 5, 4, 0.6f}, {-6, 6, 4.5f, 0.6f}, {-16, 5, 4, 0.3f},
          {-22, 4, 3.5f, 0}},
         {kTrim, kHull, kHull, kHull, kHullShade},
         kTrim,
         kMetal,
         12},
        {{{20, 0.4f, 0.3f, 4.2f}, {14, 2.2f, 2.0f, 4.2f}, {2, 2.6f, 2.4f, 4.4f}, {-8, 1.8f, 1.6f, 4.0f},
          {-12, 0.4f, 0.3f, 3.6f}},
         {kCanopy, kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       {{0.7f, {{4, -10}, {4, -22}, {14, -25}, {13, -18}}, kTrim, kWingEdge, kWingEdge, kMetal}},
       {Canard(-1), Canard(1)}},
      {{}, {}, {ForwardWing(-1)}},
      {{}, {}, {ForwardWing(1)}},
      {{{{{0, 3.0f, 2.6f, 0}, {-5, 2.6f, 2.2f, 0}, {-11, 1.2f, 1.0f, 0}, {-16, 0.2f, 0.2f, 0}},
         {kGlow, kGlow, kGlow},
         kGlow,
         kGlow,
         10}},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // DRU: a broad, flat gunship body with a low canopy and a chin cannon (node 1), two short
    // drooping stub wings carrying heavy rocket pods (nodes 2 and 3), a wide engine flame (node 4).
    {"dru",
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-9.5f, 0, -3}, {1, 1, 1}},
      {2, -1, 4, {9.5f, 0, -3}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -21}, {1.4f, 1, 0.8f}}},
     {{{{{{24, 1.5f, 1.2f, 0}, {18, 6, 3.5f, 0.3f}, {8, 9.5f, 5, 0.5f}, {-4, 10.5f, 5.5f, 0.5f}, {-14, 9, 5, 0},
           {-21, 6.5f, 4, 0}},
          {kTrim, kHull, kHull, kHull, kHullShade},
          kTrim,
          kMetal,
          8},
         {{{14, 0.5f, 0.4f, 4.6f}, {10, 3.4f, 1.8f, 4.6f}, {2, 3.8f, 2.0f, 4.8f}, {-4, 0.6f, 0.4f, 4.8f}},
          {kCanopy, kCanopy, kCanopy},
          kCanopy,
          kCanopy,
          8},
         {{{30, 0.7f, 0.7f, -4.5f}, {26, 1.2f, 1.2f, -4.5f}, {12, 1.4f, 1.4f, -4.0f}},
          {kMetal, kMetal},
          kGlow,
          kMetal,
          6}},
       {},
       {}},
      {{}, {}, {StubWing(-1)}},
      {{}, {}, {StubWing(1)}},
      {{{{{0, 4.2f, 2.6f, 0}, {-4, 3.4f, 2.1f, 0}, {-9, 1.6f, 1.0f, 0}, {-13, 0.2f, 0.2f, 0}},
          {kGlow, kGlow, kGlow},
          kGlow,
          kGlow,
          10}},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFB8B8C8u},
    // BREXA: a slim dart (node 1: a long pointed hull, a low canopy and twin dorsal blades),
    // forward-swept wings with spike pods (nodes 2 and 3), the engine flame (node 4).
    {"brexa",
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-4.5f, 0, -2}, {1, 1, 1}},
      {2, -1, 4, {4.5f, 0, -2}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -22}, {1, 1, 0.8f}}},
     {{{{{{34, 0.3f, 0.3f, 0}, {24, 2.6f, 2.2f, 0.3f}, {10, 5, 4, 0.6f}, {-6, 6, 4.5f, 0.6f}, {-16, 5, 4, 0.3f},
          {-22, 4, 3.2f, 0}},
         {kTrim, kHull, kHull, kHullShade, kHullShade},
         kTrim,
         kMetal,
         10},
        {{{14, 0.4f, 0.3f, 4.0f}, {9, 2.2f, 1.8f, 4.0f}, {2, 2.4f, 1.8f, 4.0f}, {-4, 0.4f, 0.3f, 4.0f}},
         {kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       {{0.7f, {{3, -6}, {3, -20}, {12, -23}, {11, -16}}, kWing, kWingEdge, kGlow, kMetal}},
       {}},
      {{}, {}, {DartWing(-1)}},
      {{}, {}, {DartWing(1)}},
      {{{{{0, 3.0f, 2.6f, 0}, {-5, 2.4f, 2.1f, 0}, {-10, 1.0f, 0.9f, 0}, {-14, 0.2f, 0.2f, 0}},
         {kGlow, kGlow, kGlow},
         kGlow,
         kGlow,
         10}},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // BREXA's wolf: a deep-chested body, a long head with pricked ears (a crest blade), a bushy
    // tail and four legs stretched out in a gallop. The nose along +z, the back along +y.
    {"wolf",
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1.6f, 1.6f, 1.6f}},
      {1, -1, 3, {0, 3, 15}, {1, 1, 1}},
      {2, -1, 4, {0, 2, -16}, {1, 1, 1}},
      {3, -1, 5, {-6.0f, -2.5f, 10}, {1, 1, 1}},
      {4, -1, 6, {6.0f, -2.5f, 10}, {1, 1, 1}},
      {5, -1, 7, {-6.0f, -2.0f, -12}, {1, 1, 1}},
      {6, -1, -1, {6.0f, -2.0f, -12}, {1, 1, 1}}},
     {{{{{{18, 4.0f, 4.0f, 1.5f}, {12, 8.0f, 7.0f, 0.5f}, {2, 7.5f, 6.0f, 0.5f}, {-8, 6.5f, 5.0f, 1.0f},
          {-16, 7.0f, 5.0f, 1.0f}, {-19, 4.0f, 3.0f, 1.5f}},
         {kHull, kHull, kHullShade, kHull, kHull},
         kHull,
         kHullShade,
         10}},
       {},
       {}},
      {{{{{-2, 3.0f, 3.2f, 0}, {4, 4.0f, 3.8f, 0.5f}, {9, 2.4f, 2.2f, -0.5f}, {15, 1.2f, 1.2f, -1.2f}},
         {kHull, kTrim, kTrim},
         kHull,
         kMetal,
         8},
        {{{7, 0.8f, 0.5f, 1.4f}, {5.5f, 3.6f, 0.6f, 1.4f}, {4.5f, 0.8f, 0.5f, 1.4f}},
         {kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         8}},
       {{0.6f, {{3, 3}, {3, -1}, {7.5f, -1.5f}, {7, 1}}, kHullShade, kTrim, kTrim, kTrim}},
       {}},
      {{{{{0, 2.4f, 2.6f, 0}, {-6, 3.6f, 3.6f, 0.8f}, {-13, 3.0f, 3.0f, 1.5f}, {-18, 0.6f, 0.6f, 2.0f}},
         {kHull, kHull, kTrim},
         kHull,
         kTrim,
         8}},
       {},
       {}},
      {{WolfLeg(13)}, {}, {}},
      {{WolfLeg(13)}, {}, {}},
      {{WolfLeg(-13)}, {}, {}},
      {{WolfLeg(-13)}, {}, {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // BOSKE: the needle hull with its canopy (model 0), the forward-swept wings (1, 2), the flame
    // (3), and the small parts the other nodes share (BoskeNodes).
    {"boske",
     BoskeNodes(),
     {{{{{{36, 0.3f, 0.3f, 0}, {26, 2.2f, 1.8f, 0.3f}, {14, 4.2f, 3.2f, 0.6f}, {2, 5.2f, 3.6f, 0.6f},
          {-10, 4.8f, 3.2f, 0.4f}, {-18, 3.6f, 2.8f, 0}, {-21, 3.0f, 2.4f, 0}},
         {kTrim, kHull, kHull, kHull, kHullShade, kMetal},
         kTrim,
         kMetal,
         12},
        {{{21, 0.4f, 0.3f, 2.9f}, {17, 1.8f, 1.4f, 2.9f}, {10, 2.4f, 1.9f, 2.9f}, {4, 1.6f, 1.2f, 2.9f},
          {1, 0.4f, 0.3f, 2.9f}},
         {kCanopy, kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       {},
       {}},
      {{}, {}, {BoskeWing(-1)}},
      {{}, {}, {BoskeWing(1)}},
      {{{{{0, 2.8f, 2.4f, 0}, {-4, 2.2f, 1.9f, 0}, {-9, 1.0f, 0.9f, 0}, {-13, 0.2f, 0.2f, 0}},
         {kGlow, kGlow, kGlow},
         kGlow,
         kGlow,
         10}},
       {},
       {}},
      {{}, {{0.4f, {{0, 2}, {0, -2}, {2.6f, -3.2f}, {2.6f, -0.8f}}, kTrim, kGlow, kWingEdge, kMetal}}, {}},
      {{}, {{0.3f, {{0, 2}, {0, -1.5f}, {4, -2.5f}, {4, 0}}, kWing, kWingEdge, kTrim, kMetal}}, {}},
      {{}, {{0.3f, {{0, 3}, {0, -3}, {2, -3.5f}, {2, 1}}, kHullShade, kTrim, kTrim, kMetal}}, {}},
      {{}, {{0.3f, {{2.5f, 1}, {2.5f, -2}, {4.5f, -3}, {4.5f, 0}}, kMetal, kGlow, kGlow, kMetal}}, {}},
      {{}, {{0.5f, {{-1.5f, 4}, {-1.5f, -4}, {-30, -7}, {-30, -4.5f}}, kTrim, kGlow, kGlow, kWingEdge}}, {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // BOSKE's familiar, a winged creature: the body with its glowing visor of eyes and a crest
    // (model 0, node 1), the two bat wings with claw tips (nodes 2 and 3), the tail with its
    // fluke (node 4).
    {"boskefamiliar",
     {Turned({-1, 1, -1, {0, 0, 0}, {1, 1, 1}}, kFieldTurn),
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-4, 0.5f, 1}, {1, 1, 1}},
      {2, -1, 4, {4, 0.5f, 1}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -9}, {1, 1, 0.8f}}},
     {{{{{{14, 0.8f, 0.6f, 0}, {11, 4, 2.8f, 0}, {5, 6.5f, 3.8f, 0.4f}, {-2, 6, 3.4f, 0.4f}, {-8, 3.2f, 2.2f, 0},
          {-10, 1.2f, 1, 0}},
         {kTrim, kHull, kHull, kHullShade, kHullShade},
         kTrim,
         kHullShade,
         12},
        {{{12.5f, 0.4f, 0.3f, 1.9f}, {11, 3.4f, 1.0f, 1.9f}, {9, 3.6f, 1.1f, 1.9f}, {7.5f, 0.4f, 0.3f, 1.9f}},
         {kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       {{0.5f, {{3, 8}, {3, 2}, {7.5f, -1}, {6.5f, 3}}, kTrim, kWingEdge, kWingEdge, kTrim}},
       {}},
      {{}, {}, {BatWing(-1)}},
      {{}, {}, {BatWing(1)}},
      {{{{{0, 1.4f, 1.2f, 0}, {-8, 0.9f, 0.8f, 0}, {-16, 0.4f, 0.4f, 0}, {-20, 0.05f, 0.05f, 0}},
         {kHullShade, kHullShade, kTrim},
         kHullShade,
         kTrim,
         8}},
       {{0.3f, {{0, -14}, {0, -20}, {4, -24}, {3, -17}}, kWing, kWingEdge, kTrim, kTrim}},
       {}}},
     0xFFFFFFFFu,
     0xFFC0C0C0u},
    // YELVA: a slender bird-like hull with a round head dome and a long split tail (node 1), two
    // broad gull wings, raised at their tips, each ending in a long feather pod (nodes 2 and 3),
    // and a short pale flame (node 4). The same node tree as MARVET's, so the motions' node keys
    // fit both.
    {"yelva",
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-4.5f, 1, 2}, {1, 1, 1}},
      {2, -1, 4, {4.5f, 1, 2}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -22}, {1, 1, 0.8f}}},
     {{// Beak to tail: a narrow beak, the breast, a long tapering tail; the head dome at z 12.
       {{{{28, 0.4f, 0.4f, 0}, {20, 2.6f, 2.4f, 0.5f}, {10, 5, 4.2f, 1}, {0, 5.6f, 4.6f, 1}, {-12, 3.8f, 3.4f, 0.5f},
          {-22, 1.6f, 1.4f, 0}},
         {kTrim, kHull, kHull, kHull, kHullShade},
         kTrim,
         kGlow,
         12},
        {{{19, 0.5f, 0.4f, 3.6f}, {15, 3.2f, 3.0f, 3.6f}, {9, 3.4f, 3.2f, 3.6f}, {4, 1.8f, 1.6f, 3.6f},
          {2, 0.4f, 0.3f, 3.6f}},
         {kCanopy, kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       // The split tail: two thin blades standing up behind, swept far back.
       {{0.6f, {{2, -10}, {2, -22}, {9, -32}, {10, -24}}, kWing, kWingEdge, kTrim, kMetal}},
       {}},
      {{}, {}, {GullWing(-1)}},
      {{}, {}, {GullWing(1)}},
      {{{{{0, 2.6f, 2.6f * 0.85f, 0}, {-3, 2.2f, 2.2f * 0.85f, 0}, {-7, 1.0f, 1.0f * 0.85f, 0},
          {-10, 0.2f, 0.2f * 0.85f, 0}},
         {kGlow, kGlow, kGlow},
         kGlow,
         kGlow,
         10}},
       {},
       {}}},
     0xFFFFFFFFu,
     0xFFC8C8D0u},
};

const HullDesc* HullOf(const std::string& name) {
    for (const HullDesc& h : kHulls)
        if (name == h.name) return &h;
    return nullptr;
}

bool ShipKind(const Row&, const Params& p, Bytes* out) {
    const HullDesc* hull = HullOf(p.Str("hull", "marvet"));
    if (!hull) return false;
    std::vector<nj::Node> n(hull->nodes.size());
    for (size_t i = 0; i < n.size(); ++i) {
        const NodeDesc& d = hull->nodes[i];
        n[i].model = d.model;
        n[i].child = d.child;
        n[i].sibling = d.sibling;
        for (int k = 0; k < 3; ++k) {
            n[i].pos[k] = d.pos[k];
            n[i].scale[k] = d.scale[k];
        }
        for (int k = 0; k < 4; ++k) n[i].quat[k] = d.quat[k];
    }
    std::vector<nj::Model> models;
    for (const PartDesc& part : hull->parts) models.push_back(PartBuild(part).Build(hull->diffuse, hull->ambient));
    const std::string skin = p.Str("skin", "shipskin");
    *out = nj::File({nj::TextureList({skin}), nj::ModelTree(n, models)});
    return true;
}

// ---- the swatch picture ----
uint32_t Shade(uint32_t rgb, float k) {
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const float c = float((rgb >> sh) & 0xFF) * k;
        out |= uint32_t(std::clamp(c, 0.0f, 255.0f)) << sh;
    }
    return out;
}

bool ShipSkinKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t hull = p.Rgb("hull", 0x30a060), trim = p.Rgb("trim", 0xe0c040), canopy = p.Rgb("canopy", 0x60c0ff),
                   wing = p.Rgb("wing", hull), glow = p.Rgb("glow", 0xffa040);
    const uint32_t sw[8] = {Shade(hull, 1.0f), Shade(hull, 0.55f), Shade(trim, 1.0f), Shade(canopy, 1.0f),
                            Shade(wing, 1.2f), Shade(trim, 0.8f),  Shade(glow, 1.0f), 0xFFA0A8B0u};
    Image img(64, 64, 0xFF000000u);
    for (int s = 0; s < 8; ++s)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t c = sw[s];
                if (s == kCanopy && y > 8 && y < 14) c = 0xFFE8F8FFu;  // a highlight
                img.At((s % 4) * 16 + x, (s / 4) * 32 + y) = c;
            }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

// ---- the body motions ----
using Pose = ShipPose;
using PoseKey = ShipPoseKey;

const int kMotionFrames[10] = {69, 103, 103, 103, 69, 75, 75, 111, 139, 17};

// The motions a hull's "shipmotion" rows make: their frame counts and the pose set each plays
// (0..8 the ship motions in MARVET's order, 10 and 11 the familiar's hover and leave), and the
// blade nodes the blade pose turns (-1 none). Poses designed for other lengths keep their keys
// in proportion.
struct MotionLayout {
    const char* hull;
    int count;
    int frames[9];
    int poses[9];
    int blades[2];
};
const MotionLayout kMotionLayouts[] = {
    // Loaded as one list: 0, 44, 88, 132, 176, 220 (hit), 264 (final death), 308 (bomb), 412
    // (special attack), ending at 542.
    {"boske", 9, {43, 43, 43, 43, 43, 43, 43, 103, 131}, {0, 1, 2, 3, 4, 6, 5, 7, 8}, {32, 33}},
    // The hover loop (frames 0..24 of 27), the leaving motion from 28 to 144.
    {"boskefamiliar", 2, {27, 117}, {10, 11}, {-1, -1}},
};

// The frame counts of YELVA's nine motions: its list runs to 1163 (starts 0, 84, 168, 252, 336,
// 448, 532, 588 and 762): a motion wraps to its start on reaching its end frame, so the
// special's last frame 1162, where its closing ends, must lie before it.
const int kYelvaMotionFrames[9] = {83, 83, 83, 83, 111, 83, 55, 173, 402};

// YELVA's bomb and special-attack motions (its other seven are MARVET's poses at its own
// lengths): the bomb plants the ship nose-up with the wings spread, holding from 90 on (its
// loop, list frames 678..718); the special rises and opens the wings by 84 (list frame 846),
// sways through the holding loops (862..1042), folds back from 322 (1084) to the end.
std::vector<PoseKey> YelvaPoses(int motion, int last) {
    const Pose planted{0, -24, 0, -30, 0.4f}, open{0, 14, 0, -28, 0.5f};
    if (motion == 7) return {{0, {}}, {30, planted}, {90, planted}, {110, {4, -26, 0, -32, 0.5f}}, {130, planted}, {last, {}}};
    return {{0, {}},
            {30, {0, 6, 0, -10, 0.8f}},
            {84, open},
            {140, {6, 16, 2, -30, 0.6f}},
            {200, open},
            {250, {-6, 16, -2, -30, 0.6f}},
            {322, open},
            {last, {}}};
}

// The keys of a motion of `frames` frames whose loops take `period` frames.
std::vector<PoseKey> MotionPoses(int motion, int frames, int period) {
    std::vector<PoseKey> k;
    auto loop = [&](Pose a, Pose b, int last) {  // a loop a -> b -> a, held to the end
        k.push_back({0, a});
        k.push_back({period / 2, b});
        k.push_back({period, a});
        if (last > period) k.push_back({last, a});
    };
    const int last = frames - 1;
    // Keys of the hit, bomb and special poses scaled to the motion's length.
    const int design = motion >= 6 && motion <= 8 ? kMotionFrames[motion] - 1 : last;
    auto at = [&](int f) { return f * last / design; };
    switch (motion) {
        case 0: loop({0, 0, 0, 0, 1.0f}, {4, 2, 0, 5, 1.25f}, last); break;
        case 1: loop({32, 0, 4, -8, 1.1f}, {38, 2, 6, -12, 1.3f}, last); break;
        case 2: loop({-32, 0, -4, -8, 1.1f}, {-38, 2, -6, -12, 1.3f}, last); break;
        case 3: loop({0, -14, 0, 6, 1.7f}, {3, -16, 0, 9, 1.9f}, last); break;
        case 4: loop({0, 12, 0, -6, 0.55f}, {-3, 14, 0, -8, 0.65f}, last); break;
        case 5:  // final death: tumbling, the wings folding and the flame dying
            for (int f = 0; f <= last; f += 6) {
                const float t = float(f) / float(last);
                k.push_back({f, {float(f) * 14.0f, -t * 50.0f, float(f) * 4.0f, -t * 45.0f, 1.0f - t}});
            }
            if (k.back().frame != last) {
                const float f = float(last);
                k.push_back({last, {f * 14.0f, -50.0f, f * 4.0f, -45.0f, 0.0f}});
            }
            break;
        case 6:  // hit: a decaying shake, then still
            for (int f = 0; f <= 48; f += 4) {
                const float amp = 24.0f * (1.0f - float(f) / 48.0f) * ((f / 4) % 2 ? -1.0f : 1.0f);
                k.push_back({at(f), {amp, amp * 0.3f, 0, amp * 0.5f, 0.6f + 0.4f * float(f) / 48.0f}});
            }
            k.push_back({last, {}});
            break;
        case 7: {  // bomb: a barrel roll, the wings spread (and any blades swung out), then back
            for (int f = 0; f <= 60; f += 6)
                k.push_back({at(f), {float(f) * 6.0f, -6.0f, 0, -10.0f, 1.8f, std::min(1.0f, float(f) / 30.0f)}});
            k.push_back({at(80), {360, -4, 0, -14, 1.6f, 1}});
            k.push_back({at(100), {360, 0, 0, 0, 1.0f, 1}});
            k.push_back({last, {360, 0, 0, 0, 1.0f, 1}});
            break;
        }
        case 8:  // special attack: rise and open the wings, a slow sway (loop 26 .. 121), the end
            k.push_back({0, {}});
            k.push_back({at(26), {0, 16, 0, -22, 0.5f}});
            k.push_back({at(50), {8, 18, 3, -26, 0.6f}});
            k.push_back({at(74), {0, 16, 0, -22, 0.5f}});
            k.push_back({at(98), {-8, 18, -3, -26, 0.6f}});
            k.push_back({at(121), {0, 16, 0, -22, 0.5f}});
            k.push_back({at(122), {0, 16, 0, -22, 0.5f}});
            k.push_back({last, {}});
            break;
        case 9:  // held special pose: risen, the wings open, a slight sway over the motion
            k.push_back({0, {0, 14, 0, -20, 0.6f}});
            k.push_back({last / 2, {5, 15, 2, -23, 0.7f}});
            k.push_back({last, {0, 14, 0, -20, 0.6f}});
            break;
        case 10:  // the familiar's hover: a wing beat every 24 frames
            k.push_back({0, {0, 4, 0, -25, 1.0f}});
            k.push_back({12, {0, -4, 0, 35, 1.1f}});
            k.push_back({24, {0, 4, 0, -25, 1.0f}});
            k.push_back({last, {0, 4, 0, -25, 1.0f}});
            break;
        case 11:  // the familiar's leave: two slow beats rearing up, then the wings raised
            k.push_back({0, {0, 4, 0, -25, 1.0f}});
            k.push_back({30, {0, -20, 0, 50, 1.1f}});
            k.push_back({60, {0, -10, 0, -30, 1.0f}});
            k.push_back({90, {10, -40, 0, 60, 1.2f}});
            k.push_back({last, {30, -50, 0, 70, 1.2f}});
            break;
        default: break;
    }
    // A shorter motion: the keys past its end go and the pose reached there is held.
    std::vector<PoseKey> kept;
    for (const PoseKey& pk : k) {
        if (pk.frame > last) continue;
        if (!kept.empty() && kept.back().frame >= pk.frame) kept.back() = pk;  // keys scaled onto one frame
        else kept.push_back(pk);
    }
    if (!kept.empty() && kept.back().frame < last) kept.push_back({last, kept.back().pose});
    return kept;
}

// Motion sets other than MARVET's nine: each motion is one of the poses above, its key frames
// scaled to the set's length. "temo": neutral, bank, bank the other way, forward, backward, hit,
// final death (43 frames each) and the special attack (121): frames 0 to 428 as one list.
struct MotionSet {
    const char* name;
    int count;
    int pose[9];
    int frames[9];
};
const MotionSet kMotionSets[] = {
    {"temo", 8, {0, 1, 2, 3, 4, 6, 5, 8}, {43, 43, 43, 43, 43, 43, 43, 121}},
};

// The poses of the set's motion, and its length; false for an unknown set or motion.
bool SetPoses(const std::string& set, int motion, std::vector<PoseKey>* keys, int* frames) {
    for (const MotionSet& m : kMotionSets) {
        if (set != m.name) continue;
        if (motion < 0 || motion >= m.count) return false;
        const int pose = m.pose[motion], from = kMotionFrames[pose] - 1, to = m.frames[motion] - 1;
        keys->clear();
        for (PoseKey k : MotionPoses(pose, kMotionFrames[pose], 32)) {
            k.frame = int(std::lround(double(k.frame) * to / from));
            if (!keys->empty() && keys->back().frame >= k.frame) keys->back() = k;
            else keys->push_back(k);
        }
        *frames = m.frames[motion];
        return true;
    }
    return false;
}

const MotionLayout* MotionLayoutOf(const std::string& hull) {
    for (const MotionLayout& l : kMotionLayouts)
        if (hull == l.hull) return &l;
    return nullptr;
}

bool ShipMotionKind(const Row&, const Params& p, Bytes* out) {
    const int motion = p.Int("motion", -1);
    std::vector<PoseKey> poses;
    int frames = 0;
    const std::string set = p.Str("set"), hull = p.Str("hull", "marvet");
    if (hull == "yelva") {  // MARVET's poses at YELVA's lengths, its own bomb and special
        if (motion < 0 || motion > 8) return false;
        frames = kYelvaMotionFrames[motion];
        if (motion >= 7) {
            poses = YelvaPoses(motion, frames - 1);
        } else {
            poses = MotionPoses(motion, kMotionFrames[motion], 32);
            for (PoseKey& k : poses) k.frame = std::min(k.frame, frames - 1);  // the last key at its own end
        }
        *out = ShipMotionBuild(poses, frames);
        return true;
    }
    if (hull != "marvet") {  // a hull of its own: its layout's lengths and poses, its blades turned
        const MotionLayout* layout = MotionLayoutOf(hull);
        const HullDesc* hullDesc = layout ? HullOf(layout->hull) : nullptr;
        if (!hullDesc || motion < 0 || motion >= layout->count) return false;
        frames = layout->frames[motion];
        *out = ShipMotionBuild(MotionPoses(layout->poses[motion], frames, 32), frames, int(hullDesc->nodes.size()),
                               layout->blades);
        return true;
    }
    if (!set.empty()) {
        if (!SetPoses(set, motion, &poses, &frames)) return false;
    } else {
        if (motion < 0 || motion > 9) return false;
        frames = p.Int("frames", kMotionFrames[motion]);
        const int period = p.Int("period", 32);
        // A motion shorter than its fixed keys (the hit's, the special's) loses the keys past
        // its end and holds the pose reached there (MotionPoses).
        if (period < 2 || frames < 2 || (motion <= 4 && frames <= period)) return false;
        poses = MotionPoses(motion, frames, period);
    }
    *out = ShipMotionBuild(poses, frames);
    return true;
}

// ---- other models ----
bool AuraKind(const Row&, const Params& p, Bytes* out) {
    const float r = float(p.Int("radius", 47244)) / 1000.0f;
    const uint32_t argb = 0x80000000u | p.Rgb("rgb", 0x40ff60);
    std::vector<nj::VertexPN> v;
    v.push_back({0, -r, 0, 0, -1, 0});
    for (int i = 0; i < 6; ++i) {
        const double lat = -M_PI / 2 + M_PI * (i + 1) / 7;
        for (int j = 0; j < 10; ++j) {
            const double lon = 2 * M_PI * j / 10;
            v.push_back({float(-r * std::cos(lat) * std::cos(lon)), float(r * std::sin(lat)),
                         float(-r * std::cos(lat) * std::sin(lon)), 0, 0, 0});
        }
    }
    v.push_back({0, r, 0, 0, 1, 0});
    nj::Model m;
    nj::VColoured(m.vlist, 0, v, argb);
    nj::VEnd(m.vlist);
    std::vector<std::vector<nj::StripEntry>> strips;
    auto at = [](int ring, int j) { return uint16_t(1 + ring * 10 + (j % 10)); };
    for (int i = 0; i < 5; ++i) {
        std::vector<nj::StripEntry> s;
        for (int j = 0; j <= 10; ++j) {
            s.push_back({at(i + 1, j), 0, 0});
            s.push_back({at(i, j), 0, 0});
        }
        strips.push_back(s);
    }
    for (int pole = 0; pole < 2; ++pole) {
        const int ring = pole ? 5 : 0;
        for (int j = 0; j < 10; ++j) {
            std::vector<nj::StripEntry> s{{uint16_t(pole ? 61 : 0), 0, 0}, {at(ring, pole ? j + 1 : j), 0, 0},
                                          {at(ring, pole ? j : j + 1), 0, 0}};
            strips.push_back(s);
        }
    }
    nj::PStrips(m.plist, 64, 0x08, strips);
    nj::PEnd(m.plist);
    m.radius = r;
    std::vector<nj::Node> n(1);
    n[0].model = 0;
    *out = nj::File({nj::ModelTree(n, {m})});
    return true;
}

bool RingModelKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t argb = 0xC0000000u | p.Rgb("rgb", 0x80c0ff);
    const float ro = float(p.Int("radius", 64)), ri = ro - float(p.Int("width", 10));
    std::vector<nj::VertexPN> v;
    const int seg = 9;  // 18 vertices, whose colours the game rewrites
    for (int i = 0; i < seg; ++i) {
        const double a = 2 * M_PI * i / seg;
        v.push_back({float(ro * std::cos(a)), 0, float(ro * std::sin(a)), 0, 1, 0});
        v.push_back({float(ri * std::cos(a)), 0, float(ri * std::sin(a)), 0, 1, 0});
    }
    nj::Model m;
    nj::VColoured(m.vlist, 0, v, argb);
    nj::VEnd(m.vlist);
    std::vector<nj::StripEntry> s;
    for (int i = 0; i <= seg; ++i) {
        s.push_back({uint16_t(2 * (i % seg)), 0, 0});
        s.push_back({uint16_t(2 * (i % seg) + 1), 0, 0});
    }
    nj::PStrips(m.plist, 64, 0x18, {s});
    nj::PEnd(m.plist);
    m.radius = ro;
    std::vector<nj::Node> n(1);
    n[0].model = 0;
    *out = nj::File({nj::ModelTree(n, {m})});
    return true;
}

bool CrystalKind(const Row&, const Params& p, Bytes* out) {
    const float s = float(p.Int("size", 24));
    const uint32_t rgb = p.Rgb("rgb", 0xa0e0ff);
    Mesh m;
    const V3 top{0, s, 0}, bottom{0, -s * 0.8f, 0};
    std::vector<V3> ring;
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * M_PI * i / 6;
        ring.push_back({float(s * 0.45 * std::cos(a)), 0, float(-s * 0.45 * std::sin(a))});
    }
    for (int i = 0; i < 6; ++i) {
        m.Tri3(top, ring[size_t(i)], ring[size_t((i + 1) % 6)], i % 2 ? kCanopy : kGlow);
        m.Tri3(bottom, ring[size_t((i + 1) % 6)], ring[size_t(i)], kCanopy);
    }
    nj::Model model = m.Build();
    // Untextured: the crystal is lit in its material colour.
    model.plist.clear();
    nj::PMaterial(model.plist, 17, 0, {0xFF000000u | rgb});
    std::vector<std::vector<nj::StripEntry>> strips;
    for (size_t t = 0; t < m.tris.size(); ++t)
        strips.push_back({{uint16_t(3 * t), 0, 0}, {uint16_t(3 * t + 1), 0, 0}, {uint16_t(3 * t + 2), 0, 0}});
    nj::PStrips(model.plist, 64, 0, strips);
    nj::PEnd(model.plist);
    std::vector<nj::Node> n(1);
    n[0].model = 0;
    *out = nj::File({nj::ModelTree(n, {model})});
    return true;
}

// ---- soft pictures ----
uint32_t Argb(uint32_t rgb, float a) {
    return uint32_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | (rgb & 0xFFFFFF);
}

bool GlowPicKind(const Row&, const Params& p, Bytes* out) {
    const std::string style = p.Str("style", "ring");
    const int w = std::max(8, p.Int("w", 128)), h = std::max(8, p.Int("h", 128)), frames = std::max(1, p.Int("frames", 1));
    const uint32_t rgb = p.Rgb("rgb", 0xffffff);
    Image img(w, h, 0);
    std::vector<Bound> bounds;
    const int cw = w / frames;
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        bounds.push_back({int16_t(f * cw), 0, int16_t(cw), int16_t(h)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < cw; ++x) {
                const float nx = (x + 0.5f - cw / 2.0f) / (cw / 2.0f), ny = (y + 0.5f - h / 2.0f) / (h / 2.0f);
                const float r = std::sqrt(nx * nx + ny * ny);
                float a = 0;
                uint32_t c = rgb;
                if (style == "ring") {
                    const float d = std::fabs(r - 0.86f);
                    a = std::max(0.0f, 1.0f - d / 0.12f) + (r < 0.86f ? 0.18f * r : 0.0f);
                } else if (style == "spark") {
                    const float ang = std::atan2(ny, nx);
                    const float rays = 0.5f + 0.5f * std::cos(8 * ang);
                    const float size = 0.35f + 0.6f * t;
                    a = (1.0f - t) * std::max(0.0f, 1.0f - r / (size * (0.45f + 0.55f * rays)));
                    if (r < 0.2f * size) c = 0xFFFFFF;
                } else if (style == "gems") {
                    const float turn = float(M_PI) * t;
                    const float sx = std::max(0.2f, std::fabs(std::cos(turn)));
                    const float d = std::fabs(nx) / sx + std::fabs(ny);
                    a = d < 0.8f ? 1.0f : std::max(0.0f, 1.0f - (d - 0.8f) / 0.2f);
                    const float light = 0.6f + 0.4f * (nx < 0 ? 1.0f : 0.0f) * (ny < 0 ? 1.0f : 0.7f);
                    c = Shade(rgb, d < 0.25f ? 1.3f : light) & 0xFFFFFF;
                } else {  // shot: a vertical bolt, white in its core
                    const float bx = std::fabs(nx) / 0.95f, by = std::fabs(ny);
                    a = std::max(0.0f, 1.0f - std::sqrt(bx * bx + by * by * by));
                    if (bx < 0.35f && by < 0.8f) c = 0xFFFFFF;
                }
                if (a > 0) img.At(f * cw + x, y) = Argb(c, a);
            }
    }
    *out = KptBuild(frames > 1 ? bounds : std::vector<Bound>{}, TgaWrite32(img));
    return true;
}

}  // namespace

Bytes ShipMotionBuild(const std::vector<ShipPoseKey>& keys, int frames, int nodeCount, const int* blades) {
    std::vector<njm::NodeKeys> nodes(size_t(std::max(nodeCount, 5)));
    std::vector<njm::Key> hull, left, right, flame, blade[2];
    for (const PoseKey& pk : keys) {
        // A blade folded back (a quarter turn about x) swings out (a quarter turn about z).
        for (int b = 0; b < 2; ++b) {
            njm::Key k{pk.frame};
            QuatOf((b ? 90.0f : -90.0f) * pk.pose.blade, 90.0f * (1.0f - pk.pose.blade), 0, k.v);
            blade[b].push_back(k);
        }
        njm::Key h{pk.frame}, l{pk.frame}, r{pk.frame}, f{pk.frame};
        QuatOf(pk.pose.roll, pk.pose.pitch, pk.pose.yaw, h.v);
        QuatOf(-pk.pose.wing, 0, 0, l.v);  // the left wing's tip up is a turn about -z
        QuatOf(pk.pose.wing, 0, 0, r.v);
        const float s = 0.8f * pk.pose.flame;
        f.v[0] = 0.8f + 0.2f * pk.pose.flame;
        f.v[1] = f.v[0];
        f.v[2] = s;
        hull.push_back(h);
        left.push_back(l);
        right.push_back(r);
        flame.push_back(f);
    }
    nodes[1].lists = {{njm::kQuat, hull}};
    nodes[2].lists = {{njm::kQuat, left}};
    nodes[3].lists = {{njm::kQuat, right}};
    nodes[4].lists = {{njm::kScl, flame}};
    for (int b = 0; blades && b < 2; ++b)
        if (blades[b] >= 0 && blades[b] < int(nodes.size())) nodes[size_t(blades[b])].lists = {{njm::kQuat, blade[b]}};
    return njm::File(frames, njm::kScl | njm::kQuat, nodes);
}

MKMEDIA_KIND("ship", ShipKind);
MKMEDIA_KIND("shipskin", ShipSkinKind);
MKMEDIA_KIND("shipmotion", ShipMotionKind);
MKMEDIA_KIND("aura", AuraKind);
MKMEDIA_KIND("ringmodel", RingModelKind);
MKMEDIA_KIND("crystal", CrystalKind);
MKMEDIA_KIND("glowpic", GlowPicKind);
}  // namespace mkmedia
