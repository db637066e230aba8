// Stage 5's scenery (src/media/st5.def): kinds "st5scene" (one background model of the range
// ST5_BG_FIRST..ST5_BG_LAST), "st5motion" (the motion of one of them: its id is the model's id
// + 0x13), "st5master" (the master motion: the camera's flight) and "st5curtain" (the falling
// rain's picture). The layout is src/st5/st5bgtab.h.
//
// A storm over a dark moor on the way to a ruined fortress: peat, heather and wet rock under a
// blue-black sky, scud racing low under the camera, storm banks on both sides that travel with
// it (the storm layer, 0x90008, whose origin the bolts hang from), a river, the fortress's
// gatehouse, and the broken causeway the last fights are fought over: pillars, walls, arches,
// towers and rune stones on both sides, repeating every ST5_PERIOD x 8 units so the boss loop
// keeps its picture. Models whose span is too short for their props to come into view and leave
// it unseen are packs of scud that their motions carry across the view from the top edge to the
// bottom one while they are shown. Shading is baked into the vertex colours.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "src/st5/st5bgtab.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "tools/mkmedia/quadmodel.h"

namespace mkmedia {
namespace {

using quadmodel::Hash;
using quadmodel::P3;
using quadmodel::Quad;
using quadmodel::Tint;

constexpr float kGround = -ST5_GROUND_DEPTH;
constexpr float kEnd = St5CameraY(float(ST5_MASTER_END)) + ST5_AHEAD + ST5_PERIOD;
constexpr float kRepeat = 8.0f * ST5_PERIOD;  // 48: twelve repeats make the loop's 576 units
constexpr int kRows = int(kRepeat * 12.0f / ST5_PERIOD);  // the ground's 96-row period
constexpr float kNodeSpan = 2.0f * ST5_PERIOD;  // the course a node of a model holds
constexpr float kScudZ = kGround + 10.0f;       // the scud packs' height
constexpr float kScudTop = 34.0f, kScudBottom = -10.0f, kScudDepth = 20.0f;  // the view at kScudZ

// Quads in scenery axes (x across, y along, z up).
struct Shape {
    std::vector<Quad> quads;
    // A face at height z facing up.
    void Top(float x0, float x1, float y0, float y1, float z, uint32_t rgb) {
        quadmodel::FaceAdd(quads, {x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}, {0, 0, 1}, rgb);
    }
    // A box standing from z0 to z1: its top and its four sides.
    void Block(float x0, float x1, float y0, float y1, float z0, float z1, uint32_t rgb) {
        Top(x0, x1, y0, y1, z1, rgb);
        const uint32_t side = Tint(rgb, 0.7f), front = Tint(rgb, 0.85f);
        quadmodel::FaceAdd(quads, {x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, {x0, y1, z1}, {-1, 0, 0}, side);
        quadmodel::FaceAdd(quads, {x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}, {1, 0, 0}, side);
        quadmodel::FaceAdd(quads, {x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {0, -1, 0}, front);
        quadmodel::FaceAdd(quads, {x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {0, 1, 0}, front);
    }
};

int Mod(int a, int m) { return ((a % m) + m) % m; }
float Unit(uint32_t h, int shift) { return float((h >> shift) & 0xFF) / 255.0f; }

// ---- the moor ----
constexpr uint32_t kMoor[6] = {0x232a26, 0x262530, 0x201e1c, 0x2a3034, 0x243022, 0x2a2432};

void Moor(Shape& s) {
    const int first = int(std::floor(-ST5_BEHIND / ST5_PERIOD)) - 1, last = int(kEnd / ST5_PERIOD) + 1;
    const int cols = int(ST5_HALF_WIDTH / ST5_PERIOD);
    for (int r = first; r <= last; ++r)
        for (int c = -cols; c < cols; ++c) {
            const float x0 = float(c) * ST5_PERIOD, y0 = float(r) * ST5_PERIOD, h = ST5_PERIOD / 2;
            const int pr = Mod(r, kRows);
            // Patches of heather, peat and grass two tiles across, each quarter tile a shade
            // of its patch.
            const uint32_t patch = Hash(Mod(r >> 1, kRows / 2), c >> 1, 3);
            for (int q = 0; q < 4; ++q) {
                const uint32_t hq = Hash(pr, c, q);
                const uint32_t rgb = hq % 5 == 0 ? kMoor[hq % 6] : kMoor[patch % 6];
                const float k = 0.9f + 0.2f * Unit(hq, 8);
                const float ax = x0 + float(q & 1) * h, ay = y0 + float(q >> 1) * h;
                s.Top(ax, ax + h, ay, ay + h, kGround, Tint(rgb, k));
            }
            const uint32_t t = Hash(pr, c, 9);
            if (t % 7 == 0) {  // a pool catching the sky
                const float px = x0 + 1.0f + 3.0f * Unit(t, 8), py = y0 + 1.0f + 3.0f * Unit(t, 16);
                s.Top(px, px + 1.6f, py, py + 1.1f, kGround + 0.02f, 0x56687a);
                s.Top(px + 0.3f, px + 1.2f, py + 0.3f, py + 0.6f, kGround + 0.03f, 0x8496a8);
            } else if (t % 7 == 1) {  // a rock
                const float px = x0 + 1.0f + 3.0f * Unit(t, 8), py = y0 + 1.0f + 3.0f * Unit(t, 16);
                const float w = 0.6f + 0.8f * Unit(t, 24);
                s.Block(px, px + w, py, py + w * 0.8f, kGround, kGround + 0.5f * w, 0x4a4e52);
            }
        }
}

// ---- the storm layer: banks of cloud on both sides, around the camera (its origin trails it) ----
void StormBanks(Shape& s) {
    for (int k = 0; k < 14; ++k)
        for (float side : {-1.0f, 1.0f}) {
            const uint32_t h = Hash(k, side > 0 ? 1 : 0, 51);
            const float y = -16.0f + float(k) * 6.0f + 2.0f * Unit(h, 8);
            const float inner = 7.5f + 3.0f * Unit(h, 16), z = -15.0f - 5.0f * Unit(h, 24);
            const float x0 = side * inner, x1 = side * 40.0f;
            s.Block(std::min(x0, x1), std::max(x0, x1), y, y + 5.5f, z - 1.0f, z, Tint(0x262c3a, 0.8f + 0.4f * Unit(h, 4)));
            const float lip = side * (inner - 1.5f);
            s.Block(std::min(lip, x0), std::max(lip, x0), y + 1.0f, y + 4.0f, z - 0.5f, z + 0.2f, 0x3a4254);
        }
}

// ---- scud: a pack of low cloud laid out from y = 0 to kScudDepth ----
void Scud(Shape& s, uint32_t id) {
    for (int k = 0; k < 9; ++k) {
        const uint32_t h = Hash(int(id), k, 7);
        const float x = -20.0f + 40.0f * Unit(h, 8), y = kScudDepth * Unit(h, 16), w = 3.0f + 5.0f * Unit(h, 24);
        s.Block(x, x + w, y, y + w * 0.6f, kScudZ, kScudZ + 0.6f, Tint(0x30384a, 0.9f + 0.3f * Unit(h, 0)));
        s.Top(x + 0.5f, x + w - 0.5f, y + 0.4f, y + w * 0.6f - 0.4f, kScudZ + 0.62f, 0x404a5e);
    }
}

// ---- the river, winding across the moor ----
void River(Shape& s, float y0, float y1) {
    for (float y = y0; y < y1; y += 1.5f) {
        const float c = 10.0f * std::sin(y / 17.0f), w = 3.0f + std::sin(y / 7.0f);
        s.Top(c - w, c + w, y, y + 1.5f, kGround + 0.04f, 0x1e2c3c);
        s.Top(c - w - 0.6f, c - w, y, y + 1.5f, kGround + 0.03f, 0x3c3a30);
        s.Top(c + w, c + w + 0.6f, y, y + 1.5f, kGround + 0.03f, 0x3c3a30);
        if (Hash(int(y * 2), 3) % 3 == 0) s.Top(c - w * 0.5f, c, y + 0.5f, y + 0.7f, kGround + 0.05f, 0x7088a0);
    }
}

// ---- the fortress ----
constexpr uint32_t kStone = 0x5a5850, kDark = 0x3a3834, kRune = 0x70f0ff;

void Tower(Shape& s, float x, float y, float r, float height) {
    s.Block(x - r, x + r, y - r, y + r, kGround, kGround + height, kStone);
    for (int k = 0; k < 4; ++k) {  // the broken battlements
        const float bx = x - r + float(k % 2) * (r * 1.4f), by = y - r + float(k / 2) * (r * 1.4f);
        if (Hash(int(x), int(y), k) % 3) s.Block(bx, bx + r * 0.6f, by, by + r * 0.6f, kGround + height, kGround + height + 1.0f, Tint(kStone, 1.1f));
    }
    s.Top(x - r * 0.5f, x + r * 0.5f, y - r * 0.5f, y + r * 0.5f, kGround + height + 0.01f, kDark);
}

// One repeat (kRepeat long, from y) of a causeway piece; k counts the repeats.
void Repeat(Shape& s, uint32_t id, float y, int k) {
    const uint32_t h = Hash(int(id), Mod(k, 12), 17);
    switch (id) {
    case 0x90019:  // the causeway's pavers
        for (float p = 0; p < kRepeat; p += 2.0f)
            for (int c = -2; c < 2; ++c) {
                const uint32_t t = Hash(int(p), c, Mod(k, 12));
                s.Top(float(c) * 2.5f + 0.1f, float(c + 1) * 2.5f - 0.1f, y + p + 0.1f, y + p + 1.9f, kGround + 0.3f,
                      Tint(0x4e4c46, 0.8f + 0.4f * Unit(t, 8)));
            }
        s.Block(-5.4f, -5.0f, y, y + kRepeat, kGround, kGround + 0.4f, kDark);
        s.Block(5.0f, 5.4f, y, y + kRepeat, kGround, kGround + 0.4f, kDark);
        break;
    case 0x90010:
    case 0x90016: {  // rows of broken pillars, left and right
        const float side = id == 0x90010 ? -1.0f : 1.0f;
        for (int p = 0; p < 4; ++p) {
            const float px = side * 9.0f, py = y + 4.0f + float(p) * 12.0f;
            const float tall = 2.0f + 6.0f * Unit(Hash(int(id), Mod(k, 12), p), 8);
            s.Block(px - 0.8f, px + 0.8f, py - 0.8f, py + 0.8f, kGround, kGround + tall, kStone);
            s.Block(px - 1.1f, px + 1.1f, py - 1.1f, py + 1.1f, kGround, kGround + 0.5f, kDark);
        }
        break;
    }
    case 0x9000D:  // broken walls beyond the pillars
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * 13.0f, x1 = side * 14.2f;
            const float a = y + 6.0f * Unit(h, 8), b = a + 14.0f + 10.0f * Unit(h, 16);
            s.Block(std::min(x0, x1), std::max(x0, x1), a, b, kGround, kGround + 3.0f + 2.0f * Unit(h, 24), Tint(kStone, 0.9f));
        }
        break;
    case 0x90014:  // an arch over the causeway every other repeat
        if (Mod(k, 2) == 0) {
            s.Block(-7.0f, -5.8f, y + 20.0f, y + 21.5f, kGround, kGround + 9.0f, kStone);
            s.Block(5.8f, 7.0f, y + 20.0f, y + 21.5f, kGround, kGround + 9.0f, kStone);
            s.Block(-7.0f, Mod(k, 4) ? 7.0f : 1.5f, y + 20.0f, y + 21.5f, kGround + 9.0f, kGround + 10.2f, Tint(kStone, 1.1f));
        }
        break;
    case 0x90018:  // rune stones along the causeway, glowing
        for (float side : {-1.0f, 1.0f})
            for (int p = 0; p < 2; ++p) {
                const float px = side * 6.0f, py = y + 10.0f + float(p) * 24.0f;
                s.Block(px - 0.4f, px + 0.4f, py - 0.3f, py + 0.3f, kGround, kGround + 1.6f, kDark);
                s.Top(px - 0.25f, px + 0.25f, py - 0.2f, py + 0.2f, kGround + 1.62f, kRune);
            }
        break;
    case 0x90012:  // a watchtower every third repeat, on alternate sides
        if (Mod(k, 3) == 0) Tower(s, (Mod(k, 6) ? 1.0f : -1.0f) * 18.0f, y + 24.0f, 2.5f, 10.0f);
        break;
    case 0x9000F:  // boulders
        for (int p = 0; p < 6; ++p) {
            const uint32_t t = Hash(int(id), Mod(k, 12), p + 40);
            float px = -20.0f + 40.0f * Unit(t, 8);
            if (std::fabs(px) < 6.0f) px += px < 0 ? -6.0f : 6.0f;
            const float py = y + kRepeat * Unit(t, 16), w = 0.8f + 1.6f * Unit(t, 24);
            s.Block(px, px + w, py, py + w, kGround, kGround + w * 0.6f, 0x4a4c50);
        }
        break;
    case 0x90015:  // dead trees: a trunk and two bare limbs
        for (int p = 0; p < 3; ++p) {
            const uint32_t t = Hash(int(id), Mod(k, 12), p + 60);
            float px = -22.0f + 44.0f * Unit(t, 8);
            if (std::fabs(px) < 7.0f) px += px < 0 ? -7.0f : 7.0f;
            const float py = y + kRepeat * Unit(t, 16);
            s.Block(px - 0.2f, px + 0.2f, py - 0.2f, py + 0.2f, kGround, kGround + 3.5f, 0x2a2420);
            s.Block(px - 1.6f, px, py - 0.1f, py + 0.1f, kGround + 2.6f, kGround + 2.8f, 0x2a2420);
            s.Block(px, px + 1.2f, py - 0.1f, py + 0.1f, kGround + 3.1f, kGround + 3.3f, 0x2a2420);
        }
        break;
    case 0x9000E:  // heather banks along the causeway
        for (float side : {-1.0f, 1.0f})
            s.Block(std::min(side * 5.6f, side * 7.5f), std::max(side * 5.6f, side * 7.5f), y + 2.0f + 8.0f * Unit(h, 8),
                    y + 16.0f + 8.0f * Unit(h, 16), kGround, kGround + 0.25f, 0x3a2c40);
        break;
    case 0x90009:  // wide pools beside the causeway, catching the lightning
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * (15.0f + 6.0f * Unit(h, 8)), w = 3.0f + 3.0f * Unit(h, 16), py = y + 30.0f * Unit(h, 24);
            s.Top(std::min(x0, x0 + side * w), std::max(x0, x0 + side * w), py, py + 5.0f, kGround + 0.02f, 0x4a5c70);
            s.Top(std::min(x0, x0 + side * w * 0.6f), std::max(x0, x0 + side * w * 0.6f), py + 1.5f, py + 2.0f, kGround + 0.03f, 0x8aa0b8);
        }
        break;
    default:
        break;
    }
}

// The kinds of model: the moor, the storm layer, scud (carried by its motion), props over a
// stretch of the course, or the causeway's repeats from a course y on.
enum class Kind { Moor, Storm, Scud, River, Gatehouse, Repeats };
Kind KindOf(uint32_t id) {
    if (id == ST5_BG_GROUND) return Kind::Moor;
    if (id == ST5_BG_STORM) return Kind::Storm;
    if (id == 0x9000B) return Kind::River;
    if (id == 0x90011) return Kind::Gatehouse;
    return St5SpanOf(id).hidden < 0 ? Kind::Repeats : Kind::Scud;
}

// The course a model's props may stand on unseen at its show and its hide.
std::pair<float, float> Unseen(uint32_t id) {
    const St5Span sp = St5SpanOf(id);
    const float y0 = St5CameraY(float(std::max(sp.shown, 0))) + ST5_AHEAD;
    const float y1 = sp.hidden < 0 ? kEnd : St5CameraY(float(sp.hidden)) - ST5_BEHIND;
    return {y0, y1};
}

Shape ShapeOf(uint32_t id) {
    Shape s;
    const auto [y0, y1] = Unseen(id);
    switch (KindOf(id)) {
    case Kind::Moor: Moor(s); break;
    case Kind::Storm: StormBanks(s); break;
    case Kind::Scud: Scud(s, id); break;
    case Kind::River: River(s, y0, y1); break;
    case Kind::Gatehouse:
        Tower(s, -9.0f, (y0 + y1) / 2, 3.2f, 14.0f);
        Tower(s, 9.0f, (y0 + y1) / 2, 3.2f, 14.0f);
        s.Block(-5.8f, 5.8f, (y0 + y1) / 2 - 1.0f, (y0 + y1) / 2 + 1.0f, kGround + 10.0f, kGround + 12.0f, Tint(kStone, 0.9f));
        break;
    case Kind::Repeats:
        for (int k = int(std::ceil(y0 / kRepeat)); float(k) * kRepeat < y1; ++k) Repeat(s, id, float(k) * kRepeat, k);
        break;
    }
    return s;
}

// The model's nodes: the root (no quads) and one child for each stretch of kNodeSpan the quads
// stand on, so the drawer culls what is out of view.
std::vector<std::pair<P3, Shape>> Nodes(const Shape& s) {
    std::map<int, Shape> buckets;
    for (const Quad& q : s.quads) buckets[int(std::floor(q.p[0].y / kNodeSpan))].quads.push_back(q);
    std::vector<std::pair<P3, Shape>> nodes;
    for (auto& [key, b] : buckets) nodes.push_back({{0, 0, 0}, std::move(b)});
    return nodes;
}

bool SceneKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    if (id < ST5_BG_FIRST || id > ST5_BG_LAST) return false;
    *out = quadmodel::TreeFileBuild(Shape{}, Nodes(ShapeOf(id)));
    return true;
}

// The root's course y at model frame f (the storm layer and the scud; the others stand still).
std::vector<njm::Key> RootKeys(uint32_t id) {
    const int last = ST5_MODEL_FRAMES - 1;
    if (KindOf(id) == Kind::Storm)
        return {{0, {0, St5CameraY(0) - ST5_STORM_BACK, 0}}, {last, {0, St5CameraY(float(ST5_MASTER_END)) - ST5_STORM_BACK, 0}}};
    if (KindOf(id) == Kind::Scud) {
        // From just beyond the top edge of the view at the show to just past its bottom edge at
        // the hide.
        const St5Span sp = St5SpanOf(id);
        const float a = St5CameraY(float(sp.shown)) + kScudTop, b = St5CameraY(float(sp.hidden)) + kScudBottom - kScudDepth;
        return {{0, {0, a, 0}}, {2 * sp.shown, {0, a, 0}}, {2 * sp.hidden, {0, b, 0}}, {last, {0, b, 0}}};
    }
    return {{0, {0, 0, 0}}};
}

bool MotionKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = (row.id & 0x7FFFFFFFu) - (ST5_BG_MOTION_FIRST - ST5_BG_FIRST);
    if (id < ST5_BG_FIRST || id > ST5_BG_LAST) return false;
    std::vector<njm::NodeKeys> nodes(1 + Nodes(ShapeOf(id)).size());
    nodes[0].lists.push_back({njm::kPos, RootKeys(id)});
    *out = njm::File(ST5_MODEL_FRAMES, njm::kPos, nodes);
    return true;
}

bool MasterKind(const Row&, const Params&, Bytes* out) {
    const std::vector<kmn::Key3> pos = {{0, 0.0f, St5CameraY(0), 0.0f},
                                        {ST5_MASTER_END, 0.0f, St5CameraY(float(ST5_MASTER_END)), 0.0f}};
    const double half = (90.0 + ST5_CAMERA_TILT_DEG) * M_PI / 360.0;
    const float quat[4] = {float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half))};
    *out = kmn::CameraFlight(pos, quat, ST5_MASTER_END, ST5_CAMERA_FOV);
    return true;
}

// The curtain: thin slanted streaks of rain, brighter toward their heads, on black (it is drawn
// additively over the whole field, so it stays faint).
bool CurtainKind(const Row&, const Params&, Bytes* out) {
    constexpr int n = 256;
    Image img(n, n, 0x00000000u);
    for (int k = 0; k < 140; ++k) {
        const uint32_t h = Hash(k, 5, 93);
        const int x0 = int(h % n), y0 = int((h >> 8) % n), len = 12 + int((h >> 16) % 28);
        for (int i = 0; i < len; ++i) {
            const int x = Mod(x0 + i / 6, n), y = Mod(y0 + i, n);
            const uint32_t v = uint32_t(24 + 72 * i / len);
            img.At(x, y) = 0xFF000000u | (v * 3 / 4) << 16 | (v * 7 / 8) << 8 | v;
        }
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("st5scene", SceneKind);
MKMEDIA_KIND("st5motion", MotionKind);
MKMEDIA_KIND("st5master", MasterKind);
MKMEDIA_KIND("st5curtain", CurtainKind);
}  // namespace mkmedia
