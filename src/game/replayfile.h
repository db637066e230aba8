// Replay files: replay images stored under "replay\" in one folder per character and a shared
// "guest" folder, and the title loop's demo replays "media\cdimg\demo(n+1).dat". Main thread.
//
// File layout, little-endian:
//     0  512  image bytes 0..511 (the text header, readable without decompressing)
//   512    4  CRC-32 of bytes 0..511
//   516    4  CRC-32 of the payload
//   520    4  payload length in bytes
//   524    4  image length in bytes (REPLAY_IMAGE_SIZE for the game's replays)
//   528       payload: raw DEFLATE of image bytes 528 .. image length - 1
// Both CRCs are Crc32Calc's (reflected 0xEDB88320, start all ones, no final inversion). Image
// bytes 512..527 are not stored; after a load they hold the file's CRC and length fields.
//
// File names: "<folder>_<score><n>_<YYMMDDhhmm>.dat" (score as the statistics hold it, n a
// digit 0..9 that keeps two saves of one minute and one score apart). The sort text is the name
// after its first "_"; lists run in descending order of the sort texts printed as "%32s".
#pragma once
#include <cstddef>
#include <cstdint>

struct PlayResult;

constexpr int REPLAY_FOLDERS = 10;
constexpr int REPLAY_LIST_MAX = 31;
constexpr size_t REPLAY_FILE_HEADER = 528;
constexpr int REPLAY_NAME_MAX = 260;  // a listed name whole (a folder entry's name, its NUL)
constexpr int REPLAY_SAVE_TRIES = 3;  // writes of one replay before it is given up

// Load results besides an image length
constexpr int REPLAY_LOAD_FAILED = -1;

// Row 0..7 the characters' folders, 8 and 9 "guest"; any other index is taken as 9.
const char* ReplayFolderName(int index);
// "replay\<name>" of the row into out (DATAFILE_PATH_MAX bytes).
char* ReplayFolderPath(char* out, int index);
// Makes "replay" and every folder. 0; -2 when something of a folder's name is not a folder; -1
// when a folder cannot be made. The first failure stops the walk.
int ReplayFoldersCreate();

// Compresses image bytes 528.. at level 8 and writes the file through a temporary file renamed
// over any file of that name, so a failed save leaves the folder as it was. A failed write is
// reported on stderr and tried again (REPLAY_SAVE_TRIES writes in all). Returns imageLength, 0
// when the file could not be written.
int32_t ReplayFileSave(int folder, const char* name, const uint8_t* image, size_t imageLength);
// The file image of an image: header, fields and payload into out; its size, -1 when
// imageLength is below 528 or the payload does not fit.
int32_t ReplayFileEncode(const uint8_t* image, size_t imageLength, uint8_t* out, size_t outSize);
// Decodes a file image of n bytes into buffer (size bytes). size 528 or less reads the header
// only: size when n >= size >= 516 and the header CRC matches, else -1. Otherwise the image
// length, or -1 for: a file shorter than its fields, a header or payload CRC mismatch, an image
// length below 528 or above size, a payload length other than the bytes after the fields, or a
// payload that does not inflate to exactly the image length. Never reads or writes outside the
// two buffers.
int32_t ReplayFileDecode(const uint8_t* file, size_t n, uint8_t* buffer, size_t size);
// Reads and decodes "replay\<folder>\<name>" (ReplayFileDecode's results; -1 also when it
// cannot be opened or is larger than any image of size bytes could make).
int32_t ReplayFileLoad(uint8_t* buffer, int folder, const char* name, size_t size);
// The same for "media\cdimg\demo<n+1>.dat".
int32_t ReplayDemoLoad(uint8_t* buffer, size_t size, int n);
// Lists the folder's replay files (names "<folder>_*.dat" for rows below 8, every ".dat" for
// the guest folders), regular files only, at most 31, sorted; list gets the names and a null
// after the last (32 entries). A name is listed only when it is one plain part of a path
// (PathPartIsPlain) and the file can be named by it whole, so what is played or deleted by a
// listed name is always that file of the folder. The names stay valid until the next call.
// Returns the count.
int ReplayFileList(int folder, const char* list[REPLAY_LIST_MAX + 1]);
// The listing order: true when a lists before b.
bool ReplayNameBefore(const char* a, const char* b);
// Removes the file; a name that is not one plain part of a path (or too long to name the file
// whole) removes nothing. Save and load refuse such names in the same way.
void ReplayFileDelete(int folder, const char* name);
// The name of a new replay of folder with score and dateTime (year - 2000, month, day, hour,
// minute), the first free sequence digit 0..9; false when all ten are taken. out holds
// REPLAY_NAME_MAX bytes.
bool ReplayFileNameMake(char* out, int folder, uint32_t score, const int dateTime[5]);
// The local date and time as ReplayFileNameMake takes them.
void ReplayLocalDateTime(int dateTime[5]);

// The replay chosen to make room for a new one (the replay browser's overwrite choice),
// pending until the new file is safely written.
struct ReplayOverwrite {
    int folder;
    char name[REPLAY_NAME_MAX];  // empty: none pending
};
extern ReplayOverwrite gReplayOverwrite;

// ---- the replay of the game just played (gReplayImage, src/game/gamepad.h) ----
// The folder of a finished game: player 1's character when player 1 played alone, player 2's
// when player 2 played alone, 8 ("guest") with two players, 9 for any value out of range.
int ReplaySaveFolder(const PlayResult& result);
// Header, folder and name, then ReplayFileSave of the whole image. The saved name goes to
// nameOut (REPLAY_NAME_MAX bytes) when given. Once the file is written, a pending overwrite
// choice is deleted and cleared; a failed save keeps it for the next attempt. Returns
// ReplayFileSave's result (0: not saved).
int32_t GamePadReplaySave(const PlayResult& result, const int dateTime[5], char* nameOut);
// ReplayFileLoad into gReplayImage, then GamePadReplayTake: 0, or -1 for a file that cannot be
// read, fails its checks or holds no playable stream (with a message on stderr).
int GamePadReplayLoad(int folder, const char* name);
// Demo n into gReplayImage and its playback from stage index: 0 or -1.
int GamePadDemoLoadStart(int n, int stageIndex);
// Demo n (demo<n+1>.dat) into gReplayImage, validated, without starting it: 0, or -1 when the
// file is missing, unreadable or damaged (reported on stderr only: a missing demo is not a fault).
int GamePadDemoLoad(int n);
