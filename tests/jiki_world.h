// The player core's test world without a stage: a recording device and the engine over the
// built media, clean effect, particle, bullet, enemy, shot and item pools, empty player slots
// and neutral game settings; and its clean-up, which removes the slots still in play and leaves
// no pop-up, effect, particle, item, shot, light or texture behind for the next test. As free
// functions, and as the fixture JikiWorld (on NORMAL in stage 1 with continues offered on free
// play) that the ship tests derive from.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "src/game/backup.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krinit.h"
#include "src/korun/krrand.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

inline void JikiWorldOpen() {
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    krSystemKorunInit();
    krRandSeed(1);
    krRandMode = 0;
    EffectInit();
    ParticleInit();
    TamaPoolReset();
    TekiListReset();
    JtamaPoolReset();
    ItemInit();
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    for (JikiSlotRecord& s : JikiSlot) s.chara = JIKI_CHARA_NONE;
    JikiReset();
    std::memset(GameInput, 0, sizeof GameInput);
    gGamePlay = GamePlayState{};
    DevFlags = 0;
}

// Everything but the device. `logged`: a stand-in message handler whose slots are only
// cleared, not removed (null: none).
inline void JikiWorldClear(JikiMessageFunc logged = nullptr) {
    for (JikiSlotRecord& s : JikiSlot)
        if (s.message && s.message != logged) JikiRemove(&s);
    ScorePopupFreeAll();
    EffectSceneSweep();
    ParticleSceneSweep();
    ItemClear();
    JtamaPoolReset();
    for (int i = 0; i < JIKI_SLOTS; ++i) JikiLightsDestroy(i);
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    krRandMode = 1;
    BombActiveBits = 0;
    for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
        if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
    TextureTableInit();
}

inline void JikiWorldClose(JikiMessageFunc logged = nullptr) {
    JikiWorldClear(logged);
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}

class JikiWorld : public testing::Test {
protected:
    void SetUp() override {
        JikiWorldOpen();
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        GameFlags = 0;
        JikiExtendRow = 2;
        JikiTensionTableScale(100);
        GameOverFlag = 0;
        GameOptionsCurrent.continueOn = 1;  // continues offered, on free play
        FreePlay = 1;
    }
    void TearDown() override {
        GameSoundTap = nullptr;
        JikiTensionTableScale(100);
        JikiWorldClose(keep);
    }
    JikiMessageFunc keep = nullptr;  // slots with this handler are the test's own, not removed
};
