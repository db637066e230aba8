// MARVET in play drawn on the live OpenGL device as the game places her: the ship entered
// through its own entering step, its fan shots in flight and the barrier ring of a respawn
// around it. VK_PICTURE_DIR receives the picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/jkmarv.h"
#include "src/game/jtama.h"
#include "src/game/item.h"
#include "src/game/particle.h"
#include "src/game/scorepop.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krrand.h"
#include "src/media/mediaid.h"
#include "tests/jiki_world.h"
#include "tests/render_gl.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

class JikiGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        krRandSeed(1);
    }
    void TearDown() override {
        JikiWorldClear();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    int Bright(int x0, int y0, int x1, int y1, int* red = nullptr, int* green = nullptr) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                if (q[0] + q[1] + q[2] < 3 * 50) continue;
                ++n;
                if (red && q[0] > q[1] + 30) ++*red;
                if (green && q[1] > q[0] + 30) ++*green;
            }
        return n;
    }
};

TEST_F(JikiGlTest, ShipShotsAndBarrierInPlay) {
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    SceneLightsCreate();
    EffectInit();
    ParticleInit();
    ASSERT_NE(JtamaInit(), nullptr);
    GameStage = 1;
    std::memset(GameInput, 0, sizeof GameInput);
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    JikiSlotSet(0, 3, 0, 0);
    JikiSlotSet(1, JIKI_CHARA_NONE, 0, 0);
    JikiGameStart();
    JikiInit();
    JikiSlotRecord& s = JikiSlot[0];
    JikiRespawn(1, 0);  // a respawn: a short rise and the barrier
    // The entering step, then hold shot and steer left a little: the fan turns.
    uint32_t previous = 0;
    for (int f = 0; f < 70; ++f) {
        uint32_t held = f >= 46 ? uint32_t(KRPAD_SHOT) : 0u;
        if (f >= 46 && f < 52) held |= KRPAD_LEFT;
        if (f >= 46 && (f - 46) % 8 == 7) held = 0;  // tap, so the special never starts
        GameInput[0] = {held, held & ~previous};
        previous = held;
        krObjectStepAll();
        krSpriteDrawCount = 0;
    }
    ASSERT_EQ(s.mode, 2);
    ASSERT_NE(s.pbody, nullptr);
    EXPECT_EQ(s.barrier, 2) << "a respawn's barrier is full";
    EXPECT_GE(JtamaLiveCount[0], 12) << "the fan shots are in flight";
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("ship_in_play.png");
    // Then the bomb at its lightning frames, drawn through the slot's own draw.
    GameInput[0] = {KRPAD_BOMB, KRPAD_BOMB};
    krObjectStepAll();
    GameInput[0] = {0, 0};
    ASSERT_EQ(s.attack, 2);
    for (int f = 0; f < 95; ++f) krObjectStepAll();
    std::vector<uint8_t> shipFrame = pixels;
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("ship_bomb.png");
    EXPECT_GT(Bright(0, 0, 640, 480), 4000) << "strikes and columns light the field";
    // Then the summon: the bomb ends, the held button opens the glyph circle, the release summons.
    for (int f = 0; f < 100 && s.attack == 2; ++f) krObjectStepAll();
    ASSERT_EQ(s.attack, 0);
    for (int f = 0; f < 45; ++f) {
        GameInput[0] = {KRPAD_SHOT | (f > 25 ? KRPAD_UP : 0u), f == 0 ? uint32_t(KRPAD_SHOT) : 0u};
        krObjectStepAll();
    }
    EXPECT_EQ(s.attack, 1);
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("ship_summon.png");
    GameInput[0] = {0, 0};
    for (int f = 0; f < 20; ++f) krObjectStepAll();
    int summons = 0;
    for (JTAMA* t = JtamaList2.next; t; t = t->next) ++summons;
    EXPECT_EQ(summons, 1) << "the single summon of attack type 0";
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("ship_summoned.png");
    pixels = shipFrame;
    // Orientation mode 0: screen x = field y x k + 320, screen y = field x x k + 240.
    const int sx = int(float(s.y) * COORD_SCREEN_K + 320.0f), sy = int(float(s.x) * COORD_SCREEN_K + 240.0f);
    int green = 0;
    EXPECT_GT(Bright(sx - 30, sy - 30, sx + 30, sy + 30, nullptr, &green), 150) << "the ship and its ring";
    EXPECT_GT(green, 40) << "MARVET's green hull and ring";
    // Shots fly ahead (+field y, to the screen's right), not behind.
    EXPECT_GT(Bright(sx + 40, 0, 640, 480), 3 * Bright(0, 0, sx - 40, 480) + 100);
}

}  // namespace
