// The application object: the main window, the Direct3D object and device, the adapter,
// device and mode lists, windowed and full-screen switching, and the frame driver whose
// fixed places the game's parts plug into through the operations table.
#pragma once
#include "win/compat/d3d8.h"
#include "win/compat/windows.h"

// Each of these codes has the top bit set, so as a signed HRESULT it is negative and FAILED() is
// true for it. A new code must keep that bit, or a FAILED() test would take it for success.
constexpr HRESULT D3DAPPERR_NODIRECT3D = HRESULT(0x82000001u);
constexpr HRESULT D3DAPPERR_NOWINDOW = HRESULT(0x82000002u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = HRESULT(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = HRESULT(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = HRESULT(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = HRESULT(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = HRESULT(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = HRESULT(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = HRESULT(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = HRESULT(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = HRESULT(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESIZEFAILED = HRESULT(0x8200000Cu);

constexpr int IDM_TOGGLEFULLSCREEN = 40003;
constexpr int IDM_EXIT = 40006;
constexpr int IDM_RESTORESIZE = 40007;
constexpr int IDM_CHANGEDEVICE = 40002;
constexpr int IDM_TOGGLESTART = 40004;
constexpr int IDM_SINGLESTEP = 40005;
constexpr int IDM_SETTINGS = 40014;

// These limits size arrays held inline in D3DApp, 4 x 2 x 128 = 1024 mode records in all, so
// raising one grows the application object itself. Code that fills a list has to stop at the
// limit, since the structs check nothing.
constexpr int APP_MAX_ADAPTERS = 4;
constexpr int APP_MAX_DEVICES = 2;
constexpr int APP_MAX_MODES = 128;

struct D3DModeInfo {
    DWORD width, height;
    D3DFORMAT format;
    DWORD behavior;
    D3DFORMAT depthStencilFormat;
};
struct D3DDeviceInfo {
    D3DDEVTYPE deviceType;
    D3DCAPS8 caps;
    const char* desc;
    BOOL canDoWindowed;
    DWORD numModes;
    D3DModeInfo modes[APP_MAX_MODES];
    DWORD currentMode;
    BOOL windowed;
    D3DMULTISAMPLE_TYPE multiSampleType;
};
struct D3DAdapterInfo {
    D3DADAPTER_IDENTIFIER8 identifier;
    D3DDISPLAYMODE desktopMode;
    DWORD numDevices;
    D3DDeviceInfo devices[APP_MAX_DEVICES];
    DWORD currentDevice;
};

struct D3DApp;

// The 15 operations, in slot order.
struct AppOps {
    // Plain function pointers carry no object, so the application is passed first to each. Slots 2
    // to 11 share one type, HRESULT (*)(D3DApp*), so two of them swapped in a positional
    // initializer would still compile.
    void (*setWindowStyle)(D3DApp*);                                  // 0
    HRESULT (*checkDevice)(D3DApp*, D3DCAPS8*, DWORD, D3DFORMAT);     // 1
    HRESULT (*oneTimeInit)(D3DApp*);                                  // 2
    HRESULT (*initDeviceObjects)(D3DApp*);                            // 3
    // Direct3D 8 fails a device Reset while default-pool resources are still held, so such
    // resources belong to this step and slot 8, not to slots 3 and 9.
    HRESULT (*restoreDeviceObjects)(D3DApp*);                         // 4
    HRESULT (*readInput)(D3DApp*);                                    // 5
    HRESULT (*frameMove)(D3DApp*);                                    // 6
    HRESULT (*render)(D3DApp*);                                       // 7
    HRESULT (*invalidateDeviceObjects)(D3DApp*);                      // 8
    HRESULT (*deleteDeviceObjects)(D3DApp*);                          // 9
    HRESULT (*finalCleanup)(D3DApp*);                                 // 10
    HRESULT (*create)(D3DApp*);                                       // 11
    intptr_t (*run)(D3DApp*);                                         // 12
    LRESULT (*msgProc)(D3DApp*, HWND, UINT, WPARAM, LPARAM);          // 13
    void (*pause)(D3DApp*, BOOL);                                     // 14
};

struct D3DApp {
    // Held by pointer, so the table must outlive the application object.
    const AppOps* ops;
    D3DAdapterInfo adapters[APP_MAX_ADAPTERS];
    DWORD numAdapters;
    // An index, not a pointer: the mode in use is found through adapters[adapter], its
    // devices[currentDevice] and that device's modes[currentMode], so reordering a list means
    // setting its index again.
    DWORD adapter;
    BOOL active, ready, frameMoving, singleStep, windowed;
    D3DPRESENT_PARAMETERS pp;
    IDirect3D8* d3d;
    IDirect3DDevice8* device;
    D3DCAPS8 caps;
    D3DSURFACE_DESC backBuffer;
    HWND hwnd, hwndFocus;
    DWORD windowStyle;
    RECT windowRect, clientRect;
    const char* title;
    DWORD width, height;
    BOOL useDepthBuffer;
    DWORD minDepthBits, minStencilBits;
    BOOL showCursorWhenFullscreen;
    float time, elapsedTime;
    int settingsDialogOpen;
};

extern D3DApp* gApp;                // the one application object
extern HWND gMainWindow;            // published for the input, sound and texture layers
extern IDirect3DDevice8* gD3DDevice;
extern int gPauseCount;
extern const char* const kWindowTitle;

void AppInit(D3DApp* app, const AppOps* ops);
extern const AppOps kAppOps;  // the game's operations

// Several of these functions have exactly the type of a slot in AppOps: AppSetWindowStyle (0),
// AppCheckDevice (1), AppCreate (11), AppMessageLoop (12), AppWindowProc (13) and AppPause (14).
// They can stand in a table directly, so change such a signature together with its slot.
HRESULT AppCreate(D3DApp* app);
intptr_t AppMessageLoop(D3DApp* app);
LRESULT AppWindowProc(D3DApp* app, HWND hwnd, UINT msg, WPARAM w, LPARAM l);
HRESULT AppDriveFrame(D3DApp* app);
HRESULT AppEnumerateDevices(D3DApp* app);
HRESULT AppInitDevice(D3DApp* app);
HRESULT AppResetDevice(D3DApp* app);
HRESULT AppToggleFullscreen(D3DApp* app);
HRESULT AppRestoreWindowSize(D3DApp* app);
HRESULT AppForceWindowed(D3DApp* app);
void AppCleanupDevice(D3DApp* app);
void AppPause(D3DApp* app, BOOL pause);
LRESULT AppConfirmExit(D3DApp* app, HWND hwnd);
HRESULT AppShowError(HRESULT code, D3DApp* app);
void AppSetWindowStyle(D3DApp* app);
HRESULT AppCheckDevice(D3DApp* app, D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);
// The message text AppShowError uses for a code (without the exit line).
const char* AppErrorText(HRESULT code);
