// Reading what a headless run leaves behind: its trace file (one line per game frame, the
// columns vk_headless --help lists) and its PNG pictures.
#pragma once
#include <png.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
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
        out.push_back(t);
    }
    return out;
}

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
