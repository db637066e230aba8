// The replay round trip through the real program: vk_headless records a game played by keys
// (--replay-out), then plays the file back (--replay-in) at the highest fast-forward level; the
// two traces' stage lines, from the stage field on, must be equal line for line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/replayfile.h"
#include "src/game/start.h"
#include "src/korun/deflate.h"
#include "tests/headless_run.h"

namespace {

// One trace line, split into the fields the round trip looks at.
struct TraceLine {
    long frame = 0;
    int row = 0, stage = 0, section = 0, bg = -1;
    int entry1 = 0, lives1 = 0, bombs1 = 0;
    std::string fromStage;  // the line without frame number and scene row
};

std::vector<TraceLine> ReadTrace(const std::string& file) {
    std::vector<TraceLine> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        TraceLine t;
        long x, y, score;
        if (!(f >> t.frame >> t.row >> t.stage >> t.section >> t.bg >> t.entry1 >> x >> y >> score >> t.lives1 >>
              t.bombs1))
            continue;
        size_t at = line.find(' ');
        at = line.find(' ', at + 1);
        t.fromStage = line.substr(at + 1);
        out.push_back(t);
    }
    return out;
}

// The stage lines of the first game in a trace, per stage: the lines with a running stage
// (background position not -1) from the first one on, up to the first front-end screen after
// it (the result, the title screens, the company screen, the high scores, the menus and the
// replay browser); attract demos that follow a game are not part of it.
std::map<int, std::vector<std::string>> FirstGameStageLines(const std::vector<TraceLine>& trace) {
    constexpr int kFrontEnd[] = {SCENE_COMPANY, SCENE_TITLE,     SCENE_HIGHSCORE,  SCENE_RESULT,
                                 SCENE_TOP_TITLE, SCENE_ARCADE_MODE, SCENE_REPLAY};
    std::map<int, std::vector<std::string>> out;
    bool begun = false;
    for (const TraceLine& t : trace) {
        if (begun && std::find(std::begin(kFrontEnd), std::end(kFrontEnd), t.row) != std::end(kFrontEnd)) break;
        if (t.bg < 0) continue;
        begun = true;
        out[t.stage].push_back(t.fromStage);
    }
    return out;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t n) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(n));
    return bool(f);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The options the recorded game runs with, none of them the default: what the option screen
// would store (that screen is not reachable in the front end yet), written as the program's
// "config.dat" into its folder before it starts. (Auto-fire is not among them: the settings
// block always reads it back on.)
struct TripOptions {
    int difficulty = 1, lifeRecovery = 4, bulletSpeed = 90, bulletSize = 224, tensionRange = 150;
};
void WriteConfigDat(const std::string& dir, const TripOptions& o) {
    BackupRecordsInit(&BackupRecordsDefault);
    BackupConfig = kBackupConfigDefault;
    BackupConfigApply(&BackupConfig);
    BackupRecords = BackupRecordsDefault;
    BackupRecordsApply(&BackupRecords);
    GameOptionsCurrent.difficulty = o.difficulty;
    GameOptionsCurrent.lifeRecovery = o.lifeRecovery;
    GameOptionsCurrent.bulletSpeed = o.bulletSpeed;
    GameOptionsCurrent.bulletSize = o.bulletSize;
    GameOptionsCurrent.tensionRange = o.tensionRange;
    ConfigDatBuild();
    ASSERT_TRUE(WriteFile(dir + "/" + CONFIGDAT_NAME, ConfigDatImage, CONFIGDAT_SIZE));
}

}  // namespace

// A replay file given with --replay-in is played as the replay browser's choice, through
// GameReplayPlay from the title loop as for a player's choice (no scene is entered inside another:
// no soft assertion); the program then goes on to the arcade menu as usual.
TEST(HeadlessReplay, AReplayFileIsPlayedAsTheBrowsersChoice) {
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
    const size_t at = r.output.find("headless: replay played: 0 (");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_GE(std::atol(r.output.c_str() + at + 28), 120) << "the recorded frames were not all played";
    EXPECT_EQ(r.summary["asserts"], 0) << r.output;
    EXPECT_EQ(r.summary["leaks"], 0) << r.output;
    EXPECT_EQ(r.summary["maxrow"], SCENE_REPLAY) << "the arcade menu and the browser rows were not passed";
}

namespace {

uint32_t ImageWord(size_t at) {
    const uint8_t* p = gReplayImage + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The text header a replay file carries: "REPL", the mode letter, a date, the stage text.
void ExpectReplayHeader(const uint8_t* image, char mode, const char* stage) {
    const char* t = reinterpret_cast<const char*>(image);
    EXPECT_STREQ(t, "REPL");
    EXPECT_EQ(t[5], mode);
    EXPECT_EQ(std::strlen(t + 17), 8u) << "no date: " << t + 17;
    EXPECT_EQ(std::string(t + 49).rfind(stage, 0), 0u) << t + 49;
}

}  // namespace

// The attract demos the build records are whole replay files: the text header filled (dated
// 00/01/01, so the same script gives the same bytes), and the stages they never reached 0.
TEST(HeadlessReplay, TheShippedDemosCarryTheirTextHeader) {
    const struct { const char* file; const char* stage; } kDemos[] = {
        {"media/cdimg/demo1.dat", "STAGE 1-"}, {"media/cdimg/demo2.dat", "STAGE 2-"}, {"media/cdimg/demo3.dat", "STAGE 3-"}};
    for (const auto& d : kDemos) {
        SCOPED_TRACE(d.file);
        const std::vector<uint8_t> file = ReadBytes(d.file);
        ASSERT_EQ(ReplayFileDecode(file.data(), file.size(), gReplayImage, REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
        ExpectReplayHeader(gReplayImage, 'N', d.stage);
        EXPECT_STREQ(reinterpret_cast<const char*>(gReplayImage) + 17, "00/01/01");
        EXPECT_EQ(GamePadReplayValidate(gReplayImage, REPLAY_IMAGE_SIZE), 0);
        const int first = GamePadReplayFirstStage();
        for (int stage = 0; stage < 10; ++stage) {
            if (stage != first) {
                EXPECT_EQ(ImageWord(REPLAY_STAGE_OFFSETS + 4 * stage), 0u) << stage;
            }
        }
    }
}

namespace {

// The recorded game, as keys from boot: START on the title, ARCADE MODE, GAME START, the
// game-start menu confirmed with shot; on the game select EASY (down) with the story off
// (right), confirmed; MARVET (card 3) on the character select. In the game shot is mashed, the
// ship sweeps left and right and bombs now and then; the ship dies (no invulnerability), two
// continue offers are taken with START (the credits come from the play time: four, one spent on
// the join), stage 1's boss falls, and in stage 2 the last life is lost with no credit taken:
// GAME OVER ends the game and its recording.
//
// The frames of the two START presses are where this game's continue offers open; a change of
// anything the game ran before them moves the offers, and the test then says so.
constexpr int kContinueFrames[] = {5550, 10816};
constexpr int kKeysEnd = 15700;
constexpr int kRecordFrames = 15900;

std::string TripKeys() {
    std::string k =
        "--press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z --press 820:Down "
        "--press 835:Right --press 850:Z --press 940:Down --press 955:Down --press 970:Down --press 985:Z";
    k += " --mash 1000:" + std::to_string(kKeysEnd) + ":Z";
    bool right = true;
    for (int f = 1100; f < kKeysEnd; f += 42, right = !right)
        k += " --press " + std::to_string(f) + (right ? ":Right:40" : ":Left:40");
    for (int f = 1300; f < kKeysEnd; f += 250) k += " --press " + std::to_string(f) + ":X";
    for (int f : kContinueFrames) k += " --press " + std::to_string(f) + ":Return";
    return k;
}

}  // namespace

// The whole round trip of a one-player game through the real front end: EASY with non-default
// options (a config.dat as the options screen would store it), story off, deaths, bombs, two
// continues, stage 1 cleared, GAME OVER in stage 2; recorded to a replay file, which is then
// played back by a program with other options in its config.dat, at the highest fast-forward
// level (PageUp pressed until the level stops rising: 64 game steps per shown frame). Every
// stage line of the playback's trace equals the recording's from the stage field on, line for
// line, the game-over sequence included, and the file holds what the game ran with.
TEST(HeadlessReplay, ARecordedGamePlaysBackToTheSameStageTraces) {
#ifdef VK_ASAN
    GTEST_SKIP() << "a 15,000-frame game and its playback: too long for the sanitizer build (the "
                    "replay reader and writer run there in the replay round-trip and file tests)";
#endif
    const std::string exe = ProgramFolder("replay_trip", true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const TripOptions options;
    WriteConfigDat(dir, options);
    auto rec = RunHeadless("--frames " + std::to_string(kRecordFrames) + " " + TripKeys() + " --replay-out '" + dir +
                               "/game.dat' --trace '" + dir + "/rec.txt'",
                           dir + "/lock", exe);
    ASSERT_TRUE(rec.ran()) << rec.output;
    EXPECT_EQ(rec.summary["asserts"], 0) << rec.output;
    ASSERT_EQ(rec.summary["replays"], 1) << "the game did not end within the run" << rec.output;
    const auto recTrace = ReadTrace(dir + "/rec.txt");
    const auto recorded = FirstGameStageLines(recTrace);

    // The key script plays the game it claims: deaths, a bomb, continues, stage 2, GAME OVER.
    int deaths = 0, bombs = 0, continues = 0, lastEntry = -1, lastLives = -1, lastBombs = -1;
    bool inGame = false, stage2 = false;
    for (const TraceLine& t : recTrace) {
        if (t.bg < 0 || t.row != SCENE_STAGE1 + t.stage - 1) {
            if (inGame && t.row == SCENE_RESULT) break;
            continue;
        }
        inGame = true;
        stage2 = stage2 || t.stage == 2;
        if (lastEntry == ENTRY_CONTINUE_OFFER && t.entry1 == ENTRY_PLAY) ++continues;
        if (t.entry1 == ENTRY_PLAY && lastEntry == ENTRY_PLAY) {
            if (t.lives1 < lastLives) ++deaths;
            else if (t.bombs1 < lastBombs) ++bombs;
        }
        lastEntry = t.entry1, lastLives = t.lives1, lastBombs = t.bombs1;
    }
    EXPECT_GE(deaths, 3);
    EXPECT_GE(bombs, 1);
    EXPECT_EQ(continues, int(std::size(kContinueFrames)))
        << "a START press no longer meets a continue offer: the game before it changed; set kContinueFrames "
           "to the frames (plus about 20) where the recording's trace shows player 1's entry state 3";
    EXPECT_TRUE(stage2) << "the game no longer reaches stage 2";
    EXPECT_EQ(lastEntry, ENTRY_GAME_OVER);

    // The file holds the game's settings, and playback takes them from it.
    const std::vector<uint8_t> file = ReadBytes(dir + "/game.dat");
    ASSERT_EQ(ReplayFileDecode(file.data(), file.size(), gReplayImage, REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
    ExpectReplayHeader(gReplayImage, 'N', "STAGE 2-");
    for (int stage = 2; stage < 10; ++stage) EXPECT_EQ(ImageWord(REPLAY_STAGE_OFFSETS + 4 * stage), 0u) << stage;
    ASSERT_EQ(GamePadReplayTake(), 0);
    const ReplaySettings& s = gReplaySettings;
    EXPECT_EQ(s.mode, GAMEMODE_EASY);
    EXPECT_EQ(s.storyOff, 1);
    EXPECT_EQ(s.difficulty, options.difficulty);
    EXPECT_EQ(s.rankRow, options.difficulty);
    EXPECT_EQ(s.lifeRecovery, options.lifeRecovery);
    EXPECT_EQ(s.extendRow, options.lifeRecovery);
    EXPECT_EQ(s.bulletSpeed, options.bulletSpeed);
    EXPECT_EQ(s.bulletSize, options.bulletSize);
    EXPECT_EQ(s.tensionRange, options.tensionRange);
    EXPECT_EQ(s.continueOn, 1);
    EXPECT_EQ(s.firstStage, 0);
    EXPECT_EQ(s.chara[0], 3);
    EXPECT_EQ(s.chara[1], GAME_NO_CHARACTER);

    // Playback by another program folder whose options differ in everything the game reads.
    const std::string exe2 = ProgramFolder("replay_trip_play", true);
    const std::string dir2 = std::filesystem::path(exe2).parent_path().string();
    WriteConfigDat(dir2, TripOptions{4, 0, 120, 320, 60});
    // 1,500 shown frames hold the ~14,000 recorded game frames only at the fast-forward levels.
    auto play = RunHeadless("--frames 1500 --mash 1:1500:PageUp --replay-in '" + dir + "/game.dat' --trace '" + dir2 +
                                "/play.txt'",
                            dir2 + "/lock", exe2);
    ASSERT_TRUE(play.ran()) << play.output;
    const size_t at = play.output.find("headless: replay played: 0 (");
    ASSERT_NE(at, std::string::npos) << play.output;
    // Outside the playback one game step runs per shown frame: the shown frames the playback
    // took follow from the totals, and only the top level (64) averages more than 48 steps.
    const long playedSteps = std::atol(play.output.c_str() + at + 28);
    const long shownWhilePlaying = long(play.summary["frames"] + playedSteps - play.summary["steps"]);
    EXPECT_GT(shownWhilePlaying, 0) << play.output;
    EXPECT_GT(playedSteps, 48 * shownWhilePlaying) << "the playback did not run at 64 steps per shown frame";
    EXPECT_EQ(play.summary["asserts"], 0) << play.output;
    EXPECT_EQ(play.summary["leaks"], 0) << play.output;
    const auto played = FirstGameStageLines(ReadTrace(dir2 + "/play.txt"));
    ASSERT_EQ(played.size(), recorded.size());
    for (const auto& [stage, lines] : recorded) {
        ASSERT_TRUE(played.count(stage)) << "stage " << stage << " was not played back";
        const auto& p = played.at(stage);
        for (size_t i = 0; i < lines.size() && i < p.size(); ++i)
            ASSERT_EQ(p[i], lines[i]) << "stage " << stage << " line " << i;
        EXPECT_EQ(p.size(), lines.size()) << "stage " << stage;
    }
}
