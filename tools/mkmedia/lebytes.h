// Little-endian fields appended to a byte image, for the header-only file writers.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace mkmedia::le {

using Bytes = std::vector<uint8_t>;

inline void U8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
inline void U16(Bytes& b, uint32_t v) { U8(b, v); U8(b, v >> 8); }
inline void U32(Bytes& b, uint32_t v) { U16(b, v & 0xFFFF); U16(b, v >> 16); }
inline void F32(Bytes& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(b, u);
}

}  // namespace mkmedia::le
