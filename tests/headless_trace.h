// Reading what a headless run leaves behind: its trace file (one line per game frame, the
// columns vk_headless --help lists) and its PNG pictures.
#pragma once
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

inline std::string HeadlessReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One trace line: frame, scene row, stage, section, background position, slot 1 (entry x y score
// lives bombs tension), slot 2 (the same), the krRand draw count, enemies, enemy bullets, player shots,
// effects, particles (the hash is left out).
struct TraceFrame {
    long frame = -1, row = 0, stage = 0, section = 0, position = -1, entry = 0, x = 0, y = 0, score = 0, lives = 0,
         bombs = 0, enemies = 0, bullets = 0, shots = 0, effects = 0, particles = 0;
    long entry2 = 0, bombs2 = 0;  // slot 2's entry state and bombs
};

inline std::vector<TraceFrame> HeadlessTrace(const std::string& text) {
    std::vector<TraceFrame> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::vector<std::string> f;
        for (std::string w; l >> w;) f.push_back(w);
        if (f.size() != 26u) continue;
        auto n = [&](int i) { return std::stol(f[size_t(i)]); };
        TraceFrame t;
        t.frame = n(0), t.row = n(1), t.stage = n(2), t.section = n(3), t.position = n(4);
        t.entry = n(5), t.x = n(6), t.y = n(7), t.score = n(8), t.lives = n(9), t.bombs = n(10);
        t.enemies = n(20), t.bullets = n(21), t.shots = n(22), t.effects = n(23), t.particles = n(24);
        t.entry2 = n(12), t.bombs2 = n(17);
        out.push_back(t);
    }
    return out;
}

struct HeadlessRgb {
    int r, g, b;
};

// An RGB picture read from a PNG file.
struct HeadlessPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool Load(const std::string& path) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
        img.format = PNG_FORMAT_RGB;
        px.resize(PNG_IMAGE_SIZE(img));
        w = int(img.width);
        h = int(img.height);
        return png_image_finish_read(&img, nullptr, px.data(), 0, nullptr) != 0;
    }
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
    HeadlessRgb Colour(int x, int y) const {
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2]};
    }
    // The pixels of the rectangle [x0, x1) x [y0, y1), cut to the picture, that pass `pred`
    // (given the pixel's r, g, b bytes, or its HeadlessRgb).
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                if constexpr (std::is_invocable_v<Pred, HeadlessRgb>) n += pred(Colour(x, y)) ? 1 : 0;
                else n += pred(At(x, y)) ? 1 : 0;
            }
        return n;
    }
    // The pixels of the rectangle [x0, x1) x [y0, y1) that differ from the same pixel of `other`
    // by more than `by` in some channel.
    int Differing(const HeadlessPicture& other, int x0, int y0, int x1, int y1, int by) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t *a = At(x, y), *b = other.At(x, y);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(a[c]) - int(b[c])) > by) {
                        ++n;
                        break;
                    }
            }
        return n;
    }
};

// One record of a --enemies list: id, hp, and its parts' field positions (Fixed8) and radii.
struct HeadlessEnemy {
    long id = 0, hp = 0;
    struct Part { long x = 0, y = 0, radius = 0; };
    std::vector<Part> parts;
    bool small() const { return id >= 10000; }  // the small-enemy id counter starts there
};

inline std::vector<HeadlessEnemy> HeadlessEnemies(const std::string& text) {
    std::vector<HeadlessEnemy> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        HeadlessEnemy e;
        long flags = 0, count = 0;
        if (!(l >> e.id >> e.hp >> flags >> count)) continue;
        for (long i = 0; i < count; ++i) {
            HeadlessEnemy::Part p;
            long partFlags = 0;
            if (!(l >> p.x >> p.y >> p.radius >> partFlags)) break;
            e.parts.push_back(p);
        }
        out.push_back(e);
    }
    return out;
}

// Where a field position (Fixed8, as the trace and the enemy lists give it) is seen in the
// headless runner's 640 x 480 picture: the field stands upright in the middle, three quarters
// of a pixel to a field pixel, +y up the screen.
inline int HeadlessScreenX(long fieldX) { return int(320.0 + double(fieldX) / 256.0 * 0.7758); }
inline int HeadlessScreenY(long fieldY) { return int(240.0 - double(fieldY) / 256.0 * 0.7758); }
