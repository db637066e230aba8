// Stage 3's twin end boss drawn on the live OpenGL device: the pair on their racetrack in the
// first phase, circling each other in the orbit sweep, the dash of twin A with its charge cone
// and the merge at the centre with the glow and blast rings, with their bullets, from the
// built media. Probe counts check that each twin is a large lit shape where it stands; with
// VK_PICTURE_DIR set the frames are also written there as "twins_*.png".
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
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/hit.h"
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
#include "src/st3/boss3.h"
#include "src/st3/st3.h"
#include "src/st3/st3eff.h"
#include "tests/fight_gl.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

class St3BossGlTest : public FightGlTest {
protected:
    void SetUp() override {
        OpenFight(KAR_ST3_RS, 5, -40000);
        St3BossDone = 0;
        St3TwinPhase = -1;
    }
    void TearDown() override {
        TekiFreeAll(nullptr, nullptr);
        CloseFight();
    }
};

// The pair brought in and the fight started as the stage task does.
void StartFight() {
    St3TwinBossCreate();
    ASSERT_NE(St3TwinRec[0], nullptr);
    ASSERT_NE(St3TwinRec[1], nullptr);
}

TEST_F(St3BossGlTest, TwinsOnTheirRacetrackMidAttack) {
    StartFight();
    for (int f = 0; f < 600 && St3TwinPhase < 2; ++f) Step();
    ASSERT_EQ(St3TwinPhase, 2);
    St3TwinPhase = 3;
    for (int f = 0; f < 300; ++f) Step();
    ASSERT_EQ(St3TwinPhase, 5);
    Draw("twins_racetrack.png");
    for (TekiRecord* t : St3TwinRec) {
        const int sx = ScreenX(t->part(0)->y), sy = ScreenY(t->part(0)->x);
        EXPECT_GT(Lit(sx - 60, sy - 60, sx + 60, sy + 60), 1200) << sx << "," << sy;
    }
    EXPECT_GT(TamaLiveCount, 20);
}

TEST_F(St3BossGlTest, OrbitSweepVolleys) {
    StartFight();
    for (int f = 0; f < 600 && St3TwinPhase < 2; ++f) Step();
    St3TwinPhase = 3;
    for (int f = 0; f < 1200 && St3TwinPhase != 7; ++f) Step();
    ASSERT_EQ(St3TwinPhase, 7);
    for (int f = 0; f < 150; ++f) Step();
    Draw("twins_orbit.png");
    EXPECT_GT(TamaLiveCount, 20);
}

TEST_F(St3BossGlTest, DiveDashWithChargeCone) {
    StartFight();
    for (int f = 0; f < 600 && St3TwinPhase < 2; ++f) Step();
    St3TwinPhase = 3;
    for (int f = 0; f < 200 && St3TwinPhase < 5; ++f) Step();
    // Straight to the third phase: the pool down to 40 %, the break, then the dive.
    St3TwinCtl->hp = St3TwinThreshold(St3TwinCtl->total, 1) + 1;
    St3TwinCtl->threshold = St3TwinThreshold(St3TwinCtl->total, 1);
    Hit(St3TwinRec[1], 0, 10);
    for (int f = 0; f < 600 && St3TwinPhase != 19; ++f) Step();
    ASSERT_EQ(St3TwinPhase, 19);
    St3TwinWork* a = St3TwinW[0];
    for (int f = 0; f < 600 && a->moveStep != 4; ++f) Step();
    ASSERT_EQ(a->moveStep, 4);
    for (int f = 0; f < 6; ++f) Step();
    Draw("twins_dive.png");
    const int sx = ScreenX(St3TwinRec[0]->part(0)->y), sy = ScreenY(St3TwinRec[0]->part(0)->x);
    EXPECT_GT(Lit(sx - 70, sy - 70, sx + 70, sy + 70), 1500);
}

TEST_F(St3BossGlTest, MergedAtTheCentre) {
    StartFight();
    for (int f = 0; f < 600 && St3TwinPhase < 2; ++f) Step();
    St3TwinPhase = 3;
    for (int f = 0; f < 200 && St3TwinPhase < 5; ++f) Step();
    // The last phase: the pool at 2 %, then past it.
    St3TwinCtl->threshold = St3TwinThreshold(St3TwinCtl->total, 3);
    St3TwinCtl->hp = St3TwinCtl->threshold + 1;
    Hit(St3TwinRec[1], 0, 10);
    for (int f = 0; f < 1500 && St3TwinPhase != 27; ++f) Step();
    ASSERT_EQ(St3TwinPhase, 27) << St3TwinW[0]->moveStep << " " << St3TwinW[1]->moveStep << " " << (void*)St3TwinW[1]->move << " " << (void*)St3TwinMoveBreak;
    for (int f = 0; f < 600 && St3TwinW[0]->moveStep < 5; ++f) Step();
    ASSERT_EQ(St3TwinW[0]->moveStep, 5);
    ASSERT_NE(St3TwinCtl->finalRing, nullptr);
    for (int f = 0; f < 40; ++f) Step();
    Draw("twins_merge.png");
    EXPECT_GT(Lit(ScreenX(0) - 80, ScreenY(0) - 80, ScreenX(0) + 80, ScreenY(0) + 80), 4000);
    EXPECT_GT(TamaLiveCount, 30);
}

TEST_F(St3BossGlTest, BoardLightningShardsAndRings) {
    EffectRecord* board = St3BoardEffectCreate();
    ASSERT_NE(board, nullptr);
    int32_t* rows = St3BoardRows();
    rows[1] = ST3_BOARD_FLASH;
    rows[4] = ST3_BOARD_FLASH;
    St3BlockWorkHead block{0, 3, -25600.0f, 0.0f, -1.53f};
    TekiRecord* rec = TekiAlloc(1);
    ASSERT_NE(rec, nullptr);
    rec->id = TekiIdLargeNext();
    rec->event = [](TekiRecord*, int) {};
    rec->work = &block;
    ASSERT_NE(St3BlockClearEffect(rec), nullptr);
    const int32_t left[2] = {-30720, 30720}, right[2] = {30720, -20480};
    ASSERT_NE(St3OrbRingCreate(32, left, 48.0f, 96.0f, -1.49f, 16, 200, 8.0f), nullptr);
    ASSERT_NE(St3BlastRingCreate(right, 384, 240.0f), nullptr);
    for (int f = 0; f < 12; ++f) Step();
    Draw("st3eff.png");
    // The flashing rows cross the field (screen x from the row's field y, orientation 0).
    EXPECT_GT(Lit(ScreenX(166 * 256) - 12, 0, ScreenX(166 * 256) + 12, 480), 600);
    EXPECT_GT(Lit(ScreenX(-98 * 256) - 12, 0, ScreenX(-98 * 256) + 12, 480), 600);
    rec->work = nullptr;
}

}  // namespace
