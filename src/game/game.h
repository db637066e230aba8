// The game coroutine's body: the game frame loop and its frame state.
#pragma once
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

// ---- frame-loop state (all 0 at start unless said otherwise) ----
extern uint8_t GamePauseOpen;          // non-zero while the pause menu is open
extern uint8_t GameReplayPrompt;       // non-zero while the replay-playback prompt is shown (4)
extern int GameReplayPromptFrames;     // frames the prompt has been open; 0 while closed
extern uint8_t GameReplayAbort;        // the prompt was confirmed; cleared by the system task
extern int GamePauseAllowedFrames;     // consecutive frames in which a pause was allowed
extern uint8_t GamePauseResult;        // the pause menu's last result: 0, 2 and 3 end, 4 restart
extern int GameWorldRuns;              // 1; 0 while the game world stands still
extern uint8_t GameScreenBusy;         // 1 story demo, 2 stage-clear results: no pause
extern uint8_t GameWaitOption;         // 0: WAIT on (frames may weigh more); else WAIT off
extern int GameSlowdownCount;          // frames that still count as heavy
extern int GameSlowdownForced;         // non-zero while a stage asks for slow motion
extern int ProcessingLoadBonus;        // added to the processing load
extern int GameStepCounter;            // game steps since the stage start
extern int GameFrameClock;             // +1 a frame, +2 on a weighted frame
extern int GameMenuFrames;             // +1 a frame from start-up: the free-running frame counter
extern int GameDrawnSprites;           // sprites plus effect points drawn this frame
extern int GameDrawnTrailSegments;     // trail-bullet segments drawn this frame

// ---- game-flow state and services the effects, enemies and bullets use ----
// (Defined for now in flow_pending.cpp, until the stage services own them.)
struct KROBJECT;
extern KROBJECT* BgCamera;          // the background camera; null outside stages
extern uint8_t GameSoundMuted;      // non-zero: game sound is muted (game over, no-sound play)
extern uint8_t GameReplayFastForward;  // non-zero while a replay is fast-forwarded
extern int GameStageNumber;         // 1..6
extern uint8_t GameVibrateOption;   // vibration option flags: bit 0 player 1, bit 1 player 2
// The entry state of each player's credit record (0 none, 1 entered, 2 in play, ...).
extern uint8_t GameCreditEntry[2];
int GameCreditEntryState(int player);
// Sound wrappers, silent while game sound is muted.
void GameBgmOpen(int music);
void GameBgmPlay();
void GameBgmStop();
void GameBgmLevelSet(int level);
void GameBgmFade(int level, int ms);
// Game mode: 0 NORMAL, 1 EASY, 2 EXTREME.
constexpr int GAME_MODE_NORMAL = 0, GAME_MODE_EASY = 1, GAME_MODE_EXTREME = 2;
extern int GameMode;
// Non-zero while the tutorial feeds the players' input from its script.
extern int GameTutorialInput;
// Bits 0 and 1: that player's bomb is running; the enemy-bullet creators refuse while set.
extern uint32_t BombActiveBits;
// {hit points, bullet speed}, 256 = 1.0.
struct RankFactorRow {
    uint16_t hitPoints;
    uint16_t bulletSpeed;
};
extern const RankFactorRow* GameRankFactors;  // never null: the NORMAL row until a game sets one
// The bullet-size setting, 256 = 1.0.
extern int BulletSizeFactor;
// The counter-bullet pattern setting: 0..2, 3 = a random choice per reset.
extern int GameCounterPattern;
// The developer flags word.
constexpr uint32_t DEVFLAG_HITDISP = 0x4, DEVFLAG_MUTEKI = 0x40;
extern uint32_t DevFlags;
// Plays a sound through the game's wrapper (silent while game sound is muted); returns what the
// sound call returns, or 0.
int GameSoundPlay(uint32_t soundId);
extern uint32_t GameSoundLastId;  // the last id asked for (tests read it)
extern int GameSoundCalls;
// A vibration request for each player in play whose vibration option is on (frames capped at 600;
// src/game/bossdestroy.cpp).
void PadVibrate(int frames);

// ---- game-flow words the player code reads (flow_pending.cpp until the game flow owns them) ----
// Each player's input words of this stage frame: {held, pressed}, KRPAD_* bits.
struct GameInputWords {
    uint32_t held, pressed;
};
extern GameInputWords GameInput[2];
// 0 live play, 1 attract demo, 2 replay playback.
extern int GameReplayMode;
// The game flags word; RUVUDE is set while an attract demo plays its recorded input.
constexpr uint32_t GAMEFLAG_RUVUDE = 0x1;
extern uint32_t GameFlags;
extern int GameSectionNumber;       // 0..2 within the stage
extern int GameContinuedFlag;       // a player joined or continued after the start (rankings)
extern int GameContinueOption;      // non-zero: continues are offered
extern int GameNoContinue;          // non-zero: this game allows no continue
extern int GameFreePlay;            // non-zero: free play
extern int GameCredits;             // credits left
extern int GamePracticeKeepLives;   // practice mode with lives kept
extern int GameAutoFireOption;      // non-zero: the auto-fire button fires
// The play records of a join and of a continue; until the records own them they only count.
void GameJoinRecord(int chara, int type, int player);
void GameContinueRecord(int type, int chara);
extern int GameJoinRecords, GameContinueRecords;
