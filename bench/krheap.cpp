/*
 * Times three allocators in rounds that fill 256 slots and then empty them again, so no round
 * leaves blocks behind for the next. The fixed and handle heaps cycle through a table of mixed
 * sizes, while the pool hands out blocks from one pool made before timing starts. Throughput
 * counts each allocation and each free as one item.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmem.h"

namespace {
// Sizes of a scene's worth of engine records and buffers.
constexpr size_t kSizes[] = {48, 256, 1024, 100, 4096, 600, 32, 2000};
// A multiple of the eight sizes, so a round asks for each size 32 times, 260,992 bytes in all.
constexpr int kLive = 256;

// Each iteration allocates and frees kLive blocks in an interleaved order (two operations each).
void BM_StaticHeapAllocFree(benchmark::State& state) {
    krSystemKorunInit();
    std::vector<void*> live(kLive);
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i) live[i] = krMallocMalloc("bench", kSizes[i % 8], i);
        for (int i = 0; i < kLive; i += 2) krMallocFree(live[i]);
        for (int i = 1; i < kLive; i += 2) krMallocFree(live[i]);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * kLive * 2);
}
BENCHMARK(BM_StaticHeapAllocFree);

void BM_HandleHeapAllocFree(benchmark::State& state) {
    krSystemKorunInit();
    std::vector<void*> live(kLive);
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i) {  // every other block movable
            live[i] = nullptr;
            // Odd blocks are given their slot's address and later freed through it, so the vector
            // must not reallocate while they are live.
            void* p = kr_mem_alloc(krMemHeap, (i & 1) ? &live[i] : nullptr, kSizes[i % 8], 0);
            if (!(i & 1)) live[i] = p;
        }
        for (int i = 0; i < kLive; i += 2) krMemFree(live[i]);
        for (int i = 1; i < kLive; i += 2) krMemFreePtr(&live[i]);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * kLive * 2);
}
BENCHMARK(BM_HandleHeapAllocFree);

void BM_PoolAllocFree(benchmark::State& state) {
    krSystemKorunInit();
    KRMEM_POOL* pool = krMemPoolCreate(100, "Bench");
    std::vector<void*> live(kLive);
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i) live[i] = krMemPoolAlloc(pool);
        for (int i = kLive - 1; i >= 0; --i) krMemPoolFree(live[i], pool);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * kLive * 2);
}
BENCHMARK(BM_PoolAllocFree);
}  // namespace

BENCHMARK_MAIN();
