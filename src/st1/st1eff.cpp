// The mid-boss's camera-roll record and the stage-1 smoke puff the mid-boss trails while it
// approaches: an effect record owning one one-shot sprite that drifts with its velocity and ends
// with its animation.
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krsprite.h"
#include "src/st1/st1boss.h"

#include "src/korun/krdeterm.h"

EffectRecord* St1MidBossEffect = nullptr;

namespace {
constexpr uint32_t kSmokeTexture = 0x80053003, kSmokeAnim = 0x53006;
constexpr uint32_t kSmokeColour = 0x876C50;
// User words: 0 the sprite (EffectSpriteKill destroys it), 1-2 velocity, 3-4 position (field
// units), 5 scale.
enum { W_SPRITE, W_VX, W_VY, W_X, W_Y, W_SCALE };

void SmokePlace(EffectRecord* r) {
    auto* s = static_cast<KRSPRITE*>(r->user[W_SPRITE].p);
    s->x = int32_t(float(r->user[W_Y].i) * COORD_SCREEN_K + 320.0f);
    s->y = int32_t(float(r->user[W_X].i) * COORD_SCREEN_K + 240.0f);
    s->scaleX = s->scaleY = r->user[W_SCALE].f;
}

void St1SmokeUpdate(EffectRecord* r) {
    auto* s = static_cast<KRSPRITE*>(r->user[W_SPRITE].p);
    r->user[W_X].i += r->user[W_VX].i;
    r->user[W_Y].i += r->user[W_VY].i;
    SmokePlace(r);
    if (s->anim.index < 0) EffectKill(r);  // the one-shot animation has ended
}
}  // namespace

void St1SmokeCreate(int32_t x, int32_t y, int angle, int speed, int alpha) {
    EffectRecord* r = EffectCreate();
    KRASSERT(r != nullptr);
    if (!r) return;
    KRSPRITE* s = krSpriteCreate();
    if (!s) {
        r->kill = nullptr;  // nothing of its own to give back yet
        EffectKill(r);
        return;
    }
    r->update = St1SmokeUpdate;
    r->draw = nullptr;
    r->kill = EffectSpriteKill;
    r->user[W_SPRITE].p = s;
    r->user[W_X].i = x;
    r->user[W_Y].i = y;
    r->user[W_VX].i = intptr_t(int32_t(float(speed) * krCos16(angle)));
    r->user[W_VY].i = intptr_t(int32_t(float(speed) * krSin16(angle)));
    r->user[W_SCALE].f = 1.0f + EffectRandR();
    s->angleOffset = 0xC000;
    s->z = 0.6536f;
    krSpriteTextureGetByName(s, kSmokeTexture);
    krSpAnimSetByID(s, kSmokeAnim);
    s->flags = (s->flags & ~0x20u) | 0x14u;
    if (s->mat) {
        const uint32_t c = kSmokeColour + uint32_t(alpha & 0xFF) * 0x1000000u;
        for (int b = 0; b < 4; ++b) s->mat->colour[b] = uint8_t(c >> (8 * b));
    }
    SmokePlace(r);
}
