// Stage 1's two bosses drawn on the live OpenGL device in the middle of an attack, as the stage
// runs them: the play-field camera and lights, the enemy, bullet and effect objects stepped,
// then one drawn frame. VK_PICTURE_DIR receives "st1midboss.png" and "st1boss.png".
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "src/game/backup.h"
#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/media/mediaid.h"
#include "src/st1/st1boss.h"
#include "tests/fight_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class St1BossGlTest : public FightGlTest {
protected:
    void SetUp() override {
        OpenFight(KAR_ST1_RS, 5, -150 * 256);
        St1BossDone = St1BossSignal = 0;
    }
    void TearDown() override { CloseFight(); }
    static void Step() {
        FightGlTest::Step();
        St1BossSignal = 0;
    }
    static bool RunUntil(const std::function<bool()>& done, int limit) { return FightGlTest::RunUntil(done, limit, Step); }
    // Lit pixels (brighter than the clear colour) in a rectangle, with their extent.
    struct Patch {
        int count = 0, left = 9999, right = -1, top = 9999, bottom = -1;
    };
    Patch Look(int x0, int y0, int x1, int y1) const {
        Patch p;
        for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                if (q[0] + q[1] + q[2] < 3 * 40) continue;
                ++p.count;
                p.left = std::min(p.left, x), p.right = std::max(p.right, x);
                p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
            }
        return p;
    }
};

TEST_F(St1BossGlTest, MidBossFiresFromItsPodsOverThePlayField) {
    TekiRecord* boss = St1MidBossCreate();
    ASSERT_NE(boss, nullptr);
    St1MidBossWork* w = St1MidBossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 1; }, 1000));
    for (int i = 0; i < 150; ++i) Step();
    ASSERT_GT(TamaLiveCount, 10);
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("st1midboss.png");
    const int sx = ScreenX(boss->part(0)->y), sy = ScreenY(boss->part(0)->x);
    const Patch body = Look(sx - 140, sy - 170, sx + 140, sy + 170);
    EXPECT_GT(body.count, 12000);                // a large craft, not a speck
    EXPECT_GT(body.bottom - body.top, 200);      // its pods spread across the field
    EXPECT_LT(body.right - body.left, 280);
}

TEST_F(St1BossGlTest, EndBossSwingsItsBladeInTheChargeWithItsTrail) {
    TekiRecord* boss = St1BossCreate();
    ASSERT_NE(boss, nullptr);
    St1BossWork* w = St1BossWorkOf(boss);
    ASSERT_TRUE(RunUntil([&] { return w->state == 3 && w->fired[ST1B_P_CHARGE] > 0; }, 4000));
    for (int i = 0; i < 6; ++i) Step();
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("st1boss.png");
    const int sx = ScreenX(boss->part(0)->y), sy = ScreenY(boss->part(0)->x);
    const Patch body = Look(sx - 200, sy - 200, sx + 200, sy + 200);
    EXPECT_GT(body.count, 12000);
    EXPECT_GT(body.bottom - body.top, 200);  // the wings span the field's width
}

}  // namespace
