// mkmedia OUT: writes the whole placeholder media tree into the folder OUT.
// mkmedia --readerr-inc FILE: writes the built-in read-error picture as a C++ array include.
// mkmedia --font-inc FILE: writes the built-in font pages and glyph tables as a C++ include.
// mkmedia --icon FILE: writes the program's icon (a PNG) for the desktop entry.
#include "tools/mkmedia/mkmedia.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "src/media/mediaid.h"
#include "tools/mkmedia/zraw.h"

namespace mkmedia {

namespace {

// Builds a media tree from compiled-in tables, or one built-in include or icon when a flag asks
// for it. Kind and generator functions add themselves to two registries through static registrar
// objects before main runs. BuildTree then packs the archive rows, writes the loose files and runs
// the whole-tree generators, in that order. MakeRow is the one path from a row to its bytes, and
// generators reach it through RowFind and RowMake. A failure is reported and remembered while the
// build goes on, so one run shows as many faults as it can and still exits with 1.
std::map<std::string, KindFn>& Kinds() {
    // A local static is made on first use, so a registrar in another source file may run before
    // this file's own statics exist. A plain global map could be used before its construction.
    static std::map<std::string, KindFn> kinds;
    return kinds;
}
std::vector<std::pair<std::string, GeneratorFn>>& Generators() {
    static std::vector<std::pair<std::string, GeneratorFn>> gens;
    return gens;
}

struct ArchiveRow {
    const char* symbol;
    const char* file;
    uint32_t flags;
};

const ArchiveRow kArchives[] = {
#define MEDIA_ARCHIVE(sym, file, flags) {#sym, file, flags},
#include "src/media/archives.def"
#undef MEDIA_ARCHIVE
};

// Both table macros fill the same struct: a null archive marks a loose file, and BuildTree picks
// its pass by that.
const Row kRows[] = {
#define MEDIA_ENTRY(sym, archive, name, id, kind, params) {#sym, KAR_##archive, name, id, kind, params},
#define MEDIA_FILE(sym, path, kind, params) {#sym, nullptr, path, 0, kind, params},
#include "src/media/entries.def"
#undef MEDIA_ENTRY
#undef MEDIA_FILE
};

bool MakeRow(const Row& row, Bytes* out) {
    auto it = Kinds().find(row.kind);
    // Kinds are matched by text at run time, so a misspelt kind, or one whose source file is not
    // linked in, shows up here and not at compile time.
    if (it == Kinds().end()) {
        std::fprintf(stderr, "mkmedia: %s: no generator of kind \"%s\"\n", row.symbol, row.kind);
        return false;
    }
    if (!it->second(row, Params(row.params), out)) {
        std::fprintf(stderr, "mkmedia: %s: the \"%s\" generator failed\n", row.symbol, row.kind);
        return false;
    }
    return true;
}

// A loose file whose extension begins with 'z' is stored as u32 unpacked size + raw DEFLATE.
bool LooseIsPacked(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t sep = path.find_last_of("/\\");
    return dot != std::string::npos && (sep == std::string::npos || dot > sep) && dot + 1 < path.size() &&
           (path[dot + 1] == 'z' || path[dot + 1] == 'Z');
}

bool BuildTree(const std::string& root) {
    bool ok = true;
    for (const ArchiveRow& a : kArchives) {
        std::vector<ArchiveEntry> entries;
        for (const Row& r : kRows) {
            if (!r.archive || std::strcmp(r.archive, a.file) != 0) continue;
            // Names are compared in their 8.3 form, not as typed, because two different spellings
            // may come to the same form. A clash fails the run, but the row is still made so that
            // its own errors are printed too.
            for (const ArchiveEntry& e : entries)
                if (e.id == r.id || NameForm83(e.name) == NameForm83(r.name)) {
                    std::fprintf(stderr, "mkmedia: %s: id or name used twice in %s\n", r.symbol, a.file);
                    ok = false;
                }
            ArchiveEntry e{r.name, r.id, {}};
            if (!MakeRow(r, &e.data)) {
                ok = false;
                continue;
            }
            entries.push_back(std::move(e));
        }
        // The write stands before "&& ok": the other way round, an earlier failure would skip it.
        ok = WriteFile(root + "/cdimg/" + a.file, ArchiveBuild(a.flags, entries)) && ok;
    }
    for (const Row& r : kRows) {
        if (r.archive) continue;
        Bytes data;
        if (!MakeRow(r, &data)) {
            ok = false;
            continue;
        }
        if (LooseIsPacked(r.name)) {
            Bytes packed;
            // The unpacked size must be written before data is replaced by the packed bytes below.
            PutU32(packed, uint32_t(data.size()));
            const Bytes z = DeflateRaw(data);
            packed.insert(packed.end(), z.begin(), z.end());
            data = std::move(packed);
        }
        ok = WriteFile(root + "/" + r.name, data) && ok;
    }
    // Generators run in the order they registered, which the language does not fix between source
    // files, so one must not count on another's output. The table files are already written by
    // now.
    for (const auto& [name, fn] : Generators()) {
        if (!fn(root)) {
            std::fprintf(stderr, "mkmedia: generator %s failed\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

const Row* RowFind(const std::string& symbol) {
    for (const Row& r : kRows)
        if (symbol == r.symbol) return &r;
    return nullptr;
}
bool RowMake(const Row& row, Bytes* out) { return MakeRow(row, out); }

// ---- registries ----
KindRegistrar::KindRegistrar(const char* kind, KindFn fn) { Kinds()[kind] = fn; }
// Generators are appended, so two of one name both run; a kind registered twice keeps the later
// function.
GeneratorRegistrar::GeneratorRegistrar(const char* name, GeneratorFn fn) { Generators().emplace_back(name, fn); }

// ---- parameters ----
Params::Params(const char* text) {
    const std::string s = text ? text : "";
    size_t i = 0;
    // Each pass takes one word. For shape=disc label="two words" the first pass stores shape as
    // disc and stops at the blank; the second skips the blank, sees the quote and stores the text
    // between the quotes.
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const size_t eq = s.find('=', i);
        if (i >= s.size() || eq == std::string::npos) break;
        const std::string key = s.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        if (i < s.size() && s[i] == '"') {
            const size_t end = s.find('"', i + 1);
            // An unclosed quote takes the rest of the text.
            value = s.substr(i + 1, (end == std::string::npos ? s.size() : end) - i - 1);
            i = end == std::string::npos ? s.size() : end + 1;
        } else {
            const size_t end = s.find(' ', i);
            value = s.substr(i, (end == std::string::npos ? s.size() : end) - i);
            i = end == std::string::npos ? s.size() : end;
        }
        // A repeated key keeps its last value.
        values_[key] = value;
    }
}
std::string Params::Str(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
// Base 0 lets the prefix choose: "16" and "0x10" both give 16, but "010" gives 8. The fallback is
// for a missing key; text that is no number gives 0.
int Params::Int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : int(std::strtol(it->second.c_str(), nullptr, 0));
}
// The digits are hexadecimal without needing a prefix, and the mask drops anything above 24 bits:
// "80ff8000" gives 0xFF8000.
uint32_t Params::Rgb(const std::string& key, uint32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : uint32_t(std::strtoul(it->second.c_str(), nullptr, 16)) & 0xFFFFFF;
}

// ---- helpers ----
void PutU8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
void PutU16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
void PutBytes(Bytes& b, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    b.insert(b.end(), p, p + size);
}

Bytes DeflateRaw(const Bytes& data) { return ZlibDeflateRaw(data, 9, 9); }

bool WriteFile(const std::string& path, const Bytes& data) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::error_code ec;
    const std::filesystem::path fp(p);
    // The error code keeps this call from throwing; if the folder could not be made, fopen below
    // fails and reports the path.
    if (fp.has_parent_path()) std::filesystem::create_directories(fp.parent_path(), ec);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mkmedia: cannot create %s\n", p.c_str());
        return false;
    }
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// The built-in read-error picture (defined in readerr.cpp).
Bytes ReadErrorPictureInclude();
// The built-in font pages and glyph tables (defined in font.cpp); empty when they cannot be made.
Bytes FontPagesInclude();
// The program's icon as a PNG file (defined in gallery.cpp); false when it cannot be written.
bool IconWrite(const std::string& path);

}  // namespace mkmedia

// Exit codes: 0 for success, 1 when something could not be made or written, 2 for a wrong command
// line.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--readerr-inc") == 0) {
        return mkmedia::WriteFile(argv[2], mkmedia::ReadErrorPictureInclude()) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--font-inc") == 0) {
        const mkmedia::Bytes inc = mkmedia::FontPagesInclude();
        // Empty bytes mean the pages could not be made; testing first keeps an existing include
        // from being overwritten with nothing.
        return !inc.empty() && mkmedia::WriteFile(argv[2], inc) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icon") == 0) return mkmedia::IconWrite(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmedia OUTDIR | mkmedia --readerr-inc FILE | mkmedia --font-inc FILE | mkmedia --icon FILE\n");
        return 2;
    }
    return mkmedia::BuildTree(argv[1]) ? 0 : 1;
}
