// Kinds for stage 5's first boss (node count, clip rows and motion files in src/st5/boss51.h):
//   "st5b51model"   the boss (".nj", nodes 0..24): a storm sorcerer of lathed crystal spindles, a
//                   glowing eye in a hooded core, a crown of eight long spikes, two long arms
//                   with claws (the right one casts), a trailing spine and a halo ring behind;
//                   each node a model of its own so that the motions move the parts one by one.
//   "st5b51motion"  one of its ten motion files (motion=0..9, quaternion keys every 4 frames and
//                   at each file's last), together the frames 0..761 of the clip table.
//   "st5b51barrier" the barrier (".nj"): node 1 a textured shell of 24 rings of strips (skin=NAME
//                   its picture) whose v coordinates the boss scrolls, node 2 an inner lattice.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "src/st5/boss51.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

constexpr float kPi = 3.14159265f;
using V3 = std::array<float, 3>;

V3 Add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Mul(V3 a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Unit(V3 a) {
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? Mul(a, 1.0f / l) : V3{0, 1, 0};
}

// A node: its parent, its place in the parent's frame, and a spindle from the node's origin
// along dir: length, widest radius at the fraction bulge, flattened across by flat, sides,
// colour; or a halo ring (ring > 0: its radius, the spindle's radius its band's half width).
struct Shape {
    int parent;
    V3 pos;
    V3 dir;
    float length, radius, bulge, flat;
    int sides;
    uint32_t rgb;
    float ring;
};

// Nodes: 1 core, 2 eye, 3 hood; crown spikes 4..11; left arm 12 (shoulder) - 13 - 14 - 15 (claw);
// right arm 16 - 17 - 18 - 19 (the casting hand); spine 20 - 21 - 22 - 23 (tip); 24 the halo.
constexpr int kCrown = 8;
std::vector<Shape> Shapes() {
    std::vector<Shape> s(boss51::kNodes);
    s[0] = {-1, {0, 0, 0}, {0, 1, 0}, 0, 0, 0, 1, 0, 0, 0};
    s[1] = {0, {0, -30, 0}, {0, 1, 0}, 96, 40, 0.45f, 0.7f, 10, 0x7058d0, 0};         // core
    s[2] = {1, {0, 44, 22}, {0, 0, 1}, 20, 12, 0.35f, 1.0f, 8, 0x7ff0ff, 0};          // eye
    s[3] = {1, {0, 58, -6}, {0, 1, -0.3f}, 56, 44, 0.3f, 0.55f, 10, 0x4c3c9c, 0};      // hood
    for (int k = 0; k < kCrown; ++k) {
        const float a = (-70.0f + 140.0f * float(k) / float(kCrown - 1)) * kPi / 180.0f;
        const float len = 70.0f + 40.0f * std::cos(a * 1.4f);
        s[size_t(4 + k)] = {3, {std::sin(a) * 20, 30, -8}, {std::sin(a), std::cos(a), -0.25f}, len, 6, 0.25f, 0.6f, 6,
                            k % 2 ? 0xf0c050u : 0xffe8a0u, 0};
    }
    for (int side = 0; side < 2; ++side) {
        const float m = side ? 1.0f : -1.0f;
        const int b = side ? 16 : 12;
        s[size_t(b)] = {1, {m * 30, 34, 0}, {m, 0.25f, 0}, 34, 16, 0.4f, 0.7f, 8, 0x4a3c8a, 0};         // shoulder
        s[size_t(b + 1)] = {b, {m * 34, 8, 0}, {m * 0.6f, -0.8f, 0.1f}, 70, 11, 0.3f, 0.8f, 8, 0x5c4aa8, 0};
        s[size_t(b + 2)] = {b + 1, {m * 42, -56, 7}, {m * 0.2f, -1, 0.3f}, 74, 9, 0.6f, 0.8f, 8, 0x6e58c0, 0};
        s[size_t(b + 3)] = {b + 2, {m * 15, -74, 22}, {0, -1, 0.4f}, 36, 14, 0.3f, 0.45f, 6,
                            side ? 0x90ffffu : 0xd0a0ffu, 0};                                                 // claw / hand
    }
    s[20] = {1, {0, -4, 0}, {0, -1, 0.1f}, 50, 20, 0.4f, 0.8f, 8, 0x5a48b0, 0};
    s[21] = {20, {0, -50, 5}, {0, -1, 0.1f}, 56, 14, 0.4f, 0.8f, 8, 0x6450bc, 0};
    s[22] = {21, {0, -56, 6}, {0, -1, 0.15f}, 60, 9, 0.4f, 0.8f, 8, 0x7060cc, 0};
    s[23] = {22, {0, -60, 9}, {0, -1, 0.2f}, 50, 6, 0.2f, 0.8f, 6, 0x80f0ff, 0};
    s[24] = {1, {0, 52, -40}, {0, 0, 1}, 0, 4, 0, 1, 36, 0x3890c0, 96};              // halo
    return s;
}

uint32_t Shade(uint32_t rgb, float k) {
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) out |= uint32_t(std::fmin(255.0f, float((rgb >> sh) & 0xFF) * k)) << sh;
    return out;
}

// Two unit vectors across the axis.
void Across(V3 axis, V3* a, V3* b) {
    const V3 ref = std::fabs(axis[1]) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    *a = Unit(Cross(axis, ref));
    *b = Unit(Cross(axis, *a));
}

// The strip (four entries) of one side, wound outward.
std::vector<nj::StripEntry> Side(const std::vector<nj::VertexPN>& v, uint16_t base, uint16_t r0, uint16_t r1,
                                 uint16_t tip, V3 out) {
    const V3 p0 = {v[base].x, v[base].y, v[base].z}, p1 = {v[r0].x, v[r0].y, v[r0].z}, p2 = {v[r1].x, v[r1].y, v[r1].z};
    if (Dot(Cross(Sub(p1, p0), Sub(p2, p0)), out) < 0) std::swap(r0, r1);
    return {{base, 0, 0}, {r0, 0, 0}, {r1, 0, 0}, {tip, 0, 0}};
}

nj::Model Spindle(const Shape& s) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    const V3 axis = Unit(s.dir);
    V3 a, b;
    Across(axis, &a, &b);
    const V3 tip = Mul(axis, s.length), mid = Mul(axis, s.length * s.bulge);
    v.push_back({0, 0, 0, -axis[0], -axis[1], -axis[2]});
    v.push_back({tip[0], tip[1], tip[2], axis[0], axis[1], axis[2]});
    for (int k = 0; k < s.sides; ++k) {
        const float t = 2 * kPi * float(k) / float(s.sides);
        const V3 r = Add(Mul(a, std::cos(t) * s.radius), Mul(b, std::sin(t) * s.radius * s.flat));
        const V3 n = Unit(r);
        const V3 p = Add(mid, r);
        v.push_back({p[0], p[1], p[2], n[0], n[1], n[2]});
    }
    std::vector<std::vector<nj::StripEntry>> strips;
    for (int k = 0; k < s.sides; ++k) {
        const uint16_t r0 = uint16_t(2 + k), r1 = uint16_t(2 + (k + 1) % s.sides);
        const V3 out = Unit(Add(V3{v[r0].nx, v[r0].ny, v[r0].nz}, V3{v[r1].nx, v[r1].ny, v[r1].nz}));
        strips.push_back(Side(v, 0, r0, r1, 1, out));
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 19, 0, {Shade(s.rgb, 1.0f), Shade(s.rgb, 0.55f)});
    nj::PStrips(m.plist, 64, 0, strips);
    nj::PEnd(m.plist);
    m.centre[0] = mid[0], m.centre[1] = mid[1], m.centre[2] = mid[2];
    m.radius = std::fmax(s.length, s.radius);
    return m;
}

// A flat band of radius ring and half width s.radius in the node's XY plane, seen from both
// sides, brightly lit (the halo glows whatever the lights).
nj::Model Halo(const Shape& s) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    std::vector<nj::StripEntry> strip;
    for (int k = 0; k <= s.sides; ++k) {
        const float t = 2 * kPi * float(k) / float(s.sides);
        const float wobble = 1.0f + 0.12f * std::sin(5 * t);
        for (float r : {s.ring - s.radius * wobble, s.ring + s.radius * wobble}) {
            strip.push_back({uint16_t(v.size()), 0, 0});
            v.push_back({r * std::cos(t), r * std::sin(t), 0, 0, 0, 1});
        }
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 19, 0, {Shade(s.rgb, 1.0f), Shade(s.rgb, 1.0f)});
    nj::PStrips(m.plist, 64, 0x10, {strip});
    nj::PEnd(m.plist);
    m.radius = s.ring + s.radius;
    return m;
}

// The tree of the rows (depth first: a node's children follow it).
std::vector<nj::Node> Tree(const std::vector<Shape>& s, std::vector<nj::Model>* models, bool halo) {
    std::vector<nj::Node> nodes(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        nj::Node& n = nodes[i];
        for (int k = 0; k < 3; ++k) n.pos[k] = s[i].pos[size_t(k)];
        if (s[i].ring > 0 && halo) {
            n.model = int(models->size());
            models->push_back(Halo(s[i]));
        } else if (s[i].length > 0) {
            n.model = int(models->size());
            models->push_back(Spindle(s[i]));
        }
        if (i == 0) continue;
        nj::Node& p = nodes[size_t(s[i].parent)];
        if (p.child < 0) {
            p.child = int(i);
        } else {
            int c = p.child;
            while (nodes[size_t(c)].sibling >= 0) c = nodes[size_t(c)].sibling;
            nodes[size_t(c)].sibling = int(i);
        }
    }
    return nodes;
}

bool ModelKind(const Row&, const Params&, Bytes* out) {
    const std::vector<Shape> s = Shapes();
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i].parent < 0 || size_t(s[i].parent) >= i) return false;
    std::vector<nj::Model> models;
    const std::vector<nj::Node> nodes = Tree(s, &models, true);
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

// ---- motions ----
// The clip row that covers a motion frame (the played rows 0..7 and 13..15, later rows first
// where they overlap) and the fraction 0..1 through it.
int RowAt(int frame, float* t) {
    for (int r : {15, 14, 13, 7, 6, 5, 4, 3, 2, 1, 0}) {
        const int a = 2 * boss51::kClipTable[r].start, b = 2 * boss51::kClipTable[r].end;
        if (frame >= a && frame <= b) {
            *t = b > a ? float(frame - a) / float(b - a) : 0.0f;
            return r;
        }
    }
    *t = 0;
    return -1;
}

struct Turn {
    float x, y, z;  // degrees
};

// The pose of a node at a motion frame.
Turn Pose(int node, int frame) {
    float t = 0;
    const int row = RowAt(frame, &t);
    const float loop = std::sin(2 * kPi * t), once = std::sin(kPi * t);
    float lean = 0, bank = 0, armL = 0, armR = 0, reachL = 0, reachR = 0, crown = 0, spine = 0, halo = 0, claw = 0;
    switch (row) {
    case 0: armL = armR = 8 * loop; crown = 6 * loop; spine = 10 * loop; halo = 360 * t; break;
    case 1: bank = 18; armL = 14 * loop; armR = -6; spine = -16 * loop; halo = 180 * t; break;
    case 2: bank = -18; armR = 14 * loop; armL = -6; spine = 16 * loop; halo = -180 * t; break;
    case 3: lean = -35 * once; armL = armR = -40 * once; crown = -25 * once; spine = 30 * once; break;
    case 4: lean = -35 * (1 - t); armL = armR = -40 * (1 - t); crown = -25 * (1 - t); break;
    case 5: lean = 25 + 8 * loop; armL = armR = -60; crown = -40 + 15 * loop; spine = 40 * loop; claw = 30; break;
    case 6: {  // the swing: wind up over the first half, slash down, recover
        const float up = std::fmin(t * 2, 1.0f), down = t > 0.5f ? std::fmin((t - 0.5f) * 4, 1.0f) : 0;
        armR = 110 * up - 170 * down;
        armL = 60 * up - 90 * down;
        reachR = 40 * down;
        lean = -15 * up + 25 * down;
        crown = 20 * up;
        break;
    }
    case 7: armL = armR = 120 * once; crown = 30 * once; halo = 720 * t; claw = 40 * once; break;  // the call
    case 13: reachL = reachR = 45; armL = armR = 30 + 10 * loop; claw = 20 * loop; break;            // the fans
    case 14: armL = armR = 140; crown = 15 + 10 * loop; halo = 360 * t; claw = 35; break;           // the barrier
    case 15: armR = 95 + 10 * loop; reachR = 30; armL = -10; crown = 12 * loop; halo = 540 * t; claw = 25 * loop; break;
    default: break;
    }
    if (node >= 4 && node < 4 + kCrown) {
        const int k = node - 4;
        return {crown + 8 * std::sin(2 * kPi * (t + float(k) / kCrown)), 0, 0};
    }
    switch (node) {
    case 1: return {lean, 0, bank};
    case 2: return {0, 0, 0};
    case 12: return {0, 0, -armL};
    case 13: return {reachL, 0, -armL * 0.4f};
    case 14: return {reachL * 0.5f, 0, 0};
    case 15: return {claw, 0, 0};
    case 16: return {0, 0, armR};
    case 17: return {reachR, 0, armR * 0.4f};
    case 18: return {reachR * 0.5f, 0, 0};
    case 19: return {claw, 0, 0};
    case 20: return {spine * 0.4f, 0, spine * 0.3f};
    case 21: return {spine * 0.6f, 0, spine * 0.5f};
    case 22: return {spine * 0.8f, 0, spine * 0.7f};
    case 23: return {spine, 0, spine};
    case 24: return {0, 0, halo};
    default: return {0, 0, 0};
    }
}

// The quaternion (x, y, z, w) of turns about x, then y, then z (degrees).
void Quat(Turn r, float out[4]) {
    const float hx = r.x * kPi / 360, hy = r.y * kPi / 360, hz = r.z * kPi / 360;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    // q = qz * qy * qx
    out[0] = cz * cy * sx - sz * sy * cx;
    out[1] = cz * sy * cx + sz * cy * sx;
    out[2] = sz * cy * cx - cz * sy * sx;
    out[3] = cz * cy * cx + sz * sy * sx;
}

bool MotionKind(const Row&, const Params& p, Bytes* out) {
    const int k = p.Int("motion", -1);
    if (k < 0 || k >= boss51::kMotions) return false;
    const int first = boss51::kMotionStart[k];
    // Files follow one another with one frame between them; the last runs to the end.
    const int frames = k + 1 < boss51::kMotions ? boss51::kMotionStart[k + 1] - first - 1
                                                : boss51::kMotionFrames - first;
    std::vector<njm::NodeKeys> nodes(boss51::kNodes);
    for (int node = 1; node < boss51::kNodes; ++node) {
        if (node == 2) continue;
        std::vector<njm::Key> keys;
        for (int f = 0;; f += 4) {
            if (f > frames - 1) f = frames - 1;
            njm::Key key{f};
            Quat(Pose(node, first + f), key.v);
            keys.push_back(key);
            if (f == frames - 1) break;
        }
        nodes[size_t(node)].lists = {{njm::kQuat, keys}};
    }
    *out = njm::File(frames, njm::kQuat, nodes);
    return true;
}

// ---- the barrier ----
constexpr int kRings = 24, kAround = 16;
constexpr float kShell = 42.0f;

nj::Model Shell() {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    for (int i = 0; i <= kRings; ++i) {
        const float lat = kPi * float(i) / float(kRings) - kPi / 2;
        for (int j = 0; j <= kAround; ++j) {
            const float lon = 2 * kPi * float(j) / float(kAround);
            const V3 n = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            const float r = kShell * (1.0f + 0.06f * std::sin(3 * lon + 2 * lat));
            v.push_back({n[0] * r, n[1] * r, n[2] * r, n[0], n[1], n[2]});
        }
    }
    std::vector<std::vector<nj::StripEntry>> strips;
    for (int i = 0; i < kRings; ++i) {
        std::vector<nj::StripEntry> s;
        for (int j = 0; j <= kAround; ++j) {
            const uint16_t u = uint16_t(j * 255 / kAround);
            for (int d = 0; d < 2; ++d) {
                const int ring = i + d;
                s.push_back({uint16_t(ring * (kAround + 1) + j), u, uint16_t(ring * 255 / kRings)});
            }
        }
        strips.push_back(s);
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PTexture(m.plist, 0);
    nj::PMaterial(m.plist, 19, 0, {0x90FFFFFFu, 0x90A0E0FFu});
    nj::PStrips(m.plist, 65, 0x10, strips);
    nj::PEnd(m.plist);
    m.radius = kShell * 1.1f;
    return m;
}

// The lattice: twelve thin spindles from the centre, the shell's ribs.
nj::Model Rib(V3 dir) {
    return Spindle({0, {0, 0, 0}, dir, kShell * 0.95f, 1.6f, 0.5f, 1.0f, 4, 0x80e0ff, 0});
}

bool BarrierKind(const Row&, const Params& p, Bytes* out) {
    std::vector<nj::Model> models = {Shell()};
    std::vector<nj::Node> nodes(3);
    nodes[0].child = 1;
    nodes[1].model = 0;
    nodes[1].sibling = 2;
    // The inner lattice: a node of its own with one rib model (its children are the others).
    nodes[2].model = 1;
    models.push_back(Rib({0, 1, 0}));
    constexpr int kRibs = 6;
    for (int k = 0; k < kRibs; ++k) {
        const float a = 2 * kPi * float(k) / kRibs;
        nj::Node n;
        n.model = int(models.size());
        models.push_back(Rib({std::cos(a), 0.3f * std::sin(2 * a), std::sin(a)}));
        const int at = int(nodes.size());
        if (k == 0) nodes[2].child = at;
        else nodes[size_t(at - 1)].sibling = at;
        nodes.push_back(n);
    }
    *out = nj::File({nj::TextureList({p.Str("skin", "b51barr")}), nj::ModelTree(nodes, models)});
    return true;
}

}  // namespace
MKMEDIA_KIND("st5b51model", ModelKind);
MKMEDIA_KIND("st5b51motion", MotionKind);
MKMEDIA_KIND("st5b51barrier", BarrierKind);
}  // namespace mkmedia
