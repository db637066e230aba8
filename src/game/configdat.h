// "config.dat": the settings block and the records block (src/game/backup.h) stored back to
// back with four groups of check words, read at start-up, written when it changed, and the
// questions put to the player when it cannot be read or the drive has no room. Also the CRC-32
// routines of the check words and five fixed system notices. Main thread only; the questions
// and notices run inside an engine task and yield once per frame.
//
// File image, 44,560 bytes, little-endian:
//        0     62  settings block
//       62 44,416  records block
//   44,478      2  zero
//   44,480     20  check group 0: five u32 words
//   44,500     20  check group 1
//   44,520     20  check group 2
//   44,540     20  check group 3
// Group g covers the image bytes [0, 44,480 + 20g), the groups before it included. Word 0 is
// the CRC-32 register after the covered bytes; words 1..4 carry the register on over one more
// byte each (ConfigDatCheckByte), storing it after each.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t CONFIGDAT_SIZE = 44560;
constexpr size_t CONFIGDAT_RECORDS_OFFSET = 62;
constexpr size_t CONFIGDAT_CHECK_OFFSET = 44480;
constexpr int CONFIGDAT_CHECK_GROUPS = 4;
constexpr int CONFIGDAT_CHECK_WORDS = 5;
constexpr int CONFIGDAT_BLOCK_BYTES = 16384;  // the free-space probe's block
constexpr int CONFIGDAT_BLOCKS_NEEDED = 132;  // blocks the file needs free at creation
constexpr const char CONFIGDAT_NAME[] = "config.dat";

// ConfigDatLoad results
constexpr int CONFIGDAT_OK = 0;
constexpr int CONFIGDAT_MISSING = -1;     // does not exist (the file, or a folder of its path)
constexpr int CONFIGDAT_BADCHECK = -2;    // a check group does not match
constexpr int CONFIGDAT_BADSIZE = -3;     // not 44,560 bytes, or read short
constexpr int CONFIGDAT_UNREADABLE = -4;  // exists (or may exist) but cannot be opened or read

extern uint8_t ConfigDatImage[CONFIGDAT_SIZE];    // the image being built or read
extern uint8_t ConfigDatLast[CONFIGDAT_SIZE];     // the image last written or read successfully
extern uint8_t ConfigDatSavingOff;                // 1: the player plays without saving
extern uint8_t ConfigDatBootDone;                 // the file was read or created at the title
extern int32_t ConfigDatTotalBlocks, ConfigDatFreeBlocks;  // the last free-space probe

// ---- CRC-32 (reflected 0xEDB88320, start all ones, no final inversion) ----
void Crc32TableInit();
// The register after the bytes; all ones for a length below 1.
uint32_t Crc32Calc(int32_t length, const void* data);
// The register carried on from crc over one byte.
uint32_t Crc32Byte(uint32_t crc, uint8_t byte);

// The extra byte of word (1..4) of check group (0..3). All sixteen differ.
uint8_t ConfigDatCheckByte(int group, int word);
// The five words of group over data[0, length).
void SaveCheckGroup(int group, const uint8_t* data, size_t length, uint32_t out[CONFIGDAT_CHECK_WORDS]);
// For g = 0..3: the group over the first offset + 20g bytes, stored little-endian at offset + 20g.
// The image holds offset + 80 bytes.
void SaveCheckWords(size_t offset, uint8_t* image);
// 0 when all four stored groups match, -2 at the first that differs.
int SaveCheckVerify(const uint8_t* image, size_t offset);

// ---- the file ----
// Captures the live settings and records into their blocks and builds ConfigDatImage from them.
void ConfigDatBuild();
// Copies both blocks out of ConfigDatImage into the live blocks and checks and applies them.
void ConfigDatApply();
// Reads, checks and applies "config.dat" of the working folder (results above). Nothing of a
// refused file reaches the live blocks. Only a file that is not there counts as missing; one
// that cannot be opened (no permission, a folder of that name, ...) is unreadable, is named on
// stderr, and is never taken for a missing file that may be created over it.
int ConfigDatLoad();
// Writes image whole as "config.dat": into a temporary file of the same folder, flushed to the
// disk, then renamed over the old file, so a failure at any point leaves the previous file as it
// was. True only when every byte was written and the rename took place.
bool ConfigDatWriteImage(const uint8_t* image, size_t size);
// Build, compare with the last copy, and write when it differs (ConfigDatSave: not while saving
// is off). 0 when written or unchanged; -1 when the write failed: the last copy then keeps the
// image last stored, so the next save tries again.
int ConfigDatSave();
int ConfigDatWrite();
// The defaults into the live blocks (applied and captured), then a silent load; no questions.
void ConfigDatReload();
// Once, at the title: the replay folders (ReplayFoldersCreate), the defaults and
// ConfigDatLoadOrCreate. Later calls do nothing.
int ConfigDatBoot();
// The load with the player's questions (inside an engine task). 0 a file is in use, -1 saving
// is off or the file was kept unread. A missing file is created (or the no-room question
// asked); a refused or unreadable one is replaced only when the player says so.
int ConfigDatLoadOrCreate();
// Writes a new file when the drive has room, else asks. 0 written; -1 saving turned off (or
// the write failed).
int ConfigDatCreate();
// Probes the working folder's file system into the block counts; the blocks still missing for
// the file, 0 when there is room.
int FreeBlocksNeeded();

// ---- texts and questions (inside an engine task) ----
// n in full-width form, five columns right-aligned, clamped to 0..50,000, then a full-width
// space, or "＋" when n was above 50,000 (Shift-JIS). out holds 16 bytes.
char* BlockCountText(char* out, int n);
// The three block-count line pairs under the no-room confirmation. out holds 512 bytes.
char* FreeBlocksText(char* out);
// The no-room question loop: 1 stop (the player frees space), 0 go on without saving.
int SaveSpaceAsk(int needed);
// One of the fixed OK notices, shown until decided; other n do nothing. 0 a replay category is
// full, 1 choose the replay to overwrite, 2 deleted, 3 saved, 4 no password (the game ran too
// slowly), SYS_NOTICE_REPLAY_LOST the replay could not be saved.
constexpr int SYS_NOTICE_REPLAY_SAVED = 3, SYS_NOTICE_REPLAY_LOST = 5, SYS_NOTICE_COUNT = 6;
void SysMessageShow(int n);
// A question or notice: opens the standard system window, lays text (Shift-JIS) out, centres
// it, lets 16 frames pass, runs the choice loop with flags from start, clears and closes the
// window and lets 2 frames pass. The choice loop's answer; -1 when no window is free.
int SysNoticeAsk(const char* text, uint32_t flags, int start);

// Frame services of the questions; tests replace them (null restores the defaults).
struct ConfigDatHooks {
    void (*yield)();   // lets one frame pass
    void (*stop)();    // ends the program (FatalStop); may return in tests
    // the free-space probe of the working folder (GetDiskFreeSpaceExA): bytes free to the
    // caller and in all; false when it failed
    bool (*probe)(uint64_t* freeBytes, uint64_t* totalBytes);
};
void ConfigDatSetHooks(const ConfigDatHooks* hooks);
