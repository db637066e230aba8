// Save-data records: the settings block and the records block (layouts in backup.h).
#include "src/game/backup.h"

#include <cstring>

#include "src/game/game.h"
#include "src/game/saveio.h"
#include "src/game/scorerec.h"
#include "win/api/sound.h"
#include "src/korun/krdeterm.h"

// Positional values in GameOptions field order; a field added or moved there shifts what follows.
// They match the option bytes of kBackupConfigDefault.
GameOptions GameOptionsCurrent = {0, 2, 0, 2, 1, 0, 0, 0, 0, 0, 1, 0, 100, 100, 256, 100, 0};
static GameRecord sGameRecord;
// Capture and apply reach the record through this pointer, so redirecting it changes which copy is
// saved and loaded.
GameRecord* GameRecordCurrent = &sGameRecord;
uint32_t GamePlayFrames;
uint32_t GamePlayCounts[16];
uint32_t GameButtonLayout[2][3] = {{0x10, 0x20, 0x40}, {0x10, 0x20, 0x40}};

// Multi-byte fields are spelled out low byte first, so the bullet size 256 appears as 0, 1.
// BackupConfigCheck copies this whole image over a block whose id does not match.
const BackupConfigBlock kBackupConfigDefault = {{
    'P', 'X', 'R', '0',
    'V', 'A', 'R', 'N', 'O', '2', 'R', 'O', 'M', ' ', '0', '7', '2', '0', 0,
    0,                                 // 19
    127, 127, 0, 2, 0, 2, 1, 0,        // 20..27
    0, 0, 0, 0, 1, 0, 1, 0,            // 28..35
    127, 0,                            // 36, 37
    0, 0, 100, 0, 100, 0, 0, 1,        // 38, 40, 42, 44 (256)
    100, 0, 0, 0,                      // 46, 48
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 // 50..61
}};
BackupConfigBlock BackupConfig;
BackupRecordsBlock BackupRecords;
// All zero until BackupRecordsInit has filled it. BackupRecordsCapture and BackupRecordsCheck both
// take the id from here, so that call has to come first.
BackupRecordsBlock BackupRecordsDefault;

namespace {

// The settings id is compared with its terminating zero, 15 bytes; the records id fills a padded
// 16-byte field.
constexpr size_t CONFIG_ID_OFFSET = 4, CONFIG_ID_SIZE = 15;
constexpr size_t RECORDS_ID_OFFSET = 4, RECORDS_ID_SIZE = 16;

// A table index read from a save block: kept when in [0, count), else the field's default.
int32_t InRange(int32_t value, int32_t count, int32_t fallback) {
    // With count 5 and fallback 2, a stored 4 is kept and a stored 7 becomes 2. The lower bound
    // matters for the signed 16-bit return-fire field.
    return value >= 0 && value < count ? value : fallback;
}

}  // namespace

// The writer only moves forward, so each field's offset is the sum of the writes before it.
// Adding, dropping or resizing one moves all later fields and must be mirrored in
// BackupConfigApply and the default image.
void BackupConfigCapture(BackupConfigBlock* block) {
    if (!block) return;
    const GameOptions& o = GameOptionsCurrent;
    SaveWriter w(block->bytes, BACKUP_CONFIG_SIZE);
    // Copies 19 bytes, product code and id together, which puts the writer at offset 19.
    w.Bytes(kBackupConfigDefault.bytes, CONFIG_ID_OFFSET + CONFIG_ID_SIZE);
    w.U8(0);                                  // 19
    w.U8(uint32_t(gSoundSeMaster));           // 20
    w.U8(uint32_t(gSoundBgmMaster));          // 21
    // A negative value survives the byte: -1 is written as 255 and read back by I8 as -1.
    w.U8(uint32_t(o.option22));               // 22
    w.U8(uint32_t(o.difficulty));             // 23
    w.U8(uint32_t(o.autoFire));               // 24
    w.U8(uint32_t(o.lifeRecovery));           // 25
    w.U8(uint32_t(o.continueOn));             // 26
    w.U8(uint32_t(o.smallVariant));           // 27
    w.U8(uint32_t(o.option28));               // 28
    w.U8(uint32_t(o.extremeStarted));         // 29
    w.U8(uint32_t(o.singleStage));            // 30
    w.U8(uint32_t(o.orientation));            // 31
    w.U8(uint32_t(o.screenMode));             // 32
    w.U8(1);                                  // 33
    w.U8(uint32_t(gSoundBgmSet));             // 34
    w.U8(GameWaitOption);                     // 35
    w.U8(uint32_t(gSoundVoiceMaster));        // 36
    w.U8(0);                                  // 37
    w.U16(uint32_t(o.extraPage));             // 38
    w.U16(uint32_t(o.gameSpeed));             // 40
    w.U16(uint32_t(o.bulletSpeed));           // 42
    w.U16(uint32_t(o.bulletSize));            // 44
    w.U16(uint32_t(o.tensionRange));          // 46
    // The writer ends at offset 50.
    w.U16(uint32_t(o.returnFire));            // 48
}

// Reads the fields in the order BackupConfigCapture writes them; each Skip stands for a field that
// is passed over, and without it the later ones would be read from the wrong offsets.
void BackupConfigApply(const BackupConfigBlock* block) {
    if (!block) return;
    GameOptions& o = GameOptionsCurrent;
    SaveReader r(block->bytes, BACKUP_CONFIG_SIZE);
    // Steps over the product code, the id and the zero at 19. The id is not tested here, so that
    // is left to BackupConfigCheck.
    r.Skip(20);
    gSoundSeMaster = int(r.U8());
    // The byte can hold up to 255 while the level range ends at 127, so a stored 200 becomes 127.
    if (gSoundSeMaster > 127) gSoundSeMaster = 127;
    gSoundBgmMaster = int(r.U8());
    if (gSoundBgmMaster > 127) gSoundBgmMaster = 127;
    o.option22 = r.I8();
    o.difficulty = InRange(int32_t(r.U8()), 5, 2);
    r.Skip(1);  // 24: auto-fire, never applied
    o.lifeRecovery = InRange(int32_t(r.U8()), 5, 2);
    o.continueOn = int32_t(r.U8());
    r.Skip(1);  // 27: small variant, never applied
    o.option28 = int32_t(r.U8());
    r.Skip(1);  // 29: EXTREME started, never applied
    o.singleStage = InRange(int32_t(r.U8()), 6, 0);
    o.orientation = InRange(int32_t(r.U8()), 4, 0);
    o.screenMode = int32_t(r.U8());
    r.Skip(1);  // 33
    gSoundBgmSet = int(r.U8());
    GameWaitOption = uint8_t(r.U8());
    gSoundVoiceMaster = int(r.U8());
    if (gSoundVoiceMaster > 127) gSoundVoiceMaster = 127;
    r.Skip(1);  // 37
    o.extraPage = r.I16();
    o.gameSpeed = r.I16();
    o.bulletSpeed = r.I16();
    o.bulletSize = r.I16();
    o.tensionRange = r.I16();
    o.returnFire = InRange(r.I16(), 4, 0);
    // Applying a block and capturing again therefore does not give the same bytes: the default
    // image comes back with 1 at offsets 24, 27 and 29, and at 33 from capture itself.
    o.autoFire = 1;
    o.smallVariant = 1;
    o.extremeStarted = 1;
}

bool BackupConfigCheck(BackupConfigBlock* block) {
    if (!block) return false;
    const bool kept = std::memcmp(block->bytes + CONFIG_ID_OFFSET, kBackupConfigDefault.bytes + CONFIG_ID_OFFSET,
                                  CONFIG_ID_SIZE) == 0;
    // The default goes into the block before the apply, so the live options are set either way and
    // a false result means defaults were loaded. A null block returns earlier and changes nothing.
    if (!kept) *block = kBackupConfigDefault;
    BackupConfigApply(block);
    return kept;
}

// The fields add up to the full image: 70 bytes of demo bits, 2 for section and padding, 640 of
// practice records, then 8, 8 and 128, making 856. The closing test fails if the struct and
// GAME_RECORD_SIZE drift apart.
bool GameRecordPack(const GameRecord& g, uint8_t* out, size_t size) {
    if (!out || size < GAME_RECORD_SIZE) return false;
    SaveWriter w(out, GAME_RECORD_SIZE);
    for (uint16_t v : g.demoSeen) w.U16(v);
    w.U8(uint8_t(g.furthestSection));
    w.U8(0);
    for (int32_t v : g.practice) w.U32(uint32_t(v));
    w.Bytes(g.chosen, sizeof g.chosen);
    w.Bytes(g.cleared, sizeof g.cleared);
    w.Bytes(g.gallerySeen, sizeof g.gallerySeen);
    return w.ok && w.p == w.end;
}

bool GameRecordUnpack(const uint8_t* data, size_t size, GameRecord* g) {
    // Tested before any field is written, so a short image leaves the record as it was.
    if (!data || !g || size < GAME_RECORD_SIZE) return false;
    SaveReader r(data, GAME_RECORD_SIZE);
    for (uint16_t& v : g->demoSeen) v = uint16_t(r.U16());
    // Read as signed, so a negative section keeps its sign through the byte.
    g->furthestSection = int8_t(r.I8());
    r.Skip(1);
    for (int32_t& v : g->practice) v = int32_t(r.U32());
    r.Bytes(g->chosen, sizeof g->chosen);
    r.Bytes(g->cleared, sizeof g->cleared);
    r.Bytes(g->gallerySeen, sizeof g->gallerySeen);
    return r.ok && r.p == r.end;
}

namespace {

// The built-in ranking list: 20 entries cycling through five names, then ten further names.
constexpr char kRankNames[15][5] = {"SHOT", "BOMB", "STAR", "WING", "AXIS", "ZERO", "HIGH", "RANK", "LOOP",
                                    "1UP!", "2UP!", "KR-1", "GO!!", "END.", "...."};
// Kept in descending order, one per entry, so the default tables start out sorted.
constexpr uint32_t kRankScores[30] = {1000000, 950000, 900000, 850000, 800000, 750000, 700000, 650000,
                                      600000,  550000, 500000, 450000, 400000, 350000, 300000, 250000,
                                      200000,  100000, 50000,  10000,  9000,   8000,   7000,   6000,
                                      5000,    4000,   3000,   2000,   1000,   500};
constexpr int RANK_DEFAULT_ENTRIES = 30;
constexpr uint32_t RANK_DEFAULT_X8 = 100;

// Takes i from 0 to 29. Entry 7 gets name 7 % 5 = 2, "STAR"; entry 20 gets name 5, "ZERO"; entry
// 29 gets name 14, the last. Four characters are copied, without the terminating zero.
RankEntry BuiltinEntry(int i) {
    RankEntry e{};
    std::memcpy(e.name, kRankNames[i < 20 ? i % 5 : i - 15], 4);
    e.score = kRankScores[i];
    e.x8 = RANK_DEFAULT_X8;
    return e;
}

void DefaultTables(ScorerecTables* t) {
    *t = ScorerecTables{};
    for (int mode = 0; mode < SCOREREC_MODES; ++mode)
        for (int type = 0; type < SCOREREC_TYPES; ++type)
            for (int board = 0; board < SCOREREC_BOARDS; ++board) {
                // The flat index assumes nine boards per type and two types per mode: mode 1, type
                // 1, board 3 is table 30.
                RankEntry* table = t->single[board + 9 * type + 18 * mode];
                for (int i = 0; i < RANK_DEFAULT_ENTRIES; ++i) {
                    table[i] = BuiltinEntry(i);
                    // Boards 0 to 7 belong to one character, so each entry carries it with the
                    // type in the high nibble: type 1, board 3 gives 0x13. The remaining board
                    // mixes characters, cycling 0 to 6.
                    table[i].character = board < 8 ? uint8_t(type << 4 | board) : uint8_t(i % 7);
                }
            }
    for (auto& table : t->pair)
        for (int i = 0; i < RANK_DEFAULT_ENTRIES; ++i) {
            // Names come from two neighbouring built-in entries and the score from entry i itself.
            // Entry 1 pairs names 2 and 3, "STAR" and "WING"; from entry 15 on the modulo starts
            // again at 0 and 1.
            const RankEntry a = BuiltinEntry(2 * i % 30), b = BuiltinEntry((2 * i + 1) % 30), e = BuiltinEntry(i);
            RankPairEntry& p = table[i];
            std::memcpy(p.name1, a.name, 4);
            std::memcpy(p.name2, b.name, 4);
            p.score = e.score;
            p.x8 = e.x8;
            p.character1 = uint8_t(i % 7);
            p.character2 = uint8_t((i + 1) % 7);
            p.section = e.section;  // built-in bytes 12 and 14
            p.grade = e.grade;
        }
    // Only the names are set; the other stage fields keep the cleared state given at the top.
    for (StageScoreSingle& s : t->stageSingle) std::memcpy(s.name, "ORVA", 4);
    for (StageScoreDouble& s : t->stageDouble) std::memcpy(s.name1, "ORVA", 4), std::memcpy(s.name2, "ORVA", 4);
}

// Writes the records fields after the id: play frames, counts, layout, score image, GameRecord.
void PutRecords(uint8_t* block, const ScorerecTables& tables, const GameRecord& record, uint32_t frames,
                const uint32_t counts[16], const uint32_t layout[2][3]) {
    // The writer's room is 112 - 20 = 92 bytes, filled exactly by 4 for the frames, 64 for the
    // counts and 24 for the layout. BackupRecordsApply reads them in this same order.
    SaveWriter w(block + 20, BACKUP_RECORDS_SCORE_OFFSET - 20);
    w.U32(frames);
    for (int i = 0; i < 16; ++i) w.U32(counts[i]);
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b < 3; ++b) w.U32(layout[p][b]);
    ScorerecImagePack(tables, block + BACKUP_RECORDS_SCORE_OFFSET, SCOREREC_IMAGE_SIZE);
    GameRecordPack(record, block + BACKUP_RECORDS_GAME_RECORD_OFFSET, GAME_RECORD_SIZE);
}

}  // namespace

// The blocks must join without gaps: 112 + 43,448 = 43,560, and 43,560 + 856 = 44,416. A size
// change in either part stops the build here.
static_assert(BACKUP_RECORDS_SCORE_OFFSET + SCOREREC_IMAGE_SIZE == BACKUP_RECORDS_GAME_RECORD_OFFSET);
static_assert(BACKUP_RECORDS_GAME_RECORD_OFFSET + GAME_RECORD_SIZE == BACKUP_RECORDS_SIZE);

void BackupRecordsInit(BackupRecordsBlock* block) {
    if (!block) return;
    // Being static, the tables are shared between calls, so DefaultTables clears them each time
    // and two calls must not overlap.
    static ScorerecTables tables;  // 43 KB: kept off the task stacks
    DefaultTables(&tables);
    // The id constant is 15 bytes in a 16-byte field, and the check compares all 16, so the last
    // one has to be zero beforehand.
    std::memset(block->bytes, 0, BACKUP_RECORDS_SIZE);
    std::memcpy(block->bytes, "PXR0", 4);
    std::memcpy(block->bytes + RECORDS_ID_OFFSET, BACKUP_RECORDS_ID, sizeof BACKUP_RECORDS_ID);
    const uint32_t counts[16] = {};
    const uint32_t layout[2][3] = {{0x10, 0x20, 0x40}, {0x10, 0x20, 0x40}};
    PutRecords(block->bytes, tables, GameRecord{}, 0, counts, layout);
}

void BackupRecordsCapture(BackupRecordsBlock* block) {
    if (!block) return;
    // Takes the first 20 bytes, product code and id, so a captured block passes BackupRecordsCheck
    // later.
    std::memcpy(block->bytes, BackupRecordsDefault.bytes, RECORDS_ID_OFFSET + RECORDS_ID_SIZE);
    PutRecords(block->bytes, Scorerec, *GameRecordCurrent, GamePlayFrames, GamePlayCounts, GameButtonLayout);
}

void BackupRecordsApply(const BackupRecordsBlock* block) {
    if (!block) return;
    SaveReader r(block->bytes + 20, BACKUP_RECORDS_SCORE_OFFSET - 20);
    GamePlayFrames = r.U32();
    for (uint32_t& c : GamePlayCounts) {
        c = r.U32();
        // A stored 12,000 becomes 10,000 here; capture writes the counts as they stand.
        if (c > BACKUP_PLAY_COUNT_MAX) c = BACKUP_PLAY_COUNT_MAX;
    }
    for (auto& row : GameButtonLayout)
        for (uint32_t& b : row) b = r.U32();
    ScorerecImageUnpack(block->bytes + BACKUP_RECORDS_SCORE_OFFSET, SCOREREC_IMAGE_SIZE, &Scorerec);
    GameRecordUnpack(block->bytes + BACKUP_RECORDS_GAME_RECORD_OFFSET, GAME_RECORD_SIZE, GameRecordCurrent);
}

bool BackupRecordsCheck(BackupRecordsBlock* block) {
    if (!block) return false;
    const bool kept = std::memcmp(block->bytes + RECORDS_ID_OFFSET, BackupRecordsDefault.bytes + RECORDS_ID_OFFSET,
                                  RECORDS_ID_SIZE) == 0;
    // As with the settings, the replaced block is applied too, so a mismatch resets the live
    // records to the defaults.
    if (!kept) *block = BackupRecordsDefault;
    BackupRecordsApply(block);
    return kept;
}

// Copies bytes only: the id is not looked at and the live options stay as they are until
// BackupConfigCheck runs on the block.
bool BackupConfigFromImage(BackupConfigBlock* block, const uint8_t* data, size_t size) {
    if (!block || !data || size < BACKUP_CONFIG_SIZE) return false;
    std::memcpy(block->bytes, data, BACKUP_CONFIG_SIZE);
    return true;
}

bool BackupRecordsFromImage(BackupRecordsBlock* block, const uint8_t* data, size_t size) {
    // Reads from data itself, so in a file that stores the settings block first the caller passes
    // a pointer already moved past it and the size that remains.
    if (!block || !data || size < BACKUP_RECORDS_SIZE) return false;
    std::memcpy(block->bytes, data, BACKUP_RECORDS_SIZE);
    return true;
}
