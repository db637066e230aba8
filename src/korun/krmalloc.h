// Static heap: the engine's general allocator over one fixed array, first fit in address order.
// Every block is tagged with its caller's source-module name and line. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// A block's header directly in front of the data its caller receives.
struct KRMALLOC_BLOCK {
    KRMALLOC_BLOCK* prev;  // region's block list, address order
    KRMALLOC_BLOCK* next;
    uint32_t size;         // requested bytes
    uint32_t bsize;        // header plus data rounded up to 32
    uint32_t flags;        // KRMALLOC_FLAG_KEEP
    int32_t line;          // caller's line
    char file[32];         // caller's source name, NUL-terminated (longer names are cut)
};
static_assert(sizeof(KRMALLOC_BLOCK) == 64, "the size rules below assume a 64-byte header");

// Control record of one region, at the start of the region; the data area follows it.
struct KRMALLOC_CTRL {
    KRMALLOC_CTRL* next;   // next region (null: last)
    uint8_t* top;          // end of the last block (start of the data area when empty)
    KRMALLOC_BLOCK* puse;  // first block in use (list head, address order)
    uint32_t capacity;     // bytes of the data area
    uint32_t freeBytes;    // capacity minus the block sizes in use
};
static_assert(sizeof(KRMALLOC_CTRL) == 32, "a region's data area starts 32 bytes in");

constexpr size_t KRMALLOC_HEAP_SIZE = 16 * 1024 * 1024;  // the engine's static array
constexpr size_t KRMALLOC_ZERO_LIMIT = 0xC000;           // smaller requests come back zeroed
constexpr uint32_t KRMALLOC_FLAG_KEEP = 1;

// Block size for a request: the 64-byte header plus the data, rounded up to 32.
constexpr size_t krMallocBlockSize(size_t size) { return (size + 95) & ~size_t(31); }

// The first region of the chain (the engine's static heap after krMallocInit).
extern KRMALLOC_CTRL* krMallocCtrl;

// Lays one empty region over [base, base + size) (base 32-byte aligned) and makes it the whole
// chain. With a null base the engine's own 16 MB array is used. Forgets every earlier block.
void krMallocInit(void* base, size_t size);

// A new block of at least size bytes tagged (file, line), or null (with a soft assertion) when no
// region has room. Requests below KRMALLOC_ZERO_LIMIT are zeroed; larger ones keep whatever the
// memory held (they are read over at once). The data is 32-byte aligned.
void* krMallocMalloc(const char* file, size_t size, int line);

// Frees the block at pointer when it lies in ctrl's data area and returns 1; else 0, nothing done.
int krFreeOnControl(void* pointer, KRMALLOC_CTRL* ctrl);

// Frees a block in whichever region holds it; null and foreign pointers are ignored.
void krMallocFree(void* pointer);

// Sets the keep mark on every block in use (scene-change keep pass); nothing sweeps by it here.
void krMallocMarkAll();

// The header of a block handed out by krMallocMalloc (tests and diagnostics).
inline KRMALLOC_BLOCK* krMallocBlockOf(void* data) {
    return reinterpret_cast<KRMALLOC_BLOCK*>(static_cast<uint8_t*>(data) - sizeof(KRMALLOC_BLOCK));
}
