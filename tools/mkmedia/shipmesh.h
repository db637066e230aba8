// The flat-shaded, swatch-painted meshes the player-ship generators build their models from
// (tools/mkmedia/ship.cpp and the familiars' generators): points, triangles and quads each
// painted with one swatch of a 64 x 64 swatch picture, closed lofts through elliptic rings,
// written as one lit, textured model.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/mkmedia/njwrite.h"

namespace mkmedia::shipmesh {

struct V3 {
    float x, y, z;
};
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Unit(V3 a) {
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

// A closed loft through cross-sections (each a ring of points, all of one count), capped at
// both ends with fans to the rings' centres.
inline void Loft(Mesh& m, const std::vector<std::vector<V3>>& rings, const std::vector<int>& swatches, int capFront,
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
inline std::vector<V3> Ring(float z, float w, float h, float y, int n) {
    std::vector<V3> r;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.5) / n;
        r.push_back({float(w * std::cos(a)), float(y + h * std::sin(a)), z});
    }
    return r;
}

// A rotation quaternion {x, y, z, w}: roll about z, then pitch about x, then yaw about y (degrees).
inline void QuatOf(float rollDeg, float pitchDeg, float yawDeg, float out[4]) {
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

}  // namespace mkmedia::shipmesh
