/*
 * Runs score pop-ups as effect records. A mark or item call takes a slot, fills its record and
 * makes the sprites; the record's update, Step, then moves, colours and counts it down, and its
 * kill hook frees the sprites and empties the slot. The slot table points at the record and the
 * record holds its slot number, and both are compared before a slot is reused or cleared. Textures
 * have to be taken first, as a record made without them runs with no sprites.
 */
#include "src/game/scorepop.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/korun/krdevice.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

EffectRecord* ScorePopupSlot[SCOREPOP_SLOTS];

namespace {
KRTEXTURE* sMark;
KRTEXTURE* sDigits;
// Cel sizes of the two pictures: the marks a column of 14 cels of 64 x 32 (x2..x8 small at
// 0..6, large at 7..13), the digits a row of 22 cels of 16 x 16 (0..9, "x", then the x8 set).
constexpr int kMarkW = 64, kMarkH = 32, kDigitW = 16, kDigitH = 16;
constexpr uint8_t kPulse12[12] = {128, 153, 180, 204, 180, 153, 128, 115, 102, 90, 102, 115};
constexpr uint8_t kPulse4[4] = {128, 192, 128, 103};

ScorePopup* Pop(EffectRecord* r) { return EffectUser<ScorePopup>(r); }

KRSPRITE* SpriteMake(KRTEXTURE* t) {
    if (!t) return nullptr;
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    krMaterialTextureSet(t, s->mat);
    s->flags |= KRSP_DISP;
    return s;
}

// Each pointer is nulled after its sprite is destroyed, so Take and Kill can both run this on one
// record without a double destroy.
void SpritesFree(ScorePopup* p) {
    for (void*& v : p->sprite) {
        if (v) krSpriteDestroy(static_cast<KRSPRITE*>(v));
        v = nullptr;
    }
}

void Place(KRSPRITE* s, int32_t x, int32_t y, uint32_t colour) {
    if (!s) return;
    KRVECTOR v{};
    CoordToScreen(&v, x, y, -1.46f);
    s->x = int32_t(v.x);
    s->y = int32_t(v.y);
    s->z = 1.0f / 1.46f;
    s->angleOffset = CoordPresetCurrent ? CoordPresetCurrent->angle : 0;
    s->mat->colour[0] = uint8_t(colour >> 16);
    s->mat->colour[1] = uint8_t(colour >> 8);
    s->mat->colour[2] = uint8_t(colour);
    s->mat->colour[3] = uint8_t(colour >> 24);
}

// 0..255 across the fade-in and fade-out windows, 0 between.
int Fade(const ScorePopup* p, int window) {
    const int age = p->life - p->frames;
    if (age < window) return 255 - age * 255 / window;
    if (p->frames <= window) return 255 - (p->frames - 1) * 255 / window;
    return 0;
}

void Step(EffectRecord* r) {
    ScorePopup* p = Pop(r);
    // The step that finds 0 only ends the record, so a life of 40 gives 40 placed steps before it.
    if (p->frames <= 0) {
        EffectKill(r);
        return;
    }
    if (p->kind == SCOREPOP_KIND_ITEM) {
        // Bit 1 of the counter flips the brightness every two steps: dull at 0 and 1, bright at 2
        // and 3.
        const bool bright = (p->counter >> 1) & 1;
        p->colour = !bright ? 0x80808080u : p->multiplier == 8 ? 0x80D0D0A0u : 0x80C0C0C0u;
        for (int i = 0; i < p->glyphs; ++i) {
            auto* s = static_cast<KRSPRITE*>(p->sprite[i]);
            if (!s) continue;
            // Glyphs stand 8 units apart in Fixed8: three of them get the offsets -12, -4 and 4.
            Place(s, p->x + (-4 * p->glyphs + 8 * i) * 256, p->y, p->colour);
        }
    } else {
        const bool large = p->kind == SCOREPOP_KIND_LARGE;
        const int g = large ? kPulse12[p->counter % 12] : kPulse4[p->counter % 4];
        // At x8 blue stays at 128 and only green pulses; for the other multipliers green and blue
        // pulse together.
        const int b = p->multiplier == 8 ? 128 : g;
        // Fade 255 gives alpha 0 and Fade 0 gives 128, the highest alpha a mark reaches.
        const int a = (256 - Fade(p, large ? 15 : 10)) / 2;
        p->colour = uint32_t(a) << 24 | 128u << 16 | uint32_t(g) << 8 | uint32_t(b);
        Place(static_cast<KRSPRITE*>(p->sprite[0]), p->x + (large ? -9472 : -4608), p->y + (large ? 8704 : 4096),
              p->colour);
    }
    p->y += 256;
    ++p->counter;
    --p->frames;
}

void Kill(EffectRecord* r) {
    ScorePopup* p = Pop(r);
    SpritesFree(p);
    // The slot is cleared only while it still points at this record; otherwise the entry of a
    // later pop-up would be lost.
    if (p->slot >= 0 && p->slot < SCOREPOP_SLOTS && ScorePopupSlot[p->slot] == r) ScorePopupSlot[p->slot] = nullptr;
}

// The record of a slot: the one it holds (its pictures dropped), or a new one; null when the
// effect pool is empty.
EffectRecord* Take(int slot) {
    EffectRecord* r = ScorePopupSlot[slot];
    // A stale pointer may now belong to some other effect, so the kill hook and the slot number
    // must both match before the record is reused.
    if (r && (r->kill != Kill || Pop(r)->slot != slot)) r = ScorePopupSlot[slot] = nullptr;  // the pool was reset
    if (r) {
        SpritesFree(Pop(r));
    } else {
        r = EffectCreate();
        if (!r) return nullptr;
        ScorePopupSlot[slot] = r;
    }
    r->update = Step;
    r->draw = nullptr;
    r->kill = Kill;
    ScorePopup* p = Pop(r);
    // Cleared only after SpritesFree has run for a reused record, as the sprite pointers are wiped
    // here.
    std::memset(p, 0, sizeof *p);
    p->slot = slot;
    return r;
}

void Mark(int32_t x, int32_t y, int multiplier, bool large) {
    if (multiplier < 2 || multiplier > 8) return;
    EffectRecord* r = Take(ScorePopupSlotFind());
    if (!r) return;
    ScorePopup* p = Pop(r);
    p->x = x;
    p->y = y;
    p->multiplier = multiplier;
    p->kind = large ? SCOREPOP_KIND_LARGE : SCOREPOP_KIND_SMALL;
    p->life = p->frames = large ? 120 : 40;
    if (KRSPRITE* s = SpriteMake(sMark)) {
        // Small x2 is cel 0 and x8 cel 6; large x2 is cel 7 and x8 cel 13.
        const int cel = large ? multiplier + 5 : multiplier - 2;
        krMaterialRectSet(s->mat, 0, cel * kMarkH, kMarkW, kMarkH);
        s->originX = kMarkW / 2;
        s->originY = kMarkH / 2;
        p->sprite[0] = s;
    }
}
}  // namespace

void ScorePopupTexturesTake() {
    // Taken only while null, so a repeated call does not add a second use that ScorePopupFreeAll
    // would not release.
    if (!sMark) sMark = krTextureGetByID(SCOREPOP_TEX_MARK);
    if (!sDigits) sDigits = krTextureGetByID(SCOREPOP_TEX_DIGITS);
}

int ScorePopupSlotFind() {
    int best = 0, left = 0x7FFFFFFF;
    for (int i = 0; i < SCOREPOP_MARK_SLOTS; ++i) {
        if (!ScorePopupSlot[i]) return i;
        const int f = Pop(ScorePopupSlot[i])->frames;
        if (f < left) left = f, best = i;
    }
    return best;
}

ScorePopup* ScorePopupOf(int slot) {
    return slot >= 0 && slot < SCOREPOP_SLOTS && ScorePopupSlot[slot] ? Pop(ScorePopupSlot[slot]) : nullptr;
}

void ScorePopupMultiplier(int32_t x, int32_t y, int multiplier) { Mark(x, y, multiplier, true); }
void ScorePopupMultiplierSmall(int32_t x, int32_t y, int multiplier) { Mark(x, y, multiplier, false); }

void ScorePopupItem(int player, int32_t x, int32_t y, int value, int multiplier) {
    EffectRecord* r = Take(SCOREPOP_MARK_SLOTS + (player & 1));
    if (!r) return;
    ScorePopup* p = Pop(r);
    if (value < 0) value = 0;
    // Five digits plus "x" and the multiplier make seven glyphs, exactly the size of the glyph and
    // sprite arrays.
    if (value > 99999) value = 99999;
    p->x = x;
    p->y = y;
    p->value = value;
    p->multiplier = multiplier;
    p->kind = SCOREPOP_KIND_ITEM;
    p->life = p->frames = 40;
    int digits[5], n = 0;
    int v = value;
    // Digits come out lowest first and are reversed below; the loop runs once even for 0, so a
    // value of 0 shows one digit.
    do {
        digits[n++] = v % 10;
        v /= 10;
    } while (v && n < 5);
    // The x8 set starts at cel 11: 300 at x8 gives cels 14, 11, 11, then 21 for "x" and 19 for the
    // 8.
    const int set = multiplier == 8 ? 11 : 0;
    int g = 0;
    for (int i = n - 1; i >= 0; --i) p->glyph[g++] = set + digits[i];
    if (multiplier >= 2 && multiplier <= 8) {
        p->glyph[g++] = set + 10;
        p->glyph[g++] = set + multiplier;
    }
    p->glyphs = g;
    for (int i = 0; i < g; ++i) {
        KRSPRITE* s = SpriteMake(sDigits);
        if (!s) continue;
        krMaterialRectSet(s->mat, p->glyph[i] * kDigitW, 0, kDigitW, kDigitH);
        s->originX = kDigitW / 2;
        s->originY = kDigitH / 2;
        p->sprite[i] = s;
    }
}

void ScorePopupFreeAll() {
    // Records end before the textures are released, because their sprites' materials use those
    // textures.
    for (EffectRecord*& r : ScorePopupSlot)
        if (r) EffectKill(r);
    if (sMark) krTextureRelease(sMark);
    if (sDigits) krTextureRelease(sDigits);
    sMark = sDigits = nullptr;
}
