// The real program through the headless runner and as started by a player: the run and its
// end, the exit question, full screen, the back-buffer size, the single-instance lock, a
// missing archive, no display, stop signals, the runner's help and odd command lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"
#include "win/compat/windows.h"

namespace {

TEST(ProgramRun, RunsHeadlessForHundredsOfFramesAndExitsCleanly) {
    const std::string dir = TestTempDir("run");
    auto r = RunHeadless("--frames 300", dir);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.summary["frames"], 300);
    EXPECT_EQ(r.summary["quit"], 0);
    EXPECT_EQ(r.summary["boxes"], 0) << r.output;
    ASSERT_EQ(r.summary.count("dropped"), 1u) << r.output;  // no draw record was dropped
    EXPECT_EQ(r.summary["dropped"], 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/VarnoskMutex." + std::to_string(getuid()) + ".lock"));
}

TEST(ProgramRun, ExitQuestionOkEndsAndCancelKeepsRunning) {
    auto ok = RunHeadless("--frames 200 --press 40:Escape --answer ok", TestTempDir("exit_ok"));
    ASSERT_TRUE(ok.ran()) << ok.output;
    EXPECT_EQ(ok.summary["boxes"], 1);
    EXPECT_LT(ok.summary["frames"], 60);
    EXPECT_NE(ok.output.find("「翠鏡の塔II」を終了しますか？"), std::string::npos);

    auto cancel = RunHeadless("--frames 120 --press 40:Escape --answer cancel", TestTempDir("exit_cancel"));
    ASSERT_TRUE(cancel.ran()) << cancel.output;
    EXPECT_EQ(cancel.summary["boxes"], 1);
    EXPECT_EQ(cancel.summary["frames"], 120);
}

TEST(ProgramRun, FullScreenTogglesAndEscapeReturnsToAWindowBeforeAsking) {
    auto full = RunHeadless("--frames 60 --press 20:Alt+Return", TestTempDir("full"));
    ASSERT_TRUE(full.ran()) << full.output;
    EXPECT_EQ(full.summary["windowed"], 0);
    EXPECT_EQ(full.summary["frames"], 60);

    auto esc = RunHeadless("--frames 80 --press 20:Alt+Return --press 40:Escape --answer cancel",
                           TestTempDir("full_esc"));
    ASSERT_TRUE(esc.ran()) << esc.output;
    EXPECT_EQ(esc.summary["boxes"], 1);
    EXPECT_EQ(esc.summary["windowed"], 1);  // Cancel keeps the game running, windowed
    EXPECT_EQ(esc.summary["frames"], 80);
}

// Enter is START, which opens the pause menu in a stage (the scroll stands still); Alt+Enter
// is the window's full-screen command only: the stage goes on.
TEST(ProgramRun, AltEnterSwitchesTheScreenWithoutPausingTheStage) {
    struct Case {
        const char* key;
        bool pauses;
        int windowed;
    } cases[] = {{"Return", true, 1}, {"Alt+Return", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string exe = ProgramFolder(std::string("altenter_") + (c.pauses ? "plain" : "alt"), true);
        std::string dir = std::filesystem::path(exe).parent_path();
        auto r = RunHeadless(std::string("--logic-only --start 1:0 --frames 500 --press 300:") + c.key + " --trace '" +
                                 dir + "/trace.txt'",
                             dir + "/lock", exe);
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary["windowed"], c.windowed);
        const auto trace = HeadlessTrace(HeadlessReadAll(dir + "/trace.txt"));
        ASSERT_GE(trace.size(), 480u);
        EXPECT_GT(trace[299].position, 0) << "the stage was not running when the key came";
        const bool scrolled = trace[479].position > trace[319].position;
        EXPECT_EQ(scrolled, !c.pauses) << "position " << trace[319].position << " then " << trace[479].position;
    }
}

TEST(ProgramRun, FullScreenEntryOfConfigIniStartsInFullScreen) {
    std::string exe = ProgramFolder("fullstart", true);
    std::string dir = std::filesystem::path(exe).parent_path();
    FILE* f = std::fopen((dir + "/config.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("[Screen]\nFullScreen=1\n", f);
    std::fclose(f);
    auto r = RunHeadless("--frames 10", dir, exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary["windowed"], 0);
    EXPECT_EQ(r.summary["frames"], 10);
}

TEST(ProgramRun, SizeOptionSetsTheBackBuffer) {
    auto r = RunHeadless("--frames 5 -- -800x600", TestTempDir("size"));
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary["width"], 800);
    EXPECT_EQ(r.summary["height"], 600);
}

TEST(ProgramRun, ASecondInstanceSaysSoAndEndsAtOnce) {
    std::string dir = TestTempDir("second");
    setenv("VARNOSK_LOCK_DIR", dir.c_str(), 1);
    HANDLE first = CreateMutexA(nullptr, FALSE, "VarnoskMutex");  // this process is the first
    ASSERT_NE(first, nullptr);
    auto r = RunHeadless("--frames 50", dir);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary["frames"], 0);
    EXPECT_EQ(r.summary["boxes"], 0);
    EXPECT_EQ(r.summary["exit"], 0);
    EXPECT_NE(r.output.find("the game is running already"), std::string::npos) << r.output;
    CloseHandle(first);
    auto again = RunHeadless("--frames 5", dir);  // the lock is gone with its holder
    EXPECT_EQ(again.summary["frames"], 5);
    unsetenv("VARNOSK_LOCK_DIR");
}

// In a shared lock folder anyone may make the lock file's name first: a file of another user
// (held or not) or a link is never taken as the lock nor written through; the game says so and
// ends with a failure status. A missing lock folder only costs the lock.
TEST(ProgramRun, ALockFileThatIsNotOursIsRefusedAndSaidSo) {
    struct Case {
        const char* what;
        bool otherUser;  // the file belongs to another user (needs root to make)
        bool held;       // and that user's program holds it
        bool link;       // a link to a file of ours instead
    };
    const Case cases[] = {
        {"another user's held lock", true, true, false},
        {"another user's idle lock", true, false, false},
        {"a link to a file of ours", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUser && geteuid() != 0) continue;  // only root can make another user's file here
        const std::string dir = TestTempDir("foreignlock");
        const std::string lock = dir + "/VarnoskMutex." + std::to_string(getuid()) + ".lock";
        const std::string victim = dir + "/victim.txt";
        { std::ofstream(victim) << "keep"; }
        int fd = -1;
        if (c.link) {
            std::filesystem::create_symlink(victim, lock);
        } else {
            fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(fchown(fd, 4242, 4242), 0);
            if (c.held) {
                ASSERT_EQ(flock(fd, LOCK_EX), 0);
            }
        }
        auto r = RunHeadless("--frames 50", dir);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_EQ(r.summary.count("frames") ? r.summary["frames"] : 0, 0) << r.output;
        EXPECT_NE(r.output.find("is not a file of this user's own"), std::string::npos) << r.output;
        std::string kept;
        std::getline(std::ifstream(victim), kept);
        EXPECT_EQ(kept, "keep");
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lock)));  // left where it was
        if (fd >= 0) close(fd);
    }
    auto r = RunHeadless("--frames 5", TestTempDir("nolockdir") + "/absent");
    EXPECT_EQ(r.summary["frames"], 5) << r.output;
    EXPECT_NE(r.output.find("runs without it"), std::string::npos) << r.output;
}

TEST(ProgramRun, MissingMainArchiveShowsTheErrorBox) {
    std::string exe = ProgramFolder("nomedia", false);
    std::string dir = std::filesystem::path(exe).parent_path();
    auto r = RunHeadless("--frames 10", dir, exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary["frames"], 0);
    EXPECT_EQ(r.summary["boxes"], 1);
    EXPECT_NE(r.output.find("[ERROR] データファイルの読み込みに失敗しました。"), std::string::npos);
    EXPECT_EQ(r.summary["exit"], 1);  // a failed start is no success
    EXPECT_NE(r.status, 0);
}

// With no display the game would run unseen for ever: it says so and exits non-zero, unless
// running without one is asked for.
TEST(ProgramRun, WithNoDisplayTheGameRefusesToStartUnlessHeadlessIsAsked) {
    const std::string dir = TestTempDir("nodisplay");
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VARNOSK_HEADLESS",
                                             "VARNOSK_LOCK_DIR=" + dir, "SDL_AUDIODRIVER=dummy"};
    const pid_t refused = ProcessSpawn(VK_VARNOSK, {}, noDisplay, dir + "/refused.txt");
    EXPECT_EQ(ProcessWait(refused, 20000), 1);
    EXPECT_NE(HeadlessReadAll(dir + "/refused.txt").find("no display"), std::string::npos) << HeadlessReadAll(dir + "/refused.txt");

    std::vector<std::string> asked = noDisplay;
    asked.push_back("VARNOSK_HEADLESS=1");
    const pid_t runs = ProcessSpawn(VK_VARNOSK, {"-nosound"}, asked, dir + "/runs.txt");
    usleep(1500000);
    int st = 0;
    EXPECT_EQ(waitpid(runs, &st, WNOHANG), 0) << HeadlessReadAll(dir + "/runs.txt");  // still running
    kill(runs, SIGTERM);
    EXPECT_EQ(ProcessWait(runs, 20000), 0) << HeadlessReadAll(dir + "/runs.txt");
}

// SIGTERM or SIGINT close the window at once, with no exit question, and the program shuts
// down as after any close: the run ends with its summary, status 0, and the lock file gone.
TEST(ProgramRun, StopSignalsEndTheGameCleanlyAtOnce) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string dir = TestTempDir("signal" + std::to_string(sig));
        const std::string out = dir + "/out.txt";
        const pid_t pid = ProcessSpawn(VK_HEADLESS, {"--frames", "100000000", "--paced"},
                                {"VARNOSK_LOCK_DIR=" + dir, "SDL_AUDIODRIVER=dummy"}, out);
        const std::string lock = dir + "/VarnoskMutex." + std::to_string(getuid()) + ".lock";
        for (int i = 0; i < 2000 && HeadlessReadAll(out).empty() && !std::filesystem::exists(lock); ++i) usleep(10000);
        usleep(1500000);  // well into the frame loop
        kill(pid, sig);
        EXPECT_EQ(ProcessWait(pid, 20000), 0);
        const std::string text = HeadlessReadAll(out);
        EXPECT_NE(text.find("headless: frames="), std::string::npos) << text;
        EXPECT_NE(text.find("boxes=0"), std::string::npos) << text;  // no exit question
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

TEST(ProgramRun, TheRunnerHelpListsEveryOption) {
    const std::string dir = TestTempDir("help");
    const pid_t pid = ProcessSpawn(VK_HEADLESS, {"--help"}, {}, dir + "/help.txt");
    EXPECT_EQ(ProcessWait(pid, 20000), 0);
    const std::string text = HeadlessReadAll(dir + "/help.txt");
    for (const char* option : {"--frames N", "--press FRAME:KEY", "--shot FRAME:FILE.png", "--answer ok|cancel",
                               "--paced", "--logic-only", "--window", "--help", "-- OPTIONS",
                               "--press @ROW+N:KEY"})
        EXPECT_NE(text.find(std::string("\n  ") + option), std::string::npos) << option << "\n" << text;
    const pid_t bad = ProcessSpawn(VK_HEADLESS, {"--nonsense"}, {}, dir + "/bad.txt");
    EXPECT_EQ(ProcessWait(bad, 20000), 2);
}

TEST(ProgramRun, OddCommandLinesNeverCrash) {
    std::string longLine(600, 'q');
    const std::string cases[] = {"-- " + longLine, "-- -x -y -z -x -x -fps -fps -nosound -nosound",
                                 "-- -vsync= -vsync=zz -800 -800 -1600x1200", "-- -help --help"};
    int i = 0;
    for (const auto& c : cases) {
        auto r = RunHeadless("--frames 20 " + c, TestTempDir("odd" + std::to_string(i++)));
        ASSERT_TRUE(r.ran()) << c << "\n" << r.output;
        EXPECT_EQ(r.summary["frames"], 20) << c;
    }
}

}  // namespace
