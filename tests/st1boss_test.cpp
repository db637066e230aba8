// Stage 1's mid-boss and end boss run on the built media in a small world that stands in for the
// stage task: every frame the hit flashes are reset, the boss time limit steps, every object
// steps, the bullets are swept, and the end boss's talk signal is answered at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/hiteff.h"
#include "src/game/particle.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/media/st1bossmedia.h"
#include "src/st1/st1boss.h"
#include "tests/boss_world.h"

namespace {

class St1BossWorld : public enemytest::BossWorld {
protected:
    void SetUp() override {
        WorldSetUp({KAR_ST1_RS});
        St1BossDone = St1BossSignal = 0;
        St1MidBossEffect = nullptr;
    }
    // The end boss's signal answered as the task does.
    void AfterFrame() override {
        if (St1BossSignal) {
            ++signals;
            St1BossSignal = 0;
        }
    }
    static bool Alive(const TekiRecord* r) {
        for (TekiRecord* e = TekiList; e; e = e->next)
            if (e == r) return true;
        return false;
    }
    // A hit of the damage on a part, as the shot and area tests deliver it.
    static void Hit(TekiRecord* e, int part, int damage, JTAMA* shot = nullptr) {
        HitContext = {};
        HitContext.kind = shot ? HIT_KIND_SHOT : HIT_KIND_AREA;
        HitContext.player = 0;
        HitContext.shot = shot;
        HitContext.enemy = e;
        HitContext.part = e->part(part);
        HitContext.struck = HIT_STRUCK_PART;
        TekiDamage(e, damage);
    }
    // The fight's end as the game flow sees it.
    void ExpectFightClosed() {
        EXPECT_EQ(GameBossEndCount, 1);
        EXPECT_EQ(GameBossTimerRun, 0);
        EXPECT_EQ((!HudBossGaugeAbsent()), 0);
        EXPECT_EQ(HudTimerState, 2);
        EXPECT_EQ(TamaLiveCount, 0);
        EXPECT_EQ(TekiList, nullptr);
        EffectSceneSweep();
        EXPECT_EQ(TextureUses(), baseline);
    }
    int signals = 0;
};

// ---- the mid-boss ----

TEST_F(St1BossWorld, MidBossModelHoldsEveryNodeTheCodeAddresses) {
    TekiRecord* boss = St1MidBossCreate();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->model, nullptr);
    EXPECT_EQ(static_cast<KRMODEL*>(boss->model->typeData)->nodeCount, ST1M_NODES);
    for (int id = 0; id < ST1M_NODES; ++id) EXPECT_NE(krObjectSearchByID(boss->model, uint32_t(id)), nullptr) << id;
    // The motion covers row 1 (frames 40..79 of the clip table) and plays it at once.
    auto* clip = static_cast<MotionClip*>(boss->model->userArg);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->row, 1);
    EXPECT_EQ(krMotionOf(boss->model)->header->endFrame, ST1M_MOTION_FRAMES - 1);
}

TEST_F(St1BossWorld, MidBossIsCreatedBehindTheFieldWithItsPartsOffAndItsLimit) {
    St1BossDone = 1;
    TekiRecord* boss = St1MidBossCreate();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(St1BossDone, 0);
    EXPECT_GE(boss->id, 1);
    EXPECT_LE(boss->id, 5999);
    EXPECT_TRUE(boss->flags & TEKI_FLAG_REPORTONLY);
    St1MidBossWork* w = St1MidBossWorkOf(boss);
    EXPECT_EQ(w->x, 0.0f);
    EXPECT_EQ(w->y, -12000.0f);
    EXPECT_FLOAT_EQ(w->z, -45.33f);
    EXPECT_EQ(w->poolMax[0], 10000);
    EXPECT_EQ(GameBossTimer, ST1M_TIME_LIMIT);
    EXPECT_EQ(HudTimerState, 1);
    ASSERT_EQ(HudGauge.count, 3);
    EXPECT_EQ(HudGauge.segments[2].maximum, 4000);
    for (int i = 0; i < ST1M_PARTS; ++i) EXPECT_EQ(boss->part(i)->flags & 3, 0) << i;  // off during the approach
    // It comes forward to the play plane at 150 px, parts on, then state 1 with the fight flag.
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 1000));
    EXPECT_FLOAT_EQ(w->z, -1.53f);
    EXPECT_NEAR(w->y, 150.0f, 10.0f);  // settled, give or take the entry sway
    for (int i = 0; i < ST1M_PARTS; ++i) EXPECT_EQ(boss->part(i)->flags & 3, 3) << i;
    EXPECT_EQ(GameBossTimer, ST1M_TIME_LIMIT);  // the limit does not run in the approach
    Frame();
    EXPECT_EQ(GameBossTimerRun, 1);
    EXPECT_NE(St1MidBossEffect, nullptr);  // the camera roll
}

TEST_F(St1BossWorld, MidBossEveryEmitterFiresInItsState) {
    TekiRecord* boss = St1MidBossCreate();
    St1MidBossWork* w = St1MidBossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 1000));
    struct Case {
        int state;
        std::vector<int> emitters;
        bool podsGone;
    };
    const Case cases[] = {
        {1, {ST1M_E_A1, ST1M_E_A2, ST1M_E_A3, ST1M_E_A4}, false},
        {1, {ST1M_E_T}, true},
        {2, {ST1M_E_S1, ST1M_E_S2, ST1M_E_K1, ST1M_E_K2, ST1M_E_K3, ST1M_E_K4}, true},
        {3, {ST1M_E_S1, ST1M_E_S2, ST1M_E_G, ST1M_E_R12}, true},
        {4, {ST1M_E_S1, ST1M_E_S2, ST1M_E_K5, ST1M_E_K6, ST1M_E_R34}, true},
    };
    for (const Case& c : cases) {
        if (c.podsGone)
            for (int part : {4, 8}) Hit(boss, part, 5000);  // pools 2 and 4 destroyed
        w->state = c.state;
        w->sub = w->count = 0;
        std::vector<int> before(w->fired, w->fired + 16);
        TamaClearAll();
        for (int f = 0; f < 400 && w->state == c.state; ++f) Frame();
        for (int e : c.emitters) EXPECT_GT(w->fired[e], before[size_t(e)]) << "state " << c.state << " emitter " << e;
    }
    EXPECT_GT(TamaLiveCount, 0);
}

TEST_F(St1BossWorld, OnEasyThePoolsShrinkTheTrackingGunsHoldAndTheFansLoseTheirSecondRing) {
    GameMode = GAMEMODE_EASY;
    TekiRecord* mid = St1MidBossCreate();
    St1MidBossWork* m = St1MidBossWorkOf(mid);
    EXPECT_EQ(m->poolMax[0], 7000);
    EXPECT_EQ(m->poolMax[5], 700);
    ASSERT_TRUE(RunUntil([&] { return m->state == 1; }, 1000));
    m->state = 3;
    m->sub = m->count = 0;
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_EQ(m->fired[ST1M_E_G], 0);
    EXPECT_GT(m->fired[ST1M_E_R12], 0);
    EXPECT_EQ(m->fired[ST1M_E_R12], 20 * 2 * 2);  // a volley every 15 frames, two nodes, two bullets
    TekiFree(mid);

    TekiRecord* boss = St1BossCreate();
    St1BossWork* w = St1BossWorkOf(boss);
    EXPECT_EQ(w->hpMax, 19000 * 70 / 100);
    ASSERT_TRUE(RunUntil([&] { return w->fired[ST1B_P_FAN] > 0; }, 3000));
    EXPECT_EQ(w->fired[ST1B_P_FAN], 25);  // five rows of five, no second ring
}

TEST_F(St1BossWorld, MidBossPodsLosePartsThenFallAndOneShotCostsAPoolOnce) {
    TekiRecord* boss = St1MidBossCreate();
    St1MidBossWork* w = St1MidBossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 1000));
    JTAMA* shot = Shot(0, 0, 4, 10);
    Hit(boss, 8, 500, shot);  // pool 4 (2000): one shot touching both of its parts
    Hit(boss, 9, 500, shot);
    EXPECT_EQ(w->pool[4], 1500);
    Frame();
    Hit(boss, 8, 300);  // 1200 <= 66 %: the fin (node 15) goes
    EXPECT_TRUE(krObjectSearchByID(boss->model, 15)->flags & KROB_FLAG_HIDE);
    EXPECT_FALSE(krObjectSearchByID(boss->model, 14)->flags & KROB_FLAG_HIDE);
    Hit(boss, 8, 600);  // 600 <= 33 %: the armour (node 14)
    EXPECT_TRUE(krObjectSearchByID(boss->model, 14)->flags & KROB_FLAG_HIDE);
    Hit(boss, 9, 600);  // destroyed: 200,000 points, its parts off, the right tilt
    EXPECT_EQ(JikiCalls.lastScore, 200000);
    EXPECT_EQ(boss->part(8)->flags & 3, 0);
    EXPECT_EQ(boss->part(9)->flags & 3, 0);
    EXPECT_EQ(w->tiltR, 1);
    for (int n : {10, 11, 12, 13}) EXPECT_TRUE(krObjectSearchByID(boss->model, uint32_t(n))->flags & KROB_FLAG_HIDE) << n;
    // All four pods gone: attack 2.
    for (int part : {2, 4, 6}) Hit(boss, part, 5000);
    Frame();
    EXPECT_EQ(w->state, 2);
}

TEST_F(St1BossWorld, MidBossEndsByTimeOutWithoutTheKillScore) {
    TekiRecord* boss = St1MidBossCreate();
    ASSERT_TRUE(RunUntil([] { return St1BossDone != 0; }, 9000));
    EXPECT_GT(frames, 500 + ST1M_TIME_LIMIT + 300);  // approach, the whole limit, leaving
    EXPECT_FALSE(Alive(boss));
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ(GameBossTimer, 0);
    ExpectFightClosed();
}

TEST_F(St1BossWorld, MidBossKilledByDamageStunsTwiceThenRunsTheDestruction) {
    TekiRecord* boss = St1MidBossCreate();
    St1MidBossWork* w = St1MidBossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 1000));
    // From above 60 % to below 30 % in one hit: the stun at exactly 60 %, state 2 skipped.
    Hit(boss, 0, 7500);
    EXPECT_EQ(w->state, 5);
    EXPECT_EQ(w->pool[0], 6000);
    EXPECT_EQ(boss->part(0)->flags & 3, 0);
    ASSERT_TRUE(RunUntil([&] { return w->state == 3; }, 2000));
    EXPECT_EQ(boss->part(0)->flags & 3, 3);
    Hit(boss, 0, 3500);
    EXPECT_EQ(w->state, 6);
    EXPECT_EQ(w->pool[0], 3000);
    ASSERT_TRUE(RunUntil([&] { return w->state == 4; }, 2000));
    Hit(boss, 0, 3000);  // exactly 0: destroyed
    EXPECT_EQ(w->state, 7);
    EXPECT_EQ(JikiCalls.lastScore, ST1M_KILL_SCORE);
    EXPECT_EQ(JikiCalls.itemDropCount, 10 + 10 + 30);  // two stuns and the kill
    Frame();
    EXPECT_GT(EffectActiveCount(), 0);  // the destruction sequence
    ASSERT_TRUE(RunUntil([] { return St1BossDone != 0; }, 400));
    ExpectFightClosed();
}

// ---- the end boss ----

TEST_F(St1BossWorld, EndBossModelMotionsAndClipsCoverEveryRow) {
    TekiRecord* boss = St1BossCreate();
    ASSERT_NE(boss->model, nullptr);
    EXPECT_EQ(static_cast<KRMODEL*>(boss->model->typeData)->nodeCount, ST1B_NODES);
    EXPECT_NE(krObjectSearchByID(boss->model, 22), nullptr);
    KRMOTION* m = krMotionOf(boss->model);
    ASSERT_NE(m, nullptr);
    EXPECT_GE(int(m->header->endFrame), 2 * St1BossClips[8].end + 1);
    EXPECT_FALSE(boss->model->flags & KROB_FLAG_DISP);  // hidden until the entry effect shows it
    // The parts move with the motions: the wing flaps over the hover, the blade arm swings in
    // the charge.
    auto pose = [&](int clipFrame, int node) {
        krMotionFrameSet(clipFrame << 17, boss->model);
        krObjectStepAll();
        return *krObjectQuatGet(krObjectSearchByID(boss->model, uint32_t(node)));
    };
    auto differ = [](KRQUATERNION a, KRQUATERNION b) {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w) > 0.05f;
    };
    EXPECT_TRUE(differ(pose(St1BossClips[1].start, 4), pose(St1BossClips[1].start + 7, 4)));
    EXPECT_TRUE(differ(pose(St1BossClips[7].start, 19), pose(586, 19)));
}

TEST_F(St1BossWorld, MidBossArmsSwingWithItsMotion) {
    TekiRecord* boss = St1MidBossCreate();
    ASSERT_NE(boss->model, nullptr);
    std::vector<float> turns;
    for (int clipFrame : {40, 50, 60}) {
        krMotionFrameSet(clipFrame << 17, boss->model);
        krObjectStepAll();
        turns.push_back(krObjectQuatGet(krObjectSearchByID(boss->model, 9))->y);
    }
    EXPECT_GT(std::fabs(turns[1] - turns[0]) + std::fabs(turns[2] - turns[1]), 0.02f);
}

TEST_F(St1BossWorld, EndBossEntersTalksAndCyclesItsPatterns) {
    St1BossDone = 1;
    TekiRecord* boss = St1BossCreate();
    EXPECT_EQ(St1BossDone, 0);
    St1BossWork* w = St1BossWorkOf(boss);
    EXPECT_EQ(w->y, 47104.0f);
    EXPECT_EQ(w->hpMax, 19000);
    EXPECT_EQ(GameBossTimer, ST1B_TIME_LIMIT);
    EXPECT_EQ(boss->part(0)->flags & 3, 0);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 2000));
    EXPECT_EQ(signals, 1);  // the first talk
    EXPECT_TRUE(boss->model->flags & KROB_FLAG_DISP);
    EXPECT_EQ(boss->part(0)->flags & 3, 3);
    // States 1, 2, 3 in turn, then 4 and 5, then 6: each fires its patterns.
    ASSERT_TRUE(RunUntil([&] { return w->state == 3; }, 2000));
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 3000));
    for (int p : {ST1B_P_FAN, ST1B_P_RING, ST1B_P_CHARGE}) EXPECT_GT(w->fired[p], 0) << p;
    EXPECT_EQ(w->fired[ST1B_P_CHARGE], 6 * 81);
    Hit(boss, 0, 7000);  // below 66 %: stunned, then pods
    EXPECT_EQ(w->state, 7);
    EXPECT_EQ(w->hp, 19000 * 66 / 100);
    ASSERT_TRUE(RunUntil([&] { return w->state == 4; }, 1000));
    ASSERT_TRUE(RunUntil([&] { return w->pod[0] && w->pod[3]; }, 300));
    ASSERT_TRUE(RunUntil([&] { return w->state == 5; }, 600));
    EXPECT_GT(w->fired[ST1B_P_POD], 0);
    EXPECT_GT(w->fired[ST1B_P_RANDOM], 0);
    for (TekiRecord* p : w->pod) EXPECT_EQ(p, nullptr);  // sent away by the state change
    ASSERT_TRUE(RunUntil([&] { return w->state == 4; }, 600));
    EXPECT_GT(w->fired[ST1B_P_STREAM], 0);
    Hit(boss, 0, 7000);
    EXPECT_EQ(w->state, 8);
    ASSERT_TRUE(RunUntil([&] { return w->state == 6; }, 1000));
    ASSERT_TRUE(RunUntil([&] { return w->fired[ST1B_P_CONVERGE] > 0; }, 400));
    EXPECT_GT(w->fired[ST1B_P_SPIRAL], 0);
}

TEST_F(St1BossWorld, EndBossPodDiesAloneAndLaterOrdersSkipIt) {
    TekiRecord* boss = St1BossCreate();
    St1BossWork* w = St1BossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 2000));
    Hit(boss, 0, 7000);
    ASSERT_TRUE(RunUntil([&] { return w->pod[0] != nullptr; }, 1500));
    TekiRecord* pod = w->pod[1];
    ASSERT_NE(pod, nullptr);
    Hit(pod, 0, 700);  // exactly 0 survives
    EXPECT_EQ(w->pod[1], pod);
    Hit(pod, 0, 1);
    EXPECT_EQ(w->pod[1], nullptr);
    EXPECT_EQ(JikiCalls.lastScore, ST1B_POD_SCORE);
    Frame();
    EXPECT_FALSE(Alive(pod));
    St1BossPodSetState(0, w->pod[0]);
    EXPECT_EQ(static_cast<St1BossPodWork*>(w->pod[0]->work)->state, 1);
}

TEST_F(St1BossWorld, EndBossEndsByTimeOutWithoutTheKillScore) {
    TekiRecord* boss = St1BossCreate();
    ASSERT_TRUE(RunUntil([] { return St1BossDone != 0; }, 12000));
    EXPECT_GT(frames, ST1B_TIME_LIMIT + 100);
    EXPECT_FALSE(Alive(boss));
    EXPECT_EQ(signals, 2);  // both talks
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    ExpectFightClosed();
}

TEST_F(St1BossWorld, EndBossKilledByDamage) {
    TekiRecord* boss = St1BossCreate();
    St1BossWork* w = St1BossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 2000));
    Hit(boss, 0, 7000);
    ASSERT_TRUE(RunUntil([&] { return w->state == 4; }, 1000));
    // A threshold crossed in state 4 or later never stuns again by the 66 % rule.
    Hit(boss, 0, 7000);
    EXPECT_EQ(w->state, 8);
    ASSERT_TRUE(RunUntil([&] { return w->state == 6; }, 1000));
    Hit(boss, 0, w->hp);  // exactly 0 survives
    EXPECT_EQ(w->state, 6);
    Hit(boss, 0, 1);
    EXPECT_EQ(w->state, 9);
    EXPECT_EQ(JikiCalls.lastScore, ST1B_KILL_SCORE);
    EXPECT_EQ(GameBossEndCount, 1);
    EXPECT_EQ(boss->part(0)->flags & 3, 0);
    ASSERT_TRUE(RunUntil([] { return St1BossDone != 0; }, 3000));
    ExpectFightClosed();
}

// A stage left early frees the boss wherever it stands: its entry effect and its pods must not
// reach into what it owned.
TEST_F(St1BossWorld, EndBossFreedMidFightLeavesNoEffectOrPodOnItsBlocks) {
    TekiRecord* boss = St1BossCreate();
    St1BossWork* w = St1BossWorkOf(boss);
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_NE(w->entry, nullptr);
    TekiFree(boss);
    EXPECT_EQ(St1BossRecord, nullptr);
    EXPECT_EQ(HudTimerState, 2);
    for (int i = 0; i < 30; ++i) Frame();  // the entry effect went with the model

    boss = St1BossCreate();
    w = St1BossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 2000));
    Hit(boss, 0, 7000);
    ASSERT_TRUE(RunUntil([&] { return w->pod[3] != nullptr; }, 1500));
    TekiFree(boss);
    for (int i = 0; i < 30; ++i) Frame();  // the pods fly on, owning only themselves
    while (TekiList) TekiFree(TekiList);
    EffectSceneSweep();
    EXPECT_EQ(TextureUses(), baseline);
}

// A game that ends during the fight tears the stage down with the boss alive: the hit-flash
// slots are emptied first (their lights destroyed), and the enemy list frees the boss after;
// the boss must then leave the light it shared with its slot alone (a second destroy of it
// was a soft assertion at the end of every such game).
TEST_F(St1BossWorld, EndBossFreedAfterTheHitFlashSlotsWereEmptiedDestroysNothingTwice) {
    TekiRecord* boss = St1BossCreate();
    St1BossWork* w = St1BossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 2000));
    ASSERT_GE(w->flashSlot, 0);
    ASSERT_EQ(HitFlashSlot[w->flashSlot], w->flashLight);
    const unsigned asserts = krAssertCount;
    HitFlashExit();
    TekiFree(boss);
    EXPECT_EQ(krAssertCount, asserts);
    EXPECT_EQ(St1BossRecord, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(krAssertCount, asserts);
}

// Two runs of one fight give the same bullets, draws and frames.
TEST_F(St1BossWorld, BothBossesRunTheSameTwice) {
    auto run = [&](bool mid) {
        krRandSeed(77);
        TamaClearAll();
        frames = 0;
        St1BossDone = 0;
        uint64_t trace = 0;
        TekiRecord* boss = mid ? St1MidBossCreate() : St1BossCreate();
        (void)boss;
        for (int f = 0; f < 2500 && !St1BossDone; ++f) {
            Frame();
            for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) trace = trace * 31 + uint32_t(b->x ^ b->y);
            for (TamaRecord* b = TamaListShootable.next; b; b = b->next) trace = trace * 37 + uint32_t(b->x ^ b->y);
        }
        while (TekiList) TekiFree(TekiList);
        return std::vector<uint64_t>{trace, krRandGame.count, uint64_t(frames)};
    };
    for (bool mid : {true, false}) {
        const auto a = run(mid), b = run(mid);
        EXPECT_EQ(a, b) << mid;
        EXPECT_GT(a[1], 100u) << mid;
    }
}

}  // namespace
