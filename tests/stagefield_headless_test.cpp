// What the player sees of the stages in the real program (vk_headless --start, an invulnerable
// ship): the scenery through the flying background camera and the play field (the
// ship, the bosses) through the field camera, both in the same picture.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct Picture : HeadlessPicture {
    // Mean brightness and mean absolute difference from it over a rectangle.
    void Luma(int x0, int y0, int x1, int y1, double* mean, double* spread) const {
        std::vector<double> l;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* q = At(x, y);
                l.push_back(0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2]);
            }
        *mean = *spread = 0;
        for (double v : l) *mean += v / double(l.size());
        for (double v : l) *spread += std::abs(v - *mean) / double(l.size());
    }
};

// Plays `start` up to `last` (at least the last shot frame) with `input` on the command line
// and loads the pictures (shots[i] at frames[i]). The run must end as the window closes, with
// no soft assertion and nothing leaked.
std::vector<Picture> Shots(const std::string& name, const std::string& start, const std::vector<int>& frames,
                           const std::string& input = "", int last = 0) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    std::string args = "--start " + start + " --devflags 0x40 --frames " + std::to_string(std::max(last, frames.back()));
    for (int f : frames) args += " --shot " + std::to_string(f) + ":'" + dir + "/f" + std::to_string(f) + ".png'";
    const HeadlessResult r = RunHeadless(args + " " + input, dir + "/lock", exe);
    EXPECT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    if (r.ran()) {
        EXPECT_EQ(r.summary.at("exit"), 0) << "the program stopped before the window closed";
        EXPECT_EQ(r.summary.at("asserts"), 0);
        EXPECT_EQ(r.summary.at("leaks"), 0);
    }
    std::vector<Picture> out(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(out[i].Load(dir + "/f" + std::to_string(frames[i]) + ".png")) << frames[i];
    return out;
}

// The ship at its start place, low in the field: the bright green of its wings.
int ShipPixels(const Picture& p) {
    return p.Count(180, 330, 290, 430, [](const uint8_t* q) { return q[1] > 150 && q[1] > q[0] + 50; });
}

// Stage 1 from position 600 to 2700 (frames 900 and 1500 are about 730 and 1330): ground with
// detail over the whole upper field, not a wash of one colour, and the ship over it.
TEST(StageFieldPicture, StageOneShowsItsGroundAndTheShipTogether) {
    const std::vector<Picture> shots = Shots("st1_field", "1:3", {900, 1500});
    ASSERT_EQ(shots.size(), 2u);
    for (const Picture& p : shots) {
        ASSERT_EQ(p.w, 640);
        double mean = 0, spread = 0;
        p.Luma(150, 20, 490, 320, &mean, &spread);
        EXPECT_GT(spread, 6.0);
        EXPECT_GT(mean, 25.0);
        EXPECT_LT(mean, 220.0);
        EXPECT_GT(ShipPixels(p), 40);
    }
}

// Stage 1 at frame 1600 with no input: a line of the light-blue box enemies comes down over the
// dark green ground. Each one inside the field must be bright enough to read, not a dim shade of
// the ground: most of the 21 x 21 pixels around its screen point have a channel above 150 (the
// ground there has none).
TEST(StageFieldPicture, StageOneSmallEnemiesAreBrightWhereTheyAre) {
    const std::string exe = ProgramFolder("st1_small", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const HeadlessResult r = RunHeadless("--start 1:3 --devflags 0x40 --frames 1602 --shot 1600:'" + dir +
                                             "/f.png' --enemies 1600:'" + dir + "/f.txt'",
                                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("asserts"), 0);
    HeadlessPicture p;
    ASSERT_TRUE(p.Load(dir + "/f.png"));
    ASSERT_EQ(p.w, 640);
    int seen = 0;
    for (const HeadlessEnemy& e : HeadlessEnemies(HeadlessReadAll(dir + "/f.txt"))) {
        if (!e.small() || e.parts.empty()) continue;
        const int x = HeadlessScreenX(e.parts[0].x), y = HeadlessScreenY(e.parts[0].y);
        if (x < 170 || x >= 470 || y < 30 || y >= 450) continue;
        ++seen;
        const int bright = p.Count(x - 10, y - 10, x + 11, y + 11, [](const uint8_t* q) {
            return std::max({q[0], q[1], q[2]}) > 150;
        });
        EXPECT_GT(bright, 220) << "the enemy " << e.id << " at " << x << "," << y << " is dim";
    }
    EXPECT_GE(seen, 5) << "the enemies were not in the field";
    // The ground right of the line, away from every enemy, stays below that.
    EXPECT_LT(p.Count(380, 240, 480, 360, [](const uint8_t* q) { return std::max({q[0], q[1], q[2]}) > 150; }), 200);
}

// Stage 1 with the shot held and the ship weaving and bombing every 262 frames (as the first
// attract demo is recorded): the frames a little after the third bomb, with the bomb's bolts,
// rings and columns over the ground, the ship and the enemies, once overfilled the frame's draw
// records and stopped the program. The run must go on to its end; at the end of the first
// weave (frame 459, just before the first bomb) the ship's body is drawn where the ship is,
// low on the left (the green of its wings).
TEST(StageFieldPicture, StageOneWithBombsPlaysWithinTheDrawBudget) {
    std::string input = "--mash 190:1500:Z";
    const struct Move { const char* key; int hold; } moves[] = {{"Left", 40}, {nullptr, 20}, {"Right", 80},
                                                                {nullptr, 20}, {"Left", 40}, {"Up", 30},
                                                                {"Down", 30}, {"X", 2}};
    for (int frame = 200, i = 0; frame < 1440; frame += moves[i % 8].hold, ++i)
        if (moves[i % 8].key)
            input += " --press " + std::to_string(frame) + ":" + moves[i % 8].key + ":" + std::to_string(moves[i % 8].hold);
    const std::vector<Picture> shots = Shots("st1_bombs", "1:3", {459, 1080}, input, 1500);
    ASSERT_EQ(shots.size(), 2u);
    ASSERT_EQ(shots[0].w, 640);
    EXPECT_GT(ShipPixels(shots[0]), 40);
    // The frame in that stretch is a picture of the field, not a wash of one colour.
    double mean = 0, spread = 0;
    shots[1].Luma(150, 20, 490, 460, &mean, &spread);
    EXPECT_GT(spread, 6.0);
}

// Stage 3 with no input: the puzzle is never solved, its board fills and it ends by its time-out
// (about frame 11700), with the board's blocks, the orbs, their explosions and the plate works
// drawn by two scenery models at once; that frame once overfilled the draw records. The stage
// must go on past the mid-boss loop (position 1420) into its second section.
TEST(StageFieldPicture, StageThreePlaysThroughThePuzzleTimeOutWithinTheDrawBudget) {
    const std::string exe = ProgramFolder("st3_timeout", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const HeadlessResult r =
        RunHeadless("--start 3:3 --devflags 0x40 --frames 12400 --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.summary.at("exit"), 0) << "the program stopped before the window closed";
    EXPECT_EQ(r.summary.at("asserts"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    std::ifstream in(dir + "/trace.txt");
    int lastBg = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0, section = 0, bg = -1;
        l >> frame >> row >> stage >> section >> bg;
        if (stage == 3 && bg >= 0) lastBg = bg;
    }
    EXPECT_GT(lastBg, 1500) << "stage 3 did not leave the mid-boss loop";
}

// Stage 3's puzzle mid-boss (from position 1410 on, frame 3000 holds it): its blocks fill the
// upper field in their saturated colours while the scenery's grid shows below, and the ship is
// there too. The rows above y 56 are left out: the boss gauge of the HUD runs there.
TEST(StageFieldPicture, StageThreePuzzleBossStandsOverTheBackground) {
    const std::vector<Picture> shots = Shots("st3_field", "3:3", {3000});
    ASSERT_EQ(shots.size(), 1u);
    const Picture& p = shots[0];
    ASSERT_EQ(p.w, 640);
    const int blocks = p.Count(150, 56, 490, 240, [](const uint8_t* q) {
        const bool cyan = q[2] > 200 && q[1] > 200 && q[0] < 190;
        const bool red = q[0] > 130 && q[1] < 110 && q[2] < 100;
        return cyan || red;
    });
    EXPECT_GT(blocks, 3900);
    double mean = 0, spread = 0;
    p.Luma(150, 250, 490, 330, &mean, &spread);
    EXPECT_GT(spread, 4.0);
    EXPECT_GT(ShipPixels(p), 40);
}

}  // namespace
