// The stage-4 task inside an engine task, as the scene table runs it, with a clock standing in
// for the background master and stand-in bosses: the time line with loop A (three passes over
// 0..500), the skip on to the corridor, the mid-boss loop, loop B (at most nine passes over
// 2634..2962) and the boss loop, the handshake words, and the same trace twice. The real
// mid-boss in a practice run of section 1: the corridor narrows the ship's x range while the
// walls close and gives it back when they open, and the fight ends by its time-out once. The
// wall-aware bullets and the trail disc as rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/game/particle.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st4/st4.h"
#include "src/st4/st4bgtab.h"
#include "src/st4/st4eff.h"
#include "src/st4/st4mid.h"
#include "src/st4/st4tama.h"
#include "win/api/render.h"
#include "tests/stage_world.h"
#include "win/src/frame.h"

namespace {
using namespace stage_world;

int32_t& gFrame16 = StandInClock::frame16;
std::vector<int32_t>& gJumps = StandInClock::jumps;
bool& gDone = StageTask::done;

// Stand-in bosses, stepped once a frame as the enemy pass would: the mid-boss is gone
// gMidFrames after its creation; the boss flies in after 10 frames, rests gBossFrames after the
// task writes 2 and is destroyed 5 frames after the task writes 4.
int gMidFrames = 0, gBossFrames = 0, gMidLeft = -1, gBossAt = -1, gBossLeft = -1;
int32_t gMidCreatedAt = -1, gBossCreatedAt = -1;
TekiRecord gDummy;
TekiRecord* MidStandIn() {
    gMidCreatedAt = gFrame16 >> 16;
    gMidLeft = gMidFrames;
    return &gDummy;
}
TekiRecord* BossStandIn() {
    gBossCreatedAt = gFrame16 >> 16;
    gBossAt = 10;
    return &gDummy;
}
void BossesStep() {
    JikiSlot[0].life = 3;
    if (gMidLeft > 0 && --gMidLeft == 0) St4BossState = 0;
    if (gBossAt > 0 && --gBossAt == 0) St4BossState = 1;
    if (St4BossState == 2 && gBossLeft < 0) gBossLeft = gBossFrames;
    if (gBossLeft > 0 && --gBossLeft == 0) St4BossState = 1;
    if (St4BossState == 4) St4BossState = 5;
}

class Stage4 : public ::testing::Test {
protected:
    void SetUp() override {
        world.Open(4);
        StageBgCall = StandInClock::calls;
        St4BossCall = {MidStandIn, BossStandIn};
        gMidFrames = 400;
        gBossFrames = 1500;
        gMidLeft = gBossAt = gBossLeft = -1;
        gMidCreatedAt = gBossCreatedAt = -1;
        StandInClock::Reset();
    }
    void TearDown() override {
        St4BossCall = St4BossCallDefault;
        if (effects) EffectSceneSweep();
        world.Close();
    }
    static ClockRun Run(int limit) { return RunOnClock([] { Stage4Entry(); }, limit, {}, BossesStep); }
    // The effect pool the background's pieces come from, for the tests that step pieces without
    // a stage start (the engine's objects went with the world's start).
    void EffectsOpen() {
        EffectObject = nullptr;
        EffectInit();
        effects = true;
    }
    StageWorld world;
    bool effects = false;
};

int Count(const std::vector<int32_t>& v, int32_t x) { return int(std::count(v.begin(), v.end(), x)); }

TEST_F(Stage4, TheTimeLineRunsItsLoopsSkipsToTheCorridorAndTracesTheSameTwice) {
    GameResourceCounts before = GameResourceCountsNow();
    ClockRun a = Run(40000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " state " << St4BossState;
    EXPECT_EQ(a.maxSection, 2);
    // (The stand-in clock runs no event rows: the two wave loops are the next test's.)
    EXPECT_EQ(gMidCreatedAt, 1024);
    EXPECT_EQ(Count(gJumps, ST4_MID_SKIP_AT + ST4_MID_SKIP), 1);
    // The mid-boss loop holds the background in 2139..2225 while the fight and its results last.
    EXPECT_GE(Count(gJumps, ST4_MID_LOOP_AT - ST4_MID_LOOP_BACK), gMidFrames / ST4_MID_LOOP_BACK - 1);
    EXPECT_EQ(gBossCreatedAt, 3300);
    EXPECT_GE(Count(gJumps, ST4_BOSS_LOOP_AT - ST4_BOSS_LOOP_BACK), 1);
    EXPECT_LE(a.maxPosition, ST4_BOSS_LOOP_AT);
    EXPECT_EQ(St4BossState, 5);
    EXPECT_EQ(St4ArchiveSlot, -1);
    EXPECT_EQ(St4StageFunc, nullptr);
    EXPECT_EQ(gGameCounts.effects, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);

    gFrame16 = 0;
    gJumps.clear();
    GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
    JikiSlot[0].x = JikiSlot[0].y = 0;
    JikiSlot[0].bomb = 0;
    gMidLeft = gBossAt = gBossLeft = -1;
    FadeInit();
    ClockRun b = Run(40000);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.trace, b.trace);
}

TEST_F(Stage4, LoopAPlaysItsStretchThreeTimesAndLoopBAtMostNine) {
    EffectsOpen();
    struct Row {
        void (*start)(int);
        void (*step)();
        int* on;
        int32_t from, at, back;
        size_t jumps;
    } rows[] = {
        {St4LoopAStart, St4LoopAStep, &St4LoopAOn, 0, ST4_LOOP_A_AT, ST4_LOOP_A_AT, 2},
        {St4LoopBStart, St4LoopBStep, &St4LoopBOn, 2380, ST4_LOOP_B_AT, ST4_LOOP_B_BACK, 8},
    };
    for (const Row& r : rows) {
        gFrame16 = r.from << 16;
        gJumps.clear();
        r.start(r.from);
        ASSERT_EQ(*r.on, 1);
        for (int frames = 0; *r.on && frames < 10000; ++frames) {
            StandInClock::calls.update();
            r.step();
        }
        EXPECT_EQ(*r.on, 0) << r.from;
        EXPECT_EQ(gJumps.size(), r.jumps) << r.from;
        for (int32_t j : gJumps) EXPECT_EQ(j, r.at - r.back) << r.from;
        EXPECT_EQ(gFrame16 >> 16, r.at) << r.from;  // the last pass runs on past the loop's end
    }
}

TEST_F(Stage4, TheSecondLoopsDoorsOpenEarlierTheFasterTheBackgroundRuns) {
    EffectsOpen();
    // 2730 - trunc(speed x 30): 2700 at the load's speed, 2658 at the ramp's 2.4.
    const struct {
        float speed;
        int32_t at;
    } rows[] = {{1.0f, 2700}, {2.4f, 2658}, {1.8f, 2676}};
    for (const auto& r : rows) {
        St4LoopBStart(2380);
        ASSERT_NE(St4LoopRecord, nullptr);
        St4BgSpeed = r.speed;
        const int before = EffectActiveCount();
        gFrame16 = (r.at - 1) << 16;
        St4LoopRecord->update(St4LoopRecord);
        EXPECT_EQ(EffectActiveCount(), before) << r.speed;
        gFrame16 = r.at << 16;
        St4LoopRecord->update(St4LoopRecord);
        EXPECT_EQ(EffectActiveCount(), before + 1) << r.speed;  // the first door pair
        EffectKill(St4LoopRecord);
        St4LoopBOn = 0;
    }
    St4BgSpeed = 1.0f;
}

TEST_F(Stage4, TheCorridorNarrowsTheShipsRangeAndTheMidBossEndsByItsTimeOutOnce) {
    GameResourceCounts before = GameResourceCountsNow();
    GamePracticeFlag = 1;
    St4BossCall = {St4MidBossCreate, BossStandIn};
    const int ends = GameBossEndCount;
    int32_t narrowest = -208, widestAfter = 0;
    bool deathSeen = false;
    const int frames = StageTask::Run(
        [] { Stage4Entry(); }, 20000,
        [](int) { JikiSlot[0].life = 3; },
        [&](int) {
            narrowest = std::max(narrowest, JikiFieldXLimits[0]);
            if (st4mid::Phase() == 8) deathSeen = true;
            if (deathSeen) widestAfter = std::max(widestAfter, int32_t(-JikiFieldXLimits[0]));
        });
    ASSERT_TRUE(gDone) << "phase " << st4mid::Phase() << " timer " << GameBossTimer;
    EXPECT_GT(frames, st4mid::kTimeLimit);
    // Closed walls stand at about 115 field pixels from the middle: the ship keeps 10 off them.
    EXPECT_GT(narrowest, -112);
    EXPECT_LT(narrowest, -95);
    EXPECT_TRUE(deathSeen);
    EXPECT_EQ(widestAfter, 208);  // the walls open again and the limits are whole
    EXPECT_EQ(JikiFieldXLimits[0], -208);
    EXPECT_EQ(JikiFieldXLimits[1], 208);
    // The time-out runs the death without the kill: the fight ends once, whatever the death
    // sequence calls again, and the gauge is gone.
    EXPECT_EQ(GameBossEndCount, ends + 1);
    EXPECT_TRUE(HudBossGaugeAbsent());
    EXPECT_EQ(St4BossState, 0);
    EXPECT_EQ(st4mid::Live(), nullptr);
    EXPECT_EQ(gGameCounts.enemies, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

TEST(Stage4Rules, TheWallsMapToTheFieldAtTheirEnds) {
    EXPECT_NEAR(St4WallAX(ST4_WALL_A_OPEN) / 256.0, -240.0, 0.5);
    EXPECT_NEAR(St4WallAX(ST4_WALL_A_SHUT) / 256.0, -115.0, 0.5);
    EXPECT_NEAR(St4WallBX(ST4_WALL_B_OPEN) / 256.0, 240.0, 0.5);
    EXPECT_NEAR(St4WallBX(ST4_WALL_B_SHUT) / 256.0, 115.0, 0.5);
    // The drawn inner edges stand where the formulas put them (the camera sees z as field x).
    EXPECT_NEAR((ST4_WALL_A_OPEN + ST4_WALL_A_EDGE - ST4_AXIS_Z) * ST4_PX_PER_UNIT, -240.0, 1.0);
    EXPECT_NEAR((ST4_WALL_B_SHUT + ST4_WALL_B_EDGE - ST4_AXIS_Z) * ST4_PX_PER_UNIT, 115.0, 1.0);
}

TEST(Stage4Rules, ABounceMirrorsTheHeadingAndTurnsItFourDegreesMore) {
    struct Row {
        int heading;
        bool low;
        int expected;
    } rows[] = {
        {0x8000 + 0x1000, true, (0xF000 - 728) & 0xFFFF},  // down-left into the low wall: 0xF000 has a negative sine
        {0x8000 - 0x1000, true, 0x1000 + 728},               // up-left: 0x1000, sine >= 0, + 728
        {0x1000, false, (0x7000 - 728) & 0xFFFF},            // up-right into the high wall
        {0xF000, false, 0x9000 + 728},                       // down-right
        {0x4000, true, 0x4000 + 728},                        // along the wall: sine >= 0
    };
    for (const Row& r : rows) EXPECT_EQ(St4TamaBounceHeading(r.heading, r.low), r.expected) << r.heading;
}

TEST(Stage4Rules, TheWallLinesStandOneRadiusInside) {
    St4TamaBoundsSet(-115 * 256, 115 * 256);
    for (int k = 0; k < ST4_TAMA_KINDS; ++k) {
        EXPECT_EQ(St4TamaLow[k], (-115 + St4TamaGraphics[k].radius) * 256) << k;
        EXPECT_EQ(St4TamaHigh[k], (115 - St4TamaGraphics[k].radius) * 256) << k;
    }
    St4TamaBoundsSet(0, 0);
}

TEST_F(Stage4, OneShotOverSeveralPartsDamagesTheBodyOncePerFrame) {
    GameStageStart();
    JikiSlot[0].mode = 2;  // in play: a hit may be lethal
    TekiRecord* e = St4MidBossCreate();
    ASSERT_NE(e, nullptr);
    for (int f = 0; f < 400 && st4mid::Phase() == 0; ++f) e->update(e);  // the entry: walls shut, parts on
    ASSERT_EQ(st4mid::Phase(), 1);
    st4mid::Work* w = st4mid::Live();
    const int32_t hp = w->hp;
    JTAMA* shotA = reinterpret_cast<JTAMA*>(&gDummy);
    JTAMA* shotB = reinterpret_cast<JTAMA*>(&gDummy + 1);
    auto hit = [&](JTAMA* shot, int part) {
        HitContext = {};
        HitContext.shot = shot;
        HitContext.part = e->part(part);
        HitContext.enemy = e;
        TekiDamage(e, 100);
    };
    hit(shotA, 0);   // the core
    hit(shotA, 4);   // a right arm plate: its own group, the body already hit by this shot
    hit(shotA, 10);  // a left arm plate
    EXPECT_EQ(w->hp, hp - 100);
    EXPECT_EQ(w->group[3].hp, GameHpScale(3000) - 100);
    EXPECT_EQ(w->group[9].hp, GameHpScale(3000) - 100);
    hit(shotA, 4);  // the same shot on the same group in the same frame: nothing more
    EXPECT_EQ(w->group[3].hp, GameHpScale(3000) - 100);
    hit(shotB, 4);  // another shot
    EXPECT_EQ(w->hp, hp - 200);
    EXPECT_EQ(HudBossGaugeValue, hp - 200);
    e->update(e);  // a new frame: shot A counts again
    hit(shotA, 0);
    EXPECT_EQ(w->hp, hp - 300);
    hit(shotB, 23);  // a pod takes no damage (it pushes its wall back)
    EXPECT_EQ(w->hp, hp - 300);
    TekiFree(e);
    EXPECT_EQ(St4BossState, 0);
    EXPECT_EQ(st4mid::Live(), nullptr);
    GameStageEnd();
}

TEST_F(Stage4, ADiscThatStaysShortensItsTrailToAPlainDisc) {
    EffectsOpen();
    EffectRecord* d = St4Eff01Create(0, 0, 2048);
    ASSERT_NE(d, nullptr);
    St4Eff01User* u = EffectUser<St4Eff01User>(d);
    EXPECT_EQ(u->inner, 1024);
    EXPECT_EQ(u->step, 2048 * 512);
    for (int i = 1; i <= 20; ++i) St4Eff01Move(d, i * 4096, 0);  // each move farther than the step
    EXPECT_EQ(u->length, ST4_EFF01_TRAIL_MAX);
    EXPECT_EQ(u->history[0][0], 19 * 4096);
    for (int i = 0; i < 20; ++i) St4Eff01Move(d, u->x, u->y);
    EXPECT_EQ(u->length, 0);
    // A move to within the trail step of the newest trail point moves the disc and adds none.
    St4Eff01Move(d, u->history[0][0] + 16, 0);
    EXPECT_EQ(u->length, 0);
    EXPECT_EQ(u->x, 19 * 4096 + 16);
    EffectKill(d);
    EXPECT_EQ(u->verts, nullptr);
    EXPECT_EQ(u->history, nullptr);
}

}  // namespace
