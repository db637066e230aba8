// Resident memory and load times of the whole game, drawn on llvmpipe (bench/wholegame.h: NORMAL
// from boot to the ending and the result). First a bare device is made, one empty frame
// presented and the device let go: "floor_MB", the process's peak resident memory then, is what
// the program costs with nothing of the game loaded (mostly the OpenGL driver). Then the game
// plays: "peak_MB" is the process's peak resident memory (VmHWM) at the end of the run,
// "game_MB" the part of it above the floor; "stageN_MB" the largest resident memory sampled at
// a present during stage N. Times (wall clock): "first_frame_s" from the program's start to
// its first presented frame, "title_s" to the first presented frame of the top title,
// "stageN_load_ms" the game steps of stage N's first second that read from disk.
#include "bench/wholegame.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
using namespace wholegame;

constexpr int kLoadSteps = 60;  // the stage's first second: its load and entry
double gStageMb[6] = {};
double gLoadMs[6] = {};
int gStageSteps = 0, gStageOf = 0;
double gStepStart = 0;
uint32_t gDiskAtStart = 0;

void StepBegins() {
    gDiskAtStart = gDiskReadBytes;
    gStepStart = WallSeconds();
}

void StepDone() {
    const double t = WallSeconds() - gStepStart;
    if (!gStageActive || GameStage < 1 || GameStage > 5) {
        gStageSteps = 0;
        return;
    }
    if (GameStage != gStageOf) gStageSteps = 0;
    gStageOf = GameStage;
    if (++gStageSteps <= kLoadSteps && gDiskReadBytes != gDiskAtStart) gLoadMs[GameStage] += t * 1e3;
}

void Sample(uint64_t) {
    if (!gStageActive || GameStage < 1 || GameStage > 5) return;
    gStageMb[GameStage] = std::max(gStageMb[GameStage], double(StatusKb("VmRSS")) / 1024.0);
}

// A bare device: a window, the Direct3D object, a device, one cleared frame presented; then
// everything let go again. False when no device could be made.
bool BareDeviceFrame() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MemoryFloor";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA("MemoryFloor", "floor", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* dev = nullptr;
    const bool made = d3d && d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, 0, &pp, &dev) == D3D_OK;
    if (made) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        dev->Release();
    }
    if (d3d) d3d->Release();
    DestroyWindow(hwnd);
    return made;
}

void BM_PeakMemoryWholeGame(benchmark::State& state) {
    for (auto _ : state) {
        compat::SetHeadless(true);
        if (!BareDeviceFrame()) {
            state.SkipWithError("no device");
            return;
        }
        const double floor = double(StatusKb("VmHWM")) / 1024.0;
        Hooks hooks;
        hooks.present = Sample;
        hooks.stepBegins = StepBegins;
        hooks.stepDone = StepDone;
        const Run& run = Play(hooks);
        const double peak = double(StatusKb("VmHWM")) / 1024.0;
        if (const char* fault = RunFault(run)) {
            state.SkipWithError(fault);
            return;
        }
        state.counters["floor_MB"] = floor;
        state.counters["peak_MB"] = peak;
        state.counters["game_MB"] = peak - floor;
        state.counters["first_frame_s"] = run.firstFrameSeconds;
        state.counters["title_s"] = run.titleSeconds;
        for (int s = 1; s <= run.lastStage; ++s) {
            state.counters["stage" + std::to_string(s) + "_MB"] = gStageMb[s];
            state.counters["stage" + std::to_string(s) + "_load_ms"] = gLoadMs[s];
        }
        state.counters["frames"] = double(run.presented);
    }
}
// The program starts once per process, so this runs exactly once.
BENCHMARK(BM_PeakMemoryWholeGame)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
