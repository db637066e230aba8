/*
 * Runs one ship character: its shots, a hunting familiar as the special attack, and a bomb that
 * gathers light and then bursts. JktemoDef hands the callbacks to the shared character code, and
 * they all work on the JktemoWork hung on the slot, which Load fills with models, textures and
 * trails. The familiar is an ordinary owned shot with its own work block: each update settles the
 * target, runs one step of a state machine and then moves the shot and its model, while
 * JktemoFamiliarStateSet does the entry work of a state. The bomb is driven by one frame timer
 * that BombStart zeroes, BombStep advances and BombDraw reads. The familiar's pointer in the work
 * block and the ship's bit in BombActiveBits must be cleared on the ways out, including a cancel
 * halfway.
 */
#include "src/game/jktemo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jkstreak.h"
#include "src/game/jkturn.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krpad.h"
#include "src/korun/krprim.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/njcnk0.h"
#include "src/media/jktemomedia.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace {
// ---- tables ----
// The spread by tension: {dx, dy, power, kind, heading}; kinds {scale, radius, origin, flags}:
// 0 the normal shot, 1 (not fired) and 2 the large high-tension shots.
constexpr JkShotEntry kSpread[2][5] = {
    {{-36, 30, 16, 0, 128}, {-12, 36, 16, 0, 128}, {12, 36, 16, 0, 128}, {36, 30, 16, 0, 128}, {}},
    {{-44, 16, 20, 2, 128}, {-22, 22, 20, 2, 128}, {0, 28, 20, 2, 128}, {22, 22, 20, 2, 128}, {44, 16, 20, 2, 128}},
};
constexpr JkShotKind kShotKind[3] = {{1.0f, 18, 7, 30, 0}, {1.0f, 20, 7, 30, 0}, {1.0f, 28, 7, 30, 0}};
// Indexed by shot kind; JktemoShotFire uses it to choose between the small and the large texture
// and animation.
constexpr bool kShotLarge[3] = {false, true, true};
// The 4 and 5 match the filled rows of the two spreads; the fifth row of the normal spread is
// empty, so raising its count alone would fire a blank entry.
constexpr JkShotTable kShots = {{{kSpread[0], 4, 3584, 3, 20, 12544}, {kSpread[1], 5, 7680, 2, 25, 20743}},
                                kShotKind,
                                14,
                                60,
                                false,
                                JtamaMessageDefault,
                                JtamaSpriteShotUpdate};

// Requests 12 and 13 are the ones the bomb and the special make below, and request 0 is what a
// cancelled special falls back to.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 39, 0, -1, 10, 0},      {14, 0, 0, 39, 0, -1, 10, 0},     {15, 0, 0, 39, 0, -1, 10, 0},
    {16, 0, 0, 39, 0, -1, 10, 0},     {17, 0, 0, 39, 0, -1, 10, 0},     {1, 2, 44, 83, 44, -1, 10, 0},
    {3, 4, 88, 127, 88, -1, 10, 0},   {5, 6, 132, 171, 132, -1, 10, 0}, {7, 8, 176, 215, 176, -1, 10, 0},
    {9, 9, 264, 0, 0, -1, 10, 0},     {12, 12, 0, 39, 0, 0, 10, 0},     {13, 13, 308, 427, 0, 0, 10, 0},
    {18, 18, 220, 259, 0, 0, 10, 0},
};

// The familiar's model motion by state: {start frame, fade frames, loop start, loop end}.
struct FamMotion {
    // A loopEnd of 0 means the motion has no loop, which ModelLoop tests before it touches the
    // frame.
    int start, fade, loopStart, loopEnd;
};
// Indexed by the familiar's state, so the rows must stay in the order of the JKTEMO_FAM_ values;
// row 0 is the appearing motion.
constexpr FamMotion kFamMotion[5] = {{8, 0, 0, 0}, {110, 10, 110, 136}, {156, 5, 156, 244}, {74, 10, 74, 108}, {0, 0, 0, 0}};

// The bomb's blasts: kinds {radius, hit interval, power, sprite scale}; the table's rows
// {wave frame, kind, dx, dy, heading, speed}, ended by kind 3.
struct BlastKind {
    // The power is for one player. With both in play a blast gets two thirds, rounded down: 20, 25
    // and 35 become 13, 16 and 23.
    int16_t radius, interval, power;
    float scale;
};
constexpr BlastKind kBlastKind[3] = {{24, 2, 20, 1.5f}, {40, 2, 25, 2.0f}, {64, 2, 35, 3.0f}};
struct BlastRow {
    // The frame counts from the first wave, one frame after the burst, and dx and dy are pixels
    // from the burst's centre.
    uint8_t frame, kind;
    int16_t dx, dy, heading, speed;
};
// Frame 0 places one blast in the middle and eight about 32 pixels out, frame 4 eight more about
// 64 out, and frames 6, 8 and 10 four each on the diagonals: 29 blasts in all. The rows need not
// be sorted by frame, because the reader scans the whole table, but the row of kind 3 must stay
// last or the scan runs off the end.
constexpr BlastRow kBlasts[] = {
    {0, 2, 0, 0, 0, 0},
    {0, 2, 32, 0, 0, 512},      {0, 2, 22, 22, 64, 512},    {0, 2, 0, 32, 128, 512},    {0, 2, -22, 22, 192, 512},
    {0, 2, -32, 0, 256, 512},   {0, 2, -22, -22, 320, 512}, {0, 2, 0, -32, 384, 512},   {0, 2, 22, -22, 448, 512},
    {4, 1, 64, 0, 0, 768},      {4, 1, 44, 44, 64, 768},    {4, 1, 0, 64, 128, 768},    {4, 1, -44, 44, 192, 768},
    {4, 1, -64, 0, 256, 768},   {4, 1, -44, -44, 320, 768}, {4, 1, 0, -64, 384, 768},   {4, 1, 44, -44, 448, 768},
    {6, 0, 78, 78, 64, 1024},   {8, 0, 114, 114, 64, 1280}, {10, 0, 150, 150, 64, 1536},
    {6, 0, -78, 78, 192, 1024}, {8, 0, -114, 114, 192, 1280}, {10, 0, -150, 150, 192, 1536},
    {6, 0, -78, -78, 320, 1024}, {8, 0, -114, -114, 320, 1280}, {10, 0, -150, -150, 320, 1536},
    {6, 0, 78, -78, 448, 1024}, {8, 0, 114, -114, 448, 1280}, {10, 0, 150, -150, 448, 1536},
    {0, 3, 0, 0, 0, 0},
};

// {dx, dy, motion request} by the direction bits (up 1, down 2, left 4, right 8).
constexpr JikiMoveRow kMove[16] = {
    {0, 0, 0},        {0, 1433, 5},  {0, -1433, 7}, {0, 0, 0},       {-1433, 0, 3}, {-1016, 1016, 3},
    {-1016, -1016, 7}, {0, 0, 0},    {1433, 0, 1},  {1016, 1016, 1}, {1016, -1016, 1}, {0, 0, 0},
    {0, 0, 0},        {0, 0, 0},     {0, 0, 0},     {0, 0, 0},
};

// The quaternions are stored x, y, z, w. With w at 0 this one and the next are half turns about a
// tilted axis.
const KRQUATERNION kBodyTurn{0.0f, -0.9063078f, -0.4226183f, 0.0f};
const KRQUATERNION kFieldTurn{0.0f, -0.866f, -0.5f, 0.0f};
const KRQUATERNION kSeekBase{0.4052f, 0.0f, 0.0f, 0.9143f};
constexpr float kSeekAxis[3] = {0.0f, 0.8577f, -0.5141f};
// Fixed8 offsets from the ship, so the rings stand 10 pixels to either side of it, 45 and 35
// pixels below.
constexpr int32_t kRingPlace[4][2] = {{-2560, -11520}, {2560, -11520}, {-2560, -8960}, {2560, -8960}};
// Per ring: V how fast it spins as it grows, U its size, W its starting phase. RingsTurn combines
// them.
constexpr int kRingV[4] = {-80, -50, 50, 80}, kRingU[4] = {110, 100, 90, 120}, kRingW[4] = {0, 40, 80, 120};
constexpr uint32_t kCueShine = 61952, kCueAnchor = 61964;
constexpr int kNear = 8 * 256;  // "on the target": within 8 pixels on both axes

int R16() { return int(krRand() & 0xFFFF); }
// A random value 0..n from one draw.
int Rand(int n) { return R16() * (n + 1) / 65536; }
// A full turn is 512 and the table's 1.0 is 256. The mask also wraps negative angles, so callers
// may pass sums and differences as they are.
int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }

// Gives null for a null slot as well as for a slot without a work block, so callers need one test.
JktemoWork* W(JikiSlotRecord* s) { return s ? static_cast<JktemoWork*>(s->pwork) : nullptr; }
JktemoFamiliar* F(JTAMA* t) { return t ? static_cast<JktemoFamiliar*>(t->pwork) : nullptr; }

void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void SpecialStep(JikiSlotRecord* s, int bits);
void DemoMove(JikiSlotRecord* s, int bits);
void DrawPlay(JikiSlotRecord* s);
}  // namespace

// The entries are positional, and several callbacks share the same signature, so two swapped
// entries would still compile. JktemoSpecialEnd stands in two places on purpose of the table's
// layout; both must stay filled.
const JkCharDef JktemoDef = {"jktemo",
                             sizeof(JktemoWork),
                             kMove,
                             {{1, 2}, {1, 2}},
                             &kShots,
                             {0, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 13},
                             Load,
                             ArchivesFree,
                             Unload,
                             JktemoAttackReset,
                             JktemoAttackCancel,
                             JktemoSpecialStart,
                             JktemoSpecialEnd,
                             SpecialStep,
                             JktemoBombStart,
                             JktemoBombStep,
                             JktemoShotFire,
                             DemoMove,
                             DrawPlay,
                             JktemoSpecialEnd};

JktemoWork* JktemoWorkOf(JikiSlotRecord* s) { return W(s); }
JktemoFamiliar* JktemoFamiliarOf(JTAMA* t) { return F(t); }

// The values for two players are about two thirds of those for one: 29 becomes 19 and 35 becomes
// 23.
int JktemoFamiliarPower(int type, bool both) {
    if (both) return type == 0 ? 19 : 23;
    return type == 0 ? 29 : 35;
}

// Type 0 has its home on the moving ship; other types have it at the anchor, the spot where the
// ship stood when the familiar appeared. Both the target search and the way back start from this
// point.
void JktemoHome(const JikiSlotRecord* s, int32_t* x, int32_t* y) {
    const auto* w = static_cast<const JktemoWork*>(s->pwork);
    if (s->type == 0 || !w) {
        *x = s->x;
        *y = s->y;
    } else {
        *x = w->anchorx;
        *y = w->anchory;
    }
}

namespace {
// ---- loading ----
bool EntryExists(uint32_t id) { return krFileEntrySearchByID(id) || krFileEntrySearchByID(id | 0x80000000u); }

// An id that is not found, with or without its top bit, gives null instead of a failed load, so
// users of the models test for null.
KROBJECT* ModelMake(uint32_t id, float z) { return EntryExists(id) ? CoordModelCreate(id, z) : nullptr; }

void LineDraw(KROBJECT*, intptr_t arg);
// A pairCount of 0 is the trail's off switch; the state changes set it, and the primitive itself
// stays in place.
void WingDraw(KROBJECT*, intptr_t arg) {
    auto* t = reinterpret_cast<TrailBlock*>(arg);
    if (t->pairCount > 0) TrailDraw(nullptr, t);
}

// A primitive object drawing the record additively through `draw`, recording it every frame.
KROBJECT* TrailPrimMake(TrailBlock* t, KRPRIM_FUNC draw) {
    KROBJECT* p = krPrimCreate(13);
    if (!p) return nullptr;
    krPrimPacketBegin(p);
    // The packet runs in order: these two states set up the additive drawing, the callback draws,
    // and the two states after it replace them so that later drawing does not inherit the additive
    // setting.
    krPrimAddRenderState(p, 19, 2);
    krPrimAddRenderState(p, 20, 2);
    krPrimAddCallback(reinterpret_cast<intptr_t>(t), p, draw, TrailRecord);
    krPrimAddRenderState(p, 19, 5);
    krPrimAddRenderState(p, 20, 6);
    krPrimPacketEnd(p);
    p->userArg = t;
    if (SceneCamera) krObjectCameraSet(p, SceneCamera);
    return p;
}

// Needs the familiar's model to be loaded, because the trails keep pointers to the matrices of its
// nodes. If one of the three nodes is missing, neither trail is made. Both start with pairCount 0
// and so stay dark until a state switches them on.
void TrailsCreate(JikiSlotRecord* s, JktemoWork* w) {
    KROBJECT* m = w->pfamiliar;
    KROBJECT* tail = m ? krObjectSearchByID(m, JKTEMO_NODE_TAIL) : nullptr;
    KROBJECT* left = m ? krObjectSearchByID(m, JKTEMO_NODE_WING_L) : nullptr;
    KROBJECT* right = m ? krObjectSearchByID(m, JKTEMO_NODE_WING_R) : nullptr;
    if (!tail || !left || !right) return;
    TrailCreate(&w->traila, 1, 2);
    if (w->traila.buffer) {
        *TrailPointAt(&w->traila, 0, 0) = {13, 3, 0, 0};
        w->traila.colours[0] = 0xFFFFFFFFu;
        w->traila.matrices[0] = &tail->mtx;
        // Both ends of the pair name the single point, since LineDraw builds its own line from the
        // recorded history.
        w->traila.pairs[0] = w->traila.pairs[1] = 0;
        w->traila.maxFrames = 32;
        w->traila.depth = 0.6711409f;
        w->traila.pairCount = 0;
        w->plineprim = TrailPrimMake(&w->traila, LineDraw);
    }
    TrailCreate(&w->trailb, 4, 4);
    if (w->trailb.buffer) {
        // Points 0 and 1 ride on the left wing, 2 and 3 on the right; in each pair the second
        // point lies 10 units out along the third axis, in opposite directions for the two wings.
        const TrailPoint pts[4] = {{0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 0}, {0, 0, -10, 0}};
        const uint32_t red[4] = {0xFFFF8080u, 0xFFFF0000u, 0xFFFF8080u, 0xFFFF0000u};
        const uint32_t blue[4] = {0xFF8080FFu, 0xFF0000FFu, 0xFF8080FFu, 0xFF0000FFu};
        for (int i = 0; i < 4; ++i) {
            *TrailPointAt(&w->trailb, 0, i) = pts[i];
            w->trailb.colours[i] = s->costume == 0 ? red[i] : blue[i];
            w->trailb.matrices[i] = i < 2 ? &left->mtx : &right->mtx;
            w->trailb.pairs[i] = i;
        }
        w->trailb.depth = 0.6711409f;
        w->trailb.pairCount = 0;
        w->ptrailprim = TrailPrimMake(&w->trailb, WingDraw);
    }
}

// The model comes first because the light is attached to it and the trails search its nodes. It
// stays hidden until the appearing state shows it.
void FamiliarLoad(JikiSlotRecord* s, JktemoWork* w, const JktemoMediaSet& set) {
    w->pfamiliar = ModelMake(set.familiar, -1.5f);
    if (KROBJECT* m = w->pfamiliar) {
        krModelDrawModeSet(m, 3);
        m->quat = kFieldTurn;
        krMotionLoadByIDList(m, set.familiarMotions, JKTEMO_FAMILIAR_MOTIONS);
        krObjectVisibleSet(m, 0);
        krModelMaterialColorSet(m, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        w->plight = krLightCreate();
        if (w->plight) {
            krLightColorRGBSet(w->plight, 0.4f, 0.4f, 0.4f);
            if (auto* l = static_cast<KRLIGHT*>(w->plight->typeData)) l->level = 0.2f;
            krModelLightSet(3, m, w->plight);
        }
    }
    TrailsCreate(s, w);
    const uint32_t ring = s->player == 0 ? 0x100E0417u : 0xE0417u;
    for (KROBJECT*& r : w->pring)
        if ((r = ModelMake(ring, -1.5f)) != nullptr) krObjectVisibleSet(r, 0);
}

void Load(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return;
    const JktemoMediaSet& set = JktemoMediaOf(s->costume);
    s->archive = krFileArchiveLoad(set.archive);
    for (int i = 0; i < 4; ++i) w->anim[i] = EntryExists(set.anims[i]) ? krFileMeMOpenByID(set.anims[i]) : nullptr;
    s->motion = 0;
    s->pbody = ModelMake(set.body, -1.48f);
    JikiGraphicsLoad(s);
    if (s->pbody) {
        krMotionLoadByIDList(s->pbody, set.motions, JKTEMO_MOTIONS);
        krMotionPlay(s->pbody);
        krMotionSpeedSet(s->pbody, 2.0f);
        krModelMaterialColorSet(s->pbody, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        s->pbody->quat = kBodyTurn;
    }
    for (int i = 0; i < JKTEMO_TEXTURES; ++i) {
        // Textures 4 and 5 belong to the anchor marker, which FamiliarDraw skips for type 0.
        const bool anchor = i == 4 || i == 5;
        if (anchor && s->type == 0) continue;
        // A texture already held is kept, since overwriting the pointer would lose the reference
        // that Unload has to release.
        if (!w->ptex[i] && EntryExists(set.textures[i])) w->ptex[i] = krTextureGetByID(set.textures[i]);
    }
    FamiliarLoad(s, w, set);
}

void ArchivesFree(JikiSlotRecord* s) { JkArchivesFree(s, nullptr); }

template <class T>
void Destroy(T*& o) {
    if (o) krObjectDestroy(o);
    o = nullptr;
}

// The pointers released here are nulled as they go, so a second call finds nothing to release
// twice. The texture loop also covers entry 7, which the first blast fetches during play. The
// archives go last, after what was opened by id.
void Unload(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (w) {
        for (void*& a : w->anim) {
            if (a) krFileMemClose(a);
            a = nullptr;
        }
        for (KRTEXTURE*& t : w->ptex) {
            if (t) krTextureRelease(t);
            t = nullptr;
        }
        for (KROBJECT*& r : w->pring) Destroy(r);
        Destroy(w->pfamiliar);
        Destroy(w->ptrailprim);
        Destroy(w->plineprim);
        Destroy(w->plight);
        TrailFree(&w->traila);
        TrailFree(&w->trailb);
    }
    JikiGraphicsFree(s);
    ArchivesFree(s);
}

// ---- trail A: a thick fading polyline through the tail's recorded points ----
void LineDraw(KROBJECT*, intptr_t arg) {
    auto* t = reinterpret_cast<TrailBlock*>(arg);
    // A line needs two recorded points; pairCount 0 means the trail is switched off.
    if (!t->buffer || t->pairCount == 0 || t->filled < 2) return;
    const JktemoWork* w = nullptr;
    // The callback receives just the trail block, so the owner, needed for the texture, is found
    // by comparing the block's address across the slots.
    for (JikiSlotRecord& s : JikiSlot)
        if (s.pwork && &static_cast<JktemoWork*>(s.pwork)->traila == t) w = static_cast<JktemoWork*>(s.pwork);
    KRPOLYPOINT pts[TRAIL_RING];
    int n = 0;
    const int count = t->filled;
    float lastX = 0, lastY = 0;
    for (int i = 0; i < count; ++i) {
        // Walks from the newest record back. Slot 0 holds the template point, so history lives in
        // slots 1 to TRAIL_RING; the double remainder keeps the index from going negative. With
        // head 5 the newest is slot 5, and with head 0 it is slot TRAIL_RING.
        const int slot = ((t->head - i - 1) % TRAIL_RING + TRAIL_RING) % TRAIL_RING + 1;
        const TrailPoint* p = TrailPointAt(t, slot, 0);
        // Points within 2 units of the last kept one on both axes are dropped, so a resting
        // familiar does not produce a run of near-zero segments.
        if (n > 0 && std::fabs(p->x - lastX) <= 2.0f && std::fabs(p->y - lastY) <= 2.0f) continue;
        lastX = p->x;
        lastY = p->y;
        // Width and opacity fall with age: with 32 records the newest gets 16 and 255, the oldest
        // 0.5 and 7. The small step in depth separates the segments where the line crosses itself.
        pts[n] = {p->x, p->y, 0.6566667f + 0.0001f * float(n), float(count - i) / 2.0f, (count - i) * 255 / 32};
        ++n;
    }
    if (n < 2) return;
    gPacketTexture = w && w->ptex[6] ? w->ptex[6]->device : -1;
    krPolylineDraw(pts, n);
    gPacketTexture = -1;
}
}  // namespace

// Forgets the familiar without freeing it. It must not be live any more at this point, or the
// assertion in FamiliarMessage fails when that shot is freed later.
void JktemoAttackReset(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    s->burstgap = 3;
    if (w) {
        w->ptamapomel = nullptr;
        w->head.specialon = 0;
    }
}

// ---- the normal shot ----

void JktemoShotFire(const JkCharDef& def, JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w || !def.shots) return;
    const JkShotPattern& pat = def.shots->burst[s->hightension ? 1 : 0];
    // The first shot's kind decides for the whole burst, so a pattern must not mix small and large
    // kinds.
    const bool large = kShotLarge[pat.shots[0].kind];
    // The newest shots lead list 1: each made by this burst takes the kind's animation.
    JTAMA* before = JtamaList1.next;
    JkShotFan(*def.shots, s, 128, w->ptex[large ? 1 : 0]);
    void* anim = w->anim[large ? 1 : 0];
    // Stops at the shot that led the list before the burst; if the fan made none, the loop ends at
    // once.
    for (JTAMA* t = JtamaList1.next; t && t != before; t = t->next)
        if (t->psprite && anim) krSpAnimSetData(t->psprite, anim, 1);
}

// ---- the familiar ----

namespace {
void ColliderSet(JTAMA* t, bool on) {
    if (on) t->flags |= JTAMA_FLAG_COLLIDE;
    else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
}

void FamLight(JktemoWork* w, float c) {
    if (w->plight) krLightColorRGBSet(w->plight, c, c, c);
}

void RingsShow(JktemoWork* w, int on) {
    for (KROBJECT* r : w->pring)
        if (r) krObjectVisibleSet(r, on);
}

// The familiar model's colour word (never switched on: it does not show).
void ModelColour(JktemoWork* w, float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    if (w->pfamiliar) krModelColorSet(rgba, w->pfamiliar);
}

// The first ring model's 18 vertex colours, all four bytes `shade`.
void RingShade(KROBJECT* ring, int shade) {
    auto* m = ring ? static_cast<KRMODEL*>(ring->typeData) : nullptr;
    const NJS_CNK_MODEL* model = m && m->root ? m->root->model : nullptr;
    // The vertices are written in place, so the layout is checked first: chunk type 35 in the low
    // byte of the first word and at least 18 vertices in the upper half of the second.
    if (!model || !model->vlist || (model->vlist[0] & 0xFF) != 35 || (model->vlist[1] >> 16) < 18) return;
    auto* v = const_cast<uint32_t*>(model->vlist);
    // Two header words, then four words a vertex with the colour as the fourth: vertex 0 has it at
    // word 5, vertex 17 at word 73. A shade of 128 writes 0x80808080.
    for (int i = 0; i < 18; ++i) v[2 + i * 4 + 3] = uint32_t(shade) * 0x01010101u;
}

// Whether the held target still counts: the same enemy alive on the list, the part and the
// enemy hittable or touchable and not refusing targets, the familiar inside the field.
bool TargetValid(const JTAMA* t, const JktemoFamiliar* f) {
    const TekiRecord* e = f->target;
    if (!e) return false;
    bool listed = false;
    // The pointer is looked up on the live list before it is read, because the enemy may have been
    // freed since the last frame. The id test that follows catches a record that has been reused
    // for another enemy.
    for (const TekiRecord* r = TekiList; r && !listed; r = r->next) listed = r == e;
    if (!listed || e->id != f->targetid || e->hp <= 0) return false;
    if (f->targetpart < 0 || f->targetpart >= e->partCount) return false;
    const TekiPart* p = e->part(f->targetpart);
    if (!(p->flags & (TEKI_PART_TOUCH | TEKI_PART_HITTABLE)) || (p->flags & TEKI_PART_NOTARGET)) return false;
    if (!(e->flags & (TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE)) || (e->flags & TEKI_FLAG_INVULNERABLE)) return false;
    // This tests the familiar's own position, not the enemy's: x from -240 up to 241 pixels and y
    // from -288 up to 289, the upper ends excluded.
    return t->x >= -61440 && t->x < 61696 && t->y >= -73728 && t->y < 73984;
}

// Keeps a valid target and otherwise searches again from the home point, not from the familiar.
// The newtarget flag is set after each search, even one that found nothing, and tells the state
// steps that the old enemy is gone.
void TargetChoose(JTAMA* t, JktemoFamiliar* f) {
    if (TargetValid(t, f)) {
        f->newtarget = 0;
        return;
    }
    int32_t hx, hy;
    JktemoHome(t->powner, &hx, &hy);
    int part = 0;
    TekiRecord* e = TekiTargetNearest(hx, hy, nullptr, &part);
    f->target = e;
    f->targetid = e ? e->id : 0;
    f->targetpart = e ? part : 0;
    f->newtarget = 1;
}

// The callers must have a target; the seek and bite steps test it before they use the result.
const TekiPart* TargetPart(JktemoFamiliar* f) { return f->target ? f->target->part(f->targetpart) : nullptr; }

// Reduces the 4096-step angle to the 512 steps of a heading: a quarter turn of 1024 becomes 128.
void Aim(JTAMA* t, int32_t x, int32_t y) { t->heading = (Angle4096Get(y - t->y, x - t->x) >> 3) & 511; }
bool Near(const JTAMA* t, int32_t x, int32_t y) { return std::abs(x - t->x) <= kNear && std::abs(y - t->y) <= kNear; }

// The familiar model's motion of a state, blended in over the state's fade.
void FamMotionTo(KROBJECT* m, int state) {
    if (m) krMotionFrameBlendSet(m, kFamMotion[state].start << 16, kFamMotion[state].fade);
}

void ModelLoop(KROBJECT* m, const FamMotion& mo) {
    // Frame numbers are 16.16. A seeking model that passes whole frame 136 jumps back to 110.
    if (m && mo.loopEnd > 0 && (krMotionFrameGet(m) >> 16) > mo.loopEnd) krMotionFrameSet(mo.loopStart << 16, m);
}

// The sparks start up to 30 pixels to either side of the anchor and 0 to 20 below it. Drawing the
// random values in separate statements fixes their order, which C++ leaves open among the
// arguments of one call.
void ShineCreate(const JktemoWork* w) {
    const int across = Rand(60) - 30;
    const int along = Rand(20) - 20;
    const int heading = 15384 + Rand(2000);
    const int speed = 768 + Rand(256);
    const int life = 20 + Rand(10);
    ParticleShineCreate(w->anchorx + across * 256, w->anchory + along * 256, heading, speed, life, 3.0f);
}

void RingsTurn(JktemoWork* w, int n) {
    // The step starts at 0.4 and shrinks by a tenth a frame, so the sum approaches 4 and the rings
    // grow quickly, then settle.
    w->ringturn += w->ringspin;
    w->ringspin *= 0.9f;
    // From frame 32 on the rings flatten: full height at 32, half at 40, a sixteenth at 47. The
    // shade of the first ring fades by the same rule.
    const float f = n < 32 ? 1.0f : float(48 - n) / 16.0f;
    const float tilt = 0.2209f;
    const KRQUATERNION tq{std::sin(tilt), 0.0f, 0.0f, std::cos(tilt)};
    for (int i = 0; i < 4; ++i) {
        KROBJECT* r = w->pring[i];
        if (!r) continue;
        const float a = float(kRingU[i]) * w->ringturn / 256.0f;
        CoordObjectScaleSet(r, a, a * f, a);
        // Halved because a quaternion takes half the angle of the turn; the mask below wraps it to
        // the 65536 steps of a circle.
        const int b = int((float(kRingV[i]) * a + float(kRingW[i])) * 200.0f) / 2;
        const float rad = float(b & 0xFFFF) * 2.0f * float(M_PI) / 65536.0f;
        const KRQUATERNION spin{0.0f, std::sin(rad), 0.0f, std::cos(rad)};
        krQuatMul(&spin, &tq, &r->quat);
    }
    if (n >= 32) RingShade(w->pring[0], (48 - n) * 128 / 16);
    else RingShade(w->pring[0], 128);
}

// One appearing frame; 0 once the familiar has turned to returning.
void AppearStep(JTAMA* t, JktemoFamiliar* f, JktemoWork* w) {
    // The counter carries the timeline: height grows first, up to frame 18, width from 19 to 38,
    // the rings turn from 10 to 47, and frame 48 hands over to the returning state.
    const int n = ++f->counter;
    const int S = f->scale;
    if (n == 10) RingsShow(w, 1);
    if (n >= 10 && n < 48) RingsTurn(w, n);
    if (n <= 38) {
        ShineCreate(w);
        ModelColour(w, 0.0f, 0.0f, 0.0f, float(n) / 38.0f);
    }
    // With S at 3800 the height starts at 380, gains 150 a frame to reach 3080 at frame 18, then
    // 66 a frame up to the cap. The width stays at 380 and then gains 200 a frame. The caps absorb
    // the rounding of the integer steps.
    if (n <= 18) {
        f->yscale = std::min(S, f->yscale + (S / 38) * 3 / 2);
    } else if (n <= 38) {
        f->xscale = std::min(S, f->xscale + S / 19);
        f->yscale = std::min(S, f->yscale + (S / 38) * 2 / 3);
        // Falls from 1.4 at frame 19, the brightness set on entry, to the resting 0.4 at frame 38.
        FamLight(w, 0.4f + float(38 - n) * 0.05263158f);
    } else {
        f->xscale = f->yscale = S;
        if (n == 39 && w->pfamiliar) krModelColorEnable(w->pfamiliar, 0);
    }
    // Pixels by which the model is lowered while it is still short, reaching 0 at full height.
    // With S at 4096 and a height of 1024 this is 16 - 64 = -48.
    f->voffset = f->yscale * 64 / 4096 - S * 64 / 4096;
    if (n >= 48) {
        RingsShow(w, 0);
        // Cleared so that the next update searches afresh; if it finds an enemy, the returning
        // step turns straight to seeking.
        f->target = nullptr;
        JktemoFamiliarStateSet(t, JKTEMO_FAM_RETURN);
        // The pulse starts after the appearing light is done, because MotionStep would otherwise
        // overwrite that light.
        f->pulse = 1;
    }
}

void SeekStep(JTAMA* t, JktemoFamiliar* f, JktemoWork* w) {
    if (!f->target) {
        JktemoFamiliarStateSet(t, JKTEMO_FAM_RETURN);
        return;
    }
    if (f->newtarget) JktemoFamiliarStateSet(t, JKTEMO_FAM_SEEK);
    const TekiPart* p = TargetPart(f);
    if (Near(t, p->x, p->y)) {
        // Snapping onto the part ends the approach cleanly, and entering the bite sets the speed
        // to 0, so MotionStep does not carry the familiar past it.
        t->x = p->x;
        t->y = p->y;
        JktemoFamiliarStateSet(t, JKTEMO_FAM_BITE);
        // Seeking turns the model along its heading, so it is set upright again before biting.
        if (w->pfamiliar) w->pfamiliar->quat = kFieldTurn;
        return;
    }
    Aim(t, p->x, p->y);
    if (w->pfamiliar) w->pfamiliar->quat = JkModelTurnQuat(t->heading, kSeekAxis[0], kSeekAxis[1], kSeekAxis[2], kSeekBase);
    ModelLoop(w->pfamiliar, kFamMotion[JKTEMO_FAM_SEEK]);
}

void BiteStep(JTAMA* t, JktemoFamiliar* f, JktemoWork* w) {
    // A replaced target sends the familiar back to seeking, because the new enemy may be far away.
    if (f->newtarget || !f->target) {
        JktemoFamiliarStateSet(t, f->target ? JKTEMO_FAM_SEEK : JKTEMO_FAM_RETURN);
        return;
    }
    // Hits land on counts 0, 3 and so on to 30, which is 11 frames out of 32. The entry into the
    // bite resets the count to 0.
    ColliderSet(t, f->counter % 3 == 0);
    f->counter = (f->counter + 1) & 31;
    const TekiPart* p = TargetPart(f);
    if (Near(t, p->x, p->y)) {
        t->x = p->x;
        t->y = p->y;
        t->speed = 0;
    } else {
        // An enemy that slips more than 8 pixels away is chased without leaving the bite, and the
        // rhythm of hits goes on.
        Aim(t, p->x, p->y);
        t->speed = JKTEMO_FAM_SPEED;
    }
    ModelLoop(w->pfamiliar, kFamMotion[JKTEMO_FAM_BITE]);
}

void ReturnStep(JTAMA* t, JktemoFamiliar* f, JktemoWork* w) {
    if (f->target) {
        JktemoFamiliarStateSet(t, JKTEMO_FAM_SEEK);
        return;
    }
    int32_t hx, hy;
    JktemoHome(t->powner, &hx, &hy);
    hy += JKTEMO_FAM_AHEAD;
    if (Near(t, hx, hy)) {
        t->x = hx;
        t->y = hy;
        t->speed = 0;
        // At home the tail's trail is switched off and its history dropped, so the next chase does
        // not begin with a line from old points.
        w->traila.pairCount = 0;
        w->traila.filled = 0;
    } else {
        Aim(t, hx, hy);
        t->speed = JKTEMO_FAM_SPEED;
    }
    ModelLoop(w->pfamiliar, kFamMotion[JKTEMO_FAM_RETURN]);
}

// One vanishing frame; 0 when the familiar is freed.
int VanishStep(JTAMA* t, JktemoFamiliar* f, JktemoWork* w) {
    const int n = ++f->counter;
    const int S = f->scale;
    if (n >= 14) {
        if (w->pfamiliar) {
            krMotionStop(w->pfamiliar);
            krObjectVisibleSet(w->pfamiliar, 0);
        }
        // Freeing the shot also releases its work block through FamiliarMessage, so neither may be
        // touched after this; the 0 tells FamiliarUpdate to stop.
        JtamaFree(t);
        return 0;
    }
    // The model is drawn out into a thin tall streak: at frame 7 it is half as wide and five times
    // as high. The floor of 1 keeps the width from reaching zero.
    f->xscale = std::max(1, (14 - n) * S / 14);
    f->yscale = std::min(8 * S, S + n * S * 8 / 14);
    FamLight(w, 0.4f + float(n) * 5.0f / 14.0f);
    const float g = float(14 - n) / 14.0f;
    ModelColour(w, 1.0f - g, 1.0f - g, 1.0f - g, g);
    return 1;
}

void MotionStep(JTAMA* t, JktemoFamiliar* f, JikiSlotRecord* s, JktemoWork* w) {
    f->bob = (f->bob + 1) & 63;
    // Sways the model 3 pixels up and down over 64 frames and draws it 48 pixels below the shot.
    // It goes into the model's place alone, so the point used for aiming and hits does not sway.
    const int bob = 768 * SinTableSin(((f->bob - 32) * 1024 + 0x8000) & 0xFFFF) / 256 + f->voffset * 256 - 0x3000;
    t->x += Cos9(t->heading) * t->speed / 256;
    t->y += Sin9(t->heading) * t->speed / 256;
    if (f->scale < f->targetscale) f->scale = std::min(f->targetscale, f->scale + 8);
    else if (f->scale > f->targetscale) f->scale = std::max(f->targetscale, f->scale - 8);
    if (KROBJECT* m = w->pfamiliar) {
        CoordObjectPosSet(m, t->x, t->y + bob, -1.5f);
        const float xs = float(f->xscale) / 4096.0f, ys = float(f->yscale) / 4096.0f;
        CoordObjectScaleSet(m, xs, ys, xs);
    }
    if (f->pulse) {
        // One swing in 120 frames, between 0.2 and 0.6 around the resting 0.4.
        f->pulsecounter = (f->pulsecounter + 1) % 120;
        FamLight(w, 0.4f + 0.2f * float(SinTableSin(f->pulsecounter * 65536 / 120)) / 256.0f);
    }
    if (s->type != 0) {
        w->anchorframe = w->anchorframe >= 120 ? 0 : w->anchorframe + 1;
        w->anchorangle = (w->anchorangle + 2) & 511;
    }
}

// Code 1 makes the zeroed work block, code 2 releases it. Clearing the ship's pointer here covers
// a familiar freed from elsewhere, which would otherwise leave the pointer dangling. If the
// allocation fails, the first update frees the shot.
void FamiliarMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = krMallocMalloc("jtama", sizeof(JktemoFamiliar), __LINE__);
        if (t->pwork) std::memset(t->pwork, 0, sizeof(JktemoFamiliar));
    } else if (code == 2) {
        JktemoWork* w = t->powner ? W(t->powner) : nullptr;
        if (w) {
            KRASSERT(t == w->ptamapomel);
            if (t == w->ptamapomel) w->ptamapomel = nullptr;
        }
        krMallocFree(t->pwork);
        t->pwork = nullptr;
    }
}

void FamiliarUpdate(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JktemoWork* w = W(s);
    JktemoFamiliar* f = F(t);
    if (!w || !f) {
        JtamaFree(t);
        return;
    }
    // The target must be settled before the state step, since the seek and bite steps read the
    // enemy's part without checking that it is still alive.
    TargetChoose(t, f);
    switch (f->state) {
    case JKTEMO_FAM_APPEAR: AppearStep(t, f, w); break;
    case JKTEMO_FAM_SEEK: SeekStep(t, f, w); break;
    case JKTEMO_FAM_BITE: BiteStep(t, f, w); break;
    case JKTEMO_FAM_RETURN: ReturnStep(t, f, w); break;
    default:
        if (!VanishStep(t, f, w)) return;
        break;
    }
    // Set again each update so that it follows a second player joining or leaving.
    t->power = int16_t(JktemoFamiliarPower(s->type, JikiBothPlaying != 0));
    MotionStep(t, f, s, w);
}

// The anchor marker of a type-1 familiar: a turning square and an upright one, pulsing.
void FamiliarDraw(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JktemoWork* w = W(s);
    if (!w || s->type == 0) return;
    const int k = w->anchorframe;
    // Brightness climbs from 75 at frame 0 to 255 at frame 60 and falls back to 75 at frame 120.
    const int a = k < 60 ? 75 + 3 * k : 435 - 3 * k;
    const uint32_t c = uint32_t(a < 0 ? 0 : a > 255 ? 255 : a) * 0x01010101u;
    const float px = 1.069773f, x = float(w->anchorx >> 8) * px, y = float(w->anchory >> 8) * px, z = -1.51f;
    krDeviceBlendModeSet(2);
    const int ang = w->anchorangle;
    for (int q = 0; q < 2; ++q) {
        KRTEXTURE* tex = w->ptex[4 + q];
        if (!tex) continue;
        const float h = (q == 0 ? 32.0f : 16.0f) * px;
        const float cs = q == 0 ? float(Cos9(ang)) / 256.0f : 1.0f, sn = q == 0 ? float(Sin9(ang)) / 256.0f : 0.0f;
        // Corners in strip order, so four vertices make the two triangles of the square.
        const float cx[4] = {-h, h, -h, h}, cy[4] = {-h, -h, h, h}, u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
        KRPRIMVERTEX p[4];
        for (int i = 0; i < 4; ++i) p[i] = {x + cx[i] * cs - cy[i] * sn, y + cx[i] * sn + cy[i] * cs, z, u[i], v[i], c};
        gPacketTexture = tex->device;
        krPrimitiveDraw(p, nullptr, 4, 237);
    }
    gPacketTexture = -1;
}
}  // namespace

// Sets up a state on entry. Entering the current state again resets things such as speed and
// collision but does not restart the motion or the trails, which is what lets SeekStep call it
// when the target changes. Values outside the named cases are treated as vanishing.
void JktemoFamiliarStateSet(JTAMA* t, int state) {
    JktemoFamiliar* f = F(t);
    JikiSlotRecord* s = t ? t->powner : nullptr;
    JktemoWork* w = W(s);
    if (!f || !w) return;
    KROBJECT* m = w->pfamiliar;
    // Compared with the motion last begun, so motionkind may be updated only after this test.
    const bool changed = f->motionkind != state;
    f->state = state;
    switch (state) {
    case JKTEMO_FAM_APPEAR:
        f->motionkind = 0;
        FamLight(w, 1.4f);
        t->speed = 0;
        t->x = s->x;
        t->y = s->y + JKTEMO_FAM_AHEAD;
        // Stored for both kinds of ship, because the appearing sparks rise from the anchor even
        // where no marker is drawn.
        w->anchorx = s->x;
        w->anchory = s->y;
        if (s->type != 0) w->anchorframe = w->anchorangle = 0;
        f->counter = 0;
        f->xscale = f->yscale = f->scale / 10;
        ColliderSet(t, false);
        ModelColour(w, 1.0f, 1.0f, 1.0f, 0.0f);
        if (m) {
            krMotionFrameSet(kFamMotion[0].start << 16, m);
            krMotionPlay(m);
            krMotionSpeedSet(m, 2.0f);
            krObjectVisibleSet(m, 1);
        }
        for (int i = 0; i < 4; ++i)
            if (w->pring[i]) CoordObjectPosSet(w->pring[i], s->x + kRingPlace[i][0], s->y + kRingPlace[i][1], -1.5f);
        w->ringturn = 0.0f;
        w->ringspin = 0.4f;
        return;
    case JKTEMO_FAM_SEEK:
        if (changed) {
            FamMotionTo(m, state);
            w->traila.pairCount = 2;
            w->trailb.pairCount = 0;
        }
        t->speed = JKTEMO_FAM_SPEED;
        ColliderSet(t, false);
        break;
    case JKTEMO_FAM_BITE:
        if (changed) {
            FamMotionTo(m, state);
            w->trailb.pairCount = 4;
            // Drops the wing history of an earlier bite, which would otherwise be joined to the
            // new position.
            w->trailb.filled = 0;
        }
        f->counter = 0;
        ColliderSet(t, true);
        t->speed = 0;
        break;
    case JKTEMO_FAM_RETURN:
        if (changed) {
            FamMotionTo(m, state);
            w->trailb.pairCount = 0;
        }
        f->counter = 30;
        ColliderSet(t, false);
        if (m) m->quat = kFieldTurn;
        break;
    default:
        w->traila.pairCount = w->trailb.pairCount = 0;
        t->speed = 0;
        f->counter = 0;
        // Stops the light's pulse, which MotionStep would write over the brightening done by
        // VanishStep.
        f->pulse = 0;
        ColliderSet(t, false);
        RingsShow(w, 0);
        break;
    }
    f->motionkind = state;
}

// A ship may have one familiar at a time, so this gives null while an earlier one is live, also
// when that one is still vanishing.
JTAMA* JktemoFamiliarCreate(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return nullptr;
    KRASSERT(w->ptamapomel == nullptr);
    if (w->ptamapomel) return nullptr;
    JTAMA* t = JtamaAllocOwned(s, true, FamiliarMessage, FamiliarUpdate, FamiliarDraw);
    if (!t) return nullptr;
    t->radius = JKTEMO_FAM_RADIUS;
    t->radiusy = 0;
    t->power = int16_t(JktemoFamiliarPower(s->type, JikiBothPlaying != 0));
    t->x = s->x;
    t->y = s->y + JKTEMO_FAM_AHEAD;
    t->heading = 128;
    // Must come before the state is set: this overwrites the whole flag word, including the
    // collision bit that the states control.
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
    w->ptamapomel = t;
    if (JktemoFamiliar* f = F(t)) {
        // The appearing state derives its starting size from the scale, a tenth of it, so the
        // scale has to be there first.
        f->scale = f->targetscale = JKTEMO_FAM_SCALE;
        JktemoFamiliarStateSet(t, JKTEMO_FAM_APPEAR);
    }
    return t;
}

// Takes the familiar away at once, without the vanishing frames that JktemoSpecialEnd plays.
void JktemoFamiliarRemove(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return;
    RingsShow(w, 0);
    if (w->pfamiliar) {
        krMotionStop(w->pfamiliar);
        krObjectVisibleSet(w->pfamiliar, 0);
    }
    w->traila.pairCount = w->trailb.pairCount = 0;
    if (w->ptamapomel) JtamaFree(w->ptamapomel);
    w->ptamapomel = nullptr;
}

// Reports 1 once the work block exists, even if no familiar could be made; the special then runs
// without one.
int JktemoSpecialStart(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return 0;
    JktemoFamiliarCreate(s);
    w->head.specialon = 1;
    JkMotionRequest(JktemoDef, s, 13);
    GameSoundPlay(kCueShine);
    if (s->type != 0) GameSoundPlay(kCueAnchor);
    return 1;
}

void JktemoSpecialEnd(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return;
    w->head.specialon = 0;
    // A familiar already vanishing is left alone, since entering the state again would set its
    // counter back to 0 and prolong it.
    if (w->ptamapomel && F(w->ptamapomel) && F(w->ptamapomel)->state != JKTEMO_FAM_VANISH)
        JktemoFamiliarStateSet(w->ptamapomel, JKTEMO_FAM_VANISH);
}

namespace {
// The special lasts while the shot button is held (the decoder's special request); leaving it
// for anything but a bomb that can start lets the familiar vanish. The preview's calls (bits
// given) do nothing: the familiar runs by itself.
void SpecialStep(JikiSlotRecord* s, int bits) {
    if (bits >= 0 || s->attack != 1) return;
    // The button must have been down for 18 counts, with neither the slot nor the players held;
    // losing one of these counts as letting go.
    const bool held = s->shothold >= 18 && !s->lock && !JikiPlayersHeld;
    const bool bombWanted = (GameInput[s->player & 1].pressed & KRPAD_BOMB) != 0;
    if (held || bombWanted) return;
    JktemoSpecialEnd(s);
    s->attack = 0;
}

// The select screen steers the preview ship with its stored direction bits.
void DemoMove(JikiSlotRecord* s, int bits) {
    if (bits >= 0) JkMove(JktemoDef, s, bits);
}
}  // namespace

// ---- the bomb ----

namespace {
// Shard effect words: 0 sprite, 1 x, 2 y (Fixed8), 3 heading, 4 speed, 5 phase, 6 target
// speed, 7 age, 8 life, 9 shard A.
void ShardUpdate(EffectRecord* r) {
    EffectWord* u = r->user;
    auto* sp = static_cast<KRSPRITE*>(u[0].p);
    const int n = int(++u[7].i), life = int(u[8].i);
    // The animation is driven by hand in the last 42 frames. The 30 makes up for the ten frames by
    // which shard A lives shorter: life 79 at frame 38 and life 89 at frame 48 both give 66, and
    // both end on 128.
    if (sp && n > life - 42) krSpAnimFrameSet(((u[9].i ? 30 : 0) + 3 * n - 11) / 2, &sp->anim);
    if (u[5].i == 0) {
        // Phase 0 brakes the outward flight until it stops, 36 to 46 frames for the starting
        // speeds used. The shard then turns to heading 384, straight down, and gathers speed up to
        // its own random limit.
        u[4].i -= 51;
        if (u[4].i <= 0) {
            u[4].i = 0;
            u[3].i = 384;
            u[5].i = 1;
            u[6].i = 1536 + Rand(512);
        }
    } else {
        u[4].i = std::min(u[6].i, u[4].i + 51);
    }
    u[1].i += Cos9(int(u[3].i)) * int(u[4].i) / 256;
    u[2].i += Sin9(int(u[3].i)) * int(u[4].i) / 256;
    if (sp) {
        JikiSpritePlace(sp, int32_t(u[1].i), int32_t(u[2].i), -1.0f / 0.6803f);
    }
    // Ends 352 pixels below the centre or at the end of its life, whichever comes first.
    if (u[2].i < -0x16000 || n >= life) EffectKill(r);
}

void BlastMessage(JTAMA* t, int code) {
    if (code == 2 && t->psprite) {
        krSpriteDestroy(t->psprite);
        t->psprite = nullptr;
    }
}

// Blast words: kind[0] frame counter, [1] hit interval, [2] spin, [3] kind.
void BlastUpdate(JTAMA* t) {
    KRSPRITE* sp = t->psprite;
    // The one-shot animation sets the blast's lifetime: index -1 means it has played out. A blast
    // without sprite or animation data is freed on its first update.
    if (!sp || !sp->anim.data || sp->anim.index == -1) {
        JtamaFree(t);
        return;
    }
    // A nonzero result ends the update here, before the shot is used again.
    if (JtamaMove(t)) return;
    sp->angle += t->kind[2];
    JikiSpritePlace(sp, t->x, t->y, -(1.49f + 0.005f * float(t->kind[3])));
    // Tested before the counter moves, so the first frame hits and then every second one at an
    // interval of 2. The test for a positive interval also guards the remainder against division
    // by zero.
    ColliderSet(t, t->kind[1] > 0 && t->kind[0] % t->kind[1] == 0);
    ++t->kind[0];
}

// Mind the order of the arguments: y comes before x, with the mirror bits between them. Both are
// in pixels and become Fixed8 here.
void ShardCreate(JikiSlotRecord* s, int y, int mirror, int x, int heading) {
    JktemoWork* w = W(s);
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = ShardUpdate;
    r->draw = nullptr;
    r->kill = EffectSpriteKill;
    EffectWord* u = r->user;
    u[1].i = x * 256;
    u[2].i = y * 256;
    u[3].i = heading;
    u[4].i = 1792 + Rand(512);
    u[5].i = 0;
    u[6].i = 0;
    u[7].i = 0;
    // One random bit picks the texture, animation and life together; they must match, because
    // ShardUpdate computes its frames from the life.
    const bool b = (krRand() >> 15) & 1;
    u[8].i = b ? 89 : 79;
    u[9].i = b ? 0 : 1;
    KRSPRITE* sp = SpriteAnimCreate(w->ptex[b ? 3 : 2], w->anim[b ? 3 : 2]);
    u[0].p = sp;
    if (sp) {
        sp->scaleX = sp->scaleY = 7.0f / 16.0f;
        if (mirror & 1) sp->flags |= KRSP_MIRROR_X;
        if (mirror & 2) sp->flags |= KRSP_MIRROR_Y;
        JikiSpritePlace(sp, int32_t(u[1].i), int32_t(u[2].i), -1.0f / 0.6803f);
    }
}
}  // namespace

// With no bomb left it returns 0 before anything has changed. Otherwise it spends one, clears the
// enemy shots and resets the timer and the streak count that JktemoBombStep relies on.
int JktemoBombStart(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    const int p = s->player & 1;
    TamaListCancel(&TamaListOrdinary, p);
    TamaListCancel(&TamaListLaser, p);
    TamaListBombDamage(&TamaListShootable, p);
    // The bit stays set for the whole bomb. The last bomb step clears it, and so does a cancel,
    // which cuts off the steps that would have reached it.
    BombActiveBits |= 1u << p;
    s->invincible = JKTEMO_BOMB_INVINCIBLE;
    JikiBarrierStart(s);
    JkMotionRequest(JktemoDef, s, 12);
    GameSoundPlay(4877);
    GameSoundPlay(4864);
    const uint32_t voice = 0x12500u + ((krRand() >> 15) & 1);
    GameSoundPlay(voice);
    w->timer = 0;
    w->gather = 0;
    return 1;
}

// Makes the blasts whose row has frame k. A k without rows, such as 1 or a negative one, makes
// none.
void JktemoBlastWave(JikiSlotRecord* s, int k) {
    JktemoWork* w = W(s);
    if (!w) return;
    for (const BlastRow* r = kBlasts; r->kind != 3; ++r)
        if (r->frame == k) JktemoBlastCreate(w->bomby + r->dy, w->bombx + r->dx, s, r->kind, r->heading, r->speed);
}

// Here too y comes before x, in pixels. A kind outside 0 to 2 gives null, which protects the
// lookup in the table of kinds.
JTAMA* JktemoBlastCreate(int y, int x, JikiSlotRecord* s, int kind, int heading, int speed) {
    JktemoWork* w = W(s);
    if (!w || kind < 0 || kind > 2) return nullptr;
    JTAMA* t = JtamaAllocOwned(s, true, BlastMessage, BlastUpdate, nullptr);
    if (!t) return nullptr;
    const BlastKind& k = kBlastKind[kind];
    t->x = x * 256;
    t->y = y * 256;
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6;
    // Fetched by the first blast and kept for the later ones until Unload releases it.
    if (!w->ptex[7] && EntryExists(JKTEMO_BLAST_TEXTURE)) w->ptex[7] = krTextureGetByID(JKTEMO_BLAST_TEXTURE);
    KRSPRITE* sp = krSpriteCreate();
    if (sp) {
        if (w->ptex[7]) krMaterialTextureSet(w->ptex[7], sp->mat);
        if (void* anim = EntryExists(JKTEMO_BLAST_ANIM) ? krFileMeMOpenByID(JKTEMO_BLAST_ANIM) : nullptr)
            krSpAnimSetData(sp, anim, 0);
        sp->flags |= KRSP_DISP | KRSP_ONESHOT;
        sp->scaleX = sp->scaleY = k.scale;
    }
    t->psprite = sp;
    t->radius = k.radius;
    t->radiusy = 0;
    t->kind[0] = 0;
    t->kind[1] = k.interval;
    t->kind[3] = kind;
    t->power = int16_t(JikiBothPlaying ? k.power * 2 / 3 : k.power);
    t->kind[2] = Rand(200) - 100;
    t->heading = heading;
    t->speed = uint16_t(speed);
    return t;
}

// Returns 1 when the bomb is over, and also when there is no work block, so that the caller does
// not wait for an end that cannot come.
int JktemoBombStep(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w) return 1;
    const int t = w->timer;
    if (t < 20) {
        // Adds a growing share of a streak a frame, 4096 being one, and carries the rest over.
        // Frames 0 and 1 reach 3754 and make none; frame 2 reaches 7167, makes one and keeps 3071.
        // The 20 frames together give 54 streaks.
        w->gather += t * 1024 + 1365;
        while (w->gather > 4095) {
            const int length = 32 + Rand(32);
            JktemoStreakCreate(s, length, (t * 1792 / 20) * 2 + 2560);
            w->gather -= 4096;
        }
    } else if (t == JKTEMO_BURST_FRAME) {
        // The centre is fixed here, before the shards, waves and ring that use it, so the burst
        // stays put while the ship flies on.
        w->bombx = int16_t(s->x >> 8);
        w->bomby = int16_t(s->y >> 8);
        for (int i = 0; i < JKTEMO_SHARDS; ++i) {
            const int mirror = int((krRand() >> 7) & 3);
            const int heading = int((krRand() >> 7) & 511);
            ShardCreate(s, w->bomby, mirror, w->bombx, heading);
        }
    } else if (t <= 115) {
        // Wave frame 0 is the frame after the burst. Earlier frames give a negative number, which
        // matches no row.
        JktemoBlastWave(s, t - (JKTEMO_BURST_FRAME + 1));
    }
    if (++w->timer >= JKTEMO_BOMB_FRAMES) {
        BombActiveBits &= ~(1u << (s->player & 1));
        return 1;
    }
    return 0;
}

// Breaks off whatever attack is running and frees the ship's shots; a slot in mode 1 is left
// untouched.
void JktemoAttackCancel(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (!w || s->mode == 1) return;
    if (s->attack == 1) {
        JktemoSpecialEnd(s);
        JkMotionRequest(JktemoDef, s, 0);
    } else if (s->attack == 2) {
        BombActiveBits &= ~(1u << (s->player & 1));
    }
    s->attack = 0;
    w->head.specialon = 0;
    // Cuts short the vanishing that JktemoSpecialEnd may just have begun. It runs before the
    // general freeing so that the model, rings and trails are switched off along with the shot.
    JktemoFamiliarRemove(s);
    JtamaFreeOwner(s);
}

namespace {
// Up to frame 51 a disc gathers on the moving ship; from 52 to 115 a ring spreads from the fixed
// burst centre. After that nothing is drawn, though the bomb may still be running.
void BombDraw(JikiSlotRecord* s, JktemoWork* w) {
    const int t = w->timer;
    const float k = 1.03435f, z = -1.46f;
    krDeviceBlendModeSet(2);
    if (t <= 51) {
        const float x = float(s->x >> 8) * k, y = float(s->y >> 8) * k;
        // Radius and brightness rise together: 32 pixels and 127 at frame 21. The next branch
        // takes over at 64 pixels on frame 42 and adds 64 a frame up to 480, so there is no jump
        // between them.
        if (t <= 41) JikiDiscDraw(x, y, z, 2.0f * float(std::min(t * 64 / 42, 64)) * k, std::min(t * 255 / 42, 255));
        else JikiDiscDraw(x, y, z, 2.0f * float(std::min(64 * t - 2624, 480)) * k, 255);
    } else if (t <= 115) {
        // Grows 5 pixels a frame: 0 at frame 52, 160 at 84, 315 at 115. The inner edge follows 48
        // pixels behind once the ring is wide enough.
        const int r = std::min((t - 52) * 320 / 64, 320);
        const float inner = r < 49 ? 2.0f : 2.0f * float(r - 48);
        JikiRingDraw(float(w->bombx) * k, float(w->bomby) * k, z, 2.0f * float(r) * k, inner * k, 255);
    }
}

void DrawPlay(JikiSlotRecord* s) {
    JktemoWork* w = W(s);
    if (w && s->attack == 2) BombDraw(s, w);
}
}  // namespace
