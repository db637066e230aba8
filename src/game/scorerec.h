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

// ---- the game in play, as the records see it ----
// The game flow keeps this current (mode at game start, stage and section at each section
// start, the characters when a player joins or leaves). A player whose slot is not in use has
// character -1.
struct ScorerecPlay {
    int32_t mode = 3;          // 0 NORMAL, 1 EASY, 2 EXTREME, 3 none
    int32_t stage = 1;         // 1..6
    int32_t section = 1;       // 1..2
    int32_t chara[2] = {-1, -1};
};
extern ScorerecPlay gScorerecPlay;

// New-record marks by section number 0..9: who set a stage-section best during this game
// (0 player 1, 1 player 2, 2 both players together, 3 none). ScorerecMarksClear sets all to 3;
// the game flow calls it when a game starts.
extern int32_t gScorerecNewMark[10];
void ScorerecMarksClear();

// What one stage section gave: its score with the bonus, and the four tallies that the records
// keep as maxima (boss frames left above 1800, items, kills at x8, items at x8).
struct ScorerecTally {
    uint32_t score;
    uint32_t timeLeft, items, kills8, items8;
};

// GetStageSectionNum (src/game/game.h): section + 2 x stage - 3 for stages 1..5 (0..9); stage 6 gives 10.
// Index of a stage-section best: EASY section number + 0, NORMAL + 6, EXTREME + 16; mode 3
// gives 0. -1 for a stage outside 1..5 or a section outside 1..2 (stage-section records exist
// for stages 1..5 only), or a mode outside 0..3.
int ScorerecStageIndex(int mode, int stage, int section);
// The character in play for single records: player 1's when its slot is in use, else player
// 2's, else 0; *player (when given) gets 0 or 1 accordingly (0 when nobody plays).
int ScorerecCharaInPlay(int* player = nullptr);

// ---- rankings ----
// A bad index (mode 0..2, type 0..1, board 0..8, position -20..9) stops the program
// (FatalStop); the getters then give -1 and the entry getter null, should the stop return.
// The position of a score is the first slot whose score is less than or equal to it: ties go
// to the newer entry. -1 when it places nowhere.
int ScorerecGetRankMain(int mode, int type, int board, uint32_t score);
int ScorerecGetRankSub(int mode, int type, int board, uint32_t score);
// Insert a copy of entry at the getter's position; entries below move down one slot and the last
// falls off; nothing when the getter gives -1. Slots 30..39 are never touched.
void ScorerecInsertRankMain(int board, int type, const RankEntry* entry, int mode);
void ScorerecInsertRankSub(int board, int type, const RankEntry* entry, int mode);
// Positions -20..-1 are main slots 0..19, 0..9 second-ranking slots 0..9.
RankEntry* ScorerecGetRankEntry(int type, int position, int board, int mode);
int ScorerecGetPairRankMain(int mode, uint32_t score);
int ScorerecGetPairRankSub(int mode, uint32_t score);
void ScorerecInsertPairRankMain(int mode, const RankPairEntry* entry);
void ScorerecInsertPairRankSub(int mode, const RankPairEntry* entry);

// ---- stage-section bests and statistics (current mode, stage and section of gScorerecPlay) ----
// Updates the section's best: a score at least the stored one takes the record (name "ORVA",
// the section's new-record mark set) and gives true; each maximum is raised independently.
bool ScorerecUpdateSingle(const ScorerecTally& tally);
bool ScorerecUpdateDouble(const ScorerecTally& tally);
// The current section's best record; an index outside 0..25 is a soft assertion and gives null.
StageScoreSingle* ScorerecGetGameStageHighScoreSingle();
StageScoreDouble* ScorerecGetGameStageHighScoreDouble();
// Writes the entered names into every stage-section best marked new during the game, for the
// given mode and characters.
void ScorerecSetNames(int mode, const char* name1, const char* name2, int chara1, int chara2);
// Adds a value to the current section's statistic (NORMAL table 0, EXTREME table 1; EASY keeps
// none): from count 5 on the sum is first folded to its mean with count 1. Board 8 with two
// players, else the character in play, else fallbackBoard (0..8). A section number or board
// outside the tables is a soft assertion and changes nothing.
void StageStatAdd(uint32_t value, int fallbackBoard);
// The current section's statistic; null for EASY or outside the tables.
StageStat* StageStatGet(int fallbackBoard);
// Copies up to four characters of a zero-terminated name into out, blank-padded; the pair form
// writes name slot 0 or 1 (out + 4 x slot) of a two-name field of 8 characters.
void ScorerecNameCopy(const char* name, char* out);
void ScorerecPairNameCopy(int slot, const char* name, char* out);

// Registration of a finished game's entries (the result screen builds them). One player: the
// main ranking of (mode, type, character), the second one too when the entry flag is set, then
// the same on board 8 with attack type 0. Two players: the main two-player ranking of the mode
// and, with the flag, the second one.
void ScorerecRegisterSingle(int mode, int type, int chara, const RankEntry& entry);
void ScorerecRegisterPair(int mode, const RankPairEntry& entry);
