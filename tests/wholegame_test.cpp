// Whole games in the real program through the headless runner, from boot and by keys alone:
// START, the menus, game select, character select (MARVET, card 3), the stages, the result
// screen, name entry, the password screen and the rankings. Checked from the trace, from the
// files the program writes into its own folder (config.dat, the saved replay) and from
// pictures by probe pixels. The runs are logic-only (only the frames they save are drawn) and
// press their keys from each scene's entry, so a change of timing before a scene leaves the
// keys in it where they belong. The file's name gives them the label "wholegame" and their own
// time limit (tests/labels.cmake), by which the sanitizer pass leaves them out.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/game.h"
#include "src/game/replayfile.h"
#include "src/game/scorerec.h"
#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

using Rgb = HeadlessRgb;

// The pictures, read as Rgb pixels.
struct Picture : HeadlessPicture {
    Rgb At(int x, int y) const { return Colour(x, y); }
    // The characters of a line of light text in the band: runs of columns holding a light grey
    // pixel (all channels at least `level`, at most `spread` apart), a gap of `apart` columns
    // or more between two characters.
    int Glyphs(int x0, int y0, int x1, int y1, int apart = 4, int spread = 50, int level = 160) const {
        int n = 0, gap = 99;
        for (int x = x0; x < x1; ++x) {
            bool lit = false;
            for (int y = y0; y < y1 && !lit; ++y) {
                const Rgb c = At(x, y);
                const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
                lit = lo >= level && hi - lo < spread;
            }
            if (lit) {
                if (gap >= apart) ++n;
                gap = 0;
            } else {
                ++gap;
            }
        }
        return n;
    }
};

bool Yellow(Rgb c) { return c.r > 150 && c.g > 150 && c.b < 90; }
bool Light(Rgb c) { return c.r >= 180 && c.g >= 180 && c.b >= 180; }

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The scene rows in the order the trace shows them: row, first frame, frames, and the stage
// field and player 1's score on the run's last frame.
struct RowRun {
    int row;
    long first;
    int frames, stage;
    long long score;
};
std::vector<RowRun> Rows(const std::string& trace) {
    std::vector<RowRun> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0, section = 0, bg = 0, entry = 0, x = 0, y = 0;
        long long score = 0;
        l >> frame >> row >> stage >> section >> bg >> entry >> x >> y >> score;
        if (!out.empty() && out.back().row == row) {
            ++out.back().frames;
        } else {
            out.push_back({row, frame, 1, stage, score});
        }
        out.back().stage = stage;
        out.back().score = score;
    }
    return out;
}
int IndexOf(const std::vector<RowRun>& rows, int row, int from = 0) {
    for (size_t i = size_t(from); i < rows.size(); ++i)
        if (rows[i].row == row) return int(i);
    return -1;
}
// The scene rows in order, leaving out the frames between scenes (-1).
std::vector<int> Sequence(const std::vector<RowRun>& rows) {
    std::vector<int> s;
    for (const RowRun& r : rows)
        if (r.row != -1) s.push_back(r.row);
    return s;
}

// From boot to the first stage, each key from its scene's entry (the scene rows 25 title, 31
// arcade menu, 10 company, 14 game-start menu, 15 game select, 16 character select): the title's
// intro skipped and START, ARCADE MODE, GAME START, START on the company screen, the game-start
// menu confirmed; game select (EASY when asked, story off) confirmed; character select down to
// MARVET (card 3), type A. Stage 1 starts at about frame 1040.
std::string BootToStageOne(bool easy) {
    return std::string("--logic-only --press @25+130:Return --press @25+250:Return --press @31+140:Return "
                       "--press @10+40:Return --press @14+117:Z ") +
           (easy ? "--press @15+44:Down " : "") +
           "--press @15+59:Right --press @15+89:Z --press @16+43:Down --press @16+58:Down --press @16+73:Down "
           "--press @16+88:Z ";
}

constexpr int kResultRow = 17;  // the result screen, with name entry and the rankings

// A press or shot argument `after` frames after the result screen's entry.
std::string AfterResult(int after) { return "@" + std::to_string(kResultRow) + "+" + std::to_string(after); }

// Key presses 12 frames apart, from `from` frames after the result screen's entry.
std::string Keys(int from, const std::vector<std::string>& keys) {
    std::string s;
    for (const std::string& k : keys) {
        s += "--press " + AfterResult(from) + ":" + k + " ";
        from += 12;
    }
    return s;
}

// The single-player TOTAL board of a difficulty as config.dat holds it.
std::vector<RankEntry> TotalBoard(const std::string& configDat, int mode) {
    const std::string image = ReadAll(configDat);
    if (image.size() != CONFIGDAT_SIZE) return {};
    static ScorerecTables tables;
    const auto* at = reinterpret_cast<const uint8_t*>(image.data()) + CONFIGDAT_RECORDS_OFFSET +
                     BACKUP_RECORDS_SCORE_OFFSET;
    if (!ScorerecImageUnpack(at, SCOREREC_IMAGE_SIZE, &tables)) return {};
    const RankEntry* t = tables.single[8 + 18 * mode];
    return std::vector<RankEntry>(t, t + SCOREREC_MAIN);
}

// The first player's name in the header of the one replay saved in the folder, or why not.
std::string SavedReplayName(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".dat") files.push_back(e.path());
    if (files.size() != 1) return "(" + std::to_string(files.size()) + " replays saved)";
    const std::string file = ReadAll(files[0].string());
    uint8_t header[REPLAY_FILE_HEADER];
    if (ReplayFileDecode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), header, sizeof header) < 0)
        return "(the replay does not decode)";
    return std::string(reinterpret_cast<const char*>(header) + 7, 4);
}

// Copies a picture to VK_PICTURE_DIR when that is set, for a person to look at.
void Keep(const std::string& path, const std::string& name) {
    if (const char* keep = std::getenv("VK_PICTURE_DIR"))
        std::filesystem::copy_file(path, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The result screen: the portrait of MARVET, the nine rows' yellow bands and the title.
void ExpectResultScreen(const Picture& p, const char* what) {
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(p.Count(300, 48 + 42 * i, 490, 51 + 42 * i, Yellow), 400) << what << ": band of row " << i;
    EXPECT_GT(p.Count(145, 20, 300, 120, [](Rgb c) { return c.r > 90 && c.r > c.g + 25 && c.g > c.b + 25; }), 10000)
        << what << ": the portrait";
    EXPECT_GT(p.Count(255, 415, 385, 455, Light), 500) << what << ": RESULT";
    EXPECT_GT(p.Count(145, 405, 495, 470, [](Rgb c) { return c.r > 80 && c.r > 2 * c.b; }), 10000)
        << what << ": the title's plate";
}

// What a game leaves in its program folder: config.dat and the replay folder with one folder a
// character (and the guest's), and in them the replays the player saved.
const std::vector<std::string> kReplayFolders = {"boske", "brexa", "dru",    "guest", "marvet",
                                                 "novi",  "temo",  "tnmarv", "yelva"};
std::vector<std::string> ExpectedFolder(const std::vector<std::string>& saved) {
    std::vector<std::string> out = {"config.dat", "replay/"};
    for (const std::string& f : kReplayFolders) out.push_back("replay/" + f + "/");
    for (const std::string& f : saved) out.push_back("replay/" + f + "/(replay).dat");
    std::sort(out.begin(), out.end());
    return out;
}
// Everything under the program folder, relative to it (folders end in "/", a file in a
// replay/CHARACTER folder named by .dat is "(replay).dat"), without what the test put there:
// the runner, the media tree, the trace, the pictures.
std::vector<std::string> FolderListing(const std::string& dir) {
    std::vector<std::string> out;
    const std::filesystem::path root(dir);
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        std::string rel = std::filesystem::relative(it->path(), root).string();
        if (rel == "vk_headless" || rel == "trace.txt" || it->path().extension() == ".png") continue;
        if (rel == "media") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) rel += "/";
        else if (rel.rfind("replay/", 0) == 0 && std::count(rel.begin(), rel.end(), '/') == 2 &&
                 it->path().extension() == ".dat")
            rel = rel.substr(0, rel.rfind('/') + 1) + "(replay).dat";
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A stored replay's script as runner arguments: the frames, the developer flags and the keys.
struct ReplayScript {
    long frames = 0;
    std::string devflags, keys;
};
ReplayScript ReplayScriptRead(const std::string& name, const std::string& scratch) {
    const std::string out = scratch + "/" + name + ".keys";
    const std::string cmd = std::string("'") + VK_CMAKE + "' -DSOURCE='" + VK_SOURCE_DIR + "/tests/replays/" + name +
                            "' -DOUT='" + out + "' -P '" + VK_SOURCE_DIR + "/tools/replays/keys.cmake'";
    ReplayScript s;
    if (std::system(cmd.c_str()) != 0) return s;
    std::ifstream f(out);
    std::string frames;
    std::getline(f, frames);
    std::getline(f, s.devflags);
    std::getline(f, s.keys);
    s.frames = std::atol(frames.c_str());
    return s;
}

}  // namespace

// NORMAL without invulnerability and without input after the select: MARVET loses her three
// lives on stage 1 and, with no continue taken, the game ends on the result screen; a game from
// stage 1 without a continue qualifies for the password. Name entry with the grid cursor (the
// arrow keys, shot to commit a letter, ">" to end): blanks and a refused word give "????", any
// other name stays. The password screen shows one player's 20 symbols, and the replay saved on
// the offer after it carries the name.
TEST(WholeGame, AGameOverOnStageOneGoesToTheResultNameEntryAndThePassword) {
    struct Row {
        const char* what;
        std::vector<std::string> keys;  // from the grid's A
        const char* name;
    };
    const std::vector<Row> rows = {
        {"blanks: straight to the end cell", {"Up", "Left", "Z"}, "????"},
        {"ASS, a refused word", {"Z", "Down", "Left", "Left", "Z", "Z", "Down", "Down", "Down", "Right", "Z"}, "????"},
        {"ASH, a name", {"Z", "Down", "Left", "Left", "Z", "Up", "Left", "Z", "Up", "Right", "Right", "Z"}, "ASH "},
    };
    // From the result screen's entry (about frame 5750): confirmed 200 frames on; the grid takes
    // keys from about 300; the password screen is open about 90 frames after the name.
    constexpr int kConfirm = 200, kKeys = 342;
    struct Run {
        std::string exe, dir;
        std::future<HeadlessResult> result;
        int named;
    };
    // Every program folder is made before any run starts: a runner started while another
    // runner's copy is still open for writing could not be executed.
    std::vector<Run> runs(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        runs[i].exe = ProgramFolder("wholegame_over" + std::to_string(i), true);
        runs[i].dir = std::filesystem::path(runs[i].exe).parent_path().string();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        Run& run = runs[i];
        run.named = kKeys + 12 * int(rows[i].keys.size() - 1);
        // Shot on the password screen, "yes" to the replay-save question, OK on its notice.
        auto at = [&](int after) { return AfterResult(run.named + after); };
        const std::string args = "--frames " + std::to_string(5750 + run.named + 1000) + " " + BootToStageOne(false) +
                                 "--press " + AfterResult(kConfirm) + ":Z " + Keys(kKeys, rows[i].keys) + "--press " +
                                 at(200) + ":Z --press " + at(266) + ":Z --press " + at(366) + ":Z --shot " +
                                 AfterResult(112) + ":" + run.dir + "/result.png --shot " + at(120) + ":" + run.dir +
                                 "/password.png --trace '" + run.dir + "/trace.txt'";
        run.result = std::async(std::launch::async, [args, dir = run.dir, exe = run.exe] {
            return RunHeadless(args, dir + "/lock", exe);
        });
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        Run& run = runs[i];
        const HeadlessResult r = run.result.get();
        ASSERT_TRUE(r.ran()) << row.what << r.output;
        HeadlessExpectClean(r, row.what);
        EXPECT_EQ(FolderListing(run.dir), ExpectedFolder({"marvet"})) << row.what;
        // Character select, stage 1, then straight to the result screen: no stage 2.
        const auto trace = Rows(ReadAll(run.dir + "/trace.txt"));
        const int select = IndexOf(trace, 16), stage = IndexOf(trace, 2), result = IndexOf(trace, kResultRow);
        ASSERT_GE(select, 0) << row.what;
        ASSERT_GT(stage, select) << row.what;
        ASSERT_GT(result, stage) << row.what;
        EXPECT_EQ(IndexOf(trace, 3), -1) << row.what;
        EXPECT_GE(trace[size_t(result)].first, 4000) << row.what;
        // The confirm comes while the result screen shows.
        EXPECT_GE(trace[size_t(result)].frames, kConfirm) << row.what << ": the result screen was left before the confirm";
        EXPECT_EQ(trace.back().row, 17) << row.what << ": the scene goes on to the rankings";

        EXPECT_EQ(SavedReplayName(run.dir + "/replay/marvet"), row.name) << row.what;

        Picture password;
        ASSERT_TRUE(password.Load(run.dir + "/password.png")) << row.what;
        Keep(run.dir + "/password.png", "wholegame_password" + std::to_string(i) + ".png");
        // Three groups of five on the first line, one group on the second; a pair's 25 would put
        // two groups there.
        EXPECT_EQ(password.Glyphs(150, 226, 490, 247), 15) << row.what;
        EXPECT_EQ(password.Glyphs(150, 250, 490, 271), 5) << row.what;
        // The name box (yellow letters in the blue frame) and the plate behind the password.
        EXPECT_GT(password.Count(405, 118, 482, 150, [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < c.r - 80; }), 40)
            << row.what;
        const Rgb plate = password.At(160, 262);
        EXPECT_GT(plate.r, plate.b + 20) << row.what;
        EXPECT_GT(plate.r, 120) << row.what;
        if (i == 0) {
            Picture shown;
            ASSERT_TRUE(shown.Load(run.dir + "/result.png"));
            Keep(run.dir + "/result.png", "wholegame_result_over.png");
            ExpectResultScreen(shown, "game over");
        }
    }
}

// EASY with the story off, MARVET invulnerable, shot mashed through the stages (the bosses go
// down sooner than by their time-outs): stages 1, 2 and 3 one after another, the closing
// picture, the result screen with the game's statistics, the name "ABC" ended with ">" giving
// "ABC ", and the ranking display showing the entry; config.dat holds it on the EASY TOTAL board
// at first place. EASY results do not qualify for the password, and EASY has no staff roll.
TEST(WholeGame, EasyFromBootThroughTheThreeStagesToTheClosingPictureTheResultNameEntryAndTheRanking) {
    // The result screen shows from about frame 62880; its keys and shots count from its entry,
    // the closing picture's shot from the closing scene's (row 24, about frame 62440).
    constexpr int kMashEnd = 60000, kConfirm = 200, kKeys = 342;
    // The rankings scroll up from the last place to the new entry; config.dat is written when
    // the game's scenes are over (about 3020 frames after the result screen's entry).
    constexpr int kClosingShot = 165, kResultShot = 124, kRankingShot = 1624, kFrames = 66100;
    std::string exe = ProgramFolder("wholegame_easy", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    const std::string args =
        "--frames " + std::to_string(kFrames) + " --devflags 0x40 " + BootToStageOne(true) + "--mash 1100:" +
        std::to_string(kMashEnd) + ":Z --press " + AfterResult(kConfirm) + ":Z " +
        Keys(kKeys, {"Z", "Right", "Z", "Right", "Z", "Up", "Left", "Left", "Left", "Z"}) + "--shot @24+" +
        std::to_string(kClosingShot) + ":" + dir + "/closing.png --shot " + AfterResult(kResultShot) + ":" + dir +
        "/result.png --shot " + AfterResult(kRankingShot) + ":" + dir + "/ranking.png --trace '" + dir + "/trace.txt'";
    auto r = RunHeadless(args, dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    HeadlessExpectClean(r, "EASY");
    // No replay was offered: EASY has no password.
    EXPECT_EQ(FolderListing(dir), ExpectedFolder({}));

    // The path: title, arcade menu, company, game start, game select, character select, the
    // three stages, the closing picture, the result screen (with name entry and the rankings).
    const auto trace = Rows(ReadAll(dir + "/trace.txt"));
    const std::vector<int> path = Sequence(trace);
    const std::vector<int> expected = {25, 31, 10, 14, 15, 16, 2, 3, 4, 24, 17};
    ASSERT_GE(path.size(), expected.size());
    EXPECT_EQ(std::vector<int>(path.begin(), path.begin() + long(expected.size())), expected);
    for (int row : {2, 3, 4}) {
        const int i = IndexOf(trace, row);
        ASSERT_GE(i, 0) << row;
        EXPECT_EQ(trace[size_t(i)].stage, row - 1) << "the stage field of row " << row;
        EXPECT_GT(trace[size_t(i)].frames, 10000) << "stage " << row - 1 << " was cut short";
    }
    const int result = IndexOf(trace, kResultRow);
    ASSERT_GE(result, 0);
    EXPECT_EQ(r.summary.at("shots"), 3) << "a scene the shots count from was not entered";
    const long long score = trace[size_t(result) - 1].score;
    EXPECT_GT(score, 1000000);

    // The rankings as saved: "ABC " first on the EASY TOTAL board with the game's score.
    const auto board = TotalBoard(dir + "/config.dat", GAMEMODE_EASY);
    ASSERT_EQ(board.size(), size_t(SCOREREC_MAIN)) << "no config.dat written";
    EXPECT_EQ(std::string(board[0].name, 4), "ABC ");
    EXPECT_EQ(board[0].score, uint32_t(score));  // both in tens of points
    EXPECT_EQ(board[0].character & 7, 3);

    Picture closing, shown, ranking;
    ASSERT_TRUE(closing.Load(dir + "/closing.png"));
    ASSERT_TRUE(shown.Load(dir + "/result.png"));
    ASSERT_TRUE(ranking.Load(dir + "/ranking.png"));
    Keep(dir + "/closing.png", "wholegame_closing.png");
    Keep(dir + "/result.png", "wholegame_result.png");
    Keep(dir + "/ranking.png", "wholegame_ranking.png");
    // The closing picture: its two lines of text on the dark plate over the backdrop, and the
    // END mark at the foot.
    EXPECT_GT(closing.Count(205, 175, 435, 220, Light), 800);
    EXPECT_GT(closing.Count(205, 240, 435, 310, Light), 800);
    const Rgb plate = closing.At(210, 320);
    EXPECT_LT(plate.r, 80);
    EXPECT_GT(plate.b, plate.r + 20);
    EXPECT_GT(closing.Count(452, 435, 496, 472, Light), 100);
    // The result screen with this game's rows: the nine-digit score (the value font's digits
    // stand two columns apart, in cream) and ALL for the stage reached.
    ExpectResultScreen(shown, "EASY");
    EXPECT_EQ(shown.Glyphs(380, 324, 490, 342, 2, 70, 130), 9) << "the score";
    EXPECT_EQ(shown.Glyphs(440, 156, 490, 174, 2, 70, 130), 3) << "ALL";
    // The EASY TOTAL board at its top: the new entry first, its nine-digit score above the
    // eight digits of the old first place, its name in the name font's gold.
    EXPECT_EQ(ranking.Glyphs(320, 52, 428, 76, 1), 9);
    EXPECT_EQ(ranking.Glyphs(320, 124, 428, 148, 1), 8);
    EXPECT_GT(ranking.Count(190, 50, 240, 70, [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < c.r - 80; }), 40);
    EXPECT_GT(ranking.Count(250, 415, 390, 455, Light), 800) << "RANKING";
    const Rgb band = ranking.At(160, 420);
    EXPECT_GT(band.b, band.r + 40);
}

// NORMAL (through game select) and EXTREME (straight from the game-start menu), both with the
// story off and MARVET invulnerable, shot mashed until the final fight: the five stages one
// after another, the staff roll, the result screen, the name "ABC", the rankings, the password
// (a game from stage 1 without a continue qualifies) and the replay saved on the offer after
// it. config.dat holds the name first on the mode's TOTAL board.
TEST(WholeGame, NormalAndExtremeFromBootThroughTheFiveStagesToTheStaffRollTheResultAndThePassword) {
    // The final fight starts at about frame 102,000 and runs to its time limit (about 116,000).
    constexpr int kMashEnd = 110000, kConfirm = 200, kKeys = 342, kFrames = 136000;
    const std::vector<std::string> name = {"Z", "Right", "Z", "Right", "Z", "Up", "Left", "Left", "Left", "Z"};
    const int named = kKeys + 12 * int(name.size() - 1);
    struct Mode {
        const char* what;
        int mode;
        std::string boot;
        std::vector<int> path;
        std::string exe, dir;
        std::future<HeadlessResult> result;
    };
    const std::string select =
        "--press @16+43:Down --press @16+58:Down --press @16+73:Down --press @16+88:Z ";
    std::vector<Mode> modes(2);
    modes[0] = {"NORMAL", GAMEMODE_NORMAL, BootToStageOne(false), {25, 31, 10, 14, 15, 16, 2, 3, 4, 5, 6, 19, 20, 17}, {}, {}, {}};
    modes[1] = {"EXTREME", GAMEMODE_EXTREME,
                "--logic-only --press @25+130:Return --press @25+250:Return --press @31+140:Return "
                "--press @10+40:Return --press @14+100:Down --press @14+117:Z " + select,
                {25, 31, 10, 14, 16, 2, 3, 4, 5, 6, 19, 20, 17}, {}, {}, {}};
    for (size_t i = 0; i < modes.size(); ++i) {
        modes[i].exe = ProgramFolder(std::string("wholegame_five") + std::to_string(i), true);
        modes[i].dir = std::filesystem::path(modes[i].exe).parent_path().string();
    }
    for (Mode& m : modes) {
        auto at = [&](int after) { return AfterResult(named + after); };
        const std::string args = "--frames " + std::to_string(kFrames) + " --devflags 0x40 " + m.boot +
                                 "--mash 1100:" + std::to_string(kMashEnd) + ":Z --press " + AfterResult(kConfirm) +
                                 ":Z " + Keys(kKeys, name) + "--press " + at(200) + ":Z --press " + at(266) +
                                 ":Z --press " + at(366) + ":Z --shot @20+600:" + m.dir + "/staff.png --shot " +
                                 AfterResult(124) + ":" + m.dir + "/result.png --shot " + at(120) + ":" + m.dir +
                                 "/password.png --trace '" + m.dir + "/trace.txt'";
        m.result = std::async(std::launch::async, [args, dir = m.dir, exe = m.exe] {
            return RunHeadless(args, dir + "/lock", exe);
        });
    }
    for (Mode& m : modes) {
        const HeadlessResult r = m.result.get();
        ASSERT_TRUE(r.ran()) << m.what << r.output;
        HeadlessExpectClean(r, m.what);
        EXPECT_EQ(FolderListing(m.dir), ExpectedFolder({"marvet"})) << m.what;
        EXPECT_EQ(r.summary.at("shots"), 3) << m.what << ": a scene the shots count from was not entered";

        const auto trace = Rows(ReadAll(m.dir + "/trace.txt"));
        const std::vector<int> path = Sequence(trace);
        ASSERT_GE(path.size(), m.path.size()) << m.what;
        EXPECT_EQ(std::vector<int>(path.begin(), path.begin() + long(m.path.size())), m.path) << m.what;
        for (int row : {2, 3, 4, 5, 6}) {
            const int i = IndexOf(trace, row);
            ASSERT_GE(i, 0) << m.what << " " << row;
            EXPECT_EQ(trace[size_t(i)].stage, row - 1) << m.what << ": the stage field of row " << row;
            EXPECT_GT(trace[size_t(i)].frames, 10000) << m.what << ": stage " << row - 1 << " was cut short";
        }
        const int result = IndexOf(trace, kResultRow);
        ASSERT_GE(result, 0) << m.what;
        const long long score = trace[size_t(result) - 1].score;
        EXPECT_GT(score, 1000000) << m.what;

        const auto board = TotalBoard(m.dir + "/config.dat", m.mode);
        ASSERT_EQ(board.size(), size_t(SCOREREC_MAIN)) << m.what << ": no config.dat written";
        EXPECT_EQ(std::string(board[0].name, 4), "ABC ") << m.what;
        EXPECT_EQ(board[0].score, uint32_t(score)) << m.what;
        EXPECT_EQ(SavedReplayName(m.dir + "/replay/marvet"), "ABC ") << m.what;

        Picture staff, shown, password;
        ASSERT_TRUE(staff.Load(m.dir + "/staff.png")) << m.what;
        ASSERT_TRUE(shown.Load(m.dir + "/result.png")) << m.what;
        ASSERT_TRUE(password.Load(m.dir + "/password.png")) << m.what;
        Keep(m.dir + "/staff.png", std::string("wholegame_staff_") + m.what + ".png");
        Keep(m.dir + "/result.png", std::string("wholegame_result_") + m.what + ".png");
        Keep(m.dir + "/password.png", std::string("wholegame_password_") + m.what + ".png");
        // The staff roll's lines of light text over the field.
        EXPECT_GT(staff.Count(145, 0, 495, 480, Light), 300) << m.what << ": the staff roll";
        ExpectResultScreen(shown, m.what);
        EXPECT_EQ(shown.Glyphs(440, 156, 490, 174, 2, 70, 130), 3) << m.what << ": ALL";
        EXPECT_EQ(password.Glyphs(150, 226, 490, 247), 15) << m.what;
        EXPECT_EQ(password.Glyphs(150, 250, 490, 271), 5) << m.what;
    }
}

// Two players to the ending: the stored replay pair-ending's own keys played from boot (NOVI
// joins on the character select, BREXA beside it, both invulnerable, the keyboard feeding the
// pads in turn): the five stages of NORMAL with both players in play to the last frame of
// stage 5, the ending, the staff roll and the result screen with both names.
TEST(WholeGame, TwoPlayersFromTheCharacterSelectThroughTheFiveStagesToTheStaffRollAndTheResult) {
    const std::string exe = ProgramFolder("wholegame_pair", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const ReplayScript script = ReplayScriptRead("pair-ending", TestTempDir("wholegame_pair_keys"));
    ASSERT_GT(script.frames, 100000) << "the replay's script was not read";
    const std::string args = "--logic-only --frames " + std::to_string(script.frames) + " --devflags " +
                             script.devflags + " " + script.keys + " --shot @20+600:" + dir +
                             "/staff.png --shot " + AfterResult(124) + ":" + dir + "/result.png --trace '" + dir +
                             "/trace.txt'";
    const HeadlessResult r = RunHeadless(args, dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    HeadlessExpectClean(r, "the pair");
    EXPECT_EQ(r.summary.at("shots"), 2) << "a scene the shots count from was not entered";
    // Nobody named an entry or saved a replay: the offers ran out.
    EXPECT_EQ(FolderListing(dir), ExpectedFolder({}));

    const std::string text = ReadAll(dir + "/trace.txt");
    const auto trace = Rows(text);
    const std::vector<int> expected = {25, 31, 10, 14, 15, 16, 2, 3, 4, 5, 6, 19, 20, 17};
    const std::vector<int> path = Sequence(trace);
    ASSERT_GE(path.size(), expected.size());
    EXPECT_EQ(std::vector<int>(path.begin(), path.begin() + long(expected.size())), expected);
    for (int row : {2, 3, 4, 5, 6}) {
        const int i = IndexOf(trace, row);
        ASSERT_GE(i, 0) << row;
        EXPECT_GT(trace[size_t(i)].frames, 10000) << "stage " << row - 1 << " was cut short";
    }
    // Both slots in play (entry state 2) with their lives on stage 5's last frame.
    const int last = IndexOf(trace, 6);
    const long lastFrame = trace[size_t(last)].first + trace[size_t(last)].frames - 1;
    std::istringstream in(text);
    std::string line;
    bool seen = false;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        long frame = 0;
        l >> frame;
        if (frame != lastFrame) continue;
        std::vector<long long> f{frame};
        for (long long v; l >> v;) f.push_back(v);
        ASSERT_GE(f.size(), size_t(19)) << line;
        // frame row stage section bg, then per slot: entry x y score lives bombs tension
        EXPECT_EQ(f[5], 2) << "player 1: " << line;
        EXPECT_EQ(f[12], 2) << "player 2: " << line;
        EXPECT_GT(f[9], 0) << "player 1's lives: " << line;
        EXPECT_GT(f[16], 0) << "player 2's lives: " << line;
        EXPECT_GT(f[8], 1000000) << line;
        seen = true;
    }
    EXPECT_TRUE(seen) << "no trace line for frame " << lastFrame;

    Picture staff, shown;
    ASSERT_TRUE(staff.Load(dir + "/staff.png"));
    ASSERT_TRUE(shown.Load(dir + "/result.png"));
    Keep(dir + "/staff.png", "wholegame_staff_pair.png");
    Keep(dir + "/result.png", "wholegame_result_pair.png");
    EXPECT_GT(staff.Count(145, 0, 495, 480, Light), 300) << "the staff roll";
    // The result screen: RESULT on its plate, the two characters' names side by side.
    EXPECT_GT(shown.Count(255, 415, 385, 455, Light), 500) << "RESULT";
    // The names in mid grey over the dark field.
    auto grey = [](Rgb c) {
        const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
        return lo >= 90 && hi - lo < 40;
    };
    EXPECT_GT(shown.Count(185, 292, 275, 322, grey), 200) << "player 1's name";
    EXPECT_GT(shown.Count(370, 292, 450, 322, grey), 200) << "player 2's name";
}
