#include "win/src/winmain.h"

#include <gtest/gtest.h>
#include <signal.h>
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
#include "tests/headless_trace.h"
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
    const pid_t child = ProcessSpawn("/proc/self/exe", {"--gtest_filter=TestFolders.DISABLED_MakesAFolderThenFails",
                                                        "--gtest_also_run_disabled_tests"}, {}, out);
    EXPECT_EQ(ProcessWait(child, 20000), 1) << HeadlessReadAll(out);
    EXPECT_NE(HeadlessReadAll(out).find("failing on purpose"), std::string::npos) << HeadlessReadAll(out);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                         ("vk_leftover_" + std::to_string(child))));
    EXPECT_FALSE(std::filesystem::exists(orphan));
}

}  // namespace
