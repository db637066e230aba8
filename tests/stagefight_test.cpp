// The stage skeleton's own rules, without a stage: the entry's order and its abort way out, where
// a run begins, the start jumps, and a boss fight's time-limit flag derived from its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/game.h"
#include "src/game/stage.h"

namespace {

std::vector<std::string> gCalls;
std::vector<int32_t> gFrames;  // the 16.16 frames the background was set to

void Load() { gCalls.push_back("load"); }
void Unload() { gCalls.push_back("unload"); }
int Body() {
    gCalls.push_back("body " + std::to_string(StageStartSection(2)));
    return 7;
}
int AbortingBody() {
    gCalls.push_back("body");
    StageAbortFlag = 1;
    StageAbortCheck();  // a frame wait that sees the game-ended flag
    gCalls.push_back("after the abort");
    return 7;
}

class StageSkeleton : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        gFrames.clear();
        saved = {DevFlags, GamePracticeFlag, GameSection, GameBossTimerRun};
        DevFlags = 0;
        StageBgCall = {[] { return int32_t(0); }, [](int32_t f16) { gFrames.push_back(f16); }, [] {}};
    }
    void TearDown() override {
        StageAbortFlag = 0;
        StageBgCall = StageBgCallDefault;
        DevFlags = saved.dev;
        GamePracticeFlag = saved.practice;
        GameSection = saved.section;
        GameBossTimerRun = saved.run;
    }
    struct {
        uint32_t dev;
        int practice, section, run;
    } saved = {};
};

TEST_F(StageSkeleton, TheEntryLoadsRunsTheBodyAndUnloadsOnEveryWayOut) {
    struct Case {
        int (*body)();
        int practice, section;
        std::vector<std::string> calls;
    } cases[] = {
        {Body, 0, GAMESECTION_1, {"load", "body -1", "unload"}},
        {Body, 0, GAMESECTION_2, {"load", "body -1", "unload"}},  // section 2 outside practice
        {Body, 1, GAMESECTION_1, {"load", "body -1", "unload"}},
        {Body, 1, GAMESECTION_2, {"load", "body 2", "unload"}},  // a practice run of section 2
        {AbortingBody, 0, GAMESECTION_1, {"load", "body", "unload"}},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        GamePracticeFlag = c.practice;
        GameSection = c.section;
        EXPECT_EQ(StageEntryRun(Load, c.body, Unload), 0);  // 0 whatever the body returns
        EXPECT_EQ(gCalls, c.calls) << c.practice << " " << c.section;
        EXPECT_EQ(StageDebugStart(), -1);  // no debug choice without its developer flag
        StageAbortFlag = 0;
    }
}

TEST_F(StageSkeleton, AStartJumpsSetsItsSectionAndLeavesOthersAlone) {
    const StageStartRow rows[3] = {{-1, false, -1, 0}, {2066, false, -1, GAMESECTION_1}, {4500, false, -1, 0}};
    struct Case {
        int start;
        std::vector<int32_t> frames;
        int section;
    } cases[] = {
        {0, {}, GAMESECTION_2},                  // no jump, the section stays
        {1, {2066 << 16}, GAMESECTION_1},        // a whole position as a 16.16 frame
        {2, {4500 << 16}, GAMESECTION_2},
        {-1, {}, GAMESECTION_2}, {3, {}, GAMESECTION_2},  // outside the rows: nothing
    };
    for (const Case& c : cases) {
        gFrames.clear();
        GameSection = GAMESECTION_2;
        StageStartJump(rows, 3, c.start, nullptr);
        EXPECT_EQ(gFrames, c.frames) << c.start;
        EXPECT_EQ(GameSection, c.section) << c.start;
    }
}

TEST(StageFightRecord, TheLimitRunsInItsStatesAndAKeptStateLeavesTheFlag) {
    // Runs in 2-3 and 63; state 4 is entered both from a running and from a stopped state.
    constexpr StageFight fight = {600, StageFightStates(2, 3) | StageFightStates(63, 63), StageFightStates(4, 4), 1000,
                                  2, 50000};
    static_assert(StageFightStates(2, 3) == 0xCu && StageFightStates(0, 0) == 1u);
    struct Case {
        int state, before, after;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 0}, {4, 1, 1}, {5, 1, 0},
                 {63, 0, 1}, {-1, 1, 0}, {64, 1, 0}, {200, 1, 0}};
    const int saved = GameBossTimerRun;
    for (const Case& c : cases) {
        GameBossTimerRun = c.before;
        StageFightTimerSet(fight, c.state);
        EXPECT_EQ(GameBossTimerRun, c.after) << "state " << c.state << " from " << c.before;
        EXPECT_EQ(StageFightTimerRuns(fight, c.state), c.state == 2 || c.state == 3 || c.state == 63);
    }
    GameBossTimerRun = saved;
}

}  // namespace
