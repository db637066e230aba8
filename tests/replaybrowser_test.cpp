// Replay browser logic: the list step, scrolling, the delete dialog, and making room before a
// save with the overwritten replay deleted only after the new one was written.
#include "src/game/replaybrowser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/playresult.h"
#include "src/korun/krassert.h"
#include "src/sys/syswindow.h"
#include "tests/testdir.h"

namespace {

std::vector<uint32_t> gSounds;
std::deque<uint32_t> gPresses;  // one press word per frame; empty: leave with bomb
std::deque<int> gAnswers;       // answers to the questions
std::vector<int> gNotices;
int gDraws;

const ReplayBrowserHooks kHooks{
    [] {},
    [](uint32_t id) { gSounds.push_back(id); },
    [](const char*, uint32_t, int) {
        const int a = gAnswers.empty() ? 1 : gAnswers.front();
        if (!gAnswers.empty()) gAnswers.pop_front();
        return a;
    },
    [](int n) { gNotices.push_back(n); },
    [](const ReplayBrowserList&, const ReplaySelection&) { ++gDraws; },
    [](uint32_t* presses, uint32_t* repeats) {
        *presses = gPresses.empty() ? 0x20 : gPresses.front();
        if (!gPresses.empty()) gPresses.pop_front();
        *repeats = *presses & 0x0F;
    },
};

class ReplayBrowserTest : public ::testing::Test {
protected:
    TestDir dir;
    void SetUp() override {
        ASSERT_EQ(ReplayFoldersCreate(), 0);
        gSounds.clear(), gPresses.clear(), gAnswers.clear(), gNotices.clear(), gDraws = 0;
        gReplaySelection = ReplaySelection{};
        gReplaySelection.selection = -1;
        gReplayOverwrite = ReplayOverwrite{};
        ReplayBrowserSetHooks(&kHooks);
    }
    void TearDown() override { ReplayBrowserSetHooks(nullptr); }
    // n replay files in folder 1 with scores 100 x (i + 1), each a real file with a header.
    static void Replays(int n, int folder = 1) {
        GamePadRecordStage(0);
        GamePadRecordFrame(0, 0, 0);
        GamePadReplayStop();
        for (int i = 0; i < n; ++i) {
            const std::string name = std::string(ReplayFolderName(folder)) + "_" + std::to_string(100 * (i + 1)) + "0_2601010000.dat";
            std::memcpy(gReplayImage, "REPL\0N", 6);
            ASSERT_EQ(ReplayFileSave(folder, name.c_str(), gReplayImage, REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
        }
    }
};

TEST_F(ReplayBrowserTest, ShortListsOfferEmptyRowsThenExit) {
    Replays(3);
    gReplaySelection.category = 1;
    ReplayBrowserListBuild();
    EXPECT_EQ(gReplayBrowserList.shown, 3);
    EXPECT_STREQ(gReplayBrowserList.names[0], "novi_3000_2601010000.dat");
    EXPECT_EQ(ReplayRowColour(gReplayBrowserList.rows[0]), 0);
    for (int i = 0; i < 4; ++i) ReplayBrowserStep(0x02, 0x02);
    EXPECT_EQ(gReplaySelection.cursor, 4);
    gSounds.clear();
    EXPECT_EQ(ReplayBrowserStep(0x10, 0), REPLAY_BROWSER_STAY);  // an empty row
    EXPECT_EQ(gSounds, std::vector<uint32_t>{SYSWIN_SE_CANCEL});
    ReplayBrowserStep(0x02, 0x02);
    EXPECT_EQ(gReplaySelection.cursor, 5);
    EXPECT_EQ(ReplayBrowserStep(0x10, 0), REPLAY_BROWSER_LEAVE);
    EXPECT_EQ(gReplaySelection.selection, -1);
}

TEST_F(ReplayBrowserTest, LongListsShowAndScrollTenRows) {
    Replays(14);
    gReplaySelection.category = 1;
    ReplayBrowserListBuild();
    EXPECT_EQ(gReplayBrowserList.count, 14);
    EXPECT_EQ(gReplayBrowserList.shown, 10);
    int frames = 0;
    for (; frames < 200 && gReplaySelection.cursor != 5; ++frames) ReplayBrowserStep(0x02, 0x02);
    EXPECT_EQ(gReplaySelection.top, 5);  // rows 5..9 visible, no further
    EXPECT_EQ(frames, 4 + 5 * (1 + 12) + 1);  // each scroll takes its press and twelve frames
    gReplaySelection.cursor = 4;
    EXPECT_EQ(ReplayBrowserStep(0x10, 0), REPLAY_BROWSER_PLAY);
    EXPECT_EQ(gReplaySelection.selection, 9);
    EXPECT_EQ(std::string(gReplaySelection.name), gReplayBrowserList.names[9]);
}

TEST_F(ReplayBrowserTest, DamagedHeadersShowEmptyButStaySelectable) {
    Replays(2);
    {
        std::FILE* f = std::fopen("replay/novi/novi_1000_2601010000.dat", "r+b");
        std::fputc('?', f);
        std::fclose(f);
    }
    gReplaySelection.category = 1;
    ReplayBrowserListBuild();
    EXPECT_EQ(gReplayBrowserList.rows[1][0], 0);  // the lower score lists second
    EXPECT_EQ(gReplayBrowserList.rows[0][0], 'R');
    gReplaySelection.cursor = 1;
    EXPECT_EQ(ReplayBrowserStep(0x10, 0), REPLAY_BROWSER_PLAY);
    EXPECT_STREQ(gReplaySelection.name, "novi_1000_2601010000.dat");
}

TEST_F(ReplayBrowserTest, CategoriesWrapInBrowseModeOnly) {
    gReplaySelection.category = 0;
    ReplayBrowserStep(0, 0x08);
    EXPECT_EQ(gReplaySelection.category, 8);
    ReplayBrowserStep(0, 0x04);
    EXPECT_EQ(gReplaySelection.category, 0);
    gReplaySelection.mode = 1;
    ReplayBrowserStep(0, 0x04);
    EXPECT_EQ(gReplaySelection.category, 0);
}

TEST_F(ReplayBrowserTest, StartAsksToDeleteAndYesDeletes) {
    Replays(2);
    gReplaySelection.category = 1;
    gPresses = {0x80};  // START on the first row, then bomb leaves
    gAnswers = {0};
    EXPECT_EQ(ReplayBrowserRun(), 0);
    EXPECT_FALSE(std::filesystem::exists("replay/novi/novi_2000_2601010000.dat"));
    EXPECT_TRUE(std::filesystem::exists("replay/novi/novi_1000_2601010000.dat"));
    EXPECT_EQ(gNotices, std::vector<int>{2});
    EXPECT_GT(gDraws, 1);
}

TEST_F(ReplayBrowserTest, WithoutAScreenTheBrowserRefuses) {
    ReplayBrowserHooks h = kHooks;
    h.draw = nullptr;
    ReplayBrowserSetHooks(&h);
    const unsigned before = krAssertCount;
    gReplaySelection.selection = 3;
    EXPECT_EQ(ReplayBrowserRun(), 0);
    EXPECT_EQ(krAssertCount, before + 1);
    EXPECT_EQ(gReplaySelection.selection, -1);
}

TEST_F(ReplayBrowserTest, MakingRoomDeletesOnlyAfterTheNewReplayIsWritten) {
    Replays(10);
    PlayResult r{};
    r.chara[0] = 1, r.chara[1] = 128, r.score = 77;
    gPresses = {0x02, 0x10};  // the second row
    gAnswers = {1, 0};        // "no" first, then "yes" on the second round
    gPresses.push_back(0x02);
    gPresses.push_back(0x10);
    EXPECT_EQ(ReplayBrowserMakeRoom(r), 0);
    EXPECT_EQ(gNotices, (std::vector<int>{0, 1, 1}));
    EXPECT_STREQ(gReplayOverwrite.name, "novi_9000_2601010000.dat");
    EXPECT_TRUE(std::filesystem::exists("replay/novi/novi_9000_2601010000.dat"));

    // A save that cannot be written keeps the old replay and the pending choice.
    std::filesystem::remove_all("replay/novi");
    TestDir::Write("replay/novi", "blocks the folder");
    const int when[5] = {26, 1, 2, 3, 4};
    EXPECT_EQ(GamePadReplaySave(r, when, nullptr), 0);
    EXPECT_STREQ(gReplayOverwrite.name, "novi_9000_2601010000.dat");
    std::filesystem::remove("replay/novi");
    ASSERT_EQ(ReplayFoldersCreate(), 0);
    Replays(10);
    char name[REPLAY_NAME_MAX];
    EXPECT_EQ(GamePadReplaySave(r, when, name), int32_t(REPLAY_IMAGE_SIZE));
    EXPECT_FALSE(std::filesystem::exists("replay/novi/novi_9000_2601010000.dat"));
    EXPECT_TRUE(std::filesystem::exists(std::string("replay/novi/") + name));
    EXPECT_EQ(gReplayOverwrite.name[0], 0);

    // Leaving the browser without a choice: nothing to overwrite.
    gPresses = {0x20};
    EXPECT_EQ(ReplayBrowserMakeRoom(r), -1);
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(uint8_t(c));
        std::fclose(f);
    }
    return b;
}

// A replay that cannot be saved (a folder that refuses new files, a disk that fills up part way,
// a missing folder) is told on screen after a bounded number of tries; the replay chosen to be
// overwritten, the other replays and config.dat stay as they were, and a later save succeeds.
TEST_F(ReplayBrowserTest, ALostReplayIsToldAndLosesNothingElse) {
    Replays(10);
    TestDir::Write("config.dat", std::string("all settings and records"));
    PlayResult r{};
    r.chara[0] = 1, r.chara[1] = 128, r.score = 77;
    gReplayOverwrite.folder = 1;
    std::snprintf(gReplayOverwrite.name, sizeof gReplayOverwrite.name, "%s", "novi_9000_2601010000.dat");
    const auto folder = [] {
        std::vector<std::vector<uint8_t>> v;
        for (const auto& e : std::filesystem::directory_iterator("replay/novi")) v.push_back(Bytes(e.path().string()));
        return v;
    };
    const auto before = folder();
    const auto config = Bytes("config.dat");
    struct Failure {
        const char* what;
        std::function<bool()> during;  // the failure's set-up; false when it cannot be made
        std::function<void()> after;
    };
    std::unique_ptr<NoNewFiles> refused;
    std::unique_ptr<DiskFullAfter> full;
    const Failure failures[] = {
        {"no new file", [&] { refused = std::make_unique<NoNewFiles>(); return refused->ok(); }, [&] { refused.reset(); }},
        {"disk full", [&] { full = std::make_unique<DiskFullAfter>(1000); return full->ok(); }, [&] { full.reset(); }},
    };
    for (const Failure& f : failures) {
        gNotices.clear();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(f.during()) << f.what;
        const int32_t saved = ReplaySaveAndTell(r);
        f.after();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, 0) << f.what;
        EXPECT_EQ(gNotices, std::vector<int>{SYS_NOTICE_REPLAY_LOST}) << f.what;
        int tries = 0;
        for (size_t at = 0; (at = err.find("could not be written (attempt", at)) != std::string::npos; ++at) ++tries;
        EXPECT_EQ(tries, REPLAY_SAVE_TRIES) << f.what << "\n" << err;
        EXPECT_STREQ(gReplayOverwrite.name, "novi_9000_2601010000.dat") << f.what;
        EXPECT_EQ(folder(), before) << f.what;
        EXPECT_EQ(TestDir::TempFiles("replay/novi"), 0) << f.what;
        EXPECT_EQ(Bytes("config.dat"), config) << f.what;
    }

    std::filesystem::remove_all("replay/novi");  // a missing folder
    gNotices.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReplaySaveAndTell(r), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gNotices, std::vector<int>{SYS_NOTICE_REPLAY_LOST});

    ASSERT_EQ(ReplayFoldersCreate(), 0);
    Replays(10);
    gNotices.clear();
    EXPECT_EQ(ReplaySaveAndTell(r), int32_t(REPLAY_IMAGE_SIZE));
    EXPECT_EQ(gNotices, std::vector<int>{SYS_NOTICE_REPLAY_SAVED});
    EXPECT_FALSE(std::filesystem::exists("replay/novi/novi_9000_2601010000.dat"));  // overwritten only now
}

// Hostile entries of the guest folder: a listed name can be shown, played and deleted and
// reaches that file of the folder only; everything else (separators, "..", a drive colon,
// names too long to be named whole, a FIFO, a folder, a link) is left out of the list and
// reached by no call, and nothing outside the folder is read, written or deleted.
TEST_F(ReplayBrowserTest, HostileNamesAndFilesReachNothingOutsideTheFolder) {
    alarm(60);  // a FIFO that made a call wait ends the run instead of hanging it
    Replays(1, 8);
    const std::vector<uint8_t> replay = Bytes("replay/guest/guest_1000_2601010000.dat");
    std::filesystem::remove("replay/guest/guest_1000_2601010000.dat");
    ASSERT_GT(replay.size(), 528u);
    const std::string guest = "replay/guest/";
    // "replay\guest\" and a name fill a 256-byte path buffer at 242 bytes of name.
    const std::string fits(238, 'F'), cut(239, 'C'), longest(251, 'K'), kept(64, 'M');
    enum Kind { kFile, kFifo, kFolder, kLink };
    struct Case {
        std::string name;
        Kind kind;
        bool listed;
    };
    const Case cases[] = {
        {"..\\..\\config.dat", kFile, false},
        {"x\\..\\..\\..\\config.dat", kFile, false},
        {"c:x.dat", kFile, false},  // joined without a separator it would name replay/guestc:x.dat
        {fits + ".dat", kFile, true},
        {cut + ".dat", kFile, false},
        {longest + ".dat", kFile, false},  // 255 bytes, the longest a host name can be
        {kept + ".dat", kFile, true},      // 68 bytes: kept whole, never its first 63
        {"fifo.dat", kFifo, false},
        {"folder.dat", kFolder, false},
        {"link.dat", kLink, false},
        {"%n%n%s%s.dat", kFile, true},
        {"\x82\xa0\x80\xff\xfe.dat", kFile, true},
        {"guest_500_2601010000.dat", kFile, true},
    };
    const std::string untouched = "not a replay; never touched";
    TestDir::Write("config.dat", std::string("all settings and records"));
    TestDir::Write("replay/guestc:x.dat", untouched);
    TestDir::Write(guest + kept.substr(0, 63), untouched);
    TestDir::Write(guest + longest.substr(0, 242), untouched);  // what a cut path would name
    std::set<std::string> listed;
    for (const Case& c : cases) {
        const std::string path = guest + c.name;
        switch (c.kind) {
        case kFile: TestDir::Write(path, c.listed ? replay : std::vector<uint8_t>(untouched.begin(), untouched.end())); break;
        case kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
        case kFolder: std::filesystem::create_directory(path); break;
        case kLink: std::filesystem::create_symlink("../../config.dat", path); break;
        }
        if (c.listed) listed.insert(c.name);
    }
    const auto outside = [&] {
        std::vector<std::vector<uint8_t>> v{Bytes("config.dat"), Bytes("replay/guestc:x.dat"), Bytes(guest + kept.substr(0, 63)),
                                             Bytes(guest + longest.substr(0, 242))};
        return v;
    }();

    testing::internal::CaptureStderr();
    gReplaySelection.category = 8;
    ReplayBrowserListBuild();
    ASSERT_EQ(gReplayBrowserList.count, int(listed.size()));
    std::set<std::string> names;
    for (int i = 0; i < gReplayBrowserList.count; ++i) {
        names.insert(gReplayBrowserList.names[i]);
        EXPECT_EQ(gReplayBrowserList.rows[i][0], 'R') << gReplayBrowserList.names[i];  // the header was read
        EXPECT_EQ(GamePadReplayLoad(8, gReplayBrowserList.names[i]), 0) << gReplayBrowserList.names[i];
    }
    EXPECT_EQ(names, listed);
    for (const Case& c : cases)
        if (!c.listed) {  // nor by a direct call: a FIFO read by its name does not wait
            uint8_t header[REPLAY_FILE_HEADER];
            EXPECT_EQ(ReplayFileLoad(header, 8, c.name.c_str(), sizeof header), REPLAY_LOAD_FAILED) << c.name;
            if (c.kind == kFile) ReplayFileDelete(8, c.name.c_str());
        }
    // Every listed replay deleted through the browser's own dialog, from the first row.
    for (size_t n = listed.size(); n > 0; --n) {
        gReplaySelection.cursor = gReplaySelection.top = 0;
        ASSERT_EQ(ReplayBrowserStep(0x80, 0), REPLAY_BROWSER_DELETE);
        gAnswers = {0};
        ReplayBrowserDeleteDialog();
        ReplayBrowserListBuild();
        ASSERT_EQ(gReplayBrowserList.count, int(n - 1));
    }
    testing::internal::GetCapturedStderr();
    for (const Case& c : cases) {
        const std::string path = guest + c.name;
        if (c.listed) {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
            continue;
        }
        const auto st = std::filesystem::symlink_status(path);
        EXPECT_EQ(st.type(), c.kind == kFifo     ? std::filesystem::file_type::fifo
                             : c.kind == kFolder ? std::filesystem::file_type::directory
                             : c.kind == kLink   ? std::filesystem::file_type::symlink
                                                 : std::filesystem::file_type::regular)
            << c.name;
        if (c.kind == kFile) {
            EXPECT_EQ(Bytes(path), std::vector<uint8_t>(untouched.begin(), untouched.end())) << c.name;
        }
    }
    const std::vector<std::vector<uint8_t>> after{Bytes("config.dat"), Bytes("replay/guestc:x.dat"), Bytes(guest + kept.substr(0, 63)),
                                                  Bytes(guest + longest.substr(0, 242))};
    EXPECT_EQ(after, outside);
    alarm(0);
}

TEST(ReplayBrowserRows, Ordinals) {
    EXPECT_STREQ(ReplayOrdinalSuffix(1), "ST");
    EXPECT_STREQ(ReplayOrdinalSuffix(3), "RD");
    EXPECT_STREQ(ReplayOrdinalSuffix(4), "TH");
}

}  // namespace
