/*
 * Reads and writes the game's files, and stops the game on a retry screen when a data file cannot
 * be read. Media reads build a path under the media folder and loop through the read-error screen
 * until the whole request succeeds, so their callers mostly need no failure path. User files
 * report failure to the caller instead, and are written to a temporary file that then replaces the
 * old one. The screen draws and polls through replaceable hooks, which share the state kept in the
 * unnamed namespace.
 */
#include "win/api/datafile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "src/korun/krbytes.h"
#include "src/korun/krinflate.h"
#include "src/korun/krpad.h"
#include "win/api/packet.h"
#include "win/api/pad.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/windows.h"
#include "win/compat/winfile.h"
#include "win/src/frame.h"

namespace {

// Copies while one byte is left for the terminator, so a path that is too long is cut short
// without any sign to the caller. Each out buffer must hold DATAFILE_PATH_MAX bytes.
void Append(char* out, size_t* len, const char* s) {
    while (*s && *len + 1 < size_t(DATAFILE_PATH_MAX)) out[(*len)++] = *s++;
    // Written even when nothing was copied, so out is a valid string after each call.
    out[*len] = 0;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }
bool HasDrive(const char* name) { return name[0] && name[1] == ':'; }

const char* UserFolder(int kind) { return kind == DATAFILE_KIND_REPLAY ? DATAFILE_REPLAY_FOLDER : DATAFILE_USER_FOLDER; }

// ---- the read-error screen ----
#include "win/src/readerrpic.inc"

void PresentFrame() { GameTaskSwitch(); }
uint32_t (*gPadSource)() = nullptr;  // ReadErrorSetPadSource
// The registered pad source; without one, both players' newly pressed platform words.
uint32_t PressedFromPads() {
    if (gPadSource) return gPadSource();
    return gPadButtons[0].pressed | gPadButtons[1].pressed;
}

ReadErrorHooks gHooks{PresentFrame, PressedFromPads};
int32_t gReadErrorTexture = TEXTURE_NONE;

// The built-in picture unpacked into a texture (none when there is no device).
void ReadErrorTextureMake() {
    // The picture begins with a 16-byte header: packed size at byte 4, unpacked size at byte 8,
    // both little-endian. On any mismatch the texture stays TEXTURE_NONE and the screen is drawn
    // plain black.
    const uint32_t packed = krLeU32(kReadErrorPicture + 4), unpacked = krLeU32(kReadErrorPicture + 8);
    if (packed > sizeof kReadErrorPicture - 16) return;
    std::vector<uint8_t> image(size_t(unpacked) + 256);
    if (krInflate(kReadErrorPicture + 16, packed, image.data(), image.size()) != int32_t(unpacked)) return;
    gReadErrorTexture = TextureCreateFromImage(image.data(), unpacked, 0);
}

// One frame of the screen: the black screen with the picture, drawn on the plain 640 x 480
// projection whatever the screen mode, then presented. Returns the frame's pressed word.
uint32_t ReadErrorFrame() {
    const uint32_t pressed = gHooks.pressed();
    // The interrupted code may have been using another projection, so its mode is kept here and
    // put back once the batch has been flushed.
    const int mode = gRenderProjMode;
    ScreenProjectionSet(2);
    DrawBatchFlush();
    DrawFilledRect(0xFF000000u, 0.0f, 0.0f, 640.0f, 480.0f, 0.0f);
    if (gReadErrorTexture != TEXTURE_NONE) {
        static const uint32_t kNormal[4] = {0xFF7F7F7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu};
        // The whole 320 x 80 image (texel units x 1024) stretched over 400 x 128.
        DrawTexturedRect(gReadErrorTexture, 120.0f, 176.0f, -0.99f, 400.0f, 128.0f, 0, 0, 320 * 1024, 80 * 1024,
                         kNormal);
    }
    DrawBatchFlush();
    ScreenProjectionSet(mode);
    gHooks.present();
    return pressed;
}

void ReportUnreadable(const char* path) {
    char shown[DATAFILE_PATH_MAX];
    std::fprintf(stderr, "data file cannot be read: %s (read-error screen shown; press a button to retry)\n",
                 PathForMessage(shown, path));
}

}  // namespace

// Adds a backslash only where neither side brings a separator: "a" and "b.bin" give "a\b.bin", and
// so do "a\" and "b.bin". out is emptied before the inputs are read, so it must not be the same
// buffer as folder or name.
char* PathJoin(char* out, const char* folder, const char* name) {
    size_t len = 0;
    out[0] = 0;
    Append(out, &len, folder);
    if (len > 0 && !IsSep(out[len - 1]) && !IsSep(name[0]) && !HasDrive(name)) Append(out, &len, "\\");
    Append(out, &len, name);
    return out;
}

// A name that starts with a backslash or a drive letter is used alone, without the folder. A
// leading forward slash does not count as rooted and is still joined to the folder.
char* PathResolve(char* out, const char* folder, const char* name) {
    if (name[0] == '\\' || HasDrive(name)) {
        size_t len = 0;
        out[0] = 0;
        Append(out, &len, name);
        return out;
    }
    return PathJoin(out, folder, name);
}

bool FileIsMissing(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        CloseHandle(f);
        return false;
    }
    // Taken straight after the failed open, before another call can change it. A file that exists
    // but cannot be opened, for example for lack of permission, is not reported as missing.
    const DWORD why = GetLastError();
    return why == DWORD(ERROR_FILE_NOT_FOUND) || why == DWORD(ERROR_PATH_NOT_FOUND);
}

// With retry set, a file that cannot be opened never returns -1: each failure, a missing file
// included, shows the read-error screen and then tries again. Without it, the first failed open
// returns -1.
int32_t FileGetSize(const char* path, int retry) {
    for (;;) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            const DWORD size = GetFileSize(h, nullptr);
            CloseHandle(h);
            return int32_t(size);
        }
        if (!retry) return -1;
        ReportUnreadable(path);
        ReadErrorScreen();
    }
}

int32_t MediaFileSize(const char* name, int retry) {
    // Names may come with or without the media folder in front, in any letter case. "MEDIA\x.bin"
    // becomes "x.bin", so the folder is not joined twice.
    if (std::strlen(name) >= 6 && ::strncasecmp(name, "media", 5) == 0 && IsSep(name[5])) name += 6;
    char path[DATAFILE_PATH_MAX];
    return FileGetSize(PathJoin(path, DATAFILE_MEDIA_FOLDER, name), retry);
}

int32_t CdimgFileSize(const char* name) {
    char folder[DATAFILE_PATH_MAX], path[DATAFILE_PATH_MAX];
    PathJoin(folder, DATAFILE_MEDIA_FOLDER, DATAFILE_CDIMG_FOLDER);
    return FileGetSize(PathJoin(path, folder, name), 0);
}

int32_t MediaFileRead(int32_t size, const char* name, void* buffer, int32_t offset) {
    char path[DATAFILE_PATH_MAX];
    PathJoin(path, DATAFILE_MEDIA_FOLDER, name);
    // A size below 1 asks for the whole file. Only this path can return -1; with a size given, a
    // missing file keeps the player on the read-error screen until it can be read.
    if (size < 1) {
        size = FileGetSize(path, 0);
        if (size == -1) return -1;
        if (size == 0) return 0;  // an empty file read whole: nothing to read, nothing to retry
    }
    for (;;) {
        // Counted before the read and again on each retry, so the total is bytes asked for rather
        // than bytes received.
        gDiskReadBytes += uint32_t(size);
        size_t got = 0;
        if (FILE* f = WinFopen(path, "rb")) {
            if (offset == 0 || std::fseek(f, long(offset), SEEK_SET) == 0) got = std::fread(buffer, 1, size_t(size), f);
            std::fclose(f);
        }
        // Only a full read counts. A request that runs past the end of the file comes up short and
        // is treated as unreadable, so offset + size must lie within the file.
        if (got == size_t(size)) return size;
        ReportUnreadable(path);
        ReadErrorScreen();
    }
}

int32_t CdimgFileRead(const char* name, void* buffer, int32_t size, int32_t offset) {
    char path[DATAFILE_PATH_MAX];
    // Only the inner folder is joined here, because MediaFileRead puts the media folder in front.
    return MediaFileRead(size, PathJoin(path, DATAFILE_CDIMG_FOLDER, name), buffer, offset);
}

// Never shows the read-error screen: a missing user file is an ordinary case and gives -1. A short
// file gives the number of bytes it had, so callers compare the result with what they need.
int32_t UserFileRead(int folderKind, const char* name, void* buffer, int32_t size) {
    char path[DATAFILE_PATH_MAX];
    FILE* f = WinFopen(PathResolve(path, UserFolder(folderKind), name), "rb");
    if (!f) return -1;
    const size_t got = size > 0 ? std::fread(buffer, 1, size_t(size), f) : 0;
    std::fclose(f);
    return int32_t(got);
}

int32_t UserFileWrite(int32_t size, int folderKind, const char* name, const void* data) {
    char path[DATAFILE_PATH_MAX];
    PathJoin(path, UserFolder(folderKind), name);
    return FileWriteReplace(path, data, size > 0 ? size_t(size) : 0) ? size : 0;
}

// The new contents go to a temporary file beside the target, and only a complete, flushed and
// closed one is renamed over it. Until that rename the old file is untouched, so a crash or a full
// disk leaves the previous version in place.
bool FileWriteReplace(const char* path, const void* data, size_t size) {
    char shown[DATAFILE_PATH_MAX];
    // Only a regular file is replaced: a link is followed to the file it names (so the link
    // stays), and anything else (a device, a folder) is refused rather than renamed over.
    std::string target = compat::HostPathForWrite(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) target = real;
        std::free(real);
    }
    int mode = -1;  // a new file takes the usual mode; a replaced one keeps its own
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "%s is not a regular file; it is not replaced\n", target.c_str());
            return false;
        }
        mode = int(st.st_mode & 07777);
    }
    std::string temp;
    HANDLE f = compat::TempFileCreate(target, mode, &temp);
    if (f == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "no temporary file can be made beside %s; it is kept as it was\n", target.c_str());
        return false;
    }
    DWORD written = 0;
    const bool all = size == 0 || (WriteFile(f, data, DWORD(size), &written, nullptr) && written == DWORD(size));
    const bool flushed = all && FlushFileBuffers(f);
    // Closed whether or not the write worked, so the handle is not leaked and the temporary file
    // can be moved or deleted.
    const bool closed = CloseHandle(f) != 0;
    FileKillPoint("replace", path);
    if (!all || !flushed || !closed ||
        !MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        std::fprintf(stderr, "%s could not be written; the previous file is kept\n", PathForMessage(shown, path));
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

char* PathForMessage(char* out, const char* path) {
    const std::string host = compat::HostPath(path);
    std::snprintf(out, DATAFILE_PATH_MAX, "%s", host.c_str());
    return out;
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Returns 0 when the folder exists or was made, -2 when something other than a folder has the
// name, and -1 when it cannot be made. Parent folders are not created.
int FolderMake(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) ? 0 : -2;
    return CreateDirectoryA(path, nullptr) ? 0 : -1;
}

// A file shorter than size is no error: the count read is returned, 0 for an empty file and -1
// only when opening or reading fails.
int64_t FileReadPrefix(const char* path, void* buffer, size_t size) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    const bool ok = ReadFile(f, buffer, DWORD(size), &got, nullptr) != 0;
    CloseHandle(f);
    return ok ? int64_t(got) : -1;
}

// Ends the process at a named step when the environment variable reads "step:part" and part occurs
// in the path; "replace:score" stops FileWriteReplace with the temporary file written but not yet
// renamed. SIGKILL runs no cleanup, much like a sudden crash.
void FileKillPoint(const char* step, const char* path) {
    const char* at = std::getenv("VARNOSK_KILL_AT");
    const size_t n = std::strlen(step);
    if (!at || !path || std::strncmp(at, step, n) != 0 || at[n] != ':' || !std::strstr(path, at + n + 1)) return;
    std::fprintf(stderr, "killed at %s: %s\n", step, path);
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
}

// Clears temporary files left by writes that never finished, in the three user folders and one
// level below the replay folder.
int UserTempFilesSweep() {
    int removed = compat::TempFilesSweep(DATAFILE_USER_FOLDER) + compat::TempFilesSweep(DATAFILE_REPLAY_FOLDER) +
                  compat::TempFilesSweep(DATAFILE_WALLPAPER_FOLDER);
    char pattern[DATAFILE_PATH_MAX], folder[DATAFILE_PATH_MAX];
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(PathJoin(pattern, DATAFILE_REPLAY_FOLDER, "*"), &d);
    if (h == INVALID_HANDLE_VALUE) return removed;
    do {
        const DWORD a = d.dwFileAttributes;  // folders only, never one through a link
        if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT) && PathPartIsPlain(d.cFileName))
            removed += compat::TempFilesSweep(PathJoin(folder, DATAFILE_REPLAY_FOLDER, d.cFileName));
    } while (FindNextFileA(h, &d));
    FindClose(h);
    return removed;
}

// Accepts a single path component only. Separators, a drive colon, "." and ".." are refused, so
// joining the name to a folder cannot lead out of it.
bool PathPartIsPlain(const char* name) {
    if (!name || !name[0] || !std::strcmp(name, ".") || !std::strcmp(name, "..")) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

int FolderListFiles(const char* pattern, bool (*found)(const char* name, void* context), void* context, int max) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern, &d);
    int count = 0;
    if (h == INVALID_HANDLE_VALUE) return 0;
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((d.dwFileAttributes & kNotPlain) || !PathPartIsPlain(d.cFileName)) continue;
        // Only entries the callback accepts count towards max, so rejected ones do not use up the
        // limit.
        if (found(d.cFileName, context)) ++count;
    } while (count < max && FindNextFileA(h, &d));
    FindClose(h);
    return count;
}

bool FileDelete(const char* path) { return DeleteFileA(path) != 0; }

void LocalDateTime(int t[5]) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The year is counted from 2000: tm_year counts from 1900, so 2024 is 124 there and 24 here.
    // tm_mon starts at 0, hence the + 1.
    t[0] = tm.tm_year - 100, t[1] = tm.tm_mon + 1, t[2] = tm.tm_mday, t[3] = tm.tm_hour, t[4] = tm.tm_min;
}

bool UserFolderFreeSpace(uint64_t* freeBytes, uint64_t* totalBytes) {
    return GetDiskFreeSpaceExA(DATAFILE_USER_FOLDER, freeBytes, totalBytes, nullptr) != 0;
}

// Blocks until a shot or start button is newly pressed. The frames of the first second also read
// the pads, so a press made then is used up and does not close the screen.
int ReadErrorScreen() {
    PacketBufferReset(gPacketDrawFlag);  // nothing of the interrupted frame is drawn
    gHooks.present();
    if (gReadErrorTexture != TEXTURE_NONE) TextureRelease(gReadErrorTexture);
    gReadErrorTexture = TEXTURE_NONE;
    ReadErrorTextureMake();
    for (int i = 0; i < 60; ++i) ReadErrorFrame();  // one second, whatever is pressed
    while ((ReadErrorFrame() & (KRPAD_SHOT | KRPAD_START)) == 0) {
    }
    TextureRelease(gReadErrorTexture);
    gReadErrorTexture = TEXTURE_NONE;
    return 0;
}

// The hooks are copied, so the caller's struct need not stay alive. Null restores both defaults,
// and a null member gets its own default, so gHooks can be called without a check.
void ReadErrorSetHooks(const ReadErrorHooks* hooks) {
    gHooks = hooks ? *hooks : ReadErrorHooks{PresentFrame, PressedFromPads};
    if (!gHooks.present) gHooks.present = PresentFrame;
    if (!gHooks.pressed) gHooks.pressed = PressedFromPads;
}

// Used only through the default pressed hook; while ReadErrorSetHooks has put another in its
// place, this source is not asked.
void ReadErrorSetPadSource(uint32_t (*pressed)()) { gPadSource = pressed; }
