// Kinds "st2model" and "st2motion": the stage-2 boss models and their motions, built from the
// node tables of src/st2/st2data.h (parameter shape = b21r0, b21r1, b21r2, b22body, b22sat).
// A model is one lit box per node with geometry, each node placed in its parent's frame, so a
// node's id is its row in the table. A motion (parameters shape, frames, gain) swings every
// node about its axis by its amplitude x gain with its period, keyed every 8 frames and at the
// last frame, so the whole length is a keyed run.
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

// A lit box of half extents (hx, hy, hz) with flat-ish corner normals and a diffuse colour.
nj::Model Box3(float hx, float hy, float hz, uint32_t diffuse) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? hx : -hx, y = (i & 2) ? hy : -hy, z = (i & 4) ? hz : -hz;
        const float k = 0.57735f;
        v.push_back({x, y, z, x > 0 ? k : -k, y > 0 ? k : -k, z > 0 ? k : -k});
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 19, 0, {diffuse, diffuse});  // diffuse and ambient
    auto s = [](std::initializer_list<uint16_t> l) {
        std::vector<nj::StripEntry> o;
        for (uint16_t i : l) o.push_back({i, 0, 0});
        return o;
    };
    nj::PStrips(m.plist, 64, 0, {s({0, 1, 2, 3, 6, 7, 4, 5}), s({2, 6, 0, 4, 1, 5, 3, 7})});
    nj::PEnd(m.plist);
    m.radius = std::sqrt(hx * hx + hy * hy + hz * hz);
    return m;
}

bool St2ModelKind(const Row&, const Params& p, Bytes* out) {
    Shape sh;
    if (!ShapeOf(p.Str("shape"), &sh)) return false;
    std::vector<nj::Node> nodes(size_t(sh.count));
    std::vector<nj::Model> models;
    for (int i = 0; i < sh.count; ++i) {
        const st2data::ShapeNode& r = sh.nodes[i];
        if (i > 0 && (r.parent < 0 || r.parent >= i)) return false;  // the table must be depth-first
        nj::Node& n = nodes[size_t(i)];
        n.pos[0] = r.x, n.pos[1] = r.y, n.pos[2] = r.z;
        if (r.hx > 0) {
            n.model = int(models.size());
            models.push_back(Box3(r.hx, r.hy, r.hz, 0xFF000000u | r.rgb));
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
