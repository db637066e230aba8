/*
 * Turns the platform's held-button words into per-player edges and menu auto-repeat, with replay
 * input swapped in between. An update saves the old words, reads the pads, takes the live edges,
 * then lets the input mode feed or record before the edges and repeat are worked out. Code reading
 * the blocks therefore sees replayed buttons as if they were pressed. The result of one update
 * also steers the start of the next, and vibration timers count down at the end.
 */
#include "src/korun/krpad.h"

#include <cstring>

#include "win/api/datafile.h"
#include "win/api/pad.h"

KRPAD krPad[KRPAD_PLAYERS];
uint32_t krPadEnableMask[KRPAD_PLAYERS];
int krPadInputMode = KRPAD_MODE_LIVE;
int krPadResult = 0;
int krPadVibrateCount[KRPAD_PLAYERS];
uint8_t krPadVibratePaused = 0;
KrPadReplayHooks krPadReplay = {nullptr, nullptr, nullptr};

namespace {

// The buttons that repeat, in the order of their counters.
constexpr uint32_t kRepeatButtons[KRPAD_REPEAT_BUTTONS] = {
    KRPAD_UP,   KRPAD_DOWN, KRPAD_LEFT,    KRPAD_RIGHT,   KRPAD_ANALOG3, KRPAD_SHOT,
    KRPAD_AUTO, KRPAD_BOMB, KRPAD_ANALOG6, KRPAD_ANALOG7, KRPAD_START,   KRPAD_BACK};

// Needs this update's trigger and previous. With a press on frame 0, frames 1 to 15 fill delay, 16
// to 18 raise repeatCount to 3, and frame 19 fires and clears it; delay stays full, so the next is
// frame 23. Letting go resets both.
void RepeatCompute(KRPAD& p) {
    p.repeat = 0;
    for (int i = 0; i < KRPAD_REPEAT_BUTTONS; ++i) {
        uint32_t b = kRepeatButtons[i];
        if (p.trigger & b) p.repeat |= b;
        if ((p.current & b) && (p.previous & b)) {
            if (p.delay[i] < KRPAD_REPEAT_DELAY) {
                ++p.delay[i];
            } else if (p.repeatCount[i] < KRPAD_REPEAT_STEP) {
                ++p.repeatCount[i];
            } else {
                p.repeatCount[i] = 0;
                p.repeat |= b;
            }
        } else {
            p.delay[i] = p.repeatCount[i] = 0;
        }
    }
}

bool PlaybackRunning() { return krPadInputMode == KRPAD_MODE_PLAY || krPadInputMode == KRPAD_MODE_PLAY_SKIP; }

// The read-error screen's pressed word: the pad update, and both players' newly pressed
// buttons within their enable masks.
uint32_t PressedFromPads() {
    // This is a full update, so each call also moves edges, replay and vibration timers on by one
    // frame.
    krPadUpdate();
    return (krPad[0].trigger & krPadEnableMask[0]) | (krPad[1].trigger & krPadEnableMask[1]);
}

}  // namespace

void krPadInit() {
    PadSetPlaybackQuery(PlaybackRunning);
    ReadErrorSetPadSource(PressedFromPads);
    std::memset(krPad, 0, sizeof krPad);
    for (auto& m : krPadEnableMask) m = 0xFFFFFFFFu;
    for (auto& c : krPadVibrateCount) c = 0;
    krPadVibratePaused = 0;
    krPadResult = 0;
    krPadUpdate();
}

void krPadRead() {
    for (int i = 0; i < KRPAD_PLAYERS; ++i) krPad[i].current = gPadButtons[i].held;
}

void krPadUpdate() {
    // This tests the last update's result. After a held frame, current has been overwritten by the
    // pad read, so previous keeps the word from before the hold.
    if (krPadResult != -1)
        for (auto& p : krPad) p.previous = p.current;
    krPadRead();
    for (auto& p : krPad) {
        // Must run before the switch, which may replace current, and before liveCurrent is
        // overwritten.
        p.liveTrigger = p.current & ~p.liveCurrent;
        p.liveCurrent = p.current;
    }
    switch (krPadInputMode) {
        case KRPAD_MODE_PLAY:
            if (krPadReplay.feed) krPadReplay.feed(&krPad[0].current, &krPad[1].current);
            krPadResult = 1;
            break;
        case KRPAD_MODE_PLAY_SKIP:
            krPadResult = krPadReplay.feedSkippable
                              ? krPadReplay.feedSkippable(&krPad[0].current, &krPad[1].current)
                              : 2;
            break;
        case KRPAD_MODE_RECORD:
            if (krPadReplay.record) krPadReplay.record(krPad[0].current, krPad[1].current);
            krPadResult = 3;
            break;
        default:
            krPadResult = 0;
            break;
    }
    // On a held frame the edges, repeat word and counters keep their values.
    if (krPadResult != -1) {
        for (auto& p : krPad) {
            p.trigger = p.current & ~p.previous;
            p.release = p.previous & ~p.current;
            RepeatCompute(p);
        }
    }
    if (!krPadVibratePaused) {
        for (int i = 0; i < KRPAD_PLAYERS; ++i) {
            // The stop goes out once, on the step from 1 to 0.
            if (krPadVibrateCount[i] > 0 && --krPadVibrateCount[i] == 0)
                PadVibrate(i, 0, 0);
        }
    }
}

void krPadVibrateCtrl(int kind) {
    switch (kind) {
        case 0:
            for (int i = 0; i < KRPAD_PLAYERS; ++i)
                if (krPadVibrateCount[i] > 0) PadVibrate(i, 6000, -6000);
            krPadVibratePaused = 0;
            break;
        case 1:
            for (auto& c : krPadVibrateCount) c = 0;
            krPadVibratePaused = 0;
            break;
        case 2:
            // Counts are kept, so resuming can restart the pads with frames left.
            for (int i = 0; i < KRPAD_PLAYERS; ++i)
                if (krPadVibrateCount[i] > 0) PadVibrate(i, 0, 0);
            krPadVibratePaused = 1;
            break;
        default:
            break;
    }
}
