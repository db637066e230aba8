// The basic Windows types and result codes the program's platform code is written in.
// Widths are the ones the program's files and records rely on (DWORD is 32 bits), not
// the host's long.
#pragma once
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HANDLE = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using HKEY = void*;
using HACCEL = void*;
struct CompatWindow;
using HWND = CompatWindow*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(intptr_t(-1)))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct RECT { LONG left, top, right, bottom; };
struct POINT { LONG x, y; };
struct SIZE { LONG cx, cy; };
struct GUID { uint32_t Data1; uint16_t Data2, Data3; uint8_t Data4[8]; };
// A GUID's 16 stored bytes: Data1, Data2 and Data3 little-endian, then Data4 as it stands.
// The one packing of GUIDs into bytes and back (controller records, "config.ini").
inline void GuidToBytes(const GUID& g, uint8_t b[16]) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(g.Data1 >> (8 * i));
    b[4] = uint8_t(g.Data2), b[5] = uint8_t(g.Data2 >> 8);
    b[6] = uint8_t(g.Data3), b[7] = uint8_t(g.Data3 >> 8);
    for (int i = 0; i < 8; ++i) b[8 + i] = g.Data4[i];
}
inline GUID GuidFromBytes(const uint8_t b[16]) {
    GUID g;
    g.Data1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    g.Data2 = uint16_t(b[4] | b[5] << 8);
    g.Data3 = uint16_t(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
    return g;
}
union LARGE_INTEGER { struct { DWORD LowPart; LONG HighPart; } u; LONGLONG QuadPart; };
