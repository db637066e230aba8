// Game steps per second of a logic-only run (nothing drawn or presented; the game steps but
// builds no draw records, as on the undrawn steps of a fast-forward): the real
// program, headless with pacing off, plays stage 1 from the direct start with MARVET
// (invulnerable, so the run is one play) and shot pressed every other frame. "steps_per_s"
// counts from the first stage frame on, so loading the stage is left out; "run_steps_per_s" is
// the whole run, start-up and shutdown included; "steps_per_cpu_s" counts the same steps as
// "steps_per_s" against the main thread's processor time, the figure that a busy machine
// changes least.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "src/game/game.h"
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/src/winmain.h"

namespace {
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kTimedFrom = 300;  // the stage plays by then
uint64_t gStopAt = 0;
std::chrono::steady_clock::time_point gTimedStart;
double gTimedCpuStart = 0.0;
uint64_t gTimedFirstStep = 0;

void MashAndStop(uint64_t presented) {
    // The key goes down before every odd frame and up before the even one after.
    compat::InjectKey("Z", presented % 2 == 0);
    if (presented == kTimedFrom) {
        gTimedStart = std::chrono::steady_clock::now();
        gTimedCpuStart = ThreadCpuSeconds();
        gTimedFirstStep = gTotalGameSteps;
    }
    if (presented == gStopAt && gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
}

void BM_LogicOnlyStageOne(benchmark::State& state) {
    for (auto _ : state) {
        gStopAt = uint64_t(state.range(0));
        compat::SetHeadless(true);
        compat::SetLogicOnly(nullptr);
        compat::SetPresentHook(MashAndStop);
        GameDebugStart = {1, 3, 0};
        DevFlags = 0x40;
        if (!gTimerSecondsSource) gTimerSecondsSource = [] { return double(gTotalGameSteps) / 60.0; };
        std::string line = "-vsync=no";
        const auto t0 = std::chrono::steady_clock::now();
        LoopSetGameEntry(GameFrameLoop);
        WinMain(nullptr, nullptr, line.data(), 1);
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds() - gTimedCpuStart;
        state.counters["steps_per_s"] =
            double(gTotalGameSteps - gTimedFirstStep) / std::chrono::duration<double>(t1 - gTimedStart).count();
        state.counters["steps_per_cpu_s"] = double(gTotalGameSteps - gTimedFirstStep) / cpu;
        state.counters["run_steps_per_s"] = double(gTotalGameSteps) / std::chrono::duration<double>(t1 - t0).count();
    }
}
// The program starts once per process, so this runs exactly once: 12,000 frames, about the
// first three and a half minutes of stage 1.
BENCHMARK(BM_LogicOnlyStageOne)->Arg(12000)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
