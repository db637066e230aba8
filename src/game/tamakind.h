// The common bullet kinds 0..10: their graphics (loaded once per stage), the creators of
// BulletSpawnTable, their per-frame functions, the two shared handlers of sprite bullets and
// the break of shootable bullets. Every creator takes (x, y, sprite kind, speed, aim code);
// callers pass the same number as table index and sprite kind. Main thread only.
#pragma once
#include <cstdint>

struct KRSPRITE;
struct KRTEXTURE;
struct TamaRecord;

struct TamaKindRow {
    int32_t picture;    // FileId of the picture
    int32_t animation;  // FileId of the sprite animation
    int32_t cx, cy;     // centre offsets
    int32_t radius;     // field pixels
    float depth;
};
constexpr int TAMA_KINDS = 11;
extern const TamaKindRow TamaKindGraphics[TAMA_KINDS];
constexpr uint32_t TAMA_PIC_COMMON = 0x800C0002;  // the special bullets' picture
constexpr uint32_t TAMA_ANIM_BREAK = 0xC0405;
constexpr uint32_t TAMA_ANIM_BEAM_HEAD = 0xC0406, TAMA_ANIM_BEAM_END = 0xC0407;

// What TamaGraphicsLoad took (null where the archive lacks an entry).
struct TamaKindLoaded {
    KRTEXTURE* texture;
    void* animation;
};
extern TamaKindLoaded TamaKindData[TAMA_KINDS];
extern KRTEXTURE* TamaCommonTexture;

using TamaSpawnFunc = void (*)(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);

// The common steps of an ordinary sprite bullet before its sprite: refused (null) while a bomb
// runs or when the pool is empty; linked at the head of the ordinary list with its functions,
// message 0 sent, heading = TamaAimAngle(aim, x, y), speed x the rank's bullet factor, at (x, y).
TamaRecord* TamaOrdinaryCreate(int32_t x, int32_t y, int32_t speed, uint32_t aim, void (*handler)(TamaRecord*, int),
                               void (*update)(TamaRecord*), void (*draw)(TamaRecord*));
extern const TamaSpawnFunc BulletSpawnTable[TAMA_KINDS];

void TamaGraphicsLoad();
void TamaGraphicsRelease();
// Creates the bullet's sprite from the kind's row and fills radius and depth.
void TamaSpriteCreate(int kind, TamaRecord* bullet);
void TamaSpriteSet(KRSPRITE* sprite, int kind);
// Scaled by BulletSizeFactor when it is not 256.
int TamaScaledRadius(int radius);

void TamaSpriteHandler(TamaRecord* bullet, int code);
void TamaBreakHandler(TamaRecord* bullet, int code);
void TamaAfterimageHandler(TamaRecord* bullet, int code);
void TamaGrowingHandler(TamaRecord* bullet, int code);
void TamaSpriteDrawTurned(TamaRecord* bullet);
void TamaUpdateSpin(TamaRecord* bullet);
void TamaUpdateShootable(TamaRecord* bullet);
void TamaUpdateAfterimage(TamaRecord* bullet);
void TamaUpdateGrowing(TamaRecord* bullet);

void TamaSpawnPlain(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnTurned(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnSpin(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnShootable(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnLarge(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnAfterimage(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnGrowing(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnChain(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);
void TamaSpawnStill(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim);

// Kind-work word indices.
constexpr int TAMA_W_DYING = 0;            // shootable: 1 while the break plays
constexpr int TAMA_W_AFTER_COUNTER = 0;    // afterimage: spawn counter
constexpr int TAMA_W_AFTER_AGE = 1;        // afterimage: ages of the four slots (words 1..4)
constexpr int TAMA_P_AFTER_SPRITE = 4;     // afterimage: sprites in pointer slots 4..7
constexpr int TAMA_W_GROW_FRAMES = 0;      // growing: frame counter
