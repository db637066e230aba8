// Stage 2's first boss: three linked machines (rows 0, 1 and 2) that fly in together, are beaten
// one after another, reassemble and fight once more as a whole. The stage task steps it
// (Boss21Step) once per frame; its three enemy records only report hits (Boss21Event). The
// work block, reached through Boss21, holds the rows, the four pods of row 0, a spark pool, the
// debris list, the state word and the lock-on markers.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/hantama.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/st2/st2.h"
#include "src/st2/st2data.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

int St2BossState = 0;
// Null while no boss exists. Boss21Setup sets it and Boss21End clears it, and the step, hit,
// update and draw entry points return at once when it is null.
Boss21Work* Boss21 = nullptr;

namespace {

using st2data::Muzzle;
constexpr uint32_t SND_ENGINE = 0xF686, SND_SINK = 0xD585, SND_WARN = 0xB78A;
constexpr int SPARKS = 600, DEBRIS = 100;
// Field units in one world unit. A world x of 0.01 becomes 25600, which is 100 pixels at 256 field
// units to the pixel.
constexpr float TO_FIELD = 2560000.0f;

// The fight: the time limit runs in the three machines' fights (3, 9, 15) and the final
// patterns (21-29), each with the frame that opens it; each machine pays the kill score on its
// break.
constexpr StageFight kFight = {7200,
                               StageFightStates(2, 3) | StageFightStates(8, 9) | StageFightStates(14, 15) |
                                   StageFightStates(20, 29),
                               0, 4000 + 5000 + 6000 + 12000, 4, 1000000};
constexpr int32_t kSegmentHp[4] = {4000, 5000, 6000, 12000};  // the gauge's four, row 2's first


// One collision circle: the model node it hangs on, its offset in that node's space and its pool.
// Hit reads pools 0 to 3 as the four pods and higher ones as the body. Pools 4, 5 and 6 are also
// the counter numbers that Boss21Step fires from rows 0, 1 and 2.
struct PartRow {
    int8_t node, pool;
    int16_t radius;
    float x, y, z;
};
// All of these are in pool 4, so row 0's pods take no damage of their own until FinalLayout
// replaces the table.
const PartRow kParts0[13] = {{0, 4, 40, 0, 0, 0},     {2, 4, 48, 80, 0, 0},     {3, 4, 34, 72, 14, 0},
                             {3, 4, 24, 158, 30, 0},  {3, 4, 20, 220, 38, 0},   {5, 4, 30, 40, 20, 0},
                             {5, 4, 30, 116, 30, 0},  {7, 4, 48, -80, 0, 0},    {8, 4, 34, -72, -14, 0},
                             {8, 4, 24, -158, -30, 0}, {8, 4, 20, -220, -38, 0}, {10, 4, 30, -40, -20, 0},
                             {10, 4, 30, -116, -30, 0}};
const PartRow kParts1[7] = {{0, 5, 60, 0, 0, 0},  {3, 5, 16, 0, 0, 0},  {3, 5, 20, 10, -50, 0}, {3, 5, 26, 4, -100, 0},
                            {5, 5, 16, 0, 0, 0},  {5, 5, 20, -10, 50, 0}, {5, 5, 26, -4, 100, 0}};
const PartRow kParts2[9] = {{0, 6, 36, 0, 0, 0},   {2, 6, 28, 30, 0, 24},  {2, 6, 32, 80, 0, 32},
                            {4, 6, 20, 15, 0, -34}, {4, 6, 25, 20, 0, -80}, {3, 6, 28, -30, 0, -24},
                            {3, 6, 32, -80, 0, -32}, {5, 6, 20, -15, 0, 34}, {5, 6, 25, -20, 0, 80}};
// The final layout of body 0's 18 parts: {row model, part}.
struct FinalRow {
    // The machine whose model carries the part. All 18 parts sit in record 0, so this number is
    // what ties a part to another machine's node.
    int8_t row;
    PartRow p;
};
const FinalRow kFinal[18] = {
    {0, {0, 4, 32, 0, 0, 0}},   {0, {2, 4, 50, 80, 0, 0}},     {0, {3, 2, 46, 38, 16, 0}},  {0, {3, 2, 36, 110, 26, 0}},
    {0, {5, 0, 32, 40, 0, 0}},  {0, {5, 0, 32, 116, 5, 0}},    {0, {7, 4, 50, -80, 0, 0}},  {0, {8, 3, 46, -38, -16, 0}},
    {0, {8, 3, 36, -110, -26, 0}}, {0, {10, 1, 32, -40, 0, 0}}, {0, {10, 1, 32, -116, -5, 0}}, {1, {0, 4, 60, 0, 0, 0}},
    {1, {3, 4, 30, 0, -50, 0}}, {1, {3, 4, 26, 4, -100, 0}},   {1, {5, 4, 30, 0, 50, 0}},   {1, {5, 4, 26, -4, 100, 0}},
    {2, {2, 4, 24, 75, 0, 38}}, {2, {3, 4, 24, -75, 0, -38}},
};
// Row 0 is sized for the 18 parts of the final layout although its first layout fills 13.
// Allocating 13 would make FinalLayout write past the block.
const int kPartCount[3] = {18, 7, 9};
const uint32_t kModel[3] = {0x6101E, 0x6101F, 0x61020}, kMotion[3] = {0x61021, 0x61022, 0x61023};
// Indexed by pod number, and it has to agree with the pools in kFinal: pod 0 is node 5 there, pod
// 1 node 10, pod 2 node 3 and pod 3 node 8. PodDamage hides this node when the pod dies.
const int kPodNode[4] = {5, 10, 3, 8};
constexpr float kFlashRest = 0.3f;  // the level of the seven flash lights between hits

// Static storage, so the rows whose address is given to MotionClipAttach stay valid after the
// setup returns.
MotionClipRow gClips[3][6];

struct Row21 {
    // 1 is shown, 0 hidden and -1 fallen away. Show ignores a row at -1, so Regroup has to put it
    // back to 0 before the machine can return.
    int visible;  // -1 gone
    TekiRecord* rec;
    float scale;
    int32_t x, y;
    int roll, pitch, yaw;
    int spare[2];
    int step, counter, shake;
    int32_t offX, offY;
    KROBJECT* flash;
    float flashLevel;
    KROBJECT* model;
    int falling;  // frames of the fall, 0 when not falling
    float fallSpeed;
    // One-shot latch for the end of a flight. EntryStep and Regroup use it to run their arrival
    // actions once, and Regroup clears it before the second use.
    int arrived;
};
struct Pod {
    int alive;
    int32_t hp;
    // The shot that last hurt this pod. Hit compares against it so that a shot lingering over the
    // pod, or touching both of its parts, counts once.
    JTAMA* lastShot;
    int node;
    KROBJECT* light;
    float level;
};
struct Spark {
    // Frames left, with -1 for a free slot. Zero still counts as alive, so the zeroed work block
    // needs its sparks set to -1 explicitly.
    int life;
    int32_t x, y, dx, dy;
};
struct Debris {
    int life;
    int32_t x, y, dx, dy, spin;
};
struct Goal {
    int32_t x, y;
    int roll, yaw;
    float scale;
};

}  // namespace

struct Boss21Work {
    Row21 row[3];
    Pod pod[4];
    Spark spark[SPARKS];
    Debris debris[DEBRIS];
    int state;
    // Hit points left over the whole fight, not for one machine. The machine breaks are thresholds
    // on this number.
    int32_t total;
    int32_t seg[4];
    int timer;  // frames in the state
    int sub;
    int target;
    KRSPRITE* marker[4];
    int markerCount[4];
    int32_t lockX, lockY;
    int32_t emitter[4][2];
    JTAMA* lastShot;
    int lastShotFrame;
    int frame;
    KROBJECT* light;
    int lock;      // frames into the lock-on; -1 none
    int lockFrames;
    int sweep, sweepFrame;
    int sideStep;
    int step;      // pattern shot counter
    int32_t fx, fy;  // formation anchor of the final attack
    int fightRow;
    int finalParts;
    // StateStep compares this before and after a handler to learn whether Next ran, which a
    // comparison of state numbers could not tell, since handlers also write the state directly.
    int entered;  // states entered so far
};

namespace {

Boss21Work* W() { return Boss21; }
bool Easy() { return GameMode == GAMEMODE_EASY; }
void Sound(uint32_t id) {
    // Once the game is over neither this nor Stop touches the boss's sounds.
    if (!GameOverFlag) GameSoundPlay(id);
}
void Stop(uint32_t id) {
    if (!GameOverFlag) SoundStop(id);
}

// A new state starts at frame 0 in the step that first handles it.
void Next(Boss21Work* w, int s) {
    // Use this where the frame count has to restart. Handlers that only mark their first frame as
    // done write the state directly, because their timer must keep running.
    w->state = s;
    w->timer = 0;
    w->sub = 0;
    ++w->entered;
}

// A muzzle's field point on a row's model (the row's centre when the node is missing).
void MuzzlePoint(const Boss21Work* w, int r, const Muzzle& m, int32_t* x, int32_t* y) {
    *x = w->row[r].x;
    *y = w->row[r].y;
    // The row's centre is already in the outputs, so both early returns leave a usable point.
    KROBJECT* model = w->row[r].model;
    if (!model) return;
    KROBJECT* node = krObjectSearchByID(model, uint32_t(m.node));
    if (!node) return;
    // The node's matrix as of now (not the last drawn frame's).
    KRMATRIX mtx;
    krObjectWorldMatrixCalc(node, &mtx);
    KRVECTOR o = {m.x, m.y, m.z}, out;
    krPointTransform(&mtx, &o, &out);
    *x = int32_t(out.x * TO_FIELD);
    *y = int32_t(out.y * TO_FIELD);
}

// Writes a row's first layout and leaves all its parts off; PartsOn has to light them once the
// machine is in place. Parts beyond the table, 13 to 17 of row 0, only get their flags cleared.
void PartsLayout(Boss21Work* w, int r) {
    TekiRecord* e = w->row[r].rec;
    if (!e) return;
    const PartRow* t = r == 0 ? kParts0 : r == 1 ? kParts1 : kParts2;
    const int n = r == 0 ? 13 : kPartCount[r];
    for (int i = 0; i < e->partCount; ++i) {
        TekiPart* p = e->part(i);
        if (i < n) {
            p->node = t[i].node;
            p->kind = uint32_t(t[i].pool);
            p->radius = t[i].radius;
            p->ox = t[i].x, p->oy = t[i].y, p->oz = t[i].z;
            p->reserved0 = uint32_t(r);
        }
        p->flags = 0;
    }
    if (r == 0) w->finalParts = 0;
}
void PartsOn(Boss21Work* w, int r, bool on) {
    TekiRecord* e = w->row[r].rec;
    if (!e) return;
    // Before the final layout the last five parts of row 0 hold no table data, so they must stay
    // off even when the row is switched on.
    const int n = r == 0 && !w->finalParts ? 13 : e->partCount;
    for (int i = 0; i < e->partCount; ++i) {
        TekiPart* p = e->part(i);
        if (on && i < n) p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        else p->flags = 0;
    }
}
void AllPartsOff(Boss21Work* w) {
    for (int r = 0; r < 3; ++r) PartsOn(w, r, false);
}
// Gives record 0 the parts of the whole stack and lights them, while records 1 and 2 stay dark.
// From here on hits arrive through record 0 whichever machine was struck, which is why Hit then
// flashes all three rows.
void FinalLayout(Boss21Work* w) {
    AllPartsOff(w);
    TekiRecord* e = w->row[0].rec;
    if (!e) return;
    for (int i = 0; i < 18; ++i) {
        TekiPart* p = e->part(i);
        p->node = kFinal[i].p.node;
        p->kind = uint32_t(kFinal[i].p.pool);
        p->radius = kFinal[i].p.radius;
        p->ox = kFinal[i].p.x, p->oy = kFinal[i].p.y, p->oz = kFinal[i].p.z;
        p->reserved0 = uint32_t(kFinal[i].row);
        // A part of a dead pod stays off.
        const int pool = kFinal[i].p.pool;
        p->flags = pool < 4 && !w->pod[pool].alive ? 0 : TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    }
    w->finalParts = 1;
}

// Every part follows its row model's node (part 0 of each record too; the final layout reads
// the model named in reserved0).
void PartsFollow(Boss21Work* w) {
    // Handles all three records in one pass, because only record 0 has an update function to call
    // it from.
    for (int r = 0; r < 3; ++r) {
        TekiRecord* e = w->row[r].rec;
        if (!e) continue;
        for (int i = 0; i < e->partCount; ++i) {
            TekiPart* p = e->part(i);
            // A value of 3 or more cannot index a row, so it falls back to the record's own row.
            const int mr = int(p->reserved0) < 3 ? int(p->reserved0) : r;
            const Muzzle m = {int8_t(p->node), p->ox, p->oy, p->oz};
            MuzzlePoint(w, mr, m, &p->x, &p->y);
        }
    }
}

void Flash(Boss21Work* w, int r, float level) { w->row[r].flashLevel = level; }

// ---- small effects ----
void SmokePuff(int32_t x, int32_t y) {
    const uint32_t r1 = krRand() & 0xFFFF;
    // Lets through 5462 of 65536 draws, about one call in twelve, so callers can ask for smoke
    // every frame. A quarter of those puffs also throw streaks.
    if (r1 >= 5462) return;
    const int rot = int(int16_t(uint16_t(krRand() & 0xFFFF)));
    const int speed = int(((krRand() & 0xFFFF) * 768) >> 16);
    ExplosionSpriteCreate(x, y, 0xC000, speed, rot, 1.0f);
    if ((krRand() & 0xFFFF) < 16384) ParticleStreakBurst(x, y);
}
void SparksAt(Boss21Work* w, int32_t x, int32_t y, int n) {
    // Takes free slots until n sparks are placed. When the pool is full the remaining sparks are
    // dropped and no running one is overwritten.
    for (Spark& s : w->spark) {
        if (n <= 0) break;
        if (s.life >= 0) continue;
        // The directions start at a quarter turn and cover another quarter from there. The sine
        // table has 256 as its one, hence the division when the speed is split into dx and dy.
        const int dir = krRandInt(16384) + 0x4000;
        const int speed = 1024 + krRandInt(129);
        s = {50, x, y, speed * SinTableCos(dir) / 256, speed * SinTableSin(dir) / 256};
        --n;
    }
}
void Ring(int32_t x, int32_t y) { ExplosionRingCreate(768, x, y, 30, 30, 256, 176, 30, 32); }

// ---- hit points ----
void Gauge(Boss21Work* w) { HudBossGaugeValue = w->total; }
void KillCredit(int32_t x, int32_t y, int32_t score) {
    // The player comes from the hit being handled, so this may only be called from inside a hit.
    // Without a valid slot no score is given.
    const int p = HitContext.player;
    if (p < 0 || p >= JIKI_SLOTS) return;
    JikiScoreAdd(p, score * JikiMultiplier(p));
    JikiKillStatsAdd(p);
    ScorePopupMultiplier(x, y, JikiMultiplier(p));
}

// Takes damage from a pod's own hit points, apart from the boss's total. A surviving pod just
// flashes; a dying one loses its parts, pays its reward, disappears from the model and jolts the
// stack.
void PodDamage(Boss21Work* w, int k, int32_t damage) {
    Pod& pod = w->pod[k];
    if (!pod.alive) return;
    pod.hp -= damage;
    if (pod.hp > 0) {
        pod.level = 2.0f;
        return;
    }
    pod.alive = 0;
    TekiRecord* e = w->row[0].rec;
    Sound(0xC504);
    bool first = true;
    for (int i = 0; e && i < e->partCount; ++i) {
        TekiPart* p = e->part(i);
        if (int(p->kind) != k || !w->finalParts) continue;
        p->flags = 0;
        // A pod has two parts in the final layout. The item, score and ring are given at the
        // first, while both explode.
        if (first) {
            ItemDropEnemyKill(p->x, p->y);
            KillCredit(p->x, p->y, 500000);
            Ring(p->x, p->y);
            first = false;
        }
        ExplosionLargeCreate(p->x, p->y);
        ExplosionSpriteCreate(p->x, p->y, 0xC000, 256, 0, 1.0f);
    }
    // Scaling the node to zero removes the pod from view without touching the rest of the model.
    if (KROBJECT* node = w->row[0].model ? krObjectSearchByID(w->row[0].model, uint32_t(pod.node)) : nullptr)
        node->scale[0] = node->scale[1] = node->scale[2] = 0.0f;
    for (Row21& r : w->row) r.shake = 90;
    // About 30 degrees, in opposite directions for odd and even pods.
    w->row[0].yaw = (w->row[0].yaw + ((k & 1) ? -5460 : 5460)) & 0xFFFF;
}

// Turns a reported hit into damage. Pools 0 to 3 go to a pod and return early; the rest lowers the
// shared total, and crossing a machine's threshold starts its break. It runs outside StateStep, so
// Next leaves the timer at 0 for the break handler's first-frame work.
void Hit(TekiRecord* e) {
    Boss21Work* w = W();
    if (!w) return;
    TekiPart* part = HitContext.part;
    const int p = part ? int(part->kind) : 4;
    const int32_t damage = TekiLastDamage;
    JTAMA* shot = HitContext.shot;
    if (p >= 0 && p < 4) {
        // For a pod the same shot is refused for as long as it is the last one recorded, in
        // whatever frame it touches. Hits without a shot are always let through.
        if (shot && shot == w->pod[p].lastShot) return;
        w->pod[p].lastShot = shot;
        CounterArm(p);
        PodDamage(w, p, damage);
        Sound(TEKI_SOUND_HIT);
        return;
    }
    // For the body the same shot is refused only within one frame, where it may overlap several
    // parts. In the next frame it counts again.
    if (shot && shot == w->lastShot && w->lastShotFrame == w->frame) return;
    w->lastShot = shot;
    w->lastShotFrame = w->frame;
    CounterArm(p);
    Sound(TEKI_SOUND_HIT);
    TekiHitScoreAdd();
    if (w->state < 18) {
        for (int r = 0; r < 3; ++r)
            if (w->row[r].rec == e) Flash(w, r, 2.0f);
    } else {
        for (int r = 0; r < 3; ++r) Flash(w, r, 2.0f);
    }
    if (w->state >= 12)
        for (Pod& pod : w->pod) pod.level = pod.alive ? 2.0f : pod.level;
    // The totals at which the machines break. Unscaled, the fight starts at 27000 and the breaks
    // come at 23000, 18000 and 12000, the last segment running to 0.
    const int32_t s234 = w->seg[1] + w->seg[2] + w->seg[3], s34 = w->seg[2] + w->seg[3], s4 = w->seg[3];
    // While row 0 is going down the total stays as it is, so the final fight begins with its whole
    // segment.
    if (w->state >= 16 && w->state <= 17) {
        Gauge(w);
        return;
    }
    w->total -= damage;
    if (w->state <= 3) {
        if (w->total <= s234) {
            // Excess damage is cut off: with 23100 left, a hit of 500 stops at 23000 and the next
            // machine keeps its full 5000.
            w->total = s234;
            AllPartsOff(w);
            Next(w, 4);
            ItemDropEnemyKill(w->row[2].x, w->row[2].y);
            KillCredit(w->row[2].x, w->row[2].y, kFight.killScore);
        }
    } else if (w->state <= 9) {
        if (w->total <= s34) {
            w->total = s34;
            AllPartsOff(w);
            Next(w, 10);
            TekiKillScore(w->row[1].x, w->row[1].y, kFight.killScore, true);
        }
    } else if (w->state <= 15) {
        if (w->total <= s4) {
            w->total = s4;
            AllPartsOff(w);
            Next(w, 16);
            TekiKillScore(w->row[0].x, w->row[0].y, kFight.killScore, true);
        }
    } else if (w->state >= 18 && w->state < 30) {
        if (w->total <= 0) {
            w->total = 0;
            AllPartsOff(w);
            JikiHighTensionKillMark();
            TekiKillScore(w->row[0].x, w->row[0].y, kFight.killScore, true);
            Next(w, 30);
        }
    }
    if (w->total < 0) w->total = 0;
    Gauge(w);
}

// ---- placement ----
void Place(Boss21Work* w) {
    // Copies the row state to the models and lights once per step. It has to run after the state
    // and fall steps, since both move the rows, and it consumes the shake counters and flash
    // levels as it goes.
    for (int r = 0; r < 3; ++r) {
        Row21& row = w->row[r];
        if (row.visible < 0 || !row.model) continue;
        KRQUATERNION qr, qp, qy, t;
        // The quarter turn added here makes a roll of about -16384 the unturned pose, so the
        // -16380 used throughout stands almost exactly at zero.
        QuatFromAxisAngle(&qr, row.roll + 16384, 1, 0, 0);
        QuatFromAxisAngle(&qp, row.pitch, 0, 1, 0);
        QuatFromAxisAngle(&qy, row.yaw, 0, 0, 1);
        krQuatMul(&qr, &qp, &t);
        krQuatMul(&t, &qy, &row.model->quat);
        // Breaks and defeats keep subtracting from the scale, so a negative value is drawn as zero
        // instead of a mirrored model.
        row.model->scale[0] = row.model->scale[1] = row.model->scale[2] = row.scale < 0 ? 0 : row.scale;
        int32_t sx = 0;
        if (row.shake > 0) {
            --row.shake;
            // The shake moves the drawn model by up to 512 units, two pixels, either way. Row
            // position and hit parts do not shake.
            sx = krRandRange(-512, 512);
        }
        CoordObjectPosSet(row.model, row.x + sx + row.offX, row.y + row.offY, -1.53f);
        if (row.rec) {
            row.rec->part(0)->x = row.x;
            row.rec->part(0)->y = row.y;
        }
        // A hit lights the row for the one frame drawn next, then it rests again: under a
        // steady stream of shots the machines flicker and keep their colours.
        if (row.flash)
            if (auto* l = static_cast<KRLIGHT*>(row.flash->typeData)) l->level = row.flashLevel;
        row.flashLevel = kFlashRest;
    }
    for (Pod& pod : w->pod) {
        if (pod.light)
            if (auto* l = static_cast<KRLIGHT*>(pod.light->typeData)) l->level = pod.level;
        // Also back to rest every step, so a pod's flash lasts for one placement unless another
        // hit raises it.
        pod.level = kFlashRest;
    }
}

void Show(Boss21Work* w, int r, bool on) {
    Row21& row = w->row[r];
    if (row.visible < 0) return;
    row.visible = on ? 1 : 0;
    // A 1 passed to krObjectHideSet shows the model and a 0 hides it, which holds for the direct
    // calls elsewhere too.
    if (row.model) krObjectHideSet(row.model, on ? 1 : 0);
}
void Clip(Boss21Work* w, int r, int clip, int repeats, int blend = 0) {
    KROBJECT* m = w->row[r].model;
    if (m && m->userArg) MotionClipPlay(m, blend, clip, repeats);
}
// One 1/n step of the easing toward a goal.
void EaseRow(Row21& row, const Goal& g, int n) {
    // With n counted down to 1 by the caller the steps come out equal and the last one lands on
    // the goal: from 0 to 90 with n at 3, 2, 1 the row moves 30 each time. What integer division
    // drops is made up in the last step. Values below 1 are raised so that a late call cannot
    // divide by zero.
    if (n < 1) n = 1;
    row.x += (g.x - row.x) / n;
    row.y += (g.y - row.y) / n;
    row.roll += (g.roll - row.roll) / n;
    row.yaw += (g.yaw - row.yaw) / n;
    row.scale += (g.scale - row.scale) / float(n);
}

// ---- entry (states 0, 1) ----
struct EntryRow {
    // The first pair of coordinates is the start point; the second is the distance travelled for
    // rows 0 and 1 and is not read for row 2.
    int delay;
    int32_t sx, sy, tx, ty;
    int frames, yawStep;
};
const EntryRow kEntry[3] = {{0, -30720, -140800, 76800, 256000, 90, -182},
                            {30, 30720, -97280, -76800, 230400, 90, 182},
                            {70, 0, -89600, 0, 0, 80, 0}};
// Flies the three machines on their own delays and returns true once all have finished. Row 0 is
// done at frame 90, row 1 at 120 and row 2, which starts at 70 and takes 80 frames, at 150.
bool EntryStep(Boss21Work* w) {
    bool all = true;
    for (int r = 0; r < 3; ++r) {
        Row21& row = w->row[r];
        const EntryRow& k = kEntry[r];
        const int t = w->timer - k.delay;
        if (t < 0) {
            all = false;
            continue;
        }
        if (t == 0) {
            row.x = k.sx;
            row.y = k.sy;
            row.scale = 0.0000585f;
            Show(w, r, true);
        }
        if (t >= k.frames) {
            if (!row.arrived) {
                row.arrived = 1;
                if (r == 0) EffectSoundFadeOut(60, SND_ENGINE);
            }
            continue;
        }
        all = false;
        // Row 0 begins at (-30720, -140800) with the cosine at 0 and the sine at 256, and
        // approaches (46080, 115200) as u falls to 0. Sideways speed is highest at the start and
        // upward speed at the end, which bends the path into a quarter ellipse.
        const int u = (k.frames - t) * 16384 / k.frames;  // 1 -> 0 as a quarter turn
        if (r < 2) {
            row.x = k.sx + k.tx * SinTableCos(u) / 256;
            row.y = k.sy + int32_t(int64_t(k.ty) * (256 - SinTableSin(u)) / 256);
            row.yaw = (row.yaw + k.yawStep) & 0xFFFF;
        } else {
            const Goal g = {0, 46080, -16380, 0, 0.0000975f};
            EaseRow(row, g, k.frames - t);
            row.pitch += (-32760 - row.pitch) / (k.frames - t);
            row.y += 4 * SinTableSin(t * 1024) / 256;
        }
        SmokePuff(row.x, row.y);
    }
    return all;
}

// ---- sways of attacks 1 and 2 ----
void Sway(Row21& row, int n, bool row2) {
    // Row 2 completes a swing in 360 frames, the other row in 720. At n = 0 both formulas give (0,
    // 46080), the point where the fly-ins end, so the fight starts without a jump.
    const int a = row2 ? n * 8192 / 45 : n * 4096 / 45;
    const int s = SinTableSin(a);
    // Dividing before the last multiplication keeps x on whole pixels: up to 120 to either side
    // for row 2 and 40 otherwise. The height below runs at twice the rate, which draws a figure of
    // eight.
    row.x = (s * (row2 ? 120 : 40) / 256) * 256;
    row.y = 46080 + SinTableSin(2 * a) * (row2 ? 5120 : 2560) / 256;
    row.pitch += (8 * SinTableCos(a) - row.pitch) / 16;
    // Reading the yaw as a signed 16-bit value makes it return to zero the short way: 65520 counts
    // as -16 and goes up by 1.
    row.yaw -= int(int16_t(uint16_t(row.yaw & 0xFFFF))) / 16;
}

void Attack1(Boss21Work* w) {
    const int n = w->timer;
    if (n % 8 != 0) return;
    const int cannon = (n / 8) & 1;
    // The two cannons alternate every 8 frames, and a random bit picks one of the two muzzles of
    // the cannon whose turn it is.
    const Muzzle& m = st2data::kBoss21Muzzle1[cannon * 2 + int(krRand() & 1)];
    int32_t x, y;
    MuzzlePoint(w, 2, m, &x, &y);
    const int target = JikiTargetChoose();
    const JikiPoint* tp = JikiPositionGet(target);
    // The random quarter turn is centred on straight up when the player is above the muzzle, and
    // on straight down otherwise.
    const int base = tp && tp->y > y ? 8192 : 40960;
    const int dir = base + krRandInt(16384);
    TamaSpawnSpin(x, y, 2, 896, uint32_t(dir & 0xFFFF));
    const int count = Easy() ? 5 : 8;
    for (int k = 0; k < count; ++k)
        TamaSpawnTurned(x, y, 1, 864 - 32 * k, uint32_t((dir + krRandRange(-182, 182)) & 0xFFFF));
}

void SpecialShots(Boss21Work* w, int n) {
    if (n % 4 != 0) return;
    const Muzzle& m = st2data::kBoss21Muzzle2[krRandInt(12)];
    int32_t x, y;
    MuzzlePoint(w, 1, m, &x, &y);
    St2ShotSpawn(1280, x, y, uint32_t((10924 + krRandInt(10921)) & 0xFFFF));
}

// Every 4 frames, in a 60-frame cycle, fires five-armed rings that first wind one way and then the
// other. Normally the halves overlap at frames 28 and 32 of the cycle and both fire. On easy the
// first ends at 28 and the second begins at 32, so they never coincide.
void Attack2(Boss21Work* w) {
    const int n = w->timer;
    if (n % 4 != 0) return;
    const int d = n % 60;
    const Row21& row = w->row[1];
    if (d < (Easy() ? 32 : 35)) {
        // The first term drifts the whole figure one degree with each volley, the second winds the
        // arms three degrees a volley within the cycle. 13107 is a fifth of a turn.
        const int start = n / 4 * 182 + d / 4 * 546 + 13107;
        for (int k = 0; k < 5; ++k)
            TamaSpawnTurned(row.x, row.y, 1, 768 + 10 * (d / 4), uint32_t((start + 13107 * k) & 0xFFFF));
    }
    if (d > (Easy() ? 28 : 25)) {
        const int start = n / 4 * 182 - d / 4 * 546 + 3640 + 13107;
        for (int k = 0; k < 5; ++k)
            TamaSpawnTurned(row.x, row.y, 1, 768 + 10 * ((d - 25) / 4), uint32_t((start + 13107 * k) & 0xFFFF));
    }
    SpecialShots(w, n);
}

// ---- lock-on markers ----
void MarkerPlace(KRSPRITE* s, int32_t x, int32_t y) {
    if (!s) return;
    KRVECTOR v;
    CoordToScreen(&v, x, y, -1.46f);
    s->x = int32_t(v.x);
    s->y = int32_t(v.y);
    s->z = v.z;
}
void MarkerShow(KRSPRITE* s, bool on) {
    if (!s) return;
    if (on) s->flags |= KRSP_DISP;
    else s->flags &= ~KRSP_DISP;
}
void MarkersHide(Boss21Work* w) {
    for (KRSPRITE* s : w->marker) MarkerShow(s, false);
    w->lock = -1;
}
void LockStart(Boss21Work* w) {
    // Calls during a running lock-on are ignored, so the target player chosen at its start is kept
    // to its end. On easy there is no lock-on.
    if (Easy() || w->lock >= 0) return;
    w->target = JikiTargetChoose();
    w->lock = 0;
}
void LockStep(Boss21Work* w) {
    // This countdown belongs to marker 3 and runs independently of the lock-on sequence below. In
    // the last frames alpha falls from 100 at 4 left to 0.
    if (w->lockFrames > 0) {
        --w->lockFrames;
        KRSPRITE* s = w->marker[3];
        if (s) {
            s->angle = (s->angle + 364) & 0xFFFF;
            if (w->lockFrames < 5 && s->mat) s->mat->colour[3] = uint8_t(w->lockFrames * 25);
        }
        if (w->lockFrames == 0) MarkerShow(s, false);
    }
    if (w->lock < 0) return;
    const int f = w->lock++;
    if (f < 60) return;
    // After a wait of 60 frames come 48 steps of 19 frames, so the sequence closes itself at frame
    // 972.
    const int step = (f - 60) / 19, in = (f - 60) % 19;
    const JikiPoint* tp = JikiPositionGet(w->target);
    const int32_t tx = tp ? tp->x : 0, ty = tp ? tp->y : 0;
    if (step >= 48) {
        MarkerShow(w->marker[0], false);
        MarkerShow(w->marker[1], false);
        MarkerShow(w->marker[2], false);
        w->lock = -1;
        return;
    }
    // The blinking marker is placed once a step and stays there for 10 frames, then is dark for 9.
    // Markers 1 and 2 join at step 10, frame 250, and follow the player every frame.
    if (in == 0) {
        MarkerShow(w->marker[0], true);
        MarkerPlace(w->marker[0], tx, ty);
        Sound(SND_WARN);
    } else if (in == 10) {
        MarkerShow(w->marker[0], false);
    }
    if (step >= 10)
        for (int k : {1, 2}) {
            MarkerShow(w->marker[k], true);
            MarkerPlace(w->marker[k], tx, ty);
        }
    // Frame 953: the player's position is frozen as the lock point. Attack3 reads lockX and lockY
    // for its chains, so those go to where the player was, not to where the player is now.
    if (step == 47 && in == 0) {
        w->lockX = tx;
        w->lockY = ty;
        MarkerShow(w->marker[3], true);
        MarkerPlace(w->marker[3], tx, ty);
        if (w->marker[3] && w->marker[3]->mat) w->marker[3]->mat->colour[3] = 128;
        w->lockFrames = 900;
    }
}

// Row 0's attack: a sweep across the field, chains at its end and a steady side fire. The sweeps
// count on sweepFrame while the side fire counts on the state timer, so the two rhythms drift
// against each other.
void Attack3(Boss21Work* w) {
    Row21& row = w->row[0];
    // sweep 0 the first; 1 and 2 alternate after it; each 150 frames and a 10-frame hold.
    const int f = w->sweepFrame++;
    if (f < 150) {
        // Rises from 0 to about 256 over the sweep, fast at first. Sweep 0 goes from the centre to
        // 38400, sweep 1 from there to -38400 and sweep 2 back. The yaw makes one whole turn in
        // the first and two in the others, so it meets the start of the next sweep.
        const int S = SinTableSin(f * 16384 / 150);
        if (w->sweep == 0) {
            row.x = S * 38400 / 256;
            row.yaw = (S * 256) & 0xFFFF;
        } else if (w->sweep == 1) {
            row.x = 38400 - S * 76800 / 256;
            row.yaw = (-S * 512) & 0xFFFF;
        } else {
            row.x = S * 76800 / 256 - 38400;
            row.yaw = (S * 512) & 0xFFFF;
        }
        if (f == 8 || f == 26 || f == 48 || f == 77) Sound(0xD60C);
        if (f == 1) LockStart(w);
    } else if (f == 150 && !Easy()) {
        // One starting angle for each chain point. The four chains share the lock point as their
        // target.
        const int angles[4] = {20020, 12740, 21840, 10920};
        for (int k = 0; k < 4; ++k) {
            int32_t x, y;
            MuzzlePoint(w, 0, st2data::kBoss21ChainPoints[k], &x, &y);
            HantamaChainCreate(x, y, uint32_t(angles[k]), -1, w->lockX, w->lockY, 256, 0);
        }
        Sound(0xB700);
    }
    if (f >= 159) {
        w->sweepFrame = 0;
        w->sweep = w->sweep == 1 ? 2 : 1;
    }
    const int n = w->timer;
    // Fires on odd frames of every other 32-frame block: 16 pairs, then a pause of the same
    // length.
    if ((n & 1) && ((n / 32) & 1) == 0) {
        const int a = 34592 + 1941 * w->sideStep++;
        int32_t x, y;
        MuzzlePoint(w, 0, st2data::kBoss21SideEmitters[0], &x, &y);
        TamaSpawnSpin(x, y, 2, 768, uint32_t(a & 0xFFFF));
        MuzzlePoint(w, 0, st2data::kBoss21SideEmitters[1], &x, &y);
        // Subtracting from half a turn mirrors the direction left to right, so both sides fire
        // symmetrically.
        TamaSpawnSpin(x, y, 2, 768, uint32_t((32768 - a) & 0xFFFF));
    }
    LockStep(w);
}

// ---- the final attack ----
void Formation(Boss21Work* w) {
    // Overwrites the three positions from the anchor, so patterns move the stack through fx and fy
    // and not through the rows. Row 0 sits on the anchor, row 1 8192 units below it and row 2
    // 16384 below.
    const int32_t dy[3] = {16384, 8192, 0};
    for (int r = 0; r < 3; ++r) {
        w->row[r].x = w->fx;
        w->row[r].y = w->fy + dy[r] - 16384;
    }
}
void PatternA(Boss21Work* w, int n) {
    // 364 is two degrees a frame, so the 180 frames of this pattern are one full swing of 80
    // pixels to either side.
    w->fx = SinTableSin(n * 364) * 20480 / 256;
    const int c = n % 104;
    int32_t x, y;
    MuzzlePoint(w, 0, st2data::kBoss21Nose, &x, &y);
    const int fans = Easy() ? 2 : 3;
    // Six volleys on the even frames 0 to 10 start 30 degrees to one side of the aim and step
    // across it by 6.5 degrees. The block at 32 to 42 does the mirrored sweep.
    if (c <= 10 && !(c & 1)) {
        const int start = JikiAimAngle(4, x, y) - 5460 + 1183 * (c / 2);
        for (int k = 0; k < fans; ++k) TamaSpawnTurned(x, y, 3, 768, uint32_t((start + 2548 * k) & 0xFFFF));
    } else if (c >= 32 && c <= 42 && !(c & 1)) {
        const int start = JikiAimAngle(4, x, y) + 5460 - 1183 * ((c - 32) / 2);
        for (int k = 0; k < fans; ++k) TamaSpawnTurned(x, y, 3, 768, uint32_t((start - 2548 * k) & 0xFFFF));
    }
    SpecialShots(w, n);
    if (n % 6 == 0) SmokePuff(w->row[0].x, w->row[0].y);
}
void PatternB(Boss21Work* w, int n) {
    if (n % (Easy() ? 8 : 4) != 0) return;
    const int step = w->step++;
    const int speed = Easy() ? 768 : 870;
    int32_t x, y;
    MuzzlePoint(w, 0, st2data::kBoss21PatternB[0], &x, &y);
    // The two muzzles spin in opposite directions, 30 degrees a step here and 27 for the second,
    // so their crossings keep shifting. Each shot has a partner half a turn away and a slightly
    // faster pair one degree beside it.
    int a = step * -5460;
    for (int pair = 0; pair < 2; ++pair, a += 182) {
        TamaSpawnTurned(x, y, 1, speed + 51 * pair, uint32_t(a & 0xFFFF));
        TamaSpawnTurned(x, y, 1, speed + 51 * pair, uint32_t((a + 32768) & 0xFFFF));
    }
    MuzzlePoint(w, 0, st2data::kBoss21PatternB[1], &x, &y);
    a = step * 4914 + 32760;
    for (int pair = 0; pair < 2; ++pair, a -= 182) {
        TamaSpawnTurned(x, y, 1, speed + 51 * pair, uint32_t(a & 0xFFFF));
        TamaSpawnTurned(x, y, 1, speed + 51 * pair, uint32_t((a + 32768) & 0xFFFF));
    }
}
void PatternC(Boss21Work* w, int n) {
    if (n % 4 != 0) return;
    const int step = w->step++;
    int32_t x, y;
    MuzzlePoint(w, 1, st2data::kBoss21Core, &x, &y);
    const int count = Easy() ? 6 : 8, spacing = Easy() ? 10922 : 8192;
    for (int k = 0; k < count; ++k)
        TamaSpawnPlain(x, y, 0, 512 + 12 * n, uint32_t((step * -1820 + spacing * k) & 0xFFFF));
}

// ---- destruction ----
void RowBreak(Boss21Work* w, int r) {
    Row21& row = w->row[r];
    // Work for the first frame alone, which is why the state has to be entered through Next. The
    // bullets on the field are cleared before the next machine arrives.
    if (w->timer == 0) {
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        for (Row21& q : w->row) q.shake = 300;
        CounterResetAll();
        PadVibrate(15);
    }
    if (w->timer < 50) {
        row.scale -= 3.05e-7f;
        row.y -= 512;
        if (w->timer % 8 == 0) {
            // One draw a statement (arguments are evaluated in no fixed order): the y draw first.
            const int dy = krRandRange(-8192, 8192);
            const int dx = krRandRange(-8192, 8192);
            ExplosionLargeCreate(row.x + dx, row.y + dy);
            SparksAt(w, row.x, row.y, 6);
        }
    } else if (w->timer == 50) {
        // Only starts the fall. FallStep carries it on whatever the state, so the wreck keeps
        // sinking while the next machine flies in.
        row.falling = 1;
        Sound(SND_SINK);
    }
}
// The fall of a destroyed row: a cosine-shaped acceleration over 240 frames.
void FallStep(Boss21Work* w) {
    for (Row21& row : w->row) {
        if (!row.falling || row.visible < 0) continue;
        const int f = row.falling++;
        // The factor runs from 0 through 128 at frame 120 to 256 at frame 240 and stays there.
        // Full speed is thus 1280 units, five pixels, and four degrees of pitch a frame.
        const int k = f < 240 ? 128 - SinTableCos(f * 32768 / 240) / 2 : 256;
        row.y -= 1280 * k / 256;
        row.pitch += 728 * k / 256;
        if (f % 8 == 0) {
            const int dy = krRandRange(-10240, 10240);  // y first, as above
            const int dx = krRandRange(-10240, 10240);
            ExplosionLargeCreate(row.x + dx, row.y + dy);
        }
        if (row.y < -97280) {
            if (row.model) krObjectHideSet(row.model, 0);
            // Bars the row from Show and Place until Regroup brings it back.
            row.visible = -1;
            row.falling = 0;
            Stop(SND_SINK);
        }
    }
}

void DefeatStart(Boss21Work* w, int r) {
    MarkersHide(w);
    // The fight is over: its bullets go with it.
    TamaListClear(&TamaListOrdinary);
    TamaListClear(&TamaListShootable);
    TamaListClear(&TamaListLaser);
    HudBossGaugeFree();
    GameBossEnd();
    AllPartsOff(w);
    EffectBossDestroyCreate(w->row[r].x, w->row[r].y, 128);
    for (Row21& row : w->row)
        if (row.model) krMotionStop(row.model);
}
void Defeat(Boss21Work* w, int r) {
    // The bullets, gauge, parts and motions are dealt with once, on the first frame; the remaining
    // frames only shrink the models.
    if (w->timer == 0) DefeatStart(w, r);
    if (w->timer < 190) {
        for (int k = 0; k < 3; ++k)
            if (w->state == 30 || k == r) w->row[k].scale -= 7.6e-8f;
    } else {
        for (int k = 0; k < 3; ++k)
            if ((w->state == 30 || k == r) && w->row[k].model) krObjectHideSet(w->row[k].model, 0);
        Next(w, 38);
    }
}

// ---- the states: one function each, dispatched by the state number ----

// States 0-1: row 2 flies in; its parts are lit and the limit starts when it has arrived.
void EntryIn(Boss21Work* w) {
    if (EntryStep(w)) {
        // Parts are lit on arrival, so shots pass through the machine while it flies in.
        PartsOn(w, 2, true);
        Stop(SND_ENGINE);
        Next(w, 2);
    }
}
void Entry(Boss21Work* w) {
    Sound(SND_ENGINE);
    Next(w, 1);
    EntryIn(w);
}

// States 2-3: row 2 sways and fires.
void RowTwoFight(Boss21Work* w) {
    Sway(w->row[2], w->timer, true);
    if (w->timer % 4 == 0) SmokePuff(w->row[2].x, w->row[2].y);
    Attack1(w);
}
void RowTwoBegin(Boss21Work* w) {
    Next(w, 3);
    RowTwoFight(w);
}

// States 4-5, 10-11: a row breaks for 50 frames, then the next row comes in.
void RowTwoBreak(Boss21Work* w) {
    // Written directly and not through Next, which would restart the timer on every frame and
    // never let it reach 50.
    w->state = 5;
    // Has to come before the test below: frame 50 both starts the fall in RowBreak and leaves the
    // state.
    RowBreak(w, 2);
    if (w->timer >= 50) Next(w, 6);
}
void RowOneBreak(Boss21Work* w) {
    w->state = 11;
    RowBreak(w, 1);
    if (w->timer >= 50) Next(w, 12);
}

// States 6-7: row 1's move-in: a frame to its first point, then 120 frames with the sideways
// swing.
void RowOneIn(Boss21Work* w) {
    Row21& r1 = w->row[1];
    if (w->state == 6) {
        Sound(SND_ENGINE);
        r1.x = 81920, r1.y = 81920, r1.roll = -16380, r1.yaw = 32760, r1.scale = 0.000052f;
        Show(w, 1, true);
        w->state = 7;
    }
    const int t = w->timer;
    if (t < 1) {
        // On the first frame the divisor is 1, so this is a jump to the point and not a glide.
        EaseRow(r1, {76800, 76800, -16380, 32760, 0.000052f}, 1 - t);
    } else if (t < 121) {
        const int left = 121 - t;
        EaseRow(r1, {0, 46080, -16380, -32760 & 0xFFFF, 0.000098f}, left);
        // The swing is taken off after the easing, and the next easing step starts from the
        // displaced point. The row therefore bows out sideways and is still drawn back to the
        // centre by the end.
        r1.x -= 4 * SinTableSin(left * 32768 / 120);
    } else {
        Stop(SND_ENGINE);
        PartsOn(w, 1, true);
        Next(w, 8);
    }
}

// States 8-9: row 1 sways and fires.
void RowOneFight(Boss21Work* w) {
    Sway(w->row[1], w->timer, false);
    Attack2(w);
}
void RowOneBegin(Boss21Work* w) {
    Next(w, 9);
    RowOneFight(w);
}

// States 12-13: row 0 comes in, sets itself and opens.
void RowZeroIn(Boss21Work* w) {
    Row21& r0 = w->row[0];
    if (w->state == 12) {
        r0.x = 0, r0.y = 115200, r0.roll = -16380, r0.yaw = 65520, r0.scale = 0.000052f;
        Show(w, 0, true);
        w->state = 13;
        Sound(SND_ENGINE);
    }
    const int t = w->timer;
    // The timeline: 90 frames down with half a turn, 120 frames growing into place, clip 4 at
    // frame 210, and from frame 300 lit parts and the fight.
    if (t < 90) {
        EaseRow(r0, {0, 51200, -16380, 32760, 0.000052f}, 90 - t);
    } else if (t < 210) {
        EaseRow(r0, {0, 58880, -16380, 32760, 0.000078f}, 210 - t);
    } else if (t == 210) {
        Sound(0xD68B);
        Sound(0xC608);
        Clip(w, 0, 4, 0);
        EffectSoundFadeOut(30, SND_ENGINE);
    } else if (t >= 300) {
        Stop(0xD68B);
        Clip(w, 0, 5, -1);
        PartsOn(w, 0, true);
        // The sweep state is reset here, so the first sweep starts at the centre, where the row
        // now stands.
        w->sweep = 0;
        w->sweepFrame = 0;
        w->lock = -1;
        Next(w, 14);
    }
}

// States 14-15: row 0's sweeps.
void RowZeroFight(Boss21Work* w) { Attack3(w); }
void RowZeroBegin(Boss21Work* w) {
    Next(w, 15);
    RowZeroFight(w);
}

// States 16-17: row 0 is hit down and goes off the top.
void RowZeroDown(Boss21Work* w) {
    Row21& r0 = w->row[0];
    if (w->state == 16) {
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        CounterResetAll();
        MarkersHide(w);
        PadVibrate(30);
        Clip(w, 0, 4, 0, 90);
        w->state = 17;
    }
    const int t = w->timer;
    // For 90 frames the row drifts up smoking, at frame 90 the ring bursts, and then it rises 2048
    // units a frame. Frame 150 hands over to the regrouping.
    if (t < 90) {
        r0.y += 128;
        if (t % 10 == 0) ExplosionLargeCreate(r0.x + krRandRange(-8192, 8192), r0.y);
        SmokePuff(r0.x, r0.y);
    } else if (t == 90) {
        float pos[4], orient[4] = {0, 0, 0, 1};
        CoordVectorSet(pos, r0.x, r0.y, -1.53f);
        EffectTexRingCreate(pos, orient, 256, 40, 0.003f, 0.0004f, 24, 0.006f);
        Sound(0xD60D);
    } else if (t < 150) {
        r0.y += 2048;
    } else {
        Next(w, 18);
    }
}

// A machine's landing in the final stack: sparks, the ring and the stack below it pressed down.
void Landing(Boss21Work* w, int r) {
    Row21& q = w->row[r];
    for (int k = 0; k < 64; ++k) {
        const int life = 60 + int(((krRand() & 0xFFFF) * 21) >> 16);
        const int speed = 256 + int(((krRand() & 0xFFFF) * 1281) >> 16);
        const int dir = -32768 + int(((krRand() & 0xFFFF) * 32769) >> 16);
        ParticleSparkCreate(q.x, q.y + 8192, dir, speed, life, 1.0f, 0xFFFFFFFFu, 0xFF808080u, 1);
    }
    Sound(0xC608);
    Ring(q.x, q.y);
    PadVibrate(20);
    const int upto = r == 1 ? 2 : 3;
    // Row 1's landing lifts rows 0 and 1, row 2's lifts all three. Row 0 therefore goes from 40960
    // by 2560 twice to 46080, the height the first two patterns hold.
    for (int k = 0; k < upto; ++k) {
        w->row[k].y += 2560;
        w->row[k].shake = r == 1 ? 20 : 40;
    }
}

// States 18-19: the three machines come back and stack up, each on its own path.
void Regroup(Boss21Work* w) {
    struct Leg {
        int delay;
        int32_t sx, sy;
        int f1;
        int32_t x1, y1;
        int f2;
        int32_t x2, y2;
    };
    static constexpr Leg kLegs[3] = {{0, 0, 128000, 60, 0, 40960, 27, 0, 40960},
                                     {10, 38400, -97280, 60, -1280, 15360, 33, 0, 32768},
                                     {30, -38400, -97280, 65, 1280, -10240, 40, 0, 24576}};
    // Resets the machines in state 18, then flies each through two legs in state 19. The parts
    // stay off until FinalLayout at the end, so the stack cannot be hit while it assembles. Row 2
    // arrives last, at frame 135.
    Row21* row = w->row;
    if (w->state == 18) {
        for (int r = 0; r < 3; ++r) {
            Show(w, r, false);
            if (row[r].visible == -1) row[r].visible = 0;  // the machines come back
            row[r].falling = 0;
            row[r].x = row[r].y = 0;
            row[r].roll = -16380;
            row[r].yaw = 32760;
            row[r].pitch = 0;
            row[r].arrived = 0;
        }
        Sound(SND_ENGINE);
        w->state = 19;
    }
    bool all = true;
    for (int r = 0; r < 3; ++r) {
        const Leg& g = kLegs[r];
        Row21& q = row[r];
        const int t = w->timer - g.delay;
        if (t < 0) {
            all = false;
            continue;
        }
        if (t == 0) {
            q.x = g.sx, q.y = g.sy, q.scale = 0.000078f;
            Show(w, r, true);
            q.yaw = 32760;
        }
        if (t < g.f1) {
            EaseRow(q, {g.x1, g.y1, -16380, 32760, 0.000078f}, g.f1 - t);
            all = false;
        } else if (t < g.f1 + g.f2) {
            if (t == g.f1) Clip(w, r, 1, 0);
            EaseRow(q, {g.x2, g.y2, -16380, 32760, 0.000078f}, g.f1 + g.f2 - t);
            q.pitch += (3822 - q.pitch) / (g.f1 + g.f2 - t);
            all = false;
        } else if (!q.arrived) {
            // Without this latch a machine waiting for the others would land again every frame.
            q.arrived = 1;
            if (r >= 1) Landing(w, r);
            Clip(w, r, 2, -1);
        }
    }
    if (all) {
        Stop(SND_ENGINE);
        FinalLayout(w);
        w->fx = 0;
        // The anchor is taken after both landings have raised row 0, so the formation takes over
        // at the height reached.
        w->fy = row[0].y;
        Next(w, 20);
    }
}

// States 21-29: each pattern an approach of 90 frames (state 3k), its run (3k + 1), then the
// next; the last goes back to the first.
void Patterns(Boss21Work* w) {
    // State 25, for example, is pattern 1 in phase 1, its run.
    const int pattern = (w->state - 21) / 3, phase = (w->state - 21) % 3;
    const int runs[3] = {180, 720, 90};
    const int32_t place[3] = {46080, 46080, 0};
    if (phase == 0) {
        if (w->timer < 90) {
            // Dividing by the frames left brings the anchor exactly to the pattern's height, and
            // to the centre, on the last approach frame.
            w->fy += (place[pattern] - w->fy) / (90 - w->timer);
            w->fx -= w->fx / (90 - w->timer);
        } else {
            w->step = 0;
            w->state += 1;
            // StateStep still adds one after this handler, since Next was not called, so -1 makes
            // the next phase begin at frame 0.
            w->timer = -1;
        }
    } else if (phase == 1) {
        if (pattern == 0) PatternA(w, w->timer);
        else if (pattern == 1) PatternB(w, w->timer);
        else PatternC(w, w->timer);
        if (w->timer + 1 >= runs[pattern]) {
            w->state += 1;
            w->timer = -1;
        }
    } else {
        w->state = pattern == 2 ? 21 : w->state + 1;
        w->timer = -1;
    }
    Formation(w);
}
void PatternsBegin(Boss21Work* w) {
    Next(w, 21);
    Patterns(w);
}

// States 30-37: the defeat of the whole stack (30-33, row 0 leads) or of the row left (34-37).
void DefeatStack(Boss21Work* w) { Defeat(w, 0); }
void DefeatRowOne(Boss21Work* w) { Defeat(w, 1); }
void DefeatRowTwo(Boss21Work* w) { Defeat(w, 2); }

// State 38: the fight is over; the task stops stepping the boss.
void Over(Boss21Work*) {
    HudBossTimerClose();
    St2BossState = 0;
}

using StateFn = void (*)(Boss21Work*);
// The index is the state number. Hit, the time-up mapping in Boss21Step and the fight's state
// masks use the same numbers, so an inserted entry would shift all of them.
constexpr StateFn kStates[39] = {
    Entry,        EntryIn,      RowTwoBegin,  RowTwoFight,   RowTwoBreak,   RowTwoBreak,   RowOneIn,     RowOneIn,
    RowOneBegin,  RowOneFight,  RowOneBreak,  RowOneBreak,   RowZeroIn,     RowZeroIn,     RowZeroBegin, RowZeroFight,
    RowZeroDown,  RowZeroDown,  Regroup,      Regroup,       PatternsBegin, Patterns,      Patterns,     Patterns,
    Patterns,     Patterns,     Patterns,     Patterns,      Patterns,      Patterns,      DefeatStack,  DefeatStack,
    DefeatStack,  DefeatStack,  DefeatRowOne, DefeatRowOne,  DefeatRowTwo,  DefeatRowTwo,  Over};

void StateStep(Boss21Work* w) {
    const int entered = w->entered;
    if (w->state >= 0 && w->state < 39) kStates[w->state](w);
    // After a change of state through Next the timer stays at the 0 it was given.
    if (w->entered == entered) ++w->timer;
}

void SparksStep(Boss21Work* w) {
    for (Spark& s : w->spark) {
        if (s.life < 0) continue;
        s.x += s.dx;
        s.y += s.dy;
        if (--s.life < 0) s.life = -1;
    }
    for (Debris& d : w->debris) {
        if (d.life <= 0) continue;
        d.x += d.dx;
        d.y += d.dy;
        --d.life;
    }
}

void Row0Update(TekiRecord*) {
    if (Boss21Work* w = W()) PartsFollow(w);
}
void Row0Draw(TekiRecord*) {
    Boss21Work* w = W();
    if (!w) return;
    EffectFieldViewSet();
    KRPRIMVERTEX v[3];
    const float k = 1.0f / TO_FIELD, h = 512.0f * k;
    for (const Spark& s : w->spark) {
        if (s.life < 0) continue;
        // Alpha follows the life left: 255 at 50 frames, 127 at 25 and 0 at the end.
        const uint32_t a = uint32_t(s.life * 255 / 50) << 24 | 0xFFE0A0u;
        const float x = float(s.x) * k, y = float(s.y) * k;
        v[0] = {x, y + h, -1.53f, 0, 0, a};
        v[1] = {x - h, y - h, -1.53f, 0, 0, a};
        v[2] = {x + h, y - h, -1.53f, 0, 0, a};
        krPrimitiveDraw(v, nullptr, 3, 0x67);
    }
}

}  // namespace

// ParticleStreakBurst: four streaks at the point in whole pixels, three quarters of a turn wide.
void ParticleStreakBurst(int32_t x, int32_t y) {
    for (int i = 0; i < 4; ++i) {
        const int d = int((krRand() >> 8) & 0xFF);
        const int g = int(krRand() & 0xFFFF);
        // The scaled draw runs from 0 to 383, and less 128 it covers -128 to 255 of a 512-step
        // circle.
        ParticleStreakCreate(x >> 8, y >> 8, 10, (((g * 3) >> 9) - 128) & 511, 256 + d);
    }
}

// Builds the work block, gauge, lights, enemy records, models, pods and markers. A second call
// while a boss exists does nothing. Apart from the work block itself, a failed allocation leaves a
// null pointer that the code using it checks for.
void Boss21Setup() {
    if (Boss21) return;
    auto* w = static_cast<Boss21Work*>(krMallocMalloc("boss21", sizeof(Boss21Work), 272));
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    Boss21 = w;
    for (Spark& s : w->spark) s.life = -1;
    w->lock = -1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) gClips[r][c] = {st2data::kBoss21Clips[r][c].start, st2data::kBoss21Clips[r][c].end};
    w->total = 0;
    for (int i = 0; i < 4; ++i) {
        w->seg[i] = GameHpScale(kSegmentHp[i]);
        w->total += w->seg[i];
    }
    // The gauge receives the segments last first, the reverse of the order in which they are shot
    // away.
    const int32_t listed[4] = {w->seg[3], w->seg[2], w->seg[1], w->seg[0]};
    HudBossGaugeCreate(4, listed);
    HudBossGaugeValue = w->total;
    StageFightTimerOpen(kFight);
    w->light = krLightCreate();
    if (w->light) {
        // Direction (8.3, 0, -5) as it stands: its length times the level 0.1 is the strength.
        krLightColorRGBSet(w->light, 1.0f, 1.0f, 1.0f);
        if (auto* l = static_cast<KRLIGHT*>(w->light->typeData)) {
            l->dir[0] = 8.3f, l->dir[1] = 0.0f, l->dir[2] = -5.0f, l->dir[3] = 0.0f;
            l->level = 0.1f;
        }
    }
    for (int r = 0; r < 3; ++r) {
        Row21& row = w->row[r];
        // The parts lie directly behind the record in the same block, which is why Boss21End frees
        // these records itself.
        TekiRecord* e = static_cast<TekiRecord*>(
            krMallocMalloc("boss21", sizeof(TekiRecord) + sizeof(TekiPart) * size_t(kPartCount[r]), 300));
        if (e) {
            std::memset(e, 0, sizeof(TekiRecord) + sizeof(TekiPart) * size_t(kPartCount[r]));
            // The record's one hit point is nominal: the real ones are in the work block, and Hit
            // takes them off when the event reports damage.
            e->flags = TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE | TEKI_FLAG_REPORTONLY;
            e->score = 1000;
            e->partCount = kPartCount[r];
            e->id = TekiIdLargeNext();
            e->event = Boss21Event;
            e->update = r == 0 ? Row0Update : nullptr;
            e->draw = r == 0 ? Row0Draw : nullptr;
            e->hp = 1;
            e->next = TekiList;
            TekiList = e;
        }
        row.rec = e;
        KROBJECT* m = CoordModelCreate(kModel[r], -1.53f);
        row.model = m;
        row.flash = krLightCreate();
        row.flashLevel = 0.3f;
        if (row.flash) krLightColorRGBSet(row.flash, 1.0f, 0.9f, 0.8f);
        if (m) {
            krObjectGroupSet(m, COORD_FIELD_GROUP);
            krModelDrawModeSet(m, 1);
            krModelLightLevel(m) = 768;
            krModelLightSet(0, m, w->light);
            krModelLightSet(3, m, row.flash);
            if (krMotionLoadByID(kMotion[r], m)) {
                MotionClipAttach(m, gClips[r]);
                MotionClipPlay(m, 0, 2, -1);
            }
            CoordObjectPosSet(m, 0, 0, -1.53f);
            m->pos[0] = 0.0512f;
            krObjectHideSet(m, 0);
        }
        row.scale = 0.0000585f;
        row.roll = -16380;
        row.yaw = 32760;
        row.x = 0;
        // Above the top of the field, and hidden, until EntryStep places the row at its start.
        row.y = 200000;
        row.visible = 0;
        PartsLayout(w, r);
    }
    for (int k = 0; k < 4; ++k) {
        Pod& p = w->pod[k];
        p.alive = 1;
        p.hp = GameHpScale(3000);
        p.node = kPodNode[k];
        p.light = krLightCreate();
        p.level = 0.3f;
        // The pod's flash light keeps its level; a model takes its lights for all its nodes at
        // once, so the row's own flash light (slot 3) lights the pods too.
        if (p.light) krLightColorRGBSet(p.light, 1.0f, 0.5f, 0.3f);
    }
    const uint32_t anims[4] = {0x63006, 0x63007, 0x63008, 0x63009};
    for (int k = 0; k < 4; ++k) {
        KRSPRITE* s = krSpriteCreate();
        w->marker[k] = s;
        if (!s) continue;
        if (St2ShotTextures && *St2ShotTextures && s->mat) krMaterialTextureSet(*St2ShotTextures, s->mat);
        krSpAnimSetByID(s, anims[k]);
        s->originX = 12;
        s->originY = 12;
        s->flags &= ~KRSP_DISP;
    }
    w->state = 0;
}

void Boss21Create() {
    Boss21Setup();
    krTaskYield();
}

void Boss21Step() {
    Boss21Work* w = W();
    if (!w) return;
    ++w->frame;
    if (GameBossTimeUp()) {
        const int s = w->state;
        int to = -1;
        // The machine in the field decides who leads the defeat: a time-up in state 9 goes to 34
        // and row 1. States below 3 and from 30 up are left alone, so a running defeat is not
        // restarted.
        if (s == 3 || s == 4) to = 36;
        else if (s >= 5 && s <= 10) to = 34;
        else if (s >= 11 && s <= 16) to = 32;
        else if (s >= 17 && s <= 29) to = 30;
        if (to >= 0) Next(w, to);
    }
    // The time-up comes first so that a defeat gets its first frame in this same step. Placing
    // comes after moving and falling, so the models show this frame's positions.
    StateStep(w);
    FallStep(w);
    Place(w);
    SparksStep(w);
    // The counters 4 to 6 are the body pools that Hit arms, fired from the matching row's centre.
    for (int r = 0; r < 3; ++r) CounterFireStep(w->row[r].x, 4 + r, w->row[r].y);
    StageFightTimerSet(kFight, w->state);
}

// Does nothing without a boss, so it may be called again. Objects are released before the work
// block that points to them.
void Boss21End() {
    Boss21Work* w = W();
    if (!w) return;
    for (KRSPRITE*& s : w->marker) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    Stop(SND_ENGINE);
    Stop(SND_SINK);
    Stop(SND_WARN);
    for (Row21& row : w->row) {
        if (row.model) krObjectDestroy(row.model);
        if (row.flash) krObjectDestroy(row.flash);
        row.model = row.flash = nullptr;
    }
    for (Pod& p : w->pod) {
        if (p.light) krObjectDestroy(p.light);
        p.light = nullptr;
    }
    if (w->light) krObjectDestroy(w->light);
    // Every enemy of the list goes, the boss's own records with them (their blocks are ours).
    while (TekiList) {
        TekiRecord* e = TekiList;
        bool own = false;
        for (Row21& row : w->row) own = own || row.rec == e;
        if (own) {
            TekiList = e->next;
            krMallocFree(e);
        } else {
            // The loop ends only if this takes the record off the list, since nothing else here
            // moves the head past it.
            TekiFree(e);
        }
    }
    for (Row21& row : w->row) row.rec = nullptr;
    krMallocFree(w);
    // Cleared at once, so that a late hit, update or draw call finds no boss instead of freed
    // memory.
    Boss21 = nullptr;
    St2ShotRelease();
}

void Boss21Event(TekiRecord* e, int code) {
    if (code == TEKI_MSG_HIT) Hit(e);
}

int Boss21State() { return Boss21 ? Boss21->state : -1; }
