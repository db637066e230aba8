// The screens of a finished stage and a finished game, driven in-process with scripted pads on
// the live OpenGL device: name entry with its cursor and word filter, the ranking display
// showing registered entries at their places, the password screen (20 or 25 symbols, drawn
// without touching the game generator), the stage-clear results running to their end, and the
// pictures of the result screen, the ranking, the password screen and the replay browser (probe
// pixels; the files
// go to VK_PICTURE_DIR).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/jiki.h"
#include "src/game/password.h"
#include "src/game/playresult.h"
#include "src/game/scorerec.h"
#include "src/game/stageresult.h"
#include "src/game/start.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/game/replaybrowser.h"
#include "src/game/replayfile.h"
#include "src/title/hiscore.h"
#include "src/title/replaysel.h"
#include "tests/testdir.h"
#include "tests/testmedia.h"
#include "tests/render_gl.h"
#include "win/api/loop.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];
int slowNotices = 0;

class ResultScreens : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        if (!gGameStackBase) gGameStackBase = gRegion;  // the engine tasks' stacks
        krSystemKorunInit();
        krMatrixStackInit();
        system = krFileArchiveLoad(KAR_SYSTEM);
        gameRs = krFileArchiveLoad(KAR_GAME_RS);
        ASSERT_GE(system, 0);
        for (int p = 0; p < 2; ++p) {
            krPad[p] = {};
            krPadEnableMask[p] = ~0u;
        }
        std::memset(&Scorerec, 0, sizeof Scorerec);
        GameStartStage = 0;
        GameMode = GAMEMODE_NORMAL;
        GamePlayersMode = 0;
        FreePlay = 0;
        CreditCount = 0;
        gPlayResult = {};
        gPlayResult.chara[0] = 3;
        gPlayResult.chara[1] = PLAY_RESULT_NO_PLAYER;
        gPlayResult.stage = 2;
        gPlayResult.section = 1;
        gPlayResult.score = 1234;
        ResultSummary = {};
        NameEntryAfterPassword = [] {};
        NameEntrySlowNotice = [] { ++slowNotices; };
        slowNotices = 0;
        HiscoreResourcesLoad();
    }
    void TearDown() override {
        HiscoreResourcesFree();
        NameEntryAfterPassword = nullptr;
        NameEntrySlowNotice = nullptr;
        krFileArchiveFree(system);
        if (gameRs >= 0) krFileArchiveFree(gameRs);
        GamePlayersMode = 3;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // One frame: the pads' words (newly pressed only on the frame given), the step, the objects.
    void Pads(uint32_t trigger0, uint32_t held0 = 0, uint32_t trigger1 = 0) {
        krPad[0].trigger = trigger0;
        krPad[0].current = held0 | trigger0;
        krPad[1].trigger = trigger1;
        krPad[1].current = trigger1;
    }
    static void Objects() { krObjectStepAll(); }
    // Runs step once per frame with the script's presses (frame -> pad-1 bits) until it reports
    // non-zero or the limit; the frames run.
    int Drive(const std::function<int()>& step, const std::map<int, uint32_t>& presses, int limit, int* result = nullptr) {
        for (int f = 0; f < limit; ++f) {
            auto it = presses.find(f);
            Pads(it == presses.end() ? 0 : it->second);
            const int r = step();
            Objects();
            if (r) {
                if (result) *result = r;
                return f + 1;
            }
        }
        Pads(0);
        return limit;
    }
    void Draw() {
        Frame([] { krObjectDrawAll(); }, [] {}, 0xFF000000u);
    }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * 640 + size_t(x)) * 4]; }
    // Pixels whose red and green are above floor (white and yellow text).
    int Bright(int x0, int y0, int x1, int y1, int floor = 150) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y)[0] > floor && At(x, y)[1] > floor;
        return n;
    }
    // The canvas rectangle (x0, y0)-(x1, y1) on the turned picture.
    int CanvasBright(int x0, int y0, int x1, int y1, int floor = 150) const {
        return Bright(640 - y1, x0, 640 - y0, x1, floor);
    }
    int system = -1, gameRs = -1;
};

// The presses that type name on the grid from the cursor's start (column 0, row 0) and then
// finish with ">": rights and downs (the grid wraps), a confirm per character.
std::map<int, uint32_t> TypeName(const std::string& name, int from) {
    std::map<int, uint32_t> out;
    int f = from, col = 0, row = 0;
    auto press = [&](uint32_t bits) {
        out[f] = bits;
        f += 2;
    };
    auto go = [&](int index) {
        const int c = index % 10, r = index / 10;
        for (int i = 0; i < (c - col + 10) % 10; ++i) press(0x04);
        for (int i = 0; i < (r - row + 5) % 5; ++i) press(0x02);
        col = c;
        row = r;
    };
    for (char ch : name) {
        int index = int(std::strchr(NameGridCharacters, ch) - NameGridCharacters);
        if (ch == ' ') index = 44;
        go(index);
        press(0x10);
    }
    if (name.size() < 4) go(49);
    else col = 9, row = 4;  // a full name puts the cursor on ">"
    press(0x10);
    return out;
}

TEST_F(ResultScreens, NameEntryTypesWithTheCursorAndTheFilterRefusesBlanksAndWords) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        {"ABC", "ABC "}, {"    ", "????"}, {"", "????"}, {"A", "A   "}, {"FUCK", "????"},
        {"ASS ", "????"}, {" ASS", "????"}, {"ASSX", "ASSX"}, {"Z9?/", "Z9?/"},
    };
    ResultSummary.nameMode = 2;
    ResultSummary.firstPosition = 0;
    ResultSummary.charaPosition = 4;
    for (const Case& c : cases) {
        NameEntryStart();
        int frames = Drive(NameEntryStep, TypeName(c.typed, 120), 2000);
        EXPECT_LT(frames, 2000) << c.typed;
        EXPECT_STREQ(NameFields[0].name, c.name) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(ResultPasswordByte, 0);
        NameEntryEnd();
    }
}

TEST_F(ResultScreens, NameEntryCancelDeletesAndAFullNameOnlyTogglesTheEndCells) {
    ResultSummary.nameMode = 2;
    NameEntryStart();
    // A, B committed; cancel deletes B; C; then D, E fill the name: left/right only toggle
    // between "<" and ">", up and down do nothing; "<" deletes E; F; ">" ends.
    std::map<int, uint32_t> p = {{120, 0x10}, {122, 0x04}, {124, 0x10}, {126, 0x20}, {128, 0x04},
                                 {130, 0x10}, {132, 0x04}, {134, 0x10}, {136, 0x04}, {138, 0x10}};
    Drive(NameEntryStep, p, 140);
    EXPECT_STREQ(NameFields[0].name, "ACDE");
    // Up: nothing; left: "<"; confirm deletes E (the entry place shows "<" as a blank).
    Drive(NameEntryStep, {{0, 0x01}, {2, 0x08}, {4, 0x10}}, 6);
    EXPECT_EQ(NameFields[0].length, 3);
    EXPECT_STREQ(NameFields[0].name, "ACD ");  // "<" shows as a blank
    NameEntryEnd();
}

TEST_F(ResultScreens, OutOfRankShowsTheMessageAndLeavesAfter900FramesOrConfirm) {
    ResultSummary.nameMode = 1;
    ResultSummary.firstPosition = -1;
    ResultSummary.charaPosition = -1;
    NameEntryStart();
    const int frames = Drive(NameEntryStep, {}, 2000);
    EXPECT_GE(frames, 900);
    EXPECT_LT(frames, 1000);
    NameEntryEnd();
    NameEntryStart();
    EXPECT_LT(Drive(NameEntryStep, {{60, 0x10}}, 2000), 120);
    NameEntryEnd();
}

RankEntry Entry(const char* name, uint32_t score, int chara) {
    RankEntry e{};
    std::memcpy(e.name, name, 4);
    e.score = score;
    e.x8 = 77;
    e.section = 3;
    e.character = uint8_t(chara);
    e.grade = 5;
    return e;
}

TEST_F(ResultScreens, TheRankingShowsRegisteredEntriesAtTheirPlacesWithTiesToTheNewer) {
    ScorerecRegisterSingle(GAMEMODE_NORMAL, 0, 3, Entry("OLDA", 5000, 3));
    ScorerecRegisterSingle(GAMEMODE_NORMAL, 0, 3, Entry("LOWB", 100, 3));
    ScorerecRegisterSingle(GAMEMODE_NORMAL, 0, 3, Entry("NEWC", 5000, 3));  // ties go to the newer
    // A password-list entry must not show on the board (the main places are -20..-1).
    RankEntry sub = Entry("SUBX", 9999, 3);
    ScorerecInsertRankSub(8, 0, &sub, GAMEMODE_NORMAL);
    HiscoreBoardPage = 0;  // TOTAL, then character 0
    HiscoreModePageSet(GAMEMODE_NORMAL);
    HiscoreHighlightFirst = 1;
    HiscoreHighlightChara = -1;
    HiscoreDisplayStart(false);
    EXPECT_EQ(HiscoreCurrentBoard(), 8);
    EXPECT_EQ(HiscoreCurrentMode(), GAMEMODE_NORMAL);
    EXPECT_EQ(HiscoreBoardPage, 1);  // the persistent cursor moved on
    // Confirm held: four times as fast; the rows of 20 places come in and ranks 1..5 rest.
    for (int f = 0; f < 420; ++f) {
        Pads(0, 0x10);
        ASSERT_EQ(HiscoreDisplayStep(), 0);
        Objects();
    }
    HiscoreRowView rows[7];
    const int n = HiscoreRowsView(rows, 7);
    std::map<int, HiscoreRowView> byRank;
    for (int i = 0; i < n; ++i) byRank[rows[i].rank] = rows[i];
    ASSERT_TRUE(byRank.count(1) && byRank.count(2) && byRank.count(3)) << n;
    EXPECT_STREQ(byRank[1].name, "NEWC");
    EXPECT_STREQ(byRank[2].name, "OLDA");
    EXPECT_STREQ(byRank[3].name, "LOWB");
    EXPECT_EQ(byRank[1].score, 5000u);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(byRank[r].y, 60 + 96 * (r - 1)) << r;
        EXPECT_EQ(byRank[r].state, 5) << r;
    }
    EXPECT_TRUE(byRank[2].highlight);
    EXPECT_FALSE(byRank[1].highlight);
    Draw();
    SavePicture("ranking.png");
    // Canvas rows at y 60..124 (rank 1): the row background's blue and the white name text.
    EXPECT_GT(CanvasBright(76, 66, 170, 92, 180), 40);   // "NEWC"
    EXPECT_GT(CanvasBright(250, 70, 376, 92, 180), 40);  // the score "50000"
    const uint8_t* back = At(640 - 100, 30);  // canvas (30, 100): inside rank 1's background
    EXPECT_GT(back[2], back[0]);
    // Without a credit START does nothing; cancel leaves by time or cancel (1).
    Pads(0x80);
    EXPECT_EQ(HiscoreDisplayStep(), 0);
    int result = 0;
    Drive(HiscoreDisplayStep, {{1, 0x20}}, 200, &result);
    EXPECT_EQ(result, 1);
    HiscoreDisplayEnd();
}

TEST_F(ResultScreens, TheTourShowsBothBoardsOfThePageAndLeavesAt2510Frames) {
    HiscoreBoardPage = 3;
    HiscoreModePageSet(GAMEMODE_NORMAL);
    HiscoreDisplayStart(true);
    int boardAt1300 = -1;
    int frames = 0;
    for (; frames < 4000; ++frames) {
        Pads(0);
        if (HiscoreDisplayStep()) break;
        Objects();
        if (frames == 1400) boardAt1300 = HiscoreCurrentBoard();
    }
    EXPECT_EQ(boardAt1300, 3);
    EXPECT_GE(frames, 2510);
    EXPECT_LT(frames, 2600);
    HiscoreDisplayEnd();
    // START in attract mode leaves at once with 2.
    HiscoreDisplayStart(true);
    Pads(0x80);
    EXPECT_EQ(HiscoreDisplayStep(), 2);
    HiscoreDisplayEnd();
}

TEST_F(ResultScreens, ThePasswordHas20Or25SymbolsAndNeverTouchesTheGameGenerator) {
    krRandSeed(77);
    for (int i = 0; i < 13; ++i) krRand();
    const KRRAND_STATE before = krRandGame;
    ResultSummary.difficulty = GAMEMODE_NORMAL;
    std::memcpy(NameFields[0].name, "ABC ", 5);
    std::memcpy(NameFields[1].name, "XYZ ", 5);
    krRandMode = 0;  // as inside the logic pass
    PasswordScreenStart(false);
    const std::string one = PasswordScreenText();
    EXPECT_EQ(one.size(), 20u);
    EXPECT_EQ(PasswordScreenGroups(), 4);
    EXPECT_EQ(ResultPasswordByte & 0x40, 0x40);
    // The cursor wraps left from the first symbol to the last; right wraps back.
    Drive(PasswordScreenStep, {{20, 0x08}, {22, 0x04}, {24, 0x04}}, 26);
    Draw();
    SavePicture("password.png");
    int result = 0;
    EXPECT_LT(Drive(PasswordScreenStep, {{1, 0x10}}, 200, &result), 200);
    PasswordScreenEnd();
    // Another result (a higher score) at the same frame: another password.
    gPlayResult.score = 1235;
    PasswordScreenStart(false);
    const std::string other = PasswordScreenText();
    PasswordScreenEnd();
    EXPECT_NE(one, other);
    // Two players: 25 symbols in 5 groups.
    ResultSummary.twoPlayers = 1;
    gPlayResult.chara[1] = 1;
    PasswordScreenStart(false);
    EXPECT_EQ(std::string(PasswordScreenText()).size(), 25u);
    EXPECT_EQ(PasswordScreenGroups(), 5);
    PasswordScreenEnd();
    EXPECT_EQ(krRandMode, 0);
    EXPECT_EQ(std::memcmp(&krRandGame, &before, sizeof before), 0);
    krRandMode = 1;
}

TEST_F(ResultScreens, TheResultScreenShowsItsRowsAndRegistersTheEntry) {
    gPlayResult.miss = 2;
    gPlayResult.items = 345;
    gPlayResult.x8 = 12;
    gPlayResult.grade = 7;
    gPlayResult.score = 0;
    const int speed = GameOptionsCurrent.gameSpeed;
    GameOptionsCurrent.gameSpeed = 120;  // no password: names only
    GameResultSummarize();
    GameOptionsCurrent.gameSpeed = speed;
    EXPECT_EQ(ResultSummary.firstPosition, 0);  // an empty board: an equal score ranks first
    EXPECT_EQ(ResultSummary.nameMode, 2);
    GameResultScreenStart();
    EXPECT_STREQ(GameResultValueText(7), "0");
    EXPECT_STREQ(GameResultValueText(3), "2_1");
    EXPECT_STREQ(GameResultValueText(0), "2");
    Drive(GameResultScreenStep, {}, 150);
    Draw();
    SavePicture("result.png");
    // The labels and values of the rows (canvas x 176..456) and the class picture in the last row.
    EXPECT_GT(CanvasBright(176, 40, 300, 60, 160), 30);   // "DAMAGE TIMES"
    EXPECT_GT(CanvasBright(420, 36, 460, 64, 160), 8);    // "2", right-aligned on x 456
    EXPECT_GT(CanvasBright(176, 432, 300, 452, 120), 8);  // "SCORE"
    EXPECT_EQ(CanvasBright(300, 40, 420, 60, 160), 0);    // nothing between label and value
    EXPECT_GT(CanvasBright(352, 482, 448, 514, 160), 20);  // the class picture at (352, 482)
    int frames = Drive(GameResultScreenStep, {{0, 0x10}}, 200);
    EXPECT_LT(frames, 200);
    GameResultScreenEnd();
    // Registration: a one-player entry on the character board and on TOTAL, with the name.
    std::memcpy(NameFields[0].name, "ABC ", 5);
    gPlayResult.score = 4321;
    ResultPasswordByte = 0;
    GameResultRegister();
    const RankEntry* total = ScorerecGetRankEntry(0, -20, 8, GAMEMODE_NORMAL);
    const RankEntry* chara = ScorerecGetRankEntry(0, -20, 3, GAMEMODE_NORMAL);
    ASSERT_TRUE(total && chara);
    EXPECT_EQ(std::memcmp(total->name, "ABC ", 4), 0);
    EXPECT_EQ(total->score, 4321u);
    EXPECT_EQ(chara->score, 4321u);
    EXPECT_EQ(total->character & 7, 3);
}

TEST_F(ResultScreens, ChosenStageAndContinuedGamesAreKeptOutOfTheRankings) {
    struct Row {
        int startStage, continues, gameSpeed, nameMode;
        const char* reached;
    } rows[] = {{0, 0, 100, 3, "2_1"}, {0, 0, 120, 2, "2_1"}, {2, 0, 100, 0, "___"}, {0, 1, 100, 0, "2_1"}};
    const int speed = GameOptionsCurrent.gameSpeed;
    for (const Row& r : rows) {
        std::memset(&Scorerec, 0, sizeof Scorerec);
        GameStartStage = r.startStage;
        GameOptionsCurrent.gameSpeed = r.gameSpeed;
        gPlayResult.continues = r.continues;
        GameResultSummarize();
        EXPECT_EQ(ResultSummary.nameMode, r.nameMode) << r.startStage << " " << r.continues;
        GameResultScreenStart();
        EXPECT_STREQ(GameResultValueText(3), r.reached);
        GameResultScreenEnd();
        GameResultRegister();
        const RankEntry* total = ScorerecGetRankEntry(0, -20, 8, GAMEMODE_NORMAL);
        ASSERT_TRUE(total);
        EXPECT_EQ(total->score == gPlayResult.score, r.nameMode >= 2) << r.startStage << " " << r.continues;
    }
    GameStartStage = 0;
    GameOptionsCurrent.gameSpeed = speed;
}

// ---- the stage-clear results ----
int gFrames = 0;
std::function<void(int frame)> gShotFn;
void StageFrame() {
    ++gFrames;
    krPad[0].trigger = 0;
    krObjectStepAll();
    if (gShotFn) gShotFn(gFrames);
}

TEST_F(ResultScreens, TheStageResultsRunToTheirEndGiveTheBonusAndFillThePlayResult) {
    HiscoreResourcesFree();
    SceneCameraCreate();
    EffectInit();
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    JikiSlot[0].message = [](JikiSlotRecord*, int) {};
    JikiSlot[0].chara = 3;
    JikiSlot[1].chara = 128;
    JikiStats = {};
    JikiStats.score = 100000;
    JikiStats.stagescore = 40000;
    JikiStats.stageitems = 10;
    JikiStats.items = 30;
    JikiStats.stagekills8 = 2;
    GameBossTimer = 2400;  // 600 frames above 1800
    GameStage = 1;
    GameSection = 2;
    GamePlayersMode = 0;
    GameMode = GAMEMODE_NORMAL;
    StageResultResourcesLoad();
    // The stage's load took every picture the screen shows: the screen makes none in play.
    auto textures = [] {
        int n = 0;
        for (const KRTEXTURE* t = krTextureList; t; t = t->next) ++n;
        return n;
    };
    const int held = textures();
    int madeInPlay = -1;
    gFrames = 0;
    // Frame 200: the gauge on its way up (a first play of the section: its target is 256);
    // frame 240: the rows. Each picture is read when it is drawn.
    int labels = 0, core = -1, barLit = 0, pointerLit = 0, pointerRim = 0, rightEnd = 0, beyond = -1;
    auto canvas = [this](int x, int y) { return At(639 - y, x); };
    auto yellow = [](const uint8_t* c) { return c[0] > 200 && c[1] > 190 && c[2] < 190; };
    auto dark = [](const uint8_t* c) { return c[0] < 48 && c[1] < 48 && c[2] < 48; };
    gShotFn = [&](int frame) {
        if (frame == 200) {
            madeInPlay = textures() - held;
            Draw();
            SavePicture("stageresult_gauge.png");
            // The pointer's yellow core on the bar's middle row, at the bar's end.
            for (int x = 80; x < 404 && core < 0; ++x)
                if (yellow(canvas(x, 476))) core = x;
            // The bar lit blue to white from the gauge's left end up to the pointer.
            for (int x = 80; x < core - 8; ++x) barLit += canvas(x, 476)[2] > 200 && canvas(x, 476)[1] > 150;
            // The pointer: its core, also above and below the bar, and its dark rim cutting into
            // the lit bar just before the core.
            for (int y = 464; y < 488; ++y)
                for (int x = core - 2; x < core + 12; ++x) pointerLit += yellow(canvas(x, y));
            for (int y = 472; y < 480; ++y)
                for (int x = core - 8; x < core; ++x) pointerRim += dark(canvas(x, y));
            rightEnd = CanvasBright(400, 468, 404, 484, 150);  // the frame's right end, alone
            beyond = CanvasBright(core + 14, 473, 235, 479, 120) + CanvasBright(245, 473, 396, 479, 120);
        }
        if (frame == 240) {
            Draw();
            SavePicture("stageresult.png");
            labels = CanvasBright(160, 60, 320, 120, 150);
        }
    };
    StageResultRun(StageFrame);
    gShotFn = nullptr;
    // 60 frames after the rows were all in, at 2 a frame: about 120 of 256.
    EXPECT_GT(core, 80 + 80 * 320 / 256) << "the gauge climbs 2 a frame from the rows' end";
    EXPECT_LT(core, 80 + 150 * 320 / 256);
    EXPECT_EQ(barLit, core - 8 - 80);
    EXPECT_GT(pointerLit, 20);
    EXPECT_GT(pointerRim, 6);
    EXPECT_GT(rightEnd, 20);
    EXPECT_EQ(beyond, 0) << "nothing lit past the bar but the frame";
    EXPECT_EQ(madeInPlay, 0);
    EXPECT_GE(gFrames, 120);
    EXPECT_LE(gFrames, 560);
    EXPECT_FALSE(StageResultShowing());
    EXPECT_EQ(GameTutorialInput, 0);
    EXPECT_EQ(GameScreenBusy, 0);
    const uint32_t bonus = 600 * 2500 + 10 * 500 + 2 * 2000;
    EXPECT_EQ(StageResultTally.totalBonus, bonus);
    EXPECT_EQ(JikiStats.score, 100000 + bonus);
    EXPECT_EQ(EffectActiveCount(), 0);
    // The stage-section best now holds the section score, and the play result is filled.
    const StageScoreSingle* best = ScorerecGetGameStageHighScoreSingle();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->score, 100000 - 40000 + bonus);
    PlayResultFillGame();
    EXPECT_EQ(gPlayResult.chara[0], 3);
    EXPECT_EQ(gPlayResult.chara[1], PLAY_RESULT_NO_PLAYER);
    EXPECT_EQ(gPlayResult.items, 30);
    EXPECT_EQ(gPlayResult.score, 100000 + bonus);
    EXPECT_EQ(gPlayResult.grade, PlayResultGrade(gPlayResult));
    // The picture at frame 240: the dimmed field, the labels and their values.
    EXPECT_GT(labels, 60);
    // A replay of a better section: the bonus again, the records as they were.
    GameReplayMode = REPLAYMODE_PLAY;
    const uint32_t record = best->score, scoreBefore = JikiStats.score;
    JikiStats.stagescore = 0;
    gFrames = 0;
    StageResultRun(StageFrame);
    EXPECT_EQ(JikiStats.score, scoreBefore + bonus);
    EXPECT_EQ(ScorerecGetGameStageHighScoreSingle()->score, record);
    GameReplayMode = REPLAYMODE_LIVE;
    // An abort thrown by the stage's frame function takes the screen down on its way out.
    gFrames = 0;
    bool thrown = false;
    try {
        StageResultRun([] {
            StageFrame();
            if (gFrames == 50) throw StageAbort{};
        });
    } catch (const StageAbort&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(StageResultShowing());
    EXPECT_EQ(GameTutorialInput, 0);
    EXPECT_EQ(GameScreenBusy, 0);
    EXPECT_EQ(EffectActiveCount(), 0);
    StageResultResourcesFree();
    EffectSceneSweep();
    GameSceneRelease();
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    JikiStats = {};
    GameBossTimer = 0;
    GameStage = GameSection = 1;
    HiscoreResourcesLoad();
}

}  // namespace

namespace {
TEST_F(ResultScreens, TwoPlayersEnterTheirNamesAtOnceEachWithItsOwnPad) {
    GamePlayersMode = 2;
    gPlayResult.chara[1] = 1;
    ResultSummary.nameMode = 2;
    ResultSummary.twoPlayers = 1;
    ResultSummary.firstPosition = 3;
    ResultSummary.charaPosition = -2;
    NameEntryStart();
    const std::map<int, uint32_t> one = TypeName("AB", 120), two = TypeName("XY", 121);
    int f = 0;
    for (; f < 2000; ++f) {
        auto a = one.find(f), b = two.find(f);
        Pads(a == one.end() ? 0 : a->second, 0, b == two.end() ? 0 : b->second);
        const int done = NameEntryStep();
        Objects();
        if (done) break;
    }
    EXPECT_LT(f, 2000);
    EXPECT_STREQ(NameFields[0].name, "AB  ");
    EXPECT_STREQ(NameFields[1].name, "XY  ");
    NameEntryEnd();
}

// The whole scene in an engine task, as the game loop runs it after a game.
bool gSceneDone = false;
int gSceneResult = -1;
void SceneTask(KRTASK*) {
    gSceneResult = GameResultEntry();
    gSceneDone = true;
    for (;;) krTaskYield();
}

TEST_F(ResultScreens, TheResultSceneRunsNameEntryRegistersAndShowsTheRanking) {
    HiscoreResourcesFree();
    auto settle = [] {
        for (int i = 0; i < 3; ++i) krObjectStepAll();
        krReferFreeUnused();
        krTextureFreeUnused();
    };
    settle();
    const GameResourceCounts before = GameResourceCountsNow();
    const int speed = GameOptionsCurrent.gameSpeed;
    GameOptionsCurrent.gameSpeed = 120;  // a ranked result without a password
    gPlayResult.score = 7777;
    gSceneDone = false;
    KRTASK* t = krTaskMake(SceneTask, 256);
    ASSERT_NE(t, nullptr);
    std::map<int, uint32_t> presses = TypeName("ABC", 300);
    presses[100] = 0x10;     // the result rows: confirm
    presses[1550] = 0x20;    // the ranking (rank 1 made at about 1340): cancel
    int f = 0;
    bool highlighted = false;
    for (; f < 3000 && !gSceneDone; ++f) {
        auto it = presses.find(f);
        Pads(it == presses.end() ? 0 : it->second);
        krTaskWindowSet(0, 511);
        krTaskYield();
        krObjectStepAll();
        if (f == 1500) {
            HiscoreRowView rows[7];
            const int n = HiscoreRowsView(rows, 7);
            for (int i = 0; i < n; ++i)
                if (rows[i].rank == 1 && rows[i].highlight && std::strcmp(rows[i].name, "ABC ") == 0) highlighted = true;
        }
    }
    krTaskKill(t);
    settle();
    EXPECT_EQ(GameResourceCountsNow(), before);  // every picture, text, sprite and archive given back
    GameOptionsCurrent.gameSpeed = speed;
    ASSERT_TRUE(gSceneDone) << f;
    EXPECT_EQ(gSceneResult, 0);
    EXPECT_TRUE(highlighted);  // the new first place, on the TOTAL board of the player's page
    const RankEntry* total = ScorerecGetRankEntry(0, -20, 8, GAMEMODE_NORMAL);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(std::memcmp(total->name, "ABC ", 4), 0);
    EXPECT_EQ(total->score, 7777u);
    EXPECT_EQ(EffectActiveCount(), 0);
    HiscoreResourcesLoad();
}
}  // namespace

namespace {
bool gIrDone = false;
void IrTask(KRTASK*) {
    IrPasswordEntry();
    gIrDone = true;
    for (;;) krTaskYield();
}

TEST_F(ResultScreens, TheIrPasswordBrowserShowsAStoredEntrysPasswordAndComesBack) {
    HiscoreResourcesFree();
    // Character 0, type 0 (the first page) holds one entry with a password, one without.
    RankEntry with = Entry("PASS", 8888, 0);
    with.flag = 0x40 | 7;
    RankEntry without = Entry("NOPW", 100, 0);
    ScorerecInsertRankSub(0, 0, &with, GAMEMODE_NORMAL);
    ScorerecInsertRankSub(0, 0, &without, GAMEMODE_NORMAL);
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    krTextureFreeUnused();
    const GameResourceCounts before = GameResourceCountsNow();
    gIrDone = false;
    KRTASK* t = krTaskMake(IrTask, 256);
    ASSERT_NE(t, nullptr);
    // Row 2 (no password) refuses; row 1 opens; confirm closes the password; cancel leaves.
    const std::map<int, uint32_t> presses = {{80, 0x02}, {82, 0x10}, {90, 0x01}, {92, 0x10}, {160, 0x10}, {300, 0x20}};
    std::string shown;
    int f = 0;
    for (; f < 1000 && !gIrDone; ++f) {
        auto it = presses.find(f);
        Pads(it == presses.end() ? 0 : it->second);
        krTaskWindowSet(0, 511);
        krTaskYield();
        krObjectStepAll();
        if (f == 86 && !std::string(PasswordScreenText()).empty()) shown = "too early";
        if (f == 70) {
            Draw();
            SavePicture("irbrowser.png");
            EXPECT_GT(CanvasBright(136, 66, 230, 92, 180), 20);  // "PASS" on the first row
        }
        if (f == 140) {
            shown = PasswordScreenText();
            Draw();
            SavePicture("irpassword.png");
        }
    }
    krTaskKill(t);
    ASSERT_TRUE(gIrDone) << f;
    EXPECT_EQ(shown.size(), 20u) << shown;
    EXPECT_EQ(PasswordPreparedPair, 0);
    EXPECT_STREQ(NameFields[0].name, "PASS");
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    krTextureFreeUnused();
    EXPECT_EQ(GameResourceCountsNow(), before);
    HiscoreResourcesLoad();
}
}  // namespace

namespace {
TEST_F(ResultScreens, AQualifyingResultGetsItsPasswordAfterTheNamesUnlessTheRecordingRanSlow) {
    ResultSummary.nameMode = 3;
    ResultSummary.firstPosition = 0;
    ResultSummary.charaPosition = 0;
    ResultSummary.difficulty = GAMEMODE_NORMAL;
    struct Row {
        double rate;
        bool password;
    } rows[] = {{60.0, true}, {20.0, false}};
    for (const Row& r : rows) {
        gGamePad.averageRate = r.rate;
        NameEntryStart();
        std::map<int, uint32_t> p = TypeName("XY", 120);
        p[400] = 0x10;  // the password screen: confirm closes it
        const int frames = Drive(NameEntryStep, p, 2000);
        EXPECT_LT(frames, 2000) << r.rate;
        EXPECT_EQ((ResultPasswordByte & 0x40) != 0, r.password) << r.rate;
        EXPECT_EQ(NameEntrySlowRecording != 0, !r.password) << r.rate;
        EXPECT_EQ(slowNotices, r.password ? 0 : 1) << r.rate;
        if (r.password) {
            EXPECT_STREQ(gPlayResult.name1, "XY  ");  // the names go into the play result
            EXPECT_EQ(std::string(PasswordScreenText()).size(), 20u);
        }
        NameEntryEnd();
    }
    gGamePad = GamePadState{};
}
}  // namespace

namespace {
bool gReplaySceneDone = false;
int gReplaySceneResult = -1;
void ReplaySceneTask(KRTASK*) {
    gReplaySceneResult = ReplayEntry();
    gReplaySceneDone = true;
    for (;;) krTaskYield();
}

// Scene 32 on two stored replays of one category: the rows are drawn, the cursor moves, a
// choice names its file for the title loop, EXIT leaves, and everything is given back.
TEST_F(ResultScreens, TheReplayBrowserListsChoosesAndLeaves) {
    TestDir dir;  // the replays' own folder, with the build's media tree linked in
    std::filesystem::create_directory_symlink(testmedia::Root() + "/media", "media");
    ASSERT_EQ(ReplayFoldersCreate(), 0);
    GamePadRecordStage(0);
    GamePadRecordFrame(0, 0, 0);
    GamePadReplayStop();
    const char* const names[2] = {"novi_1000_2601010000.dat", "novi_2000_2601020000.dat"};
    for (int i = 0; i < 2; ++i) {
        PlayResult r{};
        r.chara[0] = 1, r.chara[1] = PLAY_RESULT_NO_PLAYER, r.score = 100u * (i + 1), r.stage = 2, r.section = 1, r.x8 = 12;
        std::memcpy(r.name1, i ? "BETA" : "ALFA", 4);
        const int date[3] = {26, 1, 1 + i};
        std::memset(gReplayImage, 0, REPLAY_TEXT_SIZE);
        GamePadReplayHeaderBuild(gReplayImage, r, date);
        ASSERT_EQ(ReplayFileSave(1, names[i], gReplayImage, REPLAY_IMAGE_SIZE), int32_t(REPLAY_IMAGE_SIZE));
    }
    HiscoreResourcesFree();
    auto settle = [] {
        for (int i = 0; i < 3; ++i) krObjectStepAll();
        krReferFreeUnused();
        krTextureFreeUnused();
    };
    settle();
    const GameResourceCounts before = GameResourceCountsNow();
    // One run of the scene with presses (frame -> pad-1 bits, also the auto-repeat bits).
    auto run = [&](const std::map<int, uint32_t>& presses, int pictureFrame) {
        gReplaySceneDone = false;
        KRTASK* t = krTaskMake(ReplaySceneTask, 256);
        EXPECT_NE(t, nullptr);
        int f = 0;
        for (; f < 400 && !gReplaySceneDone; ++f) {
            auto it = presses.find(f);
            Pads(it == presses.end() ? 0 : it->second);
            krPad[0].repeat = krPad[0].trigger;
            krTaskWindowSet(0, 511);
            krTaskYield();
            krObjectStepAll();
            if (f == pictureFrame) Draw();
        }
        Pads(0);
        krPad[0].repeat = 0;
        krTaskKill(t);
        settle();
        return f;
    };
    gReplaySelection = ReplaySelection{};
    gReplaySelection.category = 1;
    ReplayBrowser = {};
    run({{20, 0x02}, {60, 0x10}}, 40);  // down to the second row, a picture, choose it
    EXPECT_TRUE(gReplaySceneDone);
    EXPECT_EQ(gReplaySceneResult, 0);
    EXPECT_EQ(GameResourceCountsNow(), before);
    EXPECT_EQ(gReplaySelection.selection, 1);
    EXPECT_EQ(gReplaySelection.folder, 1);
    EXPECT_STREQ(gReplaySelection.name, names[0]);  // lists run by descending score
    EXPECT_EQ(ReplayBrowser.chosen, 1);
    EXPECT_EQ(ReplayBrowser.exit, 0);
    SavePicture("replay_browser.png");
    // The picture: both rows' texts, the empty third row dark, EXIT below the list.
    EXPECT_GT(CanvasBright(90, 104, 470, 192), 40);
    EXPECT_GT(CanvasBright(90, 200, 470, 288), 40);
    EXPECT_EQ(CanvasBright(0, 300, 480, 380), 0);
    EXPECT_GT(CanvasBright(180, 584, 300, 630), 10);

    // Back on the same list: down past both empty rows to EXIT, confirm.
    run({{10, 0x02}, {14, 0x02}, {18, 0x02}, {22, 0x02}, {26, 0x02}, {30, 0x10}}, -1);
    EXPECT_TRUE(gReplaySceneDone);
    EXPECT_EQ(gReplaySelection.cursor, REPLAY_BROWSER_VISIBLE);
    EXPECT_EQ(gReplaySelection.selection, -1);
    EXPECT_EQ(ReplayBrowser.exit, 1);
    EXPECT_EQ(GameResourceCountsNow(), before);
    HiscoreResourcesLoad();
}
}  // namespace
