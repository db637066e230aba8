// The engine's pad block: per player the held buttons, their edges and a menu auto-repeat
// word, made once per game frame from the platform's button words. It is also where a replay
// enters: by the input mode the frame's words are recorded or replaced by recorded ones, so
// everything that reads the block sees the same input in a game and in its replay. The same
// update counts the controller vibration timers down.
//
// Bits are the game's (KrPadBit below). Main thread only, inside the game coroutine.
#pragma once
#include <cstdint>

// The game's pad bits: every pad word of the engine, the game and the platform's button words
// (win/api/pad.h) use this layout. The bits past back are the extra analog buttons (by their
// analog index) and the two extra digital buttons of a pad record.
enum KrPadBit : uint32_t {
    KRPAD_UP = 0x1,
    KRPAD_DOWN = 0x2,
    KRPAD_RIGHT = 0x4,
    KRPAD_LEFT = 0x8,
    KRPAD_SHOT = 0x10,
    KRPAD_BOMB = 0x20,
    KRPAD_AUTO = 0x40,  // auto fire
    KRPAD_START = 0x80,
    KRPAD_ANALOG3 = 0x100,
    KRPAD_BACK = 0x200,
    KRPAD_ANALOG7 = 0x400,
    KRPAD_ANALOG4 = 0x800,
    KRPAD_DIGITAL80 = 0x1000,
    KRPAD_ANALOG6 = 0x2000,
    KRPAD_ANALOG5 = 0x4000,
    KRPAD_DIGITAL40 = 0x8000,
};
constexpr uint32_t KRPAD_DIRECTIONS = KRPAD_UP | KRPAD_DOWN | KRPAD_RIGHT | KRPAD_LEFT;

constexpr int KRPAD_PLAYERS = 2;
constexpr int KRPAD_REPEAT_BUTTONS = 12;  // buttons with repeat counters (of 16 counter slots)
constexpr uint32_t KRPAD_REPEAT_DELAY = 15;  // held frames before the repeat count starts
constexpr uint32_t KRPAD_REPEAT_STEP = 3;

// Input modes (the replay recorder owns the word's value).
constexpr int KRPAD_MODE_LIVE = 0;
constexpr int KRPAD_MODE_PLAY = 1;       // replay playback
constexpr int KRPAD_MODE_PLAY_SKIP = 2;  // replay playback that may hold a frame (result -1)
constexpr int KRPAD_MODE_RECORD = 3;

// One player's block: 39 words.
struct KRPAD {
    uint32_t previous;     // current of the last update
    uint32_t current;      // held now (replayed buttons during playback)
    uint32_t trigger;      // current & ~previous
    uint32_t release;      // previous & ~current
    uint32_t repeat;       // pressed, 19 frames later, then every 4 frames while held
    uint32_t liveCurrent;  // the pad's own word of this update, whatever a replay feeds
    uint32_t liveTrigger;  // liveCurrent & ~(liveCurrent of the last update)
    uint32_t delay[16];
    uint32_t repeatCount[16];
};
static_assert(sizeof(KRPAD) == 39 * 4);

extern KRPAD krPad[KRPAD_PLAYERS];
extern uint32_t krPadEnableMask[KRPAD_PLAYERS];  // all ones from start-up; readers AND with it
extern int krPadInputMode;                       // KRPAD_MODE_*
extern int krPadResult;                          // the last update's outcome; -1: no input fed
extern int krPadVibrateCount[KRPAD_PLAYERS];     // frames of vibration left; game code sets it
extern uint8_t krPadVibratePaused;

// Replay hooks, set by the replay recorder; each may be null (the mode then feeds nothing or
// records nothing). `feed` replaces both current words with recorded ones; `feedSkippable`
// does the same and returns its result (-1 when this frame gets no input); `record` stores
// the frame's current words.
struct KrPadReplayHooks {
    void (*feed)(uint32_t* pad1, uint32_t* pad2);
    int (*feedSkippable)(uint32_t* pad1, uint32_t* pad2);
    void (*record)(uint32_t pad1, uint32_t pad2);
};
extern KrPadReplayHooks krPadReplay;

// Engine start-up: clears the blocks and the vibration state, opens the enable masks and
// runs one update.
void krPadInit();
// The per-frame update (edges, replay feeding or recording, repeat, vibration timers).
void krPadUpdate();
// current of each player = the platform's held word of that player.
void krPadRead();
// 0 resume running vibrations, 1 reset both timers (stops nothing), 2 pause (stops them).
void krPadVibrateCtrl(int kind);
