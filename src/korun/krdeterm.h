// Game-logic sources include this header LAST, after every other include. It turns the calls
// that would make a replay diverge (the C library's generators, wall-clock and process clocks,
// the platform's tick counters) into compile errors in that source. Game logic draws random
// numbers only through krRand and measures time only in frames.
#pragma once
#include <cstdlib>
#include <ctime>

#pragma GCC poison rand srand rand_r random srandom drand48 erand48 lrand48 srand48
#pragma GCC poison time clock gettimeofday clock_gettime
#pragma GCC poison timeGetTime GetTickCount QueryPerformanceCounter SDL_GetTicks SDL_GetPerformanceCounter

// The build's floating-point flags (the top-level CMakeLists.txt) reach every game-logic source:
// fast maths in any part would make the same inputs give other results on another build.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "game logic is built without fast maths (VK_DETERMINISM_FLAGS)"
#endif
