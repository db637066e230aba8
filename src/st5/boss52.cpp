// Stage 5's final boss (boss52.h): a dispatch over one function per phase, its limits in one
// fight row and its phases, thresholds and voice lines in tables. The boss sees itself through
// its own camera; the renderer projects that camera with a focal length of 640 / (2 tan(fov /
// 2)) pixels, so the field position uses that length (the camera record's own 512-based
// distance is not what the picture is drawn with).
#include "src/st5/boss52.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st5/boss52tama.h"
#include "src/st5/st5.h"
#include "src/st5/st5eff52.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Runs the boss as a state machine held in one work block. Boss52Create sets up the record and its
// init message builds the model, glow, gauge, timer and camera. After that each Boss52Update
// places the model and hit part from the block, then runs the function that kPhases gives for the
// current phase. Phases change only through Boss52PhaseSet, which Enter, Stagger, Hit and the time
// limit call, so an attack phase lasts until a hit or the clock ends it. Death plays the ending on
// a single frame count and then sets St5BossDone.
const float Boss52Focal = float(640.0 / (2.0 * std::tan(0.5670935)));
int Boss52ClearFlag = 0;
float Boss52Turn = 0;
int Boss52DischargeCount = 0;
KROBJECT* Boss52Camera = nullptr;
TekiRecord* Boss52Record = nullptr;

const Boss52Voice Boss52VoiceTable[25] = {
    {0x12F00, 214}, {0x12F01, 255}, {0x12F02, 423}, {0x12F03, 208}, {0x12F04, 218}, {0x12F05, 349}, {0x12F06, 113},
    {0x12F07, 124}, {0x12F08, 113}, {0x12F09, 249}, {0x12F0A, 91},  {0x12F0B, 180}, {0x12F0C, 274}, {0x12F0D, 210},
    {0x12F0E, 249}, {0x12F0F, 192}, {0x12F10, 422}, {0x12F11, 216}, {0x12F12, 298}, {0x12F13, 406}, {0x12F14, 247},
    {0x12F15, 202}, {0x12F16, 409}, {0x12F17, 168}, {0x12F18, 321}};

namespace {

using W = Boss52Work;

// The limit runs in the attack phases 1..7 (not in the entry, the staggers or the destruction).
constexpr StageFight kFight = {BOSS52_TIME_LIMIT, StageFightStates(1, 7), 0, 90000, 6, BOSS52_KILL_SCORE};
constexpr uint32_t kSoundStagger = 0xD609, kSoundNoDamage = 0x3501, kSoundBeat = 0x1619, kSoundArrive = 0x1618,
                   kSoundHum = 0x169B, kSoundClose = 0x161C, kSoundEnd = 0x161D, kSoundDischarge = 0xB794;

// Slots stay null outside the boss's life, and slot 8 stays null throughout, so code that draws
// with an entry tests it first.
KRTEXTURE* gTex[BOSS52_TEXTURES];
void* gAnim[BOSS52_ANIMS];

float R() { return EffectRandR(); }
int R16() { return int(krRand() & 0xFFFF); }

// ---- resources ----
void ResourceLoad() {
    // Picture 8 of the run is the stage's rain curtain, which the boss never draws.
    for (int i = 0; i < BOSS52_TEXTURES; ++i)
        gTex[i] = i == 8 ? nullptr : krTextureGetByID(FileId(BOSS52_TEX_FIRST + uint32_t(i)));
    for (int i = 0; i < BOSS52_ANIMS; ++i) gAnim[i] = krFileMeMOpenByID(FileId(BOSS52_ANIM_FIRST + uint32_t(i)));
}
// Clears each slot after giving it back, so Boss52Texture and Boss52Animation return null from
// here on instead of a stale pointer.
void ResourceFree() {
    for (KRTEXTURE*& t : gTex) {
        krTextureRelease(t);
        t = nullptr;
    }
    for (void*& a : gAnim) {
        if (a) krFileMemClose(a);
        a = nullptr;
    }
}

// ---- camera ----
void CameraCreate() {
    KROBJECT* c = krCameraCreate();
    Boss52Camera = c;
    if (!c) return;
    const KRQUATERNION q = {0.7071f, 0, 0, 0.7071f};
    krObjectQuatSet(&q, c);
    // The factor is 65536 / (2 pi), which turns radians into a 16-bit angle: 1.1341871 becomes
    // about 11830. Boss52Focal is built from half of the same field of view, so the two must
    // change together or the hit part drifts off the picture.
    krCameraFovSet(c, int(BOSS52_FOV * 10430.378f));
    // The scene keeps the play field's camera: only the boss's model and effects draw through
    // this one (the players' ships and the other field models would vanish in it).
}
// The camera object may already be destroyed when this runs, hence the check before destroying it.
// Clearing the pointer makes a second call do nothing.
void CameraDestroy() {
    if (!Boss52Camera) return;
    if (!krObjectIsDestroy(Boss52Camera)) krObjectDestroy(Boss52Camera);
    Boss52Camera = nullptr;
}

// ---- pieces ----
void PieceShow(W* w, int first, int last, bool on) {
    // Both ends of the range are included: 8 to 15 are the outer pieces and 0 to 7 the core. A
    // piece whose node was not found in the model is skipped.
    for (int i = first; i <= last; ++i)
        if (w->piece[i].node) krObjectVisibleSet(w->piece[i].node, on ? 1 : 0);
}
// Writes the scale to the piece record and to the live node together, so the two agree. A missing
// node still gets its record updated.
void PieceScale(Boss52Piece& p, float x, float y, float z) {
    p.scale[0] = x, p.scale[1] = y, p.scale[2] = z;
    if (p.node) p.node->scale[0] = x, p.node->scale[1] = y, p.node->scale[2] = z;
}
void PieceColour(W* w, int first, int last, float level) {
    const float c[4] = {level, level, level, level};
    for (int i = first; i <= last; ++i) {
        KROBJECT* n = w->piece[i].node;
        // The colour calls are made on nodes of the model type only; other nodes in the range keep
        // their look. The level goes into all four components, so a falling level fades the piece
        // as a whole.
        if (!n || n->objtype != KRMO_OBJTYPE) continue;
        krModelColorEnable(n, 1);
        krModelColorSet(c, n);
    }
}

constexpr float kTurnY[14] = {0.006f,  -0.006f, 0.006f,  -0.003f, 0.009f,  -0.009f, 0.006f,
                              -0.006f, 0.003f,  -0.003f, -0.003f, 0.003f,  0.003f,  -0.003f};
// Advances the pieces' own motion by one step and writes it to the nodes. The bob angles run in
// opposite directions at 182 of 65536 a call, so pieces 4 and 5 complete a bob in about 360 calls.
void NodeStep(W* w) {
    for (int i = 0; i < 14; ++i) w->piece[i].rot[1] += kTurnY[i];
    w->piece[14].rot[1] += 0.01005f;
    w->piece[15].rot[0] += 0.01003f;
    w->bobA = uint16_t(w->bobA - 182);
    w->bobB = uint16_t(w->bobB + 182);
    w->piece[4].pos[1] = 5.0f * krSin16(w->bobA);
    w->piece[5].pos[1] = 5.0f * krSin16(w->bobB);
    if (w->heartOn) {
        // The heartbeat speeds up as hit points fall: the phase step is 728 at full health, 4004
        // at half and 7281 at zero. Past 0x7FFF the step is halved, so the second half of a beat
        // takes twice as long as the first.
        const int v = int((1.0f - float(w->hp) / float(w->hpMax)) * 6553.0f + 728.0f);
        const float s = 0.92f + 0.08f * krCos16(w->heartPhase);
        w->heartPhase += w->heartPhase > 0x7FFF ? v / 2 : v;
        if (w->heartPhase >= 0x10000) {
            w->heartPhase = 0;
            // The beat sound plays on every second completed cycle, not on each one.
            if (++w->beats % 2 == 0) GameSoundPlay(kSoundBeat);
        }
        // The pulse runs between 0.84 and 1.0 and rewrites the scale of pieces 0 to 3 on each call
        // while heartOn is set. Another scale for these pieces holds only if it is written later
        // in the same update, as Death does.
        for (int i = 0; i < 4; ++i) PieceScale(w->piece[i], s, s, s);
    }
    for (Boss52Piece& p : w->piece) {
        if (!p.node) continue;
        krObjectRotVecSet(p.rot[0], p.rot[1], p.rot[2], p.node);
        // Only pieces 4 and 5 have their height driven from here; the others keep the position
        // stored in the model.
        if (&p == &w->piece[4] || &p == &w->piece[5]) p.node->pos[1] = p.pos[1];
    }
}

// ---- voice lines ----
struct VoiceRow {
    int phase, first, last, cut, cutShort, shortEnd;  // cut: no more lines below cut % of max
};
constexpr VoiceRow kVoices[6] = {{1, 0, 2, 85, 0, 0},    {2, 3, 7, 69, 73, 4}, {3, 8, 10, 51, 0, 0},
                                 {4, 11, 13, 33, 0, 0}, {5, 14, 17, 15, 0, 0}, {6, 18, 23, 3, 0, 0}};
void VoiceStep(W* w) {
    if (!GameDemoCheck()) return;
    for (const VoiceRow& r : kVoices) {
        if (r.phase != w->phase) continue;
        // Step 0 is visible here for one update only, because this runs before the phase function
        // that moves the step on. That update is what loads the phase's range of lines.
        if (w->step == 0) w->voiceNext = r.first, w->voiceEnd = r.last;
        if (r.cutShort && w->hp < w->hpMax * r.cutShort / 100) w->voiceEnd = std::min(w->voiceEnd, r.shortEnd);
        // An end of -1 lies below any line index, so the test further down lets nothing more
        // start. A line that is already playing is not stopped.
        if (w->hp < w->hpMax * r.cut / 100) w->voiceEnd = -1;
    }
    if (w->phase == BOSS52_DEATH_PHASE && w->step == 1) w->voiceNext = w->voiceEnd = 24;
    // The game's step counter, not the frame clock: a replay plays its lines at the same steps.
    if (w->voiceNext > w->voiceEnd || w->voiceNext > 24 || GameStepCounter <= w->voiceTime) return;
    const Boss52Voice& v = Boss52VoiceTable[w->voiceNext];
    GameSoundPlay(v.id);
    w->voiceTime = GameStepCounter + v.frames + 60;
    ++w->voiceNext;
    ++w->voicesPlayed;
}

// ---- discharges ----
struct Discharge {
    const W* boss;
    float ang[3], rate[3];
    int life, seed;
};
void DischargeUpdate(EffectRecord* rec) {
    auto* d = EffectUser<Discharge>(rec);
    for (int i = 0; i < 3; ++i) d->ang[i] += d->rate[i];
    // A fresh seed from 0 to 1601 each update gives the strip a new shape every frame. The random
    // number is drawn here and not in the draw function, so drawing has no effect on the game's
    // random sequence.
    d->seed = (R16() * 1602) >> 16;
    if (--d->life > 0) return;
    // The discharges share one looping sound. The last one to expire stops it, and DischargeCreate
    // starts it when the count leaves zero, so each creation must be matched by one decrement here
    // or by the reset in Destroy.
    if (--Boss52DischargeCount <= 0) {
        Boss52DischargeCount = 0;
        SoundStop(kSoundDischarge);
    }
    EffectKill(rec);
}
// A jagged strip of 64 segments along +y from the boss, its wiggle a hash of the seed (the
// draw never touches the game's generator).
void DischargeDraw(EffectRecord* rec) {
    auto* d = EffectUser<Discharge>(rec);
    if (!d->boss) return;
    KRMATRIX view, m;
    krCameraViewGet(Boss52Camera, &view);
    krMatrixIdentity(&m);
    m.m[3][0] = d->boss->x, m.m[3][1] = d->boss->y, m.m[3][2] = d->boss->z;
    krMatrixRotateXYZ(&m, &m, d->ang[0], d->ang[1], d->ang[2]);
    KRMATRIX t;
    krMatrixIdentity(&t);
    // Applied before the rotation, this shifts the strip along its own axis: it begins 1.5 units
    // from the boss's centre and ends at 8.0, whichever way it points.
    t.m[3][1] = 1.5f;
    krMatrixMultiply(&m, &t, &m);
    krMatrixMultiply(&krMatrixCurrent, &m, &view);
    // Two vertices for each of the 65 points that bound 64 segments. A change of segment count
    // must also reach the loop, the divisor and the draw call.
    KRPRIMVERTEX v[130];
    const float len = 6.5f, half = 0.1f;
    for (int i = 0; i <= 64; ++i) {
        const float t0 = float(i) / 64.0f;
        const uint32_t h = uint32_t(d->seed + 1) * 2654435761u ^ uint32_t(i) * 40503u;
        // A smooth wave of six periods and 0.3 amplitude, plus a hashed offset of at most 0.1 per
        // point that makes the edge jagged.
        const float wig = 0.3f * std::sin(t0 * 6.0f * 6.2831853f + float(d->seed)) +
                          0.1f * (float(h >> 16 & 0xFF) / 128.0f - 1.0f);
        // Alpha rises from 0 at both ends to 128 in the middle, at point 32, so the strip has no
        // hard ends.
        const float fade = std::sin(t0 * 3.14159265f);
        const uint32_t a = uint32_t(128.0f * fade) << 24;
        v[2 * i] = {wig - half, t0 * len, 0, 0, 0, a | 0xC0D0FF};
        v[2 * i + 1] = {wig + half, t0 * len, 0, 0, 0, a | 0xC0D0FF};
    }
    gPacketTexture = gTex[7] ? gTex[7]->device : -1;
    krDeviceBlendModeSet(0);
    krPrimitiveDraw(v, nullptr, 130, 0x87);
}
void DischargeCreate(const W* w, int life) {
    EffectRecord* rec = EffectCreate();
    if (!rec) return;
    rec->update = DischargeUpdate;
    rec->draw = DischargeDraw;
    rec->kill = nullptr;
    auto* d = EffectUser<Discharge>(rec);
    d->boss = w;
    d->ang[0] = R() * 6.28f, d->ang[1] = 0, d->ang[2] = R() * 6.28f;
    d->rate[0] = R() * 0.04f - 0.02f, d->rate[1] = 0, d->rate[2] = R() * 0.04f - 0.02f;
    d->life = life;
    d->seed = 0;
    if (Boss52DischargeCount++ == 0) GameSoundPlay(kSoundDischarge);
}

// ---- phases ----
W* Work(TekiRecord* boss) { return Boss52WorkOf(boss); }
void Next(W* w) { ++w->step; }
void Position(const W* w, float p[4]) { p[0] = w->x, p[1] = w->y, p[2] = w->z, p[3] = 1.0f; }
void FieldPoint(const W* w, int32_t* x, int32_t* y) {
    float fx, fy;
    Boss52FieldPosOf(w, &fx, &fy);
    *x = int32_t(fx), *y = int32_t(fy);
}
// Shared opening of the six attack phases. Boss52PhaseSet raises the clear flag, which stays up
// through a stagger and is lowered here in the first frame of the next attack. This call must
// therefore come before the phase creates its emitters, or they would be born with the flag still
// up.
void AttackCommon(W* w) {
    w->rot[0] = 0.3f;
    w->rot[1] -= 0.001f;
    w->rot[2] += 0.001f;
    Boss52Turn += 10.43f;
    if (w->step == 0) Boss52ClearFlag = 0;
}

// Shows the piece, waits out its delay, grows it past full size to 1.1 and settles it back to 1.0.
// A delay of 8 gives eight calls that return false, and growth starts within the ninth. Once state
// 4 is reached, further calls keep returning true, which Enter needs because the pieces finish at
// different times.
bool GrowStep(Boss52Grow& g, Boss52Piece& p) {
    if (g.state == 0) {
        if (g.obj) krObjectVisibleSet(g.obj, 1);
        g.state = 1;
    }
    if (g.state == 1) {
        if (g.delay-- > 0) return false;
        g.state = 2;
    }
    if (g.state == 2) {
        g.scale = EaseToward(0.01f, 0.02f, g.scale, 1.1f);
        if (g.scale >= 1.1f) g.state = 3;
    } else if (g.state == 3) {
        g.scale = EaseToward(0.002f, 0.01f, g.scale, 1.0f);
        if (g.scale <= 1.0f) g.state = 4;
    }
    PieceScale(p, g.scale, g.scale, g.scale);
    return g.state == 4;
}
// Grows one axis from 0 to 1 while the other two stay at full size. It uses the same record type
// as GrowStep but ignores the delay and has no overshoot.
bool StretchStep(Boss52Grow& g, Boss52Piece& p) {
    if (g.state == 0) {
        if (g.obj) krObjectVisibleSet(g.obj, 1);
        g.state = 1;
    }
    g.scale = EaseToward(0.002f, 0.02f, g.scale, 1.0f);
    if (g.axis) PieceScale(p, g.scale, 1, 1);
    else PieceScale(p, 1, g.scale, 1);
    return g.scale >= 1.0f;
}

void Enter(TekiRecord* boss) {
    W* w = Work(boss);
    switch (w->step) {
    case 0: {
        constexpr int delays[6] = {8, 8, 4, 4, 0, 0};
        for (int i = 0; i < 6; ++i) {
            Boss52Piece& p = w->piece[8 + i];
            PieceScale(p, 0, 0, 0);
            w->grow[i] = {p.node, 0, delays[i], 0.0f, 0};
        }
        for (int i = 0; i < 2; ++i) {
            Boss52Piece& p = w->piece[14 + i];
            PieceScale(p, 0, 0, 0);
            w->stretch[i] = {p.node, 0, 0, 0.0f, i == 0 ? 0 : 1};
        }
        // The outer pieces stay hidden until step 3, where GrowStep and StretchStep show them at
        // scale 0.
        PieceShow(w, 8, 15, false);
        w->swingAngle = 0;
        w->swingSpeed = 0.05f;
        Next(w);
        break;
    }
    case 1:
        w->y += 0.05f;
        // Starting from -8 at 0.05 a frame, the rise takes about 160 frames. Setting y to exactly
        // 0 removes the overshoot before the swing adds to it.
        if (w->y >= 0) w->y = 0, Next(w);
        break;
    case 2:
        // 3476.7935 is a third of 65536 / (2 pi), so the angle turns by speed / 3 radians a frame
        // and the path is an arc of radius 3. A quarter turn carries the boss from y 0, z -5 to
        // about y 3, z -8, where the attacks take place.
        w->swingAngle = int(float(w->swingAngle) - w->swingSpeed * 3476.7935f);
        w->z += w->swingSpeed * krSin16(w->swingAngle);
        w->y += w->swingSpeed * krCos16(w->swingAngle);
        // With this braking the boss can travel at most 0.05 x 0.05 / (2 x 0.00025) = 5 units,
        // little more than the 4.71 of the quarter arc. A lower start speed or stronger braking
        // could halt the swing before the angle that ends this step.
        w->swingSpeed -= 0.00025f;
        if (w->swingAngle < -16383) GameSoundPlay(kSoundArrive), Next(w);
        break;
    case 3: {
        bool done = true;
        // The call stands to the left of && so that it runs for every piece. With done first, one
        // unfinished piece would hold back all those after it.
        for (int i = 0; i < 6; ++i) done = GrowStep(w->grow[i], w->piece[8 + i]) && done;
        for (int i = 0; i < 2; ++i) done = StretchStep(w->stretch[i], w->piece[14 + i]) && done;
        if (done) Next(w);
        break;
    }
    default:
        w->heartOn = 1;
        // The hit part has no flags until now, so the boss can be neither hit nor touched during
        // its entry.
        boss->part(0)->flags = TEKI_PART_HITTABLE | TEKI_PART_TOUCH;
        Boss52PhaseSet(boss, 1);
        break;
    }
}

void Phase1(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    if (w->step == 0) {
        Boss52FanEmitterCreate(w, 0);
        Boss52FanEmitterCreate(w, 1);
        w->fanSide = 0;
        w->fanScale = 1.0f;
        Next(w);
        return;
    }
    w->fanScale = std::max(0.0f, w->fanScale - 0.0008333f);
    // The interval shrinks from 300 frames to 180 while fanScale falls to 0 over about 1200
    // frames. It shrinks during the wait as well, so the first side emitter comes at count 273,
    // not 300. The sides alternate, beginning with 0.
    if (++w->count > int(w->fanScale * 120.0f + 180.0f)) {
        w->count = 0;
        const int before = w->fanSide;
        w->fanSide ^= 1;
        Boss52SideEmitterCreate(before == 1 ? 1 : 0, w);
    }
}

void Phase2(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    ++w->count;
    switch (w->step) {
    case 0: GameHeavyLoadFlag = 1, Next(w); break;
    case 1:
        for (int i = 0; i < 16; ++i) Boss52CurveEmitterCreate(w, i * 4096, 8192, 64, 64, 25);
        Next(w);
        break;
    case 2:
        // Holds the second set of sixteen until about 22 frames after the first. Both sets start
        // 4096 apart, a sixteenth of a full turn. After the second set the phase only turns the
        // boss.
        if (w->count >= 23) Next(w);
        break;
    case 3:
        for (int i = 0; i < 16; ++i) Boss52CurveEmitterCreate(w, i * 4096, 10922, -64, -109, 20);
        Next(w);
        break;
    default: break;
    }
}

constexpr int kSeekerHeadings[10] = {0, 0x4000, 0xEAAA, 0x9555, 0x5555, 0x6AAA, 0, 0x4000, 0xEAAA, 0x9555};
void Phase3(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    if (w->step == 0) {
        w->volley = 0;
        Next(w);
        return;
    }
    if (w->count % 300 == 0) {
        // The index moves on before it is used, so the first seeker takes heading 1 and heading 0
        // comes up on the tenth volley. The limit of 9 must match the length of kSeekerHeadings.
        if (++w->volley > 9) w->volley = 0;
        int32_t x, y;
        FieldPoint(w, &x, &y);
        Boss52SeekerCreate(x, y, kSeekerHeadings[w->volley], 512, 728);
    }
    ++w->count;
}

void Phase4(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    ++w->count;
    int32_t x, y;
    FieldPoint(w, &x, &y);
    if (w->step == 0) {
        w->volley = 0;
        // The first 32 bullets turn one way and the other 32 the opposite way; angles and
        // distances come from Boss52RingTable, which must hold 64 rows.
        for (int i = 0; i < 64; ++i)
            Boss52RingBulletCreate(i < 32 ? 0 : 1, x, y, Boss52RingTable[i].angle, i < 32 ? 64 : -64,
                                   Boss52RingTable[i].distance);
        Next(w);
        return;
    }
    GameHeavyLoadFlag = 1;
    // A volley every 30 frames over indices 0 to 33, so the pattern repeats after 1020 frames.
    if (w->count % 30 == 0) {
        Boss52Volley(w->volley, x, y);
        if (++w->volley > 33) w->volley = 0;
    }
}

void Phase5(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    ++w->count;
    if (w->step == 0) {
        Boss52WheelCreate(0, -112640, 0, 163840, -6553, -32);
        Boss52WheelCreate(0, 112640, 0, 163840, 26214, -32);
        Boss52WheelCreate(1, 0, -83200, 163840, 9830, -32);
        Boss52WheelCreate(1, 0, 183040, 163840, 42598, -32);
        Next(w);
    } else if (w->step == 1) {
        if (w->count == 128) GameHeavyLoadFlag = 1;
        // Brings the boss down from the height of about 3 that it reached in the entry; at this
        // rate that takes some 2000 frames. If the phase is shot down sooner, the boss stays at
        // the height it had.
        w->y -= 0.0015f;
        if (w->y <= 0) Next(w);
    }
}

void Phase6(TekiRecord* boss) {
    W* w = Work(boss);
    AttackCommon(w);
    if (w->step != 0) return;
    GameHeavyLoadFlag = 1;
    for (int i = 0; i < 4; ++i) {
        // The two calls interleave: one set starts at multiples of 16384 and the other 8192
        // further on, which gives eight evenly spaced starts around 65536.
        Boss52SpinEmitterCreate(w, i * 16384, 8192, 64, 1);
        Boss52SpinEmitterCreate(w, i * 16384 + 8192, 8192, 64, 2);
    }
    Next(w);
}

// The offsets shrink with the shake value, which runs from 0.2 to 0 in about 80 calls. Callers
// must go on until it is 0, because Place keeps adding the last dx and dy it finds.
void Jitter(W* w, float* shake) {
    w->dx = *shake * R();
    w->dy = *shake * R();
    *shake = std::max(0.0f, *shake - 0.0025f);
}

// One function serves phases 8 to 12. All times are counts from the phase switch: the burst
// follows after 10 frames and the next attack phase is set at frame 122.
void Stagger(TekiRecord* boss) {
    W* w = Work(boss);
    ++w->count;
    float p[4];
    Position(w, p);
    const float zero[4] = {0, 0, 0, 0};
    switch (w->step) {
    case 0:
        GameSoundPlay(kSoundStagger);
        Boss52WaveRingCreate(zero, p, 80, 0.4f, 0.05f, 0.05f, 1);
        Boss52FlashDiscCreate(zero, p, 1.5f, 0.05f);
        TamaClearAll();
        boss->flags |= TEKI_FLAG_INVULNERABLE;
        w->shake = 0.2f;
        PadVibrate(30);
        Next(w);
        break;
    case 1:
        if (w->count > 10) Next(w);
        break;
    case 2: {
        Boss52ShardBurstCreate(200, p, 1.5f, 20);
        float fx, fy;
        Boss52FieldPosOf(w, &fx, &fy);
        // The factor is 1 / (256 x 10000): it removes the 8 fraction bits of the field point and
        // scales a pixel to 0.0001. A field x of 25600, which is 100 pixels, becomes 0.01.
        const float at[4] = {fx * 3.90625e-7f, fy * 3.90625e-7f, -1.54f, 1.0f};
        Boss52PointBurstCreate(100, at, 0.0f, 0.0005f, 60, 120, -1);
        Next(w);
        break;
    }
    case 3:
        if (w->count > 120) Next(w);
        break;
    default:
        boss->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
        // Stagger 8 leads to phase 2 and stagger 12 to phase 6, so the numbers in kThresholds and
        // the order of kPhases must keep this distance of 6.
        Boss52PhaseSet(boss, w->phase - 6);
        return;
    }
    Jitter(w, &w->shake);
}

void DeathBlast(W* w) {
    w->deathShake = 0.2f;
    const float a[4] = {0, 0, R() * 6.28f, 0};
    // The position is passed as the address of x, so x, y and z must stay next to each other and
    // in this order in Boss52Work.
    Boss52ShardShowerCreate(a, &w->x, 100, 60);
    EffectRecord* beam = Boss52BeamCreate(a, &w->x);
    // Beams are kept so that Death can end them together later. Step 2 makes a blast every 60
    // frames up to count 780, 13 in all, which fits the 16 slots; the test guards the list if that
    // timing changes.
    if (beam && w->deathCount < BOSS52_DEATH_LIST) w->deathList[w->deathCount++] = beam;
    KRMATRIX m;
    krMatrixIdentity(&m);
    krMatrixRotateZXY(&m, &m, a[0], a[1], a[2]);
    const KRVECTOR in = {0.5f, 0, 0};
    KRVECTOR out;
    krPointTransform(&m, &in, &out);
    const float pt[4] = {out.x + w->x, out.y + w->y, out.z + w->z, 1.0f};
    const float ringO[4] = {a[2], -1.0f, 0, 0}, zero[4] = {0, 0, 0, 0};
    Boss52WaveRingCreate(ringO, pt, 60, 0.1f, 0.01f, 0.02f, 0);
    for (int i = 0; i < 3; ++i) {
        // Separate variables fix the order in which the random numbers are drawn. Written straight
        // into the call's arguments, C++ would leave that order open and the sequence could differ
        // between builds.
        const float r1 = R(), r2 = R(), r3 = R(), r4 = R();
        const int life = 30 + ((R16() * 90) >> 16);
        const float at[4] = {pt[0] + r1 * 0.5f - 0.25f, pt[1] + r2 * 0.5f - 0.25f, pt[2], 1.0f};
        Boss52DarkDiscCreate(zero, at, life, r4 + 0.1f, 0.01f, r3 * 0.2f);
    }
}

// Over about 100 frames the outer pieces grow to double size and fade out, then they are hidden.
// Later calls return at once, so Death can call this for the whole of step 2.
void DeathOuter(W* w) {
    if (w->outerLevel <= 0) return;
    w->outerScale += 0.01f;
    w->outerLevel -= 0.01f;
    for (int i = 8; i < 16; ++i) PieceScale(w->piece[i], w->outerScale, w->outerScale, w->outerScale);
    PieceColour(w, 8, 15, std::max(0.0f, w->outerLevel));
    if (w->outerLevel <= 0) PieceShow(w, 8, 15, false);
}

void DeathEnd(TekiRecord* boss, W* w, const float p[4]) {
    const float zero[4] = {0, 0, 0, 0}, back[4] = {-1.0f, 0, 0, 0};
    switch (w->step) {
    case 7:
        Boss52ClosingRingCreate(zero, p, 7.0f, 2.0f, 0.4f);
        SoundStop(kSoundHum);
        GameSoundPlay(kSoundClose);
        Next(w);
        break;
    case 8:
        if (w->count > 1120) Next(w);
        break;
    case 9:
        Boss52WaveRingCreate(back, p, 60, 0.5f, 0.02f, 0.2f, 0);
        Next(w);
        break;
    case 10:
        if (w->count > 910) Next(w);
        break;
    case 11: {
        const float o1[4] = {1.0f, 3.5f, 0, 0}, o2[4] = {1.0f, -3.5f, 0, 0};
        Boss52TexRingCreate(o1, p, 180, 1.0f, 0.05f, 0.05f);
        Boss52TexRingCreate(o2, p, 180, 1.0f, 0.05f, 0.05f);
        Boss52WaveRingCreate(back, p, 180, 1.0f, 0.05f, 0.1f, 1);
        Boss52TexRingCreate(zero, p, 280, 1.0f, 0.0025f, 0.025f);
        float fx, fy;
        Boss52FieldPosOf(w, &fx, &fy);
        const float at[4] = {fx * 3.90625e-7f, fy * 3.90625e-7f, -1.53f, 1.0f};
        Boss52PointBurstCreate(1024, at, 0.0f, 0.0005f, 120, 240, 0);
        Next(w);
        break;
    }
    case 12:
        if (w->glow) w->glow->flags &= ~KRSP_DISP;
        Next(w);
        break;
    default:
        // An equality test, so this step must be reached before count 1136 or the closing sound is
        // lost. With the present waits it begins around count 1126.
        if (w->count == 1136) GameSoundPlay(kSoundEnd), PadVibrate(240);
        if (w->count > 1450) {
            boss->id = 0;
            St5BossDone = 1;
        }
        break;
    }
}

void Death(TekiRecord* boss) {
    W* w = Work(boss);
    ++w->count;
    float p[4];
    Position(w, p);
    const float zero[4] = {0, 0, 0, 0};
    switch (w->step) {
    case 0:
        if (w->count > 240) Next(w);
        break;
    case 1:
        PieceColour(w, 8, 15, 1.0f);
        w->outerScale = w->outerLevel = 1.0f;
        w->dischargeRate = 10;
        w->grey = 128;
        w->deathCount = 0;
        // The count restarts here and is not reset again, so all later limits in Death and
        // DeathEnd are measured from this frame. Small differences in the length of a fade are
        // absorbed by the next wait.
        w->count = 0;
        PadVibrate(840);
        Next(w);
        break;
    case 2:
        if (w->count % 60 == 0) DeathBlast(w);
        DeathOuter(w);
        if (w->count > 800) Next(w);
        break;
    case 3:
        // No new discharges start from here. Those alive run out their 30 frames, and the last one
        // stops the sound.
        w->dischargeRate = 0;
        PieceColour(w, 0, 7, 1.0f);
        w->coreScale = w->coreLevel = 1.0f;
        Boss52ShardRingCreate(300, &w->coreScale, &w->x, 160);
        Boss52DarkDiscCreate(zero, p, 350, 2.0f, 0.0001f, 0.005f);
        Boss52DarkDiscCreate(zero, p, 350, 2.0f, 0.0001f, 0.005f);
        GameSoundPlay(kSoundHum);
        Next(w);
        break;
    case 4:
        w->grey = std::min(255, w->grey + 1);
        GameClearColourRequest(w->grey, w->grey, w->grey);
        w->coreScale += 0.0025f;
        w->coreLevel -= 0.005f;
        // This must come after NodeStep, which has already given pieces 0 to 3 their heartbeat
        // scale in the same update. The heart is switched off only in the next step.
        for (int i = 0; i < 8; ++i) PieceScale(w->piece[i], w->coreScale, w->coreScale, w->coreScale);
        PieceColour(w, 0, 7, std::max(0.0f, w->coreLevel));
        if (w->coreLevel <= 0) PieceShow(w, 0, 7, false), Next(w);
        break;
    case 5:
        w->heartOn = 0;
        for (int i = 0; i < w->deathCount; ++i) Boss52BeamEnd(w->deathList[i]);
        Next(w);
        break;
    case 6:
        if (w->count > 1100) Next(w);
        w->glowLevel = std::max(0, w->glowLevel - 4);
        break;
    default: DeathEnd(boss, w, p); break;
    }
    if (w->step <= 12) {
        Jitter(w, &w->deathShake);
        // The boss recedes from its camera throughout the destruction, and -15 is the far limit.
        // The hit part's position and the glow's size follow, since both are worked out from z.
        w->z = std::max(-15.0f, w->z - 0.005f);
    }
}

using PhaseFn = void (*)(TekiRecord*);
// Fills slot 7 so that the table index equals the phase number, with the staggers at 8 to 12 and
// the destruction at 13. The table is indexed without a range check.
void Empty(TekiRecord*) {}
constexpr PhaseFn kPhases[14] = {Enter,   Phase1,  Phase2,  Phase3,  Phase4,  Phase5,  Phase6,
                                 Empty,   Stagger, Stagger, Stagger, Stagger, Stagger, Death};

// ---- hit, init, destroy ----
constexpr int kThresholds[5][2] = {{82, 8}, {64, 9}, {46, 10}, {28, 11}, {10, 12}};
// Takes the damage, then looks for a crossed threshold, then for a kill. The record's own hit
// points play no part. A hit on an invulnerable boss only makes a sound, and after a kill or a
// time-out hits are ignored.
void Hit(TekiRecord* boss) {
    W* w = Work(boss);
    if (boss->flags & TEKI_FLAG_INVULNERABLE) {
        GameSoundPlay(kSoundNoDamage);
        return;
    }
    if (w->killed || w->phase == BOSS52_DEATH_PHASE) return;
    if (w->flashLight) krLightColorRGBSet(w->flashLight, HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2]);
    w->hitFlag = 1;
    w->hp -= TekiLastDamage;
    HudBossGaugeValue = std::max(0, w->hp);
    TekiHitScoreAdd();
    CounterArm(0);
    const int player = HitContext.player;
    TekiPart* part = boss->part(0);
    for (const auto& t : kThresholds) {
        const int value = w->hpMax * t[0] / 100;
        // A stagger needs hit points strictly below its level and happens once. The visited bit is
        // essential, because hit points are put back to exactly that level and the next hit would
        // cross it again.
        if ((w->visited >> t[1]) & 1u || value <= w->hp) continue;
        boss->flags |= TEKI_FLAG_INVULNERABLE;
        // Damage beyond the threshold is discarded, so one strong hit cannot skip a phase. With a
        // maximum of 90000 the first level is 73800: a hit of 500 at 74000 leaves 73800, not
        // 73500.
        w->hp = value;
        ScorePopupMultiplier(part->x, part->y, JikiMultiplier(player));
        JikiKillStatsAdd(player);
        CounterResetAll();
        ItemDropEnemyKill(part->x, part->y);
        Boss52PhaseSet(boss, t[1]);
        return;
    }
    if (w->hp >= 0) return;
    w->killed = 1;
    HudBossGaugeFree();
    // The kill is worth at least 1 point even if the multiplier is 0.
    JikiScoreAdd(player, std::max(1, kFight.killScore * JikiMultiplier(player)));
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(part->x, part->y, JikiMultiplier(player));
    ItemDropOnKill(30, part->x, part->y, 1);
    part->flags = 0;
    GameBossEnd();
    Boss52PhaseSet(boss, BOSS52_DEATH_PHASE);
}

void Init(TekiRecord* boss) {
    boss->work = krMallocMalloc("boss52", sizeof(W), 120);
    W* w = Work(boss);
    // Without a work block nothing else is set up. Boss52Update then finds the null pointer and
    // ends the fight at once.
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    ResourceLoad();
    boss->flags |= TEKI_FLAG_REPORTONLY;
    boss->hp = 1;
    boss->model = CoordModelCreate(BOSS52_MODEL, -1.53f);
    if (boss->model) {
        krObjectGroupSet(boss->model, 1);
        krModelDrawModeSet(boss->model, 2);
        krObjectFogSet(boss->model, 1);
    }
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    w->hp = w->hpMax = GameHpScale(kFight.hp);
    const int m = w->hpMax;
    // The gauge segments mirror the thresholds: the last 10 percent, then five bands of 18 that
    // end at 28, 46, 64, 82 and 100. With 90000 hit points that is 9000 and five times 16200. They
    // must be changed together with kThresholds.
    const int segs[6] = {m * 10 / 100, m * 18 / 100, m * 18 / 100, m * 18 / 100, m * 18 / 100, m * 18 / 100};
    Boss52Turn = 0;
    Boss52DischargeCount = 0;
    w->x = 0, w->y = -8.0f, w->z = -5.0f;
    w->rot[0] = 0.3f;
    w->scale = 0.0254f;
    w->dischargeRate = 40;
    w->glowLevel = 128;
    w->voiceEnd = -1;
    w->voiceTime = 0;
    TekiPart* p = boss->part(0);
    p->radius = 40;
    p->flags = 0;
    w->flashLight = HitFlashLightCreate(&w->flashSlot);
    if (w->flashSlot >= 0)
        for (uint32_t id = 1; id <= 4; ++id) HitFlashAttach(w->flashSlot, boss->model, id);
    Boss52PhaseSet(boss, 0);
    StageFightTimerOpen(kFight);
    w->timerMade = 1;
    if (KRSPRITE* s = krSpriteCreate()) {
        if (gTex[9] && s->mat) krMaterialTextureSet(gTex[9], s->mat);
        if (gAnim[8]) krSpAnimSetData(s, gAnim[8], 1);
        s->flags |= KRSP_DISP;
        w->glow = s;
    }
    for (int i = 0; i < BOSS52_PIECES; ++i) {
        Boss52Piece& pc = w->piece[i];
        // Pieces are found by the ids 1 to 16 inside the model. Without the model, or for an id it
        // lacks, the node is null, which the piece helpers check for.
        pc.node = boss->model ? krObjectSearchByID(boss->model, uint32_t(i + 1)) : nullptr;
        if (pc.node) {
            pc.node->flags &= ~uint32_t(0x200);
            for (int k = 0; k < 3; ++k) pc.pos[k] = pc.node->pos[k];
        }
        pc.scale[0] = pc.scale[1] = pc.scale[2] = 1.0f;
    }
    HudBossGaugeCreate(kFight.gaugeSegments, segs);
    w->gaugeMade = 1;
    CameraCreate();
    if (boss->model && Boss52Camera) krObjectCameraSet(boss->model, Boss52Camera);
}

void Destroy(TekiRecord* boss) {
    W* w = Work(boss);
    GameHeavyLoadFlag = 0;
    HudBossGaugeFree();
    HudBossTimerClose();
    SoundStop(kSoundHum);
    SoundStop(kSoundDischarge);
    // The pointer is cleared only if it still names this boss, so destroying an old record cannot
    // wipe out a newer one.
    if (Boss52Record == boss) Boss52Record = nullptr;
    if (!w) return;
    // Nothing may read the block after this: the showers, beams, fountain and discharges go.
    Boss52EffectsRelease(w, w + 1);
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // The next record is read first, because killing this one may unlink it from the list.
        EffectRecord* next = r->next;
        if (r->update == DischargeUpdate) EffectKill(r);
        r = next;
    }
    // EffectKill bypasses the countdown in DischargeUpdate, so the count is reset by hand.
    // Otherwise the next fight's first discharge would not start the sound.
    Boss52DischargeCount = 0;
    if (w->glow) krSpriteDestroy(w->glow);
    w->glow = nullptr;
    if (boss->model && !krObjectIsDestroy(boss->model)) krObjectDestroy(boss->model);
    boss->model = nullptr;
    // The slot is cleared only if it still holds this boss's light, since another object may have
    // taken it in the meantime.
    if (w->flashSlot >= 0 && HitFlashSlot[w->flashSlot] == w->flashLight) HitFlashSlot[w->flashSlot] = nullptr;
    if (w->flashLight && !krObjectIsDestroy(w->flashLight)) krObjectDestroy(w->flashLight);
    w->flashLight = nullptr;
    // Textures, animations and the camera go last, after the effects, sprite and model that use
    // them.
    ResourceFree();
    CameraDestroy();
}

// The jitter is added to the model only, so the hit part stays steady while the picture shakes.
// Both show the position left by the previous update, as the phase functions run afterwards.
void Place(TekiRecord* boss, W* w) {
    if (KROBJECT* m = boss->model) {
        m->pos[0] = w->x + w->dx, m->pos[1] = w->y + w->dy, m->pos[2] = w->z, m->pos[3] = 1.0f;
        krObjectRotVecSet(w->rot[0], w->rot[1], w->rot[2], m);
        m->scale[0] = m->scale[1] = m->scale[2] = w->scale;
    }
    NodeStep(w);
    float fx, fy;
    Boss52FieldPosOf(w, &fx, &fy);
    boss->part(0)->x = int32_t(fx);
    boss->part(0)->y = int32_t(fy);
    NodeStep(w);
}

void Glow(W* w, const TekiPart* part) {
    if (KRSPRITE* s = w->glow) {
        KRVECTOR at;
        CoordToScreen(&at, part->x, part->y, w->z);
        s->x = int32_t(at.x), s->y = int32_t(at.y), s->z = at.z;
        // The size follows the distance and the health: at z -8 the glow has a scale of about 1.57
        // at full hit points and half that at zero. z must stay negative here, as it is the
        // divisor.
        const float k = 0.025f * Boss52Focal / -w->z * (float(w->hp) / float(w->hpMax) + 1.0f) / 2.0f;
        s->scaleX = s->scaleY = k;
        // A hit brightens the glow to 180 for a single frame; the flag is cleared below even if
        // there is no sprite.
        const int level = w->hitFlag ? 180 : w->glowLevel;
        if (s->mat) s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = uint8_t(level);
    }
    w->hitFlag = 0;
    // True once in dischargeRate frames on average: with 40 the random value must be 1638 or less
    // out of 65536. A rate of 0 is tested first and draws no random number.
    if (w->dischargeRate && R16() * w->dischargeRate < 65536) DischargeCreate(w, 30);
}

}  // namespace

KRTEXTURE* Boss52Texture(int index) { return index >= 0 && index < BOSS52_TEXTURES ? gTex[index] : nullptr; }
void* Boss52Animation(int index) { return index >= 0 && index < BOSS52_ANIMS ? gAnim[index] : nullptr; }

// z must be negative, that is, in front of the camera. With a focal length of about 502.5, a point
// at y 3 and z -8 gives about 48235, or 188 pixels.
void Boss52FieldPos(float x, float y, float z, float* fx, float* fy) {
    const float k = 256.0f * Boss52Focal / -z;
    *fx = k * x;
    *fy = k * y;
}
void Boss52FieldPosOf(const Boss52Work* w, float* fx, float* fy) { Boss52FieldPos(w->x, w->y, w->z, fx, fy); }

// Called from a phase function, the new phase first runs in the next update; called for the time
// limit, it runs in the same one. The visited bit set here is what keeps Hit from using a stagger
// twice.
void Boss52PhaseSet(TekiRecord* boss, int phase) {
    W* w = Work(boss);
    w->prevPhase = w->phase;
    w->phase = phase;
    w->step = w->count = 0;
    w->visited |= 1u << phase;
    GameHeavyLoadFlag = 0;
    Boss52ClearFlag = 1;
}

// St5BossDone is cleared before the init message is sent. The record is returned even if its work
// block could not be allocated; only a failed record allocation gives null.
TekiRecord* Boss52Create() {
    TekiRecord* boss = TekiAlloc(2);
    if (!boss) return nullptr;
    boss->id = TekiIdLargeNext();
    boss->event = Boss52Event;
    boss->update = Boss52Update;
    boss->draw = TekiDrawNone;
    Boss52Record = boss;
    St5BossDone = 0;
    boss->event(boss, TEKI_MSG_INIT);
    return boss;
}

void Boss52Event(TekiRecord* boss, int code) {
    if (code == TEKI_MSG_INIT) Init(boss);
    else if (code == TEKI_MSG_DESTROY) Destroy(boss);
    else if (code == TEKI_MSG_HIT && boss->work) Hit(boss);
}

void Boss52Update(TekiRecord* boss) {
    W* w = Work(boss);
    if (!w) {
        boss->id = 0;
        St5BossDone = 1;
        return;
    }
    StageFightTimerSet(kFight, w->phase);
    // Running out of time leads to the same destruction as a kill, but without score, items or the
    // killed mark. Clearing the part's flags afterwards stops further hits and contact.
    if (GameBossTimerRun && GameBossTimeUp()) {
        GameBossEnd();
        HudBossGaugeFree();
        Boss52PhaseSet(boss, BOSS52_DEATH_PHASE);
        boss->part(0)->flags = 0;
    }
    Place(boss, w);
    Glow(w, boss->part(0));
    // Must run before the phase function, which would otherwise move past step 0 and, in the
    // destruction, step 1 before the voice code had seen them.
    VoiceStep(w);
    CounterFireStep(boss->part(0)->x, 0, boss->part(0)->y);
    kPhases[w->phase](boss);
}
