#include "src/game/stage.h"

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

int AltMusicFlag = 0;

void GameRecordProgressUpdate() {
    if (GamePracticeFlag || (GameFlags & GAMEFLAG_DEMO_PLAY) || GameReplayMode == REPLAYMODE_DEMO ||
        GameReplayMode == REPLAYMODE_PLAY || GameIsContinuedOrPair())
        return;
    if (!GameRecordCurrent) return;
    int progress = GameSection + 2 * GameStage - 2;
    if (GameRecordCurrent->furthestSection < progress) GameRecordCurrent->furthestSection = int8_t(progress);
}

StageResources StageShared = {};

void StageResourceTake(StageResources* r, const uint32_t* ids, int n) {
    *r = {};
    for (int i = 0; i < n && i < 5; ++i) r->textures[i] = krTextureGetByID(ids[i]);
    r->fieldModel = CoordModelCreate(0x54004, -1.53f);
    if (r->fieldModel) krObjectVisibleSet(r->fieldModel, 0);
    EffectTextureSetLoad();
}

void StageResourceGive(StageResources* r) {
    for (KRTEXTURE*& t : r->textures) {
        krTextureRelease(t);
        t = nullptr;
    }
    if (r->fieldModel && !krObjectIsDestroy(r->fieldModel)) krObjectDestroy(r->fieldModel);
    r->fieldModel = nullptr;
    EffectTextureSetRelease();
}

void StageResourceInit() {
    static const uint32_t ids[3] = {0x800E0010, 0x800E0005, 0x80054003};
    StageResourceTake(&StageShared, ids, 3);
}

void StageResourceRelease() { StageResourceGive(&StageShared); }

namespace { int32_t StageBgFrameGet() { return int32_t(uint32_t(bgPosition()) << 16); } }
const StageBgCalls StageBgCallDefault = {StageBgFrameGet, bgFrameSet, bgUpdate};
StageBgCalls StageBgCall = StageBgCallDefault;

int32_t StagePosition() {
    // Only the integer part counts (frame AND 0xFFFF0000, compared signed).
    return StageBgCall.frameGet() >> 16;
}

void StageBgJump(int32_t position) { StageBgCall.frameSet(int32_t(uint32_t(position) << 16)); }

int StageSectionDebugSelect(void (*frame)()) {
    static const char* const kLabels[4] = {"SC.1 ZAKO", "SC.1 BOSS", "SC.2 ZAKO", "SC.2 BOSS"};
    ConsoleText* lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = ConsolePrintf(240, 260 + 24 * i, "  %s", kLabels[i]);
    int cursor = 0;
    for (;;) {
        for (int i = 0; i < 4; ++i)
            if (lines[i]) ConsolePrintfUpdate(lines[i], "%s%s", i == cursor ? "> " : "  ", kLabels[i]);
        if (frame)
            frame();
        else
            krTaskYield();
        const uint32_t pressed = krPad[0].trigger & krPadEnableMask[0];
        if (pressed & (KRPAD_SHOT | KRPAD_START)) break;
        if (pressed & KRPAD_UP) cursor = (cursor + 3) % 4;
        if (pressed & KRPAD_DOWN) cursor = (cursor + 1) % 4;
    }
    for (ConsoleText* t : lines)
        if (t) ConsoleDestroy(t);
    return cursor;
}

void StageFade(int frames, int target) { FadeFadeStart(frames, target, 0, 0, 0, -1.0f / -1.43f); }
