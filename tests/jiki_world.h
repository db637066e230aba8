// A player world on a recording device with the built media: a clean engine; the effect,
// particle, bullet, enemy, shot and item pools; empty slots; stage 1 of a NORMAL game with free
// play and continues offered. Torn down to nothing left behind: every slot in use removed but
// those whose message handler is `kept` (a test's logging stand-in), the pools emptied, the
// textures released. The sound tap is the test's own; the tear-down clears it.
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

class JikiWorld : public testing::Test {
protected:
    void SetUp() override {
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
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        GameMode = GAMEMODE_NORMAL;
        GameStage = 1;
        GameReplayMode = 0;
        GameFlags = 0;
        DevFlags = 0;
        BombActiveBits = 0;
        JikiBothPlaying = 0;
        JikiExtendRow = 2;
        JikiTensionTableScale(100);
        GameOverFlag = 0;
        GameOptionsCurrent.continueOn = 1;  // continues offered, on free play
        FreePlay = 1;
    }
    void TearDown() override {
        GameSoundTap = nullptr;
        for (int i = 0; i < JIKI_SLOTS; ++i)
            if (JikiSlot[i].message && JikiSlot[i].message != kept) JikiRemove(&JikiSlot[i]);
        // Leave no pop-up, effect, particle, item, shot or light behind for the next test.
        ScorePopupFreeAll();
        EffectSceneSweep();
        ParticleSceneSweep();
        ItemClear();
        JtamaPoolReset();
        for (int i = 0; i < JIKI_SLOTS; ++i) JikiLightsDestroy(i);
        std::memset(JikiSlot, 0, sizeof JikiSlot);
        JikiTensionTableScale(100);
        krRandMode = 1;
        BombActiveBits = 0;
        JikiBothPlaying = 0;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    JikiMessageFunc kept = nullptr;
};
