// Stage 4's boss in process: each weapon slot run through its deploy and its phase's row fires
// its pattern (counts of bullets in a window, none of them faster than 5 px a frame); the hit
// rules (the guard halves the damage, a hit across both segment lines lands on the second, a
// shot-down slot pays its bonus, a shield drops nothing, the guard's loss ends the halving, the
// orbiting slots stay unhittable, a flying slot is removed and an open one fades when its phase
// ends); and the whole stage-4 task around the real boss, left alone until its limit runs out:
// the fight ends once, the boss reports through its handshake, frees itself and leaves nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/st4/boss42.h"
#include "src/st4/st4.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "tests/stage_world.h"

namespace {
using namespace stage_world;

int Count(const TamaListHead& l) {
    int n = 0;
    for (const TamaRecord* b = l.next; b; b = b->next) ++n;
    return n;
}
int Bullets() { return Count(TamaListOrdinary) + Count(TamaListShootable) + Count(TamaListLaser); }
int32_t FastestBullet() {
    int32_t v = 0;
    for (const TamaListHead* l : {&TamaListOrdinary, &TamaListShootable})
        for (const TamaRecord* b = l->next; b; b = b->next) v = std::max(v, b->speed);
    return v;
}
void BulletsClear() {
    TamaListClear(&TamaListOrdinary);
    TamaListClear(&TamaListShootable);
    TamaListClear(&TamaListLaser);
}

class Boss42 : public ::testing::Test {
protected:
    void SetUp() override {
        world.Open(4);
        St4ArchiveSlot = krFileArchiveLoad("st4_rs.kar");
        ASSERT_GE(St4ArchiveSlot, 0);
        GameStageStart();
        JikiSlot[0].mode = 2;  // in play: a hit may be lethal
        JikiSlot[0].x = 0, JikiSlot[0].y = -40960;
        boss = Boss42Create();
        ASSERT_NE(boss, nullptr);
        w = boss42::Live();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        if (boss) TekiFree(boss);
        GameStageEnd();
        if (St4ArchiveSlot >= 0) krFileArchiveFree(St4ArchiveSlot);
        St4ArchiveSlot = -1;
        world.Close();
    }
    // Through the entry: the task's answer (2) once the boss has flown in and holds.
    void Enter() {
        for (int f = 0; f < 600 && boss42::Phase() == 0; ++f) {
            krObjectStepAll();  // the enemy pass and the entry effect
            if (St4BossState == 1) St4BossState = 2;
        }
        ASSERT_EQ(boss42::Phase(), 1) << "step " << w->step << " entry " << w->entryDone;
    }
    // Slot n launched with row (0: the deploy, then `armed` installed on it once ready).
    void Deploy(int n, int type, int row, int armed) {
        boss42::SlotCreate(boss, row, type, 10240 * (n - 2), 30720, 0, 0, n);
        if (row == boss42::kRowRow) {
            // The row's deploy ends in its own state 4, which arms the weapon on the next frame.
            for (int f = 0; f < 120 && w->slot[n].state != 4; ++f) boss42::SlotsStep(boss);
            ASSERT_EQ(w->slot[n].state, 4);
            return;
        }
        for (int f = 0; f < 120 && w->slot[n].handler == row; ++f) boss42::SlotsStep(boss);
        if (row == boss42::kRowDeploy) {
            ASSERT_TRUE(w->slot[n].flags & boss42::kSlotReady) << n;
            boss42::SlotsInstall(w, n, n + 1, armed);
        }
    }
    void Hit(int part, int32_t damage) {
        HitContext = {};
        HitContext.part = boss->part(part);
        HitContext.enemy = boss;
        HitContext.player = 0;
        TekiDamage(boss, damage);
    }
    StageWorld world;
    TekiRecord* boss = nullptr;
    boss42::Work* w = nullptr;
};

TEST_F(Boss42, EachWeaponSlotFiresItsPattern) {
    // 64 frames from the installation of the row (the boss's frame count running from 0 too).
    const struct Row {
        const char* name;
        int slot, type, row, armed;
        int bullets;
    } rows[] = {
        {"spread: 1 + 8 every 32 frames", 0, 1, boss42::kRowDeploy, boss42::kRowArm1, 2 * 9},
        {"aimed: one every 8", 2, 1, boss42::kRowDeploy, boss42::kRowArm1, 8},
        {"afterimage: one every 15 at its own offset", 1, 2, boss42::kRowDeploy, boss42::kRowOrbit2, 4},
        {"fans: four every other frame", 0, 4, boss42::kRowDeploy, boss42::kRowArm4, 32 * 4},
        {"bursts at a player below: five in 70", 2, 4, boss42::kRowDeploy, boss42::kRowArm4, 5},
        {"swing: triples every 6, four fans of 20", 0, 7, boss42::kRowDeploy, boss42::kRowSwing7, 11 * 3 + 4 * 20},
        {"row: two rings of 32 and its trail bullet", 0, 8, boss42::kRowRow, 0, 2 * 32 + 1},
    };
    for (const Row& r : rows) {
        boss42::SlotsBreak(w);
        for (int f = 0; f < 4; ++f) boss42::SlotsStep(boss);
        BulletsClear();
        Deploy(r.slot, r.type, r.row, r.armed);
        BulletsClear();
        for (int f = 0; f < 64; ++f) {
            w->count = f;
            boss42::SlotsStep(boss);
        }
        EXPECT_NE(boss42::SlotWeapon(w, r.slot), nullptr) << r.name;
        EXPECT_EQ(Bullets(), r.bullets) << r.name;
        EXPECT_LE(FastestBullet(), 5 * 256) << r.name;
    }
}

TEST_F(Boss42, TheBodysFansAreSixEveryOtherFrameAtABulletsPace) {
    BulletsClear();
    for (int c = 0; c < 240; ++c) {
        w->count = c;
        boss42::BodyFans(w);
    }
    EXPECT_EQ(Bullets(), 120 * 6);
    EXPECT_GT(FastestBullet(), 0);
    EXPECT_LE(FastestBullet(), 5 * 256);
}

TEST_F(Boss42, HitsFollowTheGuardTheSegmentLinesAndTheSlots) {
    Enter();
    const int32_t full = w->hp;
    Hit(0, 101);
    EXPECT_EQ(w->hp, full - 101);
    w->guard = 1;
    Hit(0, 101);
    EXPECT_EQ(w->hp, full - 101 - 51);  // trunc((101 + 1) / 2)
    w->guard = 0;
    // One hit across both lines from the first segment lands on the second line.
    Hit(0, w->hp - w->s0 + 500);
    EXPECT_EQ(w->hp, w->s0);
    EXPECT_EQ(w->phase, 7);
    EXPECT_TRUE(boss->flags & TEKI_FLAG_INVULNERABLE);
    Hit(0, 1000);  // the shift takes no damage
    EXPECT_EQ(w->hp, w->s0);

    boss->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
    const struct {
        int type;
        int32_t hp;
        bool items;
    } slots[] = {{3, 3000, false}, {6, 3000, true}, {1, 5000, true}};
    for (const auto& s : slots) {
        const int n = s.type == 6 ? 6 : s.type == 3 ? 7 : 0;
        Deploy(n, s.type, boss42::kRowDeploy,
               s.type == 6 ? boss42::kRowGuard : s.type == 3 ? boss42::kRowShield : boss42::kRowArm1);
        boss42::SlotsStep(boss);  // the row's first frame makes the slot hittable
        ASSERT_TRUE(boss->part(n + 1)->flags & TEKI_PART_HITTABLE) << s.type;
        if (s.type == 6) w->guard = 1;
        const int64_t score = int64_t(JikiStats.score);
        const int drops = JikiCalls.itemDropCalls;
        const int32_t body = w->hp;
        Hit(n + 1, GameHpScale(s.hp));
        EXPECT_EQ(w->hp, body) << "a slot's hit does not reach the body";
        EXPECT_EQ(w->slot[n].handler, boss42::kRowShatter) << s.type;
        EXPECT_EQ(boss->part(n + 1)->flags, 0) << s.type;
        EXPECT_GE(int64_t(JikiStats.score) - score, 300000 / 10) << s.type;
        EXPECT_EQ(JikiCalls.itemDropCalls > drops, s.items) << s.type;
        if (s.type == 6) {
            EXPECT_EQ(w->guard, 0);
        }
    }
}

TEST_F(Boss42, OrbitingSlotsStayUnhittableAndAPhaseEndRemovesFlyingSlotsAndFadesOpenOnes) {
    Enter();
    Deploy(0, 2, boss42::kRowDeploy, boss42::kRowOrbit2);
    for (int f = 0; f < 100; ++f) boss42::SlotsStep(boss);
    EXPECT_EQ(boss->part(1)->flags, 0);
    boss42::SlotCreate(boss, boss42::kRowDeploy, 1, 0, 20000, 0, 0, 1);
    for (int f = 0; f < 10; ++f) boss42::SlotsStep(boss);  // still flying
    boss42::SlotsClear(w);
    EXPECT_EQ(w->slot[1].flags, 0) << "a flying slot goes at once";
    EXPECT_EQ(w->slot[1].effect, nullptr) << "with its trail disc";
    EXPECT_EQ(w->slot[0].handler, boss42::kRowFade);
    EXPECT_TRUE(boss42::SlotsAlive(w, 0, 1));
    for (int f = 0; f < 95; ++f) boss42::SlotsStep(boss);
    EXPECT_FALSE(boss42::SlotsAlive(w, 0, 1)) << "faded after 90 frames";
}

TEST_F(Boss42, TheChargeHealsTheBodyToJustBelowTheLastSegmentLine) {
    Enter();
    w->hp = w->s0 / 2;
    w->chargeMark = 10;  // as the first round of the row slots leaves it
    w->phase = 11, w->step = 0, w->count = 0;
    int frames = 0;
    bool shielded = true;
    for (; frames < 2000 && boss42::Phase() == 11; ++frames) {
        krObjectStepAll();  // the enemy pass and the charge's effect
        if (boss42::Phase() == 11) shielded = shielded && (boss->flags & TEKI_FLAG_INVULNERABLE);
    }
    EXPECT_EQ(boss42::Phase(), 8);
    EXPECT_TRUE(shielded) << "the charge is taken invulnerable";
    EXPECT_FALSE(boss->flags & TEKI_FLAG_INVULNERABLE);
    EXPECT_EQ(w->hp, w->s0 - 1);
    EXPECT_EQ(HudBossGaugeValue, w->s0 - 1);
    EXPECT_EQ(w->slot[7].flags, 0) << "the charged slot faded";
}

TEST(Boss42Stage, LeftAloneTheBossEndsByItsTimeOutAndFreesItself) {
    StageWorld world;
    world.Open(4);
    GameResourceCounts before = GameResourceCountsNow();
    StageBgCall = StandInClock::calls;
    StandInClock::Reset();
    St4BossCall = {[]() -> TekiRecord* { return nullptr; }, Boss42Create};
    const int ends = GameBossEndCount;
    int maxPhase = -1, timeUpAt = -1, frames = 0;
    frames = StageTask::Run(
        [] { Stage4Entry(); }, 60000, [](int) { JikiSlot[0].life = 3; },
        [&](int f) {
            maxPhase = std::max(maxPhase, boss42::Phase());
            if (timeUpAt < 0 && boss42::Phase() == 12) timeUpAt = f;
        });
    St4BossCall = St4BossCallDefault;
    ASSERT_TRUE(StageTask::done) << "phase " << boss42::Phase() << " state " << St4BossState;
    EXPECT_GT(frames, boss42::kTimeLimit);
    EXPECT_EQ(maxPhase, 12);
    EXPECT_GT(timeUpAt, boss42::kTimeLimit);
    EXPECT_EQ(GameBossEndCount, ends + 1);
    EXPECT_TRUE(HudBossGaugeAbsent());
    EXPECT_EQ(St4BossState, 5);
    EXPECT_EQ(boss42::Live(), nullptr);
    EXPECT_EQ(gGameCounts.enemies, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
    world.Close();
}

TEST(Boss42Stage, TheRaysOfTheFanPhaseLeaveRoomInTheBulletPool) {
    // The fight from its first attack on is sent to the fan phase; bullets leaving the field
    // (this world has no edge of its own) are taken off as the play field does.
    StageWorld world;
    world.Open(4);
    StageBgCall = StandInClock::calls;
    StandInClock::Reset();
    St4BossCall = {[]() -> TekiRecord* { return nullptr; }, Boss42Create};
    bool sent = false;
    int peak = 0, fanFrames = 0;
    StageTask::Run(
        [] { Stage4Entry(); }, 60000, [](int) { JikiSlot[0].life = 3; },
        [&](int) {
            boss42::Work* w = boss42::Live();
            if (w && w->phase == 1 && !sent) {
                sent = true;
                w->phase = 5, w->step = 0, w->count = 0;
            }
            int in = 0;
            for (const TamaListHead* l : {&TamaListOrdinary, &TamaListShootable})
                for (TamaRecord* b = l->next; b; b = b->next) {
                    if (b->x < -240 * 256 || b->x > 240 * 256 || b->y < -260 * 256 || b->y > 260 * 256) b->kill = 1;
                    else ++in;
                }
            if (w && w->phase == 5) {
                peak = std::max(peak, in);
                ++fanFrames;
            }
        });
    St4BossCall = St4BossCallDefault;
    ASSERT_TRUE(StageTask::done);
    EXPECT_GT(fanFrames, boss42::kAttackFrames);
    EXPECT_GT(peak, 200) << "the rays fire";
    EXPECT_LT(peak, TAMA_POOL * 3 / 5) << "the rays alone fill the pool";
    world.Close();
}

}  // namespace
