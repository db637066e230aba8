// Cooperative tasks inside the game coroutine.
//
// Each task runs straight-line code on a stack of its own and gives up control only in
// krTaskYield. The frame runner drives the scheduler by calling krTaskYield as the main context
// with a priority window; one such call is one walk over the run list, in which every task is
// visited once (its sleep counter counted down) and each ready task inside the window runs once.
// Tasks are not threads: one runs at a time, on the main thread, and nothing needs locking.
#pragma once
#include <cstddef>
#include <cstdint>

#include "win/api/ctxswitch.h"

constexpr int KRTASK_PRIO_HI = 0;        // highest priority
constexpr int KRTASK_PRIO_LOW = 0xFFFF;  // lowest priority
constexpr int KRTASK_MAX = 4;

struct KRTASK;
using KRTASK_BODY = void (*)(KRTASK* task);

struct KRTASK {
    CtxFiber ctx;        // saved execution context
    KRTASK* next;        // run list or free list
    uint16_t prio;       // 0 highest
    int16_t sleep;       // 0 ready; n > 0 counted down once per walk; -1 held
    uint8_t* stack;      // low end of the task's stack
    size_t stackSize;
    uintptr_t user;      // the owner's word, 0 at creation
    KRTASK_BODY body;
};

extern KRTASK krTaskTable[KRTASK_MAX];
extern KRTASK krTaskMain;       // the frame runner; its next is the head of the run list
extern KRTASK* krTaskCurrent;   // the task whose context the next krTaskYield saves (null: none yet)
extern KRTASK* krTaskFreeList;
extern int krTaskCount;         // live tasks
extern int krTaskPrioMin, krTaskPrioMax;  // the priority window of the present walk
extern uint8_t* krTaskStackBase;  // the four task stacks, consecutive
extern uint8_t* krTaskGameStack;  // the top-level game task's stack (right after them)

// Run list empty, no current task, every record free (the last record first). Takes the task
// stacks from the platform's game stack region.
void krTaskInit();

// A new task whose body is entered on its own stack (with the task as its argument) the first time
// a walk selects it; the body must never return. Null (soft assertion) when the priority lies
// outside 0..0xFFFF, when no record is free, or when there are no task stacks.
KRTASK* krTaskMake(KRTASK_BODY body, int prio);

// Gives a task that has not run yet another stack to start on.
void krTaskStackSet(KRTASK* task, uint8_t* base, size_t size);

// Takes a task out of the run list and frees its record. Only from another task (or the runner).
void krTaskKill(KRTASK* task);

// The one switch point. From a task: gives up the rest of this walk (set the task's sleep counter
// first to sleep for that many walks). From the frame runner: runs one walk over the window.
// A selected context that looks corrupt ends the game through FatalStop.
void krTaskYield();

// Sets the priority window of the following walks.
void krTaskWindowSet(int lowest, int highest);
