// Pending explosions: the small-enemy death moves call these, the effects code will own them.
// Until it exists each call is refused with a soft assertion and makes nothing; the sounds that
// the explosions carry still play.
#include "src/game/explosion.h"

#include "src/game/game.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

EffectRecord* ExplosionSmallCreateSound(int32_t, int32_t) {
    KRASSERT(!"ExplosionSmallCreateSound: explosions pending");
    GameSoundPlay(0x7502);
    return nullptr;
}

EffectRecord* ExplosionMediumCreateSound(int32_t, int32_t) {
    KRASSERT(!"ExplosionMediumCreateSound: explosions pending");
    GameSoundPlay(0x8503);
    return nullptr;
}

EffectRecord* ExplosionSpriteCreate(int32_t, int32_t, int, int, int, float) {
    KRASSERT(!"ExplosionSpriteCreate: explosions pending");
    return nullptr;
}

ExplosionPendingLog ExplosionPending;

EffectRecord* ExplosionSpriteLargeCreate(int32_t x, int32_t y, int heading, int, int, float) {
    int n = ExplosionPending.largeCalls++;
    if (n < 8) {
        ExplosionPending.largeHeadings[n] = heading;
        ExplosionPending.largeX[n] = x;
        ExplosionPending.largeY[n] = y;
    }
    KRASSERT(!"ExplosionSpriteLargeCreate: explosions pending");
    return nullptr;
}

EffectRecord* ExplosionRingCreate(int, int32_t, int32_t, int, int, int, int, int, int) {
    KRASSERT(!"ExplosionRingCreate: explosions pending");
    return nullptr;
}

void ExplosionSparksCreate(int32_t, int32_t, int) { KRASSERT(!"ExplosionSparksCreate: explosions pending"); }
