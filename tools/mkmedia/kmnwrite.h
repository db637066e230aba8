// Writer for ".kmn" motion sets (the layout is documented with the engine's reader in
// src/korun/krmotion.h). Header-only so that tests build the files they need with the same
// code as the media builder.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/mkmedia/lebytes.h"

namespace mkmedia::kmn {

using le::Bytes;
using le::F32;
using le::U16;
using le::U32;
using le::U8;

// A channel or an initialiser: its kind and the bytes of its key list (or value).
struct Block {
    int kind;
    Bytes bytes;
};
struct Entry {
    int32_t node;
    uint16_t endFrame;
    int16_t speed = 4096;
    std::vector<Block> channels;
    std::vector<Block> inits;
};

// Keys of the float channels 12 (position) and 13 (scale): {i16 frame, x, y, z}.
struct Key3 { int frame; float x, y, z; };
inline Bytes Keys3(const std::vector<Key3>& keys) {
    Bytes b;
    for (const Key3& k : keys) {
        U16(b, uint32_t(uint16_t(int16_t(k.frame))));
        F32(b, k.x);
        F32(b, k.y);
        F32(b, k.z);
    }
    return b;
}
// Keys of one i16 value after the frame (channels 11, 15, 41, 48).
inline Bytes Keys1(const std::vector<std::pair<int, int>>& keys) {
    Bytes b;
    for (auto [f, v] : keys) {
        U16(b, uint32_t(uint16_t(int16_t(f))));
        U16(b, uint32_t(uint16_t(int16_t(v))));
    }
    return b;
}

inline Bytes EntryBytes(const Entry& e) {
    Bytes b;
    U32(b, uint32_t(e.node));
    U16(b, e.endFrame);
    U16(b, uint32_t(uint16_t(e.speed)));
    U8(b, uint32_t(e.channels.size()));
    U8(b, uint32_t(e.inits.size()));
    const size_t table = b.size();
    b.resize(b.size() + 2 * (e.channels.size() + e.inits.size()));
    size_t i = 0;
    for (const auto* list : {&e.channels, &e.inits})
        for (const Block& k : *list) {
            b[table + 2 * i] = uint8_t(b.size());
            b[table + 2 * i + 1] = uint8_t(b.size() >> 8);
            ++i;
            U8(b, uint32_t(k.kind));
            U8(b, uint32_t(k.bytes.size()));
            b.insert(b.end(), k.bytes.begin(), k.bytes.end());
        }
    return b;
}

// A whole motion set; sizes = true writes the entry table as offset + sizes.
inline Bytes File(const std::vector<Entry>& entries, bool stopAtEnd, bool sizes = false) {
    Bytes b = {'K', 'M', 'N', 0};
    U8(b, uint32_t(entries.size()));
    U8(b, (stopAtEnd ? 1u : 0u) | (sizes ? 0x80u : 0u));
    size_t total = 0;
    for (const Entry& e : entries) total += e.channels.size();
    U16(b, uint32_t(total));
    std::vector<Bytes> bodies;
    for (const Entry& e : entries) bodies.push_back(EntryBytes(e));
    uint32_t at = 8 + 2 * uint32_t(entries.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        U16(b, sizes && i > 0 ? uint32_t(bodies[i - 1].size()) : at);
        at += uint32_t(bodies[i].size());
    }
    for (const Bytes& e : bodies) b.insert(b.end(), e.begin(), e.end());
    return b;
}

// A stage's background master: the scenery camera's flight (channel 12, position keys), one
// fixed turn (channel 14: x, y, z, w) and one field of view (channel 41, Angle16), to end.
inline Bytes CameraFlight(const std::vector<Key3>& pos, const float quat[4], int end, int fov) {
    Bytes rot;
    U16(rot, 0);
    U16(rot, 0);
    for (int k = 0; k < 4; ++k) F32(rot, quat[k]);
    Entry e{0, uint16_t(end), 4096, {}, {}};
    e.channels.push_back({12, Keys3(pos)});
    e.channels.push_back({14, rot});
    e.channels.push_back({41, Keys1({{0, fov}})});
    return File({e}, false);
}

}  // namespace mkmedia::kmn
