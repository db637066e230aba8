// The front end's first screens through the headless runner: the start-up logo, the title with
// PRESS START and its time-out to the attract demo, START with config.dat created, the top
// menu, the arcade menu, the game-start menu confirmed through the credit system, game select,
// the way back to the title with every resource count at its baseline, and one key script
// giving the same trace twice. Pictures are checked by probe pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

using Rgb = HeadlessRgb;

// The pictures, read as Rgb pixels.
struct Picture : HeadlessPicture {
    Rgb At(int x, int y) const { return Colour(x, y); }
    // Pixels of the rectangle whose three channels are all at least `level`.
    int Bright(int x0, int y0, int x1, int y1, int level) const {
        return Count(x0, y0, x1, y1, [&](Rgb c) { return c.r >= level && c.g >= level && c.b >= level; });
    }
};


// The scene row of each trace line (field 2), run-length encoded: {row, frames}.
std::vector<std::pair<int, int>> Rows(const std::string& trace) {
    std::vector<std::pair<int, int>> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0;
        l >> frame >> row;
        if (!out.empty() && out.back().first == row) ++out.back().second;
        else out.push_back({row, 1});
    }
    return out;
}

int FramesOf(const std::vector<std::pair<int, int>>& rows, int row, int nth = 0) {
    for (const auto& r : rows)
        if (r.first == row && nth-- == 0) return r.second;
    return -1;
}

bool Reached(const std::vector<std::pair<int, int>>& rows, int row) { return FramesOf(rows, row) >= 0; }

}  // namespace

TEST(FrontEnd, BootShowsTheLogoThenTheTitleAndTimesOutToTheAttractDemo) {
    std::string exe = ProgramFolder("front_boot", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--frames 1000 --shot 120:" + dir + "/logo.png --shot 400:" + dir +
                             "/title.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    auto rows = Rows(HeadlessReadAll(dir + "/trace.txt"));
    ASSERT_GE(rows.size(), 2u);
    // The logo runs before any scene row: 65 frames in, 65 held, 33 out (and the set-up).
    EXPECT_EQ(rows[0].first, -1);
    EXPECT_GE(rows[0].second, 163);
    EXPECT_LE(rows[0].second, 175);
    // The title's PRESS START wait ends after 3 + 599 frames and the attract demo follows: the
    // shipped demo 1 plays stage 1 (the stage's scene row) right after the title.
    EXPECT_EQ(rows[1].first, 25);
    EXPECT_GE(rows[1].second, 602);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2].first, 2) << "the attract demo's stage";
    EXPECT_EQ(r.output.find("demo1.dat cannot be read"), std::string::npos);
    // The demo's stage is active as in a game: the trace shows its background position, which
    // starts at the stage's beginning and moves on.
    {
        std::istringstream in(HeadlessReadAll(dir + "/trace.txt"));
        int first = -2, last = -2, inactive = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            long frame = 0;
            int row = 0, stage = 0, section = 0, bg = 0;
            l >> frame >> row >> stage >> section >> bg;
            if (row != 2) continue;
            if (bg < 0) ++inactive;
            else if (first == -2) first = bg;
            if (bg >= 0) last = bg;
        }
        EXPECT_LE(inactive, 4) << "the demo's stage ran with the stage inactive";
        EXPECT_GE(first, 0);
        EXPECT_LT(first, 40);
        EXPECT_GT(last, first + 50);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/config.dat"));

    Picture logo, title;
    ASSERT_TRUE(logo.Load(dir + "/logo.png"));
    ASSERT_TRUE(title.Load(dir + "/title.png"));
    // Logo: the held picture, a bright word across the middle on a dark backdrop.
    EXPECT_GT(logo.Bright(140, 225, 500, 270, 200), 500);
    EXPECT_LT(logo.At(10, 470).r + logo.At(10, 470).g + logo.At(10, 470).b, 120);
    // Title: the logo word in the upper half, PRESS START text, its plate, the backdrop.
    EXPECT_GT(title.Bright(110, 100, 530, 200, 220), 3000);
    EXPECT_GT(title.Bright(205, 330, 380, 352, 140), 40);
    const Rgb plate = title.At(320, 398);
    EXPECT_GT(plate.r, 120);
    EXPECT_GT(plate.r, plate.b);
    const Rgb back = title.At(600, 20);
    EXPECT_LT(back.r, 60);
    EXPECT_GT(back.b, back.r);
}

namespace {
// START on the title, ARCADE MODE, GAME START, START on the company screen, the game-start
// menu confirmed with shot, game select confirmed, character select cancelled (game select
// comes back), game select cancelled, the game-start menu moved to BACK TO TITLE and
// confirmed: the title's menu again.
const char kPathKeys[] =
    "--press 300:Return --press 420:Return --press 560:Return --press 600:Return "
    "--press 720:Z --press 850:Z --press 960:X --press 1040:X --press 1100:Down --press 1120:Down --press 1140:Z";
}  // namespace

TEST(FrontEnd, StartThroughTheMenusToGameSelectAndBackToTheTitle) {
    std::string exe = ProgramFolder("front_path", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless(std::string("--frames 1900 ") + kPathKeys + " --shot 400:" + dir + "/menu.png --shot 500:" +
                             dir + "/arcade.png --shot 700:" + dir + "/start.png --shot 800:" + dir +
                             "/select.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("quit"), 0);
    // Every pass of the top-level loop comes back to the baseline counts.
    EXPECT_GE(r.summary.at("loops"), 2);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    // START on the title created the settings file.
    EXPECT_TRUE(std::filesystem::exists(dir + "/config.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/config.dat"), 44560u);

    auto rows = Rows(HeadlessReadAll(dir + "/trace.txt"));
    for (int row : {25, 31, 10, 14, 15, 16}) EXPECT_TRUE(Reached(rows, row)) << row;
    // Game select came back after the cancelled character select, then game start again, and the
    // title's menu once more.
    EXPECT_GE(FramesOf(rows, 15, 1), 1);
    EXPECT_GE(FramesOf(rows, 14, 1), 1);
    EXPECT_EQ(rows.back().first, 25);
    // Back on the title the menu opens at once and waits: no second PRESS START wait runs out.
    EXPECT_GT(rows.back().second, 650);

    Picture menu, arcade, start, select;
    ASSERT_TRUE(menu.Load(dir + "/menu.png"));
    ASSERT_TRUE(arcade.Load(dir + "/arcade.png"));
    ASSERT_TRUE(start.Load(dir + "/start.png"));
    ASSERT_TRUE(select.Load(dir + "/select.png"));
    // Top menu: the cursor (yellow) left of ARCADE MODE, the open item bright, the locked
    // PRACTICE MODE dark.
    int yellow = 0;
    for (int y = 280; y < 310; ++y)
        for (int x = 195; x < 230; ++x) {
            const Rgb c = menu.At(x, y);
            yellow += c.r > 200 && c.g > 170 && c.b < 120;
        }
    EXPECT_GT(yellow, 30);
    EXPECT_GT(menu.Bright(232, 286, 370, 304, 150), 60);
    EXPECT_EQ(menu.Bright(232, 309, 380, 327, 150), 0);
    // Arcade menu: its four lines in the menu font and the heading.
    EXPECT_GT(arcade.Bright(350, 254, 450, 326, 150), 150);
    EXPECT_GT(arcade.Bright(340, 215, 470, 240, 200), 100);
    // Game start: the first item lit, the others dimmed.
    EXPECT_GT(start.Bright(250, 100, 400, 130, 200), 100);
    EXPECT_EQ(start.Bright(230, 195, 420, 225, 200), 0);
    // Game select: NORMAL chosen (bright), EASY under it dimmed.
    EXPECT_GT(select.Bright(240, 100, 400, 135, 200), 100);
    EXPECT_EQ(select.Bright(240, 160, 400, 197, 200), 0);
}

// Every item of the top menu and of the arcade menu chosen by keys: the game goes on drawing
// frames (a locked item refuses and the menu waits, an open one leads to its screen, GAME EXIT
// ends the program). A menu that went round without a frame would never reach the last frame:
// each run has a time limit that only a hang reaches.
TEST(FrontEnd, EveryMenuItemChosenByKeysComesBackToAFrame) {
    struct Case {
        const char* name;
        const char* keys;  // after START on the title at 300 (the top menu is up by 400)
        int row;           // a scene row reached after the choice, -1 none
        int lastRow;       // the scene row of the last frame, -1 the program ended, -2 any
    };
    // Top menu: Return at 460 chooses the item the Down presses moved to. Arcade menu (ARCADE
    // MODE at 420): the Down presses from 500, Return at 560.
    const Case cases[] = {
        {"top_arcade", "--press 460:Return", 31, 31},
        {"top_practice", "--press 400:Down --press 460:Return", -1, 25},
        {"top_story", "--press 400:Down --press 410:Down --press 460:Return", -1, 25},
        // The gallery runs outside the scene rows (the title loop calls it between them).
        {"top_gallery", "--press 400:Down --press 410:Down --press 420:Down --press 460:Return", 25, -2},
        {"top_option", "--press 400:Down --press 410:Down --press 420:Down --press 430:Down --press 460:Return", -1, 25},
        {"top_exit", "--press 400:Up --press 460:Return", -1, -1},
        {"arcade_start", "--press 420:Return --press 560:Return", 10, -2},
        {"arcade_password", "--press 420:Return --press 500:Down --press 560:Return", 29, -2},
        {"arcade_replay", "--press 420:Return --press 500:Down --press 510:Down --press 560:Return", 32, -2},
        {"arcade_exit", "--press 420:Return --press 500:Down --press 510:Down --press 520:Down --press 560:Return", 31, 25},
    };
    constexpr int kFrames = 700;
    struct Run {
        HeadlessResult r;
        std::string trace;
    };
    // The folders first (their list is not shared between threads), then the runs side by side.
    std::vector<std::string> exes;
    for (const Case& c : cases) exes.push_back(ProgramFolder(std::string("front_item_") + c.name, true));
    std::vector<std::future<Run>> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
        runs.push_back(std::async(std::launch::async, [&c = cases[i], exe = exes[i]] {
            std::string dir = std::filesystem::path(exe).parent_path().string();
            Run out;
            out.r = RunHeadless("-s KILL 180 '" + exe + "' --frames " + std::to_string(kFrames) + " --press 300:Return " +
                                    c.keys + " --trace '" + dir + "/trace.txt'",
                                dir + "/lock", "timeout");
            out.trace = HeadlessReadAll(dir + "/trace.txt");
            return out;
        }));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const Run run = runs[i].get();
        ASSERT_TRUE(run.r.ran()) << c.name << ": no summary (the game hung)\n" << run.r.output;
        const auto rows = Rows(run.trace);
        ASSERT_FALSE(rows.empty()) << c.name;
        if (c.lastRow == -1) {
            // GAME EXIT fades the title out and ends the program before the last frame.
            EXPECT_LT(run.r.summary.at("frames"), kFrames) << c.name;
            EXPECT_EQ(rows.back().first, 25) << c.name;
            continue;
        }
        EXPECT_EQ(run.r.summary.at("frames"), kFrames) << c.name;
        EXPECT_EQ(run.r.summary.at("asserts"), run.r.summary.at("pending") + run.r.summary.at("refused")) << c.name;
        // A frame went by after the choice, and the program ran on to the last one.
        long last = 0;
        {
            std::istringstream in(run.trace);
            for (std::string line; std::getline(in, line);) last = std::atol(line.c_str());
        }
        EXPECT_GE(last, 460 + 60) << c.name;
        if (c.row >= 0) {
            EXPECT_TRUE(Reached(rows, c.row)) << c.name;
        } else {
            EXPECT_EQ(rows.size(), 2u) << c.name << ": the logo, then the top title only";
        }
        if (c.lastRow >= 0) {
            EXPECT_EQ(rows.back().first, c.lastRow) << c.name;
        }
    }
}

TEST(FrontEnd, OneKeyScriptThroughTheMenusGivesTheSameTraceTwice) {
    std::string exe = ProgramFolder("front_twice", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto a = RunHeadless(std::string("--logic-only --frames 1200 ") + kPathKeys + " --trace '" + dir + "/a.txt'",
                         dir + "/lock", exe);
    std::filesystem::remove(dir + "/config.dat");
    auto b = RunHeadless(std::string("--logic-only --frames 1200 ") + kPathKeys + " --trace '" + dir + "/b.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(a.ran() && b.ran()) << a.output << b.output;
    const std::string ta = HeadlessReadAll(dir + "/a.txt"), tb = HeadlessReadAll(dir + "/b.txt");
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST(FrontEnd, GameStartWithoutInputRunsTheAttractLoopCompanyTitleDemoRankingsAndAgain) {
    std::string exe = ProgramFolder("front_attract", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--frames 8000 --press 300:Return --press 420:Return --press 560:Return --shot 700:" + dir +
                             "/company.png --shot 1100:" + dir + "/title.png --shot 6320:" + dir +
                             "/ranking.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("leaks"), 0);
    auto rows = Rows(HeadlessReadAll(dir + "/trace.txt"));
    // The company screen ends after 341 frames (and its clean-up), the arcade title after 601,
    // then the demo play (the shipped demo 1: the overlay's 3600 frames of stage 1) and the
    // rankings' tour (the page's two boards, 2510 frames, and the fade-out), then the company again.
    const int company = FramesOf(rows, 10), title = FramesOf(rows, 11);
    EXPECT_GE(company, 341);
    EXPECT_LE(company, 350);
    EXPECT_GE(title, 601);
    EXPECT_LE(title, 610);
    EXPECT_GE(FramesOf(rows, 2), 3600);
    const int ranking = FramesOf(rows, 13);
    EXPECT_GE(ranking, 2510);
    EXPECT_LE(ranking, 2600);
    EXPECT_GE(FramesOf(rows, 10, 1), 1);

    Picture c, t, k;
    ASSERT_TRUE(k.Load(dir + "/ranking.png"));
    // Rankings (the portrait canvas shown upright at 3/4 between the side panels): the title
    // picture slid in at the foot, the five resting rows' blue backgrounds and their scores.
    EXPECT_GT(k.Bright(240, 410, 400, 460, 200), 500);
    for (int rank = 1; rank <= 5; ++rank) {
        const int y = (60 + 96 * (rank - 1)) * 3 / 4;
        const Rgb back = k.At(146, y + 20);
        EXPECT_GT(back.b, back.r + 20) << rank;
        EXPECT_GT(k.Bright(350, y + 8, 424, y + 30, 180), 40) << rank;  // the score
    }
    ASSERT_TRUE(c.Load(dir + "/company.png"));
    ASSERT_TRUE(t.Load(dir + "/title.png"));
    // Company: a white screen with the logo plate at its centre.
    EXPECT_EQ(c.Bright(150, 40, 490, 180, 240), 340 * 140);
    const Rgb plate = c.At(240, 225);
    EXPECT_LT(plate.r, 80);
    EXPECT_GT(plate.b, plate.r);
    // Arcade title: the logo word and the difficulty plate's text (PRESS START blinks).
    EXPECT_GT(t.Bright(180, 140, 460, 205, 220), 2000);
    EXPECT_GT(t.Bright(175, 455, 235, 472, 200), 30);
}

// The replay browser from the arcade menu: the player moves to the third category and down to
// the fourth row, leaves with cancel and opens the browser again from the menu: it opens as
// the first time, on the first category at its first row (only coming back from a played replay
// keeps the place).
TEST(FrontEnd, TheReplayBrowserOpensOnItsFirstCategoryAndRowEachTimeFromTheMenu) {
    std::string exe = ProgramFolder("front_replays", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    // START, ARCADE MODE, down to REPLAY; next category twice, down three rows; cancel; the
    // arcade menu keeps its cursor on REPLAY: shot opens the browser again.
    auto r = RunHeadless("--frames 1100 --press 300:Return --press 420:Return --press 560:Down --press 575:Down "
                         "--press 590:Z --press 720:Right --press 740:Right --press 760:Down --press 775:Down "
                         "--press 790:Down --press 850:X --press 950:Z --shot 700:" + dir + "/first.png --shot 830:" +
                             dir + "/moved.png --shot 1060:" + dir + "/again.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("asserts"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    auto rows = Rows(HeadlessReadAll(dir + "/trace.txt"));
    // The browser (row 32), the arcade menu (31), the browser again.
    std::vector<int> seen;
    for (const auto& row : rows)
        if (row.first == 31 || row.first == 32) seen.push_back(row.first);
    EXPECT_EQ(seen, (std::vector<int>{31, 32, 31, 32}));

    struct Shown {
        int left = 9999, right = -1;  // the category title's extent
        int cursorRow = -1;           // the row the yellow cursor bar stands on
    };
    auto read = [](const Picture& p) {
        Shown s;
        for (int y = 44; y < 68; ++y)
            for (int x = 150; x < 490; ++x) {
                const Rgb c = p.At(x, y);
                if (std::min({c.r, c.g, c.b}) < 150) continue;
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        for (int row = 0; row < 5; ++row) {
            int n = 0;
            for (int y = 78 + 72 * row; y < 144 + 72 * row; ++y)
                for (int x = 140; x < 156; ++x) {
                    const Rgb c = p.At(x, y);
                    n += c.r > 200 && c.g > 180 && c.b < 120;
                }
            if (n > 500) s.cursorRow = row;
        }
        return s;
    };
    Picture first, moved, again;
    ASSERT_TRUE(first.Load(dir + "/first.png"));
    ASSERT_TRUE(moved.Load(dir + "/moved.png"));
    ASSERT_TRUE(again.Load(dir + "/again.png"));
    const Shown a = read(first), b = read(moved), c = read(again);
    EXPECT_EQ(a.cursorRow, 0);
    EXPECT_EQ(b.cursorRow, 3) << "the moves did not show";
    EXPECT_TRUE(b.left != a.left || b.right != a.right) << "the category change did not show";
    EXPECT_EQ(c.cursorRow, 0) << "the browser came back on the row it was left on";
    EXPECT_EQ(c.left, a.left) << "the browser came back on the category it was left on";
    EXPECT_EQ(c.right, a.right);
}
