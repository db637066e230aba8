// The game coroutine's body: the game frame loop and its frame state.
#pragma once
#include <cstddef>
#include <cstdint>

struct KRTASK;

// Entry of the game coroutine that the platform switches into once per game step. Its first
// pass starts the engine and creates the top-level game task; every later pass is one game
// frame (input, pause check, logic pass, draw pass) ending in a switch back. Never returns.
void GameFrameLoop();

// The top-level game task's body (priority 256): runs the game's scenes; never returns.
void StartMainTask(KRTASK* task);

// Frame weight in percent for the present load: 0, or 100..200 (100 at a load of 7000, 200 from
// 10000 up). Reads the per-frame draw counters and clears them.
int ProcessingLoad();
// True while WAIT is on and a slow-down runs (countdown or forced): such frames weigh double.
bool GameSlowdownActive();
// The pause check of one frame: counts the frames a pause is allowed and opens the pause once 16
// have passed and START (0x80) is among startRequests; steps an open pause menu. Returns the
// pause-open flag.
uint8_t GamePauseCheck(uint32_t startRequests);

// ---- frame-loop state ----
// One record, so that a test or a new run puts it back to its start values in one line
// (gGameLoop = GameLoopState{}); the game reads and writes its fields by the names below.
struct GameLoopState {
    uint8_t pauseOpen = 0;       // non-zero while the pause menu is open
    uint8_t replayPrompt = 0;    // non-zero while the replay-playback prompt is shown (4)
    int replayPromptFrames = 0;  // frames the prompt has been open; 0 while closed
    uint8_t replayAbort = 0;     // the prompt was confirmed; cleared by the system task
    int pauseAllowedFrames = 0;  // consecutive frames in which a pause was allowed
    uint8_t pauseResult = 0;     // the pause menu's last result: 0, 2 and 3 end, 4 restart
    int worldRuns = 1;           // 0 while the game world stands still
    uint8_t screenBusy = 0;      // 1 story demo, 2 stage-clear results: no pause
    uint8_t waitOption = 0;      // 0: WAIT on (frames may weigh more); else WAIT off
    int slowdownCount = 0;       // frames that still count as heavy
    int slowdownForced = 0;      // non-zero while a stage asks for slow motion
    int loadBonus = 0;           // added to the processing load
    int stepCounter = 0;         // game steps since the stage start
    int frameClock = 0;          // +1 a frame, +2 on a weighted frame
    int menuFrames = 0;          // +1 a frame from start-up: the free-running frame counter
    int drawnSprites = 0;        // sprites plus effect points drawn this frame
    int drawnTrailSegments = 0;  // trail-bullet segments drawn this frame
};
extern GameLoopState gGameLoop;
inline uint8_t& GamePauseOpen = gGameLoop.pauseOpen;
inline uint8_t& GameReplayPrompt = gGameLoop.replayPrompt;
inline int& GameReplayPromptFrames = gGameLoop.replayPromptFrames;
inline uint8_t& GameReplayAbort = gGameLoop.replayAbort;
inline int& GamePauseAllowedFrames = gGameLoop.pauseAllowedFrames;
inline uint8_t& GamePauseResult = gGameLoop.pauseResult;
inline int& GameWorldRuns = gGameLoop.worldRuns;
inline uint8_t& GameScreenBusy = gGameLoop.screenBusy;
inline uint8_t& GameWaitOption = gGameLoop.waitOption;
inline int& GameSlowdownCount = gGameLoop.slowdownCount;
inline int& GameSlowdownForced = gGameLoop.slowdownForced;
inline int& ProcessingLoadBonus = gGameLoop.loadBonus;
inline int& GameStepCounter = gGameLoop.stepCounter;
inline int& GameFrameClock = gGameLoop.frameClock;
inline int& GameMenuFrames = gGameLoop.menuFrames;
inline int& GameDrawnSprites = gGameLoop.drawnSprites;
inline int& GameDrawnTrailSegments = gGameLoop.drawnTrailSegments;

// =====================================================================================
// Game state shared by the game loops, the stage services, the system task and the HUD.
// Plain globals; every one is touched only by the game coroutine.
// =====================================================================================

constexpr int GAMESTAGE_1 = 1;
constexpr int GAMESTAGE_MAX = 6;   // 6 while the ending runs
constexpr int GAMESECTION_1 = 1;
constexpr int GAMESECTION_2 = 2;
constexpr int GAMEMODE_NORMAL = 0, GAMEMODE_EASY = 1, GAMEMODE_EXTREME = 2;
constexpr int REPLAYMODE_LIVE = 0, REPLAYMODE_DEMO = 1, REPLAYMODE_PLAY = 2;
constexpr int GAME_NO_CHARACTER = 128;
constexpr uint32_t GAMEFLAG_DEMO_PLAY = 0x200;  // GameFlags: an attract demo plays

// Developer flags (0 unless a test or the debug flag menu sets them).
constexpr uint32_t DEVFLAG_DBMENU = 0x1, DEVFLAG_STAGEONE = 0x2, DEVFLAG_HITDISP = 0x4,
                   DEVFLAG_CPULOAD = 0x8, DEVFLAG_MAPCTRL = 0x10, DEVFLAG_SECSEL = 0x20,
                   DEVFLAG_MUTEKI = 0x40, DEVFLAG_PRINTF = 0x80, DEVFLAG_RUVUDE = 0x200;
extern uint32_t DevFlags;

// {hit-point factor, bullet-speed factor}, 256 = 1.0.
struct RankFactorRow {
    uint16_t hp, bullet;
};
extern const RankFactorRow RankFactors[5];   // by difficulty level 0..4
extern const RankFactorRow RankFactorNormal; // {256, 256}: demos, replays, the tutorial
extern RankFactorRow GameRankLive;           // the live copy the game loops fill
extern const RankFactorRow* GameRankFactor;  // the row in force
// {first extend, every further extend}, scores / 10.
struct ExtendRow {
    int32_t first, every;
};
extern const ExtendRow ExtendRows[5];
extern const ExtendRow* GameExtendRow;

// The boss fight's words, in one record that a new fight's test starts afresh in one line
// (gGameFight = GameFightState{}); the game reads and writes them by the names beside it.
struct GameFightState {
    int timer = 0;     // frames left of the boss time limit
    int timerRun = 0;  // the boss time limit runs
    int endCount = 0;  // fights ended so far (each GameBossEnd that acted)
    int endDone = 0;   // the boss end of the present fight has run (a new gauge or time limit clears it)
};
extern GameFightState gGameFight;
inline int& GameBossTimer = gGameFight.timer;
inline int& GameBossTimerRun = gGameFight.timerRun;
// The play's words (the game in progress and its settings in force), in one record that a
// test puts back to its start values in one line (gGamePlay = GamePlayState{}); the game reads
// and writes its fields by the names below.
struct GamePlayState {
    int stage = GAMESTAGE_1;  // 1..5, 6 during the ending
    int section = GAMESECTION_1;  // 1..2
    int mode = GAMEMODE_NORMAL;  // GAMEMODE_*
    int replayMode = REPLAYMODE_LIVE;  // REPLAYMODE_*
    int tutorialInput = 0;  // the tutorial feeds the players' input
    int over = 0;  // from the game-over step to the end of the game: sound wrappers silent
    int stageAbort = 0;  // the game-ended flag: the stages leave their scripts
    uint8_t huntersAllowed = 1;
    uint8_t warningOn = 0;
    int bgmRemembered = 0;  // the music last opened through GameBgmOpen
    // The character each player last joined with (128 none).
    int joinChar[2] = {GAME_NO_CHARACTER, GAME_NO_CHARACTER};
    uint32_t bombActiveBits = 0;  // bit p: player p's bomb runs (enemy-bullet creators refuse)
    int storyOff = 0;  // no story demos and no tutorial
    int q2Mix = 0;  // the Q2MIX stage arrangement
    int demoIndex = 0;  // 0..2: the attract demo to play next
    int practice = 0;  // practice mode runs
    int practiceInvincible = 0;
    // Practice with lives kept: a lost life is given back (0 until practice exists).
    int practiceKeepLives = 0;
    int noContinue = 0;  // non-zero: this game offers no continue (0 until a mode sets it)
    int continued = 0;  // a player joined or continued after the start; cleared by GameRunReset
    uint32_t flags = 0;  // GAMEFLAG_*
    int bulletSize = 256;  // enemy-bullet size, 256 = 1.0
    int counterPattern = 0;  // EXTREME return-fire pattern in force 0..2, 3 a random one per reset
    int autoFire = 0;  // auto-fire in force
    int tensionRate = 100;  // tension rate in force (percent)
    int tensionDistance = 100;  // tension table distance percent in force
    int startPressed = 0;  // START started a game from an attract scene
    int captionShown = 0;  // the stage caption flies
    int playersMode = 3;  // 0 first only, 1 second only, 2 both, 3 undetermined
};
extern GamePlayState gGamePlay;
inline int& GameStage = gGamePlay.stage;
inline int& GameSection = gGamePlay.section;
inline int& GameMode = gGamePlay.mode;
inline int& GameReplayMode = gGamePlay.replayMode;
inline int& GameTutorialInput = gGamePlay.tutorialInput;
inline int& GameOverFlag = gGamePlay.over;
inline int& StageAbortFlag = gGamePlay.stageAbort;
inline uint8_t& GameHuntersAllowed = gGamePlay.huntersAllowed;
inline uint8_t& GameWarningOn = gGamePlay.warningOn;
inline int& GameBgmRemembered = gGamePlay.bgmRemembered;
inline int (&GameJoinChar)[2] = gGamePlay.joinChar;
inline uint32_t& BombActiveBits = gGamePlay.bombActiveBits;
inline int& GameStoryOff = gGamePlay.storyOff;
inline int& GameQ2Mix = gGamePlay.q2Mix;
inline int& GameDemoIndex = gGamePlay.demoIndex;
inline int& GamePracticeFlag = gGamePlay.practice;
inline int& GamePracticeInvincible = gGamePlay.practiceInvincible;
inline int& GamePracticeKeepLives = gGamePlay.practiceKeepLives;
inline int& GameNoContinue = gGamePlay.noContinue;
inline int& GameContinuedFlag = gGamePlay.continued;
inline uint32_t& GameFlags = gGamePlay.flags;
inline int& BulletSizeFactor = gGamePlay.bulletSize;
inline int& GameCounterPattern = gGamePlay.counterPattern;
inline int& GameAutoFire = gGamePlay.autoFire;
inline int& GameTensionRate = gGamePlay.tensionRate;
inline int& GameTensionDistance = gGamePlay.tensionDistance;
inline int& GameStartPressedFlag = gGamePlay.startPressed;
inline int& GameCaptionShown = gGamePlay.captionShown;
inline int& GamePlayersMode = gGamePlay.playersMode;
inline int& GameHeavyLoadFlag = gGameLoop.slowdownForced;  // the forced slow-down (the same word as GameSlowdownForced)
extern int32_t& GameStartStage;   // the single-stage setting (the settings block's own word)
extern uint8_t SceneSetupFlag;    // a front-end scene set-up (camera, lights) is active
struct KROBJECT;
extern KROBJECT* GameExtraSceneObject;  // the front end's extra scene object, or null

// The player slots are JikiSlot (src/game/jiki.h): the flow, the HUD, the trace, the records
// and the replays read and write that one record. A choice of character goes through
// GameSlotChoose, which writes the slot's character, costume (voice variant) and type.
void GameSlotEmpty(int player);  // character 128, costume = player, type 0
void GameSlotChoose(int player, int character, int voice, int altType);

// Game input words, latched once per stage frame: per player {held, pressed}.
struct GameInputWords {
    uint32_t held, pressed;
};
extern GameInputWords GameInput[2];

// Live pool counts and load terms, kept by the pools' owners (0 until they exist); read by
// ProcessingLoad and the test trace.
struct GameCounters {
    int enemies;           // live enemies
    int enemyBullets;      // live enemy bullets
    int playerShots[2];    // live player shots of each player
    int effects;           // live effect records
    int particles;         // live particles
    int items;             // live items
    int itemsReleased;     // items released from the drop queue this frame
    int waveSlots;         // running small-enemy wave slots (0..2)
    int32_t bgPosition;    // the background master position, -1 outside a stage
    int traceRestart;      // set by the stage start: the trace hash starts over
};
extern GameCounters gGameCounts;
// The live counts of the enemy list, the bullet, player-shot, effect and particle pools (0 for
// a pool without its object), in the fields of GameCounters they name; the others are 0.
GameCounters GameCountsNow();
// Copies GameCountsNow's counts into gGameCounts. Run after every logic pass and at the stage
// start and end.
void GameCountsRefresh();

// =====================================================================================
// Top-level game task and game loops
// =====================================================================================
void GameMain();
int GameTitleLoop();
void GameArcadeLoop();
int GameAttractLoop();
int GamePlay();
int GameStageLoop();
// The developer's direct start (test runs: vk_headless --start): while stage is 1..5, every pass
// of the top-level loop plays that one stage with the given player-1 character and alternate type
// (live input, NORMAL, story demos off) instead of the title loop. No menu sets it.
struct GameDebugStartRecord {
    int stage;       // 0: none
    int character;   // player 1's character 0..7
    int altType;     // 0 or 1
    int mode = 0;    // GAMEMODE_* (GAMEMODE_NORMAL when left out)
};
extern GameDebugStartRecord GameDebugStart;
// One such play: player 1 enters with the record's character, credits from the play time, the
// options applied, the single stage played through the stage loop, the game's end reset.
void GameDebugPlay();
// The developer flags' debug menu (DEVFLAG_DBMENU) in place of the title loop, then the scene it
// chose: a stage played alone, the arcade game from the notice, or a front-end scene.
void GameDebugMenuRun();
// Called once the play's stage loop has ended (its recording closed in gReplayImage); null
// when none. The headless runner saves the recording as a demo file through it.
extern void (*GameDebugPlayEndHook)();
int GameReplayPlay();
int GamePracticeRun(bool invincible);
void GameDemoSetup(int replayMode);
void GameOptionsApply();
void GameBootDefaults();
void GameReplayEndReset();
void GameRunReset();
void GameStartReset();
void GameEndReset();
void GameCreditsFromTime(int extra);
void GameCreditsForPlayers();
void GameScreenModeApply();
int GameCreditsForHours(uint32_t playFrames, int extra, int* freePlay);  // the rule itself
void GameSleep(int frames);  // sleeps the calling task
int GameStartPressed();      // START newly pressed on either pad: cue 4160, the START-pressed flag, 1
void GameConfigDatWrite();   // the after-game write of "config.dat" when it changed

// Resource counts at the top of every pass of GameMain's loop (the second pass is the baseline).
struct GameResourceCounts {
    int objectsFree, textures, archives, files, heapBlocks;
    int live;   // enemies, enemy bullets, player shots, effects, particles and items alive
    int texts;  // console texts alive
    // `live` pool by pool
    int enemies, enemyBullets, playerShots, effects, particles, items;
    bool operator==(const GameResourceCounts&) const = default;
};
GameResourceCounts GameResourceCountsNow();
struct GameBaselineRecord {
    int passes;            // passes of GameMain's loop so far
    int mismatches;        // later passes whose counts differ from the second pass (the baseline)
    GameResourceCounts baseline, last;
};
extern GameBaselineRecord GameBaseline;
// Every scene's run (StartSceneRun alone, or with the keep pass and sweep of GameSceneRun and
// GameStageRun) leaves the counts it found: what a scene makes it frees, or its sweep does.
// What is kept from scene to scene is not the scene's: the front end's extra scene object, the
// title backdrop's effect record and the effect pool's object are left out of the counts. Not compared either: the
// archives, textures, files, heap blocks and objects of a run that takes or gives back the
// game-wide set (GameResourcesLoaded), and the textures of the first run (those it takes for the
// whole run). The first SCENE_LEAKS_KEPT differences are kept, each with its scene row and the
// count that stayed up.
struct SceneLeak {
    int scene;          // the scene row
    const char* count;  // the count that differs
    int before, after;
};
constexpr int SCENE_LEAKS_KEPT = 8;
struct SceneCountsRecord {
    int checks;      // scene runs checked
    int mismatches;  // runs that left a count changed (a run with several counts changed: once)
    int kept;        // entries of `first` in use
    SceneLeak first[SCENE_LEAKS_KEPT];
};
extern SceneCountsRecord SceneCounts;
// The counts when a scene's run begins.
struct SceneCountsMark {
    GameResourceCounts counts;
    int resources;  // GameResourcesLoaded
    bool first;     // no scene has run yet
};
SceneCountsMark SceneCountsTake();
// Compares the counts now with those of the mark taken when the run of `scene` began and records
// any difference.
void SceneCountsCheck(int scene, const SceneCountsMark& before);

// =====================================================================================
// Stage services
// =====================================================================================
void GameStageStart();
void GameStageEnd();
void GameCollisionStep();
void GameFrameUpdate();
void GameSceneRelease();
void GameSectionEnd();
void GameBossEnd();
void GamePlayFreeze();
void GamePlayResume();
void GameOverEnter();
void GameFinalStageEnd();
void GameJoinRecord(int character, int attackType, int player);
void GameContinueRecord(int attackType, int character);
void GameTutorialSetup();
// The tutorial's end: the scripted input off and the game mode the set-up replaced put back.
void GameTutorialRestore();
// The character the tutorial's ship is (1; a test may fly another built one).
extern int GameTutorialCharacter;
int GameHpScale(int base);
void GameBossTimerStep();
bool GameBossTimeUp();
void GameBossTimerCancel();
int GetStageSectionNum(int stage, int section);
bool GameIsContinuedOrPair();
bool GameDemoCheck();
int GameWaitOptionSet(int value);  // negative: returns the WAIT option; else stores it
int GameSoundPlay(uint32_t id);
int GameBgmOpen(int n);
int GameBgmStop();
int GameBgmPlay();
int GameBgmFade(int ms, int level);
int GameBgmLevelSet(int level);
constexpr uint32_t SOUND_BOSS_WARNING = 6287, SOUND_BOSS_TICK = 4101;
constexpr int BOSS_WARNING_FRAME = 1800, BOSS_TICK_FROM = 3000, HUNTER_WAVE_FRAMES = 257;
constexpr uint32_t HUNTER_ENEMY_ID = 17000;

// The stage abort: thrown by a stage frame wait when StageAbortFlag is set, caught in each
// stage entry (StageAbortGuard), so destructors run and the task stack unwinds normally.
struct StageAbort {};
void StageAbortCheck();  // throws StageAbort when StageAbortFlag is set
// Runs a stage body and turns an abort into the stage's normal return.
int StageAbortGuard(int (*body)());

// =====================================================================================
// Credits, entry states and join-in
// =====================================================================================
constexpr int ENTRY_NONE = 0, ENTRY_JOIN = 1, ENTRY_PLAY = 2, ENTRY_CONTINUE_OFFER = 3,
              ENTRY_GAME_OVER = 4, ENTRY_JOIN_IN = 5, ENTRY_CONTINUE = 6;
constexpr uint32_t CREDIT_DISPLAY = 0x1, CREDIT_JOIN = 0x2, CREDIT_IN_GAME = 0x4;
struct ConsoleText;
struct CreditRecord {
    int player;
    int entryState;
    ConsoleText* status;
    ConsoleText* creditA;
    ConsoleText* creditB;
    int placementA, placementB;
    int statusKind;
    int shownFreePlay, shownCredits;
    int lineTimer;
    int continueWord;
};
extern CreditRecord CreditRecords[2];
extern int CreditCount;
extern int FreePlay;
extern int CreditDisplayOn;      // CREDIT_* bits
extern int CreditTextHide;       // the front end's no-credit-line flag
extern int16_t CreditJoinCountdown;
extern int CreditMode;           // 1 while the game-start screen takes the START press
extern uint8_t CreditDisplayActive;
extern int CreditCoinRequest;
// The game-start screen's hooks (set by the front end; null: no such screen runs).
extern void (*CreditStartPressNotify)(int player);
extern int (*CreditStartScreenClosing)();
void CreditReset();
void CreditTextsCreate(CreditRecord* record);
void CreditLineTextsCreate(CreditRecord* record);
void CreditTextsFree();
void CreditInputStep();
void CreditDisplayUpdate();
bool CreditUse();
int CreditsAvailable();
int CreditStatusKind(int entryState);  // the status kind of an entry state now
extern const char* const CreditStatusTexts[2][10];  // [upright][kind]
bool GameScreenUpright();  // the screen mode in force is 0..2

// =====================================================================================
// In-game system task and continue
// =====================================================================================
constexpr int FLOW_PLAY = 0, FLOW_OFFER = 1, FLOW_GAME_OVER = 2, FLOW_DONE = 3, FLOW_STORY = 5,
              FLOW_PLAYBACK = 6, FLOW_PAUSE_END = 7;
extern int GameFlowState;
// The frame function the stage-end story demo asked for (DemoStageEndRequest), or null.
extern void (*GameStageEndFrameFunc)();
extern KRTASK* GameFlowTaskRecord;
constexpr int CONTINUE_FRAMES = 1259;
struct ContinueRecord {
    int player;
    int state;  // 0 idle, 1 countdown, 2 GAME OVER showing
    int timer;
    ConsoleText* text;
};
extern ContinueRecord ContinueRecords[2];
void GameFlowTaskCreate();
void GameFlowTaskDestroy();
void GameFlowStep();
void GameFlowAttractStep();
void GameFlowReplayStart();  // the replay body's set-up, before its loop
void PlayTimeCount();
void ContinueTextsReset();
void ContinueRecordStep(ContinueRecord* record);
int ContinueCountdownStep(ContinueRecord* record);
void ContinueOfferStart(int player);
void GameOverShow(ContinueRecord* record);
void GameOverShowIfIdle(int player);
int ContinueScreenStep();
void GameOverSequenceOpen();
bool GameOverWait();
void GameOverSequenceClose();
void GameEndMusicStart();
void GameFlowOverlayDraw();   // the offer band and the attract overlay band (render step)
extern int GameFlowFrames;    // the free-running frame counter of the countdowns
// The continue selects.
struct Gchrsel {
    int player, active, open, cursor, costume, small;
    int frames;
    ConsoleText* text;  // the cursor caption
};
extern Gchrsel GchrselRecords[2];
void GchrselInit();
void GchrselHide();
void GchrselRestore();
void GchrselClose();
void GchrselTaskStep();
void GchrselStep(Gchrsel* record, uint32_t buttons);
bool GchrselIsTaken(const Gchrsel* record);
// The character under the cursor can be given: its ship is built and the other player does not
// have it.
bool GchrselChoosable(const Gchrsel* record);
// Some character can still be given to the player (the other player's slot, continue or open
// select counted): a join with none left is refused, and no credit is taken for it.
bool GchrselChoiceLeft(int player);
int SearchChrListIndex(int character);
extern int GchrselHidden;      // hidden by a stage event or a boss end
extern int32_t& ExtraCharacterOpen;  // the small variant is selectable (the settings word)
extern int32_t& ExtremeModeOpen;     // EXTREME has been played (the settings word)
extern uint32_t& PlayTimeTotal;      // total play frames (the records word)

// =====================================================================================
// Pause menu
// =====================================================================================
extern uint8_t PauseMenuKind;   // 0 closed, 1 main, 2 confirmation
extern uint8_t PauseReduced;
extern uint8_t PauseItemCount;
extern uint8_t PauseCursor;
extern uint8_t PauseConfirmCursor;
extern uint8_t PauseNoticeKind;
extern int16_t PauseCursorPulse;
int PauseMenuStep();
int PauseConfirmStep();
void PauseWindowUpdate(int prompt, int open);
void PauseTextBuild(char* out, size_t size);   // the text of the menu as it stands
void GradientRectDraw(int x0, int priority, int y0, int y1, int x1, uint32_t colour0, uint32_t colour1, int alpha);

// Test trace: one line per game frame (see tools/headless). Formats the present frame's line
// into out (with its newline) and advances the chained hash.
size_t GameTraceLine(char* out, size_t size);
extern void (*GameFrameHook)();  // called once per game frame before the switch back
// A front-end screen's extra drawing, called by each drawn render step after the objects; null
// when none (the screen that sets it clears it when it ends).
extern void (*GameRenderHook)();
extern int SceneCurrentRow;      // the scene row StartSceneRun runs, -1 none
// A clear colour for the next render step (the scene dispatcher asks for black).
void GameClearColourRequest(int red, int green, int blue);
struct GameClearColorWords {
    int red, green, blue, apply;
};
extern GameClearColorWords GameClearColor;
inline int& GameBossEndCount = gGameFight.endCount;
inline int& GameBossEndDone = gGameFight.endDone;
// A console text at (x, y); upright texts carry the additive and upright flags and are laid out
// again (turned texts lie on the portrait canvas).
ConsoleText* GameTextCreate(int x, int y, bool upright, const char* text);
// A console text at point (x, y) of the field's portrait frame (480 x 640) that reads across the
// field in every screen mode: upright screens show it unturned over the field at screen
// (140 + 3x/4, 3y/4), turned ones turn it with the field.
ConsoleText* GameFieldTextCreate(int x, int y, const char* text);
// The top-level game task's body (StartMainTask); tests that drive the frame loop alone replace
// it before the first pass.
#include "src/korun/krtask.h"
extern KRTASK_BODY GameTopTaskBody;
// Seams: every sound the wrappers let through is shown to the tap (null: none); the boss timer
// calls the hunter waves through GameHunterWave (the enemies' TekiHunterWave).
extern void (*GameSoundTap)(uint32_t id);
extern void (*GameHunterWave)(int n);
// The replay browser's four state bytes, read by the title loop around scene 32: the exit byte,
// the chosen byte (a replay was chosen to play), the request byte and one more.
struct ReplayBrowserBytes {
    uint8_t exit, chosen, request, spare;
};
extern ReplayBrowserBytes ReplayBrowser;

// =====================================================================================
// Services of subsystems still to come, declared here for their callers
// =====================================================================================
extern KROBJECT* BgCamera;  // the background camera; null outside stages (src/game/bg.cpp)
// A vibration request for each player in play whose vibration option is on (frames capped at
// 600; src/game/bossdestroy.cpp).
void PadVibrate(int frames);

