// Replay browser: the choice of a stored replay to watch, its deletion, and, before a save
// into a category that already holds ten replays, the choice of the replay to overwrite.
// Main thread, inside an engine task (the loop yields one frame per pass).
//
// This is the browser's logic: the selection record, the list with its header rows, the
// per-frame list step, the delete and overwrite dialogs. The screen that shows it (rows, bars,
// pictures) is drawn by a draw hook; without one ReplayBrowserRun refuses (soft assertion).
#pragma once
#include <cstddef>
#include <cstdint>

#include "src/game/replayfile.h"

struct PlayResult;

constexpr int REPLAY_BROWSER_ROWS = 10;     // rows listed at most
constexpr int REPLAY_BROWSER_VISIBLE = 5;   // rows on screen; cursor 5 is EXIT
constexpr int REPLAY_BROWSER_ROW_PIXELS = 96;
constexpr int REPLAY_BROWSER_SCROLL_STEP = 8;
constexpr int REPLAY_ROOM_LIMIT = 10;       // a category with this many replays is full
constexpr size_t REPLAY_ROW_INFO = 121;     // the text header bytes a row shows

// Browser step results
constexpr int REPLAY_BROWSER_STAY = 0;
constexpr int REPLAY_BROWSER_LEAVE = -1;
constexpr int REPLAY_BROWSER_PLAY = -2;     // left with a choice to play
constexpr int REPLAY_BROWSER_DELETE = 2;    // the delete dialog for the choice

// The selection record; it lasts between runs.
struct ReplaySelection {
    int8_t category;   // folder index 0..8
    int8_t cursor;     // 0..4 a visible row, 5 EXIT
    int8_t top;        // list index of the first visible row
    int8_t selection;  // chosen list index, -1 none
    uint8_t mode;      // 0 browse, 1 overwrite (category fixed)
    int8_t folder;     // the category when the choice was made
    char name[REPLAY_NAME_MAX];
};
extern ReplaySelection gReplaySelection;

// The category's list and the header rows of its first ten names.
struct ReplayBrowserList {
    const char* names[REPLAY_LIST_MAX + 1];
    int count;                                   // names listed (at most 31)
    int shown;                                   // rows shown: min(count, 10)
    uint8_t rows[REPLAY_BROWSER_ROWS][REPLAY_ROW_INFO];  // all zero when the header read failed
    int scroll;                                  // pixels scrolled of the row under way, 0 idle
    int scrollDir;                               // +1 down, -1 up
};
extern ReplayBrowserList gReplayBrowserList;

// Frame services; tests replace them (null restores the defaults).
struct ReplayBrowserHooks {
    void (*yield)();                                        // one frame passes
    void (*sound)(uint32_t id);                             // a system effect
    int (*ask)(const char* sjisText, uint32_t flags, int start);  // SysNoticeAsk
    void (*notice)(int n);                                  // SysMessageShow
    void (*draw)(const ReplayBrowserList&, const ReplaySelection&);  // the screen; null: none
    void (*pads)(uint32_t* presses, uint32_t* repeats);     // both players' new presses and repeats
};
void ReplayBrowserSetHooks(const ReplayBrowserHooks* hooks);
// The draw hook the defaults hold (the game's screen installs itself); also taken by the current
// hooks when they have none.
void ReplayBrowserDefaultDrawSet(void (*draw)(const ReplayBrowserList&, const ReplaySelection&));

// Reads the category's list and rows; resets any scroll.
void ReplayBrowserListBuild();
// One frame of the list screen (bits: 0x01 up, 0x02 down, 0x04 next category, 0x08 previous,
// 0x10 shot, 0x80 START, 0x20 bomb, 0x200 back). Moves on repeats, decides on presses.
int ReplayBrowserStep(uint32_t presses, uint32_t repeats);
// The delete question for the chosen file; "はい" deletes it, clears the choice and shows notice 2.
void ReplayBrowserDeleteDialog();
// The browser loop: 0. Without a draw hook: a soft assertion, nothing chosen, 0.
int ReplayBrowserRun();
// Before a save: when the result's folder holds 10 or more replays, asks for one to overwrite.
// 0 when there is room or one was chosen: its name goes to gReplayOverwrite (replayfile.h) and
// the file is deleted only once the new replay was written. -1 when nothing was chosen.
int ReplayBrowserMakeRoom(const PlayResult& result);

// Saves the finished game's replay (GamePadReplaySave with the local date and time) and tells
// the player how it went: notice 3 (saved) or SYS_NOTICE_REPLAY_LOST (a folder that refuses
// the file, a full disk), after the bounded tries of ReplayFileSave. A failed save loses
// nothing else: a pending overwrite choice and its replay stay, and the game goes on.
// GamePadReplaySave's result.
int32_t ReplaySaveAndTell(const PlayResult& result);

// Row texts: the ordinal suffix of row n (1-based) and the bar colour of a header row (0 "N",
// 1 "X", 2 anything else).
const char* ReplayOrdinalSuffix(int n);
int ReplayRowColour(const uint8_t* row);
