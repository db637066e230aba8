// The shared shape of every player character: one table-driven base that a ship module fills
// with its own tables (movement, body motions, shot pattern) and a handful of hooks (loading,
// special attack, bomb). The base owns the messages 0-6, the mode step (entering, play, final
// death, rise-in, then tension, clamp, motions, aura and the shock ring), the entering step,
// movement, the attack-mode machine, the motion machine, the demo update and the preview
// handler. A module's work block begins with a JkWorkHead. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "src/game/jiki.h"

// The first words of every character's work block.
struct JkWorkHead {
    int32_t entertimer;  // frames of the entering step
    int32_t specialon;   // 1 while the special attack holds the ship still
    int32_t previewbits; // the preview's direction bits
};

// One body motion state: a request selects it; it starts at `start` (16.16 frames are made
// from these whole frames) with a cross-fade of `fade` frames; once the frame passes `end`
// the motion jumps back to `loop` (next < 0) or goes to state `next` (its own start).
// `start` < 0: no jump (the state is only noted).
struct JkMotionRow {
    int16_t request;
    int16_t state;
    int32_t start;
    int32_t end;    // 0: no end check
    int32_t loop;
    int16_t next;   // -1: loop within the state
    int16_t fade;
    int32_t after;  // > 0: the jump is made only when the current frame is past this
};

struct JkCharDef {
    const char* name;
    size_t workSize;
    const JikiMoveRow* moveTable;
    const JkMotionRow* motions;
    int motionCount;
    // States 1..8 turn a no-direction request into the return request returnBase + (state - 1) / 2.
    int returnBase;
    // States during which movement requests no motion (the bomb and special states).
    int busyStates[2];
    // Hooks: load (graphics, called on the entering step's sixth frame), archivesFree (entering
    // done), unload (graphics, on message 2); attackReset, attackStop.
    void (*load)(JikiSlotRecord*);
    void (*archivesFree)(JikiSlotRecord*);
    void (*unload)(JikiSlotRecord*);
    void (*attackReset)(JikiSlotRecord*);
    void (*attackStop)(JikiSlotRecord*);
    // Attack hooks: specialStart / bombStart return 1 when started; bombRun returns 1 when done;
    // specialStep runs every frame with the direction bits; shotFire fires one burst shot.
    int (*specialStart)(JikiSlotRecord*);
    void (*specialStop)(JikiSlotRecord*);
    void (*specialStep)(JikiSlotRecord*, int bits);
    int (*bombStart)(JikiSlotRecord*);
    int (*bombRun)(JikiSlotRecord*);
    void (*shotFire)(JikiSlotRecord*);
    void (*aim)(JikiSlotRecord*, int bits);   // may be null
    void (*drawPlay)(JikiSlotRecord*);        // mode-2 drawing before the shock ring; may be null
    // Preview hooks (codes 3..5); may be null.
    void (*previewSpecialEnd)(JikiSlotRecord*);
};

JkWorkHead* JkHead(JikiSlotRecord* slot);
void JkMessage(const JkCharDef& def, JikiSlotRecord* slot, int code);
void JkModeStep(const JkCharDef& def, JikiSlotRecord* slot);
// One frame of mode 1; 1 when the common steps of the mode step follow this frame.
int JkEnter(const JkCharDef& def, JikiSlotRecord* slot);
void JkMove(const JkCharDef& def, JikiSlotRecord* slot, int bits);
void JkAttack(const JkCharDef& def, JikiSlotRecord* slot, int request);
void JkMotionRequest(const JkCharDef& def, JikiSlotRecord* slot, int request);
void JkMotionStep(const JkCharDef& def, JikiSlotRecord* slot);
void JkDemoUpdate(const JkCharDef& def, JikiSlotRecord* slot);
void JkPreview(const JkCharDef& def, JikiSlotRecord* slot, int code);
void JkDraw(const JkCharDef& def, JikiSlotRecord* slot);
// The shock-ring counter: ringcount + 1 up to 60, then ring off.
void JkShockRingCount(JikiSlotRecord* slot);
// The entering table every character shares (Fixed8 a frame).
extern const int32_t JkEnterTable[10];
// The motion state currently in force (the slot's `motion` word).
inline int JkMotionState(const JikiSlotRecord* s) { return s->motion; }
