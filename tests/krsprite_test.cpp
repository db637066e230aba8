// Sprites and sprite animations, primitive objects, camera and device states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krinit.h"
#include "src/korun/krprim.h"
#include "src/korun/krsprite.h"
#include "win/api/packet.h"
#include "win/api/render.h"

namespace {
// ".kga" data: frames of {durations, cels per frame}; each cel 16 x 8 texels at (0, 0).
std::vector<uint8_t> Kga(const std::vector<int>& durations, int cels = 1, int alphaPct = 100) {
    std::vector<uint8_t> d(8, 0);
    auto put16 = [&](size_t at, int v) { d[at] = uint8_t(v); d[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, int v) { for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i)); };
    put32(4, int(durations.size()));
    for (int dur : durations) {
        size_t f = d.size();
        d.resize(f + 4 + 40 * size_t(cels), 0);
        put16(f, cels);
        put16(f + 2, dur);
        for (int c = 0; c < cels; ++c) {
            size_t e = f + 4 + 40 * size_t(c);
            put16(e + 4, 100);
            put16(e + 6, 100);
            put16(e + 16, 16);
            put16(e + 18, 8);
            put32(e + 20, alphaPct);
            put32(e + 24, 100);
            put32(e + 28, 50);
            put32(e + 32, 100);
        }
    }
    return d;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        std::memset(&tex, 0, sizeof tex);
        tex.device = 0x00010002;
        tex.width = tex.height = 64;
        tex.invWidth = tex.invHeight = 1.0f / 64.0f;
        tex.useCount = 1;
        gPacketBlendMode = 0;
        gPacketLinkMode = 2;
        RenderDeviceSet(nullptr);
        PacketBufferReset(1);
    }
    KRSPRITE* Sprite(uint32_t flags = KRSP_DISP) {
        KRSPRITE* s = krSpriteCreate();
        s->mat->tex = &tex;
        s->mat->width = 16;
        s->mat->height = 8;
        s->flags = flags;
        return s;
    }
    // Vertices of every packet in the ordering table, bucket by bucket.
    static std::vector<const PacketVertex*> Packets(std::vector<const Packet*>* heads = nullptr) {
        std::vector<const PacketVertex*> out;
        for (int b = 0; b <= OT_BUCKETS; ++b)
            for (Packet* p = OrderingTableBucket(b); p; p = p->next) {
                out.push_back(reinterpret_cast<const PacketVertex*>(p + 1));
                if (heads) heads->push_back(p);
            }
        return out;
    }
    KRTEXTURE tex;
};

TEST_F(SpriteTest, ALoopingAnimationShowsEachFrameForItsDuration) {
    KRSPRITE* s = Sprite();
    auto data = Kga({2, 2, 2});
    krSpAnimSetData(s, data.data(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        krSpAnimStepAll(0);
        seen.push_back(s->anim.index);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 0}));

    krSpAnimFrameSet(3, &s->anim);  // the frame count: frame 0
    EXPECT_EQ(s->anim.index, 0);
    krSpAnimFrameSet(2, &s->anim);
    EXPECT_EQ(s->anim.cur, data.data() + 8 + 2 * (4 + 40));
    krSpAnimFrameSet(-1, &s->anim);
    krSpAnimStepAll(0);
    EXPECT_EQ(s->anim.index, -1);
    krSpriteDestroy(s);
}

TEST_F(SpriteTest, AOneShotAnimationStopsAndIsNoLongerDrawn) {
    KRSPRITE* s = Sprite(KRSP_DISP | KRSP_ONESHOT);
    auto data = Kga({3});
    krSpAnimSetData(s, data.data(), 1);
    krSpriteDrawAll(nullptr, nullptr);
    EXPECT_EQ(Packets().size(), 1u);
    for (int i = 0; i < 3; ++i) krSpAnimStepAll(0);
    EXPECT_EQ(s->anim.index, 0);
    krSpAnimStepAll(0);
    EXPECT_EQ(s->anim.index, -1);
    PacketBufferReset(1);
    krSpriteDrawAll(nullptr, nullptr);
    EXPECT_TRUE(Packets().empty());
    krSpriteDestroy(s);
}

TEST_F(SpriteTest, OnlyDisplayedSpritesAnimateAndOnlyFlaggedOnesWhileTheWorldStands) {
    auto data = Kga({1, 1, 1});
    KRSPRITE* hidden = Sprite(0);
    KRSPRITE* plain = Sprite();
    KRSPRITE* always = Sprite(KRSP_DISP | KRSP_ALWAYS);
    for (KRSPRITE* s : {hidden, plain, always}) krSpAnimSetData(s, data.data(), 1);
    krSpAnimStepAll(KRSP_ALWAYS);
    krSpAnimStepAll(KRSP_ALWAYS);
    EXPECT_EQ(hidden->anim.index, 0);
    EXPECT_EQ(plain->anim.index, 0);
    EXPECT_EQ(always->anim.index, 1);
    krObjectStepAll();  // the sprite root steps every displayed animation
    krObjectStepAll();
    EXPECT_EQ(hidden->anim.index, 0);
    EXPECT_EQ(plain->anim.index, 1);
    krSpriteDrawAll(nullptr, nullptr);
    EXPECT_EQ(Packets().size(), 2u) << "a sprite never displayed is not drawn";
    for (KRSPRITE* s : {hidden, plain, always}) krSpriteDestroy(s);
}

TEST_F(SpriteTest, PlainSpritesPlaceTheirCornersAndColour) {
    KRSPRITE* s = Sprite();
    s->x = 100;
    s->y = 50;
    s->z = 1.5f;
    s->originX = 8;
    s->originY = 4;
    s->mat->u = 16;
    s->mat->colour[3] = 64;  // alpha 64 becomes 128
    s->mat->colour[0] = 10;
    krSpriteDrawAll(nullptr, nullptr);
    std::vector<const Packet*> heads;
    auto p = Packets(&heads);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(heads[0]->texture, tex.device);
    EXPECT_EQ(heads[0]->count, 4u);
    EXPECT_FLOAT_EQ(p[0][0].x, 92.0f);
    EXPECT_FLOAT_EQ(p[0][0].y, 46.0f);
    EXPECT_FLOAT_EQ(p[0][3].x, 108.0f);
    EXPECT_FLOAT_EQ(p[0][3].y, 54.0f);
    EXPECT_FLOAT_EQ(p[0][0].u, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(p[0][3].u, 32.0f / 64.0f);
    EXPECT_NEAR(p[0][0].z, -1.0f / 1.5f, 1e-6);
    EXPECT_EQ(p[0][0].colour, 0x8080800Au);

    // Both scale factors 0: drawn at the texel size; a quarter turn.
    PacketBufferReset(1);
    s->scaleX = s->scaleY = 0.0f;
    s->angle = 0x4000;
    s->originX = s->originY = 0;
    krSpriteDrawAll(nullptr, nullptr);
    p = Packets();
    ASSERT_EQ(p.size(), 1u);
    // x' = px cos a + py sin a + x, y' = py cos a - px sin a + y.
    EXPECT_NEAR(p[0][3].x, 100.0f + 8.0f, 1e-3);
    EXPECT_NEAR(p[0][3].y, 50.0f - 16.0f, 1e-3);
    krSpriteDestroy(s);
}

TEST_F(SpriteTest, CelsTakeTheirColourScaleAndBlend) {
    KRSPRITE* s = Sprite();
    s->x = 200;
    s->y = 100;
    auto data = Kga({-1}, 2, 100);
    data[8 + 4 + 36] = 0x4;  // first cel additive
    krSpAnimSetData(s, data.data(), 1);
    krSpriteDrawAll(nullptr, nullptr);
    std::vector<const Packet*> heads;
    auto p = Packets(&heads);
    ASSERT_EQ(p.size(), 2u);
    int additive = 0;
    for (const Packet* h : heads) additive += (h->flags & PACKET_BLEND_MASK) == 1;
    EXPECT_EQ(additive, 1);
    // 128 x 100 % and 128 x 50 %: c0' << 16 | c1' << 8 | c2'; alpha 255 x 100 % x 255 / 12800 = 254 -> 255.
    EXPECT_EQ(p[0][0].colour, 0xFF804080u);
    EXPECT_FLOAT_EQ(p[0][0].x, 192.0f);
    EXPECT_FLOAT_EQ(p[0][0].y, 96.0f);
    EXPECT_FLOAT_EQ(p[0][1].y, 104.0f) << "cel corners run top-left, bottom-left, top-right, bottom-right";
    krSpriteDestroy(s);
}

// A step that is not drawn builds no sprite records, but counts the sprites a drawn step would
// draw (the game weighs its frames by that count) and leaves the texture word as drawing leaves
// it: a plain sprite, a playing animation, a finished one-shot and an empty frame, in turn last.
TEST_F(SpriteTest, AnUndrawnStepCountsTheSpritesAndLeavesTheTextureWordAsDrawingDoes) {
    auto playing = Kga({5});
    auto finished = Kga({0});
    auto empty = Kga({5}, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t>* anim;
        bool oneShotEnded;
    } cases[] = {{"plain", nullptr, false}, {"playing", &playing, false}, {"finished", &finished, true},
                 {"empty frame", &empty, false}};
    KRTEXTURE other = tex;
    other.device = 0x00030004;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sprites are drawn newest first: `last` is drawn after `first`.
        KRSPRITE* last = Sprite(c.oneShotEnded ? KRSP_DISP | KRSP_ONESHOT : KRSP_DISP);
        KRSPRITE* first = Sprite();
        first->mat->tex = &other;
        if (c.anim) krSpAnimSetData(last, c.anim->data(), 1);
        if (c.oneShotEnded) {
            krSpAnimStepAll(0);
            krSpAnimStepAll(0);
            ASSERT_EQ(last->anim.index, -1);
        }
        int counted[2];
        int32_t texture[2];
        for (int drawn : {1, 0}) {
            PacketBufferReset(drawn);
            gPacketTexture = -7;
            krSpriteDrawCount = 0;
            krSpriteDrawAll(nullptr, nullptr);
            counted[drawn] = krSpriteDrawCount;
            texture[drawn] = gPacketTexture;
            if (!drawn) {
                EXPECT_TRUE(Packets().empty());
            }
        }
        EXPECT_EQ(counted[0], counted[1]);
        EXPECT_EQ(counted[0], 2);
        EXPECT_EQ(texture[0], texture[1]);
        krSpriteDestroy(first);
        krSpriteDestroy(last);
    }
}

TEST_F(SpriteTest, AnimationDataIsCheckedAgainstItsSize) {
    auto good = Kga({1, 1}, 2);
    EXPECT_TRUE(krSpAnimDataValid(good.data(), int32_t(good.size())));
    EXPECT_FALSE(krSpAnimDataValid(good.data(), int32_t(good.size() - 1)));
    EXPECT_FALSE(krSpAnimDataValid(nullptr, 100));
    auto bad = good;
    bad[4] = 50;  // more frames than the data holds
    EXPECT_FALSE(krSpAnimDataValid(bad.data(), int32_t(bad.size())));
    KRSPRITE* s = Sprite();
    krSpAnimSetByID(s, 0x12345);  // an absent id leaves the sprite without animation
    EXPECT_EQ(s->anim.data, nullptr);
    krSpriteDestroy(s);
}

TEST_F(SpriteTest, PrimitivesRecordAndReplayCommands) {
    static std::vector<intptr_t> calls;
    calls.clear();
    KROBJECT* p = krPrimCreate(100);
    auto* pd = static_cast<KRPRIM*>(p->typeData);
    krPrimPacketBegin(p);
    EXPECT_FLOAT_EQ(pd->startDepth, 2.75f);
    krPrimPacketEnd(p);
    ASSERT_NE(pd->prim, nullptr);
    EXPECT_EQ(pd->count, 0);
    EXPECT_EQ(krMemBlockOf(pd->prim)->size, krMemBlockSize(16));

    krPrimPacketBegin(p);
    krPrimAddRenderState(p, 20, 2);
    krPrimAddCallback(7, p, [](KROBJECT*, intptr_t a) { calls.push_back(a); }, nullptr);
    krPrimPacketEnd(p);
    krPrimPacketBegin(p);  // re-opened: the old commands stay, the new one follows
    krPrimAddCallback(8, p, nullptr, nullptr);  // a null function is skipped
    krPrimAddCallback(9, p, [](KROBJECT*, intptr_t a) { calls.push_back(a); }, nullptr);
    krPrimPacketEnd(p);
    EXPECT_EQ(pd->count, 12);
    krObjectVisibleSet(p, 1);
    gPacketBlendMode = 0;
    krObjectDrawAll();
    EXPECT_EQ(calls, (std::vector<intptr_t>{7, 9}));

    KROBJECT* q = krPrimCreate(200);
    krPrimPacketBegin(q);
    EXPECT_FLOAT_EQ(static_cast<KRPRIM*>(q->typeData)->startDepth, 1.0f / 65535.0f);
    krPrimPacketEnd(q);
}

// The draw pass brings every live camera's view up to date with where the camera stands: one
// that moved, one made after the last pass, one destroyed (left as it was) and, past the
// handful a pass keeps track of, each of a crowd.
TEST_F(SpriteTest, EveryLiveCameraViewFollowsItsCameraEachDrawPass) {
    auto view = [](KROBJECT* cam) { return static_cast<KRCAMERA*>(cam->typeData)->view; };
    auto same = [](const KRMATRIX& x, const KRMATRIX& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto moved = [](KROBJECT* cam, float x) {
        cam->pos[0] = x;
        krObjectDrawAll();
    };
    KROBJECT* a = krCameraCreate();
    krObjectDrawAll();
    const KRMATRIX at0 = view(a);
    moved(a, 10.0f);
    const KRMATRIX at10 = view(a);
    EXPECT_FALSE(same(at10, at0));
    moved(a, 0.0f);
    EXPECT_TRUE(same(view(a), at0)) << "a camera that moved back while no object came or went";

    KROBJECT* b = krCameraCreate();
    moved(b, 10.0f);
    EXPECT_TRUE(same(view(b), at10)) << "a camera made after the last pass";
    krObjectDestroy(b);
    moved(b, 0.0f);
    EXPECT_TRUE(same(view(b), at10)) << "a destroyed camera is left as it was";

    std::vector<KROBJECT*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(krCameraCreate());
    for (KROBJECT* c : crowd) c->pos[0] = 10.0f;
    krObjectDrawAll();
    for (KROBJECT* c : crowd) EXPECT_TRUE(same(view(c), at10));
    for (KROBJECT* c : crowd) krObjectDestroy(c);
    krObjectDestroy(a);
}

TEST_F(SpriteTest, CameraFieldOfViewAndTheSceneFallback) {
    KROBJECT* cam = krCameraCreate();
    krCameraFovSet(cam, 0x4000);
    auto* c = static_cast<KRCAMERA*>(cam->typeData);
    EXPECT_NEAR(c->fov, M_PI / 2, 1e-6);
    EXPECT_NEAR(c->proj[0], 256.0f, 1e-3);

    KROBJECT* def = krScene->camera;
    ASSERT_NE(def, nullptr);
    krScene->camera = cam;
    krObjectDestroy(cam);
    krObjectStepAll();
    krObjectStepAll();  // freed: the destroy callback runs
    EXPECT_EQ(krScene->camera, def);

    // Device states.
    gPacketBlendMode = 0;
    krDeviceRenderStateSet(171, 1);
    EXPECT_EQ(gPacketBlendMode, 1u);
    krDeviceRenderStateSet(20, 6);
    EXPECT_EQ(gPacketBlendMode, 0u);
    krFog.enabled = 1;
    krDeviceRenderStateSet(28, 1);
    EXPECT_EQ(gPacketFogWord, PACKET_FOG);
    gPacketFogWord = 0;
    krDeviceRenderStateSet(28, 1);  // the same value again changes nothing
    EXPECT_EQ(gPacketFogWord, 0u);
    krFog.enabled = 0;
    EXPECT_NEAR(krSin16(0x4000), 1.0f, 1e-6);
    EXPECT_NEAR(krCos16(0x8000), -1.0f, 1e-6);
}
}  // namespace
