// Inside the stand-in layer only: the shared SDL state. Never include this outside win/compat/.
#pragma once
#include <SDL2/SDL.h>

namespace compat {

// Brings up the SDL subsystems given (once each); false when they cannot start.
bool SdlEnsure(Uint32 subsystems);

// Every SDL event the message pump takes off the queue is shown to each listener first
// (keyboard and controller state, audio device changes, ...), then turned into window messages.
using SdlEventListener = void (*)(const SDL_Event& e);
void SdlAddEventListener(SdlEventListener listener);
void SdlDispatchToListeners(const SDL_Event& e);

// True for a key press the window takes as one of its menu commands (Alt+Enter full screen,
// Alt+R window size, Alt+X quit, Alt+F4 close): it is not a game key in the same press.
inline bool IsWindowCommandKey(const SDL_KeyboardEvent& k) {
    if (k.type != SDL_KEYDOWN || !(k.keysym.mod & KMOD_ALT)) return false;
    const SDL_Keycode c = k.keysym.sym;
    return c == SDLK_RETURN || c == SDLK_r || c == SDLK_x || c == SDLK_F4;
}

}  // namespace compat

#include <deque>
#include <string>

#include "win/compat/windows.h"

// A window of the stand-in: the SDL window (created with an OpenGL surface) and what the
// Win32 calls say about it.
struct CompatWindow {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    RECT rect{};         // outer rectangle in screen coordinates
    RECT client{};       // client size (left/top 0)
    HMENU menu = nullptr;
    bool visible = false;
    bool minimized = false;
    bool alive = true;
    std::string title;
};

namespace compat {
// The window, when one exists (there is at most one).
HWND MainWindow();
// Frame sizes the stand-in adds around a client area (caption, borders, menu).
constexpr LONG kFrameX = 4, kCaptionY = 24, kMenuY = 20;
}  // namespace compat
