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
// With VK_HEAP_BREAKDOWN=1 every block of the program's own also records the call chain that
// asked for it (slower), and at the end the program prints, for each stage's peak, where the
// bytes were: the engine's blocks by their tags, the handle heap's by their names, and the
// program's own operator-new blocks by call site (resolved with addr2line).
#include "bench/wholegame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include <execinfo.h>
#include <unistd.h>

#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmem.h"

extern "C" char __executable_start;
extern "C" char etext;

namespace {
struct alignas(16) BlockHeader {
    uint64_t size;
    uint32_t own;     // asked for from this program's own code: 1, or 2 + its call site
    uint32_t offset;  // from the allocation's base to the data
};
static_assert(sizeof(BlockHeader) == 16);

std::atomic<int64_t> gOwnLive{0}, gOwnPeak{0}, gOtherLive{0}, gOtherPeak{0};
std::atomic<int64_t> gStagePeak{0};

// ---- call sites of the program's own blocks (VK_HEAP_BREAKDOWN) ----
constexpr int kSites = 4096, kSiteDepth = 6;
struct Site {
    std::atomic<uint64_t> key{0};
    void* frames[kSiteDepth] = {};
    std::atomic<int64_t> live{0};
};
Site gSites[kSites];
std::atomic<bool> gBreakdown{false};
thread_local bool tInTrace = false;

// The site of the chain from caller on (caller first), made on first sight; -1 when the table
// is full.
int SiteOf(const void* caller) {
    void* chain[kSiteDepth + 8];
    tInTrace = true;
    const int n = backtrace(chain, kSiteDepth + 8);
    tInTrace = false;
    int from = 0;
    while (from < n && chain[from] != caller) ++from;
    if (from == n) from = std::min(n, 2);
    void* frames[kSiteDepth] = {};
    uint64_t key = 1469598103934665603ull;
    for (int i = 0; i < kSiteDepth && from + i < n; ++i) {
        frames[i] = chain[from + i];
        key = (key ^ uint64_t(uintptr_t(frames[i]))) * 1099511628211ull;
    }
    if (!key) key = 1;
    for (int probe = 0, at = int(key % kSites); probe < kSites; ++probe, at = (at + 1) % kSites) {
        uint64_t seen = gSites[at].key.load(std::memory_order_acquire);
        if (seen == 0 && gSites[at].key.compare_exchange_strong(seen, key)) {
            std::memcpy(gSites[at].frames, frames, sizeof frames);
            return at;
        }
        if (seen == key) return at;
    }
    return -1;
}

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
    if (h->own && gBreakdown.load(std::memory_order_relaxed) && !tInTrace) {
        const int site = SiteOf(caller);
        if (site >= 0) {
            h->own = uint32_t(2 + site);
            gSites[site].live.fetch_add(int64_t(size), std::memory_order_relaxed);
        }
    }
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
    if (h->own >= 2) gSites[h->own - 2].live.fetch_sub(int64_t(h->size), std::memory_order_relaxed);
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

// ---- the breakdown at each stage's peak ----
struct Tag {
    char name[48];
    int64_t bytes;
};
constexpr int kTags = 160;
struct Snapshot {
    double game = 0, sound = 0, textures = 0, engine = 0, own = 0;
    Tag tags[kTags];
    int tagCount = 0;
    int64_t sites[kSites];
};
Snapshot gSnap[6];

void TagAdd(Snapshot& s, const char* name, int64_t bytes) {
    for (int i = 0; i < s.tagCount; ++i)
        if (std::strcmp(s.tags[i].name, name) == 0) {
            s.tags[i].bytes += bytes;
            return;
        }
    if (s.tagCount == kTags) name = "(other tags)";
    Tag& t = s.tags[s.tagCount < kTags ? s.tagCount++ : kTags - 1];
    std::snprintf(t.name, sizeof t.name, "%s", name);
    t.bytes += bytes;
}

void SnapshotTake(Snapshot& s, double game, double engine) {
    s.game = game;
    s.engine = engine;
    s.own = double(gOwnLive.load()) / kMb;
    s.sound = double(compat::SoundBytesHeld()) / kMb;
    s.textures = double(compat::TextureBytesHeld()) / kMb;
    s.tagCount = 0;
    std::memset(s.tags, 0, sizeof s.tags);
    char name[48];
    const KRMALLOC_BLOCK* arena = pKorunMemory ? krMallocBlockOf(pKorunMemory) : nullptr;
    for (KRMALLOC_CTRL* c = krMallocCtrl; c; c = c->next)
        for (KRMALLOC_BLOCK* b = c->puse; b; b = b->next) {
            if (b == arena) continue;
            std::snprintf(name, sizeof name, "%.32s:%d", b->file, b->line);
            TagAdd(s, name, b->bsize);
        }
    if (krMemHeap)
        for (KRMM_BLOCK* b = krMemHeap->first ? krMemHeap->first->next : nullptr; b && b->side == 0; b = b->next) {
            std::snprintf(name, sizeof name, "handle heap: %.32s", b->name[0] ? b->name : "(unnamed)");
            TagAdd(s, name, b->size);
        }
    for (int i = 0; i < kSites; ++i) s.sites[i] = gSites[i].live.load(std::memory_order_relaxed);
}

// The function and place of each address, one line each, through addr2line.
void Resolve(void* const* frames, int n, char out[][160]) {
    char cmd[4096];
    int len = std::snprintf(cmd, sizeof cmd, "addr2line -f -C -s -e /proc/%d/exe", int(getpid()));
    for (int i = 0; i < n; ++i)
        len += std::snprintf(cmd + len, sizeof cmd - size_t(len), " %zx",
                             size_t(static_cast<char*>(frames[i]) - &__executable_start) - 1);
    for (int i = 0; i < n; ++i) std::snprintf(out[i], 160, "?");
    FILE* p = popen(cmd, "r");
    if (!p) return;
    char fn[1024], at[1024];
    for (int i = 0; i < n && std::fgets(fn, sizeof fn, p) && std::fgets(at, sizeof at, p); ++i) {
        fn[std::strcspn(fn, "\n")] = 0;
        at[std::strcspn(at, "\n")] = 0;
        std::snprintf(out[i], 160, "%.100s %.50s", fn, at);
    }
    pclose(p);
}

bool SkippedFrame(const char* where) {
    return std::strncmp(where, "std::", 5) == 0 || std::strncmp(where, "__gnu_cxx::", 11) == 0 ||
           std::strncmp(where, "operator new", 12) == 0 || std::strncmp(where, "void std::", 10) == 0;
}

void BreakdownPrint(int lastStage) {
    for (int stage = 1; stage <= lastStage; ++stage) {
        Snapshot& s = gSnap[stage];
        std::fprintf(stderr, "\n== stage %d at its peak: %.2f MB (engine heap %.2f, own blocks %.2f: sound %.2f, "
                     "texture copies %.2f)\n", stage, s.game, s.engine, s.own, s.sound, s.textures);
        std::sort(s.tags, s.tags + s.tagCount, [](const Tag& a, const Tag& b) { return a.bytes > b.bytes; });
        for (int i = 0; i < s.tagCount && i < 24; ++i)
            std::fprintf(stderr, "  engine %8.1f KB  %s\n", double(s.tags[i].bytes) / 1024.0, s.tags[i].name);
        int order[kSites];
        int n = 0;
        for (int i = 0; i < kSites; ++i)
            if (s.sites[i] > 0) order[n++] = i;
        std::sort(order, order + n, [&](int a, int b) { return s.sites[a] > s.sites[b]; });
        for (int k = 0; k < n && k < 24; ++k) {
            char where[kSiteDepth][160];
            Resolve(gSites[order[k]].frames, kSiteDepth, where);
            int first = 0;
            while (first < kSiteDepth - 2 && SkippedFrame(where[first])) ++first;
            std::fprintf(stderr, "  new    %8.1f KB  %s <- %s\n", double(s.sites[order[k]]) / 1024.0, where[first],
                         where[first + 1]);
        }
    }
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
    if (game > gStageGame[stage]) {
        gStageGame[stage] = game;
        if (gBreakdown.load(std::memory_order_relaxed)) SnapshotTake(gSnap[stage], game, engine);
    }
    if (stage != gStageOf) {
        // A stage begins or ends: what was the peak so far belongs to the one before.
        if (gStageOf) gStageNew[gStageOf] = std::max(gStageNew[gStageOf], double(gStagePeak.load()) / kMb);
        gStagePeak.store(gOwnLive.load());
        gStageOf = stage;
    }
}

void BM_GameHeapWholeGame(benchmark::State& state) {
    if (const char* v = std::getenv("VK_HEAP_BREAKDOWN"); v && *v == '1') {
        void* warm[4];
        tInTrace = true;
        backtrace(warm, 4);  // the unwinder loads itself here, not inside a counted block
        tInTrace = false;
        gBreakdown = true;
    }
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
        if (gBreakdown) BreakdownPrint(run.lastStage);
    }
}
// The program starts once per process, so this runs exactly once.
BENCHMARK(BM_GameHeapWholeGame)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
