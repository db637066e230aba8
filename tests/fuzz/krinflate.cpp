// Fuzz target: krInflate on arbitrary bytes. The first two bytes choose the output room.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/korun/krinflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t room = (size_t(data[0]) | size_t(data[1]) << 8) * 4;
    std::vector<uint8_t> in(data + 2, data + size);  // exact size: reads past it are reported
    std::vector<uint8_t> out(room);
    const int32_t n = krInflate(in.data(), in.size(), out.data(), out.size());
    if (n < -1 || n > int32_t(room)) __builtin_trap();
    return 0;
}
