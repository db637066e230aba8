// The screens of a finished game: the result screen with its statistics and portraits, name
// entry with the word filter, the ranking display with its page tour, and the password screen
// with the replay-save offer. They share one resource set (HiscoreResourcesLoad: "hiscore.kar"
// and its sprite fonts, the title backdrop) and lay out on the 480 x 640 portrait canvas.
// Start/Step/End screens never yield: one Step is one frame; the scene entries yield.
#pragma once
#include <cstdint>

#include "src/game/console.h"
#include "src/game/start.h"

struct KRSPRITE;
struct RankEntry;
struct RankPairEntry;

// ---- shared resources ----
// The sprite fonts of the family: value, second value, label, large, second large, extra
// large, score digits, password (scale 1) and alphabet (the password picture, scaled to a 20
// pixel pitch), and the "<" ">" glyphs of the name grid.
enum HiscoreFontId {
    HFONT_VALUE, HFONT_VALUE2, HFONT_LABEL, HFONT_LARGE, HFONT_LARGE2, HFONT_XLARGE, HFONT_SCORE,
    HFONT_PASSWORD, HFONT_ALPHABET, HFONT_ARROWS, HFONT_COUNT
};
extern ConsoleFont HiscoreFonts[HFONT_COUNT];
void HiscoreResourcesLoad();
void HiscoreResourcesFree();
// A console text in a family font on the canvas at (x, y), priority p, fully transparent.
ConsoleText* HiscoreText(int font, int x, int y, int priority, const char* text);
void HiscoreTextFree(ConsoleText*& text);

// A coloured band on the canvas from (x0, y) to (x1, y + h): colour at full level from x0 + fadeIn
// on, transparent at x0 (fadeIn 0: flat); vertical: opaque at the top fading to the bottom.
struct HiscoreBand {
    bool inUse;
    int x0, y, x1, h, fadeIn;
    bool vertical;
    uint32_t colour;   // RGB
    int level;         // 0..256
    int priority;
};
HiscoreBand* HiscoreBandAdd(int x0, int y, int x1, int h, uint32_t colour, int fadeIn, int priority, bool vertical = false);
void HiscoreBandFree(HiscoreBand*& band);
// Canvas rectangle and line helpers (draw pass only).
void HiscoreRectDraw(int x0, int y0, int x1, int y1, uint32_t argb, int priority);

// A sliding title picture (state 0 sliding, 1 shown, 2 fading, 3 gone) and the portraits.
struct HiscoreTitle {
    KRSPRITE* sprite;
    int state, n;
};
extern HiscoreTitle HiscoreTitleRecord;
void HiscoreTitleStart(uint32_t picture);
void HiscoreTitleStep();
void HiscoreTitleFadeStart();
void HiscoreTitleFree();
// Portraits of the result: state 0 sliding in, 1 shown, 2 fading, 3 gone.
struct HiscorePortrait {
    KRSPRITE* sprite;
    int state, n, from, to, frames;
    bool twoPlayers;
};
extern HiscorePortrait HiscorePortraits[2];
void HiscorePortraitsStart(int chara1, int chara2, int frames);
void HiscorePortraitsStep();
void HiscorePortraitsFadeStart();
bool HiscorePortraitsBusy();  // one is still sliding or fading
bool HiscorePortraitsIn();    // none is still sliding in
void HiscorePortraitsFree();

// ---- the result screen ----
struct ResultSummaryRecord {
    int nameMode;    // 0 none, 1 out of rank, 2 in rank, 3 qualifies for the password
    int difficulty;
    int firstPosition, charaPosition;  // 0..19, -1 out of rank, -2 not ranked
    int allClear, twoPlayers, qualifies;
};
extern ResultSummaryRecord ResultSummary;
extern int HiscoreHighlightFirst, HiscoreHighlightChara;
int GameResultEntry();
void GameResultRun();
void GameResultSummarize();
void GameResultRegister();
// The screen as Start/Step/End: Step gives 1 when its rows are gone (name entry comes next).
void GameResultScreenStart();
int GameResultScreenStep();
void GameResultScreenEnd();
// The texts of the nine rows' values as shown (tests).
const char* GameResultValueText(int row);

// ---- name entry ----
struct NameField {
    int player, active;
    char name[5];  // four characters and a zero
    int length;
    ConsoleText* text;
    KRSPRITE* frame;
};
extern NameField NameFields[2];
extern uint8_t ResultPasswordByte;  // the random value with 0x40 when a password was shown, else 0
extern int NameEntrySlowRecording;
void NameEntryStart();
int NameEntryStep();
void NameEntryEnd();
// "????" for a name that equals an entry of the list (four characters, case-sensitive).
void NameWordFilter(char* name);
extern const char NameFilterWords[12][5];
extern const char NameGridCharacters[51];
// Seams of the steps that open windows: the password path's replay-save offer and the slow
// notice. Null: the real ones.
extern void (*NameEntryAfterPassword)();
extern void (*NameEntrySlowNotice)();
// The message rows' fade-out (the password screen closes them on the fresh path).
void NameEntryRowsFadeOut();

// ---- the ranking display ----
extern int HiscoreBoardPage, HiscoreModePage;  // the persistent page cursor
int HighScoreEntry();
void HiscoreDisplayStart(bool attract);
int HiscoreDisplayStep();  // 0 running, 1 ended by time or cancel, 2 by START
void HiscoreDisplayEnd();
void HiscoreCharacterPageSet(int chara);
void HiscoreModePageSet(int mode);
// HiscoreRankingPageReset, the game end's reset, is declared with the scene table (src/game/start.h).
// A row of the display as shown (tests): rank, y, highlight, name of slot 0 and the score text.
struct HiscoreRowView {
    int rank, y, state, highlight;
    char name[5];
    uint32_t score;
};
int HiscoreRowsView(HiscoreRowView* out, int max);
int HiscoreCurrentBoard();
int HiscoreCurrentMode();

// ---- the password screen ----
void PasswordScreenStart(bool stored);
int PasswordScreenStep();
void PasswordScreenEnd();
int PasswordFreshShow();
const char* PasswordScreenText();  // the password shown, 20 or 25 symbols
int PasswordScreenGroups();
void PasswordMakeFromEntry(const RankEntry* entry, char* text, int mode);
void PasswordMakeFromPairEntry(const RankPairEntry* entry, char* text, int mode);
void ResultReplaySaveOffer();
// ---- the IR password browser ----
int IrPasswordEntry();
void IrPasswordRun();
// The stored password prepared by the browser: text and two-player flag.
extern char PasswordPrepared[26];
extern int PasswordPreparedPair;
