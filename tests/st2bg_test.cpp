// Stage 2's background from the built media, driven from here through every position the stage
// reaches: the models of the whole range, the master motion, the model rows against the layout
// they were made from, the fog rows at two steps a frame, the event rows (the rain record, the
// jump at 1850, the light strips and the beams), the fight loops, and every object and shared
// file given back.
#include "src/st2/st2bg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "src/game/effect.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrefer.h"
#include "src/media/mediaid.h"
#include "src/st2/st2bgtab.h"
#include "src/st2/st2data.h"
#include "src/game/game.h"
#include <cmath>
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

int LiveObjects() {
    int n = 0;
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next) ++n;
    return n;
}
int ReferCount() {
    int n = 0;
    for (KRREFER* r = krReferHead.next; r; r = r->next) ++n;
    return n;
}
bool Shown(uint32_t id) {
    KROBJECT* o = BgModels[id - ST2_BG_FIRST];
    return o && (o->flags & KROB_FLAG_DISP) && !(o->flags & KROB_FLAG_HIDE);
}
bool ShownBySpan(const St2BgSpan& s, int p) {
    return s.shown != ST2_NEVER && p >= s.shown && (s.hidden == ST2_NEVER || p < s.hidden);
}

class St2Bg : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
        EffectInit();
        slot_ = krFileArchiveLoad(KAR_ST2_RS);
        ASSERT_GE(slot_, 0);
        objects0_ = LiveObjects();
        refers0_ = ReferCount();
    }
    void TearDown() override {
        EffectSceneSweep();
        krFileArchiveFree(slot_);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    static void Frame() {
        krObjectStepAll();
        St2BgFrame();
    }
    int slot_ = -1, objects0_ = 0, refers0_ = 0;
};

TEST_F(St2Bg, TheModelRowsAreTheLayout) {
    int shows = 0, hides = 0;
    std::set<int32_t> shown;
    for (int r = 0; St2ModelTimeline[r].position != BG_ROW_END; ++r) {
        const StageModelTimeline& row = St2ModelTimeline[r];
        if (r > 0) { EXPECT_LE(St2ModelTimeline[r - 1].position, row.position) << r; }
        const St2BgSpan& span = ST2_BG_SPANS[size_t(uint32_t(row.modelId) - ST2_BG_FIRST)];
        EXPECT_EQ(row.position, row.show ? span.shown : span.hidden) << r;
        if (!row.show) { EXPECT_GT(span.hidden, span.shown) << std::hex << row.modelId; }
        if (row.show) { EXPECT_TRUE(shown.insert(row.modelId).second) << "shown once"; }
        (row.show ? shows : hides)++;
    }
    EXPECT_EQ(shows + hides, ST2_MODEL_ROWS);
    EXPECT_EQ(shows, 74);
    // The rows the stage's own fixed points need.
    struct Fixed {
        uint32_t id;
        int32_t shown, hidden;
    };
    for (const Fixed& f : {Fixed{0x60019, 0, 2000}, Fixed{0x60060, 4245, ST2_NEVER}, Fixed{0x60061, 4545, ST2_NEVER},
                           Fixed{0x60062, 4760, ST2_NEVER}, Fixed{0x60063, 4760, ST2_NEVER},
                           Fixed{0x6002A, ST2_NEVER, ST2_NEVER}, Fixed{0x60064, ST2_NEVER, ST2_NEVER},
                           Fixed{0x60065, ST2_NEVER, ST2_NEVER}, Fixed{0x60066, ST2_NEVER, ST2_NEVER}}) {
        const St2BgSpan& s = ST2_BG_SPANS[f.id - ST2_BG_FIRST];
        EXPECT_EQ(s.shown, f.shown) << std::hex << f.id;
        EXPECT_EQ(s.hidden, f.hidden) << std::hex << f.id;
    }
    // The course pieces follow one another without a gap or an overlap up to the arena, and the
    // arena's first model takes over where the last of them ends (a gap there shows as a black
    // strip scrolling down the field on the way into the second boss's fight).
    int32_t end = ST2_DOCKS_START;
    for (uint32_t id = 0x6001A; id < ST2_BG_ARENA_FIRST; ++id) {
        if (id == ST2_BG_UNUSED) continue;
        const St2BgSpan& s = ST2_BG_SPANS[id - ST2_BG_FIRST];
        if (id == 0x6001A) end = s.c0;
        EXPECT_EQ(s.c0, end) << std::hex << id;
        end = s.c1;
    }
    EXPECT_EQ(end, ST2_ARENA_START);
    EXPECT_EQ(ST2_BG_SPANS[ST2_BG_ARENA_FIRST - ST2_BG_FIRST].c0, end);
}

TEST_F(St2Bg, TheStageFliesFromZeroTo6870WithEveryRowInPlace) {
    St2BgLoad();
    ASSERT_NE(BgMaster, nullptr);
    ASSERT_NE(St2RainTexture, nullptr);
    for (uint32_t id = ST2_BG_FIRST; id <= ST2_BG_LAST; ++id) {
        KROBJECT* o = bgModelGet(id);
        ASSERT_NE(o, nullptr) << std::hex << id;
        const auto* m = static_cast<KRMODEL*>(o->typeData);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->root, nullptr) << std::hex << id;
    }
    const KRMOTION* master = krMotionOf(BgMaster);
    ASSERT_NE(master, nullptr);
    EXPECT_GT(int(master->header->endFrame), ST2_POSITION_MAX);
    EXPECT_FALSE(BgMaster->flags & KROB_FLAG_MOTIONSTOP);

    const unsigned asserts0 = krAssertCount;
    std::vector<int> refusals, jumps;
    struct FogAt {
        int position;
        float density, start, end;
    };
    // Positions where a row's blend (at two counts a frame) is over and the next has not begun.
    const std::vector<FogAt> fogs = {{900, 0.8f, 500, 2800},    {1790, 0.5f, 1000, 2800},
                                     {2390, 0.05f, 1000, 6000}, {3830, 0.6f, 5000, 10000},
                                     {4490, 0.7f, 4000, 10000}, {4902, 0.1f, 5900, 10000},
                                     {6800, 0.1f, 5900, 10000}};
    std::vector<int> fogsSeen;
    bgUpdate();
    int last = 0;
    while (bgPosition() < ST2_POSITION_MAX) {
        const unsigned before = krAssertCount;
        Frame();
        const int p = bgPosition();
        if (p != last + 1) jumps.push_back(last + 1);
        else ASSERT_NEAR(BgMaster->pos[1], St2CameraY(p - 1), 0.02f) << p;
        last = p;
        if (krAssertCount != before) refusals.push_back(p);
        for (const St2BgSpan& s : ST2_BG_SPANS)
            ASSERT_EQ(Shown(s.id), ShownBySpan(s, p)) << std::hex << s.id << " at " << std::dec << p;
        ASSERT_EQ(St2RainRecord != nullptr, p >= 120 && p < 2000) << p;
        ASSERT_EQ(St2StripRecord != nullptr, p >= 4330 && p < 4990) << p;
        if (p == 4340) { EXPECT_NE(St2StripRecord->user[0].p, nullptr) << "the strip texture is held"; }
        ASSERT_EQ(St2BeamRecord != nullptr, p >= 4500) << p;
        for (const FogAt& f : fogs)
            if (f.position == p) {
                fogsSeen.push_back(p);
                EXPECT_NEAR(krFog.density, f.density, 1e-4f) << p;
                EXPECT_NEAR(krFog.start, f.start * BG_LOAD_SCALE, 1e-2f) << p;
                EXPECT_NEAR(krFog.end, f.end * BG_LOAD_SCALE, 1e-2f) << p;
            }
        // The last row's blend of 800 is over in about 400 frames, not 800.
        if (p == 4880) { EXPECT_GT(krFog.density, 0.1f + 1e-3f); }
    }
    EXPECT_EQ(fogsSeen.size(), fogs.size());
    EXPECT_EQ(jumps, (std::vector<int>{1850}));  // reaching 1850 runs the jump to 1980
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(krAssertCount, asserts0);
    EXPECT_EQ(St2StripRecord, nullptr);
    // The beams stay on to the unload, their v coordinates running at their two rates.
    ASSERT_NE(St2BeamRecord, nullptr);
    const int beamFrames = ST2_POSITION_MAX - 4500;
    EXPECT_NEAR(St2BeamScroll(0), -0.005f * float(beamFrames), 0.05f);
    EXPECT_NEAR(St2BeamScroll(1), -0.0025f * float(beamFrames), 0.05f);

    KRTEXTURE* rain = St2RainTexture;
    const int uses = rain->useCount;
    St2BgObjectRemove();
    EXPECT_EQ(rain->useCount, uses - 1);
    EXPECT_EQ(St2RainTexture, nullptr);
    bgExit();
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    EXPECT_EQ(LiveObjects(), objects0_);
    EXPECT_EQ(ReferCount(), refers0_);
    for (KROBJECT* o : BgModels) EXPECT_EQ(o, nullptr);
}

TEST_F(St2Bg, TheRainStopsOnceAndAnUnloadStopsARunningOne) {
    St2BgLoad();
    St2RainStart(120);
    EffectRecord* rain = St2RainRecord;
    ASSERT_NE(rain, nullptr);
    St2RainStart(121);  // one rain at a time
    EXPECT_EQ(St2RainRecord, rain);
    EXPECT_EQ(EffectActiveCount(), 1);
    St2RainStop(2000);
    EXPECT_EQ(rain->user[2].i, 0);
    EXPECT_EQ(St2RainRecord, nullptr);
    St2RainStop(2005);  // nothing left to stop
    St2RainStart(120);
    ASSERT_NE(St2RainRecord, nullptr);
    EffectRecord* second = St2RainRecord;
    St2BgObjectRemove();
    EXPECT_EQ(second->user[2].i, 0);
    EXPECT_EQ(St2RainRecord, nullptr);
    bgExit();
}

// The beams: one record however often the event runs; its hum starts on its first frame; both
// textures are held while it runs and given back with the sound stopped at the unload. The
// shaft's alpha falls to 0 at its top and its glow is the wider strip.
std::vector<uint32_t> gSounds;
TEST_F(St2Bg, TheBeamsHoldTheirTexturesAndHumUntilTheUnload) {
    St2BgLoad();
    KRTEXTURE* shaft = krTextureGetByID(ST2_TEX_BEAM);
    KRTEXTURE* glow = krTextureGetByID(ST2_TEX_BEAM_GLOW);
    ASSERT_NE(shaft, nullptr);
    ASSERT_NE(glow, nullptr);
    const int uses0 = shaft->useCount, glowUses0 = glow->useCount;
    gSounds.clear();
    GameSoundTap = [](uint32_t id) { gSounds.push_back(id); };
    St2BeamsOn(4500);
    EffectRecord* rec = St2BeamRecord;
    ASSERT_NE(rec, nullptr);
    St2BeamsOn(4500);
    EXPECT_EQ(St2BeamRecord, rec);
    EXPECT_EQ(EffectActiveCount(), 1);
    EXPECT_EQ(shaft->useCount, uses0 + 1);
    EXPECT_EQ(glow->useCount, glowUses0 + 1);
    for (int f = 0; f < 10; ++f) krObjectStepAll();
    EXPECT_EQ(gSounds, (std::vector<uint32_t>{ST2_SND_BEAM}));
    EXPECT_NEAR(St2BeamScroll(0), -0.05f, 1e-4f);
    EXPECT_NEAR(St2BeamScroll(1), -0.025f, 1e-4f);
    St2BgObjectRemove();
    GameSoundTap = nullptr;
    EXPECT_EQ(St2BeamRecord, nullptr);
    EXPECT_EQ(EffectActiveCount(), 0);
    EXPECT_EQ(shaft->useCount, uses0);
    EXPECT_EQ(glow->useCount, glowUses0);
    EXPECT_EQ(St2BeamScroll(0), 0.0f);
    for (bool g : {false, true}) {
        EXPECT_GT(st2data::BeamColumnAlpha(0, g), 0);
        EXPECT_EQ(st2data::BeamColumnAlpha(7, g), 0);
        for (int k = 2; k < 8; ++k) EXPECT_LE(st2data::BeamColumnAlpha(k, g), st2data::BeamColumnAlpha(k - 2, g));
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_GT(std::abs(st2data::BeamColumnVertex(0, k, true).x), std::abs(st2data::BeamColumnVertex(0, k, false).x));
    krTextureRelease(shaft);
    krTextureRelease(glow);
    bgExit();
}

TEST_F(St2Bg, TheFightLoopsJumpBackAndKeepTheRows) {
    St2BgLoad();
    // The first boss: back by 238 keeping the fraction of the frame.
    bgFrameSet((2296 << 16) | 0x8000);
    const int32_t before = krMotionFrameGet(BgMaster);
    St2BgFrameBoss21();
    const int32_t after = krMotionFrameGet(BgMaster);
    EXPECT_EQ(after, before - (238 << 16));
    EXPECT_EQ(bgPosition(), 2296 - 238);
    for (const St2BgSpan& s : ST2_BG_SPANS) EXPECT_EQ(Shown(s.id), ShownBySpan(s, bgPosition())) << std::hex << s.id;
    bgFrameSet((2000 << 16) | 0x4000);
    St2BgFrameBoss21();
    EXPECT_EQ(krMotionFrameGet(BgMaster), (2000 << 16) | 0x4000);  // short of 2296: no loop
    // The second boss: from 6869 on, to 5069.
    bgPositionSet(6869);
    St2BgFrameBoss22();
    EXPECT_EQ(bgPosition(), 5069);
    for (const St2BgSpan& s : ST2_BG_SPANS) EXPECT_EQ(Shown(s.id), ShownBySpan(s, 5069)) << std::hex << s.id;
    bgExit();
}

// A debug start at 2066 is past the jump: the background runs on without it.
TEST_F(St2Bg, AStartPastTheJumpRunsStraightOn) {
    St2BgLoad();
    bgPositionSet(1800);
    bgFogTimelineSeek();
    bgPositionSet(2066);
    bgFogTimelineSeek();
    int last = bgPosition();
    while (bgPosition() < 2200) {
        Frame();
        ASSERT_EQ(bgPosition(), last + 1);
        last = bgPosition();
    }
    EXPECT_EQ(St2RainRecord, nullptr);
    bgExit();
}

}  // namespace
