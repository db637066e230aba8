// "config.dat": the CRC-32 register, the check groups, the file layout and round trip, refused
// files, the safe write (a failed write keeps the previous file), the unchanged-image rule, the
// block-count texts, and the questions and notices run by the real game frame loop.
#include "src/game/configdat.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/korun/krpad.h"
#include "src/korun/krtask.h"
#include "src/sys/syswindow.h"
#include "tests/sjis.h"
#include "tests/testdir.h"
#include "win/api/packet.h"
#include "win/api/sound.h"
#include "win/src/frame.h"
#include "win/src/ttpad.h"

namespace {

std::vector<uint8_t> Slurp(const char* path) {
    std::vector<uint8_t> image;
    FILE* f = std::fopen(path, "rb");
    if (!f) return image;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) image.insert(image.end(), buf, buf + n);
    std::fclose(f);
    return image;
}

uint32_t U32At(const std::vector<uint8_t>& v, size_t at) {
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

// A fresh working folder with the default settings and records loaded and no file.
class ConfigDatTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(ConfigDatLast, 0, sizeof ConfigDatLast);
        ConfigDatSavingOff = 0;
        ConfigDatBootDone = 0;
        testing::internal::CaptureStderr();
        ConfigDatReload();
    }
    void TearDown() override { testing::internal::GetCapturedStderr(); }
    TestDir dir;
};

TEST(Crc32, IsTheStandardCrcWithoutItsFinalInversion) {
    const std::string text = "123456789";
    EXPECT_EQ(Crc32Calc(int32_t(text.size()), text.data()), 0xCBF43926u ^ 0xFFFFFFFFu);
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    EXPECT_EQ(Crc32Calc(int32_t(bytes.size()), bytes.data()), uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))) ^ 0xFFFFFFFFu);
    EXPECT_EQ(Crc32Calc(0, text.data()), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32Calc(-5, text.data()), 0xFFFFFFFFu);
}

TEST(Crc32, TheSixteenExtraCheckBytesDiffer) {
    std::vector<int> seen;
    for (int g = 0; g < CONFIGDAT_CHECK_GROUPS; ++g)
        for (int w = 1; w < CONFIGDAT_CHECK_WORDS; ++w) {
            const int b = ConfigDatCheckByte(g, w);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), b), 0) << g << " " << w;
            seen.push_back(b);
        }
}

TEST_F(ConfigDatTest, TheFileIsBothBlocksTwoZerosAndFourChainedCheckGroups) {
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_MISSING);
    GamePlayFrames = 123456;
    ASSERT_EQ(ConfigDatWrite(), 0);
    const std::vector<uint8_t> f = Slurp("config.dat");
    ASSERT_EQ(f.size(), CONFIGDAT_SIZE);
    EXPECT_EQ(TestDir::TempFiles("."), 0);
    EXPECT_EQ(0, std::memcmp(f.data(), BackupConfig.bytes, BACKUP_CONFIG_SIZE));
    EXPECT_EQ(0, std::memcmp(f.data() + 62, BackupRecords.bytes, BACKUP_RECORDS_SIZE));
    EXPECT_EQ(U32At(f, 62 + 20), 123456u);
    EXPECT_EQ(f[44478], 0);
    EXPECT_EQ(f[44479], 0);
    for (int g = 0; g < 4; ++g) {
        const size_t at = 44480 + 20 * size_t(g);
        uint32_t crc = Crc32Calc(int32_t(at), f.data());
        EXPECT_EQ(U32At(f, at), crc) << g;
        for (int w = 1; w < 5; ++w) {
            const uint8_t b = ConfigDatCheckByte(g, w);
            crc = uint32_t(crc32(crc ^ 0xFFFFFFFFu, &b, 1)) ^ 0xFFFFFFFFu;  // one more byte
            EXPECT_EQ(U32At(f, at + 4 * size_t(w)), crc) << g << " " << w;
        }
    }
    // Read back into changed live records.
    GamePlayFrames = 0;
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_OK);
    EXPECT_EQ(GamePlayFrames, 123456u);
    EXPECT_EQ(0, std::memcmp(ConfigDatLast, f.data(), CONFIGDAT_SIZE));
}

TEST_F(ConfigDatTest, AChangedByteAnywhereIsACheckFailureAndNothingIsApplied) {
    GamePlayFrames = 777;
    ASSERT_EQ(ConfigDatWrite(), 0);
    const std::vector<uint8_t> good = Slurp("config.dat");
    // settings block, records block, the zero pair, each check group's first and last byte
    for (size_t at : {size_t(0), size_t(25), size_t(61), size_t(62), size_t(82), size_t(44477), size_t(44478),
                      size_t(44480), size_t(44499), size_t(44500), size_t(44520), size_t(44540), size_t(44559)}) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x01;
        TestDir::Write("config.dat", bad);
        GamePlayFrames = 5;
        EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_BADCHECK) << at;
        EXPECT_EQ(GamePlayFrames, 5u) << at;
    }
}

TEST_F(ConfigDatTest, AFileOfAnyOtherSizeIsRefused) {
    ASSERT_EQ(ConfigDatWrite(), 0);
    const std::vector<uint8_t> good = Slurp("config.dat");
    for (size_t size : {size_t(0), size_t(62), CONFIGDAT_SIZE - 1, CONFIGDAT_SIZE + 1, CONFIGDAT_SIZE * 2}) {
        std::vector<uint8_t> image = good;
        image.resize(size, 0);
        TestDir::Write("config.dat", image);
        EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_BADSIZE) << size;
    }
}

// Only a file that is not there is missing: one that is there but cannot be opened (a link
// that loops, a folder of that name, no permission) is unreadable and named on stderr.
TEST_F(ConfigDatTest, AFileThatCannotBeOpenedIsUnreadableNeverMissing) {
    ASSERT_EQ(ConfigDatWrite(), 0);
    const std::vector<uint8_t> good = Slurp("config.dat");
    std::filesystem::remove("config.dat");
    std::filesystem::create_symlink("config.dat", "config.dat");
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_UNREADABLE);
    std::filesystem::remove("config.dat");
    std::filesystem::create_directory("config.dat");
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_UNREADABLE);
    std::filesystem::remove("config.dat");
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_MISSING);

    // No read permission, for a user other than root (who reads everything).
    TestDir::Write("config.dat", good);
    ASSERT_EQ(chmod("config.dat", 0), 0);
    ASSERT_EQ(chmod(".", 0711), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(ConfigDatLoad() == CONFIGDAT_UNREADABLE ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    chmod("config.dat", 0644);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("./config.dat exists but cannot be read"), std::string::npos) << err;
    testing::internal::CaptureStderr();
}

TEST_F(ConfigDatTest, AnUnchangedImageIsNotWrittenAndSavingOffWritesNothing) {
    ASSERT_EQ(ConfigDatWrite(), 0);
    ASSERT_EQ(ConfigDatLoad(), CONFIGDAT_OK);
    std::filesystem::remove("config.dat");
    EXPECT_EQ(ConfigDatSave(), 0);  // same image as read: nothing written
    EXPECT_FALSE(std::filesystem::exists("config.dat"));
    GamePlayFrames += 60;
    ConfigDatSavingOff = 1;
    EXPECT_EQ(ConfigDatSave(), 0);
    EXPECT_FALSE(std::filesystem::exists("config.dat"));
    ConfigDatSavingOff = 0;
    EXPECT_EQ(ConfigDatSave(), 0);
    EXPECT_EQ(Slurp("config.dat").size(), CONFIGDAT_SIZE);
}

// A write that cannot start, and one that runs out of room part way, both leave the previous
// file as it was, report the failure, and are tried again by the next save.
TEST_F(ConfigDatTest, AFailedWriteKeepsThePreviousFileAndIsRetried) {
    GamePlayFrames = 1000;
    ASSERT_EQ(ConfigDatWrite(), 0);
    const std::vector<uint8_t> old = Slurp("config.dat");

    GamePlayFrames = 2000;
    {
        NoNewFiles refused;  // the temporary file cannot be made
        ASSERT_TRUE(refused.ok());
        EXPECT_EQ(ConfigDatSave(), -1);
    }
    EXPECT_EQ(Slurp("config.dat"), old);

    // The file system refuses bytes past the first 1,000: a full disk mid-write.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int r = ConfigDatSave();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Slurp("config.dat"), old);
    EXPECT_EQ(TestDir::TempFiles("."), 0);

    EXPECT_EQ(ConfigDatSave(), 0);  // the same image again: retried now that there is room
    GamePlayFrames = 0;
    ASSERT_EQ(ConfigDatLoad(), CONFIGDAT_OK);
    EXPECT_EQ(GamePlayFrames, 2000u);
}

TEST_F(ConfigDatTest, AMissingFileIsCreatedWhenTheDriveHasRoom) {
    ASSERT_EQ(FreeBlocksNeeded(), 0) << "the test folder's drive is nearly full";
    EXPECT_GT(ConfigDatTotalBlocks, 0);
    EXPECT_GE(ConfigDatFreeBlocks, CONFIGDAT_BLOCKS_NEEDED);
    EXPECT_EQ(ConfigDatLoadOrCreate(), 0);
    EXPECT_EQ(ConfigDatBootDone, 1);
    EXPECT_EQ(ConfigDatSavingOff, 0);
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_OK);
    ConfigDatBootDone = 1;
    EXPECT_EQ(ConfigDatBoot(), 0);  // once only
}

TEST(ConfigDatText, BlockCountsAreFiveFullWidthColumnsClampedWithAPlusOver50000) {
    struct Case {
        int n;
        const char* utf8;
    };
    const Case cases[] = {
        {132, "　　１３２　"}, {0, "　　　　０　"}, {-7, "　　　　０　"}, {50000, "５００００　"}, {50001, "５００００＋"},
        {123456, "５００００＋"},
    };
    for (const Case& c : cases) {
        char out[16];
        EXPECT_EQ(std::string(BlockCountText(out, c.n)), Sjis(c.utf8)) << c.n;
    }
    ConfigDatFreeBlocks = 60000;
    ConfigDatTotalBlocks = 9;
    char text[512];
    EXPECT_EQ(std::string(FreeBlocksText(text)),
              Sjis("ゲーム設定の作成に必要な空きブロック\n　　１３２　ブロック\nハードディスクの空きブロック\n"
                   "５００００＋ブロック\nハードディスク全体のブロック\n　　　　９　ブロック\n"));
}

// ---- questions and notices, run by the real game frame loop in an engine task ----
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];
std::vector<uint32_t> gSounds;
int RecordSound(uint32_t id) {
    gSounds.push_back(id);
    return 0;
}
int (*gTaskBody)() = nullptr;
int gTaskResult = 99;
bool gTaskDone = false;
std::string gSeenText;  // the text of the last window laid out, captured each frame

void QuestionTask(KRTASK*) {
    gTaskResult = gTaskBody();
    gTaskDone = true;
    for (;;) krTaskYield();
}

class ConfigDatAskTest : public testing::Test {
protected:
    // The frame loop loads its media from the build folder; the file lives in a fresh folder.
    void SetUp() override {
        const std::filesystem::path here = std::filesystem::current_path();
        if (dir) std::filesystem::current_path(build);
        else build = here;
        StartFrameLoop();
        if (dir) std::filesystem::current_path(here);
        else dir.emplace();
        std::memset(ConfigDatLast, 0, sizeof ConfigDatLast);
        ConfigDatSavingOff = 0;
        ConfigDatBootDone = 0;
        ConfigDatReload();
        gTaskDone = false;
        gTaskResult = 99;
    }
    static void StartFrameLoop() {
        if (!gGameStackBase) gGameStackBase = gRegion;
        GamePauseOpen = GameReplayPrompt = GameReplayAbort = GameScreenBusy = 0;
        GameWorldRuns = 1;
        gStageActive = 0;
        gDrawStep = 1;
        gQuitCode = 0;
        gRunningContext = 0;
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
        for (auto& w : SysWindowTable) w = SysWindow{};
        SysWindowShown = nullptr;
        gSounds.clear();
        SysWindowSound = RecordSound;
        GameTopTaskBody = [](KRTASK*) {  // an idle top-level task: these tests drive the frame loop alone
            for (;;) krTaskYield();
        };
        GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, GameFrameLoop);
        GameTaskSwitch();
    }
    void TearDown() override {
        EXPECT_EQ(gQuitCode, 0);
        SysWindowSound = SoundPlay;
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
    }
    static int OpenWindows() {
        int n = 0;
        for (const auto& w : SysWindowTable) n += w.inUse != 0;
        return n;
    }
    // Starts body in an engine task, then presses each key on its own frame after `wait` frames
    // and gives the task up to 60 frames to end after the last.
    static bool Drive(int (*body)(), const std::vector<std::pair<int, uint32_t>>& keys) {
        gTaskBody = body;
        gTaskDone = false;
        gTaskResult = 99;
        krTaskMake(QuestionTask, 0);
        for (const auto& [wait, key] : keys) {
            for (int i = 0; i < wait && !gTaskDone; ++i) Frame(0);
            Frame(key);
            Frame(0);
        }
        for (int i = 0; i < 60 && !gTaskDone; ++i) Frame(0);
        return gTaskDone;
    }
    static void Frame(uint32_t p1) {
        gPadButtons[0].held = p1;
        GameTaskSwitch();
        PacketBufferReset(1);  // what presenting the frame does
        gPadButtons[0].held = 0;
    }
    std::optional<TestDir> dir;
    std::filesystem::path build;
};

constexpr uint32_t KEY_DECIDE = 0x10, KEY_CANCEL = 0x200, KEY_UP = 0x1;

TEST_F(ConfigDatAskTest, AnUnreadableFileIsRecreatedOnDecideAndKeptOnCancel) {
    GamePlayFrames = 4321;
    ASSERT_EQ(ConfigDatWrite(), 0);
    std::vector<uint8_t> bad = Slurp("config.dat");
    bad[100] ^= 0xFF;
    TestDir::Write("config.dat", bad);

    // Cancel: nothing written, saving as it was, the window gone.
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {{20, KEY_CANCEL}}));
    EXPECT_EQ(gTaskResult, -1);
    EXPECT_EQ(Slurp("config.dat"), bad);
    EXPECT_EQ(ConfigDatSavingOff, 0);
    EXPECT_EQ(ConfigDatBootDone, 0);
    EXPECT_EQ(OpenWindows(), 0);

    // Decide: a new file from the live blocks.
    SetUp();
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {{20, KEY_DECIDE}}));
    EXPECT_EQ(gTaskResult, 0);
    EXPECT_EQ(ConfigDatBootDone, 1);
    EXPECT_EQ(ConfigDatLoad(), CONFIGDAT_OK);
    EXPECT_EQ(OpenWindows(), 0);
}

// A file that cannot be opened is asked about like a damaged one, never replaced unasked.
TEST_F(ConfigDatAskTest, AFileThatCannotBeOpenedIsAskedAboutNotReplaced) {
    std::filesystem::create_symlink("config.dat", "config.dat");  // exists, never opens
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {{20, KEY_CANCEL}}));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gTaskResult, -1);
    EXPECT_TRUE(std::filesystem::is_symlink("config.dat"));
    EXPECT_EQ(ConfigDatBootDone, 0);
    EXPECT_EQ(OpenWindows(), 0);
    std::filesystem::remove("config.dat");
}

int AskFor40() { return SaveSpaceAsk(40); }

// A drive with a given number of free 16 KB blocks (and 1,000 in all).
uint64_t gFreeBlocks = 0;
bool gProbeFails = false;
int gStops = 0;
bool FakeProbe(uint64_t* freeBytes, uint64_t* totalBytes) {
    *freeBytes = gFreeBlocks * 16384 + 16383;
    *totalBytes = 1000 * 16384;
    return !gProbeFails;
}
void CountStop() { ++gStops; }

TEST_F(ConfigDatAskTest, TheFreeSpaceDecidesBetweenCreatingAndAsking) {
    const ConfigDatHooks hooks{nullptr, CountStop, FakeProbe};
    ConfigDatSetHooks(&hooks);
    gStops = 0;
    gProbeFails = false;
    struct Case {
        uint64_t free;
        bool fails;
        int needed, freeCount, totalCount;
    };
    for (const Case& c : {Case{132, false, 0, 132, 1000}, Case{500, false, 0, 500, 1000}, Case{131, false, 1, 131, 1000},
                          Case{0, false, 132, 0, 1000}, Case{999, true, 132, 0, 0}}) {
        gFreeBlocks = c.free;
        gProbeFails = c.fails;
        EXPECT_EQ(FreeBlocksNeeded(), c.needed) << c.free;
        EXPECT_EQ(ConfigDatFreeBlocks, c.freeCount) << c.free;
        EXPECT_EQ(ConfigDatTotalBlocks, c.totalCount) << c.free;
    }
    gProbeFails = false;

    // Exactly 132 free: created at once, nothing asked.
    gFreeBlocks = 132;
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {}));
    EXPECT_EQ(gTaskResult, 0);
    EXPECT_EQ(gSounds.size(), 0u);  // no window opened
    EXPECT_TRUE(std::filesystem::exists("config.dat"));
    std::filesystem::remove("config.dat");

    // 100 free: asked; B stops the program.
    SetUp();
    gFreeBlocks = 100;
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {{20, KEY_CANCEL}}));
    EXPECT_EQ(gStops, 1);
    EXPECT_FALSE(std::filesystem::exists("config.dat"));

    // A and "はい": saving off, nothing written, and the save does nothing.
    SetUp();
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {{20, KEY_DECIDE}, {40, KEY_UP}, {0, KEY_DECIDE}}));
    EXPECT_EQ(gTaskResult, -1);
    EXPECT_EQ(ConfigDatSavingOff, 1);
    EXPECT_EQ(ConfigDatBootDone, 0);
    EXPECT_EQ(ConfigDatSave(), 0);
    EXPECT_FALSE(std::filesystem::exists("config.dat"));

    // Room made later: the retry creates the file and turns saving back on.
    SetUp();
    ConfigDatSavingOff = 1;
    gFreeBlocks = 200;
    ASSERT_TRUE(Drive(ConfigDatLoadOrCreate, {}));
    EXPECT_EQ(gTaskResult, 0);
    EXPECT_EQ(ConfigDatSavingOff, 0);
    EXPECT_EQ(ConfigDatBootDone, 1);
    EXPECT_TRUE(std::filesystem::exists("config.dat"));
    EXPECT_EQ(gStops, 1);
    ConfigDatSetHooks(nullptr);
}

TEST_F(ConfigDatAskTest, TheNoRoomQuestionStopsOnCancelAndGoesOnAfterYes) {
    ASSERT_TRUE(Drive(AskFor40, {{20, KEY_CANCEL}}));
    EXPECT_EQ(gTaskResult, 1);

    // A, then "いいえ" (the cursor starts there): asked again; A, then up to "はい".
    SetUp();
    ASSERT_TRUE(Drive(AskFor40, {{20, KEY_DECIDE}, {40, KEY_DECIDE}, {40, KEY_DECIDE}, {40, KEY_UP}, {0, KEY_DECIDE}}));
    EXPECT_EQ(gTaskResult, 0);
    EXPECT_EQ(OpenWindows(), 0);
}

int gNoticeShown = 3;
int ShowNotice() {
    SysMessageShow(gNoticeShown);
    SysMessageShow(9);  // nothing
    return 0;
}

TEST_F(ConfigDatAskTest, ANoticeWaitsForItsOkAndClosesItsWindow) {
    for (int n : {SYS_NOTICE_REPLAY_SAVED, SYS_NOTICE_REPLAY_LOST}) {
        gNoticeShown = n;
        gTaskBody = ShowNotice;
        gTaskDone = false;
        krTaskMake(QuestionTask, 0);
        for (int i = 0; i < 30; ++i) Frame(0);
        EXPECT_FALSE(gTaskDone) << n;  // waits for the OK
        ASSERT_EQ(OpenWindows(), 1) << n;
        for (const auto& w : SysWindowTable)
            if (w.inUse) {
                EXPECT_EQ(w.choiceCount, 1) << n;
                EXPECT_GT(w.glyphCount, 10) << n;
            }
        Frame(KEY_DECIDE);
        for (int i = 0; i < 10 && !gTaskDone; ++i) Frame(0);
        EXPECT_TRUE(gTaskDone) << n;
        EXPECT_EQ(OpenWindows(), 0) << n;
    }
}

}  // namespace
