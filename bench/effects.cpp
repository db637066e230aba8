// One game frame of the effects with both pools full (256 effect records and 200 particles,
// among them a large explosion and a boss destruction): the object update pass and the draw
// pass, with the renderer's packets built and sorted but not drawn.
#include <benchmark/benchmark.h>

#include "src/game/bossdestroy.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/explosion.h"
#include "src/game/particle.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/vecmat.h"
#include "win/src/app.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"

namespace {
// Tops both pools up until their free lists are empty. The boss destruction and the explosion are
// looked for first, because the filler loop below takes every record that is left.
void Fill(EffectRecord*& boss) {
    bool haveBoss = false;
    // The pointer alone proves nothing, since a finished record can be reused for another effect;
    // it must be in the active list and still run the boss update.
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) haveBoss |= r == boss && r->update == EffectBossDestroyUpdate;
    if (!haveBoss) boss = EffectBossDestroyCreate(0, 0, 128);
    bool haveLarge = false;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) haveLarge |= r->update == ExplosionUpdate;
    if (!haveLarge) ExplosionLargeCreate(40 * 256, 40 * 256);
    const float p[4] = {0, 0, -1.5f, 1}, zero[4] = {0, 0, 0, 0};
    // The kinds take turns by i % 3: i = 3 makes a small explosion at (-97 * 256, -147 * 256), i =
    // 4 a ring and i = 5 a spark.
    for (int i = 0; EffectFreeHead.next; ++i) {
        switch (i % 3) {
            case 0: ExplosionSmallCreate((i % 200 - 100) * 256, (i % 300 - 150) * 256); break;
            case 1: EffectShockRingCreate(p, zero, 20, 40, 0.0003f, 0, 30, 0.0032f); break;
            default: EffectGlowSparkAt(p); break;
        }
    }
    for (int i = 0; ParticleFreeHead.next; ++i) ParticleSparkCreateStd(0, 0, i * 977, 300, 60, 1.0f);
}

void BM_EffectFrameFullPools(benchmark::State& state) {
    krSystemKorunInit();
    RenderDeviceSet(nullptr);
    RenderInit();
    SidePanelInit();
    krMatrixStackInit();
    gGameScreenMode = 4;
    EffectObject = nullptr;
    ParticleObject = nullptr;
    EffectInit();
    ParticleInit();
    // A fixed seed makes runs repeatable; krRandMode stays 0 while measuring and is set to 1
    // afterwards.
    krRandSeed(7);
    krRandMode = 0;
    EffectRecord* boss = nullptr;
    for (auto _ : state) {
        // Refilling is kept out of the timing. Effects that end during the step are replaced here,
        // so each update pass starts with full pools.
        state.PauseTiming();
        Fill(boss);
        state.ResumeTiming();
        krObjectStepAll();
        RenderStepPrepare(1);
        krObjectDrawAll();
        DrawFrameOutput();
        RenderStepEnd();
    }
    krRandMode = 1;
    EffectSceneSweep();
    ParticleSceneSweep();
}
BENCHMARK(BM_EffectFrameFullPools)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
