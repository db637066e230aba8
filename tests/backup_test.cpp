// Settings and records blocks: layout, defaults, capture/apply round trips, id checks.
#include "src/game/backup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "src/game/scorerec.h"
#include "win/api/sound.h"

namespace {

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: bytes
// 0x10, 0x27 give 0x2710, or 10,000.
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// The blocks and the live state they are applied to are globals, so every test starts by putting
// both back to their defaults. Apply copies a block into the live state and capture writes the
// live state back into a block.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        // The default records are built at run time and must exist before they are copied into
        // BackupRecords below.
        BackupRecordsInit(&BackupRecordsDefault);
        BackupConfig = kBackupConfigDefault;
        BackupConfigApply(&BackupConfig);
        // Capturing after the apply makes the block agree with the live state, including the flags
        // that apply forces to 1.
        BackupConfigCapture(&BackupConfig);
        BackupRecords = BackupRecordsDefault;
        BackupRecordsApply(&BackupRecords);
        BackupRecordsCapture(&BackupRecords);
    }
    // Applying settings also changes the sound state and the wait option, which would otherwise
    // carry over into tests outside this fixture.
    void TearDown() override {
        SoundApiReset();
        GameWaitOption = 0;
    }
};

// Each field of the settings block: offset, width (1 unsigned, -1 signed, 2 signed 16-bit), default.
struct ConfigField {
    int offset, width, def;
};
// The order matters: the round trip test hands out its byte values by position, so the 17 one-byte
// fields must stay ahead of the 16-bit ones. Offsets 19 and 37 are missing because they hold zero
// padding.
constexpr ConfigField kConfigFields[] = {
    {20, 1, 127}, {21, 1, 127}, {22, -1, 0}, {23, 1, 2},  {24, 1, 0},   {25, 1, 2},   {26, 1, 1},
    {27, 1, 0},   {28, 1, 0},   {29, 1, 0},  {30, 1, 0},  {31, 1, 0},   {32, 1, 1},   {33, 1, 0},
    {34, 1, 1},   {35, 1, 0},   {36, 1, 127}, {38, 2, 0}, {40, 2, 100}, {42, 2, 100}, {44, 2, 256},
    {46, 2, 100}, {48, 2, 0},
};

TEST_F(Backup, DefaultSettingsImage) {
    const uint8_t* d = kBackupConfigDefault.bytes;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "PXR0");
    // The 15 bytes are the 14 characters and their terminating zero, so this covers offsets 4 to
    // 18.
    EXPECT_EQ(std::memcmp(d + 4, "VARNO2ROM 0720", 15), 0);
    for (const ConfigField& f : kConfigFields) {
        const int v = f.width == 2 ? int(Le16(d + f.offset)) : d[f.offset];
        EXPECT_EQ(v, f.def) << "offset " << f.offset;
    }
    for (int i : {19, 37}) EXPECT_EQ(d[i], 0);
    for (int i = 50; i < 62; ++i) EXPECT_EQ(d[i], 0);
}

TEST_F(Backup, FreshStartCapturesTheDefaultsWithTheFlagsSet) {
    for (size_t i = 0; i < BACKUP_CONFIG_SIZE; ++i) {
        // These four offsets hold 0 in the default block but come out as 1, because SetUp has
        // applied the block and captured it again.
        const bool flag = i == 24 || i == 27 || i == 29 || i == 33;
        EXPECT_EQ(BackupConfig.bytes[i], flag ? 1 : kBackupConfigDefault.bytes[i]) << "offset " << i;
    }
    EXPECT_EQ(gSoundSeMaster, 127);
    EXPECT_EQ(gSoundBgmSet, 1);
    EXPECT_EQ(GameOptionsCurrent.difficulty, 2);
    EXPECT_EQ(GameOptionsCurrent.bulletSize, 256);
}

// Every applied field comes back from capture at its offset; the signed ones are sign-extended.
TEST_F(Backup, ApplyThenCaptureKeepsEveryField) {
    BackupConfigBlock b = kBackupConfigDefault;
    // One value for each one-byte field, in table order. Those for range-checked fields stay
    // within range, such as 4 at offset 23, or apply would replace them. 0xFF at offset 22 must
    // read as -1, while 0x80 at offset 28 must stay 128. The 9s at 24, 27, 29 and 33 land on the
    // flags.
    const uint8_t values[] = {100, 3, 0xFF, 4, 9, 3, 0, 9, 0x80, 9, 5, 3, 7, 9, 0, 1, 5};
    int k = 0;
    for (const ConfigField& f : kConfigFields) {
        if (f.width == 2) {
            // The two bytes differ, so a swapped order would show: offset 40 has k = 18 and gets
            // 0x02, 0x12, which reads as 0x1202.
            b.bytes[f.offset] = uint8_t(0xF0 + k), b.bytes[f.offset + 1] = uint8_t(k);
            if (f.offset == 38) b.bytes[38] = b.bytes[39] = 0xFF;  // -1
            // Offset 48 is range-checked as well, and 3 is the highest value used here that
            // survives; 4 would fall back to 0.
            if (f.offset == 48) b.bytes[48] = 3, b.bytes[49] = 0;
        } else {
            b.bytes[f.offset] = values[k];
        }
        ++k;
    }
    for (int i = 50; i < 62; ++i) b.bytes[i] = uint8_t(0xA0 + i);
    BackupConfigApply(&b);
    EXPECT_EQ(GameOptionsCurrent.option22, -1);
    EXPECT_EQ(GameOptionsCurrent.extraPage, -1);
    EXPECT_EQ(GameOptionsCurrent.option28, 0x80);
    EXPECT_EQ(gSoundSeMaster, 100);
    EXPECT_EQ(GameWaitOption, 1);
    // Starting from a copy of b puts the marker bytes at 50 to 61 in place, so the last loop can
    // tell whether capture touched them.
    BackupConfigBlock out = b;
    BackupConfigCapture(&out);
    for (const ConfigField& f : kConfigFields) {
        const int n = f.width == 2 ? 2 : 1;
        // The flags held 9 in the block but are 1 in the live state, so they cannot come back as
        // they were.
        if (f.offset == 24 || f.offset == 27 || f.offset == 29 || f.offset == 33) {
            EXPECT_EQ(out.bytes[f.offset], 1) << "offset " << f.offset;
            continue;
        }
        EXPECT_EQ(std::memcmp(out.bytes + f.offset, b.bytes + f.offset, n), 0) << "offset " << f.offset;
    }
    for (int i = 50; i < 62; ++i) EXPECT_EQ(out.bytes[i], 0xA0 + i) << "capture wrote byte " << i;
}

TEST_F(Backup, ApplySetsTheThreeFlagsWhateverTheBlockHolds) {
    for (uint8_t v : {0, 1, 0x55, 0xFF}) {
        BackupConfigBlock b = kBackupConfigDefault;
        b.bytes[24] = b.bytes[27] = b.bytes[29] = v;
        // SetUp has already left these at 1, so they are moved to 7 first; otherwise an apply that
        // wrote nothing would pass.
        GameOptionsCurrent.autoFire = GameOptionsCurrent.smallVariant = GameOptionsCurrent.extremeStarted = 7;
        BackupConfigApply(&b);
        EXPECT_EQ(GameOptionsCurrent.autoFire, 1);
        EXPECT_EQ(GameOptionsCurrent.smallVariant, 1);
        EXPECT_EQ(GameOptionsCurrent.extremeStarted, 1);
    }
}

// A field that picks a table row or a stage is never taken outside its range.
TEST_F(Backup, OutOfRangeSelectorsTakeTheirDefaults) {
    // The member pointer lets each row name the live option that its block offset feeds.
    struct Case {
        int offset, value;
        int32_t GameOptions::*field;
        int32_t expect;
    };
    // Most selectors are tried on both sides of their limit: difficulty 5 falls back to 2 while 4
    // is kept. For offset 48, 0xFFFF is -1 as a signed 16-bit value, so negative numbers are
    // refused too.
    const Case cases[] = {
        {23, 5, &GameOptions::difficulty, 2},   {23, 4, &GameOptions::difficulty, 4},
        {25, 200, &GameOptions::lifeRecovery, 2}, {25, 0, &GameOptions::lifeRecovery, 0},
        {30, 6, &GameOptions::singleStage, 0},  {30, 5, &GameOptions::singleStage, 5},
        {31, 4, &GameOptions::orientation, 0},  {31, 3, &GameOptions::orientation, 3},
        {48, 4, &GameOptions::returnFire, 0},   {48, 0xFFFF, &GameOptions::returnFire, 0},
    };
    for (const Case& c : cases) {
        BackupConfigBlock b = kBackupConfigDefault;
        b.bytes[c.offset] = uint8_t(c.value);
        // Only offset 48 is two bytes wide; for the others the next byte belongs to a different
        // field and must be left alone.
        if (c.offset == 48) b.bytes[49] = uint8_t(c.value >> 8);
        BackupConfigApply(&b);
        EXPECT_EQ(GameOptionsCurrent.*c.field, c.expect) << "offset " << c.offset << " value " << c.value;
    }
    BackupConfigBlock b = kBackupConfigDefault;
    // A volume of 200 ends up as 127, which is also the default at these three offsets.
    b.bytes[20] = b.bytes[21] = b.bytes[36] = 200;
    BackupConfigApply(&b);
    EXPECT_EQ(gSoundSeMaster, 127);
    EXPECT_EQ(gSoundBgmMaster, 127);
    EXPECT_EQ(gSoundVoiceMaster, 127);
}

TEST_F(Backup, SettingsIdDecidesWhetherTheBlockIsKept) {
    BackupConfigBlock b = kBackupConfigDefault;
    b.bytes[23] = 4;
    std::memcpy(b.bytes, "ZZZZ", 4);  // the product code is not compared
    EXPECT_TRUE(BackupConfigCheck(&b));
    EXPECT_EQ(GameOptionsCurrent.difficulty, 4);
    EXPECT_EQ(b.bytes[0], 'Z');
    // Offsets 4 and 18 are the first and last bytes of the compared id, the last being its
    // terminating zero. A single changed bit is enough to refuse the block.
    for (int at : {4, 12, 17, 18}) {
        BackupConfigBlock bad = kBackupConfigDefault;
        bad.bytes[23] = 4;
        bad.bytes[at] ^= 1;
        EXPECT_FALSE(BackupConfigCheck(&bad)) << at;
        // A refused block is overwritten with the plain defaults and these are applied, so
        // difficulty drops from the rejected 4 to 2.
        EXPECT_EQ(std::memcmp(bad.bytes, kBackupConfigDefault.bytes, BACKUP_CONFIG_SIZE), 0);
        EXPECT_EQ(GameOptionsCurrent.difficulty, 2);
    }
}

// The default records block, read back by the offsets of the save format.
TEST_F(Backup, DefaultRecordsBlock) {
    const uint8_t* d = BackupRecordsDefault.bytes;
    EXPECT_EQ(std::memcmp(d, "PXR0VARNO2RAM 0720\0\0", 20), 0);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Le32(d + 20 + 4 * i), 0u) << i;
    // Two rows of three button masks, 0x10, 0x20 and 0x40, fill offsets 88 to 111.
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(Le32(d + 88 + 12 * p + 4 * b), 0x10u << b);
    const uint32_t scores[30] = {1000000, 950000, 900000, 850000, 800000, 750000, 700000, 650000, 600000, 550000,
                                 500000,  450000, 400000, 350000, 300000, 250000, 200000, 100000, 50000,  10000,
                                 9000,    8000,   7000,   6000,   5000,   4000,   3000,   2000,   1000,   500};
    for (int mode = 0; mode < 3; ++mode)
        for (int type = 0; type < 2; ++type)
            for (int board = 0; board < 9; ++board) {
                // Each table takes 640 bytes, room for 40 entries of 16, of which 30 are filled.
                // The 3 x 2 x 9 tables end at 112 + 54 * 640 = 34672, where the pair tables start.
                const uint8_t* t = d + 112 + 640 * (board + 9 * type + 18 * mode);
                for (int i = 0; i < 30; ++i) {
                    const uint8_t* e = t + 16 * i;
                    ASSERT_EQ(Le32(e + 4), scores[i]);
                    ASSERT_EQ(Le32(e + 8), 100u);
                    // Boards 0 to 7 store their own type and number, so type 1, board 3 gives
                    // 0x13; the ninth board cycles through 0 to 6 instead.
                    ASSERT_EQ(e[13], board < 8 ? (type << 4 | board) : i % 7);
                    ASSERT_EQ(e[12] | e[14] | e[15], 0);
                    ASSERT_EQ(std::memcmp(e, d + 112 + 16 * i, 4), 0) << "every table has the same names";
                }
                for (int i = 480; i < 640; ++i) ASSERT_EQ(t[i], 0);
            }
    // Names: entries 0..19 cycle through five names, 20..29 are ten others.
    const uint8_t* t0 = d + 112;
    for (int i = 5; i < 20; ++i) EXPECT_EQ(std::memcmp(t0 + 16 * i, t0 + 16 * (i % 5), 4), 0);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < i; ++j)
            if (i >= 20 || j >= 5) {
                // When i is below 20 so is j, so the pairs left are those with i from 20 to 29:
                // each of the last ten names must differ from every name before it.
                if (i < 20 && j < 20) continue;
                EXPECT_NE(std::memcmp(t0 + 16 * i, t0 + 16 * j, 4), 0) << i << " " << j;
            }
    for (int mode = 0; mode < 3; ++mode) {
        // Pair tables have 24-byte entries and again room for 40, so 30 entries fill 720 of the
        // 960 bytes.
        const uint8_t* t = d + 34672 + 960 * mode;
        for (int i = 0; i < 30; ++i) {
            const uint8_t* e = t + 24 * i;
            // A pair takes two consecutive names from the single table, wrapping at 30: entry 14
            // uses names 28 and 29, and entry 15 starts again with 0 and 1.
            EXPECT_EQ(std::memcmp(e, t0 + 16 * (2 * i % 30), 4), 0) << i;
            EXPECT_EQ(std::memcmp(e + 4, t0 + 16 * ((2 * i + 1) % 30), 4), 0) << i;
            EXPECT_EQ(Le32(e + 8), scores[i]);
            EXPECT_EQ(Le32(e + 12), 100u);
            EXPECT_EQ(e[16], i % 7);
            EXPECT_EQ(e[17], (i + 1) % 7);
            for (int k = 18; k < 24; ++k) EXPECT_EQ(e[k], 0);
        }
        for (int i = 720; i < 960; ++i) ASSERT_EQ(t[i], 0);
    }
    for (int i = 0; i < 208; ++i) {
        const uint8_t* s = d + 37552 + 16 * i;
        ASSERT_EQ(std::memcmp(s, "ORVA", 4), 0);
        for (int k = 4; k < 16; ++k) ASSERT_EQ(s[k], 0);
    }
    for (int i = 0; i < 26; ++i) {
        const uint8_t* s = d + 40880 + 20 * i;
        ASSERT_EQ(std::memcmp(s, "ORVAORVA", 8), 0);
        for (int k = 8; k < 20; ++k) ASSERT_EQ(s[k], 0);
    }
    // Everything after the stage records, which end at 40880 + 26 * 20 = 41400, starts out as
    // zero.
    for (int i = 41400; i < 44416; ++i) ASSERT_EQ(d[i], 0) << i;
}

void FillRandom(std::mt19937& rng, void* p, size_t n) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(rng());
}

// Any block (with the right id and its zero byte) survives apply then capture byte for byte.
TEST_F(Backup, RecordsBlockRoundTripsThroughTheLiveState) {
    // The fixed seed gives the same block on every run, so a failing offset can be reproduced.
    std::mt19937 rng(7);
    BackupRecordsBlock b;
    FillRandom(rng, b.bytes, sizeof b.bytes);
    // The random bytes have overwritten the id, and without it the check would replace the block
    // with the defaults.
    std::memcpy(b.bytes, BackupRecordsDefault.bytes, 20);
    // The 16 play counts at offsets 24 to 87 are capped at 10,000 on apply, and a capped count
    // would not come back unchanged. Clearing the top two bytes and masking the second keeps each
    // at 0x1FFF, or 8191, at most.
    for (int i = 0; i < 16; ++i) b.bytes[24 + 4 * i + 2] = b.bytes[24 + 4 * i + 3] = 0, b.bytes[24 + 4 * i + 1] &= 0x1F;
    b.bytes[43560 + 71] = 0;
    EXPECT_TRUE(BackupRecordsCheck(&b));
    EXPECT_EQ(GamePlayFrames, Le32(b.bytes + 20));
    EXPECT_EQ(GameButtonLayout[1][2], Le32(b.bytes + 108));
    EXPECT_EQ(Scorerec.stat[179].count, Le32(b.bytes + 43556));
    EXPECT_EQ(GameRecordCurrent->furthestSection, int8_t(b.bytes[43630]));
    EXPECT_EQ(GameRecordCurrent->gallerySeen[127], b.bytes[44415]);
    // Starting from zeros means capture has to write every non-zero byte itself, the id included.
    BackupRecordsBlock out{};
    BackupRecordsCapture(&out);
    for (size_t i = 0; i < BACKUP_RECORDS_SIZE; ++i) ASSERT_EQ(out.bytes[i], b.bytes[i]) << "offset " << i;
}

TEST_F(Backup, PlayCountsAboveTheCapAreCapped) {
    BackupRecordsBlock b = BackupRecordsDefault;
    b.bytes[24] = 0x11, b.bytes[25] = 0x27;  // 10,001
    b.bytes[28] = 0x10, b.bytes[29] = 0x27;  // 10,000
    BackupRecordsApply(&b);
    EXPECT_EQ(GamePlayCounts[0], 10000u);
    EXPECT_EQ(GamePlayCounts[1], 10000u);
}

TEST_F(Backup, RecordsIdDecidesWhetherTheBlockIsKept) {
    // The count is captured into the block and then cleared, so the value seen after the check can
    // only have come from the block.
    GamePlayFrames = 1234;
    BackupRecordsCapture(&BackupRecords);
    std::memcpy(BackupRecords.bytes, "ABCD", 4);
    GamePlayFrames = 0;
    EXPECT_TRUE(BackupRecordsCheck(&BackupRecords));
    EXPECT_EQ(GamePlayFrames, 1234u);
    // The live state is made to differ from the defaults first, so that the reset after a refused
    // id is visible.
    GamePlayFrames = 99;
    GameRecordCurrent->cleared[3] = 16;
    BackupRecordsCapture(&BackupRecords);
    BackupRecords.bytes[19] = 'X';  // the zero padding is part of the id
    EXPECT_FALSE(BackupRecordsCheck(&BackupRecords));
    EXPECT_EQ(std::memcmp(BackupRecords.bytes, BackupRecordsDefault.bytes, BACKUP_RECORDS_SIZE), 0);
    EXPECT_EQ(GamePlayFrames, 0u);
    EXPECT_EQ(GameRecordCurrent->cleared[3], 0);
}

// One block may be reset while the other is kept.
TEST_F(Backup, BlocksAreJudgedApart) {
    BackupConfigBlock c = kBackupConfigDefault;
    c.bytes[4] = 'X';
    // Differs from the default of 2, so the last checks would show it if the refused settings had
    // been applied.
    c.bytes[23] = 0;
    GamePlayFrames = 77;
    BackupRecordsCapture(&BackupRecords);
    GamePlayFrames = 0;
    EXPECT_FALSE(BackupConfigCheck(&c));
    EXPECT_TRUE(BackupRecordsCheck(&BackupRecords));
    EXPECT_EQ(GameOptionsCurrent.difficulty, 2);
    EXPECT_EQ(GamePlayFrames, 77u);
}

TEST_F(Backup, ShortImagesAreRefused) {
    // The filler has no valid id, yet images of full length are accepted below: loading judges the
    // length alone, and the id is left to the check functions.
    std::vector<uint8_t> image(BACKUP_RECORDS_SIZE, 0x5A);
    BackupConfigBlock c = kBackupConfigDefault;
    EXPECT_FALSE(BackupConfigFromImage(&c, image.data(), BACKUP_CONFIG_SIZE - 1));
    // A refused image leaves the destination as it was; the same is expected of each unpack call
    // below, with a known value planted beforehand.
    EXPECT_EQ(std::memcmp(c.bytes, kBackupConfigDefault.bytes, BACKUP_CONFIG_SIZE), 0);
    EXPECT_TRUE(BackupConfigFromImage(&c, image.data(), BACKUP_CONFIG_SIZE));
    EXPECT_EQ(c.bytes[61], 0x5A);
    BackupRecordsBlock r = BackupRecordsDefault;
    EXPECT_FALSE(BackupRecordsFromImage(&r, image.data(), BACKUP_RECORDS_SIZE - 1));
    EXPECT_EQ(r.bytes[100], BackupRecordsDefault.bytes[100]);
    EXPECT_TRUE(BackupRecordsFromImage(&r, image.data(), image.size()));
    EXPECT_EQ(r.bytes[100], 0x5A);

    GameRecord g{};
    g.cleared[0] = 3;
    EXPECT_FALSE(GameRecordUnpack(image.data(), GAME_RECORD_SIZE - 1, &g));
    EXPECT_EQ(g.cleared[0], 3);
    uint8_t small[GAME_RECORD_SIZE - 1];
    EXPECT_FALSE(GameRecordPack(g, small, sizeof small));
    // Static storage keeps these large tables off the stack and zeroes them.
    static ScorerecTables t;
    t.stat[0].count = 9;
    EXPECT_FALSE(ScorerecImageUnpack(image.data(), SCOREREC_IMAGE_SIZE - 1, &t));
    EXPECT_EQ(t.stat[0].count, 9u);
    EXPECT_FALSE(ScorerecImagePack(t, image.data(), SCOREREC_IMAGE_SIZE - 1));
}

// Live tables pack to the documented offsets and back.
TEST_F(Backup, ScoreImageLayout) {
    // Marks the last entry of each table, because a wrong entry size or count in any table would
    // move the end of that one and of all those after it.
    static ScorerecTables t{}, back{};
    t.single[53][39].score = 0x01020304;
    t.single[53][39].flag = 0xEE;
    t.pair[2][39].zero[2] = 0xDD;
    t.stageSingle[207].max[3] = 0xBEEF;
    t.stageDouble[25].max[3] = 0xCAFE;
    t.stat[0].sum = 1.5f;
    t.stat[179].count = 0x11223344;
    std::vector<uint8_t> img(SCOREREC_IMAGE_SIZE);
    ASSERT_TRUE(ScorerecImagePack(t, img.data(), img.size()));
    // Offsets here count from the start of the score image, which sits at 112 in the records
    // block. The score is at byte 4 of a 16-byte entry, hence 12 before the table's end, and the
    // flag is its last byte.
    EXPECT_EQ(Le32(img.data() + 34560 - 12), 0x01020304u);
    EXPECT_EQ(img[34560 - 1], 0xEE);
    EXPECT_EQ(img[37440 - 1], 0xDD);
    EXPECT_EQ(Le16(img.data() + 40768 - 2), 0xBEEFu);
    EXPECT_EQ(Le16(img.data() + 41288 - 2), 0xCAFEu);
    // 1.5 as a 32-bit IEEE float is 0x3FC00000. The sum is at byte 4 of a 12-byte record, and 180
    // of those run from 41288 to 43448.
    EXPECT_EQ(Le32(img.data() + 41288 + 4), 0x3FC00000u);
    EXPECT_EQ(Le32(img.data() + 43448 - 4), 0x11223344u);
    ASSERT_TRUE(ScorerecImageUnpack(img.data(), img.size(), &back));
    EXPECT_EQ(back.single[53][39].score, 0x01020304u);
    EXPECT_EQ(back.stat[0].sum, 1.5f);
    EXPECT_EQ(back.stageDouble[25].max[3], 0xCAFE);
}

}  // namespace
