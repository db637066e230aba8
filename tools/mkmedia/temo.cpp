// Kinds for TEMO's familiar, a small winged creature:
//   "familiar"        its model (".nj"): 46 nodes, lit and textured from a swatch picture
//                     (a "shipskin") named by parameter skin. Node 0 the model object's own
//                     placement; 1 the body; 2 the neck, 3 the head, 4 the jaw, 5 and 6 the
//                     eyes; 7..19 the left wing from the shoulder to the tip (19); 20 the left
//                     claw; 21..33 the right wing (tip 33); 34 the right claw; 35..44 the tail
//                     to its tip (44, turned so that its +x points back along the tail), 45 the
//                     tail's spade. Model units are field pixels: the nose along +z, the top
//                     along +y, the wings along x, some 46 units from tip to tip.
//   "familiarmotion"  one of its two motions (".njm"), parameter motion=0 or 1. Loaded as one
//                     list they run from frame 0 to 244: motion 0 (109 frames) slow wing beats
//                     of 34 frames (its last beat, 74..108, is the loop of the flight home);
//                     motion 1 (135 frames, from 110) fast beats with the wings swept back
//                     (110..136, the loop of the chase), then from 156 four bites of 22 frames,
//                     the head lunging and the jaw opening at each (156..244, the loop of the bite).
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/shipmesh.h"

namespace mkmedia {
namespace {
using namespace shipmesh;

constexpr int kNodes = 46;
constexpr int kWingL = 7, kWingR = 21, kWingNodes = 13, kTail = 35, kTailNodes = 10;
// The wing's segment lengths from the shoulder out (the first is the shoulder's own place)
// and the membrane's chord at each joint.
constexpr float kWingSeg[kWingNodes] = {3.0f, 2.6f, 2.6f, 2.4f, 2.2f, 2.0f, 1.8f, 1.6f, 1.5f, 1.4f, 1.2f, 1.0f, 0.8f};
constexpr float kChord[kWingNodes + 1] = {10, 11, 11.5f, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// A thin panel between the joint at the node's origin and the next joint dx along x: leading
// edge at z lead, trailing edge at -chord (a and b at the two joints), both faces.
void Membrane(Mesh& m, float dx, float ca, float cb, float scallop) {
    const V3 la{0, 0.2f, 1.0f}, lb{dx, 0.2f, 0.8f}, ta{0, 0, -ca}, tb{dx, 0, -cb};
    const V3 mid{dx * 0.5f, 0, -(ca + cb) * 0.5f + scallop};
    const bool left = dx < 0;
    auto T = [&](V3 a, V3 b, V3 c, int s) {
        if (left) m.Tri3(a, c, b, s);
        else m.Tri3(a, b, c, s);
    };
    T(la, ta, mid, kWing);
    T(la, mid, lb, kWing);
    T(lb, mid, tb, kWing);
    // The underside.
    T(la, mid, ta, kWingEdge);
    T(la, lb, mid, kWingEdge);
    T(lb, tb, mid, kWingEdge);
    // The bone along the leading edge.
    const V3 ba{0, 0.9f, 1.2f}, bb{dx, 0.7f, 1.0f};
    T(la, lb, bb, kTrim);
    T(la, bb, ba, kTrim);
}

Mesh Body() {
    Mesh m;
    Loft(m,
         {Ring(9, 1.2f, 1.2f, 0.5f, 10), Ring(6, 3.6f, 3.4f, 0.4f, 10), Ring(1, 4.6f, 4.4f, 0.2f, 10),
          Ring(-4, 4.0f, 3.8f, 0, 10), Ring(-9, 1.6f, 1.6f, 0, 10)},
         {kHull, kHull, kHull, kHullShade}, kHull, kHullShade);
    return m;
}
Mesh Neck() {
    Mesh m;
    Loft(m, {Ring(6, 1.6f, 1.6f, 0, 8), Ring(0, 2.0f, 2.0f, 0, 8)}, {kHull}, kHull, kHull);
    return m;
}
Mesh Head() {
    Mesh m;
    // A wedge of a head with two swept horns.
    Loft(m,
         {Ring(7, 0.4f, 0.3f, -0.3f, 8), Ring(5, 1.8f, 1.2f, 0, 8), Ring(1, 2.8f, 2.4f, 0.4f, 8),
          Ring(-1.5f, 2.2f, 2.2f, 0.6f, 8)},
         {kHullShade, kHull, kHull}, kHullShade, kHull);
    for (float side : {-1.0f, 1.0f}) {
        const V3 a{side * 1.4f, 2.2f, 0.5f}, b{side * 2.2f, 2.0f, -1.5f}, c{side * 3.2f, 4.6f, -5.0f};
        if (side < 0) m.Tri3(a, b, c, kTrim);
        else m.Tri3(a, c, b, kTrim);
        if (side < 0) m.Tri3(a, c, b, kTrim);
        else m.Tri3(a, b, c, kTrim);
    }
    return m;
}
Mesh Jaw() {
    Mesh m;
    Loft(m, {Ring(6, 0.3f, 0.2f, 0, 6), Ring(3, 1.4f, 0.6f, 0, 6), Ring(0, 2.0f, 0.7f, 0, 6)}, {kCanopy, kHullShade},
         kCanopy, kHullShade);
    return m;
}
Mesh Eye() {
    Mesh m;
    Loft(m, {Ring(0.7f, 0.2f, 0.2f, 0, 6), Ring(0, 0.7f, 0.7f, 0, 6), Ring(-0.5f, 0.3f, 0.3f, 0, 6)}, {kGlow, kGlow},
         kGlow, kGlow);
    return m;
}
Mesh Claw() {
    Mesh m;
    Loft(m, {Ring(1, 0.8f, 0.8f, 0, 6), Ring(-1.5f, 0.7f, 0.7f, -1.0f, 6), Ring(-3.5f, 0.1f, 0.1f, -2.2f, 6)},
         {kMetal, kMetal}, kMetal, kMetal);
    return m;
}
// One tail segment, `len` long along -z (the tip's along +x), radius r to r2.
Mesh TailSeg(float len, float r, float r2, bool alongX) {
    Mesh m;
    std::vector<std::vector<V3>> rings = {Ring(0, r, r, 0, 6), Ring(-len, r2, r2, 0, 6)};
    if (alongX)
        for (auto& ring : rings)
            for (V3& p : ring) p = {-p.z, p.y, p.x};
    Loft(m, rings, {kHull}, kHull, kHullShade);
    return m;
}
Mesh Spade() {
    Mesh m;
    // A flat arrowhead behind the tip (along +x of the tip's frame), both faces.
    const V3 a{0, 0, 0}, b{4, 0, 3}, c{8, 0, 0}, d{4, 0, -3};
    m.Quad(a, b, c, d, kGlow);
    m.Quad(a, d, c, b, kGlow);
    return m;
}

bool FamiliarKind(const Row&, const Params& p, Bytes* out) {
    std::vector<nj::Node> n(kNodes);
    std::vector<nj::Model> models;
    auto add = [&](int node, const Mesh& mesh) {
        n[size_t(node)].model = int(models.size());
        models.push_back(mesh.Build());
    };
    auto place = [&](int node, float x, float y, float z) {
        n[size_t(node)].pos[0] = x;
        n[size_t(node)].pos[1] = y;
        n[size_t(node)].pos[2] = z;
    };
    n[0].child = 1;
    add(1, Body());
    n[1].child = 2;
    // The body's children, in sibling order: neck, left wing, left claw, right wing, right claw, tail.
    const int kids[] = {2, kWingL, 20, kWingR, 34, kTail};
    for (size_t i = 0; i + 1 < sizeof kids / sizeof kids[0]; ++i) n[size_t(kids[i])].sibling = kids[i + 1];
    add(2, Neck());
    place(2, 0, 1, 8);
    n[2].child = 3;
    add(3, Head());
    place(3, 0, 0.5f, 5.5f);
    n[3].child = 4;
    add(4, Jaw());
    place(4, 0, -1.4f, 1.5f);
    n[4].sibling = 5;
    add(5, Eye());
    place(5, -1.7f, 1.3f, 3.2f);
    n[5].sibling = 6;
    add(6, Eye());
    place(6, 1.7f, 1.3f, 3.2f);
    for (int side = 0; side < 2; ++side) {
        const int first = side == 0 ? kWingL : kWingR;
        const float sx = side == 0 ? -1.0f : 1.0f;
        for (int j = 0; j < kWingNodes; ++j) {
            const int node = first + j;
            if (j == 0) place(node, sx * 3.5f, 1.5f, 2.0f);
            else place(node, sx * kWingSeg[j - 1], 0, 0);
            if (j + 1 < kWingNodes) n[size_t(node)].child = node + 1;
            Mesh m;
            Membrane(m, sx * kWingSeg[j], kChord[j], kChord[j + 1], j % 2 ? 1.2f : 0.3f);
            add(node, m);
        }
        const int claw = side == 0 ? 20 : 34;
        add(claw, Claw());
        place(claw, sx * 2.2f, -3.0f, -2.0f);
    }
    for (int k = 0; k < kTailNodes; ++k) {
        const int node = kTail + k;
        const float r = 2.2f - 0.18f * float(k), r2 = 2.2f - 0.18f * float(k + 1);
        const bool tip = node == 44;
        if (k == 0) place(node, 0, 0, -8);
        else if (tip) place(node, 0, 0, -2.6f);
        else place(node, 0, 0, -2.6f);
        if (k + 1 < kTailNodes) n[size_t(node)].child = node + 1;
        add(node, TailSeg(tip ? 2.0f : 2.6f, r, r2, tip));
    }
    // The tip's frame turned a quarter about y: its +x runs back along the tail.
    QuatOf(0, 0, 90, n[44].quat);
    n[44].child = 45;
    add(45, Spade());
    place(45, 2.0f, 0, 0);
    *out = nj::File({nj::TextureList({p.Str("skin", "shipskin")}), nj::ModelTree(n, models)});
    return true;
}

// ---- the motions ----
constexpr int kFrames[2] = {109, 135};

struct Beat {
    float period, phase0, flap, sweep, bite;  // bite: 1 while the bites run
};
// The beat at local frame f of the motion.
Beat BeatAt(int motion, int f) {
    if (motion == 0) return {34, 0, 34, 0, 0};
    if (f < 27) return {26, 0, 40, 25, 0};
    if (f < 46) return {26, 0, 40 - float(f - 27) * 0.8f, 25 - float(f - 27), 0};
    return {22, 46, 24, 6, 1};
}

bool FamiliarMotionKind(const Row&, const Params& p, Bytes* out) {
    const int motion = p.Int("motion", -1);
    if (motion < 0 || motion > 1) return false;
    const int last = kFrames[motion] - 1;
    std::vector<std::vector<njm::Key>> keys(kNodes);
    for (int f = 0;; f = std::min(f + 2, last)) {
        const Beat b = BeatAt(motion, f);
        const double ph = 2 * M_PI * double(f - b.phase0) / double(b.period);
        auto key = [&](int node, float roll, float pitch, float yaw) {
            njm::Key k{f};
            QuatOf(roll, pitch, yaw, k.v);
            keys[size_t(node)].push_back(k);
        };
        key(1, 0, float(4 * std::sin(ph + 1.0)), 0);
        const float lunge = b.bite > 0 ? float(std::max(0.0, std::sin(ph))) : 0.0f;
        key(2, 0, -14 * lunge, 0);
        key(3, 0, 10 * lunge - 4, 0);
        key(4, 0, 32 * lunge + 3, 0);
        for (int j = 0; j < kWingNodes; ++j) {
            const float a = b.flap * (j == 0 ? 1.0f : 0.35f) * float(std::sin(ph - 0.35 * j));
            const float sweep = j == 0 ? b.sweep : 0.0f;
            key(kWingL + j, -a, 0, -sweep);
            key(kWingR + j, a, 0, sweep);
        }
        for (int k = 0; k < kTailNodes; ++k) {
            const float sway = (8 + 1.5f * float(k)) * float(std::sin(ph * 0.5 - 0.5 * k)) * 0.5f;
            const float lift = 3 * float(std::sin(ph - 0.4 * k));
            if (kTail + k == 44) key(44, 0, lift, 90 + sway);
            else key(kTail + k, 0, lift, sway);
        }
        if (f == last) break;
    }
    std::vector<njm::NodeKeys> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
        if (!keys[size_t(i)].empty()) nodes[size_t(i)].lists = {{njm::kQuat, keys[size_t(i)]}};
    *out = njm::File(kFrames[motion], njm::kQuat, nodes);
    return true;
}

}  // namespace
MKMEDIA_KIND("familiar", FamiliarKind);
MKMEDIA_KIND("familiarmotion", FamiliarMotionKind);
}  // namespace mkmedia
