// Stage 1's end boss and its pods: one armoured model on one hit part that talks with the players
// before and after the fight (through the stage task's demos, by St1BossSignal), cycles through
// aimed fans, a ring burst and six charges, is stunned at 66 % and 33 %, sends out four circling
// pods in its second phase and ends with a spiral barrage. Its hit points live in the work block
// (the record only reports hits). The boss owns its model, lights, hit-flash slot, trail and the
// pod slots; a pod owns its sprites and the uses of their texture and animation.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/bossdestroy.h"
#include "src/game/counter.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/game.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/vecmat.h"
#include "src/media/st1bossmedia.h"
#include "src/st1/st1boss.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Runs the fight as a numbered state machine: St1BossUpdate places the model, then calls the
// handler of w->state, which steps through w->sub and leaves by SetState. States 1, 2 and 3 repeat
// until stun 7 leads to 4 and 5, which alternate until stun 8 leads to the barrage, 6; a kill or a
// time-out leads to 9. Hits arrive as events and can change the state between updates. Boss and
// pods are separate records holding pointers to each other, so whichever ends first must clear the
// other's. St1BossSignal is a handshake: the boss sets it to 1 and waits until it is 0 again.
TekiRecord* St1BossRecord = nullptr;

namespace {

using W = St1BossWork;
using P = St1BossPodWork;

constexpr uint32_t kSoundLoop = 0xB788, kSoundBurst = 0xB706, kSoundPods = 0x7707, kSoundStun = 0xB60A;
// The order matters: the files are loaded as one list, and the clip rows address frames in the
// joined list, so moving a file shifts the frames of the ones after it.
constexpr uint32_t kMotions[ST1B_MOTIONS] = {0x52004, 0x52005, 0x52006, 0x52007, 0x52008,
                                             0x52009, 0x5200B, 0x5200C, 0x5200D};
// Indexed by the row numbers passed to Play. ClipPassed's frame numbers (440, 586, 596) lie inside
// rows 6 and 7 and have to move with them.
constexpr MotionClipRow kClips[9] = {
    {St1BossClips[0].start, St1BossClips[0].end}, {St1BossClips[1].start, St1BossClips[1].end},
    {St1BossClips[2].start, St1BossClips[2].end}, {St1BossClips[3].start, St1BossClips[3].end},
    {St1BossClips[4].start, St1BossClips[4].end}, {St1BossClips[5].start, St1BossClips[5].end},
    {St1BossClips[6].start, St1BossClips[6].end}, {St1BossClips[7].start, St1BossClips[7].end},
    {St1BossClips[8].start, St1BossClips[8].end}};
// The node id is the row number in St1BossShape, so a row inserted above it there changes this
// value.
constexpr int kTrailNode = 22;
// The fight: the time limit runs from the sway to the spiral (1-6), not in the entry, the stun or
// the defeat; the gauge's three segments are 33 % of the hit points each.
constexpr StageFight kFight = {ST1B_TIME_LIMIT, StageFightStates(1, 6), 0, 19000, 3, ST1B_KILL_SCORE};

// Gives the index into ByMode's array, where normal comes first. A mode that is neither easy nor
// extreme counts as normal.
int ModeIndex() { return GameMode == GAMEMODE_EASY ? 1 : GameMode == GAMEMODE_EXTREME ? 2 : 0; }
int ByMode(int normal, int easy, int extreme) {
    const int v[3] = {normal, easy, extreme};
    return v[ModeIndex()];
}
// Wraps an angle to 0..65535, a full turn being 65536. Negative angles work as well: -4096 becomes
// 61440.
int Ang(int a) { return a & 0xFFFF; }
// Gives 0 to n - 1; n must be above zero, as it is the divisor.
int Rand(int n) { return int(krRand() % uint32_t(n)); }
// The kind picks the spawn function and is also passed to it. The angle is wrapped here, so
// callers may add offsets freely and let their angles run past a full turn or below zero.
void Spawn(int kind, int32_t x, int32_t y, int speed, int angle) { BulletSpawnTable[kind](x, y, kind, speed, uint32_t(Ang(angle))); }



// ---- clips ----
MotionClip* Clip(TekiRecord* boss) {
    // The update function is the proof that userArg holds a MotionClip. A model whose motions
    // failed to load never got one attached, and casting its userArg would read something else.
    KROBJECT* m = boss->model;
    return m && m->updateFunc == MotionClipUpdate ? static_cast<MotionClip*>(m->userArg) : nullptr;
}
void Play(TekiRecord* boss, int row, int blend, int repeats) {
    // The row is stored even when there is no clip to play, so the callers that compare rows do
    // not ask for the same one again on each update.
    St1BossWorkOf(boss)->clipRow = row;
    if (Clip(boss)) MotionClipPlay(boss->model, blend, row, repeats);
}
// A model without clips counts as done at once, so that no sequence waits for ever.
bool ClipDone(TekiRecord* boss) {
    MotionClip* c = Clip(boss);
    return !c || (c->flags & MOTIONCLIP_DONE);
}
bool ClipPassed(TekiRecord* boss, int clipFrame) {
    MotionClip* c = Clip(boss);
    // The motion frame is 16.16 fixed point and a clip frame is two motion frames, so shifting by
    // 17 drops the fraction and halves in one go: motion frame 880 gives clip frame 440. The done
    // flag is tested first, so a shot tied to a frame still comes if the clip has already
    // finished.
    return !c || (c->flags & MOTIONCLIP_DONE) || (krMotionFrameGet(boss->model) >> 17) >= clipFrame;
}

// ---- trail ----
void TrailOn(W* w, bool on) {
    // Switching off also empties the recorded positions. Otherwise the next swing would be joined
    // to where the blade was at the end of the last one.
    w->trailOn = on;
    w->trail.maxFrames = on ? 32 : 0;
    if (!on) w->trail.filled = 0;
}
void TrailDrawCall(KROBJECT* prim, intptr_t arg) {
    auto* t = reinterpret_cast<TrailBlock*>(arg);
    if (t->maxFrames > 0) TrailDraw(prim, t);
}
void TrailMake(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    // Without the model, the node or the buffer the boss simply has no trail. Nothing else depends
    // on it: TrailOn only writes fields, and the destroy code tests the buffer.
    KROBJECT* node = boss->model ? krObjectSearchByID(boss->model, kTrailNode) : nullptr;
    if (!node) return;
    TrailCreate(&w->trail, 2, 2);
    if (!w->trail.buffer) return;
    *TrailPointAt(&w->trail, 0, 0) = {0, 8, 0, 0};
    *TrailPointAt(&w->trail, 0, 1) = {0, -40, 0, 0};
    w->trail.colours[0] = 0xFFFFC080u;
    w->trail.colours[1] = 0xFF8040FFu;
    // Both edge points, 8 and -40 along the node's y axis, use the node's own matrix through a
    // pointer, so the trail follows the motion without copying. The model must therefore outlive
    // the trail, and BossDestroy frees the trail first.
    w->trail.matrices[0] = w->trail.matrices[1] = &node->mtx;
    w->trail.pairs[0] = 0, w->trail.pairs[1] = 1;
    w->trailPrim = krPrimCreate(13);
    if (w->trailPrim) {
        krPrimPacketBegin(w->trailPrim);
        krPrimAddRenderState(w->trailPrim, 19, 2);
        krPrimAddRenderState(w->trailPrim, 20, 2);
        // The callback receives the address of the trail inside the work block, so the primitive
        // must be gone before that block is. The two render states set before it get other values
        // after it, so the trail's setting does not carry over to later drawing.
        krPrimAddCallback(reinterpret_cast<intptr_t>(&w->trail), w->trailPrim, TrailDrawCall, TrailRecord);
        krPrimAddRenderState(w->trailPrim, 19, 5);
        krPrimAddRenderState(w->trailPrim, 20, 6);
        krPrimPacketEnd(w->trailPrim);
        w->trailPrim->userArg = &w->trail;
        if (SceneCamera) krObjectCameraSet(w->trailPrim, SceneCamera);
    }
    TrailOn(w, false);
}

// ---- state change, pods ----
void SetState(TekiRecord* boss, int state) {
    W* w = St1BossWorkOf(boss);
    w->state = state;
    // These four counters are shared by the handlers, and each state relies on finding them at
    // zero. Fields such as spin, kind and ringAngle are not reset here; the states that use them
    // set them on their first update.
    w->sub = w->count = w->c1 = w->c2 = 0;
    TrailOn(w, false);
    SoundStop(kSoundLoop);
    // Any change of state sends off the pods still out, so leaving state 4 by time, by a stun or
    // by defeat needs no code of its own. The slot is emptied before the call and the pod's way
    // back to it is cut after.
    for (TekiRecord*& pod : w->pod) {
        if (!pod) continue;
        TekiRecord* p = pod;
        pod = nullptr;
        St1BossPodSetState(2, p);
        // The slot is empty now: a later pod in it must not be cleared by this one's end.
        if (p->work) static_cast<P*>(p->work)->owner = nullptr;
    }
}

// ---- movement ----
void Bob(W* w) {
    // 364 is 2 degrees, so a cycle takes about 180 updates. The cosine is added to y as a speed,
    // which makes a swing of about 51.2 x 180 / 2pi = 1467 units and brings the boss back to its
    // height after a full cycle.
    w->bob = uint16_t(w->bob + 364);
    w->y += 51.2f * krCos16(w->bob);
}
void RowFor(TekiRecord* boss, float step, float small) {
    // Row 1 is for small steps, row 2 for moves to +x and row 3 for moves to -x. The clip is
    // started only when the row changes; starting it on each update would hold it at its first
    // frame.
    const int row = std::fabs(step) < small ? 1 : step > 0 ? 2 : 3;
    if (row != St1BossWorkOf(boss)->clipRow) Play(boss, row, 16, -1);
}
bool MoveX(TekiRecord* boss, float target) {
    W* w = St1BossWorkOf(boss);
    const float nx = EaseToward(256, 1024, w->x, target);
    RowFor(boss, nx - w->x, 1024);
    w->x = nx;
    // The exact comparison needs EaseToward to land on the target itself and not merely near it,
    // or the sequences waiting for true would never go on.
    return w->x == target;
}
bool MoveTo(TekiRecord* boss, float tx, float ty) {
    W* w = St1BossWorkOf(boss);
    const float nx = EaseToward(256, 384, w->x, tx), ny = EaseToward(256, 384, w->y, ty);
    RowFor(boss, nx - w->x, 512);
    w->x = nx, w->y = ny;
    return w->x == tx && w->y == ty;
}
// Turns radians into angle units, 65536 / 2pi = 10430.378. Rounding rather than cutting gives back
// exactly the whole number Face stored, so its test for equality can succeed.
int Facing(W* w) { return int(std::lround(w->ry * 10430.378f)); }
bool Face(W* w, int aim) {
    // Adding a quarter turn makes straight down the field (49152) zero, and the signed 16-bit cast
    // makes the two sides positive and negative. Beyond 15 degrees (2730) the boss turns to a
    // fixed 20. Aim 45056 gives -4096 and so -3641, reached from 0 in 21 steps of at most 182.
    int want = int(int16_t(uint16_t(Ang(aim + 16384))));
    if (want > 2730) want = 3640;
    else if (want < -2730) want = -3641;
    int f = Facing(w);
    if (f < want) f = std::min(f + 182, want);
    else if (f > want) f = std::max(f - 182, want);
    w->ry = float(f) / 10430.378f;
    return f == want;
}
int32_t BX(TekiRecord* boss) { return boss->part(0)->x; }
int32_t BY(TekiRecord* boss) { return boss->part(0)->y; }

// ---- state handlers ----
void FanShot(void* user, int, int) {
    TekiRecord* boss;
    // The timer's user area holds the bytes of the pointer itself, written the same way in
    // SwayState, so both copies must use the same type and size.
    std::memcpy(&boss, user, sizeof boss);
    W* w = St1BossWorkOf(boss);
    const int32_t x = BX(boss), y = BY(boss);
    const int g = JikiAimAngle(JikiTargetChoose(), x, y);
    // Five speeds from 716 to 921 on five headings 20 degrees apart, centred on the aim: 25 shots.
    // The counts added to fired are written by hand and must change with these loops.
    for (int i = 0; i < 5; ++i)
        for (int a : {0, 3640, -3640, 7281, -7281}) Spawn(0, x, y, int(716.8 + 51.2 * i), g + a);
    w->fired[ST1B_P_FAN] += 25;
    if (!ByMode(1, 0, 1)) return;
    // Outside easy, eight slower shots fill the gaps between the first fan's headings, at 10 and
    // 30 degrees to either side.
    for (int i = 0; i < 2; ++i)
        for (int a : {1820, -1820, 5461, -5461}) Spawn(0, x, y, int(512 + 51.2 * i), g + a);
    w->fired[ST1B_P_FAN] += 8;
}

void Entry(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    Bob(w);
    switch (w->sub) {
        case 0:
            // The effect reports its end by writing to entryDone in the work block. If it can't be
            // created, the flag is set by hand and the hidden model shown, so the entry goes on
            // without it.
            w->entry = EffectModelDeathCreate(boss->model, 0, 0, &w->entryDone);
            if (!w->entry) {
                w->entryDone = 1;
                if (boss->model) krObjectVisibleSet(boss->model, 1);
            }
            ++w->sub;
            break;
        case 1:
            if (w->entryDone) ++w->sub;
            break;
        case 2:
            Play(boss, 0, 0, -1);
            ++w->sub, w->count = 0;
            break;
        case 3:
            if (++w->count >= 60) ++w->sub;
            break;
        case 4:
            Play(boss, 1, 16, -1);
            St1BossSignal = 1;
            ++w->sub;
            break;
        case 5:
            // Waits for the other side of the handshake to set the signal back to zero. There is
            // no time limit here, so the fight can't begin until that happens.
            if (!St1BossSignal) ++w->sub;
            break;
        default:
            GameSoundPlay(0x12A01);
            // The part has had no flags since BossInit, so this is the moment from which the boss
            // can be hit or touched.
            boss->part(0)->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
            SetState(boss, 1);
            break;
    }
}

void SwayState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    // The sway with the current amplitude.
    w->swayA = uint16_t(w->swayA + int(w->amp * 182));
    // The offset is a speed, not a position: at full amplitude the phase gains 182 (1 degree) an
    // update, so x swings about 563.2 x 360 / 2pi = 32270 units to either side. swayDir mirrors
    // the path.
    const float d = w->amp * krCos16(w->swayA) * 563.2f * (w->swayDir ? -1.0f : 1.0f);
    w->x += d;
    w->swayB = uint16_t(w->swayB + int(w->amp * 364));
    w->y += w->amp * krCos16(w->swayB) * 256;
    const int row = std::fabs(d) < 256 ? 1 : d >= 256 ? 2 : 3;
    if (row != w->clipRow) Play(boss, row, 16, -1);
    switch (w->sub) {
        case 0: {
            std::memset(&w->timer, 0, sizeof w->timer);
            w->timer.delay = 50;
            w->timer.shots = 3;
            w->timer.interval = 40;
            // Only the pointer's bytes are stored, after the memset that clears the timer; the
            // other way round they would be wiped.
            std::memcpy(w->timer.user, &boss, sizeof boss);
            w->timer.callback = FanShot;
            w->swayDir = int(krRand() & 1);
            w->swayA = w->swayB = 0;
            w->amp = 1.0f;
            ++w->sub;
            break;
        }
        case 1:
            RepeatTimerStep(&w->timer);
            if (++w->count >= 350) ++w->sub;
            break;
        case 2:
            // The sway dies away over about 20 updates instead of stopping dead. The amplitude
            // also scales the phase steps, so the movement slows as it shrinks.
            w->amp -= 0.05f;
            if (w->amp <= 0) w->amp = 0, ++w->sub;
            break;
        default: SetState(boss, 2); break;
    }
}

void RingBurst(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    GameSoundPlay(kSoundBurst);
    static const int kSpeeds[12] = {358, 409, 460, 512, 563, 614, 665, 716, 768, 819, 870, 921};
    static const int kOffsets[12] = {4004, 3276, 2548, 1820, 1092, 364, -364, -1092, -1820, -2548, -3276, -4004};
    for (int i = 0; i < 8; ++i) {
        // The eight groups start 22.5 degrees apart, from -22.5 to -180 degrees, on a circle of
        // radius 12800, and so cover the half facing -y. In each, twelve shots turn from +22 to
        // -22 degrees as their speed rises from 358 to 921, which makes neighbouring groups cross.
        // 8 x 12 gives the 96 counted below.
        const int d = -4096 * (i + 1);
        const int32_t x = BX(boss) + int32_t(12800 * krCos16(Ang(d))), y = BY(boss) + int32_t(12800 * krSin16(Ang(d)));
        for (int k = 0; k < 12; ++k) Spawn(k & 1 ? 4 : 0, x, y, kSpeeds[k], d + kOffsets[k]);
    }
    w->fired[ST1B_P_RING] += 96;
}

void RingState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    Bob(w);
    switch (w->sub) {
        case 0:
            if (++w->count >= 100) ++w->sub;
            break;
        case 1:
            GameSoundPlay(0x12A02);
            Play(boss, 6, 0, 0);
            TrailOn(w, true);
            ++w->sub;
            break;
        case 2:
            // Frame 440 is 29 clip frames into row 6, which starts at 411. The step to the next
            // sub is part of the same branch, so the burst comes once though the test stays true
            // afterwards.
            if (ClipPassed(boss, 440)) RingBurst(boss), ++w->sub;
            break;
        case 3:
            if (ClipDone(boss)) TrailOn(w, false), ++w->sub;
            break;
        case 4:
            // Puts the motion back at the first frame of the row for the pause before state 3. The
            // shift by 17 is the reverse of ClipPassed: clip frame 411 is motion frame 822 in
            // 16.16 fixed point. The trail is already off, so the jump leaves no streak.
            if (boss->model) krMotionFrameSet(int32_t(kClips[6].start) << 17, boss->model);
            ++w->sub, w->count = 0;
            break;
        default:
            if (++w->count >= 100) SetState(boss, 3);
            break;
    }
}

void ChargeState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    Bob(w);
    // Turning stops after sub 4, when the last shots have gone; from then on the boss keeps its
    // facing until the final sub turns it back to the front.
    if (w->sub <= 4) Face(w, JikiAimAngle(w->target, BX(boss), BY(boss)));
    switch (w->sub) {
        case 0:
            w->target = JikiTargetChoose();
            w->c1 = 0;
            ++w->sub;
            break;
        case 1:
            // For 60 updates the target's x is read afresh; after that the last value stays fixed,
            // so the player can step out of the line before the shots come.
            if (w->c1 < 60) {
                ++w->c1;
                w->targetX = float(JikiSlot[w->target].x);
                MoveX(boss, w->targetX);
            } else if (MoveX(boss, w->targetX)) {
                ++w->sub;
            }
            break;
        case 2:
            Play(boss, 7, 4, 0);
            TrailOn(w, true);
            ++w->sub;
            break;
        case 3:
            if (ClipPassed(boss, 586)) {
                GameSoundPlay(kSoundBurst);
                // Facing measures from straight down, so taking off a quarter turn gives a bullet
                // heading again: facing 0 becomes -16384, the same as 49152.
                Spawn(7, BX(boss), BY(boss), 1792, Facing(w) - 16384);
                ++w->fired[ST1B_P_CHARGE];
                ++w->sub;
            }
            break;
        case 4:
            if (ClipPassed(boss, 596)) {
                for (int i = 0; i < 40; ++i) {
                    // The shots start anywhere within 12800 units to either side of the boss but
                    // share one heading, so they fall as a curtain. Their speeds run from 512 to
                    // 1791, which stretches it out along the way.
                    const int32_t x = BX(boss) - 12800 + Rand(25600);
                    const int speed = 512 + 5 * int(krRand() & 0xFFFF) / 256;
                    Spawn(0, x, BY(boss), speed, Facing(w) - 16384);
                }
                w->fired[ST1B_P_CHARGE] += 40;
                if (ByMode(1, 0, 1)) {
                    for (int i = 0; i < 40; ++i) {
                        const int speed = 768 + Rand(256);
                        Spawn(0, BX(boss), BY(boss), speed, int(krRand() & 0xFFFF));
                    }
                    w->fired[ST1B_P_CHARGE] += 40;
                }
                ++w->sub;
            }
            break;
        case 5:
            if (ClipDone(boss)) TrailOn(w, false), ++w->sub;
            break;
        case 6:
            Play(boss, 1, 0, -1);
            // c2 counts finished charges and survives the return to sub 0, while c1 is cleared
            // there. The sixth charge goes to the closing step instead.
            w->sub = ++w->c2 < 6 ? 0 : 7;
            break;
        default: {
            // Face is called before the test and its result kept; inside the condition, the &&
            // would skip the turning for as long as the boss is still moving.
            const bool faced = Face(w, 49152);
            if (MoveTo(boss, 0, 51200) && faced) SetState(boss, 1);
            break;
        }
    }
}

void PodState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    // Counts from the start of the state, the move into place included, and the limit of 500 holds
    // whatever the sub is. A longer approach therefore leaves the pods less time.
    ++w->count;
    switch (w->sub) {
        case 0: {
            const bool faced = Face(w, 49152);
            if (MoveTo(boss, 0, 38912) && faced) ++w->sub;
            break;
        }
        case 1: {
            GameSoundPlay(kSoundPods);
            const int headings[4] = {16384, 32768, 49152, 0};
            for (int i = 0; i < 4; ++i) St1BossPodCreate(i, BX(boss), BY(boss), headings[i]);
            ++w->sub;
            w->c1 = 0;
            break;
        }
        default: {
            const int interval = ByMode(190, 240, 190);
            // The pods fire together on every 191st update after their launch, or every 241st on
            // easy. The target number, 0 or 1, doubles as the order to fire. A pod that was shot
            // down has emptied its slot and is passed over.
            if (++w->c1 % (interval + 1) == 0) {
                const int target = JikiTargetChoose();
                for (TekiRecord* pod : w->pod)
                    if (pod) St1BossPodSetState(target, pod);
            }
            if (w->c1 % 2 == 0) {
                const int deg = Rand(360);
                Spawn(4, BX(boss), BY(boss), ByMode(1024, 768, 1024), deg * 65536 / 360);
                ++w->fired[ST1B_P_RANDOM];
            }
            break;
        }
    }
    if (w->count >= 500) SetState(boss, 5);
}

void StreamState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    if (w->sub == 0) {
        w->swayA = w->swayB = 0;
        // Stream A starts at 10 degrees and B at 170. They turn 2 degrees an update in opposite
        // directions, so in the first 100 updates A runs down to -190 and B up to 370, crossing in
        // front of the boss before both turn back.
        w->spin = 1820;       // stream A
        w->ringAngle = 30947; // stream B
        w->kind = 1;          // direction
        w->c1 = w->c2 = 0;
        ++w->sub;
    }
    w->swayA = uint16_t(w->swayA + 364);
    w->x += krCos16(w->swayA) * 128;
    w->swayB = uint16_t(w->swayB + 728);
    w->y += krCos16(w->swayB) * 64;
    if (++w->c1 % 101 == 0) w->kind ^= 1;
    if (w->kind) w->spin -= 364, w->ringAngle += 364;
    else w->spin += 364, w->ringAngle -= 364;
    if (w->c1 % 2 == 0) {
        int speed = 768 + Rand(256);
        // spin is left to run below zero here; Spawn wraps the sum. The random part spreads each
        // stream over 20 degrees.
        Spawn(4, BX(boss), BY(boss), speed, w->spin + Rand(3640));
        speed = 691 + Rand(256);
        Spawn(0, BX(boss), BY(boss), speed, w->ringAngle + Rand(3640));
        w->fired[ST1B_P_STREAM] += 2;
    }
    if (++w->count > 360) SetState(boss, 4);
}

void SpiralState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    // SetState zeroed the count, so this block runs once, on the first update. The state has no
    // exit of its own: it ends when the hit points go below zero or the time runs out.
    if (w->count == 0) {
        GameSoundPlay(0x12A03);
        Play(boss, 8, 16, -1);
        GameSoundPlay(kSoundLoop);
        w->spin = w->spinCount = w->kind = w->ringCount = 0;
        w->ringAngle = -16384;
    }
    ++w->count;
    w->swayA = uint16_t(w->swayA + 182);
    w->x += 512 * krCos16(w->swayA);
    w->spin = Ang(w->spin + 182);
    ++w->spinCount;
    if (w->spinCount % 40 == 0) w->kind ^= 1;
    const int t = ByMode(2, 4, 2);
    // Two intervals, 2 and 5 updates (4 and 7 on easy), are traded between the arms whenever kind
    // flips. Kind 4 with the wider speed spread always goes with the short interval, so what
    // changes every 40 updates is which arm is the dense one.
    const int first = w->kind ? t + 3 : t, second = w->kind ? t : t + 3;
    const int kindA = w->kind ? 0 : 4, kindB = w->kind ? 4 : 0;
    const int spreadA = w->kind ? 128 : 256, spreadB = w->kind ? 256 : 128;
    auto pair = [&](int kind, int spread, int base) {
        // One random turn of up to 5 degrees is shared by both shots, which keeps them exactly
        // opposite; the speeds are drawn separately.
        const int r = Rand(910);
        for (int a : {base + r, base + r + 32768}) {
            const int32_t x = BX(boss) + int32_t(8192 * krCos16(Ang(a))), y = BY(boss) + int32_t(8192 * krSin16(Ang(a)));
            Spawn(kind, x, y, 768 + Rand(spread), a);
        }
        w->fired[ST1B_P_SPIRAL] += 2;
    };
    if (w->spinCount % first == 0) pair(kindA, spreadA, w->spin);
    if (w->spinCount % second == 0) pair(kindB, spreadB, w->spin + 16384);
    // The target is chosen at the start of the wait and kept, so all sixteen shots of the ring aim
    // at the same player.
    if (w->ringCount == 0) w->ringTarget = JikiTargetChoose();
    if (++w->ringCount > 161) {
        for (int i = 0; i < 16; ++i) {
            // The sixteen starting points lie 22 degrees apart on a circle of radius 16384, and
            // each shot is aimed from its own point at the same speed, so the ring closes in on
            // the target. Restoring ringAngle afterwards makes the next ring start at the same
            // place.
            w->ringAngle -= 4004;
            const int a = w->ringAngle - 4004;
            const int32_t x = BX(boss) + int32_t(16384 * krCos16(Ang(a))), y = BY(boss) + int32_t(16384 * krSin16(Ang(a)));
            Spawn(1, x, y, 947, JikiAimAngle(w->ringTarget, x, y));
        }
        w->fired[ST1B_P_CONVERGE] += 16;
        w->ringCount = 0;
        w->ringAngle = -16384;
    }
}

void ShakeRandom(W* w) {
    // Gives -512 to 511. The shake is kept apart from x and y and added when the part is placed,
    // so random steps never add up to a drift.
    w->shakeX = float(Rand(1024) - 512);
    w->shakeY = float(Rand(1024) - 512);
}

void StunState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    switch (w->sub) {
        case 0: {
            // States 7 and 8 share this handler and differ in the voice and in the state that
            // follows.
            GameSoundPlay(w->state == 7 ? 0x12A04 : 0x12A05);
            PadVibrate(30);
            GameSoundPlay(kSoundStun);
            TamaClearAll();
            KRVECTOR at = {0, 0, -1.53f};
            if (boss->model) {
                KRMATRIX m;
                krObjectWorldMatrixCalc(boss->model, &m);
                at = {m.m[3][0], m.m[3][1], m.m[3][2]};
            }
            const float p[4] = {at.x, at.y, at.z, 1.0f}, zero[4] = {0, 0, 0, 0};
            EffectShockRingCreate(p, zero, 20, 40, 0.0003f, 0.0f, 30, 0.0032f);
            EffectPointBurstCreate(256, p, 0.0f, 0.0005f, 60, 120);
            boss->flags |= TEKI_FLAG_INVULNERABLE;
            Play(boss, 4, 0, 0);
            EffectWhiteFlashCreate(8);
            w->knock = 2048;
            // Saved before the knock-back moves y, so sub 4 can bring the boss back to where it
            // was hit.
            w->savedX = w->x, w->savedY = w->y;
            ++w->sub;
            break;
        }
        case 1:
            w->y += w->knock;
            // The push shrinks by a fifth each update: 2048, 1638, 1311 and so on, so the boss is
            // thrown back by less than 2048 / 0.2 = 10240 units however long the clip runs.
            w->knock *= 0.8f;
            if (ClipDone(boss)) ++w->sub, w->count = 0;
            break;
        case 2:
            ShakeRandom(w);
            if (++w->count >= 30) w->shakeX = w->shakeY = 0, ++w->sub;
            break;
        case 3:
            Play(boss, 1, 16, -1);
            ++w->sub;
            break;
        case 4:
            if (MoveTo(boss, w->savedX, w->savedY)) ++w->sub;
            break;
        default:
            // Hits count again only now, with the boss back in place. The flag is cleared by hand
            // because SetState leaves the record's flags alone.
            boss->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
            SetState(boss, w->state == 7 ? 4 : 6);
            break;
    }
}

void DefeatState(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    ++w->count;
    switch (w->sub) {
        case 0: {
            Play(boss, 4, 0, 0);
            if (w->entry && EffectIsActive(w->entry)) EffectKill(w->entry);
            w->entry = nullptr;
            const float p[4] = {float(BX(boss)), float(BY(boss)), w->z, 1.0f};
            EffectFlashBurstCreate(p);
            w->knock = 2048;
            ++w->sub;
            break;
        }
        case 1:
            w->y += w->knock;
            w->knock *= 0.8f;
            if (ClipDone(boss)) ++w->sub;
            break;
        case 2:
            ShakeRandom(w);
            // count has run since the defeat began and not since this sub, so the wait is at least
            // 100 updates in all. It also lasts until no items are left, so the talk does not
            // start while some are still falling.
            if (w->count > 100 && ItemActiveCount() == 0) ++w->sub;
            break;
        case 3:
            w->shakeX = w->shakeY = 0;
            St1BossSignal = 1;
            ++w->sub;
            break;
        case 4:
            if (!St1BossSignal) ++w->sub;
            break;
        case 5:
            GameSoundPlay(krRand() & 1 ? 0x12A07 : 0x12A06);
            w->blastDone = 0;
            // With no model, or if the effect can't be created, the flag is set at once; otherwise
            // sub 6 would wait for an end that never comes.
            if (!boss->model || !EffectModelBlastCreate(boss->model, &w->blastDone)) w->blastDone = 1;
            Play(boss, 5, 16, 0);
            ++w->sub;
            break;
        case 6:
            ShakeRandom(w);
            if (w->blastDone) ++w->sub;
            break;
        default:
            St1BossDone = 1;
            boss->id = 0;
            break;
    }
}

// ---- hit, init, destroy ----
void BossHit(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    // Set from the moment a threshold is crossed until the end of the stun, so further hits in
    // that time sound but take nothing off.
    if (boss->flags & TEKI_FLAG_INVULNERABLE) {
        GameSoundPlay(TEKI_SOUND_HIT_NODAMAGE);
        return;
    }
    if (w->killed) return;
    if (w->flashLight) krLightColorRGBSet(w->flashLight, HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2]);
    w->hp -= TekiLastDamage;
    const int player = HitContext.player;
    struct Stun {
        int percent, maxState, next;
    };
    for (const Stun& s : {Stun{66, 3, 7}, Stun{33, 5, 8}}) {
        // The state limit makes each stun happen once: states 1 to 3 lead to the first, 4 and 5 to
        // the second. Hit points are put back to the threshold, so a heavy hit can't skip a phase:
        // of 19000, any fall below 12540 ends at 12540. The new state, 7, also fails the second
        // row's test, so one hit gives one stun.
        if (w->hp < w->hpMax * s.percent / 100 && w->state <= s.maxState) {
            boss->flags |= TEKI_FLAG_INVULNERABLE;
            w->hp = w->hpMax * s.percent / 100;
            ScorePopupMultiplier(BX(boss), BY(boss), JikiMultiplier(player));
            JikiKillStatsAdd(player);
            CounterResetAll();
            ItemDropEnemyKill(BX(boss), BY(boss));
            SetState(boss, s.next);
        }
    }
    HudBossGaugeValue = w->hp;
    TekiHitScoreAdd();
    CounterArm(0);
    // The boss falls below zero, not at it; exactly 0 still stands. This is reached in state 6,
    // since earlier states are held up by the thresholds above.
    if (w->hp < 0) {
        w->killed = 1;
        SoundStop(kSoundLoop);
        HudBossGaugeFree();
        JikiScoreAdd(player, kFight.killScore * JikiMultiplier(player));
        JikiKillStatsAdd(player);
        ScorePopupMultiplier(BX(boss), BY(boss), JikiMultiplier(player));
        // With both flags off, the part takes no more hits and no touch during the long defeat.
        // The score and the multiplier are dealt with before the state changes.
        boss->part(0)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        ItemDropOnKill(30, BX(boss), BY(boss), 1);
        SetState(boss, 9);
        GameBossEnd();
    }
}

void BossInit(TekiRecord* boss) {
    boss->work = krMallocMalloc("boss1", sizeof(W), 388);
    W* w = St1BossWorkOf(boss);
    // A boss without a work block is not undone here; its first update finds none, clears the id
    // and sets St1BossDone, so the stage goes on.
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    boss->flags |= TEKI_FLAG_REPORTONLY;
    boss->hp = 1;
    boss->model = CoordModelCreate(ST1B_MODEL, -1.53f);
    if (boss->model) {
        krObjectGroupSet(boss->model, 1);
        krModelDrawModeSet(boss->model, 3);
        // Clips are attached only when the whole list has loaded. Without them Clip gives null and
        // the waits for a clip end at once, so the fight still runs, unanimated.
        if (krMotionLoadByIDList(boss->model, kMotions, ST1B_MOTIONS)) {
            krMotionSpeedSet(boss->model, 2.0f);
            MotionClipAttach(boss->model, kClips);
        }
        krObjectFogSet(boss->model, 1);
        // Hidden until the entry effect, or its fallback in Entry, brings it into view.
        krObjectVisibleSet(boss->model, 0);
    }
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    w->hp = w->hpMax = GameHpScale(kFight.hp);
    const int segs[3] = {w->hpMax * 33 / 100, w->hpMax * 33 / 100, w->hpMax * 33 / 100};
    w->clipRow = 0;
    TrailMake(boss);
    SetState(boss, 0);
    w->x = 0, w->y = 47104, w->z = -1.53f;
    w->rx = 0.42f;
    w->scale = 0.00016f;
    TekiPart* p = boss->part(0);
    p->radius = 40;
    p->node = 0;
    p->flags = 0;
    w->flashSlot = HitFlashFreeGet();
    // A negative slot means none was free; the boss then has no flash light, and BossHit tests for
    // that.
    if (w->flashSlot >= 0 && boss->model) {
        w->flashLight = CoordLightCreate(HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2],
                                   HitFlashNormalLevel, 0, 0, -1);
        HitFlashSlot[w->flashSlot] = w->flashLight;
        if (w->flashLight) krModelLightSet(3, boss->model, w->flashLight);
    }
    if (boss->model) {
        w->light = CoordLightCreate(1, 1, 1, 1.02f, -0.5f, 0.06f, -0.87f);
        if (w->light) krModelLightSet(0, boss->model, w->light);
    }
    StageFightTimerOpen(kFight);
    HudBossGaugeCreate(kFight.gaugeSegments, segs);
}

void BossDestroy(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    SoundStop(kSoundLoop);
    HudBossTimerClose();
    // Done even without a work block, and only if the global still names this boss. PodFire tests
    // it, so pods that live on stop adding to this boss's counts.
    if (St1BossRecord == boss) St1BossRecord = nullptr;
    if (!w) return;
    for (TekiRecord*& pod : w->pod) {
        // Pods can outlive the boss. Their owner pointers lead into its work block, so they are
        // cut here before a pod could write through them.
        if (pod && pod->work) static_cast<P*>(pod->work)->owner = nullptr;
        pod = nullptr;
    }
    // A game that ends during the fight has emptied the hit-flash slots (destroying their
    // lights) before the enemy list frees the boss: what is already destroyed is left alone.
    if (w->light && !krObjectIsDestroy(w->light)) krObjectDestroy(w->light);
    w->light = nullptr;
    // TrailMake creates the primitive after the buffer, so no buffer means no primitive either.
    if (w->trail.buffer) {
        TrailFree(&w->trail);
        if (w->trailPrim && !krObjectIsDestroy(w->trailPrim)) krObjectDestroy(w->trailPrim);
    }
    w->trailPrim = nullptr;
    // The entry effect follows the model: it must not outlive it.
    if (w->entry && EffectIsActive(w->entry)) EffectKill(w->entry);
    w->entry = nullptr;
    if (boss->model && !krObjectIsDestroy(boss->model)) krObjectDestroy(boss->model);
    boss->model = nullptr;
    // The slot is cleared only while it still holds this boss's light, since it may have been
    // emptied or given to another by now.
    if (w->flashSlot >= 0 && HitFlashSlot[w->flashSlot] == w->flashLight) HitFlashSlot[w->flashSlot] = nullptr;
    if (w->flashLight && !krObjectIsDestroy(w->flashLight)) krObjectDestroy(w->flashLight);
    w->flashLight = nullptr;
}

// ---- pods ----
void PodEvent(TekiRecord* pod, int code);
void PodUpdate(TekiRecord* pod);

void PodDebrisUpdate(EffectRecord* rec) {
    // f runs on through the whole user array, so each element must be four bytes wide. Entries 0
    // to 5 are floats and entry 6, the life, is read as an integer.
    float* f = &rec->user[0].f;  // x, y, z, vx, vy, size, life
    f[0] += f[3], f[1] += f[4];
    if (--rec->user[6].i <= 0) EffectKill(rec);
}
void PodDebrisDraw(EffectRecord* rec) {
    const float* f = &rec->user[0].f;
    // Full strength until the last 15 updates, then a fade: life 15 gives 240, life 1 gives 16.
    // The colours are scaled by the same value, so the piece darkens as it thins out.
    const int alpha = std::min(int(16 * rec->user[6].i), 255);
    EffectQuad q = {};
    q.texture = EffectTextureFind(0x80054000);
    q.x = f[0], q.y = f[1], q.z = f[2];
    q.camera = 1;
    q.blend = 2;
    q.width = q.height = f[5];
    q.uRight = q.vBottom = 1;
    q.red = uint8_t(alpha * 255 / 256), q.green = uint8_t(alpha * 164 / 256), q.blue = uint8_t(alpha * 164 / 256);
    q.alpha = uint8_t(alpha);
    EffectQuadDraw(&q);
}
void PodDebris(int32_t x, int32_t y) {
    for (int i = 0; i < 20; ++i) {
        EffectRecord* rec = EffectCreate();
        if (!rec) return;
        const int heading = int(krRand() & 0xFFFF);
        const float size = 0.002f + krRandFloat(0.003f), speed = krRandFloat(0.0003f);
        float* f = &rec->user[0].f;
        // Dividing by 2560000 turns field units into the units of the effect quads, so 25600
        // becomes 0.01.
        f[0] = float(x) / 2560000.0f, f[1] = float(y) / 2560000.0f, f[2] = -1.53f;
        f[3] = speed * krCos16(heading), f[4] = speed * krSin16(heading);
        f[5] = size;
        rec->user[6].i = 30;
        rec->update = PodDebrisUpdate;
        rec->draw = PodDebrisDraw;
        rec->kill = nullptr;  // a reused record keeps the last creator's callbacks
    }
}

void PodPlace(TekiRecord* pod) {
    P* w = static_cast<P*>(pod->work);
    // A ring of the last 16 positions. Masking with 15 wraps at both ends, so at entry 2 the
    // position four updates back is entry 14.
    w->history = (w->history + 1) & 15;
    float* h = w->past[w->history];
    h[0] = w->x, h[1] = w->y, h[2] = w->z, h[3] = 1;
    pod->part(0)->x = int32_t(w->x);
    pod->part(0)->y = int32_t(w->y);
    for (int i = 0; i < 3; ++i) {
        KRSPRITE* s = w->sprite[i];
        if (!s) continue;
        const float* at = w->past[(w->history - 4 * i) & 15];
        // The axes change places: field y runs along screen x and field x along screen y, with the
        // field's centre at 320, 240. A pod at (0, 47104) is drawn at about (510, 240).
        s->x = int32_t(at[1] / 247.5f + 320);
        s->y = int32_t(at[0] / 247.5f + 240);
        s->z = -1.0f / at[2];
        s->angleOffset = 0xC000;
        const int base = i == 0 ? (w->hit ? 255 : 128) : i == 1 ? 80 : 32;
        // In state 3 the falling brightness is a ceiling for all three sprites, so the dim echoes
        // keep their own level until it drops below 80 and 32.
        const int level = w->state == 3 ? std::min(base, w->brightness) : base;
        s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = uint8_t(level);
        s->mat->blend = 2;
        // An echo at the same place as the pod would add to its picture, so it is hidden until the
        // pod has moved away.
        const bool same = i > 0 && at[0] == w->x && at[1] == w->y;
        if (same) s->flags &= ~KRSP_DISP;
        else s->flags |= KRSP_DISP;
    }
    w->hit = 0;
}

void PodFire(TekiRecord* pod) {
    P* w = static_cast<P*>(pod->work);
    const int a = JikiAimAngle(w->target, pod->part(0)->x, pod->part(0)->y);
    // Eight shots on one heading, from 896 to 1433, so they draw out into a line. The aim is taken
    // once for all of them.
    for (int i = 0; i < 8; ++i) Spawn(1, pod->part(0)->x, pod->part(0)->y, int(896 + 76.8 * i), a);
    if (St1BossRecord && St1BossRecord->work) St1BossWorkOf(St1BossRecord)->fired[ST1B_P_POD] += 8;
}

void PodUpdate(TekiRecord* pod) {
    P* w = static_cast<P*>(pod->work);
    if (!w) {
        pod->id = 0;
        return;
    }
    PodPlace(pod);
    switch (w->state) {
        case 0:
            w->x += w->speed * 256 * krCos16(w->heading);
            w->y += w->speed * 256 * krSin16(w->heading);
            // The launch slows by a third each update and ends after 15, about 26800 units out.
            // The quarter turn then sends the pod sideways, and state 2 bends its path round the
            // launch point.
            w->speed *= 0.6666f;
            if (w->speed <= 0.1f) w->heading = Ang(w->heading + 16384), w->state = 2;
            break;
        case 1:
            PodFire(pod);
            w->state = 2;
            break;
        case 2:
            // The fraction is dropped, so the heading gains 417 an update: a circle takes about
            // 157 updates and, at 1024 units each, has a radius near 25600.
            w->heading = Ang(w->heading + int(417.21548f));
            w->x += 1024 * krCos16(w->heading);
            w->y += 1024 * krSin16(w->heading);
            break;
        case 3:
            pod->part(0)->flags = 0;
            // From 128 this takes 32 updates. The flags are cleared first, so a fading pod can't
            // be hit or touched.
            w->brightness -= 4;
            if (w->brightness <= 0) pod->id = 0;
            break;
        default: pod->id = 0; break;
    }
}

void PodHit(TekiRecord* pod) {
    P* w = static_cast<P*>(pod->work);
    if (w->state >= 3) return;
    w->hp -= TekiLastDamage;
    TekiHitScoreAdd();
    w->hit = 1;
    // As with the boss, the pod goes when its hit points fall below zero, so 700 points take 701
    // damage.
    if (w->hp >= 0) return;
    const int player = HitContext.player;
    const int32_t x = pod->part(0)->x, y = pod->part(0)->y;
    ItemDropEnemyKill(x, y);
    JikiScoreAdd(player, ST1B_POD_SCORE * JikiMultiplier(player));
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(x, y, JikiMultiplier(player));
    pod->part(0)->flags = 0;
    if (w->owner) *w->owner = nullptr;
    w->owner = nullptr;
    // Not removed on the spot: the next update finds state 4 and clears the id. Until then the
    // guard at the top of PodHit stops a second hit from scoring again.
    w->state = 4;
    PodDebris(x, y);
}

void PodDestroy(TekiRecord* pod) {
    P* w = static_cast<P*>(pod->work);
    if (!w) return;
    // The slot is compared before it is cleared, so a newer pod in the same slot is left in place.
    if (w->owner && *w->owner == pod) *w->owner = nullptr;
    w->owner = nullptr;
    for (KRSPRITE*& s : w->sprite) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
}

void PodEvent(TekiRecord* pod, int code) {
    if (code == TEKI_MSG_DESTROY) PodDestroy(pod);
    else if (code == TEKI_MSG_HIT && pod->work) PodHit(pod);
}

}  // namespace

TekiRecord* St1BossCreate() {
    TekiRecord* boss = TekiAlloc(1);
    if (!boss) return nullptr;
    boss->id = TekiIdLargeNext();
    boss->event = St1BossEvent;
    boss->update = St1BossUpdate;
    boss->draw = TekiDrawNone;
    // Set before the init event, with St1BossDone cleared after it. If no record is free, neither
    // is touched and the caller gets null.
    St1BossRecord = boss;
    boss->event(boss, TEKI_MSG_INIT);
    St1BossDone = 0;
    return boss;
}

void St1BossEvent(TekiRecord* boss, int code) {
    if (code == TEKI_MSG_INIT) BossInit(boss);
    else if (code == TEKI_MSG_DESTROY) BossDestroy(boss);
    else if (code == TEKI_MSG_HIT && boss->work) BossHit(boss);
}

void St1BossUpdate(TekiRecord* boss) {
    W* w = St1BossWorkOf(boss);
    if (!w) {
        boss->id = 0;
        St1BossDone = 1;
        return;
    }
    // The timer is checked ahead of the handlers, so a time-out runs the first step of the defeat
    // in this same update.
    StageFightTimerSet(kFight, w->state);
    if (GameBossTimerRun && GameBossTimeUp()) {
        GameBossEnd();
        HudBossGaugeFree();
        SetState(boss, 9);
    }
    TekiPart* p0 = boss->part(0);
    // The part and the model are placed before the handler moves anything, so shots leave from
    // where the boss is shown, shake included, and a handler's movement shows one update later.
    p0->x = int32_t(w->shakeX + w->x);
    p0->y = int32_t(w->shakeY + w->y);
    if (boss->model) {
        CoordObjectPosSet(boss->model, p0->x, p0->y, w->z);
        KRQUATERNION q;
        krQuatFromEuler(int(w->rx * 10430.378f), &q, int(w->ry * 10430.378f), int(w->rz * 10430.378f));
        krObjectQuatSet(&q, boss->model);
        boss->model->scale[0] = boss->model->scale[1] = boss->model->scale[2] = w->scale;
    }
    CounterFireStep(p0->x, 0, p0->y);
    switch (w->state) {
        case 0: Entry(boss); break;
        case 1: SwayState(boss); break;
        case 2: RingState(boss); break;
        case 3: ChargeState(boss); break;
        case 4: PodState(boss); break;
        case 5: StreamState(boss); break;
        case 6: SpiralState(boss); break;
        case 7:
        case 8: StunState(boss); break;
        default: DefeatState(boss); break;
    }
}

void St1BossPodCreate(int slot, int32_t x, int32_t y, int heading) {
    if (!St1BossRecord || !St1BossRecord->work || slot < 0 || slot > 3) return;
    TekiRecord* pod = TekiAlloc(1);
    if (!pod) return;
    pod->id = TekiIdLargeNext();
    pod->event = PodEvent;
    pod->update = PodUpdate;
    pod->draw = TekiDrawNone;
    pod->flags |= TEKI_FLAG_REPORTONLY;
    pod->work = krMallocMalloc("boss1", sizeof(P), 388);
    P* w = static_cast<P*>(pod->work);
    if (!w) {
        pod->id = 0;
        return;
    }
    std::memset(w, 0, sizeof *w);
    W* boss = St1BossWorkOf(St1BossRecord);
    // The pod keeps the address of its slot and not just a number, so it can empty the slot itself
    // when it is shot down. That address is inside the boss's work block.
    w->owner = &boss->pod[slot];
    boss->pod[slot] = pod;
    w->hp = GameHpScale(700);
    w->heading = Ang(heading);
    w->brightness = 128;
    w->speed = 35.0f;
    w->x = float(x), w->y = float(y), w->z = -1.46f;
    // Filling the history with the starting point keeps the echoes from appearing at the field's
    // centre, and keeps z from being zero where PodPlace divides by it.
    for (float* h : w->past) h[0] = w->x, h[1] = w->y, h[2] = w->z, h[3] = 1;
    TekiPart* p = pod->part(0);
    p->x = x, p->y = y;
    p->radius = 25;
    p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    KRTEXTURE* tex = krTextureGetByID(ST1B_POD_TEXTURE);
    for (KRSPRITE*& s : w->sprite) {
        s = krSpriteCreate();
        if (!s) continue;
        s->flags |= KRSP_DISP;
        if (tex) krMaterialTextureSet(tex, s->mat);
        krSpAnimSetByID(s, ST1B_POD_ANIM);
    }
    krTextureRelease(tex);
}

void St1BossPodSetState(int kind, TekiRecord* pod) {
    if (!pod || !pod->work) return;
    P* w = static_cast<P*>(pod->work);
    // A pod that is fading or finished takes no more orders, so it can't be called back to fire.
    if (w->state >= 3) return;
    if (kind == 0 || kind == 1) {
        w->target = kind;
        w->state = 1;
    } else if (kind == 2) {
        // The owner pointer is left as it is; SetState, which gives this order, clears it after
        // the call.
        w->state = 3;
    } else {
        if (w->owner && *w->owner == pod) *w->owner = nullptr;
        w->owner = nullptr;
        w->state = 4;
    }
}
