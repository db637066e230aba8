/*
 * Supplies one ship's weapons to the shared player base: shot volleys with homing missiles, a
 * special of long steered blades, and a bomb that fires a gun and rockets. JkdruxDef hands these
 * functions to the base, which calls them as hooks from its attack, draw and preview steps. They
 * share the JkdruxWork block at s->pwork; its timer serves both the special and the bomb, which
 * works because s->attack lets one run at a time. The blades are shots held in psword, and each
 * owns up to six sub-shots that do the hitting. Message 2 of a blade or sub-shot clears the
 * pointer to it, so they have to be freed through JtamaFree.
 */
#include "src/game/jkdrux.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/jkdruxmedia.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// The heading difference seen by the last SteerToward call. Zero means the blades were at rest, so
// the next non-zero difference starts the swing sound afresh.
int32_t JkdruxSwingLast = 0;

// The first number is the full length with 4096 as 1.0; the pairs are the distance and radius, in
// pixels, of the sub-shots. The picture ends at 166 pixels times the length, here 166 x 1.4 = 232,
// and the last sub-shot reaches 216 + 12 = 228.
const JkdruxBladeDef JkdruxFanBlade = {5734, {{48, 28}, {96, 20}, {132, 16}, {160, 16}, {192, 12}, {216, 12}}};
// Length 7454 is about 1.82, so the picture reaches 302 pixels and the last sub-shot 279 + 16 =
// 295. The distances are not derived from the length: changing one means changing the other.
const JkdruxBladeDef JkdruxWingBlade = {7454, {{60, 40}, {123, 26}, {170, 21}, {208, 21}, {246, 18}, {279, 16}}};

namespace {
// ---- tables ----
// A volley entry {kind, dx, dy (pixels), heading (9-bit), power}; kind 6 ends a row.
struct VolleyEntry {
    uint8_t kind;
    int8_t dx, dy;
    int16_t heading, power;
};
constexpr VolleyEntry kVolley0[] = {{0, -16, 34, 128, 30}, {1, 16, 34, 128, 30}, {6, 0, 0, 0, 0}};
constexpr VolleyEntry kVolley1[] = {{3, -22, 34, 128, 60}, {4, 22, 34, 128, 60}, {6, 0, 0, 0, 0}};
// Heading 256 is straight to -x and 192 halfway between that and +y, so missiles from the +x side
// set out across the ship, and those from the -x side mirror them.
constexpr VolleyEntry kVolley2[] = {{2, 34, 0, 256, 40}, {2, 34, 0, 224, 40}, {2, 34, 0, 192, 40}, {2, -34, 0, 64, 40},
                                    {2, -34, 0, 32, 40}, {2, -34, 0, 0, 40},   {6, 0, 0, 0, 0}};
constexpr VolleyEntry kVolley3[] = {{5, 34, 0, 256, 90}, {5, 34, 0, 224, 90}, {5, 34, 0, 192, 90}, {5, -34, 0, 64, 90},
                                    {5, -34, 0, 32, 90}, {5, -34, 0, 0, 90},   {6, 0, 0, 0, 0}};
// Rows 0-1: the shot volleys by tension (value: the next `burstgap`); rows 2-3: the missiles
// (value: the reload).
struct VolleyRow {
    const VolleyEntry* entries;
    int16_t value;
};
// JkdruxShotFire relies on this order: high tension adds 1 to the row and the missiles add 2.
constexpr VolleyRow kVolleys[4] = {{kVolley0, 3}, {kVolley1, 2}, {kVolley2, JKDRUX_RELOAD}, {kVolley3, JKDRUX_RELOAD}};

// Shot kinds {sprite, radius (pixels), speed, homing, sprite scale x 4096, width, height}.
struct ShotKind {
    uint8_t sprite;
    int16_t radius;
    uint16_t speed;
    bool homing;
    int16_t scale;
    int16_t w, h;
};
constexpr ShotKind kKinds[6] = {{0, 20, 7168, false, 2867, 26, 58}, {1, 20, 7168, false, 2867, 26, 58},
                                {2, 42, 6656, true, 4096, 47, 42},  {3, 35, 7168, false, 4096, 35, 63},
                                {4, 35, 7168, false, 4096, 35, 63}, {5, 54, 6656, true, 4096, 61, 50}};
// Sprite map: the texture index in the low 4 bits, 16 for a mirrored sprite.
constexpr uint8_t kSpriteMap[6] = {1, 17, 2, 3, 19, 4};

constexpr JkMoveScale kSpecialMove[2] = {{1, 3}, {7, 10}};
// Indexed by the direction bits: 1 is +y, 2 is -y, 4 is -x and 8 is +x. Rows with two opposite
// directions hold the ship still. A diagonal moves 791 on both axes, about 1119 along its path,
// close to the straight 1126.
constexpr JikiMoveRow kMoves[16] = {
    {0, 0, 0},      {0, 1126, 5},   {0, -1126, 7},  {0, 0, 0}, {-1126, 0, 3}, {-791, 791, 3}, {-791, -791, 7}, {0, 0, 0},
    {1126, 0, 1},   {791, 791, 1},  {791, -791, 1}, {0, 0, 0}, {0, 0, 0},     {0, 0, 0},      {0, 0, 0},       {0, 0, 0},
};
// Body motions: "at N or later" ends at N - 1 (the step jumps once the frame passes the end).
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 31, 0, -1, 10, 0},      {14, 0, 0, 31, 0, -1, 10, 0},     {15, 0, 0, 31, 0, -1, 10, 0},
    {16, 0, 0, 31, 0, -1, 10, 0},     {17, 0, 0, 31, 0, -1, 10, 0},     {1, 2, 70, 101, 70, -1, 10, 0},
    {3, 4, 174, 205, 174, -1, 10, 0}, {5, 6, 276, 307, 276, -1, 10, 0}, {7, 8, 380, 411, 380, -1, 10, 0},
    {9, 9, 452, 0, 0, -1, 10, 0},     {12, 12, 670, 0, 0, -1, 10, 0},   {13, 13, 902, 961, 0, 0, 10, 0},
    {18, 18, 536, 615, 0, 0, 10, 0},
};
// The bomb motion's loop (state 12): from 766 back to 718 while the loop count is 3 or less, then
// the fade to idle at 798.
constexpr int kBombLoopEnd = 766, kBombLoopStart = 718, kBombMotionEnd = 798;

// Blade sets {heading offset, power}.
struct BladeEntry {
    int16_t offset, power;
};
// 170 is about a third of the 512-step turn, so the three blades stand evenly around the ship.
constexpr BladeEntry kFanSet[3] = {{-170, 17}, {0, 17}, {170, 17}};
constexpr BladeEntry kWingSet[2] = {{0, 11}, {0, 11}};
// The target heading lies opposite the held direction: +y gives 384, which points to -y, and -x
// gives 0, which points to +x. -1 leaves the last target in force.
constexpr int16_t kSteerFan[16] = {-1, 384, 128, -1, 0, 448, 64, -1, 256, 320, 192, -1, -1, -1, -1, -1};
// The targets stop one step short of straight down (384) and straight up (128). From 129 to 383
// the difference is 254 and back it is -254, so both swings pass through 256. With exactly 128 and
// 384, Diff9 would give +256 both ways and the return would swing round the other side.
constexpr int16_t kSteerWing[16] = {-1, 383, 129, -1, -1, 383, 129, -1, -1, 383, 129, -1, -1, -1, -1, -1};
// Quad alpha by the number of quads drawn, newest first.
constexpr uint8_t kTrailAlpha[6][6] = {{255},
                                       {240, 20},
                                       {230, 30, 20},
                                       {220, 40, 30, 20},
                                       {210, 50, 40, 30, 20},
                                       {200, 60, 50, 40, 30, 20}};

// Rocket launches {phase-1 frame, start heading, final heading}.
constexpr int16_t kLaunch[8][3] = {{0, 368, 96},  {6, 316, 88},  {12, 264, 80}, {18, 238, 72},
                                   {0, 400, 160}, {6, 452, 168}, {12, 504, 176}, {18, 18, 184}};

constexpr uint32_t kCueSwing = 61957;
// Starting and stopping have to name the same loop, so both ask here.
uint32_t SwingLoop(const JikiSlotRecord* s) { return s->costume != 0 ? 62118 : 62086; }
uint32_t GunLoop(const JikiSlotRecord* s) { return s->costume != 0 ? 5032 : 5000; }

int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
// The signed 9-bit difference -255..256.
int Diff9(int d) {
    // The mask brings any difference into 0 to 511 first: 500 becomes -12, and -256 becomes 256.
    d &= 511;
    return d > 256 ? d - 512 : d;
}
int Power(int p) { return JkShotPower(p); }

JkdruxWork* W(JikiSlotRecord* s) { return s ? static_cast<JkdruxWork*>(s->pwork) : nullptr; }

void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void DrawPlay(JikiSlotRecord* s);
void ReloadStep(JikiSlotRecord* s, int bits);
int BombRun(JikiSlotRecord* s);
void SpecialStepHook(JikiSlotRecord* s, int bits) {
    // The base calls this hook during a bomb as well. Without the test, the special step would
    // advance the shared timer and put out blades in the middle of the bomb.
    if (s->attack == 1) JkdruxSpecialStep(s, bits);
}
}  // namespace

// The after-attack step (the definition's aim hook, run after the attack in mode 2 and after
// the motion request of the demo update) counts the missile reload down.
const JkCharDef JkdruxDef = {"jkdrux",
                             sizeof(JkdruxWork),
                             kMoves,
                             {kSpecialMove[0], kSpecialMove[1]},
                             nullptr,
                             {30720, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 13},
                             Load,
                             ArchivesFree,
                             Unload,
                             JkdruxAttackReset,
                             JkdruxAttackStop,
                             JkdruxSpecialStart,
                             JkdruxSpecialCancel,
                             SpecialStepHook,
                             JkdruxBombStart,
                             BombRun,
                             JkdruxShotFire,
                             ReloadStep,
                             DrawPlay,
                             JkdruxSpecialEnd,
                             JkdruxSpecialEnd};

JkdruxWork* JkdruxWorkOf(JikiSlotRecord* s) { return W(s); }

// The length overshoots and settles: it climbs to one and a half times L at n = 5 and falls back
// to L at n = 10. With L = 5734 that is 0 (raised to 1) at n = 0, 6880 at 4, 8601 at 5 and 5734 at
// 10. Past 10 it would go on falling, so the caller stops there.
int JkdruxBladeGrowLength(int L, int n) {
    const int len = n <= 4 ? n * (L * 15 / 10) / 5 : L + (L * 5 / 10) * (10 - n) / 5;
    return len < 1 ? 1 : len;
}

// ---- loading ----
namespace {
void Load(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    const JkdruxMediaSet& set = JkdruxMediaOf(s->costume);
    s->archive = krFileArchiveLoad(set.archive);
    // The buffer stays in the work block because bombs use it for their muzzle sprite; one already
    // held is kept. If the file, its size or the memory fails, it stays null and the muzzle is
    // shown without animation data.
    if (!w->muzzleanim) {
        const int fh = krFileOpenByID(set.muzzleAnim);
        if (fh != -1) {
            const int32_t size = krFileSizeGet(fh);
            if (size > 0 && (w->muzzleanim = krMallocMalloc("jiki", size_t(size), __LINE__)) != nullptr)
                krFileRead(fh, w->muzzleanim, size);
            krFileClose(fh);
        }
    }
    s->motion = 0;
    s->pbody = CoordModelCreate(set.models[0], -1.48f);
    JikiGraphicsLoad(s);
    if (s->pbody) {
        krMotionLoadByIDList(s->pbody, set.models + 1, JKDRUX_MOTIONS);
        krMotionPlay(s->pbody);
        krMotionSpeedSet(s->pbody, 2.0f);
        krModelMaterialColorSet(s->pbody, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        const KRQUATERNION turn{0.0f, -0.9396926f, -0.3420202f, 0.0f};
        s->pbody->quat = turn;
    }
    // A texture already held is not fetched again, and one without a file entry stays null, so
    // later code tests ptex before using it.
    for (int i = 0; i < JKDRUX_TEXTURES; ++i)
        if (!w->ptex[i] && krFileEntrySearchByID(set.textures[i])) w->ptex[i] = krTextureGetByID(set.textures[i]);
}

void ArchivesFree(JikiSlotRecord* s) { JkArchivesFree(s, nullptr); }

void Unload(JikiSlotRecord* s) {
    if (JkdruxWork* w = W(s)) {
        if (w->muzzleanim) krMallocFree(w->muzzleanim);
        w->muzzleanim = nullptr;
        for (KRTEXTURE*& t : w->ptex) {
            if (t) krTextureRelease(t);
            t = nullptr;
        }
    }
    JikiGraphicsFree(s);
    // Repeats the freeing done at the end of the entering, for a ship unloaded before it got that
    // far.
    ArchivesFree(s);
}

void ReloadStep(JikiSlotRecord* s, int) {
    JkdruxWork* w = W(s);
    // Runs after the attack on the same frame, so a reload of R set by a volley has already
    // dropped to R - 1 when the frame ends. With fire held, the next missiles leave R frames after
    // the last.
    if (w && w->reload > 0) --w->reload;
}
}  // namespace

// Forgets the muzzle and the blades without freeing them, so it may only be called when none are
// held, as right after loading.
void JkdruxAttackReset(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return;
    s->burstgap = 3;
    w->reload = 0;
    w->pmuzzle = nullptr;
    for (JTAMA*& p : w->psword) p = nullptr;
    w->head.specialon = 0;
}

// Ends whichever attack is running at once. The base frees the slot's remaining shots, such as
// rockets and missiles, after this returns.
void JkdruxAttackStop(JikiSlotRecord* s) {
    if (!W(s) || s->mode == 1) return;
    if (s->attack == 1) JkdruxSpecialCancel(s);
    else if (s->attack == 2) JkdruxBombCancel(s);
    s->attack = 0;
}

// ---- shots and missiles ----
namespace {
// The first hittable part of an enemy still in the list with the remembered id; null otherwise.
const TekiPart* TargetPart(const TekiRecord* enemy, int32_t id) {
    // The remembered pointer is looked up in the live list before it is followed, since the enemy
    // may be gone by now. The id then tells whether the record still belongs to the same enemy. An
    // enemy with no hittable part yields its part 0.
    for (const TekiRecord* e = TekiList; e; e = e->next) {
        if (e != enemy) continue;
        if (e->id == 0 || e->id != id) return nullptr;
        for (int i = 0; i < e->partCount; ++i)
            if (e->part(i)->flags & TEKI_PART_HITTABLE) return e->part(i);
        return e->partCount > 0 ? e->part(0) : nullptr;
    }
    return nullptr;
}

// A missile's state in its kind words: 0 the shot kind, 1 age, 2 the target's id (0: none),
// 3 and 4 the target point (pixels); the target enemy itself in the words 6 and 7.
TekiRecord* MissileEnemy(const JTAMA* t) {
    TekiRecord* e = nullptr;
    std::memcpy(&e, &t->kind[6], sizeof e);
    return e;
}
void MissileEnemySet(JTAMA* t, TekiRecord* e) {
    static_assert(sizeof e <= 2 * sizeof(int32_t), "a pointer fits two kind words");
    std::memcpy(&t->kind[6], &e, sizeof e);
}

// Picks the target nearest to the ship, not to the missile, and stores its point in whole pixels.
// With no enemy the point is at the ship's x and height 256, so the missile still has somewhere to
// fly.
void MissileAim(JikiSlotRecord* s, JTAMA* t) {
    int part = 0;
    TekiRecord* e = TekiTargetNearestEx(s->x, s->y, nullptr, &part);
    MissileEnemySet(t, e);
    if (e) {
        t->kind[2] = e->id;
        t->kind[3] = e->part(part)->x / 256;
        t->kind[4] = e->part(part)->y / 256;
    } else {
        t->kind[2] = 0;
        t->kind[3] = s->x / 256;
        t->kind[4] = 256;
    }
    t->kind[1] = 0;
}

// Without a texture or a free sprite the shot simply flies unseen. The origin is the middle of the
// rectangle, rounded down: a width of 47 gives 23.
void ShotSprite(JTAMA* t, KRTEXTURE* tex, const ShotKind& k, bool mirrored) {
    if (!tex) return;
    KRSPRITE* sp = krSpriteCreate();
    if (!sp) return;
    krMaterialTextureSet(tex, sp->mat);
    krMaterialRectSet(sp->mat, 0, 0, k.w, k.h);
    sp->originX = int16_t(k.w / 2);
    sp->originY = int16_t(k.h / 2);
    sp->scaleX = sp->scaleY = float(k.scale) / 4096.0f;
    sp->flags |= KRSP_DISP;
    if (mirrored) sp->flags = (sp->flags | KRSP_MIRROR_X) & ~KRSP_MIRROR_Y;
    t->psprite = sp;
    JtamaSpritePlace(t);
}
}  // namespace

// Fires one row of kVolleys up to its entry of kind 6. An entry that finds no free shot is skipped
// and the rest still fire. Rows 0 and 1 set the gap to the next burst and play a cue; rows 2 and 3
// set only the reload.
void JkdruxVolley(int row, JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w || row < 0 || row > 3) return;
    const VolleyRow& r = kVolleys[row];
    for (const VolleyEntry* e = r.entries; e->kind != 6; ++e) {
        const ShotKind& k = kKinds[e->kind];
        JTAMA* t = JkShotNew(s, false, k.homing ? JkboskShotMessage : JtamaMessageDefault,
                             k.homing ? JkdruxMissileUpdate : JtamaSpriteShotUpdate);
        if (!t) continue;
        t->x = s->x + e->dx * 256;
        t->y = s->y + e->dy * 256;
        t->radius = k.radius;
        t->radiusy = 0;
        t->speed = k.speed;
        t->heading = e->heading;
        t->power = int16_t(Power(e->power));
        t->flags = JTAMA_FLAG_COLLIDE;
        t->kind[0] = e->kind;
        if (k.homing) MissileAim(s, t);
        // Map value 17 means texture 1 mirrored, so one picture serves both sides of a pair.
        const uint8_t map = kSpriteMap[k.sprite];
        ShotSprite(t, w->ptex[map & 15], k, !k.homing && (map & 16) != 0);
    }
    if (row <= 1) {
        s->burstgap = r.value;
        GameSoundPlay(row == 1 ? JKDRUX_CUE_SHOT_HIGH : JKDRUX_CUE_SHOT);
    } else {
        w->reload = r.value;
    }
}

void JkdruxShotFire(const JkCharDef&, JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return;
    const int high = s->hightension ? 1 : 0;
    JkdruxVolley(high, s);
    // The missiles ride on the shot button: they join a burst whenever their reload has run out,
    // from row 2 normally or row 3 at high tension.
    if (w->reload <= 0) JkdruxVolley(high + 2, s);
}

void JkdruxMissileUpdate(JTAMA* t) {
    // Spins the picture by an eighth of a turn a frame, whatever the heading.
    if (t->psprite) t->psprite->angle -= 8192;
    TekiRecord* e = MissileEnemy(t);
    if (e) {
        // While the target lives its point is refreshed each frame. Once it is lost the enemy is
        // forgotten, but the last point stays, so the missile flies on to where the target was.
        if (const TekiPart* p = TargetPart(e, t->kind[2])) {
            t->kind[3] = p->x / 256;
            t->kind[4] = p->y / 256;
        } else {
            MissileEnemySet(t, nullptr);
            e = nullptr;
        }
    }
    const int age = t->kind[1];
    // The missile first brakes, then homes while gaining speed, then flies straight. From 6656 it
    // drops by 256 for ten frames to 4096, then gains 42 for ninety frames and ends at 7876.
    if (age < 10) {
        t->speed = uint16_t(t->speed - 256);
    } else if (age < 100) {
        t->speed = uint16_t(t->speed + 42);
        const int mx = t->x / 256, my = t->y / 256;
        int want = Angle512Get(t->kind[4], mx, t->kind[3], my) & 511;
        // With no enemy left and the point already below the missile, it heads straight up instead
        // of turning back.
        if (!e && t->kind[4] < my) want = 128;
        const int d = Diff9(want - t->heading);
        // Turns at most 20 steps, about 14 degrees, a frame and snaps to the wanted heading when
        // within that. From 0 towards 100 it takes five frames.
        t->heading = (d >= -20 && d <= 20) ? want : (t->heading + (d > 0 ? 20 : -20)) & 511;
    }
    t->kind[1] = age + 1;
    // After a non-zero result the shot is not touched again.
    if (JtamaMove(t)) return;
    JtamaSpritePlace(t);
}

// ---- the blades ----
namespace {
JkdruxBladeWork* BW(JTAMA* t) { return static_cast<JkdruxBladeWork*>(t->pwork); }

void BladePlace(JTAMA* t, const JikiSlotRecord* s, int index) {
    // The fan's blades share the ship's centre; the two wings stand 10 pixels to either side.
    t->x = s->x + (s->type != 0 ? (index == 0 ? -2560 : 2560) : 0);
    t->y = s->y;
}

// The steering: the blades' centre heading turns an eighth of the way to its target a frame.
void SteerToward(JkdruxWork* w, JikiSlotRecord* s, bool restartOnStart) {
    const int d = Diff9(w->bladetarget - w->bladeangle);
    // The loop restarts only when the blades leave rest, not on each frame of a swing.
    if (restartOnStart && JkdruxSwingLast == 0 && d != 0) {
        SoundStop(SwingLoop(s));
        GameSoundPlay(SwingLoop(s));
    }
    JkdruxSwingLast = d;
    // The shift would turn a difference of 1 to 7 into 0 and leave the blades short of their
    // target, so these move by 1. Negative values round down and need no such help: 100 gives 12,
    // -100 gives -13 and -1 gives -1.
    const int step = d >= 1 && d <= 7 ? 1 : d >> 3;
    w->bladeangle = int16_t((w->bladeangle + step) & 511);
    // Moves from the oldest entry down, so that no heading is overwritten before it is copied.
    for (int i = 3; i > 0; --i) w->bladehistory[i] = w->bladehistory[i - 1];
    w->bladehistory[0] = w->bladeangle;
}

void Steer(JikiSlotRecord* s, JkdruxWork* w, int bits) {
    // Without a direction the fan keeps its last target and goes on gliding towards it. The three
    // headings follow from the centre: at 128 they are 470, 128 and 298.
    if (s->type == 0) {
        if (bits < 0) bits = JikiPadDirection(s);
        const int t = kSteerFan[bits & 15];
        if (t >= 0) w->bladetarget = int16_t(t);
        SteerToward(w, s, true);
        for (int i = 0; i < 3; ++i)
            if (w->psword[i]) w->psword[i]->heading = (w->bladeangle + kFanSet[i].offset) & 511;
        return;
    }
    int held, pressed;
    if (bits < 0) {
        const GameInputWords& in = GameInput[s->player & 1];
        held = int(in.held & 15);
        pressed = int(in.pressed & 15);
    } else {
        held = bits & 15;
        // Bits given by the caller carry no press information of their own; bit 0x20 marks the
        // held ones as newly pressed.
        pressed = (bits & 0x20) ? held : 0;
    }
    const int t = kSteerWing[held];
    if (t < 0) return;  // no vertical direction: the wings stay where they are
    w->bladetarget = int16_t(t);
    // A new press restarts the loop only if the wings have yet to cross 256: up, with target 383,
    // from below it, or down, with target 129, from above it.
    if (((pressed & KRPAD_UP) && w->bladeangle < 256) || ((pressed & KRPAD_DOWN) && w->bladeangle > 256)) {
        SoundStop(SwingLoop(s));
        GameSoundPlay(SwingLoop(s));
    }
    SteerToward(w, s, false);
    if (w->psword[0]) w->psword[0]->heading = w->bladeangle;
    // The second wing mirrors the first left to right: 129 gives 127, 256 gives 0 and 383 gives
    // 385.
    if (w->psword[1]) w->psword[1]->heading = (-w->bladeangle - 256) & 511;
}

// The entries must still be set while the shots are freed, because message 2 expects to find the
// blade in its own slot.
void BladesFree(JkdruxWork* w) {
    for (JTAMA*& t : w->psword)
        if (t) JtamaFree(t);  // its message 2 clears the slot
    for (JTAMA*& t : w->psword) t = nullptr;
}
}  // namespace

int JkdruxSpecialStart(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return 0;
    // Blades from the last use may still be shrinking; they have to go before new ones can take
    // their slots. The new ones appear later, on the sixteenth JkdruxSpecialStep.
    BladesFree(w);
    JkMotionRequest(JkdruxDef, s, 13);
    w->bladeframe = 0;
    w->timer = 0;
    w->head.specialon = 1;
    return 1;
}

void JkdruxSpecialStep(JikiSlotRecord* s, int bits) {
    JkdruxWork* w = W(s);
    if (!w) return;
    w->bladeframe = (w->bladeframe + 1) % 16;
    // The body motion plays for fifteen steps before the blades come out. The fan's Steer call
    // below replaces their starting headings within this same step; a wing keeps its starting 384
    // until up or down is held.
    if (w->timer == 15) {
        JkdruxBladesCreate(s);
        w->bladeangle = w->bladetarget = int16_t(s->type != 0 ? 129 : 128);
        for (int16_t& h : w->bladehistory) h = w->bladeangle;
        JkdruxSwingLast = 0;
        GameSoundPlay(kCueSwing);
        GameSoundPlay(SwingLoop(s));
    }
    if (w->timer >= 15) Steer(s, w, bits);
    ++w->timer;
}

// Lets the blades go without freeing them. The present length becomes the shrink's starting
// length, so a blade released while growing does not jump, and JkdruxBladeUpdate frees it after
// five more updates. Resetting s->attack is left to the caller, and the body finds its own way
// back, since the row of state 13 leads to state 0.
void JkdruxSpecialEnd(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return;
    for (JTAMA* t : w->psword) {
        JkdruxBladeWork* b = t ? BW(t) : nullptr;
        if (!b) continue;
        b->target = b->length;
        b->counter = 0;
        b->state = 2;
    }
    SoundStop(SwingLoop(s));
    w->head.specialon = 0;
}

// The hard stop, used when a bomb takes over or the attack is cut off: the release above silences
// the loop and clears the flag, then the blades vanish at once and the body returns to idle.
void JkdruxSpecialCancel(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return;
    JkdruxSpecialEnd(s);
    BladesFree(w);
    JkMotionRequest(JkdruxDef, s, 0);
}

void JkdruxBladesCreate(JikiSlotRecord* s) {
    const bool fan = s->type == 0;
    const BladeEntry* set = fan ? kFanSet : kWingSet;
    const int n = fan ? 3 : 2;
    for (int i = 0; i < n; ++i)
        JkdruxBladeCreate(s, i, set[i].offset + 384, set[i].power, 1, fan ? &JkdruxFanBlade : &JkdruxWingBlade);
}

// Makes a blade in the second shot list and up to six sub-shots along it. If a sub-shot cannot be
// had its entry stays null, which the later loops allow for. The chosen psword slot has to be
// empty on entry.
JTAMA* JkdruxBladeCreate(JikiSlotRecord* s, int index, int heading, int power, int length, const JkdruxBladeDef* def) {
    JkdruxWork* w = W(s);
    if (!w || index < 0 || index > 2) return nullptr;
    JTAMA* t = JkShotNew(s, true, JkdruxBladeMessage, JkdruxBladeUpdate);
    if (!t) return nullptr;
    // JkShotNew only stores the handler, so message 1 is sent here to allocate the work block used
    // below.
    JkdruxBladeMessage(t, 1);
    BladePlace(t, s, index);
    t->heading = heading & 511;
    t->radius = 32;
    t->radiusy = 0;
    t->speed = 0;
    t->power = int16_t(Power(power));
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;  // the blade never hits: its sub-shots do
    KRASSERT(w->psword[index] == nullptr);
    if (w->psword[index] == nullptr) w->psword[index] = t;
    JkdruxBladeWork* b = BW(t);
    if (!b) return t;
    b->target = def->factor;
    b->length = length;
    b->index = index;
    b->def = def;
    for (int k = 0; k < 6; ++k) {
        // A distance of 0 marks an unused point.
        if (def->point[k][0] == 0) continue;
        // Sub-shots have no update of their own; the blade places them.
        JTAMA* sub = JkShotNew(s, true, JkdruxSubMessage, nullptr);
        if (!sub) continue;
        sub->x = t->x;
        sub->y = t->y;
        sub->radius = def->point[k][1];
        sub->radiusy = 0;
        sub->speed = 0;
        sub->heading = t->heading;
        sub->power = int16_t(Power(t->power));
        // The collide flag is left out here and is switched by SubShotsPlace.
        sub->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
        KRASSERT(b->psub[k] == nullptr);
        b->psub[k] = sub;
    }
    return t;
}

void JkdruxSubMessage(JTAMA* t, int code) {
    if (code == 4) {
        JtamaFree(t);
        return;
    }
    // A sub-shot does not know its blade, so on being freed it is searched for in the blades its
    // owner still holds and its entry is cleared.
    if (code != 2) return;
    JkdruxWork* w = W(t->powner);
    bool found = false;
    if (w)
        for (JTAMA* blade : w->psword)
            if (JkdruxBladeWork* b = blade ? BW(blade) : nullptr)
                for (JTAMA*& p : b->psub)
                    if (p == t) {
                        p = nullptr;
                        found = true;
                    }
    KRASSERT(found);
}

void JkdruxBladeMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = krMallocMalloc("jtama", sizeof(JkdruxBladeWork), __LINE__);
        if (t->pwork) std::memset(t->pwork, 0, sizeof(JkdruxBladeWork));
    } else if (code == 2) {
        JkdruxBladeWork* b = BW(t);
        // The sub-shots go before the blade's own slot is cleared: JkdruxSubMessage reaches them
        // through psword and would not find them otherwise.
        if (b)
            for (JTAMA* p : b->psub)
                if (p) JtamaFree(p);  // its message 2 clears its slot here
        JkdruxWork* w = W(t->powner);
        const int i = b ? b->index : -1;
        const bool held = w && i >= 0 && i < 3 && w->psword[i] == t;
        KRASSERT(held);
        if (held) w->psword[i] = nullptr;
    } else if (code == 4) {
        JtamaFree(t);
    }
}

namespace {
// The sub-shots along the blade's heading at their distances (not scaled by the length), colliding
// or not.
void SubShotsPlace(const JTAMA* t, JkdruxBladeWork* b, bool collide) {
    const int h = t->heading & 511;
    for (int k = 0; k < 6; ++k) {
        JTAMA* sub = b->psub[k];
        if (!sub) continue;
        const int dist = b->def->point[k][0];
        // Pixels times a table value scaled by 256 give Fixed8: at heading 128 a distance of 48
        // adds 12288 to y, which is 48 pixels.
        sub->x = t->x + dist * Cos9(h);
        sub->y = t->y + dist * Sin9(h);
        sub->heading = h;
        sub->flags = uint16_t(collide ? sub->flags | JTAMA_FLAG_COLLIDE : sub->flags & ~JTAMA_FLAG_COLLIDE);
    }
}
}  // namespace

// Keeps a blade at its ship and steps its length through three states: 0 grows, 1 holds and 2
// shrinks and frees. The heading is not touched here; Steer writes it. The history stored at the
// end feeds the trails.
void JkdruxBladeUpdate(JTAMA* t) {
    JkdruxBladeWork* b = BW(t);
    JikiSlotRecord* s = t->powner;
    if (!b || !s) return;
    BladePlace(t, s, b->index);
    const int L = b->target, n = b->counter;
    int collideCount = n;
    switch (b->state) {
    case 0:
        b->length = JkdruxBladeGrowLength(L, n);
        if (n == 10) {
            b->length = L;
            b->counter = 0;
            b->state = 1;
            // The counter restarts with state 1, and the parity test below has to use the new
            // count.
            collideCount = 0;
        }
        break;
    case 1: {
        // Moves towards the target by at most 163 a frame and does nothing while the two are
        // equal, as they are when growth ends.
        const int d = L - b->length;
        b->length += d > 163 ? 163 : d < -163 ? -163 : d;
        break;
    }
    default:
        if (n >= 5) {
            JtamaFree(t);
            return;
        }
        // From 5734 the lengths are 5734, 4587, 3440, 2293 and 1146; the sixth update frees the
        // blade and must not touch it afterwards.
        b->length = (5 - n) * L / 5;
        if (b->length < 1) b->length = 1;
        break;
    }
    // The sub-shots collide on even counts only, so a blade strikes every second frame rather than
    // on each one. While shrinking they are no longer placed and keep their last position and
    // flag.
    if (b->state != 2) SubShotsPlace(t, b, (collideCount & 1) == 0);
    ++b->counter;
    for (int i = 5; i > 0; --i) b->history[i] = b->history[i - 1];
    // The work block starts zeroed, so entries not yet written have valid 0 and the drawing can
    // tell how far the history goes.
    b->history[0] = {t->x, t->y, b->length, t->heading & 511, 1};
}

// ---- drawing the blades ----
namespace {
// The four corners of a blade quad (strip order: root side -, root side +, tip side -, tip
// side +) from `from` to `to` pixels along the heading and `half` to either side.
void BladeQuad(KRPRIMVERTEX* v, const JkdruxBladeHistory& e, float from, float to, float half, float u0, float u1,
               uint32_t colour) {
    const float lam = float(e.length) / 4096.0f;
    // Headings from 256 up point towards -y. Such blades are drawn at -1.47 and the others at
    // -1.49, either side of the body's -1.48, each with the scale k used for its depth.
    const bool front = e.heading >= 256;
    const float z = front ? -1.47f : -1.49f, k = front ? 1.0414346f : 1.0556f;
    const float c = float(Cos9(e.heading)) / 256.0f, sn = float(Sin9(e.heading)) / 256.0f;
    const float x = float(e.x) / 256.0f, y = float(e.y) / 256.0f;
    const float a = from * lam, b = to * lam, hw = half * lam;
    auto at = [&](float along, float side, float u, float vv) {
        return KRPRIMVERTEX{(x + c * along - sn * side) * k, (y + sn * along + c * side) * k, z, u, vv, colour};
    };
    v[0] = at(a, -hw, u0, 163.0f / 256.0f);
    v[1] = at(a, hw, u1, 163.0f / 256.0f);
    v[2] = at(b, -hw, u0, 1.0f / 256.0f);
    v[3] = at(b, hw, u1, 1.0f / 256.0f);
}

// The blade picture of the frame: its texture and its u range.
KRTEXTURE* BladeFrame(const JkdruxWork* w, float* u0, float* u1) {
    // Sixteen frames lie five to a picture: frame 7 is the third cell of picture 1. Frame 15 is
    // alone in picture 3, whose texture is narrower, hence the width of 64.
    const int f = w->bladeframe & 15, pic = f / 5, col = f % 5;
    const float W = pic == 3 ? 64.0f : 256.0f;
    *u0 = float(col * JKDRUX_BLADE_CELL + 1) / W;
    *u1 = *u0 + 45.0f / W;
    return w->ptex[5 + pic];
}

void BladesDraw(JkdruxWork* w) {
    float u0, u1;
    KRTEXTURE* tex = BladeFrame(w, &u0, &u1);
    gPacketTexture = tex ? tex->device : -1;
    krDeviceBlendModeSet(1);
    for (JTAMA* t : w->psword) {
        JkdruxBladeWork* b = t ? BW(t) : nullptr;
        // A blade that has not had its first update has no history to draw.
        if (!b || !b->history[0].valid) continue;
        int picked[6], D = 0;
        for (int i = 0; i < 6; ++i) {
            const JkdruxBladeHistory& e = b->history[i];
            if (!e.valid) break;
            if (D > 0) {
                const JkdruxBladeHistory& last = b->history[picked[D - 1]];
                // Skips a position equal to the last one picked, so a blade at rest is a single
                // quad at full alpha instead of several stacked ones. The first entry is always
                // picked, which keeps D - 1 a valid row of kTrailAlpha.
                if (e.heading == last.heading && e.length == last.length) continue;
            }
            picked[D++] = i;
        }
        KRPRIMVERTEX v[24];
        for (int k = 0; k < D; ++k) {
            // Older quads stay invisible until the counter passes 10, then come in one a frame:
            // the second at 11, the third at 12. The counter restarts when the blade reaches full
            // length and on release, which hides the trail again.
            const int alpha = (k >= 1 && b->counter - 10 < k) ? 0 : kTrailAlpha[D - 1][k];
            BladeQuad(v + 4 * k, b->history[picked[k]], 5.0f, 166.0f, 22.0f, u0, u1, uint32_t(alpha) << 24 | 0xFFFFFFu);
        }
        krPrimitiveDraw(v, nullptr, 4 * D, 239);
    }
    gPacketTexture = -1;
}

void WingsDraw(JikiSlotRecord* s, JkdruxWork* w) {
    float u0, u1;
    KRTEXTURE* tex = BladeFrame(w, &u0, &u1);
    krDeviceBlendModeSet(1);
    for (JTAMA* t : w->psword) {
        JkdruxBladeWork* b = t ? BW(t) : nullptr;
        if (!b || !b->history[0].valid) continue;
        gPacketTexture = tex ? tex->device : -1;
        KRPRIMVERTEX q[4];
        BladeQuad(q, b->history[0], 5.0f, 166.0f, 22.0f, u0, u1, 0xF0F0F0F0u);
        krPrimitiveDraw(q, nullptr, 4, 237);
        if (b->state != 1) continue;
        // The ribbon through the history, fading with age and tinted by costume.
        KRPRIMVERTEX r[12];
        const float lam = float(b->length) / 4096.0f;
        for (int k = 0; k < 6; ++k) {
            // Missing history is replaced by the newest entry, so the strip always has its twelve
            // vertices.
            const JkdruxBladeHistory& e = b->history[k].valid ? b->history[k] : b->history[0];
            // At counter 12 the first three positions get 240, 210 and 180 and the rest 0, so the
            // ribbon grows out from the blade.
            const int level = b->counter - 10 >= k ? 240 - 30 * k : 0;
            const uint32_t L = uint32_t(level);
            // The colour bytes (blue, green, red): costume 0 (L, L, L / 4) and (L / 2, L / 2, L / 8),
            // otherwise (L, L / 4, L / 2) and (L / 2, L / 8, L / 4).
            auto bgr = [](uint32_t b, uint32_t g, uint32_t r) { return r << 16 | g << 8 | b; };
            const uint32_t edge = s->costume == 0 ? bgr(L, L, L / 4) : bgr(L, L / 4, L / 2);
            const uint32_t other = s->costume == 0 ? bgr(L / 2, L / 2, L / 8) : bgr(L / 2, L / 8, L / 4);
            const float c = float(Cos9(e.heading)) / 256.0f, sn = float(Sin9(e.heading)) / 256.0f;
            const float x = float(e.x) / 256.0f, y = float(e.y) / 256.0f, k2 = 1.0414346f;
            r[2 * k] = {(x + c * 10.0f * lam) * k2, (y + sn * 10.0f * lam) * k2, -1.48f, 0, 0, 0x80000000u | other};
            r[2 * k + 1] = {(x + c * 157.0f * lam) * k2, (y + sn * 157.0f * lam) * k2, -1.48f, 0, 0, 0x80000000u | edge};
        }
        krPrimitiveDraw(r, nullptr, 12, 135);
    }
    gPacketTexture = -1;
}
}  // namespace

// ---- the bomb ----
namespace {
// The sprite has to stay the first member: SpriteEffectCreate writes it through user word 0,
// without knowing which of the two structs is laid over the words.
struct Casing {
    KRSPRITE* sprite;  // user word 0 (SpriteEffectCreate)
    int32_t x, y, heading, speed, frame;
};
struct Debris {
    KRSPRITE* sprite;  // user word 0
    int32_t x, y, vx, vy, spin, frame;
    float depth;
};
int Rand(int n) { return int(krRand() % uint32_t(n + 1)); }  // 0..n

void CasingUpdate(EffectRecord* r) {
    Casing* c = EffectUser<Casing>(r);
    c->heading = (c->heading - 12) & 511;
    // The casing goes up, turns over by 12 a frame through 0 and then falls. This clamp catches it
    // just past straight down: 392 becomes 380, is set to 384 and stays there.
    if (c->heading >= 257 && c->heading <= 383) c->heading = 384;
    c->speed += 32;
    // The tumbling pictures are bounds 2 to 17, one a frame.
    if (c->sprite) krMaterialBoundSet(2 + (c->frame & 15), c->sprite->mat);
    ++c->frame;
    c->x += Cos9(c->heading) * c->speed / 256;
    c->y += Sin9(c->heading) * c->speed / 256;
    JikiSpritePlace(c->sprite, c->x, c->y, -1.5f);
    // 0x16000 is 352 pixels, so the casing is removed well below the centre.
    if (c->y < -0x16000) EffectKill(r);
}
void DebrisUpdate(EffectRecord* r) {
    Debris* d = EffectUser<Debris>(r);
    d->x += d->vx;
    d->y += d->vy;
    // Keeps about 82 percent of the speed each frame: 1536 becomes 1260. The piece shoots out,
    // slows down and is removed on its 30th update.
    d->vx = d->vx * 105 / 128;
    d->vy = d->vy * 105 / 128;
    if (d->sprite) d->sprite->angle -= d->spin;
    JikiSpritePlace(d->sprite, d->x, d->y, d->depth);
    if (++d->frame >= 30) EffectKill(r);
}
// An effect record with its update, no draw and the shared sprite kill: a shown sprite of the
// texture (none without one) in user word 0, where Casing and Debris keep it. Null when the
// pool is full.
EffectRecord* SpriteEffectCreate(EffectFunc update, KRTEXTURE* tex) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = update;
    r->kill = EffectSpriteKill;
    r->draw = nullptr;
    KRSPRITE* sp = tex ? krSpriteCreate() : nullptr;
    if (sp) {
        krMaterialTextureSet(tex, sp->mat);
        sp->flags |= KRSP_DISP;
    }
    r->user[0].p = sp;
    return r;
}

void CasingCreate(JikiSlotRecord* s, int32_t x, int32_t y) {
    EffectRecord* r = SpriteEffectCreate(CasingUpdate, W(s)->ptex[0]);
    if (!r) return;
    Casing* c = EffectUser<Casing>(r);
    if (c->sprite) {
        krMaterialBoundSet(2, c->sprite->mat);
        c->sprite->originX = c->sprite->originY = 3;
    }
    c->x = x;
    c->y = y;
    // Headings 96 to 160 lie within an eighth of a turn's half, 32 steps, of straight up; speeds
    // are 2.5 to 3.5 pixels a frame.
    c->heading = 96 + Rand(64);
    c->speed = 640 + Rand(256);
    c->frame = 0;
    JikiSpritePlace(c->sprite, x, y, -1.5f);
}

void DebrisCreate(JikiSlotRecord* s, float depth) {
    EffectRecord* r = SpriteEffectCreate(DebrisUpdate, W(s)->ptex[12]);
    if (!r) return;
    Debris* d = EffectUser<Debris>(r);
    // The pieces fly downwards: up to 6 pixels a frame sideways and 7 to 16 towards -y.
    d->vx = Rand(3072) - 1536;
    d->vy = -Rand(2304) - 1792;
    d->spin = Rand(1536) - 768;
    d->x = s->x + Rand(8192);
    d->y = s->y + Rand(8192) - 8192;
    d->frame = 0;
    d->depth = depth;
    if (d->sprite && krFileEntrySearchByID(FID_EXPLOSION_2_ANIM)) krSpAnimSetByID(d->sprite, FID_EXPLOSION_2_ANIM);
    JikiSpritePlace(d->sprite, d->x, d->y, depth);
}

void MuzzleStep(JikiSlotRecord* s, JkdruxWork* w) {
    const int32_t x = s->x + 2048, y = s->y + 9216;
    JikiSpritePlace(w->pmuzzle, x, y, -1.5f);
    // Sparks come singly or in pairs that share a heading, the second one faster. The count is
    // tested between groups, so a frame makes 10 or 11.
    for (int made = 0; made < 10;) {
        const int group = 1 + int(krRand() & 1);
        const int heading = int(krRand() & 0xFFFF);
        int speed = 76 + Rand(436);
        for (int i = 0; i < group; ++i, ++made) {
            ParticleSparkCreateStd(x, y, heading, speed, speed * 80 / 768, 1.0f);
            speed += 64 + Rand(64);
        }
    }
}

void GunStep(JikiSlotRecord* s, JkdruxWork* w) {
    // Three frames fire one shot each and two frames pause, so the gun fires three shots in five
    // frames. The angle moves one step a shot and sweeps between 120 and 136, around straight up.
    if (w->gunshots <= 2) {
        JkdruxGunShot(s, w->gunangle, 0);
        ++w->gunshots;
        w->gunangle += w->gundir;
        if (w->gundir < 0 && w->gunangle <= 120) {
            w->gunangle = 120;
            w->gundir = 1;
        } else if (w->gundir > 0 && w->gunangle > 135) {
            w->gunangle = 136;
            w->gundir = -1;
        }
    } else if (++w->gunpause > 1) {
        w->gunshots = w->gunpause = 0;
    }
}

// State 12: the recoil loop runs four times, then the body fades to idle.
void BombMotionStep(JikiSlotRecord* s, JkdruxWork* w) {
    // The row of state 12 has end 0, so JkMotionStep leaves this motion alone and its loop is run
    // here.
    if (s->motion != 12 || !s->pbody) return;
    const int frame = krMotionFrameGet(s->pbody) >> 16;
    if (w->motionloops <= 3 && frame >= kBombLoopEnd) {
        krMotionFrameSet(kBombLoopStart << 16, s->pbody);
        ++w->motionloops;
    } else if (w->motionloops > 3 && frame >= kBombMotionEnd) {
        JkMotionRequest(JkdruxDef, s, 0);
    }
}

void FiringStep(JikiSlotRecord* s, JkdruxWork* w) {
    const int t = w->timer;
    // Two rockets leave, one to each side, when t is 0, 6, 12 and 18.
    for (const int16_t* row : kLaunch)
        if (row[0] == t) JkdruxRocketCreate(s, row[1], row[2]);
    // Debris comes on frames 0, 1, 10, 11, 20 and 21, five pieces each time at slightly different
    // depths.
    if (t % 10 <= 1 && t < 30)
        for (int i = 0; i < 5; ++i) DebrisCreate(s, -1.5f + 0.01f * float(i));
    if (t % 3 == 0) CasingCreate(s, s->x + 3072, s->y + 2048);
    GunStep(s, w);
    (void)krRand();
    MuzzleStep(s, w);
    // Firing lasts 117 frames, t = 0 to 116. The increment below still runs after the reset and
    // leaves the timer at 1, which phase 2 sets back to 0.
    if (t > 115) {
        SoundStop(GunLoop(s));
        w->timer = 0;
        w->bombphase = 2;
    }
    ++w->timer;
}

int BombRun(JikiSlotRecord* s) {
    if (!JkdruxBombStep(s)) return 0;
    JkdruxBombEnd(s);
    return 1;
}

// Shared by the normal end and the cancel. It clears this player's bit in BombActiveBits and
// leaves the other player's alone.
void BombClose(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (w && w->pmuzzle) krSpriteDestroy(w->pmuzzle);
    if (w) w->pmuzzle = nullptr;
    JkMotionRequest(JkdruxDef, s, 0);
    BombActiveBits &= ~(1u << (s->player & 1));
}
}  // namespace

int JkdruxBombStart(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    // Refuses before anything is spent, so a failed start leaves the stock, barrier and sounds as
    // they were.
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    BombActiveBits |= 1u << (s->player & 1);
    s->invincible = JKDRUX_BOMB_INVINCIBLE;
    JikiBarrierStart(s);
    JkMotionRequest(JkdruxDef, s, 12);
    w->motionloops = 0;
    GameSoundPlay(4877);
    GameSoundPlay(4871);
    // One random bit picks between two neighbouring cues.
    const int bit = int(krRand() >> 15) & 1;
    GameSoundPlay(uint32_t(0x12400 + bit));
    TamaBombClear(s->player & 1);
    s->ringcount = 0;
    s->ring = 1;
    w->bombphase = 0;
    w->timer = 0;
    // A muzzle sprite still held from before is destroyed first, since the pointer is about to be
    // replaced.
    if (w->pmuzzle) krSpriteDestroy(w->pmuzzle);
    w->pmuzzle = w->ptex[9] ? krSpriteCreate() : nullptr;
    if (w->pmuzzle) {
        krMaterialTextureSet(w->ptex[9], w->pmuzzle->mat);
        if (w->muzzleanim) krSpAnimSetData(w->pmuzzle, w->muzzleanim, 1);  // the work block keeps it
        w->pmuzzle->flags |= KRSP_DISP;
        JikiSpritePlace(w->pmuzzle, s->x + 2048, s->y + 9216, -1.5f);
    }
    return 1;
}

// Steps the bomb through its phases and returns 1 when it is over: 36 waiting steps and one that
// starts the gun, 117 of firing, one to settle and one that reports the end, 156 calls in all.
// Without a work block it reports the end at once.
int JkdruxBombStep(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w) return 1;
    BombMotionStep(s, w);
    switch (w->bombphase) {
    case 0:
        if (w->timer < 36) {
            ++w->timer;
            break;
        }
        w->timer = 0;
        w->gunangle = 128;
        w->gundir = -1;
        w->gunshots = w->gunpause = 0;
        GameSoundPlay(GunLoop(s));
        GameSoundPlay(4873);
        w->bombphase = 1;
        break;
    case 1: FiringStep(s, w); break;
    case 2:
        w->timer = 0;
        w->bombphase = 3;
        break;
    default: return 1;
    }
    return 0;
}

void JkdruxBombEnd(JikiSlotRecord* s) { BombClose(s); }

void JkdruxBombCancel(JikiSlotRecord* s) {
    BombClose(s);
    // FiringStep stops the gun loop when firing runs out; a bomb cut short has to do it here.
    SoundStop(GunLoop(s));
}

JTAMA* JkdruxGunShot(JikiSlotRecord* s, int heading, int distance) {
    JkdruxWork* w = W(s);
    JTAMA* t = JkShotNew(s, false, JtamaMessageDefault, JtamaSpriteShotUpdate);
    if (!t) return nullptr;
    // Speed 3840 covers 15 pixels a frame, so a distance of 256 would place the shot one frame's
    // flight ahead. GunStep passes 0.
    const int d = distance * 15 / 256;
    t->x = s->x + 2048 + d * Cos9(heading);
    t->y = s->y + 7680 + d * Sin9(heading);
    t->flags = JTAMA_FLAG_COLLIDE | JTAMA_FLAG_SPARK6;
    t->radius = 3;
    t->radiusy = 0;
    t->heading = heading & 511;
    t->speed = 3840;
    t->power = int16_t(Power(50));
    if (w && w->ptex[0]) {
        if (KRSPRITE* sp = krSpriteCreate()) {
            krMaterialTextureSet(w->ptex[0], sp->mat);
            krMaterialBoundSet(1, sp->mat);
            sp->originX = 2;
            sp->originY = 6;
            // Adding 384 is the same as taking off 128 in a 512-step turn, so heading 128 gives
            // angle 0, the upright picture.
            sp->angle = ((heading + 384) * 128) & 0xFFFF;
            sp->flags |= KRSP_DISP;
            t->psprite = sp;
            JtamaSpritePlace(t);
        }
    }
    return t;
}

// ---- rockets ----
namespace {
JkdruxRocketWork* RW(JTAMA* t) { return static_cast<JkdruxRocketWork*>(t->pwork); }
}  // namespace

JTAMA* JkdruxRocketCreate(JikiSlotRecord* s, int start, int final) {
    JTAMA* t = JkShotNew(s, false, JkdruxRocketMessage, JkdruxRocketUpdate);
    if (!t) return nullptr;
    // Set after JkShotNew, which clears the draw handler.
    t->draw = JkdruxRocketDraw;
    JkdruxRocketMessage(t, 1);
    t->radius = 7;
    t->radiusy = 0;
    t->heading = start & 511;
    t->flags = JTAMA_FLAG_COLLIDE | JTAMA_FLAG_SPARK6;
    t->power = int16_t(Power(60));
    t->speed = 2048;
    t->x = s->x;
    t->y = s->y;
    if (JkdruxRocketWork* r = RW(t)) {
        r->finalheading = int16_t(final & 511);
        // Fixes the turning side at launch so that a rocket swings over the top from its own side:
        // those starting between 129 and 383 count down, the others up through 0.
        r->turn = int16_t(start <= 128 || start >= 384 ? 16 : -16);
    }
    return t;
}

void JkdruxRocketMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = krMallocMalloc("jtama", sizeof(JkdruxRocketWork), __LINE__);
        if (t->pwork) std::memset(t->pwork, 0, sizeof(JkdruxRocketWork));
    } else if (code == 4) {
        JkdruxRocketWork* r = RW(t);
        // A hit turns the rocket into a blast instead of freeing it. Hits by the blast itself end
        // here; otherwise each one would restart it.
        if (!r || r->phase == 1) return;
        t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6;
        t->heading = 0;
        t->speed = 0;
        t->power = int16_t(Power(50));
        t->radius = 48;
        r->phase = 1;
        r->counter = 0;
    }
}

void JkdruxRocketUpdate(JTAMA* t) {
    JkdruxRocketWork* r = RW(t);
    if (!r) {
        JtamaFree(t);
        return;
    }
    // The blast can hit on every fourth frame up to 36, ten times in all, and lives for 64 frames
    // so that its trail has time to fade.
    if (r->phase == 1) {
        const int n = r->counter;
        t->flags = uint16_t(n < 40 && n % 4 == 0 ? t->flags | JTAMA_FLAG_COLLIDE : t->flags & ~JTAMA_FLAG_COLLIDE);
        if (++r->counter >= 64) JtamaFree(t);
        return;
    }
    const int n = r->counter;
    // The turning rate is 0 up to n = 10, then rises by 1 a frame to 16 at n = 26, so the rocket
    // first flies straight and then curves ever tighter.
    const int rate = n <= 9 ? 0 : (n - 10 > 16 ? 16 : n - 10);
    const int d = Diff9(r->finalheading - t->heading);
    if (rate < (d < 0 ? -d : d)) {
        // The side comes from `turn`, not from the sign of d. From 368 to 96 the shorter way is
        // +240, but the rocket takes the 272 steps down. It gains speed only once on its final
        // heading.
        t->heading = (t->heading + (r->turn > 0 ? rate : -rate)) & 511;
    } else {
        t->heading = r->finalheading;
        t->speed = uint16_t(t->speed + 42);
    }
    r->trailx[r->head] = float(t->x) / 256.0f;
    r->traily[r->head] = float(t->y) / 256.0f;
    r->trailheading[r->head] = int16_t(t->heading);
    r->head = (r->head + 1) & 63;
    // The trail is a ring of 64 entries. When head catches up with tail the oldest point is
    // dropped, so at most 63 are held and head equal to tail means empty.
    if (r->head == r->tail) r->tail = (r->tail + 1) & 63;
    t->x += Cos9(t->heading) * int32_t(t->speed) / 256;
    t->y += Sin9(t->heading) * int32_t(t->speed) / 256;
    // Above 320 pixels the rocket no longer hits; beyond 1280 it is freed.
    if (t->y > 81920) t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    if (t->y >= 0x50001) {
        JtamaFree(t);
        return;
    }
    ++r->counter;
}

void JkdruxRocketDraw(JTAMA* t) {
    JkdruxRocketWork* r = RW(t);
    JkdruxWork* w = W(t->powner);
    if (!r || !w) return;
    const float px = float(t->x) / 256.0f, py = float(t->y) / 256.0f;
    const float c = float(Cos9(t->heading)) / 256.0f, sn = float(Sin9(t->heading)) / 256.0f;
    krDeviceBlendModeSet(0);
    if (r->phase == 0) {
        // The body: nose ahead, the side toward heading + 128 at u 0.0234375.
        const float k = 1.069773f, z = -1.51f;
        auto at = [&](float along, float side, float u, float v) {
            return KRPRIMVERTEX{(px + c * along - sn * side) * k, (py + sn * along + c * side) * k, z, u, v, 0xFFFFFFFFu};
        };
        const KRPRIMVERTEX body[4] = {at(20.5f, 7, 0.0234375f, 0.03125f), at(20.5f, -7, 0.1171875f, 0.03125f),
                                      at(-20.5f, 7, 0.0234375f, 0.34375f), at(-20.5f, -7, 0.1171875f, 0.34375f)};
        gPacketTexture = w->ptex[0] ? w->ptex[0]->device : -1;
        krPrimitiveDraw(body, nullptr, 4, 239);
        // The glow, upright, 22 pixels behind.
        static constexpr int kPulse[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        // The alpha pulses between 127 and 255 over eight frames, which just fits a byte.
        const uint32_t a = uint32_t(127 + 32 * kPulse[r->counter & 7]);
        const float gk = 1.0626884f, gx = (px - c * 22.0f) * gk, gy = (py - sn * 22.0f) * gk, h = 20.0f * gk;
        const float u0 = 1.0f / 256.0f, u1 = 255.0f / 256.0f;
        const KRPRIMVERTEX glow[4] = {{gx - h, gy - h, -1.5f, u0, u0, a << 24 | 0xFFFFFFu},
                                      {gx + h, gy - h, -1.5f, u1, u0, a << 24 | 0xFFFFFFu},
                                      {gx - h, gy + h, -1.5f, u0, u1, a << 24 | 0xFFFFFFu},
                                      {gx + h, gy + h, -1.5f, u1, u1, a << 24 | 0xFFFFFFu}};
        gPacketTexture = w->ptex[10] ? w->ptex[10]->device : -1;
        krPrimitiveDraw(glow, nullptr, 4, 239);
    }
    // The trail from the newest point back.
    const int count = r->head != r->tail ? ((r->head - r->tail) & 63) : 0;
    if (count >= 2) {
        // Two vertices for each of at most 63 points need 126.
        KRPRIMVERTEX v[128];
        const float k = 1.069773f;
        for (int i = 0; i < count; ++i) {
            const int e = (r->head - 1 - i) & 63;
            // The newest point is faint, the next brightest, and the rest fade with age: with four
            // points the alphas are 32, 96, 64 and 32. During a blast a further 2 a frame comes
            // off, so nothing is left by the time the rocket is freed.
            int alpha = i == 0 ? 32 : 128 - i * 128 / count;
            if (r->phase == 1) alpha -= 2 * r->counter;
            if (alpha < 0) alpha = 0;
            // The strip widens as it fades: 11.7 pixels to either side at alpha 96 and 18.7 at 0.
            const float half = 7.0f * float(256 - alpha) / 96.0f;
            const int hd = r->trailheading[e];
            const float ec = float(Cos9(hd)) / 256.0f, es = float(Sin9(hd)) / 256.0f;
            const uint32_t col = uint32_t(alpha) << 24 | 0xFFFFFFu;
            const float v0 = float(i) / float(count);
            v[2 * i] = {(r->trailx[e] - es * half) * k, (r->traily[e] + ec * half) * k, -1.51f, 0.0f, v0, col};
            v[2 * i + 1] = {(r->trailx[e] + es * half) * k, (r->traily[e] - ec * half) * k, -1.51f, 1.0f, v0, col};
        }
        gPacketTexture = w->ptex[11] ? w->ptex[11]->device : -1;
        krPrimitiveDraw(v, nullptr, 2 * count, 143);
        krDeviceRenderStateSet(201, 0);
    }
    gPacketTexture = -1;
    if (r->phase == 1 && r->counter <= 40) {
        const int n = r->counter;
        // The disc grows to 192 pixels in 40 frames at full shade until frame 30, then fades: 127
        // at 35 and 0 at 40.
        const int shade = n > 30 ? (40 - n) * 255 / 10 : 255;
        krDeviceBlendModeSet(1);
        JikiDiscDraw(px, py, -1.47f, float(n * 192 / 40), shade);
        krDeviceBlendModeSet(0);
    }
}

namespace {
// The blades draw for as long as they exist, so that their shrink after the release shows (their
// sub-shots still cut until they are freed).
void DrawPlay(JikiSlotRecord* s) {
    JkdruxWork* w = W(s);
    if (!w || (!w->psword[0] && !w->psword[1] && !w->psword[2])) return;
    if (s->type == 0) BladesDraw(w);
    else WingsDraw(s, w);
    // Both blade draws leave blend mode 1 set, so it is put back to 0 for whatever is drawn next.
    krDeviceBlendModeSet(0);
}
}  // namespace
