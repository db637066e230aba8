// Character select through the headless runner, from boot: START on the title (config.dat
// created), the top and arcade menus, the game-start menu confirmed with shot, game select
// confirmed, then a table of key scripts on character select and the select record each one
// gives; the game loop going on into the game (the tutorial with the story on, stage 1 with it
// skipped); and pictures of the screen with TEMO's and MARVET's
// preview firing, checked by probe pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// Boot to character select: START, ARCADE MODE, GAME START, START on the company screen, the
// game-start menu confirmed, game select confirmed (with story off when asked). Character select
// takes input from about frame 925.
std::string ToCharacterSelect(bool storyOff) {
    return std::string("--press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z ") +
           (storyOff ? "--press 820:Right " : "") + "--press 850:Z ";
}

// Keys one every 15 frames from frame 940.
std::string Keys(const std::vector<std::string>& keys) {
    std::string s;
    int f = 940;
    for (const std::string& k : keys) {
        s += "--press " + std::to_string(f) + ":" + k + " ";
        f += 15;
    }
    return s;
}

std::vector<int> SelectRecord(const std::string& output) {
    std::vector<int> r;
    const auto pos = output.rfind("select record: ");
    if (pos == std::string::npos) return r;
    std::istringstream in(output.substr(pos + 15, output.find('\n', pos) - pos - 15));
    for (int v; in >> v;) r.push_back(v);
    return r;
}


// The scene rows in the order the trace shows them (runs collapsed), and the entry state of
// player 1 (field 6) on the last frame of each run.
struct RowRun {
    int row, frames, entry1;
};
std::vector<RowRun> Rows(const std::string& trace) {
    std::vector<RowRun> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0, section = 0, bg = 0, entry = 0;
        l >> frame >> row >> stage >> section >> bg >> entry;
        if (!out.empty() && out.back().row == row) {
            ++out.back().frames;
            out.back().entry1 = entry;
        } else {
            out.push_back({row, 1, entry});
        }
    }
    return out;
}
int IndexOf(const std::vector<RowRun>& rows, int row, int from = 0) {
    for (size_t i = size_t(from); i < rows.size(); ++i)
        if (rows[i].row == row) return int(i);
    return -1;
}

using Rgb = HeadlessRgb;
// The pictures, read as Rgb pixels.
struct Picture : HeadlessPicture {
    Rgb At(int x, int y) const { return Colour(x, y); }
};

}  // namespace

TEST(CharacterSelectRun, KeyScriptsFromBootGiveTheirSelectRecordsAndTheGameGoesOn) {
    struct Row {
        const char* what;
        bool storyOff;
        std::vector<std::string> keys;
        std::vector<int> record;
    };
    const std::vector<Row> rows = {
        {"right on card 3 with type B", false, {"Down", "Down", "Down", "Right", "Right", "Z"}, {1, 7, 0, 1, 0, 128, 1, 0}},
        {"card 3, type A", false, {"Down", "Down", "Down", "Z"}, {1, 3, 0, 0, 0, 128, 1, 0}},
        {"card 3, type B, story off", true, {"Down", "Down", "Down", "Right", "Z"}, {1, 3, 0, 1, 0, 128, 1, 0}},
        {"up over the wrap to card 3, the small variant and back", false,
         {"Up", "Up", "Up", "Up", "Right", "Right", "Left", "Left", "Z"}, {1, 3, 0, 0, 0, 128, 1, 0}},
    };
    for (const Row& row : rows) {
        std::string exe = ProgramFolder("charsel_keys", true);
        std::string dir = std::filesystem::path(exe).parent_path().string();
        auto r = RunHeadless("--frames 1300 " + ToCharacterSelect(row.storyOff) + Keys(row.keys) + "--trace '" + dir +
                                 "/trace.txt'",
                             dir + "/lock", exe);
        ASSERT_TRUE(r.ran()) << row.what << r.output;
        EXPECT_EQ(r.status, 0) << row.what;
        EXPECT_TRUE(std::filesystem::exists(dir + "/config.dat")) << row.what;
        EXPECT_EQ(SelectRecord(r.output), row.record) << row.what;
        EXPECT_EQ(r.summary.at("leaks"), 0) << row.what;
        const auto trace = Rows(HeadlessReadAll(dir + "/trace.txt"));
        const int select = IndexOf(trace, 16);
        ASSERT_GE(select, 0) << row.what;
        EXPECT_GE(IndexOf(trace, 15), 0) << row.what;
        EXPECT_LT(IndexOf(trace, 15), select) << row.what;
        // After the select: with the story on the tutorial comes next (player 1 still entered
        // at the select: the tutorial applies the choice); with it skipped the choice is
        // applied at once (entry state 5) and stage 1 follows with player 1 in play.
        if (!row.storyOff) {
            EXPECT_EQ(trace.size() > size_t(select + 1) ? trace[size_t(select + 1)].row : -1, 18) << row.what;
            EXPECT_EQ(trace[size_t(select)].entry1, 1) << row.what;
            continue;
        }
        const int stage1 = IndexOf(trace, 2, select);
        ASSERT_GT(stage1, select) << row.what;
        EXPECT_EQ(IndexOf(trace, 18, select), -1) << row.what;
        EXPECT_EQ(trace[size_t(select)].entry1, 5) << row.what;
        EXPECT_EQ(trace[size_t(stage1)].entry1, 2) << row.what << ": the game start put player 1 into play";
    }
}

TEST(CharacterSelectRun, ThePicturesShowThePreviewsFiringAsTheCursorMoves) {
    std::string exe = ProgramFolder("charsel_shot", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    // A picture of TEMO's preview (card 0) firing; then down over NOVI and BREXA to MARVET and a
    // picture once her preview fires; nothing is chosen, the screen stays. (A card without a ship
    // is refused in the in-process select tests, which hide a row: every card has its ship.)
    auto r = RunHeadless("--frames 1200 " + ToCharacterSelect(false) + "--press 990:Down " +
                             "--press 1015:Down --press 1030:Down --shot 985:" + dir +
                             "/temo.png --shot 1110:" + dir + "/marvet.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(SelectRecord(r.output), (std::vector<int>{0, 128, 0, 0, 0, 128, 1, 0})) << "nothing was chosen";
    const auto trace = Rows(HeadlessReadAll(dir + "/trace.txt"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().row, 16) << "still on character select";
    EXPECT_EQ(r.summary.at("asserts"), 0);

    Picture temo, marvet;
    ASSERT_TRUE(temo.Load(dir + "/temo.png"));
    ASSERT_TRUE(marvet.Load(dir + "/marvet.png"));
    if (const char* keep = std::getenv("VK_PICTURE_DIR")) {
        std::filesystem::copy_file(dir + "/marvet.png", std::string(keep) + "/charsel_marvet.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir + "/temo.png", std::string(keep) + "/charsel_temo.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    auto blue = [](Rgb c) { return c.b > 150 && c.b > c.r + 60; };
    auto green = [](Rgb c) { return c.g > 140 && c.g > c.r + 50 && c.g > c.b + 50; };
    auto bright = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // TEMO's card: the spread's columns over the ship's side of the field, the blue plate with
    // the name down the left edge.
    EXPECT_GT(temo.Count(380, 0, 450, 280, bright), 200) << "the preview fires";
    EXPECT_GT(temo.Count(143, 20, 170, 340, blue), 200);
    // MARVET: the shot column over the ship's side of the field, the ship near the bottom,
    // the green plate, the green card under the cursor frame (player 1's blue frame).
    EXPECT_GT(marvet.Count(395, 0, 440, 280, bright), 400) << "the preview fires";
    EXPECT_GT(marvet.Count(380, 280, 450, 350, [](Rgb c) { return c.r + c.g + c.b > 250; }), 50) << "the ship";
    EXPECT_GT(marvet.Count(143, 20, 170, 340, green), 200);
    EXPECT_GT(marvet.Count(300, 182, 378, 214, green), 100);
    EXPECT_GT(marvet.Count(250, 170, 420, 226, [](Rgb c) { return c.b > 200 && c.g > 120 && c.r < 120; }), 60)
        << "the cursor frame";
}

TEST(CharacterSelectRun, TheSecondPlayerJoinsLateWithStartAndTheScreenTurnsToTwoSides) {
    std::string exe = ProgramFolder("charsel_join", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    // Player 1 goes to MARVET; then the keyboard feeds pad 2: START joins player 2 (a credit),
    // who moves down from card 1 past player 1's card 3 to DRU; a picture of both.
    auto r = RunHeadless("--frames 1140 " + ToCharacterSelect(false) +
                             "--press 940:Down --press 955:Down --press 970:Down --player 1040:2 --press 1045:Return "
                             "--press 1090:Down --press 1105:Down --shot 1135:" +
                             dir + "/two.png --trace '" + dir + "/trace.txt'",
                         dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("asserts"), 0);
    // Player 2's entry state (field 13) becomes 1 on character select.
    std::istringstream in(HeadlessReadAll(dir + "/trace.txt"));
    int joinedRow = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::vector<long long> v;
        for (long long x; l >> x;) v.push_back(x);
        if (v.size() > 12 && v[12] == 1) {
            joinedRow = int(v[1]);
            break;
        }
    }
    EXPECT_EQ(joinedRow, 16);

    Picture two;
    ASSERT_TRUE(two.Load(dir + "/two.png"));
    if (const char* keep = std::getenv("VK_PICTURE_DIR"))
        std::filesystem::copy_file(dir + "/two.png", std::string(keep) + "/charsel_two.png",
                                   std::filesystem::copy_options::overwrite_existing);
    auto green = [](Rgb c) { return c.g > 140 && c.g > c.r + 50 && c.g > c.b + 50; };
    auto orange = [](Rgb c) { return c.r > 150 && c.g > 80 && c.b < 80 && c.r > c.g; };
    auto bright = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // MARVET's plate on the left, DRU's on the right edge of the play area.
    EXPECT_GT(two.Count(143, 20, 170, 340, green), 200);
    EXPECT_GT(two.Count(471, 20, 498, 340, orange), 200);
    // Both joined: player 1's ship and its shots moved to the left half of the field, and the
    // right half shows player 2's own ship, DRU, firing its shots and missiles.
    EXPECT_GT(two.Count(145, 60, 300, 300, bright), 300);
    EXPECT_GT(two.Count(395, 0, 440, 200, bright), 20);
    // The two bands: player 1's blue on the left, player 2's magenta on the right.
    EXPECT_GT(two.Count(160, 358, 300, 385, [](Rgb c) { return c.b > 110 && c.g > 60 && c.r < 40; }), 500);
    EXPECT_GT(two.Count(330, 358, 450, 385, [](Rgb c) { return c.r > 110 && c.b > 80 && c.g < 40; }), 500);
    // Player 2's side mark below its card (DRU, card 4) in magenta.
    EXPECT_GT(two.Count(265, 258, 292, 275, [](Rgb c) { return c.r > 200 && c.b > 150 && c.g < 120; }), 40);
}
