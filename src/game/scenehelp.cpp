/*
 * Lays sprites out on a portrait canvas, colours them and masks the menu pad words. Both placing
 * functions share one binding step for depth, texture and display flag, and differ in the position
 * and angle they write. Grey and alpha go to the sprite's material, so they do nothing for a
 * sprite without one.
 */
#include "src/game/scenehelp.h"

#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

int GameResourcesLoaded = 0;

const int8_t MenuFontMap[96] = {
#define M(n) n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7
    M(0), M(8), M(16), M(24), M(32), M(40), M(48), M(56), M(64), M(72), M(80), M(88),
#undef M
};

// A higher priority gives a smaller depth: 256 gives 1.0, 0 gives 2.0.
float SceneDepth(int priority) { return 1.0f + float(256 - priority) / 256.0f; }

namespace {
void SpriteBind(KRSPRITE* s, int priority, uint32_t textureId, int bound) {
    s->z = SceneDepth(priority);
    krSpriteTextureGetByName(s, textureId);
    if (s->mat && bound >= 0) krMaterialBoundSet(bound, s->mat);
    s->flags |= KRSP_DISP;
}
}  // namespace

void SceneSpritePlace(KRSPRITE* s, int priority, uint32_t textureId, int bound, int x, int y) {
    if (!s) return;
    SpriteBind(s, priority, textureId, bound);
    // The canvas lies on its side: canvas (100, 200) lands at screen (440, 100).
    s->x = 640 - y;
    s->y = x;
    s->angle = 0xC000;
    s->angleOffset = 0;
}

void SceneSpriteMove(KRSPRITE* s, int x, int y) {
    if (!s) return;
    s->x = 640 - y;
    s->y = x;
}

void SceneSpritePlaceUpright(KRSPRITE* s, int priority, uint32_t textureId, int bound, int x, int y) {
    if (!s) return;
    SpriteBind(s, priority, textureId, bound);
    s->x = x;
    s->y = y;
    s->angle = 0;
    s->angleOffset = 0;
}

void SceneSpriteGrey(KRSPRITE* s, int grey) {
    if (!s || !s->mat) return;
    // Clamped before narrowing, since 256 cast to a byte would wrap to 0.
    const uint8_t g = uint8_t(grey < 0 ? 0 : grey > 255 ? 255 : grey);
    s->mat->colour[0] = s->mat->colour[1] = s->mat->colour[2] = g;
}

void SceneSpriteAlpha(KRSPRITE* s, int alpha) {
    if (!s || !s->mat) return;
    s->mat->colour[3] = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

uint32_t MenuTrigger(int p) { return krPad[p].trigger & krPadEnableMask[p]; }
uint32_t MenuRepeat(int p) { return krPad[p].repeat & krPadEnableMask[p]; }
