// Stage 1's mid-boss: a large craft that flies in from deep in the background, settles over the
// field and fights with four detachable pods, two side guns and a central body, each with its own
// hit points (seven pools). The body's pool drives the gauge and the phases; the record itself
// only reports hits (flag 0x10). Owns its model, light, hit-flash slots and work block; frees
// them on message 2.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/bossdestroy.h"
#include "src/game/counter.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"
#include "src/media/st1bossmedia.h"
#include "src/st1/st1boss.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {

using W = St1MidBossWork;

constexpr uint32_t kSoundEngine = 0xF686, kSoundPod = 0xD585, kSoundExplode = 0xC504;
// Turns world units into the field's Fixed8 positions: 10000 field units per world unit, times
// 256. A node at world x 0.01 therefore gives 25600, which is field x 100.
constexpr float kToField = 2560000.0f;

constexpr MotionClipRow kClips[3] = {{St1MidBossClips[0].start, St1MidBossClips[0].end},
                                     {St1MidBossClips[1].start, St1MidBossClips[1].end},
                                     {St1MidBossClips[2].start, St1MidBossClips[2].end}};
static_assert(2 * St1MidBossClips[1].end + 1 <= ST1M_MOTION_FRAMES - 1, "the motion covers every clip");

// One collision part: the pool it drains, its radius, and the model node and offset it follows.
// Rows go by the same index as boss->part(i), so reordering them changes which pool a hit reaches.
struct PartRow {
    int pool, radius, node;
    float ox, oy, oz;
};
// The body and each pod have two parts on one pool, the side guns one part each. A shot
// overlapping both parts of a pool is counted once, through lastShot in MidBossHit.
constexpr PartRow kParts[ST1M_PARTS] = {
    {0, 40, 0, 0, 0, 0},   {0, 30, 2, 0, 40, -60}, {1, 20, 32, 0, 0, 0}, {1, 20, 33, 0, 0, 0},
    {2, 20, 18, 0, 0, 0},  {2, 20, 19, 0, 0, 0},   {3, 20, 25, 0, 0, 0}, {3, 20, 26, 0, 0, 0},
    {4, 20, 11, 0, 0, 0},  {4, 20, 12, 0, 0, 0},   {5, 15, 8, -25, 0, 0}, {6, 15, 7, 25, 0, 0},
};
// Indexed by pool: 0 is the body, 1 to 4 the pods, 5 and 6 the side guns. MidBossInit passes these
// through GameHpScale, so thresholds have to be taken from poolMax and not from here.
constexpr int kPoolBase[ST1M_POOLS] = {10000, 1500, 2000, 1500, 2000, 1000, 1000};
// The fight: the time limit runs in the attack (1-4), not in the approach, the stun or the end; the
// gauge shows the core's pool in three segments (30, 30 and 40 %).
constexpr StageFight kFight = {ST1M_TIME_LIMIT, StageFightStates(1, 4), 0, kPoolBase[0], 3, ST1M_KILL_SCORE};
// Pods by pool 1..4: main, lost at 33 %, lost at 66 %, three frame nodes.
constexpr int kPodNodes[5][6] = {
    {0, 0, 0, 0, 0, 0}, {34, 35, 36, 31, 32, 33}, {20, 21, 22, 17, 18, 19}, {27, 28, 29, 24, 25, 26}, {13, 14, 15, 10, 11, 12},
};
// Nodes each pool's flash light is attached to.
constexpr int kFlashFirst[ST1M_POOLS] = {-1, 31, 17, 24, 10, 8, 7};
// The ranges are inclusive and cover a pod's six nodes, such as 31..36 for pool 1. Pool 0 has -1
// because its light is set on the whole model instead.
constexpr int kFlashLast[ST1M_POOLS] = {-1, 36, 22, 29, 15, 8, 7};
// Holds nodes 9 to 38 once each. SmokePod picks with a remainder of 30, so the length and that
// number must change together.
constexpr int kSmokePodNodes[30] = {9,  10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 18, 19, 23,
                                    24, 27, 28, 25, 26, 29, 30, 31, 34, 35, 36, 32, 33, 37, 38};

// A light of the colour and level shining along the direction (normalised).
KROBJECT* ModelLight(float r, float g, float b, float level, float dx, float dy, float dz) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, r, g, b);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        // A zero direction would divide by zero here, so callers must pass at least one component
        // that is not zero.
        const float n = std::sqrt(dx * dx + dy * dy + dz * dz);
        l->dir[0] = dx / n, l->dir[1] = dy / n, l->dir[2] = dz / n, l->dir[3] = 0;
        l->level = level;
    }
    return o;
}

// The index follows the argument order of ByMode (normal, easy, extreme). A mode that is neither
// EASY nor EXTREME counts as normal.
int ModeIndex() { return GameMode == GAMEMODE_EASY ? 1 : GameMode == GAMEMODE_EXTREME ? 2 : 0; }
int ByMode(int normal, int easy, int extreme) {
    const int v[3] = {normal, easy, extreme};
    return v[ModeIndex()];
}
// Angles are 16-bit, 65536 to the turn. The mask also wraps negative values: -13107 becomes 52429.
int Ang(int a) { return a & 0xFFFF; }
// A random value in -n..n.
int RandWithin(int n) { return int(krRand() % uint32_t(2 * n + 1)) - n; }

KROBJECT* Node(TekiRecord* boss, int id) { return boss->model ? krObjectSearchByID(boss->model, uint32_t(id)) : nullptr; }
// The display flags double as the record of damage: NodeExplode hides a destroyed node, and the
// emitters, the fires and the once-only rewards all ask here whether it still exists.
bool NodeShown(KROBJECT* n) { return n && (n->flags & KROB_FLAG_DISP) && !(n->flags & KROB_FLAG_HIDE); }
bool NodeShown(TekiRecord* boss, int id) { return NodeShown(Node(boss, id)); }
// The field position (Fixed8) of a point in a node's frame (model units).
void NodeField(TekiRecord* boss, int id, float oz, int32_t* x, int32_t* y) {
    // With no model or no such node the body's own position is used, so callers get a usable point
    // in either case.
    KROBJECT* n = Node(boss, id);
    if (!n) {
        *x = boss->part(0)->x, *y = boss->part(0)->y;
        return;
    }
    // The point lies oz model units along the node's own z axis. Since the world matrix includes
    // the node's rotation, a gun must be aimed before its muzzle position is read if both are to
    // match.
    KRVECTOR p = {0, 0, oz}, w;
    KRMATRIX m;
    krObjectWorldMatrixCalc(n, &m);  // current, whether or not a draw pass has run since it moved
    krPointTransform(&m, &p, &w);
    *x = int32_t(w.x * kToField);
    *y = int32_t(w.y * kToField);
}
// Turns a gun node so that its muzzle points along the field angle.
void NodeAim(TekiRecord* boss, int id, int angle) {
    // A quarter turn separates the node's rest pose from field angle 0. Angle 49152 gives 49152 +
    // 16384 = 65536, which wraps to 0 and leaves the node unturned; the tracking and spread guns
    // start at that angle.
    if (KROBJECT* n = Node(boss, id)) QuatFromAxisAngle(&n->quat, Ang(angle + 16384), 0, 1, 0);
}
void Spawn(int kind, int32_t x, int32_t y, int speed, int angle) { BulletSpawnTable[kind](x, y, kind, speed, uint32_t(Ang(angle))); }

// Every state starts from sub 0 and count 0. Leave depends on this, as its entry work runs when
// count is 0.
void SetState(W* w, int state) {
    w->state = state;
    w->sub = 0;
    w->count = 0;
}

// Saves the collision bits before clearing them, for PartsRestore to put back. A second call
// before the restore would save the cleared bits, and the parts would then stay off for good.
void PartsDisable(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    for (int i = 0; i < ST1M_PARTS; ++i) {
        w->savedFlags[i] = boss->part(i)->flags & (TEKI_PART_TOUCH | TEKI_PART_HITTABLE);
        boss->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    }
}
void PartsRestore(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    // Only the saved bits are added back. A pool destroyed earlier has its saved bits zeroed by
    // PoolPartsOff, so its parts stay off after a stun.
    for (int i = 0; i < ST1M_PARTS; ++i) boss->part(i)->flags |= w->savedFlags[i];
}

// ---- emitters ----
struct TimerUser {
    // What a repeat timer's callback needs to find its boss and emitter. It is copied as bytes
    // into the timer's user storage by TimerSet and out again by TimerBoss, so it must remain
    // plain data that fits there.
    TekiRecord* boss;
    int emitter;
};
TekiRecord* TimerBoss(void* user, int* emitter) {
    TimerUser u;
    std::memcpy(&u, user, sizeof u);
    *emitter = u.emitter;
    return u.boss;
}

// A1, A2: aimed triples from the pod's three nodes.
void PodAimedShot(void* user, int, int shot) {
    int e;
    TekiRecord* boss = TimerBoss(user, &e);
    W* w = St1MidBossWorkOf(boss);
    const int* nodes = e == ST1M_E_A1 ? kPodNodes[4] : kPodNodes[2];
    // Aim is taken only on the first shot of a burst, from the middle node. The later shots reuse
    // the stored angle, so the whole burst flies in parallel lines even if the player moves.
    if (shot == 0) {
        int32_t ax, ay;
        NodeField(boss, nodes[1], 0, &ax, &ay);
        w->aAngle[e] = JikiAimAngle(JikiTargetChoose(), ax, ay);
    }
    for (int i = 0; i < 3; ++i) {
        if (!NodeShown(boss, nodes[i])) continue;
        int32_t x, y;
        NodeField(boss, nodes[i], 0, &x, &y);
        Spawn(0, x, y, 768, w->aAngle[e]);
        ++w->fired[e];
    }
}

// A3, A4: spreads of shootable bullets, call i from node i.
void PodSpreadShot(void* user, int, int shot) {
    int e;
    TekiRecord* boss = TimerBoss(user, &e);
    W* w = St1MidBossWorkOf(boss);
    // The two rows mirror each other about 49152. For node 0, -18432 wraps to 47104 and -14336 to
    // 51200, each 2048 away from it; nodes 1 and 2 lie 7048 and 12048 away.
    static const int kBase[2][3] = {{-18432, -23432, -28432}, {-14336, -9336, -4336}};
    const int* nodes = e == ST1M_E_A3 ? kPodNodes[1] : kPodNodes[3];
    const int i = shot % 3;
    if (!NodeShown(boss, nodes[i])) return;
    int32_t x, y;
    NodeField(boss, nodes[i], 0, &x, &y);
    for (int k = 0; k < 5; ++k) {
        // Speeds run from 640 to 895 and angles stray up to 2093 (about 11.5 degrees) from the
        // base, so the five bullets spread into a loose cloud.
        const int speed = 640 + int(krRand() & 255);
        const int angle = kBase[e - ST1M_E_A3][i] + RandWithin(2093);
        Spawn(4, x, y, speed, angle);
        ++w->fired[e];
    }
}

// S1, S2: rotating triples from the side guns.
void SideShot(void* user, int, int) {
    int e;
    TekiRecord* boss = TimerBoss(user, &e);
    W* w = St1MidBossWorkOf(boss);
    const int s = e - ST1M_E_S1;
    // 13107 is a fifth of a turn, so the five shots of a burst go once round the circle. The two
    // guns turn in opposite directions, and their spread has the opposite sign too.
    const int node = s == 0 ? 8 : 7, step = s == 0 ? 13107 : -13107, spread = s == 0 ? 500 : -500;
    if (!NodeShown(boss, node)) return;
    w->sAngle[s] = Ang(w->sAngle[s] + step);
    int32_t x, y;
    NodeField(boss, node, 0, &x, &y);
    const int speeds[3] = {716, 768, 819};
    // Each bullet of the triple is faster than the one before and 500 units (about 2.7 degrees)
    // further round, which draws the triple out into a slanted line.
    for (int k = 0; k < 3; ++k) {
        Spawn(4, x, y, speeds[k], w->sAngle[s] + k * spread);
        ++w->fired[e];
    }
}

void TimerSet(RepeatTimer* t, TekiRecord* boss, int emitter, int delay, int delayStart, int shots, int interval,
              RepeatTimerFunc fn) {
    // The timer is cleared first, so fields not set below start at zero. The values are narrowed
    // to 16 bits and must fit.
    std::memset(t, 0, sizeof *t);
    t->bursts = 0;
    t->delay = int16_t(delay);
    t->delayCount = int16_t(delayStart);
    t->shots = int16_t(shots);
    t->interval = int16_t(interval);
    const TimerUser u = {boss, emitter};
    std::memcpy(t->user, &u, sizeof u);
    t->callback = fn;
}

// T1, T2: turning turrets (state 1 once pods 2 and 4 are gone).
void TurretStep(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    // 728 is about 4 degrees a frame. With a volley every fifth frame, shots are about 20 degrees
    // apart; on EASY, 1092 widens that to about 30 and leaves larger gaps.
    const int step = ByMode(728, 1092, 728);
    w->turret[0] = Ang(w->turret[0] + step);
    w->turret[1] = Ang(w->turret[1] - step);
    const bool fire = ++w->turretCount % 5 == 0;
    for (int i = 0; i < 2; ++i) {
        const int node = 3 + i;
        // The node is turned even on frames without a shot, so the turret is seen to spin. It
        // comes before NodeField so that the muzzle position belongs to the new angle.
        NodeAim(boss, node, w->turret[i]);
        if (!fire || !NodeShown(boss, node)) continue;
        int32_t x, y;
        NodeField(boss, node, 20, &x, &y);
        Spawn(1, x, y, 640, w->turret[i]);
        Spawn(1, x, y, 716, w->turret[i]);
        w->fired[ST1M_E_T] += 2;
    }
}

// K1..K6: aim for 100 frames, lock, then groups of three shots with 18 frames before each.
void CannonStep(TekiRecord* boss, int k, int node, int step, int offset, int shots) {
    // One cycle runs on g.count: 0 to 99 follows the target, then the angle stays locked while the
    // shots leave. The count goes on when the node is hidden, which keeps the gun in step with the
    // others.
    W* w = St1MidBossWorkOf(boss);
    St1MidBossGun& g = w->k[k];
    int32_t x, y;
    NodeField(boss, node, 20, &x, &y);
    if (g.count == 0) g.target = JikiTargetChoose();
    if (g.count < 100) {
        g.angle = JikiAimAngle(g.target, x, y);
        NodeAim(boss, node, g.angle);
    } else {
        // After the lock each group lasts 21 frames, 18 of waiting and 3 of firing. With 12 shots
        // the last (i = 11) falls at p = 83, so a cycle takes 184 frames; with 9 shots it takes
        // 163.
        const int p = g.count - 100, group = p / 21, q = p % 21;
        if (q >= 18) {
            const int i = group * 3 + (q - 18);
            if (i < shots && NodeShown(boss, node)) {
                // The shots sweep like a fan while slowing down. With step -364 and offset -4004
                // the first leaves 4004 to one side at speed 768, and the twelfth leaves exactly
                // on the locked angle (11 * 364 = 4004) at speed 628.
                Spawn(0, x, y, 768 - int(12.8 * i), g.angle - i * step + offset);
                ++w->fired[ST1M_E_K1 + k];
            }
            if (i >= shots - 1) {
                // Returning here skips the increment below, so the next frame sees count 0 and
                // chooses a new target.
                g.count = 0;
                return;
            }
        }
    }
    ++g.count;
}

// G: the twin tracking guns (not on EASY).
void TrackingStep(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    St1MidBossGun& g = w->g;
    if (GameMode == GAMEMODE_EASY) return;
    if (g.count == 0) g.target = JikiTargetChoose();
    if (g.count < 100) {
        int32_t x, y;
        NodeField(boss, 2, 20, &x, &y);
        const int want = JikiAimAngle(g.target, x, y);
        // The cast to 16 bits gives the shorter way round. For want 1000 and angle 65000 the
        // difference -64000 becomes +1536, so the gun turns forward through zero and not almost a
        // full turn back.
        int d = int(int16_t(uint16_t(Ang(want - g.angle))));
        // The turn is limited to 128 a frame, about 0.7 degrees. In the 100 tracking frames the
        // guns cover at most about 70 degrees, so a player can outrun them.
        if (d > 128) d = 128;
        if (d < -128) d = -128;
        g.angle = Ang(g.angle + d);
        NodeAim(boss, 3, g.angle);
        NodeAim(boss, 4, g.angle);
    } else {
        const int p = g.count - 100;
        // Both volleys use the angle locked at the end of tracking, 41 and 111 frames after it.
        // The second one ends the cycle, which is 212 frames long.
        if (p == 41 || p == 111) {
            const int speeds[4] = {640, 691, 742, 793};
            for (int node : {3, 4}) {
                if (!NodeShown(boss, node)) continue;
                int32_t x, y;
                NodeField(boss, node, 20, &x, &y);
                for (int s : speeds) Spawn(0, x, y, s, g.angle);
                w->fired[ST1M_E_G] += 4;
            }
            if (p == 111) {
                g.count = 0;
                return;
            }
        }
    }
    ++g.count;
}

// R1..R4: rotating spreads from the cannons; late = R3, R4.
void SpreadStep(TekiRecord* boss, bool late) {
    W* w = St1MidBossWorkOf(boss);
    const bool fire = ++w->spreadCount % 15 == 0;
    for (int i = 0; i < 2; ++i) {
        const int node = 5 + i;
        // The early and late patterns keep separate angles, but share spreadCount. The angle moves
        // only on a firing frame, by 4915 (about 27 degrees), in opposite directions for the two
        // cannons.
        int& a = w->spread[(late ? 2 : 0) + i];
        if (fire) a = Ang(a + (i == 0 ? 4915 : -4915));
        NodeAim(boss, node, a);
        if (!fire || !NodeShown(boss, node)) continue;
        int32_t x, y;
        NodeField(boss, node, 20, &x, &y);
        const int n = late ? ByMode(3, 2, 3) : ByMode(5, 2, 5);
        const int range = late ? 256 : ByMode(384, 256, 384);
        for (int k = 0; k < n; ++k) {
            // Random speeds from a floor of 512 string the bullets out along almost one line: up
            // to 895 in the early pattern, up to 767 in the late one and on EASY.
            const int speed = 512 + int(krRand() % uint32_t(range));
            const int angle = a + RandWithin(late ? 364 : 182);
            Spawn(1, x, y, speed, angle);
            ++w->fired[late ? ST1M_E_R34 : ST1M_E_R12];
        }
    }
}

// ---- movement, display ----
void Sway(W* w, float f) {
    // The second phase runs twice as fast as the first (512 and 1024 frames to a loop), so the
    // craft traces a figure of eight. The phases wrap in 16 bits. f scales both speed and width,
    // which lets Approach ease the motion in from rest.
    w->phaseA = uint16_t(w->phaseA + int(64 * f));
    w->phaseB = uint16_t(w->phaseB + int(128 * f));
    w->x += f * 0.5f * krCos16(w->phaseA);
    w->y += f * 0.25f * krCos16(w->phaseB);
    w->ry = f * 0.2f * krCos16(w->phaseA);
}

// A jolt in two stages: state 1 tips the craft by 0.1 radian a frame to 0.3, state 2 brings it
// back by 0.005 a frame, in about 60 frames. sign mirrors the motion for the other side. Setting
// the state to 1 again during recovery starts from the present angle.
void TiltStep(int* state, float* angle, float sign) {
    if (*state == 1) {
        *angle += sign * -0.1f;
        if (*angle * sign <= -0.3f) *angle = -0.3f * sign, *state = 2;
    } else if (*state == 2) {
        *angle += sign * 0.005f;
        if (*angle * sign >= 0.0f) *angle = 0.0f, *state = 0;
    }
}

void SpriteExplosionAt(TekiRecord* boss, int node) {
    int32_t x, y;
    NodeField(boss, node, 0, &x, &y);
    const int speed = int(krRand() % 768u);
    const int rotation = int(krRand() & 0xFFFF);
    ExplosionSpriteCreate(x, y, 49152, speed, rotation, 1.0f);
}

void DamageDisplay(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    TiltStep(&w->tiltL, &w->tiltLAngle, 1.0f);
    TiltStep(&w->tiltR, &w->tiltRAngle, -1.0f);
    if (w->shake > 0) {
        --w->shake;
        w->shakeX *= 0.5f;
        w->shakeY *= 0.5f;
        // A new random offset from -6 to 5 is drawn on odd counts, and the halving above pulls it
        // in on even ones, so the craft rattles around its path without drifting.
        if (w->shake & 1) {
            w->shakeX = float(int(krRand() % 12u) - 6);
            w->shakeY = float(int(krRand() % 12u) - 6);
        }
    }
    for (int pool = 1; pool <= 4; ++pool) {
        const int* n = kPodNodes[pool];
        // A hidden frame node means the whole pod is gone, so the fire burns there. Otherwise each
        // lost piece burns by itself at its own place.
        if (!NodeShown(boss, n[3])) {
            if (krRand() % 12u == 0) SpriteExplosionAt(boss, n[3]);
            if (krRand() % 32u == 0) {
                int32_t x, y;
                NodeField(boss, n[3], 0, &x, &y);
                for (int k = 0; k < 4; ++k) {
                    // Each pool has its own main direction a quarter turn from the next, with up
                    // to 135 degrees either way. The shift by 7 below reduces the 65536-step angle
                    // to 512 steps.
                    const int heading = Ang(16384 * pool + RandWithin(24576));
                    const int speed = 256 + int(krRand() & 255);
                    ParticleStreakCreate(x, y, 1, heading >> 7, speed);
                }
            }
        } else {
            for (int k = 0; k < 3; ++k)
                if (!NodeShown(boss, n[k]) && krRand() % 12u == 0) SpriteExplosionAt(boss, n[k]);
        }
    }
}

// The smoke puff of the approach at a node, projected onto the play plane.
void Smoke(TekiRecord* boss, int node, int alpha) {
    KROBJECT* n = Node(boss, node);
    if (!n) return;
    KRVECTOR p = {0, 0, 0}, wv;
    KRMATRIX m;
    krObjectWorldMatrixCalc(n, &m);
    krPointTransform(&m, &p, &wv);
    // The camera looks along negative z, so depth is -z, held at 0.01 or more to avoid dividing by
    // zero. At the play plane (1.53) the factor is 1; at the start of the approach (45.33) it is
    // about 0.034, which draws the smoke close to the centre, where the distant craft appears.
    const float depth = wv.z < -0.01f ? -wv.z : 0.01f;
    const float k = 1.53f / depth;  // the background camera's focal factor over the play plane's
    St1SmokeCreate(int32_t(wv.x * kToField * k), int32_t(wv.y * kToField * k), 49152, 4096, alpha);
}
void SmokeBody(TekiRecord* boss, int alpha) { Smoke(boss, 3 + int(krRand() % 6u), alpha); }
void SmokePod(TekiRecord* boss, int alpha) { Smoke(boss, kSmokePodNodes[krRand() % 30u], alpha); }

// ---- the camera roll ----
struct Roll {
    int phase;
    int stop;
};
// Rolls the background camera up to 1820 (10 degrees) either way, one swing taking about 819
// frames. A stop request waits for a frame whose phase lands in 0..40, where the camera is nearly
// level, so that setting it upright causes no visible jump.
void RollUpdate(EffectRecord* rec) {
    Roll* r = EffectUser<Roll>(rec);
    r->phase = Ang(r->phase + 80);
    if (r->stop && r->phase <= 40) {
        if (BgCamera) krObjectEulerSet(BgCamera, 0, 0, 0);
        if (St1MidBossEffect == rec) St1MidBossEffect = nullptr;
        EffectKill(rec);
        return;
    }
    if (BgCamera) krObjectEulerSet(BgCamera, 0, 0, int(1820 * krSin16(r->phase)));
}
void RollCreate() {
    EffectRecord* rec = EffectCreate();
    if (!rec) return;
    Roll* r = EffectUser<Roll>(rec);
    r->phase = 0;
    r->stop = 0;
    rec->update = RollUpdate;
    rec->draw = nullptr;  // a reused record keeps the last creator's callbacks
    rec->kill = nullptr;
    St1MidBossEffect = rec;
}
void RollStop() {
    bool active = false;
    // The pointer is looked up in the active list before it is followed, because the record may
    // already have been released without RollUpdate clearing it.
    for (const EffectRecord* r = EffectActiveHead.next; r; r = r->next) active |= r == St1MidBossEffect;
    if (!active) St1MidBossEffect = nullptr;  // swept with the pool: nothing to stop
    if (St1MidBossEffect) EffectUser<Roll>(St1MidBossEffect)->stop = 1;
}

// ---- hits ----
void Reward(TekiRecord* boss, const TekiPart* part, int score) {
    // The player comes from HitContext, so this is valid only while a hit is being handled. The
    // multiplier applies to the score and is also what the popup shows.
    const int player = HitContext.player;
    const int m = JikiMultiplier(player);
    if (score) JikiScoreAdd(player, score * m);
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(part->x, part->y, m);
    (void)boss;
}

void NodeExplode(TekiRecord* boss, int node) {
    KROBJECT* n = Node(boss, node);
    // Hiding the node below makes this test fail next time, so later hits under the same threshold
    // do not repeat the explosion.
    if (!NodeShown(n)) return;
    int32_t x, y;
    NodeField(boss, node, 0, &x, &y);
    ExplosionLargeCreateSound(x, y);
    krObjectHideSet(n, 0);
}

void PoolPartsOff(TekiRecord* boss, int pool) {
    W* w = St1MidBossWorkOf(boss);
    for (int i = 0; i < ST1M_PARTS; ++i)
        if (kParts[i].pool == pool) {
            boss->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
            // The saved bits must go too: otherwise a pod destroyed before a stun would become
            // hittable again when PartsRestore runs.
            w->savedFlags[i] = 0;
        }
}

void BodyHit(TekiRecord* boss, TekiPart* part) {
    W* w = St1MidBossWorkOf(boss);
    const int max = w->poolMax[0];
    struct Stun {
        int percent, maxState, next;
    };
    // Each threshold stops the damage and starts a stun. From a maximum of 10000, a hit that
    // leaves 5900 is put back to 6000 and leads to state 5. Excess damage is dropped, and the new
    // state is above both maxState limits, so even a huge hit cannot trigger both stuns or skip
    // one.
    for (const Stun& s : {Stun{60, 2, 5}, Stun{30, 3, 6}}) {
        if (w->pool[0] < max * s.percent / 100 && w->state <= s.maxState) {
            PartsDisable(boss);
            w->pool[0] = max * s.percent / 100;
            const int m = JikiMultiplier(HitContext.player);
            ScorePopupMultiplier(part->x, part->y, m);
            JikiKillStatsAdd(HitContext.player);
            CounterResetAll();
            ItemDropEnemyKill(part->x, part->y);
            SetState(w, s.next);
        }
    }
    HudBossGaugeValue = w->pool[0];
    // The killed flag keeps a second hit in the same frame from paying the reward again. The stuns
    // hold the pool at 30 % or more up to state 3.
    if (w->pool[0] <= 0 && !w->killed) {
        w->killed = 1;
        HudBossGaugeFree();
        ItemDropOnKill(30, part->x, part->y, 0);
        Reward(boss, part, kFight.killScore);
        for (int i = 0; i < ST1M_PARTS; ++i) boss->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        GameBossEnd();
        SetState(w, 7);
    }
}

void PodHit(TekiRecord* boss, TekiPart* part, int pool) {
    W* w = St1MidBossWorkOf(boss);
    const int* n = kPodNodes[pool];
    const int max = w->poolMax[pool], v = w->pool[pool];
    // The checks run from the highest threshold down without an else, so one strong hit can take
    // several pieces at once. For a maximum of 1500, the pieces go at 990, 495 and 0.
    if (v <= max * 66 / 100) {
        if (NodeShown(boss, n[2])) {
            NodeExplode(boss, n[2]);
            if (!w->podSound) {
                w->podSound = 1;
                GameSoundPlay(kSoundPod);
            }
        }
    }
    if (v <= max * 33 / 100) NodeExplode(boss, n[1]);
    // The frame node serves as the once-only mark for the kill: it is still shown when the pool
    // first reaches 0 and is hidden a few lines below.
    if (v <= 0 && NodeShown(boss, n[3])) {
        NodeExplode(boss, n[0]);
        // Nodes 34 and 20 are the main pieces of pods 1 and 2; those of pods 3 and 4 tip the craft
        // the other way.
        if (n[0] == 34 || n[0] == 20) w->tiltL = 1;
        else w->tiltR = 1;
        w->shake = 32;
        for (int k = 3; k < 6; ++k)
            if (KROBJECT* f = Node(boss, n[k])) krObjectHideSet(f, 0);
        ExplosionLargeCreateSound(part->x, part->y);
        ItemDropEnemyKill(part->x, part->y);
        Reward(boss, part, 200000);
        PoolPartsOff(boss, pool);
    }
}

void GunHit(TekiRecord* boss, TekiPart* part, int pool) {
    W* w = St1MidBossWorkOf(boss);
    // The node must stay visible until the reward is given, since this test is what limits the
    // reward to one. NodeExplode hides it afterwards.
    if (w->pool[pool] > 0 || !NodeShown(boss, part->node)) return;
    ItemDropEnemyKill(part->x, part->y);
    Reward(boss, part, 2500000);
    NodeExplode(boss, part->node);
    PoolPartsOff(boss, pool);
}

void MidBossHit(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    TekiPart* part = HitContext.part;
    if (!part) return;
    // The part's place in the boss's own array gives its row in kParts. A part outside the range
    // is ignored.
    const int index = int(part - boss->part(0));
    if (index < 0 || index >= ST1M_PARTS) return;
    const int pool = kParts[index].pool;
    // One shot damages a pool once a frame, even if it touches both parts. St1MidBossUpdate clears
    // the list each frame, so a shot that stays on can hurt again. Hits without a shot pointer are
    // not filtered.
    if (HitContext.shot && HitContext.shot == w->lastShot[pool]) return;
    w->lastShot[pool] = HitContext.shot;
    if (w->flashSlot[pool] >= 0 && HitFlashSlot[w->flashSlot[pool]])
        krLightColorRGBSet(HitFlashSlot[w->flashSlot[pool]], HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2]);
    w->pool[pool] -= TekiLastDamage;
    TekiHitScoreAdd();
    if (pool == 0) CounterArm(0);
    if (pool == 0) BodyHit(boss, part);
    else if (pool <= 4) PodHit(boss, part, pool);
    else GunHit(boss, part, pool);
}

// ---- init, destroy ----
void MidBossInit(TekiRecord* boss) {
    boss->work = krMallocMalloc("boss1m", sizeof(W), 388);
    // Without a work block the record is left unfinished; the next St1MidBossUpdate sees this,
    // ends the boss and reports the stage's boss as done.
    W* w = St1MidBossWorkOf(boss);
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    boss->flags |= TEKI_FLAG_REPORTONLY;
    boss->hp = 1;  // never used: the pools hold the hit points
    boss->model = CoordModelCreate(ST1M_MODEL, -1.53f);
    if (boss->model) {
        krObjectGroupSet(boss->model, 1);
        if (krMotionLoadByID(ST1M_MOTION, boss->model)) {
            MotionClipAttach(boss->model, kClips);
            MotionClipPlay(boss->model, 0, 1, -1);
        }
        krObjectFogSet(boss->model, 1);
    }
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    // These match what Approach computes for r = 1: z = -1.53 - 43.8 = -45.33 and scale = 0.0018 +
    // 0.00008 = 0.00188. If they differed, the craft would jump on its first step.
    w->x = 0, w->y = -12000, w->z = -45.33f;
    w->rx = 2.2f;
    w->scale = 0.00188f;
    w->r = 1.0f;
    if (boss->model) {
        w->light = ModelLight(1, 1, 1, 0.1f, -7.5f, 0, -5.1f);
        if (w->light) krModelLightSet(0, boss->model, w->light);
    }
    for (int p = 0; p < ST1M_POOLS; ++p) w->pool[p] = w->poolMax[p] = GameHpScale(kPoolBase[p]);
    const int segs[3] = {w->poolMax[0] * 30 / 100, w->poolMax[0] * 30 / 100, w->poolMax[0] * 40 / 100};
    // A1 and A2 share a delay but start their counts at 40 and 0, so the two pods do not fire
    // together.
    TimerSet(&w->a[0], boss, ST1M_E_A1, ByMode(64, 70, 50), 40, 3, 7, PodAimedShot);
    TimerSet(&w->a[1], boss, ST1M_E_A2, ByMode(64, 70, 50), 0, 3, 7, PodAimedShot);
    TimerSet(&w->a[2], boss, ST1M_E_A3, 0, 0, 3, ByMode(30, 40, 20), PodSpreadShot);
    TimerSet(&w->a[3], boss, ST1M_E_A4, 0, 0, 3, ByMode(30, 40, 20), PodSpreadShot);
    TimerSet(&w->s[0], boss, ST1M_E_S1, ByMode(60, 80, 60), 0, 5, 0, SideShot);
    TimerSet(&w->s[1], boss, ST1M_E_S2, ByMode(60, 80, 60), 0, 5, 0, SideShot);
    w->sAngle[0] = 16384, w->sAngle[1] = 1820;
    w->turret[0] = 30947, w->turret[1] = 1820;
    // The first gun of each cannon pair starts well into its tracking time (83 or 72 of 100
    // frames), so the two guns of a pair fire nearly half a cycle apart.
    const int kStart[6] = {83, 0, 83, 0, 72, 0};
    for (int k = 0; k < 6; ++k) w->k[k].count = kStart[k];
    w->g.angle = 49152;
    for (int i = 0; i < 4; ++i) w->spread[i] = 49152;
    for (int i = 0; i < ST1M_PARTS; ++i) {
        TekiPart* p = boss->part(i);
        p->kind = uint32_t(kParts[i].pool);
        p->radius = int16_t(kParts[i].radius);
        p->node = kParts[i].node;
        p->ox = kParts[i].ox, p->oy = kParts[i].oy, p->oz = kParts[i].oz;
        p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    }
    for (int p = 0; p < ST1M_POOLS; ++p) {
        w->flashSlot[p] = HitFlashFreeGet();
        if (w->flashSlot[p] < 0 || !boss->model) continue;
        // Lit from the viewer's side, so that the flash shows on the faces the players see.
        KROBJECT* l = ModelLight(HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2],
                                 HitFlashNormalLevel, 0, 0, -1);
        HitFlashSlot[w->flashSlot[p]] = l;
        w->flashLight[p] = l;
        if (!l) continue;
        if (p == 0) krModelLightSet(3, boss->model, l);
        else
            for (int n = kFlashFirst[p]; n <= kFlashLast[p]; ++n) HitFlashAttach(w->flashSlot[p], boss->model, uint32_t(n));
    }
    // This has to follow the loop that sets the part flags, since it saves them. The craft cannot
    // be hit until Approach restores them on arrival.
    PartsDisable(boss);
    StageFightTimerOpen(kFight);
    HudBossGaugeCreate(kFight.gaugeSegments, segs);
}

void MidBossDestroy(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    SoundStop(kSoundPod);
    SoundStop(kSoundEngine);
    if (St1MidBossEffect) RollStop();
    HudBossTimerClose();
    if (!w) return;
    // A stage that ends while the mid-boss lives (the attract demo's time-out) has its objects
    // swept with the scene before the enemy pool frees the boss: what is already going is left.
    if (boss->model && !krObjectIsDestroy(boss->model)) krObjectDestroy(boss->model);
    boss->model = nullptr;
    if (w->light && !krObjectIsDestroy(w->light)) krObjectDestroy(w->light);
    w->light = nullptr;
    for (int p = 0; p < ST1M_POOLS; ++p) {
        // The slot is cleared only if it still holds this boss's light, so a light stored there
        // since by something else is left alone.
        if (w->flashSlot[p] >= 0 && HitFlashSlot[w->flashSlot[p]] == w->flashLight[p]) HitFlashSlot[w->flashSlot[p]] = nullptr;
        if (w->flashLight[p] && !krObjectIsDestroy(w->flashLight[p])) krObjectDestroy(w->flashLight[p]);
        w->flashLight[p] = nullptr;
    }
}

// ---- states ----
void Approach(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    switch (w->sub) {
        case 0:
            GameSoundPlay(kSoundEngine);
            w->r = 1.0f;
            ++w->sub;
            break;
        case 1:
            SoundSetSeVolume(kSoundEngine, 1, 0);
            ++w->sub;
            break;
        case 2:
            SoundSetSeVolume(kSoundEngine, 127, 8000);
            ++w->sub;
            break;
        // Climbs 60 a frame from -12000 to 150, about 203 frames, while still at full distance.
        case 3:
            SmokeBody(boss, 8);
            w->y += 60;
            if (w->y >= 150) {
                w->y = 150;
                GameBgmFade(0, 10000);
                ++w->sub;
            }
            break;
        case 4:
            // The distance shrinks by 3 % a frame, fast at first and then ever slower, and takes
            // about 267 frames to reach 0.0003. The smoke ranges overlap on purpose of density:
            // between 0.3 and 0.4 two body puffs and one pod puff appear each frame.
            w->r *= 0.97f;
            if (w->r >= 0.3f && w->r <= 0.9f) SmokeBody(boss, 12);
            if (w->r >= 0.05f && w->r <= 0.4f) SmokeBody(boss, 16);
            if (w->r >= 0.01f && w->r <= 0.4f) SmokePod(boss, 16);
            if (w->r >= 0.01f && w->r <= 0.1f) SmokePod(boss, 16);
            if (w->r <= 0.0003f) {
                GameBgmStop();
                GameBgmOpen(16);
                GameBgmPlay();
                GameBgmLevelSet(128);
                SoundSetSeVolume(kSoundEngine, 0, 2000);
                PartsRestore(boss);
                w->r = 0;
                ++w->sub;
            }
            break;
        // The sway grows by 0.02 a frame, so the craft moves off smoothly over about 50 frames. It
        // can already be hit here, but does not fire until state 1.
        case 5:
            w->sway += 0.02f;
            Sway(w, w->sway);
            if (w->sway >= 1.0f) ++w->sub;
            break;
        default:
            SoundStop(kSoundEngine);
            RollCreate();
            SetState(w, 1);
            break;
    }
    // Depth and scale both follow r, so they stay in step. Once r is 0 they rest at -1.53 and
    // 0.00008, the scale Stun later returns to.
    w->z = -1.53f - w->r * 43.8f;
    w->scale = w->r * 0.0018f + 0.00008f;
}

bool PodsGone(W* w, std::initializer_list<int> pools) {
    for (int p : pools)
        if (w->pool[p] > 0) return false;
    return true;
}

// State 1 gives way to 2 when all four pods are gone. States 3 and 4 are entered only from Stun,
// and the body can be worn down first, so pods may survive into them; their timers run in state 1
// alone and then fall silent.
void Attack(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    Sway(w, 1.0f);
    switch (w->state) {
        case 1:
            for (RepeatTimer& t : w->a) RepeatTimerStep(&t);
            if (PodsGone(w, {2, 4})) TurretStep(boss);
            if (PodsGone(w, {1, 2, 3, 4})) SetState(w, 2);
            break;
        case 2:
            for (RepeatTimer& t : w->s) RepeatTimerStep(&t);
            CannonStep(boss, 0, 3, -364, -4004, 12);
            CannonStep(boss, 1, 4, 364, 4004, 12);
            CannonStep(boss, 2, 5, -364, -8009, 12);
            CannonStep(boss, 3, 6, 364, 8009, 12);
            break;
        case 3:
            for (RepeatTimer& t : w->s) RepeatTimerStep(&t);
            TrackingStep(boss);
            SpreadStep(boss, false);
            break;
        default:
            for (RepeatTimer& t : w->s) RepeatTimerStep(&t);
            CannonStep(boss, 4, 3, -364, -4004, 9);
            CannonStep(boss, 5, 4, 364, 4004, 9);
            SpreadStep(boss, true);
            break;
    }
}

// Clears the bullets, shrinks the craft for about 80 frames, waits 30 and grows it back for
// another 80. The parts were disabled by BodyHit and come back only at the end, so no damage
// counts meanwhile.
void Stun(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    switch (w->sub) {
        case 0:
            EffectWhiteFlashCreate(8);
            TamaListClear(&TamaListOrdinary);
            TamaListClear(&TamaListShootable);
            TamaListClear(&TamaListLaser);
            w->tiltL = 1;
            w->shake = 64;
            ++w->sub;
            break;
        case 1: {
            ++w->count;
            if (w->count % 4 == 0) {
                const int rotation = int(krRand() & 0xFFFF);
                const int dx = int(krRand() % 128u) - 64, dy = int(krRand() % 128u) - 64;
                ExplosionSpriteLargeCreate(boss->part(0)->x + dx * 256, boss->part(0)->y + dy * 256, 49152, 0, rotation, 1.0f);
            }
            if (krRand() % 16u == 0) GameSoundPlay(kSoundExplode);
            w->scale -= 1.25e-7f;
            if (w->scale <= 0.00007f) ++w->sub, w->count = 0;
            break;
        }
        case 2:
            if (++w->count >= 30) ++w->sub;
            break;
        default:
            w->scale += 1.25e-7f;
            if (w->scale >= 0.00008f) {
                PartsRestore(boss);
                w->scale = 0.00008f;
                // The first stun leads to the third attack state and the second stun to the
                // fourth.
                SetState(w, w->state == 5 ? 3 : 4);
            }
            break;
    }
}

void Leave(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    // Runs once on entry, because SetState left count at 0 and it is raised below. Both a kill and
    // a time-out arrive here.
    if (w->count == 0) {
        SoundStop(kSoundPod);
        if (boss->model) krMotionStop(boss->model);
        EffectBossDestroyCreate(boss->part(0)->x, boss->part(0)->y, 128);
        RollStop();
    }
    // After about 300 frames of sinking and shaking the record's id is cleared and the stage is
    // told that the boss is done.
    if (w->count > 300) {
        boss->id = 0;
        St1BossDone = 1;
        return;
    }
    ++w->count;
    w->shakeX *= 0.5f;
    w->shakeY *= 0.5f;
    w->rx -= 0.003f;
    w->scale -= 1e-7f;
    if (krRand() & 1) {
        w->shakeX = float(int(krRand() % 12u) - 6);
        w->shakeY = float(int(krRand() % 12u) - 6);
    }
}

}  // namespace

TekiRecord* St1MidBossCreate() {
    TekiRecord* boss = TekiAlloc(ST1M_PARTS);
    if (!boss) return nullptr;
    boss->id = TekiIdLargeNext();
    boss->event = St1MidBossEvent;
    boss->update = St1MidBossUpdate;
    boss->draw = TekiDrawNone;
    // The callbacks are set before this call, which runs MidBossInit through the event function.
    boss->event(boss, TEKI_MSG_INIT);
    St1BossDone = 0;
    return boss;
}

void St1MidBossEvent(TekiRecord* boss, int code) {
    if (code == TEKI_MSG_INIT) MidBossInit(boss);
    else if (code == TEKI_MSG_DESTROY) MidBossDestroy(boss);
    else if (code == TEKI_MSG_HIT && boss->work) MidBossHit(boss);
}

void St1MidBossUpdate(TekiRecord* boss) {
    W* w = St1MidBossWorkOf(boss);
    if (!w) {
        boss->id = 0;
        St1BossDone = 1;
        return;
    }
    for (const JTAMA*& s : w->lastShot) s = nullptr;
    StageFightTimerSet(kFight, w->state);
    // Running out of time ends the fight without score or items. It must not repeat once state 7
    // is reached, as SetState would restart the count that Leave waits on.
    if (GameBossTimerRun && GameBossTimeUp()) {
        GameBossEnd();
        HudBossGaugeFree();
        SetState(w, 7);
    }
    TekiPart* p0 = boss->part(0);
    // The model is placed before the display and state steps, because they read node positions
    // from its world matrices. Movement made by the state step therefore shows on the next frame.
    p0->x = int32_t((w->shakeX + w->x) * 256);
    p0->y = int32_t((w->shakeY + w->y) * 256);
    if (boss->model) {
        CoordObjectPosSet(boss->model, p0->x, p0->y, w->z);
        const float tilt = w->tiltLAngle + w->tiltRAngle;
        KRQUATERNION q;
        // 10430.378 is 65536 / 2 pi and turns radians into angle units: the starting rx of 2.2
        // becomes 22946. The tilt is added to one axis and taken from another, so a jolt twists
        // the craft as well as tipping it.
        krQuatFromEuler(int(w->rx * 10430.378f), &q, int((w->ry + tilt) * 10430.378f), int((w->rz - tilt) * 10430.378f));
        krObjectQuatSet(&q, boss->model);
        boss->model->scale[0] = boss->model->scale[1] = boss->model->scale[2] = w->scale;
    }
    DamageDisplay(boss);
    CounterFireStep(p0->x, 0, p0->y);
    switch (w->state) {
        case 0: Approach(boss); break;
        case 1:
        case 2:
        case 3:
        case 4: Attack(boss); break;
        case 5:
        case 6: Stun(boss); break;
        default: Leave(boss); break;
    }
}
