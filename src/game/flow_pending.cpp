// Game-flow state and services that the effects, enemies and bullets read, until the stage
// services own them. The words are plain state; the sound wrappers play through the platform;
// the services whose owners are not built refuse with a soft assertion.
#include "src/game/game.h"

#include "src/korun/krassert.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

KROBJECT* BgCamera = nullptr;
uint8_t GameSoundMuted = 0;
uint8_t GameReplayFastForward = 0;
int GameStageNumber = 1;
uint8_t GameVibrateOption = 0;

uint8_t GameCreditEntry[2] = {0, 0};
int GameCreditEntryState(int player) { return player == 0 || player == 1 ? GameCreditEntry[player] : 0; }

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

namespace {
int sBgmNumber = -1;
}  // namespace

int GameSoundPlay(uint32_t soundId) {
    GameSoundLastId = soundId;
    ++GameSoundCalls;
    return GameSoundMuted ? 0 : SoundPlay(soundId);
}
void GameBgmOpen(int music) {
    sBgmNumber = music;
    if (!GameSoundMuted) BgmOpen(music);
}
// The title plate of the music belongs to the game flow's HUD; only the music starts here.
void GameBgmPlay() {
    if (!GameSoundMuted && sBgmNumber >= 0) BgmPlay();
}
// Stops and releases music stream 0.
void GameBgmStop() {
    if (!GameSoundMuted) StreamRelease(0);
}
void GameBgmLevelSet(int level) {
    if (!GameSoundMuted) BgmSetLevel(level);
}
void GameBgmFade(int level, int ms) {
    if (!GameSoundMuted) BgmFade(ms, level);
}

GameInputWords GameInput[2];
int GameReplayMode = 0;
uint32_t GameFlags = 0;
int GameSectionNumber = 0;
int GameContinuedFlag = 0;
int GameContinueOption = 1;
int GameNoContinue = 0;
int GameFreePlay = 1;
int GameCredits = 0;
int GamePracticeKeepLives = 0;
int GameAutoFireOption = 1;
int GameJoinRecords = 0, GameContinueRecords = 0;
void GameJoinRecord(int chara, int type, int player) {
    (void)chara, (void)type, (void)player;
    ++GameJoinRecords;
}
void GameContinueRecord(int type, int chara) {
    (void)type, (void)chara;
    ++GameContinueRecords;
}
