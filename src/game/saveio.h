// Little-endian cursors over the byte images of the save blocks. Every field is written and read
// one at a time; a cursor never touches a byte outside [begin, end). A write or read that does
// not fit stores nothing (a read gives 0) and clears ok, which stays cleared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct SaveWriter {
    uint8_t* p;
    uint8_t* end;
    bool ok = true;

    SaveWriter(uint8_t* data, size_t size) : p(data), end(data + size) {}
    bool Room(size_t n) {
        if (!ok || size_t(end - p) < n) ok = false;
        return ok;
    }
    void U8(uint32_t v) {
        if (Room(1)) *p++ = uint8_t(v);
    }
    void U16(uint32_t v) {
        if (Room(2)) p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p += 2;
    }
    void U32(uint32_t v) {
        if (Room(4)) p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24), p += 4;
    }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bytes(const void* src, size_t n) {
        if (Room(n)) std::memcpy(p, src, n), p += n;
    }
    void Zero(size_t n) {
        if (Room(n)) std::memset(p, 0, n), p += n;
    }
};

struct SaveReader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    SaveReader(const uint8_t* data, size_t size) : p(data), end(data + size) {}
    bool Have(size_t n) {
        if (!ok || size_t(end - p) < n) ok = false;
        return ok;
    }
    uint32_t U8() { return Have(1) ? *p++ : 0; }
    uint32_t U16() {
        if (!Have(2)) return 0;
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        p += 2;
        return v;
    }
    uint32_t U32() {
        if (!Have(4)) return 0;
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        p += 4;
        return v;
    }
    int32_t I8() { return int8_t(uint8_t(U8())); }
    int32_t I16() { return int16_t(uint16_t(U16())); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    void Bytes(void* dst, size_t n) {
        if (Have(n)) std::memcpy(dst, p, n), p += n;
    }
    void Skip(size_t n) {
        if (Have(n)) p += n;
    }
};
