// Replay browser logic (see replaybrowser.h).
#include "src/game/replaybrowser.h"

#include <cstdio>
#include <cstring>

#include "src/game/configdat.h"
#include "src/game/playresult.h"
#include "src/korun/krassert.h"
#include "src/korun/krpad.h"
#include "src/korun/krtask.h"
#include "src/sys/sjis.h"
#include "src/sys/syswindow.h"
#include "win/api/sound.h"
#include "src/korun/krdeterm.h"

// Runs the stored-replay list as a loop: a pass draws, waits a frame, reads the pads and hands the
// bits to ReplayBrowserStep, whose result says whether to stay, open the delete dialog or leave.
// The outcome is not returned but left in gReplaySelection, which callers read afterwards. The
// overwrite question before a save runs the same loop with mode 1 and passes its answer on through
// gReplayOverwrite. Frame services go through gHooks, so a draw hook must be in place before the
// loop is entered.
ReplaySelection gReplaySelection;
ReplayBrowserList gReplayBrowserList;

namespace {

void DefaultSound(uint32_t id) { SoundPlay(id); }
void DefaultPads(uint32_t* presses, uint32_t* repeats) {
    *presses = *repeats = 0;
    for (int i = 0; i < KRPAD_PLAYERS; ++i) {
        *presses |= krPad[i].trigger & krPadEnableMask[i];
        *repeats |= krPad[i].repeat & krPadEnableMask[i];
    }
}
// Not const: the draw entry starts null and is filled in later. gHooks is a copy, so a change here
// does not reach it by itself.
ReplayBrowserHooks kDefaults{krTaskYield, DefaultSound, SysNoticeAsk, SysMessageShow, nullptr, DefaultPads};
ReplayBrowserHooks gHooks = kDefaults;

constexpr uint32_t kUp = 0x01, kDown = 0x02, kNext = 0x04, kPrev = 0x08, kShot = 0x10, kStart = 0x80;
constexpr uint32_t kCancelBits = 0x220, kConfirmBits = 0x90;

void Sound(uint32_t id) {
    if (gHooks.sound) gHooks.sound(id);
}

void ClearChoice() {
    gReplaySelection.selection = -1;
    gReplaySelection.folder = 0;
    gReplaySelection.name[0] = 0;
}

}  // namespace

// A null sound entry stays null and means silence. A null draw entry stays null too, and
// ReplayBrowserRun then refuses.
void ReplayBrowserSetHooks(const ReplayBrowserHooks* hooks) {
    gHooks = hooks ? *hooks : kDefaults;
    if (!gHooks.yield) gHooks.yield = kDefaults.yield;
    if (!gHooks.ask) gHooks.ask = kDefaults.ask;
    if (!gHooks.notice) gHooks.notice = kDefaults.notice;
    if (!gHooks.pads) gHooks.pads = kDefaults.pads;
}

void ReplayBrowserDefaultDrawSet(void (*draw)(const ReplayBrowserList&, const ReplaySelection&)) {
    kDefaults.draw = draw;
    if (!gHooks.draw) gHooks.draw = draw;
}

void ReplayBrowserListBuild() {
    ReplayBrowserList& l = gReplayBrowserList;
    // The names point into an area that ReplayFileList reuses, so a later listing of any folder
    // changes the text behind them.
    l.count = ReplayFileList(gReplaySelection.category, l.names);
    l.shown = l.count < REPLAY_BROWSER_ROWS ? l.count : REPLAY_BROWSER_ROWS;
    std::memset(l.rows, 0, sizeof l.rows);
    for (int i = 0; i < l.shown; ++i) {
        uint8_t header[REPLAY_FILE_HEADER];
        // Asking for exactly 528 bytes takes the header-only path of ReplayFileDecode, so a row
        // costs no decompression and a file with a damaged payload still shows its texts.
        if (ReplayFileLoad(header, gReplaySelection.category, l.names[i], REPLAY_FILE_HEADER) == int32_t(REPLAY_FILE_HEADER)) {
            std::memcpy(l.rows[i], header, REPLAY_ROW_INFO);
            l.rows[i][REPLAY_ROW_INFO - 1] = 0;  // the last text ends inside the row
        }
    }
    l.scroll = 0;
    l.scrollDir = 0;
}

int ReplayBrowserStep(uint32_t presses, uint32_t repeats) {
    ReplaySelection& s = gReplaySelection;
    ReplayBrowserList& l = gReplayBrowserList;
    // Tested first, so cancelling also works in the middle of a scroll; the next list build clears
    // what is left of it.
    if (presses & kCancelBits) {
        Sound(SYSWIN_SE_CANCEL);
        s.selection = -1;
        return REPLAY_BROWSER_LEAVE;
    }
    // A row takes 96 / 8 = 12 calls. top changes on the last of them, and until then input other
    // than cancel is dropped.
    if (l.scrollDir) {
        l.scroll += REPLAY_BROWSER_SCROLL_STEP;
        if (l.scroll >= REPLAY_BROWSER_ROW_PIXELS) {
            s.top = int8_t(s.top + l.scrollDir);
            l.scroll = 0;
            l.scrollDir = 0;
        }
        return REPLAY_BROWSER_STAY;
    }
    if (s.mode == 0 && (repeats & (kPrev | kNext))) {
        // Wraps within 0..8: previous from 0 gives 8, next from 8 gives 0. Previous wins when both
        // bits are set.
        s.category = int8_t((repeats & kPrev) ? (s.category == 0 ? 8 : s.category - 1) : (s.category == 8 ? 0 : s.category + 1));
        s.cursor = s.top = 0;
        Sound(SYSWIN_SE_MOVE);
        ReplayBrowserListBuild();
        return REPLAY_BROWSER_STAY;
    }
    if (repeats & kUp) {
        if (s.cursor > 0)
            --s.cursor;
        else if (s.top > 0)
            l.scrollDir = -1;
        Sound(SYSWIN_SE_MOVE);
    } else if (repeats & kDown) {
        if (s.cursor >= REPLAY_BROWSER_VISIBLE - 1) {
            // With 10 rows shown, top can reach 5, and down then moves to EXIT. With 3 shown the
            // limit is -2, so down from the fifth row goes straight to EXIT.
            if (s.top < l.shown - REPLAY_BROWSER_VISIBLE)
                l.scrollDir = 1;
            else
                s.cursor = REPLAY_BROWSER_VISIBLE;
        } else {
            ++s.cursor;
        }
        Sound(SYSWIN_SE_MOVE);
    }
    if (presses & kConfirmBits) {
        if (s.cursor == REPLAY_BROWSER_VISIBLE) {
            Sound(SYSWIN_SE_DECIDE);
            return REPLAY_BROWSER_LEAVE;
        }
        const int index = s.top + s.cursor;
        // The cursor can rest on an empty row of a short list; confirming there sounds the cancel
        // effect and stays.
        if (index < l.count && l.names[index]) {
            Sound(SYSWIN_SE_DECIDE);
            s.selection = int8_t(index);
            s.folder = s.category;
            std::snprintf(s.name, sizeof s.name, "%s", l.names[index]);
            // START alone asks for deletion; shot, with or without START, plays.
            return (presses & kStart) && !(presses & kShot) ? REPLAY_BROWSER_DELETE : REPLAY_BROWSER_PLAY;
        }
        Sound(SYSWIN_SE_CANCEL);
    }
    return REPLAY_BROWSER_STAY;
}

void ReplayBrowserDeleteDialog() {
    char text[512] = "", line[128];
    const char* const lines[] = {"このリプレイデータを削除しますか？", "（削除したリプレイデータは失われます）", "", "\x07はい", "\x07いいえ"};
    for (const char* l : lines) {
        // The 2 held back leaves room for the newline and the final NUL.
        std::strncat(text, SjisFromUtf8(line, sizeof line, l), sizeof text - std::strlen(text) - 2);
        std::strcat(text, "\n");
    }
    if (gHooks.ask(text, 0, 1) != 0) return;
    if (gReplaySelection.name[0]) ReplayFileDelete(gReplaySelection.folder, gReplaySelection.name);
    ClearChoice();
    gHooks.notice(2);
}

int ReplayBrowserRun() {
    ReplaySelection& s = gReplaySelection;
    KRASSERT(gHooks.draw != nullptr);  // the browser screen is drawn by its draw hook
    // The assertion is soft, so the null hook has to be handled here as well.
    if (!gHooks.draw) {
        ClearChoice();
        return 0;
    }
    if (s.category < 0 || s.category > 8) s.category = 0;
    // The overwrite run may show another category than the last run, where the old position would
    // mean nothing.
    if (s.mode == 1) s.cursor = s.top = 0;
    ClearChoice();
    ReplayBrowserListBuild();
    for (;;) {
        gHooks.draw(gReplayBrowserList, s);
        gHooks.yield();
        uint32_t presses = 0, repeats = 0;
        gHooks.pads(&presses, &repeats);
        const int r = ReplayBrowserStep(presses, repeats);
        if (r == REPLAY_BROWSER_DELETE) {
            ReplayBrowserDeleteDialog();
            // A deletion moves the later files up and reuses the name area, so names and rows are
            // read afresh.
            ReplayBrowserListBuild();
            continue;
        }
        if (r < 0) break;
    }
    return 0;
}

int ReplayBrowserMakeRoom(const PlayResult& result) {
    const int folder = ReplaySaveFolder(result);
    ReplaySelection& s = gReplaySelection;
    // Rows 8 and 9 are the same guest folder and the browser's categories end at 8, so 9 becomes
    // 8.
    s.category = int8_t(folder >= 8 ? 8 : folder);
    const char* list[REPLAY_LIST_MAX + 1];
    if (ReplayFileList(s.category, list) < REPLAY_ROOM_LIMIT) return 0;
    gHooks.notice(0);
    char text[256] = "", line[128];
    const char* const lines[] = {"このリプレイデータに上書きしても", "よいですか？", "\x07はい", "\x07いいえ"};
    for (const char* l : lines) {
        std::strncat(text, SjisFromUtf8(line, sizeof line, l), sizeof text - std::strlen(text) - 2);
        std::strcat(text, "\n");
    }
    // Refusing the overwrite question leads back to the list with notice 1 shown again.
    for (;;) {
        gHooks.notice(1);
        s.mode = 1;
        ReplayBrowserRun();
        s.mode = 0;
        if (s.selection < 0 || !s.name[0]) return -1;
        if (gHooks.ask(text, 0, 1) == 0) {
            gReplayOverwrite.folder = s.folder;
            std::snprintf(gReplayOverwrite.name, sizeof gReplayOverwrite.name, "%s", s.name);
            return 0;
        }
    }
}

int32_t ReplaySaveAndTell(const PlayResult& result) {
    int dateTime[5];
    ReplayLocalDateTime(dateTime);
    const int32_t saved = GamePadReplaySave(result, dateTime, nullptr);
    gHooks.notice(saved ? SYS_NOTICE_REPLAY_SAVED : SYS_NOTICE_REPLAY_LOST);
    return saved;
}

const char* ReplayOrdinalSuffix(int n) {
    switch (n) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
    }
}

// A row zeroed by a failed header read gives 2.
int ReplayRowColour(const uint8_t* row) { return row[5] == 'N' ? 0 : row[5] == 'X' ? 1 : 2; }
