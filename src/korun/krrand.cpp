/*
 * Draws walk an index through the game generator's table, and Refill recomputes all 55 entries
 * once they are used up. The sequence depends only on the seed and the number of draws, which is
 * what lets krRandSeek replay it by stepping. The range helpers take one krRand draw each, so they
 * advance whichever generator the mode byte selects.
 */
#include "src/korun/krrand.h"

#include <bit>

uint8_t krRandMode = 1;
KRRAND_STATE krRandGame{};
KRRAND_STATE krRandCheckpoint{};
uint32_t krRandLcg = 0x1234;

namespace {
// 32-bit two's complement difference, brought back into [0, M).
inline int32_t SubMod(int32_t a, int32_t b) {
    // For example 3 - 5 gives -2, which becomes 1879048190.
    int32_t d = int32_t(uint32_t(a) - uint32_t(b));
    return d < 0 ? int32_t(uint32_t(d) + uint32_t(KRRAND_M)) : d;
}

void Refill(KRRAND_STATE& s) {
    int32_t* e = s.table;
    // The loop order matters: entries 1 to 24 use old values from 32 to 55, then entries 25 to 55
    // use values already renewed.
    for (int i = 1; i <= 24; ++i) e[i] = SubMod(e[i], e[i + 31]);
    for (int i = 25; i <= 55; ++i) e[i] = SubMod(e[i], e[i - 24]);
}

inline void Step(KRRAND_STATE& s) {
    ++s.count;
    if (++s.index > KRRAND_TABLE) {
        Refill(s);
        s.index = 1;
    }
}

void Advance(KRRAND_STATE& s, uint32_t draws) {
    for (uint32_t i = 0; i < draws; ++i) Step(s);
}
}  // namespace

void krRandSeed(int32_t seed) {
    KRRAND_STATE& s = krRandGame;
    s.table[55] = seed;
    int32_t mj = seed, mk = 1;
    for (int k = 1; k <= 54; ++k) {
        // 21 and 55 share no factor, so k = 1 to 54 fills each of the entries 1 to 54 once,
        // scattered: 21, 42, 8 and so on.
        int ii = (21 * k) % 55;
        s.table[ii] = mk;
        mk = SubMod(mj, mk);
        mj = s.table[ii];
    }
    for (int r = 0; r < 3; ++r) Refill(s);
    // At 55 the first draw refills the table and returns entry 1.
    s.index = 55;
    s.count = 0;
    krRandLcg = 0x1234;
}

uint32_t krRand() {
    if (krRandMode) {
        krRandLcg = krRandLcg * 1566083941u + 1u;
        return krRandLcg;
    }
    Step(krRandGame);
    return uint32_t(krRandGame.table[krRandGame.index]);
}

void krRandSeek(uint32_t n) {
    if (n == 0) {
        krRandSeed(0);
        return;
    }
    int64_t d = int64_t(n) - int64_t(krRandGame.count);
    if (d >= 0 && d < 65535) {
        Advance(krRandGame, uint32_t(d));
        krRandGame.count = n;
        return;
    }
    int64_t e = int64_t(n) - int64_t(krRandCheckpoint.count);
    if (e > -256 && e < 65535) {
        krRandGame = krRandCheckpoint;
        if (e > 0) Advance(krRandGame, uint32_t(e));
    }
}

void krRandCheckpointSave() { krRandCheckpoint = krRandGame; }

int krRandInt(int n) { return int((int64_t(krRand() & 0xFFFF) * n) >> 16); }

int krRandRange(int a, int b) {
    int lo = a < b ? a : b, hi = a < b ? b : a;
    // With a = 1 and b = 6, a low half of 0xFFFF gives 1 + 5 = 6, so the upper end is reached but
    // not passed.
    return lo + int((int64_t(krRand() & 0xFFFF) * (int64_t(hi) - lo + 1)) >> 16);
}

float krRandFloat(float x) {
    float f = std::bit_cast<float>(0x3F800000u | (krRand() & 0x7FFFFFu));
    return (f - 1.0f) * x;
}
