// Stage 2's scenery (src/media/st2.def): kinds "st2ground" (one background model of the range
// ST2_BG_FIRST..ST2_BG_LAST) and "st2master" (the master motion: the flight of the scenery
// camera). The layout (which model owns which course) is src/st2/st2bgtab.h.
//
// A sea stage, unlike the green land of stage 1: a slate-grey sea under a storm (one plane,
// 0x60019, with the whitecaps, rocks, wrecks and a lighthouse of the first pieces over it),
// then a line of floating docks and container barges (repeating every 238 course units, the
// first boss's loop), a sea city of dark steel blocks cut by lit canals, and the arena: a
// vast deck of plates with lit lanes over the sea (repeating every 120 units, a divisor of the
// second boss's loop). Each model holds only the tiles of its own course, so no two models
// draw the same ground; each run of tile rows is a node of its own so the drawer culls the
// rows out of view. Shading is baked into vertex colours. Models are stored at world scale.
#include <algorithm>
#include <cmath>

#include "src/st2/st2bgtab.h"
#include "src/st2/st2data.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/quadmodel.h"

namespace mkmedia {
namespace {

constexpr float kTile = ST2_CRUISE * float(ST2_DOCKS_PERIOD) / 8.0f;  // 2.975: 8 rows a dock period
// The open sea is one plane under the whole first part of the stage: its tiles are twice the
// dock tile each way, so the plane stays a small part of a frame's draw-record budget even when
// all of it is in view together with the enemies, the bullets and the props.
constexpr float kSeaTile = 2.0f * ST2_CRUISE * float(ST2_DOCKS_PERIOD) / 8.0f;
constexpr int kSeaColumns = 8;
constexpr float kArenaTile = ST2_CRUISE * float(ST2_ARENA_PERIOD) / 2.0f;  // 6.0: 2 rows an arena period
constexpr int kArenaColumns = 7;
constexpr int kColumns = 10;  // tiles each side of the course (wider than the view; more would overfill a frame's draw records)
constexpr float kSeam = 0.06f;
constexpr float kInchToWorld = 0.0254f;  // inches to world units (the scenery's load scale)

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

using quadmodel::Cross;
using quadmodel::Dot;
using quadmodel::P3;
using quadmodel::Quad;
using quadmodel::Sub;

struct Shape {
    std::vector<Quad> quads;
    void Face(P3 a, P3 b, P3 c, P3 d, P3 outward, uint32_t rgb) { quadmodel::FaceAdd(quads, a, b, c, d, outward, rgb); }
    void Top(float x0, float y0, float x1, float y1, float z, uint32_t rgb) {
        x0 -= kSeam, y0 -= kSeam, x1 += kSeam, y1 += kSeam;
        quads.push_back({{{x0, y1, z}, {x0, y0, z}, {x1, y1, z}, {x1, y0, z}}, rgb});
    }
    void Block(float x0, float y0, float x1, float y1, float z0, float z1, uint32_t rgb) {
        quads.push_back({{{x0, y1, z1}, {x0, y0, z1}, {x1, y1, z1}, {x1, y0, z1}}, rgb});
        const uint32_t sideX = Tint(rgb, 0.6f), sideY = Tint(rgb, 0.78f);
        Face({x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {0, -1, 0}, sideY);
        Face({x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {0, 1, 0}, sideY);
        Face({x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, {x0, y1, z1}, {-1, 0, 0}, sideX);
        Face({x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}, {1, 0, 0}, sideX);
    }
};

nj::Model Build(const Shape& s) { return quadmodel::StripModelBuild(s.quads); }

// ---- the look of the zones (tile column i, row j; world units) ----
// The storm sea: the plane's tiles.
void SeaTile(Shape& s, int i, int j) {
    const float x0 = float(i) * kSeaTile, y0 = float(j) * kSeaTile;
    const uint32_t h = Hash(i, j, 1);
    const float k = 0.85f + float(h & 0xFF) / 255.0f * 0.25f;
    s.Top(x0, y0, x0 + kSeaTile, y0 + kSeaTile, 0.0f, Tint(0x3c5664, k));
}
// The props over the storm sea: whitecaps, rocks, wrecks and the lighthouse on its reef.
void SeaProps(Shape& s, int i, int j) {
    const float x0 = float(i) * kTile, y0 = float(j) * kTile, cx = x0 + kTile / 2, cy = y0 + kTile / 2;
    const uint32_t h = Hash(i, j, 2);
    if (h % 5 == 0) s.Top(x0 + 0.4f, cy - 0.15f, x0 + kTile - 0.6f, cy + 0.15f, 0.05f, 0xd8e4ea);  // a whitecap
    if (h % 23 == 1) s.Block(cx - 0.9f, cy - 0.8f, cx + 0.7f, cy + 0.9f, -0.2f, 0.9f + float(h >> 28) * 0.2f, 0x4a4640);
    if (h % 41 == 2 && std::abs(i) > 2) {  // a wreck or a trawler riding the storm
        s.Block(cx - 0.7f, y0, cx + 0.7f, y0 + kTile * 1.6f, 0.0f, 0.6f, 0x6a3a30);
        s.Block(cx - 0.4f, y0 + 0.8f, cx + 0.4f, y0 + 1.6f, 0.6f, 1.4f, 0xd0c8b8);
    }
    if (i == -7 && j == 40) {  // the lighthouse on its reef
        s.Block(cx - 3.0f, cy - 3.0f, cx + 3.0f, cy + 3.0f, -0.2f, 0.6f, 0x504a44);
        s.Block(cx - 0.8f, cy - 0.8f, cx + 0.8f, cy + 0.8f, 0.6f, 6.0f, 0xe8e0d8);
        s.Block(cx - 0.85f, cy - 0.85f, cx + 0.85f, cy + 0.85f, 3.0f, 3.8f, 0xc03028);
        s.Block(cx - 1.0f, cy - 1.0f, cx + 1.0f, cy + 1.0f, 6.0f, 6.8f, 0xfff0a0);
    }
}
// The docks: a pattern of 8 rows (one period of the first boss's loop).
void DockTile(Shape& s, int i, int j) {
    const float x0 = float(i) * kTile, y0 = float(j) * kTile, x1 = x0 + kTile, y1 = y0 + kTile;
    const int r = Mod(j, 8);
    const uint32_t h = Hash(i, r, 3);
    const int ai = std::abs(i);
    if (r == 3 || r == 7 || ai == 6) {  // open water between the docks
        s.Top(x0, y0, x1, y1, 0.0f, Tint(0x2e5a6e, 0.9f + float(h & 0x3F) / 63.0f * 0.2f));
        return;
    }
    s.Top(x0, y0, x1, y1, 0.5f, (i + r) % 2 ? 0x8c8a84 : 0x7e7c76);
    if (ai < 6) {
        if (h % 3 == 0) {  // a stack of containers
            static const uint32_t box[] = {0xc04a30, 0x3a70b0, 0xd0a040, 0x4a9a5a};
            s.Block(x0 + 0.3f, y0 + 0.3f, x1 - 0.3f, y1 - 0.3f, 0.5f, 1.3f + float((h >> 4) % 3) * 0.8f,
                    box[(h >> 8) % 4]);
        }
    } else if (r == 1 && (i == 9 || i == -10)) {  // the cranes
        s.Block(x0 + 1.0f, y0 + 1.0f, x0 + 1.8f, y0 + 1.8f, 0.5f, 7.0f, 0xe0a020);
        s.Block(x0 - 3.0f, y0 + 1.0f, x1 + 2.0f, y0 + 1.8f, 7.0f, 7.6f, 0xe0a020);
    }
}
// The sea city: blocks of dark steel in a grid of lit canals.
void CityTile(Shape& s, int i, int j) {
    const float x0 = float(i) * kTile, y0 = float(j) * kTile, x1 = x0 + kTile, y1 = y0 + kTile;
    const uint32_t h = Hash(i, j, 4);
    if (Mod(j, 5) == 0 || Mod(i, 4) == 0) {
        s.Top(x0, y0, x1, y1, 0.0f, Tint(0x1e3a4e, 0.9f + float(h & 0x3F) / 63.0f * 0.2f));
        if (Mod(i, 4) == 0 && Mod(j, 5) != 0) s.Top(x0 + 1.2f, y0, x1 - 1.2f, y1, 0.02f, 0x70c8d8);  // lit channel
        return;
    }
    s.Top(x0, y0, x1, y1, 0.4f, 0x4a5058);
    if (h % 2 == 0) {
        const float top = 1.5f + float((h >> 4) % 6) * 1.1f;
        s.Block(x0 + 0.25f, y0 + 0.25f, x1 - 0.25f, y1 - 0.25f, 0.4f, top, Tint(0x5c6674, 0.85f + float((h >> 8) & 0x1F) / 100.0f));
        if ((h >> 12) % 3 == 0) s.Block(x0 + 0.9f, y0 + 0.9f, x1 - 0.9f, y1 - 0.9f, top, top + 0.3f, 0xf0d070);  // roof light
    }
}
// The arena deck: large plates with lit lanes (a pattern of 2 rows). The drawer draws a shown
// model whole, so the long arena models keep few, large tiles.
void ArenaTile(Shape& s, int i, int j) {
    const float x0 = float(i) * kArenaTile, y0 = float(j) * kArenaTile, x1 = x0 + kArenaTile, y1 = y0 + kArenaTile;
    const int r = Mod(j, 2), ai = i < 0 ? -i - 1 : i;
    if (ai >= 5) {  // the deck's edge over the sea
        s.Top(x0, y0, x1, y1, -2.0f, Tint(0x28485a, r ? 0.95f : 1.05f));
        return;
    }
    s.Top(x0, y0, x1, y1, 0.0f, (ai + r) % 2 ? 0x6c7480 : 0x606874);
    if (ai == 1 || ai == 3) s.Top(x0 + 2.4f, y0, x1 - 2.4f, y1, 0.02f, r ? 0x90e8ff : 0x60b0d0);
    if (ai == 4) s.Block(x1 - 1.5f, y0, x1, y1, 0.0f, r == 0 ? 2.4f : 1.0f, 0x80889a);
}
// The pylons standing on the far arena (0x60063).
void ArenaPylon(Shape& s, int i, int j) {
    const float x0 = float(i) * kArenaTile, y0 = float(j) * kArenaTile;
    if (Mod(j, 2) != 1 || (i != -5 && i != 4)) return;
    s.Block(x0 + 2.0f, y0 + 2.0f, x0 + 4.0f, y0 + 4.0f, 0.0f, 9.0f, 0x8a92a4);
    s.Block(x0 + 1.8f, y0 + 1.8f, x0 + 4.2f, y0 + 4.2f, 9.0f, 9.6f, 0xa0f0ff);
}

// The rows of one zone's tiles between course units c0 and c1 (by the tile's centre).
template <class F>
void Rows(std::vector<Shape>& rows, float tile, int c0, int c1, F tileFn, int columns = kColumns) {
    const float y0 = St2CourseY(float(c0)), y1 = St2CourseY(float(c1));
    for (int j = int(std::floor(y0 / tile)) - 1; float(j) * tile < y1 + tile; ++j) {
        const float cy = (float(j) + 0.5f) * tile;
        if (cy < y0 || cy >= y1) continue;
        Shape row;
        for (int i = -columns; i < columns; ++i) tileFn(row, i, j);
        if (!row.quads.empty()) rows.push_back(std::move(row));
    }
}

bool GroundKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    if (id < ST2_BG_FIRST || id > ST2_BG_LAST) return false;
    const St2BgSpan& span = ST2_BG_SPANS[id - ST2_BG_FIRST];
    std::vector<Shape> rows;
    if (id == ST2_BG_SEA) {
        Rows(rows, kSeaTile, span.c0, span.c1, SeaTile, kSeaColumns);
    } else if (id >= ST2_BG_ARENA_FIRST && id < ST2_BG_STRIP_FIRST) {
        Rows(rows, kArenaTile, span.c0, span.c1, id == ST2_BG_ARENA_FIRST + 3 ? ArenaPylon : ArenaTile,
             kArenaColumns);
    } else if (span.c0 < span.c1) {
        if (span.c1 <= ST2_DOCKS_START) Rows(rows, kTile, span.c0, span.c1, SeaProps);
        else if (span.c1 <= ST2_CITY_START) Rows(rows, kTile, span.c0, span.c1, DockTile);
        else if (span.c0 >= ST2_CITY_START) Rows(rows, kTile, span.c0, span.c1, CityTile);
        else {
            Rows(rows, kTile, span.c0, ST2_CITY_START, DockTile);
            Rows(rows, kTile, ST2_CITY_START, span.c1, CityTile);
        }
    }
    if (id == ST2_BG_BEAM_MODEL) {  // the beams' sockets: a dark plinth with a lit rim under each group
        Shape sockets;
        constexpr float k = kInchToWorld;
        for (const st2data::BeamGroup& g : st2data::kBeamGroups) {
            const float x = g.x * k, y = g.y * k, h = st2data::kBeamSocketHalf * k, z = st2data::kBeamSocketHeight * k;
            sockets.Block(x - h, y - h, x + h, y + h, 0.0f, z, 0x3a4050);
            sockets.Block(x - h * 0.7f, y - h * 0.7f, x + h * 0.7f, y + h * 0.7f, z, z + 0.05f, 0xa0e8ff);
        }
        rows.push_back(std::move(sockets));
    }
    if (rows.empty()) {  // nothing of its own (the unused model and the anchors): a small marker off the course
        Shape marker;
        marker.Block(-80.0f, 0, -79.0f, 1.0f, 0, 1.0f, 0x808080);
        rows.push_back(marker);
    }
    // Rows are merged into at most kNodesMax nodes: the drawer walks the siblings recursively.
    constexpr size_t kNodesMax = 24;
    if (rows.size() > kNodesMax) {
        const size_t per = (rows.size() + kNodesMax - 1) / kNodesMax;
        std::vector<Shape> merged;
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k % per == 0) merged.emplace_back();
            merged.back().quads.insert(merged.back().quads.end(), rows[k].quads.begin(), rows[k].quads.end());
        }
        rows = std::move(merged);
    }
    std::vector<nj::Node> nodes(1);
    std::vector<nj::Model> models;
    for (size_t k = 0; k < rows.size(); ++k) {
        nj::Node n;
        n.model = int(models.size());
        models.push_back(Build(rows[k]));
        nodes.push_back(n);
        const int at = int(nodes.size()) - 1;
        if (k == 0) nodes[0].child = at;
        else nodes[size_t(at - 1)].sibling = at;
    }
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

bool MasterKind(const Row&, const Params&, Bytes* out) {
    std::vector<kmn::Key3> pos;
    pos.push_back({0, 0.0f, St2CameraY(0), ST2_CAMERA_HEIGHT});
    pos.push_back({ST2_MASTER_END, 0.0f, St2CameraY(ST2_MASTER_END), ST2_CAMERA_HEIGHT});
    const double half = (90.0 + ST2_CAMERA_TILT_DEG) * M_PI / 360.0;
    const float turn[4] = {float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half))};
    *out = kmn::CameraFlight(pos, turn, ST2_MASTER_END, ST2_CAMERA_FOV);
    return true;
}

}  // namespace
MKMEDIA_KIND("st2ground", GroundKind);
MKMEDIA_KIND("st2master", MasterKind);
}  // namespace mkmedia
