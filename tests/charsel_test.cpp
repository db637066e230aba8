// Character select inside an engine task, driven by scripted pad words for both players: the
// select record of a table of key scripts, the card-3 switch, a card without a ship refused,
// cancel only after the slide-in, the second player joining late (the first player's preview
// stopped and restarted, the neighbouring start card, the cursors never sharing a card), the
// preview target of a script that spawns one (kept alive by the screen, removed by the
// script), CharacterSelectApply and the remembered choice, and the resources given back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/game/backup.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/start.h"
#include "src/game/jkmarv.h"
#include "src/game/jtama.h"
#include "src/game/teki.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/title/title.h"
#include "tests/jikirows_util.h"
#include "win/src/frame.h"

namespace {
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

bool gDone = false;
int gResult = -1;

void TaskBody(KRTASK*) {
    gResult = CharacterSelectEntry();
    gDone = true;
    for (;;) krTaskYield();
}

// A press: on frame `frame`, pad `pad` reads `bits` as newly pressed.
struct Press {
    int frame, pad;
    uint32_t bits;
};
// Something the test does or looks at on a given frame (after that frame ran).
struct Probe {
    int frame;
    void (*fn)(int frame);
};

constexpr uint32_t kUp = MENU_UP, kDown = MENU_DOWN, kLeft = MENU_LEFT, kRight = MENU_RIGHT,
                   kShot = 0x10, kCancel = 0x20;

// The first frame on which input is taken: the cards have slid in and the first preview runs.
constexpr int kReady = 40;

class CharSelect : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gGameStackBase) gGameStackBase = gRegion;
        krSystemKorunInit();
        system = krFileArchiveLoad(KAR_SYSTEM);
        ASSERT_GE(system, 0);
        FadeInit();
        GameResourceLoad();
        GameResourcesLoaded = 1;
        GameMode = GAMEMODE_NORMAL;
        GameStoryOff = 0;
        GamePracticeFlag = 0;
        GameReplayMode = REPLAYMODE_LIVE;
        GameStage = 1;
        for (int p = 0; p < 2; ++p) {
            krPad[p] = {};
            krPadEnableMask[p] = 0xFFFFFFFFu;
            CreditRecords[p].player = p;
            CreditRecords[p].entryState = ENTRY_NONE;
            GameSlotEmpty(p);
        }
        CreditRecords[0].entryState = ENTRY_JOIN;
        CreditDisplayOn = CREDIT_DISPLAY | CREDIT_JOIN;
        std::memcpy(savedChars, JikiCharTable, sizeof savedChars);
        std::memset(GameRecordCurrent->chosen, 0, sizeof GameRecordCurrent->chosen);
        Settle();
        before = GameResourceCountsNow();
    }
    void TearDown() override {
        std::memcpy(JikiCharTable, savedChars, sizeof savedChars);
        ZakoRelease();
        GameResourcesReleaseIfLoaded();
        FadeDestroy();
        Settle();
        krFileArchiveFree(system);
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        CreditDisplayOn = 0;
        std::memset(JikiSlot, 0, sizeof JikiSlot);
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) krObjectStepAll();
        krReferFreeUnused();
        krTextureFreeUnused();
    }
    // A test stand-in ship for a card whose module is not built: the built ship's module in
    // that row (its media set serves any row but the small variant's).
    static void ShipStandIn(int chara) {
        JikiCharTable[chara] = JikiCharTable[3];
    }
    // A card made shipless for the test, whichever modules are built.
    // Runs the screen one game frame per turn (task pass, object pass) until it returns or
    // frames run out; returns the frames run.
    static int Run(const std::vector<Press>& presses, int limit, const std::vector<Probe>& probes = {}) {
        gDone = false;
        gResult = -1;
        KRTASK* t = krTaskMake(TaskBody, 256);
        EXPECT_NE(t, nullptr);
        int f = 0;
        for (; !gDone && f < limit; ++f) {
            krPad[0].trigger = krPad[1].trigger = 0;
            for (const Press& p : presses)
                if (p.frame == f) krPad[p.pad].trigger |= p.bits;
            krTaskWindowSet(0, 511);
            krTaskYield();
            krObjectStepAll();
            for (const Probe& p : probes)
                if (p.frame == f) p.fn(f);
        }
        krTaskKill(t);
        return f;
    }
    static std::vector<int> Record() { return std::vector<int>(CharSelectResult, CharSelectResult + 8); }

    int system = -1;
    GameResourceCounts before{};
    JikiCharRow savedChars[JIKI_CHARAS];
};

// Key scripts for player 1 alone, each ending in a confirm, and the record they give.
TEST_F(CharSelect, KeyScriptsGiveTheirSelectRecords) {
    struct Row {
        const char* what;
        std::vector<uint32_t> keys;  // one every 12 frames from kReady, then shot
        std::vector<int> record;
    };
    const std::vector<Row> rows = {
        {"down to card 3, type A", {kDown, kDown, kDown}, {1, 3, 0, 0, 0, 128, 1, 0}},
        {"card 3, type B", {kDown, kDown, kDown, kRight}, {1, 3, 0, 1, 0, 128, 1, 0}},
        {"right on card 3 with type B: the small variant", {kDown, kDown, kDown, kRight, kRight}, {1, 7, 0, 1, 0, 128, 1, 0}},
        {"the small variant, left to type A, left back to 3",
         {kDown, kDown, kDown, kRight, kRight, kLeft, kLeft},
         {1, 3, 0, 0, 0, 128, 1, 0}},
        {"the small variant with type A", {kDown, kDown, kDown, kRight, kRight, kLeft}, {1, 7, 0, 0, 0, 128, 1, 0}},
        {"up wraps from card 0 to card 6 and on to 3", {kUp, kUp, kUp, kUp, kRight}, {1, 3, 0, 1, 0, 128, 1, 0}},
        {"left on type A and right on type B change nothing",
         {kDown, kDown, kDown, kLeft, kRight, kRight, kRight},
         {1, 7, 0, 1, 0, 128, 1, 0}},
    };
    for (const Row& row : rows) {
        std::vector<Press> presses;
        int f = kReady;
        for (uint32_t k : row.keys) presses.push_back({f += 12, 0, k});
        presses.push_back({f += 40, 0, kShot});
        const int frames = Run(presses, 600);
        ASSERT_TRUE(gDone) << row.what;
        EXPECT_EQ(gResult, 0) << row.what;
        EXPECT_EQ(Record(), row.record) << row.what;
        // The finish: 30 frames after the confirm, then the 16-frame fade.
        EXPECT_GE(frames, f + 30 + 16) << row.what;
        EXPECT_LE(frames, f + 30 + 16 + 3) << row.what;
        EXPECT_EQ(GameRecordCurrent->chosen[row.record[1]], 1) << row.what;
        // The card table outlives the scene; the next select starts with card 3 at 3 again.
        EXPECT_EQ(CharSelectCards[0][3], row.record[1]) << row.what;
        // No slot is in use; each keeps its player's choice until it is applied.
        EXPECT_EQ(JikiSlot[0].message, nullptr) << row.what;
        EXPECT_EQ(JikiSlot[0].chara, row.record[1]) << row.what;
        EXPECT_EQ(JikiSlot[1].chara, 128) << row.what;
        EXPECT_EQ(CreditRecords[0].entryState, ENTRY_JOIN) << row.what;
        EXPECT_EQ(CreditDisplayOn & CREDIT_JOIN, 0) << row.what << ": no one can join any more";
        CreditDisplayOn |= CREDIT_JOIN;
        Settle();
        ZakoRelease();
        Settle();
        EXPECT_EQ(GameResourceCountsNow(), before) << row.what;
    }
}

TEST_F(CharSelect, CardsWithoutAShipAreRefusedAndInputWaitsForTheSlideIn) {
    // Shot on card 0 (its ship hidden for this test) is refused; shot during the slide-in and
    // before the first preview does nothing; cancel during the slide-in does nothing either.
    const JikiRowsHidden hidden({0, 1});
    std::vector<Press> presses = {{3, 0, kCancel}, {5, 0, kShot}, {10, 0, kDown}, {kReady + 10, 0, kShot},
                                  {kReady + 30, 0, kDown}, {kReady + 60, 0, kShot}, {kReady + 140, 0, kCancel}};
    static int slotModeOnCard1 = -1;
    static void* workOnCard1 = nullptr;
    std::vector<Probe> probes = {{kReady + 55, [](int) {
                                      slotModeOnCard1 = JikiSlot[0].mode;
                                      workOnCard1 = JikiSlot[0].pwork;
                                  }}};
    const int frames = Run(presses, 600, probes);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gResult, 1) << "no card with a ship was confirmed, and the cancel after the slide-in went back";
    EXPECT_GE(frames, kReady + 140);
    // Card 1 shows no preview ship: the slot stays stopped with no work block.
    EXPECT_EQ(slotModeOnCard1, 5);
    EXPECT_EQ(workOnCard1, nullptr);
    EXPECT_EQ(GameRecordCurrent->chosen[0], 0);
    EXPECT_EQ(GameRecordCurrent->chosen[1], 0);
    EXPECT_EQ(ZakoArchiveSlot, -1) << "a cancel frees the small-enemy models";
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

namespace {
struct LateJoinLog {
    int p1ModeAtJoin = -1, p1ModeAfter = -1;
    int32_t p1XBefore = 0, p1XAfter = 0;
    int p2Start = -1;
};
LateJoinLog gLate;
}  // namespace

TEST_F(CharSelect, ASecondPlayerJoinsLateAndBothChoose) {
    ShipStandIn(4);  // a ship for card 4, so that both players can choose one
    gLate = {};
    constexpr int kJoin = 120;
    std::vector<Press> presses = {{kReady + 2, 0, kDown}, {kReady + 14, 0, kDown}, {kReady + 26, 0, kDown},
                                  // player 2: down from card 1 to 2, then down past player 1's card 3 to 4
                                  {kJoin + 40, 1, kDown}, {kJoin + 52, 1, kDown}, {kJoin + 100, 1, kRight},
                                  {kJoin + 140, 0, kShot}, {kJoin + 160, 1, kShot}};
    std::vector<Probe> probes = {
        {kJoin - 2, [](int) { gLate.p1XBefore = JikiSlot[0].x; }},
        {kJoin - 1, [](int) { CreditRecords[1].entryState = ENTRY_JOIN; }},  // as the credit system does
        {kJoin, [](int) { gLate.p1ModeAtJoin = JikiSlot[0].mode; }},
        {kJoin + 6, [](int) {
             gLate.p1ModeAfter = JikiSlot[0].mode;
             gLate.p1XAfter = JikiSlot[0].x;
         }},
        {kJoin + 1, [](int) { gLate.p2Start = JikiSlot[1].mode; }},
    };
    Run(presses, 600, probes);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gResult, 0);
    // Player 1's preview stopped when player 2 joined and started again on the same card, now
    // on the other side of the field.
    EXPECT_EQ(gLate.p1ModeAtJoin, 5);
    EXPECT_EQ(gLate.p1ModeAfter, 2);
    EXPECT_EQ(gLate.p1XBefore, 30720);
    EXPECT_EQ(gLate.p1XAfter, -30720);
    EXPECT_EQ(gLate.p2Start, 5) << "player 2's preview waits for its first slide-in";
    EXPECT_EQ(Record(), (std::vector<int>{1, 3, 0, 0, 1, 4, 1, 1}));

    // Applying the record puts both players into their slots with the join request.
    CharacterSelectApply();
    EXPECT_EQ(JikiSlot[0].chara, 3);
    EXPECT_EQ(JikiSlot[1].chara, 4);
    EXPECT_EQ(JikiSlot[1].costume, 1);
    EXPECT_EQ(JikiSlot[1].type, 1);
    EXPECT_EQ(CreditRecords[0].entryState, ENTRY_JOIN_IN);
    EXPECT_EQ(CreditRecords[1].entryState, ENTRY_JOIN_IN);
    // A restart repeats the remembered choice even after another select wrote the record.
    CharSelectChoiceRemember();
    CharSelectResult[1] = 7;
    CharSelectChoiceRestore();
    EXPECT_EQ(Record(), (std::vector<int>{1, 3, 0, 0, 1, 4, 1, 1}));
}

TEST_F(CharSelect, APlayerJoiningOnTheOtherStartCardTakesTheNeighbour) {
    // Player 1 moves to card 1 (player 2's start card) before player 2 joins: player 2 starts
    // on card 0, and its down skips player 1's card 1 to card 2; player 1's down then skips
    // player 2's card 2 (decided, still there) to card 3.
    ShipStandIn(2);
    constexpr int kJoin = 80;
    static int p2StartCardChar = -1;
    std::vector<Press> presses = {{kReady + 2, 0, kDown}, {kJoin + 40, 1, kDown}, {kJoin + 60, 1, kShot},
                                  {kJoin + 70, 0, kDown}, {kJoin + 140, 0, kShot}};
    std::vector<Probe> probes = {{kJoin - 1, [](int) { CreditRecords[1].entryState = ENTRY_JOIN; }},
                                 {kJoin + 30, [](int) { p2StartCardChar = JikiSlot[1].chara; }}};
    Run(presses, 600, probes);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(p2StartCardChar, 0) << "player 2's first preview is card 0's";
    EXPECT_EQ(Record(), (std::vector<int>{1, 3, 0, 0, 1, 2, 1, 0}));
}

namespace {
int gTargetsSeen = 0, gTargetHp = 0, gTargetsAfter = -1, gShotsSeen = 0;
int LiveTargets() {
    int n = 0;
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e->id != 0 && ZakoWorkOf(e) && ZakoWorkOf(e)->desc == &CharSelectTargetDesc) ++n;
    return n;
}
}  // namespace

TEST_F(CharSelect, ThePreviewTargetIsSpawnedKeptAliveAndRemoved) {
    // Card 0's script spawns a target after its shots and removes it at the loop's end; a
    // stand-in ship on card 0 runs it, its shots hitting the target through the collision pass.
    ShipStandIn(0);
    gTargetsSeen = gTargetHp = gShotsSeen = 0;
    gTargetsAfter = -1;
    std::vector<Probe> probes;
    for (int f = kReady; f < kReady + 260; f += 2)
        probes.push_back({f, [](int) {
                              const int n = LiveTargets();
                              if (n > gTargetsSeen) gTargetsSeen = n;
                              for (TekiRecord* e = TekiList; e; e = e->next)
                                  if (e->id && ZakoWorkOf(e) && ZakoWorkOf(e)->desc == &CharSelectTargetDesc)
                                      gTargetHp = e->hp;
                              if (JtamaLiveCount[0] > gShotsSeen) gShotsSeen = JtamaLiveCount[0];
                          }});
    // Shots 60 + pause 20, then the target; special 120 + pause 20 and it is removed.
    probes.push_back({kReady + 258, [](int) { gTargetsAfter = LiveTargets(); }});
    Run({{kReady + 262, 0, kCancel}}, 600, probes);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gTargetsSeen, 1);
    EXPECT_EQ(gTargetHp, 65535) << "the screen tops the target's hit points up";
    EXPECT_GT(gShotsSeen, 3) << "the preview ship fires";
    EXPECT_EQ(gTargetsAfter, 0);
    EXPECT_EQ(LiveTargets(), 0);
}

TEST_F(CharSelect, ConfirmedWithTheStorySkippedReleasesTheSharedSetAndApplies) {
    GameStoryOff = 1;
    Run({{kReady + 2, 0, kDown}, {kReady + 14, 0, kDown}, {kReady + 26, 0, kDown}, {kReady + 60, 0, kShot}}, 600);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gResult, 0);
    EXPECT_EQ(GameResourcesLoaded, 0);
    EXPECT_EQ(JtamaObject, nullptr);
    EXPECT_EQ(ZakoArchiveSlot, -1);
    EXPECT_EQ(JikiSlot[0].chara, 3);
    EXPECT_EQ(CreditRecords[0].entryState, ENTRY_JOIN_IN);
}

}  // namespace

namespace {
struct SwitchLog {
    int charaBefore = -1, modeBefore = -1, charaAfter = -1, modeAfter = -1;
    int portraitBefore = -2, portraitAfter = -2;
};
SwitchLog gSwitch;
}  // namespace

// The card-3 switch keeps the cursor on its card, yet the preview starts over with the small
// variant (and back), and in practice mode a confirm leaves the chosen bytes alone.
TEST_F(CharSelect, TheSwitchRestartsThePreviewAndPracticeLeavesTheRecordAlone) {
    GamePracticeFlag = 1;
    gSwitch = {};
    std::vector<Press> presses = {{kReady + 2, 0, kDown}, {kReady + 14, 0, kDown}, {kReady + 26, 0, kDown},
                                  {kReady + 60, 0, kRight}, {kReady + 80, 0, kRight}, {kReady + 160, 0, kShot}};
    std::vector<Probe> probes = {{kReady + 78, [](int) {
                                      gSwitch.charaBefore = JikiSlot[0].chara;
                                      gSwitch.modeBefore = JikiSlot[0].mode;
                                      gSwitch.portraitBefore = CharSelectPortrait(0);
                                  }},
                                 {kReady + 130, [](int) {
                                      gSwitch.charaAfter = JikiSlot[0].chara;
                                      gSwitch.modeAfter = JikiSlot[0].mode;
                                      gSwitch.portraitAfter = CharSelectPortrait(0);
                                  }}};
    Run(presses, 600, probes);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gSwitch.charaBefore, 3);
    EXPECT_EQ(gSwitch.modeBefore, 2) << "type B's preview runs";
    EXPECT_EQ(gSwitch.charaAfter, 7);
    EXPECT_EQ(gSwitch.modeAfter, 2) << "the small variant's preview runs";
    EXPECT_EQ(gSwitch.portraitBefore, 3);
    EXPECT_EQ(gSwitch.portraitAfter, 7) << "the portrait slid in again";
    EXPECT_EQ(Record(), (std::vector<int>{1, 7, 0, 1, 0, 128, 1, 0}));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(GameRecordCurrent->chosen[c], 0) << c;
    GamePracticeFlag = 0;
}
