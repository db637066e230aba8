// Story recollection (StoryRecollect): the first and second character (or NONE) and one of the
// sixteen story scenes; START plays the scene when the pairing has seen it before (the game
// record's demo-seen bits), else it is dimmed and refused. Positions are on the portrait canvas.
#include <cstdio>
#include <initializer_list>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/title/extras.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Lets the player choose a pair of characters and a story scene, plays it and returns to the menu
// until EXIT. StoryRecollect repeats the same round: MenuCreate, MenuFrame once a frame until it
// reports an end, PlayersSet, then ScenePlay. The choice lives in gR and outlasts MenuDestroy, so
// the menu comes back as it was left. Rows index kCharacters, whose character numbers are what the
// demo and player code receive.
const char* const RecollectSceneNames[16] = {
    "STAGE 1", "STAGE 1-2 BOSS-A", "STAGE 1-2 BOSS-B", "STAGE 2", "STAGE 2-2 BOSS-A", "STAGE 2-2 BOSS-B",
    "STAGE 3", "STAGE 3-2 BOSS-A", "STAGE 3-2 BOSS-B", "STAGE 4", "STAGE 4-2 BOSS-A", "STAGE 4-2 BOSS-B",
    "STAGE 5", "STAGE 5-1 BOSS-A", "STAGE 5-1 BOSS-B", "ENDING",
};

namespace {
// Row and character number differ: row 0 is NONE, numbered 128, and rows 1 to 8 are characters 0
// to 7.
struct RecollectCharacter {
    const char* name;
    int character;
};
const RecollectCharacter kCharacters[RECOLLECT_ROWS] = {
    {"NONE", 128}, {"TEMO", 0}, {"NOVI", 1}, {"BREXA", 2}, {"MARVET", 3},
    {"DRU", 4},    {"YELVA", 5}, {"BOSKE", 6}, {"TINNOMARV", 7},
};
// {first row, second row, next, previous}: the pairs a choice may not land on.
const int8_t kSkip[11][4] = {{0, 0, 1, 8}, {1, 1, 2, 0}, {2, 2, 3, 1}, {3, 3, 4, 2}, {4, 4, 5, 3}, {5, 5, 6, 4},
                             {6, 6, 7, 5}, {7, 7, 8, 6}, {8, 8, 0, 7}, {4, 8, 5, 3}, {8, 4, 0, 7}};
}  // namespace

// Moves one row, wrapping at the ends, then follows kSkip past a forbidden pair. From row 3 going
// forward against row 4, the step lands on 4, which is listed as {4, 4, 5, 3}, so the result is 5.
// Going backward from 5 it would be 3. The guard bounds the search.
int RecollectRowStep(int moving, int other, int dir) {
    // Adding RECOLLECT_ROWS - 1 steps back by one without the remainder turning negative.
    int row = (moving + (dir > 0 ? 1 : RECOLLECT_ROWS - 1)) % RECOLLECT_ROWS;
    for (int guard = 0; guard < RECOLLECT_ROWS; ++guard) {
        bool listed = false;
        for (const auto& s : kSkip)
            if (s[0] == row && s[1] == other) {
                row = dir > 0 ? s[2] : s[3];
                listed = true;
                break;
            }
        if (!listed) break;
    }
    return row;
}

namespace {
void Yield() { krTaskYield(); }

constexpr uint32_t kBackdrop = 0x8002400A, kCards = 0x800D000C, kHeading = 0x80022003, kCursorTex = 0x80021018,
                   kCursorAnim = 0x8002101A, kMenuFontTex = 0x800E1002;
constexpr int kRowY[5] = {64, 136, 208, 306, 376};
constexpr int kRowStart = 3, kRowExit = 4;

ConsoleFont gFont = {15, 24, nullptr, MenuFontMap};

struct Recollect {
    int cursor, rows[2], scene;
    KRSPRITE* backdrop;
    KRSPRITE* cards[2];
    KRSPRITE* heading;
    KRSPRITE* cursorSprite;
    ConsoleText* text;
    ConsoleText* start;
    EffectRecord* bands;
};
Recollect gR;

// The stripes under each row (blue for the choices, red for EXIT) and the divider.
void BandsDraw(EffectRecord*) {
    for (int row = 0; row < 5; ++row) {
        const int y = kRowY[row] - 2;
        // Ten strips, each 2 high and alternating in shade, make a band 20 high that starts 2
        // above the row.
        for (int i = 0; i < 10; ++i) {
            const bool even = (i & 1) == 0;
            const uint32_t c = row < kRowExit ? (even ? 0x60203C78u : 0x60101E50u) : (even ? 0x60782020u : 0x60501010u);
            // Canvas (x, y) is screen (640 - y, x): a band across the canvas is a column on screen.
            FrontRectFill(640 - (y + 2 * i) - 2, 40, 2, 400, c, 89);
        }
    }
    FrontRectFill(640 - 562 - 2, 0, 2, 480, 0xFFAF9189u, 89);
}

bool Seen() {
    const int c1 = kCharacters[gR.rows[0]].character, c2 = kCharacters[gR.rows[1]].character;
    return DemoSeenTest(c1, c2, gR.scene) != 0;
}

void MenuRefresh() {
    char text[256];
    std::snprintf(text, sizeof text, "PLAYER1:    %s\n\n\nPLAYER2:    %s\n\n\nSTAGE: %s\n\n\n\n\n\n\nEXIT\n",
                  kCharacters[gR.rows[0]].name, kCharacters[gR.rows[1]].name, RecollectSceneNames[gR.scene]);
    if (gR.text) ConsoleTextSet(text, gR.text, 64, 64);
    // START is a separate text so that it can be dimmed alone: 0 shows it fully, 192 leaves it
    // faint.
    if (gR.start) ConsoleAlphaSet(gR.start, Seen() ? 0 : 192);
    for (int p = 0; p < 2; ++p) {
        KRSPRITE* s = gR.cards[p];
        if (!s) continue;
        const int c = kCharacters[gR.rows[p]].character;
        if (c == 128) {
            s->flags &= ~KRSP_DISP;
            continue;
        }
        // Character 7 shares the card of character 3, picture 11; the others use 8 plus their
        // number.
        if (s->mat) krMaterialBoundSet(8 + (c == 7 ? 3 : c), s->mat);
        s->flags |= KRSP_DISP;
    }
    SceneSpriteMove(gR.cursorSprite, 48 - 16, kRowY[gR.cursor] + 8 - 16);
}

void MenuCreate() {
    gR.backdrop = krSpriteCreate();
    SceneSpritePlaceUpright(gR.backdrop, 90, kBackdrop, -1, 0, 0);
    for (int p = 0; p < 2; ++p) {
        gR.cards[p] = krSpriteCreate();
        SceneSpritePlace(gR.cards[p], 88, kCards, 8, 350, p ? 116 : 44);  // right of the names
    }
    gR.heading = krSpriteCreate();
    SceneSpritePlace(gR.heading, 89, kHeading, -1, 150, 574);
    gR.cursorSprite = krSpriteCreate();
    SceneSpritePlace(gR.cursorSprite, 88, kCursorTex, -1, 0, 0);
    if (gR.cursorSprite) krSpAnimSetByID(gR.cursorSprite, kCursorAnim);
    gR.text = ConsolePrintf(64, 64, " ");
    if (gR.text) {
        gR.text->font = &gFont;
        ConsolePrioritySet(gR.text, 87);
    }
    gR.start = ConsolePrintf(64, 64, " ");
    if (gR.start) {
        gR.start->font = &gFont;
        ConsoleTextSet("\n\n\n\n\n\n\n\n\n\nSTART\n", gR.start, 64, 64);
        ConsolePrioritySet(gR.start, 87);
    }
    gR.bands = SceneEffectMake(nullptr, BandsDraw, nullptr, 0);
    for (int p = 0; p < 2; ++p) CreditRecords[p].entryState = kCharacters[gR.rows[p]].character == 128 ? 0 : 5;
    MenuRefresh();
}

// Frees the screen objects and nulls their pointers, but leaves cursor, rows and scene for the
// next MenuCreate. ScenePlay calls it before the scene starts.
void MenuDestroy() {
    for (KRSPRITE* s : {gR.backdrop, gR.cards[0], gR.cards[1], gR.heading, gR.cursorSprite})
        if (s) krSpriteDestroy(s);
    for (ConsoleText* t : {gR.text, gR.start})
        if (t) ConsoleDestroy(t);
    if (gR.bands) EffectKill(gR.bands);
    gR.backdrop = gR.cards[0] = gR.cards[1] = gR.heading = gR.cursorSprite = nullptr;
    gR.text = gR.start = nullptr;
    gR.bands = nullptr;
}

// One frame of the menu: true when it ends (START on a seen scene, EXIT, or cancel).
bool MenuFrame() {
    const uint32_t t = MenuTrigger(0) | MenuTrigger(1);
    if (t & MENU_UP) {
        // Adding 4 modulo 5 is one row up, so row 0 wraps to EXIT.
        gR.cursor = (gR.cursor + 4) % 5;
        SoundPlay(SE_CURSOR);
    } else if (t & MENU_DOWN) {
        gR.cursor = (gR.cursor + 1) % 5;
        SoundPlay(SE_CURSOR);
    } else if (t & (MENU_LEFT | MENU_RIGHT)) {
        const int dir = (t & MENU_RIGHT) ? 1 : -1;
        if (gR.cursor < 2) {
            gR.rows[gR.cursor] = RecollectRowStep(gR.rows[gR.cursor], gR.rows[1 - gR.cursor], dir);
            SoundPlay(SE_CURSOR);
        } else if (gR.cursor == 2) {
            gR.scene = (gR.scene + (dir > 0 ? 1 : 15)) % 16;
            SoundPlay(SE_CURSOR);
        }
    }
    MenuRefresh();
    // Confirm on the two character rows or the stage row does nothing.
    if (t & MENU_CONFIRM) {
        if (gR.cursor == kRowStart) {
            if (Seen()) {
                SoundPlay(SE_SUBCHOICE);
                return true;
            }
            SoundPlay(SE_REFUSE);
        } else if (gR.cursor == kRowExit) {
            SoundPlay(SE_SUBCHOICE);
            return true;
        }
    } else if (t & MENU_CANCEL) {
        // Cancel puts the cursor on EXIT because StoryRecollect tells leaving from playing by the
        // cursor row, not by the return value.
        gR.cursor = kRowExit;
        SoundPlay(SE_REFUSE);
        return true;
    }
    return false;
}

void PlayersSet() {
    JikiReset();
    for (int p = 0; p < 2; ++p) {
        const int c = kCharacters[gR.rows[p]].character;
        JikiSlotSet(p, c, 0, 0);
        JikiSlot[p].player = p;
        CreditRecords[p].entryState = c == 128 ? ENTRY_NONE : ENTRY_PLAY;
        if (c != 128) JikiStart(p);
    }
}

void ScenePlay() {
    // Scenes come in threes per stage, except the last. Scene 7 gives kind 1 and stage 3, matching
    // STAGE 3-2 BOSS-A. Scene 15 is the ending, kind 3; the division would give stage 6, so it is
    // set to 5.
    const int kind = gR.scene == 15 ? 3 : gR.scene % 3;
    GameStage = gR.scene / 3 + 1;
    if (gR.scene == 15) GameStage = 5;
    MenuDestroy();
    Yield();
    DemoKind = kind;
    DemoRecollecting = 1;
    if (kind == 3) {
        DemoPlay(3, krTaskYield);
        return;
    }
    DemoRunning = 1;
    BgmSetLevel(63);
    DemoFaceLoad(kind);
    // The offset works out to the scene number again: stage 3 with kind 1 is 3 * 2 + 1 = 7. A zero
    // base plays no script.
    if (const uint32_t base = DemoSelect(kind)) DemoScriptPlay(base + uint32_t(3 * (GameStage - 1) + kind), kind, krTaskYield);
    DemoArchiveFree();
    DemoFaceFree();
    // The flag was set before playback; if it has been cleared since, the scene is released and
    // sound unmuted instead.
    if (DemoRecollecting) {
        BgmSetLevel(127);
    } else {
        GameSceneRelease();
        SoundUnmuteAll();
    }
    Yield();
    DemoRunning = 0;
}
}  // namespace

int StoryRecollect() {
    TitleScreenModeRestore();
    SceneSetBegin();
    TitleArchiveSlot = krFileArchiveLoad(KAR_TITLE2);
    TitleBackdropCreate();
    gFont.texture = krTextureGetByID(kMenuFontTex);
    gR = Recollect{};
    // The starting pair has to be one kSkip allows, since RecollectRowStep checks just the row it
    // moves to. NONE with NONE is forbidden, so the first row starts at 1.
    gR.rows[0] = 1;  // the first character
    gR.rows[1] = 0;
    for (;;) {
        MenuCreate();
        bool done = false;
        while (!done) {
            Yield();
            done = MenuFrame();
        }
        PlayersSet();
        if (gR.cursor == kRowExit) break;
        ScenePlay();
        DemoRecollecting = 0;
    }
    // The menu is still up here, because EXIT leaves the loop before ScenePlay would destroy it.
    MenuDestroy();
    JikiReset();
    for (int p = 0; p < 2; ++p) {
        GameSlotEmpty(p);
        CreditRecords[p].entryState = ENTRY_NONE;
    }
    if (gFont.texture) krTextureRelease(gFont.texture);
    gFont.texture = nullptr;
    TitleBackdropFree(1);
    GameSceneRelease();
    return 0;
}
