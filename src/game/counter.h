// Counter bullets (EXTREME only): the 64 boss counter records that fire escalating volleys at a
// player who keeps hitting a boss, and the burst that a destroyed enemy fires at its killer.
// Every function does nothing outside game mode 2. Main thread only.
#pragma once
#include <cstdint>

struct CounterRecord {
    int32_t idle, level, armed, timer, volley, spread, pattern;
};
constexpr int COUNTER_RECORDS = 64;
extern CounterRecord CounterTable[COUNTER_RECORDS];

void CounterReset(int index);
void CounterResetAll();
void CounterArm(int index);
void CounterFireStep(int32_t x, int index, int32_t y);
void CounterOnKill(int32_t x, int32_t y, int count);
void CounterKillFire(int count, int32_t x, int32_t y, int player);
// The volleys (kind 3 bullets aimed at the chosen player).
void CounterAimedSpread(int32_t x, int32_t y, int n);
void CounterRandomAim(int range, int32_t x, int32_t y, int n);
void CounterWideningAim(int spread, int32_t x, int32_t y, int n);
