// The stage skeleton every stage task is written on: the entry (debug start choice, load, body
// under the abort guard, unload), the start jumps, the frame opening and the waits built on a
// stage's own frame function, the wave runs, the music start and the section opening and close;
// and the shared services: the game-record progress update, the shared stage resources of
// stages 2 to 4, the stage position read from the background master and its jumps, and the
// overlay fade the stage loads and ends use. A stage keeps only its frame waits, its sections
// and its tables.
#pragma once
#include <cstdint>

struct KRTEXTURE;
struct KROBJECT;
struct TekiRecord;

// The game sine table and SinTableSin / SinTableCos are in src/game/coord.h.

// Raises the game record's furthest section to section + 2 x stage - 2 (never lowers it).
// Nothing in a practice run, during demo play, in replay playback, or for a continued or
// two-player game. Every stage task calls it right after it sets the section number.
void GameRecordProgressUpdate();
// Whether this run may write the game record's progress: not a practice run, demo play, replay
// playback, or a continued or two-player game.
bool GameRecordCounts();

// Set at game start: the stages play their alternative music numbers.
extern int AltMusicFlag;

// The resources stages 2, 3 and 4 share: three texture references, the hidden play-field model
// of file 0x54004 and the effect texture set. Release lowers each use count it took (never below
// 0), destroys the model and gives the effect textures back; both accept what failed to load.
struct StageResources {
    KRTEXTURE* textures[5];
    KROBJECT* fieldModel;
};
extern StageResources StageShared;
void StageResourceInit();
void StageResourceRelease();
// The common part of both (stage 1 adds its two textures through extra): takes ids[0..n-1].
void StageResourceTake(StageResources* r, const uint32_t* ids, int n);
void StageResourceGive(StageResources* r);
// Textures a stage holds from its load to its unload, so that what its bosses and effects make
// in play finds its picture already made: takes one use of each of ids[0..n-1] into held
// (null for what failed to load), and gives each back (null entries are skipped) and clears it.
void StageTexturesTake(KRTEXTURE** held, const uint32_t* ids, int n);
void StageTexturesGive(KRTEXTURE** held, int n);

// The background calls the stage tasks make. By default the background system's calls (the
// master's position as a 16.16 frame, bgFrameSet, bgUpdate); a test may stand a clock of its
// own in for the master motion.
struct StageBgCalls {
    int32_t (*frameGet)();          // BgMaster's motion frame, 16.16
    void (*frameSet)(int32_t f16);  // the master frame jumps to f16 (16.16)
    void (*update)();               // one frame of the background
};
extern StageBgCalls StageBgCall;
extern const StageBgCalls StageBgCallDefault;
// The stage position: the integer part of the master frame (signed).
int32_t StagePosition();
// Jumps the background to a whole position (the background takes a 16.16 frame).
void StageBgJump(int32_t position);
// Loads the motion at BgMaster's motion base + offset onto the master and plays it (nothing
// without a master; a missing entry leaves the master without motion, still played).
void StageMasterMotionLoad(uint32_t offset);

// The debug section menu "SC.1 ZAKO", "SC.1 BOSS", "SC.2 ZAKO", "SC.2 BOSS": up and down on the
// first pad move the cursor (wrapping), shot or START chooses. Calls frame once per frame (a
// plain task yield when null); frees its texts before it returns the choice 0..3.
int StageSectionDebugSelect(void (*frame)());

// The stage overlay fade: the fade layer toward target over frames, black, at depth -1.43.
void StageFade(int frames, int target);

// ---- The skeleton ----

// A stage's frame function: one stage frame (its own steps and, unless it is a no-abort variant,
// the abort jump, which throws StageAbort to the guard of StageEntryRun).
using StageFrameFn = void (*)();

// The scene function's frame every stage shares: the debug start choice (StageSectionDebugSelect
// when DEVFLAG_SECSEL is set, else -1, read back by StageDebugStart), load, body under the abort
// guard (an abort anywhere in it comes back here), unload. Always returns 0.
int StageEntryRun(void (*load)(), int (*body)(), void (*unload)());
// The choice StageEntryRun made before the load: -1 none, 0..3 a debug section.
int StageDebugStart();
// Where this run begins: the debug choice, else practiceStart in a practice run of section 2,
// else -1.
int StageStartSection(int practiceStart);

// One start row: the background's whole position to jump to (negative: no jump), whether the
// fog timeline is sought to it, the music started there through the stage's wait (negative:
// none), and the section the start stands in (0: GameSection stays; a start past a section's
// opening stands in that section, the result screens rate the section they end).
struct StageStartRow {
    int32_t position;
    bool fogSeek;
    int music;
    int section;
};
// Applies rows[start] in that order (nothing for a start outside 0..count-1).
void StageStartJump(const StageStartRow* rows, int count, int start, StageFrameFn wait);

// The opening of every stage frame: the task yield, the hit-flash calls flash asks for (level
// before colour), the collision pass and the common frame step. The stage then steps its
// background and its loops and publishes the position (StagePositionPublish).
enum : unsigned { STAGE_FLASH_LEVEL = 1u, STAGE_FLASH_COLOUR = 2u };
void StageFrameBegin(unsigned flash);
// The position the trace and the HUD read for this frame (gGameCounts.bgPosition).
void StagePositionPublish();

// Waits, each frame through wait: n frames; until the stage position is position or more;
// until *flag is not 0; while keep() holds. Each tests before its first frame.
void StageWaitFrames(StageFrameFn wait, int n);
void StageWaitUntil(StageFrameFn wait, int32_t position);
void StageWaitFor(StageFrameFn wait, const int* flag);
void StageWaitWhile(StageFrameFn wait, bool (*keep)());

// A run of small-enemy waves: ZakoScriptStart for GameStage and GameSection, then each frame
// wait, before (when not null), ZakoFrame and after (when not null), until the stage position is
// position or more (tested before each frame).
void StageWavesUntil(int32_t position, StageFrameFn wait, void (*before)() = nullptr, void (*after)() = nullptr);
// The end of a wave run: the small enemies drain through wait, then every enemy process goes.
void StageWavesDrain(StageFrameFn wait);

// The music start: GameBgmStop, GameBgmOpen(music) (silent while muted or fast-forwarding), 20
// frames of wait, GameBgmPlay, level 128. An abort in the 20 frames unwinds as any wait's does.
void StageBgmStart(int music, StageFrameFn wait);

// A section's opening: GameSection = section and GameRecordProgressUpdate; section 2 also begins
// the players' stage (JikiStageBegin) and sets the time-limit warning flag (GameHuntersAllowed).
// The caption is the stage's own call (StageCaptionShow with its frame wait).
void StageSectionBegin(int section);

// A section's close after its fight: frames frames of wait, the music faded out over 8000 ms,
// then with STAGE_CLOSE_BULLETS the three enemy-bullet lists cleared, with STAGE_CLOSE_COVER the
// overlay covered over 120 frames, then the result screens through wait and GameSectionEnd.
enum : unsigned { STAGE_CLOSE_COVER = 1u, STAGE_CLOSE_BULLETS = 2u };
void StageSectionClose(StageFrameFn wait, int frames, unsigned flags);

// ---- Boss fights ----

// The talk around an end boss's fight, through the boss's handshake word *state (the boss
// writes 1 when it has flown in and again when it is beaten or out of time and at rest, and
// leaves 4 when it is destroyed): each frame through wait while it is 0; the mid-stage demo
// through noAbort (when GameDemoCheck allows); the word 2 and the players resumed; frames while
// it is 2; the players frozen and the end demo (when allowed); the word 4; frames while it is 4.
void StageBossTalk(int* state, StageFrameFn wait, StageFrameFn noAbort);

// The same talk through a signal word and a done word (the boss writes *signal = 1 when it has
// flown in and again when its destruction begins, *done = 1 at its very end): with the players
// frozen, make() creates the boss; when it made one: each frame through wait until the signal,
// the mid-stage demo through noAbort (when GameDemoCheck allows), the players resumed, the signal
// cleared and waited for again, the players frozen and the end demo (when allowed), the signal
// cleared, frames until *done. A boss that was not made leaves the players resumed at once.
void StageBossSignalTalk(TekiRecord* (*make)(), int* signal, const int* done, StageFrameFn wait, StageFrameFn noAbort);

// One boss fight as data, one row per fight beside the boss's attack tables: its time limit,
// the states in which the limit runs, its gauge and its kill score.
struct StageFight {
    int timeLimit;         // frames on GameBossTimer when the fight opens
    uint64_t timerStates;  // bit s set: the limit runs while the boss is in state s (0..63)
    uint64_t timerKept;    // bit s set: state s keeps the flag as the step before left it (a state
                           // entered from a running and from a stopped state)
    int32_t hp;            // base hit points of the whole fight, before GameHpScale
    int gaugeSegments;     // the HUD gauge's segments
    int32_t killScore;     // paid on the kill, times the killer's multiplier (0: none of its own)
};
// The bits of the states first..last, for StageFight::timerStates.
constexpr uint64_t StageFightStates(int first, int last) {
    uint64_t bits = 0;
    for (int s = first; s <= last; ++s) bits |= uint64_t(1) << s;
    return bits;
}
// Whether the fight's limit runs in state (never outside 0..63).
constexpr bool StageFightTimerRuns(const StageFight& fight, int state) {
    return state >= 0 && state < 64 && ((fight.timerStates >> state) & 1u) != 0;
}
// GameBossTimerRun for the boss's state (unchanged in a kept state): a boss calls it once per
// step at one fixed point, and the timer steps that follow see the state its step left.
void StageFightTimerSet(const StageFight& fight, int state);
// Opens the fight's limit: the HUD's timer, then GameBossTimer = timeLimit.
void StageFightTimerOpen(const StageFight& fight);
