// Contract: data files, user files and the read-error wait, for the engine and the game.
//
// Data files and user files, and the read-error screen.
//
// Data files live under "media\" (archives under "media\cdimg\"); user files ("config.dat",
// the replay folder "replay\") in the working directory. A data file that cannot be read is
// never an error for the game: the readers show the read-error screen until the player presses
// a button, then try again, as often as it takes. Every data read adds the size it asks for to
// gDiskReadBytes (win/api/loop.h) at every attempt, so time spent loading does not count
// against the frame pacing.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int DATAFILE_PATH_MAX = 256;  // path buffers, terminating NUL included

constexpr const char DATAFILE_MEDIA_FOLDER[] = "media\\";
constexpr const char DATAFILE_CDIMG_FOLDER[] = "cdimg";
constexpr const char DATAFILE_USER_FOLDER[] = ".\\";
constexpr const char DATAFILE_REPLAY_FOLDER[] = "replay\\";
constexpr const char DATAFILE_WALLPAPER_FOLDER[] = "media\\bg_xga\\";  // the gallery's wallpapers
constexpr int DATAFILE_KIND_REPLAY = 2;  // user-file folder kind of "replay\"; any other: ".\"

// out := folder, then "\" when the folder is not empty, does not end in "/" or "\", and the
// name neither begins with "/" or "\" nor has ':' as its second character; then the name.
// out holds DATAFILE_PATH_MAX characters; a longer result is cut (never overrun). Returns out.
char* PathJoin(char* out, const char* folder, const char* name);
// As PathJoin, except that a name beginning with "\" or with ':' as its second character is
// taken alone.
char* PathResolve(char* out, const char* folder, const char* name);

// Size of the file in bytes (low 32 bits). While it cannot be opened: with retry 0 returns -1,
// otherwise shows the read-error screen and tries again without limit.
int32_t FileGetSize(const char* path, int retry);
// True when nothing exists at path (neither the file nor, for a missing folder, its folder);
// false for a file that exists, readable or not.
bool FileIsMissing(const char* path);
// Size of "media\" + name (a leading "media\" of the name, in any case, is dropped first).
int32_t MediaFileSize(const char* name, int retry);
// Size of "media\cdimg\" + name; -1 when absent (no retry).
int32_t CdimgFileSize(const char* name);

// Reads size bytes of "media\" + name from byte offset into buffer (which holds them) and
// returns size. A size below 1 reads the whole file: -1 at once when it does not exist, 0 for
// an empty file. A file that cannot be opened or reads short (or empty, for a given size) is
// named on stderr and retried behind the read-error screen until it reads completely.
int32_t MediaFileRead(int32_t size, const char* name, void* buffer, int32_t offset);
// MediaFileRead of "cdimg\" + name.
int32_t CdimgFileRead(const char* name, void* buffer, int32_t size, int32_t offset);

// Reads up to size bytes of a user file (folder kind, see above); the count read, or -1 when
// it cannot be opened. No retry.
int32_t UserFileRead(int folderKind, const char* name, void* buffer, int32_t size);
// Writes size bytes as the user file, through FileWriteReplace. Returns size, or 0 when the
// file could not be written whole; the previous file is then kept as it was.
int32_t UserFileWrite(int32_t size, int folderKind, const char* name, const void* data);

// Writes data whole as the file at path: into a new temporary file of the same folder (a name
// of its own, made exclusively and never through a link, with the replaced file's mode),
// flushed to the disk, then renamed over the old file, so a failure at any point (a full disk,
// a kill) leaves the previous file as it was, with its mode. True only when every byte was
// written and the rename took place; a failure is named on stderr and the temporary file
// removed. A kill leaves the temporary file: UserTempFilesSweep removes it at the next start.
bool FileWriteReplace(const char* path, const void* data, size_t size);
// Removes the temporary files FileWriteReplace left when the program ended during a save, in
// the user folder, "replay\" and each folder in it, and the wallpaper folder; nothing else is
// touched. Run at start-up,
// once the instance lock is held (no other instance is saving). The count removed.
int UserTempFilesSweep();

// Tests only: when $VARNOSK_KILL_AT is "STEP:TEXT", this is that step and the path holds TEXT,
// the process is killed here at once (SIGKILL: no clean-up runs, as at a power cut). Steps:
// "replace" (FileWriteReplace, the new file written and closed, not yet renamed into place),
// "unlocked" (a wallpaper renamed into place, its scrambled file not yet removed).
void FileKillPoint(const char* step, const char* path);

// The path as the host system names it ('/' separators, each part spelt as found on the
// disk), for messages. out holds DATAFILE_PATH_MAX characters. Returns out.
char* PathForMessage(char* out, const char* path);

// ---- files and folders by path, for the game's own user files (replays) ----
// True when something (a file or a folder) exists at path.
bool FileExists(const char* path);
// Makes the folder path: 0 when it exists as a folder or was made, -2 when something else has
// its name, -1 when it could not be made.
int FolderMake(const char* path);
// Reads at most size bytes from the start of the file at path into buffer: the count read, or
// -1 when it cannot be opened or read. Pass one byte more than the largest size wanted to learn
// that a file is larger.
int64_t FileReadPrefix(const char* path, void* buffer, size_t size);
// True when name is one plain part of a path: not empty, not "." or "..", and without '\\',
// '/' or ':' (a name read from a folder listing is only joined to a folder after this test).
bool PathPartIsPlain(const char* name);
// Calls found(name, context) for each regular file matching pattern (a folder path, a
// backslash and a "*" mask) until max of them were taken (found returns true for a name it
// takes); returns how many were taken. Folders, links, FIFOs and devices are left out, and so
// is every name PathPartIsPlain refuses.
int FolderListFiles(const char* pattern, bool (*found)(const char* name, void* context), void* context, int max);
// Removes the file at path; false when it could not be removed.
bool FileDelete(const char* path);
// The local date and time {year - 2000, month 1..12, day, hour, minute}, for naming files only:
// it must never steer the game.
void LocalDateTime(int dateTime[5]);

// Free and total bytes of the user folder's file system; false when it cannot be asked.
bool UserFolderFreeSpace(uint64_t* freeBytes, uint64_t* totalBytes);

// Shows the read-error picture for at least 60 frames and until shot or START (KRPAD_SHOT, KRPAD_START) is newly
// pressed, then returns 0. Runs inside the game coroutine only: each frame is presented by
// switching to the frame loop.
int ReadErrorScreen();

// The read-error screen's frame services. present: hands one frame to the frame loop and
// returns on the next one. pressed: runs the pad update and returns the newly pressed word of
// both players (masked by their enable masks). Tests replace them; null restores the defaults.
struct ReadErrorHooks {
    void (*present)();
    uint32_t (*pressed)();
};
void ReadErrorSetHooks(const ReadErrorHooks* hooks);

// ---- hook: the read-error wait ----
// The default `pressed` service: the engine's pad code registers its pad update here at its
// start-up (the screen then ends on the engine's trigger words within the enable masks, and a
// replay sees the wait); until then both players' newly pressed platform words are read.
void ReadErrorSetPadSource(uint32_t (*pressed)());
