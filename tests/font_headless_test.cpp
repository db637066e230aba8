// The FPS text of the real program's screen (-fps), from a headless run's picture.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadPng(const std::string& file, int* w, int* h, Bytes* rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba->data(), 0, nullptr)) return false;
    *w = int(img.width);
    *h = int(img.height);
    return true;
}

TEST(FontScreen, FpsOptionShowsTheFrameRateAtTheTopRight) {
    for (bool fps : {true, false}) {
        const std::string exe = ProgramFolder(fps ? "font_fps_on" : "font_fps_off", true);
        const std::string dir = exe.substr(0, exe.rfind('/'));
        const std::string shot = dir + "/shot.png";
        const HeadlessResult r =
            RunHeadless("--frames 40 --shot 30:'" + shot + "'" + (fps ? " -- -fps" : ""), dir + "/lock", exe);
        ASSERT_TRUE(r.ran()) << r.output;
        int w = 0, h = 0;
        Bytes px;
        ASSERT_TRUE(ReadPng(shot, &w, &h, &px));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        auto lum = [&](int x, int y) {
            const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            return (p[0] + p[1] + p[2]) / 3;
        };
        int lit = 0, minX = w, minY = h, maxY = -1, brightest = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 480; x < 640; ++x)
                if (lum(x, y) > 96) {
                    ++lit;
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    brightest = std::max(brightest, lum(x, y));
                }
        std::filesystem::remove_all(dir);
        if (!fps) {
            EXPECT_EQ(lit, 0);
            continue;
        }
        // White text of the small font: its first character at 544 (or one cell on, for a
        // rate below 10), one line 4 to 19 pixels down.
        EXPECT_GT(lit, 40);
        EXPECT_GE(brightest, 230);
        EXPECT_GE(minX, 544);
        EXPECT_LE(minX, 544 + 8 + 4);
        EXPECT_GE(minY, 4);
        EXPECT_LE(minY, 8);
        EXPECT_LE(maxY, 4 + 15);
        // The rest of the screen stays dark (the start-up logo's word, still fading in, lies
        // across the middle).
        EXPECT_LT(lum(320, 440), 16);
    }
}

}  // namespace
