// Little-endian field readers: the one way stored bytes become numbers.
//
// Every file image the engine, the platform and the game read is little-endian and read field
// by field through these, never by copying bytes over a struct. Two forms:
//   krLeU32(p)       reads at p; the caller has already checked that the field lies inside
//                    its image.
//   krLeU32(p, end)  bounded: reads the field only when [p, p + size) lies inside [p, end);
//                    a field that runs past end (or an end before p) reads as 0. Never reads
//                    at or past end.
// Signed forms are two's complement; krLeF32 is the IEEE single of the 32-bit word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t krLeU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t krLeU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int16_t krLeS16(const uint8_t* p) { return int16_t(krLeU16(p)); }
inline int32_t krLeS32(const uint8_t* p) { return int32_t(krLeU32(p)); }
inline float krLeF32(const uint8_t* p) {
    const uint32_t u = krLeU32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// True when n bytes from p lie inside [p, end).
inline bool krLeFits(const uint8_t* p, const uint8_t* end, size_t n) {
    return p && end && p <= end && size_t(end - p) >= n;
}
inline uint16_t krLeU16(const uint8_t* p, const uint8_t* end) { return krLeFits(p, end, 2) ? krLeU16(p) : 0; }
inline uint32_t krLeU32(const uint8_t* p, const uint8_t* end) { return krLeFits(p, end, 4) ? krLeU32(p) : 0; }
inline int16_t krLeS16(const uint8_t* p, const uint8_t* end) { return krLeFits(p, end, 2) ? krLeS16(p) : 0; }
inline int32_t krLeS32(const uint8_t* p, const uint8_t* end) { return krLeFits(p, end, 4) ? krLeS32(p) : 0; }
inline float krLeF32(const uint8_t* p, const uint8_t* end) { return krLeFits(p, end, 4) ? krLeF32(p) : 0.0f; }
