// Contract: the pad records the engine's pad block is made from.
//
// The platform reads the keyboard and the controllers once per presented frame (win/src/ttpad.h)
// into one button word per player in the game's bit layout (KRPAD_* in src/korun/krpad.h). The
// engine reads those words, drives the vibration through PadVibrate, and tells the platform's
// replay fast-forward keys whether a replay plays back through the playback hook.
#pragma once
#include <cstdint>

// The players' button words (game bit layout: 0x1 up, 0x2 down, 0x4 right, 0x8 left,
// 0x10 shot, 0x20 bomb, 0x40 auto, 0x80 START, 0x100 analog 3, 0x200 back, 0x400 analog 7,
// 0x800 analog 4, 0x1000 digital 0x80, 0x2000 analog 6, 0x4000 analog 5, 0x8000 digital 0x40).
struct PadButtons {
    uint32_t held;
    uint32_t pressed;   // held & ~previous
    uint32_t previous;
    uint32_t copy[2];   // the held word again, for other readers
};
extern PadButtons gPadButtons[2];

// The constant force of player 0's or 1's vibration device: x alone on one axis, the length
// of (x, y) on two; x = 0 stops it. Nothing happens for a player without such a device.
void PadVibrate(int player, int x, int y);
// The vibration options from the controller settings: bit 0 player 1's, bit 1 player 2's.
extern uint32_t gPadVibrateBits;

// ---- hook: replay fast-forward ----
// True while a replay plays back: only then do the fast-forward keys (PgUp, PgDn, Home) change
// the steps per presented frame. The engine's pad code registers it at its start-up; null (the
// default) means no playback.
void PadSetPlaybackQuery(bool (*playing)());

// ---- replay fast-forward level ----
// The level 0..10: above 0 the frame loop runs 2, 3, 4, 6, 8, 12, 16, 24, 32 or 64 game steps
// per presented frame without pacing. PgUp, PgDn and Home change it while a replay plays back;
// it goes back to 0 by itself once no playback runs.
int PadReplaySpeedLevel();
// Sets the level (clamped to 0..10) with the frame loop's steps and pacing.
void PadReplaySpeedSet(int level);
// Level 0: the frame loop's own steps and pacing (the replay playback calls it when it ends).
void PadReplaySpeedReset();
