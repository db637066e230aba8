// Explosions of each size, a stand-alone ring and a spark burst on the live OpenGL device at
// known frames, checked by probe pixels. With VK_PICTURE_DIR set the frame is also written
// there as "effects.png".
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>

#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/particle.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/media/mediaid.h"
#include "tests/render_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class EffectGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        krCameraPreset = 0;
        ASSERT_GE(krFileArchiveLoad(KAR_GAME_RS), 0);
        EffectObject = nullptr;
        ParticleObject = nullptr;
        EffectInit();
        ParticleInit();
        ExplosionGraphicsLoad();
        krRandSeed(99);
        krRandMode = 0;
    }
    void TearDown() override {
        krRandMode = 1;
        EffectSceneSweep();
        ParticleSceneSweep();
        ExplosionGraphicsRelease();
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // Pixels brighter than floor (the sum of the three channels) in a square about (x, y).
    int Lit(int x, int y, int half, int floor = 150) const {
        int n = 0;
        for (int yy = y - half; yy <= y + half; ++yy)
            for (int xx = x - half; xx <= x + half; ++xx) {
                if (xx < 0 || yy < 0 || xx >= 640 || yy >= 480) continue;
                const uint8_t* p = &pixels[(size_t(yy) * 640 + size_t(xx)) * 4];
                n += p[0] + p[1] + p[2] > floor;
            }
        return n;
    }
};

// Field point (Fixed8) of a screen point: the field is drawn turned (screen x from field y).
constexpr int FieldX(int screenY) { return int((screenY - 240) * 247.5 * 1.0); }
constexpr int FieldY(int screenX) { return int((screenX - 320) * 247.5 * 1.0); }

TEST_F(EffectGlTest, ExplosionsOfEachSizeARingAndASparkBurstAtKnownFrames) {
    ASSERT_NE(ExplosionSmallCreate(FieldX(120), FieldY(110)), nullptr);
    ASSERT_NE(ExplosionMediumCreate(FieldX(120), FieldY(320)), nullptr);
    ASSERT_NE(ExplosionLargeNoVibrateCreate(FieldX(120), FieldY(530)), nullptr);
    ASSERT_NE(ExplosionRingCreate(768, FieldX(360), FieldY(160), 10, 10, 384, 255, 0, 16), nullptr);
    for (int i = 0; i < 12; ++i) ParticleSparkCreateStd(FieldX(360), FieldY(480), i * 5461, 0, 60, 1.0f);
    for (int f = 0; f < 6; ++f) krObjectStepAll();
    Frame([] { krObjectDrawAll(); });
    SavePicture("effects.png");

    // The three explosion sprites, orange, where their field points lie on the screen.
    EXPECT_GT(Lit(110, 120, 6), 100);
    EXPECT_GT(Lit(320, 120, 10), 300);
    EXPECT_GT(Lit(530, 120, 10), 300);
    // The ring: 25 pixels out after 6 frames, a dark middle, a bright rim.
    EXPECT_EQ(Lit(160, 360, 4, 60), 0);
    EXPECT_GT(Lit(160 + 23, 360, 1, 60), 0);
    EXPECT_GT(Lit(160, 360 - 23, 1, 60), 0);
    EXPECT_EQ(Lit(160 + 40, 360, 2, 30), 0);
    // The sparks: standing still, yellow to red, on their point.
    EXPECT_GT(Lit(480, 360, 3), 10);
    EXPECT_EQ(Lit(480, 420, 10, 30), 0);
    // Nothing in the empty corners.
    EXPECT_EQ(Lit(20, 460, 10, 30), 0);
}

TEST_F(EffectGlTest, TheFadeLayerHidesTheFlashLayerUntilItReturnsToZero) {
    FadeObject = nullptr;
    FadeInit();
    FadeFlashStart(1, 255, 255, 255, 255, -1.43f);
    FadeLayer& fade = FadeFadeLayer();
    fade.length = 1;
    fade.counter = 0;
    fade.start = 0;
    fade.target = 255;
    fade.red = 0;
    fade.green = 0;
    fade.blue = 80;
    fade.depth = 2.0f;
    krObjectStepAll();
    Frame([] { krObjectDrawAll(); });
    ExpectPixel(320, 240, 0, 0, 80, 3);  // the fade layer only
    ExpectPixel(5, 5, 0, 0, 80, 3);
    fade.start = 255;
    fade.target = 0;
    fade.counter = 0;
    krObjectStepAll();
    Frame([] { krObjectDrawAll(); });
    ExpectPixel(320, 240, 255, 255, 255, 3);  // now the white flash
    ExpectPixel(634, 474, 255, 255, 255, 3);
}

}  // namespace
