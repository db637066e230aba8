// Coloured-quad models for the stage backgrounds: points, quads in strip order, the one
// builder that turns a list of quads into a single-strip chunk model, and the model file of a
// tree of such models (tools/mkmedia/stage*.cpp, st3bg.cpp).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkmedia/njwrite.h"

namespace mkmedia::quadmodel {

struct P3 {
    float x, y, z;
    bool operator==(const P3& o) const { return x == o.x && y == o.y && z == o.z; }
};
inline P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A scrambled 32-bit value of up to three integers (for the scenery's varied tiles).
inline uint32_t Hash(int a, int b, int c = 0) {
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u ^ uint32_t(c) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}
// The colour 0xRRGGBB with each channel scaled by k (clamped to 0..255).
inline uint32_t Tint(uint32_t rgb, float k) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= uint32_t(std::clamp(float((rgb >> sh) & 0xFF) * k, 0.0f, 255.0f)) << sh;
    return out;
}
// A quad in strip order (a-b-c and b-c-d), a-b-c counter-clockwise seen from outside.
struct Quad {
    P3 p[4];
    uint32_t rgb;
};

// Appends the quad a-b-c-d turned so that it faces outward.
inline void FaceAdd(std::vector<Quad>& quads, P3 a, P3 b, P3 c, P3 d, P3 outward, uint32_t rgb) {
    if (Dot(Cross(Sub(b, a), Sub(c, a)), outward) < 0) {
        std::swap(a, b);
        std::swap(c, d);
    }
    quads.push_back({{a, b, c, d}, rgb});
}

// A model of coloured vertices drawn as one strip (its own material says so): quads that continue the previous one's last
// edge follow on directly, others are joined by two repeated entries (the parity stays).
inline nj::Model StripModelBuild(const std::vector<Quad>& quads) {
    nj::Model m;
    if (quads.empty()) return m;
    std::vector<uint32_t>& v = m.vlist;
    const size_t count = quads.size() * 4;
    v.push_back(35 | uint32_t(count * 4 + 1) << 16);
    v.push_back(0 | uint32_t(count) << 16);
    P3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    std::vector<nj::StripEntry> strip;
    for (size_t q = 0; q < quads.size(); ++q) {
        const Quad& quad = quads[q];
        const uint16_t base = uint16_t(q * 4);
        if (q > 0) {
            const Quad& prev = quads[q - 1];
            if (!(prev.p[2] == quad.p[0] && prev.p[3] == quad.p[1])) {
                strip.push_back({uint16_t(base - 1), 0, 0});
                strip.push_back({base, 0, 0});
            }
        }
        for (int k = 0; k < 4; ++k) {
            const P3& p = quad.p[k];
            for (float f : {p.x, p.y, p.z}) v.push_back(nj::FloatBits(f));
            v.push_back(0xFF000000u | quad.rgb);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            strip.push_back({uint16_t(base + k), 0, 0});
        }
    }
    nj::VEnd(v);
    // A material of diffuse -1 (the vertex colours): the drawer keeps a material from one model
    // to the next, and these models must never draw in the colour of the last one drawn.
    nj::PMaterial(m.plist, 17, 0, {0xFFFFFFFFu});
    nj::PStrips(m.plist, 64, 0, {strip});
    nj::PEnd(m.plist);
    m.centre[0] = (lo.x + hi.x) / 2;
    m.centre[1] = (lo.y + hi.y) / 2;
    m.centre[2] = (lo.z + hi.z) / 2;
    const P3 half{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    m.radius = std::sqrt(Dot(half, half));
    return m;
}

// A model file of one tree of quad models. Shape is any type with a `quads` list. Node 0 holds
// root's model (none when root has no quads); the children follow as node 0's children in
// order, each node placed at its offset, so node k + 1 is children[k] (motions address them so).
template <class Shape>
std::vector<uint8_t> TreeFileBuild(const Shape& root, const std::vector<std::pair<P3, Shape>>& children) {
    std::vector<nj::Node> nodes(1);
    std::vector<nj::Model> models;
    if (!root.quads.empty()) {
        nodes[0].model = 0;
        models.push_back(StripModelBuild(root.quads));
    }
    for (size_t k = 0; k < children.size(); ++k) {
        nj::Node n;
        n.model = int(models.size());
        n.pos[0] = children[k].first.x;
        n.pos[1] = children[k].first.y;
        n.pos[2] = children[k].first.z;
        models.push_back(StripModelBuild(children[k].second.quads));
        nodes.push_back(n);
        const int at = int(nodes.size()) - 1;
        if (k == 0) nodes[0].child = at;
        else nodes[size_t(at - 1)].sibling = at;
    }
    return nj::File({nj::ModelTree(nodes, models)});
}

}  // namespace mkmedia::quadmodel
