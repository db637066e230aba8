#include <benchmark/benchmark.h>

#include <vector>

#include "win/api/ctxswitch.h"

namespace {
CtxFiber gMain, gOther;
void Bounce(void*) {
    for (;;) CtxSwitch(&gOther, &gMain);
}

// One round trip is two switches; the figure reported is per switch.
void BM_ContextSwitch(benchmark::State& state) {
    std::vector<char> stack(256 * 1024);
    CtxMake(&gOther, stack.data(), stack.size(), Bounce, nullptr);
    for (auto _ : state) CtxSwitch(&gMain, &gOther);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ContextSwitch);
}  // namespace

BENCHMARK_MAIN();
