// The MARVET and TINNOMARV body models of the built media drawn on the live OpenGL device with
// their motions at a few frames, as the ship module places them (play-field orientation, lit by
// the scene lights, white diffuse and grey ambient materials). VK_PICTURE_DIR receives the
// picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/media/jkmarvmedia.h"
#include "tests/render_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class ShipGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
    }
    void TearDown() override {
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // Average colour and count of the pixels brighter than the clear colour in a rectangle.
    struct Patch {
        int count = 0;
        double r = 0, g = 0, b = 0;
        int left = 9999, right = -1, top = 9999, bottom = -1;
    };
    Patch Look(int x0, int y0, int x1, int y1) const {
        Patch p;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                if (q[0] + q[1] + q[2] < 3 * 40) continue;
                ++p.count;
                p.r += q[0];
                p.g += q[1];
                p.b += q[2];
                p.left = std::min(p.left, x);
                p.right = std::max(p.right, x);
                p.top = std::min(p.top, y);
                p.bottom = std::max(p.bottom, y);
            }
        if (p.count) p.r /= p.count, p.g /= p.count, p.b /= p.count;
        return p;
    }
};

TEST_F(ShipGlTest, BothShipsBankRollAndRiseWithTheirMotions) {
    for (const char* kar : {KAR_MKQ1, KAR_TJQ1}) ASSERT_GE(krFileArchiveLoad(kar), 0) << kar;
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    SceneLightsCreate();
    // Three columns (neutral, a bank, the bomb's barrel roll / the special attack) of MARVET
    // above TINNOMARV. In orientation mode 0 screen x is field y and screen y field x.
    struct Panel {
        int row, frame, sx, sy;
    };
    const Panel panels[] = {{3, 0, 110, 130},   {3, 86, 320, 130},  {3, 634, 530, 130},
                            {7, 294, 110, 350}, {7, 190, 320, 350}, {7, 760, 530, 350}};
    std::vector<KROBJECT*> bodies;
    for (const Panel& p : panels) {
        const JkmarvMediaSet& set = JkmarvMediaOf(p.row, 0);
        KROBJECT* body = CoordModelCreate(set.models[0], -1.48f);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(static_cast<KRMODEL*>(body->typeData)->nodeCount, JKMARV_BODY_NODES);
        ASSERT_EQ(krMotionLoadByIDList(body, set.models + 1, JKMARV_MOTIONS), 1);
        const KRQUATERNION field{0.0f, -0.866f, -0.5f, 0.0f};
        body->quat = field;
        const float s = p.row == 7 ? 0.00022f : 0.00026f;  // TINNOMARV is the smaller ship
        CoordObjectScaleSet(body, s / 0.0001f, s / 0.0001f, s / 0.0001f);
        CoordObjectPosSet(body, int32_t((p.sy - 240) / COORD_SCREEN_K), int32_t((p.sx - 320) / COORD_SCREEN_K), -1.48f);
        krModelDrawModeSet(body, 1);
        krModelMaterialColorSet(body, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
        krMotionFrameSet(p.frame << 16, body);
        bodies.push_back(body);
    }
    krObjectStepAll();  // the channels put each frame's pose on the nodes
    Frame([] { krObjectDrawAll(); }, [] {}, 0xFF101828u);
    SavePicture("ships.png");
    std::vector<Patch> looks;
    for (const Panel& p : panels) looks.push_back(Look(p.sx - 105, p.sy - 105, p.sx + 105, p.sy + 105));
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_GT(looks[i].count, 2500) << "panel " << i;  // a ship, not a speck
        // Each ship stays within its own panel.
        EXPECT_GT(looks[i].left, panels[i].sx - 104) << i;
        EXPECT_LT(looks[i].right, panels[i].sx + 104) << i;
    }
    // MARVET green, TINNOMARV rose.
    for (int i : {0, 1, 2}) EXPECT_GT(looks[size_t(i)].g, looks[size_t(i)].r) << i;
    for (int i : {3, 4, 5}) EXPECT_GT(looks[size_t(i)].r, looks[size_t(i)].g) << i;
    // A bank turns the wings away: the banked ship covers less of the picture than the level one.
    EXPECT_LT(looks[1].count, looks[0].count);
}

}  // namespace
