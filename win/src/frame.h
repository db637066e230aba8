// The frame loop's side of the game coroutine, as the engine and the game see it.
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
