// The texts of the play screens and the game select across the screen modes, seen in pictures
// of the real program: wherever the field stands upright between the side panels (modes 2 and
// 3) each text is a row read left to right inside the field; on a monitor turned on its side
// (mode 4) the same texts run down the screen, along the field's rows as that monitor shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// A program folder whose config.dat sets the screen mode; returns the runner's path.
std::string ModeFolder(const std::string& name, int mode) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const std::string cmd = std::string("'") + VK_REPLAYS + "' config '" + dir + "' screenMode=" + std::to_string(mode) +
                            " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return exe;
}

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The bounds of the text's pixels (near white: every channel `level` or more, the channels
// within 40 of each other) inside the window [x0, x1) x [y0, y1).
Box TextBox(const HeadlessPicture& p, int x0, int y0, int x1, int y1, int level = 200) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x) {
            const uint8_t* c = p.At(x, y);
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            if (lo < level || hi - lo > 40) continue;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    return b;
}

enum class Reads { Row, Column };

// MARVET standing still from stage 1's start: the caption flies in, the three lives are lost
// (the continue offer opens at frame 3216 and runs out), GAME OVER from frame 4476.
const std::string kStage = "--logic-only --start 1:3 --frames 4850 --shot @2+250:@DIR@/caption.png "
                           "--shot 4030:@DIR@/offer.png --shot 4730:@DIR@/over.png";
// From boot into the first attract demo: its band with the caption, PRESS 'START' TO BEGIN and
// the second picture.
const std::string kAttract = "--logic-only --frames 1300 --shot @2+60:@DIR@/attract.png";
// MARVET from stage 1's start, player 2 pressing START at frame 610: the in-game select's text.
const std::string kJoin = "--logic-only --start 1:3 --devflags 64 --player 600:2 --press 610:Return --frames 650 "
                          "--shot 640:@DIR@/join.png";
// From boot through the title, the arcade and game-start menus to the game select, STORY OFF lit.
const std::string kSelect = "--logic-only --frames 1200 --press @25+130:Return --press @25+250:Return "
                            "--press @31+140:Return --press @10+40:Return --press @14+117:Z "
                            "--press @15+70:Right --shot @15+100:@DIR@/select.png";

}  // namespace

// Each row: a screen mode, a picture, the window the text is looked for in and how it must read
// there. The upright rows' windows are whole screen rows, so a text turned across its band, or
// one running under a side panel, shows.
TEST(ScreenModes, EachTextReadsAlongItsBand) {
    struct Row {
        int mode;
        const char* picture;
        int x0, y0, x1, y1;
        Reads reads;
        int minLength;     // the box's long side at least
        int level = 200;   // the text's pixels have every channel this bright
    };
    const Row rows[] = {
        // upright: rows across the middle of the field
        {2, "caption.png", 0, 225, 640, 260, Reads::Row, 250},   // S T A G E 1 - 1
        {2, "over.png", 0, 222, 640, 258, Reads::Row, 220},      // ! GAME OVER !
        // CONTINUE and the countdown: the small tag's letters are light grey inside the band
        {2, "offer.png", 0, 212, 640, 244, Reads::Row, 60, 150},
        {2, "attract.png", 0, 215, 640, 245, Reads::Row, 150},  // PRESS 'START' TO BEGIN
        // turned by the renderer with the field: the same rows
        {3, "caption.png", 0, 225, 640, 260, Reads::Row, 250},
        {3, "over.png", 0, 222, 640, 258, Reads::Row, 220},
        {3, "offer.png", 0, 212, 640, 244, Reads::Row, 60, 150},
        {3, "attract.png", 0, 215, 640, 245, Reads::Row, 100},  // over its band, not under it
        {3, "join.png", 320, 140, 640, 175, Reads::Row, 40},    // CHARA 1 A, in the field
        // a monitor on its side: columns down the band (the screen's middle columns)
        {4, "caption.png", 270, 0, 400, 480, Reads::Column, 250},
        {4, "over.png", 270, 0, 400, 480, Reads::Column, 220},
    };
    const int modes[] = {2, 3, 4};
    // Every folder is made before a run starts: a copy of the runner still open for writing
    // could not be executed.
    std::vector<std::string> exes, dirs;
    for (int m : modes) {
        exes.push_back(ModeFolder("screenmodes_" + std::to_string(m), m));
        dirs.push_back(std::filesystem::path(exes.back()).parent_path().string());
    }
    std::vector<std::future<HeadlessResult>> runs;
    for (size_t i = 0; i < exes.size(); ++i) {
        const std::string exe = exes[i], dir = dirs[i];
        std::string args = kStage;
        for (size_t at; (at = args.find("@DIR@")) != std::string::npos;) args.replace(at, 5, dir);
        runs.push_back(std::async(std::launch::async, [args, dir, exe] {
            return RunHeadless(args + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
        }));
    }
    std::vector<std::future<HeadlessResult>> attracts;
    for (size_t i = 0; i < exes.size(); ++i)
        for (const std::string* script : {&kAttract, &kJoin}) {
            const std::string exe = exes[i], dir = dirs[i];
            std::string args = *script;
            for (size_t at; (at = args.find("@DIR@")) != std::string::npos;) args.replace(at, 5, dir);
            const std::string lock = dir + (script == &kAttract ? "/lock2" : "/lock3");
            attracts.push_back(std::async(std::launch::async, [args, lock, exe] { return RunHeadless(args, lock, exe); }));
        }
    for (auto& a : attracts) {
        const HeadlessResult r = a.get();
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("shots"), 1) << r.output;
    }
    std::vector<std::string> traces;
    for (size_t i = 0; i < runs.size(); ++i) {
        const HeadlessResult r = runs[i].get();
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("shots"), 3) << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
        traces.push_back(HeadlessReadAll(dirs[i] + "/trace.txt"));
    }
    // The mode is a matter of drawing only: one script, one game.
    for (size_t i = 1; i < traces.size(); ++i) EXPECT_EQ(traces[i], traces[0]) << "mode " << modes[i];
    for (const TraceFrame& t : HeadlessTrace(traces[0])) {
        if (t.frame == 4030) {
            EXPECT_EQ(t.entry, 3) << "the continue offer open";
        }
        if (t.frame == 4730) {
            EXPECT_EQ(t.entry, 4) << "the game over";
        }
    }
    for (const Row& row : rows) {
        const size_t k = size_t(std::find(std::begin(modes), std::end(modes), row.mode) - std::begin(modes));
        HeadlessPicture pic;
        ASSERT_TRUE(pic.Load(dirs[k] + "/" + row.picture)) << row.picture;
        const Box b = TextBox(pic, row.x0, row.y0, row.x1, row.y1, row.level);
        SCOPED_TRACE(std::string("mode ") + std::to_string(row.mode) + " " + row.picture + ": box " +
                     std::to_string(b.x0) + "," + std::to_string(b.y0) + " to " + std::to_string(b.x1) + "," +
                     std::to_string(b.y1));
        EXPECT_GT(b.count, 40);
        if (b.count <= 40) continue;
        if (row.reads == Reads::Row) {
            EXPECT_GT(b.width(), 3 * b.height());
            EXPECT_GE(b.width(), row.minLength);
        } else {
            EXPECT_GT(b.height(), 3 * b.width());
            EXPECT_GE(b.height(), row.minLength);
        }
        if (row.mode <= 3) {  // inside the field, clear of the side panels
            EXPECT_GE(b.x0, 140);
            EXPECT_LT(b.x1, 500);
        }
    }
}

// Upright, the game select's items stand apart inside the field: every label's text is clear of
// the panels' edges, and the modes' column and the story row do not meet.
TEST(ScreenModes, GameSelectItemsStandApartInsideTheField) {
    const std::string exe = ModeFolder("screenmodes_select", 2);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    std::string args = kSelect;
    for (size_t at; (at = args.find("@DIR@")) != std::string::npos;) args.replace(at, 5, dir);
    const HeadlessResult r = RunHeadless(args, dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    ASSERT_EQ(r.summary.at("shots"), 1) << r.output;
    HeadlessPicture pic;
    ASSERT_TRUE(pic.Load(dir + "/select.png"));
    // The whole screen's width: the side panels hold no white text of their own here.
    const Box all = TextBox(pic, 0, 0, 640, 480);
    ASSERT_GT(all.count, 400);
    EXPECT_GE(all.x0, 150) << all.x0;
    EXPECT_LT(all.x1, 490) << all.x1;
    // Some screen row between the modes' lowest label and the story row's labels holds no text,
    // and the story row's two labels leave a text-free column between them.
    const Box story = TextBox(pic, 140, 300, 500, 350);
    ASSERT_GT(story.count, 100);
    bool gapAbove = false;
    for (int y = 200; y < story.y0 && !gapAbove; ++y) gapAbove = TextBox(pic, 140, y, 500, y + 1).count == 0;
    EXPECT_TRUE(gapAbove);
    bool gapBetween = false;
    for (int x = 300; x < 340 && !gapBetween; ++x) gapBetween = TextBox(pic, x, story.y0, x + 1, story.y1 + 1).count == 0;
    EXPECT_TRUE(gapBetween);
}
