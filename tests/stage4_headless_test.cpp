// Stage 4 in the real program (vk_headless --start 4:3, an invulnerable ship, the shot mashed):
// loop A plays positions 0..500 three times, the mid-boss comes at 1024 and the background
// skips on to its corridor, whose walls close on the ship: pressed to the left it stops 10 field
// pixels inside the low wall's lit edge. The corridor, the wall edges and the amber mid-boss are
// checked by probe pixels. A second script flies under the mid-boss and shoots it down: the
// kill pays, section 2 follows with loop B. A third (DRU, sweeping under the boss) meets the
// boss at 3300, pictured mid-fight by probe pixels, and shoots it down. Each script gives the
// same trace twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// The fight opens at about frame 2530 (position 1457 after the skip, the walls shut by 2550);
// the ship is held left from 2400 on.
constexpr int kFrames = 2900, kShot = 2880;
const char kScript[] = "--start 4:3 --devflags 0x40 --frames 2900 --mash 10:2890:Z --press 2400:Left:495";
// Under the mid-boss: 25 frames right bring the ship from -120 to the middle, 13 up and 13 down
// without the shot bring the beam back straight ahead; then the shot again to the end.
const char kKillScript[] =
    "--start 4:3 --devflags 0x40 --frames 7200 --mash 10:2299:Z --press 2300:Right:25 --press 2326:Up:13 "
    "--press 2339:Down:13 --mash 2355:7190:Z";

// The boss fight (DRU shoots the mid-boss down early: the boss comes at about frame 8560): the
// shot mashed, the ship brought to the middle at 8000, then the shot mashed with the ship
// sweeping 20 frames left, 40 right and 20 left every 80 frames. The picture is taken in the
// first attack, the four cards out.
constexpr int kBossFrames = 14000, kBossShot = 9300;
std::string BossScript() {
    std::string s = "--start 4:4 --devflags 0x40 --frames " + std::to_string(kBossFrames) +
                    " --mash 10:7999:Z --press 8000:Right:21 --mash 8022:" + std::to_string(kBossFrames - 10) + ":Z";
    for (int t = 8100; t < kBossFrames - 100; t += 80)
        s += " --press " + std::to_string(t) + ":Left:20 --press " + std::to_string(t + 20) + ":Right:40 --press " +
             std::to_string(t + 60) + ":Left:20";
    return s;
}

struct PlayRun {
    HeadlessResult result;
    std::vector<TraceFrame> trace;
    std::string text;
};
PlayRun Play(const std::string& exe, const std::string& script, const std::string& extra = "") {
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    PlayRun r;
    r.result = RunHeadless("--logic-only " + script + extra + " --trace '" + dir + "/trace.txt'",
                           dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TEST(Stage4Play, TheMidBossComesAt1024AndItsCorridorHoldsTheShip) {
    const std::string exeA = ProgramFolder("st4play_a", true), exeB = ProgramFolder("st4play_b", true);
    const std::string dir = std::filesystem::path(exeA).parent_path().string();
    PlayRun b;
    std::thread second([&] { b = Play(exeB, kScript); });
    const PlayRun a = Play(exeA, kScript, " --shot " + std::to_string(kShot) + ":'" + dir + "/corridor.png'");
    second.join();
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.summary.at("asserts"), 0) << a.result.output;
    ASSERT_GT(a.trace.size(), size_t(kFrames - 200));

    // Loop A: position 500 reached and left by a jump back to 0 twice; then the mid-boss's
    // arrival (the first enemy once the waves are drained) at 1024 and the skip on from 1066.
    int backJumps = 0;
    long bossAt = -1, skipTo = -1, heldX = 0;
    for (size_t i = 1; i < a.trace.size(); ++i) {
        const TraceFrame &p = a.trace[i - 1], &t = a.trace[i];
        if (p.position >= 499 && t.position >= 0 && t.position < 10) ++backJumps;
        if (p.position == 1065 && t.position > 1400) skipTo = t.position;
        if (bossAt < 0 && t.position >= 1000 && p.enemies == 0 && t.enemies == 1) bossAt = t.position;
        if (t.frame == kShot) heldX = t.x;
    }
    EXPECT_EQ(backJumps, 2);
    EXPECT_EQ(bossAt, 1024);
    EXPECT_EQ(skipTo, 1066 + 391);
    // The shut low wall stands at about -115 field pixels: the ship keeps 10 inside it.
    EXPECT_GE(heldX, -110 * 256);
    EXPECT_LE(heldX, -96 * 256);

    HeadlessPicture pic;
    ASSERT_TRUE(pic.Load(dir + "/corridor.png"));
    // The low wall's lit edge (pale blue) between the wall and the ship, in a band around the
    // ship's x less 10 pixels; the wall top beyond it is violet; the mid-boss's amber hull at
    // the top middle.
    const int edge = HeadlessScreenX(heldX - 10 * 256);
    const int lit = pic.Count(edge - 8, 120, edge + 8, 340, [](HeadlessRgb c) { return c.b > 200 && c.g > 160 && c.r > 100; });
    EXPECT_GT(lit, 200) << "no lit wall edge near x " << edge;
    const int wall = pic.Count(edge - 60, 150, edge - 20, 330, [](HeadlessRgb c) { return c.b > c.g + 30 && c.r > c.g; });
    EXPECT_GT(wall, 2000) << "no violet wall top";
    const int amber = pic.Count(280, 40, 360, 120, [](HeadlessRgb c) { return c.r > c.b + 40 && c.g > c.b; });
    EXPECT_GT(amber, 150) << "no amber mid-boss";

    EXPECT_EQ(a.text, b.text);
}

TEST(Stage4Play, AShipUnderTheMidBossShootsItDownAndSectionTwoFollowsWithItsLoop) {
    const std::string exeA = ProgramFolder("st4kill_a", true), exeB = ProgramFolder("st4kill_b", true);
    PlayRun b;
    std::thread second([&] { b = Play(exeB, kKillScript); });
    const PlayRun a = Play(exeA, kKillScript);
    second.join();
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.summary.at("asserts"), 0) << a.result.output;
    long killAt = -1, sectionTwoAt = -1, loopB = 0, maxRise = 0;
    for (size_t i = 1; i < a.trace.size(); ++i) {
        const TraceFrame &p = a.trace[i - 1], &t = a.trace[i];
        if (t.position >= 2139 && t.position <= 2225 && t.score - p.score > maxRise) {
            maxRise = t.score - p.score;
            killAt = t.frame;
        }
        if (sectionTwoAt < 0 && t.section == 2) sectionTwoAt = t.position;
        if (p.position >= 2950 && t.position >= 2962 - 328 && t.position < 2700) ++loopB;  // back to 2634
    }
    // The kill pays 6,500,000 points times the multiplier (the score word counts tens).
    EXPECT_GE(maxRise, 650000) << "the mid-boss was not shot down";
    EXPECT_GT(killAt, 2600);
    EXPECT_EQ(sectionTwoAt, 2320);  // the music's 20 frames after 2300
    EXPECT_GE(loopB, 1);
    EXPECT_LE(loopB, 8);
    EXPECT_EQ(a.text, b.text);
}

TEST(Stage4Play, TheBossComesAt3300ItsCardsShowMidFightAndASweepingShipShootsItDown) {
    const std::string exeA = ProgramFolder("st4boss_a", true), exeB = ProgramFolder("st4boss_b", true);
    const std::string dir = std::filesystem::path(exeA).parent_path().string();
    PlayRun b;
    std::thread second([&] { b = Play(exeB, BossScript()); });
    const PlayRun a = Play(exeA, BossScript(), " --shot " + std::to_string(kBossShot) + ":'" + dir + "/boss.png'");
    second.join();
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.summary.at("asserts"), 0) << a.result.output;
    EXPECT_EQ(a.result.summary.at("pending"), 0) << a.result.output;
    long bossAt = -1, bossFrame = -1, killAt = -1, maxRise = 0;
    for (size_t i = 1; i < a.trace.size(); ++i) {
        const TraceFrame &p = a.trace[i - 1], &t = a.trace[i];
        if (bossAt < 0 && t.position >= 3200 && p.enemies == 0 && t.enemies > 0) {  // after the waves
            bossAt = t.position;
            bossFrame = t.frame;
        }
        if (bossAt >= 0 && t.score - p.score > maxRise) {
            maxRise = t.score - p.score;
            killAt = t.frame;
        }
    }
    EXPECT_EQ(bossAt, 3300);
    ASSERT_GT(bossFrame, 0);
    ASSERT_LT(bossFrame, kBossShot - 600) << "the boss came too late for the picture";
    ASSERT_GT(bossFrame, kBossShot - 1200) << "the boss came too early for the picture";
    // The kill pays 3,500,000 points times the multiplier (the score word counts tens); a weapon
    // slot pays 300,000 times it.
    EXPECT_GE(maxRise, 350000) << "the boss was not shot down";
    EXPECT_GT(killAt, bossFrame);

    HeadlessPicture pic;
    ASSERT_TRUE(pic.Load(dir + "/boss.png"));
    // The body at the top middle, crimson and white (white all over while the shots flash it);
    // the four red-framed cards of the first attack on either side of it.
    const int body = pic.Count(250, 50, 390, 140, [](HeadlessRgb c) { return c.r > 200 && (c.g > 200 || c.r > c.g + 60); });
    EXPECT_GT(body, 3000) << "no boss at the top";
    for (int x0 : {140, 400}) {
        const int cards = pic.Count(x0, 30, x0 + 100, 220, [](HeadlessRgb c) { return c.r > 200 && c.g < 130 && c.b < 130; });
        EXPECT_GT(cards, 150) << "no cards at x " << x0;
    }

    EXPECT_EQ(a.text, b.text);
}

}  // namespace
