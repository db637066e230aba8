// Kind "nj": a placeholder chunk model, a box (parameters: size = half the edge, rgb = the
// material's diffuse and ambient colour, nodes = boxes in a row, each a child of the one before
// and 2 x size to its right) with no texture list.
#include <cmath>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {
bool NjKind(const Row&, const Params& p, Bytes* out) {
    const float h = float(p.Int("size", 8));
    const int count = p.Int("nodes", 1);
    if (count < 1 || count > 64 || h <= 0) return false;
    std::vector<nj::Node> nodes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        nodes[size_t(i)].model = 0;
        if (i > 0) nodes[size_t(i)].pos[0] = 2 * h;
        if (i + 1 < count) nodes[size_t(i)].child = i + 1;
    }
    // The ambient colour is the box's own, so a box is seen in its colour under any light (the
    // stage lights are dim and point one way; with ambient 0 its shaded sides go black).
    const uint32_t rgb = 0xFF000000u | p.Rgb("rgb", 0xC0C0C0);
    *out = nj::File({nj::ModelTree(nodes, {nj::Box(h, rgb, rgb)})});
    return true;
}
}  // namespace
MKMEDIA_KIND("nj", NjKind);
}  // namespace mkmedia

// Kind "kmn": a placeholder motion set, one entry of node 0 moving along x from 0 to
// distance (parameter, default 32) over frames (default 60) and back, looping.
#include "tools/mkmedia/kmnwrite.h"
namespace mkmedia {
namespace {
bool KmnKind(const Row&, const Params& p, Bytes* out) {
    const int frames = p.Int("frames", 60);
    const float d = float(p.Int("distance", 32));
    if (frames < 2 || frames > 32767) return false;
    kmn::Entry e{0, uint16_t(frames), 4096, {}, {}};
    e.channels.push_back({12, kmn::Keys3({{0, 0, 0, 0}, {frames / 2, d, 0, 0}, {frames, 0, 0, 0}})});
    *out = kmn::File({e}, false);
    return true;
}
}  // namespace
MKMEDIA_KIND("kmn", KmnKind);
}  // namespace mkmedia

// Kind "njring": a flat ring in the x-z plane, one model of 18 coloured vertices (9 pairs at
// 45-degree steps, closing the ring) drawn as one strip; parameters: outer and inner radius,
// rgb. The effects rewrite the 18 vertex colours each frame.
namespace mkmedia {
namespace {
bool NjRingKind(const Row&, const Params& p, Bytes* out) {
    const float ro = float(p.Int("outer", 64)), ri = float(p.Int("inner", 48));
    if (ro <= 0 || ri < 0 || ri >= ro) return false;
    nj::Model m;
    std::vector<nj::VertexPN> v;
    for (int k = 0; k < 9; ++k) {
        const float a = float(k) * 3.14159265f / 4.0f;
        v.push_back({ro * std::cos(a), 0, ro * std::sin(a), 0, 1, 0});
        v.push_back({ri * std::cos(a), 0, ri * std::sin(a), 0, 1, 0});
    }
    const uint32_t argb = 0xFF000000u | p.Rgb("rgb", 0xFFFFFF);
    nj::VColoured(m.vlist, 0, v, argb);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 17, 0, {argb});
    std::vector<nj::StripEntry> s;
    for (uint16_t i = 0; i < 18; ++i) s.push_back({i, 0, 0});
    nj::PStrips(m.plist, 64, 0, {s});
    nj::PEnd(m.plist);
    m.radius = ro;
    nj::Node node;
    node.model = 0;
    *out = nj::File({nj::ModelTree({node}, {m})});
    return true;
}
}  // namespace
MKMEDIA_KIND("njring", NjRingKind);
}  // namespace mkmedia
