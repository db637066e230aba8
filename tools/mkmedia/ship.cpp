// Kinds for the player ships' data:
//   "ship"      a body model built from a hull description, one row of kHulls: its node
//               tree, and per node model the lofted bodies (cross-section tables), thin fins
//               and swept wings with tip pods it is made of, each face painted with a swatch,
//               and the material colours. Row "marvet" (MARVET / TINNOMARV): a lofted hull with
//               canopy and tail fin (node 1), two swept wings with tip pods (nodes 2 and 3,
//               children of the hull, pivoting at their roots) and the engine flame (node 4);
//               node 0 is the model object's own placement and holds no model. Model units are
//               field pixels, the nose along +z, the top along +y, the wings along x. Row
//               "yelva" (YELVA): the same node tree, a slender bird-like hull with a head dome
//               and split tail, broad gull wings with feather pods. Lit and
//               textured from a swatch picture named by the texture list. Parameters: hull (the
//               row's name, "marvet" by default; an unknown name fails), skin (the picture's
//               name without extension).
//   "shipskin"  that swatch picture (".kpt", 64 x 64, eight 16 x 32 swatches): hull, hull
//               shade, trim, canopy, wing, wing edge, glow, metal. Parameters: hull, trim,
//               canopy, wing, glow (rrggbb).
//   "shipmotion" one of the nine body motions (".njm"), parameter motion=0..8: 0 neutral (69
//               frames), 1 bank (103), 2 bank the other way (103), 3 forward (103), 4 backward
//               (69), 5 final death (75), 6 hit (75), 7 bomb (111), 8 special attack and its end
//               (139). Loaded as one list they run from frame 0 to 854 with the starts 0, 70,
//               174, 278, 382, 452, 528, 604 and 716; the loops of the neutral, bank, forward
//               and backward motions are their first 33 frames. Parameter hull (default
//               "marvet"): "yelva" gives the lengths 83, 83, 83, 83, 111, 83, 55, 173 and 402 (one
//               list from 0 to 1163, starts 0, 84, 168, 252, 336, 448, 532, 588, 762) with its own
//               bomb and special-attack poses.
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
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

struct V3 {
    float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 1, 0};
}

// Flat-shaded triangles, each with the swatch it is painted with; written as one lit,
// textured model (each triangle a strip of three, wound counter-clockwise seen from outside).
struct Mesh {
    struct Tri {
        V3 p[3];
        int swatch;
    };
    std::vector<Tri> tris;
    void Tri3(V3 a, V3 b, V3 c, int s) { tris.push_back({{a, b, c}, s}); }
    void Quad(V3 a, V3 b, V3 c, V3 d, int s) {  // a b c d counter-clockwise
        Tri3(a, b, c, s);
        Tri3(a, c, d, s);
    }
    nj::Model Build(uint32_t diffuse = 0xFFFFFFFFu, uint32_t ambient = 0xFFC0C0C0u) const {
        nj::Model m;
        std::vector<nj::VertexPN> v;
        std::vector<std::vector<nj::StripEntry>> strips;
        float r = 0;
        for (const Tri& t : tris) {
            const V3 n = Unit(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
            std::vector<nj::StripEntry> s;
            // Swatch s: column s % 4, row s / 4 of 16 x 32 texels in a 64 x 64 picture.
            const uint16_t u = uint16_t((t.swatch % 4) * 64 + 32), w = uint16_t((t.swatch / 4) * 128 + 64);
            for (const V3& p : t.p) {
                s.push_back({uint16_t(v.size()), u, w});
                v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
                r = std::max(r, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
            }
            strips.push_back(s);
        }
        nj::VNormals(m.vlist, 0, v);
        nj::VEnd(m.vlist);
        nj::PTexture(m.plist, 0);
        nj::PMaterial(m.plist, 19, 0, {diffuse, ambient});
        nj::PStrips(m.plist, 65, 0, strips);
        nj::PEnd(m.plist);
        m.radius = r;
        return m;
    }
};

enum Swatch { kHull, kHullShade, kTrim, kCanopy, kWing, kWingEdge, kGlow, kMetal };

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
// A closed loft through cross-sections (each a ring of points, all of one count), capped at
// both ends with fans to the rings' centres.
void Loft(Mesh& m, const std::vector<std::vector<V3>>& rings, const std::vector<int>& swatches, int capFront,
          int capBack) {
    const size_t n = rings[0].size();
    for (size_t s = 0; s + 1 < rings.size(); ++s)
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            // Rings run counter-clockwise seen from the front (+z); section s is ahead of s + 1.
            m.Quad(rings[s][i], rings[s + 1][i], rings[s + 1][j], rings[s][j], swatches[s]);
        }
    auto centre = [&](const std::vector<V3>& r) {
        V3 c{0, 0, 0};
        for (const V3& p : r) c = {c.x + p.x / float(n), c.y + p.y / float(n), c.z + p.z / float(n)};
        return c;
    };
    if (capFront >= 0) {
        const V3 c = centre(rings.front());
        for (size_t i = 0; i < n; ++i) m.Tri3(c, rings.front()[i], rings.front()[(i + 1) % n], capFront);
    }
    if (capBack >= 0) {
        const V3 c = centre(rings.back());
        for (size_t i = 0; i < n; ++i) m.Tri3(c, rings.back()[(i + 1) % n], rings.back()[i], capBack);
    }
}

// An elliptic ring of n points at z, half width w, half height h, centre height y; counter-
// clockwise seen from +z.
std::vector<V3> Ring(float z, float w, float h, float y, int n) {
    std::vector<V3> r;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.5) / n;
        r.push_back({float(w * std::cos(a)), float(y + h * std::sin(a)), z});
    }
    return r;
}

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
     {{-1, 1, -1, {0, 0, 0}, {1, 1, 1}},
      {0, 2, -1, {0, 0, 0}, {1, 1, 1}},
      {1, -1, 3, {-6.5f, 0, -1}, {1, 1, 1}},
      {2, -1, 4, {6.5f, 0, -1}, {1, 1, 1}},
      {3, -1, -1, {0, 0, -19}, {1, 1, 0.8f}}},
     {{// Nose to tail: the nose cone, the widest part, the engine housing; the canopy, a dome on
       // the top from z 16 to z 0.
       {{{{30, 0.6f, 0.5f, 0}, {22, 4, 3, 0.5f}, {10, 7, 5.5f, 1}, {-2, 8.5f, 6, 1}, {-12, 7.5f, 5.5f, 0.5f},
          {-19, 5.5f, 4.5f, 0}},
         {kTrim, kHull, kHull, kHull, kHullShade},
         kTrim,
         kMetal,
         12},
        {{{17, 0.5f, 0.4f, 5.2f}, {13, 3, 2.6f, 5.2f}, {6, 3.6f, 3.2f, 5.2f}, {0, 2.4f, 2.0f, 5.2f},
          {-3, 0.6f, 0.4f, 5.2f}},
         {kCanopy, kCanopy, kCanopy, kCanopy},
         kCanopy,
         kCanopy,
         10}},
       // The tail fin: a thin swept blade on the top.
       {{0.8f, {{5, -4}, {5, -18}, {15, -20}, {14, -14}}, kTrim, kWingEdge, kWingEdge, kMetal}},
       {}},
      {{}, {}, {SweptWing(-1)}},
      {{}, {}, {SweptWing(1)}},
      {{{{{0, 3.6f, 3.6f * 0.85f, 0}, {-4, 2.9f, 2.9f * 0.85f, 0}, {-9, 1.3f, 1.3f * 0.85f, 0},
          {-13, 0.2f, 0.2f * 0.85f, 0}},
         {kGlow, kGlow, kGlow},
         kGlow,
         kGlow,
         10}},
       {},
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
struct Pose {
    float roll = 0, pitch = 0, yaw = 0;  // degrees, hull
    float wing = 0;                       // degrees of wing lift (both tips up)
    float flame = 1;                      // flame length
};
void QuatOf(float rollDeg, float pitchDeg, float yawDeg, float out[4]) {
    // Roll about z, then pitch about x, then yaw about y (Hamilton products).
    auto axis = [](float deg, int k) {
        const double h = deg * M_PI / 360.0;
        std::array<double, 4> q{0, 0, 0, std::cos(h)};
        q[size_t(k)] = std::sin(h);
        return q;
    };
    auto mul = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
        return std::array<double, 4>{a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                                     a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                                     a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                                     a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    };
    const auto q = mul(axis(yawDeg, 1), mul(axis(pitchDeg, 0), axis(rollDeg, 2)));
    for (int i = 0; i < 4; ++i) out[i] = float(q[size_t(i)]);
}

struct PoseKey {
    int frame;
    Pose pose;
};

// The frame counts of the nine motions by hull: MARVET's list runs to frame 854, YELVA's to 1163
// (starts 0, 84, 168, 252, 336, 448, 532, 588 and 762): a motion wraps to its start on reaching
// its end frame, so the special's last frame 1162, where its closing ends, must lie before it.
const int kMotionFrames[9] = {69, 103, 103, 103, 69, 75, 75, 111, 139};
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

std::vector<PoseKey> MotionPoses(int motion) {
    std::vector<PoseKey> k;
    auto loop = [&](Pose a, Pose b, int last) {  // a 32-frame loop a -> b -> a, held to the end
        k.push_back({0, a});
        k.push_back({16, b});
        k.push_back({32, a});
        k.push_back({last, a});
    };
    const int last = kMotionFrames[motion] - 1;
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
                k.push_back({f, {amp, amp * 0.3f, 0, amp * 0.5f, 0.6f + 0.4f * float(f) / 48.0f}});
            }
            k.push_back({last, {}});
            break;
        case 7:  // bomb: a barrel roll, the wings spread, then back
            for (int f = 0; f <= 60; f += 6) k.push_back({f, {float(f) * 6.0f, -6.0f, 0, -10.0f, 1.8f}});
            k.push_back({80, {360, -4, 0, -14, 1.6f}});
            k.push_back({100, {360, 0, 0, 0, 1.0f}});
            k.push_back({last, {360, 0, 0, 0, 1.0f}});
            break;
        case 8:  // special attack: rise and open the wings, a slow sway (loop 26 .. 121), the end
            k.push_back({0, {}});
            k.push_back({26, {0, 16, 0, -22, 0.5f}});
            k.push_back({50, {8, 18, 3, -26, 0.6f}});
            k.push_back({74, {0, 16, 0, -22, 0.5f}});
            k.push_back({98, {-8, 18, -3, -26, 0.6f}});
            k.push_back({121, {0, 16, 0, -22, 0.5f}});
            k.push_back({122, {0, 16, 0, -22, 0.5f}});
            k.push_back({last, {}});
            break;
        default: break;
    }
    return k;
}

bool ShipMotionKind(const Row&, const Params& p, Bytes* out) {
    const int motion = p.Int("motion", -1);
    if (motion < 0 || motion > 8) return false;
    const std::string hullName = p.Str("hull", "marvet");
    if (!HullOf(hullName)) return false;
    const bool yelva = hullName == "yelva";
    const int frames = (yelva ? kYelvaMotionFrames : kMotionFrames)[motion];
    std::vector<PoseKey> poses = yelva && motion >= 7 ? YelvaPoses(motion, frames - 1) : MotionPoses(motion);
    if (yelva && motion < 7)  // the shared poses, their last key moved to the motion's own end
        for (PoseKey& k : poses) k.frame = std::min(k.frame, frames - 1);
    std::vector<njm::NodeKeys> nodes(5);
    std::vector<njm::Key> hull, left, right, flame;
    for (const PoseKey& pk : poses) {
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
    *out = njm::File(frames, njm::kScl | njm::kQuat, nodes);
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
MKMEDIA_KIND("ship", ShipKind);
MKMEDIA_KIND("shipskin", ShipSkinKind);
MKMEDIA_KIND("shipmotion", ShipMotionKind);
MKMEDIA_KIND("aura", AuraKind);
MKMEDIA_KIND("ringmodel", RingModelKind);
MKMEDIA_KIND("crystal", CrystalKind);
MKMEDIA_KIND("glowpic", GlowPicKind);
}  // namespace mkmedia
