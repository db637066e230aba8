// Handle heap and record pools.
//
// One heap over one arena; blocks may be registered with a handle (the address of the holder's
// pointer variable), and only such blocks are ever moved: compaction slides one of them down into
// the gap in front of it, rewrites the holder's pointer, rewrites every handle that lives inside
// the moved block itself, and tells the block's callback before (kind 2, old data address) and
// after (kind 3, new data address) the move. A block that other records point into must either
// be allocated without a handle (it never moves) or carry a callback that rebases those pointers.
// Fixed-size records come from pools built on the heap in 4 KB blocks. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint16_t KRMM_BLOCK_HEADER = 0x4D51;  // "QM" in memory
constexpr size_t KRMM_UNIT = 64;                // header size and block granularity

// Callback kinds.
enum {
    KRMM_CB_FREE = 1,     // the block is being freed through its handle (data address)
    KRMM_CB_MOVING = 2,   // the block is about to move (old data address)
    KRMM_CB_MOVED = 3,    // the block has moved (new data address)
};
using KRMM_CALLBACK = void (*)(int kind, void* data);

// Header in front of every used block's data. The heap that owns a block is found by address.
struct KRMM_BLOCK {
    uint16_t hed;            // KRMM_BLOCK_HEADER
    uint16_t side;           // 0 for every allocated block, 1 for the high anchor
    uint32_t size;           // block bytes, header included, a multiple of 64
    char name[32];           // owner's label, empty at allocation
    KRMM_BLOCK* next;        // used list, address order, low anchor to high anchor
    void** handle;           // holder's pointer, or null (immovable)
    KRMM_CALLBACK callback;  // or null
};
static_assert(sizeof(KRMM_BLOCK) == KRMM_UNIT, "block header is one unit");

// Free node, written at the start of the free space it describes (every free stretch between
// the anchors is at least two units long, so the node always fits in its first unit). Beside the
// address-ordered list, the nodes between the sentinels form two search trees (treaps whose
// priorities are hashes of the node addresses): one ordered by (size, address) for the best-fit
// search and one by address for finding a freed block's neighbours. The head sentinel, lower in
// both orders than every node, is kept out of the trees and holds their roots as its right
// children.
struct KRMM_FREE {
    KRMM_FREE* next;
    KRMM_FREE* prev;
    size_t size;
    KRMM_FREE* bySize[2];  // left and right children in the size tree
    KRMM_FREE* byAddr[2];  // left and right children in the address tree
};
static_assert(sizeof(KRMM_FREE) <= KRMM_UNIT, "a free node fits one unit");

// Heap control, at the start of the arena (one unit).
struct KRMM_HEAP {
    size_t capacity;        // arena size minus the bookkeeping
    KRMM_BLOCK* first;      // the low anchor
    KRMM_FREE* freeHead;    // sentinel nodes of the free list (address order)
    KRMM_FREE* freeTail;
    size_t freeBytes;       // capacity minus the block sizes in use
    KRMM_BLOCK* boundary;   // the high anchor: the search never looks above it
    uint8_t* arenaEnd;
    // One bit a unit, set where a used block begins (the anchors included), then one bit a word
    // of those, set where the word is not zero; kept beside the arena. Null when the heap could
    // not be registered: the used list is walked instead.
    uint64_t* blockStarts;
};
static_assert(sizeof(KRMM_HEAP) <= KRMM_UNIT, "heap control fits one unit");

// Bookkeeping of a fresh arena: control, two sentinels, two anchors.
constexpr size_t KRMM_OVERHEAD = 5 * KRMM_UNIT;

// Block size for a request: 0 counts as 16; the header plus the data rounded up to 64.
constexpr size_t krMemBlockSize(size_t size) {
    if (size == 0) size = 16;
    return (size + 2 * KRMM_UNIT - 1) / KRMM_UNIT * KRMM_UNIT;
}

// The engine's one handle heap (laid over pKorunMemory by engine start-up).
extern KRMM_HEAP* krMemHeap;

// Lays out a fresh heap over [arena, arena + size) (size rounded down to 64) and returns its
// control. Any heap registered earlier over overlapping memory is forgotten.
KRMM_HEAP* krMemHeapInit(void* arena, size_t size);

// A zeroed block of at least size bytes (data 32-byte aligned when the arena is), best fit from
// the bottom; fromTop is accepted and treated as 0. With a handle, *handle must be null and
// receives the data address, and the block becomes movable. Returns null (after one compaction
// step and two soft assertions) when nothing fits: callers must check.
void* kr_mem_alloc(KRMM_HEAP* heap, void** handle, size_t size, int fromTop);

// Frees a block by its data address (null ignored; a bad magic is reported and nothing is done).
void krMemFree(void* data);
// Frees the block at *handle: its callback gets kind 1, *handle is cleared, then as krMemFree.
void krMemFreePtr(void** handle);

// One compaction step: moves the first handled block that follows a gap down into it.
// Returns 1 when a block moved.
int krMemCompactStep(KRMM_HEAP* heap);

// Header of a block by its data address; the owner's label and callback.
inline KRMM_BLOCK* krMemBlockOf(void* data) {
    return reinterpret_cast<KRMM_BLOCK*>(static_cast<uint8_t*>(data) - sizeof(KRMM_BLOCK));
}
void krMemSetName(void* data, const char* name);
void krMemSetCallback(void* data, KRMM_CALLBACK callback);

// ---- record pools ----
struct KRMEM_POOL_BLOCK {
    KRMEM_POOL_BLOCK* prev;
    KRMEM_POOL_BLOCK* next;
    uint32_t nfree;  // free elements in this block
    void* first;     // first free element; a free element's first word links to the next
};
constexpr size_t KRMEM_POOL_BLOCK_SIZE = 4096;
constexpr size_t KRMEM_POOL_AREA = KRMEM_POOL_BLOCK_SIZE - sizeof(KRMEM_POOL_BLOCK);

struct KRMEM_POOL {
    uint32_t nfree;            // free elements in all blocks
    KRMM_HEAP* heap;
    KRMEM_POOL_BLOCK* first;   // block chain
    uint32_t esize;            // element size (rounded up to 8)
    uint32_t perBlock;         // elements per block
    void* reserved;            // held for ever so that the first block never empties
    uint32_t spare;
};

// A pool of elements of esize bytes on the engine's heap, named "\1" + name (name may be null).
// Returns null when the heap cannot hold it.
KRMEM_POOL* krMemPoolCreate(size_t esize, const char* name);
// One zeroed element, or null when the heap is exhausted.
void* krMemPoolAlloc(KRMEM_POOL* pool);
// Returns an element to its pool; a block left entirely free (other than the first) is freed.
void krMemPoolFree(void* element, KRMEM_POOL* pool);
