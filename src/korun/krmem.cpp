#include "src/korun/krmem.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krpoison.h"

KRMM_HEAP* krMemHeap = nullptr;

namespace {
// Heaps laid out so far, found by address when a block is freed by its data address alone.
constexpr int kMaxHeaps = 8;
KRMM_HEAP* gHeaps[kMaxHeaps];
// Each registered heap's block-start bits; never destroyed, so that blocks freed while the
// program's statics go away still find them.
std::vector<uint64_t>* const gBlockStarts = new std::vector<uint64_t>[kMaxHeaps];

inline uint8_t* U8(void* p) { return static_cast<uint8_t*>(p); }
inline uint8_t* BlockEnd(KRMM_BLOCK* b) { return U8(b) + b->size; }
inline void* DataOf(KRMM_BLOCK* b) { return U8(b) + sizeof(KRMM_BLOCK); }

KRMM_HEAP* HeapOf(void* p) {
    for (KRMM_HEAP* h : gHeaps)
        if (h && U8(p) > U8(h) && U8(p) < h->arenaEnd) return h;
    return nullptr;
}

void Fail(const char* expr, int line) { krAssertFailed(expr, "kr_mem_alloc", "krmem", line); }

// ---- the free-node trees ----
// Treaps: in key order, and no node's priority below its children's. Priorities are a bijective
// mix of the node address, so they are distinct and the trees stay balanced in expectation
// whatever the order of the frees. Keys are distinct too, so a node is found again by its key.
inline uint64_t Priority(const KRMM_FREE* n) {
    uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(n));
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct SizeOrder {  // (size, address): the best fit is the first node that holds the request
    static KRMM_FREE** Kids(KRMM_FREE* n) { return n->bySize; }
    static bool Less(const KRMM_FREE* a, const KRMM_FREE* b) {
        return a->size < b->size || (a->size == b->size && a < b);
    }
};
struct AddrOrder {
    static KRMM_FREE** Kids(KRMM_FREE* n) { return n->byAddr; }
    static bool Less(const KRMM_FREE* a, const KRMM_FREE* b) { return a < b; }
};

template <class O>
KRMM_FREE*& RootOf(KRMM_HEAP* h) { return O::Kids(h->freeHead)[1]; }

// Splits t into the nodes ordered before key (lo) and the rest (hi).
template <class O>
void Split(KRMM_FREE* t, const KRMM_FREE* key, KRMM_FREE*& lo, KRMM_FREE*& hi) {
    KRMM_FREE** l = &lo;
    KRMM_FREE** r = &hi;
    while (t) {
        if (O::Less(t, key)) {
            *l = t;
            l = &O::Kids(t)[1];
            t = *l;
        } else {
            *r = t;
            r = &O::Kids(t)[0];
            t = *r;
        }
    }
    *l = *r = nullptr;
}

template <class O>
void TreeInsert(KRMM_HEAP* h, KRMM_FREE* n) {
    const uint64_t pn = Priority(n);
    KRMM_FREE** link = &RootOf<O>(h);
    while (*link && Priority(*link) > pn) link = &O::Kids(*link)[O::Less(*link, n) ? 1 : 0];
    Split<O>(*link, n, O::Kids(n)[0], O::Kids(n)[1]);
    *link = n;
}

// Takes n out (its key must be the one it was inserted with): its two subtrees are joined in
// its place.
template <class O>
void TreeErase(KRMM_HEAP* h, KRMM_FREE* n) {
    KRMM_FREE** link = &RootOf<O>(h);
    while (*link && *link != n) link = &O::Kids(*link)[O::Less(*link, n) ? 1 : 0];
    if (!*link) return;
    KRMM_FREE* a = O::Kids(n)[0];
    KRMM_FREE* b = O::Kids(n)[1];
    while (a && b) {
        if (Priority(a) > Priority(b)) {
            *link = a;
            link = &O::Kids(a)[1];
            a = *link;
        } else {
            *link = b;
            link = &O::Kids(b)[0];
            b = *link;
        }
    }
    *link = a ? a : b;
}

void Link(KRMM_HEAP* h, KRMM_FREE* n) {
    TreeInsert<SizeOrder>(h, n);
    TreeInsert<AddrOrder>(h, n);
}
void Unlink(KRMM_HEAP* h, KRMM_FREE* n) {
    TreeErase<SizeOrder>(h, n);
    TreeErase<AddrOrder>(h, n);
}
// A node's size changes in place: only the size tree reorders.
void Resize(KRMM_HEAP* h, KRMM_FREE* n, size_t size) {
    TreeErase<SizeOrder>(h, n);
    n->size = size;
    TreeInsert<SizeOrder>(h, n);
}

// Best fit: the smallest node that holds bsize, the lowest on equal sizes. Every node in the
// trees lies below the boundary; the sentinels, the only nodes outside, are one unit long and
// never hold a block.
KRMM_FREE* BestFit(KRMM_HEAP* h, size_t bsize) {
    KRMM_FREE* best = nullptr;
    for (KRMM_FREE* t = RootOf<SizeOrder>(h); t;) {
        if (t->size >= bsize) {
            best = t;
            t = t->bySize[0];
        } else {
            t = t->bySize[1];
        }
    }
    return best;
}

// The last node of the free list below at (the head sentinel when none is).
KRMM_FREE* FreeBelow(KRMM_HEAP* h, const uint8_t* at) {
    KRMM_FREE* below = h->freeHead;
    for (KRMM_FREE* t = RootOf<AddrOrder>(h); t;) {
        if (U8(t) < at) {
            below = t;
            t = t->byAddr[1];
        } else {
            t = t->byAddr[0];
        }
    }
    return below;
}

// Poisons a free stretch beyond its first unit (the node and a freed block's header stay
// readable).
void PoisonFree(uint8_t* at, size_t size) {
    if (size > KRMM_UNIT) krPoison(at + KRMM_UNIT, size - KRMM_UNIT);
}

void InsertFree(KRMM_HEAP* h, uint8_t* at, size_t size) {
    krUnpoison(at, sizeof(KRMM_FREE));
    PoisonFree(at, size);
    KRMM_FREE* prev = FreeBelow(h, at);
    KRMM_FREE* next = prev->next;
    auto* n = reinterpret_cast<KRMM_FREE*>(at);
    n->size = size;
    n->prev = prev;
    n->next = next;
    prev->next = n;
    if (next) next->prev = n;
    if (next && at + size == U8(next)) {  // merge with the node that begins where this one ends
        Unlink(h, next);
        n->size += next->size;
        n->next = next->next;
        if (n->next) n->next->prev = n;
    }
    if (U8(prev) + prev->size == at) {  // merge into the node that ends where this one begins
        Resize(h, prev, prev->size + n->size);
        prev->next = n->next;
        if (prev->next) prev->next->prev = prev;
    } else {
        Link(h, n);
    }
}

// ---- the block-start bits ----
// Between the anchors the arena is tiled by used blocks and free nodes; the used list is in
// address order, so the block in front of an address in the list is the nearest start below it.
size_t Units(const KRMM_HEAP* h) { return size_t(h->arenaEnd - reinterpret_cast<const uint8_t*>(h)) / KRMM_UNIT; }
size_t LowWords(size_t units) { return (units + 63) / 64; }
size_t HighWords(size_t units) { return (LowWords(units) + 63) / 64; }
size_t StartBitsWords(size_t units) { return HighWords(units) + LowWords(units); }

void MarkStart(KRMM_HEAP* h, const void* at, bool set) {
    if (!h->blockStarts) return;
    const size_t unit = size_t(static_cast<const uint8_t*>(at) - U8(h)) / KRMM_UNIT;
    uint64_t* high = h->blockStarts;
    uint64_t* low = high + HighWords(Units(h));
    const size_t w = unit / 64;
    if (set) low[w] |= uint64_t(1) << (unit % 64);
    else low[w] &= ~(uint64_t(1) << (unit % 64));
    if (low[w]) high[w / 64] |= uint64_t(1) << (w % 64);
    else high[w / 64] &= ~(uint64_t(1) << (w % 64));
}

inline size_t TopBit(uint64_t x) { return size_t(63 - __builtin_clzll(x)); }

// The used block with the highest address below at (null when there is none).
KRMM_BLOCK* BlockBelow(KRMM_HEAP* h, const uint8_t* at) {
    if (!h->blockStarts) {
        KRMM_BLOCK* p = h->first;
        if (U8(p) >= at) return nullptr;
        while (p->next && U8(p->next) < at) p = p->next;
        return p;
    }
    const size_t unit = (size_t(at - U8(h)) + KRMM_UNIT - 1) / KRMM_UNIT;  // starts below it
    const uint64_t* high = h->blockStarts;
    const uint64_t* low = high + HighWords(Units(h));
    size_t w = unit / 64;
    uint64_t bits = unit % 64 ? low[w] & ((uint64_t(1) << (unit % 64)) - 1) : 0;
    if (!bits) {  // the nearest lower word with a start in it
        size_t hw = w / 64;
        uint64_t words = w % 64 ? high[hw] & ((uint64_t(1) << (w % 64)) - 1) : 0;
        while (!words && hw > 0) words = high[--hw];
        if (!words) return nullptr;
        w = hw * 64 + TopBit(words);
        bits = low[w];
    }
    return reinterpret_cast<KRMM_BLOCK*>(U8(h) + (w * 64 + TopBit(bits)) * KRMM_UNIT);
}

// The block in front of b in the used list, or null when b is not in the list.
KRMM_BLOCK* UsedBefore(KRMM_HEAP* h, KRMM_BLOCK* b) {
    KRMM_BLOCK* p = BlockBelow(h, U8(b));
    return p && p->next == b ? p : nullptr;
}

void FreeBlock(KRMM_HEAP* h, KRMM_BLOCK* b) {
    KRMM_BLOCK* p = UsedBefore(h, b);
    if (!p) {
        krAssertFailed("mb!=NULL", "krMemFree", "krmem", __LINE__);
        return;
    }
    p->next = b->next;
    MarkStart(h, b, false);
    h->freeBytes += b->size;
    b->hed = 0;  // a second free of the same address is caught by the magic
    InsertFree(h, U8(b), b->size);
}
}  // namespace

KRMM_HEAP* krMemHeapInit(void* arena, size_t size) {
    size &= ~(KRMM_UNIT - 1);
    uint8_t* a = U8(arena);
    for (KRMM_HEAP*& old : gHeaps)
        if (old && U8(old) < a + size && old->arenaEnd > a) {
            old = nullptr;
            gBlockStarts[&old - gHeaps].clear();
        }
    auto* h = reinterpret_cast<KRMM_HEAP*>(a);
    krUnpoison(a, size);
    std::memset(h, 0, KRMM_UNIT);
    auto* head = reinterpret_cast<KRMM_FREE*>(a + KRMM_UNIT);
    auto* low = reinterpret_cast<KRMM_BLOCK*>(a + 2 * KRMM_UNIT);
    auto* mid = reinterpret_cast<KRMM_FREE*>(a + 3 * KRMM_UNIT);
    auto* high = reinterpret_cast<KRMM_BLOCK*>(a + size - 2 * KRMM_UNIT);
    auto* tail = reinterpret_cast<KRMM_FREE*>(a + size - KRMM_UNIT);
    h->capacity = size - KRMM_OVERHEAD;
    h->freeBytes = h->capacity;
    h->first = low;
    h->boundary = high;
    h->freeHead = head;
    h->freeTail = tail;
    h->arenaEnd = a + size;
    *head = {mid, nullptr, KRMM_UNIT, {}, {}};
    *mid = {tail, head, h->capacity, {}, {}};
    *tail = {nullptr, mid, KRMM_UNIT, {}, {}};
    Link(h, mid);
    for (KRMM_BLOCK* b : {low, high}) {
        std::memset(b, 0, sizeof(*b));
        b->hed = KRMM_BLOCK_HEADER;
        b->size = KRMM_UNIT;
    }
    low->next = high;
    high->side = 1;
    PoisonFree(reinterpret_cast<uint8_t*>(mid), h->capacity);
    for (KRMM_HEAP*& slot : gHeaps)
        if (!slot) {
            slot = h;
            std::vector<uint64_t>& bits = gBlockStarts[&slot - gHeaps];
            bits.assign(StartBitsWords(Units(h)), 0);
            h->blockStarts = bits.data();
            MarkStart(h, low, true);
            MarkStart(h, high, true);
            break;
        }
    return h;
}

void* kr_mem_alloc(KRMM_HEAP* h, void** handle, size_t size, int fromTop) {
    (void)fromTop;
    if (handle && *handle) {
        Fail("adi == NULL || *adi == 0", __LINE__);
        return nullptr;
    }
    if (!h || size > h->capacity) {
        Fail("FALSE", __LINE__);
        Fail("minad != NULL", __LINE__);
        return nullptr;
    }
    size_t bsize = krMemBlockSize(size);
    KRMM_FREE* f = BestFit(h, bsize);
    if (!f) {
        krMemCompactStep(h);
        f = BestFit(h, bsize);
    }
    if (!f) {
        Fail("FALSE", __LINE__);
        Fail("minad != NULL", __LINE__);
        return nullptr;
    }
    auto* b = reinterpret_cast<KRMM_BLOCK*>(f);
    size_t d = f->size;
    KRMM_BLOCK* p = BlockBelow(h, U8(b));  // the new block's place in the used list
    Unlink(h, f);
    if (d - bsize > KRMM_UNIT) {  // split: the node moves up, keeping its links
        auto* rest = reinterpret_cast<KRMM_FREE*>(U8(f) + bsize);
        krUnpoison(rest, sizeof(KRMM_FREE));
        KRMM_FREE* prev = f->prev;
        KRMM_FREE* next = f->next;
        rest->prev = prev;
        rest->next = next;
        rest->size = d - bsize;
        prev->next = rest;
        next->prev = rest;
        Link(h, rest);
    } else {  // taken whole
        f->prev->next = f->next;
        f->next->prev = f->prev;
        bsize = d;
    }
    h->freeBytes -= bsize;
    krPoison(b, bsize);  // the slack behind the data stays poisoned
    krUnpoison(b, sizeof(KRMM_BLOCK) + (size ? size : 16));
    std::memset(b, 0, sizeof(*b));
    b->hed = KRMM_BLOCK_HEADER;
    b->size = uint32_t(bsize);
    b->handle = handle;
    b->next = p->next;
    p->next = b;
    MarkStart(h, b, true);
    void* data = DataOf(b);
    std::memset(data, 0, size);
    if (handle) *handle = data;
    return data;
}

void krMemFree(void* data) {
    if (!data) return;
    KRMM_BLOCK* b = krMemBlockOf(data);
    KRMM_HEAP* h = HeapOf(data);
    if (!h || b->hed != KRMM_BLOCK_HEADER) {
        krAssertFailed("fmb->hed == KRMM_BLOCK_HEADER", __func__, "krmem", __LINE__);
        return;
    }
    FreeBlock(h, b);
}

void krMemFreePtr(void** handle) {
    if (!handle || !*handle) return;
    void* data = *handle;
    KRMM_BLOCK* b = krMemBlockOf(data);
    KRMM_HEAP* h = HeapOf(data);
    if (!h || b->hed != KRMM_BLOCK_HEADER) {
        krAssertFailed("fmb->hed == KRMM_BLOCK_HEADER", __func__, "krmem", __LINE__);
        return;
    }
    if (b->callback) b->callback(KRMM_CB_FREE, data);
    *handle = nullptr;
    FreeBlock(h, b);
}

int krMemCompactStep(KRMM_HEAP* h) {
    // The first handled block in address order that follows a gap: the blocks that follow gaps
    // are the ones the free nodes end at.
    KRMM_FREE* g = h->freeHead->next;
    auto after = [](KRMM_FREE* f) { return reinterpret_cast<KRMM_BLOCK*>(U8(f) + f->size); };
    while (g != h->freeTail && !after(g)->handle) g = g->next;
    if (g == h->freeTail) return 0;
    KRMM_BLOCK* n = after(g);
    KRMM_BLOCK* p = BlockBelow(h, U8(g));
    uint8_t* to = BlockEnd(p);
    auto* gap = reinterpret_cast<KRMM_FREE*>(to);
    KRMM_FREE* gapPrev = gap->prev;
    KRMM_FREE* gapNext = gap->next;
    size_t gapSize = gap->size;
    size_t nsize = n->size;
    Unlink(h, gap);
    uint8_t* from = U8(n);
    uint8_t* oldData = from + sizeof(KRMM_BLOCK);
    uint8_t* newData = to + sizeof(KRMM_BLOCK);
    *n->handle = newData;
    if (n->callback) n->callback(KRMM_CB_MOVING, oldData);
    // The data keeps its readable length at the new place; the rest of the block stays poisoned.
    const size_t readable = krReadableBytes(oldData, nsize - sizeof(KRMM_BLOCK));
    krUnpoison(to, size_t(from + nsize - to));
    std::memmove(to, from, nsize);
    krPoison(to, size_t(from + nsize - to));
    krUnpoison(to, sizeof(KRMM_BLOCK) + readable);
    krUnpoison(to + nsize, sizeof(KRMM_FREE));
    auto* moved = reinterpret_cast<KRMM_BLOCK*>(to);
    auto* node = reinterpret_cast<KRMM_FREE*>(to + nsize);
    node->size = gapSize;
    node->prev = gapPrev;
    node->next = gapNext;
    if (U8(gapNext) == from + nsize) {  // the free space after the old place joins in
        Unlink(h, gapNext);
        node->size += gapNext->size;
        node->next = gapNext->next;
    }
    gapPrev->next = node;
    if (node->next) node->next->prev = node;
    Link(h, node);
    p->next = moved;
    MarkStart(h, from, false);
    MarkStart(h, moved, true);
    // Handles that live inside the moved block itself moved with it.
    ptrdiff_t delta = to - from;
    for (KRMM_BLOCK* b = h->first; b; b = b->next) {
        auto* at = reinterpret_cast<uint8_t*>(b->handle);
        if (at && at >= from && at < from + nsize) b->handle = reinterpret_cast<void**>(at + delta);
    }
    if (moved->callback) moved->callback(KRMM_CB_MOVED, newData);
    return 1;
}

void krMemSetName(void* data, const char* name) {
    KRMM_BLOCK* b = krMemBlockOf(data);
    std::memset(b->name, 0, sizeof(b->name));
    if (name) std::memcpy(b->name, name, strnlen(name, sizeof(b->name) - 1));
}

void krMemSetCallback(void* data, KRMM_CALLBACK callback) { krMemBlockOf(data)->callback = callback; }

// ---- pools ----

namespace {
KRMEM_POOL_BLOCK* PoolBlockNew(KRMEM_POOL* pool) {
    auto* blk = static_cast<KRMEM_POOL_BLOCK*>(kr_mem_alloc(pool->heap, nullptr, KRMEM_POOL_BLOCK_SIZE, 0));
    if (!blk) return nullptr;
    krMemSetName(blk, "Memory Pool Block");
    uint8_t* e = U8(blk) + sizeof(KRMEM_POOL_BLOCK);
    blk->first = e;
    for (uint32_t i = 0; i < pool->perBlock; ++i, e += pool->esize)
        *reinterpret_cast<void**>(e) = i + 1 < pool->perBlock ? e + pool->esize : nullptr;
    blk->nfree = pool->perBlock;
    return blk;
}
}  // namespace

KRMEM_POOL* krMemPoolCreate(size_t esize, const char* name) {
    esize = (esize < sizeof(void*) ? sizeof(void*) : esize + 7) & ~size_t(7);
    if (esize > KRMEM_POOL_AREA) {
        krAssertFailed("esize <= KRMEM_POOL_AREA", __func__, "krmem", __LINE__);
        return nullptr;
    }
    auto* pool = static_cast<KRMEM_POOL*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KRMEM_POOL), 0));
    if (!pool) return nullptr;
    char label[32] = {1};
    if (name) std::memcpy(label + 1, name, strnlen(name, sizeof(label) - 2));
    krMemSetName(pool, label);
    pool->heap = krMemHeap;
    pool->esize = uint32_t(esize);
    pool->perBlock = uint32_t(KRMEM_POOL_AREA / esize);
    pool->first = PoolBlockNew(pool);
    if (!pool->first) {
        krMemFree(pool);
        return nullptr;
    }
    pool->nfree = pool->perBlock;
    pool->reserved = krMemPoolAlloc(pool);
    return pool;
}

void* krMemPoolAlloc(KRMEM_POOL* pool) {
    if (!pool) {
        krAssertFailed("pool != NULL", __func__, "krmem", __LINE__);
        return nullptr;
    }
    if (pool->nfree == 0) {
        KRMEM_POOL_BLOCK* last = pool->first;
        while (last->next) last = last->next;
        KRMEM_POOL_BLOCK* blk = PoolBlockNew(pool);
        if (!blk) {
            krAssertFailed("blk != NULL", __func__, "krmem", __LINE__);
            return nullptr;
        }
        blk->prev = last;
        last->next = blk;
        pool->nfree += blk->nfree;
    }
    KRMEM_POOL_BLOCK* blk = pool->first;
    while (blk && blk->nfree == 0) blk = blk->next;
    if (!blk) {
        krAssertFailed("blk != NULL", __func__, "krmem", __LINE__);
        return nullptr;
    }
    void* e = blk->first;
    blk->first = *static_cast<void**>(e);
    --blk->nfree;
    --pool->nfree;
    std::memset(e, 0, pool->esize);
    return e;
}

void krMemPoolFree(void* element, KRMEM_POOL* pool) {
    if (!pool) {
        krAssertFailed("pool != NULL", __func__, "krmem", __LINE__);
        return;
    }
    KRMEM_POOL_BLOCK* blk = pool->first;
    auto* e = U8(element);
    while (blk && !(e >= U8(blk) + sizeof(KRMEM_POOL_BLOCK) && e < U8(blk) + KRMEM_POOL_BLOCK_SIZE)) blk = blk->next;
    if (!blk) {
        krAssertFailed("blk->next != NULL", __func__, "krmem", __LINE__);
        return;
    }
    *reinterpret_cast<void**>(e) = blk->first;
    blk->first = e;
    ++blk->nfree;
    ++pool->nfree;
    if (blk->nfree == pool->perBlock && blk != pool->first) {
        blk->prev->next = blk->next;
        if (blk->next) blk->next->prev = blk->prev;
        pool->nfree -= pool->perBlock;
        krMemFree(blk);
    }
}
