// Stage 3's scenery (src/media/st3.def): kinds "st3ground" (one background model of the range
// ST3_BG_FIRST..ST3_BG_LAST), "st3master" (the master motion: the flight of the scenery camera)
// and "st3bgmotion" (the arena ring's turn). The layout is src/st3/st3bgtab.h.
//
// A descent into a mountain foundry, darker than the two stages before it: a basalt canyon with
// a cold glowing stream and rail lines between terraced walls; furnace halls of dark steel with
// molten channels and furnace mouths; the plate works over which the puzzle is fought (steel
// plates framed by lit seams, repeating every two rows so the mid-boss loop keeps its picture);
// more halls breaking up into a shore of floor slabs in the lava; a lava field of basalt
// columns and crusted islands (repeating every twelve rows, the second wave section's loop);
// and the arena, a round deck on pillars over the lava with a
// turning ring of lights (0x70045, moved by its motion) where the camera comes to rest.
//
// As in stage 1, every ground row is drawn by the model shown while the row comes into view and,
// each time a little lower, by the models that take over while it stays in view. Shading is
// baked into vertex colours; every block of two rows by five columns of a model is one node so
// the drawer culls the blocks out of view.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "src/st3/st3bgtab.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/quadmodel.h"

namespace mkmedia {
namespace {

constexpr float kT = ST3_ROW;                     // tile size (a row)
constexpr int kColumnFirst = -5, kColumnEnd = 5;  // tile columns
constexpr float kLayerStep = -0.04f;
constexpr int kLayersMax = 6;
constexpr float kSeam = 0.08f;
constexpr int kRowsPerNode = 2;
constexpr int kColumnsPerNode = 5;  // a node: two rows of five tiles (small enough to cull)
constexpr int kNodesMax = 128;
constexpr int kRingFrames = 720;  // one turn of the arena ring, model frames
constexpr float kArenaCx = 0.0f, kArenaCy = ST3_STOP_Y + 20.0f, kArenaR = 24.0f;

uint32_t Hash(int a, int b, int c = 0) {
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u ^ uint32_t(c) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
uint32_t Tint(uint32_t rgb, float k) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= uint32_t(std::clamp(float((rgb >> sh) & 0xFF) * k, 0.0f, 255.0f)) << sh;
    return out;
}
int Mod(int a, int m) { return ((a % m) + m) % m; }

using quadmodel::P3;
using quadmodel::Quad;

struct Shape {
    std::vector<Quad> quads;
    float shrink = 0;
    void Face(P3 a, P3 b, P3 c, P3 d, P3 outward, uint32_t rgb) { quadmodel::FaceAdd(quads, a, b, c, d, outward, rgb); }
    void Top(float x0, float y0, float x1, float y1, float z, uint32_t rgb) {
        x0 -= kSeam, y0 -= kSeam, x1 += kSeam, y1 += kSeam;
        quads.push_back({{{x0, y1, z}, {x0, y0, z}, {x1, y1, z}, {x1, y0, z}}, rgb});
    }
    void Block(float x0, float y0, float x1, float y1, float z0, float z1, uint32_t rgb) {
        x0 += shrink, y0 += shrink, x1 -= shrink, y1 -= shrink, z1 -= shrink;
        quads.push_back({{{x0, y1, z1}, {x0, y0, z1}, {x1, y1, z1}, {x1, y0, z1}}, rgb});
        const uint32_t sideX = Tint(rgb, 0.55f), sideY = Tint(rgb, 0.75f);
        Face({x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {0, -1, 0}, sideY);
        Face({x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {0, 1, 0}, sideY);
        Face({x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, {x0, y1, z1}, {-1, 0, 0}, sideX);
        Face({x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}, {1, 0, 0}, sideX);
    }
};

// ---- which models draw which row ----
int LastFrame(int32_t hidden) { return hidden == ST3_NEVER ? ST3_MASTER_END + 1 : hidden; }
bool Extra(uint32_t id) { return id == ST3_BG_ARENA_RIM || id == ST3_BG_ARENA_RING; }

using RowOwners = std::vector<uint32_t>;
const std::map<int, RowOwners>& Owners() {
    static const std::map<int, RowOwners> owners = [] {
        std::map<int, RowOwners> out;
        const int j0 = int(std::floor(-ST3_BEHIND / kT)) - 1, j1 = int(std::ceil((ST3_STOP_Y + ST3_AHEAD) / kT)) + 1;
        for (int j = j0; j <= j1; ++j) {
            const float y0 = float(j) * kT, y1 = y0 + kT;
            int in = -1, outFrame = -1;
            for (int f = 0; f <= ST3_MASTER_END; ++f) {
                const float cy = St3CameraY(float(f));
                if (cy + ST3_AHEAD >= y0 && cy - ST3_BEHIND <= y1) {
                    if (in < 0) in = f;
                    outFrame = f + 1;
                }
            }
            if (in < 0) continue;
            RowOwners layers;
            std::vector<bool> used(ST3_BG_SPAN_COUNT, false);
            int cur = in;
            while (cur < outFrame && int(layers.size()) < kLayersMax) {
                int best = -1;
                for (int i = 0; i < ST3_BG_SPAN_COUNT; ++i) {
                    const St3BgSpan& sp = ST3_BG_SPANS[i];
                    if (used[size_t(i)] || Extra(sp.id) || LastFrame(sp.hidden) <= cur || sp.shown >= outFrame) continue;
                    if (best < 0) {
                        best = i;
                        continue;
                    }
                    const St3BgSpan& b = ST3_BG_SPANS[best];
                    const bool on = sp.shown <= cur, bOn = b.shown <= cur;
                    if (on != bOn ? on : on ? LastFrame(sp.hidden) > LastFrame(b.hidden) : sp.shown < b.shown) best = i;
                }
                if (best < 0) break;
                used[size_t(best)] = true;
                layers.push_back(ST3_BG_SPANS[best].id);
                cur = std::max(cur, LastFrame(ST3_BG_SPANS[best].hidden));
            }
            if (!layers.empty()) out[j] = layers;
        }
        return out;
    }();
    return owners;
}

// ---- the look of a tile (column i, row j) ----
void Canyon(Shape& s, int i, int j, float z) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const uint32_t h = Hash(i, j, 1);
    const float k = 0.85f + float(h & 0xFF) / 255.0f * 0.3f;
    const int ai = i < 0 ? -i - 1 : i;  // 0 at the middle
    if (ai == 0) {  // the stream between its banks
        s.Top(x0, y0, x1, y1, z - 0.6f, Tint(0x2a8c9c, k));
        if (i == 0) s.Top(x0 + 0.6f, y0, x0 + 1.2f, y1, z - 0.55f, 0x9ef0f0);
        return;
    }
    if (ai == 1) {  // the rail bed: sleepers and two rails
        s.Top(x0, y0, x1, y1, z, Tint(0x3c3834, k));
        for (int q = 0; q < 3; ++q) {
            const float sy = y0 + 0.4f + 1.5f * float(q);
            s.Top(x0 + 0.5f, sy, x1 - 0.5f, sy + 0.5f, z + 0.06f, 0x5a4634);
        }
        s.Top(x0 + 1.1f, y0, x0 + 1.3f, y1, z + 0.12f, 0xa8b0b8);
        s.Top(x1 - 1.3f, y0, x1 - 1.1f, y1, z + 0.12f, 0xa8b0b8);
        return;
    }
    // The terraced walls rise outward.
    // Only the top and the face toward the stream show from above: the rest stays unbuilt.
    const float step = float(ai - 1) * 1.6f + float((h >> 8) % 3) * 0.3f;
    const uint32_t rock = Tint(ai % 2 ? 0x4a4440 : 0x3e3a38, k);
    s.Top(x0, y0, x1, y1, z + step, rock);
    const float fx = i < 0 ? x1 : x0, nx = i < 0 ? 1.0f : -1.0f;
    s.Face({fx, y0 - kSeam, z - 0.5f}, {fx, y1 + kSeam, z - 0.5f}, {fx, y0 - kSeam, z + step}, {fx, y1 + kSeam, z + step},
           {nx, 0, 0}, Tint(rock, 0.6f));
    if ((h >> 12) % 5 == 0) s.Block(x0 + 1.0f, y0 + 1.0f, x1 - 1.5f, y1 - 1.2f, z + step, z + step + 0.8f, 0x5a524a);
    if (ai == 3 && (h >> 16) % 4 == 0) s.Top(x0 + 0.3f, y0 + 1.5f, x1 - 0.3f, y0 + 2.1f, z + step + 0.02f, 0x6ad0e0);
}

void Hall(Shape& s, int i, int j, float z) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const uint32_t h = Hash(i, j, 2);
    const int ai = i < 0 ? -i - 1 : i;
    if (ai == 0) {  // the molten channel down the middle
        s.Top(x0, y0, x1, y1, z - 0.4f, Tint(0xe05a10, 0.9f + float(h & 0x3F) / 63.0f * 0.2f));
        if (j % 3 == 0) s.Block(x0, y0 + 1.8f, x1, y0 + 2.7f, z - 0.4f, z + 0.1f, 0x505860);  // a bridge
        return;
    }
    s.Top(x0, y0, x1, y1, z, (ai + j) % 2 ? 0x4c525a : 0x444a52);
    s.Top(x0, y0 + 2.1f, x1, y0 + 2.4f, z + 0.02f, 0x2a2e34);  // floor joints
    if (ai >= 3 && (h >> 8) % 3 == 0) {  // a furnace with its glowing mouth
        const float top = 2.5f + float((h >> 12) % 4) * 0.9f;
        s.Block(x0 + 0.5f, y0 + 0.5f, x1 - 0.5f, y1 - 0.5f, z, z + top, 0x5c5450);
        s.Block(x0 + 1.2f, y0 + 1.2f, x1 - 1.2f, y1 - 1.2f, z + top, z + top + 0.2f, 0xffa030);
    } else if (ai == 2 && (h >> 8) % 4 == 1) {
        s.Block(x0 + 1.0f, y0 + 1.0f, x1 - 1.0f, y1 - 1.0f, z, z + 1.2f, 0x6a7078);  // a crate of ingots
        s.Top(x0 + 1.3f, y0 + 1.3f, x1 - 1.3f, y1 - 1.3f, z + 1.21f, 0xc89040);
    }
}

// The plate works: two rows repeat; nothing depends on the row beyond its parity.
void Plates(Shape& s, int i, int j, float z) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const int r = Mod(j, 2);
    const int ai = i < 0 ? -i - 1 : i;
    if (ai >= 4) {  // the machine walls either side
        s.Block(x0, y0, x1, y1, z, z + 2.5f + float(ai - 4) * 1.5f, r ? 0x3a3e46 : 0x40444c);
        if (r == 0) s.Block(x0 + 0.5f, y0 + 0.8f, x1 - 0.5f, y0 + 1.6f, z + 2.5f + float(ai - 4) * 1.5f,
                            z + 2.8f + float(ai - 4) * 1.5f, 0x70e0ff);
        return;
    }
    // The lit seams show between the plates: two quads a tile, as the puzzle holds this zone in
    // view (drawn by two models at once) for the whole of its time limit.
    s.Top(x0, y0, x1, y1, z - 0.05f, 0x3a98b0);
    s.Top(x0 + 0.2f, y0 + 0.2f, x1 - 0.2f, y1 - 0.2f, z + 0.1f, (ai + r) % 2 ? 0x5e6470 : 0x545a66);
}

// The lava field: twelve rows repeat (the second wave section's loop).
void Lava(Shape& s, int i, int j, float z) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const int r = Mod(j, 12);
    const uint32_t h = Hash(i, r, 3);
    s.Top(x0, y0, x1, y1, z - 1.0f, Tint(0xd8400c, 0.85f + float(h & 0x3F) / 63.0f * 0.3f));
    if (h % 4 == 0) s.Top(x0 + 0.8f, y0 + 0.6f, x1 - 1.2f, y1 - 1.6f, z - 0.95f, 0xffc040);  // a bright vein
    const int kind = int((h >> 8) % 6);
    if (kind == 0 || kind == 1) {  // basalt columns
        const float top = 1.0f + float((h >> 12) % 5) * 1.1f;
        s.Block(x0 + 0.6f, y0 + 0.6f, x0 + 2.1f, y0 + 2.1f, z - 1.0f, z + top, 0x36302c);
        s.Block(x0 + 2.4f, y0 + 1.9f, x1 - 0.5f, y1 - 0.4f, z - 1.0f, z + top * 0.6f, 0x2e2a28);
    } else if (kind == 2) {  // a crusted island
        s.Block(x0 + 0.3f, y0 + 0.3f, x1 - 0.3f, y1 - 0.3f, z - 1.0f, z - 0.3f, 0x4a3a30);
    }
}

// The shore between the halls and the lava field: slabs of hall floor standing in the lava,
// fewer toward the field (t from 0 on the halls' side to 1 on the field's); the molten channel
// runs out into the field.
void Shore(Shape& s, int i, int j, float z, float t) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const uint32_t h = Hash(i, j, 5);
    const int ai = i < 0 ? -i - 1 : i;
    if (ai == 0 || float(h % 1000) / 1000.0f < t) return Lava(s, i, j, z);
    s.Top(x0, y0, x1, y1, z - 1.0f, Tint(0xd8400c, 0.9f));
    const float in = 0.3f + float((h >> 10) % 4) * 0.15f;  // a slab broken off short of its tile
    s.Block(x0 + in, y0 + in * 0.5f, x1 - in * 0.5f, y1 - in, z - 1.0f, z, (ai + j) % 2 ? 0x4c525a : 0x444a52);
    s.Top(x0 + in - 0.15f, y0 + in * 0.5f - 0.15f, x1 - in * 0.5f + 0.15f, y1 - in + 0.15f, z - 0.9f, 0xffa030);
}

// The arena's approach and its deck (a disc of plates on pillars over the lava).
void Arena(Shape& s, int i, int j, float z) {
    const float x0 = float(i) * kT, x1 = x0 + kT, y0 = float(j) * kT, y1 = y0 + kT;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float d = std::hypot(cx - kArenaCx, cy - kArenaCy);
    const uint32_t h = Hash(i, j, 4);
    s.Top(x0, y0, x1, y1, z - 3.0f, Tint(0xc0380a, 0.85f + float(h & 0x3F) / 63.0f * 0.3f));
    if (d < kArenaR) {
        const int ring = int(d / 6.0f);
        const uint32_t plate = ring % 2 ? 0x5a5660 : 0x66626c;
        if (d > kArenaR - 6.0f) s.Block(x0, y0, x1, y1, z - 3.0f, z, plate);  // the rim shows its depth
        else s.Top(x0, y0, x1, y1, z, plate);
        if (ring == 2) s.Top(x0 + 1.9f, y0, x0 + 2.6f, y1, z + 0.02f, 0xffb050);
    } else if (std::fabs(cx) < 4.5f && cy < kArenaCy) {  // the bridge onto the deck
        s.Block(x0, y0, x1, y1, z - 3.0f, z - 0.2f, 0x4a4650);
        s.Top(x0 + 2.0f, y0, x0 + 2.5f, y1, z - 0.18f, 0xffb050);
    }
}

void Tile(Shape& s, int i, int j, float z) {
    const float cy = (float(j) + 0.5f) * kT;
    if (cy >= ST3_ARENA_Y0) return Arena(s, i, j, z);
    if (cy >= ST3_LAVA_Y0) return Lava(s, i, j, z);
    if (cy >= ST3_SHORE_Y0) return Shore(s, i, j, z, (cy - ST3_SHORE_Y0) / (ST3_LAVA_Y0 - ST3_SHORE_Y0));
    if (cy >= ST3_PLATES_Y0 && cy < ST3_PLATES_Y1) return Plates(s, i, j, z);
    if (cy >= 150.0f) return Hall(s, i, j, z);
    Canyon(s, i, j, z);
}

// The arena's rim: the pillars standing in the lava around the deck and their lamps.
Shape Rim() {
    Shape s;
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * 6.2831853f / 12.0f;
        const float x = kArenaCx + (kArenaR + 4.0f) * std::cos(a), y = kArenaCy + (kArenaR + 4.0f) * std::sin(a);
        s.Block(x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f, -3.0f, 5.0f, 0x46424c);
        s.Block(x - 1.2f, y - 1.2f, x + 1.2f, y + 1.2f, 5.0f, 5.6f, 0xff9030);
    }
    return s;
}
// The ring of lights around the deck's centre (node 1, turned by the motion).
Shape Ring() {
    Shape s;
    for (int k = 0; k < 16; ++k) {
        const float a = float(k) * 6.2831853f / 16.0f;
        const float x = 15.0f * std::cos(a), y = 15.0f * std::sin(a);
        s.Block(x - 0.8f, y - 0.8f, x + 0.8f, y + 0.8f, 0.0f, 0.3f, k % 2 ? 0xffe080 : 0x80e8ff);
    }
    return s;
}

bool GroundKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    if (id < ST3_BG_FIRST || id > ST3_BG_LAST) return false;
    // Tile groups by (pair of rows, layer, block of columns).
    std::map<std::array<int, 3>, Shape> groups;
    for (const auto& [j, layers] : Owners())
        for (size_t k = 0; k < layers.size(); ++k) {
            if (layers[k] != id) continue;
            for (int i = kColumnFirst; i < kColumnEnd; ++i) {
                Shape& g = groups[{int(std::floor(float(j) / kRowsPerNode)), int(k), (i - kColumnFirst) / kColumnsPerNode}];
                g.shrink = 0.03f * float(k);
                Tile(g, i, j, kLayerStep * float(k));
            }
        }
    Shape root;
    std::vector<std::pair<P3, Shape>> children;
    if (id == ST3_BG_ARENA_RIM) root = Rim();
    if (id == ST3_BG_ARENA_RING) children.push_back({{kArenaCx, kArenaCy, 0.05f}, Ring()});  // node 1
    for (auto& [key, g] : groups) children.push_back({{0, 0, 0}, g});
    if (root.quads.empty() && children.empty()) root.Block(-60.0f, 0, -59.0f, 1.0f, 0, 1.0f, 0x808080);
    if (int(children.size()) + 1 > kNodesMax) return false;
    *out = quadmodel::TreeFileBuild(root, children);
    return true;
}

bool MasterKind(const Row&, const Params&, Bytes* out) {
    std::vector<kmn::Key3> pos;
    for (int f : {0, ST3_PLATES_FROM, ST3_PLATES_TO, ST3_BRAKE_FROM})
        pos.push_back({f, 0.0f, St3CameraY(float(f)), ST3_CAMERA_HEIGHT});
    for (int k = 1; k <= 13; ++k) {
        const int f = ST3_BRAKE_FROM + (ST3_BRAKE_TO - ST3_BRAKE_FROM) * k / 13;
        pos.push_back({f, 0.0f, St3CameraY(float(f)), ST3_CAMERA_HEIGHT});
    }
    pos.push_back({ST3_MASTER_END, 0.0f, St3CameraY(float(ST3_MASTER_END)), ST3_CAMERA_HEIGHT});
    const double half = (90.0 + ST3_CAMERA_TILT_DEG) * M_PI / 360.0;
    Bytes rot;
    le::U16(rot, 0);
    le::U16(rot, 0);
    for (float f : {float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half))}) le::F32(rot, f);
    kmn::Entry e{0, uint16_t(ST3_MASTER_END), 4096, {}, {}};
    e.channels.push_back({12, kmn::Keys3(pos)});
    e.channels.push_back({14, rot});
    e.channels.push_back({41, kmn::Keys1({{0, ST3_CAMERA_FOV}})});
    *out = kmn::File({e}, false);
    return true;
}

bool MotionKind(const Row&, const Params& p, Bytes* out) {
    if (p.Str("motion") != "ring") return false;
    std::vector<njm::NodeKeys> nodes(kNodesMax);
    std::vector<njm::Key> keys;
    for (int q = 0; q <= 4; ++q) {
        const double a = M_PI * q / 4.0;  // half the angle of q quarter turns
        keys.push_back({kRingFrames * q / 4, {0.0f, 0.0f, float(std::sin(a)), float(std::cos(a))}});
    }
    nodes[1].lists.push_back({njm::kQuat, keys});
    *out = njm::File(kRingFrames + 1, njm::kQuat, nodes);
    return true;
}

}  // namespace
MKMEDIA_KIND("st3ground", GroundKind);
MKMEDIA_KIND("st3master", MasterKind);
MKMEDIA_KIND("st3bgmotion", MotionKind);
}  // namespace mkmedia
