// The slowest game steps of a whole stage: the real program, headless with pacing off, plays
// stage 3 from the direct start with MARVET (invulnerable, so the run is one play) and shot
// pressed every other frame, through both sections, the boss and its destruction. Every step
// builds its draw records as a drawn frame would, but the device draws none of them, so each
// step's time is the game's own: the logic pass and the draw-record build, without the drawing.
// Counted are the steps of the running stage after its first second that read nothing from
// disk (loading and the stage's entry are measured with the stage's load), by the main
// thread's processor time: "worst_us" the slowest, "p99_us" and "p999_us" the steps that 1 %
// and 0.1 % are slower than, "over_1ms_pct" the share slower than 1 ms, "mean_us" the mean,
// "steps" how many were counted, "worst_step" the game step (from the program's start) of the
// slowest. VK_WORSTSTEP_STAGE plays another stage (1 to 5) from its direct start instead;
// VK_WORSTSTEP_LIST=US prints each counted step slower than US microseconds (its game step and
// time) to stderr, to find the steps to profile.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

uint64_t gStopAt = 0;
double gStepStart = 0.0;
uint32_t gDiskAtStart = 0;
std::vector<double> gStepSeconds;
std::vector<uint64_t> gStepAt;  // the game step of each counted step
double gListOver = 0.0;         // seconds; 0: no list
// The stage's entry builds its world in its first steps (measured with the stage's load).
constexpr int kEntrySteps = 60;
int gStageSteps = 0;

void StepBegins() {
    gDiskAtStart = gDiskReadBytes;
    gStepStart = ThreadCpuSeconds();
}

void StepDone() {
    const double t = ThreadCpuSeconds() - gStepStart;
    gStageSteps = gStageActive ? gStageSteps + 1 : 0;
    if (gStageSteps <= kEntrySteps || gDiskReadBytes != gDiskAtStart) return;
    gStepSeconds.push_back(t);
    gStepAt.push_back(gTotalGameSteps);
    if (gListOver > 0.0 && t > gListOver)
        std::fprintf(stderr, "step %llu: %.0f us\n", static_cast<unsigned long long>(gTotalGameSteps), t * 1e6);
}

void MashAndStop(uint64_t presented) {
    compat::InjectKey("Z", presented % 2 == 0);
    if (presented == gStopAt && gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
}

// The step time that `share` of the counted steps exceed, in microseconds.
double SlowerThan(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0.0;
    const size_t at = std::min(sorted.size() - 1, size_t(double(sorted.size()) * (1.0 - share)));
    return sorted[at] * 1e6;
}

void BM_WorstStepStageThree(benchmark::State& state) {
    for (auto _ : state) {
        gStopAt = uint64_t(state.range(0));
        gStepSeconds.clear();
        gStepAt.clear();
        gStageSteps = 0;
        gStepSeconds.reserve(size_t(gStopAt));
        gStepAt.reserve(size_t(gStopAt));
        const char* list = std::getenv("VK_WORSTSTEP_LIST");
        gListOver = list ? std::atof(list) * 1e-6 : 0.0;
        const char* stage = std::getenv("VK_WORSTSTEP_STAGE");
        compat::SetHeadless(true);
        compat::SetLogicOnly(nullptr);
        compat::SetPresentHook(MashAndStop);
        gRecordsWhenUndrawn = 1;
        gPreStepHook = StepBegins;
        gGameStepDoneHook = StepDone;
        GameDebugStart = {stage ? std::atoi(stage) : 3, 3, 0};
        DevFlags = 0x40;
        if (!gTimerSecondsSource) gTimerSecondsSource = [] { return double(gTotalGameSteps) / 60.0; };
        std::string line = "-vsync=no";
        LoopSetGameEntry(GameFrameLoop);
        WinMain(nullptr, nullptr, line.data(), 1);
        gPreStepHook = nullptr;
        gGameStepDoneHook = nullptr;

        std::vector<double> sorted = gStepSeconds;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0.0;
        size_t over = 0;
        for (double s : sorted) {
            sum += s;
            over += s > 1e-3;
        }
        const double n = sorted.empty() ? 1.0 : double(sorted.size());
        state.counters["steps"] = double(sorted.size());
        const auto worst = std::max_element(gStepSeconds.begin(), gStepSeconds.end());
        state.counters["worst_step"] = worst == gStepSeconds.end() ? 0.0 : double(gStepAt[size_t(worst - gStepSeconds.begin())]);
        state.counters["worst_us"] = sorted.empty() ? 0.0 : sorted.back() * 1e6;
        state.counters["p99_us"] = SlowerThan(sorted, 0.01);
        state.counters["p999_us"] = SlowerThan(sorted, 0.001);
        state.counters["over_1ms_pct"] = 100.0 * double(over) / n;
        state.counters["mean_us"] = sum / n * 1e6;
    }
}
// The program starts once per process, so this runs exactly once: 25,000 frames, the whole
// stage with its boss.
BENCHMARK(BM_WorstStepStageThree)->Arg(25000)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
