// Every character through stage 1 in the real program (--start 1:CHAR, invulnerable,
// logic-only), one run each, all at once: shot mashed while the ship sweeps left and right, the
// special attack held and a bomb pressed, twice each, until the stage's boss is down and the top-level loop
// begins the stage again. The ship tests play each character's own moments; this one plays the
// whole stage with every one of them. The file's name gives it the label "wholegame".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

constexpr int kFrames = 22000;

// Shot mashed from 300 but while the special is held (60 frames at 2000 and 5000; a shot held 18
// frames or more asks for it), bombs at 3000 and 6000, the ship sweeping 40 frames right, 40 left.
std::string StageOneKeys() {
    std::string k = "--mash 300:1900:Z --press 2000:Z:60 --mash 2100:4900:Z --press 5000:Z:60 --mash 5100:" +
                    std::to_string(kFrames - 100) + ":Z --press 3000:X:3 --press 6000:X:3 ";
    for (int f = 400; f < kFrames - 100; f += 84)
        k += "--press " + std::to_string(f) + ":Right:40 --press " + std::to_string(f + 42) + ":Left:40 ";
    return k;
}

}  // namespace

TEST(ShipsStageOne, EveryCharacterPlaysStageOneThroughWithItsSpecialAndBomb) {
    const char* const names[8] = {"TEMO", "NOVI", "BREXA", "MARVET", "DRU", "YELVA", "BOSKE", "TINNOMARV"};
    struct Run {
        std::string exe, dir;
        std::future<HeadlessResult> result;
    };
    std::vector<Run> runs(8);
    // Every program folder is made before any run starts (a runner copy still open for writing
    // could not be executed).
    for (int c = 0; c < 8; ++c) {
        runs[size_t(c)].exe = ProgramFolder("ships_stage1_" + std::to_string(c), true);
        runs[size_t(c)].dir = std::filesystem::path(runs[size_t(c)].exe).parent_path().string();
    }
    const std::string keys = StageOneKeys();
    for (int c = 0; c < 8; ++c) {
        Run& run = runs[size_t(c)];
        const std::string args = "--logic-only --start 1:" + std::to_string(c) + " --devflags 0x40 --frames " +
                                 std::to_string(kFrames) + " " + keys + "--trace '" + run.dir + "/trace.txt'";
        run.result = std::async(std::launch::async, [args, dir = run.dir, exe = run.exe] {
            return RunHeadless(args, dir + "/lock", exe);
        });
    }
    for (int c = 0; c < 8; ++c) {
        const char* what = names[c];
        Run& run = runs[size_t(c)];
        const HeadlessResult r = run.result.get();
        ASSERT_TRUE(r.ran()) << what << r.output;
        HeadlessExpectClean(r, what);
        // A ship may turn a request down while its last attack still runs: one of each is enough.
        EXPECT_GE(r.summary.at("specials"), 1) << what << ": no special attack was started";
        EXPECT_GE(r.summary.at("bombs"), 1) << what << ": no bomb was started";

        // The stage's first play ends by itself and the loop begins it again.
        const std::vector<TraceFrame> trace = HeadlessTrace(HeadlessReadAll(run.dir + "/trace.txt"));
        long first = -1, last = -1, again = -1;
        for (const TraceFrame& f : trace) {
            if (f.row == 2 && first < 0) first = f.frame;
            if (f.row == 2 && first >= 0 && again < 0 && last >= 0 && f.frame > last + 1) again = f.frame;
            if (f.row == 2 && again < 0) last = f.frame;
        }
        ASSERT_GE(first, 0) << what << ": stage 1 never began";
        EXPECT_GT(last - first, 8000) << what << ": stage 1 was cut short";
        EXPECT_GT(again, last) << what << ": stage 1 did not end within " << kFrames << " frames";
        const auto end = std::find_if(trace.begin(), trace.end(), [&](const TraceFrame& f) { return f.frame == last; });
        ASSERT_NE(end, trace.end()) << what;
        EXPECT_EQ(end->entry, 2) << what << ": the player left play";
        EXPECT_EQ(end->lives, 3) << what << ": an invulnerable player lost a life";
        EXPECT_GT(end->score, 100000) << what;
    }
}
