// Contract: the frame loop's services to the engine and the game.
//
// The platform's frame driver (win/src/frame.h) runs the game as a coroutine on a stack
// region of its own and switches into it once per game step. What the engine and the game may
// use of that loop is declared here and nowhere else: the stack region the engine's tasks live
// in, the switch back to the frame loop, the fatal stop, and the words the game leaves for the
// loop (frame weight, game speed, stage flag) or reads from it (draw-step flag, disk-read
// count). The loop reaches the game only through the game entry registered here.
#pragma once
#include <cstddef>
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

// Words the frame loop reads once per frame or step (written by the game and the input layer).
extern int gFrameWeight;        // frame-time weight in percent left by the game on a draw step (0: none)
extern int gGameSpeed;          // game speed in percent: 100, 50 or 200
extern uint8_t gStageActive;    // 1 while a stage scene runs
extern int gDrawStep;           // 1 on the last game step of a presented frame (its packets are drawn)
extern uint32_t gDiskReadBytes; // bytes read from disk since the last presented frame

// ---- hook: the game entry ----
// The body of the game coroutine, entered on the first game step and switched into on every
// later one; it must never return. The program registers it before the frame loop starts
// (WinMain); without one, the first step stops the game (quit code -1).
void LoopSetGameEntry(void (*entry)());

// Seconds of real time since the frame loop's timer started. For measuring only (a replay's
// recorded play time, statistics): it must never steer the game, or replays would not replay.
double TimerSeconds();
