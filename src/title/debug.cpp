// The developer screens: the debug menu (DebugStart) with its flag menu, story-demo test, sound
// test and consumer menu; the model viewer (ModelTestStart); the stage select between stages
// (DebugStageSelect); the result screen's test fill. Plain text menus on the portrait canvas,
// steered by pad 1's newly pressed buttons unless said otherwise. Reached only through the
// developer flags (DEVFLAG_DBMENU, DEVFLAG_STAGEONE), which only these screens set.
#include <cstdio>
#include <initializer_list>

#include "src/demo/demo.h"
#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/playresult.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krtask.h"
#include "src/korun/vecmat.h"
#include "src/media/mediaid.h"
#include "src/media/soundtab.h"
#include "src/title/extras.h"
#include "src/title/title.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
void Yield() { krTaskYield(); }

// The newly pressed buttons of pad p, pad 1 by default; menus that let both players act pass 0 and
// 1.
uint32_t Pressed(int p = 0) { return MenuTrigger(p); }

// A menu label and the number it stands for. The menus keep an index into these tables and look
// the value up only when a choice is applied.
struct NamedValue {
    const char* name;
    int value;
};
// A positive value is a stage number, a negative one a scene number with its sign turned. "ST3"
// therefore starts stage 3, while "ENDING" (-19) leads to scene 19.
const NamedValue kPlayMain[12] = {{"ST1", 1},        {"ST2", 2},     {"ST3", 3},      {"ST4", 4},
                                  {"ST5", 5},        {"MODEL TEST", -1}, {"ENDING", -19}, {"SROLL", -20},
                                  {"GALLERY", -27},  {"OPTION", -28}, {"IR-PASS", -29}, {"GRESULT", -17}};
const NamedValue kPlayStage[8] = {{"ST1", 1}, {"ST2", 2}, {"ST3", 3}, {"ST4", 4}, {"ST5", 5},
                                  {"ST0", -7}, {"STMODEL", -8}, {"MODELTEST", -1}};
// 128 marks an empty player slot. It stands first, so CharIndex can fall back to index 0.
const NamedValue kChars[9] = {{"NONE", 128}, {"TEMO", 0},  {"NOVI", 1},  {"BREXA", 2},    {"MARVET", 3},
                              {"DRU", 4},    {"YELVA", 5}, {"BOSKE", 6}, {"TINNOMARV", 7}};
const char* const kModes[3] = {"NORMAL", "EASY", "EXTREME"};
// Runs parallel to kModes: the same index must name the same mode in both arrays.
const int kModeValues[3] = {GAMEMODE_NORMAL, GAMEMODE_EASY, GAMEMODE_EXTREME};
const char* const kDifficulty[5] = {"VERY EASY", "EASY", "NORMAL", "HARD", "VERY HARD"};
const char* const kScreens[6] = {"HORIZONTAL1", "HORIZONTAL2", "HORIZONTAL3", "HORIZONTAL4", "VERTICAL1", "VERTICAL2"};
const char* const kTiming[3] = {"STAGE BEFORE", "BOSS BEFORE", "BOSS DEAD"};
// Each value is one bit of DevFlags; the table's order is only the order of the lines in the flag
// menu.
const NamedValue kFlags[9] = {{"DBMENU", 0x1},   {"STAGEONE", 0x2}, {"HITDISP", 0x4},
                              {"CPULOAD", 0x8},  {"MAPCTRL", 0x10}, {"SECSEL", 0x20},
                              {"MUTEKI", 0x40},  {"RUVUDE", 0x200}, {"PRINTF", 0x80}};

// Brings v into 0..n-1 for negative input as well, where % alone would leave a negative remainder:
// Wrap(-1, 9) is (-1 + 9) % 9 = 8, so stepping up from the first line lands on the last.
int Wrap(int v, int n) { return ((v % n) + n) % n; }
// Gives 1, -1 or 0; right wins when both directions are set.
int Step(uint32_t t) { return (t & MENU_RIGHT) ? 1 : (t & MENU_LEFT) ? -1 : 0; }
// Turns a character number into its kChars index. A number not in the table gives 0, the NONE
// entry, so the result can always be used as an index.
int CharIndex(int character) {
    for (int i = 0; i < 9; ++i)
        if (kChars[i].value == character) return i;
    return 0;
}

// The texts hold a pointer to this font, so it has to outlive them and can't be a local of
// MenuOpen. All the screens here share it, and each sets it afresh when it makes its text.
ConsoleFont gFont;
// A menu text and its ">" cursor.
struct TextMenu {
    ConsoleText* text;
    ConsoleText* cursor;
    int x, y;
};
// Creates both texts with a blank placeholder or the cursor; MenuSet fills and places them each
// frame. Either pointer may be null, which is why every use tests it first. The cursor column is
// fixed at 64, so the menu text leaves room for it by two leading spaces or by a larger x.
TextMenu MenuOpen(int x, int y) {
    gFont = FrontSmallFont;
    // Must agree with the 18 in MenuSet, or the cursor drifts away from its line.
    gFont.lineHeight = 18;
    TextMenu m{ConsolePrintf(x, y, " "), ConsolePrintf(64, y, ">"), x, y};
    for (ConsoleText* t : {m.text, m.cursor})
        if (t) {
            t->font = &gFont;
            ConsolePrioritySet(t, 100);
        }
    return m;
}
void MenuSet(TextMenu& m, const char* text, int cursorLine, int firstLineY) {
    if (m.text) ConsoleTextSet(text, m.text, m.x, m.y);
    if (m.cursor) ConsoleTextSet(">", m.cursor, 64, firstLineY + 18 * cursorLine);
}
void MenuClose(TextMenu& m) {
    for (ConsoleText* t : {m.text, m.cursor})
        if (t) ConsoleDestroy(t);
    // Clears the pointers so that a later MenuSet or MenuClose on the same menu does nothing
    // instead of touching destroyed texts.
    m = TextMenu{};
}

// ---- the debug menu's remembered state ----
struct DebugState {
    // Apart from line and the two types, these are indices into the label tables or on/off values,
    // not the game's own numbers. A story value of 1 means the story demo is off, as in
    // GameStoryOff.
    int line, play, chars[2], types[2], mode, story, difficulty, bgmMode, screen;
    // In frames, 60 to the second.
    int32_t playTime;
    // The scene number that both DebugStart and DebugStageSelect return. It is kept between
    // visits.
    int scene;
    // The stage select's own choice and cursor; DebugStart does not reset them, so they are still
    // there on the next visit.
    int stagePlay, stageLine;
};
DebugState gD;

// Builds what the demos and the model viewer need around them; each call is paired with a
// GameSceneRelease. The fixed seed makes every run draw the same random numbers.
void SceneUp() {
    krRandSeed(0);
    SceneCameraCreate();
    SceneLightsCreate();
    EffectInit();
}

// ---- the flag menu ----
void DbgFlagMenu() {
    TextMenu m = MenuOpen(80, 80);
    bool on[9];
    // The menu edits this copy. DevFlags stays as it was until the menu is left, so no flag takes
    // effect while it is still being toggled.
    for (int i = 0; i < 9; ++i) on[i] = (DevFlags & uint32_t(kFlags[i].value)) != 0;
    int line = 0;
    for (;;) {
        char text[256];
        // n is the end of the text so far, and each line is appended there. Nine lines of at most
        // 11 characters fit well within the buffer.
        size_t n = 0;
        for (int i = 0; i < 9; ++i)
            n += size_t(std::snprintf(text + n, sizeof text - n, "%s %c\n", kFlags[i].name, on[i] ? 'O' : 'X'));
        MenuSet(m, text, line, 80);
        Yield();
        const uint32_t t = Pressed();
        if (t & MENU_UP) line = Wrap(line - 1, 9);
        if (t & MENU_DOWN) line = Wrap(line + 1, 9);
        if (t & 0x9C) on[line] = !on[line];
        if (t & MENU_CANCEL) break;
    }
    // Sets or clears just the bits listed in kFlags; other bits of DevFlags keep their value.
    for (int i = 0; i < 9; ++i) {
        if (on[i]) DevFlags |= uint32_t(kFlags[i].value);
        else DevFlags &= ~uint32_t(kFlags[i].value);
    }
    MenuClose(m);
}

// ---- the sound test ----
const int kBgmSkip[3] = {20, 27, 29};
// Walks the music numbers 2..30 as a ring and passes over the three in kBgmSkip: from 19 up comes
// 21, from 30 up comes 2. dir must be 1 or -1, which the caller ensures by testing for a step
// first.
int BgmStep(int n, int dir) {
    for (;;) {
        n += dir;
        if (n > 30) n = 2;
        if (n < 2) n = 30;
        if (n != kBgmSkip[0] && n != kBgmSkip[1] && n != kBgmSkip[2]) return n;
    }
}
// Joins two id ranges into one ring: 0x12200..0x12F05, where the low byte runs only from 0 to 5,
// and 0x20000..0x2023E without gaps. Going up, 0x12205 is followed by 0x12300 and 0x12F05 by
// 0x20000; going down, 0x12300 leads back to 0x12205 and 0x12200 to 0x2023E.
uint32_t PcmStep(uint32_t id, int dir) {
    if (dir > 0) {
        if (id >= 0x20000) return id >= 0x2023E ? 0x12200 : id + 1;
        if ((id & 0xFF) < 5) return id + 1;
        // The low byte is at its top: clear it and go to the next block of 0x100.
        const uint32_t next = (id & ~0xFFu) + 0x100;
        return next > 0x12F00 ? 0x20000 : next;
    }
    if (id >= 0x20000) return id == 0x20000 ? 0x12F05 : id - 1;
    if ((id & 0xFF) > 0) return id - 1;
    return id == 0x12200 ? 0x2023E : (id - 0x100) | 5;
}

void DbgSoundTest() {
    TextMenu m = MenuOpen(64, 128);
    int line = 0, bgm = 2, se = 0;
    uint32_t pcm = 0x12200;
    int vol[4] = {127, 50, 127, 127};
    // One less than the table's length, so the selection never reaches the last entry.
    constexpr int kSeCount = int(sizeof(SoundEffectNames) / sizeof(SoundEffectNames[0])) - 1;
    for (;;) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "  BGM %d\n  SE %s\n  PCM %d\n  MASTER VOL.%d\n  BGM VOL. %d\n  SE VOL. %d\n  PCM VOL. %d\n", bgm,
                      SoundEffectNames[se].name, int(pcm), vol[0], vol[1], vol[2], vol[3]);
        MenuSet(m, text, line, 128);
        Yield();
        const uint32_t t = Pressed(), held = krPad[0].current;
        // With START held, a held direction counts on every frame and runs quickly through the
        // numbers; otherwise each press moves one step.
        const uint32_t move = (held & MENU_START) ? (held & (MENU_LEFT | MENU_RIGHT)) : t;
        if (t & MENU_UP) line = Wrap(line - 1, 7);
        if (t & MENU_DOWN) line = Wrap(line + 1, 7);
        const int d = Step(move);
        if (line == 0 && d) bgm = BgmStep(bgm, d);
        if (line == 1 && d) se = Wrap(se + d, kSeCount);
        if (line == 2 && d) pcm = PcmStep(pcm, d);
        if (line >= 3) {
            int& v = vol[line - 3];
            // The volume lines read the held buttons, so a value moves by one each frame and stops
            // at 0 or 127.
            v += Step(held);
            v = v < 0 ? 0 : v > 127 ? 127 : v;
        }
        if (t & MENU_CONFIRM) {
            if (line == 0) {
                // The music now on channel 0 is stopped and released before the next one is opened
                // in its place.
                if (!SoundOff()) {
                    StreamStop(0);
                    StreamRelease(0);
                }
                BgmOpen(bgm);
                BgmPlay();
            } else if (line == 1) {
                SoundPlay(SoundEffectNames[se].id);
            } else if (line == 2) {
                SoundPlay(pcm);
            }
        }
        // Stops the selected sound effect on the SE line, and on every other line the selected PCM
        // sound.
        if (t & KRPAD_AUTO) SoundStop(line == 1 ? SoundEffectNames[se].id : pcm);
        if (t & MENU_CANCEL) break;
    }
    // Leaves no test music running and channel 0 released for the next screen.
    if (!SoundOff()) {
        StreamStop(0);
        StreamRelease(0);
    }
    MenuClose(m);
}

// ---- the story-demo test ----
void DbgStoryDemoMenu() {
    // These live outside the outer loop, so the menu comes back after a demo with the same choices
    // and cursor.
    int line = 0, play = 0, timing = 0, c[2] = {CharIndex(JikiSlot[0].chara), CharIndex(JikiSlot[1].chara)};
    for (int p = 0; p < 2; ++p) JikiSlot[p].costume = int16_t(p), JikiSlot[p].type = 0;
    for (;;) {
        TextMenu m = MenuOpen(64, 128);
        for (;;) {
            char text[256];
            std::snprintf(text, sizeof text, "* STORY DEMO *\n\n  PLAY ST%d\n  TIMMING %s\n  1P %s\n  2P %s\n  EXIT", play + 1,
                          kTiming[timing], kChars[c[0]].name, kChars[c[1]].name);
            MenuSet(m, text, line, 164);
            Yield();
            const uint32_t t = Pressed();
            if (t & MENU_UP) line = Wrap(line - 1, 5);
            if (t & MENU_DOWN) line = Wrap(line + 1, 5);
            const int d = Step(t);
            if (line == 0) play = Wrap(play + d, 5);
            if (line == 1) timing = Wrap(timing + d, 3);
            if (line == 2 || line == 3) c[line - 2] = Wrap(c[line - 2] + d, 9);
            // Each player can step through the characters with the cancel button of their own pad,
            // wherever the cursor stands.
            for (int p = 0; p < 2; ++p)
                if (Pressed(p) & MENU_CANCEL) c[p] = Wrap(c[p] + 1, 9);
            // Confirm on a character line is ignored; those lines only change their value.
            if ((t & MENU_CONFIRM) && (line <= 1 || line == 4)) break;
        }
        MenuClose(m);
        // The slots are filled anew from the menu on every pass, EXIT included. A slot set to NONE
        // (128) is set but neither marked as playing nor started.
        JikiReset();
        for (int p = 0; p < 2; ++p) {
            const int ch = kChars[c[p]].value;
            JikiSlotSet(p, ch, p, 0);
            if (ch != 128) {
                CreditRecords[p].entryState = ENTRY_PLAY;
                JikiStart(p);
            }
        }
        if (line == 4) return;
        // play counts from 0 and stages from 1, so the first entry gives stage 1.
        GameStage = play + 1;
        // DemoEntry is called without a scene set from here; the two boss timings below need
        // SceneUp first and GameSceneRelease afterwards.
        if (timing == 0) {
            DemoEntry();
            continue;
        }
        // SceneSetupFlag has to be clear before the scene set is built, otherwise the program
        // halts here.
        if (SceneSetupFlag) FatalStop();
        SceneUp();
        if (timing == 1) DemoStageMiddle(DemoYield);
        else DemoStageEnd();
        GameSceneRelease();
    }
}

// ---- the consumer menu ----
void DbgConsumerMenu() {
    int line = 0;
    for (;;) {
        TextMenu m = MenuOpen(64, 128);
        bool chosen = false;
        while (!chosen) {
            MenuSet(m,
                    "* CONSUMER MENU *\n\n  STORY RECOLLECT\n  TITLE\n  PRACTICE MODE\n  OPTION\n  GALLERY\n  ARCADE MODE\n"
                    "  LOGO\n  EXIT",
                    line, 164);
            Yield();
            const uint32_t t = Pressed();
            if (t & MENU_UP) line = Wrap(line - 1, 8);
            if (t & MENU_DOWN) line = Wrap(line + 1, 8);
            chosen = (t & MENU_CONFIRM) && line < 4;
        }
        MenuClose(m);
        if (line == 3) return;
        if (line == 0) {
            // The archives stay loaded just for the called screen and are freed in reverse order
            // of loading; the other choices follow the same pattern.
            const int a = krFileArchiveLoad(KAR_TITLE), b = krFileArchiveLoad(KAR_CS_TITLE),
                      c = krFileArchiveLoad(KAR_SYSTEM);
            StoryRecollect();
            for (int s : {c, b, a}) krFileArchiveFree(s);
        } else if (line == 1) {
            const int a = krFileArchiveLoad(KAR_CS_TITLE);
            TopTitle();
            krFileArchiveFree(a);
        } else if (line == 2) {
            const int a = krFileArchiveLoad(KAR_TITLE), b = krFileArchiveLoad(KAR_CS_OMAKE);
            if (SceneSetupFlag) FatalStop();
            PracticeRecordsSnapshot();
            // Practice mode is entered again and again until it returns 0.
            while (PracticeModeEntry() != 0) {
            }
            for (int s : {b, a}) krFileArchiveFree(s);
            // Puts the game state in order after practice: player 1 keeps the character and is
            // marked as joining, player 2 is empty, and play stands at stage 1, section 1 in
            // normal mode with the story off.
            GameSlotChoose(0, JikiSlot[0].chara, 0, 0);
            CreditRecords[0].entryState = ENTRY_JOIN_IN;
            GameSlotEmpty(1);
            GameStoryOff = 1;
            GameMode = GAMEMODE_NORMAL;
            GameStage = 1;
            GameSection = 1;
        }
    }
}

// ---- the main menu ----
void MainMenuText(char* out, size_t size) {
    // Frames become hours, minutes and seconds by 216000, 3600 and 60: 225000 frames print as
    // 01:02:30.
    const int32_t t = gD.playTime;
    std::snprintf(out, size,
                  "* DEBUG MENU *\n\n  PLAY %s\n  1P %s %d\n  2P %s %d\n  DBFLAG\n  MODE %s\n  STORYDEMO %s\n"
                  "  DIFFICULTY %s\n  BGMMODE %s\n  BGM %3d%%\n  SE  %3d%%\n  PLAYGAME\n  PLAYTIME %02d:%02d:%02d\n"
                  "  SCREEN %s\n  DEMO TEST\n  SOUND TEST\n  CONSUMER MENU\n  MEMCARD TEST\n",
                  kPlayMain[gD.play].name, kChars[gD.chars[0]].name, gD.types[0], kChars[gD.chars[1]].name, gD.types[1],
                  kModes[gD.mode], gD.story ? "OFF" : "ON", kDifficulty[gD.difficulty], gD.bgmMode ? "Q2MIX" : "NORMAL",
                  gSoundBgmMaster * 100 / 127, gSoundSeMaster * 100 / 127, int(t / 216000), int(t / 3600 % 60),
                  int(t / 60 % 60), kScreens[gD.screen]);
}

// The order must match the selectable lines in MainMenuText, since the cursor line is compared
// with these names. L_2P must directly follow L_1P, and everything from L_DEMO on is treated as an
// action that confirm can start.
enum MainLine { L_PLAY, L_1P, L_2P, L_DBFLAG, L_MODE, L_STORY, L_DIFF, L_BGMMODE, L_BGM, L_SE, L_PLAYGAME,
                L_PLAYTIME, L_SCREEN, L_DEMO, L_SOUND, L_CONSUMER, L_MEMCARD, L_COUNT };

// Moves a 0..127 level by d steps of 5 percent and returns the new level. Rounding up on the way
// back keeps the percentage stable when it is read again: from 127 one step down is 95, stored as
// 121, and 121 * 100 / 127 is again 95. Rounding down would give 120, which reads as 94.
int Percent100(int level, int d) {
    int p = level * 100 / 127 + 5 * d;
    p = p < 0 ? 0 : p > 100 ? 100 : p;
    return (p * 127 + 99) / 100;
}

// Applies one frame of input to the line under the cursor. Options such as mode, difficulty and
// sound go to the game at once, and only on an actual step; the play target, characters and types
// stay in gD until PLAY is confirmed.
void MainMenuChange(uint32_t t) {
    const int d = Step(t);
    const uint32_t held = krPad[0].current;
    switch (gD.line) {
    case L_PLAY: gD.play = Wrap(gD.play + d, 12); break;
    case L_1P:
    case L_2P: {
        const int p = gD.line - L_1P;
        gD.chars[p] = Wrap(gD.chars[p] + d, 9);
        if (t & KRPAD_AUTO) gD.types[p] ^= 1;
        break;
    }
    case L_MODE:
        if (d) gD.mode = Wrap(gD.mode + d, 3), GameMode = kModeValues[gD.mode];
        break;
    case L_STORY:
        if (d) gD.story ^= 1, GameStoryOff = gD.story;
        break;
    case L_DIFF:
        if (d) {
            const int v = gD.difficulty + d;
            // Difficulty stops at either end instead of wrapping like the other lists.
            gD.difficulty = v < 0 ? 0 : v > 4 ? 4 : v;
            GameOptionsCurrent.difficulty = gD.difficulty;
            GameOptionsApply();
        }
        break;
    case L_BGMMODE:
        if (d) gD.bgmMode ^= 1, GameQ2Mix = gD.bgmMode;
        break;
    case L_BGM:
        if (d) gSoundBgmMaster = Percent100(gSoundBgmMaster, d), BgmSetLevel(127);
        break;
    case L_SE:
        if (d) gSoundSeMaster = Percent100(gSoundSeMaster, d);
        break;
    case L_PLAYTIME: {
        // Reads held buttons: one minute per frame, never below zero.
        const int h = Step(held);
        gD.playTime += 3600 * h;
        if (gD.playTime < 0) gD.playTime = 0;
        GamePlayFrames = uint32_t(gD.playTime);
        break;
    }
    case L_SCREEN:
        if (d) {
            gD.screen = Wrap(gD.screen + d, 6);
            gGameScreenMode = gD.screen;
            GameScreenModeApply();
        }
        break;
    default: break;
    }
    // Works on any line and for both pads, so the second player can choose without moving the
    // cursor.
    for (int p = 0; p < 2; ++p) {
        if (Pressed(p) & MENU_CANCEL) gD.chars[p] = Wrap(gD.chars[p] + 1, 9);
        if (Pressed(p) & KRPAD_ANALOG3) gD.types[p] ^= 1;
    }
}

// Hands the menu's characters and types to the game. NONE gives an entry state of ENTRY_NONE, any
// real character ENTRY_JOIN_IN.
void SlotsFromMenu() {
    for (int p = 0; p < 2; ++p) {
        const int c = kChars[gD.chars[p]].value;
        GameSlotChoose(p, c, p, gD.types[p]);
        CreditRecords[p].entryState = c == 128 ? ENTRY_NONE : ENTRY_JOIN_IN;
    }
}
}  // namespace

// Runs until PLAY or PLAYGAME is confirmed and returns the scene number to go to. Every other
// action runs its screen and then goes round the outer loop, which reads the slots and options
// again because that screen may have changed them.
int DebugStart() {
    ExtraCharacterOpen = 1;
    FrontSmallFontTake();
    const int archives[3] = {krFileArchiveLoad(KAR_DEBUG), krFileArchiveLoad(KAR_GAME_RS), krFileArchiveLoad(KAR_GAME_VO)};
    for (;;) {
        gD.line = 0;
        gD.play = gD.mode = gD.story = gD.bgmMode = 0;
        // An out-of-range difficulty is shown as NORMAL, and the screen mode is held to 2..5, so
        // both are valid indices for their label tables.
        gD.difficulty = GameOptionsCurrent.difficulty >= 0 && GameOptionsCurrent.difficulty < 5 ? GameOptionsCurrent.difficulty : 2;
        gD.screen = gGameScreenMode < 2 ? 2 : gGameScreenMode > 5 ? 5 : gGameScreenMode;
        gD.playTime = int32_t(GamePlayFrames);
        for (int p = 0; p < 2; ++p) gD.chars[p] = CharIndex(JikiSlot[p].chara), gD.types[p] = JikiSlot[p].type & 1;
        TextMenu m = MenuOpen(64, 128);
        for (;;) {
            char text[512];
            MainMenuText(text, sizeof text);
            MenuSet(m, text, gD.line, 164);
            Yield();
            const uint32_t t = Pressed();
            if (t & MENU_UP) gD.line = Wrap(gD.line - 1, L_COUNT);
            if (t & MENU_DOWN) gD.line = Wrap(gD.line + 1, L_COUNT);
            // Comes after the cursor has moved, so a direction pressed in the same frame acts on
            // the new line.
            MainMenuChange(t);
            const bool action = gD.line == L_PLAY || gD.line == L_DBFLAG || gD.line == L_PLAYGAME || gD.line >= L_DEMO;
            if ((t & MENU_CONFIRM) && action) break;
        }
        MenuClose(m);
        if (gD.line == L_PLAY) {
            const int v = kPlayMain[gD.play].value;
            // "ST3" gives start stage 3 and SCENE_STAGE1; "GALLERY" (-27) gives start stage 6 and
            // scene 27.
            GameStartStage = v > 0 ? v : 6;
            gD.scene = v > 0 ? SCENE_STAGE1 : -v;
            // Only PLAY applies the chosen characters; PLAYGAME goes through the notice scene and
            // leaves the slots alone.
            SlotsFromMenu();
        } else if (gD.line == L_PLAYGAME) {
            GameStartStage = 1;
            gD.scene = SCENE_NOTICE;
        }
        GamePlayFrames = uint32_t(gD.playTime);
        switch (gD.line) {
        case L_PLAY:
        case L_PLAYGAME:
            for (int a : archives) krFileArchiveFree(a);
            FrontSmallFontDrop();
            GameSleep(3);
            return gD.scene;
        case L_DBFLAG: DbgFlagMenu(); break;
        case L_DEMO: DbgStoryDemoMenu(); break;
        case L_SOUND: DbgSoundTest(); break;
        case L_CONSUMER: DbgConsumerMenu(); break;
        case L_MEMCARD:
            // The scene set made again: the camera and lights made before are released first.
            GameSceneRelease();
            SceneUp();
            break;
        default: break;
        }
    }
}

// Here the characters are locals read from the slots on entry, while the stage choice and cursor
// come from gD.
int DebugStageSelect() {
    const int archives[3] = {krFileArchiveLoad(KAR_DEBUG), krFileArchiveLoad(KAR_GAME_RS), krFileArchiveLoad(KAR_GAME_VO)};
    int chars[2], types[2];
    for (int p = 0; p < 2; ++p) chars[p] = CharIndex(JikiSlot[p].chara), types[p] = JikiSlot[p].type & 1;
    FrontSmallFontTake();
    TextMenu m = MenuOpen(64, 128);
    for (;;) {
        char text[256];
        std::snprintf(text, sizeof text, "* STAGESELECT *\n\n  PLAY %s\n  1P %s %d\n  2P %s %d\n  DBFLAG",
                      kPlayStage[gD.stagePlay].name, kChars[chars[0]].name, types[0], kChars[chars[1]].name, types[1]);
        MenuSet(m, text, gD.stageLine, 164);
        Yield();
        const uint32_t t = Pressed();
        int& line = gD.stageLine;
        if (t & MENU_UP) line = Wrap(line - 1, 4);
        if (t & MENU_DOWN) line = Wrap(line + 1, 4);
        const int d = Step(t);
        if (line == 0) gD.stagePlay = Wrap(gD.stagePlay + d, 8);
        if (line == 1 || line == 2) {
            const int p = line - 1;
            if (d || (t & KRPAD_AUTO)) {
                chars[p] = Wrap(chars[p] + d, 9);
                if (t & KRPAD_AUTO) types[p] ^= 1;
                // A change on a player line goes to the slot at once; there is no later step that
                // applies it.
                JikiSlotSet(p, kChars[chars[p]].value, p, types[p]);
            }
        }
        for (int p = 0; p < 2; ++p) {
            if (Pressed(p) & MENU_CANCEL) chars[p] = Wrap(chars[p] + 1, 9);
            if (Pressed(p) & KRPAD_ANALOG3) types[p] ^= 1;
        }
        if (t & MENU_CONFIRM) {
            if (line == 0) {
                const int v = kPlayStage[gD.stagePlay].value;
                // "ST2" only sets the start stage to 2, while "STMODEL" (-8) sets start stage 6
                // and scene 8.
                if (v > 0) GameStartStage = v;
                else GameStartStage = 6, gD.scene = -v;
                break;
            }
            if (line == 3) {
                // The flag menu opens its own texts, so this one is closed first and made again
                // afterwards.
                MenuClose(m);
                DbgFlagMenu();
                m = MenuOpen(64, 128);
            }
        }
    }
    MenuClose(m);
    FrontSmallFontDrop();
    for (int a : archives) krFileArchiveFree(a);
    GameSleep(1);
    return gD.scene;
}

// ---- the model viewer ----
constexpr uint32_t kModelId = 0xB0004;  // the first small enemy of "zako.kar"
namespace {
struct ModelView {
    KROBJECT* model;
    KROBJECT* light;
    float lightPos[3], range[2];
    // page runs from 0 to 5 and chooses what the directions change; drawMode runs from 1 to 3.
    int page, drawMode;
    ConsoleText* text;
};

// One frame of the viewer: turns pages, changes the current page's value and prints it. Without a
// model it returns before any page is handled.
void ModelViewStep(ModelView& v) {
    const uint32_t held = krPad[0].current, t = Pressed();
    if (t & 0x2000) v.page = Wrap(v.page - 1, 6);
    if (t & 0x400) v.page = Wrap(v.page + 1, 6);
    const float dx = (held & MENU_RIGHT) ? 1.0f : (held & MENU_LEFT) ? -1.0f : 0.0f;
    const float dy = (held & MENU_DOWN) ? 1.0f : (held & MENU_UP) ? -1.0f : 0.0f;
    const float dz = (held & KRPAD_AUTO) ? 1.0f : (held & KRPAD_BOMB) ? -1.0f : 0.0f;
    char text[128] = "";
    KROBJECT* o = v.model;
    if (!o) return;
    switch (v.page) {
    case 0: {
        // The step grows with the distance so that movement looks about equally fast near and far:
        // at z -50 it is 0.015 a frame sideways and 0.15 in depth.
        const float s = (o->pos[2] < 0 ? -o->pos[2] : o->pos[2]) * 0.0003f;
        o->pos[0] += dx * s;
        o->pos[1] += dy * s;
        o->pos[2] += dz * s * 10.0f;
        std::snprintf(text, sizeof text, "pos %f %f %f", double(o->pos[0]), double(o->pos[1]), double(o->pos[2]));
        break;
    }
    case 1: {
        if (dx != 0.0f || dy != 0.0f) {
            KRQUATERNION r{};
            // A small turn written straight into a quaternion: with w at 1, x or y of 0.02 is
            // about 0.04 radians a frame, because a quaternion holds half the angle.
            const float a = 0.02f;
            r.x = dy * a;
            r.y = dx * a;
            r.w = 1.0f;
            KRQUATERNION out;
            krQuatMul(&o->quat, &r, &out);
            o->quat = out;
        }
        std::snprintf(text, sizeof text, "quat %2.3f %2.3f %2.3f %2.3f", double(o->quat.x), double(o->quat.y),
                      double(o->quat.z), double(o->quat.w));
        break;
    }
    case 2:
        for (int i = 0; i < 3; ++i) o->scale[i] += dx * 0.0001f;
        std::snprintf(text, sizeof text, "scale %f", double(o->scale[0]));
        break;
    case 3:
        if (t & (MENU_LEFT | MENU_RIGHT)) {
            // Shifts to 0..2 for the wrap and back again: right from 3 gives 1, left from 1 gives
            // 3.
            v.drawMode = 1 + Wrap(v.drawMode - 1 + Step(t), 3);
            krModelDrawModeSet(o, v.drawMode);
        }
        std::snprintf(text, sizeof text, "shader %d", v.drawMode);
        break;
    case 4:
        v.lightPos[0] += dx * 0.001f;
        v.lightPos[1] += dy * 0.001f;
        v.lightPos[2] += dz * 0.001f;
        if (v.light)
            for (int i = 0; i < 3; ++i) v.light->pos[i] = v.lightPos[i];
        std::snprintf(text, sizeof text, "plight %f %f %f", double(v.lightPos[0]), double(v.lightPos[1]),
                      double(v.lightPos[2]));
        break;
    default:
        if (dx != 0.0f) {
            // A new limit is taken only if it keeps the lower one at 0.02 or more and the two at
            // least 0.01 apart; otherwise the old value stays.
            const float lo = v.range[0] + dx * 0.01f;
            if (lo >= 0.02f && lo <= v.range[1] - 0.01f) v.range[0] = lo;
        }
        if (dy != 0.0f) {
            const float hi = v.range[1] - dy * 0.01f;
            if (hi >= v.range[0] + 0.01f) v.range[1] = hi;
        }
        std::snprintf(text, sizeof text, "prange %f %f", double(v.range[0]), double(v.range[1]));
        break;
    }
    if (v.text) ConsolePrintfUpdate(v.text, "%s", text);
}
}  // namespace

int ModelTestStart() {
    const int archives[3] = {krFileArchiveLoad(KAR_ST1_RS), krFileArchiveLoad(KAR_ST1_VO), krFileArchiveLoad(KAR_ZAKO)};
    SceneUp();
    ModelView v{};
    v.model = CoordModelCreate(kModelId, -50.0f);
    // Our models are built for the play field's depth (-1.53): at -50 they take the scale that
    // gives them the same size on screen.
    if (v.model) CoordObjectScaleSet(v.model, 32.0f, 32.0f, 32.0f);
    v.light = krLightCreate();
    if (v.light) {
        krLightColorRGBSet(v.light, 0.9f, 0.0f, 0.2f);
        v.light->pos[2] = -2.0f;
        v.light->scale[0] = v.light->scale[1] = v.light->scale[2] = 0.001f;
    }
    // Matches the depth given to the light above, so it does not jump when the light page first
    // writes its position.
    v.lightPos[2] = -2.0f;
    v.range[0] = 0.04f;
    v.range[1] = 0.16f;
    v.drawMode = 1;
    FrontSmallFontTake();
    v.text = ConsolePrintf(0, 32, " ");
    if (v.text) {
        gFont = FrontSmallFont;
        v.text->font = &gFont;
        ConsolePrioritySet(v.text, 100);
    }
    for (;;) {
        Yield();
        if (Pressed() & MENU_START) break;
        ModelViewStep(v);
    }
    // Objects and text are destroyed before the scene set from SceneUp is released, and the model
    // before its archives are freed.
    if (v.model) krObjectDestroy(v.model);
    if (v.text) ConsoleDestroy(v.text);
    FrontSmallFontDrop();
    for (int a : archives) krFileArchiveFree(a);
    if (v.light) krObjectDestroy(v.light);
    GameSceneRelease();
    GameSleep(3);
    return 0;
}

// ---- the result screen's test fill ----
void GameResultTestFill() {
    // With a fixed seed the screen shows the same figures on each run. Every draw advances the
    // generator, so changing their order changes the figures.
    krRandSeed(0);
    PlayResult& r = gPlayResult;
    r.chara[0] = 128;
    r.chara[1] = 7;
    r.type[0] = r.type[1] = 0;
    // Scales a 16-bit random number to 0..n-1: for n = 10, a draw of 0x8000 gives 5.
    auto draw = [](uint32_t n) { return int32_t(((krRand() & 0xFFFF) * n) / 65536); };
    r.items = draw(30000);
    r.miss = draw(10);
    r.x8 = draw(10000);
    r.x8sections = draw(10);
    r.bombs = draw(10);
    r.score = uint32_t(draw(10000000));
    r.continues = 0;
    r.stage = GameStage;
    r.section = GameSection;
    // Last, because the grade is worked out from the filled record.
    r.grade = PlayResultGrade(r);
}
