// Stage 2's bosses and special shot driven from a small stage stand-in: the test plays the
// stage task's part (it steps boss21, answers boss22's handshake) and the game flow's (the boss
// time limit and its display), with the real enemy, bullet, effect and particle pools and the
// built "st2_rs.kar" models and motions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/particle.h"
#include "src/game/tamakind.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st2/st2.h"
#include "src/st2/st2data.h"
#include "tests/enemy_fixture.h"
#include "win/api/render.h"

namespace {

using enemytest::EnemyWorld;

class St2BossTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        for (const char* kar : {KAR_ST2_RS, KAR_TAMA_RS, KAR_TAMA_VO, KAR_GAME_RS}) ASSERT_GE(krFileArchiveLoad(kar), 0) << kar;
        GameOverFlag = 1;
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
        St2ShotLoad();
        St2BossState = 0;
        HudBossGaugeFree();
        HudBossTimerFree();
        baseline = TextureUses();
    }
    void TearDown() override {
        // The HUD's boss texts live in the engine heap the next test starts afresh.
        HudBossTimerFree();
        HudBossGaugeFree();
        if (Boss21) Boss21End();
        TekiFreeAll(nullptr, nullptr);
        TamaClearAll();
        St2ShotRelease();
        if (FadeObject) krObjectDestroy(FadeObject);
        FadeObject = nullptr;
        EffectSceneSweep();
        ParticleSceneSweep();
        TamaGraphicsRelease();
        ExplosionGraphicsRelease();
        GameRankFactor = &kNormal;
        EnemyWorld::TearDown();
    }
    static inline const RankFactorRow kNormal = {256, 256};
    static uint64_t TextureUses() {
        uint64_t n = 0;
        for (KRTEXTURE* t = krTextureList; t; t = t->next) n += t->useCount;
        return n;
    }
    static int Bullets() {
        return Count(TamaListOrdinary) + Count(TamaListShootable) + Count(TamaListLaser);
    }
    // One stage frame: the flow's boss timer and display, the task's boss21 step, the object
    // pass (enemies, bullets, effects, particles, motions) and the bullet sweep.
    static void Frame() {
        GameBossTimerStep();
        if (Boss21 && St2BossState != 0) Boss21Step();
        krObjectStepAll();
        PacketBufferReset(0);
        TamaDrawAll(nullptr, nullptr);
    }
    static TekiRecord* Boss22Record() {
        for (TekiRecord* e = TekiList; e; e = e->next)
            if (e->event == Boss22Event) return e;
        return nullptr;
    }
    // A shot's hit of the damage on the part.
    static void Hit(TekiRecord* e, int part, int32_t damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.enemy = e;
        HitContext.part = e->part(part);
        TekiDamage(e, damage);
    }
    // Boss22 through its entry to its first attack (the task answers the handshake).
    TekiRecord* Boss22Fighting() {
        TekiRecord* e = Boss22Create();
        EXPECT_NE(e, nullptr);
        for (int f = 0; f < 1000 && Boss22State(e) == 0; ++f) {
            Frame();
            if (St2BossState == 1) St2BossState = 2;
        }
        EXPECT_EQ(Boss22State(e), 1);
        return e;
    }
    uint64_t baseline = 0;
};

TEST_F(St2BossTest, DataMatchesWhatTheCodeAddresses) {
    // Boss21's models hold every node the hit parts, pods and muzzles name.
    const uint32_t models[3] = {0x6101E, 0x6101F, 0x61020};
    const int needed[3] = {11, 6, 6};
    for (int r = 0; r < 3; ++r) {
        KROBJECT* m = CoordModelCreate(models[r], -1.53f);
        ASSERT_NE(m, nullptr) << r;
        EXPECT_GE(static_cast<KRMODEL*>(m->typeData)->nodeCount, needed[r]) << r;
        for (int id = 0; id < needed[r]; ++id) EXPECT_NE(krObjectSearchByID(m, uint32_t(id)), nullptr) << r << " " << id;
        krObjectDestroy(m);
    }
    // The parts move with the motion: a wing node turns between two frames.
    KROBJECT* row0 = CoordModelCreate(0x6101E, -1.53f);
    ASSERT_NE(row0, nullptr);
    ASSERT_EQ(krMotionLoadByID(0x61021, row0), 1);
    krMotionFrameSet(0, row0);
    krObjectStepAll();
    const KRQUATERNION a = krObjectSearchByID(row0, 3)->quat;
    krMotionFrameSet(40 << 16, row0);
    krObjectStepAll();
    const KRQUATERNION b = krObjectSearchByID(row0, 3)->quat;
    EXPECT_GT(std::abs(a.z - b.z) + std::abs(a.w - b.w), 0.01f);
    krObjectDestroy(row0);
    // Every clip ends inside its motion: the end frame is at least twice the clip end plus one.
    for (const auto& row : st2data::kBoss21Clips)
        for (const auto& c : row) EXPECT_LE(2 * c.end + 1, st2data::kBoss21MotionFrames - 1);
    const int runEnd = st2data::kBoss22Motions * (st2data::kBoss22MotionFrames + 1) - 2;
    for (int r = 0; r < 12; ++r) {
        EXPECT_LT(st2data::Boss22ClipStart(r), st2data::Boss22ClipEnd(r)) << r;
        EXPECT_LE(2 * st2data::Boss22ClipEnd(r) + 1, runEnd) << r;
    }
    KROBJECT* body = CoordModelCreate(0x62003, -1.53f);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(krMotionLoadByIDList(body, st2data::kBoss22MotionIds, st2data::kBoss22Motions), 1);
    krObjectDestroy(body);
}

TEST_F(St2BossTest, SpecialShotBrakesTurnsAndFliesOffWithoutGoingBackward) {
    const RankFactorRow fast = {256, 384};
    GameRankFactor = &fast;
    TamaRecord* b = St2ShotSpawn(1280, 0, 0, 0x1000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->work.w[ST2SHOT_W_BASE], 1920);
    EXPECT_EQ(b->radius, 7);
    std::vector<int> speeds;
    int headingAfter = -1;
    for (int f = 0; f < 70; ++f) {
        St2ShotUpdate(b);
        speeds.push_back(b->speed);
        if (f == 30) headingAfter = b->heading;
    }
    for (int v : speeds) EXPECT_GE(v, 0);
    EXPECT_EQ(speeds[0], 1920);            // n = 60: full speed
    EXPECT_EQ(speeds[30], 0);              // n = 30: stopped, and turned
    EXPECT_EQ(headingAfter, (-0x1000 - 32768) & 0xFFFF);
    EXPECT_GT(speeds[59], 1900);           // back to the base speed
    EXPECT_EQ(speeds[69], speeds[59]);     // and it keeps it
    // A larger bullet-size setting scales the sprite's radius.
    BulletSizeFactor = 512;
    TamaRecord* big = St2ShotSpawn(1280, 0, 0, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->radius, 14);
}

TEST_F(St2BossTest, Boss21TimesOutWithoutReward) {
    Boss21Setup();
    ASSERT_NE(Boss21, nullptr);
    St2BossState = 1;
    EXPECT_EQ((!HudBossGaugeAbsent()), 1);
    EXPECT_EQ(HudGauge.count, 4);
    EXPECT_EQ(HudBossGaugeValue, 4000 + 5000 + 6000 + 12000);
    EXPECT_EQ(GameBossTimer, 7200);
    int maxBullets = 0, f = 0;
    for (; f < 9000 && St2BossState != 0; ++f) {
        Frame();
        maxBullets = std::max(maxBullets, Bullets());
    }
    EXPECT_EQ(St2BossState, 0) << "state " << Boss21State();
    EXPECT_GT(f, 7200);
    EXPECT_GT(maxBullets, 20);
    EXPECT_EQ(Boss21State(), 38);
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ((!HudBossGaugeAbsent()), 0);
    EXPECT_EQ(HudTimerState, 2);
    EXPECT_EQ(GameBossEndCount, 1);
    EXPECT_EQ(GameBossTimerRun, 0);
    EXPECT_EQ(Bullets(), 0);
    Boss21End();
    EXPECT_EQ(Boss21, nullptr);
    EXPECT_EQ(TekiList, nullptr);
    TekiFreeAll(nullptr, nullptr);
    EffectSceneSweep();
    St2ShotLoad();  // the block Boss21End dropped, as at the test's start
    EXPECT_EQ(TextureUses(), baseline);
}

TEST_F(St2BossTest, Boss21BeatenRowByRowFiresEveryPatternAndDies) {
    Boss21Setup();
    ASSERT_NE(Boss21, nullptr);
    St2BossState = 1;
    // The pattern states and the bullets seen in each.
    std::map<int, int> fired;
    auto runUntil = [&](auto done, int limit) {
        for (int f = 0; f < limit && !done(); ++f) {
            const int before = TamaLiveCount;
            Frame();
            if (TamaLiveCount > before) fired[Boss21State()] += TamaLiveCount - before;
        }
    };
    auto bodyHit = [&](int row, int32_t damage) {
        for (TekiRecord* e = TekiList; e; e = e->next)
            if (e->event == Boss21Event && e->partCount == (row == 0 ? 18 : row == 1 ? 7 : 9)) {
                // A body part (pool 4..6).
                for (int i = 0; i < e->partCount; ++i)
                    if (e->part(i)->kind >= 4 && e->part(i)->flags) {
                        Hit(e, i, damage);
                        return true;
                    }
            }
        return false;
    };
    runUntil([] { return Boss21State() == 3; }, 400);
    runUntil([] { return false; }, 200);
    // A huge hit in attack 1 only ends row 2: the total stops at the threshold.
    ASSERT_TRUE(bodyHit(2, 1000000));
    EXPECT_EQ(Boss21State(), 4);
    EXPECT_EQ(HudBossGaugeValue, 5000 + 6000 + 12000);
    EXPECT_EQ(JikiCalls.lastScore, 1000000);
    runUntil([] { return Boss21State() == 9; }, 600);
    runUntil([] { return false; }, 200);
    ASSERT_TRUE(bodyHit(1, 1000000));
    EXPECT_EQ(Boss21State(), 10);
    EXPECT_EQ(HudBossGaugeValue, 6000 + 12000);
    runUntil([] { return Boss21State() == 15; }, 900);
    runUntil([] { return false; }, 400);
    ASSERT_TRUE(bodyHit(0, 1000000));
    EXPECT_EQ(Boss21State(), 16);
    // Breaking and reassembly: no damage counts while row 0 breaks.
    runUntil([] { return false; }, 5);
    EXPECT_FALSE(bodyHit(0, 1000));
    runUntil([] { return Boss21State() >= 21; }, 800);
    runUntil([] { return Boss21State() == 29; }, 1400);
    ASSERT_TRUE(bodyHit(0, 1000000));
    EXPECT_EQ(Boss21State(), 30);
    EXPECT_EQ(HudBossGaugeValue, 0);
    EXPECT_EQ(JikiCalls.lastScore, 1000000);
    // The destruction sequence runs: effect records appear, the gauge goes, the fight ends.
    Frame();
    bool destroying = false;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) destroying = destroying || r->update == EffectBossDestroyUpdate;
    EXPECT_TRUE(destroying);
    EXPECT_EQ((!HudBossGaugeAbsent()), 0);
    EXPECT_EQ(GameBossEndCount, 1);
    runUntil([] { return St2BossState == 0; }, 400);
    EXPECT_EQ(St2BossState, 0);
    for (int s : {3, 9, 15, 22, 25, 28}) EXPECT_GT(fired[s], 0) << "state " << s;
}

TEST_F(St2BossTest, Boss22TimesOutWithoutReward) {
    TekiRecord* e = Boss22Fighting();
    EXPECT_EQ(GameBossTimer, 9000);
    EXPECT_EQ(HudGauge.count, 3);
    const int32_t full = Boss22Hp(e);
    EXPECT_EQ(HudGauge.segments[0].maximum + HudGauge.segments[1].maximum + HudGauge.segments[2].maximum, full);
    int maxBullets = 0, f = 0;
    for (; f < 9600 && Boss22State(e) != 9; ++f) {
        Frame();
        maxBullets = std::max(maxBullets, Bullets());
    }
    EXPECT_EQ(Boss22State(e), 9);
    EXPECT_GT(maxBullets, 20);
    for (f = 0; f < 600 && St2BossState != 5; ++f) {
        Frame();
        if (St2BossState == 1) St2BossState = 4;  // the task arms its end demo
    }
    EXPECT_EQ(St2BossState, 5);
    EXPECT_EQ(Boss22Record(), nullptr);
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ((!HudBossGaugeAbsent()), 0);
    EXPECT_EQ(HudTimerState, 2);
    EXPECT_EQ(GameBossEndCount, 1);
    EXPECT_EQ(Bullets(), 0);
    EffectSceneSweep();
    EXPECT_EQ(TextureUses(), baseline);
}

TEST_F(St2BossTest, Boss22FightsEveryAttackAndAKillEndsTheFightOnce) {
    TekiRecord* e = Boss22Fighting();
    const int32_t full = Boss22Hp(e);
    const int32_t s33 = full * 33 / 100;
    std::map<int, int> fired;
    auto run = [&](auto done, int limit) {
        for (int f = 0; f < limit && !done(); ++f) {
            const int before = TamaLiveCount;
            Frame();
            if (St2BossState == 1) St2BossState = 4;
            if (TamaLiveCount > before) fired[Boss22State(e)] += TamaLiveCount - before;
        }
    };
    run([&] { return Boss22State(e) == 2; }, 1500);
    run([&] { return Boss22State(e) == 1; }, 800);
    // The first threshold: invulnerable, stunned, on to attacks C and D.
    Hit(e, 0, full - (full - s33) + 10);
    EXPECT_EQ(Boss22State(e), 3);
    EXPECT_EQ(Boss22Hp(e), full - s33);
    Hit(e, 0, 5000);
    EXPECT_EQ(Boss22Hp(e), full - s33);  // no damage while stunned
    run([&] { return Boss22State(e) == 5; }, 1500);
    run([&] { return Boss22State(e) == 4; }, 900);
    Hit(e, 0, s33 + 10);
    EXPECT_EQ(Boss22State(e), 6);
    EXPECT_EQ(Boss22Hp(e), full - 2 * s33);
    run([&] { return Boss22State(e) == 8; }, 1500);
    // A satellite in a formation row takes a fifth of the damage.
    run([&] { return false; }, 130);
    TekiPart* sat = e->part(1);
    ASSERT_TRUE(sat->flags & TEKI_PART_HITTABLE);
    run([&] { return Boss22State(e) == 7; }, 700);
    for (int s : {1, 2, 4, 5, 7, 8}) EXPECT_GT(fired[s], 0) << "state " << s;
    // The kill: reward once, the fight ended once though the end runs twice.
    run([&] { return Boss22State(e) == 7 && (e->part(0)->flags & TEKI_PART_HITTABLE); }, 200);
    Hit(e, 0, full);
    EXPECT_EQ(Boss22State(e), 9);
    EXPECT_EQ(JikiCalls.lastScore, 3500000);
    run([&] { return St2BossState == 5; }, 700);
    EXPECT_EQ(St2BossState, 5);
    EXPECT_EQ(GameBossEndCount, 1);
}

TEST_F(St2BossTest, Boss22BigHitPassesBothThresholdsInOrder) {
    TekiRecord* e = Boss22Fighting();
    const int32_t full = Boss22Hp(e);
    Hit(e, 0, full * 80 / 100);
    EXPECT_EQ(Boss22State(e), 6);
    EXPECT_EQ(Boss22Hp(e), full - 2 * (full * 33 / 100));
    EXPECT_EQ(HudBossGaugeValue, Boss22Hp(e));
}

TEST_F(St2BossTest, Boss22SatelliteInFormationTakesAFifth) {
    TekiRecord* e = Boss22Fighting();
    // Attack A: satellite 0 launches (row 0) and grows hittable.
    for (int f = 0; f < 140; ++f) Frame();
    TekiPart* sat = e->part(1);
    ASSERT_TRUE(sat->flags & TEKI_PART_HITTABLE);
    const int32_t before = Boss22Hp(e);
    Hit(e, 1, 500);  // a fifth: 100 of 1000
    Hit(e, 1, 4000);  // 800 more: 900 taken
    EXPECT_TRUE(sat->flags & TEKI_PART_HITTABLE);
    Hit(e, 1, 500);
    EXPECT_FALSE(sat->flags & TEKI_PART_HITTABLE);
    EXPECT_EQ(Boss22Hp(e), before);  // the body took nothing
    EXPECT_EQ(JikiCalls.lastScore, 500000);
}

// Boss22 is drawn with three lights, which read its flash light's colour: a hit on the body or a
// satellite gives that light the hit colour, the stage's colour call (every frame) gives it the
// rest colour again, and the lights live in the hit-flash slots only while the boss does.
TEST_F(St2BossTest, Boss22FlashesByColourForOneFrameThroughTheHitFlashSlots) {
    HitFlashInit();
    TekiRecord* e = Boss22Fighting();
    for (int f = 0; f < 140; ++f) Frame();  // satellite 0 out and hittable
    ASSERT_TRUE(e->part(1)->flags & TEKI_PART_HITTABLE);
    auto flashOf = [](KROBJECT* model) {
        KROBJECT* l = model ? static_cast<KRMODEL*>(model->typeData)->light[3] : nullptr;
        return l ? static_cast<KRLIGHT*>(l->typeData) : nullptr;
    };
    auto inSlot = [](const KRLIGHT* l) {
        for (KROBJECT* s : HitFlashSlot)
            if (s && s->typeData == l) return true;
        return false;
    };
    KRLIGHT* body = flashOf(e->model);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(inSlot(body));
    for (int part : {0, 1}) {
        SCOPED_TRACE(part);
        Hit(e, part, 10);
        KRLIGHT* l = body;
        if (part == 1) {
            // The struck satellite's light is the slot light that took the hit colour.
            l = nullptr;
            for (KROBJECT* s : HitFlashSlot) {
                KRLIGHT* k = s ? static_cast<KRLIGHT*>(s->typeData) : nullptr;
                if (k && k->colour[0] == HitFlashHitColour[0]) l = k;
            }
            ASSERT_NE(l, nullptr) << "no slot light took the hit colour";
            EXPECT_NE(l, body);
        }
        EXPECT_FLOAT_EQ(l->colour[0], HitFlashHitColour[0]);
        EXPECT_FLOAT_EQ(l->colour[2], HitFlashHitColour[2]);
        Frame();
        EXPECT_FLOAT_EQ(l->colour[0], HitFlashHitColour[0]) << "drawn lit for the frame after the hit";
        HitFlashColorApply();
        EXPECT_FLOAT_EQ(l->colour[0], HitFlashNormalColour[0]);
        EXPECT_FLOAT_EQ(l->colour[1], HitFlashNormalColour[1]);
    }
    TekiFreeAll(nullptr, nullptr);
    for (KROBJECT* s : HitFlashSlot) EXPECT_EQ(s, nullptr) << "a destroyed boss left its light in a slot";
}

// Two runs of one fight from one seed give one trace.
TEST_F(St2BossTest, RunsRepeat) {
    auto trace = [&](bool first) {
        krRandSeed(7);
        std::vector<uint64_t> t;
        if (first) {
            Boss21Setup();
            St2BossState = 1;
        } else {
            Boss22Create();
        }
        for (int f = 0; f < 1500; ++f) {
            Frame();
            if (!first && St2BossState == 1) St2BossState = 2;
            uint64_t h = uint64_t(TamaLiveCount);
            for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) h = h * 31 + uint64_t(int64_t(b->x)) * 7 + uint64_t(int64_t(b->y));
            t.push_back(h);
        }
        if (first) Boss21End();
        TekiFreeAll(nullptr, nullptr);
        TekiListReset();
        TamaClearAll();
        EffectInit();
        ParticleInit();
        MotionClipReset();
        St2ShotLoad();
        St2BossState = 0;
        return t;
    };
    for (bool first : {true, false}) {
        const auto a = trace(first), b = trace(first);
        EXPECT_EQ(a, b) << (first ? "boss21" : "boss22");
    }
}

}  // namespace
