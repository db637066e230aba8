// The packet renderer on the real OpenGL device (Mesa llvmpipe under the offscreen video
// driver), checked by probe pixels with a tolerance at chosen points of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"
#include "tests/render_gl.h"
#include "win/src/app.h"
#include "win/api/texture.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/media/mediaid.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

namespace {
class RenderGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
    }
    void TearDown() override {
        TextureTableInit();
        compat::SetTextureArrays(true);  // the default, whatever a test chose
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    static void HeavyScene(int32_t tex);
};

// A 32-bit top-left-origin TGA of w x h BGRA pixels from a function of (x, y) -> ARGB.
template <typename F>
std::vector<uint8_t> Tga(int w, int h, F pixel) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(w);
    t[13] = uint8_t(w >> 8);
    t[14] = uint8_t(h);
    t[15] = uint8_t(h >> 8);
    t[16] = 32;
    t[17] = 0x28;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            t.push_back(uint8_t(c));
            t.push_back(uint8_t(c >> 8));
            t.push_back(uint8_t(c >> 16));
            t.push_back(uint8_t(c >> 24));
        }
    return t;
}

void TexQuad(float x, float y, float w, float h, float z, uint32_t colour, bool world = false) {
    PacketTexVertex v[4] = {{x, y, z, 0, 0, colour}, {x + w, y, z, 1, 0, colour},
                            {x, y + h, z, 0, 1, colour}, {x + w, y + h, z, 1, 1, colour}};
    if (world) PacketStrip3DTex(4, v);
    else PacketStrip2DTex(4, v);
}

// A cleared frame begun for untextured, unlit coloured vertices in clip space (the identity
// transforms), depth and culling off.
void BeginColourScene(IDirect3DDevice8* dev, D3DCOLOR clear = 0xFF000000u, float clearZ = 1.0f) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, clearZ, 0);
    dev->BeginScene();
    dev->SetTexture(0, nullptr);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

TEST_F(RenderGlTest, PixelCentresLieOnWholePixels) {
    // A quad 0.8 pixels wide around x = 10 covers exactly the pixel centred there; with
    // centres on half pixels it would cover none.
    Frame([] {
        PacketColVertex v[4] = {{9.6f, 20.4f, 1.5f, 0xFFFFFFFF}, {10.4f, 20.4f, 1.5f, 0xFFFFFFFF},
                                {9.6f, 30.4f, 1.5f, 0xFFFFFFFF}, {10.4f, 30.4f, 1.5f, 0xFFFFFFFF}};
        gPacketLinkMode = 0;
        PacketStrip2DColour(4, v);
    });
    ExpectPixel(10, 25, 255, 255, 255);
    ExpectPixel(9, 25, 0, 0, 0);
    ExpectPixel(11, 25, 0, 0, 0);
    ExpectPixel(10, 20, 0, 0, 0);  // row 20's centre (20.0) lies above the quad's top edge
    ExpectPixel(10, 21, 255, 255, 255);

    // Edges through pixel centres: the top and left rows are drawn, the bottom and right not.
    Frame([] {
        gPacketLinkMode = 0;
        ScreenQuad(50, 60, 2, 2, 1.5f, 0xFFFFFFFF);
    });
    ExpectPixel(50, 60, 255, 255, 255);
    ExpectPixel(51, 61, 255, 255, 255);
    ExpectPixel(52, 60, 0, 0, 0);
    ExpectPixel(50, 62, 0, 0, 0);
    ExpectPixel(49, 60, 0, 0, 0);
    ExpectPixel(50, 59, 0, 0, 0);
}

TEST_F(RenderGlTest, ColoursAreArgbAndTheDepthRangeIsZeroToOne) {
    Frame([] {
        gPacketLinkMode = 0;
        // Red, nearer (input depth 1.8), drawn first; then green farther over it: the depth test keeps red.
        ScreenQuad(100, 100, 50, 50, 1.8f, 0xFFFF0000);
        ScreenQuad(120, 120, 50, 50, 1.2f, 0xFF00FF00);
        // Blue at input depth 2.1 lies in front of the near plane (device z below 0): clipped.
        ScreenQuad(300, 100, 50, 50, 2.1f, 0xFF0000FF);
        // Translucent blue over the green: alpha blending.
        ScreenQuad(400, 300, 50, 50, 1.5f, 0xFFFFFFFF);
        ScreenQuad(400, 300, 50, 50, 1.6f, 0x800000FF);
    });
    ExpectPixel(110, 110, 255, 0, 0);
    ExpectPixel(140, 140, 255, 0, 0);
    ExpectPixel(160, 160, 0, 255, 0);
    ExpectPixel(320, 120, 0, 0, 0);
    ExpectPixel(420, 320, 127, 127, 255, 3);
}

TEST_F(RenderGlTest, LitStripWithRangeFog) {
    // A lit model strip facing the eye under one directional light along -z, then the same
    // strip unlit, fogged by radial distance: 20 degrees off axis at depth 100 the distance is
    // 106.4, so linear fog 0..200 leaves 46.8 % of the colour (by |z| it would be 50 %).
    auto strip = [](float cx, float cy, float z, uint32_t colour, uint8_t flags) {
        PacketChunkVertex mv[4] = {{cx - 2, cy - 2, z, 0, 0, 1, colour, flags, {}},
                                   {cx + 2, cy - 2, z, 0, 0, 1, colour, 0, {}},
                                   {cx - 2, cy + 2, z, 0, 0, 1, colour, 0, {}},
                                   {cx + 2, cy + 2, z, 0, 0, 1, colour, 0, {}}};
        uint16_t idx[4] = {0, 1, 2, 3};
        PacketChunkStrip(idx, mv, 4, 0);
    };
    Frame([&] {
        gLightSetCount = 3;
        gPacketLightSet = 2;
        LightSet& s = gLightSets[2];
        s = {};
        s.level = 1.0f;
        s.intensity = 1.0f;
        s.light[0] = {0.5f, 0.25f, 1.0f, 0, 0, -1, 0, 0, 0, 1, {}};
        gRenderMatDiffuse = 0xFFFFFFFFu;  // vertex colours
        gRenderMatAmbient = 0;
        gRenderMatSpecular = 0;
        strip(0, 0, -100, 0xFFFFFFFF, PACKET_LIT);
        gPacketFogWord = PACKET_FOG;
        float x = 100.0f * std::tan(20.0f * 3.14159265f / 180.0f);
        strip(x, 0, -100, 0xFFFFFFFF, 0);
        gPacketFogWord = 0;
    }, [] {
        FogSet(0.0f, 200.0f, 1.0f, 0x00000000);
    });
    ExpectPixel(320, 240, 128, 64, 255, 4);
    // x = 36.4 at depth 100 with a horizontal field of view of 45 degrees: pixel 320 + 36.4 / 41.42 * 320.
    int px = int(320 + 36.397f / 41.421f * 320.0f + 0.5f);
    ExpectPixel(px, 240, 119, 119, 119, 4);
}

TEST_F(RenderGlTest, TexturesModulateTwiceAndBlendByMode) {
    auto img = Tga(8, 8, [](int, int) { return 0xFFC86432u; });  // (200, 100, 50), opaque
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex, 0);
    Frame([&] {
        gPacketTexture = tex;
        gPacketLinkMode = 0;
        TexQuad(10, 10, 40, 40, 1.5f, 0xFF808080);   // 128 per channel: the texture's own colour
        TexQuad(60, 10, 40, 40, 1.5f, 0xFF404040);   // 64: half
        // World space: 0xFF is halved to 0x7F and doubled back by the stage.
        gPacketLinkMode = 0;
        {
            PacketTexVertex v[4] = {{-2, 2, -10, 0, 0, 0xFFFFFFFF}, {2, 2, -10, 1, 0, 0xFFFFFFFF},
                                    {-2, -2, -10, 0, 1, 0xFFFFFFFF}, {2, -2, -10, 1, 1, 0xFFFFFFFF}};
            PacketStrip3DTex(4, v);
        }
        // Blend modes over a grey ground (opaque untextured, drawn at once).
        gPacketTexture = -1;
        ScreenQuad(100, 300, 400, 60, 1.2f, 0xFF404040);
        gPacketTexture = tex;
        gPacketLinkMode = 1;
        gPacketBlendMode = 0;
        TexQuad(110, 310, 40, 40, 1.5f, 0x80808080);  // alpha 0x80: half over the ground
        gPacketBlendMode = 1;
        TexQuad(210, 310, 40, 40, 1.5f, 0x80808080);  // additive: ground + half the texture
        gPacketBlendMode = 3;
        TexQuad(310, 310, 40, 40, 1.1f, 0xFF808080);  // depth test off: drawn though farther
        gPacketBlendMode = 0;
        gPacketTexture = -1;
    });
    ExpectPixel(30, 30, 200, 100, 50);
    ExpectPixel(80, 30, 100, 50, 25);
    ExpectPixel(320, 240, 199, 99, 49, 3);
    ExpectPixel(130, 330, (200 + 64) / 2, (100 + 64) / 2, (50 + 64) / 2, 3);
    ExpectPixel(230, 330, 64 + 100, 64 + 50, 64 + 25, 3);
    ExpectPixel(330, 330, 200, 100, 50);
    TextureRelease(tex);
}

TEST_F(RenderGlTest, TexelsMapOneToOneWithoutBlur) {
    // One-texel columns, black and white, drawn at their texel size with Direct3D's
    // half-pixel rule (edges on pixel boundaries at -0.5) under linear filtering.
    auto img = Tga(8, 8, [](int x, int) { return (x & 1) ? 0xFFFFFFFFu : 0xFF000000u; });
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex, 0);
    Frame([&] {
        gPacketTexture = tex;
        gPacketLinkMode = 0;
        TexQuad(99.5f, 99.5f, 8, 8, 1.5f, 0xFF808080);
        gPacketTexture = -1;
    });
    for (int x = 0; x < 8; ++x) {
        int v = (x & 1) ? 255 : 0;
        ExpectPixel(100 + x, 103, v, v, v, 1);
    }
    TextureRelease(tex);
}

TEST_F(RenderGlTest, SidePanelsAndBarsInEachScreenMode) {
    // The media tree is made in the build folder, the tests' working directory.
    if (!std::filesystem::exists("media/cdimg/system.kar")) GTEST_SKIP() << "no media tree here";
    krSystemKorunInit();
    krMatrixStackInit();
    ASSERT_GE(krFileArchiveLoad(KAR_SYSTEM), 0);
    SidePanelImageSet(0, 1);
    SidePanelImageSet(1, 1);
    ASSERT_GE(gSidePanels[0].texture, 0);
    ASSERT_GE(gSidePanels[1].texture, 0);
    int32_t left = gSidePanels[0].texture;
    SidePanelImageSet(0, 1);
    EXPECT_EQ(gSidePanels[0].texture, left) << "the picture already shown: nothing happens";
    SidePanelDrawingSet(1);
    for (int mode = 0; mode <= 5; ++mode) {
        gGameScreenMode = mode;
        Frame([] {}, [] {}, 0xFF303030);
        const uint8_t* l = &pixels[(size_t(120) * 640 + 70) * 4];
        const uint8_t* r = &pixels[(size_t(120) * 640 + 570) * 4];
        if (mode <= 2) {
            // The panel picture (picture 1: a dark purple bezel, red and blue over green) on
            // both sides.
            EXPECT_GT(l[2], l[1] + 15) << "mode " << mode << " left " << int(l[0]) << "," << int(l[1]) << "," << int(l[2]);
            EXPECT_GT(l[0], l[1] + 8) << "mode " << mode;
            EXPECT_GT(r[2], r[1] + 15) << "mode " << mode << " right " << int(r[0]) << "," << int(r[1]) << "," << int(r[2]);
            EXPECT_GT(r[0], r[1] + 8) << "mode " << mode;
        } else if (mode == 3) {
            ExpectPixel(70, 120, 0, 0, 0);  // black panels
            ExpectPixel(570, 120, 0, 0, 0);
        } else {
            ExpectPixel(70, 120, 48, 48, 48);  // upright: neither bars nor panels
            ExpectPixel(570, 120, 48, 48, 48);
        }
        ExpectPixel(320, 120, 48, 48, 48);
    }
    SidePanelImageSet(0, 9);
    EXPECT_EQ(gSidePanels[0].picture, SIDEPANEL_DEFAULT);
    SidePanelDrawingSet(0);
    for (auto& side : gSidePanels) TextureRelease(side.texture);
    gGameScreenMode = 4;
}

TEST_F(RenderGlTest, SpritesAtEachBlendAndAnimatedCels) {
    krSystemKorunInit();
    krMatrixStackInit();
    auto img = Tga(16, 16, [](int, int) { return 0xFFC86432u; });  // (200, 100, 50)
    KRTEXTURE tex{};
    tex.device = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex.device, 0);
    tex.width = tex.height = 16;
    tex.invWidth = tex.invHeight = 1.0f / 16.0f;
    tex.useCount = 100;
    auto make = [&](int x, int y) {
        KRSPRITE* s = krSpriteCreate();
        s->mat->tex = &tex;
        s->mat->width = s->mat->height = 16;
        s->x = x;
        s->y = y;
        s->z = 1.5f;
        s->flags = KRSP_DISP;
        return s;
    };
    KRSPRITE* normal = make(100, 100);             // colour 128: the texture's own colour
    KRSPRITE* half = make(140, 100);
    half->mat->colour[3] = 64;                     // alpha 64 -> 128: half over black
    KRSPRITE* add = make(180, 100);
    add->mat->blend = 2;                           // additive, drawn over a grey ground
    // An animated sprite: two cels 40 pixels apart, the second additive and translucent.
    std::vector<uint8_t> kga(8, 0);
    kga[4] = 1;
    auto put16 = [&](size_t at, int v) { kga[at] = uint8_t(v); kga[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, int v) { for (int i = 0; i < 4; ++i) kga[at + i] = uint8_t(v >> (8 * i)); };
    kga.resize(8 + 4 + 80, 0);
    put16(8, 2);
    put16(10, 0xFFFF);
    for (int c = 0; c < 2; ++c) {
        size_t e = 12 + 40 * size_t(c);
        put16(e, c * 40);
        put16(e + 4, 100);
        put16(e + 6, 100);
        put16(e + 16, 16);
        put16(e + 18, 16);
        put32(e + 20, c ? 25 : 100);
        put32(e + 24, 100);
        put32(e + 28, 100);
        put32(e + 32, 100);
        kga[e + 36] = c ? 0x4 : 0;
    }
    KRSPRITE* anim = make(300, 200);
    anim->mat->colour[3] = 128;  // cel alpha: 128 x 25 % x 255 / 12800 = 63, doubled: 126
    krSpAnimSetData(anim, kga.data(), 1);
    Frame([&] {
        gPacketLinkMode = 0;
        ScreenQuad(170, 90, 40, 40, 1.1f, 0xFF404040);   // ground under the additive sprite
        krSpriteDrawAll(nullptr, nullptr);
    });
    ExpectPixel(100, 100, 200, 100, 50);
    ExpectPixel(140, 100, 100, 50, 25, 3);
    ExpectPixel(180, 100, 255, 64 + 100, 64 + 50, 3);  // additive over the grey ground (red clamps)
    ExpectPixel(300, 200, 200, 100, 50);
    ExpectPixel(340, 200, 99, 49, 25, 3);  // additive at alpha 126 over black
    for (KRSPRITE* s : {normal, half, add, anim}) {
        s->mat->tex = nullptr;
        krSpriteDestroy(s);
    }
    TextureRelease(tex.device);
}

TEST_F(RenderGlTest, BackFacesAreCulledClockwiseOrCounterClockwise) {
    // Two model strips in front of the eye; the left one runs counter-clockwise on screen, the
    // right one clockwise. Culling clockwise keeps the left; the 0x2000 bit culls the other way.
    auto strips = [](uint32_t cull) {
        gPacketCullWord = PACKET_CULL;
        PacketChunkVertex ccw[3] = {{-3, -1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}}, {-1, -1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}},
                                    {-3, 1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}}};
        PacketChunkVertex cw[3] = {{1, -1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}}, {1, 1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}},
                                   {3, -1, -10, 0, 0, 1, 0xFFFFFFFF, 0, {}}};
        uint16_t idx[3] = {0, 1, 2};
        gRenderMatDiffuse = 0xFFFFFFFFu;
        PacketChunkStrip(idx, ccw, 3, cull);
        PacketChunkStrip(idx, cw, 3, cull);
        gPacketCullWord = 0;
    };
    // Pixels inside each triangle: x = -2.5 and 1.5 at depth 10 (41.42 wide half-view), y = -0.5.
    int lx = int(320 - 2.5f / 4.1421f * 320), rx = int(320 + 1.5f / 4.1421f * 320), y = int(240 + 0.5f / 4.1421f * 320);
    Frame([&] { strips(0); });
    ExpectPixel(lx, y, 255, 255, 255);
    ExpectPixel(rx, y, 0, 0, 0);
    Frame([&] { strips(PACKET_CULL_CCW); });
    ExpectPixel(lx, y, 0, 0, 0);
    ExpectPixel(rx, y, 255, 255, 255);
}

TEST_F(RenderGlTest, TurnedModesShowBordersAndTheBand) {
    // Screen mode 0 (turned): black borders 140 pixels wide; projection mode 1 turns the
    // picture into the centre band 360 pixels wide.
    gGameScreenMode = 0;
    gRenderProjMode = 1;
    Frame([] {
        gPacketLinkMode = 0;
        // Screen (x, y) = (0..640, 0..40): in the turned band it is a column along the left.
        ScreenQuad(0, 0, 640, 40, 1.5f, 0xFFFFFFFF);
    }, [] {}, 0xFF303030);
    ExpectPixel(70, 240, 0, 0, 0);    // left border
    ExpectPixel(570, 240, 0, 0, 0);   // right border
    ExpectPixel(145, 240, 255, 255, 255);
    ExpectPixel(250, 240, 48, 48, 48);  // the clear colour inside the band
    gRenderProjMode = 0;
    gGameScreenMode = 4;
}
}  // namespace

namespace {
std::vector<uint8_t> HeavySceneTexture() {
    return Tga(64, 64, [](int x, int y) {
        return uint32_t((x * 4 + y) & 0xFF) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x60u;
    });
}

// The heavy scene: sprites at both blends (some linked into strips), translucent and opaque
// colour quads, additive bullets, world-space textured strips and lines, in depth order.
void RenderGlTest::HeavyScene(int32_t tex) {
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1566083941u + 1; };
    gPacketTexture = tex;
    for (int i = 0; i < 600; ++i) {
        uint32_t r = next();
        float x = float(r % 620), y = float((r >> 10) % 460), z = 1.0f + float((r >> 20) & 255) / 256.0f;
        gPacketBlendMode = (i % 8 == 0) ? 1 : 0;
        gPacketLinkMode = (i % 5 == 0) ? 0 : 1;
        float u = float(i % 4) * 0.25f;
        PacketTexVertex v[4] = {{x, y, z, u, 0, 0x80808080}, {x + 16, y, z, u + 0.25f, 0, 0x80808080},
                                {x, y + 16, z, u, 0.25f, 0x80808080},
                                {x + 16, y + 16, z, u + 0.25f, 0.25f, 0x80808080}};
        PacketStrip2DTexSprite(4, v);
    }
    gPacketBlendMode = 0;
    for (int i = 0; i < 300; ++i) {
        uint32_t r = next();
        float x = float(r % 600), y = float((r >> 10) % 440), z = 1.0f + float((r >> 20) & 255) / 256.0f;
        gPacketLinkMode = (i % 3 == 0) ? 0 : 1;
        ScreenQuad(x, y, 40, 40, z, (i % 3 == 0) ? 0xFF2080C0u : 0x60FF8040u);
    }
    gPacketBlendMode = 1;
    gPacketLinkMode = 1;
    for (int i = 0; i < 300; ++i) {
        uint32_t r = next();
        float x = float(r % 628), y = float((r >> 10) % 468), z = 1.0f + float((r >> 20) & 255) / 512.0f;
        PacketTexVertex v[4] = {{x, y, z, 0.5f, 0.5f, 0x80FFFFFF}, {x + 12, y, z, 0.75f, 0.5f, 0x80FFFFFF},
                                {x, y + 12, z, 0.5f, 0.75f, 0x80FFFFFF},
                                {x + 12, y + 12, z, 0.75f, 0.75f, 0x80FFFFFF}};
        PacketStrip2DTexSprite(4, v);
    }
    gPacketBlendMode = 0;
    gPacketLinkMode = 2;
    for (int i = 0; i < 20; ++i) {
        float x = -300.0f + 30.0f * float(i), z = -400.0f - 10.0f * float(i);
        TexQuad(x, -100, 25, 200, z, 0xFF808080u, true);
        float line[6] = {x, -150, z, x + 20, 150, z};
        PacketLines3D(2, line);
    }
}
}  // namespace

// The heavy scene (sprites at both blends, translucent and opaque quads, additive bullets,
// world-space strips and lines) drawn with every kind of joining, and again with every
// packet a device draw and every device draw an OpenGL draw of its own, in order: the two
// pictures agree byte for byte, and joining did take most of the draws away: translucent,
// additive and untextured sprites in depth order go out in a handful of OpenGL draws.
TEST_F(RenderGlTest, JoinedDrawsGiveThePictureOfOneDrawPerPacket) {
    auto img = HeavySceneTexture();
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex, 0);
    auto scene = [&] { HeavyScene(tex); };
    compat::SetSpritePath(true);
    uint64_t before = compat::GlDrawCount();
    Frame(scene);
    const uint64_t joinedDraws = compat::GlDrawCount() - before;
    const std::vector<uint8_t> joined = pixels;

    gDrawState.joinPackets = false;
    compat::SetDrawMerging(false);
    before = compat::GlDrawCount();
    Frame(scene);
    const uint64_t separateDraws = compat::GlDrawCount() - before;
    gDrawState.joinPackets = true;
    compat::SetDrawMerging(true);

    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        lit += (joined[i] | joined[i + 1] | joined[i + 2]) != 0;
        differ += std::memcmp(&joined[i], &pixels[i], 3) != 0;
    }
    EXPECT_GT(lit, pixels.size() / 4 / 2) << "the scene covers most of the screen";
    EXPECT_EQ(differ, 0u) << "pixels that differ between joined and separate draws";
    EXPECT_GE(separateDraws, 1220u);
    EXPECT_LE(joinedDraws, 8u) << joinedDraws << " joined against " << separateDraws;
    TextureRelease(tex);
}

// Sprites of many textures (of ten sizes, one with mip levels, several of one size) at both
// blends, with untextured quads between them, in depth order and overlapping. Drawn joined with
// the textures as layers of array textures (more arrays than a group binds), the picture is
// byte for byte the one of plain textures drawn one OpenGL draw per packet, and the arrays
// take away most of the splits that texture switches made.
TEST_F(RenderGlTest, SpritesOfTexturesInArraysJoinAndKeepThePictureOfPlainTextures) {
    struct Kind {
        int w, h, mip;
    };
    const Kind kinds[] = {{32, 32, 0}, {32, 32, 0}, {32, 32, 0}, {32, 32, 0}, {32, 32, 0},  {64, 64, 0},
                          {64, 64, 0}, {64, 64, 1}, {16, 16, 0}, {128, 32, 0}, {32, 128, 0}, {8, 8, 0},
                          {256, 64, 0}, {64, 16, 0}, {16, 64, 0}};
    auto scene = [](const std::vector<int32_t>& texs) {
        uint32_t seed = 11;
        auto next = [&] { return seed = seed * 1566083941u + 1; };
        for (int i = 0; i < 240; ++i) {
            const uint32_t r = next();
            const float x = float(r % 600), y = float((r >> 10) % 440), z = 1.0f + float(i) / 256.0f;
            gPacketLinkMode = (i % 4 == 0) ? 0 : 1;
            gPacketBlendMode = (i % 3 == 0) ? 1 : 0;
            if (i % 7 == 3) {
                gPacketTexture = -1;
                ScreenQuad(x, y, 30, 30, z, 0x70C06020u);
                continue;
            }
            gPacketTexture = texs[size_t(i) % texs.size()];
            const float s = (i % 5 == 0) ? 48.0f : 24.0f;
            PacketTexVertex v[4] = {{x, y, z, 0, 0, 0xC0A0A0A0u}, {x + s, y, z, 1, 0, 0xC0A0A0A0u},
                                    {x, y + s, z, 0, 1, 0xC0A0A0A0u}, {x + s, y + s, z, 1, 1, 0xC0A0A0A0u}};
            PacketStrip2DTexSprite(4, v);
        }
        gPacketTexture = -1;
        gPacketBlendMode = 0;
    };
    struct Picture {
        std::vector<uint8_t> joined, separate;
        uint64_t joinedDraws = 0;
        compat::TextureArrayCounts arrays;
    } plain, layered;
    for (bool arrays : {false, true}) {
        SCOPED_TRACE(arrays ? "array layers" : "plain textures");
        Picture& p = arrays ? layered : plain;
        compat::SetTextureArrays(arrays);
        std::vector<int32_t> texs;
        for (size_t k = 0; k < std::size(kinds); ++k) {
            const int w = kinds[k].w, h = kinds[k].h;
            auto img = Tga(w, h, [&](int x, int y) {
                return uint32_t(0x40 + ((x + y + int(k) * 5) & 0x7F)) << 24 | uint32_t(x * 255 / w) << 16 |
                       uint32_t(y * 255 / h) << 8 | uint32_t(k * 17);
            });
            texs.push_back(TextureCreateFromImage(img.data(), uint32_t(img.size()), kinds[k].mip));
            ASSERT_GE(texs.back(), 0);
        }
        p.arrays = compat::TextureArraysInUse();
        const uint64_t before = compat::GlDrawCount();
        Frame([&] { scene(texs); });
        p.joinedDraws = compat::GlDrawCount() - before;
        p.joined = pixels;
        gDrawState.joinPackets = false;
        compat::SetDrawMerging(false);
        Frame([&] { scene(texs); });
        gDrawState.joinPackets = true;
        compat::SetDrawMerging(true);
        p.separate = pixels;
        for (int32_t t : texs) TextureRelease(t);
        EXPECT_EQ(compat::TextureArraysInUse().arrays, 0u) << "arrays left when their textures are gone";
    }
    compat::SetTextureArrays(true);
    EXPECT_EQ(plain.arrays.arrays, 0u);
    EXPECT_EQ(layered.arrays.used, std::size(kinds));
    EXPECT_EQ(layered.arrays.arrays, 10u) << "one a size, 64 x 64 with and without mip levels";
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 3) != 0;
        return n;
    };
    size_t lit = 0;
    for (size_t i = 0; i < plain.separate.size(); i += 4)
        lit += (plain.separate[i] | plain.separate[i + 1] | plain.separate[i + 2]) != 0;
    EXPECT_GT(lit, size_t(640 * 480) / 3);
    EXPECT_EQ(differing(layered.joined, plain.separate), 0u) << "array layers joined against plain, one per packet";
    EXPECT_EQ(differing(layered.separate, plain.separate), 0u) << "array layers against plain, one per packet";
    EXPECT_EQ(differing(plain.joined, plain.separate), 0u) << "plain textures joined against one per packet";
    EXPECT_LT(layered.joinedDraws * 3, plain.joinedDraws)
        << layered.joinedDraws << " OpenGL draws from array layers, " << plain.joinedDraws << " from plain textures";
}

// Layers of array textures are taken as textures are made and given back as they go: a class
// of textures shares one array, replaced by a larger one as it fills, and the textures moved
// into it keep their pixels; a texture made in a freed layer starts cleared (none of its former
// texture's pixels), reads back what is written to it, and the array goes with its last texture.
TEST_F(RenderGlTest, ArrayLayersAreTakenAsTexturesAreMadeAndFreedWithThem) {
    std::vector<IDirect3DTexture8*> texs;
    auto make = [&] {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(16, 16, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        return t;
    };
    // Level 0 (16 x 16) of `v`, level 1 (8 x 8) of its inverse colour.
    auto fill = [](IDirect3DTexture8* t, uint32_t v) {
        for (UINT level = 0; level < 2; ++level) {
            const uint32_t c = level ? v ^ 0x00FFFFFFu : v;
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(t->LockRect(level, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
            for (int y = 0; y < 16 >> level; ++y)
                for (int x = 0; x < 16 >> level; ++x)
                    std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
            ASSERT_EQ(t->UnlockRect(level), D3D_OK);
        }
    };
    // Pixels of both levels that differ from what `fill` wrote (`v` 0: cleared).
    auto pixelsNot = [](IDirect3DTexture8* t, uint32_t v) {
        int n = 0;
        for (UINT level = 0; level < 2; ++level) {
            const uint32_t c = level && v ? v ^ 0x00FFFFFFu : v;
            D3DLOCKED_RECT lr{};
            EXPECT_EQ(t->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
            for (int y = 0; y < 16 >> level; ++y)
                for (int x = 0; x < 16 >> level; ++x) {
                    uint32_t p = 0;
                    std::memcpy(&p, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
                    n += p != c;
                }
            EXPECT_EQ(t->UnlockRect(level), D3D_OK);
        }
        return n;
    };
    auto colour = [](size_t i) { return 0xFF000000u | uint32_t(i + 1) * 0x0F0E0Du; };
    for (size_t i = 0; i < 9; ++i) {
        texs.push_back(make());
        fill(texs.back(), colour(i));
    }
    const compat::TextureArrayCounts c = compat::TextureArraysInUse();
    EXPECT_EQ(c.arrays, 1u);
    EXPECT_EQ(c.used, 9u);
    EXPECT_EQ(c.layers, 10u) << "an array grows by one layer and an eighth of those in use";
    ASSERT_NE(texs[0]->glArray_, 0u);
    for (size_t i = 0; i < texs.size(); ++i) {
        EXPECT_EQ(texs[i]->glArray_, texs[0]->glArray_);
        EXPECT_EQ(pixelsNot(texs[i], colour(i)), 0) << "texture " << i << " after the array grew";
    }

    const uint32_t layer = texs[1]->glLayer_;
    texs[1]->Release();
    texs[1] = make();
    EXPECT_EQ(texs[1]->glLayer_, layer) << "the freed layer is taken again";
    EXPECT_EQ(pixelsNot(texs[1], 0u), 0) << "pixels of the layer's former texture in the new one";
    fill(texs[1], 0x80402010u);
    EXPECT_EQ(pixelsNot(texs[1], 0x80402010u), 0);
    EXPECT_EQ(pixelsNot(texs[0], colour(0)), 0) << "a texture beside it in the array";
    EXPECT_EQ(pixelsNot(texs[2], colour(2)), 0) << "a texture beside it in the array";
    EXPECT_EQ(compat::TextureArraysInUse().layers, 10u);

    for (IDirect3DTexture8* t : texs) t->Release();
    EXPECT_EQ(compat::TextureArraysInUse().arrays, 0u);
}

// The sprite path (one premultiplied blend state, a white texel for untextured draws) against
// the fixed-function picture: each kind of sprite laid once over a ground differs by at most
// one step of rounding per channel, and in the heavy scene, where up to dozens of layers
// stack, nearly every pixel stays within one step (the few beyond lie where rounding decided
// an alpha test at its threshold).
TEST_F(RenderGlTest, PremultipliedSpritesKeepTheFixedFunctionPictureWithinRounding) {
    auto img = HeavySceneTexture();
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex, 0);
    auto oneLayer = [&] {
        gPacketTexture = -1;
        gPacketLinkMode = 0;
        gPacketBlendMode = 0;
        ScreenQuad(0, 0, 640, 480, 1.9f, 0xFF404040u);
        const struct {
            int32_t texture;
            uint32_t blend, colour;
        } kinds[] = {{tex, 0, 0x80808080u}, {tex, 1, 0x80808080u}, {tex, 2, 0xC0A0C0E0u}, {-1, 0, 0x60FF8040u},
                     {-1, 1, 0x60FF8040u}, {-1, 2, 0xA02080C0u}};
        float x = 10;
        for (const auto& k : kinds) {
            gPacketTexture = k.texture;
            gPacketBlendMode = k.blend;
            PacketTexVertex v[4] = {{x, 10, 1.5f, 0, 0, k.colour}, {x + 64, 10, 1.5f, 1, 0, k.colour},
                                    {x, 74, 1.5f, 0, 1, k.colour}, {x + 64, 74, 1.5f, 1, 1, k.colour}};
            if (k.texture >= 0) PacketStrip2DTex(4, v);
            else ScreenQuad(x, 10, 64, 64, 1.5f, k.colour);
            x += 80;
        }
        gPacketTexture = tex;
        gPacketBlendMode = 0;
        TexQuad(-2, -2, 4, 3, -10, 0xC0FFFFFFu, true);
        gPacketTexture = -1;
    };
    // The largest difference per channel, and the pixels within one step.
    auto compare = [&](const std::function<void()>& scene, int* largest, size_t* withinOne) {
        compat::SetSpritePath(true);
        Frame(scene);
        const std::vector<uint8_t> sprites = pixels;
        compat::SetSpritePath(false);
        Frame(scene);
        *largest = 0;
        *withinOne = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            int m = 0;
            for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int(sprites[i + c]) - int(pixels[i + c])));
            *largest = std::max(*largest, m);
            *withinOne += m <= 1;
        }
    };
    int largest = 0;
    size_t withinOne = 0;
    compare(oneLayer, &largest, &withinOne);
    EXPECT_LE(largest, 1) << "one layer of each kind";
    compare([&] { HeavyScene(tex); }, &largest, &withinOne);
    EXPECT_GE(withinOne * 100, size_t(640 * 480) * 99) << "heavy scene: largest difference " << largest;
    TextureRelease(tex);
}

namespace {
// Alpha-test scenes: white quads blended "source alpha over", tested against the reference
// 0x80, in three slots side by side across the middle of the frame.
void BeginAlphaTestScene(IDirect3DDevice8* dev) {
    BeginColourScene(dev);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
}
HRESULT DrawAlphaTestQuad(IDirect3DDevice8* dev, int slot, DWORD alpha) {
    struct V {
        float x, y, z;
        DWORD colour;
    };
    const float x0 = -0.9f + 0.6f * float(slot), x1 = x0 + 0.5f;
    const DWORD c = alpha << 24 | 0xFFFFFFu;
    const V quad[4] = {{x0, 0.5f, 0.5f, c}, {x1, 0.5f, 0.5f, c}, {x0, -0.5f, 0.5f, c}, {x1, -0.5f, 0.5f, c}};
    return dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
}
// The red of a slot's centre in a picture read back.
uint8_t AlphaTestSlotRed(const std::vector<uint8_t>& pixels, int slot) {
    const int px = int((-0.65f + 0.6f * float(slot) + 1.0f) * 320.0f);
    return pixels[(size_t(240) * 640 + size_t(px)) * 4];
}
}  // namespace

// The sprite program runs every alpha-test function against the reference as the fixed-function
// path does: quads of alpha below, at and above the reference, each function in turn, drawn
// or not as the table says, on both paths.
TEST_F(RenderGlTest, TheSpriteAlphaTestKeepsEveryFunction) {
    struct Row {
        D3DCMPFUNC func;
        bool below, at, above;
    };
    const Row rows[] = {{D3DCMP_NEVER, false, false, false},   {D3DCMP_LESS, true, false, false},
                        {D3DCMP_EQUAL, false, true, false},    {D3DCMP_LESSEQUAL, true, true, false},
                        {D3DCMP_GREATER, false, false, true},  {D3DCMP_NOTEQUAL, true, false, true},
                        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true}};
    const DWORD alphas[3] = {0x40, 0x80, 0xC0};
    for (bool spritePath : {true, false}) {
        compat::SetSpritePath(spritePath);
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "function " << r.func << (spritePath ? " sprite path" : " fixed"));
            BeginAlphaTestScene(dev);
            dev->SetRenderState(D3DRS_ALPHAFUNC, r.func);
            for (int k = 0; k < 3; ++k) ASSERT_EQ(DrawAlphaTestQuad(dev, k, alphas[k]), D3D_OK);
            dev->EndScene();
            pixels.assign(640 * 480 * 4, 0);
            ASSERT_TRUE(compat::ReadBackBuffer(pixels.data(), 640, 480));
            const bool want[3] = {r.below, r.at, r.above};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(AlphaTestSlotRed(pixels, k), want[k] ? alphas[k] : 0, 1) << "quad of alpha " << alphas[k];
        }
    }
}

// Sprite programs are built for the alpha-test functions sprites are drawn with, at the first
// such draw, also in the middle of a frame's queue: one frame draws three quads, each under a
// function met there first, and each quad is shown or not as its own function says; only those
// functions' programs are made.
TEST_F(RenderGlTest, SpriteProgramsAreBuiltForTheAlphaTestFunctionsDrawn) {
    struct Quad {
        D3DCMPFUNC func;
        DWORD alpha;
        bool shown;
    };
    const Quad quads[3] = {{D3DCMP_GREATER, 0x40, false}, {D3DCMP_EQUAL, 0x80, true}, {D3DCMP_LESS, 0xC0, false}};
    compat::SetSpritePath(true);
    EXPECT_EQ(compat::SpriteProgramCount(dev), 0);
    BeginAlphaTestScene(dev);
    for (int k = 0; k < 3; ++k) {
        dev->SetRenderState(D3DRS_ALPHAFUNC, quads[k].func);
        ASSERT_EQ(DrawAlphaTestQuad(dev, k, quads[k].alpha), D3D_OK);
    }
    dev->EndScene();
    pixels.assign(640 * 480 * 4, 0);
    ASSERT_TRUE(compat::ReadBackBuffer(pixels.data(), 640, 480));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(AlphaTestSlotRed(pixels, k), quads[k].shown ? quads[k].alpha : 0, 1) << "quad " << k;
    EXPECT_EQ(compat::SpriteProgramCount(dev), 9)
        << "three programs for each function drawn: untextured, of an array texture and of several";
}

// Sprites drawn depth-tested over a depth buffer cleared short of the far plane, with the
// drawing leaving out the depth tests it can tell pass and the writes no pixel needs, keep the
// picture of every draw on its own, tested. First, sprites that write no depth any later draw
// needs: one behind the clear, one partly behind an opaque quad drawn before it, a strip that
// joins sprites of two depths with triangles of no area between them, and sprites nearer than
// all before them. Then sprites out of depth order: one at the depth of the one before it
// ("less or equal" passes), one behind where they meet and "less" at an equal depth; last, a
// strip whose second sprite lies behind its first.
TEST_F(RenderGlTest, SpritesWhoseDepthTestsPassKeepThePictureOfTestedDraws) {
    struct V {
        float x, y, z;
        DWORD colour;
    };
    // A quad from pixel (x, y), w x h, at window depth `depth` (the untransformed z).
    auto quad = [](std::vector<V>& out, float x, float y, float w, float h, float depth, DWORD c) {
        const float x0 = x / 320.0f - 1.0f, x1 = (x + w) / 320.0f - 1.0f;
        const float y0 = 1.0f - y / 240.0f, y1 = 1.0f - (y + h) / 240.0f, z = depth;
        if (!out.empty()) {  // joined to the strip before it by triangles of no area
            const V last = out.back();
            out.push_back(last);
            out.push_back({x0, y0, z, c});
        }
        for (V v : {V{x0, y0, z, c}, V{x1, y0, z, c}, V{x0, y1, z, c}, V{x1, y1, z, c}}) out.push_back(v);
    };
    struct Draw {
        D3DCMPFUNC func;
        bool opaque;  // not blended, so not a sprite
        std::vector<V> strip;
    };
    std::vector<Draw> draws;
    auto one = [&](D3DCMPFUNC func, float x, float y, float w, float h, float depth, DWORD c, bool opaque = false) {
        draws.push_back({func, opaque, {}});
        quad(draws.back().strip, x, y, w, h, depth, c);
    };
    auto nearer = [&] {  // nearer than everything before, in depth order
        for (int i = 0; i < 12; ++i)
            one(D3DCMP_LESSEQUAL, 30.0f + 45.0f * float(i), 300.0f + 10.0f * float(i % 3), 60, 60,
                0.3f - 0.02f * float(i), 0x80000000u | (0x151515u * DWORD(i + 1)));
    };
    auto scene = [&] {
        BeginColourScene(dev, 0xFF202020u, 0.8f);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetRenderState(D3DRS_ZENABLE, TRUE);
        dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        for (const Draw& d : draws) {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, d.opaque ? FALSE : TRUE);
            dev->SetRenderState(D3DRS_ZFUNC, d.func);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(d.strip.size() - 2), d.strip.data(), sizeof(V)),
                      D3D_OK);
        }
        dev->EndScene();
        pixels.assign(640 * 480 * 4, 0);
        ASSERT_TRUE(compat::ReadBackBuffer(pixels.data(), 640, 480));
    };
    // The picture joined, against every draw on its own; probes of the joined one.
    auto check = [&](const std::function<void(const std::function<const uint8_t*(int, int)>&)>& probes) {
        compat::SetSpritePath(true);
        scene();
        const std::vector<uint8_t> joined = pixels;
        compat::SetDrawMerging(false);
        scene();
        compat::SetDrawMerging(true);
        size_t differ = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) differ += std::memcmp(&joined[i], &pixels[i], 3) != 0;
        EXPECT_EQ(differ, 0u) << "pixels that differ between joined draws and tested draws";
        probes([&](int x, int y) { return &joined[(size_t(y) * 640 + size_t(x)) * 4]; });
    };

    one(D3DCMP_LESSEQUAL, 300, 100, 200, 200, 0.5f, 0xFF3060A0u, true);
    one(D3DCMP_LESSEQUAL, 20, 20, 200, 150, 0.9f, 0xC0FF0000u);    // behind the clear
    one(D3DCMP_LESSEQUAL, 250, 200, 200, 120, 0.6f, 0x80FF00FFu);  // behind the opaque quad where they meet
    draws.push_back({D3DCMP_LESSEQUAL, false, {}});
    quad(draws.back().strip, 40, 200, 150, 100, 0.45f, 0x9000FFFFu);
    quad(draws.back().strip, 120, 250, 150, 100, 0.4f, 0x90FFFFFFu);
    nearer();
    check([](const auto& at) {
        EXPECT_EQ(at(30, 30)[0], 0x20) << "the sprite behind the clear";
        EXPECT_EQ(at(30, 30)[1], 0x20) << "the sprite behind the clear";
        EXPECT_EQ(std::memcmp(at(350, 250), at(490, 110), 3), 0) << "the sprite behind the opaque quad";
    });

    draws.clear();
    one(D3DCMP_LESSEQUAL, 60, 60, 240, 200, 0.6f, 0x8000FF00u);
    one(D3DCMP_LESSEQUAL, 100, 100, 120, 120, 0.6f, 0x800000FFu);  // at the same depth: drawn
    one(D3DCMP_LESSEQUAL, 250, 200, 200, 120, 0.7f, 0x80FF00FFu);  // behind the first where they meet
    one(D3DCMP_LESSEQUAL, 20, 400, 100, 60, 0.6f, 0x8000FF00u);
    one(D3DCMP_LESS, 60, 420, 100, 50, 0.6f, 0x80FFFF00u);  // "less" at the same depth: not drawn
    nearer();
    check([](const auto& at) {
        EXPECT_GT(at(150, 150)[2], at(70, 70)[2]) << "the same-depth sprite over the first";
        EXPECT_EQ(std::memcmp(at(280, 230), at(70, 70), 3), 0) << "the sprite behind where they meet";
        EXPECT_EQ(std::memcmp(at(100, 440), at(30, 410), 3), 0) << "the \"less\" sprite at an equal depth";
    });

    draws.clear();
    draws.push_back({D3DCMP_LESSEQUAL, false, {}});
    quad(draws.back().strip, 480, 380, 60, 60, 0.3f, 0x90FFFF00u);
    quad(draws.back().strip, 500, 400, 60, 60, 0.35f, 0x9000FFFFu);
    nearer();
    check([](const auto& at) {
        EXPECT_EQ(std::memcmp(at(530, 430), at(490, 390), 3), 0) << "the strip's sprite behind its first";
    });
}

// The back buffer (X8R8G8B8) has no alpha, so the picture read back is opaque whatever the
// blends left in the framebuffer's alpha: translucent quads blended "source alpha over"
// (which scales the destination's alpha too) and at the additive blend read back with alpha
// 255 on either path, in the colours they blend to.
TEST_F(RenderGlTest, TheReadBackOfABackBufferWithoutAlphaIsOpaque) {
    for (bool spritePath : {false, true}) {
        SCOPED_TRACE(spritePath ? "sprite path" : "fixed function");
        compat::SetSpritePath(spritePath);
        Frame(
            [] {
                gPacketLinkMode = 0;
                ScreenQuad(100, 100, 60, 60, 1.5f, 0x80FF0000u);
                gPacketBlendMode = 1;
                ScreenQuad(300, 100, 60, 60, 1.5f, 0x8000FF00u);
                gPacketBlendMode = 0;
            },
            [] {}, 0xFF000040u);
        ExpectPixel(130, 130, 128, 0, 32, 2);
        ExpectPixel(330, 130, 0, 128, 32, 2);
        ExpectPixel(20, 20, 0, 0, 64, 0);
        size_t seeThrough = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) seeThrough += pixels[i] != 0xFF;
        EXPECT_EQ(seeThrough, 0u) << "pixels read back with alpha below 255";
    }
}

// Draws queued before a texture's contents change, or before a clear, keep what they were
// given: the left quad shows the texture as it was when drawn, the right one its new colour,
// and a second frame drawn after the clear shows nothing of the first.
TEST_F(RenderGlTest, QueuedDrawsSeeTexturesAndClearsAsTheyWereWhenDrawn) {
    auto img = Tga(8, 8, [](int, int) { return 0xFFC86432u; });  // (200, 100, 50)
    int32_t tex = TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    ASSERT_GE(tex, 0);
    auto* t = static_cast<IDirect3DTexture8*>(TextureDeviceGet(tex));
    ASSERT_NE(t, nullptr);
    Frame([&] {
        gPacketTexture = tex;
        gPacketLinkMode = 0;
        TexQuad(10, 10, 40, 40, 1.5f, 0xFF808080);
        DrawBatchFlush();  // the quad's device draw is made now, before the texture changes
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t c = 0xFF3264C8u;  // (50, 100, 200)
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
            }
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
        TexQuad(60, 10, 40, 40, 1.5f, 0xFF808080);
        gPacketTexture = -1;
    });
    ExpectPixel(30, 30, 200, 100, 50);
    ExpectPixel(80, 30, 50, 100, 200);
    Frame([&] { ScreenQuad(200, 200, 20, 20, 1.5f, 0xFF00FF00u); }, [] {}, 0xFF102030u);
    ExpectPixel(30, 30, 0x10, 0x20, 0x30);
    ExpectPixel(210, 210, 0, 255, 0);
    TextureRelease(tex);
}

namespace {
// Textures on the live device keep no copy in memory once unlocked: a later lock reads back
// from OpenGL exactly what was written (the unused byte of X8R8G8B8 reads 0xFF), in every
// format, for a part of a level and for mip levels the filter made.
TEST_F(RenderGlTest, TexturesLockedAfterUploadReadBackWhatWasWritten) {
    struct Row {
        D3DFORMAT format;
        UINT bpp;
        uint32_t mask;  // bits of a pixel that read back as written; the others read as ones
    };
    const Row rows[] = {{D3DFMT_A8R8G8B8, 4, 0xFFFFFFFFu}, {D3DFMT_X8R8G8B8, 4, 0x00FFFFFFu},
                        {D3DFMT_A1R5G5B5, 2, 0xFFFFu},     {D3DFMT_R5G6B5, 2, 0xFFFFu},
                        {D3DFMT_A4R4G4B4, 2, 0xFFFFu}};
    auto pattern = [](UINT x, UINT y) { return uint32_t(x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ (x + y) << 8); };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.format));
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(dev->CreateTexture(16, 8, 2, 0, r.format, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 8; ++y)
            for (UINT x = 0; x < 16; ++x) {
                const uint32_t v = pattern(x, y);
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * UINT(lr.Pitch) + x * r.bpp, &v, r.bpp);
            }
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
        ASSERT_EQ(D3DXFilterTexture(t, nullptr, 0, D3DX_DEFAULT), D3D_OK);
        EXPECT_TRUE(t->bits_[0].empty() && t->bits_[1].empty()) << "no level held in memory after upload";
        std::vector<uint8_t> mip(8 * 4 * r.bpp);
        ASSERT_EQ(t->LockRect(1, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(mip.data(), lr.pBits, mip.size());
        ASSERT_EQ(t->UnlockRect(1), D3D_OK);

        const RECT part{4, 2, 12, 6};
        ASSERT_EQ(t->LockRect(0, &lr, &part, D3DLOCK_READONLY), D3D_OK);
        size_t wrong = 0;
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 8; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, static_cast<uint8_t*>(lr.pBits) + y * UINT(lr.Pitch) + x * r.bpp, r.bpp);
                const uint32_t want = (pattern(x + 4, y + 2) & r.mask) | (~r.mask & (r.bpp == 4 ? ~0u : 0xFFFFu));
                wrong += v != want;
            }
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
        EXPECT_EQ(wrong, 0u) << "pixels of the locked part that differ from what was written";
        // The mip level read back is the filter's box of the level above (one pixel checked).
        if (r.format == D3DFMT_A8R8G8B8) {
            uint32_t m0 = 0;
            std::memcpy(&m0, mip.data(), 4);
            uint32_t want = 0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t sum = ((pattern(0, 0) >> (8 * k)) & 0xFF) + ((pattern(1, 0) >> (8 * k)) & 0xFF) +
                                     ((pattern(0, 1) >> (8 * k)) & 0xFF) + ((pattern(1, 1) >> (8 * k)) & 0xFF);
                want |= ((sum + 2) / 4) << (8 * k);
            }
            EXPECT_EQ(m0, want);
        }
        t->Release();
    }
}
}  // namespace

namespace {
// Tiles of `w` x `h` pixels in `cols` x `rows` from (x0, y0), each of its own colour: two
// triangles each, one device draw a row, or (`strips`) a strip of its own each (they go out
// indexed). The vertex bytes a busy frame streams.
struct TileField {
    int x0, y0, cols, rows, w, h, seed;
    bool strips = false;
    uint32_t Colour(int tile) const {
        return 0xFF000000u | uint32_t((seed * 53 + 7) & 0xFF) << 16 | uint32_t(tile & 0xFF) << 8 |
               uint32_t((tile >> 8) * 11 & 0xFF);
    }
};
struct TileVertex {
    float x, y, z;  // clip space under the identity transforms
    DWORD colour;
};
void DrawTiles(IDirect3DDevice8* dev, const TileField& f) {
    std::vector<TileVertex> row;
    for (int r = 0; r < f.rows; ++r) {
        row.clear();
        for (int c = 0; c < f.cols; ++c) {
            const float x = float(f.x0 + c * f.w) / 320.0f - 1.0f, x1 = x + float(f.w) / 320.0f;
            const float y = 1.0f - float(f.y0 + r * f.h) / 240.0f, y1 = y - float(f.h) / 240.0f;
            const DWORD k = f.Colour(r * f.cols + c);
            if (f.strips) {
                const TileVertex v[4] = {{x, y, 0.5f, k}, {x1, y, 0.5f, k}, {x, y1, 0.5f, k}, {x1, y1, 0.5f, k}};
                ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TileVertex)), D3D_OK);
                continue;
            }
            for (auto [vx, vy] : {std::pair{x, y}, {x1, y}, {x, y1}, {x1, y}, {x1, y1}, {x, y1}})
                row.push_back({vx, vy, 0.5f, k});
        }
        if (!f.strips) {
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(f.cols * 2), row.data(), sizeof(TileVertex)),
                      D3D_OK);
        }
    }
}
// Tiles of `f` whose inner pixel does not show the tile's colour.
int WrongTiles(const std::vector<uint8_t>& pixels, const TileField& f) {
    int wrong = 0;
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.cols; ++c) {
            const uint8_t* p = &pixels[(size_t(f.y0 + r * f.h + 1) * 640 + size_t(f.x0 + c * f.w + 1)) * 4];
            const uint32_t k = f.Colour(r * f.cols + c);
            wrong += p[0] != uint8_t(k >> 16) || p[1] != uint8_t(k >> 8) || p[2] != uint8_t(k);
        }
    return wrong;
}
}  // namespace

// The vertices stream through a few buffers used in turn across presented frames: each frame
// flushes twice (a read-back in the middle; lists, then strips that go out indexed from the
// same buffer), half a megabyte each time, so a buffer fills within a few frames and the
// twelve frames (15 MB) run through every buffer more than once; one frame's second flush
// takes 2.4 MB, more than a buffer holds. Every tile of every frame shows its own colour: no
// flush reads vertices or indices of another, nor of an earlier frame left in a buffer.
TEST_F(RenderGlTest, FramesStreamedThroughTheBuffersInTurnDrawTheirOwnVertices) {
    std::vector<uint8_t> between(640 * 480 * 4);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const TileField left{0, 0, 80, 72, 4, 3, frame}, right{320, 0, 80, 72, 4, 3, frame + 100, true};
        const TileField large{320, 240, 160, 120, 2, 2, frame + 200};  // 1.8 MB of vertices
        const bool big = frame == 7;
        BeginColourScene(dev);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        DrawTiles(dev, left);
        ASSERT_TRUE(compat::ReadBackBuffer(between.data(), 640, 480));
        DrawTiles(dev, right);
        if (big) DrawTiles(dev, large);
        dev->EndScene();
        pixels.assign(640 * 480 * 4, 0);
        ASSERT_TRUE(compat::ReadBackBuffer(pixels.data(), 640, 480));
        EXPECT_EQ(WrongTiles(between, left), 0);
        EXPECT_EQ(WrongTiles(pixels, left), 0);
        EXPECT_EQ(WrongTiles(pixels, right), 0);
        if (big) {
            EXPECT_EQ(WrongTiles(pixels, large), 0);
        } else {
            ExpectPixel(401, 401, 0, 0, 0, 0);  // the large field stays in its own frame
        }
        ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
}
