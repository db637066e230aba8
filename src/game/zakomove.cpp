/*
 * Moves one small enemy per call of ZakoExecuteTableFunc, in units of 1/256 pixel and 16-bit
 * angles. ZakoMoveCreate allocates the state and runs the create half of a table row; the execute
 * half then changes speed, heading or position, and the common code copies the result to the work
 * record, the model and the first hit part. A death only swaps the type in the same state, and its
 * execute clears the record's id. ZakoMoveFree must still release the state and its counters. The
 * execute functions don't test for a missing state, since ZakoExecuteTableFunc has done so.
 */
#include "src/game/zakomove.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/tekihelp.h"
#include "src/game/zako.h"
#include "src/game/zakoatk.h"
#include "src/game/zakomod.h"
#include "src/korun/krassert.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/vecmat.h"

#include "src/korun/krdeterm.h"

namespace {
ZakoMoveState* MoveOf(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    return w ? w->move : nullptr;
}
// The result is always a valid index for the kind tables: a missing work record or descriptor, or
// a kind outside 0 to 11, counts as kind 0.
int KindOf(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    return w && w->desc && w->desc->kind >= 0 && w->desc->kind < ZAKO_KINDS ? w->desc->kind : 0;
}
// A missing parameter list reads as zeros, so a row can be created with null. A present list must
// reach the highest index its type reads, p9 for Exec9.
int32_t P(const ZakoMoveState* m, int i) { return m->params ? m->params[i] : 0; }
// A divisor from the data: 0 would be a crash; it counts as 1.
int32_t Div(int32_t d) { return d == 0 ? 1 : d; }
int R16() { return int(krRand() & 0xFFFF); }

// PolarMoveStep works on its own record; only the position is copied back, so speed and heading
// keep their values.
void Polar(ZakoMoveState* m) {
    PolarMove pm = {m->x, m->y, m->speed, m->heading};
    PolarMoveStep(&pm);
    m->x = pm.x;
    m->y = pm.y;
}

// Allocates the two counters zeroed on first use and returns the same block afterwards. If the
// allocation fails, the static pair is returned, so callers need no null test; that pair is common
// to all enemies without a block.
int32_t* Work(ZakoMoveState* m) {
    if (!m->work) {
        m->work = static_cast<int32_t*>(krMallocMalloc("zakomove", 2 * sizeof(int32_t), 167));
        if (m->work) m->work[0] = m->work[1] = 0;
    }
    static int32_t spare[2];
    return m->work ? m->work : spare;
}

// Common start of every flight create: scale, edge placement, position into the move state.
ZakoMoveState* FlightStart(TekiRecord* e, const int32_t* p, int32_t scale = 2048) {
    ZakoMoveState* m = MoveOf(e);
    if (!m) return nullptr;
    // The pointer is kept, not copied, so the descriptor must outlive the move state.
    m->params = p;
    m->scale = scale;
    // Needs the scale set above for its margin, and replaces edge codes in the work position, so x
    // and y may be read only after it.
    ZakoEdgePlace(e);
    ZakoWork* w = ZakoWorkOf(e);
    m->x = w->x;
    m->y = w->y;
    return m;
}

void Create0(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
    }
}
// Aims once, at the target stored in the work record; ExecFlight then flies straight on.
// CreateChosen asks JikiTargetChoose for the target instead.
void CreateAimed(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = JikiAimAngle(ZakoWorkOf(e)->target, m->x, m->y);
        m->speed = P(m, 0);
    }
}
void CreateChosen(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        const JikiPoint* t = JikiPositionGet(JikiTargetChoose());
        // 10430.38 is 32768 / pi, radians to 16-bit angle: straight toward -y is -pi / 2, which
        // gives -16384, and the mask makes it 0xC000.
        m->heading = int(std::atan2(double(t->y) - m->y, double(t->x) - m->x) * 10430.38) & 0xFFFF;
        m->speed = P(m, 0);
    }
}
void Create2(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = P(m, 3);
        Work(m)[1] = P(m, 4);
    }
}
void Create3(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = P(m, 2);
    }
}
// Serves both Exec4 and Exec5, which time their phases by the step count in word 0.
void CreateTimed(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = 0;
    }
}
void Create6(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = 0;
        // Bit 15 is set for headings 0x8000 to 0xFFFF, the half turn toward -y. Exec6 needs it to
        // tell when a player has been passed.
        Work(m)[1] = (P(m, 0) >> 15) & 1;
    }
}
void CreateWeave(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = 0xC000;
        m->speed = P(m, 0);
        Work(m)[0] = P(m, 3);
        // The centre of the sway. FlightStart has already replaced an edge code, so this is the
        // real start x.
        Work(m)[1] = m->x;
    }
}
void Create8(TekiRecord* e, const int32_t* p) {
    if (ZakoMoveState* m = FlightStart(e, p)) {
        m->heading = P(m, 0);
        m->speed = P(m, 2);
        Work(m)[0] = 0;
        Work(m)[1] = P(m, 4);
    }
}
void CreateApproach(TekiRecord* e, const int32_t* p) {
    // p3 is the start size in percent: 50 gives 1024, half of full size. It is read from p because
    // FlightStart needs the scale before the parameters are in the state.
    int32_t scale = p ? p[3] * 2048 / 100 : 2048;
    if (ZakoMoveState* m = FlightStart(e, p, scale)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = 0;
        Work(m)[1] = P(m, 4);
        ZakoModelSizeByScale(e, m->scale);
        ZakoLightsByScale(e, m->scale);
    }
}
void CreateFar(TekiRecord* e, const int32_t* p) {
    int32_t scale = p ? p[2] * 2048 / 100 : 2048;
    if (ZakoMoveState* m = FlightStart(e, p, scale)) {
        m->heading = P(m, 0);
        m->speed = P(m, 1);
        Work(m)[0] = 0;
        Work(m)[1] = P(m, 3);
        ZakoModelSizeByScale(e, m->scale);
        ZakoLightsByScale(e, m->scale);
    }
}

void ExecFlight(TekiRecord* e) { Polar(MoveOf(e)); }

// Brakes, stops and flies back. While n falls from p3 to 0, speed goes linearly from p1 to p2;
// then the enemy stands for p4 steps, the last of which turns the heading by half a turn, and n
// counts up again. With p1 = 800, p2 = 200 and p3 = 60, n = 30 gives 200 + 30 * 600 / 60 = 500.
void Exec2(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& n = w[0];
    int32_t& pause = w[1];
    int32_t p1 = P(m, 1), p2 = P(m, 2), p3 = Div(P(m, 3));
    if (pause > 0) {
        if (n > 0) {
            --n;
            m->speed = p2 + n * (p1 - p2) / p3;
        } else {
            --pause;
            m->speed = 0;
            if (pause == 0) m->heading = (m->heading + 0x8000) & 0xFFFF;
        }
    } else {
        ++n;
        m->speed = p2 + n * (p1 - p2) / p3;
    }
    Polar(m);
}

void Exec3(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t& delay = Work(m)[0];
    // The delay runs through 0 to -1, so p2 = 3 holds the start speed for four steps and the fifth
    // is the first to change it.
    if (delay >= 0) {
        --delay;
    } else {
        int32_t target = P(m, 3), step = P(m, 4);
        // The step carries its own sign: speeding up needs a positive p4, slowing down a negative
        // one. The clamp lands exactly on the target, after which neither branch applies.
        if (m->speed < target) m->speed = std::min(m->speed + step, target);
        else if (m->speed > target) m->speed = std::max(m->speed + step, target);
    }
    Polar(m);
}

void Exec4(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t& t = Work(m)[0];
    int32_t p2 = P(m, 2);
    if (t == p2) m->speed = P(m, 3);
    // Both bounds are exclusive, so it aims anew on 299 steps and then keeps the last heading.
    if (t > p2 && t < p2 + 300) m->heading = JikiAimAngle(ZakoWorkOf(e)->target, m->x, m->y);
    ++t;
    Polar(m);
}

void Exec5(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t& t = Work(m)[0];
    int32_t p2 = P(m, 2);
    // Turns on exactly p4 steps, beginning with step p2: p2 = 30, p3 = 0x400 and p4 = 16 make a
    // quarter turn over steps 30 to 45.
    if (t >= p2 && t < p2 + P(m, 4)) m->heading = (m->heading + P(m, 3)) & 0xFFFF;
    ++t;
    Polar(m);
}

// Flies straight until it has passed a player, hangs still for 19 steps, then flies off sideways
// toward that player's side. stop is 0 while searching, 1 to 19 during the hang and 20 for the
// rest of the move.
void Exec6(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& stop = w[0];
    if (stop > 0 && stop < 20) {
        ++stop;
        return;
    }
    Polar(m);
    if (stop != 0) return;
    bool side = w[1] != 0;
    int chosen = -1;
    int32_t best = 0;
    for (int p = 0; p < JIKI_SLOTS; ++p) {
        if (!JikiCanPlay(p)) continue;
        const JikiPoint* pos = JikiPositionGet(p);
        // Flying toward -y, a player counts once its y is level with or above the enemy's; flying
        // toward +y it is the reverse.
        bool counts = side ? pos->y >= m->y : m->y >= pos->y;
        if (!counts) continue;
        int32_t dx = std::abs(pos->x - m->x);
        // The player nearest in x wins; on a tie the later slot replaces the earlier.
        if (chosen < 0 || dx <= best) {
            chosen = p;
            best = dx;
        }
    }
    if (chosen < 0) return;
    m->heading = JikiSlot[chosen].x < m->x ? 0x8000 : 0;
    stop = 1;
}

// Sets x from a sine about the stored centre instead of adding steps up, so rounding can't make
// the sway drift. With p2 = 120, t = 30 is angle 16384, sine 1, and x lies p1 pixels right of the
// centre.
void ExecWeave(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& t = w[0];
    int32_t p0 = P(m, 0), p1 = P(m, 1), p2 = Div(P(m, 2));
    // The product needs 64 bits, as t * 65536 overflows an int from t = 32768 on.
    int a = int16_t(uint16_t((int64_t(t) * 65536 / p2) & 0xFFFF));
    int32_t offset = int32_t(std::sin(double(a) * 3.14159265358979 / 32768.0) * p1 * 256.0);
    m->x = w[1] + offset;
    m->y -= p0;
    m->heading = int(std::atan2(double(p0), double(offset)) * 10430.38) & 0xFFFF;
    if (++t >= p2) t = 0;
}

// Slows from p2 to p3 over p4 steps, stands for p5 steps, then leaves on heading p1 and speeds up
// from p3 to p2. left is the countdown of the current phase and drops once per step, after the
// switch.
void Exec8(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& phase = w[0];
    int32_t& left = w[1];
    switch (phase) {
    case 0:
        if (left > 0) {
            // Dividing the remaining difference by the remaining steps hits the goal exactly at
            // left = 1, whatever was rounded off before: from 100 to 40 in three steps gives 80,
            // 60, 40.
            m->speed += (P(m, 3) - m->speed) / left;
        } else {
            m->speed = 0;
            left = P(m, 5);
            phase = 1;
        }
        break;
    case 1:
        if (left <= 0) {
            m->heading = P(m, 1);
            m->speed = P(m, 3);
            left = P(m, 4);
            phase = 2;
        }
        break;
    case 2:
        if (left > 0) m->speed += (P(m, 2) - m->speed) / left;
        else phase = 3;
        break;
    default: break;
    }
    --left;
    Polar(m);
}

// Curves in by p5 per step while growing to full size over p4 steps, stands, then leaves on
// heading p7 with start speed p9 and acceleration p8.
void Exec9(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& phase = w[0];
    int32_t& left = w[1];
    if (phase == 0) {
        m->heading = (m->heading + P(m, 5)) & 0xFFFF;
        if (left > 0) {
            m->speed += (P(m, 2) - m->speed) / left;
            m->scale += (2048 - m->scale) / left;
            ZakoModelSizeByScale(e, m->scale);
            ZakoLightsByScale(e, m->scale);
        } else {
            m->speed = 0;
            // ZakoExecuteTableFunc skips the parts of an enemy that isn't at full size, so this is
            // where it becomes touchable and hittable.
            ZakoPartsEnable(e);
            left = P(m, 6);
            phase = 1;
        }
    }
    // Tested in the same step as the phase change above, so p6 = 0 leaves at once. The else delays
    // the acceleration to the step after.
    if (phase == 1 && left <= 0) {
        m->heading = P(m, 7);
        m->speed = P(m, 9);
        phase = 2;
    } else if (phase == 2) {
        m->speed += P(m, 8);
    }
    --left;
    Polar(m);
}

// Flies at its start size, then grows to 2048 and reaches speed p5 over p4 steps, and gets its
// parts enabled last. A phase ends when left drops below 0, one step after its count: p3 = 10
// gives 11 steps.
void Exec10(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t* w = Work(m);
    int32_t& phase = w[0];
    int32_t& left = w[1];
    if (phase == 1 && left > 0) {
        m->speed += (P(m, 5) - m->speed) / left;
        m->scale += (2048 - m->scale) / left;
        ZakoModelSizeByScale(e, m->scale);
    }
    if (phase <= 1) ZakoLightsByScale(e, m->scale);
    --left;
    if (left < 0 && phase <= 1) {
        if (phase == 0) left = P(m, 4);
        else ZakoPartsEnable(e);
        ++phase;
    }
    Polar(m);
}

// ---- death moves ----

void FreshWork(TekiRecord* e, const int32_t*) {
    ZakoMoveState* m = MoveOf(e);
    if (!m) return;
    // A death reuses the enemy's move state, so the flight's counters are exchanged for a zeroed
    // pair.
    krMallocFree(m->work);
    m->work = nullptr;
    Work(m);
}
void NoCreate(TekiRecord*, const int32_t*) {}

void DeathEnd(TekiRecord* e) { e->id = 0; }

void DeathSmall(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    ExplosionSmallCreateSound(m->x, m->y);
    DeathEnd(e);
}
void DeathMedium(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    ExplosionMediumCreateSound(m->x, m->y);
    DeathEnd(e);
}
void DeathBurst(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t x = m->x, y = m->y;
    GameSoundPlay(34051);
    for (int i = 0; i < 3; ++i) {
        int a = R16();
        ExplosionSpriteCreate(x + 4 * SinTableCos(a), y + 4 * SinTableSin(a), a, 768, a, 1.0f);
    }
    ExplosionRingCreate(1024, x, y, 18, 18, 512, 255, 0, 20);
    ExplosionSpriteCreate(x, y, 0, 0, 0, 2.0f);
    PadVibrate(10);
    ExplosionSparksCreate(x, y, 350);
    DeathEnd(e);
}
void DeathLarge(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    ZakoWork* w = ZakoWorkOf(e);
    int32_t x = m->x, y = m->y;
    GameSoundPlay(50436);
    int facing = w && w->model ? w->model->facing : 0;
    // The two ends of the wreck lie at right angles to the facing, at equal offsets from the
    // centre.
    int b = (facing + 0x4000) & 0xFFFF;
    int32_t ox = SinTableCos(b) * 70, oy = SinTableSin(b) * 70;
    // The random term spans 0 to 7280, so with -3640 the piece flies within about 20 degrees of
    // its outward direction.
    ExplosionSpriteLargeCreate(x + ox, y + oy, (b - 3640 + ((R16() * 7281) >> 16)) & 0xFFFF, 512, 0, 1.8f);
    int a = R16();
    ExplosionSpriteCreate(x + ox, y + oy, a, 512, a, 1.5f);
    ExplosionSpriteLargeCreate(x, y, R16(), 256, 0, 2.2f);
    for (int i = 0; i < 2; ++i) {
        int c = R16();
        ExplosionSpriteCreate(x, y, c, 512, c, 2.0f);
    }
    // The far end's piece flies outward from its own end, opposite the near one (b + 0x8000); for
    // the usual facing of a ship flying down the field this is the same as -b.
    ExplosionSpriteLargeCreate(x - ox, y - oy, (b + 0x8000 - 3640 + ((R16() * 7281) >> 16)) & 0xFFFF, 512, 0, 1.9f);
    a = R16();
    ExplosionSpriteCreate(x - ox, y - oy, a, 512, a, 1.5f);
    ExplosionRingCreate(1024, x, y, 20, 20, 512, 255, 0, 22);
    ExplosionSparksCreate(x, y, 450);
    DeathEnd(e);
}
void DeathRing(TekiRecord* e) {
    ZakoMoveState* m = MoveOf(e);
    int32_t x = m->x, y = m->y;
    GameSoundPlay(50436);
    ExplosionSpriteLargeCreate(x, y, 0, 0, 0, 3.0f);
    for (int k = 0; k < 4; ++k) {
        // Each piece gets its own quarter turn plus a random part below 0x4000, so the four spread
        // round the whole circle.
        int c = (k * 0x4000 + R16() / 4) & 0xFFFF;
        ExplosionSpriteCreate(x + 30 * SinTableCos(c), y + 30 * SinTableSin(c), c, 512, c, 2.0f);
    }
    ExplosionRingCreate(1024, x, y, 20, 20, 512, 255, 0, 22);
    ExplosionSparksCreate(x, y, 450);
    DeathEnd(e);
}
}  // namespace

// The index is the move type stored in descriptors, so the order is fixed: ZAKO_MOVE_DEATH_FIRST
// and ZakoDeathType name the death rows by number, and the depth choice in ZakoExecuteTableFunc
// names 9 and 10.
const ZakoMoveRow ZakoMoveTable[ZAKO_MOVE_TYPES] = {
    {Create0, ExecFlight},       {CreateAimed, ExecFlight}, {Create2, Exec2},       {Create3, Exec3},
    {CreateTimed, Exec4},        {CreateTimed, Exec5},      {Create6, Exec6},       {CreateWeave, ExecWeave},
    {Create8, Exec8},            {CreateApproach, Exec9},   {CreateFar, Exec10},    {CreateChosen, ExecFlight},
    {NoCreate, DeathSmall},      {NoCreate, DeathMedium},   {NoCreate, DeathBurst}, {FreshWork, DeathLarge},
    {FreshWork, DeathRing},      {FreshWork, ZakoMoveVanish},
};

int ZakoMargin(int kind, int scale) {
    static const int kMargins[ZAKO_KINDS] = {32, 42, 20, 50, 100, 60, 50, 180, 130, 150, 50, 26};
    if (kind < 0 || kind >= ZAKO_KINDS) kind = 0;
    return kMargins[kind] * scale / 2048;
}

// The depth changes by 0.2 per 2048 of scale but is clamped early: below about 1946 it stays at
// -1.54, above about 2867 at -1.45.
float ZakoDepthByScale(int scale) {
    if (scale < 2048) return std::max(-1.53f - float(2048 - scale) * 0.00009765625f, -1.54f);
    if (scale > 2048) return std::min(-1.53f + float(scale - 2048) * 0.00009765625f, -1.45f);
    return -1.53f;
}

// Kinds 0 to 11 all have a case; any other value gets 17, which vanishes without an explosion.
int ZakoDeathType(int kind) {
    switch (kind) {
    case 0: case 2: return 12;
    case 1: case 3: case 11: return 13;
    case 4: case 5: case 6: case 10: return 14;
    case 7: return 15;
    case 8: case 9: return 16;
    default: return 17;
    }
}

void ZakoEdgePlace(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoMoveState* m = MoveOf(e);
    if (!w || !m) return;
    int a = ZakoMargin(KindOf(e), m->scale);
    // An edge code is matched as a whole position, and other coordinates stay as given. Kind 0 at
    // full size has margin 32, so its left edge place is -272 pixels.
    switch (w->x) {
    case ZAKO_EDGE_XMINUS * 256: w->x = (-a - 240) * 256; break;
    case ZAKO_EDGE_XPLUS * 256: w->x = (a + 240) * 256; break;
    case ZAKO_EDGE_XRANDOM * 256: w->x = (int(krRand() % 480) - 240) * 256; break;
    default: break;
    }
    switch (w->y) {
    case ZAKO_EDGE_YPLUS * 256: w->y = (a + 320) * 256; break;
    case ZAKO_EDGE_YMINUS * 256: w->y = (-a - 320) * 256; break;
    case ZAKO_EDGE_YRANDOM * 256: w->y = (int(krRand() % 640) - 320) * 256; break;
    default: break;
    }
}

// The descriptor holds the type, the attack delay and then the parameters. Null selects type 17,
// so the enemy vanishes on its first step. A state already in the work record is not released
// here; ZakoMoveFree must come first.
void ZakoMoveCreate(const int32_t* desc, TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    auto* m = static_cast<ZakoMoveState*>(krMallocMalloc("zakomove", sizeof(ZakoMoveState), 130));
    w->move = m;
    if (!m) return;
    std::memset(m, 0, sizeof *m);
    m->scale = 2048;
    m->type = desc ? desc[0] : 17;
    m->attackDelay = desc ? desc[1] : 0;
    if (m->type < 0 || m->type >= ZAKO_MOVE_TYPES) {
        krAssertFailed("(pmove->type < MOVETYPE_MAX)", "ZakoMoveCreate", "zakomove", 1330);
        // Keeps later table lookups in range; the enemy vanishes on its next step.
        m->type = 17;
        return;
    }
    ZakoMoveTable[m->type].create(e, desc ? desc + 2 : nullptr);
    w->x = m->x;
    w->y = m->y;
    ZakoFacingInit(e);
}

void ZakoPartsEnable(TekiRecord* e) {
    for (int i = 0; i < e->partCount; ++i) e->part(i)->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
}

void ZakoMoveVanish(TekiRecord* e) { e->id = 0; }

// The parts go off first, so nothing hits the enemy even when it has no state. The explosion comes
// from the death row's execute, at the next table call.
void ZakoDeathStart(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoMoveState* m = MoveOf(e);
    for (int i = 0; i < e->partCount; ++i) e->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    if (!w || !m) {
        e->id = 0;
        return;
    }
    w->dying = 1;
    m->type = ZakoDeathType(KindOf(e));
    ZakoMoveTable[m->type].create(e, nullptr);
}

void ZakoMoveFree(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w || !w->move) return;
    if (w->move->type < 0 || w->move->type >= ZAKO_MOVE_TYPES)
        krAssertFailed("(pmove->type < MOVETYPE_MAX)", "ZakoMoveFree", "zakomove", 1458);
    // The state owns its counters, so they are released before it. The null stored below makes a
    // second call return at once.
    krMallocFree(w->move->work);
    krMallocFree(w->move);
    w->move = nullptr;
}

void ZakoExecuteTableFunc(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoMoveState* m = MoveOf(e);
    if (!w || !m) return;
    if (m->type < 0 || m->type >= ZAKO_MOVE_TYPES) {
        krAssertFailed("(pmove->type < MOVETYPE_MAX)", "ZakoExecuteTableFunc", "zakomove", 1356);
        return;
    }
    // A delay of 3 is counted down on three steps and the attack starts on the fourth.
    if (!ZakoAttackEnabled(e)) {
        if (m->attackDelay > 0) --m->attackDelay;
        else ZakoAttackEnable(e);
    }
    // Changes the type before the table call, so the death row runs in this same step.
    if (ZakoWave.attacksOff && !w->dying) ZakoDeathStart(e);
    m->prevHeading = m->heading;
    ZakoMoveTable[m->type].execute(e);
    if (m->type >= ZAKO_MOVE_DEATH_FIRST) return;  // a death move has ended the enemy
    w->x = m->x;
    w->y = m->y;
    if (e->model) {
        float depth = (m->type == 9 || m->type == 10) ? ZakoDepthByScale(m->scale) : -1.53f;
        CoordObjectPosSet(e->model, m->x, m->y, depth);
        e->model->pos[3] = 1.0f;
    }
    ++m->steps;
    // The parts come on in step 2, after the model has been placed once. At a scale other than
    // 2048 that is left to Exec9 or Exec10, but from step 3 on part 0 follows the model in either
    // case.
    if (m->steps == 1) {
        // first step: nothing
    } else if (m->steps == 2 && m->scale != 2048) {
        // stays uncollidable until its move enables the parts
    } else {
        if (m->steps == 2) ZakoPartsEnable(e);
        if (e->partCount > 0) {
            TekiPart* p = e->part(0);
            if (e->model) {
                KRVECTOR off = {p->ox, p->oy, p->oz}, out;
                krPointTransform(&e->model->mtx, &off, &out);
                p->x = int32_t(out.x * 2560000.0f);
                p->y = int32_t(out.y * 2560000.0f);
            } else {
                p->x = m->x;
                p->y = m->y;
            }
        }
    }
    // The limits are one pixel wider than the places ZakoEdgePlace assigns, so an enemy standing
    // exactly on its edge place is not removed.
    int a = ZakoMargin(KindOf(e), m->scale);
    if (m->x < -(a + 241) * 256 || m->x > (a + 241) * 256 || m->y < -(a + 321) * 256 || m->y > (a + 321) * 256) e->id = 0;
}
