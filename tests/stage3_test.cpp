// The stage-3 task inside an engine task, as the scene table runs it, with a clock standing in
// for the background master and stand-in bosses: the time line with its three background loops
// (the mid-boss loop, exactly six rounds of the second wave section, the arena loop), the boss
// hand-overs and the twin phase words, the debug and practice starts, the abort jump, the load
// bias cleared on every way out, the resource counts back at their baseline and the same trace
// twice; and the speed ramps and the light pulse as rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/effect.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/game/stage.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/game/gamehud.h"
#include "src/st3/puzzle.h"
#include "src/st3/st3bg.h"
#include "src/st3/st3bgtab.h"
#include "src/st3/stage3.h"
#include "win/api/render.h"
#include "tests/stage_world.h"
#include "win/src/frame.h"

namespace {
using namespace stage_world;

int32_t& gFrame16 = StandInClock::frame16;
std::vector<int32_t>& gJumps = StandInClock::jumps;
int32_t& gAbortAt = StandInClock::abortAt;  // the position at which the test sets the game-ended flag
bool& gDone = StageTask::done;
int gResult = -1;
using RunResult = ClockRun;

// Stand-in bosses, stepped by the test once per frame as the enemy pass would: the mid-boss is
// done gMidFrames after its creation; the twins come in after 10 frames, are done gTwinFrames
// after the task writes 3 (holding the load bias meanwhile) and leave 5 frames after 34.
int gMidFrames = 0, gTwinFrames = 0, gMidLeft = -1, gTwinAt = -1, gTwinHold = 0;
int32_t gMidCreatedAt = -1, gTwinCreatedAt = -1;
bool gTwinMade = true;
int gBonusSeen = 0;
TekiRecord gDummyBoss;
TekiRecord* MidBossStandIn() {
    gMidCreatedAt = gFrame16 >> 16;
    if (gMidFrames <= 0) return nullptr;  // could not be made: over at once
    gMidLeft = gMidFrames;
    return &gDummyBoss;
}
void TwinStandIn() {
    gTwinCreatedAt = gFrame16 >> 16;
    if (!gTwinMade) return;  // St3TwinPhase stays -1
    St3TwinPhase = 0;
    gTwinAt = 10;
}
// The stand-in player never runs out of lives (it has no invulnerability of its own): the wave
// drain and the puzzle's time limit wait for a player in play, as they do in the game.
bool gKeepAlive = true;
// The textures made after the stage's first second: records that join the list between steps.
std::vector<const KRTEXTURE*> gTexturesSeen;
int gBossSteps = 0, gTexturesMadeInPlay = 0;
void BossesStep() {
    ++gBossSteps;
    std::vector<const KRTEXTURE*> now;
    for (const KRTEXTURE* t = krTextureList; t; t = t->next) {
        now.push_back(t);
        if (gBossSteps > 60 && std::find(gTexturesSeen.begin(), gTexturesSeen.end(), t) == gTexturesSeen.end())
            ++gTexturesMadeInPlay;
    }
    gTexturesSeen = std::move(now);
    if (gKeepAlive) JikiSlot[0].life = 3;
    if (gMidLeft > 0 && --gMidLeft == 0) St3BossDone = 1;
    if (St3TwinPhase == 0 && gTwinAt > 0 && --gTwinAt == 0) St3TwinPhase = 2;
    if (St3TwinPhase == 3) {
        St3TwinPhase = 4;
        gTwinHold = gTwinFrames;
        ProcessingLoadBonus = 3000;
    }
    if (St3TwinPhase == 4 && gTwinHold > 0 && --gTwinHold == 0) {
        ProcessingLoadBonus = 0;
        St3BossDone = 1;
        St3TwinPhase = 33;
    }
    if (St3TwinPhase == 34) St3TwinPhase = 36;
    if (ProcessingLoadBonus) gBonusSeen = 1;
}

class Stage3 : public ::testing::Test {
protected:
    void SetUp() override {
        world.Open(3);
        StageBgCall = StandInClock::calls;
        St3BossCall = {MidBossStandIn, TwinStandIn};
        gMidFrames = 0;
        gTwinFrames = 1;
        gMidLeft = -1;
        gTwinAt = -1;
        gTwinHold = 0;
        gTwinMade = true;
        gBonusSeen = 0;
        gKeepAlive = true;
        gTexturesSeen.clear();
        gBossSteps = gTexturesMadeInPlay = 0;
        ProcessingLoadBonus = 0;
        StandInClock::Reset();
    }
    void TearDown() override {
        St3BossCall = St3BossCallDefault;
        ProcessingLoadBonus = 0;
        world.Close();
    }
    static RunResult Run(void (*body)(), int limit, const Presses& presses = {}) {
        return RunOnClock(body, limit, presses, BossesStep);
    }
    static void Entry() { gResult = Stage3Entry(); }
    StageWorld world;
};

int Count(const std::vector<int32_t>& v, int32_t x) { return int(std::count(v.begin(), v.end(), x)); }

TEST_F(Stage3, TheWholeTimeLineKeepsItsLoopsAndTracesTheSameTwice) {
    GameResourceCounts before = GameResourceCountsNow();
    gMidFrames = 300;    // the puzzle lives 300 frames: inside the mid-boss loop
    gTwinFrames = 1500;  // the twins outlast one arena round
    RunResult a = Run(Entry, 30000);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " section " << GameSection << " jumps "
                       << gJumps.size() << " mid at " << gMidCreatedAt << " twin at " << gTwinCreatedAt
                       << " phase " << St3TwinPhase << " done " << St3BossDone;
    EXPECT_EQ(gResult, 0);
    EXPECT_EQ(a.maxSection, 2);
    ASSERT_GE(gJumps.size(), 1u);
    EXPECT_EQ(gJumps[0], ST3_START);  // the set-up leaves the background at 600
    // The puzzle comes after the section-1 waves (1150) and their drain.
    EXPECT_GE(gMidCreatedAt, 1150);
    EXPECT_LT(gMidCreatedAt, 1374);
    // The mid-boss loop: 1420 back to 1374 while the puzzle lives (300 frames), then never again.
    const int untilLoop = ST3_MID_LOOP_AT - gMidCreatedAt;
    EXPECT_NEAR(Count(gJumps, 1374), (300 - untilLoop) / 46 + 1, 1);
    // The second wave section: exactly six rounds 2500 -> 2200.
    EXPECT_EQ(Count(gJumps, 2200), 6);
    EXPECT_EQ(gTwinCreatedAt, 2750);
    // The arena: 4079 back to 2880 for as long as the stage lasts after the twins came.
    EXPECT_GE(Count(gJumps, 2880), 1);
    EXPECT_LE(a.maxPosition, ST3_ARENA_LOOP_AT);
    EXPECT_EQ(St3TwinPhase, 36);
    EXPECT_EQ(gBonusSeen, 1);
    EXPECT_EQ(ProcessingLoadBonus, 0);
    EXPECT_EQ(GameRecordCurrent->furthestSection, 6);  // sections 1 and 2 of stage 3
    EXPECT_EQ(St3ArchiveSlot, -1);
    EXPECT_EQ(gGameCounts.bgPosition, -1);
    EXPECT_EQ(gGameCounts.enemies, 0);
    EXPECT_EQ(gGameCounts.effects, 0);
    EXPECT_EQ(FadeFadeLayer().target, 255);  // the stage ends covered
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);

    gFrame16 = 0;
    gJumps.clear();
    GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
    JikiSlot[0].x = JikiSlot[0].y = 0;  // where the first run's slot began, as a new program
    JikiSlot[0].bomb = 0;
    FadeInit();
    RunResult b = Run(Entry, 30000);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.trace, b.trace);
}

TEST_F(Stage3, BossesThatCannotBeMadeCountAsOverAndTheTwinPhaseIsLeftAlone) {
    gMidFrames = 0;
    gTwinMade = false;
    RunResult r = Run(Entry, 30000);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(Count(gJumps, 1374), 0);  // the background ran on from 1150: no mid-boss loop
    EXPECT_EQ(Count(gJumps, 2200), 6);
    EXPECT_EQ(St3TwinPhase, -1);
    EXPECT_LT(r.maxPosition, ST3_ARENA_LOOP_AT);
}

TEST_F(Stage3, TheDebugSectionMenuChoosesWhereTheStageBegins) {
    DevFlags |= DEVFLAG_SECSEL;
    struct Row {
        std::vector<std::pair<int, uint32_t>> presses;
        int32_t jump;       // the jump after the set-up's
        int32_t midBossAt;  // where the puzzle is created (-1 never)
        int music;          // the first music
    };
    const Row rows[] = {
        {{{3, KRPAD_SHOT}}, ST3_START, 1270, 7},
        {{{2, KRPAD_DOWN}, {4, KRPAD_SHOT}}, 1050, 1050, 8},  // at once, no music until section 2
        {{{2, KRPAD_DOWN}, {3, KRPAD_DOWN}, {5, KRPAD_START}}, 1600, -1, 8},
        {{{2, KRPAD_UP}, {4, KRPAD_SHOT}}, 2650, -1, 0},  // the wait to 2750 in silence
    };
    for (const Row& row : rows) {
        gFrame16 = 0;
        gJumps.clear();
        gMidCreatedAt = -1;
        GameSection = 1;
        FadeInit();
        RunResult r = Run(Entry, 30000, row.presses);
        ASSERT_TRUE(gDone) << row.jump;
        ASSERT_GE(gJumps.size(), 2u);
        EXPECT_EQ(gJumps[1], row.jump);
        if (row.midBossAt < 0) EXPECT_EQ(gMidCreatedAt, -1) << row.jump;
        else EXPECT_NEAR(gMidCreatedAt, row.midBossAt, 130) << row.jump;
        EXPECT_EQ(r.firstMusic, row.music) << row.jump;
        EXPECT_EQ(gTwinCreatedAt, 2750) << row.jump;
    }
}

TEST_F(Stage3, EveryWayOutClearsTheLoadBias) {
    // A practice run of section 1 ends after the mid-boss's result screen; one of section 2
    // starts at 1600; an abort from the arena; each with the bias set while the stage ran.
    struct Row {
        int practice, section;
        int32_t abortAt;
        int32_t firstJump;
        int maxSection;
    };
    const Row rows[] = {{1, 1, -1, ST3_START, 1}, {1, 2, -1, 1600, 2}, {0, 1, 3000, ST3_START, 2}, {0, 1, 1200, ST3_START, 1}};
    for (const Row& row : rows) {
        GameResourceCounts before = GameResourceCountsNow();
        gFrame16 = 0;
        gJumps.clear();
        GamePracticeFlag = row.practice;
        GameSection = row.section;
        gAbortAt = row.abortAt;
        gMidFrames = 100;
        gTwinFrames = 5000;
        ProcessingLoadBonus = 3000;
        FadeInit();
        RunResult r = Run(Entry, 30000);
        ASSERT_TRUE(gDone) << row.abortAt;
        EXPECT_EQ(gResult, 0);
        EXPECT_EQ(ProcessingLoadBonus, 0) << row.practice << " " << row.section << " " << row.abortAt;
        const size_t at = row.firstJump == ST3_START ? 0 : 1;  // after the set-up's jump to 600
        ASSERT_GT(gJumps.size(), at);
        EXPECT_EQ(gJumps[at], row.firstJump);
        EXPECT_EQ(r.maxSection, row.maxSection) << row.abortAt;
        // Section 2 never begins: the mid-boss's result screen (530 frames) ends the run.
        if (row.practice && row.section == 1) {
            EXPECT_LT(r.maxPosition, 1600 + 600);
        }
        EXPECT_EQ(St3ArchiveSlot, -1);
        Settle();
        EXPECT_EQ(GameResourceCountsNow(), before) << row.abortAt;
        StageAbortFlag = 0;
    }
}

TEST_F(Stage3, TheRealPuzzleTimesOutInsideTheStageAndLeavesNothingBehind) {
    // A practice run of section 1 with the real mid-boss: created after the waves, held in the
    // mid-boss loop for its whole time limit, ended by the time-out, the stage unloaded.
    GameResourceCounts before = GameResourceCountsNow();
    GamePracticeFlag = 1;
    St3BossCall = {PuzzleBossCreate, TwinStandIn};
    const int ends = GameBossEndCount;
    RunResult r = Run(Entry, 20000);
    PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord);
    ASSERT_TRUE(gDone) << "stopped at position " << (gFrame16 >> 16) << " after " << r.frames << " active "
                       << (b ? b->active : -1) << " step " << (b ? b->step : -1) << " timer " << GameBossTimer
                       << " run " << GameBossTimerRun << " dealt " << (b ? b->dealt[0] : -1) << " mode " << JikiSlot[0].mode << " life " << JikiSlot[0].life;
    EXPECT_GT(r.frames, PUZZLE_TIME_LIMIT);
    EXPECT_GT(Count(gJumps, ST3_MID_LOOP_FROM), PUZZLE_TIME_LIMIT / ST3_MID_LOOP_BACK - 10);
    EXPECT_EQ(St3BossDone, 1);
    EXPECT_EQ(GameBossEndCount, ends + 1);
    EXPECT_EQ(GameBossTimer, 0);
    EXPECT_TRUE(HudBossGaugeAbsent());
    EXPECT_EQ(PuzzleBossRecord, nullptr);
    EXPECT_EQ(gGameCounts.enemies, 0);
    EXPECT_EQ(gGameCounts.effects, 0);
    EXPECT_EQ(ProcessingLoadBonus, 0);
    // The puzzle's grid and banner pictures were made at the stage's load, not in play.
    EXPECT_EQ(gTexturesMadeInPlay, 0);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

TEST(Stage3Rules, EachSpeedRampSettlesOneStepPastItsTarget) {
    struct Row {
        float from;
        void (*ramp)();
        float settles;
        int frames;  // calls until the ramp removes itself
    };
    const Row rows[] = {{0.25f, St3BgRampUp, 1.012f, 64}, {1.012f, St3BgRampUpFast, 1.612f, 51},
                        {1.612f, St3BgRampDown, 0.988f, 52}, {0.25f, St3BgRampUpFast, 1.612f, 114}};
    for (const Row& r : rows) {
        St3BgSpeed = r.from;
        St3BgHook = r.ramp;
        int n = 0;
        while (St3BgHook && n < 1000) {
            St3BgHookRun();
            ++n;
        }
        EXPECT_NEAR(St3BgSpeed, r.settles, 1e-4f) << r.from;
        EXPECT_NEAR(n, r.frames, 1) << r.from;
        St3BgHookRun();  // removed: the speed stays
        EXPECT_NEAR(St3BgSpeed, r.settles, 1e-4f);
    }
    // The event rows install the ramps at 1020, 1610 and 2510 and ignore their position.
    ASSERT_EQ(St3EventTimeline[0].position, 1020);
    St3EventTimeline[0].func(0);
    EXPECT_EQ(St3BgHook, St3BgRampUp);
    St3EventTimeline[1].func(99);
    EXPECT_EQ(St3BgHook, St3BgRampUpFast);
    St3EventTimeline[2].func(-5);
    EXPECT_EQ(St3BgHook, St3BgRampDown);
    St3BgHook = nullptr;
}

TEST(Stage3Rules, TheTimelinesShowEachModelOnceAndTheLightPulses) {
    int shows = 0, hides = 0;
    for (int i = 0; i < ST3_MODEL_ROWS; ++i) {
        (St3ModelTimeline[i].show ? shows : hides) += 1;
        if (i) {
            EXPECT_LE(St3ModelTimeline[i - 1].position, St3ModelTimeline[i].position);
        }
    }
    EXPECT_EQ(shows, 56);
    EXPECT_EQ(hides, 53);  // the three arena models stay
    EXPECT_EQ(St3ModelTimeline[ST3_MODEL_ROWS].position, BG_ROW_END);
    EXPECT_EQ(St3FogTimeline[ST3_FOG_ROWS].position, BG_ROW_END);
    // 0.5 + sine[(2c) AND 511] / 512: 0.5 at 0, 1.0 a quarter period on, a period of 256 frames.
    EXPECT_FLOAT_EQ(St3LightPulseAt(0), 0.5f);
    EXPECT_FLOAT_EQ(St3LightPulseAt(64), 1.0f);
    EXPECT_FLOAT_EQ(St3LightPulseAt(192), 0.0f);
    EXPECT_FLOAT_EQ(St3LightPulseAt(256 + 64), St3LightPulseAt(64));
}

}  // namespace
