// The helpers every screen of the game shares, the front end's and the game's own (the stage
// result): sprites laid out on the 480 x 640 portrait canvas, their depths and colours, the menu
// font's glyph map, the menu pad words, and the game-wide resource set's loaded flag.
#pragma once
#include <cstdint>

struct KRSPRITE;

// Depth of a screen's sprite or text at a priority: 1 + (256 - priority) / 256.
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

// The menu font (texture 0x800E1002, advance 15, line height 24): its glyph map.
extern const int8_t MenuFontMap[96];

// The menu pad words: the newly pressed and the repeat word of pad p, masked.
uint32_t MenuTrigger(int p);
uint32_t MenuRepeat(int p);
constexpr uint32_t MENU_CONFIRM = 0x90, MENU_CANCEL = 0x220, MENU_START = 0x80, MENU_UP = 0x01,
                   MENU_DOWN = 0x02, MENU_RIGHT = 0x04, MENU_LEFT = 0x08;

// The game-wide resource set is loaded (set by the game-start screen, cleared by its release):
// a stage played without it opens the archives it reads for its own run.
extern int GameResourcesLoaded;
