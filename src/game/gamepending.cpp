#include "src/game/gamepending.h"

#include "src/demo/demo.h"
#include "src/sys/tgafonts.h"
#include "src/title/title.h"

#include "src/game/start.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

int GamePendingRefusals = 0;
void (*GameRenderHook)() = nullptr;

void GamePendingRefuse(const char* what, const char* function, int line) {
    ++GamePendingRefusals;
    krAssertFailed(what, function, "gamepending", line);
}

void PendingEffectInit() { GAME_PENDING("EffectInit"); }
void PendingEffectUpdateMasked(uint32_t) { GAME_PENDING("EffectUpdateMasked"); }
void PendingFadeReset() { GAME_PENDING("fade reset"); }
void PendingFadeCreate() { GAME_PENDING("fade object"); }
void PendingFadeDestroy() { GAME_PENDING("fade object"); }
void PendingFadeStart(int, int, float) { GAME_PENDING("fade"); }
void PendingStageEnemiesReset() { GAME_PENDING("enemy and effect pools"); }
void PendingStageEnemiesRelease() { GAME_PENDING("enemy and effect pools"); }
void PendingTekiHunterWave(int) { GAME_PENDING("TekiHunterWave"); }
void PendingTekiRemoveById(uint32_t) { GAME_PENDING("enemy removal by id"); }
void PendingCounterResetAll() { GAME_PENDING("CounterResetAll"); }
void PendingZakoRelease() { GAME_PENDING("small-enemy release"); }
void PendingJikiGameStart() { GAME_PENDING("JikiGameStart"); }
void PendingJikiInit() { GAME_PENDING("JikiInit"); }
void PendingJikiStart(int) { GAME_PENDING("JikiStart"); }
void PendingJikiDemoUpdate(int) { GAME_PENDING("demo update handler"); }
void PendingJikiCollisionStep(int) { GAME_PENDING("JikiCollisionStep"); }
void PendingJtamaSweep() { GAME_PENDING("JtamaSweep"); }
void PendingJtamaSweepBullets() { GAME_PENDING("JtamaSweepBullets"); }
void PendingJtamaReset() { GAME_PENDING("player-shot pool"); }
void PendingItemReset() { GAME_PENDING("items"); }
void PendingItemDestroy() { GAME_PENDING("item object"); }
void PendingPlayerObjectsDestroy() { GAME_PENDING("player objects"); }
void PendingJikiHighTensionKillMark() { GAME_PENDING("JikiHighTensionKillMark"); }
void PendingJikiHoldAll() { GAME_PENDING("player hold"); }
void PendingJikiReleaseAll() { GAME_PENDING("player release"); }
void PendingTensionTableBuild(int) { GAME_PENDING("tension table"); }
void PendingReplayStageStart(int) { GAME_PENDING("replay stage start"); }
void PendingReplayStop() { GAME_PENDING("replay stop"); }
int PendingReplayLoad() {
    GAME_PENDING("replay load");
    return -1;
}
bool PendingReplayPlaying() {
    GAME_PENDING("replay player");
    return false;
}
void PendingReplayStateReset() { GAME_PENDING("replay player reset"); }
void PendingReplaySpeedReset() { GAME_PENDING("replay speed level"); }
void PendingStageResultsReset() { GAME_PENDING("stage-clear results"); }
void PendingStageResultsRelease() { GAME_PENDING("stage-clear results"); }
void PendingPlayResultFill() { GAME_PENDING("play result"); }
void PendingPlayResultRunReset() { GAME_PENDING("play result flags"); }
void PendingScorePopReset() { GAME_PENDING("score pop-ups"); }
void PendingScorePopRelease() { GAME_PENDING("score pop-ups"); }
void PendingSectionRecordFlagsSet() { GAME_PENDING("per-section record flags"); }
void PendingBgExit() { GAME_PENDING("bgExit"); }
void PendingDemoStageEnd() { DemoStageEnd(); }
void PendingDemoGlyphCacheClear() { TgaFontClear(); }
void PendingStartupLogo() { TitleLogoSequence(); }
void PendingGalleryRun() { GAME_PENDING("gallery"); }
void PendingPracticeSnapshot() { GAME_PENDING("practice records snapshot"); }
void PendingGameResourcesRelease() { GameResourcesReleaseIfLoaded(); }
void PendingCharacterSelectApply() { GAME_PENDING("CharacterSelectApply"); }
void PendingSelectChoiceRemember() { GAME_PENDING("select choice"); }
void PendingSelectChoiceRestore() { GAME_PENDING("select choice"); }
void PendingRankingPageReset(int) { GAME_PENDING("ranking pages"); }
void PendingTitleNoticeClear() { TitleMenuNotice = 0; }

// ---- scene rows whose screens are not built yet ----
int DebugStart() { return SceneRefuse(SCENE_DEBUG); }
int ModelTestStart() { return SceneRefuse(SCENE_MODEL_TEST); }
int Stage1Entry() { return SceneRefuse(SCENE_STAGE1); }
int Stage2Entry() { return SceneRefuse(SCENE_STAGE2); }
int Stage3Entry() { return SceneRefuse(SCENE_STAGE3); }
int Stage4Entry() { return SceneRefuse(SCENE_STAGE4); }
int Stage5Entry() { return SceneRefuse(SCENE_STAGE5); }
int HighScoreEntry() { return SceneRefuse(SCENE_HIGHSCORE); }
int CharacterSelectEntry() { return SceneRefuse(SCENE_CHARACTER_SELECT); }
int GameResultEntry() { return SceneRefuse(SCENE_RESULT); }
int TutorialEntry() { return SceneRefuse(SCENE_TUTORIAL); }
int EndingEntry() { return SceneRefuse(SCENE_ENDING); }
int StaffRollEntry() { return SceneRefuse(SCENE_STAFF_ROLL); }
int DebugStageSelect() { return SceneRefuse(SCENE_DEBUG_STAGE); }
int EndingEasyEntry() { return SceneRefuse(SCENE_ENDING_EASY); }
int StoryRecollect() { return SceneRefuse(SCENE_STORY); }
int IrPasswordEntry() { return SceneRefuse(SCENE_IR_PASSWORD); }
int PracticeModeEntry() { return SceneRefuse(SCENE_PRACTICE); }
int ReplayEntry() { return SceneRefuse(SCENE_REPLAY); }
