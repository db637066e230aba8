// RIFF WAVE images for the sound tests, written field by field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wavedata {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// A PCM WAVE image of the given samples (16-bit; interleaved when stereo). extraChunk, when
// not empty, is put between "fmt " and "data" as a chunk named "junk".
inline std::vector<uint8_t> Wave16(const std::vector<int16_t>& samples, int channels = 1, int rate = 22050,
                                   const std::vector<uint8_t>& extraChunk = {}) {
    std::vector<uint8_t> b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    const uint32_t extra = extraChunk.empty() ? 0 : uint32_t(8 + extraChunk.size() + (extraChunk.size() & 1));
    PutTag(b, "RIFF");
    Put32(b, 4 + 24 + extra + 8 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate * channels * 2));
    Put16(b, uint32_t(channels * 2));
    Put16(b, 16);
    if (!extraChunk.empty()) {
        PutTag(b, "junk");
        Put32(b, uint32_t(extraChunk.size()));
        b.insert(b.end(), extraChunk.begin(), extraChunk.end());
        if (extraChunk.size() & 1) b.push_back(0);
    }
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : samples) Put16(b, uint16_t(s));
    return b;
}

// A sample pattern in which no two frames of the first 2^20 are alike: frame i holds
// (i mod 30000) in the left channel and (i / 30000) - 16000 in the right.
inline std::vector<int16_t> Ramp(int frames, int channels) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(int16_t(i % 30000));
        if (channels == 2) s.push_back(int16_t(i / 30000 - 16000));
    }
    return s;
}

}  // namespace wavedata
