// Saves killed part way: a child process saves config.dat or a replay over and over and is
// killed with SIGKILL at a random moment; the file on disk is then always one whole save (its
// check words hold), and the sweep that the start runs leaves no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/replayfile.h"
#include "tests/testdir.h"
#include "win/api/datafile.h"

namespace {

constexpr const char kReplayName[] = "marvet_1230_2612190831.dat";
constexpr size_t kReplayMark = 1000;  // an image byte past the header that tells the saves apart

// The saves one child makes, round after round (round n saves version n); they never end.
void SaveConfigForever() {
    for (uint32_t n = 1;; ++n) {
        GamePlayFrames = n;
        ConfigDatWrite();
    }
}
void SaveReplayForever() {
    for (uint32_t n = 1;; ++n) {
        gReplayImage[kReplayMark] = uint8_t(n);
        ReplayFileSave(3, kReplayName, gReplayImage, REPLAY_IMAGE_SIZE);
    }
}

// The version the whole file on disk holds; 0 when it is not one whole save.
uint32_t ConfigVersion() {
    GamePlayFrames = 0;
    return ConfigDatLoad() == CONFIGDAT_OK ? GamePlayFrames : 0;
}
uint32_t ReplayVersion() {
    static uint8_t image[REPLAY_IMAGE_SIZE];
    if (ReplayFileLoad(image, 3, kReplayName, REPLAY_IMAGE_SIZE) != int32_t(REPLAY_IMAGE_SIZE)) return 0;
    return image[kReplayMark];
}

struct KillCase {
    const char* what;
    void (*saveForever)();
    uint32_t (*version)();
    const char* file;    // the saved file (host path)
    const char* folder;  // where its temporary files go
    int maxDelayMs;      // kills land within this many milliseconds of the start
};

class SaveKillTest : public testing::TestWithParam<KillCase> {
protected:
    TestDir dir;
    void SetUp() override {
        std::memset(ConfigDatLast, 0, sizeof ConfigDatLast);
        ConfigDatSavingOff = 0;
        testing::internal::CaptureStderr();
        ConfigDatReload();
        ASSERT_EQ(ReplayFoldersCreate(), 0);
        GamePadRecordStage(0);
        for (uint32_t f = 0; f < 2000; ++f) GamePadRecordFrame(f % 200, f % 3, f);
        GamePadReplayStop();
    }
    void TearDown() override { testing::internal::GetCapturedStderr(); }
};

TEST_P(SaveKillTest, TheFileIsAlwaysOneWholeSaveAndNoTemporaryOutlivesTheStart) {
    const KillCase& c = GetParam();
    std::mt19937 random(20261227);
    int leftTemps = 0, rounds = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (; rounds < 40 && std::chrono::steady_clock::now() < until; ++rounds) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            c.saveForever();
            _exit(0);
        }
        const int delay = int(random() % uint32_t(c.maxDelayMs)) + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Before the child's first save completes there may be no file at all.
        if (access(c.file, F_OK) == 0) {
            EXPECT_NE(c.version(), 0u) << "round " << rounds << ": the file is not one whole save";
        }
        leftTemps += TestDir::TempFiles(c.folder);
        UserTempFilesSweep();  // what the start does
        ASSERT_EQ(TestDir::TempFiles(c.folder), 0) << "round " << rounds;
    }
    EXPECT_GE(rounds, 5);
    std::printf("%s: %d kills, %d left a temporary file\n", c.what, rounds, leftTemps);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveKillTest,
                         testing::Values(KillCase{"config", SaveConfigForever, ConfigVersion, "config.dat", ".", 30},
                                         KillCase{"replay", SaveReplayForever, ReplayVersion,
                                                  "replay/marvet/marvet_1230_2612190831.dat", "replay/marvet", 400}),
                         [](const testing::TestParamInfo<KillCase>& i) { return std::string(i.param.what); });

}  // namespace
