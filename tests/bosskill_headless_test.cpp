// Stages 1 and 2 played to their ends in the real program (vk_headless --start, an invulnerable
// ship): the ship flies to the middle of the field and taps the shot until the stage is over.
// Every boss must fall to it well inside its time limit, pay its kill score, run its
// destruction sequence and be followed by the results tally; the same script gives the same
// trace twice. In mid-fight the ship holds its fire for a moment and every boss is seen in a
// picture where the enemy list says it is, in its own colours (stage 2's also lit with shading,
// not washed out to white).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct PlayRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
    std::string dir;
    std::vector<HeadlessPicture> pictures;            // one per frame asked for
    std::vector<std::vector<HeadlessEnemy>> enemies;  // the enemy list of each of those frames
};

// Plays `args` with a trace, and a picture and the enemy list of each of `frames`.
PlayRun Play(const std::string& exe, const std::string& args, const std::vector<int>& frames) {
    PlayRun r;
    r.dir = std::filesystem::path(exe).parent_path().string();
    std::string extra = " --trace '" + r.dir + "/trace.txt'";
    for (int f : frames) {
        const std::string at = std::to_string(f) + ":'" + r.dir + "/f" + std::to_string(f);
        extra += " --shot " + at + ".png' --enemies " + at + ".txt'";
    }
    r.result = RunHeadless(args + extra, r.dir + "/lock", exe);
    r.text = HeadlessReadAll(r.dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    for (int f : frames) {
        r.pictures.emplace_back();
        EXPECT_TRUE(r.pictures.back().Load(r.dir + "/f" + std::to_string(f) + ".png")) << f;
        r.enemies.push_back(HeadlessEnemies(HeadlessReadAll(r.dir + "/f" + std::to_string(f) + ".txt")));
    }
    return r;
}

// The same command line twice at once, each in its own program folder. Both folders are made
// before either run starts: a runner copy still open for writing while the other run forks
// could not be started ("text file busy").
std::pair<PlayRun, PlayRun> PlayTwice(const std::string& name, const std::string& args, const std::vector<int>& frames) {
    const std::string exeA = ProgramFolder(name + "_a", true), exeB = ProgramFolder(name + "_b", true);
    std::pair<PlayRun, PlayRun> out;
    std::thread second([&] { out.second = Play(exeB, args, frames); });
    out.first = Play(exeA, args, frames);
    second.join();
    return out;
}

// One boss fight read from the trace: from the first frame at `arrival` (the boss is made
// there) to the end of the stretch that follows.
struct Fight {
    size_t arrival = 0;
    size_t kill = 0;    // the frame its kill score came (0 none)
    size_t tally = 0;   // the frame of the results bonus after it (0 none)
    long maxEffects = 0;  // the most effects in the 300 frames after the kill
};

// `killScore`: the least one frame's score rise that counts as the kill score (made while the
// boss's record still stands); the results bonus is a later rise of `bonus` or more, before
// `end`.
Fight ReadFight(const std::vector<TraceFrame>& t, long stage, long arrivalPos, long killScore, long bonus, size_t end) {
    Fight f;
    while (f.arrival < end && !(t[f.arrival].stage == stage && t[f.arrival].position >= arrivalPos)) ++f.arrival;
    for (size_t i = f.arrival + 1; i < end; ++i) {
        const long rise = t[i].score - t[i - 1].score;
        if (!f.kill && t[i].enemies >= 1 && rise >= killScore && rise < bonus) f.kill = i;
        if (f.kill && !f.tally && rise >= bonus) f.tally = i;
    }
    for (size_t i = f.kill; f.kill && i < std::min(end, f.kill + 300); ++i) f.maxEffects = std::max(f.maxEffects, t[i].effects);
    return f;
}

// The first frame from `from` on in section 2 of a live stage.
size_t SectionTwo(const std::vector<TraceFrame>& t, size_t from) {
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].position >= 0 && t[i].section == 2) return i;
    return t.size();
}
// The first frame from `from` on whose position is -1: the stage's entry has returned.
size_t StageOver(const std::vector<TraceFrame>& t, size_t from) {
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].position < 0) return i;
    return t.size();
}

// The boss of a picture's enemy list: the record of the large-enemy id counter with the most
// parts (null when there is none).
const HeadlessEnemy* Boss(const std::vector<HeadlessEnemy>& list) {
    const HeadlessEnemy* best = nullptr;
    for (const HeadlessEnemy& e : list)
        if (!e.small() && !e.parts.empty() && (!best || e.parts.size() > best->parts.size())) best = &e;
    return best;
}

// The boss is drawn where it is: at least `least` pixels of its colours (`pred`) in the 120 x 100
// box around its first part's screen point, and under a quarter as many in the box of the same
// size 220 pixels up or down the field (bullets and effects are about equally likely in both).
template <class Pred>
void ExpectBossSeen(const PlayRun& r, size_t shot, int least, Pred pred, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_LT(shot, r.pictures.size());
    const HeadlessPicture& p = r.pictures[shot];
    ASSERT_EQ(p.w, 640);
    const HeadlessEnemy* boss = Boss(r.enemies[shot]);
    ASSERT_NE(boss, nullptr) << "no boss in the enemy list";
    const int x = HeadlessScreenX(boss->parts[0].x), y = HeadlessScreenY(boss->parts[0].y);
    ASSERT_TRUE(x >= 140 && x < 500 && y >= 0 && y < 480) << x << "," << y << " is off the field";
    const int near = p.Count(x - 60, y - 50, x + 60, y + 50, pred);
    const int farY = y < 240 ? y + 220 : y - 220;
    const int far = p.Count(x - 60, farY - 50, x + 60, farY + 50, pred);
    EXPECT_GE(near, least) << "at " << x << "," << y;
    EXPECT_LT(far * 4, near) << "as much of its colour far from it";
}

// The boss is lit, not washed out: in the same box around its first part's screen point its
// own hue (`pred`, which must leave out near-white) is not outnumbered by near-white pixels
// (every channel 235 or more: a material lit far past full), and those pixels are shaded:
// their brightness spreads over at least `spread` levels between the tenth and the ninetieth
// percentile (faces that take the light differently, parts that stand apart).
struct LitCase {
    size_t shot;
    int spread;
    bool (*pred)(const uint8_t*);
    const char* what;
};
void ExpectBossLit(const PlayRun& r, const LitCase& c) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.shot, r.pictures.size());
    const HeadlessPicture& p = r.pictures[c.shot];
    const HeadlessEnemy* boss = Boss(r.enemies[c.shot]);
    ASSERT_NE(boss, nullptr) << "no boss in the enemy list";
    const int x = HeadlessScreenX(boss->parts[0].x), y = HeadlessScreenY(boss->parts[0].y);
    std::vector<double> luma;
    int white = 0;
    for (int yy = std::max(0, y - 50); yy < std::min(p.h, y + 50); ++yy)
        for (int xx = std::max(0, x - 60); xx < std::min(p.w, x + 60); ++xx) {
            const uint8_t* q = p.At(xx, yy);
            white += q[0] >= 235 && q[1] >= 235 && q[2] >= 235 ? 1 : 0;
            if (c.pred(q)) luma.push_back(0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2]);
        }
    ASSERT_FALSE(luma.empty()) << "none of its hue at " << x << "," << y;
    EXPECT_LT(white * 4, int(luma.size())) << "washed out to white at " << x << "," << y;
    std::sort(luma.begin(), luma.end());
    const double low = luma[luma.size() / 10], high = luma[luma.size() * 9 / 10];
    EXPECT_GE(high - low, c.spread) << "flat: brightness " << low << ".." << high;
}

// To the middle of the field (the ship starts 120 px left of it): the sideways move swings the
// aim, and a vertical move without the shot brings it back straight ahead.
const char kToTheMiddle[] = "--press 2300:Right:25 --press 2330:Up:13 --press 2343:Down:13";

// Stage 1: the mid-boss at 2250 breaks pool by pool (each pool pays its reward) and leaves the
// background loop long before its 6600-frame limit, the section's results follow; the end boss
// at 4850 falls (ST1B_KILL_SCORE, shown as a tenth, times the multiplier), explodes and the
// stage's results are tallied before the stage ends, long before its 7200-frame limit. The ship
// holds its fire for 40 frames before frames 3000 (the mid-boss above it: its red core lit dark
// in the slate hull) and 7600 (the end boss: its violet body and wings).
TEST(BossKill, StageOneBothBossesFallToAShipThatShootsAndTheResultsFollow) {
    const std::string script = std::string("--start 1:3 --devflags 0x40 --frames 10400 ") + kToTheMiddle +
                               " --mash 2400:2960:Z --mash 3002:7560:Z --mash 7602:10400:Z";
    auto runs = PlayTwice("kill_st1", script, {3000, 7600});
    const PlayRun& r = runs.first;
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    const std::vector<TraceFrame>& t = r.trace;
    ASSERT_GT(t.size(), 10000u);

    const size_t sectionTwo = SectionTwo(t, 0);
    ASSERT_LT(sectionTwo, t.size());
    const Fight mid = ReadFight(t, 1, 2250, 500000, 5000000, sectionTwo);
    ASSERT_LT(mid.arrival, sectionTwo);
    int pools = 0;
    for (size_t i = mid.arrival + 1; i < sectionTwo; ++i) {
        const long rise = t[i].score - t[i - 1].score;
        pools += rise >= 500000 && rise < 5000000 ? 1 : 0;
    }
    EXPECT_GE(pools, 3) << "pool rewards";
    ASSERT_GT(mid.kill, 0u);
    EXPECT_GT(mid.tally, mid.kill) << "no results tally after the mid-boss";
    EXPECT_LT(long(sectionTwo - mid.arrival), 6600) << "the mid-boss left by time-out";

    const size_t over = StageOver(t, sectionTwo);
    ASSERT_LT(over, t.size()) << "the stage did not end";
    const Fight boss = ReadFight(t, 1, 4850, 300000, 5000000, over);
    ASSERT_LT(boss.arrival, over);
    ASSERT_GT(boss.kill, boss.arrival) << "no kill score from the end boss";
    EXPECT_GE(boss.maxEffects, 30) << "no destruction sequence";
    EXPECT_GT(boss.tally, boss.kill) << "no results tally after the end boss";
    EXPECT_LT(long(over - boss.arrival), 7200) << "the end boss left by time-out";
    for (size_t i = boss.arrival; i < over; ++i) EXPECT_EQ(t[i].lives, 3) << t[i].frame;
    ExpectBossSeen(r, 0, 300, [](const uint8_t* q) { return q[0] > 100 && q[0] < 200 && q[1] < 80 && q[2] < 50; },
                   "the mid-boss's core");
    ExpectBossSeen(r, 1, 3000, [](const uint8_t* q) { return q[2] > q[1] + 40 && q[0] > q[1] + 20; },
                   "the end boss's violet");

    const PlayRun& b = runs.second;
    ASSERT_TRUE(b.result.ran()) << b.result.output;
    EXPECT_EQ(r.text, b.text) << "two runs of one script differ";
}

// Stage 2: boss21 (made at 1870) loses its segments (each pays) and falls, the section's results
// follow; boss22 (made at 4700) loses its pods and falls, explodes, and the stage's results are
// tallied before the stage ends. The ship holds its fire for 40 frames before frames 4200
// (boss21's three machines in a row above it: slate wings, red pods, brown arms, green guns)
// and 8600 (boss22: a faceted magenta cross), each in its own colours and shaded.
TEST(BossKill, StageTwoBothBossesFallToAShipThatShootsAndTheResultsFollow) {
    const std::string script = "--start 2:3 --devflags 0x40 --frames 11400 --press 400:Right:25 --press 430:Up:13 "
                               "--press 443:Down:13 --mash 500:4160:Z --mash 4202:8560:Z --mash 8602:11400:Z";
    auto runs = PlayTwice("kill_st2", script, {4200, 8600});
    const PlayRun& r = runs.first;
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    const std::vector<TraceFrame>& t = r.trace;
    ASSERT_GT(t.size(), 11000u);

    const size_t sectionTwo = SectionTwo(t, 0);
    ASSERT_LT(sectionTwo, t.size());
    const Fight first = ReadFight(t, 2, 1870, 300000, 5000000, sectionTwo);
    ASSERT_GT(first.kill, first.arrival) << "no segment of boss21 paid";
    EXPECT_GT(first.tally, first.kill) << "no results tally after boss21";

    const size_t over = StageOver(t, sectionTwo);
    ASSERT_LT(over, t.size()) << "the stage did not end";
    const Fight second = ReadFight(t, 2, 4700, 300000, 5000000, over);
    ASSERT_GT(second.kill, second.arrival) << "nothing of boss22 paid";
    EXPECT_GT(second.tally, second.kill) << "no results tally after boss22";
    long biggest = 0;
    size_t at = 0;
    for (size_t i = second.arrival + 1; i < second.tally; ++i)
        if (t[i].score - t[i - 1].score > biggest) biggest = t[i].score - t[i - 1].score, at = i;
    EXPECT_GE(biggest, 1000000) << "no kill score from boss22";
    long effects = 0;
    for (size_t i = at; i < std::min(over, at + 300); ++i) effects = std::max(effects, t[i].effects);
    EXPECT_GE(effects, 30) << "no destruction sequence";
    // boss21: the slate blue-grey of its wings and hulls (not the scenery's saturated blue boxes
    // nor the teal channels between them); boss22: the magenta of its body and vanes.
    const LitCase lit[] = {
        {0, 25,
         [](const uint8_t* q) {
             return q[2] >= q[0] + 25 && q[2] <= q[0] + 65 && q[1] >= q[0] && q[1] < q[0] + 35 && q[2] < 200;
         },
         "boss21's slate machines"},
        {1, 40,
         [](const uint8_t* q) { return q[0] > q[1] + 40 && q[2] > q[1] + 20 && std::min({q[0], q[1], q[2]}) < 200; },
         "boss22's magenta body"},
    };
    ExpectBossSeen(r, 0, 1500, lit[0].pred, lit[0].what);
    ExpectBossSeen(r, 1, 2000, lit[1].pred, lit[1].what);
    for (const LitCase& c : lit) ExpectBossLit(r, c);

    const PlayRun& b = runs.second;
    ASSERT_TRUE(b.result.ran()) << b.result.output;
    EXPECT_EQ(r.text, b.text) << "two runs of one script differ";
}

}  // namespace
