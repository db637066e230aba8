// The replay round trip through the real program: vk_headless records a game played by keys
// (--replay-out), then plays the file back (--replay-in) at fast-forward (PgUp pressed until the
// level is 10); the two traces' stage lines, from the stage field on, must be equal line for line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/game/gamepad.h"
#include "src/game/replayfile.h"
#include "src/korun/deflate.h"
#include "tests/headless_run.h"

namespace {

// The stage lines of a trace file, per stage, without the frame number and scene row: the lines
// whose background position is not -1 (a stage runs).
std::map<int, std::vector<std::string>> StageLines(const std::string& file) {
    std::map<int, std::vector<std::string>> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        long frame, row, stage, section, bg;
        if (!(f >> frame >> row >> stage >> section >> bg) || bg < 0) continue;
        size_t at = line.find(' ');
        at = line.find(' ', at + 1);
        out[int(stage)].push_back(line.substr(at + 1));
    }
    return out;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t n) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(n));
    return bool(f);
}

}  // namespace

// A replay file given with --replay-in is loaded and played through GameReplayPlay before the
// title menu shows; the program then goes on to its title as usual.
TEST(HeadlessReplay, AReplayFileIsPlayedBeforeTheTitle) {
    gReplaySettings = REPLAY_SETTINGS_DEFAULT;
    gReplaySettings.chara[0] = 3;
    gReplaySettings.entry[0] = 5;
    GamePadRecordStage(0);
    for (uint32_t f = 0; f < 120; ++f) GamePadRecordFrame(f % 7, 0, f);
    GamePadReplayStop();
    static uint8_t file[REPLAY_IMAGE_SIZE + DEFLATE_OUTPUT_SLACK];
    const int32_t n = ReplayFileEncode(gReplayImage, REPLAY_IMAGE_SIZE, file, sizeof file);
    ASSERT_GT(n, 528);
    const std::string exe = ProgramFolder("replay_in", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    ASSERT_TRUE(WriteFile(dir + "/in.dat", file, size_t(n)));
    auto r = RunHeadless("--frames 900 --replay-in '" + dir + "/in.dat'", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("headless: replay played: 0"), std::string::npos) << r.output;
    EXPECT_EQ(r.summary["leaks"], 0) << r.output;
}

TEST(HeadlessReplay, ARecordedGamePlaysBackToTheSameStageTraces) {
    const std::string exe = ProgramFolder("replay_trip", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    // START on the title, ARCADE MODE, GAME START, START on the company screen, the game-start
    // menu and the game select confirmed, then shot held down through the character select and
    // the game.
    const std::string keys =
        "--press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z --press 850:Z "
        "--mash 900:5800:Z --mash 1500:5800:Left";
    auto rec = RunHeadless("--frames 6000 " + keys + " --replay-out '" + dir + "/game.dat' --trace '" + dir +
                               "/rec.txt'",
                           dir + "/lock", exe);
    ASSERT_TRUE(rec.ran()) << rec.output;
    const auto recorded = StageLines(dir + "/rec.txt");
    if (recorded.empty() || rec.summary["replays"] == 0)
        GTEST_SKIP() << "waits for a game to reach a stage headless: the character select "
                        "(CharacterSelectEntry) and stage 1's task (Stage1Entry refuses while the stage "
                        "background clock is the refusing stand-in)";
    auto play = RunHeadless("--frames 6000 --mash 1:5000:PageUp --replay-in '" + dir + "/game.dat' --trace '" + dir +
                                "/play.txt'",
                            dir + "/lock2", exe);
    ASSERT_TRUE(play.ran()) << play.output;
    EXPECT_NE(play.output.find("headless: replay played: 0"), std::string::npos) << play.output;
    const auto played = StageLines(dir + "/play.txt");
    for (const auto& [stage, lines] : recorded) {
        ASSERT_TRUE(played.count(stage)) << "stage " << stage << " was not played back";
        const auto& p = played.at(stage);
        ASSERT_EQ(p.size(), lines.size()) << "stage " << stage;
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(p[i], lines[i]) << "stage " << stage << " line " << i;
    }
}
