// The attract loop left alone for an hour of game time in the real program (logic-only, a few
// seconds): the title and the three demo plays come round again and again, every pass of the
// top-level loop and every scene run come back to the same objects, textures, archives, files,
// heap blocks, live pool records and texts, nothing raises a soft assertion, and the program folder holds only
// what the game means to write (nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

TEST(AttractLoop, AnHourAloneComesBackToTheSameCountsEveryPass) {
    const std::string exe = ProgramFolder("attract_hour", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const std::string trace = dir + "/trace.txt";
    constexpr int kHour = 60 * 60 * 60;
    auto r = RunHeadless("--logic-only --frames " + std::to_string(kHour) + " --trace '" + trace + "'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output.substr(0, 4000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("frames"), kHour);
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output.substr(0, 4000);
    EXPECT_EQ(r.summary.at("exit"), 0);
    EXPECT_EQ(r.summary.at("boxes"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    // Every scene run leaves the counts it found (the "scene count:" lines name any that did not).
    EXPECT_GT(r.summary.at("scenes"), 100);
    EXPECT_EQ(r.summary.at("sceneleaks"), 0) << r.output.substr(0, 4000);
    // The attract takes about a minute and ten seconds a round.
    EXPECT_GE(r.summary.at("loops"), 40);

    // Each demo's stage row comes round as often as the title's.
    std::istringstream in(HeadlessReadAll(trace));
    std::map<int, int> entries;
    int last = -2;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        int frame = 0, row = 0;
        f >> frame >> row;
        if (row != last) ++entries[row];
        last = row;
    }
    for (int row : {2, 3, 4}) EXPECT_GE(entries[row], 12) << "demo row " << row;
    EXPECT_GE(entries[25], 40);

    // Nothing but the runner's own files: the attract writes nothing.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"vk_headless", "media", "trace.txt"}));
}

}  // namespace
