// The closing picture after an EASY game (faded in over the title backdrop, held until shot or
// START on the first pad or 420 frames, faded out) and the ending story demo of the other modes.
#include "src/title/ending.h"

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/korun/krfile.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/media/mediaid.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
struct ClosingFadeUser {
    intptr_t state;  // 0 made, 1 fading in, 2 waiting, 3 fading out, 4 done
    intptr_t frame;
};

// Moves through the fade's states by itself except from 2 to 3, which EndingEasyEntry makes by
// overwriting the record. The fade in ends at frame 16, the fade out at frame 17.
void ClosingFadeUpdate(EffectRecord* rec) {
    auto* u = EffectUser<ClosingFadeUser>(rec);
    ++u->frame;
    if (u->state == 0) {
        u->state = 1;
        u->frame = 0;
    } else if (u->state == 1 && u->frame > 15) {
        u->state = 2;
    } else if (u->state == 3 && u->frame > 16) {
        u->state = 4;
    }
}

// Draws a black cover over the canvas. Fading in, alpha falls from 255 at frame 0 to 15 at frame
// 15; fading out, it rises to 255 at frame 16. The other states draw nothing.
void ClosingFadeDraw(EffectRecord* rec) {
    const auto* u = EffectUser<ClosingFadeUser>(rec);
    int alpha = -1;
    if (u->state == 1) alpha = int((16 - u->frame) * 255 / 16);
    else if (u->state == 3) alpha = int(u->frame * 255 / 16);
    if (alpha < 0) return;
    if (alpha > 255) alpha = 255;
    EndingCanvasQuad(2.0f, uint32_t(alpha) << 24, uint32_t(alpha) << 24, true);
}

// The caller owns both sprites. The archive is needed only while they are placed and is freed
// here, before they are shown.
void ClosingPicturesCreate(KRSPRITE* out[2]) {
    const int archive = krFileArchiveLoad(KAR_TITLE3);
    out[0] = krSpriteCreate();
    out[1] = krSpriteCreate();
    if (GameMode == GAMEMODE_EASY) SceneSpritePlace(out[0], 80, CLOSING_PICTURE_EASY, 0, 80, 208);
    else SceneSpritePlace(out[0], 80, CLOSING_PICTURE_OTHER, 0, 74, 193);
    SceneSpritePlace(out[1], 80, CLOSING_PICTURE_MARK, 0, 417, 580);
    if (archive >= 0) krFileArchiveFree(archive);
}
}  // namespace

int EndingEasyEntry() {
    SceneSetPlain();
    BgmSetLevel(128);
    BgmOpen(MUSIC_CLOSING);
    EndingStreamStart();
    GameSleep(16);

    const int title2 = krFileArchiveLoad(KAR_TITLE2);
    EffectRecord* backdrop = TitleBackdropCreate();
    KRSPRITE* pictures[2] = {};
    ClosingPicturesCreate(pictures);
    EffectRecord* fade = EffectCreate();
    if (fade) {
        fade->flags = EFFECT_FLAG_FIRST;
        fade->update = ClosingFadeUpdate;
        fade->draw = ClosingFadeDraw;
        fade->kill = nullptr;
        *EffectUser<ClosingFadeUser>(fade) = ClosingFadeUser{0, 0};
    }

    // Gives the fade its first frame before input is read.
    krTaskYield();
    for (int f = 0; f < CLOSING_WAIT_FRAMES; ++f) {
        if (MenuTrigger(0) & MENU_CONFIRM) break;
        krTaskYield();
    }
    // Restarts the fade at state 3 even if the button came during the fade in. The 16 frames slept
    // next match its length, so the pictures are removed under a black canvas.
    if (fade) *EffectUser<ClosingFadeUser>(fade) = ClosingFadeUser{3, 0};
    GameSleep(16);

    for (KRSPRITE*& s : pictures) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    if (!SoundOff()) StreamStop(0);
    if (fade) EffectKill(fade);
    if (title2 >= 0) krFileArchiveFree(title2);
    if (backdrop) EffectKill(backdrop);
    SceneSetPlainEnd();
    GameSleep(3);
    return 0;
}

// Returns 0 whether or not DemoCheck lets the demo play, and leaves DemoRecollecting cleared
// either way.
int EndingEntry() {
    DemoKind = 3;
    DemoRecollecting = 0;
    if (DemoCheck()) DemoPlay(3, DemoYield);
    DemoRecollecting = 0;
    return 0;
}
