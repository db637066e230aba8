#include "src/game/game.h"

#include <climits>
#include <cstdio>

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
#include "src/game/gamehud.h"
#include "src/game/jiki.h"
#include "src/game/replaylive.h"
#include "src/game/backup.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"
#include "src/game/effect.h"

#include "src/korun/krdeterm.h"

GameLoopState gGameLoop;
uint32_t DevFlags = 0;
GameClearColorWords GameClearColor = {0, 0, 0, 0};
void (*GameFrameHook)() = nullptr;
void (*GameRenderHook)() = nullptr;
KRTASK_BODY GameTopTaskBody = StartMainTask;

void GameClearColourRequest(int red, int green, int blue) { GameClearColor = {red, green, blue, 1}; }

namespace {
constexpr uint32_t kStartButton = KRPAD_START;
constexpr int kPauseDelay = 16;  // allowed frames before START opens the pause

// Whether a player is in play (entry state 2).
bool PlayerInPlay(int p) { return CreditRecords[p].entryState == ENTRY_PLAY; }
// Whether a replay is being played back (replay mode 2).
bool ReplayPlayback() { return GameReplayMode == REPLAYMODE_PLAY; }
// Whether the in-game system task is in its normal state (no continue offer, game over, join-in,
// story demo or replay ending in progress). A faithful playback asks the recorded live state,
// so the pause opens on the same frames as in the recorded game.
bool SystemTaskNormal() {
    if (GameReplayFaithfulPlayback())
        return GameReplayLiveFlow == FLOW_PLAY && GameFlowState != FLOW_STORY && GameFlowState != FLOW_PAUSE_END &&
               GameFlowState != FLOW_DONE;
    return GameFlowState == FLOW_PLAY;
}

void SidePanelsToDefault() {
    for (int side = 0; side < 2; ++side)
        if (gSidePanels[side].picture != SIDEPANEL_DEFAULT) SidePanelImageSet(side, SIDEPANEL_DEFAULT);
}

// START requests of the frame: each in-play player's newly pressed buttons under its enable
// mask; during replay playback both players' whatever their entry states, except in a faithful
// playback, whose entry states are the recorded game's: there the live rule holds (a recorded
// START that joined or continued must not open the pause).
uint32_t PauseStartRequests() {
    uint32_t requests = 0;
    const bool anyPlayer = ReplayPlayback() && !GameReplayFaithfulPlayback();
    for (int p = 0; p < KRPAD_PLAYERS; ++p)
        if (PlayerInPlay(p) || anyPlayer) requests |= krPad[p].trigger & krPadEnableMask[p];
    return requests;
}

// Steps the open pause menu by its kind; a result closes it and is stored as the pause result.
void PauseMenuRun() {
    int r;
    if (PauseMenuKind == 1) r = PauseMenuStep();
    else if (PauseMenuKind == 2) r = PauseConfirmStep();
    else return;
    if (r == 0) return;
    GamePauseOpen = 0;
    if (r == 3 || ((r == 2 || r == 4) && GamePracticeFlag != 1)) SidePanelsToDefault();
    if (r >= 2) {
        SoundStopAll();
        SoundUnmuteAll();
        GamePauseResult = uint8_t(r);
    }
}

// The logic pass: the 0..255 walk; while the world runs the 256..511 walk and the object pass,
// else only the flagged sprite animations and effect records. The game generator is in force
// only inside it.
void LogicPass() {
    krRandMode = 0;

    CreditInputStep();
    CreditDisplayUpdate();
    krTaskWindowSet(0, 255);
    krTaskYield();
    if (GameWorldRuns) {
        krTaskWindowSet(256, 511);
        krTaskYield();
        krObjectStepAll();
    } else {
        krSpAnimStepAll(KRSP_ALWAYS);  // only the flagged sprite animations and effect records
        EffectUpdateMasked(1);
    }
    GameCountsRefresh();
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
    HudDraw();
    GameFlowOverlayDraw();
    GameDrawnSprites += krSpriteDrawCount;
    krSpriteDrawCount = 0;

    if (gDrawStep) {
        if (GameRenderHook) GameRenderHook();
        SysSpriteUpdateAll();
    }
    SysWindowUpdateAll();

    // The engine's fog for the renderer's frame states.
    FogSet(krFog.start, krFog.end, krFog.enabled ? krFog.density : 0.0f, krFog.colour);

    krReferFreeUnused();
    krTextureFreeUnused();
    FrameWeightStep();
    PlayTimeCount();
    if (GameClearColor.apply) {
        gRenderClearColour = 0xFF000000u | uint32_t(GameClearColor.red & 0xFF) << 16 |
                             uint32_t(GameClearColor.green & 0xFF) << 8 | uint32_t(GameClearColor.blue & 0xFF);
        GameClearColor.apply = 0;
    }
    if (GameFrameHook) GameFrameHook();

    GameTaskSwitch();
    ++GameStepCounter;
}

// The one-time start of the game coroutine, ending in the first switch back to the platform.
void FirstPass() {
    GameMenuFrames = 0;
    GameFlowFrames = 0;
    krSystemKorunInit();
    gSoundMute = 0;  // sound unmuted (the music master level is the settings word itself)

    krFileArchiveLoad(KAR_SYSTEM);  // "system.kar", loaded for the whole run (every scene keeps it)

    GamePauseOpen = 0;
    GameReplayPrompt = 0;
    GameReplayPromptFrames = 0;
    CreditReset();

    GameFrameClock = 0;
    GameMenuFrames = 0;
    CommonDataLoad();  // "cs_common.kar", "font.bin" and the side panels, held for the run
    TgaFontInit();     // the glyph cache of the system windows and sprites
    SysSpriteFreeAll();

    GameOptionsCurrent.screenMode = 0;  // the settings set it later
    KRTASK* main = krTaskMake(GameTopTaskBody, 256);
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

int ProcessingLoad() {
    const GameCounters& c = gGameCounts;
    int64_t inner = 15LL * c.itemsReleased + 80LL * (GameDrawnTrailSegments + c.waveSlots) + c.playerShots[0] +
                    c.playerShots[1] + c.enemyBullets + GameDrawnSprites;
    int64_t load = int64_t(ProcessingLoadBonus) + 5LL * c.items + 10 * inner;
    GameDrawnSprites = 0;
    GameDrawnTrailSegments = 0;
    if (load < 7000) return 0;
    int64_t over = (load - 7000) * 100 / 3000;
    return 100 + int(over < 100 ? over : 100);
}

bool GameSlowdownActive() { return GameWaitOption == 0 && (GameSlowdownCount > 0 || GameSlowdownForced != 0); }

uint8_t GamePauseCheck(uint32_t startRequests) {
    if (GamePauseOpen) {
        PauseMenuRun();
        return GamePauseOpen;
    }
    const bool playback = ReplayPlayback() && !GameReplayFaithfulPlayback();
    // An attract demo never pauses: START ends it.
    bool allowed = gStageActive && GameScreenBusy == 0 && GameReplayMode != REPLAYMODE_DEMO &&
                   (SystemTaskNormal() || playback);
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
        ++GameFlowFrames;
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
        PauseWindowUpdate(GameReplayPrompt, GamePauseOpen);

        RenderStep();
    }
}

namespace {
uint64_t gTraceHash = 0xcbf29ce484222325ULL;
}

size_t GameTraceLine(char* out, size_t size) {
    const GameCounters& c = gGameCounts;
    if (c.traceRestart) {
        gTraceHash = 0xcbf29ce484222325ULL;
        gGameCounts.traceRestart = 0;
    }
    char body[512];
    const JikiSlotRecord& a = JikiSlot[0];  // the players as they stand now
    const JikiSlotRecord& b = JikiSlot[1];
    const int32_t score = int32_t(JikiStats.score);  // one score, shown for both slots
    int n = std::snprintf(body, sizeof body, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %u %d %d %d %d %d",
                          GameStage, GameSection, gStageActive ? c.bgPosition : -1, CreditRecords[0].entryState, a.x,
                          a.y, score, a.life, a.bomb, a.tension, CreditRecords[1].entryState, b.x, b.y, score,
                          b.life, b.bomb, b.tension, krRandGame.count, c.enemies, c.enemyBullets,
                          c.playerShots[0] + c.playerShots[1], c.effects, c.particles);
    if (n < 0) return 0;
    if (n >= int(sizeof body)) n = int(sizeof body) - 1;
    uint64_t h = gTraceHash;
    for (int i = 0; i < n; ++i) {
        h ^= uint8_t(body[i]);
        h *= 0x100000001b3ULL;
    }
    gTraceHash = h;
    int m = std::snprintf(out, size, "%d %d %s %016llx\n", GameMenuFrames, SceneCurrentRow, body,
                          static_cast<unsigned long long>(h));
    return m > 0 ? size_t(m) < size ? size_t(m) : size - 1 : 0;
}
