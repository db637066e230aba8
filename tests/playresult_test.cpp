// Play results: layout, rating and grades, eligibility, the section tally and its gauge.
#include "src/game/playresult.h"

#include <gtest/gtest.h>

#include <cstring>

#include "src/game/scorerec.h"

namespace {

TEST(PlayResult, LayoutPutsTheNamesAtTheirUnalignedOffsets) {
    PlayResult r{};
    r.chara[0] = 3, r.chara[1] = 128, r.score = 0xA1B2C3D4, r.grade = 23;
    PlayResultNamesSet(&r, "ABCDEFGHIJ", "Z", 3, 1, 2);
    // The 0xCC fill proves that the zeros after the names are really written, and the four spare
    // bytes catch a write past PLAY_RESULT_SIZE.
    uint8_t b[PLAY_RESULT_SIZE + 4];
    std::memset(b, 0xCC, sizeof b);
    ASSERT_TRUE(PlayResultPack(r, b, PLAY_RESULT_SIZE));
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[12], 128);
    // The score is stored low byte first, so 0xA1B2C3D4 starts with D4 at 56 and ends with A1 at
    // 59.
    EXPECT_EQ(b[56], 0xD4);
    EXPECT_EQ(b[59], 0xA1);
    EXPECT_EQ(b[60], 23);
    EXPECT_EQ(b[64], 3);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(b[66], 2);
    // Each name takes 8 bytes, seven characters and a terminator. The ten-letter name is cut to
    // ABCDEFG in bytes 67-74, and Z is padded with zeros in 75-82.
    EXPECT_EQ(std::memcmp(b + 67, "ABCDEFG", 8), 0);
    EXPECT_EQ(std::memcmp(b + 75, "Z\0\0\0\0\0\0", 8), 0);
    for (size_t i = 83; i < PLAY_RESULT_SIZE; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[PLAY_RESULT_SIZE], 0xCC);
    PlayResult back{};
    ASSERT_TRUE(PlayResultUnpack(b, PLAY_RESULT_SIZE, &back));
    EXPECT_EQ(back.score, r.score);
    EXPECT_STREQ(back.name1, "ABCDEFG");
    // A buffer one byte short is refused.
    EXPECT_FALSE(PlayResultUnpack(b, PLAY_RESULT_SIZE - 1, &back));
}

TEST(PlayResult, RatingsAndGrades) {
    struct Case {
        const char* what;
        int items, miss, continues, x8, x8sections, bombs, stage, section;
        uint32_t score;
        int rating, grade;
    };
    const Case cases[] = {
        // hits 4 (0) + bombs 7 (-35) + score (1) + nothing else: below 0 clamps to 0
        {"nothing clean", 0, 4, 0, 0, 0, 7, 1, 1, 0, 0, 0},
        {"nothing with a continue", 0, 4, 1, 0, 0, 7, 1, 1, 0, 0, 12},
        // items 20 + hits 10 + x8 20 + progress(3*6-4+1=15) 20 + score 20 + x8 sections 32 + bombs 20
        {"the best play", 9001, 0, 0, 20000, 10, 0, 6, 1, 200000000, 142, 11},
        {"thresholds are reached at equality", 101, 1, 0, 1000, 1, 1, 1, 2, 3000000, 2 + 8 + 2 + 2 + 2 + 3 + 5, 2},
        {"the best play with continues", 9001, 0, 2, 20000, 10, 0, 6, 1, 200000000, 122, 23},
    };
    for (const Case& c : cases) {
        PlayResult r{};
        r.items = c.items, r.miss = c.miss, r.continues = c.continues, r.x8 = c.x8, r.x8sections = c.x8sections;
        r.bombs = c.bombs, r.stage = c.stage, r.section = c.section, r.score = c.score;
        EXPECT_EQ(PlayResultRate(r), c.rating) << c.what;
        // Grades form two rows of 12, and a continue moves the result to the second: rating 0
        // gives 0 or 12, and the best play gives 11 or 23. Continues also cost rating, 142 against
        // 122 here.
        EXPECT_EQ(PlayResultGrade(r), c.grade) << c.what;
    }
}

TEST(PlayResult, OnlyStandardRulesQualify) {
    const PlayRules standard{100, 100, 100, 256, 0, 2, 2, false};
    PlayResult r{};
    r.mode = 0;
    EXPECT_TRUE(PlayResultQualifies(r, standard));
    struct Case {
        const char* what;
        // Each case departs from the standard in one respect, so a failure names the rule that was
        // missed. Lambdas without captures convert to this plain function pointer.
        void (*change)(PlayResult&, PlayRules&);
    };
    const Case cases[] = {
        {"EASY", [](PlayResult& p, PlayRules&) { p.mode = 1; }},
        {"game speed", [](PlayResult&, PlayRules& o) { o.gameSpeed = 50; }},
        {"bullet size", [](PlayResult&, PlayRules& o) { o.bulletSize = 255; }},
        {"return fire in EXTREME", [](PlayResult& p, PlayRules& o) { p.mode = 2, o.returnFire = 1; }},
        {"difficulty", [](PlayResult&, PlayRules& o) { o.difficulty = 3; }},
        {"life recovery", [](PlayResult&, PlayRules& o) { o.lifeRecovery = 1; }},
        {"a continue", [](PlayResult& p, PlayRules&) { p.continues = 1; }},
        {"a late join", [](PlayResult&, PlayRules& o) { o.joinedLate = true; }},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case keep one change from leaking into the next and hiding a rule
        // that no longer works.
        PlayResult p = r;
        PlayRules o = standard;
        c.change(p, o);
        EXPECT_FALSE(PlayResultQualifies(p, o)) << c.what;
    }
    PlayRules o = standard;
    o.returnFire = 3;
    EXPECT_TRUE(PlayResultQualifies(r, o));  // return fire counts in EXTREME only
}

TEST(PlayResult, GaugeWorksIn64BitsAndNeverDividesByZero) {
    // Arguments are total, average and best. Up to the average the gauge is total * 128 / average,
    // here 50 * 128 / 100 = 64. Above it, 128 + (total - average) * 128 / (best - average) gives
    // 128 + 64 = 192 for 150, and 300 stops at the full 256.
    EXPECT_EQ(SectionGauge(50, 100, 200), 64);
    EXPECT_EQ(SectionGauge(150, 100, 200), 192);
    EXPECT_EQ(SectionGauge(300, 100, 200), 256);
    // (total - average) x 128 overflows 32 bits here.
    EXPECT_EQ(SectionGauge(3000000000u, 1000000000u, 4000000000u), 128 + 85);
    EXPECT_EQ(SectionGauge(105, 100, 100), 256);  // the best equals the average
    EXPECT_EQ(SectionGauge(110, 100, 100), 256);
    EXPECT_EQ(SectionGauge(5, 0, 0), 256);
    // The total is only half the average, yet the gauge is full, so the spread of 5 has to be
    // tested before the below-average case.
    EXPECT_EQ(SectionGauge(50, 100, 105), 256);  // no spread of more than 9
}

class SectionTallyTest : public ::testing::Test {
protected:
    // The record tables and the play state are globals shared by the tests. Without this reset a
    // record left by one test would decide who holds it in the next.
    void SetUp() override {
        Scorerec = ScorerecTables{};
        gScorerecPlay = ScorerecPlay{};
        gScorerecPlay.mode = 0;
        gScorerecPlay.stage = 2;
        gScorerecPlay.section = 1;
        ScorerecMarksClear();
    }
};

TEST_F(SectionTallyTest, OnePlayerFirstPlayHoldsTheRecord) {
    gScorerecPlay.chara[0] = 1;
    SectionInput in{};
    in.bossTimer = 1800;  // no time left: no time bonus
    in.stageitems = 10, in.stagekills8 = 2, in.stageitems8 = 3;
    in.score = 9000, in.stagescore = 1000;
    SectionTally t;
    SectionTallyBuild(in, &t);
    EXPECT_EQ(t.timeBonus, 0u);
    EXPECT_EQ(t.itemsBonus, 5000u);
    EXPECT_EQ(t.x8Bonus, 10000u);
    // The section score is what was gained since the section began, 9000 - 1000, plus the bonuses
    // 0 + 5000 + 10000. The total adds the same bonuses to the full 9000, and the record takes the
    // section score, 23000.
    EXPECT_EQ(t.sectionScore, 8000u + 15000u);
    EXPECT_EQ(t.total, 24000u);
    EXPECT_STREQ(t.holder, "YOU ");
    EXPECT_EQ(t.recordScore, 23000u);
    EXPECT_EQ(t.x8Top, 10000u);
    EXPECT_TRUE(t.gradeShown);
    EXPECT_EQ(Scorerec.stat[2 + 10 * 1].count, 1u);
}

TEST_F(SectionTallyTest, TwoPlayersWithALateJoinGetNoBonusButUpdateTheRecord) {
    gScorerecPlay.chara[0] = 1, gScorerecPlay.chara[1] = 5;
    SectionInput in{};
    in.twoPlayers = true, in.joined = true;
    // Without the join, ten items would be worth 5000 as in the test above; here the bonus must
    // come to 0.
    in.bossTimer = 4000, in.stageitems = 10;
    in.score = 700, in.stagescore = 200;
    SectionTally t;
    SectionTallyBuild(in, &t);
    EXPECT_TRUE(t.noBonus);
    EXPECT_EQ(t.totalBonus, 0u);
    // With no bonus the record is just 700 - 200 = 500.
    EXPECT_EQ(Scorerec.stageDouble[ScorerecStageIndex(0, 2, 1)].score, 500u);
    // The time left is still recorded: 4000 - 1800 = 2200, 1800 being the timer value that counts
    // as no time left.
    EXPECT_EQ(Scorerec.stageDouble[ScorerecStageIndex(0, 2, 1)].max[0], 2200);
    // Names are four characters wide, so each YOU keeps its trailing space around the separator.
    EXPECT_STREQ(t.holder, "YOU  & YOU ");
}

TEST_F(SectionTallyTest, AChosenStageKeepsNoRecordAndShowsNoGrade) {
    gScorerecPlay.chara[0] = 1;
    SectionInput in{};
    in.chosenStage = true;
    in.score = 100;
    SectionTally t;
    SectionTallyBuild(in, &t);
    EXPECT_FALSE(t.gradeShown);
    EXPECT_FALSE(t.topShown);
    // The tables start empty, so a 0 here shows that the 100 points were not stored. The 1 * 26
    // picks the entries of character 1.
    EXPECT_EQ(Scorerec.stageSingle[1 * 26 + ScorerecStageIndex(0, 2, 1)].score, 0u);
}

}  // namespace

namespace {

TEST(StageGrade, AContinueMovesTheDisplayToTheContinuedRow) {
    struct Case {
        int previous, target, start, steps;
    };
    const Case cases[] = {{10, 14, 22, 8}, {3, 5, 3, 2}, {14, 12, 14, 2}, {11, 12, 23, 11}, {12, 3, 12, 9}};
    for (const Case& c : cases) {
        // Going from the first row to the continued one adds 12 to the start: 10 to 14 starts at
        // 22 and takes 8 steps down. Within a row, or from the second row back to the first, the
        // start stays at the previous grade.
        int32_t shown = StageGradeDisplayStart(c.previous, c.target);
        EXPECT_EQ(shown, c.start) << c.previous << "->" << c.target;
        int steps = 0;
        while (StageGradeDisplayStep(&shown, c.target)) ++steps;
        // The step function moves the shown grade by one in either direction and returns false
        // once it is at the target, so the count equals the distance.
        EXPECT_EQ(steps, c.steps) << c.previous << "->" << c.target;
        EXPECT_EQ(shown, c.target);
    }
}

}  // namespace

namespace {

TEST(PlayResultFill, PlayersCountByThePlayersMode) {
    PlayStats s{};
    s.items = 5, s.miss = 2, s.continues = 1, s.kills8 = 30, s.items8 = 12, s.bombsused = 4, s.score = 999;
    // The flags are scattered to show that each set one is counted wherever it sits, giving 3.
    s.x8flags[0] = s.x8flags[7] = s.x8flags[17] = 1;
    // Both slots are in play, so a missing character below comes from the mode alone: 0 keeps the
    // first, 1 the second, 2 both and 3 neither, with 128 standing for no character.
    const PlaySlot slots[2] = {{true, 3, 1, 0}, {true, 6, 0, 1}};
    struct Case {
        int mode, chara1, chara2;
    };
    for (const Case& c : {Case{0, 3, 128}, Case{1, 128, 6}, Case{2, 3, 6}, Case{3, 128, 128}}) {
        PlayResult r{};
        PlayResultFill(&r, s, slots, c.mode, 4, 2);
        EXPECT_EQ(r.chara[0], c.chara1) << c.mode;
        EXPECT_EQ(r.chara[1], c.chara2) << c.mode;
        // The x8 figure is the sum of kills8 and items8, 30 + 12.
        EXPECT_EQ(r.x8, 42);
        EXPECT_EQ(r.x8sections, 3);
        EXPECT_EQ(r.stage, 4);
        EXPECT_EQ(r.section, 2);
        EXPECT_EQ(r.score, 999u);
    }
}

}  // namespace
