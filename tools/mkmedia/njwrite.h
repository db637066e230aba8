// Writers for chunk files (the layout is documented with the engine's reader in
// src/korun/njcnk0.h): chunks with their "POF0" pointer lists, "NJCM" model trees with their
// vertex and polygon lists, and "NJTL" texture lists. Header-only so that tests build the
// files they need with the same code as the media builder.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/mkmedia/lebytes.h"

namespace mkmedia::nj {

using le::Bytes;
using le::F32;
using le::U16;
using le::U32;
using le::U8;
inline uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A chunk's data and the byte offsets of its pointer words (ascending).
struct Chunk {
    std::string tag;
    Bytes data;
    std::vector<uint32_t> pointers;
};

// The "POF0" list of pointer offsets, padded to 4 bytes with padding entries.
inline Bytes PointerList(const std::vector<uint32_t>& offsets) {
    Bytes b;
    uint32_t prev = 0;
    for (uint32_t off : offsets) {
        const uint32_t d = (off - prev) / 4;
        prev = off;
        if (d < 0x40) {
            U8(b, 0x40 | d);
        } else if (d < 0x4000) {
            U8(b, 0x80 | d >> 8);
            U8(b, d & 0xFF);
        } else {
            U8(b, 0xC0 | d >> 24);
            U8(b, (d >> 16) & 0xFF);
            U8(b, (d >> 8) & 0xFF);
            U8(b, d & 0xFF);
        }
    }
    while (b.size() % 4) U8(b, 0);
    return b;
}

inline void PutChunk(Bytes& out, const std::string& tag, const Bytes& data) {
    out.insert(out.end(), tag.begin(), tag.begin() + 4);
    U32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// A file of chunks, each followed by its pointer list.
inline Bytes File(const std::vector<Chunk>& chunks) {
    Bytes out;
    for (const Chunk& c : chunks) {
        PutChunk(out, c.tag, c.data);
        PutChunk(out, "POF0", PointerList(c.pointers));
    }
    return out;
}

// ---- chunk lists ----
// Vertex list chunks (32-bit words).
struct VertexPN { float x, y, z, nx, ny, nz; };
inline void VPositions(std::vector<uint32_t>& v, int first, const std::vector<VertexPN>& p) {  // type 34
    v.push_back(34 | uint32_t(p.size() * 3 + 1) << 16);
    v.push_back(uint32_t(first) | uint32_t(p.size()) << 16);
    for (const VertexPN& q : p)
        for (float f : {q.x, q.y, q.z}) v.push_back(FloatBits(f));
}
inline void VColoured(std::vector<uint32_t>& v, int first, const std::vector<VertexPN>& p, uint32_t argb) {  // 35
    v.push_back(35 | uint32_t(p.size() * 4 + 1) << 16);
    v.push_back(uint32_t(first) | uint32_t(p.size()) << 16);
    for (const VertexPN& q : p) {
        for (float f : {q.x, q.y, q.z}) v.push_back(FloatBits(f));
        v.push_back(argb);
    }
}
inline void VNormals(std::vector<uint32_t>& v, int first, const std::vector<VertexPN>& p) {  // type 41
    v.push_back(41 | uint32_t(p.size() * 6 + 1) << 16);
    v.push_back(uint32_t(first) | uint32_t(p.size()) << 16);
    for (const VertexPN& q : p)
        for (float f : {q.x, q.y, q.z, q.nx, q.ny, q.nz}) v.push_back(FloatBits(f));
}
inline void VEnd(std::vector<uint32_t>& v) { v.push_back(255); }

// Polygon list chunks (16-bit words).
inline void PTexture(std::vector<uint16_t>& p, int number) { p.push_back(8); p.push_back(uint16_t(number & 0x1FFF)); }
// Material chunk of type 17..23 with its colours (ARGB words) in the order the type holds them.
inline void PMaterial(std::vector<uint16_t>& p, int type, int flags, const std::vector<uint32_t>& colours) {
    p.push_back(uint16_t(type | flags << 8));
    p.push_back(uint16_t(colours.size() * 2));
    for (uint32_t c : colours) {
        p.push_back(uint16_t(c & 0xFFFF));
        p.push_back(uint16_t(c >> 16));
    }
}
// Strip chunk: type 64 (indices) or 65 (index, u, v per entry); a negative length reverses
// a strip's winding.
struct StripEntry { uint16_t index, u, v; };
inline void PStrips(std::vector<uint16_t>& p, int type, int flags, const std::vector<std::vector<StripEntry>>& strips,
                    const std::vector<bool>& reversed = {}) {
    std::vector<uint16_t> body;
    body.push_back(uint16_t(strips.size()));
    for (size_t i = 0; i < strips.size(); ++i) {
        const int n = int(strips[i].size());
        body.push_back(uint16_t(int16_t(i < reversed.size() && reversed[i] ? -n : n)));
        for (const StripEntry& e : strips[i]) {
            body.push_back(e.index);
            if (type == 65) {
                body.push_back(e.u);
                body.push_back(e.v);
            }
        }
    }
    body.push_back(0);
    p.push_back(uint16_t(type | flags << 8));
    p.push_back(uint16_t(body.size()));
    p.insert(p.end(), body.begin(), body.end());
}
inline void PRaw(std::vector<uint16_t>& p, uint16_t word) { p.push_back(word); }
inline void PEnd(std::vector<uint16_t>& p) { p.push_back(255); }

// ---- model trees ----
struct Model {
    std::vector<uint32_t> vlist;  // empty: no vertex list
    std::vector<uint16_t> plist;  // empty: no polygon list
    float centre[3] = {0, 0, 0};
    float radius = 1.0f;
};
struct Node {
    uint32_t flags = 0x400;        // rotation as a quaternion
    int model = -1;
    float pos[3] = {0, 0, 0};
    float quat[4] = {0, 0, 0, 1};  // x, y, z, w
    float scale[3] = {1, 1, 1};
    int child = -1, sibling = -1;
};

// An "NJCM" chunk: the nodes (node 0 first, at offset 0), the models, then the lists.
inline Chunk ModelTree(const std::vector<Node>& nodes, const std::vector<Model>& models) {
    Chunk c{"NJCM", {}, {}};
    const uint32_t nodeAt = 0, modelAt = uint32_t(nodes.size()) * 56;
    uint32_t listAt = modelAt + uint32_t(models.size()) * 24;
    std::vector<uint32_t> vAt(models.size()), pAt(models.size());
    for (size_t i = 0; i < models.size(); ++i) {
        vAt[i] = models[i].vlist.empty() ? 0 : listAt;
        listAt += uint32_t(models[i].vlist.size()) * 4;
        pAt[i] = models[i].plist.empty() ? 0 : listAt;
        listAt += uint32_t((models[i].plist.size() * 2 + 3) & ~size_t(3));
    }
    Bytes& b = c.data;
    auto ptr = [&](uint32_t target) {
        c.pointers.push_back(uint32_t(b.size()));
        U32(b, target);
    };
    for (const Node& n : nodes) {
        U32(b, n.flags);
        ptr(n.model >= 0 ? modelAt + 24 * uint32_t(n.model) : 0);
        for (float f : n.pos) F32(b, f);
        for (int i = 0; i < 3; ++i) F32(b, n.quat[i]);
        for (float f : n.scale) F32(b, f);
        ptr(n.child >= 0 ? nodeAt + 56 * uint32_t(n.child) : 0);
        ptr(n.sibling >= 0 ? nodeAt + 56 * uint32_t(n.sibling) : 0);
        F32(b, n.quat[3]);
    }
    for (size_t i = 0; i < models.size(); ++i) {
        ptr(vAt[i]);
        ptr(pAt[i]);
        for (float f : models[i].centre) F32(b, f);
        F32(b, models[i].radius);
    }
    for (const Model& m : models) {
        for (uint32_t w : m.vlist) U32(b, w);
        for (uint16_t w : m.plist) U16(b, w);
        while (b.size() % 4) U8(b, 0);
    }
    return c;
}

// An "NJTL" chunk naming pictures (without extension).
inline Chunk TextureList(const std::vector<std::string>& names) {
    Chunk c{"NJTL", {}, {}};
    Bytes& b = c.data;
    const uint32_t entries = 8;
    uint32_t nameAt = entries + 12 * uint32_t(names.size());
    c.pointers.push_back(0);
    U32(b, names.empty() ? 0 : entries);
    U32(b, uint32_t(names.size()));
    for (const std::string& s : names) {
        c.pointers.push_back(uint32_t(b.size()));
        U32(b, nameAt);
        U32(b, 0);
        U32(b, 0);
        nameAt += uint32_t(s.size() + 1);
    }
    for (const std::string& s : names) {
        b.insert(b.end(), s.begin(), s.end());
        U8(b, 0);
    }
    while (b.size() % 4) U8(b, 0);
    return c;
}

// A lit box of half size h around the origin: one model of 8 shared corners drawn as two
// strips of 4 faces, with a material of the given diffuse colour.
// A box of half edge h; with an ambient colour its material carries it too (type 19), else
// only the diffuse colour (type 17, ambient 0: lit by the lights alone).
inline Model Box(float h, uint32_t diffuse, uint32_t ambient = 0) {
    Model m;
    std::vector<VertexPN> v;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? h : -h, y = (i & 2) ? h : -h, z = (i & 4) ? h : -h;
        const float k = 0.57735f;
        v.push_back({x, y, z, x > 0 ? k : -k, y > 0 ? k : -k, z > 0 ? k : -k});
    }
    VNormals(m.vlist, 0, v);
    VEnd(m.vlist);
    if (ambient) PMaterial(m.plist, 19, 0, {diffuse, ambient});
    else PMaterial(m.plist, 17, 0, {diffuse});
    auto s = [](std::initializer_list<uint16_t> l) {
        std::vector<StripEntry> out;
        for (uint16_t i : l) out.push_back({i, 0, 0});
        return out;
    };
    PStrips(m.plist, 64, 0, {s({0, 1, 2, 3, 6, 7, 4, 5}), s({2, 6, 0, 4, 1, 5, 3, 7})});
    PEnd(m.plist);
    m.radius = h * 1.7320508f;
    return m;
}

}  // namespace mkmedia::nj
