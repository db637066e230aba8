// Stage 2's bosses drawn on the live OpenGL device mid-attack: boss21's reassembled formation in
// its final attack and boss22 with its satellites out, with their bullets, from the built
// media. Probe counts check that each boss is a large lit shape; with VK_PICTURE_DIR set the
// frames are also written there as "boss21.png" and "boss22.png".
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>

#include "src/game/backup.h"
#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/hit.h"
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
#include "src/st2/st2.h"
#include "tests/fight_gl.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

class St2BossGlTest : public FightGlTest {
protected:
    void SetUp() override {
        OpenFight(KAR_ST2_RS, 5, -40000);
        St2ShotLoad();
        St2BossState = 0;
    }
    void TearDown() override {
        if (Boss21) Boss21End();
        TekiFreeAll(nullptr, nullptr);
        St2ShotRelease();
        CloseFight();
    }
    static void Step() {
        StepWith([] {
            if (Boss21 && St2BossState != 0) Boss21Step();
        });
    }
};

TEST_F(St2BossGlTest, Boss21FinalFormationMidAttack) {
    Boss21Setup();
    ASSERT_NE(Boss21, nullptr);
    St2BossState = 1;
    auto until = [](int state, int limit) {
        for (int f = 0; f < limit && Boss21State() != state; ++f) Step();
    };
    auto hitRow = [](int parts) {
        for (TekiRecord* e = TekiList; e; e = e->next)
            if (e->event == Boss21Event && e->partCount == parts)
                for (int i = 0; i < parts; ++i)
                    if (e->part(i)->kind >= 4 && e->part(i)->flags) {
                        Hit(e, i, 1000000);
                        return;
                    }
    };
    until(3, 400);
    hitRow(9);
    until(9, 600);
    hitRow(7);
    until(15, 900);
    hitRow(18);
    until(25, 2500);  // the final attack's pattern B
    ASSERT_EQ(Boss21State(), 25);
    for (int f = 0; f < 60; ++f) Step();
    Draw("boss21.png");
    // The formation stands at field x 0 (screen y 240) about the anchor's y (screen x ~ 500).
    EXPECT_GT(Lit(330, 90, 640, 390), 9000);
    EXPECT_GT(TamaLiveCount, 30);
}

TEST_F(St2BossGlTest, Boss22SatellitesOutMidAttack) {
    TekiRecord* e = Boss22Create();
    ASSERT_NE(e, nullptr);
    for (int f = 0; f < 1200 && Boss22State(e) != 1; ++f) {
        Step();
        if (St2BossState == 1) St2BossState = 2;
    }
    ASSERT_EQ(Boss22State(e), 1);
    // To attack C: both satellites orbit and fire fans.
    Hit(e, 0, Boss22Hp(e) * 40 / 100);
    ASSERT_EQ(Boss22State(e), 3);
    for (int f = 0; f < 1200 && Boss22State(e) != 4; ++f) Step();
    for (int f = 0; f < 560; ++f) Step();
    ASSERT_EQ(Boss22State(e), 4);
    Draw("boss22.png");
    EXPECT_GT(Lit(ScreenX(51200) - 120, 120, ScreenX(51200) + 120, 360), 3000);
    EXPECT_GT(TamaLiveCount, 30);
}

}  // namespace
