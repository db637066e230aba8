// The ".kar" archive writer.
//
// Layout (little-endian; offsets from the start of the file):
//   0   4       signature "KAR\0" (not read by the game)
//   4   u16     flags: 1 entries found by name, 2 hashed name directory, 4 lower-case names
//   6   u16     entry count n
//   8   4 x n   offset of each entry
//   [hashed only] 2n slots {u16 hash, u16 offset of a name record from the end of the slots},
//       then the name records {u16 entry index, u16 0, NUL-terminated name}
//   entries: 12-byte 8.3 name, u32 file id, u32 stored size, data (with id bit 31:
//       u32 unpacked size, then raw DEFLATE)
#include <cctype>
#include <cstdio>

#include "src/media/mediaid.h"
#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

std::string NameForm83(const std::string& name) {
    std::string low;
    for (char c : name) low += char(std::tolower(static_cast<unsigned char>(c)));
    const size_t dot = low.find('.');
    std::string base = low.substr(0, dot).substr(0, 8);
    std::string out = base + std::string(8 - base.size(), ' ');
    if (dot != std::string::npos) out += low.substr(dot);
    out = out.substr(0, 12);
    return out + std::string(12 - out.size(), ' ');
}

uint16_t NameHash(const std::string& key) {
    int h = 101 * int(key.size());
    for (char c : key) h += static_cast<signed char>(c);
    return uint16_t(h & 0xFFFF);
}

Bytes ArchiveBuild(uint32_t flags, const std::vector<ArchiveEntry>& entries) {
    const uint32_t n = uint32_t(entries.size());
    Bytes dir;
    if (flags & KAR_HASHED) {
        const uint32_t slots = 2 * n;
        std::vector<std::pair<uint16_t, uint16_t>> table(slots, {0, 0});
        std::vector<bool> used(slots, false);
        Bytes names;
        for (uint32_t i = 0; i < n; ++i) {
            std::string key = entries[i].name;
            if (flags & KAR_LOWER)
                for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
            const uint16_t h = NameHash(key);
            uint32_t s = h % slots;
            while (used[s]) s = (s + 1) % slots;
            used[s] = true;
            if (names.size() > 0xFFFF) std::fprintf(stderr, "mkmedia: name records pass 64 KB\n");
            table[s] = {h, uint16_t(names.size())};
            PutU16(names, i);
            PutU16(names, 0);
            PutBytes(names, key.c_str(), key.size() + 1);
        }
        for (auto [h, off] : table) {
            PutU16(dir, h);
            PutU16(dir, off);
        }
        dir.insert(dir.end(), names.begin(), names.end());
    }
    Bytes out;
    PutBytes(out, "KAR", 4);
    PutU16(out, flags & 0xFFF7);  // bit 3 is the game's keep mark
    PutU16(out, n);
    const size_t tableAt = out.size();
    out.resize(out.size() + 4 * n);
    out.insert(out.end(), dir.begin(), dir.end());
    for (uint32_t i = 0; i < n; ++i) {
        while (out.size() % 4) out.push_back(0);
        const uint32_t at = uint32_t(out.size());
        for (int k = 0; k < 4; ++k) out[tableAt + 4 * i + k] = uint8_t(at >> (8 * k));
        const ArchiveEntry& e = entries[i];
        const std::string form = NameForm83(e.name);
        PutBytes(out, form.data(), 12);
        PutU32(out, e.id);
        Bytes data;
        if (e.id & 0x80000000u) {
            PutU32(data, uint32_t(e.data.size()));
            const Bytes z = DeflateRaw(e.data);
            data.insert(data.end(), z.begin(), z.end());
        } else {
            data = e.data;
        }
        PutU32(out, uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

namespace {
// Kind "text": the row's "text" parameter as bytes (small data and tests).
bool TextKind(const Row&, const Params& p, Bytes* out) {
    const std::string t = p.Str("text");
    out->assign(t.begin(), t.end());
    return true;
}
}  // namespace
MKMEDIA_KIND("text", TextKind);

}  // namespace mkmedia
