// The LZ encoder of the glyph bitmaps in "font.bin": the exact inverse of the game's
// DecodeLzGlyph (win/api/font.h, where the stream format is written down). Header only, so
// the tests can round-trip the game's decoder against it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkmedia {

// Encodes data into one stream ending in the end code. Matches are found greedily (longest
// first, nearest first on a tie) within the last 4,096 bytes; a match of 2 is taken only at a
// distance of 64 or less (the short form), longer ones take the cheapest form that holds them.
inline std::vector<uint8_t> LzGlyphEncode(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t flagAt = 0;
    int flagsUsed = 8;  // no flag byte yet: the first flag reserves one
    auto flag = [&](int bit) {
        if (flagsUsed == 8) {
            flagAt = out.size();
            out.push_back(0);
            flagsUsed = 0;
        }
        if (bit) out[flagAt] = uint8_t(out[flagAt] | (1u << flagsUsed));
        ++flagsUsed;
    };
    size_t pos = 0;
    while (pos < size) {
        size_t bestLen = 0, bestDist = 0;
        const size_t maxDist = pos < 4096 ? pos : 4096;
        for (size_t dist = 1; dist <= maxDist; ++dist) {
            size_t len = 0;
            // Byte by byte from the output, so a match may overlap the bytes it makes.
            while (len < 257 && pos + len < size && data[pos + len] == data[pos - dist + len]) ++len;
            if (len > bestLen) {
                bestLen = len;
                bestDist = dist;
            }
        }
        // A 2-byte match has only the short form (distance 64 at most).
        if (bestLen < 2 || (bestLen == 2 && bestDist > 64)) bestLen = 0;
        if (bestLen == 0) {
            flag(1);
            out.push_back(data[pos]);
            ++pos;
        } else if (bestLen <= 5 && bestDist <= 64) {
            flag(0);
            flag(1);
            out.push_back(uint8_t((bestLen - 2) << 6 | (64 - bestDist)));
            pos += bestLen;
        } else {
            const uint32_t d = uint32_t(4096 - bestDist);
            flag(0);
            flag(0);
            if (bestLen <= 17) {
                out.push_back(uint8_t((bestLen - 2) << 4 | d >> 8));
                out.push_back(uint8_t(d & 0xFF));
            } else {
                out.push_back(uint8_t(d >> 8));
                out.push_back(uint8_t(d & 0xFF));
                out.push_back(uint8_t(bestLen - 2));
            }
            pos += bestLen;
        }
    }
    // The end code: a long match whose length byte is 0.
    flag(0);
    flag(0);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    return out;
}

inline std::vector<uint8_t> LzGlyphEncode(const std::vector<uint8_t>& data) {
    return LzGlyphEncode(data.data(), data.size());
}

}  // namespace mkmedia
