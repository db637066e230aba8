// The game's own live heap through the whole game (bench/wholegame.h, drawn on llvmpipe), apart
// from the OpenGL driver's. This program replaces the global operator new and delete: each block
// carries a small header saying how large it is and whether it was asked for from this program's
// own code (the game, the engine and the platform stand-in, all linked in) or from a shared
// library (the driver, the C++ library's out-of-line code, SDL). Counted, in MB:
//   new_peak_MB        the program's own blocks at their largest, at any moment of the run
//   stageN_new_MB      the same within stage N
//   stageN_game_MB     the largest sum of the program's own blocks and the engine's heap in
//                      use, sampled after every game step of stage N
//   engine_peak_MB     the engine's fixed heap in use (its regions' capacity minus free bytes,
//                      the handle heap's arena within it by what the handle heap's blocks
//                      use) at its largest, sampled after every game step
//   game_peak_MB       the largest sum of the two, sampled after every game step
//   other_new_peak_MB  the shared libraries' blocks through operator new at their largest
//   sound_MB, texture_copies_MB  what the sound buffers and texture levels held in memory at
//                      the moment of game_peak_MB
#include "bench/wholegame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmem.h"

extern "C" char __executable_start;
extern "C" char etext;

namespace {
struct alignas(16) BlockHeader {
    uint64_t size;
    uint32_t own;     // asked for from this program's own code
    uint32_t offset;  // from the allocation's base to the data
};
static_assert(sizeof(BlockHeader) == 16);

std::atomic<int64_t> gOwnLive{0}, gOwnPeak{0}, gOtherLive{0}, gOtherPeak{0};
std::atomic<int64_t> gStagePeak{0};

bool OwnCode(const void* caller) {
    const char* p = static_cast<const char*>(caller);
    return p >= &__executable_start && p < &etext;
}

void Raise(std::atomic<int64_t>& peak, int64_t now) {
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {}
}

void* Allocate(size_t size, size_t align, const void* caller) {
    if (align < alignof(BlockHeader)) align = alignof(BlockHeader);
    const size_t prefix = std::max(align, sizeof(BlockHeader));
    void* base = align <= alignof(std::max_align_t) ? std::malloc(prefix + size)
                                                    : std::aligned_alloc(align, (prefix + size + align - 1) / align * align);
    if (!base) return nullptr;
    char* data = static_cast<char*>(base) + prefix;
    auto* h = reinterpret_cast<BlockHeader*>(data) - 1;
    h->size = size;
    h->own = OwnCode(caller) ? 1 : 0;
    h->offset = uint32_t(prefix);
    if (h->own) {
        const int64_t now = gOwnLive.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
        Raise(gOwnPeak, now);
        Raise(gStagePeak, now);
    } else {
        Raise(gOtherPeak, gOtherLive.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size));
    }
    return data;
}

void Release(void* data) {
    if (!data) return;
    auto* h = static_cast<BlockHeader*>(data) - 1;
    (h->own ? gOwnLive : gOtherLive).fetch_sub(int64_t(h->size), std::memory_order_relaxed);
    std::free(static_cast<char*>(data) - h->offset);
}

void* AllocateOrThrow(size_t size, size_t align, const void* caller) {
    void* p = Allocate(size, align, caller);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

// The caller is the code that asked: operator new's return address.
#define VK_CALLER __builtin_return_address(0)
void* operator new(size_t n) { return AllocateOrThrow(n, 0, VK_CALLER); }
void* operator new[](size_t n) { return AllocateOrThrow(n, 0, VK_CALLER); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, VK_CALLER); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, VK_CALLER); }
void* operator new(size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a), VK_CALLER); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a), VK_CALLER); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, size_t(a), VK_CALLER);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, size_t(a), VK_CALLER);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
#undef VK_CALLER

namespace {
using namespace wholegame;

constexpr double kMb = 1048576.0;
double gEnginePeak = 0, gGamePeak = 0, gSoundAtPeak = 0, gTexturesAtPeak = 0;
double gStageNew[6] = {}, gStageGame[6] = {};
int gStageOf = 0;

// The fixed heap's blocks in use, the handle heap's arena (one of them) counted by what its own
// blocks use.
int64_t EngineInUse() {
    int64_t used = 0;
    for (KRMALLOC_CTRL* c = krMallocCtrl; c; c = c->next) used += int64_t(c->capacity) - int64_t(c->freeBytes);
    if (pKorunMemory && krMemHeap) {
        used -= int64_t(krMallocBlockOf(pKorunMemory)->bsize);
        used += int64_t(krMemHeap->capacity) - int64_t(krMemHeap->freeBytes);
    }
    return used;
}

void StepDone() {
    const double engine = double(EngineInUse()) / kMb;
    const double game = engine + double(gOwnLive.load(std::memory_order_relaxed)) / kMb;
    gEnginePeak = std::max(gEnginePeak, engine);
    if (game > gGamePeak) {
        gGamePeak = game;
        gSoundAtPeak = double(compat::SoundBytesHeld()) / kMb;
        gTexturesAtPeak = double(compat::TextureBytesHeld()) / kMb;
    }
    const int stage = gStageActive && GameStage >= 1 && GameStage <= 5 ? GameStage : 0;
    gStageGame[stage] = std::max(gStageGame[stage], game);
    if (stage != gStageOf) {
        // A stage begins or ends: what was the peak so far belongs to the one before.
        if (gStageOf) gStageNew[gStageOf] = std::max(gStageNew[gStageOf], double(gStagePeak.load()) / kMb);
        gStagePeak.store(gOwnLive.load());
        gStageOf = stage;
    }
}

void BM_GameHeapWholeGame(benchmark::State& state) {
    for (auto _ : state) {
        Hooks hooks;
        hooks.stepDone = StepDone;
        const Run& run = Play(hooks);
        if (gStageOf) gStageNew[gStageOf] = std::max(gStageNew[gStageOf], double(gStagePeak.load()) / kMb);
        if (const char* fault = RunFault(run)) {
            state.SkipWithError(fault);
            return;
        }
        state.counters["new_peak_MB"] = double(gOwnPeak.load()) / kMb;
        state.counters["engine_peak_MB"] = gEnginePeak;
        state.counters["game_peak_MB"] = gGamePeak;
        state.counters["other_new_peak_MB"] = double(gOtherPeak.load()) / kMb;
        state.counters["sound_MB"] = gSoundAtPeak;
        state.counters["texture_copies_MB"] = gTexturesAtPeak;
        for (int s = 1; s <= run.lastStage; ++s) {
            state.counters["stage" + std::to_string(s) + "_new_MB"] = gStageNew[s];
            state.counters["stage" + std::to_string(s) + "_game_MB"] = gStageGame[s];
        }
        state.counters["frames"] = double(run.presented);
    }
}
// The program starts once per process, so this runs exactly once.
BENCHMARK(BM_GameHeapWholeGame)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
