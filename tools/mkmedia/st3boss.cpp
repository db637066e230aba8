// Kinds "st3model" and "st3motion": the stage-3 twin models and their motions, built from the
// node tables of src/st3/st3data.h (parameter twin = a or b). A model is one lit box per node
// with geometry (centred at the node's (0, 0, boxZ)), each node placed in its parent's frame and
// turned by its rest angle about x, so a node's id is its row in the table. A motion (twin,
// file = its place in the list) swings every swinging node about its axis by its amplitude
// times the gain of the stretch of the whole run the frame falls in, keyed every 4 frames and
// at the last frame; nodes without a swing get no keys and keep their rest pose.
#include <cmath>
#include <cstring>

#include "src/st3/st3data.h"
#include "tools/mkmedia/litbox.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

const st3data::TwinNode* ShapeOf(const std::string& twin) {
    if (twin == "a") return st3data::kTwinA;
    if (twin == "b") return st3data::kTwinB;
    return nullptr;
}

bool St3ModelKind(const Row&, const Params& p, Bytes* out) {
    const st3data::TwinNode* sh = ShapeOf(p.Str("twin"));
    if (!sh) return false;
    const int count = st3data::kTwinNodes;
    std::vector<nj::Node> nodes(static_cast<size_t>(count));
    std::vector<nj::Model> models;
    for (int i = 0; i < count; ++i) {
        const st3data::TwinNode& r = sh[i];
        if (i > 0 && (r.parent < 0 || r.parent >= i)) return false;  // depth-first order
        nj::Node& n = nodes[size_t(i)];
        n.pos[0] = r.x, n.pos[1] = r.y, n.pos[2] = r.z;
        if (r.restX != 0) {
            const double half = double(r.restX) * 3.14159265358979 / 65536.0;
            n.quat[0] = float(std::sin(half));
            n.quat[3] = float(std::cos(half));
        }
        if (r.hx > 0) {
            n.model = int(models.size());
            models.push_back(litbox::Box(0.0f, 0.0f, r.boxZ, r.hx, r.hy, r.hz, 0xFF000000u | r.rgb));
        }
        for (int j = i + 1; j < count; ++j)
            if (sh[j].parent == i) {
                n.child = j;
                break;
            }
        if (i > 0)
            for (int j = i + 1; j < count; ++j)
                if (sh[j].parent == r.parent) {
                    n.sibling = j;
                    break;
                }
    }
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

bool St3MotionKind(const Row&, const Params& p, Bytes* out) {
    const std::string twin = p.Str("twin");
    const st3data::TwinNode* sh = ShapeOf(twin);
    if (!sh) return false;
    const int frames = twin == "a" ? st3data::kTwinAMotionFrames : st3data::kTwinBMotionFrames;
    const int files = twin == "a" ? st3data::kTwinAMotions : st3data::kTwinBMotions;
    const int file = p.Int("file", -1);
    if (file < 0 || file >= files) return false;
    const int base = file * (frames + 1);  // the list's frame of this file's frame 0
    std::vector<njm::NodeKeys> nodes(static_cast<size_t>(st3data::kTwinNodes));
    for (int i = 0; i < st3data::kTwinNodes; ++i) {
        const st3data::TwinNode& r = sh[i];
        if (r.amplitude == 0 || r.period <= 0) continue;
        std::vector<njm::Key> keys;
        for (int f = 0;; f += 4) {
            if (f > frames - 1) f = frames - 1;
            const int g = base + f;
            const st3data::MotionStretch& s = st3data::kTwinStretches[st3data::StretchOf(g / 2)];
            const double a = double(r.amplitude) * s.gain *
                             std::sin(6.283185307 * g * s.speed / r.period + r.phase * 6.283185307 / 65536.0);
            const double half = (a + (r.axis == 0 ? r.restX : 0)) * 3.14159265358979 / 65536.0;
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
MKMEDIA_KIND("st3model", St3ModelKind);
MKMEDIA_KIND("st3motion", St3MotionKind);
}  // namespace mkmedia
