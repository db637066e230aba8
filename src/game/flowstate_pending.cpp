// Minimal stand-ins of game-flow state and the game sound wrappers that the effect code calls,
// until the game flow's own definitions take their place (each keeps the contract written in
// game.h; the game flow owns them).
#include "src/game/game.h"

#include "win/src/sound.h"
#include "win/src/soundsys.h"

#include "src/korun/krdeterm.h"

KROBJECT* BgCamera = nullptr;
uint8_t GameSoundMuted = 0;
uint8_t GameReplayFastForward = 0;
int GameStageNumber = 1;
uint8_t GameVibrateOption = 0;

namespace {
int sBgmNumber = -1;
bool Silent() { return GameSoundMuted || GameReplayFastForward; }
}  // namespace

uint8_t GameCreditEntry[2] = {0, 0};
int GameCreditEntryState(int player) { return player == 0 || player == 1 ? GameCreditEntry[player] : 0; }

void GameSoundPlay(uint32_t id) {
    if (!Silent()) SoundPlay(id);
}
void GameBgmOpen(int music) {
    sBgmNumber = music;
    if (!Silent()) BgmOpen(music);
}
// The title plate of the music belongs to the game flow's HUD; only the music starts here.
void GameBgmPlay() {
    if (!Silent() && sBgmNumber >= 0) BgmPlay();
}
// Stops and releases music stream 0.
void GameBgmStop() {
    if (!Silent()) StreamRelease(0);
}
void GameBgmLevelSet(int level) {
    if (!Silent()) BgmSetLevel(level);
}
void GameBgmFade(int level, int ms) {
    if (!Silent()) BgmFade(ms, level);
}

#include "src/game/coord.h"
#include "src/korun/krobject.h"

uint8_t SceneSetupFlag = 0;
uint8_t GameAbortRequest = 0;
uint8_t GameStoryDemoOff = 0;
int GameSystemState = 0;
int GameDemoPlayWord = 0;
void (*GameStageEndFrameFunc)() = nullptr;
uint32_t* GameReplayWritePtr = nullptr;
uint32_t GameReplayNarrationLast = 0;
uint32_t GameReplayNarrationRecorded = 0;

void GameSceneRelease() {
    for (KROBJECT** o : {&SceneCamera, &SceneLightKey, &SceneLightFill}) {
        if (*o) krObjectDestroy(*o);
        *o = nullptr;
    }
    SceneSetupFlag = 0;
}
