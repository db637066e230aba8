// The frame loop's side of the game coroutine, as the engine and the game see it.
#pragma once
#include <cstddef>

#include "win/compat/wintypes.h"
#include <cstdint>

// The game stack region: four engine task stacks at its base, then the top-level game task's
// stack, then the game coroutine's own stack at the top. One block, published at start-up.
constexpr size_t GAME_STACK_TASK_SIZE = 256 * 1024;       // each of the four engine tasks
constexpr size_t GAME_STACK_TASK_COUNT = 4;
constexpr size_t GAME_STACK_MAIN_TASK_SIZE = 256 * 1024;  // the top-level game task
constexpr size_t GAME_STACK_COROUTINE_SIZE = 512 * 1024;  // the game frame loop itself
constexpr size_t GAME_STACK_REGION_SIZE =
    GAME_STACK_TASK_SIZE * GAME_STACK_TASK_COUNT + GAME_STACK_MAIN_TASK_SIZE + GAME_STACK_COROUTINE_SIZE;

// Base (lowest address, 16-byte aligned) of the game stack region; null before AppRunGame.
extern uint8_t* gGameStackBase;

// Quit code: 0 normally, -1 once a fatal stop was requested (stays -1).
extern int gQuitCode;

// Switches from the running context to the other one (frame loop <-> game coroutine).
// Game code calls it only from the game coroutine's own context.
void GameTaskSwitch();

// Ends the game from any depth of game code: answers every later switch with quit code -1.
[[noreturn]] void FatalStop();

// Inputs the frame loop reads once per frame or step (written by the game and the input layer).
extern int gFrameWeight;        // frame-time weight in percent left by the game on a draw step (0: none)
extern int gGameSpeed;          // game speed in percent: 100, 50 or 200
extern uint8_t gStageActive;    // 1 while a stage scene runs
extern int gStepCountOverride;  // replay fast-forward: steps per presented frame when 2 or more
extern uint8_t gPacingOff;      // replay fast-forward: no pacing while set
extern int gDrawStep;           // 1 on the last game step of a presented frame (its packets are drawn)
extern void (*gPostStepHook)(); // called after each game step when set
extern uint32_t gDiskReadBytes; // bytes read from disk since the last presented frame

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
double TimerSeconds();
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
