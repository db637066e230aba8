// Boss-fight services of the game flow and the item code that the bosses call, as minimal
// stand-ins until their owners (the stage services, the HUD, the items) exist: the boss fight
// flag and time limit, the end of a fight, hit-point scaling, the boss gauge and time-limit
// display as plain records, the kill drop. Main thread only.
#pragma once
#include <cstdint>

// The boss fight flag: the time limit counts down only while it is set.
extern int GameBossTimerRun;
// Frames left of the boss time limit (each boss writes its limit at creation).
extern int GameBossTimeLimit;
// One frame of the limit: counts down while the fight flag is set and frames are left.
void GameBossTimerStep();
// True when the limit has run out while a player in play still has lives.
bool GameBossTimeUp();
// End of a boss fight: clears the fight flag, resets the counter bullets and vibrates 40 frames.
// Idempotent: only the first call after a time-limit display was created does anything, so a
// boss whose kill and leaving both end the fight ends it once.
void GameBossEnd();
extern int GameBossEndCount;  // fights ended (tests read it)
// base x hit-point factor >> 8, x 70 / 100 on EASY (truncated), at least 1.
int GameHpScale(int base);

// The segmented boss gauge: active while shown, its segment values and the value shown.
constexpr int HUD_GAUGE_SEGMENTS = 8;
struct HudBossGaugeRecord {
    int active;
    int segments;
    int segment[HUD_GAUGE_SEGMENTS];
    int value;
};
extern HudBossGaugeRecord HudBossGauge;
void HudBossGaugeCreate(int segments, const int* values);
void HudBossGaugeValue(int value);
void HudBossGaugeFree();
// The boss time-limit display: state 0 none, 1 shown, 2 closing (the boss writes 2 and frames 0
// when it goes; the display then fades out and frees itself).
struct HudBossTimerRecord {
    int state;
    int frames;
};
extern HudBossTimerRecord HudBossTimer;
HudBossTimerRecord* HudBossTimerCreate();
// Closes the display when one is shown.
void HudBossTimerClose();

// Ten items at (x, y) for the killer (item code pending: counted in JikiPending's item drops).
void ItemDropEnemyKill(int32_t x, int32_t y);
// Items on the field (the bosses wait at their end until none is left); 0 until items exist.
int ItemActiveCount();
