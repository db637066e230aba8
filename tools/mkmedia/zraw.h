// zlib's raw DEFLATE for the host programs: the data builder, the tests and the benchmarks.
// The game itself never links zlib; it reads these streams with its own krInflate.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <vector>

// A raw DEFLATE stream (no zlib header) of `data`.
inline std::vector<uint8_t> ZlibDeflateRaw(const std::vector<uint8_t>& data, int level = 9,
                                           int memLevel = 8, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy);
    std::vector<uint8_t> out(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
