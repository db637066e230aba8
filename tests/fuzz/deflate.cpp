// Fuzz target: DeflateCompress on arbitrary bytes, read back with krInflate and compared. The
// first byte chooses the level; the rest is the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/korun/deflate.h"
#include "src/korun/krinflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int level = 1 + data[0] % 9;
    std::vector<uint8_t> in(data + 1, data + size);  // exact size: reads past it are reported
    std::vector<uint8_t> stream(in.size() + DEFLATE_OUTPUT_SLACK);
    const int32_t n = DeflateCompress(in.data(), stream.data(), level, in.size(), stream.size());
    if (n <= 0) __builtin_trap();
    stream.resize(size_t(n));
    std::vector<uint8_t> out(in.size() + 1);
    if (krInflate(stream.data(), stream.size(), out.data(), in.size()) != int32_t(in.size())) __builtin_trap();
    if (!in.empty() && std::memcmp(out.data(), in.data(), in.size()) != 0) __builtin_trap();
    return 0;
}
