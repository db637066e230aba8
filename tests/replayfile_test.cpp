// Replay files: save and load through the compressor, refused files, folders, names, listing.
#include "src/game/replayfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/playresult.h"
#include "src/korun/krrand.h"
#include "tests/testdata.h"
#include "tests/testdir.h"

namespace {

// Stores the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
// Get32 reads the same layout back.
void Put32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A recorded replay of a few hundred frames in gReplayImage.
void RecordSome() {
    krRandSeed(0);
    GamePadRecordStage(0);
    // The low bits stay within 0 to 254, so the 0x200 added on every fiftieth frame never overlaps
    // them: frame 50 gives 350 % 255 = 95 (0x5F), recorded as 0x25F.
    for (uint32_t f = 0; f < 3000; ++f) GamePadRecordFrame(f * 7 % 255 | (f % 50 == 0 ? 0x200 : 0), f % 3, f * 3);
    // The second stage puts a real offset in the second slot of the stage table, which the
    // bad-offset cases below read and alter.
    GamePadRecordStage(1);
    for (uint32_t f = 0; f < 500; ++f) GamePadRecordFrame(f % 9, 0, f);
    GamePadReplayStop();
}

// Rewrites the two CRCs of a file image after its fields were changed by hand.
void Recrc(std::vector<uint8_t>& file) {
    // The first CRC covers bytes 0 to 511 only. The fields behind them (header CRC at 512, payload
    // CRC at 516, payload length at 520, image length at 524) lie outside both CRCs, so the two
    // can be written in either order.
    Put32(file.data() + 512, Crc32Calc(512, file.data()));
    // A payload length larger than the file is cut to the bytes present, so the CRC never reads
    // past the vector. The file must hold at least 528 bytes, or the subtraction wraps around.
    const uint32_t payload = std::min<uint32_t>(Get32(file.data() + 520), uint32_t(file.size() - 528));
    Put32(file.data() + 516, Crc32Calc(int32_t(payload), file.data() + 528));
}

class ReplayFileTest : public ::testing::Test {
protected:
    TestDir dir;
    void SetUp() override { ASSERT_EQ(ReplayFoldersCreate(), 0); }
};

TEST_F(ReplayFileTest, SavedImagesLoadByteForByte) {
    RecordSome();
    // The 16 field bytes belong to the file rather than the recording, so they start from zero
    // here and the comparisons below step over them.
    std::memset(gReplayImage + 512, 0, 16);
    static uint8_t saved[REPLAY_IMAGE_SIZE];
    std::memcpy(saved, gReplayImage, REPLAY_IMAGE_SIZE);
    ASSERT_EQ(ReplayFileSave(3, "marvet_1230_2612190831.dat", gReplayImage, REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
    // Overwrites the recording, so a load that reports success without filling the buffer fails
    // the comparisons.
    std::memset(gReplayImage, 0xEE, REPLAY_IMAGE_SIZE);
    ASSERT_EQ(ReplayFileLoad(gReplayImage, 3, "marvet_1230_2612190831.dat", REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
    EXPECT_EQ(std::memcmp(gReplayImage, saved, 512), 0);
    EXPECT_EQ(std::memcmp(gReplayImage + 528, saved + 528, REPLAY_IMAGE_SIZE - 528), 0);
    EXPECT_EQ(Get32(gReplayImage + 524), uint32_t(REPLAY_IMAGE_SIZE));
    // The loaded image must also be accepted for playback, a check separate from the file's CRCs.
    EXPECT_EQ(GamePadReplayTake(), 0);
    // No temporary file is left behind; the header alone reads without the payload.
    EXPECT_EQ(TestDir::TempFiles("replay/marvet"), 0);
    uint8_t header[528];
    EXPECT_EQ(ReplayFileLoad(header, 3, "marvet_1230_2612190831.dat", 528), 528);
}

TEST_F(ReplayFileTest, DamagedFilesAreRefused) {
    RecordSome();
    // The extra 64 KB leaves room for the fields and for coded data that comes out larger than its
    // input.
    static uint8_t file[REPLAY_IMAGE_SIZE + 65536];
    const int32_t n = ReplayFileEncode(gReplayImage, REPLAY_IMAGE_SIZE, file, sizeof file);
    // Also stops the test before a failed encode's result could be used as the length of the
    // vector below.
    ASSERT_GT(n, 528);
    const std::vector<uint8_t> good(file, file + n);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool recrc;  // the CRCs made valid again after the damage
    };
    // Cases without new CRCs may be caught by the checksums or sizes alone. Those with recrc set
    // carry matching CRCs, so the decoder has to refuse them by its length checks or while
    // inflating.
    const Case cases[] = {
        {"intact", [](auto&) {}, false},
        {"truncated payload", [](auto& f) { f.resize(f.size() - 100); }, false},
        {"truncated payload, fields adjusted", [](auto& f) { f.resize(f.size() - 100), Put32(f.data() + 520, uint32_t(f.size() - 528)); }, true},
        {"header only", [](auto& f) { f.resize(528); }, false},
        {"shorter than its fields", [](auto& f) { f.resize(520); }, false},
        {"oversized: trailing bytes", [](auto& f) { f.insert(f.end(), 64, 0); }, false},
        {"oversized: trailing bytes with valid CRCs", [](auto& f) { f.insert(f.end(), 64, 0); }, true},
        {"header bit flipped", [](auto& f) { f[100] ^= 4; }, false},
        {"payload bit flipped", [](auto& f) { f[2000] ^= 0x10; }, false},
        // A bit flipped inside the coded data may still inflate to some image (the replay reader's
        // checks are then the guard); a block type made reserved never inflates.
        {"payload block type reserved, CRC redone", [](auto& f) { f[528] ^= 0x02; }, true},  // BTYPE 2 -> 3
        {"image length above the buffer", [](auto& f) { Put32(f.data() + 524, REPLAY_IMAGE_SIZE + 4); }, true},
        {"image length below the header", [](auto& f) { Put32(f.data() + 524, 100); }, true},
        {"image length shorter than the payload gives", [](auto& f) { Put32(f.data() + 524, REPLAY_IMAGE_SIZE - 4); }, true},
        {"payload length beyond the file", [](auto& f) { Put32(f.data() + 520, Get32(f.data() + 520) + 4); }, true},
        {"payload length zero", [](auto& f) { Put32(f.data() + 520, 0); }, true},
    };
    static uint8_t out[REPLAY_IMAGE_SIZE];
    for (const Case& c : cases) {
        // Each case damages its own copy, so no damage carries over to the next.
        std::vector<uint8_t> f = good;
        c.damage(f);
        if (c.recrc) Recrc(f);
        const bool intact = std::string(c.what) == "intact";
        EXPECT_EQ(ReplayFileDecode(f.data(), f.size(), out, sizeof out), intact ? int32_t(REPLAY_IMAGE_SIZE) : -1) << c.what;
    }
}

// Images whose file checks pass but whose stream cannot be played: refused by the replay reader.
TEST_F(ReplayFileTest, HandMadeImagesWithBadOffsetsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(uint8_t*)> damage;
    };
    const Case cases[] = {
        {"magic", [](uint8_t* i) { Put32(i + REPLAY_MAGIC_OFFSET, 0x12345678); }},
        {"stream length beyond the area", [](uint8_t* i) { Put32(i + REPLAY_LENGTH_OFFSET, REPLAY_STREAM_AREA + 4); }},
        {"stream length cuts the last segment", [](uint8_t* i) { Put32(i + REPLAY_LENGTH_OFFSET, Get32(i + REPLAY_STAGE_OFFSETS + 4) + 100); }},
        {"stage offset past the stream", [](uint8_t* i) { Put32(i + REPLAY_STAGE_OFFSETS + 4, 0x7FFFFFF0); }},
        {"stage offset not aligned", [](uint8_t* i) { Put32(i + REPLAY_STAGE_OFFSETS + 4, Get32(i + REPLAY_STAGE_OFFSETS + 4) + 2); }},
        {"no stage at all", [](uint8_t* i) { for (int s = 0; s < 10; ++s) Put32(i + REPLAY_STAGE_OFFSETS + 4 * s, REPLAY_NO_STAGE); }},
        {"a kind that is no record", [](uint8_t* i) { i[REPLAY_STREAM_OFFSET + 8 + 3] = 0x85; }},
        {"a tagged record running off the stream", [](uint8_t* i) {
             // Writes a tagged word 8 bytes into the second stage's segment and ends the stream
             // right behind it, at second + 12, so whatever the record needs after its first word
             // is missing. Stage offsets count from the start of the stream area, hence the added
             // REPLAY_STREAM_OFFSET.
             const uint32_t second = Get32(i + REPLAY_STAGE_OFFSETS + 4);
             Put32(i + REPLAY_STREAM_OFFSET + second + 8, 0xF0000000);
             Put32(i + REPLAY_LENGTH_OFFSET, second + 12);
         }},
    };
    for (const Case& c : cases) {
        // The damage is done in place on the shared image, so every case needs a fresh recording.
        RecordSome();
        c.damage(gReplayImage);
        EXPECT_LT(GamePadReplayValidate(gReplayImage, REPLAY_IMAGE_SIZE), 0) << c.what;
        EXPECT_EQ(GamePadReplayTake(), -1) << c.what;
    }
}

TEST_F(ReplayFileTest, SavesOfOneMinuteAndScoreKeepApart) {
    RecordSome();
    PlayResult r{};
    r.chara[0] = 128, r.chara[1] = 2;  // player 2 alone: player 2's folder
    r.score = 5230;
    const int when[5] = {26, 12, 19, 8, 31};
    char a[REPLAY_NAME_MAX], b[REPLAY_NAME_MAX];
    ASSERT_EQ(GamePadReplaySave(r, when, a), int32_t(REPLAY_IMAGE_SIZE));
    ASSERT_EQ(GamePadReplaySave(r, when, b), int32_t(REPLAY_IMAGE_SIZE));
    // The name joins the folder name, the score with one more digit, and the date and time: 5230
    // and 0 give 52300. The second save finds that name taken and gets 52301 instead of
    // overwriting the first.
    EXPECT_STREQ(a, "brexa_52300_2612190831.dat");
    EXPECT_STREQ(b, "brexa_52301_2612190831.dat");
    const char* list[REPLAY_LIST_MAX + 1];
    ASSERT_EQ(ReplayFileList(2, list), 2);
    EXPECT_STREQ(list[0], b);  // the later save first
    EXPECT_EQ(list[2], nullptr);
    EXPECT_EQ(GamePadReplayLoad(2, a), 0);
    EXPECT_EQ(GamePadReplayLoad(2, "brexa_missing.dat"), -1);

    r.chara[0] = 1;  // two players: guest
    // No guest file has this name yet, so the extra digit starts at 0 again.
    ASSERT_EQ(GamePadReplaySave(r, when, a), int32_t(REPLAY_IMAGE_SIZE));
    EXPECT_STREQ(a, "guest_52300_2612190831.dat");
    EXPECT_EQ(ReplayFileList(12, list), 1);  // index 12 is taken as 9, also "guest"
}

TEST_F(ReplayFileTest, ListingOrderAndLimit) {
    // Scores compare as numbers: as text, "100000" would sort after "52300" in a descending list.
    // Equal scores fall back to the later date, and a name never comes before itself, as a sort
    // requires of its comparison.
    EXPECT_TRUE(ReplayNameBefore("temo_100000_2601010000.dat", "temo_52300_2601010000.dat"));
    EXPECT_TRUE(ReplayNameBefore("temo_52300_2602010000.dat", "temo_52300_2601010000.dat"));
    EXPECT_FALSE(ReplayNameBefore("temo_52300_2601010000.dat", "temo_52300_2601010000.dat"));
    // The files hold no valid replay, so the listing has to work from the names alone.
    for (int i = 0; i < 40; ++i) TestDir::Write("replay/temo/temo_" + std::to_string(1000 + i) + "0_2601010000.dat", "x");
    TestDir::Write("replay/temo/other_1.dat", "x");
    std::filesystem::create_directories("replay/temo/temo_dir.dat");
    const char* list[REPLAY_LIST_MAX + 1];
    ASSERT_EQ(ReplayFileList(0, list), REPLAY_LIST_MAX);
    // The comparison is strict, so this also rules out a name listed twice.
    for (int i = 1; i < REPLAY_LIST_MAX; ++i) EXPECT_TRUE(ReplayNameBefore(list[i - 1], list[i]));
    EXPECT_EQ(list[REPLAY_LIST_MAX], nullptr);
    EXPECT_EQ(ReplayFileList(5, list), 0);
}

TEST_F(ReplayFileTest, FoldersThatAreFilesAreReported) {
    // The fixture has already made this folder, and it must go before a plain file can take its
    // name.
    std::filesystem::remove_all("replay/dru");
    TestDir::Write("replay/dru", "not a folder");
    EXPECT_EQ(ReplayFoldersCreate(), -2);
    EXPECT_STREQ(ReplayFolderName(12), "guest");
    EXPECT_STREQ(ReplayFolderName(-1), "guest");
}

TEST_F(ReplayFileTest, DemoFilesAreNumberedFromOne) {
    RecordSome();
    static uint8_t file[REPLAY_IMAGE_SIZE + 65536];
    const int32_t n = ReplayFileEncode(gReplayImage, REPLAY_IMAGE_SIZE, file, sizeof file);
    TestDir::Write("media/cdimg/demo1.dat", std::vector<uint8_t>(file, file + n));
    EXPECT_EQ(GamePadDemoLoadStart(0, 1), 0);
    EXPECT_EQ(gGamePad.mode, GAMEPAD_DEMO);
    // Index 1 asks for demo2.dat, which was not written, so the load reports failure.
    EXPECT_EQ(GamePadDemoLoadStart(1, 0), -1);
    // Playback state is global, so demo mode is cleared before another test runs.
    gGamePad = GamePadState{};
}

}  // namespace

namespace {

// Does without the fixture, whose SetUp would create the folders itself and hide a boot step that
// does not.
TEST(ReplayFolders, TheBootStepMakesThem) {
    TestDir dir;
    testing::internal::CaptureStderr();
    // Cleared so that the result does not depend on an earlier boot in the same process.
    ConfigDatBootDone = 0;
    ConfigDatBoot();
    testing::internal::GetCapturedStderr();
    for (const char* f : {"replay/temo", "replay/tnmarv", "replay/guest"}) EXPECT_TRUE(std::filesystem::is_directory(f)) << f;
}

}  // namespace
