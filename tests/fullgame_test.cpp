// Whole plays of stages through the headless runner with an invulnerable ship and no input
// (the bosses leave by time-out): a stage must play from its first frame to its hand-over,
// within a frame's draw-record budget (an overfilled frame stops the program), and give back
// everything it took.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"

namespace {

struct RowRun {
    int row, stage, frames;
};
// The scene rows of a trace in order (runs collapsed).
std::vector<RowRun> Rows(const std::string& path) {
    std::vector<RowRun> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0;
        l >> frame >> row >> stage;
        if (!out.empty() && out.back().row == row && out.back().stage == stage) ++out.back().frames;
        else out.push_back({row, stage, 1});
    }
    return out;
}

}  // namespace

// Stage 2 from its start to its end: the open sea, the docks, the sea city and the arena are
// each in view whole at some point, with enemies and bullets on top; the run must not stop on
// a full draw-record buffer, and the next pass starts the stage again.
TEST(FullGame, StageTwoPlaysToItsEndWithinTheDrawBudgetAndStartsAgain) {
    std::string exe = ProgramFolder("fullgame_st2", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--start 2:3 --devflags 0x40 --frames 24200 --trace '" + dir + "/trace.txt'", dir + "/lock",
                         exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.summary.at("exit"), 0) << "the program stopped before the window closed";
    EXPECT_EQ(r.summary.at("asserts"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    EXPECT_GE(r.summary.at("loops"), 2) << "stage 2 did not hand over";
    const auto rows = Rows(dir + "/trace.txt");
    int plays = 0;
    for (const RowRun& run : rows)
        if (run.row == 3 && run.stage == 2) {
            ++plays;
            if (plays == 1) EXPECT_GT(run.frames, 15000) << "the first play of stage 2 ended early";
        }
    EXPECT_GE(plays, 2);
}
