/*
 * Runs the program's window and its Direct3D 8 device from start-up to exit. AppInit has to come
 * first, because it clears the app and publishes it in gApp for the window procedure; AppCreate
 * then picks a device, opens the window and builds the device on it. The message loop drives a
 * frame only when no message is waiting and the app is both active (not minimised) and ready
 * (device usable, not paused). Program-specific work is reached through the AppOps table. Errors
 * and the exit question both end in WM_CLOSE, whose handler releases the device, destroys the
 * window and posts the quit that ends the loop.
 */
#include "win/src/app.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "win/src/frame.h"
#include "win/src/settings.h"
#include "win/src/ttpad.h"
#include "win/src/winmain.h"

// Set at the end of AppInit. The window class callback carries no app pointer, so StaticWndProc
// finds the app here.
D3DApp* gApp = nullptr;
HWND gMainWindow = nullptr;
// A second copy of app->device. Code that sets or clears one must do the same to the other, or
// users of this global keep a released device.
IDirect3DDevice8* gD3DDevice = nullptr;
// Depth of nested pauses; AppPause lets frames run again only when it is back at 0.
int gPauseCount = 0;
const char* const kWindowTitle = "  翠鏡の塔II  ";

namespace {

const char* const kExitLine = "\nOKを押すと終了します。";
const char* const kNoD3DText =
    "DirectXの初期化に失敗しました。\nDirectX8.0aもしくは8.1を再インストール\nしてください。\n";
const char* const kDisplaySettingsText =
    "現在のディスプレイ設定ではDirectXを使った\n　　ゲームを遊ぶことが出来ません。\n"
    "ディスプレイ設定を16bit(65536色)モードか、\n　　32bitモードに変更してください。\n"
    "（一部のビデオカードでは16bitモードに限定されます）";
const char* const kNoHardwareText =
    "このディスプレイカードはDirect3Dを使ったゲーム\nに対応していません。(NO HARDWARE DEVICE)\n";
const char* const kHalNotCompatibleText =
    "このディスプレイカードはDirect3Dを使ったゲーム\nに対応していません。(HAL NOT COMPATIBLE)\n";
const char* const kNoWindowedHalText =
    "このディスプレイカードはDirect3Dを使ったゲーム\nに対応していません。(NO WINDOWED HAL)\n";
const char* const kNonZeroRefText =
    "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";

// Shows text with the "press OK to exit" line added. That line starts with a newline, so a text
// that itself ends in one gets an empty line in between.
void Box(HWND owner, const char* text, const char* caption, UINT type) {
    std::string t = text;
    t += kExitLine;
    MessageBoxA(owner, t.c_str(), caption, type);
}

// Bits per pixel of a display format. Unlisted formats give 0, which can't equal the 32 or 16 that
// AppEnumerateDevices compares it with.
int FormatBits(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_X8R8G8B8: case D3DFMT_A8R8G8B8: return 32;
        case D3DFMT_R8G8B8: return 24;
        case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: return 16;
        default: return 0;
    }
}
// True for depth formats with at least 24 depth bits, so the 32-bit one counts too.
bool Is24BitDepth(D3DFORMAT f) {
    return f == D3DFMT_D32 || f == D3DFMT_D24S8 || f == D3DFMT_D24X8 || f == D3DFMT_D24X4S4;
}
bool Is16BitDisplay(D3DFORMAT f) {
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

// Takes the first depth format the device accepts, trying the deepest first and D16 last. A format
// must pass both checks: usable as a depth surface at all, and usable together with this render
// target format. *out is written only on success.
bool FindDepthStencilFormat(D3DApp* app, UINT adapter, D3DDEVTYPE type, D3DFORMAT target,
                            D3DFORMAT* out) {
    if (app->minDepthBits > 16) return false;
    for (D3DFORMAT f : {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16}) {
        if (SUCCEEDED(app->d3d->CheckDeviceFormat(adapter, type, target, D3DUSAGE_DEPTHSTENCIL,
                                                  D3DRTYPE_SURFACE, f)) &&
            SUCCEEDED(app->d3d->CheckDepthStencilMatch(adapter, type, target, target, f))) {
            *out = f;
            return true;
        }
    }
    return false;
}

// These two return references into the app's tables and need a successful AppEnumerateDevices. A
// reference taken earlier still means the old entry after app->adapter or currentDevice changes.
D3DAdapterInfo& CurAdapter(D3DApp* app) { return app->adapters[app->adapter]; }
D3DDeviceInfo& CurDevice(D3DApp* app) {
    auto& a = CurAdapter(app);
    return a.devices[a.currentDevice];
}

// Rebuilds app->pp from the current device and mode; call it before creating the device or
// switching between window and full screen. A windowed back buffer has the app's own size and the
// desktop's format, a full-screen one the size and format of the chosen mode. The depth format
// comes from that mode in both cases.
void FillPresentParams(D3DApp* app, bool windowed) {
    auto& a = CurAdapter(app);
    auto& d = CurDevice(app);
    auto& m = d.modes[d.currentMode];
    // Zero also leaves the full-screen refresh rate at its default, which a windowed device
    // requires.
    std::memset(&app->pp, 0, sizeof app->pp);
    app->pp.BackBufferCount = 1;
    app->pp.MultiSampleType = d.multiSampleType;
    app->pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    app->pp.hDeviceWindow = app->hwnd;
    app->pp.Windowed = windowed;
    app->pp.EnableAutoDepthStencil = app->useDepthBuffer;
    app->pp.AutoDepthStencilFormat = m.depthStencilFormat;
    app->pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (windowed) {
        app->pp.BackBufferWidth = app->width;
        app->pp.BackBufferHeight = app->height;
        app->pp.BackBufferFormat = a.desktopMode.Format;
    } else {
        app->pp.BackBufferWidth = m.width;
        app->pp.BackBufferHeight = m.height;
        app->pp.BackBufferFormat = m.format;
    }
}

// Puts the window back at the outer rectangle AppCreate recorded, not where the user last moved
// it. HWND_NOTOPMOST takes away the topmost state that full screen can leave behind.
void RestoreWindowRect(D3DApp* app) {
    SetWindowPos(app->hwnd, HWND_NOTOPMOST, app->windowRect.left, app->windowRect.top,
                 app->windowRect.right - app->windowRect.left,
                 app->windowRect.bottom - app->windowRect.top, SWP_SHOWWINDOW);
}

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (gApp) return gApp->ops->msgProc(gApp, hwnd, msg, w, l);
    return DefWindowProcA(hwnd, msg, w, l);
}

// Tells AppCreate that AppEnumerateDevices has already explained the failure, so the user gets one
// box and not two.
bool gEnumerationBoxShown = false;

HRESULT OpsOk(D3DApp*) { return S_OK; }
HRESULT OpsNoneHr(D3DApp*) { return S_OK; }

}  // namespace

// Full screen swaps the caption and borders for a bare popup. The windowed style is the one
// AppCreate read back from the window.
void AppSetWindowStyle(D3DApp* app) {
    SetWindowLongA(app->hwnd, GWL_STYLE,
                   LONG(app->windowed ? app->windowStyle : (WS_POPUP | WS_SYSMENU | WS_VISIBLE)));
}

HRESULT AppCheckDevice(D3DApp*, D3DCAPS8*, DWORD, D3DFORMAT) { return S_OK; }

// The cast matters: failure codes are negative as HRESULT, and only as unsigned values do they
// equal these constants. E_OUTOFMEMORY, for example, matches 0x8007000E.
const char* AppErrorText(HRESULT code) {
    switch (uint32_t(code)) {
        case 0x82000001u: return kNoD3DText;
        case 0x82000003u:
            return "このディスプレイカードはDirect3Dを使ったゲーム\nに対応していません。(NO COMPATIBLE DEVICES)\n";
        case 0x82000004u: case 0x82000008u: case 0x82000009u: case 0x88760827u:
            return kDisplaySettingsText;
        case 0x82000005u: return kNoHardwareText;
        case 0x82000006u: return kHalNotCompatibleText;
        case 0x82000007u: return kNoWindowedHalText;
        case 0x8200000Au: return kNonZeroRefText;
        case 0x8200000Bu: return "Could not load required media.";
        case 0x8200000Cu: return "Could not reset the Direct3D device.";
        case 0x8876017Cu: return "Video Memory不足です。";
        case 0x8007000Eu: return "メモリー不足です。";
        default: return "アプリケーションエラーが発生しました.\n(Generic application error)";
    }
}

// Shows the message, then closes the window. SendMessageA returns only after WM_CLOSE has been
// handled, so by then the device is gone and app->hwnd is null. app may be null, in which case
// only the box appears. The code is handed back so that callers can return it in one statement.
HRESULT AppShowError(HRESULT code, D3DApp* app) {
    Box(nullptr, AppErrorText(code), kWindowTitle, MB_ICONERROR);
    if (app && IsWindow(app->hwnd)) SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
    return code;
}

// Clears the whole app, so it must run before anything is stored in it. The window size is taken
// from the back buffer size at this moment.
void AppInit(D3DApp* app, const AppOps* ops) {
    std::memset(app, 0, sizeof *app);
    app->ops = ops;
    app->frameMoving = TRUE;
    app->windowed = TRUE;
    app->title = kWindowTitle;
    app->width = DWORD(gBackBufferWidth);
    app->height = DWORD(gBackBufferHeight);
    app->useDepthBuffer = TRUE;
    app->minDepthBits = 16;
    app->minStencilBits = 0;
    app->showCursorWhenFullscreen = FALSE;
    gApp = app;
}

// Fills the adapter table and selects the first device that can draw in a window. HAL is tried
// before REF on each adapter; if the first windowable device is REF, the software reference
// device, it is refused with a box saying how far the hardware got. Success leaves app->adapter,
// its currentDevice and app->windowed set, which CurDevice and AppInitDevice rely on.
HRESULT AppEnumerateDevices(D3DApp* app) {
    bool anyHardware = false, hardwareKeptMode = false, hardwareWindowed = false;
    app->numAdapters = 0;
    UINT count = std::min<UINT>(app->d3d->GetAdapterCount(), APP_MAX_ADAPTERS);
    for (UINT ai = 0; ai < count; ++ai) {
        // The slot counts only once numAdapters is raised at the end of the pass; an adapter
        // without usable devices is overwritten by the next one.
        D3DAdapterInfo& a = app->adapters[app->numAdapters];
        std::memset(&a, 0, sizeof a);
        app->d3d->GetAdapterIdentifier(ai, 0, &a.identifier);
        app->d3d->GetAdapterDisplayMode(ai, &a.desktopMode);
        int desktopBits = (a.desktopMode.Format == D3DFMT_X8R8G8B8 || a.desktopMode.Format == D3DFMT_A8R8G8B8) ? 32 : 16;

        D3DDISPLAYMODE modes[APP_MAX_MODES];
        DWORD numModes = 0;
        // At most 32 distinct formats are kept, which is also the size of the behavior, depth and
        // confirmed arrays indexed by format below.
        D3DFORMAT formats[32];
        DWORD numFormats = 0;
        UINT mc = app->d3d->GetAdapterModeCount(ai);
        for (UINT mi = 0; mi < mc; ++mi) {
            D3DDISPLAYMODE m;
            if (FAILED(app->d3d->EnumAdapterModes(ai, mi, &m))) continue;
            // Modes narrower than the app's width or lower than 400 lines are dropped.
            if (m.Width < app->width || m.Height < 400) continue;
            bool dup = false;
            // Modes differing only in refresh rate count as duplicates, since the rate is not
            // compared.
            for (DWORD k = 0; k < numModes; ++k)
                dup |= modes[k].Width == m.Width && modes[k].Height == m.Height && modes[k].Format == m.Format;
            if (dup || numModes >= APP_MAX_MODES) continue;
            modes[numModes++] = m;
            bool known = false;
            for (DWORD k = 0; k < numFormats; ++k) known |= formats[k] == m.Format;
            if (!known && numFormats < 32) formats[numFormats++] = m.Format;
        }
        // Orders by format value downwards, then by width and height upwards. R5G6B5 (23)
        // therefore comes before X8R8G8B8 (22). The default mode search below depends on this
        // order when several modes fit.
        std::sort(modes, modes + numModes, [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) {
            if (x.Format != y.Format) return x.Format > y.Format;
            if (x.Width != y.Width) return x.Width < y.Width;
            return x.Height < y.Height;
        });

        const D3DDEVTYPE types[2] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
        static const char* const kDesc[2] = {"HAL", "REF"};
        for (int ti = 0; ti < 2; ++ti) {
            // As with adapters, the slot is kept only if the device ends up with a mode. A HAL
            // device without any is overwritten by REF.
            D3DDeviceInfo& d = a.devices[a.numDevices];
            std::memset(&d, 0, sizeof d);
            d.deviceType = types[ti];
            d.desc = kDesc[ti];
            app->d3d->GetDeviceCaps(ai, d.deviceType, &d.caps);
            DWORD behavior[32];
            D3DFORMAT depth[32];
            bool confirmed[32] = {};
            bool desktopConfirmed = false;
            for (DWORD fi = 0; fi < numFormats; ++fi) {
                if (FAILED(app->d3d->CheckDeviceType(ai, d.deviceType, formats[fi], formats[fi], FALSE))) continue;
                if (d.deviceType == D3DDEVTYPE_HAL) anyHardware = true;
                // Drawing in a window needs the desktop's own format and a device able to render
                // windowed.
                if (formats[fi] == a.desktopMode.Format && (d.caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED))
                    desktopConfirmed = true;
                bool ok = false;
                if (d.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
                    // From most to least work done by the hardware; the first one checkDevice
                    // accepts is used. A device without the pure capability starts at the second
                    // entry.
                    const DWORD tries[3] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            D3DCREATE_MIXED_VERTEXPROCESSING};
                    for (int t = (d.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) ? 0 : 1; t < 3 && !ok; ++t)
                        if (SUCCEEDED(app->ops->checkDevice(app, &d.caps, tries[t], formats[fi]))) {
                            behavior[fi] = tries[t];
                            ok = true;
                        }
                } else if (SUCCEEDED(app->ops->checkDevice(app, &d.caps, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                           formats[fi]))) {
                    behavior[fi] = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
                    ok = true;
                }
                if (ok && FindDepthStencilFormat(app, ai, d.deviceType, formats[fi], &depth[fi]))
                    confirmed[fi] = true;
            }
            // Only modes whose format passed the device, behaviour and depth checks are kept, and
            // each takes along the behaviour and depth format found for its format.
            for (DWORD mi = 0; mi < numModes; ++mi)
                for (DWORD fi = 0; fi < numFormats; ++fi)
                    if (confirmed[fi] && modes[mi].Format == formats[fi] && d.numModes < APP_MAX_MODES)
                        d.modes[d.numModes++] = D3DModeInfo{modes[mi].Width, modes[mi].Height, formats[fi],
                                                            behavior[fi], depth[fi]};
            // Looks for a mode of the app's size with a deep depth buffer and the desktop's colour
            // depth. currentMode moves to every mode of the right size on the way, so if no better
            // one turns up the last of them stays selected. With none of that size it stays 0, the
            // first mode.
            bool found = false;
            for (DWORD mi = 0; mi < d.numModes && !found; ++mi) {
                auto& m = d.modes[mi];
                if (m.width == app->width && m.height == app->height) {
                    d.currentMode = mi;
                    found = Is24BitDepth(m.depthStencilFormat) && FormatBits(m.format) == desktopBits;
                }
            }
            // Second choice: the first 16-bit mode of that size with a D16 depth buffer.
            for (DWORD mi = 0; mi < d.numModes && !found; ++mi) {
                auto& m = d.modes[mi];
                if (m.width == app->width && m.height == app->height &&
                    m.depthStencilFormat == D3DFMT_D16 && Is16BitDisplay(m.format)) {
                    d.currentMode = mi;
                    found = true;
                }
            }
            if (desktopConfirmed) {
                d.canDoWindowed = TRUE;
                d.windowed = TRUE;
            }
            if (d.deviceType == D3DDEVTYPE_HAL) {
                if (d.numModes > 0) hardwareKeptMode = true;
                if (d.canDoWindowed) hardwareWindowed = true;
            }
            if (d.numModes > 0) a.numDevices++;
        }
        if (a.numDevices > 0) app->numAdapters++;
    }
    if (app->numAdapters == 0) return D3DAPPERR_NOCOMPATIBLEDEVICES;
    for (DWORD ai = 0; ai < app->numAdapters; ++ai)
        for (DWORD di = 0; di < app->adapters[ai].numDevices; ++di)
            if (app->adapters[ai].devices[di].canDoWindowed) {
                app->adapter = ai;
                app->adapters[ai].currentDevice = di;
                app->windowed = TRUE;
                if (app->adapters[ai].devices[di].deviceType == D3DDEVTYPE_REF) {
                    // The flags cover all adapters and are tested in the order a HAL device would
                    // fail: no format accepted, no mode kept, no windowed drawing. If none
                    // applies, the display settings are named.
                    const char* text = !anyHardware        ? kNoHardwareText
                                       : !hardwareKeptMode ? kHalNotCompatibleText
                                       : !hardwareWindowed ? kNoWindowedHalText
                                                           : kDisplaySettingsText;
                    Box(nullptr, text, kWindowTitle, MB_ICONERROR);
                    gEnumerationBoxShown = true;
                    return D3DAPPERR_NOWINDOWABLEDEVICES;  // the box has been shown
                }
                return S_OK;
            }
    return D3DAPPERR_NOWINDOWABLEDEVICES;
}

// Creates the device for the current adapter, device and mode, then its objects. If the objects
// fail, everything made here is undone and app->device is null again, so the caller only has to
// release app->d3d.
HRESULT AppInitDevice(D3DApp* app) {
    app->ops->setWindowStyle(app);
    auto& d = CurDevice(app);
    FillPresentParams(app, app->windowed);
    HRESULT hr = app->d3d->CreateDevice(app->adapter, d.deviceType, app->hwndFocus,
                                        d.modes[d.currentMode].behavior, &app->pp, &app->device);
    if (FAILED(hr)) return hr;
    gD3DDevice = app->device;
    if (app->windowed) RestoreWindowRect(app);
    app->device->GetDeviceCaps(&app->caps);
    IDirect3DSurface8* bb = nullptr;
    if (SUCCEEDED(app->device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb))) {
        bb->GetDesc(&app->backBuffer);
        // GetBackBuffer adds a reference. Keeping it would make a later Reset fail and leave the
        // device with a non-zero count on release.
        bb->Release();
    }
    hr = app->ops->initDeviceObjects(app);
    if (SUCCEEDED(hr)) hr = app->ops->restoreDeviceObjects(app);
    if (FAILED(hr)) {
        app->ops->invalidateDeviceObjects(app);
        app->ops->deleteDeviceObjects(app);
        app->device->Release();
        app->device = nullptr;
        gD3DDevice = nullptr;
        return hr;
    }
    return S_OK;
}

// Resets the existing device with app->pp, which the caller must have prepared. Device objects are
// let go first, since Reset fails while resources in the default pool exist, and are restored only
// after it succeeds. app->ready is left to the caller.
HRESULT AppResetDevice(D3DApp* app) {
    app->ops->invalidateDeviceObjects(app);
    HRESULT hr = app->device->Reset(&app->pp);
    if (FAILED(hr)) return hr;
    IDirect3DSurface8* bb = nullptr;
    if (SUCCEEDED(app->device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb))) {
        bb->GetDesc(&app->backBuffer);
        bb->Release();
    }
    hr = app->ops->restoreDeviceObjects(app);
    if (FAILED(hr)) return hr;
    // With motion stopped, this lets AppDriveFrame run frameMove once before it draws on the reset
    // device.
    if (!app->frameMoving) app->singleStep = TRUE;
    return S_OK;
}

// Falls back to a window by rebuilding the device from nothing, on another device if the current
// one can't draw windowed. Used when a plain Reset is not enough.
HRESULT AppForceWindowed(D3DApp* app) {
    DWORD ai = app->adapter, di = CurAdapter(app).currentDevice;
    if (!app->adapters[ai].devices[di].canDoWindowed) {
        bool found = false;
        for (ai = 0; ai < app->numAdapters && !found; ++ai)
            for (di = 0; di < app->adapters[ai].numDevices && !found; ++di)
                found = app->adapters[ai].devices[di].canDoWindowed;
        if (!found) return E_FAIL;
        // Both loops step once more after the hit: a match at adapter 0, device 1 leaves ai at 1
        // and di at 2.
        --ai;
        --di;
    }
    app->adapter = ai;
    app->adapters[ai].currentDevice = di;
    app->adapters[ai].devices[di].windowed = TRUE;
    app->windowed = TRUE;
    app->ready = FALSE;
    app->ops->invalidateDeviceObjects(app);
    app->ops->deleteDeviceObjects(app);
    // Release returns the references still held. Anything above 0 means some object outlived the
    // device, so no new one is created and the program closes.
    if (app->device && app->device->Release() > 0) {
        app->device = nullptr;
        gD3DDevice = nullptr;
        Box(nullptr, kNonZeroRefText, kWindowTitle, MB_ICONERROR);
        SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
        return D3DAPPERR_NONZEROREFCOUNT;
    }
    app->device = nullptr;
    gD3DDevice = nullptr;
    HRESULT hr = AppInitDevice(app);
    if (FAILED(hr)) return AppShowError(hr, app);
    app->ready = TRUE;
    return S_OK;
}

// Switches by resetting the same device. If entering full screen fails, AppForceWindowed rebuilds
// a windowed device; if returning to the window fails, the error goes to the caller and app->ready
// stays FALSE.
HRESULT AppToggleFullscreen(D3DApp* app) {
    auto& d = CurDevice(app);
    if (!app->windowed && !d.canDoWindowed) return AppForceWindowed(app);
    // Keeps frames and cursor calls off the device while messages arrive during the switch.
    app->ready = FALSE;
    app->windowed = !app->windowed;
    d.windowed = app->windowed;
    app->ops->setWindowStyle(app);
    FillPresentParams(app, app->windowed);
    HRESULT hr = AppResetDevice(app);
    if (SUCCEEDED(hr)) {
        if (app->windowed) RestoreWindowRect(app);
        app->ready = TRUE;
        return S_OK;
    }
    if (!app->windowed) return AppForceWindowed(app);
    return hr;
}

// Resets the back buffer to the app's size and puts the window back at its recorded rectangle. In
// full screen, minimised or paused it does nothing and returns S_OK.
HRESULT AppRestoreWindowSize(D3DApp* app) {
    if (!app->windowed || !app->active || !app->ready) return S_OK;
    if (!app->windowed && !CurDevice(app).canDoWindowed) return AppForceWindowed(app);
    app->ready = FALSE;
    app->ops->setWindowStyle(app);
    FillPresentParams(app, true);
    HRESULT hr = AppResetDevice(app);
    RestoreWindowRect(app);
    app->ready = TRUE;
    return hr;
}

// Runs from WM_CLOSE. Clearing active also makes AppMessageLoop wait for messages, so it blocks
// until the quit message and draws no more frames. A second call finds no device and only runs
// finalCleanup.
void AppCleanupDevice(D3DApp* app) {
    app->active = FALSE;
    app->ready = FALSE;
    if (app->device) {
        app->ops->invalidateDeviceObjects(app);
        app->ops->deleteDeviceObjects(app);
        app->device->Release();
        app->device = nullptr;
        gD3DDevice = nullptr;
        // Null when AppCreate failed in oneTimeInit: it released d3d itself before AppShowError
        // closed the window and led here.
        if (app->d3d) app->d3d->Release();
        app->d3d = nullptr;
    }
    app->ops->finalCleanup(app);
}

// Brings up Direct3D, the window and the device in that order, and shows its own error boxes. Each
// failure after Direct3DCreate8 releases app->d3d and nulls it before the window is closed.
HRESULT AppCreate(D3DApp* app) {
    // 0 means the calling thread. It has to come before the thread's first window to take effect.
    ImmDisableIME(0);
    app->d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!app->d3d) {
        Box(nullptr, kNoD3DText, kWindowTitle, MB_ICONERROR);
        if (IsWindow(app->hwnd)) SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
        return D3DAPPERR_NODIRECT3D;
    }
    HRESULT hr = AppEnumerateDevices(app);
    if (FAILED(hr)) {
        app->d3d->Release();
        app->d3d = nullptr;
        if (gEnumerationBoxShown) return hr;  // the box naming the device's shortcoming is shown
        return AppShowError(hr, app);
    }
    if (!app->hwnd) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = gInstance;
        wc.hIcon = LoadIconA(gInstance, MAKEINTRESOURCEA(101));
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "D3D Window";
        RegisterClassA(&wc);
        app->windowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
        // Used as it stands if the work area can't be read.
        RECT work{0, 0, 1024, 768};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        LONG ww = work.right - work.left, wh = work.bottom - work.top;
        // Centres the client area, then grows it by borders, caption and menu. For a 640 x 480
        // client on a 1024 x 768 work area, left is 192 and top 144 before growing. If the outer
        // window doesn't fit, it fills the work area.
        RECT rc{(ww - LONG(app->width)) / 2, (wh - LONG(app->height)) / 2, 0, 0};
        rc.right = rc.left + LONG(app->width);
        rc.bottom = rc.top + LONG(app->height);
        AdjustWindowRect(&rc, app->windowStyle, TRUE);
        if (rc.right - rc.left > ww || rc.bottom - rc.top > wh) rc = work;
        HMENU menu = LoadMenuA(gInstance, MAKEINTRESOURCEA(141));
        app->hwnd = CreateWindowA("D3D Window", app->title, app->windowStyle, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top, nullptr, menu, gInstance, nullptr);
        if (!app->hwnd) {
            app->d3d->Release();
            app->d3d = nullptr;
            return AppShowError(D3DAPPERR_NOWINDOW, app);
        }
    }
    if (!app->hwndFocus) app->hwndFocus = app->hwnd;
    gMainWindow = app->hwnd;
    SystemStartup();
    // Taken while the window still has its windowed look. AppSetWindowStyle and RestoreWindowRect
    // bring this style and rectangle back, so both must be recorded before any switch to full
    // screen.
    app->windowStyle = DWORD(GetWindowLongA(app->hwnd, GWL_STYLE));
    GetWindowRect(app->hwnd, &app->windowRect);
    GetClientRect(app->hwnd, &app->clientRect);
    hr = AppInitDevice(app);
    if (FAILED(hr)) {
        app->d3d->Release();
        app->d3d = nullptr;
        return AppShowError(hr, app);
    }
    hr = app->ops->oneTimeInit(app);
    if (FAILED(hr)) {
        app->d3d->Release();
        app->d3d = nullptr;
        return AppShowError(hr, app);
    }
    TimerService(TIMER_START);
    app->ready = TRUE;
    app->active = TRUE;
    // Start-up is windowed even when full screen is set; the switch needs a working device and the
    // values recorded above.
    if (gSettings.fullScreen == 1) AppToggleFullscreen(app);
    return S_OK;
}

// Returns the exit code carried by WM_QUIT. Waiting messages are handled first, one per pass.
intptr_t AppMessageLoop(D3DApp* app) {
    MSG msg;
    HACCEL accel = LoadAcceleratorsA(gInstance, MAKEINTRESOURCEA(113));
    // Only gives msg a defined message for the loop test; the message stays queued.
    BOOL got = PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    msg.message = got ? msg.message : WM_NULL;
    while (msg.message != WM_QUIT) {
        // An active app polls so that idle time goes to frames; a minimised one sleeps in
        // GetMessageA. GetMessageA returns 0 for WM_QUIT, which is turned back into TRUE so that
        // the test below sees it and leaves the loop.
        if (app->active)
            got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        else
            got = GetMessageA(&msg, nullptr, 0, 0) ? TRUE : (msg.message == WM_QUIT);
        if (got) {
            if (msg.message == WM_QUIT) break;
            if (!accel || !TranslateAcceleratorA(app->hwnd, accel, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else if (app->active && app->ready) {
            if (FAILED(AppDriveFrame(app)) && IsWindow(app->hwnd)) SendMessageA(app->hwnd, WM_CLOSE, 0, 0);
        }
    }
    return intptr_t(msg.wParam);
}

// Draws one frame, or repairs the device. The message loop closes the window on any failure
// returned here, so passing conditions have to return S_OK.
HRESULT AppDriveFrame(D3DApp* app) {
    HRESULT hr = app->device->TestCooperativeLevel();
    if (FAILED(hr)) {
        // A lost device can't be reset yet. The frame is skipped and the next pass asks again.
        if (hr == D3DERR_DEVICELOST) return S_OK;
        if (hr == D3DERR_DEVICENOTRESET) {
            // The desktop's colour format may have changed meanwhile, and a windowed back buffer
            // has to match it.
            if (app->windowed) {
                app->d3d->GetAdapterDisplayMode(app->adapter, &CurAdapter(app).desktopMode);
                app->pp.BackBufferFormat = CurAdapter(app).desktopMode.Format;
            }
            return AppResetDevice(app);
        }
        return hr;
    }
    double appTime = TimerService(TIMER_GETAPPTIME);
    double elapsed = TimerService(TIMER_GETELAPSEDTIME);
    app->time = float(appTime);
    app->elapsedTime = float(elapsed);
    // No time has passed since the last frame, so nothing would move.
    if (elapsed == 0.0 && app->frameMoving) return S_OK;
    if (app->frameMoving || app->singleStep) {
        hr = app->ops->frameMove(app);
        if (FAILED(hr)) return hr;
        app->singleStep = FALSE;
    }
    hr = app->ops->render(app);
    // Only 0 counts as success here. A positive result such as S_FALSE would pass a FAILED test,
    // so it is turned into E_FAIL.
    if (hr != 0) return hr < 0 ? hr : E_FAIL;
    return S_OK;
}

// Pauses nest, and each TRUE needs its FALSE. With two pauses the count goes 1, 2, 1, 0: the timer
// stops at the first step and starts at the last, and app->ready is TRUE only at 0.
void AppPause(D3DApp* app, BOOL pause) {
    gPauseCount += pause ? 1 : -1;
    app->ready = gPauseCount == 0;
    if (pause && gPauseCount == 1 && app->frameMoving) TimerService(TIMER_STOP);
    if (gPauseCount == 0 && app->frameMoving) TimerService(TIMER_START);
}

// Leaves full screen first so that the question appears over the desktop. Escape, the exit command
// and the window's close button come here; WM_CLOSE itself closes without asking.
LRESULT AppConfirmExit(D3DApp* app, HWND hwnd) {
    if (!app->windowed) SendMessageA(hwnd, WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0);
    int answer = MessageBoxA(hwnd, "「翠鏡の塔II」を終了しますか？", "翠鏡の塔Ⅱ 終了",
                             MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
    if (answer == IDOK) SendMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

// Cases that break go on to DefWindowProcA; those that return have dealt with the message fully.
LRESULT AppWindowProc(D3DApp* app, HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_SIZE:
            app->active = !(w == SIZE_MINIMIZED || w == SIZE_MAXHIDE);
            break;
        case WM_PAINT:
            // While paused no frames are drawn, so the window is refreshed from here. The default
            // handler still has to run to validate the area, or WM_PAINT would keep coming.
            if (app->device && !app->ready && app->windowed) app->device->Present(nullptr, nullptr, nullptr, nullptr);
            break;
        case WM_CLOSE:
            // The device draws into this window, so it goes first.
            AppCleanupDevice(app);
            DestroyMenu(GetMenu(hwnd));
            DestroyWindow(hwnd);
            app->hwnd = nullptr;
            gMainWindow = nullptr;
            PostQuitMessage(0);
            return 0;
        case WM_SETCURSOR:
            if (app->active && app->ready && !app->windowed) {
                SetCursor(nullptr);
                // Stops the default handling, which would bring the class's arrow back.
                return 1;
            }
            break;
        case WM_GETMINMAXINFO:
            if (l) {
                auto* info = reinterpret_cast<MINMAXINFO*>(l);
                info->ptMinTrackSize = POINT{100, 100};
            }
            break;
        case WM_KEYDOWN:
            if (w == VK_ESCAPE) return AppConfirmExit(app, hwnd);
            break;
        case WM_COMMAND:
            // The high word is 1 for an accelerator and 0 for a menu item; masking makes both
            // match.
            switch (w & 0xFFFF) {
                case IDM_TOGGLEFULLSCREEN:
                    if (app->active && app->ready && FAILED(AppToggleFullscreen(app))) {
                        AppShowError(D3DAPPERR_RESIZEFAILED, app);
                        return 0;
                    }
                    return 0;
                case IDM_EXIT: return AppConfirmExit(app, hwnd);
                case IDM_RESTORESIZE: AppRestoreWindowSize(app); return 0;
                case IDM_CHANGEDEVICE: case IDM_TOGGLESTART: case IDM_SINGLESTEP: case IDM_SETTINGS:
                    return 0;
                default: break;
            }
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits itself: dragging the caption sends 0xF012, which
            // has to match SC_MOVE, 0xF010.
            switch (w & 0xFFF0) {
                case SC_SIZE: case SC_MOVE: case SC_MAXIMIZE: case SC_MONITORPOWER:
                    if (!app->windowed) return 1;
                    break;
                case SC_CLOSE: return AppConfirmExit(app, hwnd);
                // Keeps the Alt key from opening the menu, which would pause the app through
                // WM_ENTERMENULOOP.
                case SC_KEYMENU: return 1;
                default: break;
            }
            break;
        case WM_NCHITTEST:
            // In full screen every point is client area, so no border or caption can be grabbed.
            if (!app->windowed) return HTCLIENT;
            break;
        case WM_TIMER:
            // Works as a one-shot timer: it is armed again only while the settings dialog is open,
            // and the 100 ms start after the tick has finished.
            KillTimer(hwnd, 1);
            if (app->settingsDialogOpen) {
                SettingsDialogTick();
                SetTimer(hwnd, 1, 100, nullptr);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (app->active && app->ready && app->device)
                app->device->SetCursorPosition(int(l & 0xFFFF), int((l >> 16) & 0xFFFF), 0);
            break;
        case WM_ENTERMENULOOP: AppPause(app, TRUE); break;
        case WM_EXITMENULOOP: AppPause(app, FALSE); break;
        case WM_POWERBROADCAST:
            if (w == PBT_APMQUERYSUSPEND || w == PBT_APMRESUMESUSPEND) return 1;
            break;
        // Dragging runs in the system's own message loop, so no frames are driven meanwhile.
        // Stopping the timer keeps that time out of the next frame's elapsed time. The pause count
        // is not touched.
        case WM_ENTERSIZEMOVE:
            if (app->frameMoving) TimerService(TIMER_STOP);
            break;
        case WM_EXITSIZEMOVE:
            if (app->frameMoving) TimerService(TIMER_START);
            break;
        default: break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

// Filled by position, so the entries must keep the order of the members of AppOps. OpsOk and
// OpsNoneHr stand where this program has nothing to do and report success.
const AppOps kAppOps = {
    AppSetWindowStyle,
    AppCheckDevice,
    AppOneTimeInit,
    OpsOk,
    OpsOk,
    AppReadInput,
    AppFrameMove,
    AppRenderFrame,
    OpsNoneHr,
    OpsNoneHr,
    OpsNoneHr,
    AppCreate,
    AppMessageLoop,
    AppWindowProc,
    AppPause,
};
