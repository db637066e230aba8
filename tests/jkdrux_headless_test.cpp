// DRU in the real program (vk_headless --start 1:4:TYPE, live input): stage 1 with shots and
// missiles, two special attacks (the fan or the wings with their sub-shots in the shot pool), a
// bomb, the deaths that empty the lives and a continue; each type's script twice gives one trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

struct DruRun {
    HeadlessResult result;
    std::string text;
    std::vector<TraceFrame> trace;
    std::string dir;  // its folder: the pictures special.png (frame 720) and bomb.png (1560)
};

// Shots mashed, the shot button held from 600 and 1130 (the special attack), a bomb at 1500,
// shots again, a still ship under the mid-boss, and START on the continue offer at 3850;
// pictures of the special and the bomb.
DruRun Play(const std::string& name, int type) {
    const std::string exe = ProgramFolder(name, true);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    DruRun r;
    r.result = RunHeadless("--logic-only --start 1:4:" + std::to_string(type) +
                               " --frames 4050 --mash 240:560:Z --press 600:Z:150 --press 900:Z:100"
                               " --press 1100:Down:20 --press 1130:Z:150 --press 1500:X:3 --mash 1600:2100:Z"
                               " --press 3850:Return --shot 720:'" + dir + "/special.png' --shot 1560:'" + dir +
                               "/bomb.png' --trace '" + dir + "/trace.txt'",
                           dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    r.dir = dir;
    return r;
}

TEST(DruPlay, EachTypeShootsRaisesItsBladesBombsDiesAndContinuesTheSameWayTwice) {
    const struct {
        int type;
        long bladeShots;  // blades and their six sub-shots each
    } cases[] = {{0, 3 + 3 * 6}, {1, 2 + 2 * 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string name = "dru_play" + std::to_string(c.type);
        DruRun a = Play(name + "a", c.type), b = Play(name + "b", c.type);
        for (const DruRun* r : {&a, &b}) {
            ASSERT_TRUE(r->result.ran()) << r->result.output;
            EXPECT_EQ(r->result.status, 0);
            EXPECT_EQ(r->result.summary.at("asserts"), 0) << r->result.output;
            EXPECT_EQ(r->result.summary.at("refused"), 0);
            EXPECT_EQ(r->result.summary.at("leaks"), 0);
        }
        EXPECT_EQ(a.text, b.text) << "one script, one trace";
        auto at = [&](long frame) {
            for (const TraceFrame& f : a.trace)
                if (f.frame == frame) return f;
            ADD_FAILURE() << "no frame " << frame;
            return TraceFrame{};
        };
        long mashShots = 0, specialShots = 0;
        for (const TraceFrame& f : a.trace) {
            if (f.frame >= 300 && f.frame <= 560) mashShots = std::max(mashShots, f.shots);
            if (f.frame >= 700 && f.frame <= 750) specialShots = std::max(specialShots, f.shots);
        }
        EXPECT_GE(mashShots, 8) << "a pair and six missiles";
        EXPECT_EQ(specialShots, c.bladeShots);
        EXPECT_EQ(at(1510).bombs, at(1490).bombs - 1);
        // The lives go under the mid-boss, the last before 3840: the continue offer holds the
        // world; START continues with three lives.
        EXPECT_EQ(at(3840).lives, 0);
        EXPECT_EQ(at(3840).entry, 3);
        EXPECT_EQ(at(3950).entry, 2);
        EXPECT_EQ(at(3950).lives, 3);
        // The pictures: the blades' white around the ship at the bottom left of the field while
        // the special runs (no shot flies then), the gun's yellow stream ahead of it in the bomb.
        HeadlessPicture special, bomb;
        ASSERT_TRUE(special.Load(a.dir + "/special.png"));
        ASSERT_TRUE(bomb.Load(a.dir + "/bomb.png"));
        if (const char* keep = std::getenv("VK_PICTURE_DIR"))
            for (const char* f : {"special.png", "bomb.png"})
                std::filesystem::copy_file(a.dir + "/" + f, std::string(keep) + "/dru" + std::to_string(c.type) + f,
                                           std::filesystem::copy_options::overwrite_existing);
        auto white = [](HeadlessRgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
        auto yellow = [](HeadlessRgb p) { return p.r > 200 && p.g > 180 && p.b < 120; };
        EXPECT_GT(special.Count(145, 230, 330, 480, white), 1000);
        EXPECT_GT(bomb.Count(200, 100, 270, 370, yellow), 40);
    }
}

}  // namespace
