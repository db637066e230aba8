// Save-data records: the settings block (62 bytes) and the records block (44,416 bytes) that
// "config.dat" stores back to back, their default contents, and the operations that move data
// between the live game state and a block. A block is a byte image in the save format; the live
// state is native. Main thread only.
//
// Settings block, little-endian, offsets in bytes, default in brackets:
//    0  4  product code "PXR0" (copied from the default image, never compared)
//    4 15  id "VARNO2ROM 0720" with its terminating zero
//   19  1  zero
//   20 u8  effect master level 0..127 [127]   (gSoundSeMaster)
//   21 u8  music master level 0..127 [127]    (gSoundBgmMaster)
//   22 i8  option byte 22 [0]                 (stored and restored unchanged)
//   23 u8  difficulty level 0..4 [2]
//   24 u8  auto-fire option [0]               captured, never applied
//   25 u8  life recovery 0..4 [2]             (row of the extend-threshold table)
//   26 u8  continue option [1]
//   27 u8  small-variant flag [0]             captured, never applied
//   28 u8  option byte 28 [0]                 (stored and restored unchanged)
//   29 u8  EXTREME-started flag [0]           captured, never applied
//   30 u8  single-stage setting 0..5 [0]
//   31 u8  screen-orientation preset 0..3 [0]
//   32 u8  screen mode option [1]
//   33 u8  written as 1 by capture, not applied [0]
//   34 u8  music set [1]                      (gSoundBgmSet)
//   35 u8  WAIT option, 0 on [0]              (GameWaitOption)
//   36 u8  voice master level 0..127 [127]    (gSoundVoiceMaster)
//   37  1  zero
//   38 i16 extra options page unlocked [0]
//   40 i16 game speed percent [100]
//   42 i16 enemy-bullet speed percent [100]
//   44 i16 enemy-bullet size, 256 normal [256]
//   46 i16 tension range percent [100]
//   48 i16 EXTREME return-fire pattern 0..3 [0]
//   50 12  zero; capture never writes them
//   62     end
//
// Records block, little-endian:
//        0   4  product code "PXR0"
//        4  16  id "VARNO2RAM 0720", zero-padded
//       20 u32  total play frames (1/60 s)
//       24 u32 x 16  play counts, index character x 2 + attack type
//       88 u32 x 6   button layout: two players x {shot, bomb, auto fire}
//      112 43,448    score image (src/game/scorerec.h)
//   43,560 856       GameRecord:
//                      0 u16 x 35  story-demo seen bits
//                     70 i8        furthest stage section reached
//                     71 1         zero
//                     72 i32 x 160 practice records
//                    712 u8 x 8    per-character bytes of the gallery unlock test
//                    720 u8 x 8    per-character clear byte (16 once cleared)
//                    728 u8 x 128  gallery seen flags
//   44,416      end
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t BACKUP_CONFIG_SIZE = 62;
constexpr size_t BACKUP_RECORDS_SIZE = 44416;
constexpr size_t GAME_RECORD_SIZE = 856;
constexpr size_t BACKUP_RECORDS_SCORE_OFFSET = 112;
constexpr size_t BACKUP_RECORDS_GAME_RECORD_OFFSET = 43560;
constexpr char BACKUP_CONFIG_ID[] = "VARNO2ROM 0720";   // 15 bytes with its zero
constexpr char BACKUP_RECORDS_ID[] = "VARNO2RAM 0720";  // 16 bytes zero-padded in the block
constexpr uint32_t BACKUP_PLAY_COUNT_MAX = 10000;

struct BackupConfigBlock {
    uint8_t bytes[BACKUP_CONFIG_SIZE];
};
struct BackupRecordsBlock {
    uint8_t bytes[BACKUP_RECORDS_SIZE];
};

// The options of the settings block that have no home elsewhere (the masters, the music set and
// WAIT live in the sound layer and the frame loop). Values as the player set them.
struct GameOptions {
    int32_t option22;        // signed byte, no reader here
    int32_t difficulty;      // 0..4
    int32_t autoFire;        // copied into the auto-fire setting at each game start
    int32_t lifeRecovery;    // 0..4
    int32_t continueOn;      // 0: running out of lives is game over
    int32_t smallVariant;    // character row 7 selectable
    int32_t option28;        // no reader here
    int32_t extremeStarted;  // an EXTREME game was started
    int32_t singleStage;     // 0 whole game, n only stage n
    int32_t orientation;     // screen-orientation preset 0..3
    int32_t screenMode;      // the menu's choice + 2
    int32_t extraPage;       // extra options page unlocked
    int32_t gameSpeed;       // percent
    int32_t bulletSpeed;     // percent
    int32_t bulletSize;      // 256 normal
    int32_t tensionRange;    // percent
    int32_t returnFire;      // EXTREME return-fire pattern 0..3
};
extern GameOptions GameOptionsCurrent;

// Unlocks and progress; one live copy, reached through GameRecordCurrent.
struct GameRecord {
    uint16_t demoSeen[35];
    int8_t furthestSection;  // section + 2 x stage - 2; 11 and more open the extra options page
    int32_t practice[160];   // best score / 10 by character x 20 + type x 10 + section
    uint8_t chosen[8];       // read by the gallery unlock test
    uint8_t cleared[8];      // 16 once the game was cleared with the character
    uint8_t gallerySeen[128];
};
extern GameRecord* GameRecordCurrent;

// The rest of the live records.
extern uint32_t GamePlayFrames;          // total play frames
extern uint32_t GamePlayCounts[16];      // character x 2 + attack type, each at most 10,000
extern uint32_t GameButtonLayout[2][3];  // per player {shot, bomb, auto fire}; carried, not read here

// The default settings image, and the live blocks that "config.dat" is built from and read into.
extern const BackupConfigBlock kBackupConfigDefault;
extern BackupConfigBlock BackupConfig;
extern BackupRecordsBlock BackupRecords;
extern BackupRecordsBlock BackupRecordsDefault;  // built by BackupRecordsInit

// Fills a settings block from the live options: product code and id from the default image,
// every field at offsets 19..49 from its option (bytes and 16-bit fields truncated), offset 33
// set to 1. Bytes 50..61 keep what the block held.
void BackupConfigCapture(BackupConfigBlock* block);
// Sets the live options from a settings block. Offsets 24, 27 and 29 are not read: their three
// options are set to 1. A field that selects a row of a table or a stage (difficulty, life
// recovery, single stage, orientation, return fire) and lies outside its range takes its default;
// a master level above 127 is taken as 127.
void BackupConfigApply(const BackupConfigBlock* block);
// Replaces the block with the default image unless its id string is the settings id (the
// product code is not compared), then applies it. True when the block was kept.
bool BackupConfigCheck(BackupConfigBlock* block);

// Builds the default records block: default rankings, stage bests named "ORVA", zero statistics,
// a cleared GameRecord. Touches no live state.
void BackupRecordsInit(BackupRecordsBlock* block);
// Fills a records block from the live records: product code and id from BackupRecordsDefault
// (BackupRecordsInit must have run), then play frames, play counts, button layout, the score
// image of Scorerec and *GameRecordCurrent.
void BackupRecordsCapture(BackupRecordsBlock* block);
// The inverse of capture (product code and id are not applied); a play count above 10,000 is
// taken as 10,000.
void BackupRecordsApply(const BackupRecordsBlock* block);
// Replaces the block with BackupRecordsDefault unless its 16-byte id matches the default's,
// then applies it. True when the block was kept.
bool BackupRecordsCheck(BackupRecordsBlock* block);

// Copies a block out of a file image of size bytes; false and the block untouched when the image
// is shorter than the block.
bool BackupConfigFromImage(BackupConfigBlock* block, const uint8_t* data, size_t size);
bool BackupRecordsFromImage(BackupRecordsBlock* block, const uint8_t* data, size_t size);

// The GameRecord's 856-byte form. Pack needs GAME_RECORD_SIZE bytes of room, unpack an image of
// at least GAME_RECORD_SIZE bytes; false (record untouched on unpack) otherwise.
bool GameRecordPack(const GameRecord& record, uint8_t* out, size_t size);
bool GameRecordUnpack(const uint8_t* data, size_t size, GameRecord* record);
