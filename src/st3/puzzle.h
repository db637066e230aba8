// The stage-3 puzzle mid-boss: a falling-block puzzle against a 9000-frame time limit. Blocks of
// three kinds are dealt into the top of a board of columns (three on EASY, four otherwise) and
// fall until they rest on the board's floor or on another block; a plain shot breaks kind 1, a
// special shot kind 2, nothing breaks kind 3; a row of one kind clears itself. The boss is an
// enemy record whose hit points are the blocks still to go; each block is an enemy record of its
// own. Its companions are effect records: the block spin and shake, the grid overlay and rule
// banner (puzzlegrid.cpp), the orbs and their director (puzzleorb.cpp) and the board effect of
// st3eff. Every creator may fail (pool or heap full): its pointer stays null and every user
// accepts that. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/effect.h"
#include "src/st3/st3.h"

struct KROBJECT;
struct TekiRecord;

constexpr int PUZZLE_COLUMNS_MAX = 4, PUZZLE_ROWS = 8, PUZZLE_DEALS = 42, PUZZLE_SLOTS = 32;
constexpr int PUZZLE_KIND_EMPTY = 0, PUZZLE_KIND_CLEARING = 4;
constexpr int PUZZLE_TIME_LIMIT = 9000;
constexpr uint32_t PUZZLE_MODEL_KIND1 = 0x71008, PUZZLE_MODEL_KIND2 = 0x7100A, PUZZLE_MODEL_KIND3 = 0x71009,
                   PUZZLE_MODEL_ORB = 0x7100B;
constexpr uint32_t PUZZLE_SOUND_REFUSED = 0x3501, PUZZLE_SOUND_LAND_SHORT = 0xB610, PUZZLE_SOUND_LAND = 0xB611,
                   PUZZLE_SOUND_LAND_LONG = 0xB612, PUZZLE_SOUND_CLEAR = 0xD80B, PUZZLE_SOUND_BURST = 0x8503,
                   PUZZLE_SOUND_WARNING = 0xD693, PUZZLE_SOUND_TIMEUP = 0x7502, PUZZLE_SOUND_ORBS = 0xB80A;

struct PuzzleBoard;
using PuzzleStateFunc = void (*)(TekiRecord* boss, PuzzleBoard* b);

// The boss's work block (the board).
struct PuzzleBoard {
    int32_t total;      // 42 x columns
    int32_t totalCopy;
    int32_t kinds[PUZZLE_COLUMNS_MAX * PUZZLE_ROWS];  // cell (i, r) at i x 8 + r: 0 empty, 1..3, 4 clearing
    int32_t dealt[PUZZLE_COLUMNS_MAX];
    int32_t columns;
    TekiRecord* blocks[PUZZLE_COLUMNS_MAX * PUZZLE_ROWS];
    PuzzleStateFunc state;
    int32_t step, sub, timer;
    int32_t active;     // blocks take hits, rows clear, orbs fire
    int32_t dealing;
    int32_t floorRow;   // the lowest row a block falls to
    int32_t quiet;      // orbs silent while non-zero
    int32_t slots[PUZZLE_SLOTS];
    int32_t& kind(int column, int row) { return kinds[column * PUZZLE_ROWS + row]; }
    TekiRecord*& block(int column, int row) { return blocks[column * PUZZLE_ROWS + row]; }
};

// A block's work block. Its head (column, row, x, y, z) is St3BlockWorkHead of st3eff.h.
struct PuzzleBlock {
    int32_t column, row;
    float x, y, z;      // Fixed8 (z = -1.53)
    uint32_t reserved;
    int32_t hp;         // the block's own hit points
    float scale;
    int32_t flashSlot;  // its light's hit-flash slot, -1 none
    int32_t kind;       // 1..3
    const float* spin;  // the shared rotation vector of its kind
    int32_t drop;       // pixels still to fall into the row (0 resting)
    int32_t fallSpeed;
    void (*place)(PuzzleBlock* w);
    KROBJECT* keyLight;
    KROBJECT* clearLight;
    const int32_t* shake;
    int32_t clearDelay, clearStep, countdown;
    float brightness;
    int32_t items;
    int32_t slot;
    KROBJECT* flashLight;  // the light in its hit-flash slot (null once the clear light replaced it)
};

// The geometry of the difficulty.
struct PuzzleGeometry {
    int columns;
    int colX0, colStep;   // column i centre x = colX0 + colStep x i (px)
    int rowY0, cell;      // row r centre y = rowY0 - cell x r (px); cell = fall per row
    int floorStart, floorLast;
    int radius;
    float scale;
};
const PuzzleGeometry& PuzzleGeometryNow();
// The kind dealt as the k-th block of column i on the difficulty (EASY or the others).
int PuzzleDealKind(bool easy, int k, int column);

// ---- the boss ----
extern TekiRecord* PuzzleBossRecord;   // the live boss (null none)
extern int32_t PuzzleLandingMemory;    // the largest drop sum since the last landing
PuzzleBoard* PuzzleBoardOf(TekiRecord* boss);
void PuzzleBossEvent(TekiRecord* boss, int code);
void PuzzleBossUpdate(TekiRecord* boss);
void PuzzleGridIntro(TekiRecord* boss, PuzzleBoard* b);
void PuzzleGridIntroEasy(TekiRecord* boss, PuzzleBoard* b);
void PuzzleBossIntro(TekiRecord* boss, PuzzleBoard* b);
void PuzzleBossFight(TekiRecord* boss, PuzzleBoard* b);
void PuzzleBossFinish(TekiRecord* boss, PuzzleBoard* b);
void PuzzleBoardDeal(PuzzleBoard* b);
void PuzzleBoardSettle(TekiRecord* boss);
// The rows that clear in the board as it stands (bit r for row r, rows 1..7), without acting.
uint32_t PuzzleRowsComplete(PuzzleBoard* b);

// ---- blocks ----
TekiRecord* PuzzleBlockCreate(int column, int kind);
void PuzzleBlockEvent(TekiRecord* block, int code);
void PuzzleBlockUpdate(TekiRecord* block);
void PuzzleBlockPlace(TekiRecord* block);
// The hit rule: true when the block takes the hit now in HitContext (sounds the refusal).
bool PuzzleBlockHitFilter(TekiRecord* block);
void PuzzleShakeStart();
void PuzzleShakeStop();

// ---- shared effect records of the boss (null when none) ----
extern EffectRecord* PuzzleSpinRecord;
extern EffectRecord* PuzzleShakeRecord;
struct PuzzleSpinUser {
    int32_t angle[3];
    float vec[3][3];
};
struct PuzzleShakeUser {
    int32_t offset[3];
    int32_t phase[3];
    int32_t on;
};

// ---- the grid overlay and the rule banner (puzzlegrid.cpp) ----
constexpr uint32_t PUZZLE_TEX_COLUMN = 0x80071001, PUZZLE_TEX_HELD = 0x80071002, PUZZLE_TEX_ROW = 0x80071003;
constexpr uint32_t PUZZLE_TEX_BANNER = 0x80073000;
constexpr uint32_t PUZZLE_ANIM_RED_BOX = 0x73004, PUZZLE_ANIM_RED_ARROW = 0x73005, PUZZLE_ANIM_WHITE_BOX = 0x73006,
                   PUZZLE_ANIM_WHITE_ARROW = 0x73007;
struct PuzzleGridLayer {
    PuzzleGridLayer* next;
    float x, y;
    void (*draw)(PuzzleGridLayer* l, EffectRecord* grid);
    void (*step)(PuzzleGridLayer* l);
    float scaleX, scaleY;
    float speed;
    int32_t phase[4];
};
struct PuzzleGridUser {
    PuzzleGridLayer** head;   // a 48-byte block whose first word is the first layer
    KRTEXTURE* texture[3];
    int32_t ending;
    int32_t sum;
    int32_t glow[64];
};
struct PuzzleLayerRow {
    float x, y;
    int kind;  // 0 column line, 1 row line
    float speed;
};
constexpr int PUZZLE_LAYERS = 10, PUZZLE_LAYERS_EASY = 7;
extern const PuzzleLayerRow PuzzleLayersNormal[PUZZLE_LAYERS];
extern const PuzzleLayerRow PuzzleLayersEasy[PUZZLE_LAYERS_EASY];
extern EffectRecord* PuzzleGridRecord;
EffectRecord* PuzzleGridCreate();
void PuzzleGridLayerAdd(float x, float y, int kind, float speed);
void PuzzleGridUpdate(EffectRecord* rec);
void PuzzleGridDraw(EffectRecord* rec);
void PuzzleGridKill(EffectRecord* rec);
void PuzzleGridColumnStep(PuzzleGridLayer* l);
void PuzzleGridRowStep(PuzzleGridLayer* l);

struct KRSPRITE;
struct PuzzleBannerUser {
    KRSPRITE* sprite[6];  // box A, box B, arrows 1..4 (the fourth null on EASY)
    int32_t fade, step, timer, blink, blinkOn;
};
extern EffectRecord* PuzzleBannerRecord;
EffectRecord* PuzzleBannerCreate();
void PuzzleBannerDestroy();
void PuzzleBannerUpdate(EffectRecord* rec);
void PuzzleBannerKill(EffectRecord* rec);
int PuzzleBannerStep();  // the banner's step (4 = finished; 4 also without a banner)

// ---- the orbs and their director (puzzleorb.cpp) ----
struct PuzzleOrbUser {
    KROBJECT* model;
    int32_t spin;
    float x, y;  // Fixed8
    int32_t pattern;
    float size;
    KROBJECT* glow;
    KROBJECT* key;
    int32_t timer;
    int32_t state;   // 0 appear, 1 settle, 2 active, 3 dismissed, 4 sinking, 5 burst, 6 gone
    int32_t angle;
    void (*fire)(PuzzleOrbUser* o);
    float lightLevel;
    EffectRecord* ring;
    int32_t tumble;
    float ringSize;
    int32_t ringAlpha;
    int32_t blast;
};
struct PuzzleDirectorUser {
    EffectRecord* orb[5];
    int32_t state, timer;
};
constexpr int PUZZLE_ORB_DISMISSED = 3;
extern EffectRecord* PuzzleDirectorRecord;
extern int32_t PuzzleOrbCount;
EffectRecord* PuzzleOrbCreate(float x, float y, int pattern, int delay);
void PuzzleOrbUpdate(EffectRecord* rec);
void PuzzleOrbKill(EffectRecord* rec);
void PuzzleOrbBlast(int kind, PuzzleOrbUser* o);
// Dismisses an orb: an orb in states 0..2 goes to state 3 (dismissed); an orb already dismissed
// or further on is left as it is, so a second dismissal never steps it on by a state.
void PuzzleOrbDismiss(EffectRecord* orb);
EffectRecord* PuzzleOrbDirectorCreate();
void PuzzleOrbDirector(EffectRecord* rec);
int PuzzleDirectorState();
void PuzzleDirectorStateSet(int state);
