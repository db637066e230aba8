// Stage 5's final fight in the real program (vk_headless --start, an invulnerable ship, the
// section chosen in the developer menu): the ship flies under the boss and taps the shot. The
// boss must fall inside its time limit, pay its kill score, run its destruction and end the
// stage; the same script gives the same trace twice, whether frames are drawn or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// The menu's fourth row (the final fight), then the ship to the middle and up under the boss.
const std::string kScript =
    "--start 5:3 --devflags 0x60 --frames 9000 --logic-only --press @6+30:Up:4 --press @6+60:Z:4 "
    "--press 350:Right:25 --press 400:Up:60 --mash 300:8990:Z";

struct FinalRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
};
FinalRun Play(const std::string& name, const std::string& extra) {
    FinalRun r;
    const std::string dir = TestTempDir(name);
    r.result = RunHeadless(kScript + " --trace '" + dir + "/trace.txt' " + extra, dir + "/lock");
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TEST(Boss52Headless, ShotDownInsideItsLimitEndsTheStageAndTracesTheSameTwice) {
    FinalRun a = Play("b52_a", "");
    if (a.result.summary["refused"] > 0 || a.result.summary["pending"] > 0)
        GTEST_SKIP() << "stage 5 is not built in this tree";
    ASSERT_EQ(a.result.status, 0) << a.result.output;
    const std::string dir = TestTempDir("b52_b");
    const FinalRun b = Play("b52_b", "--shot 3000:'" + dir + "/mid.png'");
    EXPECT_EQ(a.text, b.text);  // a drawn frame changes nothing
    // The fight: section 2 of stage 5 from its first frame to the stage's end.
    size_t start = 0;
    while (start < a.trace.size() && !(a.trace[start].stage == 5 && a.trace[start].section == 2)) ++start;
    ASSERT_LT(start, a.trace.size());
    size_t end = start;
    while (end < a.trace.size() && a.trace[end].section == 2 && a.trace[end].row == 6) ++end;
    ASSERT_LT(end, a.trace.size()) << "the final fight never ended";
    // The kill: one frame's score rise of the kill score (scores are kept / 10) while the boss stands.
    size_t kill = 0;
    for (size_t i = start + 1; i < end && !kill; ++i)
        if (a.trace[i].score - a.trace[i - 1].score >= 1000000 && a.trace[i].enemies >= 1) kill = i;
    ASSERT_NE(kill, 0u) << "no kill score";
    EXPECT_LT(kill - start, 11400u);  // inside the time limit
    EXPECT_GT(end - kill, 1450u);      // the whole destruction before the stage closes
}

}  // namespace
