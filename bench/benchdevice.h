// A live device on a hidden 640 x 480 window (OpenGL, llvmpipe when headless), for benchmarks
// that draw without the program.
#pragma once
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"

struct BenchDevice {
    HWND hwnd = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;

    // False when no device could be made (what was made is let go by Release).
    bool Make(const char* windowClass) {
        compat::SetHeadless(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = windowClass;
        RegisterClassA(&wc);
        hwnd = CreateWindowA(windowClass, "bench", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = hwnd;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        return d3d && d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, 0, &pp, &dev) == D3D_OK;
    }
    void Release() {
        if (dev) dev->Release();
        if (d3d) d3d->Release();
        if (hwnd) DestroyWindow(hwnd);
        dev = nullptr;
        d3d = nullptr;
        hwnd = nullptr;
    }
};
