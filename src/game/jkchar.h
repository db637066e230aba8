// The shared shape of every player character: one table-driven base that a ship module fills
// with its own tables (movement, body motions, shot fan, tutorial placement) and a handful of
// hooks (loading, special attack, bomb). The base owns the messages 0-6, the mode step
// (entering, play, final death, rise-in, then tension, clamp, motions, aura and the shock ring),
// the entering step, movement, the attack-mode machine, the motion machine, the fan shot, the
// demo update and the preview handler. A module's work block begins with a JkWorkHead. The
// character table (src/game/jkchars.cpp) holds one definition a row and the slot handlers
// dispatch on it. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "src/game/jiki.h"

struct JTAMA;
struct KRTEXTURE;

// The first words of every character's work block.
struct JkWorkHead {
    int32_t entertimer;  // frames of the entering step
    int32_t specialon;   // 1 while the special attack runs: movement uses the special factor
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

// A movement factor: each step becomes step x num / den (signed, toward zero). num 0 holds the
// ship still: no step and no motion request.
struct JkMoveScale {
    int16_t num, den;
};

// One shot of a fan: (dx, dy) in pixels, power, and the shot kind (an index of the kinds table).
// Turned fans: at aim 128 the shot starts dx pixels to -x and dy pixels to -y of the ship (so a
// negative dy is ahead) and the offset turns with the aim; plain fans: at (x + dx, y + dy)
// pixels, whatever the aim. `heading` is a plain fan's 9-bit heading (turned fans fly along
// the aim).
struct JkShotEntry {
    int16_t dx, dy, power, kind;
    int16_t heading;
};
// A shot kind: sprite scale, hit radius in pixels, sprite origin in texels, JTAMA flags added,
// and the shot texture's bound the sprite's rectangle lies in (-1: the texture's top left).
struct JkShotKind {
    float scale;
    int16_t radius;
    int16_t originX, originY;
    uint16_t flags;
    int16_t bound = -1;
};
// One burst: its shots, their speed (Fixed8 a frame), the next burst's `burstgap`, the live-shot
// cap (the player's live shots at or above it: no burst at all, no sound, `burstgap` kept; 0:
// none) and the cue played.
struct JkShotPattern {
    const JkShotEntry* shots;
    int count;
    uint16_t speed;
    int16_t burstgap;
    int16_t cap;
    uint32_t cue;
};
// A fan-shot table: the normal and the high-tension burst, the kinds, the sprite's rectangle
// in the shot texture, whether the offsets turn with the aim, and the shots' handlers.
struct JkShotTable {
    JkShotPattern burst[2];
    const JkShotKind* kinds;
    int16_t rectW, rectH;
    bool turned;
    void (*message)(JTAMA*, int);
    void (*update)(JTAMA*);
};

// What the how-to-play tutorial needs of the ship: where its set-up places it (Fixed8).
struct JkTutorialShip {
    int32_t x, y;
};

struct JkCharDef {
    const char* name;
    size_t workSize;
    const JikiMoveRow* moveTable;
    // The movement factor while JkWorkHead::specialon is set, by the slot's type (0, else 1).
    JkMoveScale specialMove[2];
    const JkShotTable* shots;   // the fan JkShotFan fires; may be null (the module fires its own)
    JkTutorialShip tutorial;
    const JkMotionRow* motions;
    int motionCount;
    // States 1..8 turn a no-direction request into the return request returnBase + (state - 1) / 2.
    int returnBase;
    // States during which movement requests no motion (the bomb and special states).
    int busyStates[2];
    // Hooks: load (graphics, called on the entering step's sixth frame), archivesFree (entering
    // done), unload (graphics, on message 2); attackReset; attackStop ends the special attack or
    // the bomb at once (JkAttackStop runs it, then frees the slot's shots).
    void (*load)(JikiSlotRecord*);
    void (*archivesFree)(JikiSlotRecord*);
    void (*unload)(JikiSlotRecord*);
    void (*attackReset)(JikiSlotRecord*);
    void (*attackStop)(JikiSlotRecord*);
    // Attack hooks: specialStart / bombStart return 1 when started; bombRun returns 1 when done;
    // specialStep runs every frame with the direction bits; shotFire fires one burst (given its
    // definition: JkShotFan of def.shots, or the module's own).
    int (*specialStart)(JikiSlotRecord*);
    void (*specialStop)(JikiSlotRecord*);
    void (*specialStep)(JikiSlotRecord*, int bits);
    int (*bombStart)(JikiSlotRecord*);
    int (*bombRun)(JikiSlotRecord*);
    void (*shotFire)(const JkCharDef&, JikiSlotRecord*);
    void (*aim)(JikiSlotRecord*, int bits);   // may be null
    void (*drawPlay)(JikiSlotRecord*);        // mode-2 drawing before the shock ring; may be null
    // Preview hooks (codes 3..5); may be null.
    void (*previewSpecialEnd)(JikiSlotRecord*);
    // A special that lasts only while its button is held: with this hook set, a request that
    // wants no attack while the special runs calls it and sets `attack` 0 (the same frame's
    // shot request then fires). Null: the module ends its special itself.
    void (*specialRelease)(JikiSlotRecord*) = nullptr;
    // Runs last in every update once the ship is in play (not while it enters) and in every
    // demo update: the module's own per-frame effects (sparkle lists and the like). May be null.
    void (*frameEnd)(JikiSlotRecord*) = nullptr;
    // Non-zero while the ship must stay where it is (no step and no motion request: a bomb that
    // roots the ship); null: never.
    int (*moveHeld)(const JikiSlotRecord*) = nullptr;
    // The module's own movement step in place of the table step of JkMove (bits as JkMove's);
    // the demo update calls it with no direction. Null: JkMove's table step.
    void (*move)(JikiSlotRecord*, int bits) = nullptr;
};

JkWorkHead* JkHead(JikiSlotRecord* slot);
void JkMessage(const JkCharDef& def, JikiSlotRecord* slot, int code);
void JkModeStep(const JkCharDef& def, JikiSlotRecord* slot);
// One frame of mode 1; 1 when the common steps of the mode step follow this frame.
int JkEnter(const JkCharDef& def, JikiSlotRecord* slot);
// One movement step (bits -1: the pad): the move-table row, scaled by the special factor while
// the special runs; the row's motion unless the body is busy. Nothing while moveHeld says so.
void JkMove(const JkCharDef& def, JikiSlotRecord* slot, int bits);
// One burst of the definition's fan at the given 9-bit aim with the shot texture (null: shots
// without sprites): every entry that finds a free shot becomes one (power 2/3, toward zero,
// with both players in play); then `burstgap` and the cue. Nothing at all when the pattern's
// cap is reached.
void JkShotFan(const JkShotTable& table, JikiSlotRecord* slot, int aim, KRTEXTURE* texture);
// A shot of the slot from the pool (list 2 when `second`): its handlers, no draw, the slot as
// its owner and the owner's live count + 1; null when the pool is empty (nothing counted).
JTAMA* JkShotNew(JikiSlotRecord* slot, bool second, void (*message)(JTAMA*, int), void (*update)(JTAMA*));
// A shot's power as it flies: 2/3 of it (toward zero) while both players are in play.
int JkShotPower(int power);
// The attack stop of messages 2, 3 and 6 and of the preview's end: the ship's attackStop hook,
// then every shot the slot owns is freed, whatever the attack was (missiles, blades, a bomb's
// rockets alike); nothing while the slot is entering or has no work block.
void JkAttackStop(const JkCharDef& def, JikiSlotRecord* slot);
void JkAttack(const JkCharDef& def, JikiSlotRecord* slot, int request);
void JkMotionRequest(const JkCharDef& def, JikiSlotRecord* slot, int request);
void JkMotionStep(const JkCharDef& def, JikiSlotRecord* slot);
void JkDemoUpdate(const JkCharDef& def, JikiSlotRecord* slot);
void JkPreview(const JkCharDef& def, JikiSlotRecord* slot, int code);
void JkDraw(const JkCharDef& def, JikiSlotRecord* slot);
// The body every ship loads the same way: the model (depth -1.48) into pbody, the slot's common
// graphics, the motions loaded as one list, played at double speed, and the body's material
// colours (diffuse white, ambient 0xFFC0C0C0). A body that cannot be made leaves pbody null.
void JkBodyLoad(JikiSlotRecord* slot, uint32_t body, const uint32_t* motions, int count);
// Frees the slot's archive and a module's second archive (each only while it is held, -1 after).
void JkArchivesFree(JikiSlotRecord* slot, int32_t* second);
// The shock-ring counter: ringcount + 1 up to 60, then ring off.
void JkShockRingCount(JikiSlotRecord* slot);
// The entering table every character shares (Fixed8 a frame).
extern const int32_t JkEnterTable[10];
// The motion state currently in force (the slot's `motion` word).
inline int JkMotionState(const JikiSlotRecord* s) { return s->motion; }

// ---- the character table (src/game/jkchars.cpp) ----
// The definition of a character row: null for a row whose ship is not built yet or out of range.
const JkCharDef* JikiCharDef(int chara);
// The slot handlers every built row shares: each runs the base with the definition of the
// slot's `chara`; a slot whose row has none is refused with a soft assertion.
void JkSlotMessage(JikiSlotRecord* slot, int code);
void JkSlotUpdate(JikiSlotRecord* slot);
void JkSlotDraw(JikiSlotRecord* slot);
void JkSlotDemoUpdate(JikiSlotRecord* slot);
void JkSlotPreview(JikiSlotRecord* slot, int code);
