// Stage 1's scenery from the built media drawn on the live OpenGL device at several stage
// positions, through the background camera as the stage flies it, with the fog of each
// position. VK_PICTURE_DIR receives the pictures ("st1bg_<position>.png").
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/media/mediaid.h"
#include "src/st1/st1bg.h"
#include "tests/render_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class St1BgGlTest : public GlDeviceTest {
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
    // The scenery at a position, drawn with its fog.
    void Draw(int position) {
        bgPositionSet(position);
        krObjectStepAll();
        bgUpdate();
        const uint32_t fogColour = krFog.colour;
        Frame([] { krObjectDrawAll(); },
              [] { FogSet(krFog.start, krFog.end, krFog.enabled ? krFog.density : 0.0f, krFog.colour); }, fogColour);
    }
    static double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3) d += std::abs(int(a[i]) - int(b[i]));
        return d / double(a.size() / 4 * 3);
    }
};

TEST_F(St1BgGlTest, TheFlightReadsAsAPlaceInFog) {
    ASSERT_GE(krFileArchiveLoad(KAR_ST1_RS), 0);
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    SceneLightsCreate();
    St1BgLoad();
    ASSERT_NE(BgMaster, nullptr);
    const int positions[] = {120, 700, 1000, 1300, 1500, 2300, 2800, 4000, 5600};
    for (int p : positions) {
        Draw(p);
        const uint32_t fogColour = krFog.colour;
        SavePicture("st1bg_" + std::to_string(p) + ".png");
        const SceneryStats s = MeasureScenery(fogColour);
        // Ground with detail, not an empty haze of the clear colour.
        EXPECT_GT(s.spread, 6.0) << p;
        EXPECT_GT(s.luma, 40.0) << p;
        EXPECT_LT(s.luma, 220.0) << p;
        // Where the fog closes in, the far side (right: the flight goes toward the top of the turned
        // field) fades into it.
        if (krFog.end / krFog.density < 100.0f) { EXPECT_LT(s.fogFar, s.fogNear * 0.9) << p; }
    }
    bgExit();
}

// The loops of the fights jump the background back; the picture must not jump with it. The
// mid-boss loop moves the camera back by two periods of the plateau (other models take over the
// same ground), the end-boss loop by nothing at all (the camera hovers; a jump restarts the
// turning and scrolling models, whose motions are shorter than the positions' doubled frames).
TEST_F(St1BgGlTest, TheFightLoopsJumpWithoutAVisibleSeam) {
    ASSERT_GE(krFileArchiveLoad(KAR_ST1_RS), 0);
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    St1BgLoad();
    struct Pair {
        int before, after;  // the position a loop leaves and the one it lands on
    };
    for (const Pair& pr : {Pair{2937, 2751}, Pair{2900, 2714}, Pair{12274, 5074}}) {
        Draw(pr.before);
        const std::vector<uint8_t> a = pixels;
        Draw(pr.after);
        const double same = MeanDifference(a, pixels);
        Draw(pr.after + 20);
        const double moved = MeanDifference(a, pixels);
        EXPECT_LT(same, 3.0) << pr.before;
        if (pr.before < 5000) { EXPECT_GT(moved, 3.0 * same + 2.0) << pr.before; }  // the scroll itself shows
    }
    bgExit();
}

}  // namespace
