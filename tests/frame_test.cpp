/*
 * Checks frame pacing, frame-skip adaptation, step counts and the application timer without real
 * waiting. The pacing tests set the globals, move a fake clock on by the work time and call
 * PaceFrame, then read the target, the skip level and the recorded sleeps. gPaceTarget counts
 * sixtieths of a second, so it is compared with TimerSeconds() * 60. The globals outlive a test,
 * so changed values are put back for the next one.
 */
#include "win/src/frame.h"

#include <gtest/gtest.h>

#include "win/compat/compat.h"
#include "win/compat/windows.h"

namespace {

// The pacing state runs against a fake clock whose Sleep moves time forward.
class Pacing : public ::testing::Test {
protected:
    // The fake clock goes in before TimerStart so that the timer starts on fake time.
    void SetUp() override {
        compat::SetClock(&clock);
        gTimerPeriod = 0.0;
        TimerStart();
        gPaceTarget = 0.0;
        gStageActive = 0;
        gDiskReadBytes = 0;
        gGameSpeed = 100;
        gStepCountOverride = 0;
        gAdaptiveMode = 0;
    }
    // The clock dies with the fixture, so its pointer is withdrawn first. The skip level returns
    // to 1 here because SetUp does not set it.
    void TearDown() override {
        compat::SetClock(nullptr);
        gGameSpeed = 100;
        gAdaptiveMode = 0;
        gSkipLevel = 1;
    }
    // One presented frame that took `ms` of work, then paced.
    void Frame(double ms, double frames = 1.0, int mode = 2) {
        clock.AdvanceMs(ms);
        PaceFrame(frames, mode);
    }
    compat::FakeClock clock;
};

TEST_F(Pacing, TwentyMillisecondsBehindRaisesTheSkipLevelEverySecondFrame) {
    std::vector<int> levels;
    for (int i = 0; i < 16; ++i) {
        // On the first pass 36.67 ms is 2.2 frames of work against a target of one: 1.2 frames, or
        // 20 ms, behind.
        Frame(16.6666 + 20.0);
        gPaceTarget = TimerSeconds() * 60.0 - 1.2 + 1.0;  // stay 20 ms behind after each frame
        levels.push_back(gSkipLevel);
    }
    // raise, pause, raise, ... up to 8
    EXPECT_EQ(levels, (std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8}));
}

TEST_F(Pacing, AheadBy17KeepsTheLevelAndBy23LowersItToOne) {
    gSkipLevel = 4;
    AdaptFrameSkip(17);
    EXPECT_EQ(gSkipLevel, 4);
    EXPECT_EQ(gSkipStreak, 0);
    // Lowering needs no second call, unlike raising: each 23 takes one level off until the floor
    // of 1.
    for (int expect : {3, 2, 1, 1}) {
        AdaptFrameSkip(23);
        EXPECT_EQ(gSkipLevel, expect);
    }
    AdaptFrameSkip(22);
    EXPECT_EQ(gSkipLevel, 1);
}

TEST_F(Pacing, SleepsTheTimeAheadAtMost80Milliseconds) {
    gPaceTarget = 0.0;
    PaceFrame(1.0, 0);  // windowed (no application object): one frame ahead of now
    EXPECT_EQ(clock.sleeps, 1u);
    // One frame is 16.67 ms, slept as 16 whole milliseconds; the rest stays in the target.
    EXPECT_EQ(clock.sleptMs, 16u);
    clock.sleeps = clock.sleptMs = 0;
    PaceFrame(10.0, 0);  // far ahead: at most 80 ms per frame
    EXPECT_EQ(clock.sleptMs, 80u);
    clock.sleeps = 0;
    gPaceTarget = TimerSeconds() * 60.0;
    PaceFrame(0.1, 0);  // under 3 ms ahead: no sleep
    EXPECT_EQ(clock.sleeps, 0u);
}

TEST_F(Pacing, SteadyWorkRunsAtSixtyFramesPerSecond) {
    // 16 ms of work gains only 0.67 ms a frame, too little to sleep on. The lead carries over in
    // the target and passes 3 ms on the fifth frame.
    for (double workMs : {1.0, 5.0, 12.5, 16.0}) {
        gTimerPeriod = 0.0;
        TimerStart();
        gPaceTarget = 0.0;
        for (int i = 0; i < 600; ++i) Frame(workMs, 1.0, 0);
        EXPECT_NEAR(TimerSeconds(), 10.0, 1.0 / 30.0) << workMs << " ms of work a frame";
    }
}

TEST_F(Pacing, ADiskReadMeansNoHurryAndNoSleep) {
    // Half a second is within the one-second backlog limit, so only the disk read can reset the
    // target here.
    gPaceTarget = TimerSeconds() * 60.0 - 30.0;  // half a second behind
    gDiskReadBytes = 4096;
    PaceFrame(1.0, 2);
    EXPECT_EQ(clock.sleeps, 0u);
    EXPECT_EQ(gDiskReadBytes, 0u);
    EXPECT_EQ(gSkipLevel, 1);  // adaptation saw 0 ms
    EXPECT_NEAR(gPaceTarget, TimerSeconds() * 60.0, 1e-9);
}

TEST_F(Pacing, ABacklogOfMoreThanASecondIsDropped) {
    // 5000 ms is 300 frames behind; the target jumps to now instead of being caught up.
    clock.AdvanceMs(5000);
    PaceFrame(1.0, 0);
    EXPECT_NEAR(gPaceTarget, TimerSeconds() * 60.0, 1e-6);
    EXPECT_EQ(clock.sleeps, 0u);
}

TEST_F(Pacing, StageActiveHoldsTheConfiguredSkipAtTwo) {
    gStageActive = 1;
    Frame(50.0, 1.0, 1);
    EXPECT_EQ(gSkipLevel, 2);
    gStageActive = 0;
}

struct StepCase {
    int adaptive, skip, speed, override_;
    int steps;
    double frameTimeOfOneFramePerStep;
};

// With adaptive 0 the skip level is ignored. Otherwise steps are skip * speed / 100, and time is
// steps * 100 / speed: 3 * 200 / 100 = 6 steps, 6 * 100 / 200 = 3 frames.
TEST(FrameSteps, StepCountsAndFrameTimes) {
    const StepCase cases[] = {
        {0, 5, 100, 0, 1, 1.0},
        {2, 3, 200, 0, 6, 3.0},  // speed 200 with skip 3: six steps, time halved
        {2, 3, 100, 0, 3, 3.0},
        {0, 1, 50, 0, 1, 2.0},   // speed 50: one step counting two frames
        {0, 1, 100, 64, 64, 64.0},
        {0, 1, 100, 1, 1, 1.0},  // an override below 2 changes nothing
    };
    for (const auto& c : cases) {
        gAdaptiveMode = c.adaptive;
        gSkipLevel = c.skip;
        gGameSpeed = c.speed;
        gStepCountOverride = c.override_;
        int steps = FrameStepCount();
        EXPECT_EQ(steps, c.steps);
        EXPECT_DOUBLE_EQ(FrameTimeForSpeed(double(steps)), c.frameTimeOfOneFramePerStep);
    }
    // No fixture restores these globals, so the test does it.
    gAdaptiveMode = 0;
    gSkipLevel = 1;
    gGameSpeed = 100;
    gStepCountOverride = 0;
}

TEST(FrameSteps, WeightsCountAsFramesOfTime) {
    EXPECT_DOUBLE_EQ(StepFrameTime(0), 1.0);
    // A weight of 100 counts as one whole frame, not 100 * 0.0095 = 0.95.
    EXPECT_DOUBLE_EQ(StepFrameTime(100), 1.0);
    EXPECT_DOUBLE_EQ(StepFrameTime(150), 150 * 0.0095);
    EXPECT_DOUBLE_EQ(StepFrameTime(200), 200 * 0.0095);
    EXPECT_NEAR(StepFrameTime(150), 1.425, 1e-12);
    EXPECT_NEAR(StepFrameTime(200), 1.9, 1e-12);
}

TEST(AppTimer, CommandsFollowTheStoppedClock) {
    compat::FakeClock clock;
    compat::SetClock(&clock);
    TimerService(TIMER_RESET);
    clock.AdvanceMs(500);
    EXPECT_NEAR(TimerService(TIMER_GETAPPTIME), 0.5, 1e-9);
    // Elapsed time runs from the previous elapsed query; the application-time query above did not
    // restart it.
    EXPECT_NEAR(TimerService(TIMER_GETELAPSEDTIME), 0.5, 1e-9);
    clock.AdvanceMs(100);
    EXPECT_NEAR(TimerService(TIMER_GETELAPSEDTIME), 0.1, 1e-9);
    TimerService(TIMER_STOP);
    clock.AdvanceMs(1000);  // paused time is not counted
    EXPECT_NEAR(TimerService(TIMER_GETAPPTIME), 0.6, 1e-9);
    EXPECT_NEAR(TimerService(TIMER_GETELAPSEDTIME), 0.0, 1e-9);
    // Adds a tenth of a second while stopped: 0.6 becomes 0.7.
    TimerService(TIMER_ADVANCE);
    EXPECT_NEAR(TimerService(TIMER_GETAPPTIME), 0.7, 1e-9);
    TimerService(TIMER_START);
    clock.AdvanceMs(200);
    EXPECT_NEAR(TimerService(TIMER_GETAPPTIME), 0.9, 1e-9);  // the advance counts
    // Absolute time is the raw clock, so it includes the paused second.
    EXPECT_NEAR(TimerService(TIMER_GETABSOLUTETIME), double(clock.now) / double(clock.freq), 1e-9);
    EXPECT_EQ(TimerService(99), -1.0);
    compat::SetClock(nullptr);
}

}  // namespace
