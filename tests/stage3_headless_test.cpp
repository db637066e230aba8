// Stage 3's puzzle mid-boss in the real program (vk_headless --start 3:3, an invulnerable ship):
// the rule banner comes up over the scenery, then the player's first moves: three summon
// specials steered onto the lowest row of the columns of kind-2 blocks (no plain shot breaks
// them) break them as they fall in, and the rows that come together in one kind clear
// themselves and pay. The same script gives the same trace twice.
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
    r.result = RunHeadless(args + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TEST(Stage3Play, ThePuzzleShowsItsRulesAndTheSpecialBreaksTheRedBlocksIntoClearingRows) {
    const std::string script =
        "--start 3:3 --devflags 0x40 --frames " + std::to_string(kFrames) + " " + kFirstMoves;
    // Both program folders are made before either run starts: a runner copy still open for
    // writing while the other run forks could not be started ("text file busy").
    const std::string exeA = ProgramFolder("st3play_a", true), exeB = ProgramFolder("st3play_b", true);
    const std::string dir = std::filesystem::path(exeA).parent_path().string();
    const std::string shots = " --shot " + std::to_string(kBareShot) + ":'" + dir + "/bare.png' --shot " +
                              std::to_string(kBannerShot) + ":'" + dir + "/banner.png'";
    std::pair<PlayRun, PlayRun> runs;
    std::thread second([&] { runs.second = Play(exeB, script); });
    runs.first = Play(exeA, script + shots);
    second.join();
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
        if (t[i].position >= 0) EXPECT_EQ(t[i].lives, 3) << t[i].frame;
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

// After the board, the ship moves to the middle (x 0, the aim brought back) and fires plain
// shots, pressed every other frame, at the twins until they are down: they come in at frame
// 14320 or so and fall at about 19870, the results follow and the stage ends at about 20480
// (trace frames; the presented frames run ahead of them), then the next pass of the stage starts.
const char kTwinMoves[] = "--press 12300:Right:10 --press 12310:Up:13 --press 12323:Down:13 --mash 12400:20000:Z";
constexpr int kTwinFrames = 20900;
// The board in mid-fight (blocks, the grid lines below them, two orbs over them) and the twins
// (the knight above, the crab below it, both over the middle of the field).
constexpr int kGridShot = 5000, kTwinShot = 15000;

int CountPixels(const HeadlessPicture& p, int x0, int y0, int x1, int y1, bool (*match)(int r, int g, int b)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            n += match(c[0], c[1], c[2]) ? 1 : 0;
        }
    return n;
}
bool GridCyan(int r, int g, int b) { return b > 150 && g > 110 && r < 90; }
bool BlockRed(int r, int g, int b) { return r > 190 && g < 70 && b < 70; }
bool White(int r, int g, int b) { return r > 230 && g > 230 && b > 230; }
bool SteelBlue(int r, int g, int b) { return b > 170 && b > r + 50 && g > r + 10 && r < 150; }
bool Orange(int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 90; }

}  // namespace

// The whole stage from the puzzle on with one key script: the board broken down to its last
// blocks, the second section, the twins shot down from the middle, the results and the end of
// the stage; two runs at once give the same trace.
TEST(Stage3Play, TheBoardIsBrokenDownAndTheTwinsAreShotDownToTheResults) {
    const std::string script = "--start 3:3 --devflags 0x40 --frames " + std::to_string(kTwinFrames) + " " +
                               kFirstMoves + " " + kCascadeMoves + " " + kTwinMoves;
    const std::string exeA = ProgramFolder("st3twins_a", true), exeB = ProgramFolder("st3twins_b", true);
    const std::string dir = std::filesystem::path(exeA).parent_path().string();
    const std::string shots = " --shot " + std::to_string(kGridShot) + ":'" + dir + "/grid.png' --shot " +
                              std::to_string(kTwinShot) + ":'" + dir + "/twins.png'";
    std::pair<PlayRun, PlayRun> runs;
    std::thread second([&] { runs.second = Play(exeB, script); });
    runs.first = Play(exeA, script + shots);
    second.join();
    const PlayRun& r = runs.first;
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("exit"), 0);
    EXPECT_EQ(r.result.summary.at("asserts"), 0) << r.result.output;
    EXPECT_EQ(r.result.summary.at("leaks"), 0);
    const std::vector<TraceFrame>& t = r.trace;
    ASSERT_GT(t.size(), size_t(20500));

    // The board: after the cascade only the boss and seven of its 168 blocks are left.
    long fewest = 1000, secondFrom = -1;
    for (const TraceFrame& f : t) {
        if (f.section == 1 && f.frame >= 8000 && f.frame <= 9500) fewest = std::min(fewest, f.enemies);
        if (f.section == 2 && secondFrom < 0) secondFrom = f.frame;
    }
    EXPECT_LE(fewest, 8) << "the board was not broken down";
    ASSERT_GT(secondFrom, 0) << "the second section never came";

    // The twins: both in the field, then one kill score (5,000,000 times the multiplier, paid
    // once for the pair) in section 2; the field empties, the results pay and the stage ends.
    size_t kill = 0, twinsIn = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].section != 2 || t[i].position < 0) continue;
        if (!twinsIn && t[i].enemies == 2) twinsIn = i;
        if (t[i - 1].enemies > 0 && t[i].score - t[i - 1].score >= 2500000) {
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
    EXPECT_EQ(CountPixels(twins, 150, 240, 490, 340, GridCyan), 0) << "grid lines outlived the puzzle";
    EXPECT_GT(CountPixels(grid, 150, 0, 490, 240, BlockRed), 8000) << "no red blocks";
    EXPECT_GT(CountPixels(grid, 150, 0, 490, 240, White), 6000) << "no white blocks";
    EXPECT_GT(CountPixels(grid, 220, 60, 260, 100, White), 150) << "no orb on the left";
    EXPECT_GT(CountPixels(grid, 380, 60, 420, 100, White), 100) << "no orb on the right";
    EXPECT_GT(CountPixels(twins, 260, 10, 380, 100, SteelBlue), 400) << "no steel-blue knight";
    EXPECT_GT(CountPixels(twins, 270, 130, 390, 200, Orange), 1200) << "no orange crab";

    const PlayRun& b = runs.second;
    ASSERT_TRUE(b.result.ran()) << b.result.output;
    EXPECT_EQ(r.text, b.text) << "two runs of one script differ";
}
