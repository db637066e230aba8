#include "src/korun/krmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krinit.h"

namespace {
alignas(64) uint8_t gArena[64 * 1024];

struct FreeNode {
    size_t offset, size;
    bool operator==(const FreeNode&) const = default;
};

class HandleHeap : public ::testing::Test {
protected:
    KRMM_HEAP* h = nullptr;
    uint8_t* base = gArena;  // the arena offsets are counted from
    void SetUp() override { h = krMemHeapInit(gArena, sizeof(gArena)); }
    size_t off(const void* p) { return size_t(static_cast<const uint8_t*>(p) - base); }
    void* alloc(size_t n, void** handle = nullptr) { return kr_mem_alloc(h, handle, n, 0); }
    // Free nodes between the sentinels, in list order.
    std::vector<FreeNode> freeNodes() {
        std::vector<FreeNode> out;
        for (KRMM_FREE* f = h->freeHead->next; f != h->freeTail; f = f->next) {
            EXPECT_EQ(f->next->prev, f);
            out.push_back({off(f), f->size});
        }
        return out;
    }
    std::vector<size_t> usedBlocks() {
        std::vector<size_t> out;
        for (KRMM_BLOCK* b = h->first; b; b = b->next) out.push_back(off(b));
        return out;
    }
};

constexpr size_t kFirst = 3 * KRMM_UNIT;  // the first block's offset in a fresh arena

TEST_F(HandleHeap, FreshArenaLayout) {
    EXPECT_EQ(h->capacity, sizeof(gArena) - KRMM_OVERHEAD);
    EXPECT_EQ(h->freeBytes, h->capacity);
    EXPECT_EQ(freeNodes(), (std::vector<FreeNode>{{kFirst, h->capacity}}));
    EXPECT_EQ(usedBlocks(), (std::vector<size_t>{2 * KRMM_UNIT, sizeof(gArena) - 2 * KRMM_UNIT}));
    EXPECT_EQ(h->boundary->side, 1);
    EXPECT_EQ(h->first->side, 0);
}

TEST_F(HandleHeap, BlockSizesAndZeroedData) {
    struct { size_t request, block; } rows[] = {{0, 128}, {16, 128}, {64, 128}, {65, 192}, {128, 192}, {4096, 4160}};
    size_t offset = kFirst;
    for (auto r : rows) {
        EXPECT_EQ(krMemBlockSize(r.request), r.block);
        void* p = alloc(r.request);
        ASSERT_EQ(off(p), offset + KRMM_UNIT) << r.request;
        KRMM_BLOCK* b = krMemBlockOf(p);
        EXPECT_EQ(b->size, r.block);
        EXPECT_EQ(b->hed, KRMM_BLOCK_HEADER);
        EXPECT_EQ(std::memcmp(&b->hed, "QM", 2), 0);
        EXPECT_EQ(b->name[0], 0);
        EXPECT_EQ(b->handle, nullptr);
        EXPECT_TRUE(std::all_of(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r.request,
                                [](uint8_t c) { return c == 0; }));
        std::memset(p, 0xEE, r.request);
        offset += r.block;
    }
    // Freed and taken again, the data comes back zeroed.
    void* last = alloc(100);
    std::memset(last, 0xEE, 100);
    krMemFree(last);
    auto* again = static_cast<uint8_t*>(alloc(100));
    EXPECT_EQ(again, last);
    EXPECT_TRUE(std::all_of(again, again + 100, [](uint8_t c) { return c == 0; }));
}

TEST_F(HandleHeap, SplitOrTakeWholeByTheRemainder) {
    void* a = alloc(448);   // a 512-byte block
    void* guard = alloc(0);
    krMemFree(a);           // leaves a 512-byte node between the low anchor and guard
    size_t freeBytes = h->freeBytes;
    void* p = alloc(320);   // 384: 128 left over, split
    EXPECT_EQ(p, a);
    EXPECT_EQ(krMemBlockOf(p)->size, 384u);
    EXPECT_EQ(freeNodes().front(), (FreeNode{kFirst + 384, 128}));
    EXPECT_EQ(h->freeBytes, freeBytes - 384);
    krMemFree(p);
    void* q = alloc(384);   // 448: 64 left over, taken whole
    EXPECT_EQ(q, a);
    EXPECT_EQ(krMemBlockOf(q)->size, 512u);
    EXPECT_EQ(freeNodes().front().offset, off(guard) + 64);
    EXPECT_EQ(h->freeBytes, freeBytes - 512);
}

TEST_F(HandleHeap, BestFitPrefersTheSmallestThenTheLowestNode) {
    void* a = alloc(448);  // 512
    alloc(0);
    void* b = alloc(192);  // 256
    alloc(0);
    void* c = alloc(192);  // 256
    alloc(0);
    krMemFree(a);
    krMemFree(b);
    krMemFree(c);
    EXPECT_EQ(alloc(150), b);  // 256 and 256 beat 512; the lower one wins
    EXPECT_EQ(alloc(150), c);
    EXPECT_EQ(alloc(150), a);
}

TEST_F(HandleHeap, ThreeAdjacentFreesInAnyOrderLeaveOneNode) {
    int order[3] = {0, 1, 2};
    do {
        h = krMemHeapInit(gArena, sizeof(gArena));
        void* blocks[3] = {alloc(100), alloc(300), alloc(1000)};
        void* guard = alloc(0);
        size_t total = 0;
        for (void* p : blocks) total += krMemBlockOf(p)->size;
        for (int i : order) krMemFree(blocks[i]);
        EXPECT_EQ(freeNodes(), (std::vector<FreeNode>{{kFirst, total},
                                                      {off(guard) + 64, h->capacity - total - 128}}))
            << order[0] << order[1] << order[2];
        EXPECT_EQ(h->freeBytes, h->capacity - 128);
        EXPECT_EQ(usedBlocks().size(), 3u);  // the anchors and the guard
    } while (std::next_permutation(order, order + 3));
}

std::vector<std::pair<int, void*>> gCalls;
void RecordCallback(int kind, void* data) { gCalls.push_back({kind, data}); }

TEST_F(HandleHeap, CompactionMovesTheFirstHandledBlockAfterAGap) {
    gCalls.clear();
    void* fixed = alloc(100);          // no handle: never moves
    void* gap = alloc(200);
    void* moved = nullptr;
    ASSERT_NE(alloc(100, &moved), nullptr);
    std::strcpy(static_cast<char*>(moved), "payload");
    krMemSetName(moved, "Model Data");
    krMemSetCallback(moved, RecordCallback);
    void* after = alloc(50);           // handle-less, directly after the moved block
    krMemFree(gap);
    void* oldAddress = moved;
    size_t movedSize = krMemBlockOf(moved)->size;

    ASSERT_EQ(krMemCompactStep(h), 1);
    EXPECT_EQ(moved, static_cast<uint8_t*>(fixed) + krMemBlockOf(fixed)->size);
    EXPECT_STREQ(static_cast<char*>(moved), "payload");
    EXPECT_STREQ(krMemBlockOf(moved)->name, "Model Data");
    EXPECT_EQ(krMemBlockOf(moved)->handle, &moved);
    EXPECT_EQ(gCalls, (std::vector<std::pair<int, void*>>{{KRMM_CB_MOVING, oldAddress}, {KRMM_CB_MOVED, moved}}));
    // The gap now lies after the moved block, in front of the handle-less one.
    EXPECT_EQ(freeNodes().front(), (FreeNode{off(moved) - 64 + movedSize, 320}));
    EXPECT_EQ(off(after) - 64, off(moved) - 64 + movedSize + 320);
    // Nothing further can move: the gap is followed by a block without a handle.
    EXPECT_EQ(krMemCompactStep(h), 0);
    EXPECT_EQ(usedBlocks(), (std::vector<size_t>{128, off(fixed) - 64, off(moved) - 64, off(after) - 64,
                                                 sizeof(gArena) - 128}));

    gCalls.clear();
    krMemFreePtr(&moved);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].first, KRMM_CB_FREE);
}

TEST_F(HandleHeap, CompactionMergesTheFreeSpaceBehindTheMovedBlock) {
    void* gap = alloc(200);
    void* moved = nullptr;
    alloc(100, &moved);
    size_t movedSize = krMemBlockOf(moved)->size;
    krMemFree(gap);  // the gap, the moved block, then the big free rest of the arena
    ASSERT_EQ(krMemCompactStep(h), 1);
    EXPECT_EQ(off(moved), kFirst + 64);
    EXPECT_EQ(freeNodes(), (std::vector<FreeNode>{{kFirst + movedSize, h->capacity - movedSize}}));
}

TEST_F(HandleHeap, AFailedAllocationCompactsOnceThenGivesUp) {
    // [pinned 256][gap 256][handled 256][fill][256 free]: a 384-byte block fits nowhere, and the
    // one compaction step moves the handled block without joining the two free nodes.
    alloc(150);
    void* gap = alloc(150);
    void* moved = nullptr;
    alloc(150, &moved);
    ASSERT_NE(alloc(h->freeBytes - 320), nullptr);
    krMemFree(gap);
    ASSERT_EQ(freeNodes().size(), 2u);
    unsigned failures = krAssertCount;
    EXPECT_EQ(alloc(300), nullptr);
    EXPECT_EQ(krAssertCount, failures + 2);
    EXPECT_STREQ(krAssertLast.expression, "minad != NULL");
    EXPECT_EQ(off(moved), kFirst + 256 + 64);
    EXPECT_EQ(freeNodes().size(), 2u);
}

TEST_F(HandleHeap, CompactionThatJoinsTwoGapsLetsTheRetrySucceed) {
    alloc(150);                         // pinned 256
    void* gap = alloc(150);             // 256
    void* moved = nullptr;
    alloc(150, &moved);                 // 256, handled
    void* gap2 = alloc(150);            // 256
    void* fill = alloc(h->freeBytes - 64);  // everything else
    ASSERT_NE(fill, nullptr);
    krMemFree(gap);
    krMemFree(gap2);
    unsigned failures = krAssertCount;
    void* p = alloc(400);               // 512 only after the move joins the two gaps
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(krAssertCount, failures);
    EXPECT_EQ(off(moved), kFirst + 256 + 64);
    EXPECT_EQ(off(p), kFirst + 512 + 64);
}

// A record outside the heap that points into a movable block, kept valid by the block's callback.
struct Holder {
    void* block = nullptr;
    char* inside = nullptr;  // points into block
};
Holder gHolder;
uint8_t* gMovingFrom = nullptr;
void RebaseHolder(int kind, void* data) {
    if (kind == KRMM_CB_MOVING) gMovingFrom = static_cast<uint8_t*>(data);
    if (kind == KRMM_CB_MOVED) gHolder.inside = static_cast<char*>(data) + (reinterpret_cast<uint8_t*>(gHolder.inside) - gMovingFrom);
}

TEST_F(HandleHeap, PointersIntoAMovedBlockAreRebased) {
    void* gap = alloc(500);
    gHolder = {};
    alloc(256, &gHolder.block);
    krMemSetCallback(gHolder.block, RebaseHolder);
    std::strcpy(static_cast<char*>(gHolder.block) + 100, "target");
    gHolder.inside = static_cast<char*>(gHolder.block) + 100;

    // A second handled block whose holder pointer lives inside the first block.
    void* inner = nullptr;
    auto** slot = reinterpret_cast<void**>(static_cast<uint8_t*>(gHolder.block) + 8);
    kr_mem_alloc(h, slot, 64, 0);
    inner = *slot;
    std::strcpy(static_cast<char*>(inner), "inner");
    void* gap2 = alloc(64);
    void* tail = nullptr;
    alloc(64, &tail);
    krMemFree(gap);
    krMemFree(gap2);

    ASSERT_EQ(krMemCompactStep(h), 1);  // the first block moves down into the first gap
    EXPECT_STREQ(gHolder.inside, "target");
    EXPECT_EQ(gHolder.inside, static_cast<char*>(gHolder.block) + 100);
    slot = reinterpret_cast<void**>(static_cast<uint8_t*>(gHolder.block) + 8);
    EXPECT_EQ(*slot, inner);  // still the inner block's address, which did not move
    EXPECT_EQ(krMemBlockOf(inner)->handle, slot);  // its handle followed the holder

    ASSERT_EQ(krMemCompactStep(h), 1);  // now the inner block moves into the gap behind the first
    EXPECT_NE(*slot, inner);
    EXPECT_STREQ(static_cast<char*>(*slot), "inner");
    krMemFreePtr(slot);
    EXPECT_EQ(*slot, nullptr);
}

TEST_F(HandleHeap, BadFreesAndHandlesAreReported) {
    alignas(64) uint8_t junk[256] = {};
    unsigned failures = krAssertCount;
    krMemFree(junk + 64);
    EXPECT_STREQ(krAssertLast.expression, "fmb->hed == KRMM_BLOCK_HEADER");
    void* p = alloc(10);
    size_t freeBytes = h->freeBytes;
    krMemFree(p);
    krMemFree(p);  // second free: the magic is gone
    EXPECT_EQ(h->freeBytes, freeBytes + 128);
    void* held = junk;
    EXPECT_EQ(kr_mem_alloc(h, &held, 10, 0), nullptr);
    EXPECT_STREQ(krAssertLast.expression, "adi == NULL || *adi == 0");
    EXPECT_EQ(krAssertCount, failures + 3);
    krMemFree(nullptr);
    EXPECT_EQ(krAssertCount, failures + 3);
}

// A plain model of the heap's placement rules over arena offsets: first-come lists searched
// from the bottom, as simple as the rules can be written. The heap must match it decision for
// decision, however it finds its free nodes.
class PlacementModel {
public:
    explicit PlacementModel(size_t arena) {
        used_[2 * KRMM_UNIT] = {KRMM_UNIT, false};
        used_[arena - 2 * KRMM_UNIT] = {KRMM_UNIT, false};
        free_[kFirst] = arena - KRMM_OVERHEAD;
    }
    // The data offset of a new block, or 0 when nothing fits even after one compaction step.
    size_t alloc(size_t request, bool handled) {
        size_t bsize = krMemBlockSize(request);
        auto f = bestFit(bsize);
        if (f == free_.end()) {
            compact();
            f = bestFit(bsize);
        }
        if (f == free_.end()) return 0;
        size_t at = f->first, d = f->second;
        free_.erase(f);
        if (d - bsize > KRMM_UNIT) free_[at + bsize] = d - bsize;
        else bsize = d;
        used_[at] = {bsize, handled};
        return at + KRMM_UNIT;
    }
    void free(size_t data) {
        size_t at = data - KRMM_UNIT;
        size_t size = used_.at(at).size;
        used_.erase(at);
        addFree(at, size);
    }
    // Moves the first handled block that follows a gap down into it: the old data offset, or 0.
    size_t compact() {
        auto p = used_.begin();
        for (auto n = std::next(p); n != used_.end(); p = n++) {
            size_t to = p->first + p->second.size;
            if (n->first == to || !n->second.handled) continue;
            size_t from = n->first, gap = free_.at(to);
            Block b = n->second;
            used_.erase(n);
            used_[to] = b;
            free_.erase(to);
            size_t size = gap;
            if (auto next = free_.find(from + b.size); next != free_.end()) {
                size += next->second;
                free_.erase(next);
            }
            free_[to + b.size] = size;
            return from + KRMM_UNIT;
        }
        return 0;
    }
    std::vector<FreeNode> freeNodes() const {
        std::vector<FreeNode> out;
        for (auto [at, size] : free_) out.push_back({at, size});
        return out;
    }
    std::vector<size_t> usedBlocks() const {
        std::vector<size_t> out;
        for (const auto& u : used_) out.push_back(u.first);
        return out;
    }

private:
    struct Block {
        size_t size;
        bool handled;
    };
    std::map<size_t, size_t>::iterator bestFit(size_t bsize) {
        auto best = free_.end();
        for (auto f = free_.begin(); f != free_.end(); ++f)
            if (f->second >= bsize && (best == free_.end() || f->second < best->second)) best = f;
        return best;
    }
    void addFree(size_t at, size_t size) {
        if (auto next = free_.find(at + size); next != free_.end()) {
            size += next->second;
            free_.erase(next);
        }
        auto prev = free_.lower_bound(at);
        if (prev != free_.begin() && std::prev(prev)->first + std::prev(prev)->second == at)
            std::prev(prev)->second += size;
        else
            free_[at] = size;
    }
    std::map<size_t, size_t> free_;  // offset -> size
    std::map<size_t, Block> used_;   // offset -> block, anchors included
};

// A long random run of allocations (pinned and movable, from a few bytes to large buffers),
// frees by address and by handle, forged frees, and compaction steps in an arena kept close to full, so that
// the free list grows long, equal sizes compete and requests fail: every address the heap hands
// out, every block compaction moves, and the free and used lists after every operation match the
// model.
TEST_F(HandleHeap, PlacementMatchesTheModelOverALongRandomRun) {
    alignas(64) static uint8_t arena[1 << 20];
    h = krMemHeapInit(arena, sizeof(arena));
    base = arena;
    PlacementModel model(sizeof(arena));
    struct Live {
        void* data;
        bool handled;
    };
    // Handles live in a fixed table so that compaction can rewrite them in place.
    constexpr int kSlots = 3000;
    static void* handles[kSlots];
    std::vector<Live> live;  // pinned blocks by data address; handled ones by slot index
    std::vector<int> freeSlots;
    for (int i = kSlots - 1; i >= 0; --i) {
        handles[i] = nullptr;
        freeSlots.push_back(i);
    }
    auto dataOf = [&](const Live& l) { return l.handled ? *static_cast<void**>(l.data) : l.data; };
    std::mt19937 rng(36);
    const size_t sizes[] = {0, 16, 48, 64, 100, 200, 256, 600, 1000, 4096, 4100, 9000, 30000};
    unsigned failures = krAssertCount, expectedFailures = 0;
    for (int step = 0; step < 60000 && !HasFailure(); ++step) {
        const int what = int(rng() % 100);
        const int allocShare = h->freeBytes > h->capacity / 4 ? 55 : 20;  // hover near full
        if (what < allocShare && !freeSlots.empty()) {
            size_t request = sizes[rng() % std::size(sizes)] + rng() % 48;
            bool handled = rng() % 2;
            void** handle = nullptr;
            if (handled) {
                handle = &handles[freeSlots.back()];
            }
            void* p = kr_mem_alloc(h, handle, request, 0);
            size_t expected = model.alloc(request, handled);
            ASSERT_EQ(p ? off(p) : 0, expected) << "step " << step << " request " << request;
            if (!p) {
                expectedFailures += 2;
            } else if (handled) {
                live.push_back({handle, true});
                freeSlots.pop_back();
            } else {
                live.push_back({p, false});
            }
        } else if (what == 97 && !live.empty() && !live.back().handled &&
                   krMemBlockOf(live.back().data)->size >= 4 * KRMM_UNIT) {
            // A header forged inside a live block's data carries the magic but is no block of
            // the heap's: refused, nothing changes.
            auto* forged = reinterpret_cast<KRMM_BLOCK*>(static_cast<uint8_t*>(live.back().data) + KRMM_UNIT);
            forged->hed = KRMM_BLOCK_HEADER;
            krMemFree(forged + 1);
            EXPECT_STREQ(krAssertLast.expression, "mb!=NULL") << "step " << step;
            forged->hed = 0;
            ++expectedFailures;
        } else if (what < 97 && !live.empty()) {
            size_t i = rng() % live.size();
            Live l = live[i];
            model.free(off(dataOf(l)));
            if (l.handled) {
                krMemFreePtr(static_cast<void**>(l.data));
                freeSlots.push_back(int(static_cast<void**>(l.data) - handles));
            } else {
                krMemFree(l.data);
            }
            live[i] = live.back();
            live.pop_back();
        } else {
            size_t movedFrom = model.compact();
            ASSERT_EQ(krMemCompactStep(h), movedFrom ? 1 : 0) << "step " << step;
        }
        ASSERT_EQ(freeNodes(), model.freeNodes()) << "step " << step;
        ASSERT_EQ(usedBlocks(), model.usedBlocks()) << "step " << step;
    }
    EXPECT_GT(expectedFailures, 0u);  // the run reached the full arena
    EXPECT_EQ(krAssertCount, failures + expectedFailures);
    for (const Live& l : live) {
        if (l.handled) krMemFreePtr(static_cast<void**>(l.data));
        else krMemFree(l.data);
    }
    EXPECT_EQ(freeNodes(), (std::vector<FreeNode>{{kFirst, h->capacity}}));
}

class Pools : public ::testing::Test {
protected:
    void SetUp() override { krSystemKorunInit(); }
};

TEST_F(Pools, PoolBlocksComeAndGo) {
    size_t freeBytes = krMemHeap->freeBytes;
    KRMEM_POOL* pool = krMemPoolCreate(100, "Camera");
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(krMemBlockOf(pool)->name, "\x01" "Camera");
    EXPECT_STREQ(krMemBlockOf(pool->first)->name, "Memory Pool Block");
    EXPECT_EQ(pool->esize, 104u);                // rounded up to 8 for the pointers it holds
    EXPECT_EQ(pool->perBlock, 4064u / 104u);     // 39
    EXPECT_EQ(pool->nfree, pool->perBlock - 1);  // one element is held back
    EXPECT_EQ(freeBytes - krMemHeap->freeBytes, krMemBlockSize(sizeof(KRMEM_POOL)) + krMemBlockSize(4096));

    std::vector<void*> els;
    for (uint32_t i = 0; i + 1 < pool->perBlock; ++i) {
        auto* e = static_cast<uint8_t*>(krMemPoolAlloc(pool));
        EXPECT_TRUE(std::all_of(e, e + 100, [](uint8_t c) { return c == 0; }));
        std::memset(e, 0x77, 100);
        els.push_back(e);
    }
    EXPECT_EQ(pool->nfree, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(els[1]) - static_cast<uint8_t*>(els[0]), 104);
    void* second = krMemPoolAlloc(pool);  // a second block is appended
    ASSERT_NE(pool->first->next, nullptr);
    EXPECT_EQ(pool->nfree, pool->perBlock - 1);
    EXPECT_EQ(static_cast<uint8_t*>(second), reinterpret_cast<uint8_t*>(pool->first->next) + sizeof(KRMEM_POOL_BLOCK));
    // A freed element of the first block is taken before the second block's.
    krMemPoolFree(els[5], pool);
    auto* again = static_cast<uint8_t*>(krMemPoolAlloc(pool));
    EXPECT_EQ(again, els[5]);
    EXPECT_EQ(again[0], 0);  // handed out zeroed
    // The second block goes as soon as its last element returns.
    krMemPoolFree(second, pool);
    EXPECT_EQ(pool->first->next, nullptr);
    EXPECT_EQ(pool->nfree, 0u);
    // The first block stays even with every element but the held one back.
    for (void* e : els) krMemPoolFree(e, pool);
    EXPECT_EQ(pool->first->nfree, pool->perBlock - 1);
    EXPECT_EQ(freeBytes - krMemHeap->freeBytes, krMemBlockSize(sizeof(KRMEM_POOL)) + krMemBlockSize(4096));
}

TEST_F(Pools, ForeignElementsAndMissingPoolsAreReported) {
    KRMEM_POOL* pool = krMemPoolCreate(16, nullptr);
    KRMEM_POOL* other = krMemPoolCreate(16, "Light");
    void* e = krMemPoolAlloc(pool);
    unsigned failures = krAssertCount;
    krMemPoolFree(e, other);
    EXPECT_STREQ(krAssertLast.expression, "blk->next != NULL");
    krMemPoolFree(e, nullptr);
    EXPECT_STREQ(krAssertLast.expression, "pool != NULL");
    EXPECT_EQ(krAssertCount, failures + 2);
    EXPECT_EQ(krMemBlockOf(pool)->name[0], 1);
    EXPECT_EQ(krMemBlockOf(pool)->name[1], 0);
}
}  // namespace
