// Kind "nj": a placeholder chunk model, a box (parameters: size = half the edge, rgb = the
// material's diffuse colour, ambient = its ambient colour (default rgb), nodes = boxes in a row,
// each a child of the one before and 2 x size to its right). With skin=NAME the box is textured
// with picture NAME (its texture list names it; every face shows the whole picture): the
// picture doubles the lit colour where it is white, so a box under dim lights can still be
// drawn bright. Without skin it has no texture list.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {
// The box of nj::Box drawn with a texture: the same corners, normals and strips, each strip
// entry with u, v so that every face spans the picture once.
nj::Model SkinnedBox(float h, uint32_t diffuse, uint32_t ambient) {
    nj::Model m = nj::Box(h, diffuse, ambient);
    m.plist.clear();
    nj::PTexture(m.plist, 0);
    nj::PMaterial(m.plist, 19, 0, {diffuse, ambient});
    auto s = [](std::initializer_list<uint16_t> l) {
        std::vector<nj::StripEntry> out;
        int k = 0;
        for (uint16_t i : l) {
            out.push_back({i, uint16_t((k & 1) ? 255 : 0), uint16_t((k & 2) ? 255 : 0)});
            ++k;
        }
        return out;
    };
    nj::PStrips(m.plist, 65, 0, {s({0, 1, 2, 3, 6, 7, 4, 5}), s({2, 6, 0, 4, 1, 5, 3, 7})});
    nj::PEnd(m.plist);
    return m;
}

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
    const uint32_t ambient = 0xFF000000u | p.Rgb("ambient", rgb & 0xFFFFFF);
    const std::string skin = p.Str("skin");
    if (skin.empty()) {
        *out = nj::File({nj::ModelTree(nodes, {nj::Box(h, rgb, ambient)})});
    } else {
        *out = nj::File({nj::TextureList({skin}), nj::ModelTree(nodes, {SkinnedBox(h, rgb, ambient)})});
    }
    return true;
}

// Kind "njskin": the small enemies' box picture (".kpt", w x h, default 32): white panels with
// a border and a cross of rgb (default a light grey), so a box's faces and edges read at any
// size. Opaque everywhere.
bool NjSkinKind(const Row&, const Params& p, Bytes* out) {
    const int w = p.Int("w", 32), h = p.Int("h", 32);
    if (w < 8 || h < 8 || w > 256 || h > 256) return false;
    const uint32_t line = 0xFF000000u | p.Rgb("rgb", 0xA0A0A0);
    Image img(w, h, 0xFFFFFFFFu);
    const int edge = std::max(2, w / 10);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x < edge || y < edge || x >= w - edge || y >= h - edge;
            const bool cross = std::abs(2 * x + 1 - w) < edge || std::abs(2 * y + 1 - h) < edge;
            if (border || cross) img.At(x, y) = line;
        }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}
}  // namespace
MKMEDIA_KIND("nj", NjKind);
MKMEDIA_KIND("njskin", NjSkinKind);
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
