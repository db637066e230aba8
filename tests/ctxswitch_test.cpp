/*
 * Checks fibers that run on stacks supplied by the caller and switch by naming both the context to
 * save and the one to resume. Control goes from main to A, from A to B and from B back to main, so
 * each round leaves three entries in the shared trace. The fiber functions loop forever and are
 * simply left suspended at the end.
 */
#include "win/api/ctxswitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
struct PingPong {
    CtxFiber main, a, b;
    std::vector<int> trace;
};

void FiberA(void* p) {
    auto* s = static_cast<PingPong*>(p);
    // The counter lives on the fiber's own stack, so 100, 101, 102 appear only if that stack
    // survives each switch.
    for (int i = 0;; ++i) {
        s->trace.push_back(100 + i);
        CtxSwitch(&s->a, &s->b);
    }
}
void FiberB(void* p) {
    auto* s = static_cast<PingPong*>(p);
    for (int i = 0;; ++i) {
        volatile double x = std::sqrt(2.0 * (i + 1));  // uses the fiber's own stack and SSE state
        s->trace.push_back(200 + i + int(x) * 0);
        CtxSwitch(&s->b, &s->main);
    }
}
}  // namespace

TEST(CtxSwitch, FibersInterleaveAndKeepTheirStacks) {
    PingPong s;
    std::vector<char> sa(256 * 1024), sb(256 * 1024);
    CtxMake(&s.a, sa.data(), sa.size(), FiberA, &s);
    CtxMake(&s.b, sb.data(), sb.size(), FiberB, &s);
    EXPECT_TRUE(CtxIsSane(&s.a));
    for (int round = 0; round < 3; ++round) {
        s.trace.push_back(round);
        CtxSwitch(&s.main, &s.a);
    }
    EXPECT_EQ(s.trace, (std::vector<int>{0, 100, 200, 1, 101, 201, 2, 102, 202}));
    EXPECT_TRUE(CtxIsSane(&s.a));
    EXPECT_TRUE(CtxIsSane(&s.b));
}

TEST(CtxSwitch, CorruptContextIsDetected) {
    CtxFiber f;
    std::vector<char> st(64 * 1024);
    CtxMake(&f, st.data(), st.size(), [](void*) {}, nullptr);
    CtxFiber bad = f;
    bad.sp = static_cast<char*>(f.sp) + 128 * 1024;  // outside its own stack
    EXPECT_FALSE(CtxIsSane(&bad));
    bad = f;
    static_cast<uint64_t*>(bad.sp)[7] = 0x1234;  // resume address outside the program
    EXPECT_FALSE(CtxIsSane(&bad));
}
