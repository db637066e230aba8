// The ranking display: the stored rankings board by board, rows entering from 20th place up
// to 1st, the automatic 9-page tour and the manual board and mode cursor (hiscore.h).
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/scorerec.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krassert.h"
#include "src/title/hiscore.h"
#include "src/title/title.h"
#include "win/api/loop.h"

#include "src/korun/krdeterm.h"

int HiscoreBoardPage = 0, HiscoreModePage = 0;

namespace {
constexpr uint32_t kTitle = 0x800D8009, kRowBack = 0x800D800A, kIcons = 0x800D800D, kClasses = 0x800D800B;
// Indexed by mode page, not by mode value; ModeIndex does the reverse lookup.
constexpr int kModeOrder[3] = {GAMEMODE_EASY, GAMEMODE_NORMAL, GAMEMODE_EXTREME};
// The two boards each tour page shows in turn; -1 means there is no second. For pages 0..7 the
// page number equals the character board.
constexpr int kPages[9][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {9, -1}};
const char* const kCharaNames[8] = {"TEMO", "NOVI", "BREXA", "MARVET", "DRU", "YELVA", "BOSKE", "MARVET(MINI)"};
// Indexed by the mode value itself, so the order differs from kModeOrder.
const char* const kModeNames[3] = {"NORMAL", "EASY", "EXTREME"};
// A row that scrolls away lives 33 + 15 + 5 * 48 = 288 counts and is freed one step later, while a
// new row comes every 48. The seventh is therefore built just before the first is freed.
constexpr int kRowRecords = 7;

struct NameSlot {
    bool inUse;
    char name[5];
    int chara, voice, type;
    KRSPRITE* charaIcon;
    KRSPRITE* typeIcon;
    ConsoleText* text;
};
// States: 0 waits unseen, 1 slides in, 2 moves down, 3 moves down while fading, 4 is freed on the
// next step, 5 rests, 6 fades out in place. The row keeps its own mode and board, so it holds its
// layout while gD already names the next board.
struct Row {
    int rank, state;
    bool inUse;
    int x, y, level, mode, board, baseY, fadeFrom, counter, steps;
    bool highlight;
    int blink;
    KRSPRITE* back;
    KRSPRITE* classPicture;
    ConsoleText* texts[7];  // rank, suffix, "&", score, stage, "x8 :", x8
    HiscoreBand* band;
    uint32_t score;
    NameSlot slots[2];
};
// page indexes kPages and modePage indexes kModeOrder; board, mode and type are what RowBuild
// reads. The cursor fields matter once tour is false.
struct Display {
    bool attract, tour;
    int mode, type, board, state, page, modePage, modePages, cursorBoard, cursorType;
    int idle, tourFrames, boardFrames, toCreate, spawn;
    bool pageChange;
    KRSPRITE* arrows[2];
    ConsoleText* header[2];
    Row rows[kRowRecords];
};
Display gD = {};
// Kept outside gD so that the chosen type survives the clearing in HiscoreDisplayStart.
int gCursorTypeKept = 0;

bool ExtraOpen() { return ExtraCharacterOpen != 0; }
int ModePages() { return ExtremeModeOpen ? 3 : 2; }
int ModeIndex(int mode) {
    for (int i = 0; i < 3; ++i)
        if (kModeOrder[i] == mode) return i;
    return 0;
}

// Players mode 0 listens to the first pad, 1 to the second, 2 and above to both; attract mode
// listens to both regardless.
bool Plays(int p) {
    if (gD.attract) return true;
    const int m = GamePlayersMode;
    return (p == 0 && (m == 0 || m >= 2)) || (p == 1 && (m == 1 || m >= 2));
}
uint32_t Trigger() {
    uint32_t t = 0;
    for (int p = 0; p < 2; ++p)
        if (Plays(p)) t |= MenuTrigger(p);
    return t;
}
// Tests the held state rather than a fresh press, because rows run at four times the speed for as
// long as the button is down.
bool ConfirmHeld() {
    for (int p = 0; p < 2; ++p)
        if (Plays(p) && (krPad[p].current & krPadEnableMask[p] & MENU_CONFIRM)) return true;
    return false;
}

void HeaderFree() {
    for (ConsoleText*& t : gD.header) HiscoreTextFree(t);
}
void HeaderBuild() {
    HeaderFree();
    char title[64];
    if (gD.board == 8) std::snprintf(title, sizeof title, "-TOTAL RANKING-");
    else if (gD.board == 9) std::snprintf(title, sizeof title, "-2PLAYERS RANKING-");
    else std::snprintf(title, sizeof title, "*CHARACTER RANKING:%s %d*", kCharaNames[gD.board & 7], gD.type + 1);
    gD.header[0] = HiscoreText(HFONT_LABEL, 16, 40 - 20, 90, title);
    gD.header[1] = HiscoreText(HFONT_LABEL, 464, 40 - 20, 90, kModeNames[gD.mode >= 0 && gD.mode < 3 ? gD.mode : 0]);
    for (ConsoleText* t : gD.header)
        if (t) ConsoleAlphaSet(t, 0);
    if (gD.header[1]) ConsoleAlignRight(gD.header[1]);
}

// level runs from 0 (unseen) to 256 (full). Sprites take half of it, and console text counts the
// other way: 256 gives sprites 128 and text 0.
void RowLevel(Row& r, int level) {
    r.level = level;
    SceneSpriteAlpha(r.back, level / 2);
    SceneSpriteAlpha(r.classPicture, level / 2);
    for (ConsoleText* t : r.texts)
        if (t) ConsoleAlphaSet(t, 256 - level);
    for (NameSlot& s : r.slots) {
        SceneSpriteAlpha(s.charaIcon, level / 2);
        SceneSpriteAlpha(s.typeIcon, level / 2);
        if (s.text) ConsoleAlphaSet(s.text, 256 - level);
    }
    if (r.band) r.band->level = level;
}

void RowFree(Row& r) {
    for (KRSPRITE** s : {&r.back, &r.classPicture, &r.slots[0].charaIcon, &r.slots[0].typeIcon, &r.slots[1].charaIcon,
                         &r.slots[1].typeIcon}) {
        if (*s) krSpriteDestroy(*s);
        *s = nullptr;
    }
    for (ConsoleText*& t : r.texts) HiscoreTextFree(t);
    for (NameSlot& s : r.slots) HiscoreTextFree(s.text);
    HiscoreBandFree(r.band);
    // Clears inUse and the pointers, which lets Spawner take the record again and AnyRowInUse see
    // that it is gone.
    r = {};
}

// Every piece of a row placed at its (x, y).
void RowPlace(Row& r) {
    const int x = r.x, y = r.y;
    SceneSpriteMove(r.back, x, y);
    SceneSpriteMove(r.classPicture, x + 64, y + 26);
    const int offs[7][2] = {{40, 20}, {40, 23}, {148, 6}, {376, 11}, {184, 38}, {280, 38}, {376, 38}};
    for (int i = 0; i < 7; ++i)
        if (r.texts[i]) {
            ConsoleMove(y + offs[i][1], x + offs[i][0], r.texts[i]);
            // Rank, score and x8 value have their right edge at the offset, so longer numbers grow
            // to the left.
            if (i == 0 || i == 3 || i == 6) ConsoleAlignRight(r.texts[i]);
        }
    static const int kSlot[2][3][2] = {{{76, 6}, {392, 8}, {438, 20}}, {{167, 6}, {427, 8}, {451, 36}}};
    // On the pair board the first player's icons sit further left, leaving room for the second
    // player's. Each triple is name, character icon, type icon.
    static const int kPairSlot0[3][2] = {{76, 6}, {378, 8}, {402, 36}};
    for (int s = 0; s < 2; ++s) {
        NameSlot& n = r.slots[s];
        if (!n.inUse) continue;
        const int(*o)[2] = r.board == 9 && s == 0 ? kPairSlot0 : kSlot[s];
        if (n.text) ConsoleMove(y + o[0][1], x + o[0][0], n.text);
        SceneSpriteMove(n.charaIcon, x + o[1][0], y + o[1][1]);
        SceneSpriteMove(n.typeIcon, x + o[2][0], y + o[2][1]);
    }
    if (r.band) r.band->x0 = x, r.band->x1 = x + 480, r.band->y = y + 66;
}

void SlotFill(NameSlot& s, const char* name, uint8_t character) {
    s.inUse = true;
    std::memcpy(s.name, name, 4);
    s.name[4] = 0;
    // One byte packs three values: bits 0..2 character, bit 3 voice, bit 4 type. For example 27
    // gives character 3, voice 1, type 1.
    s.chara = character & 7;
    s.voice = character >> 3 & 1;
    s.type = character >> 4 & 1;
    if (s.chara > 7 || s.type > 1) krAssertFailed("name slot character", __func__, "ranking", __LINE__);
    s.text = HiscoreText(HFONT_LARGE2, 0, 0, 93, s.name);
    s.charaIcon = krSpriteCreate();
    // The icon set is shared: pictures 2..9 are characters, 10 and 11 the arrows, 12 and 13 the
    // types.
    SceneSpritePlace(s.charaIcon, 92, kIcons, 2 + s.chara, 0, 0);
    s.typeIcon = krSpriteCreate();
    SceneSpritePlace(s.typeIcon, 91, kIcons, 12 + s.type, 0, 0);
}

void RowBuild(Row& r, int rank) {
    r = {};
    r.inUse = true;
    r.rank = rank;
    r.mode = gD.mode;
    r.board = gD.board;
    const int place = rank - 1;
    // Checked before anything is indexed, since the pair table below is read directly with mode
    // and place.
    if (place < 0 || place > 29 || r.mode < 0 || r.mode > 2 || gD.type < 0 || gD.type > 1 || r.board < 0 ||
        r.board > 9)
        FatalStop();
    uint32_t x8 = 0;
    int section = 0, grade = 0;
    if (r.board == 9) {
        const RankPairEntry& e = Scorerec.pair[r.mode][place];
        r.score = e.score;
        x8 = e.x8;
        section = e.section;
        grade = e.grade;
        SlotFill(r.slots[0], e.name1, e.character1);
        SlotFill(r.slots[1], e.name2, e.character2);
    } else {
        // The main ranking's places 0..19 are the getter's positions -20..-1.
        const RankEntry* e = ScorerecGetRankEntry(r.board == 8 ? 0 : gD.type, place - 20, r.board, r.mode);
        // Without an entry the row is still built, with score 0 and no name slot, so the spacing
        // of the board is kept.
        if (e) {
            r.score = e->score;
            x8 = e->x8;
            section = e->section;
            grade = e->grade;
            SlotFill(r.slots[0], e->name, e->character);
        }
    }
    // Grades 12..23 share the pictures of 0..11, so 15 shows picture 3; anything else out of range
    // shows picture 0.
    if (grade >= 12 && grade < 24) grade -= 12;
    if (grade < 0 || grade > 11) grade = 0;
    r.back = krSpriteCreate();
    SceneSpritePlace(r.back, 94, kRowBack, -1, 0, 0);
    r.classPicture = krSpriteCreate();
    SceneSpritePlace(r.classPicture, 93, kClasses, grade, 0, 0);
    SceneSpriteGrey(r.classPicture, 112);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", rank);
    r.texts[0] = HiscoreText(HFONT_VALUE, 0, 0, 93, buf);
    // Enough for the ranks 1 to 20 built here: 11 to 13 rightly get TH, and 21 does not occur.
    r.texts[1] = HiscoreText(HFONT_LABEL, 0, 0, 93, rank == 1 ? "ST" : rank == 2 ? "ND" : rank == 3 ? "RD" : "TH");
    if (r.board == 9) r.texts[2] = HiscoreText(HFONT_LARGE, 0, 0, 93, "&");
    // Scores are stored without their last digit, so 12345 is shown as 123450. Zero is handled
    // apart, or it would read 00.
    if (r.score == 0) std::snprintf(buf, sizeof buf, "0");
    else std::snprintf(buf, sizeof buf, "%u0", r.score);
    r.texts[3] = HiscoreText(HFONT_SCORE, 0, 0, 93, buf);
    char stage[40];
    // Two sections make a stage: section 5 shows as 3-2. EASY counts as complete from section 6,
    // the other modes from 10.
    if (section >= (r.mode == GAMEMODE_EASY ? 6 : 10)) std::snprintf(stage, sizeof stage, "STAGE ALL");
    else std::snprintf(stage, sizeof stage, "STAGE %d-%d", section / 2 + 1, section % 2 + 1);
    r.texts[4] = HiscoreText(HFONT_LABEL, 0, 0, 93, stage);
    r.texts[5] = HiscoreText(HFONT_LABEL, 0, 0, 93, "x8 :");
    std::snprintf(buf, sizeof buf, "%05u", x8);
    r.texts[6] = HiscoreText(HFONT_LABEL, 0, 0, 93, buf);
    r.band = HiscoreBandAdd(0, 0, 480, 24, 0x000000, 0, 95, true);
    r.state = 0;
    // Starts one canvas width to the right and unseen; the slide in RowsStep brings x to 0.
    r.x = 480;
    r.y = 60;
    RowPlace(r);
    RowLevel(r, 0);
}

bool AnyRowInUse() {
    for (const Row& r : gD.rows)
        if (r.inUse) return true;
    return false;
}

void RowsFadeOut() {
    // Rows already fading are left alone, as resetting their counter would start the fade again;
    // rows in state 4 are about to be freed anyway.
    for (Row& r : gD.rows)
        if (r.inUse && r.state != 4 && r.state != 6) r.state = 6, r.counter = 0, r.fadeFrom = r.level;
}

void RowsStep() {
    const int step = ConfirmHeld() ? 4 : 1;
    for (Row& r : gD.rows) {
        if (!r.inUse) continue;
        switch (r.state) {
        case 0:
            r.counter += step;
            if (r.counter > 32) {
                // Subtracts instead of clearing, so the surplus of a fast step carries over and
                // the rows keep their distance. At step 4 the counter reaches 36 and 3 remain.
                r.counter -= 33;
                RowLevel(r, 256);
                r.state = 1;
            }
            break;
        case 1:
            r.counter += step;
            if (r.counter < 15) {
                // 32 pixels per count: 448 at count 1, down to 0 at count 15.
                r.x = (15 - r.counter) * 480 / 15;
            } else {
                r.x = 0;
                r.counter -= 15;
                if (r.rank == 1) r.state = 5;
                else r.state = 2, r.baseY = r.y;
            }
            break;
        case 2:
        case 3:
            r.counter += step;
            if (r.counter < 48) {
                // Two pixels per count, so one 48-count move is exactly one row pitch of 96.
                r.y = r.baseY + r.counter * 96 / 48;
                if (r.state == 3) RowLevel(r, (48 - r.counter) * 255 / 48);
            } else {
                r.y = r.baseY + 96;
                r.counter -= 48;
                ++r.steps;
                r.baseY = r.y;
                if (r.state == 3) {
                    RowLevel(r, 0);
                    r.state = 4;
                } else if (r.rank <= 5 && r.steps >= r.rank - 1) {
                    // Ranks 2 to 5 stop below 1st place: rank 2 after one move at y 156, rank 5
                    // after four at y 444.
                    r.state = 5;
                } else if (r.rank >= 6 && r.steps >= 4) {
                    // Lower ranks have reached the last resting place after four moves and fade
                    // during a fifth, making way for the next row.
                    r.state = 3;
                }
            }
            break;
        case 4:
            RowFree(r);
            // The record is empty now, so the placing below must be skipped.
            continue;
        case 6:
            // Counts by one even while confirm is held, so the fade takes ten steps at either
            // speed.
            ++r.counter;
            if (r.counter < 10) RowLevel(r, (9 - r.counter) * r.fadeFrom / 10);
            else RowLevel(r, 0), r.state = 4;
            break;
        default:
            break;
        }
        if (!r.inUse) continue;
        if (r.highlight) {
            r.blink = (r.blink + 1) % 20;
            // A triangle wave over 20 steps: v climbs to 30 at blink 10 and falls again, moving
            // the grey between 112 and 160.
            const int v = r.blink <= 9 ? 3 * r.blink : 60 - 3 * r.blink;
            SceneSpriteGrey(r.back, 112 + v * 16 / 10);
        }
        RowPlace(r);
    }
}

void Spawner() {
    // The interval matches the 48 counts of one downward move, so each new row enters as the one
    // before clears the top place.
    if (gD.spawn >= 48) {
        Row* free = nullptr;
        for (Row& r : gD.rows)
            if (!r.inUse) {
                free = &r;
                break;
            }
        if (free && gD.toCreate > 0) {
            gD.spawn -= 48;
            const int rest = gD.spawn;
            RowBuild(*free, gD.toCreate);
            // The new row inherits the overshoot of the interval, as if it had been built exactly
            // on time.
            free->counter = rest;
            if (gD.tour) {
                const int first = kPages[gD.page][0], second = kPages[gD.page][1];
                // The highlight positions count from 0 and ranks from 1. The first one applies to
                // the page's first board, the other to its second; -1 matches no row.
                if ((gD.board == first && gD.toCreate == HiscoreHighlightFirst + 1) ||
                    (gD.board == second && gD.toCreate == HiscoreHighlightChara + 1))
                    free->highlight = true;
            }
            --gD.toCreate;
        } else if (!free) {
            // no record free: this turn is skipped
        } else {
            // With every row built, the interval is still taken off, so the counter stays bounded.
            gD.spawn -= 48;
        }
    }
    gD.spawn += ConfirmHeld() ? 4 : 1;
}

// Callers set the new board and mode around this call; the old rows must fade before PageControl
// builds the new header and restarts at rank 20.
void PageChange() {
    gD.pageChange = true;
    RowsFadeOut();
}

// The page control: true when the display should leave.
bool PageControl() {
    const uint32_t t = Trigger();
    // Tested first, so cancel works even during a page change, when directions are ignored.
    if (t & MENU_CANCEL) return true;
    if (gD.pageChange) {
        if (!AnyRowInUse()) {
            HeaderBuild();
            gD.toCreate = 20;
            gD.boardFrames = 0;
            // A full interval, so Spawner builds rank 20 on its very next call.
            gD.spawn = 48;
            gD.pageChange = false;
        }
        RowsStep();
        return false;
    }
    int h = 0, v = 0;
    if (t & MENU_LEFT) h = -1;
    else if (t & MENU_RIGHT) h = 1;
    if (t & MENU_UP) v = -1;
    else if (t & MENU_DOWN) v = 1;
    if (!h && !v) {
        if (gD.tour) {
            // At normal speed 1st place is built in frame 913 and rests from frame 960, which
            // leaves 300 frames to read the board.
            if (gD.boardFrames < 1260) {
                Spawner();
                ++gD.boardFrames;
            } else {
                const int second = kPages[gD.page][1];
                if (second < 0 || gD.board == second) return true;
                gD.board = second;
                PageChange();
            }
        } else {
            // Counts frames without a direction press, outside page changes; any direction starts
            // it again.
            if (++gD.idle >= 1200) return true;
            Spawner();
        }
        RowsStep();
        return false;
    }
    gD.idle = 0;
    // The first direction press ends the tour for good and starts the manual cursor from the board
    // and mode on show.
    if (gD.tour) {
        gD.tour = false;
        gD.modePage = ModeIndex(gD.mode);
        gD.cursorBoard = gD.board == 8 ? 0 : gD.board == 9 ? 8 : gD.board;
        gD.cursorBoard = gD.board;
        gD.cursorType = gCursorTypeKept;
        for (Row& r : gD.rows) r.highlight = false;
    }
    // Adding modePages keeps the left step from going negative: page 0 of 2 goes to (0 - 1 + 2) %
    // 2 = 1.
    gD.modePage = (gD.modePage + h + gD.modePages) % gD.modePages;
    if (v) {
        int b = gD.cursorBoard, ty = gD.cursorType;
        auto hasTypes = [](int board) { return board < 8; };
        // Character boards have two stops, one per type. Passing the closed board 7 takes three
        // rounds: up from 8 gives 7 type 1, 7 type 0, then 6 type 1. Four rounds are therefore
        // enough.
        for (int guard = 0; guard < 4; ++guard) {
            if (v > 0) {
                if (hasTypes(b) && ty == 0) ty = 1;
                else b = b == 9 ? 0 : b + 1, ty = 0;
            } else {
                if (hasTypes(b) && ty == 1) ty = 0;
                else {
                    b = b == 0 ? 9 : b - 1;
                    ty = hasTypes(b) ? 1 : 0;
                }
            }
            if (b == 7 && !ExtraOpen()) continue;
            break;
        }
        gD.cursorBoard = b;
        gD.cursorType = ty;
        gCursorTypeKept = ty;
    }
    gD.mode = kModeOrder[gD.modePage];
    gD.board = gD.cursorBoard;
    gD.type = gD.board < 8 ? gD.cursorType : 0;
    PageChange();
    RowsStep();
    return false;
}

// Only starts the exit; state 3 then waits until both the rows and the title have faded.
void Leave() {
    gD.state = 3;
    RowsFadeOut();
    for (KRSPRITE* a : gD.arrows)
        if (a) a->flags &= ~KRSP_DISP;
    HiscoreTitleFadeStart();
}
}  // namespace

void HiscoreCharacterPageSet(int chara) { HiscoreBoardPage = chara >= 0 && chara <= 7 ? chara : 0; }
void HiscoreModePageSet(int mode) {
    // Turns a mode value into its mode page. A page that is not open is put back to 0 by
    // HiscoreDisplayStart.
    HiscoreModePage = mode == GAMEMODE_EASY ? 0 : mode == GAMEMODE_NORMAL ? 1 : mode == GAMEMODE_EXTREME ? 2 : 0;
}
void HiscoreRankingPageReset(int mode) {
    HiscoreBoardPage = 0;
    HiscoreModePageSet(mode);
}

int HiscoreCurrentBoard() { return gD.board; }
int HiscoreCurrentMode() { return gD.mode; }

// Fills at most max views in record order, not rank order, with the name of the first slot alone;
// returns how many were written.
int HiscoreRowsView(HiscoreRowView* out, int max) {
    int n = 0;
    for (const Row& r : gD.rows) {
        if (!r.inUse || n >= max) continue;
        HiscoreRowView& v = out[n++];
        v = {};
        v.rank = r.rank;
        v.y = r.y;
        v.state = r.state;
        v.highlight = r.highlight;
        std::memcpy(v.name, r.slots[0].name, 5);
        v.score = r.score;
    }
    return n;
}

void HiscoreDisplayStart(bool attract) {
    // Drops the old pointers without freeing them, so HiscoreDisplayEnd must have run since the
    // last showing.
    gD = {};
    gD.attract = attract;
    gD.modePages = ModePages();
    // With EXTREME closed there are just two mode pages, so a stored page 2 falls back to 0.
    if (HiscoreModePage >= gD.modePages) HiscoreModePage = 0;
    if (HiscoreBoardPage < 0 || HiscoreBoardPage > 8) HiscoreBoardPage = 0;
    gD.modePage = HiscoreModePage;
    gD.mode = kModeOrder[gD.modePage];
    gD.page = HiscoreBoardPage;
    gD.board = kPages[gD.page][0];
    gD.state = 0;
    gD.tour = true;
    gD.type = 0;
    // A single player sees character boards of their own type; other player modes show type 0.
    if (GamePlayersMode == 0) gD.type = JikiSlot[0].type & 1;
    else if (GamePlayersMode == 1) gD.type = JikiSlot[1].type & 1;
    gD.cursorType = gCursorTypeKept;
    gD.toCreate = 20;
    gD.spawn = 48;
    HiscoreTitleStart(kTitle);
    for (int i = 0; i < 2; ++i) {
        gD.arrows[i] = krSpriteCreate();
        SceneSpritePlace(gD.arrows[i], 90, kIcons, 10 + i, i == 0 ? 12 : 240, 530);
        if (gD.arrows[i]) gD.arrows[i]->flags &= ~KRSP_DISP;
    }
    HeaderBuild();
    // The persistent cursor moves on, so the next showing starts on another page.
    int next = HiscoreBoardPage + 1;
    // Skips the page of board 7 while the extra character is closed; after page 8 the next showing
    // returns to page 0 in the next mode.
    if (next == 7 && !ExtraOpen()) next = 8;
    if (next > 8) {
        next = 0;
        HiscoreModePage = (HiscoreModePage + 1) % gD.modePages;
    }
    HiscoreBoardPage = next;
}

// Returns 0 while running, 1 when the exit has finished and 2 when a game start was asked for,
// which can come with rows still on screen.
int HiscoreDisplayStep() {
    if (gD.attract) {
        if (gD.state < 4 && GameStartPressed()) return 2;
    } else if (((MenuTrigger(0) | MenuTrigger(1)) & MENU_START) && (FreePlay || CreditCount > 0)) {
        return 2;
    }
    switch (gD.state) {
    case 0:
        HiscoreTitleStep();
        if (HiscoreTitleRecord.state >= 1) {
            for (KRSPRITE* a : gD.arrows)
                if (a) a->flags |= KRSP_DISP;
            for (ConsoleText* t : gD.header)
                if (t) ConsoleAlphaSet(t, 0);
            gD.state = 1;
        }
        break;
    case 1:
        gD.pageChange = false;
        gD.state = 2;
        break;
    case 2: {
        bool leave = PageControl();
        // A limit on the whole tour: two boards of 1260 frames plus the change would take longer,
        // so the second is cut slightly short. Manual browsing is not counted.
        if (gD.tour && ++gD.tourFrames >= 2510) leave = true;
        if (leave) Leave();
        break;
    }
    case 3:
        RowsStep();
        HiscoreTitleStep();
        // Both fades must be over; the next call then returns 1.
        if (HiscoreTitleRecord.state == 3 && !AnyRowInUse()) gD.state = 4;
        break;
    default:
        return 1;
    }
    return 0;
}

void HiscoreDisplayEnd() {
    // Rows may still be up after a result of 2, so they are freed here whatever their state.
    for (Row& r : gD.rows)
        if (r.inUse) RowFree(r);
    HeaderFree();
    HiscoreTitleFree();
    for (KRSPRITE*& a : gD.arrows) {
        if (a) krSpriteDestroy(a);
        a = nullptr;
    }
}

int HighScoreEntry() {
    // No new entry to point out: -1 + 1 is 0, and Spawner builds no rank 0.
    HiscoreHighlightFirst = HiscoreHighlightChara = -1;
    HiscoreResourcesLoad();
    HiscoreDisplayStart(true);
    int r;
    while ((r = HiscoreDisplayStep()) == 0) krTaskYield();
    HiscoreDisplayEnd();
    HiscoreResourcesFree();
    // 1 if the showing was ended by a game start, 0 if it ran out or was cancelled.
    return r == 2;
}
