// DeflateCompress next to zlib's raw deflate at the same level, in MB/s of input, with the
// compressed size as a fraction of the input ("ratio").
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "src/korun/deflate.h"
#include "tests/testdata.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReplayLike() { return testdata::ReplayLike(216000, 3); }  // one hour of frames
Bytes TextLike() { return testdata::TextLike(1u << 20, 7); }

// The fixed seed gives the same bytes on every run. Random data hardly compresses, so its ratio
// stays near 1.
Bytes RandomBytes() {
    std::mt19937 rng(9);
    Bytes b(1u << 20);
    for (auto& c : b) c = uint8_t(rng());
    return b;
}

// All three inputs are built on the first call and kept, so the repeated calls the library makes
// to a benchmark reuse them. The order must match kNames, as both are indexed by the first
// argument.
const Bytes& Input(int which) {
    static const Bytes inputs[] = {ReplayLike(), TextLike(), RandomBytes()};
    return inputs[which];
}
const char* const kNames[] = {"replay", "text", "random"};

void BM_DeflateCompress(benchmark::State& state) {
    const Bytes& in = Input(int(state.range(0)));
    const int level = int(state.range(1));
    Bytes out(in.size() + DEFLATE_OUTPUT_SLACK);
    int32_t n = 0;
    for (auto _ : state) {
        n = DeflateCompress(in.data(), out.data(), level, in.size(), out.size());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.counters["ratio"] = double(n) / double(in.size());
    state.SetLabel(kNames[state.range(0)]);
}

void BM_ZlibDeflate(benchmark::State& state) {
    const Bytes& in = Input(int(state.range(0)));
    const int level = int(state.range(1));
    z_stream z{};
    // Negative window bits ask for raw deflate with a 32 KB window, so no zlib header or checksum
    // is counted in the ratio.
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is taken after deflateInit2. With this
    // much room a single Z_FINISH call can complete the stream.
    Bytes out(deflateBound(&z, in.size()));
    uLong n = 0;
    for (auto _ : state) {
        // Resetting keeps the allocated state and level, leaving allocation outside the timing,
        // and zeroes total_out, which is read below as this pass's size.
        deflateReset(&z);
        z.next_in = const_cast<uint8_t*>(in.data());
        z.avail_in = uInt(in.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        n = z.total_out;
        benchmark::DoNotOptimize(n);
    }
    deflateEnd(&z);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.counters["ratio"] = double(n) / double(in.size());
    state.SetLabel(kNames[state.range(0)]);
}

void Args(benchmark::internal::Benchmark* b) {
    for (int input = 0; input < 3; ++input)
        for (int level : {1, 6, 8}) b->Args({input, level});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DeflateCompress)->Apply(Args);
BENCHMARK(BM_ZlibDeflate)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
