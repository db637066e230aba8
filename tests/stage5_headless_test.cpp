// Stage 5 in the real program (vk_headless --start 5:3, an invulnerable ship): the waves to
// 2300 and boss 51 from 2500, its fight holding the background in its loop, with no soft
// assertion; the same trace twice. The storm: bolts of bluish white over the dark moor, their
// pictures checked by probe pixels. (The final fight is played from the section menu by the
// final boss's own test.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

constexpr int kFrames = 4000, kShotFirst = 200, kShotLast = 400, kShotStep = 8;
const char kScript[] = "--start 5:3 --devflags 0x40 --frames 4000";

struct PlayRun {
    HeadlessResult result;
    std::vector<TraceFrame> trace;
    std::string text;
};
PlayRun Play(const std::string& exe, const std::string& extra, const std::string& script = kScript) {
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    PlayRun r;
    r.result = RunHeadless("--logic-only " + script + extra + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

std::string ShotPath(const std::string& dir, int frame) { return dir + "/storm" + std::to_string(frame) + ".png"; }

TEST(Stage5Play, TheWavesAndTheFirstBossUnderTheStormOverItsMoor) {
    const std::string exeA = ProgramFolder("st5play_a", true), exeB = ProgramFolder("st5play_b", true);
    const std::string dir = std::filesystem::path(exeA).parent_path().string();
    std::string shots;
    for (int f = kShotFirst; f <= kShotLast; f += kShotStep) shots += " --shot " + std::to_string(f) + ":'" + ShotPath(dir, f) + "'";
    PlayRun b;
    std::thread second([&] { b = Play(exeB, ""); });
    const PlayRun a = Play(exeA, shots);
    second.join();
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.summary.at("asserts"), 0) << a.result.output;
    ASSERT_GT(a.trace.size(), size_t(kFrames - 200));

    // Section 1 past the boss's position, the boss alive there, the background held short of
    // the end of its loop.
    long furthest = -1, bossAt = -1;
    for (const TraceFrame& t : a.trace) {
        if (t.row == 6 && t.section == 1) furthest = std::max(furthest, t.position);
        if (bossAt < 0 && t.row == 6 && t.position >= 2500 && t.enemies > 0) bossAt = t.frame;
    }
    EXPECT_GE(furthest, 2500);
    EXPECT_LT(furthest, 9702);
    EXPECT_GT(bossAt, 0) << "no boss at 2500";
    EXPECT_EQ(a.text, b.text);

    // The storm: bolts (bluish white, thin, in the sky over the upper field; the caption's band
    // left out) in several of the pictures, over a dark ground.
    int withBolts = 0;
    for (int f = kShotFirst; f <= kShotLast; f += kShotStep) {
        HeadlessPicture pic;
        ASSERT_TRUE(pic.Load(ShotPath(dir, f))) << f;
        auto bolt = [](HeadlessRgb c) { return c.b > 190 && c.g > 170 && c.r > 150 && c.b >= c.r; };
        const int lit = pic.Count(150, 0, 490, 215, bolt) + pic.Count(150, 260, 490, 330, bolt);
        if (lit > 40) ++withBolts;
        const int dark = pic.Count(150, 0, 490, 480, [](HeadlessRgb c) { return c.r + c.g + c.b < 210; });
        EXPECT_GT(dark, 340 * 480 * 6 / 10) << "the moor is not dark at frame " << f;
    }
    EXPECT_GE(withBolts, 3);
}

// DRU (card 4), invulnerable, shot mashed: boss 51 and then the final boss go down to the shots
// inside their limits (11,400 frames each: a fight that times out ends no sooner), so section 2
// begins, and the stage is left, before either limit could have run out. Two runs give the same
// trace.
TEST(Stage5Play, DruShootsBothBossesDownTheSameWayTwice) {
    const std::string exeA = ProgramFolder("st5kill_a", true), exeB = ProgramFolder("st5kill_b", true);
    auto play = [](const std::string& exe) { return Play(exe, "", "--start 5:4 --devflags 0x40 --frames 21000 --mash 10:20900:Z"); };
    PlayRun b;
    std::thread second([&] { b = play(exeB); });
    const PlayRun a = play(exeA);
    second.join();
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.summary.at("asserts"), 0) << a.result.output;
    EXPECT_EQ(a.text, b.text);
    // Boss 51 comes at position 2500, about frame 2670.
    long sectionTwoAt = -1, leftAt = -1;
    for (const TraceFrame& t : a.trace) {
        if (sectionTwoAt < 0 && t.row == 6 && t.section == 2) sectionTwoAt = t.frame;
        if (sectionTwoAt >= 0 && leftAt < 0 && t.row != 6) leftAt = t.frame;
    }
    ASSERT_GT(sectionTwoAt, 0);
    EXPECT_LT(sectionTwoAt, 2670 + 11400) << "boss 51 was not shot down";
    ASSERT_GT(leftAt, 0);
    EXPECT_LT(leftAt, sectionTwoAt + 11400) << "the final boss was not shot down";
}

}  // namespace
