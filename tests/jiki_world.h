// A player world for the in-process ship tests: a recording device and the engine over the
// built media, clean effect, particle, bullet, enemy, shot and item pools, empty player slots
// and neutral game settings; and its clean-up, which removes the slots still in play and leaves
// no pop-up, effect, particle, item, shot, light or texture behind for the next test.
#pragma once
#include <cstring>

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
    GameMode = GAMEMODE_NORMAL;
    GameStage = 1;
    GameReplayMode = 0;
    DevFlags = 0;
    BombActiveBits = 0;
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
