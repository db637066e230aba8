/*
 * Runs two enemy bullets that plug into the shared bullet records through handler, update and draw
 * pointers. A create function takes a record, links it to the ordinary list and has the handler or
 * init routine prepare its work data. The update then advances a small state machine, moves the
 * picture with the bullet and rewrites the hit boxes, and the draw routine turns that data into
 * primitives. Beams also share two sound holder counts, guarded by flags in their own work blocks.
 * The free message gives back the memory and hit boxes, and for a beam its sounds and sprites.
 */
#include "src/game/hantama.h"

#include <algorithm>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

int HantamaChargeHolders, HantamaFireHolders;

// Only the counts are cleared, not the hold flags inside live beams. A later release finds the
// count at 0, and its test for a count above 0 keeps it from going negative.
void HantamaSoundReset() { HantamaChargeHolders = HantamaFireHolders = 0; }

HantamaWork* HantamaWorkOf(TamaRecord* b) { return static_cast<HantamaWork*>(b->work.p[0]); }

// ---- shared sounds ----

static void ChargeAcquire(HantamaWork* w) {
    // Variant 1 only joins a charge sound that is already held. With no holder it returns before
    // setting holdsCharge, so its later release does nothing.
    if (w->variant == 1) {
        if (HantamaChargeHolders == 0) return;
    } else {
        if (HantamaChargeHolders > 0) SoundStop(HANTAMA_SOUND_CHARGE);
        GameSoundPlay(HANTAMA_SOUND_CHARGE);
    }
    ++HantamaChargeHolders;
    w->holdsCharge = 1;
}

static void ChargeRelease(HantamaWork* w) {
    // The flag makes repeated calls do nothing, so a stop request, the end of a phase and the free
    // message can all release without counting one beam down twice.
    if (!w->holdsCharge) return;
    w->holdsCharge = 0;
    if (HantamaChargeHolders <= 1 || w->variant == 1) SoundStop(HANTAMA_SOUND_CHARGE);
    if (HantamaChargeHolders > 0) --HantamaChargeHolders;
}

static void FireAcquire(HantamaWork* w) {
    if (w->variant == 2) {
        GameSoundPlay(HANTAMA_SOUND_FIRE2);
    } else if (w->variant == 1) {
        if (HantamaFireHolders == 0) {
            ChargeRelease(w);
            GameSoundPlay(HANTAMA_SOUND_FIRE);
        }
    } else {
        GameSoundPlay(HANTAMA_SOUND_FIRE);
    }
    ++HantamaFireHolders;
    w->holdsFire = 1;
}

static void FireRelease(HantamaWork* w) {
    if (!w->holdsFire) return;
    w->holdsFire = 0;
    if (HantamaFireHolders <= 1) SoundStop(w->variant == 2 ? HANTAMA_SOUND_FIRE2 : HANTAMA_SOUND_FIRE);
    if (HantamaFireHolders > 0) --HantamaFireHolders;
}

// ---- beam ----

static void PlaceSprite(KRSPRITE* s, int32_t x, int32_t y, int heading, float depth) {
    if (!s) return;
    KRVECTOR v;
    CoordToScreen(&v, x, y, depth);
    s->x = int32_t(v.x);
    s->y = int32_t(v.y);
    s->z = v.z;
    s->angleOffset = CoordPresetCurrent ? CoordPresetCurrent->angle : 0xC000;
    s->angle = (heading + 0x4000) & 0xFFFF;
}

static KRSPRITE* BeamSprite(uint32_t anim, float scale) {
    KRSPRITE* s = krSpriteCreate();
    if (!s) return nullptr;
    if (TamaCommonTexture && s->mat) krMaterialTextureSet(TamaCommonTexture, s->mat);
    krSpAnimSetByID(s, anim);
    s->flags &= ~KRSP_DISP;
    s->scaleX = s->scaleY = scale;
    return s;
}

TamaRecord* HantamaCreate(int32_t x, int32_t y, uint32_t aim, float size, int fireTime, int variant) {
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(&TamaListOrdinary, b);
    b->handler = HantamaHandler;
    b->update = HantamaUpdate;
    b->draw = HantamaDraw;
    b->x = x;
    b->y = y;
    // This message allocates the zeroed work block that HantamaInit fills, so it must come first.
    // If the allocation fails the record is still returned, and its first update marks it for
    // removal.
    HantamaHandler(b, TAMA_MSG_CREATE);
    b->heading = uint16_t(TamaAimAngle(aim, x, y));
    b->speed = 0;
    // 256 means unscaled: a factor of 128 turns size 1.5 into 0.75. The widths, radii and steps
    // derived from size follow from this one scaling.
    if (BulletSizeFactor != 256) size = size * float(BulletSizeFactor) / 256.0f;
    HantamaInit(b, size, fireTime, variant);
    return b;
}

void HantamaInit(TamaRecord* b, float size, int fireTime, int variant) {
    HantamaWork* w = HantamaWorkOf(b);
    if (!w) return;
    b->flags = uint16_t((b->flags & ~TAMA_FLAG_COLLIDE) | TAMA_FLAG_NOSHOTDAMAGE | TAMA_FLAG_NOTOUCHDAMAGE |
                        TAMA_FLAG_NOBOMB);
    w->state = 0;
    w->frame = 0;
    w->size = size;
    w->fireTime = fireTime;
    w->variant = variant;
    w->fade = 256;
    w->collisionAllowed = 1;
    for (HantamaSpark& s : w->sparks) s.on = 0;
    w->head = BeamSprite(TAMA_ANIM_BEAM_HEAD, size * 1.5f);
    w->end = BeamSprite(TAMA_ANIM_BEAM_END, size * 1.5f);
    int32_t sx = int32_t(float(b->x) * 1.0350585f), sy = int32_t(float(b->y) * 1.0350585f);
    PlaceSprite(w->head, sx, sy, b->heading, 0.685f);
    PlaceSprite(w->end, sx, sy, b->heading, 0.685f);
    w->guide = {1, b->x, b->y, b->heading, 800, int32_t(size * 8.0f), 64, 0};
    w->glow = {b->x, b->y, int32_t(size * 40.0f), 0, 255};
    ChargeAcquire(w);
    TamaHitBoxAlloc(HANTAMA_BOXES, b);
    // Size 1.5 gives radius 12. HantamaUpdate uses the same size * 8 as its step along the beam,
    // so the two must change together.
    for (int i = 0; i < b->hitBoxCount; ++i) b->hitBoxes[i].radius = int32_t(size * 8.0f);
    w->phase = 0;
}

// Asks for an early end without removing the record. Held sounds are released at once, while the
// picture fades over ten more updates; a second call starts that fade again from full.
void HantamaStop(TamaRecord* b) {
    HantamaWork* w = HantamaWorkOf(b);
    if (!w) return;
    w->stopRequest = 1;
    w->collisionAllowed = 0;
    w->fadeCounter = 0;
    FireRelease(w);
    ChargeRelease(w);
}

void HantamaHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_CREATE) {
        if (!b->work.p[0]) b->work.p[0] = krMallocMalloc("hantama", sizeof(HantamaWork), 2094);
        if (b->work.p[0]) std::memset(b->work.p[0], 0, sizeof(HantamaWork));
    } else if (code == TAMA_MSG_FREE) {
        // Hold flags and sprite pointers live inside the block, so sounds and sprites go before
        // the memory does.
        HantamaWork* w = HantamaWorkOf(b);
        if (w) {
            FireRelease(w);
            ChargeRelease(w);
            if (w->head) krSpriteDestroy(w->head);
            if (w->end) krSpriteDestroy(w->end);
            w->head = w->end = nullptr;
        }
        TamaHitBoxFree(b);
        krMallocFree(b->work.p[0]);
        b->work.p[0] = nullptr;
    }
}

static void SparkAdd(HantamaWork* w, int size, int startDistance, int life, int angle, int follows) {
    // The first idle slot is taken, and with none idle the spark is dropped. That does happen: one
    // 25-update spark every update plus a 50-update spark on half of them would need about 50
    // slots.
    for (HantamaSpark& s : w->sparks) {
        if (s.on) continue;
        s = {1, 0, 0, size, 0, 0, startDistance, life, angle, follows, 0};
        return;
    }
}

static void SparksStep(TamaRecord* b, HantamaWork* w) {
    for (HantamaSpark& s : w->sparks) {
        if (!s.on) continue;
        if (s.frame >= s.life) {
            s.on = 0;
            continue;
        }
        if (s.follows) s.angle = b->heading;
        // The distance runs from startDistance down to 0, in 256ths of a pixel. Life 50, start 128
        // and frame 25 give 25 * 128 * 256 / 50 = 16384, which is 64 pixels.
        int64_t dist = int64_t(s.life - s.frame) * s.startDistance * 256 / s.life;
        s.x = b->x + int32_t(SinTableCos(s.angle) * dist / 256);
        s.y = b->y + int32_t(SinTableSin(s.angle) * dist / 256);
        s.alpha = (s.frame * 255 / s.life) * w->fade / 256;
        ++s.frame;
    }
}

// The result counts steps of one box radius, not pixels: length 800 with radius 8 gives 800 / 8 /
// 20 = 5, so neighbouring boxes stand 40 pixels apart.
int HantamaBoxSpacing(int32_t length, int32_t a) {
    if (a < 1) a = 1;
    int s = length / a / 20;
    return s < 1 ? 1 : s;
}

// Order matters here: the stop fade comes first because sparks and sprites use it, the state
// switch then sets flags and beam length, and the sprite and hit box code at the end reads those
// results in the same update.
void HantamaUpdate(TamaRecord* b) {
    HantamaWork* w = HantamaWorkOf(b);
    if (!w) {
        b->kill = 1;
        return;
    }
    float size = w->size;
    if (w->stopRequest) {
        // Ten updates take fade from 256 through 230 down to 25; the next one sets 0 and asks for
        // removal.
        if (w->fadeCounter < 10) {
            w->fade = (10 - w->fadeCounter) * 256 / 10;
            ++w->fadeCounter;
        } else {
            w->fade = 0;
            w->removeRequest = 1;
        }
    }
    SparksStep(b, w);
    int n = w->frame;
    switch (w->state) {
    case 0:
        w->glow.x = b->x;
        w->glow.y = b->y;
        w->glow.radius = int32_t(float(n) * size * 2.0f / 3.0f);
        w->guide.alpha = n <= 24 ? n * 64 / 25 : n < 54 ? 64 : (60 - n) * 64 / 5;
        if (n < 60) {
            int angle = int(krRand() & 0xFFFF);
            int dist = int(float(((int(krRand() & 0xFFFF) * 33) >> 16) + 32) * size);
            SparkAdd(w, int(6.0f * size), dist, 25, angle, 0);
            // True for frames 0, 1, 4, 5 and so on. These sparks begin 128 to 192 pixels times
            // size ahead of the bullet and run back along the heading.
            if (!(n & 2)) {
                int d2 = int(float((((int(krRand() & 0xFFFF) * 65) >> 16)) | 128) * size);
                SparkAdd(w, int(6.0f * size), d2, 50, b->heading, 1);
            }
            ++w->frame;
        } else {
            w->guide.on = 0;
            ChargeRelease(w);
            b->flags |= TAMA_FLAG_COLLIDE;
            // The beam starts with length 0, which keeps the hit box code below switched off until
            // an update has lengthened it, even though the collision flag is already set.
            w->beam = {1, b->x, b->y, b->heading, 0, int32_t(size * 32.0f), 255, 0};
            w->state = 1;
            w->frame = 0;
            w->glow.alpha = 255;
            w->glow.width = w->glow.radius - 32;
            if (w->head) w->head->flags |= KRSP_DISP;
            if (w->end) w->end->flags |= KRSP_DISP;
            for (HantamaSpark& s : w->sparks) s.on = 0;
            FireAcquire(w);
        }
        break;
    case 1: {
        int alpha = (w->fade * 255 / 256 + 1) / 2;
        for (KRSPRITE* s : {w->head, w->end})
            if (s && s->mat) {
                s->mat->colour[3] = uint8_t(alpha);
                s->mat->blend = 0;
            }
        w->beam.scroll = (w->beam.scroll + int32_t(size * 12.0f)) % 128;
        w->beam.length = std::min<int32_t>(w->beam.length + int32_t(size * 12.0f), 800);
        if (n < 40) {
            // The glow now turns inside out: bright at the inner radius, gone at the outer. At
            // size 1 and frame 20 the outer edge is 90, the inner 58 and alpha 127.
            w->glow.width = int32_t(float(n * 100 / 40 + 40) * size);
            w->glow.radius = w->glow.width - int32_t(size * 32.0f);
            w->glow.alpha = (40 - n) * 255 / 40;
        } else {
            w->glow.alpha = 0;
        }
        // The frame counts from 0, so a fireTime of 100 holds this state for 101 updates. Clearing
        // the flag here makes the code below switch the boxes off in this same update.
        if (n >= w->fireTime) {
            b->flags &= uint16_t(~TAMA_FLAG_COLLIDE);
            w->state = 2;
            w->frame = 0;
        } else {
            ++w->frame;
        }
        break;
    }
    case 2:
        w->beam.scroll = (w->beam.scroll + int32_t(size * 12.0f)) % 128;
        w->beam.length = std::min<int32_t>(w->beam.length + int32_t(size * 12.0f), 800);
        if (n < 25) {
            int alpha = (25 - n) * 255 / 25;
            // 0.04 is 1/25, so the factor falls from size to size / 25. At size 1 and frame 10 it
            // is 0.6, giving width 19 and alpha 153.
            float wf = float(25 - n) * size * 0.04f;
            w->beam.alpha = alpha;
            w->beam.width = int32_t(wf * 32.0f);
            for (KRSPRITE* s : {w->head, w->end})
                if (s) {
                    s->scaleX = s->scaleY = wf * 1.5f;
                    // HantamaDraw does not draw the sprites, so the stop fade is applied here; the
                    // beam's own alpha gets it at draw time.
                    if (s->mat) s->mat->colour[3] = uint8_t((alpha * w->fade / 256 + 1) / 2);
                }
            ++w->frame;
        } else {
            if (w->head) w->head->flags &= ~KRSP_DISP;
            if (w->end) w->end->flags &= ~KRSP_DISP;
            for (int i = 0; i < b->hitBoxCount; ++i) b->hitBoxes[i].flags = 0;
            w->beam.on = 0;
            FireRelease(w);
            w->state = 3;
            // A finished beam is harmless and invisible: it gives its record back at once
            // instead of holding a pool record until a list clear.
            w->removeRequest = 1;
        }
        break;
    default:
        w->removeRequest = 1;
        break;
    }
    // Sprites and strips follow the bullet.
    PlaceSprite(w->head, b->x, b->y, b->heading, -1.461f);
    // Places the end sprite short of the tip. Size 1 and length 800 give 2048 + 768 * 256 =
    // 198656, or 776 pixels; the max stops the second term going negative while the beam is under
    // 32 long.
    int32_t endDist = int32_t(6144.0f - size * 4096.0f) + std::max<int32_t>(w->beam.length - 32, 0) * 256;
    PlaceSprite(w->end, b->x + SinTableCos(b->heading) * (endDist / 256), b->y + SinTableSin(b->heading) * (endDist / 256),
                b->heading, -1.461f);
    w->beam.x = w->guide.x = b->x;
    w->beam.y = w->guide.y = b->y;
    w->beam.heading = w->guide.heading = b->heading;
    // Hit boxes sweep along the beam.
    if (!w->collisionAllowed) b->flags &= uint16_t(~TAMA_FLAG_COLLIDE);
    if (w->beam.on && w->beam.length > 0 && (b->flags & TAMA_FLAG_COLLIDE)) {
        int32_t a = std::max(int32_t(size * 8.0f), int32_t(1));
        int s = HantamaBoxSpacing(w->beam.length, a);
        if (w->phase >= s) w->phase = 0;
        for (int k = 0; k < b->hitBoxCount; ++k) {
            TamaHitBox& h = b->hitBoxes[k];
            // The boxes cannot cover a long beam at once, so phase shifts them by one radius each
            // update. At size 1 and length 800 the spacing is 5: box 3 in phase 2 sits at (2 + 15)
            // * 8 = 136, and five updates visit each multiple of 8 from 0 to 792.
            int32_t dist = (w->phase + k * s) * a;
            h.dx = SinTableCos(b->heading) * dist;
            h.dy = SinTableSin(b->heading) * dist;
            h.flags = dist <= w->beam.length ? 1 : 0;
        }
        w->phase = (w->phase + 1) % s;
    } else {
        for (int k = 0; k < b->hitBoxCount; ++k) b->hitBoxes[k].flags = 0;
    }
    if (w->removeRequest) b->kill = 1;
}

// A band from (x, y) along the heading, in screen space (untextured; the strip's alpha).
static void BandDraw(int32_t x, int32_t y, int heading, int32_t length, int32_t width, int alpha, float depth) {
    if (length <= 0 || width <= 0 || alpha <= 0) return;
    int32_t ex = x + SinTableCos(heading) * length, ey = y + SinTableSin(heading) * length;
    // A quarter turn from the heading, half the width to each side: width 32 at heading 0 gives
    // 256 * 32 / 2 = 4096 units, or 16 pixels.
    int32_t nx = -SinTableSin(heading) * width / 2, ny = SinTableCos(heading) * width / 2;
    uint32_t colour = uint32_t(std::min(alpha, 255)) << 24 | 0xFFFFFFu;
    const int32_t px[4] = {x + nx, x - nx, ex + nx, ex - nx}, py[4] = {y + ny, y - ny, ey + ny, ey - ny};
    KRPRIMVERTEX v[4];
    for (int i = 0; i < 4; ++i) {
        KRVECTOR s;
        CoordToScreen(&s, px[i], py[i], depth);
        v[i] = {s.x, s.y, s.z, 0.0f, 0.0f, colour};
    }
    krPrimitiveDraw(v, nullptr, 4, KRPD_TRISTRIP | KRPD_TRANSLUCENT);
}

// The glow: a flat ring of 64 segments around the bullet, the shade at radius a fading to 0 at
// radius b (pixels), drawn additively.
static void GlowDraw(int32_t x, int32_t y, int32_t a, int32_t bRadius, int alpha) {
    if (alpha <= 0 || (a <= 0 && bRadius <= 0)) return;
    KRVECTOR c;
    CoordToScreen(&c, x, y, -1.4611f);
    const float k = COORD_SCREEN_K * 256.0f;
    uint32_t shade = uint32_t(std::min(alpha, 255));
    uint32_t lit = shade << 24 | shade << 16 | shade << 8 | shade;
    KRPRIMVERTEX v[130];
    for (int i = 0; i <= 64; ++i) {
        int angle = i * 1024;
        float cs = float(SinTableCos(angle)) / 256.0f, sn = float(SinTableSin(angle)) / 256.0f;
        v[2 * i] = {c.x + sn * float(a) * k, c.y + cs * float(a) * k, c.z, 0.0f, 0.0f, lit};
        v[2 * i + 1] = {c.x + sn * float(bRadius) * k, c.y + cs * float(bRadius) * k, c.z, 0.0f, 0.0f, 0u};
    }
    krPrimitiveDraw(v, nullptr, 130, KRPD_TRISTRIP | KRPD_TRANSLUCENT | KRPD_VERTEXCOLOUR);
}

// A spark: a small square of its size (pixels), grey 128 with its alpha, drawn additively.
static void SparkDraw(const HantamaSpark& s) {
    if (s.alpha <= 0) return;
    KRVECTOR c;
    CoordToScreen(&c, s.x, s.y, -1.4611f);
    float h = float(s.size) * COORD_SCREEN_K * 128.0f;
    uint32_t colour = uint32_t(std::min(s.alpha, 255) / 2) << 24 | 0x808080u;
    KRPRIMVERTEX v[4] = {{c.x - h, c.y - h, c.z, 0, 0, colour}, {c.x + h, c.y - h, c.z, 1, 0, colour},
                         {c.x - h, c.y + h, c.z, 0, 1, colour}, {c.x + h, c.y + h, c.z, 1, 1, colour}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_TRISTRIP | KRPD_TRANSLUCENT);
}

void HantamaDraw(TamaRecord* b) {
    HantamaWork* w = HantamaWorkOf(b);
    if (!w) return;
    krDeviceBlendModeSet(1);
    GlowDraw(w->glow.x, w->glow.y, w->glow.radius, w->glow.width, w->glow.alpha * w->fade / 256);
    for (const HantamaSpark& s : w->sparks)
        if (s.on) SparkDraw(s);
    // Back to mode 0 before the bands, which would otherwise be added like the glow and sparks.
    krDeviceBlendModeSet(0);
    if (w->guide.on) BandDraw(b->x, b->y, b->heading, w->guide.length, w->guide.width, w->guide.alpha * w->fade / 256, -1.4611f);
    if (w->beam.on) BandDraw(b->x, b->y, b->heading, w->beam.length, w->beam.width, w->beam.alpha * w->fade / 256, -1.4611f);
}

// ---- chain bullet ----

HantamaSegment* HantamaChainSegments(TamaRecord* b) { return static_cast<HantamaSegment*>(b->work.p[CHAIN_P_SEGMENTS]); }

TamaRecord* HantamaChainCreate(int32_t x, int32_t y, uint32_t aim, int targetSlot, int32_t fixedX, int32_t fixedY,
                               int accel, int turnRate) {
    if (BombActiveBits) return nullptr;
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(&TamaListOrdinary, b);
    b->handler = HantamaChainHandler;
    b->update = HantamaChainUpdate;
    b->draw = HantamaChainDraw;
    b->handler(b, TAMA_MSG_CREATE);
    b->x = x;
    b->y = y;
    b->heading = uint16_t(TamaAimAngle(aim, x, y));
    b->flags |= TAMA_FLAG_NOSHOTDAMAGE | TAMA_FLAG_CHAIN;
    b->work.w[CHAIN_W_TARGET] = targetSlot;
    b->work.w[CHAIN_W_FIXEDX] = fixedX;
    b->work.w[CHAIN_W_FIXEDY] = fixedY;
    b->work.w[CHAIN_W_ACCEL] = accel;
    b->work.w[CHAIN_W_TURN] = turnRate;
    // Setup comes last because HantamaChainInit chooses the curl side from the heading. It writes
    // only the segment count, curl, state and frame words, so the target and rate words above
    // survive.
    b->handler(b, TAMA_MSG_SETUP);
    return b;
}

void HantamaChainHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_SETUP) {
        HantamaChainInit(b);
    } else if (code == TAMA_MSG_FREE) {
        krMallocFree(b->work.p[CHAIN_P_SEGMENTS]);
        b->work.p[CHAIN_P_SEGMENTS] = nullptr;
        TamaHitBoxFree(b);
    } else if (code == TAMA_MSG_CANCEL) {
        b->kill = 1;
    }
}

void HantamaChainInit(TamaRecord* b) {
    if (!b->work.p[CHAIN_P_SEGMENTS])
        b->work.p[CHAIN_P_SEGMENTS] = krMallocMalloc("hantama", sizeof(HantamaSegment) * HANTAMA_SEGMENTS, 2978);
    if (b->work.p[CHAIN_P_SEGMENTS]) std::memset(b->work.p[CHAIN_P_SEGMENTS], 0, sizeof(HantamaSegment) * HANTAMA_SEGMENTS);
    b->work.w[CHAIN_W_SEGCOUNT] = HANTAMA_SEGMENTS;
    TamaHitBoxAlloc(HANTAMA_SEGMENTS, b);
    b->speed = 2048;
    // Headings in the half turn around 0 curl one way, the others the opposite way. State 0 lasts
    // 61 updates, so the total is 61 * 546 = 33306, slightly over half a turn.
    b->work.w[CHAIN_W_CURL] = (b->heading < 0x4000 || b->heading > 0xBFFF) ? 546 : -546;
    b->work.w[CHAIN_W_STATE] = 0;
    b->work.w[CHAIN_W_FRAME] = 0;
}

// Turns the heading toward the target by at most step; returns 1 when the gap fit in the step.
static int TurnToward(TamaRecord* b, int target, int step) {
    // The signed 16-bit gap picks the shorter way round: from 0xF000 to 0x1000 it is +0x2000,
    // through zero, and not a long turn back.
    int d = int16_t(uint16_t((target - b->heading) & 0xFFFF));
    if (d >= -step && d <= step) {
        b->heading = uint16_t(target & 0xFFFF);
        return 1;
    }
    b->heading = uint16_t((b->heading + (d > 0 ? step : -step)) & 0xFFFF);
    return 0;
}

static int ChainTargetAngle(TamaRecord* b) {
    int slot = b->work.w[CHAIN_W_TARGET];
    if (slot >= 0 && slot < JIKI_SLOTS) return JikiAimAngle(JikiSlot[slot].player & 1, b->x, b->y);
    float a[2] = {float(b->work.w[CHAIN_W_FIXEDX]), float(b->work.w[CHAIN_W_FIXEDY])};
    float p[2] = {float(b->x), float(b->y)};
    return PointAngle(a, p);
}

void HantamaChainUpdate(TamaRecord* b) {
    HantamaSegment* seg = HantamaChainSegments(b);
    if (seg) {
        // Copied from the tail forward so that no entry is overwritten before it has been passed
        // on. The head's place goes in before TamaMove, so segment 0 is where the head was one
        // move ago.
        for (int i = HANTAMA_SEGMENTS - 1; i > 0; --i) seg[i] = seg[i - 1];
        seg[0] = {1, b->x, b->y, b->heading};
    }
    int& state = b->work.w[CHAIN_W_STATE];
    int& frame = b->work.w[CHAIN_W_FRAME];
    if (state == 0) {
        b->heading = uint16_t((b->heading + b->work.w[CHAIN_W_CURL]) & 0xFFFF);
        b->speed -= 34;
        if (uint32_t(b->speed) < 512) b->speed = 512;
        if (frame >= 60) state = 1;
        else ++frame;
    } else if (state == 1) {
        if (TurnToward(b, ChainTargetAngle(b), 1024)) state = 2;
    } else {
        TurnToward(b, ChainTargetAngle(b), b->work.w[CHAIN_W_TURN]);
        ++frame;
        b->accel = int16_t(b->work.w[CHAIN_W_ACCEL]);
    }
    TamaMove(b);
    int r = 6 * BulletSizeFactor / 256;
    for (int i = 0; i < b->hitBoxCount; ++i) {
        TamaHitBox& h = b->hitBoxes[i];
        // With 20 segments this keeps boxes 0 to 10, as 10 * 100 / 20 = 50; the rest of the tail
        // is drawn but cannot hit.
        bool on = seg && seg[i].on && i * 100 / HANTAMA_SEGMENTS <= 50;
        h.flags = on ? 1 : 0;
        if (!on) continue;
        // Boxes are offsets from the bullet, so they are worked out after TamaMove; earlier
        // offsets would drag the tail along with the head.
        h.dx = seg[i].x - b->x;
        h.dy = seg[i].y - b->y;
        // Tapers towards the tail: with r at 6 the radius is 6 at segment 0, 3 at segment 5, and 0
        // at segment 10, which the max lifts to 1.
        h.radius = std::max((50 - i * 5) * r / 50, 1);
    }
}

void HantamaChainDraw(TamaRecord* b) {
    HantamaSegment* seg = HantamaChainSegments(b);
    if (!seg) return;
    KRPRIMVERTEX v[HANTAMA_SEGMENTS + 1];
    int n = 0;
    KRVECTOR s;
    CoordToScreen(&s, b->x + SinTableCos(b->heading) * 11, b->y + SinTableSin(b->heading) * 11, -1.4611f);
    v[n++] = {s.x, s.y, s.z, 0.0f, 0.0f, 0xFFFFFFFFu};
    for (int i = 0; i < HANTAMA_SEGMENTS && seg[i].on; ++i) {
        CoordToScreen(&s, seg[i].x, seg[i].y, -1.4611f);
        v[n++] = {s.x, s.y, s.z, 0.0f, 0.0f, 0xFFFFFFFFu};
    }
    if (n >= 2) krPrimitiveDraw(v, nullptr, n, KRPD_LINESTRIP);
}
