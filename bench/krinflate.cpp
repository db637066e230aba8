// krInflate next to zlib's raw inflate on the same streams, in MB/s of unpacked output.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "src/korun/krinflate.h"
#include "tests/testdata.h"
#include "tools/mkmedia/zraw.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 512 x 512 32-bit picture of flat shapes, gradients and a little noise.
Bytes PictureLike() {
    // The fixed seed makes every call return the same bytes, which Get relies on when it builds
    // the picture twice.
    std::mt19937 rng(5);
    const int w = 512, h = 512;
    Bytes p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(size_t(y) * w + x) * 4];
            const bool disc = (x - 200) * (x - 200) + (y - 260) * (y - 260) < 120 * 120;
            const bool box = x > 300 && x < 480 && y > 40 && y < 200;
            // Halving keeps the gradient within a byte: x = 511 gives 255.
            px[0] = disc ? 30 : box ? 220 : uint8_t(x / 2);
            px[1] = disc ? 180 : box ? 40 : uint8_t(y / 2);
            // Bands 16 pixels wide along the diagonal, with noise in the two lowest bits: x + y =
            // 300 gives 32 to 35.
            px[2] = uint8_t(((x + y) & 0xF0) | (rng() & 3));
            px[3] = 255;
        }
    return p;
}

Bytes TextLike() { return testdata::TextLike(1u << 20, 7); }
Bytes Deflate(const Bytes& data) { return ZlibDeflateRaw(data); }

struct Input {
    Bytes plain, packed;
};
// The first call builds both inputs, whichever is asked for; the benchmarks call it ahead of their
// loops, so generating and packing stay untimed.
const Input& Get(int which) {
    static const Input picture{PictureLike(), Deflate(PictureLike())};
    static const Input text{TextLike(), Deflate(TextLike())};
    return which == 0 ? picture : text;
}

void BM_krInflate(benchmark::State& state) {
    const Input& in = Get(int(state.range(0)));
    Bytes out(in.plain.size());
    for (auto _ : state) {
        const int32_t n = krInflate(in.packed.data(), in.packed.size(), out.data(), out.size());
        if (n != int32_t(in.plain.size())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.plain.size()));
    state.SetLabel(state.range(0) == 0 ? "picture" : "text");
}

void BM_zlibInflate(benchmark::State& state) {
    const Input& in = Get(int(state.range(0)));
    Bytes out(in.plain.size());
    z_stream z{};
    // Negative window bits select raw deflate, with no zlib header or checksum, and a 32 KB
    // window.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        // Rewinds the stream but keeps its allocated state, so the loop doesn't pay for setup each
        // time.
        inflateReset(&z);
        z.next_in = const_cast<uint8_t*>(in.packed.data());
        z.avail_in = uInt(in.packed.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        // The output buffer is exactly the plain size, so a single call has to reach the end of
        // the stream.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.plain.size()));
    state.SetLabel(state.range(0) == 0 ? "picture" : "text");
}

BENCHMARK(BM_krInflate)->Arg(0)->Arg(1);
BENCHMARK(BM_zlibInflate)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
