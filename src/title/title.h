// The front end's first screens: the start-up logo and the notice, the home screen with its
// main menu, the arcade sub-menu, the timed attract screens, the game-start menu, game select
// and the game-wide resource set. Every scene runs inside the top-level game task as
// straight-line code that yields one frame at a time, frees what it created and returns an int.
#pragma once
#include <cstdint>

#include "src/game/scenehelp.h"
#include "src/game/start.h"

struct KRSPRITE;
struct ConsoleText;

// ---- shared by the front-end scenes (with the canvas sprites and menu pad words of
// src/game/scenehelp.h) ----
// The scene set with the set-up flag test: a set that is still active stops the program
// (FatalStop). Seeds the generator with 0, creates the scene camera and lights, resets the
// effect pool and sets the flag. SceneSetPlain is the same without the test and the flag.
void SceneSetBegin();
void SceneSetPlain();
// Destroys the scene camera, the lights and the extra scene object (no flag change).
void SceneSetPlainEnd();
// An effect record with its three callbacks and flags; null when the pool is full.
struct EffectRecord;
using EffectFunc = void (*)(EffectRecord* rec);
EffectRecord* SceneEffectMake(EffectFunc update, EffectFunc draw, EffectFunc kill, uint32_t flags);
// The configured screen-orientation mode back in force (modes below 2 taken as 2).
void TitleScreenModeRestore();
// Front-end system sounds.
constexpr uint32_t SE_START = 0x1040, SE_CURSOR = 0x1042, SE_CHOICE = 0x1049, SE_SUBCHOICE = 0x104C,
                   SE_REFUSE = 0x104D;

// ---- logo and notice ----
// TitleLogoSequence, the start-up logo, is declared with the scene table (src/game/start.h).

// ---- title, attract screens, menus (memory kept for the whole run) ----
extern int TitlePassed;        // the PRESS START wait of TopTitle has been passed once
extern int TitleMenuCursor;    // the main menu's remembered item
extern int ArcadeMenuCursor;   // the arcade sub-menu's remembered item
struct TitleMenuItem {
    int16_t x, y;
    const char* label;
    int lock;  // 16 locked, 0 open
};
struct TitleMenu {
    int count, cursor, step;
    KRSPRITE* cursorSprite;
    TitleMenuItem items[6];
};
extern TitleMenu TitleMenuRecord;
// The locks from the game record: PRACTICE MODE while no section was reached, STORY RECOLLECT
// while no story pair was seen.
void TitleMenuLocksUpdate();
// The PRESS START wait: true when START was pressed within 599 frames.
bool TitlePressStartWait();
// The six-item main menu; returns the chosen item 0..5.
int TitleMainMenu();

// ---- game start, game select, the game-wide resources ----
extern int GameAltMusic;         // the stages' alternate music was chosen
extern int GameStartMenuOpen;    // the game-start menu waits for its confirmation
void GameResourceLoad();
void GameResourceRelease();
void SceneSystemTexturesInit();
void ConsoleSelectFontSet(ConsoleText* record);
// The title font (texture 0x800D0007, advance 9, line height 19): its glyph map.
extern const int8_t TitleFontMap[96];
constexpr int TITLE_FONT_FIRST_GLYPH = 7;  // bounds 0..6 of 0x800D0007 are the plates

// ---- character select ----
// CharacterSelectEntry (the scene row) is declared with the scene table (src/game/start.h).
constexpr int CHARSEL_CARDS = 7;
// Each player's card table: the character of each card. Card 3 may hold 7 (the small variant of
// character 3) after the switch; every character select starts with it back at 3.
extern int CharSelectCards[2][CHARSEL_CARDS];
// The select result record: for player 1 then player 2 {joined, character (128 none), voice
// variant (the player's number), type}. Written when character select ends.
extern uint8_t CharSelectResult[8];
// The game loop's remembered copy, for a restart.
extern uint8_t CharSelectChoiceSaved[8];
// CharacterSelectApply and the remembered copy's calls: with the scene table (src/game/start.h).
// While character select runs: the character whose portrait the player's side shows, -1 none.
int CharSelectPortrait(int player);
// The preview target's small-enemy descriptor (a slow, non-attacking drifter).
struct ZakoDesc;
extern const ZakoDesc CharSelectTargetDesc;
