// Stage 3's twin end boss: a controller effect record that runs the fight's 37 states, and two
// enemy records (twin A and twin B) that share one pool of hit points held by the controller.
// The controller's state is St3TwinPhase, which the stage task reads and writes (3 to start the
// fight, 34 after the end demo). The twins are destroyed only by the controller (ids 0 in state
// 35); the controller ends itself in state 36. It talks to the task only through St3TwinPhase
// and St3BossDone.
#include "src/st3/boss3.h"

#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hantama.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/vecmat.h"
#include "src/st3/st3.h"
#include "src/st3/st3data.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// The fight's shared pointers: St3TwinCtl lies inside the effect record St3TwinCtlRecord, so the
// two are set and cleared together, in St3TwinBossCreate, in Remove and in the record's kill
// handler. A hit that arrives with St3TwinCtl null does nothing.
St3TwinControl* St3TwinCtl = nullptr;
EffectRecord* St3TwinCtlRecord = nullptr;
// Index 0 is twin A and 1 is twin B. A slot is null when its twin could not be made or has been
// released, so the phase code tests each one before use and the fight can run with one twin
// missing.
TekiRecord* St3TwinRec[2] = {nullptr, nullptr};
St3TwinWork* St3TwinW[2] = {nullptr, nullptr};
int32_t St3TwinGauge[4] = {0, 0, 0, 0};
// Hits taken in the current phase, counted one per hit and not by damage. PhaseStart adds them to
// St3TwinDamage and zeroes them; the two pairs decide which voice line is spoken.
int32_t St3TwinHits[2] = {0, 0};
int32_t St3TwinDamage[2] = {0, 0};
// 1 while the defeat effect plays. DefeatUpdate clears it at its last step, and state 35 waits for
// that before it lets the twins go.
int32_t St3TwinDefeatWord = 0;
int32_t St3TwinLastState = -1;

namespace {

// Part positions are integers with 2560000 units to one world unit: a start x of 32768 becomes
// 0.0128. St3TwinAxisPoint multiplies by the same number to go back, so the two must change
// together.
constexpr float TO_WORLD = 1.0f / 2560000.0f;
constexpr float DEPTH = -1.53f;
constexpr uint32_t SND_LOOP = 0xB792;

// The fight: the time limit runs in the pair's attacks and once they have merged (27), not while
// they come in or settle between the phases; each phase's end (its first frame), the time-up,
// the defeat and the two states the pair comes back to from a running attack (4, 10) keep the
// flag as the step before left it. The gauge's four segments are 20, 20, 30 and 30 % of the
// pair's hit points.
constexpr StageFight kFight = {9000,
                               StageFightStates(5, 7) | StageFightStates(11, 15) | StageFightStates(19, 19) |
                                   StageFightStates(23, 23) | StageFightStates(27, 27),
                               StageFightStates(4, 4) | StageFightStates(8, 8) | StageFightStates(10, 10) |
                                   StageFightStates(16, 16) | StageFightStates(20, 20) | StageFightStates(24, 24) |
                                   StageFightStates(28, 28) | StageFightStates(30, 30),
                               46000, 4, 5000000};

// The per-twin constants.
struct TwinConst {
    uint32_t model;
    const uint32_t* motions;
    int motionCount;
    const MotionClipRow* clips;
    float startX, startY;
    float keyColour;
    float arrivalX, arrivalY;
    uint8_t glowStart[3], glowEnd[3];
    uint32_t trailTip, trailRoot;
    int counter;
};
MotionClipRow gClipA[14], gClipB[10];
// Row 0 is twin A and row 1 twin B, mirrored in x. The clip members point at gClipA and gClipB,
// which hold zeros until ClipTablesFill has run, so that call has to come before a twin is
// initialised.
const TwinConst kTwin[2] = {
    {st3data::kTwinAModel, st3data::kTwinAMotionIds, st3data::kTwinAMotions, gClipA, -32768.0f, 40960.0f, 1.12f,
     -6.25e-6f, 6.25e-6f, {255, 255, 255}, {0, 0, 255}, 0xFFFFFFFFu, 0xFF7F0000u, 0},
    {st3data::kTwinBModel, st3data::kTwinBMotionIds, st3data::kTwinBMotions, gClipB, 32768.0f, 40960.0f, 1.23f,
     6.25e-6f, 6.25e-6f, {255, 128, 0}, {255, 0, 0}, 0xFF007FFFu, 0xFF0000FFu, 1},
};
const int kGlowIds[5] = {24, 25, 26, 27, 28};
const float kGlowPhase[5] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};

// Each twin's motions converted ahead of the pair (St3TwinKeysPrepareNext), or null; how many
// twins have had their turn.
KRMOTION_KEYS* gTwinKeys[2] = {nullptr, nullptr};
int gTwinKeysTried = 0;

void ClipTablesFill() {
    for (int i = 0; i < 14; ++i) gClipA[i] = {st3data::kTwinAClips[i].start, st3data::kTwinAClips[i].end};
    for (int i = 0; i < 10; ++i) gClipB[i] = {st3data::kTwinBClips[i].start, st3data::kTwinBClips[i].end};
}

bool Easy() { return GameMode == GAMEMODE_EASY; }
void Voice(uint32_t id) {
    if (!GameOverFlag) GameSoundPlay(id);
}
// Gives the player credited with the current hit as a usable index: a value in the hit context
// outside 0 and 1 counts as player 0.
int PlayerHit() {
    const int p = HitContext.player;
    return (p >= 0 && p < 2) ? p : 0;
}
// True while the record is on the effect pool's active list.
bool EffectLive(const EffectRecord* rec) {
    // The pointer is compared with the list's records and not read through, so a record that has
    // already ended can be asked about. Callers use this before EffectKill, since an effect may
    // have finished by itself while its pointer was still held.
    for (const EffectRecord* r = EffectActiveHead.next; r; r = r->next)
        if (r == rec) return true;
    return false;
}
// Makes a grey light with a direction and a level. It returns null when no light can be had, and
// the callers test for that before they attach or destroy it.
KROBJECT* Light(float colour, float level, float dx, float dy, float dz) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, colour, colour, colour);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        l->dir[0] = dx, l->dir[1] = dy, l->dir[2] = dz, l->dir[3] = 0;
        l->level = level;
    }
    return o;
}

void TrailDrawCall(KROBJECT* prim, intptr_t arg) {
    auto* t = reinterpret_cast<TrailBlock*>(arg);
    if (t->maxFrames > 0) TrailDrawShrink(prim, t);
}

// Finds the five glow nodes by id. The root is tested first because it may itself be the node
// wanted. A node that is not found stays null and GlowStep passes over it.
void GlowSetup(TekiRecord* twin, St3TwinGlow* glow, const TwinConst& c) {
    for (int i = 0; i < 5; ++i) {
        St3TwinGlow& g = glow[i];
        g.node = nullptr;
        if (twin->model) g.node = twin->model->id == uint32_t(kGlowIds[i]) ? twin->model
                                                                           : krObjectSearchByID(twin->model, uint32_t(kGlowIds[i]));
        g.phase = kGlowPhase[i];
        // Takes the light in slot 3 off the glow node. TwinInit puts the flash light in that slot
        // of the whole model just before, so this has to run after it, or a hit would light the
        // glow as well.
        if (g.node) krModelLightSet(3, g.node, nullptr);
        std::memcpy(g.start, c.glowStart, 3);
        std::memcpy(g.end, c.glowEnd, 3);
    }
}
// Runs the glow as five shells that grow and change colour, 0.2 of a cycle apart. The phase gains
// 0.01 a step, so a cycle takes about 100 steps and the shells follow one another about 20 steps
// apart. At phase 0.5 a node is scaled 3.5, 6 and 1.25.
void GlowStep(TekiRecord* twin, St3TwinGlow* glow) {
    for (int i = 0; i < 5; ++i) {
        St3TwinGlow& g = glow[i];
        g.phase += 0.01f;
        if (g.phase >= 1.0f) g.phase = 0.0f;
        if (!g.node) continue;
        g.node->scale[0] = 1.0f + 5.0f * g.phase;
        g.node->scale[1] = 1.0f + 10.0f * g.phase;
        g.node->scale[2] = 1.0f + 0.5f * g.phase;
        uint32_t rgb[3];
        // Blends from the start colour to the end colour by the phase. Twin B at phase 0.5 goes
        // from (255, 128, 0) towards (255, 0, 0) and gets (255, 64, 0).
        for (int k = 0; k < 3; ++k) rgb[k] = uint32_t(float(g.start[k]) * (1.0f - g.phase) + float(g.end[k]) * g.phase) & 0xFF;
        // A random alpha from 64 to 159, drawn anew for each node and step, makes the glow
        // flicker.
        const uint32_t alpha = uint32_t(64 + ((St3TwinRand16() * 96) >> 16));
        const uint32_t argb = alpha << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        krModelNodeMaterialColorSet(twin->model, g.node, 0, argb, argb, 3);
    }
}

// Builds the ribbon between two points of node 23, one at z 80 and one at its origin. The trail
// keeps a pointer to the node's matrix and so follows the motion without a copy. Without the node
// or the buffer the twin simply has no trail.
void TrailSetup(TekiRecord* twin, const TwinConst& c) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    KROBJECT* node = twin->model ? krObjectSearchByID(twin->model, 23) : nullptr;
    if (!node) return;
    TrailCreate(&w->trail, 2, 2);
    if (!w->trail.buffer) return;
    w->trail.depth = 0.6536f;
    w->trail.maxFrames = 32;
    *TrailPointAt(&w->trail, 0, 0) = {0, 0, 80, 0};
    *TrailPointAt(&w->trail, 0, 1) = {0, 0, 0, 0};
    w->trail.matrices[0] = w->trail.matrices[1] = &node->mtx;
    w->trail.pairs[0] = 0, w->trail.pairs[1] = 1;
    w->trail.colours[0] = c.trailTip;
    w->trail.colours[1] = c.trailRoot;
    w->trailPrim = krPrimCreate(13);
    if (w->trailPrim) {
        krObjectGroupSet(w->trailPrim, 1);  // slows down with the play field
        krPrimPacketBegin(w->trailPrim);
        // States 19 and 20 are set to 2 for the trail's draw call and to 5 and 6 after it, so the
        // value 2 does not stay on for what is drawn next.
        krPrimAddRenderState(w->trailPrim, 19, 2);
        krPrimAddRenderState(w->trailPrim, 20, 2);
        krPrimAddCallback(reinterpret_cast<intptr_t>(&w->trail), w->trailPrim, TrailDrawCall, TrailRecord);
        krPrimAddRenderState(w->trailPrim, 19, 5);
        krPrimAddRenderState(w->trailPrim, 20, 6);
        krPrimPacketEnd(w->trailPrim);
        w->trailPrim->userArg = &w->trail;
        krObjectVisibleSet(w->trailPrim, 1);
        if (SceneCamera) krObjectCameraSet(w->trailPrim, SceneCamera);
    }
}

// Builds a twin's work, model, lights and effects. If the work cannot be allocated it stops there,
// and the helpers that go through St3TwinWorkOf then do nothing. If the model fails the twin still
// gets its work, and the later steps test for the missing model.
void TwinInit(TekiRecord* twin, int which) {
    const TwinConst& c = kTwin[which];
    auto* w = static_cast<St3TwinWork*>(krMallocMalloc("teki", sizeof(St3TwinWork), 388));
    twin->work = w;
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    w->which = which;
    // Zero is a valid flash slot, so after the memset the slot has to be marked as not held.
    // TwinRelease tests for 0 or more before it clears one.
    w->flashSlot = -1;
    twin->flags |= TEKI_FLAG_REPORTONLY;
    KROBJECT* m = CoordModelCreate(c.model, DEPTH);
    twin->model = m;
    if (m) {
        krModelDrawModeSet(m, 3);
        // The keys prepared ahead may be null here. The clip table is attached when the motions
        // did load; otherwise St3TwinClip does nothing and St3TwinClipDone answers true.
        if (krMotionKeysLoadByIDList(m, c.motions, c.motionCount, gTwinKeys[which])) {
            krMotionSpeedSet(m, 2.0f);
            MotionClipAttach(m, c.clips);
        }
        krObjectGroupSet(m, COORD_FIELD_GROUP);
    }
    w->tx = c.startX;
    w->ty = c.startY;
    w->depth = DEPTH;
    w->tilt = 0.42f;
    w->scale = 0.00013f;
    TekiPart* body = twin->part(0);
    body->x = int32_t(c.startX);
    body->y = int32_t(c.startY);
    w->keyLight = Light(c.keyColour, 0.1f, -0.44f, -0.37f, -1.58f);
    if (m && w->keyLight) krModelLightSet(0, m, w->keyLight);
    // The body can be neither touched nor hit while the pair comes in. OpeningSetup turns both
    // bits on when the first attack starts.
    body->flags = 0;
    body->ox = body->oy = body->oz = 0;
    body->radius = 40;
    body->node = 0;
    body->kind = 0;
    w->flashSlot = HitFlashFreeGet();
    w->flashLight = krLightCreate();
    if (w->flashLight) {
        krLightColorRGBSet(w->flashLight, HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2]);
        if (auto* l = static_cast<KRLIGHT*>(w->flashLight->typeData)) l->level = HitFlashNormalLevel;
        if (w->flashSlot >= 0) HitFlashSlot[w->flashSlot] = w->flashLight;
        if (m) krModelLightSet(3, m, w->flashLight);
    }
    if (m) krObjectVisibleSet(m, 0);
    GlowSetup(twin, w->glow, c);
    w->arrival = m ? EffectModelDeathCreate(m, c.arrivalX, c.arrivalY, &w->arrivalDone) : nullptr;
    // The arrival effect is given the address of this word, and ComeIn waits for it to become 1.
    // When the effect could not be made the twin counts as arrived at once, so the fight does not
    // wait for it.
    w->arrivalDone = w->arrival ? 0 : 1;
    w->moveRate = 0.5f;
    w->moveMode = 2;
    St3TwinMoveSet(twin, St3TwinMoveEnter);
    // The record's own hit points are a token value: damage comes off the controller's shared pool
    // in TwinHit.
    twin->hp = 1;
    TrailSetup(twin, c);
    // The trail is built but switched off: with maxFrames at 0 TrailDrawCall draws nothing until
    // St3TwinTrailOn sets it to 32.
    w->trail.filled = 0;
    w->trail.maxFrames = 0;
    if (GameMode == GAMEMODE_EXTREME) CounterReset(c.counter);
}

// Gives back what the twin holds and clears each pointer as it goes, so a second call finds
// nothing left to destroy. The shared slots St3TwinRec and St3TwinW are emptied last, and from
// then on the controller treats the twin as missing.
void TwinRelease(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (w) {
        for (TamaRecord*& b : w->trailShot)
            if (b) {
                // The shot was given the address of its slot in this work. That link is cut before
                // the shot is stopped, and the slot is then cleared by hand.
                HantamaOwnerSet(b, nullptr);
                HantamaStop(b);
                b = nullptr;
            }
        if (w->arrival && EffectLive(w->arrival)) EffectKill(w->arrival);
        w->arrival = nullptr;
        if (w->keyLight) krObjectDestroy(w->keyLight);
        w->keyLight = nullptr;
    }
    if (twin->model) krObjectDestroy(twin->model);
    twin->model = nullptr;
    if (w) {
        // The slot is cleared only while it still holds this twin's light, so a light that has
        // since taken the slot is left in place.
        if (w->flashSlot >= 0 && HitFlashSlot[w->flashSlot] == w->flashLight) HitFlashSlot[w->flashSlot] = nullptr;
        if (w->flashLight) krObjectDestroy(w->flashLight);
        w->flashLight = nullptr;
        if (w->trailPrim) {
            TrailFree(&w->trail);
            krObjectDestroy(w->trailPrim);
        }
        w->trailPrim = nullptr;
        for (St3TwinGlow& g : w->glow) g.node = nullptr;
        if (w->which == 1) SoundStop(SND_LOOP);
        St3TwinW[w->which] = nullptr;
        St3TwinRec[w->which] = nullptr;
    }
}

// Handles a hit on either twin. The damage comes off the shared pool, which is held at the current
// phase's threshold, so one strong hit cannot run into the next phase. The state handlers notice
// the threshold through Reached and change the phase; nothing here writes the state.
void TwinHit(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    St3TwinControl* c = St3TwinCtl;
    if (!w || !c) return;
    // After the time ran out (states 28-29) the exit moves end the fight: hits there take
    // nothing from the pool, so no kill score can be paid after the time-up.
    if ((twin->flags & TEKI_FLAG_INVULNERABLE) || St3TwinPhase == 28 || St3TwinPhase == 29) {
        TekiHitNoDamageSound();
        return;
    }
    CounterArm(kTwin[w->which].counter);
    if (w->flashLight) krLightColorRGBSet(w->flashLight, HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2]);
    c->hp -= TekiLastDamage;
    const TekiPart* body = twin->part(0);
    const int p = PlayerHit();
    if (c->hp <= c->threshold) {
        // Both twins are closed to damage as soon as the threshold is met, so a hit on the other
        // one in the same frame cannot pay the phase's reward twice.
        for (TekiRecord* t : St3TwinRec)
            if (t) t->flags |= TEKI_FLAG_INVULNERABLE;
        // Damage beyond the threshold is dropped: with the threshold at 32200 and 32300 points
        // left, a hit of 250 leaves 32200 and not 32050.
        c->hp = c->threshold;
        // Ending one of the first four phases pays a normal kill here. The last phase has
        // threshold 0 and is paid by the boss kill below instead.
        if (c->threshold > 0) {
            ItemDropEnemyKill(body->x, body->y);
            ScorePopupMultiplier(body->x, body->y, JikiMultiplier(p));
            JikiKillStatsAdd(p);
            CounterResetAll();
        }
    }
    ++St3TwinHits[w->which];
    HudBossGaugeValue = c->hp;
    TekiHitScoreAdd();
    if (c->hp <= 0) {
        GameBossEnd();
        w->blade = 0;
        ItemDropEnemyKillLargeHoming(body->x, body->y);
        // The product is formed in 64 bits because the kill score times a large multiplier may not
        // fit in 32. A result below 1 is paid as 1.
        const int64_t score = int64_t(kFight.killScore) * JikiMultiplier(p);
        JikiScoreAdd(p, int(score < 1 ? 1 : score));
        JikiKillStatsAdd(p);
        ScorePopupMultiplier(body->x, body->y, JikiMultiplier(p));
        for (int i = 0; i < 4; ++i) twin->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    }
}

// The order within a step matters: the body first moves towards the target set earlier, then the
// move handler may set a new target and advance its step, and the attack handler runs last and
// sees the values the move has just written.
void TwinUpdate(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    GlowStep(twin, w->glow);
    St3TwinMoveStep(twin);
    CounterFireStep(twin->part(0)->x, kTwin[w->which].counter, twin->part(0)->y);
    if (w->move) w->move(twin);
    if (w->sparks) {
        for (int k = 0; k < 2; ++k) {
            int32_t x, y;
            // The shift gives a whole distance from 0 to 63 along node 23's axis, so the two
            // sparks of a step appear at random places along the blade.
            St3TwinAxisPoint(twin, float(St3TwinRand16() >> 10), &x, &y);
            if (w->which == 0) St3LightSpawn(x, y);
            else St3SparkSpawn(x, y);
        }
    }
    if (w->frame) w->frame(twin);
}

// ---- controller helpers ----
int VoiceBit() { return (krRand() >> 15) & 1; }
TekiRecord* A() { return St3TwinRec[0]; }
TekiRecord* B() { return St3TwinRec[1]; }
St3TwinWork* WA() { return St3TwinW[0]; }
St3TwinWork* WB() { return St3TwinW[1]; }
void MoveBoth(St3TwinFunc f) {
    for (TekiRecord* t : St3TwinRec)
        if (t) St3TwinMoveSet(t, f);
}
// Closes a phase: a voice line chosen by which twin took more hits (a tie goes to the second set),
// the bullets cleared and both twins sent into the break move. Setting the move puts both step
// counters at 0, and St3TwinBothSettled then waits for them to reach 3.
void PhaseEnd() {
    const int b = VoiceBit();
    Voice(St3TwinHits[0] < St3TwinHits[1] ? 0x12C0B + b : 0x12C04 + b);
    TamaClearAll();
    MoveBoth(St3TwinMoveBreak);
}
// Opens a phase. The voice is chosen before the loop because the loop moves the last phase's hits
// into the fight totals and zeroes them. It also runs when state 15 leads back to state 10, so the
// counts start again on each round.
void PhaseStart() {
    const int b = VoiceBit();
    Voice(St3TwinHits[0] < St3TwinHits[1] ? 0x12C02 + b : 0x12C09 + b);
    for (int i = 0; i < 2; ++i) {
        St3TwinDamage[i] += St3TwinHits[i];
        St3TwinHits[i] = 0;
    }
}
// Makes the body untouchable for a short time while the twin changes its move. St3TwinMoveStep
// counts the 40 down and turns both bits on again by itself.
void BodyOff(TekiRecord* t) {
    if (!t || !t->work) return;
    t->part(0)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    St3TwinWorkOf(t)->bodyCountdown = 40;
}
bool Reached(const St3TwinControl* c) { return c->hp <= c->threshold; }
// A countdown of n acts on the (n + 1)-th frame.
bool TimerDone(St3TwinControl* c) {
    // The timer stays at 0 once it has run out, so the answer remains true until a state sets it
    // again. With 90 set, the first 90 calls answer false and the 91st true.
    if (c->timer == 0) return true;
    --c->timer;
    return false;
}
int32_t& Phase() { return St3TwinPhase; }

// Starts the twins on the same loop half a turn apart: orbit angles 0xC000 and 0x4000, with steps
// 2 and 0. The steps are written after St3TwinMoveSet because that call sets them to 0.
void OpeningSetup() {
    if (TekiRecord* a = A()) {
        St3TwinMoveSet(a, St3TwinMoveLoop);
        St3TwinAttackSet(a, St3TwinShotFans, 60);
        WA()->moveStep = 2;
        WA()->orbit.angle = 0xC000;
        WA()->wobble.angle = 0;
        St3TwinClip(a, 2, 90, -1);
    }
    if (TekiRecord* b = B()) {
        St3TwinMoveSet(b, St3TwinMoveLoop);
        St3TwinAttackSet(b, St3TwinShotAimed, 60);
        WB()->moveStep = 0;
        WB()->orbit.angle = 0x4000;
        WB()->wobble.angle = 0x8000;
        St3TwinClip(b, 3, 90, -1);
    }
    for (TekiRecord* t : St3TwinRec)
        if (t) t->part(0)->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
}
void OrbitSetup() {
    for (TekiRecord* t : St3TwinRec) {
        if (!t) continue;
        St3TwinMoveSet(t, St3TwinMoveOrbit);
        St3TwinClip(t, 3, 30, -1);
        // A null handler with no delay silences the twin on its next step. The orbit's volleys are
        // started from SweepVolley instead.
        St3TwinAttackSet(t, nullptr, 0);
    }
    if (WA()) WA()->mw[0] = 0x15000;
    if (WB()) WB()->mw[0] = 0xD000;
}
// Fires one volley from both twins and moves their step counters on. It leaves sub at 1 or 5, for
// which OrbitSubStep has no case, so the sweep rests there until sub has become 3 or 7.
void SweepVolley(St3TwinControl* c, int nextSub) {
    c->sub = nextSub;
    for (St3TwinWork* w : St3TwinW)
        if (w) ++w->moveStep;
    if (A()) St3TwinAttackSet(A(), St3TwinShotStream, 0);
    if (B()) St3TwinAttackSet(B(), St3TwinShotAxisFan, 0);
}
// Swings the sweep point half a circle at a time, with a volley at each end. From 0x4000 the first
// swing needs 50 steps of 332 to pass 0x8000; the next needs 99 to pass a full turn. The x runs
// between 35840 and -25600. Sub 3 and sub 7 each take one off the timer, so the 4 set in
// OrbitStart gives four volleys.
void OrbitSubStep(St3TwinControl* c) {
    switch (c->sub) {
    case 0:
        c->sweep.angle += 332;
        c->sweep.x = St3PolarX(&c->sweep);
        if (c->sweep.angle > 0x8000) SweepVolley(c, 1);
        break;
    case 3:
        for (TekiRecord* t : St3TwinRec)
            if (t) St3TwinClip(t, 2, 45, -1);
        --c->timer;
        c->sub = 4;
        break;
    case 4:
        c->sweep.angle += 332;
        c->sweep.x = St3PolarX(&c->sweep);
        if (c->sweep.angle > 0x10000) {
            // Keeps the part beyond the full turn: 65852 becomes 316. Without the mask the angle
            // would already be above 0x8000 in case 0 and the next swing would end at once.
            c->sweep.angle &= 0xFFFF;
            SweepVolley(c, 5);
        }
        break;
    case 7:
        for (TekiRecord* t : St3TwinRec)
            if (t) St3TwinClip(t, 3, 45, -1);
        --c->timer;
        c->sub = 0;
        break;
    default: break;
    }
}
// Puts the pair on the wide loop half a turn apart, as in OpeningSetup, and first switches off the
// trails that the dash may have left on. The steps and angles follow St3TwinMoveSet, which would
// clear the steps.
void WideSetup() {
    for (St3TwinWork* w : St3TwinW)
        if (w) w->trail.filled = w->trail.maxFrames = 0;
    if (TekiRecord* a = A()) {
        St3TwinMoveSet(a, St3TwinMoveLoopWide);
        WA()->moveStep = 1;
        WA()->orbit.angle = 0x4000;
        WA()->orbit.cx = 0;
        St3TwinClip(a, 3, 45, -1);
        St3TwinAttackSet(a, St3TwinShotMixedLine, 60);
        BodyOff(a);
    }
    if (TekiRecord* b = B()) {
        St3TwinMoveSet(b, St3TwinMoveLoopWide);
        WB()->moveStep = 3;
        WB()->orbit.angle = 0xC000;
        WB()->orbit.cx = 0;
        St3TwinClip(b, 2, 45, -1);
        St3TwinAttackSet(b, St3TwinShotSwing, 60);
    }
}

// 0: the gauge and the limit are set up and play freezes while the pair comes in.
void Open(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    HudBossGaugeCreate(kFight.gaugeSegments, St3TwinGauge);
    HudBossGaugeValue = c->hp;
    StageFightTimerOpen(kFight);
    GamePlayFreeze();
    s = 1;
}

// 1: both twins arrive.
void ComeIn(EffectRecord*, St3TwinControl*) {
    int32_t& s = Phase();
    // A missing twin counts as arrived, so the sum reaches 2 with one twin or with none.
    const int done = (WA() ? WA()->arrivalDone : 1) + (WB() ? WB()->arrivalDone : 1);
    if (done >= 2) s = 2;
}

// 2: the pair holds until the task lets the fight begin (it writes 3).
void Hold(EffectRecord*, St3TwinControl*) {}

// 3: play resumes; 90 frames to the opening.
void Begin(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    Voice(VoiceBit() ? 0x12C01 : 0x12C08);
    GamePlayResume();
    c->timer = 90;
    s = 4;
}

// 4: the wait ends: the opening attack (phase 0) and its 600 frames.
void OpeningWait(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (!TimerDone(c)) return;
    OpeningSetup();
    c->threshold = St3TwinThreshold(c->total, 0);
    for (St3TwinWork* w : St3TwinW)
        if (w) w->sparks = 1;
    // The opening starts the counts afresh, and so does each return to it from the orbit attack,
    // since both pass through this state.
    St3TwinHits[0] = St3TwinHits[1] = St3TwinDamage[0] = St3TwinDamage[1] = 0;
    c->timer = 600;
    s = 5;
}

// 5: the opening attack until its threshold or its frames.
void Opening(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    // The threshold is tested before the timer, so when both come in the same frame the phase ends
    // and the orbit attack is not started.
    if (Reached(c)) s = 8;
    else if (TimerDone(c)) s = 6;
}

// 6: the orbit attack is set up.
void OrbitStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    OrbitSetup();
    c->sweep.cx = 5120.0f;
    c->sweep.radius = 30720.0f;
    c->sweep.angle = 0x4000;
    c->sub = 0;
    c->timer = 4;
    s = 7;
}

// 7: the orbit attack's sweeps, then the opening again.
void Orbit(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (Reached(c)) s = 8;
    OrbitSubStep(c);
    // The test on the state keeps a threshold reached in this same frame from being overwritten by
    // the return to state 4. With the timer at 0, TimerDone passes at once there and the opening
    // attack restarts without the 90-frame wait.
    if (s == 7 && c->timer <= 0) {
        c->timer = 0;
        s = 4;
    }
}

// 8: the first threshold: the phase ends.
void FirstBreak(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    PhaseEnd();
    c->threshold = St3TwinThreshold(c->total, 1);
    s = 9;
}

// 9, 17, 21: both twins settle, then 90 frames.
void Settle(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (St3TwinBothSettled()) {
        c->timer = 90;
        ++s;
    }
}

// 10: phase 1: A stands, B circles and sprays.
void SecondStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (!TimerDone(c)) return;
    if (A()) St3TwinMoveSet(A(), St3TwinAMoveStand);
    if (B()) {
        St3TwinMoveSet(B(), St3TwinBMoveRound);
        St3TwinAttackSet(B(), St3TwinShotTriSpray, 60);
    }
    PhaseStart();
    s = 11;
}

// 11: until the threshold or A's fourth step.
void SecondStand(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (Reached(c)) s = 16;
    else if (WA() && WA()->moveStep > 4) s = 12;
}

// 12: A dashes, B holds and scatters.
void DashStart(EffectRecord*, St3TwinControl*) {
    int32_t& s = Phase();
    if (A()) {
        St3TwinMoveSet(A(), St3TwinAMoveDash);
        St3TwinAttackSet(A(), nullptr, 60);
    }
    if (B()) {
        St3TwinMoveSet(B(), St3TwinMoveHold);
        St3TwinAttackSet(B(), St3TwinShotScatter, 60);
    }
    s = 13;
}

// 13: until the threshold or A's eighth step.
void Dash(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (Reached(c)) s = 16;
    else if (WA() && WA()->moveStep > 8) s = 14;
}

// 14: the wide loops are set up.
void WideStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    WideSetup();
    c->width = 140.0f;
    c->speed = 2.0f;
    c->step = 384.0f;
    s = 15;
}

// 15: the wide loops narrow, then phase 1 again.
void Wide(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    // The width falls from 140 to below 80 by 0.1 a frame, which takes about 600 frames. Over that
    // time speed climbs from 2 to about 9.5 and step from 384 to about 1824, so the pattern
    // tightens and quickens until the phase starts over.
    c->width -= 0.1f;
    c->speed += 0.0125f;
    c->step += 2.4f;
    c->stepWord = int32_t(c->step);
    if (Reached(c)) s = 16;
    if (c->width < 80.0f) {
        c->timer = 90;
        s = 10;
    }
}

// 16: the second threshold: the phase ends.
void SecondBreak(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    PhaseEnd();
    c->threshold = St3TwinThreshold(c->total, 2);
    s = 17;
}

// 18: phase 2: A dives, B hovers.
void ThirdStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (!TimerDone(c)) return;
    if (A()) {
        St3TwinMoveSet(A(), St3TwinAMoveDive);
        St3TwinClip(A(), 1, 60, -1);
    }
    if (B()) {
        St3TwinMoveSet(B(), St3TwinBMoveHover);
        St3TwinClip(B(), 1, 60, -1);
    }
    BodyOff(A());
    PhaseStart();
    s = 19;
}

// 19: until the threshold.
void Third(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (Reached(c)) s = 20;
}

// 20: the third threshold: the phase ends.
void ThirdBreak(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    PhaseEnd();
    c->threshold = St3TwinThreshold(c->total, 3);
    s = 21;
}

// 22: phase 3: both circle and fire.
void FourthStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (!TimerDone(c)) return;
    if (A()) {
        St3TwinMoveSet(A(), St3TwinAMoveCircle);
        St3TwinAttackSet(A(), St3TwinShotCentreFan, 30);
    }
    if (B()) {
        St3TwinMoveSet(B(), St3TwinBMoveCircle);
        St3TwinAttackSet(B(), St3TwinShotRing, 30);
    }
    PhaseStart();
    BodyOff(A());
    s = 23;
}

// 23: until the last threshold.
void Fourth(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (Reached(c)) s = 24;
}

// 24: the last threshold: the phase ends.
void FourthBreak(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    PhaseEnd();
    c->threshold = 0;
    s = 25;
}

// 25: both settle and turn invulnerable, then 60 frames.
void MergeWait(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (St3TwinBothSettled()) {
        // The pair must take no damage while it waits to merge: with the threshold now at 0, a hit
        // could otherwise take the last points before state 27.
        for (TekiRecord* t : St3TwinRec)
            if (t) t->flags |= TEKI_FLAG_INVULNERABLE;
        c->timer = 60;
        s = 26;
    }
}

// 26: the pair merges.
void MergeStart(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (!TimerDone(c)) return;
    if (A()) St3TwinMoveSet(A(), St3TwinAMoveMerge);
    if (B()) St3TwinMoveSet(B(), St3TwinBMoveMerge);
    // Adds the last phase's hits to the totals, as PhaseStart does, but without a voice. TimeUp
    // does the same on the other way out; the controller takes the time-up only below state 27, so
    // the hits are not added twice.
    for (int i = 0; i < 2; ++i) St3TwinDamage[i] += St3TwinHits[i];
    s = 27;
}

// 27, 29: until the hit points are gone.
void Merged(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (c->hp <= 0) s = 30;
}

// 28: the time is up: both leave their attacks.
void TimeUp(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    BodyOff(A());
    BodyOff(B());
    if (A()) St3TwinMoveSet(A(), St3TwinAMoveTimeUp);
    if (B()) St3TwinMoveSet(B(), St3TwinBMoveTimeUp);
    for (int i = 0; i < 2; ++i) St3TwinDamage[i] += St3TwinHits[i];
    c->threshold = 0;
    GameBossEnd();
    s = 29;
}

// 30: the defeat: the fight's effects and bullets go, the bursts.
void Defeat(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    for (St3TwinWork* w : St3TwinW)
        if (w) w->sparks = 0;
    if (c->finalRing) {
        if (EffectLive(c->finalRing)) EffectKill(c->finalRing);
        c->finalRing = nullptr;
    }
    HudBossGaugeFree();
    GameBossEnd();
    for (TekiRecord* t : St3TwinRec)
        if (t) St3TwinAttackSet(t, nullptr, 0);
    for (St3TwinWork* w : St3TwinW) {
        if (!w) continue;
        if (w->arrival && EffectLive(w->arrival)) EffectKill(w->arrival);
        w->arrival = nullptr;
        const float p[4] = {w->tx, w->ty, DEPTH, 1.0f};
        EffectFlashBurstCreate(p);
    }
    c->timer = 100;
    s = 31;
}

// 31: 100 frames.
void DefeatWait(EffectRecord*, St3TwinControl* c) {
    int32_t& s = Phase();
    if (TimerDone(c)) s = 32;
}

// 32: when no item is left the task is told the fight is done.
void ItemsGone(EffectRecord*, St3TwinControl*) {
    int32_t& s = Phase();
    // The task hears of the end only when the items are gone, so what the kill dropped can still
    // be collected first.
    if (ItemActiveCount() == 0) {
        St3BossDone = 1;
        s = 33;
    }
}

// 33: until the task has played its end (it writes 34).
void Done(EffectRecord*, St3TwinControl*) {}

// 34: the defeat effect and the voice.
void DefeatShow(EffectRecord*, St3TwinControl*) {
    int32_t& s = Phase();
    // The defeat effect puts its light in slot 3 of both whole models, so the loop that takes it
    // off the glow nodes has to come after this call.
    St3TwinDefeatCreate(A() ? A()->model : nullptr, B() ? B()->model : nullptr);
    for (St3TwinWork* w : St3TwinW)
        if (w)
            for (St3TwinGlow& g : w->glow)
                if (g.node) krModelLightSet(3, g.node, nullptr);
    HudBossTimerClose();
    St3TwinDefeatWord = 1;
    const int b = VoiceBit();
    Voice(St3TwinDamage[0] < St3TwinDamage[1] ? 0x12C0D + b : 0x12C06 + b);
    s = 35;
}

// 35: when the defeat effect is over both twins go.
void DefeatEnd(EffectRecord*, St3TwinControl*) {
    int32_t& s = Phase();
    if (St3TwinDefeatWord == 0) {
        for (TekiRecord* t : St3TwinRec)
            if (t) t->id = 0;
        s = 36;
    }
}

// 36: the controller removes itself.
void Remove(EffectRecord* rec, St3TwinControl*) {
    St3LightPoolRemove();
    St3TwinCtl = nullptr;
    St3TwinCtlRecord = nullptr;
    EffectKill(rec);
}

using PhaseFn = void (*)(EffectRecord*, St3TwinControl*);
// The position in this table is the state number. Settle stands at 9, 17 and 21 and Merged at 27
// and 29. Inserting a row would shift the numbers that kFight's masks, the handlers and the stage
// task use.
constexpr PhaseFn kPhases[37] = {
    Open, ComeIn, Hold, Begin, OpeningWait, Opening, OrbitStart, Orbit, FirstBreak, Settle, SecondStart,
    SecondStand, DashStart, Dash, WideStart, Wide, SecondBreak, Settle, ThirdStart, Third, ThirdBreak, Settle,
    FourthStart, Fourth, FourthBreak, MergeWait, MergeStart, Merged, TimeUp, Merged, Defeat, DefeatWait, ItemsGone,
    Done, DefeatShow, DefeatEnd, Remove,
};

void ControllerState(EffectRecord* rec, St3TwinControl* c) {
    // The state is read once, so one handler runs per frame and a change it makes takes effect on
    // the next. A number outside 0 to 36 runs nothing.
    const int32_t s = Phase();
    if (s >= 0 && s < 37) kPhases[s](rec, c);
}

}  // namespace

// ================= public =================

int St3TwinRand16() { return int(krRand() & 0xFFFF); }
// Scales the 16 random bits to 0 up to n - 1 for a positive n: with n = 10, 65535 gives 9. The
// product stays within an int for n up to 32768.
int St3TwinRandN(int n) { return (St3TwinRand16() * n) >> 16; }
// Degrees to 16-bit angle units, where 65536 is a full turn: 90 gives 16384. The division
// truncates, so 1 gives 182.
int St3TwinDeg(int n) { return n * 65536 / 360; }

St3TwinWork* St3TwinWorkOf(const TekiRecord* twin) { return twin ? static_cast<St3TwinWork*>(twin->work) : nullptr; }
TekiRecord* St3TwinOther(const TekiRecord* twin) {
    const St3TwinWork* w = St3TwinWorkOf(twin);
    return w ? St3TwinRec[1 - w->which] : nullptr;
}

int32_t St3TwinTotal() { return GameHpScale(kFight.hp); }
// The pool value at which each phase ends. With a total of 46000 these are 32200, 18400, 9200 and
// 920. Dividing first keeps the numbers small and drops the remainder of the total, so a threshold
// can lie slightly below the exact share.
int32_t St3TwinThreshold(int32_t total, int phase) {
    switch (phase) {
    case 0: return total / 10 * 7;
    case 1: return total / 10 * 4;
    case 2: return total / 10 * 2;
    case 3: return total / 50;
    default: return 0;
    }
}

// Prepares one twin's motions per call, so the cost can be spread over several frames. The counter
// moves on even when the result is null, so a failed conversion is not tried again; after two
// calls it does nothing.
void St3TwinKeysPrepareNext() {
    if (gTwinKeysTried >= 2) return;
    const TwinConst& c = kTwin[gTwinKeysTried];
    gTwinKeys[gTwinKeysTried++] = krMotionKeysPrepare(c.model, c.motions, c.motionCount);
}

// Also puts the counter back to 0, so a later stage start can prepare the keys again.
void St3TwinKeysFree() {
    for (KRMOTION_KEYS*& k : gTwinKeys) {
        krMotionKeysFree(k);
        k = nullptr;
    }
    gTwinKeysTried = 0;
}

// Sets up the controller first and the twins after it. The clip tables must be filled before the
// INIT events because TwinInit attaches them to the models.
void St3TwinBossCreate() {
    ClipTablesFill();
    St3TwinPhase = 0;
    EffectRecord* r = EffectCreate();
    if (!r) {
        // Without a controller there is no fight: the task must not wait for ever.
        St3TwinPhase = 36;
        St3BossDone = 1;
        return;
    }
    auto* c = EffectUser<St3TwinControl>(r);
    std::memset(c, 0, sizeof *c);
    r->update = St3TwinController;
    r->draw = nullptr;
    // Its kill only forgets the shared pointers, so a stage sweep leaves none dangling.
    r->kill = [](EffectRecord* rec) {
        if (St3TwinCtlRecord == rec) {
            St3TwinCtlRecord = nullptr;
            St3TwinCtl = nullptr;
        }
    };
    c->total = c->hp = St3TwinTotal();
    c->threshold = St3TwinThreshold(c->total, 0);
    c->finalRing = nullptr;
    St3TwinCtl = c;
    St3TwinCtlRecord = r;
    const TekiEventFunc events[2] = {St3TwinAEvent, St3TwinBEvent};
    const TekiStepFunc updates[2] = {St3TwinAUpdate, St3TwinBUpdate};
    for (int i = 0; i < 2; ++i) {
        St3TwinRec[i] = nullptr;
        St3TwinW[i] = nullptr;
        // Four parts: part 0 is the body and parts 1 to 3 are the blade points placed by
        // St3TwinMoveStep. If the allocation fails the fight goes on with the slot left null.
        TekiRecord* t = TekiAlloc(4);
        if (!t) continue;
        t->id = TekiIdLargeNext();
        t->event = events[i];
        t->update = updates[i];
        t->draw = nullptr;
        St3TwinRec[i] = t;
        t->event(t, TEKI_MSG_INIT);
        // The work exists only after the INIT event has allocated it, so the shared pointer is
        // taken here. It stays null if that allocation failed.
        St3TwinW[i] = St3TwinWorkOf(t);
    }
    // Made once a stage: the fight has the memory back (and the keys are not made again).
    for (KRMOTION_KEYS*& k : gTwinKeys) {
        krMotionKeysFree(k);
        k = nullptr;
    }
    St3TwinGauge[0] = c->total * 20 / 100;
    St3TwinGauge[1] = c->total * 20 / 100;
    St3TwinGauge[2] = c->total * 30 / 100;
    St3TwinGauge[3] = c->total * 30 / 100;
    St3TwinHits[0] = St3TwinHits[1] = St3TwinDamage[0] = St3TwinDamage[1] = 0;
    St3BossDone = 0;
    St3TwinDefeatWord = 0;
    St3TwinLastState = -1;
    St3LightPoolCreate();
}

// One frame of the fight: note a change of state, run the state's handler, shake the bodies after
// the defeat, apply the time limit and report the state to the fight timer. The variable s refers
// to the shared phase itself, so the lines after the handler see the state it has just chosen.
void St3TwinController(EffectRecord* rec) {
    St3TwinControl* c = EffectUser<St3TwinControl>(rec);
    int32_t& s = St3TwinPhase;
    if (s != St3TwinLastState) {
        St3TwinLastState = s;
        ProcessingLoadBonus = s == 19 ? 3000 : 0;
    }
    ControllerState(rec, c);
    if (s == 36 && St3TwinCtl == nullptr) return;  // the record has gone back to the pool
    if (s >= 30) {
        // One random offset from -512 to 511 on each axis is used for both twins, so they shake
        // together. It is added to the target and not to the current place, so the shake does not
        // drift.
        const int32_t dx = (St3TwinRand16() >> 6) - 512, dy = (St3TwinRand16() >> 6) - 512;
        for (TekiRecord* t : St3TwinRec) {
            St3TwinWork* w = St3TwinWorkOf(t);
            if (!w) continue;
            t->part(0)->x = int32_t(w->tx) + dx;
            t->part(0)->y = int32_t(w->ty) + dy;
        }
    }
    // This comes after the handler and overrides its choice, so time running out wins over a
    // threshold reached in the same frame. Once the pair has merged, state 27 and above, the limit
    // no longer ends the fight this way.
    if (s < 27 && GameBossTimeUp()) s = 28;
    StageFightTimerSet(kFight, s);
}

// Any message other than INIT and HIT releases the twin, so a new message code sent to the twins
// would need its own branch here and in St3TwinBEvent.
void St3TwinAEvent(TekiRecord* twin, int code) {
    if (code == TEKI_MSG_INIT) TwinInit(twin, 0);
    else if (code == TEKI_MSG_HIT) TwinHit(twin);
    else TwinRelease(twin);
}
void St3TwinBEvent(TekiRecord* twin, int code) {
    if (code == TEKI_MSG_INIT) TwinInit(twin, 1);
    else if (code == TEKI_MSG_HIT) TwinHit(twin);
    else TwinRelease(twin);
}
void St3TwinAUpdate(TekiRecord* twin) { TwinUpdate(twin); }
void St3TwinBUpdate(TekiRecord* twin) { TwinUpdate(twin); }

// Changes the move and clears what the last one may have left behind: the turn, the blade, the
// easing rate, the trailing shots and the looped sound. A caller that wants another first step or
// rate has to write it after this call.
void St3TwinMoveSet(TekiRecord* twin, St3TwinFunc move) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    w->move = move;
    w->moveStep = 0;
    w->turnTarget = 0;
    w->blade = 0;
    w->moveRate = 0.5f;
    for (TamaRecord*& b : w->trailShot)
        if (b) {
            HantamaOwnerSet(b, nullptr);
            HantamaStop(b);
            b = nullptr;
        }
    SoundStop(SND_LOOP);
}

// The handler is not run directly: St3TwinAttackRun takes the frame slot and counts the delay
// before it hands over. A null handler silences the twin once the delay is over.
void St3TwinAttackSet(TekiRecord* twin, St3TwinFunc handler, int delay) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    w->atkDelay = delay;
    w->frame = St3TwinAttackRun;
    w->atkStep = 0;
    w->pending = handler;
    // On the easy mode the handler is exchanged for its easy counterpart from the table. One that
    // has no row there is used as it is.
    if (Easy() && handler)
        for (const St3TwinEasyRow& row : St3TwinEasyTable)
            if (row.normal == handler) {
                w->pending = row.easy;
                break;
            }
}

void St3TwinAttackRun(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    if (w->atkDelay != 0) {
        --w->atkDelay;
        return;
    }
    // The handler takes over the slot and runs in this same step. A delay of 60 gives 60 idle
    // steps with the attack starting on the 61st, and a delay of 0 starts it on the first.
    w->frame = w->pending;
    if (w->frame) w->frame(twin);
}

// Moves the twin towards the targets its move handler has set: place, turn, blade parts, trailing
// shots and the body's untouchable time. The model is placed from the integer body position, so
// picture and hit area agree.
void St3TwinMoveStep(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    TekiPart* body = twin->part(0);
    // Goes moveRate / 8 of the remaining way per step: at the rate 0.5, a body at 0 with a target
    // of 16000 moves to 1000. The clamps stop an overshoot at high rates. The cast drops
    // fractions, so the body can come to rest a few units short of its target.
    auto ease = [&](int32_t pos, float target) {
        const float p = float(pos);
        if (p < target) {
            float n = p + w->moveRate * (target - p) / 8.0f;
            if (n > target) n = target;
            return int32_t(n);
        }
        if (p > target) {
            float n = p - w->moveRate * (p - target) / 8.0f;
            if (n < target) n = target;
            return int32_t(n);
        }
        return pos;
    };
    body->x = ease(body->x, w->tx);
    body->y = ease(body->y, w->ty);
    KROBJECT* m = twin->model;
    if (m) {
        m->pos[0] = float(body->x) * TO_WORLD;
        m->pos[1] = float(body->y) * TO_WORLD;
        m->pos[2] = w->depth;
        m->pos[3] = 1.0f;
    }
    // The turn is kept in radians but eased in 16-bit angle units; 10430.378 is 65536 divided by a
    // full turn in radians.
    const int a = int(int16_t(uint16_t(int32_t(w->turn * 10430.378f) & 0xFFFF)));
    int d = int(int16_t(uint16_t(w->turnTarget & 0xFFFF))) - a;
    while (d > 0x8000) d -= 0x10000;
    while (d < -0x8000) d += 0x10000;
    // The difference has been wrapped to the shorter way round and an eighth of it is taken. From
    // 0x7000 to 0x9000 it is 8192 and not -57344, so the twin turns on by 1024 through the half
    // turn.
    int n = a + d / 8;
    while (n > 0x7FFF) n -= 0x10000;
    while (n < -0x8000) n += 0x10000;
    w->turn = float(n) * 6.2831853f / 65536.0f;
    // The lean follows the turn: 0.42 when facing forward, about 0 at a quarter turn and about
    // -0.42 at a half turn.
    w->tilt = 0.42f - std::fabs(w->turn) * 0.2675f;
    if (m) {
        krObjectRotVecSet(w->tilt, w->turn, w->roll, m);
        m->scale[0] = m->scale[1] = m->scale[2] = w->scale;
    }
    // Distances of the three blade points along node 23's axis. With a radius of 12 they cover
    // most of the length from 0 to 80 that the trail is drawn along.
    static const float kBlade[3] = {16, 40, 64};
    for (int i = 1; i <= 3; ++i) {
        TekiPart* p = twin->part(i);
        if (w->blade) {
            St3TwinAxisPoint(twin, kBlade[i - 1], &p->x, &p->y);
            p->radius = 12;
            p->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
            p->kind = 0;
            p->ox = p->oy = p->oz = 0;
        } else {
            p->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        }
    }
    // Steers the trailing shots: while a shot has steps left its heading turns by its own amount.
    // When they run out the link to the slot is cut, the shot is stopped and the slot is free for
    // St3TwinTrailShot.
    for (int i = 0; i < ST3_TRAIL_SHOTS; ++i) {
        TamaRecord* b = w->trailShot[i];
        if (!b) continue;
        if (w->trailLeft[i] != 0) {
            --w->trailLeft[i];
            w->trailHeading[i] = (w->trailHeading[i] + w->trailTurn[i]) & 0xFFFF;
            b->heading = uint16_t(w->trailHeading[i]);
        } else {
            HantamaOwnerSet(b, nullptr);
            HantamaStop(b);
            w->trailShot[i] = nullptr;
        }
    }
    // The first test keeps a countdown at rest from going below 0. After BodyOff sets 40, the 40th
    // step turns the body back on.
    if (w->bodyCountdown != 0 && --w->bodyCountdown == 0) body->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
}

// Turns a distance along node 23's axis into part coordinates through the node's world matrix,
// computed afresh for the call. Without the model or the node the answer is the body's own place,
// and without a twin it is 0, 0.
void St3TwinAxisPoint(TekiRecord* twin, float z, int32_t* x, int32_t* y) {
    KROBJECT* node = twin && twin->model ? krObjectSearchByID(twin->model, 23) : nullptr;
    if (!node) {
        *x = twin ? twin->part(0)->x : 0;
        *y = twin ? twin->part(0)->y : 0;
        return;
    }
    KRMATRIX m;
    krObjectWorldMatrixCalc(node, &m);
    const KRVECTOR in{0, 0, z};
    KRVECTOR out;
    krPointTransform(&m, &in, &out);
    *x = int32_t(out.x * 2560000.0f);
    *y = int32_t(out.y * 2560000.0f);
}

// Puts a new shot into the first free slot. With all slots taken, or when no shot can be made,
// nothing is fired and the caller is not told.
void St3TwinTrailShot(TekiRecord* twin, int32_t x, int32_t y, int life, int heading, int turn) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    for (int i = 0; i < ST3_TRAIL_SHOTS; ++i) {
        if (w->trailShot[i]) continue;
        TamaRecord* b = HantamaCreate(x, y, uint32_t(heading & 0xFFFF), 1.0f, life, 1);
        if (!b) return;
        w->trailShot[i] = b;
        HantamaOwnerSet(b, &w->trailShot[i]);
        w->trailHeading[i] = heading & 0xFFFF;
        w->trailTurn[i] = turn;
        // The slot is kept 120 steps longer than the life passed to the shot, after which
        // St3TwinMoveStep lets it go.
        w->trailLeft[i] = life + 120;
        return;
    }
}

// Answers 1 while a dash is still under way. Each call uses up one count of the dash, so it should
// be asked once per step.
int St3TwinDashing(TekiRecord* twin) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w || w->dash == 0) return 0;
    --w->dash;
    const TekiPart* b = twin->part(0);
    const int32_t tx = int32_t(w->tx), ty = int32_t(w->ty);
    // Arrival means that body and target lie in the same 4096-unit cell on both axes, not that
    // they are close: 5000 and 8000 count as arrived, 4095 and 4096 do not. The loose test also
    // allows for the few units the easing may leave.
    return ((b->x ^ tx) & ~0xFFF) != 0 || ((b->y ^ ty) & ~0xFFF) != 0 ? 1 : 0;
}

void St3PolarPoint(St3PolarRecord* p) {
    p->x = St3PolarX(p);
    p->y = St3PolarY(p);
}
float St3PolarX(const St3PolarRecord* p) { return p->cx + p->radius * krCos16(int(int16_t(uint16_t(p->angle)))); }
float St3PolarY(const St3PolarRecord* p) { return p->cy + p->radius * krSin16(int(int16_t(uint16_t(p->angle)))); }

bool St3TwinBothSettled() {
    const St3TwinWork* a = St3TwinW[0];
    const St3TwinWork* b = St3TwinW[1];
    // Both steps at 3 give 6, and a missing twin counts as 3. Because the sum is tested, this
    // relies on a break move that does not step past 3.
    return (a ? a->moveStep : 3) + (b ? b->moveStep : 3) == 6;
}

void St3TwinClip(TekiRecord* twin, int row, int blend, int repeats) {
    if (twin && twin->model && twin->model->userArg) MotionClipPlay(twin->model, blend, row, repeats);
}
bool St3TwinClipDone(TekiRecord* twin) {
    // A twin without a model or clips reads as finished, so a move that waits for the end of a
    // clip is not held up by it.
    if (!twin || !twin->model || !twin->model->userArg) return true;
    return (static_cast<MotionClip*>(twin->model->userArg)->flags & MOTIONCLIP_DONE) != 0;
}
void St3TwinTrailOn(TekiRecord* twin, bool on) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    if (on) {
        w->trail.maxFrames = 32;
    } else {
        // The recorded points are dropped as well, so switching the trail on again does not draw a
        // ribbon from the place where it last ended.
        w->trail.filled = 0;
        w->trail.maxFrames = 0;
    }
}
void St3TwinFace(TekiRecord* twin, int32_t x, int32_t y) {
    St3TwinWork* w = St3TwinWorkOf(twin);
    if (!w) return;
    const float to[2] = {float(x), float(y)};
    const float from[2] = {w->tx, w->ty};
    (void)from;
    const float at[2] = {float(twin->part(0)->x), float(twin->part(0)->y)};
    // The angle is taken from where the body is now and not from its target, with a quarter turn
    // added to get the model's facing. St3TwinMoveStep then turns the twin towards it by an eighth
    // per step.
    w->turnTarget = (PointAngle(to, at) + 0x4000) & 0xFFFF;
}
void St3TwinShot(int kind, int32_t x, int32_t y, int speed, int angle) {
    // A kind outside the table or without a spawn function fires nothing.
    if (kind < 0 || kind >= TAMA_KINDS || !BulletSpawnTable[kind]) return;
    BulletSpawnTable[kind](x, y, kind, speed, uint32_t(angle & 0xFFFF));
}
// The point at distance d and angle a from x, y, with d in steps of 256 position units: d = 40 at
// angle 0 lies 10240 to the right.
void St3TwinOut(int32_t x, int32_t y, int a, int d, int32_t* ox, int32_t* oy) {
    *ox = x + int32_t(float(d * 256) * krCos16(a));
    *oy = y + int32_t(float(d * 256) * krSin16(a));
}

// ---- defeat sequence ----
namespace {
struct DefeatUser {
    KROBJECT* model[2];
    float pos[4];
    int32_t state, counter;
    float level;
    KROBJECT* light;
};
void DefeatUpdate(EffectRecord* r) {
    DefeatUser* u = EffectUser<DefeatUser>(r);
    // The counter runs from the start of the sequence and is not reset between the states, so the
    // limits 30, 180 and 240 below are counted from the beginning and must rise.
    ++u->counter;
    FadeLayer& f = FadeFlashLayer();
    const float z = -1.43f;
    switch (u->state) {
    case 0:
        FadeFlashStart(12, 255, 255, 255, 255, z);
        u->state = 1;
        break;
    case 1:
        // The flash layer's own counter tells when the screen is fully white; the next state then
        // fades it out from there.
        if (f.counter >= f.length) u->state = 2;
        break;
    case 2:
        FadeFlashStart(12, 0, 255, 255, 255, z);
        Voice(0xD604);
        u->state = 3;
        break;
    case 3:
        if (u->counter > 30) u->state = 4;
        break;
    case 4:
        EffectGlowDiscCreate(u->pos);
        u->state = 5;
        break;
    case 5:
        // The light gains 0.1 a step from 0.4 until the counter passes 180, so both models
        // brighten steadily towards the final burst.
        u->level += 0.1f;
        if (u->light) krLightColorRGBSet(u->light, u->level, u->level, u->level);
        if ((u->counter & 1) == 0) EffectSmokeAt(u->pos);
        if (u->counter > 180) u->state = 6;
        break;
    case 6:
        FadeFlashStart(5, 255, 255, 255, 255, z);
        PadVibrate(90);
        u->state = 7;
        break;
    case 7:
        if (f.counter >= f.length) u->state = 8;
        break;
    case 8: {
        Voice(0xD605);
        const float orient[4] = {0, 0, 0, 0};
        EffectShockRingCreate(u->pos, orient, 50, 70, 0.00015f, 0, 60, 0.0032f);
        EffectTexRingAt(u->pos);
        EffectSpinModelCreate(u->pos);
        EffectPointBurstCreate(1024, u->pos, 0, 0.0005f, 120, 240);
        FadeFlashStart(64, 0, 255, 255, 255, z);
        u->state = 9;
        break;
    }
    case 9:
        EffectGlowSparkAt(u->pos);
        EffectSpinGlowAt(u->pos);
        if (u->counter > 240) u->state = 10;
        break;
    default:
        // Releases state 35, which then lets the twins go. Clearing the word at the end keeps the
        // models in place for as long as the effect lights them.
        St3TwinDefeatWord = 0;
        EffectKill(r);
        break;
    }
}
void DefeatKill(EffectRecord* r) {
    DefeatUser* u = EffectUser<DefeatUser>(r);
    // Only a model its twin still holds may be touched (a stage sweep may have freed them).
    for (KROBJECT* m : u->model)
        for (TekiRecord* t : St3TwinRec)
            if (m && u->light && t && t->model == m) krModelLightSet(3, m, nullptr);
    if (u->light) krObjectDestroy(u->light);
    u->light = nullptr;
}
}  // namespace

// Starts the defeat effect at the centre of the field, at twin A's depth when its model exists.
// Either model may be null and is then passed over.
void St3TwinDefeatCreate(KROBJECT* modelA, KROBJECT* modelB) {
    EffectRecord* r = EffectCreate();
    if (!r) {
        St3TwinDefeatWord = 0;
        return;
    }
    DefeatUser* u = EffectUser<DefeatUser>(r);
    std::memset(u, 0, sizeof *u);
    r->update = DefeatUpdate;
    r->draw = nullptr;
    r->kill = DefeatKill;
    u->model[0] = modelA;
    u->model[1] = modelB;
    u->pos[0] = 0, u->pos[1] = 0, u->pos[2] = modelA ? modelA->pos[2] : DEPTH, u->pos[3] = 1.0f;
    u->level = 0.4f;
    u->light = krLightCreate();
    if (u->light) {
        krLightColorRGBSet(u->light, 0.4f, 0.4f, 0.4f);
        if (auto* l = static_cast<KRLIGHT*>(u->light->typeData)) l->level = 0.2f;
    }
    for (KROBJECT* m : u->model)
        if (m) {
            // One light is shared by both models and replaces each twin's hit flash light in slot
            // 3, so DefeatUpdate can brighten the pair through a single object.
            krModelLightSet(3, m, u->light);
            krModelDrawModeSet(m, 3);
        }
}
