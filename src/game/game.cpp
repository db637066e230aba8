#include "src/game/game.h"

#include <climits>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krrefer.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/sys/syssprite.h"
#include "src/sys/syswindow.h"
#include "src/sys/tgafonts.h"
#include "win/api/font.h"
#include "win/api/loop.h"
#include "win/api/render.h"

#include "src/korun/krdeterm.h"

uint8_t GamePauseOpen = 0;
uint8_t GameReplayPrompt = 0;
int GameReplayPromptFrames = 0;
uint8_t GameReplayAbort = 0;
int GamePauseAllowedFrames = 0;
uint8_t GamePauseResult = 0;
int GameWorldRuns = 1;
uint8_t GameScreenBusy = 0;
uint8_t GameWaitOption = 0;
int GameSlowdownCount = 0;
int GameSlowdownForced = 0;
int ProcessingLoadBonus = 0;
int GameStepCounter = 0;
int GameFrameClock = 0;
int GameMenuFrames = 0;
int GameDrawnSprites = 0;
int GameDrawnTrailSegments = 0;

namespace {
constexpr uint32_t kStartButton = KRPAD_START;
constexpr int kPauseDelay = 16;  // allowed frames before START opens the pause

// Whether a player is in play (entry state 2). Nobody is before the credit records exist.
bool PlayerInPlay(int) { return false; }
// Whether a replay is being played back (replay mode 2).
bool ReplayPlayback() { return false; }
// Whether the in-game system task is in its normal state (no continue offer, game over, join-in,
// story demo or replay ending in progress).
bool SystemTaskNormal() { return true; }

// START requests of the frame: each in-play player's newly pressed buttons under its enable
// mask; during replay playback both players' whatever their entry states.
uint32_t PauseStartRequests() {
    uint32_t requests = 0;
    for (int p = 0; p < KRPAD_PLAYERS; ++p)
        if (PlayerInPlay(p) || ReplayPlayback()) requests |= krPad[p].trigger & krPadEnableMask[p];
    return requests;
}

// Steps the open pause menu by its kind; a result closes it.
void PauseMenuStep() {
}

// The logic pass: the 0..255 walk; while the world runs the 256..511 walk and the object pass,
// else only the flagged sprite animations and effect records. The game generator is in force
// only inside it.
void LogicPass() {
    krRandMode = 0;

    krTaskWindowSet(0, 255);
    krTaskYield();
    if (GameWorldRuns) {
        krTaskWindowSet(256, 511);
        krTaskYield();
        krObjectStepAll();
    } else {
        krSpAnimStepAll(KRSP_ALWAYS);  // only the flagged sprite animations while the world stands
    }
    krRandMode = 1;
}

void FrameWeightStep() {
    bool heavy = false;
    if (GameWaitOption == 0) {
        int w = ProcessingLoad();
        if (GameSlowdownCount > 0 || GameSlowdownForced) w = 200;
        if (w != 0 && gDrawStep) {
            gFrameWeight = w;
            heavy = true;
        }
    }
    if (GameSlowdownCount > 0) --GameSlowdownCount;
    GameFrameClock += heavy ? 2 : 1;
}

void RenderStep() {
    GameDrawnSprites = 0;
    GameDrawnTrailSegments = 0;
    krSpriteDrawCount = 0;
    krObjectDrawAll();
    GameDrawnSprites += krSpriteDrawCount;
    krSpriteDrawCount = 0;

    if (gDrawStep) {
        SysSpriteUpdateAll();
    }
    SysWindowUpdateAll();

    // The engine's fog for the renderer's frame states.
    FogSet(krFog.start, krFog.end, krFog.enabled ? krFog.density : 0.0f, krFog.colour);

    krReferFreeUnused();
    krTextureFreeUnused();
    FrameWeightStep();

    GameTaskSwitch();
    ++GameStepCounter;
}

// The one-time start of the game coroutine, ending in the first switch back to the platform.
void FirstPass() {
    GameMenuFrames = 0;
    krSystemKorunInit();

    krFileArchiveLoad(KAR_SYSTEM);  // "system.kar", loaded for the whole run (every scene keeps it)

    GamePauseOpen = 0;
    GameReplayPrompt = 0;
    GameReplayPromptFrames = 0;

    GameFrameClock = 0;
    GameMenuFrames = 0;
    CommonDataLoad();  // "cs_common.kar", "font.bin" and the side panels, held for the run
    TgaFontInit();     // the glyph cache of the system windows and sprites
    SysSpriteFreeAll();

    KRTASK* main = krTaskMake(StartMainTask, 256);
    if (main) {
        // The top-level game task runs on the game task's own stack, not a pool slot.
        krTaskStackSet(main, krTaskGameStack, GAME_STACK_MAIN_TASK_SIZE);
    }
    krPadUpdate();
    GameTaskSwitch();
    GamePauseAllowedFrames = 0;
    krRandMode = 1;
}
}  // namespace

void StartMainTask(KRTASK*) {
    for (;;) krTaskYield();
}

int ProcessingLoad() {
    int draws = 80 * GameDrawnTrailSegments + GameDrawnSprites;
    int load = ProcessingLoadBonus + 10 * draws;
    GameDrawnSprites = 0;
    GameDrawnTrailSegments = 0;
    if (load < 7000) return 0;
    int over = (load - 7000) * 100 / 3000;
    return 100 + (over < 100 ? over : 100);
}

bool GameSlowdownActive() { return GameWaitOption == 0 && (GameSlowdownCount > 0 || GameSlowdownForced != 0); }

uint8_t GamePauseCheck(uint32_t startRequests) {
    if (GamePauseOpen) {
        PauseMenuStep();
        return GamePauseOpen;
    }
    bool allowed = gStageActive && GameScreenBusy == 0 && (SystemTaskNormal() || ReplayPlayback());
    if (allowed) {
        if (GamePauseAllowedFrames < INT_MAX) ++GamePauseAllowedFrames;
        if (GamePauseAllowedFrames >= kPauseDelay && (startRequests & kStartButton)) GamePauseOpen = 1;
    } else {
        GamePauseAllowedFrames = 0;
    }
    return GamePauseOpen;
}

void GameFrameLoop() {
    FirstPass();
    for (;;) {
        ++GameMenuFrames;
        krPadUpdate();
        if (!GameReplayPrompt) GamePauseCheck(PauseStartRequests());
        if (GameReplayAbort) {
            GamePauseOpen = 0;
            GameReplayPrompt = 0;
            LogicPass();
        } else if (!GameReplayPrompt && !GamePauseOpen) {
            LogicPass();
        }
        GameReplayPromptFrames = GameReplayPrompt ? GameReplayPromptFrames + 1 : 0;

        RenderStep();
    }
}
