// Stage 4's mid-boss models (src/media/st4boss.def): kind "st4mid" (part = body, arm or pod)
// and kind "st4midmotion" (file = body, arm0 or arm1), built from the part layout of
// src/st4/st4mid.h. The body is a heavy amber machine: a hull of lit boxes on its root, and one
// node for each of ids 1..15 (all at the root's origin, so a part's offset on its node lands on
// the plate drawn there); an arm is three nodes (its node 2 carries the four hit points and the
// muzzle); a pod is a clamp with a lit core. The motions swing the arm plates and the arms
// gently over the clip's 41 frames.
#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "src/st4/boss42.h"
#include "src/st4/st4mid.h"
#include "tools/mkmedia/litbox.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

constexpr uint32_t kHull = 0xFFC08030u, kPlate = 0xFFE0A040u, kCore = 0xFFFFE070u, kDark = 0xFF6A4A30u,
                   kArm = 0xFFD07028u, kClaw = 0xFFF0C060u, kPod = 0xFFB0B8D0u, kPodCore = 0xFF80E0FFu;

// A tree of nodes, each holding the boxes listed for it, every node a child of the root at its
// origin; a node's further boxes follow as nodes of their own after the numbered ones.
struct Boxes {
    float c[3], h[3];
    uint32_t colour;
};
Bytes Tree(const std::vector<std::vector<Boxes>>& perNode) {
    std::vector<nj::Node> nodes(perNode.size());
    std::vector<nj::Model> models;
    for (size_t i = 0; i < perNode.size(); ++i) {
        if (i > 0) {
            if (i == 1) nodes[0].child = 1;
            else nodes[i - 1].sibling = int(i);
        }
        if (perNode[i].empty()) continue;
        // A node draws one box; the rest of its boxes hang under it as children of their own.
        const Boxes& b = perNode[i][0];
        nodes[i].model = int(models.size());
        models.push_back(litbox::Box(b.c[0], b.c[1], b.c[2], b.h[0], b.h[1], b.h[2], b.colour));
    }
    // Extra boxes become further child nodes of the root (after every numbered node).
    for (size_t i = 0; i < perNode.size(); ++i)
        for (size_t k = 1; k < perNode[i].size(); ++k) {
            const Boxes& b = perNode[i][k];
            nj::Node n;
            n.model = int(models.size());
            models.push_back(litbox::Box(b.c[0], b.c[1], b.c[2], b.h[0], b.h[1], b.h[2], b.colour));
            nodes.push_back(n);
            nodes[nodes.size() - 2].sibling = int(nodes.size() - 1);
        }
    return nj::File({nj::ModelTree(nodes, models)});
}

using Layout = std::vector<std::vector<Boxes>>;
Layout BodyLayout() {
    using st4mid::kPartRows;
    std::vector<std::vector<Boxes>> n(st4mid::kBodyNodes);
    n[0] = {{{0, 10, 0}, {60, 45, 40}, kHull},
            {{0, 70, -10}, {38, 22, 30}, kDark},
            {{0, -40, 10}, {30, 18, 26}, kDark},
            {{-41, -36, 20}, {9, 14, 9}, kPlate},
            {{41, -36, 20}, {9, 14, 9}, kPlate},
            {{-20, -8, 40}, {7, 7, 7}, kCore},
            {{20, -8, 40}, {7, 7, 7}, kCore}};
    for (int i = 0; i < st4mid::kParts; ++i) {
        const st4mid::PartRow& r = kPartRows[i];
        if (r.node < 1 || r.node >= st4mid::kBodyNodes) continue;
        const float s = float(r.radius);
        const uint32_t colour = r.group == 0 ? kCore : r.group == 1 || r.group == 7 ? kArm : kPlate;
        n[size_t(r.node)].insert(n[size_t(r.node)].begin(), {{r.ox, r.oy, r.oz}, {s * 0.9f, s * 0.9f, s * 0.7f}, colour});
    }
    // The core's glowing eye on node 1 (group 0's node; part 0 stands at its centre).
    n[1].insert(n[1].begin(), {{0, 64, 10}, {26, 20, 18}, kCore});
    return n;
}

Layout ArmLayout(bool mirrored) {
    const float s = mirrored ? -1.0f : 1.0f;
    std::vector<std::vector<Boxes>> n(3);
    n[0] = {{{0, 0, 0}, {18, 18, 18}, kDark}};
    n[1] = {{{s * 10, -20, -5}, {14, 30, 16}, kArm}};
    for (int j = 0; j < 4; ++j) {
        const float* p = st4mid::kArmPoints[j];
        n[2].push_back({{s * p[0], p[1], p[2]}, {12.0f - float(j), 14, 12}, j == 3 ? kClaw : kArm});
    }
    n[2].push_back({{-s * st4mid::kArmMuzzle[0], st4mid::kArmMuzzle[1], st4mid::kArmMuzzle[2]}, {8, 8, 8}, kCore});
    return n;
}

Layout PodLayout() {
    std::vector<std::vector<Boxes>> n(2);
    n[0] = {{{0, 0, 0}, {60, 60, 30}, kPod}, {{0, 70, 0}, {20, 14, 20}, kDark}, {{0, -70, 0}, {20, 14, 20}, kDark}};
    n[1] = {{{0, 0, 32}, {30, 30, 8}, kPodCore}};
    return n;
}

bool LayoutOf(const std::string& part, Layout* out) {
    if (part == "body") *out = BodyLayout();
    else if (part == "arm0") *out = ArmLayout(false);
    else if (part == "arm1") *out = ArmLayout(true);
    else if (part == "pod") *out = PodLayout();
    else return false;
    return true;
}
// The node count of a layout's model (a motion names every node).
size_t NodeCount(const Layout& l) {
    size_t n = l.size();
    for (const auto& boxes : l) n += boxes.empty() ? 0 : boxes.size() - 1;
    return n;
}

bool MidKind(const Row&, const Params& p, Bytes* out) {
    Layout l;
    if (!LayoutOf(p.Str("part"), &l)) return false;
    *out = Tree(l);
    return true;
}

// A swing of amplitude a (Angle16) about axis of one node over the clip's frames.
njm::NodeKeys Swing(int axis, int amplitude, int phase) {
    std::vector<njm::Key> keys;
    for (int f = 0; f <= st4mid::kClipFrames; f += 4) {
        const double a = amplitude * std::sin(6.283185307 * f / st4mid::kClipFrames + phase * 6.283185307 / 65536.0);
        const double half = a * 3.14159265358979 / 65536.0;
        njm::Key k{f};
        k.v[axis] = float(std::sin(half));
        k.v[3] = float(std::cos(half));
        keys.push_back(k);
    }
    njm::NodeKeys n;
    n.lists = {{njm::kQuat, keys}};
    return n;
}

bool MidMotionKind(const Row&, const Params& p, Bytes* out) {
    const std::string file = p.Str("file");
    Layout l;
    if (!LayoutOf(file, &l)) return false;
    std::vector<njm::NodeKeys> nodes(NodeCount(l));
    if (file == "body") {
        for (int i = 5; i < st4mid::kBodyNodes; ++i) nodes[size_t(i)] = Swing(0, 900, i * 9000);
    } else if (file == "arm0" || file == "arm1") {
        nodes[1] = Swing(0, 1800, 0);
        nodes[2] = Swing(0, 2400, 16384);
    } else {
        return false;
    }
    *out = njm::File(st4mid::kClipFrames + 1, njm::kQuat, nodes);
    return true;
}

// ---- the boss ----
// A crimson war machine with bone-white armour and a cyan core, about 200 px across in the
// field: the hull on the root, then its eight numbered nodes (the two wings, the core, the
// launch bay below, the two fins, the crest and the tail), every one at the root's origin.
constexpr uint32_t kB42Hull = 0xFFC02838u, kB42Armour = 0xFFE8E0D0u, kB42Core = 0xFF60FFFFu, kB42Dark = 0xFF401828u,
                   kB42Wing = 0xFFE04048u, kB42Orb = 0xFFFFE880u, kB42OrbCore = 0xFFFFFFFFu;
Layout Boss42Layout() {
    std::vector<std::vector<Boxes>> n(boss42::kNodes + 1);
    n[0] = {{{0, 0, 0}, {34, 24, 20}, kB42Hull}, {{0, 18, 10}, {22, 10, 14}, kB42Armour}};
    n[1] = {{{-54, 4, 0}, {22, 14, 10}, kB42Wing}, {{-74, -6, 0}, {6, 22, 8}, kB42Armour}};
    n[2] = {{{54, 4, 0}, {22, 14, 10}, kB42Wing}, {{74, -6, 0}, {6, 22, 8}, kB42Armour}};
    n[3] = {{{0, 0, 22}, {12, 12, 6}, kB42Core}};
    n[4] = {{{0, -30, 4}, {16, 8, 12}, kB42Dark}, {{0, -38, 4}, {8, 4, 8}, kB42Core}};
    n[5] = {{{-30, -26, -4}, {6, 14, 6}, kB42Armour}};
    n[6] = {{{30, -26, -4}, {6, 14, 6}, kB42Armour}};
    n[7] = {{{0, 30, -6}, {10, 8, 10}, kB42Armour}};
    n[8] = {{{0, 0, -26}, {18, 16, 8}, kB42Dark}};
    return n;
}
Layout OrbLayout() {
    std::vector<std::vector<Boxes>> n(2);
    n[0] = {{{0, 0, 0}, {8, 8, 8}, kB42Orb}, {{0, 0, 0}, {11, 4, 4}, kB42Orb}, {{0, 0, 0}, {4, 11, 4}, kB42Orb}};
    n[1] = {{{0, 0, 0}, {5, 5, 11}, kB42OrbCore}};
    return n;
}

bool Boss42Kind(const Row&, const Params& p, Bytes* out) {
    const std::string part = p.Str("part");
    if (part == "body") *out = Tree(Boss42Layout());
    else if (part == "orb") *out = Tree(OrbLayout());
    else return false;
    return true;
}

// The body's motion over motion frames 0..611, keyed every two frames: in each clip row of the
// boss's table (clip frames are two motion frames) the wings, fins and bay take the pose of the
// row (rest, banking right or left, hurt, leaving, the weapon opening, held open, closing).
struct Pose {
    int wing, fin, bay, core;  // Angle16 swings (the wings about z, the rest about x)
};
Pose PoseAt(int motionFrame) {
    const int clip = motionFrame / 2;
    int row = 0;
    for (int r = 0; r < boss42::kClipRows; ++r)
        if (clip >= boss42::kClips[r].start && clip <= boss42::kClips[r].end) row = r;
    const double t = double(clip - boss42::kClips[row].start) /
                     double(std::max(1, boss42::kClips[row].end - boss42::kClips[row].start));
    const double wave = std::sin(6.283185307 * t);
    switch (row) {
    case boss42::kClipBankRight: return {int(2400 * wave), 800, 0, int(4000 * t)};
    case boss42::kClipBankLeft: return {int(-2400 * wave), -800, 0, int(4000 * t)};
    case boss42::kClipHurt: return {int(1600 * std::sin(25.0 * t)), int(2000 * std::sin(19.0 * t)), 1200, 0};
    case boss42::kClipLeave: return {-3000, 3000, 2000, 0};
    case boss42::kClipOpen: return {int(-4000 * t), int(3600 * t), int(6000 * t), int(8000 * t)};
    case boss42::kClipHold: return {-4000 + int(400 * wave), 3600, 6000, int(8000 + 16000 * t)};
    case boss42::kClipClose: return {int(-4000 * (1 - t)), int(3600 * (1 - t)), int(6000 * (1 - t)), 0};
    default: return {int(600 * wave), int(400 * wave), 0, int(6000 * t)};
    }
}

njm::Key Turn(int frame, int axis, int a) {
    const double half = a * 3.14159265358979 / 65536.0;
    njm::Key k{frame};
    k.v[axis] = float(std::sin(half));
    k.v[3] = float(std::cos(half));
    return k;
}

bool Boss42MotionKind(const Row&, const Params&, Bytes* out) {
    std::vector<njm::NodeKeys> nodes(NodeCount(Boss42Layout()));
    std::vector<njm::Key> keys[boss42::kNodes + 1];
    for (int f = 0; f < boss42::kMotionFrames; f += 2) {
        const Pose p = PoseAt(f);
        keys[1].push_back(Turn(f, 2, p.wing));
        keys[2].push_back(Turn(f, 2, -p.wing));
        keys[3].push_back(Turn(f, 2, p.core));
        keys[4].push_back(Turn(f, 0, p.bay));
        keys[5].push_back(Turn(f, 0, p.fin));
        keys[6].push_back(Turn(f, 0, p.fin));
    }
    for (int i = 1; i <= 6; ++i) nodes[size_t(i)].lists = {{njm::kQuat, keys[i]}};
    *out = njm::File(boss42::kMotionFrames, njm::kQuat, nodes);
    return true;
}

}  // namespace
MKMEDIA_KIND("st4b42", Boss42Kind);
MKMEDIA_KIND("st4b42motion", Boss42MotionKind);
MKMEDIA_KIND("st4mid", MidKind);
MKMEDIA_KIND("st4midmotion", MidMotionKind);
}  // namespace mkmedia
