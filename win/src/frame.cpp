/*
 * Runs the game as a coroutine on its own stack and presents its output at a pace counted in
 * sixtieths of a second. AppRunGame maps the stack and enters the platform loop; AppRenderFrame
 * then switches into the game for each step, draws what the step left, paces and presents. Pacing
 * compares gPaceTarget with TimerSeconds, and in the adaptive modes lateness raises the skip
 * level, which sets how many steps the next frame runs. A non-zero gQuitCode ends the step loop
 * and goes back to the platform.
 */
#include "win/src/frame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/api/ctxswitch.h"
#include "win/api/font.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sound.h"
#include "win/api/texture.h"
#include "win/compat/compat.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/api/sidepanel.h"
#include "win/src/ttpad.h"
#include "win/src/winmain.h"

uint8_t* gGameStackBase = nullptr;
int gQuitCode = 0;
int gFrameWeight = 0;
int gGameSpeed = 100;
uint8_t gStageActive = 0;
int gStepCountOverride = 0;
uint8_t gPacingOff = 0;
int gDrawStep = 0;
void (*gPostStepHook)() = nullptr;
void (*gPreStepHook)() = nullptr;
void (*gGameStepDoneHook)() = nullptr;
uint8_t gRecordsWhenUndrawn = 0;
uint32_t gDiskReadBytes = 0;

int gSkipLevel = 1;
int gSkipStreak = 0;
int gAdaptiveMode = 0;
int gVsyncMode = 0;
double gPaceTarget = 0.0;
double gTimerPeriod = 0.0;
int64_t gTimerStartCount = 0;
int gCpuHasSse = 0;
uint32_t gPresentedFrames = 0;
float gFps = 0.0f, gStepsPerSecond = 0.0f;
uint64_t gTotalGameSteps = 0;
int gFramesThisSecond = 0, gStepsThisSecond = 0;
double gLastStatsTime = 0.0;
int gGameContextCreated = 0;
int gRunningContext = 0;

namespace {

CtxFiber gContexts[2];
bool gFirstPresented = false;
bool gOneTimeDone = false;

// The game stack region is mapped with an inaccessible page below it, so a task that overruns
// the lowest stack faults at once instead of writing over other memory.
uint8_t* MapGameStackRegion() {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, GAME_STACK_REGION_SIZE + page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    mprotect(p, page, PROT_NONE);
    return static_cast<uint8_t*>(p) + page;
}

void (*gGameEntry)() = nullptr;
void (*gRegisteredEntry)() = nullptr;  // LoopSetGameEntry
void GameContextEntry(void*) {
    gGameEntry();
    GameQuitLoop();  // the game frame loop never returns; a return ends the game
}

int64_t CounterNow() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// The application timer (TimerService).
struct AppTimer {
    bool initialised = false;
    bool usingQpf = false;
    bool stopped = false;
    double ticksPerSec = 0.0;
    double stopTime = 0.0, lastElapsed = 0.0, baseTime = 0.0;
} gAppTimer;

}  // namespace

// Only prepares the context; entry first runs at the next GameTaskSwitch. gGameStackBase must be
// mapped before this.
void GameTaskCreate(uint8_t* stackTop, int contextIndex, void (*entry)()) {
    // The coroutine's stack is the part of the game stack region below stackTop that the
    // engine's stacks leave free.
    uint8_t* lo = gGameStackBase + GAME_STACK_TASK_SIZE * GAME_STACK_TASK_COUNT + GAME_STACK_MAIN_TASK_SIZE;
    gGameEntry = entry;
    CtxMake(&gContexts[contextIndex], lo, size_t(stackTop - lo), GameContextEntry, nullptr);
}

void LoopSetGameEntry(void (*entry)()) { gRegisteredEntry = entry; }

// With two contexts, flipping the index picks the other. It changes before CtxSwitch because the
// code after that call waits until something switches back.
void GameTaskSwitch() {
    int from = gRunningContext;
    gRunningContext ^= 1;
    CtxSwitch(&gContexts[from], &gContexts[gRunningContext]);
}

// Must run on the game coroutine, so that the switch lands in the driver, which sees the code and
// leaves its step loop. If resumed, it hands control back again.
void GameQuitLoop() {
    for (;;) {
        gQuitCode = -1;
        GameTaskSwitch();
    }
}

void FatalStop() { GameQuitLoop(); }

void TimerStart() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    gTimerPeriod = 1.0 / double(f.QuadPart);
    gTimerStartCount = CounterNow();
    gSkipLevel = 1;
    gSkipStreak = 0;
    gDiskReadBytes = 0;
}

double (*gTimerSecondsSource)() = nullptr;

double TimerSeconds() {
    if (gTimerPeriod == 0.0) TimerStart();
    if (gTimerSecondsSource) return gTimerSecondsSource();
    return double(CounterNow() - gTimerStartCount) * gTimerPeriod;
}

// ms is how far the frame is ahead of schedule, negative when late. The level rises on every
// second late frame in a row, as the one between only clears the streak: three frames at -20 from
// level 1 give 2, 2, 3. It falls by one on each frame more than 22 ms early.
void AdaptFrameSkip(int ms) {
    if (ms < -16) {
        if (gSkipStreak > 0) {
            gSkipStreak = 0;
            return;
        }
        if (gSkipLevel < 8) ++gSkipLevel;
        gSkipStreak = 1;
    } else if (ms > 22) {
        if (gSkipLevel == 1) return;
        --gSkipLevel;
        gSkipStreak = -1;
    } else {
        gSkipStreak = 0;
    }
}

void PaceFrame(double frames, int mode) {
    gPaceTarget += frames;
    double now = TimerSeconds();
    // Target and clock are both in sixtieths of a second here. A target of 120.5 at 2.0 seconds is
    // half a frame ahead, so ms is 8 after rounding down.
    int ms = int(std::floor((gPaceTarget - now * 60.0) * 16.666666666666668));
    // More than a second out, the schedule is moved to the clock instead of being caught up frame
    // by frame. 59.04 frames is 984 ms, just inside the limit.
    if (ms > 1000) gPaceTarget = now * 60.0 + 59.04;
    else if (ms < -1000) gPaceTarget = now * 60.0;
    // Loading time does not count as lateness: the schedule restarts at now, and an ms of 0 keeps
    // AdaptFrameSkip from raising the level.
    if (gDiskReadBytes != 0) {
        gDiskReadBytes = 0;
        gPaceTarget = now * 60.0;
        ms = 0;
    }
    if (mode == 1) {
        if (gStageActive) gSkipLevel = 2;
        else AdaptFrameSkip(ms);
    } else if (mode == 2) {
        AdaptFrameSkip(ms);
    }
    bool windowed = !gApp || gApp->windowed;
    // In full screen at 60 Hz the presentation interval paces the loop; any other display
    // (120 or 144 Hz, or no vsync) is paced by sleeping.
    if (mode != 0 || windowed || frames > 1.0 || !compat::PresentPacesAt60Hz()) {
        // What the 80 ms cap cuts off stays in gPaceTarget for later frames: 200 ms ahead sleeps
        // 80 now.
        if (ms > 2) Sleep(DWORD(ms < 80 ? ms : 80));
    }
}

void FpsStatsUpdate(int steps) {
    gTotalGameSteps += uint64_t(steps);
    gFramesThisSecond += 1;
    gStepsThisSecond += steps;
    double now = TimerSeconds();
    double elapsed = now - gLastStatsTime;
    if (elapsed > 1.0) {
        gFps = float(gFramesThisSecond / elapsed);
        gStepsPerSecond = float(gStepsThisSecond / elapsed);
        gFramesThisSecond = gStepsThisSecond = 0;
        gLastStatsTime = now;
    }
}

double TimerService(int command) {
    auto& t = gAppTimer;
    if (!t.initialised) {
        t.initialised = true;
        LARGE_INTEGER f;
        t.usingQpf = QueryPerformanceFrequency(&f) && f.QuadPart > 0;
        t.ticksPerSec = t.usingQpf ? double(f.QuadPart) : 1000.0;
    }
    double now = t.usingQpf ? double(CounterNow()) / t.ticksPerSec : double(timeGetTime()) * 0.001;
    // While stopped, the clock reads as the moment of the stop, except for the two commands that
    // need the running time.
    if (t.stopped && command != TIMER_START && command != TIMER_GETABSOLUTETIME) now = t.stopTime;
    switch (command) {
        case TIMER_RESET:
            t.baseTime = now;
            t.lastElapsed = now;
            t.stopTime = 0.0;
            t.stopped = false;
            return 0.0;
        case TIMER_START:
            // Moving the base by the length of the pause hides it from the application time: base
            // 10, stopped at 15 and started at 18, gives base 13, and the time goes on from 5.
            if (t.stopped) t.baseTime += now - t.stopTime;
            t.stopTime = 0.0;
            t.lastElapsed = now;
            t.stopped = false;
            return 0.0;
        case TIMER_STOP:
            if (!t.stopped) {
                t.stopTime = now;
                t.lastElapsed = now;
                t.stopped = true;
            }
            return 0.0;
        case TIMER_ADVANCE:
            t.stopTime += 0.1;
            return 0.0;
        case TIMER_GETABSOLUTETIME:
            return now;
        case TIMER_GETAPPTIME:
            return now - t.baseTime;
        case TIMER_GETELAPSEDTIME: {
            double e = now - t.lastElapsed;
            t.lastElapsed = now;
            return e;
        }
        default:
            return -1.0;
    }
}

void DetectCpu() {
    unsigned eax = 1, ebx = 0, ecx = 0, edx = 0;
    asm volatile("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
    gCpuHasSse = (edx >> 25) & 1;
}

HRESULT AppOneTimeInit(D3DApp*) {
    if (gOneTimeDone) return S_OK;
    gPresentedFrames = 0;
    TimerStart();
    DetectCpu();
    // Only the first character of the value counts, and an unknown one changes nothing. Mode 2
    // makes AppRenderFrame skip PaceFrame.
    if (const char* v = FindOption("-vsync=")) {
        switch (v[0]) {
            case '1': case 'V': case 'v': gVsyncMode = 1; break;
            case '2': case 'N': case 'n': gVsyncMode = 2; break;
            case 'S': case 's': gVsyncMode = 3; gAdaptiveMode = 2; break;
            default: break;
        }
    }
    RenderInit();
    TextureTableInit();
    FontTexturesBuild();  // the three built-in font pages
    SidePanelInit();
    gOneTimeDone = true;
    return S_OK;
}

HRESULT AppFrameMove(D3DApp* app) {
    gPresentedFrames += 1;
    // No step runs while the key is held, because this does not return; input is read again every
    // 100 ms to notice the release.
    for (;;) {
        app->ops->readInput(app);
        PadProcess(&gPadRecord[0], 0);
        PadProcess(&gPadRecord[1], 1);
        // SysRq (or the key with scan code 0x54) freezes the game while it is held.
        if (!KeyboardKeyHeld(0xB7) && !KeyboardKeyHeld(0x54)) break;
        Sleep(100);
    }
    return S_OK;
}

int FrameStepCount() {
    int steps = gAdaptiveMode != 0 ? gSkipLevel : 1;
    if (gGameSpeed == 200) steps *= 2;
    if (gStepCountOverride >= 2) steps = gStepCountOverride;
    return steps;
}

// A step counts for at least one frame: weight 100 gives 0.95, raised to 1.0, while 200 gives 1.9.
double StepFrameTime(int weight) {
    double w = weight != 0 ? weight * 0.0095 : 1.0;
    return w > 1.0 ? w : 1.0;
}

// Balances the doubling in FrameStepCount: at speed 200 two steps of 1.0 become one frame of time,
// while at 50 one step lasts two.
double FrameTimeForSpeed(double frames) {
    if (gGameSpeed == 50) return frames * 2.0;
    if (gGameSpeed == 200) return frames * 0.5;
    return frames;
}

HRESULT AppRenderFrame(D3DApp* app) {
    IDirect3DDevice8* dev = app->device;
    if (RenderDevice() != dev) RenderDeviceSet(dev);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, gRenderClearColour, 1.0f, 0);
    dev->BeginScene();
    RenderFramePrepare();
    int steps = FrameStepCount();
    double frameTime = 0.0;
    // A frame the device skips (logic-only runs) has no draw step for the renderer: its last
    // step builds no records and draws nothing, as every step before it, while the game
    // still sees its draw step.
    const bool drawn = compat::FrameDrawn();
    // PaceFrame clears this counter, but not when pacing is off, so a load is recognised by a
    // change during the frame, not by a non-zero count.
    const uint32_t diskAtStart = gDiskReadBytes;
    for (int i = 0; i < steps; ++i) {
        gDrawStep = i == steps - 1;
        if (gPreStepHook) gPreStepHook();
        RenderStepPrepare(gDrawStep && (drawn || gRecordsWhenUndrawn));
        // The step that creates the coroutine does not enter it and adds no frame time; the game's
        // first code runs in the step after.
        if (!gGameContextCreated) {
            GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1,
                           gRegisteredEntry ? gRegisteredEntry : GameQuitLoop);
            gGameContextCreated = 1;
        } else {
            // The driver is context 0, so the flip in GameTaskSwitch selects the game. The call
            // returns when the game switches out.
            gRunningContext = 0;
            GameTaskSwitch();
            frameTime += StepFrameTime(gFrameWeight);
            gFrameWeight = 0;
        }
        if (gGameStepDoneHook) gGameStepDoneHook();
        DrawFrameOutput();
        if (gDrawStep && !drawn) TextQueueDrop();
        if (gPostStepHook) gPostStepHook();
        RenderStepEnd();
        if (gQuitCode != 0) break;
    }
    dev->EndScene();
    if (gQuitCode != 0) return gQuitCode;
    SoundUpdateFades();
    frameTime = FrameTimeForSpeed(frameTime);
    // A frame that loaded has left the load's buffers freed behind it: their memory goes back
    // to the system once the frame is out (the frame is slow already and not paced).
    const bool loaded = gDiskReadBytes != diskAtStart;
    if (gVsyncMode != 2 && !gPacingOff) PaceFrame(frameTime, gAdaptiveMode);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    if (loaded) compat::ReleaseFreedMemory();
    // The schedule starts from the first Present, so the time startup took is not held against the
    // frames that follow.
    if (!gFirstPresented) {
        gFirstPresented = true;
        if (gTimerPeriod == 0.0) TimerStart();
        gPaceTarget = double(CounterNow() - gTimerStartCount) * gTimerPeriod * 60.0;
    }
    FpsStatsUpdate(steps);
    return S_OK;
}

int AppRunGame() {
    static D3DApp app;
    AppInit(&app, &kAppOps);
    std::memset(&gPadRecord[0], 0, sizeof gPadRecord[0]);
    std::memset(&gPadRecord[1], 0, sizeof gPadRecord[1]);
    // The stack must exist before the platform loop runs, since AppRenderFrame works out the
    // coroutine's stack top from it.
    if (!gGameStackBase) gGameStackBase = MapGameStackRegion();
    if (!gGameStackBase) return -1;
    if (FAILED(app.ops->create(&app))) return -1;
    app.ops->run(&app);
    return 0;
}
