// The headless runner's logic-only runs (--logic-only: only the frames --shot saves are drawn)
// against drawn runs of the same script, and its presses and shots placed by a scene's entry
// (@ROW+N, @ROW#K+N).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct Played {
    HeadlessResult result;
    std::string dir, trace;
};
// Plays each script in a program folder of its own, with a trace, all at once; "@DIR@" in a
// script stands for its folder. Every folder is made before the runs start: a copy of the
// runner still open for writing could not be executed.
std::vector<Played> PlayAll(const std::string& name, const std::vector<std::string>& scripts) {
    std::vector<Played> out(scripts.size());
    std::vector<std::string> exes(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        exes[i] = ProgramFolder(name + std::to_string(i), true);
        out[i].dir = std::filesystem::path(exes[i]).parent_path().string();
    }
    std::vector<std::future<HeadlessResult>> runs;
    for (size_t i = 0; i < scripts.size(); ++i) {
        std::string args = scripts[i];
        for (size_t at; (at = args.find("@DIR@")) != std::string::npos;) args.replace(at, 5, out[i].dir);
        runs.push_back(std::async(std::launch::async, [args, d = out[i].dir, e = exes[i]] {
            return RunHeadless(args + " --trace '" + d + "/trace.txt'", d + "/lock", e);
        }));
    }
    for (size_t i = 0; i < scripts.size(); ++i) {
        out[i].result = runs[i].get();
        out[i].trace = HeadlessReadAll(out[i].dir + "/trace.txt");
    }
    return out;
}

// The first line where two traces differ, as "line N: A | B", or "" when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = bool(std::getline(x, la)), hb = bool(std::getline(y, lb));
        if (!ha && !hb) return "";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(n) + ": " + (ha ? la : "(end)") + " | " + (hb ? lb : "(end)");
    }
}

// The pixels of two pictures of one size that differ by more than `tolerance` in a channel.
int PixelsApart(const HeadlessPicture& a, const HeadlessPicture& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const HeadlessRgb p = a.Colour(x, y), q = b.Colour(x, y);
            n += std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance;
        }
    return n;
}

// The pictures `names` that both runs saved are the same, and not blank.
void ExpectSamePictures(const Played& drawn, const Played& logic, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        HeadlessPicture d, l;
        ASSERT_TRUE(d.Load(drawn.dir + "/" + name)) << name;
        ASSERT_TRUE(l.Load(logic.dir + "/" + name)) << name;
        ASSERT_EQ(d.w, l.w);
        ASSERT_EQ(d.h, l.h);
        EXPECT_EQ(PixelsApart(d, l, 8), 0) << name;
        EXPECT_GT(l.Count(150, 0, 490, 480, [](HeadlessRgb c) { return c.r + c.g + c.b > 150; }), 5000) << name;
    }
}

}  // namespace

// Stage 1 with MARVET, shot mashed, the ship steered left, right and up, a bomb: the logic-only
// run writes the drawn run's trace byte for byte, and the frames it saves are the drawn run's
// pictures (a frame left undrawn before them leaves nothing behind: no stale text, no missing
// scenery). A fault that made skipped frames change play, or a shot frame lose part of its
// picture, shows here with the first line or the pixels that differ.
TEST(LogicOnly, AStagePlaysToTheDrawnRunsTraceAndPictures) {
    const std::string script =
        "--start 1:3 --frames 4000 --mash 10:3990:Z --mash 200:1200:Left --mash 1201:2200:Right "
        "--mash 2201:2600:Up --press 1500:X:3 --shot 1520:@DIR@/a.png --shot 3300:@DIR@/b.png";
    const std::vector<Played> runs = PlayAll("logiconly_stage", {script, script + " --logic-only"});
    const Played &drawn = runs[0], &logic = runs[1];
    for (const Played* p : {&drawn, &logic}) {
        ASSERT_TRUE(p->result.ran()) << p->result.output;
        EXPECT_EQ(p->result.status, 0) << p->result.output;
        EXPECT_EQ(p->result.summary.at("asserts"), 0) << p->result.output;
        EXPECT_EQ(p->result.summary.at("shots"), 2) << p->result.output;
    }
    EXPECT_EQ(logic.result.summary.at("frames"), 4000);
    // The script plays: the ship moves, scores, bombs (one bomb fewer with no life lost) and dies.
    const std::vector<TraceFrame> trace = HeadlessTrace(drawn.trace);
    ASSERT_GE(trace.size(), 3900u);
    bool moved = false, bombed = false, died = false;
    long scored = 0;  // the game may be over before the run ends: its best, not its last score
    for (size_t i = 1; i < trace.size(); ++i) {
        const TraceFrame &was = trace[i - 1], &is = trace[i];
        scored = std::max(scored, is.score);
        moved = moved || is.x != was.x;
        bombed = bombed || (is.bombs < was.bombs && is.lives == was.lives);
        died = died || is.lives < was.lives;
    }
    EXPECT_GT(scored, 0);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(bombed);
    EXPECT_TRUE(died);
    EXPECT_EQ(FirstDifference(drawn.trace, logic.trace), "");
    ExpectSamePictures(drawn, logic, {"a.png", "b.png"});
}

// The menus print their items as screen text: a frame the logic-only run saves shows the arcade
// menu's own text only, not that of the top menu before it, whose frames were never drawn (their
// text must not wait in the queue for the next drawn frame, nor fill it).
TEST(LogicOnly, AMenuFrameShowsItsOwnTextOnly) {
    const std::string script =
        "--frames 700 --press @25+130:Return --press @25+250:Return --press @31+60:Down --shot @31+120:@DIR@/menu.png";
    const std::vector<Played> runs = PlayAll("logiconly_menu", {script, script + " --logic-only"});
    for (const Played& p : runs) {
        ASSERT_TRUE(p.result.ran()) << p.result.output;
        EXPECT_EQ(p.result.summary.at("shots"), 1) << p.result.output;
    }
    EXPECT_EQ(FirstDifference(runs[0].trace, runs[1].trace), "");
    ExpectSamePictures(runs[0], runs[1], {"menu.png"});
}

// Presses placed by a scene's entry follow the scene when shared timing before it moves: START
// on the title 200 frames later, and every later press, placed from its own scene's entry,
// still leads through the menus and character select (MARVET, card 3) into stage 1, each scene
// entered exactly 200 frames later.
TEST(HeadlessPresses, PressesFromASceneEntryFollowTheSceneWhenTimingMoves) {
    // The title's intro skipped, START; then the arcade menu, the company screen, the game-start
    // menu, game select (EASY, story off) and character select, each from its own row's entry.
    const std::string after =
        "--press @31+140:Return --press @10+40:Return --press @14+117:Z --press @15+44:Down --press @15+59:Right "
        "--press @15+89:Z --press @16+43:Down --press @16+58:Down --press @16+73:Down --press @16+88:Z";
    const std::vector<Played> runs =
        PlayAll("presses_marked", {"--logic-only --frames 1500 --press @25+130:Return --press @25+250:Return " + after,
                                   "--logic-only --frames 1700 --press @25+130:Return --press @25+450:Return " + after});
    std::vector<std::vector<long>> entries;
    for (const Played& p : runs) {
        ASSERT_TRUE(p.result.ran()) << p.result.output;
        EXPECT_EQ(p.result.status, 0);
        EXPECT_NE(p.result.output.find("select record: 1 3 "), std::string::npos) << "not MARVET";
        // Each scene's first frame, title first, stage 1 last.
        std::vector<long> path, first;
        for (const TraceFrame& t : HeadlessTrace(p.trace))
            if (t.row != -1 && (path.empty() || path.back() != t.row)) {
                path.push_back(t.row);
                first.push_back(t.frame);
            }
        EXPECT_EQ(path, (std::vector<long>{25, 31, 10, 14, 15, 16, 2}));
        entries.push_back(first);
    }
    ASSERT_EQ(entries[0].size(), entries[1].size());
    EXPECT_EQ(entries[1][0], entries[0][0]) << "the title";
    for (size_t i = 1; i < entries[0].size(); ++i) EXPECT_EQ(entries[1][i] - entries[0][i], 200) << "scene " << i;
}

// The K-th entry: with no input and no invulnerability the direct start's stage 1 ends in a
// game over and is played again, so row 2 is entered twice within the run; a shot marked from
// an entry that never comes is never taken, and a mark with N 0, K 0 or a sign is refused.
TEST(HeadlessPresses, ShotsFromTheKthEntryOfARowAndMarksRefused) {
    struct Row {
        const char* mark;
        int status, shots;
    };
    const std::vector<Row> rows = {
        {"@2+100", 0, 1}, {"@2#1+100", 0, 1}, {"@2#2+100", 0, 1}, {"@2#3+100", 0, 0},
        {"@2+0", 2, -1},  {"@2#0+5", 2, -1},  {"@-2+5", 2, -1},   {"@2+-5", 2, -1},  {"@x+5", 2, -1},
    };
    std::vector<std::string> scripts;
    for (const Row& r : rows)
        scripts.push_back(std::string("--logic-only --start 1:3 --frames 5000 --shot ") + r.mark + ":@DIR@/shot.png");
    const std::vector<Played> runs = PlayAll("presses_entry", scripts);
    for (size_t i = 0; i < rows.size(); ++i) {
        const HeadlessResult& r = runs[i].result;
        EXPECT_EQ(r.status, rows[i].status) << rows[i].mark << r.output;
        if (rows[i].shots < 0) continue;
        ASSERT_TRUE(r.ran()) << rows[i].mark << r.output;
        EXPECT_EQ(r.summary.at("shots"), rows[i].shots) << rows[i].mark;
        EXPECT_EQ(std::filesystem::exists(runs[i].dir + "/shot.png"), rows[i].shots == 1) << rows[i].mark;
    }
    // The second play began within the run, the third did not: two entries into row 2.
    int plays = 0;
    long last = -1;
    for (const TraceFrame& t : HeadlessTrace(runs[0].trace)) {
        plays += t.row == 2 && last != 2;
        last = t.row;
    }
    EXPECT_EQ(plays, 2);
}
