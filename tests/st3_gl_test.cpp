// Stage 3 drawn on the live OpenGL device: the scenery along the flight (a place, in its fog),
// the background loops jumping without a visible seam, and the puzzle mid-boss in its rule
// banner and in the fight with its blocks, grid and orbs. VK_PICTURE_DIR receives the pictures
// "st3bg_<position>.png", "st3puzzle_banner.png", "st3puzzle_fight.png", "st3puzzle_easy.png".
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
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
#include "src/st3/puzzle.h"
#include "src/st3/st3bg.h"
#include "src/st3/st3bgtab.h"
#include "tests/fight_gl.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

class St3GlTest : public FightGlTest {
protected:
    void SetUp() override { OpenFight(KAR_ST3_RS, 7, -200 * 256); }
    void TearDown() override {
        if (BgState.active) bgExit();
        CloseFight();
    }
    void LoadBg() {
        bgInit();
        St3BgLoad();
        ASSERT_NE(BgMaster, nullptr);
    }
    void DrawAt(int position, bool fog = true) {
        bgPositionSet(position);
        krObjectStepAll();
        bgFogTimelineSeek();
        bgUpdate();
        if (!fog) krFog.enabled = 0;
        Draw();
    }
    void Draw() {
        if (!BgState.active) {  // the play field alone (the background camera would take the view)
            Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101418u);
            return;
        }
        Frame([] { krObjectDrawAll(); },
              [] { FogSet(krFog.start, krFog.end, krFog.enabled ? krFog.density : 0.0f, krFog.colour); }, krFog.colour);
    }
    double Spread() const {
        double mean = 0;
        std::vector<double> l(640 * 480);
        for (size_t i = 0; i < l.size(); ++i) {
            const uint8_t* q = &pixels[i * 4];
            l[i] = 0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2];
            mean += l[i] / double(l.size());
        }
        double s = 0;
        for (double v : l) s += std::abs(v - mean) / double(l.size());
        return s;
    }
    static double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3) d += std::abs(int(a[i]) - int(b[i]));
        return d / double(a.size() / 4 * 3);
    }
    // The colour at a field point (orientation mode 0: field y runs along the screen's x).
    const uint8_t* At(int fieldX, int fieldY) const {
        const int sx = int(float(fieldY * 256) * COORD_SCREEN_K + 320), sy = int(float(fieldX * 256) * COORD_SCREEN_K + 240);
        return &pixels[(size_t(std::clamp(sy, 0, 479)) * 640 + size_t(std::clamp(sx, 0, 639))) * 4];
    }
};

TEST_F(St3GlTest, TheFlightReadsAsAPlaceAndItsLoopsKeepThePicture) {
    LoadBg();
    for (int p : {300, 900, 1400, 1900, 2300, 2700, 3000}) {
        DrawAt(p);
        SavePicture("st3bg_" + std::to_string(p) + ".png");
        EXPECT_GT(Spread(), 3.0) << p;  // structure, not a flat wash
    }
    // Each loop lands on the picture it left: the mid-boss loop, the six rounds, the arena.
    const int pairs[][2] = {{1420, 1374}, {2500, 2200}, {4079, 2880}};
    for (auto [from, to] : pairs) {
        DrawAt(from, false);
        SavePicture("st3loop_" + std::to_string(from) + ".png");
        const std::vector<uint8_t> before = pixels;
        DrawAt(to, false);
        SavePicture("st3loop_" + std::to_string(to) + ".png");
        EXPECT_LT(MeanDifference(before, pixels), 6.0) << from << " -> " << to;
    }
}

TEST_F(St3GlTest, ThePuzzleShowsItsRulesThenItsBlocksGridAndOrbs) {
    TekiRecord* boss = PuzzleBossCreate();
    ASSERT_NE(boss, nullptr);
    PuzzleBoard* b = PuzzleBoardOf(boss);
    ASSERT_TRUE(RunUntil([] { return PuzzleBannerStep() == 1; }, 1500));
    for (int i = 0; i < 30; ++i) Step();
    Draw();
    SavePicture("st3puzzle_banner.png");
    ASSERT_TRUE(RunUntil([b] { return b->active == 1; }, 600));
    for (int i = 0; i < 200; ++i) Step();
    Draw();
    SavePicture("st3puzzle_fight.png");
    // The blocks of the floor row: white over columns 0-1, red over 2-3.
    const uint8_t* white = At(-150, 430 - 88 * 4);
    const uint8_t* red = At(150, 430 - 88 * 4);
    EXPECT_GT(white[0] + white[1] + white[2], 3 * 120);
    EXPECT_GT(red[0], red[2] + 40);
    EXPECT_GT(TamaLiveCount, 0);  // the orbs fire
}

TEST_F(St3GlTest, TheEasyPuzzleHasThreeWideColumns) {
    GameMode = GAMEMODE_EASY;
    TekiRecord* boss = PuzzleBossCreate();
    PuzzleBoard* b = PuzzleBoardOf(boss);
    ASSERT_TRUE(RunUntil([b] { return b->active == 1; }, 1500));
    for (int i = 0; i < 100; ++i) Step();
    Draw();
    SavePicture("st3puzzle_easy.png");
    const uint8_t* red = At(136, 340 - 104 * 2);
    EXPECT_GT(red[0], red[2] + 40);
}

}  // namespace
