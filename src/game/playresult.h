// Play results and their evaluation: the PlayResult record of a game, the rating that sums
// eight table lookups over it, the 24 grades, the ranking eligibility test, and the section
// tally of a stage-section end (bonuses, record tops, the gauge against the section statistic).
//
// The players' statistics and slots are the players subsystem's; the functions here take their
// values in the small records below, filled by the caller.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t PLAY_RESULT_SIZE = 116;
constexpr int PLAY_RESULT_NO_PLAYER = 128;
constexpr int PLAY_GRADES = 24;

// The 116-byte form, little-endian:
//    0 i32 x 3  player 1's character (128: did not play), attack type, costume
//   12 i32 x 3  player 2's character, attack type, costume
//   24 i32      items        28 i32 hits taken     32 i32 continues
//   36 i32      x8 value     40 i32 x8 sections     44 i32 bombs used
//   48 i32      stage        52 i32 section         56 u32 score / 10
//   60 i32      grade 0..23
//   64 i8       the single player's character (-1 for two players), set at name entry
//   65 i8       the single player's attack type (-1 for two players)
//   66 u8       game mode 0..2
//   67 8 bytes  player 1's name, zero-terminated
//   75 8 bytes  player 2's name
//   83          zero up to 116
struct PlayResult {
    int32_t chara[2], type[2], costume[2];
    int32_t items, miss, continues, x8, x8sections, bombs;
    int32_t stage, section;
    uint32_t score;
    int32_t grade;
    int8_t singleChara, singleType;
    uint8_t mode;
    char name1[8], name2[8];
};
extern PlayResult gPlayResult;

// Packs into 116 bytes of out (false when size is smaller); unpack reads 116 bytes (false and
// the record untouched when size is smaller). Names are kept zero-terminated on unpack.
bool PlayResultPack(const PlayResult& r, uint8_t* out, size_t size);
bool PlayResultUnpack(const uint8_t* data, size_t size, PlayResult* r);

// The statistics that PlayResultFill reads (the shared player statistics).
struct PlayStats {
    int32_t items, miss, continues, kills8, items8, bombsused;
    uint8_t x8flags[18];
    uint32_t score;  // score / 10
};
// One player slot as PlayResultFill sees it; inUse false gives character 128.
struct PlaySlot {
    bool inUse;
    int32_t chara, type, costume;
};
// Fills offsets 0..56 from the statistics, the stage and section and the two slots; which
// players count follows playersMode (0 player 1 only, 1 player 2 only, 2 both, else none).
void PlayResultFill(PlayResult* r, const PlayStats& stats, const PlaySlot slots[2], int playersMode, int stage,
                    int section);

// One rating table: {threshold, points} rows rising, ended by a threshold of 0xFFFFFFFF.
struct RateRow {
    uint32_t threshold;
    int32_t points;
};
// The points of the last row whose threshold value has reached (0 below the first).
int32_t RateLookup(const RateRow* table, uint32_t value);
// The sum of the eight lookups, at least 0.
int32_t PlayResultRate(const PlayResult& r);
// 0..11 without continues, 12..23 with at least one.
int32_t PlayResultGrade(const PlayResult& r);

// The options and game facts that decide whether a result may enter the rankings.
struct PlayRules {
    int32_t gameSpeed, bulletSpeed, tensionRange, bulletSize, returnFire;
    int32_t difficulty, lifeRecovery;
    bool joinedLate;  // a player joined or continued after the game had started
};
bool PlayResultQualifies(const PlayResult& r, const PlayRules& rules);
// Copies the two names (up to 7 characters each) and the three bytes at offsets 64..66.
void PlayResultNamesSet(PlayResult* r, const char* name1, const char* name2, int chara, int type, int mode);

// ---- the section tally ----
struct SectionInput {
    int32_t bossTimer;         // the boss time-limit counter at the end
    bool twoPlayers;
    bool joined;               // with two players: one joined or continued in the stage
    bool chosenStage;          // the game started from a chosen stage
    int32_t stageitems, stagekills8, stageitems8;
    uint32_t score, stagescore;  // score / 10 now and at the section's start
    int32_t fallbackBoard;     // the statistic's board when nobody plays (StageStatAdd)
};
struct SectionTally {
    bool noBonus;
    uint32_t timeBonus, timeTop, itemsBonus, itemsTop, x8Bonus, x8Top;
    uint32_t sectionScore, recordScore;
    char holder[12];           // "ORVA", "YOU ", or "AAAA & BBBB"; zero-terminated
    uint32_t totalBonus, total;
    uint32_t average, best;
    int32_t gauge;             // 0..256
    bool gradeShown, topShown;
};
// Builds the tally of the current section (gScorerecPlay) and updates the stage-section record
// and the section statistic unless the game started from a chosen stage.
void SectionTallyBuild(const SectionInput& in, SectionTally* out);
// The gauge: total below the average gives total x 128 / average, else (total - average) x 128
// / (best - average) + 128, in 64 bits; 256 when the average is 0, when neither the best nor
// the total exceeds the average by more than 9, when best equals the average, or for any
// result of 256 or more.
int32_t SectionGauge(uint32_t total, uint32_t average, uint32_t best);

// The results screen's grade display: from the previous stage's grade to the new one. A
// previous grade of 11 or below meeting a new one of 12 or above moves up by 12 at once; then
// the display slides one grade a step. Start gives the first grade shown; Step moves shown one
// grade toward target and returns true while a step was made.
int32_t StageGradeDisplayStart(int32_t previous, int32_t target);
bool StageGradeDisplayStep(int32_t* shown, int32_t target);
