// Engine start-up.
#pragma once
#include <cstddef>

// Size of the handle heap's arena carved out of the static heap.
constexpr size_t KRINIT_HANDLE_HEAP_SIZE = 5 * 1024 * 1024;

// The handle heap's arena (a static-heap block tagged "krinit").
extern void* pKorunMemory;

// Brings the whole engine up in its fixed order: static heap, handle heap, then every engine
// module. Called once, on the first step of the game coroutine, before any other engine call
// (tests may call it again to start from a clean engine).
void krSystemKorunInit();
