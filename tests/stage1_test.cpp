// The stage-1 task inside an engine task, as the scene table runs it, with a clock standing in
// for the background master: section 1's time line, the boss hand-overs that cannot make their
// bosses, the mid-boss loop exit, the practice start at section 2, the abort jump, the resource
// counts back at their baseline and the same trace twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/start.h"
#include "src/game/effect.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/game/stage.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st1/stage1.h"
#include "win/api/render.h"
#include "tests/stage_world.h"
#include "win/src/frame.h"

namespace {
using namespace stage_world;

int32_t& gFrame16 = StandInClock::frame16;
std::vector<int32_t>& gJumps = StandInClock::jumps;
int32_t& gAbortAt = StandInClock::abortAt;  // the position at which the test sets the game-ended flag
bool& gDone = StageTask::done;
int gResult = -1;
using RunResult = ClockRun;

class Stage1 : public ::testing::Test {
protected:
    void SetUp() override {
        world.Open(1);
        StageBgCall = StandInClock::calls;
        // Bosses that cannot be made: the hand-overs count their fights as over at once.
        St1BossCall = {[]() -> TekiRecord* { return nullptr; }, []() -> TekiRecord* { return nullptr; }};
        StandInClock::Reset();
    }
    void TearDown() override {
        St1BossCall = St1BossCallDefault;
        world.Close();
    }
    static RunResult Run(void (*body)(), int limit, const Presses& presses = {}) {
        return RunOnClock(body, limit, presses);
    }
    static void Entry() { gResult = Stage1Entry(); }
    StageWorld world;
};

TEST_F(Stage1, TheWholeTimeLineRunsAndUnloadsAndTracesTheSameTwice) {
    GameResourceCounts before = GameResourceCountsNow();
    int refusals = GamePendingRefusals;
    RunResult a = Run(Entry, 20000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16);
    EXPECT_EQ(gResult, 0);
    EXPECT_EQ(GamePendingRefusals, refusals);  // every callee of the task is built
    EXPECT_EQ(a.maxSection, 2);
    // No mid-boss could be made: its fight is over at once, 100 frames from 2250, then the
    // stage-clear results (530 frames without a button: 520 and the fade-out) and the jump out
    // of the loop at 2938 + (2880 - 2752) rem 93; then section 2 up to the end boss at 4850.
    ASSERT_GE(gJumps.size(), 1u);
    EXPECT_EQ(gJumps[0], 2973);
    EXPECT_EQ(gJumps.size(), 1u);
    EXPECT_GE(a.maxPosition, 4950);
    EXPECT_LT(a.maxPosition, ST1_END_LOOP_AT);
    EXPECT_EQ(GameRecordCurrent->furthestSection, 2);  // sections 1 and 2 of stage 1
    EXPECT_GT(a.maxEffects, 0);  // the music change after the last wave is an effect record
    EXPECT_EQ(St1ArchiveSlot, -1);
    EXPECT_EQ(gGameCounts.bgPosition, -1);
    EXPECT_EQ(gGameCounts.enemies, 0);
    EXPECT_EQ(gGameCounts.effects, 0);
    EXPECT_EQ(FadeFadeLayer().target, 255);  // the stage ends covered
    Settle();
    GameResourceCounts after = GameResourceCountsNow();
    EXPECT_EQ(after, before);

    gFrame16 = 0;
    gJumps.clear();
    GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
    JikiSlot[0].x = JikiSlot[0].y = 0;  // where the first run's slot began, as a new program
    JikiStats = {};
    FadeInit();
    RunResult b = Run(Entry, 20000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.trace, b.trace);
}

TEST_F(Stage1, TheDebugSectionMenuChoosesWhereTheStageBegins) {
    DevFlags |= DEVFLAG_SECSEL;
    struct Row {
        std::vector<std::pair<int, uint32_t>> presses;
        int32_t jump;      // the first background jump
        int music;         // the first music and where it starts
        int32_t musicFrom;
        int progress;      // the furthest section afterwards
    };
    const Row rows[] = {
        {{{3, KRPAD_SHOT}}, 0, 3, 0, 2},
        {{{2, KRPAD_DOWN}, {4, KRPAD_SHOT}}, 2240, 3, 3050, 2},  // no music until section 2
        {{{2, KRPAD_DOWN}, {3, KRPAD_DOWN}, {5, KRPAD_START}}, 3050, 3, 3050, 2},
        {{{2, KRPAD_UP}, {4, KRPAD_SHOT}}, 4820, 4, 4820, 0},  // the boss music at once
    };
    for (const Row& row : rows) {
        gFrame16 = 0;
        gJumps.clear();
        GameSection = 1;
        GameRecordCurrent->furthestSection = 0;
        FadeInit();
        RunResult r = Run(Entry, 20000, row.presses);
        ASSERT_TRUE(gDone) << row.jump;
        EXPECT_EQ(gResult, 0);
        ASSERT_GE(gJumps.size(), 1u);
        EXPECT_EQ(gJumps[0], row.jump);
        EXPECT_EQ(r.firstMusic, row.music) << row.jump;
        EXPECT_GE(r.firstMusicPosition, row.musicFrom) << row.jump;
        EXPECT_LE(r.firstMusicPosition, row.musicFrom + 1) << row.jump;
        EXPECT_EQ(GameRecordCurrent->furthestSection, row.progress) << row.jump;
    }
}

TEST_F(Stage1, APracticeRunOfSectionTwoSkipsSectionOneAndRaisesNoProgress) {
    GamePracticeFlag = 1;
    GameSection = 2;
    RunResult r = Run(Entry, 20000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " after " << r.frames << " frames";
    EXPECT_EQ(gResult, 0);
    ASSERT_GE(gJumps.size(), 1u);
    EXPECT_EQ(gJumps[0], 3050);
    EXPECT_EQ(gJumps.size(), 1u);  // no mid-boss loop exit
    EXPECT_EQ(GameRecordCurrent->furthestSection, 0);
    EXPECT_LT(r.frames, 2500);
}

TEST_F(Stage1, APracticeRunOfSectionOneEndsAfterTheMidBoss) {
    GamePracticeFlag = 1;
    RunResult r = Run(Entry, 20000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " after " << r.frames << " frames";
    EXPECT_EQ(r.maxSection, 1);
    ASSERT_EQ(gJumps.size(), 1u);
    EXPECT_EQ(gJumps[0], 2973);  // after the stage-clear results, as in the whole run
    EXPECT_LT(r.maxPosition, 3050);
}

TEST_F(Stage1, TheAbortJumpUnwindsFromEveryLoopOfTheTaskAndUnloads) {
    // (position, section): the music start's wait, the caption, the wave run, the drain, the
    // mid-boss's 100 frames, section 2's caption.
    const int32_t rows[][2] = {{10, 0}, {150, 1}, {1000, 1}, {2050, 1}, {2300, 1}, {3080, 2}};
    for (auto [at, section] : rows) {
        GameResourceCounts before = GameResourceCountsNow();
        gFrame16 = 0;
        gJumps.clear();
        GameSection = 0;  // set by the task when a section starts
        gAbortAt = at;
        FadeInit();
        RunResult r = Run(Entry, 20000);
        ASSERT_TRUE(gDone) << at;
        EXPECT_EQ(gResult, 0);
        EXPECT_EQ(GameSection, section) << at;
        EXPECT_LE(r.maxPosition, at + 1) << at;
        EXPECT_EQ(St1ArchiveSlot, -1);
        EXPECT_EQ(gGameCounts.bgPosition, -1);
        Settle();
        EXPECT_EQ(GameResourceCountsNow(), before) << at;
    }
}

// The frame waits' background loops and the abort jump, inside a started stage.
int gWaitJumps = 0, gAfterAbort = 0;
void LoopBody() {
    GameStageStart();
    St1BgLoop = 1;
    gFrame16 = 2936 << 16;
    for (int i = 0; i < 4; ++i) St1FrameWaitNoAbort();  // 2937, 2938: back to 2752, 2753, 2754
    St1BgLoop = 0;
    gFrame16 = 12273 << 16;
    for (int i = 0; i < 4; ++i) St1FrameWaitNoAbort();  // 12274, 12275: to 5075, 5076, 5077
    gWaitJumps = int(gJumps.size());
    StageAbortFlag = 1;
    St1FrameWaitNoAbort();  // never jumps
    gAfterAbort = StageAbortGuard([] {
        St1FrameWait();
        return 1;  // not reached
    });
    GameStageEnd();
}

TEST_F(Stage1, TheFrameWaitKeepsTheLoopsAndOnlyTheAbortingWaitJumps) {
    GameResourceCounts before = GameResourceCountsNow();
    gAfterAbort = -1;
    Run(LoopBody, 200);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gWaitJumps, 2);
    ASSERT_EQ(gJumps.size(), 2u);
    EXPECT_EQ(gJumps[0], 2752);
    EXPECT_EQ(gJumps[1], 5075);
    EXPECT_EQ(gFrame16 >> 16, 5079);  // two more frames after the jump, one each wait
    EXPECT_EQ(gAfterAbort, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

TEST_F(Stage1, TheLiveCountsFollowThePoolsFromStageStartToEnd) {
    GameStageStart();
    TekiRecord* e = TekiAlloc(1);
    ASSERT_NE(e, nullptr);
    e->id = TekiIdLargeNext();
    ASSERT_NE(TamaCreate([](TamaRecord*, int) {}, [](TamaRecord*) {}, [](TamaRecord*) {}), nullptr);
    ASSERT_NE(EffectCreate(), nullptr);
    ASSERT_NE(EffectCreate(), nullptr);
    ASSERT_NE(ParticleCreate([](ParticleNode*, int) {}, [](ParticleNode*) {}, [](ParticleNode*) {}), nullptr);
    GameCountsRefresh();
    EXPECT_EQ(gGameCounts.enemies, 1);
    EXPECT_EQ(gGameCounts.enemyBullets, 1);
    EXPECT_EQ(gGameCounts.effects, 2);
    EXPECT_EQ(gGameCounts.particles, 1);
    GameStageEnd();  // the pools' objects go: nothing counts any more
    EXPECT_EQ(gGameCounts.enemies, 0);
    EXPECT_EQ(gGameCounts.enemyBullets, 0);
    EXPECT_EQ(gGameCounts.effects, 0);
    EXPECT_EQ(gGameCounts.particles, 0);
    Settle();
}

TEST(Stage1Rules, TheLoopExitKeepsThePhase) {
    // (position, landing): below 2752 the remainder is negative and lands in 2846..2938.
    const int32_t rows[][2] = {{2752, 2938}, {2845, 2938}, {2937, 3030}, {2800, 2986},
                               {2751, 2937}, {2350, 2908}, {2660, 2846}, {2659, 2938}};
    for (auto [pos, land] : rows) EXPECT_EQ(St1LoopExitPosition(pos), land) << pos;
    for (int32_t pos = 2000; pos < 2752; ++pos) {
        EXPECT_GE(St1LoopExitPosition(pos), 2846);
        EXPECT_LE(St1LoopExitPosition(pos), 2938);
    }
}

TEST(Stage1Rules, ProgressIsRaisedOnlyInALiveOnePlayerGame) {
    struct Row {
        int practice, replayMode, playersMode, stage, section, before, after;
    };
    const Row rows[] = {
        {0, REPLAYMODE_LIVE, 0, 1, 1, 0, 1}, {0, REPLAYMODE_LIVE, 0, 2, 2, 0, 4},
        {0, REPLAYMODE_LIVE, 0, 1, 2, 5, 5},  // never lowered
        {1, REPLAYMODE_LIVE, 0, 1, 1, 0, 0},  {0, REPLAYMODE_DEMO, 0, 1, 1, 0, 0},
        {0, REPLAYMODE_PLAY, 0, 1, 1, 0, 0},  {0, REPLAYMODE_LIVE, 2, 1, 1, 0, 0},
    };
    for (const Row& r : rows) {
        GamePracticeFlag = r.practice;
        GameReplayMode = r.replayMode;
        GamePlayersMode = r.playersMode;
        GameStage = r.stage;
        GameSection = r.section;
        GameRecordCurrent->furthestSection = int8_t(r.before);
        GameRecordProgressUpdate();
        EXPECT_EQ(GameRecordCurrent->furthestSection, r.after) << r.stage << "/" << r.section;
    }
    GamePracticeFlag = 0;
    GameReplayMode = REPLAYMODE_LIVE;
    GameStage = GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
}

}  // namespace
