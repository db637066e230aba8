/*
 * Checks how the application picks a Direct3D adapter, device and display mode for a given back
 * buffer size, how its window procedure answers a few messages, and which text goes with an error
 * code. The enumeration tests share a fixture that initialises an app and hands it a Direct3D
 * object; they must set the back buffer size before enumerating, because that size decides which
 * modes are kept. The window procedure test needs neither, so it builds its own app and passes a
 * null window handle.
 */
#include "win/src/app.h"

#include <gtest/gtest.h>

#include "win/compat/compat.h"
#include "win/src/winmain.h"

namespace {

// Enumeration against the stand-in's Direct3D object (no window or device is made).
class Enumeration : public ::testing::Test {
protected:
    void SetUp() override {
        compat::SetHeadless(true);
        AppInit(&app, &kAppOps);
        app.d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
        // TearDown tests the pointer before releasing it.
        ASSERT_NE(app.d3d, nullptr);
    }
    void TearDown() override {
        if (app.d3d) app.d3d->Release();
        // The app is a member of the fixture and dies with it, so the global must not go on
        // pointing at it.
        gApp = nullptr;
    }
    D3DApp app;
};

TEST_F(Enumeration, ABackBufferWiderThanEveryModeLeavesNoCompatibleDevice) {
    app.width = 4000;
    app.height = 3000;
    EXPECT_EQ(AppEnumerateDevices(&app), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST_F(Enumeration, KeepsSortedModesOfAtLeastTheBackBufferWidthAndChoosesTheExactSize) {
    app.width = 800;
    app.height = 600;
    ASSERT_EQ(AppEnumerateDevices(&app), S_OK);
    ASSERT_EQ(app.numAdapters, 1u);
    const D3DAdapterInfo& a = app.adapters[app.adapter];
    const D3DDeviceInfo& d = a.devices[a.currentDevice];
    EXPECT_EQ(d.deviceType, D3DDEVTYPE_HAL);  // the reference device keeps no mode
    EXPECT_EQ(a.numDevices, 1u);
    EXPECT_TRUE(d.canDoWindowed);
    EXPECT_TRUE(app.windowed);
    ASSERT_GT(d.numModes, 0u);
    for (DWORD i = 0; i < d.numModes; ++i) {
        EXPECT_GE(d.modes[i].width, 800u);
        // The bound is 400, not the 600 asked for: a mode that is wide enough but shorter than the
        // back buffer may stay in the list.
        EXPECT_GE(d.modes[i].height, 400u);
        if (i > 0) {  // by format descending, then width, then height ascending
            const auto& p = d.modes[i - 1];
            const auto& m = d.modes[i];
            // The order is strict, so a duplicate fails too: 800x600 then 1024x768 in one format
            // passes, 800x600 twice does not.
            bool ordered = p.format > m.format ||
                           (p.format == m.format && (p.width < m.width ||
                                                     (p.width == m.width && p.height < m.height)));
            EXPECT_TRUE(ordered) << i;
        }
    }
    const D3DModeInfo& cur = d.modes[d.currentMode];
    EXPECT_EQ(cur.width, 800u);
    EXPECT_EQ(cur.height, 600u);
    EXPECT_EQ(cur.format, D3DFMT_X8R8G8B8);        // the desktop's bit depth
    EXPECT_EQ(cur.depthStencilFormat, D3DFMT_D24X8);  // the first 24-bit depth format supported
    EXPECT_EQ(cur.behavior, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
}

TEST(WindowProc, KeyboardNeverOpensTheMenuAndFullScreenBlocksFrameCommands) {
    D3DApp app;
    AppInit(&app, &kAppOps);
    app.windowed = FALSE;
    EXPECT_EQ(AppWindowProc(&app, nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
    EXPECT_EQ(AppWindowProc(&app, nullptr, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 1);
    EXPECT_EQ(AppWindowProc(&app, nullptr, WM_NCHITTEST, 0, 0), HTCLIENT);
    app.windowed = TRUE;
    EXPECT_EQ(AppWindowProc(&app, nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
    // In a window the same maximise command is let through with 0, while the keyboard menu above
    // is still swallowed with 1.
    EXPECT_EQ(AppWindowProc(&app, nullptr, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
    AppWindowProc(&app, nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(app.active);  // minimised: no frames are driven
    AppWindowProc(&app, nullptr, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(app.active);
    gApp = nullptr;
}

TEST(ErrorTexts, EachCodeHasItsText) {
    EXPECT_STREQ(AppErrorText(D3DAPPERR_RESIZEFAILED), "Could not reset the Direct3D device.");
    EXPECT_STREQ(AppErrorText(D3DAPPERR_NODESKTOPHAL), AppErrorText(D3DAPPERR_NOWINDOWABLEDEVICES));
    EXPECT_STREQ(AppErrorText(HRESULT(0x88760827u)), AppErrorText(D3DAPPERR_NOWINDOWABLEDEVICES));
    EXPECT_STREQ(AppErrorText(E_OUTOFMEMORY), "メモリー不足です。");
    EXPECT_STREQ(AppErrorText(D3DERR_OUTOFVIDEOMEMORY), "Video Memory不足です。");
    EXPECT_STREQ(AppErrorText(E_FAIL), "アプリケーションエラーが発生しました.\n(Generic application error)");
}

}  // namespace
