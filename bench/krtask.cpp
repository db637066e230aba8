#include <benchmark/benchmark.h>

#include "src/korun/krtask.h"
#include "win/src/frame.h"

namespace {
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

void Spinner(KRTASK*) {
    for (;;) krTaskYield();
}

// One walk over two ready tasks: runner -> first -> second -> runner, three switches.
void BM_TaskSwitch(benchmark::State& state) {
    if (!gGameStackBase) gGameStackBase = gRegion;
    krTaskInit();
    krTaskMake(Spinner, 256);
    krTaskMake(Spinner, 256);
    krTaskWindowSet(0, 511);
    for (auto _ : state) krTaskYield();
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_TaskSwitch);

// A walk that only counts sleeping tasks down and runs nothing.
void BM_SleepingWalk(benchmark::State& state) {
    if (!gGameStackBase) gGameStackBase = gRegion;
    krTaskInit();
    for (int i = 0; i < KRTASK_MAX; ++i) krTaskMake(Spinner, 256)->sleep = -1;
    krTaskWindowSet(0, 511);
    for (auto _ : state) krTaskYield();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SleepingWalk);
}  // namespace

BENCHMARK_MAIN();
