// The stage background: the master's motion frame as the stage position, model, fog and event
// timelines as the position passes their rows, jumps, the guards of the fog seek and of the
// model range, freeing unused models and the return of every object and shared file at exit.
#include "src/game/bg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krrefer.h"
#include "tests/kartest.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {
namespace kmn = mkmedia::kmn;
namespace nj = mkmedia::nj;
namespace njm = mkmedia::njm;
using kartest::Bytes;

constexpr uint32_t kFirst = 0x7100, kModels = 4, kMaster = 0x7110, kSpin = 0x7111;

std::vector<int> gEvents;  // positions of the event rows run, in order
void EventA(int position) { gEvents.push_back(position); }
void EventB(int position) { gEvents.push_back(-position); }

Bytes BoxFile() {
    nj::Node n;
    n.model = 0;
    return nj::File({nj::ModelTree({n}, {nj::Box(8, 0xFF808080u)})});
}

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

class Bg : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
        gEvents.clear();
        std::vector<kartest::Entry> entries;
        for (uint32_t i = 0; i < kModels; ++i) entries.push_back({"m" + std::to_string(i) + ".nj", kFirst + i, BoxFile()});
        // The master flies along y one unit a frame to frame 2000 and loops; field of view 60.
        kmn::Entry e{0, 2000, 4096, {}, {}};
        e.channels.push_back({12, kmn::Keys3({{0, 0, 0, 10}, {2000, 0, 2000, 10}})});
        e.channels.push_back({41, kmn::Keys1({{0, 10923}})});
        entries.push_back({"master.kmn", kMaster, kmn::File({e}, false)});
        std::vector<njm::NodeKeys> spin(1);
        spin[0].lists.push_back({njm::kPos, {{0, {0, 0, 0}}, {99, {0, 0, 99}}}});
        entries.push_back({"spin.njm", kSpin, njm::File(100, njm::kPos, spin)});
        const Bytes img = kartest::Build(1 | 2 | 4, entries);
        slot_ = krFileArchiveLoadMemory(img.data(), img.size());
        ASSERT_GE(slot_, 0);
        objects0_ = LiveObjects();
        refers0_ = ReferCount();
    }
    void TearDown() override {
        krFileArchiveFree(slot_);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    // bgInit, the models of the archive and the master motion, playing.
    void Load() {
        bgInit();
        bgModelLoad(kFirst, kFirst + kModels - 1);
        EXPECT_EQ(krMotionLoadByID(kMaster, BgMaster), 1);
        krMotionPlay(BgMaster);
    }
    // One stage frame: the object pass moves the master on, then the background update.
    void Frame() {
        krObjectStepAll();
        bgUpdate();
    }
    void RunTo(int position) {
        while (bgPosition() < position) Frame();
        ASSERT_EQ(bgPosition(), position);
    }
    static bool Shown(uint32_t id) {
        KROBJECT* o = bgModelGet(id);
        return o && (o->flags & KROB_FLAG_DISP) && !(o->flags & KROB_FLAG_HIDE);
    }
    std::vector<bool> ShownSet() const {
        std::vector<bool> s;
        for (uint32_t i = 0; i < kModels; ++i) s.push_back(Shown(kFirst + i));
        return s;
    }
    int slot_ = -1;
    int objects0_ = 0, refers0_ = 0;
};

const StageModelTimeline kModelRows[] = {
    {0, kFirst + 0, 1}, {10, kFirst + 1, 1}, {20, kFirst + 0, 0}, {20, kFirst + 2, 1},
    {25, 0x7999, 1},  // no model of this id: skipped
    {40, kFirst + 1, 0}, {60, kFirst + 3, 1}, {BG_ROW_END, 0, 0},
};
const StageEventTimeline kEventRows[] = {
    {5, EventA}, {30, EventA}, {30, EventB}, {50, EventA}, {BG_ROW_END, nullptr},
};
const StageFogTimeline kFogRows[] = {
    {0, 0.0f, 0.5f, 1000.0f, 2000.0f, 0.2f, 0.4f, 0.6f},
    {20, 10.0f, 0.7f, 100.0f, 1000.0f, 0.4f, 0.2f, 0.0f},
    {50, 4.0f, 1.0f, 500.0f, 500.0f, 1.0f, 1.0f, 1.0f},
    {BG_ROW_END, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(Bg, TimelinesTakeEffectAsThePositionPassesTheirRows) {
    Load();
    bgModelTimelineSet(kModelRows);
    bgEventTimelineSet(kEventRows);
    bgFogTimelineSet(kFogRows);
    // Row 0 of the fog applies at once: distances in inches, the colour as bytes.
    EXPECT_EQ(krFog.enabled, 1);
    EXPECT_FLOAT_EQ(krFog.start, 1000.0f * BG_LOAD_SCALE);
    EXPECT_FLOAT_EQ(krFog.end, 2000.0f * BG_LOAD_SCALE);
    EXPECT_FLOAT_EQ(krFog.density, 0.5f);
    EXPECT_EQ(krFog.colour, 0xFF336699u);
    struct Expect {
        int position;
        std::vector<bool> shown;
        std::vector<int> events;
    };
    const Expect table[] = {
        {0, {1, 0, 0, 0}, {}},         {9, {1, 0, 0, 0}, {5}},         {10, {1, 1, 0, 0}, {5}},
        {20, {0, 1, 1, 0}, {5}},       {29, {0, 1, 1, 0}, {5}},        {30, {0, 1, 1, 0}, {5, 30, -30}},
        {40, {0, 0, 1, 0}, {5, 30, -30}}, {60, {0, 0, 1, 1}, {5, 30, -30, 50}},
    };
    bgUpdate();  // the first frame's update, at position 0
    for (const Expect& e : table) {
        RunTo(e.position);
        EXPECT_EQ(ShownSet(), e.shown) << e.position;
        EXPECT_EQ(gEvents, e.events) << e.position;
    }
    // The fog has blended through row 1 and ended row 2's blend at 54.
    EXPECT_FLOAT_EQ(krFog.density, 1.0f);
    EXPECT_FLOAT_EQ(krFog.start, 500.0f * BG_LOAD_SCALE);
    EXPECT_EQ(krFog.colour, 0xFFFFFFFFu);
}

TEST_F(Bg, FogBlendsFromTheRowReachedOverBlendPlusOneSteps) {
    Load();
    bgFogTimelineSet(kFogRows);
    RunTo(19);
    EXPECT_FLOAT_EQ(krFog.density, 0.5f);
    std::vector<float> densities;
    for (int p = 20; p <= 31; ++p) {
        RunTo(p);
        densities.push_back(krFog.density);
    }
    for (int k = 0; k <= 10; ++k) EXPECT_NEAR(densities[size_t(k)], 0.5f + 0.2f * float(k) / 10.0f, 1e-6f) << k;
    EXPECT_FLOAT_EQ(densities[11], 0.7f);  // held after the blend
}

// A seek lands the fog where a straight run to the same position leaves it: inside a blend,
// after it, between rows, at position 0 of a row without blend frames (no 0/0) and past the
// last row (the last row's fog, not nothing).
TEST_F(Bg, FogSeekMatchesAStraightRunAtEveryKindOfPosition) {
    for (int p : {0, 3, 20, 24, 30, 31, 45, 50, 52, 54, 55, 300}) {
        Load();
        bgFogTimelineSet(kFogRows);
        RunTo(p);
        const KRFOG straight = krFog;
        const int row = BgState.fogRow;
        const float counter = BgState.fogCounter;
        bgExit();

        Load();
        bgFogTimelineSet(kFogRows);
        krFog = KRFOG{0, 0, -1.0f, -1.0f, -1.0f};
        bgPositionSet(p);
        EXPECT_EQ(bgPosition(), p);
        EXPECT_EQ(krFog.enabled, 1) << p;
        EXPECT_FALSE(std::isnan(krFog.start) || std::isnan(krFog.density)) << p;
        EXPECT_NEAR(krFog.start, straight.start, 1e-4f) << p;
        EXPECT_NEAR(krFog.end, straight.end, 1e-4f) << p;
        EXPECT_NEAR(krFog.density, straight.density, 1e-6f) << p;
        EXPECT_EQ(krFog.colour, straight.colour) << p;
        // The blend goes on from there as the straight run's would.
        if (kFogRows[row].position >= 0 && kFogRows[row].position <= p) {
            EXPECT_EQ(BgState.fogRow, row) << p;
            EXPECT_FLOAT_EQ(BgState.fogCounter, counter) << p;
        }
        bgExit();
    }
    // A table whose first row lies ahead: before it, a seek keeps that row's fog.
    const StageFogTimeline late[] = {{10, 0.0f, 0.3f, 100.0f, 200.0f, 1.0f, 0.0f, 0.0f}, {BG_ROW_END, 0, 0, 0, 0, 0, 0, 0}};
    Load();
    bgFogTimelineSet(late);
    krFog = KRFOG{0, 0, -1.0f, -1.0f, -1.0f};
    bgPositionSet(5);
    EXPECT_EQ(krFog.enabled, 1);
    EXPECT_FLOAT_EQ(krFog.density, 0.3f);
    EXPECT_EQ(krFog.colour, 0xFFFF0000u);
    bgExit();
}

TEST_F(Bg, JumpsReapplyModelRowsAndSkipThePassedEvents) {
    Load();
    bgModelTimelineSet(kModelRows);
    bgEventTimelineSet(kEventRows);
    EXPECT_EQ(bgMotionLoad(kFirst, kSpin), 1);
    RunTo(45);
    const std::vector<int> eventsAt45 = gEvents;
    // Back to 15: the visible set of a straight run to 15, nothing run again.
    bgPositionSet(15);
    EXPECT_EQ(ShownSet(), (std::vector<bool>{1, 1, 0, 0}));
    EXPECT_EQ(gEvents, eventsAt45);
    EXPECT_EQ(krMotionFrameGet(bgModelGet(kFirst)), 30 << 16);  // model motions at twice the frame
    // Forward past 30: the two rows at 30 are skipped, the row at 50 still runs.
    bgPositionSet(35);
    RunTo(50);
    EXPECT_EQ(gEvents.back(), 50);
    EXPECT_EQ(gEvents.size(), eventsAt45.size() + 1);
    // A jump onto a row's position runs it on the next update.
    bgPositionSet(30);
    EXPECT_EQ(gEvents.size(), eventsAt45.size() + 1);
    bgUpdate();
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[gEvents.size() - 2], 30);
    EXPECT_EQ(gEvents.back(), -30);
    bgExit();
}

TEST_F(Bg, ModelRangesOfMoreThanTheSlotsAreRefusedAndCut) {
    std::vector<kartest::Entry> many;
    for (uint32_t i = 0; i <= 200; ++i) many.push_back({"b" + std::to_string(i) + ".nj", 0x9000 + i, BoxFile()});
    const Bytes img = kartest::Build(1 | 2 | 4, many);
    const int slot = krFileArchiveLoadMemory(img.data(), img.size());
    ASSERT_GE(slot, 0);
    bgInit();
    const unsigned asserts = krAssertCount;
    bgModelLoad(0x9000, 0x9000 + 200);
    EXPECT_EQ(krAssertCount, asserts + 1);
    EXPECT_NE(std::strstr(krAssertLast.expression, "end_id - start_id < BG_MODEL_MAX"), nullptr);
    EXPECT_EQ(BgState.modelCount, BG_MODEL_MAX);
    for (int i = 0; i < BG_MODEL_MAX; ++i) ASSERT_NE(BgModels[i], nullptr) << i;
    EXPECT_NE(bgModelGet(0x9000 + 127), nullptr);
    const unsigned before = krAssertCount;
    EXPECT_EQ(bgModelGet(0x9000 + 128), nullptr);  // beyond the slots: no model
    EXPECT_EQ(krAssertCount, before + 1);
    // Exactly 128 ids is allowed.
    bgModelLoad(0x9000, 0x9000 + 127);
    EXPECT_EQ(krAssertCount, before + 1);
    bgExit();
    krFileArchiveFree(slot);
}

TEST_F(Bg, FreeUnusedKeepsShownModelsAndOnesALaterRowShows) {
    Load();
    bgModelTimelineSet(kModelRows);
    RunTo(10);  // 0 and 1 shown; 2 and 3 shown later; nothing names 0 again after its hide row
    bgModelFreeUnused();
    for (uint32_t i = 0; i < kModels; ++i) EXPECT_NE(bgModelGet(kFirst + i), nullptr) << i;
    RunTo(40);  // 0 and 1 hidden, no later row shows them
    bgModelFreeUnused();
    EXPECT_EQ(BgModels[0], nullptr);
    EXPECT_EQ(BgModels[1], nullptr);
    EXPECT_NE(BgModels[2], nullptr);
    EXPECT_NE(BgModels[3], nullptr);  // hidden now, shown at 60
    RunTo(60);
    EXPECT_TRUE(Shown(kFirst + 3));
    bgExit();
}

// With the play-field camera in the scene, the field keeps it: only the scenery models are seen
// through the flying camera (bosses, enemies and bullets drawn through it land off screen or
// cover the view).
TEST_F(Bg, TheFieldKeepsItsCameraAndTheSceneryFliesWithTheBackground) {
    KROBJECT* field = SceneCameraCreate();
    ASSERT_NE(field, nullptr);
    Load();
    EXPECT_EQ(krScene->camera, field);
    for (uint32_t i = 0; i < kModels; ++i) {
        ASSERT_NE(BgModels[i], nullptr) << i;
        EXPECT_EQ(BgModels[i]->camera, BgCamera) << i;
    }
    bgExit();
    EXPECT_EQ(krScene->camera, field);
    krObjectDestroy(field);
    SceneCamera = nullptr;
}

TEST_F(Bg, TheCameraFollowsTheMasterAndExitGivesEverythingBack) {
    KROBJECT* sceneCamera = krScene->camera;
    Load();
    EXPECT_EQ(krScene->camera, BgCamera);
    EXPECT_EQ(BgCamera->parent, BgMaster);
    EXPECT_EQ(BgMaster->fog >> 1, 1);  // slow-down group 1
    EXPECT_EQ(bgMotionLoad(kFirst, kSpin), 1);
    RunTo(100);
    // The step writes the channels for the frame it starts from, then moves the frame on.
    EXPECT_NEAR(BgMaster->pos[1], 99.0f, 1e-3f);
    const auto* cam = static_cast<KRCAMERA*>(BgCamera->typeData);
    EXPECT_NEAR(cam->fov, float(M_PI / 3.0), 1e-3f);
    EXPECT_NEAR(cam->proj[0], 256.0f / std::tan(M_PI / 6.0), 0.05f);
    bgMotionPause();
    Frame();
    EXPECT_EQ(bgPosition(), 100);
    bgMotionPlay();
    Frame();
    EXPECT_EQ(bgPosition(), 101);
    bgExit();
    EXPECT_EQ(krScene->camera, sceneCamera);
    EXPECT_EQ(BgMaster, nullptr);
    bgUpdate();  // inactive: nothing
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    EXPECT_EQ(LiveObjects(), objects0_);
    EXPECT_EQ(ReferCount(), refers0_);
}

}  // namespace
