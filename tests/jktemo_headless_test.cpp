// TEMO (row 0) in the real program through the headless runner's direct start (--start 1:0,
// logic-only): a scripted ship that shoots, summons its familiar, bombs, dies and continues,
// and the same trace from the same script twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// Shots tapped 450..700, the shot held 720..920 (the familiar from its 18th frame), a bomb at
// 1150, and START at 2440 on the continue offer the last death (about 2290) brings.
const char kKeys[] = "--frames 2800 --mash 450:700:Z --press 720:Z:200 --press 1150:X:3 --press 2440:Return";

struct TemoRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
};
TemoRun Play(const std::string& name) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    TemoRun r;
    r.result = RunHeadless(std::string("--logic-only --start 1:0 ") + kKeys + " --trace '" + dir + "/trace.txt'",
                           dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TEST(TemoPlay, AScriptedShipShootsSummonsBombsDiesAndContinues) {
    TemoRun r = Play("temo_fight");
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0);
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    ASSERT_GE(r.trace.size(), 2500u);
    auto at = [&](long frame) {
        for (const TraceFrame& l : r.trace)
            if (l.frame == frame) return l;
        ADD_FAILURE() << "no frame " << frame;
        return TraceFrame{};
    };
    long spread = 0, familiar = 0, bombParticles = 0;
    for (const TraceFrame& l : r.trace) {
        if (l.frame >= 450 && l.frame <= 700) spread = std::max(spread, l.shots);
        // The familiar is the one shot alive while the button is held.
        if (l.frame >= 760 && l.frame <= 920 && l.shots >= 1) ++familiar;
        if (l.frame >= 1150 && l.frame <= 1270) bombParticles = std::max(bombParticles, l.particles);
    }
    EXPECT_GE(spread, 8) << "spreads of four in flight";
    EXPECT_GE(familiar, 150);
    EXPECT_GT(at(920).score, at(720).score) << "the familiar bites";
    EXPECT_EQ(at(1160).bombs, at(1140).bombs - 1);
    EXPECT_GE(bombParticles, 20) << "the gathering streaks";
    // The last life goes before 2430; START continues with three lives and the score kept.
    EXPECT_EQ(at(2430).lives, 0);
    EXPECT_EQ(at(2430).entry, 3);
    EXPECT_EQ(at(2550).entry, 2);
    EXPECT_EQ(at(2550).lives, 3);
    EXPECT_EQ(at(2550).score, at(2430).score);
}

TEST(TemoPlay, OneKeyScriptGivesTheSameTraceTwice) {
    TemoRun a = Play("temo_twice_a");
    TemoRun b = Play("temo_twice_b");
    ASSERT_TRUE(a.result.ran() && b.result.ran());
    ASSERT_GE(a.trace.size(), 2500u);
    EXPECT_EQ(a.text, b.text);
}

}  // namespace

namespace {
// The field's picture at frame 615 of a direct start, with the bomb pressed at 600 or not.
HeadlessPicture GatherPicture(const std::string& name, bool bomb) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const auto r = RunHeadless(std::string("--logic-only --start 1:0 --frames 620 ") + (bomb ? "--press 600:X " : "") +
                                   "--shot 615:" + dir + "/field.png",
                               dir + "/lock", exe);
    HeadlessPicture p;
    EXPECT_TRUE(r.ran()) << r.output;
    EXPECT_TRUE(p.Load(dir + "/field.png"));
    return p;
}
}  // namespace

// The bomb's 15th frame: the streaks of light that run in to the ship show as lines across the
// field far from it (the ship and its barrier stand near the bottom, below y 340).
TEST(TemoPlay, TheBombsGatheringStreaksShowAcrossTheField) {
    const HeadlessPicture with = GatherPicture("temo_gather", true), without = GatherPicture("temo_nogather", false);
    ASSERT_EQ(with.w, 640);
    ASSERT_EQ(without.w, 640);
    EXPECT_GT(with.Differing(without, 140, 0, 500, 280, 40), 150) << "about 35 differ without the lines";
}
