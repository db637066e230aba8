// Heap poisoning for the sanitizer build: the static heap and the handle heap mark the bytes
// no caller owns (free space, the slack behind a block's data) as unreadable, so a read past
// the end of an image that lives inside a heap is reported at once instead of reading the
// neighbour's bytes. Every call is a no-op in other builds.
//
// Rules the heaps keep: block headers and free-list nodes stay readable (the heaps and their
// double-free checks read them); a block's data is readable from its start to its requested
// size; everything else inside an arena is poisoned.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KR_POISON_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KR_POISON_ENABLED 1
#endif
#endif

#if defined(KR_POISON_ENABLED)
#include <sanitizer/asan_interface.h>
inline void krPoison(const void* p, size_t n) { if (n) __asan_poison_memory_region(p, n); }
inline void krUnpoison(const void* p, size_t n) { if (n) __asan_unpoison_memory_region(p, n); }
// The number of readable bytes from p on, at most n (the data size of a block whose slack is
// poisoned).
inline size_t krReadableBytes(const void* p, size_t n) {
    const void* bad = __asan_region_is_poisoned(const_cast<void*>(p), n);
    return bad ? size_t(static_cast<const char*>(bad) - static_cast<const char*>(p)) : n;
}
#else
inline void krPoison(const void*, size_t) {}
inline void krUnpoison(const void*, size_t) {}
inline size_t krReadableBytes(const void*, size_t n) { return n; }
#endif
