// Callees of the game flow that belong to subsystems not built yet (players, enemies and
// effects, replays and results, the stage background, the story demo, the front end). Each
// refuses with a soft assertion "not built: <callee>" and returns its neutral value; none
// pretends to work. Each names in its comment the operation it stands for; when that
// operation lands, its call replaces the body here.
#pragma once
#include <cstdint>

extern int GamePendingRefusals;  // refusals so far (the boot test tells them from real faults)
void GamePendingRefuse(const char* what, const char* function, int line);
#define GAME_PENDING(what) GamePendingRefuse("not built: " what, __func__, __LINE__)

// ---- enemies, bullets and effects ----
void PendingEffectInit();                   // EffectInit: rebuild the effect pool
void PendingEffectUpdateMasked(uint32_t m); // EffectUpdateMasked: step the records flagged m
void PendingFadeReset();                    // reset the fade and flash state
void PendingFadeCreate();                   // create the fade object
void PendingFadeDestroy();                  // destroy the fade object
void PendingFadeStart(int frames, int level, float speed);  // a fade of the picture
void PendingStageEnemiesReset();   // bullet pool, enemy list and ids, enemy object, effects,
                                   // particles, sparks, noise, bullet/explosion graphics, flashes
void PendingStageEnemiesRelease(); // the same subsystem's objects and graphics at stage end
void PendingTekiHunterWave(int n); // TekiHunterWave: 2n + 2 edge hunters
void PendingTekiRemoveById(uint32_t id);
void PendingCounterResetAll();     // CounterResetAll
void PendingZakoRelease();         // pending spawns removed, the small-enemy models freed
// ---- player ships ----
void PendingJikiGameStart();       // JikiGameStart
void PendingJikiInit();            // JikiInit: the players for the stage
void PendingJikiStart(int player); // JikiStart
void PendingJikiDemoUpdate(int player);  // the character's demo update as update handler
void PendingJikiCollisionStep(int player);
void PendingJtamaSweep();          // player shots against enemies and shootable bullets
void PendingJtamaSweepBullets();   // second-list shots cancel ordinary bullets
void PendingJtamaReset();          // the player-shot pool
void PendingItemReset();
void PendingItemDestroy();         // the item object
void PendingPlayerObjectsDestroy();  // player and player-shot objects at stage end
void PendingJikiHighTensionKillMark();
void PendingJikiHoldAll();         // cancel every attack, hold the players
void PendingJikiReleaseAll();      // 1 frame invulnerable, unfrozen, players-held flag clear
void PendingTensionTableBuild(int percent);
// ---- replays, results, pop-ups, records ----
void PendingReplayStageStart(int replayMode);  // attract load / playback start / recording
void PendingReplayStop();          // stop recording or playback
int PendingReplayLoad();           // the chosen replay: 0 or the loader's error
bool PendingReplayPlaying();
void PendingReplayStateReset();
void PendingReplaySpeedReset();    // the platform's replay speed level back to normal
void PendingStageResultsReset();
void PendingStageResultsRelease();
void PendingPlayResultFill();      // fill, rate and grade the play result
void PendingPlayResultRunReset();  // continue-used and stage-results bonus flags
void PendingScorePopReset();
void PendingScorePopRelease();
void PendingSectionRecordFlagsSet();
// ---- stage contents, story demo ----
void PendingJikiStageBegin();                // JikiStageBegin: the players' section start
void PendingStageResultRun(void (*frame)()); // StageResultRun: the stage-clear results screen
void PendingDemoStageEnd();        // the stage-end story demo
void PendingDemoGlyphCacheClear();
// ---- front end ----
void PendingStartupLogo();
void PendingGalleryRun();
void PendingPracticeSnapshot();
void PendingGameResourcesRelease();
void PendingCharacterSelectApply();
void PendingSelectChoiceRemember();
void PendingSelectChoiceRestore();
void PendingRankingPageReset(int mode);
void PendingTitleNoticeClear();
extern void (*GameRenderHook)();   // the front end's render hook, null when none
