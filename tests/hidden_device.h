// The hidden window and the device parameters the picture tests and the drawing benchmarks
// share: a 640 x 480 window of its own class, a windowed X8R8G8B8 back buffer and a 16-bit
// depth buffer.
#pragma once
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"

// A hidden popup window of class `windowClass` (registered here), or null.
inline HWND HiddenWindowMake(const char* windowClass) {
    compat::SetHeadless(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = windowClass;
    RegisterClassA(&wc);
    return CreateWindowA(windowClass, windowClass, WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

inline D3DPRESENT_PARAMETERS HiddenDeviceParameters(HWND hwnd) {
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
    return pp;
}
