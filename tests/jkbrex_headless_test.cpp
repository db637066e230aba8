// BREXA (row 2) in the real program from the runner's direct start (--start 1:2): a scripted
// ship that shoots, holds the special attack, bombs, dies, continues and plays on, the same
// trace from the same script twice, and pictures of the special attack's lightning chains and
// of the bomb's white flash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct BrexaRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
};
BrexaRun Play(const std::string& name, const std::string& args) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    BrexaRun r;
    r.result = RunHeadless("--logic-only --start 1:2 " + args + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

// Shots tapped from 300, the special held from 800 for 80 frames, a bomb at 1100, shots tapped
// again from 1500 to 4100; the lives go under the mid-boss, the last about 4280, and START at
// 4425 takes the continue offer; shots tapped again from 4500.
const char kKeys[] = "--frames 5400 --mash 300:700:Z --press 800:Z:80 --press 1100:X:3 --mash 1500:4100:Z"
                     " --press 4425:Return --mash 4500:5300:Z";

TEST(BrexaPlay, ShootsHoldsTheSpecialBombsDiesAndContinues) {
    BrexaRun r = Play("brexa_fight", kKeys);
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0);
    ASSERT_GE(r.trace.size(), 4100u);
    auto at = [&](long frame) {
        for (const TraceFrame& f : r.trace)
            if (f.frame == frame) return f;
        return TraceFrame{};
    };
    EXPECT_GT(at(700).score, 0) << "the stars hit";
    long most = 0;
    for (long f = 840; f < 880; ++f) most = std::max(most, at(f).shots);
    EXPECT_GE(most, 4) << "the special's balls are shots of their own";
    EXPECT_EQ(at(1110).bombs, at(1090).bombs - 1);
    // Lives run out, the offer opens, START takes it: three lives again and play goes on.
    long offer = -1;
    for (const TraceFrame& f : r.trace)
        if (f.entry == 3 && offer < 0) offer = f.frame;
    ASSERT_GT(offer, 0);
    EXPECT_EQ(at(offer).lives, 0);
    EXPECT_LT(offer, 4425);
    EXPECT_EQ(at(4560).entry, 2);
    EXPECT_EQ(at(4560).lives, 3);
    EXPECT_GT(at(5300).score, at(4560).score);
}

TEST(BrexaPlay, OneKeyScriptGivesTheSameTraceTwice) {
    BrexaRun a = Play("brexa_twice_a", kKeys);
    BrexaRun b = Play("brexa_twice_b", kKeys);
    ASSERT_TRUE(a.result.ran() && b.result.ran());
    ASSERT_GE(a.trace.size(), 4100u);
    EXPECT_EQ(a.text, b.text);
}

TEST(BrexaPlay, TheSpecialDrawsLightningAndTheBombFlashesWhite) {
    const std::string exe = ProgramFolder("brexa_pictures", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    // Invulnerable: shots, the special held from 450 (its balls out from 488), a bomb at 760
    // (its flash at its widest some 72 frames on).
    const HeadlessResult r = RunHeadless("--logic-only --start 1:2 --devflags 0x40 --frames 860 --mash 300:440:Z "
                                         "--press 450:Z:200 --press 760:X:2 --shot 600:'" + dir +
                                             "/special.png' --shot 832:'" + dir + "/bomb.png'",
                                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    HeadlessPicture special, bomb;
    ASSERT_TRUE(special.Load(dir + "/special.png"));
    ASSERT_TRUE(bomb.Load(dir + "/bomb.png"));
    // Ahead of the ship (bottom left of the field), the chains and balls: bright cyan.
    const int cyan = special.Count(140, 150, 330, 360, [](HeadlessRgb c) { return c.b > 190 && c.g > 190 && c.r < 170; });
    EXPECT_GT(cyan, 300);
    // The flash: white around the ship, and a fifth of the field or more.
    auto white = [](HeadlessRgb c) { return c.r > 225 && c.g > 225 && c.b > 225; };
    EXPECT_GT(bomb.Count(170, 330, 290, 440, white), 120 * 110 * 3 / 4);
    EXPECT_GT(bomb.Count(140, 0, 500, 480, white), 360 * 480 / 5);
}

}  // namespace
