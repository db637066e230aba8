// Stage 5's final boss drawn on the live OpenGL device mid-fight over the grey field, as the
// stage runs it: its own camera for the model and its effects, the play-field camera for the
// emitters and the bullets. VK_PICTURE_DIR receives "st5boss52_fans.png" and
// "st5boss52_wheels.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/korun/krsprite.h"
#include "src/st5/boss52.h"
#include "src/st5/boss52tama.h"
#include "src/st5/st5.h"
#include "tests/fight_gl.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080u;

class Boss52GlTest : public FightGlTest {
protected:
    void SetUp() override {
        OpenFight(KAR_ST5_RS, 7, -150 * 256);
        GameHuntersAllowed = 0;
        St5BossDone = 0;
    }
    void TearDown() override { CloseFight(); }
    // Pixels far from the grey field in a rectangle, with their extent.
    struct Patch {
        int count = 0, left = 9999, right = -1, top = 9999, bottom = -1;
    };
    Patch Look(int x0, int y0, int x1, int y1) const {
        Patch p;
        for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                if (std::abs(q[0] - 128) + std::abs(q[1] - 128) + std::abs(q[2] - 128) < 60) continue;
                ++p.count;
                p.left = std::min(p.left, x), p.right = std::max(p.right, x);
                p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
            }
        return p;
    }
};

TEST_F(Boss52GlTest, BossFillsTheFieldWithItsFansOnTheGreyField) {
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1; }, 3000));
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_GT(TamaLiveCount, 20);
    Frame([] { krObjectDrawAll(); }, [] {}, kGrey);
    SavePicture("st5boss52_fans.png");
    const int sx = ScreenX(boss->part(0)->y), sy = ScreenY(boss->part(0)->x);
    const Patch body = Look(sx - 90, sy - 90, sx + 90, sy + 90);
    EXPECT_GT(body.count, 9000);  // the body stands where its hit part is
    const Patch all = Look(0, 0, 640, 480);
    EXPECT_GT(all.right - all.left, 300);  // rings, mast and blade spread far beyond it
}

TEST_F(Boss52GlTest, WheelsAndTheirShotsReadOverTheGreyField) {
    TekiRecord* boss = Boss52Create();
    ASSERT_NE(boss, nullptr);
    Boss52Work* w = Boss52WorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->phase == 1 && w->step == 1; }, 3000));
    for (int stop : {8, 9, 10, 11}) {
        Hit(boss, 0, w->hpMax);
        ASSERT_EQ(w->phase, stop);
        ASSERT_TRUE(RunUntil([&] { return w->phase == stop - 6; }, 400));
    }
    ASSERT_EQ(w->phase, 5);
    for (int i = 0; i < 260; ++i) Step();
    int wheels = 0;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) wheels += r->update == Boss52WheelUpdate;
    EXPECT_EQ(wheels, 4);
    Frame([] { krObjectDrawAll(); }, [] {}, kGrey);
    SavePicture("st5boss52_wheels.png");
    const Patch all = Look(0, 0, 640, 480);
    EXPECT_GT(all.count, 20000);
}

}  // namespace
