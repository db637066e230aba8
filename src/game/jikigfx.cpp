// The common player graphics: the two lights of each player number, the player light, the aura
// model, the two common textures, the barrier ring sprite and its states, "jiki.kar"; and the
// drawn helpers every ship uses: the flat ring and disc, the bomb's shock ring, the hit sparks
// and rings of a death, and the spark where a shot strikes an enemy.
#include <cstring>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Builds and frees the graphics each player slot owns and draws the effects the ships share.
// JikiGraphicsLoad creates whatever is still missing, and JikiGraphicsFree gives it back; the
// archive is shared, so it goes only when neither slot has an aura left. The barrier ring is a
// small state machine kept in the slot (0 off, 1 growing, 2 full, 3 shrinking) and stepped by
// JikiBarrierUpdate. Death rings and hit sparks live in effect records, whose user fields hold
// their position, frame count and owned models or sprite.
int JikiArchiveSlot = -1;
// Alpha in the top byte, then red, green and blue.
const uint32_t JikiBarrierColour[JIKI_CHARAS] = {0x80315A80, 0x80804A4E, 0x805A295A, 0x80186F18,
                                                  0x80804A14, 0x806F7300, 0x8031805A, 0x80186F18};

namespace {
// Kept by player number and not in the slot: JikiGraphicsFree leaves them alone, and JikiRemove
// takes them away through JikiLightsDestroy.
KROBJECT* sLights[JIKI_SLOTS][2];
constexpr uint32_t kAura[2] = {0x40003, 0x40004};
constexpr uint32_t kTex[2] = {0x80040001, 0x80040002};
constexpr uint32_t kBarrierAnim = 0x40005, kSparkAnim = 0x40006;
constexpr uint32_t kRingModel[2] = {0x100E0417, 0xE0417};

// One value serves as red, green and blue. Returns nullptr if no light can be made, which the
// callers have to allow for.
KROBJECT* LightMake(float c, float level, float dx, float dy, float dz) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, c, c, c);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        l->dir[0] = dx;
        l->dir[1] = dy;
        l->dir[2] = dz;
        l->level = level;
        l->zero = 0;
    }
    return o;
}

// An entry may be listed with or without the top bit, so both forms of the number are tried.
bool EntryExists(uint32_t id) { return krFileEntrySearchByID(id) || krFileEntrySearchByID(id | 0x80000000u); }

// The field lies on its side on the screen: field y runs along screen x and field x along screen
// y, from the centre at 320, 240. The angle offset of three quarters of a turn makes the sprite
// fit that.
void SpritePlaceAt(KRSPRITE* s, int32_t x, int32_t y, float z) {
    s->x = int32_t(float(y) * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(float(x) * COORD_SCREEN_K + 240.0f);
    s->z = z;
    s->angleOffset = 0xC000;
}
}  // namespace

void JikiLightsCreate(int player) {
    KROBJECT** l = sLights[player & 1];
    if (!l[0]) l[0] = LightMake(1.0f, 1.0f, -0.24f, -0.38f, -0.89f);
    if (!l[1]) l[1] = LightMake(0.0f, 0.0f, 0.0f, 0.0f, -1.0f);
}

void JikiLightsDestroy(int player) {
    for (KROBJECT*& l : sLights[player & 1]) {
        if (l) krObjectDestroy(l);
        l = nullptr;
    }
}

// The ship code must have made the body model before this call, or the body gets no lights or
// start position. The other parts are made only where the slot has none, so one that failed or was
// not yet in the archive is tried again on the next call.
void JikiGraphicsLoad(JikiSlotRecord* s) {
    JikiLightsCreate(s->player);
    if (s->pbody) {
        krModelLightSet(0, s->pbody, sLights[s->player & 1][0]);
        krModelLightSet(3, s->pbody, sLights[s->player & 1][1]);
        krModelDrawModeSet(s->pbody, 1);
        const KRQUATERNION field{0.0f, -0.866f, -0.5f, 0.0f};
        s->pbody->quat = field;
        CoordObjectPosSet(s->pbody, s->x, s->y, -1.48f);
    }
    // Loaded once for both players, and not at all if the first aura can already be found.
    if (JikiArchiveSlot < 0 && !EntryExists(kAura[0])) JikiArchiveSlot = krFileArchiveLoad("jiki.kar");
    if (!s->paura && EntryExists(kAura[s->player & 1])) {
        s->paura = CoordModelCreate(kAura[s->player & 1], 0.1f);
        if (s->paura) {
            krModelDrawModeSet(s->paura, 2);
            const KRQUATERNION q{0.2519f, 0.1621f, 0.1621f, 0.9402f};
            s->paura->quat = q;
            CoordObjectPosSet(s->paura, s->x, s->y, -1.48f);
        }
    }
    if (!s->plight) {
        s->plight = LightMake(0.4f, 0.2f, 0.0f, 0.0f, -1.0f);
        // Takes light position 3 over from the player's second light, which has colour and level
        // zero.
        if (s->pbody && s->plight) krModelLightSet(3, s->pbody, s->plight);
    }
    for (int i = 0; i < 2; ++i)
        if (!s->ptex[i] && EntryExists(kTex[i])) s->ptex[i] = krTextureGetByID(kTex[i]);
    if (!s->pbarrier) {
        s->pbarrier = krSpriteCreate();
        if (s->pbarrier) {
            if (s->ptex[0]) krMaterialTextureSet(s->ptex[0], s->pbarrier->mat);
            if (EntryExists(kBarrierAnim)) krSpAnimSetByID(s->pbarrier, kBarrierAnim);
            // The sprite starts hidden and is shown only by JikiBarrierStart.
            s->pbarrier->flags &= ~KRSP_DISP;
            const uint32_t c = JikiBarrierColour[s->chara & 7];
            // Splits the packed colour into separate bytes with alpha last: 0x80315A80 becomes 49,
            // 90, 128 and alpha 128.
            s->pbarrier->mat->colour[0] = uint8_t(c >> 16);
            s->pbarrier->mat->colour[1] = uint8_t(c >> 8);
            s->pbarrier->mat->colour[2] = uint8_t(c);
            s->pbarrier->mat->colour[3] = uint8_t(c >> 24);
            s->pbarrier->originX = 63;
            s->pbarrier->originY = 63;
        }
    }
}

// Every pointer is cleared once its object is gone, so a second call does nothing more and
// JikiGraphicsLoad can build everything anew.
void JikiGraphicsFree(JikiSlotRecord* s) {
    JikiHighTensionStop(s);
    if (s->plight) krObjectDestroy(s->plight);
    s->plight = nullptr;
    if (s->pbody) krObjectDestroy(s->pbody);
    s->pbody = nullptr;
    if (s->paura) krObjectDestroy(s->paura);
    s->paura = nullptr;
    if (s->pbarrier) krSpriteDestroy(s->pbarrier);
    s->pbarrier = nullptr;
    s->barrier = 0;
    if (s->barriersound) SoundStop(JIKI_CUE_BARRIER);
    s->barriersound = 0;
    for (KRTEXTURE*& t : s->ptex) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    // This test works only because the slot's own aura pointer was cleared above; the archive then
    // stays loaded as long as the other player still has an aura.
    if (JikiArchiveSlot >= 0 && !JikiSlot[0].paura && !JikiSlot[1].paura) {
        krFileArchiveFree(JikiArchiveSlot);
        JikiArchiveSlot = -1;
    }
}

// ---- the barrier ring ----

void JikiBarrierStart(JikiSlotRecord* s) {
    if (s->barrier != 3) s->barrierscale = 0;  // a shrinking ring grows again from where it is
    s->barrier = 1;
    if (s->pbarrier) {
        s->pbarrier->flags |= KRSP_DISP;
        s->pbarrier->scaleX = s->pbarrier->scaleY = float(s->barrierscale) / 4096.0f;
    }
    // The flag keeps the cue from starting again when a ring already sounding is restarted.
    if (!s->barriersound) {
        GameSoundPlay(JIKI_CUE_BARRIER);
        s->barriersound = 1;
    }
}

// The shrink starts from full scale even if the ring was only half grown. With no ring showing it
// does nothing, so a held player without one does not suddenly get it.
void JikiBarrierEnd(JikiSlotRecord* s) {
    if (s->barrier == 0) return;
    s->barrier = 3;
    s->barrierscale = 4096;
    if (s->barriersound) SoundStop(JIKI_CUE_BARRIER);
    s->barriersound = 0;
}

void JikiBarrierOff(JikiSlotRecord* s) {
    s->barrier = 0;
    s->barrierscale = 0;
    if (s->pbarrier) s->pbarrier->flags &= ~KRSP_DISP;
    if (s->barriersound) SoundStop(JIKI_CUE_BARRIER);
    s->barriersound = 0;
}

// Growing takes six steps: five of 819 reach 4095 and the sixth is cut to 4096. Shrinking goes
// 3277, 2458, 1639, 820, and the fifth step leaves 1, which is below 820 and switches the ring
// off.
void JikiBarrierUpdate(JikiSlotRecord* s) {
    if (s->barrier == 0) return;
    // A dying or held player, or the attack lock: the ring leaves its growing or full state
    // and shrinks from full scale; once shrinking it is left to shrink.
    if ((s->barrier == 1 || s->barrier == 2) &&
        (s->invincible == JIKI_INVINCIBLE_DYING || s->invincible == JIKI_INVINCIBLE_HELD || s->lock)) {
        JikiBarrierEnd(s);
    } else if (s->barrier == 1) {
        s->barrierscale = int16_t(s->barrierscale + 819);
        if (s->barrierscale >= 4096) {
            s->barrierscale = 4096;
            s->barrier = 2;
        }
    } else if (s->barrier == 3) {
        s->barrierscale = int16_t(s->barrierscale - 819);
        if (s->barrierscale < 820) {
            JikiBarrierOff(s);
            return;
        }
    }
    if (s->pbarrier) {
        // Placed again on every step, in the full state too, so that the ring follows the player.
        SpritePlaceAt(s->pbarrier, s->x, s->y, 1.0f / 0.68f);
        s->pbarrier->scaleX = s->pbarrier->scaleY = float(s->barrierscale) / 4096.0f;
    }
}

// ---- drawn helpers ----

void JikiRingDraw(float x, float y, float z, float radiusA, float radiusB, int shade) {
    // The same value goes into all four channels, alpha included, at radius A, and the colour at
    // radius B is 0, so the band fades out towards B.
    const uint32_t c = uint32_t(shade & 0xFF);
    JikiRingDrawColours(x, y, z, radiusA, radiusB, c << 24 | c << 16 | c << 8 | c, 0);
}

// Draws a band from 65 pairs of points, one on each radius. The last pair lies at 64 * 1024 =
// 65536, a whole turn, and so falls on the first and closes the ring.
void JikiRingDrawColours(float x, float y, float z, float radiusA, float radiusB, uint32_t colourA,
                         uint32_t colourB) {
    KRPRIMVERTEX v[130];
    for (int k = 0; k <= 64; ++k) {
        const int a = k * 1024;
        const float co = krCos16(a), si = krSin16(a);
        v[2 * k] = {x + co * radiusA, y + si * radiusA, z, 0, 0, colourA};
        v[2 * k + 1] = {x + co * radiusB, y + si * radiusB, z, 0, 0, colourB};
    }
    krPrimitiveDraw(v, nullptr, 130, 0x87);
}

// One centre point and 65 rim points, the last closing the circle. The rim colour is 0, so the
// disc fades from the centre outwards.
void JikiDiscDraw(float x, float y, float z, float radius, int shade) {
    const uint32_t c = uint32_t(shade & 0xFF);
    KRPRIMVERTEX v[66];
    v[0] = {x, y, z, 0, 0, c << 24 | c << 16 | c << 8 | c};
    for (int k = 0; k <= 64; ++k) {
        const int a = k * 1024;
        v[k + 1] = {x + krCos16(a) * radius, y + krSin16(a) * radius, z, 0, 0, 0};
    }
    krPrimitiveDraw(v, nullptr, 66, 0xC7);
}

// Runs on ringcount from 0 to 60. At 30 the disc has radius 400 and shade 127, and the ring lies
// between 596 and 600. Blend mode 2 is left set on return, and JikiDraw resets it after the slots.
void JikiShockRingDraw(JikiSlotRecord* s) {
    if (!s->ring) return;
    // The field scale 1.0414346 divided by 256, because slot positions hold 256 to the unit.
    const float k = 0.004068104f;
    const float x = float(s->x) * k, y = float(s->y) * k;
    krDeviceBlendModeSet(2);
    JikiDiscDraw(x, y, -1.47f, float(s->ringcount * 800 / 60) * 1.0414346f, (60 - s->ringcount) * 255 / 60);
    const int r = s->ringcount * 1200 / 60;
    JikiRingDraw(x, y, -1.47f, float(r) * 1.0414346f, float(r - 4 > 0 ? r - 4 : 0) * 1.0414346f, 128);
}

namespace {
// The hit ring of a death: 30 frames, outer radius +5 a frame, inner 32 less.
void DeathRingStep(EffectRecord* r) {
    if (++r->user[2].i >= 30) EffectKill(r);
}
void DeathRingDraw(EffectRecord* r) {
    const int f = int(r->user[2].i);
    // For the first six frames the inner radius would be negative and is held at 0, so the ring
    // begins as a filled disc.
    const int outer = f * 5, inner = outer - 32 > 0 ? outer - 32 : 0;
    // Steady at 192 up to frame 15, then falling evenly to 12 at frame 29.
    const int shade = f < 15 ? 192 : (30 - f) * 192 / 15;
    EffectViewScreenSet();
    krDeviceBlendModeSet(2);
    JikiRingDraw(float(r->user[0].i) * 1.0414346f, float(r->user[1].i) * 1.0414346f, -1.47f, float(outer),
                 float(inner), shade);
    krDeviceBlendModeSet(0);
}

// The two ring models of the final death.
void RingModelsStep(EffectRecord* r) {
    int f = int(++r->user[0].i);
    // The size grows by a speed that drops to 118/128 each frame: 1.0 after the first step, 1.92
    // after the second and about 11.7 after thirty. The two models turn in opposite directions.
    r->user[2].f += r->user[3].f;
    r->user[3].f *= 118.0f / 128.0f;
    const float size = r->user[2].f / 40960.0f;
    for (int i = 0; i < 2; ++i) {
        auto* m = static_cast<KROBJECT*>(r->user[4 + i].p);
        if (!m) continue;
        CoordObjectScaleSet(m, size, size, size);
        krObjectEulerSet(m, 0, 0, f * 1200 * (i ? -1 : 1));
    }
    // The first model's 18 vertex colours: alpha 128, fading out over the last ten frames.
    if (auto* m = static_cast<KROBJECT*>(r->user[4].p)) {
        auto* model = static_cast<KRMODEL*>(m->typeData);
        NJS_CNK_MODEL* nm = model && model->root ? model->root->model : nullptr;
        uint32_t* vl = nm && nm->vlist ? const_cast<uint32_t*>(nm->vlist) : nullptr;
        // The colours are overwritten in the model's own vertex list, so the header must show the
        // expected type and 18 vertices first. Two header words come before the vertices, and the
        // colour is the last of each vertex's four words.
        if (vl && (vl[0] & 0xFF) == 35 && (vl[1] >> 16) == 18) {
            // Alpha is 128 at frame 19, 12 at frame 28 and 0 at frame 29. Frame 30 is still
            // stepped and would give -12, hence the floor at 0 below.
            const int a = f < 19 ? 128 : (29 - f) * 128 / 10;
            for (int k = 0; k < 18; ++k) {
                uint32_t& c = vl[2 + k * 4 + 3];
                c = (c & 0x00FFFFFFu) | uint32_t(a < 0 ? 0 : a) << 24;
            }
        }
    }
    if (f > 29) EffectKill(r);
}
// The effect record owns both models, so however the effect ends they are destroyed here.
void RingModelsKill(EffectRecord* r) {
    for (int i = 0; i < 2; ++i)
        if (auto* m = static_cast<KROBJECT*>(r->user[4 + i].p)) krObjectDestroy(m);
    r->user[4].p = r->user[5].p = nullptr;
}

// Ends the spark when its animation has no current index any more, or after 64 steps at the
// latest.
void SparkSpriteStep(EffectRecord* r) {
    auto* s = static_cast<KRSPRITE*>(r->user[0].p);
    if (!s || s->anim.index < 0 || --r->user[1].i <= 0) EffectKill(r);
}
}  // namespace

void JikiDeathSparks(JikiSlotRecord* s) {
    // Without a free effect record only the ring is left out; the sparks below still fly.
    if (EffectRecord* r = EffectCreate()) {
        r->update = DeathRingStep;
        r->draw = DeathRingDraw;
        r->kill = nullptr;
        r->user[0].i = s->x / 256;
        r->user[1].i = s->y / 256;
        r->user[2].i = 0;
    }
    for (int k = 0; k < 40; ++k) {
        const int r1 = int(krRand() & 0xFFFF);
        (void)krRand();
        // The draw just before this one is thrown away but still moves the generator on; without
        // it all later random numbers would shift.
        const int r3 = int(krRand() & 0xFFFF);
        // In steps of 13 out of 512, forty sparks go round just over one full turn, each shifted
        // by -10 to 9. The mask below wraps negatives: -10 becomes 502.
        const int h = 13 * k + r1 * 20 / 65536 - 10;
        ParticleSparkCreate(s->x, s->y, (h & 511) * 128, 1536 + r3 * 2561 / 65536, 40, 1.0f, 0xFFBEFFFFu, 0xFFBEFFFFu, 2);
    }
}

void JikiDeathRing(JikiSlotRecord* s) {
    // Tested before a record is taken, so no effect is started when the models are not loaded.
    if (!EntryExists(kRingModel[s->player & 1])) return;
    EffectRecord* r = EffectCreate();
    if (!r) return;
    r->update = RingModelsStep;
    r->draw = nullptr;
    r->kill = RingModelsKill;
    r->user[0].i = 0;
    r->user[2].f = 0.0f;
    r->user[3].f = 40960.0f;
    for (int i = 0; i < 2; ++i) {
        KROBJECT* m = CoordModelCreate(kRingModel[s->player & 1], -1.48f);
        r->user[4 + i].p = m;
        if (m) {
            CoordObjectPosSet(m, s->x + (i ? 2560 : -2560), s->y - 1280, -1.48f);
            // Scale zero hides the models until the first step gives them a size.
            CoordObjectScaleSet(m, 0.0f, 0.0f, 0.0f);
        }
    }
}

// Works out where the shot touches the part and picks one of three outcomes: a burst of 60 sparks
// for marked shots of row 6, the ordinary hit effect, or a sprite spark on an invulnerable enemy.
void JikiShotHitSpark(TekiPart* part, JTAMA* shot, TekiRecord* enemy) {
    ++JikiCalls.sparkCalls;
    if (!part || !shot) return;
    const int pr = part->radius, sr = shot->radius;
    const int sum = pr + sr > 0 ? pr + sr : 1;
    // Divides the line between the centres by the radii: with 30 for the part and 10 for the shot,
    // a distance of 4000 puts the point 3000 from the part. The product is taken in 64 bits so it
    // cannot overflow, and two zero radii divide by 1.
    const int32_t cx = part->x + int32_t(int64_t(shot->x - part->x) * pr / sum);
    const int32_t cy = part->y + int32_t(int64_t(shot->y - part->y) * pr / sum);
    if ((shot->flags & JTAMA_FLAG_SPARK6) && shot->powner && shot->powner->chara == 6) {
        for (int k = 0; k < 60; ++k) {
            static constexpr int8_t kSpeed[32] = {50, 40, 30, 28, 26, 24, 22, 20, 18, 16, 18, 20, 22, 24, 26, 28,
                                                  30, 32, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
            const int r1 = int(krRand() & 0xFFFF), r2 = int(krRand() & 0xFFFF), r3 = int(krRand() & 0xFFFF);
            const int t = r1 / 2048;
            // The same index sets angle and speed, so the sparks form a cross. The fastest, from
            // index 25 on, crowd around headings 340 and 84 of 512, which are opposite each other,
            // and index 0 makes the shorter arms at 212 and 468.
            const int offset = t < 25 ? t * 5 : 121 + (t - 25);
            const int hb = (r2 >> 8) & 0xFF;
            const int h = ((hb & 0x80) ? 468 : 212) + ((hb & 0x40) ? 256 - offset : offset);
            ParticleSparkCreate(cx, cy, (h & 511) * 128, r3 * kSpeed[t] * 50 / 65536, 30, 3.0f, 0xFF00FFFFu, 0xFF0000FFu, 2);
        }
        return;
    }
    // Shots with these flags leave no spark at all, and that includes marked ones whose owner is
    // not row 6.
    if (shot->flags & (JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_SPECIAL_B | JTAMA_FLAG_CANCEL_ALL | JTAMA_FLAG_SPARK6)) return;
    if (!enemy || !(enemy->flags & TEKI_FLAG_INVULNERABLE)) {
        HitEffSpawn(cx, cy);
        return;
    }
    // The spark takes its texture from the shooter's slot, so a shot without an owner, or whose
    // owner has freed its graphics, gives none.
    KRTEXTURE* tex = shot->powner ? shot->powner->ptex[1] : nullptr;
    if (!tex || !EntryExists(kSparkAnim)) return;
    // A shot that is not spent on an invulnerable enemy sparks on every frame it overlaps it, so
    // a stream of them fills the effect pool in ordinary play: a spark that finds no free record
    // is left out quietly, without the pool's soft assertion (kept for the creators whose
    // records matter).
    if (!EffectFreeHead.next) return;
    EffectRecord* r = EffectCreate();
    if (!r) return;
    KRSPRITE* sp = krSpriteCreate();
    if (!sp) {
        // The record is already taken at this point, so it is given back when no sprite can be
        // made.
        EffectKill(r);
        return;
    }
    krMaterialTextureSet(tex, sp->mat);
    krSpAnimSetByID(sp, kSparkAnim);
    sp->flags |= KRSP_DISP | KRSP_ONESHOT;
    SpritePlaceAt(sp, cx, cy, 0.658f);
    r->update = SparkSpriteStep;
    r->draw = nullptr;
    // From here on the record owns the sprite.
    r->kill = EffectSpriteKill;
    r->user[0].p = sp;
    r->user[1].i = 64;  // at most: the animation plays once well within this
}
