#include "win/src/datafile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "win/compat/windows.h"
#include "win/compat/winfile.h"
#include "win/src/frame.h"

namespace {

void Append(char* out, size_t* len, const char* s) {
    while (*s && *len + 1 < size_t(DATAFILE_PATH_MAX)) out[(*len)++] = *s++;
    out[*len] = 0;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }
bool HasDrive(const char* name) { return name[0] && name[1] == ':'; }

const char* UserFolder(int kind) { return kind == DATAFILE_KIND_REPLAY ? DATAFILE_REPLAY_FOLDER : DATAFILE_USER_FOLDER; }

// ---- the read-error screen's default services ----
void PresentFrame() { GameTaskSwitch(); }
// The engine's pad block arrives with the input module; until then nothing reads as pressed.
uint32_t PressedNone() { return 0; }

ReadErrorHooks gHooks{PresentFrame, PressedNone};

// One frame of the screen: the pressed word of this frame, and the frame presented.
uint32_t ReadErrorFrame() {
    const uint32_t pressed = gHooks.pressed();
    gHooks.present();
    return pressed;
}

void ReportUnreadable(const char* path) {
    std::fprintf(stderr, "data file cannot be read: %s (read-error screen shown; press a button to retry)\n", path);
}

}  // namespace

char* PathJoin(char* out, const char* folder, const char* name) {
    size_t len = 0;
    out[0] = 0;
    Append(out, &len, folder);
    if (len > 0 && !IsSep(out[len - 1]) && !IsSep(name[0]) && !HasDrive(name)) Append(out, &len, "\\");
    Append(out, &len, name);
    return out;
}

char* PathResolve(char* out, const char* folder, const char* name) {
    if (name[0] == '\\' || HasDrive(name)) {
        size_t len = 0;
        out[0] = 0;
        Append(out, &len, name);
        return out;
    }
    return PathJoin(out, folder, name);
}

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
    if (size < 1) {
        size = FileGetSize(path, 0);
        if (size == -1) return -1;
        if (size == 0) return 0;  // an empty file read whole: nothing to read, nothing to retry
    }
    for (;;) {
        gDiskReadBytes += uint32_t(size);
        size_t got = 0;
        if (FILE* f = WinFopen(path, "rb")) {
            if (offset == 0 || std::fseek(f, long(offset), SEEK_SET) == 0) got = std::fread(buffer, 1, size_t(size), f);
            std::fclose(f);
        }
        if (got == size_t(size)) return size;
        ReportUnreadable(path);
        ReadErrorScreen();
    }
}

int32_t CdimgFileRead(const char* name, void* buffer, int32_t size, int32_t offset) {
    char path[DATAFILE_PATH_MAX];
    return MediaFileRead(size, PathJoin(path, DATAFILE_CDIMG_FOLDER, name), buffer, offset);
}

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
    FILE* f = WinFopen(PathJoin(path, UserFolder(folderKind), name), "wb");
    if (!f) return 0;
    const size_t n = size > 0 ? size_t(size) : 0;
    const bool written = std::fwrite(data, 1, n, f) == n;
    const bool closed = std::fclose(f) == 0;  // buffered bytes reach the disk here
    if (!written || !closed) {
        std::fprintf(stderr, "user file could not be written completely: %s\n", path);
        return 0;
    }
    return size;
}

int ReadErrorScreen() {
    gHooks.present();  // the interrupted frame goes out with nothing of it drawn
    for (int i = 0; i < 60; ++i) ReadErrorFrame();
    while ((ReadErrorFrame() & (0x10 | 0x80)) == 0) {
    }
    return 0;
}

void ReadErrorSetHooks(const ReadErrorHooks* hooks) {
    gHooks = hooks ? *hooks : ReadErrorHooks{PresentFrame, PressedNone};
    if (!gHooks.present) gHooks.present = PresentFrame;
    if (!gHooks.pressed) gHooks.pressed = PressedNone;
}
