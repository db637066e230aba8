/*
 * Turns hits on an indexed record into timed volleys, and kills into a burst. CounterArm wakes a
 * record when a player's shot lands; CounterFireStep then advances it one call at a time, fires by
 * the record's pattern and disarms it when hits stop coming. CounterReset picks the pattern, which
 * arming leaves alone. Angles are 16-bit turns, 65536 to the circle, and the bullets leave through
 * BulletSpawnTable.
 */
#include "src/game/counter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/tamakind.h"
#include "src/korun/krrand.h"

#include "src/korun/krdeterm.h"

CounterRecord CounterTable[COUNTER_RECORDS];

// Pattern 0: {frames between volleys, bullets per volley} for levels 0..14, then the end row.
static const int kEscalation[16][2] = {{1, 7},   {40, 7},  {40, 7},  {30, 9},  {30, 9},  {30, 9},
                                       {30, 9},  {30, 11}, {20, 11}, {20, 11}, {20, 11}, {20, 11},
                                       {20, 11}, {20, 13}, {10, 13}, {-1, -1}};
// Full width of the random cone by level, from about 20 degrees (3640) to about 200 (36408).
static const int kRange1[5] = {3640, 7281, 14563, 21845, 36408};
static const int kFrames1[5] = {5, 4, 3, 2, 1};
static const int kFrames2[5] = {5, 4, 3, 2, 2};

static bool Extreme() { return GameMode == GAMEMODE_EXTREME; }
// Sixteen random bits, so that (R16() * n) >> 16 gives 0 to n - 1.
static int R16() { return int(krRand() & 0xFFFF); }

void CounterReset(int index) {
    if (!Extreme() || index < 0 || index >= COUNTER_RECORDS) return;
    CounterRecord& c = CounterTable[index];
    c = {};
    c.pattern = GameCounterPattern == 3 ? krRandRange(0, 2) : GameCounterPattern;
}

void CounterResetAll() {
    if (!Extreme()) return;
    for (int i = 0; i < COUNTER_RECORDS; ++i) CounterReset(i);
}

void CounterArm(int index) {
    if (!Extreme() || index < 0 || index >= COUNTER_RECORDS) return;
    // HitContext must already describe the current hit. Area hits do not arm a record, although
    // CounterOnKill accepts them.
    if (HitContext.kind != HIT_KIND_SHOT || !JikiIsInPlay(JtamaOwner(HitContext.shot))) return;
    CounterRecord& c = CounterTable[index];
    // A hit on an armed record only clears idle, so its escalation carries on instead of starting
    // over.
    if (!c.armed) {
        c.armed = 1;
        c.level = c.timer = c.volley = c.spread = 0;
    }
    c.idle = 0;
}

// The angle from (x, y) to the chosen player, stored in the shared target position.
static int AngleToChosen(int32_t x, int32_t y) {
    const JikiPoint* p = JikiPositionGet(JikiTargetChoose());
    // 10430.38 is 65536 / (2 * pi): a quarter turn in radians becomes about 16384.
    return int(std::atan2(double(p->y) - double(y), double(p->x) - double(x)) * 10430.38);
}

static void Fire(int kind, int32_t x, int32_t y, int speed, int angle) {
    BulletSpawnTable[kind](x, y, kind, speed, uint32_t(angle & 0xFFFF));
}

void CounterAimedSpread(int32_t x, int32_t y, int n) {
    if (!Extreme()) return;
    // The count is made odd and at least 3, so one bullet takes the centre and the rest form
    // pairs: 8 becomes 9.
    if (n < 3) n = 3;
    if (!(n & 1)) ++n;
    int base = AngleToChosen(x, y);
    int centre = base + ((R16() * 1093) >> 16) - 546;
    Fire(3, x, y, 768, centre);
    int half = n / 2;
    for (int i = 1; i <= half; ++i) {
        // The outermost pair sits 9102 (50 degrees) off centre; with n = 7 the offsets are 3034,
        // 6068 and 9102.
        int off = 9102 * i / half;
        Fire(3, x, y, 768, centre + off);
        Fire(3, x, y, 768, centre - off);
    }
}

void CounterRandomAim(int range, int32_t x, int32_t y, int n) {
    if (!Extreme()) return;
    int base = AngleToChosen(x, y);
    for (int i = 0; i < n; ++i) {
        int speed = ((R16() * 257) >> 16) + 640;
        int low = -range / 2, high = range / 2;
        int off = low + ((R16() * (high - low + 1)) >> 16);
        Fire(3, x, y, speed, base + off);
    }
}

void CounterWideningAim(int spread, int32_t x, int32_t y, int n) {
    if (!Extreme()) return;
    int base = AngleToChosen(x, y);
    for (int i = 0; i < n; ++i) {
        int low = -spread / 2, high = spread / 2;
        // The product can pass 32 bits once spread nears 65536, hence the 64-bit step.
        int off = low + int((int64_t(R16()) * (high - low + 1)) >> 16);
        Fire(3, x, y, 768, base + off);
    }
}

void CounterFireStep(int32_t x, int index, int32_t y) {
    if (!Extreme() || index < 0 || index >= COUNTER_RECORDS) return;
    CounterRecord& c = CounterTable[index];
    if (!c.armed) return;
    // The 40th step in a row without a hit disarms the record and fires nothing.
    if (++c.idle >= 40) {
        c.armed = 0;
        return;
    }
    int t = ++c.timer;
    switch (c.pattern) {
    case 0:
        // Level 0 waits one step, so the first volley comes at once and the next 40 steps later.
        // Level 14 repeats without end.
        if (t >= kEscalation[c.level][0]) {
            c.timer = 0;
            CounterAimedSpread(x, y, kEscalation[c.level][1]);
            if (c.level < 14 && kEscalation[c.level + 1][0] >= 1) ++c.level;
        }
        break;
    case 1:
        if (t >= 120 && c.level < 4) {
            ++c.level;
            c.timer = 0;
        }
        if (c.volley == 0) CounterRandomAim(kRange1[c.level], x, y, c.level == 4 ? 2 : 1);
        if (++c.volley >= kFrames1[c.level]) c.volley = 0;
        break;
    default:
        if (t >= 120 && c.level < 4) {
            ++c.level;
            c.timer = 0;
        }
        if (c.volley == 0) {
            CounterWideningAim(c.spread, x, y, 1);
            // Spread starts at 0, so the first shot after arming is exactly on aim; growth stops
            // at a full circle.
            if (c.spread < 65536) c.spread = std::min(c.spread + krRandRange(728, 1037), 65536);
        }
        if (++c.volley >= kFrames2[c.level]) c.volley = 0;
        break;
    }
}

void CounterOnKill(int32_t x, int32_t y, int count) {
    if (!Extreme()) return;
    int killer = -1;
    if (HitContext.kind == HIT_KIND_SHOT) killer = JtamaOwner(HitContext.shot);
    else if (HitContext.kind == HIT_KIND_AREA) killer = HitContext.player;
    if (killer < 0 || !JikiIsInPlay(killer)) return;
    CounterKillFire(count, x, y, killer);
}

void CounterKillFire(int count, int32_t x, int32_t y, int player) {
    if (!Extreme() || !JikiIsInPlay(player)) return;
    // The player mark sits above the 16 angle bits; masking the offset below keeps a negative one
    // from disturbing it.
    uint32_t aim = player == 0 ? 0x10000u : 0x20000u;
    int pattern = GameCounterPattern == 3 ? CounterTable[0].pattern : GameCounterPattern;
    auto speed = [] { return ((R16() * 307) >> 16) + 615; };
    if (pattern == 0 || pattern == 1) {
        int n = pattern == 0 ? count : 3 * count;
        int span = count * (pattern == 0 ? 637 : 546);
        for (int i = 0; i < n; ++i) {
            int s = speed();
            int off = krRandRange(-span, span);
            BulletSpawnTable[1](x, y, 1, s, aim + uint32_t(off & 0xFFFF));
        }
    } else {
        // Three kills' worth gives 16 bullets, 4096 apart. They share one speed and one random
        // start, so the ring stays even.
        int bullets = count <= 1 ? 8 : count <= 3 ? 16 : count <= 10 ? 32 : 64;
        int step = 65536 / bullets;
        int s = speed();
        int start = R16();
        for (int i = 0; i < bullets; ++i) BulletSpawnTable[1](x, y, 1, s, uint32_t((start + i * step) & 0xFFFF));
    }
}
