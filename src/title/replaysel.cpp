// The replay browser's screen (the draw hook of src/game/replaybrowser) and scene 32's entry.
// The screen lives on the ranking screens' resources (HiscoreResourcesLoad): their sprite fonts
// and coloured bands on the 480 x 640 portrait canvas. Its texts and bands are made on the first
// draw and kept until ReplaySelectScreenFree; each draw only moves, fills and fades them.
#include "src/title/replaysel.h"

#include <cstdio>
#include <cstring>

#include "src/game/console.h"
#include "src/game/game.h"
#include "src/game/replaybrowser.h"
#include "src/game/start.h"
#include "src/title/hiscore.h"
#include "src/korun/krdeterm.h"

namespace {

constexpr int kListTop = 104;           // canvas y of the first visible row
constexpr int kRowHeight = REPLAY_BROWSER_ROW_PIXELS;
constexpr int kExitY = kListTop + REPLAY_BROWSER_VISIBLE * kRowHeight + 8;
constexpr int kSlots = REPLAY_BROWSER_VISIBLE + 2;  // the visible rows and one either side
constexpr uint32_t kBarColours[3] = {0x2850B4, 0xB43C28, 0x3C8C3C};  // "N", "X", other
const char* const kCharaNames[8] = {"TEMO", "NOVI", "BREXA", "MARVET", "DRU", "YELVA", "BOSKE", "MARVET(MINI)"};

// One text with its last content, so unchanged texts are not laid out again.
struct Text {
    ConsoleText* t = nullptr;
    char shown[64] = "";
    int x = -1, y = -1;
    bool right = false;
};

enum { T_NUMBER, T_SUFFIX, T_NAME1, T_NAME2, T_DATE, T_STAGE, T_SCORE, T_X8LABEL, T_X8, T_COUNT };
constexpr int kFonts[T_COUNT] = {HFONT_VALUE, HFONT_LABEL, HFONT_LARGE2, HFONT_LARGE2, HFONT_LABEL,
                                 HFONT_LABEL, HFONT_SCORE, HFONT_LABEL, HFONT_LABEL};

struct Slot {
    Text texts[T_COUNT];
    HiscoreBand* bar = nullptr;
};

struct Screen {
    bool made = false;
    Text title, caption, exit, cursor;
    Slot slots[kSlots];
    HiscoreBand* cursorBar = nullptr;
};
Screen gS;

void Make(Text& t, int font) {
    t = Text{};
    t.t = HiscoreText(font, 0, 0, 93, " ");
}

// Sets the text at (x, y) (right: ending at x) with alpha 0..255; alpha 0 hides it.
void Put(Text& t, const char* text, int x, int y, bool right, int alpha) {
    if (!t.t) return;
    if (alpha <= 0 || !text[0]) {
        ConsoleShow(t.t, 0);
        return;
    }
    if (std::strcmp(t.shown, text) != 0 || t.x != x || t.y != y || t.right != right) {
        std::snprintf(t.shown, sizeof t.shown, "%s", text);
        t.x = x, t.y = y, t.right = right;
        ConsoleTextSet(t.shown, t.t, x, y);
        if (right) ConsoleAlignRight(t.t);
        ConsolePrioritySet(t.t, 93);
    }
    ConsoleShow(t.t, 1);
    ConsoleAlphaSet(t.t, 256 - alpha);
}

void MakeScreen() {
    Make(gS.title, HFONT_LABEL);
    Make(gS.caption, HFONT_LARGE);
    Make(gS.exit, HFONT_LARGE);
    Make(gS.cursor, HFONT_LARGE);
    gS.cursorBar = HiscoreBandAdd(0, 0, 20, kRowHeight - 8, 0xFFE040, 0, 99);
    for (Slot& s : gS.slots) {
        for (int i = 0; i < T_COUNT; ++i) Make(s.texts[i], kFonts[i]);
        s.bar = HiscoreBandAdd(24, 0, 480, kRowHeight - 8, kBarColours[2], 24, 98);
    }
    gS.made = true;
}

// A row's alpha at canvas y: full inside the visible area, fading over one row height either side.
int RowAlpha(int y) {
    const int last = kListTop + (REPLAY_BROWSER_VISIBLE - 1) * kRowHeight;
    if (y >= kListTop && y <= last) return 255;
    if (y < kListTop && y > kListTop - kRowHeight) return 255 - (kListTop - y) * 255 / kRowHeight;
    if (y > last && y < last + kRowHeight) return 255 - (y - last) * 255 / kRowHeight;
    return 0;
}

// The header text at an offset of a row, at most n characters.
void Field(char* out, size_t room, const uint8_t* row, size_t offset, size_t n) {
    std::snprintf(out, room, "%.*s", int(n), reinterpret_cast<const char*>(row + offset));
}

void DrawRow(Slot& s, int index, int y, const ReplayBrowserList& list) {
    const int alpha = index >= 0 && index < list.shown ? RowAlpha(y) : 0;
    if (s.bar) {
        const uint8_t* row = alpha ? list.rows[index] : nullptr;
        s.bar->y = y;
        s.bar->colour = kBarColours[row ? ReplayRowColour(row) : 2];
        s.bar->level = alpha * 150 / 255;
    }
    if (!alpha) {
        for (Text& t : s.texts) Put(t, "", 0, 0, false, 0);
        return;
    }
    const uint8_t* row = list.rows[index];
    char b[48];
    std::snprintf(b, sizeof b, "%d", index + 1);
    Put(s.texts[T_NUMBER], b, 64, y + 6, true, alpha);
    Put(s.texts[T_SUFFIX], ReplayOrdinalSuffix(index + 1), 66, y + 12, false, alpha);
    Field(b, sizeof b, row, 7, 4);
    Put(s.texts[T_NAME1], b, 104, y + 4, false, alpha);
    Field(b, sizeof b, row, 12, 4);
    Put(s.texts[T_NAME2], b, 184, y + 4, false, alpha);
    Field(b, sizeof b, row, 17, 15);
    Put(s.texts[T_DATE], b, 464, y + 8, true, alpha);
    Field(b, sizeof b, row, 49, 15);
    Put(s.texts[T_STAGE], b, 104, y + 40, false, alpha);
    Field(b, sizeof b, row, 33, 15);
    Put(s.texts[T_SCORE], b, 464, y + 36, true, alpha);
    Field(b, sizeof b, row, 65, 15);
    Put(s.texts[T_X8LABEL], b[0] ? "x8 :" : "", 104, y + 64, false, alpha);
    Put(s.texts[T_X8], b, 464, y + 64, true, alpha);
}

}  // namespace

void ReplaySelectDraw(const ReplayBrowserList& list, const ReplaySelection& sel) {
    if (!gS.made) MakeScreen();
    char b[64];
    const int category = sel.category >= 0 && sel.category <= 8 ? sel.category : 0;
    if (category == 8) std::snprintf(b, sizeof b, "*GUEST* ");
    else std::snprintf(b, sizeof b, "* %s *", kCharaNames[category]);
    char title[80];
    std::snprintf(title, sizeof title, sel.mode == 0 ? "<  %s  >" : "%s", b);
    Put(gS.title, title, 240, 64, false, 255);
    if (gS.title.t) ConsoleAlignCenter(gS.title.t);
    Put(gS.caption, "REPLAY", 16, 16, false, 255);
    Put(gS.exit, "EXIT", 240, kExitY, false, 255);
    if (gS.exit.t) ConsoleAlignCenter(gS.exit.t);

    // The scroll moves every row by the pixels already scrolled, towards the new top.
    const int offset = list.scrollDir > 0 ? -list.scroll : list.scrollDir < 0 ? list.scroll : 0;
    for (int k = 0; k < kSlots; ++k) {
        const int index = sel.top - 1 + k;
        DrawRow(gS.slots[k], index, kListTop + (index - sel.top) * kRowHeight + offset, list);
    }
    const int cy = sel.cursor >= REPLAY_BROWSER_VISIBLE ? kExitY - 4 : kListTop + sel.cursor * kRowHeight;
    const bool still = list.scrollDir == 0;
    Put(gS.cursor, ">", 4, cy + 4, false, still ? 255 : 0);
    if (gS.cursorBar) {
        gS.cursorBar->y = cy;
        gS.cursorBar->h = sel.cursor >= REPLAY_BROWSER_VISIBLE ? 40 : kRowHeight - 8;
        gS.cursorBar->level = still ? 220 : 0;
    }
}

void ReplaySelectScreenFree() {
    if (!gS.made) return;
    auto drop = [](Text& t) { HiscoreTextFree(t.t); };
    drop(gS.title), drop(gS.caption), drop(gS.exit), drop(gS.cursor);
    HiscoreBandFree(gS.cursorBar);
    for (Slot& s : gS.slots) {
        for (Text& t : s.texts) drop(t);
        HiscoreBandFree(s.bar);
    }
    gS = Screen{};
}

void ReplaySelectInstall() { ReplayBrowserDefaultDrawSet(ReplaySelectDraw); }

int ReplayEntry() {
    HiscoreResourcesLoad();
    ReplaySelectInstall();
    const int result = ReplayBrowserRun();
    ReplaySelectScreenFree();
    HiscoreResourcesFree();
    // The title loop plays a chosen replay and comes back; without a choice it leaves.
    const ReplaySelection& s = gReplaySelection;
    ReplayBrowser.chosen = s.selection >= 0 && s.name[0] ? 1 : 0;
    ReplayBrowser.exit = ReplayBrowser.chosen ? 0 : 1;
    return result;
}
