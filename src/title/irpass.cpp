// The IR password browser: the entries registered with a password, page by page (a character
// and type per page, then the two-player list; NORMAL and EXTREME), and the stored password
// screen of the chosen entry with its names and portraits (hiscore.h).
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/game/game.h"
#include "src/game/scorerec.h"
#include "src/korun/krfile.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/media/mediaid.h"
#include "src/title/hiscore.h"
#include "src/title/title.h"
#include "win/api/loop.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// Pages through ranking entries five rows at a time and shows the password of a chosen one, made
// afresh from its ranking record. The state lives in gB: BrowserStart builds the sprites and
// texts, BrowserStep runs once per frame until it returns something other than kNone, and
// BrowserEnd releases them. PageControl reads input, creates rows and turns pages, while RowsStep
// animates the rows. Prepare hands the choice over through PasswordPrepared, NameFields and
// gPreparedChara, which outlive BrowserEnd, so StoredPasswordRun can use them before the browser
// is built again on the same page.
constexpr int kPages = 17, kRows = 5, kExit = 5;
constexpr uint32_t kRowBack = 0x800D800A, kIcons = 0x800D800D, kClasses = 0x800D800B, kInfo = 0x80021000,
                   kCursor = 0x80021018, kCursorAnim = 0x8002101A;
const char* const kCharaNames[8] = {"TEMO", "NOVI", "BREXA", "MARVET", "DRU", "YELVA", "BOSKE", "MARVET(MINI)"};
constexpr uint32_t SE_NO = 0x104D;

// Row states: 0 waits unseen at the top, 2 scrolls down, 5 rests in place, 6 fades out and frees
// the row. The states share counter, so every change of state resets it.
struct IrRow {
    bool inUse;
    int rank, state, y, baseY, counter, level;
    KRSPRITE* back;
    KRSPRITE* classPicture;
    ConsoleText* texts[8];  // rank, suffix, score, stage, "x8 :", x8, name 1, name 2
    bool hasPassword;
};
// toCreate is both the number of rows still to build and the rank of the next one, so rank 5 is
// built first and rank 1 last. spawn gains 8 per frame and pays 48 for a row.
struct Browser {
    int page, board, type, mode, cursor, state, toCreate, spawn, result;
    bool pageChange, allMade;
    int archive;
    KRSPRITE* cursorSprite;
    KRSPRITE* info;
    KRSPRITE* icon[2];
    ConsoleText* title;
    ConsoleText* frameText[2];
    HiscoreBand* stripes[20];
    IrRow rows[kRows + 2];
};
Browser gB = {};
enum { kNone = 0, kShow = 1, kLeave = 2 };

// Pages 0 to 15 pair up as board and type, so page 13 is board 6, type 1; page 16 is the
// two-player list, board 9. Must run after each change of page, before rows or header are built.
void PageBoard() {
    gB.board = gB.page < 16 ? gB.page / 2 : 9;
    gB.type = gB.page < 16 ? gB.page % 2 : 0;
}

// level runs from 0 (unseen) to 256 (full). Sprites take half of it as alpha, while console texts
// count transparency and so take the inverse: level 256 gives sprites 128 and texts 0.
void RowLevel(IrRow& r, int level) {
    r.level = level;
    SceneSpriteAlpha(r.back, level / 2);
    SceneSpriteAlpha(r.classPicture, level / 2);
    for (ConsoleText* t : r.texts)
        if (t) ConsoleAlphaSet(t, 256 - level);
}

void RowPlace(IrRow& r) {
    const int y = r.y;
    SceneSpriteMove(r.back, 0, y);
    SceneSpriteMove(r.classPicture, 124, y + 26);
    // Offsets from the row's top as x, y, in the order of texts; ConsoleMove takes y first, hence
    // the swapped indices below.
    const int offs[8][2] = {{100, 20}, {100, 23}, {436, 11}, {244, 38}, {340, 38}, {436, 38}, {136, 6}, {227, 6}};
    for (int i = 0; i < 8; ++i)
        if (r.texts[i]) {
            ConsoleMove(y + offs[i][1], offs[i][0], r.texts[i]);
            if (i == 0 || i == 2 || i == 5) ConsoleAlignRight(r.texts[i]);
        }
}

void RowFree(IrRow& r) {
    for (KRSPRITE** s : {&r.back, &r.classPicture}) {
        if (*s) krSpriteDestroy(*s);
        *s = nullptr;
    }
    for (ConsoleText*& t : r.texts) HiscoreTextFree(t);
    // Clearing the whole row also drops inUse, which gives the slot back to the search in
    // PageControl.
    r = {};
}

// place counts from 0, one less than the rank. The result can be null, so callers test it before
// use; a place or mode out of range stops the program.
const RankEntry* SingleAt(int place) {
    if (place < 0 || place > 29 || gB.mode < 0 || gB.mode > 2) FatalStop();
    return ScorerecGetRankEntry(gB.type, place, gB.board, gB.mode);
}
const RankPairEntry* PairAt(int place) {
    if (place < 0 || place > 29 || gB.mode < 0 || gB.mode > 2) FatalStop();
    return &Scorerec.pair[gB.mode][SCOREREC_MAIN + place];
}

// Builds the row unseen at the top position; RowsStep reveals and moves it later. A null single
// entry still gives a row, with zero score, empty name and STAGE 1-1.
void RowBuild(IrRow& r, int rank) {
    r = {};
    r.inUse = true;
    r.rank = rank;
    uint32_t score = 0, x8 = 0;
    int section = 0, grade = 0;
    char n1[5] = {}, n2[5] = {};
    if (gB.board == 9) {
        const RankPairEntry* e = PairAt(rank - 1);
        score = e->score, x8 = e->x8, section = e->section, grade = e->grade;
        // Four characters go into five zeroed bytes, so the names stay terminated.
        std::memcpy(n1, e->name1, 4), std::memcpy(n2, e->name2, 4);
        r.hasPassword = e->flag != 0;
    } else if (const RankEntry* e = SingleAt(rank - 1)) {
        score = e->score, x8 = e->x8, section = e->section, grade = e->grade;
        std::memcpy(n1, e->name, 4);
        r.hasPassword = e->flag != 0;
    }
    // Grades 12 to 23 share the pictures of 0 to 11, so 15 shows picture 3; anything else outside
    // the range falls back to picture 0.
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
    r.texts[1] = HiscoreText(HFONT_LABEL, 0, 0, 93, rank == 1 ? "ST" : rank == 2 ? "ND" : rank == 3 ? "RD" : "TH");
    // The stored score lacks its last digit, so 12345 is shown as 123450. Zero needs its own case
    // or it would read "00".
    if (score == 0) std::snprintf(buf, sizeof buf, "0");
    else std::snprintf(buf, sizeof buf, "%u0", score);
    r.texts[2] = HiscoreText(HFONT_SCORE, 0, 0, 93, buf);
    // Two sections make a stage: section 7 shows as STAGE 4-2. From 10 on, or 6 in EASY, the run
    // counts as complete.
    if (section >= (gB.mode == GAMEMODE_EASY ? 6 : 10)) std::snprintf(buf, sizeof buf, "STAGE ALL");
    else std::snprintf(buf, sizeof buf, "STAGE %d-%d", section / 2 + 1, section % 2 + 1);
    r.texts[3] = HiscoreText(HFONT_LABEL, 0, 0, 93, buf);
    r.texts[4] = HiscoreText(HFONT_LABEL, 0, 0, 93, "x8 :");
    std::snprintf(buf, sizeof buf, "%05u", x8);
    r.texts[5] = HiscoreText(HFONT_LABEL, 0, 0, 93, buf);
    r.texts[6] = HiscoreText(HFONT_LARGE2, 0, 0, 93, n1);
    if (gB.board == 9) r.texts[7] = HiscoreText(HFONT_LARGE2, 0, 0, 93, n2);
    r.y = 60;
    r.baseY = 60;
    RowPlace(r);
    RowLevel(r, 0);
}

bool AnyRow() {
    for (const IrRow& r : gB.rows)
        if (r.inUse) return true;
    return false;
}

void RowsFadeOut() {
    // Rows already fading are skipped, so a second call does not restart their fade.
    for (IrRow& r : gB.rows)
        if (r.inUse && r.state != 6) r.state = 6, r.counter = 0;
}

void RowsStep() {
    for (IrRow& r : gB.rows) {
        if (!r.inUse) continue;
        switch (r.state) {
        case 0:  // waiting
            r.counter += 8;
            // True on the fifth frame, when counter reaches 40. Rank 1 already stands at its place
            // and rests at once; the others start to scroll.
            if (r.counter > 32) {
                r.counter = 0;
                RowLevel(r, 256);
                r.state = r.rank == 1 ? 5 : 2;
                r.baseY = r.y;
            }
            break;
        case 2:  // scroll steps of 96 pixels in 6 frames
            r.counter += 8;
            if (r.counter < 48) {
                r.y = r.baseY + r.counter * 96 / 48;
            } else {
                r.y = r.baseY + 96;
                r.baseY = r.y;
                r.counter = 0;
                // The resting place is 60 + 96 * (rank - 1): rank 5 stops at 444 after four steps,
                // 24 frames. Short of it, state 2 simply repeats from the new baseY.
                if (r.y >= 60 + 96 * (r.rank - 1)) r.state = 5;
            }
            break;
        case 6:
            ++r.counter;
            RowLevel(r, r.counter >= 10 ? 0 : (10 - r.counter) * 256 / 10);
            if (r.counter >= 10) {
                RowFree(r);
                // The slot is empty now, so it skips the RowPlace below.
                continue;
            }
            break;
        default:
            break;
        }
        RowPlace(r);
    }
}

void HeaderFree() {
    HiscoreTextFree(gB.title);
    for (KRSPRITE*& s : gB.icon) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
}

void HeaderBuild() {
    // Page changes call this again without a BrowserEnd between, so the old title and icons go
    // first. The two-player page builds no icons and must not keep the previous page's.
    HeaderFree();
    char text[64];
    const char* ex = gB.mode == GAMEMODE_EXTREME ? " EX" : "";
    if (gB.board == 9) {
        std::snprintf(text, sizeof text, "*2PLAYERS* %s", ex);
    } else {
        std::snprintf(text, sizeof text, "* %s  %d%s *", kCharaNames[gB.board], gB.type + 1, ex);
        gB.icon[0] = krSpriteCreate();
        SceneSpritePlace(gB.icon[0], 93, kIcons, 2 + gB.board, 32, 8);
        gB.icon[1] = krSpriteCreate();
        SceneSpritePlace(gB.icon[1], 93, kIcons, 12 + gB.type, 80, 20);
    }
    gB.title = HiscoreText(HFONT_LABEL, 120, 24, 90, text);
    if (gB.title) ConsoleAlphaSet(gB.title, 0);
}

void CursorPlace() {
    if (!gB.cursorSprite) return;
    // Rows are 96 pixels apart like their resting places: cursor 2 gives y 288. EXIT has its own
    // position on the lower bar.
    SceneSpriteMove(gB.cursorSprite, 54, gB.cursor == kExit ? 552 : 96 + 96 * gB.cursor);
    if (gB.allMade) gB.cursorSprite->flags |= KRSP_DISP;
    else gB.cursorSprite->flags &= ~KRSP_DISP;
}

void BrowserStart() {
    gB.archive = krFileArchiveLoad(KAR_COMMON);
    gB.cursorSprite = krSpriteCreate();
    SceneSpritePlace(gB.cursorSprite, 88, kCursor, -1, 54, 96);
    if (gB.cursorSprite) krSpAnimSetByID(gB.cursorSprite, kCursorAnim);
    gB.info = krSpriteCreate();
    SceneSpritePlace(gB.info, 90, kInfo, -1, 200, 520);
    if (gB.info) gB.info->flags &= ~KRSP_DISP;
    // page, mode and cursor are deliberately left alone here, so a return from the password screen
    // finds the same page and row.
    gB.state = 0;
    gB.toCreate = kRows;
    // Starting at the full price of a row makes the first one appear on the first frame of
    // PageControl.
    gB.spawn = 48;
    gB.allMade = false;
    gB.pageChange = false;
    PageBoard();
    HeaderBuild();
    // The frame: two bars of ten 2-pixel stripes, two kinds alternating, and their texts.
    const uint32_t kinds[2][2] = {{0x3C8FFE, 0x5AC6FF}, {0xFF3C5B, 0xFF5A9A}};
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 10; ++i)
            gB.stripes[bar * 10 + i] = HiscoreBandAdd(0, (bar ? 544 : 24) + 2 * i - 10, 480, 2, kinds[bar][i & 1], 480, 89);
    for (HiscoreBand* b : gB.stripes)
        if (b) b->level = 256;
    gB.frameText[0] = HiscoreText(HFONT_LABEL, 320, 24 - 8, 88, "IR PASSWORD");
    gB.frameText[1] = HiscoreText(HFONT_LABEL, 84, 544 - 8, 88, "EXIT");
    for (ConsoleText* t : gB.frameText)
        if (t) ConsoleAlphaSet(t, 0);
    CursorPlace();
}

void BrowserEnd() {
    for (ConsoleText*& t : gB.frameText) HiscoreTextFree(t);
    for (HiscoreBand*& b : gB.stripes) HiscoreBandFree(b);
    for (IrRow& r : gB.rows)
        if (r.inUse) RowFree(r);
    HeaderFree();
    for (KRSPRITE** s : {&gB.info, &gB.cursorSprite}) {
        if (*s) krSpriteDestroy(*s);
        *s = nullptr;
    }
    // A handle of 0 counts as loaded; -1 marks none.
    if (gB.archive >= 0) krFileArchiveFree(gB.archive);
    gB.archive = -1;
}

// The chosen row: its password made again; false when the place holds none.
bool Prepare() {
    std::memset(PasswordPrepared, 0, sizeof PasswordPrepared);
    // Five bytes bring the terminator along; the later copies of four characters leave it in
    // place. Blanking both fields keeps an earlier choice's second name from staying behind.
    for (NameField& f : NameFields) std::memcpy(f.name, "    ", 5);
    // 128 stands for no character, so a single entry leaves it in the second place.
    int chara[2] = {128, 128};
    if (gB.board == 9) {
        const RankPairEntry* e = PairAt(gB.cursor);
        std::memcpy(NameFields[0].name, e->name1, 4);
        std::memcpy(NameFields[1].name, e->name2, 4);
        chara[0] = e->character1 & 7;
        chara[1] = e->character2 & 7;
        if (!e->flag) return false;
        PasswordMakeFromPairEntry(e, PasswordPrepared, gB.mode);
        PasswordPreparedPair = 1;
    } else {
        const RankEntry* e = SingleAt(gB.cursor);
        if (!e) return false;
        std::memcpy(NameFields[0].name, e->name, 4);
        chara[0] = e->character & 7;
        if (!e->flag) return false;
        PasswordMakeFromEntry(e, PasswordPrepared, gB.mode);
        PasswordPreparedPair = 0;
    }
    // Packs both characters into one value, the second in the upper byte: 3 and none give 3 + 128
    // * 256 = 32771.
    gB.result = chara[0] | chara[1] << 8;
    return true;
}
int gPreparedChara[2] = {128, 128};

int PageControl() {
    uint32_t t = MenuTrigger(0) | MenuTrigger(1);
    // Tested before the page change, so cancel also works while the old rows fade.
    if (t & MENU_CANCEL) {
        SoundPlay(SE_NO);
        return kLeave;
    }
    if (gB.pageChange) {
        // The new page waits until the last old row is gone; until then the old header stays and
        // no row is created. Resetting toCreate matters because a page can be left before all its
        // rows were built.
        if (!AnyRow()) {
            HeaderBuild();
            gB.pageChange = false;
            gB.toCreate = kRows;
            gB.spawn = 48;
        }
        RowsStep();
        return kNone;
    }
    int step = 0;
    if (t & MENU_LEFT) step = -1, SoundPlay(SE_CURSOR);
    else if (t & MENU_RIGHT) step = 1, SoundPlay(SE_CURSOR);
    // Up, down and confirm wait until all rows are created, but left and right work earlier.
    // Creation is the test, not arrival, so the cursor can already move while the last rows
    // scroll.
    if (gB.allMade) {
        if (t & MENU_UP) gB.cursor = gB.cursor == 0 ? kExit : gB.cursor - 1, SoundPlay(SE_CURSOR);
        else if (t & MENU_DOWN) gB.cursor = gB.cursor == kExit ? 0 : gB.cursor + 1, SoundPlay(SE_CURSOR);
        if ((t & MENU_CONFIRM) && gB.toCreate == 0) {
            if (gB.cursor == kExit) {
                SoundPlay(SE_SUBCHOICE);
                return kLeave;
            }
            if (Prepare()) {
                SoundPlay(SE_SUBCHOICE);
                // Copied out now because BrowserStep overwrites gB.result with the return code.
                gPreparedChara[0] = gB.result & 0xFF;
                gPreparedChara[1] = gB.result >> 8 & 0xFF;
                return kShow;
            }
            SoundPlay(SE_NO);
        }
    }
    if (step) {
        gB.page += step;
        // Passing either end switches between NORMAL and EXTREME: left from page 0 leads to page
        // 16 of the other mode, so both modes form one ring of 34 pages.
        if (gB.page < 0 || gB.page >= kPages) {
            gB.page = gB.page < 0 ? kPages - 1 : 0;
            gB.mode = gB.mode == GAMEMODE_NORMAL ? GAMEMODE_EXTREME : GAMEMODE_NORMAL;
        }
        PageBoard();
        gB.pageChange = true;
        // Hides the cursor through CursorPlace below; the page-change branch above returns before
        // reaching it.
        gB.allMade = false;
        RowsFadeOut();
    } else {
        // A row every 6 frames while rows remain.
        gB.spawn += 8;
        if (gB.spawn >= 48 && gB.toCreate > 0) {
            for (IrRow& r : gB.rows)
                if (!r.inUse) {
                    gB.spawn -= 48;
                    RowBuild(r, gB.toCreate);
                    --gB.toCreate;
                    gB.allMade = false;
                    break;
                }
        } else if (gB.toCreate == 0) {
            gB.allMade = true;
        }
    }
    RowsStep();
    CursorPlace();
    return kNone;
}

int BrowserStep() {
    switch (gB.state) {
    case 0:
        if (gB.info) gB.info->flags |= KRSP_DISP;
        gB.state = 1;
        break;
    case 1:
        gB.pageChange = false;
        gB.state = 2;
        break;
    case 2: {
        const int r = PageControl();
        if (r != kNone) {
            gB.result = r;
            gB.state = 3;
            // The result is kept in gB while state 3 lets the rows fade, and is returned once none
            // is left.
            RowsFadeOut();
            if (gB.info) gB.info->flags &= ~KRSP_DISP;
            if (gB.cursorSprite) gB.cursorSprite->flags &= ~KRSP_DISP;
        }
        break;
    }
    case 3:
        RowsStep();
        if (!AnyRow()) gB.state = 4;
        break;
    default:
        return gB.result;
    }
    return kNone;
}

// Needs a successful Prepare first. With two players the first name stands on the left; a single
// name takes the right-hand place.
void StoredPasswordRun() {
    GamePlayersMode = 3;
    const int c1 = gPreparedChara[0], c2 = PasswordPreparedPair ? gPreparedChara[1] : 128;
    HiscorePortraitsStart(c1, c2, 10);
    ConsoleText* names[2] = {nullptr, nullptr};
    KRSPRITE* frames[2] = {nullptr, nullptr};
    const bool two = PasswordPreparedPair != 0;
    for (int p = 0; p < (two ? 2 : 1); ++p) {
        const bool left = two && p == 0;
        frames[p] = krSpriteCreate();
        SceneSpritePlace(frames[p], 90, kIcons, p, left ? 238 : 354, 158);
        names[p] = HiscoreText(HFONT_LARGE2, left ? 264 : 380, 168 - 4, 89, NameFields[p].name);
        if (names[p]) ConsoleAlphaSet(names[p], 0);
    }
    ConsoleText* caption = HiscoreText(HFONT_VALUE, two ? 208 : 324, 173 - 40, 89, "NAME");
    if (caption) ConsoleAlphaSet(caption, 0);
    HiscoreBand* band = HiscoreBandAdd(240, 192, 480, 3, 0x4C90FF, 16, 91);
    if (band) band->level = 256;
    PasswordScreenStart(true);
    for (;;) {
        // Portraits move first in each frame; the loop ends without a yield on the frame the
        // password screen reports it is done.
        HiscorePortraitsStep();
        if (PasswordScreenStep()) break;
        krTaskYield();
    }
    HiscorePortraitsFree();
    for (int p = 0; p < 2; ++p) {
        HiscoreTextFree(names[p]);
        if (frames[p]) krSpriteDestroy(frames[p]);
    }
    HiscoreTextFree(caption);
    HiscoreBandFree(band);
    PasswordScreenEnd();
}
}  // namespace

void IrPasswordRun() {
    gB = {};
    // The cleared record would hold 0, which BrowserEnd takes for a loaded archive.
    gB.archive = -1;
    gB.mode = GAMEMODE_NORMAL;
    for (;;) {
        BrowserStart();
        int r;
        while ((r = BrowserStep()) == kNone) krTaskYield();
        BrowserEnd();
        // The browser is fully torn down before the password screen and built again after it;
        // kLeave ends the loop.
        if (r == kShow) StoredPasswordRun();
        else return;
    }
}

int IrPasswordEntry() {
    HiscoreHighlightFirst = HiscoreHighlightChara = -1;
    // The fonts must be loaded before the first text is made and stay until IrPasswordRun has
    // freed its last one.
    HiscoreResourcesLoad();
    CreditDisplayOn = 0;
    IrPasswordRun();
    HiscoreResourcesFree();
    return 0;
}
