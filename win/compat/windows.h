// The stand-in for the Win32 calls of the platform layer: windows and their messages,
// message boxes, named mutexes, the registry, system parameters, the performance counter,
// sleeps and the program's own path. Texts are UTF-8.
//
// A window is an SDL window behind a small message queue: the pump turns SDL events into
// the messages the window procedure expects (size, paint, close, keys, commands). SDL has
// no window menus, so the menu's commands come from the keyboard: Alt+Enter is 40003 (full
// screen), Alt+R 40007 (restore size), Alt+X 40006 (exit); the window's close button is the
// system close command.
#pragma once
#include <cstddef>

#include "win/compat/wintypes.h"

// ---- window messages ----
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
               WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
               WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ACTIVATEAPP = 0x001C,
               WM_SETCURSOR = 0x0020, WM_GETMINMAXINFO = 0x0024, WM_NCHITTEST = 0x0084,
               WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
               WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
               WM_MOUSEMOVE = 0x0200, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
               WM_POWERBROADCAST = 0x0218, WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232,
               WM_USER = 0x0400;
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXHIDE = 4;
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
                 SC_MONITORPOWER = 0xF170;
constexpr WPARAM PBT_APMQUERYSUSPEND = 0x0000, PBT_APMRESUMESUSPEND = 0x0007;
constexpr LRESULT HTCLIENT = 1;
constexpr UINT VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
               VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
               VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_F1 = 0x70, VK_F12 = 0x7B;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
struct MINMAXINFO {
    POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra, cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// ---- window styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000u, WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u,
                WS_MINIMIZE = 0x20000000u, WS_VISIBLE = 0x10000000u, WS_CAPTION = 0x00C00000u,
                WS_SYSMENU = 0x00080000u, WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
                WS_MAXIMIZEBOX = 0x00010000u;
constexpr int GWL_STYLE = -16;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9;
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_SHOWWINDOW = 0x0040, SWP_NOACTIVATE = 0x0010;
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(intptr_t(-2)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(intptr_t(-1)))
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
constexpr int CW_USEDEFAULT = int(0x80000000u);

BOOL RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowA(const char* className, const char* title, DWORD style, int x, int y, int w,
                   int h, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* r);
BOOL GetClientRect(HWND hwnd, RECT* r);
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG GetWindowLongA(HWND hwnd, int index);
BOOL SetForegroundWindow(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
HMENU LoadMenuA(HINSTANCE instance, const char* name);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DestroyMenu(HMENU menu);
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg);
#define MAKEINTRESOURCEA(i) (reinterpret_cast<const char*>(uintptr_t(WORD(i))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
void PostQuitMessage(int code);
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, void* proc);
BOOL KillTimer(HWND hwnd, uintptr_t id);

// ---- message boxes ----
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNO = 0x4, MB_ICONERROR = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
               MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// ---- the calling thread's last error (ERROR_... codes below) ----
// Set by CreateFileA when it fails (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND only when
// the file or a folder of its path does not exist; ERROR_ACCESS_DENIED when it exists but
// may not be opened or is a folder; ERROR_GEN_FAILURE otherwise) and by CreateMutexA.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- named mutexes (a lock the kernel drops when the process ends) ----
// CreateMutexA takes the name's lock exclusively in one step: the handle of the one process
// that holds it, with last error 0; null with ERROR_ALREADY_EXISTS while another process
// holds it; null with ERROR_ACCESS_DENIED when the file of its name is not this user's own
// regular file (a link, or a file another user made in a shared folder), and with
// ERROR_PATH_NOT_FOUND when no lock file can be made (a missing folder). The holder's
// CloseHandle removes the lock file. OpenMutexA only probes whether some process holds it,
// and only on this user's own lock file (null otherwise).
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;
HANDLE CreateMutexA(void* security, BOOL initialOwner, const char* name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);

// ---- registry (kept in memory by the stand-in; it changes nothing on the machine) ----
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(uintptr_t(0x80000002u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001u)))
constexpr LONG ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3, ERROR_ACCESS_DENIED = 5,
               ERROR_GEN_FAILURE = 31, ERROR_ALREADY_EXISTS = 183, ERROR_MORE_DATA = 234;
constexpr DWORD KEY_QUERY_VALUE = 0x1, KEY_SET_VALUE = 0x2, KEY_CREATE_SUB_KEY = 0x4,
                KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4;
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* cls, DWORD options,
                     DWORD access, void* security, HKEY* result, DWORD* disposition);
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueA(HKEY key, const char* name);
LONG RegCloseKey(HKEY key);

// ---- system parameters ----
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010, SPI_SETSCREENSAVEACTIVE = 0x0011,
               SPI_GETWORKAREA = 0x0030, SPI_GETLOWPOWERACTIVE = 0x0053,
               SPI_GETPOWEROFFACTIVE = 0x0054, SPI_SETLOWPOWERACTIVE = 0x0055,
               SPI_SETPOWEROFFACTIVE = 0x0056;
constexpr UINT SPIF_UPDATEINIFILE = 0x1, SPIF_SENDCHANGE = 0x2, SPIF_SENDWININICHANGE = 0x2;
BOOL SystemParametersInfoA(UINT action, UINT param, void* pvParam, UINT winIni);

// ---- time ----
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD ms);

// ---- the program and its folder (paths in Windows form, with backslashes) ----
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
BOOL SetCurrentDirectoryA(const char* path);
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

// ---- input method editor ----
BOOL ImmDisableIME(DWORD threadId);

// ---- stand-in controls for tests and the headless runner ----
namespace compat {

// Answer that message boxes give while headless (IDOK unless told otherwise).
void SetMessageBoxAnswer(int answer);
// Text and caption of the last message box shown, and how many were shown.
const char* LastMessageBoxText();
const char* LastMessageBoxCaption();
int MessageBoxCount();

// The stand-in's system parameters as a test sets them before start-up (all 1 by default:
// screen saver, low-power and power-off modes active).
void SetSystemParameterActive(UINT getAction, BOOL active);
BOOL SystemParameterActive(UINT getAction);

// The refresh rate that full screen asks for: the registry value "ForceRefreshRate" under
// "Software\Microsoft\DirectDraw" while one is set, else 0 (the display's default).
DWORD ForcedRefreshRate();
// Whether the in-memory registry holds that value at all (tests check the restore).
bool RegistryHasValue(const char* keyPath, const char* name);
void RegistrySetDword(const char* keyPath, const char* name, DWORD value);
void RegistryClear();

// Queues an SDL key press or release by SDL key name ("Z", "Escape", "Left", ...), optionally
// with modifier prefixes ("Alt+Return", "Ctrl+Shift+X"), as if typed;
// it reaches the program through the message pump. False for an unknown name.
bool InjectKey(const char* keyName, bool down);

// SIGINT and SIGTERM (a Ctrl+C, a system shutdown) close the main window at once, without the
// exit question, so the program shuts down as after any close (a signal that comes before the
// window exists closes it as soon as it does); a second signal ends the program the default
// way. Without this call the signals keep their default action.
void CatchStopSignals();
int StopSignal();  // the stop signal caught, 0 before one

// Directory of the named-mutex lock files: $VARNOSK_LOCK_DIR, else $XDG_RUNTIME_DIR, else /tmp.
const char* LockDirectory();

}  // namespace compat
