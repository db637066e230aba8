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
void PendingFadeStart(int frames, int level, float speed);  // a fade of the picture
void PendingStageEnemiesReset();   // bullet pool, enemy list and ids, enemy object, effects,
                                   // particles, sparks, noise, bullet/explosion graphics, flashes
void PendingStageEnemiesRelease(); // the same subsystem's objects and graphics at stage end
void PendingTekiRemoveById(uint32_t id);
void PendingZakoRelease();         // pending spawns removed, the small-enemy models freed
// ---- player ships ----
void PendingJikiDemoUpdate(int player);  // the character's demo update as update handler
void PendingJikiCollisionStep(int player);
void PendingJtamaSweep();          // player shots against enemies and shootable bullets
void PendingJtamaReset();          // the player-shot pool
void PendingItemReset();
void PendingItemDestroy();         // the item object
void PendingPlayerObjectsDestroy();  // player and player-shot objects at stage end
void PendingJikiHoldAll();         // cancel every attack, hold the players
void PendingJikiReleaseAll();      // 1 frame invulnerable, unfrozen, players-held flag clear
// ---- replays, results, pop-ups, records ----
void PendingReplayStageStart(int replayMode);  // attract load / playback start / recording
int PendingReplayLoad();           // the chosen replay: 0 or the loader's error
bool PendingReplayPlaying();
// ---- stage contents, story demo ----
// ---- front end ----
void PendingGalleryRun();
void PendingPracticeSnapshot();
void PendingTitleNoticeClear();
extern void (*GameRenderHook)();   // the front end's render hook, null when none

// The stages whose rows are built: a game ends after the last of them (the rows of stages 4 and
// 5 refuse), so NORMAL and EXTREME reach the ending and the staff roll after stage 3.
constexpr int GAME_STAGES_BUILT = 3;
