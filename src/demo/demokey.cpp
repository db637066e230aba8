/*
 * Turns pad presses into confirm or skip answers for story waits, and moves 16-bit values toward
 * goals a little each frame. DemoTweenSet fills a slot in the shared table, and the effect record
 * made by DemoTweenRecordCreate calls DemoTweenStep, which writes through the stored pointers. The
 * record must exist before a tween is set, and a target must outlive its slot.
 */
#include "src/demo/demokey.h"

#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/korun/krpad.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

DemoTween DemoTweens[DEMO_TWEEN_SLOTS];
EffectRecord* DemoTweenRecord = nullptr;
int32_t DemoRecollecting = 0;

int DemoKeyCheck() {
    if (StageAbortFlag) return 2;
    uint32_t pressed = 0;
    for (int p = 0; p < KRPAD_PLAYERS; ++p)
        if (DemoRecollecting || CreditRecords[p].entryState == ENTRY_PLAY) pressed |= krPad[p].trigger & krPadEnableMask[p];
    // Confirm is tested first, so pressing both buttons together confirms.
    if (pressed & 0x10) return 1;
    if (pressed & 0x80) {
        SoundPlay(DEMO_SE_SKIP);
        return 2;
    }
    return 0;
}

void DemoTweenFreeAll() {
    for (DemoTween& t : DemoTweens) t = DemoTween{};
}

EffectRecord* DemoTweenRecordCreate() {
    EffectRecord* r = EffectCreate();
    if (r) {
        r->flags = EFFECT_FLAG_STILL;
        r->update = DemoTweenStep;
        r->draw = nullptr;
        r->kill = nullptr;
    }
    DemoTweenRecord = r;
    return r;
}

void DemoTweenRecordKill() {
    if (DemoTweenRecord) EffectKill(DemoTweenRecord);
    DemoTweenRecord = nullptr;
}

void DemoTweenSet(int16_t* target, int goal, int step, int mode) {
    if (!DemoTweenRecord || !target) return;
    DemoTween* slot = nullptr;
    for (DemoTween& t : DemoTweens)
        if (t.mode != 0 && t.target == target) {
            // With an unchanged goal the running tween also keeps its old step and mode; a new
            // goal restarts the same slot, so a target never has two.
            if (t.goal == goal) return;
            slot = &t;
            break;
        }
    if (!slot) {
        if (*target == goal) return;
        const int i = DemoTweenFreeSlot();
        if (i < 0) return;
        slot = &DemoTweens[i];
    }
    *slot = DemoTween{target, int32_t(*target) * 64, int16_t(mode), int16_t(step), int16_t(goal), 0, 0};
}

void DemoTweenStep(EffectRecord*) {
    for (DemoTween& t : DemoTweens) {
        if (t.mode == 1) {
            // The gap in 1/64 units is taken whole (a 16-bit copy of it would turn gaps of 512
            // and more around).
            const int32_t gap = (int32_t(t.goal) - int32_t(*t.target)) * 64;
            int32_t speed = t.step ? gap / t.step : gap;
            // The extra quarter unit keeps a tween moving when the division gives 0: a gap of 1
            // with step 100 is 64 / 100 = 0, then 16, so the target rises by one after four
            // frames.
            speed += speed < 0 ? -16 : 16;
            t.speed = int16_t(speed < INT16_MIN ? INT16_MIN : speed > INT16_MAX ? INT16_MAX : speed);
            t.value += speed;
            *t.target = int16_t(t.value >> 6);
            if (*t.target == t.goal) t = DemoTween{};
        } else if (t.mode == 2) {
            // Speed builds up by step each frame, and reaching the goal does not free the slot; it
            // runs until cancelled, freed or retargeted.
            if (*t.target > t.goal) {
                t.speed = int16_t(t.speed - t.step);
                t.direction = -1;
            } else if (*t.target < t.goal) {
                t.speed = int16_t(t.speed + t.step);
                t.direction = 1;
            }
            t.value += t.speed;
            *t.target = int16_t(t.value >> 6);
        }
    }
}

void DemoTweenCancel(const int16_t* target) {
    for (DemoTween& t : DemoTweens)
        if (t.mode != 0 && t.target == target) t = DemoTween{};
}

int DemoTweenFreeSlot() {
    for (int i = 0; i < DEMO_TWEEN_SLOTS; ++i)
        if (DemoTweens[i].mode == 0) return i;
    return -1;
}

bool DemoTweenActive(const int16_t* target) {
    for (const DemoTween& t : DemoTweens)
        if (t.mode != 0 && t.target == target) return true;
    return false;
}
