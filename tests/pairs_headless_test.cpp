// Two-player games with every pairing of ships the in-game join allows: stage 1 with player 1's
// ship (from the direct start, or from the title for the small variant as partner), a second
// player joining mid-stage with another card, both shooting, holding their specials and bombing
// in turn, types A and B mixed, logic-only runs a few at a time.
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
// 1 holds card 1) down to its card, past player 1's card, from frame `at` on every 15 frames;
// then left (type B) when asked, left again on card 3 for the small variant, and the shot key to
// take it. Returns the frame after the last press.
int JoinPresses(const Pairing& p, int at, std::string* keys) {
    const int taken = Card(p.first);
    int cursor = taken == 1 ? 2 : 1;
    auto press = [&](const char* key) {
        *keys += " --press " + std::to_string(at) + ":" + key;
        at += 15;
    };
    while (cursor != Card(p.second)) {
        do cursor = (cursor + 1) % 7;
        while (cursor == taken);
        press("Down");
    }
    if (p.secondType() == 1 || p.second == kSmall) press("Left");
    if (p.second == kSmall) press("Left");
    press("Z");
    return at;
}

// Player 1 shoots alone; at 600 the keyboard becomes pad 2, START joins and the select takes
// the second ship, which shoots, holds its special 90 frames and bombs; from 1650 the keyboard
// is pad 1 again: player 1 shoots, holds its special and bombs. Both invulnerable. From the
// direct start, or (`boot`) from the title through NORMAL with the story off and player 1's card
// on character select, every frame after it `kBootFrames` later.
constexpr int kBootFrames = 1000;
std::string Script(const Pairing& p, bool boot) {
    const int o = boot ? kBootFrames : 0;
    auto at = [o](int frame) { return std::to_string(frame + o); };
    std::string keys = "--logic-only --devflags 0x40 --frames " + at(2400);
    if (boot) {
        keys += " --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z"
                " --press 835:Right --press 850:Z";
        int frame = 940;
        for (int k = 0; k < p.first; ++k, frame += 15) keys += " --press " + std::to_string(frame) + ":Down";
        keys += " --press " + std::to_string(std::max(frame, 985)) + ":Z";
    } else {
        keys += " --start 1:" + std::to_string(p.first) + ":" + std::to_string(p.firstType());
    }
    keys += " --mash " + at(100) + ":" + at(590) + ":Z --player " + at(600) + ":2 --press " + at(610) + ":Return";
    const int chosen = JoinPresses(p, 660 + o, &keys);
    EXPECT_LT(chosen, 900 + o);
    keys += " --mash " + at(900) + ":" + at(1190) + ":Z --press " + at(1200) + ":Z:90 --mash " + at(1300) + ":" +
            at(1400) + ":Z --press " + at(1410) + ":X:3 --mash " + at(1420) + ":" + at(1600) + ":Z --player " +
            at(1650) + ":1 --mash " + at(1660) + ":" + at(1790) + ":Z --press " + at(1800) + ":Z:90 --press " +
            at(1900) + ":X:3 --mash " + at(2000) + ":" + at(2390) + ":Z";
    return keys;
}

struct PairRun {
    HeadlessResult result;
    std::string trace;
};
// Plays a pairing in the program folder made for it beforehand (a copy of the runner still
// open for writing in another thread could not be executed).
PairRun Play(const Pairing& p, bool boot, const std::string& exe) {
    const std::string dir = exe.substr(0, exe.rfind('/'));
    PairRun r;
    r.result = RunHeadless(Script(p, boot) + " --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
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

// Plays the pairings a few at a time; each plays without a soft assertion, a refusal or a
// crash: player 2 joins with the character it asked for (the slots hold the pair at the end),
// stays in play to the end, and each player's bomb is spent while its pad is the keyboard, shots
// flying in both halves of the run.
void PlayPairings(const std::vector<Pairing>& pairs, bool boot) {
    const long o = boot ? kBootFrames : 0;
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < pairs.size(); first += kAtOnce) {
        const size_t last = std::min(pairs.size(), first + kAtOnce);
        std::vector<std::string> exes;
        for (size_t i = first; i < last; ++i)
            exes.push_back(ProgramFolder("pair" + std::to_string(pairs[i].first) + std::to_string(pairs[i].second), true));
        std::vector<std::future<PairRun>> runs;
        for (size_t i = first; i < last; ++i)
            runs.push_back(std::async(std::launch::async, Play, pairs[i], boot, exes[i - first]));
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
            ASSERT_GE(t.size(), size_t(2390 + o)) << what;
            EXPECT_TRUE(std::all_of(t.begin() + 900 + o, t.end(), [](const TraceFrame& s) { return s.entry2 == 2; }))
                << what;
            EXPECT_TRUE(std::all_of(t.begin() + 300 + o, t.end(), [](const TraceFrame& s) { return s.entry == 2; }))
                << what;
            EXPECT_TRUE(Bombed(t, 1400 + o, 1600 + o, &TraceFrame::bombs2)) << what;
            EXPECT_TRUE(Bombed(t, 1850 + o, 2000 + o, &TraceFrame::bombs)) << what;
            auto shooting = [&](long a, long b) {
                return std::any_of(t.begin() + a + o, t.begin() + b + o, [](const TraceFrame& s) { return s.shots > 0; });
            };
            EXPECT_TRUE(shooting(950, 1190)) << what;
            EXPECT_TRUE(shooting(1700, 1790)) << what;
        }
    }
}

}  // namespace

TEST(TwoPlayerPairs, EveryPairingTheJoinAllowsPlaysStageOne) {
    const std::vector<Pairing> pairs = AllPairings();
    ASSERT_EQ(pairs.size(), 7u * 6u + 6u);
    PlayPairings(pairs, false);
}

// A game from the title reads its settings, which open the small variant to the in-game select:
// it joins as player 2 beside each ship of another card.
TEST(TwoPlayerPairs, TheSmallVariantJoinsBesideEveryOtherCard) {
    std::vector<Pairing> pairs;
    for (int a = 0; a < 7; ++a)
        if (a != 3) pairs.push_back({a, kSmall});
    PlayPairings(pairs, true);
}
