// Switches and hooks of the stand-in layer, set by the program, its tools and its tests.
// Nothing here exposes SDL or OpenGL.
#pragma once
#include <cstdint>

namespace compat {

// The time source behind QueryPerformanceCounter, timeGetTime and Sleep. The real one is
// the monotonic clock; tests install a fake whose Sleep moves its time forward.
struct Clock {
    virtual ~Clock() = default;
    virtual int64_t Counter() = 0;     // counts since an arbitrary origin
    virtual int64_t Frequency() = 0;   // counts per second
    virtual void SleepMs(uint32_t ms) = 0;
};
void SetClock(Clock* clock);  // null puts the real clock back
Clock& GetClock();

// A fake clock for tests: time moves only when told to, or by Sleep.
struct FakeClock : Clock {
    int64_t now = 0;
    int64_t freq = 1000000;
    uint32_t sleptMs = 0;   // total of all sleeps
    uint32_t sleeps = 0;    // number of sleeps
    int64_t Counter() override { return now; }
    int64_t Frequency() override { return freq; }
    void SleepMs(uint32_t ms) override { now += int64_t(ms) * freq / 1000; sleptMs += ms; ++sleeps; }
    void AdvanceMs(double ms) { now += int64_t(ms * double(freq) / 1000.0); }
};

// True when the layer runs with no display: SDL's offscreen video driver is used, and message
// boxes print to stderr and take their answer from SetMessageBoxAnswer.
bool Headless();
void SetHeadless(bool on);
// True when a display is there to open a window on: $DISPLAY or $WAYLAND_DISPLAY set, or
// $SDL_VIDEODRIVER naming a real video driver.
bool DisplayFound();
// True when running without a display was asked for: $VARNOSK_HEADLESS set (and not "0"), or
// $SDL_VIDEODRIVER=offscreen. The headless runner asks by calling SetHeadless itself.
bool HeadlessAsked();
// Hands the memory freed since the last call back to the system (the renderer's settings keep
// it with the process from frame to frame), once the renderer has finished the frames handed
// to it. For a moment when a frame's wait does not matter: after a frame that loaded from disk.
void ReleaseFreedMemory();

}  // namespace compat
