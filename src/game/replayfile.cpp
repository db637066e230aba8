// Replay files (see replayfile.h).
#include "src/game/replayfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/playresult.h"
#include "src/korun/deflate.h"
#include "src/korun/krinflate.h"
#include "win/api/datafile.h"
#include "src/korun/krdeterm.h"

// Packs replay images into compressed files with checksums, reads them back, and lists, names and
// deletes them. Saving runs from GamePadReplaySave through the choice of folder and name to
// ReplayFileEncode and the write, and a pending gReplayOverwrite is carried out after that write
// has succeeded. Loading runs through LoadPath into ReplayFileDecode, which checks sizes and
// checksums before it inflates. Replays are built and loaded in the one shared gReplayImage, and
// listed names live in one shared area, so each use replaces the previous content.
ReplayOverwrite gReplayOverwrite;

namespace {

// Rows 8 and 9 name the same folder; code that walks the rows must expect the duplicate.
const char* const kFolders[REPLAY_FOLDERS] = {"temo", "novi", "brexa", "marvet", "dru", "yelva", "boske", "tnmarv", "guest", "guest"};

// Put together byte by byte, so the file stays little-endian on any host and p needs no alignment.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Set32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }

// Storage behind the pointers ReplayFileList hands out, reused from the start by every call.
char gNameArea[REPLAY_LIST_MAX][REPLAY_NAME_MAX];

// The path of a replay file: null when the name is not one plain part of a path or the whole
// path does not fit (a cut path would name another file).
const char* ReplayFilePath(char* out, int folder, const char* name) {
    char dir[DATAFILE_PATH_MAX];
    ReplayFolderPath(dir, folder);
    // The 1 is the backslash, and >= keeps a byte for the NUL: the joined text may be at most
    // DATAFILE_PATH_MAX - 1 characters long.
    if (!PathPartIsPlain(name) || std::strlen(dir) + 1 + std::strlen(name) >= size_t(DATAFILE_PATH_MAX)) {
        std::fprintf(stderr, "replay: a file name that cannot be used in %s is left alone\n", dir);
        return nullptr;
    }
    return PathJoin(out, dir, name);
}

bool Exists(const char* path) { return FileExists(path); }

// Reads at most max bytes of path; -1 when it cannot be opened, or holds more than max bytes
// unless a prefix will do.
int64_t ReadWhole(const char* path, std::vector<uint8_t>* out, size_t max, bool prefix) {
    // One byte more than allowed is requested, so an oversized file shows itself: with max 528, a
    // result of 529 means there is more.
    out->resize(max + 1);
    int64_t got = FileReadPrefix(path, out->data(), max + 1);
    if (got < 0 || (size_t(got) > max && !prefix)) return -1;
    if (size_t(got) > max) got = int64_t(max);
    out->resize(size_t(got));
    return got;
}

int32_t LoadPath(const char* path, uint8_t* buffer, size_t size) {
    std::vector<uint8_t> file;
    // A payload can be at most the image's tail plus the compressor's slack.
    const size_t max = size <= REPLAY_FILE_HEADER ? size : size + DEFLATE_OUTPUT_SLACK;
    // A request of 528 bytes or less wants just the front of the file, so a longer file is cut;
    // for a whole image, a longer file is refused.
    if (ReadWhole(path, &file, max, size <= REPLAY_FILE_HEADER) < 0) {
        std::fprintf(stderr, "replay: %s cannot be read\n", path);
        return REPLAY_LOAD_FAILED;
    }
    const int32_t r = ReplayFileDecode(file.data(), file.size(), buffer, size);
    if (r < 0) std::fprintf(stderr, "replay: %s is damaged and is not used\n", path);
    return r;
}

// Drops the part up to the first "_" and right-aligns the rest in 32 columns. A shorter score gets
// more leading spaces, which compare below digits, so text order follows the number: 9000 sorts
// below 12000. A name without "_" is used whole.
void SortText(const char* name, char out[80]) {
    const char* u = std::strchr(name, '_');
    std::snprintf(out, 80, "%32s", u ? u + 1 : name);
}

}  // namespace

const char* ReplayFolderName(int index) { return kFolders[index >= 0 && index < REPLAY_FOLDERS ? index : 9]; }

char* ReplayFolderPath(char* out, int index) {
    std::snprintf(out, DATAFILE_PATH_MAX, "%s\\%s", "replay", ReplayFolderName(index));
    return out;
}

int ReplayFoldersCreate() {
    auto make = [](const char* path) { return FolderMake(path); };
    // The parent comes first, since the other folders lie inside it.
    if (const int r = make("replay")) return r;
    for (int i = 0; i < REPLAY_FOLDERS; ++i) {
        // Row 9 makes the same guest folder.
        if (i == 8) continue;
        char path[DATAFILE_PATH_MAX];
        if (const int r = make(ReplayFolderPath(path, i))) return r;
    }
    return 0;
}

int32_t ReplayFileEncode(const uint8_t* image, size_t length, uint8_t* out, size_t outSize) {
    if (length < REPLAY_FILE_HEADER || outSize < REPLAY_FILE_HEADER) return -1;
    // Copies all 528 bytes, of which 512..527 are then overwritten by the four fields. The first
    // checksum covers just the 512 bytes before them.
    std::memcpy(out, image, REPLAY_FILE_HEADER);
    const int32_t n = DeflateCompress(image + REPLAY_FILE_HEADER, out + REPLAY_FILE_HEADER, 8, length - REPLAY_FILE_HEADER,
                                      outSize - REPLAY_FILE_HEADER);
    if (n < 0) return -1;
    Set32(out + 512, Crc32Calc(512, out));
    Set32(out + 516, Crc32Calc(n, out + REPLAY_FILE_HEADER));
    Set32(out + 520, uint32_t(n));
    Set32(out + 524, uint32_t(length));
    return int32_t(REPLAY_FILE_HEADER) + n;
}

int32_t ReplayFileSave(int folder, const char* name, const uint8_t* image, size_t length) {
    // The slack covers data that does not shrink, where the compressed form can be longer than the
    // image.
    std::vector<uint8_t> work(length + DEFLATE_OUTPUT_SLACK);
    const int32_t n = ReplayFileEncode(image, length, work.data(), work.size());
    if (n < 0) {
        std::fprintf(stderr, "replay: the image could not be compressed\n");
        return 0;
    }
    char path[DATAFILE_PATH_MAX];
    if (!ReplayFilePath(path, folder, name)) return 0;
    for (int attempt = 1; attempt <= REPLAY_SAVE_TRIES; ++attempt) {
        if (FileWriteReplace(path, work.data(), size_t(n))) return int32_t(length);
        std::fprintf(stderr, "replay: %s could not be written (attempt %d of %d)\n", path, attempt, REPLAY_SAVE_TRIES);
    }
    return 0;
}

int32_t ReplayFileDecode(const uint8_t* file, size_t n, uint8_t* buffer, size_t size) {
    if (!file || !buffer) return -1;
    if (size <= REPLAY_FILE_HEADER) {
        // 516 is the least size that includes the header checksum at 512..515. The payload is not
        // looked at here, so a header can be good while the full load fails.
        if (size < 516 || n < size || Get32(file + 512) != Crc32Calc(512, file)) return -1;
        std::memcpy(buffer, file, size);
        return int32_t(size);
    }
    if (n < REPLAY_FILE_HEADER) return -1;
    if (Get32(file + 512) != Crc32Calc(512, file)) return -1;
    const uint32_t payload = Get32(file + 520);
    const uint32_t length = Get32(file + 524);
    // Checked before inflating, because length decides how much of buffer is written.
    if (length < REPLAY_FILE_HEADER || length > size) return -1;
    // n is at least 528 here, so the subtraction cannot wrap. Both a cut file and one with extra
    // bytes at the end fail.
    if (payload != n - REPLAY_FILE_HEADER) return -1;
    if (Get32(file + 516) != Crc32Calc(int32_t(payload), file + REPLAY_FILE_HEADER)) return -1;
    const size_t tail = length - REPLAY_FILE_HEADER;
    if (krInflate(file + REPLAY_FILE_HEADER, payload, buffer + REPLAY_FILE_HEADER, tail) != int32_t(tail)) return -1;
    // Copied last, so a failed decode leaves the first 528 bytes of buffer as they were; the bytes
    // behind them may already have changed.
    std::memcpy(buffer, file, REPLAY_FILE_HEADER);
    return int32_t(length);
}

int32_t ReplayFileLoad(uint8_t* buffer, int folder, const char* name, size_t size) {
    char path[DATAFILE_PATH_MAX];
    return ReplayFilePath(path, folder, name) ? LoadPath(path, buffer, size) : REPLAY_LOAD_FAILED;
}

int32_t ReplayDemoLoad(uint8_t* buffer, size_t size, int n) {
    char path[DATAFILE_PATH_MAX];
    // Demos count from 0 in the code and from 1 on disk: n = 0 reads demo1.dat.
    std::snprintf(path, sizeof path, "media\\cdimg\\demo%d.dat", n + 1);
    return LoadPath(path, buffer, size);
}

bool ReplayNameBefore(const char* a, const char* b) {
    char ta[80], tb[80];
    SortText(a, ta);
    SortText(b, tb);
    // Greater sorts first, which puts the highest score on top. Equal texts give false both ways,
    // as the sort requires.
    return std::strcmp(ta, tb) > 0;  // strcmp compares as unsigned characters
}

int ReplayFileList(int folder, const char* list[REPLAY_LIST_MAX + 1]) {
    // Clearing all 32 entries up front provides the null after the last name, even with 31 found.
    for (int i = 0; i <= REPLAY_LIST_MAX; ++i) list[i] = nullptr;
    const int row = folder >= 0 && folder < REPLAY_FOLDERS ? folder : 9;
    char dir[DATAFILE_PATH_MAX], mask[32], pattern[DATAFILE_PATH_MAX + sizeof mask];
    // Character rows take just files that begin with their own folder name; the guest folder takes
    // any .dat file.
    if (row < 8)
        std::snprintf(mask, sizeof mask, "%s_*.dat", ReplayFolderName(row));
    else
        std::snprintf(mask, sizeof mask, "*.dat");
    std::snprintf(pattern, sizeof pattern, "%s\\%s", ReplayFolderPath(dir, row), mask);
    struct Found {
        const char** list;
        int count;
        int row;
    } found{list, 0, row};
    // The callback has no capture and gets its state through context. It does not test the count
    // itself: the REPLAY_LIST_MAX passed at the end is the bound for gNameArea and list.
    FolderListFiles(pattern, [](const char* name, void* context) {
        Found* f = static_cast<Found*>(context);
        char path[DATAFILE_PATH_MAX];
        // Only what can be named whole is listed: playing or deleting it reaches this file.
        if (std::strlen(name) >= size_t(REPLAY_NAME_MAX) || !ReplayFilePath(path, f->row, name)) return false;
        std::snprintf(gNameArea[f->count], REPLAY_NAME_MAX, "%s", name);
        f->list[f->count] = gNameArea[f->count];
        ++f->count;
        return true;
    }, &found, REPLAY_LIST_MAX);
    const int count = found.count;
    // Moves the pointers, not the texts, so a list position no longer matches a row of gNameArea.
    std::stable_sort(list, list + count, ReplayNameBefore);
    return count;
}

void ReplayFileDelete(int folder, const char* name) {
    char path[DATAFILE_PATH_MAX];
    if (ReplayFilePath(path, folder, name)) FileDelete(path);
}

bool ReplayFileNameMake(char* out, int folder, uint32_t score, const int t[5]) {
    char when[32], path[DATAFILE_PATH_MAX];
    std::snprintf(when, sizeof when, "%02d%s%02d%s%02d%s%02d%s%02d", t[0] % 100, "", t[1] % 100, "", t[2] % 100, "",
                  t[3] % 100, "", t[4] % 100);
    for (int n = 0; n < 10; ++n) {
        // The digit n follows the score directly: score 5000 with n = 2 begins "temo_50002_" in
        // folder 0. It therefore becomes the lowest digit of the sort text.
        std::snprintf(out, REPLAY_NAME_MAX, "%s_%u%d_%s.dat", ReplayFolderName(folder), score, n, when);
        // A name that makes no usable path counts as taken, so the search can also fail for that
        // reason.
        if (ReplayFilePath(path, folder, out) && !Exists(path)) return true;
    }
    out[0] = 0;
    return false;
}

void ReplayLocalDateTime(int t[5]) { LocalDateTime(t); }

int ReplaySaveFolder(const PlayResult& r) {
    const bool p1 = r.chara[0] != PLAY_RESULT_NO_PLAYER, p2 = r.chara[1] != PLAY_RESULT_NO_PLAYER;
    int f = 9;
    if (p1 && p2)
        f = 8;
    else if (p1)
        f = r.chara[0];
    else if (p2)
        f = r.chara[1];
    // With no player at all f is still 9, so the result can always index the folder table.
    return f >= 0 && f < REPLAY_FOLDERS ? f : 9;
}

int32_t GamePadReplaySave(const PlayResult& result, const int dateTime[5], char* nameOut) {
    const int folder = ReplaySaveFolder(result);
    char name[REPLAY_NAME_MAX];
    if (!ReplayFileNameMake(name, folder, result.score, dateTime)) {
        std::fprintf(stderr, "replay: ten replays of this score and minute exist; not saved\n");
        return 0;
    }
    GamePadReplayHeaderBuild(gReplayImage, result, dateTime);
    const int32_t r = ReplayFileSave(folder, name, gReplayImage, REPLAY_IMAGE_SIZE);
    if (!r) return 0;
    if (nameOut) std::snprintf(nameOut, REPLAY_NAME_MAX, "%s", name);
    // Comes after the write, so a failed save costs no old replay. While the old file exists,
    // ReplayFileNameMake passes over its name, so the delete does not hit the new file. Clearing
    // the record keeps the next save from deleting again.
    if (gReplayOverwrite.name[0]) {
        ReplayFileDelete(gReplayOverwrite.folder, gReplayOverwrite.name);
        gReplayOverwrite = ReplayOverwrite{};
    }
    return r;
}

int GamePadReplayLoad(int folder, const char* name) {
    // A valid file with a shorter image is refused too: the rest of gReplayImage would still hold
    // the previous replay.
    if (ReplayFileLoad(gReplayImage, folder, name, REPLAY_IMAGE_SIZE) != int32_t(REPLAY_IMAGE_SIZE)) return -1;
    return GamePadReplayTake();
}

int GamePadDemoLoad(int n) {
    if (ReplayDemoLoad(gReplayImage, REPLAY_IMAGE_SIZE, n) != int32_t(REPLAY_IMAGE_SIZE)) return -1;
    return GamePadReplayValidate(gReplayImage, REPLAY_IMAGE_SIZE) < 0 ? -1 : 0;
}

int GamePadDemoLoadStart(int n, int stageIndex) {
    if (ReplayDemoLoad(gReplayImage, REPLAY_IMAGE_SIZE, n) != int32_t(REPLAY_IMAGE_SIZE)) return -1;
    return GamePadDemoStart(stageIndex);
}
