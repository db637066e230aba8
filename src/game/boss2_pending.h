// Boss-fight services of the game flow that the stage-2 bosses call, as minimal stand-ins until
// the game flow owns them (src/game/boss2_pending.cpp): the boss time limit and fight flag, the
// end of a fight, hit-point scaling, the boss gauge and time-limit display, and the two item
// calls of a boss kill. Each stand-in keeps the state its callers and the tests read.
#pragma once
#include <cstdint>

// The boss fight flag: the time limit counts down only while it is set.
extern int GameBossTimerRun;
// The boss time limit (frames left); each boss writes its limit at creation.
extern int GameBossTimeLimit;
// A boss's fight opens: the limit is set and the fight may end once more (GameBossEnd).
void GameBossBegin(int frames);
// One frame of the limit: counts down while the fight flag is set (the flow's frame update).
void GameBossTimerStep();
// True when the limit has run out while a player in play still has lives.
bool GameBossTimeUp();
// End of a boss fight: fight flag off, the high-tension mark, counters reset, vibration 40.
// Idempotent: a second call before the next GameBossBegin does nothing.
void GameBossEnd();
extern int GameBossEndCount;  // fights ended (the work done), for tests
// base x hit-point factor >> 8, x 70 / 100 on EASY, at least 1.
int GameHpScale(int base);

// The segmented boss gauge: live flag, segments and the value shown.
constexpr int HUD_GAUGE_SEGMENTS = 8;
struct HudBossGaugeState {
    int live;
    int segments;
    int32_t segment[HUD_GAUGE_SEGMENTS];
};
extern HudBossGaugeState HudBossGauge;
extern int32_t HudBossGaugeValue;
void HudBossGaugeCreate(int segments, const int32_t* values);
void HudBossGaugeFree();
// The boss time-limit display: state 0 none, 1 shown, 2 closing (fades out over 20 frames and
// is freed, back to 0).
struct HudBossTimerRecord {
    int state;
    int frames;
};
extern HudBossTimerRecord HudBossTimer;
HudBossTimerRecord* HudBossTimerCreate();
// Writes 2 with the frame counter 0 (the closing fade).
void HudBossTimerClose();
// One frame of the display (the flow's HUD update).
void HudBossTimerStep();

// 10 items at (x, y) for the killer and, in EXTREME, the counter burst of strength 20 at him.
void ItemDropEnemyKill(int32_t x, int32_t y);
// The number of items on the field (a boss waits at its end until it is 0).
int ItemActiveCount();
// Marks the section's x8 flag when the kill came at multiplier 8.
void JikiHighTensionKillMark();
