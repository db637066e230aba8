// Pending game-flow words and services read by the enemy and bullet code, until the stage
// services own them. The words are plain state; the services refuse with a soft assertion.
#include "src/game/game.h"

#include "src/korun/krassert.h"
#include "win/src/sound.h"

#include "src/korun/krdeterm.h"

static const RankFactorRow kNormalRankRow = {256, 256};

int GameMode = GAME_MODE_NORMAL;
int GameTutorialInput = 0;
uint32_t BombActiveBits = 0;
const RankFactorRow* GameRankFactors = &kNormalRankRow;
int BulletSizeFactor = 256;
int GameCounterPattern = 0;
uint32_t DevFlags = 0;

uint32_t GameSoundLastId = 0;
int GameSoundCalls = 0;

int GameSoundPlay(uint32_t soundId) {
    GameSoundLastId = soundId;
    ++GameSoundCalls;
    return SoundPlay(soundId);
}

void ScorePopupMultiplier(int32_t x, int32_t y, int multiplier) {
    (void)x, (void)y, (void)multiplier;
    KRASSERT(!"ScorePopupMultiplier: score pop-ups pending");
}

void ScorePopupMultiplierSmall(int32_t x, int32_t y, int multiplier) {
    (void)x, (void)y, (void)multiplier;
    KRASSERT(!"ScorePopupMultiplierSmall: score pop-ups pending");
}

void PadVibrate(int frames) {
    (void)frames;
    KRASSERT(!"PadVibrate: vibration requests pending");
}
