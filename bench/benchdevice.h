// A live device on a hidden 640 x 480 window (OpenGL, llvmpipe when headless), for benchmarks
// that draw without the program.
#pragma once
#include "tests/hidden_device.h"

struct BenchDevice {
    HWND hwnd = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;

    // False when no device could be made (what was made is let go by Release).
    bool Make(const char* windowClass) {
        hwnd = HiddenWindowMake(windowClass);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = HiddenDeviceParameters(hwnd);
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
