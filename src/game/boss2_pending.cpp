// Stand-ins for the game flow's boss-fight services (declared in src/game/boss2_pending.h)
// until the game flow owns them: plain state words the bosses and tests read. The item and
// high-tension calls refuse through the pending player services.
#include "src/game/boss2_pending.h"

#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

int GameBossTimerRun = 0;
int GameBossTimeLimit = 0;
int GameBossEndCount = 0;
namespace {
int sBossEnded = 1;  // no fight open
}

void GameBossBegin(int frames) {
    GameBossTimeLimit = frames;
    sBossEnded = 0;
}

void GameBossTimerStep() {
    if (GameBossTimerRun && GameBossTimeLimit > 0) --GameBossTimeLimit;
}

bool GameBossTimeUp() {
    // A limit of 0 counts as run out, but with nobody in play the answer is still false.
    if (GameBossTimeLimit > 0) return false;
    for (int i = 0; i < JIKI_SLOTS; ++i)
        if (JikiIsInPlay(i)) return true;
    return false;
}

void GameBossEnd() {
    if (sBossEnded) return;
    sBossEnded = 1;
    ++GameBossEndCount;
    GameBossTimerRun = 0;
    JikiHighTensionKillMark();
    CounterResetAll();
    PadVibrate(40);
}

int GameHpScale(int base) {
    // The product is taken in 64 bits before the shift. Base 1000 with a factor of 384 gives 1500,
    // and 1050 on EASY.
    int v = int(int64_t(base) * GameRankFactors->hitPoints >> 8);
    if (GameMode == GAME_MODE_EASY) v = v * 70 / 100;
    return v < 1 ? 1 : v;
}

HudBossGaugeState HudBossGauge;
int32_t HudBossGaugeValue = 0;

void HudBossGaugeCreate(int segments, const int32_t* values) {
    HudBossGauge = {};
    HudBossGauge.live = 1;
    // Clamped to 0..8, the size of the segment array. The values array must hold at least as many
    // entries as are kept; for 12 segments the first 8 are read.
    HudBossGauge.segments = segments < 0 ? 0 : segments > HUD_GAUGE_SEGMENTS ? HUD_GAUGE_SEGMENTS : segments;
    for (int i = 0; i < HudBossGauge.segments; ++i) HudBossGauge.segment[i] = values[i];
}
void HudBossGaugeFree() { HudBossGauge.live = 0; }

HudBossTimerRecord HudBossTimer;
HudBossTimerRecord* HudBossTimerCreate() {
    HudBossTimer = {1, 0};
    return &HudBossTimer;
}
void HudBossTimerClose() {
    // A close during the fade starts the 20 frames again.
    if (HudBossTimer.state == 0) return;
    HudBossTimer.state = 2;
    HudBossTimer.frames = 0;
}
void HudBossTimerStep() {
    // The frame count moves only in state 2, and the twentieth step after the close returns the
    // record to state 0.
    if (HudBossTimer.state == 2 && ++HudBossTimer.frames >= 20) HudBossTimer = {0, 0};
}

void ItemDropEnemyKill(int32_t x, int32_t y) {
    ItemDropOnKill(10, x, y, 0);
    // The player number is range-checked before it reaches JikiIsInPlay; outside the slots no
    // burst is fired.
    int p = HitContext.player;
    if (GameMode == GAME_MODE_EXTREME && p >= 0 && p < JIKI_SLOTS && JikiIsInPlay(p)) CounterKillFire(20, x, y, p);
}

int ItemActiveCount() { return 0; }

void JikiHighTensionKillMark() {}
