// The replay round trip, in process: the real game coroutine and frame loop run a scripted EASY
// game with non-default options (player 1 alone, player 2 joining mid-stage through START and
// the continue select, player 1 running out of lives and continuing while player 2 plays on) on
// a stand-in stage behind the real stage services, the real recorder and pad path. The game is
// saved through the replay file layer, today's options are changed, and GameReplayPlay loads and
// plays it back (with the prompt opened and closed, at fast-forward level 10): the trace lines of
// every stage, from the stage field on, equal the recording's line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/jiki.h"
#include "src/game/playresult.h"
#include "src/game/replaybrowser.h"
#include "src/game/replayfile.h"
#include "src/game/replaylive.h"
#include "src/game/start.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krtask.h"
#include "src/title/title.h"
#include "tests/testdir.h"
#include "tests/testmedia.h"
#include "win/api/packet.h"
#include "win/api/pad.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/frame.h"

namespace {
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

constexpr int kStageFrames = 700;
// The game a test records: its mode and single-stage setting, and whether player 1 ends it
// from the pause menu (MAIN MENU) at a frame of its stage.
struct GameCase {
    int mode, singleStage, pauseAt;
} gCase = {GAMEMODE_EASY, 0, -1};
enum Phase { PHASE_IDLE, PHASE_RECORD, PHASE_PLAY };
Phase gPhase = PHASE_IDLE;
bool gDone = false;
bool gInStage = false;     // the stand-in stage is between its start and end
int gStageFrame = -1;      // frames the stand-in stage has run in this stage
int gTracedFrame = -2;     // the stage frame of the last trace line kept
std::vector<std::string> gLines[2][6];  // [record, play][stage]: trace lines from the stage field on
char gSavedName[REPLAY_NAME_MAX] = {};
int gSaveResult = 0, gPlayBack = 99;
int gSpeedAfter = -1, gGameSpeedAfter = -1, gContinueOnAfter = -1, gCreditsAfter = -1;
int gJoins = 0, gContinues = 0;  // seen while recording
int gOfferFrames[2] = {0, 0};    // frames of the full-screen continue offer: live, played back
int gCountdownFrames[2] = {0, 0};  // frames player 1's CONTINUE? countdown showed: live, played back

// The stand-in stage: the stage services' start and end around frames that, like a stage, run
// the collision pass and the common frame update, move a background position, draw from the game
// generator by what the players hold, and at fixed frames of stage 2 take player 1 down to his
// last life and hit him (his lives run out while player 2 plays on).
int StandInBody() {
    for (gStageFrame = 0; gStageFrame < kStageFrames; ++gStageFrame) {
        krTaskYield();
        GameCollisionStep();
        GameFrameUpdate();
        const uint32_t held = GameInput[0].held | GameInput[1].held;
        if (held & 0x10) krRand();
        if ((krRand() & 0xFF) < 16) krRand();
        if (GameStage == 2 && gStageFrame == 40 && JikiSlot[0].message) JikiSlot[0].life = 1;
        if (GameStage == 2 && gStageFrame == 60) JikiDamage(0);
        gGameCounts.bgPosition = gStageFrame * 3;
        StageAbortCheck();
    }
    return 0;
}
int StandInStage() {
    GameStageStart();
    JikiStageBegin();
    gInStage = true;
    StageAbortGuard(StandInBody);
    gInStage = false;
    GameStageEnd();
    return 0;
}

void TraceHook() {
    if (!gInStage || gPhase == PHASE_IDLE || gStageFrame == gTracedFrame || GameStage < 1 || GameStage > 5) return;
    gTracedFrame = gStageFrame;  // a frozen frame (the prompt) runs no game step: no line
    char line[512];
    GameTraceLine(line, sizeof line);
    std::string s(line);
    // From the stage field on: drop the frame number and the scene row.
    for (int i = 0; i < 2; ++i) s = s.substr(s.find(' ') + 1);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    // What the game runs with, compared with the line: the rank row, bullet size, extend row,
    // auto-fire, return fire, tension, game mode, story-off and the continue option.
    char with[160];
    std::snprintf(with, sizeof with, " | %d %d %d %d %d %d %d %d %d %d %d", GameRankFactor->hp, GameRankFactor->bullet,
                  BulletSizeFactor, int(GameExtendRow - ExtendRows), GameAutoFire, GameCounterPattern,
                  GameTensionDistance, GameMode, GameStoryOff, GameOptionsCurrent.continueOn, gGameSpeed);
    s += with;
    gLines[gPhase == PHASE_PLAY][GameStage].push_back(s);
}

void TodayOptionsDefault() {
    GameOptions& o = GameOptionsCurrent;
    o.difficulty = 2, o.lifeRecovery = 2, o.bulletSize = 256, o.tensionRange = 100, o.autoFire = 1;
    o.bulletSpeed = 100, o.returnFire = 0, o.gameSpeed = 100, o.continueOn = 0, o.singleStage = 0;
}

void ScriptedGame(KRTASK*) {
    GameResourceLoad();
    // The recorded game: EASY, non-default options, player 1 alone at the start.
    GameOptions& o = GameOptionsCurrent;
    TodayOptionsDefault();
    o.difficulty = 0, o.lifeRecovery = 4, o.bulletSize = 320, o.tensionRange = 150, o.autoFire = 0;
    o.bulletSpeed = 80, o.returnFire = 1, o.continueOn = 1, o.gameSpeed = 200;
    o.singleStage = gCase.singleStage;
    GameMode = gCase.mode;
    GameStoryOff = 1;
    FreePlay = 0;
    CreditCount = 5;
    CreditDisplayOn |= CREDIT_DISPLAY | CREDIT_IN_GAME;
    CreditMode = 0;
    GameSlotChoose(0, 3, 0, 0);
    GameSlotEmpty(1);
    CreditRecords[0].entryState = ENTRY_JOIN_IN;
    CreditRecords[1].entryState = ENTRY_NONE;
    gPhase = PHASE_RECORD;
    GameOptionsApply();
    GameReplaySettingsCapture();
    GameStartReset();
    gGameSpeed = o.gameSpeed;  // as the game loop runs a game
    GameStageLoop();
    gGameSpeed = 100;
    gPhase = PHASE_IDLE;
    GamePauseResult = 0;  // the game loop's end resets, as after a game
    PlayResult r{};
    r.chara[0] = 3, r.chara[1] = gCase.singleStage ? 128 : 1, r.mode = uint8_t(gCase.mode), r.stage = 3, r.section = 2;
    r.score = JikiStats.score;
    const int when[5] = {26, 12, 19, 12, 0};
    gSaveResult = GamePadReplaySave(r, when, gSavedName);

    // Today's options and credits differ from the recorded game's; the playback must not use them.
    TodayOptionsDefault();
    GameMode = GAMEMODE_NORMAL;
    GameStoryOff = 0;
    FreePlay = 1;
    CreditCount = 9;
    GameOptionsApply();
    gReplaySelection = ReplaySelection{};
    gReplaySelection.selection = 0;
    gReplaySelection.folder = int8_t(ReplaySaveFolder(r));
    std::snprintf(gReplaySelection.name, sizeof gReplaySelection.name, "%s", gSavedName);
    gPhase = PHASE_PLAY;
    gPlayBack = GameReplayPlay();
    gPhase = PHASE_IDLE;
    gSpeedAfter = PadReplaySpeedLevel();
    gGameSpeedAfter = gGameSpeed;
    gContinueOnAfter = GameOptionsCurrent.continueOn;
    gCreditsAfter = CreditCount;
    GameResourcesReleaseIfLoaded();
    gDone = true;
    for (;;) krTaskYield();
}

class ReplayRoundTrip : public ::testing::Test {
protected:
    std::filesystem::path build = std::filesystem::current_path();
    TestDir dir;  // the replay folders of this run; the media tree linked in
    SceneDef saved[3] = {};
    JikiCharRow savedRow{};

    void SetUp() override {
        std::filesystem::create_directory_symlink(std::filesystem::path(testmedia::Root()) / "media", "media");
        ASSERT_EQ(ReplayFoldersCreate(), 0);
        // The stand-in stage in the rows of stages 1..3; player 2's character plays with the
        // built ship's handlers.
        for (int i = 0; i < 3; ++i) {
            saved[i] = SceneTable[StageSceneTable[i + 1]];
            SceneTable[StageSceneTable[i + 1]].entry = StandInStage;
        }
        savedRow = JikiCharTable[1];
        JikiCharTable[1] = JikiCharTable[3];
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        if (!gGameStackBase) gGameStackBase = gRegion;
        GamePauseOpen = GameReplayPrompt = GameReplayAbort = GameScreenBusy = GameWaitOption = 0;
        GameWorldRuns = 1;
        gStageActive = 0;
        gDrawStep = 1;
        gQuitCode = 0;
        gRunningContext = 0;
        DevFlags = 0;
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
        for (auto& stage : gLines)
            for (auto& l : stage) l.clear();
        gDone = false;
        gPhase = PHASE_IDLE;
        gJoins = gContinues = 0;
        gOfferFrames[0] = gOfferFrames[1] = 0;
        gCountdownFrames[0] = gCountdownFrames[1] = 0;
        gTracedFrame = -2;
        gCase = {GAMEMODE_EASY, 0, -1};
        GameFrameHook = TraceHook;
        GameTopTaskBody = ScriptedGame;
        GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, GameFrameLoop);
        GameTaskSwitch();
    }
    void TearDown() override {
        GameFrameHook = nullptr;
        GameTopTaskBody = StartMainTask;
        for (int i = 0; i < 3; ++i) SceneTable[StageSceneTable[i + 1]] = saved[i];
        JikiCharTable[1] = savedRow;
        PadReplaySpeedReset();
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
    }
public:
    static void Frame(uint32_t p1, uint32_t p2) {
        gPadButtons[0].held = p1;
        gPadButtons[1].held = p2;
        gFrameWeight = 0;
        PacketBufferReset(0);  // as the frame driver does at every step (nothing is presented)
        GameTaskSwitch();
    }
};

// Player 1's pads while recording: moving and shooting in a pattern of the stage frame.
uint32_t Player1(int f) {
    uint32_t p = (f / 40) % 2 ? 0x04 : 0x08;
    if ((f / 25) % 3) p |= 0x10;
    if (f % 97 == 5) p |= 0x20;
    if (f % 50 < 3) p |= 0x200;
    return p;
}

// Runs the scripted game and its playback; returns the frames the prompt held the playback.
int Drive() {
    int frozenAt = -1, frozen = 0, prev0 = -1, prev1 = -1, pauseStep = 0;
    for (int n = 0; n < 20000 && !gDone; ++n) {
        uint32_t p1 = 0, p2 = 0;
        if (gPhase == PHASE_RECORD && GameFlowState == FLOW_OFFER) ++gOfferFrames[0];
        if (gPhase == PHASE_PLAY && GameReplayLiveFlow == FLOW_OFFER) ++gOfferFrames[1];
        if (gPhase != PHASE_IDLE && ContinueRecords[0].state == 1 && !GameReplayPrompt) ++gCountdownFrames[gPhase == PHASE_PLAY];
        if (gPhase == PHASE_RECORD && GamePauseOpen) {
            // MAIN MENU and its confirmation, one press every other frame.
            if (n % 2 == 0) {
                if (PauseMenuKind == 1 && PauseCursor != 2) p1 = 0x02;
                else if (PauseMenuKind == 1) p1 = 0x10;
                else if (PauseMenuKind == 2 && PauseConfirmCursor != 0) p1 = 0x01;
                else if (PauseMenuKind == 2) p1 = 0x10;
            }
            ++pauseStep;
        } else if (gPhase == PHASE_RECORD && gInStage) {
            const int f = gStageFrame, e0 = CreditRecords[0].entryState, e1 = CreditRecords[1].entryState;
            if (e0 == ENTRY_PLAY) p1 = Player1(f);
            if (e1 == ENTRY_PLAY) p2 = f % 60 < 30 ? 0x11 : 0x12;
            // Player 2 joins in stage 1: START with a credit, then the select's shot.
            if (GameStage == 1 && e1 == ENTRY_NONE && f >= 120 && f % 2 == 0) p2 = 0x80;
            if (GameStage == 1 && e1 == ENTRY_JOIN && f % 2 == 0) p2 = 0x10;
            if (e1 == ENTRY_PLAY && prev1 == ENTRY_JOIN) ++gJoins;
            // Player 1 continues when he is offered one.
            // (after his countdown, or alone the full-screen offer, has run for a while)
            const bool alone = e1 == ENTRY_NONE;
            if (e0 == ENTRY_CONTINUE_OFFER && n % 2 == 0 && (alone ? gOfferFrames[0] > 40 : gCountdownFrames[0] > 60)) p1 = 0x80;
            if (e0 == ENTRY_PLAY && prev0 == ENTRY_CONTINUE_OFFER) ++gContinues;
            if (gStageFrame == gCase.pauseAt && e0 == ENTRY_PLAY && pauseStep == 0) p1 = 0x80;
            prev0 = e0, prev1 = e1;
        }
        if (gPhase == PHASE_PLAY && gInStage) {
            if (PadReplaySpeedLevel() == 0) PadReplaySpeedSet(10);  // 64 steps per picture
            // START on the live pad in stage 2 opens the prompt; START again closes it.
            if (GameStage == 2 && gStageFrame == 200 && frozenAt < 0) frozenAt = n, p1 = 0x80;
            if (frozenAt >= 0 && GameReplayPrompt) ++frozen;
            if (frozenAt >= 0 && n == frozenAt + 12) p1 = 0x80;
        }
        ReplayRoundTrip::Frame(p1, p2);
    }
    return frozen;
}

TEST_F(ReplayRoundTrip, PlaybackTracesEqualTheRecordedGameStageByStage) {
    const int frozen = Drive();
    ASSERT_TRUE(gDone) << "quit " << gQuitCode << " phase " << gPhase << " stage " << GameStage << " frame " << gStageFrame;
    EXPECT_EQ(gSaveResult, int32_t(REPLAY_IMAGE_SIZE)) << "the replay file was not written";
    EXPECT_EQ(gPlayBack, 0);
    EXPECT_EQ(gJoins, 1);
    EXPECT_EQ(gContinues, 1);
    EXPECT_GT(frozen, 5);
    EXPECT_GT(gCountdownFrames[0], 10);  // the playback shows the offer the recorded game showed
    EXPECT_NEAR(gCountdownFrames[1], gCountdownFrames[0], 2);
    EXPECT_EQ(gSpeedAfter, 0);       // the playback gives the normal speed back
    EXPECT_EQ(gGameSpeedAfter, 100);  // and today's game speed (the recorded game ran at 200)
    EXPECT_EQ(gContinueOnAfter, 0);  // and today's options and credits
    EXPECT_EQ(gCreditsAfter, 9);
    for (int stage = 1; stage <= 3; ++stage) {
        const auto& rec = gLines[0][stage];
        const auto& play = gLines[1][stage];
        ASSERT_EQ(rec.size(), size_t(kStageFrames)) << "stage " << stage;
        ASSERT_EQ(play.size(), rec.size()) << "stage " << stage;
        for (size_t i = 0; i < rec.size(); ++i) ASSERT_EQ(play[i], rec[i]) << "stage " << stage << " frame " << i;
    }
    EXPECT_TRUE(gLines[0][4].empty());  // EASY ends after three stages
}

}  // namespace

// A game started at stage 2 alone (the single-stage setting): player 1 runs out of lives with
// nobody else in, so the full-screen offer stands the world still until he continues, and later
// he ends the game from the pause menu. The playback starts at stage 2, stands still and ends
// on the same frames.
TEST_F(ReplayRoundTrip, AStageTwoGameEndedFromThePauseMenuReplaysFromThatStage) {
    gCase = {GAMEMODE_NORMAL, 2, 400};
    Drive();
    ASSERT_TRUE(gDone) << "quit " << gQuitCode << " phase " << gPhase << " stage " << GameStage << " frame " << gStageFrame
                       << " flow " << GameFlowState << " live " << GameReplayLiveFlow << " runs " << GameWorldRuns
                       << " entry " << int(CreditRecords[0].entryState) << " pause " << int(GamePauseOpen) << "/"
                       << int(PauseMenuKind) << " mode " << gGamePad.mode << " prompt " << int(GameReplayPrompt)
                       << " rec " << gLines[0][2].size() << " play " << gLines[1][2].size();
    EXPECT_EQ(gSaveResult, int32_t(REPLAY_IMAGE_SIZE));
    EXPECT_EQ(gPlayBack, 0);
    EXPECT_EQ(gContinues, 1);
    EXPECT_GT(gOfferFrames[0], 10);
    EXPECT_EQ(gOfferFrames[1], gOfferFrames[0]);
    for (int stage : {1, 3})
        EXPECT_TRUE(gLines[0][stage].empty() && gLines[1][stage].empty()) << "stage " << stage;
    const auto& rec = gLines[0][2];
    const auto& play = gLines[1][2];
    ASSERT_GT(rec.size(), 300u);
    EXPECT_LT(rec.size(), size_t(kStageFrames));  // the pause menu ended it
    ASSERT_EQ(play.size(), rec.size());
    for (size_t i = 0; i < rec.size(); ++i) ASSERT_EQ(play[i], rec[i]) << "frame " << i;
}
