// Name entry after the result screen: where the result ranks, the letter grid with one cursor
// per player, the word filter, and the hand-over to the password screen (hiscore.h).
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/game/configdat.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/playresult.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/title/hiscore.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Both players' names live here for the whole screen. NameEntryStart resets the fields, the
// cursors edit them, and NameEntryEnd frees their pictures but leaves the four characters
// readable.
NameField NameFields[2] = {};
uint8_t ResultPasswordByte = 0;
// Set when a mode 3 entry ends and GamePadReplayRateOk fails. State 4 of NameEntryStep then shows
// a notice before it reports the end.
int NameEntrySlowRecording = 0;
// Optional hook that replaces ResultReplaySaveOffer once the password screen has closed; null
// selects the default.
void (*NameEntryAfterPassword)() = nullptr;
void (*NameEntrySlowNotice)() = nullptr;

// Refused words: five of four letters, three of three letters each followed and preceded by a
// blank; the last entry (four blanks) is a name nobody entered.
const char NameFilterWords[12][5] = {"FUCK", "SHIT", "CUNT", "DICK", "PISS", "ASS ", " ASS",
                                     "FAG ", " FAG", "TIT ", " TIT", "    "};
// Five rows of ten cells plus the terminator, indexed row * 10 + column. Cells 44 to 47 are blanks
// that can be entered like letters; '<' (48) deletes and '>' (49) finishes.
const char NameGridCharacters[51] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$&,./?    <>";

// Compares all four characters, so "ASS " is refused while "ASSN" passes. Four bytes are replaced
// and the terminator at index 4 stays.
void NameWordFilter(char* name) {
    for (const char* w : NameFilterWords)
        if (std::memcmp(name, w, 4) == 0) {
            std::memcpy(name, "????", 4);
            return;
        }
}

namespace {
constexpr uint32_t kCursorPicture = 0x800D8006, kIcons = 0x800D800D;
constexpr int kCols = 10;

// Kind 0 is the total ranking, 1 the character ranking, 2 the name row and 3 an unused row. Fade
// runs 1 coming in, 2 shown, 3 going out, 4 gone, with n counting the frames of the current fade.
struct MessageRow {
    int kind, x, y, fade, n, delay, level;
    ConsoleText* label;
    ConsoleText* rank;
    ConsoleText* amp;
    HiscoreBand* band;
};
// Uses the fade codes of MessageRow. Fade 0 means the grid was never built, and such cells count
// as gone.
struct Cell {
    ConsoleText* text;
    int fade, n, delay, level;
};
struct Cursor {
    int player, active, col, row, blink;
    KRSPRITE* sprite;
};
// The state moves from 0 (fade in) to 1 (entry) or 5 (ranks only, waiting). Entry goes on to 2
// (grid fading) and 3 (password screen), or to 4 (everything fading out), where state 5 also ends.
struct NameEntryState {
    int state, canEnter, mode, first, chara, wait;
    bool repeatOn;
    uint32_t held[2];
    int holdCount[2];
    MessageRow rows[3];
    Cell cells[50];
    bool gridStarted;
    Cursor cursors[2];
};
NameEntryState gN = {};

// Linear fade over 20 frames between 0 and 256, clamped from frame 20 on. At n = 5 it gives 64
// coming in and 192 going out.
int Level20(int n, bool in) { return in ? (n >= 20 ? 256 : n * 256 / 20) : (n >= 20 ? 0 : (20 - n) * 256 / 20); }

// Positions count from zero, so 3 prints "4TH / 20". The negative values -1 and -2 stand for
// results without a place.
void RankText(char* out, size_t n, int position) {
    if (position == -1) std::snprintf(out, n, "OUT OF RANK");
    else if (position == -2) std::snprintf(out, n, "NONE");
    else if (position == 0) std::snprintf(out, n, "1ST / 20");
    else if (position == 1) std::snprintf(out, n, "2ND / 20");
    else if (position == 2) std::snprintf(out, n, "3RD / 20");
    else std::snprintf(out, n, "%dTH / 20", position + 1);
}

// Mode 0 is player 0 alone, mode 1 is player 1 alone, and from 2 up both play.
bool Plays(int p) {
    const int m = GamePlayersMode;
    return (p == 0 && (m == 0 || m >= 2)) || (p == 1 && (m == 1 || m >= 2));
}
// The pad of a player who is not in the game reads as no input, so it can neither move a cursor
// nor end the wait in state 5.
uint32_t PadTrigger(int p) { return Plays(p) ? MenuTrigger(p) : 0; }
uint32_t AnyConfirm() { return (PadTrigger(0) | PadTrigger(1)) & MENU_CONFIRM; }

// Level 256 is fully visible. Console texts take the opposite scale, where 0 is fully shown, and
// sprites take half the level, 0 to 128.
void RowLevel(MessageRow& r, int level) {
    r.level = level;
    for (ConsoleText* t : {r.label, r.rank, r.amp})
        if (t) ConsoleAlphaSet(t, 256 - level);
    if (r.band) r.band->level = level;
    // The name row also carries both players' frames and name texts, so they fade together with
    // its label.
    if (r.kind == 2)
        for (int p = 0; p < 2; ++p) {
            if (!NameFields[p].active && !NameFields[p].frame) continue;
            SceneSpriteAlpha(NameFields[p].frame, level / 2);
            if (NameFields[p].text) ConsoleAlphaSet(NameFields[p].text, 256 - level);
        }
}

// Steps the message rows' fades; true while any is still fading.
bool RowsStep() {
    bool busy = false;
    for (MessageRow& r : gN.rows) {
        if (r.kind == 3) continue;
        if (r.fade == 1) {
            // The delay runs out before n starts to move. With delays of 0, 5 and 10 the third row
            // is fully in on the 30th call.
            if (r.delay > 0) --r.delay, busy = true;
            else {
                ++r.n;
                RowLevel(r, Level20(r.n, true));
                if (r.n >= 20) r.fade = 2;
                else busy = true;
            }
        } else if (r.fade == 3) {
            ++r.n;
            RowLevel(r, Level20(r.n, false));
            if (r.n >= 20) r.fade = 4;
            else busy = true;
        }
    }
    return busy;
}
void RowsFadeOut() {
    // Rows already going out or gone are skipped, so a second call does not restart their fade.
    for (MessageRow& r : gN.rows)
        if (r.kind != 3 && r.fade < 3) r.fade = 3, r.n = 0;
}

bool GridStep() {
    bool busy = false;
    for (Cell& c : gN.cells) {
        if (c.fade == 1) {
            if (c.delay > 0) --c.delay, busy = true;
            else {
                ++c.n;
                c.level = Level20(c.n, true);
                if (c.n >= 20) c.fade = 2;
                else busy = true;
            }
        } else if (c.fade == 3) {
            ++c.n;
            c.level = Level20(c.n, false);
            if (c.n >= 20) c.fade = 4;
            else busy = true;
        }
        // Written during the delay as well, so a waiting cell is held at level 0 until its turn
        // comes.
        if (c.text) ConsoleAlphaSet(c.text, 256 - c.level);
    }
    return busy;
}
void GridFadeOut() {
    // The delay is not used on the way out, so all cells leave together.
    for (Cell& c : gN.cells)
        if (c.fade != 0 && c.fade < 3) c.fade = 3, c.n = 0;
}
// Fully shown cells also pass this test, so the answer means "gone" only after GridFadeOut or when
// no grid was built.
bool GridGone() {
    for (const Cell& c : gN.cells)
        if (c.fade == 1 || c.fade == 3) return false;
    return true;
}

void NameTextUpdate(NameField& f) {
    if (f.text) ConsolePrintfReplace(f.text, "%.4s", f.name);
    if (f.text) ConsoleAlphaSet(f.text, 0);
}

void CursorPlace(Cursor& c) {
    // Player 1's cursor sits 12 pixels lower, so two cursors on one cell do not coincide. Column
    // 9, row 4 gives x 429 and y 424 for player 0.
    const int x = 186 + 27 * c.col, y = (c.player == 0 ? 216 : 228) + 52 * c.row;
    SceneSpriteMove(c.sprite, x, y);
}

char CellChar(const Cursor& c) { return NameGridCharacters[c.row * kCols + c.col]; }

// The name shows what the next commit would give.
void Preview(const Cursor& c) {
    // Writes into the slot after the committed letters without raising the length. The name buffer
    // therefore usually holds one letter too many, which Delete and the '>' branch must blank.
    NameField& f = NameFields[c.player];
    if (f.length < 4) {
        const char ch = CellChar(c);
        f.name[f.length] = ch == '<' || ch == '>' ? ' ' : ch;
    }
    NameTextUpdate(f);
}

void Delete(NameField& f) {
    if (f.length <= 0) return;
    // Blanks the previewed letter before stepping back. With "AB" committed and C previewed, slot
    // 2 is cleared and the length becomes 1, and the next Preview overwrites the B. At length 4
    // the slot would be the terminator, hence the test.
    if (f.length < 4) f.name[f.length] = ' ';
    --f.length;
}

uint32_t Directions(int p) {
    const uint32_t dirs = MENU_UP | MENU_DOWN | MENU_LEFT | MENU_RIGHT;
    uint32_t pressed = PadTrigger(p) & dirs;
    if (!gN.repeatOn) return pressed;
    const uint32_t held = Plays(p) ? krPad[p].current & krPadEnableMask[p] & dirs : 0;
    if (held == 0) {
        gN.held[p] = 0;
        gN.holdCount[p] = 0;
        return pressed;
    }
    // A change in the held directions restarts the count, so the new direction waits the full
    // first delay again.
    if (held != gN.held[p]) {
        gN.held[p] = held;
        gN.holdCount[p] = 0;
        return pressed;
    }
    ++gN.holdCount[p];
    const int n = gN.holdCount[p];
    // A held direction repeats 24 frames after the press and then every 7 frames: at counts 24,
    // 31, 38 and so on.
    if (n == 24 || (n > 24 && (n - 24) % 7 == 0)) pressed |= held;
    return pressed;
}

void CursorStep(Cursor& c) {
    NameField& f = NameFields[c.player];
    ++c.blink;
    if (c.blink >= 80) c.blink = 0;
    // A triangle wave over 80 frames: it climbs to 5080 at blink 40 and falls again. Divided by 40
    // this is 0 to 127, so the sprite's alpha swings between 128 and 64.
    const int v = c.blink < 40 ? 127 * c.blink : 10160 - 127 * c.blink;
    SceneSpriteAlpha(c.sprite, (256 - v / 40) / 2);
    const uint32_t d = Directions(c.player);
    // While letters are still wanted the cursor roams the grid and wraps at each edge. With four
    // letters in, left and right only switch between '<' and '>'.
    if (f.length < 4) {
        if (d & MENU_LEFT) c.col = c.col == 0 ? 9 : c.col - 1, SoundPlay(SE_CURSOR);
        if (d & MENU_RIGHT) c.col = c.col == 9 ? 0 : c.col + 1, SoundPlay(SE_CURSOR);
        if (d & MENU_UP) c.row = c.row == 0 ? 4 : c.row - 1, SoundPlay(SE_CURSOR);
        if (d & MENU_DOWN) c.row = c.row == 4 ? 0 : c.row + 1, SoundPlay(SE_CURSOR);
    } else if (d & (MENU_LEFT | MENU_RIGHT)) {
        c.row = 4;
        c.col = c.col == 8 ? 9 : 8;
        SoundPlay(SE_CURSOR);
    }
    CursorPlace(c);
    const uint32_t t = PadTrigger(c.player);
    if (t & MENU_CONFIRM) {
        SoundPlay(SE_CHOICE);
        const char ch = CellChar(c);
        if (ch == '<') {
            Delete(f);
        } else if (ch == '>') {
            // The cursor may have reached '>' in this very frame, so the slot can still hold the
            // letter previewed from the cell it left.
            if (f.length < 4) f.name[f.length] = ' ';
            // The filter needs the blank written above: "ASS" finished at length 3 is compared as
            // "ASS ".
            NameWordFilter(f.name);
            NameTextUpdate(f);
            if (c.sprite) krSpriteDestroy(c.sprite);
            // Cleared so that NameEntryEnd does not destroy the sprite a second time.
            c.sprite = nullptr;
            c.active = 0;
            return;
        } else if (f.length < 4) {
            f.name[f.length] = ch;
            ++f.length;
            // The fourth letter sends the cursor straight to '>', so another confirm finishes the
            // name.
            if (f.length == 4) c.col = 9, c.row = 4, CursorPlace(c);
        }
    } else if (t & MENU_CANCEL) {
        SoundPlay(0x1047);
        Delete(f);
    }
    Preview(c);
}

void CursorsStart() {
    for (int p = 0; p < 2; ++p) {
        Cursor& c = gN.cursors[p];
        c = {};
        c.player = p;
        const int chara = gPlayResult.chara[p];
        // A skipped player's cursor stays inactive, so state 1 does not wait for it.
        if (chara == PLAY_RESULT_NO_PLAYER || !Plays(p)) continue;
        c.active = 1;
        c.sprite = krSpriteCreate();
        SceneSpritePlace(c.sprite, 84, kCursorPicture, p, 186, 216);
        CursorPlace(c);
        Preview(c);
    }
    gN.held[0] = gN.held[1] = 0;
    gN.holdCount[0] = gN.holdCount[1] = 0;
    gN.repeatOn = true;
}

// Starts the closing fades that state 4 steps. The grid is not included: state 1 calls GridFadeOut
// first, and state 5 has no grid.
void ExitStart() {
    gN.state = 4;
    RowsFadeOut();
    HiscoreTitleFadeStart();
    HiscorePortraitsFadeStart();
}

void NamesToPlayResult() {
    const bool two = ResultSummary.twoPlayers;
    // Five zeroed bytes keep the copied four characters terminated.
    char a[5] = {}, b[5] = {};
    if (two) {
        std::memcpy(a, NameFields[0].name, 4);
        std::memcpy(b, NameFields[1].name, 4);
        PlayResultNamesSet(&gPlayResult, a, b, 255, 255, ResultSummary.difficulty);
    } else {
        // A lone player may be on either side, so the name, character and type come from the side
        // that played.
        const int p = GamePlayersMode == 1 ? 1 : 0;
        std::memcpy(a, NameFields[p].name, 4);
        PlayResultNamesSet(&gPlayResult, a, "", gPlayResult.chara[p], gPlayResult.type[p], ResultSummary.difficulty);
    }
}
}  // namespace

void NameEntryStart() {
    gN = {};
    ResultPasswordByte = 0;
    NameEntrySlowRecording = 0;
    const ResultSummaryRecord& s = ResultSummary;
    gN.mode = s.nameMode;
    // Modes 2 and 3 open the letter grid. Mode 3 alone goes on to the password screen.
    gN.canEnter = s.nameMode == 2 || s.nameMode == 3;
    gN.first = s.firstPosition;
    gN.chara = s.charaPosition;
    const bool two = s.twoPlayers;
    for (int p = 0; p < 2; ++p) {
        NameField& f = NameFields[p];
        f = {};
        f.player = p;
        // The starting name matches what Preview gives for a cursor on A with no letter committed.
        std::memcpy(f.name, "A   ", 5);
    }
    // Two players have no character ranking, and without name entry the third row is unused.
    const int kinds[3] = {0, two ? 3 : 1, gN.canEnter ? 2 : 3};
    for (int i = 0; i < 3; ++i) {
        MessageRow& r = gN.rows[i];
        r = {};
        r.kind = kinds[i];
        r.x = 176;
        // Rows are 56 pixels apart and the name row drops 16 more, which puts it at 40 + 112 + 16
        // = 168.
        r.y = 40 + 56 * i + (r.kind == 2 ? 16 : 0);
        r.delay = 5 * i;
        char rank[32];
        if (r.kind == 0 || r.kind == 1) {
            r.label = HiscoreText(HFONT_LABEL, r.x, r.y, 90, r.kind == 0 ? "TOTAL RANKING" : "CHARACTER RANKING");
            RankText(rank, sizeof rank, r.kind == 0 ? gN.first : gN.chara);
            r.rank = HiscoreText(HFONT_VALUE, r.x + 282, r.y + 26 - 22, 90, rank);
            if (r.rank) ConsoleAlignRight(r.rank);
            r.band = HiscoreBandAdd(r.x - 16, r.y + 24 + 26, 480, 3, 0xBEBE29, 16, 91);
        } else if (r.kind == 2) {
            r.label = HiscoreText(HFONT_VALUE, r.x - 150, r.y + 10, 90, "NAME");
            if (two) r.amp = HiscoreText(HFONT_LARGE, r.x + 176 - 40, r.y + 10, 90, "&");
            r.band = HiscoreBandAdd(r.x - 16, r.y + 24 + 30, 480, 3, 0x4C90FF, 16, 91);
            for (int p = 0; p < 2; ++p) {
                NameField& f = NameFields[p];
                const int chara = gPlayResult.chara[p];
                if (chara == PLAY_RESULT_NO_PLAYER || (!two && !Plays(p))) continue;
                f.active = 1;
                const bool left = two && p == 0;
                f.frame = krSpriteCreate();
                SceneSpritePlace(f.frame, 90, kIcons, p, left ? 238 : 354, 158);
                SceneSpriteAlpha(f.frame, 0);
                f.text = HiscoreText(HFONT_LARGE2, left ? 264 : 380, 168 - 4, 89, f.name);
            }
        }
        if (r.kind != 3) r.fade = 1;
        // Hides the new row at once; its fade starts from level 0 in RowsStep.
        RowLevel(r, 0);
    }
    if (gN.canEnter) {
        for (int i = 0; i < 50; ++i) {
            Cell& c = gN.cells[i];
            const int col = i % kCols, row = i / kCols;
            const char ch = NameGridCharacters[i];
            const bool arrow = ch == '<' || ch == '>';
            const int x = col == 9 && row == 4 ? 432 : 192 + 27 * col;
            char s[2] = {ch, 0};
            c.text = HiscoreText(arrow ? HFONT_ARROWS : HFONT_LARGE, x, 232 + 52 * row, 86, s);
            c.fade = 1;
            // The grid appears diagonally: the top left cell waits 15 frames, the bottom right one
            // (9 + 4 + 5) * 3 = 54.
            c.delay = (col + row + 5) * 3;
        }
        gN.gridStarted = true;
    }
    gN.repeatOn = false;
}

// Runs one frame and returns 1 when the screen is finished. Freeing is left to NameEntryEnd.
int NameEntryStep() {
    switch (gN.state) {
    case 0: {
        const bool rows = RowsStep();
        const bool grid = GridStep();
        if (!rows && !grid) {
            if (gN.canEnter) {
                CursorsStart();
                gN.state = 1;
            } else {
                gN.state = 5;
                gN.wait = 0;
            }
        }
        break;
    }
    case 1: {
        bool any = false;
        // The flag is read after the step, so a player who finishes in this frame no longer holds
        // up the others.
        for (Cursor& c : gN.cursors)
            if (c.active) CursorStep(c), any = any || c.active;
        GridStep();
        if (!any) {
            gN.repeatOn = false;
            GridFadeOut();
            if (gN.mode == 3) {
                if (GamePadReplayRateOk()) gN.state = 2;
                else NameEntrySlowRecording = 1, ExitStart();
            } else {
                ExitStart();
            }
        }
        break;
    }
    case 2:
        GridStep();
        // The password screen opens only when the last grid cell has faded.
        if (GridGone()) {
            NamesToPlayResult();
            PasswordScreenStart(false);
            gN.state = 3;
        }
        break;
    case 3:
        // Keeps the rows moving under the password screen, so a fade begun through
        // NameEntryRowsFadeOut advances here.
        RowsStep();
        HiscoreTitleStep();
        HiscorePortraitsStep();
        if (PasswordScreenStep()) {
            PasswordScreenEnd();
            if (NameEntryAfterPassword) NameEntryAfterPassword();
            else ResultReplaySaveOffer();
            return 1;
        }
        break;
    case 4: {
        const bool rows = RowsStep();
        GridStep();
        HiscoreTitleStep();
        HiscorePortraitsStep();
        // The end waits for the rows, grid, portraits and title together, since each fades at its
        // own pace.
        if (!rows && GridGone() && !HiscorePortraitsBusy() && HiscoreTitleRecord.state != 2) {
            if (NameEntrySlowRecording) {
                if (NameEntrySlowNotice) NameEntrySlowNotice();
                else SysMessageShow(4);  // no ranking password: the game ran too slowly
            }
            return 1;
        }
        break;
    }
    case 5:
        // Without name entry the ranks stay until a playing pad confirms, or for 900 frames at
        // most.
        if (AnyConfirm() || ++gN.wait >= 900) {
            SoundPlay(SE_CHOICE);
            ExitStart();
        }
        break;
    default:
        return 1;
    }
    return 0;
}

// The rows' fade-out for the password screen's closing (fresh result).
void NameEntryRowsFadeOut() { RowsFadeOut(); }

void NameEntryEnd() {
    for (MessageRow& r : gN.rows) {
        HiscoreTextFree(r.label);
        HiscoreTextFree(r.rank);
        HiscoreTextFree(r.amp);
        HiscoreBandFree(r.band);
    }
    for (Cell& c : gN.cells) HiscoreTextFree(c.text);
    for (Cursor& c : gN.cursors) {
        if (c.sprite) krSpriteDestroy(c.sprite);
        c.sprite = nullptr;
    }
    for (NameField& f : NameFields) {
        if (f.frame) krSpriteDestroy(f.frame);
        f.frame = nullptr;
        HiscoreTextFree(f.text);
        f.name[4] = 0;
    }
}
