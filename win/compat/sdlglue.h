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

}  // namespace compat
