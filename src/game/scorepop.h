// Score pop-ups: the multiplier marks x2..x8 that rise from a kill and the item value that
// rises from a pickup. Each is an effect record (src/game/effect.h) in one of 64 slots: 0..61
// shared by the marks, 62 and 63 one per player for items. An empty effect pool means no
// pop-up and nothing else. Main thread only.
#pragma once
#include <cstdint>

struct EffectRecord;
struct KRTEXTURE;

constexpr int SCOREPOP_SLOTS = 64, SCOREPOP_MARK_SLOTS = 62;
constexpr int SCOREPOP_KIND_SMALL = 0, SCOREPOP_KIND_LARGE = 1, SCOREPOP_KIND_ITEM = 2;

struct ScorePopup {
    int32_t slot;
    int32_t x, y;       // Fixed8
    int32_t multiplier;
    int32_t kind;
    int32_t frames;     // frames left
    int32_t value;
    int32_t counter;
    int32_t life;       // the kind's whole life
    uint32_t colour;    // the colour of the last step (ARGB)
    int32_t glyphs;     // item: glyphs shown
    int32_t glyph[7];   // item: the cel of each glyph (-1 hidden)
    void* sprite[7];    // KRSPRITE*: one mark, or five digits and two mark glyphs
};
extern EffectRecord* ScorePopupSlot[SCOREPOP_SLOTS];

// The two pictures ("game_vo.kar"): the marks, a column of 14 cels of 64 x 32 (x2..x8 small,
// then large), and the digits, a row of 22 cels of 16 x 16 (0..9, "x", then the x8 set).
constexpr uint32_t SCOREPOP_TEX_MARK = 0x800E000B, SCOREPOP_TEX_DIGITS = 0x800E0015;
// The stage start takes a use of each picture (a picture not found: the pop-ups run without
// it); ScorePopupFreeAll drops them.
void ScorePopupTexturesTake();
void ScorePopupMultiplier(int32_t x, int32_t y, int multiplier);
void ScorePopupMultiplierSmall(int32_t x, int32_t y, int multiplier);
void ScorePopupItem(int player, int32_t x, int32_t y, int value, int multiplier);
void ScorePopupFreeAll();
// The first empty mark slot, else the one with the fewest frames left (the first on ties).
int ScorePopupSlotFind();
// The pop-up a slot holds, or null.
ScorePopup* ScorePopupOf(int slot);
