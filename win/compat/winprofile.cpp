#include "win/compat/winprofile.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "win/compat/windows.h"
#include "win/compat/winfile.h"

namespace {

constexpr size_t kLineMax = 4095;

std::string HostPath(const char* file) {
    std::string p(file ? file : "");
    for (auto& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The file's lines without their line ends; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path, bool* exists = nullptr) {
    std::vector<std::string> lines;
    FILE* f = path.empty() ? nullptr : WinFopen(path.c_str(), "rb");  // a regular file only, never waited on
    if (exists) *exists = f != nullptr;
    if (!f) return lines;
    std::string cur;
    bool any = false;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        any = true;
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(std::move(cur));
            cur.clear();
            any = false;
        } else if (cur.size() < kLineMax) {
            cur.push_back(char(c));
        }
    }
    if (any) {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        lines.push_back(std::move(cur));
    }
    std::fclose(f);
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The section's name when the line is a section header.
bool SectionName(std::string_view line, std::string_view* name) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and the value when the line is "key=value".
bool KeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(line.substr(0, eq));
    *value = Trim(line.substr(eq + 1));
    return true;
}

// Index of the key's line, or -1; `sectionEnd` gets the index after the section's last
// non-empty line (or -1 when the section is absent).
long FindKey(const std::vector<std::string>& lines, std::string_view section,
             std::string_view key, long* sectionStart, long* sectionEnd) {
    bool in = false;
    long found = -1;
    *sectionStart = *sectionEnd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i], &name)) {
            if (in) break;  // the first section of that name is the one used
            in = SameName(name, section);
            if (in) *sectionStart = *sectionEnd = long(i) + 1;
            continue;
        }
        if (!in) continue;
        if (!Trim(lines[i]).empty()) *sectionEnd = long(i) + 1;
        std::string_view k, v;
        if (found < 0 && !key.empty() && KeyValue(lines[i], &k, &v) && SameName(k, key))
            found = long(i);
    }
    return found;
}

// The lines of the file as last read, kept while the file is the same one, unchanged: a run of
// reads (one per key) costs one read of the file. A file changed meanwhile (by this program or
// another) differs in its inode, size or change time and is read again. File times are coarse
// (a few milliseconds), so a file changed within the last two seconds before it was read could
// change again unseen: such a file is not kept.
struct CachedFile {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime {}, ctime {};
    bool settled = false;  // last changed at least two seconds before it was read
    std::vector<std::string> lines;
};
std::mutex gCacheLock;
CachedFile gCache;
uint64_t gFileReads = 0;

bool SameState(const CachedFile& c, const std::string& path, const struct stat& st) {
    return c.settled && c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
           c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           c.ctime.tv_sec == st.st_ctim.tv_sec && c.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// The file's lines for a read (under gCacheLock): empty when it cannot be read, or when it is
// larger than compat::kProfileFileMax (refused with one message per state of the file).
const std::vector<std::string>& LinesForRead(const std::string& path) {
    static const std::vector<std::string> kNone;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        gCache = CachedFile{};
        return kNone;
    }
    if (SameState(gCache, path, st)) return gCache.lines;
    gCache = CachedFile{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, false, {}};
    if (uint64_t(st.st_size) > compat::kProfileFileMax) {
        std::fprintf(stderr, "%s is %lld bytes, more than a settings file holds; it is not read and the defaults are used\n",
                     path.c_str(), static_cast<long long>(st.st_size));
        return gCache.lines;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    gCache.settled = now.tv_sec - st.st_mtim.tv_sec >= 2;
    ++gFileReads;
    gCache.lines = ReadLines(path);
    return gCache.lines;
}

// Through a temporary file of its own beside the file (made exclusively, never through a
// link, with the replaced file's mode), renamed over it once written whole.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    struct stat st;
    const int mode = ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    std::string tmp;
    HANDLE h = compat::TempFileCreate(path, mode, &tmp);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    DWORD written = 0;
    bool ok = text.empty() || (WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size());
    ok = CloseHandle(h) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                               char* buffer, DWORD size, const char* file) {
    if (!buffer || size == 0) return 0;
    std::string value = def ? def : "";
    if (section && key) {
        std::lock_guard<std::mutex> hold(gCacheLock);
        const std::vector<std::string>& lines = LinesForRead(HostPath(file));
        long s, e;
        long at = FindKey(lines, section, key, &s, &e);
        if (at >= 0) {
            std::string_view k, v;
            KeyValue(lines[size_t(at)], &k, &v);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
        }
    }
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return DWORD(n);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file) {
    char buf[64];
    // A sentinel that no value can hold tells a missing key from a present one.
    static const char kAbsent[] = "\x01";
    GetPrivateProfileStringA(section, key, kAbsent, buf, sizeof buf, file);
    if (std::strcmp(buf, kAbsent) == 0) return UINT(def);
    const char* p = buf;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll;
    }
    return UINT(neg ? -v : v);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
    if (!section) return FALSE;
    std::string path = HostPath(file);
    if (path.empty()) return FALSE;
    std::lock_guard<std::mutex> hold(gCacheLock);
    gCache = CachedFile{};  // whatever happens to the file now, the next read reads it again
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) > compat::kProfileFileMax) return FALSE;
    auto lines = ReadLines(path);
    long s, e;
    long at = FindKey(lines, section, key ? key : "", &s, &e);
    if (!key) {  // delete the section
        if (s < 0) return TRUE;
        size_t first = size_t(s) - 1, last = size_t(s);
        while (last < lines.size()) {
            std::string_view n;
            if (SectionName(lines[last], &n)) break;
            ++last;
        }
        lines.erase(lines.begin() + long(first), lines.begin() + long(last));
        return WriteLines(path, lines) ? TRUE : FALSE;
    }
    if (!value) {  // delete the key
        if (at < 0) return TRUE;
        lines.erase(lines.begin() + at);
        return WriteLines(path, lines) ? TRUE : FALSE;
    }
    std::string line = std::string(key) + "=" + value;
    if (at >= 0) {
        lines[size_t(at)] = line;
    } else if (s >= 0) {
        lines.insert(lines.begin() + e, line);
    } else {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(line);
    }
    return WriteLines(path, lines) ? TRUE : FALSE;
}

namespace compat {
uint64_t ProfileFileReads() {
    std::lock_guard<std::mutex> hold(gCacheLock);
    return gFileReads;
}
}  // namespace compat
