// Kinds for stage 1's bosses (shapes, clip rows and motion lengths in src/media/st1bossmedia.h):
//   "st1bossmodel"  a boss model (".nj"): one lit tapered box per shape row, each node a model of
//                   its own so that the motions and the boss code move and hide the parts one by
//                   one; no texture list. Parameter boss=mid or boss=end.
//   "st1bossmotion" a boss motion (".njm", quaternion keys, a key on every node it moves at its
//                   last frame). boss=mid: the one motion of the mid-boss (the arms fold out over
//                   clip row 0, swing in a loop over row 1, the tail fins flap). boss=end with
//                   motion=0..8: the end boss's file of clip row k (entry unfolding, hover, two
//                   banks, stun recoil, leaving, ring burst, charge with the blade, final attack).
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "src/media/st1bossmedia.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

constexpr float kPi = 3.14159265f;

// A box of six faces (four own corners each, flat normals), its +z end scaled by taper in x, y.
nj::Model TaperedBox(const St1BossShapeRow& r, float ambient) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    const float* c = r.centre;
    const float* h = r.half;
    auto corner = [&](int sx, int sy, int sz) {
        const float t = sz > 0 ? r.taper : 1.0f;
        return std::array<float, 3>{c[0] + float(sx) * h[0] * t, c[1] + float(sy) * h[1] * t, c[2] + float(sz) * h[2]};
    };
    // Each face: four corners in strip order and the outward normal.
    const int faces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, -1, 1}, {1, 1, 1}},      {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}},      {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}},
        {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
    };
    std::vector<std::vector<nj::StripEntry>> strips;
    for (int f = 0; f < 6; ++f) {
        std::array<float, 3> p[4];
        for (int k = 0; k < 4; ++k) p[k] = corner(faces[f][k][0], faces[f][k][1], faces[f][k][2]);
        const float ax = p[1][0] - p[0][0], ay = p[1][1] - p[0][1], az = p[1][2] - p[0][2];
        const float bx = p[2][0] - p[0][0], by = p[2][1] - p[0][1], bz = p[2][2] - p[0][2];
        float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (l > 0) nx /= l, ny /= l, nz /= l;
        // Outward: the normal points away from the box's centre.
        const float mx = (p[0][0] + p[3][0]) / 2 - c[0], my = (p[0][1] + p[3][1]) / 2 - c[1],
                    mz = (p[0][2] + p[3][2]) / 2 - c[2];
        const bool flip = nx * mx + ny * my + nz * mz < 0;
        if (flip) {
            nx = -nx, ny = -ny, nz = -nz;
            std::swap(p[1], p[2]);  // the other winding, so that every face winds the same way
        }
        std::vector<nj::StripEntry> s;
        for (int k = 0; k < 4; ++k) {
            const int i = int(v.size());
            v.push_back({p[k][0], p[k][1], p[k][2], nx, ny, nz});
            s.push_back({uint16_t(i), 0, 0});
        }
        strips.push_back(s);
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    // Diffuse of the part's colour, ambient a share of it: the hit-flash light (the model's ambient
    // light) brightens that term.
    auto scaled = [&](uint32_t rgb) {
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) out |= uint32_t(float((rgb >> sh) & 0xFF) * ambient) << sh;
        return out;
    };
    nj::PMaterial(m.plist, 19, 0, {0xFF000000u | r.rgb, scaled(r.rgb)});
    for (size_t f = 0; f < strips.size(); ++f) nj::PStrips(m.plist, 64, 0, {strips[f]});
    nj::PEnd(m.plist);
    m.centre[0] = c[0], m.centre[1] = c[1], m.centre[2] = c[2];
    m.radius = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    return m;
}

bool ShapeModel(const St1BossShapeRow* rows, int count, float ambient, Bytes* out) {
    std::vector<nj::Node> nodes(static_cast<size_t>(count));
    std::vector<nj::Model> models;
    for (int i = 0; i < count; ++i) {
        const St1BossShapeRow& r = rows[i];
        nj::Node& n = nodes[size_t(i)];
        for (int k = 0; k < 3; ++k) n.pos[k] = r.pos[k];
        if (r.half[0] > 0 && r.half[1] > 0 && r.half[2] > 0) {
            n.model = int(models.size());
            models.push_back(TaperedBox(r, ambient));
        }
        if (i > 0) {
            // Rows are depth-first: a node's children follow it, its next sibling follows them.
            if (r.parent < 0 || r.parent >= i) return false;
            nj::Node& p = nodes[size_t(r.parent)];
            if (p.child < 0) {
                p.child = i;
            } else {
                int s = p.child;
                while (nodes[size_t(s)].sibling >= 0) s = nodes[size_t(s)].sibling;
                nodes[size_t(s)].sibling = i;
            }
        }
    }
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

bool BossModelKind(const Row&, const Params& p, Bytes* out) {
    const std::string boss = p.Str("boss");
    if (boss == "mid") return ShapeModel(St1MidBossShape, ST1M_NODES, 1.0f, out);  // one dim key light
    if (boss == "end") return ShapeModel(St1BossShape, ST1B_NODES, 0.3f, out);  // three lights
    return false;
}

// The quaternion (x, y, z, w) of turns about x, then y, then z (degrees).
void Quat(float ax, float ay, float az, float out[4]) {
    auto axis = [](float deg, int k) {
        std::array<float, 4> q{0, 0, 0, std::cos(deg * kPi / 360.0f)};
        q[size_t(k)] = std::sin(deg * kPi / 360.0f);
        return q;
    };
    auto mul = [](std::array<float, 4> a, std::array<float, 4> b) {
        return std::array<float, 4>{a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                                    a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                                    a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                                    a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    };
    const auto q = mul(axis(az, 2), mul(axis(ay, 1), axis(ax, 0)));
    for (int i = 0; i < 4; ++i) out[i] = q[size_t(i)];
}

struct Turn {
    float x, y, z;
};
using PoseFn = Turn (*)(int node, float frame);  // frame: motion frame within the file

// Keys every 4 frames and at the last frame for each node the pose function moves.
Bytes MotionFile(int nodeCount, int frames, const std::vector<int>& moved, PoseFn pose) {
    std::vector<njm::NodeKeys> nodes(static_cast<size_t>(nodeCount));
    for (int node : moved) {
        std::vector<njm::Key> keys;
        for (int f = 0;; f += 4) {
            if (f > frames - 1) f = frames - 1;
            njm::Key k{f};
            const Turn t = pose(node, float(f));
            Quat(t.x, t.y, t.z, k.v);
            keys.push_back(k);
            if (f == frames - 1) break;
        }
        nodes[size_t(node)].lists = {{njm::kQuat, keys}};
    }
    return njm::File(frames, njm::kQuat, nodes);
}

// Mid-boss: motion frames 0..60 unfold the arms (clip row 0), 80..158 swing them in a loop
// (row 1, one period), then the pose of frame 80 to the end.
Turn MidPose(int node, float f) {
    const float open = f < 60 ? 1.0f - f / 60.0f : 0.0f;
    const float loopT = f >= 80 && f <= 158 ? (f - 80) / 78.0f : 0.0f;
    const float swing = std::sin(2 * kPi * loopT);
    switch (node) {
        case 9: return {0, -35 * open + 9 * swing, 6 * swing};
        case 16: return {0, 35 * open - 9 * swing, -6 * swing};
        case 23: return {0, 35 * open - 7 * swing, -8 * swing};
        case 30: return {0, -35 * open + 7 * swing, 8 * swing};
        case 37: return {0, 0, 10 * std::sin(4 * kPi * loopT)};
        case 38: return {0, 0, -10 * std::sin(4 * kPi * loopT)};
        default: return {0, 0, 0};
    }
}

int gEndRow = 0;
// End boss, file of clip row gEndRow; f is the motion frame within the file (two a clip frame).
Turn EndPose(int node, float f) {
    const float len = float(2 * (St1BossClips[gEndRow].end - St1BossClips[gEndRow].start));
    const float t = std::fmin(f / len, 1.0f);  // 0..1 over the clip, held after it
    const float loop = std::sin(2 * kPi * t);
    float flap = 0, bank = 0, lean = 0, armL = 0, armR = 0, fore = 0, blade = 0, tail = 0;
    switch (gEndRow) {
        case 0: flap = 70 * (1 - t); armL = armR = 30 * (1 - t); break;                   // unfold
        case 1: flap = 12 * loop; tail = 10 * loop; break;                                 // hover
        case 2: bank = 24 * std::sin(kPi * t); flap = 10 * loop; tail = -14 * std::sin(kPi * t); break;
        case 3: bank = -24 * std::sin(kPi * t); flap = 10 * loop; tail = 14 * std::sin(kPi * t); break;
        case 4: lean = -30 * std::sin(kPi * t); armL = armR = -50 * std::sin(kPi * t); flap = -30 * std::sin(kPi * t); break;
        case 5: flap = 80 * t; lean = 20 * t; armL = armR = 40 * t; tail = 30 * t; break;  // fold and sink
        case 6: {  // ring burst: the arms rise until clip frame 440, spread out, come back
            const float up = std::fmin(f / 58.0f, 1.0f), back = f > 120 ? std::fmin((f - 120) / 60.0f, 1.0f) : 0;
            armL = armR = 150 * up * (1 - back);
            flap = -25 * up * (1 - back) + 6 * std::sin(f / 5);
            break;
        }
        case 7: {  // charge: wind the blade up until clip frame 586, slash until 596, recover
            const float wind = std::fmin(f / 14.0f, 1.0f), slash = f > 14 ? std::fmin((f - 14) / 20.0f, 1.0f) : 0,
                        rec = f > 60 ? std::fmin((f - 60) / 50.0f, 1.0f) : 0;
            armR = 120 * wind - 200 * slash * (1 - rec) - 120 * wind * rec + 0;
            blade = 40 * slash * (1 - rec);
            fore = -40 * wind * (1 - slash);
            lean = 15 * slash * (1 - rec);
            flap = 8 * std::sin(f / 4);
            break;
        }
        case 8: flap = 30 * std::sin(4 * kPi * t); armL = armR = 70; tail = 20 * loop; break;  // flutter
        default: break;
    }
    switch (node) {
        case 1: return {lean, 0, bank};
        case 4: return {0, 0, -flap};
        case 5: return {0, 0, -flap * 0.6f};
        case 6: return {0, 0, -flap * 0.4f};
        case 8: return {0, 0, flap};
        case 9: return {0, 0, flap * 0.6f};
        case 10: return {0, 0, flap * 0.4f};
        case 13: return {tail * 0.5f, 0, tail};
        case 14: return {0, 0, tail};
        case 16: return {0, 0, -armL};
        case 17: return {fore * 0.5f, 0, 0};
        case 19: return {0, 0, armR};
        case 20: return {fore, 0, 0};
        case 21: return {blade, 0, 0};
        default: return {0, 0, 0};
    }
}

bool BossMotionKind(const Row&, const Params& p, Bytes* out) {
    const std::string boss = p.Str("boss");
    if (boss == "mid") {
        *out = MotionFile(ST1M_NODES, ST1M_MOTION_FRAMES, {9, 16, 23, 30, 37, 38}, MidPose);
        return true;
    }
    const int k = p.Int("motion", -1);
    if (boss != "end" || k < 0 || k >= ST1B_MOTIONS) return false;
    gEndRow = k;
    *out = MotionFile(ST1B_NODES, St1BossMotionFrames[k], {1, 4, 5, 6, 8, 9, 10, 13, 14, 16, 17, 19, 20, 21}, EndPose);
    return true;
}

}  // namespace
MKMEDIA_KIND("st1bossmodel", BossModelKind);
MKMEDIA_KIND("st1bossmotion", BossMotionKind);
}  // namespace mkmedia
