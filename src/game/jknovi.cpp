/*
 * Runs one playable character's attacks on the shared character base, which reaches this code
 * through the hook table JknoviDef. The held special flies seven orbs around the ship as a comet:
 * the step hook turns one shared angle, and each orb works out its own place from it. The bomb
 * keeps its own timer, which drives the ring, sounds, sparks and field damage together. Both
 * attacks throw sparks into two fixed pools that are stepped at the end of the frame. The work
 * block must exist before an attack starts, and an attack's end or stop must run to free orbs and
 * clear shared flags.
 */
#include "src/game/jknovi.h"

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jtama.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/jknovimedia.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// The first number of an orb pair is its angle offset in 512ths of a turn. OrbUpdate subtracts it,
// so 473 puts an orb 39 steps past the head's angle. The shared angle counts down, so that orb
// trails the head. The last offset, 319, leaves a tail 193 steps long.
const JknoviComet JknoviComets[2] = {
    {100, 16, {50, 33}, {{0, 8192}, {473, 7372}, {437, 6553}, {404, 5734}, {374, 4915}, {346, 4096}, {319, 2867}}},
    {60, 20, {22, 14}, {{0, 12288}, {473, 11059}, {437, 9830}, {404, 8601}, {374, 7372}, {346, 6144}, {319, 4300}}},
};

namespace {
// ---- tables ----
// 4 pixels a frame (half while the comet flies: the definition's special factor).
constexpr JikiMoveRow kMove[16] = {
    {0, 0, 0},       {0, 1024, 5},    {0, -1024, 7}, {0, 0, 0},      {-1024, 0, 3}, {-726, 726, 3},
    {-726, -726, 7}, {0, 0, 0},       {1024, 0, 1},  {726, 726, 1},  {726, -726, 1}, {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},     {0, 0, 0},
};

// The fan by tension, {dx, dy, power, kind, heading}: plain offsets, each shot its own heading.
constexpr JkShotEntry kNormal[5] = {
    {9, 16, 13, 0, 106}, {6, 20, 16, 0, 117}, {0, 24, 17, 0, 128}, {-6, 20, 16, 0, 139}, {-9, 16, 13, 0, 150}};
// Headings mirror around 128, which is straight up: 64 and 192 both lean 45 degrees. If every shot
// lands once, this fan deals 107 against 75 for the normal one. Only the middle shot uses the
// piercing kind.
constexpr JkShotEntry kHigh[9] = {{11, 16, 11, 1, 64},  {10, 18, 11, 1, 88},  {9, 20, 12, 1, 104},
                                  {6, 22, 12, 1, 116},  {0, 24, 15, 2, 128},  {-6, 22, 12, 1, 140},
                                  {-9, 20, 12, 1, 152}, {-10, 18, 11, 1, 168}, {-11, 16, 11, 1, 192}};
// Kinds {scale, radius, origin, flags, picture of the shot texture}; kind 2 pierces.
constexpr JkShotKind kKinds[3] = {
    {0.75f, 19, 12, 21, 0, 0}, {1.0f, 29, 12, 21, 0, 1}, {1.0f, 29, 12, 21, JTAMA_FLAG_PIERCE, 2}};

void ShotUpdate(JTAMA* t);
constexpr JkShotTable kShots = {{{kNormal, 5, 3072, 3, 20, JKNOVI_CUE_SHOT}, {kHigh, 9, 7680, 2, 36, JKNOVI_CUE_SHOT_HIGH}},
                                kKinds,
                                24,
                                42,
                                false,
                                JkboskShotMessage,
                                ShotUpdate};

// Request 13 selects state 19 (the comet); the list ends at frame 320, where the motion wraps to
// frame 0, so the comet's loop is taken on the frames before it.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 24, 0, -1, 10, 0},        {14, 0, 0, 24, 0, -1, 10, 0},     {15, 0, 0, 24, 0, -1, 10, 0},
    {16, 0, 0, 24, 0, -1, 10, 0},       {17, 0, 0, 24, 0, -1, 10, 0},     {20, 0, 0, 24, 0, -1, 10, 0},
    {1, 2, 28, 52, 28, -1, 10, 0},      {3, 4, 56, 80, 56, -1, 10, 0},    {5, 6, 84, 108, 84, -1, 10, 0},
    {7, 8, 112, 136, 112, -1, 10, 0},   {9, 9, 174, 0, 0, -1, 10, 0},     {18, 18, 174, 190, 0, 0, 10, 0},
    {12, 12, 228, 300, 0, 0, 5, 0},     {13, 19, 304, 316, 304, -1, 10, 0},
};

// SpecialListStep-style stepping reads this table with the frame masked by 7, so it must keep
// exactly eight entries. The values rise and fall so that the repeat has no jump.
constexpr float kSparkPulse[8] = {0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.45f, 0.4f, 0.35f};
constexpr float kBombSparkPulse[8] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.9f, 0.8f, 0.7f};

// Sixteen random bits. Callers scale them with R16() * n / 65536, which gives 0 to n - 1; n must
// stay below 32768 or the product overflows an int.
int R16() { return int(krRand() & 0xFFFF); }
// A draw in lo..hi.
int RandIn(int lo, int hi) { return lo + int(krRand() % uint32_t(hi - lo + 1)); }
// Angles have 512 steps to a turn, and the mask also wraps negative ones. The table's full swing
// is 256, so a pixel radius times a sine is already a Fixed8 distance.
int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
// The looping sound depends on the costume, and the special's start and end both ask here. The
// costume must therefore not change while the comet flies, or the end would stop the wrong loop.
uint32_t LoopCue(const JikiSlotRecord* s) { return s->costume == 0 ? 62081 : 62113; }
const JknoviComet& CometOf(const JikiSlotRecord* s) { return JknoviComets[s->type ? 1 : 0]; }

// Null once the slot has no work block, which is why the hooks test the result before using it.
JknoviWork* W(JikiSlotRecord* s) { return static_cast<JknoviWork*>(s->pwork); }

// ---- the two sparkle lists ----
// One list: its entries, its next free search start and live count, the scale pulse, the
// speed kept a frame (x / 128) and the fall a frame (Fixed8).
struct SparkList {
    JknoviSpark* sparks;
    int count;
    int32_t* next;
    int32_t* live;
    const float* pulse;
    int keep, fall;
};
// A keep of 128 means no drag, so these sparks hold their sideways speed and only fall.
SparkList OrbSparks(JknoviWork* w) {
    return {w->sparks, JKNOVI_SPARKS, &w->sparknext, &w->sparkcount, kSparkPulse, 128, 50};
}
// Keeping 110 of 128 leaves about 86 percent of the speed a frame, so the fast bomb sparks burst
// out and then hang.
SparkList BombSparks(JknoviWork* w) {
    return {w->bombsparks, JKNOVI_BOMB_SPARKS, &w->bombsparknext, &w->bombsparkcount, kBombSparkPulse, 110, 20};
}

// Searches the pool as a ring from just after the last entry handed out, so a free one is usually
// found at once. When all entries are busy the spark is silently dropped.
void SparkStart(const SparkList& l, int32_t x, int32_t y, int32_t vx, int32_t vy, int life) {
    for (int k = 0; k < l.count; ++k) {
        const int i = (*l.next + k) % l.count;
        JknoviSpark& p = l.sparks[i];
        if (p.on) continue;
        // The sprite belongs to the pool entry and outlives the spark, so it is carried over when
        // the other fields are overwritten.
        p = {1, 0, life, vx, vy, x, y, p.sprite};
        if (p.sprite) p.sprite->flags |= KRSP_DISP;
        ++*l.live;
        *l.next = (i + 1) % l.count;
        return;
    }
}

// Moves and draws one pool, and recounts its live sparks from scratch, which replaces the running
// count kept by SparkStart.
void SparkListStep(const SparkList& l) {
    int live = 0;
    for (int i = 0; i < l.count; ++i) {
        JknoviSpark& p = l.sparks[i];
        if (!p.on) continue;
        // Testing the age first also keeps a life of zero away from the division by life below.
        if (p.frame >= p.life) {
            p.on = 0;
            if (p.sprite) p.sprite->flags &= ~KRSP_DISP;
            continue;
        }
        if (l.keep != 128) {
            p.vx = p.vx * l.keep / 128;
            p.vy = p.vy * l.keep / 128;
        }
        p.x += p.vx;
        p.y += p.vy;
        p.vy -= l.fall;
        if (KRSPRITE* sp = p.sprite) {
            JikiSpritePlace(sp, p.x, p.y, -0.69f);
            sp->angle -= 4096;
            // The size shrinks evenly with age and flickers by the pulse. At frame 10 of a life of
            // 20 in the orb list, that is 10 * 0.4 / 20 = 0.2.
            sp->scaleX = sp->scaleY = float(p.life - p.frame) * l.pulse[p.frame & 7] / float(p.life);
        }
        ++p.frame;
        ++live;
    }
    *l.live = live;
}

// Clears entries without freeing them, so it must only run on an empty or freed pool; otherwise
// the old sprites are lost. An entry whose sprite could not be made still works, but shows
// nothing.
void SparkListCreate(const SparkList& l, KRTEXTURE* tex) {
    *l.next = *l.live = 0;
    for (int i = 0; i < l.count; ++i) {
        JknoviSpark& p = l.sparks[i];
        p = {};
        p.sprite = krSpriteCreate();
        if (!p.sprite) continue;
        if (tex) krMaterialTextureSet(tex, p.sprite->mat);
        p.sprite->flags &= ~KRSP_DISP;
        p.sprite->originX = 16;
        p.sprite->originY = 16;
    }
}

void SparkListFree(const SparkList& l) {
    for (int i = 0; i < l.count; ++i) {
        if (l.sparks[i].sprite) krSpriteDestroy(l.sparks[i].sprite);
        l.sparks[i] = {};
    }
    *l.next = *l.live = 0;
}

// Steps both pools whatever the attack state, so sparks already in the air fade out after the
// special or bomb has ended.
void FrameEnd(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return;
    SparkListStep(OrbSparks(w));
    SparkListStep(BombSparks(w));
}

// ---- loading ----
void TexturesLoad(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    const JknoviMediaSet& set = JknoviMediaOf(s->costume);
    // Fills only empty entries, so a second call takes no second reference. A picture whose file
    // is not found stays null, and the drawing code skips it.
    for (int i = 0; i < JKNOVI_TEXTURES; ++i)
        if (!w->ptex[i] && krFileEntrySearchByID(set.textures[i])) w->ptex[i] = krTextureGetByID(set.textures[i]);
}

void TexturesFree(JknoviWork* w) {
    for (KRTEXTURE*& t : w->ptex) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
}

void Load(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    const JknoviMediaSet& set = JknoviMediaOf(s->costume);
    s->archive = krFileArchiveLoad(set.archive);
    s->motion = 0;
    s->pbody = CoordModelCreate(set.models[0], -1.48f);
    JikiGraphicsLoad(s);
    if (s->pbody) {
        krMotionLoadByIDList(s->pbody, set.models + 1, JKNOVI_MOTIONS);
        krMotionPlay(s->pbody);
        krModelMaterialColorSet(s->pbody, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        const KRQUATERNION q{0.0f, -0.8192f, -0.5736f, 0.0f};
        s->pbody->quat = q;
    }
    w->plight2 = krLightCreate();
    // The extra light stays attached to the body from here on. Black means off; the special only
    // changes its colour.
    if (w->plight2) {
        krLightColorRGBSet(w->plight2, 0.0f, 0.0f, 0.0f);
        if (s->pbody) krModelLightSet(1, s->pbody, w->plight2);
    }
    // The textures must come before the spark pools, which hand them to their sprites' materials
    // at creation.
    TexturesLoad(s);
    SparkListCreate(OrbSparks(w), w->ptex[JKNOVI_TEX_SPARK1]);
    SparkListCreate(BombSparks(w), w->ptex[JKNOVI_TEX_SPARK2]);
}

void ArchivesFree(JikiSlotRecord* s) { JkArchivesFree(s, nullptr); }

// Takes things down in the reverse order of loading: the spark sprites go before the textures
// their materials were given.
void Unload(JikiSlotRecord* s) {
    if (JknoviWork* w = W(s)) {
        SparkListFree(BombSparks(w));
        SparkListFree(OrbSparks(w));
        TexturesFree(w);
        if (w->plight2) krObjectDestroy(w->plight2);
        w->plight2 = nullptr;
    }
    JikiGraphicsFree(s);
    ArchivesFree(s);
}

// ---- the normal shot ----
void ShotUpdate(JTAMA* t) {
    // Sprite angles have 65536 steps to a turn, so 3276 a frame spins the shot once in about 20
    // frames.
    if (t->psprite) t->psprite->angle -= 3276;
    if (!JtamaMove(t)) JtamaSpritePlace(t);
}

// ---- the comet ----
// An orb's kind words.
enum { kOrbOffset, kOrbTarget, kOrbIndex, kOrbRadius, kOrbCountdown, kOrbBase };

// Clears the orb's entry in its owner's list, so that the list holds no pointer to a freed orb. An
// orb that is not in the list trips the assertion.
void OrbForget(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JknoviWork* w = s ? W(s) : nullptr;
    if (!w) return;  // the owner's work block is gone: nothing left to forget
    const int i = t->kind[kOrbIndex];
    if (i >= 0 && i < JKNOVI_ORBS && w->porb[i] == t) {
        w->porb[i] = nullptr;
        return;
    }
    KRASSERT(!"jknovi: an orb not in its owner's list");
}

void OrbMessage(JTAMA* t, int code) {
    if (code == 2) OrbForget(t);
    else if (code == 4) JtamaFree(t);
}

int OrbPower(const JikiSlotRecord* s) { return CometOf(s).power[JikiBothPlaying ? 1 : 0]; }

// Places an orb from the owner's position and the shared angle each frame, so the whole comet
// follows the ship. The power is refreshed too, because the number of players can change in
// flight.
void OrbUpdate(JTAMA* t) {
    JikiSlotRecord* s = t->powner;
    JknoviWork* w = s ? W(s) : nullptr;
    if (!w) return;
    t->power = int16_t(OrbPower(s));
    t->heading = (w->orbangle - t->kind[kOrbOffset]) & 511;
    // The orbit opens by 2 pixels a frame and is clamped at the target, so the comet spirals out
    // of the ship.
    t->kind[kOrbRadius] = t->kind[kOrbRadius] + 2 > t->kind[kOrbTarget] ? t->kind[kOrbTarget] : t->kind[kOrbRadius] + 2;
    t->x = s->x + t->kind[kOrbRadius] * Cos9(t->heading);
    t->y = s->y + t->kind[kOrbRadius] * Sin9(t->heading);
    // The countdown runs 3, 2, 1, 0, so its odd values give a spark on every second update.
    if (t->kind[kOrbCountdown] & 1) {
        const int dx = RandIn(-20, 20);
        const int dy = RandIn(-20, 20);
        JknoviSparkAdd(s, t->x + dx * 256, t->y + dy * 256);
    }
    // Collision is on for one update in four: three count down with the flag cleared, and the
    // fourth sets it and restarts the count. A longer or shorter count changes the comet's damage
    // rate.
    if (t->kind[kOrbCountdown] <= 0) {
        t->kind[kOrbCountdown] = 3;
        t->flags |= JTAMA_FLAG_COLLIDE;
    } else {
        --t->kind[kOrbCountdown];
        t->flags &= ~JTAMA_FLAG_COLLIDE;
    }
}

// Makes one orb at the ship with radius 0 and enters it in the owner's list. If no shot is free
// the entry stays null, which the drawing and freeing loops allow for.
JTAMA* OrbCreate(JikiSlotRecord* s, int i) {
    JknoviWork* w = W(s);
    const JknoviComet& c = CometOf(s);
    JTAMA* t = JtamaAllocSecond();
    if (!t) return nullptr;
    t->message = OrbMessage;
    t->update = OrbUpdate;
    t->draw = nullptr;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    t->x = s->x;
    t->y = s->y;
    // Scales the orb's size to its hit radius: 8192 * 24 / 4096 = 48 for the first type's head,
    // and 2867 gives 16 for its tail.
    t->radius = int16_t(c.orbs[i][1] * 24 / 4096);
    t->radiusy = 0;
    t->heading = (c.orbs[i][0] + w->orbangle) & 511;
    t->speed = 0;
    t->power = int16_t(OrbPower(s));
    t->kind[kOrbOffset] = c.orbs[i][0];
    t->kind[kOrbTarget] = c.orbit;
    t->kind[kOrbIndex] = i;
    t->kind[kOrbRadius] = 0;
    t->kind[kOrbCountdown] = 3;
    t->kind[kOrbBase] = c.orbs[i][0];
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_B;  // not colliding until its countdown runs out
    if (w->porb[i]) {
        KRASSERT(!"jknovi: an orb's entry already taken");
    } else {
        w->porb[i] = t;
    }
    return t;
}

// The special's per-frame step of the base: the comet turns while it flies.
void SpecialStep(JikiSlotRecord* s, int) {
    if (s->attack == 1) JknoviOrbTurn(s);
}

// ---- drawing ----
constexpr float kWorld = 0.004068104f;  // Fixed8 to the drawing's units
// This is 256 times kWorld, since a pixel is 256 Fixed8 units. The two must be changed together.
constexpr float kPixel = 1.0414346f;    // a pixel in the drawing's units

// Clamps the alpha, so callers can run a fade past either end.
uint32_t CostumeColour(const JikiSlotRecord* s, int alpha) {
    const uint32_t a = uint32_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha) << 24;
    return a | (s->costume == 0 ? 0x3070FFu : 0xFF3040u);
}

// A quad of a picture through the play-field camera, centred at pixel (x, y), `size` pixels
// across.
void PictureQuad(KRTEXTURE* tex, float x, float y, float size, int angle, int grey) {
    if (!tex || !SceneCamera) return;
    float pos[4];
    CoordVectorSet(pos, int32_t(x * 256.0f), int32_t(y * 256.0f), -1.47f);
    EffectQuad q{};
    q.texture = tex;
    q.camera = 1;
    q.blend = 2;
    q.uRight = q.vBottom = 1.0f;
    q.x = pos[0];
    q.y = pos[1];
    q.z = pos[2];
    q.width = q.height = size * COORD_MODEL_SCALE;
    q.angle = angle;
    // Pictures fade through their colour while alpha stays at 255; a grey of 0 leaves the quad
    // black.
    q.red = q.green = q.blue = uint8_t(grey < 0 ? 0 : grey > 255 ? 255 : grey);
    q.alpha = 255;
    EffectQuadDraw(&q);
}

// The glow ribbon along the orbit behind the head orb, a wider fading band, a soft disc at each
// orb and the special picture on the head.
void SpecialDraw(JikiSlotRecord* s, JknoviWork* w) {
    const JTAMA* head = w->porb[0];
    // Everything here hangs on the head orb, so without it the rest of the comet is not drawn
    // either.
    if (!head) return;
    const JknoviComet& c = CometOf(s);
    const float grow = c.orbit > 0 ? float(head->kind[kOrbRadius]) / float(c.orbit) : 0.0f;
    const float orbit = float(head->kind[kOrbRadius]);
    const float cx = float(s->x) * kWorld, cy = float(s->y) * kWorld;
    // 319 - 512 = -193, so the strip below starts 193 steps behind the head at k = 0 and reaches
    // it at the last k. Alpha and width grow the same way, which makes the tail thin and faint.
    const int span = c.orbs[JKNOVI_ORBS - 1][0] - 512;  // the tail's offset behind the head (negative)
    auto band = [&](int segments, float half, int alpha0, int step) {
        // Room for 16 segments, which need 17 vertex pairs. A band with more would write past the
        // array.
        KRPRIMVERTEX v[2 * 17];
        for (int k = 0; k <= segments; ++k) {
            const int a = (head->heading - span * (segments - k) / segments) & 511;
            const float co = float(Cos9(a)) / 256.0f, si = float(Sin9(a)) / 256.0f;
            const int alpha = alpha0 + step * k;
            const float h = half * float(k + 1) / float(segments + 1);
            const uint32_t col = CostumeColour(s, alpha) | (w->pulse & 32 ? 0x00202020u : 0u);
            v[2 * k] = {cx + co * (orbit - h) * kPixel, cy + si * (orbit - h) * kPixel, -1.47f, 0, 0, col};
            v[2 * k + 1] = {cx + co * (orbit + h) * kPixel, cy + si * (orbit + h) * kPixel, -1.47f, 0, 0, col};
        }
        krPrimitiveDraw(v, nullptr, 2 * (segments + 1), KRPD_TRISTRIP | KRPD_VERTEXCOLOUR | KRPD_WORLD | KRPD_TRANSLUCENT);
    };
    EffectViewScreenSet();
    krDeviceBlendModeSet(2);
    const float half = float(head->radius) * 0.6f * grow;
    // The alpha climbs 32 a step from 0 to 288, and CostumeColour cuts that to 255 at the head.
    band(9, half, 255 - 9 * 32 < 0 ? 0 : 255 - 9 * 32, 32);
    band(16, half * 1.5f, 255 - 16 * 17, 17);
    for (const JTAMA* t : w->porb)
        if (t) JikiDiscDraw(float(t->x) * kWorld, float(t->y) * kWorld, -1.47f, float(t->radius) * grow * kPixel, 200);
    // The pulse wraps at 64, and 64 * 1024 is one full turn, so the head picture spins without a
    // jump at the wrap.
    PictureQuad(w->ptex[JKNOVI_TEX_SPECIAL1], float(head->x) / 256.0f, float(head->y) / 256.0f,
                float(head->radius) * 2.4f * grow, (w->pulse * 1024) & 0xFFFF, 255);
    EffectViewScreenSet();
}

// The ring of eight quads at the bomb's radius, then five staggered waves: eight quads flying
// out and coloured rings widening behind them.
void BombDraw(JikiSlotRecord* s, JknoviWork* w) {
    const int t = w->bombtimer;
    if (t >= JKNOVI_BOMB_FRAMES) return;
    const float size = w->bombsize;
    // Up to frame 84 the brightness follows the ring's size and reaches 255 at 120 pixels. Then it
    // drops by 7 a frame, from 252 at frame 84 to 0 at frame 120, while the quads keep growing.
    const int grey = t < 84 ? int(size * 255.0f / 120.0f) : 840 - 7 * t;
    const float g = t < 84 ? size * 0.529f : float(512 - (840 - 7 * t)) * size * 0.002067f;
    // At the full 120 pixels this is about 32768, half a turn. Shifted right by 7 it becomes 256
    // of 512, so the ring also swings half a turn as it opens.
    const int turn = int(size * 273.07f);
    for (int k = 0; k < 8; ++k) {
        const int a = (k * 64 + (turn >> 7)) & 511;
        PictureQuad(w->ptex[JKNOVI_TEX_BOMB1], w->bombx + size * float(Cos9(a)) / 256.0f,
                    w->bomby + size * float(Sin9(a)) / 256.0f, 2.0f * g, (turn + k * 8192) & 0xFFFF, grey);
    }
    EffectViewScreenSet();
    krDeviceBlendModeSet(2);
    const float cx = w->bombx * kPixel, cy = w->bomby * kPixel;
    for (int group = 0; group < 5; ++group) {
        // Each wave has its own clock: the first starts at frame 30 and the others follow 5 frames
        // apart, the last at frame 50. Its quads fly for 20 frames, and its ring runs from 10 to
        // 74.
        const int n = t - 30 - 5 * group;
        if (n < 0 || n > 74) continue;
        if (n < 20)
            for (int k = 0; k < 8; ++k) {
                const int a = k * 64;
                const float r = float(n) * 6.0f;
                PictureQuad(w->ptex[JKNOVI_TEX_BOMB2], w->bombx + r * float(Cos9(a)) / 256.0f,
                            w->bomby + r * float(Sin9(a)) / 256.0f, 40.0f, 0, (20 - n) * 12);
            }
        if (n >= 10) {
            const float outer = float(n - 9) * 6.7f, inner = n >= 15 ? float(n - 15) * 8.28f : 0.0f;
            const int alpha = 255 - n * 3;
            JikiRingDrawColours(cx, cy, -1.47f, outer * kPixel, inner * kPixel, CostumeColour(s, alpha),
                                CostumeColour(s, 0));
        }
    }
    EffectViewScreenSet();
}

void DrawPlay(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return;
    if (s->attack == 1) SpecialDraw(s, w);
    else if (s->attack == 2) BombDraw(s, w);
}

// The bomb's timer and its hits on the field; 1 when the bomb has run its course.
int BombDamage(JikiSlotRecord* s, JknoviWork* w) {
    if (w->bombtimer >= JKNOVI_BOMB_FRAMES) return 1;
    ++w->bombtimer;
    if (w->bombhits > 0) {
        // The wait makes a hit land on every fourth call, so a bomb of N frames deals at most N /
        // 4 hits, and never more than the 40 it starts with.
        if (w->bombwait > 0) {
            --w->bombwait;
        } else {
            w->bombwait = 3;
            --w->bombhits;
            // The circle is fixed in the play field and does not follow the ship or the drawn
            // ring.
            const HitCircle field{0, 0, 800};
            TekiDamageInCircle(JknoviBombDamage(JikiBothPlaying != 0), s->player & 1, field);
        }
    }
    return 0;
}

void ShotFireHook(const JkCharDef& def, JikiSlotRecord* s) { JknoviShotFire(def, s); }
}  // namespace

const JkCharDef JknoviDef = {"jknovi",
                             sizeof(JknoviWork),
                             kMove,
                             {{1, 2}, {1, 2}},  // half speed while the comet flies
                             &kShots,
                             {30720, -15360},
                             kMotions,
                             int(sizeof kMotions / sizeof kMotions[0]),
                             14,
                             {12, 19},
                             Load,
                             ArchivesFree,
                             Unload,
                             JknoviAttackReset,
                             JknoviAttackStop,
                             JknoviSpecialStart,
                             JknoviSpecialEnd,
                             SpecialStep,
                             JknoviBombStart,
                             JknoviBombRun,
                             ShotFireHook,
                             nullptr,
                             DrawPlay,
                             JknoviSpecialEnd,
                             JknoviSpecialEnd,
                             FrameEnd};

JknoviWork* JknoviWorkOf(JikiSlotRecord* s) { return W(s); }

// With both players in, each hit does about two thirds of the damage, the same cut as the orbs' 50
// to 33.
int JknoviBombDamage(bool both) { return both ? 106 : 160; }

// Only forgets the orbs and does not free them. Orbs still alive at this point would later miss
// their entry in OrbForget and trip its assertion.
void JknoviAttackReset(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return;
    s->burstgap = 3;
    w->hold = 0;
    for (JTAMA*& t : w->porb) t = nullptr;
}

void JknoviShotFire(const JkCharDef& def, JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (w && def.shots) JkShotFan(*def.shots, s, 128, w->ptex[JKNOVI_TEX_SHOT]);
}

int JknoviSpecialStart(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return 1;
    for (int i = 0; i < JKNOVI_ORBS; ++i) OrbCreate(s, i);
    JkMotionRequest(JknoviDef, s, 13);
    // 384 of 512 points straight down, so the comet comes out below the ship.
    w->orbangle = 384;
    w->pulse = 0;
    w->head.specialon = 1;
    if (w->plight2) {
        if (s->costume == 0) krLightColorRGBSet(w->plight2, 0.0f, 0.1f, 0.7f);
        else krLightColorRGBSet(w->plight2, 0.7f, 0.0f, 0.1f);
    }
    GameSoundPlay(LoopCue(s));
    if (s->pbody) krModelDrawModeSet(s->pbody, 3);
    return 1;
}

// May run when no special is on: the orb list is then empty and the remaining steps just restore
// the resting state. JknoviDef uses it for several hooks.
void JknoviSpecialEnd(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return;
    // The loop holds a copy of the pointer, because freeing the orb clears its entry in the list.
    for (JTAMA* t : w->porb)  // each free forgets its orb (message 2)
        if (t) JtamaFree(t);
    SoundStop(LoopCue(s));
    if (w->plight2) krLightColorRGBSet(w->plight2, 0.0f, 0.0f, 0.0f);
    if (s->motion != 20) JkMotionRequest(JknoviDef, s, 0);
    if (s->pbody) krModelDrawModeSet(s->pbody, 1);
    w->head.specialon = 0;
}

void JknoviOrbTurn(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return;
    // Counting down sets the turning direction that the orb offsets rely on for a trailing tail.
    w->orbangle = (w->orbangle - CometOf(s).turn) & 511;
    w->pulse = (w->pulse + 3) & 63;
}

// Returns 0 without touching anything when there is no work block or no bomb left; otherwise it
// spends one and returns 1.
int JknoviBombStart(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    // One bit for each player side. It has to be cleared when the bomb ends or is cut short, in
    // JknoviBombRun or JknoviAttackStop.
    BombActiveBits |= 1u << (s->player & 1);
    s->invincible = JKNOVI_BOMB_INVINCIBLE;
    JikiBarrierStart(s);
    JkMotionRequest(JknoviDef, s, 12);
    w->bombpose = 110;
    // The drawn ring stays where the bomb was dropped, so the position is copied here in pixels.
    // The sparks start from the ship's current place instead.
    w->bombx = float(s->x) / 256.0f;
    w->bomby = float(s->y) / 256.0f;
    w->bombsize = 0.0f;
    w->bombgrow = 12.53f;
    w->bombwait = 3;
    w->bombhits = 40;
    w->bombtimer = 0;
    TamaBombClear(s->player & 1);
    s->ringcount = 0;
    s->ring = 1;
    GameSoundPlay(4877);
    GameSoundPlay(4865);
    GameSoundPlay(uint32_t(0x12800 + ((krRand() >> 15) & 1)));
    return 1;
}

int JknoviBombRun(JikiSlotRecord* s) {
    JknoviWork* w = W(s);
    if (!w) return 1;
    // Taken before BombDamage advances the timer, so the sounds and sparks see frame 0 on the
    // first run.
    const int t = w->bombtimer;
    if (w->bombpose > 0 && --w->bombpose == 0) JkMotionRequest(JknoviDef, s, 0);
    // The ring widens by a shrinking step and stops at 120 pixels (its steps sum toward 125).
    w->bombsize += w->bombgrow;
    if (w->bombsize > 120.0f) w->bombsize = 120.0f;
    w->bombgrow *= 0.9f;
    // Sounds on frames 30, 35 and so on to 65, eight times in all.
    if (t >= 30 && t <= 65 && t % 5 == 0) GameSoundPlay(4866);
    if (t < 40)
        for (int k = 0; k < 2; ++k) {
            // The direction sweeps 3 of 120 parts a frame, one full turn in the 40 frames, with a
            // spread of 12 parts (36 degrees) either way. Early values are negative and the mask
            // wraps them.
            const int a = ((3 * t - 12 + R16() * 25 / 65536) * 512 / 120) & 511;
            // 5 to 50, which times a full sine of 256 is a start speed of 5 to 50 pixels a frame
            // before drag.
            const int speed = 5 + R16() * 46 / 65536;
            JknoviBombSparkAdd(s, s->x + 32 * Sin9(a), s->y + 32 * Cos9(a), Sin9(a) * speed, Cos9(a) * speed);
        }
    if (!BombDamage(s, w)) return 0;
    BombActiveBits &= ~(1u << (s->player & 1));
    return 1;
}

// Cuts an attack short from outside. The special must end before its state is cleared, so that its
// orbs, loop sound and light go with it; a bomb only has its active bit to give back.
void JknoviAttackStop(JikiSlotRecord* s) {
    if (!W(s) || s->mode == 1) return;
    if (s->attack == 1) {
        JknoviSpecialEnd(s);
        JkMotionRequest(JknoviDef, s, 0);
    } else if (s->attack == 2) {
        BombActiveBits &= ~(1u << (s->player & 1));
    }
    s->attack = 0;
    JtamaFreeOwner(s);
}

void JknoviSparkAdd(JikiSlotRecord* s, int32_t x, int32_t y) {
    JknoviWork* w = W(s);
    if (!w) return;
    // The draws go into locals one by one because C++ leaves the order of evaluating call
    // arguments open, and the random sequence would otherwise depend on the compiler.
    const int a = R16() & 511;
    const int vx = RandIn(-200, 200);
    const int vy = RandIn(-300, -100);
    const int life = RandIn(15, 20);
    // Starts the spark 16 pixels from the given point in a random direction, drifting downwards at
    // about 0.4 to 1.2 pixels a frame.
    SparkStart(OrbSparks(w), x + 16 * Cos9(a), y + 16 * Sin9(a), vx, vy, life);
}

void JknoviBombSparkAdd(JikiSlotRecord* s, int32_t x, int32_t y, int32_t vx, int32_t vy) {
    JknoviWork* w = W(s);
    if (!w) return;
    SparkStart(BombSparks(w), x, y, vx, vy, RandIn(70, 90));
}
