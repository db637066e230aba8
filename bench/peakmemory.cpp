// Resident memory and load times of the whole game, drawn on llvmpipe (bench/wholegame.h: NORMAL
// from boot to the ending and the result). First a bare device is made, one empty frame
// presented and the device let go: "floor_MB", the process's peak resident memory then, is what
// the program costs with nothing of the game loaded (mostly the OpenGL driver). Then the game
// plays: "peak_MB" is the process's peak resident memory (VmHWM) at the end of the run,
// "game_MB" the part of it above the floor; "stageN_MB" the largest resident memory sampled at
// a present during stage N; "anon_MB" and "file_MB" the largest anonymous and file-backed
// (mostly the libraries' code) resident memory sampled at a present, "floor_anon_MB" and
// "floor_file_MB" the same of the floor; "textures_MB" the largest sum, at a present, of the
// levels of the textures the game holds (the driver keeps them in memory); "malloc_live_MB"
// the largest sum of the C library's blocks in use (the game's and the driver's), and
// "malloc_held_MB" of what it holds from the system for them, sampled at a present;
// "engine_resident_MB" the largest resident part of the engine's fixed heap, sampled once a
// second. Times (wall clock): "first_frame_s" from the program's start to
// its first presented frame, "title_s" to the first presented frame of the top title,
// "stageN_load_ms" the game steps of stage N's first second that read from disk.
#include "bench/benchdevice.h"
#include "bench/wholegame.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "src/korun/krmalloc.h"
#include "win/api/texture.h"

namespace {
using namespace wholegame;

constexpr int kLoadSteps = 60;  // the stage's first second: its load and entry
double gStageMb[6] = {};
double gAnonPeak = 0, gFilePeak = 0, gTexturesPeak = 0, gMallocLivePeak = 0, gMallocHeldPeak = 0, gEnginePeak = 0;

// Resident pages of the engine's fixed heap (a static array: only the pages it has touched).
double EngineResidentMb() {
    if (!krMallocCtrl) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    const uintptr_t from = reinterpret_cast<uintptr_t>(krMallocCtrl) & ~uintptr_t(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(krMallocCtrl) + sizeof(KRMALLOC_CTRL) + krMallocCtrl->capacity;
    std::vector<unsigned char> in((to - from + size_t(page) - 1) / size_t(page));
    if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return 0;
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return double(n) * double(page) / 1048576.0;
}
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

// Bytes of the levels of every texture the game holds, as the device keeps them.
double TextureMb() {
    double bytes = 0;
    for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i) {
        const TextureTableEntry& e = gTextureTable[i];
        if (!e.inUse || !e.texture) continue;
        for (DWORD level = 0; level < e.texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC d{};
            if (e.texture->GetLevelDesc(level, &d) == D3D_OK) bytes += double(d.Size);
        }
    }
    return bytes / 1048576.0;
}

void Sample(uint64_t presented) {
    gAnonPeak = std::max(gAnonPeak, double(StatusKb("RssAnon")) / 1024.0);
    gFilePeak = std::max(gFilePeak, double(StatusKb("RssFile")) / 1024.0);
    gTexturesPeak = std::max(gTexturesPeak, TextureMb());
    const struct mallinfo2 m = mallinfo2();
    gMallocLivePeak = std::max(gMallocLivePeak, double(m.uordblks + m.hblkhd) / 1048576.0);
    gMallocHeldPeak = std::max(gMallocHeldPeak, double(m.arena + m.hblkhd) / 1048576.0);
    if (presented % 60 == 0) gEnginePeak = std::max(gEnginePeak, EngineResidentMb());
    if (!gStageActive || GameStage < 1 || GameStage > 5) return;
    gStageMb[GameStage] = std::max(gStageMb[GameStage], double(StatusKb("VmRSS")) / 1024.0);
}

// A bare device: a window, the Direct3D object, a device, one cleared frame presented; then
// everything let go again. False when no device could be made.
bool BareDeviceFrame() {
    BenchDevice device;
    const bool made = device.Make("MemoryFloor");
    if (made) {
        IDirect3DDevice8* dev = device.dev;
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    device.Release();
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
        state.counters["floor_anon_MB"] = double(StatusKb("RssAnon")) / 1024.0;
        state.counters["floor_file_MB"] = double(StatusKb("RssFile")) / 1024.0;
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
        state.counters["anon_MB"] = gAnonPeak;
        state.counters["file_MB"] = gFilePeak;
        state.counters["textures_MB"] = gTexturesPeak;
        state.counters["malloc_live_MB"] = gMallocLivePeak;
        state.counters["malloc_held_MB"] = gMallocHeldPeak;
        state.counters["engine_resident_MB"] = gEnginePeak;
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
