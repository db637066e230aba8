// Stage 1's background from the built media, driven from here through every position the stage
// reaches (no stage task exists yet): the models of the whole range with their motions, the
// master motion, the model rows against the spans they were made from, the fog rows, the event
// rows with their rain and glow records, the loop rules, the glow, and every
// object and shared file given back at the end.
#include "src/st1/st1bg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "src/st1/st1bgtab.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/texture.h"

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
    KROBJECT* o = BgModels[id - ST1_BG_FIRST];
    return o && (o->flags & KROB_FLAG_DISP) && !(o->flags & KROB_FLAG_HIDE);
}
bool ShownBySpan(const St1BgSpan& s, int p) { return p >= s.shown && (s.hidden == ST1_NEVER || p < s.hidden); }

class St1Bg : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
        slot_ = krFileArchiveLoad(KAR_ST1_RS);
        ASSERT_GE(slot_, 0);
        EffectInit();
        objects0_ = LiveObjects();
        refers0_ = ReferCount();
        St1RainRecord = St1GlowRecord = nullptr;
    }
    void TearDown() override {
        EffectSceneSweep();
        krFileArchiveFree(slot_);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    static void Frame() {
        krObjectStepAll();
        bgUpdate();
    }
    int slot_ = -1, objects0_ = 0, refers0_ = 0;
};

TEST_F(St1Bg, TheTimelineRowsAreTheSpans) {
    int shows = 0, hides = 0;
    for (int r = 0; St1ModelTimeline[r].position != BG_ROW_END; ++r) {
        const StageModelTimeline& row = St1ModelTimeline[r];
        if (r > 0) { EXPECT_LE(St1ModelTimeline[r - 1].position, row.position) << r; }
        const St1BgSpan* span = nullptr;
        for (const St1BgSpan& s : ST1_BG_SPANS)
            if (s.id == uint32_t(row.modelId)) span = &s;
        ASSERT_NE(span, nullptr) << r;
        EXPECT_EQ(row.position, row.show ? span->shown : span->hidden) << r;
        (row.show ? shows : hides)++;
    }
    EXPECT_EQ(shows, int(ST1_BG_LAST - ST1_BG_FIRST + 1));
    EXPECT_EQ(shows + hides, ST1_MODEL_ROWS);
    EXPECT_EQ(St1ModelTimeline[ST1_MODEL_ROWS].position, BG_ROW_END);
}

TEST_F(St1Bg, TheStageFliesFromZeroTo12276WithEveryRowInPlace) {
    St1BgLoad();
    ASSERT_NE(BgMaster, nullptr);
    // Every id of the range has a model with its node tree; the animated ones have motions.
    for (uint32_t id = ST1_BG_FIRST; id <= ST1_BG_LAST; ++id) {
        KROBJECT* o = bgModelGet(id);
        ASSERT_NE(o, nullptr) << std::hex << id;
        const auto* m = static_cast<KRMODEL*>(o->typeData);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->root, nullptr) << std::hex << id;
        EXPECT_EQ(o->fog & 1, 1);
        const bool animated = id == 0x5003A || id == 0x50047 || id == 0x50048 || id == 0x50049 || id == 0x5004A;
        EXPECT_EQ(krMotionOf(o) != nullptr || (m->nodeCount > 1 && krMotionOf(m->nodes[1].obj) != nullptr), animated)
            << std::hex << id;
    }
    // The master motion loops and ends above the highest position.
    const KRMOTION* master = krMotionOf(BgMaster);
    ASSERT_NE(master, nullptr);
    EXPECT_GT(int(master->header->endFrame), ST1_POSITION_MAX);
    EXPECT_FALSE(BgMaster->flags & KROB_FLAG_MOTIONSTOP);

    std::vector<int> fogStart(ST1_FOG_ROWS, 0);
    for (int r = 1; r < ST1_FOG_ROWS; ++r)
        fogStart[size_t(r)] =
            std::max(St1FogTimeline[r].position, fogStart[size_t(r) - 1] + int(St1FogTimeline[r - 1].blend) + 1);
    const unsigned asserts0 = krAssertCount;
    std::vector<int> changes;  // positions where the stage's effect records came or went
    bgUpdate();
    int last = 0;
    EffectRecord* rain = nullptr;
    while (bgPosition() < ST1_POSITION_MAX) {
        const void* before[2] = {St1RainRecord, St1GlowRecord};
        Frame();
        const int p = bgPosition();
        ASSERT_EQ(p, last + 1) << "the master never skips or wraps";
        last = p;
        if (St1RainRecord != before[0] || St1GlowRecord != before[1]) changes.push_back(p);
        if (St1RainRecord) rain = static_cast<EffectRecord*>(St1RainRecord);
        for (const St1BgSpan& s : ST1_BG_SPANS) ASSERT_EQ(Shown(s.id), ShownBySpan(s, p)) << std::hex << s.id << " at " << std::dec << p;
        // The camera flies the path of the layout (one frame behind the position, see the step).
        ASSERT_NEAR(BgMaster->pos[1], St1CameraY(p - 1), 0.02f) << p;
        ASSERT_NEAR(BgMaster->pos[2], ST1_CAMERA_HEIGHT, 1e-3f);
        // Once a fog row's blend is over, its fog holds until the next row's blend begins. A row's
        // blend begins when the position has reached it and the row before has ended.
        for (int r = 0; r < ST1_FOG_ROWS; ++r) {
            const StageFogTimeline& f = St1FogTimeline[r];
            const int done = fogStart[size_t(r)] + int(f.blend);
            const int next = r + 1 < ST1_FOG_ROWS ? fogStart[size_t(r) + 1] : 1 << 30;
            if (p >= done && p < next) {
                ASSERT_NEAR(krFog.density, f.value, 1e-5f) << p;
                ASSERT_NEAR(krFog.start, f.start * BG_LOAD_SCALE, 1e-2f) << p;
                ASSERT_NEAR(krFog.end, f.end * BG_LOAD_SCALE, 1e-2f) << p;
            }
        }
    }
    // The rain starts at 2230 (two pieces of the rain picture, for ever); the stop at 4800 sets
    // its timer to 0 and forgets it; the glow comes at 4850 and stays.
    EXPECT_EQ(changes, (std::vector<int>{2230, 4800, 4850}));
    EXPECT_EQ(krAssertCount, asserts0);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->user[2].i, 0);
    EXPECT_EQ(St1RainRecord, nullptr);
    ASSERT_NE(St1GlowRecord, nullptr);
    EXPECT_EQ(static_cast<EffectRecord*>(St1GlowRecord)->draw != nullptr, true);
    // The camera hovers over the fortress; the glow point is on the tower top ahead of it.
    KRVECTOR glow;
    ASSERT_EQ(St1GlowPoint(&glow), 1);
    EXPECT_NEAR(glow.x, ST1_GLOW_POINT[0] * BG_LOAD_SCALE, 1e-3f);
    EXPECT_NEAR(glow.y, ST1_GLOW_POINT[1] * BG_LOAD_SCALE, 1e-2f);
    EXPECT_NEAR(glow.z, ST1_GLOW_POINT[2] * BG_LOAD_SCALE, 1e-3f);
    EXPECT_GT(glow.y, BgMaster->pos[1]);

    const int active = EffectActiveCount();
    St1BgObjectRemove();  // the glow is killed and forgotten; a second removal does nothing
    EXPECT_EQ(St1GlowRecord, nullptr);
    EXPECT_EQ(EffectActiveCount(), active - 1);
    St1BgObjectRemove();
    EXPECT_EQ(EffectActiveCount(), active - 1);
    bgExit();
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    EXPECT_EQ(LiveObjects(), objects0_);
    EXPECT_EQ(ReferCount(), refers0_);
    for (KROBJECT* o : BgModels) EXPECT_EQ(o, nullptr);
}

TEST_F(St1Bg, LoopRulesKeepTheFightsInsideTheirStretches) {
    struct Case {
        int position, exit;
    };
    for (const Case& c : {Case{2752, 2938}, Case{2800, 2986}, Case{2844, 3030}, Case{2845, 2938}, Case{2937, 3030},
                          Case{3000, 3000}, Case{2700, 2886}, Case{2660, 2846}, Case{2659, 2938}, Case{2250, 2901}})
        EXPECT_EQ(St1BgLoopExitPosition(c.position), c.exit) << c.position;
    St1BgLoad();
    bgPositionSet(2938);
    St1BgLoopApply(false);
    EXPECT_EQ(bgPosition(), 2938);
    St1BgLoopApply(true);
    EXPECT_EQ(bgPosition(), 2752);
    St1BgLoopApply(true);
    EXPECT_EQ(bgPosition(), 2752);
    bgPositionSet(12274);
    St1BgLoopApply(false);
    EXPECT_EQ(bgPosition(), 12274);
    Frame();
    St1BgLoopApply(false);
    EXPECT_EQ(bgPosition(), 5075);
    // The mid-boss loop's jump keeps the models a straight run shows there.
    bgPositionSet(2752);
    for (const St1BgSpan& s : ST1_BG_SPANS) EXPECT_EQ(Shown(s.id), ShownBySpan(s, 2752)) << std::hex << s.id;
    bgExit();
}

// A start past 2230 (a debug or practice start) skips the rain; the stop at 4800 then does
// nothing; the glow still comes at 4850.
TEST_F(St1Bg, AStartPastTheRainSkipsItButMeetsTheGlow) {
    St1BgLoad();
    bgPositionSet(3050);
    bgFogTimelineSeek();
    const unsigned asserts0 = krAssertCount;
    while (bgPosition() < 4849) Frame();
    EXPECT_EQ(St1RainRecord, nullptr);
    EXPECT_EQ(EffectActiveCount(), 0);
    EXPECT_EQ(St1GlowRecord, nullptr);
    Frame();
    EXPECT_EQ(bgPosition(), 4850);
    EXPECT_NE(St1GlowRecord, nullptr);
    EXPECT_EQ(EffectActiveCount(), 1);
    EXPECT_EQ(krAssertCount, asserts0);
    St1BgObjectRemove();
    bgExit();
}

TEST_F(St1Bg, TheGlowSwingsBetween32And80) {
    int falling = 0, level = 128;
    St1GlowStep(&falling, &level);
    EXPECT_EQ(level, 80);
    EXPECT_EQ(falling, 1);
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i) {
        St1GlowStep(&falling, &level);
        seen.push_back(level);
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 32);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 80);
    EXPECT_EQ(seen[47], 32);  // 79 .. 32 falling one a frame
    EXPECT_EQ(seen[48], 33);
    EXPECT_EQ(St1GlowColour(128), 0xFFB2FDCEu);
    EXPECT_EQ(St1GlowColour(32), 0xFF2C3F33u);
}

}  // namespace
