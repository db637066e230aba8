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

// ---- game-flow services the effects use (defined for now in flowstate_pending.cpp) ----
struct KROBJECT;
extern KROBJECT* BgCamera;          // the background camera; null outside stages
extern uint8_t GameSoundMuted;      // non-zero: game sound is muted (game over, no-sound play)
extern uint8_t GameReplayFastForward;  // non-zero while a replay is fast-forwarded
extern int GameStageNumber;         // 1..6
extern uint8_t GameVibrateOption;   // vibration option flags: bit 0 player 1, bit 1 player 2
// The entry state of each player's credit record (0 none, 1 entered, 2 in play, ...).
extern uint8_t GameCreditEntry[2];
int GameCreditEntryState(int player);
// Sound wrappers, silent while game sound is muted or a replay fast-forwards.
void GameSoundPlay(uint32_t id);
void GameBgmOpen(int music);
void GameBgmPlay();
void GameBgmStop();
void GameBgmLevelSet(int level);
void GameBgmFade(int level, int ms);

// ---- game-flow services the story demo uses (defined for now in flowstate_pending.cpp) ----
extern uint8_t SceneSetupFlag;      // set while a front-end scene set (camera, lights, effects) exists
// Destroys the scene camera, the two lights and the extra scene object; clears SceneSetupFlag.
void GameSceneRelease();
extern uint8_t GameAbortRequest;    // non-zero: the running scene is asked to leave at once
extern uint8_t GameStoryDemoOff;    // the story-demo-off option: no story demo plays
// The game flow's system state (5: the stage-end story demo runs, DemoStageEnd) and the
// demo-play word that state 6 is read with.
extern int GameSystemState;
extern int GameDemoPlayWord;
// The frame function of the stage-end story demo, called by the game flow in state 5.
extern void (*GameStageEndFrameFunc)();
// The replay event stream: the write pointer (null when not recording; each event is two
// words {kind, value}), the last narration flag written and, in playback, the recorded one.
extern uint32_t* GameReplayWritePtr;
extern uint32_t GameReplayNarrationLast;
extern uint32_t GameReplayNarrationRecorded;
constexpr uint32_t GAME_REPLAY_EVENT_NARRATION = 0xA0000001u;
