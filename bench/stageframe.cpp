// A real stage frame: the program runs headless from stage 3 (player 1 invulnerable, no input,
// pacing off) until a busy moment; the device draws of one presented frame there (the stage's
// models, background, enemies, bullets and panels, with every state as the renderer set it)
// are kept and drawn again and again, each time cleared, drawn through the stand-in's queue
// and OpenGL (llvmpipe when headless) and presented, while the stage's textures are alive.
// Counters: gl_draws (OpenGL draws a presented frame), device_draws (the renderer's device
// draws in the kept frame), frame_median_ms and frame_p99_ms (of the presented frames);
// fixed_median_ms and fixed_gl_draws, the frame before it kept and drawn as often with every
// draw on the fixed-function path (compat::SetSpritePath(false)), just before, at the same load;
// the program's heap through the stage: heap_peak_MB (glibc's in-use bytes at their largest
// at any present, the driver's included), heap_in_play_MB (the same at the kept frame), and at
// the kept frame sound_MB (sample memory the sound buffers hold) and texture_copies_MB (texture
// levels held in memory besides OpenGL's own), texture_arrays, array_layers, array_layers_used,
// array_MB and array_unused_MB (the array textures the stage's textures are layers of, their
// layers, the layers in use, and the bytes of all layers and of the unused ones).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/dsound.h"
#include "win/compat/windows.h"
#include "win/api/loop.h"
#include "win/src/app.h"
#include "win/src/winmain.h"

namespace {
constexpr uint64_t kCaptureAt = 1200;  // presented frames into stage 3
constexpr int kFixedFrames = 300;
benchmark::State* gState = nullptr;
bool gTimed = false;
uint64_t gGameFrames = 0;
compat::TextureArrayCounts gArrays;
double gTextures = 0, gHeapAtKept = 0, gHeapNow = 0, gHeapPeak = 0, gSound = 0, gGlDraws = 0, gDeviceDraws = 0;
std::vector<double> gFrames, gFixed;
double gFixedGlDraws = 0;

// Clears, queues the kept frame again, presents; the wall time of it in milliseconds.
double DrawKeptFrame(IDirect3DDevice8* dev) {
    const auto t0 = std::chrono::steady_clock::now();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev->BeginScene();
    const bool kept = compat::DrawCapturedFrameQueue();
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    return kept ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() : -1.0;
}

void Measure(uint64_t) {
    if (gTimed) return;  // the frames drawn again below
    ++gGameFrames;
    const struct mallinfo2 m = mallinfo2();
    gHeapNow = double(m.uordblks + m.hblkhd) / 1048576.0;
    gHeapPeak = std::max(gHeapPeak, gHeapNow);
    IDirect3DDevice8* dev = gD3DDevice;
    if (gGameFrames == kCaptureAt - 2) {
        // The frame before the kept one is kept too, drawn on the fixed-function path.
        compat::SetSpritePath(false);
        compat::DrawCaptureNextFrame();
    } else if (gGameFrames == kCaptureAt - 1) {
        gTimed = true;
        const uint64_t before = compat::GlDrawCount();
        for (int i = 0; i < kFixedFrames; ++i) gFixed.push_back(DrawKeptFrame(dev));
        gFixedGlDraws = double(compat::GlDrawCount() - before) / kFixedFrames;
        gTimed = false;
        compat::SetSpritePath(true);
        compat::DrawCaptureNextFrame();
    } else if (gGameFrames == kCaptureAt) {
        gSound = double(compat::SoundBytesHeld()) / 1048576.0;
        gTextures = double(compat::TextureBytesHeld()) / 1048576.0;
        gArrays = compat::TextureArraysInUse();
        gHeapAtKept = gHeapNow;
        gDeviceDraws = double(compat::DrawCapturedFrameDraws());
        gTimed = true;
        const uint64_t before = compat::GlDrawCount();
        uint64_t frames = 0;
        for (auto _ : *gState) {
            const double ms = DrawKeptFrame(dev);
            if (ms < 0) {
                gState->SkipWithError("no frame kept");
                break;
            }
            gFrames.push_back(ms);
            ++frames;
        }
        gGlDraws = frames ? double(compat::GlDrawCount() - before) / double(frames) : 0.0;
        gTimed = false;
        if (gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
    }
}

void BM_StageThreeFrame(benchmark::State& state) {
    gState = &state;
    compat::SetHeadless(true);
    compat::SetPresentHook(Measure);
    GameDebugStart = {3, 0, 0};
    DevFlags = 0x40;
    std::string line = "-vsync=no";
    LoopSetGameEntry(GameFrameLoop);
    WinMain(nullptr, nullptr, line.data(), 1);
    compat::SetPresentHook(nullptr);
    if (gFrames.empty()) {
        if (!state.error_occurred()) state.SkipWithError("the stage never reached the kept frame");
        return;
    }
    std::sort(gFrames.begin(), gFrames.end());
    state.counters["frame_median_ms"] = gFrames[gFrames.size() / 2];
    state.counters["frame_p99_ms"] = gFrames[std::min(gFrames.size() - 1, gFrames.size() * 99 / 100)];
    state.counters["gl_draws"] = gGlDraws;
    if (!gFixed.empty()) {
        std::sort(gFixed.begin(), gFixed.end());
        state.counters["fixed_median_ms"] = gFixed[gFixed.size() / 2];
        state.counters["fixed_gl_draws"] = gFixedGlDraws;
    }
    state.counters["device_draws"] = gDeviceDraws;
    state.counters["heap_peak_MB"] = gHeapPeak;
    state.counters["heap_in_play_MB"] = gHeapAtKept;
    state.counters["sound_MB"] = gSound;
    state.counters["texture_copies_MB"] = gTextures;
    state.counters["texture_arrays"] = double(gArrays.arrays);
    state.counters["array_layers"] = double(gArrays.layers);
    state.counters["array_layers_used"] = double(gArrays.used);
    state.counters["array_MB"] = double(gArrays.bytes) / 1048576.0;
    state.counters["array_unused_MB"] = double(gArrays.bytes - gArrays.usedBytes) / 1048576.0;
    state.SetItemsProcessed(int64_t(gFrames.size()));
    state.SetLabel("items = presented frames");
}
// The program starts once per process, so this runs once, for a fixed number of frames.
BENCHMARK(BM_StageThreeFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
