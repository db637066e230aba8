// A live OpenGL device on a hidden 640 x 480 window for picture tests, and probe helpers.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/hidden_device.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = HiddenWindowMake("GlDeviceTest");
        ASSERT_NE(hwnd, nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = HiddenDeviceParameters(hwnd);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
        RenderDeviceSet(dev);
        RenderInit();
        krMatrixStackInit();  // the builders transform by the current matrix
        SidePanelInit();
        gGameScreenMode = 4;
        gPacketBlendMode = 0;
        gPacketFogWord = gPacketOverlayWord = gPacketDepthOffWord = gPacketCullWord = 0;
        gPacketTexture = -1;
        gPacketLinkMode = 2;
        gRenderFov = 0.7853982f;
    }
    void TearDown() override {
        compat::SetSpritePath(true);  // the default, whatever a test chose
        RenderDeviceSet(nullptr);
        if (dev) dev->Release();
        if (d3d) d3d->Release();
        if (hwnd) DestroyWindow(hwnd);
    }
    // One presented frame's worth of drawing: `before` runs ahead of the frame states (fog
    // settings), `draw` during the one drawn game step. The picture is read back afterwards.
    void Frame(const std::function<void()>& draw, const std::function<void()>& before = [] {},
               uint32_t clear = 0xFF000000u) {
        FogSet(0, 0, 0, 0);
        before();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        dev->BeginScene();
        RenderFramePrepare();
        RenderStepPrepare(1);
        draw();
        DrawFrameOutput();
        RenderStepEnd();
        dev->EndScene();
        pixels.assign(640 * 480 * 4, 0);
        ASSERT_TRUE(compat::ReadBackBuffer(pixels.data(), 640, 480));
    }
    static void ScreenQuad(float x, float y, float w, float h, float z, uint32_t colour) {
        PacketColVertex v[4] = {{x, y, z, colour}, {x + w, y, z, colour}, {x, y + h, z, colour}, {x + w, y + h, z, colour}};
        PacketStrip2DColour(4, v);
    }
    void ExpectPixel(int x, int y, int r, int g, int b, int tol = 2) {
        const uint8_t* p = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
        EXPECT_TRUE(std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol)
            << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
            << "; expected " << r << ", " << g << ", " << b;
    }
    // How a drawn scenery looks against its fog colour (0xRRGGBB).
    struct SceneryStats {
        double luma = 0;       // mean brightness
        double spread = 0;     // mean absolute difference from the mean (structure, not a flat wash)
        double fogNear = 0, fogFar = 0;  // mean colour distance from the fog colour: left (near) and right (far) thirds
    };
    SceneryStats MeasureScenery(uint32_t fog) const {
        SceneryStats s;
        std::vector<double> l(640 * 480);
        const int fc[3] = {int(fog >> 16 & 0xFF), int(fog >> 8 & 0xFF), int(fog & 0xFF)};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t* q = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                l[size_t(y) * 640 + size_t(x)] = 0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2];
                double d = 0;
                for (int c = 0; c < 3; ++c) d += std::abs(int(q[c]) - fc[c]);
                if (x < 213) s.fogNear += d / (213.0 * 480.0);
                if (x >= 427) s.fogFar += d / (213.0 * 480.0);
            }
        for (double v : l) s.luma += v / double(l.size());
        for (double v : l) s.spread += std::abs(v - s.luma) / double(l.size());
        return s;
    }
    // Writes the last frame read back to the folder VK_PICTURE_DIR names (as PNG), when one does.
    void SavePicture(const std::string& name) const {
        const char* dir = std::getenv("VK_PICTURE_DIR");
        if (!dir) return;
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = 640;
        img.height = 480;
        img.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&img, (std::string(dir) + "/" + name).c_str(), 0, pixels.data(), 0, nullptr);
    }
    HWND hwnd = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    std::vector<uint8_t> pixels;
};
