// The gallery's rules without its screen: the unlock rules of the 67 pictures and the wallpaper
// files each unlocked picture makes usable. A wallpaper ships scrambled under its bmp name with
// the last letter an underscore; unlocking writes the descrambled picture to the bmp name
// through a temporary file and a rename, then removes the scrambled file, so a stop at any
// point never leaves a picture scrambled twice or half written.
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/title/extras.h"
#include "win/api/datafile.h"

#include "src/korun/krdeterm.h"

namespace {
// {hours, character (128 none), demo mask, kind, story record, cleared character}
struct UnlockRule {
    int8_t hours;
    uint8_t character;
    uint16_t demoMask;
    int8_t kind, story, cleared;
};
constexpr UnlockRule R(int h, int c, int mask = 0, int kind = 0, int story = -1, int cleared = -1) {
    return {int8_t(h), uint8_t(c), uint16_t(mask), int8_t(kind), int8_t(story), int8_t(cleared)};
}
constexpr int N = 128;
const UnlockRule kRules[GALLERY_PICTURES] = {
    R(4, 0), R(4, 0), R(4, 0), R(4, 1), R(4, 1), R(4, 1), R(4, 2), R(4, 2), R(4, 2), R(4, 3), R(4, 3), R(4, 3),
    R(4, 7), R(4, 7), R(4, 4), R(4, 4), R(4, 4), R(4, 5), R(4, 5), R(4, 6), R(4, 6),
    R(4, N, 0x2), R(4, N, 0x4), R(4, N, 0x4), R(4, N, 0x10), R(4, N, 0x20), R(4, N, 0x80), R(4, N, 0x80),
    R(4, N, 0x100), R(4, N, 0x100), R(4, N, 0x400), R(4, N, 0x800), R(4, N, 0x800), R(4, N, 0x2000),
    R(4, N, 0x2000), R(4, N, 0x4000),
    R(5, N, 0, 1, 0), R(5, N, 0, 1, 1), R(5, N, 0, 1, 2), R(5, N, 0, 1, 3), R(5, N, 0, 1, 4), R(5, N, 0, 1, 5),
    R(5, N, 0, 1, 6), R(5, N, 0, 1, 7),
    R(5, N, 0, 1, 0), R(6, N, 0, 3), R(5, N, 0, 1, 7), R(5, N, 0, 1, 3), R(5, N, 0, 1, 3),
    R(6, N, 0, 4), R(6, N, 0, 4), R(6, N, 0, 4), R(6, N, 0, 4),
    R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N),
    R(0, N), R(6, N, 0, 3),
};

// The keystream: a reflected CRC register stepped over the second half's bytes.
constexpr uint32_t kKeyStart = 0x6D2B79F5u, kKeyPolynomial = 0x82F63B78u;

// The clear byte is read as flags, bit 0x10 "cleared with this character", by kind 2 as by
// kind 3: an equality test would miss a clear once any other bit of the byte is set.
bool Cleared(const GameRecord& g, int character) { return (g.cleared[character] & 0x10) != 0; }

const char* const kSubjects[GALLERY_PICTURES] = {
    "temo", "temo", "temo", "novi", "novi", "novi", "brexa", "brexa", "brexa", "marvet", "marvet", "marvet",
    "tinno-marv", "tinno-marv", "dru", "dru", "dru", "yelva", "yelva", "boske", "boske",
    "boss1a", "boss1b", "boss1b", "boss2a", "boss2b", "boss3a", "boss3a", "boss3b", "boss3b", "boss4a", "boss4b",
    "boss4b", "boss5a", "boss5a", "boss5b",
    "temo", "novi", "brexa", "marvet", "dru", "yelva", "boske", "tinno-marv",
    "temo_novi", "all", "tinno-marv_boske", "marvet_dru", "marvet_yelva", "brexa_novi", "temo_brexa", "dru_yelva",
    "boske_novi",
    "temo", "novi", "brexa", "marvet", "dru", "yelva", "boske", "tinno-marv", "temo_novi", "brexa_marvet",
    "dru_yelva", "boske_tinno-marv", "all", "pop",
};
}  // namespace

bool GalleryUnlockRule(int picture) {
    const GameRecord* g = GameRecordCurrent;
    if (!g || picture < 0 || picture >= GALLERY_PICTURES) return false;
    const UnlockRule& r = kRules[picture];
    if (GamePlayFrames >= uint32_t(r.hours) * 216000u) return true;
    if (r.character != 128 && r.character < 8 && g->chosen[r.character]) return true;
    uint16_t seen = 0;
    for (uint16_t w : g->demoSeen) seen = uint16_t(seen | w);
    if (r.demoMask & seen) return true;
    switch (r.kind) {
    case 1: return r.story >= 0 && r.story < 35 && (g->demoSeen[r.story] & 0x8000) != 0;
    case 2: return r.cleared >= 0 && r.cleared < 8 && Cleared(*g, r.cleared);
    case 3:
        for (int c = 0; c < 7; ++c)
            if (!Cleared(*g, c)) return false;
        return true;
    case 4: return g->furthestSection > 10;
    default: return false;
    }
}

int GalleryUnlockUpdate() {
    GameRecord* g = GameRecordCurrent;
    if (!g) return 0;
    int n = 0;
    for (int k = 0; k < GALLERY_PICTURES; ++k)
        if (g->gallerySeen[k] == 0 && GalleryUnlockRule(k)) {
            g->gallerySeen[k] = 1;
            ++n;
        }
    return n;
}

void GalleryKeystreamApply(uint8_t* image) {
    uint32_t reg = kKeyStart;
    const uint8_t* key = image + GALLERY_SCRAMBLED_BYTES;
    for (int w = 0; w < GALLERY_SCRAMBLED_BYTES / 4; ++w) {
        reg ^= key[w];
        for (int b = 0; b < 8; ++b) reg = (reg >> 1) ^ ((reg & 1) ? kKeyPolynomial : 0u);
        uint8_t* p = image + 4 * w;
        const uint32_t v = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) ^ reg;
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
    }
}

const char* GalleryWallpaperName(int index, char* out, size_t size) {
    if (index < 0 || index >= GALLERY_PICTURES) return nullptr;
    std::snprintf(out, size, "%02d.%s.bmp", index + 1, kSubjects[index]);
    return out;
}

int GalleryFileDescramble(const char* from, const char* to) {
    const int32_t size = FileGetSize(from, 0);
    if (size < 2 * GALLERY_SCRAMBLED_BYTES) return -1;
    std::vector<uint8_t> image(size_t(size) + 1);
    if (FileReadPrefix(from, image.data(), image.size()) != size) return -1;
    image.pop_back();
    GalleryKeystreamApply(image.data());
    return FileWriteReplace(to, image.data(), image.size()) ? 0 : -1;
}

int GalleryWallpaperUnlock(int index, const char* folder) {
    char name[64], bmp[DATAFILE_PATH_MAX], scrambled[DATAFILE_PATH_MAX];
    if (!GalleryWallpaperName(index, name, sizeof name)) return -1;
    PathJoin(bmp, folder ? folder : GALLERY_WALLPAPER_FOLDER, name);
    std::memcpy(scrambled, bmp, sizeof bmp);
    scrambled[std::strlen(scrambled) - 1] = '_';
    if (FileExists(bmp)) {
        // Unlocked before: a scrambled copy left by a stop after the rename goes now.
        if (FileExists(scrambled)) FileDelete(scrambled);
        return 1;
    }
    if (GalleryFileDescramble(scrambled, bmp) != 0) return -1;
    FileDelete(scrambled);
    return 0;
}
