/*
 * Drives a stage from load to unload and supplies the steps a stage body is built from: start
 * jumps, waits, wave runs, boss talks and the section close. Control passes through function
 * pointers: the body hands its own frame function to these helpers, and they call it until a
 * position, flag or count is met, so the game keeps running inside a wait. They share state
 * through GameSection, the background position, the debug choice kept in gDebugStart and the
 * boss's signal words. StageEntryRun makes that choice before the body can read it through
 * StageStartSection.
 */
#include "src/game/stage.h"

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/demo/demo.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/start.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/stageresult.h"
#include "src/game/tama.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

int AltMusicFlag = 0;

bool GameRecordCounts() {
    return !(GamePracticeFlag || (GameFlags & GAMEFLAG_DEMO_PLAY) || GameReplayMode == REPLAYMODE_DEMO ||
             GameReplayMode == REPLAYMODE_PLAY || GameIsContinuedOrPair());
}

void GameRecordProgressUpdate() {
    if (!GameRecordCounts() || !GameRecordCurrent) return;
    // Counts sections from 1: stage 1 section 1 gives 1, stage 3 section 2 gives 2 + 6 - 2 = 6.
    // This is one more than the 0-based section number the score records use.
    int progress = GameSection + 2 * GameStage - 2;
    if (GameRecordCurrent->furthestSection < progress) GameRecordCurrent->furthestSection = int8_t(progress);
}

StageResources StageShared = {};

void StageTexturesTake(KRTEXTURE** held, const uint32_t* ids, int n) {
    for (int i = 0; i < n; ++i) held[i] = krTextureGetByID(ids[i]);
}

void StageTexturesGive(KRTEXTURE** held, int n) {
    for (int i = 0; i < n; ++i) {
        krTextureRelease(held[i]);
        held[i] = nullptr;
    }
}

// Overwrites the structure without giving back what it held, so each take needs its own
// StageResourceGive first. Clearing it leaves the slots past n null, which lets the give walk all
// five whatever n was.
void StageResourceTake(StageResources* r, const uint32_t* ids, int n) {
    *r = {};
    // Ids past the fifth are ignored, because the structure has only five slots.
    StageTexturesTake(r->textures, ids, n < 5 ? n : 5);
    r->fieldModel = CoordModelCreate(0x54004, -1.53f);
    if (r->fieldModel) krObjectVisibleSet(r->fieldModel, 0);
    EffectTextureSetLoad();
}

void StageResourceGive(StageResources* r) {
    StageTexturesGive(r->textures, 5);
    // A model that is already destroyed must not be destroyed a second time; the pointer is
    // cleared either way.
    if (r->fieldModel && !krObjectIsDestroy(r->fieldModel)) krObjectDestroy(r->fieldModel);
    r->fieldModel = nullptr;
    EffectTextureSetRelease();
}

void StageResourceInit() {
    static const uint32_t ids[3] = {0x800E0010, 0x800E0005, 0x80054003};
    StageResourceTake(&StageShared, ids, 3);
}

void StageResourceRelease() { StageResourceGive(&StageShared); }

namespace { int32_t StageBgFrameGet() { return int32_t(uint32_t(bgPosition()) << 16); } }
const StageBgCalls StageBgCallDefault = {StageBgFrameGet, bgFrameSet, bgUpdate};
StageBgCalls StageBgCall = StageBgCallDefault;

// The shift keeps the sign and rounds down: frame 0x00028000 gives 2, and -0x8000 gives -1, not 0.
int32_t StagePosition() {
    // Only the integer part counts (frame AND 0xFFFF0000, compared signed).
    return StageBgCall.frameGet() >> 16;
}

// Shifts as unsigned because a negative or large position would overflow a signed shift. Position
// 100 becomes 0x640000; only 16 bits of whole position survive, so 32768 would read back as
// -32768.
void StageBgJump(int32_t position) { StageBgCall.frameSet(int32_t(uint32_t(position) << 16)); }

void StageMasterMotionLoad(uint32_t offset) {
    if (!BgMaster) return;
    const int fh = krFileOpenByID(BgMaster->motionBase + offset);
    if (fh >= 0) {
        krMotionLoad(BgMaster, fh);
        krFileClose(fh);
    }
    krMotionPlay(BgMaster);
}

// Redraws the lines, lets one frame pass, then reads the pad, so a cursor move shows on the next
// pass. A label line that could not be created is skipped, and the menu still works.
int StageSectionDebugSelect(void (*frame)()) {
    static const char* const kLabels[4] = {"SC.1 ZAKO", "SC.1 BOSS", "SC.2 ZAKO", "SC.2 BOSS"};
    ConsoleText* lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = ConsolePrintf(240, 260 + 24 * i, "  %s", kLabels[i]);
    int cursor = 0;
    for (;;) {
        for (int i = 0; i < 4; ++i)
            if (lines[i]) ConsolePrintfUpdate(lines[i], "%s%s", i == cursor ? "> " : "  ", kLabels[i]);
        if (frame)
            frame();
        else
            krTaskYield();
        const uint32_t pressed = krPad[0].trigger & krPadEnableMask[0];
        // Tested before the cursor moves: a direction pressed in the same frame as the choice has
        // no effect.
        if (pressed & (KRPAD_SHOT | KRPAD_START)) break;
        // Adding 3 modulo 4 steps back by one without going negative: from 0 it gives 3.
        if (pressed & KRPAD_UP) cursor = (cursor + 3) % 4;
        if (pressed & KRPAD_DOWN) cursor = (cursor + 1) % 4;
    }
    for (ConsoleText* t : lines)
        if (t) ConsoleDestroy(t);
    return cursor;
}

// The depth goes in as a reciprocal, about 0.699 for -1.43.
void StageFade(int frames, int target) { FadeFadeStart(frames, target, 0, 0, 0, -1.0f / -1.43f); }

// ---- The skeleton ----

namespace { int gDebugStart = -1; }

// The menu and load run outside the guard, so only an abort inside body is caught here. The choice
// is reset first, so one from an earlier stage cannot leak into this run.
int StageEntryRun(void (*load)(), int (*body)(), void (*unload)()) {
    gDebugStart = -1;
    if (DevFlags & DEVFLAG_SECSEL) gDebugStart = StageSectionDebugSelect(nullptr);
    load();
    StageAbortGuard(body);  // the abort point: the jump comes back here
    unload();
    return 0;
}

int StageDebugStart() { return gDebugStart; }

int StageStartSection(int practiceStart) {
    if (gDebugStart >= 0) return gDebugStart;
    return GamePracticeFlag && GameSection == GAMESECTION_2 ? practiceStart : -1;
}

// The -1 that StageStartSection gives for a normal start falls out at the range test. The jump
// precedes the fog seek, which follows the new position. The music start spends 20 frames in wait,
// and those still run under the old GameSection.
void StageStartJump(const StageStartRow* rows, int count, int start, StageFrameFn wait) {
    if (start < 0 || start >= count) return;
    const StageStartRow& row = rows[start];
    if (row.position >= 0) StageBgJump(row.position);
    if (row.fogSeek) bgFogTimelineSeek();
    if (row.music >= 0) StageBgmStart(row.music, wait);
    if (row.section) GameSection = row.section;
}

void StageFrameBegin(unsigned flash) {
    krTaskYield();
    if (flash & STAGE_FLASH_LEVEL) HitFlashLevelApply();
    if (flash & STAGE_FLASH_COLOUR) HitFlashColorApply();
    GameCollisionStep();
    GameFrameUpdate();
}

void StagePositionPublish() { gGameCounts.bgPosition = StagePosition(); }

void StageWaitFrames(StageFrameFn wait, int n) {
    for (int i = 0; i < n; ++i) wait();
}

void StageWaitUntil(StageFrameFn wait, int32_t position) {
    while (StagePosition() < position) wait();
}

void StageWaitFor(StageFrameFn wait, const int* flag) {
    while (!*flag) wait();
}

void StageWaitWhile(StageFrameFn wait, bool (*keep)()) {
    while (keep()) wait();
}

// The script is started even when the position has already been reached; then no frame runs.
void StageWavesUntil(int32_t position, StageFrameFn wait, void (*before)(), void (*after)()) {
    ZakoScriptStart(GameStage, GameSection);
    while (StagePosition() < position) {
        wait();
        if (before) before();
        ZakoFrame();
        if (after) after();
    }
}

void StageWavesDrain(StageFrameFn wait) {
    ZakoDrain(wait);
    ZakoRemoveAllGRPPROC();
}

void StageBgmStart(int music, StageFrameFn wait) {
    GameBgmStop();
    GameBgmOpen(music);  // the wrappers stay silent while muted or fast-forwarding
    StageWaitFrames(wait, 20);
    GameBgmPlay();
    GameBgmLevelSet(128);
}

// GameSection must be set before the progress update, which reads it.
void StageSectionBegin(int section) {
    GameSection = section;
    GameRecordProgressUpdate();
    if (section != GAMESECTION_2) return;
    JikiStageBegin();
    GameHuntersAllowed = 1;
}

void StageSectionClose(StageFrameFn wait, int frames, unsigned flags) {
    StageWaitFrames(wait, frames);
    GameBgmFade(8000, 0);
    if (flags & STAGE_CLOSE_BULLETS) {
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
    }
    if (flags & STAGE_CLOSE_COVER) StageFade(120, 255);
    StageResultRun(wait);
    GameSectionEnd();
}

// The loops end only because the boss changes the word while wait runs. The players are resumed
// here but not frozen before the fly-in, unlike in StageBossSignalTalk. After the end demo neither
// talk calls GamePlayResume, so the caller has to reckon with the freeze.
void StageBossTalk(int* state, StageFrameFn wait, StageFrameFn noAbort) {
    while (*state == 0) wait();  // the boss flies in
    if (GameDemoCheck()) DemoStageMiddle(noAbort);
    *state = 2;
    GamePlayResume();
    while (*state == 2) wait();  // beaten or out of time, the field clear
    if (GameDemoCheck()) {
        GamePlayFreeze();
        DemoStageEndRequest(noAbort);
    }
    *state = 4;
    while (*state == 4) wait();  // the record is gone
}

// Both words must be 0 when the waiting starts, or a value left from an earlier fight would end a
// wait at once. The signal is used twice, so it is cleared between the two waits.
void StageBossSignalTalk(TekiRecord* (*make)(), int* signal, const int* done, StageFrameFn wait, StageFrameFn noAbort) {
    GamePlayFreeze();
    if (!make()) {
        GamePlayResume();  // no boss to talk with: the players are not left frozen
        return;
    }
    StageWaitFor(wait, signal);  // flown in, holding
    if (GameDemoCheck()) DemoStageMiddle(noAbort);
    GamePlayResume();
    *signal = 0;
    StageWaitFor(wait, signal);  // beaten or out of time: its destruction begins
    if (GameDemoCheck()) {
        GamePlayFreeze();
        DemoStageEndRequest(noAbort);
    }
    *signal = 0;
    StageWaitFor(wait, done);
}

// A kept state wins over timerStates: with bit 3 set in timerKept, state 3 leaves GameBossTimerRun
// alone. A state outside 0..63 stops the timer. The range is tested before the shift, since
// shifting a 64-bit value by 64 or more is undefined.
void StageFightTimerSet(const StageFight& fight, int state) {
    if (state >= 0 && state < 64 && ((fight.timerKept >> state) & 1u) != 0) return;
    GameBossTimerRun = StageFightTimerRuns(fight, state) ? 1 : 0;
}

// Sets the limit but not GameBossTimerRun; that flag follows the boss's state through
// StageFightTimerSet.
void StageFightTimerOpen(const StageFight& fight) {
    HudBossTimerCreate();
    GameBossTimer = fight.timeLimit;
}
