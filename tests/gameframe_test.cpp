/*
 * Checks frame pacing, task order, slowdown and pause rules by setting the engine's globals,
 * running one step and reading the globals back. The GameFrame tests switch into the real frame
 * loop, where probe tasks log each run into gRuns; the later tests call ProcessingLoad,
 * GameSlowdownActive and GamePauseCheck directly, with no coroutine. Since all of this state is
 * global, each fixture resets what it uses before a test, and the plain tests put back the values
 * they changed. A new test that touches another global has to do the same.
 */
#include "src/game/game.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/korun/krrand.h"
#include "src/korun/krtask.h"
#include "win/src/frame.h"

namespace {
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

struct TaskRun {
    int id, frame, randMode;
    // Lets EXPECT_EQ compare whole vectors of runs, so a test checks the order of the runs as well
    // as their contents.
    bool operator==(const TaskRun&) const = default;
};
std::vector<TaskRun> gRuns;

// Logs the random mode before drawing, then yields inside an endless loop, so each walk that
// reaches the task adds exactly one record and one draw.
void Probe(KRTASK* t) {
    for (;;) {
        gRuns.push_back({int(t->user), GameMenuFrames, krRandMode});
        krRand();
        krTaskYield();
    }
}

// Runs the real game coroutine through the platform's switch: SetUp makes it and runs its first
// pass; Frame() switches in for one game frame.
class GameFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // The region is installed only if no stack base exists yet; each SetUp then builds a new
        // coroutine on the same memory.
        if (!gGameStackBase) gGameStackBase = gRegion;
        GamePauseOpen = GameReplayPrompt = GameReplayAbort = GameScreenBusy = GameWaitOption = 0;
        GameWorldRuns = 1;
        GameSlowdownCount = GameSlowdownForced = ProcessingLoadBonus = 0;
        GameStepCounter = 0;
        gStageActive = 0;
        gDrawStep = 1;
        gFrameWeight = 0;
        gQuitCode = 0;
        gRuns.clear();
        gRunningContext = 0;
        // Set before the first switch, because that pass already creates the top-level task. The
        // body loops forever so that the task stays in the list.
        GameTopTaskBody = [](KRTASK*) {  // an idle top-level task: these tests drive the frame loop alone
            for (;;) krTaskYield();
        };
        GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, GameFrameLoop);
        GameTaskSwitch();
    }
    void TearDown() override { EXPECT_EQ(gQuitCode, 0); }
    static void Frame() {
        // Cleared first, so that a frame that hands over no weight reads as 0 and not as the
        // previous frame's value.
        gFrameWeight = 0;
        GameTaskSwitch();
    }
    static KRTASK* MakeProbe(int id, int prio) {
        KRTASK* t = krTaskMake(Probe, prio);
        // Setting the id after krTaskMake is early enough: the probe body first runs in a later
        // Frame(), not on creation.
        t->user = uintptr_t(id);
        return t;
    }
};

TEST_F(GameFrame, FirstPassStartsTheEngineAndTheGameTask) {
    EXPECT_EQ(krTaskCount, 1);
    ASSERT_NE(krTaskMain.next, nullptr);
    EXPECT_EQ(krTaskMain.next->prio, 256);
    EXPECT_EQ(krTaskMain.next->stack, krTaskGameStack);
    EXPECT_EQ(krRandMode, 1);
    EXPECT_EQ(GameStepCounter, 0);
    EXPECT_EQ(GameMenuFrames, 0);
    EXPECT_EQ(GameFrameClock, 0);
    Frame();
    EXPECT_EQ(GameStepCounter, 0);  // counted when the platform switches back in
    Frame();
    EXPECT_EQ(GameStepCounter, 1);
    EXPECT_EQ(GameMenuFrames, 2);
}

TEST_F(GameFrame, LogicPassRunsBothWalksOnTheGameGenerator) {
    krRandSeed(0);
    // Creation order is the reverse of the expected run order: task 2 with priority 0 runs in the
    // first walk, task 1 with priority 300 in the second.
    MakeProbe(1, 300);
    MakeProbe(2, 0);
    Frame();
    Frame();
    EXPECT_EQ(gRuns, (std::vector<TaskRun>{{2, 1, 0}, {1, 1, 0}, {2, 2, 0}, {1, 2, 0}}));
    EXPECT_EQ(krRandMode, 1);
    // Two probes over two frames make four draws in mode 0. The extra krRand() below runs in mode
    // 1, outside the logic pass, and leaves this count at 4.
    EXPECT_EQ(krRandGame.count, 4u);  // only the tasks' draws are counted
    krRand();
    EXPECT_EQ(krRandGame.count, 4u);
}

TEST_F(GameFrame, StandingWorldRunsOnlyTheFirstWalk) {
    // 255 and 256 sit on either side of the split between the walks: with the world standing, 255
    // still runs and 256 waits. The next frame runs both, giving 1 + 2 = 3 records.
    MakeProbe(1, 256);
    MakeProbe(2, 255);
    GameWorldRuns = 0;
    Frame();
    EXPECT_EQ(gRuns, (std::vector<TaskRun>{{2, 1, 0}}));
    GameWorldRuns = 1;
    Frame();
    EXPECT_EQ(gRuns.size(), 3u);
}

TEST_F(GameFrame, PauseAndReplayPromptHoldTheLogicPassButNotTheFrame) {
    MakeProbe(1, 0);
    GamePauseOpen = 1;
    Frame();
    Frame();
    EXPECT_TRUE(gRuns.empty());
    // Two frames give a step count of 1 because a step is counted on the following switch in,
    // while the frame clock has already advanced twice.
    EXPECT_EQ(GameStepCounter, 1);
    EXPECT_EQ(GameFrameClock, 2);
    EXPECT_EQ(krRandMode, 1);

    GamePauseOpen = 0;
    GameReplayPrompt = 4;
    Frame();
    Frame();
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(GameReplayPromptFrames, 2);
    GameReplayAbort = 1;  // the prompt was confirmed: the logic pass runs and both flags clear
    // Pause is opened again to show that a confirmed prompt overrides it: the probe runs once in
    // this same frame.
    GamePauseOpen = 1;
    Frame();
    EXPECT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(GameReplayPrompt, 0);
    EXPECT_EQ(GamePauseOpen, 0);
    EXPECT_EQ(GameReplayPromptFrames, 0);
}

TEST_F(GameFrame, FrameWeightOnDrawStepsAndTheSlowdownCountdown) {
    // A frame with a nonzero weight advances the clock by 2, any other by 1. The slowdown is
    // tested before it counts down, so a count of 1 still gives 200 and ends at 0.
    struct Step { uint8_t waitOff; int drawStep, bonus, slowdownBefore; int weight, clock, slowdownAfter; } steps[] = {
        {0, 1, 8500, 0, 150, 2, 0},
        {0, 0, 8500, 0, 0, 1, 0},    // not the draw step: no weight handed over
        {0, 1, 6999, 0, 0, 1, 0},
        {0, 1, 0, 2, 200, 2, 1},     // the countdown makes every drawn frame weigh 200
        {0, 1, 0, 1, 200, 2, 0},
        {0, 0, 0, 3, 0, 1, 2},       // it counts down on other steps too
        {1, 1, 20000, 3, 0, 1, 2},   // WAIT off: no weight, the countdown still runs
    };
    for (const Step& s : steps) {
        GameWaitOption = s.waitOff;
        gDrawStep = s.drawStep;
        ProcessingLoadBonus = s.bonus;
        GameSlowdownCount = s.slowdownBefore;
        // The clock keeps running from row to row, so only its difference across one frame is
        // compared.
        int clock = GameFrameClock;
        Frame();
        EXPECT_EQ(gFrameWeight, s.weight) << s.bonus << " " << s.slowdownBefore;
        EXPECT_EQ(GameFrameClock - clock, s.clock) << s.bonus << " " << s.slowdownBefore;
        EXPECT_EQ(GameSlowdownCount, s.slowdownAfter);
    }
    GameWaitOption = 0;
    GameSlowdownCount = 0;
    GameSlowdownForced = 1;
    gDrawStep = 1;
    Frame();
    EXPECT_EQ(gFrameWeight, 200);
}

TEST(ProcessingLoad, WeightFromTheLoad) {
    // The rows fit a load of bonus + 10 per sprite + 800 per trail segment. Below 7000 the weight
    // is 0; from there it is 100 + (load - 7000) / 30 in whole numbers, capped at 200. For
    // example, 10 segments make 8000, and 1000 / 30 = 33 gives 133; 6000 with 99 sprites is 6990
    // and stays at 0.
    struct { int bonus, sprites, trail, weight; } rows[] = {
        {6999, 0, 0, 0}, {7000, 0, 0, 100}, {8500, 0, 0, 150}, {9999, 0, 0, 199}, {10000, 0, 0, 200},
        {20000, 0, 0, 200}, {0, 700, 0, 100}, {0, 0, 10, 133}, {6000, 99, 0, 0}, {6000, 100, 0, 100},
    };
    for (auto r : rows) {
        ProcessingLoadBonus = r.bonus;
        GameDrawnSprites = r.sprites;
        GameDrawnTrailSegments = r.trail;
        EXPECT_EQ(ProcessingLoad(), r.weight) << r.bonus << " " << r.sprites << " " << r.trail;
        // The call uses up both drawn counts, so each frame's load starts from zero again; the
        // bonus is left for the caller to reset.
        EXPECT_EQ(GameDrawnSprites, 0);
        EXPECT_EQ(GameDrawnTrailSegments, 0);
    }
    ProcessingLoadBonus = 0;
}

TEST(GameSlowdown, ActiveOnlyWithWaitOn) {
    // A nonzero GameWaitOption means WAIT is off, which overrides both the countdown and the
    // forced flag, as the last row shows.
    struct { uint8_t waitOff; int count, forced; bool active; } rows[] = {
        {0, 0, 0, false}, {0, 1, 0, true}, {0, 0, 1, true}, {1, 5, 1, false},
    };
    for (auto r : rows) {
        GameWaitOption = r.waitOff;
        GameSlowdownCount = r.count;
        GameSlowdownForced = r.forced;
        EXPECT_EQ(GameSlowdownActive(), r.active);
    }
    GameWaitOption = 0;
    GameSlowdownCount = GameSlowdownForced = 0;
}

class PauseCheck : public ::testing::Test {
protected:
    void SetUp() override {
        GamePauseOpen = 0;
        GamePauseAllowedFrames = 0;
        GameScreenBusy = 0;
        gStageActive = 1;
    }
    void TearDown() override {
        GamePauseOpen = 0;
        gStageActive = 0;
        GameScreenBusy = 0;
    }
};

TEST_F(PauseCheck, StartCountsOnlyAfterFifteenAllowedFrames) {
    // START is down in all fifteen calls, yet nothing is remembered: call 16 with other buttons
    // still returns 0, and a new START in call 17 opens the pause.
    for (int frame = 1; frame <= 15; ++frame) EXPECT_EQ(GamePauseCheck(0x80), 0) << frame;
    EXPECT_EQ(GamePauseCheck(0x10), 0);  // frame 16, other buttons
    EXPECT_EQ(GamePauseCheck(0x80), 1);  // frame 17
    EXPECT_EQ(GamePauseCheck(0), 1);     // stays open until the menu closes it
}

TEST_F(PauseCheck, NoPauseOutsideAStageOrWhileTheScreenIsBusyOrInAnAttractDemo) {
    for (int i = 0; i < 20; ++i) GamePauseCheck(0);
    // The attract demo's stage is active (as a game's) but START there ends the demo instead.
    struct { uint8_t stage, busy; int replayMode; } blocked[] = {
        {0, 0, REPLAYMODE_LIVE}, {1, 1, REPLAYMODE_LIVE}, {1, 2, REPLAYMODE_LIVE}, {1, 0, REPLAYMODE_DEMO}};
    for (auto b : blocked) {
        gStageActive = b.stage;
        GameScreenBusy = b.busy;
        GameReplayMode = b.replayMode;
        EXPECT_EQ(GamePauseCheck(0x80), 0) << int(b.stage) << " " << int(b.busy) << " " << b.replayMode;
        // A blocked call sets the count back to zero instead of just holding it, so the next
        // allowed call gives 1 and the full wait applies again.
        EXPECT_EQ(GamePauseAllowedFrames, 0);
        // Allowed again: the count starts over.
        gStageActive = 1;
        GameScreenBusy = 0;
        GameReplayMode = REPLAYMODE_LIVE;
        EXPECT_EQ(GamePauseCheck(0x80), 0);
        EXPECT_EQ(GamePauseAllowedFrames, 1);
    }
    // Fifteen allowed frames already counted is the exact threshold: the very next START opens the
    // pause.
    GamePauseAllowedFrames = 15;
    EXPECT_EQ(GamePauseCheck(0x80), 1);
}
}  // namespace
