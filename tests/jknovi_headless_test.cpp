// NOVI in the real program through the headless runner: stage 1 from its direct start (--start
// 1:1) with shots, the held comet, a bomb, the deaths and a continue, the same trace twice, and
// pictures of the comet and of the bomb; a two-player game, MARVET alone at first and a second
// player joining mid-stage with NOVI, through the whole of stage 1 twice alike; and the
// how-to-play tutorial of a story-on game, which NOVI flies whoever was chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct PlayRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
    std::string dir;
    TraceFrame At(long frame) const {
        for (const TraceFrame& f : trace)
            if (f.frame == frame) return f;
        ADD_FAILURE() << "no frame " << frame;
        return {};
    }
};

// A logic-only run in its own program folder; it must end normally with nothing asserted or
// refused.
PlayRun Play(const std::string& name, const std::string& args) {
    const std::string exe = ProgramFolder(name, true);
    PlayRun r;
    r.dir = std::filesystem::path(exe).parent_path().string();
    r.result = RunHeadless("--logic-only " + args + " --trace '" + r.dir + "/trace.txt'", r.dir + "/lock", exe);
    r.text = HeadlessReadAll(r.dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    EXPECT_TRUE(r.result.ran()) << r.result.output;
    if (r.result.ran()) {
        EXPECT_EQ(r.result.status, 0);
        EXPECT_EQ(r.result.summary.at("asserts"), 0);
        EXPECT_EQ(r.result.summary.at("refused"), 0);
    }
    return r;
}

// The bright pixels of a comet or ring of the colour around a field position.
int GlowNear(const HeadlessPicture& p, long x, long y, int radius, bool red) {
    const int cx = HeadlessScreenX(x), cy = HeadlessScreenY(y);
    return p.Count(cx - radius, cy - radius, cx + radius, cy + radius, [&](HeadlessRgb c) {
        return red ? c.r > 200 && c.g < 150 && c.b < 170 : c.b > 180 && c.b > c.g + 20;
    });
}

// NOVI alone: shots tapped to 900, the shot button held from 920 for 90 frames (the comet
// from the 18th), shots again, a bomb at 1500, shots tapped to 2100, then a still ship; the
// waves and the mid-boss take the three lives, and START at 3630 takes the continue offer.
const char kSoloKeys[] =
    "--start 1:1 --frames 3900 --mash 300:900:Z --press 920:Z:90 --press 1500:X:3 --mash 1600:2100:Z "
    "--press 3630:Return --shot 990:comet.png --shot 1575:bomb.png";

TEST(NoviPlay, StageOneWithShotsCometBombDeathsAndAContinueTwiceAlike) {
    PlayRun a = Play("novi_solo_a", kSoloKeys);
    ASSERT_TRUE(a.result.ran());
    ASSERT_GE(a.trace.size(), 3600u);
    // The fan: never more than the high-tension limit's 36 live shots and one burst of nine
    // beyond it.
    long most = 0;
    for (const TraceFrame& f : a.trace)
        if (f.frame >= 300 && f.frame <= 900) most = std::max(most, f.shots);
    EXPECT_GE(most, 15);
    EXPECT_LE(most, 36 + 9);
    // The comet: seven orbs while the button is held and nothing else fired.
    EXPECT_EQ(a.At(980).shots, 7);
    EXPECT_EQ(a.At(1070).shots, 0) << "released: the orbs went at once";
    // The bomb takes one and scores on the whole field.
    EXPECT_EQ(a.At(1510).bombs, a.At(1490).bombs - 1);
    EXPECT_GT(a.At(1620).score, a.At(1490).score);
    // The last life goes before 3630; START continues with three lives and the score kept.
    long offer = -1;
    for (const TraceFrame& f : a.trace)
        if (f.entry == 3 && offer < 0) offer = f.frame;
    ASSERT_GT(offer, 1600);
    ASSERT_LT(offer, 3630);
    EXPECT_EQ(a.At(offer).lives, 0);
    long back = -1;
    for (const TraceFrame& f : a.trace)
        if (f.frame > offer && f.entry == 2 && back < 0) back = f.frame;
    ASSERT_GT(back, 3620);
    EXPECT_EQ(a.At(back).lives, 3);
    EXPECT_EQ(a.At(back).score, a.At(offer).score);
    // The pictures: the blue comet around the ship, the blue rings of the bomb around where it
    // went off.
    HeadlessPicture comet, bomb;
    ASSERT_TRUE(comet.Load(a.dir + "/comet.png"));
    ASSERT_TRUE(bomb.Load(a.dir + "/bomb.png"));
    const TraceFrame c = a.At(990), b = a.At(1500);
    EXPECT_GT(GlowNear(comet, c.x, c.y, 100, false), 550);  // about 300 without it
    EXPECT_GT(GlowNear(bomb, b.x, b.y, 140, false), 1000);
    // The same script again: the same trace.
    PlayRun again = Play("novi_solo_b", kSoloKeys);
    ASSERT_TRUE(again.result.ran());
    EXPECT_EQ(again.text, a.text);
}

// MARVET alone at first, shots tapped; at 600 the keyboard becomes the second pad: START joins,
// the select offers the first built card (1, NOVI) and the shot key takes it; NOVI shoots, holds
// its comet from 2000, bombs at 2200 and shoots on; from 4000 the keyboard is MARVET's again,
// shots tapped until the stage has ended (the end boss leaves by its time-out at the latest).
// Both invulnerable.
const char kPairKeys[] =
    "--start 1:3 --devflags 0x40 --frames 19400 --mash 250:590:Z --player 600:2 --press 610:Return "
    "--press 660:Z --mash 700:1990:Z --press 2000:Z:120 --press 2200:X:3 --mash 2300:3990:Z --player 4000:1 "
    "--mash 4010:19300:Z --shot 2080:pair.png";

TEST(NoviPlay, ASecondPlayerJoinsMidStageWithNoviAndStageOnePlaysThroughTwiceAlike) {
    PlayRun a = Play("novi_pair_a", kPairKeys);
    ASSERT_TRUE(a.result.ran());
    // The stage played through: its first pass ended and the next began.
    EXPECT_GE(a.result.summary.at("loops"), 2);
    ASSERT_GE(a.trace.size(), 19300u);
    // The second slot's fields by frame: entry, x, y, score, lives, bombs (trace columns 12..17).
    std::map<long, std::vector<long>> second;
    std::istringstream lines(a.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream l(line);
        std::vector<std::string> w;
        for (std::string s; l >> s;) w.push_back(s);
        if (w.size() != 26u || std::stol(w[1]) != 2) continue;
        for (int i = 12; i < 18; ++i) second[std::stol(w[0])].push_back(std::stol(w[size_t(i)]));
    }
    // Out of play before the join, in play after it to the stage's end.
    long joined = -1, lastInPlay = -1;
    for (const auto& [frame, f] : second) {
        if (f[0] == 2 && joined < 0) joined = frame;
        if (f[0] == 2) lastInPlay = frame;
    }
    EXPECT_GT(joined, 610);
    EXPECT_LT(joined, 800);
    EXPECT_GT(lastInPlay, 17000);
    // NOVI's own attacks while the keyboard is its pad: the bomb takes one of its bombs, and
    // its red comet (the second costume) circles its ship.
    ASSERT_TRUE(second.count(2190) && second.count(2210) && second.count(2080));
    EXPECT_EQ(second[2210][5], second[2190][5] - 1);
    HeadlessPicture pair;
    ASSERT_TRUE(pair.Load(a.dir + "/pair.png"));
    EXPECT_GT(GlowNear(pair, second[2080][1], second[2080][2], 100, true), 300);
    PlayRun b = Play("novi_pair_b", kPairKeys);
    ASSERT_TRUE(b.result.ran());
    EXPECT_EQ(b.text, a.text);
}

// From boot: ARCADE MODE, GAME START, NORMAL with the story on, MARVET (card 3) for player 1 alone.
// The tutorial runs before stage 1 with its own ship, NOVI: its script plays to the end (the
// comet's seven orbs the only player shots while it flies on the last page), nothing refuses or
// asserts, and stage 1 follows.
TEST(NoviPlay, TheStoryOnTutorialFliesNoviToItsEndAndStageOneFollows) {
    PlayRun a = Play("novi_tutorial",
                     "--frames 5200 --press 300:Return --press 420:Return --press 560:Return --press 600:Return "
                     "--press 720:Z --press 850:Z --press 940:Down --press 955:Down --press 970:Down --press 985:Z");
    ASSERT_TRUE(a.result.ran());
    EXPECT_EQ(a.result.summary.at("pending"), 0);
    long first = -1, last = -1, stage = -1;
    for (const TraceFrame& f : a.trace) {
        if (f.row == 18) {
            if (first < 0) first = f.frame;
            last = f.frame;
        }
        if (f.row == 2 && stage < 0) stage = f.frame;
    }
    ASSERT_GT(first, 0) << "no tutorial";
    // The script's frames: two comets, the bomb, the tension pages and the last comet.
    EXPECT_GE(last - first, 2 * (120 + 20 + 1 + 120 + 1 + 20) + 261 + 302 + 338 + 871 + 43);
    EXPECT_GT(stage, last);
    const TraceFrame comet = a.At(first + 1500);
    EXPECT_EQ(comet.shots, 7);
    EXPECT_EQ(comet.x, 30720) << "the tutorial's ship stands where its set-up put it";
    EXPECT_EQ(comet.y, -15360);
}

}  // namespace
