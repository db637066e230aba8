/*
 * Tests a cooperative task runner that keeps its tasks in a list by priority and gives each a
 * stack of its own. A yield from the test thread walks that list once and runs the ready tasks
 * whose priority lies in the current window; a yield inside a task hands control back to the walk.
 * Recorder, Sleeper and Killer report through gTrace, which the tests compare with the expected
 * order, so the fixture clears it along with the task table.
 */
#include "src/korun/krtask.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/korun/krassert.h"
#include "win/src/frame.h"

namespace {
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

std::vector<int> gTrace;
int gFrame = 0;
int gSleep = 0;

class Tasks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gGameStackBase) gGameStackBase = gRegion;
        krTaskInit();
        gTrace.clear();
        gFrame = 0;
    }
    // One frame of the runner on the test thread: the 0..255 walk, then the 256..511 walk.
    static void Frame(bool worldRuns) {
        // The window stays as last set, so each frame must start by narrowing it again; otherwise
        // the first walk would use the 256..511 left by the frame before.
        krTaskWindowSet(0, 255);
        krTaskYield();
        if (worldRuns) {
            krTaskWindowSet(256, 511);
            krTaskYield();
        }
        // Counted after both walks, so a task records the same frame number whichever walk runs
        // it.
        ++gFrame;
    }
};

// Bodies record (user word) each time they run, then yield one walk.
void Recorder(KRTASK* t) {
    for (;;) {
        gTrace.push_back(int(t->user));
        krTaskYield();
    }
}
// Records the frame it runs in, then sleeps gSleep walks.
void Sleeper(KRTASK* t) {
    for (;;) {
        gTrace.push_back(gFrame);
        t->sleep = int16_t(gSleep);
        krTaskYield();
    }
}

TEST_F(Tasks, RunListOrderIsPriorityThenCreation) {
    KRTASK* a = krTaskMake(Recorder, 256);
    KRTASK* b = krTaskMake(Recorder, 256);
    KRTASK* c = krTaskMake(Recorder, 0);
    a->user = 1, b->user = 2, c->user = 3;
    EXPECT_EQ(krTaskCount, 3);
    EXPECT_EQ(krTaskMain.next, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    for (int i = 0; i < 3; ++i) Frame(true);
    EXPECT_EQ(gTrace, (std::vector<int>{3, 1, 2, 3, 1, 2, 3, 1, 2}));
    gTrace.clear();
    Frame(false);  // the world stands still: only the 0..255 walk
    EXPECT_EQ(gTrace, (std::vector<int>{3}));
}

TEST_F(Tasks, SleepCountersFallOncePerWalk) {
    // A task runs in the walk that brings its counter to 0, if the window admits it. With two
    // walks, priority 256 and sleep 3, it runs in the second walk of frame 0, falls to 2 and 1 in
    // frame 1 and to 0 in the first walk of frame 2, then runs in the second: frames 0, 2, 4.
    // Sleep 5 needs one more frame, hence 0, 3.
    struct Row { bool twoWalks; int prio; int sleep; std::vector<int> frames; } rows[] = {
        {true, 256, 1, {0, 1, 2, 3, 4, 5}},
        {true, 256, 2, {0, 1, 2, 3, 4, 5}},
        {true, 256, 3, {0, 2, 4}},
        {true, 256, 4, {0, 2, 4}},
        {true, 256, 5, {0, 3}},
        {true, 256, -1, {0}},
        {true, 0, 1, {0, 1, 2, 3, 4, 5}},
        {true, 0, 3, {0, 2, 4}},
        {false, 0, 1, {0, 1, 2, 3, 4, 5}},
        {false, 0, 2, {0, 2, 4}},
        {false, 0, 3, {0, 3}},
        {false, 0, -1, {0}},
    };
    for (const Row& r : rows) {
        krTaskInit();
        gTrace.clear();
        gFrame = 0;
        gSleep = r.sleep;
        krTaskMake(Sleeper, r.prio);
        for (int i = 0; i < 6; ++i) Frame(r.twoWalks);
        EXPECT_EQ(gTrace, r.frames) << "walks " << (r.twoWalks ? 2 : 1) << " prio " << r.prio << " sleep " << r.sleep;
    }
}

TEST_F(Tasks, HeldTaskWaitsUntilAnotherReleasesIt) {
    gSleep = -1;
    KRTASK* held = krTaskMake(Sleeper, 256);
    for (int i = 0; i < 3; ++i) Frame(true);
    EXPECT_EQ(gTrace, (std::vector<int>{0}));
    // A negative counter is not counted down, so the task stays held however many walks pass; only
    // writing 0 makes it ready.
    EXPECT_EQ(held->sleep, -1);
    held->sleep = 0;
    Frame(true);
    EXPECT_EQ(gTrace, (std::vector<int>{0, 3}));
}

TEST_F(Tasks, OutOfWindowTaskStillCountsDown) {
    gSleep = 0;
    KRTASK* t = krTaskMake(Sleeper, 300);
    t->sleep = 5;
    for (int i = 0; i < 3; ++i) Frame(false);
    EXPECT_EQ(t->sleep, 2);
    for (int i = 0; i < 4; ++i) Frame(false);
    // Seven walks against a sleep of 5: the counter stops at 0. Falling on to -1 would turn a
    // ready task into a held one.
    EXPECT_EQ(t->sleep, 0);
    EXPECT_TRUE(gTrace.empty());  // ready, but never inside the window
    Frame(true);
    EXPECT_EQ(gTrace, (std::vector<int>{7}));
}

KRTASK* gVictim = nullptr;
void Killer(KRTASK* t) {
    for (;;) {
        gTrace.push_back(int(t->user));
        if (gVictim) {
            krTaskKill(gVictim);
            gVictim = nullptr;
        }
        krTaskYield();
    }
}

TEST_F(Tasks, KillMakeAndExhaustion) {
    KRTASK* k = krTaskMake(Killer, 10);
    KRTASK* v = krTaskMake(Recorder, 20);
    k->user = 1, v->user = 2;
    Frame(true);
    gVictim = v;
    Frame(true);  // the killer runs first and takes the victim out of this very walk
    Frame(true);
    EXPECT_EQ(gTrace, (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(krTaskCount, 1);
    EXPECT_EQ(krTaskFreeList, v);  // the freed record is the next one handed out
    unsigned failures = krAssertCount;
    // Killing a record that is already free trips an assertion and changes nothing else: the count
    // is still 1, as the 4 reached after three more tasks shows.
    krTaskKill(v);
    EXPECT_EQ(krAssertCount, failures + 1);
    EXPECT_STREQ(krAssertLast.expression, "0");

    EXPECT_EQ(krTaskMake(Recorder, 5), v);
    EXPECT_NE(krTaskMake(Recorder, 5), nullptr);
    EXPECT_NE(krTaskMake(Recorder, 5), nullptr);
    EXPECT_EQ(krTaskCount, 4);
    // Four live tasks fill the table, so the fifth request returns null and callers must check for
    // it.
    EXPECT_EQ(krTaskMake(Recorder, 5), nullptr);
    EXPECT_STREQ(krAssertLast.expression, "t!=NULL");
    EXPECT_STREQ(krAssertLast.function, "kr_task_free_get");
    // Priorities run from 0 to 0xFFFF inclusive. The table is still full here, yet the priority is
    // what gets reported, so a bad one is refused before a record is looked for.
    EXPECT_EQ(krTaskMake(Recorder, -1), nullptr);
    EXPECT_STREQ(krAssertLast.expression, "prio>=KRTASK_PRIO_HI");
    EXPECT_EQ(krTaskMake(Recorder, 0x10000), nullptr);
    EXPECT_STREQ(krAssertLast.expression, "prio<=KRTASK_PRIO_LOW");
    EXPECT_EQ(krTaskCount, 4);
}

uint8_t* gSeenStack = nullptr;
void StackProbe(KRTASK*) {
    uint8_t here = 0;
    gSeenStack = &here;
    // Makes the compiler treat the address as used, so the local really lives on the stack being
    // probed.
    asm volatile("" : : "r"(gSeenStack) : "memory");
    for (;;) krTaskYield();
}

TEST_F(Tasks, EachTaskRunsOnItsOwnStack) {
    KRTASK* first = krTaskMake(StackProbe, 0);
    EXPECT_EQ(first, &krTaskTable[KRTASK_MAX - 1]);  // the last record is handed out first
    // Stacks go by record index: the last of four records, index 3, owns the slot three task sizes
    // above the base.
    EXPECT_EQ(first->stack, gGameStackBase + 3 * GAME_STACK_TASK_SIZE);
    Frame(false);
    EXPECT_GE(gSeenStack, first->stack);
    EXPECT_LT(gSeenStack, first->stack + GAME_STACK_TASK_SIZE);
    KRTASK* game = krTaskMake(StackProbe, 256);
    EXPECT_EQ(krTaskGameStack, gGameStackBase + GAME_STACK_TASK_COUNT * GAME_STACK_TASK_SIZE);
    // The larger stack starts just past the four ordinary ones. The task is moved there before its
    // first run, while nothing lives on its old stack.
    krTaskStackSet(game, krTaskGameStack, GAME_STACK_MAIN_TASK_SIZE);
    Frame(true);
    EXPECT_GE(gSeenStack, krTaskGameStack);
    EXPECT_LT(gSeenStack, krTaskGameStack + GAME_STACK_MAIN_TASK_SIZE);
}

// Inside the platform's game coroutine, as in the game: the runner's own context is checked
// too, and a corrupt context ends the game through the fatal stop.
bool gCorrupt = false;
void CoroutineBody() {
    krTaskInit();
    KRTASK* t = krTaskMake(Recorder, 0);
    t->user = 7;
    // Admits the whole priority range, so each of the two yields below runs the task once and
    // gives the two 7s.
    krTaskWindowSet(0, 0xFFFF);
    krTaskYield();
    krTaskYield();
    if (gCorrupt) {
        t->ctx.sp = t->stack + t->stackSize + 4096;  // outside its own stack
        krTaskYield();
        gTrace.push_back(-1);  // never reached
    }
    // Hands control back to RunInCoroutine and keeps the body from ever returning.
    for (;;) GameTaskSwitch();
}

void RunInCoroutine() {
    gRunningContext = 0;
    gQuitCode = 0;
    // Stacks grow downwards, so the coroutine starts near the top of the region, away from the
    // task stacks at its bottom.
    GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, CoroutineBody);
    GameTaskSwitch();
}

TEST_F(Tasks, CorruptContextEndsTheGame) {
    gCorrupt = false;
    RunInCoroutine();
    EXPECT_EQ(gQuitCode, 0);
    EXPECT_EQ(gTrace, (std::vector<int>{7, 7}));
    gCorrupt = true;
    gTrace.clear();
    RunInCoroutine();
    EXPECT_EQ(gQuitCode, -1);
    EXPECT_EQ(gTrace, (std::vector<int>{7, 7}));
    gQuitCode = 0;
}
}  // namespace
