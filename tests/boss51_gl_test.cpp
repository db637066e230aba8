// Stage 5's first boss drawn on the live OpenGL device mid-fight, as the stage runs it: the
// play-field camera and lights, the enemy, bullet and effect objects stepped, then one drawn
// frame. VK_PICTURE_DIR receives "st5boss51_orbs.png" and "st5boss51_barrier.png".
#include <gtest/gtest.h>

#include <functional>

#include "src/game/tamakind.h"
#include "src/st5/boss51.h"
#include "src/st5/st5.h"
#include "tests/fight_gl.h"

namespace {

using namespace boss51;

class Boss51GlTest : public FightGlTest {
protected:
    void SetUp() override {
        OpenFight(KAR_ST5_RS, 7, -150 * 256);
        St5BossDone = St5BossSignal = 0;
    }
    void TearDown() override { CloseFight(); }
    static void Step() {
        FightGlTest::Step();
        St5BossSignal = 0;
    }
    static bool RunUntil(const std::function<bool()>& done, int limit) { return FightGlTest::RunUntil(done, limit, Step); }
    // Pixels of a colour family in a rectangle: bluish-cyan (the orbs, the bolts and the eye).
    int Cyan(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                n += q[2] > 150 && q[1] > 150 && q[0] < q[2] - 20;
            }
        return n;
    }
};

// The orb phase: the boss fills much of the field, seven orbs hang on their lightning from its
// hand and the stream pours out below it.
TEST_F(Boss51GlTest, TheOrbsHangOnTheirLightningAroundTheBoss) {
    TekiRecord* boss = Boss51Create();
    ASSERT_NE(boss, nullptr);
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == PH_SPRAY; }, 1000));
    Boss51PhaseSet(boss, PH_ORBS);
    for (int i = 0; i < 220; ++i) Step();
    ASSERT_GT(TamaLiveCount, 100);
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF141420u);
    SavePicture("st5boss51_orbs.png");
    const int sx = ScreenX(boss->part(0)->y), sy = ScreenY(boss->part(0)->x);
    EXPECT_GT(Lit(sx - 200, sy - 200, sx + 200, sy + 200), 15000);  // the largest boss yet
    EXPECT_GT(Cyan(0, 0, 640, 480), 800);                            // orbs and bolts show
}

TEST_F(Boss51GlTest, TheBarrierStandsRoundTheBossWithItsPods) {
    TekiRecord* boss = Boss51Create();
    ASSERT_NE(boss, nullptr);
    Work* w = WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == PH_SPRAY; }, 1000));
    Boss51PhaseSet(boss, PH_BARRIER);
    ASSERT_TRUE(RunUntil([&] { return w->step == 5; }, 1000));
    for (int i = 0; i < 60; ++i) Step();
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF141420u);
    SavePicture("st5boss51_barrier.png");
    const int sx = ScreenX(boss->part(0)->y), sy = ScreenY(boss->part(0)->x);
    EXPECT_GT(Lit(sx - 200, sy - 200, sx + 200, sy + 200), 15000);
}

}  // namespace
