// Stage 1's scenery (src/media/st1.def): kinds "st1ground" (one background model of the range
// ST1_BG_FIRST..ST1_BG_LAST), "st1master" (the master motion: the flight of the scenery camera)
// and "st1motion" (the motions of the animated background models).
//
// The ground is a grid of tiles (ST1_TILE world units) in four zones along the course: fields
// with a river, forest with a village and a road, a rocky plateau (the mid-boss loop: its tiles
// repeat every two rows, so the loop and its way out keep the picture's phase) and the fortress
// approach; the fortress itself is a platform over a drop to a scrolling cloud layer. Every tile
// row is drawn by the model (of the spans in src/st1/st1bgtab.h) shown while the row comes into
// view, and again, each time a little lower, by the models that take over while it stays in
// view, so the ground stays whole while one model hands over to the next.
//
// Shading is baked into vertex colours (tops full, sides darker), the fog comes on top. Each
// block of two tile rows by six columns of a model is a node of its own with one strip, so the
// drawer culls the blocks out of view (its test is the node's bounding sphere grown by half: a
// node as wide as the course would never leave the screen) and a block costs one packet. The engine has no model load scale: the data is stored
// at world scale (inches x 0.0254).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "src/st1/st1bgtab.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/quadmodel.h"

namespace mkmedia {
namespace {

constexpr float kInch = 1.0f / 0.0254f;          // inches a world unit (the glow point is in inches)
constexpr float kAhead = 84.0f, kBehind = 5.0f;  // ground in view: camera y - behind .. + ahead
constexpr int kColumnFirst = -9, kColumnEnd = 9;  // tile columns
constexpr float kLayerStep = -0.04f;              // each further layer of a row lies this much lower
constexpr int kLayersMax = 6;
constexpr float kSeam = 0.12f;                    // tiles overlap by this much, so no crack shows
constexpr int kRowsPerNode = 2;
constexpr int kColumnsPerNode = 6;                // a node: two rows of six tiles (small enough to cull)
constexpr float kPlateauStart = 200.0f, kApproachStart = 360.0f, kFortressStart = 430.0f;
constexpr float kFortressHalfWidth = 3.0f * ST1_TILE;
constexpr float kLayerDepth = -20.0f;  // the cloud layer below the fortress
constexpr int kLayerFrames = 400;      // one period (two tiles) of cloud scroll, model frames
constexpr int kRotorFrames = 240;      // one turn of a rotor, model frames
constexpr int kNodesMax = 128;         // node records of the animated models' motions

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

// ---- geometry (world units) ----
using quadmodel::Cross;
using quadmodel::Dot;
using quadmodel::P3;
using quadmodel::Quad;
using quadmodel::Sub;

struct Shape {
    std::vector<Quad> quads;
    float shrink = 0;  // blocks and walls of a lower layer stand a little inside the ones above
    // Ground seen only by the scenery camera, which stays over x = 0 and looks down and ahead
    // (+y): a block's far side and the side turned away from the course are never in view
    // (back faces), so they are left out.
    bool seenFromCourse = false;
    void Face(P3 a, P3 b, P3 c, P3 d, P3 outward, uint32_t rgb) { quadmodel::FaceAdd(quads, a, b, c, d, outward, rgb); }
    // A ground tile; consecutive tiles of a row along +x share their edge in the strip.
    void Top(float x0, float y0, float x1, float y1, float z, uint32_t rgb) {
        x0 -= kSeam, y0 -= kSeam, x1 += kSeam, y1 += kSeam;
        quads.push_back({{{x0, y1, z}, {x0, y0, z}, {x1, y1, z}, {x1, y0, z}}, rgb});
    }
    // A box standing on z0 up to z1 (no bottom face); the sides darker.
    void Block(float x0, float y0, float x1, float y1, float z0, float z1, uint32_t rgb) {
        x0 += shrink, y0 += shrink, x1 -= shrink, y1 -= shrink, z1 -= shrink;
        quads.push_back({{{x0, y1, z1}, {x0, y0, z1}, {x1, y1, z1}, {x1, y0, z1}}, rgb});
        const uint32_t sideX = Tint(rgb, 0.62f), sideY = Tint(rgb, 0.8f);
        Face({x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {0, -1, 0}, sideY);
        if (!seenFromCourse) Face({x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {0, 1, 0}, sideY);
        if (!seenFromCourse || x1 > 0.0f) Face({x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, {x0, y1, z1}, {-1, 0, 0}, sideX);
        if (!seenFromCourse || x0 < 0.0f) Face({x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}, {1, 0, 0}, sideX);
    }
    // An upright wall along y at x from z0 to z1, facing nx (cliff edges).
    void WallX(float x, float y0, float y1, float z0, float z1, uint32_t rgb, float nx) {
        x -= nx * shrink;
        Face({x, y0, z0}, {x, y1, z0}, {x, y0, z1}, {x, y1, z1}, {nx, 0, 0}, rgb);
    }
};

nj::Model Build(const Shape& s) { return quadmodel::StripModelBuild(s.quads); }

// ---- which models draw which tile row ----
int LastFrame(int32_t hidden) { return hidden == ST1_NEVER ? ST1_MASTER_END + 1 : hidden; }

// The models that draw a tile row, in layers (0 on top): a greedy cover of the frames the row is
// in view by the spans shown then, each next span taking over where the ones before end.
using RowOwners = std::vector<uint32_t>;
const std::map<int, RowOwners>& Owners() {
    static const std::map<int, RowOwners> owners = [] {
        std::map<int, RowOwners> out;
        const float stop = St1CameraY(ST1_BRAKE_END);
        const int j0 = int(std::floor(-kBehind / ST1_TILE)) - 1, j1 = int(std::ceil((stop + kAhead) / ST1_TILE));
        for (int j = j0; j <= j1; ++j) {
            const float y0 = float(j) * ST1_TILE, y1 = y0 + ST1_TILE;
            int in = -1, outFrame = -1;
            for (int f = 0; f <= ST1_MASTER_END; ++f) {
                const float cy = St1CameraY(f);
                if (cy + kAhead >= y0 && cy - kBehind <= y1) {
                    if (in < 0) in = f;
                    outFrame = f + 1;
                }
            }
            if (in < 0) continue;
            RowOwners layers;
            std::vector<bool> used(ST1_BG_SPAN_COUNT, false);
            int cur = in;
            while (cur < outFrame && int(layers.size()) < kLayersMax) {
                // The span shown at cur that lasts longest; else the next one to be shown.
                int best = -1;
                for (int i = 0; i < ST1_BG_SPAN_COUNT; ++i) {
                    const St1BgSpan& sp = ST1_BG_SPANS[i];
                    if (used[size_t(i)] || sp.id == 0x50047 || LastFrame(sp.hidden) <= cur || sp.shown >= outFrame)
                        continue;
                    if (best < 0) {
                        best = i;
                        continue;
                    }
                    const St1BgSpan& b = ST1_BG_SPANS[best];
                    const bool on = sp.shown <= cur, bOn = b.shown <= cur;
                    if (on != bOn ? on : on ? LastFrame(sp.hidden) > LastFrame(b.hidden) : sp.shown < b.shown) best = i;
                }
                if (best < 0) break;
                used[size_t(best)] = true;
                layers.push_back(ST1_BG_SPANS[best].id);
                cur = std::max(cur, LastFrame(ST1_BG_SPANS[best].hidden));
            }
            if (!layers.empty()) out[j] = layers;
        }
        return out;
    }();
    return owners;
}

// ---- the look of a tile ----
float RiverX(float y) { return 11.0f + 8.0f * std::sin(y / 23.0f); }
float RoadX(float y) { return -8.0f + 4.0f * std::sin(y / 31.0f); }

// The ground tile (column i, row j) with its props.
void Tile(Shape& s, int i, int j, float z) {
    const float t = ST1_TILE;
    const float x0 = float(i) * t, x1 = x0 + t, y0 = float(j) * t, y1 = y0 + t;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const uint32_t h = Hash(i, j);
    const float jitter = 0.9f + float(h & 0xFF) / 255.0f * 0.2f;
    auto inset = [&](float d, float z1, uint32_t rgb) { s.Block(x0 + d, y0 + d, x1 - d, y1 - d, z, z1, rgb); };
    if (cy < 95.0f) {  // fields and the river
        if (std::fabs(cx - RiverX(cy)) < t * 0.7f) {
            s.Top(x0, y0, x1, y1, z - 0.1f, Tint(0x3a78b0, jitter));
            return;
        }
        static const uint32_t crops[] = {0x7fb048, 0xb0b850, 0xd0ac58, 0x64963a, 0x8c7448};
        const uint32_t field = Hash(int(std::floor(cx / 9.0f)), int(std::floor(cy / 9.0f)), 7);
        s.Top(x0, y0, x1, y1, z, Tint(crops[field % 5], jitter));
        if ((h >> 8) % 7 == 0) inset(1.2f, z + 1.6f, 0x2f6a2a);  // a copse
        return;
    }
    if (cy < kPlateauStart) {  // forest, village and road
        if (std::fabs(cx - RoadX(cy)) < t * 0.5f) {
            s.Top(x0, y0, x1, y1, z, 0x8a857a);
            return;
        }
        if (std::fabs(cx + 22.0f) < 8.0f && int(cy) % 40 < 26) {  // the village
            s.Top(x0, y0, x1, y1, z, Tint(0xa89870, jitter));
            if ((h >> 8) % 3 != 0)
                inset(0.9f, z + 1.0f + float((h >> 12) % 4) * 0.4f, (h >> 16) & 1 ? 0xc0603e : 0xe0d8c8);
            return;
        }
        s.Top(x0, y0, x1, y1, z, Tint(0x3c7434, jitter));
        if ((h >> 8) % 3 != 0) inset(0.5f + float((h >> 12) % 3) * 0.25f, z + 1.5f + float((h >> 16) % 3) * 0.5f,
                                     Tint(0x2a5e26, jitter));
        return;
    }
    if (cy < kApproachStart) {  // the plateau: two rows repeat, nothing depends on the row beyond them
        const int r = ((j % 2) + 2) % 2;
        const uint32_t hc = Hash(i, r, 3);
        if (i == -5 || i == -4) {  // a chasm along the course, its walls facing in
            s.Top(x0, y0, x1, y1, z - 3.0f, 0x36404c);
            if (i == -5) s.WallX(x0, y0, y1, z - 3.0f, z, 0x5a646e, 1);
            if (i == -4) s.WallX(x1, y0, y1, z - 3.0f, z, 0x4c5660, -1);
            return;
        }
        static const uint32_t stone[] = {0x7a8590, 0x6c7782, 0x87919a};
        s.Top(x0, y0, x1, y1, z, Tint(stone[hc % 3], 0.92f + float((hc >> 4) & 0x3F) / 63.0f * 0.16f));
        if ((hc >> 10) % 4 == 0)
            inset(0.3f + float((hc >> 12) % 4) * 0.3f, z + 0.8f + float((hc >> 14) % 4) * 0.8f, Tint(0x8a949e, 0.9f));
        return;
    }
    if (cy < kFortressStart) {  // the fortress approach: plates, a lit avenue, buildings
        if (i == -1 || i == 0) {
            s.Top(x0, y0, x1, y1, z, (j % 3 == 0) ? 0xe8d080 : 0x4a4e56);
            return;
        }
        s.Top(x0, y0, x1, y1, z, Tint((i + j) % 2 ? 0x8a929c : 0x7c848e, jitter));
        if ((h >> 8) % 3 == 0 && std::abs(i) > 2)
            inset(0.5f, z + 1.5f + float((h >> 12) % 5) * 1.0f, (h >> 16) % 4 == 0 ? 0xa8b4c8 : 0x6e7684);
        return;
    }
    // The fortress platform over the drop.
    if (std::fabs(cx) > kFortressHalfWidth) return;
    s.Top(x0, y0, x1, y1, z, (i + j) % 2 ? 0xa8a49a : 0x98948a);
    if (i == -3 || i == 2) inset(0.6f, z + 1.2f, 0xc0a878);
    if (std::fabs(x0 + kFortressHalfWidth) < 0.01f) s.WallX(x0 - kSeam, y0, y1, kLayerDepth, z, 0x5a5850, -1);
    if (std::fabs(x1 - kFortressHalfWidth) < 0.01f) s.WallX(x1 + kSeam, y0, y1, kLayerDepth, z, 0x5a5850, 1);
}

// The rotor of an animated model, around its pivot: two crossed arms and a hub.
Shape Rotor(float arm, uint32_t rgb) {
    Shape s;
    s.Block(-arm, -0.3f, arm, 0.3f, -0.15f, 0.15f, rgb);
    s.Block(-0.3f, -arm, 0.3f, arm, -0.15f, 0.15f, rgb);
    s.Block(-0.5f, -0.5f, 0.5f, 0.5f, -0.2f, 0.3f, 0xf0f0e8);
    return s;
}

struct Animated {
    uint32_t id;
    P3 pivot;  // world
    float mast;
    float arm;
    uint32_t rgb;
};
const Animated kAnimated[] = {
    {0x5003A, {-8.0f, 14.0f, 1.8f}, 1.6f, 2.2f, 0xf0f0e0},
    {0x50048, {ST1_GLOW_POINT[0] / kInch, ST1_GLOW_POINT[1] / kInch, ST1_GLOW_POINT[2] / kInch - 0.5f}, 3.2f, 1.6f,
     0xf09a40},
    {0x50049, {-16.0f, 330.0f, 4.4f}, 4.2f, 1.8f, 0xe05050},
    {0x5004A, {14.0f, 420.0f, 4.4f}, 4.2f, 1.8f, 0xe05050},
};

bool GroundKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    if (id < ST1_BG_FIRST || id > ST1_BG_LAST) return false;
    if (id == 0x50047) {
        // The cloud layer: node 1 scrolls back by one period in kLayerFrames; its row groups are
        // node 1's children.
        const float stop = St1CameraY(ST1_BRAKE_END), big = 2.0f * ST1_TILE;
        std::vector<nj::Node> nodes(2);
        std::vector<nj::Model> models;
        nodes[0].child = 1;
        int prev = -1;
        for (int j = int((stop - 28.0f) / big); float(j) * big < stop + 130.0f; j += 2) {
            Shape layer;
            for (int jj = j; jj < j + 2; ++jj)
                for (int i = -10; i < 10; ++i) {
                    const uint32_t hc = Hash(i, ((jj % 2) + 2) % 2, 11);
                    layer.Top(float(i) * big, float(jj) * big, float(i + 1) * big, float(jj + 1) * big, kLayerDepth,
                              Tint(0xb8c4d8, 0.85f + float(hc & 0x3F) / 63.0f * 0.3f));
                }
            nj::Node n;
            n.model = int(models.size());
            models.push_back(Build(layer));
            nodes.push_back(n);
            const int at = int(nodes.size()) - 1;
            if (prev < 0) nodes[1].child = at;
            else nodes[size_t(prev)].sibling = at;
            prev = at;
        }
        *out = nj::File({nj::ModelTree(nodes, models)});
        return int(nodes.size()) <= kNodesMax;
    }
    // Tile groups by (pair of rows, layer, block of columns).
    std::map<std::array<int, 3>, Shape> groups;
    for (const auto& [j, layers] : Owners())
        for (size_t k = 0; k < layers.size(); ++k) {
            if (layers[k] != id) continue;
            for (int i = kColumnFirst; i < kColumnEnd; ++i) {
                Shape& g = groups[{int(std::floor(float(j) / kRowsPerNode)), int(k), (i - kColumnFirst) / kColumnsPerNode}];
                g.shrink = 0.03f * float(k);
                g.seenFromCourse = true;
                Tile(g, i, j, kLayerStep * float(k));
            }
        }
    const Animated* anim = nullptr;
    for (const Animated& a : kAnimated)
        if (a.id == id) anim = &a;
    Shape root;
    std::vector<std::pair<P3, Shape>> children;
    if (anim) {
        const P3 p = anim->pivot;
        const float z0 = p.z - anim->mast;
        root.Block(p.x - 0.6f, p.y - 0.6f, p.x + 0.6f, p.y + 0.6f, z0, p.z - 0.2f, 0xb0aca0);
        root.Block(p.x - 1.5f, p.y - 1.5f, p.x + 1.5f, p.y + 1.5f, z0, z0 + 0.35f, 0x807c74);
        children.push_back({p, Rotor(anim->arm, anim->rgb)});  // node 1: the motion turns it
    }
    for (auto& [key, g] : groups) children.push_back({{0, 0, 0}, g});
    if (root.quads.empty() && children.empty())  // no ground fell to it: a marker stone off the course
        root.Block(-60.0f, 0, -59.0f, 1.0f, 0, 1.0f, 0x808080);
    if (int(children.size()) + 1 > kNodesMax) return false;
    *out = quadmodel::TreeFileBuild(root, children);
    return true;
}

// ---- motions ----
bool MasterKind(const Row&, const Params&, Bytes* out) {
    std::vector<kmn::Key3> pos;
    pos.push_back({0, 0.0f, St1CameraY(0), ST1_CAMERA_HEIGHT});
    pos.push_back({ST1_BRAKE_START, 0.0f, St1CameraY(ST1_BRAKE_START), ST1_CAMERA_HEIGHT});
    for (int k = 1; k <= 15; ++k) {
        const int f = ST1_BRAKE_START + (ST1_BRAKE_END - ST1_BRAKE_START) * k / 15;
        pos.push_back({f, 0.0f, St1CameraY(f), ST1_CAMERA_HEIGHT});
    }
    pos.push_back({ST1_MASTER_END, 0.0f, St1CameraY(ST1_MASTER_END), ST1_CAMERA_HEIGHT});
    // Looking down, tilted toward the flight: a turn of 90 + tilt degrees about x.
    const double half = (90.0 + ST1_CAMERA_TILT_DEG) * M_PI / 360.0;
    Bytes rot;
    le::U16(rot, 0);
    le::U16(rot, 0);
    for (float f : {float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half))}) le::F32(rot, f);
    kmn::Entry e{0, uint16_t(ST1_MASTER_END), 4096, {}, {}};
    e.channels.push_back({12, kmn::Keys3(pos)});
    e.channels.push_back({14, rot});
    e.channels.push_back({41, kmn::Keys1({{0, ST1_CAMERA_FOV}})});
    *out = kmn::File({e}, false);
    return true;
}

bool MotionKind(const Row&, const Params& p, Bytes* out) {
    const std::string kind = p.Str("motion");
    std::vector<njm::NodeKeys> nodes(kNodesMax);
    if (kind == "rotor") {
        std::vector<njm::Key> keys;
        for (int q = 0; q <= 4; ++q) {
            const double a = M_PI * q / 4.0;  // half the angle of q quarter turns
            keys.push_back({kRotorFrames * q / 4, {0.0f, 0.0f, float(std::sin(a)), float(std::cos(a))}});
        }
        nodes[1].lists.push_back({njm::kQuat, keys});
        *out = njm::File(kRotorFrames + 1, njm::kQuat, nodes);
        return true;
    }
    if (kind == "layer") {
        const float period = 2.0f * 2.0f * ST1_TILE;  // two of the layer's tiles
        nodes[1].lists.push_back({njm::kPos, {{0, {0, 0, 0}}, {kLayerFrames, {0, -period, 0}}}});
        *out = njm::File(kLayerFrames + 1, njm::kPos, nodes);
        return true;
    }
    return false;
}

}  // namespace
MKMEDIA_KIND("st1ground", GroundKind);
MKMEDIA_KIND("st1master", MasterKind);
MKMEDIA_KIND("st1motion", MotionKind);
}  // namespace mkmedia
