// Motions: motion sets, playback with speed, looping and stop-at-end, frame setting, the
// cross-fade, the run-time builder and the channel handlers.
#include "src/korun/krmotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "tests/kartest.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/texture.h"

namespace {
namespace kmn = mkmedia::kmn;
namespace nj = mkmedia::nj;
using kartest::Bytes;

class KrMotion : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
    }
    void TearDown() override {
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    int Archive(const std::vector<kartest::Entry>& entries) {
        const Bytes img = kartest::Build(1 | 2 | 4, entries);
        const int slot = krFileArchiveLoadMemory(img.data(), img.size());
        EXPECT_GE(slot, 0);
        return slot;
    }
    // An object with a motion set of one position channel, loaded through the archive.
    KROBJECT* Moving(uint16_t end, bool stopAtEnd, uint32_t id = 0x5001) {
        kmn::Entry e{0, end, 4096, {{12, kmn::Keys3({{0, 0, 0, 0}, {end, float(end), 2.0f * end, 0}})}}, {}};
        const int slot = Archive({{"move.kmn", id, kmn::File({e}, stopAtEnd)}});
        KROBJECT* o = krObjectCreate();
        EXPECT_EQ(krMotionLoadByID(id, o), 1);
        krFileArchiveFree(slot);  // the motion keeps a copy of what it read
        return o;
    }
};

TEST_F(KrMotion, PlaybackWithSpeedLoopingAndStopAtEnd) {
    struct Case {
        const char* what;
        bool stop;
        float speed;
        int32_t start;
        std::vector<int> frames;  // whole frames after each step
        bool playingAfter;
    } cases[] = {
        {"loop at 1.0", false, 1.0f, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, true},
        {"loop at 2.0", false, 2.0f, 0, {2, 4, 6, 8, 0, 2}, true},
        {"stop at the end", true, 1.0f, 7 << 16, {8, 9, 10, 10}, false},
        {"backwards loop", false, -1.0f, 1 << 16, {0, 9, 8}, true},
        {"backwards stop", true, -1.0f, 1 << 16, {0, 0}, false},
    };
    for (const Case& k : cases) {
        KROBJECT* o = Moving(10, k.stop);
        krMotionSpeedSet(o, k.speed);
        krMotionFrameSet(k.start, o);
        krMotionPlay(o);
        std::vector<int> seen;
        for (size_t i = 0; i < k.frames.size(); ++i) {
            krMotionStep(o);
            seen.push_back(krMotionFrameGet(o) >> 16);
        }
        EXPECT_EQ(seen, k.frames) << k.what;
        EXPECT_EQ((o->flags & KROB_FLAG_MOTION) != 0, k.playingAfter) << k.what;
        if (k.stop && k.speed > 0) {
            EXPECT_EQ(krMotionFrameGet(o), 10 << 16) << k.what;
        }
    }
    KROBJECT* o = Moving(10, false);
    krMotionSpeedSet(o, 0.5f);
    EXPECT_EQ(krMotionOf(o)->speed, 2048);
    // Products beyond the speed field are held to its range, never converted out of it.
    for (const auto& [factor, speed] : std::vector<std::pair<float, int>>{
             {8.5f, 32767}, {-8.5f, -32768}, {1e30f, 32767}, {-1e30f, -32768}, {std::nanf(""), 0}, {-0.5f, -2048}}) {
        krMotionSpeedSet(o, factor);
        EXPECT_EQ(krMotionOf(o)->speed, speed) << factor;
    }
    krMotionSpeedSet(o, 0.5f);
    // The update pass steps motions after the update callbacks.
    krMotionPlay(o);
    krObjectStepAll();
    krObjectStepAll();
    EXPECT_EQ(krMotionFrameGet(o), 1 << 16);
}

TEST_F(KrMotion, FrameSettingWrapsAndCursorsFollow) {
    KROBJECT* o = Moving(10, false);
    krMotionFrameSet(5 << 16, o);
    krMotionStep(o);  // channels write the pose of the frame; not playing, the frame stays
    EXPECT_FLOAT_EQ(o->pos[0], 5.0f);
    EXPECT_FLOAT_EQ(o->pos[1], 10.0f);
    krMotionFrameSet((2 << 16) + 0x8000, o);  // back to an earlier key span
    krMotionStep(o);
    EXPECT_FLOAT_EQ(o->pos[0], 2.5f);
    struct Case { bool stop; int32_t set, got; } cases[] = {
        {false, (12 << 16) + 0x4000, 0x4000},
        {true, (12 << 16) + 0x4000, (10 << 16) + 0x4000},
        {false, -0x10000, (10 << 16)},
        {true, -0x10000, 0},
    };
    for (const Case& k : cases) {
        if (k.stop) o->flags |= KROB_FLAG_MOTIONSTOP;
        else o->flags &= uint16_t(~KROB_FLAG_MOTIONSTOP);
        krMotionFrameSet(k.set, o);
        EXPECT_EQ(krMotionFrameGet(o), k.got) << k.set << " " << k.stop;
    }
    EXPECT_EQ(krMotionFrameGet(nullptr), 0);
}

TEST_F(KrMotion, MotionSetEntriesAnimateTheModelNodes) {
    std::vector<nj::Node> n(3);
    n[0].child = 1;
    n[1].sibling = 2;
    kmn::Entry e0{0, 20, 4096, {{12, kmn::Keys3({{0, 1, 0, 0}, {20, 1, 0, 0}})}}, {}};
    kmn::Entry e1{1, 30, 8192, {{12, kmn::Keys3({{0, 2, 0, 0}, {30, 2, 0, 0}})}}, {}};
    kmn::Entry e2{2, 10, 4096, {}, {{12, kmn::Keys3({{0, 3, 4, 5}}) /* value only */}}};
    e2.inits[0].bytes.erase(e2.inits[0].bytes.begin(), e2.inits[0].bytes.begin() + 2);  // the value, no frame
    kmn::Entry e9{9, 50, 4096, {{12, kmn::Keys3({{0, 9, 9, 9}, {50, 9, 9, 9}})}}, {}};  // no such node
    for (bool sizes : {false, true}) {
        Archive({{"tri.nj", 0x5010, nj::File({nj::ModelTree(n, {})})},
                 {"tri.kmn", 0x5011, kmn::File({e0, e1, e2, e9}, false, sizes)}});
        KROBJECT* m = krModelCreate(krObjectCreate());
        krModelSetByID(0x5010, m);
        auto* md = static_cast<KRMODEL*>(m->typeData);
        ASSERT_EQ(md->nodeCount, 3);
        ASSERT_EQ(krMotionLoadByID(0x5011, m), 1);
        // The initialiser put its value on node 2 at load.
        EXPECT_FLOAT_EQ(md->nodes[2].obj->pos[2], 5.0f);
        // The longest entry's length and speed go to the loading object.
        EXPECT_EQ(krMotionOf(m)->header->endFrame, 30);
        EXPECT_EQ(krMotionOf(m)->speed, 8192);
        krMotionPlay(m);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(md->nodes[i].obj->flags & KROB_FLAG_MOTION) << i;
        krObjectStepAll();
        EXPECT_FLOAT_EQ(m->pos[0], 1.0f);
        EXPECT_FLOAT_EQ(md->nodes[1].obj->pos[0], 2.0f);
        EXPECT_EQ(krMotionFrameGet(md->nodes[1].obj), 2 << 16);
        krMotionStop(m);
        EXPECT_FALSE(md->nodes[1].obj->flags & KROB_FLAG_MOTION);
        // A second load replaces the motions and frees the first block once unused.
        ASSERT_EQ(krMotionLoadByID(0x5011, m), 1);
        krObjectDestroy(m);
        krObjectStepAll();
        krObjectStepAll();
    }
    KROBJECT* o = krObjectCreate();
    EXPECT_EQ(krMotionLoadByID(0x5999, o), 0);
    EXPECT_EQ(krMotionOf(o), nullptr);
}

TEST_F(KrMotion, DamagedMotionSetsAreRefused) {
    kmn::Entry e{0, 10, 4096, {{12, kmn::Keys3({{0, 0, 0, 0}, {10, 1, 1, 1}})}}, {{13, Bytes(12, 0)}}};
    const Bytes good = kmn::File({e}, false);
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    struct Case { const char* what; Bytes file; } cases[] = {
        {"too short for its head", Bytes(good.begin(), good.begin() + 6)},
        {"entry table past the end", with(4, 40)},
        {"entry past the end", with(8, 0xF0)},
        {"channel block past the entry", with(10 + 10, 0xF0)},
        {"more channels than the entry holds", with(10 + 8, 60)},
        {"initialiser value past the entry", with(good.size() - 13, 200)},
    };
    for (const Case& k : cases) {
        KROBJECT* o = Moving(10, false, 0x5021);
        const int slot = Archive({{"bad.kmn", 0x5020, k.file}});
        KRMOTION* before = krMotionOf(o);
        const unsigned asserts = krAssertCount;
        EXPECT_EQ(krMotionLoadByID(0x5020, o), 1) << k.what;
        EXPECT_EQ(krMotionOf(o), before) << k.what;
        EXPECT_GT(krAssertCount, asserts) << k.what;
        krFileArchiveFree(slot);
    }
    // Every truncation reads or is refused without reading past the end (ASan).
    for (size_t n = 0; n < good.size(); ++n) {
        const int slot = Archive({{"cut.kmn", 0x5022, Bytes(good.begin(), good.begin() + long(n))}});
        KROBJECT* o = krObjectCreate();
        krMotionLoadByID(0x5022, o);
        krFileArchiveFree(slot);
        krMotionPlay(o);
        for (int i = 0; i < 12; ++i) krMotionStep(o);
    }
}

TEST_F(KrMotion, CrossFadeBlendsOverItsSteps) {
    KROBJECT* o = Moving(10, false);
    krMotionStep(o);
    EXPECT_FLOAT_EQ(o->pos[0], 0.0f);
    krMotionPlay(o);
    krMotionFrameBlendSet(o, 8 << 16, 4);
    EXPECT_FLOAT_EQ(o->pos[0], 0.0f);  // the start pose is back on the object
    std::vector<float> xs;
    std::vector<uint32_t> weights;
    for (int i = 0; i < 5; ++i) {
        weights.push_back(krMotionBlendGet(o));
        krMotionStep(o);
        xs.push_back(o->pos[0]);
    }
    EXPECT_EQ(weights, (std::vector<uint32_t>{16384, 32768, 49152, 0, 0}));
    EXPECT_FLOAT_EQ(xs[0], 2.0f);
    EXPECT_FLOAT_EQ(xs[1], 4.0f);
    EXPECT_FLOAT_EQ(xs[2], 6.0f);
    EXPECT_FLOAT_EQ(xs[3], 8.0f);  // the motion resumes at the new frame
    EXPECT_FLOAT_EQ(xs[4], 9.0f);
    EXPECT_EQ(krMotionFrameGet(o), 0);  // frame 10 of 10 loops to 0
    // One frame: no blend steps.
    krMotionFrameBlendSet(o, 3 << 16, 1);
    EXPECT_EQ(krMotionBlendGet(o), 0u);
    krMotionStep(o);
    EXPECT_FLOAT_EQ(o->pos[0], 3.0f);
}

TEST_F(KrMotion, BuilderMakesChannels) {
    KROBJECT* o = krObjectCreate();
    o->scale[0] = o->scale[1] = o->scale[2] = 3.0f;
    krMotionBuilderReset();
    krMotionKeyPositionAdd(0, 0, 0, 0);
    krMotionKeyPositionAdd(8, 8, 0, 0);
    krMotionKeyScaleAdd(o, 4, 1, 1, 1);  // first key after frame 0: held at 3 until frame 3
    krMotionKeyScaleAdd(o, 8, 2, 2, 2);
    const KRQUATERNION q0{0, 0, 0, 1}, q1{0, 0, -0.7071068f, -0.7071068f};  // the long way round
    krMotionKeyQuatAdd(&q0, 0);
    krMotionKeyQuatAdd(&q1, 8);
    ASSERT_EQ(krMotionBuild(o), 1);
    KRMOTION* m = krMotionOf(o);
    ASSERT_EQ(m->count, 3);
    EXPECT_EQ(m->header->endFrame, 8);
    EXPECT_EQ(m->channel[2].kind, 14);
    // The second rotation key was negated (shorter arc) and carries its angle.
    const uint8_t* k1 = m->channel[2].begin + 20;
    EXPECT_NEAR(int16_t(k1[2] | k1[3] << 8), 8192, 1);  // a quarter turn of the quaternion: 45 degrees
    struct Case { int frame; float x, scale; } cases[] = {{0, 0, 3}, {3, 3, 3}, {4, 4, 1}, {6, 6, 1.5f}};
    for (const Case& k : cases) {
        krMotionFrameSet(k.frame << 16, o);
        krMotionStep(o);
        EXPECT_FLOAT_EQ(o->pos[0], k.x) << k.frame;
        EXPECT_FLOAT_EQ(o->scale[0], k.scale) << k.frame;
        EXPECT_GE(o->quat.z, 0.0f) << k.frame;  // turning the short way: z grows from 0
    }
    // Camera field of view through the builder's kind 41.
    KROBJECT* cam = krCameraCreate();
    krMotionKeyCameraAdd(0, 0x2000);
    krMotionKeyCameraAdd(10, 0x4000);
    ASSERT_EQ(krMotionBuild(cam), 1);
    krMotionFrameSet(5 << 16, cam);
    krMotionStep(cam);
    EXPECT_NEAR(static_cast<KRCAMERA*>(cam->typeData)->fov, 0x3000 * 2 * M_PI / 65536, 1e-5);
    // A built motion replaced by a set is freed, not given back to a block it never had.
    Archive({{"m.kmn", 0x5030, kmn::File({kmn::Entry{0, 4, 4096, {}, {}}}, false)}});
    EXPECT_EQ(krMotionLoadByID(0x5030, o), 1);
    EXPECT_NE(krMotionOf(o), m);
}

TEST_F(KrMotion, ChannelHandlers) {
    // Slerp: nearly equal quaternions blend linearly; opposite signs are one rotation.
    KRQUATERNION a{0, 0, 0, 1}, b{0, 0, 0.0998f, 0.995f}, out;
    krQuatSlerp(&a, &b, &out, 0.5f);
    KRQUATERNION bn;
    krQuatNormalize(&b, &bn);
    EXPECT_FLOAT_EQ(out.z, 0.5f * bn.z);
    KRQUATERNION c{0, 0, 0, -1};
    krQuatSlerp(&a, &c, &out, 0.5f);
    EXPECT_FLOAT_EQ(out.w, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    // Draw priority (only on a change) and visibility.
    kmn::Entry e{0, 10, 4096, {{11, kmn::Keys1({{0, 40}, {5, 60}, {10, 60}})}, {15, kmn::Keys1({{0, 1}, {5, 0}, {10, 0}})}}, {}};
    Archive({{"p.kmn", 0x5040, kmn::File({e}, false)}});
    KROBJECT* o = krObjectCreate();
    krObjectDrawFuncSet(o, [](KROBJECT*, void*) {});
    ASSERT_EQ(krMotionLoadByID(0x5040, o), 1);
    krMotionStep(o);
    EXPECT_EQ(o->prio, 40);
    EXPECT_FALSE(o->flags & KROB_FLAG_HIDE);
    krMotionFrameSet(6 << 16, o);
    krMotionStep(o);
    EXPECT_EQ(o->prio, 60);
    EXPECT_TRUE(o->flags & KROB_FLAG_HIDE);
    EXPECT_EQ(krObjectDrawOT[60], o);
    EXPECT_EQ(krObjectDrawOT[40], nullptr);
}
}  // namespace
