/*
 * Checks a first-fit allocator that keeps its control record, block headers and data inside one
 * static buffer. The fixture rebuilds the heap in a small arena before each of its tests, so
 * expected addresses can be computed from block sizes alone. The last test instead starts the
 * whole runtime and looks at the heap that leaves behind. Both reach the heap through the global
 * krMallocCtrl, and the assertion counter runs on across tests, so failures are compared with a
 * count taken just before.
 */
#include "src/korun/krmalloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krinit.h"

namespace {
// The 64-byte alignment carries over to the data: control record and header take 32 and 64 bytes,
// and block sizes are multiples of 32, so returned pointers stay 32-byte aligned.
alignas(64) uint8_t gArena[64 * 1024];

class StaticHeap : public ::testing::Test {
protected:
    void SetUp() override { krMallocInit(gArena, sizeof(gArena)); }
    uint8_t* dataStart() { return gArena + sizeof(KRMALLOC_CTRL); }
    // Takes the offset of a block's header from the start of the data area and gives the address
    // the caller would receive.
    uint8_t* at(size_t offset) { return dataStart() + offset + sizeof(KRMALLOC_BLOCK); }
    void* alloc(size_t n) { return krMallocMalloc("test", n, 1); }
};

TEST_F(StaticHeap, BlockSizesFollowTheHeaderAndRoundingRule) {
    // A block is a 64-byte header plus the request rounded up to 32: 33 bytes become 64 + 64 =
    // 128, while 0 bytes still cost the header.
    struct { size_t request, block; } rows[] = {
        {0, 64}, {1, 96}, {31, 96}, {32, 96}, {33, 128}, {64, 128}, {65, 160}, {40000, 40064},
    };
    size_t offset = 0;
    for (auto r : rows) {
        EXPECT_EQ(krMallocBlockSize(r.request), r.block) << r.request;
        uint32_t before = krMallocCtrl->freeBytes;
        void* p = alloc(r.request);
        EXPECT_EQ(p, at(offset)) << r.request;  // blocks are packed one after another
        EXPECT_EQ(before - krMallocCtrl->freeBytes, r.block);
        EXPECT_EQ(krMallocBlockOf(p)->size, r.request);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
        offset += r.block;
        EXPECT_EQ(krMallocCtrl->top, dataStart() + offset);
    }
}

TEST_F(StaticHeap, FirstFitTakesTheLowestGapThatHolds) {
    void* a = alloc(100);   // 192
    void* b = alloc(200);   // 288
    void* c = alloc(100);   // 192
    void* d = alloc(32);    // 96
    krMallocFree(b);
    krMallocFree(d);        // the end of the list: top goes back to c's end
    EXPECT_EQ(krMallocCtrl->top, reinterpret_cast<uint8_t*>(krMallocBlockOf(c)) + 192);
    void* e = alloc(300);   // 384: too big for b's gap, goes after c
    EXPECT_EQ(e, static_cast<uint8_t*>(c) + 192);
    void* f = alloc(50);    // 128: the first gap that holds it is b's
    EXPECT_EQ(f, b);
    // f took 128 of the 288-byte gap, so g starts right behind it and 32 bytes remain before c.
    void* g = alloc(64);    // 128 fits the 160 left of b's gap
    EXPECT_EQ(g, static_cast<uint8_t*>(b) + 128);
    krMallocFree(a);        // a gap in front of puse
    EXPECT_EQ(krMallocCtrl->puse, krMallocBlockOf(f));
    // A zero-byte block needs 64 bytes, which the 192-byte gap a left at the bottom holds.
    EXPECT_EQ(alloc(0), at(0));
}

TEST_F(StaticHeap, FreeingTheFirstAndTheOnlyBlock) {
    void* a = alloc(10);
    void* b = alloc(10);
    krMallocFree(a);
    EXPECT_EQ(krMallocCtrl->puse, krMallocBlockOf(b));
    EXPECT_EQ(krMallocCtrl->puse->prev, nullptr);
    krMallocFree(b);
    EXPECT_EQ(krMallocCtrl->puse, nullptr);
    EXPECT_EQ(krMallocCtrl->top, dataStart());
    EXPECT_EQ(krMallocCtrl->freeBytes, krMallocCtrl->capacity);
}

TEST_F(StaticHeap, ForeignNullAndDoubleFreesLeaveTheHeapAlone) {
    void* a = alloc(10);
    void* b = alloc(10);
    uint32_t freeBytes = krMallocCtrl->freeBytes;
    int local = 0;
    krMallocFree(&local);
    krMallocFree(nullptr);
    EXPECT_EQ(krFreeOnControl(&local, krMallocCtrl), 0);
    EXPECT_EQ(krMallocCtrl->freeBytes, freeBytes);
    krMallocFree(b);
    // Counted only now, so the check below covers the second free of b alone.
    unsigned failures = krAssertCount;
    krMallocFree(b);  // freed twice: reported, the list stays as it is
    EXPECT_EQ(krAssertCount, failures + 1);
    EXPECT_STREQ(krAssertLast.expression, "(pctrl->puse == pmalloc)");
    EXPECT_EQ(krMallocCtrl->puse, krMallocBlockOf(a));
    EXPECT_EQ(krMallocCtrl->puse->next, nullptr);
}

TEST_F(StaticHeap, SmallBlocksAreZeroedLargeOnesKeepTheirContents) {
    // The fixture's 64 KB arena could not hold the 100000-byte request.
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);  // the engine's 16 MB array
    for (size_t n : {size_t(40000), size_t(100000), size_t(0xBFFF), size_t(0xC000)}) {
        auto* p = static_cast<uint8_t*>(alloc(n));
        std::memset(p, 0xA5, n);
        krMallocFree(p);
        auto* q = static_cast<uint8_t*>(alloc(n));
        // With the heap empty again, first fit returns the same address, so the pattern written
        // through p shows whether the block was cleared.
        ASSERT_EQ(q, p);
        bool zero = n < KRMALLOC_ZERO_LIMIT;
        EXPECT_EQ(q[0], zero ? 0 : 0xA5) << n;
        EXPECT_EQ(q[n - 1], zero ? 0 : 0xA5) << n;
        krMallocFree(q);
    }
}

TEST_F(StaticHeap, ExhaustionReturnsNullWithItsAssertion) {
    // The 64 bytes left out are the block's own header, so the block fills the capacity exactly
    // and even a zero-byte request then fails.
    void* big = alloc(krMallocCtrl->capacity - 64);  // the whole data area
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(krMallocCtrl->freeBytes, 0u);
    unsigned failures = krAssertCount;
    EXPECT_EQ(alloc(0), nullptr);
    EXPECT_EQ(krAssertCount, failures + 1);
    EXPECT_STREQ(krAssertLast.expression, "0");
    EXPECT_STREQ(krAssertLast.function, "krMallocMalloc");
    EXPECT_EQ(alloc(size_t(1) << 40), nullptr);  // never wraps the size arithmetic
}

TEST_F(StaticHeap, FragmentedFreeSpaceIsNotEnoughWithoutAGap) {
    // Free bytes suffice but no single gap does: first fit finds nothing.
    std::vector<void*> blocks;
    while (void* p = krMallocCtrl->freeBytes >= 96 ? alloc(32) : nullptr) blocks.push_back(p);
    // 682 blocks of 96 bytes fill all but 32 of the 65504 bytes. Freeing the even ones leaves 341
    // separate 96-byte gaps; the last block stays, so top does not drop. A request of 100 needs
    // 192 in one piece.
    for (size_t i = 0; i < blocks.size(); i += 2) krMallocFree(blocks[i]);
    EXPECT_GE(krMallocCtrl->freeBytes, 192u);
    EXPECT_EQ(alloc(100), nullptr);
    EXPECT_NE(alloc(32), nullptr);
}

TEST_F(StaticHeap, BlocksCarryTheirTagAndTheKeepMark) {
    void* a = krMallocMalloc("krfile", 8, 123);
    void* b = krMallocMalloc("a_source_module_name_far_longer_than_the_header_holds", 8, 7);
    EXPECT_STREQ(krMallocBlockOf(a)->file, "krfile");
    EXPECT_EQ(krMallocBlockOf(a)->line, 123);
    // The long name is cut to leave room for the terminating zero.
    EXPECT_EQ(std::string(krMallocBlockOf(b)->file).size(), sizeof(KRMALLOC_BLOCK::file) - 1);
    EXPECT_EQ(krMallocBlockOf(a)->flags, 0u);
    krMallocMarkAll();
    EXPECT_EQ(krMallocBlockOf(a)->flags & KRMALLOC_FLAG_KEEP, KRMALLOC_FLAG_KEEP);
    EXPECT_EQ(krMallocBlockOf(b)->flags & KRMALLOC_FLAG_KEEP, KRMALLOC_FLAG_KEEP);
}

TEST(KorunInit, CarvesTheHandleHeapOutOfTheStaticHeap) {
    krSystemKorunInit();
    ASSERT_NE(pKorunMemory, nullptr);
    // The 32 bytes are the control record at the start of the heap.
    EXPECT_EQ(krMallocCtrl->capacity, KRMALLOC_HEAP_SIZE - 32);
    EXPECT_EQ(krMallocCtrl->freeBytes, krMallocCtrl->capacity - krMallocBlockSize(KRINIT_HANDLE_HEAP_SIZE));
    EXPECT_STREQ(krMallocBlockOf(pKorunMemory)->file, "krinit");
    void* p = krMallocMalloc("test", 100, 1);
    EXPECT_NE(p, nullptr);
    // The block at p is dropped without being freed, so p must not be used after this call.
    krSystemKorunInit();  // a second start-up begins from a clean heap again
    EXPECT_EQ(krMallocCtrl->freeBytes, krMallocCtrl->capacity - krMallocBlockSize(KRINIT_HANDLE_HEAP_SIZE));
}
}  // namespace
