// Stage 3's twin end boss and effects driven from a small stage stand-in: the test plays the
// stage task's part (it creates the boss as the task does at position 2750 and writes the twin
// phase at the two demo points) and the game flow's (the boss time limit), with the real enemy,
// bullet, effect and particle pools and the built "st3_rs.kar" models, motions and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/particle.h"
#include "src/game/tamakind.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st3/boss3.h"
#include "src/st3/st3.h"
#include "src/st3/st3data.h"
#include "src/st3/st3eff.h"
#include "tests/enemy_fixture.h"
#include "tests/motion_bytes.h"
#include "win/api/render.h"

namespace {

using enemytest::EnemyWorld;

// Each test starts with empty pools, St3TwinPhase at -1 and the stage, bullet and game archives
// loaded. A test creates the twins, by Fighting() or St3TwinBossCreate(), then advances the world
// with Frame() and reads the boss's global state, mainly St3TwinPhase, St3TwinCtl and the two
// records in St3TwinRec. Nothing else runs the stage task here, so a test that needs to get past
// state 2 must write 3 itself, and 34 to get past state 33.
class St3BossTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        for (const char* kar : {KAR_ST3_RS, KAR_TAMA_RS, KAR_TAMA_VO, KAR_GAME_RS}) {
            const int slot = krFileArchiveLoad(kar);
            ASSERT_GE(slot, 0) << kar;
            if (kar == KAR_ST3_RS) st3Slot = slot;
        }
        GameOverFlag = 1;
        // The two object pointers are cleared ahead of the init calls, so that these never see an
        // object of an earlier world. This matters within a test as well, since some tests call
        // TearDown() and SetUp() again in their own body.
        EffectObject = nullptr;
        ParticleObject = nullptr;
        EffectInit();
        ParticleInit();
        ExplosionGraphicsLoad();
        TamaGraphicsLoad();
        TamaInit();
        TekiInit();
        MotionClipReset();
        FadeInit();
        St3BossDone = 0;
        St3TwinPhase = -1;
        HudBossGaugeFree();
        HudBossTimerFree();
        // Taken last, when the bullet and explosion graphics already hold their textures. A test
        // that comes back to this number has therefore returned what the boss and its effects
        // took, while the shared graphics stay loaded.
        baseline = TextureUses();
    }
    // Enemies, bullets and effects go before the graphics they draw with, and the base world goes
    // last. Tests that start a second world call this and SetUp() as a pair, so that the
    // framework's own call at the end again finds a world to take down.
    void TearDown() override {
        HudBossTimerFree();
        HudBossGaugeFree();
        TekiFreeAll(nullptr, nullptr);
        TamaClearAll();
        if (FadeObject) krObjectDestroy(FadeObject);
        FadeObject = nullptr;
        EffectSceneSweep();
        ParticleSceneSweep();
        TamaGraphicsRelease();
        ExplosionGraphicsRelease();
        EnemyWorld::TearDown();
    }
    // Sums the use counts instead of counting the textures, so that a second holder of an already
    // loaded texture shows up too: one texture held three times adds 3.
    static uint64_t TextureUses() {
        uint64_t n = 0;
        for (KRTEXTURE* t = krTextureList; t; t = t->next) n += t->useCount;
        return n;
    }
    static int Bullets() { return Count(TamaListOrdinary) + Count(TamaListShootable) + Count(TamaListLaser); }
    // One game frame: the boss time limit first, then the object tasks, then the bullet drawing.
    // The packet buffer is emptied before the drawing, otherwise the packets of thousands of test
    // frames would pile up in it.
    static void Frame() {
        GameBossTimerStep();
        krObjectStepAll();
        PacketBufferReset(0);
        TamaDrawAll(nullptr, nullptr);
    }
    // The boss created as the task does, through its arrival to the fight (the task writes 3).
    void Fighting() {
        St3TwinBossCreate();
        ASSERT_NE(St3TwinRec[0], nullptr);
        ASSERT_NE(St3TwinRec[1], nullptr);
        // The arrival gets at most 600 frames to reach state 2. The 30 further frames show that
        // the boss waits there by itself for as long as nobody writes the phase.
        for (int f = 0; f < 600 && St3TwinPhase < 2; ++f) Frame();
        ASSERT_EQ(St3TwinPhase, 2);
        for (int f = 0; f < 30; ++f) Frame();
        EXPECT_EQ(St3TwinPhase, 2) << "only the task leaves state 2";
        // This is the stage task's write. From 3 the twins go on to 5 on their own, and 5 is the
        // first state in which the tests hit them.
        St3TwinPhase = 3;
        for (int f = 0; f < 200 && St3TwinPhase < 5; ++f) Frame();
        ASSERT_EQ(St3TwinPhase, 5);
    }
    uint64_t baseline = 0;
    int st3Slot = -1;
};

TEST_F(St3BossTest, TwinModelsHoldTheNodesTheCodeAddressesAndTheirPartsMove) {
    const uint32_t models[2] = {st3data::kTwinAModel, st3data::kTwinBModel};
    const uint32_t* lists[2] = {st3data::kTwinAMotionIds, st3data::kTwinBMotionIds};
    const int counts[2] = {st3data::kTwinAMotions, st3data::kTwinBMotions};
    // Last clip rows, counted at half the motion's frame rate: row 605 ends at motion frame 2 *
    // 605 + 1 = 1211, row 475 at 951. Frame numbers are passed in 16.16 fixed point, hence the
    // shifts by 16.
    const int lastClip[2] = {605, 475};
    float wingY[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        KROBJECT* m = CoordModelCreate(models[t], -1.53f);
        ASSERT_NE(m, nullptr) << t;
        for (uint32_t id : {0u, 23u, 24u, 25u, 26u, 27u, 28u}) EXPECT_NE(krObjectSearchByID(m, id), nullptr) << t << " " << id;
        ASSERT_EQ(krMotionLoadByIDList(m, lists[t], counts[t]), 1) << t;
        // The run reaches the last clip row's end (twin A: motion frame 1211 at least).
        krMotionFrameSet(int32_t(2 * lastClip[t] + 1) << 16, m);
        krObjectStepAll();
        EXPECT_GE(krMotionFrameGet(m) >> 16, 2 * lastClip[t]) << t;
        // A swinging node turns between two frames of the racetrack clip.
        KROBJECT* wing = krObjectSearchByID(m, 3);
        ASSERT_NE(wing, nullptr);
        krMotionFrameSet(220 << 16, m);
        krObjectStepAll();
        // Copied by value, because the next step writes the new pose into the same node. The sum
        // of the four component differences must pass 0.01, which a node without motion keys would
        // not reach.
        const KRQUATERNION q0 = wing->quat;
        krMotionFrameSet(236 << 16, m);
        krObjectStepAll();
        const KRQUATERNION q1 = wing->quat;
        EXPECT_GT(std::fabs(q0.x - q1.x) + std::fabs(q0.y - q1.y) + std::fabs(q0.z - q1.z) + std::fabs(q0.w - q1.w), 0.01f) << t;
        wingY[t] = wing->pos[1];
        krObjectDestroy(m);
    }
    EXPECT_NE(wingY[0], wingY[1]) << "the twins are different shapes";
}

// Two separate checks. First the boss is built twice in fresh worlds, without and with keys
// prepared beforehand, and the motion bytes of both twins must agree. Then the key functions are
// used directly, with the stage archive freed between preparing the keys and loading from them.
TEST_F(St3BossTest, TheTwinsMotionsConvertedAtTheLoadAreTheLoadsAndNeedNoFile) {
    // The boss made without and with the motions converted in the frames before it.
    auto twins = [] {
        St3TwinBossCreate();
        std::vector<std::vector<uint8_t>> nodes[2];
        for (int t = 0; t < 2; ++t)
            if (St3TwinRec[t]) nodes[t] = motion_bytes::OfModel(St3TwinRec[t]->model);
        // Both twins' bytes are returned as plain vectors, so that the result outlives the models,
        // which the TearDown() between the two calls destroys, and so that == compares contents
        // and not pointers.
        return std::vector{nodes[0], nodes[1]};
    };
    const auto loaded = twins();
    ASSERT_FALSE(loaded[0].empty());
    ASSERT_FALSE(loaded[1].empty());
    TearDown();
    SetUp();
    St3TwinKeysPrepareNext();
    St3TwinKeysPrepareNext();
    EXPECT_TRUE(twins() == loaded);
    St3TwinKeysFree();

    // Without the stage's archive the kept keys still give the whole motions.
    const uint32_t models[2] = {st3data::kTwinAModel, st3data::kTwinBModel};
    const uint32_t* lists[2] = {st3data::kTwinAMotionIds, st3data::kTwinBMotionIds};
    const int counts[2] = {st3data::kTwinAMotions, st3data::kTwinBMotions};
    std::vector<std::vector<uint8_t>> reference[2];
    KRMOTION_KEYS* keys[2];
    KROBJECT* late[2];
    for (int t = 0; t < 2; ++t) {
        KROBJECT* m = CoordModelCreate(models[t], -1.53f);
        ASSERT_EQ(krMotionLoadByIDList(m, lists[t], counts[t]), 1) << t;
        reference[t] = motion_bytes::OfModel(m);
        krObjectDestroy(m);
        keys[t] = krMotionKeysPrepare(models[t], lists[t], counts[t]);
        ASSERT_NE(keys[t], nullptr) << t;
        // Models, reference bytes and keys are all made while the archive is still loaded. After
        // it is freed only the motions remain to be loaded, so a success there can come from
        // nothing but the kept keys.
        late[t] = CoordModelCreate(models[t], -1.53f);
    }
    krFileArchiveFree(st3Slot);
    // Counted after the archive is gone and compared after the loads, so that a failed file access
    // that merely raises an engine assert, without changing the result, is noticed too.
    const unsigned asserts = krAssertCount;
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(krMotionKeysLoadByIDList(late[t], lists[t], counts[t], keys[t]), 1) << t;
        EXPECT_TRUE(motion_bytes::OfModel(late[t]) == reference[t]) << t;
        krMotionKeysFree(keys[t]);
        krObjectDestroy(late[t]);
    }
    EXPECT_EQ(krAssertCount, asserts);
    ASSERT_GE(krFileArchiveLoad(KAR_ST3_RS), 0);
}

TEST_F(St3BossTest, HitPointsGaugeAndThresholdsFollowTheDifficulty) {
    struct Case {
        int mode;
        int32_t total;
    } cases[] = {{GAMEMODE_NORMAL, 46000}, {GAMEMODE_EASY, 32200}};
    for (const Case& c : cases) {
        GameMode = c.mode;
        EXPECT_EQ(St3TwinTotal(), c.total) << c.mode;
    }
    // The ends of the phases as shares of the full pool: 70 %, 40 %, 20 %, 2 % and 0. For 46000
    // that is 32200, 18400, 9200, 920 and 0. The EASY total above happens to equal the first of
    // them, being 70 % of the normal pool.
    const int32_t want[5] = {32200, 18400, 9200, 920, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(St3TwinThreshold(46000, i), want[i]) << i;
    GameMode = GAMEMODE_NORMAL;
    St3TwinBossCreate();
    Frame();
    EXPECT_EQ(St3TwinPhase, 1);
    ASSERT_EQ(HudGauge.count, 4);
    int32_t sum = 0;
    // The gauge segments, from the bottom of the pool upwards: 0 to 9200, 9200 to 18400, 18400 to
    // 32200 and 32200 to 46000. The 2 % threshold at 920 has no segment of its own and lies inside
    // the first one.
    const int32_t seg[4] = {9200, 9200, 13800, 13800};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(HudGauge.segments[i].maximum, seg[i]) << i;
        sum += HudGauge.segments[i].maximum;
    }
    EXPECT_EQ(sum, 46000);
    EXPECT_EQ(GameBossTimer, 9000);
}

TEST_F(St3BossTest, TimesOutCleanlyWithNoInput) {
    Fighting();
    EXPECT_EQ(GameBossTimerRun, 1);
    int maxBullets = 0, f = 0;
    std::set<int> states;
    // The time limit is 9000, so the bound of 9800 leaves some hundred frames for the exit moves.
    // The later check that more than 8900 frames went by shows that the fight was ended by the
    // clock and not by something earlier.
    for (; f < 9800 && !St3BossDone; ++f) {
        Frame();
        states.insert(St3TwinPhase);
        maxBullets = std::max(maxBullets, Bullets());
        if (St3TwinPhase == 19) { EXPECT_EQ(ProcessingLoadBonus, 3000); }
    }
    ASSERT_EQ(St3BossDone, 1) << "state " << St3TwinPhase;
    EXPECT_GT(f, 8900);
    EXPECT_GT(maxBullets, 20);
    // 5, 6 and 7 are states of the first phase, which goes on repeating while nobody hits the
    // twins. 28 to 32 are passed on the way out once the time is up, and the exit then rests in
    // 33.
    for (int s : {5, 6, 7, 28, 29, 30, 31, 32}) EXPECT_TRUE(states.count(s)) << s;
    EXPECT_FALSE(states.count(8)) << "no phase ends without hits";
    EXPECT_EQ(St3TwinPhase, 33);
    // Leaving on the time limit pays no score and no kill credit. The pool is nevertheless at or
    // below zero by then, since the exit moves drain it, so an empty pool alone must not be read
    // as a kill.
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ(JikiCalls.killStatsCalls, 0);
    EXPECT_TRUE(HudBossGaugeAbsent());
    EXPECT_EQ(GameBossEndCount, 1) << "GameBossEnd from states 28 and 30 acts once";
    EXPECT_EQ(GameBossTimerRun, 0);
    ASSERT_NE(St3TwinCtl, nullptr);
    EXPECT_LE(St3TwinCtl->hp, 0);
    // Only the task's 34 leaves state 33; then the defeat plays and everything goes.
    for (int k = 0; k < 20; ++k) Frame();
    EXPECT_EQ(St3TwinPhase, 33);
    St3TwinPhase = 34;
    for (f = 0; f < 600 && St3TwinPhase < 36; ++f) Frame();
    EXPECT_EQ(St3TwinPhase, 36);
    EXPECT_EQ(HudTimerState, 2) << "the time-limit display closes";
    for (f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(St3TwinCtl, nullptr);
    EXPECT_EQ(St3TwinRec[0], nullptr);
    EXPECT_EQ(St3TwinRec[1], nullptr);
    EXPECT_EQ(TekiList, nullptr);
    for (f = 0; f < 400 && Bullets() > 0; ++f) Frame();
    EXPECT_EQ(Bullets(), 0);
    EXPECT_EQ(ProcessingLoadBonus, 0);
    // Effects that are still playing hold textures, so they are swept before the use counts are
    // compared with the baseline.
    EffectSceneSweep();
    EXPECT_EQ(TextureUses(), baseline);
}

TEST_F(St3BossTest, AThresholdHitClampsThePoolAndTheBreakEndsInvulnerability) {
    Fighting();
    TekiRecord* a = St3TwinRec[0];
    // No shot flies in this test, so the context that describes the hit is filled in by hand
    // before TekiDamage() is called: what hit, which player, which enemy and which part.
    HitContext = {};
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.player = 0;
    HitContext.enemy = a;
    HitContext.part = a->part(0);
    TekiDamage(a, 30000);  // from 46000 past 70 % and 40 %
    // 46000 - 30000 would leave 16000, below both 32200 and 18400. The pool stops at the first
    // threshold instead, so one hit, however large, cannot skip a phase.
    EXPECT_EQ(St3TwinCtl->hp, 32200);
    EXPECT_EQ(HudBossGaugeValue, 32200);
    EXPECT_TRUE(a->flags & TEKI_FLAG_INVULNERABLE);
    // The twins share one pool, so the threshold reached through twin A closes twin B as well.
    // Otherwise a hit on B in the same frame could still take from the next phase.
    EXPECT_TRUE(St3TwinRec[1]->flags & TEKI_FLAG_INVULNERABLE);
    TekiDamage(St3TwinRec[1], 5000);
    EXPECT_EQ(St3TwinCtl->hp, 32200) << "an invulnerable twin takes nothing";
    // The hit itself does not change the state; the next frame sees the threshold and goes to 8,
    // and the one after clears the bullets and starts the break in 9.
    Frame();
    EXPECT_EQ(St3TwinPhase, 8) << "the threshold was reached";
    Frame();
    EXPECT_EQ(St3TwinPhase, 9) << "the phase ended";
    EXPECT_EQ(Bullets(), 0) << "a phase end clears the bullets";
    EXPECT_EQ(St3TwinW[0]->move, St3TwinMoveBreak);
    for (int f = 0; f < 400 && St3TwinPhase < 11; ++f) Frame();
    EXPECT_EQ(St3TwinPhase, 11);
    EXPECT_FALSE(a->flags & TEKI_FLAG_INVULNERABLE);
    EXPECT_EQ(St3TwinW[0]->move, St3TwinAMoveStand);
    EXPECT_EQ(St3TwinW[1]->move, St3TwinBMoveRound);
}

TEST_F(St3BossTest, ShotDownInTheFinalPhasePaysOnceAndPassesTheLoadBonus) {
    Fighting();
    auto hit = [](TekiRecord* t, int32_t damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.enemy = t;
        HitContext.part = t->part(0);
        TekiDamage(t, damage);
    };
    // Each phase is opened with one big hit once the twins can be hit again (in state 19 only
    // after 10 frames, so the load bonus is seen while it lasts).
    std::vector<int> seen;
    int bonusIn19 = -1, bonusAfter = -1, framesIn19 = 0;
    // Each pass runs one frame and then looks at the state it left. Damage of 20000 is more than
    // any phase holds, so the four hits, in states 5, 11, 19 and 23, take the pool by clamping
    // from 46000 to 32200, 18400, 9200 and 920.
    for (int f = 0; f < 6000 && St3TwinPhase != 27; ++f) {
        Frame();
        if (seen.empty() || seen.back() != St3TwinPhase) seen.push_back(St3TwinPhase);
        // The counter advances only in state 19, because the left side of the && is tested first.
        // The bonus is read from the third frame there, which leaves time for it to be set, and
        // the hit waits until after the tenth.
        if (St3TwinPhase == 19 && ++framesIn19 > 2) bonusIn19 = ProcessingLoadBonus;
        if (St3TwinPhase == 22) bonusAfter = ProcessingLoadBonus;
        const int s = St3TwinPhase;
        const bool open = !(St3TwinRec[0]->flags & TEKI_FLAG_INVULNERABLE);
        if (open && (s == 5 || s == 11 || (s == 19 && framesIn19 > 10) || s == 23)) hit(St3TwinRec[0], 20000);
    }
    ASSERT_EQ(St3TwinPhase, 27);
    for (int s : {8, 16, 20, 24, 25, 26}) EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << s;
    EXPECT_EQ(bonusIn19, 3000);
    EXPECT_EQ(bonusAfter, 0);
    EXPECT_EQ(St3TwinCtl->hp, 920) << "the 2 % left for the merge";
    EXPECT_EQ(JikiCalls.killStatsCalls, 4) << "one kill credit per phase threshold";
    // Read just before the last hit, so that points paid for the earlier phases do not count
    // towards the 5,000,000 of the kill.
    const int64_t before = JikiCalls.scoreTotal;
    // The merge makes both twins hittable again; the last hit empties the pool.
    for (int f = 0; f < 600 && (St3TwinRec[0]->flags & TEKI_FLAG_INVULNERABLE); ++f) Frame();
    ASSERT_FALSE(St3TwinRec[0]->flags & TEKI_FLAG_INVULNERABLE);
    hit(St3TwinRec[0], 100000);
    EXPECT_LE(St3TwinCtl->hp, 0);
    EXPECT_GE(JikiCalls.scoreTotal - before, 5000000) << "the kill pays 5,000,000 x the multiplier";
    EXPECT_EQ(JikiCalls.killStatsCalls, 5);
    EXPECT_EQ(GameBossEndCount, 1);
    for (int f = 0; f < 600 && !St3BossDone; ++f) Frame();
    EXPECT_EQ(St3BossDone, 1);
    EXPECT_EQ(GameBossEndCount, 1) << "state 30's call does not act again";
    EXPECT_EQ(JikiCalls.killStatsCalls, 5);
}

// Every difficulty fights through all phases (its own handlers on EASY) to the end.
TEST_F(St3BossTest, EveryDifficultyFightsThroughToTheEnd) {
    for (const int mode : {GAMEMODE_NORMAL, GAMEMODE_EASY, GAMEMODE_EXTREME}) {
        TearDown();
        SetUp();
        // Set before the boss is created, because the size of the pool and the choice of attack
        // handlers both follow the mode.
        GameMode = mode;
        St3TwinBossCreate();
        // Collects the attack handlers that really ran. St3TwinAttackRun is left out, as it only
        // counts down the delay before the pending handler takes over and is installed in every
        // mode.
        std::set<St3TwinFunc> handlers;
        int maxBullets = 0, f = 0;
        for (; f < 12000 && St3TwinPhase != 33; ++f) {
            Frame();
            if (St3TwinPhase == 2) St3TwinPhase = 3;
            for (St3TwinWork* w : St3TwinW)
                if (w && w->frame && w->frame != St3TwinAttackRun) handlers.insert(w->frame);
            maxBullets = std::max(maxBullets, Bullets());
            TekiRecord* a = St3TwinRec[0];
            // Small hits of 1500 every 50 frames let the attacks of a phase play before its
            // threshold falls; the normal pool of 46000 needs at least 31 of them. The range 5 to
            // 27 keeps the hits out of the arrival and the exit.
            if (f % 50 == 0 && a && !(a->flags & TEKI_FLAG_INVULNERABLE) && St3TwinPhase >= 5 && St3TwinPhase < 28) {
                HitContext = {};
                HitContext.kind = HIT_KIND_SHOT;
                HitContext.enemy = a;
                HitContext.part = a->part(0);
                TekiDamage(a, 1500);
            }
        }
        EXPECT_EQ(St3TwinPhase, 33) << mode;
        EXPECT_EQ(St3BossDone, 1) << mode;
        EXPECT_GT(maxBullets, 20) << mode;
        int easy = 0, normal = 0;
        for (const St3TwinEasyRow& row : St3TwinEasyTable) {
            // Rows whose two columns name the same handler tell nothing about the mode and are
            // skipped. The set gives 0 or 1 per handler, so the sums count table rows whose
            // handler ran.
            easy += handlers.count(row.easy) && row.easy != row.normal;
            normal += handlers.count(row.normal) && row.easy != row.normal;
        }
        if (mode == GAMEMODE_EASY) {
            EXPECT_EQ(normal, 0) << "no normal handler runs on EASY";
            EXPECT_GE(easy, 7);
        } else {
            EXPECT_EQ(easy, 0) << mode;
            EXPECT_GE(normal, 7) << mode;
        }
    }
}

TEST_F(St3BossTest, HitsAfterTheTimeUpTakeNothing) {
    Fighting();
    // With 1 left, the limit runs out at once and the exit starts, without playing the whole
    // fight.
    GameBossTimer = 1;
    for (int f = 0; f < 10 && St3TwinPhase != 29; ++f) Frame();
    ASSERT_EQ(St3TwinPhase, 29);
    const int32_t pool = St3TwinCtl->hp;
    for (TekiRecord* t : St3TwinRec) {
        // The flag is cleared by hand so that it cannot be what stops the hit. The damage is
        // larger than the whole pool, so an unchanged pool shows that the state after the time-up
        // refuses it.
        t->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.enemy = t;
        HitContext.part = t->part(0);
        TekiDamage(t, pool + 1000);
    }
    EXPECT_EQ(St3TwinCtl->hp, pool);
    EXPECT_EQ(JikiCalls.killStatsCalls, 0);
    for (int f = 0; f < 600 && !St3BossDone; ++f) Frame();
    EXPECT_EQ(St3BossDone, 1) << "the exit moves empty the pool themselves";
    EXPECT_EQ(JikiCalls.killStatsCalls, 0);
}

// Two runs of the same fight from the same seed make the same frames: positions, states, pool
// and bullet counts.
TEST_F(St3BossTest, RunsRepeat) {
    auto run = []() {
        // Seeded before the boss is created, so that random numbers drawn during the creation
        // repeat as well. The hits depend on the frame number alone, the first coming at f = 399.
        krRandSeed(7);
        std::vector<int64_t> trace;
        St3TwinBossCreate();
        for (int f = 0; f < 3000; ++f) {
            Frame();
            if (St3TwinPhase == 2) St3TwinPhase = 3;
            if (f % 400 == 399 && St3TwinRec[0] && !(St3TwinRec[0]->flags & TEKI_FLAG_INVULNERABLE)) {
                HitContext = {};
                HitContext.kind = HIT_KIND_SHOT;
                HitContext.enemy = St3TwinRec[0];
                HitContext.part = St3TwinRec[0]->part(0);
                TekiDamage(St3TwinRec[0], 7000);
            }
            // Folds phase, bullet count, both positions and the pool into one number per frame.
            // The factor 31 makes the order count, so that values swapped between the twins give a
            // different number.
            int64_t h = St3TwinPhase * 1000003LL + Bullets();
            for (TekiRecord* t : St3TwinRec)
                if (t) h = h * 31 + t->part(0)->x * 7 + t->part(0)->y;
            if (St3TwinCtl) h = h * 31 + St3TwinCtl->hp;
            trace.push_back(h);
        }
        return trace;
    };
    const std::vector<int64_t> a = run();
    // A fresh world for the second run, as the fixture makes one.
    TearDown();
    SetUp();
    const std::vector<int64_t> b = run();
    ASSERT_EQ(a.size(), b.size());
    size_t first = 0;
    while (first < a.size() && a[first] == b[first]) ++first;
    EXPECT_EQ(first, a.size()) << "the runs part at frame " << first;
    // A trace that never changes would also repeat perfectly, so the first and last frames must
    // differ.
    EXPECT_NE(a.front(), a.back());
}

TEST_F(St3BossTest, InstallersSwapEasyHandlersAndCountTheDelay) {
    St3TwinBossCreate();
    TekiRecord* t = St3TwinRec[0];
    St3TwinWork* w = St3TwinW[0];
    for (const int mode : {GAMEMODE_NORMAL, GAMEMODE_EASY}) {
        GameMode = mode;
        for (const St3TwinEasyRow& row : St3TwinEasyTable) {
            // Right after the installation the chosen handler is merely pending. The frame slot
            // holds the delay counter, even though the delay has not begun to run.
            St3TwinAttackSet(t, row.normal, 5);
            EXPECT_EQ(w->pending, mode == GAMEMODE_EASY ? row.easy : row.normal);
            EXPECT_EQ(w->frame, St3TwinAttackRun);
            EXPECT_EQ(w->atkStep, 0);
        }
    }
    EXPECT_EQ(St3TwinEasyTable[1].easy, St3TwinShotAimed);
    GameMode = GAMEMODE_EASY;
    St3TwinAttackSet(t, St3TwinShotFansEasy, 0);
    EXPECT_EQ(w->pending, St3TwinShotFansEasy) << "a handler outside the left column stays";
    // A delay of n: the handler takes over on the (n + 1)-th run and runs at once.
    GameMode = GAMEMODE_NORMAL;
    St3TwinAttackSet(t, St3TwinShotAimed, 3);
    for (int i = 0; i < 3; ++i) {
        St3TwinAttackRun(t);
        EXPECT_EQ(w->frame, St3TwinAttackRun) << i;
    }
    St3TwinAttackRun(t);
    EXPECT_EQ(w->frame, St3TwinShotAimed);
    EXPECT_EQ(w->atkStep, 1) << "ran in the same frame";
    // A null handler goes through the same delay: with 1, the first run waits and the second
    // empties the frame slot, which leaves the twin without an attack.
    St3TwinAttackSet(t, nullptr, 1);
    St3TwinAttackRun(t);
    St3TwinAttackRun(t);
    EXPECT_EQ(w->frame, nullptr);
    // The move installer resets the move's words.
    w->moveStep = 7, w->blade = 1, w->moveRate = 0.3f, w->turnTarget = 0x1234;
    St3TwinMoveSet(t, St3TwinMoveLoop);
    EXPECT_EQ(w->move, St3TwinMoveLoop);
    EXPECT_EQ(w->moveStep, 0);
    EXPECT_EQ(w->blade, 0);
    EXPECT_EQ(w->turnTarget, 0);
    // The rate goes back to its default of 0.5, not to zero like the other words of the move.
    EXPECT_FLOAT_EQ(w->moveRate, 0.5f);
}

TEST_F(St3BossTest, DashingSettledAndPolarPoints) {
    St3TwinBossCreate();
    TekiRecord* t = St3TwinRec[0];
    St3TwinWork* w = St3TwinW[0];
    struct Case {
        int32_t dash;
        int32_t x, y;
        float tx, ty;
        int want;
    } cases[] = {
        {0, 0, 0, 100000, 0, 0},          // no countdown: not dashing
        {5, 0, 0, 100000, 0, 1},          // far away
        {5, 4096, 8192, 4097, 8193, 0},   // the same 4096-unit cell
        {5, 4095, 0, 4096, 0, 1},         // the next cell in x
        {5, 0, -1, 0, 0, 1},              // across zero in y
    };
    // Position and target are compared by cells of 4096 units. 4096 and 4097 both lie in cell 1,
    // while 4095 lies in cell 0. Cells round downwards: -1 is in cell -1 and 0 in cell 0, where a
    // truncating division would put both in cell 0.
    for (const Case& c : cases) {
        w->dash = c.dash;
        t->part(0)->x = c.x, t->part(0)->y = c.y;
        w->tx = c.tx, w->ty = c.ty;
        EXPECT_EQ(St3TwinDashing(t), c.want) << c.x << "," << c.y;
        // The call itself counts the dash down by one, also when it answers that the target is
        // reached, and stops at 0. Asking twice in one frame would therefore shorten the dash.
        EXPECT_EQ(w->dash, c.dash ? c.dash - 1 : 0);
    }
    struct Settle {
        int a, b;
        bool want;
    } settles[] = {{3, 3, true}, {2, 4, true}, {3, 2, false}, {0, 0, false}, {4, 3, false}};
    // Settled means that the two move steps add up to exactly 6: 3 + 3 and 2 + 4 pass, while 3 + 2
    // = 5 and 4 + 3 = 7 do not.
    for (const Settle& s : settles) {
        St3TwinW[0]->moveStep = s.a;
        St3TwinW[1]->moveStep = s.b;
        EXPECT_EQ(St3TwinBothSettled(), s.want) << s.a << "+" << s.b;
    }
    struct Polar {
        int angle;
        float x, y;
    } polars[] = {{0, 110, 50}, {0x4000, 100, 60}, {0x8000, 90, 50}, {0xC000, 100, 40}, {0x14000, 100, 60}, {-0x4000, 100, 40}};
    // A full turn is 65536, and the point is centre plus radius times cosine for x and sine for y.
    // Around (100, 50) with radius 10, 0x4000 is a quarter turn and gives (100, 60). Angles
    // outside one turn wrap: 0x14000 equals 0x4000, and -0x4000 equals 0xC000.
    for (const Polar& p : polars) {
        St3PolarRecord r{100, 50, p.angle, 10, 0, 0};
        St3PolarPoint(&r);
        EXPECT_NEAR(r.x, p.x, 0.01f) << p.angle;
        EXPECT_NEAR(r.y, p.y, 0.01f) << p.angle;
        EXPECT_NEAR(St3PolarX(&r), p.x, 0.01f);
        EXPECT_NEAR(St3PolarY(&r), p.y, 0.01f);
    }
}

TEST_F(St3BossTest, TrailShotsFillEightSlotsAndTheMoveInstallerEndsThem) {
    St3TwinBossCreate();
    TekiRecord* t = St3TwinRec[0];
    St3TwinWork* w = St3TwinW[0];
    // Ten shots for eight slots: the last two find no free slot and must not disturb the eight
    // that are held. 0xC000 is the heading and 20 the turn that one move step adds to it.
    for (int i = 0; i < 10; ++i) St3TwinTrailShot(t, 0, 0, 180, 0xC000, 20);
    int held = 0;
    for (TamaRecord* b : w->trailShot) held += b != nullptr;
    EXPECT_EQ(held, 8);
    EXPECT_EQ(w->trailLeft[0], 300);
    St3TwinMoveStep(t);
    EXPECT_EQ(w->trailHeading[0], 0xC000 + 20);
    // Trail shots belong to the move that laid them, so installing another move has to let go of
    // all eight slots; otherwise the new move would go on steering them.
    St3TwinMoveSet(t, St3TwinMoveLoop);
    for (TamaRecord* b : w->trailShot) EXPECT_EQ(b, nullptr);
}

// ---- the stage-3 effects ----

class St3EffTest : public St3BossTest {
protected:
    static size_t FreeBytes() { return krMallocCtrl ? krMallocCtrl->freeBytes : 0; }
};

TEST_F(St3EffTest, BoardEffectBuildsItsRowsForTheDifficultyAndFreesEverything) {
    struct Case {
        int mode;
        float row0y, row1y, pair1x;
        EffectFunc draw;
    } cases[] = {{GAMEMODE_NORMAL, 254, 166, -225, St3BoardEffectDraw}, {GAMEMODE_EASY, 236, 132, -204, St3BoardEffectDrawEasy}};
    for (const Case& c : cases) {
        GameMode = c.mode;
        const uint64_t uses = TextureUses();
        const int live = EffectActiveCount();
        const size_t heap = FreeBytes();
        EffectRecord* r = St3BoardEffectCreate();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(St3BoardEffect, r);
        EXPECT_EQ(r->draw, c.draw);
        EXPECT_EQ(TextureUses(), uses + 1);
        auto* u = EffectUser<St3BoardEffectUser>(r);
        // Coordinates are stored in units of 0.0001, so row 0 at 254 becomes 0.0254. Rows lie
        // ST3_BOARD_ROW_VERTS vertices apart, and within a row two vertices form a pair across the
        // line, so index 2 is the next pair along x.
        EXPECT_NEAR(u->blockA[0].y, c.row0y * 0.0001f, 1e-7f);
        EXPECT_NEAR(u->blockA[ST3_BOARD_ROW_VERTS].y, c.row1y * 0.0001f, 1e-7f);
        EXPECT_NEAR(u->blockA[2].x, c.pair1x * 0.0001f, 1e-7f);
        // Layer A is 6 units wide and opaque; layer B is half as wide, with alpha 192.
        EXPECT_NEAR(u->blockA[1].y - u->blockA[0].y, 6e-4f, 1e-7f);
        EXPECT_NEAR(u->blockB[1].y - u->blockB[0].y, 3e-4f, 1e-7f);
        EXPECT_EQ(u->blockA[0].colour >> 24, 255u);
        EXPECT_EQ(u->blockB[0].colour >> 24, 192u);
        // 5460 is just short of a twelfth of a turn (65536 / 12 = 5461.3), so the sine is slightly
        // below 0.5 and 79.98 truncates to 79.
        EXPECT_EQ(u->amplitude[10], 79);  // 160 sin(5460 / 65536 turns), truncated
        EXPECT_EQ(u->amplitude[0], 0);
        EXPECT_NEAR(u->width[29], 64e-4f, 1e-7f);
        // A cleared row flashes for 30 frames; the anchors stay, the others jump.
        int32_t* rows = St3BoardRows();
        ASSERT_NE(rows, nullptr);
        rows[2] = ST3_BOARD_FLASH;
        const float anchorX = u->blockA[2 * ST3_BOARD_ROW_VERTS + 8].x;
        for (int f = 0; f < 30; ++f) {
            St3BoardEffectUpdate(r);
            PacketBufferReset(0);
            r->draw(r);
        }
        EXPECT_EQ(rows[2], 0);
        EXPECT_EQ(rows[0], 0);
        EXPECT_EQ(u->blockA[2 * ST3_BOARD_ROW_VERTS + 8].x, anchorX);
        EffectKill(r);
        EXPECT_EQ(St3BoardEffect, nullptr);
        EXPECT_EQ(St3BoardRows(), nullptr);
        EXPECT_EQ(TextureUses(), uses);
        EXPECT_EQ(EffectActiveCount(), live);
        EXPECT_EQ(FreeBytes(), heap);
    }
}

TEST_F(St3EffTest, EveryEffectEndsOrIsKilledWithoutLeaks) {
    KROBJECT* holder = CoordModelCreate(st3data::kTwinAModel, -1.53f);  // a twin stand-in for the cone
    ASSERT_NE(holder, nullptr);
    TekiRecord* twin = TekiAlloc(4);
    ASSERT_NE(twin, nullptr);
    twin->id = TekiIdLargeNext();
    twin->event = [](TekiRecord*, int) {};
    twin->model = holder;
    twin->work = nullptr;
    St3BlockWorkHead block{1, 2, 2560.0f, -5120.0f, -1.53f};
    TekiRecord* blockRec = TekiAlloc(1);
    ASSERT_NE(blockRec, nullptr);
    blockRec->id = TekiIdLargeNext();
    blockRec->event = [](TekiRecord*, int) {};
    blockRec->work = &block;
    // These counts are taken once the model and both enemy records exist, and are compared at the
    // end before the model is destroyed, so only what the effects take and return is measured.
    const uint64_t uses = TextureUses();
    const int live = EffectActiveCount();
    const size_t heap = FreeBytes();
    const int particles = ParticleActiveCount();

    // Self-ending effects: shard burst (65 frames), blast ring (50 updates), charge cone (61).
    EffectRecord* shards = St3BlockClearEffect(blockRec);
    ASSERT_NE(shards, nullptr);
    const int32_t centre[2] = {0, 0};
    EffectRecord* blast = St3BlastRingCreate(centre, 384, 240.0f);
    ASSERT_NE(blast, nullptr);
    EffectRecord* beam = St3ChargeBeamCreate(twin, 60);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(TextureUses(), uses + 1);
    EffectRecord* ring = St3OrbRingCreate(32, centre, 48.0f, 96.0f, -1.49f, 16, 200, 8.0f);
    ASSERT_NE(ring, nullptr);
    St3OrbRingAlphaSet(ring, 0);
    auto* ru = EffectUser<St3OrbRingUser>(ring);
    // The ring has 32 quads of six vertices, two triangles each. The alpha has to reach all 192 of
    // them, or single corners would stay visible.
    for (int q = 0; q < 32; ++q)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(ru->verts[q * 6 + k].colour >> 24, 0u) << q << " " << k;
    EffectRecord* pool = St3LightPoolCreate();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(St3LightPool, pool);
    for (int i = 0; i < 40; ++i) St3LightSpawn(0, 0);
    for (int i = 0; i < 40; ++i) St3SparkSpawn(0, 0);
    EXPECT_EQ(ParticleActiveCount() - particles, 32) << "at most 32 sparks at once";
    int lastShards = -1, lastBlast = -1, lastBeam = -1;
    for (int f = 1; f <= 80; ++f) {
        Frame();
        // Searches the active list for the address and never reads the record itself, which may
        // already be back on the free list.
        auto liveRec = [](EffectRecord* r) {
            for (EffectRecord* e = EffectActiveHead.next; e; e = e->next)
                if (e == r) return true;
            return false;
        };
        // f starts at 1 and is checked after the frame has run, so the value kept is the number of
        // updates after which the effect was gone.
        if (lastShards < 0 && !liveRec(shards)) lastShards = f;
        if (lastBlast < 0 && !liveRec(blast)) lastBlast = f;
        if (lastBeam < 0 && !liveRec(beam)) lastBeam = f;
    }
    EXPECT_EQ(lastBlast, 50);
    EXPECT_EQ(lastBeam, 61);
    EXPECT_EQ(lastShards, 65);
    EXPECT_EQ(TextureUses(), uses + ST3_LIGHT_SLOTS) << "the cone gave its texture back; each spark sprite holds one";
    // The light sparks are hidden again after 32 updates.
    auto* slots = *EffectUser<St3LightSlot*>(pool);
    for (int i = 0; i < ST3_LIGHT_SLOTS; ++i) EXPECT_EQ(slots[i].active, 0) << i;
    EffectKill(ring);
    St3LightPoolRemove();
    // Removal leaves the global pointer as it was, so a non-null pointer does not mean that the
    // pool is alive. The later removal and spawns have to find that out in another way.
    EXPECT_EQ(St3LightPool, pool) << "keeps its last value";
    EXPECT_EQ(TextureUses(), uses);
    // A removed pool is never touched again: a second removal and late spawns do nothing.
    const int freeBefore = EFFECT_POOL_SIZE - EffectActiveCount();
    St3LightPoolRemove();
    const int sparks = ParticleActiveCount();
    St3SparkSpawn(0, 0);
    St3LightSpawn(0, 0);
    EXPECT_EQ(ParticleActiveCount(), sparks);
    EXPECT_EQ(EFFECT_POOL_SIZE - EffectActiveCount(), freeBefore);
    int onFree = 0;
    // A record released twice would be linked into the free list twice and could then be handed
    // out to two effects at once.
    for (EffectRecord* r = EffectFreeHead.next; r; r = r->next) onFree += r == pool;
    EXPECT_EQ(onFree, 1) << "the record is on the free list once";
    EXPECT_EQ(EffectActiveCount(), live);
    EXPECT_EQ(FreeBytes(), heap) << "every vertex block and slot array given back";
    // The work block is a local variable of this test and the model is destroyed by hand below.
    // Both links are cut first, because TearDown() frees the enemies after this function has
    // returned.
    blockRec->work = nullptr;
    twin->model = nullptr;
    krObjectDestroy(holder);
}

}  // namespace
