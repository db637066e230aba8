// The stage-2 task inside an engine task, as the scene table runs it, on the real background
// (its master motion is the stage position) with the built "st2_rs.kar": the whole stage with no
// input, both bosses made at their positions and ending by time-out (no reward, gauge and timer
// gone, bullets cleared), the debug starts and the practice run of section 1, the abort jump
// from inside each fight, the counts back at their baseline and the same trace twice.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/hiteff.h"
#include "src/game/tamakind.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/coord.h"
#include "src/game/jiki.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st2/st2.h"
#include "src/st2/st2bg.h"
#include "src/st2/st2bgtab.h"
#include "tests/render_gl.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/src/app.h"
#include "tests/stage_world.h"
#include "win/src/frame.h"

namespace {
using namespace stage_world;

bool& gDone = StageTask::done;
int gResult = -1;
int32_t gAbortAt = -1;         // the position at which the test sets the game-ended flag
int gAbortInState = -1;        // or: the St2BossState value (with a boss alive) that sets it

uint64_t TextureUses() {
    uint64_t n = 0;
    for (KRTEXTURE* t = krTextureList; t; t = t->next) n += t->useCount;
    return n;
}
int Bullets() { return TamaLiveCount; }
TekiRecord* Boss22Record() {
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e->event == Boss22Event) return e;
    return nullptr;
}

// What one fight left when it ended (the frame its handshake said so).
struct FightEnd {
    bool seen = false;
    bool fought = false;
    int32_t createdAt = -1;  // the position of the first frame the boss existed
    int frames = 0;          // frames from its creation to its end
    int endCount = 0;        // GameBossEndCount afterwards
    bool gaugeAbsent = false;
    int timerState = -1, timerRun = -1, bullets = -1;
    uint64_t scoreTotal = 0;  // the players' score added during the fight
    int maxBullets = 0;
};

struct RunResult {
    int frames = 0;
    int maxSection = 0;
    int32_t maxPosition = -1;
    std::vector<int32_t> jumps;  // positions a frame landed on that were not the last + 1
    int32_t firstPosition = -1;  // the first position the task's frames showed
    FightEnd boss21, boss22;
    bool beamsSeen = false;
    int firstMusic = 0;  // the first music the task opened
    std::vector<std::string> trace;
};

// The stage's world for a test: the engine, the game-wide archives, a live one-player game with
// a stand-in player slot, the real background calls and bosses. Base is the plain test or the
// live OpenGL device (pictures).
template <class Base>
class Stage2World : public Base {
protected:
    static constexpr bool kGl = std::is_base_of_v<GlDeviceTest, Base>;
    void SetUp() override {
        Base::SetUp();
        if constexpr (kGl) {
            gD3DDevice = this->dev;
            TextureTableInit();
        }
        world.Open(2);
        JikiSlot[0].update = [](JikiSlotRecord* j) {
            if (j->mode == 1) j->mode = 2;
            j->invincible = 2;  // the bullets of a whole stage would end a slot that can be hit
        };
        St2BossCall = St2BossCallDefault;
        gAbortAt = -1;
        gAbortInState = -1;
        JikiCalls = {};
    }
    void TearDown() override {
        St2BossCall = St2BossCallDefault;
        world.Close();
        if constexpr (kGl) {
            for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
                if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
            TextureTableInit();
            gD3DDevice = nullptr;
        }
        Base::TearDown();
    }
    // A fight seen frame by frame: made (alive), fighting (its handshake value says so), over
    // (the value that ends it, once it has fought).
    static void FightStep(FightEnd& f, bool alive, bool fighting, bool over, int frame, uint64_t score0) {
        if (alive && f.createdAt < 0) {
            f.createdAt = Position();
            f.frames = frame;
            f.fought = false;
        }
        if (f.createdAt < 0 || f.seen) return;
        f.fought = f.fought || fighting;
        f.maxBullets = std::max(f.maxBullets, Bullets());
        if (f.fought && over) {
            f.seen = true;
            f.frames = frame - f.frames;
            f.endCount = GameBossEndCount;
            f.gaugeAbsent = HudBossGaugeAbsent();
            f.timerState = HudTimerState;
            f.timerRun = GameBossTimerRun;
            f.bullets = Bullets();
            f.scoreTotal = JikiCalls.scoreTotal - score0;
        }
    }
    // The background's position as the frame left it (-1 without a background).
    static int32_t Position() { return BgState.active && BgMaster ? bgPosition() : -1; }
    // Runs body in an engine task, one game frame per turn (task pass, object pass, counts),
    // until it returns or frames run out.
    // onFrame runs after each frame's passes (a picture may be taken there).
    static RunResult Run(void (*body)(), int limit, const Presses& presses = {},
                         const std::function<void(const RunResult&)>& onFrame = {}) {
        RunResult r;
        GameBgmRemembered = 0;
        gGameCounts.traceRestart = 1;
        gGameCounts.bgPosition = -1;  // no stage yet
        char line[512];
        int32_t last = -1;
        const uint64_t score0 = JikiCalls.scoreTotal;
        r.frames = StageTask::Run(
            body, limit,
            [&](int frame) {
                if (gAbortAt >= 0 && gGameCounts.bgPosition >= gAbortAt) StageAbortFlag = 1;
                if (gAbortInState >= 0 && St2BossState == gAbortInState && (Boss21 || Boss22Record()))
                    StageAbortFlag = 1;
                krPad[0].trigger = PressedAt(presses, frame);
            },
            [&](int frame) {
                r.frames = frame;  // what onFrame sees: the frame just run
                // The render step's bullet pass: it places the bullets' sprites and removes the
                // ones that left the field.
                PacketBufferReset(0);
                TamaDrawAll(nullptr, nullptr);
                GameCountsRefresh();
                const int32_t pos = Position();
                if (pos >= 0) {
                    if (r.firstPosition < 0) r.firstPosition = pos;
                    if (last >= 0 && pos != last + 1 && pos != last) r.jumps.push_back(pos);
                    last = pos;
                }
                if (GameSection > r.maxSection) r.maxSection = GameSection;
                if (pos > r.maxPosition) r.maxPosition = pos;
                r.beamsSeen = r.beamsSeen || St2BeamRecord;
                if (!r.firstMusic) r.firstMusic = GameBgmRemembered;
                FightStep(r.boss21, Boss21 != nullptr, Boss21 && St2BossState == 1, Boss21 && St2BossState == 0,
                          frame, score0);
                FightStep(r.boss22, Boss22Record() != nullptr, St2BossState == 2, St2BossState == 5, frame, score0);
                GameTraceLine(line, sizeof line);
                r.trace.emplace_back(line);
                if (onFrame) onFrame(r);
            });
        return r;
    }
    static void Entry() { gResult = Stage2Entry(); }
    static void ExpectTimedOut(const FightEnd& f, int endCount, const char* name) {
        EXPECT_TRUE(f.seen) << name;
        EXPECT_EQ(f.endCount, endCount) << name;
        EXPECT_TRUE(f.gaugeAbsent) << name;
        EXPECT_EQ(f.timerState, 2) << name;  // the time-limit display closed
        EXPECT_EQ(f.timerRun, 0) << name;
        EXPECT_EQ(f.bullets, 0) << name;
        EXPECT_EQ(f.scoreTotal, 0u) << name;  // no kill score
        EXPECT_GT(f.maxBullets, 20) << name;  // it did fight
    }
    StageWorld world;
};
using Stage2 = Stage2World<::testing::Test>;

TEST_F(Stage2, BothBossesComeAtTheirPositionsAndTimeOutAndTheStageUnloadsTwiceAlike) {
    const GameResourceCounts before = GameResourceCountsNow();
    const uint64_t uses = TextureUses();
    const int endCount0 = GameBossEndCount;
    RunResult a = Run(Entry, 40000);
    ASSERT_TRUE(gDone) << "stopped at position " << gGameCounts.bgPosition << " state " << St2BossState << " after "
                       << a.frames << " frames, boss21 at " << a.boss21.createdAt << ", boss22 at " << a.boss22.createdAt
                       << ", " << a.jumps.size() << " jumps";
    EXPECT_EQ(gResult, 0);
    EXPECT_EQ(a.maxSection, 2);
    // The event at 1850 jumps to 1980: the wait for 1870 ends there and the first boss is made.
    // (A frame's object pass moves the master on after the task's jump: a landing is seen at the
    // target or one past it.)
    ASSERT_GE(a.jumps.size(), 1u);
    EXPECT_GE(a.jumps[0], 1980);
    EXPECT_LE(a.jumps[0], 1981);
    EXPECT_GE(a.boss21.createdAt, 1980);
    EXPECT_LE(a.boss21.createdAt, 1982);
    ExpectTimedOut(a.boss21, endCount0 + 1, "boss21");
    EXPECT_GT(a.boss21.frames, 7200);  // its time limit
    // Its fight keeps the background inside 2058..2295: every later jump lands on 2058 until
    // the second boss's loop (6869 back to 5069).
    bool second = false;
    for (size_t i = 1; i < a.jumps.size(); ++i) {
        if (a.jumps[i] < 4000) {
            EXPECT_FALSE(second) << i;
        }
        second = second || a.jumps[i] >= 4000;
        const int32_t to = second ? ST2_BOSS22_LOOP_TO : ST2_BOSS21_LOOP_AT - ST2_BOSS21_LOOP_BACK;
        EXPECT_GE(a.jumps[i], to) << i;
        EXPECT_LE(a.jumps[i], to + 1) << i;
    }
    EXPECT_TRUE(second);
    // The wait for 4700 ends there; the boss music's start takes its 20 frames, then the boss.
    EXPECT_GE(a.boss22.createdAt, 4720);
    EXPECT_LE(a.boss22.createdAt, 4721);
    ExpectTimedOut(a.boss22, endCount0 + 2, "boss22");
    EXPECT_GT(a.boss22.frames, 9000);
    EXPECT_EQ(a.maxPosition, ST2_POSITION_MAX - 1);
    EXPECT_TRUE(a.beamsSeen);
    EXPECT_EQ(GameRecordCurrent->furthestSection, 4);  // sections 1 and 2 of stage 2
    // The unload: nothing of the stage is left, the counts are back.
    EXPECT_EQ(St2ArchiveSlot, -1);
    EXPECT_EQ(Boss21, nullptr);
    EXPECT_EQ(St2BeamRecord, nullptr);
    EXPECT_EQ(St2StripRecord, nullptr);
    EXPECT_EQ(St2ShotTextures, nullptr);
    EXPECT_EQ(gGameCounts.bgPosition, -1);
    EXPECT_EQ(gGameCounts.enemies, 0);
    EXPECT_EQ(gGameCounts.effects, 0);
    EXPECT_EQ(TekiList, nullptr);
    EXPECT_EQ(FadeFadeLayer().target, 255);  // the stage ends covered
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
    EXPECT_EQ(TextureUses(), uses);

    GameSection = 1;
    GameRecordCurrent->furthestSection = 0;
    JikiSlot[0].x = JikiSlot[0].y = 0;  // where the first run's slot began, as a new program
    FadeInit();
    RunResult b = Run(Entry, 40000);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.trace, b.trace);
}

// Bosses that cannot be made: each fight counts as over at once.
void NoBoss21() {}
TekiRecord* NoBoss22() { return nullptr; }

TEST_F(Stage2, TheDebugSectionMenuChoosesWhereTheStageBegins) {
    DevFlags |= DEVFLAG_SECSEL;
    St2BossCall = {NoBoss21, NoBoss22};
    struct Row {
        std::vector<std::pair<int, uint32_t>> presses;
        int32_t first;  // where the task's first frame stands (the start's jump)
        int music;      // the first music opened
        int maxSection;
        int progress;   // the furthest section afterwards
    };
    const Row rows[] = {
        {{{3, KRPAD_SHOT}}, 0, 5, 2, 4},
        {{{2, KRPAD_DOWN}, {4, KRPAD_SHOT}}, 2066, 5, 2, 4},  // the 1850 jump is skipped
        {{{2, KRPAD_DOWN}, {3, KRPAD_DOWN}, {5, KRPAD_START}}, 2307, 5, 2, 4},
        {{{2, KRPAD_UP}, {4, KRPAD_SHOT}}, 4500, 6, 2, 0},  // no section music: the second boss's comes first
    };
    for (const Row& row : rows) {
        GameSection = 0;
        GameRecordCurrent->furthestSection = 0;
        FadeInit();
        RunResult r = Run(Entry, 20000, row.presses);
        ASSERT_TRUE(gDone) << row.first;
        EXPECT_EQ(gResult, 0);
        EXPECT_GE(r.firstPosition, row.first) << row.first;
        EXPECT_LE(r.firstPosition, row.first + 1) << row.first;
        if (row.first == 2066) {
            // No landing on 1980: the 1850 jump lies before the start.
            for (int32_t j : r.jumps) EXPECT_FALSE(j >= 1980 && j <= 1981) << j;
        }
        EXPECT_EQ(r.firstMusic, row.music) << row.first;
        EXPECT_EQ(r.maxSection, row.maxSection) << row.first;
        EXPECT_EQ(GameRecordCurrent->furthestSection, row.progress) << row.first;
        EXPECT_EQ(St2ArchiveSlot, -1);
    }
}

TEST_F(Stage2, APracticeRunOfSectionOneEndsAfterTheFirstBoss) {
    GamePracticeFlag = 1;
    const GameResourceCounts before = GameResourceCountsNow();
    RunResult r = Run(Entry, 20000);
    ASSERT_TRUE(gDone) << "stopped at position " << gGameCounts.bgPosition;
    EXPECT_EQ(r.maxSection, 1);
    EXPECT_TRUE(r.boss21.seen);
    EXPECT_LT(r.boss22.createdAt, 0);
    EXPECT_LT(r.maxPosition, 2400);
    EXPECT_EQ(Boss21, nullptr);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

TEST_F(Stage2, APracticeRunOfSectionTwoStartsPastTheFirstBoss) {
    GamePracticeFlag = 1;
    GameSection = 2;
    St2BossCall = {NoBoss21, NoBoss22};
    RunResult r = Run(Entry, 20000);
    ASSERT_TRUE(gDone);
    EXPECT_GE(r.firstPosition, 2307);
    EXPECT_LE(r.firstPosition, 2308);
    EXPECT_LT(r.boss21.createdAt, 0);
    EXPECT_EQ(GameRecordCurrent->furthestSection, 0);  // practice raises nothing
}

// The abort jump from inside each fight (the first boss stepped by the task, the second in its
// handshake) and from the waves: the task unloads, the first boss is ended, the counts are back.
TEST_F(Stage2, TheAbortJumpUnwindsFromEachFightAndUnloads) {
    struct Row {
        int32_t at;   // a position, or -1
        int state;    // a handshake value with a boss alive, or -1
        int section;  // the section the task had reached
    };
    const Row rows[] = {{500, -1, 1}, {-1, 1, 1}, {3000, -1, 2}, {-1, 2, 2}};
    for (const Row& row : rows) {
        const GameResourceCounts before = GameResourceCountsNow();
        const uint64_t uses = TextureUses();
        GameSection = 0;
        gAbortAt = row.at;
        gAbortInState = row.state;
        FadeInit();
        RunResult r = Run(Entry, 40000);
        ASSERT_TRUE(gDone) << row.at << "/" << row.state;
        EXPECT_EQ(gResult, 0);
        EXPECT_EQ(GameSection, row.section) << row.at << "/" << row.state;
        EXPECT_EQ(Boss21, nullptr);
        EXPECT_EQ(TekiList, nullptr);
        EXPECT_EQ(St2ArchiveSlot, -1);
        EXPECT_EQ(St2BeamRecord, nullptr);
        EXPECT_EQ(gGameCounts.bgPosition, -1);
        if (row.state == 2) {
            EXPECT_TRUE(r.beamsSeen);
        }
        Settle();
        EXPECT_EQ(GameResourceCountsNow(), before) << row.at << "/" << row.state;
        EXPECT_EQ(TextureUses(), uses) << row.at << "/" << row.state;
    }
}

// The fights' frame waits keep their loops: the first boss's goes back 238 positions keeping
// the fraction of the master's frame, the second boss's lands on 5069; the sections' wait
// keeps none.
int32_t gLoopFrames[3];
void LoopBody() {
    St2Load();
    bgFrameSet((2295 << 16) | 0x8000);
    St2FrameWaitBoss21();  // the object pass moves it to 2296.5: back to 2058.5
    gLoopFrames[0] = krMotionFrameGet(BgMaster);
    bgFrameSet(6868 << 16);
    St2FrameWaitBoss22();  // 6869: to 5069
    gLoopFrames[1] = krMotionFrameGet(BgMaster);
    bgFrameSet(6868 << 16);
    St2FrameWait();
    gLoopFrames[2] = krMotionFrameGet(BgMaster);
    St2Unload();
}

TEST_F(Stage2, TheFightWaitsKeepTheirLoops) {
    const GameResourceCounts before = GameResourceCountsNow();
    Run(LoopBody, 200);
    ASSERT_TRUE(gDone);
    EXPECT_EQ(gLoopFrames[0], (2058 << 16) | 0x8000);
    EXPECT_EQ(gLoopFrames[1], 5069 << 16);
    EXPECT_EQ(gLoopFrames[2], 6869 << 16);
    Settle();
    EXPECT_EQ(GameResourceCountsNow(), before);
}

// Pictures of the stage as it plays: the waves over the storm sea, each boss in its fight over
// its own stretch of the course, and the beams over the far deck during the second fight, drawn
// on the live OpenGL device with the stage's fog (VK_PICTURE_DIR receives "stage2_*.png").
class Stage2Gl : public Stage2World<GlDeviceTest> {
protected:
    // The game-wide bullet and explosion pictures and the hit-flash lights the small enemies are
    // lit by (the game start loads them).
    void SetUp() override {
        Stage2World<GlDeviceTest>::SetUp();
        TamaGraphicsLoad();
        ExplosionGraphicsLoad();
        HitFlashInit();
    }
    void TearDown() override {
        HitFlashExit();
        TamaGraphicsRelease();
        ExplosionGraphicsRelease();
        Stage2World<GlDeviceTest>::TearDown();
    }
    struct Shot {
        std::string name;
        double luma = 0, spread = 0;
        int bullet = 0;  // pixels in the enemy bullets' own colours (pink, cyan, violet)
        bool taken = false;
    };
    void Picture(Shot& shot) {
        Frame(
            [] {
                krObjectDrawAll();
                HudDraw();
            },
            [] { FogSet(krFog.start, krFog.end, krFog.enabled ? krFog.density : 0.0f, krFog.colour); },
            krFog.colour | 0xFF000000u);
        std::vector<double> l(640 * 480);
        for (size_t i = 0; i < l.size(); ++i) {
            const uint8_t* q = &pixels[i * 4];
            l[i] = 0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2];
            const bool pink = q[0] > 200 && q[1] < 120 && q[2] > 150, cyan = q[0] < 110 && q[1] > 170 && q[2] > 200,
                       violet = q[0] > 120 && q[1] < 120 && q[2] > 200;
            shot.bullet += pink || cyan || violet;
        }
        for (double v : l) shot.luma += v / double(l.size());
        for (double v : l) shot.spread += std::abs(v - shot.luma) / double(l.size());
        shot.taken = true;
        SavePicture(shot.name);
    }
};

TEST_F(Stage2Gl, TheStageAndEachBossInItReadAsAPlace) {
    GameOptionsCurrent.orientation = 0;
    gGameScreenMode = 4;  // the whole screen is the field
    Shot waves{"stage2_waves.png"}, boss21{"stage2_boss21.png"}, boss22{"stage2_boss22.png"}, beams{"stage2_beams.png"};
    int fight21 = 0, fight22 = 0;
    RunResult r = Run(Entry, 40000, {}, [&](const RunResult&) {
        const int32_t p = Position();
        if (p == 1300 && !waves.taken) Picture(waves);
        if (Boss21 && St2BossState == 1 && ++fight21 == 1400) Picture(boss21);
        if (Boss22Record() && St2BossState == 2) {
            ++fight22;
            if (fight22 == 1300) Picture(boss22);
            if (fight22 > 1300 && p == 5420 && !beams.taken) Picture(beams);
        }
    });
    ASSERT_TRUE(gDone);
    for (const Shot* s : {&waves, &boss21, &boss22, &beams}) {
        ASSERT_TRUE(s->taken) << s->name;
        EXPECT_GT(s->spread, 4.0) << s->name;  // structure, not a flat wash of fog
        EXPECT_GT(s->luma, 30.0) << s->name;
        EXPECT_LT(s->luma, 225.0) << s->name;
    }
    EXPECT_GT(boss21.bullet, 1500) << "the boss's bullets over the scenery";
    EXPECT_GT(boss22.bullet, 800);
    EXPECT_GT(r.boss22.maxBullets, 20);
}

}  // namespace
