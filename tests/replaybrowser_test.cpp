// Replay browser logic: the list step, scrolling, the delete dialog, and making room before a
// save with the overwritten replay deleted only after the new one was written.
#include "src/game/replaybrowser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(ReplayBrowserRows, Ordinals) {
    EXPECT_STREQ(ReplayOrdinalSuffix(1), "ST");
    EXPECT_STREQ(ReplayOrdinalSuffix(3), "RD");
    EXPECT_STREQ(ReplayOrdinalSuffix(4), "TH");
}

}  // namespace
