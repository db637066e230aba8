// The extra front-end screens in the real program, reached from the top menu by keys: the
// options screen (saved on EXIT, put back by a confirmed cancel, the EXTRA page behind its
// threshold), with a picture of each screen checked by probe pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "src/demo/demo.h"
#include "src/game/configdat.h"
#include "src/title/extras.h"
#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {
// START on the title at 300, then the top menu's item n (0 ARCADE .. 4 OPTION) chosen at 460.
std::string TopMenuItem(int n) {
    std::string keys = "--press 300:Return";
    for (int i = 0; i < n; ++i) keys += " --press " + std::to_string(400 + 10 * i) + ":Down";
    return keys + " --press 460:Return";
}

std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool ConfigValid(const std::vector<uint8_t>& f) {
    return f.size() == CONFIGDAT_SIZE && SaveCheckVerify(f.data(), CONFIGDAT_CHECK_OFFSET) == 0;
}

struct Folder {
    std::string exe, dir;
    explicit Folder(const std::string& name) : exe(ProgramFolder(name, true)) {
        dir = std::filesystem::path(exe).parent_path().string();
    }
    HeadlessResult Run(int frames, const std::string& keys) const {
        return RunHeadless("--frames " + std::to_string(frames) + " " + keys, dir + "/lock", exe);
    }
    std::string Config() const { return dir + "/config.dat"; }
};

// Mean of the three channels over a rectangle.
double Brightness(const HeadlessPicture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const HeadlessRgb c = p.Colour(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
            ++n;
        }
    return n ? sum / n : 0;
}

// A config.dat made by the title, with some bytes patched and its check words made again.
void PatchedConfig(const Folder& f, const std::vector<std::pair<size_t, uint8_t>>& bytes) {
    ASSERT_TRUE(f.Run(480, "--press 300:Return").ran());
    std::vector<uint8_t> file = Slurp(f.Config());
    ASSERT_TRUE(ConfigValid(file));
    for (const auto& b : bytes) file[b.first] = b.second;
    SaveCheckWords(CONFIGDAT_CHECK_OFFSET, file.data());
    Spit(f.Config(), file);
}

// The scene row, stage, section and whether a stage is active (background position) per frame,
// run-length encoded.
struct Span {
    int row, stage, section;
    bool active;
    long first, frames;
};
std::vector<Span> Spans(const std::string& trace) {
    std::vector<Span> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0;
        int row = 0, stage = 0, section = 0, bg = 0;
        l >> frame >> row >> stage >> section >> bg;
        const bool active = bg >= 0;
        if (!out.empty() && out.back().row == row && out.back().active == active) ++out.back().frames;
        else out.push_back({row, stage, section, active, frame, 1});
    }
    return out;
}

int PracticeIndexOf(int character, int type, int section) { return character * 20 + type * 10 + section; }

constexpr size_t kScreenModeByte = 32, kDifficultyByte = 23, kWaitByte = 35, kSeByte = 20, kExtraByte = 38;
constexpr size_t kPlayFramesOffset = CONFIGDAT_RECORDS_OFFSET + 20;
constexpr size_t kGameRecordOffset = CONFIGDAT_RECORDS_OFFSET + 43560;
constexpr size_t kFurthestOffset = kGameRecordOffset + 70, kPracticeOffset = kGameRecordOffset + 72;
}  // namespace

// Changed values are in force at once, written on EXIT, read back by the next start: a second
// visit that only leaves with EXIT writes the very same file.
TEST(Options, ValuesChangedAndLeftWithExitAreSavedAndSurviveAReload) {
    Folder f("opt_exit");
    // SCREEN MODE right (HORIZONTAL 2), difficulty left (EASY), WAIT right (OFF), SE VOLUME
    // held left for a while; then up to the first item and a fresh up wraps to EXIT.
    const std::string keys = TopMenuItem(4) +
                             " --press 480:Right --press 490:Down --press 500:Left --press 510:Down --press 520:Down"
                             " --press 530:Right --press 540:Down --press 550:Down --press 560:Down --press 570:Left:40"
                             " --press 620:Up --press 630:Up --press 640:Up --press 650:Up --press 660:Up"
                             " --press 670:Up --press 680:Up --press 700:Z --shot 487:" + f.dir + "/options.png";
    auto r = f.Run(800, keys);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
    const std::vector<uint8_t> saved = Slurp(f.Config());
    ASSERT_TRUE(ConfigValid(saved));
    EXPECT_EQ(saved[kScreenModeByte], 3);
    EXPECT_EQ(saved[kDifficultyByte], 1);
    EXPECT_EQ(saved[kWaitByte], 1);
    EXPECT_GT(saved[kSeByte], 100);  // 127 held down for 40 frames, by the repeat
    EXPECT_LT(saved[kSeByte], 127);

    auto again = f.Run(600, TopMenuItem(4) + " --press 480:Up --press 500:Z");
    ASSERT_TRUE(again.ran()) << again.output;
    EXPECT_EQ(Slurp(f.Config()), saved);

    HeadlessPicture p;
    ASSERT_TRUE(p.Load(f.dir + "/options.png"));
    // The play field of HORIZONTAL 1's illustration (amber over the title backdrop) and the
    // white outline at x 140..141; the help window's white glyphs over the lower list.
    const HeadlessRgb field = p.Colour(300, 450);
    EXPECT_GT(field.r, field.b + 20);
    const HeadlessRgb edge = p.Colour(140, 240);
    EXPECT_GT(edge.r + edge.g + edge.b, 600);
    EXPECT_GT(p.Count(184, 350, 480, 420, [](HeadlessRgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 200);
}

// A cancel answered "はい" puts every value back and writes nothing: the file is the one the
// title made, also after a later visit left with EXIT.
TEST(Options, ACancelConfirmedLeavesTheFileAsItWas) {
    Folder f("opt_cancel");
    auto boot = f.Run(480, "--press 300:Return");
    ASSERT_TRUE(boot.ran()) << boot.output;
    const std::vector<uint8_t> before = Slurp(f.Config());
    ASSERT_TRUE(ConfigValid(before));
    // Changes, X, up to "はい", Z; then OPTION again (the menu remembers it) and EXIT.
    const std::string keys = TopMenuItem(4) +
                             " --press 480:Right --press 490:Down --press 500:Right --press 510:Down --press 520:Right"
                             " --press 540:X --press 600:Up --press 620:Z --shot 590:" + f.dir + "/question.png"
                             " --press 700:Return --press 740:Up --press 760:Z";
    auto r = f.Run(860, keys);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
    EXPECT_EQ(Slurp(f.Config()), before);
    HeadlessPicture q;
    ASSERT_TRUE(q.Load(f.dir + "/question.png"));
    // The question's window (a dark green body with a light border) in the middle.
    const HeadlessRgb body = q.Colour(320, 130);
    EXPECT_GT(body.g, body.r);
    EXPECT_GT(q.Count(100, 100, 540, 380, [](HeadlessRgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 300);
}

// The EXTRA OPTION item is there only past four hours of play (or the final section): two
// ups from the first item then reach it, and confirm opens the page over a darkened screen.
// Below the threshold the same keys land on VOICE VOLUME and no page opens.
TEST(Options, TheExtraPageOpensOnlyPastItsThreshold) {
    struct Case {
        const char* name;
        uint32_t frames;
        bool page;
    } cases[] = {{"opt_extra_locked", 863999, false}, {"opt_extra_open", 864000, true}};
    for (const Case& c : cases) {
        Folder f(c.name);
        std::vector<std::pair<size_t, uint8_t>> frames;
        for (int b = 0; b < 4; ++b) frames.push_back({kPlayFramesOffset + size_t(b), uint8_t(c.frames >> (8 * b))});
        PatchedConfig(f, frames);
        // On the page: bullet speed up twice, then down to EXIT and confirm; then EXIT.
        const std::string keys = TopMenuItem(4) +
                                 " --press 480:Up --press 490:Up --press 500:Z --press 520:Down --press 530:Right"
                                 " --press 540:Right --press 560:Down --press 570:Down --press 580:Down --press 590:Down"
                                 " --press 600:Z --press 620:Down --press 640:Z --shot 550:" + f.dir + "/page.png";
        auto r = f.Run(720, keys);
        ASSERT_TRUE(r.ran()) << c.name << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << c.name << r.output;
        const std::vector<uint8_t> saved = Slurp(f.Config());
        ASSERT_TRUE(ConfigValid(saved)) << c.name;
        EXPECT_EQ(saved[kExtraByte], c.page ? 1 : 0) << c.name;
        const int bulletSpeed = saved[42] | saved[43] << 8;
        EXPECT_EQ(bulletSpeed, c.page ? 110 : 100) << c.name;
        HeadlessPicture p;
        ASSERT_TRUE(p.Load(f.dir + "/page.png"));
        // The page darkens the side borders (alpha 200 black over the title backdrop), measured
        // left of the page's own panel (x 96 on).
        const double side = Brightness(p, 20, 200, 90, 300);
        if (c.page) EXPECT_LT(side, 12) << c.name;
        else EXPECT_GT(side, 12) << c.name;
    }
}

// Practice with the furthest-section byte at 3: the closed "2_2" refuses, "1_1" plays; the
// player's run ends (no continues in practice) and the menu comes back; RETRY plays the section
// again; leaving with EXIT writes the section's record for the character and type.
TEST(Practice, ASectionRunReturnsToTheMenuRetryRunsItAgainAndItsRecordIsSaved) {
    Folder f("practice_run");
    PatchedConfig(f, {{kFurthestOffset, 3}});
    // Character select: card 3 (Down x3, Z). Sections: Down to 1_2, Right to 2_2, Z refused;
    // Left, Up back to 1_1, Z; NORMAL (Z). Shots mashed through most of the first run, the ship
    // then left still until its lives are gone; RETRY; the second run alike; then CANCEL, down to
    // CHARA_SELECT, right to EXIT, Z.
    const std::string keys = TopMenuItem(1) +
                             " --press 560:Down --press 575:Down --press 590:Down --press 605:Z"
                             " --press 700:Down --press 710:Right --press 720:Z --press 740:Left --press 750:Up"
                             " --press 770:Z --press 800:Z --mash 900:2700:Z --press 4620:Z --mash 4720:6480:Z"
                             " --press 8650:Right --press 8670:Z --press 8700:Down --press 8710:Down"
                             " --press 8720:Right --press 8740:Z --shot 690:" + f.dir + "/sections.png"
                             " --shot 4600:" + f.dir + "/after.png --trace '" + f.dir + "/trace.txt'";
    auto r = f.Run(9000, "--logic-only " + keys);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
    EXPECT_EQ(r.summary.at("leaks"), 0);
    std::vector<Span> runs, rows;
    for (const Span& s : Spans(HeadlessReadAll(f.dir + "/trace.txt"))) {
        if (s.active) runs.push_back(s);
        rows.push_back(s);
    }
    ASSERT_EQ(runs.size(), 2u) << "a run and its retry";
    for (const Span& run : runs) {
        EXPECT_EQ(run.row, 30);
        EXPECT_EQ(run.stage, 1);
        EXPECT_EQ(run.section, 1);
        EXPECT_GT(run.frames, 600);
    }
    EXPECT_GT(runs[0].first, 770) << "the closed section's confirm started nothing";
    EXPECT_GT(runs[1].first, 4620);
    EXPECT_EQ(rows.back().row, 25) << "EXIT goes back to the top menu";
    const std::vector<uint8_t> saved = Slurp(f.Config());
    ASSERT_TRUE(ConfigValid(saved));
    const size_t at = kPracticeOffset + 4 * size_t(PracticeIndexOf(3, 0, 0));
    const uint32_t record = saved[at] | saved[at + 1] << 8 | saved[at + 2] << 16 | uint32_t(saved[at + 3]) << 24;
    EXPECT_GT(record, 0u);
    EXPECT_LT(record, 100000000u);

    HeadlessPicture sections, after;
    ASSERT_TRUE(sections.Load(f.dir + "/sections.png"));
    ASSERT_TRUE(after.Load(f.dir + "/after.png"));
    // The section menu's texts over the bottom of the play field, and after the run the
    // record line's green and the last score's orange line on the right.
    auto light = [](HeadlessRgb c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    EXPECT_GT(sections.Count(170, 320, 470, 380, light), 100);
    EXPECT_GT(after.Count(300, 80, 500, 95, [](HeadlessRgb c) { return c.g > 150 && c.r < 100; }), 50);
    EXPECT_GT(after.Count(300, 150, 500, 170, [](HeadlessRgb c) { return c.r > 200 && c.g > 100 && c.b < 120; }), 50);
}

// Story recollection with MARVET's stage-1 opening seen: START plays it (the story's message
// window over the play field), and back at the menu the same choices stand; a scene never seen
// (boss A of stage 1) is refused and the menu stays.
TEST(StoryRecollection, ASeenScenePlaysAnUnseenOneIsLocked) {
    const int row = DemoPairRow(1u << 3);
    ASSERT_GE(row, 0);
    struct Case {
        const char* name;
        const char* keys;  // after MARVET (three rights on PLAYER1 from 500)
        bool plays;
    } cases[] = {
        {"story_seen", " --press 550:Down --press 560:Down --press 570:Down --press 590:Z", true},
        {"story_unseen", " --press 550:Down --press 560:Down --press 565:Right --press 570:Down --press 590:Z", false},
    };
    for (const Case& c : cases) {
        Folder f(c.name);
        PatchedConfig(f, {{kGameRecordOffset + 2 * size_t(row), 1}});
        const std::string keys = TopMenuItem(2) + " --press 500:Right --press 510:Right --press 520:Right" + c.keys +
                                 " --shot 540:" + f.dir + "/menu.png --shot 700:" + f.dir + "/after.png";
        auto r = f.Run(760, keys + " --trace '" + f.dir + "/trace.txt'");
        ASSERT_TRUE(r.ran()) << c.name << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << c.name << r.output;
        const auto spans = Spans(HeadlessReadAll(f.dir + "/trace.txt"));
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.back().row, 26) << c.name;
        HeadlessPicture menu, after;
        ASSERT_TRUE(menu.Load(f.dir + "/menu.png"));
        ASSERT_TRUE(after.Load(f.dir + "/after.png"));
        // The menu: its light texts on the left of the play field.
        auto light = [](HeadlessRgb p) { return p.r > 150 && p.g > 150 && p.b > 120; };
        EXPECT_GT(menu.Count(180, 40, 340, 300, light), 200) << c.name;
        // The scene's message window: a green band across the bottom of the play field.
        const int green = after.Count(150, 390, 490, 430, [](HeadlessRgb p) { return p.g > p.r + 30 && p.g > p.b; });
        if (c.plays) EXPECT_GT(green, 3000) << c.name;
        else EXPECT_LT(green, 300) << c.name;
    }
}

// The developer screens, reached only through the developer flags: the debug menu in place of
// the title (--devflags 1), its model viewer with a model on screen, and with the stage-select
// flag too (3) the stage select before the stage, which starts the stage it is given.
TEST(DebugScreens, TheDebugMenuTheModelViewerAndTheStageSelect) {
    {
        Folder f("debug_menu");
        const std::string keys = "--devflags 1 --shot 250:" + f.dir + "/menu.png" +
                                 " --press 300:Right --press 310:Right --press 320:Right --press 330:Right"
                                 " --press 340:Right --press 360:Z --shot 500:" + f.dir + "/model.png --press 600:Return";
        auto r = f.Run(700, keys + " --trace '" + f.dir + "/trace.txt'");
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
        std::vector<int> rows;
        for (const Span& s : Spans(HeadlessReadAll(f.dir + "/trace.txt")))
            if (rows.empty() || rows.back() != s.row) rows.push_back(s.row);
        EXPECT_EQ(rows, (std::vector<int>{-1, 0, 1, 0})) << "the logo, the menu, the model viewer, the menu again";
        HeadlessPicture menu, model;
        ASSERT_TRUE(menu.Load(f.dir + "/menu.png"));
        ASSERT_TRUE(model.Load(f.dir + "/model.png"));
        auto light = [](HeadlessRgb c) { return c.r > 120 && c.g > 120 && c.b > 120; };
        EXPECT_GT(menu.Count(180, 90, 380, 360, light), 500);
        // The small enemy's red body in the middle of the black field.
        EXPECT_GT(model.Count(260, 180, 380, 300, [](HeadlessRgb c) { return c.r > 120 && c.g < 90; }), 300);
        EXPECT_EQ(model.Count(150, 350, 490, 470, light), 0);
    }
    for (int stage = 1; stage <= 3; ++stage) {
        Folder f("debug_stage" + std::to_string(stage));
        std::string keys = "--devflags 3 --press 300:Z";  // PLAY ST1, then the stage select
        for (int i = 1; i < stage; ++i) keys += " --press " + std::to_string(400 + 10 * i) + ":Right";
        keys += " --press 460:Z";
        auto r = f.Run(900, "--logic-only " + keys + " --trace '" + f.dir + "/trace.txt'");
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
        bool selected = false, played = false;
        for (const Span& s : Spans(HeadlessReadAll(f.dir + "/trace.txt"))) {
            selected = selected || s.row == 22;
            if (s.active) {
                EXPECT_TRUE(selected) << stage;
                EXPECT_EQ(s.stage, stage);
                played = true;
            }
        }
        EXPECT_TRUE(played) << stage;
    }
}

// The gallery from the top menu on a fresh record: the arcade pictures are NEW, a locked
// thumbnail refuses, picture 54 opens in the viewer and zooms in while confirm is held; since
// a flag changed (54 viewed), leaving writes config.dat with 54 viewed and 55..66 still NEW.
TEST(Gallery, AViewedPictureIsSavedAsViewedWhenTheGalleryCloses) {
    Folder f("gallery_view");
    ASSERT_TRUE(f.Run(480, "--press 300:Return").ran());
    const std::vector<uint8_t> before = Slurp(f.Config());
    std::string keys = TopMenuItem(3);
    for (int i = 0; i < 7; ++i) keys += " --press " + std::to_string(540 + 10 * i) + ":Down";
    keys += " --press 612:Z";  // picture 50: locked
    for (int i = 0; i < 4; ++i) keys += " --press " + std::to_string(630 + 5 * i) + ":Right";
    keys += " --press 660:Z --press 720:Z:60 --press 800:X --press 840:X";
    keys += " --shot 650:" + f.dir + "/grid.png --shot 700:" + f.dir + "/view.png --shot 790:" + f.dir + "/zoom.png";
    auto r = f.Run(960, keys);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
    const std::vector<uint8_t> saved = Slurp(f.Config());
    ASSERT_TRUE(ConfigValid(saved));
    EXPECT_NE(saved, before);
    const size_t seen = kGameRecordOffset + 728;
    for (int k = 0; k < 67; ++k) EXPECT_EQ(saved[seen + size_t(k)], k == 53 ? 2 : k > 53 && k < 66 ? 1 : 0) << k;
    HeadlessPicture grid, view, zoom;
    ASSERT_TRUE(grid.Load(f.dir + "/grid.png"));
    ASSERT_TRUE(view.Load(f.dir + "/view.png"));
    ASSERT_TRUE(zoom.Load(f.dir + "/zoom.png"));
    // The bottom row's last three thumbnails (54..56) lit, the locked ones beside and above them
    // greyed; the viewer's picture grows.
    const double lit = Brightness(grid, 346, 310, 558, 370);
    EXPECT_GT(lit, 3 * Brightness(grid, 50, 310, 330, 370));
    EXPECT_GT(lit, 3 * Brightness(grid, 50, 60, 560, 200));
    auto picture = [](HeadlessRgb c) { return c.g > 40 && c.b > 40; };
    const int shown = view.Count(0, 0, 640, 400, picture), zoomed = zoom.Count(0, 0, 640, 400, picture);
    EXPECT_GT(shown, 40000);
    EXPECT_GT(zoomed, shown + 20000);
}

namespace {
// The built tree's shipped wallpaper of picture index k, descrambled in memory.
std::vector<uint8_t> ShippedWallpaper(int k) {
    char name[64];
    std::string file = std::string(VK_BUILD_DIR) + "/media/bg_xga/" + GalleryWallpaperName(k, name, sizeof name);
    file.back() = '_';
    std::vector<uint8_t> b = Slurp(file);
    if (b.size() >= 2 * GALLERY_SCRAMBLED_BYTES) GalleryKeystreamApply(b.data());
    return b;
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The temporary files an interrupted write left in the folder.
std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().filename().string());
    return out;
}

// Rows of an 8-bit BMP of 640 x 480 that hold a painted model: at least 20 pixels whose palette
// colour is far from the row's most common one (a backdrop row is one colour, or nearly).
int PaintedRows(const std::vector<uint8_t>& b) {
    const uint32_t pixels = Le32(b, 10);
    auto colour = [&](uint8_t i) { return Le32(b, 54 + 4 * size_t(i)) & 0xFFFFFF; };
    auto far = [](uint32_t a, uint32_t c) {
        int d = 0;
        for (int sh = 0; sh < 24; sh += 8) d += std::abs(int((a >> sh) & 255) - int((c >> sh) & 255));
        return d > 90;
    };
    int painted = 0;
    for (int y = 0; y < 480; ++y) {
        const uint8_t* row = b.data() + pixels + size_t(y) * 640;
        int count[256] = {};
        for (int x = 0; x < 640; ++x) ++count[row[x]];
        const uint32_t common = colour(uint8_t(std::max_element(count, count + 256) - count));
        int off = 0;
        for (int x = 0; x < 640; ++x) off += far(colour(row[x]), common);
        painted += off >= 20;
    }
    return painted;
}
}  // namespace

// Every wallpaper the media tree ships descrambles to a whole 8-bit BMP of 640 x 480 (the
// header's sizes agree with the file) showing models over its backdrop, and no two pictures
// are the same.
TEST(WallpaperFiles, EveryShippedWallpaperDescramblesToABitmap) {
    std::vector<std::vector<uint8_t>> seen;
    for (int k = 0; k < GALLERY_PICTURES; ++k) {
        const std::vector<uint8_t> b = ShippedWallpaper(k);
        ASSERT_GE(b.size(), size_t(2 * GALLERY_SCRAMBLED_BYTES)) << k;
        EXPECT_EQ(b[0], 'B') << k;
        EXPECT_EQ(b[1], 'M') << k;
        EXPECT_EQ(Le32(b, 2), b.size()) << k;
        EXPECT_EQ(Le32(b, 14), 40u) << k;
        EXPECT_EQ(Le32(b, 18), 640u) << k;
        EXPECT_EQ(Le32(b, 22), 480u) << k;
        EXPECT_EQ(b[28], 8) << k;
        EXPECT_EQ(Le32(b, 10) + 640u * 480u, b.size()) << k;
        EXPECT_GT(PaintedRows(b), 480 / 10) << k;
        for (const auto& other : seen) EXPECT_NE(other, b) << k;
        seen.push_back(b);
    }
}

// Leaving the gallery on a fresh record unlocks the wallpapers of pictures 54..66. A kill at
// either step of an unlock (the descrambled file written but not yet renamed into place; renamed
// but its scrambled file not yet removed) never makes the next run scramble the picture again:
// after it every wallpaper is the shipped picture descrambled once, with no scrambled copy and
// no temporary file left.
TEST(WallpaperFiles, AKillDuringTheUnlockLeavesEachPictureDescrambledOnce) {
    const std::string leave = TopMenuItem(3) + " --press 560:X";
    const std::vector<uint8_t> first = ShippedWallpaper(53);
    ASSERT_FALSE(first.empty());
    for (const char* step : {"replace:54.temo", "unlocked:54.temo"}) {
        SCOPED_TRACE(step);
        Folder f(std::string("wall_kill_") + step[0]);
        const std::string wall = f.dir + "/media/bg_xga/", bmp = wall + "54.temo.bmp", shipped = wall + "54.temo.bm_";
        ::setenv("VARNOSK_KILL_AT", step, 1);
        const HeadlessResult killed = f.Run(700, leave);
        ::unsetenv("VARNOSK_KILL_AT");
        ASSERT_NE(killed.output.find(std::string("killed at ") + std::string(step).substr(0, std::string(step).find(':'))),
                  std::string::npos)
            << killed.output;
        EXPECT_TRUE(std::filesystem::exists(shipped));
        if (step[0] == 'r') {
            EXPECT_FALSE(std::filesystem::exists(bmp));
            EXPECT_EQ(TempFilesIn(wall).size(), 1u);
        } else {
            EXPECT_EQ(Slurp(bmp), first);
        }
        auto r = f.Run(700, leave);
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
        for (int k = 53; k < 66; ++k) {
            char name[64];
            const std::string path = wall + GalleryWallpaperName(k, name, sizeof name);
            EXPECT_EQ(Slurp(path), ShippedWallpaper(k)) << k;
            EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 1) + "_")) << k;
        }
        EXPECT_TRUE(std::filesystem::exists(wall + "01.temo.bm_"));  // locked: left shipped
        EXPECT_TRUE(TempFilesIn(wall).empty());
    }
}
