// Writer for chunk motions (".njm": one "NMDM" or "NCAM" chunk with its "POF0" list; the
// layout is documented with the engine's reader in src/korun/krmotion.h). Header-only so that
// tests build the files they need with the same code as the media builder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkmedia/njwrite.h"

namespace mkmedia::njm {

using le::Bytes;

constexpr uint32_t kPos = 0x1, kAng = 0x2, kScl = 0x4, kVec = 0x8, kTarget = 0x40, kRoll = 0x80,
                   kAngle = 0x100, kQuat = 0x2000;

// One key: its frame and up to four values (x, y, z[, w]; an angle or roll in v[0], written
// as i32 in 65536ths of a turn).
struct Key {
    int frame;
    float v[4] = {0, 0, 0, 0};
};
// The key lists of one node by element flag; an element of the file a node lacks has no keys.
struct NodeKeys {
    std::vector<std::pair<uint32_t, std::vector<Key>>> lists;
    const std::vector<Key>* Find(uint32_t flag) const {
        for (const auto& [f, k] : lists)
            if (f == flag) return &k;
        return nullptr;
    }
};

inline int KeyBytes(uint32_t flag) {
    if (flag == kQuat) return 20;
    if (flag == kRoll || flag == kAngle) return 8;
    return 16;
}

// The chunk of a motion of frames frames whose records are the nodes (in the model's
// depth-first order) and whose element flags are flags.
inline nj::Chunk Chunk(const std::string& tag, int frames, uint32_t flags, const std::vector<NodeKeys>& nodes) {
    nj::Chunk c{tag, {}, {}};
    Bytes& b = c.data;
    std::vector<uint32_t> elements;
    for (uint32_t f = 1; f <= 0x2000; f <<= 1)
        if (flags & f) elements.push_back(f);
    const uint32_t e = uint32_t(elements.size());
    const uint32_t table = 12;
    uint32_t keysAt = table + 8 * e * uint32_t(nodes.size());
    c.pointers.push_back(0);
    le::U32(b, table);
    le::U32(b, uint32_t(frames));
    le::U16(b, flags);
    le::U16(b, e);
    for (const NodeKeys& n : nodes) {
        std::vector<uint32_t> counts;
        for (uint32_t f : elements) {
            const std::vector<Key>* k = n.Find(f);
            const uint32_t count = k ? uint32_t(k->size()) : 0;
            c.pointers.push_back(uint32_t(b.size()));
            le::U32(b, count ? keysAt : 0);
            keysAt += count * uint32_t(KeyBytes(f));
            counts.push_back(count);
        }
        for (uint32_t count : counts) le::U32(b, count);
    }
    for (const NodeKeys& n : nodes)
        for (uint32_t f : elements)
            if (const std::vector<Key>* k = n.Find(f))
                for (const Key& key : *k) {
                    le::U32(b, uint32_t(key.frame));
                    if (f == kRoll || f == kAngle) {
                        le::U32(b, uint32_t(int32_t(key.v[0])));
                    } else if (f == kAng) {
                        for (int i = 0; i < 3; ++i) le::U32(b, uint32_t(int32_t(key.v[i])));
                    } else {
                        for (int i = 0; i < (f == kQuat ? 4 : 3); ++i) le::F32(b, key.v[i]);
                    }
                }
    // Null list pointers are not pointers.
    std::vector<uint32_t> listed;
    for (uint32_t off : c.pointers) {
        const uint32_t v = uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                           uint32_t(b[off + 3]) << 24;
        if (off == 0 || v != 0) listed.push_back(off);
    }
    c.pointers = listed;
    return c;
}

// A whole ".njm" file of an object motion.
inline Bytes File(int frames, uint32_t flags, const std::vector<NodeKeys>& nodes, const std::string& tag = "NMDM") {
    return nj::File({Chunk(tag, frames, flags, nodes)});
}

}  // namespace mkmedia::njm
