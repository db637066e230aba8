#include "win/compat/compat.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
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

// Before the first OpenGL window: settings of the software rasterizer (Mesa's llvmpipe) that
// must be in place before its screen is made; other drivers ignore them.
// - Worker threads: llvmpipe starts one per processor and every frame ends by waking them
//   all and waiting for the last; on a busy machine that wait alone costs milliseconds. With
//   the sprites in a handful of draws the main thread's share of a busy frame is the shorter
//   one and the workers' shading sets the frame's time. The workers take the frame's tiles
//   of 64 x 64 pixels one at a time (80 of them at 640 x 480), and in a busy frame the tiles
//   cost much the same, so the frame lasts about as many tile times as the busiest worker
//   takes tiles: eight with eleven workers, seven with twelve or thirteen, six with fourteen.
//   So every processor but the main thread's gets a worker, at most kRendererThreads (the
//   rasterizer's own limit); a count the player set in LP_NUM_THREADS is kept.
// - Freed memory stays with the process: the rasterizer frees and reallocates its bins and
//   buffers every frame, and handing that memory back to the system each time costs a page
//   fault per page on the next frame. Only blocks of 16 MB and more are mapped on their own:
//   the streaming vertex buffers are not replaced in play (d3d8draw.cpp), so their stores
//   leave no holes in the heap, and the whole game peaks no higher than with a lower
//   threshold.
namespace {
constexpr unsigned kRendererThreads = 16;
void PrepareRenderer() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!std::getenv("LP_NUM_THREADS")) {
        unsigned cpus = std::thread::hardware_concurrency();
        const unsigned n = std::max(1u, std::min(kRendererThreads, cpus > 1 ? cpus - 1 : 1));
        setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
    }
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
}
}  // namespace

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
        PrepareRenderer();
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
