/*
 * Carries out Win32 calls on top of SDL and POSIX: one window with its message queue and timers,
 * message boxes, named mutexes, an in-memory registry, system settings, time and folders. Pump
 * polls SDL events, shows them to the listeners and has Translate queue them as messages;
 * PeekMessageA and GetMessageA hand these out, and DispatchMessageA passes them to the window
 * procedure. A window class must be registered before CreateWindowA. The window, queue, timers and
 * registry are plain globals without locks, so calls that touch them must not run on several
 * threads at once.
 */
#include "win/compat/windows.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "win/compat/compat.h"
#include "win/compat/sdlglue.h"
#include "win/compat/winfile.h"
#include "win/compat/winthread.h"

namespace {

// ---------------------------------------------------------------- windows and messages
std::map<std::string, WNDCLASSA> gClasses;
// Owned here: set by CreateWindowA, cleared and freed by DestroyWindow. IsWindow compares handles
// with this pointer and does not read through them.
CompatWindow* gWindow = nullptr;
// Oldest message first. WM_QUIT from PostQuitMessage is not kept here; Take makes it when the
// queue is empty.
std::deque<MSG> gQueue;
bool gQuitPosted = false;
int gQuitCode = 0;
HCURSOR gCursor = nullptr;
// Display count of ShowCursor; the pointer is shown while it is 0 or more.
int gCursorCount = 0;

// A timer is known by its window and id together; due is on the NowMs scale.
struct CompatTimer {
    HWND hwnd;
    uintptr_t id;
    UINT ms;
    int64_t due;
};
std::deque<CompatTimer> gTimers;

int64_t NowMs() {
    auto& c = compat::GetClock();
    // Multiplying first keeps the part below a second: 2500000 counts at 1000000 per second give
    // 2500, where dividing first would give 2000.
    return c.Counter() * 1000 / c.Frequency();
}

void Post(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The window is not checked here; PostMessageA does that for outside callers. The mouse point
    // of each message is left at 0,0.
    gQueue.push_back(MSG{hwnd, msg, w, l, DWORD(NowMs()), {0, 0}});
}

// Virtual-key code of an SDL key, for the keys the program's window procedure looks at.
UINT VirtualKey(SDL_Keycode k) {
    // SDL names letter keys by their lower-case character and Win32 by the upper-case one, so 'a'
    // (97) becomes 65. Digits have the same code in both.
    if (k >= 'a' && k <= 'z') return UINT(k - 'a' + 'A');
    if (k >= '0' && k <= '9') return UINT(k);
    switch (k) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        default:
            // The function keys run in sequence in both numberings, so F5 becomes VK_F1 + 4. The 0
            // below means the key gives no message.
            if (k >= SDLK_F1 && k <= SDLK_F12) return UINT(VK_F1 + (k - SDLK_F1));
            return 0;
    }
}

// Turns one SDL event into the messages a Win32 window would get.
void Translate(const SDL_Event& e) {
    HWND w = gWindow;
    // Events that arrive without a window give no messages, though the listeners have already seen
    // them.
    if (!w) return;
    switch (e.type) {
        case SDL_QUIT:
            // Sent as a system command rather than WM_CLOSE, so the window procedure can step in
            // first; DefWindowProcA turns it into WM_CLOSE.
            Post(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    w->minimized = true;
                    Post(w, WM_SIZE, SIZE_MINIMIZED, 0);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    w->minimized = false;
                    // Width goes in the low 16 bits and height above them: 640 by 480 gives
                    // 0x01E00280. The size is the recorded client size, not the one in the SDL
                    // event.
                    Post(w, WM_SIZE, SIZE_RESTORED,
                         LPARAM((w->client.right & 0xFFFF) | (w->client.bottom << 16)));
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    Post(w, WM_PAINT, 0, 0);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Post(w, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Post(w, WM_ACTIVATEAPP, 1, 0);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Post(w, WM_ACTIVATEAPP, 0, 0);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            SDL_Keycode k = e.key.keysym.sym;
            if (down && compat::IsWindowCommandKey(e.key)) {
                // Key repeat is swallowed, or holding Alt+Enter would post the command again and
                // again.
                if (e.key.repeat) break;
                // The window menu's commands, which SDL cannot show as a menu.
                if (k == SDLK_RETURN) { Post(w, WM_COMMAND, 40003, 0); break; }
                if (k == SDLK_r) { Post(w, WM_COMMAND, 40007, 0); break; }
                if (k == SDLK_x) { Post(w, WM_COMMAND, 40006, 0); break; }
                if (k == SDLK_F4) { Post(w, WM_SYSCOMMAND, SC_CLOSE, 0); break; }
            }
            UINT vk = VirtualKey(k);
            if (vk) {
                // A key pressed with Alt held goes out as the SYS variant, as Win32 does; the
                // release is judged by whether Alt is still held then.
                UINT msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
                // The scan code is SDL's own number, placed from bit 16 up; the low bits, where
                // Win32 has the repeat count, stay 0.
                Post(w, msg, vk, LPARAM(e.key.keysym.scancode) << 16);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            Post(w, WM_MOUSEMOVE, 0, LPARAM((e.motion.x & 0xFFFF) | (e.motion.y << 16)));
            break;
        default:
            break;
    }
}

// Set by the stop-signal handler; the pump turns it into one close of the main window.
volatile sig_atomic_t gStopSignal = 0;
// Not reset anywhere here, so a stop signal posts one close in the life of the process, even if
// another window is created later.
bool gStopPosted = false;
// Only stores the number: a signal handler may interrupt any code, so posting to the queue from
// here could corrupt it.
void OnStopSignal(int sig) { gStopSignal = sig; }

// Fills the queue from three sources in turn: a pending stop signal, the SDL events, then the
// timers that are due. It does not wait.
void Pump() {
    // A signal that comes before the window exists stays pending until a later pump finds one.
    if (gStopSignal && gWindow && !gStopPosted) {
        // A stop asked by the system closes the window at once, without the exit question;
        // the program then shuts down as after any close.
        gStopPosted = true;
        Post(gWindow, WM_CLOSE, 0, 0);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            compat::SdlDispatchToListeners(e);
            Translate(e);
        }
    }
    if (!gTimers.empty()) {
        int64_t now = NowMs();
        for (auto& t : gTimers)
            if (now >= t.due) {
                // Counted from now, not from the old due time, so a late pump gives one message
                // and no burst: with 100 ms due at 1000 and a pump at 1350, one WM_TIMER is posted
                // and the next is due at 1450.
                t.due = now + t.ms;
                Post(t.hwnd, WM_TIMER, t.id, 0);
            }
    }
}

// Gives the next message, or false when there is none. The quit message comes only once the queue
// is empty, so everything posted before it is handled first; a look without removal leaves it
// pending.
bool Take(MSG* msg, bool remove) {
    if (gQueue.empty()) {
        if (gQuitPosted) {
            *msg = MSG{nullptr, WM_QUIT, WPARAM(gQuitCode), 0, DWORD(NowMs()), {0, 0}};
            if (remove) gQuitPosted = false;
            return true;
        }
        return false;
    }
    *msg = gQueue.front();
    if (remove) gQueue.pop_front();
    return true;
}

// ---------------------------------------------------------------- message boxes
int gBoxAnswer = IDOK;
int gBoxCount = 0;
std::string gBoxText, gBoxCaption;

// ---------------------------------------------------------------- mutexes
struct CompatMutex {
    int fd;            // holds the exclusive lock; -1 for an unnamed mutex
    std::string path;  // the lock file, removed by its holder at CloseHandle
};

// One value per thread, as in Win32, so a failure on one thread does not overwrite the error
// another is about to read.
thread_local DWORD gLastError = 0;

// Slashes in the name become underscores so that it stays one file in the lock folder, and the
// user id keeps users apart: "A\B" for user 1000 in /tmp gives /tmp/A_B.1000.lock.
std::string LockPath(const char* name) {
    std::string p = compat::LockDirectory();
    p += '/';
    for (const char* c = name; *c; ++c) p += (*c == '/' || *c == '\\') ? '_' : *c;
    p += '.' + std::to_string(getuid()) + ".lock";
    return p;
}

// Opens a lock file only when it is this user's own regular file (never through a link): in a
// shared folder such as /tmp anyone may have made a file of that name first. -1 otherwise.
int LockFileOpen(const std::string& path, int create) {
    // O_NONBLOCK keeps the open from hanging on a pipe of that name, and O_CLOEXEC keeps a started
    // program from inheriting the descriptor and with it the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | create, 0600);
    if (fd < 0) return -1;
    struct stat st;
    // Checked on the open descriptor rather than the path, so the file examined is the very one
    // that gets locked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// ---------------------------------------------------------------- registry
struct RegKey {
    // A key handle holds nothing but its path, so several handles to one key see the same values,
    // and closing one loses no data.
    std::string path;
};
std::map<std::string, std::map<std::string, std::string>> gRegistry;  // key path -> name -> bytes
// Value types, kept beside gRegistry under key path, backslash and value name.
std::map<std::string, DWORD> gRegTypes;

std::string KeyPath(HKEY root, const char* sub) {
    std::string base;
    // The two roots are constants, not RegKey objects, so they must be compared before the cast.
    // HKEY_LOCAL_MACHINE with "Software\X" gives "HKLM\Software\X"; paths are later matched with
    // exact case.
    if (root == HKEY_LOCAL_MACHINE) base = "HKLM";
    else if (root == HKEY_CURRENT_USER) base = "HKCU";
    else base = static_cast<RegKey*>(root)->path;
    if (sub && *sub) base += std::string("\\") + sub;
    return base;
}

// ---------------------------------------------------------------- system parameters
std::map<UINT, BOOL> gSysParams = {
    {SPI_GETSCREENSAVEACTIVE, TRUE}, {SPI_GETLOWPOWERACTIVE, TRUE}, {SPI_GETPOWEROFFACTIVE, TRUE}};
// Counts settings switched off through SystemParametersInfoA and not yet switched on again; above
// 0 the screen saver is held off.
int gSaverOffCount = 0;

}  // namespace

// ================================================================ windows
BOOL RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    // The map key is a copy of the name, and registering a name again replaces the earlier class.
    gClasses[wc->lpszClassName] = *wc;
    return TRUE;
}

HWND CreateWindowA(const char* className, const char* title, DWORD style, int x, int y, int w,
                   int h, HWND, HMENU menu, HINSTANCE, void*) {
    auto it = gClasses.find(className ? className : "");
    // Fails for an unregistered class and also while a window exists, since only one is supported.
    if (it == gClasses.end() || gWindow) return nullptr;
    if (!compat::SdlEnsure(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* win = new CompatWindow;
    win->proc = it->second.lpfnWndProc;
    win->style = style;
    win->menu = menu;
    win->title = title ? title : "";
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    win->rect = RECT{x, y, x + w, y + h};
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, style, menu != nullptr);
    // The sizes passed in are outer sizes, and SDL wants the client size. With caption and menu
    // the frame takes 8 across and 48 down, so 648 by 528 gives a client area of 640 by 480.
    LONG cw = (w - (frame.right - frame.left)), ch = (h - (frame.bottom - frame.top));
    if (cw < 1) cw = 1;
    if (ch < 1) ch = 1;
    win->client = RECT{0, 0, cw, ch};
    // The GL library stays loaded for the life of the process (also past the window).
    static bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    // These must be set before SDL_CreateWindow, which picks the window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Offscreen, the window's own buffer has the back buffer's alpha, so the device can draw
    // into it directly (no window shows it, so alpha cannot make one translucent).
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, compat::Headless() ? 8 : 0);
    // Created hidden; ShowWindow reveals it below when the style has WS_VISIBLE, or later at the
    // caller's wish.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    win->sdl = SDL_CreateWindow(win->title.c_str(), x + (frame.right > 0 ? 0 : 0), y, cw, ch, flags);
    if (!win->sdl && compat::Headless()) {  // no offscreen buffer with alpha: the device copies at present
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        win->sdl = SDL_CreateWindow(win->title.c_str(), x, y, cw, ch, flags);
    }
    if (!win->sdl) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        // gWindow has not been set yet, so a later CreateWindowA can try again.
        delete win;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->sdl, 100, 100);
    // Must come before ShowWindow and WM_CREATE: ShowWindow and the calls a window procedure makes
    // refuse a handle that is not gWindow.
    gWindow = win;
    if (style & WS_VISIBLE) ShowWindow(win, SW_SHOW);
    // Called directly, so the procedure has handled WM_CREATE before the caller gets the handle.
    // Its result is not looked at, and no creation record is passed.
    win->proc(win, WM_CREATE, 0, 0);
    return win;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!hwnd || hwnd != gWindow) return FALSE;
    // Sent first, while the handle and its SDL window still work, so the procedure can release
    // what depends on them.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    if (hwnd->sdl) SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
    hwnd->alive = false;
    gWindow = nullptr;
    // Removes the messages still waiting for this window, so none is handed out with a freed
    // handle. A posted quit is kept outside the queue and survives.
    for (auto it = gQueue.begin(); it != gQueue.end();)
        it = it->hwnd == hwnd ? gQueue.erase(it) : it + 1;
    // Drops all timers, including ones set with another or no window handle.
    gTimers.clear();
    delete hwnd;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && hwnd == gWindow; }

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM w, LPARAM) {
    // Win32 uses the low four bits of a system command for itself, so they are masked off before
    // comparing.
    if (msg == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) {
        // Posted, not called, so that WM_CLOSE goes through the window procedure as a message of
        // its own and can be refused there.
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    if (msg == WM_CLOSE) {
        // Ends the window but not the message loop; that takes a PostQuitMessage from the program,
        // for example on WM_DESTROY.
        DestroyWindow(hwnd);
        return 0;
    }
    return 0;
}

// Returns whether the window was visible before, not whether the call worked. Commands other than
// hide and minimize show the window.
BOOL ShowWindow(HWND hwnd, int cmd) {
    if (!IsWindow(hwnd)) return FALSE;
    bool was = hwnd->visible;
    if (cmd == SW_HIDE) {
        SDL_HideWindow(hwnd->sdl);
        hwnd->visible = false;
    } else if (cmd == SW_MINIMIZE) {
        // The minimized flag is not set here; it follows when SDL reports the change and Translate
        // handles it.
        SDL_MinimizeWindow(hwnd->sdl);
    } else {
        SDL_ShowWindow(hwnd->sdl);
        if (cmd == SW_RESTORE) SDL_RestoreWindow(hwnd->sdl);
        hwnd->visible = true;
        hwnd->style |= WS_VISIBLE;
    }
    return was;
}
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }
BOOL IsIconic(HWND hwnd) { return IsWindow(hwnd) && hwnd->minimized; }

// Position and size are those of the outer rectangle, as in Win32; the frame is taken off before
// SDL is told. The window order argument is ignored.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, hwnd->style, hwnd->menu != nullptr);
    if (!(flags & SWP_NOMOVE)) {
        LONG w = hwnd->rect.right - hwnd->rect.left, h = hwnd->rect.bottom - hwnd->rect.top;
        hwnd->rect = RECT{x, y, x + w, y + h};
        // SDL places the client area, so the frame is added: x 100 and y 100 with a caption and no
        // menu become 104 and 124. In full screen only the recorded rectangle changes.
        if (!(SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowPosition(hwnd->sdl, x - frame.left, y - frame.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        hwnd->rect.right = hwnd->rect.left + cx;
        hwnd->rect.bottom = hwnd->rect.top + cy;
        LONG cw = cx - (frame.right - frame.left), ch = cy - (frame.bottom - frame.top);
        // A size that leaves no room for a client area keeps the client size as it was.
        if (cw > 0 && ch > 0) {
            hwnd->client = RECT{0, 0, cw, ch};
            if (!(SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_FULLSCREEN))
                SDL_SetWindowSize(hwnd->sdl, cw, ch);
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
    if (!IsWindow(hwnd) || !r) return FALSE;
    *r = hwnd->rect;
    return TRUE;
}
BOOL GetClientRect(HWND hwnd, RECT* r) {
    if (!IsWindow(hwnd) || !r) return FALSE;
    *r = hwnd->client;
    return TRUE;
}
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) {
    if (!r) return FALSE;
    // Widens a client rectangle to the outer one with the layer's fixed frame sizes, not measured
    // ones. Without WS_CAPTION only a menu adds anything.
    if (style & WS_CAPTION) {
        r->left -= compat::kFrameX;
        r->right += compat::kFrameX;
        r->top -= compat::kCaptionY;
        r->bottom += compat::kFrameX;
    }
    if (menu) r->top -= compat::kMenuY;
    return TRUE;
}
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    // Only the style can be changed. A result of 0 may mean a refused call or an old style of 0.
    if (!IsWindow(hwnd) || index != GWL_STYLE) return 0;
    LONG old = LONG(hwnd->style);
    hwnd->style = DWORD(value);
    SDL_SetWindowBordered(hwnd->sdl, (hwnd->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    return old;
}
LONG GetWindowLongA(HWND hwnd, int index) {
    return IsWindow(hwnd) && index == GWL_STYLE ? LONG(hwnd->style) : 0;
}
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SDL_RaiseWindow(hwnd->sdl);
    return TRUE;
}
BOOL ClientToScreen(HWND hwnd, POINT* p) {
    if (!IsWindow(hwnd) || !p) return FALSE;
    p->x += hwnd->rect.left;
    p->y += hwnd->rect.top;
    return TRUE;
}
BOOL ScreenToClient(HWND hwnd, POINT* p) {
    if (!IsWindow(hwnd) || !p) return FALSE;
    p->x -= hwnd->rect.left;
    p->y -= hwnd->rect.top;
    return TRUE;
}
// The name pointer itself serves as the handle here and in LoadCursorA; nothing is loaded, so
// nothing needs freeing.
HICON LoadIconA(HINSTANCE, const char* name) { return const_cast<char*>(name); }
HCURSOR LoadCursorA(HINSTANCE, const char* name) { return const_cast<char*>(name); }
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = gCursor;
    gCursor = cursor;
    // A null cursor hides the pointer without touching the ShowCursor count.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    return old;
}
int ShowCursor(BOOL show) {
    gCursorCount += show ? 1 : -1;
    // Calls add up: after two hides the count is -2, and it takes two shows to bring it back to 0
    // and the pointer into view.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(gCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gCursorCount;
}
// Does not return null, because CreateWindowA and SetWindowPos add the menu's height to the frame
// only for a menu that is not null.
HMENU LoadMenuA(HINSTANCE, const char* name) { return const_cast<char*>(name ? name : "menu"); }
HMENU GetMenu(HWND hwnd) { return IsWindow(hwnd) ? hwnd->menu : nullptr; }
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) return FALSE;
    hwnd->menu = menu;
    return TRUE;
}
BOOL DestroyMenu(HMENU menu) { return menu != nullptr; }
HACCEL LoadAcceleratorsA(HINSTANCE, const char*) { return nullptr; }
// 0 tells the message loop to go on and dispatch the message. The window's command keys come from
// Translate as WM_COMMAND instead.
int TranslateAcceleratorA(HWND, HACCEL, MSG*) { return 0; }

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    // Pumps only when nothing waits, so a loop first works off the queued messages; new events and
    // timers are looked at after that. The window and range filters are ignored.
    if (gQueue.empty()) Pump();
    return Take(msg, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
    for (;;) {
        Pump();
        // FALSE stands for WM_QUIT and ends the usual loop; the exit code is in the message's
        // wParam.
        if (Take(msg, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_Event e;
            // The wait is capped so that timers (10 ms) and the stop signal (100 ms) get looked at
            // without any SDL event. The event returned has left SDL's queue, so it must be passed
            // on here or it would be lost.
            if (SDL_WaitEventTimeout(&e, gTimers.empty() ? 100 : 10)) {
                compat::SdlDispatchToListeners(e);
                Translate(e);
            }
        } else {
            compat::GetClock().SleepMs(10);
        }
    }
}

// Makes no character messages; FALSE says that nothing was translated.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    // A message can outlive its window between being taken and dispatched, so the handle is
    // checked again before its procedure is called.
    if (!msg || !IsWindow(msg->hwnd)) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (!IsWindow(hwnd)) return FALSE;
    Post(hwnd, msg, w, l);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (!IsWindow(hwnd)) return 0;
    // Runs the procedure at once on the calling thread, ahead of all that waits in the queue.
    return hwnd->proc(hwnd, msg, w, l);
}

void PostQuitMessage(int code) {
    // Only leaves a note for Take. A second call before the quit is taken replaces the code.
    gQuitPosted = true;
    gQuitCode = code;
}

// The callback argument is ignored; a timer makes itself known by WM_TIMER alone, first after ms
// milliseconds.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, void*) {
    // Setting a timer again replaces it, so a window and id pair has one entry at most.
    KillTimer(hwnd, id);
    gTimers.push_back(CompatTimer{hwnd, id, ms, NowMs() + ms});
    return id;
}
// A WM_TIMER already in the queue is not withdrawn and may still arrive afterwards.
BOOL KillTimer(HWND hwnd, uintptr_t id) {
    for (auto it = gTimers.begin(); it != gTimers.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            gTimers.erase(it);
            return TRUE;
        }
    return FALSE;
}

// ================================================================ message boxes
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    // Recorded before either way of answering, so text, caption and count are there whether or not
    // a box is shown.
    gBoxText = text ? text : "";
    gBoxCaption = caption ? caption : "";
    ++gBoxCount;
    // The low four bits choose the buttons and the next four the icon.
    bool okCancel = (type & 0xF) == MB_OKCANCEL;
    bool yesNo = (type & 0xF) == MB_YESNO;
    // With no one to click, the preset answer is used, fitted to the buttons the box would have: a
    // preset IDCANCEL gives IDNO in a yes/no box, and a box with OK alone gives IDOK.
    if (compat::Headless() || !SDL_WasInit(SDL_INIT_VIDEO)) {
        int answer = gBoxAnswer;
        if (!okCancel && !yesNo) answer = IDOK;
        if (yesNo) answer = (answer == IDOK || answer == IDYES) ? IDYES : IDNO;
        std::fprintf(stderr, "[%s] %s -> %s\n", gBoxCaption.c_str(), gBoxText.c_str(),
                     answer == IDOK ? "OK" : answer == IDCANCEL ? "Cancel"
                     : answer == IDYES ? "Yes" : "No");
        return answer;
    }
    SDL_MessageBoxButtonData buttons[2];
    int n = 0;
    if (okCancel) {
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"};
    } else if (yesNo) {
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"};
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"};
    } else {
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                        IDOK, "OK"};
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{flags, IsWindow(owner) ? owner->sdl : nullptr, gBoxCaption.c_str(),
                            gBoxText.c_str(), n, buttons, nullptr};
    int pressed = IDCANCEL;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "[%s] %s\n", gBoxCaption.c_str(), gBoxText.c_str());
        return okCancel ? IDCANCEL : IDOK;
    }
    // SDL gives -1 when the box is closed without a button; this becomes the refusing answer where
    // there is one.
    if (pressed < 0) pressed = okCancel ? IDCANCEL : yesNo ? IDNO : IDOK;
    return pressed;
}

// ================================================================ mutexes
HANDLE CreateMutexA(void*, BOOL, const char* name) {
    // Cleared first, so an error read after the call belongs to this call.
    SetLastError(0);
    // An unnamed mutex cannot be seen by other processes, so it gets neither file nor lock.
    if (!name) return new CompatMutex{-1, {}};
    const std::string path = LockPath(name);
    // A holder that ends removes the file while it still holds the lock, so a file opened just
    // before that may be locked after it is gone: only a lock on the file the name now names
    // counts, else the file is opened again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = LockFileOpen(path, O_CREAT);
        if (fd < 0) {
            struct stat st;  // something of that name that is not ours, or no file can be made
            // lstat looks at the name itself, so even a link that leads nowhere counts as
            // something in the way.
            SetLastError(lstat(path.c_str(), &st) == 0 ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        // LOCK_NB makes the call answer at once instead of waiting for the other instance to end.
        // The caller then gets null along with the error, not a second handle.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {  // held by a live instance
            close(fd);
            SetLastError(ERROR_ALREADY_EXISTS);
            return nullptr;
        }
        struct stat held, named;
        // Device and inode number together identify a file, so equal pairs prove that the path
        // still leads to the locked file.
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return new CompatMutex{fd, path};
        close(fd);
    }
    // After losing this race on each attempt, other instances are clearly coming and going, so the
    // mutex is reported as taken.
    SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
}

HANDLE OpenMutexA(DWORD, BOOL, const char* name) {
    if (!name) return nullptr;
    std::string path = LockPath(name);
    // Opened without O_CREAT, so a probe leaves no file behind.
    int fd = LockFileOpen(path, 0);
    if (fd < 0) return nullptr;
    // The mutex exists while some process holds its lock; an exclusive try fails then.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
        close(fd);
        return nullptr;
    }
    return new CompatMutex{fd, {}};  // a probe: holds no lock, removes nothing
}

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

// The file lock is not given up here; it lasts until CloseHandle or the end of the process.
BOOL ReleaseMutex(HANDLE mutex) { return mutex ? TRUE : FALSE; }

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return FALSE;
    if (compat::FileHandleClose(handle)) return TRUE;  // files and searches (winfile.cpp)
    if (compat::SyncHandleClose(handle)) return TRUE;  // threads and events (winthread.cpp)
    // Handles carry no type mark, so what the file and thread layers do not claim is taken for a
    // mutex. Both must be asked before this cast.
    auto* m = static_cast<CompatMutex*>(handle);
    if (!m->path.empty()) unlink(m->path.c_str());  // while the lock is still held
    if (m->fd >= 0) close(m->fd);
    delete m;
    return TRUE;
}

// ================================================================ registry
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, DWORD, HKEY* result) {
    if (!result) return ERROR_ACCESS_DENIED;
    std::string p = KeyPath(key, subKey);
    if (!gRegistry.count(p)) gRegistry[p];  // the display key exists on every machine
    *result = new RegKey{p};
    return ERROR_SUCCESS;
}
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, DWORD access, void*,
                     HKEY* result, DWORD* disposition) {
    // Must be looked up before the open below creates the key. As in Win32, 1 means newly made and
    // 2 already there.
    if (disposition) *disposition = gRegistry.count(KeyPath(key, subKey)) ? 2 : 1;
    return RegOpenKeyExA(key, subKey, 0, access, result);
}
LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (!key) return ERROR_FILE_NOT_FOUND;
    auto& vals = gRegistry[static_cast<RegKey*>(key)->path];
    // A null name means the key's default value, stored under the empty name.
    auto it = vals.find(name ? name : "");
    if (it == vals.end()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = gRegTypes[static_cast<RegKey*>(key)->path + "\\" + it->first];
    // Without a buffer only the size is reported. A 4-byte value asked for with a size of 2 copies
    // nothing, sets the size to 4 and returns ERROR_MORE_DATA, so the caller can try again.
    if (size) {
        if (data && *size < it->second.size()) {
            *size = DWORD(it->second.size());
            return ERROR_MORE_DATA;
        }
        if (data) std::memcpy(data, it->second.data(), it->second.size());
        *size = DWORD(it->second.size());
    }
    return ERROR_SUCCESS;
}
LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!key || (!data && size)) return ERROR_ACCESS_DENIED;
    std::string path = static_cast<RegKey*>(key)->path;
    // The length is given explicitly, so zero bytes inside binary values are kept.
    gRegistry[path][name ? name : ""] = std::string(reinterpret_cast<const char*>(data), size);
    gRegTypes[path + "\\" + (name ? name : "")] = type;
    return ERROR_SUCCESS;
}
LONG RegDeleteValueA(HKEY key, const char* name) {
    if (!key) return ERROR_FILE_NOT_FOUND;
    // The type entry stays behind; RegQueryValueExA looks for the value first, and setting it
    // again overwrites the type.
    return gRegistry[static_cast<RegKey*>(key)->path].erase(name ? name : "") ? ERROR_SUCCESS
                                                                               : ERROR_FILE_NOT_FOUND;
}
LONG RegCloseKey(HKEY key) {
    // The roots are constants that were never allocated, so they must not reach delete.
    if (!key || key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    delete static_cast<RegKey*>(key);
    return ERROR_SUCCESS;
}

// ================================================================ system parameters
BOOL SystemParametersInfoA(UINT action, UINT param, void* pvParam, UINT) {
    switch (action) {
        case SPI_GETSCREENSAVEACTIVE:
        case SPI_GETLOWPOWERACTIVE:
        case SPI_GETPOWEROFFACTIVE:
            if (!pvParam) return FALSE;
            *static_cast<BOOL*>(pvParam) = gSysParams[action];
            return TRUE;
        case SPI_SETSCREENSAVEACTIVE:
        case SPI_SETLOWPOWERACTIVE:
        case SPI_SETPOWEROFFACTIVE: {
            // Values are stored under the code that reads them, so the setting code is turned into
            // its reading partner first.
            UINT get = action == SPI_SETSCREENSAVEACTIVE ? SPI_GETSCREENSAVEACTIVE
                       : action == SPI_SETLOWPOWERACTIVE ? SPI_GETLOWPOWERACTIVE
                                                          : SPI_GETPOWEROFFACTIVE;
            BOOL was = gSysParams[get];
            gSysParams[get] = param ? TRUE : FALSE;
            // The real effect: the display is kept awake (SDL's screen-saver switch, which the
            // desktop undoes by itself when the process ends) while anything is switched off.
            if (was && !param) ++gSaverOffCount;
            // Only a real change counts, so switching the same thing off twice adds 1, and one
            // switch-on takes it back.
            if (!was && param && gSaverOffCount > 0) --gSaverOffCount;
            // Without SDL video the setting is only recorded.
            if (SDL_WasInit(SDL_INIT_VIDEO)) {
                if (gSaverOffCount > 0) SDL_DisableScreenSaver();
                else SDL_EnableScreenSaver();
            }
            return TRUE;
        }
        case SPI_GETWORKAREA: {
            if (!pvParam) return FALSE;
            // Kept when SDL cannot start or cannot tell the usable area of the first display.
            RECT r{0, 0, 1024, 768};
            if (compat::SdlEnsure(SDL_INIT_VIDEO)) {
                SDL_Rect b;
                if (SDL_GetDisplayUsableBounds(0, &b) == 0) r = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
            }
            *static_cast<RECT*>(pvParam) = r;
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// ================================================================ time
BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = compat::GetClock().Counter();
    return TRUE;
}
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
    if (!freq) return FALSE;
    freq->QuadPart = compat::GetClock().Frequency();
    return TRUE;
}
// As a DWORD the time wraps to 0 after 2^32 ms, about 49.7 days on the clock, so callers should
// compare unsigned differences, not the values.
DWORD timeGetTime() { return DWORD(NowMs()); }
DWORD GetTickCount() { return DWORD(NowMs()); }
void Sleep(DWORD ms) { compat::GetClock().SleepMs(ms); }

// ================================================================ the program and its folder
DWORD GetModuleFileNameA(HMODULE, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    char path[4096];
    // readlink adds no end mark, so one byte is kept free for the one set below.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    // A path that does not fit is cut, with room left for the end mark: /opt/app with a size of 5
    // gives \opt and returns 4.
    DWORD len = DWORD(n) < size - 1 ? DWORD(n) : size - 1;
    for (DWORD i = 0; i < len; ++i) buffer[i] = path[i] == '/' ? '\\' : path[i];
    buffer[len] = 0;
    return len;
}
BOOL SetCurrentDirectoryA(const char* path) {
    if (!path) return FALSE;
    std::string p(path);
    for (auto& c : p)
        if (c == '\\') c = '/';
    // chdir fails on an empty path, so that is taken as the root folder.
    if (p.empty()) p = "/";
    return chdir(p.c_str()) == 0;
}
DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    size_t n = std::strlen(cwd);
    // A buffer too small gets the size needed, end mark included; success returns the length
    // without it. For /home a size of 5 returns 6, and a size of 6 returns 5.
    if (!buffer || size <= n) return DWORD(n + 1);
    for (size_t i = 0; i <= n; ++i) buffer[i] = cwd[i] == '/' ? '\\' : cwd[i];
    return DWORD(n);
}

BOOL ImmDisableIME(DWORD) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    return TRUE;
}

// ================================================================ stand-in controls
namespace compat {

// Used only for boxes that are answered without being shown.
void SetMessageBoxAnswer(int answer) { gBoxAnswer = answer; }
// The pointer is into the recorded string and holds only until the next MessageBoxA.
const char* LastMessageBoxText() { return gBoxText.c_str(); }
const char* LastMessageBoxCaption() { return gBoxCaption.c_str(); }
int MessageBoxCount() { return gBoxCount; }

// Sets the stored value alone; the screen saver and its count are not touched.
void SetSystemParameterActive(UINT getAction, BOOL active) { gSysParams[getAction] = active; }
BOOL SystemParameterActive(UINT getAction) { return gSysParams[getAction]; }

DWORD ForcedRefreshRate() {
    auto& vals = gRegistry["HKLM\\Software\\Microsoft\\DirectDraw"];
    auto it = vals.find("ForceRefreshRate");
    // A value that is not exactly 4 bytes long is treated like a missing one, and 0 means that no
    // rate is forced.
    if (it == vals.end() || it->second.size() != 4) return 0;
    DWORD v;
    std::memcpy(&v, it->second.data(), 4);
    return v;
}
bool RegistryHasValue(const char* keyPath, const char* name) {
    // Uses find, because indexing would create the key merely by asking. The path is in the form
    // KeyPath builds, starting with HKLM or HKCU.
    auto it = gRegistry.find(keyPath);
    return it != gRegistry.end() && it->second.count(name);
}
void RegistrySetDword(const char* keyPath, const char* name, DWORD value) {
    // Stored as the bytes lie in memory, which is how ForcedRefreshRate copies them back.
    gRegistry[keyPath][name] = std::string(reinterpret_cast<const char*>(&value), 4);
    gRegTypes[std::string(keyPath) + "\\" + name] = REG_DWORD;
}
void RegistryClear() {
    // Open key handles stay usable: they hold only a path, and the next query or set through one
    // creates its key again.
    gRegistry.clear();
    gRegTypes.clear();
}

bool InjectKey(const char* keyName, bool down) {
    if (!SdlEnsure(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
    std::string name = keyName;
    Uint16 mod = KMOD_NONE;
    for (;;) {  // modifier prefixes: "Alt+", "Ctrl+", "Shift+"
        // Prefixes may come in any order: "Ctrl+Alt+A" loses 5 and then 4 characters and leaves
        // "A" with both modifiers set. No separate events are made for the modifier keys.
        if (name.rfind("Alt+", 0) == 0) { mod |= KMOD_LALT; name.erase(0, 4); }
        else if (name.rfind("Ctrl+", 0) == 0) { mod |= KMOD_LCTRL; name.erase(0, 5); }
        else if (name.rfind("Shift+", 0) == 0) { mod |= KMOD_LSHIFT; name.erase(0, 6); }
        else break;
    }
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    // 0 stands for no window when none exists yet.
    e.key.windowID = gWindow && gWindow->sdl ? SDL_GetWindowID(gWindow->sdl) : 0;
    // The event takes the same way as a real key, through Pump and the listeners. SDL returns 1
    // only if it was queued, not if it was filtered out or failed.
    return SDL_PushEvent(&e) == 1;
}

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;  // a second signal ends the program the usual way
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// The number of the last signal caught, or 0; reading does not clear it.
int StopSignal() { return gStopSignal; }

const char* LockDirectory() {
    // Static so that the returned pointer outlives the call; the next call may change the text, so
    // callers should copy it, as LockPath does.
    static std::string dir;
    const char* d = std::getenv("VARNOSK_LOCK_DIR");
    // A variable set to nothing counts as unset. All instances must arrive at the same folder, or
    // they will not see each other's locks.
    if (!d || !*d) d = std::getenv("XDG_RUNTIME_DIR");
    if (!d || !*d) d = "/tmp";
    dir = d;
    return dir.c_str();
}

HWND MainWindow() { return gWindow; }

}  // namespace compat
