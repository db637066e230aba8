/*
 * Runs one playable ship on the shared character base, which reaches it through the function table
 * JkyelvDef. The move step updates position and headings, then places and scales the familiar; the
 * extra step advances the phase machine, options, seekers and feathers. Both work on one
 * JkyelvWork block, where phase, the body's motion frame and familiarscale must stay in step.
 * Bullets caught by the special's shot become homing seekers: type 0 queues them where the bullets
 * were, type 1 counts them and pays out when the special ends. Load has to run before the steps,
 * and Unload destroys sprites before their animation data.
 */
#include "src/game/jkyelv.h"

#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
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
#include "src/media/jkyelvmedia.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// ---- tables ----
// The ship's own movement: slower than the common table (768 a frame straight).
constexpr JikiMoveRow kMove[16] = {{0, 0, 0},       {0, 768, 5},     {0, -768, 7},   {0, 0, 0},
                                   {-768, 0, 3},    {-544, 544, 3},  {-544, -544, 7}, {0, 0, 0},
                                   {768, 0, 1},     {544, 544, 1},   {544, -544, 1}, {0, 0, 0},
                                   {0, 0, 0},       {0, 0, 0},       {0, 0, 0},      {0, 0, 0}};
// The aim by direction bits; -1 keeps the target.
constexpr int16_t kAim[16] = {-1, 128, 384, -1, 256, 192, 320, -1, 0, 64, 448, -1, -1, -1, -1, -1};

// Several requests lead to one state, and s->motion is compared with states in this file: request
// 1 gives state 2, while 12, 13, 19 and 20 are the same number in both columns.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 80, 0, -1, 10, 0},         {14, 0, 0, 80, 0, -1, 10, 0},      {15, 0, 0, 80, 0, -1, 10, 0},
    {16, 0, 0, 80, 0, -1, 10, 0},        {17, 0, 0, 80, 0, -1, 10, 0},      {1, 2, 84, 164, 84, -1, 10, 0},
    {3, 4, 168, 248, 168, -1, 10, 0},    {5, 6, 252, 332, 252, -1, 10, 0},  {7, 8, 336, 416, 336, -1, 10, 0},
    {9, 9, 448, 0, 0, -1, 10, 0},        {12, 12, 588, 718, 678, -1, 10, 0}, {13, 13, 792, 0, 0, -1, 10, 0},
    {18, 18, 532, 584, 0, 0, 10, 0},     {19, 19, 1084, 0, 0, -1, 10, 0},   {20, 20, 1052, 0, 0, -1, 10, 0},
};
// The motion frames of the special attack's phases.
constexpr int kFamOpen = 846, kFamFull = 862, kHoldLoopEnd = 942, kAbsorbFrom = 962, kAbsorbLoopEnd = 1042,
              kFullEnd = 1052, kFullEndFaded = 1068, kClose = 1084, kClosed = 1100, kReopen = 762;

// The wave shot: {kind, dx, dy, power} by tension; kinds {speed, large}.
struct WaveShot {
    // kind picks the speed in kWaveSpeed and, two further on, the animation; dx and dy are whole
    // pixels, multiplied by 256 when added to a position.
    int16_t kind, dx, dy, power;
};
constexpr WaveShot kWave[2] = {{0, 0, 14, 30}, {1, 0, 0, 40}};
constexpr int16_t kWaveGap[2] = {4, 3};
constexpr uint16_t kWaveSpeed[2] = {3584, 7168};
// Tested before a volley and not inside it, so a volley begun at 11 live shots can end at 14.
// Seekers, bomb shots and the special's own shot count toward the same number and hold back the
// wave shot.
constexpr int kLiveCap = 12;
// Feather scale over an eight-frame cycle, indexed by age & 7.
constexpr float kPulse[8] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 0.875f, 0.75f, 0.625f};

constexpr int kSeekerRadius = 16, kSeekerSpeed = 7680;
// The model familiar's depth and its turn into the field (the petals' plane facing the camera).
constexpr float kFamiliarDepth = -1.485f;
// The last component is the cosine of the half angle, so its 0 makes this a half turn about the
// axis (0, -0.866, -0.5).
constexpr KRQUATERNION kFamiliarTurn{0.0f, -0.866f, -0.5f, 0.0f};
constexpr uint16_t kShotNoSpark = 0x21;  // collides; with this owner no hit spark

// Gives 0..65535, so R16() * n >> 16 yields 0..n-1 and R16() >> 7 yields a full 9-bit angle.
int R16() { return int(krRand() & 0xFFFF); }
// The mask lets callers pass negative or overflowing angles; 512 units make a circle and the
// cosine is the sine a quarter turn (128) on.
int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
// Two thirds of the power while both players are in, rounded down: 35 becomes 23 and 10 becomes 6.
int PowerOf(int p) { return JikiBothPlaying ? p * 2 / 3 : p; }

JkyelvWork* W(JikiSlotRecord* s) { return static_cast<JkyelvWork*>(s->pwork); }
// The stop must name the same cue as the start, so both go through this function; type 1 in the
// second costume gives 62090 + 32 = 62122.
uint32_t LoopCue(const JikiSlotRecord* s) { return (s->type == 0 ? 62089u : 62090u) + (s->costume ? 32u : 0u); }
uint32_t BombLoopCue(const JikiSlotRecord* s) { return s->costume == 0 ? 5002u : 5034u; }

// A point d pixels from the player along a 9-bit angle (Fixed8).
int32_t AlongX(const JikiSlotRecord* s, int d, int a) { return s->x + d * Cos9(a); }
// Heading 128 points to greater y, which is ahead of the ship; a negative d gives the point on the
// opposite side.
int32_t AlongY(const JikiSlotRecord* s, int d, int a) { return s->y + d * Sin9(a); }

// Declared here because JkyelvDef takes their addresses before their bodies appear.
void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void AttackReset(JikiSlotRecord* s);
void SpecialStep(JikiSlotRecord* s, int bits);
void DrawPlay(JikiSlotRecord* s);
void PreviewSpecialEnd(JikiSlotRecord* s) { JkyelvSpecialEnd(s); }
}  // namespace

// The motion row count is computed from the array, so a row added to kMotions needs no second
// change here.
const JkCharDef JkyelvDef = {"jkyelv",
                             sizeof(JkyelvWork),
                             kMove,
                             {{13, 10}, {1, 1}},
                             nullptr,
                             {30720, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 13},
                             Load,
                             ArchivesFree,
                             Unload,
                             AttackReset,
                             JkyelvAttackStop,
                             JkyelvSpecialStart,
                             JkyelvSpecialToBomb,
                             SpecialStep,
                             JkyelvBombStart,
                             JkyelvBombRun,
                             JkyelvShotFire,
                             nullptr,
                             DrawPlay,
                             PreviewSpecialEnd,
                             nullptr,  // the special ends itself
                             JkyelvExtraStep,
                             nullptr,
                             JkyelvMove};

JkyelvWork* JkyelvWorkOf(JikiSlotRecord* s) { return W(s); }

// ---- motions and the body's heading ----
namespace {
// The jump to a motion state's start (the table's start and fade); no check of the current state.
void MotionJump(JikiSlotRecord* s, int state) {
    // State 0 has five rows, and the extra test ties it to request 0. A state without a row leaves
    // both the motion and the body untouched.
    for (const JkMotionRow& r : kMotions)
        if (r.state == state && (state != 0 || r.request == 0)) {
            // Set even without a body, so code that tests s->motion still sees the new state.
            s->motion = state;
            if (s->pbody) krMotionFrameBlendSet(s->pbody, r.start << 16, r.fade);
            return;
        }
}
// The test keeps an idle motion that is already running from being restarted and blended again.
void Neutral(JikiSlotRecord* s) {
    if (s->motion != 0) MotionJump(s, 0);
}
// Motion positions carry 16 fraction bits. Without a body the frame reads 0, so phase changes that
// wait for a later frame do not happen.
int MotionFrame(JikiSlotRecord* s) { return s->pbody ? krMotionFrameGet(s->pbody) >> 16 : 0; }
void MotionFrameSet(JikiSlotRecord* s, int frame) {
    if (s->pbody) krMotionFrameSet(frame << 16, s->pbody);
}

// Turns the body to a 9-bit heading about its vertical axis: heading 128 is the model's rest
// orientation (nose ahead).
void BodyTurn(JikiSlotRecord* s, int h) {
    if (!s->pbody) return;
    // One 9-bit unit is 128 units of a 16-bit angle. Heading 192 gives 64 * 128 = 8192, or 45
    // degrees; heading 64 gives -8192, which the mask folds to 57344, or 315 degrees.
    const double a = double(((h - 128) * 128) & 0xFF80) * 6.283185307179586 / 65536.0;
    s->pbody->quat = {0.0f, float(std::sin(a / 2)), 0.0f, float(std::cos(a / 2))};
}
}  // namespace

// Eases a 9-bit angle toward its target by an eighth of the remaining way. From 0 to 128 the first
// steps are 16 and 14, giving 16 and then 30. A new value of -1 keeps the earlier target, so the
// turn goes on after the direction is released.
void JkyelvTurn(int32_t* target, int nw, int32_t* current) {
    if (nw != -1) *target = nw;
    int diff = (*target - *current) & 511;
    // Takes the shorter way round: from 10 to 500 the difference 490 becomes -22. An exact half
    // turn stays positive.
    if (diff > 256) diff -= 512;
    if (diff == 0) return;
    int step = diff >> 3;
    // The shift gives 0 for differences 1 to 7, which would stall the turn just short of the
    // target. Negative differences already shift to -1 or lower.
    if (step == 0) step = diff > 0 ? 1 : -1;
    *current = (*current + step) & 511;
}

namespace {
// Needed early because the move step ends by placing the familiar.
void FamiliarStep(JikiSlotRecord* s);
}

// Negative bits mean the pad is to be read; other values come from a caller that steers the ship
// itself. The motion state decides which angle the direction turns: heading for the body in the
// bomb and the special, aim for the options otherwise.
void JkyelvMove(JikiSlotRecord* s, int bits) {
    JkyelvWork* w = W(s);
    if (!w) return;
    if (bits < 0) bits = JikiPadDirection(s);
    const JikiMoveRow& row = kMove[bits & 15];
    // The bomb pins the ship in place, but the switch below still turns it.
    if (!w->bombon) {
        // A type 0 ship gains three tenths during its special: 768 becomes 998 and 544 becomes
        // 707. Multiplying before dividing keeps the fraction, and truncation toward zero keeps
        // opposite directions equal.
        const bool fast = s->attack == 1 && s->type == 0;
        s->x += fast ? row.dx * 13 / 10 : row.dx;
        s->y += fast ? row.dy * 13 / 10 : row.dy;
    }
    switch (s->motion) {
    case 12:
        JkyelvTurn(&w->headingtarget, kAim[bits & 15], &w->heading);
        BodyTurn(s, w->heading);
        break;
    case 13:
        // Type 1 can steer its special; type 0 keeps the heading 128 it was given at the start.
        if (s->type == 1) JkyelvTurn(&w->headingtarget, kAim[bits & 15], &w->heading);
        BodyTurn(s, w->heading);
        break;
    case 19:
    case 20:
        // Closes a quarter of the distance to heading 128 per frame. Adding 128 first centres the
        // range on 256, so the turn takes the short way: 256 becomes 384, then 288, and ends at
        // 224, which is 96 from 128 instead of 128.
        w->heading = ((((w->heading + 128) & 511) * 3 >> 2) - 64) & 511;
        BodyTurn(s, w->heading);
        break;
    default:
        JkyelvTurn(&w->aimtarget, kAim[bits & 15], &w->aim);
        JkMotionRequest(JkyelvDef, s, row.motion);
        break;
    }
    // Last, so that the familiar is placed from this frame's position and heading.
    FamiliarStep(s);
}

// ---- loading ----
namespace {
// Returns a block the caller owns and frees with krMallocFree, or null if the entry cannot be
// opened, is empty, cannot be allocated or reads short. The handle is closed on each path after a
// successful open.
uint8_t* EntryRead(uint32_t id) {
    const int h = krFileOpenByID(id);
    if (h < 0) return nullptr;
    const int32_t size = krFileSizeGet(h);
    uint8_t* block = size > 0 ? static_cast<uint8_t*>(krMallocMalloc("jkyelv", size_t(size), __LINE__)) : nullptr;
    if (block && krFileRead(h, block, size) != size) {
        krMallocFree(block);
        block = nullptr;
    }
    krFileClose(h);
    return block;
}

// The sprite keeps using the animation block while it lives, so the block has to outlast it. A
// failed creation is passed on as null.
KRSPRITE* SpriteMake(KRTEXTURE* tex, const uint8_t* anim, bool shown) {
    KRSPRITE* sp = SpriteAnimCreate(tex, anim);
    if (sp && !shown) sp->flags &= ~KRSP_DISP;
    return sp;
}

void SpriteShow(KRSPRITE* sp, bool on) {
    if (!sp) return;
    if (on) sp->flags |= KRSP_DISP;
    else sp->flags &= ~KRSP_DISP;
}

// The strips of the model familiar's scrolling node, walked entry by entry: fn(v word) for each
// entry's v coordinate, in order. Nothing when the node or its list is not of the expected shape.
template <typename Fn>
void FamiliarStripsWalk(KROBJECT* model, Fn fn) {
    if (!model) return;
    const auto* m = static_cast<KRMODEL*>(model->typeData);
    const NJS_CNK_OBJECT* root = m ? m->root : nullptr;
    // The scrolling node is the second child of the root.
    const NJS_CNK_OBJECT* node = root && root->child ? root->child->sibling : nullptr;
    if (!node || !node->model || !node->model->plist) return;
    // The const is cast away because FamiliarScroll writes its new coordinates straight into the
    // model's own list.
    auto* p = const_cast<uint16_t*>(node->model->plist);
    // The texture chunk, the material chunk with three colours, then the strip chunk's type word.
    constexpr int head = JKYELV_FAMILIAR_STRIP_OFFSET / 2 - 3;
    // Checks chunk types and the material chunk's size before any strip is trusted to be where the
    // constant says; another layout leaves the model unchanged.
    if ((p[0] & 0xFF) != 8 || (p[2] & 0xFF) != 23 || p[3] != head - 4 || (p[head] & 0xFF) != 65) return;
    const int words = p[head + 1];  // the chunk's size after its first two words
    int at = head + 3;
    for (int k = 0; k < JKYELV_FAMILIAR_STRIPS && at < head + 2 + words; ++k) {
        // The strip length is stored signed, so its magnitude is the number of entries.
        const int n = std::abs(int(int16_t(p[at])));
        ++at;
        // A length that would run past the chunk stops the walk; strips before it have already
        // been handed to fn.
        if (at + 3 * n > head + 2 + words) return;
        // An entry is three words and v is the third.
        for (int e = 0; e < n; ++e, at += 3) fn(p[at + 2]);
    }
}

// uvsave has two uses. Type 1 fills it with random pairs for the swirl, a distance of 0..63 and an
// angle of 0..511. Type 0 stores the model's original v coordinates, which FamiliarScroll needs as
// its base.
void FamiliarTableInit(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (s->type == 1) {
        for (int i = 0; i < JKYELV_SWIRL; ++i) {
            const int a = R16(), b = R16();
            w->uvsave[2 * i] = int16_t(((a >> 8) & 0xFF) >> 2);
            w->uvsave[2 * i + 1] = int16_t((b & 0xFFFF) >> 7);
        }
        w->swirlframe = 0;
        return;
    }
    int n = 0;
    FamiliarStripsWalk(w->pfammodel, [&](uint16_t& v) {
        if (n < 512) w->uvsave[n++] = int16_t(v);
    });
    w->scroll = 0;
}

// Adds the offset to the saved coordinates instead of the current ones, so nothing accumulates in
// the model. The offset goes up by 5 and wraps at 256, from 255 to 4. The limit of 512 entries has
// to match the one used when saving.
void FamiliarScroll(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    int n = 0;
    FamiliarStripsWalk(w->pfammodel, [&](uint16_t& v) {
        if (n < 512) v = uint16_t(w->uvsave[n++] + w->scroll);
    });
    w->scroll = (w->scroll + 5) & 255;
}

// The order matters: the familiar model must exist before FamiliarTableInit walks it, and textures
// and animation blocks must be loaded before the option and feather sprites are made from them.
void Load(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    const JkyelvMediaSet& set = JkyelvMediaOf(s->costume);
    s->archive = krFileArchiveLoad(set.archive);
    s->motion = 0;
    for (int i = 0; i < JKYELV_ANIMS; ++i) w->anim[i] = EntryRead(set.anims[i]);
    JkBodyLoad(s, set.body, set.motions, JKYELV_MOTIONS);
    w->subarchive = krFileArchiveLoad(s->type == 1 ? JKYELV_SPRITE_ARCHIVE : set.familiarArchive);
    w->famanim = EntryRead(s->type == 1 ? JKYELV_SPRITE_ANIM : set.hatchAnim);
    if (s->type == 1) {
        w->pfamtex = krTextureGetByID(JKYELV_SPRITE_TEXTURE);
        w->pfamsprite = SpriteMake(w->pfamtex, w->famanim, false);
        // Starts at zero size and hidden, in agreement with familiarscale 0; FamiliarStep shows it
        // when the scale first leaves zero.
        if (w->pfamsprite) w->pfamsprite->scaleX = w->pfamsprite->scaleY = 0.0f;
    } else {
        // The familiar stands in the field on its own (not a child of the body): the frame step
        // places it at the special point, its petals open toward the camera.
        w->pfammodel = CoordModelCreate(set.familiarModel, kFamiliarDepth);
        if (KROBJECT* m = w->pfammodel) {
            m->quat = kFamiliarTurn;
            CoordObjectScaleSet(m, 0.0f, 0.0f, 0.0f);
            krObjectVisibleSet(m, 0);
        }
        // For type 0 this texture and famanim belong to the hatching sprite of the seekers, not to
        // the familiar, which is a model.
        w->pfamtex = krTextureGetByID(set.hatchTexture);
    }
    FamiliarTableInit(s);
    for (int i = 0; i < JKYELV_TEXTURES; ++i) w->ptex[i] = krTextureGetByID(set.textures[i]);
    for (KRSPRITE*& o : w->poption) o = SpriteMake(w->ptex[1], w->anim[0], true);
    w->optionalpha = w->frame = w->phase = w->familiarscale = w->pendingseekers = w->absorbed = 0;
    w->ringwrite = w->ringread = w->seekersound = w->feathercount = w->feathernext = 0;
    for (JkyelvFeather& f : w->feathers) {
        f.active = 0;
        // Feather sprites are made once and hidden, so a new feather in play only claims a slot
        // and allocates nothing.
        f.psprite = SpriteMake(w->ptex[1], w->anim[1], false);
    }
}

void ArchivesFree(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    // With no work block there is no second archive to hand over, and null says so.
    JkArchivesFree(s, w ? &w->subarchive : nullptr);
}

// Destroys sprites before the textures they draw with, and clears each pointer after its release
// so that it is not released again by a later call.
void Unload(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    for (JkyelvFeather& f : w->feathers) {
        if (f.psprite) krSpriteDestroy(f.psprite);
        f.psprite = nullptr;
        f.active = 0;
    }
    for (KRSPRITE*& o : w->poption) {
        if (o) krSpriteDestroy(o);
        o = nullptr;
    }
    if (w->pfamsprite) krSpriteDestroy(w->pfamsprite);
    w->pfamsprite = nullptr;
    if (w->pfamtex) krTextureRelease(w->pfamtex);
    w->pfamtex = nullptr;
    if (w->pfammodel) krObjectDestroy(w->pfammodel);
    w->pfammodel = nullptr;
    for (KRTEXTURE*& t : w->ptex) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    // The animation data last: the sprites that played it are gone.
    for (uint8_t*& a : w->anim) {
        if (a) krMallocFree(a);
        a = nullptr;
    }
    if (w->famanim) krMallocFree(w->famanim);
    w->famanim = nullptr;
    JikiGraphicsFree(s);
    // A negative handle means that no second archive is held.
    if (w->subarchive >= 0) ArchivesFree(s);
}

// Puts the options level at the sides (aim 0) and the body nose ahead (heading 128). The special's
// shot is forgotten here, not freed.
void AttackReset(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    s->burstgap = 4;
    w->aim = w->aimtarget = 0;
    w->heading = 128;
    w->bombon = 0;
    w->pspecial = nullptr;
}
}  // namespace

// ---- the normal shot ----
void JkyelvShotFire(const JkCharDef&, JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w || JtamaLiveCount[s->player & 1] >= kLiveCap) return;
    const int high = s->hightension ? 1 : 0;
    const WaveShot& e = kWave[high];
    // One shot leaves from each option and one from the ship. At aim 0 the options are 48 pixels
    // to either side.
    const int32_t px[3] = {AlongX(s, 48, w->aim), AlongX(s, -48, w->aim), s->x};
    const int32_t py[3] = {AlongY(s, 48, w->aim), AlongY(s, -48, w->aim), s->y};
    for (int i = 0; i < 3; ++i) {
        JTAMA* t = JtamaAlloc();
        // A failed allocation loses just this shot; the volley continues.
        if (!t) continue;
        t->message = JkboskShotMessage;
        t->update = JkyelvShotUpdate;
        t->draw = nullptr;
        t->powner = s;
        ++JtamaLiveCount[s->player & 1];
        t->x = px[i] + e.dx * 256;
        t->y = py[i] + e.dy * 256;
        // A starting size only: the first update replaces both radii from the shot's age.
        t->radius = 10;
        t->radiusy = 0;
        t->heading = 128;
        t->speed = kWaveSpeed[e.kind];
        t->power = int16_t(PowerOf(e.power));
        t->kind[0] = 0;         // age
        t->kind[1] = e.kind;    // large
        // Animation 2 is the normal wave and 3 the large one.
        if (KRSPRITE* sp = SpriteMake(w->ptex[0], w->anim[2 + e.kind], true)) {
            sp->mat->blend = 2;
            sp->scaleX = sp->scaleY = 0.3f;
            sp->originX = 58;
            sp->originY = 25;
            t->psprite = sp;
            JtamaSpritePlace(t);
        }
    }
    s->burstgap = kWaveGap[high];
    // One sound for the volley, played even if a shot could not be allocated.
    GameSoundPlay(high ? JKYELV_CUE_SHOT_HIGH : JKYELV_CUE_SHOT);
}

// The wave widens with age until a cap of 15 frames, or 7 when large. A normal shot goes from
// radius 26 at age 1 to 24 + 80 * 15 / 30 = 64, a large one ends at 24 + 37 = 61. The sprite grows
// on the same counter, so picture and hit area stay matched.
void JkyelvShotUpdate(JTAMA* t) {
    const bool large = t->kind[1] != 0;
    const int age = ++t->kind[0];
    const int b = age > (large ? 7 : 15) ? (large ? 7 : 15) : age;
    t->radius = int16_t(24 + 80 * b / (large ? 15 : 30));
    t->radiusy = int16_t(large ? 2 * b + 6 : b + 6);
    if (KRSPRITE* sp = t->psprite) {
        sp->scaleX = large ? 0.3f + 0.1f * float(b) : 0.3f + 0.05f * float(b);
        sp->scaleY = 0.3f + float(b) / (large ? 15.0f : 30.0f);
    }
    // The sprite is placed only after a zero return; on any other the shot is left alone.
    if (!JtamaMove(t) && t->psprite) JtamaSpritePlace(t);
}

// ---- the special attack ----
namespace {
// Stops the loop sound and hides the picture but leaves familiarscale alone; both callers have it
// at 0 by then.
void FamiliarHide(JikiSlotRecord* s, JkyelvWork* w) {
    SoundStop(LoopCue(s));
    if (s->type == 1) SpriteShow(w->pfamsprite, false);
    else if (w->pfammodel) krObjectVisibleSet(w->pfammodel, 0);
}

void SpecialNodeFree(JkyelvWork* w) {
    if (w->pspecial) JtamaFree(w->pspecial);
    w->pspecial = nullptr;
}

// Keeps the catching area on the same point, 48 pixels along the heading, where FamiliarStep puts
// the familiar.
void SpecialUpdate(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkyelvWork* w = s ? W(s) : nullptr;
    if (!w) return;
    t->x = AlongX(s, 48, w->heading);
    t->y = AlongY(s, 48, w->heading);
}

void SpecialDraw(JTAMA* t);

// If no shot can be had, the special still runs its phases but catches nothing; NodeCollide allows
// for the missing shot.
void SpecialNodeCreate(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    JTAMA* t = JtamaAllocSecond();
    if (!t) return;
    t->message = JkyelvSpecialMessage;
    t->update = SpecialUpdate;
    t->draw = SpecialDraw;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    JkyelvSpecialMessage(t, 1);
    t->x = s->x;
    t->y = s->y;
    t->radius = 30;
    t->radiusy = 0;
    t->heading = 0;
    t->speed = 0;
    // Created without the collide flag: PhaseStep adds it once the familiar is fully open.
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_CANCEL_ALL;
    t->power = int16_t(PowerOf(10));
    w->pspecial = t;
}

void NodeCollide(JkyelvWork* w, bool on) {
    if (!w->pspecial) return;
    if (on) w->pspecial->flags |= JTAMA_FLAG_COLLIDE;
    else w->pspecial->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
}

// The phases of the special attack, stepped by the body's motion frame while the body plays the
// special, its end or its full-charge end.
void PhaseStep(JikiSlotRecord* s, JkyelvWork* w) {
    if (s->motion != 13 && s->motion != 19 && s->motion != 20) return;
    const int f = MotionFrame(s);
    switch (w->phase) {
    case 1:
        // The familiar has to be fully open before bullets can be caught. Type 1 then waits in
        // phase 2 until the special is ended, while type 0 goes to the timed phase 3.
        if (f < kFamFull) break;
        NodeCollide(w, true);
        w->holdcount = 0;
        if (s->type == 1) {
            w->phase = 2;
            w->absorbed = 0;
        } else {
            w->phase = 3;
            MotionFrameSet(s, kAbsorbFrom);
        }
        break;
    case 2:
        // Loops frames 862 to 942 for as long as the special is held.
        if (f >= kHoldLoopEnd) MotionFrameSet(s, kFamFull);
        break;
    case 3:
        ++w->holdcount;
        if (f >= kAbsorbLoopEnd) MotionFrameSet(s, kAbsorbFrom);
        // After 120 frames type 0 stops catching and closes, even with the button still held.
        if (w->holdcount == 120) {
            NodeCollide(w, false);
            w->phase = 5;
            MotionFrameSet(s, kClose);
        }
        break;
    case 4:
        if (f >= JKYELV_MOTION_END) {
            Neutral(s);
            w->phase = 0;
        }
        break;
    case 5:
        if (f < JKYELV_MOTION_END) break;
        // State 13 here means the special was not ended, so type 0 opens again and repeats the
        // cycle. JkyelvSpecialEnd changes the state to 19, and then the body goes to neutral
        // instead.
        if (s->motion == 13) {
            w->phase = 1;
            MotionFrameSet(s, kReopen);
            GameSoundPlay(JKYELV_CUE_SPECIAL);
        } else {
            w->phase = 0;
            Neutral(s);
        }
        break;
    default: break;
    }
}

// Derives the size the familiar should have from phase and motion frame, with 256 as full size.
// Opening runs over frames 846 to 862 at 16 a frame, so frame 854 gives 128; the two closings fall
// at the same rate.
int FamiliarTarget(JikiSlotRecord* s, JkyelvWork* w) {
    const int f = MotionFrame(s);
    switch (w->phase) {
    case 1:
        if (f <= kFamOpen) {
            // Restarts the scroll and the swirl while the familiar is still closed, so that they
            // begin together when it opens.
            w->scroll = w->swirlframe = 0;
            return 0;
        }
        return f <= kFamFull ? (f - kFamOpen) * 16 : 256;
    case 2:
    case 3: return 256;
    case 4: return f < kFullEnd ? 256 : f <= kFullEndFaded ? (kFullEndFaded - f) * 16 : 0;
    case 5:
        // If the body has left the special's states, the familiar shrinks away whatever the frame
        // says.
        if (s->motion != 13 && s->motion != 19 && s->motion != 20) return 0;
        // While the body is still blending into the closing motion, the familiar holds its full
        // size.
        if (f < kClose || (s->pbody && krMotionBlendGet(s->pbody) != 0)) return 256;
        return f <= kClosed ? (kClosed - f) * 16 : 0;
    default: return 0;
    }
}

// Moves the scale toward its target by at most 32 a frame, so even a sudden change from 0 to 256
// takes eight frames. Leaving zero starts the loop sound and shows the familiar; reaching zero
// does the reverse.
void FamiliarStep(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    const int target = FamiliarTarget(s, w);
    if (s->type == 1) {
        JikiSpritePlace(w->pfamsprite, AlongX(s, 48, w->heading), AlongY(s, 48, w->heading), -1.51f);
        // Both counters rise together and only while something is visible; SwirlDraw relies on
        // that for its first 64 frames.
        if (w->familiarscale != 0) {
            ++w->scroll;
            ++w->swirlframe;
        }
    }
    if (w->familiarscale < target) {
        if (w->familiarscale == 0) {
            GameSoundPlay(LoopCue(s));
            if (s->type == 1) SpriteShow(w->pfamsprite, true);
            else if (w->pfammodel) krObjectVisibleSet(w->pfammodel, 1);
        }
        w->familiarscale = w->familiarscale + 32 > target ? target : w->familiarscale + 32;
    } else if (w->familiarscale > target) {
        w->familiarscale = w->familiarscale - 32 < target ? target : w->familiarscale - 32;
        if (w->familiarscale == 0) {
            FamiliarHide(s, w);
            if (s->mode != 3 && s->mode != 4 && s->pbody) krModelDrawModeSet(s->pbody, 1);
        }
    }
    const float k = float(w->familiarscale) / 256.0f;
    if (s->type == 1 && w->pfamsprite) w->pfamsprite->scaleX = w->pfamsprite->scaleY = k;
    if (s->type == 0 && w->pfammodel) {
        CoordObjectPosSet(w->pfammodel, AlongX(s, 48, w->heading), AlongY(s, 48, w->heading), kFamiliarDepth);
        CoordObjectScaleSet(w->pfammodel, 2.5f * k, 2.5f * k, 2.5f * k);
    }
}

// The special ends itself in play when the shot button is let go; the preview ends it by its code.
void SpecialStep(JikiSlotRecord* s, int bits) {
    // Negative bits mean pad control, as in JkyelvMove. The attack state is cleared here because
    // the base has no end function for the special in its table.
    if (bits < 0 && s->attack == 1 && !(GameInput[s->player & 1].held & KRPAD_SHOT)) {
        JkyelvSpecialEnd(s);
        s->attack = 0;
    }
}

// Both ends of a special: the familiar gone, no node, the body back to its draw mode.
void SpecialDrop(JikiSlotRecord* s, JkyelvWork* w) {
    w->phase = 0;
    w->familiarscale = 0;
    if (s->pbody) krModelDrawModeSet(s->pbody, 1);
    FamiliarHide(s, w);
    SpecialNodeFree(w);
}
}  // namespace

// Refused while the full-charge end (state 20) plays. A start during the ordinary closing is
// accepted and jumps back to the opening.
int JkyelvSpecialStart(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w || s->motion == 20) return 0;
    // Drops a burst in progress so the normal shot does not continue into the special.
    s->burstwait = s->burst = 0;
    w->swirlframe = 0;
    w->absorbed = 0;
    SpecialNodeCreate(s);
    if (s->motion != 13) {
        MotionJump(s, 13);
        w->phase = 1;
        w->heading = w->headingtarget = 128;
    }
    w->head.specialon = 1;
    GameSoundPlay(JKYELV_CUE_SPECIAL);
    return 1;
}

// Ends the special with its closing motion and settles type 1's charge into pending seekers, which
// JkyelvExtraStep launches one per frame. The catching shot is freed at once, so nothing more is
// absorbed while the familiar closes.
void JkyelvSpecialEnd(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    if (w->phase == 5) {
        // Already closing: changing the state alone lets the motion run on from its present frame
        // instead of starting over, and PhaseStep then ends in neutral.
        s->motion = 19;
        w->heading = 128;
        BodyTurn(s, 128);
    } else if (s->motion != 19) {
        MotionJump(s, 19);
        w->phase = 5;
    }
    if (s->type == 1) {
        if (w->absorbed < JKYELV_ABSORB_MAX) {
            // Two seekers for each absorbed bullet, so 5 bullets give 10.
            w->pendingseekers += 2 * w->absorbed;
        } else {
            if (s->motion != 20) {
                // Replaces the closing jump made above with the full-charge motion, and phase 4
                // with its own shrink range.
                MotionJump(s, 20);
                w->phase = 4;
            }
            w->pendingseekers += 1;
            GameSoundPlay(JKYELV_CUE_FULL);
        }
    }
    SoundStop(LoopCue(s));
    SpecialNodeFree(w);
}

void JkyelvSpecialToBomb(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    // A bomb pays three seekers per absorbed bullet instead of two. They survive SpecialDrop,
    // which leaves pendingseekers alone.
    if (s->type == 1) w->pendingseekers += 3 * w->absorbed;
    SpecialDrop(s, w);
}

// Cuts the special off without a closing motion and without paying for absorbed bullets.
void JkyelvSpecialCancel(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    SpecialDrop(s, w);
    Neutral(s);
    w->heading = 128;
    BodyTurn(s, 128);
}

void JkyelvSpecialMessage(JTAMA* t, int code) {
    JikiSlotRecord* s = t->powner;
    JkyelvWork* w = s ? W(s) : nullptr;
    switch (code) {
    case 2:
        if (t->psprite) krSpriteDestroy(t->psprite);
        t->psprite = nullptr;
        // Keeps the work block from pointing at a freed shot, whoever freed it; a newer special's
        // shot is left in place.
        if (w && w->pspecial == t) w->pspecial = nullptr;
        break;
    case 3:
        if (!w || HitContext.struck != HIT_STRUCK_BULLET || !HitContext.bullet) break;
        if (HitContext.bullet->flags & 0xC0) break;
        if (s->type == 0) {
            // Three seekers hatch where the caught bullet was.
            for (int i = 0; i < 3; ++i) JkyelvSeekerQueue(s, HitContext.bullet->x, HitContext.bullet->y);
        } else if (++w->absorbed >= JKYELV_ABSORB_MAX) {
            // This call frees the special's shot, which is t itself, so after it only the slot may
            // be touched.
            JkyelvSpecialEnd(s);
            s->attack = 0;
        }
        break;
    case 4: JtamaFree(t); break;
    default: break;
    }
}

// ---- seekers ----
void JkyelvSeekerQueue(JikiSlotRecord* s, int32_t x, int32_t y) {
    JkyelvWork* w = W(s);
    w->ringx[w->ringwrite] = x;
    w->ringy[w->ringwrite] = y;
    w->ringwrite = (w->ringwrite + 1) % JKYELV_RING;
    // When the ring is full the oldest entry is dropped. Equal indices mean empty, so it holds one
    // entry fewer than its size.
    if (w->ringwrite == w->ringread) w->ringread = (w->ringread + 1) % JKYELV_RING;
}

// Adding the ring size keeps the result positive after a wrap: write 1 and read 3 gives the size
// minus 2.
int JkyelvSeekerQueued(const JkyelvWork* w) { return (w->ringwrite - w->ringread + JKYELV_RING) % JKYELV_RING; }

namespace {
// The heading from (x, y) to the nearest shootable enemy part, or a random one when none.
int SeekerAim(int32_t x, int32_t y) {
    int part = 0;
    if (const TekiRecord* e = TekiTargetNearest(x, y, nullptr, &part)) {
        const TekiPart* p = e->part(part);
        // Differences are cut to whole pixels, and the 4096-step angle is divided by 8 to give 512
        // steps.
        return (Angle4096Get((p->y - y) >> 8, (p->x - x) >> 8) >> 3) & 511;
    }
    return R16() >> 7;
}

// A seeker's launch: its heading, speed and collision, its flight sprite, the launch sound.
void SeekerLaunch(JTAMA* t) {
    JkyelvWork* w = W(t->powner);
    t->heading = SeekerAim(t->x, t->y);
    t->flags |= JTAMA_FLAG_COLLIDE;
    t->speed = kSeekerSpeed;
    // Replaces the hatching sprite, if there is one, with the flight sprite.
    if (t->psprite) krSpriteDestroy(t->psprite);
    t->psprite = SpriteMake(w->ptex[3], w->anim[4], true);
    if (t->psprite) t->psprite->angle = ((t->heading - 128) * 128) & 0xFFFF;
    // Limits the sound when many seekers launch together: JkyelvExtraStep counts this down from 3
    // before it can play again.
    if (w->seekersound == 0) {
        GameSoundPlay(JKYELV_CUE_SEEKER);
        w->seekersound = 3;
    }
}

void SeekerFly(JTAMA* t) {
    if (!JtamaMove(t) && t->psprite) JtamaSpritePlace(t);
}

void SeekerUpdate(JTAMA* t) {
    // Must come first, since SeekerLaunch uses the owner's work block without a test.
    if (!t->powner || !t->powner->pwork) {
        JtamaFree(t);
        return;
    }
    // kind[0] is 0 while hatching and 3 in flight. The one-shot animation reports its end with
    // index -1; if no sprite could be made, the seeker launches at once. Its speed is 0 until
    // then, so flying keeps it in place.
    if (t->kind[0] == 0 && (!t->psprite || t->psprite->anim.index == -1)) {
        t->kind[0] = 3;
        SeekerLaunch(t);
    }
    SeekerFly(t);
}

JTAMA* SeekerAlloc(JikiSlotRecord* s, JtamaStepFunc update) {
    JTAMA* t = JtamaAllocSecond();
    if (!t) return nullptr;
    t->message = JkboskShotMessage;
    t->update = update;
    t->draw = nullptr;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    // Sent before the fields are set, so the values below are the ones that stand.
    JkboskShotMessage(t, 1);
    t->radius = kSeekerRadius;
    t->radiusy = 0;
    t->heading = 0;
    t->speed = 0;
    t->power = int16_t(PowerOf(35));
    // Not collidable until its launch gives it a place and a heading.
    t->flags = JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_PASS;
    return t;
}

// Takes one entry per frame, so the three seekers from one bullet appear on successive frames.
void SeekerSpawn(JikiSlotRecord* s, JkyelvWork* w) {
    if (w->ringread == w->ringwrite) return;
    JTAMA* t = SeekerAlloc(s, SeekerUpdate);
    // The entry stays in the ring and is tried again on the next frame.
    if (!t) return;
    t->x = w->ringx[w->ringread];
    t->y = w->ringy[w->ringread];
    w->ringread = (w->ringread + 1) % JKYELV_RING;
    t->kind[0] = 0;
    if ((t->psprite = SpriteMake(w->pfamtex, w->famanim, true)) != nullptr) {
        t->psprite->flags |= KRSP_ONESHOT;
        JtamaSpritePlace(t);
    }
}

// Type 1's seekers leave from 32 pixels ahead of the player along the special's heading at their
// first update; until then they have no place and do not collide.
void LateSeekerUpdate(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkyelvWork* w = s ? W(s) : nullptr;
    if (!w) {
        JtamaFree(t);
        return;
    }
    const int age = ++t->kind[0];
    if (age < t->kind[1]) return;
    // The two-frame window and the missing sprite keep the launch from repeating. With delay 0 the
    // first update has age 1, which lies inside it.
    if (age < t->kind[1] + 2 && !t->psprite) {
        t->x = AlongX(s, 32, w->heading);
        t->y = AlongY(s, 32, w->heading);
        SeekerLaunch(t);
    }
    SeekerFly(t);
}

void LateSeekerCreate(JikiSlotRecord* s, int delay) {
    if (JTAMA* t = SeekerAlloc(s, LateSeekerUpdate)) {
        t->x = s->x;
        t->y = s->y;
        t->kind[0] = 0;
        t->kind[1] = delay;
    }
}

// ---- options and feathers ----
void FeatherCreate(JkyelvWork* w, int32_t x, int32_t y) {
    // Searches for a free slot starting after the last one used; if all are busy no feather
    // appears.
    for (int i = 0; i < JKYELV_FEATHERS; ++i) {
        const int k = (w->feathernext + i) % JKYELV_FEATHERS;
        JkyelvFeather& f = w->feathers[k];
        if (f.active) continue;
        w->feathernext = (k + 1) % JKYELV_FEATHERS;
        ++w->feathercount;
        const int t = R16() / 128;
        // Starts on a circle of 16 pixels around the option. Velocities are -200..200 across and
        // -300..-100 along y, and life is 30..40 frames.
        f.fx = x + 16 * Sin9(t);
        f.fy = y + 16 * Cos9(t);
        f.vx = (R16() * 401 >> 16) - 200;
        f.vy = (R16() * 201 >> 16) - 300;
        f.life = int8_t((R16() * 11 >> 16) + 30);
        f.age = 0;
        f.active = 1;
        SpriteShow(f.psprite, true);
        return;
    }
}

void FeatherStep(JikiSlotRecord* s, JkyelvWork* w) {
    if (w->feathercount == 0) return;
    int stepped = 0;
    const float depth = s->costume == 0 ? -1.489f : -1.4905f;
    for (JkyelvFeather& f : w->feathers) {
        if (!f.active) continue;
        ++stepped;
        if (f.age >= f.life) {
            f.active = 0;
            SpriteShow(f.psprite, false);
            continue;
        }
        f.fx += f.vx;
        f.fy += f.vy;
        // A constant pull after the move makes the fall faster with age.
        f.vy -= 30;
        if (KRSPRITE* sp = f.psprite) {
            JikiSpritePlace(sp, f.fx, f.fy, depth);
            float k = kPulse[f.age & 7];
            // Shrinks over the last four frames, from the full pulse size at life - 4 to a quarter
            // at life - 1.
            if (f.age >= f.life - 4) k = k * float(f.life - f.age) / 4.0f;
            sp->scaleX = sp->scaleY = k;
            sp->angle = -4096;
        }
        ++f.age;
    }
    // Includes feathers that ended this frame; the next pass drops them, and the count is used
    // only to skip the work when it is 0.
    w->feathercount = stepped;
}

// Fades the options out during states 9, 12 and 13 and back in afterwards, 8 a frame, so the full
// change to 128 takes 16 frames.
void OptionStep(JikiSlotRecord* s, JkyelvWork* w) {
    const int target = s->motion == 9 || s->motion == 12 || s->motion == 13 ? 0 : 128;
    const int before = w->optionalpha;
    if (w->optionalpha < target) w->optionalpha = w->optionalpha + 8 > target ? target : w->optionalpha + 8;
    else if (w->optionalpha > target) w->optionalpha = w->optionalpha - 8 < target ? target : w->optionalpha - 8;
    if (w->optionalpha != before)
        for (KRSPRITE* o : w->poption) {
            if (!o) continue;
            o->mat->colour[3] = uint8_t(w->optionalpha);
            SpriteShow(o, w->optionalpha != 0);
        }
    if (w->optionalpha == 0) return;
    const float depth = s->costume == 0 ? -1.49f : -1.491f;
    const int32_t ax = AlongX(s, 48, w->aim), ay = AlongY(s, 48, w->aim);
    const int32_t bx = AlongX(s, -48, w->aim), by = AlongY(s, -48, w->aim);
    JikiSpritePlace(w->poption[0], ax, ay, depth);
    JikiSpritePlace(w->poption[1], bx, by, depth);
    if (target == 128) {
        // The two options shed feathers on alternate frames.
        if (w->frame & 1) FeatherCreate(w, ax, ay);
        else FeatherCreate(w, bx, by);
    }
}
}  // namespace

// The phase is advanced first, so the steps after it see this frame's phase and motion.
void JkyelvExtraStep(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return;
    ++w->frame;
    PhaseStep(s, w);
    // Outside mode 3 the familiar is stepped by JkyelvMove.
    if (s->mode == 3) FamiliarStep(s);
    OptionStep(s, w);
    if (s->type == 0) {
        SeekerSpawn(s, w);
        FamiliarScroll(s);
    } else if (w->pendingseekers > 0) {
        LateSeekerCreate(s, 0);
        --w->pendingseekers;
    }
    FeatherStep(s, w);
    if (w->seekersound > 0) --w->seekersound;
    // Stays on through the closing, until the phase is back at 0.
    w->head.specialon = w->phase != 0;
}

// ---- the bomb ----
int JkyelvBombStart(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    // Nothing is spent or changed when there is no bomb left.
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    // After JkyelvSpecialToBomb the phase is already 0, so this cancels only a special still
    // running or closing.
    if (w->phase != 0) JkyelvSpecialCancel(s);
    const int p = s->player & 1;
    TamaListCancel(&TamaListOrdinary, p);
    TamaListBombDamage(&TamaListShootable, p);
    TamaListCancel(&TamaListLaser, p);
    // One bit per player, cleared again by BombEnd.
    BombActiveBits |= 1u << p;
    s->invincible = JKYELV_BOMB_INVINCIBLE;
    JikiBarrierStart(s);
    if (s->motion != 12) {
        MotionJump(s, 12);
        w->heading = w->headingtarget = 128;
    }
    w->bombon = 1;
    GameSoundPlay(JKYELV_CUE_BOMB);
    const uint32_t r = krRand();
    // A random bit chooses between two neighbouring cues.
    GameSoundPlay(0x12600u + ((r >> 15) & 1));
    w->bombtimer = 0;
    return 1;
}

namespace {
void BombShot(JikiSlotRecord* s, JkyelvWork* w) {
    JTAMA* t = JtamaAlloc();
    if (!t) return;
    t->message = JtamaMessageDefault;
    t->update = JtamaSpriteShotUpdate;
    t->draw = nullptr;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    JtamaMessageDefault(t, 1);
    // Shots alternate 5 pixels to either side of the heading line. At heading 128 the sine is full
    // and the cosine 0, so the shift is purely sideways.
    const int h = w->heading, side = (w->bombtimer & 1) ? -5 : 5;
    t->x = AlongX(s, 32, h) + side * -Sin9(h);
    t->y = AlongY(s, 32, h) + side * Cos9(h);
    t->radius = 16;
    t->radiusy = 0;
    t->flags = kShotNoSpark;
    t->heading = h;
    t->speed = 6400;
    t->power = int16_t(JikiBothPlaying ? 20 : 30);
    if ((t->psprite = SpriteMake(w->ptex[2], w->anim[5], true)) != nullptr) {
        JtamaSpritePlace(t);
        t->psprite->angle = ((h - 128) * 128) & 0xFFFF;
    }
    // Drawn in separate steps because the order in which function arguments are evaluated is not
    // fixed, and the random sequence should not depend on it.
    const int r1 = R16(), r2 = R16(), r3 = R16();
    ParticleSparkCreateStd(t->x, t->y, (r3 >> 7) * 128, 1024 + (r2 * 513 >> 16), 40 + (r1 * 21 >> 16), 2.0f);
}

void BombEnd(JikiSlotRecord* s, JkyelvWork* w) {
    SoundStop(BombLoopCue(s));
    w->heading = 128;
    BodyTurn(s, 128);
    Neutral(s);
    w->bombon = 0;
    BombActiveBits &= ~(1u << (s->player & 1));
}
}  // namespace

// Returns 1 when the bomb is over. After the windup a shot is fired on each step, the final one
// included.
int JkyelvBombRun(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w) return 1;
    ++w->bombtimer;
    if (w->bombtimer == JKYELV_BOMB_WINDUP) GameSoundPlay(BombLoopCue(s));
    if (w->bombtimer >= JKYELV_BOMB_WINDUP) BombShot(s, w);
    // At or past the end: the stop sets the timer to the end and runs one frame more, which must
    // end the bomb too.
    if (w->bombtimer >= JKYELV_BOMB_END) {
        BombEnd(s, w);
        return 1;
    }
    return 0;
}

void JkyelvAttackStop(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    if (!w || s->mode == 1) return;
    // Cleared before the cancel so that no seeker is launched later from the old charge.
    w->pendingseekers = w->absorbed = 0;
    if (w->phase != 0) JkyelvSpecialCancel(s);
    if (s->attack == 1) {
        Neutral(s);
        s->attack = 0;
    } else if (s->attack == 2) {
        w->bombtimer = JKYELV_BOMB_END;
        JkyelvBombRun(s);
        s->attack = 0;
    }
    w->head.specialon = 0;
    // Comes last because the closing bomb step above can still create a shot.
    JtamaFreeOwner(s);
}

// ---- drawing ----
namespace {
constexpr uint32_t kPrimStrip = KRPD_TRISTRIP | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT;
constexpr uint32_t kPrimQuads = KRPD_QUADLIST | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT;
constexpr int kArcSegments = 64;

float ArcCos(int i) { return HitEffSinTable[(i + 128) & 511]; }
float ArcSin(int i) { return HitEffSinTable[i & 511]; }
// 64 segments of 8 units make the circle, starting at the left (256): segment 32 is on the right.
int ArcAngle(int i) { return (8 * i + 256) & 511; }

KRPRIMVERTEX ArcPoint(const JikiSlotRecord* s, int angle, float r, float z, uint32_t colour) {
    // Scales by the depth so that a point keeps its place and size on the screen at whatever z it
    // is drawn.
    const float k = -z * 0.7084589f;
    return {(float(s->x) / 256.0f + r * ArcCos(angle)) * k, (float(s->y) / 256.0f + r * ArcSin(angle)) * k, z, 0, 0,
            colour};
}

// One band over segments a..b: radius r1 coloured c1(i), paired with radius r2 coloured c2(i).
template <typename C1, typename C2>
void ArcBand(const JikiSlotRecord* s, int a, int b, float r1, C1 c1, float r2, C2 c2, float z) {
    // Room for a full circle: 65 edge positions with two vertices each. The loop also stops at
    // this limit, and an empty span draws nothing.
    KRPRIMVERTEX v[2 * (kArcSegments + 1)];
    int n = 0;
    for (int i = a; i <= b && n + 2 <= int(sizeof v / sizeof v[0]); ++i) {
        v[n++] = ArcPoint(s, ArcAngle(i), r1, z, c1(i));
        v[n++] = ArcPoint(s, ArcAngle(i), r2, z, c2(i));
    }
    if (n >= 4) krPrimitiveDraw(v, nullptr, n, kPrimStrip);
}

// Tapers an open end of the arc to transparent over the angle from end to far, with the same
// 2-pixel soft edge as the sides.
void ArcCap(const JikiSlotRecord* s, int end, int far, float z, float R, float w, uint32_t c) {
    const KRPRIMVERTEX v[6] = {ArcPoint(s, end, R - w - 2, z, 0), ArcPoint(s, end, R - w, z, c),
                               ArcPoint(s, far, R - w, z, 0),     ArcPoint(s, end, R + w, z, c),
                               ArcPoint(s, far, R + w, z, 0),     ArcPoint(s, end, R + w + 2, z, 0)};
    krPrimitiveDraw(v, nullptr, 6, kPrimStrip);
}

void ArcGlowDraw(const JikiSlotRecord* s, int a, int b, float R, float w) {
    krDeviceBlendModeSet(0);
    constexpr uint32_t first = 0xFFFF4000u, last = 0xFFFFFF00u;
    auto colour = [&](int i) {
        // Avoids a division by zero for an arc without length.
        if (b == a) return first;
        uint32_t c = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const int f = int((first >> sh) & 0xFF), l = int((last >> sh) & 0xFF);
            // Blends each channel by position: halfway through 0..64, green is (64 * 32 + 255 *
            // 32) / 64 = 159.
            c |= uint32_t((f * (b - i) + l * (i - a)) / (b - a)) << sh;
        }
        return c;
    };
    auto none = [](int) { return 0u; };
    const float z = -1.481f;
    ArcBand(s, a, b, R - w - 2, none, R - w, colour, z);
    ArcBand(s, a, b, R - w, colour, R + w, colour, z);
    ArcBand(s, a, b, R + w, colour, R + w + 2, none, z);
    // A closed circle has no ends, so a span of 64 segments gets no caps.
    if ((a - b) % kArcSegments != 0) {
        ArcCap(s, ArcAngle(a), ArcAngle(a) - 4, z, R, w, colour(a));
        ArcCap(s, ArcAngle(b), ArcAngle(b) + 4, -1.48f, R, w, colour(b));
    }
}

// Coloured on radius R and fading to nothing w pixels to both sides, so it reads as a soft line.
void ArcDraw(const JikiSlotRecord* s, int a, int b, float R, float w) {
    krDeviceBlendModeSet(1);
    const uint32_t c = s->costume == 0 ? 0xFF0000FFu : 0xFF800040u;
    auto colour = [c](int) { return c; };
    auto none = [](int) { return 0u; };
    ArcBand(s, a, b, R, colour, R - w, none, -1.481f);
    ArcBand(s, a, b, R, colour, R + w, none, -1.481f);
}

void SpecialDraw(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JkyelvWork* w = s ? W(s) : nullptr;
    if (!w || (w->phase != 2 && w->phase != 3)) return;
    // The ring around the ship is a gauge: bullets absorbed for type 1, time held for type 0. A
    // hold count of 60 gives 60 * 64 / 119 = 32 segments, half the circle, and 119 fills it.
    int n = s->type == 1 ? w->absorbed * kArcSegments / 63 : w->holdcount * kArcSegments / 119;
    if (n > kArcSegments) n = kArcSegments;
    if (n > 0) ArcGlowDraw(s, 0, n, 30.0f, 0.5f);
    if (n < kArcSegments) ArcDraw(s, n, kArcSegments, 30.0f, 2.0f);
}

void SwirlDraw(JikiSlotRecord* s, JkyelvWork* w) {
    if (!w->phase || !w->familiarscale) return;
    krDeviceBlendModeSet(1);
    const int32_t qx = AlongX(s, 48, w->heading), qy = AlongY(s, 48, w->heading);
    const uint32_t colour = s->costume == 0 ? 0xFF8080FFu : 0xFFFFFF80u;
    for (int i = 0; i < JKYELV_SWIRL; ++i) {
        const int d = w->uvsave[2 * i], a = w->uvsave[2 * i + 1];
        int g;
        if (w->swirlframe < 64) {
            // In the first 64 frames a mote appears when the scroll reaches its distance, starting
            // at g = 64 and moving in by one a frame. Afterwards the masked form repeats that path
            // without end.
            if (d > w->scroll) continue;
            g = d - w->scroll + 64;
        } else {
            g = (d - w->scroll) & 63;
            // While the familiar is below full size, outer motes are left out: at scale 128 those
            // with g above 32.
            if (w->familiarscale < 256 && 4 * g > w->familiarscale) continue;
        }
        const int rho = 16 + (3 * g >> 1);
        // The factor is ArcPoint's projection for this depth, 1.483 * 0.7084589 / 256, applied
        // directly to Fixed8 coordinates.
        const float X = float(qx + rho * Sin9(a)) * 0.0041040806f, Y = float(qy + rho * Cos9(a)) * 0.0041040806f;
        const float z = -1.483f;
        // Two quads form a small diamond; only the centre has colour, so the mote fades to its
        // corners.
        const KRPRIMVERTEX v[8] = {{X - 2, Y, z, 0, 0, 0}, {X, Y + 2, z, 0, 0, 0}, {X, Y, z, 0, 0, colour},
                                   {X + 2, Y, z, 0, 0, 0}, {X - 2, Y, z, 0, 0, 0}, {X, Y - 2, z, 0, 0, 0},
                                   {X, Y, z, 0, 0, colour}, {X + 2, Y, z, 0, 0, 0}};
        krPrimitiveDraw(v, nullptr, 8, kPrimQuads);
    }
}

void DrawPlay(JikiSlotRecord* s) {
    JkyelvWork* w = W(s);
    // Type 0's familiar is a model standing in the field and needs no drawing here.
    if (w && s->type != 0) SwirlDraw(s, w);
}
}  // namespace
