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
#include "tests/motion_bytes.h"
#include "tools/mkmedia/kmnwrite.h"
#include "tools/mkmedia/njmwrite.h"
#include "tools/mkmedia/njwrite.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {
namespace kmn = mkmedia::kmn;
namespace nj = mkmedia::nj;
namespace njm = mkmedia::njm;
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
        {"a block starting inside a channel's head", with(10 + 12, uint8_t(good[10 + 10] + 1))},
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

namespace {
// A model of a root with two children (1, then its sibling 2) at rest positions.
Bytes ThreeNodes() {
    std::vector<nj::Node> n(3);
    n[0].child = 1;
    n[1].sibling = 2;
    n[1].pos[0] = 7.0f;
    n[2].quat[2] = 1.0f;  // a half turn about z
    n[2].quat[3] = 0.0f;
    return nj::File({nj::ModelTree(n, {})});
}
// v x rotation of q (row vectors).
KRVECTOR Rotate(const KRQUATERNION& q, KRVECTOR v) {
    KRMATRIX m;
    krQuatToMatrix(&q, &m);
    return KRVECTOR{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                    v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}
njm::Key K(int f, float x, float y = 0, float z = 0, float w = 0) { return njm::Key{f, {x, y, z, w}}; }
}  // namespace

TEST_F(KrMotion, LookQuatLooksAlongTheDirectionAndRolls) {
    struct Case {
        KRVECTOR dir;
        int roll;
        KRVECTOR up;  // where local +y goes
    };
    const float s = 0.70710678f;
    const Case cases[] = {
        {{0, 0, -1}, 0, {0, 1, 0}},        {{0, 0, -5}, 0x4000, {-1, 0, 0}}, {{1, 0, 0}, 0, {0, 1, 0}},
        {{0, 0, 1}, 0x8000, {0, -1, 0}},   {{1, 1, 0}, 0, {-s, s, 0}},       {{0, 3, 0}, 0, {0, 0, 1}},
        {{0, -2, 0}, 0, {0, 0, -1}},       {{0, 0, 0}, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        KRQUATERNION q;
        krLookQuat(&c.dir, &q, c.roll);
        KRVECTOR d = c.dir;
        if (krVectorNormalize(&d) == 0.0f) d = KRVECTOR{0, 0, -1};
        const KRVECTOR f = Rotate(q, {0, 0, -1}), u = Rotate(q, {0, 1, 0});
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        EXPECT_NEAR(f.x, d.x, 1e-4f) << c.dir.x << " " << c.dir.y << " " << c.dir.z;
        EXPECT_NEAR(f.y, d.y, 1e-4f);
        EXPECT_NEAR(f.z, d.z, 1e-4f);
        EXPECT_NEAR(u.x, c.up.x, 1e-4f) << c.dir.x << " " << c.dir.y << " " << c.dir.z << " roll " << c.roll;
        EXPECT_NEAR(u.y, c.up.y, 1e-4f);
        EXPECT_NEAR(u.z, c.up.z, 1e-4f);
    }
}

TEST_F(KrMotion, AChunkMotionAnimatesEveryNodeOfTheModel) {
    const float h = 0.70710678f;
    std::vector<njm::NodeKeys> nodes(3);
    nodes[1].lists = {{njm::kPos, {K(0, 0), K(10, 10, 20)}}, {njm::kScl, {K(4, 2, 2, 2)}}};
    nodes[2].lists = {{njm::kQuat, {K(0, 0, 0, 0, 1), K(10, 0, 0, h, h)}}, {njm::kAng, {K(0, 999)}}};
    Archive({{"three.nj", 0x5020, ThreeNodes()},
             {"three.njm", 0x5021, njm::File(11, njm::kPos | njm::kAng | njm::kScl | njm::kQuat, nodes)}});
    KROBJECT* m = krModelCreate(krObjectCreate());
    krModelSetByID(0x5020, m);
    auto* md = static_cast<KRMODEL*>(m->typeData);
    ASSERT_EQ(md->nodeCount, 3);
    KROBJECT* n1 = md->nodes[1].obj;
    KROBJECT* n2 = md->nodes[2].obj;
    const unsigned asserts = krAssertCount;
    ASSERT_EQ(krMotionLoadByID(0x5021, m), 1);
    EXPECT_EQ(krAssertCount, asserts);  // no longer refused
    for (KROBJECT* o : {m, n1, n2}) {
        ASSERT_NE(krMotionOf(o), nullptr);
        EXPECT_EQ(krMotionOf(o)->header->endFrame, 10);  // frames 0 .. 10 of 11
    }
    EXPECT_EQ(krMotionOf(m)->count, 0);  // the root has no keys: its placement stays the game's
    EXPECT_EQ(krMotionOf(n1)->count, 2);
    EXPECT_EQ(krMotionOf(n2)->count, 1);  // Euler angles are not read
    EXPECT_FLOAT_EQ(krMotionOf(n1)->start[0], 7.0f);  // the rest pose
    EXPECT_FLOAT_EQ(krMotionOf(n2)->start[6], 1.0f);
    krMotionFrameSet(5 << 16, m);
    krObjectStepAll();
    EXPECT_FLOAT_EQ(n1->pos[0], 5.0f);
    EXPECT_FLOAT_EQ(n1->pos[1], 10.0f);
    EXPECT_FLOAT_EQ(n1->scale[0], 2.0f);
    const KRVECTOR x = Rotate(n2->quat, {1, 0, 0});  // half of the quarter turn about z
    EXPECT_NEAR(x.x, h, 1e-4f);
    EXPECT_NEAR(std::fabs(x.y), h, 1e-4f);
    // Before the first scale key the node keeps the scale it had.
    krMotionFrameSet(1 << 16, m);
    n1->scale[0] = 1.0f;
    krObjectStepAll();
    EXPECT_FLOAT_EQ(n1->scale[0], 1.0f);
    // Playing loops over the whole run.
    krMotionFrameSet(9 << 16, m);
    krMotionPlay(m);
    krObjectStepAll();
    krObjectStepAll();
    EXPECT_EQ(krMotionFrameGet(n1) >> 16, 1);
}

TEST_F(KrMotion, CameraChunkMotionsTurnTargetsAndRollIntoRotations) {
    std::vector<njm::NodeKeys> cam(1);
    cam[0].lists = {{njm::kPos, {K(0, 0, 0, 10), K(8, 0, 0, 10)}},
                    {njm::kTarget, {K(0, 0, 0, 0), K(8, 10, 0, 10)}},
                    {njm::kRoll, {K(0, 0), K(8, 0x4000)}},
                    {njm::kAngle, {K(0, 1000), K(8, 3000)}}};
    Archive({{"cam.njm", 0x5030, njm::File(9, njm::kPos | njm::kTarget | njm::kRoll | njm::kAngle, cam, "NCAM")}});
    KROBJECT* c = krCameraCreate();
    ASSERT_EQ(krMotionLoadByID(0x5030, c), 1);
    ASSERT_EQ(krMotionOf(c)->count, 3);  // position, rotation, field of view
    EXPECT_EQ(krMotionOf(c)->channel[2].handler, krCameraFovChannel);
    krObjectStepAll();
    // Frame 0: at (0, 0, 10) looking at the origin, along -z, not rolled.
    KRVECTOR f = Rotate(c->quat, {0, 0, -1}), u = Rotate(c->quat, {0, 1, 0});
    EXPECT_NEAR(f.z, -1.0f, 1e-4f);
    EXPECT_NEAR(u.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c->pos[2], 10.0f);
    krMotionFrameSet(8 << 16, c);
    krMotionOf(c)->channel[1].cursor = krMotionOf(c)->channel[1].begin;
    krObjectStepAll();
    // Frame 8 (the end frame: the last key is not passed onto) keeps the first key of a two-key
    // list; the key at the end holds +x with a quarter roll.
    KRQUATERNION q;
    const KRVECTOR dir{10, 0, 0};
    krLookQuat(&dir, &q, 0x4000);
    const KRVECTOR fx = Rotate(q, {0, 0, -1});
    EXPECT_NEAR(fx.x, 1.0f, 1e-4f);
}

TEST_F(KrMotion, ChunkMotionListsJoinWithOneFrameBetweenFiles) {
    std::vector<njm::NodeKeys> a(3), b(3), c(3);
    a[1].lists = {{njm::kPos, {K(0, 0), K(9, 9)}}};
    b[1].lists = {{njm::kPos, {K(0, 100), K(19, 119)}}, {njm::kAngle, {K(0, 5)}}};
    b[2].lists = {{njm::kQuat, {K(0, 0, 0, 0, 1), K(19, 0, 0, 0, 1)}}};
    c[1].lists = {{njm::kPos, {K(0, 200)}}};
    Archive({{"three.nj", 0x5020, ThreeNodes()},
             {"a.njm", 0x5041, njm::File(10, njm::kPos, a)},
             {"b.njm", 0x5042, njm::File(20, njm::kPos | njm::kAngle | njm::kQuat, b)},
             {"c.njm", 0x5043, njm::File(5, njm::kPos, c)}});
    KROBJECT* m = krModelCreate(krObjectCreate());
    krModelSetByID(0x5020, m);
    auto* md = static_cast<KRMODEL*>(m->typeData);
    KROBJECT* n1 = md->nodes[1].obj;
    const uint32_t ids[] = {0x5041, 0x5042, 0x5043};
    ASSERT_EQ(krMotionLoadByIDList(m, ids, 3), 1);
    // a: frames 0..9, b: 11..30, c: 32..36; the run ends at 36.
    EXPECT_EQ(krMotionOf(n1)->header->endFrame, 36);
    EXPECT_EQ(krMotionOf(n1)->count, 1);  // the camera angle of b is not taken from a list
    EXPECT_EQ(krMotionOf(md->nodes[2].obj)->count, 1);
    struct At {
        int frame;
        float x;
    };
    for (const At& at : {At{0, 0}, At{9, 9}, At{10, 54.5f}, At{11, 100}, At{30, 119}, At{31, 159.5f}, At{32, 200}}) {
        krMotionFrameSet(at.frame << 16, m);
        krObjectStepAll();
        EXPECT_FLOAT_EQ(n1->pos[0], at.x) << "frame " << at.frame;
    }
    // A missing id, or a file that is not a chunk motion, leaves the motions as they were.
    const uint32_t missing[] = {0x5041, 0x5999};
    KRMOTION* before = krMotionOf(n1);
    const unsigned asserts = krAssertCount;
    EXPECT_EQ(krMotionLoadByIDList(m, missing, 2), 0);
    Archive({{"x.kmn", 0x5044, kmn::File({}, false)}});
    const uint32_t notChunk[] = {0x5041, 0x5044};
    EXPECT_EQ(krMotionLoadByIDList(m, notChunk, 2), 0);
    EXPECT_GT(krAssertCount, asserts);
    EXPECT_EQ(krMotionOf(n1), before);
}

TEST_F(KrMotion, PreparedChunkMotionsAreTheLoadsByteForByteAndReadNoFile) {
    // Scale lists that begin at frame 1 (one key holds the node's scale), at frame 4 (two) and
    // at frame 0 (none); quaternions that flip sign and are not unit; a second file.
    std::vector<njm::NodeKeys> a(3), b(3);
    a[0].lists = {{njm::kScl, {K(1, 2, 2, 2), K(9, 3, 3, 3)}}};
    a[1].lists = {{njm::kPos, {K(0, 0), K(9, 9, 1, 2)}}, {njm::kScl, {K(4, 2, 1, 2)}}};
    a[2].lists = {{njm::kScl, {K(0, 1, 1, 1)}},
                  {njm::kQuat, {K(0, 0, 0, 0, 1), K(5, 0, 0, 0.6f, -0.8f), K(9, 0.1f, 0.2f, 0.3f, 0.4f)}}};
    b[1].lists = {{njm::kQuat, {K(0, 0.5f, 0.5f, 0.5f, 0.5f), K(7, -0.5f, 0.5f, -0.5f, 0.5f)}}};
    const int slot = Archive({{"three.nj", 0x5020, ThreeNodes()},
                              {"a.njm", 0x5071, njm::File(10, njm::kPos | njm::kScl | njm::kQuat, a)},
                              {"b.njm", 0x5072, njm::File(8, njm::kQuat, b)}});
    const uint32_t ids[] = {0x5071, 0x5072};
    // Models whose nodes hold scales of their own, which the held keys must carry.
    auto model = [] {
        KROBJECT* m = krModelCreate(krObjectCreate());
        krModelSetByID(0x5020, m);
        auto* md = static_cast<KRMODEL*>(m->typeData);
        for (int i = 0; i < md->nodeCount; ++i)
            for (int k = 0; k < 3; ++k) md->nodes[i].obj->scale[k] = 0.5f + float(i) + 0.25f * float(k);
        return m;
    };
    KROBJECT* loaded = model();
    ASSERT_EQ(krMotionLoadByIDList(loaded, ids, 2), 1);
    const auto reference = motion_bytes::OfModel(loaded);
    ASSERT_EQ(reference.size(), 3u);

    KRMOTION_KEYS* keys = krMotionKeysPrepare(0x5020, ids, 2);
    KRMOTION_KEYS* firstOnly = krMotionKeysPrepare(0x5020, ids, 1);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(firstOnly, nullptr);
    // Keys made from other files, or none, leave it to the load: the same motions either way.
    struct Case {
        const char* what;
        const KRMOTION_KEYS* keys;
    };
    const unsigned asserts = krAssertCount;
    for (const Case& c : {Case{"prepared", keys}, Case{"other files", firstOnly}, Case{"no keys", nullptr}}) {
        KROBJECT* m = model();
        ASSERT_EQ(krMotionKeysLoadByIDList(m, ids, 2, c.keys), 1) << c.what;
        EXPECT_TRUE(motion_bytes::OfModel(m) == reference) << c.what;
    }
    // An object that is not a model has one node: the keys of three do not fit it.
    KROBJECT* plainLoaded = krObjectCreate();
    KROBJECT* plain = krObjectCreate();
    ASSERT_EQ(krMotionLoadByIDList(plainLoaded, ids, 2), 1);
    ASSERT_EQ(krMotionKeysLoadByIDList(plain, ids, 2, keys), 1);
    EXPECT_TRUE(motion_bytes::Of(plain) == motion_bytes::Of(plainLoaded));
    EXPECT_EQ(krAssertCount, asserts);

    // With the files gone the load fails, the prepared keys still give the whole motion.
    KROBJECT* late = model();
    KROBJECT* lateLoaded = model();
    krFileArchiveFree(slot);
    EXPECT_EQ(krMotionKeysLoadByIDList(late, ids, 2, keys), 1);
    EXPECT_TRUE(motion_bytes::OfModel(late) == reference);
    EXPECT_EQ(krMotionLoadByIDList(lateLoaded, ids, 2), 0);
    krMotionKeysFree(keys);
    krMotionKeysFree(firstOnly);
    // Nothing to prepare from: no model file, a missing motion file.
    Archive({{"three.nj", 0x5020, ThreeNodes()}, {"a.njm", 0x5071, njm::File(10, njm::kPos | njm::kScl | njm::kQuat, a)}});
    const uint32_t missing[] = {0x5071, 0x5072};
    EXPECT_EQ(krMotionKeysPrepare(0x5999, ids, 1), nullptr);
    EXPECT_EQ(krMotionKeysPrepare(0x5020, missing, 2), nullptr);
}

TEST_F(KrMotion, DamagedChunkMotionsAreRefused) {
    std::vector<njm::NodeKeys> nodes(3);
    nodes[1].lists = {{njm::kPos, {K(0, 1), K(5, 2)}}};
    const Bytes good = njm::File(6, njm::kPos, nodes);
    // Chunk data starts at 8; the node table at data offset 12; node 1's list pointer at 20,
    // its count at 24; the keys at 36.
    auto W32 = [](Bytes b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"keys past the chunk", W32(good, 8 + 24, 100)},
        {"a frame at the frame count", W32(good, 8 + 36 + 16, 6)},
        {"frames out of order", W32(W32(good, 8 + 36, 5), 8 + 52, 4)},
        {"a list pointer outside the pointer list", W32(good, 8 + 28, 36)},
        {"a null node table", W32(good, 8, 0)},
        {"a frame count past 32767", W32(good, 8 + 4, 40000)},
        {"a table shorter than the model", W32(good, 4, 12 + 8 * 2)},
    };
    Archive({{"three.nj", 0x5020, ThreeNodes()}});
    KROBJECT* m = krModelCreate(krObjectCreate());
    krModelSetByID(0x5020, m);
    KROBJECT* n1 = static_cast<KRMODEL*>(m->typeData)->nodes[1].obj;
    uint32_t id = 0x5050;
    for (const Case& c : cases) {
        Archive({{"bad.njm", id, c.file}});
        const unsigned asserts = krAssertCount;
        EXPECT_EQ(krMotionLoadByID(id, m), 1) << c.what;  // the entry exists
        EXPECT_GT(krAssertCount, asserts) << c.what;
        EXPECT_EQ(krMotionOf(n1), nullptr) << c.what;
        ++id;
    }
    // Two runs that together pass frame 32767.
    Archive({{"long.njm", 0x5060, njm::File(20000, njm::kPos, nodes)}});
    const uint32_t ids[] = {0x5060, 0x5060};
    EXPECT_EQ(krMotionLoadByIDList(m, ids, 2), 0);
    EXPECT_EQ(krMotionOf(n1), nullptr);
    Archive({{"good.njm", 0x5061, good}});
    EXPECT_EQ(krMotionLoadByID(0x5061, m), 1);
    EXPECT_NE(krMotionOf(n1), nullptr);
}
