/*
 * Keeps the enemies on one linked list and carries each through stepping, drawing, damage and
 * release. The update pass counts down the hit flash, moves parts with the model, runs the
 * record's own step and then frees it if its id is 0. The collision passes fill the shared
 * HitContext before they call a damage function, because TekiDamage and the scoring functions read
 * the player and the struck part back from it. The target searches walk the same list without
 * changing it.
 */
#include "src/game/teki.h"

#include <cstdlib>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/scorepop.h"
#include "src/game/zako.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"

#include "src/korun/krdeterm.h"

TekiRecord* TekiList;
uint16_t TekiIdLarge = 1;
uint16_t TekiIdSmall = 10000;
int32_t TekiLastDamage;
KROBJECT* TekiObject;

void TekiListReset() {
    TekiList = nullptr;
    TekiIdLarge = 1;
    TekiIdSmall = 10000;
}

uint16_t TekiIdLargeNext() {
    uint16_t id = TekiIdLarge;
    // Wraps to 1 and not to 0, since id 0 is the mark on which the update pass frees a record.
    // This range must stay apart from the small one: TekiDamage and TekiSmallCount tell the two
    // sorts of enemy by id range alone.
    TekiIdLarge = uint16_t(TekiIdLarge >= 5999 ? 1 : TekiIdLarge + 1);
    return id;
}

uint16_t TekiIdSmallNext() {
    uint16_t id = TekiIdSmall;
    TekiIdSmall = uint16_t(TekiIdSmall >= 15999 ? 10000 : TekiIdSmall + 1);
    return id;
}

TekiRecord* TekiAlloc(int n) {
    if (n < 0) n = 0;
    // The parts lie directly behind the header in the same block, which is where part(i) looks for
    // them. One free therefore releases both.
    size_t size = sizeof(TekiRecord) + size_t(n) * sizeof(TekiPart);
    auto* e = static_cast<TekiRecord*>(krMallocMalloc("teki", size, 187));
    if (!e) return nullptr;
    // Leaves the functions, work and model null and all part flags clear, so new parts neither
    // touch nor take hits until the caller sets their bits.
    std::memset(e, 0, size);
    e->flags = TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE;
    e->score = 1000;
    e->partCount = n;
    // Linking at the head means that an enemy spawned from another's update is not reached by the
    // pass in progress and takes its first step in the next one.
    e->next = TekiList;
    TekiList = e;
    return e;
}

void TekiWorkFree(TekiRecord* enemy) {
    krMallocFree(enemy->work);
    // Cleared because a destroy handler may free the work itself and TekiFree calls this again
    // straight afterwards; the second call must not see the old block.
    enemy->work = nullptr;
}

void TekiWorkAlloc(TekiRecord* enemy) {
    enemy->work = krMallocMalloc("teki", sizeof(ZakoWork), 388);
    if (enemy->work) std::memset(enemy->work, 0, sizeof(ZakoWork));
}

void TekiFree(TekiRecord* enemy) {
    if (!enemy) return;
    // The handler runs while the work block still exists, so it can release what the block points
    // to.
    if (enemy->event) enemy->event(enemy, TEKI_MSG_DESTROY);
    enemy->id = 0;
    TekiWorkFree(enemy);
    // Walks the links rather than the records, so the head of the list needs no special case. The
    // block is freed only once it has been found and unlinked.
    for (TekiRecord** link = &TekiList; *link; link = &(*link)->next) {
        if (*link == enemy) {
            *link = enemy->next;
            krMallocFree(enemy);
            return;
        }
    }
}

void TekiRemoveById(uint32_t id) {
    // Marking instead of freeing keeps the list intact for a walk that may be in progress further
    // up the call chain.
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e->id == id) e->id = 0;
}

void TekiDrawNone(TekiRecord*) {}

void TekiPartsFollowModel(TekiRecord* enemy) {
    if (!enemy->model) return;
    // A part whose node is missing from the model keeps its last position.
    for (int i = 1; i < enemy->partCount; ++i) {
        TekiPart* p = enemy->part(i);
        KROBJECT* node = krObjectSearchByID(enemy->model, uint32_t(p->node));
        if (!node) continue;
        KRVECTOR offset = {p->ox, p->oy, p->oz}, world;
        krPointTransform(&node->mtx, &offset, &world);
        p->wx = world.x;
        p->wy = world.y;
        p->wz = world.z;
        // Converts world units to Fixed8: a world x of 0.01 becomes 25600, which is 100 field
        // pixels.
        p->x = int32_t(world.x * 2560000.0f);
        p->y = int32_t(world.y * 2560000.0f);
    }
}

void TekiUpdateAll(KROBJECT*, void*) {
    for (TekiRecord* e = TekiList; e;) {
        // Read before the callbacks because e may be freed below. An update function must not free
        // its own record, whose id is read after it returns; it sets the id to 0 instead.
        TekiRecord* next = e->next;
        if (e->flash) --e->flash;
        // Done before the record's own step, so that step can read part positions already taken
        // from the model.
        TekiPartsFollowModel(e);
        if (e->update) e->update(e);
        if (e->id == 0) TekiFree(e);
        e = next;
    }
}

// The debug hit overlay: a red octagon of the radius around a field position.
void HitOctagonOverlay(int32_t x, int32_t y, int radius, float depth, uint32_t colour) {
    // Corners on a circle of radius 256, divided out again below: radius 16 puts the first corner
    // 16 units out and a diagonal one at 11.25 on each axis. The ninth entry repeats the first to
    // close the line strip.
    static const int kCorner[9][2] = {{256, 0}, {180, 180}, {0, 256}, {-180, 180}, {-256, 0},
                                      {-180, -180}, {0, -256}, {180, -180}, {256, 0}};
    KRVECTOR c;
    CoordToScreen(&c, x, y, depth);
    KRPRIMVERTEX v[9];
    for (int i = 0; i < 9; ++i) {
        v[i] = {c.x + float(kCorner[i][0] * radius) / 256.0f, c.y + float(kCorner[i][1] * radius) / 256.0f, c.z,
                0.0f, 0.0f, colour};
    }
    krPrimitiveDraw(v, nullptr, 9, KRPD_LINESTRIP);
}

void TekiDrawAll(KROBJECT*, void*) {
    for (TekiRecord* e = TekiList; e; e = e->next) {
        if (e->draw) e->draw(e);
        if ((DevFlags & DEVFLAG_HITDISP) && e->flags) {
            for (int i = 0; i < e->partCount; ++i) {
                const TekiPart* p = e->part(i);
                if (p->flags & (TEKI_PART_TOUCH | TEKI_PART_HITTABLE))
                    HitOctagonOverlay(p->x, p->y, p->radius, -1.53f, 0xFFFF0000u);
            }
        }
    }
}

// The loop ends because TekiFree unlinks the head each time. TekiObject is cleared only if it
// still names this object, so destroying an old object late does not lose a newer one.
void TekiFreeAll(KROBJECT* obj, void*) {
    while (TekiList) TekiFree(TekiList);
    if (TekiObject == obj) TekiObject = nullptr;
}

KROBJECT* TekiInit() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "TEKI");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags | 0x700) & ~0x80);
    krObjectMatrixFuncSet(o);
    o->updateFunc = TekiUpdateAll;
    krObjectDrawFuncSet(o, TekiDrawAll);
    o->destroyFunc = TekiFreeAll;
    krObjectGroupSet(o, 1);
    krObjectVisibleSet(o, 1);
    TekiObject = o;
    return o;
}

// ---- damage and scoring ----

// The lethal guard: a killing blow counts only while some slot in use can still play, or no
// slot is in use, or the tutorial's scripted input runs.
static bool LethalAllowed() {
    if (GameTutorialInput) return true;
    bool anyInUse = false;
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        if (!JikiIsActive(i)) continue;
        anyInUse = true;
        if (JikiCanPlay(i)) return true;
    }
    return !anyInUse;
}

// A hit is worth a flat 10 points, without the multiplier a kill gets. The sound plays even if no
// valid player is credited.
void TekiHitScoreAdd() {
    GameSoundPlay(TEKI_SOUND_HIT);
    if (HitContext.player >= 0 && HitContext.player < JIKI_SLOTS) JikiScoreAdd(HitContext.player, 10);
}

void TekiHitNoDamageSound() { GameSoundPlay(TEKI_SOUND_HIT_NODAMAGE); }

void TekiKillScore(int32_t x, int32_t y, int32_t score, bool large) {
    int player = HitContext.player;
    if (player < 0 || player >= JIKI_SLOTS) return;  // nobody to credit
    // A 1000-point enemy at multiplier 3 adds 3000. The popup shows the slot's level, read after
    // the score and the kill have been counted.
    JikiScoreAdd(player, score * JikiMultiplier(player));
    JikiKillStatsAdd(player);
    int shown = JikiSlot[player].level;
    if (large) ScorePopupMultiplier(x, y, shown);
    else ScorePopupMultiplierSmall(x, y, shown);
}

void TekiKillPopup(int32_t x, int32_t y) {
    int player = HitContext.player;
    int shown = (player >= 0 && player < JIKI_SLOTS) ? JikiSlot[player].level : 1;
    ScorePopupMultiplier(x, y, shown);
    JikiKillStatsAdd(player);
    CounterResetAll();
}

void TekiDamage(TekiRecord* enemy, int32_t damage) {
    if (enemy->flags & TEKI_FLAG_INVULNERABLE) damage = 0;
    // Stored after the invulnerable test, so a hit handler reads 0 for a hit that can do nothing.
    TekiLastDamage = damage;
    // A refused killing blow stops before the hit message: with 30 hit points and 30 damage the
    // enemy keeps its 30, and there is no flash, sound or score.
    if (damage > 0 && enemy->hp > 0 && damage >= enemy->hp && !LethalAllowed()) return;
    if (enemy->event) enemy->event(enemy, TEKI_MSG_HIT);
    // For these enemies the hit handler is the whole effect; hit points, score and sounds are left
    // alone here.
    if (enemy->flags & TEKI_FLAG_REPORTONLY) return;
    // Hit points are tested again since the handler may have changed them. An enemy already at 0
    // falls through to the no-damage sound, so a kill is not scored twice.
    if (damage > 0 && enemy->hp > 0) {
        enemy->hp -= damage;
        if (enemy->hp > 0) {
            enemy->flash = 4;
            TekiHitScoreAdd();
        } else {
            enemy->hp = 0;
            bool large = enemy->id >= 1 && enemy->id <= 5999;
            // The popup goes to the struck part, else to part 0, else to the field origin for an
            // enemy without parts.
            const TekiPart* p = HitContext.part ? HitContext.part : (enemy->partCount > 0 ? enemy->part(0) : nullptr);
            // Scored before the killed message, so the handler is free to change the score value
            // or the parts.
            TekiKillScore(p ? p->x : 0, p ? p->y : 0, enemy->score, large);
            if (enemy->event) enemy->event(enemy, TEKI_MSG_KILLED);
        }
    } else {
        TekiHitNoDamageSound();
    }
}

// ---- collision passes ----

static bool ForcedBombMode(int player) {
    const JikiSlotRecord& s = JikiSlot[player];
    return GameMode == GAMEMODE_EASY && s.bomb >= 1 && s.invincible == 0;
}

void TekiHitPlayer(int player) {
    if (player < 0 || player >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[player];
    bool forced = ForcedBombMode(player);
    const JikiPoint* pos = JikiPositionGet(player);
    // Copied once, so every enemy in this pass is tested against the same player position.
    int32_t px = pos->x, py = pos->y;
    for (TekiRecord* e = TekiList; e;) {
        TekiRecord* next = e->next;
        if (e->flags & TEKI_FLAG_TOUCH) {
            for (int i = 0; i < e->partCount; ++i) {
                TekiPart* p = e->part(i);
                if (!(p->flags & TEKI_PART_TOUCH)) continue;
                // Distance from the part's edge in Fixed8. With radius 16 and a centre distance of
                // 4300, d is 4300 - 4096 = 204, which is within the one pixel (256) that counts as
                // contact.
                int32_t d = HitOctagonDistance(p->x, p->y, px, py) - p->radius * 256;
                // Reported before the contact test, so near misses count towards the threat
                // distance too.
                HitThreatLower(d);
                if (d > 256) continue;
                if (forced) {
                    // The slot gets this message in place of damage, and one message ends the
                    // whole pass.
                    if (s.message) s.message(&s, JIKI_MSG_FORCED_BOMB);
                    return;
                }
                HitContext = {};
                HitContext.kind = HIT_KIND_TOUCH;
                HitContext.player = player;
                HitContext.enemy = e;
                HitContext.struck = HIT_STRUCK_PART;
                HitContext.part = p;
                JikiDamage(player);
                // Damage may switch the slot's collision off, and then no further enemy may touch
                // it. Otherwise the break limits each enemy to one touch per pass.
                if (!s.collision) return;
                break;
            }
        }
        e = next;
    }
}

int TekiHitByShot(JTAMA* shot) {
    HitShape shape = HitShapeOfShot(shot);
    for (TekiRecord* e = TekiList; e;) {
        TekiRecord* next = e->next;
        if (e->flags & TEKI_FLAG_HITTABLE) {
            for (int i = 0; i < e->partCount; ++i) {
                TekiPart* p = e->part(i);
                if (!(p->flags & TEKI_PART_HITTABLE)) continue;
                if (!HitCircleTest({p->x, p->y, p->radius}, shape)) continue;
                HitContext = {};
                HitContext.kind = HIT_KIND_SHOT;
                HitContext.shot = shot;
                HitContext.player = JtamaOwner(shot);
                HitContext.enemy = e;
                HitContext.struck = HIT_STRUCK_PART;
                HitContext.part = p;
                // Read before the shot's messages, whose handler may change the shot.
                int32_t power = shot->power;
                JikiShotHitSpark(p, shot, e);
                if (shot->message) shot->message(shot, 3);
                // Decided before the damage is dealt, while the enemy is still in the state the
                // shot met. A shot that is not spent goes on, so one call can damage several parts
                // of one enemy as well as several enemies.
                bool spent = HitShotSpent(shot, HIT_STRUCK_PART, e);
                if (spent && shot->message) shot->message(shot, 4);
                TekiDamage(e, power);
                if (spent) return 1;
            }
        }
        e = next;
    }
    return 0;
}

void TekiDamageInCircle(int32_t damage, int player, const HitCircle& circle) {
    HitShape shape = {circle.x, circle.y, int16_t(circle.radius), 0};
    for (TekiRecord* e = TekiList; e;) {
        TekiRecord* next = e->next;
        if (e->flags & TEKI_FLAG_HITTABLE) {
            for (int i = 0; i < e->partCount; ++i) {
                TekiPart* p = e->part(i);
                if (!(p->flags & TEKI_PART_HITTABLE)) continue;
                if (!HitCircleTest({p->x, p->y, p->radius}, shape)) continue;
                HitContext = {};
                HitContext.kind = HIT_KIND_AREA;
                HitContext.player = player;
                HitContext.enemy = e;
                HitContext.struck = HIT_STRUCK_PART;
                HitContext.part = p;
                // Applied once for each part inside the circle: 50 damage over three parts takes
                // 150 hit points.
                TekiDamage(e, damage);
            }
        }
        e = next;
    }
}

// A radius of 800 field pixels around the origin is well beyond the 240 by 288 limits used for
// targeting. Enemies are still hurt once per hittable part.
void TekiDamageAll(int player, int32_t damage) { TekiDamageInCircle(damage, player, {0, 0, 800}); }

// ---- nearest targets ----

enum class TargetRule { Plain, Extended, Strict };

static bool Qualifies(const TekiRecord* e, TargetRule rule) {
    uint16_t f = e->flags;
    if (!(f & TEKI_FLAG_HITTABLE) || (f & TEKI_FLAG_NOTARGET)) return false;
    constexpr uint16_t kEx = TEKI_FLAG_TARGETALWAYS | TEKI_FLAG_NOTARGET_EX | TEKI_FLAG_NOTARGET_EX2;
    if (rule == TargetRule::Strict && (f & kEx)) return false;
    if (rule == TargetRule::Extended) {
        // Accepts the enemy even when it is invulnerable or has no hit points, but the plain
        // no-target flag above still wins.
        if (f & TEKI_FLAG_TARGETALWAYS) return true;
        if (f & (TEKI_FLAG_NOTARGET_EX | TEKI_FLAG_NOTARGET_EX2)) return false;
    }
    return !(f & TEKI_FLAG_INVULNERABLE) && e->hp > 0;
}

static TekiRecord* Nearest(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex, TargetRule rule) {
    // Search limit in Fixed8: a part 904 field pixels away or farther is not chosen.
    int32_t best = 0x38800;
    TekiRecord* found = nullptr;
    int foundPart = 0;
    for (TekiRecord* e = TekiList; e; e = e->next) {
        if (e == skip || !Qualifies(e, rule)) continue;
        bool anyPart = rule == TargetRule::Extended && (e->flags & TEKI_FLAG_TARGETALWAYS);
        for (int i = 0; i < e->partCount; ++i) {
            const TekiPart* p = e->part(i);
            // Skips parts whose centre lies more than 240 pixels across or 288 pixels along from
            // the origin.
            if (std::abs(p->x) > 61440 || std::abs(p->y) > 73728) continue;
            if (!(p->flags & (TEKI_PART_TOUCH | TEKI_PART_HITTABLE))) continue;
            if ((p->flags & TEKI_PART_NOTARGET) && !anyPart) continue;
            int32_t ex = std::abs(p->x - x) - p->radius * 256;
            int32_t ey = std::abs(p->y - y) - p->radius * 256;
            if (ex < 0) ex = 0;
            if (ey < 0) ey = 0;
            // Estimates distance without a square root as the longer side plus half the shorter:
            // 3000 and 4000 give 5500, where the true value is 5000. Sides inside the radius were
            // clamped to 0, so an overlapping part has distance 0.
            int32_t d = ex + ey - (ex < ey ? ex : ey) / 2;
            if (d < best) {
                best = d;
                found = e;
                foundPart = i;
            }
        }
    }
    if (partIndex) *partIndex = found ? foundPart : 0;
    return found;
}

TekiRecord* TekiTargetNearest(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex) {
    return Nearest(x, y, skip, partIndex, TargetRule::Plain);
}
TekiRecord* TekiTargetNearestEx(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex) {
    return Nearest(x, y, skip, partIndex, TargetRule::Extended);
}
TekiRecord* TekiTargetNearestStrict(int32_t x, int32_t y, const TekiRecord* skip, int* partIndex) {
    return Nearest(x, y, skip, partIndex, TargetRule::Strict);
}

int TekiSmallCount() {
    int n = 0;
    // A killed enemy still counts until its id becomes 0, so the wave script's wait for a clear
    // field also waits for deaths to finish.
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e->id >= 10000 && e->id <= 15999) ++n;
    return n;
}
