// Long plays through the headless runner with an invulnerable ship and no input (the bosses
// leave by time-out): a stage must play within a frame's draw-record budget (an overfilled
// frame stops the program) and give back everything it took. The budget run draws every frame
// (a logic-only run builds no draw records on the frames it skips); the story run is play
// alone and runs logic-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"

// Stage 2 through the open sea, the docks and the sea city into the arena: each is in view
// whole at some point, with enemies and bullets on top; the run must not stop on a full
// draw-record buffer (it did over the sea at position ~1300 and in the city at ~3280).
TEST(FullGame, StageTwoPlaysThroughItsZonesWithinTheDrawBudget) {
    std::string exe = ProgramFolder("fullgame_st2", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--start 2:3 --devflags 0x40 --frames 12500 --trace '" + dir + "/trace.txt'", dir + "/lock",
                         exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.summary.at("exit"), 0) << "the program stopped before the window closed";
    EXPECT_EQ(r.summary.at("asserts"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    std::ifstream in(dir + "/trace.txt");
    int lastBg = -1;
    long lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0, section = 0, bg = -1;
        l >> frame >> row >> stage >> section >> bg;
        if (row == 3 && stage == 2) lastBg = bg;
    }
    EXPECT_GE(lines, 12400);
    EXPECT_GT(lastBg, 3400) << "stage 2 did not reach the arena";
}

// A game from boot with the story on: START, the menus, EASY, card 3, then the tutorial, the
// story demo before stage 1 (it reads the player slots the select filled; it must play, not
// return at once as for a game without players) and stage 1 with player 1 in it.
TEST(FullGame, WithTheStoryOnTheStageOneStoryDemoPlaysBetweenTheTutorialAndTheStage) {
    std::string exe = ProgramFolder("fullgame_story", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    // The title's intro skipped, START, then each scene's keys from its own entry.
    auto r = RunHeadless("--logic-only --frames 5000 --devflags 0x40 --press @25+130:Return --press @25+250:Return "
                         "--press @31+140:Return --press @10+40:Return --press @14+117:Z --press @15+59:Down "
                         "--press @15+89:Z --press @16+43:Down --press @16+58:Down --press @16+73:Down "
                         "--press @16+88:Z --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.summary.at("leaks"), 0);
    std::ifstream in(dir + "/trace.txt");
    struct Run {
        int row, frames;
    };
    std::vector<Run> runs;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0;
        l >> frame >> row;
        if (!runs.empty() && runs.back().row == row) ++runs.back().frames;
        else runs.push_back({row, 1});
    }
    size_t i = 0;
    while (i < runs.size() && runs[i].row != 18) ++i;
    ASSERT_LT(i + 2, runs.size()) << "no tutorial";
    EXPECT_EQ(runs[i + 1].row, 21);
    EXPECT_GT(runs[i + 1].frames, 200) << "the story demo returned at once";
    bool stage1 = false;
    for (size_t k = i + 2; k < runs.size(); ++k) stage1 = stage1 || runs[k].row == 2;
    EXPECT_TRUE(stage1);
}
