// The frame driver: the platform's frame loop, its timer, pacing and frame skip. It runs the
// game coroutine registered through the loop contract (win/api/loop.h, included here); only
// the platform, the program and the tests use the rest of this header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "win/api/loop.h"
#include "win/compat/wintypes.h"

// Words the frame loop reads besides the loop services (the replay fast-forward writes them).
extern int gStepCountOverride;  // replay fast-forward: steps per presented frame when 2 or more
extern uint8_t gPacingOff;      // replay fast-forward: no pacing while set
extern void (*gPostStepHook)(); // called after each game step when set (tests, the headless runner)
// Measuring the game step alone (benchmarks): called, when set, before each step is prepared
// and as soon as the game hands the step back, before its records are drawn.
extern void (*gPreStepHook)();
extern void (*gGameStepDoneHook)();
// Measuring: a frame the device skips (logic-only runs) still builds its draw step's records,
// as a drawn frame would; the device draws none of them.
extern uint8_t gRecordsWhenUndrawn;

// ---- the frame driver's own parts ----
struct D3DApp;

// Application timer commands.
enum TimerCommand { TIMER_RESET = 0, TIMER_START = 1, TIMER_STOP = 2, TIMER_ADVANCE = 3,
                    TIMER_GETABSOLUTETIME = 4, TIMER_GETAPPTIME = 5, TIMER_GETELAPSEDTIME = 6 };

int AppRunGame();
HRESULT AppOneTimeInit(D3DApp* app);
HRESULT AppFrameMove(D3DApp* app);
HRESULT AppRenderFrame(D3DApp* app);

void GameTaskCreate(uint8_t* stackTop, int contextIndex, void (*entry)());
[[noreturn]] void GameQuitLoop();

// Game steps of the next presented frame: the skip level in the adaptive modes, else 1;
// doubled at game speed 200; the replay fast-forward override when it is 2 or more.
int FrameStepCount();
// Frames of time one game step counts for, from the weight in percent the game left (0: none).
double StepFrameTime(int weight);
// A presented frame's time in frames at the current game speed.
double FrameTimeForSpeed(double frames);

void TimerStart();
// TimerSeconds (win/api/loop.h): seconds since TimerStart.
// A runner without pacing may give the time itself (the headless runner counts game steps at
// 60 a second), so what is measured in seconds (the recording rate, the frame statistics)
// does not depend on how busy the machine is. Null: the performance counter.
extern double (*gTimerSecondsSource)();
void PaceFrame(double frames, int adaptiveMode);
void AdaptFrameSkip(int msAhead);
void FpsStatsUpdate(int steps);
double TimerService(int command);
void DetectCpu();

// Frame-skip and pacing state.
extern int gSkipLevel;        // 1..8
extern int gSkipStreak;       // -1, 0 or 1
extern int gAdaptiveMode;     // 0 off, 1 "FrameSkip" configuration, 2 "-vsync=slow"
extern int gVsyncMode;        // 0 none given, 1, 2 "no", 3 "slow"
extern double gPaceTarget;    // target time in frames
extern double gTimerPeriod;   // seconds per counter tick (0 before TimerStart)
extern int64_t gTimerStartCount;
extern int gCpuHasSse;
extern uint32_t gPresentedFrames;  // presented-frame counter (incremented by the input read)
extern float gFps, gStepsPerSecond;
extern uint64_t gTotalGameSteps;
extern int gFramesThisSecond, gStepsThisSecond;
extern double gLastStatsTime;
extern int gGameContextCreated;
extern int gRunningContext;
