#include "win/src/winmain.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/headless_run.h"
#include "win/compat/windows.h"

namespace {

struct SizeCase {
    const char* cmdLine;
    int width, height;
};

TEST(StartOptions, BackBufferSizeOptions) {
    const SizeCase cases[] = {
        {"", 640, 480},
        {"-800", 800, 600},
        {"-800x600", 800, 600},
        {"-800x600 -1600x1200", 1600, 1200},
        {"-1600x1200 -800x600", 1600, 1200},  // the largest given wins
        {"-1024x768\t\t-1280x1024", 1280, 1024},
        {"-640x480", 640, 480},
        {"-800foo", 800, 600},   // a prefix match
        {"x-800", 640, 480},     // not at the token's start
    };
    for (const auto& c : cases) {
        gBackBufferWidth = 640;
        gBackBufferHeight = 480;
        ParseCommandLine(c.cmdLine);
        ApplyResolutionOption();
        EXPECT_EQ(gBackBufferWidth, c.width) << c.cmdLine;
        EXPECT_EQ(gBackBufferHeight, c.height) << c.cmdLine;
    }
}

TEST(StartOptions, FindOptionIsACaseSensitivePrefixMatch) {
    EXPECT_EQ(ParseCommandLine("  -fpsx   -vsync=slow -FPS "), 3);
    ASSERT_NE(FindOption("-fps"), nullptr);
    EXPECT_STREQ(FindOption("-fps"), "x");
    EXPECT_STREQ(FindOption("-vsync="), "slow");
    EXPECT_STREQ(FindOption("-FPS"), "");
    EXPECT_EQ(FindOption("-nosound"), nullptr);
    EXPECT_EQ(ParseCommandLine(""), 0);
    EXPECT_EQ(ParseCommandLine(nullptr), 0);
    EXPECT_EQ(FindOption("-fps"), nullptr);
}

TEST(StartOptions, OnlyTheFirst250CharactersAreSeen) {
    std::string line(245, 'a');
    line += " -fps -nosound";  // "-fps" ends at 250, "-nosound" lies behind it
    ParseCommandLine(line.c_str());
    EXPECT_NE(FindOption("-fps"), nullptr);
    EXPECT_EQ(FindOption("-nosound"), nullptr);

    std::string many;
    for (int i = 0; i < 2000; ++i) many += "-x ";  // far more tokens than fit
    EXPECT_LE(ParseCommandLine(many.c_str()), CMDLINE_MAX_TOKENS);
    EXPECT_NE(FindOption("-x"), nullptr);
}

TEST(DisplaySettings, RefreshRateIsForcedAndRestored) {
    const char* key = "HKLM\\Software\\Microsoft\\DirectDraw";
    compat::RegistryClear();
    gRestore = {};
    RefreshRateForce();
    EXPECT_EQ(compat::ForcedRefreshRate(), 60u);
    EXPECT_EQ(gRestore.refreshState, -1);
    RefreshRateRestore();
    EXPECT_FALSE(compat::RegistryHasValue(key, "ForceRefreshRate"));  // deleted again

    compat::RegistrySetDword(key, "ForceRefreshRate", 75);
    RefreshRateForce();
    EXPECT_EQ(compat::ForcedRefreshRate(), 60u);
    RefreshRateRestore();
    EXPECT_EQ(compat::ForcedRefreshRate(), 75u);
    compat::RegistryClear();
}

TEST(DisplaySettings, OnlyFeaturesThatWereOnAreSwitchedOffAndRecorded) {
    gRestore = {};
    compat::SetSystemParameterActive(SPI_GETSCREENSAVEACTIVE, FALSE);
    compat::SetSystemParameterActive(SPI_GETLOWPOWERACTIVE, TRUE);
    compat::SetSystemParameterActive(SPI_GETPOWEROFFACTIVE, TRUE);
    ParseCommandLine("-nosound");
    SystemStartup();
    EXPECT_EQ(gSoundOff, 1);
    EXPECT_EQ(gRestore.screenSaver, 0);
    EXPECT_EQ(gRestore.lowPower, 1);
    EXPECT_EQ(gRestore.powerOff, 1);
    EXPECT_FALSE(compat::SystemParameterActive(SPI_GETLOWPOWERACTIVE));
    EXPECT_FALSE(compat::SystemParameterActive(SPI_GETSCREENSAVEACTIVE));
    RefreshRateRestore();
    compat::SetSystemParameterActive(SPI_GETSCREENSAVEACTIVE, TRUE);
    compat::SetSystemParameterActive(SPI_GETLOWPOWERACTIVE, TRUE);
    compat::RegistryClear();
}

// ---- the single-instance lock ----

// Taking the lock is one exclusive step: of programs that try at the same moment exactly one
// holds it, the others learn that it exists; the holder's close removes the lock file.
TEST(SingleInstance, TheLockIsExclusiveAtomicAndRemovedByItsHolder) {
    const std::string dir = TestTempDir("mutex");
    setenv("VARNOSK_LOCK_DIR", dir.c_str(), 1);
    const std::string file = dir + "/VkTestMutex." + std::to_string(getuid()) + ".lock";
    HANDLE a = CreateMutexA(nullptr, FALSE, "VkTestMutex");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "VkTestMutex"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    HANDLE probe = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "VkTestMutex");
    EXPECT_NE(probe, nullptr);
    CloseHandle(probe);  // a probe removes nothing
    EXPECT_TRUE(std::filesystem::exists(file));
    CloseHandle(a);
    EXPECT_FALSE(std::filesystem::exists(file));

    for (int round = 0; round < 100; ++round) {
        constexpr int kRacers = 6;
        std::atomic<int> ready{0};
        HANDLE got[kRacers] = {};
        std::vector<std::thread> racers;
        for (int i = 0; i < kRacers; ++i)
            racers.emplace_back([&, i] {
                ++ready;
                while (ready < kRacers) {
                }
                got[i] = CreateMutexA(nullptr, FALSE, "VkTestMutex");
            });
        for (auto& t : racers) t.join();
        int holders = 0;
        for (HANDLE h : got) holders += h != nullptr;
        ASSERT_EQ(holders, 1) << "round " << round;
        for (HANDLE h : got)
            if (h) CloseHandle(h);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    unsetenv("VARNOSK_LOCK_DIR");
}

// ---- the real program, headless ----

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

// Starts a program in the background with the environment changes given ("NAME=value" sets,
// "NAME" alone removes), its output into a file; returns its process id.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& out) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& e : env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (f) dup2(fileno(stdout), 2);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
}

// The exit status, or -1 when the program has not ended within the time (it is killed then).
int WaitFor(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// With no display the game would run unseen for ever: it says so and exits non-zero, unless
// running without one is asked for.
TEST(ProgramRun, WithNoDisplayTheGameRefusesToStartUnlessHeadlessIsAsked) {
    const std::string dir = TestTempDir("nodisplay");
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VARNOSK_HEADLESS",
                                             "VARNOSK_LOCK_DIR=" + dir, "SDL_AUDIODRIVER=dummy"};
    const pid_t refused = Spawn(VK_VARNOSK, {}, noDisplay, dir + "/refused.txt");
    EXPECT_EQ(WaitFor(refused, 20000), 1);
    EXPECT_NE(Slurp(dir + "/refused.txt").find("no display"), std::string::npos) << Slurp(dir + "/refused.txt");

    std::vector<std::string> asked = noDisplay;
    asked.push_back("VARNOSK_HEADLESS=1");
    const pid_t runs = Spawn(VK_VARNOSK, {"-nosound"}, asked, dir + "/runs.txt");
    usleep(1500000);
    int st = 0;
    EXPECT_EQ(waitpid(runs, &st, WNOHANG), 0) << Slurp(dir + "/runs.txt");  // still running
    kill(runs, SIGTERM);
    EXPECT_EQ(WaitFor(runs, 20000), 0) << Slurp(dir + "/runs.txt");
}

// SIGTERM or SIGINT close the window at once, with no exit question, and the program shuts
// down as after any close: the run ends with its summary, status 0, and the lock file gone.
TEST(ProgramRun, StopSignalsEndTheGameCleanlyAtOnce) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string dir = TestTempDir("signal" + std::to_string(sig));
        const std::string out = dir + "/out.txt";
        const pid_t pid = Spawn(VK_HEADLESS, {"--frames", "100000000", "--paced"},
                                {"VARNOSK_LOCK_DIR=" + dir, "SDL_AUDIODRIVER=dummy"}, out);
        const std::string lock = dir + "/VarnoskMutex." + std::to_string(getuid()) + ".lock";
        for (int i = 0; i < 2000 && Slurp(out).empty() && !std::filesystem::exists(lock); ++i) usleep(10000);
        usleep(1500000);  // well into the frame loop
        kill(pid, sig);
        EXPECT_EQ(WaitFor(pid, 20000), 0);
        const std::string text = Slurp(out);
        EXPECT_NE(text.find("headless: frames="), std::string::npos) << text;
        EXPECT_NE(text.find("boxes=0"), std::string::npos) << text;  // no exit question
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

TEST(ProgramRun, TheRunnerHelpListsEveryOption) {
    const std::string dir = TestTempDir("help");
    const pid_t pid = Spawn(VK_HEADLESS, {"--help"}, {}, dir + "/help.txt");
    EXPECT_EQ(WaitFor(pid, 20000), 0);
    const std::string text = Slurp(dir + "/help.txt");
    for (const char* option : {"--frames N", "--press FRAME:KEY", "--shot FRAME:FILE.png", "--answer ok|cancel",
                               "--paced", "--window", "--help", "-- OPTIONS"})
        EXPECT_NE(text.find(std::string("\n  ") + option), std::string::npos) << option << "\n" << text;
    const pid_t bad = Spawn(VK_HEADLESS, {"--nonsense"}, {}, dir + "/bad.txt");
    EXPECT_EQ(WaitFor(bad, 20000), 2);
}

// Run only as a child of the test below: makes a folder, then fails.
TEST(TestFolders, DISABLED_MakesAFolderThenFails) {
    const std::string dir = TestTempDir("leftover");
    ASSERT_TRUE(std::filesystem::exists(dir));
    FAIL() << "failing on purpose";
}

// A test program removes the vk_<name>_<pid> folders it made when it ends, also after a failed
// test, and those that a program that no longer runs (one that crashed) left behind.
TEST(TestFolders, AreRemovedWhenTheProgramEndsAlsoAfterAFailure) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::filesystem::path orphan =
        std::filesystem::temp_directory_path() / ("vk_crashed_" + std::to_string(gone));
    std::filesystem::create_directories(orphan / "media");

    const std::string out = TestTempDir("folders") + "/out.txt";
    const pid_t child = Spawn("/proc/self/exe", {"--gtest_filter=TestFolders.DISABLED_MakesAFolderThenFails",
                                                 "--gtest_also_run_disabled_tests"}, {}, out);
    EXPECT_EQ(WaitFor(child, 20000), 1) << Slurp(out);
    EXPECT_NE(Slurp(out).find("failing on purpose"), std::string::npos) << Slurp(out);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                         ("vk_leftover_" + std::to_string(child))));
    EXPECT_FALSE(std::filesystem::exists(orphan));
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
