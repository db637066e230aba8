// BOSKE in the real program (--start 1:6): a scripted ship that shoots, summons its familiar,
// bombs, dies and continues, the same trace from the same script twice, and pictures of the
// familiar and of the bomb's disc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// Shots tapped 450..520, the special held 540..700, the bomb at 760, shots again 1000..1400,
// then a still ship: the last life goes under the mid-boss before 3500, and START at 3500
// continues.
const char kKeys[] =
    "--frames 3700 --mash 450:520:Z --press 540:Z:160 --press 760:X:3 --mash 1000:1400:Z --press 3500:Return";

struct PlayRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
    std::string dir;
};

PlayRun Play(const std::string& name, const std::string& extra) {
    const std::string exe = ProgramFolder(name, true);
    PlayRun r;
    r.dir = std::filesystem::path(exe).parent_path().string();
    r.result = RunHeadless("--start 1:6 " + extra + " --trace '" + r.dir + "/trace.txt'", r.dir + "/lock", exe);
    r.text = HeadlessReadAll(r.dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TraceFrame At(const PlayRun& r, long frame) {
    for (const TraceFrame& f : r.trace)
        if (f.frame == frame) return f;
    ADD_FAILURE() << "no frame " << frame;
    return {};
}

TEST(JkboskPlay, TheShipShootsSummonsBombsDiesAndContinuesTheSameWayTwice) {
    PlayRun a = Play("bosk_play_a", std::string("--logic-only ") + kKeys);
    PlayRun b = Play("bosk_play_b", std::string("--logic-only ") + kKeys);
    ASSERT_TRUE(a.result.ran()) << a.result.output;
    EXPECT_EQ(a.result.status, 0);
    EXPECT_EQ(a.result.summary.at("asserts"), 0);
    EXPECT_EQ(a.result.summary.at("refused"), 0);
    ASSERT_GE(a.trace.size(), 3650u);
    EXPECT_EQ(a.text, b.text) << "one key script, one trace";
    long volley = 0, summon = 0;
    for (const TraceFrame& f : a.trace) {
        if (f.frame >= 450 && f.frame <= 530) volley = std::max(volley, f.shots);
        if (f.frame >= 600 && f.frame <= 700) summon = std::max(summon, f.shots);
    }
    EXPECT_GE(volley, 3) << "single shots three frames apart";
    EXPECT_GE(summon, 13) << "the familiar and its twelve orbs";
    EXPECT_EQ(At(a, 770).bombs, At(a, 750).bombs - 1);
    EXPECT_GT(At(a, 1400).score, At(a, 450).score);
    // The continue offer holds the world with no lives left; START gives three again.
    long offered = -1;
    for (const TraceFrame& f : a.trace)
        if (f.entry == 3 && f.lives == 0 && offered < 0) offered = f.frame;
    ASSERT_GT(offered, 0);
    EXPECT_LT(offered, 3500);
    EXPECT_EQ(At(a, 3650).entry, 2);
    EXPECT_EQ(At(a, 3650).lives, 3);
}

// Bright pixels (every channel above `level`) in a box of `half` pixels around a field point.
int Bright(const HeadlessPicture& p, long x, long y, int half, int level) {
    const int cx = HeadlessScreenX(x), cy = HeadlessScreenY(y);
    return p.Count(cx - half, cy - half, cx + half, cy + half,
                   [&](HeadlessRgb c) { return c.r > level && c.g > level && c.b > level; });
}

TEST(JkboskPlay, TheFamiliarHoversAheadAndTheBombDiscWhitensTheShip) {
    PlayRun r = Play("bosk_pictures", "--frames 820 --press 540:Z:160 --press 760:X:3 --shot 600:familiar.png "
                                  "--shot 530:before.png --shot 798:bomb.png");
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    HeadlessPicture before, familiar, bomb;
    ASSERT_TRUE(before.Load(r.dir + "/before.png"));
    ASSERT_TRUE(familiar.Load(r.dir + "/familiar.png"));
    ASSERT_TRUE(bomb.Load(r.dir + "/bomb.png"));
    const TraceFrame at = At(r, 600);
    // 60 pixels ahead of the ship: the purple creature where there was none.
    auto purple = [](HeadlessRgb c) { return c.r > c.g + 40 && c.b > c.g + 40; };
    const int fx = HeadlessScreenX(at.x), fy = HeadlessScreenY(at.y + 60 * 256);
    EXPECT_GT(familiar.Count(fx - 30, fy - 20, fx + 30, fy + 20, purple),
              before.Count(fx - 30, fy - 20, fx + 30, fy + 20, purple) + 30);
    // The bomb's 40th frame: the white disc over the ship.
    const TraceFrame b = At(r, 798);
    EXPECT_GT(Bright(bomb, b.x, b.y, 24, 200), 3 * Bright(before, b.x, b.y, 24, 200) + 40);
}

}  // namespace
