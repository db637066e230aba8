// Stage 5's final boss on the built media in a small world that stands in for the stage task:
// every frame the hit flashes are reset, the boss time limit steps and every object steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/particle.h"
#include "src/game/tamakind.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st5/boss52.h"
#include "src/st5/boss52tama.h"
#include "src/st5/st5.h"
#include "src/st5/st5eff52.h"
#include "tests/boss_world.h"

namespace {

class Boss52World : public enemytest::BossWorld {
protected:
    void SetUp() override {
        WorldSetUp({KAR_ST5_RS});
        GameHuntersAllowed = 0;  // no hunters when the limit runs low
        St5BossDone = St5BossSignal = 0;
        Boss52ClearFlag = 0;
        Boss52Turn = 0;
    }
    void TearDown() override {
        // A boss left alive gives its resources back as the enemy list would.
        if (Boss52Record) Boss52Event(Boss52Record, TEKI_MSG_DESTROY);
        BossWorld::TearDown();
    }
    // The game's step counter, which the boss's voice timing reads.
    void AfterFrame() override { ++GameStepCounter; }
    static void Hit(TekiRecord* e, int damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_AREA;
        HitContext.player = 0;
        HitContext.enemy = e;
        HitContext.part = e->part(0);
        HitContext.struck = HIT_STRUCK_PART;
        TekiDamage(e, damage);
    }
    // After the fight: the record, its camera, its limit and its resources are gone.
    void ExpectClosed(KROBJECT* sceneCamera) {
        EXPECT_EQ(St5BossDone, 1);
        EXPECT_EQ(TekiList, nullptr);
        EXPECT_EQ(Boss52Record, nullptr);
        EXPECT_EQ(Boss52Camera, nullptr);
        EXPECT_EQ(krScene->camera, sceneCamera);
        EXPECT_EQ(GameBossEndCount, 1);
        EXPECT_EQ(GameBossTimerRun, 0);
        EXPECT_EQ(HudTimerState, 2);
        EXPECT_EQ(GameHeavyLoadFlag, 0);
        EffectSceneSweep();
        EXPECT_EQ(TextureUses(), baseline);
    }
};

TEST_F(Boss52World, ModelHoldsItsSixteenPiecesAndItsResources) {
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->model, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    for (int i = 0; i < BOSS52_PIECES; ++i) EXPECT_NE(w->piece[i].node, nullptr) << i + 1;
    EXPECT_EQ(w->hpMax, GameHpScale(90000));
    for (int i = 0; i < BOSS52_TEXTURES; ++i) EXPECT_EQ(Boss52Texture(i) != nullptr, i != 8) << i;
    for (int i = 0; i < BOSS52_ANIMS; ++i) EXPECT_NE(Boss52Animation(i), nullptr) << i;
}

// The barrier the first boss shows (its media) holds at least 22 textured strips on node 1.
TEST_F(Boss52World, BarrierNodeOneHoldsTexturedStrips) {
    constexpr uint32_t kBarrier = 0x93017;
    if (!krFileEntrySearchByID(kBarrier)) GTEST_SKIP() << "the first boss's media is not in this tree";
    KROBJECT* barrier = CoordModelCreate(kBarrier, -1.53f);
    ASSERT_NE(barrier, nullptr);
    auto* m = static_cast<KRMODEL*>(barrier->typeData);
    ASSERT_GE(m->nodeCount, 2);
    const NJS_CNK_MODEL* model = m->nodes[1].node->model;
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->plist, nullptr);
    int strips = 0;
    bool textured = false;
    for (const uint16_t* p = model->plist; (*p & 0xFF) != 255;) {
        const int type = *p & 0xFF;
        if (type == 8 || type == 9) textured = true, p += 2;  // a texture chunk
        else if (type >= 16 && type < 64) p += 2 + p[1];       // materials and volumes
        else if (type >= 64) strips += textured ? (p[2] & 0x3FFF) : 0, p += 2 + p[1];
        else ++p;                                             // null and bits chunks
    }
    EXPECT_TRUE(textured);
    EXPECT_GE(strips, 22);
    krObjectDestroy(barrier);
}

// The renderer projects the boss camera with 640 / (2 tan(fov / 2)): the hit part must stand
// where the model's centre is drawn, so the field position uses that length.
TEST_F(Boss52World, FieldPositionIsTheBossCameraProjection) {
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(Boss52Camera, nullptr);
    // The boss's model draws in its own camera; the scene keeps the play field's for the ships.
    EXPECT_EQ(boss->model->camera, Boss52Camera);
    EXPECT_EQ(krScene->camera, SceneCamera);
    KRMATRIX view;
    krCameraViewGet(Boss52Camera, &view);
    EXPECT_NEAR(krCameraFocal, Boss52Focal, 0.01f);
    struct Case {
        float x, y, z, fx, fy;
    };
    const float k = 256.0f * Boss52Focal;
    for (const Case& c : {Case{0, 0, -5, 0, 0}, Case{1, 0, -5, k / 5, 0}, Case{0, -2, -4, 0, -k / 2},
                          Case{0.5f, 0.5f, -1, k / 2, k / 2}}) {
        float fx, fy;
        Boss52FieldPos(c.x, c.y, c.z, &fx, &fy);
        EXPECT_NEAR(fx, c.fx, 1.0f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(fy, c.fy, 1.0f);
    }
    EXPECT_NEAR(Boss52Focal, 320.0f / std::tan(0.5670935f), 0.01f);
    // The hit part follows the boss every frame.
    Frame();
    float fx, fy;
    Boss52FieldPosOf(Boss52WorkOf(boss), &fx, &fy);
    EXPECT_EQ(boss->part(0)->x, int32_t(fx));
    EXPECT_EQ(boss->part(0)->y, int32_t(fy));
}

TEST_F(Boss52World, TimeUpInAnAttackPhaseEndsTheFightCleanlyWithoutKillScore) {
    KROBJECT* sceneCamera = krScene->camera;
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1 && w->step == 1; }, 3000));
    EXPECT_EQ(GameBossTimerRun, 1);
    for (int i = 0; i < 200; ++i) Frame();
    GameBossTimer = 1;
    const uint32_t score = JikiStats.score;
    ASSERT_TRUE(RunUntil([&] { return w->phase == BOSS52_DEATH_PHASE; }, 10));
    EXPECT_EQ(boss->part(0)->flags, 0);
    EXPECT_EQ(w->killed, 0);
    const int start = GameStepCounter;
    ASSERT_TRUE(RunUntil([&] { return St5BossDone != 0; }, 4000));
    EXPECT_GT(GameStepCounter - start, 1450);  // the whole destruction, not a cut
    Frame();
    EXPECT_EQ(JikiStats.score, score);
    ExpectClosed(sceneCamera);
}

TEST_F(Boss52World, ScriptedKillStaggersAtEachThresholdAndSignalsOnlyAfterItsDestruction) {
    KROBJECT* sceneCamera = krScene->camera;
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1 && w->step == 1; }, 3000));
    struct Step {
        int percent, stagger, next;
    };
    for (const Step& s : {Step{82, 8, 2}, Step{64, 9, 3}, Step{46, 10, 4}, Step{28, 11, 5}, Step{10, 12, 6}}) {
        Hit(boss, w->hpMax);  // one blow stops at the threshold
        ASSERT_EQ(w->phase, s.stagger);
        EXPECT_EQ(w->hp, w->hpMax * s.percent / 100);
        Hit(boss, 1000);  // staggering: no damage
        EXPECT_EQ(w->hp, w->hpMax * s.percent / 100);
        ASSERT_TRUE(RunUntil([&] { return w->phase == s.next; }, 400)) << s.next;
        for (int i = 0; i < 60; ++i) Frame();
    }
    const uint32_t score = JikiStats.score;
    Hit(boss, w->hpMax);
    ASSERT_EQ(w->phase, BOSS52_DEATH_PHASE);
    EXPECT_EQ(w->killed, 1);
    EXPECT_GE(JikiStats.score - score, uint32_t(BOSS52_KILL_SCORE / 10));
    // The destruction runs its whole course before the task hears of it.
    ASSERT_TRUE(RunUntil([&] { return w->step == 13; }, 2000));
    EXPECT_EQ(St5BossDone, 0);
    EXPECT_GT(w->grey, 128);  // the screen has greyed towards white
    ASSERT_TRUE(RunUntil([&] { return St5BossDone != 0; }, 1000));
    Frame();
    ExpectClosed(sceneCamera);
}

// Voice lines are timed by the game's step counter: a frame clock that runs ahead (weighted
// frames) changes nothing.
TEST_F(Boss52World, VoiceLinesFollowTheStepCounterNotTheFrameClock) {
    GameOverFlag = 0;
    GameStoryOff = 0;
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1; }, 3000));
    if (!GameDemoCheck()) GTEST_SKIP() << "story demos are off in this world";
    std::vector<int> at;
    for (int i = 0; i < 1200; ++i) {
        const int before = w->voicesPlayed;
        GameFrameClock += 5;
        Frame();
        if (w->voicesPlayed != before) at.push_back(i);
    }
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], Boss52VoiceTable[0].frames + 60 + 1);
    EXPECT_EQ(at[2] - at[1], Boss52VoiceTable[1].frames + 60 + 1);
}

// The glow shrinks to half with the hit points and flashes to 180 for the frame after a hit;
// the heartbeat quickens from 728 to 7281 a node step (two node steps a frame).
TEST_F(Boss52World, GlowAndHeartbeatFollowTheHitPoints) {
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1; }, 3000));
    ASSERT_NE(w->glow, nullptr);
    struct Case {
        int percent;
        float glow;
        int beat;
    };
    for (const Case& c : {Case{100, 1.0f, 728}, Case{50, 0.75f, 4004}, Case{0, 0.5f, 7281}}) {
        w->hp = w->hpMax * c.percent / 100;
        w->heartPhase = 0;
        Frame();
        EXPECT_NEAR(w->glow->scaleX, 0.025f * Boss52Focal / -w->z * c.glow, 1e-3f) << c.percent;
        EXPECT_NEAR(w->heartPhase, 2 * c.beat, 2) << c.percent;
        EXPECT_EQ(w->glow->mat->colour[0], 128);
    }
    w->hp = w->hpMax;
    Hit(boss, 1);
    Frame();
    EXPECT_EQ(w->glow->mat->colour[0], 180);
    Frame();
    EXPECT_EQ(w->glow->mat->colour[0], 128);
}

// A phase entered below its cut plays none of its lines.
TEST_F(Boss52World, PhaseEnteredBelowItsCutStaysSilent) {
    GameOverFlag = 0;
    GameStoryOff = 0;
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 0 && w->step == 4; }, 3000));
    w->hp = w->hpMax * 84 / 100;  // below phase 1's 85 %, above the first threshold
    for (int i = 0; i < 1500; ++i) Frame();
    EXPECT_EQ(w->phase, 1);
    EXPECT_EQ(w->voicesPlayed, 0);
}

// ---- attack objects ----
class Boss52Objects : public Boss52World {
protected:
    Boss52Work boss{};
    void SetUp() override {
        Boss52World::SetUp();
        boss.x = 0, boss.y = 0, boss.z = -5;
    }
    // Updates until the emitter runs (its fade-in over), then n behaviour steps; the step
    // numbers (1-based) at which it fired.
    static std::vector<int> Fires(EffectRecord* rec, int n) {
        auto* e = EffectUser<Boss52EmitterUser>(rec);
        while (e->state == 0) Boss52EmitterUpdate(rec);
        std::vector<int> at;
        for (int i = 1; i <= n && EffectIsActive(rec); ++i) {
            const int before = e->shots;
            Boss52EmitterUpdate(rec);
            TamaClearAll();
            if (e->shots != before) at.push_back(i);
        }
        return at;
    }
};

// The interval shrinks from the first frame: 86 and 104 steps to the first fan, then 46 and 56
// once the scale has run out.
TEST_F(Boss52Objects, FanEmitterIntervalDecaysFromItsFirstStep) {
    struct Case {
        int index, first, last;
    };
    for (const Case& c : {Case{0, 86, 46}, Case{1, 104, 56}}) {
        EffectRecord* rec = Boss52FanEmitterCreate(&boss, c.index);
        ASSERT_NE(rec, nullptr);
        const std::vector<int> at = Fires(rec, 1400);
        ASSERT_GT(at.size(), 10u);
        EXPECT_EQ(at[0], c.first) << c.index;
        EXPECT_EQ(at[at.size() - 1] - at[at.size() - 2], c.last) << c.index;
        EffectKill(rec);
    }
}

TEST_F(Boss52Objects, SideEmitterFiresEveryseventhFrameFasterUntilItsCap) {
    EffectRecord* rec = Boss52SideEmitterCreate(1, &boss);
    ASSERT_NE(rec, nullptr);
    auto* e = EffectUser<Boss52EmitterUser>(rec);
    std::vector<int> speeds;
    while (e->state == 0) Boss52EmitterUpdate(rec);
    for (int i = 0; i < 200 && e->state == 1; ++i) {
        const int before = e->shots;
        Boss52EmitterUpdate(rec);
        if (e->shots != before) speeds.push_back(int(e->b.f[6] * 256.0f));
        TamaClearAll();
    }
    ASSERT_GT(speeds.size(), 24u);
    EXPECT_NEAR(speeds[0], 537, 1);
    EXPECT_NEAR(speeds[24], 1152, 1);  // 2.0 + 25 x 0.1 in floats
    EXPECT_NEAR(speeds.back(), 1152, 1);
}

TEST_F(Boss52Objects, CurveEmitterOfTheLowTiltReversesNearAPlayer) {
    struct Case {
        int tilt;
        bool reverses;
    };
    for (const Case& c : {Case{8192, true}, Case{10922, false}}) {
        EffectRecord* rec = Boss52CurveEmitterCreate(&boss, 0, c.tilt, 0, 0, 1);
        ASSERT_NE(rec, nullptr);
        auto* e = EffectUser<Boss52EmitterUser>(rec);
        PlayerIn(0, 0, 0);  // at the emitter's centre
        while (e->state == 0) Boss52EmitterUpdate(rec);
        Boss52EmitterUpdate(rec);
        ASSERT_NE(TamaListOrdinary.next, nullptr);
        const int angle = TamaListOrdinary.next->work.w[B52W_ANGLE];
        EXPECT_EQ(angle == 0x8000, c.reverses) << c.tilt;
        PlayerIn(0, 200 * 256, 0);  // far away
        TamaClearAll();
        Boss52EmitterUpdate(rec);
        ASSERT_NE(TamaListOrdinary.next, nullptr);
        EXPECT_EQ(TamaListOrdinary.next->work.w[B52W_ANGLE], 0) << c.tilt;
        EffectKill(rec);
        TamaClearAll();
    }
}

TEST_F(Boss52Objects, EveryObjectFadesOnTheClearFlagButShotsFlyOn) {
    EffectRecord* wheel = Boss52WheelCreate(1, 0, 0, 163840, 0, -32);
    ASSERT_NE(wheel, nullptr);
    TamaRecord* ring = Boss52RingBulletCreate(0, 0, 0, 0, 64, 26880);
    TamaRecord* mine = Boss52MineCreate(0, 0, 500, 0);
    TamaRecord* seeker = Boss52SeekerCreate(0, 0, 0, 512, 728);
    ASSERT_TRUE(ring && mine && seeker);
    // A type-1 wheel slides for 512 frames whatever its state, then stops.
    for (int i = 0; i < 600; ++i) Boss52WheelUpdate(wheel);
    EXPECT_EQ(EffectUser<int32_t>(wheel)[2], -32 * 511);
    for (int i = 0; i < 140; ++i) Boss52RingBulletUpdate(ring);
    EXPECT_TRUE(ring->flags & 1);  // faded in: it hits now
    Boss52ClearFlag = 1;
    Boss52MineUpdate(mine);
    EXPECT_EQ(mine->work.w[B52W_LIFE], 63);
    for (int i = 0; i < 200 && EffectIsActive(wheel); ++i) Boss52WheelUpdate(wheel);
    EXPECT_FALSE(EffectIsActive(wheel));
    for (int i = 0; i < 140 && !ring->kill; ++i) Boss52RingBulletUpdate(ring);
    EXPECT_TRUE(ring->kill);
    EXPECT_FALSE(ring->flags & 1);
    Boss52SeekerUpdate(seeker);
    EXPECT_FALSE(seeker->kill);
}

TEST_F(Boss52Objects, VolleysAreAlways128ShotsAndSeekersDropMines) {
    for (int index : {0, 3, 6, 12, 33}) {
        TamaClearAll();
        Boss52Volley(index, 0, 0);
        int n = 0;
        for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) ++n;
        EXPECT_EQ(n, 128) << index;
    }
    TamaClearAll();
    PlayerIn(0, 0, 100 * 256);
    TamaRecord* s = Boss52SeekerCreate(-40 * 256, 0, 0, 256, 728);
    ASSERT_NE(s, nullptr);
    int mines = 0;
    for (int i = 0; i < 66 && !s->kill; ++i) {
        Boss52SeekerUpdate(s);
        mines = s->work.w[B52W_MINES];
    }
    EXPECT_EQ(mines, 3);  // at homing 66, 44 and 22
    // Later mines live shorter: the trail ends together.
    std::vector<int> lives;
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next)
        if (b->update == Boss52MineUpdate) lives.push_back(b->work.w[B52W_LIFE]);
    ASSERT_EQ(lives.size(), 3u);
    EXPECT_EQ(lives[0] - lives[1], -21);  // the list holds the newest first
}

// ---- effects ----
TEST_F(Boss52World, EffectLifetimes) {
    const float zero[4] = {0, 0, 0, 0}, p[4] = {0, 0, -5, 1};
    auto count = [](EffectFunc update) {
        int n = 0;
        for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) n += r->update == update;
        return n;
    };
    auto lasts = [&](EffectFunc update) {
        int frames = 0;
        while (count(update) && frames < 1000) EffectUpdateMasked(0), ++frames;
        return frames;
    };
    Boss52ClosingRingCreate(zero, p, 7.0f, 2.0f, 0.4f);
    EXPECT_EQ(lasts(Boss52ClosingRingUpdate), 23);
    Boss52WaveRingCreate(zero, p, 60, 0.1f, 0.01f, 0.02f, 0);
    EXPECT_EQ(lasts(Boss52WaveRingUpdate), 60);
    // A shower of 100 over 60 frames: 29 spawning frames, at most 100 shards, all made in the
    // first 20 frames; it ends at the first update after its last shard has died.
    const float followed[3] = {0, 0, -5};
    Boss52ShardShowerCreate(zero, followed, 100, 60);
    ASSERT_EQ(count(Boss52ShardShowerUpdate), 1);
    EffectRecord* shower = EffectActiveHead.next;
    const int frames = lasts(Boss52ShardShowerUpdate);
    EXPECT_GE(frames, 138);
    EXPECT_LE(frames, 142);
    (void)shower;
    // An emptied pool makes nothing and draws nothing.
    while (EffectCreate()) {
    }
    const uint32_t seed = krRandLcg;
    Boss52ShardBurstCreate(200, p, 1.5f, 20);
    Boss52PointBurstCreate(100, p, 0, 0.0005f, 60, 120, -1);
    EXPECT_EQ(krRandLcg, seed);
}

}  // namespace
