// Test-side ".kar" writer with control over the directory, and a raw DEFLATE helper (zlib).
#pragma once
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkmedia/zraw.h"

namespace kartest {

using Bytes = std::vector<uint8_t>;

inline Bytes Deflate(const Bytes& data) { return ZlibDeflateRaw(data); }

// u32 unpacked size, then raw DEFLATE: the form of compressed entries and "z" files.
inline Bytes Pack(const Bytes& data) {
    Bytes out(4);
    for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(data.size() >> (8 * i));
    const Bytes z = Deflate(data);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline void U16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}

inline uint16_t Hash(const std::string& key) {
    int h = 101 * int(key.size());
    for (char c : key) h += static_cast<signed char>(c);
    return uint16_t(h & 0xFFFF);
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Form83(const std::string& name) {
    const std::string low = Lower(name);
    const size_t dot = low.find('.');
    std::string base = low.substr(0, dot).substr(0, 8);
    std::string out = base + std::string(8 - base.size(), ' ');
    if (dot != std::string::npos) out += low.substr(dot);
    out = out.substr(0, 12);
    return out + std::string(12 - out.size(), ' ');
}

struct Entry {
    std::string name;  // as the directory holds it
    uint32_t id;
    Bytes data;        // unpacked; packed here when id bit 31 is set
};

// flags: 1 named, 2 hashed, 4 lower-case names. Names go into the hashed directory as given
// (lower-cased when flag 4); slots are taken by linear probing in entry order.
inline Bytes Build(uint16_t flags, const std::vector<Entry>& entries) {
    const uint32_t n = uint32_t(entries.size());
    Bytes dir;
    if (flags & 2) {
        std::vector<std::pair<uint32_t, uint32_t>> slots(2 * n, {0, 0});
        std::vector<bool> used(2 * n);
        Bytes names;
        for (uint32_t i = 0; i < n; ++i) {
            const std::string key = (flags & 4) ? Lower(entries[i].name) : entries[i].name;
            const uint16_t h = Hash(key);
            uint32_t s = h % (2 * n);
            while (used[s]) s = (s + 1) % (2 * n);
            used[s] = true;
            slots[s] = {h, uint32_t(names.size())};
            U16(names, i);
            U16(names, 0);
            names.insert(names.end(), key.begin(), key.end());
            names.push_back(0);
        }
        for (auto [h, off] : slots) {
            U16(dir, h);
            U16(dir, off);
        }
        dir.insert(dir.end(), names.begin(), names.end());
    }
    Bytes out = {'K', 'A', 'R', 0};
    U16(out, flags);
    U16(out, n);
    const size_t table = out.size();
    out.resize(out.size() + 4 * n);
    out.insert(out.end(), dir.begin(), dir.end());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = uint32_t(out.size());
        for (int k = 0; k < 4; ++k) out[table + 4 * i + size_t(k)] = uint8_t(at >> (8 * k));
        const std::string form = Form83(entries[i].name);
        out.insert(out.end(), form.begin(), form.end());
        U32(out, entries[i].id);
        const Bytes data = (entries[i].id & 0x80000000u) ? Pack(entries[i].data) : entries[i].data;
        U32(out, uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace kartest
