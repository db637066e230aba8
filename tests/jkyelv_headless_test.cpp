// YELVA (row 5) in the real program: stage 1 from a direct start with shots tapped, the special
// held (the ship dies during it), a bomb, more shots, the last life lost and a continue taken;
// the same key script gives the same trace twice, and the pictures of the special and the bomb
// are saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

// Shots tapped 300..560, the special held from 570 for 200 frames (a life goes at 780), a bomb at
// 1000, shots tapped 1100..2000, then a still ship: the last life gone under the mid-boss by
// 3541 and START on the continue offer.
const char kKeys[] =
    "--logic-only --start 1:5 --frames 3900 --mash 300:560:Z --press 570:Z:200 --press 1000:X:3 "
    "--mash 1100:2000:Z --press 3650:Return --shot 700:@DIR@/special.png --shot 1100:@DIR@/bomb.png";

struct YelvaRun {
    HeadlessResult result;
    std::string dir, text;
    std::vector<TraceFrame> trace;
};

// The run in a program folder made beforehand (a copy of the runner still open for writing
// could not be executed while another run starts).
YelvaRun Play(const std::string& exe) {
    YelvaRun r;
    r.dir = std::filesystem::path(exe).parent_path().string();
    std::string args = kKeys;
    for (size_t at; (at = args.find("@DIR@")) != std::string::npos;) args.replace(at, 5, r.dir);
    r.result = RunHeadless(args + " --trace '" + r.dir + "/trace.txt'", r.dir + "/lock", exe);
    r.text = HeadlessReadAll(r.dir + "/trace.txt");
    r.trace = HeadlessTrace(r.text);
    return r;
}

TEST(YelvaPlay, ShootsSpecialBombDiesContinuesAndPlaysTheSameTwice) {
    const std::string exeA = ProgramFolder("yelva_a", true), exeB = ProgramFolder("yelva_b", true);
    auto second = std::async(std::launch::async, [exeB] { return Play(exeB); });
    const YelvaRun a = Play(exeA);
    const YelvaRun b = second.get();
    for (const YelvaRun* r : {&a, &b}) {
        ASSERT_TRUE(r->result.ran()) << r->result.output;
        EXPECT_EQ(r->result.status, 0);
        EXPECT_EQ(r->result.summary.at("asserts"), 0) << r->result.output;
        EXPECT_EQ(r->result.summary.at("refused"), 0);
        EXPECT_EQ(r->result.summary.at("shots"), 2);
    }
    EXPECT_EQ(a.text, b.text) << "one key script, one trace";
    EXPECT_TRUE(std::filesystem::exists(a.dir + "/special.png"));
    EXPECT_TRUE(std::filesystem::exists(a.dir + "/bomb.png"));
    auto at = [&](long frame) {
        for (const TraceFrame& f : a.trace)
            if (f.frame == frame) return f;
        ADD_FAILURE() << "no frame " << frame;
        return TraceFrame{};
    };
    // The special's node lives while the button is held; a life goes during it.
    EXPECT_GE(at(700).shots, 1);
    EXPECT_LT(at(790).lives, at(700).lives);
    // The bomb takes one bomb and streams a shot a frame once its wind-up is over.
    EXPECT_EQ(at(1010).bombs, at(990).bombs - 1);
    EXPECT_EQ(at(1010).lives, at(990).lives);
    EXPECT_GE(at(1150).shots, 10);
    EXPECT_GT(at(2000).score, at(1100).score);
    // The last life gone, the offer (entry 3) holds; START continues with three lives.
    EXPECT_EQ(at(3640).lives, 0);
    EXPECT_EQ(at(3640).entry, 3);
    EXPECT_EQ(at(3750).entry, 2);
    EXPECT_EQ(at(3750).lives, 3);
    EXPECT_EQ(at(3750).score, at(3640).score);
}

}  // namespace
