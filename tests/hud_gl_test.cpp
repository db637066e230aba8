// The player panel on the live OpenGL device in every screen mode: the upright layout stands on
// the side borders over the side panels, upright; the turned layout lies in the play band
// (screen mode 3, the picture turned back by the renderer) or across the unturned picture
// (modes 4 and 5, for a monitor on its side).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "src/game/console.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "tests/render_gl.h"
#include "win/api/sidepanel.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

class HudGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!std::filesystem::exists("media/cdimg/system.kar")) GTEST_SKIP() << "no media tree here";
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        ASSERT_GE(krFileArchiveLoad(KAR_SYSTEM), 0);
        sysTex = krTextureGetByID(0x800E1000);
        ConsoleFontDefault.texture = sysTex;
        SidePanelImageSet(0, SIDEPANEL_DEFAULT);
        SidePanelImageSet(1, SIDEPANEL_DEFAULT);
        SidePanelDrawingSet(1);
        GameReplayMode = REPLAYMODE_LIVE;
        JikiSlot[0] = {};
        JikiSlot[0].message = [](JikiSlotRecord*, int) {};  // in use; its behaviour is not ours
        JikiSlot[0].mode = 2;
        JikiSlot[0].life = 3;
        JikiSlot[0].bomb = 3;
        JikiSlot[1] = {};
        JikiStats.score = 123456;
        JikiStats.continues = 2;
    }
    void TearDown() override {
        JikiSlot[0] = {};
        JikiStats = {};
        SidePanelDrawingSet(0);
        ConsoleFontDefault.texture = nullptr;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        gGameScreenMode = 4;
        GameScreenModeApply();
        GlDeviceTest::TearDown();
    }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * 640 + size_t(x)) * 4]; }
    bool White(int x, int y) const { return At(x, y)[0] > 150 && At(x, y)[1] > 150 && At(x, y)[2] > 150; }
    struct Box {
        int x0 = 640, y0 = 480, x1 = -1, y1 = -1, n = 0;
    };
    // The bounding box of the white pixels inside the rectangle.
    Box WhiteBox(int x0, int y0, int x1, int y1) const {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (White(x, y)) {
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                    ++b.n;
                }
        return b;
    }
    KRTEXTURE* sysTex = nullptr;
};

// Per screen mode: where the score's digits must lie (a rectangle that holds them all, and which
// way the line runs), a point inside the panel plate clear of any text, and a rectangle where no
// part of the panel may show.
struct ModeRow {
    int mode;
    int sx0, sy0, sx1, sy1;  // the score text's rectangle
    bool across;             // the digits run across the screen (else down it)
    int px, py;              // inside the plate
    int ex0, ey0, ex1, ey1;  // nothing of the panel here
};
const ModeRow kRows[] = {
    // Upright layout on the left border: the plate at (6, 44) 128 x 32, the score from (-2, 54).
    {0, 0, 50, 134, 80, true, 120, 48, 141, 0, 499, 480},
    {1, 0, 50, 134, 80, true, 120, 48, 141, 0, 499, 480},
    {2, 0, 50, 134, 80, true, 120, 48, 141, 0, 499, 480},
    // Turned layout in the band at 3/4 scale: canvas (x, y) at screen (140 + 3x/4, 3y/4).
    {3, 140, 8, 240, 34, true, 230, 10, 0, 100, 640, 420},
    // Turned layout on the unturned picture: canvas (x, y) at screen (640 - y, x), and mode 5
    // the same turned half a turn.
    {4, 596, 4, 626, 120, false, 626, 120, 60, 0, 590, 480},
    {5, 14, 360, 44, 476, false, 14, 360, 50, 0, 580, 480},
};

TEST_F(HudGlTest, ThePlayerPanelLandsWhereEachScreenModePutsIt) {
    for (const ModeRow& row : kRows) {
        SCOPED_TRACE("screen mode " + std::to_string(row.mode));
        gGameScreenMode = row.mode;
        GameScreenModeApply();
        HudCreate();
        for (int i = 0; i < 3; ++i) HudUpdate();
        ASSERT_TRUE(HudPanels[0].shown);
        ASSERT_NE(HudPanels[0].score, nullptr);
        Frame([] {
            krObjectDrawAll();
            HudDraw();
        }, [] {}, 0xFF000000u);
        SavePicture("hud_mode" + std::to_string(row.mode) + ".png");

        const Box all = WhiteBox(0, 0, 640, 480);
        const Box score = WhiteBox(row.sx0, row.sy0, row.sx1, row.sy1);
        EXPECT_GT(score.n, 20) << "the score's digits are not in their place";
        // The seven digits of "    1234562" make a line far longer than a glyph is high.
        int along = row.across ? score.x1 - score.x0 : score.y1 - score.y0;
        int across = row.across ? score.y1 - score.y0 : score.x1 - score.x0;
        EXPECT_GT(along, 2 * across) << "the score line runs the wrong way: box (" << score.x0 << ", " << score.y0
                                     << ")-(" << score.x1 << ", " << score.y1 << ")";
        // The plate: the dark translucent blue of the panel picture over the black screen.
        const uint8_t* plate = At(row.px, row.py);
        EXPECT_GT(plate[2], 25) << int(plate[0]) << "," << int(plate[1]) << "," << int(plate[2]);
        EXPECT_GT(plate[2], plate[0] + 12);
        EXPECT_LT(plate[2], 140) << "the plate is translucent";
        // Nothing of the panel where the layout puts none of it (the side panels of the upright
        // modes keep their white to the lit inner edges, outside these rectangles).
        EXPECT_EQ(WhiteBox(row.ex0, row.ey0, row.ex1, row.ey1).n, 0) << "all white in (" << all.x0 << ", " << all.y0
                                                                     << ")-(" << all.x1 << ", " << all.y1 << ")";
        HudFree();
    }
}

// Two players in an upright mode: player 2's panel mirrors player 1's on the right border, over
// the right side panel, with its own score.
TEST_F(HudGlTest, BothPanelsStandOnTheirBordersInTheUprightModes) {
    JikiSlot[1] = JikiSlot[0];
    JikiSlot[1].bomb = 1;
    gGameScreenMode = 1;
    GameScreenModeApply();
    HudCreate();
    for (int i = 0; i < 3; ++i) HudUpdate();
    ASSERT_TRUE(HudPanels[1].shown);
    Frame([] {
        krObjectDrawAll();
        HudDraw();
    }, [] {}, 0xFF000000u);
    SavePicture("hud_two.png");
    // Player 2's score from (490, 54) on its plate at (500, 44); player 1's as before.
    const Box left = WhiteBox(0, 50, 134, 80), right = WhiteBox(500, 50, 634, 80);
    EXPECT_GT(right.n, 20);
    EXPECT_GT(right.x1 - right.x0, 2 * (right.y1 - right.y0));
    EXPECT_NEAR(right.x1 - right.x0, left.x1 - left.x0, 2) << "the same digits, as wide";
    EXPECT_NEAR(right.x0 - left.x0, 492, 2) << "the same place, 492 pixels to the right";
    const uint8_t* plate = At(612, 48);
    EXPECT_GT(plate[2], plate[0] + 12);
    EXPECT_EQ(WhiteBox(141, 0, 499, 480).n, 0) << "nothing of either panel in the play band";
    HudFree();
    JikiSlot[1] = {};
}

// In an upright mode the boss gauge's caption and a music plate stand whole on the borders: the
// caption on the right one, not cut by the screen's edge, the plate on the left one between the
// time display and the bomb row. Each is found as what it adds to a frame of the panels alone.
TEST_F(HudGlTest, TheBossCaptionAndTheMusicPlateStandWholeOnTheBordersUpright) {
    gGameScreenMode = 1;
    GameScreenModeApply();
    HudCreate();
    for (int i = 0; i < 3; ++i) HudUpdate();
    auto draw = [] {
        krObjectDrawAll();
        HudDraw();
    };
    Frame(draw, [] {}, 0xFF000000u);
    const std::vector<uint8_t> bare = pixels;
    GameStage = 2;
    GameSection = 1;
    const int values[1] = {100};
    HudBossGaugeCreate(1, values);
    std::fill(std::begin(HudPlateShownOnce), std::end(HudPlateShownOnce), uint8_t(0));
    HudMusicPlateShow(3);
    for (int i = 0; i < 20; ++i) HudUpdate();  // the plate has faded in
    Frame(draw, [] {}, 0xFF000000u);
    SavePicture("hud_caption_plate.png");
    // The bounding box of the pixels that changed inside the rectangle.
    auto changed = [&](int x0, int y0, int x1, int y1) {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* a = At(x, y);
                const uint8_t* o = &bare[(size_t(y) * 640 + size_t(x)) * 4];
                if (std::abs(a[0] - o[0]) + std::abs(a[1] - o[1]) + std::abs(a[2] - o[2]) > 30) {
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                    ++b.n;
                }
            }
        return b;
    };
    // (The gauge itself runs along the top from behind player 1's plate: the left border is read
    // from below it.)
    const Box caption = changed(500, 0, 640, 480), plate = changed(0, 90, 140, 480);
    EXPECT_GT(caption.n, 1500) << "no caption on the right border";
    EXPECT_GE(caption.x0, 500);
    EXPECT_LT(caption.x1, 636) << "the caption runs past the screen's edge";
    EXPECT_GT(caption.x1 - caption.x0, 90) << "the caption is cut";
    EXPECT_GT(plate.n, 1500) << "no plate on the left border";
    EXPECT_GT(plate.y0, 110) << "the plate covers the time display";
    EXPECT_LT(plate.y1, 215) << "the plate covers the status texts or the bomb row";
    EXPECT_GT(plate.x1 - plate.x0, 90) << "the plate is cut";
    HudBossGaugeFree();
    HudFree();
    GameStage = 0;
    GameSection = 0;
}

}  // namespace
