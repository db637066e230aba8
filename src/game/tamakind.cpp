/*
 * Creates, animates and tears down the sprite-based enemy bullets, driven by one graphics table
 * and one creator table that share the same kind index. A creator obtains a pool record already
 * linked to a list, fills in heading, speed and position, then attaches a sprite. From then on the
 * pool code drives the bullet through its stored handler, update and draw pointers. Cancelling
 * only marks a record or starts its break, and sprites are destroyed on the free message.
 * TamaGraphicsLoad has to run before bullets spawn, or their sprites get no picture or animation.
 */
#include "src/game/tamakind.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/hantama.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

// The row order is the kind number and must match BulletSpawnTable. Depths differ slightly so
// kinds get distinct screen z values: -1.4598 gives about 0.6850 and -1.462 about 0.6840.
const TamaKindRow TamaKindGraphics[TAMA_KINDS] = {
    {int32_t(0x800C0000), 0xC0400, 8, 8, 3, -1.4598f},
    {int32_t(0x800C0000), 0xC0401, 8, 8, 4, -1.4599f},
    {int32_t(0x800C0000), 0xC0402, 8, 8, 9, -1.4605f},
    {int32_t(0x800C0000), 0xC0403, 8, 8, 3, -1.4599f},
    {int32_t(0x800C0000), 0xC0404, 12, 12, 7, -1.46f},
    {int32_t(0x800C0001), 0xC0400, 8, 8, 5, -1.461f},
    {int32_t(0x800C0003), 0xC0408, 8, 8, 15, -1.461f},
    {int32_t(0x800C0004), 0xC0409, 8, 8, 32, -1.462f},
    {int32_t(0x800C0005), 0xC0400, 8, 8, 8, -1.46f},
    {int32_t(0x800C0003), 0xC0408, 8, 8, 12, -1.461f},
    {int32_t(0x800C0006), 0xC040A, 8, 8, 8, -1.461f},
};

TamaKindLoaded TamaKindData[TAMA_KINDS];
KRTEXTURE* TamaCommonTexture;

// Entries 5 and 8 hand over to the Hantama creators and ignore the kind and speed passed to them.
const TamaSpawnFunc BulletSpawnTable[TAMA_KINDS] = {
    TamaSpawnPlain,  TamaSpawnTurned,     TamaSpawnSpin,    TamaSpawnTurned, TamaSpawnShootable, TamaSpawnLarge,
    TamaSpawnAfterimage, TamaSpawnGrowing, TamaSpawnChain, TamaSpawnStill,  TamaSpawnTurned,
};

void TamaGraphicsLoad() {
    for (int k = 0; k < TAMA_KINDS; ++k) {
        TamaKindData[k].texture = krTextureGetByID(FileId(uint32_t(TamaKindGraphics[k].picture)));
        TamaKindData[k].animation = krFileMeMOpenByID(FileId(uint32_t(TamaKindGraphics[k].animation)));
    }
    TamaCommonTexture = krTextureGetByID(FileId(TAMA_PIC_COMMON));
    HantamaSoundReset();
}

// Clearing each entry makes TamaSpriteSet skip texture and animation until the next load.
void TamaGraphicsRelease() {
    for (int k = 0; k < TAMA_KINDS; ++k) {
        krTextureRelease(TamaKindData[k].texture);
        if (TamaKindData[k].animation) krFileMemClose(TamaKindData[k].animation);
        TamaKindData[k] = {};
    }
    krTextureRelease(TamaCommonTexture);
    TamaCommonTexture = nullptr;
}

// BulletSizeFactor is a fixed-point scale where 256 means 1.0, and the shift rounds down: radius 3
// at factor 384 gives 1152 >> 8 = 4.
int TamaScaledRadius(int radius) { return BulletSizeFactor == 256 ? radius : (radius * BulletSizeFactor) >> 8; }

static void SetAlpha(KRSPRITE* s, uint8_t alpha) {
    if (s && s->mat) s->mat->colour[3] = alpha;
}

// An out-of-range kind leaves the sprite untouched. The final 1 given to krSpAnimSetData marks the
// animation as owned by TamaKindData, so replacing it on one sprite does not release data other
// bullets share.
void TamaSpriteSet(KRSPRITE* s, int kind) {
    if (!s || kind < 0 || kind >= TAMA_KINDS) return;
    const TamaKindLoaded& d = TamaKindData[kind];
    if (d.texture && s->mat) krMaterialTextureSet(d.texture, s->mat);
    s->flags = (s->flags & ~0x20u) | KRSP_DISP;
    if (kind == 7 && s->mat) {
        s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = 0xE0;
        s->mat->colour[3] = 0xFF;
    }
    if (d.animation) krSpAnimSetData(s, d.animation, 1);
    s->originX = int16_t(TamaKindGraphics[kind].cx);
    s->originY = int16_t(TamaKindGraphics[kind].cy);
    if (BulletSizeFactor != 256) s->scaleX = s->scaleY = float(BulletSizeFactor) / 256.0f;
}

void TamaSpriteCreate(int kind, TamaRecord* b) {
    KRSPRITE* s = krSpriteCreate();
    b->sprite = s;
    if (s) TamaSpriteSet(s, kind);
    // Radius and depth fall back to row 0 for an unknown kind, and are filled even when no sprite
    // could be created, so the record still has usable collision data.
    if (kind < 0 || kind >= TAMA_KINDS) kind = 0;
    b->radius = uint16_t(TamaScaledRadius(TamaKindGraphics[kind].radius));
    b->depth = TamaKindGraphics[kind].depth;
}

static void DestroySprite(TamaRecord* b) {
    if (b->sprite) krSpriteDestroy(b->sprite);
    b->sprite = nullptr;
}

void TamaSpriteHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_FREE) DestroySprite(b);
    else if (code == TAMA_MSG_CANCEL) b->kill = 1;
}

void TamaBreakHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_FREE) {
        DestroySprite(b);
    } else if (code == TAMA_MSG_CANCEL) {
        // The record outlives the cancel so the break can be seen. Clearing the collide flag stops
        // it from hitting while TamaUpdateShootable waits for the animation to end.
        b->work.w[TAMA_W_DYING] = 1;
        b->flags &= uint16_t(~TAMA_FLAG_COLLIDE);
        KRSPRITE* s = b->sprite;
        // With no sprite there is nothing to play, and the next TamaUpdateShootable sets kill.
        if (!s) return;
        // The attach releases the current data unless it is the caller-owned kind data.
        krSpAnimSetByID(s, TAMA_ANIM_BREAK);
        s->flags |= KRSP_ONESHOT;
        SetAlpha(s, 118);
        if (s->mat) s->mat->blend = 0;
    }
}

void TamaSpriteDrawTurned(TamaRecord* b) {
    TamaSpritePlace(b);
    // Adds a quarter turn to the heading and wraps at 16 bits: 0xE000 becomes 0x2000.
    if (b->sprite) b->sprite->angle = (b->heading + 0x4000) & 0xFFFF;
}

void TamaUpdateSpin(TamaRecord* b) {
    TamaMove(b);
    // 0x444 is 1092 of 65536 angle units, so a full turn takes about 60 updates.
    if (b->sprite) b->sprite->angle = (b->sprite->angle - 0x444) & 0xFFFF;
}

void TamaUpdateShootable(TamaRecord* b) {
    // A breaking bullet no longer moves. An animation index of -1 means the one-shot break has
    // finished.
    if (b->work.w[TAMA_W_DYING] == 1) {
        if (!b->sprite || b->sprite->anim.index == -1) b->kill = 1;
        return;
    }
    TamaMove(b);
}

// ---- afterimages ----

static KRSPRITE*& AfterSprite(TamaRecord* b, int i) {
    // Returns a reference so callers can assign the slot. With 8-byte pointers, slots 4..7 cover
    // work words 8..15, clear of the counter in word 0 and the ages in words 1..4.
    return reinterpret_cast<KRSPRITE*&>(b->work.p[TAMA_P_AFTER_SPRITE + i]);
}

void TamaAfterimageHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_FREE) {
        DestroySprite(b);
        for (int i = 0; i < 4; ++i) {
            if (AfterSprite(b, i)) krSpriteDestroy(AfterSprite(b, i));
            AfterSprite(b, i) = nullptr;
        }
    } else if (code == TAMA_MSG_CANCEL) {
        b->kill = 1;
    }
}

// Ages the live images, then fills one free slot on every eighth call. An image made on call 8
// reaches age 30 on call 38 and is destroyed on call 39, so its slot is free again for call 40. If
// no slot is free or sprite creation fails, the next attempt comes eight calls later.
static void AfterimageStep(TamaRecord* b) {
    for (int i = 0; i < 4; ++i) {
        if (!AfterSprite(b, i)) continue;
        if (b->work.w[TAMA_W_AFTER_AGE + i] >= 30) {
            krSpriteDestroy(AfterSprite(b, i));
            AfterSprite(b, i) = nullptr;
        } else {
            ++b->work.w[TAMA_W_AFTER_AGE + i];
        }
    }
    if (++b->work.w[TAMA_W_AFTER_COUNTER] < 8) return;
    b->work.w[TAMA_W_AFTER_COUNTER] = 0;
    for (int i = 0; i < 4; ++i) {
        if (AfterSprite(b, i)) continue;
        KRSPRITE* s = krSpriteCreate();
        if (!s) return;
        const TamaKindLoaded& d = TamaKindData[6];
        if (d.texture && s->mat) krMaterialTextureSet(d.texture, s->mat);
        if (d.animation) krSpAnimSetData(s, d.animation, 1);
        s->flags |= KRSP_DISP | KRSP_ONESHOT;
        s->originX = int16_t(TamaKindGraphics[6].cx);
        s->originY = int16_t(TamaKindGraphics[6].cy);
        if (BulletSizeFactor != 256) s->scaleX = s->scaleY = float(BulletSizeFactor) / 256.0f;
        // Images use the second frame when the animation has one, while the bullet itself is set
        // to frame 0.
        krSpAnimFrameSet(s->anim.count > 1 ? 1 : 0, &s->anim);
        AfterSprite(b, i) = s;
        b->work.w[TAMA_W_AFTER_AGE + i] = 0;
        return;
    }
}

// Images store only an age. Each position is recomputed from the bullet's current place and
// heading, so the whole trail swings when the bullet turns. The distance behind grows from 1280 at
// age 0 to 16640 at age 30.
static void AfterimagePlace(TamaRecord* b) {
    int back = (b->heading - 0x8000) & 0xFFFF;
    for (int i = 0; i < 4; ++i) {
        KRSPRITE* s = AfterSprite(b, i);
        if (!s) continue;
        int a = b->work.w[TAMA_W_AFTER_AGE + i];
        int32_t dist = a * 512 + 1280;
        int32_t x = b->x + SinTableCos(back) * dist / 256;
        int32_t y = b->y + SinTableSin(back) * dist / 256;
        // Field axes are swapped on screen: field y runs along screen x and field x along screen
        // y, with the field origin at (320, 240).
        s->x = int32_t(float(y) * COORD_SCREEN_K + 320.0f);
        s->y = int32_t(float(x) * COORD_SCREEN_K + 240.0f);
        // Each step of age lowers the depth by 1/6000, so an older image gets a smaller z and
        // never ties with the bullet.
        s->z = -1.0f / (b->depth - float(a + 1) * 0.00016666666f);
        s->angleOffset = 0xC000;
    }
}

// Placing comes last so the images follow the moved position, and one created in this call is
// positioned before it is drawn.
void TamaUpdateAfterimage(TamaRecord* b) {
    AfterimageStep(b);
    TamaMove(b);
    AfterimagePlace(b);
}

// ---- growing ----

void TamaGrowingHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_SETUP) {
        b->work.w[TAMA_W_GROW_FRAMES] = 0;
        if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = 0.0f;
    } else if (code == TAMA_MSG_FREE) {
        DestroySprite(b);
    } else if (code == TAMA_MSG_CANCEL) {
        b->kill = 1;
    }
}

// The bullet stands still for ten updates while its scale climbs, then moves at full scale. At
// factor 256 the full scale is 2.0, so frame count 5 gives 1.0 and 9 gives 1.8. The collision
// radius does not follow the scale.
void TamaUpdateGrowing(TamaRecord* b) {
    float s = 2.0f * float(BulletSizeFactor) / 256.0f;
    int& n = b->work.w[TAMA_W_GROW_FRAMES];
    float scale;
    if (n < 10) {
        scale = s * float(n) * 0.1f;
        ++n;
    } else {
        TamaMove(b);
        ++n;
        scale = s;
    }
    if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = scale;
}

// ---- creators ----

// Steps 1-5 of the ordinary-list creators; null during a bomb or with the pool empty.
TamaRecord* TamaOrdinaryCreate(int32_t x, int32_t y, int32_t speed, uint32_t aim, TamaHandlerFunc handler,
                               TamaStepFunc update, TamaStepFunc draw) {
    // The bomb test belongs here because TamaAlloc itself does not refuse during a bomb.
    if (BombActiveBits) return nullptr;
    TamaRecord* b = TamaAlloc();
    if (!b) return nullptr;
    TamaLink(&TamaListOrdinary, b);
    b->handler = handler;
    b->update = update;
    b->draw = draw;
    // Message 0 arrives before heading, speed, position and sprite are set, so a handler must not
    // rely on them.
    handler(b, TAMA_MSG_CREATE);
    b->heading = uint16_t(TamaAimAngle(aim, x, y));
    // The rank factor is also scaled by 256: speed 512 with factor 320 becomes 640.
    b->speed = (speed * GameRankFactor->bullet) >> 8;
    b->x = x;
    b->y = y;
    return b;
}

// A non-null result may still have a null sprite, so callers check both.
static TamaRecord* CommonCreate(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim, TamaHandlerFunc handler,
                                TamaStepFunc update, TamaStepFunc draw) {
    TamaRecord* b = TamaOrdinaryCreate(x, y, speed, aim, handler, update, draw);
    if (b) TamaSpriteCreate(kind, b);
    return b;
}

void TamaSpawnPlain(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    TamaRecord* b = CommonCreate(x, y, kind, speed, aim, TamaSpriteHandler, TamaMove, TamaSpritePlace);
    // The class flag is what lets TamaCancelByShot match this bullet against a shot's cancel
    // classes.
    if (b) b->flags |= TAMA_FLAG_CLASS4;
}

void TamaSpawnTurned(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    CommonCreate(x, y, kind, speed, aim, TamaSpriteHandler, TamaMove, TamaSpriteDrawTurned);
}

void TamaSpawnSpin(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    CommonCreate(x, y, kind, speed, aim, TamaSpriteHandler, TamaUpdateSpin, TamaSpritePlace);
}

// TamaCreate does the bomb check, linking and message 0, putting the record on the shootable list
// instead of the ordinary one.
void TamaSpawnShootable(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    TamaRecord* b = TamaCreate(TamaBreakHandler, TamaUpdateShootable, TamaSpritePlace);
    if (!b) return;
    b->heading = uint16_t(TamaAimAngle(aim, x, y));
    b->speed = (speed * GameRankFactor->bullet) >> 8;
    b->x = x;
    b->y = y;
    TamaSpriteCreate(kind, b);
    b->hp = 10;
    b->work.w[TAMA_W_DYING] = 0;
}

void TamaSpawnLarge(int32_t x, int32_t y, int, int32_t, uint32_t aim) { HantamaCreate(x, y, aim, 1.0f, 180, 0); }

void TamaSpawnAfterimage(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    TamaRecord* b = CommonCreate(x, y, kind, speed, aim, TamaAfterimageHandler, TamaUpdateAfterimage, TamaSpritePlace);
    if (!b) return;
    if (b->sprite) {
        krSpAnimFrameSet(0, &b->sprite->anim);
        b->sprite->anim.countdown = -1;
    }
    b->work.w[TAMA_W_AFTER_COUNTER] = 0;
    for (int i = 0; i < 4; ++i) {
        b->work.w[TAMA_W_AFTER_AGE + i] = 0;
        // AfterimageStep and the free message treat a non-null slot as a live sprite, so the slots
        // must start null.
        AfterSprite(b, i) = nullptr;
    }
    GameSoundPlay(30465);
}

void TamaSpawnGrowing(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    TamaRecord* b = CommonCreate(x, y, kind, speed, aim, TamaGrowingHandler, TamaUpdateGrowing, TamaSpritePlace);
    if (!b) return;
    GameSoundPlay(38658);
    // Sent only now because the handler zeroes the sprite's scale, which needs the sprite to
    // exist. Otherwise the bullet could show at full size before its first update.
    b->handler(b, TAMA_MSG_SETUP);
}

void TamaSpawnChain(int32_t x, int32_t y, int, int32_t, uint32_t aim) {
    // The target player is chosen once, at the moment of spawning.
    HantamaChainCreate(x, y, aim, JikiTargetChoose(), 0, 0, 85, 273);
}

void TamaSpawnStill(int32_t x, int32_t y, int kind, int32_t speed, uint32_t aim) {
    TamaRecord* b = CommonCreate(x, y, kind, speed, aim, TamaSpriteHandler, TamaMove, TamaSpritePlace);
    if (b && b->sprite) {
        krSpAnimFrameSet(0, &b->sprite->anim);
        b->sprite->anim.countdown = -1;
    }
}
