/*
 * Switches between a few cooperative tasks, each on its own fixed stack, in order of priority.
 * After krTaskInit a record is either on the free list or on the run list, which starts at
 * krTaskMain and is sorted by priority; krTaskMake and krTaskKill move it between the two through
 * the same next field. krTaskYield saves the caller's context and resumes the next ready task
 * further down the list, or the frame runner at the end, so one walk passes from task to task
 * without returning to the runner in between.
 */
#include "src/korun/krtask.h"

#include "src/korun/krassert.h"
#include "win/api/loop.h"

KRTASK krTaskTable[KRTASK_MAX];
KRTASK krTaskMain;
KRTASK* krTaskCurrent = nullptr;
KRTASK* krTaskFreeList = nullptr;
int krTaskCount = 0;
int krTaskPrioMin = 0, krTaskPrioMax = 0;
uint8_t* krTaskStackBase = nullptr;
uint8_t* krTaskGameStack = nullptr;

namespace {
// Bounds of the frame runner's stack once known (it runs on the game coroutine's stack); the
// runner's saved context is checked against them.
uint8_t* gMainLo = nullptr;
size_t gMainSize = 0;

void NoteMainStack() {
    if (gMainLo || !gGameStackBase) return;
    uint8_t here = 0;
    uint8_t* lo = gGameStackBase + GAME_STACK_TASK_SIZE * GAME_STACK_TASK_COUNT + GAME_STACK_MAIN_TASK_SIZE;
    uint8_t* at = &here;
    asm volatile("" : : "r"(at) : "memory");
    if (at >= lo && at < lo + GAME_STACK_COROUTINE_SIZE) {
        gMainLo = lo;
        gMainSize = GAME_STACK_COROUTINE_SIZE;
    }
}

bool Sane(KRTASK* t) {
    if (t != &krTaskMain) return CtxIsSane(&t->ctx);
    if (!gMainLo) return true;  // the runner is on a stack of unknown bounds (tests)
    // The runner's context was never given stack bounds by CtxMake, so they are filled in on a
    // copy and the saved context stays untouched.
    CtxFiber probe = t->ctx;
    probe.stackLo = gMainLo;
    probe.stackSize = gMainSize;
    return CtxIsSane(&probe);
}

// A primed record's context: resuming it is a fault.
void PrimedEntry(void*) {
    krAssertFailed("0", "kr_task_init_jmpbuf", "krtask", __LINE__);
    FatalStop();
}

// Starts a task's body with its record; a body that returns ends the game.
void TaskEntry(void* arg) {
    auto* t = static_cast<KRTASK*>(arg);
    t->body(t);
    krAssertFailed("0", "krTaskEntry", "krtask", __LINE__);
    FatalStop();
}

KRTASK* FreeGet() {
    KRTASK* t = krTaskFreeList;
    if (t == nullptr) {
        krAssertFailed("t!=NULL", "kr_task_free_get", "krtask", __LINE__);
        return nullptr;
    }
    krTaskFreeList = t->next;
    return t;
}
}  // namespace

void krTaskInit() {
    krTaskStackBase = gGameStackBase;
    krTaskGameStack = gGameStackBase ? gGameStackBase + GAME_STACK_TASK_SIZE * GAME_STACK_TASK_COUNT : nullptr;
    krTaskMain = KRTASK{};
    krTaskCurrent = nullptr;
    krTaskCount = 0;
    krTaskFreeList = nullptr;
    gMainLo = nullptr;
    gMainSize = 0;
    for (int i = 0; i < KRTASK_MAX; ++i) {
        KRTASK* t = &krTaskTable[i];
        *t = KRTASK{};
        if (krTaskStackBase) {
            t->stack = krTaskStackBase + size_t(i) * GAME_STACK_TASK_SIZE;
            t->stackSize = GAME_STACK_TASK_SIZE;
            CtxMake(&t->ctx, t->stack, t->stackSize, PrimedEntry, t);
        }
        t->next = krTaskFreeList;
        krTaskFreeList = t;
    }
}

KRTASK* krTaskMake(KRTASK_BODY body, int prio) {
    if (prio < KRTASK_PRIO_HI) {
        krAssertFailed("prio>=KRTASK_PRIO_HI", __func__, "krtask", __LINE__);
        return nullptr;
    }
    if (prio > KRTASK_PRIO_LOW) {
        krAssertFailed("prio<=KRTASK_PRIO_LOW", __func__, "krtask", __LINE__);
        return nullptr;
    }
    if (!krTaskStackBase) {
        krAssertFailed("krTaskStackBase != NULL", __func__, "krtask", __LINE__);
        return nullptr;
    }
    KRTASK* t = FreeGet();
    if (!t) return nullptr;
    int index = int(t - krTaskTable);
    // Set again on each creation because krTaskStackSet may have moved the record's previous task
    // to another stack.
    t->stack = krTaskStackBase + size_t(index) * GAME_STACK_TASK_SIZE;
    t->stackSize = GAME_STACK_TASK_SIZE;
    t->body = body;
    CtxMake(&t->ctx, t->stack, t->stackSize, TaskEntry, t);
    t->prio = uint16_t(prio);
    t->sleep = 0;
    t->user = 0;
    // Goes in behind tasks of equal priority, so equals run in order of creation. A task made
    // during a walk runs in that same walk only if it lands after the running one.
    KRTASK* p = &krTaskMain;
    while (p->next && p->next->prio <= prio) p = p->next;
    t->next = p->next;
    p->next = t;
    ++krTaskCount;
    return t;
}

void krTaskStackSet(KRTASK* t, uint8_t* base, size_t size) {
    t->stack = base;
    t->stackSize = size;
    // Builds the context afresh, so anything the task had already run would be lost.
    CtxMake(&t->ctx, base, size, TaskEntry, t);
}

void krTaskKill(KRTASK* t) {
    KRTASK* p = &krTaskMain;
    while (p->next && p->next != t) p = p->next;
    // A null argument needs its own test: the search ends where p->next is null, which would count
    // as a match.
    if (!t || p->next != t) {
        krAssertFailed("0", __func__, "krtask", __LINE__);
        return;
    }
    p->next = t->next;
    // Reuses next for the free list. A task that killed itself would therefore continue its walk
    // among the free records.
    t->next = krTaskFreeList;
    krTaskFreeList = t;
    --krTaskCount;
}

void krTaskWindowSet(int lowest, int highest) {
    krTaskPrioMin = lowest;
    krTaskPrioMax = highest;
}

void krTaskYield() {
    KRTASK* self = krTaskCurrent ? krTaskCurrent : &krTaskMain;
    krTaskCurrent = self;
    if (self == &krTaskMain) NoteMainStack();
    for (;;) {
        KRTASK* sel = nullptr;
        for (KRTASK* t = self->next; t; t = t->next) {
            // Counted down even for tasks outside the window. A task that sets 2 is passed over
            // once (2 to 1) and runs in the walk after (1 to 0); with 1 it runs in the very next
            // walk.
            if (t->sleep != 0 && t->sleep != -1) --t->sleep;
            if (t->sleep == 0 && t->prio >= krTaskPrioMin && t->prio <= krTaskPrioMax) {
                sel = t;
                break;
            }
        }
        if (!sel) sel = &krTaskMain;
        // The scan starts behind self, so only the runner can end up selecting itself.
        if (sel == self) return;  // the runner with nothing to run
        if (!Sane(sel)) FatalStop();
        krTaskCurrent = sel;
        CtxSwitch(&self->ctx, &sel->ctx);
        // Switched back into this record.
        krTaskCurrent = self;
        if (self->sleep == 0) return;
    }
}
