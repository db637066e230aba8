/*
 * Runs the bullets and lasers that can touch the players, using a fixed pool whose records pass
 * between a free list and three live lists: ordinary, shootable and laser. TamaInit resets the
 * pool and hangs the update, draw and clear passes on one object. Leaving the field or being
 * cancelled sets a record's kill field, and the draw pass later returns it to the free list, so
 * the hit and bomb walks do not release records themselves. Those walks fill the shared HitContext
 * before they call the damage and score functions, which read from it who earns the points.
 */
#include "src/game/tama.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"

#include "src/korun/krdeterm.h"

TamaRecord TamaPool[TAMA_POOL];
TamaListHead TamaFreeList, TamaListOrdinary, TamaListShootable, TamaListLaser;
int TamaLiveCount;
KROBJECT* TamaObject;

// Lets a list head stand in as the prev of its first record, so Unlink needs no special case for
// the front. This holds only while next sits at the same offset in TamaListHead and TamaRecord.
static TamaRecord* HeadAsRecord(TamaListHead* head) { return reinterpret_cast<TamaRecord*>(head); }

// Inserts at the front. A walk already under way on this list therefore does not meet the new
// record.
void TamaLink(TamaListHead* list, TamaRecord* b) {
    b->prev = HeadAsRecord(list);
    b->next = list->next;
    if (list->next) list->next->prev = b;
    list->next = b;
}

static void Unlink(TamaRecord* b) {
    if (b->prev) b->prev->next = b->next;
    if (b->next) b->next->prev = b->prev;
    b->prev = b->next = nullptr;
}

// Back to the free list (singly linked through next).
static void Release(TamaRecord* b) {
    // The handler hears of the release first, while the sprite and the links are still in place.
    if (b->handler) b->handler(b, TAMA_MSG_FREE);
    if (b->sprite) krSpriteDestroy(b->sprite);
    b->sprite = nullptr;
    Unlink(b);
    b->next = TamaFreeList.next;
    TamaFreeList.next = b;
    --TamaLiveCount;
}

// Wipes the records without calling handlers or destroying sprites; TamaListClear is the path that
// does both.
void TamaPoolReset() {
    std::memset(TamaPool, 0, sizeof TamaPool);
    TamaFreeList = {};
    TamaListOrdinary = {};
    TamaListShootable = {};
    TamaListLaser = {};
    // Pushing from the last slot down leaves slot 0 at the head, so records are handed out in
    // ascending order after a reset.
    for (int i = TAMA_POOL - 1; i >= 0; --i) {
        TamaPool[i].next = TamaFreeList.next;
        TamaFreeList.next = &TamaPool[i];
    }
    TamaLiveCount = 0;
    BombActiveBits = 0;
}

// If no object can be made, the pool is still reset and null is returned. With destroyFunc set to
// TamaClearAll, destroying the object also releases every live record.
KROBJECT* TamaInit() {
    TamaPoolReset();
    KROBJECT* o = krObjectCreate();
    TamaObject = o;
    if (!o) return nullptr;
    std::strcpy(o->name, "TAMA");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags | 0x700) & ~0x80);
    krObjectMatrixFuncSet(o);
    o->updateFunc = TamaUpdateAll;
    krObjectDrawFuncSet(o, TamaDrawAll);
    o->destroyFunc = TamaClearAll;
    krObjectVisibleSet(o, 1);
    return o;
}

// Returns null when the pool is used up. The record counts as live at once but is on no list: the
// caller must link it, or no update, draw or hit pass will reach it.
TamaRecord* TamaAlloc() {
    TamaRecord* b = TamaFreeList.next;
    if (!b) return nullptr;
    TamaFreeList.next = b->next;
    // Clears from kill to the end of the record; the fields ahead of kill are not touched by this.
    std::memset(reinterpret_cast<char*>(b) + offsetof(TamaRecord, kill), 0,
                sizeof(TamaRecord) - offsetof(TamaRecord, kill));
    b->prev = b->next = nullptr;
    b->flags = TAMA_FLAG_COLLIDE;
    b->score = 100;
    ++TamaLiveCount;
    return b;
}

// Makes a shootable bullet, or returns null while any bomb bit is set or the pool is empty. The
// handler gets its create message last, so it can override the flags, score and functions set
// before it.
TamaRecord* TamaCreate(TamaHandlerFunc handler, TamaStepFunc update, TamaStepFunc draw) {
    if (BombActiveBits) return nullptr;
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(&TamaListShootable, b);
    b->flags |= TAMA_FLAG_SHOOTABLE;
    b->handler = handler;
    b->update = update;
    b->draw = draw;
    if (handler) handler(b, TAMA_MSG_CREATE);
    return b;
}

void TamaMove(TamaRecord* b) {
    if (b->speed != 0) {
        // A full turn is 65536 in heading and 512 in the table: heading 16384 gives index 128. The
        // cosine is the same table read a quarter turn, 128 entries, ahead.
        int i = b->heading * 512 / 65536;
        int sine = GameSineTable[i & 511], cosine = GameSineTable[(i + 128) & 511];
        b->x += cosine * b->speed / 256;
        b->y += sine * b->speed / 256;
        // The new speed takes effect on the next move. Sums from 0 to 31 are raised to 32, since a
        // speed of 0 would skip this whole block from then on: speed 40 with accel -10 gives 30,
        // stored as 32. A bullet that starts at speed 0 never accelerates.
        if (b->accel != 0) {
            b->speed += b->accel;
            if (uint32_t(b->speed) < 32) b->speed = 32;
        }
    }
    // Positions are in 1/256 units, so the limits are 384 units either way in y and 304 in x. The
    // test also covers bullets that stand still.
    if (b->y < -98304 || b->y >= 98304 || b->x < -77824 || b->x >= 77824) b->kill = 1;
}

void TamaSpritePlace(TamaRecord* b) {
    KRSPRITE* s = b->sprite;
    if (!s) return;
    // The picture is turned: the game's y runs along screen x and its x along screen y, with the
    // origin at (320, 240). The depth must not be 0, as z is its negative reciprocal.
    s->x = int32_t(float(b->y) * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(float(b->x) * COORD_SCREEN_K + 240.0f);
    s->z = -1.0f / b->depth;
    s->angleOffset = 0xC000;
}

static int AngleToward(int player, int32_t x, int32_t y) {
    const JikiPoint* p = JikiPositionGet(player);
    // 10430.38 is 65536 / 2 pi, turning radians into heading units. A player straight along +y
    // gives 16384 and one along -y gives -16384, which the caller's mask turns into 49152. Angle 0
    // points along +x, as in TamaMove.
    double a = std::atan2(double(p->y) - double(y), double(p->x) - double(x)) * 10430.38;
    return int(a);
}

// Bits 16 to 19 of the code choose the target and the low 16 bits are an offset added to the aim;
// other selectors return the low bits as a fixed heading. With code 0x1C000 and player 0 straight
// along +y, 16384 + 49152 wraps to 0.
int TamaAimAngle(uint32_t code, int32_t x, int32_t y) {
    int low = int(code & 0xFFFF);
    switch ((code >> 16) & 0xF) {
    case 1: return (AngleToward(0, x, y) + low) & 0xFFFF;
    case 2: return (AngleToward(1, x, y) + low) & 0xFFFF;
    case 3: return (JikiAimAngle(4, x, y) + low) & 0xFFFF;
    default: return low;
    }
}

// Replaces any boxes the record had. The count is set only after the allocation succeeds, so a
// failure leaves 0 boxes and the hit loops skip them. New boxes are zeroed, and the tests ignore
// each one until bit 0 of its flags is set.
void TamaHitBoxAlloc(int n, TamaRecord* b) {
    if (n == 0) krAssertFailed("hitnum != 0", __func__, "tama", 1366);
    TamaHitBoxFree(b);
    if (n <= 0) return;
    b->hitBoxes = static_cast<TamaHitBox*>(krMallocMalloc("tama", size_t(n) * sizeof(TamaHitBox), 1370));
    if (!b->hitBoxes) return;
    std::memset(b->hitBoxes, 0, size_t(n) * sizeof(TamaHitBox));
    b->hitBoxCount = n;
}

void TamaHitBoxFree(TamaRecord* b) {
    krMallocFree(b->hitBoxes);
    b->hitBoxes = nullptr;
    b->hitBoxCount = 0;
}

// Shots credit their owner and area hits the player who caused them. A touch, or a player number
// out of range, credits nobody (-1).
static int CreditedPlayer() {
    int p = -1;
    if (HitContext.kind == HIT_KIND_SHOT) p = JtamaOwner(HitContext.shot);
    else if (HitContext.kind == HIT_KIND_AREA) p = HitContext.player;
    return (p >= 0 && p < JIKI_SLOTS) ? p : -1;
}

// The return value matters: TamaListCancel kills a bullet only when somebody was credited.
int TamaScoreCredit(TamaRecord* b) {
    int p = CreditedPlayer();
    if (p < 0) return 0;
    JikiScoreAdd(p, b->score * JikiMultiplier(p));
    return 1;
}

// The handler gets the hit message before the immunity flags are looked at, so it also hears of
// hits that take no hp. At 0 hp or less the score is paid and the cancel message sent, but kill is
// not set here; that is left to the handler. A shot that does not finish the bullet earns its
// owner 10.
void TamaDamage(TamaRecord* b, int32_t damage) {
    if (b->handler) b->handler(b, TAMA_MSG_HIT);
    if (HitContext.kind == HIT_KIND_TOUCH && (b->flags & TAMA_FLAG_NOTOUCHDAMAGE)) return;
    if (HitContext.kind == HIT_KIND_SHOT && (b->flags & TAMA_FLAG_NOSHOTDAMAGE)) return;
    b->hp -= damage;
    if (b->hp <= 0) {
        TamaScoreCredit(b);
        if (b->handler) b->handler(b, TAMA_MSG_CANCEL);
    } else if (HitContext.kind == HIT_KIND_SHOT) {
        int owner = JtamaOwner(HitContext.shot);
        if (owner >= 0) JikiScoreAdd(owner, 10);
    }
}

static void AreaContext(int player, TamaRecord* b) {
    HitContext = {};
    HitContext.kind = HIT_KIND_AREA;
    HitContext.player = player;
    HitContext.bullet = b;
    HitContext.struck = HIT_STRUCK_BULLET;
}

void TamaListCancel(TamaListHead* list, int player) {
    for (TamaRecord* b = list->next; b;) {
        TamaRecord* next = b->next;
        if (!(b->flags & TAMA_FLAG_NOBOMB)) {
            AreaContext(player, b);
            if (b->handler) b->handler(b, TAMA_MSG_CANCEL);
            if (TamaScoreCredit(b)) b->kill = 1;
        }
        b = next;
    }
}

// Unlike TamaListCancel this does not look at TAMA_FLAG_NOBOMB, and a bullet with more hp than
// TAMA_BOMB_DAMAGE survives.
void TamaListBombDamage(TamaListHead* list, int player) {
    for (TamaRecord* b = list->next; b;) {
        TamaRecord* next = b->next;
        AreaContext(player, b);
        TamaDamage(b, TAMA_BOMB_DAMAGE);
        b = next;
    }
}

void TamaBombClear(int player) {
    TamaListCancel(&TamaListOrdinary, player);
    TamaListBombDamage(&TamaListShootable, player);
    TamaListCancel(&TamaListLaser, player);
}

// Releases at once instead of waiting for the draw pass. Each Release unlinks the first record,
// which moves the head on and ends the loop.
void TamaListClear(TamaListHead* list) {
    while (list->next) Release(list->next);
}

// A null object empties the lists and leaves TamaObject as it is.
void TamaClearAll(KROBJECT* obj, void*) {
    TamaListClear(&TamaListOrdinary);
    TamaListClear(&TamaListShootable);
    TamaListClear(&TamaListLaser);
    if (obj && obj == TamaObject) TamaObject = nullptr;
}

// The order counts: TamaHitOverlays takes the first two entries as the octagon lists, so the
// lasers must stay last.
static TamaListHead* const kLists[3] = {&TamaListOrdinary, &TamaListShootable, &TamaListLaser};

void TamaUpdateAll(KROBJECT*, void*) {
    for (TamaListHead* list : kLists) {
        for (TamaRecord* b = list->next; b;) {
            // Read before the update, which may link new bullets. One added to the list being
            // walked waits for the next frame, while one added to a later list is still updated in
            // this pass.
            TamaRecord* next = b->next;
            if (b->update) b->update(b);
            b = next;
        }
    }
}

void HitOctagonOverlay(int32_t x, int32_t y, int radius, float depth, uint32_t colour);

// The debug overlays: octagons of bullets and their boxes, outlines of lasers.
static void TamaHitOverlays() {
    for (int l = 0; l < 2; ++l) {
        for (TamaRecord* b = kLists[l]->next; b; b = b->next) {
            if (!(b->flags & TAMA_FLAG_COLLIDE)) continue;
            HitOctagonOverlay(b->x, b->y, b->radius, -1.46f, 0xFFFF0000u);
            for (int i = 0; i < b->hitBoxCount; ++i) {
                const TamaHitBox& h = b->hitBoxes[i];
                if (h.flags & 1) HitOctagonOverlay(b->x + h.dx, b->y + h.dy, h.radius, -1.46f, 0xFFFF0000u);
            }
        }
    }
    for (TamaRecord* b = TamaListLaser.next; b; b = b->next) {
        if (!(b->flags & TAMA_FLAG_COLLIDE)) continue;
        double th = double(int16_t(b->heading)) * (2.0 * M_PI / 65536.0);
        double ax = std::cos(th) * b->laserHalfLength * 256.0, ay = std::sin(th) * b->laserHalfLength * 256.0;
        double wx = -std::sin(th) * b->laserHalfWidth * 256.0, wy = std::cos(th) * b->laserHalfWidth * 256.0;
        // The half length runs along the heading and the half width across it. At heading 0 with
        // halves 100 and 10, the first corner is (25600, 2560). The fifth point repeats the first
        // to close the line strip.
        const double cx[5] = {ax + wx, -ax + wx, -ax - wx, ax - wx, ax + wx};
        const double cy[5] = {ay + wy, -ay + wy, -ay - wy, ay - wy, ay + wy};
        KRPRIMVERTEX v[5];
        for (int i = 0; i < 5; ++i) {
            KRVECTOR s;
            CoordToScreen(&s, b->x + int32_t(cx[i]), b->y + int32_t(cy[i]), -1.48f);
            v[i] = {s.x, s.y, s.z, 0.0f, 0.0f, 0xFFFFFFFFu};
        }
        krPrimitiveDraw(v, nullptr, 5, KRPD_LINESTRIP);
    }
}

void TamaDrawAll(KROBJECT*, void*) {
    for (TamaListHead* list : kLists) {
        for (TamaRecord* b = list->next; b;) {
            TamaRecord* next = b->next;
            if (b->draw) b->draw(b);
            // A killed record is drawn once more before it goes. Only the value 1 releases it.
            if (b->kill == 1) Release(b);
            b = next;
        }
    }
    if (DevFlags & DEVFLAG_HITDISP) TamaHitOverlays();
}

// ---- bullets against a player ----

static bool ForcedBombMode(int player) {
    const JikiSlotRecord& s = JikiSlot[player];
    return GameMode == GAMEMODE_EASY && s.bomb >= 1 && s.invincible == 0;
}

// What a touch does: 0 go on, 1 stop the whole test.
static int Touch(int player, bool forced, TamaRecord* b) {
    // In forced bomb mode the touch becomes a message to the player, and neither side takes
    // damage. Otherwise the player is hurt first, and the walk stops if that switched the player's
    // collision off.
    JikiSlotRecord& s = JikiSlot[player];
    if (forced) {
        if (s.message) s.message(&s, JIKI_MSG_FORCED_BOMB);
        return 1;
    }
    HitContext = {};
    HitContext.kind = HIT_KIND_TOUCH;
    HitContext.player = player;
    HitContext.bullet = b;
    HitContext.struck = HIT_STRUCK_BULLET;
    JikiDamage(player);
    TamaDamage(b, TAMA_TOUCH_DAMAGE);
    return s.collision ? 0 : 1;
}

static bool OctagonTouch(int32_t px, int32_t py, int32_t x, int32_t y, int radius) {
    // The distance is measured to the bullet's edge, and misses are passed to HitThreatLower too.
    // One unit of slack counts as a touch: with radius 4, distances up to 1280 hit, since 1280 -
    // 1024 = 256.
    int32_t d = HitOctagonDistance(x, y, px, py) - radius * 256;
    HitThreatLower(d);
    return d <= 256;
}

static int OctagonList(TamaListHead* list, int player, bool forced, int32_t px, int32_t py) {
    for (TamaRecord* b = list->next; b;) {
        TamaRecord* next = b->next;
        if (b->flags & TAMA_FLAG_COLLIDE) {
            bool touched = OctagonTouch(px, py, b->x, b->y, b->radius);
            for (int i = 0; !touched && i < b->hitBoxCount; ++i) {
                const TamaHitBox& h = b->hitBoxes[i];
                if (h.flags & 1) touched = OctagonTouch(px, py, b->x + h.dx, b->y + h.dy, h.radius);
            }
            if (touched && Touch(player, forced, b)) return 1;
        }
        b = next;
    }
    return 0;
}

void TamaHitPlayer(int player) {
    if (player < 0 || player >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[player];
    if (!s.collision) return;
    bool forced = ForcedBombMode(player);
    const JikiPoint* pos = JikiPositionGet(player);
    // Copied once, so every test in this call uses the same position even if a touch moves the
    // player.
    int32_t px = pos->x, py = pos->y;
    if (OctagonList(&TamaListOrdinary, player, forced, px, py) || !s.collision) return;
    if (OctagonList(&TamaListShootable, player, forced, px, py) || !s.collision) return;
    for (TamaRecord* b = TamaListLaser.next; b;) {
        TamaRecord* next = b->next;
        if ((b->flags & TAMA_FLAG_COLLIDE) &&
            HitSegmentTest(px, py, b->laserHalfWidth, b->x, b->y, b->heading, b->laserHalfLength) &&
            Touch(player, forced, b))
            return;
        b = next;
    }
}

// ---- shots against bullets ----

static void ShotContext(JTAMA* shot, TamaRecord* b) {
    HitContext = {};
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.shot = shot;
    HitContext.player = JtamaOwner(shot);
    HitContext.bullet = b;
    HitContext.struck = HIT_STRUCK_BULLET;
}

int TamaHitByShot(JTAMA* shot) {
    HitShape shape = HitShapeOfShot(shot);
    for (TamaRecord* b = TamaListShootable.next; b;) {
        TamaRecord* next = b->next;
        if (b->flags & TAMA_FLAG_COLLIDE) {
            bool hit = HitCircleTest({b->x, b->y, b->radius}, shape);
            for (int i = 0; !hit && i < b->hitBoxCount; ++i) {
                const TamaHitBox& h = b->hitBoxes[i];
                if (h.flags & 1) hit = HitCircleTest({b->x + h.dx, b->y + h.dy, h.radius}, shape);
            }
            if (hit) {
                // Taken before the shot gets its messages, so the damage does not depend on what
                // they do to it.
                int32_t power = shot->power;
                ShotContext(shot, b);
                if (shot->message) shot->message(shot, 3);
                // Message 3 goes out for every bullet struck, message 4 only when the shot is
                // spent. A shot that is not spent carries on down the list and can strike several
                // bullets.
                bool spent = HitShotSpent(shot, HIT_STRUCK_BULLET, nullptr);
                if (spent && shot->message) shot->message(shot, 4);
                TamaDamage(b, power);
                if (spent) return 1;
            }
        }
        b = next;
    }
    return 0;
}

// Cancels ordinary bullets outright, whatever their hp, and tests only the main circle, not the
// extra boxes.
int TamaCancelByShot(JTAMA* shot) {
    uint16_t mask = 0;
    if (shot->flags & JTAMA_FLAG_SPECIAL_A) mask |= TAMA_FLAG_CLASS2;
    if (shot->flags & JTAMA_FLAG_SPECIAL_B) mask |= TAMA_FLAG_CLASS4;
    bool all = (shot->flags & JTAMA_FLAG_CANCEL_ALL) != 0;
    HitShape shape = HitShapeOfShot(shot);
    for (TamaRecord* b = TamaListOrdinary.next; b;) {
        TamaRecord* next = b->next;
        // A class match is enough by itself; TAMA_FLAG_NOSHOTDAMAGE shields a bullet only from the
        // cancel-all case.
        bool candidate = (b->flags & mask) != 0 || (all && !(b->flags & TAMA_FLAG_NOSHOTDAMAGE));
        if (candidate && HitCircleTest({b->x, b->y, b->radius}, shape)) {
            ShotContext(shot, b);
            // Read before the messages, so the credit does not depend on the shot's state after
            // them. Without an owner the bullet gets its cancel message, but kill is not set here.
            int owner = JtamaOwner(shot);
            if (shot->message) shot->message(shot, 3);
            bool spent = HitShotSpent(shot, HIT_STRUCK_BULLET, nullptr);
            if (spent && shot->message) shot->message(shot, 4);
            if (b->handler) b->handler(b, TAMA_MSG_CANCEL);
            if (owner >= 0) {
                JikiScoreAdd(owner, b->score * JikiMultiplier(owner));
                b->kill = 1;
            }
            if (spent) return 1;
        }
        b = next;
    }
    return 0;
}
