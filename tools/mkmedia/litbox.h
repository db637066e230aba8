// Lit boxes for the boss models: a box of vertex normals pointing out of its corners and one
// diffuse material colour, drawn as two strips (tools/mkmedia/st3boss.cpp, st4boss.cpp).
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/mkmedia/njwrite.h"

namespace mkmedia::litbox {

// A box of half sizes (hx, hy, hz) centred at (cx, cy, cz) in its node's frame.
inline nj::Model Box(float cx, float cy, float cz, float hx, float hy, float hz, uint32_t diffuse) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? hx : -hx, y = (i & 2) ? hy : -hy, z = (i & 4) ? hz : -hz;
        const float k = 0.57735f;
        v.push_back({x + cx, y + cy, z + cz, x > 0 ? k : -k, y > 0 ? k : -k, z > 0 ? k : -k});
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 19, 0, {diffuse, diffuse});
    auto s = [](std::initializer_list<uint16_t> l) {
        std::vector<nj::StripEntry> o;
        for (uint16_t i : l) o.push_back({i, 0, 0});
        return o;
    };
    nj::PStrips(m.plist, 64, 0, {s({0, 1, 2, 3, 6, 7, 4, 5}), s({2, 6, 0, 4, 1, 5, 3, 7})});
    nj::PEnd(m.plist);
    const float ax = hx + std::fabs(cx), ay = hy + std::fabs(cy), az = hz + std::fabs(cz);
    m.radius = std::sqrt(ax * ax + ay * ay + az * az);
    return m;
}

}  // namespace mkmedia::litbox
