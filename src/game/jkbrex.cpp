/*
 * Gives one character its shot, special attack and bomb, which the shared slot base reaches
 * through the JkbrexDef table. Balls, wolf and damage areas are pool nodes listed in JkbrexWork;
 * their message handlers keep those lists in step, so an attack ends by freeing the nodes listed
 * there. JkbrexBombRun walks the bomb through its phases while JkbrexWolfUpdate moves the wolf,
 * the two signalling through the wolf's recall and arrived words. The attacks share w->timer,
 * which the special attack and the bomb reset on starting. Positions are Fixed8 pixels and angles
 * 512 to a turn; kPixel is applied at drawing.
 */
#include "src/game/jkbrex.h"

#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/jtama.h"
#include "src/game/noise.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/media/jkbrexmedia.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// ---- tables ----
// {dx, dy, motion request} by the direction bits: 5.2 pixels a frame straight, 3.65 on each
// axis diagonally.
constexpr JikiMoveRow kMove[16] = {
    {0, 0, 0},        {0, 1331, 5},     {0, -1331, 7},   {0, 0, 0},   {-1331, 0, 3}, {-935, 935, 3},
    {-935, -935, 7},  {0, 0, 0},        {1331, 0, 1},    {935, 935, 1}, {935, -935, 1}, {0, 0, 0},
    {0, 0, 0},        {0, 0, 0},        {0, 0, 0},       {0, 0, 0}};

// JkMotionRequest is called here with 0, 12 and 13. States 19 and 20 are written straight into
// s->motion by the wolf and revert code, which then sets the model frames itself.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 39, 0, -1, 10, 0},       {14, 0, 0, 39, 0, -1, 10, 0},      {15, 0, 0, 39, 0, -1, 10, 0},
    {16, 0, 0, 39, 0, -1, 10, 0},      {17, 0, 0, 39, 0, -1, 10, 0},      {1, 2, 44, 83, 44, -1, 10, 0},
    {3, 4, 88, 127, 88, -1, 10, 0},    {5, 6, 132, 171, 132, -1, 10, 0},  {7, 8, 176, 215, 176, -1, 10, 0},
    {9, 9, 220, 0, 0, -1, 10, 0},      {12, 12, 308, 0, 0, -1, 10, 0},    {13, 13, 512, 591, 550, -1, 10, 0},
    {18, 18, 264, 303, 0, 0, 10, 0},   {19, 19, -1, 0, 0, -1, 0, 0},      {20, 20, -1, 0, 0, -1, 0, 0},
};

// One volley entry {kind, dx, dy, amplitude, power}; a volley ends at kind 2.
struct Star {
    uint8_t kind;
    int8_t dx, dy;
    // Both must fit a signed byte, so neither can go past 127; amplitude is in pixels and its sign
    // picks the side the star swings to first.
    int8_t amplitude, power;
};
struct Volley {
    const Star* stars;
    // phasestep is in 512ths of a weave and forward is the pixels gained over a whole weave. With
    // 34 and 304 a star climbs 304 * 34 / 512, about 20 pixels a frame.
    int16_t burstgap, phasestep, forward;
};
// The two stars of a volley have opposite amplitudes, so they mirror each other around the ship's
// x. JkbrexShotPower reads the first entry alone, so the powers within a volley have to stay equal
// for it to be right.
constexpr Star kStars[2][3] = {{{0, 0, 24, 96, 25}, {0, 0, 24, -96, 25}, {2, 0, 0, 0, 0}},
                               {{1, 0, 24, 96, 40}, {1, 0, 24, -96, 40}, {2, 0, 0, 0, 0}}};
constexpr Volley kVolley[2] = {{kStars[0], 3, 34, 304}, {kStars[1], 2, 34, 304}};
// Star kinds {large sprite, radius}.
constexpr struct {
    bool large;
    int16_t radius;
} kStarKind[2] = {{false, 25}, {true, 38}};

// Angle 0 points straight ahead. A core row has length 0 and therefore sits on its anchor. The row
// number matters too: Anchor puts rows 0 to 3 ahead of the ship and later ones behind it.
constexpr JkbrexBallRow kBalls4[4] = {{0, 220, 20, 0}, {-28, 220, 20, 0}, {28, 220, 20, 0}, {0, 0, 45, 1}};
constexpr JkbrexBallRow kBalls7[7] = {{0, 160, 15, 0},  {-56, 160, 15, 0}, {56, 160, 15, 0}, {0, 0, 30, 1},
                                      {199, 80, 15, 0}, {312, 80, 15, 0},  {0, 0, 30, 1}};

constexpr float kPixel = 1.0414346f;  // world units of a field pixel at depth -1.47
constexpr uint32_t kCueSpecial[2] = {62082, 62114};

// The mask wraps negative angles as well as large ones. Callers treat 256 as one, so whole pixels
// times this value come out directly as Fixed8.
int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
// A random whole number 0..n.
int Rnd(int n) { return int(krRand() % uint32_t(n + 1)); }
// Whole-number division rounds down: 25 becomes 16 and 40 becomes 26 while both players are in.
int Both(int power) { return JikiBothPlaying ? power * 2 / 3 : power; }
uint32_t SpecialCue(const JikiSlotRecord* s) { return kCueSpecial[s->costume ? 1 : 0]; }

JkbrexWork* W(JikiSlotRecord* s) { return s ? static_cast<JkbrexWork*>(s->pwork) : nullptr; }
JkbrexBall* BallOf(const JTAMA* t) { return static_cast<JkbrexBall*>(t->pwork); }
JkbrexWolf* WolfOf(const JTAMA* t) { return static_cast<JkbrexWolf*>(t->pwork); }

// The zero fill is relied on: it puts new balls and wolves in state 0 with no lock, no recall and
// no aura. A failed allocation returns null, and the update handlers then free the node.
void* BlockAlloc(size_t size, int line) {
    void* p = krMallocMalloc("jtama", size, line);
    if (p) std::memset(p, 0, size);
    return p;
}
void BlockFree(JTAMA* t) {
    if (t->pwork) krMallocFree(t->pwork);
    t->pwork = nullptr;
}
void SpriteFree(JTAMA* t) {
    if (t->psprite) krSpriteDestroy(t->psprite);
    t->psprite = nullptr;
}
// A shot of the slot from list 1 (list 2 when `second`) with its handlers, counted live; null
// when the pool is empty.
JTAMA* ShotNew(bool second, JtamaMessageFunc message, JtamaStepFunc update, JtamaStepFunc draw, JikiSlotRecord* s) {
    JTAMA* t = second ? JtamaAllocSecond() : JtamaAlloc();
    if (!t) return nullptr;
    t->message = message;
    t->update = update;
    t->draw = draw;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    // The work block does not exist yet; the caller must send message 1 before it uses BallOf or
    // WolfOf.
    return t;
}

void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void DrawPlay(JikiSlotRecord* s);
void SpecialStop(JikiSlotRecord* s);
// Reports the bomb flag to the base; it is set in JkbrexBombStart and cleared in JkbrexBombEnd and
// JkbrexAttackReset.
int MoveHeld(const JikiSlotRecord* s) {
    const JkbrexWork* w = static_cast<const JkbrexWork*>(s->pwork);
    return w && w->bombon;
}
}  // namespace

// The initialiser is positional, so a null entry has to keep its place or the handlers after it
// shift to the wrong hooks.
const JkCharDef JkbrexDef = {"jkbrex",
                             sizeof(JkbrexWork),
                             kMove,
                             {{1, 2}, {1, 2}},  // half speed while the special attack runs
                             nullptr,
                             {0, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 13},
                             Load,
                             ArchivesFree,
                             Unload,
                             JkbrexAttackReset,
                             JkbrexAttackCancel,
                             JkbrexSpecialStart,
                             SpecialStop,
                             JkbrexSpecialStep,
                             JkbrexBombStart,
                             JkbrexBombRun,
                             JkbrexShotFire,
                             nullptr,
                             DrawPlay,
                             JkbrexSpecialEnd,
                             nullptr,  // the special ends itself
                             nullptr,
                             MoveHeld};

JkbrexWork* JkbrexWorkOf(JikiSlotRecord* s) { return W(s); }

int JkbrexShotPower(bool high, bool both) {
    const int p = kVolley[high ? 1 : 0].stars[0].power;
    return both ? p * 2 / 3 : p;
}
int JkbrexWolfPower(bool both) { return both ? 14 : 22; }

// Type 0 gets the four-ball table and every other type the seven-ball one. The count goes out
// through the pointer, which must not be null.
const JkbrexBallRow* JkbrexBallTable(int type, int* count) {
    *count = type == 0 ? 4 : 7;
    return type == 0 ? kBalls4 : kBalls7;
}

// Adds a quarter turn to the 9-bit heading and scales it to 65536 a turn, the mask dropping whole
// turns. A quaternion takes half the angle, hence the division by 65536 and not 32768: heading 0
// gives 16384, a half angle of pi / 4, so a 90 degree turn about y. The base is a fixed 60 degree
// tilt about x.
void JkbrexModelTurn(int heading, KRQUATERNION* out) {
    const int x16 = ((heading + 128) * 128) & 0xFF80;
    const double half = double(x16) * M_PI / 65536.0;
    const KRQUATERNION turn{0.0f, float(std::sin(half)), 0.0f, float(std::cos(half))};
    const KRQUATERNION base{0.5f, 0.0f, 0.0f, 0.866f};
    krQuatMul(&turn, &base, out);
}

void JkbrexModelTurnSet(KROBJECT* model, int heading) {
    if (model) JkbrexModelTurn(heading, &model->quat);
}

// ---- loading ----
namespace {
void Load(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return;
    const JkbrexMediaSet& set = JkbrexMediaOf(s->costume);
    s->archive = krFileArchiveLoad(set.archive);
    const int fh = krFileOpenByID(set.ballanim);
    if (fh >= 0) {
        const int32_t size = krFileSizeGet(fh);
        // A short read or data that fails validation drops the buffer and leaves ballanim null;
        // JkbrexBallsCreate then makes plain sprites without animation.
        if (size > 0 && (w->ballanim = krMallocMalloc("jiki", size_t(size), __LINE__)) != nullptr &&
            (krFileRead(fh, w->ballanim, size) != size || !krSpAnimDataValid(w->ballanim, size))) {
            krMallocFree(w->ballanim);
            w->ballanim = nullptr;
        }
        krFileClose(fh);
    }
    s->motion = 0;
    JkBodyLoad(s, set.body, set.motions, JKBREX_MOTIONS);
    if (s->pbody) {
        s->pbody->quat = KRQUATERNION{0.0f, -0.9063078f, -0.4226183f, 0.0f};
    }
    w->pwolfmodel = CoordModelCreate(set.wolf, -1.48f);
    if (KROBJECT* m = w->pwolfmodel) {
        m->quat = KRQUATERNION{0.0f, -0.866f, -0.5f, 0.0f};
        krMotionLoadByID(set.wolfmotion, m);
        // The wolf stays hidden until WolfModelStep shows it in the body's place during the bomb.
        krObjectVisibleSet(m, 0);
        krModelMaterialColorSet(m, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        krMotionSpeedSet(m, 2.0f);
    }
    // Fills just the empty entries, so textures already held are not taken a second time. An entry
    // missing from the archives stays null, and the code that draws with ptex checks for that.
    for (int i = 0; i < JKBREX_TEXTURES; ++i)
        if (!w->ptex[i] && krFileEntrySearchByID(set.textures[i])) w->ptex[i] = krTextureGetByID(set.textures[i]);
}

void ArchivesFree(JikiSlotRecord* s) { JkArchivesFree(s, nullptr); }

// Pointers are cleared as they are released, so a later Load starts from empty entries. The base's
// graphics and the archives are let go even when the slot has no work block.
void Unload(JikiSlotRecord* s) {
    if (JkbrexWork* w = W(s)) {
        if (w->ballanim) krMallocFree(w->ballanim);
        w->ballanim = nullptr;
        for (KRTEXTURE*& t : w->ptex) {
            if (t) krTextureRelease(t);
            t = nullptr;
        }
        if (w->pwolfmodel) krObjectDestroy(w->pwolfmodel);
        w->pwolfmodel = nullptr;
    }
    JikiGraphicsFree(s);
    ArchivesFree(s);
}
}  // namespace

// Forgets the node pointers without freeing the nodes. A ball or area still live after this would
// no longer find its entry when freed, and its message handler asserts on that.
void JkbrexAttackReset(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return;
    s->burstgap = 3;
    w->bombon = 0;
    w->head.specialon = 0;
    for (JTAMA*& b : w->ptball) b = nullptr;
    w->pwolf = nullptr;
    for (JTAMA*& a : w->parea) a = nullptr;
}

// ---- the normal shot ----
// A star's kind words: 0 kind, 1 amplitude, 2 phase, 3 phase step, 4 forward distance, 5 and 6
// the anchor (pixels).
void JkbrexShotFire(const JkCharDef&, JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return;
    const int high = s->hightension ? 1 : 0;
    const Volley& v = kVolley[high];
    // Counts volleys here, but the same word times the special attack and the bomb, so it is just
    // a running number for the sprite angle below.
    ++w->timer;
    for (const Star* e = v.stars; e->kind != 2; ++e) {
        JTAMA* t = ShotNew(false, JkboskShotMessage, JkbrexShotUpdate, nullptr, s);
        // An empty pool costs this one star; the rest of the volley, the gap and the sound still
        // go ahead.
        if (!t) continue;
        t->message(t, 1);
        t->x = s->x + e->dx * 256;
        t->y = s->y + e->dy * 256;
        t->radius = kStarKind[e->kind].radius;
        t->radiusy = 0;
        t->power = int16_t(Both(e->power));
        t->flags = JTAMA_FLAG_COLLIDE;
        t->kind[0] = e->kind;
        t->kind[1] = e->amplitude;
        t->kind[2] = 0;
        t->kind[3] = v.phasestep;
        t->kind[4] = v.forward;
        // The anchor is kept in whole pixels because JkbrexShotUpdate rebuilds the position from
        // it each frame instead of adding to the last one.
        t->kind[5] = t->x / 256;
        t->kind[6] = t->y / 256;
        KRTEXTURE* tex = w->ptex[kStarKind[e->kind].large ? 1 : 0];
        // A star without a texture or sprite stays in play: it moves and collides unseen.
        if (!tex) continue;
        if (KRSPRITE* sp = krSpriteCreate()) {
            krMaterialTextureSet(tex, sp->mat);
            krMaterialRectSet(sp->mat, 0, 0, 64, 64);
            sp->flags |= KRSP_DISP;
            sp->originX = sp->originY = 32;
            sp->scaleX = sp->scaleY = kStarKind[e->kind].large ? 42.0f / 64.0f : 0.5f;
            // Successive volleys start 4096 further back through a cycle of four: counter values
            // 0, 1, 2, 3 (mod 4) give 12288, 8192, 4096 and 0. The update goes on turning the
            // sprite in the same direction.
            sp->angle = (3 - (w->timer & 3)) * 4096;
            t->psprite = sp;
            JtamaSpritePlace(t);
        }
    }
    s->burstgap = v.burstgap;
    GameSoundPlay(high ? JKBREX_CUE_SHOT_HIGH : JKBREX_CUE_SHOT);
}

// Places the star on a sine path computed from its phase. At phase 510 it is 302 pixels past the
// anchor; the next step gives 544, which wraps to 32 while the anchor gains 304, so the star is at
// 304 + 19 = 323 and the climb has no jump.
void JkbrexShotUpdate(JTAMA* t) {
    int32_t* k = t->kind;
    t->x = (k[5] - Sin9(k[2]) * k[1] / 256) * 256;
    t->y = (k[6] + k[4] * k[2] / 512) * 256;
    k[2] += k[3];
    if (k[2] > 511) {
        k[2] -= 512;
        k[6] += k[4];
    }
    // The weave narrows by 3 pixels a frame and keeps its sign: 96 comes down to 3 in 31 frames
    // and stays there.
    if (k[1] > 3) k[1] -= 3;
    else if (k[1] < -3) k[1] += 3;
    // The path above has already set the position, so the shot goes into JtamaMove with no speed
    // of its own.
    t->speed = 0;
    if (t->psprite) {
        JtamaSpritePlace(t);
        t->psprite->angle -= 4096;
    }
    JtamaMove(t);
}

// ---- the special attack ----
namespace {
void LoopsStep(JikiSlotRecord* s, JkbrexWork* w);

// Fixed8 distance from the ship: the first four balls hang from a point 36 pixels ahead, the
// others from one 16 pixels behind.
int Anchor(int index) { return index < 4 ? 9216 : -4096; }
// Gives the ball's offset from the ship when it is ext along its line. For a ball at angle 128 and
// 220 pixels, x is 0 and y is 56320 + 9216 = 65536, that is 256 pixels ahead.
void Formation(const JkbrexBall* b, int32_t ext, int32_t* x, int32_t* y) {
    *x = ext * Cos9(b->angle) / 256;
    *y = ext * Sin9(b->angle) / 256 + Anchor(b->index);
}
// Splits the way from the ball's present place to its formation point into eight steps. A gap
// under 8 units on both axes divides to zero steps, which BallFormation takes as already arrived.
void ReturnStep(const JTAMA* t, JkbrexBall* b) {
    const JikiSlotRecord* s = t->powner;
    int32_t fx, fy;
    Formation(b, b->length, &fx, &fy);
    b->offx = t->x - s->x;
    b->offy = t->y - s->y;
    b->stepx = (fx - b->offx) / 8;
    b->stepy = (fy - b->offy) / 8;
}
// Clears the lock and starts the return from where the ball is now. The state is left to the
// caller: a ball coming from the locked state must also be set to 1.
void LockDrop(JTAMA* t, JkbrexBall* b) {
    b->lockid = 0;
    b->lockenemy = nullptr;
    b->lockpart = 0;
    ReturnStep(t, b);
}
// Compares addresses and does not read through e, so it can be asked about a record that has since
// been freed.
bool EnemyLive(const TekiRecord* e) {
    for (const TekiRecord* r = TekiList; r; r = r->next)
        if (r == e) return true;
    return false;
}
// 1 when the offset has reached the formation coordinate along an axis, by the step's sign.
bool Arrived(int32_t off, int32_t goal, int32_t step) { return step >= 0 ? off >= goal : off < goal; }

void BallDraw(JTAMA* t);
}  // namespace

int JkbrexSpecialStart(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return 0;
    JkMotionRequest(JkbrexDef, s, 13);
    w->timer = 0;
    w->head.specialon = 1;
    return 1;
}

// Runs the body's animation loops first, before the attack test, since the change back after a
// bomb goes on when no attack is active.
void JkbrexSpecialStep(JikiSlotRecord* s, int bits) {
    JkbrexWork* w = W(s);
    if (!w) return;
    LoopsStep(s, w);
    if (s->attack != 1) return;
    // Negative bits alone do not end the attack; the hold count must also be under 18, or the slot
    // locked, or the players held.
    if (bits < 0 && (s->shothold < 18 || s->lock || JikiPlayersHeld)) {
        JkbrexSpecialEnd(s);
        s->attack = 0;
        return;
    }
    // The pose runs for 21 steps before the balls appear on the 22nd. From then on the timer
    // circles through 22 to 121, a span of 100 that keeps odd and even frames alternating for the
    // streaks in BallLocked.
    if (w->timer <= 20) {
        ++w->timer;
    } else if (w->timer == 21) {
        JkbrexBallsCreate(s);
        GameSoundPlay(SpecialCue(s));
        w->timer = 22;
    } else if (++w->timer > 121) {
        w->timer = 22;
    }
}

// The ball entries are cleared by each ball's own message 2, not here. s->attack is left alone
// too, so callers that end the attack themselves have to clear it.
void JkbrexSpecialEnd(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return;
    for (JTAMA* b : w->ptball)
        if (b) JtamaFree(b);
    if (s->motion != 0) JkMotionRequest(JkbrexDef, s, 0);
    SoundStop(SpecialCue(s));
    w->head.specialon = 0;
}

namespace {
void SpecialStop(JikiSlotRecord* s) { JkbrexSpecialEnd(s); }
}  // namespace

void JkbrexBallsCreate(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    int n = 0;
    const JkbrexBallRow* rows = JkbrexBallTable(s->type, &n);
    for (int i = 0; i < n; ++i) {
        JTAMA* t = ShotNew(true, JkbrexBallMessage, JkbrexBallUpdate, BallDraw, s);
        // A ball that finds no free node leaves a gap: the others keep their table index and so
        // their places.
        if (!t) continue;
        t->message(t, 1);
        t->x = s->x;
        t->y = s->y + Anchor(i);
        t->power = int16_t(Both(rows[i].power));
        // No collide flag yet; JkbrexBallUpdate switches it on for one frame in four.
        t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
        t->radius = rows[i].core ? 36 : 24;
        t->radiusy = 0;
        if (JkbrexBall* b = BallOf(t)) {
            // The quarter turn makes table angle 0 point along +y, straight ahead, in the terms of
            // Sin9 and Cos9.
            b->angle = rows[i].angle + 128;
            b->length = rows[i].length * 256;
            b->index = i;
            b->power = rows[i].power;
            b->core = rows[i].core;
            // Staggers the chains so that they do not flicker together. A start above 30, as for
            // index 4 with 32, falls back to 0 on the first update.
            b->frame = b->flicker = i * 8;
            b->offy = Anchor(i);
        }
        if (w->ptex[2])
            if (KRSPRITE* sp = krSpriteCreate()) {
                krMaterialTextureSet(w->ptex[2], sp->mat);
                krMaterialRectSet(sp->mat, 0, 0, 64, 64);
                sp->originX = sp->originY = 32;
                sp->scaleX = sp->scaleY = rows[i].core ? 1.1f : 0.75f;
                if (w->ballanim) krSpAnimSetData(sp, w->ballanim, 1);
                sp->flags |= KRSP_DISP;
                t->psprite = sp;
                JikiSpritePlace(sp, t->x, t->y, -1.51f);
            }
        // Message 2 identifies a ball by this entry, so overwriting a live one would leave the old
        // ball unlisted.
        KRASSERT(w->ptball[i] == nullptr);
        w->ptball[i] = t;
    }
}

// Decides whether a ball may stay on its enemy. Liveness is tested before the id is read, and the
// id then tells a reused record from the enemy that was locked. The cheap tests come first and the
// circle overlap last.
int JkbrexLockValid(const JTAMA* t, const JkbrexBall* b) {
    const TekiRecord* e = b->lockenemy;
    // The record may have been freed since the lock was taken: only an enemy still on the list
    // is read.
    if (!e || b->lockid == 0 || !EnemyLive(e) || e->id != b->lockid) return 0;
    if (b->lockpart < 0 || b->lockpart >= e->partCount) return 0;
    const TekiPart* p = e->part(b->lockpart);
    if (p->flags == 0 || (p->flags & TEKI_PART_NOTARGET)) return 0;
    // 64 pixels on either axis. A locked ball sits where the part was at its last update, so a
    // part that jumps further than this shakes it off.
    if (std::abs(p->x - t->x) > 0x4000 || std::abs(p->y - t->y) > 0x4000) return 0;
    if (e->hp <= 0) return 0;
    // The ball itself has to be within 304 pixels of the centre sideways and 384 up or down.
    if (t->x < -0x13000 || t->x >= 0x13000 || t->y < -0x18000 || t->y >= 0x18000) return 0;
    if (!(e->flags & TEKI_FLAG_HITTABLE) || (e->flags & TEKI_FLAG_INVULNERABLE)) return 0;
    return HitCircleTest(HitCircle{p->x, p->y, p->radius}, HitShapeOfShot(t));
}

namespace {
// State 0: out along the ball's line until the full length (or at once to the lock).
void BallExtend(JTAMA* t, JkbrexBall* b, const JikiSlotRecord* s) {
    // JkbrexBallMessage may have set a lock since the last update. The ball skips the rest of its
    // way out, and BallLocked tests the lock on the next frame.
    if (b->lockenemy) {
        b->extension = b->length;
        b->state = 2;
        return;
    }
    // Four pixels a frame: 55 frames for a length of 220, 20 for one of 80. A core ball, with
    // length 0, is done on its first update.
    b->extension += 1024;
    Formation(b, b->extension > b->length ? b->length : b->extension, &b->offx, &b->offy);
    t->x = s->x + b->offx;
    t->y = s->y + b->offy;
    if (b->extension >= b->length) {
        b->extension = b->length;
        // The ball is at its formation point here, so this yields zero steps and state 1 follows
        // the ship at once.
        ReturnStep(t, b);
        b->state = 1;
    }
}
// State 1: back to the formation point by the return step, then following the ship.
void BallFormation(JTAMA* t, JkbrexBall* b, const JikiSlotRecord* s) {
    int32_t fx, fy;
    Formation(b, b->length, &fx, &fy);
    // Non-zero steps mean a return is under way. The offset is relative to the ship, so the ball
    // comes home correctly even while the ship moves.
    if (b->stepx != 0 || b->stepy != 0) {
        b->offx += b->stepx;
        b->offy += b->stepy;
        // Either axis reaching its goal ends the return for both. The snap also removes what the
        // division by eight rounded away, which would otherwise leave the ball up to 7 units short
        // on an axis.
        if (Arrived(b->offx, fx, b->stepx) || Arrived(b->offy, fy, b->stepy)) {
            b->offx = fx;
            b->offy = fy;
            b->stepx = b->stepy = 0;
        }
    } else {
        b->offx = fx;
        b->offy = fy;
    }
    t->x = s->x + b->offx;
    t->y = s->y + b->offy;
    // A lock taken on the way back or in formation is tested against the ball's new place; if it
    // fails, the return starts afresh from here.
    if (b->lockenemy) {
        if (JkbrexLockValid(t, b)) b->state = 2;
        else LockDrop(t, b);
    }
}
// State 2: on the locked part, streaks flying off it every other frame of the attack.
void BallLocked(JTAMA* t, JkbrexBall* b, const JikiSlotRecord* s, const JkbrexWork* w) {
    if (!JkbrexLockValid(t, b)) {
        LockDrop(t, b);
        b->state = 1;
        return;
    }
    // The part is looked up again by index each frame, after the lock test has shown that the
    // enemy and the index still hold.
    const TekiPart* p = b->lockenemy->part(b->lockpart);
    t->x = p->x;
    t->y = p->y;
    b->offx = t->x - s->x;
    b->offy = t->y - s->y;
    if ((w->timer & 1) == 0) {
        // One draw a statement: the order of a call's arguments is the compiler's.
        const int length = 20 + Rnd(8);
        const int heading = Rnd(511);
        const int speed = 768 + Rnd(512);
        ParticleStreakCreate(p->x / 256, p->y / 256, length, heading, speed);
    }
}
}  // namespace

void JkbrexBallUpdate(JTAMA* t) {
    JkbrexBall* b = BallOf(t);
    JikiSlotRecord* s = t->powner;
    JkbrexWork* w = W(s);
    // Covers a node whose block could not be allocated as well as an owner without a work block.
    if (!b || !w) {
        JtamaFree(t);
        return;
    }
    if (t->psprite) JikiSpritePlace(t->psprite, t->x, t->y, -1.51f);
    // Worked out again from the table power each frame, so a second player joining or leaving
    // during the attack changes the damage at once.
    t->power = int16_t(Both(b->power));
    switch (b->state) {
    case 0: BallExtend(t, b, s); break;
    case 1: BallFormation(t, b, s); break;
    default: BallLocked(t, b, s, w); break;
    }
    // Touching enemies are hit on one frame in four: the count runs 1, 2, 3 with the flag off and
    // turns it on at 0.
    b->hitcount = (b->hitcount + 1) & 3;
    if (b->hitcount == 0) t->flags |= JTAMA_FLAG_COLLIDE;
    else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    ++b->frame;
    if (++b->flicker > 30) b->flicker = 0;
}

// Message 1 allocates the block, 2 releases the sprite, the table entry and the block, and 3
// reports a hit. A hit can lock the ball to the part it struck, unless it is a core ball or
// already has a lock.
void JkbrexBallMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = BlockAlloc(sizeof(JkbrexBall), __LINE__);
        return;
    }
    JkbrexBall* b = BallOf(t);
    if (code == 2) {
        SpriteFree(t);
        // A ball outliving its owner's work block (a stage's sweep) has no entry to clear.
        if (JkbrexWork* w = W(t->powner)) {
            const bool listed = b && b->index >= 0 && b->index < JKBREX_BALLS && w->ptball[b->index] == t;
            KRASSERT(listed);
            if (listed) w->ptball[b->index] = nullptr;
        }
        BlockFree(t);
    } else if (code == 3 && b && !b->core && !b->lockenemy) {
        TekiRecord* e = HitContext.enemy;
        if (HitContext.struck != HIT_STRUCK_PART || !e) return;
        // An id of 0 is refused because lockid 0 stands for no lock.
        if (!(e->flags & TEKI_FLAG_HITTABLE) || (e->flags & TEKI_FLAG_NOTARGET) || e->hp <= 0 || e->id == 0) return;
        b->lockenemy = e;
        b->lockid = e->id;
        // The part is stored as an index, found by pointer difference, so that it can be
        // range-checked later; with no part given it is 0.
        b->lockpart = HitContext.part ? int32_t(HitContext.part - e->part(0)) : 0;
    }
}

namespace {
void Vertex(KRPRIMVERTEX& v, float x, float y, float u, float vv, uint32_t colour) {
    v = {x, y, -1.47f, u, vv, colour};
}

// The lightning chain from the ship's anchor to a ball: two noisy strands.
void BallDraw(JTAMA* t) {
    const JkbrexBall* b = BallOf(t);
    JikiSlotRecord* s = t->powner;
    JkbrexWork* w = W(s);
    if (!b || !w || b->core) return;
    const float ax = float(s->x) / 256.0f, ay = float(s->y + Anchor(b->index)) / 256.0f;
    const float dx = float(t->x) / 256.0f - ax, dy = float(t->y) / 256.0f - ay;
    const float len2 = dx * dx + dy * dy;
    // Chains shorter than about 16 pixels are not drawn, which also keeps the division by len away
    // from zero.
    if (len2 < 257.0f) return;
    if (!NoiseBuilt) NoiseInit();
    const float len = std::sqrt(len2);
    const float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    gPacketTexture = w->ptex[3] ? w->ptex[3]->device : -1;
    krDeviceBlendModeSet(1);
    for (int strand = 1; strand <= 2; ++strand) {
        const float half = strand == 1 ? 2.0f : 4.0f;
        // One segment per 12 pixels for the first strand and per 8 for the second: a 220 pixel
        // chain has 18 and 27.
        const int count = int(len) / ((4 - strand) * 4);
        // The vertex array holds 256, and count segments need 2 * count + 2, so 127 is the largest
        // that fits.
        if (count < 1 || count > 127) continue;
        uint32_t colour = 0x80808080u;
        if (strand == 2) {
            // The second strand is full for flicker 0 to 15, then steps down through 204, 153, 102
            // and 51 to 0 at 20, and stays dark until the count wraps after 30.
            const int fade = b->flicker <= 15 ? -1 : (20 - b->flicker < 0 ? 0 : 20 - b->flicker) * 51;
            colour = fade < 0 ? 0x80FFFFFFu : uint32_t(fade) * 0x01010101u;
        }
        // The frame count moves the sampling point through the noise, which makes the strand
        // writhe; the strand number gives the two different shapes.
        const float phase = float(1024 - (strand * 30 % 1024)) * 0.5f + float(1024 - (b->frame % 1024)) * 0.25f;
        KRPRIMVERTEX v[256];
        for (int j = 0; j <= count; ++j) {
            const float f = float(j) / float(count);
            float across = 0.0f, along = 0.0f;
            // Both end points stay undisturbed so that the strand meets the anchor and the ball
            // exactly.
            if (j > 0 && j < count) {
                // Scaled by the distance in pixels, so a longer chain shows more kinks instead of
                // stretching the same ones.
                const float arg = float(strand + 1) * f * len * 0.015f;
                across = 60.0f * Noise2D(phase, arg);
                along = 20.0f * Noise2D(phase + 10.0f, arg);
            }
            const float cx = ax + dx * f + ux * along, cy = ay + dy * f + uy * along;
            Vertex(v[2 * j], (cx + nx * (across - half)) * kPixel, (cy + ny * (across - half)) * kPixel, 0.0f, 0.5f,
                   colour);
            Vertex(v[2 * j + 1], (cx + nx * (across + half)) * kPixel, (cy + ny * (across + half)) * kPixel, 1.0f, 0.5f,
                   colour);
        }
        krPrimitiveDraw(v, nullptr, 2 * count + 2, KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_WORLD | KRPD_TRANSLUCENT);
    }
    gPacketTexture = -1;
}
}  // namespace

// ---- the bomb ----
namespace {
constexpr int kPhaseSummonEnd = 112, kHuntFrames = 180;

// Throws 16 sparks outward from a circle 5 pixels around the ship. The random draws are made in
// separate statements to fix their order. With the values Revert passes, 1024 | 0..768 equals the
// sum, as the range stays below bit 10.
void Sparks(JikiSlotRecord* s, int speedBase, int speedRange, bool orRange, int life, int lifeRange) {
    for (int k = 0; k < 16; ++k) {
        const int d = Rnd(511);
        const int speed = orRange ? (speedBase | Rnd(speedRange)) : speedBase + Rnd(speedRange);
        const int l = life + Rnd(lifeRange);
        const float scale = float(Rnd(15) + 15) * 0.01f;
        ParticleSparkCreate(s->x + 5 * Cos9(d), s->y + 5 * Sin9(d), d * 128, speed, l, scale, 0xFFFFFFFFu, 0xFF00FFFFu, 1);
    }
}

void BoltsSetUp(JikiSlotRecord* s, JkbrexWork* w) {
    const float px = float(s->x) / 256.0f, py = float(s->y) / 256.0f;
    for (int k = 0; k < JKBREX_BOLTS; ++k) {
        // One bolt to each eighth of a turn, at a random angle within it, so they surround the
        // ship without bunching.
        const int a = 64 * k + Rnd(63);
        const float sn = float(Sin9(a)), cs = float(Cos9(a));
        BoltBlock& b = w->bolts[k];
        b = BoltBlock{};
        // Bolts run inward, from 640 pixels out to 60 pixels from the ship, and are kept in
        // unscaled pixels.
        b.start[0] = px + sn * 640.0f / 256.0f;
        b.start[1] = py + cs * 640.0f / 256.0f;
        b.end[0] = px + sn * 60.0f / 256.0f;
        b.end[1] = py + cs * 60.0f / 256.0f;
        b.start[2] = b.end[2] = -1.46f;
        b.amplitude = 20.0f;
        b.h = 0.7f;
        b.octaves = 7.0f;
        b.nodes = 64;
        // Separate noise rows keep the bolts from having the same shape.
        b.noiseY = 0.55f * float(k);
    }
}

// The wolf model's loops while the body gives way to it (state 12) and while it runs (19).
void WolfModelStep(JikiSlotRecord* s, JkbrexWork* w) {
    // motionloops is the step within the change: 0 while the body plays, 1 and 2 for the wolf's
    // opening passes, 3 while it runs, 4 once recalled. State 20 then uses the same word to count
    // the body's passes.
    KROBJECT* m = w->pwolfmodel;
    if (s->motion == 12 && w->motionloops == 0) {
        // Frames are 16.16 numbers. The body plays on to frame 452 before the wolf takes its
        // place; a slot without a body swaps at once.
        if (s->pbody && (krMotionFrameGet(s->pbody) >> 16) < 452) return;
        if (s->pbody) {
            krMotionStop(s->pbody);
            krObjectVisibleSet(s->pbody, 0);
        }
        if (s->paura) krObjectVisibleSet(s->paura, 0);
        if (m) {
            krMotionFrameSet(0, m);
            krMotionPlay(m);
            m->quat = KRQUATERNION{0.0f, -0.866f, -0.5f, 0.0f};
            CoordObjectPosSet(m, s->x, s->y, -1.48f);
            krObjectVisibleSet(m, 1);
        }
        w->motionloops = 1;
        return;
    }
    if (!m) {
        // No wolf model: its loops are counted all the same so that the states still pass.
        if (s->motion == 12 && w->motionloops >= 1 && ++w->motionloops >= 3) s->motion = 19;
        return;
    }
    const int f = krMotionFrameGet(m) >> 16;
    // The opening, frames 0 to 40, plays twice. The model then jumps to frame 60, and state 19
    // repeats 60 to 100 until the recall sets motionloops to 4.
    if (s->motion == 12 && w->motionloops >= 1 && f >= 40) {
        krMotionFrameSet(0, m);
        if (++w->motionloops >= 3) {
            krMotionFrameSet(60 << 16, m);
            s->motion = 19;
        }
    } else if (s->motion == 19 && w->motionloops == 3 && f >= 100) {
        krMotionFrameSet(60 << 16, m);
    }
}

void Summon(JikiSlotRecord* s, JkbrexWork* w) {
    const int t = w->timer;
    if (t == 74) GameSoundPlay(4879);
    if (t >= 74 && t <= 85)
        for (BoltBlock& b : w->bolts) b.noiseY += 0.001f;
    if (t >= 81 && t <= 84) Sparks(s, 768, 1536, false, 17, 8);
    // The wolf node starts well before it attacks: it waits out 30 updates of its own, about until
    // this phase ends.
    if (t == 82) JkbrexWolfCreate(s);
    // The ship's own collision stays off until Revert or JkbrexBombCancel turns it back on.
    if (t == 83) s->collision = 0;
    // JkbrexBombRun adds one after this, so the hunt begins with the timer at 1.
    if (t >= kPhaseSummonEnd) {
        w->timer = 0;
        w->bombphase = 1;
    }
}

// Setting motionloops to 4 takes the model out of the running loop; without it WolfModelStep would
// pull frame 118 back to 60.
void WolfRecall(JikiSlotRecord* s, JkbrexWork* w) {
    s->motion = 19;
    w->motionloops = 4;
    if (KROBJECT* m = w->pwolfmodel) {
        krMotionFrameSet(118 << 16, m);
        krMotionStop(m);
    }
}

// The body back in the wolf's place: one transformation-back frame.
int Revert(JikiSlotRecord* s, JkbrexWork* w) {
    const int t = w->timer;
    if (t < 4) Sparks(s, 1024, 768, true, 30, 10);
    // The swap happens on this exact count, so the timer must pass through 10; JkbrexBombCancel
    // sets it to 10 for that purpose.
    if (t == 10) {
        if (w->pwolf) JtamaFree(w->pwolf);
        w->pwolf = nullptr;
        if (s->motion != 20) {
            if (s->pbody) {
                krMotionFrameSet(468 << 16, s->pbody);
                // The body resumes at frame 468, and LoopsStep repeats that stretch and brings it
                // to idle.
                krMotionPlay(s->pbody);
                krObjectVisibleSet(s->pbody, 1);
            }
            if (s->paura) krObjectVisibleSet(s->paura, 1);
            if (w->pwolfmodel) krObjectVisibleSet(w->pwolfmodel, 0);
            w->motionloops = 0;
            s->motion = 20;
        }
        s->collision = 1;
    }
    return t >= 20;
}

// The body's transformation back (state 20): frames 468..508 four times, then idle. The
// special attack's pose (state 13) that ran past the list's end into its first frames goes back
// to its loop at 550.
void LoopsStep(JikiSlotRecord* s, JkbrexWork* w) {
    if (s->motion == 13 && s->pbody && (krMotionFrameGet(s->pbody) >> 16) <= 2) krMotionFrameSet(550 << 16, s->pbody);
    if (s->motion != 20 || !s->pbody) return;
    if ((krMotionFrameGet(s->pbody) >> 16) < 508) return;
    if (++w->motionloops >= 4) {
        krMotionFrameBlendSet(s->pbody, 0, 10);
        s->motion = 0;
    } else {
        krMotionFrameSet(468 << 16, s->pbody);
    }
}

void BombDraw(JikiSlotRecord* s, JkbrexWork* w) {
    const int t = w->timer;
    krDeviceBlendModeSet(1);
    if (t > 73 && t < 90) {
        if (!NoiseBuilt) NoiseInit();
        gPacketTexture = w->ptex[4] ? w->ptex[4]->device : -1;
        // The bolts grow by 32 a frame and reach full length at frame 81.
        const int fraction = (t - 73) * 32 < 256 ? (t - 73) * 32 : 256;
        // The fade takes the last frames: 192 at 86, then 128, 64 and 0 at 89.
        const int alpha = t > 85 ? (89 - t) * 64 : 255;
        for (BoltBlock& b : w->bolts) {
            // Scales a copy, because the stored bolts are drawn again on later frames and have to
            // stay in pixels.
            BoltBlock scaled = b;
            for (int i = 0; i < 2; ++i) {
                scaled.start[i] = b.start[i] * kPixel;
                scaled.end[i] = b.end[i] * kPixel;
            }
            BoltBuildDraw(&scaled, fraction, alpha);
        }
        gPacketTexture = -1;
    }
    if (t > 30 && t < 90) {
        // The disc swells from 15 to 784 pixels over frames 31 to 81, then shrinks by 100 a frame
        // from 800 at 82 to 100 at 89.
        int r = t <= 81 ? (t - 30) * 800 / 52 : (90 - t) * 800 / 8;
        if (r > 800) r = 800;
        if (r > 0) JikiDiscDraw(float(s->x) / 256.0f * kPixel, float(s->y) / 256.0f * kPixel, -1.47f, float(r) * kPixel, 255);
    }
}

void DrawPlay(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (w && s->attack == 2 && w->bombphase == 0) BombDraw(s, w);
}
}  // namespace

// Returns 0 and spends nothing when the slot has no work block or no bomb left. The player's bit
// in BombActiveBits stays set until JkbrexBombEnd, so every way out of the bomb has to go through
// that.
int JkbrexBombStart(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    BombActiveBits |= 1u << (s->player & 1);
    s->invincible = 0x7FFF;
    if (s->hightensionsound) {
        SoundStop(JIKI_CUE_HIGH_TENSION);
        s->hightensionsound = 0;
    }
    JikiBarrierStart(s);
    JikiBarrierOff(s);  // no barrier shows during this bomb
    w->motionloops = 0;
    JkMotionRequest(JkbrexDef, s, 12);
    w->bombon = 1;
    GameSoundPlay(4877);
    GameSoundPlay(4867);
    // Picks one of two neighbouring cues at random.
    const int bit = int(krRand() & 1);
    GameSoundPlay(uint32_t(0x12300 + bit));
    TamaBombClear(s->player & 1);
    s->ringcount = 0;
    s->ring = 1;
    BoltsSetUp(s, w);
    w->bombphase = 0;
    w->timer = 0;
    return 1;
}

// Phases: 0 summons, 1 lets the wolf hunt for 180 frames, 2 waits for it to get home, 3 changes
// the body back. Returns 1 on the frame the bomb ends, and also when the slot has no work block.
int JkbrexBombRun(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return 1;
    WolfModelStep(s, w);
    switch (w->bombphase) {
    case 0: Summon(s, w); break;
    case 1:
        if (w->timer >= kHuntFrames) {
            // This is a request: the wolf acts on it in its next update in state 1, even in the
            // middle of a dash.
            if (w->pwolf && WolfOf(w->pwolf)) WolfOf(w->pwolf)->recall = 1;
            w->timer = 0;
            w->bombphase = 2;
        }
        break;
    case 2: {
        // A bomb without a wolf (the shot pool was empty) has nothing to wait for.
        const JkbrexWolf* wolf = w->pwolf ? WolfOf(w->pwolf) : nullptr;
        if (!wolf || wolf->arrived) {
            WolfRecall(s, w);
            w->timer = 0;
            w->bombphase = 3;
            // Leaves before the increment so that Revert sees the timer at 0 and its sparks last
            // four frames.
            return 0;
        }
        break;
    }
    default:
        if (Revert(s, w)) {
            JkbrexBombEnd(s);
            return 1;
        }
        break;
    }
    ++w->timer;
    return 0;
}

// The invincibility, barrier and active bit are settled even without a work block. Shared by the
// normal end and by JkbrexBombCancel, so it frees a wolf that is still out.
void JkbrexBombEnd(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    s->invincible = 60;
    JikiBarrierStart(s);
    BombActiveBits &= ~(1u << (s->player & 1));
    if (!w) return;
    w->bombon = 0;
    if (w->pwolf) JtamaFree(w->pwolf);
    w->pwolf = nullptr;
    // Areas outlive the wolf's passage, so some may still be there; each clears its own entry in
    // AreaMessage.
    for (JTAMA* a : w->parea)
        if (a) JtamaFree(a);
}

// Cuts the bomb short by running the swap of Revert directly. WolfRecall comes first because it
// sets state 19, and Revert skips the swap when the state is already 20. The idle pose set
// afterwards replaces the body's change-back loops.
void JkbrexBombCancel(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w) return;
    WolfRecall(s, w);
    w->bombphase = 3;
    w->timer = 10;
    Revert(s, w);
    s->collision = 1;
    if (s->pbody) krMotionFrameBlendSet(s->pbody, 0, 10);
    s->motion = 0;
    JkbrexBombEnd(s);
}

void JkbrexAttackCancel(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    if (!w || s->mode == 1) return;
    const bool bomb = s->attack == 2;
    if (s->attack == 1) JkbrexSpecialEnd(s);
    else if (bomb) JkbrexBombCancel(s);
    // A cancelled bomb has just freed its wolf and areas, and the slot's other shots are kept; in
    // other cases everything the slot owns goes.
    if (!bomb) JtamaFreeOwner(s);
    s->attack = 0;
}

// ---- the wolf familiar ----
namespace {
// The dash covers 16 pixels a frame, and the aura circle is 96 pixels in radius, stored as Fixed8.
constexpr int kDashSpeed = 16, kAuraRadius = 0x6000;

void WolfMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = BlockAlloc(sizeof(JkbrexWolf), __LINE__);
        return;
    }
    if (code != 2) return;
    JkbrexWork* w = W(t->powner);
    if (w) {
        KRASSERT(w->pwolf == t || w->pwolf == nullptr);
        // Clears the entry just when it names this node, as JkbrexWork may already have let go of
        // it.
        if (w->pwolf == t) w->pwolf = nullptr;
    }
    BlockFree(t);
}

void AuraTargets(const JTAMA* t, JkbrexWolf* d) {
    for (JkbrexAuraPoint& p : d->aura) {
        p.tx = t->x + kAuraRadius / 256 * Cos9(p.angle);
        p.ty = t->y + kAuraRadius / 256 * Sin9(p.angle);
    }
}
// Puts the aura back to a full circle around the wolf and cancels the trailing, ready for the next
// dash to choose its own trailing points.
void AuraSnap(const JTAMA* t, JkbrexWolf* d) {
    AuraTargets(t, d);
    for (JkbrexAuraPoint& p : d->aura) {
        p.x = p.tx;
        p.y = p.ty;
        p.delay = p.trailing = 0;
    }
}
// Closes an eighth of the gap a frame, but at least 8 pixels. From 128 pixels away it moves 16;
// from 1000 units away the step of 125 is raised to 2048, would overshoot, and so lands on the
// target. Equal values also return the target.
int32_t AuraMove(int32_t from, int32_t to) {
    int32_t step = (to - from) / 8;
    if (step == 0) step = 2048;
    else if (step > 0 && step < 2048) step = 2048;
    else if (step < 0 && step > -2048) step = -2048;
    // A step that would pass the target lands on it.
    if ((step > 0 && from + step > to && from <= to) || (step < 0 && from + step < to && from >= to)) return to;
    return from + step;
}
// Points that do not trail sit on the circle. Trailing ones stand still for their delay and then
// chase it, which draws the aura out behind a dash.
void AuraStep(const JTAMA* t, JkbrexWolf* d) {
    AuraTargets(t, d);
    for (JkbrexAuraPoint& p : d->aura) {
        if (!p.trailing) {
            p.x = p.tx;
            p.y = p.ty;
        } else if (p.delay > 0) {
            --p.delay;
        } else {
            p.x = AuraMove(p.x, p.tx);
            p.y = AuraMove(p.y, p.ty);
        }
    }
}

// A spark of the wolf's dash and bite: white fading to cyan.
void SparkCreate(int32_t x, int32_t y, int heading, int speed, int life, float scale) {
    // The mask matters, since the dash passes headings below zero.
    ParticleSparkCreate(x, y, (heading & 511) * 128, speed, life, scale, 0xFFFFFFFFu, 0xFF00FFFFu, 1);
}

// ---- the shock ring and the bite, effect records ----
struct RingWords {
    int32_t age, x, y;  // Fixed8
};
void RingUpdate(EffectRecord* r) {
    if (++EffectUser<RingWords>(r)->age >= 30) EffectKill(r);
}
void RingDraw(EffectRecord* r) {
    const RingWords* g = EffectUser<RingWords>(r);
    // Over 30 frames the ring widens to 128 pixels and fades in step: at age 15 the shade is 127
    // and the band runs from 56 to 64 pixels.
    const int shade = (30 - g->age) * 255 / 30;
    const int outer = g->age * 128 / 30, inner = outer - 8 < 0 ? 0 : outer - 8;
    krDeviceBlendModeSet(1);
    JikiRingDraw(float(g->x) / 256.0f * kPixel, float(g->y) / 256.0f * kPixel, -1.47f, float(outer) * kPixel,
                 float(inner) * kPixel, shade);
}
void RingCreate(int32_t x, int32_t y) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->flags |= EFFECT_FLAG_FIRST;
    r->update = RingUpdate;
    r->draw = RingDraw;
    r->kill = nullptr;
    *EffectUser<RingWords>(r) = {0, x, y};
}

struct BiteWords {
    int32_t age, x, y, angle;  // Fixed8, 9-bit
    int32_t radius, grow;      // accumulator and its increment
};
void BiteUpdate(EffectRecord* r) {
    BiteWords* g = EffectUser<BiteWords>(r);
    if (g->age < 8)
        for (int k = 0; k < 8; ++k) {
            const int x = g->x + (Rnd(16) - 8) * 256;
            const int y = g->y + (Rnd(16) - 8) * 256;
            // The sparks spread over 88 to 168 512ths past the bite's heading, centred on a
            // quarter turn from it.
            const int h16 = (g->angle * 128 + Rnd(80) * 128 + 0x2C00) & 0xFFFF;
            const int speed = 1792 + Rnd(2048);
            const int life = 20 + Rnd(10);
            ParticleSparkCreate(x, y, h16, speed, life, 1.0f, 0xFFFFFFFFu, 0xFFFFFF00u, 1);
        }
    g->radius += g->grow;
    // The growth drops by about a ninth a frame: the radius is some 7 pixels after the first
    // update and levels off near 67.
    g->grow = g->grow * 114 / 128;
    if (++g->age >= 30) EffectKill(r);
}
// A ring flattened to half its height and turned to the bite's heading, as two strips from the
// bright radius inward and outward. The ring's points come from the hit effects' float tables.
void BiteDraw(EffectRecord* r) {
    const BiteWords* g = EffectUser<BiteWords>(r);
    const float rad = float(g->radius) / 4096.0f;
    // The inner glow is 50 pixels wide at first and narrows as the ring ages; the outer edge stays
    // 1.5 pixels beyond the bright line.
    const float in = std::max(0.0f, rad - float(30 - g->age) * 1.6666666f), out = rad + 1.5f;
    const int shade = g->age < 27 ? 192 : (30 - g->age) * 192 / 3;
    const uint32_t bright = uint32_t(shade < 0 ? 0 : shade) * 0x01010101u;
    const int turn = (g->angle * 128 + 0x4000) & 0xFFFF;
    const float tc = float(std::cos(double(turn) * M_PI / 32768.0)), ts = float(std::sin(double(turn) * M_PI / 32768.0));
    const float cx = float(g->x) / 256.0f, cy = float(g->y) / 256.0f;
    krDeviceBlendModeSet(1);
    for (int strip = 0; strip < 2; ++strip) {
        const float edge = strip == 0 ? in : out;
        KRPRIMVERTEX v[130];
        // 64 steps of 8 make a full turn, and the 65th point repeats the first to close the ring.
        // Each strip runs from the bright colour to 0.
        for (int i = 0; i < 65; ++i) {
            const int k = (i * 8) & 511;
            const float ux = HitEffCosTable[k], uy = HitEffSinTable[k] * 0.5f;
            const float px = ux * tc - uy * ts, py = ux * ts + uy * tc;
            v[2 * i] = {(cx + px * rad) * kPixel, (cy + py * rad) * kPixel, -1.47f, 0, 0, bright};
            v[2 * i + 1] = {(cx + px * edge) * kPixel, (cy + py * edge) * kPixel, -1.47f, 0, 0, 0u};
        }
        krPrimitiveDraw(v, nullptr, 130, KRPD_TRISTRIP | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    }
}
void BiteCreate(int32_t x, int32_t y, int heading) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = BiteUpdate;
    r->draw = BiteDraw;
    r->kill = nullptr;
    *EffectUser<BiteWords>(r) = {0, x, y, heading, 0, 30000};
}

// Marks dashes aimed at an enemy, not wandering ones. The cooldown keeps an arrival and a recall
// in the same update from making two rings.
void RingAtWolf(JTAMA* t, JkbrexWolf* d) {
    if (d->targetenemy && d->ringcooldown == 0) {
        RingCreate(t->x, t->y);
        d->ringcooldown = 10;
    }
}

// ---- damage areas ----
void AreaMessage(JTAMA* t, int code) {
    JkbrexWork* w = W(t->powner);
    if (code == 1) {
        JTAMA** slot = nullptr;
        if (w)
            for (JTAMA*& a : w->parea)
                if (!a) {
                    slot = &a;
                    break;
                }
        KRASSERT(slot != nullptr);
        if (slot) *slot = t;
    } else if (code == 2) {
        JTAMA** slot = nullptr;
        if (w)
            for (JTAMA*& a : w->parea)
                if (a == t) slot = &a;
        KRASSERT(slot != nullptr);
        if (slot) *slot = nullptr;
    } else if (code == 4) {
        JtamaFree(t);
    }
}
// kind 0 the frame count, 1 the life, 2 the interval.
void AreaUpdate(JTAMA* t) {
    // An area with life 8 and interval 2 has the flag on for counts 0, 2, 4 and 6 and off between
    // them; its ninth update frees it.
    if (t->kind[0] % t->kind[2] == 0) t->flags |= JTAMA_FLAG_COLLIDE;
    else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    if (++t->kind[0] > t->kind[1]) JtamaFree(t);
}

void WolfDraw(JTAMA* t);

// The three trail bolts from the dash's start to the wolf and 40 pixels to either side of it.
void TrailsSet(const JTAMA* t, const JkbrexWolf* d, JkbrexWork* w) {
    const float h = float(d->heading) * float(M_PI) / 256.0f;
    const float x = float(t->x) / 256.0f, y = float(t->y) / 256.0f;
    const float c = std::cos(h), sn = std::sin(h);
    const float sx[3] = {x - 40.0f * c, x, x + 40.0f * c}, sy[3] = {y + 40.0f * sn, y, y - 40.0f * sn};
    for (int k = 0; k < 3; ++k) {
        BoltBlock& b = w->bolts[k];
        b.start[0] = sx[k];
        b.start[1] = sy[k];
        b.end[0] = d->startx;
        b.end[1] = d->starty;
        b.start[2] = b.end[2] = -1.46f;
        // Shifting the noise a little each frame keeps the trails flickering while their ends
        // follow the wolf.
        b.noiseY += 0.1f;
    }
}
}  // namespace

// Returns null when the slot has no work block or the pool is empty, and the bomb then runs
// without a wolf. The collide flag is left off; JkbrexWolfDash switches it while moving.
JTAMA* JkbrexWolfCreate(JikiSlotRecord* s) {
    JkbrexWork* w = W(s);
    JTAMA* t = w ? ShotNew(false, WolfMessage, JkbrexWolfUpdate, WolfDraw, s) : nullptr;
    if (!t) return nullptr;
    t->message(t, 1);
    t->x = s->x;
    t->y = s->y;
    t->radius = 48;
    t->radiusy = 0;
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6;
    t->power = int16_t(JkbrexWolfPower(JikiBothPlaying != 0));
    KRASSERT(w->pwolf == nullptr);
    w->pwolf = t;
    return t;
}

// Leaves a still damage circle where the source is now, with the source's radius.
JTAMA* JkbrexAreaCreate(JTAMA* src, JikiSlotRecord* s, int life, int interval) {
    JTAMA* t = ShotNew(false, AreaMessage, AreaUpdate, nullptr, s);
    if (!t) return nullptr;
    t->x = src->x;
    t->y = src->y;
    t->radius = src->radius;
    t->radiusy = 0;
    t->power = int16_t(Both(src->power));
    t->speed = 0;
    t->heading = 0;
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6;
    t->kind[0] = 0;
    t->kind[1] = life;
    // AreaUpdate divides by the interval, so it must not be 0.
    t->kind[2] = interval > 0 ? interval : 1;
    t->message(t, 1);
    return t;
}

// Sends the wolf at the nearest target found and remembers it for the next search. With none, it
// forgets the last enemy and runs to a random point within 176 pixels sideways and 256 up or down
// of the centre.
void JkbrexWolfTargetChoose(JTAMA* t) {
    JkbrexWolf* d = WolfOf(t);
    if (!d) return;
    int part = 0;
    TekiRecord* e = TekiTargetNearestStrict(t->x, t->y, d->lastenemy, &part);
    if (e) {
        const TekiPart* p = e->part(part);
        d->lastenemy = e;
        d->lastid = int16_t(e->id);
        d->lastpart = int16_t(part);
        JkbrexWolfDashStart(p->x / 256, p->y / 256, t, 1);
    } else {
        d->lastenemy = nullptr;
        const int x = Rnd(352) - 176;
        const int y = Rnd(512) - 256;
        JkbrexWolfDashStart(x, y, t, 0);
    }
}

// Fixes the whole dash in advance, in pixels, from the wolf's present place; JkbrexWolfDash then
// just reads it. The enemy argument says whether the arrival deserves a shock ring.
void JkbrexWolfDashStart(int tx, int ty, JTAMA* t, int enemy) {
    JkbrexWolf* d = WolfOf(t);
    JikiSlotRecord* s = t->powner;
    JkbrexWork* w = W(s);
    if (!d || !w) return;
    d->startx = int16_t(t->x / 256);
    d->starty = int16_t(t->y / 256);
    d->targetx = int16_t(tx);
    d->targety = int16_t(ty);
    d->deltax = int16_t(tx - d->startx);
    d->deltay = int16_t(ty - d->starty);
    // With no distance to cover the length is 0, and the next dash step reports arrival at once.
    if (d->deltax == 0 && d->deltay == 0) {
        d->heading = 0;
        d->length = 0;
    } else {
        const int a16 = int(std::atan2(double(d->deltay), double(d->deltax)) * 10430.378) & 0xFFFF;
        // Rounds the 16-bit angle to 9 bits by adding the highest bit dropped. Straight up comes
        // out as 16383, which shifts to 127, and the added bit makes it 128.
        d->heading = ((a16 >> 7) + ((a16 >> 6) & 1)) & 511;
        d->length = int32_t(std::sqrt(double(d->deltax * d->deltax + d->deltay * d->deltay)));
    }
    d->targetenemy = enemy;
    s->motion = 19;
    w->motionloops = 3;
    if (KROBJECT* m = w->pwolfmodel) {
        krMotionFrameSet(60 << 16, m);
        krMotionPlay(m);
        JkbrexModelTurnSet(m, d->heading);
    }
    // Aura points within a quarter turn of the wolf's back trail, with a wait of 6 frames. At
    // heading 128 the back is 384: a point at angle 0 is 128 away and trails, one at angle 8 is
    // 136 away and does not.
    const int back = (d->heading - 256) & 511;
    for (JkbrexAuraPoint& p : d->aura) {
        int diff = (p.angle - back) & 511;
        if (diff > 256) diff -= 512;
        p.trailing = diff >= -128 && diff <= 128;
        p.delay = p.trailing ? 6 : 0;
    }
    GameSoundPlay(4868);
    d->dashframe = 0;
    BiteCreate(t->x, t->y, d->heading);
}

// Places the wolf from the frame count rather than by adding steps, and returns 1 on arrival. A
// 100 pixel dash covers 0, 16 and so on up to 96 in frames 0 to 6; at frame 7 the 112 is cut to
// 100 and the dash is over.
int JkbrexWolfDash(JTAMA* t) {
    JkbrexWolf* d = WolfOf(t);
    if (!d) return 1;
    int covered = d->dashframe * kDashSpeed;
    if (covered > d->length) covered = d->length;
    const int h = d->heading;
    t->x = (d->startx * 256) + covered * Cos9(h);
    t->y = (d->starty * 256) + covered * Sin9(h);
    for (int k = 0; k < 2; ++k) {
        const int v = Rnd(32) - 16;
        const int speed = 1280 + Rnd(512);
        const int life = 15 + Rnd(5);
        // The sparks start up to 16 pixels to either side of the path and fly backwards, their
        // angle fanning out with that distance.
        SparkCreate(t->x - v * Sin9(h), t->y + v * Cos9(h), h + v - 256, speed, life, 0.15f);
    }
    if (covered < d->length) {
        if ((d->dashframe & 1) == 0) t->flags |= JTAMA_FLAG_COLLIDE;
        else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
        // Each moving frame leaves its own short-lived area, so the path behind the wolf goes on
        // doing damage for a few frames.
        JkbrexAreaCreate(t, t->powner, 8, 2);
        ++d->dashframe;
        return 0;
    }
    d->heading = 512;
    // The heading is rounded to 512 steps, so the computed end can miss slightly; the stored
    // target is used instead.
    t->x = d->targetx * 256;
    t->y = d->targety * 256;
    t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    RingAtWolf(t, d);
    return 1;
}

// State 0 waits, 1 dashes from target to target, 3 dashes home and 4 rests until the bomb frees
// the node. The model, trails and aura are updated after the move so that they match the new
// position.
void JkbrexWolfUpdate(JTAMA* t) {
    JkbrexWolf* d = WolfOf(t);
    JikiSlotRecord* s = t->powner;
    JkbrexWork* w = W(s);
    if (!d || !w) {
        JtamaFree(t);
        return;
    }
    switch (d->state) {
    case 0:
        // The dash counter doubles as the waiting time here; JkbrexWolfDashStart sets it back to
        // 0.
        if (++d->dashframe < 30) break;
        for (int i = 0; i < JKBREX_AURA_POINTS; ++i) d->aura[i].angle = i * 8;
        d->auraon = 1;
        AuraSnap(t, d);
        d->heading = 512;
        JkbrexWolfTargetChoose(t);
        // These are the summoning bolts used again as trails. BombDraw stops showing them at frame
        // 90, before this wait is over, so changing them is not seen.
        for (int k = 0; k < 3; ++k) {
            w->bolts[k].amplitude = 40.0f;
            w->bolts[k].octaves = 7.0f;
        }
        d->state = 1;
        break;
    case 1: {
        const int arrived = JkbrexWolfDash(t);
        // Checked after the dash step and ahead of arrival, so a recall wins over choosing another
        // target.
        if (d->recall) {
            t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
            RingAtWolf(t, d);
            AuraSnap(t, d);
            JkbrexWolfDashStart(s->x / 256, s->y / 256, t, 0);
            d->state = 3;
        } else if (arrived) {
            AuraSnap(t, d);
            JkbrexWolfTargetChoose(t);
        }
        break;
    }
    case 3:
        if (JkbrexWolfDash(t)) {
            // Releases JkbrexBombRun from its waiting phase.
            d->arrived = 1;
            d->auraon = 0;
            ParticleSparkCreate(s->x, s->y, 0, 0, 40, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 1);
            d->state = 4;
        }
        break;
    default: break;
    }
    if (d->auraon) TrailsSet(t, d, w);
    if (w->pwolfmodel) CoordObjectPosSet(w->pwolfmodel, t->x, t->y, -1.48f);
    AuraStep(t, d);
    if (d->ringcooldown > 0) --d->ringcooldown;
}

namespace {
void WolfDraw(JTAMA* t) {
    const JkbrexWolf* d = WolfOf(t);
    JkbrexWork* w = W(t->powner);
    if (!d || !w || !d->auraon) return;
    krDeviceBlendModeSet(1);
    // The centre and the repeated first rim point account for the two extra vertices. The centre
    // is white and the rim 0, so the glow fades outward.
    KRPRIMVERTEX v[JKBREX_AURA_POINTS + 2];
    v[0] = {float(t->x) / 256.0f * kPixel, float(t->y) / 256.0f * kPixel, -1.47f, 0, 0, 0xFFFFFFFFu};
    for (int i = 0; i <= JKBREX_AURA_POINTS; ++i) {
        const JkbrexAuraPoint& p = d->aura[i % JKBREX_AURA_POINTS];
        v[i + 1] = {float(p.x) / 256.0f * kPixel, float(p.y) / 256.0f * kPixel, -1.47f, 0, 0, 0u};
    }
    krPrimitiveDraw(v, nullptr, JKBREX_AURA_POINTS + 2, KRPD_TRIFAN | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    if (!NoiseBuilt) NoiseInit();
    gPacketTexture = w->ptex[4] ? w->ptex[4]->device : -1;
    for (int k = 0; k < 3; ++k) {
        // A copy again, since the stored bolts stay in unscaled pixels.
        BoltBlock b = w->bolts[k];
        for (int i = 0; i < 2; ++i) {
            b.start[i] *= kPixel;
            b.end[i] *= kPixel;
        }
        BoltBuildDraw(&b, 255, 255);  // cut after 63 of the 64 nodes
    }
    gPacketTexture = -1;
}
}  // namespace
