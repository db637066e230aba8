// Stage 5's first boss (boss51.h): one enemy record with one hit part that keeps its hit points
// in its work block, a skinned model playing clip rows, a twelve-row phase table with one
// function per phase (an entry, seven attacks in three groups split at 70, 30 and 10 % of its
// hit points, a stagger at each split, the leaving), four satellite pods and a barrier. It
// talks to the stage task only through St5BossSignal (its entry over, its destruction about to
// start) and St5BossDone (its very end). It owns its model, lights, hit-flash slot, gauge, the
// resources of its attack objects and the work block; its destroy gives them all back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/njcnk0.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss51.h"
#include "src/st5/st5.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace boss51 {

// The limit runs in the seven attack phases.
const StageFight kFight = {kTimeLimit, StageFightStates(PH_SPRAY, PH_BARRIER), 0, kBaseHp, 4, kKillScore};

namespace {
// Boss51Create sets this before the init message, and Destroy clears it when it still names this
// boss. The pods reach the boss's work block through it, so each use tests both the pointer and
// its work.
TekiRecord* gBoss = nullptr;

constexpr uint32_t kSoundCast = 0xD614, kSoundOrbLoop = 0xB794, kSoundCall = 0x7707, kSoundSquash = 0x7808,
                   kSoundBarrier = 0xD695, kSoundStagger = 0xB60A;
constexpr float kHomeX = 0.0f, kHomeY = 51200.0f;
constexpr float kPi = 3.141592f;

constexpr MotionClipRow kClips[kClipRows] = {
    {kClipTable[0].start, kClipTable[0].end},   {kClipTable[1].start, kClipTable[1].end},
    {kClipTable[2].start, kClipTable[2].end},   {kClipTable[3].start, kClipTable[3].end},
    {kClipTable[4].start, kClipTable[4].end},   {kClipTable[5].start, kClipTable[5].end},
    {kClipTable[6].start, kClipTable[6].end},   {kClipTable[7].start, kClipTable[7].end},
    {kClipTable[8].start, kClipTable[8].end},   {kClipTable[9].start, kClipTable[9].end},
    {kClipTable[10].start, kClipTable[10].end}, {kClipTable[11].start, kClipTable[11].end},
    {kClipTable[12].start, kClipTable[12].end}, {kClipTable[13].start, kClipTable[13].end},
    {kClipTable[14].start, kClipTable[14].end}, {kClipTable[15].start, kClipTable[15].end},
};

// The phase table: the voice(s) of the first entry (0 none; two: one draw picks).
struct PhaseRow {
    void (*handler)(TekiRecord*);
    uint32_t voice[2];
};

// Gives 0 to 65535. The shots scale it as (R16() * n) >> 16, which yields 0 to n - 1. The product
// must fit in an int, so n can't go above 32768; the largest used here is 29127.
int R16() { return int(krRand() & 0xFFFF); }
int A16(int a) { return a & 0xFFFF; }
// Angles count 65536 to a full turn, so 16384 is a quarter. The two casts wrap any int to
// -32768..32767 first, which keeps the argument of cos within half a turn either way, however far
// a phase has run.
float Cos16(int a) { return std::cos(float(int16_t(uint16_t(a))) * 2.0f * kPi / 65536.0f); }
Work* W(TekiRecord* e) { return WorkOf(e); }
// The angle is wrapped here, so callers may pass negative angles or sums beyond a full turn.
void Spawn(int kind, float x, float y, int speed, int angle) {
    BulletSpawnTable[kind](int32_t(x), int32_t(y), kind, speed, uint32_t(A16(angle)));
}
// With no second voice the test stops before R16, so no random number is drawn. A pair {0, 0}
// gives 0; Boss51PhaseSet checks the first entry itself before it plays anything.
uint32_t Pick(const uint32_t v[2]) { return v[1] && !(R16() & 0x8000) ? v[1] : v[0]; }

// ---- clips ----
MotionClip* Clip(TekiRecord* e) {
    // userArg is read as a MotionClip only if the update function shows that clips were attached.
    // ModelMake attaches them only when the motions load, so null is a normal answer here and
    // callers must allow for it.
    KROBJECT* m = e->model;
    return m && m->updateFunc == MotionClipUpdate ? static_cast<MotionClip*>(m->userArg) : nullptr;
}
void Play(TekiRecord* e, int row, int blend, int repeats) {
    if (Clip(e)) MotionClipPlay(e->model, blend, row, repeats);
}
// A row set directly: looping, blended over 16 frames.
void RowSet(TekiRecord* e, int row) { Play(e, row, 16, -1); }
// For calls made every frame: setting a row that is already playing would start its blend again
// each time.
void RowSetUnlessAt(TekiRecord* e, int row) {
    MotionClip* c = Clip(e);
    if (c && c->row != row) RowSet(e, row);
}
// A model without clips counts as done at once, so no phase waits for ever.
bool ClipDone(TekiRecord* e) {
    MotionClip* c = Clip(e);
    return !c || (c->flags & MOTIONCLIP_DONE);
}
void Speed(TekiRecord* e, float s) {
    if (e->model) krMotionSpeedSet(e->model, s);
}

void PartsOn(TekiRecord* e) { e->part(0)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE; }
void PartsOff(TekiRecord* e) { e->part(0)->flags = 0; }
void Invulnerable(TekiRecord* e, bool on) {
    if (on) e->flags |= TEKI_FLAG_INVULNERABLE;
    else e->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
}
// The shake goes into dx and dy, which Place adds on top of x and y. The boss's true position
// stays put, and a phase that goes on after shaking has to zero both, as Stagger does.
void Jitter(Work* w) {
    w->dx = krRandFloat(1024) - 512;
    w->dy = krRandFloat(1024) - 512;
}

// ---- movement ----
void SwayAxis(int32_t* phase, float* v, float width, float speed) {
    *phase = A16(*phase + int(speed * 65536.0f / (width * kPi)));
    *v += speed * Cos16(*phase);
}
// Each axis adds speed * cos(phase) to its position, with the phase step chosen so that the whole
// swing is about width wide. For width 30720 and speed 256 the step is 173, some 379 frames a
// cycle. Since it adds to the position instead of setting it, a new phase carries on from where
// the boss is without a jump.
void Boss51Sway(Work* w, float wx, float sx, float wy, float sy) {
    SwayAxis(&w->swayX, &w->x, wx, sx);
    SwayAxis(&w->swayY, &w->y, wy, sy);
}
void SwaySlow(Work* w) { Boss51Sway(w, 30720, 76.8f, 15360, 76.8f); }
// Shares swayY with Boss51Sway, so changing between the two keeps the vertical phase. A step of
// 364 makes one bob last about 180 frames.
void Hover(Work* w) {
    w->swayY = A16(w->swayY + 364);
    w->y += 51.2f * Cos16(w->swayY);
}
bool Boss51MoveHome(TekiRecord* e, float tx, float ty) {
    Work* w = W(e);
    // Arrival is exact equality, so this depends on EaseToward landing on the target and not
    // merely coming near it. Both axes must match before the caller moves on.
    if (w->x == tx && w->y == ty) return true;
    const float nx = EaseToward(256, 384, w->x, tx), ny = EaseToward(256, 384, w->y, ty);
    const float step = nx - w->x;
    w->x = nx, w->y = ny;
    // The row follows the step just taken, not the distance left: under 512 units the boss idles,
    // so the walking rows give way to the idle row as the easing slows down.
    const int row = std::fabs(step) < 512 ? CLIP_IDLE : nx < tx ? CLIP_RIGHT : CLIP_LEFT;
    RowSetUnlessAt(e, row);
    return false;
}
// The first player in front of the boss (outside the cone below it), -1 when none.
int Boss51FrontPlayer(const Work* w) {
    for (int p = 0; p < 2; ++p) {
        if (!JikiIsActive(p)) continue;
        const int a = JikiAimAngle(p, int32_t(w->x), int32_t(w->y));
        // The rejected angles run from 200 to 340 degrees, a cone of 140 degrees centred on
        // 0xC000. Sweep uses that same 0xC000 as its aim when this function finds nobody.
        if (a < 36409 || a > 61894) return p;
    }
    return -1;
}

// ---- orbs, pods, barrier ----
void Boss51OrbsRelease(Work* w) {
    // Orbs, Boss51PhaseSet and Destroy may each call this for the same set of orbs. Every pointer
    // is nulled once released, so a second call finds nothing left to give back.
    SoundStop(kSoundOrbLoop);
    if (w->hand) krSpriteDestroy(w->hand);
    w->hand = nullptr;
    for (TamaRecord*& orb : w->orbs) {
        if (!orb) continue;
        OrbRelease(orb);
        orb = nullptr;
    }
}

// Declared early because Barrier calls it, while its body needs PodEvent and PodUpdate, which come
// at the end.
void Boss51PodCreate(int slot, int index, int32_t x, int32_t y, float tx, float ty);

// The strips of the barrier's node 1 (texture coordinates stored): fn(v) for every entry of its
// first kBarrierStrips strips. Nothing when the node or its list is not of that shape.
template <typename Fn>
void BarrierStripsWalk(KROBJECT* barrier, Fn fn) {
    const auto* m = barrier ? static_cast<KRMODEL*>(barrier->typeData) : nullptr;
    if (!m || !m->nodes || m->nodeCount < 2 || !m->nodes[1].node) return;
    const NJS_CNK_MODEL* model = m->nodes[1].node->model;
    if (!model || !model->plist) return;
    // The list is edited in place, so the const is cast away. Whatever fn writes goes straight
    // into the model's own data.
    auto* p = const_cast<uint16_t*>(model->plist);
    // The guard ends the walk after 64 chunks if no end mark turns up.
    for (int guard = 0; guard < 64; ++guard) {
        const int type = p[0] & 0xFF;
        if (type == 255) return;
        // Chunks differ in length: types below 8 take one word, 8 to 15 take two, and the rest
        // hold in p[1] the number of words that follow it. A wrong step here would read the middle
        // of a chunk as a type.
        if (type < 8) {
            p += 1;
        } else if (type < 16) {
            p += 2;
        } else if (type != 65) {
            p += 2 + p[1];
        } else {
            const uint16_t* end = p + 2 + p[1];
            uint16_t* at = p + 3;
            // The low 14 bits of p[2] hold the strip count; the top two are masked off before the
            // count is capped.
            const int strips = std::min(int(p[2] & 0x3FFF), kBarrierStrips);
            for (int s = 0; s < strips && at < end; ++s) {
                // A strip length may be stored negative, so its size is taken. Each vertex uses
                // three words and fn gets the third. A strip that would pass the chunk's end stops
                // the walk before anything of it is touched.
                const int n = std::abs(int(int16_t(*at++)));
                if (at + 3 * n > end) return;
                for (int k = 0; k < n; ++k, at += 3) fn(at[2]);
            }
            return;
        }
    }
}
// Must run before the first scroll, while the model still holds its unshifted values. At most 512
// are kept, and vertices beyond that stay unscrolled.
void Boss51BarrierTexSave(Work* w) {
    w->barrierTexCount = 0;
    BarrierStripsWalk(w->barrierModel, [&](uint16_t& v) {
        if (w->barrierTexCount < 512) w->barrierTex[w->barrierTexCount++] = v;
    });
}
// Writes stored value plus scroll instead of adding to what the model holds, so no error builds
// up. Both walks visit the vertices in the same order, which is what pairs the nth stored value
// with the nth vertex. The scroll stays within 0 to 255: after 255 comes 4.
void Boss51BarrierTexScroll(Work* w) {
    int n = 0;
    BarrierStripsWalk(w->barrierModel, [&](uint16_t& v) {
        if (n < w->barrierTexCount) v = uint16_t(w->barrierTex[n++] + w->scroll);
    });
    w->scroll = (w->scroll + 5) & 255;
}
void BarrierScale(Work* w) {
    if (KROBJECT* b = w->barrierModel) b->scale[0] = b->scale[1] = b->scale[2] = w->barrierScale;
}
// Setting barrier changes how Hit works: damage is halved and hits can be answered with a shot.
// The sound has to start after the phase change, because Boss51PhaseSet stops it.
void Boss51BarrierOn(Work* w) {
    w->barrier = 1;
    if (w->barrierModel) krObjectVisibleSet(w->barrierModel, 1);
    GameSoundPlay(kSoundBarrier);
}
// The barrier grows from 0.00001 to 0.0003 in about 29 frames. The wait between return shots is
// also counted down here, so it runs only in the last step of the Barrier phase.
void Boss51BarrierStep(Work* w) {
    if (w->barrierScale < 0.0003f) w->barrierScale += 0.00001f;
    if (w->counterShot > 0) --w->counterShot;
    BarrierScale(w);
    Boss51BarrierTexScroll(w);
    if (KROBJECT* b = w->barrierModel) CoordObjectPosSet(b, int32_t(w->x), int32_t(w->y - 10240), -1.46f);
}
// The pods are not freed here but let go: state 5 makes them fade by themselves, from level 128 by
// 4 a frame, 32 frames in all. Clearing their slot pointer matters because it points into the
// boss's work block, which a fading pod may outlive.
void Boss51BarrierOff(Work* w) {
    for (TekiRecord*& pod : w->pods) {
        if (!pod) continue;
        if (auto* p = static_cast<Pod*>(pod->work)) {
            p->state = 5, p->sub = p->count = 0;
            p->slot = nullptr;
        }
        pod = nullptr;
    }
    w->barrier = 0;
    w->barrierScale = 0.00001f;
    BarrierScale(w);
    if (w->barrierModel) krObjectVisibleSet(w->barrierModel, 0);
    SoundStop(kSoundBarrier);
}

void AuraStop(Work* w) {
    // The effect may have ended by itself while the pointer stayed behind, so it is asked whether
    // it is still active before it is killed.
    if (w->aura && EffectIsActive(w->aura)) EffectKill(w->aura);
    w->aura = nullptr;
}

// ---- phases ----
void Enter(TekiRecord* e) {
    Work* w = W(e);
    Hover(w);
    switch (w->step) {
    case 0:
        w->aura = e->model ? EffectModelDeathCreate(e->model, 0, -0.0016f, &w->entryDone) : nullptr;
        if (!w->aura) {
            // No sequence to wait on: the boss simply appears.
            w->entryDone = 1;
            if (e->model) krObjectVisibleSet(e->model, 1);
        }
        // Play stays frozen from here until the last step resumes it, and the hit part is switched
        // on only then, so the boss can't be hit during its entry.
        GamePlayFreeze();
        w->step = 1;
        break;
    case 1:
        if (w->entryDone) w->step = 2;
        break;
    case 2:
        Play(e, CLIP_IDLE, 0, -1);
        // A two-way handshake: the boss raises the signal, then waits in step 3 until the stage
        // task clears it. Leave uses the same flag the same way, so it must be down again between
        // the two.
        St5BossSignal = 1;
        w->step = 3;
        break;
    case 3:
        if (!St5BossSignal) w->step = 4;
        break;
    default:
        GamePlayResume();
        PartsOn(e);
        Boss51PhaseSet(e, PH_SPRAY);
        break;
    }
}

// One burst narrows a0 from 29127 (160 degrees) by 364 a frame while the speed grows by 2 %. After
// 80 shots a0 is 7 and the speed about 1870. Each shot gets a random offset within half of a0 to
// either side, so the spray closes into a line. Four bursts are fired, then Orbs follows; the two
// alternate until the 70 % split.
void Spray(TekiRecord* e) {
    Work* w = W(e);
    Boss51Sway(w, 30720, 256, 15360, 256);
    switch (w->step) {
    case 0:
        w->step = 1, w->count = 0;
        w->a0 = 29127;
        w->speed = 384.0f;
        Play(e, CLIP_IDLE, 16, -1);
        // The clip runs at normal speed here instead of the usual 2.0. Boss51PhaseSet restores 2.0
        // on leaving Spray or Dash, whichever way the phase ends.
        Speed(e, 1.0f);
        break;
    case 1:
        w->a0 -= 364;
        w->speed *= 1.02f;
        Boss51SprayShot(w, w->speed, ((R16() * w->a0) >> 16) - (w->a0 >> 1));
        ++w->fired[FIRE_SPRAY];
        if (w->a0 <= 182) Play(e, CLIP_SWING, 16, 0), w->step = 2;
        break;
    case 2:
        if (++w->count == 60) GameSoundPlay(kSoundCast);
        if (w->count > 120) w->step = 3;
        break;
    case 3:
        ++w->repeat, w->count = 0;
        w->step = w->repeat < 4 ? 0 : 4;
        break;
    default:
        if (++w->count > 60) Boss51PhaseSet(e, PH_ORBS);
        break;
    }
}

constexpr float kOrbOffsets[kOrbs][2] = {{0, -92160},      {15360, -84480},  {30720, -76800}, {30720, -15360},
                                         {-15360, -92160}, {-30720, -76800}, {-30720, -15360}};

void Orbs(TekiRecord* e) {
    Work* w = W(e);
    Boss51Sway(w, 30720, 153.6f, 15360, 153.6f);
    switch (w->step) {
    case 0:
        // Odd orbs get -128 and even ones 128, so neighbours differ in sign. Each orb is also
        // handed the address of its own entry in w->orbs, which Boss51OrbsRelease walks later.
        for (int i = 0; i < kOrbs; ++i)
            Boss51OrbCreate(kOrbOffsets[i][0], kOrbOffsets[i][1], w, &w->orbs[i], i % 2 ? -128.0f : 128.0f, 20480, i);
        w->hand = SpriteAnimCreate(Texture(RES_ORB), Animation(RES_ORB));
        RowSet(e, CLIP_CAST);
        GameSoundPlay(kSoundCast);
        GameSoundPlay(kSoundOrbLoop);
        GameSoundPlay(kSoundCall);
        w->step = 1;
        break;
    case 1: {
        const float hx = w->x + 2048, hy = w->y - 8192;
        // Speeds run from 384 to 639, and the random part of the angle reaches 14563 (80 degrees)
        // to either side of the aim. One shot leaves each frame for 1201 frames.
        const int speed = 384 + (R16() >> 8);
        const int aim = JikiAimAngle(JikiTargetChoose(), int32_t(hx), int32_t(hy));
        Spawn(3, hx, hy, speed, aim + ((R16() * 29127) >> 16) - 14563);
        ++w->fired[FIRE_ORB_STREAM];
        SpritePlace(w->hand, hx, hy, 0.6802f);
        if (++w->count > 1200) {
            RowSet(e, CLIP_IDLE);
            Boss51OrbsRelease(w);
            w->count = 0, w->step = 2;
        }
        break;
    }
    default:
        if (++w->count > 60) Boss51PhaseSet(e, PH_SPRAY);
        break;
    }
}

void Rain(TekiRecord* e) {
    Work* w = W(e);
    SwaySlow(w);
    // The count runs through all steps without a reset, so the limits below are measured from the
    // start of the phase: 60 fan volleys and 9 drop volleys by frame 1200, then a rest until 1440.
    ++w->count;
    switch (w->step) {
    case 0:
        RowSet(e, CLIP_CAST);
        GameSoundPlay(kSoundCast);
        w->step = 1;
        break;
    case 1:
        if (w->count % 20 == 0) Boss51FanVolley(w->x, w->y), w->fired[FIRE_FAN] += 15;
        if ((w->count & 127) == 0) Boss51DropVolley(w->x, w->y), w->fired[FIRE_DROP] += 9;
        if (w->count > 1200) w->step = 2;
        break;
    default:
        RowSetUnlessAt(e, CLIP_IDLE);
        if (w->count > 1440) Boss51PhaseSet(e, PH_DASH);
        break;
    }
}

void Dash(TekiRecord* e) {
    Work* w = W(e);
    switch (w->step) {
    case 0: {
        const JikiPoint* p = JikiPositionGet(JikiTargetChoose());
        // The goal is the chosen player's position moved 20480 along y, then clamped to the
        // field's middle. A player at y 10000 would give 30480, which becomes 25600.
        w->targetX = std::clamp(float(p->x), -25600.0f, 25600.0f);
        w->targetY = std::clamp(float(p->y + 20480), -25600.0f, 25600.0f);
        Speed(e, 1.0f);
        Play(e, CLIP_SWING, 16, 0);
        Boss51ChargeCreate(w);
        Invulnerable(e, true);
        w->step = 1;
        break;
    }
    case 1: {
        ++w->count;
        const float t[2] = {w->targetX, w->targetY};
        float p[2] = {w->x, w->y};
        const bool arrived = PointMoveToward(t, p, 256, 2048, 0.1f) != 0;
        w->x = p[0], w->y = p[1];
        // Arriving early is not enough: at least 61 frames must pass, so a short dash lasts as
        // long as a middling one.
        if (arrived && w->count > 60) w->count = 0, w->step = 2;
        break;
    }
    case 2:
        // Every second frame a ring of eight shots leaves, an eighth of a turn apart, for c = 1 to
        // 11, 88 shots in all. The third argument flips sign from ring to ring (257, -258, 259 and
        // so on) while the fourth falls from 960 to 320.
        if (++w->count % 2 == 0) {
            const int c = w->count / 2;
            for (int k = 0; k < 8; ++k)
                Boss51SpiralShot(w->x, w->y, float((c % 2 ? 1 : -1) * (c + 256)), float(1024 - 64 * c), 8192 * k);
            w->fired[FIRE_SPIRAL] += 8;
            if (c == 11) w->count = 0, w->step = 3;
        }
        break;
    case 3:
        if (ClipDone(e)) {
            GameSoundPlay(kSoundSquash);
            Invulnerable(e, false);
            PartsOff(e);
            w->step = 4;
        }
        break;
    case 4:
        Speed(e, 2.0f);
        // Fifteen frames of 0.8 leave the model at about 3.5 % of its width and four times its
        // height. The jump home happens at that thinnest moment, with the hit part off, and step 5
        // multiplies by the inverse factors to unfold it again.
        w->kx *= 0.8f, w->ky *= 1.1f;
        if (++w->count >= 15) w->x = kHomeX, w->y = kHomeY, w->count = 0, w->step = 5;
        break;
    case 5:
        w->kx *= 1.25f, w->ky *= 0.90909094f;
        if (++w->count >= 15) {
            // Sway adds to the position from its current phase, so both phases restart at zero to
            // centre the next swing on home. Setting the scales to exactly 1 removes the rounding
            // left by the thirty multiplications.
            w->swayX = w->swayY = 0;
            w->kx = w->ky = 1.0f;
            PartsOn(e);
            w->count = 0, w->step = 6;
        }
        break;
    default:
        if (++w->count > 140) Boss51PhaseSet(e, PH_FANS);
        break;
    }
}

void CurvePair(Work* w) {
    if (w->count % 10 != 0) return;
    Boss51CurveShot(0, w->x, w->y);
    Boss51CurveShot(1, w->x, w->y);
    w->fired[FIRE_CURVE] += 2;
}

void Fans(TekiRecord* e) {
    Work* w = W(e);
    Hover(w);
    ++w->count;
    switch (w->step) {
    case 0:
        RowSetUnlessAt(e, CLIP_FANS);
        GameSoundPlay(kSoundCast);
        w->a0 = 5461, w->a1 = 27306;
        w->step = 1;
        break;
    case 1:
        CurvePair(w);
        if (w->count >= 180) w->step = 2;
        break;
    case 2:
        CurvePair(w);
        // The two streams start at 30 and 150 degrees and close in 3 degrees every 8 frames until
        // both point at 270. When a player stands outside the lower cone and the first stream has
        // sunk to -20 degrees or lower, which takes 17 steps, both start over from the wide
        // position.
        if (Boss51FrontPlayer(w) >= 0 && w->a0 <= -3640) w->a0 = 5461, w->a1 = 27306;
        if ((w->count & 7) == 0) {
            w->a0 = std::max(w->a0 - 546, -16384);
            w->a1 = std::min(w->a1 + 546, 49152);
            Boss51StreamShot(w->x + 6144, w->y, 2304, w->a0, 0);
            Boss51StreamShot(w->x - 6144, w->y, 2304, w->a1, 1);
            w->fired[FIRE_STREAM] += 2;
        }
        if (w->count > 1200) w->step = 3;
        break;
    default:
        if (w->count > 1320) Boss51PhaseSet(e, PH_RAIN);
        break;
    }
}

void Sweep(TekiRecord* e) {
    // This phase has no exit of its own: it lasts until Hit crosses the 10 % split or the time
    // runs out.
    Work* w = W(e);
    SwaySlow(w);
    ++w->count, ++w->count2;
    const int front = Boss51FrontPlayer(w);
    const int d = front < 0 ? 0xC000 : JikiAimAngle(front, int32_t(w->x), int32_t(w->y));
    // Reads d from this frame and a0 after its change, so the sweep is centred on the player in
    // front, or on straight down when there is none, and follows as they move.
    auto row = [&] {
        Boss51RowShot(A16(w->a0 + d), w->x + 2048, w->y - 8192, 640);
        w->fired[FIRE_ROW] += 3;
    };
    switch (w->step) {
    case 0:
        RowSet(e, CLIP_CAST);
        GameSoundPlay(kSoundCast);
        w->a0 = 29127;
        w->step = 1;
        break;
    case 1:
        // The turning point is tested before the move, so the sweep runs past it by up to one
        // step. The first pass takes 31 rows, from 29127 to -16009; then 14 rows of 2184 lead up
        // to 14567 and 21 of 1456 back to -16009.
        if (w->a0 < -14562) w->step = 2;
        if (w->count2 % 2 == 0) w->a0 -= 1456, row();
        break;
    default:
        if (w->a0 > 14562) w->step = 1;
        if (w->count2 % 2 == 0) w->a0 += 2184, row();
        break;
    }
}

void Barrier(TekiRecord* e) {
    Work* w = W(e);
    SwaySlow(w);
    switch (w->step) {
    case 0:
        Play(e, CLIP_CALL, 8, 0);
        w->step = 1;
        break;
    case 1:
        if (++w->count > 30) w->step = 2;
        break;
    case 2: {
        constexpr float kTargets[kPods][2] = {{20480, 10240}, {-20480, 10240}, {-46080, 61440}, {46080, 61440}};
        // The pods start at the boss and ease out to their targets. The index also picks the
        // behaviour of each, since PodUpdate goes to state index + 1 on arrival.
        for (int i = 0; i < kPods; ++i) Boss51PodCreate(i, i, int32_t(w->x), int32_t(w->y), kTargets[i][0], kTargets[i][1]);
        GameSoundPlay(kSoundCall);
        w->step = 3;
        break;
    }
    case 3:
        if (ClipDone(e)) w->step = 4;
        break;
    case 4:
        Play(e, CLIP_BARRIER, 16, -1);
        Boss51BarrierOn(w);
        w->step = 5;
        break;
    default: Boss51BarrierStep(w); break;
    }
}

// The model's world position (the field camera's units), or the field position converted.
void ModelPoint(TekiRecord* e, float p[4]) {
    const Work* w = W(e);
    // The field position is the fallback, on the scale 2560000 units to 1, so 51200 becomes 0.02.
    // With a model its world matrix replaces the first three values; p[3] stays 1 either way.
    p[0] = (w->x + w->dx) / 2560000.0f, p[1] = (w->y + w->dy) / 2560000.0f, p[2] = w->z, p[3] = 1.0f;
    if (!e->model) return;
    KRMATRIX m;
    krObjectWorldMatrixCalc(e->model, &m);
    p[0] = m.m[3][0], p[1] = m.m[3][1], p[2] = m.m[3][2];
}

void Stagger(TekiRecord* e) {
    Work* w = W(e);
    switch (w->step) {
    case 0: {
        PadVibrate(30);
        GameSoundPlay(kSoundStagger);
        TamaClearAll();
        float p[4];
        ModelPoint(e, p);
        Invulnerable(e, true);
        const float zero[4] = {0, 0, 0, 0};
        EffectShockRingCreate(p, zero, 30, 40, 0.0002f, 0.0f, 30, 0.0032f);
        EffectPointBurstCreate(256, p, 0.0f, 0.0005f, 70, 90);
        Play(e, CLIP_HIT, 16, 0);
        EffectWhiteFlashCreate(8);
        w->speed = 2048.0f;
        // The spot is saved before the recoil moves the boss, up to nearly 10240 units along y, so
        // that step 5 can walk it back and the next attack starts from where it was struck.
        w->savedX = w->x, w->savedY = w->y;
        w->step = 1;
        break;
    }
    case 1:
        w->y += w->speed;
        w->speed *= 0.8f;
        if (ClipDone(e)) w->step = 2;
        break;
    case 2:
        Jitter(w);
        if (++w->count > 30) w->dx = w->dy = 0, w->step = 3;
        break;
    case 3:
        Play(e, CLIP_RECOVER, 16, 0);
        w->step = 4;
        break;
    case 4:
        if (ClipDone(e)) Play(e, CLIP_IDLE, 16, -1), w->step = 5;
        break;
    case 5:
        // The count goes on from step 2, so the walk back is part of the wait in step 6. It enters
        // at 31; a walk of 40 frames makes it 71 and leaves 50 more to wait, and a walk longer
        // than 89 leaves a single frame.
        ++w->count;
        if (Boss51MoveHome(e, w->savedX, w->savedY)) w->step = 6;
        break;
    case 6:
        if (++w->count > 120) w->step = 7;
        break;
    default: {
        Invulnerable(e, false);
        constexpr int kNext[3] = {PH_RAIN, PH_SWEEP, PH_BARRIER};
        // The three stagger phases must stay next to each other and in this order in the enum,
        // since the difference is the index.
        Boss51PhaseSet(e, kNext[w->phase - PH_STAGGER_70]);
        break;
    }
    }
}

// Both endings come here, the kill and the time limit. Step 2 shakes for more than 100 frames and
// then waits until no item is left, so that drops are settled before the stage is told that the
// destruction starts.
void Leave(TekiRecord* e) {
    Work* w = W(e);
    switch (w->step) {
    case 0: {
        Play(e, CLIP_HIT, 16, 0);
        AuraStop(w);
        const float p[4] = {w->x, w->y, w->z, 1.0f};
        EffectFlashBurstCreate(p);
        w->speed = 2048.0f;
        w->step = 1;
        break;
    }
    case 1:
        w->y += w->speed;
        w->speed *= 0.8f;
        if (ClipDone(e)) w->step = 2;
        break;
    case 2:
        Jitter(w);
        if (++w->count > 100 && ItemActiveCount() == 0) w->step = 3;
        break;
    case 3:
        St5BossSignal = 1;
        w->step = 4;
        break;
    case 4:
        if (!St5BossSignal) w->step = 5;
        break;
    case 5: {
        const uint32_t voices[2] = {0x12E08, 0x12E09};
        GameSoundPlay(Pick(voices));
        // Cleared before the sequence is created, because the sequence reports its end through
        // this same flag.
        w->deathDone = 0;
        // Without the sequence (the effect pool is full) the boss ends at once.
        if (!Boss51DeathCreate(e->model, &w->deathDone)) w->deathDone = 1;
        Play(e, CLIP_DEATH, 16, -1);
        w->step = 6;
        break;
    }
    case 6:
        Jitter(w);
        if (w->deathDone) w->step = 7;
        break;
    default:
        St5BossDone = 1;
        e->id = 0;  // the enemy pass frees the record
        break;
    }
}

// Indexed by the phase number, so the rows must keep the order of the PH_ enum. The three Stagger
// rows share one function, which tells them apart by w->phase.
constexpr PhaseRow kPhaseTable[PH_COUNT] = {
    {Enter, {0, 0}},          {Spray, {0x12E00, 0x12E01}},   {Orbs, {0, 0}},
    {Rain, {0x12E02, 0}},     {Dash, {0, 0}},                {Fans, {0x12E03, 0}},
    {Sweep, {0x12E04, 0}},    {Barrier, {0x12E05, 0}},       {Stagger, {0x12E06, 0x12E07}},
    {Stagger, {0x12E06, 0x12E07}}, {Stagger, {0x12E06, 0x12E07}}, {Leave, {0, 0}},
};

// ---- the frame ----
void Place(TekiRecord* e) {
    Work* w = W(e);
    TekiPart* p = e->part(0);
    p->x = int32_t(w->x + w->dx);
    p->y = int32_t(w->y + w->dy);
    if (KROBJECT* m = e->model) {
        CoordObjectPosSet(m, p->x, p->y, w->z);
        KRQUATERNION q;
        // The factor 10430.378 is 65536 / 2 pi and turns radians into 16-bit angles: the pitch of
        // 0.6 set in Init becomes 6258.
        krQuatFromEuler(int(w->rot[0] * 10430.378f), &q, int(w->rot[1] * 10430.378f), int(w->rot[2] * 10430.378f));
        krObjectQuatSet(&q, m);
        m->scale[0] = w->s * w->kx, m->scale[1] = w->s * w->ky, m->scale[2] = w->s;
    }
}

void Boss51TimeCheck(TekiRecord* e) {
    Work* w = W(e);
    // Init sets the first phase before it opens the timer, and this flag keeps the check away
    // until then.
    if (!w->timerMade) return;
    StageFightTimerSet(kFight, w->phase);
    if (GameBossTimerRun && GameBossTimeUp()) {
        GameBossEnd();
        HudBossGaugeFree();
        Boss51PhaseSet(e, PH_LEAVE);
        PartsOff(e);
    }
}

void Update(TekiRecord* e) {
    Work* w = W(e);
    if (!w) {
        // Nothing to fight with: the stage goes on.
        St5BossDone = 1;
        e->id = 0;
        return;
    }
    // The time check comes first because it may change the phase, and the handler below then
    // already runs Leave this frame. Place comes before CounterFireStep, which reads the part
    // position it writes. Movement made by the handler therefore shows on the next frame.
    Boss51TimeCheck(e);
    Place(e);
    CounterFireStep(e->part(0)->x, 0, e->part(0)->y);
    kPhaseTable[w->phase].handler(e);
}

// ---- hits ----
void Kill(TekiRecord* e) {
    Work* w = W(e);
    const int player = HitContext.player;
    const TekiPart* p = HitContext.part ? HitContext.part : e->part(0);
    // Makes Hit return early from now on, so score, drop and kill statistics are given once even
    // if more hits arrive.
    w->killed = 1;
    HudBossGaugeFree();
    JikiScoreAdd(player, std::max(kKillScore * JikiMultiplier(player), 1));
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(p->x, p->y, JikiMultiplier(player));
    ItemDropOnKill(30, e->part(0)->x, e->part(0)->y, 1);
    PartsOff(e);
    Boss51PhaseSet(e, PH_LEAVE);
    GameBossEnd();
}

void Hit(TekiRecord* e) {
    Work* w = W(e);
    if (e->flags & TEKI_FLAG_INVULNERABLE) {
        GameSoundPlay(TEKI_SOUND_HIT_NODAMAGE);
        return;
    }
    if (w->killed || w->phase == PH_LEAVE) return;
    HitFlashLightHit(w->flash);
    int32_t damage = TekiLastDamage;
    if (w->barrier) {
        damage >>= 1;
        if (w->counterShot == 0) {
            // At most one return shot per 40 barrier steps, aimed with a random error of up to
            // 3640 (20 degrees) to either side, however many hits land in between.
            w->counterShot = 40;
            const int aim = JikiAimAngle(JikiTargetChoose(), int32_t(w->x), int32_t(w->y));
            Spawn(9, w->x, w->y, 512, aim + ((R16() * 7281) >> 16) - 3640);
            ++w->fired[FIRE_RETURN];
        }
    }
    w->hp -= damage;
    const int player = HitContext.player;
    const TekiPart* struck = HitContext.part ? HitContext.part : e->part(0);
    constexpr int kSplits[3][2] = {{70, PH_STAGGER_70}, {30, PH_STAGGER_30}, {10, PH_STAGGER_10}};
    for (const auto& s : kSplits) {
        const int32_t at = w->hpMax * s[0] / 100;
        // A split works once, when the hit points first fall below it, and the damage beyond it is
        // dropped. With 1000 at most, 720 left and 500 damage, the result 220 is lifted to 700.
        // The 30 % split then sees 700 and is passed over, so no single hit can skip a stagger.
        if ((w->visited >> s[1]) & 1u || at <= w->hp) continue;
        w->hp = at;
        Invulnerable(e, true);
        ScorePopupMultiplier(struck->x, struck->y, JikiMultiplier(player));
        JikiKillStatsAdd(player);
        CounterResetAll();
        ItemDropEnemyKill(e->part(0)->x, e->part(0)->y);
        Boss51PhaseSet(e, s[1]);
    }
    HudBossGaugeValue = w->hp;
    TekiHitScoreAdd();
    CounterArm(0);
    // The boss dies below zero, not at zero. The gauge value is written before this, as Kill frees
    // the gauge.
    if (w->hp < 0) Kill(e);
}

// ---- creation and release ----
void ModelMake(TekiRecord* e) {
    Work* w = W(e);
    KROBJECT* m = CoordModelCreate(kModel, -1.53f);
    e->model = m;
    if (!m) return;
    krObjectGroupSet(m, 1);
    krModelDrawModeSet(m, 2);
    uint32_t ids[kMotions];
    for (int i = 0; i < kMotions; ++i) ids[i] = kFirstMotion + uint32_t(i);
    // If the motions can't be loaded the model stays without clips. Clip then returns null and
    // ClipDone true, so the phases still run to their end.
    if (krMotionLoadByIDList(m, ids, kMotions)) {
        krMotionSpeedSet(m, 2.0f);
        MotionClipAttach(m, kClips);
    }
    krObjectFogSet(m, 1);
    // Hidden until Enter brings it in, either through the entry effect or directly.
    krObjectVisibleSet(m, 0);
    w->flash = HitFlashLightCreate(&w->flashSlot);
    if (w->flash) krModelLightSet(3, m, w->flash);
    w->light = CoordLightCreate(1, 1, 1, 1.02f, -0.5f, 0.06f, -0.87f);
    if (w->light) krModelLightSet(0, m, w->light);
}

void Init(TekiRecord* e) {
    auto* w = static_cast<Work*>(krMallocMalloc("boss51", sizeof(Work), 388));
    e->work = w;
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    // The block is zeroed, but 0 would be a valid slot index, so "no slot" needs its own value.
    w->flashSlot = -1;
    e->flags |= TEKI_FLAG_REPORTONLY;
    Boss51ResourceLoad(w);
    ModelMake(e);
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    w->hp = w->hpMax = GameHpScale(kBaseHp);
    w->x = kHomeX, w->y = kHomeY, w->z = -1.53f;
    w->rot[0] = 0.6f;
    w->s = 0.000137f;
    w->kx = w->ky = 1.0f;
    // The gauge parts run from the bottom up and match the splits: 0 to 10, 10 to 30, 30 to 70 and
    // 70 to 100 %. Each is rounded down, so they may add up to slightly less than the total: 1005
    // gives 100, 201, 402 and 301, together 1004.
    const int32_t segments[4] = {w->hpMax * 10 / 100, w->hpMax * 20 / 100, w->hpMax * 40 / 100, w->hpMax * 30 / 100};
    // The record's own hit points are a fixed 1 and the real ones are in w->hp, where Hit lowers
    // them.
    e->hp = 1;
    TekiPart* p = e->part(0);
    p->radius = 40;
    p->flags = 0;
    p->kind = 0;
    w->barrierScale = 0.00001f;
    if (KROBJECT* b = w->barrierModel) {
        KRQUATERNION q;
        krQuatFromEuler(int(-0.3f * 10430.378f), &q, 0, 0);
        krObjectQuatSet(&q, b);
    }
    BarrierScale(w);
    Boss51BarrierTexSave(w);
    Boss51PhaseSet(e, PH_ENTER);
    StageFightTimerOpen(kFight);
    w->timerMade = 1;
    HudBossGaugeCreate(kFight.gaugeSegments, segments);
    HudBossGaugeValue = w->hp;
    w->gaugeMade = 1;
}

void Destroy(TekiRecord* e) {
    // Order matters: the orbs, pods and aura are let go while the work block still holds their
    // pointers, and Boss51BarrierOff still uses the barrier model, so the resources are freed
    // last. The sounds are stopped and gBoss is cleared even when there was no work block.
    Work* w = W(e);
    GameHeavyLoadFlag = 0;
    SoundStop(kSoundOrbLoop);
    SoundStop(kSoundBarrier);
    if (gBoss == e) gBoss = nullptr;
    if (!w) return;
    Boss51OrbsRelease(w);
    Boss51BarrierOff(w);
    AuraStop(w);
    // A game that ends mid-fight has emptied the hit-flash slots (destroying their lights)
    // before the enemy list frees the boss: what is destroyed already is left alone.
    if (w->light && !krObjectIsDestroy(w->light)) krObjectDestroy(w->light);
    w->light = nullptr;
    if (w->gaugeMade) HudBossGaugeFree();
    if (w->timerMade) HudBossTimerClose();
    if (e->model && !krObjectIsDestroy(e->model)) krObjectDestroy(e->model);
    e->model = nullptr;
    // The slot is emptied only if it still holds this light; by now it may have been cleared or
    // given to another.
    if (w->flashSlot >= 0 && HitFlashSlot[w->flashSlot] == w->flash) HitFlashSlot[w->flashSlot] = nullptr;
    if (w->flash && !krObjectIsDestroy(w->flash)) krObjectDestroy(w->flash);
    w->flash = nullptr;
    Boss51Forget(w);
    Boss51ResourceFree(w);
}

void Event(TekiRecord* e, int code) {
    if (code == TEKI_MSG_INIT) Init(e);
    else if (code == TEKI_MSG_DESTROY) Destroy(e);
    else if (code == TEKI_MSG_HIT && e->work) Hit(e);
}

// ---- pods ----
Pod* P(TekiRecord* pod) { return static_cast<Pod*>(pod->work); }

void PodRing(TekiRecord* pod, int turn) {
    Pod* p = P(pod);
    // On the first frame the circle is laid through the pod's own place: centre x 0 and radius
    // p->x. The radius keeps its sign, so with circle at 0 the pod does not jump, and the pod on
    // the left starts on the left.
    if (p->sub == 0) {
        p->cx = 0, p->cy = p->y;
        p->radius = p->x;
        p->sub = 1;
    }
    p->circle = A16(p->circle + 182);
    p->x = p->cx + p->radius * Cos16(p->circle);
    p->y = p->cy + p->radius * std::sin(float(int16_t(uint16_t(p->circle))) * 2.0f * kPi / 65536.0f);
    // Every sixth frame five shots leave, 72 degrees apart, and the pattern has turned by 8
    // degrees since the last ring, one way for the first pod and the other for the second.
    if (++p->count % 6 == 0) {
        p->pattern = A16(p->pattern + turn);
        for (int k = 0; k < 5; ++k) Spawn(3, p->x, p->y, 512, p->pattern + k * 13107);
        if (gBoss && gBoss->work) W(gBoss)->fired[FIRE_POD] += 5;
    }
}
// Sweeps between low and high, starting at start going the direction dir.
void PodSweep(TekiRecord* pod, int start, int low, int high, int dir) {
    // The pattern is kept unwrapped so that it can be compared with a negative low; Spawn wraps
    // it. The test follows the move, so a sweep overshoots by less than one step: from 3640 the
    // 66th step reaches -20384 and turns back at -20024.
    Pod* p = P(pod);
    if (p->sub == 0) p->pattern = start, p->sub = dir > 0 ? 1 : 2;
    if (p->sub == 1) {
        p->pattern += 364;
        if (p->pattern > high) p->sub = 2;
    } else {
        p->pattern -= 364;
        if (p->pattern < low) p->sub = 1;
    }
    if (++p->count % 8 == 0) {
        Spawn(4, p->x, p->y, 768, p->pattern);
        if (gBoss && gBoss->work) ++W(gBoss)->fired[FIRE_POD];
    }
}

void PodUpdate(TekiRecord* pod) {
    Pod* p = P(pod);
    if (!p) {
        pod->id = 0;
        return;
    }
    TekiPart* part = pod->part(0);
    part->x = int32_t(p->x), part->y = int32_t(p->y);
    SpritePlace(p->sprite, p->x, p->y, 0.685f);
    if (KRSPRITE* s = p->sprite) {
        // A hit shows as full brightness for one frame, as the flag is cleared just below. The
        // clamp keeps the level within a byte.
        const uint8_t level = uint8_t(p->hit ? 255 : std::clamp(p->level, 0, 255));
        s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = level;
    }
    p->hit = 0;
    switch (p->state) {
    case 0:
        p->x += (p->tx - p->x) * 0.1f;
        p->y += (p->ty - p->y) * 0.1f;
        // Moving a tenth of the remaining way each frame only approaches the target, so coming
        // within 256 on both axes counts as arrival. A distance of 46080 takes 50 frames.
        if (std::fabs(p->tx - p->x) < 256 && std::fabs(p->ty - p->y) < 256) p->state = p->index + 1, p->sub = p->count = 0;
        break;
    case 1: PodRing(pod, -1456); break;
    case 2: PodRing(pod, 1456); break;
    case 3: PodSweep(pod, 3640, -20024, 3640, -1); break;
    case 4: PodSweep(pod, 29127, 29127, 52792, 1); break;
    case 5:
        ++p->count;
        p->level -= 4;
        if (p->level <= 0) pod->id = 0;
        break;
    default: pod->id = 0; break;
    }
}

// Pods leave only by their fade or with the boss: their part stays inactive, so this runs only
// if something hits them through the record.
void PodHit(TekiRecord* pod) {
    Pod* p = P(pod);
    // States 5 and up are already on their way out, so a late hit can't pay the reward twice.
    if (p->state >= 5) return;
    p->hp -= TekiLastDamage;
    TekiHitScoreAdd();
    p->hit = 1;
    if (p->hp >= 0) return;
    const int player = HitContext.player;
    const TekiPart* part = pod->part(0);
    ItemDropEnemyKill(part->x, part->y);
    JikiScoreAdd(player, kPodScore * JikiMultiplier(player));
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(part->x, part->y, JikiMultiplier(player));
    pod->part(0)->flags = 0;
    pod->part(0)->radius = 25;
    p->state = 6;
}

void PodEvent(TekiRecord* pod, int code) {
    Pod* p = P(pod);
    if (!p) return;
    if (code == TEKI_MSG_DESTROY) {
        // The boss's entry is cleared only if it still names this pod. After Boss51BarrierOff the
        // pointer is null, and a fading pod leaves the boss's work block alone.
        if (p->slot && *p->slot == pod) *p->slot = nullptr;
        p->slot = nullptr;
        if (p->sprite) krSpriteDestroy(p->sprite);
        p->sprite = nullptr;
    } else if (code == TEKI_MSG_HIT) {
        PodHit(pod);
    }
}

void Boss51PodCreate(int slot, int index, int32_t x, int32_t y, float tx, float ty) {
    if (!gBoss || !gBoss->work) return;
    TekiRecord* pod = TekiAlloc(1);
    if (!pod) return;
    pod->id = TekiIdLargeNext();
    pod->event = PodEvent;
    pod->update = PodUpdate;
    pod->draw = TekiDrawNone;
    auto* p = static_cast<Pod*>(krMallocMalloc("boss51", sizeof(Pod), 1190));
    pod->work = p;
    if (!p) {
        // Id 0 gives the record back. The slot has not been written yet, so the boss keeps no
        // pointer to it.
        pod->id = 0;
        return;
    }
    std::memset(p, 0, sizeof *p);
    Work* w = W(gBoss);
    p->slot = &w->pods[slot];
    w->pods[slot] = pod;
    p->index = index;
    p->hp = GameHpScale(1000);
    p->level = 128;
    p->x = float(x), p->y = float(y);
    p->tx = tx, p->ty = ty;
    p->z = p->z2 = -1.53f;
    pod->hp = 1;
    pod->flags |= TEKI_FLAG_REPORTONLY;
    TekiPart* part = pod->part(0);
    part->flags = 0;
    part->radius = 25;
    part->x = x, part->y = y;
    p->sprite = Sprite(RES_POD);
}
}  // namespace

// Every phase change goes through here, also from Hit, Kill and the time check in the middle of an
// attack, so what the old phase left behind is cleaned up here and not in its last step. It resets
// step and count, so a handler should call it as its last act.
void Boss51PhaseSet(TekiRecord* e, int phase) {
    Work* w = W(e);
    w->previous = w->phase;
    w->kx = w->ky = 1.0f;
    w->phase = phase;
    w->step = w->count = w->repeat = 0;
    w->count2 = 0;
    // The voice plays on the first visit only. The same bits tell Hit which staggers have already
    // happened.
    if (!((w->visited >> phase) & 1u)) {
        if (kPhaseTable[phase].voice[0]) GameSoundPlay(Pick(kPhaseTable[phase].voice));
        w->visited |= 1u << phase;
    }
    SoundStop(kSoundOrbLoop);
    SoundStop(kSoundBarrier);
    if (w->previous == PH_SPRAY || w->previous == PH_DASH) Speed(e, 2.0f);
    if (w->previous == PH_ORBS) Boss51OrbsRelease(w);
    if (w->previous == PH_BARRIER) Boss51BarrierOff(w);
    GameHeavyLoadFlag = 0;
}

// Null when no boss exists or once it has been destroyed, so callers have to test it.
TekiRecord* Live() { return gBoss; }

}  // namespace boss51

TekiRecord* Boss51Create() {
    using namespace boss51;
    TekiRecord* e = TekiAlloc(1);
    if (!e) return nullptr;
    e->id = TekiIdLargeNext();
    e->event = Event;
    e->update = Update;
    e->draw = TekiDrawNone;
    gBoss = e;
    St5BossDone = 0;
    // The record is returned even if Init got no memory. Update then finds no work block, reports
    // the fight as done and frees the record, so the stage doesn't hang.
    e->event(e, TEKI_MSG_INIT);
    return e;
}
