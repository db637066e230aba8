// Inputs shared by the tests and benchmarks: random bytes, text made of the game's words,
// replay-like per-frame records, and whole files read from the build's media tree.
#pragma once
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace testdata {

using Bytes = std::vector<uint8_t>;

inline Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b) c = uint8_t(rng());
    return b;
}

inline Bytes TextLike(size_t n, uint32_t seed) {
    static const char* words[] = {"the ", "stage ", "boss ", "fires ", "bullets ", "at ", "player ",
                                  "score ", "x8 ", "tension ", "gauge ", "and ", "a ", "ship\n"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) s += words[rng() % 14];
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

// Per-frame records as a replay stores them: two input words that change now and then, and a
// draw count that climbs by small steps.
inline Bytes ReplayLike(size_t frames, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    uint16_t held[2] = {0, 0};
    uint32_t draws = 0;
    for (size_t f = 0; f < frames; ++f) {
        for (uint16_t& h : held)
            if (rng() % 23 == 0) h = uint16_t(rng() & 0x3F);
        draws += rng() % 4 == 0 ? rng() % 40 : 0;
        for (uint16_t h : held) b.push_back(uint8_t(h)), b.push_back(uint8_t(h >> 8));
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(draws >> (8 * i)));
    }
    return b;
}

// The whole file, or nothing when it cannot be opened.
inline Bytes ReadWholeFile(const char* path) {
    Bytes image;
    FILE* f = std::fopen(path, "rb");
    if (!f) return image;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) image.insert(image.end(), buf, buf + n);
    std::fclose(f);
    return image;
}

}  // namespace testdata
