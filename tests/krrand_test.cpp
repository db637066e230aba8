#include "src/korun/krrand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {
std::vector<uint32_t> GameDraws(int32_t seed, int n) {
    krRandMode = 0;
    krRandSeed(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(krRand());
    krRandMode = 1;
    return out;
}

struct Golden {
    int32_t seed;
    uint32_t first[6];
    uint32_t draw56, draw65535;  // the 56th and the 65,535th draw
};
constexpr Golden kGolden[] = {
    {0, {0x24875487, 0x21a5e762, 0x269f97f3, 0x009bdc03, 0x678df884, 0x0a4f2c0e}, 0x11e68846, 0x094dedd6},
    {0x6502, {0x1dfb75b1, 0x16c15d0a, 0x1b8085e3, 0x51cc0479, 0x37e7a9be, 0x270a12b2}, 0x2f456d32, 0x2c9b5fa4},
    {12345, {0x2a2ed534, 0x03687e96, 0x3a23092b, 0x502cc5a6, 0x50f98ef9, 0x189c3450}, 0x192ed58c, 0x08e4c3c5},
};

TEST(KrRand, FixedSeedsGiveAFixedSequence) {
    for (const Golden& g : kGolden) {
        auto d = GameDraws(g.seed, 65535);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], g.first[i]) << g.seed << " draw " << i + 1;
        EXPECT_EQ(d[55], g.draw56) << g.seed;
        EXPECT_EQ(d[65534], g.draw65535) << g.seed;
        EXPECT_EQ(krRandGame.count, 65535u);
        for (uint32_t v : d) ASSERT_LT(v, uint32_t(KRRAND_M));
    }
}

TEST(KrRand, FirstDrawAfterSeedingReturnsEntryOne) {
    krRandSeed(0);
    EXPECT_EQ(krRandGame.index, 55);
    EXPECT_EQ(krRandGame.count, 0u);
    krRandMode = 0;
    uint32_t v = krRand();
    krRandMode = 1;
    EXPECT_EQ(krRandGame.index, 1);
    EXPECT_EQ(krRandGame.count, 1u);
    EXPECT_EQ(v, uint32_t(krRandGame.table[1]));
}

TEST(KrRand, TheFreeGeneratorLeavesTheGameSequenceAlone) {
    krRandSeed(0);
    EXPECT_EQ(krRandLcg, 0x1234u);
    krRandMode = 1;
    const uint32_t lcg[] = {0x2fc96a85, 0x26053d7a, 0x4c627f23, 0x08ec29d0};
    for (uint32_t want : lcg) EXPECT_EQ(krRand(), want);
    KRRAND_STATE before = krRandGame;
    for (int i = 0; i < 1000000; ++i) krRand();
    EXPECT_EQ(krRandGame.count, 0u);
    EXPECT_EQ(std::memcmp(&before, &krRandGame, sizeof before), 0);
    // Reseeding resets the free generator too.
    krRandSeed(7);
    EXPECT_EQ(krRand(), lcg[0]);
}

TEST(KrRand, SeekThenDrawGivesTheNextDrawOfTheSequence) {
    auto ref = GameDraws(0, 65536);
    for (uint32_t n : {0u, 1u, 54u, 55u, 56u, 65534u}) {
        krRandSeed(0);
        krRandCheckpointSave();
        krRandSeek(n);
        EXPECT_EQ(krRandGame.count, n);
        krRandMode = 0;
        EXPECT_EQ(krRand(), ref[n]) << n;
        krRandMode = 1;
    }
    // Seeking to 0 from anywhere re-seeds with 0.
    krRandSeed(99);
    krRandSeek(0);
    krRandMode = 0;
    EXPECT_EQ(krRand(), ref[0]);
    krRandMode = 1;
}

TEST(KrRand, FarAndBackwardSeeksUseTheCheckpoint) {
    auto ref = GameDraws(0, 70000);
    // A jump of 65,535 or more draws from the present state falls back on the checkpoint.
    krRandSeed(0);
    krRandCheckpointSave();
    krRandSeek(65535);
    EXPECT_EQ(krRandGame.count, 0u);  // beyond the checkpoint's reach too: nothing changes
    // With a checkpoint at draw 1000 the same far seek is reached from it.
    krRandSeed(0);
    krRandSeek(1000);
    krRandCheckpointSave();
    krRandSeed(0);
    krRandSeek(1000 + 65534);
    EXPECT_EQ(krRandGame.count, 66534u);
    krRandMode = 0;
    EXPECT_EQ(krRand(), ref[66534]);
    krRandMode = 1;
    // A seek up to 255 draws before the checkpoint restores the checkpoint itself.
    for (uint32_t n : {900u, 745u}) {
        krRandSeek(n);
        EXPECT_EQ(krRandGame.count, 1000u) << n;
        krRandMode = 0;
        EXPECT_EQ(krRand(), ref[1000]) << n;
        krRandMode = 1;
    }
    // 256 before it is out of reach.
    krRandSeek(1001 + 65534);  // far ahead again
    uint32_t at = krRandGame.count;
    krRandSeek(744);
    EXPECT_EQ(krRandGame.count, at);
}

TEST(KrRand, ScaledDrawsStayInTheirRanges) {
    krRandMode = 0;
    krRandSeed(0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = krRandRange(5, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        seen.insert(v);
        int w = krRandInt(10);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 10);
        float f = krRandFloat(3.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 3.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Both argument orders give the same value from the same state.
    krRandSeed(0);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) a.push_back(krRandRange(5, 1));
    krRandSeed(0);
    for (int i = 0; i < 50; ++i) b.push_back(krRandRange(1, 5));
    EXPECT_EQ(a, b);
    // The arithmetic: entry 1 after seed 0 is 0x24875487; its low 16 bits are 0x5487.
    krRandSeed(0);
    EXPECT_EQ(krRandInt(100), (0x5487 * 100) >> 16);
    EXPECT_EQ(krRandRange(-3, 3), -3 + ((0xe762 * 7) >> 16));
    krRandMode = 1;
}
}  // namespace
