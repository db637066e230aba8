// The scenes around a game on the live OpenGL device, each run in an engine task one game frame
// at a time as the scene table runs it: the staff roll (every line of its table rolled, held
// keys, START), the closing picture after an EASY game, the ending story demo, and a stage
// start with its story demo through the game's stage loop. Every run ends with the resource
// counts back where they were; pictures are checked by probe pixels and written to
// VK_PICTURE_DIR when it is set.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/start.h"
#include "src/game/teki.h"
#include "src/game/zako.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krscene.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/sys/tgafonts.h"
#include "src/title/ending.h"
#include "src/title/title.h"
#include "tests/jikislot_util.h"
#include "tests/render_gl.h"
#include "tests/testdata.h"
#include "win/api/font.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/texture.h"
#include "win/src/app.h"

namespace {

alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];
std::vector<uint32_t> gSounds;  // what went through the game's sound wrapper
int (*gEntry)() = nullptr;
int gResult = -1;
bool gDone = false;

void TaskBody(KRTASK*) {
    gResult = gEntry();
    gDone = true;
    for (;;) krTaskYield();
}

struct SceneRun {
    int frames = 0;
    std::map<int, int> sawAt;  // frame -> a value the watcher noted
};

class EndingGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!gGameStackBase) gGameStackBase = gRegion;
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        krTaskInit();
        font = testdata::ReadWholeFile("media/cdimg/font.bin");
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        EffectObject = nullptr;
        EffectInit();
        TgaFontInit();
        TgaFontClear();
        DemoMarkSprite = nullptr;
        TitleArchiveSlot = -1;
        TitleBackdropRecord = nullptr;
        DemoRecollecting = 0;
        GameStoryOff = 0;
        GameMode = GAMEMODE_EASY;
        GameStage = 1;
        for (int p = 0; p < 2; ++p) {
            krPad[p] = {};
            GameSlotEmpty(p);
            CreditRecords[p].entryState = ENTRY_NONE;
            JikiSlotChoiceSet(p, {0, 128, 0});
        }
        for (JikiSlotRecord& j : JikiSlot) j = {};
        JikiSlot[1].chara = JIKI_CHARA_NONE;
        JikiSlot[0].chara = 1;
        JikiSlot[0].message = [](JikiSlotRecord*, int) {};  // in use; its behaviour is not ours
        JikiSlotChoiceSet(0, {1, 1, 0});
        CreditRecords[0].entryState = ENTRY_PLAY;
        asserts = krAssertCount;
        gSounds.clear();
        GameSoundTap = [](uint32_t id) { gSounds.push_back(id); };
        Settle();
        before = GameResourceCountsNow();
        chain = ConsoleChain;
    }
    void TearDown() override {
        GameSoundTap = nullptr;
        EffectSceneSweep();
        // A case that leaves its scene running (its task killed) leaves the scene's texts in the
        // chain; they go before the heap they live in does, or the next test walks freed records.
        while (ConsoleChain && ConsoleChain != chain) ConsoleDestroy(ConsoleChain);
        for (JikiSlotRecord& j : JikiSlot) j = {};
        for (int p = 0; p < 2; ++p) {
            CreditRecords[p].entryState = ENTRY_NONE;
            JikiSlotChoiceSet(p, {0, 128, 0});
        }
        GameMode = GAMEMODE_NORMAL;
        FontBinInstall(nullptr, 0);
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    static void Settle() {  // destroyed objects are freed over the next update passes
        for (int i = 0; i < 3; ++i) krObjectStepAll();
        krReferFreeUnused();
        krTextureFreeUnused();
    }
    // Runs the entry in a task until it returns or `limit` frames pass. Before each frame
    // `input(frame)` may set the pads; a picture is taken of the frames in `shots`.
    SceneRun Play(int (*entry)(), int limit, const std::function<void(int)>& input,
             const std::map<int, std::string>& shots = {}, const std::function<int()>& watch = nullptr,
             const std::function<bool()>& shotWhen = nullptr, const std::string& whenName = "") {
        SceneRun r;
        int held = 0;
        gEntry = entry;
        gDone = false;
        gResult = -1;
        KRTASK* t = krTaskMake(TaskBody, 256);
        EXPECT_NE(t, nullptr);
        for (; !gDone && r.frames < limit; ++r.frames) {
            for (int p = 0; p < 2; ++p) {
                krPad[p].previous = krPad[p].current;
                krPad[p].current = 0;
            }
            input(r.frames);
            for (int p = 0; p < 2; ++p) krPad[p].trigger = krPad[p].current & ~krPad[p].previous;
            krTaskWindowSet(0, 511);
            krTaskYield();
            krObjectStepAll();
            if (watch)
                if (int v = watch()) r.sawAt[r.frames] = v;
            auto shot = shots.find(r.frames);
            std::string name = shot != shots.end() ? shot->second : "";
            // The picture of a moment: the 10th frame in a row that it holds.
            held = shotWhen && shotWhen() ? held + 1 : 0;
            if (held == 10 && !pictures.count(whenName)) name = whenName;
            if (!name.empty()) {
                Frame([] {
                    krObjectDrawAll();
                    EffectObjectDraw(nullptr, nullptr);
                });
                Save(name);
                pictures[name] = pixels;
            }
        }
        krTaskKill(t);
        Settle();
        return r;
    }
    void Save(const std::string& name) const {
        SavePicture(name + ".png");
    }
    int Count(const std::string& picture, int x0, int y0, int x1, int y1,
              const std::function<bool(const uint8_t*)>& f) const {
        const std::vector<uint8_t>& px = pictures.at(picture);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(&px[(size_t(y) * 640 + size_t(x)) * 4]);
        return n;
    }
    const uint8_t* At(const std::string& picture, int x, int y) const {
        return &pictures.at(picture)[(size_t(y) * 640 + size_t(x)) * 4];
    }
    void ExpectBaseline() {
        EXPECT_EQ(EffectActiveCount(), 0);
        EXPECT_EQ(ConsoleChain, chain);
        EXPECT_EQ(SceneCamera, nullptr);
        const GameResourceCounts now = GameResourceCountsNow();
        EXPECT_EQ(now.objectsFree, before.objectsFree);
        EXPECT_EQ(now.textures, before.textures);
        EXPECT_EQ(now.archives, before.archives);
        EXPECT_EQ(now.files, before.files);
        EXPECT_EQ(now.heapBlocks, before.heapBlocks);
        EXPECT_EQ(krAssertCount, asserts);
    }
    static bool White(const uint8_t* p) { return p[0] > 190 && p[1] > 190 && p[2] > 190; }

    std::vector<uint8_t> font;
    std::map<std::string, std::vector<uint8_t>> pictures;
    GameResourceCounts before{};
    unsigned asserts = 0;
    ConsoleText* chain = nullptr;
};

constexpr uint32_t kShot = 0x10, kStart = 0x80;

// ---- staff roll ----

TEST(StaffRollLines, TheTableHasItsLengthItsTrailingBlankLinesAndOnlyFontCharacters) {
    int n = 0;
    while (StaffRollLines[n]) ++n;
    EXPECT_EQ(n, STAFF_ROLL_LINE_COUNT);
    for (int i = n - 23; i < n; ++i) EXPECT_STREQ(StaffRollLines[i], "") << i;
    EXPECT_STRNE(StaffRollLines[n - 24], "");
    int headings = 0;
    for (int i = 0; i < n; ++i) {
        const std::string line = StaffRollLines[i];
        EXPECT_LE(line.size(), 40u) << line;  // fits the canvas at x 28
        for (unsigned char c : line) EXPECT_NE(StaffRollFontMap[c - 32], 6) << "line " << i << ": " << line;
        bool upper = !line.empty();
        for (unsigned char c : line) upper = upper && !(c >= 'a' && c <= 'z');
        headings += upper;
    }
    EXPECT_GT(headings, 20);
    // The glyph map as the font picture holds it.
    EXPECT_EQ(StaffRollFontMap[' ' - 32], 0);
    EXPECT_EQ(StaffRollFontMap['"' - 32], 2);
    EXPECT_EQ(StaffRollFontMap['*' - 32], 6);
    EXPECT_EQ(StaffRollFontMap['9' - 32], 18);
    EXPECT_EQ(StaffRollFontMap['Z' - 32], 45);
    EXPECT_EQ(StaffRollFontMap['z' - 32], 71);
    EXPECT_EQ(StaffRollFontMap['-' - 32], 74);
    EXPECT_EQ(StaffRollFontMap['#' - 32], 6);
}

TEST_F(EndingGlTest, TheStaffRollRollsEveryLineAndEndsOnItsOwn) {
    // 16 + title page 33 + 180 + 32, the roll (one pixel a frame), final page 33 + 207, fade 32.
    const int rollStart = 16 + 33 + 180 + 32;
    SceneRun r = Play(StaffRollEntry, 12000, [](int) {}, {{rollStart + 5000, "staffroll"}, {rollStart - 150, "staffroll_title"},
                  {rollStart + 32 * STAFF_ROLL_LINE_COUNT + 100, "staffroll_final"}});
    EXPECT_EQ(gResult, 0);
    EXPECT_TRUE(gDone);
    EXPECT_EQ(StaffRoll.ended, 1);
    EXPECT_EQ(StaffRoll.startExit, 0);
    EXPECT_EQ(StaffRoll.linesShown, STAFF_ROLL_LINE_COUNT);
    EXPECT_EQ(StaffRoll.lineIndex, STAFF_ROLL_LINE_COUNT);
    // The step of the frame that met the end is still taken.
    EXPECT_EQ(StaffRoll.scroll, 32 * STAFF_ROLL_LINE_COUNT + 1);
    EXPECT_GE(r.frames, rollStart + 32 * STAFF_ROLL_LINE_COUNT + 33 + 207 + 32);
    EXPECT_LE(r.frames, rollStart + 32 * STAFF_ROLL_LINE_COUNT + 33 + 207 + 32 + 12);
    ExpectBaseline();
    // Mid-roll: lines of white text over the backdrop, which is black at the canvas top (the
    // screen's right edge) and blue-grey at its bottom (the left edge).
    EXPECT_GT(Count("staffroll", 0, 0, 640, 480, White), 400);
    const uint8_t* left = At("staffroll", 2, 8);
    EXPECT_GT(left[2], 150);
    EXPECT_GT(left[2], left[0]);
    const uint8_t* right = At("staffroll", 637, 8);
    EXPECT_LT(right[0] + right[1] + right[2], 30);
    // The title page: two lines near the middle of the canvas.
    EXPECT_GT(Count("staffroll_title", 290, 80, 360, 320, White), 80);
    EXPECT_EQ(Count("staffroll_title", 0, 0, 250, 480, White), 0);
    // The final page: its two lines, the rolled lines all gone.
    EXPECT_GT(Count("staffroll_final", 290, 80, 360, 320, White), 40);
    EXPECT_EQ(Count("staffroll_final", 0, 0, 280, 480, White), 0);
    EXPECT_EQ(Count("staffroll_final", 370, 0, 640, 480, White), 0);
}

TEST_F(EndingGlTest, HeldKeysRollSixteenTimesAsFastAndSkipNoLine) {
    struct Case {
        const char* name;
        int pad;
        uint32_t bits;
        bool fast;
    };
    const Case cases[] = {
        {"shot on pad 1", 0, kShot, true},
        {"shot on a pad not in play", 1, kShot, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneRun r = Play(StaffRollEntry, 12000, [&](int) { krPad[c.pad].current = c.bits; });
        EXPECT_EQ(gResult, 0);
        EXPECT_EQ(StaffRoll.linesShown, STAFF_ROLL_LINE_COUNT);
        EXPECT_EQ(StaffRoll.lineIndex, STAFF_ROLL_LINE_COUNT);
        if (c.fast) EXPECT_LT(r.frames, 16 + 3 + 33 + 12 + 2 + 2 * STAFF_ROLL_LINE_COUNT + 3 + 13 + 32 + 12);
        else EXPECT_GT(r.frames, 32 * STAFF_ROLL_LINE_COUNT);
        ExpectBaseline();
    }
}

TEST_F(EndingGlTest, StartEndsTheStaffRollThirtyTwoFramesLaterFromAnyPartOnlyOnAPadInPlay) {
    struct Case {
        const char* name;
        int pad, frame;
        bool ends;
    };
    const Case cases[] = {
        {"title page", 0, 40, true},
        {"roll", 0, 1000, true},
        {"second pad not in play", 1, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's player entering anew: the clean-up of the case before applied the
        // select's last record to the entry states.
        CreditRecords[0].entryState = ENTRY_JOIN;
        gSounds.clear();
        SceneRun r = Play(StaffRollEntry, c.ends ? 3000 : 600, [&](int f) {
            if (f == c.frame) krPad[c.pad].current = kStart;
        });
        if (c.ends) {
            EXPECT_TRUE(gDone);
            EXPECT_EQ(StaffRoll.startExit, 1);
            EXPECT_EQ(gSounds, std::vector<uint32_t>{0x1049});
            EXPECT_GE(r.frames, c.frame + 32);
            EXPECT_LE(r.frames, c.frame + 32 + 6);
            ExpectBaseline();
        } else {
            EXPECT_FALSE(gDone);
            EXPECT_EQ(StaffRoll.startExit, 0);
        }
    }
    // The scene left running by the last case is gone with its task; sweep what it held.
    EffectSceneSweep();
}

// ---- closing picture ----

TEST_F(EndingGlTest, TheClosingPictureLastsItsFramesOrEndsOnShotOrStartOfTheFirstPad) {
    struct Case {
        const char* name;
        int pad, frame;
        uint32_t bits;
        int frames;  // the scene's length
        int mode;
    };
    // 16 + 1 + 420 + 16 frames, 3 more after the clean-up.
    const Case cases[] = {
        {"no input", 0, -1, 0, 16 + 1 + 420 + 16 + 3, GAMEMODE_EASY},
        {"shot", 0, 100, kShot, 100 + 16 + 3, GAMEMODE_EASY},
        {"START", 0, 200, kStart, 200 + 16 + 3, GAMEMODE_EASY},
        {"second pad", 1, 100, kStart, 16 + 1 + 420 + 16 + 3, GAMEMODE_EASY},
        {"another mode", 0, 100, kStart, 100 + 16 + 3, GAMEMODE_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMode = c.mode;
        SceneRun r = Play(EndingEasyEntry, 2000, [&](int f) {
            if (f == c.frame) krPad[c.pad].current = c.bits;
        }, {{60, c.mode == GAMEMODE_EASY ? "closing" : "closing_other"}});
        EXPECT_EQ(gResult, 0);
        EXPECT_GE(r.frames, c.frames - 1);
        EXPECT_LE(r.frames, c.frames + 2);
        ExpectBaseline();
    }
    // The EASY picture and the mark over the scrolling backdrop.
    EXPECT_GT(Count("closing", 180, 60, 420, 400, White), 1500);
    const uint8_t* plate = At("closing", 300, 240);
    EXPECT_GT(plate[2], plate[1]);
    // The other modes' picture is the larger one, further up the canvas.
    EXPECT_GT(Count("closing_other", 180, 60, 450, 420, White), 1500);
    EXPECT_NE(Count("closing_other", 400, 0, 450, 480, White), Count("closing", 400, 0, 450, 480, White));
}

TEST_F(EndingGlTest, TheEndingPlaysTheStoryScriptOfThePlayersAndEnds) {
    // The ending counts the players by their credits (entry state 2, in play).
    GameRecordClear();
    SceneRun r = Play(EndingEntry, 6000, [](int) {}, {{200, "ending"}}, [] { return int(DemoRunning); });
    EXPECT_TRUE(gDone);
    EXPECT_EQ(gResult, 0);
    EXPECT_GT(r.sawAt.size(), 150u);
    EXPECT_EQ(DemoRunning, 0);
    EXPECT_EQ(DemoKind, 3);
    EXPECT_EQ(DemoArchiveSlot, -1);
    ExpectBaseline();
    // The ending window: white text and the frame.
    EXPECT_GT(Count("ending", 0, 0, 640, 480, White), 300);

    // Story off: nothing plays.
    GameStoryOff = 1;
    r = Play(EndingEntry, 100, [](int) {}, {}, [] { return int(DemoRunning); });
    EXPECT_TRUE(gDone);
    EXPECT_LT(r.frames, 3);
    EXPECT_TRUE(r.sawAt.empty());
    GameRecordClear();
}

// ---- a stage start with its story demo, through the game's stage loop ----

TEST_F(EndingGlTest, AStageStartWithStoryOnPlaysItsDemoWindowAndMarksItSeen) {
    GameRecordClear();
    GameStoryOff = 0;
    GameOverFlag = 0;
    GameStartStage = 0;
    GameMode = GAMEMODE_EASY;  // stages 1 to 3
    SceneSetupFlag = 0;
    // Each stage opening is watched: the stage it belongs to while a demo runs.
    // The picture: the face open and the window showing its text.
    auto faceAndText = [] {
        int shown = 0;
        if (const WindowRecord* w = DemoWindow)
            for (int i = 0; i < w->rows * w->columns; ++i)
                shown += w->cells[i].sprite && (w->cells[i].sprite->flags & KRSP_DISP);
        const DemoPictureUser* face = DemoPictureRecord ? EffectUser<DemoPictureUser>(DemoPictureRecord) : nullptr;
        return face && (uint32_t(face->id) & 0xFFFFFF00u) == 0x800F0600u && face->alpha >= 250 && GameStage == 1 &&
               shown >= 20 && WindowFrameRecord;
    };
    // The stages themselves are not what this test watches: their rows refuse at once.
    const SceneDef saved[3] = {SceneTable[SCENE_STAGE1], SceneTable[SCENE_STAGE2], SceneTable[SCENE_STAGE3]};
    SceneTable[SCENE_STAGE1].entry = [] { return SceneRefuse(SCENE_STAGE1); };
    SceneTable[SCENE_STAGE2].entry = [] { return SceneRefuse(SCENE_STAGE2); };
    SceneTable[SCENE_STAGE3].entry = [] { return SceneRefuse(SCENE_STAGE3); };
    SceneRun r = Play([] { return GameStageLoop(); }, 8000, [](int) {}, {},
                      [] { return DemoRunning ? GameStage : 0; }, faceAndText, "stage_demo");
    SceneTable[SCENE_STAGE1] = saved[0];
    SceneTable[SCENE_STAGE2] = saved[1];
    SceneTable[SCENE_STAGE3] = saved[2];
    EXPECT_TRUE(gDone);
    std::map<int, int> framesOfStage;
    for (auto [frame, stage] : r.sawAt) ++framesOfStage[stage];
    EXPECT_EQ(framesOfStage.size(), 3u);  // an opening before each stage
    for (auto [stage, frames] : framesOfStage) EXPECT_GT(frames, 180) << "stage " << stage;
    // Character 1 alone: the seen bits of its three stage openings (kind 0).
    EXPECT_EQ(GameRecordCurrent->demoSeen[0] & 0x1u, 1u);
    EXPECT_EQ(DemoRunning, 0);
    EXPECT_EQ(SceneSetupFlag, 0);
    // The first stage's opening: the window's white Japanese text beside the face.
    EXPECT_GT(Count("stage_demo", 0, 0, 640, 480, White), 300);
    int coloured = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) {
            const uint8_t* p = At("stage_demo", x, y);
            coloured += std::abs(int(p[0]) - int(p[2])) > 60;
        }
    EXPECT_GT(coloured, 1000);  // the face picture
    GameRecordClear();
}

// ---- tutorial ----

class TutorialGlTest : public EndingGlTest {
protected:
    void SetUp() override {
        EndingGlTest::SetUp();
        common = krFileArchiveLoad(KAR_COMMON);
        ASSERT_GE(common, 0);
        Settle();
        before = GameResourceCountsNow();
        refusals = GamePendingRefusals;
        GameMode = GAMEMODE_EASY;
        CreditRecords[0].entryState = ENTRY_JOIN;  // the player entering the game
        DevFlags = DEVFLAG_MUTEKI;
    }
    void TearDown() override {
        GameTutorialCharacter = 1;
        DevFlags = 0;
        for (JikiSlotRecord& s : JikiSlot) s = {};
        if (common >= 0) krFileArchiveFree(common);
        EndingGlTest::TearDown();
    }
    // The game-wide resources as the game start loads them; the tutorial releases them.
    SceneRun PlayTutorial(const std::function<void(int)>& input, const std::map<int, std::string>& shots = {},
                          const std::function<int()>& watch = nullptr, const std::function<bool()>& shotWhen = nullptr,
                          const std::string& whenName = "") {
        GameResourceLoad();
        GameResourcesLoaded = 1;
        return Play(TutorialEntry, 4000, input, shots, watch, shotWhen, whenName);
    }
    void ExpectCleanEnd(int pendingRefusals) {
        EXPECT_EQ(gResult, 0);
        EXPECT_EQ(GameResourcesLoaded, 0);
        EXPECT_EQ(GameMode, GAMEMODE_EASY);
        EXPECT_EQ(GameTutorialInput, 0);
        EXPECT_EQ(TekiList, nullptr);
        EXPECT_EQ(JikiSlot[0].pwork, nullptr);
        EXPECT_EQ(ZakoArchiveSlot, -1);
        EXPECT_EQ(GamePendingRefusals - refusals, pendingRefusals);
        // Every soft assertion was one of those refusals.
        asserts += unsigned(pendingRefusals);
        ExpectBaseline();
    }
    int common = -1;
    int refusals = 0;
};

constexpr int kScriptFrames = 2 * (120 + 20 + 1 + 120 + 1 + 20) + (1 + 260) + (32 + 110 + 80 + 80) +
                              (2 * 144 + 50) + (1 + 870) + (1 + 42);

TEST_F(TutorialGlTest, TheScriptedShipRunsTheWholeScriptAndItsSpawnTableToTheEnd) {
    SceneRun r = PlayTutorial([](int) {}, {{700, "tutorial_bomb"}, {1300, "tutorial_tension"}});
    EXPECT_TRUE(gDone);
    EXPECT_EQ(TutorialLast.frames, kScriptFrames);
    EXPECT_EQ(TutorialLast.startExit, 0);
    EXPECT_EQ(TutorialLast.pages, 8);
    EXPECT_EQ(TutorialLast.finalSpawns, 44);  // the sentinel row is never reached
    EXPECT_EQ(TutorialLast.lastSpawnFrame, 731);
    EXPECT_GE(r.frames, kScriptFrames + 8 + 2);
    // Nothing refuses.
    ExpectCleanEnd(0);
    // The window's Japanese text, the pad picture and its keys.
    EXPECT_GT(Count("tutorial_tension", 0, 0, 640, 480, White), 200);
    int red = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* p = At("tutorial_tension", x, y);
            red += p[0] > 150 && p[1] < 90 && p[2] < 90;
        }
    EXPECT_GT(red, 500);  // the two keys
}

TEST_F(TutorialGlTest, StartOnThePadOfAnEnteringPlayerEndsItAtOnceWithTheFullCleanUp) {
    struct Case {
        const char* name;
        int pad, frame;
        bool ends;
    };
    const Case cases[] = {
        {"first frame", 0, 0, true},
        {"mid-script", 0, 500, true},
        {"a pad whose player is not entering", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's player entering anew: the clean-up of the case before applied the
        // select's last record to the entry states.
        CreditRecords[0].entryState = ENTRY_JOIN;
        gSounds.clear();
        refusals = GamePendingRefusals;
        asserts = krAssertCount;
        PlayTutorial([&](int f) {
            if (f == c.frame) krPad[c.pad].current = kStart;
        });
        EXPECT_EQ(TutorialLast.startExit, c.ends ? 1 : 0);
        EXPECT_EQ(std::count(gSounds.begin(), gSounds.end(), 0x1049u), c.ends ? 1 : 0);
        if (c.frame == 0 && c.ends) {
            EXPECT_EQ(TutorialLast.frames, 0);
            EXPECT_EQ(TutorialLast.pages, 1);
        }
        if (!c.ends) { EXPECT_EQ(TutorialLast.frames, kScriptFrames); }
        ExpectCleanEnd(0);
    }
}

// The story-on tutorial flies its own ship, NOVI: the comet of seven orbs twice in the first
// page and through the last one, the bomb in between, and nothing refuses or asserts.
TEST_F(TutorialGlTest, TheTutorialFliesNoviThroughTheWholeScriptWithNoSoftAssertion) {
    ASSERT_EQ(GameTutorialCharacter, 1);
    int comets = 0, most = 0, last = 0;
    bool bombed = false;
    auto orbs = [] {
        int n = 0;
        for (JTAMA* t = JtamaList2.next; t; t = t->next) n += t->powner == &JikiSlot[0];
        return n;
    };
    PlayTutorial([](int) {}, {}, [&] {
        const int n = orbs();
        comets += n > 0 && last == 0;
        most = std::max(most, n);
        last = n;
        bombed = bombed || (BombActiveBits & 1u);
        return 0;
    }, [&] {
        for (JTAMA* t = JtamaList2.next; t; t = t->next)
            if (t->kind[3] >= 100) return true;  // the comet on its full orbit
        return false;
    }, "tutorial_comet");
    EXPECT_EQ(TutorialLast.frames, kScriptFrames);
    EXPECT_EQ(TutorialLast.finalSpawns, 44);
    EXPECT_EQ(comets, 3);
    EXPECT_EQ(most, 7);
    EXPECT_TRUE(bombed);
    ExpectCleanEnd(0);
    // The comet's bright blue ribbon around the ship (the backdrop's blues are darker).
    int blue = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* p = At("tutorial_comet", x, y);
            blue += p[2] > 220 && p[0] < 160;
        }
    EXPECT_GT(blue, 800);
}

}  // namespace
