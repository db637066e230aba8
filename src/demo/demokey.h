// The story demo's key check and its value tweens. DemoKeyCheck is called once per frame by
// every story wait. The tweens move 16-bit values (picture alpha, window frame edges) toward a
// goal, one step per frame, in 128 slots stepped by one shared effect record (the tween-step
// record) that runs while the world stands still; its owner (the script player, the gallery)
// frees the slots, makes the record with DemoTweenRecordCreate and kills it when done.
// Main game thread only.
#pragma once
#include <cstdint>

struct EffectRecord;

constexpr int DEMO_TWEEN_SLOTS = 128;

struct DemoTween {
    int16_t* target;  // null: free
    int32_t value;    // the target's value x 64
    int16_t mode;     // 0 free, 1 ease, 2 accelerate
    int16_t step;
    int16_t goal;
    int16_t speed;    // 1/64 units per frame
    int16_t direction;
};
extern DemoTween DemoTweens[DEMO_TWEEN_SLOTS];
extern EffectRecord* DemoTweenRecord;  // the tween-step record, null when none
extern int32_t DemoRecollecting;       // non-zero while the story recollection plays demos

constexpr uint32_t DEMO_SE_CONFIRM = 0x1047, DEMO_SE_SKIP = 0x1049;

// 0 nothing, 1 confirm (0x10), 2 skip: the abort request, or START (0x80, with sound 0x1049).
// Reads the newly pressed buttons of both pads while recollecting, else of each player in play
// (credit entry state 2).
int DemoKeyCheck();

// Frees every slot (mode 0, no target).
void DemoTweenFreeAll();
// The tween-step record (flag bit 0, update DemoTweenStep); null when the pool is full.
EffectRecord* DemoTweenRecordCreate();
// Kills the tween-step record when there is one and forgets it.
void DemoTweenRecordKill();
// Starts or retargets a tween; nothing without the record, toward the value the target holds,
// toward the goal a running tween of the target already has, or with every slot in use.
void DemoTweenSet(int16_t* target, int goal, int step, int mode);
void DemoTweenStep(EffectRecord* rec);
// Frees the slot of that target (none: nothing).
void DemoTweenCancel(const int16_t* target);
// The first slot whose mode is 0, -1 when all are in use.
int DemoTweenFreeSlot();
// True while a tween of that target runs.
bool DemoTweenActive(const int16_t* target);
