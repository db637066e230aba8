// The rules of the extra front-end screens on their own: the options list's moves and the EXTRA
// page's steps and unlock, the bullet-size conversion, the cancel's restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/start.h"
#include "src/title/extras.h"
#include "tests/headless_run.h"
#include "win/api/sound.h"

namespace {
struct RecordFixture : ::testing::Test {
    GameRecord record{};
    GameRecord* saved = nullptr;
    uint32_t frames = 0;
    GameOptions options{};
    void SetUp() override {
        saved = GameRecordCurrent;
        GameRecordCurrent = &record;
        frames = GamePlayFrames;
        options = GameOptionsCurrent;
    }
    void TearDown() override {
        GameRecordCurrent = saved;
        GamePlayFrames = frames;
        GameOptionsCurrent = options;
    }
};
using OptionRules = RecordFixture;
}  // namespace

TEST_F(OptionRules, TheExtraPageOpensAfterFourHoursOrTheFinalSection) {
    struct Case {
        uint32_t frames;
        int8_t furthest;
        bool open;
    } cases[] = {{0, 0, false}, {863999, 10, false}, {864000, 0, true}, {0, 11, true}, {863999, 11, true}};
    for (const Case& c : cases) {
        GamePlayFrames = c.frames;
        record.furthestSection = c.furthest;
        GameOptionsCurrent.extraPage = 0;
        EXPECT_EQ(OptionExtraUnlockRule(), c.open) << c.frames << " " << int(c.furthest);
        OptionExtraUnlockUpdate();
        EXPECT_EQ(GameOptionsCurrent.extraPage, c.open ? 1 : 0);
    }
    // Once set the flag stays, whatever the rule says.
    GameOptionsCurrent.extraPage = 1;
    GamePlayFrames = 0;
    record.furthestSection = 0;
    OptionExtraUnlockUpdate();
    EXPECT_EQ(GameOptionsCurrent.extraPage, 1);
}

TEST(OptionValues, BulletSizeShowsARoundedPercentAndStoresTowardZero) {
    struct Case {
        int stored, percent;
    } shown[] = {{256, 100}, {200, 78}, {128, 50}, {768, 300}, {140, 55}, {129, 50}};
    for (const Case& c : shown) EXPECT_EQ(OptionBulletSizePercent(c.stored), c.percent) << c.stored;
    struct Back {
        int percent, stored;
    } back[] = {{55, 140}, {100, 256}, {50, 128}, {300, 768}, {65, 166}};
    for (const Back& b : back) EXPECT_EQ(OptionBulletSizeStored(b.percent), b.stored) << b.percent;
}

TEST(OptionValues, TheExtraPageStepsCycleAndWrap) {
    struct Case {
        int row, value, dir, next;
    } cases[] = {
        {0, 50, 1, 100}, {0, 100, 1, 200}, {0, 200, 1, 50}, {0, 50, -1, 200}, {0, 200, -1, 100}, {0, 100, -1, 50},
        {1, 100, 1, 105}, {1, 300, 1, 50}, {2, 50, -1, 300}, {3, 55, -1, 50},
        {4, 0, 1, 1},     {4, 3, 1, 0},    {4, 0, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtraOptionStep(c.row, c.value, c.dir), c.next) << c.row << " " << c.value << " " << c.dir;
}

TEST(OptionList, MovesScrollAndWrap) {
    // Without EXTRA OPTION nine items, EXIT on line 25; with it ten, EXIT on line 28.
    OptionList nine{9, 0, 0}, ten{10, 0, 0};
    EXPECT_EQ(OptionItemLine(nine, 8), 25);
    EXPECT_EQ(OptionItemLine(ten, 8), 25);
    EXPECT_EQ(OptionItemLine(ten, 9), 28);
    // Up from the first item goes to the last with the window at count - 6.
    OptionListUp(&ten);
    EXPECT_EQ(ten.cursor, 9);
    EXPECT_EQ(ten.top, 4);
    // Down from the last comes back to the first and the top.
    OptionListDown(&ten);
    EXPECT_EQ(ten.cursor, 0);
    EXPECT_EQ(ten.top, 0);
    // Going down, the window scrolls once the item left lies below y 300 (line 16 at the top),
    // and never past count - 6; every item the cursor stands on stays on screen.
    int tops[10] = {};
    for (int i = 1; i < 10; ++i) {
        OptionListDown(&ten);
        tops[i] = ten.top;
        const int rel = OptionItemLine(ten, ten.cursor) - OptionItemLine(ten, ten.top);
        EXPECT_GE(rel, 0) << i;
        EXPECT_LE(rel, 16) << i;
    }
    const int expected[10] = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tops[i], expected[i]) << i;
    // Going up onto the top item scrolls the window up so that one item shows above the cursor.
    OptionListUp(&ten);
    OptionListUp(&ten);
    OptionListUp(&ten);
    OptionListUp(&ten);
    EXPECT_EQ(ten.cursor, 5);
    EXPECT_EQ(ten.top, 4);
    OptionListUp(&ten);
    EXPECT_EQ(ten.cursor, 4);
    EXPECT_EQ(ten.top, 3);
}

TEST_F(OptionRules, TheCancelPutsEveryValueBack) {
    const int bgm = gSoundBgmMaster, se = gSoundSeMaster, voice = gSoundVoiceMaster, set = gSoundBgmSet;
    const uint8_t wait = GameWaitOption;
    GameOptionsCurrent.screenMode = 3;
    GameOptionsCurrent.difficulty = 2;
    GameOptionsCurrent.bulletSize = 256;
    const OptionSettings kept = OptionSettingsCapture();
    EXPECT_EQ(kept.value[0], 1);
    for (int item = 0; item < 8; ++item) OptionValueWrite(item, item == 0 ? 3 : 1);
    GameOptionsCurrent.bulletSize = 140;
    GameOptionsCurrent.gameSpeed = 200;
    GameOptionsCurrent.extraPage = 1;
    EXPECT_EQ(GameOptionsCurrent.screenMode, 5);
    EXPECT_EQ(gSoundSeMaster, 1);
    OptionSettingsApply(kept);
    const OptionSettings now = OptionSettingsCapture();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(now.value[i], kept.value[i]) << i;
    EXPECT_EQ(GameOptionsCurrent.screenMode, 3);
    EXPECT_EQ(GameOptionsCurrent.bulletSize, 256);
    EXPECT_EQ(GameOptionsCurrent.gameSpeed, kept.gameSpeed);
    EXPECT_EQ(GameOptionsCurrent.extraPage, kept.extraPage);
    // A mode stored below the list's first (never chosen here) comes back as it was.
    GameOptionsCurrent.screenMode = 1;
    const OptionSettings unset = OptionSettingsCapture();
    EXPECT_EQ(unset.value[0], 0);
    OptionValueWrite(0, 2);
    OptionSettingsApply(unset);
    EXPECT_EQ(GameOptionsCurrent.screenMode, 1);
    gSoundBgmMaster = bgm, gSoundSeMaster = se, gSoundVoiceMaster = voice, gSoundBgmSet = set;
    GameWaitOption = wait;
}

using PracticeRules = RecordFixture;

TEST_F(PracticeRules, SectionsOpenBelowTheFurthestSectionByte) {
    record.furthestSection = 3;
    const bool open[10] = {true, true, true, false, false, false, false, false, false, false};
    for (int s = 0; s < 10; ++s) EXPECT_EQ(PracticeSectionOpen(s), open[s]) << s;
    // The menu's items: the first row holds the first sections of stages 1..5, the second
    // row their second sections.
    const int sections[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    for (int item = 0; item < 10; ++item) {
        int stage = 0, section = 0;
        PracticeItemStage(item, &stage, &section);
        EXPECT_EQ(PracticeItemSection(item), sections[item]) << item;
        EXPECT_EQ(PracticeItemSection(item), 2 * (stage - 1) + section - 1) << item;
    }
}

TEST_F(PracticeRules, OnlyABetterScoreBecomesTheRecord) {
    EXPECT_EQ(PracticeRecordIndex(7, 1, 9), 159);
    EXPECT_EQ(PracticeRecordIndex(3, 0, 2), 62);
    PracticeRecordsSnapshot();
    EXPECT_TRUE(PracticeRecordOffer(3, 0, 2, 500));
    EXPECT_FALSE(PracticeRecordOffer(3, 0, 2, 500));
    EXPECT_FALSE(PracticeRecordOffer(3, 0, 2, 499));
    EXPECT_EQ(record.practice[62], 500);
    EXPECT_FALSE(PracticeRecordOffer(128, 0, 2, 900));  // no character, no record
    EXPECT_EQ(PracticeRecordsChanged(), 1);
    EXPECT_TRUE(PracticeRecordOffer(3, 1, 2, 1));
    EXPECT_EQ(PracticeRecordsChanged(), 2);
}

TEST(PracticeNav, TheMenusMoveByTheirTables) {
    constexpr uint32_t U = 0x1, D = 0x2, R = 0x4, L = 0x8;
    struct Case {
        int mode, item;
        uint32_t dir;
        int remembered, next;
    } cases[] = {
        {0, 0, U, 5, 0},  {0, 0, L, 5, 0},   {0, 0, D, 5, 5},   {0, 4, R, 5, 4},   {0, 2, R, 5, 3},
        {0, 5, U, 5, 0},  {0, 7, D, 5, 10},  {0, 8, D, 5, 11},  {0, 9, R, 5, 9},   {0, 5, L, 5, 5},
        {0, 10, U, 8, 8}, {0, 11, U, 6, 6},  {0, 10, D, 5, 10}, {0, 10, R, 5, 11}, {0, 11, L, 5, 10},
        {0, 11, R, 5, 11}, {1, 0, R, 5, 1},  {1, 1, L, 5, 0},   {1, 0, L, 5, 0},   {2, 1, U, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PracticeNavMove(c.mode, c.item, c.dir, c.remembered), c.next)
            << c.mode << " " << c.item << " " << c.dir;
}

TEST(RecollectRows, TheTwoPlayersNeverPairTheSameCharacterNorMarvetWithTinnomarv) {
    // Rows: 0 NONE, 1..8 characters 0..7 (row 4 character 3, row 8 character 7).
    struct Case {
        int moving, other, dir, next;
    } cases[] = {
        {0, 1, 1, 2},  {1, 0, 1, 2},  {0, 3, 1, 1},  {2, 1, -1, 0}, {1, 0, -1, 8}, {3, 4, 1, 5},
        {3, 8, 1, 5},  {5, 8, -1, 3}, {7, 4, 1, 0},  {0, 4, -1, 7}, {8, 0, 1, 1},  {7, 0, 1, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecollectRowStep(c.moving, c.other, c.dir), c.next) << c.moving << " " << c.other << " " << c.dir;
    // Walking all the way round never lands on a forbidden pair.
    for (int other = 0; other < RECOLLECT_ROWS; ++other)
        for (int dir : {1, -1}) {
            int row = other == 1 ? 2 : 1;
            for (int step = 0; step < 20; ++step) {
                row = RecollectRowStep(row, other, dir);
                EXPECT_NE(row, other) << other;
                EXPECT_FALSE((row == 4 && other == 8) || (row == 8 && other == 4)) << other;
            }
        }
}

namespace {
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Put(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// A picture file of n bytes: "BM" and a pattern that differs from byte to byte.
std::vector<uint8_t> Picture(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + (i >> 9));
    b[0] = 'B', b[1] = 'M';
    return b;
}
}  // namespace

TEST(GalleryWallpaper, TheKeystreamIsItsOwnInverseOverTheFirstHalfOnly) {
    std::vector<uint8_t> a = Picture(200000);
    const std::vector<uint8_t> original = a;
    GalleryKeystreamApply(a.data());
    EXPECT_NE(std::vector<uint8_t>(a.begin(), a.begin() + 65536), std::vector<uint8_t>(original.begin(), original.begin() + 65536));
    EXPECT_TRUE(std::equal(a.begin() + 65536, a.end(), original.begin() + 65536));
    GalleryKeystreamApply(a.data());
    EXPECT_EQ(a, original);
}

// Unlocking writes the picture once: a second unlock, or one after a stop that left the
// scrambled file beside the written one, never scrambles it again; a file under 128 KB stays.
TEST(GalleryWallpaper, APictureIsDescrambledOnceAndOnlyOnce) {
    const std::string dir = TestTempDir("gallery_wall");
    char name[64];
    ASSERT_NE(GalleryWallpaperName(0, name, sizeof name), nullptr);
    const std::string bmp = dir + "/" + name, scrambled = bmp.substr(0, bmp.size() - 1) + "_";
    const std::vector<uint8_t> picture = Picture(200000);
    std::vector<uint8_t> shipped = picture;
    GalleryKeystreamApply(shipped.data());
    Put(scrambled, shipped);

    EXPECT_EQ(GalleryWallpaperUnlock(0, dir.c_str()), 0);
    EXPECT_EQ(Bytes(bmp), picture);
    EXPECT_FALSE(std::filesystem::exists(scrambled));
    EXPECT_EQ(GalleryWallpaperUnlock(0, dir.c_str()), 1);
    EXPECT_EQ(Bytes(bmp), picture);

    // A stop after the rename, before the scrambled file went: the next unlock only removes it.
    Put(scrambled, shipped);
    EXPECT_EQ(GalleryWallpaperUnlock(0, dir.c_str()), 1);
    EXPECT_EQ(Bytes(bmp), picture);
    EXPECT_FALSE(std::filesystem::exists(scrambled));

    // Under 128 KB: left as it is, nothing written.
    ASSERT_NE(GalleryWallpaperName(1, name, sizeof name), nullptr);
    const std::string small = dir + "/" + std::string(name).substr(0, std::strlen(name) - 1) + "_";
    const std::vector<uint8_t> shortFile = Picture(131071);
    Put(small, shortFile);
    EXPECT_EQ(GalleryWallpaperUnlock(1, dir.c_str()), -1);
    EXPECT_EQ(Bytes(small), shortFile);
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + name));
    EXPECT_EQ(GalleryWallpaperUnlock(67, dir.c_str()), -1);
    EXPECT_EQ(GalleryWallpaperUnlock(-1, dir.c_str()), -1);
}

using GalleryRules = RecordFixture;

TEST_F(GalleryRules, AFreshRecordOpensTheArcadePicturesOnly) {
    GamePlayFrames = 0;
    EXPECT_EQ(GalleryUnlockUpdate(), 13);
    for (int k = 0; k < GALLERY_PICTURES; ++k) EXPECT_EQ(record.gallerySeen[k], (k >= 53 && k <= 65) ? 1 : 0) << k;
    EXPECT_EQ(GalleryUnlockUpdate(), 0);
    // Choosing character 7 opens pictures 13 and 14; clearing with each of 0..6 opens 46 and 67.
    record.chosen[7] = 1;
    EXPECT_EQ(GalleryUnlockUpdate(), 2);
    EXPECT_EQ(record.gallerySeen[12], 1);
    EXPECT_EQ(record.gallerySeen[13], 1);
    for (int c = 0; c < 7; ++c) record.cleared[c] = 16;
    EXPECT_EQ(GalleryUnlockUpdate(), 2);
    EXPECT_EQ(record.gallerySeen[45], 1);
    EXPECT_EQ(record.gallerySeen[66], 1);
    // A viewed picture stays viewed; four hours open the demo pictures.
    record.gallerySeen[0] = 2;
    GamePlayFrames = 4 * 216000;
    GalleryUnlockUpdate();
    EXPECT_EQ(record.gallerySeen[0], 2);
    EXPECT_EQ(record.gallerySeen[35], 1);
    EXPECT_EQ(record.gallerySeen[36], 0);
}
