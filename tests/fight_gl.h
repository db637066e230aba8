// A fight drawn on the live OpenGL device as a stage runs it: the engine with the stage's archive
// and the game-wide bullet and explosion archives, the play-field camera and lights with the field
// turned sideways (orientation 0: screen x = field y x k + 320, screen y = field x x k + 240), one
// player slot in play, and the effect, particle, hit-flash, fade, bullet and enemy pools.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/media/mediaid.h"
#include "tests/render_gl.h"
#include "win/api/texture.h"
#include "win/src/app.h"

class FightGlTest : public GlDeviceTest {
protected:
    // Call from SetUp in place of GlDeviceTest::SetUp. The player stands at field (0, playerY)
    // with 3 lives; the engine's generator is seeded with seed in its recorded mode.
    void OpenFight(const char* stageArchive, uint32_t seed, int32_t playerY) {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        krCameraPreset = 0;
        savedOrientation = GameOptionsCurrent.orientation;
        GameOptionsCurrent.orientation = 0;
        for (const char* kar : {stageArchive, KAR_TAMA_RS, KAR_TAMA_VO, KAR_GAME_RS})
            ASSERT_GE(krFileArchiveLoad(kar), 0) << kar;
        krRandSeed(seed);
        krRandMode = 0;
        std::memset(JikiSlot, 0, sizeof JikiSlot);
        for (int i = 0; i < JIKI_SLOTS; ++i) {
            JikiSlot[i].player = i;
            JikiSlot[i].chara = 128;
        }
        JikiSlot[0].message = [](JikiSlotRecord*, int) {};
        JikiSlot[0].chara = 0;
        JikiSlot[0].mode = 2, JikiSlot[0].life = 3, JikiSlot[0].level = 1;
        JikiSlot[0].x = 0, JikiSlot[0].y = playerY;
        GameOverFlag = 1;
        EffectObject = nullptr;
        ParticleObject = nullptr;
        FadeObject = nullptr;
        ASSERT_NE(SceneCameraCreate(), nullptr);
        SceneLightsCreate();
        TamaInit();
        TamaGraphicsLoad();
        TekiInit();
        TekiListReset();
        JtamaPoolReset();
        EffectInit();
        ParticleInit();
        HitFlashInit();
        FadeInit();
        MotionClipReset();
        ExplosionGraphicsLoad();
        EffectTextureSetLoad();
        gGameFight = GameFightState{};
    }
    // Call from TearDown in place of GlDeviceTest::TearDown, after the stage's own clean-up.
    void CloseFight() {
        // The HUD's boss texts live in the engine heap the next test starts afresh.
        HudBossTimerFree();
        HudBossGaugeFree();
        while (TekiList) TekiFree(TekiList);
        TamaClearAll();
        EffectSceneSweep();
        ParticleSceneSweep();
        HitFlashExit();
        ExplosionGraphicsRelease();
        EffectTextureSetRelease();
        TamaGraphicsRelease();
        GameOverFlag = 0;
        GameMode = GAMEMODE_NORMAL;
        gGameFight = GameFightState{};
        GameOptionsCurrent.orientation = savedOrientation;
        krRandMode = 1;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // One game frame without drawing: the hit flash, the boss timer, then beforeObjects (a
    // stage's own step, when given), the object pass and the bullets' part of the render step (it
    // places their sprites and drops the ones that left).
    static void Step() { StepWith(nullptr); }
    static void StepWith(void (*beforeObjects)()) {
        HitFlashLevelApply();
        HitFlashColorApply();
        GameBossTimerStep();
        if (beforeObjects) beforeObjects();
        krObjectStepAll();
        PacketBufferReset(0);
        TamaDrawAll(nullptr, nullptr);
    }
    static bool RunUntil(const std::function<bool()>& done, int limit, void (*step)() = Step) {
        for (int i = 0; i < limit && !done(); ++i) step();
        return done();
    }
    // One drawn frame over a dark blue field, saved as name.
    void Draw(const char* name) {
        Frame([] { krObjectDrawAll(); }, [] {}, 0xFF102030u);
        SavePicture(name);
    }
    // Pixels clearly brighter than the clear colour in a rectangle.
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(480, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(640, x1); ++x) {
                const uint8_t* p = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                n += p[0] + p[1] + p[2] > 200;
            }
        return n;
    }
    // A player shot's hit on part `part` of e.
    static void Hit(TekiRecord* e, int part, int32_t damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.enemy = e;
        HitContext.part = e->part(part);
        TekiDamage(e, damage);
    }
    // The screen point of a field position.
    static int ScreenX(int32_t fieldY) { return int(float(fieldY) * COORD_SCREEN_K + 320); }
    static int ScreenY(int32_t fieldX) { return int(float(fieldX) * COORD_SCREEN_K + 240); }

    int32_t savedOrientation = 0;
};
