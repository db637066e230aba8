// The pause menu and the HUD on the live OpenGL device: where the windows, the cursor bar, the
// menu text, the life bars and the boss gauge land on the turned picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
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
#include "src/sys/syssprite.h"
#include "src/sys/tgafonts.h"
#include "tests/render_gl.h"
#include "tests/testdata.h"
#include "win/src/app.h"
#include "win/api/font.h"
#include "win/api/texture.h"

namespace {
using testdata::ReadWholeFile;

class FlowGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        font = ReadWholeFile("media/cdimg/font.bin");
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        TgaFontInit();
        SysSpriteFreeAll();
        slot = krFileArchiveLoad(KAR_SYSTEM);
        ASSERT_GE(slot, 0);
        sysTex = krTextureGetByID(0x800E1000);
        ConsoleFontDefault.texture = sysTex;
        gGameScreenMode = 1;  // turned
    }
    void TearDown() override {
        ConsoleFontDefault.texture = nullptr;
        SysSpriteFreeAll();
        FontBinInstall(nullptr, 0);
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        gGameScreenMode = 4;
        GlDeviceTest::TearDown();
    }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * 640 + size_t(x)) * 4]; }
    int Bright(int x0, int y0, int x1, int y1, int floor = 150) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y)[0] > floor && At(x, y)[1] > floor && At(x, y)[2] > floor;
        return n;
    }
    std::vector<uint8_t> font;
    int slot = -1;
    KRTEXTURE* sysTex = nullptr;
};

TEST_F(FlowGlTest, ThePauseMenuOverTheTurnedPicture) {
    GamePracticeFlag = 0;
    GameWaitOption = 0;
    PauseMenuKind = 0;
    PauseWindowUpdate(0, 1);  // opens: window 260 x 180 on the screen, centred, from y 150
    ASSERT_EQ(PauseMenuKind, 1);
    Frame([] {
        PauseWindowUpdate(0, 1);
        krObjectDrawAll();
        SysSpriteUpdateAll();
    }, [] {}, 0xFF204060u);
    SavePicture("pause.png");
    // The window body (dark olive) inside, the light frame on its edge, the picture outside.
    const uint8_t* body = At(300, 320);
    EXPECT_LT(body[2], 60);
    EXPECT_GT(Bright(189, 150, 193, 330, 150), 100);   // the frame's edge near screen x 190
    const uint8_t* outside = At(160, 240);
    EXPECT_EQ(outside[0], 0x20);
    EXPECT_EQ(outside[2], 0x60);
    // The menu text: turned glyphs inside the window, none outside it.
    EXPECT_GT(Bright(200, 160, 440, 320, 150), 80);
    EXPECT_EQ(Bright(460, 160, 640, 320, 150), 0);
    // The cursor bar on RESUME (line 5): a yellow frame near screen x 640 - (190 + 5 x 40 + 12).
    int yellow = 0;
    for (int x = 230; x < 240; ++x)
        for (int y = 150; y < 330; ++y) yellow += At(x, y)[0] > 120 && At(x, y)[1] > 120 && At(x, y)[2] < 60;
    EXPECT_GT(yellow, 100);
    PauseWindowUpdate(0, 0);
}

TEST_F(FlowGlTest, TheHudPanelsBarsAndBossGauge) {
    gGameScreenMode = 3;  // the turned layout
    GameReplayMode = REPLAYMODE_LIVE;
    GameStage = 2;
    GameSection = 1;
    JikiSlot[0] = {};
    JikiSlot[0].message = [](JikiSlotRecord*, int) {};  // in use; its behaviour is not ours
    JikiSlot[0].mode = 2;
    JikiSlot[0].life = 2;
    JikiSlot[0].bomb = 4;
    JikiStats.score = 123456;
    JikiStats.continues = 2;
    JikiSlot[1] = {};
    HudCreate();
    int values[3] = {33, 33, 34};
    HudBossGaugeCreate(3, values);
    HudBossGaugeValue = 50;
    for (int i = 0; i < 60; ++i) HudUpdate();
    EXPECT_EQ(HudGauge.shown, 50);
    EXPECT_EQ(HudGauge.segments[0].fill, 33);
    EXPECT_EQ(HudGauge.segments[1].fill, 17);
    EXPECT_EQ(HudGauge.segments[2].fill, 0);
    ASSERT_NE(HudPanels[0].score, nullptr);
    EXPECT_STREQ(HudPanels[0].score->text, "    1234562");
    EXPECT_TRUE(HudPanels[0].shown);
    EXPECT_FALSE(HudPanels[1].shown);
    gGameScreenMode = 4;  // the picture itself unturned: the layout above places everything
    Frame([] {
        krObjectDrawAll();
        HudDraw();
    }, [] {}, 0xFF000000u);
    SavePicture("hud.png");
    // The turned layout on an unturned picture: canvas (x, y) at screen (640 - y, x).
    // The gauge runs down the screen at x 640 - 42 - 8 .. 640 - 42 from y 27: the first segment
    // full (140 pixels), the second half, the third empty.
    auto lit = [&](int x, int y) { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2] > 60; };
    EXPECT_TRUE(lit(594, 40));
    EXPECT_TRUE(lit(594, 200));
    EXPECT_FALSE(lit(594, 400));
    // Player 1's two life bars at canvas (41, 611): screen x 640 - 611 - 8 .. 29, y from 41.
    auto lifeBlue = [&](int x, int y) { return At(x, y)[2] > 200 && At(x, y)[0] < 200 && At(x, y)[1] > 150; };
    EXPECT_TRUE(lifeBlue(25, 50));
    EXPECT_TRUE(lifeBlue(25, 75));
    EXPECT_FALSE(lifeBlue(25, 105));  // the third part is empty with two lives
    HudBossGaugeFree();
    HudFree();
    JikiSlot[0] = {};
    JikiStats = {};
}
TEST_F(FlowGlTest, TheFullScreenContinueOffer) {
    gGameScreenMode = 4;
    GameReplayMode = REPLAYMODE_LIVE;
    GamePracticeFlag = 0;
    FreePlay = 0;
    CreditCount = 0;
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
    CreditRecords[0].entryState = ENTRY_CONTINUE_OFFER;
    CreditRecords[1].entryState = ENTRY_NONE;
    GameFlowFrames = 0;
    GameFlowTaskCreate();
    GameFlowState = FLOW_PLAY;
    GameFlowStep();  // nobody in play: the full-screen offer
    ASSERT_EQ(GameFlowState, FLOW_OFFER);
    EXPECT_EQ(GameWorldRuns, 0);
    for (int i = 0; i < 30; ++i) {
        ++GameFlowFrames;
        GameFlowStep();
    }
    Frame([] {
        krObjectDrawAll();
        GameFlowOverlayDraw();
    }, [] {}, 0xFF000000u);
    SavePicture("offer.png");
    // The band near screen x 336 and, down it as a monitor on its side reads the field's rows,
    // the countdown "20" after the tag and INSERT MORE COIN(S) beside the band.
    EXPECT_GT(At(336, 100)[2], 20);
    EXPECT_GT(Bright(328, 318, 350, 346, 150), 10);
    EXPECT_GT(Bright(292, 160, 314, 320, 150), 40);
    GameFlowTaskDestroy();
    CreditRecords[0].entryState = ENTRY_NONE;
    GameFlowState = FLOW_PLAY;
    GameWorldRuns = 1;
}
}  // namespace
