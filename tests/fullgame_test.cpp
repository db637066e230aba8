// Long plays through the headless runner with an invulnerable ship and no input (the bosses
// leave by time-out): a stage must play within a frame's draw-record budget (an overfilled
// frame stops the program) and give back everything it took.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
