/*
 * Hands out blocks from a chain of regions, each a control record followed by its data area. Only
 * blocks in use are listed, in address order; free space is simply the distance between list
 * neighbours, so unlinking a block joins its space to the gaps around it with no merge step.
 * Allocating and freeing both walk the chain from krMallocCtrl, which stays null until
 * krMallocInit runs, so every request before that fails.
 */
#include "src/korun/krmalloc.h"

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krpoison.h"

KRMALLOC_CTRL* krMallocCtrl = nullptr;

namespace {
alignas(64) uint8_t gStaticHeap[KRMALLOC_HEAP_SIZE];

inline uint8_t* DataStart(KRMALLOC_CTRL* c) { return reinterpret_cast<uint8_t*>(c) + sizeof(KRMALLOC_CTRL); }
inline uint8_t* DataEnd(KRMALLOC_CTRL* c) { return DataStart(c) + c->capacity; }
inline uint8_t* BlockEnd(KRMALLOC_BLOCK* b) { return reinterpret_cast<uint8_t*>(b) + b->bsize; }

// First gap of at least bsize bytes in address order; sets *after to the block the gap follows
// (null: the gap lies in front of puse).
uint8_t* FirstFit(KRMALLOC_CTRL* c, size_t bsize, KRMALLOC_BLOCK** after) {
    uint8_t* start = DataStart(c);
    KRMALLOC_BLOCK* prev = nullptr;
    // The loop has no end test because a null b still stands for one candidate, the gap between
    // the last block and the end of the data area.
    for (KRMALLOC_BLOCK* b = c->puse;; b = b->next) {
        uint8_t* end = b ? reinterpret_cast<uint8_t*>(b) : DataEnd(c);
        if (size_t(end - start) >= bsize) {
            *after = prev;
            return start;
        }
        if (!b) return nullptr;
        prev = b;
        start = BlockEnd(b);
    }
}
}  // namespace

void krMallocInit(void* base, size_t size) {
    if (!base) {
        base = gStaticHeap;
        size = sizeof(gStaticHeap);
    }
    auto* c = static_cast<KRMALLOC_CTRL*>(base);
    krUnpoison(c, sizeof(KRMALLOC_CTRL));
    c->next = nullptr;
    c->capacity = uint32_t(size - sizeof(KRMALLOC_CTRL));
    c->freeBytes = c->capacity;
    c->puse = nullptr;
    c->top = DataStart(c);
    krPoison(DataStart(c), c->capacity);  // nothing is allocated yet
    krMallocCtrl = c;
}

void* krMallocMalloc(const char* file, size_t size, int line) {
    // Keeps the rounding in krMallocBlockSize from wrapping on huge sizes and the 32-bit header
    // fields from truncating.
    if (size <= KRMALLOC_HEAP_SIZE) {
        // For example, 100 bytes give (100 + 95) & ~31 = 192: 64 of header, 100 of data and 28 of
        // slack.
        size_t bsize = krMallocBlockSize(size);
        for (KRMALLOC_CTRL* c = krMallocCtrl; c; c = c->next) {
            // A quick reject only: freeBytes sums all gaps, so a region that passes may still have
            // no single gap big enough.
            if (bsize > c->freeBytes) continue;
            KRMALLOC_BLOCK* after = nullptr;
            uint8_t* at = FirstFit(c, bsize, &after);
            if (!at) continue;
            auto* b = reinterpret_cast<KRMALLOC_BLOCK*>(at);
            krPoison(at, bsize);  // the slack behind the data stays poisoned
            krUnpoison(at, sizeof(KRMALLOC_BLOCK) + size);
            b->prev = after;
            b->next = after ? after->next : c->puse;
            if (b->next) b->next->prev = b;
            if (after) after->next = b; else c->puse = b;
            if (!b->next) c->top = at + bsize;
            c->freeBytes -= uint32_t(bsize);
            b->size = uint32_t(size);
            b->bsize = uint32_t(bsize);
            b->flags = 0;
            b->line = line;
            std::memset(b->file, 0, sizeof(b->file));
            if (file) std::memcpy(b->file, file, strnlen(file, sizeof(b->file) - 1));
            uint8_t* data = at + sizeof(KRMALLOC_BLOCK);
            if (size < KRMALLOC_ZERO_LIMIT) std::memset(data, 0, size);
            return data;
        }
    }
    krAssertFailed("0", __func__, "krmalloc", __LINE__);
    return nullptr;
}

int krFreeOnControl(void* pointer, KRMALLOC_CTRL* c) {
    auto* p = static_cast<uint8_t*>(pointer);
    // The lowest data address lies one header into the area, so the header read below stays inside
    // the region.
    if (!c || p < DataStart(c) + sizeof(KRMALLOC_BLOCK) || p >= DataEnd(c)) return 0;
    KRMALLOC_BLOCK* b = krMallocBlockOf(pointer);
    if (b->prev) {
        b->prev->next = b->next;
    } else {
        if (c->puse == nullptr) krAssertFailed("(pctrl->puse != NULL )", __func__, "krmalloc", __LINE__);
        if (c->puse != b) {
            // not the list head though it has no predecessor (freed twice, or a stray pointer):
            // the list is left intact
            krAssertFailed("(pctrl->puse == pmalloc)", __func__, "krmalloc", __LINE__);
            return 1;
        }
        c->puse = b->next;
    }
    // When the last block goes, top drops to the end of its predecessor, or to the start of the
    // data area if the list is now empty.
    if (b->next) b->next->prev = b->prev;
    else c->top = b->prev ? BlockEnd(b->prev) : DataStart(c);
    c->freeBytes += b->bsize;
    // With prev null, a repeated free takes the list-head check above instead of unlinking through
    // stale neighbours.
    b->prev = b->next = nullptr;
    krPoison(reinterpret_cast<uint8_t*>(b) + sizeof(KRMALLOC_BLOCK), b->bsize - sizeof(KRMALLOC_BLOCK));
    return 1;
}

void krMallocFree(void* pointer) {
    if (!pointer) return;
    for (KRMALLOC_CTRL* c = krMallocCtrl; c; c = c->next)
        if (krFreeOnControl(pointer, c)) return;
}

void krMallocMarkAll() {
    // Blocks allocated later start with flags 0 and so are unmarked.
    for (KRMALLOC_CTRL* c = krMallocCtrl; c; c = c->next)
        for (KRMALLOC_BLOCK* b = c->puse; b; b = b->next) b->flags |= KRMALLOC_FLAG_KEEP;
}
