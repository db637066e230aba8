// Stage 3's puzzle mid-boss in the real program (vk_headless --start 3:3, an invulnerable ship):
// the rule banner comes up over the scenery, then the player's first moves: three summon
// specials steered onto the lowest row of the columns of kind-2 blocks (no plain shot breaks
// them) break them as they fall in, and the rows that come together in one kind clear
// themselves and pay. A longer script solves the puzzle and plays the stage on through the twins
// to its end. The same script gives the same trace twice.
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

// The fight opens at frame 2733 with the ship at x -120, y -192. A sideways move is followed
// by 13 frames up and 13 down without the shot, which brings the aim back straight ahead; "Z"
// held 68 frames is the summon special: it opens after 38 frames, is steered up 24 frames
// (9 px a frame from 54 px above the ship) onto the lowest row (y 78) and let go there.
const char kFirstMoves[] =
    "--press 2740:Right:35 --press 2775:Up:13 --press 2788:Down:13 --press 2803:Z:68 --press 2843:Up:24 "  // column 2
    "--press 2996:Right:21 --press 3017:Up:13 --press 3030:Down:13 --press 3045:Z:68 --press 3085:Up:24 "  // column 3
    "--press 3309:Left:21 --press 3330:Up:13 --press 3343:Down:13 --press 3358:Z:68 --press 3398:Up:24";   // column 2
// The play goes on from the first moves to break and clear most of the board: at about frame
// 7830 a cascade of rows clears 26 blocks within a few frames, each with its ring, shards and a
// 64-point burst, over the full board, its bullets and the plate works.
const char kCascadeMoves[] =
    "--press 3665:Right:21 --press 3686:Up:13 --press 3699:Down:13 --press 3714:Z:68 "
    "--press 3754:Up:24 --press 3907:Left:21 --press 3928:Up:13 --press 3941:Down:13 "
    "--press 3956:Z:68 --press 3996:Up:24 --press 4164:Left:41 --press 4205:Up:13 "
    "--press 4218:Down:13 --press 4233:Z:1 --press 4311:Z:68 --press 4351:Up:24 "
    "--press 4568:Right:41 --press 4609:Up:13 --press 4622:Down:13 --press 4637:Z:58 "
    "--press 4677:Up:14 --press 4895:Left:41 --press 4936:Up:13 --press 4949:Down:13 "
    "--press 4964:Z:58 --press 5004:Up:14 --press 5232:Right:41 --press 5273:Up:13 "
    "--press 5286:Down:13 --press 5301:Z:58 --press 5341:Up:14 --press 5529:Left:20 "
    "--press 5549:Up:13 --press 5562:Down:13 --press 5577:Z:58 --press 5617:Up:14 "
    "--press 5747:Right:41 --press 5788:Up:13 --press 5801:Down:13 --press 5816:Z:1 "
    "--press 5871:Z:1 --press 5926:Z:58 --press 5966:Up:14 --press 6109:Left:41 "
    "--press 6150:Up:13 --press 6163:Down:13 --press 6178:Z:1 --press 6233:Z:1 "
    "--press 6288:Z:1 --press 6400:Z:1 --press 6455:Left:21 --press 6476:Up:13 "
    "--press 6489:Down:13 --press 6504:Z:1 --press 6559:Z:48 --press 6599:Up:4 "
    "--press 6719:Z:1 --press 6774:Z:1 --press 6829:Right:62 --press 6891:Up:13 "
    "--press 6904:Down:13 --press 6919:Z:1 --press 6964:Z:1 --press 7004:Left:41 "
    "--press 7045:Up:13 --press 7058:Down:13 --press 7073:Z:1 --press 7113:Z:1 "
    "--press 7153:Z:1 --press 7189:Left:21 --press 7210:Up:13 --press 7223:Down:13 "
    "--press 7238:Z:1 --press 7278:Z:1 --press 7318:Z:1 --press 7358:Right:21 "
    "--press 7379:Up:13 --press 7392:Down:13 --press 7407:Z:1 --press 7627:Left:21 "
    "--press 7648:Up:13 --press 7661:Down:13 --press 7676:Z:1 --press 7716:Z:1 "
    "--press 7756:Z:48 --press 7796:Up:4 --press 7908:Right:21 --press 7929:Up:13 "
    "--press 7942:Down:13 --press 7957:Z:1 ";
constexpr int kFrames = 3700;
// The rule banner at kBannerShot; kBareShot is whole rounds of the mid-boss's 46-position
// background loop before it: the same scenery before the banner came.
constexpr int kBareShot = 2420, kBannerShot = 2650;

struct PlayRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
};

PlayRun Play(const std::string& exe, const std::string& args) {
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    PlayRun r;
    // Logic-only: only the frames a test saves are drawn (the trace is a drawn run's).
    r.result = RunHeadless("--logic-only " + args + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

// The same script twice at once, each in its own program folder (`name`_a and _b); the first run
// also gets `firstOnly(dir)`, given its folder (the pictures it saves, which the second does not
// need). Both folders are made before either run starts: a runner copy still open for writing
// while the other run forks could not be started ("text file busy").
template <class Extra>
std::pair<PlayRun, PlayRun> PlayTwice(const std::string& name, const std::string& script, Extra firstOnly) {
    const std::string exeA = ProgramFolder(name + "_a", true), exeB = ProgramFolder(name + "_b", true);
    std::pair<PlayRun, PlayRun> runs;
    std::thread second([&] { runs.second = Play(exeB, script); });
    runs.first = Play(exeA, script + firstOnly(std::filesystem::path(exeA).parent_path().string()));
    second.join();
    return runs;
}

TEST(Stage3Play, ThePuzzleShowsItsRulesAndTheSpecialBreaksTheRedBlocksIntoClearingRows) {
    const std::string script =
        "--start 3:3 --devflags 0x40 --frames " + std::to_string(kFrames) + " " + kFirstMoves;
    std::string dir;
    const auto runs = PlayTwice("st3play", script, [&](const std::string& at) {
        dir = at;
        return " --shot " + std::to_string(kBareShot) + ":'" + dir + "/bare.png' --shot " +
               std::to_string(kBannerShot) + ":'" + dir + "/banner.png'";
    });
    const PlayRun& r = runs.first;
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0) << r.result.output;
    const std::vector<TraceFrame>& t = r.trace;
    ASSERT_GT(t.size(), size_t(kFrames - 200));

    // Before the first move nothing is broken; after the three specials the broken blocks and
    // the cleared rows have paid: a cleared block pays five times a broken one, so a rise of
    // 10000 or more in one frame is a row clearing.
    long before = -1, clearing = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].frame == 2740) before = t[i].score;
        if (t[i].frame > 2740) clearing = std::max(clearing, t[i].score - t[i - 1].score);
        if (t[i].position >= 0) {
            EXPECT_EQ(t[i].lives, 3) << t[i].frame;
        }
    }
    ASSERT_GE(before, 0);
    EXPECT_GE(clearing, 10000) << "no row cleared";
    EXPECT_GT(t.back().score, before + 100000);
    EXPECT_GT(t.back().enemies, 16) << "the deal did not fill the board again";

    // The banner's two boxes stand where the bare scenery was; the floor below them is the same.
    HeadlessPicture bare, banner;
    ASSERT_TRUE(bare.Load(dir + "/bare.png"));
    ASSERT_TRUE(banner.Load(dir + "/banner.png"));
    ASSERT_EQ(banner.w, 640);
    EXPECT_GT(banner.Differing(bare, 180, 228, 316, 286, 40), 3000) << "no white-block box";
    EXPECT_GT(banner.Differing(bare, 326, 228, 466, 286, 40), 5000) << "no red-block box";
    EXPECT_LT(banner.Differing(bare, 160, 330, 400, 370, 40), 200) << "not the same scenery";

    const PlayRun& b = runs.second;
    ASSERT_TRUE(b.result.ran()) << b.result.output;
    EXPECT_EQ(r.text, b.text) << "two runs of one script differ";
}

}  // namespace

// The cascade's frame fills more draw records than any other of the stage; the program draws it
// and plays on (a full record buffer would stop it).
TEST(Stage3Play, ACascadeOfClearingRowsIsDrawnAndThePlayGoesOn) {
    const std::string exe = ProgramFolder("st3cascade", true);
    const PlayRun r = Play(exe, std::string("--start 3:3 --devflags 0x40 --frames 8300 ") + kFirstMoves + " " +
                                    kCascadeMoves);
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("exit"), 0) << "the program stopped before the window closed";
    EXPECT_EQ(r.result.summary.at("asserts"), 0);
    EXPECT_EQ(r.result.summary.at("leaks"), 0);
    EXPECT_GT(r.trace.size(), size_t(8200)) << "the run ended before it passed the cascade";
}

namespace {

// The puzzle solved, and the twins shot down. The moves follow one rule from the opening of the
// fight: a column whose lowest block is kind 2 gets a summon special steered onto that block (one
// summon at a time; it breaks the kind-2 blocks that fall in after it too), a column whose lowest
// block is kind 1 gets plain shots, pressed every other frame, until its lowest block is of
// another kind, and a column resting on kind 3 is left alone. Each move starts with the sideways
// flight to the column and the aim brought back straight. Once every column rests on kind 3
// that row clears, so no kind-3 block is ever stranded: the board is empty at frame 7357, long
// before the time limit (which runs out at about frame 11730). Then the ship goes to the middle
// and fires plain shots to the end: at the small enemies of the second section, then at the
// twins, which come in at about frame 9900 and fall at about 15470; the results follow and the
// stage ends at about 16450 (trace frames), when the next pass of the stage starts.
const char kSolveMoves[] =
    "--press 2736:Right:35 --press 2772:Up:12 --press 2784:Down:12 --press 2797:Z:63 "
    "--press 2836:Up:24 --press 2865:Left:20 --press 2886:Up:10 --press 2896:Down:10 "
    "--mash 2907:2961:Z --press 2965:Left:21 --press 2987:Up:11 --press 2998:Down:11 "
    "--mash 3010:3096:Z --press 3101:Z:63 --press 3140:Up:24 --mash 3220:3232:Z --press 3284:Z:63 "
    "--press 3323:Up:24 --press 3352:Right:41 --press 3394:Up:12 --press 3406:Down:12 "
    "--mash 3419:3445:Z --press 3449:Left:41 --press 3491:Up:12 --press 3503:Down:12 "
    "--mash 3516:3546:Z --press 3552:Z:63 --press 3591:Up:24 --press 3636:Right:21 "
    "--press 3658:Up:10 --press 3668:Down:10 --mash 3679:3689:Z --press 3693:Left:21 "
    "--press 3715:Up:10 --press 3725:Down:10 --mash 3736:3770:Z --press 3773:Right:21 "
    "--press 3795:Up:10 --press 3805:Down:10 --press 3816:Z:63 --press 3855:Up:24 --mash 3935:4097:Z "
    "--press 4101:Right:20 --press 4122:Up:10 --press 4132:Down:10 --press 4143:Z:63 "
    "--press 4182:Up:24 --press 4326:Z:63 --press 4365:Up:24 --press 4509:Z:53 --press 4548:Up:14 "
    "--press 4682:Z:53 --press 4721:Up:14 --press 4853:Right:21 --press 4875:Up:11 "
    "--press 4886:Down:11 --press 4898:Z:53 --press 4937:Up:14 --press 5071:Z:53 --press 5110:Up:14 "
    "--mash 5132:5148:Z --mash 5210:5236:Z --press 5244:Z:53 --press 5283:Up:14 --mash 5356:5366:Z "
    "--press 5417:Z:53 --press 5456:Up:14 --press 5607:Left:21 --press 5629:Up:11 "
    "--press 5640:Down:11 --mash 5652:5666:Z --press 5669:Right:21 --press 5691:Up:11 "
    "--press 5702:Down:11 --mash 5714:5724:Z --press 5817:Left:62 --press 5880:Up:12 "
    "--press 5892:Down:12 --mash 5905:5933:Z --press 5936:Right:41 --press 5978:Up:12 "
    "--press 5990:Down:12 --press 6003:Z:53 --press 6042:Up:14 --press 6061:Left:20 "
    "--press 6082:Up:10 --press 6092:Down:10 --mash 6103:6113:Z --press 6176:Z:53 --press 6215:Up:14 "
    "--press 6347:Left:21 --press 6369:Up:11 --press 6380:Down:11 --press 6392:Z:43 "
    "--press 6431:Up:4 --press 6553:Right:62 --press 6616:Up:12 --press 6628:Down:12 "
    "--press 6641:Z:43 --press 6680:Up:4 --press 6804:Z:43 --press 6843:Up:4 --mash 6873:6879:Z "
    "--press 6965:Left:21 --press 6987:Up:10 --press 6997:Down:10 --press 7008:Z:43 "
    "--press 7047:Up:4 --mash 7059:7073:Z --press 7169:Left:20 --press 7190:Up:10 "
    "--press 7200:Down:10 --press 7211:Z:43 --press 7250:Up:4 --mash 7262:7270:Z "
    "--press 7831:Right:10 --press 7842:Up:5 --press 7847:Down:5 --mash 7853:15599:Z ";
constexpr int kSolveFrames = 16700;
// The board in mid-fight (blocks of both breakable kinds, the grid lines below them, two orbs over
// them) and the twins (the knight on the left, the crab on the right).
constexpr int kGridShot = 3600, kTwinShot = 11000;

int CountPixels(const HeadlessPicture& p, int x0, int y0, int x1, int y1, bool (*match)(int r, int g, int b)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            n += match(c[0], c[1], c[2]) ? 1 : 0;
        }
    return n;
}
// The grid's teal, not the brighter cyan of the needle bullets (64, 216, 255).
bool GridCyan(int r, int g, int b) { return b > 140 && b < 200 && g > 110 && g < 180 && r < 100; }
bool BlockRed(int r, int g, int b) { return r > 190 && g < 70 && b < 70; }
bool White(int r, int g, int b) { return r > 230 && g > 230 && b > 230; }
bool SteelBlue(int r, int g, int b) { return b > 170 && b > r + 50 && g > r + 10 && r < 150; }
bool Orange(int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 90; }

}  // namespace

// The whole stage from the puzzle on with one key script: the puzzle solved well inside its time
// limit, the second section with its six rounds of the background loop, the twins shot down from
// the middle, the results and the end of the stage; two runs at once give the same trace.
TEST(Stage3Play, ThePuzzleIsSolvedAndTheTwinsAreShotDownToTheResults) {
    const std::string script = "--start 3:3 --devflags 0x40 --frames " + std::to_string(kSolveFrames) + " " + kSolveMoves;
    std::string dir;
    const auto runs = PlayTwice("st3solve", script, [&](const std::string& at) {
        dir = at;
        return " --shot " + std::to_string(kGridShot) + ":'" + dir + "/grid.png' --shot " +
               std::to_string(kTwinShot) + ":'" + dir + "/twins.png' --enemies " + std::to_string(kTwinShot) +
               ":'" + dir + "/twins.txt'";
    });
    const PlayRun& r = runs.first;
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("exit"), 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("leaks"), 0);
    const std::vector<TraceFrame>& t = r.trace;
    ASSERT_GT(t.size(), size_t(16500));

    // The puzzle: every one of its 168 blocks is gone (the boss is the only enemy left) while its
    // time limit still runs, so it was solved; a time-out would break the last blocks itself at
    // about frame 11730. The blocks pay as they go: a row clear pays 10,000 a block at least.
    long solvedAt = -1, secondFrom = -1, scoreAtFight = -1;
    for (const TraceFrame& f : t) {
        if (f.section == 1 && f.frame == 2733) scoreAtFight = f.score;
        if (f.section == 1 && f.frame >= 3000 && f.enemies == 1 && solvedAt < 0) solvedAt = f.frame;
        if (f.section == 2 && f.position >= 0 && secondFrom < 0) secondFrom = f.frame;
    }
    ASSERT_GT(solvedAt, 0) << "the board was never emptied";
    EXPECT_LT(solvedAt, 11000) << "the board was emptied by the time-out, not solved";
    ASSERT_GT(secondFrom, solvedAt) << "the second section never came";
    ASSERT_GE(scoreAtFight, 0);
    long atSolve = 0;
    for (const TraceFrame& f : t)
        if (f.frame == solvedAt) atSolve = f.score;
    EXPECT_GT(atSolve - scoreAtFight, 40 * 10000) << "the kind-3 rows paid nothing";

    // The second section: the background loop goes round six times (position 2500 back to 2200)
    // before the section runs on to the twins' arena.
    int rounds = 0;
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].section == 2 && t[i - 1].position >= 2400 && t[i - 1].position < 2600 &&
            t[i].position >= 0 && t[i].position < t[i - 1].position - 200)
            ++rounds;
    EXPECT_EQ(rounds, 6);

    // The twins (they come at position 2750): both in the field, then one kill score (5,000,000
    // times the multiplier, paid once for the pair, a tenth of it on the score) in section 2; the
    // field empties, the results pay and the stage ends.
    size_t kill = 0, twinsIn = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].section != 2 || t[i].position < 0) continue;
        if (!twinsIn && t[i].position >= 2750 && t[i].enemies == 2) twinsIn = i;
        if (twinsIn && t[i - 1].enemies > 0 && t[i].score - t[i - 1].score >= 500000) {
            EXPECT_EQ(kill, 0u) << "a second kill score at frame " << t[i].frame;
            if (!kill) kill = i;
        }
    }
    ASSERT_GT(twinsIn, 0u) << "the twins never came";
    ASSERT_GT(kill, twinsIn) << "the twins were not shot down";
    long after = -1, endedAt = -1;
    for (size_t i = kill + 1; i < t.size() && endedAt < 0; ++i) {
        if (t[i].position < 0) endedAt = t[i].frame;
        else if (t[i].enemies == 0 && after < 0) after = t[i].frame;
    }
    EXPECT_GT(after, 0) << "the field did not empty after the twins";
    ASSERT_GT(endedAt, 0) << "the stage did not end after the twins";
    long atEnd = 0;
    for (const TraceFrame& f : t)
        if (f.frame < endedAt && f.stage == 3) atEnd = f.score;
    EXPECT_GT(atEnd, t[kill].score + 1000000) << "the results paid nothing";
    for (const TraceFrame& f : t) {
        if (f.position >= 0) {
            EXPECT_EQ(f.lives, 3) << f.frame;
        }
    }

    HeadlessPicture grid, twins;
    ASSERT_TRUE(grid.Load(dir + "/grid.png"));
    ASSERT_TRUE(twins.Load(dir + "/twins.png"));
    ASSERT_EQ(grid.w, 640);
    ASSERT_EQ(twins.w, 640);
    EXPECT_GT(CountPixels(grid, 150, 240, 490, 340, GridCyan), 200) << "no grid lines below the blocks";
    // The grid lines are over a thousand pixels there; a few dozen blended bullet edges are not one.
    EXPECT_LT(CountPixels(twins, 150, 240, 490, 340, GridCyan), 200) << "grid lines outlived the puzzle";
    EXPECT_GT(CountPixels(grid, 150, 0, 490, 240, BlockRed), 6000) << "no red blocks";
    EXPECT_GT(CountPixels(grid, 150, 0, 490, 240, White), 6000) << "no white blocks";
    EXPECT_GT(CountPixels(grid, 220, 60, 260, 100, White), 150) << "no orb on the left";
    EXPECT_GT(CountPixels(grid, 380, 60, 420, 100, White), 100) << "no orb on the right";
    // Each twin is drawn where the enemy list puts it, in its own colours: the knight steel blue,
    // the crab orange, in the 120 x 100 box around its screen point.
    const std::vector<HeadlessEnemy> pair = HeadlessEnemies(HeadlessReadAll(dir + "/twins.txt"));
    ASSERT_EQ(pair.size(), 2u);
    int knight = 0, crab = 0;
    for (const HeadlessEnemy& e : pair) {
        ASSERT_FALSE(e.parts.empty());
        const int x = HeadlessScreenX(e.parts[0].x), y = HeadlessScreenY(e.parts[0].y);
        knight = std::max(knight, CountPixels(twins, std::max(0, x - 60), std::max(0, y - 50), std::min(640, x + 60),
                                              std::min(480, y + 50), SteelBlue));
        crab = std::max(crab, CountPixels(twins, std::max(0, x - 60), std::max(0, y - 50), std::min(640, x + 60),
                                          std::min(480, y + 50), Orange));
    }
    EXPECT_GT(knight, 700) << "no steel-blue knight where a twin is";
    EXPECT_GT(crab, 1500) << "no orange crab where a twin is";

    const PlayRun& b = runs.second;
    ASSERT_TRUE(b.result.ran()) << b.result.output;
    EXPECT_EQ(r.text, b.text) << "two runs of one script differ";
}
