// Stage 5's first boss runs on the built media in a small world that stands in for the stage
// task: every frame the hit flashes are reset, the boss time limit steps, every object steps,
// the bullets are swept, and the boss's signal is answered at once. Its attack objects are
// checked one by one in the same world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <vector>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/particle.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st5/boss51.h"
#include "src/st5/st5.h"
#include "tests/boss_world.h"

namespace {

using namespace boss51;

class Boss51World : public enemytest::BossWorld {
protected:
    void SetUp() override {
        // The stage's archive and the game-wide ones the sparkle and the spiral shot use.
        WorldSetUp({KAR_ST5_RS, KAR_GAME_RS, KAR_TAMA_RS, KAR_TAMA_VO});
        St5BossDone = St5BossSignal = 0;
        PlayerIn(0, 0, -150 * 256);
    }
    void TearDown() override {
        while (TekiList) TekiFree(TekiList);
        TamaClearAll();
        BossWorld::TearDown();
    }
    // The boss's signal answered as the task does.
    void AfterFrame() override {
        if (St5BossSignal) {
            ++signals;
            St5BossSignal = 0;
        }
    }
    static bool Alive(const TekiRecord* r) {
        for (TekiRecord* e = TekiList; e; e = e->next)
            if (e == r) return true;
        return false;
    }
    static void Hit(TekiRecord* e, int damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_AREA;
        HitContext.player = 0;
        HitContext.enemy = e;
        HitContext.part = e->part(0);
        HitContext.struck = HIT_STRUCK_PART;
        TekiDamage(e, damage);
    }
    // The fight's end as the game flow and the next section see it.
    void ExpectFightClosed() {
        EXPECT_EQ(GameBossEndCount, 1);
        EXPECT_EQ(GameBossTimerRun, 0);
        EXPECT_TRUE(HudBossGaugeAbsent());
        EXPECT_EQ(HudTimerState, 2);
        EXPECT_EQ(TekiList, nullptr);
        EXPECT_EQ(FadeFlashLayer().level, 0);  // the destruction's white-out is gone
        TamaClearAll();
        EffectSceneSweep();
        krObjectSweep();
        EXPECT_EQ(TextureUses(), baseline);
    }
    bool InPhase(TekiRecord* e, int phase, int step = -1) {
        Work* w = WorkOf(e);
        return w->phase == phase && (step < 0 || w->step == step);
    }
    int signals = 0;
};

// ---- the media ----

TEST_F(Boss51World, ModelMotionsClipsAndBarrierHoldWhatTheCodeAddresses) {
    TekiRecord* boss = Boss51Create();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->model, nullptr);
    EXPECT_EQ(static_cast<KRMODEL*>(boss->model->typeData)->nodeCount, kNodes);
    KRMOTION* m = krMotionOf(boss->model);
    ASSERT_NE(m, nullptr);
    EXPECT_GE(int(m->header->endFrame), 2 * kClipTable[10].end + 1);  // 761
    EXPECT_FALSE(boss->model->flags & KROB_FLAG_DISP);  // hidden until its entry shows it
    Work* w = WorkOf(boss);
    ASSERT_NE(w->barrierModel, nullptr);
    EXPECT_FALSE(w->barrierModel->flags & KROB_FLAG_DISP);
    // Every vertex of the first 22 strips of the barrier's node 1 had its v saved.
    EXPECT_GE(w->barrierTexCount, kBarrierStrips * 4);
    for (int r = 0; r < RES_COUNT; ++r) {
        if (kResources[r].texture >> 16 != 0x8009) continue;  // the common pictures load elsewhere
        EXPECT_NE(Texture(Resource(r)), nullptr) << r;
        if (kResources[r].animation) {
            EXPECT_NE(Animation(Resource(r)), nullptr) << r;
        }
    }
}

// ---- the fight ----

TEST_F(Boss51World, EndsByTimeOutCleanlyWithoutTheKillScore) {
    TekiRecord* boss = Boss51Create();
    ASSERT_TRUE(RunUntil([] { return St5BossDone != 0; }, kTimeLimit + 4000));
    EXPECT_GT(frames, kTimeLimit);
    EXPECT_FALSE(Alive(boss));
    EXPECT_EQ(Live(), nullptr);
    EXPECT_EQ(signals, 2);  // the entry and the destruction
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ(GameBossTimer, 0);
    ExpectFightClosed();
}

TEST_F(Boss51World, ShotDownItStaggersAtEachSplitAndIsDoneOnlyAfterItsDestruction) {
    TekiRecord* boss = Boss51Create();
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY); }, 600));
    EXPECT_EQ(signals, 1);
    const int max = w->hpMax;
    // One large hit passes 70 % and 30 %: the first unvisited split above the new hit points wins.
    Hit(boss, max * 75 / 100);
    EXPECT_EQ(w->phase, PH_STAGGER_70);
    EXPECT_EQ(w->hp, max * 70 / 100);
    // Invulnerable while staggering: only the no-damage sound.
    const int hp = w->hp;
    GameOverFlag = 0;  // heard
    Hit(boss, 1000);
    GameOverFlag = 1;
    EXPECT_EQ(w->hp, hp);
    EXPECT_EQ(enemytest::GameSoundLastId, TEKI_SOUND_HIT_NODAMAGE);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_RAIN); }, 1000));
    Hit(boss, w->hp - max * 20 / 100);
    EXPECT_EQ(w->phase, PH_STAGGER_30);
    EXPECT_EQ(w->hp, max * 30 / 100);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SWEEP); }, 1000));
    Hit(boss, w->hp - max * 5 / 100);
    EXPECT_EQ(w->phase, PH_STAGGER_10);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_BARRIER, 5); }, 1000));
    EXPECT_TRUE(w->barrierModel->flags & KROB_FLAG_DISP);
    // With the barrier up the damage is halved and one return shot comes at most every 40 frames.
    const int before = w->hp, returns = w->fired[FIRE_RETURN];
    Hit(boss, 100);
    Hit(boss, 100);
    EXPECT_EQ(w->hp, before - 100);
    EXPECT_EQ(w->fired[FIRE_RETURN], returns + 1);
    Hit(boss, 2 * w->hp);  // to exactly 0: still alive
    EXPECT_EQ(w->hp, 0);
    EXPECT_EQ(w->phase, PH_BARRIER);
    Hit(boss, 2);
    EXPECT_EQ(w->phase, PH_LEAVE);
    EXPECT_EQ(JikiCalls.lastScore, kKillScore);
    EXPECT_EQ(GameBossEndCount, 1);
    EXPECT_EQ(boss->part(0)->flags & 3, 0);
    EXPECT_FALSE(w->barrierModel->flags & KROB_FLAG_DISP);
    // The destruction runs to its end before the stage hears the boss is done.
    ASSERT_TRUE(RunUntil([&] { return w->step >= 6; }, 3000));
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(St5BossDone, 0);
    int sawWhite = 0;
    ASSERT_TRUE(RunUntil([&] {
        sawWhite = std::max(sawWhite, FadeFlashLayer().level);
        return St5BossDone != 0;
    }, 2000));
    EXPECT_EQ(sawWhite, 255);
    EXPECT_EQ(FadeFlashLayer().level, 0);
    Frame();
    EXPECT_FALSE(Alive(boss));
    ExpectFightClosed();
}

// Each attack phase fires its own objects; the limit runs only in phases 1 to 7.
TEST_F(Boss51World, EveryAttackPhaseFiresItsPattern) {
    TekiRecord* boss = Boss51Create();
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY); }, 600));
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_ORBS); }, 3000));
    EXPECT_EQ(w->fired[FIRE_SPRAY], 4 * 80);
    EXPECT_EQ(GameBossTimerRun, 1);
    struct Row {
        int phase;
        int frames;
        Fire fire;
        int atLeast;
    };
    const Row rows[] = {
        {PH_ORBS, 400, FIRE_ORB_STREAM, 390},
        {PH_RAIN, 400, FIRE_FAN, 15 * 19},
        {PH_RAIN, 400, FIRE_DROP, 9 * 3},
        {PH_DASH, 200, FIRE_SPIRAL, 88},
        {PH_FANS, 600, FIRE_CURVE, 2 * 59},
        {PH_FANS, 600, FIRE_STREAM, 2 * 50},
        {PH_SWEEP, 100, FIRE_ROW, 3 * 45},
        {PH_BARRIER, 200, FIRE_POD, 10},
    };
    for (const Row& r : rows) {
        w->fired[r.fire] = 0;
        TamaClearAll();
        Boss51PhaseSet(boss, r.phase);
        Run(r.frames);
        EXPECT_GE(w->fired[r.fire], r.atLeast) << "phase " << r.phase << " fire " << r.fire;
        EXPECT_EQ(GameBossTimerRun, 1) << r.phase;
    }
    Boss51PhaseSet(boss, PH_STAGGER_70);
    Frame();
    EXPECT_EQ(GameBossTimerRun, 0);
}

// ---- the orbs ----

TEST_F(Boss51World, ClearingTheBulletsLeavesNoOrbPointerBehind) {
    TekiRecord* boss = Boss51Create();
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY); }, 600));
    Boss51PhaseSet(boss, PH_ORBS);
    Run(5);
    for (TamaRecord* orb : w->orbs) ASSERT_NE(orb, nullptr);
    TamaClearAll();
    for (TamaRecord* orb : w->orbs) EXPECT_EQ(orb, nullptr);
    Run(300);  // the phase goes on and ends with nothing to release
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY); }, 2000));
    EXPECT_EQ(w->hand, nullptr);
}

TEST_F(Boss51World, ReleasedOrbsFadeOutWithoutWritingBackIntoTheBoss) {
    TekiRecord* boss = Boss51Create();
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY); }, 600));
    Boss51PhaseSet(boss, PH_ORBS);
    Run(5);
    std::vector<TamaRecord*> held(w->orbs, w->orbs + kOrbs);
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next)
        if (std::count(held.begin(), held.end(), b) == 0) b->kill = 1;  // the stream's bullets
    Boss51PhaseSet(boss, PH_SPRAY);
    for (int i = 0; i < kOrbs; ++i) {
        EXPECT_EQ(w->orbs[i], nullptr);
        EXPECT_EQ(OrbState(held[i]), 2);
    }
    // A slot taken again meanwhile keeps what it holds when the faded orbs are freed.
    TamaRecord marker{};
    w->orbs[3] = &marker;
    boss->update = [](TekiRecord*) {};  // the boss holds still: only the orbs step
    Run(70);
    EXPECT_EQ(w->orbs[3], &marker);
    EXPECT_EQ(TamaLiveCount, 0);  // all faded and freed
    w->orbs[3] = nullptr;
}

TEST_F(Boss51World, AnOrbClosesInOnItsCircleThenCirclesIt) {
    Work boss{};
    boss.x = 0, boss.y = 51200, boss.z = -1.53f;
    TamaRecord* slot = nullptr;
    TamaRecord* b = Boss51OrbCreate(30720, -15360, &boss, &slot, 128, 20480, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(slot, b);
    EXPECT_EQ(b->radius, 16);
    EXPECT_TRUE(b->flags & TAMA_FLAG_NOBOMB);
    for (int i = 0; i < 200 && OrbState(b) == 0; ++i) TamaUpdateAll(nullptr, nullptr);
    ASSERT_EQ(OrbState(b), 1);
    const float cx = 2048 + 30720, cy = 51200 - 8192 - 15360;
    for (int i = 0; i < 50; ++i) {
        TamaUpdateAll(nullptr, nullptr);
        EXPECT_NEAR(std::hypot(b->x - cx, b->y - cy), 20480, 2);
    }
    TamaClearAll();
    EXPECT_EQ(slot, nullptr);
}

// ---- the other bullets ----

TEST_F(Boss51World, CurveShotsEndTheirFirstTurnExactlyOnTheAxis) {
    for (int side : {0, 1}) {
        TamaRecord* b = Boss51CurveShot(side, 0, 0);
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < 41; ++i) TamaUpdateAll(nullptr, nullptr);
        // Straight along y now (toward smaller y for both sides until the limit).
        const int32_t x = b->x, y = b->y;
        TamaUpdateAll(nullptr, nullptr);
        EXPECT_LE(std::abs(b->x - x), 1) << side;
        EXPECT_NE(b->y, y) << side;
        TamaClearAll();
    }
}

TEST_F(Boss51World, StraightSpiralAndDropShotsMoveByTheirRule) {
    // A row of three: the outer two 6144 to the sides, slower by 128.
    Boss51RowShot(0, 0, 0, 640);
    std::vector<TamaRecord*> row;
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) row.push_back(b);
    ASSERT_EQ(row.size(), 3u);
    for (int i = 0; i < 10; ++i) TamaUpdateAll(nullptr, nullptr);
    std::vector<int32_t> xs;
    for (TamaRecord* b : row) xs.push_back(b->x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int32_t>{5120, 5120, 6400}));
    TamaClearAll();
    // A spiral's radius grows by its outward speed each frame, whatever it turns.
    TamaRecord* s = Boss51SpiralShot(1000, 2000, 300, 512, 0);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 20; ++i) TamaUpdateAll(nullptr, nullptr);
    EXPECT_NEAR(std::hypot(s->x - 1000, s->y - 2000), 20 * 512, 3);
    EXPECT_GT(std::abs(s->y - 2000), 1000);  // it has turned
    TamaClearAll();
    // A drop eases toward its target, then leaves four aimed bullets.
    TamaRecord* d = Boss51DropShot(0, 0, 25600, 25600);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->radius, 16);
    for (int i = 0; i < 60; ++i) TamaUpdateAll(nullptr, nullptr);
    EXPECT_EQ(d->kill, 0);
    EXPECT_GT(d->x, 24000);
    TamaUpdateAll(nullptr, nullptr);
    EXPECT_EQ(d->kill, 1);
    EXPECT_EQ(TamaLiveCount, 5);
    TamaClearAll();
    // The volleys.
    Boss51FanVolley(0, 0);
    EXPECT_EQ(TamaLiveCount, 15);
    Boss51DropVolley(0, 0);
    EXPECT_EQ(TamaLiveCount, 24);
}

TEST_F(Boss51World, SprayShotsOrbitTheBossInFrontAndBehindThenFly) {
    Work boss{};
    boss.x = 0, boss.y = 51200, boss.z = -1.53f;
    TamaRecord* b = Boss51SprayShot(&boss, 384, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->radius, 8);
    bool front = false, behind = false;
    for (int i = 0; i < 120; ++i) {
        TamaUpdateAll(nullptr, nullptr);
        EXPECT_LE(std::hypot(b->x - boss.x, b->y - boss.y), 16385);
        front |= b->depth == -1.52f;
        behind |= b->depth == -1.54f;
    }
    EXPECT_TRUE(front && behind);
    TamaUpdateAll(nullptr, nullptr);
    EXPECT_FLOAT_EQ(b->depth, -1.46f);
    const int32_t y0 = b->y;
    for (int i = 0; i < 10; ++i) TamaUpdateAll(nullptr, nullptr);
    EXPECT_LT(b->y, y0);  // off toward the player below
}

TEST_F(Boss51World, CreatorsRefuseDuringABombAndRadiiFollowTheBulletSize) {
    Work boss{};
    BombActiveBits = 1;
    EXPECT_EQ(boss51::Boss51Shot(0, 0, 0, 640, 0), nullptr);
    EXPECT_EQ(Boss51CurveShot(0, 0, 0), nullptr);
    EXPECT_EQ(Boss51SprayShot(&boss, 384, 0), nullptr);
    EXPECT_EQ(Boss51OrbCreate(0, 0, &boss, nullptr, 128, 20480, 0), nullptr);
    EXPECT_EQ(TamaLiveCount, 0);
    BombActiveBits = 0;
    BulletSizeFactor = 512;
    struct Case {
        TamaRecord* b;
        int radius;
    };
    const Case cases[] = {{boss51::Boss51Shot(0, 0, 0, 640, 0), 8},      {Boss51FanShot(0, 0, 640, 0), 10},
                          {Boss51StreamShot(0, 0, 640, 0, 1), 20}, {Boss51SpiralShot(0, 0, 1, 1, 0), 32},
                          {Boss51CurveShot(0, 0, 0), 16}};
    for (const Case& c : cases) {
        ASSERT_NE(c.b, nullptr);
        EXPECT_EQ(c.b->radius, c.radius);
        ASSERT_NE(c.b->sprite, nullptr);
        EXPECT_FLOAT_EQ(c.b->sprite->scaleX, 2.0f);
    }
}

// ---- the charge and the visuals ----

TEST_F(Boss51World, TheChargeDrawsLinesThenShardsThenSparklesAndEnds) {
    Work boss{};
    boss.x = 0, boss.y = 20480;
    EffectRecord* c = Boss51ChargeCreate(&boss);
    ASSERT_NE(c, nullptr);
    for (int f = 0; f < 20; ++f) EffectUpdateMasked(0);
    const int lines = ParticleActiveCount();
    EXPECT_GT(lines, 40);
    for (int f = 20; f < 53; ++f) EffectUpdateMasked(0);
    EXPECT_GE(EffectActiveCount(), 51);  // the fifty shards
    for (int f = 53; f < 64; ++f) EffectUpdateMasked(0);
    for (int f = 64; f < 120; ++f) {
        ASSERT_TRUE(EffectIsActive(c)) << f;
        EffectUpdateMasked(0);
    }
    EXPECT_FALSE(EffectIsActive(c));
}

TEST_F(Boss51World, ShardsFadeOutOverTheirLastFramesInsteadOfBrightening) {
    EXPECT_EQ(ShardAlpha(0), 128);
    EXPECT_EQ(ShardAlpha(37), 128);
    int last = 128;
    for (int f = 38; f < 79; ++f) {
        EXPECT_LE(ShardAlpha(f), last) << f;
        last = ShardAlpha(f);
    }
    EXPECT_LE(ShardAlpha(78), 3);
}

TEST_F(Boss51World, BorderPointsAndLineHeadings) {
    struct Case {
        int h;
        float x, y;
        float ex, ey;
    };
    const Case cases[] = {
        {0, 0, 0, 272, 0},     {128, 0, 0, 0, 352},    {256, 0, 0, -272, 0},
        {384, 0, 0, 0, -352},  {64, 0, 0, 272, 272},   {64, 100, 0, 272, 172},
    };
    for (const Case& c : cases) {
        float out[2];
        St5BorderPoint(c.h, c.y, c.x, out);
        EXPECT_NEAR(out[0], c.ex, 1.0f) << c.h;
        EXPECT_NEAR(out[1], c.ey, 1.0f) << c.h;
    }
    // A line starts on the border and runs in to its target.
    const float target[2] = {0, 0};
    ParticleNode* n = St5LineCreate(target, 40, 2560);
    ASSERT_NE(n, nullptr);
    const int32_t d0 = int32_t(std::hypot(float(n->x), float(n->y)));
    EXPECT_GE(d0, 272 * 256 - 512);
    for (int i = 0; i < 10; ++i) n->update(n);
    EXPECT_LT(std::hypot(float(n->x), float(n->y)), d0 - 9 * 2560);
}
}  // namespace

namespace {
// A stage left early frees the boss wherever it stands: nothing it fired may read its work
// block afterwards.
TEST_F(Boss51World, FreedMidFightLeavesNothingReadingItsWork) {
    TekiRecord* boss = Boss51Create();
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return InPhase(boss, PH_SPRAY, 1); }, 600));
    Run(3);  // sprays orbiting
    Boss51PhaseSet(boss, PH_ORBS);
    Run(3);  // orbs closing in
    Boss51PhaseSet(boss, PH_DASH);
    Frame();  // the charge
    bool charged = false;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) charged |= r->user[0].p == w;
    ASSERT_TRUE(charged);
    TekiFree(boss);
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) EXPECT_NE(r->user[0].p, w);
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next)
        for (void* p : b->work.p) EXPECT_NE(p, w);
    ParticleObjectDraw(nullptr, nullptr);  // the charge's lines draw without their target
    Run(300);
    EXPECT_EQ(TamaLiveCount, 0);  // the orbs faded, the rest flew off
}

// One seed, one fight: the same shots in the same places.
TEST_F(Boss51World, RunsTheSameTwice) {
    auto run = [&] {
        krRandSeed(9);
        TekiRecord* boss = Boss51Create();
        std::vector<int32_t> trace;
        for (int i = 0; i < 3000; ++i) {
            Frame();
            if (i % 50 == 0) {
                trace.push_back(boss->part(0)->x);
                trace.push_back(boss->part(0)->y);
                trace.push_back(TamaLiveCount);
            }
        }
        TekiFree(boss);
        TamaClearAll();
        return trace;
    };
    const std::vector<int32_t> a = run();
    EXPECT_EQ(a, run());
}
}  // namespace
