// Game steps per second of the real frame loop, headless, with pacing off: the whole program
// runs once for a fixed number of presented frames, each running 16 game steps (as replay
// fast-forward does), so the figure is dominated by the loop and the game frames rather than
// by clearing and presenting the picture through llvmpipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "src/game/game.h"
#include "win/compat/compat.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/src/winmain.h"

namespace {
uint64_t gStopAt = 0;
void StopAfter(uint64_t presented) {
    if (presented == gStopAt && gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
}

void BM_FrameLoopStepsPerSecond(benchmark::State& state) {
    for (auto _ : state) {
        gStopAt = uint64_t(state.range(0));
        compat::SetHeadless(true);
        compat::SetPresentHook(StopAfter);
        std::string line = "-vsync=no";
        gStepCountOverride = 16;
        auto t0 = std::chrono::steady_clock::now();
        LoopSetGameEntry(GameFrameLoop);
        WinMain(nullptr, nullptr, line.data(), 1);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["steps_per_s"] = double(gTotalGameSteps) / s;
        state.counters["presented_per_s"] = double(gStopAt) / s;
    }
}
// The program starts once per process, so this runs exactly once.
BENCHMARK(BM_FrameLoopStepsPerSecond)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
