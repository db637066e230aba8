// Stage 4's scenery (src/media/st4.def): kinds "st4shaft" (one background model of the range
// ST4_BG_FIRST..ST4_BG_LAST) and "st4master" (the master motion: the camera's flight down the
// shaft). The layout is src/st4/st4bgtab.h.
//
// A machine shaft seen from above: a trench of steel walls with lit ribs over a dark floor,
// through four zones (the intake, the corridor of the mid-boss, the locks, the core). The
// ground is carried by a chain of long-lived models, each holding the trench over the course it
// can see (overlapping models draw the same tiles, so the picture never has a hole); the other
// models are the machinery of their stretch: beams across the trench, lamps on the walls, the
// two spinning rings, the sliding shutter, the door pairs, the corridor's two moving walls and
// its floor, and the core's reactor. Shading is baked into the vertex colours.
#include <algorithm>
#include <cmath>
#include <map>

#include "src/st4/st4bgtab.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/quadmodel.h"

namespace mkmedia {
namespace {

using quadmodel::P3;
using quadmodel::Quad;

constexpr float kView = 6.0f;      // world y in view each side of the camera at the floor
constexpr float kTrench = 2.56f;   // half width of the static trench (about 230 field pixels)
constexpr float kOuter = 4.5f;     // the wall tops reach out to here
constexpr uint32_t kChain[] = {0x8001B, 0x8001D, 0x80027, 0x80029, 0x80038, 0x80041,
                               0x80044, 0x8004A, 0x8004D, 0x80050, 0x80053};

using quadmodel::Hash;
using quadmodel::Tint;

// Quads in scenery axes (x depth, y along, z across, z measured from the shaft's axis).
struct Shape {
    std::vector<Quad> quads;
    float zOffset = ST4_AXIS_Z;
    P3 At(float x, float y, float z) const { return {x, y, z + zOffset}; }
    // A face across z at depth x (seen from the camera above: -x).
    void Flat(float x, float y0, float y1, float z0, float z1, uint32_t rgb) {
        quadmodel::FaceAdd(quads, At(x, y0, z0), At(x, y1, z0), At(x, y0, z1), At(x, y1, z1), {-1, 0, 0}, rgb);
    }
    // A face along y at z from depth x0 to x1, facing toward side (+1 or -1 in z).
    void Side(float z, float y0, float y1, float x0, float x1, float side, uint32_t rgb) {
        quadmodel::FaceAdd(quads, At(x0, y0, z), At(x0, y1, z), At(x1, y0, z), At(x1, y1, z), {0, 0, side}, rgb);
    }
    // A face across z at y from depth x0 to x1, facing toward side (+1 or -1 in y).
    void Front(float y, float z0, float z1, float x0, float x1, float side, uint32_t rgb) {
        quadmodel::FaceAdd(quads, At(x0, y, z0), At(x1, y, z0), At(x0, y, z1), At(x1, y, z1), {0, side, 0}, rgb);
    }
    // A block (the faces the camera can see: its top and its four sides).
    void Block(float x0, float x1, float y0, float y1, float z0, float z1, uint32_t rgb) {
        Flat(x0, y0, y1, z0, z1, rgb);
        Side(z0, y0, y1, x0, x1, -1, Tint(rgb, 0.65f));
        Side(z1, y0, y1, x0, x1, 1, Tint(rgb, 0.65f));
        Front(y0, z0, z1, x0, x1, -1, Tint(rgb, 0.8f));
        Front(y1, z0, z1, x0, x1, 1, Tint(rgb, 0.8f));
    }
};

const St4Zone& ZoneAt(float y) {
    for (const St4Zone& z : ST4_ZONES)
        if (y < z.y1) return z;
    return ST4_ZONES[3];
}
bool Corridor(const St4Zone& z) { return &z == &ST4_ZONES[1]; }

// The trench over [y0, y1): one row a period of each zone.
void Trench(Shape& s, float y0, float y1) {
    float y = y0;
    while (y < y1) {
        const St4Zone& z = ZoneAt(y);
        const float p = z.period;
        const float r0 = std::floor((y - z.y0) / p + 1e-3f) * p + z.y0, r1 = std::min(r0 + p, z.y1);
        const float a = std::max(r0, y), b = std::min(r1, std::min(y1, z.y1));
        if (b <= a) break;
        const int row = int(std::floor((r0 - z.y0) / p + 0.5f));
        const float k = row % 2 ? 0.92f : 1.0f;
        const float half = Corridor(z) ? 4.0f : kTrench;
        // The floor: plates and a lit seam down the middle.
        s.Flat(ST4_FLOOR, a, b, -half, -0.08f, Tint(z.floor, k));
        s.Flat(ST4_FLOOR, a, b, 0.08f, half, Tint(z.floor, k));
        s.Flat(ST4_FLOOR, a, b, -0.08f, 0.08f, Tint(z.light, 0.55f));
        // The plates' cross seams, at the row's start.
        if (a == r0) s.Flat(ST4_FLOOR - 0.01f, r0, r0 + 0.06f, -half, half, Tint(z.light, 0.35f));
        if (!Corridor(z)) {
            for (float side : {-1.0f, 1.0f}) {
                const float w = side * kTrench;
                s.Side(w, a, b, 0.0f, ST4_FLOOR, -side, Tint(z.wall, 0.75f * k));
                s.Flat(0.0f, a, b, std::min(w, side * kOuter), std::max(w, side * kOuter), Tint(z.wall, 1.1f * k));
                // A lit rib down the wall at the row's start.
                if (a == r0) {
                    const float rz = w - side * 0.01f;
                    s.Side(rz, r0, std::min(r0 + 0.18f, b), 0.0f, ST4_FLOOR, -side, Tint(z.light, 0.8f));
                }
            }
        }
        y = b;
    }
}

// ---- the machinery ----
// A beam across the trench at y (its own depth), with a lamp block at its middle.
void Beam(Shape& s, float y, float depth, uint32_t rgb, uint32_t lamp) {
    s.Block(depth, depth + 0.25f, y - 0.22f, y + 0.22f, -kTrench - 0.4f, kTrench + 0.4f, rgb);
    s.Block(depth - 0.08f, depth, y - 0.16f, y + 0.16f, -0.3f, 0.3f, lamp);
}
// Lamps on both wall tops.
void Lamps(Shape& s, float y, uint32_t lamp) {
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * (kTrench + 0.3f);
        s.Block(-0.12f, 0.0f, y - 0.25f, y + 0.25f, z - 0.18f, z + 0.18f, lamp);
    }
}
// A hoop round the shaft's axis in the node's x-y plane (the node turns it about its z).
void Hoop(Shape& s, float radius, uint32_t rgb, uint32_t lamp) {
    constexpr int n = 24;
    for (int i = 0; i < n; ++i) {
        const float a0 = float(i) * 6.2831853f / n, a1 = float(i + 1) * 6.2831853f / n;
        const P3 p0{radius * std::cos(a0), radius * std::sin(a0), -0.2f}, p1{radius * std::cos(a1), radius * std::sin(a1), -0.2f};
        const P3 q0{p0.x * 0.85f, p0.y * 0.85f, -0.2f}, q1{p1.x * 0.85f, p1.y * 0.85f, -0.2f};
        quadmodel::FaceAdd(s.quads, p0, p1, q0, q1, {0, 0, -1}, i % 6 == 0 ? lamp : Tint(rgb, i % 2 ? 0.9f : 1.0f));
        if (i % 6 == 0) {  // a spoke
            const P3 c0{-0.12f * std::sin(a0), 0.12f * std::cos(a0), -0.25f}, c1{0.12f * std::sin(a0), -0.12f * std::cos(a0), -0.25f};
            quadmodel::FaceAdd(s.quads, c0, c1, {q0.x + c0.x, q0.y + c0.y, -0.25f}, {q0.x + c1.x, q0.y + c1.y, -0.25f},
                               {0, 0, -1}, Tint(rgb, 0.7f));
        }
    }
}
// A half of a gate across the trench (side -1: the low-z half, +1 the high one) at depth x.
void GateHalf(Shape& s, float y, float x, float side, uint32_t rgb, uint32_t lamp) {
    const float z0 = side < 0 ? -kTrench - 0.2f : 0.0f, z1 = side < 0 ? 0.0f : kTrench + 0.2f;
    s.Block(x, x + 0.3f, y - 0.7f, y + 0.7f, z0, z1, rgb);
    s.Block(x - 0.02f, x, y - 0.05f, y + 0.05f, z0, z1, lamp);
    for (int k = 0; k < 3; ++k) {
        const float zz = z0 + (z1 - z0) * (float(k) + 0.5f) / 3.0f;
        s.Block(x - 0.05f, x, y - 0.5f, y + 0.5f, zz - 0.1f, zz + 0.1f, Tint(rgb, 1.25f));
    }
}
// A corridor wall (the node sits at its z: the geometry is in the node's frame, z from 0).
void Wall(Shape& s, float edge, float side, uint32_t rgb, uint32_t lamp) {
    const St4Zone& z = ST4_ZONES[1];
    const float y0 = St4CameraY(1310.0f) - kView, y1 = St4CameraY(2435.0f) + kView;
    const float far = edge - side * 3.0f;
    s.zOffset = 0.0f;
    for (float y = z.y0; y < y1; y += z.period) {
        if (y + z.period < y0) continue;
        const float b = y + z.period;
        s.Flat(0.0f, y, b, std::min(edge, far), std::max(edge, far), Tint(rgb, 1.15f));
        s.Side(edge, y, b, 0.0f, ST4_FLOOR + 0.5f, side, Tint(rgb, 0.7f));
        // Two lit ribs a period on the face, and a glowing lip along the edge.
        for (float f : {0.0f, 0.5f}) s.Side(edge + side * 0.01f, y + f * z.period, y + f * z.period + 0.25f, 0.0f, ST4_FLOOR,
                                            side, Tint(lamp, 0.75f));
        s.Flat(-0.01f, y, b, std::min(edge, edge - side * 0.12f), std::max(edge, edge - side * 0.12f), lamp);
        s.Block(-0.3f, 0.0f, y + 0.3f * z.period, y + 0.55f * z.period, std::min(edge - side * 0.5f, edge - side * 1.2f),
                std::max(edge - side * 0.5f, edge - side * 1.2f), Tint(rgb, 1.3f));
    }
}
// The reactor of the core: a ring of pylons round a lit well.
void Reactor(Shape& s, float y, uint32_t rgb, uint32_t lamp) {
    s.Flat(ST4_FLOOR - 0.02f, y - 1.2f, y + 1.2f, -1.2f, 1.2f, lamp);
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 1.0471976f, zc = 1.8f * std::cos(a), yc = y + 1.8f * std::sin(a);
        s.Block(0.6f, ST4_FLOOR, yc - 0.25f, yc + 0.25f, zc - 0.25f, zc + 0.25f, rgb);
        s.Block(0.5f, 0.6f, yc - 0.2f, yc + 0.2f, zc - 0.2f, zc + 0.2f, lamp);
    }
}

// The door pairs: each pair's first model and the course y its gate stands at (ahead of the
// camera when the pair starts to open).
struct Gate {
    uint32_t first;
    float y;
};
constexpr Gate kGates[] = {{ST4_BG_DOORS_A, 257.0f}, {ST4_BG_DOORS_B, 276.0f}, {ST4_BG_DOORS_C, 293.0f}, {ST4_BG_DOORS_D, 309.0f}};
const Gate* GateOf(uint32_t id) {
    for (const Gate& g : kGates)
        if (id == g.first || id == g.first + 1) return &g;
    return nullptr;
}

// The model file: the root node (placed at pos) and one child node for each 8 units of course
// its quads stand on, so the drawer culls what is out of view and no node grows too large.
Bytes TreeOf(const Shape& s, const float pos[3]) {
    std::map<int, std::vector<Quad>> buckets;
    for (const Quad& q : s.quads) buckets[int(std::floor(q.p[0].y / 8.0f))].push_back(q);
    std::vector<nj::Node> nodes(1);
    std::vector<nj::Model> models;
    for (int k = 0; k < 3; ++k) nodes[0].pos[k] = pos[k];
    for (const auto& [key, quads] : buckets) {
        nj::Node n;
        n.model = int(models.size());
        models.push_back(quadmodel::StripModelBuild(quads));
        nodes.push_back(n);
        const int at = int(nodes.size()) - 1;
        if (at == 1) nodes[0].child = at;
        else nodes[size_t(at - 1)].sibling = at;
    }
    return nj::File({nj::ModelTree(nodes, models)});
}

// The props of one machinery model over the course it can see, its y range [y0, y1].
void Machinery(Shape& s, uint32_t id, float y0, float y1) {
    const float mid = (y0 + y1) / 2;
    const St4Zone& z = ZoneAt(mid);
    const uint32_t h = Hash(id, 4);
    const float depth = 0.6f + float(h % 5) * 0.3f;
    const float margin = 0.77f * (ST4_EYE + depth);  // out of view when shown and hidden
    float a = y0 + kView + margin, b = y1 - kView - margin;
    if (a > b) a = b = mid;
    const int beams = 1 + int((b - a) / 6.0f);
    for (int k = 0; k < beams && k < 4; ++k) {
        const float y = beams == 1 ? (a + b) / 2 : a + (b - a) * float(k) / float(beams - 1);
        if ((h >> (4 + k)) & 1) Beam(s, y, depth, Tint(z.wall, 1.35f), z.light);
        else Lamps(s, y, z.light);
    }
}

bool ShaftKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    if (id < ST4_BG_FIRST || id > ST4_BG_LAST) return false;
    const St4Span span = St4SpanOf(id);
    const float y0 = St4CameraY(float(std::max(span.shown, 0))) - kView;
    const float y1 = span.hidden < 0 ? ST4_ZONES[3].y1 : St4CameraY(float(span.hidden)) + kView;
    Shape s;
    float root[3] = {0, 0, 0};
    const St4Zone& zone = ZoneAt(St4CameraY(float(std::max(span.shown, 0))) + kView);
    if (std::find(std::begin(kChain), std::end(kChain), id) != std::end(kChain)) {
        Trench(s, y0, y1);
    } else if (id == ST4_BG_WALL_A || id == ST4_BG_WALL_B) {
        const bool a = id == ST4_BG_WALL_A;
        Wall(s, a ? ST4_WALL_A_EDGE : ST4_WALL_B_EDGE, a ? 1.0f : -1.0f, 0x5a4c86, 0x90d0ff);
        root[2] = a ? ST4_WALL_A_OPEN : ST4_WALL_B_OPEN;
    } else if (id == ST4_BG_SPIN_A || id == ST4_BG_SPIN_B) {
        // The ring turns about the shaft's axis: its node sits on the axis at mid depth.
        s.zOffset = 0.0f;
        Hoop(s, 2.9f, Tint(zone.wall, 1.4f), zone.light);
        const float at = St4CameraY(float(span.shown + span.hidden) / 2.0f);
        root[0] = 1.0f, root[1] = at, root[2] = ST4_AXIS_Z;
    } else if (id == ST4_BG_SLIDE_A || id == ST4_BG_SLIDE_B) {
        GateHalf(s, St4CameraY(2385.0f), ST4_FLOOR - 0.4f, id == ST4_BG_SLIDE_A ? -1.0f : 1.0f, 0x6a8878, 0x60ffb0);
    } else if (const Gate* g = GateOf(id)) {
        const bool second = id == g->first + 1;
        GateHalf(s, g->y, 1.6f, second ? 1.0f : -1.0f, Tint(ZoneAt(g->y).wall, 1.5f), ZoneAt(g->y).light);
    } else if (id == 0x80054 || id == 0x80055) {
        for (float y = 330.0f + (id == 0x80055 ? 12.0f : 0.0f); y < ST4_ZONES[3].y1; y += 24.0f)
            Reactor(s, y, 0x7a4a50, 0xffc060);
    } else {
        Machinery(s, id, y0, y1);
    }
    *out = TreeOf(s, root);
    return true;
}

bool MasterKind(const Row&, const Params&, Bytes* out) {
    std::vector<kmn::Key3> pos;
    pos.push_back({0, -ST4_EYE, St4CameraY(0), ST4_AXIS_Z});
    pos.push_back({ST4_MASTER_END, -ST4_EYE, St4CameraY(float(ST4_MASTER_END)), ST4_AXIS_Z});
    *out = kmn::CameraFlight(pos, ST4_CAMERA_QUAT, ST4_MASTER_END, ST4_CAMERA_FOV);
    return true;
}

}  // namespace
MKMEDIA_KIND("st4shaft", ShaftKind);
MKMEDIA_KIND("st4master", MasterKind);
}  // namespace mkmedia
