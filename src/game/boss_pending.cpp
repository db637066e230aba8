// Stand-ins for the boss-fight services of the game flow, the HUD and the items (see
// boss_pending.h). The flow words and records are plain state that works; the item drop is
// refused with a soft assertion and noted, as the other pending player services are.
#include "src/game/boss_pending.h"

#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

int GameBossTimerRun = 0;
int GameBossTimeLimit = 0;
int GameBossEndCount = 0;
HudBossGaugeRecord HudBossGauge;
HudBossTimerRecord HudBossTimer;

namespace {
bool sFightEnded = true;
}  // namespace

void GameBossTimerStep() {
    if (GameBossTimerRun && GameBossTimeLimit > 0) --GameBossTimeLimit;
}

bool GameBossTimeUp() { return GameBossTimeLimit <= 0 && (JikiIsInPlay(0) || JikiIsInPlay(1)); }

void GameBossEnd() {
    GameBossTimerRun = 0;
    if (sFightEnded) return;
    sFightEnded = true;
    ++GameBossEndCount;
    CounterResetAll();
    PadVibrate(40);
}

int GameHpScale(int base) {
    int v = int((int64_t(base) * GameRankFactors->hitPoints) >> 8);
    if (GameMode == GAME_MODE_EASY) v = v * 70 / 100;
    return v < 1 ? 1 : v;
}

void HudBossGaugeCreate(int segments, const int* values) {
    HudBossGauge = {};
    HudBossGauge.active = 1;
    HudBossGauge.segments = segments < 0 ? 0 : segments > HUD_GAUGE_SEGMENTS ? HUD_GAUGE_SEGMENTS : segments;
    for (int i = 0; i < HudBossGauge.segments; ++i) {
        HudBossGauge.segment[i] = values[i];
        HudBossGauge.value += values[i];
    }
}

void HudBossGaugeValue(int value) { HudBossGauge.value = value; }

void HudBossGaugeFree() { HudBossGauge.active = 0; }

HudBossTimerRecord* HudBossTimerCreate() {
    HudBossTimer = {1, 0};
    sFightEnded = false;
    return &HudBossTimer;
}

void HudBossTimerClose() {
    if (HudBossTimer.state != 1) return;
    HudBossTimer.state = 2;
    HudBossTimer.frames = 0;
}

void ItemDropEnemyKill(int32_t x, int32_t y) {
    (void)x, (void)y;
    ++JikiPending.itemDropCalls;
    JikiPending.itemDropCount += 10;
    KRASSERT(!"ItemDropEnemyKill: item code pending");
}

int ItemActiveCount() { return 0; }
