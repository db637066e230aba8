// Practice mode (PracticeModeEntry): the first player's character select, the section menu with
// the practice records of the chosen character and type, the run-type question, the practice
// run of one section and the RETRY / CANCEL menu after it. A normal run that beats a section's
// record becomes its record; "config.dat" is written when the player leaves with a record
// changed. Positions are on the 480 x 640 portrait canvas.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/title/extras.h"
#include "src/title/title.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// Runs practice mode from character select to exit. PracticeModeEntry loads the resources, then
// alternates PracticeMenu with GamePracticeRun, steered by the result codes of PracticeMenuFrame.
// GameStage and GameSection carry the choice: the menu writes them as the cursor moves, and the
// run and the record lookup read them. Three numberings meet here: the menu item (a row of first
// sections above a row of second ones), the stage and section pair, and the section order used by
// records. Objects of one menu live in gP and go with it, while the last played section is kept
// outside.
void Yield() { krTaskYield(); }

constexpr uint32_t kPortrait = 0x80024000, kPanel = 0x80024008, kParts = 0x80024009, kCursorTex = 0x80021018,
                   kCursorAnim = 0x8002101A, kMenuFontTex = 0x800E1002;
// 8 characters by 2 types by 10 sections; PracticeRecordIndex relies on this layout.
constexpr int kPracticeRecords = 160;
// The records as last snapshotted, and the baseline for PracticeRecordsChanged. It starts as
// zeros.
int32_t gSnapshot[kPracticeRecords];

// Menu item to section order. Item 7, third in the lower row, is section 5, named "3_2".
const int kItemSection[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
const char* const kSectionNames[10] = {"1_1", "1_2", "2_1", "2_2", "3_1", "3_2", "4_1", "4_2", "5_1", "5_2"};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------
int PracticeRecordIndex(int character, int type, int section) {
    return (character & 7) * 20 + (type & 1) * 10 + (section < 0 ? 0 : section > 9 ? 9 : section);
}

int PracticeItemSection(int item) { return item >= 0 && item < 10 ? kItemSection[item] : 0; }

// The inverse is stage + 5 * section - 6, used throughout below: item 7 gives stage 3, section 2,
// and 3 + 10 - 6 = 7. The item is not range-checked, so callers pass 0 to 9.
void PracticeItemStage(int item, int* stage, int* section) {
    *stage = item % 5 + 1;
    *section = item / 5 + 1;
}

// Takes a section in record order, not a menu item. A furthestSection of 3 opens 0, 1 and 2; with
// no game record nothing is open.
bool PracticeSectionOpen(int section) {
    const GameRecord* g = GameRecordCurrent;
    return g && section < g->furthestSection;
}

void PracticeRecordsSnapshot() {
    if (GameRecordCurrent) std::memcpy(gSnapshot, GameRecordCurrent->practice, sizeof gSnapshot);
}

// Returns how many records differ from the snapshot, so zero means there is nothing to save.
int PracticeRecordsChanged() {
    if (!GameRecordCurrent) return 0;
    int n = 0;
    for (int i = 0; i < kPracticeRecords; ++i) n += GameRecordCurrent->practice[i] != gSnapshot[i];
    return n;
}

bool PracticeRecordOffer(int character, int type, int section, int32_t score) {
    // Checked here because the index masks the character, and 8 would otherwise overwrite
    // character 0's record.
    if (!GameRecordCurrent || character < 0 || character > 7) return false;
    int32_t& r = GameRecordCurrent->practice[PracticeRecordIndex(character, type, section)];
    // A tie is not a new record. The change is made in memory only; writing it to disk is left to
    // PracticeModeEntry.
    if (score <= r) return false;
    r = score;
    return true;
}

// Works out the next item without side effects or wrap-around; a move off the edge returns the
// same item. Modes other than 0 have two items side by side. In the grid, up and down are tested
// before left and right, so a diagonal moves vertically.
int PracticeNavMove(int mode, int item, uint32_t d, int remembered) {
    if (mode != 0) {
        if ((d & MENU_LEFT) && item == 1) return 0;
        if ((d & MENU_RIGHT) && item == 0) return 1;
        return item;
    }
    if (item < 5) {
        if (d & MENU_DOWN) return item + 5;
        if ((d & MENU_LEFT) && item > 0) return item - 1;
        if ((d & MENU_RIGHT) && item < 4) return item + 1;
        return item;
    }
    if (item < 10) {
        if (d & MENU_UP) return item - 5;
        // The first three columns lead down to CHARA_SELECT (10) and the last two to EXIT (11).
        if (d & MENU_DOWN) return item <= 7 ? 10 : 11;
        if ((d & MENU_LEFT) && item > 5) return item - 1;
        if ((d & MENU_RIGHT) && item < 9) return item + 1;
        return item;
    }
    // Going up returns to the lower-row item last visited, or to item 5 if there was none.
    if (d & MENU_UP) return remembered >= 5 && remembered <= 9 ? remembered : 5;
    if ((d & MENU_RIGHT) && item == 10) return 11;
    if ((d & MENU_LEFT) && item == 11) return 10;
    return item;
}

// ---------------------------------------------------------------------------------------------
// The menu
// ---------------------------------------------------------------------------------------------
namespace {
// Has no texture until PracticeModeEntry fills it in, and must not be used for text before that.
ConsoleFont gWide = {15, 24, nullptr, MenuFontMap};

struct PracticeScreen {
    // mode is 0 for the sections, 1 for the menu after a run and 2 for the run type. item is 0 to
    // 9 for a section, 10 CHARA_SELECT and 11 EXIT in mode 0, and 0 or 1 otherwise.
    int mode, item, remembered;
    int lastStage, lastSection;  // the last played section, 0 none
    bool newRecord, captionPlaced;
    int32_t lastScore;
    KRSPRITE* panel;
    KRSPRITE* newMark;
    KRSPRITE* caption;
    KRSPRITE* portrait;
    KRSPRITE* cursor;
    ConsoleText* stage;
    ConsoleText* headings;
    ConsoleText* record;
    ConsoleText* last;
    ConsoleText* sections[10];
    ConsoleText* bottom;
    WindowsSlot* window;
    EffectRecord* lines;
    int blink;
};
PracticeScreen gP;
// Kept outside gP because MenuDestroy clears that between menus. Stage 0 means nothing has been
// played since practice began.
int gLastStage = 0, gLastSection = 0;

// Decides whether the last score is shown. In the section grid the selected section must be the
// one played; in the other modes any earlier run is enough.
bool OnLastPlayed() {
    int stage = 0, section = 0;
    PracticeItemStage(gP.item < 10 ? gP.item : 0, &stage, &section);
    return gP.mode != 0 ? gLastStage != 0 : (gLastStage == stage && gLastSection == section);
}

void LinesDraw(EffectRecord*) {
    // Canvas lines from x 216 to 480 at y 113 and y 222 (screen x 640 - y, y = canvas x).
    FrontRectFill(640 - 113 - 2, 216, 2, 264, 0xFF28D198u, 89);
    if (OnLastPlayed()) FrontRectFill(640 - 222 - 2, 216, 2, 264, 0xFFFF8A4Cu, 89);
}

// Update callback of the lines effect. It flips the mark's visible bit every 51 calls, and returns
// early where RecordShow has hidden the mark, so blinking cannot bring it back.
void NewMarkBlink(EffectRecord*) {
    if (!gP.newMark || !gP.newRecord || !OnLastPlayed()) return;
    if (++gP.blink >= 51) {
        gP.blink = 0;
        gP.newMark->flags ^= KRSP_DISP;
    }
}

// Created with a blank so the font is in place before the real text is set. Returns null if the
// text can't be made, so users of the result check it.
ConsoleText* CanvasText(ConsoleFont* font, int x, int y, const char* text) {
    ConsoleText* t = ConsolePrintf(x, y, " ");
    if (!t) return nullptr;
    if (font) t->font = font;
    ConsoleTextSet(text, t, x, y);
    ConsolePrioritySet(t, 88);
    return t;
}

void CursorPlace() {
    int x = 0, y = 0;
    if (gP.mode == 0) {
        if (gP.item < 5) x = 46 + 80 * gP.item, y = 445;
        else if (gP.item < 10) x = 46 + 80 * (gP.item - 5), y = 468;
        else x = gP.item == 10 ? 88 : 300, y = 503;
    } else {
        x = gP.item == 0 ? 116 : 236;
        y = 470;
    }
    // The table above gives the point to mark; the sprite is placed 16 pixels up and left of it.
    // Item 8 marks (286, 468), so the sprite goes to (270, 452).
    SceneSpriteMove(gP.cursor, x - 16, y - 16);
}

// The record of the current section and, on the last played one, the last score.
void RecordShow() {
    int stage = 0, section = 0;
    // Outside the section grid the selection is not a section, so the last played one is shown
    // instead, or item 0 before any run.
    const int item = gP.mode == 0 && gP.item < 10 ? gP.item : (gLastStage ? gLastStage + 5 * gLastSection - 6 : 0);
    PracticeItemStage(item, &stage, &section);
    const int s = PracticeItemSection(item);
    const int32_t rec = GameRecordCurrent ? GameRecordCurrent->practice[PracticeRecordIndex(JikiSlot[0].chara, JikiSlot[0].type, s)] : 0;
    char text[64];
    std::snprintf(text, sizeof text, "STAGE %s\n", kSectionNames[s]);
    if (gP.stage) ConsoleTextSet(text, gP.stage, 196, 64);
    // Scores are stored in tenths of what is displayed: 12345 appears as 123450.
    std::snprintf(text, sizeof text, "%d\n", int(rec) * 10);
    if (gP.record) {
        ConsoleTextSet(text, gP.record, 398, 114);
        // Needed again after each text change, because the number of digits varies.
        ConsoleAlignRight(gP.record);
    }
    const bool last = OnLastPlayed();
    if (gP.headings) ConsoleTextSet(last ? "SCORE RECORD\n\n\n\n\n\nYOUR LAST SCORE\n" : "SCORE RECORD\n", gP.headings, 236, 87);
    std::snprintf(text, sizeof text, "%d\n", int(gP.lastScore) * 10);
    if (gP.last) {
        ConsoleTextSet(last ? text : " ", gP.last, 398, 222);
        ConsoleAlignRight(gP.last);
    }
    if (gP.newMark) {
        if (gP.newRecord && last) gP.newMark->flags |= KRSP_DISP;
        else gP.newMark->flags &= ~KRSP_DISP;
    }
}

// Rebuilds what depends on gP.mode, so it also serves a mode change inside a live menu. The
// caption sprite must already exist.
void BottomMenuBuild() {
    for (ConsoleText*& t : gP.sections) {
        if (t) ConsoleDestroy(t);
        t = nullptr;
    }
    if (gP.bottom) ConsoleDestroy(gP.bottom);
    gP.bottom = nullptr;
    if (gP.mode == 0) {
        for (int i = 0; i < 10; ++i) {
            // Runs in section order, so columns are i / 2 and rows i % 2: i = 5 ("3_2") lands at x
            // 214, y 458. This has to agree with CursorPlace, which works from menu items.
            gP.sections[i] = CanvasText(&FrontSmallFont, 54 + 80 * (i / 2), 434 + 24 * (i % 2), kSectionNames[i]);
            if (gP.sections[i] && !PracticeSectionOpen(i)) ConsoleAlphaSet(gP.sections[i], 192);
        }
        gP.bottom = CanvasText(&FrontSmallFont, 104, 495, "CHARA_SELECT           EXIT\n");
    } else {
        gP.bottom = CanvasText(&gWide, 128, 456, gP.mode == 1 ? "RETRY  CANCEL\n" : "NORMAL  MUTEKI\n");
    }
    // The caption: the sections' at (167, 399), the after-run and run-type one at (199, 399).
    const int bound = gP.mode == 0 ? 3 : 2, x = gP.mode == 0 ? 167 : 199;
    // The sprite is placed once per menu; after that only the picture part on its material is
    // switched.
    if (!gP.captionPlaced) SceneSpritePlace(gP.caption, 89, kParts, bound, x, 399);
    else if (gP.caption && gP.caption->mat) krMaterialBoundSet(bound, gP.caption->mat);
    gP.captionPlaced = true;
    SceneSpriteMove(gP.caption, x, 399);
}

void MenuCreate(int mode) {
    gP.mode = mode;
    gP.blink = 0;
    gP.panel = krSpriteCreate();
    SceneSpritePlace(gP.panel, 89, kPanel, -1, 0, 519);
    gP.newMark = krSpriteCreate();
    SceneSpritePlace(gP.newMark, 89, kParts, 0, 252, 269);
    gP.caption = krSpriteCreate();
    const int c = JikiSlot[0].chara;
    gP.portrait = krSpriteCreate();
    // The eight portraits have consecutive ids directly before kPanel, so an unchecked character 8
    // would select the panel picture.
    SceneSpritePlace(gP.portrait, 90, kPortrait + uint32_t(c >= 0 && c < 8 ? c : 0), -1, 0, 0);
    gP.stage = CanvasText(&FrontSmallFont, 196, 64, " ");
    gP.headings = CanvasText(&FrontSmallFont, 236, 87, " ");
    gP.record = CanvasText(&FrontSmallFont, 398, 114, " ");
    gP.last = CanvasText(&FrontSmallFont, 398, 222, " ");
    gP.window = WindowsOpen(4, 0, 426, 24, 0);  // unframed: its frame would cover the menu
    gP.cursor = krSpriteCreate();
    SceneSpritePlace(gP.cursor, 79, kCursorTex, -1, 0, 0);
    if (gP.cursor) krSpAnimSetByID(gP.cursor, kCursorAnim);
    gP.lines = SceneEffectMake(NewMarkBlink, LinesDraw, nullptr, 0);
    BottomMenuBuild();
}

void MenuDestroy() {
    for (KRSPRITE* s : {gP.panel, gP.newMark, gP.caption, gP.portrait, gP.cursor})
        if (s) krSpriteDestroy(s);
    for (ConsoleText* t : {gP.stage, gP.headings, gP.record, gP.last, gP.bottom})
        if (t) ConsoleDestroy(t);
    for (ConsoleText* t : gP.sections)
        if (t) ConsoleDestroy(t);
    FrontHelpClose(gP.window);
    if (gP.lines) EffectKill(gP.lines);
    // The lower-row memory is the one field that survives, so going up from the bottom line still
    // works in the next menu. All pointers are reset with the rest.
    const int remembered = gP.remembered;
    gP = PracticeScreen{};
    gP.remembered = remembered;
}

// Returns to the section grid without leaving the menu loop, with the cursor on the current stage
// and section.
void ToSections() {
    gP.mode = 0;
    gP.item = GameStage + 5 * GameSection - 6;
    if (gP.item < 0 || gP.item > 9) gP.item = 0;
    BottomMenuBuild();
    RecordShow();
}

// 0 EXIT, 1 a section, 2 character select, 3 retry, 5 normal run, 6 invincible run.
int PracticeMenuFrame() {
    const uint32_t t = MenuTrigger(0);
    if (t & KRPAD_DIRECTIONS) {
        SoundPlay(SE_CURSOR);
        const int n = PracticeNavMove(gP.mode, gP.item, t & KRPAD_DIRECTIONS, gP.remembered);
        gP.item = n;
        if (gP.mode == 0 && n >= 5 && n <= 9) gP.remembered = n;
        if (gP.mode == 0 && n < 10) {
            // The choice is stored on every move, even onto a closed section, so confirming needs
            // no further store; the check below stops a closed one from starting. Items 10 and 11
            // leave the last choice in place.
            PracticeItemStage(n, &GameStage, &GameSection);
            RecordShow();
        }
    }
    CursorPlace();
    if (gP.mode == 0) {
        if (t & MENU_CONFIRM) {
            if (gP.item < 10) {
                if (PracticeSectionOpen(PracticeItemSection(gP.item))) {
                    SoundPlay(SE_SUBCHOICE);
                    return 1;
                }
                SoundPlay(SE_REFUSE);
                return -1;
            }
            SoundPlay(SE_SUBCHOICE);
            return gP.item == 10 ? 2 : 0;
        }
        if (t & MENU_CANCEL) {
            SoundPlay(SE_REFUSE);
            return 2;
        }
        return -1;
    }
    if (t & MENU_CONFIRM) {
        SoundPlay(SE_SUBCHOICE);
        // Mode 2 maps its two items to 5 and 6; in mode 1 the first item is a retry and the second
        // goes back to the sections.
        if (gP.mode == 2) return gP.item == 0 ? 5 : 6;
        if (gP.item == 0) return 3;
        ToSections();
    } else if (t & MENU_CANCEL) {
        SoundPlay(SE_REFUSE);
        ToSections();
    }
    return -1;
}

void FadeTo(int level) { FadeFadeStart(5, level, 0, 0, 0, 2.0f); }

// Shows one menu until it yields a result. Modes 1 and 2 start on item 0, which the cleared gP
// provides; mode 0 starts on the current section.
int PracticeMenu(int mode, bool newRecord, int32_t lastScore) {
    FadeTo(0);
    MenuCreate(mode);
    // These must be set before RecordShow, which uses both to decide on the mark and the last
    // score.
    gP.newRecord = newRecord;
    gP.lastScore = lastScore;
    if (mode == 0) {
        gP.item = GameStage + 5 * GameSection - 6;
        if (gP.item < 0 || gP.item > 9) gP.item = 0;
    }
    RecordShow();
    CursorPlace();
    int r = -1;
    while (r < 0) {
        Yield();
        r = PracticeMenuFrame();
    }
    FadeTo(255);
    // Lets the fade to 255 run before the sprites and texts are destroyed.
    GameSleep(5);
    MenuDestroy();
    return r;
}

// After a section was chosen (1), the run-type question until it gives something else: 5 or 6
// a run, 0 EXIT, 2 character select (its cancel went back to the sections).
int SectionsThenType(int r) {
    while (r == 1) r = PracticeMenu(2, false, 0);
    return r;
}

void PanelsSet() {
    const int c = JikiSlot[0].chara;
    SidePanelImageSet(0, c >= 0 && c < 8 ? c : SIDEPANEL_DEFAULT);
    SidePanelImageSet(1, SIDEPANEL_DEFAULT);
}

// The game-wide resource set (its title backdrop is the menu's) and the fade object.
void PracticeResourceLoad() {
    GameResourceLoad();
    FadeInit();
}

void PracticeResourceRelease() {
    ItemStageDestroy();
    FadeDestroy();
    ZakoRelease();
    GameResourceRelease();
}

// Used on entry and on exit, so neither practice nor what follows inherits players or join states.
void SelectStateReset() {
    GameSlotEmpty(0);
    GameSlotEmpty(1);
    JikiSlot[1].costume = 1;
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
}
}  // namespace

// Returns 0 to leave practice and 2 to go back to character select; 3, 5 and 6 are used up inside.
int PracticeModeEntry() {
    GameMode = GAMEMODE_NORMAL;
    if (!SoundOff()) {
        StreamStop(0);
        StreamRelease(0);
    }
    BgmSetLevel(gSoundBgmMaster);
    BgmOpen(2);
    TitleScreenModeRestore();
    GamePracticeFlag = 1;
    SelectStateReset();
    GameStage = 1;
    GameSection = 1;
    gLastStage = gLastSection = 0;
    GameStoryOff = 0;
    PracticeResourceLoad();
    int omake = krFileArchiveLoad(KAR_CS_OMAKE);
    FadeFadeStart(1, 255, 0, 0, 0, 2.0f);
    Yield();
    FadeFadeStart(5, 0, 0, 0, 0, 2.0f);
    // Held across all the menus and released once at the end, even though the archives are freed
    // and reloaded around each run.
    gWide.texture = krTextureGetByID(kMenuFontTex);
    FrontSmallFontTake();
    WindowsInit();
    CreditRecords[0].entryState = ENTRY_JOIN;
    int result = 0;
    // A 1 from character select ends practice before any menu opened, so only the resources loaded
    // so far are released.
    if (CharacterSelectEntry() == 1) {
        krFileArchiveFree(omake);
        PracticeResourceRelease();
        if (!SoundOff()) StreamStop(0);
        result = 0;
    } else {
        CharacterSelectApply();
        PanelsSet();
        result = SectionsThenType(PracticeMenu(0, false, 0));
        // The menu's resources are given up before a run; inside the loop a smaller set is loaded
        // for the menu and freed again, so each run starts without it.
        krFileArchiveFree(omake);
        PracticeResourceRelease();
        if (!SoundOff()) StreamStop(0);
        GameStoryOff = 1;
        while (result == 5 || result == 6) {
            const bool invincible = result == 6;
            GamePracticeRun(invincible);
            const int section = PracticeItemSection(GameStage + 5 * GameSection - 6);
            bool fresh = false;
            // Invincible runs never reach the records. The offer uses the stage and section just
            // played, before the next menu can change them.
            if (!invincible) fresh = PracticeRecordOffer(JikiSlot[0].chara, JikiSlot[0].type, section, int32_t(JikiStats.score));
            gLastStage = GameStage;
            gLastSection = GameSection;
            const int32_t score = int32_t(JikiStats.score);
            GameSleep(3);
            PanelsSet();
            omake = krFileArchiveLoad(KAR_CS_OMAKE);
            SceneSetBegin();
            TitleArchiveSlot = krFileArchiveLoad(KAR_TITLE2);
            TitleBackdropCreate();
            if (!SoundOff()) StreamStop(0);
            SoundUnmuteAll();
            FadeInit();
            result = SectionsThenType(PracticeMenu(1, fresh, score));
            // Turned back into the kind of run just finished, so the loop condition holds and the
            // stage and section stay as they were.
            if (result == 3) result = invincible ? 6 : 5;  // RETRY: the same section, the same way
            if (!SoundOff()) StreamStop(0);
            TitleBackdropFree(1);
            FadeDestroy();
            GameSceneRelease();
            krFileArchiveFree(omake);
            GameSleep(3);
            // Sets the first player up again for a possible next run; if the loop ends instead,
            // SelectStateReset clears it.
            CreditRecords[0].entryState = ENTRY_JOIN_IN;
            CharacterSelectApply();
        }
    }
    WindowsExit();
    FrontSmallFontDrop();
    if (gWide.texture) krTextureRelease(gWide.texture);
    gWide.texture = nullptr;
    GamePracticeFlag = 0;
    SidePanelImageSet(0, SIDEPANEL_DEFAULT);
    SidePanelImageSet(1, SIDEPANEL_DEFAULT);
    SelectStateReset();
    // Going back to character select skips the save. The new records stay in memory and still
    // differ from the snapshot, so a later exit with 0 writes them unless a new snapshot is taken
    // first.
    if (result != 0) return result;
    if (PracticeRecordsChanged()) {
        EffectInit();
        if (!ConfigDatSavingOff) ConfigDatSave();
        GameSleep(3);
    }
    return 0;
}
