/*
 * Runs one player ship's own part of play: a single shot a volley, a bomb that slows the game, and
 * a special attack in which a familiar ahead of the ship makes orbs. The shared ship code reaches
 * it through the hooks in JkboskDef, and each slot's state lives in the JkboskWork block behind
 * pwork. Shots, the bomb's hit area, the familiar and the orbs are JTAMA nodes with their own
 * update functions, so they move apart from the hooks and talk to them through that block. Orbs
 * hover until specialover is set, then fly off and burst. The bomb is started once and then run a
 * frame at a time until it returns 1.
 */
#include "src/game/jkbosk.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jkstreak.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "src/korun/krmotion.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/media/jkboskmedia.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// ---- tables ----
constexpr JikiMoveRow kMove[16] = {
    {0, 0, 0},         {0, 1536, 5},   {0, -1536, 7},   {0, 0, 0}, {-1536, 0, 3}, {-1089, 1089, 3},
    {-1089, -1089, 7}, {0, 0, 0},      {1536, 0, 1},    {1089, 1089, 1}, {1089, -1089, 1}, {0, 0, 0},
    {0, 0, 0},         {0, 0, 0},      {0, 0, 0},       {0, 0, 0},
};

// The bomb state (12) holds its pose by the module's own step; the special attack's state (13)
// runs to 541 and fades back to the neutral loop; the hit (18) likewise from 259.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 39, 0, -1, 10, 0},        {14, 0, 0, 39, 0, -1, 10, 0},     {15, 0, 0, 39, 0, -1, 10, 0},
    {16, 0, 0, 39, 0, -1, 10, 0},       {17, 0, 0, 39, 0, -1, 10, 0},     {1, 2, 44, 83, 44, -1, 10, 0},
    {3, 4, 88, 127, 88, -1, 10, 0},     {5, 6, 132, 171, 132, -1, 10, 0}, {7, 8, 176, 215, 176, -1, 10, 0},
    {9, 9, 264, 0, 0, -1, 10, 0},       {12, 12, 308, 0, 0, -1, 10, 0},   {13, 13, 412, 541, 0, 0, 10, 0},
    {18, 18, 220, 259, 0, 0, 10, 0},
};

// One straight shot a volley: {dx, dy, power, kind, heading}; kinds {scale, radius, origin, flags}.
constexpr JkShotEntry kShot[2] = {{0, 0, 35, 0, 128}, {0, 0, 20, 1, 128}};
constexpr JkShotKind kShotKind[2] = {{1.0f, 32, 0, 0, 0}, {1.0f, 48, 0, 0, JTAMA_FLAG_PIERCE}};
constexpr int kShotCap = 7;
constexpr uint32_t kCueShot = 12550, kCueShotHigh = 20749;

// Indexed by the four direction bits, in headings of 512 to the turn. Bits 4 and 1 together, -x
// with +y, give 192, halfway between 256 and 128. Combinations that name no direction go straight
// ahead at 128.
constexpr int kLaunch[16] = {128, 128, 384, 128, 256, 192, 320, 128, 0, 64, 448, 128, 128, 128, 128, 128};
// Positions have 256 steps to the pixel, so the rings sit 10 pixels to either side and 35 or 45
// ahead.
constexpr int32_t kRingDx[4] = {-2560, 2560, -2560, 2560}, kRingDy[4] = {8960, 8960, 11520, 11520};
constexpr int kRingU[4] = {110, 100, 90, 120}, kRingW[4] = {0, 40, 80, 120}, kRingV[4] = {-80, -50, 50, 80};
constexpr int32_t kAhead = 15360;  // the familiar sits 60 pixels ahead of the ship
// Scales here are in 4096ths, so this is about 1.2.
constexpr int kFamiliarSize = 4915;
constexpr KRQUATERNION kFieldTurn{0.0f, -0.866f, -0.5f, 0.0f};
// A tilt of 60 degrees about x, stored as the sine and cosine of 30.
constexpr KRQUATERNION kBombBase{0.5f, 0.0f, 0.0f, 0.8660254f};

constexpr uint32_t kCueBombA = 4877, kCueBombB = 4875, kCueVoice = 0x12700, kCueSpecial = 61952;
constexpr uint32_t kCueFlash = 61967, kCueBurst = 61963;
// The id is worked out again when the cue is stopped, so the costume must not change while one of
// these three cues plays.
uint32_t CueSlow(const JikiSlotRecord* s) { return s->costume ? 5036 : 5004; }
uint32_t CueHold(const JikiSlotRecord* s) { return s->costume ? 5038 : 5006; }
uint32_t CueLoop(const JikiSlotRecord* s) { return s->costume ? 62120 : 62088; }

// Callers scale this as R16() * n / 65536 for a value from 0 to n - 1. The product must fit an
// int, so n may not pass 32768.
int R16() { return int(krRand() & 0xFFFF); }
JkboskWork* W(JikiSlotRecord* s) { return s ? static_cast<JkboskWork*>(s->pwork) : nullptr; }
// The burst's scale over its growing frames: 1 - 0.8^(k + 1).
float BurstScale(int k) { return 1.0f - std::pow(0.8f, float(k + 1)); }
int Both() { return JikiBothPlaying != 0; }

// Declared early because the tables below take the addresses of these functions.
void ShotUpdate(JTAMA* t);
void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void AttackReset(JikiSlotRecord* s);
void Step(JikiSlotRecord* s, int bits);
void DrawPlay(JikiSlotRecord* s);

// The cap is the module's (7 plus the live orbs): the fan's own is off.
constexpr JkShotTable kShots = {{{&kShot[0], 1, 7680, 2, 0, kCueShot}, {&kShot[1], 1, 10240, 1, 0, kCueShotHigh}},
                                kShotKind,
                                32,
                                32,
                                false,
                                JkboskShotMessage,
                                ShotUpdate};

void SpecialEndHook(JikiSlotRecord* s) { JkboskSpecialEnd(s); }
}  // namespace

// The initialisers go by position, so their order must follow the members of JkCharDef.
const JkCharDef JkboskDef = {"jkbosk",
                             sizeof(JkboskWork),
                             kMove,
                             {{4, 7}, {4, 7}},
                             &kShots,
                             {30720, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 13},
                             Load,
                             ArchivesFree,
                             Unload,
                             AttackReset,
                             JkboskAttackCancel,
                             JkboskSpecialStart,
                             SpecialEndHook,
                             Step,
                             JkboskBombStart,
                             JkboskBombRun,
                             JkboskShotFire,
                             nullptr,
                             DrawPlay,
                             SpecialEndHook,
                             SpecialEndHook};

JkboskWork* JkboskWorkOf(JikiSlotRecord* s) { return W(s); }

// With both players in, a shot keeps two thirds of its power, rounded down: 35 becomes 23 and 20
// becomes 13.
int JkboskShotPower(bool high, bool both) {
    const int p = kShot[high ? 1 : 0].power;
    return both ? p * 2 / 3 : p;
}

int JkboskLaunchHeading(int bits) { return kLaunch[bits & 15]; }

// The disc grows slowly, then leaps. At b = 20 the radius is 62 and the shade 124; at 41 the
// radius is 128, and from 48 it is held at 960. After 50 both are 0, which BombDraw takes as
// nothing to draw.
void JkboskBombDisc(int b, int* radius, int* shade) {
    if (b <= 40) {
        *radius = 2 * (b * 64 / 41 < 64 ? b * 64 / 41 : 64);
        *shade = b * 255 / 41 < 255 ? b * 255 / 41 : 255;
    } else if (b <= 50) {
        *radius = 2 * (b * 64 - 2560 < 480 ? b * 64 - 2560 : 480);
        *shade = 255;
    } else {
        *radius = *shade = 0;
    }
}

namespace {
// ---- body helpers ----
// The body's rotation for a 16-bit spin angle: the turn about the model's y, then the tilt.
void BodyTurn(JikiSlotRecord* s, int angle) {
    if (!s->pbody) return;
    KRQUATERNION turn, q;
    QuatFromAxisAngle(&turn, angle & 0xFFFF, 0.0f, 1.0f, 0.0f);
    krQuatMul(&turn, &kBombBase, &q);
    s->pbody->quat = q;
}

// The body back to the neutral loop (frame 0 over 10 frames) unless it is there already.
void BodyRest(JikiSlotRecord* s) {
    // Without this test a repeated call would start the blend over each time.
    if (s->motion == 0) return;
    s->motion = 0;
    if (s->pbody) krMotionFrameBlendSet(s->pbody, 0, 10);
}

// The frame is held in 16.16 fixed point. A missing object reads as frame 0, so callers that give
// frame 0 a meaning must test the object themselves.
int MotionFrame(KROBJECT* o) { return o ? krMotionFrameGet(o) >> 16 : 0; }

// Switching off also empties the trail, so the next start does not join on to old positions.
void TrailOn(JkboskWork* w, bool on) {
    w->trail.maxFrames = on ? 16 : 0;
    if (!on) w->trail.filled = 0;
}

void TrailDrawCall(KROBJECT* prim, intptr_t arg) { TrailDraw(prim, reinterpret_cast<TrailBlock*>(arg)); }

// The afterimage of the body's node 33: a strip between two points of that node.
void TrailMake(JikiSlotRecord* s, JkboskWork* w) {
    KROBJECT* node = s->pbody ? krObjectSearchByID(s->pbody, JKBOSK_TRAIL_NODE) : nullptr;
    // A body without the node gets no trail, and pprim is left alone.
    if (!node) return;
    TrailCreate(&w->trail, 2, 2);
    if (!w->trail.buffer) return;
    *TrailPointAt(&w->trail, 0, 0) = {0.0f, -2.495f, 0.0f, 0};
    *TrailPointAt(&w->trail, 0, 1) = {0.0f, -34.536f, 0.0f, 0};
    w->trail.colours[0] = 0xFFFF8080u;
    w->trail.colours[1] = 0xFFFF0000u;
    // These point into the body's node, so the strip must be destroyed before the body is.
    w->trail.matrices[0] = w->trail.matrices[1] = &node->mtx;
    w->trail.pairs[0] = 0, w->trail.pairs[1] = 1;
    w->trail.depth = -1.47f;  // drawn at the depth word -1 / z = 0.6802721
    w->pprim = krPrimCreate(13);
    if (w->pprim) {
        krPrimPacketBegin(w->pprim);
        krPrimAddRenderState(w->pprim, 19, 2);
        krPrimAddRenderState(w->pprim, 20, 2);
        krPrimAddCallback(reinterpret_cast<intptr_t>(&w->trail), w->pprim, TrailDrawCall, TrailRecord);
        // Puts states 19 and 20 to other values after the callback, so that later draws do not
        // inherit the trail's.
        krPrimAddRenderState(w->pprim, 19, 5);
        krPrimAddRenderState(w->pprim, 20, 6);
        krPrimPacketEnd(w->pprim);
        w->pprim->userArg = &w->trail;
        krObjectVisibleSet(w->pprim, 1);
        if (SceneCamera) krObjectCameraSet(w->pprim, SceneCamera);
    }
    // The trail stays off until Step brings the bomb pose to its held frame.
    TrailOn(w, false);
}

// A whole entry copied into a block of the module's own (the archive goes once entering ends).
void* EntryCopy(uint32_t id) {
    const KRFILEENTRY* e = krFileEntrySearchByID(id);
    if (!e) return nullptr;
    void* block = krMallocMalloc("jkbosk", krFileEntryDataSize(e), __LINE__);
    // A failed load gives the block back, so the caller gets the whole entry or null. The caller
    // owns the block; Unload frees it.
    if (block && krFileLoadByID(id, block) < 0) {
        krMallocFree(block);
        block = nullptr;
    }
    return block;
}

KROBJECT* ModelIf(uint32_t id, float depth) {
    // An id counts as present with or without its top bit. Null means the model is left out, and
    // the users of these pointers test for that.
    if (!krFileEntrySearchByID(id) && !krFileEntrySearchByID(id | 0x80000000u)) return nullptr;
    return CoordModelCreate(id, depth);
}

void FamiliarLoad(JikiSlotRecord* s, JkboskWork* w, const JkboskMediaSet& set) {
    w->pfamiliar = ModelIf(set.familiar, -1.5f);
    if (w->pfamiliar) {
        krModelDrawModeSet(w->pfamiliar, 3);
        w->pfamiliar->quat = kFieldTurn;
        krMotionLoadByIDList(w->pfamiliar, set.familiarMotions, JKBOSK_FAMILIAR_MOTIONS);
        krObjectVisibleSet(w->pfamiliar, 0);
        krModelMaterialColorSet(w->pfamiliar, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
    }
    w->plight = krLightCreate();
    if (w->plight) {
        krLightColorRGBSet(w->plight, 0.6f, 0.6f, 0.6f);
        if (auto* l = static_cast<KRLIGHT*>(w->plight->typeData)) l->level = 0.2f;
        // The light is made even when the familiar has no model, so LightSet tests only the light.
        if (w->pfamiliar) krModelLightSet(3, w->pfamiliar, w->plight);
    }
    const uint32_t ring = s->player == 0 ? 0x100E0417u : 0xE0417u;
    for (KROBJECT*& r : w->pring) {
        r = ModelIf(ring, -1.5f);
        if (!r) continue;
        CoordObjectPosSet(r, 0, 0, -1.5f);
        CoordObjectScaleSet(r, 1.0f, 1.0f, 1.0f);
        krObjectVisibleSet(r, 0);
    }
}

void Load(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w) return;
    const JkboskMediaSet& set = JkboskMediaOf(s->costume);
    // The archive comes first, since the entries, models and textures below are looked up by id
    // while it is loaded.
    s->archive = krFileArchiveLoad(set.archive);
    for (int i = 0; i < 4; ++i) w->anim[i] = EntryCopy(set.anims[i]);
    s->motion = 0;
    JkBodyLoad(s, set.body, set.motions, JKBOSK_MOTIONS);
    if (s->pbody) {
        BodyTurn(s, 0x8000);  // the resting pose the bomb's spin also ends in
    }
    TrailMake(s, w);
    // Textures 0 and 1 belong to the two shot kinds and 2 to the orbs and their bursts. The
    // animation blocks follow the same order, with block 3 for the burst.
    for (int i = 0; i < 3; ++i) w->ptex[i] = krFileEntrySearchByID(set.textures[i]) ? krTextureGetByID(set.textures[i]) : nullptr;
    FamiliarLoad(s, w, set);
    w->gather = w->shotcount = w->familiarshots = w->familiarfired = 0;
}

void ArchivesFree(JikiSlotRecord* s) { JkArchivesFree(s, nullptr); }

void Unload(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (w) {
        // Pointers are cleared as they are released, so a second Unload does not release them
        // twice.
        for (KRTEXTURE*& t : w->ptex) {
            if (t) krTextureRelease(t);
            t = nullptr;
        }
        for (void*& a : w->anim) {
            if (a) krMallocFree(a);
            a = nullptr;
        }
        // The strip goes before TrailFree and JikiGraphicsFree, because its callback reads the
        // trail block and the trail reads the body's matrices.
        for (KROBJECT** o : {&w->pprim, &w->plight, &w->pfamiliar, &w->pring[0], &w->pring[1], &w->pring[2], &w->pring[3]}) {
            if (*o) krObjectDestroy(*o);
            *o = nullptr;
        }
        TrailFree(&w->trail);
    }
    JikiGraphicsFree(s);
    ArchivesFree(s);
}

void AttackReset(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    s->burstgap = 3;
    if (!w) return;
    // Only forgets the familiar. Its node is not freed here.
    w->ptamatesvin = nullptr;
    w->head.specialon = 0;
}

// The module's share of the motion step: the bomb pose and the special attack's wrap.
void Step(JikiSlotRecord* s, int) {
    JkboskWork* w = W(s);
    if (!w || !s->pbody) return;
    const int f = MotionFrame(s->pbody);
    if (s->motion == 12) {
        // On reaching frame 388 the pose jumps to 408, and the trail and hold cue start once.
        // Phase 1 then sets it back to 408 whenever it gets there, which keeps the body still
        // while JkboskBombRun turns it.
        if (w->bombphase == 0 && f >= 388) {
            krMotionFrameSet(408 << 16, s->pbody);
            w->bombphase = 1;
            TrailOn(w, true);
            GameSoundPlay(CueHold(s));
        } else if (w->bombphase == 1 && f >= 408) {
            krMotionFrameSet(408 << 16, s->pbody);
        }
    } else if (s->motion == 13 && f == 0) {
        // The row for state 13 returns to frame 0 after 541, so frame 0 here means the pose has
        // run out.
        BodyRest(s);
    }
}

// The block is zeroed because the handlers count on their fields starting at 0. It may be null, so
// the creators check it after OwnedNode.
void* WorkAlloc(size_t size) {
    void* p = krMallocMalloc("jtama", size, __LINE__);
    if (p) std::memset(p, 0, size);
    return p;
}

// A fresh node (null: none was free) made the slot's, with its handlers and, for a non-zero
// size, a zeroed work block; then its message 1.
JTAMA* OwnedNode(JTAMA* t, JikiSlotRecord* s, JtamaMessageFunc message, JtamaStepFunc update, size_t work) {
    // The order matters: handlers, owner and work block must be in place before message 1, which
    // may write to the block. That message is sent even if the allocation failed, so a handler has
    // to test the block.
    if (!t) return nullptr;
    t->message = message;
    t->update = update;
    t->draw = nullptr;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    if (work) t->pwork = WorkAlloc(work);
    t->message(t, 1);
    return t;
}

// ---- the normal shot ----
void ShotUpdate(JTAMA* t) {
    if (t->psprite) t->psprite->angleOffset += 4096;
    if (JtamaMove(t)) return;
    JtamaSpritePlace(t);
}

KRSPRITE* AnimSprite(KRTEXTURE* tex, const void* anim) {
    KRSPRITE* sp = krSpriteCreate();
    if (!sp) return nullptr;
    if (tex) krMaterialTextureSet(tex, sp->mat);
    // Because the data is not copied, sprites made here must be gone before Unload frees the
    // animation blocks.
    if (anim) krSpAnimSetData(sp, anim, 1);  // the work block keeps the data
    sp->flags |= KRSP_DISP;
    return sp;
}
}  // namespace

void JkboskShotFire(const JkCharDef& def, JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w || !def.shots) return;
    int32_t& live = JtamaLiveCount[s->player & 1];
    // Orbs are counted in the same live count as shots, so the limit rises with them: three live
    // orbs make it 10. Otherwise the orbs would use up the ship's own shots.
    if (live >= kShotCap + w->familiarshots) return;
    // A raised count is the only sign that a shot was made. The new node is then first in the
    // list, which holds because a volley has just one shot.
    const int before = live;
    JkShotFan(*def.shots, s, 128, nullptr);
    if (live == before || !JtamaList1.next) return;  // no node was free
    JTAMA* t = JtamaList1.next;
    const int kind = t->kind[0] & 1;
    t->psprite = AnimSprite(w->ptex[kind], w->anim[kind]);
    if (t->psprite) {
        // Successive shots start at 4096, 8192, 12288 and 0, so neighbours in a stream do not look
        // alike.
        t->psprite->angleOffset = ((w->shotcount + 1) & 3) * 4096;
        JtamaSpritePlace(t);
    }
    ++w->shotcount;
}

// ---- the bomb ----
namespace {
void BombFollow(JTAMA* t) {
    if (!t->powner) return;
    t->x = t->powner->x;
    t->y = t->powner->y;
}

// Empty but needed, since OwnedNode calls the handler without testing it.
void BombShotMessage(JTAMA*, int) {}

JTAMA* BombShotCreate(JikiSlotRecord* s) {
    JTAMA* t = OwnedNode(JtamaAlloc(), s, BombShotMessage, BombFollow, 0);
    if (!t) return nullptr;
    t->x = s->x;
    t->y = s->y;
    t->heading = 128;
    t->radius = 64;
    t->radiusy = 0;
    t->power = int16_t(Both() ? 16 : 25);
    // The collide flag is left out here; JkboskBombRun adds it at frame 51.
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6;
    return t;
}

// Used as a mask, this keeps only the other player's slow-motion bit: player 0 gets 2, player 1
// gets 1.
uint32_t OtherSlowBit(const JikiSlotRecord* s) { return 1u << ((s->player & 1) ^ 1); }

void BombEnd(JikiSlotRecord* s, JkboskWork* w) {
    SoundStop(CueHold(s));
    w->spin = 128;
    BodyTurn(s, 0x8000);
    TrailOn(w, false);
    // Freed and forgotten together, so a second ending cannot free the node again.
    if (w->pbombshot) JtamaFree(w->pbombshot);
    w->pbombshot = nullptr;
    BombActiveBits &= ~(1u << (s->player & 1));
    BodyRest(s);
    // The game stays slow if the other player's bomb still asks for it.
    JikiSlowMotion = int(uint32_t(JikiSlowMotion) & OtherSlowBit(s));
    krObjectGroupStop(0);
    SoundStop(CueSlow(s));
}

void BombDraw(JikiSlotRecord* s, JkboskWork* w) {
    int radius, shade;
    JkboskBombDisc(w->timer, &radius, &shade);
    if (radius <= 0) return;
    // Turns position steps into scene units at depth 1.46. FlashDraw's factor for whole pixels at
    // 1.47 has the same ratio to its depth, so a changed depth needs its factor changed with it.
    const float k = 0.00404043f;
    krDeviceBlendModeSet(2);
    JikiDiscDraw(float(s->x) * k, float(s->y) * k, -1.46f, float(radius), shade);
    krDeviceBlendModeSet(0);
}
}  // namespace

int JkboskBombStart(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    JTAMA* t = BombShotCreate(s);
    if (!t) return 0;
    w->pbombshot = t;
    TamaBombClear(s->player & 1);
    BombActiveBits |= 1u << (s->player & 1);
    s->invincible = JKBOSK_BOMB_INVINCIBLE;
    JikiBarrierStart(s);
    if (s->motion != 12) w->bombphase = 0;
    JkMotionRequest(JkboskDef, s, 12);
    GameSoundPlay(kCueBombA);
    GameSoundPlay(kCueBombB);
    // One random bit picks between two neighbouring voice cues.
    const uint32_t bit = (krRand() >> 15) & 1;
    GameSoundPlay(kCueVoice + bit);
    w->timer = 0;
    w->spin = 128;
    w->gather = 0;
    return 1;
}

int JkboskBombRun(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w) return 1;
    const int n = ++w->timer;
    if (n <= 18) {
        // Collects streaks in 4096ths and carries the remainder over. Frame 1 adds 2442 and makes
        // none, frame 2 adds 3520 and makes one with 1866 left, and by frame 18 about five come
        // each frame.
        w->gather += n * 20480 / 19 + 1365;
        while (w->gather > 4095) {
            const int length = 32 + R16() * 33 / 65536;
            JktemoStreakCreate(s, length, (n * 1792 / 19) * 2 + 2560);
            w->gather -= 4096;
        }
    }
    // The disc is drawn up to frame 50, so slow motion and the hits begin as it disappears.
    if (n == 51) {
        JikiSlowMotion = int((1u << (s->player & 1)) | (uint32_t(JikiSlowMotion) & OtherSlowBit(s)));
        GameSoundPlay(CueSlow(s));
        if (w->pbombshot) w->pbombshot->flags |= JTAMA_FLAG_COLLIDE;
    }
    if (w->bombphase == 1) {
        // The spin has 512 steps to the turn, so 32 a frame is a turn in 16 frames, and a * 128
        // brings it to the 16-bit angle.
        const int a = w->spin;
        w->spin = (a + 32) & 511;
        BodyTurn(s, a * 128 + 20480);
    }
    if (n >= JKBOSK_BOMB_FRAMES) {
        BombEnd(s, w);
        return 1;
    }
    return 0;
}

void JkboskAttackCancel(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w || s->mode == 1) return;
    if (s->attack == 1) {
        JkboskSpecialEnd(s);
        BodyRest(s);
        s->attack = 0;
    } else if (s->attack == 2) {
        // With the timer at its limit the next run takes the ending path, so a cancelled bomb is
        // undone by the same BombEnd as a finished one.
        w->timer = JKBOSK_BOMB_FRAMES;
        JkboskBombRun(s);
        s->attack = 0;
        JikiSlowMotionReset();
    }
    // JkboskSpecialEnd lets the familiar leave in its own time; this removes it at once. The
    // slot's other nodes, orbs among them, go with the call after it.
    JkboskSpecialStop(s);
    JtamaFreeOwner(s);
}

// ---- the familiar ----
namespace {
JkboskFamiliar* F(JTAMA* t) { return static_cast<JkboskFamiliar*>(t->pwork); }
JkboskOrb* O(JTAMA* t) { return static_cast<JkboskOrb*>(t->pwork); }

void ModelColour(KROBJECT* m, float r, float g, float b, float a) {
    if (!m) return;
    const float rgba[4] = {r, g, b, a};
    krModelColorSet(rgba, m);
}

void LightSet(JkboskWork* w, float c) {
    if (w->plight) krLightColorRGBSet(w->plight, c, c, c);
}

void RingsShow(JkboskWork* w, int on) {
    for (KROBJECT* r : w->pring)
        if (r) krObjectVisibleSet(r, on);
}

void ModelScale(JkboskWork* w, JkboskFamiliar* f) {
    if (w->pfamiliar)
        CoordObjectScaleSet(w->pfamiliar, float(f->xscale) / 4096.0f, float(f->yscale) / 4096.0f,
                            float(f->xscale) / 4096.0f);
    // Shifts the model by how far its height is from full size, in pixels. At the start, with 491
    // of 4915, this is 7 - 76 = -69; at full size it is 0.
    f->voffset = f->yscale * 64 / 4096 - f->size * 64 / 4096;
}

void ModelLoop(JkboskWork* w) {
    if (w->pfamiliar && MotionFrame(w->pfamiliar) > 24) krMotionFrameSet(0, w->pfamiliar);
}

void HoldAhead(JTAMA* t) {
    t->x = t->powner->x;
    t->y = t->powner->y + kAhead;
    // HoldAhead sets the place from the ship on each step, so the node needs no speed of its own.
    t->speed = 0;
}

void RingPlace(JikiSlotRecord* s, KROBJECT* r, int i) {
    CoordObjectPosSet(r, s->x + kRingDx[i], s->y + kRingDy[i], -1.5f);
}

// The first ring's 18 vertex colours (the rings share their model data) in all four bytes.
void RingGrey(KROBJECT* ring, int g) {
    auto* model = ring ? static_cast<KRMODEL*>(ring->typeData) : nullptr;
    NJS_CNK_MODEL* nm = model && model->root ? model->root->model : nullptr;
    uint32_t* vl = nm && nm->vlist ? const_cast<uint32_t*>(nm->vlist) : nullptr;
    // Only this chunk type is known to hold four words a vertex with the colour last. The count
    // comes from the chunk's own header.
    if (!vl || (vl[0] & 0xFF) != 35) return;
    const uint32_t c = uint32_t(g & 0xFF) * 0x01010101u;
    const int n = int(vl[1] >> 16);
    for (int k = 0; k < n; ++k) vl[2 + k * 4 + 3] = c;
}

void RingsStep(JikiSlotRecord* s, JkboskWork* w, int n) {
    w->ringturn += w->ringspin;
    // The speed starts at 0.4 and loses a tenth each step, so the total turn closes in on 4 and
    // the rings ease to a stop.
    w->ringspin *= 0.9f;
    // From count 32 the rings flatten and darken together: at 40 both are at half, and at 47 at a
    // sixteenth.
    const float f = n < 32 ? 1.0f : float(48 - n) / 16.0f;
    RingGrey(w->pring[0], n < 32 ? 128 : (48 - n) * 128 / 16);
    const float tilt = 0.2208932f;
    const KRQUATERNION lean{std::sin(tilt), 0.0f, 0.0f, std::cos(tilt)};
    for (int i = 0; i < 4; ++i) {
        KROBJECT* r = w->pring[i];
        if (!r) continue;
        RingPlace(s, r, i);
        const float rr = float(kRingU[i]) * w->ringturn / 256.0f;
        CoordObjectScaleSet(r, rr, rr * f, rr);
        // The division by 2 gives the half angle a quaternion needs. The cast to 16 bits wraps
        // whole turns.
        const int16_t a = int16_t(int((float(kRingV[i]) * rr + float(kRingW[i])) * 200.0f) / 2);
        const float h = float(a) * 6.2831853f / 65536.0f;
        const KRQUATERNION spin{0.0f, std::sin(h), 0.0f, std::cos(h)};
        krQuatMul(&spin, &lean, &r->quat);
    }
}

int Capped(int v, int cap) { return v > cap ? cap : v; }

void TesvinStateSet(JTAMA* t, int state);

void GrowStep(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkboskWork* w = W(s);
    JkboskFamiliar* f = F(t);
    // The count drives the whole entrance: rings from 10 to 47, height first and width after 18,
    // and the change to state 1 at 48.
    const int n = ++f->counter;
    if (n == 10) RingsShow(w, 1);
    if (n >= 10 && n < 48) RingsStep(s, w, n);
    if (n <= 38) ModelColour(w->pfamiliar, 0.0f, 0.0f, 0.0f, float(n) / 38.0f);
    const int size = f->size;
    if (n <= 18) {
        // With size 4915 this adds 193 a frame, taking the height from 491 to 3965 by count 18.
        f->yscale = Capped(f->yscale + (size / 38) * 3 / 2, size);
    } else if (n <= 38) {
        f->xscale = Capped(f->xscale + size / 19, size);
        f->yscale = Capped(f->yscale + (size / 38) * 2 / 3, size);
        // The light sinks from 1.6 at count 19 to 0.6 at 38, picking up from the 1.6 set in
        // GrowEnter.
        LightSet(w, 0.6f + float(38 - n) / 19.0f);
    } else if (n <= 47) {
        if (w->pfamiliar) krModelColorEnable(w->pfamiliar, 0);
        f->xscale = f->yscale = size;
    } else {
        RingsShow(w, 0);
        f->pulseon = 1;
        TesvinStateSet(t, 1);
    }
    ModelScale(w, f);
    ModelLoop(w);
}

void FireStep(JTAMA* t) {
    JkboskWork* w = W(t->powner);
    JkboskFamiliar* f = F(t);
    HoldAhead(t);
    const int a = f->firetimer;
    f->firetimer = a - 256;
    // The timer loses 256 a call, so a wait of 1280 fires on the fifth call. Each shot shortens
    // the wait by 64 until, after 16 of them, it reaches 256 and an orb comes on each call.
    if (a <= 256 && w->familiarfired < JKBOSK_ORBS_MAX) {
        TesvinShotCreate(t->powner);
        if (w->firewait > 256) w->firewait -= 64;
        f->firetimer = w->firewait;
    }
    // TesvinStep already calls this at count 30, so the growing model is drawn at full width from
    // count 31 on.
    f->xscale = f->yscale = f->size;
    ModelLoop(w);
}

void LeaveStep(JTAMA* t) {
    JkboskWork* w = W(t->powner);
    HoldAhead(t);
    const int frame = MotionFrame(w->pfamiliar);
    // The leaving motion starts at frame 28, so a frame of 2 or less means it has wrapped round.
    // Without a model there is nothing to wait for.
    if (!w->pfamiliar || frame > 143 || frame <= 2) {
        if (w->pfamiliar) krMotionStop(w->pfamiliar);
        TesvinStateSet(t, 3);
    }
}

// 1 when the familiar was freed.
int VanishStep(JTAMA* t) {
    JkboskWork* w = W(t->powner);
    JkboskFamiliar* f = F(t);
    const int n = ++f->counter;
    if (n >= 14) {
        if (w->pfamiliar) {
            krMotionStop(w->pfamiliar);
            krObjectVisibleSet(w->pfamiliar, 0);
        }
        // The node and its work block may not be touched after this, which is why the result goes
        // up to TesvinUpdate.
        JtamaFree(t);
        return 1;
    }
    const int size = f->size;
    // The model thins out while it stretches: at n = 7 the width is 2457 and the height 24575. The
    // width is kept at 1 or more, so the scale does not become 0.
    f->xscale = (14 - n) * size / 14 < 1 ? 1 : (14 - n) * size / 14;
    f->yscale = Capped(size + n * size * 8 / 14, 8 * size);
    ModelScale(w, f);
    const float g = float(14 - n) / 14.0f;
    ModelColour(w->pfamiliar, 1.0f - g, 1.0f - g, 1.0f - g, g);
    LightSet(w, 0.6f + float(n) * 5.0f / 14.0f);
    return 0;
}

void GrowEnter(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkboskWork* w = W(s);
    JkboskFamiliar* f = F(t);
    f->modelstate = 0;
    LightSet(w, 1.6f);
    ModelColour(w->pfamiliar, 1.0f, 1.0f, 1.0f, 0.0f);
    HoldAhead(t);
    f->counter = 0;
    f->xscale = f->yscale = f->size / 10;
    t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    // Runs the first growth step now, so the scale and colour are set before the model is made
    // visible. It needs the counter and the scales from the lines above.
    GrowStep(t);
    if (KROBJECT* m = w->pfamiliar) {
        krMotionPlay(m);
        krMotionSpeedSet(m, 2.0f);
        krMotionFrameSet(0, m);
        krObjectVisibleSet(m, 1);
        m->quat = {0.0f, -0.9271839f, -0.3746066f, 0.0f};
    }
    for (int i = 0; i < 4; ++i)
        if (KROBJECT* r = w->pring[i]) {
            RingPlace(s, r, i);
            r->quat = kFieldTurn;
        }
    w->ringturn = 0.0f;
    w->ringspin = 0.4f;
    w->familiarfired = 0;
}

void TesvinStateSet(JTAMA* t, int state) {
    JkboskWork* w = W(t->powner);
    JkboskFamiliar* f = F(t);
    // modelstate remembers which motion the model was given, so entering the same state again does
    // not restart it.
    f->state = state;
    switch (state) {
    case 0: GrowEnter(t); break;
    case 1:
        if (f->modelstate != 1 && w->pfamiliar) krMotionFrameBlendSet(w->pfamiliar, 0, 10);
        f->modelstate = 1;
        t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
        break;
    case 2:
        if (f->modelstate != 2 && w->pfamiliar) krMotionFrameSet(28 << 16, w->pfamiliar);
        f->modelstate = 2;
        RingsShow(w, 0);
        break;
    default:
        f->modelstate = 3;
        t->speed = 0;
        f->counter = 0;
        f->pulseon = 0;
        f->xscale = f->yscale = f->size;
        t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
        RingsShow(w, 0);
        break;
    }
}

// 1 when the familiar was freed.
int TesvinStep(JTAMA* t) {
    JkboskFamiliar* f = F(t);
    switch (f->state) {
    case 0:
        GrowStep(t);
        if (f->counter >= 30) {
            // Sets the first wait just before FireStep uses it, so the first orb comes four frames
            // later, while the familiar is still growing.
            if (f->counter == 30) W(t->powner)->firewait = f->firetimer = 1280;
            FireStep(t);
        }
        return 0;
    case 1: FireStep(t); return 0;
    case 2: LeaveStep(t); return 0;
    default: return VanishStep(t);
    }
}

void TesvinFollow(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkboskWork* w = W(s);
    JkboskFamiliar* f = F(t);
    f->bob = (f->bob + 1) & 63;
    // Only the model sways, by 3 pixels over 64 frames; the node itself stays at the fixed
    // distance.
    const float bob = 768.0f * std::sin(float(f->bob) * 6.2831853f / 64.0f);
    const int32_t y = int32_t(float(s->y + kAhead) + bob + float(f->voffset * 256));
    CoordObjectPosSet(w->pfamiliar, s->x, y, -1.5f);
    if (f->pulseon) {
        f->pulse = f->pulse < 120 ? f->pulse + 1 : 0;
        // The light swings between 0.4 and 0.8.
        LightSet(w, 0.6f + 0.2f * std::sin(float(f->pulse) * 6.2831853f / 120.0f));
    }
}

void TesvinShine(JikiSlotRecord* s) {
    const int life = 20 + R16() * 11 / 65536;
    const int speed = 512 + R16() * 257 / 65536;
    // Headings here are 16-bit, within 1000 of a quarter turn (16384). The particles start 40 to
    // 60 pixels ahead of the ship and up to 30 to the side.
    const int heading = 15384 + R16() * 2001 / 65536;
    const int y = s->y + 10240 + R16() * 5121 / 65536;
    const int x = s->x - 7680 + R16() * 15361 / 65536;
    ParticleShineCreate(x, y, heading, speed, life, 3.0f);
}

void TesvinMessage(JTAMA* t, int code) {
    if (code == 1) {
        if (JkboskFamiliar* f = F(t)) f->bob = f->pulse = f->pulseon = 0;
    } else if (code == 2) {
        JkboskWork* w = W(t->powner);
        if (!w) return;
        if (t != w->ptamatesvin) krAssertFailed("pjtama == puser->ptamatesvin", __func__, "jkbosk", 936);
        // The link must go with the node, or JkboskSpecialStart would go on refusing.
        w->ptamatesvin = nullptr;
    }
}

void TesvinUpdate(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    if (!W(s) || !F(t)) {
        JtamaFree(t);
        return;
    }
    // A non-zero result means the node is gone, so its state may not be read below.
    if (TesvinStep(t)) return;
    if (F(t)->state <= 1) TesvinShine(s);
    TesvinFollow(t);
}

// ---- the orbs ----
void OrbMessage(JTAMA* t, int code) {
    if (code == 2) {
        if (JkboskWork* w = W(t->powner)) --w->familiarshots;
    } else if (code == 3) {
        // With its timer at 0 a flying orb bursts at its next update. Hovering and bursting orbs
        // ignore the message.
        if (O(t) && O(t)->orbphase == 1) O(t)->timer = 0;
    } else if (code == 4) {
        JtamaFree(t);
    }
}

void OrbLaunch(JTAMA* t, JkboskOrb* o) {
    JikiSlotRecord* s = t->powner;
    if (s->type == 0) {
        // For type 0 the held direction steers the whole group, each orb within 16 steps of it.
        // The mask wraps headings below 0, so -16 becomes 496. Other types scatter slowly in all
        // directions.
        const int h = kLaunch[JikiPadDirection(s) & 15];
        t->speed = uint16_t(krRandRange(2048, 1024));
        t->heading = krRandRange(h + 16, h - 16) & 511;
    } else {
        t->speed = uint16_t(krRandRange(128, 80));
        t->heading = int((krRand() >> 7) & 511);
    }
    o->timer = krRandRange(180, 150);
    // Orbs cannot hit anything before this point.
    t->flags |= JTAMA_FLAG_COLLIDE;
    o->orbphase = 1;
}

void OrbHover(JTAMA* t, JkboskOrb* o) {
    const JikiSlotRecord* s = t->powner;
    // Three waves, each with its own rate and phase, move the orb in x, y and depth. The third
    // also sets its size, so an orb that comes nearer looks larger.
    const int c = o->hovercount;
    t->x = s->x + GameSineTable[((o->p[0] + c) * o->f[0] / 256) & 511] * 32;
    t->y = s->y + kAhead + GameSineTable[((c + o->p[1]) * o->f[1] / 256) & 511] * 32;
    const int l = GameSineTable[((o->p[2] + c) * o->f[2] / 256) & 511];
    JikiSpritePlace(t->psprite, t->x, t->y, float(l) * 0.0001953125f - 1.5f);
    if (t->psprite) t->psprite->scaleX = t->psprite->scaleY = float(l + 1792) / 2048.0f;
}

void OrbBurstStart(JTAMA* t, JkboskOrb* o) {
    JkboskWork* w = W(t->powner);
    GameSoundPlay(kCueBurst);
    o->timer = JKBOSK_BURST_FRAMES;
    t->radius = 64;
    if (t->psprite) krSpriteDestroy(t->psprite);
    t->psprite = AnimSprite(w->ptex[2], w->anim[3]);
    // Starts at nothing; OrbBurstStep sets the size from the next lines of the same update on.
    if (t->psprite) t->psprite->scaleX = t->psprite->scaleY = 0.0f;
    o->orbphase = 2;
    t->speed = 0;
}

// 1 when the orb was freed.
int OrbBurstStep(JTAMA* t, JkboskOrb* o) {
    const int n = --o->timer;
    // The burst swells quickly and then levels off, at about 0.998 by n = 32. It holds that from
    // 31 to 28 and shrinks along the same curve, down to 0.36 at n = 1.
    if (t->psprite && n >= 32) t->psprite->scaleX = t->psprite->scaleY = BurstScale(60 - n);
    if (t->psprite && n < 28) t->psprite->scaleX = t->psprite->scaleY = BurstScale(n < 0 ? 0 : n);
    // Colliding on odd counts only makes the burst hit every second frame.
    if (n & 1) t->flags |= JTAMA_FLAG_COLLIDE;
    else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    if (n <= 0) {
        JtamaFree(t);
        return 1;
    }
    return 0;
}

void OrbUpdate(JTAMA* t) {
    JkboskWork* w = W(t->powner);
    JkboskOrb* o = O(t);
    if (!w || !o) {
        JtamaFree(t);
        return;
    }
    // Set again on each update, so an orb in flight follows a change in the number of players.
    t->power = int16_t(Both() ? 7 : 11);
    if (o->alpha < 255) {
        // A new orb fades in over five updates.
        o->alpha = Capped(o->alpha + 51, 255);
        if (t->psprite) t->psprite->mat->colour[3] = uint8_t(o->alpha);
    }
    if (o->orbphase == 0) {
        ++o->hovercount;
        // specialover is shared by the slot, so its hovering orbs are let go together.
        if (w->specialover) OrbLaunch(t, o);
        else OrbHover(t, o);
    }
    if (o->orbphase == 1 && (t->flags & JTAMA_FLAG_COLLIDE) && --o->timer <= 0) OrbBurstStart(t, o);
    if (o->orbphase == 2 && OrbBurstStep(t, o)) return;
    // OrbHover has already placed the sprite, and JtamaMove would move the orb a second time.
    if (o->orbphase == 0) return;
    if (JtamaMove(t)) return;
    if (t->psprite) JtamaSpritePlace(t);
}

// ---- the end flash ----
struct FlashWords {
    JikiSlotRecord* slot;
    int32_t px, py;
    int32_t sum, step, frame;
};

void FlashUpdate(EffectRecord* r) {
    FlashWords* f = EffectUser<FlashWords>(r);
    // Once the slot's work block is gone the flash ends early, and without its cue.
    if (!f->slot->pwork) f->frame = 30;
    if (f->frame == 0) GameSoundPlay(kCueFlash);
    if (f->frame < 30) {
        ++f->frame;
        f->sum += f->step;
        // Each step is 114/128 of the last: 30000, 26718 and so on. The radius shoots out at first
        // and comes to about 65 after 30 steps.
        f->step = f->step * 114 >> 7;
    }
    if (f->frame >= 30) EffectKill(r);
}

void FlashDraw(EffectRecord* r) {
    const FlashWords* f = EffectUser<FlashWords>(r);
    if (f->frame >= 30) return;
    const float rr = float(f->sum) / 4096.0f;
    // The band gets thinner as the flash ages, 25 units at frame 15. Early on it is wider than the
    // radius, so the clamp to 0 gives a full disc.
    const float inner = std::fmax(0.0f, rr - float(30 - f->frame) * 1.6666666f);
    // The last three frames fade: 192 at 27, 128 at 28 and 64 at 29.
    const int shade = f->frame < 27 ? 192 : (30 - f->frame) * 192 / 3;
    const float x = float(f->px) * 1.0414346f, y = float(f->py) * 1.0414346f;
    krDeviceBlendModeSet(2);
    JikiRingDraw(x, y, -1.47f, rr, inner, shade);
    // A thin rim that fades outwards and softens the hard outer edge.
    JikiRingDraw(x, y, -1.47f, rr, rr + 0.5f, shade);
    krDeviceBlendModeSet(0);
}

void FlashKill(EffectRecord*) {}

void FlashCreate(JikiSlotRecord* s) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->flags = EFFECT_FLAG_FIRST;
    r->update = FlashUpdate;
    r->draw = FlashDraw;
    r->kill = FlashKill;
    *EffectUser<FlashWords>(r) = {s, s->x >> 8, (s->y + kAhead) >> 8, 0, 30000, 0};
}

void DrawPlay(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (w && s->attack == 2) BombDraw(s, w);
}
}  // namespace

JTAMA* TesvinCreate(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    JTAMA* t = OwnedNode(JtamaAllocSecond(), s, TesvinMessage, TesvinUpdate, sizeof(JkboskFamiliar));
    if (!t) return nullptr;
    if (!F(t)) {
        JtamaFree(t);
        return nullptr;
    }
    t->power = 0;
    F(t)->size = kFamiliarSize;
    // Comes to 28 after rounding down.
    t->radius = int16_t(kFamiliarSize * 24 / 4096);
    t->radiusy = 0;
    t->x = s->x;
    t->y = s->y + kAhead;
    t->heading = 128;
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
    // The size must be set by now, because entering state 0 works out the first scale from it.
    TesvinStateSet(t, 0);
    if (w->ptamatesvin != nullptr) krAssertFailed("puser->ptamatesvin == ((JTAMA *)0)", __func__, "jkbosk", 915);
    w->ptamatesvin = t;
    return t;
}

JTAMA* TesvinShotCreate(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    JTAMA* t = OwnedNode(JtamaAllocSecond(), s, OrbMessage, OrbUpdate, sizeof(JkboskOrb));
    if (!t) return nullptr;
    JkboskOrb* o = O(t);
    if (!o) {
        JtamaFree(t);
        return nullptr;
    }
    t->x = s->x;
    t->y = s->y + kAhead;
    t->radius = 16;
    t->radiusy = 0;
    t->heading = 128;
    t->speed = 0;
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
    t->power = int16_t(Both() ? 7 : 11);
    t->psprite = AnimSprite(w->ptex[2], w->anim[2]);
    if (t->psprite) {
        t->psprite->originX = t->psprite->originY = 16;
        // Starts unseen; OrbUpdate raises this together with alpha.
        t->psprite->mat->colour[3] = 0;
    }
    // The three rates start at 1024, 1536 and 2048, each with up to 512 added at random, so the
    // orbs do not move in step.
    for (int i = 0; i < 3; ++i) o->f[i] = 1024 + 512 * i + R16() * 513 / 65536;
    for (int& p : o->p) p = R16() * 512 / 65536;
    // familiarshots counts live orbs and falls again in OrbMessage. familiarfired counts all orbs
    // of this familiar, so burst orbs do not make room for more.
    ++w->familiarshots;
    ++w->familiarfired;
    return t;
}

int JkboskSpecialStart(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    // A familiar still leaving from the last special also blocks a new one, since there is a
    // single link and a single model.
    if (!w || w->ptamatesvin) return 0;
    TesvinCreate(s);
    // Must be 0 before the first orb appears, or the orb would launch without hovering.
    w->specialover = 0;
    w->head.specialon = 1;
    JkMotionRequest(JkboskDef, s, 13);
    GameSoundPlay(kCueSpecial);
    GameSoundPlay(CueLoop(s));
    return 1;
}

void JkboskSpecialEnd(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w) return;
    SoundStop(CueLoop(s));
    FlashCreate(s);
    w->specialover = 1;
    w->head.specialon = 0;
    // A familiar that has fired plays its leaving motion; one that has not goes straight to
    // vanishing. States 2 and 3 are left alone, so ending twice does not restart them.
    if (JTAMA* t = w->ptamatesvin)
        if (F(t) && F(t)->state <= 1) TesvinStateSet(t, w->familiarfired > 0 ? 2 : 3);
}

void JkboskSpecialStop(JikiSlotRecord* s) {
    JkboskWork* w = W(s);
    if (!w) return;
    SoundStop(CueLoop(s));
    RingsShow(w, 0);
    if (w->pfamiliar) {
        krMotionStop(w->pfamiliar);
        krObjectVisibleSet(w->pfamiliar, 0);
    }
    w->head.specialon = 0;
    // Frees the familiar only. Orbs in flight are left to their own updates or to JtamaFreeOwner.
    if (w->ptamatesvin) JtamaFree(w->ptamatesvin);
    w->ptamatesvin = nullptr;
}
