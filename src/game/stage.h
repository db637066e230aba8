// The stage skeleton's shared services: the game-record progress update,
// the shared stage resources of stages 2 to 4, the stage position read from the background
// master and its jumps, and the overlay fade the stage loads and ends use.
#pragma once
#include <cstdint>

struct KRTEXTURE;
struct KROBJECT;

// The game sine table and SinTableSin / SinTableCos are in src/game/coord.h.

// Raises the game record's furthest section to section + 2 x stage - 2 (never lowers it).
// Nothing in a practice run, during demo play, in replay playback, or for a continued or
// two-player game. Every stage task calls it right after it sets the section number.
void GameRecordProgressUpdate();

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

// The debug section menu "SC.1 ZAKO", "SC.1 BOSS", "SC.2 ZAKO", "SC.2 BOSS": up and down on the
// first pad move the cursor (wrapping), shot or START chooses. Calls frame once per frame (a
// plain task yield when null); frees its texts before it returns the choice 0..3.
int StageSectionDebugSelect(void (*frame)());

// The stage overlay fade: the fade layer toward target over frames, black, at depth -1.43.
void StageFade(int frames, int target);
