// The twin boss's move functions: each runs once a frame (before the attack handler), sets the
// twin's target point and turn target, plays its clips and reports progress through its move
// step, which the controller and the other twin read.
#include <cmath>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/teki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/st3/boss3.h"
#include "src/st3/st3eff.h"

#include "src/korun/krdeterm.h"

namespace {

void Sound(uint32_t id) {
    if (!GameOverFlag) GameSoundPlay(id);
}
// A countdown of n acts on the (n + 1)-th frame.
bool Count(int32_t& t) {
    // The counter stays at 0 and answers true on later frames too, so a caller must change step or
    // reload it.
    if (t == 0) return true;
    --t;
    return false;
}
void Invulnerable(TekiRecord* t, bool on) {
    if (on) t->flags |= TEKI_FLAG_INVULNERABLE;
    else t->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
}
// There may be no other twin, so callers test the result before use.
St3TwinWork* OtherWork(TekiRecord* t) { return St3TwinWorkOf(St3TwinOther(t)); }
void FaceOther(TekiRecord* t) {
    if (TekiRecord* o = St3TwinOther(t)) St3TwinFace(t, o->part(0)->x, o->part(0)->y);
}
// Facing a player seen from the twin's target point.
void FacePlayerFromTarget(TekiRecord* t, int player) {
    St3TwinWork* w = St3TwinWorkOf(t);
    const JikiPoint* p = JikiPositionGet(player & 1);
    const float to[2] = {float(p->x), float(p->y)};
    const float from[2] = {w->tx, w->ty};
    // turnTarget is a quarter turn ahead of the aim: a player at angle 0 gives 0x4000.
    w->turnTarget = (PointAngle(to, from) + 0x4000) & 0xFFFF;
}
// The ellipse of the circle, merge and time-up moves: x = r cos(a), y = 1.5 r sin(a) about
// (centre x, wobble centre).
void Ellipse(St3TwinWork* w) {
    // Radius and angle are copied from the orbit on each call, so callers steer with orbit alone
    // and set wobble.cy once. A radius of 51200 reaches 76800 in y.
    w->wobble.radius = 1.5f * w->orbit.radius;
    w->wobble.angle = w->orbit.angle;
    w->wobble.y = St3PolarY(&w->wobble);
    w->tx = St3PolarX(&w->orbit);
    w->ty = w->wobble.y;
}
// The merge point: the field centre at the model's depth.
void MergeBlast(TekiRecord* t) {
    // Used by A's merge and time-up moves when the twins meet. It lets this twin be hit again and
    // places the effects at x = y = 0, taking just the depth from the model, or -1.53 without one.
    // The orb ring needs the controller, which keeps the result in finalRing.
    Sound(0xF713);
    Invulnerable(t, false);
    KRVECTOR wp{0, 0, -1.53f};
    if (t->model) krObjectWorldPosGet(t->model, &wp);
    const int32_t centre[2] = {0, 0};
    const float p[4] = {0, 0, wp.z, 1.0f};
    St3BlastRingCreate(centre, 384, 240.0f);
    EffectPointBurstCreate(256, p, 0, 0.0005f, 70, 90);
    if (St3TwinCtl) St3TwinCtl->finalRing = St3OrbRingCreate(32, centre, 48.0f, 96.0f, -1.49f, 16, 200, 8.0f);
}
// The twins share one pool of hit points in the controller. With no controller it counts as empty,
// so the closing steps can still finish.
bool PoolEmpty() { return !St3TwinCtl || St3TwinCtl->hp <= 0; }
bool SomeoneCanPlay() { return JikiCanPlay(0) || JikiCanPlay(1); }

}  // namespace

void St3TwinMoveHold(TekiRecord*) {}

// Acts in step 0 alone; step 1 marks it done and makes later calls return at once.
void St3TwinMoveEnter(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    if (w->moveStep != 0) return;
    St3TwinClip(t, 0, 0, -1);
    if (t->model) krMotionPlay(t->model);
    w->moveStep = 1;
}

// Flies an oval: a half circle at the right end, a run left along the lower edge, a half circle at
// the left end and a run right along the upper edge. A small vertical wobble is laid on top.
void St3TwinMoveLoop(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    St3PolarRecord& o = w->orbit;
    o.cy = 40960.0f;
    o.radius = 15360.0f;
    switch (w->moveStep) {
    case 0:
        o.cx = 35840.0f;
        o.angle -= 384;
        // The angle is compared unwrapped, so masking it would break these tests. This half turn
        // runs from 0x4000 down past -0x4000, 86 frames at 384 each.
        if (o.angle < -0x4000) w->moveStep = 1;
        break;
    case 1:
        // The same heading as -0x4000, written as 0xC000 so that step 2 can count down from it to
        // 0x4000.
        o.angle = 0xC000;
        o.cx -= 512;
        if (o.cx < -35840) {
            St3TwinClip(t, 2, 90, -1);
            w->moveStep = 2;
        }
        break;
    case 2:
        o.cx = -35840.0f;
        o.angle -= 384;
        if (o.angle < 0x4000) w->moveStep = 3;
        break;
    case 3:
        o.angle = 0x4000;
        o.cx += 512;
        if (o.cx > 35840) {
            St3TwinClip(t, 3, 90, -1);
            w->moveStep = 0;
        }
        break;
    default: break;
    }
    St3PolarPoint(&o);
    w->wobble.cy = 0;
    w->wobble.radius = 4096.0f;
    w->wobble.angle = (w->wobble.angle + 512) & 0xFFFF;
    w->wobble.y = 4096.0f * krSin16(w->wobble.angle);
    w->tx = o.x;
    w->ty = o.y + w->wobble.y;
}

// Steps 1 and 2 are a one-off flourish, begun when the step is set to 1 from outside. When its
// clip ends, the controller's sub goes up by one and the step returns to 0. The orbit below runs
// in every step.
void St3TwinMoveOrbit(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 1:
        St3TwinTrailOn(t, true);
        St3TwinClip(t, 6, 12, 0);
        w->moveStep = 2;
        break;
    case 2:
        if (St3TwinClipDone(t)) {
            St3TwinClip(t, 1, 20, 0);
            St3TwinTrailOn(t, false);
            if (St3TwinCtl) ++St3TwinCtl->sub;
            w->moveStep = 0;
        }
        break;
    default: break;
    }
    const float sx = St3TwinCtl ? St3TwinCtl->sweep.x : 0.0f;
    w->orbit.cx = sx;
    w->orbit.cy = 40960.0f;
    w->orbit.radius = 16384.0f;
    // mw[0] is the base angle, read but not set here. Each 256 of sweep turns the orbit by 128: a
    // sweep of 0 takes off 160 * 128 = 20480, a sweep of -40960 takes off nothing.
    w->orbit.angle = w->mw[0] - int32_t(sx / 256.0f + 160.0f) * 128;
    St3PolarPoint(&w->orbit);
    w->tx = w->orbit.x;
    w->ty = w->orbit.y;
}

// A stays at x = 0 while B circles in St3TwinBMoveRound. Once B releases it from step 2, A drops
// its attack, waits 301 frames and ends at step 5.
void St3TwinAMoveStand(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        w->tx = 0;
        w->ty = 40960.0f;
        St3TwinClip(t, 12, 0, 0);
        Sound(0xB705);
        w->moveStep = 1;
        break;
    case 1:
        if (St3TwinClipDone(t)) {
            St3TwinAttackSet(t, St3TwinShotTrails, 40);
            St3TwinClip(t, 8, 0, 0);
            // Step 2 has no case and waits for B, which adds 1 to whatever step is current. A must
            // be here by then, or it would skip a step.
            w->moveStep = 2;
        }
        break;
    case 3:
        St3TwinClip(t, 13, 0, 0);
        St3TwinAttackSet(t, nullptr, 0);
        w->moveTimer = 300;
        w->moveStep = 4;
        break;
    case 4:
        if (Count(w->moveTimer)) w->moveStep = 5;
        break;
    default: break;
    }
}

// Follows a rounded rectangle: the straight sides move the centre, the corners turn the angle a
// quarter. It flies one whole lap, then the down, left and up sides again, and releases A.
void St3TwinBMoveRound(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    St3PolarRecord& o = w->orbit;
    o.radius = 16384.0f;
    switch (w->moveStep) {
    case 0:
        St3TwinTrailOn(t, true);
        Sound(0xB792);
        w->mw[0] = 0;
        o.cx = 30720.0f;
        o.cy = 46080.0f;
        // A full turn instead of 0, so the angle can fall through the corners to 0xC000, 0x8000
        // and 0x4000 without going negative.
        o.angle = 0x10000;
        St3TwinClip(t, 7, 0, -1);
        w->moveStep = 1;
        break;
    case 1:
        o.cy -= 512;
        if (o.cy < 35840) o.cy = 35840.0f, w->moveStep = 2;
        break;
    case 2:
        o.angle -= 256;
        if (o.angle < 0xC000) w->moveStep = 3;
        break;
    case 3:
        o.cx -= 512;
        if (o.cx < -30720) o.cx = -30720.0f, w->moveStep = 4;
        break;
    case 4:
        o.angle -= 256;
        if (o.angle < 0x8000) w->moveStep = 5;
        break;
    case 5:
        o.cy += 512;
        if (o.cy > 46080) {
            o.cy = 46080.0f;
            // mw[0] is 0 on the first lap and 1 on the second, which ends here.
            w->moveStep = w->mw[0] == 1 ? 9 : 6;
        }
        break;
    case 6:
        o.angle -= 256;
        if (o.angle < 0x4000) w->moveStep = 7;
        break;
    case 7:
        o.cx += 512;
        if (o.cx > 30720) o.cx = 30720.0f, w->moveStep = 8;
        break;
    case 8:
        o.angle -= 256;
        if (o.angle < 0) {
            o.angle = 0x10000;
            w->mw[0] = 1;
            w->moveStep = 1;
        }
        break;
    case 9:
        if (St3TwinWork* a = OtherWork(t)) ++a->moveStep;
        w->moveStep = 10;
        break;
    default: break;
    }
    St3PolarPoint(&o);
    w->tx = o.x;
    w->ty = o.y;
}

// Makes four dashes at a chosen player, as moveTimer starts at 3 and step 8 tests it before
// lowering it. Each round tracks the player, winds up, dashes, recovers and returns to step 1 for
// a new choice.
void St3TwinAMoveDash(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        if (St3TwinClipDone(t)) {
            St3TwinClip(t, 1, 30, 0);
            w->blade = 1;
            w->moveTimer = 3;
            w->mw[2] = 60;
            w->moveRate = 0.3f;
            w->moveStep = 1;
        }
        break;
    case 1:
        // With nobody able to play, the twin waits here instead of choosing a target.
        if (SomeoneCanPlay()) {
            w->mw[0] = JikiTargetChoose();
            w->mw[1] = w->mw[2];
            w->moveStep = 2;
        }
        break;
    case 2:
        FacePlayerFromTarget(t, w->mw[0]);
        if (Count(w->mw[1])) w->moveStep = 3;
        break;
    case 3:
        St3TwinClip(t, 10, 0, 0);
        w->mw[1] = 30;
        w->moveStep = 4;
        break;
    case 4:
        FacePlayerFromTarget(t, w->mw[0]);
        if (Count(w->mw[1])) {
            St3TwinTrailOn(t, true);
            Sound(0xB705);
            St3TwinClip(t, 7, 8, -1);
            // The position is read once, at launch. After 61 frames of tracking and 31 more during
            // the wind-up, the dash goes to this fixed point even if the player moves on.
            const JikiPoint* p = JikiPositionGet(w->mw[0] & 1);
            w->tx = float(p->x);
            w->ty = float(p->y);
            w->mw[1] = 15;
            w->dash = 30;
            St3ChargeBeamCreate(t, 60);
            w->moveStep = 5;
        }
        break;
    case 5:
        // The 15-frame pause starts counting when the dash is over, not when it begins.
        if (St3TwinDashing(t)) break;
        if (Count(w->mw[1])) w->moveStep = 6;
        break;
    case 6:
        St3TwinTrailOn(t, false);
        St3TwinClip(t, 11, 8, 0);
        w->moveStep = 7;
        break;
    case 7:
        if (St3TwinClipDone(t)) {
            St3TwinClip(t, 1, 0, -1);
            w->moveStep = 8;
        }
        break;
    case 8:
        if (w->moveTimer != 0) {
            --w->moveTimer;
            w->mw[2] = 60;
            w->moveStep = 1;
        } else {
            w->moveStep = 9;
        }
        break;
    default: break;
    }
}

// The oval of St3TwinMoveLoop flown the other way, with its half width and speed scaled by 256
// from the controller. The angle has to climb for the tests to pass, so S must be positive.
void St3TwinMoveLoopWide(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    const float W = St3TwinCtl ? St3TwinCtl->width * 256.0f : 0.0f;
    const float V = St3TwinCtl ? St3TwinCtl->speed * 256.0f : 0.0f;
    const int32_t S = St3TwinCtl ? St3TwinCtl->stepWord : 0;
    St3PolarRecord& o = w->orbit;
    o.cy = 40960.0f;
    o.radius = 15360.0f;
    switch (w->moveStep) {
    case 0:
        o.cx = W;
        o.angle += S;
        if (o.angle > 0x14000) w->moveStep = 1;
        break;
    case 1:
        // 0x14000 is 0x4000 plus a full turn; the reset lets step 2 climb from 0x4000 to 0xC000.
        o.angle = 0x4000;
        o.cx -= V;
        if (o.cx < -W) {
            St3TwinClip(t, 2, 45, -1);
            w->moveStep = 2;
        }
        break;
    case 2:
        o.cx = -W;
        o.angle += S;
        if (o.angle > 0xC000) w->moveStep = 3;
        break;
    case 3:
        o.angle = 0xC000;
        o.cx += V;
        if (o.cx > W) {
            St3TwinClip(t, 3, 45, -1);
            w->moveStep = 0;
        }
        break;
    default: break;
    }
    St3PolarPoint(&o);
    w->tx = o.x;
    w->ty = o.y;
}

// Follows a player's x from above, dives straight down, then drifts along the bottom while
// St3TwinShotUpward fires. Step 7 has no exit here, and reaching it tells St3TwinBMoveHover to
// start its own attack.
void St3TwinAMoveDive(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        w->ty = 35328.0f;
        w->mw[0] = JikiTargetChoose();
        w->moveTimer = 90;
        w->moveStep = 1;
        break;
    case 1:
    case 2:
        if (!JikiIsActive(w->mw[0])) w->mw[0] = JikiTargetChoose();
        w->tx = float(JikiPositionGet(w->mw[0] & 1)->x);
        if (Count(w->moveTimer)) {
            if (w->moveStep == 1) {
                w->moveTimer = 120;
                w->moveStep = 2;
            } else {
                St3TwinClip(t, 10, 0, 0);
                w->moveTimer = 40;
                w->moveStep = 3;
            }
        }
        break;
    case 3:
        // tx is not updated during this wait, so the player has 41 frames to leave the column
        // before ty drops.
        if (Count(w->moveTimer)) {
            St3ChargeBeamCreate(t, 60);
            Sound(0xB705);
            St3TwinTrailOn(t, true);
            w->blade = 1;
            St3TwinClip(t, 7, 8, -1);
            w->moveTimer = 30;
            w->dash = 30;
            w->ty = -53248.0f;
            w->moveStep = 4;
        }
        break;
    case 4:
        if (St3TwinDashing(t)) break;
        if (Count(w->moveTimer)) w->moveStep = 5;
        break;
    case 5:
        St3TwinClip(t, 11, 8, 0);
        w->moveTimer = 15;
        w->moveStep = 6;
        break;
    case 6:
        if (Count(w->moveTimer)) {
            St3TwinTrailOn(t, false);
            St3TwinClip(t, 1, 15, 0);
            w->wobble.cy = w->ty;
            // The cosine at 0x4000 is 0, so the drift starts from the middle. At 384 a frame one
            // sweep there and back takes about 171 frames, reaching 40960 to either side.
            w->orbit.angle = 0x4000;
            w->orbit.cx = 0;
            w->orbit.radius = 40960.0f;
            w->turnTarget = 0x8000;
            w->wobble.angle = 0;
            w->wobble.radius = 4096.0f;
            St3TwinAttackSet(t, St3TwinShotUpward, 60);
            w->moveStep = 7;
        }
        break;
    case 7:
        w->orbit.angle = (w->orbit.angle + 384) & 0xFFFF;
        w->tx = St3PolarX(&w->orbit);
        w->wobble.angle = (w->wobble.angle + 256) & 0xFFFF;
        w->ty = St3PolarY(&w->wobble);
        break;
    default: break;
    }
}

// Hovers high up at A's x until A reaches step 7, then moves to the middle, faces a player and
// replays its clip while St3TwinShotStar fires.
void St3TwinBMoveHover(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        w->ty = w->wobble.cy = 53248.0f;
        w->wobble.angle = 0;
        w->wobble.radius = 4096.0f;
        w->mw[0] = JikiTargetChoose();
        w->moveStep = 1;
        break;
    case 1:
        if (St3TwinWork* a = OtherWork(t)) {
            w->tx = a->tx;
            if (a->moveStep >= 7) {
                w->tx = 0;
                St3TwinAttackSet(t, St3TwinShotStar, 0);
                St3TwinTrailOn(t, true);
                w->moveStep = 2;
            }
        }
        break;
    case 2:
        St3TwinClip(t, 6, 10, 0);
        w->moveStep = 3;
        break;
    case 3:
        // The return to 2 both replays the clip and gives St3TwinShotStar its cue, so changing
        // these step numbers means changing that handler too.
        if (St3TwinClipDone(t)) w->moveStep = 2;
        break;
    default: break;
    }
    w->wobble.angle = (w->wobble.angle + 256) & 0xFFFF;
    w->ty = w->wobble.cy + 4096.0f * krSin16(w->wobble.angle);
    if (w->moveStep >= 2) {
        // The range is tested first, so JikiIsActive sees just 0 or 1 here.
        if (w->mw[0] < 0 || w->mw[0] > 1 || !JikiIsActive(w->mw[0])) w->mw[0] = JikiTargetChoose();
        const JikiPoint* p = JikiPositionGet(w->mw[0] & 1);
        St3TwinFace(t, p->x, p->y);
    }
}

namespace {
// Puts the twins at opposite ends of one ellipse, half a turn apart. Both must turn at the same
// rate to stay opposite.
void CircleMove(TekiRecord* t, bool a) {
    St3TwinWork* w = St3TwinWorkOf(t);
    if (w->moveStep == 0) {
        if (a) {
            St3TwinClip(t, 1, 30, -1);
        } else {
            Sound(0xB792);
            St3TwinTrailOn(t, true);
            St3TwinClip(t, 7, 8, -1);
        }
        // A lap takes about 341 frames at 192 and 455 at 144.
        w->mw[1] = GameMode == GAMEMODE_EASY ? 144 : 192;
        w->orbit.cx = w->orbit.cy = 0;
        w->orbit.angle = a ? 0xC000 : 0x4000;
        w->orbit.radius = 51200.0f;
        w->wobble.cy = 0;
        w->moveStep = 1;
    } else if (w->moveStep == 1) {
        w->orbit.angle = (w->orbit.angle - w->mw[1]) & 0xFFFF;
    }
    Ellipse(w);
    if (a) FaceOther(t);
}
}  // namespace

void St3TwinAMoveCircle(TekiRecord* t) { CircleMove(t, true); }
void St3TwinBMoveCircle(TekiRecord* t) { CircleMove(t, false); }

// A leads and B follows through two releases: A raises B's step from 1 to 2 when the twins start
// to close in, and from 3 to 4 at the blast. The orbit centre and angle are not set here, so a
// move that sets them, such as the circle, must come first.
void St3TwinAMoveMerge(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        St3TwinClip(t, 10, 0, 0);
        w->moveTimer = 40;
        w->moveStep = 1;
        break;
    case 1:
        if (Count(w->moveTimer)) {
            St3TwinTrailOn(t, true);
            w->blade = 1;
            St3TwinClip(t, 7, 8, -1);
            Sound(0xB705);
            Sound(0x12C0F);
            if (St3TwinWork* b = OtherWork(t)) ++b->moveStep;
            w->moveStep = 2;
        }
        break;
    case 2:
        // A tenth comes off each frame: from 51200 it takes 24 frames to fall below 4096.
        w->orbit.radius -= w->orbit.radius * 0.1f;
        if (w->orbit.radius < 4096) {
            w->moveTimer = 25;
            w->moveStep = 3;
        }
        break;
    case 3:
        if (Count(w->moveTimer)) {
            MergeBlast(t);
            St3TwinAttackSet(t, St3TwinShotBurst, 0);
            if (St3TwinWork* b = OtherWork(t)) ++b->moveStep;
            w->moveStep = 4;
        }
        break;
    case 4:
        St3TwinClip(t, 5, 8, -1);
        w->moveStep = 5;
        break;
    case 5:
        if (PoolEmpty()) {
            if (t->model) krMotionStop(t->model);
            w->moveStep = 6;
        }
        break;
    default: break;
    }
    Ellipse(w);
    FaceOther(t);
    // Time running out empties the shared pool, so both twins leave step 5 through PoolEmpty.
    if (w->moveStep >= 4 && GameBossTimeUp() && St3TwinCtl) St3TwinCtl->hp = 0;
}

// Steps 1 and 3 wait for A's releases. B copies A's radius so that the two arrive together, and
// passes to step 3 below 8192, well before A's second release.
void St3TwinBMoveMerge(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    St3TwinWork* a = OtherWork(t);
    switch (w->moveStep) {
    case 0:
        St3TwinTrailOn(t, true);
        St3TwinClip(t, 7, 8, -1);
        w->moveStep = 1;
        break;
    case 2:
        if (a) w->orbit.radius = a->orbit.radius;
        if (w->orbit.radius < 8192) {
            St3TwinClip(t, 5, 8, -1);
            w->moveStep = 3;
        }
        break;
    case 3:
        if (a) w->orbit.radius = a->orbit.radius;
        break;
    case 4:
        // MergeBlast clears the flag for A, so B has to clear its own.
        Invulnerable(t, false);
        St3TwinAttackSet(t, St3TwinShotSpray, 0);
        w->moveStep = 5;
        break;
    case 5:
        if (PoolEmpty()) {
            if (t->model) krMotionStop(t->model);
            w->moveStep = 6;
        }
        break;
    default: break;
    }
    Ellipse(w);
    if (w->moveStep >= 2) FaceOther(t);
}

// Stops the attack and keeps the twin invulnerable until the clip and 61 more frames have passed.
// Step 3 has no case and marks the end.
void St3TwinMoveBreak(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0: {
        St3TwinTrailOn(t, false);
        Sound(0xB60A);
        St3TwinAttackSet(t, nullptr, 0);
        St3TwinClip(t, 4, 12, 0);
        KRVECTOR wp{0, 0, -1.53f};
        if (t->model) krObjectWorldPosGet(t->model, &wp);
        const float p[4] = {wp.x, wp.y, wp.z, 1.0f};
        const float orient[4] = {0, 0, 0, 0};
        EffectShockRingCreate(p, orient, 30, 40, 0.0002f, 0, 30, 0.0032f);
        EffectPointBurstCreate(256, p, 0, 0.0005f, 70, 90);
        EffectWhiteFlashCreate(8);
        Invulnerable(t, true);
        // Measured from where the twin is now, not from its old target, so it rises straight up by
        // 16384.
        w->tx = float(t->part(0)->x);
        w->ty = float(t->part(0)->y) + 16384.0f;
        PadVibrate(30);
        w->moveStep = 1;
        break;
    }
    case 1:
        if (St3TwinClipDone(t)) {
            w->moveTimer = 60;
            w->moveStep = 2;
        }
        break;
    case 2:
        if (Count(w->moveTimer)) {
            Invulnerable(t, false);
            St3TwinClip(t, 1, 12, 0);
            w->moveStep = 3;
        }
        break;
    default: break;
    }
}

// The merge for when time runs out: the twins wait at left and right, then close in along one
// line. A raises B's step from 1 to 2 as the run starts, and from 3 to 4 when the radius falls
// below 4096.
void St3TwinAMoveTimeUp(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->moveStep) {
    case 0:
        St3TwinClip(t, 1, 30, -1);
        w->moveRate = 0.5f;
        w->orbit.cx = w->orbit.cy = 0;
        w->orbit.angle = 0x8000;
        w->orbit.radius = 51200.0f;
        w->wobble.cy = 0;
        w->moveTimer = 60;
        w->moveStep = 1;
        break;
    case 1:
        if (Count(w->moveTimer)) {
            St3TwinClip(t, 10, 0, 0);
            w->moveStep = 2;
        }
        break;
    case 2:
        if (St3TwinClipDone(t)) {
            w->moveRate = 0.5f;
            St3TwinTrailOn(t, true);
            w->blade = 1;
            St3TwinClip(t, 7, 0, -1);
            Sound(0xB705);
            Sound(0x12C0F);
            if (St3TwinWork* b = OtherWork(t)) ++b->moveStep;
            w->moveStep = 3;
        }
        break;
    case 3:
        w->orbit.radius -= w->orbit.radius * 0.1f;
        if (w->orbit.radius < 4096) {
            w->moveTimer = 25;
            if (St3TwinWork* b = OtherWork(t)) ++b->moveStep;
            w->moveStep = 4;
        }
        break;
    case 4:
        if (Count(w->moveTimer)) {
            St3TwinClip(t, 5, 8, -1);
            MergeBlast(t);
            w->moveStep = 5;
        }
        break;
    case 5:
        // A stops both models and empties the pool for the pair; the move to step 6 makes this
        // happen once.
        if (t->model) krMotionStop(t->model);
        if (TekiRecord* o = St3TwinOther(t))
            if (o->model) krMotionStop(o->model);
        if (St3TwinCtl) St3TwinCtl->hp = 0;
        w->moveStep = 6;
        break;
    default: break;
    }
    // At half a turn the sine is about 0, so A stays on the centre line and just the radius moves
    // it.
    w->orbit.angle = 0x8000;
    Ellipse(w);
    FaceOther(t);
}

// Mirrors A from the right-hand side, at angle 0. Steps 1 and 3 wait for A, and step 3 copies A's
// radius so that both close in at the same pace.
void St3TwinBMoveTimeUp(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    St3TwinWork* a = OtherWork(t);
    switch (w->moveStep) {
    case 0:
        St3TwinClip(t, 1, 30, -1);
        w->orbit.cx = w->orbit.cy = 0;
        w->orbit.angle = 0;
        w->wobble.cy = 0;
        w->moveRate = 0.5f;
        w->orbit.radius = 51200.0f;
        w->moveStep = 1;
        break;
    case 2:
        St3TwinTrailOn(t, true);
        w->moveRate = 0.5f;
        St3TwinClip(t, 7, 8, -1);
        w->moveStep = 3;
        break;
    case 3:
        if (a) w->orbit.radius = a->orbit.radius;
        break;
    case 4:
        // The radius last copied in step 3 is already near 4096 when A's release comes, so this
        // passes at once.
        if (w->orbit.radius <= 16384.0f) {
            St3TwinClip(t, 5, 8, -1);
            Invulnerable(t, false);
            w->moveStep = 5;
        }
        break;
    default: break;
    }
    FaceOther(t);
    w->orbit.angle = 0;
    Ellipse(w);
}
