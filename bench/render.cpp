// Drawing throughput: packets built and sorted without a device, and whole presented frames
// through packets, sort and OpenGL (llvmpipe when headless): 2,000 sprites and 1,000
// translucent quads; the heavy scene, that plus 1,000 bullets' worth of additive sprites; and
// an empty frame; the first two again with every draw on the stand-in's fixed-function path
// (its sprite path, the default, off). Counters per presented
// frame: draw_calls (the renderer's device draws), gl_draws (what reached OpenGL after
// joining) and all_threads_cpu_ms (the CPU time of every thread, the rasterizer's workers
// included: the work a frame costs, which a busy machine stretches far less than the wall
// time, so that two builds can be compared while other programs run).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <vector>

#include "bench/benchdevice.h"
#include "src/korun/vecmat.h"
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"
#include "win/api/texture.h"

namespace {
void ResetState() {
    RenderInit();
    SidePanelInit();
    krMatrixStackInit();
    gGameScreenMode = 4;
    gPacketBlendMode = 0;
    gPacketFogWord = gPacketOverlayWord = gPacketDepthOffWord = gPacketCullWord = 0;
    gPacketLinkMode = 1;
}

// 2,000 sprite quads (textured, sorted, two blend modes) and 1,000 translucent colour quads.
void SubmitScene(int32_t tex, uint32_t seed) {
    gPacketLinkMode = 1;
    gPacketTexture = tex;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1566083941u + 1;
        float x = float(seed % 620), y = float((seed >> 10) % 460), z = 1.0f + float((seed >> 20) & 255) / 256.0f;
        gPacketBlendMode = (i % 8 == 0) ? 1 : 0;
        PacketTexVertex v[4] = {{x, y, z, 0, 0, 0x80808080}, {x + 16, y, z, 0.25f, 0, 0x80808080},
                                {x, y + 16, z, 0, 0.25f, 0x80808080}, {x + 16, y + 16, z, 0.25f, 0.25f, 0x80808080}};
        PacketStrip2DTexSprite(4, v);
    }
    gPacketBlendMode = 0;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1566083941u + 1;
        float x = float(seed % 600), y = float((seed >> 10) % 440), z = 1.0f + float((seed >> 20) & 255) / 256.0f;
        PacketColVertex v[4] = {{x, y, z, 0x60FF8040}, {x + 40, y, z, 0x60FF8040}, {x, y + 40, z, 0x60FF8040},
                                {x + 40, y + 40, z, 0x60FF8040}};
        PacketStrip2DColour(4, v);
    }
}

// 1,000 additive 12 x 12 bullet sprites on top of the scene.
void SubmitBullets(int32_t tex, uint32_t seed) {
    gPacketLinkMode = 1;
    gPacketTexture = tex;
    gPacketBlendMode = 1;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1566083941u + 1;
        float x = float(seed % 628), y = float((seed >> 10) % 468), z = 1.0f + float((seed >> 20) & 255) / 512.0f;
        PacketTexVertex v[4] = {{x, y, z, 0.5f, 0.5f, 0x80FFFFFF}, {x + 12, y, z, 0.75f, 0.5f, 0x80FFFFFF},
                                {x, y + 12, z, 0.5f, 0.75f, 0x80FFFFFF}, {x + 12, y + 12, z, 0.75f, 0.75f, 0x80FFFFFF}};
        PacketStrip2DTexSprite(4, v);
    }
    gPacketBlendMode = 0;
}

enum class Scene { Empty, SpritesAndQuads, Heavy };

// CPU time of every thread of the process (the rasterizer's workers included), in milliseconds.
double ProcessCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Packets built, sorted and handed to the renderer, with no device behind it.
void BM_PacketsBuiltAndSorted(benchmark::State& state) {
    RenderDeviceSet(nullptr);
    ResetState();
    uint32_t seed = 1;
    for (auto _ : state) {
        RenderStepPrepare(1);
        SubmitScene(-1, seed++);
        DrawFrameOutput();
        RenderStepEnd();
    }
    state.SetItemsProcessed(state.iterations() * 3000);
    state.SetLabel("items = packets");
}
BENCHMARK(BM_PacketsBuiltAndSorted);

std::vector<uint8_t> Tga64() {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = 64;
    t[14] = 64;
    t[16] = 32;
    t[17] = 0x28;
    for (int i = 0; i < 64 * 64; ++i) {
        uint8_t a = uint8_t((i * 7) & 0xFF);
        t.insert(t.end(), {uint8_t(i), uint8_t(i >> 3), 200, a});
    }
    return t;
}

// Presented frames of one scene: clear, frame states, one drawn step with the scene, present.
// `sprites`: with the stand-in's sprite path (compat::SetSpritePath), else fixed-function.
void PresentedFrames(benchmark::State& state, Scene scene, bool sprites = true) {
    BenchDevice device;
    if (!device.Make("RenderBench")) {
        device.Release();
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice8* dev = device.dev;
    gD3DDevice = dev;
    TextureTableInit();
    auto img = Tga64();
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    RenderDeviceSet(dev);
    ResetState();
    compat::SetSpritePath(sprites);
    uint32_t seed = 1;
    int calls = 0;
    uint64_t glBefore = compat::GlDrawCount();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        RenderFramePrepare();
        RenderStepPrepare(1);
        if (scene != Scene::Empty) SubmitScene(tex, seed);
        if (scene == Scene::Heavy) SubmitBullets(tex, seed * 7 + 3);
        ++seed;
        DrawFrameOutput();
        RenderStepEnd();
        calls = gRenderStats.calls;
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["all_threads_cpu_ms"] =
        state.iterations() ? (ProcessCpuMs() - cpuBefore) / double(state.iterations()) : 0.0;
    state.counters["draw_calls"] = calls;
    state.counters["gl_draws"] =
        state.iterations() ? double(compat::GlDrawCount() - glBefore) / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = presented frames");
    compat::SetSpritePath(true);
    RenderDeviceSet(nullptr);
    TextureRelease(tex);
    TextureTableInit();
    gD3DDevice = nullptr;
    device.Release();
}
void BM_PresentedFrame2000Sprites1000Quads(benchmark::State& state) { PresentedFrames(state, Scene::SpritesAndQuads); }
BENCHMARK(BM_PresentedFrame2000Sprites1000Quads)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PresentedFrameHeavy(benchmark::State& state) { PresentedFrames(state, Scene::Heavy); }
BENCHMARK(BM_PresentedFrameHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PresentedFrame2000Sprites1000QuadsFixedFunction(benchmark::State& state) {
    PresentedFrames(state, Scene::SpritesAndQuads, false);
}
BENCHMARK(BM_PresentedFrame2000Sprites1000QuadsFixedFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PresentedFrameHeavyFixedFunction(benchmark::State& state) { PresentedFrames(state, Scene::Heavy, false); }
BENCHMARK(BM_PresentedFrameHeavyFixedFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PresentedFrameEmpty(benchmark::State& state) { PresentedFrames(state, Scene::Empty); }
BENCHMARK(BM_PresentedFrameEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
