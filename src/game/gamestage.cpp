// Stage services: the common stage start and end, the per-frame collision pass and common
// stage step, the rank factors and hit-point scaling, the boss time limit with its warning and
// hunter waves, the section, boss and game-over steps, and the game's sound wrappers.
#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/bg.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/gamehud.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/start.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/jtama.h"
#include "src/game/noise.h"
#include "src/game/particle.h"
#include "src/game/scenehelp.h"
#include "src/game/replaylive.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/media/mediaid.h"
#include "win/api/loop.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "win/api/sound.h"
#include "src/game/counter.h"
#include "src/game/gamepad.h"
#include "src/game/scorepop.h"
#include "src/game/stageresult.h"
#include "src/game/tekihelp.h"

#include "src/korun/krdeterm.h"

// Brackets a stage between GameStageStart, which takes archives, resets the pools and creates the
// objects, and GameStageEnd, which gives them back. In between, GameCollisionStep handles the hits
// and GameFrameUpdate feeds the input, counts the boss time down and updates the display. The
// boss, section and freeze steps open and close joining and hold or release the players.
// GameOverFlag silences the sound wrappers, and GameHuntersAllowed and GameWarningOn tie the boss
// timer to the continue handling.
int GameTutorialCharacter = 1;
GamePlayState gGamePlay;
GameFightState gGameFight;
GameInputWords GameInput[2] = {};
// Optional listener, called with the id just before GameSoundPlay plays it; null means none.
void (*GameSoundTap)(uint32_t id) = nullptr;
void (*GameHunterWave)(int n) = TekiHunterWave;
GameCounters gGameCounts = {0, 0, {0, 0}, 0, 0, 0, 0, 0, -1, 0};

namespace {
int gSavedGameMode = 0;  // the game mode the tutorial set-up replaced

// Also drops a running countdown, which JoinAllowed does not bring back.
void JoinNotAllowed() {
    CreditDisplayOn &= ~CREDIT_JOIN;
    CreditJoinCountdown = 0;
}
void JoinAllowed() { CreditDisplayOn |= CREDIT_JOIN; }

void PlayersRelease() {
    bool any = JikiSlot[0].message || JikiSlot[1].message;
    if (any) JikiReleaseAll();
}
}  // namespace

// Enemies are counted by walking the list, the rest from the pools' own counts. A pool whose
// object is gone counts as zero, so this also works between stages.
GameCounters GameCountsNow() {
    GameCounters c{};
    if (TekiObject)
        for (const TekiRecord* e = TekiList; e; e = e->next) ++c.enemies;
    c.enemyBullets = TamaObject ? TamaLiveCount : 0;
    c.playerShots[0] = JtamaLiveCount[0];
    c.playerShots[1] = JtamaLiveCount[1];
    c.effects = EffectObject ? EffectActiveCount() : 0;
    c.particles = ParticleObject ? ParticleActiveCount() : 0;
    return c;
}

// Copies only the live counts, field by field, so that traceRestart and bgPosition keep their
// values.
void GameCountsRefresh() {
    const GameCounters c = GameCountsNow();
    gGameCounts.enemies = c.enemies;
    gGameCounts.enemyBullets = c.enemyBullets;
    gGameCounts.playerShots[0] = c.playerShots[0];
    gGameCounts.playerShots[1] = c.playerShots[1];
    gGameCounts.effects = c.effects;
    gGameCounts.particles = c.particles;
}

// The throw has to unwind into StageAbortGuard, so stage code calling this must run beneath that
// guard.
void StageAbortCheck() {
    if (StageAbortFlag) throw StageAbort{};
}

// An aborted body yields 0; other exceptions pass through.
int StageAbortGuard(int (*body)()) {
    try {
        return body();
    } catch (const StageAbort&) {
        return 0;
    }
}

namespace {
// The game-wide archives a stage reads (bullets and their sounds, the game's pictures and
// voices). A game from the start screen has them open for its whole run (the game-wide resource
// set); a stage played without that set (the attract demo, a replay or a debug start from the
// title) opens them for its own run and frees them at its end, so the scene that ran the stage
// gets its counts back.
int gStageArchives[4] = {-1, -1, -1, -1};

void StageArchivesTake() {
    if (GameResourcesLoaded) return;
    const char* const names[4] = {KAR_TAMA_RS, KAR_TAMA_VO, KAR_GAME_RS, KAR_GAME_VO};
    // A slot of -1 means not held, so a repeated take does not open an archive twice.
    for (int i = 0; i < 4; ++i)
        if (gStageArchives[i] < 0) gStageArchives[i] = krFileArchiveLoad(names[i]);
}

// Frees only what StageArchivesTake opened; when the game-wide set was loaded, the slots are still
// -1 and nothing happens.
void StageArchivesGive() {
    for (int& a : gStageArchives) {
        if (a >= 0) krFileArchiveFree(a);
        a = -1;
    }
}

// The enemies' side of a stage: the bullet pool, the enemy list and ids, the enemy object, the
// effects, particles, sparks and noise, the bullet and explosion graphics and the hit flashes.
void StageEnemiesReset() {
    TamaInit();
    TekiListReset();
    TekiInit();
    EffectInit();
    ParticleInit();
    HitEffInit();
    NoiseReset();
    TamaGraphicsLoad();
    ExplosionGraphicsLoad();
    HitFlashInit();
    GameCountsRefresh();
}

// The same objects and graphics given back at the stage's end.
void StageEnemiesRelease() {
    // An object already marked for destruction is not destroyed again, but the pointer is cleared
    // either way.
    if (TamaObject && !krObjectIsDestroy(TamaObject)) krObjectDestroy(TamaObject);
    TamaObject = nullptr;
    if (TekiObject && !krObjectIsDestroy(TekiObject)) krObjectDestroy(TekiObject);
    TekiObject = nullptr;
    ParticleSceneSweep();
    EffectSceneSweep();
    HitEffExit();
    TamaGraphicsRelease();
    ExplosionGraphicsRelease();
    HitFlashExit();
    // Runs after the pointers are cleared, so enemies and enemy bullets read zero.
    GameCountsRefresh();
}
}  // namespace

// The archives come first, because the graphics loaded further down are read from them.
void GameStageStart() {
    StageArchivesTake();
    // A fixed seed starts the random sequence at the same point in every stage.
    krRandSeed(0);
    // An abort left over from an earlier stage would otherwise throw at the first StageAbortCheck.
    StageAbortFlag = 0;
    GameHuntersAllowed = 1;
    GameWarningOn = 0;
    SceneCameraCreate();
    SceneLightsCreate();
    JtamaReset();
    StageEnemiesReset();
    ItemStageReset();
    GameStepCounter = 0;
    gGameCounts.traceRestart = 1;
    HudCreate();
    StageResultResourcesLoad();
    ScorePopupFreeAll();
    ScorePopupTexturesTake();
    HudCaptionTextureTake();
    TekiHunterPictureTake();
    GameCaptionShown = 0;
    GameBossTimerRun = 0;
    GameBossEndDone = 0;
    // Skipped only for live practice play.
    if (GameReplayMode != REPLAYMODE_LIVE || !GamePracticeFlag) GameReplayStageStart(GameReplayMode);
    JikiInit();
    GameFlowTaskCreate();
    if (GameReplayMode == REPLAYMODE_LIVE && !GameTutorialInput) CreditJoinCountdown = 30;
}

// Each pointer is cleared after its object is destroyed, so repeated calls are harmless;
// GameStageEnd relies on this and calls it twice.
void GameSceneRelease() {
    if (SceneCamera) {
        krObjectDestroy(SceneCamera);
        SceneCamera = nullptr;
    }
    if (SceneLightKey) {
        krObjectDestroy(SceneLightKey);
        SceneLightKey = nullptr;
    }
    if (SceneLightFill) {
        krObjectDestroy(SceneLightFill);
        SceneLightFill = nullptr;
    }
    if (GameExtraSceneObject) {
        krObjectDestroy(GameExtraSceneObject);
        GameExtraSceneObject = nullptr;
    }
    SceneSetupFlag = 0;
}

// The flow task goes first, before the objects of the stage are taken down, and the archives last,
// after the graphics that came from them.
void GameStageEnd() {
    GameFlowTaskDestroy();
    if (GameReplayMode == REPLAYMODE_DEMO) GamePadReplayStop();
    GameSceneRelease();
    JikiObjectDestroy();  // its destroy callback takes the slots down
    JtamaObjectDestroy();
    ItemStageDestroy();
    StageEnemiesRelease();
    ScorePopupFreeAll();
    HudFree();
    StageCaptionFree();
    HudCaptionTextureDrop();
    TekiHunterPictureDrop();
    StageResultResourcesFree();
    if (!SoundOff()) StreamStop(0);
    GameSleep(1);
    bgExit();
    gGameCounts.bgPosition = -1;
    GameSleep(1);
    // Destroys only scene objects set again since the first call.
    GameSceneRelease();
    GameSleep(1);
    GameSlowdownCount = 0;
    StageArchivesGive();
}

void GameCollisionStep() {
    for (int p = 0; p < 2; ++p)
        if (JikiSlot[p].message) JikiCollisionStep(&JikiSlot[p]);
    JtamaSweepAll();
    JtamaSweepBullets();
}

void GameFrameUpdate() {
    // In the tutorial GameInput is left alone, so input put there by other code is not overwritten
    // by the pads.
    if (!GameTutorialInput) {
        for (int p = 0; p < 2; ++p) {
            GameInput[p].held = krPad[p].current & krPadEnableMask[p];
            GameInput[p].pressed = krPad[p].trigger & krPadEnableMask[p];
        }
    }
    // The timer steps before the display update, which therefore sees this frame's value.
    GameBossTimerStep();
    HudUpdate();
}

// The rank factor is fixed point with 256 as 1.0: base 1000 with factor 320 gives 1250, and easy
// mode cuts that to 875. The product is 64-bit so that a large base cannot overflow before the
// shift. The result is at least 1, since on easy a value of 1 would round down to 0.
int GameHpScale(int base) {
    int hp = int((int64_t(base) * GameRankFactor->hp) >> 8);
    if (GameMode == GAMEMODE_EASY) hp = hp * 70 / 100;
    return hp < 1 ? 1 : hp;
}

void GameBossTimerStep() {
    if (!GameBossTimerRun || GameBossTimer <= 0) return;
    int t = GameBossTimer;
    if (t <= BOSS_WARNING_FRAME) {
        if (GameHuntersAllowed) {
            // The warning needs the exact frame, so a timer that starts below BOSS_WARNING_FRAME
            // brings waves but no warning sound.
            if (t == BOSS_WARNING_FRAME) {
                GameWarningOn = 1;
                GameSoundPlay(SOUND_BOSS_WARNING);
            }
            int since = BOSS_WARNING_FRAME - t;
            // Wave 0 comes on the same frame as the warning, then one wave every
            // HUNTER_WAVE_FRAMES, numbered upwards.
            if (since % HUNTER_WAVE_FRAMES == 0 && GameHunterWave) GameHunterWave(since / HUNTER_WAVE_FRAMES);
        }
    } else if (t <= BOSS_TICK_FROM) {
        if (t % 60 == 0) GameSoundPlay(SOUND_BOSS_TICK);
    }
    --GameBossTimer;
}

// Time up counts only while someone in play still has life. GameBossTimerRun is not consulted, so
// a stopped timer at zero also passes.
bool GameBossTimeUp() {
    if (GameBossTimer > 0) return false;
    for (int p = 0; p < JIKI_SLOTS; ++p)
        if (JikiIsInPlay(p) && JikiSlot[p].life > 0) return true;
    return false;
}

// Leaves the countdown itself alone; GameBossEnd stops it separately through GameBossTimerRun.
void GameBossTimerCancel() {
    TekiRemoveById(HUNTER_ENEMY_ID);
    SoundStop(SOUND_BOSS_WARNING);
    GameWarningOn = 0;
}

void GameBossEnd() {
    // Several bosses call this and so does their kill path: only the first call of a fight acts,
    // so nothing is cancelled or freed twice. A new fight (its gauge or time limit) re-arms it.
    if (GameBossEndDone) return;
    GameBossEndDone = 1;
    ++GameBossEndCount;
    GameBossTimerRun = 0;
    JikiHighTensionKillMark();
    JoinNotAllowed();
    GchrselHide();
    GameBossTimerCancel();
    CounterResetAll();
    // The players stay held until GameSectionEnd or GamePlayResume releases them.
    JikiHoldAll();
    for (int p = 0; p < KRPAD_PLAYERS; ++p) krPadVibrateCount[p] = 40;
}

void GameSectionEnd() {
    PlayersRelease();
    // After section 2 joining stays closed and the character select stays hidden.
    if (GameSection != 2) {
        JoinAllowed();
        GchrselRestore();
    }
    BombActiveBits = 0;
}

void GamePlayFreeze() {
    JoinNotAllowed();
    GchrselHide();
    JikiHoldAll();
}

// Undoes GamePlayFreeze, but opens joining whether or not it was open before the freeze.
void GamePlayResume() {
    PlayersRelease();
    JoinAllowed();
    GchrselRestore();
}

// Turns pending continue offers into game over and leaves other entry states as they are. Once the
// flag is set, the sound wrappers return 0 until it is cleared.
void GameOverEnter() {
    SoundStop(SOUND_BOSS_WARNING);
    JoinNotAllowed();
    GameOverFlag = 1;
    GchrselHide();
    HudBossGaugeFree();
    HudBossTimerFree();
    for (CreditRecord& r : CreditRecords)
        if (r.entryState == ENTRY_CONTINUE_OFFER) r.entryState = ENTRY_GAME_OVER;
}

void GameFinalStageEnd() {
    JoinNotAllowed();
    GchrselHide();
    GchrselInit();
    ContinueTextsReset();
    // Entries still in play are kept; those in any other state are reset to none.
    for (CreditRecord& r : CreditRecords)
        if (r.entryState != ENTRY_NONE && r.entryState != ENTRY_PLAY) r.entryState = ENTRY_NONE;
}

void GameContinueRecord(int attackType, int character) {
    // Two counters per character, one for each attack type: character 3 with type 1 uses index 7.
    // Indices outside 0 to 15 are not counted, and a full counter stays at its maximum.
    int i = character * 2 + attackType;
    if (i >= 0 && i < 16 && GamePlayCounts[i] < BACKUP_PLAY_COUNT_MAX) ++GamePlayCounts[i];
    BackupRecordsCapture(&BackupRecords);
    // Continuing during the warning clears the hunters and bars further waves until
    // GameHuntersAllowed is set again, as GameStageStart does.
    if (GameHuntersAllowed && GameWarningOn) {
        GameBossTimerCancel();
        GameHuntersAllowed = 0;
    }
}

void GameJoinRecord(int character, int attackType, int player) {
    if (player >= 0 && player < 2) GameJoinChar[player] = character;
    GameContinueRecord(attackType, character);
}

// Must be paired with GameTutorialRestore: a second set-up without it would save GAMEMODE_NORMAL
// over the player's real mode.
void GameTutorialSetup() {
    krRandSeed(25858);
    gSavedGameMode = GameMode;
    GameMode = GAMEMODE_NORMAL;
    GameSlotChoose(0, GameTutorialCharacter, 0, 0);
    JikiStart(0);
    if (!JikiDemoHandlerSet(0)) GAME_PENDING("demo update handler");
    GameSlotChoose(1, GAME_NO_CHARACTER, 0, 0);
    GameRankFactor = &RankFactorNormal;
    BulletSizeFactor = 256;
    gGameSpeed = 100;
    JikiTensionTableScale(100);
    GameAutoFire = 0;
    GameStage = 1;
    GameSection = 1;
    GameTutorialInput = 1;
    GameExtendRow = &ExtendRows[2];
}

// Puts back only the input flag and the game mode; rank factor, bullet size, speed and auto-fire
// keep their tutorial values.
void GameTutorialRestore() {
    GameTutorialInput = 0;
    GameMode = gSavedGameMode;
}

int GetStageSectionNum(int stage, int section) {
    if (!(stage >= GAMESTAGE_1 && stage <= GAMESTAGE_MAX))
        krAssertFailed("(stage >= GAMESTAGE_1 && stage <= GAMESTAGE_MAX)", "GetStageSectionNum", "game", 3406);
    if (!(section >= GAMESECTION_1 && section <= GAMESECTION_2))
        krAssertFailed("(section >= GAMESECTION_1 && section <= GAMESECTION_2)", "GetStageSectionNum", "game", 3407);
    // Numbers the sections from 0, two per stage: stage 1 gives 0 and 1, stage 5 gives 8 and 9.
    // Stage 6 gives 10 whatever the section.
    return (stage == 6 ? 1 : section) + 2 * stage - 3;
}

// The continue count is shared by both slots, so the first occupied one settles the answer; with
// no player it is false.
bool GameIsContinuedOrPair() {
    if (GamePlayersMode == 2) return true;
    for (const JikiSlotRecord& s : JikiSlot)
        if (s.message) return JikiStats.continues > 0;
    return false;
}

// Needs at least one living player in mode 2 or 4; two such players must have different
// characters.
bool GameDemoCheck() {
    if (GameOverFlag || GameStoryOff) return false;
    int n = 0;
    for (const JikiSlotRecord& s : JikiSlot)
        if (s.message && (s.mode == 2 || s.mode == 4) && s.life > 0) ++n;
    if (n == 0) return false;
    if (n == 1) return true;
    return JikiSlot[0].chara != JikiSlot[1].chara;
}

// A negative value only reads the option and changes nothing.
int GameWaitOptionSet(int value) {
    if (value < 0) return GameWaitOption;
    GameWaitOption = uint8_t(value);
    return value;
}

// The sound wrappers: silent from the game-over step to the next game.
int GameSoundPlay(uint32_t id) {
    if (GameOverFlag) return 0;
    if (GameSoundTap) GameSoundTap(id);
    return SoundPlay(id);
}
int GameBgmOpen(int n) {
    if (GameOverFlag) return 0;
    // Remembered so that GameBgmPlay can show the plate of the track opened last.
    GameBgmRemembered = n;
    BgmOpen(n);
    return 1;
}
int GameBgmStop() {
    if (GameOverFlag) return 0;
    if (!SoundOff()) StreamStop(0);
    StreamRelease(0);
    return 1;
}
int GameBgmPlay() {
    if (GameOverFlag) return 0;
    HudMusicPlateShow(GameBgmRemembered);
    BgmPlay();
    return 1;
}
int GameBgmFade(int ms, int level) {
    if (GameOverFlag) return 0;
    BgmFade(ms, level);
    return 1;
}
int GameBgmLevelSet(int level) {
    if (GameOverFlag) return 0;
    BgmSetLevel(level);
    return 1;
}
