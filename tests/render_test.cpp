// Packet buffer, ordering table and packet renderer against the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "win/compat/d3d8.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"

namespace {
struct BufferFull : std::runtime_error {
    BufferFull() : std::runtime_error("packet buffer full") {}
};
[[noreturn]] void ThrowFull() { throw BufferFull(); }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = compat::CreateRecordingDevice();
        rec = compat::RecordingOf(dev);
        RenderDeviceSet(dev);
        RenderInit();
        krMatrixStackInit();  // the builders transform by the current matrix
        SidePanelInit();
        gGameScreenMode = 4;
        gPacketBlendMode = 0;
        gPacketFogWord = gPacketOverlayWord = gPacketDepthOffWord = gPacketCullWord = 0;
        gPacketTexture = -1;
        gPacketLinkMode = 2;
        gPacketDepthBias = 0;
        gRenderFov = 0.7853982f;
        gPacketFullStop = ThrowFull;
        RenderFramePrepare();
        RenderStepPrepare(1);
        rec->Clear();
    }
    void TearDown() override {
        RenderStepEnd();
        RenderDeviceSet(nullptr);
        dev->Release();
        gPacketFullStop = saved;
    }
    // A screen-space colour quad at input depth z (larger is nearer).
    static void Quad(uint32_t colour, float z, float x = 10, int link = 2) {
        PacketColVertex v[4] = {{x, 10, z, colour}, {x + 8, 10, z, colour}, {x, 18, z, colour}, {x + 8, 18, z, colour}};
        gPacketLinkMode = link;
        PacketStrip2DColour(4, v);
    }
    // The colours of all drawn vertices in draw order, repeats of the previous colour folded.
    std::vector<uint32_t> ColourOrder() const {
        std::vector<uint32_t> out;
        for (const auto& d : rec->draws)
            for (UINT i = 0; i < d.vertices(); ++i) {
                uint32_t c = d.D(i, 6);
                if (out.empty() || out.back() != c) out.push_back(c);
            }
        return out;
    }
    // The value of a render state at each draw.
    std::vector<DWORD> StateAtDraws(D3DRENDERSTATETYPE s) const {
        std::vector<DWORD> out;
        for (const auto& d : rec->draws) out.push_back(d.rs[s]);
        return out;
    }
    IDirect3DDevice8* dev = nullptr;
    compat::Recording* rec = nullptr;
    void (*saved)() = gPacketFullStop;
};

TEST_F(RenderTest, DepthKeysAndTheirEdges) {
    struct Case { float z; int bias; uint32_t key; } cases[] = {
        {0.0f, 0, 0},            // depth 0: a defined key, drawn first
        {5.0f, 0, 0},            // behind the eye
        {-1.0f, 0, 65536},       // screen depth of input 1.0
        {-0.5f, 0, 0x1FFFF},     // nearer than the key can say
        {-1e-9f, 0, 0x1FFFF},
        {-2.0f, 0, 32768},
        {-1.0f, -1, 32768},      // the bias is added before the key is taken
        {std::nanf(""), 0, 0},
    };
    for (const auto& c : cases) {
        gPacketDepthBias = c.bias;
        EXPECT_EQ(PacketDepthKey(c.z), c.key) << "z " << c.z << " bias " << c.bias;
    }
    gPacketDepthBias = 0;
}

TEST_F(RenderTest, SortedPacketsDrawBackToFrontEqualKeysInSubmissionOrder) {
    // Translucent (alpha 0x80); input depth: larger is nearer, drawn later.
    Quad(0x80000001, 1.5f);
    Quad(0x80000002, 1.1f);
    Quad(0x80000003, 1.5f);  // same key as the first: after it
    Quad(0x80000004, 1.9f);
    Quad(0x80000005, 0.0f);  // depth 0: key 0, first of all
    Quad(0x80000006, 1.1f + 1.0f / 65536.0f);  // same bucket as 2, next low byte
    EXPECT_TRUE(rec->draws.empty()) << "translucent packets wait for the frame output";
    DrawFrameOutput();
    RenderStepEnd();
    RenderStepPrepare(1);
    std::vector<uint32_t> want = {0x80000005, 0x80000002, 0x80000006, 0x80000001, 0x80000003, 0x80000004};
    EXPECT_EQ(ColourOrder(), want);
}

TEST_F(RenderTest, OpaquePacketsDrawAtOnceInSubmissionOrderAndJoinAsOneStrip) {
    Quad(0xFF000001, 1.9f, 10, 0);
    Quad(0xFF000002, 1.1f, 30, 0);
    Quad(0xFE000003, 1.5f, 50, 2);  // alpha 254 counts as opaque
    Quad(0xFD000004, 1.5f, 70, 2);  // 253 is translucent: sorted
    RenderStepEnd();                // closes the batch: the opaque strip is drawn
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& d = rec->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    ASSERT_EQ(d.vertices(), 4u + 2 + 4 + 2 + 4);
    EXPECT_EQ(d.primitives, 14u);
    // The joins repeat the last vertex of one strip and the first of the next.
    EXPECT_EQ(d.F(4, 0), d.F(3, 0));
    EXPECT_EQ(d.F(5, 0), d.F(6, 0));
    EXPECT_EQ(d.D(5, 6), 0xFF000002u);
    EXPECT_EQ((std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFE000003}), ColourOrder());
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, LinesAndBlendedPacketsNeverMerge) {
    float pts[4] = {0, 0, 10, 10};
    gPacketLinkMode = 0;
    PacketLineStrip2D(2, pts, 1.5f);
    PacketLineStrip2D(2, pts, 1.5f);
    gPacketBlendMode = 1;  // additive: sorted, and each its own draw
    Quad(0xFF000001, 1.5f, 10, 1);
    Quad(0xFF000002, 1.5f, 30, 1);
    gPacketBlendMode = 0;
    DrawFrameOutput();
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 4u);
    EXPECT_EQ(rec->draws[0].type, D3DPT_LINESTRIP);
    EXPECT_EQ(rec->draws[1].type, D3DPT_LINESTRIP);
    EXPECT_EQ(rec->draws[2].vertices(), 4u);
    EXPECT_EQ(rec->draws[3].vertices(), 4u);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, BatchFlushesAtTheThresholdAndBeforeOverflowing) {
    // Six-vertex strips: 6, then 8 more per joining packet; 2022 >= 2016 draws the batch.
    std::vector<PacketColVertex> v(6, PacketColVertex{1, 1, 1.5f, 0xFF102030});
    gPacketLinkMode = 0;
    for (int i = 0; i < 254; ++i) PacketStrip2DColour(6, v.data());
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].vertices(), 2022u);
    EXPECT_EQ(rec->draws[1].vertices(), 6u);

    // 1000 + 2 + 1000 stays below the threshold; a third 1000 would pass the capacity, so the
    // batch is drawn before it joins.
    RenderStepPrepare(1);
    rec->Clear();
    std::vector<PacketColVertex> big(1000, PacketColVertex{1, 1, 1.5f, 0xFF102030});
    for (int i = 0; i < 3; ++i) PacketStrip2DColour(1000, big.data());
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].vertices(), 2002u);
    EXPECT_EQ(rec->draws[1].vertices(), 1000u);

    // A packet larger than the whole batch is drawn on its own.
    RenderStepPrepare(1);
    rec->Clear();
    std::vector<PacketColVertex> huge(3000, PacketColVertex{1, 1, 1.5f, 0xFF102030});
    PacketStrip2DColour(3000, huge.data());
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices(), 3000u);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, StatesFollowEachPacket) {
    gPacketBlendMode = 1;
    Quad(0x80FFFFFF, 1.2f);
    gPacketBlendMode = 0;
    gPacketDepthOffWord = PACKET_DEPTHOFF;
    Quad(0x80FFFFFF, 1.4f);
    gPacketDepthOffWord = 0;
    gPacketFogWord = PACKET_FOG;
    Quad(0x80FFFFFF, 1.6f);
    gPacketFogWord = 0;
    gPacketBlendMode = 2;
    Quad(0x80FFFFFF, 1.8f);
    gPacketBlendMode = 0;
    DrawFrameOutput();
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 4u);
    EXPECT_EQ(StateAtDraws(D3DRS_DESTBLEND), (std::vector<DWORD>{D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA}));
    EXPECT_EQ(StateAtDraws(D3DRS_ZWRITEENABLE), (std::vector<DWORD>{FALSE, TRUE, TRUE, FALSE}));
    EXPECT_EQ(StateAtDraws(D3DRS_ZFUNC), (std::vector<DWORD>{D3DCMP_LESSEQUAL, D3DCMP_ALWAYS, D3DCMP_LESSEQUAL, D3DCMP_LESSEQUAL}));
    EXPECT_EQ(StateAtDraws(D3DRS_FOGENABLE), (std::vector<DWORD>{FALSE, FALSE, TRUE, FALSE}));
    for (const auto& d : rec->draws) {
        EXPECT_EQ(d.tss[D3DTSS_COLOROP], DWORD(D3DTOP_SELECTARG1)) << "untextured";
        EXPECT_EQ(d.rs[D3DRS_LIGHTING], DWORD(FALSE));
        EXPECT_EQ(d.rs[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
        EXPECT_EQ(d.fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        EXPECT_EQ(d.stride, 36u);
    }
    // Screen space: the stored -1/z becomes 0.5000038 / z + 0.000007629453 before z + 1.
    EXPECT_NEAR(rec->draws[0].F(0, 2), 0.5000038f / (-1.0f / 1.2f) + 0.000007629453f, 1e-6);
    EXPECT_FLOAT_EQ(rec->draws[0].projection.m[3][2], 1.0f);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, WorldPacketsUseThePerspectiveAndHalveTexturelessColoursNot) {
    PacketColVertex v[3] = {{0, 0, -10, 0xFF204060}, {1, 0, -10, 0xFF204060}, {0, 1, -10, 0xFF204060}};
    gPacketLinkMode = 0;
    PacketStrip3DColour(v, 3);
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& d = rec->draws[0];
    EXPECT_FLOAT_EQ(d.projection.m[2][3], -1.0f);
    EXPECT_NEAR(d.projection.m[1][1], d.projection.m[0][0] * 4.0f / 3.0f, 1e-5);
    EXPECT_NEAR(d.projection.m[0][0], 1.0f / std::tan(0.7853982f / 2), 1e-5);
    EXPECT_EQ(d.D(0, 6), 0xFF204060u) << "untextured world colour is not halved";
    EXPECT_FLOAT_EQ(d.F(0, 2), -10.0f);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, OverlayPacketsComeAfterTheSidePanelsEvenWhenOpaque) {
    gGameScreenMode = 0;
    SidePanelDrawingSet(1);
    gPacketOverlayWord = PACKET_OVERLAY;
    Quad(0xFF0000AA, 1.5f, 10, 0);
    gPacketOverlayWord = 0;
    Quad(0x800000BB, 1.5f, 10, 1);
    EXPECT_TRUE(rec->draws.empty());
    DrawFrameOutput();
    RenderStepEnd();
    std::vector<uint32_t> want = {0x800000BB, 0xFF808080, 0xFF0000AA};
    EXPECT_EQ(ColourOrder(), want);
    SidePanelDrawingSet(0);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, TurnedModesDrawBlackBordersOnTheDrawStepOnly) {
    RenderStepEnd();
    for (int mode : {0, 3, 4, 5}) {
        for (int drawFlag : {0, 1}) {
            gGameScreenMode = mode;
            rec->Clear();
            RenderStepPrepare(drawFlag);
            Quad(0xFF000001, 1.5f, 10, 0);
            RenderStepEnd();
            size_t borders = (mode <= 3 && drawFlag) ? 2 : 0;
            size_t quads = drawFlag ? 1 : 0;
            EXPECT_EQ(rec->draws.size(), borders + quads) << "mode " << mode << " draw flag " << drawFlag;
            for (size_t i = 0; i < borders; ++i) {
                EXPECT_EQ(rec->draws[i].D(0, 6), 0xFF000000u);
                EXPECT_FLOAT_EQ(rec->draws[i].F(0, 0), i == 0 ? 0.0f : 500.0f);
                EXPECT_FLOAT_EQ(rec->draws[i].F(3, 0), i == 0 ? 140.0f : 640.0f);
            }
        }
    }
    gGameScreenMode = 4;
    RenderStepPrepare(1);
    rec->Clear();
}

// A step that fills the buffer drops its further records (a small one that would still fit
// too), counts them and goes on: what it drew before is drawn, nothing is written past the end,
// and the next step starts empty. Only a record larger than the whole buffer stops.
TEST_F(RenderTest, AFullBufferDropsTheStepsFurtherRecordsAndCountsThem) {
    std::vector<PacketColVertex> v(1000, PacketColVertex{1, 1, 1.5f, 0x80102030});
    std::vector<PacketColVertex> late(1000, PacketColVertex{1, 1, 1.5f, 0x80FF0000});  // past the room
    const int fit = int(PACKET_BUFFER_SIZE / (sizeof(Packet) + 1000 * sizeof(PacketVertex)));
    const uint64_t droppedBefore = PacketBufferDropped();
    for (int round = 0; round < 2; ++round) {
        int kept = 0;
        for (int i = 0; i < 3 * fit; ++i) {
            const size_t before = PacketBufferUsed();
            PacketStrip2DColour(1000, i < fit ? v.data() : late.data());
            ASSERT_LE(PacketBufferUsed(), PACKET_BUFFER_SIZE);
            kept += PacketBufferUsed() > before;
        }
        Quad(0x80FFFFFF, 1.2f);  // small enough for the room left, dropped all the same
        EXPECT_EQ(kept, fit);
        EXPECT_EQ(PacketBufferDropped() - droppedBefore, uint64_t(round + 1) * uint64_t(2 * fit + 1));
        DrawFrameOutput();
        EXPECT_EQ(ColourOrder(), std::vector<uint32_t>{0x80102030}) << "the records kept are drawn, the dropped ones not";
        RenderStepEnd();
        rec->Clear();
        RenderStepPrepare(1);
        EXPECT_EQ(PacketBufferUsed(), 0u);
    }
    Quad(0x80000001, 1.5f);  // a new step takes records again
    EXPECT_GT(PacketBufferUsed(), 0u);
    bool stopped = false;
    try {
        PacketBegin(PACKET_PRIM_TRISTRIP, 0, -1, int(PACKET_BUFFER_SIZE / sizeof(PacketVertex)) + 1);
    } catch (const BufferFull&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped) << "a record larger than the whole buffer stops";
    PacketBufferReset(1);
}

TEST_F(RenderTest, MaterialBlendCodesAndFieldOfView) {
    struct Case { int src, dst; uint32_t blend; } cases[] = {
        {1, 1, 1}, {1, 4, 1}, {0, 4, 3}, {2, 4, 0}, {0, 0, 0}, {5, 6, 0},
    };
    for (const auto& c : cases) {
        gPacketBlendMode = 7;
        RenderSetMaterial(c.src, c.dst, 0x11223344, 0x55667788, 0x99AABBCC);
        EXPECT_EQ(gPacketBlendMode, c.blend) << c.src << "," << c.dst;
    }
    EXPECT_EQ(gRenderMatDiffuse, 0x11223344u);
    EXPECT_EQ(gRenderMatAmbient, 0x55667788u);
    EXPECT_EQ(gRenderMatSpecular, 0x99AABBCCu);
    gPacketBlendMode = 0;

    RenderSetFov(0x4000);
    EXPECT_NEAR(gRenderFov, M_PI / 2, 1e-6);
    EXPECT_NEAR(gRenderFocal, 320.0f, 1e-3);
    RenderSetFov(0);
    EXPECT_NEAR(gRenderFov, M_PI / 2, 1e-6) << "a non-positive angle is ignored";
    RenderSetFov(16384 / 2);
    // A packet built under a new field of view does not merge with the one before.
    Quad(0xFF000001, 1.5f, 10, 0);
    RenderSetFov(16384);
    Quad(0xFF000002, 1.5f, 30, 0);
    RenderStepEnd();
    EXPECT_EQ(rec->draws.size(), 2u);
    RenderStepPrepare(1);
    rec->Clear();
}

TEST_F(RenderTest, LitPacketsApplyTheirLightSet) {
    gLightSetCount = 3;
    gPacketLightSet = 2;
    LightSet& s = gLightSets[2];
    s.level = 1.0f;
    s.intensity = 1.0f;
    s.ambient[0] = s.ambient[1] = s.ambient[2] = 0.25f;
    s.light[0] = {1.0f, 0.5f, 0.25f, 0, -1, 0, 0, 0, 0, 1, {}};
    s.light[2] = {0.5f, 0.5f, 0.5f, 3, 4, 5, 0, 0, 1, 1, {}};
    PacketChunkVertex mv[3] = {{0, 0, -5, 0, 0, 1, 0xFF808080, PACKET_LIT, {}},
                               {1, 0, -5, 0, 0, 1, 0xFF808080, 0, {}},
                               {0, 1, -5, 0, 0, 1, 0xFF808080, 0, {}}};
    uint16_t idx[3] = {0, 1, 2};
    gRenderMatDiffuse = 0xFFFFFFFFu;
    PacketChunkStrip(idx, mv, 3, 0);
    DrawFrameOutput();
    RenderStepEnd();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& d = rec->draws[0];
    EXPECT_EQ(d.rs[D3DRS_LIGHTING], DWORD(TRUE));
    EXPECT_EQ(d.rs[D3DRS_AMBIENT], 0xFF404040u);
    ASSERT_TRUE(d.lightOn[0] && d.lightOn[1]);
    EXPECT_FALSE(d.lightOn[2]);
    EXPECT_EQ(d.lights[0].Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(d.lights[0].Diffuse.g, 0.5f);
    EXPECT_NEAR(d.lights[0].Specular.r, 0.24f, 1e-6);
    EXPECT_EQ(d.lights[1].Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(d.lights[1].Position.z, 5.0f);
    EXPECT_FLOAT_EQ(d.lights[1].Range, 10000.0f);
    // Normals are carried through for lit packets.
    EXPECT_FLOAT_EQ(d.F(0, 5), 1.0f);
    EXPECT_EQ(LightSetApply(3), -1);
    RenderStepPrepare(1);
    rec->Clear();
}

// The model drawer's strips come with the identity in force (their vertices already placed):
// each kind gives every position and normal bit for bit as the full transform by the identity
// does, -0 and the back faces' turned normals included.
TEST_F(RenderTest, ModelStripsUnderTheIdentityKeepTheTransformsEveryBit) {
    const float nz0 = -0.0f;
    PacketChunkVertex mv[3] = {{nz0, 2.5f, -5, nz0, nz0, 1, 0xFF808080, PACKET_LIT, {}},
                               {1.25f, nz0, -5, 0.5f, -0.25f, nz0, 0xFF808080, 0, {}},
                               {-3, 1, nz0, nz0, 0.75f, -0.5f, 0xFF808080, 0, {}}};
    const uint16_t idx[3] = {0, 1, 2};
    const PacketUvIndex uv[3] = {{0, 0, 0}, {1, 256, 0}, {2, 0, 256}};
    // One column of (x, y, z) x I: x a + y b + z c, in the transform's order.
    auto dot = [](float x, float y, float z, float a, float b, float c) { return x * a + y * b + z * c; };
    enum Kind { Indexed, Uv, UvNormal, UvBack };
    for (Kind kind : {Indexed, Uv, UvNormal, UvBack}) {
        SCOPED_TRACE(int(kind));
        switch (kind) {
            case Indexed: PacketChunkStrip(idx, mv, 3, 0); break;
            case Uv: PacketChunkStripUv(uv, mv, 3, 0, 2); break;
            case UvNormal: PacketChunkStripUvNormal(uv, mv, 3, 0, 2); break;
            case UvBack: PacketChunkStripUvBack(0, uv, mv, 3, 2); break;
        }
        DrawFrameOutput();
        RenderStepEnd();
        ASSERT_EQ(rec->draws.size(), 1u);
        const auto& d = rec->draws[0];
        for (UINT i = 0; i < 3; ++i) {
            const PacketChunkVertex& s = mv[i];
            const float k = kind == UvBack ? -1.0f : 1.0f;
            const float nx = k * s.nx, ny = k * s.ny, nz = k * s.nz;
            // The position by (x, y, z, 1) x I, the normal by (x, y, z) x I.
            const float want[6] = {dot(s.x, s.y, s.z, 1, 0, 0) + 0.0f,
                                   dot(s.x, s.y, s.z, 0, 1, 0) + 0.0f,
                                   dot(s.x, s.y, s.z, 0, 0, 1) + 0.0f,
                                   kind == Uv ? 0.0f : dot(nx, ny, nz, 1, 0, 0),
                                   kind == Uv ? 0.0f : dot(nx, ny, nz, 0, 1, 0),
                                   kind == Uv ? 0.0f : dot(nx, ny, nz, 0, 0, 1)};
            for (UINT w = 0; w < 6; ++w) {
                const float got = d.F(i, w);
                EXPECT_EQ(std::memcmp(&got, &want[w], sizeof got), 0)
                    << "vertex " << i << " word " << w << ": " << got << " for " << want[w];
            }
        }
        RenderStepPrepare(1);
        rec->Clear();
    }
}

TEST_F(RenderTest, StepsThatAreNotDrawnReachNoDevice) {
    RenderStepEnd();
    rec->Clear();
    RenderStepPrepare(0);
    Quad(0xFF000001, 1.5f, 10, 0);
    Quad(0x80000002, 1.5f, 10, 2);
    DrawFrameOutput();
    RenderStepEnd();
    EXPECT_TRUE(rec->draws.empty());
    RenderStepPrepare(1);
    rec->Clear();
}
}  // namespace

namespace {
TEST(GammaTest, FiveStepsReturnToTheIdentity) {
    SidePanelInit();
    const int first[5] = {0, 2, 4, 8, 16};
    for (int step = 1; step <= 5; ++step) {
        GammaCycle();
        int level = step % 5;
        EXPECT_EQ(gGammaLevel, level);
        EXPECT_EQ(gGammaRamp[0][0], first[level] * 256);
        EXPECT_EQ(gGammaRamp[2][255], 255 * 256);
    }
    for (int i = 0; i < 256; ++i) EXPECT_EQ(gGammaRamp[1][i], i * 256);
    EXPECT_EQ(gGammaTables[4][127], 180);
    GammaRampLinear(0, 10, 20, 0x9000);
    EXPECT_EQ(gGammaRamp[0][10], 0);
    EXPECT_EQ(gGammaRamp[0][19], 0x9000);
    GammaRampLinear(0, 0, 256, 0x20000);  // clamped to 0xFFFF
    EXPECT_EQ(gGammaRamp[1][255], 0xFFFF);
}
}  // namespace
