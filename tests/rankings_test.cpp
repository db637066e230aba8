// Rankings, stage-section bests and section statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "src/game/scorerec.h"
#include "src/korun/krassert.h"
#include "win/src/frame.h"

namespace {

// Serves as the coroutine's stack only while gGameStackBase is still null; StopsTheProgram keeps a
// base that is already set.
alignas(64) uint8_t gStack[GAME_STACK_REGION_SIZE];
std::function<void()> gBody;
void RunBody() {
    gBody();
    // Each switch hands control back to StopsTheProgram, which then finds gQuitCode still 0 and
    // reports no stop.
    for (;;) GameTaskSwitch();  // reached only when the body did not stop the program
}
// True when fn ends the program through the fatal stop (run inside the game coroutine, as
// the game does).
bool StopsTheProgram(std::function<void()> fn) {
    // RunBody takes no arguments, so the callable and its captures travel through this global.
    gBody = std::move(fn);
    if (!gGameStackBase) gGameStackBase = gStack;
    gRunningContext = 0;
    // Cleared first, so that a -1 left from earlier cannot pass for a stop by this call.
    gQuitCode = 0;
    // Every call creates the task anew on the same stack, which abandons the point where the
    // previous body was halted. The start address lies 64 bytes below the region's end.
    GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, RunBody);
    GameTaskSwitch();
    const bool stopped = gQuitCode == -1;
    gQuitCode = 0;
    return stopped;
}

// Copies exactly four bytes and stores no terminator, so names are passed blank-padded, as in "OLD
// ". Fields other than name and score stay zero.
RankEntry Entry(const char* name, uint32_t score) {
    RankEntry e{};
    std::memcpy(e.name, name, 4);
    e.score = score;
    return e;
}

class RankingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scorerec = ScorerecTables{};
        gScorerecPlay = ScorerecPlay{};
        ScorerecMarksClear();
    }
    // Main ranking of NORMAL, type 0, board 3 with scores 2000, 1900, ..., 100.
    static void FillMain() {
        // The slots are written directly, not through the insert functions. Slot 5 gets 2000 - 500
        // = 1500 and slot 19 gets 100.
        for (int i = 0; i < 20; ++i) Scorerec.single[3][i] = Entry("OLD ", uint32_t(2000 - 100 * i));
    }
};

TEST_F(RankingsTest, TiesGoToTheNewerEntryAtSlotsFiveAndNineteen) {
    FillMain();
    const RankEntry five = Entry("NEW5", 1500);  // equal to slot 5
    // The lookup takes mode, type, board, score, while the insert below takes board, type, entry,
    // mode.
    EXPECT_EQ(ScorerecGetRankMain(0, 0, 3, 1500), 5);
    // Slots 5 to 18 move down by one: the old 1500 lands in slot 6, the 200 of slot 18 in slot 19.
    ScorerecInsertRankMain(3, 0, &five, 0);
    EXPECT_EQ(std::memcmp(Scorerec.single[3][5].name, "NEW5", 4), 0);
    EXPECT_EQ(Scorerec.single[3][6].score, 1500u);
    EXPECT_EQ(std::memcmp(Scorerec.single[3][6].name, "OLD ", 4), 0);
    EXPECT_EQ(Scorerec.single[3][19].score, 200u);  // 100 fell off

    // This is 200 after the insertion, so 199 must miss the list and an equal 200 must take slot
    // 19.
    const uint32_t last = Scorerec.single[3][19].score;
    EXPECT_EQ(ScorerecGetRankMain(0, 0, 3, last - 1), -1);
    const RankEntry below = Entry("LOW ", last - 1);
    ScorerecInsertRankMain(3, 0, &below, 0);
    EXPECT_EQ(Scorerec.single[3][19].score, last);
    const RankEntry at = Entry("AT19", last);
    ScorerecInsertRankMain(3, 0, &at, 0);
    EXPECT_EQ(std::memcmp(Scorerec.single[3][19].name, "AT19", 4), 0);
    EXPECT_EQ(Scorerec.single[3][20].score, 0u);  // the second ranking is another list
}

TEST_F(RankingsTest, SecondRankingAndPairTablesKeepToTheirSlots) {
    for (int i = 0; i < 40; ++i) Scorerec.single[5][i] = Entry("SLOT", 0);
    // Slots 30 to 39 carry a marker score that an insertion running past slot 29 would overwrite.
    for (int i = 30; i < 40; ++i) Scorerec.single[5][i] = Entry("RSVD", 777);
    // Scores rise from 100 to 114, so each entry goes in on top. The ten slots 20 to 29 end with
    // 114 down to 105, and 100 to 104 drop out.
    for (int n = 0; n < 15; ++n) {
        const RankEntry e = Entry("SUB ", uint32_t(100 + n));
        ScorerecInsertRankSub(5, 0, &e, 0);
    }
    EXPECT_EQ(Scorerec.single[5][20].score, 114u);
    EXPECT_EQ(Scorerec.single[5][29].score, 105u);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(Scorerec.single[5][i].score, 777u) << i;
    // Positions count from the start of the second ranking, slot 20: -20 gives slot 0 and 9 gives
    // slot 29, the two ends of the accepted range.
    EXPECT_EQ(ScorerecGetRankEntry(0, -20, 5, 0), &Scorerec.single[5][0]);
    EXPECT_EQ(ScorerecGetRankEntry(0, 9, 5, 0), &Scorerec.single[5][29]);

    // Two-player tables: mode 2's lists, 24-byte entries moved whole.
    for (int i = 30; i < 40; ++i) Scorerec.pair[2][i].score = 999;
    for (int n = 0; n < 25; ++n) {
        RankPairEntry e{};
        std::memcpy(e.name1, "AAAA", 4);
        std::memcpy(e.name2, "BBBB", 4);
        e.score = uint32_t(n);
        // Carries the same number as the score, so slot 0 shows whether both fields moved
        // together.
        e.character1 = uint8_t(n);
        ScorerecInsertPairRankMain(2, &e);
        ScorerecInsertPairRankSub(2, &e);
    }
    EXPECT_EQ(Scorerec.pair[2][0].score, 24u);
    EXPECT_EQ(Scorerec.pair[2][0].character1, 24);
    EXPECT_EQ(Scorerec.pair[2][19].score, 5u);
    EXPECT_EQ(Scorerec.pair[2][20].score, 24u);
    EXPECT_EQ(Scorerec.pair[2][29].score, 15u);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(Scorerec.pair[2][i].score, 999u);
    EXPECT_EQ(Scorerec.pair[0][0].score, 0u);
    // A score of 5 ties with the last slot and still ranks; 4 does not.
    EXPECT_EQ(ScorerecGetPairRankMain(2, 5), 19);
    EXPECT_EQ(ScorerecGetPairRankMain(2, 4), -1);
}

TEST_F(RankingsTest, BadIndicesStopTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> call;
        bool stops;
    };
    const RankEntry e = Entry("XXXX", 1);
    const RankPairEntry p{};
    // The last row takes the largest valid value of each index, type 1, position 9, board 8 and
    // mode 2, and must return normally.
    const Case cases[] = {
        {"mode 3", [] { ScorerecGetRankMain(3, 0, 0, 1); }, true},
        {"mode -1", [] { ScorerecGetRankSub(-1, 0, 0, 1); }, true},
        {"type 2", [&] { ScorerecInsertRankMain(0, 2, &e, 0); }, true},
        {"board 9", [&] { ScorerecInsertRankSub(9, 0, &e, 0); }, true},
        {"position -21", [] { ScorerecGetRankEntry(0, -21, 0, 0); }, true},
        {"position 10", [] { ScorerecGetRankEntry(0, 10, 0, 0); }, true},
        {"pair mode 3", [&] { ScorerecInsertPairRankMain(3, &p); }, true},
        {"pair mode -1", [&] { ScorerecInsertPairRankSub(-1, &p); }, true},
        {"last board", [] { ScorerecGetRankEntry(1, 9, 8, 2); }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(StopsTheProgram(c.call), c.stops) << c.what;
}

TEST_F(RankingsTest, StageBestsTakeEqualScoresAndMergeMaxima) {
    gScorerecPlay.mode = 2;  // EXTREME, stage 2 section 1: section number 2, index 18
    gScorerecPlay.stage = 2;
    gScorerecPlay.section = 1;
    gScorerecPlay.chara[1] = 4;  // player 2 alone
    // Each character has 26 stage records, so this is 4 * 26 + 18 = 122.
    StageScoreSingle& rec = Scorerec.stageSingle[4 * 26 + 18];
    std::memcpy(rec.name, "PREV", 4);
    rec.score = 500;
    rec.max[0] = 10, rec.max[1] = 50, rec.max[2] = 7, rec.max[3] = 1;
    // An equal score takes the record and replaces the name, while each maximum keeps the larger
    // value: 10 over 5, 60 over 50, 1 over 0.
    EXPECT_TRUE(ScorerecUpdateSingle({500, 5, 60, 7, 0}));
    EXPECT_EQ(std::memcmp(rec.name, "ORVA", 4), 0);
    EXPECT_EQ(rec.max[0], 10);
    EXPECT_EQ(rec.max[1], 60);
    EXPECT_EQ(rec.max[2], 7);
    EXPECT_EQ(rec.max[3], 1);
    EXPECT_EQ(gScorerecNewMark[2], 1);
    EXPECT_FALSE(ScorerecUpdateSingle({499, 20, 0, 0, 0}));
    EXPECT_EQ(rec.max[0], 20);  // maxima rise even without the record
    EXPECT_EQ(ScorerecGetGameStageHighScoreSingle(), &rec);

    ScorerecSetNames(2, "AB", "CDEF", 128, 4);
    EXPECT_EQ(std::memcmp(rec.name, "CDEF", 4), 0);

    // Stage 6 and out-of-range sections keep no stage record and never reach the tables.
    gScorerecPlay.stage = 6;
    EXPECT_FALSE(ScorerecUpdateSingle({1u << 30, 1, 1, 1, 1}));
    // Read after the update, so only the lookup's own assertion is counted; it raises the counter
    // and returns null without ending the program.
    const unsigned asserts = krAssertCount;
    EXPECT_EQ(ScorerecGetGameStageHighScoreSingle(), nullptr);
    EXPECT_EQ(krAssertCount, asserts + 1);
}

TEST_F(RankingsTest, StageIndexByMode) {
    // Mode 1 fills 0 to 5, mode 0 fills 6 to 15 and mode 2 fills 16 to 25, two sections a stage.
    // Mode 0, stage 5, section 2 gives 6 + 4 * 2 + 1 = 15.
    EXPECT_EQ(ScorerecStageIndex(1, 1, 1), 0);
    EXPECT_EQ(ScorerecStageIndex(1, 3, 2), 5);
    EXPECT_EQ(ScorerecStageIndex(0, 1, 1), 6);
    EXPECT_EQ(ScorerecStageIndex(0, 5, 2), 15);
    EXPECT_EQ(ScorerecStageIndex(2, 5, 2), 25);
    EXPECT_EQ(ScorerecStageIndex(3, 4, 2), 0);
    EXPECT_EQ(ScorerecStageIndex(2, 6, 1), -1);
}

TEST_F(RankingsTest, StatisticsFoldToTheirMeanFromCountFive) {
    gScorerecPlay.mode = 0;
    gScorerecPlay.stage = 3;
    gScorerecPlay.section = 2;  // section number 5
    gScorerecPlay.chara[0] = 2;
    // Ten sections a board: section 5 of character 2 is entry 25.
    const StageStat& s = Scorerec.stat[5 + 10 * 2];
    for (uint32_t v : {10u, 20u, 30u, 40u, 50u}) StageStatAdd(v, 0);
    EXPECT_EQ(s.count, 5u);
    EXPECT_FLOAT_EQ(s.sum, 150.0f);
    // The sixth value finds a count of 5, so the sum 150 first becomes its mean 30 with a count of
    // 1; adding 70 then gives count 2 and sum 100.
    StageStatAdd(70, 0);
    EXPECT_EQ(s.count, 2u);
    EXPECT_FLOAT_EQ(s.sum, 30.0f + 70.0f);
    EXPECT_EQ(s.best, 70u);
    EXPECT_EQ(StageStatGet(0), &s);

    // Two players use board 8 of the EXTREME table; EASY keeps none.
    gScorerecPlay.mode = 2;
    // Character 0 is a real choice, so setting it makes player 2 present beside player 1.
    gScorerecPlay.chara[1] = 0;
    StageStatAdd(9, 0);
    EXPECT_EQ(Scorerec.stat[5 + 10 * (8 + 9)].count, 1u);
    gScorerecPlay.mode = 1;
    EXPECT_EQ(StageStatGet(0), nullptr);
}

TEST_F(RankingsTest, NamesAreBlankPadded) {
    char out[8];
    // The filler shows that a copy writes four bytes and no terminator.
    std::memset(out, 'x', 8);
    ScorerecNameCopy("AB", out);
    EXPECT_EQ(std::memcmp(out, "AB  xxxx", 8), 0);
    // Index 1 writes at byte 4, and the name is cut to four characters.
    ScorerecPairNameCopy(1, "LONGER", out);
    EXPECT_EQ(std::memcmp(out, "AB  LONG", 8), 0);
}

}  // namespace

namespace {

TEST(RankingsRegister, OnePlayerEntriesReachTheirBoardAndTheAllCharactersBoard) {
    Scorerec = ScorerecTables{};
    RankEntry e{};
    std::memcpy(e.name, "ONE ", 4);
    e.score = 10;
    e.flag = 1;
    ScorerecRegisterSingle(2, 1, 6, e);  // EXTREME, type 1, character 6
    // The entry's own board is 6 + 9 + 36 = 51. The all-characters board is 8 + 36 = 44, with no
    // type term although the entry is of type 1.
    const int table = 6 + 9 * 1 + 18 * 2, all = 8 + 18 * 2;
    EXPECT_EQ(Scorerec.single[table][0].score, 10u);
    EXPECT_EQ(Scorerec.single[table][20].score, 10u);
    EXPECT_EQ(Scorerec.single[all][0].score, 10u);
    EXPECT_EQ(Scorerec.single[all][20].score, 10u);
    // With the flag at 0 the entry reaches only the main rankings, so slot 20 keeps the earlier
    // 10.
    e.flag = 0;
    e.score = 20;
    ScorerecRegisterSingle(2, 1, 6, e);
    EXPECT_EQ(Scorerec.single[table][0].score, 20u);
    EXPECT_EQ(Scorerec.single[table][20].score, 10u);  // not in the second ranking
    RankPairEntry p{};
    p.score = 5;
    ScorerecRegisterPair(1, p);
    EXPECT_EQ(Scorerec.pair[1][0].score, 5u);
    EXPECT_EQ(Scorerec.pair[1][20].score, 0u);
}

}  // namespace
