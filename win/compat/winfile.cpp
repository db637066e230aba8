// Win32 file and directory calls on POSIX (see winfile.h).
#include "win/compat/winfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

#include "win/compat/windows.h"

namespace {

// Carries out Win32-style file calls on top of POSIX ones. A path goes through HostPathOf, which
// turns backslashes into slashes, picks the user's folder or the program's, and has FoldedPath
// match names whatever their case; the result goes to the system call. Open files and searches are
// heap objects whose addresses serve as handles, recorded in gFiles and gFinds under gLock and
// freed by compat::FileHandleClose. The user folder is shared without a lock, so UserFolderUse has
// to run before other threads resolve paths. A file can be replaced whole by writing a
// TempFileCreate file and renaming it with MoveFileExA; TempFilesSweep clears leftovers.
struct FileObject {
    int fd;
};
// A search in progress: the matching names are gathered once by FindFirstFileA, and next is the
// index of the first one not yet looked at. An entry made after that moment is not seen.
struct FindObject {
    // Host folder without an added slash; empty stands for the working directory.
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
};

// Live handles of this module, so CloseHandle can tell them from the other kinds.
std::mutex gLock;
std::set<void*> gFiles, gFinds;

// Null for a null, closed or foreign handle, because the address is looked up before it is ever
// dereferenced. The lock covers the lookup alone, so a handle must stay open until the call using
// it has returned.
FileObject* AsFile(HANDLE h) {
    std::lock_guard<std::mutex> g(gLock);
    return gFiles.count(h) ? static_cast<FileObject*>(h) : nullptr;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `part` ignoring case, or "" when none.
std::string FindFolded(const std::string& folder, const std::string& part) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The attributes of an entry as lstat describes it: a link is a reparse point (a folder too
// when it names one), anything neither a regular file nor a folder a device.
DWORD EntryAttributes(const std::string& full, const struct stat& own) {
    if (S_ISLNK(own.st_mode)) {
        struct stat target;
        // stat follows the link here, while own came from lstat. A dangling link fails the stat
        // and is reported as a reparse point without the directory bit.
        const bool folder = ::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
    }
    if (S_ISDIR(own.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return S_ISREG(own.st_mode) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_DEVICE;
}

// Opens the host path without waiting (a FIFO with no writer would block an ordinary open)
// and keeps the descriptor only for a regular file; -1 with errno set otherwise (EISDIR for a
// folder, ENODEV for any other kind). The descriptor is left blocking.
int OpenRegular(const std::string& host, int flags, mode_t mode) {
    // O_CLOEXEC keeps the descriptor from leaking into programs started later.
    const int fd = ::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat st {};
    // The check runs on the descriptor, so it judges what was really opened even if the name
    // changed hands meanwhile. It is needed for folders as well: POSIX lets a folder be opened for
    // reading.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so a failed fstat is not taken for a folder and ends as ENODEV.
        const int e = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Takes over the descriptor: from here on FileHandleClose is what closes it.
HANDLE FileHandleMake(int fd) {
    auto* f = new FileObject{fd};
    std::lock_guard<std::mutex> g(gLock);
    gFiles.insert(f);
    return f;
}

// Fills data with the next name that can still be examined and moves the search past it; false
// once the names run out, leaving data as it was.
bool FillFind(FindObject* f, WIN32_FIND_DATAA* data) {
    while (f->next < f->names.size()) {
        const std::string& name = f->names[f->next++];
        struct stat st;
        const std::string full = (f->folder.empty() ? std::string() : f->folder + "/") + name;
        // An entry deleted since the names were gathered is skipped and does not end the search.
        if (::lstat(full.c_str(), &st) != 0) continue;
        std::memset(data, 0, sizeof *data);
        data->dwFileAttributes = EntryAttributes(full, st);
        // Folders report size 0. Other sizes are split into two 32-bit halves: 5368709120 bytes (5
        // GiB) gives high 1 and low 1073741824.
        const uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
        data->nFileSizeLow = DWORD(size);
        data->nFileSizeHigh = DWORD(size >> 32);
        // Windows file times: 100 ns units since 1601.
        const uint64_t t = (uint64_t(st.st_mtime) + 11644473600ull) * 10000000ull;
        data->ftLastWriteTime = {DWORD(t), DWORD(t >> 32)};
        // The write time stands in for all three times, so creation and access times carry no
        // information of their own.
        data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime;
        std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
        return true;
    }
    return false;
}

}  // namespace

namespace {

std::string gUserFolder;  // host folder ending in '/'; empty: user files in the working directory

// The path below the user folder of a relative path naming a user file ("config.dat",
// "config.ini", "keyconf.ini", "joyconf.dat", anything in "replay/" or "media/bg_xga/"), any
// "./" in front dropped; false for any other path.
bool UserRelative(std::string p, std::string* rest) {
    while (p.rfind("./", 0) == 0) p.erase(0, 2);
    // Expects forward slashes; HostPathOf has already converted them. The first part decides, so
    // "config.dat" is a user file but "data/config.dat" is not.
    const size_t slash = p.find('/');
    const std::string first = p.substr(0, slash);
    static const char* const kFiles[] = {"config.dat", "config.ini", "keyconf.ini", "joyconf.dat"};
    bool user = ::strcasecmp(first.c_str(), "replay") == 0;
    // The four file names count only when no slash follows, that is, as files at the top level.
    for (const char* f : kFiles) user = user || (slash == std::string::npos && ::strcasecmp(first.c_str(), f) == 0);
    if (!user && ::strcasecmp(first.c_str(), "media") == 0 && slash != std::string::npos) {
        // Cuts out the second part: in "media/bg_xga/a.png" slash is 5 and next is 12, so 6
        // characters from index 6 give "bg_xga". Without a further slash the rest of the path is
        // the second part.
        const size_t next = p.find('/', slash + 1);
        user = ::strcasecmp(p.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1).c_str(),
                            "bg_xga") == 0;
    }
    if (user) *rest = p;
    return user;
}

// Makes the folders above a host path (as mkdir -p), quietly; the path's own last part is
// never made, even when it ends in '/'.
void ParentsMake(std::string host) {
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // The search starts at index 1 so the root slash is not tried as a folder: "/a/b/c" makes
    // "/a", then "/a/b". A folder that exists makes mkdir fail harmlessly, and other failures show
    // up when the path is used.
    for (size_t i = host.find('/', 1); i != std::string::npos; i = host.find('/', i + 1)) ::mkdir(host.substr(0, i).c_str(), 0755);
}

}  // namespace

namespace compat {

// An empty argument switches the user folder off. The trailing slash is added here because
// HostPathOf simply joins the folder and the relative path.
void UserFolderUse(const std::string& hostFolder) {
    gUserFolder = hostFolder;
    if (!gUserFolder.empty() && gUserFolder.back() != '/') gUserFolder += '/';
    if (!gUserFolder.empty()) {
        // ParentsMake leaves out the last part, so the folder itself needs the mkdir that follows.
        ParentsMake(gUserFolder);
        ::mkdir(gUserFolder.c_str(), 0755);
    }
}
const std::string& UserFolderInUse() { return gUserFolder; }

namespace {
// HostPath and HostPathForWrite: a write always goes to the user's copy.
std::string HostPathOf(const char* path, bool write) {
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    std::string rest;
    if (!gUserFolder.empty() && !p.empty() && p[0] != '/') {
        // The working directory itself maps to the user folder, so a sweep or a free-space query
        // on "." looks where the user's files go.
        if (p == "." || p == "./") return gUserFolder;
        if (UserRelative(p, &rest)) {
            // The user's copy when there is one, or when the program folder has none either (a
            // file to be made); else the program folder's (a default or shipped file, read).
            const std::string mine = FoldedPath(gUserFolder + rest), shipped = FoldedPath(rest);
            if (write || Exists(mine) || !Exists(shipped)) {
                // The user's copy may lie in a folder not made yet, such as "replay/", and opening
                // a file does not create its folders.
                ParentsMake(mine);
                return mine;
            }
            return shipped;
        }
    }
    return FoldedPath(p);
}
}  // namespace

std::string HostPath(const char* path) { return HostPathOf(path, false); }
std::string HostPathForWrite(const char* path) { return HostPathOf(path, true); }

// Gives the spelling found on disk: with "data/foo.dat" there, "Data/FOO.DAT" becomes
// "data/foo.dat". An exact match wins at once, and parts that match nothing keep the spelling
// given, so the result still works as the name of a file to be made. Doubled slashes collapse once
// the path has to be resolved.
std::string FoldedPath(const std::string& given) {
    std::string p = given;
    if (p.empty() || Exists(p)) return p;
    // Resolve part by part, ignoring case where the spelling given does not exist.
    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    bool resolving = true;
    // Runs while i <= p.size(), not <, since after a trailing slash i equals the size; that last
    // round finds an empty part and adds nothing.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        const std::string part = p.substr(i, j - i);
        if (!part.empty()) {
            std::string base = out;
            if (!base.empty() && base.back() != '/') base += '/';
            std::string use = part;
            // An exact spelling is preferred to a folded one at each level, which matters where
            // two names differ in case alone. "." and ".." are passed through untouched.
            if (resolving && part != "." && part != ".." && !Exists(base + part)) {
                const std::string folded = FindFolded(base.empty() ? "." : base, part);
                if (!folded.empty()) use = folded;
                else resolving = false;  // below a missing part nothing can exist
            }
            out = base + use;
        }
        // Keeps a trailing slash of the given path, which the joining above would otherwise lose.
        if (j < p.size() && j + 1 == p.size()) out += '/';
        i = j + 1;
    }
    return out;
}

// Creates an empty file beside hostTarget and returns a write-only handle to it, with its name in
// hostTemp if wanted. Sharing the target's folder keeps a later rename within one filesystem. A
// negative mode means there is no mode to carry over: 0644 less the umask applies.
HANDLE TempFileCreate(const std::string& hostTarget, int mode, std::string* hostTemp) {
    static std::atomic<unsigned> serial{0};
    const size_t slash = hostTarget.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : hostTarget.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? hostTarget : hostTarget.substr(slash + 1);
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Six characters from the process, the moment and a counter; O_EXCL makes the name ours.
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t v = uint64_t(::getpid()) * 2654435761u ^ uint64_t(now.tv_nsec) * 40503u ^ uint64_t(serial++) * 977u;
        char tag[7];
        // Takes base-36 digits from v, lowest first. The loop also fills the seventh place, which
        // the terminating zero then overwrites.
        for (char& c : tag) c = kDigits[v % 36], v /= 36;
        tag[6] = 0;
        const std::string temp = folder + base + TEMP_FILE_MARK + tag;
        const mode_t bits = mode < 0 ? 0644 : mode_t(mode & 07777);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
        if (fd < 0) {
            // A name already taken gets another try with a new counter value; any other error
            // would recur, so it ends the attempts with errno intact.
            if (errno == EEXIST) continue;
            return INVALID_HANDLE_VALUE;
        }
        if (mode >= 0) ::fchmod(fd, bits);  // the replaced file's mode, whatever the umask
        if (hostTemp) *hostTemp = temp;
        return FileHandleMake(fd);
    }
    errno = EEXIST;
    return INVALID_HANDLE_VALUE;
}

// Accepts a non-empty base name, the mark, then exactly six characters from the digits and
// lowercase letters that TempFileCreate draws on. The sweep deletes by this test, so the two must
// change together.
bool TempFileIsOurs(const char* name) {
    const char* mark = std::strstr(name, TEMP_FILE_MARK);
    if (!mark || mark == name) return false;
    const char* tag = mark + std::strlen(TEMP_FILE_MARK);
    if (std::strlen(tag) != 6) return false;
    for (const char* c = tag; *c; ++c)
        if (!std::isdigit(uint8_t(*c)) && !(*c >= 'a' && *c <= 'z')) return false;
    return true;
}

// Returns how many files were removed, 0 also when the folder cannot be opened. Neither the age of
// a file nor whether it is still being written is looked at, so it belongs at a moment when no
// save is under way.
int TempFilesSweep(const char* folder) {
    const std::string host = HostPath(folder && *folder ? folder : ".");
    DIR* d = ::opendir(host.empty() ? "." : host.c_str());
    if (!d) return 0;
    int removed = 0;
    const uid_t me = ::geteuid();
    while (dirent* e = ::readdir(d)) {
        if (!TempFileIsOurs(e->d_name)) continue;
        struct stat st;
        // Examined and removed relative to the open folder, so both act on the folder being listed
        // even if its path is renamed meanwhile. Links are not followed and therefore fail the
        // regular-file test below.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

// Erasing from the set comes first and decides ownership: a second close of the same handle finds
// nothing and returns false instead of freeing twice.
bool FileHandleClose(HANDLE handle) {
    std::lock_guard<std::mutex> g(gLock);
    if (gFiles.erase(handle)) {
        auto* f = static_cast<FileObject*>(handle);
        ::close(f->fd);
        delete f;
        return true;
    }
    if (gFinds.erase(handle)) {
        delete static_cast<FindObject*>(handle);
        return true;
    }
    return false;
}

}  // namespace compat

HANDLE CreateFileA(const char* path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    if (!path) return INVALID_HANDLE_VALUE;
    int flags = 0;
    const bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
    // With neither access bit the file is opened for reading.
    flags = rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: return INVALID_HANDLE_VALUE;
    }
    // Any disposition but OPEN_EXISTING may create or empty the file, so it counts as a write even
    // with read access alone and goes to the user's copy.
    const bool writes = wr || disposition != OPEN_EXISTING;
    const std::string host = writes ? compat::HostPathForWrite(path) : compat::HostPath(path);
    struct stat st;
    // Checked before opening because CREATE_NEW on an existing folder would fail with EEXIST and
    // be reported as ERROR_GEN_FAILURE instead of access denied.
    if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = OpenRegular(host, flags, 0644);
    if (fd < 0) {
        const int e = errno;
        // A missing folder also yields ENOENT and so reports ERROR_FILE_NOT_FOUND; ENOTDIR means a
        // part of the path is not a folder. ENXIO comes from opening a FIFO for writing while
        // nobody reads it.
        SetLastError(e == ENOENT ? ERROR_FILE_NOT_FOUND
                     : e == ENOTDIR ? ERROR_PATH_NOT_FOUND
                     : e == EACCES || e == EPERM || e == EISDIR || e == ENODEV || e == ENXIO ? ERROR_ACCESS_DENIED
                                                                                           : ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    return FileHandleMake(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void*) {
    if (read) *read = 0;
    FileObject* f = AsFile(file);
    if (!f || (size && !buffer)) return FALSE;
    DWORD total = 0;
    // read may deliver less than asked, so it repeats until the buffer is full or the file ends.
    // Reaching the end is a success with a smaller count: asking 100 bytes of a 30-byte file gives
    // TRUE and 30.
    while (total < size) {
        const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + total, size - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (read) *read = total;
            return FALSE;
        }
        if (n == 0) break;
        total += DWORD(n);
    }
    if (read) *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void*) {
    if (written) *written = 0;
    FileObject* f = AsFile(file);
    if (!f || (size && !data)) return FALSE;
    DWORD total = 0;
    while (total < size) {
        const ssize_t n = ::write(f->fd, static_cast<const char*>(data) + total, size - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += DWORD(n);
    }
    if (written) *written = total;
    // A partial write, on a full disk for instance, returns FALSE while written tells how many
    // bytes went out.
    return total == size;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    FileObject* f = AsFile(file);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
    if (high) *high = DWORD(uint64_t(st.st_size) >> 32);
    return DWORD(uint64_t(st.st_size));
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    FileObject* f = AsFile(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    const int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
    // With a high half the two form one signed 64-bit distance: high 1 and low 0 is 4294967296,
    // high -1 and low -1 is -1. The low half is made unsigned first, or its sign would spill over
    // the high bits. Without a high half, distance alone carries the sign.
    int64_t d = distanceHigh ? (int64_t(*distanceHigh) << 32 | uint32_t(distance)) : int64_t(distance);
    const off_t pos = ::lseek(f->fd, off_t(d), whence);
    if (pos < 0) return INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = LONG(uint64_t(pos) >> 32);
    return DWORD(uint64_t(pos));
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject* f = AsFile(file);
    return f && ::fsync(f->fd) == 0;
}

BOOL CreateDirectoryA(const char* path, void*) {
    // Makes the last folder of the path, and fails if it exists. For a user file's path the
    // folders above have already been made by HostPathForWrite.
    return path && ::mkdir(compat::HostPathForWrite(path).c_str(), 0755) == 0;
}
BOOL RemoveDirectoryA(const char* path) { return path && ::rmdir(compat::HostPathForWrite(path).c_str()) == 0; }
// Resolves as a write, so while a user folder is in use, deleting a user file never reaches the
// copy shipped in the program folder.
BOOL DeleteFileA(const char* path) { return path && ::unlink(compat::HostPathForWrite(path).c_str()) == 0; }
BOOL MoveFileA(const char* from, const char* to) {
    if (!from || !to) return FALSE;
    const std::string dst = compat::HostPathForWrite(to);
    // Needed because POSIX rename silently replaces an existing file.
    if (Exists(dst)) return FALSE;  // MoveFile never replaces
    return ::rename(compat::HostPathForWrite(from).c_str(), dst.c_str()) == 0;
}
BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    if (!from || !to) return FALSE;
    const std::string src = compat::HostPathForWrite(from), dst = compat::HostPathForWrite(to);
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && Exists(dst)) return FALSE;
    if (::rename(src.c_str(), dst.c_str()) != 0) return FALSE;
    if (flags & MOVEFILE_WRITE_THROUGH) {  // the folder entry reaches the disk
        const size_t slash = dst.find_last_of('/');
        // The folder holding the target: "." for a bare name, "/" for a file directly under the
        // root, where cutting at the slash would leave an empty string.
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : dst.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // A failed sync does not change the result, as the rename has already taken place.
        if (fd >= 0) ::fsync(fd), ::close(fd);
    }
    return TRUE;
}
BOOL GetDiskFreeSpaceExA(const char* folder, uint64_t* freeToCaller, uint64_t* total, uint64_t* totalFree) {
    struct statvfs st;
    std::string p = compat::HostPath(folder && *folder ? folder : ".");
    if (p.empty()) p = ".";
    if (::statvfs(p.c_str(), &st) != 0) return FALSE;
    // f_bavail leaves out blocks reserved for the superuser, which f_bfree includes. Counts are in
    // units of f_frsize: 1000 blocks of 4096 bytes are 4096000 bytes.
    if (freeToCaller) *freeToCaller = uint64_t(st.f_bavail) * st.f_frsize;
    if (total) *total = uint64_t(st.f_blocks) * st.f_frsize;
    if (totalFree) *totalFree = uint64_t(st.f_bfree) * st.f_frsize;
    return TRUE;
}
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
    if (!from || !to) return FALSE;
    const std::string dst = compat::HostPathForWrite(to);
    if (failIfExists && Exists(dst)) return FALSE;
    // The source resolves as a read and the target as a write, so a shipped file can be copied
    // into the user folder.
    FILE* in = std::fopen(compat::HostPath(from).c_str(), "rb");
    if (!in) return FALSE;
    FILE* out = std::fopen(dst.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return FALSE;
    }
    char buf[65536];
    bool ok = true;
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        if (std::fwrite(buf, 1, n, out) != n) ok = false;
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // fclose writes out what is still buffered, so a full disk may show up here first.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

DWORD GetFileAttributesA(const char* path) {
    struct stat st;
    // Follows links, unlike the search calls, so a link reports its target's attributes and a
    // dangling one is invalid.
    if (!path || ::stat(compat::HostPath(path).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Judged by the owner's write bit, not by whether this process may write.
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) return INVALID_HANDLE_VALUE;
    std::string p = pattern;
    for (char& c : p)
        if (c == '\\') c = '/';
    const size_t cut = p.rfind('/');
    const std::string folderPart = cut == std::string::npos ? "" : p.substr(0, cut);
    const std::string mask = cut == std::string::npos ? p : p.substr(cut + 1);
    auto* f = new FindObject;
    f->folder = folderPart.empty() ? (cut == 0 ? "/" : "") : compat::HostPath(folderPart.c_str());
    DIR* d = ::opendir(f->folder.empty() ? "." : f->folder.c_str());
    if (d) {
        while (dirent* e = ::readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            // "*.*" matches every name on Windows, with or without a dot.
            if (mask == "*.*" || ::fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) == 0) f->names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    // readdir gives no particular order, so sorting makes the results come out the same way each
    // time, by byte value with capitals before lowercase.
    std::sort(f->names.begin(), f->names.end());
    // A folder that cannot be opened and a mask that matches nothing both end here. The object is
    // not registered yet, so it is deleted directly.
    if (!FillFind(f, data)) {
        delete f;
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard<std::mutex> g(gLock);
    gFinds.insert(f);
    return f;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    FindObject* f = nullptr;
    {
        std::lock_guard<std::mutex> g(gLock);
        if (gFinds.count(find)) f = static_cast<FindObject*>(find);
    }
    return f && data && FillFind(f, data);
}

// Refuses file handles, which FileHandleClose would accept and close. The inner block releases
// gLock before that call, since it locks the same non-recursive mutex again.
BOOL FindClose(HANDLE find) {
    {
        std::lock_guard<std::mutex> g(gLock);
        if (!gFinds.count(find)) return FALSE;
    }
    return compat::FileHandleClose(find);
}

FILE* WinFopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    int flags = 0;
    const bool both = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r': flags = both ? O_RDWR : O_RDONLY; break;
        // O_TRUNC has to be given here, because fdopen does not empty the file for "w" as fopen
        // does.
        case 'w': flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: errno = EINVAL; return nullptr;
    }
    // Only a plain read may fall back to the shipped file; "r+" can write and so resolves to the
    // user's copy.
    const std::string host = mode[0] == 'r' && !both ? compat::HostPath(path) : compat::HostPathForWrite(path);
    const int fd = OpenRegular(host, flags, 0644);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, mode);
    // A failed fdopen leaves the descriptor with this function; on success the caller's fclose
    // closes it. The stream is not in gFiles, so it is no handle for ReadFile or CloseHandle.
    if (!f) ::close(fd);
    return f;
}
