// Kinds "st2model" and "st2motion": the stage-2 boss models and their motions, built from the
// node tables of src/st2/st2data.h (parameter shape = b21r0, b21r1, b21r2, b22body, b22sat).
// A model is one lit box per node with geometry (parameters: how the boxes take the light,
// below), each node placed in its parent's frame, so a node's id is its row in the table. A
// motion (parameters shape, frames, gain) swings every node about its axis by its amplitude x
// gain with its period, keyed every 8 frames and at the last frame, so the whole length is a
// keyed run.
#include <cmath>
#include <cstring>

#include "src/st2/st2data.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

struct Shape {
    const st2data::ShapeNode* nodes;
    int count;
};

bool ShapeOf(const std::string& name, Shape* out) {
    using namespace st2data;
    if (name == "b21r0") *out = {kBoss21Row0, int(std::size(kBoss21Row0))};
    else if (name == "b21r1") *out = {kBoss21Row1, int(std::size(kBoss21Row1))};
    else if (name == "b21r2") *out = {kBoss21Row2, int(std::size(kBoss21Row2))};
    else if (name == "b22body") *out = {kBoss22Body, int(std::size(kBoss22Body))};
    else if (name == "b22sat") *out = {kBoss22Satellite, int(std::size(kBoss22Satellite))};
    else return false;
    return true;
}

// How a model's boxes take the light and their shape (parameters "ambient" and "rootambient",
// "diffuse", "specular" in percent of the part's colour, "bake" 0/1, "taper" in percent). The
// ambient share is chosen so that the model's rest ambient light brings a face to its own
// colour and no further: the material ambient channel counts 64 as 1.0, so a share of 100
// under an ambient light of 0.25 gives the colour itself. Every node but the root is drawn by
// an object of its own, which has no light-level word: a model whose object carries one (the
// first boss's 768, three times its rest ambient light of 0.15) lights its root box brighter
// than the rest, so the root takes "rootambient" (default: "ambient"). A child's share is
// capped by the channel's 255: colours of such models stay at or below 0x8c. With "bake" each
// face carries a fixed brightness by the axis it faces, so that a model lit mostly by its
// ambient light still shows its faces; without it the key light alone shades them. The front
// (+z) face of every box is "taper" of the back's size, so a box seen from the front shows four
// slanted sides that take the light differently.
struct Lighting {
    int ambient = 100, rootAmbient = 100, diffuse = 100, specular = 0, taper = 100;
    bool bake = false;
};

uint32_t Scaled(uint32_t rgb, float k) {
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const float c = float((rgb >> sh) & 0xFF) * k;
        out |= uint32_t(c >= 255.0f ? 255.0f : c) << sh;
    }
    return out;
}

// The baked brightness of a face of outward normal n, by the axis it faces: 0.7 along x, 1.0
// along y, 0.88 along z, the slanted faces between. Both ends of an axis alike: the machines
// turn about every axis in the fight, and whichever side faces the player must not go dark.
float BakedShade(float nx, float ny, float nz) { return 0.6f + 0.4f * (0.25f * nx * nx + ny * ny + 0.7f * nz * nz); }

// A box of half extents (hx, hy, hz) about (cx, cy, cz), its front face tapered: six faces of
// four own corners with flat outward normals, every face wound the same way, each with its own
// material (diffuse, ambient and specular) so that a baked face keeps its brightness.
nj::Model Box6(const st2data::ShapeNode& r, const Lighting& l, bool root) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    // Each face: four corners in strip order (signs of x, y, z), wound counter-clockwise seen
    // from outside.
    const int faces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, -1, 1}, {1, 1, 1}},      {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}},      {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}},
        {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
    };
    const float t = float(l.taper) / 100.0f;
    float shade[6];
    for (int f = 0; f < 6; ++f) {
        float p[4][3];
        for (int k = 0; k < 4; ++k) {
            const float s = faces[f][k][2] > 0 ? t : 1.0f;
            p[k][0] = r.cx + float(faces[f][k][0]) * r.hx * s;
            p[k][1] = r.cy + float(faces[f][k][1]) * r.hy * s;
            p[k][2] = r.cz + float(faces[f][k][2]) * r.hz;
        }
        const float ax = p[1][0] - p[0][0], ay = p[1][1] - p[0][1], az = p[1][2] - p[0][2];
        const float bx = p[2][0] - p[0][0], by = p[2][1] - p[0][1], bz = p[2][2] - p[0][2];
        float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len > 0) nx /= len, ny /= len, nz /= len;
        shade[f] = l.bake ? BakedShade(nx, ny, nz) : 1.0f;
        for (int k = 0; k < 4; ++k) v.push_back({p[k][0], p[k][1], p[k][2], nx, ny, nz});
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    const float ambient = float(root ? l.rootAmbient : l.ambient) / 100.0f;
    for (int f = 0; f < 6; ++f) {
        nj::PMaterial(m.plist, 23, 0,
                      {Scaled(r.rgb, float(l.diffuse) / 100.0f), Scaled(r.rgb, shade[f] * ambient),
                       Scaled(0xFFFFFF, float(l.specular) / 100.0f)});
        std::vector<nj::StripEntry> s;
        for (int k = 0; k < 4; ++k) s.push_back({uint16_t(f * 4 + k), 0, 0});
        nj::PStrips(m.plist, 64, 0, {s});
    }
    nj::PEnd(m.plist);
    m.centre[0] = r.cx, m.centre[1] = r.cy, m.centre[2] = r.cz;
    m.radius = std::sqrt(r.hx * r.hx + r.hy * r.hy + r.hz * r.hz);
    return m;
}

bool St2ModelKind(const Row&, const Params& p, Bytes* out) {
    Shape sh;
    if (!ShapeOf(p.Str("shape"), &sh)) return false;
    Lighting l;
    l.ambient = p.Int("ambient", 100);
    l.rootAmbient = p.Int("rootambient", l.ambient);
    l.diffuse = p.Int("diffuse", 100);
    l.specular = p.Int("specular", 0);
    l.taper = p.Int("taper", 100);
    l.bake = p.Int("bake", 0) != 0;
    if (l.ambient < 0 || l.rootAmbient < 0 || l.diffuse < 0 || l.specular < 0) return false;
    if (l.taper < 10 || l.taper > 100) return false;
    std::vector<nj::Node> nodes(size_t(sh.count));
    std::vector<nj::Model> models;
    for (int i = 0; i < sh.count; ++i) {
        const st2data::ShapeNode& r = sh.nodes[i];
        if (i > 0 && (r.parent < 0 || r.parent >= i)) return false;  // the table must be depth-first
        nj::Node& n = nodes[size_t(i)];
        n.pos[0] = r.x, n.pos[1] = r.y, n.pos[2] = r.z;
        if (r.hx > 0) {
            n.model = int(models.size());
            models.push_back(Box6(r, l, i == 0));
        }
        // First child and next sibling, in table order.
        for (int j = i + 1; j < sh.count; ++j)
            if (sh.nodes[j].parent == i) {
                n.child = j;
                break;
            }
        if (i > 0)
            for (int j = i + 1; j < sh.count; ++j)
                if (sh.nodes[j].parent == r.parent) {
                    n.sibling = j;
                    break;
                }
    }
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

bool St2MotionKind(const Row&, const Params& p, Bytes* out) {
    Shape sh;
    if (!ShapeOf(p.Str("shape"), &sh)) return false;
    const int frames = p.Int("frames", 120), gain = p.Int("gain", 1);
    if (frames < 2 || frames > 4000) return false;
    std::vector<njm::NodeKeys> nodes(size_t(sh.count));
    for (int i = 0; i < sh.count; ++i) {
        const st2data::ShapeNode& r = sh.nodes[i];
        if (r.amplitude == 0 || r.period <= 0) continue;
        std::vector<njm::Key> keys;
        for (int f = 0;; f += 8) {
            if (f > frames - 1) f = frames - 1;
            const double a = double(r.amplitude) * gain * std::sin(6.283185307 * f / r.period + r.phase * 6.283185307 / 65536.0);
            const double half = a * 3.14159265 / 65536.0;
            njm::Key k{f};
            k.v[r.axis] = float(std::sin(half));
            k.v[3] = float(std::cos(half));
            keys.push_back(k);
            if (f == frames - 1) break;
        }
        nodes[size_t(i)].lists = {{njm::kQuat, keys}};
    }
    *out = njm::File(frames, njm::kQuat, nodes);
    return true;
}

}  // namespace
MKMEDIA_KIND("st2model", St2ModelKind);
MKMEDIA_KIND("st2motion", St2MotionKind);
}  // namespace mkmedia
