// The enemy bullets read over every stage's ground: each bullet picture's outline (its white
// hairline and dark rim) stands out at least 3:1 from the darkest and the reddest ground of the
// stages, read off frames of the real program, and no bullet is the colour of the lava.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "tests/headless_run.h"

namespace {

struct Rgb {
    float r, g, b;
};

// The bullet sheets and their cels, from the media table itself.
struct SheetRow {
    const char* symbol;
    const char* archive;
    uint32_t id;
    const char* kind;
    const char* params;
};
#define MEDIA_ENTRY(sym, archive, name, id, kind, params) {#sym, #archive, id, kind, params},
#define MEDIA_FILE(sym, path, kind, params)
const SheetRow kTamaRows[] = {
#include "src/media/tama.def"
};
#undef MEDIA_ENTRY
#undef MEDIA_FILE

float Linear(float c) {
    c /= 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Rgb c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(Rgb a, Rgb b) {
    float la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

bool ReadPng(const std::string& file, int* w, int* h, std::vector<uint8_t>* rgba) {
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

// A picture of the sheet: 32-bit top-left TGA after the ".kpt" header.
struct Sheet {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(w) + size_t(x)]; }
};
bool SheetRead(uint32_t id, Sheet* s) {
    const KRFILEENTRY* e = krFileEntrySearchByID(id);
    if (!e) return false;
    const uint32_t size = krFileEntryDataSize(e);
    std::vector<uint8_t> bytes(size);
    if (size < 12 || krFileLoadByID(id, bytes.data()) != int32_t(size)) return false;
    const uint8_t* d = bytes.data();
    const uint32_t header = uint32_t(d[4] | d[5] << 8);
    if (header + 18 > size) return false;
    const uint8_t* t = d + header;
    if (t[2] != 2 || t[16] != 32) return false;
    s->w = t[12] | t[13] << 8;
    s->h = t[14] | t[15] << 8;
    if (header + 18 + uint32_t(s->w) * uint32_t(s->h) * 4 > size) return false;
    s->argb.resize(size_t(s->w) * size_t(s->h));
    std::memcpy(s->argb.data(), t + 18, s->argb.size() * 4);
    return true;
}

Rgb Over(uint32_t argb, Rgb ground) {
    const float a = float(argb >> 24) / 255.0f;
    return {float((argb >> 16) & 255) * a + ground.r * (1 - a), float((argb >> 8) & 255) * a + ground.g * (1 - a),
            float(argb & 255) * a + ground.b * (1 - a)};
}

// The grounds: per frame, the darkest and the reddest colour of the play field (x 140..499),
// taken a little inside the extremes so that one stray pixel of a sprite does not decide it.
void Grounds(const std::vector<uint8_t>& px, int w, int h, std::vector<Rgb>* out) {
    std::vector<Rgb> field;
    for (int y = 0; y < h; y += 2)
        for (int x = 140; x < 500; x += 2) {
            const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            field.push_back({float(p[0]), float(p[1]), float(p[2])});
        }
    const size_t k = field.size() / 50;
    std::nth_element(field.begin(), field.begin() + long(k), field.end(),
                     [](Rgb a, Rgb b) { return Luminance(a) < Luminance(b); });
    out->push_back(field[k]);
    auto redness = [](Rgb c) { return c.r - std::max(c.g, c.b); };
    std::nth_element(field.begin(), field.begin() + long(k), field.end(),
                     [&](Rgb a, Rgb b) { return redness(a) > redness(b); });
    out->push_back(field[k]);
}

TEST(BulletPictures, OutlinesStandOutFromEveryStageGround) {
    // Frames of each stage's grounds: stage 1's city, stage 2's blocks and its boss arena,
    // stage 3's puzzle floor and, past its first boss, the lava.
    struct Shot {
        int stage, frame;
    } shots[] = {{1, 900}, {1, 2500}, {2, 1500}, {2, 3000}, {3, 1200}, {3, 6000}, {3, 13500}};
    const std::string dir = testing::TempDir() + "bullet_grounds_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<Rgb> grounds;
    for (int stage = 1; stage <= 3; ++stage) {
        std::string args = "--start " + std::to_string(stage) + ":3 --devflags 0x40 --logic-only --mash 100:13500:Z";
        int last = 0;
        for (const Shot& s : shots)
            if (s.stage == stage) {
                args += " --shot " + std::to_string(s.frame) + ":'" + dir + "/" + std::to_string(s.frame) + ".png'";
                last = std::max(last, s.frame);
            }
        const HeadlessResult r = RunHeadless(args + " --frames " + std::to_string(last + 1), dir + "/lock");
        ASSERT_TRUE(r.ran()) << r.output;
        for (const Shot& s : shots) {
            if (s.stage != stage) continue;
            int w = 0, h = 0;
            std::vector<uint8_t> px;
            ASSERT_TRUE(ReadPng(dir + "/" + std::to_string(s.frame) + ".png", &w, &h, &px)) << stage << " " << s.frame;
            Grounds(px, w, h, &grounds);
        }
    }
    std::filesystem::remove_all(dir);
    // The lava is there: one of the grounds is strongly red.
    EXPECT_TRUE(std::any_of(grounds.begin(), grounds.end(), [](Rgb c) { return c.r > 180 && c.g < 110 && c.b < 60; }));

    krSystemKorunInit();
    ASSERT_GE(krFileArchiveLoad("tama_vo.kar"), 0);
    int cels = 0;
    for (const SheetRow& row : kTamaRows) {
        if (std::strcmp(row.archive, "TAMA_VO") != 0) continue;  // the animations
        EXPECT_STREQ(row.kind, "bulletpic") << row.symbol;  // every bullet picture has its outline
        Sheet sheet;
        ASSERT_TRUE(SheetRead(row.id, &sheet)) << row.symbol;
        const std::string params = row.params;
        const size_t at = params.find("cels=");
        ASSERT_NE(at, std::string::npos) << row.symbol;
        std::string list = params.substr(at + 5);
        list = list.substr(0, list.find(' '));
        size_t i = 0;
        while (i < list.size()) {
            const size_t bar = std::min(list.find('|', i), list.size());
            const std::string cel = list.substr(i, bar - i);
            i = bar + 1;
            int x0 = 0, y0 = 0, cw = 0, ch = 0;
            ASSERT_EQ(std::sscanf(cel.c_str() + cel.find('@') + 1, "%d,%d,%d,%d", &x0, &y0, &cw, &ch), 4) << cel;
            ++cels;
            // No body in the lava's colours: the mean colour of the opaque middle is not red-orange.
            const uint32_t mid = sheet.At(x0 + cw / 2, y0 + ch / 2 + ch / 5);
            const float r = float((mid >> 16) & 255), g = float((mid >> 8) & 255), b = float(mid & 255);
            EXPECT_FALSE(r > 170 && g < 140 && b < 90) << row.symbol << " " << cel;
            // Along 16 rays from the centre: the first opaque pixel from outside and the three
            // inside it hold one that stands out 3:1 from each ground.
            for (int ray = 0; ray < 16; ++ray) {
                const float a = float(ray) * 0.3926991f, dx = std::cos(a), dy = std::sin(a);
                std::vector<uint32_t> outline;
                for (float t = float(std::max(cw, ch)); t >= 0 && outline.size() < 4; t -= 0.5f) {
                    const int x = int(float(cw) / 2 + dx * t), y = int(float(ch) / 2 + dy * t);
                    if (x < 0 || y < 0 || x >= cw || y >= ch) continue;
                    const uint32_t p = sheet.At(x0 + x, y0 + y);
                    if ((p >> 24) >= 128 && (outline.empty() || outline.back() != p)) outline.push_back(p);
                }
                ASSERT_FALSE(outline.empty()) << row.symbol << " " << cel << " ray " << ray;
                for (const Rgb& ground : grounds) {
                    float best = 0;
                    for (uint32_t p : outline) best = std::max(best, Contrast(Over(p, ground), ground));
                    EXPECT_GE(best, 3.0f) << row.symbol << " " << cel << " ray " << ray << " over (" << ground.r << ","
                                          << ground.g << "," << ground.b << ")";
                }
            }
        }
    }
    EXPECT_GT(cels, 10);
}

}  // namespace
