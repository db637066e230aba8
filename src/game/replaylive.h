// The game flow's side of replays: what a recording notes about the running game (its settings,
// the players at game start, the system task's decisions) and how a playback puts it back, so
// that a playback runs the recorded game and not one with the options of today.
#pragma once
#include <cstdint>

struct ReplaySettings;

// Installs the recorder's live-state hooks: the player slots (snapshots and the tension repair),
// the score as the shared statistics hold it, the stage's background position.
void GameReplayHooksInstall();
// At a stage's start, by the replay mode in force: the attract demo seeks its stage in the image
// it loaded before the stage, a playback seeks the stage, a live game records it; the
// recorder's hooks installed first.
void GameReplayStageStart(int replayMode);
// Loads the replay the browser chose (its folder and file name): 0, the loader's error, or -1
// when nothing was chosen.
int GameReplayLoadChosen();
// True while the pad stream plays a recording back (stream modes 1 and 2).
bool GameReplayPlaying();
// Fills gReplaySettings from what the game about to start runs with: the options and the rows
// derived from them, the story-off flag, the credits, the single-stage setting and first stage,
// the game mode and both players' slots and entry states as the select left them. Called by the
// game loop after GameOptionsApply and before GameStartReset starts the players.
void GameReplaySettingsCapture();
// Puts a playback's settings in force: rank row (scaled by the recorded bullet speed), bullet
// size, tension table, extend row, auto-fire, return-fire pattern, game speed (50, 100 or 200;
// anything else plays at 100; the playback's end gives 100 back), story-off, game mode, both
// players' slots and entry states, and the continue and single-stage options (given back by
// GameReplaySettingsRelease). Called before GameRunReset starts the players.
void GameReplaySettingsApply(const ReplaySettings& s);
void GameReplaySettingsRelease();
// A playback mirrors the recorded credits (FreePlay, CreditCount): the game loop saves today's
// before it and gives them back after it.
void GameReplayCreditsSave();
void GameReplayCreditsRestore();
// The last stage a game of the mode plays: 3 in EASY, else 5. The live game and its playback
// both end there.
int GameLastStage(int mode);
// The first and last stage numbers a playback of s runs: the live game's sequence, from the
// recorded first stage to GameLastStage of the recorded mode (that stage alone for a
// single-stage game).
void GameReplayStageRange(const ReplaySettings& s, int* first, int* last);

// Live system task, after its step of a frame: notes each player's entry state and slot, and
// the flow state with the world-runs value and the credits (only changes reach the stream).
void GameReplaySystemRecord();
// Replay body, each frame of a faithful playback: the recorded entry states and slots, and the
// recorded flow state, world-runs value and credits (GameReplayLiveFlow, GameWorldRuns,
// FreePlay, CreditCount), as the live task left them.
void GameReplaySystemApply();
// At each stage start (the system task's creation): flow state FLOW_PLAY, the world running.
void GameReplaySystemReset();
// True while a playback of a faithful image runs (replay mode 2).
bool GameReplayFaithfulPlayback();
// The live system task's flow state of the frame being played back (FLOW_PLAY outside a
// faithful playback's stage).
extern int GameReplayLiveFlow;

// Whether a player's voice is playing, as the game logic may read it: the sound layer's answer
// in live play (recorded when it changes), the recorded answer during a playback.
bool GameVoicePlaying();
