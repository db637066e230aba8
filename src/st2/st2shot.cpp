// The stage-2 special shot: a shootable bullet that brakes, turns to its mirrored heading and
// flies off again, fired by the first boss.
#include "src/game/game.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/coord.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/st2/st2.h"

#include "src/korun/krdeterm.h"

const St2ShotKindRow St2ShotKind = {0x800C0000, 0xC0404, 12, 12, 7};
KRTEXTURE** St2ShotTextures = nullptr;

void St2ShotLoad() {
    if (St2ShotTextures) return;
    St2ShotTextures = static_cast<KRTEXTURE**>(krMallocMalloc("st2_tama", sizeof(KRTEXTURE*), 40));
    if (St2ShotTextures) *St2ShotTextures = krTextureGetByID(St2ShotKind.texture);
}

void St2ShotRelease() {
    if (!St2ShotTextures) return;
    krTextureRelease(*St2ShotTextures);
    krMallocFree(St2ShotTextures);
    St2ShotTextures = nullptr;
}

TamaRecord* St2ShotSpawn(int32_t speed, int32_t x, int32_t y, uint32_t aim) {
    TamaRecord* b = TamaCreate(TamaBreakHandler, St2ShotUpdate, TamaSpritePlace);
    if (!b) return nullptr;
    b->heading = uint16_t(TamaAimAngle(aim, x, y));
    b->x = x;
    b->y = y;
    b->speed = speed;
    b->work.w[ST2SHOT_W_BASE] = GameRankFactor->bullet * speed / 256;
    KRSPRITE* s = krSpriteCreate();
    b->sprite = s;
    if (s) {
        if (St2ShotTextures && *St2ShotTextures && s->mat) krMaterialTextureSet(*St2ShotTextures, s->mat);
        s->flags = (s->flags & ~0x20u) | KRSP_DISP;
        krSpAnimSetByID(s, St2ShotKind.animation);
        s->originX = St2ShotKind.anchorX;
        s->originY = St2ShotKind.anchorY;
    }
    b->radius = uint16_t(St2ShotKind.radius);
    if (BulletSizeFactor != 256) {
        if (s) s->scaleX = s->scaleY = float(BulletSizeFactor) / 256.0f;
        b->radius = uint16_t(St2ShotKind.radius * BulletSizeFactor / 256);
    }
    b->depth = -1.46f;
    b->work.w[ST2SHOT_W_STATE] = 0;
    b->work.w[ST2SHOT_W_COUNT] = 60;
    return b;
}

void St2ShotUpdate(TamaRecord* b) {
    if (b->work.w[ST2SHOT_W_STATE] == 1) {
        if (!b->sprite || b->sprite->anim.index < 0) b->kill = 1;
        return;
    }
    int n = b->work.w[ST2SHOT_W_COUNT];
    if (n > 0) {
        // -cos over the countdown runs from +base (n = 60) through 0 (n = 30) to -base. The
        // mover never gets a negative speed: after the turn at n = 30 the shot speeds up along
        // its mirrored heading by the magnitude, back to the base speed.
        int v = -SinTableCos(n * 32768 / 60) * b->work.w[ST2SHOT_W_BASE] / 256;
        b->speed = v < 0 ? -v : v;
        if (n == 30) b->heading = uint16_t(-int(b->heading) - 32768);
        b->work.w[ST2SHOT_W_COUNT] = n - 1;
    }
    TamaMove(b);
}
