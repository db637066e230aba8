#include "win/api/ctxswitch.h"

#include <cstdint>
#include <cstdlib>

#if defined(VK_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

#if !defined(__x86_64__)
#error "the context switch is written for x86-64"
#endif

// vk_ctx_swap(void** saveSp, void* newSp): pushes the callee-saved registers and the
// MXCSR and x87 control words, stores the stack pointer, loads the other one and pops
// the same set. A new context's stack is laid out exactly as a suspended one, with
// vk_ctx_start as its return address and entry/arg in r13/r12.
extern "C" void vk_ctx_swap(void** saveSp, void* newSp);
extern "C" void vk_ctx_start();
extern "C" void vk_ctx_enter(void (*entry)(void*), void* arg);

asm(R"(
    .text
    .globl vk_ctx_swap
    .type vk_ctx_swap,@function
vk_ctx_swap:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size vk_ctx_swap,.-vk_ctx_swap

    .globl vk_ctx_start
    .type vk_ctx_start,@function
vk_ctx_start:
    movq %r13, %rdi
    movq %r12, %rsi
    call vk_ctx_enter
    ud2
    .size vk_ctx_start,.-vk_ctx_start
)");

namespace {
// The fiber that switched last; read by a new fiber's first instructions (ASan builds).
[[maybe_unused]] thread_local CtxFiber* tPrevFiber = nullptr;

inline void FinishSwitch(CtxFiber* self) {
#if defined(VK_ASAN)
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(self ? self->asanFakeStack : nullptr, &bottom, &size);
    if (tPrevFiber && !tPrevFiber->stackLo) {  // learn the thread stack's bounds
        tPrevFiber->asanBottom = bottom;
        tPrevFiber->asanSize = size;
    }
#else
    (void)self;
#endif
}
}  // namespace

extern "C" void vk_ctx_enter(void (*entry)(void*), void* arg) {
    FinishSwitch(nullptr);
    entry(arg);
    std::abort();  // a fiber's entry must never return
}

void CtxMake(CtxFiber* f, void* stackLo, size_t size, void (*entry)(void*), void* arg) {
    auto top = (reinterpret_cast<uintptr_t>(stackLo) + size) & ~uintptr_t(15);
    top -= 16;  // a little headroom above the first frame
    auto* w = reinterpret_cast<uint64_t*>(top - 64);
    uint32_t mxcsr = 0x1F80;
    uint16_t fcw = 0x037F;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fcw));
    w[0] = uint64_t(mxcsr) | (uint64_t(fcw) << 32);
    w[1] = 0;                                         // r15
    w[2] = 0;                                         // r14
    w[3] = reinterpret_cast<uint64_t>(entry);         // r13
    w[4] = reinterpret_cast<uint64_t>(arg);           // r12
    w[5] = 0;                                         // rbx
    w[6] = 0;                                         // rbp
    w[7] = reinterpret_cast<uint64_t>(&vk_ctx_start); // return address
    f->sp = w;
    f->stackLo = stackLo;
    f->stackSize = size;
    f->asanBottom = stackLo;
    f->asanSize = size;
}

void CtxSwitch(CtxFiber* from, CtxFiber* to) {
#if defined(VK_ASAN)
    tPrevFiber = from;
    __sanitizer_start_switch_fiber(&from->asanFakeStack, to->asanBottom, to->asanSize);
#endif
    vk_ctx_swap(&from->sp, to->sp);
    FinishSwitch(from);
}

extern "C" char __executable_start;
extern "C" char etext;

bool CtxIsSane(const CtxFiber* f) {
    if (!f || !f->stackLo) return false;
    auto sp = reinterpret_cast<uintptr_t>(f->sp);
    auto lo = reinterpret_cast<uintptr_t>(f->stackLo);
    if (sp < lo || sp + 64 > lo + f->stackSize) return false;
    auto resume = reinterpret_cast<const uint64_t*>(sp)[7];
    return resume >= reinterpret_cast<uintptr_t>(&__executable_start) &&
           resume < reinterpret_cast<uintptr_t>(&etext);
}
