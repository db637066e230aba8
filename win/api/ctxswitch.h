// Contract: the context switch the engine's tasks and the frame driver's coroutine are made of.
//
// Execution contexts on stacks of their own, switched by hand-written code.
//
// A CtxFiber is either the thread's own context (made by the first switch away from it)
// or one made by CtxMake on a stack the caller owns. Exactly one fiber runs at a time;
// control moves only at CtxSwitch. A fiber's entry must never return.
#pragma once
#include <cstddef>

struct CtxFiber {
    void*  sp = nullptr;          // saved stack pointer while the fiber is not running
    void*  stackLo = nullptr;     // lowest address of the fiber's stack (null: the thread's stack)
    size_t stackSize = 0;
    void*  asanFakeStack = nullptr;  // sanitizer bookkeeping, ASan builds only
    const void* asanBottom = nullptr;
    size_t asanSize = 0;
};

// Prepares `f` so that the first CtxSwitch into it calls entry(arg) on [stackLo, stackLo+size).
void CtxMake(CtxFiber* f, void* stackLo, size_t size, void (*entry)(void*), void* arg);

// Saves the running context into `from` and resumes `to`. Returns when some fiber
// switches back to `from`. The floating-point control words travel with each context.
void CtxSwitch(CtxFiber* from, CtxFiber* to);

// True when a suspended fiber made by CtxMake looks intact: its saved stack pointer lies
// inside its own stack and the address it resumes at lies inside the program's code.
bool CtxIsSane(const CtxFiber* f);
