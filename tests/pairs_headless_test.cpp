// Two-player games with every pairing of ships the in-game join allows: stage 1 from the direct
// start with player 1's ship, a second player joining mid-stage with another card, both shooting,
// holding their specials and bombing in turn, logic-only runs a few at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

constexpr int kSmall = 7;  // the small variant, on card 3 with MARVET
int Card(int chara) { return chara == kSmall ? 3 : chara; }

struct Pairing {
    int first, second;  // characters of player 1 and player 2
    int firstType() const { return second & 1; }
    int secondType() const { return first & 1; }
};

// Every ordered pair of characters on different cards, player 1 any of the eight (the direct
// start takes the small variant too), player 2 one of the seven cards' first character: with
// the direct start no settings are read, and the in-game select offers the small variant only
// when a setting opens it.
std::vector<Pairing> AllPairings() {
    std::vector<Pairing> out;
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 7; ++b)
            if (Card(a) != Card(b)) out.push_back({a, b});
    return out;
}

// The in-game select's presses that take player 2 from its first card (card 1, or 2 when player
// 1 holds card 1) down to card `b`, past player 1's card, from frame `at` on every 15 frames;
// then type B when asked, and the shot key to take it. Returns the frame after the last press.
int JoinPresses(const Pairing& p, int at, std::string* keys) {
    const int taken = Card(p.first);
    int cursor = taken == 1 ? 2 : 1;
    auto press = [&](const char* key) {
        *keys += " --press " + std::to_string(at) + ":" + key;
        at += 15;
    };
    while (cursor != p.second) {
        do cursor = (cursor + 1) % 7;
        while (cursor == taken);
        press("Down");
    }
    if (p.secondType() == 1) press("Right");
    press("Z");
    return at;
}

// Player 1 shoots alone; at 600 the keyboard becomes pad 2, START joins and the select takes
// the second ship, which shoots, holds its special 90 frames and bombs; from 1650 the keyboard
// is pad 1 again: player 1 shoots, holds its special and bombs. Both invulnerable.
std::string Script(const Pairing& p) {
    std::string keys = "--logic-only --devflags 0x40 --frames 2400 --start 1:" + std::to_string(p.first) + ":" +
                       std::to_string(p.firstType()) + " --mash 100:590:Z --player 600:2 --press 610:Return";
    const int chosen = JoinPresses(p, 660, &keys);
    EXPECT_LT(chosen, 900);
    keys += " --mash 900:1190:Z --press 1200:Z:90 --mash 1300:1400:Z --press 1410:X:3 --mash 1420:1600:Z"
            " --player 1650:1 --mash 1660:1790:Z --press 1800:Z:90 --press 1900:X:3 --mash 2000:2390:Z";
    return keys;
}

struct PairRun {
    HeadlessResult result;
    std::string trace;
};
// Plays a pairing in the program folder made for it beforehand (a copy of the runner still
// open for writing in another thread could not be executed).
PairRun Play(const Pairing& p, const std::string& exe) {
    const std::string dir = exe.substr(0, exe.rfind('/'));
    PairRun r;
    r.result = RunHeadless(Script(p) + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    r.trace = HeadlessReadAll(dir + "/trace.txt");
    return r;
}

// The bombs of a slot drop by one between two frames.
bool Bombed(const std::vector<TraceFrame>& t, long from, long to, long TraceFrame::*bombs) {
    const auto at = [&](long frame) {
        return std::find_if(t.begin(), t.end(), [frame](const TraceFrame& s) { return s.frame == frame; });
    };
    const auto a = at(from), b = at(to);
    return a != t.end() && b != t.end() && (*b).*bombs == (*a).*bombs - 1;
}

}  // namespace

// Each pairing plays without a soft assertion, a refusal or a crash: player 2 joins with the
// card it asked for (the slots hold the pair at the end), stays in play to the end, and each
// player's bomb is spent while its pad is the keyboard, shots flying in both halves of the run.
TEST(TwoPlayerPairs, EveryPairingTheJoinAllowsPlaysStageOne) {
    const std::vector<Pairing> pairs = AllPairings();
    ASSERT_EQ(pairs.size(), 7u * 6u + 6u);
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < pairs.size(); first += kAtOnce) {
        const size_t last = std::min(pairs.size(), first + kAtOnce);
        std::vector<std::string> exes;
        for (size_t i = first; i < last; ++i)
            exes.push_back(ProgramFolder("pair" + std::to_string(pairs[i].first) + std::to_string(pairs[i].second), true));
        std::vector<std::future<PairRun>> runs;
        for (size_t i = first; i < last; ++i)
            runs.push_back(std::async(std::launch::async, Play, pairs[i], exes[i - first]));
        for (size_t i = first; i < first + runs.size(); ++i) {
            const Pairing& p = pairs[i];
            const PairRun r = runs[i - first].get();
            const std::string what = "pair " + std::to_string(p.first) + "+" + std::to_string(p.second);
            ASSERT_TRUE(r.result.ran()) << what << r.result.output;
            EXPECT_EQ(r.result.status, 0) << what << r.result.output;
            EXPECT_EQ(r.result.summary.at("asserts"), 0) << what << r.result.output;
            EXPECT_EQ(r.result.summary.at("refused"), 0) << what;
            EXPECT_EQ(r.result.summary.at("pending"), 0) << what;
            const std::string slots =
                "slot characters: " + std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
            EXPECT_NE(r.result.output.find(slots), std::string::npos) << what << r.result.output;
            const std::vector<TraceFrame> t = HeadlessTrace(r.trace);
            ASSERT_GE(t.size(), 2390u) << what;
            EXPECT_TRUE(std::all_of(t.begin() + 900, t.end(), [](const TraceFrame& s) { return s.entry2 == 2; })) << what;
            EXPECT_TRUE(std::all_of(t.begin() + 300, t.end(), [](const TraceFrame& s) { return s.entry == 2; })) << what;
            EXPECT_TRUE(Bombed(t, 1400, 1600, &TraceFrame::bombs2)) << what;
            EXPECT_TRUE(Bombed(t, 1850, 2000, &TraceFrame::bombs)) << what;
            auto shooting = [&](size_t a, size_t b) {
                return std::any_of(t.begin() + long(a), t.begin() + long(b), [](const TraceFrame& s) { return s.shots > 0; });
            };
            EXPECT_TRUE(shooting(950, 1190)) << what;
            EXPECT_TRUE(shooting(1700, 1790)) << what;
        }
    }
}
