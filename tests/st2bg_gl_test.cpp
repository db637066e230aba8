// Stage 2's scenery from the built media drawn on the live OpenGL device at several stage
// positions, through the background camera as the stage flies it, with the fog of each
// position. VK_PICTURE_DIR receives the pictures ("st2bg_<position>.png").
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
#include "src/st2/st2bg.h"
#include "src/game/effect.h"
#include "tests/render_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class St2BgGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        EffectInit();
    }
    void TearDown() override {
        EffectSceneSweep();
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // The scenery at a position, drawn with its fog.
    // With fog false the scenery is drawn without fog (a loop's jump keeps the fog it has, which
    // a sought fog would not show).
    void Draw(int position, bool fog = true) {
        bgPositionSet(position);
        krObjectStepAll();
        bgFogTimelineSeek();
        bgUpdate();
        if (!fog) krFog.enabled = 0;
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

TEST_F(St2BgGlTest, TheFlightReadsAsASeaPlaceInFog) {
    ASSERT_GE(krFileArchiveLoad(KAR_ST2_RS), 0);
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    SceneLightsCreate();
    St2BgLoad();
    ASSERT_NE(BgMaster, nullptr);
    const int positions[] = {300, 1400, 2100, 2700, 3600, 4400, 5400, 6500};
    for (int p : positions) {
        Draw(p);
        SavePicture("st2bg_" + std::to_string(p) + ".png");
        const SceneryStats s = MeasureScenery(krFog.colour);
        EXPECT_GT(s.spread, 4.0) << p;
        EXPECT_GT(s.luma, 30.0) << p;
        EXPECT_LT(s.luma, 225.0) << p;
    }
    // The light strips over the arena's start: glowing lanes added on top of the deck.
    Draw(5150);
    const std::vector<uint8_t> plain = pixels;
    St2StripsOn(4330);
    ASSERT_NE(St2StripRecord, nullptr);
    Draw(5150);
    SavePicture("st2bg_strips.png");
    EXPECT_GT(MeanDifference(plain, pixels), 1.0);
    St2BgObjectRemove();
    // The beams over the far deck, as the second boss's loop flies past them.
    for (int p : {5420, 5500}) {
        Draw(p);
        const std::vector<uint8_t> bare = pixels;
        St2BeamsOn(4500);
        ASSERT_NE(St2BeamRecord, nullptr);
        for (int f = 0; f < 20; ++f) krObjectStepAll();  // the shafts' textures run
        Draw(p);
        SavePicture("st2bg_beams_" + std::to_string(p) + ".png");
        EXPECT_GT(MeanDifference(bare, pixels), 1.0) << p;
        St2BeamsOff();
    }
    bgExit();
}

// The loops of the fights jump the background back; the ground repeats with their period, so
// the picture does not jump with it.
TEST_F(St2BgGlTest, TheFightLoopsJumpWithoutAVisibleSeam) {
    ASSERT_GE(krFileArchiveLoad(KAR_ST2_RS), 0);
    GameOptionsCurrent.orientation = 0;
    ASSERT_NE(SceneCameraCreate(), nullptr);
    St2BgLoad();
    struct Pair {
        int before, after;
    };
    for (const Pair& pr : {Pair{2296, 2058}, Pair{2250, 2012}, Pair{6869, 5069}}) {
        Draw(pr.before, false);
        const std::vector<uint8_t> a = pixels;
        SavePicture("st2loop_" + std::to_string(pr.before) + ".png");
        Draw(pr.after, false);
        SavePicture("st2loop_" + std::to_string(pr.after) + ".png");
        const double same = MeanDifference(a, pixels);
        Draw(pr.after + 20, false);
        const double moved = MeanDifference(a, pixels);
        EXPECT_LT(same, 3.0) << pr.before;
        EXPECT_GT(moved, 3.0 * same + 2.0) << pr.before;  // the scroll itself shows
    }
    St2BgObjectRemove();
    bgExit();
}

}  // namespace
