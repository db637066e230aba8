// Stage 1 in the real program through the headless runner's direct start (--start 1:3: MARVET
// alone, live input): the first section's waves with no input and an invulnerable ship, a
// scripted ship that shoots, bombs, dies and continues, the same trace from the same script
// twice, and every pass of the top-level loop (each one stage play ending in a game over) back
// at the same object, texture, archive, file and heap counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {


// One trace line's fields: frame, row, stage, section, position, then slot 1 entry x y score
// lives bombs tension, slot 2 the same, draws, enemies, bullets, shots, effects, particles, hash.
struct Frame {
    long frame, row, stage, section, position, entry, score, lives, bombs, enemies, bullets, shots, effects;
};
enum { F_FRAME, F_ROW, F_STAGE, F_SECTION, F_POS, F_ENTRY, F_SCORE = 8, F_LIVES, F_BOMBS, F_ENEMIES = 20, F_BULLETS,
       F_SHOTS, F_EFFECTS };

std::vector<Frame> Trace(const std::string& path) {
    std::vector<Frame> out;
    std::istringstream in(HeadlessReadAll(path));
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::vector<std::string> f;
        for (std::string w; l >> w;) f.push_back(w);
        if (f.size() != 26u) continue;
        auto n = [&](int i) { return std::stol(f[size_t(i)]); };
        out.push_back({n(F_FRAME), n(F_ROW), n(F_STAGE), n(F_SECTION), n(F_POS), n(F_ENTRY), n(F_SCORE), n(F_LIVES),
                       n(F_BOMBS), n(F_ENEMIES), n(F_BULLETS), n(F_SHOTS), n(F_EFFECTS)});
    }
    return out;
}

struct PlayRun {
    HeadlessResult result;
    std::vector<Frame> trace;
    std::string text;
};
PlayRun Play(const std::string& name, const std::string& args) {
    std::string exe = ProgramFolder(name, true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    PlayRun r;
    // Play, not pictures: logic-only runs (the trace is a drawn run's).
    r.result = RunHeadless("--logic-only --start 1:3 " + args + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.text = HeadlessReadAll(dir + "/trace.txt");
    r.trace = Trace(dir + "/trace.txt");
    return r;
}

// The script: waves with no input, a bomb at 1500, shots tapped from 1600 to 2100, then a still
// ship under the mid-boss, and START at 3400 on the continue offer the ship's last death brings.
const char kFightKeys[] = "--frames 4000 --press 1500:X:3 --mash 1600:2100:Z --press 3400:Return";

TEST(Stage1Play, TheFirstWavesSpawnFireAndLeaveAroundAnInvulnerableShip) {
    PlayRun r = Play("st1_waves", "--frames 2100 --devflags 0x40");
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    long maxEnemies = 0, maxBullets = 0, lastPos = -1, emptied = 0;
    bool inStage = false;
    for (const Frame& f : r.trace) {
        if (f.row != 2) continue;
        inStage = true;
        EXPECT_EQ(f.stage, 1);
        EXPECT_EQ(f.lives, 3) << f.frame;  // hits taken by nobody
        EXPECT_EQ(f.score, 0) << f.frame;  // nothing shot down without input
        EXPECT_EQ(f.shots, 0) << f.frame;
        if (f.position >= 0) {
            EXPECT_GE(f.position, lastPos) << f.frame;
            lastPos = f.position;
        }
        if (maxEnemies > 0 && f.enemies == 0) ++emptied;  // a wave has flown out
        maxEnemies = std::max(maxEnemies, f.enemies);
        maxBullets = std::max(maxBullets, f.bullets);
    }
    ASSERT_TRUE(inStage);
    EXPECT_GE(lastPos, 1900);  // the section's waves run toward 2000
    EXPECT_GE(maxEnemies, 5);
    EXPECT_GE(maxBullets, 20);
    EXPECT_GT(emptied, 0);
}

TEST(Stage1Play, AScriptedShipShootsBombsDiesAndContinues) {
    PlayRun r = Play("st1_fight", kFightKeys);
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    ASSERT_GE(r.trace.size(), 3900u);
    auto at = [&](long frame) {
        for (const Frame& f : r.trace)
            if (f.frame == frame) return f;
        ADD_FAILURE() << "no frame " << frame;
        return Frame{};
    };
    // The bomb at 1500 takes one bomb; the tapped shots hit: explosions and a rising score.
    EXPECT_EQ(at(1510).bombs, at(1490).bombs - 1);
    long maxShots = 0, maxEffects = 0;
    for (const Frame& f : r.trace)
        if (f.frame >= 1600 && f.frame <= 2100) {
            maxShots = std::max(maxShots, f.shots);
            maxEffects = std::max(maxEffects, f.effects);
        }
    EXPECT_GE(maxShots, 10);  // shots fly out of the field and are freed: a stream, not a pile
    EXPECT_GE(maxEffects, 5);
    EXPECT_GT(at(2100).score, at(1600).score + 10000);
    // The last life goes under the mid-boss before 3300: the continue offer (entry 3) holds the
    // world; START continues with three lives and the score kept, and the world moves again
    // (round the mid-boss's loop).
    EXPECT_EQ(at(3390).lives, 0);
    EXPECT_EQ(at(3390).entry, 3);
    EXPECT_EQ(at(3390).position, at(3300).position);
    const Frame* back = nullptr;
    for (const Frame& f : r.trace)
        if (f.frame > 3390 && f.entry == 2) {
            back = &f;
            break;
        }
    ASSERT_NE(back, nullptr);
    EXPECT_LE(back->frame, 3410);  // the press at 3400
    EXPECT_EQ(back->lives, 3);
    EXPECT_EQ(back->score, at(3390).score);
    EXPECT_EQ(at(3500).entry, 2);
    EXPECT_NE(at(3600).position, at(3500).position);
}

TEST(Stage1Play, OneKeyScriptGivesTheSameTraceTwice) {
    PlayRun a = Play("st1_twice_a", kFightKeys);
    PlayRun b = Play("st1_twice_b", kFightKeys);
    ASSERT_TRUE(a.result.ran() && b.result.ran());
    ASSERT_GE(a.trace.size(), 3900u);
    EXPECT_EQ(a.text, b.text);
}

// The whole stage with no input and an invulnerable ship: the mid-boss comes at 2250 and the
// end boss at 4850 (the only enemies then), each holds the background in its loop (2752..2937,
// then 5075..12275) until its time limit runs out, no kill score is given, the mid-boss loop is
// left at 2938 + (position - 2752) rem 93, and the stage ends (its entry returns) to the next
// pass, which starts the stage again.
TEST(Stage1Play, BothBossesComeAtTheirPositionsAndLeaveByTimeOut) {
    PlayRun r = Play("st1_bosses", "--frames 21500 --devflags 0x40");  // the two result screens too
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.summary.at("refused"), 0);
    const std::vector<Frame>& t = r.trace;
    auto firstAt = [&](long position) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].position == position) return i;
        return t.size();
    };
    const size_t mid = firstAt(2250), end = firstAt(4850);
    ASSERT_LT(mid, t.size());
    ASSERT_LT(end, t.size());
    EXPECT_EQ(t[mid - 1].enemies, 0);
    EXPECT_EQ(t[mid].enemies, 1);
    EXPECT_EQ(t[end - 1].enemies, 0);
    EXPECT_EQ(t[end].enemies, 1);
    size_t exitAt = 0, endLoop = 0, over = 0;
    int midLoops = 0;
    for (size_t i = 1; i < t.size() && !over; ++i) {
        const long a = t[i - 1].position, b = t[i].position;
        if (b >= 0) {
            EXPECT_EQ(t[i].score, 0) << t[i].frame;
            EXPECT_EQ(t[i].lives, 3) << t[i].frame;
        }
        if (a == 2937 && b == 2752) ++midLoops;
        else if (a == 12274 && b == 5075) endLoop = i;
        else if (a >= 0 && b == -1) over = i;
        else if (a >= 0 && b != a + 1 && b != a) {
            EXPECT_EQ(exitAt, 0u) << "one jump out of the mid-boss loop, at " << t[i].frame;
            exitAt = i;
            EXPECT_EQ(b, 2938 + (a - 2752) % 93 + 1) << a;  // landed, then one frame on
        }
    }
    EXPECT_GE(midLoops, 30);  // 6600 frames of the limit in stretches of 186
    ASSERT_GT(exitAt, mid);
    EXPECT_GT(long(exitAt - mid), 6600);
    ASSERT_GT(endLoop, end);
    ASSERT_GT(over, endLoop);
    EXPECT_GT(long(over - end), 7200);
    // The next pass plays the stage from its start.
    ASSERT_GT(t.size(), over + 20);
    EXPECT_EQ(t[over + 20].stage, 1);
    EXPECT_GE(t[over + 20].position, -1);
    EXPECT_LT(t[over + 20].position, 30);
}

// Without input the ship is shot down three times and the game ends by its game over (the
// stage's abort); each pass of the top-level loop plays the stage again. From the second pass
// on the counts come back to the baseline.
TEST(Stage1Play, EveryStagePlayGivesItsResourcesBack) {
    PlayRun r = Play("st1_passes", "--frames 15500");
    ASSERT_TRUE(r.result.ran()) << r.result.output;
    EXPECT_EQ(r.result.status, 0);
    EXPECT_GE(r.result.summary.at("loops"), 4);
    EXPECT_EQ(r.result.summary.at("leaks"), 0);
    EXPECT_EQ(r.result.summary.at("refused"), 0);
}

// The program's own attract demos (media/cdimg/demo1.dat..demo3.dat: stages 1, 2 and 3, recorded
// at build time from direct starts, their traces kept in demorec/): each plays the overlay's
// 3600 frames of its stage (its own game-wide archives and pools, the effect pool made again for
// the title) with no soft assertion, every pass of the top-level loop comes back to the same
// counts, and the playback is the recorded game: the trace from the stage field on, without the
// background position and the hash (the trace shows -1 while no live stage runs), equals the
// recording's frame for frame until the stage's tear-down.
std::vector<std::string> PlayFields(const std::string& line) {
    std::istringstream l(line);
    std::vector<std::string> f;
    for (std::string w; l >> w;) f.push_back(w);
    if (f.size() < 26) return {};
    f.pop_back();
    f.erase(f.begin() + F_POS);
    f.erase(f.begin(), f.begin() + F_STAGE);
    return f;
}
TEST(Stage1Play, TheAttractDemosPlayTheShippedRecordingsAndGiveEverythingBack) {
    std::string exe = ProgramFolder("st1_attract", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--logic-only --frames 13000 --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
    EXPECT_EQ(r.summary.at("refused"), 0);
    EXPECT_GE(r.summary.at("loops"), 3);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    EXPECT_EQ(r.output.find("cannot be read"), std::string::npos) << r.output;
    // Three stretches of a stage's row (stage n runs in row n + 1), each the overlay's length,
    // with the title's row between.
    std::vector<std::vector<std::vector<std::string>>> stretches(1);
    std::istringstream in(HeadlessReadAll(dir + "/trace.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        long frame = 0, row = 0, stage = 0;
        l >> frame >> row >> stage;
        if (row >= 2 && row <= 6) {
            EXPECT_EQ(stage, row - 1);
            EXPECT_EQ(stage, long(stretches.size()));  // demo n plays stage n
            stretches.back().push_back(PlayFields(line));
        } else if (!stretches.back().empty()) {
            stretches.emplace_back();
        }
    }
    if (stretches.back().empty()) stretches.pop_back();
    ASSERT_EQ(stretches.size(), 3u);
    for (size_t d = 0; d < 3; ++d) {
        const auto& played = stretches[d];
        EXPECT_GE(played.size(), 3600u);
        EXPECT_LE(played.size(), 3700u);
        std::vector<std::vector<std::string>> recorded;
        std::istringstream rec(HeadlessReadAll(std::string(VK_BUILD_DIR) + "/demorec/demo" + std::to_string(d + 1) + "/trace.txt"));
        for (std::string line; std::getline(rec, line);) {
            std::istringstream l(line);
            long frame = 0, row = 0, stage = 0, section = 0, position = -1;
            l >> frame >> row >> stage >> section >> position;
            if (position >= 0) recorded.push_back(PlayFields(line));
        }
        ASSERT_GE(recorded.size(), 3600u) << "demo " << d + 1;
        // The playback's first few frames, before the recorded stage's first, are the stage's
        // set-up: one offset of at most 4 frames lines the two up for the whole stretch.
        size_t best = 0, bestOffset = 0;
        for (size_t offset = 0; offset <= 4; ++offset) {
            size_t same = 0;
            while (offset + same < played.size() && same < recorded.size() && played[offset + same] == recorded[same])
                ++same;
            if (same > best) best = same, bestOffset = offset;
        }
        // Equal through the overlay's time; only the stage's last frames, its tear-down at the
        // demo's end, may differ.
        EXPECT_GE(best, 3590u) << "demo " << d + 1 << ": the playback leaves the recording at stage frame " << best
                               << " (lined up " << bestOffset << " frames on)";
    }
}

}  // namespace
