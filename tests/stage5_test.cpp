// The stage-5 task inside an engine task, as the scene table runs it, with a clock standing in
// for the background master and stand-in bosses: the waves to 2300, boss 51 from 2500 with the
// background held in 4902..9701 (at 9702 it is back at 4902 before anything reads it), the
// handshake, the final fight with no background on the grey field, the furthest-section byte
// and the cleared marks; the same trace twice. The refusing bosses: the stage still runs to its
// end. The practice and debug starts; the cleared marks for practice, pair, continued and replay runs;
// the thunder, bolt and curtain records when the pool is full or the record was reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/demo/demo.h"
#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/start.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/st5/st5.h"
#include "src/st5/st5bgtab.h"
#include "win/api/render.h"
#include "tests/stage_world.h"
#include "win/src/frame.h"

namespace {
using namespace stage_world;

int32_t& gFrame16 = StandInClock::frame16;
std::vector<int32_t>& gJumps = StandInClock::jumps;
bool& gDone = StageTask::done;

// Stand-in bosses, stepped once a frame as the enemy pass would. Boss 51 ends its entry after
// 10 frames, fights gFightFrames once the task has cleared the signal, signals its
// destruction and is done 5 frames after the task clears that. Boss 52 is done after
// g52Frames; the flash layer's highest level during its fight and its level at the end are kept.
int gFightFrames = 0, g51Phase = -1, g51Count = 0, g52Left = -1, g52Frames = 30, gFlashMax = 0, gFlashAtEnd = -1;
int32_t g51At = -1, g52At = -1;
struct FinalScene {
    int section = 0, bgActive = -1, fogOn = 0;
    uint32_t fog = 0;
    int grey = 0;
} gFinal;
TekiRecord gDummy;
TekiRecord* Boss51StandIn() {
    g51At = gFrame16 >> 16;
    g51Phase = 0;
    g51Count = 0;
    return &gDummy;
}
TekiRecord* Boss52StandIn() {
    g52At = gFrame16 >> 16;
    gFinal = {GameSection, BgState.active, krFog.enabled, krFog.colour, GameClearColor.red == 128 && GameClearColor.green == 128};
    g52Left = g52Frames;
    return &gDummy;
}
void BossesStep() {
    JikiSlot[0].life = 3;
    switch (g51Phase) {
    case 0: if (++g51Count == 10) St5BossSignal = 1, g51Phase = 1; break;
    case 1: if (!St5BossSignal) g51Phase = 2, g51Count = 0; break;
    case 2: if (++g51Count == gFightFrames) St5BossSignal = 1, g51Phase = 3; break;
    case 3: if (!St5BossSignal) g51Phase = 4, g51Count = 0; break;
    case 4: if (++g51Count == 5) St5BossDone = 1, g51Phase = 5; break;
    default: break;
    }
    if (g52Left > 0) gFlashMax = std::max(gFlashMax, int(FadeFlashLayer().level));
    if (g52Left > 0 && --g52Left == 0) {
        St5BossDone = 1;
        gFlashAtEnd = FadeFlashLayer().level;
    }
}

class Stage5 : public ::testing::Test {
protected:
    void SetUp() override {
        world.Open(5);
        StageBgCall = StandInClock::calls;
        St5BossCall = {Boss51StandIn, Boss52StandIn};
        gFightFrames = 7600;  // past 9702 once: 2510 + 7600
        g51Phase = g52Left = -1;
        g51At = g52At = -1;
        g52Frames = 30;
        gFlashMax = 0;
        gFlashAtEnd = -1;
        gFinal = {};
        DemoKind = 0;
        std::fill(std::begin(GameRecordCurrent->cleared), std::end(GameRecordCurrent->cleared), 0);
        StandInClock::Reset();
    }
    void TearDown() override {
        St5BossCall = St5BossCallDefault;
        if (effects) EffectSceneSweep();
        world.Close();
    }
    static ClockRun Run(int limit) { return RunOnClock([] { Stage5Entry(); }, limit, {}, BossesStep); }
    void EffectsOpen() {
        EffectObject = nullptr;
        EffectInit();
        effects = true;
    }
    StageWorld world;
    bool effects = false;
};

int Count(const std::vector<int32_t>& v, int32_t x) { return int(std::count(v.begin(), v.end(), x)); }

TEST_F(Stage5, TheBossLoopHoldsTheBackgroundAndTheFinalFightEndsTheGameTheSameTwice) {
    GameResourceCounts before = GameResourceCountsNow();
    g52Frames = 400;
    ClockRun a = Run(30000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " phase " << g51Phase;
    EXPECT_EQ(a.maxSection, 2);
    EXPECT_EQ(a.firstMusic, 13);
    EXPECT_EQ(g51At, ST5_BOSS_AT);
    // The fight ran past 9702 once: one jump to 4902, and no frame ever showed 9702 or more.
    EXPECT_EQ(Count(gJumps, ST5_LOOP_TO), 1);
    EXPECT_EQ(a.maxPosition, ST5_LOOP_AT - 1);
    // The final fight: section 2, no background, grey fog and a grey frame.
    EXPECT_EQ(gFinal.section, 2);
    EXPECT_EQ(gFinal.bgActive, 0);
    EXPECT_EQ(gFinal.fogOn, 1);
    EXPECT_EQ(gFinal.fog, 0xFF808080u);
    EXPECT_EQ(gFinal.grey, 1);
    // The white-out between the sections is whole, then lifted: the final fight is not played
    // under a white screen.
    EXPECT_EQ(gFlashMax, 255);
    EXPECT_EQ(gFlashAtEnd, 0);
    EXPECT_EQ(GameRecordCurrent->furthestSection, 11);
    EXPECT_EQ(GameRecordCurrent->cleared[JikiSlotCharacter(0)], 16);
    EXPECT_EQ(St5BgLoop, 0);
    EXPECT_EQ(St5ArchiveSlot, -1);
    EXPECT_EQ(gGameCounts.effects, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);

    StandInClock::Reset();
    GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
    JikiStats = {};  // the score the first fight's end paid
    JikiSlot[0].x = JikiSlot[0].y = 0;
    JikiSlot[0].bomb = 0;
    g51Phase = g52Left = -1;
    FadeInit();
    ClockRun b = Run(30000);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.trace, b.trace);
}

TEST_F(Stage5, BossesThatRefuseCountTheirFightsOverAndTheStageRunsToItsEnd) {
    // Creators that make nothing, as a boss that cannot be made (a full enemy heap) does.
    St5BossCall = {[]() -> TekiRecord* { GAME_PENDING("stage 5 first boss"); return nullptr; },
                   []() -> TekiRecord* { GAME_PENDING("stage 5 final boss"); return nullptr; }};
    const unsigned asserts = krAssertCount;
    const int refusals = GamePendingRefusals;
    ClockRun a = Run(12000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16);
    EXPECT_EQ(krAssertCount, asserts + 2);
    EXPECT_EQ(GamePendingRefusals, refusals + 2);
    EXPECT_EQ(a.maxSection, 2);
    EXPECT_TRUE(gJumps.empty());  // no fight held the background
    EXPECT_EQ(GameRecordCurrent->furthestSection, 11);
    EXPECT_EQ(JikiPlayersHeld, 0);  // the players were not left frozen
}

TEST_F(Stage5, PracticeRunsPlayOneSectionAndLeaveTheRecordAlone) {
    const struct {
        int section;
        bool first, last;
        int32_t jump;  // the start's jump (-1 none)
    } rows[] = {{1, true, false, -1}, {2, false, true, ST5_FINAL_AT}};
    for (const auto& r : rows) {
        StandInClock::Reset();
        GamePracticeFlag = 1;
        GameSection = r.section;
        GameRecordCurrent->furthestSection = 3;
        g51At = g52At = -1;
        g51Phase = g52Left = -1;
        gFightFrames = 200;
        FadeInit();
        Run(12000);
        ASSERT_TRUE(gDone) << r.section;
        EXPECT_EQ(g51At >= 0, r.first) << r.section;
        EXPECT_EQ(g52At >= 0, r.last) << r.section;
        EXPECT_EQ(gJumps.empty() ? -1 : gJumps.front(), r.jump) << r.section;
        EXPECT_EQ(GameRecordCurrent->furthestSection, 3) << r.section;
        EXPECT_EQ(GameRecordCurrent->cleared[JikiSlotCharacter(0)], 0) << r.section;
    }
}

TEST_F(Stage5, TheDebugSectionMenuChoosesWhereTheStageBegins) {
    DevFlags |= DEVFLAG_SECSEL;
    const struct {
        Presses presses;
        int32_t jump;  // the first background jump (-1: none)
        int music;     // the first music
        bool first;    // boss 51 was made
    } rows[] = {
        {{{3, KRPAD_SHOT}}, 0, 13, true},
        {{{2, KRPAD_DOWN}, {4, KRPAD_SHOT}}, 2300, 14, true},                        // the boss music at once
        {{{2, KRPAD_DOWN}, {3, KRPAD_DOWN}, {5, KRPAD_START}}, -1, 13, true},        // as no choice: no waves in section 2
        {{{2, KRPAD_UP}, {4, KRPAD_SHOT}}, ST5_FINAL_AT, 15, false},                 // the final fight at once
    };
    for (const auto& r : rows) {
        StandInClock::Reset();
        GameSection = 1;
        g51At = g52At = -1;
        g51Phase = g52Left = -1;
        gFightFrames = 200;
        FadeInit();
        const ClockRun run = RunOnClock([] { Stage5Entry(); }, 20000, r.presses, BossesStep);
        ASSERT_TRUE(gDone) << r.jump;
        EXPECT_EQ(gJumps.empty() ? -1 : gJumps.front(), r.jump);
        EXPECT_EQ(run.firstMusic, r.music) << r.jump;
        EXPECT_EQ(g51At >= 0, r.first) << r.jump;
        EXPECT_GE(g52At, 0) << r.jump;
    }
}

TEST_F(Stage5, TheClearedMarks) {
    // Slot 0 plays character 2, slot 1 character 5 when it is in use.
    const struct {
        const char* name;
        int practice, pair, continues, replay, demoKind, credit1;
        int8_t furthest;
        uint8_t cleared2, cleared5;
    } rows[] = {
        {"one player", 0, 0, 0, REPLAYMODE_LIVE, 0, ENTRY_NONE, 11, 16, 0},
        {"practice", 1, 0, 0, REPLAYMODE_LIVE, 0, ENTRY_NONE, 10, 0, 0},
        {"pair", 0, 1, 0, REPLAYMODE_LIVE, 0, ENTRY_NONE, 10, 16, 16},
        {"continued", 0, 0, 1, REPLAYMODE_LIVE, 0, ENTRY_NONE, 10, 16, 0},
        {"replay playback", 0, 0, 0, REPLAYMODE_PLAY, 0, ENTRY_NONE, 10, 16, 0},
        // After the ending's demo the credit entries count: player 2 is in play, player 1 not.
        {"after the ending", 0, 1, 0, REPLAYMODE_LIVE, 3, ENTRY_PLAY, 10, 0, 16},
    };
    for (const auto& r : rows) {
        std::fill(std::begin(GameRecordCurrent->cleared), std::end(GameRecordCurrent->cleared), 0);
        GameRecordCurrent->furthestSection = 10;
        GamePracticeFlag = r.practice;
        GamePlayersMode = r.pair ? 2 : 0;
        JikiStats.continues = r.continues;
        GameReplayMode = r.replay;
        DemoKind = r.demoKind;
        JikiSlot[0].chara = 2;
        JikiSlot[1] = JikiSlot[0];
        JikiSlot[1].chara = 5;
        if (!r.pair) JikiSlot[1].message = nullptr;
        CreditRecords[0].entryState = r.demoKind == 3 ? ENTRY_GAME_OVER : ENTRY_PLAY;
        CreditRecords[1].entryState = r.credit1;
        St5ClearMarksWrite();
        EXPECT_EQ(GameRecordCurrent->furthestSection, r.furthest) << r.name;
        EXPECT_EQ(GameRecordCurrent->cleared[2], r.cleared2) << r.name;
        EXPECT_EQ(GameRecordCurrent->cleared[5], r.cleared5) << r.name;
        for (int c : {0, 1, 3, 4, 6, 7}) EXPECT_EQ(GameRecordCurrent->cleared[c], 0) << r.name << " " << c;
    }
    JikiSlot[1] = {};
    GamePlayersMode = 0;
    JikiStats = {};
    GameReplayMode = REPLAYMODE_LIVE;
    DemoKind = 0;
}

TEST_F(Stage5, ABoltFadesOverSixteenFramesAndAFullPoolMakesNoRecord) {
    EffectsOpen();
    const float at[3] = {0, 0, 0};
    EffectRecord* b = St5BoltCreate(168, at);
    ASSERT_NE(b, nullptr);
    std::vector<int> frames;
    for (int f = 0; f < 20 && EffectIsActive(b); ++f) {
        b->update(b);
        frames.push_back(f);
    }
    EXPECT_EQ(frames.size(), 16u);
    // The pool full: no thunder, no bolt, no curtain, and stopping them is harmless.
    std::vector<EffectRecord*> held;
    while (EffectRecord* r = EffectCreate()) {
        r->update = r->draw = r->kill = nullptr;
        held.push_back(r);
    }
    St5ThunderStart(0);
    St5RainStart(400);
    EXPECT_EQ(St5ThunderEffect, nullptr);
    EXPECT_EQ(St5RainEffect, nullptr);
    EXPECT_EQ(St5BoltCreate(168, at), nullptr);
    St5ThunderStop();
    St5RainStop();
    for (EffectRecord* r : held) EffectKill(r);
    // A thunder record swept and reused by another creator is not killed by the stop.
    St5ThunderStart(0);
    ASSERT_NE(St5ThunderEffect, nullptr);
    EffectRecord* kept = St5ThunderEffect;
    EffectKill(kept);
    EffectRecord* other = EffectCreate();
    ASSERT_EQ(other, kept);
    other->update = other->draw = other->kill = nullptr;
    St5ThunderStop();
    EXPECT_TRUE(EffectIsActive(other));
    EXPECT_EQ(St5ThunderEffect, nullptr);
    EffectKill(other);
}

TEST(Stage5Rules, TheBoltsGeneratorIsItsOwn) {
    St5BoltSeed = 0;
    EXPECT_EQ(St5BoltNext(), 1013904223u);
    EXPECT_EQ(St5BoltNext(), 1013904223u * 1664525u + 1013904223u);
    // The model rows: the stage's 25 rows in position order, every model of the range named.
    for (int i = 1; i < ST5_MODEL_ROWS; ++i) EXPECT_LE(ST5_MODEL_TABLE[i - 1].position, ST5_MODEL_TABLE[i].position);
    for (uint32_t id = ST5_BG_FIRST; id <= ST5_BG_LAST; ++id) EXPECT_GE(St5SpanOf(id).shown, 0) << std::hex << id;
    // The loop's flight is a whole number of the ground's repeats.
    const float loop = St5CameraY(float(ST5_LOOP_AT)) - St5CameraY(float(ST5_LOOP_TO));
    EXPECT_NEAR(loop / (8.0f * ST5_PERIOD) - float(int(loop / (8.0f * ST5_PERIOD) + 0.5f)), 0.0f, 1e-3f);
}

}  // namespace
