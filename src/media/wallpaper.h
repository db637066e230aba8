// The gallery's wallpaper files, shared by the game (which unlocks them) and the media builder
// (which writes them): their names, the folder and the keystream they are shipped under.
//
// A wallpaper is a BMP file of at least 128 KB, shipped under its name with the last letter an
// underscore ("01.temo.bm_"), its first 64 KB XORed word by word (little-endian) with a
// keystream: a reflected CRC register, started at kWallpaperKeyStart, takes in byte 65536 + w
// and is stepped eight times before word w is XORed with it. The bytes the register takes in are
// never changed, so the same pass scrambles and descrambles.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int WALLPAPER_COUNT = 67;
constexpr int WALLPAPER_SCRAMBLED_BYTES = 65536;  // the first half of the first 128 KB is scrambled
constexpr char WALLPAPER_FOLDER[] = "media\\bg_xga\\";
constexpr uint32_t kWallpaperKeyStart = 0x6D2B79F5u, kWallpaperKeyPolynomial = 0x82F63B78u;

// The pictured characters of picture index 0..66 (joined by '_'; a hyphen inside the small
// variant's name), the middle of its wallpaper name.
inline constexpr const char* kWallpaperSubjects[WALLPAPER_COUNT] = {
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

// The wallpaper file name of picture index ("NN.subjects.bmp"), or null outside 0..66.
inline const char* WallpaperName(int index, char* out, size_t size) {
    if (index < 0 || index >= WALLPAPER_COUNT) return nullptr;
    std::snprintf(out, size, "%02d.%s.bmp", index + 1, kWallpaperSubjects[index]);
    return out;
}

// The keystream over the first 128 KB of image (its own inverse).
inline void WallpaperKeystreamApply(uint8_t* image) {
    uint32_t reg = kWallpaperKeyStart;
    const uint8_t* key = image + WALLPAPER_SCRAMBLED_BYTES;
    for (int w = 0; w < WALLPAPER_SCRAMBLED_BYTES / 4; ++w) {
        reg ^= key[w];
        for (int b = 0; b < 8; ++b) reg = (reg >> 1) ^ ((reg & 1) ? kWallpaperKeyPolynomial : 0u);
        uint8_t* p = image + 4 * w;
        const uint32_t v = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) ^ reg;
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
    }
}
