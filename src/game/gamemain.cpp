// The top-level game task and its game loops: the title menu, the arcade loop with its attract
// sequence, one game from the game-start screen to the result screen, the stage loop, replay
// playback and the practice run, with their resets and the credit rules.
#include <climits>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/console.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/gamehud.h"
#include "src/game/gamepad.h"
#include "src/game/item.h"
#include "src/game/replaybrowser.h"
#include "src/game/replaylive.h"
#include "src/game/replayfile.h"
#include "src/game/scenehelp.h"
#include "src/game/start.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/api/loop.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/scorerec.h"
#include "src/game/stageresult.h"
#include "src/game/zako.h"
#include "win/api/pad.h"

#include "src/korun/krdeterm.h"

// Indexed by the difficulty option, 0 to 4. Row 2 equals RankFactorNormal, and GameOptionsApply
// and GamePracticeRun fall back to it when the stored difficulty is out of range.
const RankFactorRow RankFactors[5] = {{179, 256}, {204, 256}, {256, 256}, {307, 307}, {332, 384}};
const RankFactorRow RankFactorNormal = {256, 256};
// A writable row, needed because the bullet factor depends on the bullet speed option as well as
// the difficulty. GameOptionsApply fills it and points GameRankFactor at it, while
// FixedRowSettings only moves the pointer and leaves these values alone.
RankFactorRow GameRankLive = {256, 256};
const RankFactorRow* GameRankFactor = &RankFactorNormal;
// Indexed by the lifeRecovery option, 0 to 4, with row 2 as the fallback for other values and the
// fixed choice of FixedRowSettings.
const ExtendRow ExtendRows[5] = {{25000000, 50000000}, {30000000, 60000000}, {40000000, 70000000},
                                 {50000000, 80000000}, {60000000, 90000000}};
const ExtendRow* GameExtendRow = &ExtendRows[2];

// An alias of the singleStage option, not a copy: writing it changes the live options. That is why
// the debug paths save it first and put it back. Above 0 it makes GameStageLoop play that one
// stage; 0 or below means a whole game from stage 1.
int32_t& GameStartStage = GameOptionsCurrent.singleStage;
uint8_t SceneSetupFlag = 0;
KROBJECT* GameExtraSceneObject = nullptr;
GameBaselineRecord GameBaseline = {};
ReplayBrowserBytes ReplayBrowser = {};

namespace {
// Attract demo rows {stage, player-1 character, alternate type, player-2 character, type}.
// Demo n plays "media\cdimg\demo(n+1).dat", recorded at build time from a direct start of the
// row's stage with the row's player 1 (tools/CMakeLists.txt): a row and its file must name the
// same stage, character and type, or the playback flies another ship than the one recorded.
// The three rows fly TEMO (card 0) on stage 1, YELVA (card 5) on stage 2 and DRU (card 4) type 1
// on stage 3, as the table has them.
struct AttractRow {
    uint8_t stage, char1, type1, char2, type2;
};
constexpr AttractRow kAttractRows[3] = {{1, 0, 0, 128, 0}, {2, 5, 0, 128, 0}, {3, 4, 1, 128, 0}};
// 60 frames a second for 3600 seconds.
constexpr uint32_t kFramesPerHour = 216000;
constexpr int kFreePlayHours = 6;
int gPauseResultAtEnd = 0;   // the pause result GameEndReset saw
int gFromStartScreen = 0;    // the character select was reached from the game-start screen

void SidePanelsDefault() {
    SidePanelImageSet(0, SIDEPANEL_DEFAULT);
    SidePanelImageSet(1, SIDEPANEL_DEFAULT);
}

// Clearing the pointer makes a second call do nothing, and it keeps SceneCountsNow from counting
// an object that is gone.
void ExtraSceneObjectDestroy() {
    if (GameExtraSceneObject) {
        krObjectDestroy(GameExtraSceneObject);
        GameExtraSceneObject = nullptr;
    }
}

// Leaves the outcome in GameStartPressedFlag, which it clears first so that a press from an
// earlier screen does not count; GameAttractLoop reads it straight after. GameDemoSetup runs even
// when no recording loads, so the resets at the end undo its work on both paths.
void AttractDemoOnce() {
    GameStartPressedFlag = 0;
    // The demo plays a recorded stage: without a readable demo file of this index it is skipped
    // (the index still advances, so the next pass tries the next demo).
    const bool recorded = GamePadDemoLoad(GameDemoIndex) == 0;
    GameDemoSetup(REPLAYMODE_DEMO);
    if (recorded) {
        // The demo's stage runs as a game's does (the frame pacing, the trace's background
        // position); the pause stays shut, as START ends the demo instead.
        gStageActive = 1;
        GameStageRun(GameStage);
        gStageActive = 0;
        // The stage's end took the effect pool's object down with its records: the scenes that
        // follow get a fresh pool and object, as after a game (the arcade loop's reset).
        EffectInit();
    }
    CreditDisplayOn &= ~(CREDIT_JOIN | CREDIT_IN_GAME);
    // Wraps over the three attract rows: 0, 1, 2, then 0 again. GameDemoSetup has already used the
    // old value, so this must stay behind it.
    GameDemoIndex = (GameDemoIndex + 1) % 3;
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
    CreditJoinCountdown = 0;
    // GameDemoSetup set this flag and the replay mode. Both must be back to live before the next
    // scene runs, or it would still count as a demo.
    GameFlags &= ~GAMEFLAG_DEMO_PLAY;
    GameReplayMode = REPLAYMODE_LIVE;
}

// The settings that every fixed-row game (demo, replay) plays with.
void FixedRowSettings() {
    GameRankFactor = &RankFactorNormal;
    BulletSizeFactor = 256;
    GameCounterPattern = 0;
    gGameSpeed = 100;
    JikiTensionTableScale(100);
    GameExtendRow = &ExtendRows[2];
    GameAutoFire = 1;
    GameStoryOff = 0;
}

void StartFade() { FadeFadeStart(5, 0, 0, 0, 0, 2.0f); }
}  // namespace

// Gives up the current task for the given number of frames. Outside a task, or for zero or fewer
// frames, it returns at once without yielding. The count is stored in 16 bits, so it must not
// exceed 32767.
void GameSleep(int frames) {
    if (!krTaskCurrent || frames <= 0) return;
    krTaskCurrent->sleep = int16_t(frames);
    krTaskYield();
}

// Fills one player's slot; a player number other than 0 or 1 is ignored. The voice argument lands
// in the costume field.
void GameSlotChoose(int player, int character, int voice, int altType) {
    if (player < 0 || player > 1) return;
    JikiSlotRecord& j = JikiSlot[player];
    j.chara = character;
    j.costume = int16_t(voice);
    j.type = int16_t(altType);
}

// An empty slot is one whose character is GAME_NO_CHARACTER, which is what the credit count tests.
// The voice is set to the player's own number, so the two empty slots differ there.
void GameSlotEmpty(int player) { GameSlotChoose(player, GAME_NO_CHARACTER, player, 0); }

// Credits grow with the whole hours played, the division dropping any part hour. 500000 frames are
// 2 hours, giving 6 credits with extra 0 and 7 with extra 1. From 6 hours (1296000 frames) free
// play is reported and the result is a flat 10, without extra.
int GameCreditsForHours(uint32_t playFrames, int extra, int* freePlay) {
    uint32_t hours = playFrames / kFramesPerHour;
    if (hours < uint32_t(kFreePlayHours)) {
        *freePlay = 0;
        return extra + 4 + int(hours);
    }
    *freePlay = 1;
    return 10;
}

void GameCreditsFromTime(int extra) {
    int fp = 0;
    int credits = GameCreditsForHours(GamePlayFrames, extra, &fp);
    // Free play is only switched on here; falling short of the hours does not switch it off.
    if (fp) FreePlay = 1;
    CreditCount = credits;
    CreditRecords[0].shownCredits = CreditRecords[1].shownCredits = credits;
}

// Charges one credit for each occupied slot, starting from the full count for the time played and
// not from what was left. A restarted game therefore does not pay twice: in the first hour one
// player leaves 3 of 4 credits, two players leave 2. With free play nothing is taken off.
void GameCreditsForPlayers() {
    int fp = 0;
    int credits = GameCreditsForHours(GamePlayFrames, 0, &fp);
    if (fp) {
        FreePlay = 1;
    } else {
        if (JikiSlot[0].chara != GAME_NO_CHARACTER) --credits;
        if (JikiSlot[1].chara != GAME_NO_CHARACTER) --credits;
    }
    CreditCount = credits;
}

// Turns gGameScreenMode into the renderer's projection mode and signs. Modes 4 and 5 share a
// projection and differ in the axis signs; any other value selects projection 1 with positive
// signs. Set gGameScreenMode before calling.
void GameScreenModeApply() {
    switch (gGameScreenMode) {
    case 4:
        gRenderProjMode = 0;
        gRenderAxisSign[0] = gRenderAxisSign[1] = 1.0f;
        break;
    case 5:
        gRenderProjMode = 0;
        gRenderAxisSign[0] = gRenderAxisSign[1] = -1.0f;
        break;
    default:
        gRenderProjMode = 1;
        gRenderAxisSign[0] = gRenderAxisSign[1] = 1.0f;
        gRenderRotSign[0] = gRenderRotSign[1] = 1.0f;
        break;
    }
}

// Copies the player's options into the variables the game runs on. It is called again before each
// live game and attract pass, because demos and replays replace several of them through
// FixedRowSettings. Out-of-range difficulty and lifeRecovery fall back to row 2, so a bad stored
// value cannot index past the tables.
void GameOptionsApply() {
    int d = GameOptionsCurrent.difficulty >= 0 && GameOptionsCurrent.difficulty < 5 ? GameOptionsCurrent.difficulty : 2;
    GameRankLive.hp = RankFactors[d].hp;
    // The option is a percentage and the division truncates: difficulty 3 at bullet speed 150
    // gives 307 * 150 / 100 = 460. Multiplying first keeps the precision that dividing first would
    // lose.
    GameRankLive.bullet = uint16_t(RankFactors[d].bullet * GameOptionsCurrent.bulletSpeed / 100);
    GameRankFactor = &GameRankLive;
    GameTensionRate = GameOptionsCurrent.tensionRange;
    GameTensionDistance = GameOptionsCurrent.tensionRange;
    JikiTensionTableScale(GameTensionDistance);
    int e = GameOptionsCurrent.lifeRecovery >= 0 && GameOptionsCurrent.lifeRecovery < 5 ? GameOptionsCurrent.lifeRecovery : 2;
    GameExtendRow = &ExtendRows[e];
    GameAutoFire = GameOptionsCurrent.autoFire;
    BulletSizeFactor = GameOptionsCurrent.bulletSize;
    GameCounterPattern = GameOptionsCurrent.returnFire;
}

// Sets the state the first pass of GameMain starts from. The screen mode is read from
// GameOptionsCurrent, so the options must already hold their values when this is called.
void GameBootDefaults() {
    gGameSpeed = 100;
    gSoundBgmLevel = 127;
    GameDemoIndex = 0;
    GameSlotEmpty(0);
    GameSlotEmpty(1);
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
    GameReplayMode = REPLAYMODE_LIVE;
    StageAbortFlag = 0;
    GameQ2Mix = 0;
    GamePauseResult = 0;
    gStageActive = 0;
    GamePracticeFlag = 0;
    CreditMode = 0;
    gGameScreenMode = GameOptionsCurrent.screenMode;
    GameScreenModeApply();
    GameSlowdownForced = 0;
    ProcessingLoadBonus = 0;
    // The start-up count gets one credit more than the hours give; GameArcadeLoop later recounts
    // without it.
    GameCreditsFromTime(1);
}

// Brings the players, credits and mode flags back to an idle live state. GameReplayPlay uses it
// after a playback and also when loading fails, since it has already switched the replay mode by
// then. The practice menu ends with it too.
void GameReplayEndReset() {
    GameOverFlag = 0;  // a playback of a game that ended in its game-over sequence
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
    GameSlotEmpty(0);
    GameSlotEmpty(1);
    GameReplayMode = REPLAYMODE_LIVE;
    StageAbortFlag = 0;
    GameQ2Mix = 0;
    GamePauseResult = 0;
    gStageActive = 0;
    GamePracticeFlag = 0;
    CreditMode = 0;
    GamePlayersMode = 3;
}

// The part of the reset shared by live games, demos and replays. The player slots and entry states
// must be set before the call, because the players start from them; GameDemoSetup and
// GameReplayPlay both keep that order.
void GameRunReset() {
    GameOverFlag = 0;
    GameContinuedFlag = 0;
    PlayResultRunReset();
    GamePlayersMode = 3;
    GameJoinChar[0] = GameJoinChar[1] = GAME_NO_CHARACTER;
    JikiGameStart();
    HudPlayerWordsClear();
}

// The reset for a live game or practice run. It forces live mode and drops the last pause result,
// so it must not be used for a replay, which calls GameRunReset directly to keep its playback
// mode.
void GameStartReset() {
    GameReplayMode = REPLAYMODE_LIVE;
    GameTutorialInput = 0;
    GamePauseResult = 0;
    GameRunReset();
    ScorerecMarksClear();
    GchrselInit();
    ContinueTextsReset();
}

// Returns to the state between games and refills the credits. GamePauseResult is deliberately left
// standing, as GamePlay still has to branch on it afterwards. A completed game passes through here
// twice, so each step must bear repeating.
void GameEndReset() {
    GchrselHide();
    GchrselInit();
    ContinueTextsReset();
    gPauseResultAtEnd = GamePauseResult;
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
    GameQ2Mix = 0;
    GameOverFlag = 0;
    GameDemoIndex = 0;
    // The ranking page is reset for this mode only when the game ended by itself, with no choice
    // made in the pause menu.
    if (gPauseResultAtEnd == 0) HiscoreRankingPageReset(GameMode);
    CreditDisplayOn = (CreditDisplayOn & ~CREDIT_JOIN) | CREDIT_IN_GAME;
    CreditJoinCountdown = 0;
    GameCreditsFromTime(0);
}

// Prepares the row chosen by GameDemoIndex, or row 0 if the index is out of range, and leaves its
// stage in GameStage for the caller to run. The slots and entry states come before GameRunReset
// because the players start from them.
void GameDemoSetup(int replayMode) {
    // The same seed that GameStageLoop sets at the start of a live game, so recorded input meets
    // the same random sequence.
    krRandSeed(0);
    GameReplayMode = replayMode;
    const AttractRow& row = kAttractRows[GameDemoIndex >= 0 && GameDemoIndex < 3 ? GameDemoIndex : 0];
    GameSlotChoose(0, row.char1, 0, row.type1);
    GameSlotChoose(1, row.char2, 1, row.type2);
    CreditRecords[0].entryState = row.char1 != GAME_NO_CHARACTER ? ENTRY_JOIN_IN : ENTRY_NONE;
    CreditRecords[1].entryState = row.char2 != GAME_NO_CHARACTER ? ENTRY_JOIN_IN : ENTRY_NONE;
    StageAbortFlag = 0;
    GameMode = GAMEMODE_NORMAL;
    FixedRowSettings();
    GameRunReset();
    GameFlags |= GAMEFLAG_DEMO_PLAY;
    CreditJoinCountdown = 0;
    CreditDisplayOn = (CreditDisplayOn & ~CREDIT_JOIN) | CREDIT_IN_GAME;
    GameStage = row.stage;
    GameSection = 1;
}

// Reports a new press of START on either pad, each masked by its own enable mask. A hit also plays
// the sound and raises GameStartPressedFlag, so call it once a frame and keep the result instead
// of asking again.
int GameStartPressed() {
    uint32_t pressed = (krPad[0].trigger & krPadEnableMask[0]) | (krPad[1].trigger & krPadEnableMask[1]);
    if (!(pressed & 0x80)) return 0;
    SoundPlay(4160);
    GameStartPressedFlag = 1;
    return 1;
}

void GameConfigDatWrite() {
    if (ConfigDatSavingOff) return;
    ConfigDatSave();  // a file that cannot be written is skipped; the next game's end tries again
}

// Takes a census by walking the live lists, so its cost grows with what is loaded. The results are
// compared between passes by GameMain and, through SceneCountsNow, around single scenes.
GameResourceCounts GameResourceCountsNow() {
    GameResourceCounts c{};
    // This one counts free objects, so an object left behind lowers it, while anything left behind
    // in the other fields raises them.
    c.objectsFree = krObjectFreeCount;
    for (KRTEXTURE* t = krTextureList; t; t = t->next) ++c.textures;
    for (const KRARCHIVE& a : krArchive)
        if (a.image) ++c.archives;
    for (const OPEN_FILE_INFO& f : krOpenFile)
        if (f.size != OPEN_FILE_INFO_UNUSED) ++c.files;
    for (KRMALLOC_CTRL* r = krMallocCtrl; r; r = r->next)
        for (KRMALLOC_BLOCK* b = r->puse; b; b = b->next) ++c.heapBlocks;
    const GameCounters live = GameCountsNow();
    c.enemies = live.enemies;
    c.enemyBullets = live.enemyBullets;
    c.playerShots = live.playerShots[0] + live.playerShots[1];
    c.effects = live.effects;
    c.particles = live.particles;
    c.items = ItemActiveCount();
    c.live = c.enemies + c.enemyBullets + c.playerShots + c.effects + c.particles + c.items;
    for (const ConsoleText* t = ConsoleChain; t; t = t->next) ++c.texts;
    return c;
}

SceneCountsRecord SceneCounts = {};

namespace {
// GameResourceCountsNow without what the front end keeps across its scenes.
GameResourceCounts SceneCountsNow() {
    GameResourceCounts c = GameResourceCountsNow();
    // An object the front end holds on purpose is counted as if it were free, so creating or
    // destroying it between two counts does not show up as a difference.
    if (GameExtraSceneObject) ++c.objectsFree;
    if (EffectObject) ++c.objectsFree;  // the effect pool's object, made again by every EffectInit
    // The title backdrop is one effect that outlives its scene; it is taken out of the effects and
    // of the total that includes them.
    if (TitleBackdropRecord) {
        --c.effects;
        --c.live;
    }
    return c;
}
}  // namespace

// The mark to take before a scene runs and hand to SceneCountsCheck after it. Besides the counts
// it keeps whether the game-wide resources were loaded and whether this is the first scene call,
// as both decide which fields can be compared.
SceneCountsMark SceneCountsTake() { return {SceneCountsNow(), GameResourcesLoaded, !SceneFirstCallDone}; }

// Compares the counts after a scene with its mark. A check adds at most one to mismatches however
// many fields differ, while each differing field gets its own record: if textures and files both
// changed, mismatches rises by 1 and kept by 2.
void SceneCountsCheck(int scene, const SceneCountsMark& before) {
    const GameResourceCounts now = SceneCountsNow();
    ++SceneCounts.checks;
    const bool setChanged = before.resources != GameResourcesLoaded;
    struct Field {
        const char* name;
        int GameResourceCounts::*member;
        bool ofTheSet;  // held by the game-wide set when it is loaded
    };
    static constexpr Field kFields[] = {
        {"objects", &GameResourceCounts::objectsFree, true},
        {"textures", &GameResourceCounts::textures, true},
        {"archives", &GameResourceCounts::archives, true},
        {"files", &GameResourceCounts::files, true},
        {"heap blocks", &GameResourceCounts::heapBlocks, true},
        {"texts", &GameResourceCounts::texts, false},
        {"enemies", &GameResourceCounts::enemies, false},
        {"enemy bullets", &GameResourceCounts::enemyBullets, false},
        {"player shots", &GameResourceCounts::playerShots, false},
        {"effects", &GameResourceCounts::effects, false},
        {"particles", &GameResourceCounts::particles, false},
        {"items", &GameResourceCounts::items, false},
    };
    bool counted = false;
    for (const Field& f : kFields) {
        // When the game-wide set was loaded or freed during the scene, these fields change
        // legitimately and say nothing about the scene itself.
        if (setChanged && f.ofTheSet) continue;
        // The first scene call takes textures that stay for the whole run, so a higher count is
        // expected there.
        if (before.first && f.member == &GameResourceCounts::textures) continue;
        if (now.*f.member == before.counts.*f.member) continue;
        if (!counted) ++SceneCounts.mismatches;
        counted = true;
        // Once the array is full further differences still count as mismatches, but their details
        // are dropped.
        if (SceneCounts.kept < SCENE_LEAKS_KEPT)
            SceneCounts.first[SceneCounts.kept++] = {scene, f.name, before.counts.*f.member, now.*f.member};
    }
}

// Runs the title menu until something has to happen outside it. It returns 1 when the arcade game
// is chosen, on which GameMain enters GameArcadeLoop, and 0 when the title ends without a choice,
// on which GameMain shows a demo.
int GameTitleLoop() {
    for (;;) {
        int title = krFileArchiveLoad(KAR_TITLE);
        int cs = krFileArchiveLoad(KAR_CS_TITLE);
        int r = StartSceneRun(SCENE_TOP_TITLE);
        // Both archives are released before the choice is acted on, so a branch that needs them,
        // like the story scene, loads them again itself.
        krFileArchiveFree(cs);
        krFileArchiveFree(title);
        switch (r) {
        case 0:
            for (;;) {
                int a = krFileArchiveLoad(KAR_CS_TITLE);
                int t = StartSceneRun(SCENE_ARCADE_MODE);
                krFileArchiveFree(a);
                if (t == 0) {
                    if (ConfigDatSavingOff) {
                        ConfigDatLoadOrCreate();
                        GameSleep(1);
                    }
                    return 1;
                }
                if (t == 1) {
                    StartSceneRun(SCENE_IR_PASSWORD);
                } else if (t == 2) {
                    // From the menu the browser opens on the first category at its first row in
                    // browse mode; after a played replay it comes back where the player left it.
                    ReplayBrowser = {};
                    gReplaySelection.category = gReplaySelection.cursor = gReplaySelection.top = 0;
                    gReplaySelection.mode = 0;
                    StartSceneRun(SCENE_REPLAY);
                    // ReplayBrowser is not cleared between rounds, only its request, which is how
                    // the browser returns to the place it was left at.
                    while (!ReplayBrowser.exit) {
                        if (ReplayBrowser.chosen) GameReplayPlay();
                        ReplayBrowser.request = 0;
                        gReplaySelection.mode = 0;
                        // SceneRefusals goes up when a scene is refused. Without this comparison a
                        // refused browser would never set exit and the loop would spin for ever.
                        int before = SceneRefusals;
                        StartSceneRun(SCENE_REPLAY);
                        if (SceneRefusals != before) break;  // no browser yet: nothing to loop on
                    }
                } else if (t == 3) {
                    // Leaves only the arcade menu's loop; the break after it ends the switch, and
                    // the title is shown again. Results other than 0 to 3 simply reopen the arcade
                    // menu.
                    break;
                }
            }
            break;
        case 1:
            PracticeRecordsSnapshot();
            // The practice scene is run again until it returns 0; the reset that follows clears
            // the slots and flags the last run left behind.
            while (StartSceneRun(SCENE_PRACTICE) != 0) {
            }
            GameReplayEndReset();
            break;
        case 2: {
            int a = krFileArchiveLoad(KAR_TITLE);
            int b = krFileArchiveLoad(KAR_CS_TITLE);
            int c = krFileArchiveLoad(KAR_CS_OMAKE);
            StartSceneRun(SCENE_STORY);
            krFileArchiveFree(c);
            krFileArchiveFree(b);
            krFileArchiveFree(a);
            break;
        }
        case 3:
            GalleryEntry();
            GameSleep(1);
            GameSleep(1);
            GameSleep(1);
            break;
        case 5:
            FatalStop();
        default:
            return 0;
        }
    }
}

// Cycles through title, demo, high scores and company screen until one of them is interrupted. It
// has no other way out, so the result is always 1 and GameArcadeLoop ignores it.
int GameAttractLoop() {
    if (StartSceneRun(SCENE_COMPANY)) return 1;
    for (;;) {
        // The previous round's demo put the fixed settings in place, so the player's options have
        // to be restored each time round.
        GameOptionsApply();
        if (StartSceneRun(SCENE_TITLE)) return 1;
        AttractDemoOnce();
        if (GameStartPressedFlag) return 1;
        if (GameSceneRun(SCENE_HIGHSCORE)) return 1;
        if (StartSceneRun(SCENE_COMPANY)) return 1;
    }
}

// Alternates the attract sequence with games. GamePlay's result steers it: 0 means a game ended,
// so the effect pool is rebuilt and the config file written; a negative value goes straight back
// to the attract sequence; a positive one returns to the title menu.
void GameArcadeLoop() {
    CreditDisplayOn |= CREDIT_DISPLAY | CREDIT_IN_GAME;
    for (;;) {
        GameCreditsFromTime(0);
        GameAttractLoop();
        int a = GamePlay();
        if (a == 0) {
            EffectInit();
            GameConfigDatWrite();
            ExtraSceneObjectDestroy();
            GameSleep(3);
            continue;
        }
        if (a < 0) continue;
        CreditDisplayOn = (CreditDisplayOn & ~CREDIT_DISPLAY) | CREDIT_IN_GAME;
        GameSleep(1);
        return;
    }
}

// Plays the stages in order and returns 0 when the run is complete, 1 when it was aborted. With a
// last stage of 5 the counter reaches 6 and ends the loop; with GameStartStage at 3 only stage 3
// is played. Both exits stop the input recording.
int GameStageLoop() {
    GameStage = GameStartStage > 0 ? GameStartStage : 1;
    const int last = GameLastStage(GameMode);
    krRandSeed(0);
    StageAbortFlag = 0;
    for (;;) {
        // The developer's stage select between stages: the one stage it sets is played.
        if (DevFlags & DEVFLAG_STAGEONE) {
            const int32_t single = GameStartStage;
            StartSceneRun(SCENE_DEBUG_STAGE);
            if (GameStartStage >= 1 && GameStartStage <= 5) GameStage = GameStartStage;
            // An earlier single-stage setting is put back, otherwise the scene's choice stays.
            // Choosing 2 when nothing was set leaves GameStartStage at 2, so the loop ends after
            // that stage; choosing nothing leaves 0 and the game goes on.
            GameStartStage = single > 0 ? single : GameStartStage;
        }
        if (GameStoryOff == 0 && GameOverFlag == 0) {
            // The story scene needs one slot with a message, or two with different characters. Two
            // players with the same character skip it, as does a game already in its game-over
            // sequence.
            int n = (JikiSlot[0].message ? 1 : 0) + (JikiSlot[1].message ? 1 : 0);
            if (n == 1 || (n == 2 && JikiSlot[0].chara != JikiSlot[1].chara))
                GameSceneRun(SCENE_DEMO);
        }
        ProcessingLoadBonus = 0;
        gStageActive = 1;
        GameStageRun(GameStage);
        gStageActive = 0;
        // Tested before the counter moves, so an aborted game keeps the number of the stage it
        // stopped in.
        if (StageAbortFlag) {
            GamePadReplayStop();
            return 1;
        }
        ++GameStage;
        if (GameStartStage > 0 || GameStage > last) {
            GamePadReplayStop();
            return 0;
        }
    }
}

// Runs the selection screens, then one game with its restarts. It returns 1 when the start screen
// is left, 0 after a finished game, and -1 or 2 for pause choices that go to the attract sequence
// or the title menu. Backing out of the selection restarts the outer loop.
int GamePlay() {
    for (;;) {
        GameQ2Mix = 0;
        GameSlotEmpty(0);
        GameSlotEmpty(1);
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        int r = StartSceneRun(SCENE_GAME_START);
        if (r < 0) {
            ItemStageDestroy();
            GameResourcesReleaseIfLoaded();
            return 1;
        }
        gFromStartScreen = 0;
        bool back = false;
        if (r == 0) {
            if (StartSceneRun(SCENE_GAME_SELECT) == 1) {
                back = true;
            } else {
                // Going back from the character select reopens the game select, and going back
                // from there returns to the game-start screen. Any other character select result
                // starts the game.
                for (;;) {
                    if (StartSceneRun(SCENE_CHARACTER_SELECT) != 1) break;
                    StartFade();
                    CreditDisplayOn |= CREDIT_DISPLAY | CREDIT_JOIN;
                    if (StartSceneRun(SCENE_GAME_SELECT) == 1) {
                        back = true;
                        break;
                    }
                }
            }
        } else {
            // The direct choices skip the game select, so the mode is fixed here and the story is
            // turned off.
            GameMode = r == 1 ? GAMEMODE_EXTREME : GAMEMODE_NORMAL;
            GameStoryOff = 1;
            gFromStartScreen = 1;
            if (StartSceneRun(SCENE_CHARACTER_SELECT) == 1) back = true;
        }
        if (back) {
            if (!SoundOff()) StreamStop(0);
            GameCreditsFromTime(0);
            if (gFromStartScreen) StartFade();
            continue;
        }
        // Remembered now because a restart empties both slots and needs this choice to fill them
        // again.
        CharSelectChoiceRemember();
        for (;;) {  // one play; RESTART comes back here
            GameCreditsForPlayers();
            for (int p = 0; p < 2; ++p) {
                int c = JikiSlot[p].chara;
                SidePanelImageSet(p, c >= 0 && c < 8 ? c : SIDEPANEL_DEFAULT);
            }
            if (GameStoryOff == 0) {
                int joined = (CreditRecords[0].entryState == ENTRY_JOIN) + (CreditRecords[1].entryState == ENTRY_JOIN);
                if (joined == 1) StartSceneRun(SCENE_TUTORIAL);
                // The entry states are read again instead of using joined, so a second player who
                // entered during the tutorial is noticed. The loaded resources are then released
                // before the selection is applied for both.
                if (CreditRecords[0].entryState == ENTRY_JOIN && CreditRecords[1].entryState == ENTRY_JOIN) {
                    ItemStageDestroy();
                    GameSleep(1);
                    ZakoRelease();
                    GameResourcesReleaseIfLoaded();
                    CharacterSelectApply();
                }
            }
            if (GameMode == GAMEMODE_EXTREME && !GameOptionsCurrent.extremeStarted) {
                GameOptionsCurrent.extremeStarted = 1;
                BackupConfigCapture(&BackupConfig);
            }
            // Must come before the capture below, or the recording would hold the settings of
            // whatever ran before this game.
            GameOptionsApply();
            GameReplaySettingsCapture();  // the settings and the chosen players, for the recording
            GameStartReset();
            TitleMenuNotice = 0;
            gGameSpeed = GameOptionsCurrent.gameSpeed;
            int res = GameStageLoop();
            // The chosen speed holds only for the stages; endings, result and menus run at 100.
            gGameSpeed = 100;
            PlayResultFillGame();
            if (res == 0) {
                CreditDisplayOn = (CreditDisplayOn & ~CREDIT_JOIN) | CREDIT_IN_GAME;
                GameStage = 6;
                CreditJoinCountdown = 0;
                // A single-stage run counts as complete but gets no ending.
                if (GameStartStage <= 0) {
                    if (GameMode == GAMEMODE_EASY) {
                        StartSceneRun(SCENE_ENDING_EASY);
                    } else {
                        StartSceneRun(SCENE_ENDING);
                        StartSceneRun(SCENE_STAFF_ROLL);
                    }
                }
                GameEndReset();
                CreditDisplayOn &= ~CREDIT_IN_GAME;
                SidePanelsDefault();
            }
            BackupRecordsCapture(&BackupRecords);
            GameEndReset();
            // 0 means the game ended by itself and leads to the result screen. Otherwise 2 returns
            // to the attract sequence, 3 to the title menu, 4 restarts with the same players, and
            // any other value ends the game without a result screen.
            int pr = GamePauseResult;
            if (pr == 0) {
                GameSceneRun(SCENE_RESULT);
                return 0;
            }
            GamePauseResult = 0;
            if (pr == 2) return -1;
            if (pr == 3) return 2;
            if (pr != 4) return 0;
            GameSlotEmpty(0);
            GameSlotEmpty(1);
            CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
            // Fills the emptied slots from the choice remembered after the character select, so
            // the next turn of the inner loop starts the same players afresh.
            CharSelectChoiceRestore();
            CharacterSelectApply();
            CreditDisplayOn = (CreditDisplayOn & ~CREDIT_IN_GAME) | CREDIT_DISPLAY;
        }
    }
}

GameDebugStartRecord GameDebugStart = {};
void (*GameDebugPlayEndHook)() = nullptr;

// Plays one stage straight from GameDebugStart, without selection, ending or result screens. The
// record is not cleared here, so while its stage stays at 1 to 5 GameMain plays it again on each
// pass; GameDebugMenuRun clears it itself for a single play.
void GameDebugPlay() {
    const GameDebugStartRecord d = GameDebugStart;
    GameQ2Mix = 0;
    GameSlotChoose(0, d.character, 0, d.altType & 1);
    GameSlotEmpty(1);
    CreditRecords[0].entryState = ENTRY_JOIN_IN;
    CreditRecords[1].entryState = ENTRY_NONE;
    GameMode = d.mode;
    GameStoryOff = 1;
    GameCreditsForPlayers();
    // As after a character select: in game, joins and continues taken.
    CreditDisplayOn |= CREDIT_DISPLAY | CREDIT_IN_GAME | CREDIT_JOIN;
    GameOptionsApply();
    GameStartReset();
    const int32_t single = GameStartStage;
    // This writes the live singleStage option, so the old value is restored after the stage.
    GameStartStage = d.stage;  // one stage only
    gGameSpeed = GameOptionsCurrent.gameSpeed;
    GameStageLoop();
    // Called before the resets, while the state of the finished play can still be read.
    if (GameDebugPlayEndHook) GameDebugPlayEndHook();
    EffectInit();  // as after the attract demo's stage
    gGameSpeed = 100;
    GameStartStage = single;
    GameEndReset();
    GamePauseResult = 0;
    GameSlotEmpty(0);
    CreditDisplayOn &= ~(CREDIT_IN_GAME | CREDIT_JOIN);
    SidePanelsDefault();
}

// Runs the scene picked in the debug menu. That menu reports a stage through GameStartStage, which
// is the live option, so the old value is put back on every branch before this returns.
void GameDebugMenuRun() {
    const int32_t single = GameStartStage;
    const int scene = StartSceneRun(SCENE_DEBUG);
    if (scene == SCENE_STAGE1 && GameStartStage >= 1 && GameStartStage <= 5) {
        GameDebugStart = {GameStartStage, JikiSlot[0].chara, JikiSlot[0].type};
        // Restored before the play because GameDebugPlay saves and restores the value it finds,
        // and that should be the player's own setting.
        GameStartStage = single;
        GameDebugPlay();
        GameDebugStart = {};
    } else if (scene == SCENE_NOTICE) {
        GameStartStage = single;
        StartSceneRun(SCENE_NOTICE);
        GameArcadeLoop();
    } else {
        if (scene == SCENE_RESULT) {
            // The result scene is opened without a game before it, so the stage is set to 6 as
            // after a completed game and the results are filled with test data.
            GameStage = 6;
            GameSection = 2;
            GameResultTestFill();
        }
        if (scene == SCENE_OPTION) OptionEntry();
        else if (scene == SCENE_GALLERY) GalleryEntry();
        else StartSceneRun(scene);
    }
    GameStartStage = single;
}

// Plays the chosen replay from load to clean-up. It returns the loader's error, with the live
// state restored, or 0 after playback, whether that ran to the end or was aborted.
int GameReplayPlay() {
    GameStage = 1;
    krRandSeed(0);
    GameReplayMode = REPLAYMODE_PLAY;
    StageAbortFlag = 0;
    int err = GameReplayLoadChosen();
    if (err != 0) {
        GameReplayEndReset();
        return err;
    }
    // The recorded game's settings, not today's options nor fixed rows: the rank row scaled by
    // the recorded bullet speed, bullet size, tension, extend row, auto-fire, return fire,
    // story-off, game mode and the players with their entry states at game start.
    FixedRowSettings();
    // Saved before the recorded settings are applied, and restored after playback, so watching a
    // replay does not change the player's credits.
    GameReplayCreditsSave();
    GameReplaySettingsApply(gReplaySettings);
    GameRunReset();  // the players start from the restored slots and entry states, as in the game
    CreditJoinCountdown = 0;
    CreditDisplayOn = (CreditDisplayOn & ~CREDIT_JOIN) | CREDIT_IN_GAME;
    for (int p = 0; p < 2; ++p) {
        int c = JikiSlot[p].chara;
        if (c >= 0 && c < 8) {
            // A replay that is not played back faithfully puts its players directly in play; a
            // faithful one keeps the entry states it recorded.
            if (!GamePadReplayFaithful()) CreditRecords[p].entryState = ENTRY_PLAY;
            SidePanelImageSet(p, c);
        }
    }
    int last = 5;
    GameReplayStageRange(gReplaySettings, &GameStage, &last);  // GameLastStage, as the game itself
    do {
        ProcessingLoadBonus = 0;
        gStageActive = 1;
        GameStageRun(GameStage);
        // The abort test comes first, so GameStage does not advance after an abort. For a replay
        // of stages 2 to 4 the counter goes 2, 3, 4 and stops on reaching 5.
        gStageActive = 0;
    } while (!StageAbortFlag && ++GameStage <= last);
    GamePadReplayStop();
    PadReplaySpeedReset();
    gGameSpeed = 100;
    GameReplaySettingsRelease();
    GameReplayCreditsRestore();
    GameReplayEndReset();
    SidePanelsDefault();
    return 0;
}

// Plays the stage already set in GameStage and returns what its entry function returns.
// Difficulty, extend row and auto-fire follow the options, while bullet size and tension are
// fixed, so practice does not go through GameOptionsApply.
int GamePracticeRun(bool invincible) {
    GameMode = GAMEMODE_NORMAL;
    int d = GameOptionsCurrent.difficulty >= 0 && GameOptionsCurrent.difficulty < 5 ? GameOptionsCurrent.difficulty : 2;
    // Points at the table row itself and not at GameRankLive, so the bullet speed option has no
    // effect in practice.
    GameRankFactor = &RankFactors[d];
    BulletSizeFactor = 256;
    JikiTensionTableScale(100);
    int e = GameOptionsCurrent.lifeRecovery >= 0 && GameOptionsCurrent.lifeRecovery < 5 ? GameOptionsCurrent.lifeRecovery : 2;
    GameExtendRow = &ExtendRows[e];
    GameAutoFire = GameOptionsCurrent.autoFire;
    GameStartReset();
    gStageActive = 1;
    GamePracticeInvincible = invincible ? 1 : 0;
    FadeReset();
    int r;
    switch (GameStage) {
    case 2: r = Stage2Entry(); break;
    case 3: r = Stage3Entry(); break;
    case 4: r = Stage4Entry(); break;
    case 5: r = Stage5Entry(); break;
    // Stage 1 also serves for any value outside 2 to 5.
    default: r = Stage1Entry(); break;
    }
    // The waits let frames pass after the sound stops and again after the fade is destroyed; the
    // stage counts as active until all of that is done.
    SoundStopAll();
    GameSleep(3);
    FadeDestroy();
    GameSleep(3);
    GameSleep(1);
    gStageActive = 0;
    return r;
}

// Sets up the defaults and stored settings, shows the logos, then loops for the rest of the run.
// Each pass goes to a direct debug start first, then the debug menu, then the title menu, whose
// result decides between the arcade loop and a single demo.
void GameMain() {
    BackupConfig = kBackupConfigDefault;  // the defaults, applied and captured back
    BackupConfigApply(&BackupConfig);
    BackupConfigCapture(&BackupConfig);
    BackupRecordsInit(&BackupRecordsDefault);
    BackupRecords = BackupRecordsDefault;
    BackupRecordsApply(&BackupRecords);
    BackupRecordsCapture(&BackupRecords);
    GameBootDefaults();
    SidePanelsDefault();
    EffectInit();
    ConfigDatReload();  // the defaults again, then the stored file when it is valid
    ExtraSceneObjectDestroy();
    GameSleep(1);
    GameSleep(1);
    GameSleep(1);
    int cs = krFileArchiveLoad(KAR_CS_TITLE);
    TitleLogoSequence();
    krFileArchiveFree(cs);
    SidePanelDrawingSet(1);
    for (;;) {
        // The first pass's scenes take the textures held for the run (the first StartSceneRun):
        // the counts at the second pass are the baseline every later pass must come back to.
        GameResourceCounts now = GameResourceCountsNow();
        // The first pass is only stored in last. The second sets the baseline, and from the third
        // on any difference raises mismatches.
        if (GameBaseline.passes == 1) GameBaseline.baseline = now;
        else if (GameBaseline.passes > 1 && !(now == GameBaseline.baseline)) ++GameBaseline.mismatches;
        GameBaseline.last = now;
        ++GameBaseline.passes;

        GameOptionsApply();
        if (GameDebugStart.stage >= 1 && GameDebugStart.stage <= 5) {
            GameDebugPlay();
        } else if (DevFlags & DEVFLAG_DBMENU) {
            GameDebugMenuRun();
        } else if (GameTitleLoop()) {
            GameArcadeLoop();
        } else {
            int mode = GameOptionsCurrent.screenMode;
            // Modes 0 and 1 are shown as 2 from here on; the option itself is left unchanged.
            if (mode >= 0 && mode < 2) mode = 2;
            gGameScreenMode = mode;
            GameScreenModeApply();
            AttractDemoOnce();
            GameScreenModeApply();
        }
    }
}

void StartMainTask(KRTASK*) { GameMain(); }
