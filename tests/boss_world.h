// The world a boss fight runs in for the in-process boss tests: the enemy world of
// enemy_fixture.h with the stage's archives loaded, the enemy, bullet, effect, particle, hit
// flash and fade pools fresh, the scene camera and lights, the effect textures, and the HUD's
// boss gauge and timer cleared; one stage frame at a time, as the stage's frame wait steps it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/korun/krtex.h"
#include "tests/enemy_fixture.h"

namespace enemytest {

class BossWorld : public EnemyWorld {
protected:
    // The fixture's SetUp calls this first, with the archives its boss reads.
    void WorldSetUp(std::initializer_list<const char*> archives) {
        EnemyWorld::SetUp();
        for (const char* kar : archives) ASSERT_GE(krFileArchiveLoad(kar), 0) << kar;
        EffectObject = nullptr;
        ParticleObject = nullptr;
        FadeObject = nullptr;
        TekiInit();
        TamaInit();
        EffectInit();
        ParticleInit();
        HitFlashInit();
        FadeInit();
        MotionClipReset();
        SceneCameraCreate();
        SceneLightsCreate();
        EffectTextureSetLoad();
        HudBossGaugeFree();
        HudBossTimerFree();
        GameOverFlag = 1;
        frames = 0;
        baseline = TextureUses();
    }
    // The HUD's boss texts live in the engine heap the next test starts afresh.
    void TearDown() override {
        HudBossTimerFree();
        HudBossGaugeFree();
        EffectSceneSweep();
        ParticleSceneSweep();
        HitFlashExit();
        GameOverFlag = 0;
        EnemyWorld::TearDown();
    }
    static unsigned TextureUses() {
        unsigned n = 0;
        for (KRTEXTURE* t = krTextureList; t; t = t->next) n += t->useCount;
        return n;
    }
    // What the stage task does after each frame (answering its boss's signal, say).
    virtual void AfterFrame() {}
    // One stage frame.
    void Frame() {
        HitFlashColorApply();
        GameBossTimerStep();
        krObjectStepAll();
        TamaDrawAll(nullptr, nullptr);
        AfterFrame();
        ++frames;
    }
    // Frames until the condition holds (false after limit frames).
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    unsigned baseline = 0;  // texture uses before the boss
    int frames = 0;
};

}  // namespace enemytest
