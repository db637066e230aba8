// Score records: the rankings, the stage-section bests and the section statistics, kept in
// memory as native records and saved as one 43,448-byte image inside the records block
// (src/game/backup.h). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SCOREREC_MODES = 3;           // 0 NORMAL, 1 EASY, 2 EXTREME
constexpr int SCOREREC_TYPES = 2;           // attack type 0..1
constexpr int SCOREREC_BOARDS = 9;          // characters 0..7, 8 all characters
constexpr int SCOREREC_TABLES = SCOREREC_MODES * SCOREREC_TYPES * SCOREREC_BOARDS;  // 54
constexpr int SCOREREC_SLOTS = 40;          // 0..19 main, 20..29 second ranking, 30..39 reserved
constexpr int SCOREREC_MAIN = 20;
constexpr int SCOREREC_SUB = 10;
constexpr int SCOREREC_CHARACTERS = 8;
constexpr int STAGESCORE_IDX_MAX = 26;
constexpr int SCOREREC_STATS = 180;

constexpr size_t RANK_ENTRY_SIZE = 16;
constexpr size_t RANK_PAIR_ENTRY_SIZE = 24;
constexpr size_t STAGE_SCORE_SINGLE_SIZE = 16;
constexpr size_t STAGE_SCORE_DOUBLE_SIZE = 20;
constexpr size_t STAGE_STAT_SIZE = 12;
constexpr size_t SCOREREC_IMAGE_SIZE = 43448;

struct RankEntry {
    char name[4];           // blank-padded, no terminator
    uint32_t score;         // score / 10
    uint32_t x8;            // kills and items made at x8
    int8_t section;         // section number reached 0..10
    uint8_t character;      // bits 0..2 character, bit 3 costume, bit 4 attack type
    uint8_t grade;          // 0..23
    uint8_t flag;           // non-zero: also placed in the second ranking
};
struct RankPairEntry {
    char name1[4], name2[4];
    uint32_t score;
    uint32_t x8;
    uint8_t character1, character2;
    int8_t section;
    uint8_t grade;
    uint8_t flag;
    uint8_t zero[3];
};
struct StageScoreSingle {
    char name[4];
    uint32_t score;
    uint16_t max[4];  // boss frames left above 1800, items, kills at x8, items at x8
};
struct StageScoreDouble {
    char name1[4], name2[4];
    uint32_t score;
    uint16_t max[4];
};
struct StageStat {
    uint32_t best;
    float sum;
    uint32_t count;
};

// The live tables. Table number of a single-player ranking = board + 9 x type + 18 x mode;
// stage-section best = character x 26 + stage-section index.
struct ScorerecTables {
    RankEntry single[SCOREREC_TABLES][SCOREREC_SLOTS];
    RankPairEntry pair[SCOREREC_MODES][SCOREREC_SLOTS];
    StageScoreSingle stageSingle[SCOREREC_CHARACTERS * STAGESCORE_IDX_MAX];
    StageScoreDouble stageDouble[STAGESCORE_IDX_MAX];
    StageStat stat[SCOREREC_STATS];
};
extern ScorerecTables Scorerec;

// The saved image, little-endian, in this order (offsets from the image's start):
//       0  54 single-player tables x 40 RankEntry (16 bytes: name[4], u32 score, u32 x8,
//          i8 section, u8 character, u8 grade, u8 flag)
//  34,560  3 two-player tables x 40 RankPairEntry (24 bytes: name1[4], name2[4], u32 score,
//          u32 x8, u8 character1, u8 character2, i8 section, u8 grade, u8 flag, 3 bytes)
//  37,440  208 StageScoreSingle (16 bytes: name[4], u32 score, u16 max[4])
//  40,768  26 StageScoreDouble (20 bytes: name1[4], name2[4], u32 score, u16 max[4])
//  41,288  180 StageStat (12 bytes: u32 best, f32 sum, u32 count)
//  43,448  end
// Pack writes the whole image into out (size bytes of room); false, nothing promised about
// out, when size is below SCOREREC_IMAGE_SIZE. Unpack reads an image of size bytes into
// tables; false and tables untouched when size is below SCOREREC_IMAGE_SIZE.
bool ScorerecImagePack(const ScorerecTables& tables, uint8_t* out, size_t size);
bool ScorerecImageUnpack(const uint8_t* data, size_t size, ScorerecTables* tables);
