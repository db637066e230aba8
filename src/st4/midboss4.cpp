// Stage 4's mid-boss (st4mid.h): one enemy record of 24 parts in 17 groups that keeps its own
// hit points (the record only reports hits), a nine-row phase table with one function per
// phase, and the corridor it fights in. It owns its models, lights, hit-flash slots, textures,
// the pods' glow rings and the work block; its destroy gives them all back and tells the task
// (St4BossState = 0).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/bg.h"
#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrand.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st2/st2.h"
#include "src/st4/st4.h"
#include "src/st4/st4bgtab.h"
#include "src/st4/st4eff.h"
#include "src/st4/st4mid.h"
#include "src/st4/st4tama.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace st4mid {

// The limit runs in the attack phases (the entry, the shifts and the death stop it).
const StageFight kFight = {kTimeLimit, StageFightStates(1, 5), 0, kBaseHp, 3, 6500000};

namespace {
// The live boss. Create sets it before the init message because Size reaches the body model
// through it, and Destroy clears it only while it still points at the record being destroyed.
TekiRecord* gBoss = nullptr;

constexpr uint32_t kSoundEntry = 0xF686, kSoundPodHit = 0x5804, kSoundBreak = 0xD585, kSoundCling = 0xF802,
                   kSoundClosed = 0xF803, kSoundShift = 0xC504;
constexpr MotionClipRow kClips[2] = {{0, kClipFrames}, {0, kClipFrames}};
constexpr int32_t kHome = 53760;  // the base y the boss settles at (210 px)

Work* W(TekiRecord* e) { return static_cast<Work*>(e->work); }
// A draw from 0 to 65535, so R16() * n / 65536 gives 0 to n - 1. For example, R16() * 61 / 65536 -
// 30 gives a whole number from -30 to 30.
int R16() { return int(krRand() & 0xFFFF); }
// Angles are 16-bit with 65536 to the turn, so the mask also brings negative ones into range:
// -5460 becomes 60076.
int Ang(int a) { return a & 0xFFFF; }
int AngleTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) { return Ang(AngleGet(toY - fromY, toX - fromX)); }
// The sine table peaks at 256, so whole pixels times a table value are already Fixed8 and need no
// shift: 36 px at angle 0 adds 9216.
int32_t Off(int32_t c, int a, int px, bool cosine) { return c + px * (cosine ? SinTableCos(a) : SinTableSin(a)); }

// ---- models ----
KROBJECT* Model(uint32_t id, Work* w, int lightSlot, KROBJECT** flash, int* flashSlot) {
    // The flash light is made whether or not the model loads, so the caller's flash and slot have
    // to be released even when this returns null.
    KROBJECT* m = CoordModelCreate(id, -1.53f);
    *flash = HitFlashLightCreate(flashSlot);
    if (!m) return nullptr;
    krObjectFogSet(m, 1);
    krObjectVisibleSet(m, 0);
    krModelLightSet(0, m, w->light[lightSlot]);
    if (*flash) krModelLightSet(3, m, *flash);
    return m;
}
// The clip table goes on only after the motion has loaded. A model without it fails HasClip, and
// the phases then leave its animation alone.
void Motion(KROBJECT* m, uint32_t id) {
    if (m && krMotionLoadByID(id, m)) MotionClipAttach(m, kClips);
}
// The update function is the proof that userArg holds a MotionClip, so test this before casting
// userArg.
bool HasClip(KROBJECT* m) { return m && m->updateFunc == MotionClipUpdate; }
void Show(KROBJECT* m, bool on) {
    if (m) krObjectVisibleSet(m, on ? 1 : 0);
}
// The models' own scale (not the field's model scale: the size is the object's scale itself).
void Scale(KROBJECT* m, float s) {
    if (m) m->scale[0] = m->scale[1] = m->scale[2] = s;
}
// The field point (Fixed8) of a point of the model's node.
bool NodePoint(KROBJECT* m, uint32_t node, const float p[3], int32_t* x, int32_t* y) {
    // Without a model x and y stay untouched, so callers load them with a fallback position first
    // and most of them ignore the result.
    if (!m) return false;
    const KRVECTOR in = {p[0], p[1], p[2]};
    KRVECTOR out;
    // One pixel is 0.0001 world units, so the factor is 10000 * 256: an x of 0.0036 becomes 9216,
    // which is 36 px.
    ObjectPointTransform(m, &in, node, &out);
    *x = int32_t(out.x * 2560000.0f);
    *y = int32_t(out.y * 2560000.0f);
    return true;
}

// ---- the corridor ----
KROBJECT* WallModel(uint32_t id) { return BgState.modelCount > 0 ? bgModelGet(id) : nullptr; }
// Wall A by dz within its range (the move happens only while it keeps the wall inside it).
void WallAShift(float dz) {
    KROBJECT* a = WallModel(ST4_BG_WALL_A);
    if (a && (dz >= 0 ? a->pos[2] <= dz + ST4_WALL_A_SHUT : a->pos[2] >= dz + ST4_WALL_A_OPEN)) a->pos[2] += dz;
}
void WallBShift(float dz) {
    KROBJECT* b = WallModel(ST4_BG_WALL_B);
    if (b && (dz <= 0 ? b->pos[2] >= dz + ST4_WALL_B_SHUT : b->pos[2] <= dz + ST4_WALL_B_OPEN)) b->pos[2] += dz;
}
}  // namespace

// The walls close by m (m > 0) or open (m < 0): wall A by +m, wall B by -m.
void St4MidBossWallMove(float m) {
    // Each wall tests its own limit, so one may stand still at its end while the other goes on
    // moving.
    WallAShift(m);
    WallBShift(-m);
}

namespace {
// Turns the wall models' depth into field x, with a missing model counting as fully open, and
// passes it on to the bullet bounds and the players' limits. Call it after a wall move, or those
// lag behind. The players stay 10 px inside the walls and never get past 208: a wall A at -51200
// (-200 px) gives a left limit of -190.
void WallsRead(Work* w) {
    KROBJECT* a = WallModel(ST4_BG_WALL_A);
    KROBJECT* b = WallModel(ST4_BG_WALL_B);
    w->wallA = St4WallAX(a ? a->pos[2] : ST4_WALL_A_OPEN);
    w->wallB = St4WallBX(b ? b->pos[2] : ST4_WALL_B_OPEN);
    St4TamaBoundsSet(w->wallA, w->wallB);
    JikiFieldXLimits[0] = std::max(w->wallA / 256 + 10, int32_t(-208));
    JikiFieldXLimits[1] = std::min(w->wallB / 256 - 10, int32_t(208));
}

// ---- hit parts ----
void PartsEnable(TekiRecord* e) {
    Work* w = W(e);
    for (int i = 0; i < kParts; ++i) {
        const PartRow& r = kPartRows[i];
        // Parts of destroyed groups keep their cleared flags, so Shift can call this after
        // PartsOff and bring back only the groups that survive.
        if (!w->group[r.group].alive) continue;
        TekiPart* p = e->part(i);
        // Hit reads the group index back from kind to find out what was struck.
        p->kind = uint32_t(r.group);
        p->radius = int16_t(r.radius);
        p->node = r.node;
        p->ox = r.ox, p->oy = r.oy, p->oz = r.oz;
        p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        // The pods take no damage: homing shots must not spend themselves on them for ever.
        if (r.group >= 15) p->flags |= TEKI_PART_NOTARGET;
    }
}
void PartsOff(TekiRecord* e) {
    for (int i = 0; i < kParts; ++i) e->part(i)->flags = 0;
}

void Explode(int kind, int32_t x, int32_t y) {
    switch (kind) {
    case 0: ExplosionLargeCreateSound(x, y); break;
    case 1: ExplosionLargeCreate(x, y); break;
    case 2: ExplosionMediumCreateSound(x, y); break;
    default: ExplosionMediumCreate(x, y); break;
    }
}

// Every phase relies on starting with step and count at zero. The attack slots are not cleared
// here, so a phase that needs fresh ones resets them in its own first step.
void PhaseSet(TekiRecord* e, int phase) {
    Work* w = W(e);
    w->phase = phase;
    w->step = 0;
    w->count = 0;
    for (Arm& a : w->arm)
        if (HasClip(a.model) && !(static_cast<MotionClip*>(a.model->userArg)->flags & MOTIONCLIP_DONE))
            MotionClipPlay(a.model, 10, 0, 0);
}
// Phases that use ++count see 1 on the first frame of the new step, while Shift and Death use
// count++ and see 0. The frame limits in each phase are written for its own form.
void StepNext(Work* w) {
    ++w->step;
    w->count = 0;
}

// Applies w->scale to everything that depends on it; call it after each change of scale. Shift and
// Death pass false for pods, so the pods and their glow keep the size they have.
void Size(Work* w, bool pods) {
    Scale(w->arm[0].model, w->scale);
    Scale(w->arm[1].model, w->scale);
    if (KROBJECT* body = gBoss ? gBoss->model : nullptr) Scale(body, w->scale);
    if (pods)
        for (Pod& p : w->pod) {
            Scale(p.model, w->scale);
            if (St4Eff03User* g = St4EffLive<St4Eff03User>(p.glow, St4Eff03Draw)) {
                g->inner = int32_t(w->scale * 230400000.0f);
                g->outer = int32_t(w->scale * 307200000.0f);
            }
        }
    // Light follows size: at a scale of 0.000032, k is (0.8 + 1) / 2 = 0.9 and the level is 0.08.
    // Blue stays at full, so a smaller boss looks bluer.
    const float k = (w->scale * 25000.0f + 1.0f) / 2.0f;
    for (KROBJECT* l : w->light) {
        if (!l) continue;
        krLightColorRGBSet(l, k, k, 1.0f);
        if (auto* d = static_cast<KRLIGHT*>(l->typeData)) d->level = w->scale * 2500.0f;
    }
}

// ---- the destroy of a group ----
void GroupDestroy(TekiRecord* e, int g) {
    Work* w = W(e);
    Group& gr = w->group[g];
    if (!gr.alive) return;
    // Cleared before the cascade below, and tested on entry, so a group explodes once even if it
    // was shot off before its root group went.
    gr.alive = 0;
    Show(gr.node, false);
    for (int i = 0; i < kParts; ++i) {
        if (kPartRows[i].group != g) continue;
        TekiPart* p = e->part(i);
        Explode(kPartRows[i].explosion, p->x, p->y);
        p->flags = 0;
    }
    // Place uses up the shake, one frame at a time. The tilt set below turns the boss one way for
    // the groups of one side and the other way for the other side.
    w->shake = 8;
    if (g == 1 || g == 13) w->tilt = -2912;
    if (g == 7 || g == 14) w->tilt = 2912;
    // Groups 1 and 7 are roots that take the next five groups with them. These go through here and
    // not through Hit, so they bring no score or item of their own.
    if (g == 1)
        for (int k = 2; k <= 6; ++k) GroupDestroy(e, k);
    if (g == 7)
        for (int k = 8; k <= 12; ++k) GroupDestroy(e, k);
}

// ---- effects of the pods ----
void Ring(Work* w, int k) {
    KROBJECT* m = w->pod[k].model;
    if (!m) return;
    KRVECTOR p;
    krObjectWorldPosGet(m, &p);
    // s is -1 for pod 0 and 1 for pod 1, which mirrors the ring. It lies 75 px from the pod, on
    // the side the pod is flying to.
    const float s = float(2 * k - 1);
    const float pos[4] = {p.x - 0.0075f * s, p.y, p.z + 0.05f, 1.0f};
    const float orient[4] = {0.0f, s * 0.19635f + 1.5708f, 0.0f, 0.0f};
    EffectTexRingCreate(pos, orient, 24, 16, 0.0003f, 0.0f, 10, 0.003f);
    const int32_t x = w->pod[k].x, y = w->pod[k].y;
    for (int j = 0; j < 24; ++j) {
        // 2730 is a 24th of a turn, and the random part stays below one such slice, so each spark
        // has a sector of its own: j = 2 gives 5460 to 8189.
        const int h = 2730 * j + R16() * 2730 / 65536;
        const int wv = 256 + R16() * 257 / 65536;
        // The spark speed follows a flattened ellipse: with wv at 256 it is 256 straight sideways
        // but only 68 straight up or down.
        const float sx = float(wv) * float(SinTableSin(h)) / 256.0f, sy = 68.0f / 256.0f * float(wv) * float(SinTableCos(h)) / 256.0f;
        ParticleSparkCreate(x, y, h, int(std::sqrt(sx * sx + sy * sy)), wv * 60 / 512, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 1);
    }
}

// Kept in the effect record's user area: the frames of shaking left, the frames for settling, and
// the sum this shake has added to the camera.
struct ShakeWords {
    int32_t left, settle;
    float offset;
};
void ShakeUpdate(EffectRecord* r) {
    ShakeWords* s = EffectUser<ShakeWords>(r);
    KROBJECT* cam = SceneCamera;
    if (s->left > 0) {
        // The cosine moves 60 degrees a frame and so repeats every six frames. With left at 3 it
        // is -256, which gives a step of -0.0225.
        const float d = float(SinTableCos(s->left * 60 * 65536 / 360)) * 0.0005859375f * 0.15f;
        s->offset += d;
        if (cam) cam->pos[0] += d;
        --s->left;
        return;
    }
    // The effect ends only after settling, when its whole offset has been taken back from the
    // camera.
    if (s->settle <= 0) {
        EffectKill(r);
        return;
    }
    // Dividing by the frames that remain spreads the offset evenly: a sixth, then a fifth of the
    // rest, and on the last frame all that is left. Only this shake's own sum is removed, so other
    // camera movement and overlapping shakes are kept.
    const float back = s->offset / float(s->settle--);
    s->offset -= back;
    if (cam) cam->pos[0] -= back;
}
void CameraShake(int n) {
    EffectRecord* r = EffectCreate();
    // With no effect record to be had, the shake is simply left out.
    if (!r) return;
    r->update = ShakeUpdate;
    r->draw = nullptr;
    r->kill = nullptr;
    *EffectUser<ShakeWords>(r) = {n, 6, 0.0f};
}

// ---- attacks ----
void TargetPoint(int32_t* x, int32_t* y) {
    // The target is chosen anew on each call, and x and y are each moved by up to 30 px, so two
    // calls in one frame may give different points.
    const JikiPoint* p = JikiPositionGet(JikiTargetChoose());
    *x = p->x + (R16() * 61 / 65536 - 30) * 256;
    *y = p->y + (R16() * 61 / 65536 - 30) * 256;
}
// Five kind-1 bullets from 36 px off the pod at angles first + step x j, each aimed at (ax, ay).
void PodFan(const Pod& p, int first, int step, int32_t ax, int32_t ay, int speed) {
    for (int j = 0; j < 5; ++j) {
        const int a = Ang(first + step * j);
        const int32_t x = Off(p.x, a, 36, true), y = Off(p.y, a, 36, false);
        St4TamaEdgeCreate(x, y, speed, uint32_t(AngleTo(x, y, ax, ay)));
    }
}

// While a player in play has a y at or past the boss's, both pods fire one bullet a frame in a
// swinging direction. Once nobody is there the swing goes back to its start.
void RearFire(Work* w) {
    bool behind = false;
    for (int p = 0; p < JIKI_SLOTS; ++p) behind = behind || (JikiIsInPlay(p) && JikiSlot[p].y >= w->shownY);
    if (!behind) {
        w->behind = 0;
        return;
    }
    // The swing takes 512 frames. At behind = 0, u is 18200, so pod 0 fires at angle 0 and pod 1
    // at 32760. At 128, u is 0 and they fire at 18200 and 14560, so the two directions mirror each
    // other.
    const int u = 18200 * SinTableCos(w->behind * 128) / 256;
    for (int i = 0; i < 2; ++i) {
        const int d = Ang(i == 0 ? 18200 - u : u + 14560);
        const Pod& p = w->pod[i];
        St4TamaEdgeCreate(Off(p.x, d, 36, true), Off(p.y, d, 36, false), 1024, uint32_t(d));
    }
    ++w->behind;
}

// Even shots come from arm 0 and odd ones from arm 1, and a surviving arm also takes the shots of
// a lost one. The caller has to make sure that one arm is left; ArmShots leaves the firing step
// when both are gone.
void ArmShot(Work* w, int k) {
    const int arm = (k & 1) ? (w->group[14].alive ? 1 : 0) : (w->group[13].alive ? 0 : 1);
    Arm& a = w->arm[arm];
    const float m[3] = {arm ? -kArmMuzzle[0] : kArmMuzzle[0], kArmMuzzle[1], kArmMuzzle[2]};
    int32_t x = a.x, y = a.y;
    NodePoint(a.model, kArmMuzzleNode, m, &x, &y);
    const int speed = 614 + R16() * 257 / 65536;
    const bool towardA = (krRand() & 1) != 0;
    // The shot heads for one of the walls, and turn is a random share of its travel time plus 8.
    // For 25600 (100 px) at speed 640 that is 40 + 8, so turn lies between 0 and 47.
    const int32_t d = towardA ? x - w->wallA : w->wallB - x;
    const int turn = int((double(d) / speed + 8.0) * R16() / 65536.0);
    St4TamaGrowCreate(x, y, speed, towardA ? 0x8000u : 0u, turn);
    a.recoil = 0.0015f;
}

// Fires a mirrored pair on frames 0, 4 and 8 of every 15. The angle drawn on frame 0 is kept in
// slot 3, so the later pairs follow the first one.
void CoreBurst(Work* w) {
    const int c = w->count % 15;
    if (c != 0 && c != 4 && c != 8) return;
    if (c == 0) w->slot[3].a = R16() * 10920 / 65536;
    const int b = w->slot[3].a;
    // The two angles mirror each other about the straight-down direction 0xC000: b = 0 gives 38220
    // and 60060, or 210 and 330 degrees.
    St4TamaBounceCreate(w->shownX - 2560, w->shownY + 1280, 640, uint32_t(Ang(b + 38220)));
    St4TamaBounceCreate(w->shownX + 2560, w->shownY + 1280, 640, uint32_t(Ang(60060 - b)));
}

// Each pod runs its own cycle of choosing a target, firing and pausing, and count runs on from the
// firing into the pause.
void PodVolleys(Work* w) {
    for (int i = 0; i < 2; ++i) {
        Slot& s = w->slot[i];
        if (s.state == 0) {
            TargetPoint(&s.a, &s.b);
            s.state = 1;
            s.count = 0;
        } else if (s.state == 1) {
            // Six fans, at counts 3, 6 and so on to 18, all aimed at the one stored point. The
            // speed grows from 652 to 972, so later fans close up on earlier ones.
            if (s.count % 3 == 0) PodFan(w->pod[i], 0, -8192, s.a, s.b, 588 + s.count / 3 * 64);
            if (s.count > 18) s.state = 2;
        } else if (s.count > 70) {
            s.state = 0;
            s.count = 0;
        }
        ++s.count;
    }
}

// Two muzzles on the body sweep streams of bullets across a target from opposite sides, while the
// pods take turns at firing fans.
void Sweeps(TekiRecord* e) {
    Work* w = W(e);
    for (int i = 0; i < 2; ++i) {
        Slot& s = w->slot[i];
        int32_t x = w->shownX, y = w->shownY;
        NodePoint(e->model, 0, kBodyMuzzle[i], &x, &y);
        if (s.state == 0) {
            int32_t ax, ay;
            TargetPoint(&ax, &ay);
            const int jitter = R16() * 7281 / 65536 - 3640, away = 7280 + R16() * 3640 / 65536;
            // The sweep starts 3640 to 14559 units to one side of the target. It then turns 182 a
            // frame for 96 frames, 17472 in all, so it always crosses the point it was aimed at.
            s.a = Ang(AngleTo(x, y, ax, ay) + jitter + (i ? away : -away));
            s.state = 1;
            s.count = 0;
        } else if (s.state == 1) {
            // Fires on 7 of every 12 frames, which leaves gaps in the stream.
            if (s.count % 12 <= 6) St4TamaEdgeCreate(x, y, 716, uint32_t(s.a));
            s.a = Ang(s.a + (i ? -182 : 182));
            if (s.count >= 96) {
                s.state = 2;
                s.count = 0;
            }
        } else if (s.count >= 5) {
            s.state = 0;
        }
        ++s.count;
    }
    if (w->count % 26 == 0) {
        const Pod& p = w->pod[(w->count / 26) & 1];
        int32_t ax, ay;
        TargetPoint(&ax, &ay);
        // The angle from the target to the pod points away from the target. A quarter turn more,
        // then four steps of 8192, puts the five bullets on the half circle that faces it.
        PodFan(p, AngleTo(ax, ay, p.x, p.y) + 0x4000, 8192, ax, ay, 768);
    }
}

// Seeds a beam every 90 frames from alternating sides of the body. Each living arm fires aimed
// shots, and once an arm is lost its pod fires rings instead.
void Beams(TekiRecord* e) {
    Work* w = W(e);
    if (w->count % 90 == 0) {
        const bool odd = (w->count / 90) & 1;
        int32_t x = w->shownX, y = w->shownY;
        NodePoint(e->model, 0, kBodyMuzzle[odd ? 2 : 5], &x, &y);
        St4TamaBeamSeedCreate(x, y, 2560, uint32_t(odd ? 38220 : Ang(-5460)));
    }
    for (int c = 0; c < 2; ++c) {
        Arm& a = w->arm[c];
        Slot& s = w->slot[2 + c];
        if (w->group[13 + c].alive) {
            // Arm 1 is 25 frames behind arm 0, so with both alive a shot comes every 25 frames
            // from alternating arms.
            if (w->count % 50 != 25 * c) continue;
            const float m[3] = {c ? -kArmMuzzle[0] : kArmMuzzle[0], kArmMuzzle[1], kArmMuzzle[2]};
            int32_t x = a.x, y = a.y;
            NodePoint(a.model, kArmMuzzleNode, m, &x, &y);
            const int toward = JikiAimAngle(4, x, y);  // before the jitter: it may draw the target
            const int aim = toward + R16() * 5461 / 65536 - 2730;
            St4TamaGrowBounceCreate(x, y, 614, uint32_t(Ang(aim)));
            a.recoil = 0.0015f;
            continue;
        }
        const int d = w->count + 25 * c;
        const Pod& p = w->pod[c];
        // Every 51 frames a new start angle is drawn, within the 4096 units between two of the
        // ring's 16 bullets, and a direction to turn in. An arm lost in between leaves a and b at
        // zero until then, so those rings do not turn.
        if (d % 51 == 0) {
            s.a = int((krRand() >> 4) & 0xFFF);
            s.b = (krRand() & 1) ? 273 : -273;
        }
        // Six rings, at 0, 3 and so on to 15, then a pause. Each is turned 273 units (1.5 degrees)
        // from the one before.
        if (d % 3 == 0 && d % 51 <= 15) {
            for (int j = 0; j < 16; ++j) {
                const int a16 = Ang(s.a + 4096 * j);
                St4TamaRingCreate(Off(p.x, a16, 36, true), Off(p.y, a16, 36, false), 665, uint32_t(a16));
            }
            s.a = Ang(s.a + s.b);
        }
    }
}

// Every 10 frames two points beside the centre each fire a pair in opposite directions, the right
// pair mirroring the left. f swings by up to 6370 (35 degrees) over 300 frames. At count 0 the
// angles are 8190 and 40958 on the left, 24570 and 57338 on the right.
void Sprinkler(Work* w) {
    if (w->count % 10 != 0) return;
    const int f = SinTableSin(w->count * 0x8000 / 150) * 6370 / 256, g = 24570 - f;
    const int32_t lx = w->shownX - 3840, rx = w->shownX + 3840, y = w->shownY - 3840;
    St4TamaBounceCreate(lx, y, 460, uint32_t(Ang(f + 8190)));
    St4TamaBounceCreate(lx, y, 460, uint32_t(Ang(f - 24578)));
    St4TamaBounceCreate(rx, y, 460, uint32_t(Ang(g)));
    St4TamaBounceCreate(rx, y, 460, uint32_t(Ang(g - 0x8000)));
}

// ---- the phases ----
void Entry(TekiRecord* e) {
    Work* w = W(e);
    const int a = ++w->count;
    switch (w->step) {
    case 0:
        Show(e->model, true);
        for (Arm& arm : w->arm) Show(arm.model, true);
        for (Pod& p : w->pod) Show(p.model, true);
        GameSoundPlay(kSoundEntry);
        StepNext(w);
        break;
    case 1:
        // Dividing the distance by the frames left brings the scale to its full value at a = 149,
        // where n is 1. The sine term pulls y further down on the way, and the division makes up
        // for it, so the boss ends within a pixel of home.
        if (a < 150) {
            const int n = 150 - a;
            w->baseY += (kHome - w->baseY) / n - 4 * SinTableSin(n * 16384 / 150);
            w->scale += (kFullScale - w->scale) / float(n);
        } else {
            EffectSoundFadeOut(100, kSoundEntry);
            StepNext(w);
        }
        Size(w, true);
        break;
    case 2:
        for (int k = 0; k < 2; ++k) {
            Pod& p = w->pod[k];
            // Pod 1 starts on the first frame of this step and pod 0 twelve frames later.
            if (a - 1 == (k == 1 ? 0 : 12)) p.launched = 0;
            if (p.launched < 0 || p.state == 1) continue;
            const int n = 30 - p.launched++;
            // side is measured from the boss, so the wall position is converted to that. 9216
            // keeps the pod 36 px inside the wall.
            const int32_t target = k == 0 ? w->wallB - w->shownX - 9216 : w->wallA - w->shownX + 9216;
            if (n > 0) p.side += (target - p.side) / n;
            if (n == 29) {
                Ring(w, k);
                p.boltAlpha = 255;
            }
            if (n <= 0) {
                p.state = 1;
                GameSoundPlay(kSoundCling);
                CameraShake(20);
            }
        }
        // Pod 0 starts at a = 13 and needs 30 frames to reach its wall, so it clings on this very
        // frame. The test has to stay after the loop, or the step would end with pod 0 still in
        // flight.
        if (a >= 43) {
            GameSoundPlay(kSoundClosed);
            StepNext(w);
        }
        break;
    case 3:
        if (a <= 120) {
            // The walls close fast and ease to a stop: the step is about 0.044 at first and
            // exactly 0 at a = 120.
            const float m = float(256 - SinTableSin(a * 16384 / 120)) * 0.000171875f;
            St4MidBossWallMove(m);
        } else {
            StepNext(w);
        }
        break;
    default:
        // Until here every part is off, so the boss can't be hit during its entry. Setting active
        // lets Corridor close the walls from now on.
        PartsEnable(e);
        w->active = 1;
        PhaseSet(e, 1);
        break;
    }
}

void ArmShots(TekiRecord* e) {
    Work* w = W(e);
    // With both arms gone nothing is left to fire, so the phase goes straight to its closing
    // pause. The step test keeps this from restarting that pause each frame.
    if (!w->group[13].alive && !w->group[14].alive && w->step < 3) {
        w->step = 3;
        w->count = 0;
    }
    const int a = ++w->count;
    switch (w->step) {
    case 0:
        for (Arm& arm : w->arm)
            if (HasClip(arm.model)) MotionClipPlay(arm.model, 10, 1, 0);
        StepNext(w);
        break;
    case 1:
        if (a >= 86) StepNext(w);
        break;
    case 2:
        // Thirty shots, at a = 1, 11 and so on to 291; the quotient is the shot number that
        // ArmShot uses to pick the arm.
        if ((a - 1) % 10 == 0) ArmShot(w, (a - 1) / 10);
        if (a >= 300) StepNext(w);
        break;
    default:
        if (a >= 120) PhaseSet(e, 2);
        break;
    }
}

void PodAttack(TekiRecord* e) {
    Work* w = W(e);
    const int a = ++w->count;
    switch (w->step) {
    case 0:
        w->slot[0] = {0, 51, 0, 0};
        // Pod 1 starts out in its pausing state and pod 0 with a new target, so the two don't fire
        // in step.
        w->slot[1] = {2, 51, 0, 0};
        StepNext(w);
        break;
    case 1:
        CoreBurst(w);
        PodVolleys(w);
        if (a >= 360) {
            // The way back to phase 1 is taken only while an arm lives, since that phase has
            // nothing else to fire. Without arms this attack repeats until a hit point limit or
            // the time limit ends it.
            if (w->group[13].alive || w->group[14].alive) StepNext(w);
            else w->count = 0;
        }
        break;
    default:
        if (a >= 120) PhaseSet(e, 1);
        break;
    }
}

// Takes turns with BeamPhase for the middle hit point segment, just as phases 1 and 2 do for the
// first.
void SweepPhase(TekiRecord* e) {
    Work* w = W(e);
    const int a = ++w->count;
    if (w->step == 0) {
        w->slot[0] = w->slot[1] = {};
        StepNext(w);
    } else if (w->step == 1) {
        Sweeps(e);
        if (a >= 368) StepNext(w);
    } else if (a >= 60) {
        PhaseSet(e, 4);
    }
}

void BeamPhase(TekiRecord* e) {
    Work* w = W(e);
    const int a = ++w->count;
    switch (w->step) {
    case 0:
        for (Arm& arm : w->arm)
            if (HasClip(arm.model)) MotionClipPlay(arm.model, 10, 1, 0);
        for (Slot& s : w->slot) s = {};
        StepNext(w);
        break;
    case 1:
        if (a >= 86) StepNext(w);
        break;
    case 2:
        // Beams counts from 0 and this phase from 1. The shift makes the first call see 0, so the
        // first beam comes at once and not 90 frames later.
        w->count = a - 1;
        Beams(e);
        w->count = a;
        if (a >= 356) StepNext(w);
        break;
    default:
        if (a >= 60) PhaseSet(e, 3);
        break;
    }
}

// This phase never changes the phase itself: it runs until the boss is killed or the time is up.
// The first frame only clears the slots, and Sprinkler then starts at count 0.
void SprinklerPhase(TekiRecord* e) {
    Work* w = W(e);
    if (w->step == 0) {
        for (Slot& s : w->slot) s = {};
        w->count = 0;
        w->step = 1;
        return;
    }
    Sprinkler(w);
    ++w->count;
}

// The break between segments. SegmentShift has already turned the parts off and set the size, the
// position and the phase to follow; this clears the bullets, brings the boss back and hands over
// to w->next.
void Shift(TekiRecord* e) {
    Work* w = W(e);
    const int a = w->count++;
    switch (w->step) {
    case 0:
        SoundStop(kSoundPodHit);
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        EffectWhiteFlashCreate(8);
        // Keeps Corridor from closing the walls during the shift; the last step sets it again.
        w->active = 0;
        StepNext(w);
        break;
    case 1:
        if (a < 60) {
            if (a % 8 == 0) {
                GameSoundPlay(kSoundShift);
                // Drawn one by one: the order of a call's arguments is the compiler's.
                const int turn = R16(), dy = krRandRange(-90, 30), dx = krRandRange(-64, 64);
                ExplosionSpriteLargeCreate(w->shownX + dx * 256, w->shownY + dy * 256, 0, 0, turn, 1.0f);
            }
            w->shake = 1;
            // The divisor runs from 60 down to 1 and never reaches 0. At a = 59 the whole
            // remaining distance is covered.
            w->scale += (kFullScale - w->scale) / float(60 - a);
            w->baseY += (kHome - w->baseY) / (60 - a);
        } else {
            StepNext(w);
        }
        Size(w, false);
        break;
    default:
        w->scale = kFullScale;
        PartsEnable(e);
        w->active = 1;
        PhaseSet(e, w->next);
        break;
    }
}

void Death(TekiRecord* e) {
    Work* w = W(e);
    // Runs on every frame of the death, so the walls go on opening to their limit. Step 0 clears
    // active before Corridor runs, so nothing closes them again.
    St4MidBossWallMove(-0.003f);
    const int a = w->count++;
    switch (w->step) {
    case 0:
        SoundStop(kSoundPodHit);
        SoundStop(kSoundBreak);
        SoundStop(kSoundEntry);
        HudBossGaugeFree();
        GameBossEnd();  // the services are idempotent: a kill has ended the fight already
        PartsOff(e);
        if (e->model) krMotionStop(e->model);
        for (Arm& arm : w->arm)
            if (arm.model) krMotionStop(arm.model);
        // Pods in state 0 are placed from side and no longer from the wall. Their wall places are
        // therefore stored as distances from the boss before the state changes.
        w->pod[0].side = w->wallB - w->shownX - 9216;
        w->pod[1].side = w->wallA - w->shownX + 9216;
        for (Pod& p : w->pod) p.state = 0;
        w->active = 0;
        StepNext(w);
        break;
    case 1:
        if (a < 60) {
            for (Pod& p : w->pod) {
                // At a = 59 the divisor is 1, so the bolt's alpha ends at exactly 0 and Draw
                // leaves it out.
                p.boltAlpha -= p.boltAlpha / (60 - a);
                if (St4Eff03User* g = St4EffLive<St4Eff03User>(p.glow, St4Eff03Draw)) {
                    g->inner = 9216;
                    // The outer radius shrinks towards the inner one, from 12288 at a = 0 to 9267
                    // at a = 59.
                    g->outer = 9216 + (60 - a) * 3072 / 60;
                }
            }
            if (a % 8 == 0) {
                const int dy = krRandRange(-32, 32), dx = krRandRange(-32, 32);
                ExplosionLargeCreateSound(w->shownX + dx * 256, w->shownY + dy * 256);
            }
        } else {
            for (Pod& p : w->pod)
                if (St4Eff03User* g = St4EffLive<St4Eff03User>(p.glow, St4Eff03Draw)) g->alpha = 0;
            StepNext(w);
        }
        break;
    case 2:
        ExplosionLargeCreateSound(w->pod[0].x, w->pod[0].y);
        ExplosionLargeCreate(w->pod[1].x, w->pod[1].y);
        for (Pod& p : w->pod) Show(p.model, false);
        StepNext(w);
        break;
    case 3:
        HudBossGaugeFree();
        SoundStop(kSoundBreak);
        if (e->model) krMotionStop(e->model);
        EffectBossDestroyCreate(e->part(0)->x, e->part(0)->y, 128);
        StepNext(w);
        break;
    case 4:
        if (a < 300) {
            w->scale -= 3.90625e-8f;
        } else {
            Show(e->model, false);
            for (Arm& arm : w->arm) Show(arm.model, false);
            StepNext(w);
        }
        Size(w, false);
        break;
    default:
        if (a >= 91) e->id = 0;  // the enemy pass frees the record
        break;
    }
}

using PhaseFn = void (*)(TekiRecord*);
void Idle(TekiRecord*) {}
// The index is the phase number, and those numbers are written out in the PhaseSet calls and in
// the range tests of Update and Hit. Idle fills row 6, which keeps Shift at 7 and Death at 8.
constexpr PhaseFn kPhases[kPhases] = {Entry, ArmShots, PodAttack, SweepPhase, BeamPhase, SprinklerPhase, Idle, Shift, Death};

// ---- the per-frame placement ----
void Place(TekiRecord* e) {
    Work* w = W(e);
    if (w->tilt != 0) {
        // A full tilt of 2912 runs out in 49 frames, and the boss shakes for as long as it lasts.
        w->tilt = w->tilt > 0 ? std::max(0, w->tilt - 60) : std::min(0, w->tilt + 60);
        w->shake = std::max(w->shake, 1);
    }
    if (e->model) {
        KRQUATERNION fixed{std::sin(0.19194f), 0, 0, std::cos(0.19194f)}, turn;
        QuatFromAxisAngle(&turn, w->tilt, 0.0f, 1.0f, 0.0f);
        krQuatMul(&fixed, &turn, &e->model->quat);
    }
    // The bobbing goes 6 px either way and repeats about every 180 frames. It affects shownY only,
    // so pods clinging to the walls, which use baseY, don't bob.
    w->bob = Ang(w->bob + 364);
    w->shownX = w->baseX;
    w->shownY = w->baseY + SinTableSin(w->bob) * 1536 / 256;
    if (w->shake > 0) {
        // Moves the boss by whole pixels, from -4 to 4 on each axis. The base position is not
        // touched, so the shaking can't add up to a drift.
        w->shownX += R16() * 9 / 65536 * 256 - 1024;
        w->shownY += R16() * 9 / 65536 * 256 - 1024;
        --w->shake;
    }
    e->part(0)->x = w->shownX;
    e->part(0)->y = w->shownY + 5120;
    // The body is placed before the arms because their joints are read from its nodes below.
    if (e->model) CoordObjectPosSet(e->model, w->shownX, w->shownY, -1.53f);
    for (int k = 0; k < 2; ++k) {
        Arm& a = w->arm[k];
        const float s = k ? -1.0f : 1.0f;
        const float joint[3] = {s * 74.5f, -9.5f, 0.0f};
        int32_t x = w->shownX + int32_t(s * 74.5f * w->scale * 2560000.0f), y = w->shownY;
        NodePoint(e->model, uint32_t(k ? 10 : 4), joint, &x, &y);
        // A shot sets recoil to 0.0015. At a scale of 0.00004 the first frame moves the arm 13.5
        // px, and each frame after that a tenth less.
        a.recoil *= 0.9f;
        y += int32_t(a.recoil * 25000.0f * w->scale * 2560000.0f);
        a.x = x, a.y = y;
        if (a.model) {
            CoordObjectPosSet(a.model, x, y, -1.53f);
            KRQUATERNION tilt, fixed, q;
            QuatFromAxisAngle(&tilt, w->tilt, 0.0f, 1.0f, 0.0f);
            fixed = {std::sin(0.218f), 0, 0, std::cos(0.218f)};
            krQuatMul(&tilt, &fixed, &q);
            a.model->quat = q;
        }
        for (int j = 0; j < 4; ++j) {
            // Parts 14 to 17 belong to arm 0 and 18 to 21 to arm 1. They are placed even after the
            // arm is destroyed, so its smoke still follows the boss.
            TekiPart* p = e->part(14 + 4 * k + j);
            const float pt[3] = {s * kArmPoints[j][0], kArmPoints[j][1], kArmPoints[j][2]};
            NodePoint(a.model, kArmMuzzleNode, pt, &p->x, &p->y);
        }
    }
}

void Corridor(TekiRecord* e) {
    Work* w = W(e);
    // The walls move first, are read next and place the pods last, so a clinging pod never trails
    // its wall by a frame.
    if (w->active) St4MidBossWallMove(0.0015f);
    WallsRead(w);
    for (int k = 0; k < 2; ++k) {
        Pod& p = w->pod[k];
        if (p.state == 1) {
            p.x = k == 0 ? w->wallB - 9216 : w->wallA + 9216;
            p.y = w->baseY;
            // Advanced once for each clinging pod, so with both on the walls it goes 1820 a frame.
            // The halved angle is used with opposite signs, and the pods turn in opposite
            // directions.
            w->podSpin = Ang(w->podSpin + 910);
            const int32_t sx = p.x + (k == 0 ? 8192 : -8192);
            const int spread = R16() * 50 / 65536 * 512 / 360;
            // The streak's angle has 512 units to the turn. 384 is three quarters of it, and up to
            // 49 degrees are added or taken off depending on the side.
            ParticleStreakCreate(sx >> 8, (p.y >> 8) + 4, 10, (384 + (k == 0 ? -spread : spread)) & 511, 256);
        } else {
            p.x = w->baseX + int32_t(float(p.side) * w->scale * 25000.0f);
            p.y = w->shownY;
        }
        if (p.model) {
            CoordObjectPosSet(p.model, p.x, p.y, -1.53f);
            QuatFromAxisAngle(&p.model->quat, (k ? -w->podSpin : w->podSpin) / 2, 0.0f, 0.0f, 1.0f);
        }
        TekiPart* part = e->part(22 + k);
        part->x = p.x, part->y = p.y;
        // A hit sets the width to 60, which falls to 50, 40 and 30 and stays there. The starting
        // width of 20 is below the test, so it holds until the first hit.
        if (p.bolt.width > 31.0f) p.bolt.width = std::max(30.0f, p.bolt.width - 10.0f);
        p.bolt.start[0] = float(w->shownX) / 256.0f, p.bolt.start[1] = float(w->shownY) / 256.0f + 32.0f;
        p.bolt.end[0] = float(p.x) / 256.0f, p.bolt.end[1] = float(p.y) / 256.0f;
        p.bolt.start[2] = p.bolt.end[2] = -1.531f;
        if (St4Eff03User* g = St4EffLive<St4Eff03User>(p.glow, St4Eff03Draw)) g->x = p.x, g->y = p.y;
    }
}

void Smoke(TekiRecord* e) {
    Work* w = W(e);
    auto puff = [&](int g, int32_t dx, int32_t dy, bool streaks) {
        // About one call in twelve gives a puff. It comes from the first part in the table that
        // belongs to the group.
        if (R16() % 12 != 0) return;
        const TekiPart* p = nullptr;
        for (int i = 0; i < kParts && !p; ++i)
            if (kPartRows[i].group == g) p = e->part(i);
        if (!p) return;
        const int turn = R16(), speed = R16() % 768;
        ExplosionSpriteCreate(p->x + dx, p->y + dy, 0xC000, speed, turn, 1.0f);
        if (streaks && R16() % 3 == 0) ParticleStreakBurst(p->x + dx, p->y + dy);
    };
    for (int side = 0; side < 2; ++side) {
        const int root = side ? 7 : 1;
        // When a root group is gone its five outer groups are gone too, so one heavier puff at the
        // root replaces theirs.
        if (!w->group[root].alive) {
            puff(root, 2048, side ? -5120 : 5120, true);
        } else {
            for (int g = root + 1; g <= root + 5; ++g)
                if (!w->group[g].alive) puff(g, 0, 0, false);
        }
        if (!w->group[13 + side].alive) puff(13 + side, 0, 0, true);
    }
}

void Update(TekiRecord* e) {
    Work* w = W(e);
    if (!w) return;
    // The shot marks are good for one frame only: they stop a shot from counting twice within a
    // frame, and the same shot may hit again on the next.
    for (Group& g : w->group) g.shot = g.bodyShot = nullptr;
    if (w->phase >= 1 && w->phase <= 7) {
        // Running out of time goes to the death without Kill, so there is no score and no item.
        // Death already runs on this frame.
        if (GameBossTimeUp()) PhaseSet(e, 8);
        else RearFire(w);
    }
    // The phase changes the base position, scale and walls, and Place and Corridor then turn those
    // into shown positions. Shots fired by a phase therefore start from the previous frame's
    // positions.
    kPhases[w->phase](e);
    Place(e);
    Corridor(e);
    if (w->phase != 8) Smoke(e);
    w->scroll += 7680;
    if (w->scroll > 358400) w->scroll -= 358400;
    CounterFireStep(e->part(0)->x, 0, e->part(0)->y);
    StageFightTimerSet(kFight, w->phase);
}

// ---- hits ----
void FlashAll(Work* w) {
    HitFlashLightHit(w->bodyFlash);
    for (Arm& a : w->arm) HitFlashLightHit(a.flash);
}

void Kill(TekiRecord* e) {
    Work* w = W(e);
    // Rewards are given only for a kill within the time. The player comes from HitContext, so call
    // this only while a hit is being handled.
    if (!GameBossTimeUp()) {
        const int player = HitContext.player;
        JikiScoreAdd(player, std::max(JikiMultiplier(player), 1) * kFight.killScore);
        JikiKillStatsAdd(player);
        ScorePopupMultiplier(w->shownX, w->shownY, JikiMultiplier(player));
        ItemDropEnemyKillLarge(e->part(0)->x, e->part(0)->y);
        GameBossEnd();
    }
    HudBossGaugeFree();
    w->ended = 1;
    PhaseSet(e, 8);
}

void SegmentShift(TekiRecord* e, int32_t hp, int next) {
    Work* w = W(e);
    // Hit points are set back to the segment's limit, so damage beyond it is lost. With 1000 in
    // all, a hit of 50 at 690 leaves 670, not 640.
    w->hp = hp;
    w->next = next;
    PartsOff(e);
    w->tilt = -2912;
    w->behind = -1;
    // Puts the boss 25 px lower and, on the next line, at a scale of 0.000032; Shift then brings
    // both back over 60 frames.
    w->baseY -= 6400;
    w->scale = 0.000032f;
    PhaseSet(e, 7);
    ItemDropEnemyKill(e->part(0)->x, e->part(0)->y);
}

void Hit(TekiRecord* e) {
    Work* w = W(e);
    TekiPart* part = HitContext.part;
    if (!w || !part) return;
    const int g = int(part->kind);
    const void* shot = HitContext.shot;
    const int32_t v = TekiLastDamage;
    // Pods take no damage; a hit on one pushes its wall back instead. The first hit in a frame
    // moves it 0.02, as much as the walls close in about 13 frames, so steady fire on a pod holds
    // its wall off.
    if (g == 15 || g == 16) {
        Group& gr = w->group[g];
        Pod& p = w->pod[g == 15 ? 0 : 1];
        if (!gr.shot) {
            GameSoundPlay(kSoundPodHit);
            if (g == 16) WallAShift(-0.02f);
            else WallBShift(0.02f);
        }
        HitFlashLightHit(p.flash);
        p.bolt.width = 60.0f;
        // A hit without a shot is marked with the part's address, so the mark is never null and
        // the push still happens once a frame.
        gr.shot = shot ? shot : part;
        return;
    }
    if (g < 0 || g > 14) return;
    Group& gr = w->group[g];
    // One shot touching several parts of a group counts once for that group.
    if (shot && gr.shot == shot) return;
    gr.shot = shot ? shot : part;
    // Group 0 is the body and has only the boss's hit points. Groups 1 to 14 lose their own, and
    // the same damage goes on to the boss below.
    if (g >= 1) {
        gr.hp -= v;
        if (gr.hp <= 0 && gr.alive) {
            GroupDestroy(e, g);
            int32_t x = part->x, y = part->y;
            if (g >= 13) x = w->arm[g - 13].x, y = w->arm[g - 13].y;
            TekiKillScore(x, y, kGroupRows[g].score, false);
            ItemDropEnemyKill(x, y);
            if (!w->hitSound) {
                GameSoundPlay(kSoundBreak);
                w->hitSound = 1;
            }
        }
    }
    FlashAll(w);
    // A shot that strikes several groups in one frame wears down each of them but takes the boss's
    // hit points only once.
    for (const Group& other : w->group)
        if (shot && other.bodyShot == shot) return;
    gr.bodyShot = shot ? shot : part;
    CounterArm(0);
    w->hp -= v;
    HudBossGaugeValue = std::max(w->hp, 0);
    TekiHitScoreAdd();
    // The kill is tested first and the lower limit before the upper one, so a hit that passes both
    // limits goes straight to phase 5. The phase tests keep a limit from being used twice.
    if (w->hp <= 0 && w->phase < 8) {
        Kill(e);
        return;
    }
    if (w->hp <= w->s0 && w->phase <= 4) SegmentShift(e, w->s0, 5);
    else if (w->hp <= w->s0 + w->s1 && w->phase <= 2) SegmentShift(e, w->s0 + w->s1, 3);
    HudBossGaugeValue = w->hp;
}

// ---- creation and release ----
void Init(TekiRecord* e) {
    auto* w = static_cast<Work*>(krMallocMalloc("teki", sizeof(Work), 388));
    e->work = w;
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    e->flags |= TEKI_FLAG_REPORTONLY;
    e->hp = 1;
    // The lights have to exist before the models, because Model attaches them.
    w->light[0] = CoordLightCreate(1, 1, 1, 0.1f, -8, 0, 4);
    w->light[1] = CoordLightCreate(1, 1, 1, 0.1f, -8, 0, -4);
    w->light[2] = CoordLightCreate(1, 1, 1, 0.1f, -6.9f, -5.9f, -11);
    e->model = Model(kBodyModel, w, 0, &w->bodyFlash, &w->bodyFlashSlot);
    Motion(e->model, kBodyMotion);
    if (HasClip(e->model)) MotionClipPlay(e->model, 0, 0, -1);
    for (int k = 0; k < kGroups; ++k) {
        w->group[k].alive = 1;
        w->group[k].hp = GameHpScale(kGroupRows[k].hp);
    }
    w->hp = w->group[0].hp;
    // Three segments, with s0 taking the rounding. 1000 points give s1 = 330 and s0 = 340, so the
    // shifts come at 670 and 340.
    w->s1 = w->hp * 33 / 100;
    w->s0 = w->hp - 2 * w->s1;
    w->baseX = 0;
    w->baseY = 97280;
    w->behind = -1;
    w->scale = kStartScale;
    for (int k = 0; k < 2; ++k) {
        Arm& a = w->arm[k];
        a.model = Model(kArmModel[k], w, 1, &a.flash, &a.flashSlot);
        Motion(a.model, kArmMotion[k]);
        Pod& p = w->pod[k];
        p.model = Model(kPodModel, w, 2, &p.flash, &p.flashSlot);
        p.side = k == 0 ? 12800 : -12800;
        p.bolt.width = 20.0f;
        p.bolt.amplitude = 0.7f;
        p.bolt.h = 7.0f;
        p.boltNodes = 32;
        p.launched = -1;
        if (p.model) CoordObjectPosSet(p.model, k == 0 ? -15360 : 15360, w->baseY, -1.53f);
        p.glow = St4Eff03Create(0, -1.5295f);
        St4Eff03Colour(p.glow, 192, 192, 255, 0, 0, 255);
    }
    for (int k = 0; k < kGroups; ++k) {
        KROBJECT* node = nullptr;
        // The node is what GroupDestroy hides: the body's nodes 4 to 15 for groups 1 to 12, and
        // the whole model for arms and pods.
        if (k == 0) node = e->model ? krObjectSearchByID(e->model, 1) : nullptr;
        else if (k <= 12) node = e->model ? krObjectSearchByID(e->model, uint32_t(k + 3)) : nullptr;
        else if (k <= 14) node = w->arm[k - 13].model;
        else node = w->pod[k - 15].model;
        w->group[k].node = node;
    }
    Size(w, true);
    PartsOff(e);
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    w->strip = krTextureGetByID(FileId(kStripTexture));
    w->boltTexture = krTextureGetByID(FileId(kBoltTexture));
    // s0 stands first although it is the last segment to be worn down.
    const int32_t segments[3] = {w->s0, w->s1, w->s1};
    HudBossGaugeCreate(3, segments);
    HudBossGaugeValue = w->hp;
    StageFightTimerOpen(kFight);
    PhaseSet(e, 0);
    WallsRead(w);
}

void Destroy(TekiRecord* e) {
    Work* w = W(e);
    SoundStop(kSoundBreak);
    SoundStop(kSoundEntry);
    HudBossTimerClose();
    // Without a work block there is nothing of it to release, but the model, the boss pointer and
    // the stage state below are still cleared.
    if (w) {
        krTextureRelease(w->strip);
        krTextureRelease(w->boltTexture);
        for (int k = 0; k < 2; ++k) {
            if (w->arm[k].model) krObjectDestroy(w->arm[k].model);
            if (w->pod[k].model) krObjectDestroy(w->pod[k].model);
            // The glow is an effect of its own and may have ended already, so it is killed only
            // while active.
            if (EffectIsActive(w->pod[k].glow)) EffectKill(w->pod[k].glow);
            HitFlashLightDestroy(&w->arm[k].flash, w->arm[k].flashSlot);
            HitFlashLightDestroy(&w->pod[k].flash, w->pod[k].flashSlot);
        }
        HitFlashLightDestroy(&w->bodyFlash, w->bodyFlashSlot);
        for (KROBJECT*& l : w->light) {
            if (l) krObjectDestroy(l);
            l = nullptr;
        }
    }
    if (e->model) krObjectDestroy(e->model);
    e->model = nullptr;
    if (gBoss == e) gBoss = nullptr;
    St4BossState = 0;
}

void Event(TekiRecord* e, int code) {
    if (code == TEKI_MSG_INIT) Init(e);
    else if (code == TEKI_MSG_DESTROY) Destroy(e);
    else if (code == TEKI_MSG_HIT) Hit(e);
}

// Draws the bolts from the body to the pods. Alpha is 0 until a pod is launched and again after
// the death fade, so no bolt shows outside the fight.
void Draw(TekiRecord* e) {
    Work* w = W(e);
    if (!w) return;
    EffectViewScreenSet();
    for (Pod& p : w->pod) {
        if (p.boltNodes * 255 / 256 <= 1 || p.boltAlpha <= 0) continue;
        p.bolt.step = 0.1f;
        p.bolt.octaves = 4.0f;
        // The noise moves on here and not in Update, so the bolt flickers once for each frame
        // drawn.
        p.bolt.noiseY += 0.1f;
        p.bolt.nodes = p.boltNodes;
        gPacketTexture = w->boltTexture ? w->boltTexture->device : -1;
        BoltBuild(&p.bolt, 0, p.boltNodes);
        BoltDraw(0, p.boltAlpha);
    }
}
}  // namespace

Work* Live() { return gBoss ? W(gBoss) : nullptr; }
// Gives -1 when there is no boss or no work block, which no real phase uses.
int Phase() { return gBoss && W(gBoss) ? W(gBoss)->phase : -1; }

}  // namespace st4mid

// Returns null when no record is free. If only the work block can't be had, the record is still
// returned, and Update, Draw and Hit do nothing for it.
TekiRecord* St4MidBossCreate() {
    using namespace st4mid;
    TekiRecord* e = TekiAlloc(kParts);
    if (!e) return nullptr;
    e->id = TekiIdLargeNext();
    e->event = Event;
    e->update = Update;
    e->draw = Draw;
    gBoss = e;
    e->event(e, TEKI_MSG_INIT);
    return e;
}
