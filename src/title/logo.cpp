// The start-up logo (faded in and out while the sound banks load) and the notice picture
// (faded in from a blue backdrop and out to black).
#include "src/title/title.h"

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/backup.h"
#include "src/game/start.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/media/mediaid.h"
#include "win/api/render.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// Runs two timed start-up pictures, each animated by an effect record while the calling task
// yields frame by frame. For the logo, LogoFadeUpdate steps a small state machine and LogoFadeRun
// watches its state to decide when to load the sound banks and when to return. For the notice,
// NoticeUpdate and NoticeDraw both derive their levels from one frame counter, and NoticeEntry
// waits a fixed 277 frames that must match their timing.
constexpr uint32_t kLogoTexture = 0x8002200B, kNoticeTexture = 0x800D0001;

struct LogoUser {
    KRSPRITE* sprite;  // word 0: EffectSpriteKill destroys it
    intptr_t state, counter;
};

// Fades by grey level instead of alpha. blend is written after SceneSpriteGrey, so 0 stands
// whatever that call leaves there.
void LogoColour(KRSPRITE* s, int c) {
    SceneSpriteGrey(s, c);
    if (s && s->mat) s->mat->blend = 0;
}

void LogoFadeUpdate(EffectRecord* rec) {
    auto* u = EffectUser<LogoUser>(rec);
    switch (u->state) {
    case 0:
        u->counter = 0;
        u->state = 1;
        break;
    case 1: {
        // Rises by 2 per frame; the 65th step would give 130, so it is held at 128 and the counter
        // becomes the 64-frame hold.
        u->counter += 2;
        int c = int(u->counter);
        if (u->counter > 128) {
            c = 128;
            u->counter = 64;
            u->state = 2;
        }
        LogoColour(u->sprite, c);
        break;
    }
    case 2:
        if (u->counter <= 0) {
            u->counter = 128;
            u->state = 3;
        } else {
            --u->counter;
        }
        break;
    case 3: {
        // Twice as fast as the rise: 32 steps bring 128 to 0, and the next one goes negative, is
        // held at 0 and ends the fade.
        u->counter -= 4;
        int c = int(u->counter);
        if (u->counter < 0) {
            c = 0;
            u->state = 4;
        }
        LogoColour(u->sprite, c);
        break;
    }
    default:
        break;
    }
}

EffectRecord* LogoFadeRun() {
    EffectRecord* rec = EffectCreate();
    if (!rec) {
        // Without an effect record there is no logo, but the sound banks must still be loaded.
        SoundBankLoad();
        return nullptr;
    }
    rec->flags = 0;
    rec->update = LogoFadeUpdate;
    rec->draw = nullptr;
    rec->kill = EffectSpriteKill;
    auto* u = EffectUser<LogoUser>(rec);
    u->sprite = krSpriteCreate();
    SceneSpritePlaceUpright(u->sprite, 90, kLogoTexture, -1, 0, 0);
    LogoColour(u->sprite, 0);
    u->state = 0;
    u->counter = 0;
    while (u->state < 2) krTaskYield();
    // Loading begins once the logo is at full brightness. State 4 is awaited afterwards, so the
    // fade-out completes before the return.
    SoundBankLoad();
    while (u->state < 4) krTaskYield();
    return rec;
}

void LogoFadeEnd(EffectRecord* rec) {
    if (rec) EffectKill(rec);
}

struct NoticeUser {
    KRSPRITE* sprite;
    intptr_t stop, frame;
};

void NoticeUpdate(EffectRecord* rec) {
    auto* u = EffectUser<NoticeUser>(rec);
    if (u->stop) return;
    const int f = int(u->frame);
    // Reaches 252 at frame 63, then 255. It drops to 0 at frame 275, when the black quad in
    // NoticeDraw is nearly opaque, so the notice does not reappear when that quad stops.
    const int a = f < 64 ? 4 * f : f < 275 ? 255 : 0;
    SceneSpriteAlpha(u->sprite, a);
    ++u->frame;
}

void Quad(float depth, uint32_t top, uint32_t bottom) {
    KRPRIMVERTEX v[4] = {{0, 0, depth, 0, 0, top}, {640, 0, depth, 0, 0, top}, {0, 480, depth, 0, 0, bottom},
                         {640, 480, depth, 0, 0, bottom}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

void NoticeDraw(EffectRecord* rec) {
    auto* u = EffectUser<NoticeUser>(rec);
    const int f = int(u->frame);
    // Blue rises with the notice and falls by 8 per frame after 244: frame 260 gives 128, frame
    // 276 gives 0.
    int blue = f < 64 ? 4 * f : f <= 244 ? 255 : f <= 276 ? (276 - f) * 8 : 0;
    if (blue > 255) blue = 255;
    // On the portrait canvas the bottom edge is the screen's left edge.
    KRPRIMVERTEX v[4] = {{0, 0, 1.0f, 0, 0, 0xFF000000u | uint32_t(blue)}, {640, 0, 1.0f, 0, 0, 0xFF000000u},
                         {0, 480, 1.0f, 0, 0, 0xFF000000u | uint32_t(blue)}, {640, 480, 1.0f, 0, 0, 0xFF000000u}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR);
    if (f >= 244 && f <= 275) {
        // Black laid over the picture, from clear at frame 244 to alpha 248 at 275.
        const int a = 8 * (f - 244);
        Quad(1.9999f, uint32_t(a > 255 ? 255 : a) << 24, uint32_t(a > 255 ? 255 : a) << 24);
    }
}
}  // namespace

void TitleLogoSequence() {
    gGameScreenMode = 4;
    GameScreenModeApply();
    SceneSetPlain();
    LogoFadeEnd(LogoFadeRun());
    SceneSetPlainEnd();
    GameSleep(3);
    const int mode = GameOptionsCurrent.screenMode;
    // A negative option keeps the logo's mode 4; 0 and 1 become 2, and higher values are used as
    // they are.
    if (mode >= 0) gGameScreenMode = mode < 2 ? 2 : mode;
    GameScreenModeApply();
}

int NoticeEntry() {
    SceneSetPlain();
    const int archive = krFileArchiveLoad(KAR_TITLE);
    KRSPRITE* s = krSpriteCreate();
    if (s) {
        SceneSpritePlaceUpright(s, 80, kNoticeTexture, -1, 320, 240);
        s->originX = 176;
        s->originY = 88;
        s->angle = 0xC000;
        SceneSpriteAlpha(s, 0);
    }
    krFileArchiveFree(archive);
    EffectRecord* rec = EffectCreate();
    NoticeUser* u = nullptr;
    if (rec) {
        rec->flags = EFFECT_FLAG_FIRST;
        rec->update = NoticeUpdate;
        rec->draw = NoticeDraw;
        rec->kill = nullptr;
        u = EffectUser<NoticeUser>(rec);
        u->sprite = s;
        u->stop = 0;
        u->frame = 0;
    }
    // Runs its full length even without an effect record, though the notice then stays at alpha 0.
    for (int f = 0; f < 277; ++f) krTaskYield();
    if (s) krSpriteDestroy(s);
    if (u) {
        // The effect is still alive during the next yield, so it must lose the destroyed sprite
        // and stop updating first. Its kill is null, which is why the sprite is destroyed here by
        // hand.
        u->sprite = nullptr;
        u->stop = 1;
    }
    krTaskYield();
    if (rec) EffectKill(rec);
    SceneSetPlainEnd();
    GameSleep(3);
    return 0;
}
