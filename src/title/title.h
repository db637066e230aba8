// The front end's first screens: the start-up logo and the notice, the home screen with its
// main menu, the arcade sub-menu, the timed attract screens, the game-start menu, game select
// and the game-wide resource set. Every scene runs inside the top-level game task as
// straight-line code that yields one frame at a time, frees what it created and returns an int.
#pragma once
#include <cstdint>

struct KRSPRITE;
struct ConsoleText;

// ---- shared by the front-end scenes ----
// Depth of a front-end sprite or text at a priority: 1 + (256 - priority) / 256.
float SceneDepth(int priority);
// Binds the texture of the file id and its bound (-1: the whole picture) to the sprite, places
// it at the screen point (640 - y, x) of the portrait canvas point (x, y), turns it by 0xC000
// and shows it. A null sprite is ignored.
void SceneSpritePlace(KRSPRITE* sprite, int priority, uint32_t textureId, int bound, int x, int y);
// Moves a placed sprite to the screen point of the canvas point (x, y).
void SceneSpriteMove(KRSPRITE* sprite, int x, int y);
// The upright variant: screen point (x, y), rotation 0.
void SceneSpritePlaceUpright(KRSPRITE* sprite, int priority, uint32_t textureId, int bound, int x, int y);
// Sprite colour: grey level per channel (128 = the picture's own colour) and alpha.
void SceneSpriteGrey(KRSPRITE* sprite, int grey);
void SceneSpriteAlpha(KRSPRITE* sprite, int alpha);
// The scene set with the set-up flag test: a set that is still active stops the program
// (FatalStop). Seeds the generator with 0, creates the scene camera and lights, resets the
// effect pool and sets the flag. SceneSetPlain is the same without the test and the flag.
void SceneSetBegin();
void SceneSetPlain();
// Destroys the scene camera, the lights and the extra scene object (no flag change).
void SceneSetPlainEnd();
// The menu pad words: the newly pressed and the repeat word of pad p, masked.
uint32_t MenuTrigger(int p);
uint32_t MenuRepeat(int p);
constexpr uint32_t MENU_CONFIRM = 0x90, MENU_CANCEL = 0x220, MENU_START = 0x80, MENU_UP = 0x01,
                   MENU_DOWN = 0x02, MENU_RIGHT = 0x04, MENU_LEFT = 0x08;
// Front-end system sounds.
constexpr uint32_t SE_START = 0x1040, SE_CURSOR = 0x1042, SE_CHOICE = 0x1049, SE_SUBCHOICE = 0x104C,
                   SE_REFUSE = 0x104D;

// ---- logo and notice ----
// The start-up logo (needs "cs_title.kar" open): fade in, hold while the sound banks load,
// fade out. Returns when done.
void TitleLogoSequence();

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
extern uint8_t TitleMenuNotice;  // the title menu's notice byte, cleared at the start of every game
// The locks from the game record: PRACTICE MODE while no section was reached, STORY RECOLLECT
// while no story pair was seen.
void TitleMenuLocksUpdate();
// The PRESS START wait: true when START was pressed within 599 frames.
bool TitlePressStartWait();
// The six-item main menu; returns the chosen item 0..5.
int TitleMainMenu();

// ---- game start, game select, the game-wide resources ----
extern int GameResourcesLoaded;  // the one-game driver's loaded flag
extern int GameAltMusic;         // the stages' alternate music was chosen
extern int GameStartMenuOpen;    // the game-start menu waits for its confirmation
void GameResourceLoad();
void GameResourceRelease();
// Releases the game-wide resources when they are loaded and clears the flag.
void GameResourcesReleaseIfLoaded();
void SceneSystemTexturesInit();
void ConsoleSelectFontSet(ConsoleText* record);
// The menu font (texture 0x800E1002, advance 15, line height 24) and the title font
// (texture 0x800D0007, advance 9, line height 19): their glyph maps.
extern const int8_t MenuFontMap[96];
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
// For each player the record says joined: the slot's character, voice variant and type from the
// record, and the entry state 5 (join request; 0 for character 128).
void CharacterSelectApply();
void CharSelectChoiceRemember();  // the record into the remembered copy
void CharSelectChoiceRestore();   // the remembered copy back into the record
// While character select runs: the character whose portrait the player's side shows, -1 none.
int CharSelectPortrait(int player);
// The preview target's small-enemy descriptor (a slow, non-attacking drifter).
struct ZakoDesc;
extern const ZakoDesc CharSelectTargetDesc;
