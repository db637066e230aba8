#include "win/compat/compat.h"

#include <time.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "win/compat/sdlglue.h"

namespace compat {
namespace {

struct RealClock : Clock {
    int64_t Counter() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    int64_t Frequency() override { return 1000000000; }
    void SleepMs(uint32_t ms) override {
        timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
};

RealClock gRealClock;
Clock* gClock = &gRealClock;
int gHeadless = -1;  // -1: not decided yet
Uint32 gSdlStarted = 0;
std::vector<SdlEventListener> gListeners;

}  // namespace

void SetClock(Clock* clock) { gClock = clock ? clock : &gRealClock; }
Clock& GetClock() { return *gClock; }

bool Headless() {
    if (gHeadless < 0) {
        const char* d = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        const char* v = std::getenv("SDL_VIDEODRIVER");
        bool offscreen = v && std::string_view(v) == "offscreen";
        gHeadless = offscreen || ((!d || !*d) && (!w || !*w)) ? 1 : 0;
    }
    return gHeadless == 1;
}
void SetHeadless(bool on) { gHeadless = on ? 1 : 0; }

bool DisplayFound() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    const bool named = v && *v && std::string_view(v) != "offscreen" && std::string_view(v) != "dummy";
    return (d && *d) || (w && *w) || named;
}

bool HeadlessAsked() {
    const char* h = std::getenv("VARNOSK_HEADLESS");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return (h && *h && std::string_view(h) != "0") || (v && std::string_view(v) == "offscreen");
}

bool SdlEnsure(Uint32 subsystems) {
    Uint32 need = subsystems & ~gSdlStarted;
    if (!need) return true;
    // SIGINT and SIGTERM stay the program's own (compat::CatchStopSignals), never SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (need & SDL_INIT_VIDEO) {
        if (Headless()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    }
    if (SDL_InitSubSystem(need) != 0) return false;
    gSdlStarted |= need;
    return true;
}

void SdlAddEventListener(SdlEventListener listener) {
    for (auto l : gListeners)
        if (l == listener) return;
    gListeners.push_back(listener);
}
void SdlDispatchToListeners(const SDL_Event& e) {
    for (auto l : gListeners) l(e);
}

}  // namespace compat
