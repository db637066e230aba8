/*
 * Runs one character, rows 3 and 7, on the shared base: loading, an aimed fan of shots, a steered
 * summon attack and a timed bomb. The base reaches it through the callback table filled in DefOf,
 * and each player's state sits in the JkmarvWork behind s->pwork. The special moves through phases
 * 0 opening, 1 steering, 2 firing and 3 idle; steering records a trail ring from which the summons
 * take their places. Summons are shots with their own update and draw callbacks, so they can
 * outlive the phases that made them. The bomb counts on the same w->timer as the special, so a
 * running special has to be stopped before the bomb starts.
 */
#include "src/game/jkmarv.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jtama.h"
#include "src/game/noise.h"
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
#include "src/media/jkmarvmedia.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// ---- tables ----
// The fan of three by row (3, 7) and tension: {dx, dy, power, kind, heading (unused: the fan
// turns with the aim)}; kinds {scale, radius, origin, flags} 0 and 2 are not fired by this ship.
constexpr JkShotEntry kFan[2][2][3] = {
    {{{0, -50, 20, 1, 0}, {-16, -18, 20, 1, 0}, {16, -18, 20, 1, 0}},
     {{0, -54, 26, 3, 0}, {-25, -8, 26, 3, 0}, {25, -8, 26, 3, 0}}},
    {{{0, -50, 13, 1, 0}, {-16, -18, 13, 1, 0}, {16, -18, 13, 1, 0}},
     {{0, -54, 15, 3, 0}, {-25, -8, 15, 3, 0}, {25, -8, 15, 3, 0}}},
};
constexpr JkShotKind kShotKind[4] = {
    {0.74f, 10, 14, 54, 0}, {1.0f, 14, 14, 54, 0}, {0.74f, 16, 14, 54, 0}, {1.0f, 24, 27, 69, 0}};
// Builds one row's table from its two tension entries. The rows share positions, kinds and
// callbacks and differ only in power: 20 and 26 for the first, 13 and 15 for the second.
constexpr JkShotTable FanOf(int r) {
    return {{{kFan[r][0], 3, 5120, 3, 0, JKMARV_CUE_SHOT}, {kFan[r][1], 3, 9216, 2, 0, JKMARV_CUE_SHOT_HIGH}},
            kShotKind,
            32,
            128,
            true,
            JkboskShotMessage,
            JtamaSpriteShotUpdate};
}
// Index 0 serves row 3 and index 1 row 7, the same mapping the power functions below make.
constexpr JkShotTable kShots[2] = {FanOf(0), FanOf(1)};

// Request 13 enters at frame 716 and then loops from 742. JkmarvSpecialStop compares the body's
// frame with 741 to tell whether that loop was reached before it asks for 19, so these frames and
// that test must change together.
constexpr JkMotionRow kMotions[] = {
    // request, state, start, end, loop, next, fade, after
    {0, 0, 0, 32, 0, -1, 10, 0},       {14, 0, 0, 32, 0, -1, 10, 0},    {15, 0, 0, 32, 0, -1, 10, 0},
    {16, 0, 0, 32, 0, -1, 10, 0},      {17, 0, 0, 32, 0, -1, 10, 0},    {1, 2, 70, 102, 70, -1, 10, 0},
    {3, 4, 174, 206, 174, -1, 10, 0},  {5, 6, 278, 310, 278, -1, 10, 0}, {7, 8, 382, 414, 382, -1, 10, 0},
    {9, 9, 452, 0, 0, -1, 10, 0},      {12, 12, 604, 704, 0, 0, 10, 0},  {13, 13, 716, 837, 742, -1, 10, 0},
    {18, 18, 528, 576, 0, 0, 10, 0},   {19, 19, 838, 854, 0, 0, 3, 741}, {20, 20, -1, 0, 0, -1, 0, 0},
};

// Steering step by the low four direction bits, in 1/256 pixel: bit 0 is +y, bit 1 -y, bit 2 -x,
// bit 3 +x. A straight step is 2304, or 9 pixels a frame; diagonals use 1620 an axis, which keeps
// the overall speed about equal. Opposed or triple directions give no movement.
constexpr int32_t kSteer[16][2] = {{0, 0},         {0, 2304},     {0, -2304}, {0, 0},
                                   {-2304, 0},     {-1620, 1620}, {-1620, -1620}, {0, 0},
                                   {2304, 0},      {1620, 1620},  {1620, -1620},  {0, 0},
                                   {0, 0},         {0, 0},        {0, 0},         {0, 0}};
// By row (3, 7), then by type: the single summon first, then each of the five.
constexpr int kSummonPower[2][2] = {{80, 30}, {150, 70}};
// First the start frame counted from bomb frame 61, then x in pixels: the centre column at 61, the
// inner pair at 71 and the outer pair at 81.
constexpr int kColumnKey[5][3] = {{0, 0, 0}, {10, -116, 1}, {10, 115, 2}, {20, -223, 3}, {20, 222, 4}};
// Strike centres in pixels, alternating sides while y climbs from -300 to 300; StrikeStart
// scatters each one around its place.
constexpr int kStrikePlace[6][2] = {{150, -300}, {-150, -180}, {150, -60}, {-150, 60}, {150, 180}, {-150, 300}};

// A 16-bit draw. R16() * n / 65536 scales it to 0..n-1, so a factor of 2001 yields 0..2000.
int R16() { return int(krRand() & 0xFFFF); }
// A full turn is 512 steps. The mask also wraps negative angles, so callers may pass any sum, and
// a quarter turn is 128.
int Sin9(int a) { return GameSineTable[a & 511]; }
int Cos9(int a) { return GameSineTable[(a + 128) & 511]; }
// Start and stop both derive the looping cue from here, so the sound that is stopped is the one
// that was started.
uint32_t LoopCue(const JikiSlotRecord* s) { return s->costume == 0 ? 62083 : 62115; }

JkmarvWork* W(JikiSlotRecord* s) { return static_cast<JkmarvWork*>(s->pwork); }

void Load(JikiSlotRecord* s);
void ArchivesFree(JikiSlotRecord* s);
void Unload(JikiSlotRecord* s);
void DrawPlay(JikiSlotRecord* s);

// The initialisers match JkCharDef by position; a member moved or added there has to be mirrored
// here.
constexpr JkCharDef DefOf(const char* name, const JkShotTable* shots) {
    return {name,
            sizeof(JkmarvWork),
            JikiMoveTable,
            {{0, 1}, {0, 1}},  // the summon's opening and steering hold the ship still
            shots,
            {30720, -15360},
            kMotions,
            int(sizeof kMotions / sizeof kMotions[0]),
            14,
            {12, 13},
            Load,
            ArchivesFree,
            Unload,
            JkmarvAttackReset,
            JkmarvAttackStop,
            JkmarvSpecialStart,
            JkmarvSpecialStop,
            JkmarvSpecialStep,
            JkmarvBombStart,
            JkmarvBombRun,
            JkmarvShotFire,
            JkmarvAim,
            DrawPlay,
            JkmarvSpecialEnd};
}
}  // namespace

// The two definitions differ only in their shot table. The motion requests below pass JkmarvDef
// for either row, which works because both point at the same kMotions.
const JkCharDef JkmarvDef = DefOf("jkmarv", &kShots[0]);
const JkCharDef JkmarvSmallDef = DefOf("jkmarv", &kShots[1]);

JkmarvWork* JkmarvWorkOf(JikiSlotRecord* s) { return W(s); }

// Reads the first shot of the fan, which stands for all three since their powers are equal. With
// both players in, two thirds remain, rounded down: 20 becomes 13 and 26 becomes 17.
int JkmarvShotPower(int row, bool high, bool both) {
    const int p = kFan[row == 7 ? 1 : 0][high ? 1 : 0][0].power;
    return both ? p * 2 / 3 : p;
}
// Any type other than 0 sends five summons, so each is weaker. Row 3 gives 80 or 30 alone, 53 or
// 20 with both players in.
int JkmarvSummonPower(int row, int type, bool both) {
    const int p = kSummonPower[row == 7 ? 1 : 0][type ? 1 : 0];
    return both ? p * 2 / 3 : p;
}
// Damage of a single bomb tick, not of the whole bomb; JkmarvBombRun applies it repeatedly.
int JkmarvBombDamage(int row, bool both) {
    const int d = row == 7 ? 150 : 260;
    return both ? d * 2 / 3 : d;
}


namespace {
// ---- loading ----
void SummonModelsCreate(JikiSlotRecord* s) {
    // Only empty slots are filled, so this can run at every attack reset without loading anything
    // twice. Media that is absent leaves a null pointer, which the users of these arrays check
    // for.
    JkmarvWork* w = W(s);
    const JkmarvMediaSet& set = JkmarvMediaOf(s->chara, s->costume);
    for (int i = 0; i < JKMARV_TEXTURES; ++i)
        if (!w->ptex[i] && krFileEntrySearchByID(set.textures[i])) w->ptex[i] = krTextureGetByID(set.textures[i]);
    // Has to agree with SummonCount, or a summon would have no model to show.
    const int n = s->type == 0 ? 1 : 5;
    // The model may be listed under its plain number or under the one with the top bit set; either
    // entry will do.
    const bool have = krFileEntrySearchByID(JKMARV_SUMMON_MODEL | 0x80000000u) || krFileEntrySearchByID(JKMARV_SUMMON_MODEL);
    for (int i = 0; i < n; ++i) {
        if (w->psummonmodel[i] || !have) continue;
        w->psummonmodel[i] = CoordModelCreate(JKMARV_SUMMON_MODEL, -1.51f);
        if (w->psummonmodel[i]) {
            const KRQUATERNION field{0.0f, -0.866f, -0.5f, 0.0f};
            w->psummonmodel[i]->quat = field;
            // Models stay hidden until JkmarvSummonCreate shows them.
            krObjectVisibleSet(w->psummonmodel[i], 0);
        }
    }
    // The single summon's two rings (the ring models by player, in the stage's common archive).
    const uint32_t ring = s->player == 0 ? 0x100E0417u : 0xE0417u;
    if (s->type == 0 && (krFileEntrySearchByID(ring) || krFileEntrySearchByID(ring | 0x80000000u)))
        for (KROBJECT*& m : w->pring)
            if (!m && (m = CoordModelCreate(ring, -1.51f)) != nullptr) krObjectVisibleSet(m, 0);
    // Phase 3 is idle: the special step does nothing and JkmarvBombStart has no special to stop.
    w->phase = 3;
}

// Each pointer is nulled after its release, so a second call is harmless and SummonModelsCreate
// can fill the slots again.
void SummonModelsFree(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return;
    for (KRTEXTURE*& t : w->ptex) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    for (KROBJECT*& m : w->psummonmodel) {
        if (m) krObjectDestroy(m);
        m = nullptr;
    }
    for (KROBJECT*& m : w->pring) {
        if (m) krObjectDestroy(m);
        m = nullptr;
    }
}

// Loads the archives first, then the body that comes from them. The textures and summon models are
// not made here but at the attack reset.
void Load(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    const JkmarvMediaSet& set = JkmarvMediaOf(s->chara, s->costume);
    w->commonarchive = krFileArchiveLoad(JKMARV_COMMON_ARCHIVE);
    s->archive = krFileArchiveLoad(set.archive);
    s->motion = 0;
    JkBodyLoad(s, set.models[0], set.models + 1, JKMARV_MOTIONS);
    if (s->pbody && s->chara == 7) CoordObjectScaleSet(s->pbody, 0.85f, 0.85f, 0.85f);
}

void ArchivesFree(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    // The common archive's handle lives in the work block, so without one only null can be passed.
    JkArchivesFree(s, w ? &w->commonarchive : nullptr);
}

// Models and textures go first, then the shared graphics, and the archives last.
void Unload(JikiSlotRecord* s) {
    SummonModelsFree(s);
    JikiGraphicsFree(s);
    ArchivesFree(s);
}
}  // namespace

void JkmarvAttackReset(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return;
    s->burstgap = 3;
    // 128 is straight ahead, the heading that JkmarvAim drifts back to.
    w->aim = 128;
    w->head.specialon = 0;
    if (w->pcard) krSpriteDestroy(w->pcard);
    w->pcard = nullptr;
    // The summon pointers are only forgotten here, not freed; freeing live summons is the job of
    // JkmarvSpecialStop.
    for (JTAMA*& p : w->psummon) p = nullptr;
    // 80 marks a strike as idle: the bomb's step and its drawing both skip frames from 80 on.
    for (JkmarvStrike& st : w->strikestate) st.frame = 80;
    SummonModelsCreate(s);
}

// ---- aim and the normal shot ----

void JkmarvAim(JikiSlotRecord* s, int bits) {
    JkmarvWork* w = W(s);
    if (!w) return;
    // A negative value asks for the real pad; other values are taken as direction bits.
    if (bits < 0) bits = JikiPadDirection(s);
    // The aim turns 2 steps a frame and stays within 79..177, which is 49 either side of 128. From
    // the centre the limit is reached in 25 frames, the last step being cut short.
    if (bits & 4) w->aim = w->aim + 2 > 177 ? 177 : w->aim + 2;
    if (bits & 8) w->aim = w->aim - 2 < 79 ? 79 : w->aim - 2;
    const int dir = bits & 15;
    // Moving purely along y without the shot bit brings the aim back. The clamp keeps an odd value
    // from swinging past the centre: 129 goes to 128, not 127.
    if ((dir == 1 || dir == 2) && !(bits & KRPAD_SHOT)) {
        if (w->aim < 128) w->aim = w->aim + 2 > 128 ? 128 : w->aim + 2;
        else if (w->aim > 128) w->aim = w->aim - 2 < 128 ? 128 : w->aim - 2;
    }
}

void JkmarvShotFire(const JkCharDef& def, JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    // The table comes from the definition passed in, so one function serves both rows.
    if (w && def.shots) JkShotFan(*def.shots, s, w->aim, w->ptex[0]);
}

// ---- the summon special attack ----

namespace {
int SummonCount(const JikiSlotRecord* s) { return s->type == 0 ? 1 : 5; }

void CardFree(JkmarvWork* w) {
    if (w->pcard) krSpriteDestroy(w->pcard);
    w->pcard = nullptr;
}

// Scales one draw to 0..999 and picks by stage. In the default case 0..3 gives 7, 4..50 gives 1
// and the rest 0; stage 5 splits the middle band, 4..33 giving 6 and 34..63 giving 5.
int CardPick() {
    const int r = R16() * 1000 / 65536;
    switch (GameStage) {
    case 2: return r <= 3 ? 8 : r <= 50 ? 2 : 0;
    case 3: return r <= 3 ? 9 : r <= 50 ? 3 : 0;
    case 4: return r <= 3 ? 10 : r <= 50 ? 4 : 0;
    case 5: return r <= 3 ? 11 : r <= 33 ? 6 : r >= 64 ? 0 : 5;
    default: return r <= 3 ? 7 : r <= 50 ? 1 : 0;
    }
}

void CardPlace(JikiSlotRecord* s, JkmarvWork* w) {
    if (!w->pcard) return;
    const int t = w->cardtimer;
    // Slides in over frames 0 to 10 and out again by 20: the extra distance is 80 at frame 0, 0 at
    // frame 10 and 80 at frame 20, on top of the resting place 194 pixels from the middle.
    int out = t <= 10 ? 80 - t * 8 : (t - 10) * 8;
    if (out < 0) out = 0;
    const int side = s->player == 0 ? -1 : 1;
    const int32_t x = (side * 194 + side * out) * 256, y = 279 * 256;
    // The axes are exchanged: field y sets the sprite's x and field x its y, around the point 320,
    // 240. The angle offset of three quarters of a turn matches the picture to that.
    w->pcard->x = int32_t(float(y) * COORD_SCREEN_K + 320.0f);
    w->pcard->y = int32_t(float(x) * COORD_SCREEN_K + 240.0f);
    w->pcard->z = 1.0f / 0.6f;
    w->pcard->angleOffset = 0xC000;
}

void CardStep(JikiSlotRecord* s, JkmarvWork* w) {
    if (!w->pcard) return;
    // The timer waits at 10 for as long as specialon is set. SpecialSteer sets it to 11 on
    // release, which lets the slide out begin.
    if (w->cardtimer == 10 && w->head.specialon) {  // it stays at its place while steering
        CardPlace(s, w);
        return;
    }
    if (++w->cardtimer > 20) {
        CardFree(w);
        return;
    }
    CardPlace(s, w);
}

// Code 1 allocates the zeroed work block and code 2 releases it.
void SummonMessage(JTAMA* t, int code) {
    if (code == 1) {
        t->pwork = krMallocMalloc("jtama", sizeof(JkmarvSummonWork), __LINE__);
        if (t->pwork) std::memset(t->pwork, 0, sizeof(JkmarvSummonWork));
    } else if (code == 2) {
        auto* sw = static_cast<JkmarvSummonWork*>(t->pwork);
        if (t->powner && t->powner->pwork && sw && sw->index >= 0 && sw->index < 5) {
            JkmarvWork* w = W(t->powner);
            // The slot is cleared only if it still names this shot, because a reset may have
            // emptied it and a newer summon may have taken it.
            if (w->psummon[sw->index] == t) w->psummon[sw->index] = nullptr;
        }
        krMallocFree(t->pwork);
        t->pwork = nullptr;
    }
}

// One frame of a summon's life: 1 while it lives.
int SummonStep(JTAMA* t, JkmarvSummonWork* sw) {
    JikiSlotRecord* s = t->powner;
    JkmarvWork* w = W(s);
    // The first six frames pass at size 0, so the picture and ring appear before the model does.
    const int a = ++sw->age - 6;
    float size;
    // The single summon grows over a 1..9, holds 0.5625 up to 94, shrinks until 110 and ends at
    // 111, which is its 117th update. The shrink starts from (111 - 95) * 0.03515625 = 0.5625, so
    // there is no jump.
    if (s->type == 0) {
        if (a <= 0) size = 0.0f;
        else if (a <= 9) size = float(a) * 0.05625f;
        else if (a <= 94) size = 0.5625f;
        else if (a <= 110) size = float(111 - a) * 0.03515625f;
        else size = -1.0f;
    } else {
        // The same curve, shorter, for the five: it holds 0.375 from a 8 to 31, shrinks until 47
        // and ends at 48, the 54th update.
        if (a <= 0) size = 0.0f;
        else if (a <= 7) size = float(a) * 0.046875f;
        else if (a <= 31) size = 0.375f;
        else if (a <= 47) size = float(48 - a) * 0.0234375f;
        else size = -1.0f;
    }
    KROBJECT* m = w ? w->psummonmodel[sw->index] : nullptr;
    // A negative size means the life is over. The models belong to the work block and are reused,
    // so they are hidden rather than destroyed, and the caller frees the shot.
    if (size < 0.0f) {
        if (m) krObjectVisibleSet(m, 0);
        if (w && s->type == 0)
            for (KROBJECT* r : w->pring)
                if (r) krObjectVisibleSet(r, 0);
        return 0;
    }
    if (w && s->type == 0 && a >= 1) {
        // The spin starts at 800 and, from frame 10, loses 7/512 of itself each frame.
        if (a >= 10) w->ringturn = w->ringturn * 505 / 512;
        w->ringangle += w->ringturn;
        w->ringsize += w->ringgrow;
        // Growth starts at 100 and loses 17/512 a frame, so the ring size levels off toward 100 *
        // 512 / 17, about 3012.
        w->ringgrow = w->ringgrow * 495.0f / 512.0f;
        for (int i = 0; i < 2; ++i) {
            KROBJECT* r = w->pring[i];
            if (!r) continue;
            if (a == 1) krObjectVisibleSet(r, 1);
            const float k = w->ringsize * 0.0005f * (i == 0 ? 700.0f : 600.0f) / 256.0f;
            CoordObjectScaleSet(r, k, k, k);
            const float behind = (i == 0 ? 13.0f : 3.0f) * w->ringsize * 0.0005f;
            CoordObjectPosSet(r, t->x, t->y - int32_t(behind * 256.0f), -1.51f);
            // The two rings turn in opposite directions.
            krObjectEulerSet(r, 4000, (i == 0 ? 1 : -1) * (w->ringangle / 2), 0);  // 0.3835 rad of tilt
        }
    }
    // The hit radius follows the visible size: 0.5625 gives 47 pixels and 0.375 gives 31 after
    // truncation, just under the caps. During the first six frames it is 0.
    int r = int(size * 85.333f);
    const int cap = s->type == 0 ? 48 : 32;
    t->radius = int16_t(r > cap ? cap : r);
    if (m) {
        krObjectVisibleSet(m, 1);
        CoordObjectPosSet(m, t->x, t->y, -1.51f);
        CoordObjectScaleSet(m, size, size, size);
        krObjectEulerSet(m, 0, sw->age * 384, 0);
    }
    return 1;
}

// The summon picture: fades in over 6 frames, holds 8, fades out over 16; its two sizes grow by
// 0.3 and 0.8 a frame up to 3.2 (stepped once a frame by the summon's update).
void SummonPictureStep(JkmarvSummonWork* sw) {
    ++sw->piccounter;
    // From the starting sizes 0.2 and 0.4, the first picture needs about ten frames to reach 3.2
    // and the second four.
    sw->picsize[0] = sw->picsize[0] + 0.3f > 3.2f ? 3.2f : sw->picsize[0] + 0.3f;
    sw->picsize[1] = sw->picsize[1] + 0.8f > 3.2f ? 3.2f : sw->picsize[1] + 0.8f;
}

void SummonUpdate(JTAMA* t) {
    auto* sw = static_cast<JkmarvSummonWork*>(t->pwork);
    // Checked before SummonStep, which reads the owner and its work block without testing them.
    if (!sw || !sw->active || !t->powner || !t->powner->pwork) {
        JtamaFree(t);
        return;
    }
    if (!SummonStep(t, sw)) {
        sw->active = 0;
        JtamaFree(t);
        return;
    }
    SummonPictureStep(sw);
    // The summon can hit only on every third update (0, 3, 6 and so on), so its power counts per
    // hit, not per frame.
    if (sw->frame % 3 == 0) t->flags |= JTAMA_FLAG_COLLIDE;
    else t->flags &= uint16_t(~JTAMA_FLAG_COLLIDE);
    ++sw->frame;
}

void SummonDraw(JTAMA* t) {
    auto* sw = static_cast<JkmarvSummonWork*>(t->pwork);
    if (!sw) return;
    JikiSlotRecord* s = t->powner;
    JkmarvWork* w = s ? W(s) : nullptr;
    const int c = sw->piccounter;
    // Integer ramp: counter 3 gives 127, 6 to 13 give 255, 22 gives 127 again, and from 30 the
    // pictures are skipped.
    const int grey = c < 6 ? c * 255 / 6 : c < 14 ? 255 : c < 30 ? (30 - c) * 255 / 16 : 0;
    if (w && grey > 0 && SceneCamera) {
        float pos[4];
        CoordVectorSet(pos, t->x, t->y, -1.47f);
        const float scale = s->type == 1 ? 0.7f : 1.0f;
        for (int i = 0; i < 2; ++i) {
            EffectQuad q{};
            q.texture = w->ptex[2 + i];
            if (!q.texture) continue;
            q.x = pos[0];
            q.y = pos[1];
            q.z = pos[2];
            q.camera = 1;
            q.blend = 2;
            q.uRight = q.vBottom = 1.0f;
            q.width = q.height = sw->picsize[i] * scale * 0.0032f;
            // The second picture turns against the first.
            q.angle = (sw->age * 700 * (i ? -1 : 1)) & 0xFFFF;
            q.red = q.green = q.blue = uint8_t(grey);
            q.alpha = 255;
            EffectQuadDraw(&q);
        }
        // The quads used the scene camera; the ring below needs the screen view back.
        EffectViewScreenSet();
    }
    // The ring shows for the first 51 updates only, while a single summon lives on for much
    // longer.
    if (sw->age < 46 + 6) {
        // This factor is 1.0414346 / 256: positions are in 1/256 pixel, whereas the radii are
        // whole pixels and take 1.0414346 directly.
        const float k = 0.004068104f;
        krDeviceBlendModeSet(2);
        JikiRingDraw(float(t->x) * k, float(t->y) * k, -1.47f, float(t->radius) * 1.0414346f,
                     float(t->radius + 12) * 1.0414346f, 160);
    }
}

void SpecialOpen(JkmarvWork* w) {
    const int t = w->timer;
    for (int k = 0; k < 5; ++k) {
        // Every glyph turns by 8 a frame at first and then by 1; each slows one frame after the
        // one before it.
        w->glyphangle[k] -= t < 10 + k ? 8 : 1;
        w->spin1[k] = uint8_t(w->spin1[k] + 2);
        w->spin2[k] = uint8_t(w->spin2[k] - 1);
    }
    // The ring closes from 96 pixels to 39 at frame 9, then stands at 32.
    w->glyphradius = t <= 9 ? (96 - t * 64 / 10) * 256 : 32 * 256;
    // The second ring opens from 0 at frame 10 to 32 pixels at frame 20, the value that is then
    // fixed as 8192.
    if (t >= 10) w->glyphfade = ((t - 10) * 32 / 10) * 256;
    if (t < 20) {
        ++w->timer;
    } else {
        w->glyphfade = 8192;
        w->phase = 1;
    }
}

void SpecialSteer(JikiSlotRecord* s, JkmarvWork* w, int bits) {
    for (int k = 0; k < 5; ++k) {
        w->glyphangle[k] -= 1;
        w->spin1[k] = uint8_t(w->spin1[k] + 2);
        w->spin2[k] = uint8_t(w->spin2[k] - 1);
    }
    if (bits < 0) bits = JikiPadDirection(s);
    // trail indexes the newest point of the 64-entry ring; higher indices, wrapped, are older.
    const int i = w->trail;
    int32_t x = w->trailx[i] + kSteer[bits & 15][0], y = w->traily[i] + kSteer[bits & 15][1];
    const int32_t lo = JikiFieldXLimits[0] * 256, hi = JikiFieldXLimits[1] * 256;
    x = x < lo ? lo : x > hi ? hi : x;
    // 0x13000 is 304 pixels in 1/256 units.
    y = y < -0x13000 ? -0x13000 : y > 0x13000 ? 0x13000 : y;
    // A point is stored only when the position changed. Standing still therefore doesn't push the
    // old points out, and the following rings keep their spacing along the path.
    if (x != w->trailx[i] || y != w->traily[i]) {
        w->trail = (w->trail + 63) & 63;
        w->trailx[w->trail] = x;
        w->traily[w->trail] = y;
    }
    // Letting go of the shot button fires. Clearing attack ends the steering rings, summon 0
    // appears at once, and the timer restarts because phase 2 counts from 0.
    if (!(GameInput[s->player & 1].held & KRPAD_SHOT)) {
        s->attack = 0;
        if (w->pcard) w->cardtimer = 11;  // the card leaves
        SoundStop(LoopCue(s));
        w->head.specialon = 0;
        s->motion = 20;
        JkmarvSummonCreate(s, 0);
        w->timer = 0;
        w->phase = 2;
    }
}

void SpecialFire(JikiSlotRecord* s, JkmarvWork* w) {
    const int t = w->timer;
    // The other four follow at frames 8, 16, 24 and 32. The trail no longer moves in this phase,
    // so they appear along the path as it was steered.
    if (s->type == 1 && t > 0 && t % 8 == 0 && t / 8 <= 4) JkmarvSummonCreate(s, t / 8);
    const int last = s->type == 0 ? 10 : 65;
    if (t < last) ++w->timer;
    else JkmarvSpecialEnd(s);
}

void SpecialDraw(JikiSlotRecord* s, JkmarvWork* w) {
    const int n = SummonCount(s);
    const float k = 0.004068104f;
    krDeviceBlendModeSet(2);
    for (int i = 0; i < n; ++i) {
        // The same step of 8 entries as in JkmarvSummonCreate, so each ring marks the spot where
        // its summon will appear.
        const int e = (w->trail + 8 * i) & 63;
        // With five summons, the leading ring is larger and brighter than the ones behind it.
        float r = float(w->glyphradius) / 256.0f * (s->type == 1 && i == 0 ? 1.3f : 1.0f);
        const int grey = s->type == 1 && i == 0 ? 200 : 128;
        JikiRingDraw(float(w->trailx[e]) * k, float(w->traily[e]) * k, -1.47f, r * 1.0414346f,
                     (r + 6.0f) * 1.0414346f, grey);
        if (w->glyphfade > 0)
            JikiRingDraw(float(w->trailx[e]) * k, float(w->traily[e]) * k, -1.47f,
                         float(w->glyphfade) / 256.0f * 1.0414346f, float(w->glyphfade) / 256.0f * 1.0414346f + 4.0f,
                         96);
    }
}
}  // namespace

int JkmarvSpecialStart(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return 0;
    // Refuses while a summon is still alive: the phases end sooner than the summons do (10 frames
    // against 117 updates for the single one), and each index has just one model and one pointer.
    for (int i = 0; i < SummonCount(s); ++i)
        if (w->psummon[i]) return 0;
    w->trail = 0;
    // The whole ring is filled with the point 54 pixels ahead of the ship, so the older entries
    // are valid before any steering and all rings start together.
    for (int i = 0; i < 64; ++i) {
        w->trailx[i] = s->x;
        w->traily[i] = s->y + 0x3600;
    }
    for (int k = 0; k < 5; ++k) {
        w->glyphangle[k] = 9 * k;
        w->spin1[k] = uint8_t(30 * k);
        w->spin2[k] = uint8_t(30 * k + 128);
    }
    w->glyphradius = 0x6000;
    w->glyphfade = 0;
    w->timer = 0;
    w->head.specialon = 1;
    CardFree(w);
    (void)CardPick();  // one card picture in the built media: the draw is spent, the choice unused
    if (w->ptex[1]) {
        w->pcard = krSpriteCreate();
        if (w->pcard) {
            krMaterialTextureSet(w->ptex[1], w->pcard->mat);
            krMaterialRectSet(w->pcard->mat, 0, 0, 128, 64);
            w->pcard->flags |= KRSP_DISP | (s->player == 0 ? KRSP_MIRROR_X : 0u);
            w->pcard->originX = 40;
            w->pcard->originY = 32;
        }
    }
    w->cardtimer = 0;
    CardPlace(s, w);
    w->phase = 0;
    GameSoundPlay(LoopCue(s));
    JkMotionRequest(JkmarvDef, s, 13);
    return 1;
}

void JkmarvSpecialStep(JikiSlotRecord* s, int bits) {
    JkmarvWork* w = W(s);
    if (!w) return;
    // Phase 3 has no work of its own; only the card is still stepped.
    switch (w->phase) {
    case 0: SpecialOpen(w); break;
    case 1: SpecialSteer(s, w, bits); break;
    case 2: SpecialFire(s, w); break;
    default: break;
    }
    // Runs after the phase, so a release in this frame already moves the card.
    CardStep(s, w);
}

// The soft end: phases, loop sound and card stop, but living summons carry on to the end of their
// life.
void JkmarvSpecialEnd(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return;
    w->phase = 3;
    // Only the special's own state 1 is cleared; a bomb's 2 has to survive, since starting a bomb
    // can end the special.
    s->attack = s->attack == 1 ? 0 : s->attack;
    SoundStop(LoopCue(s));
    w->head.specialon = 0;
    CardFree(w);
}

// The hard stop: frees the summons as well and returns the body to a normal motion.
void JkmarvSpecialStop(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return;
    for (JTAMA*& t : w->psummon) {
        if (t) JtamaFree(t);
        t = nullptr;
    }
    // Hidden here because freed summons no longer run SummonStep, which would otherwise hide them.
    for (KROBJECT* m : w->psummonmodel)
        if (m) krObjectVisibleSet(m, 0);
    for (KROBJECT* m : w->pring)
        if (m) krObjectVisibleSet(m, 0);
    JkmarvSpecialEnd(s);
    if (s->motion != 19) {
        // The frame is 16.16 fixed point. Past 741 the body is in the summon loop and needs
        // closing motion 19; from an earlier frame, or without a body, motion 0 will do.
        if (s->pbody && (krMotionFrameGet(s->pbody) >> 16) > 741) JkMotionRequest(JkmarvDef, s, 19);
        else JkMotionRequest(JkmarvDef, s, 0);
    }
}

JTAMA* JkmarvSummonCreate(JikiSlotRecord* s, int index) {
    JkmarvWork* w = W(s);
    JTAMA* t = JkShotNew(s, true, SummonMessage, SummonUpdate);
    if (!t) return nullptr;
    t->draw = SummonDraw;
    // Allocates the work block that is filled further down, so it has to come first.
    SummonMessage(t, 1);
    // The place is read once; with speed 0 the summon stays there.
    const int e = (w->trail + 8 * index) & 63;
    t->x = w->trailx[e];
    t->y = w->traily[e];
    t->radius = 1;
    t->radiusy = 0;
    // The power is fixed at creation, so a change in who is playing affects later summons only.
    t->power = int16_t(JkmarvSummonPower(s->chara, s->type, JikiBothPlaying != 0));
    t->flags = JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_A;
    t->heading = 128;
    t->speed = 0;
    w->psummon[index] = t;
    if (auto* sw = static_cast<JkmarvSummonWork*>(t->pwork)) {
        sw->index = index;
        sw->active = 1;
        sw->picsize[0] = 0.2f;
        sw->picsize[1] = 0.4f;
        sw->picsize[2] = 0.15f;
    }
    if (KROBJECT* m = w->psummonmodel[index]) {
        CoordObjectPosSet(m, t->x, t->y, -1.51f);
        CoordObjectScaleSet(m, 0.0f, 0.0f, 0.0f);
        // Visible but at scale 0, so nothing shows until SummonStep gives it a size.
        krObjectVisibleSet(m, 1);
    }
    GameSoundPlay(61956);
    if (s->type == 0) {
        w->ringsize = 0.0f;
        w->ringgrow = 100.0f;
        w->ringangle = 0;
        w->ringturn = 800;
    }
    return t;
}

// ---- the bomb ----

namespace {
void BombInit(JikiSlotRecord* s, JkmarvWork* w) {
    for (JkmarvColumn& c : w->columns) c = {0, 0, 0, s};
    w->timer = 0;
    for (JkmarvStrike& st : w->strikestate) st.frame = 80;
    GameSoundPlay(4869);
}

// Ranges: heading value 15384..17384, speed 768..1024, life 50..60. Each draw has its own
// statement so that their order is fixed.
void Shine(int32_t x, int32_t y) {
    const int h = 15384 + R16() * 2001 / 65536;
    const int speed = 768 + R16() * 257 / 65536;
    const int life = 50 + R16() * 11 / 65536;
    ParticleShineCreate(x, y, h, speed, life, 3.0f);
}

void StrikeStart(JikiSlotRecord* s, JkmarvWork* w, int n) {
    JkmarvStrike& st = w->strikestate[n];
    st.frame = 0;
    // Scatters by up to 60 pixels in x and 30 in y; strike 0 lands at x 90..210 and y -330..-270.
    st.x = kStrikePlace[n][0] + int(krRand() % 121) - 60;
    st.y = kStrikePlace[n][1] + int(krRand() % 61) - 30;
    for (int b = 0; b < 2; ++b) {
        const int sign = (krRand() & 1) ? -1 : 1;
        // A random side with a size of 3000..6000; below, the turn is 50..100 and the bend
        // 200..500, each with its own sign.
        st.offset[b] = sign * (3000 + int(krRand() % 3001));
        st.angle[b] = int(krRand() & 0x7FFF);
        // One draw a statement: the operands of one expression are evaluated in no fixed order,
        // and the replays must draw alike whatever compiler built the game.
        const int turnSign = (krRand() & 1) ? -1 : 1;
        st.turn[b] = turnSign * (50 + int(krRand() % 51));
        const int bendSign = (krRand() & 1) ? -1 : 1;
        st.bend[b] = bendSign * (200 + int(krRand() % 301));
    }
    st.depth = (s->costume == 1 ? -1.548f : -1.549f) + 0.001f * float(n);
    GameSoundPlay(4870);
}

void BombDrawAll(JikiSlotRecord* s, JkmarvWork* w) {
    const int t = w->timer;
    const float k = 0.004068104f;
    krDeviceBlendModeSet(2);
    if (t <= 126 && SceneCamera) {
        // The bomb picture, turned by 2t and flattened to 0.7, with four more in a cross from t 30.
        const int grey = t <= 29 ? t * 255 / 30 : t <= 110 ? 255 : (127 - t) * 255 / 16;
        // Grows to 100/256 by frame 30, holds it, then widens by 3/256 a frame while it fades,
        // ending at 145/256 on frame 126.
        const float size = t <= 29 ? float(t) * 0.013020833f : t <= 110 ? 0.390625f : float((t - 111) * 3 + 100) / 256.0f;
        float pos[4];
        CoordVectorSet(pos, s->x, s->y, -1.47f);
        EffectQuad q{};
        q.texture = w->ptex[6];
        q.camera = 1;
        q.blend = 2;
        q.uRight = q.vBottom = 1.0f;
        q.red = q.green = q.blue = uint8_t(grey);
        q.alpha = 255;
        const float side = size * 256.0f * 0.0001f;  // the picture's 256 texels at that scale, world units
        auto quad = [&](float x, float y, float wide, int angle, int g) {
            q.x = x;
            q.y = y;
            q.z = pos[2];
            q.width = wide;
            q.height = wide * 0.7f;
            q.angle = angle;
            q.red = q.green = q.blue = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
            EffectQuadDraw(&q);
        };
        // A 512-step angle times 128 gives the 65536-step angle that the quad takes.
        if (q.texture) quad(pos[0], pos[1], side, (2 * t * 128) & 0xFFFF, grey);
        if (q.texture && t >= 30) {
            // The four side pictures unfold over 16 frames, from nothing to 0.8 of their full
            // size.
            const float k = t < 46 ? float(t - 30) * 0.05f : 0.8f;
            const int g = t < 46 ? (t - 30) * 255 / 16 : 255;
            for (int c = 0; c < 4; ++c) {
                const int a = (c * 128 + 2 * t) & 511;
                const float off = side * 0.9f;
                quad(pos[0] + off * float(Cos9(a)) / 256.0f, pos[1] + off * float(Sin9(a)) / 256.0f, side * 0.64f * k,
                     (a * 128) & 0xFFFF, g * grey / 255);
            }
        }
        EffectViewScreenSet();  // the quads drew through the scene camera; the rings below use the screen view
        krDeviceBlendModeSet(2);
    }
    for (const JkmarvStrike& st : w->strikestate) {
        if (st.frame >= 80) continue;
        const int f = st.frame;
        // Glow radius in pixels: up to 120 in 10 frames, held through frame 49, then shrinking to
        // 4 at frame 79.
        const int g = f <= 9 ? f * 120 / 10 : f <= 49 ? 120 : (80 - f) * 120 / 30;
        const float sx = float(st.x) * 1.0414346f, sy = float(st.y) * 1.0414346f;
        JikiDiscDraw(sx, sy, -1.47f, float(g), 200);
        JikiRingDraw(sx, sy, -1.47f, float(g), float(g + 32), 128);
        if (g < 1) continue;
        // Two bolts along noisy arcs from the centre, each half the glow radius long.
        if (!NoiseBuilt) NoiseInit();
        for (int b = 0; b < 2; ++b) {
            BoltBlock bolt{};
            bolt.start[0] = sx;
            bolt.start[1] = sy;
            bolt.start[2] = -1.47f;
            bolt.end[0] = sx + float(g) * 0.5f * 1.0414346f;
            bolt.end[1] = sy;
            bolt.end[2] = -1.47f;
            bolt.amplitude = float(st.offset[b]) / 400.0f;
            bolt.h = 0.5f;
            bolt.octaves = 3.0f;
            bolt.nodes = 24;
            // Moving through the noise with the frame makes the bolt writhe; the offset of 11
            // gives the second bolt a different shape.
            bolt.noiseY = float(st.frame) * 0.35f + float(b) * 11.0f;
            bolt.flags = 3;
            gPacketTexture = w->ptex[10] ? w->ptex[10]->device : -1;
            // The angle is added up without wrapping, so it is reduced to one turn here.
            const float turn = float(st.angle[b] & 0xFFFF) * 6.2831853f / 65536.0f;
            BoltArcDraw(float(st.bend[b]) / 1000.0f, turn, &bolt, 220);
        }
        // The texture is a global, so it is reset to keep the bolt's picture out of later drawing.
        gPacketTexture = -1;
    }
    // Light columns: the head and the four frames before it as lines from the ship to the column,
    // fading with their age, brightness easing off once the head passes 640 pixels; a tip glow.
    const float px = float(s->x) * k, py = float(s->y) * k;
    for (const JkmarvColumn& c : w->columns) {
        if (!c.on) continue;
        const float cx = float(c.x) * k;
        for (int i = 0; i < 5; ++i) {
            // The head climbs 35 pixels a frame, from -320 at frame 0 to 800 at frame 32.
            const int head = (c.frame - i) * 1120 / 32 - 320;
            const int b = head < 640 ? 256 : (640 - head) * 256 / 480 + 256;
            // With full brightness the newest line gets 200 and the oldest 51 * 200 / 256 = 39.
            const int shade = b * (5 - i) / 5 * 200 / 256;
            if (shade <= 0) continue;
            const uint32_t col = uint32_t(shade > 255 ? 255 : shade) * 0x01010101u;
            const KRPRIMVERTEX line[2] = {{px, py, -1.47f, 0, 0, col}, {cx, float(head) * 1.0414346f, -1.47f, 0, 0, col}};
            krPrimitiveDraw(line, nullptr, 2, KRPD_LINELIST | KRPD_VERTEXCOLOUR | KRPD_WORLD | KRPD_TRANSLUCENT);
        }
        const int head = c.frame * 1120 / 32 - 320;
        JikiDiscDraw(cx, float(head) * 1.0414346f, -1.47f, 14.0f, 200);
    }
}

void DrawPlay(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return;
    // Phase 2 draws nothing here, as the summons draw themselves through their own callback.
    if (s->attack == 1 && (w->phase == 0 || w->phase == 1)) SpecialDraw(s, w);
    if (s->attack == 2) BombDrawAll(s, w);
}
}  // namespace

int JkmarvBombStart(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w || s->bomb <= 0) return 0;
    JikiBombUse(s);
    // Must come before BombInit: the hard stop frees the summons and sets the phase to 3, leaving
    // the shared timer to the bomb.
    if (w->phase != 3) JkmarvSpecialStop(s);
    BombActiveBits |= 1u << (s->player & 1);
    // The bomb ends at frame 181, so this leaves about 60 frames of cover afterwards.
    s->invincible = 241;
    JikiBarrierStart(s);
    JkMotionRequest(JkmarvDef, s, 12);
    GameSoundPlay(4877);
    // One random bit picks between two neighbouring cues, with a separate pair for each row.
    const int b = 1 - int((krRand() >> 15) & 1);
    GameSoundPlay(uint32_t((s->chara == 7 ? 0x12900 : 0x12200) + b));
    TamaBombClear(s->player & 1);
    s->ringcount = 0;
    s->ring = 1;
    BombInit(s, w);
    return 1;
}

// One frame of the bomb: gathering shine to 29, streaks at 30, columns and strikes from 61, damage
// from 111 to 180. Returns 1 once it is over.
int JkmarvBombRun(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w) return 1;
    const int t = w->timer;
    if (t < 30) {
        const int h = R16() & 511;
        // The sparks lie on an ellipse that widens with t toward 64 by 45 pixels, centred 16
        // pixels ahead of the ship.
        Shine(s->x + t * Cos9(h) * 64 / 30, s->y + t * Sin9(h) * 45 / 30 + 4096);
    }
    if (t == 30) {
        const int ahead = s->chara == 7 ? 27 : 32;
        for (int k = 0; k < 32; ++k) {
            // 32 directions, 16 steps apart, each shifted by -8..8, cover the full circle without
            // visible regularity.
            const int h = (16 * k - 8 + R16() * 17 / 65536) & 511;
            // Pixels: 800 out from the point 3 px to +x and `ahead` px ahead, flying in toward it.
            ParticleStreakCreate((s->x >> 8) + 3 + Cos9(h) * 800 / 256, (s->y >> 8) + ahead + Sin9(h) * 800 / 256, 2,
                                 (h + 256) & 511, 6144 + R16() * 513 / 65536);
        }
    }
    if (t >= 61 && t <= 90)
        for (int c = 0; c < 5; ++c)
            if (kColumnKey[c][0] == t - 61) w->columns[c] = {1, 0, kColumnKey[c][1] * 256, s};
    // Starts strikes at 61, 70, 79, 88, 97 and 106. The limit of 110 keeps the index within 0..5;
    // a longer window would run past the arrays.
    if (t >= 61 && t <= 110 && (t - 61) % 9 == 0) StrikeStart(s, w, (t - 61) / 9);
    if (t >= 111 && t <= 180) {
        TamaBombClear(s->player & 1);
        // Every third frame from 111 to 180 makes 24 ticks, so row 3 alone deals 24 * 260 = 6240.
        // The circle of 800 pixels is centred on the field, not on the ship.
        if ((t - 111) % 3 == 0) {
            const HitCircle field{0, 0, 800};
            TekiDamageInCircle(JkmarvBombDamage(s->chara, JikiBothPlaying != 0), s->player & 1, field);
        }
    }
    if (t >= 181) {
        // Gives back the bit that JkmarvBombStart set for this player; every way out of the bomb
        // has to come through here.
        BombActiveBits &= ~(1u << (s->player & 1));
        return 1;
    }
    for (JkmarvStrike& st : w->strikestate)
        if (st.frame < 80) {
            ++st.frame;
            for (int b = 0; b < 2; ++b) st.angle[b] += st.turn[b];
        }
    for (JkmarvColumn& c : w->columns) {
        if (!c.on) continue;
        if (c.frame < 32) {
            // Sparks follow the head of the column, 16 pixels above it and up to about 6 to either
            // side.
            Shine(c.x + int(krRand() % 3001) - 1500, (c.frame * 1120 / 32 - 304) * 256);
            ++c.frame;
        } else {
            // A column lives 32 steps; the last one starts at 81 and is gone well before the bomb
            // ends.
            c.on = 0;
        }
    }
    ++w->timer;
    return 0;
}

void JkmarvAttackStop(JikiSlotRecord* s) {
    JkmarvWork* w = W(s);
    if (!w || s->mode == 1) return;
    if (s->attack == 2) {
        // 181 lies outside all the earlier windows, so the call below takes only the closing
        // branch and clears the active bit without spawning or damaging anything.
        w->timer = 181;
        for (JkmarvStrike& st : w->strikestate) st.frame = 80;
        JkmarvBombRun(s);
        s->attack = 0;
    }
    // Runs after a bomb too, because it also brings the body back to its normal motion.
    JkmarvSpecialStop(s);
}
