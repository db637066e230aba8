// Game flow: the load weight from the live counters, hit-point scaling, the boss time limit,
// credits from play time, the credit and entry-state machine, the join countdown, the pause
// menu's results, the scene dispatcher's refusals and the stage abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/scenehelp.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/jkmarv.h"
#include "src/game/gamehud.h"
#include "src/game/start.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "tests/jikirows_util.h"
#include "src/korun/krrand.h"
#include "src/korun/krrefer.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/korun/krpad.h"
#include "win/src/frame.h"
#include "win/api/render.h"
#include "src/game/tekihelp.h"

namespace {

std::vector<uint32_t> gSounds;
std::vector<int> gWaves;

void ResetFlow() {
    gGameCounts = {0, 0, {0, 0}, 0, 0, 0, 0, 0, -1, 0};
    gGameLoop = GameLoopState{};
    gGamePlay = GamePlayState{};
    gGameFight = GameFightState{};
    GameRankFactor = &RankFactorNormal;
    FreePlay = 0;
    CreditCount = 0;
    CreditDisplayOn = 0;
    CreditMode = 0;
    CreditJoinCountdown = 0;
    CreditCoinRequest = 0;
    for (int p = 0; p < 2; ++p) {
        CreditRecords[p].entryState = 0;
        CreditRecords[p].player = p;
        krPad[p] = {};
        krPadEnableMask[p] = 0xFFFFFFFF;
        JikiSlot[p].message = nullptr;
        GameSlotEmpty(p);
    }
    gSounds.clear();
    gWaves.clear();
    GameSoundTap = [](uint32_t id) { gSounds.push_back(id); };
    GameHunterWave = [](int n) { gWaves.push_back(n); };
}

class Flow : public ::testing::Test {
protected:
    void SetUp() override { ResetFlow(); }
    void TearDown() override {
        ResetFlow();
        GameSoundTap = nullptr;
        GameHunterWave = TekiHunterWave;
    }
};

TEST_F(Flow, ProcessingLoadWeighsEveryLiveCounter) {
    // L = bias + 5 items + 10 (15 released + 80 (trail + waves) + shots + bullets + drawn).
    struct Row {
        int bias, items, released, trail, waves, shots1, shots2, bullets, drawn, weight;
    } rows[] = {
        {6999, 0, 0, 0, 0, 0, 0, 0, 0, 0},      {7000, 0, 0, 0, 0, 0, 0, 0, 0, 100},
        {8500, 0, 0, 0, 0, 0, 0, 0, 0, 150},    {20000, 0, 0, 0, 0, 0, 0, 0, 0, 200},
        {0, 1399, 0, 0, 0, 0, 0, 0, 0, 0},      {5, 1399, 0, 0, 0, 0, 0, 0, 0, 100},   // 6995 + 5
        {0, 0, 0, 0, 0, 0, 0, 699, 0, 0},       {0, 0, 0, 0, 0, 300, 200, 200, 0, 100},
        {0, 0, 0, 0, 5, 0, 0, 0, 450, 150},     {0, 0, 10, 3, 6, 0, 0, 0, 0, 156},  // (150 + 720) x 10
        {0, 0, 0, 0, 0, 0, 0, 1000, 850, 200},
    };
    for (const Row& r : rows) {
        ProcessingLoadBonus = r.bias;
        gGameCounts.items = r.items;
        gGameCounts.itemsReleased = r.released;
        GameDrawnTrailSegments = r.trail;
        gGameCounts.waveSlots = r.waves;
        gGameCounts.playerShots[0] = r.shots1;
        gGameCounts.playerShots[1] = r.shots2;
        gGameCounts.enemyBullets = r.bullets;
        GameDrawnSprites = r.drawn;
        EXPECT_EQ(ProcessingLoad(), r.weight) << r.bias << " " << r.items << " " << r.bullets;
        EXPECT_EQ(GameDrawnSprites, 0);  // the per-frame draw counters are read and cleared
        EXPECT_EQ(GameDrawnTrailSegments, 0);
    }
}

TEST_F(Flow, HitPointsScaleWithTheRankAndEasy) {
    RankFactorRow f179 = {179, 256};
    struct Row {
        const RankFactorRow* rank;
        int mode, base, hp;
    } rows[] = {
        {&RankFactorNormal, GAMEMODE_NORMAL, 100, 100}, {&RankFactorNormal, GAMEMODE_EASY, 100, 70},
        {&f179, GAMEMODE_NORMAL, 100, 69},             {&f179, GAMEMODE_EASY, 100, 48},
        {&f179, GAMEMODE_NORMAL, 1, 1},                {&RankFactors[4], GAMEMODE_EXTREME, 1000, 1296},
        {&RankFactorNormal, GAMEMODE_NORMAL, 0, 1},
    };
    for (const Row& r : rows) {
        GameRankFactor = r.rank;
        GameMode = r.mode;
        EXPECT_EQ(GameHpScale(r.base), r.hp) << r.rank->hp << " " << r.mode << " " << r.base;
    }
}

TEST_F(Flow, BossTimerTicksWarnsAndSendsHunterWaves) {
    GameBossTimer = 4101;
    GameBossTimerRun = 1;
    std::vector<int> ticksAt, wavesAt;
    for (int frame = 0; frame < 5000; ++frame) {
        int before = GameBossTimer;
        size_t s = gSounds.size(), w = gWaves.size();
        GameBossTimerStep();
        for (size_t i = s; i < gSounds.size(); ++i)
            if (gSounds[i] == SOUND_BOSS_TICK) ticksAt.push_back(before);
        if (gWaves.size() > w) wavesAt.push_back(before);
    }
    EXPECT_EQ(GameBossTimer, 0);  // the timer stops at 0
    ASSERT_EQ(ticksAt.size(), 20u);  // 3000, 2940, ... 1860
    EXPECT_EQ(ticksAt.front(), 3000);
    EXPECT_EQ(ticksAt.back(), 1860);
    EXPECT_EQ(std::count(gSounds.begin(), gSounds.end(), SOUND_BOSS_WARNING), 1);
    EXPECT_EQ(GameWarningOn, 1);
    ASSERT_EQ(wavesAt.size(), 8u);  // 1800, 1543, ... 1800 - 7 x 257 = 1
    for (size_t i = 0; i < wavesAt.size(); ++i) {
        EXPECT_EQ(wavesAt[i], 1800 - int(i) * 257);
        EXPECT_EQ(gWaves[i], int(i));  // wave i has 2i + 2 hunters
    }
}

TEST_F(Flow, AJoinDuringTheWarningEndsTheHunterWaves) {
    GameBossTimer = 1801;
    GameBossTimerRun = 1;
    for (int i = 0; i < 300; ++i) GameBossTimerStep();  // the warning and waves 0 and 1
    ASSERT_EQ(gWaves.size(), 2u);
    GameJoinRecord(2, 0, 1);
    EXPECT_EQ(GameJoinChar[1], 2);
    EXPECT_EQ(GameHuntersAllowed, 0);
    EXPECT_EQ(GameWarningOn, 0);
    for (int i = 0; i < 2000; ++i) GameBossTimerStep();
    EXPECT_EQ(gWaves.size(), 2u);
    EXPECT_EQ(GameBossTimer, 0);
    // A timer that is not running does nothing.
    GameBossTimer = 100;
    GameBossTimerRun = 0;
    GameBossTimerStep();
    EXPECT_EQ(GameBossTimer, 100);
}

TEST_F(Flow, TheBossEndActsOncePerFight) {
    GameBossEndDone = 0;
    GameBossTimerRun = 1;
    CreditDisplayOn = CREDIT_JOIN;
    unsigned refusals = unsigned(GamePendingRefusals);
    GameBossEnd();
    unsigned first = unsigned(GamePendingRefusals) - refusals;
    EXPECT_EQ(GameBossTimerRun, 0);
    EXPECT_EQ(CreditDisplayOn & CREDIT_JOIN, 0);
    EXPECT_EQ(krPadVibrateCount[0], 40);
    krPadVibrateCount[0] = 0;
    CreditDisplayOn = CREDIT_JOIN;
    GameBossEnd();  // the kill path's second call
    EXPECT_EQ(unsigned(GamePendingRefusals) - refusals, first);
    EXPECT_EQ(CreditDisplayOn, CREDIT_JOIN);
    EXPECT_EQ(krPadVibrateCount[0], 0);
    krPadVibrateCount[1] = 0;
}

TEST_F(Flow, CreditsFromPlayTime) {
    struct Row {
        uint32_t frames;
        int extra, credits, freePlay;
    } rows[] = {
        {0, 0, 4, 0},          {0, 1, 5, 0},          {215999, 0, 4, 0},       {216000, 0, 5, 0},
        {216000, 1, 6, 0},     {6 * 216000 - 1, 0, 9, 0}, {6 * 216000, 0, 10, 1}, {6 * 216000, 1, 10, 1},
    };
    for (const Row& r : rows) {
        int fp = -1;
        EXPECT_EQ(GameCreditsForHours(r.frames, r.extra, &fp), r.credits) << r.frames << " " << r.extra;
        EXPECT_EQ(fp, r.freePlay);
    }
    uint32_t saved = GamePlayFrames;
    GamePlayFrames = 216000;
    GameCreditsFromTime(0);
    EXPECT_EQ(CreditCount, 5);
    JikiSlot[0].chara = 3;  // each filled slot spends one
    GameCreditsForPlayers();
    EXPECT_EQ(CreditCount, 4);
    JikiSlot[1].chara = 5;
    GameCreditsForPlayers();
    EXPECT_EQ(CreditCount, 3);
    GamePlayFrames = 6 * 216000;
    GameCreditsForPlayers();
    EXPECT_EQ(CreditCount, 10);
    EXPECT_EQ(FreePlay, 1);
    GamePlayFrames = saved;
}

TEST_F(Flow, CreditAndEntryStateMachine) {
    struct Row {
        int state;
        uint32_t pressed;
        int credits, freePlay, joinAllowed;
        int stateAfter, creditsAfter, coin;
        const char* status;  // the turned status line afterwards ("-" none)
    } rows[] = {
        {ENTRY_NONE, 0x80, 1, 0, 1, ENTRY_JOIN, 0, 1, "-"},
        {ENTRY_NONE, 0x80, 0, 0, 1, ENTRY_NONE, 0, 0, " "},  // no credit: a blank line
        {ENTRY_NONE, 0x80, 0, 1, 1, ENTRY_JOIN, 0, 1, "-"},  // free play spends nothing
        {ENTRY_NONE, 0x10, 3, 0, 1, ENTRY_NONE, 3, 0, "PRESS START BUTTON\nTO BEGIN"},
        {ENTRY_NONE, 0x80, 3, 0, 0, ENTRY_NONE, 3, 0, "WAIT A MOMENT"},
        {ENTRY_GAME_OVER, 0x80, 2, 0, 1, ENTRY_JOIN, 1, 1, "-"},
        {ENTRY_CONTINUE_OFFER, 0x80, 2, 0, 1, ENTRY_CONTINUE, 1, 1, "PRESS START BUTTON\nTO BEGIN"},
        {ENTRY_CONTINUE_OFFER, 0x00, 2, 0, 1, ENTRY_CONTINUE_OFFER, 2, 0, "PRESS START BUTTON\nTO CONTINUE"},
        {ENTRY_CONTINUE_OFFER, 0x80, 0, 0, 1, ENTRY_CONTINUE_OFFER, 0, 0, " "},
        {ENTRY_PLAY, 0x80, 2, 0, 1, ENTRY_PLAY, 2, 0, "-"},
        {ENTRY_JOIN, 0x80, 2, 0, 0, ENTRY_JOIN, 2, 0, "WAIT A MOMENT"},
    };
    for (const Row& r : rows) {
        ResetFlow();
        CreditRecords[0].entryState = r.state;
        CreditCount = r.credits;
        FreePlay = r.freePlay;
        CreditDisplayOn = CREDIT_DISPLAY | (r.joinAllowed ? CREDIT_JOIN : 0);
        krPad[0].trigger = r.pressed;
        CreditInputStep();
        EXPECT_EQ(CreditRecords[0].entryState, r.stateAfter) << r.state << " " << r.pressed << " " << r.credits;
        EXPECT_EQ(CreditCount, r.creditsAfter) << r.state;
        EXPECT_EQ(CreditCoinRequest, r.coin) << r.state;
        int kind = CreditStatusKind(CreditRecords[0].entryState);
        std::string shown = kind == 10 ? "-" : CreditStatusTexts[0][kind];
        EXPECT_EQ(shown, r.status) << r.state << " " << r.pressed << " " << r.credits;
    }
    // An enable mask that drops START keeps the press out.
    ResetFlow();
    CreditCount = 1;
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
    krPad[1].trigger = 0x80;
    krPadEnableMask[1] = ~0x80u;
    CreditInputStep();
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_NONE);
    EXPECT_EQ(CreditCount, 1);
}

TEST_F(Flow, NobodyJoinsInTheFirstFramesOfAStage) {
    CreditCount = 3;
    CreditDisplayOn = CREDIT_DISPLAY;
    CreditJoinCountdown = 30;  // what a live stage start sets
    int joinedAt = 0;
    for (int frame = 1; frame <= 40 && !joinedAt; ++frame) {
        krPad[1].trigger = 0x80;
        CreditInputStep();
        if (CreditRecords[1].entryState == ENTRY_JOIN) joinedAt = frame;
    }
    EXPECT_EQ(joinedAt, 30);  // the countdown opens joining in the step of frame 30
    EXPECT_EQ(CreditCount, 2);
}

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        ResetFlow();
        GamePracticeFlag = 0;
        GameWaitOption = 0;
        GamePauseOpen = 1;
        PauseMenuKind = 0;
        PauseWindowUpdate(0, 1);  // opens the window: main menu, cursor on RESUME
    }
    void TearDown() override {
        PauseWindowUpdate(0, 0);
        GamePauseOpen = 0;
        GamePracticeFlag = 0;
        GameWaitOption = 0;
    }
    // One frame of input: steps the menu of the present kind.
    static int Press(uint32_t buttons) {
        krPad[0].trigger = buttons;
        int r = PauseMenuKind == 1 ? PauseMenuStep() : PauseConfirmStep();
        krPad[0].trigger = 0;
        return r;
    }
};

constexpr uint32_t kUp = 0x01, kDown = 0x02, kShot = 0x10, kStart = 0x80, kBack = 0x200;

TEST_F(Pause, TheFiveResults) {
    ASSERT_EQ(PauseMenuKind, 1);
    EXPECT_EQ(PauseCursor, 4);
    EXPECT_EQ(Press(kShot), 1);  // RESUME at once
    struct Row {
        std::vector<uint32_t> keys;
        int result;
    } rows[] = {
        {{kUp, kShot, kUp, kShot}, 2},                   // EXIT GAME, YES
        {{kUp, kUp, kShot, kUp, kShot}, 3},              // MAIN MENU, YES
        {{kDown, kShot, kDown, kShot}, 4},               // RESTART (wraps down), YES
        {{kBack}, 1},                                    // cancel resumes
        {{kUp, kShot, kStart}, 0},                       // EXIT GAME, then START on NO: back to the menu
    };
    for (const Row& r : rows) {
        PauseWindowUpdate(0, 0);
        PauseWindowUpdate(0, 1);
        int got = 0;
        for (uint32_t k : r.keys) got = Press(k);
        EXPECT_EQ(got, r.result) << r.keys.size();
    }
    EXPECT_EQ(PauseMenuKind, 1);  // NO went back to the main menu with the cursor kept
    EXPECT_EQ(PauseCursor, 3);
    // WAIT toggles at once, without a confirmation.
    PauseCursor = 1;
    EXPECT_EQ(Press(kShot), 0);
    EXPECT_EQ(GameWaitOption, 1);
    char text[512];
    PauseTextBuild(text, sizeof text);
    EXPECT_NE(std::strstr(text, "  WAIT OFF\n"), nullptr);
    EXPECT_EQ(Press(kShot), 0);
    EXPECT_EQ(GameWaitOption, 0);
}

TEST_F(Pause, ThePracticeMenuHasThreeItems) {
    PauseWindowUpdate(0, 0);
    GamePracticeFlag = 1;
    PauseWindowUpdate(0, 1);
    EXPECT_EQ(PauseItemCount, 3);
    EXPECT_EQ(PauseCursor, 2);
    char text[512];
    PauseTextBuild(text, sizeof text);
    EXPECT_EQ(std::string(text), "   _PAUSE_\n  WAIT ON\n EXIT GAME\n   RESUME\n");
    EXPECT_EQ(Press(kDown), 0);  // wraps to WAIT
    EXPECT_EQ(PauseCursor, 0);
    EXPECT_EQ(Press(kShot), 0);
    EXPECT_EQ(GameWaitOption, 1);
    EXPECT_EQ(Press(kDown), 0);
    EXPECT_EQ(Press(kShot), 0);  // EXIT GAME asks
    EXPECT_EQ(PauseMenuKind, 2);
    EXPECT_EQ(Press(kDown), 0);  // YES
    EXPECT_EQ(Press(kShot), 2);
    PauseWindowUpdate(0, 0);
    PauseWindowUpdate(0, 1);
    EXPECT_EQ(Press(kShot), 1);  // RESUME
}

TEST_F(Pause, EndingThePauseSwallowsTheHeldButtons) {
    krPad[0].current = kShot | kStart;
    GameInput[0] = {0x10, 0x10};
    EXPECT_EQ(Press(kShot), 1);
    EXPECT_EQ(krPad[0].previous, kShot | kStart);
    EXPECT_EQ(krPad[0].trigger, 0u);
    EXPECT_EQ(GameInput[0].held, 0u);
    EXPECT_EQ(GameInput[0].pressed, 0u);
}


class SystemTask : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        ResetFlow();
        gGameScreenMode = 4;
        GameReplayMode = REPLAYMODE_LIVE;
        GamePauseResult = 0;
        GamePracticeFlag = 0;
        StageAbortFlag = 0;
        GameFlowFrames = 0;
        GameFlowTaskCreate();  // no task runs here: the tests step the task's body themselves
        GameFlowState = FLOW_PLAY;
    }
    void TearDown() override {
        GameFlowTaskDestroy();
        GameReplayMode = REPLAYMODE_LIVE;
        GamePauseResult = 0;
        StageAbortFlag = 0;
        GameOverFlag = 0;
        GameWorldRuns = 1;
        GameFlowState = FLOW_PLAY;
    }
    static std::string Text(int p) { return ContinueRecords[p].text ? ContinueRecords[p].text->text : ""; }
};

TEST_F(SystemTask, TheContinueCountdownRunsTwentySecondsAndRestartsOnACredit) {
    CreditCount = 2;
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditRecords[1].entryState = ENTRY_CONTINUE_OFFER;
    GameFlowStep();  // the entry event offers player 2 his own countdown
    ASSERT_EQ(ContinueRecords[1].state, 1);
    EXPECT_EQ(Text(1), "CONTINUE? 20");
    int frames = 1;
    while (CreditRecords[1].entryState == ENTRY_CONTINUE_OFFER && frames < 2000) {
        ContinueRecordStep(&ContinueRecords[1]);
        ++frames;
    }
    EXPECT_EQ(frames, 1260);  // 20 seconds shown first, 0 reached after 1260 frames
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_GAME_OVER);
    EXPECT_EQ(Text(1), " GAME  OVER");  // the turned text (screen mode 4)
    // Again, with a credit coming in after 600 frames.
    ContinueRecords[1] = {1, 0, 0, ContinueRecords[1].text};
    CreditRecords[1].entryState = ENTRY_CONTINUE_OFFER;
    ContinueOfferStart(1);
    for (int i = 0; i < 600; ++i) ContinueRecordStep(&ContinueRecords[1]);
    EXPECT_EQ(ContinueRecords[1].timer, 1259 - 600);
    ++CreditCount;
    ContinueRecordStep(&ContinueRecords[1]);
    EXPECT_EQ(ContinueRecords[1].timer, 1258);
    // A shot with 15 seconds and 30 frames left leaves 15 seconds exactly.
    ContinueRecords[1].timer = 15 * 60 + 30;
    krPad[1].trigger = 0x10;
    ContinueRecordStep(&ContinueRecords[1]);
    EXPECT_EQ(Text(1), "CONTINUE? 15");
    EXPECT_EQ(ContinueRecords[1].timer, 15 * 60 - 1);
    // START with a credit: the credit step continues him, the countdown ends accepted.
    krPad[1].trigger = 0x80;
    CreditInputStep();
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_CONTINUE);
    ContinueRecordStep(&ContinueRecords[1]);
    EXPECT_EQ(ContinueRecords[1].state, 0);
}

TEST_F(SystemTask, WithoutCreditsTheOfferEndsAtOnceWithGameOver) {
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditRecords[1].entryState = ENTRY_CONTINUE_OFFER;
    GameFlowStep();
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_GAME_OVER);
    EXPECT_EQ(ContinueRecords[1].state, 2);
    EXPECT_EQ(Text(1), " GAME  OVER");  // the turned text (screen mode 4)
    for (int i = 0; i < 301; ++i) ContinueRecordStep(&ContinueRecords[1]);
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_NONE);  // the GAME OVER text ran out
}

TEST_F(SystemTask, TheWorldStandsWhileEveryoneLeftWaitsAtAnOffer) {
    struct Row {
        int e0, e1, runs;
    } rows[] = {{0, 0, 1}, {0, 4, 1}, {4, 4, 1}, {2, 3, 1}, {5, 0, 1}, {6, 3, 1},
                {1, 0, 0}, {3, 0, 0}, {3, 4, 0}, {1, 3, 0}};
    for (const Row& r : rows) {
        CreditRecords[0].entryState = r.e0;
        CreditRecords[1].entryState = r.e1;
        GameFlowState = FLOW_DONE;  // the world check alone
        GameFlowStep();
        EXPECT_EQ(GameWorldRuns, r.runs) << r.e0 << " " << r.e1;
    }
}

TEST_F(SystemTask, AllOverRunsTheGameOverSequenceAndEndsTheStage) {
    CreditRecords[0].entryState = ENTRY_GAME_OVER;
    CreditRecords[1].entryState = ENTRY_GAME_OVER;
    GameFlowStep();
    EXPECT_EQ(GameFlowState, FLOW_GAME_OVER);
    EXPECT_EQ(GameOverFlag, 1);
    int frames = 0;
    while (GameFlowState == FLOW_GAME_OVER && frames < 1000) {
        ++GameFlowFrames;
        GameFlowStep();
        ++frames;
    }
    EXPECT_EQ(frames, 390);
    EXPECT_EQ(GameFlowState, FLOW_DONE);
    EXPECT_EQ(StageAbortFlag, 1);
}

TEST_F(SystemTask, APauseEndDuringPlaybackEndsTheGameOnce) {
    GameFlowTaskDestroy();
    GameReplayMode = REPLAYMODE_PLAY;
    GameFlowTaskCreate();
    GameFlowReplayStart();
    ASSERT_EQ(GameFlowState, FLOW_PLAYBACK);
    GamePauseResult = 3;  // MAIN MENU
    GameFlowAttractStep();  // as the live body: game over and the state-7 step in one step
    EXPECT_EQ(GameOverFlag, 1);
    EXPECT_EQ(GameFlowState, FLOW_DONE);
    EXPECT_EQ(StageAbortFlag, 1);
    GameOverFlag = 0;  // a second game-over step would set it again
    for (int i = 0; i < 10; ++i) GameFlowAttractStep();
    EXPECT_EQ(GameOverFlag, 0);
    EXPECT_EQ(GameFlowState, FLOW_DONE);
}

TEST_F(SystemTask, AnAttractDemoEndsAfterItsTimeOrOnStart) {
    GameFlowTaskDestroy();
    GameReplayMode = REPLAYMODE_DEMO;
    GameFlowTaskCreate();
    GameFlowReplayStart();
    int steps = 0;
    while (GameFlowState == FLOW_PLAYBACK && steps < 5000) {
        GameFlowAttractStep();
        ++steps;
    }
    EXPECT_EQ(steps, 3601);
    EXPECT_EQ(StageAbortFlag, 1);
    StageAbortFlag = 0;
    GameStartPressedFlag = 0;
    GameFlowReplayStart();
    for (int i = 0; i < 100; ++i) GameFlowAttractStep();
    EXPECT_EQ(GameFlowState, FLOW_PLAYBACK);
    krPad[1].trigger = 0x80;
    GameFlowAttractStep();
    EXPECT_EQ(GameFlowState, FLOW_DONE);
    EXPECT_EQ(GameStartPressedFlag, 1);
}

TEST_F(SystemTask, PlayTimeCountsOnlyInPlay) {
    uint32_t saved = GamePlayFrames;
    GamePlayFrames = 0;
    CreditRecords[0].entryState = ENTRY_PLAY;
    PlayTimeCount();
    EXPECT_EQ(GamePlayFrames, 1u);
    GameSlowdownCount = 5;
    PlayTimeCount();
    EXPECT_EQ(GamePlayFrames, 3u);
    GameSlowdownCount = 0;
    struct Block {
        int flow, busy, pauseOpen, replay, entry;
    } blocks[] = {{FLOW_OFFER, 0, 0, 0, 2}, {0, 1, 0, 0, 2}, {0, 0, 1, 0, 2}, {0, 0, 0, 1, 2}, {0, 0, 0, 0, 3}};
    for (const Block& b : blocks) {
        GameFlowState = b.flow;
        GameScreenBusy = uint8_t(b.busy);
        GamePauseOpen = uint8_t(b.pauseOpen);
        GameReplayMode = b.replay;
        CreditRecords[0].entryState = b.entry;
        PlayTimeCount();
        EXPECT_EQ(GamePlayFrames, 3u) << b.flow << b.busy << b.pauseOpen << b.replay << b.entry;
    }
    GameScreenBusy = 0;
    GamePauseOpen = 0;
    GameReplayMode = 0;
    GameFlowState = FLOW_PLAY;
    GamePlayFrames = 5184000;  // 24 hours: no further counting
    CreditRecords[0].entryState = ENTRY_PLAY;
    PlayTimeCount();
    EXPECT_EQ(GamePlayFrames, 5184000u);
    GamePlayFrames = saved;
}

// Every character with a ship of its own for the select's rules (rows without one get the
// built ship's definition); the table is given back afterwards.
struct AllShips {
    JikiCharRow saved[JIKI_CHARAS];
    AllShips() {
        std::memcpy(saved, JikiCharTable, sizeof saved);
        for (JikiCharRow& row : JikiCharTable)
            if (!row.def) row.def = &JkmarvDef;
    }
    ~AllShips() { std::memcpy(JikiCharTable, saved, sizeof saved); }
};
// MARVET's rows (3 and 7) the only ships, whichever other modules are built; the table is given
// back afterwards.
struct MarvetOnly {
    JikiCharRow saved[JIKI_CHARAS];
    MarvetOnly() {
        std::memcpy(saved, JikiCharTable, sizeof saved);
        for (int chara = 0; chara < JIKI_CHARAS; ++chara)
            if (chara != 3 && chara != 7) JikiCharTable[chara].def = nullptr;
    }
    ~MarvetOnly() { std::memcpy(JikiCharTable, saved, sizeof saved); }
};

TEST_F(SystemTask, AJoiningPlayerCannotTakeTheOtherPlayersCharacter) {
    AllShips ships;
    JikiSlot[0].message = [](JikiSlotRecord*, int) {};
    JikiSlot[0].chara = 3;
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditRecords[1].entryState = ENTRY_JOIN;
    GchrselTaskStep();  // the select opens on entry 1 (the player number)
    Gchrsel& r = GchrselRecords[1];
    ASSERT_EQ(r.active, 1);
    EXPECT_EQ(r.cursor, 1);
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        GchrselStep(&r, 0x02);  // down
        seen.push_back(r.cursor);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 3), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 7), 0);
    // 3 and 7 count as one character.
    JikiSlot[0].chara = 7;
    r.cursor = 2;
    GchrselStep(&r, 0x02);
    EXPECT_EQ(r.cursor, 4);
    GchrselStep(&r, 0x10);  // confirm
    EXPECT_EQ(JikiSlot[1].chara, 4);
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_JOIN_IN);
    EXPECT_EQ(r.active, 0);
    unsigned count = krAssertCount;
    EXPECT_EQ(SearchChrListIndex(9), -1);
    EXPECT_EQ(krAssertCount, count + 1);
}

// The select gives only ships that exist: with MARVET (3) the one ship and player 1 flying it, a
// START in the stage takes no credit and opens no select; a join that came in anyway (two in one
// frame) is given back with its credit; with the ship free, the select opens on it and skips the
// cards without one.
TEST_F(SystemTask, AJoinWithNoShipLeftIsRefusedWithoutTakingACredit) {
    MarvetOnly ships;
    ASSERT_NE(JikiCharTable[3].def, nullptr);
    gStageActive = 1;
    JikiSlot[0].message = [](JikiSlotRecord*, int) {};
    JikiSlot[0].chara = 3;
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditRecords[1].entryState = ENTRY_NONE;
    CreditCount = 2;
    FreePlay = 0;
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
    EXPECT_FALSE(GchrselChoiceLeft(1));
    krPad[1].trigger = 0x80;
    CreditInputStep();
    krPad[1].trigger = 0;
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_NONE);
    EXPECT_EQ(CreditCount, 2);

    CreditRecords[1].entryState = ENTRY_JOIN;
    CreditCount = 1;
    GchrselTaskStep();
    EXPECT_EQ(GchrselRecords[1].active, 0);
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_NONE);
    EXPECT_EQ(CreditCount, 2);

    // Player 1 gone (game over, slot empty): the ship is free again.
    JikiSlot[0].message = nullptr;
    CreditRecords[0].entryState = ENTRY_GAME_OVER;
    EXPECT_TRUE(GchrselChoiceLeft(1));
    CreditRecords[1].entryState = ENTRY_JOIN;
    GchrselTaskStep();
    Gchrsel& r = GchrselRecords[1];
    ASSERT_EQ(r.active, 1);
    EXPECT_EQ(r.cursor, 3);
    for (uint32_t move : {0x01u, 0x02u}) {
        GchrselStep(&r, move);
        EXPECT_EQ(r.cursor, 3) << "no other card has a ship";
    }
    r.cursor = 1;  // a card without a ship is never confirmed, not even by the time-out
    r.frames = 900;
    GchrselStep(&r, 0x10);
    EXPECT_EQ(r.active, 1);
    r.cursor = 3;
    GchrselStep(&r, 0x10);
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(JikiSlot[1].chara, 3);
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_JOIN_IN);
    gStageActive = 0;
}

TEST(Scenes, TheTableAndItsRows) {
    EXPECT_EQ(SceneTable[2].entry, SceneTable[7].entry);
    EXPECT_EQ(SceneTable[2].entry, SceneTable[8].entry);
    EXPECT_EQ(SceneTable[23].entry, SceneTable[24].entry);
    EXPECT_EQ(SceneTable[27].entry(), 0);
    EXPECT_EQ(SceneTable[28].entry(), 0);
    for (const SceneDef& d : SceneTable) EXPECT_STREQ(d.name, "");
    EXPECT_STREQ(SceneNames[25], "TopTitle");
    EXPECT_STREQ(SceneNames[32], "");
    EXPECT_EQ(SceneNames[33], nullptr);
    EXPECT_EQ(StageSceneTable[1], 2);
    EXPECT_EQ(StageSceneTable[5], 6);
    // Every stage row plays its stage; the last one is stage 5's task.
    EXPECT_EQ(SceneTable[SCENE_STAGE5].entry, &Stage5Entry);
    // A row not built refuses at once with a soft assertion naming it.
    unsigned count = krAssertCount;
    int refused = SceneRefusals;
    EXPECT_EQ(SceneRefuse(SCENE_STAGE5), 0);
    EXPECT_EQ(krAssertCount, count + 1);
    EXPECT_EQ(SceneRefusals, refused + 1);
    EXPECT_STREQ(krAssertLast.function, "Stage5Entry");
}

TEST(Scenes, ARowOutsideTheTableIsRefused) {
    unsigned count = krAssertCount;
    for (int row : {-1, 33, 1000}) EXPECT_EQ(StartSceneRun(row), -1);
    EXPECT_EQ(krAssertCount, count + 3);
    EXPECT_EQ(SceneReentry, 0);
}

// A scene run that leaves a count changed is recorded with its row and the count, once per
// run; what a run makes and frees is not, nor the heap of a run that takes the game-wide set
// (its effects still are). Outside a task the scenes run straight through.
namespace {
std::vector<void*> gLeftBlocks;
ConsoleText* gLeftText = nullptr;
void (*gSceneBody)() = nullptr;
}  // namespace

TEST(Scenes, ARunThatLeavesACountChangedIsRecordedWithItsRowAndTheCount) {
    krSystemKorunInit();
    EffectInit();
    struct Row {
        const char* what;
        void (*body)();
        std::vector<std::string> counts;  // the counts recorded, in order; none: the run is clean
    };
    const std::vector<Row> rows = {
        {"an effect record left alive", [] { EffectCreate()->update = nullptr; }, {"effects"}},
        {"a heap block kept", [] { gLeftBlocks.push_back(krMallocMalloc("test", 64, 1)); }, {"heap blocks"}},
        {"a console text left", [] { gLeftText = ConsolePrintf(10, 10, "left"); }, {"heap blocks", "texts"}},
        {"made and freed",
         [] {
             EffectKill(EffectCreate());
             krMallocFree(krMallocMalloc("test", 64, 1));
             ConsoleDestroy(ConsolePrintf(10, 10, "gone"));
         },
         {}},
        {"the game-wide set taken, an effect left",
         [] {
             GameResourcesLoaded = 1;
             gLeftBlocks.push_back(krMallocMalloc("test", 64, 1));
             EffectCreate()->update = nullptr;
         },
         {"effects"}},
    };
    const SceneDef saved = SceneTable[SCENE_NOTICE];
    SceneTable[SCENE_NOTICE].entry = [] {
        gSceneBody();
        return 0;
    };
    for (const Row& row : rows) {
        SceneCounts = {};
        gSceneBody = row.body;
        StartSceneRun(SCENE_NOTICE);
        EXPECT_EQ(SceneCounts.checks, 1) << row.what;
        EXPECT_EQ(SceneCounts.mismatches, row.counts.empty() ? 0 : 1) << row.what;
        ASSERT_EQ(SceneCounts.kept, int(row.counts.size())) << row.what;
        for (size_t i = 0; i < row.counts.size(); ++i) {
            const SceneLeak& l = SceneCounts.first[i];
            EXPECT_EQ(l.scene, SCENE_NOTICE) << row.what;
            EXPECT_EQ(l.count, row.counts[i]) << row.what;
            EXPECT_GT(l.after, l.before) << row.what;
        }
        GameResourcesLoaded = 0;
        for (void* b : gLeftBlocks) krMallocFree(b);
        gLeftBlocks.clear();
        if (gLeftText) ConsoleDestroy(gLeftText);
        gLeftText = nullptr;
        EffectInit();
    }
    // The kept entries stop at SCENE_LEAKS_KEPT; the runs go on being counted.
    SceneCounts = {};
    gSceneBody = [] { EffectCreate()->update = nullptr; };
    for (int i = 0; i < SCENE_LEAKS_KEPT + 2; ++i) StartSceneRun(SCENE_NOTICE);
    EXPECT_EQ(SceneCounts.mismatches, SCENE_LEAKS_KEPT + 2);
    EXPECT_EQ(SceneCounts.kept, SCENE_LEAKS_KEPT);
    EffectInit();
    SceneTable[SCENE_NOTICE] = saved;
    SceneCounts = {};
}

TEST(StageServices, SectionNumbers) {
    struct Row {
        int stage, section, number;
        bool assertion;
    } rows[] = {{1, 1, 0, false}, {1, 2, 1, false}, {3, 1, 4, false}, {5, 2, 9, false},
                {6, 1, 10, false}, {6, 2, 10, false}, {0, 1, -2, true}, {2, 3, 4, true}};
    for (const Row& r : rows) {
        unsigned count = krAssertCount;
        EXPECT_EQ(GetStageSectionNum(r.stage, r.section), r.number) << r.stage << " " << r.section;
        EXPECT_EQ(krAssertCount != count, r.assertion);
    }
}

TEST(StageServices, SoundWrappersAreSilentAfterGameOver) {
    std::vector<uint32_t> got;
    static std::vector<uint32_t>* sink = &got;
    GameSoundTap = [](uint32_t id) { sink->push_back(id); };
    GameOverFlag = 0;
    GameSoundPlay(4100);
    GameOverFlag = 1;
    EXPECT_EQ(GameSoundPlay(4101), 0);
    EXPECT_EQ(GameBgmOpen(3), 0);
    EXPECT_EQ(GameBgmPlay(), 0);
    GameOverFlag = 0;
    GameSoundTap = nullptr;
    EXPECT_EQ(got, std::vector<uint32_t>{4100});
}

int gAbortBodyRuns = 0;
int AbortingStage() {
    struct Guard {
        ~Guard() { ++gAbortBodyRuns; }
    } g;
    StageAbortFlag = 1;
    StageAbortCheck();  // a frame wait that sees the game-ended flag
    return 7;           // never reached
}

TEST(StageServices, TheStageAbortUnwindsToTheStageEntry) {
    gAbortBodyRuns = 0;
    EXPECT_EQ(StageAbortGuard(AbortingStage), 0);
    EXPECT_EQ(gAbortBodyRuns, 1);  // destructors ran
    StageAbortFlag = 0;
    EXPECT_EQ(StageAbortGuard([] { StageAbortCheck(); return 5; }), 5);
}

TEST(Hud, TextsIconsAndGauge) {
    char text[32];
    HudScoreText(text, 123456, 2);
    EXPECT_STREQ(text, "    1234562");
    HudScoreText(text, 0, 0);
    EXPECT_STREQ(text, "          0");
    HudScoreText(text, 5, 14);  // continues shown at most 9
    EXPECT_STREQ(text, "         59");
    EXPECT_EQ(HudBombOffset(1, 3), 19);
    EXPECT_EQ(HudBombOffset(2, 3), 38);
    int four[4];
    for (int i = 0; i < 4; ++i) four[i] = HudBombOffset(i, 4);
    EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{0, 12, 25, 38}));
    EXPECT_EQ(HudGaugeWidth(33, 100, 3), 140);
    EXPECT_EQ(HudGaugeWidth(34, 100, 3), 144);
    EXPECT_EQ(HudPlateFor(0).texture, -1);
    EXPECT_EQ(HudPlateFor(8).texture, 1);
    EXPECT_EQ(HudPlateFor(8).bound, 4);
    EXPECT_EQ(HudPlateFor(22).bound, 19);
    EXPECT_EQ(HudPlateFor(26).bound, 3);
    EXPECT_EQ(HudPlateFor(28).texture, -1);
}

// The results' gauge climbs 2 a frame and falls 1 a frame, stopping on its target (held to
// 0..256), and its bar is value x width / 256 long.
TEST(Hud, TheResultGaugeClimbsByTwoFallsByOneAndStopsOnItsTarget) {
    struct Case {
        int from, target;
        int frames;  // until on the target
        int settled;
    };
    const Case cases[] = {
        {0, 256, 128, 256}, {0, 7, 4, 7}, {255, 256, 1, 256}, {10, 3, 7, 3},
        {100, 100, 0, 100}, {250, 300, 3, 256}, {2, -5, 2, 0},
    };
    for (const Case& c : cases) {
        ResultBars r{};
        r.width = 320;
        r.bar.maximum = 256;
        r.bar.scale = 320.0f / 256.0f;
        r.value = c.from;
        int frames = 0;
        for (bool on = false; !on && frames < 1000;) {
            const int before = r.value;
            on = ResultBarStep(&r, c.target);
            if (r.value == before) continue;
            ++frames;
            const int step = r.value - before;  // a whole step, or the last one landing on the target
            EXPECT_TRUE(step == 2 || step == -1 || r.value == c.settled) << c.from << " -> " << c.target;
        }
        EXPECT_EQ(frames, c.frames) << c.from << " -> " << c.target;
        EXPECT_EQ(r.value, c.settled);
        EXPECT_EQ(r.bar.length, c.settled);
        EXPECT_EQ(int(float(r.bar.length) * r.bar.scale), c.settled * 320 / 256);
        EXPECT_TRUE(ResultBarStep(&r, c.target)) << "it stays on the target";
    }
}

}  // namespace

namespace {
alignas(64) uint8_t gStageRegion[GAME_STACK_REGION_SIZE];

class StageLife : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gGameStackBase) gGameStackBase = gStageRegion;  // the task stacks
        krSystemKorunInit();
        ResetFlow();
        slot = krFileArchiveLoad(KAR_SYSTEM);
        ASSERT_GE(slot, 0);
        GameReplayMode = REPLAYMODE_LIVE;
        GamePracticeFlag = 0;
        GameTutorialInput = 0;
        gGameScreenMode = 3;
    }
    void TearDown() override {
        krFileArchiveFree(slot);
        gGameScreenMode = 4;
        GameFlowState = FLOW_PLAY;
        GameWorldRuns = 1;
    }
    static void Settle() {  // destroyed objects are freed over the next two update passes
        for (int i = 0; i < 3; ++i) krObjectStepAll();
        krReferFreeUnused();
        krTextureFreeUnused();
    }
    int slot = -1;
};

TEST_F(StageLife, AStageStartAndEndLeaveNothingBehind) {
    Settle();
    GameResourceCounts before = GameResourceCountsNow();
    int tasks = krTaskCount;
    GameStageStart();
    EXPECT_EQ(krTaskCount, tasks + 1);  // the in-game system task
    EXPECT_EQ(CreditJoinCountdown, 30);
    EXPECT_EQ(krRandGame.count, 0u);
    // A player in play: JikiSlot is the record the flow's copy is refreshed from each frame.
    JikiSlot[0].message = [](JikiSlotRecord*, int) {};
    JikiSlot[0].mode = 2;
    JikiSlot[0].life = 3;
    JikiSlot[0].bomb = 3;
    int values[2] = {500, 700};
    HudBossGaugeCreate(2, values);
    HudBossTimerCreate();
    GameBossTimer = 3000;
    GameBossTimerRun = 1;
    HudMusicPlateShow(3);
    for (int i = 0; i < 30; ++i) {
        krPad[0].current = krPad[0].trigger = i % 2 ? 0x10 : 0;
        GameFrameUpdate();
    }
    EXPECT_EQ(GameInput[0].held, 0x10u);
    EXPECT_EQ(GameBossTimer, 2970);
    EXPECT_TRUE(HudPanels[0].shown);
    EXPECT_FALSE(HudPanels[1].shown);
    GameOverEnter();  // frees the gauge and the time-limit display
    EXPECT_TRUE(HudBossGaugeAbsent());
    EXPECT_EQ(HudTimerState, 0);
    GameStageEnd();
    EXPECT_EQ(krTaskCount, tasks);
    Settle();
    GameResourceCounts after = GameResourceCountsNow();
    EXPECT_EQ(after.objectsFree, before.objectsFree);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.archives, before.archives);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.heapBlocks, before.heapBlocks);
    GameOverFlag = 0;
}

TEST_F(StageLife, TheCreditLineShowsForTwoSecondsAfterAChange) {
    CreditRecords[0].player = 0;
    CreditRecords[1].player = 1;
    CreditLineTextsCreate(&CreditRecords[0]);
    CreditTextsCreate(&CreditRecords[0]);
    CreditTextsCreate(&CreditRecords[1]);
    CreditDisplayActive = 1;
    CreditDisplayOn = CREDIT_DISPLAY | CREDIT_IN_GAME;  // a game runs: the line only after a change
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditCount = 3;
    CreditRecords[0].shownCredits = 3;
    auto shown = [] {
        ConsoleText* t = CreditRecords[0].creditA;
        return t && t->itemCount > 0 && t->items[0].sprite && (t->items[0].sprite->flags & KRSP_DISP);
    };
    CreditDisplayUpdate();
    EXPECT_FALSE(shown());
    CreditCount = 4;
    int frames = 0;
    for (int i = 0; i < 200; ++i) {
        CreditDisplayUpdate();
        frames += shown();
    }
    EXPECT_EQ(frames, 120);
    EXPECT_STREQ(CreditRecords[0].creditA->text, "CREDIT 4");
    CreditTextsFree();
    EXPECT_EQ(CreditDisplayActive, 0);
}
}  // namespace

namespace {
class GameLoops : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        ResetFlow();
        GameStoryOff = 0;
        GameStartStage = 0;
        StageAbortFlag = 0;
    }
    void TearDown() override {
        GameStartStage = 0;
        GameMode = GAMEMODE_NORMAL;
        GameOptionsCurrent.difficulty = 2;
        GameOptionsCurrent.bulletSpeed = 100;
        GameOptionsCurrent.lifeRecovery = 2;
        GameOptionsCurrent.bulletSize = 256;
        GameDemoIndex = 0;
        GameReplayMode = REPLAYMODE_LIVE;
        GameFlags = 0;
    }
};

TEST_F(GameLoops, TheStageLoopPlaysTheStagesOfTheMode) {
    // Outside a task the loops run straight through; each stage row refuses once, EASY ends after
    // stage 3 and NORMAL and EXTREME after stage 5, the last ones their games play. Stages 1 to 5
    // run for real and take a whole stage's frames: refusing stand-ins take their rows here.
    const SceneDef saved = SceneTable[SCENE_STAGE1];
    const SceneDef saved2 = SceneTable[SCENE_STAGE2];
    const SceneDef saved3 = SceneTable[SCENE_STAGE3];
    const SceneDef saved4 = SceneTable[SCENE_STAGE4];
    const SceneDef saved5 = SceneTable[SCENE_STAGE5];
    SceneTable[SCENE_STAGE1].entry = [] { return SceneRefuse(SCENE_STAGE1); };
    SceneTable[SCENE_STAGE2].entry = [] { return SceneRefuse(SCENE_STAGE2); };
    SceneTable[SCENE_STAGE3].entry = [] { return SceneRefuse(SCENE_STAGE3); };
    SceneTable[SCENE_STAGE4].entry = [] { return SceneRefuse(SCENE_STAGE4); };
    SceneTable[SCENE_STAGE5].entry = [] { return SceneRefuse(SCENE_STAGE5); };
    struct Row {
        int mode, single, refusals, lastStage;
    } rows[] = {{GAMEMODE_NORMAL, 0, 5, 6}, {GAMEMODE_EASY, 0, 3, 4}, {GAMEMODE_EXTREME, 0, 5, 6},
                {GAMEMODE_NORMAL, 4, 1, 5}, {GAMEMODE_EASY, 5, 1, 6}};
    for (const Row& r : rows) {
        GameMode = r.mode;
        GameStartStage = r.single;
        int before = SceneRefusals;
        EXPECT_EQ(GameStageLoop(), 0);
        EXPECT_EQ(SceneRefusals - before, r.refusals) << r.mode << " " << r.single;
        EXPECT_EQ(GameStage, r.lastStage);
        EXPECT_EQ(gStageActive, 0);
    }
    SceneTable[SCENE_STAGE1] = saved;
    SceneTable[SCENE_STAGE2] = saved2;
    SceneTable[SCENE_STAGE3] = saved3;
    SceneTable[SCENE_STAGE4] = saved4;
    SceneTable[SCENE_STAGE5] = saved5;
}

TEST_F(GameLoops, RankAndExtendRowsFromTheOptions) {
    struct Row {
        int difficulty, bulletSpeed, life;
        uint16_t hp, bullet;
        int first;
    } rows[] = {{0, 100, 0, 179, 256, 25000000}, {2, 100, 2, 256, 256, 40000000}, {4, 150, 4, 332, 576, 60000000},
                {3, 50, 1, 307, 153, 30000000},  {9, 100, -1, 256, 256, 40000000}};  // bad rows: defaults
    for (const Row& r : rows) {
        GameOptionsCurrent.difficulty = r.difficulty;
        GameOptionsCurrent.bulletSpeed = r.bulletSpeed;
        GameOptionsCurrent.lifeRecovery = r.life;
        GameOptionsApply();
        EXPECT_EQ(GameRankFactor, &GameRankLive);
        EXPECT_EQ(GameRankFactor->hp, r.hp) << r.difficulty;
        EXPECT_EQ(GameRankFactor->bullet, r.bullet) << r.difficulty;
        EXPECT_EQ(GameExtendRow->first, r.first) << r.life;
    }
}

TEST_F(GameLoops, TheAttractDemoRows) {
    struct Row {
        int stage, char1, type1;
    } rows[] = {{1, 0, 0}, {2, 5, 0}, {3, 4, 1}};  // TEMO, YELVA on stage 2, DRU type 1 on stage 3
    for (int i = 0; i < 3; ++i) {
        GameDemoIndex = i;
        GameMode = GAMEMODE_EASY;
        GameDemoSetup(REPLAYMODE_DEMO);
        EXPECT_EQ(GameStage, rows[i].stage);
        EXPECT_EQ(GameSection, 1);
        EXPECT_EQ(JikiSlot[0].chara, rows[i].char1);
        EXPECT_EQ(JikiSlot[0].type, rows[i].type1);
        EXPECT_EQ(JikiSlot[1].chara, GAME_NO_CHARACTER);
        // The run reset starts the players of the game: the joining player is now playing.
        EXPECT_EQ(CreditRecords[0].entryState, ENTRY_PLAY);
        EXPECT_EQ(CreditRecords[1].entryState, ENTRY_NONE);
        EXPECT_EQ(GameMode, GAMEMODE_NORMAL);
        EXPECT_EQ(GameRankFactor, &RankFactorNormal);
        EXPECT_EQ(GameExtendRow, &ExtendRows[2]);
        EXPECT_EQ(GameReplayMode, REPLAYMODE_DEMO);
        EXPECT_NE(GameFlags & GAMEFLAG_DEMO_PLAY, 0u);
    }
}

}  // namespace
