// Stage 3's puzzle mid-boss on the built media, in a small world that stands in for the stage
// task (every frame the hit flashes, the boss time limit, every object and the bullet sweep):
// the deal-in and landing, the hit rule of the three kinds, the row clear of one kind, the
// floor moves, the win at 168 (126 on EASY) blocks, the time-out and the orb dismissal.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/particle.h"
#include "src/korun/krfile.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/st3/puzzle.h"
#include "tests/boss_world.h"

namespace {

class PuzzleWorld : public enemytest::BossWorld {
protected:
    void SetUp() override {
        WorldSetUp({KAR_ST3_RS});
        GameOverFlag = 0;  // the puzzle's sounds are listened to: a game over would mute them
        St3BossDone = 0;
        sounds.clear();
        GameSoundTap = [](uint32_t id) { sounds.push_back(id); };
    }
    void TearDown() override {
        GameMode = GAMEMODE_NORMAL;
        BossWorld::TearDown();
    }
    // Creates the boss and runs it until the fight is active.
    PuzzleBoard* Fight() {
        boss = PuzzleBossCreate();
        EXPECT_NE(boss, nullptr);
        PuzzleBoard* b = PuzzleBoardOf(boss);
        EXPECT_NE(b, nullptr);
        EXPECT_TRUE(RunUntil([b] { return b->active == 1; }, 2000));
        return b;
    }
    // A hit on the block as the shot test (or a bomb, shot null) delivers it.
    void Hit(TekiRecord* e, int damage, uint16_t shotFlags, bool area = false) {
        JTAMA* shot = area ? nullptr : Shot(e->part(0)->x, e->part(0)->y, 4, damage, uint16_t(JTAMA_FLAG_COLLIDE | shotFlags));
        HitContext = {};
        HitContext.kind = area ? HIT_KIND_AREA : HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.shot = shot;
        HitContext.enemy = e;
        HitContext.part = e->part(0);
        HitContext.struck = HIT_STRUCK_PART;
        TekiDamage(e, damage);
    }
    static PuzzleBlock* BlockAt(PuzzleBoard* b, int column, int row) {
        TekiRecord* t = b->block(column, row);
        return t ? static_cast<PuzzleBlock*>(t->work) : nullptr;
    }
    static bool Heard(uint32_t id) {
        for (uint32_t s : sounds)
            if (s == id) return true;
        return false;
    }
    void ExpectFightClosed() {
        EXPECT_EQ(St3BossDone, 1);
        EXPECT_EQ(GameBossEndCount, 1);
        EXPECT_EQ(GameBossTimerRun, 0);
        EXPECT_TRUE(HudBossGaugeAbsent());
        EXPECT_EQ(HudTimerState, 2);
        EXPECT_EQ(TamaLiveCount, 0);
        EXPECT_EQ(TekiList, nullptr);
        EXPECT_EQ(PuzzleBossRecord, nullptr);
        EXPECT_EQ(PuzzleGridRecord, nullptr);
        EXPECT_EQ(PuzzleDirectorRecord, nullptr);
        EffectSceneSweep();
        EXPECT_EQ(TextureUses(), baseline);
    }
    static inline std::vector<uint32_t> sounds;
    TekiRecord* boss = nullptr;
};

TEST(PuzzleRules, TheDealTablesAndTheBoardGeometry) {
    // Both tables end with two rows of the unbreakable kind; EASY row 32 is three of kind 3, as
    // the table gives it (it clears as it lands, like rows 40 and 41).
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(PuzzleDealKind(false, 40, c), 3);
        EXPECT_EQ(PuzzleDealKind(false, 41, c), 3);
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(PuzzleDealKind(true, 32, c), 3) << c;
        EXPECT_EQ(PuzzleDealKind(true, 41, c), 3);
    }
    // The EASY rows of one kind (7, 17, 18, 34) and the first deals (white, white, red).
    for (int k : {7, 17, 18, 34})
        EXPECT_TRUE(PuzzleDealKind(true, k, 0) == PuzzleDealKind(true, k, 1) &&
                    PuzzleDealKind(true, k, 1) == PuzzleDealKind(true, k, 2))
            << k;
    EXPECT_EQ(PuzzleDealKind(true, 0, 0), 1);
    EXPECT_EQ(PuzzleDealKind(true, 0, 2), 2);
    EXPECT_EQ(PuzzleDealKind(false, 42, 0), 0);
    EXPECT_EQ(PuzzleDealKind(true, 0, 3), 0);
    GameMode = GAMEMODE_EASY;
    EXPECT_EQ(PuzzleGeometryNow().columns, 3);
    EXPECT_EQ(PuzzleGeometryNow().floorStart, 2);
    GameMode = GAMEMODE_NORMAL;
    EXPECT_EQ(PuzzleGeometryNow().columns, 4);
    EXPECT_EQ(PuzzleGeometryNow().floorLast, 7);
}

TEST(PuzzleRules, ARowClearsOnlyWhenEveryColumnHoldsOneKind) {
    struct Row {
        int columns;
        int kinds[4];
        bool clears;
    };
    const Row rows[] = {
        {4, {1, 1, 1, 1}, true},  {4, {2, 2, 2, 2}, true},  {4, {3, 3, 3, 3}, true},  // the unbreakable kind too
        {4, {1, 1, 2, 1}, false}, {4, {1, 1, 1, 0}, false}, {4, {0, 0, 0, 0}, false},
        {4, {4, 4, 4, 4}, false},  // already being cleared
        {3, {2, 2, 2, 1}, true},   // EASY: the fourth column does not exist
        {3, {3, 3, 1, 3}, false},
    };
    for (const Row& r : rows) {
        PuzzleBoard b{};
        b.columns = r.columns;
        for (int i = 0; i < 4; ++i) b.kind(i, 5) = r.kinds[i];
        EXPECT_EQ(PuzzleRowsComplete(&b), r.clears ? 1u << 5 : 0u) << r.kinds[0] << r.kinds[1] << r.kinds[2] << r.kinds[3];
    }
    PuzzleBoard b{};
    b.columns = 4;
    for (int i = 0; i < 4; ++i) b.kind(i, 0) = 1;  // the entry row is never examined
    EXPECT_EQ(PuzzleRowsComplete(&b), 0u);
}

TEST_F(PuzzleWorld, TheDealFillsEachColumnFromTheFloorUpAndLands) {
    PuzzleBoard* b = Fight();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->total, 168);
    EXPECT_EQ(boss->hp, 168);
    EXPECT_EQ(b->floorRow, 4);
    // Every column rests on the floor row with deal k in row 4 - k, then the entry row holds the
    // next block; the first rows [1 1 2 2] do not clear.
    ASSERT_TRUE(RunUntil([b] {
        for (int i = 0; i < 4; ++i)
            for (int r = 1; r <= 4; ++r) {
                PuzzleBlock* w = BlockAt(b, i, r);
                if (!w || w->drop) return false;
            }
        return true;
    }, 600));
    for (int i = 0; i < 4; ++i)
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(b->kind(i, r), PuzzleDealKind(false, 4 - r, i)) << i << "," << r;
    EXPECT_EQ(boss->hp, 168);
    EXPECT_EQ(HudBossGaugeValue, 168);
    EXPECT_TRUE(Heard(PUZZLE_SOUND_LAND));
    // A resting block sits on its cell's centre.
    PuzzleBlock* w = BlockAt(b, 1, 4);
    EXPECT_EQ(b->block(1, 4)->part(0)->x, -50 * 256);
    EXPECT_EQ(b->block(1, 4)->part(0)->y, (430 - 88 * 4) * 256);
    EXPECT_EQ(w->hp, GameHpScale(150));
}

TEST_F(PuzzleWorld, EachKindYieldsOnlyToItsOwnShot) {
    PuzzleBoard* b = Fight();
    ASSERT_TRUE(RunUntil([b] { return BlockAt(b, 0, 4) && BlockAt(b, 2, 4) && !BlockAt(b, 0, 4)->drop; }, 600));
    struct Case {
        int column;          // kind 1 in columns 0-1, kind 2 in 2-3 (row 4)
        uint16_t shotFlags;  // 0 plain, 0x4 / 0x8 special, 0x20 never spent
        bool area;
        bool taken;
        bool refusedSound;
    };
    const Case cases[] = {
        {0, JTAMA_FLAG_SPECIAL_A, false, false, true}, {2, 0, false, false, true},  // wrong kind: 0x3501
        {0, 0x20, false, false, false},                {0, 0, true, false, false},  // 0x20 and bombs: silent
        {0, 0, false, true, false},                    {2, JTAMA_FLAG_SPECIAL_B, false, true, false},
    };
    for (const Case& c : cases) {
        PuzzleBlock* w = BlockAt(b, c.column, 4);
        ASSERT_NE(w, nullptr);
        const int hp = w->hp;
        sounds.clear();
        Hit(b->block(c.column, 4), 5, c.shotFlags, c.area);
        EXPECT_EQ(w->hp, c.taken ? hp - 5 : hp) << c.column << " " << c.shotFlags;
        EXPECT_EQ(Heard(PUZZLE_SOUND_REFUSED), c.refusedSound) << c.column << " " << c.shotFlags;
    }
    // A block at exactly 0 survives; the next damaging hit destroys it for 20000.
    PuzzleBlock* w = BlockAt(b, 0, 4);
    TekiRecord* t = b->block(0, 4);
    Hit(t, w->hp, 0);
    EXPECT_EQ(w->hp, 0);
    EXPECT_NE(t->id, 0);
    Hit(t, 1, 0);
    EXPECT_EQ(t->id, 0);
    EXPECT_EQ(JikiCalls.lastScore, 20000);
    Frame();  // freed: the gauge falls by one and the column above moves down
    EXPECT_EQ(boss->hp, 167);
    EXPECT_EQ(HudBossGaugeValue, 167);
    // The unbreakable kind takes nothing, silently.
    b->kind(3, 4) = 3;
    static_cast<PuzzleBlock*>(b->block(3, 4)->work)->kind = 3;
    sounds.clear();
    Hit(b->block(3, 4), 5, 0);
    EXPECT_FALSE(Heard(PUZZLE_SOUND_REFUSED));
}

TEST_F(PuzzleWorld, AShotBeforeTheFightIsRefused) {
    boss = PuzzleBossCreate();
    PuzzleBoard* b = PuzzleBoardOf(boss);
    ASSERT_TRUE(RunUntil([b] { return BlockAt(b, 0, 1) != nullptr; }, 400));
    EXPECT_EQ(b->active, 0);
    PuzzleBlock* w = BlockAt(b, 0, 1);
    const int hp = w->hp;
    sounds.clear();
    Hit(b->block(0, 1), 5, 0);
    EXPECT_EQ(w->hp, hp);
    EXPECT_TRUE(Heard(PUZZLE_SOUND_REFUSED));
}

TEST_F(PuzzleWorld, ARowOfOneKindClearsForScoreItemsAndSilence) {
    PuzzleBoard* b = Fight();
    ASSERT_TRUE(RunUntil([b] {
        for (int i = 0; i < 4; ++i)
            if (!BlockAt(b, i, 4) || BlockAt(b, i, 4)->drop) return false;
        return true;
    }, 600));
    // Row 4 becomes all white; the rows are examined at the next landing.
    for (int i = 2; i < 4; ++i) {
        b->kind(i, 4) = 1;
        BlockAt(b, i, 4)->kind = 1;
    }
    PuzzleLandingMemory = 100;
    sounds.clear();
    Frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->kind(i, 4), PUZZLE_KIND_CLEARING);
        EXPECT_EQ(BlockAt(b, i, 4)->clearDelay, 2 * i + 2);
        EXPECT_EQ(BlockAt(b, i, 4)->items, 8);
    }
    EXPECT_TRUE(Heard(PUZZLE_SOUND_LAND_SHORT));
    EXPECT_TRUE(Heard(PUZZLE_SOUND_CLEAR));
    // Brighten 31 frames, wait 2i + 2, burst: 100000 a block, 16 quiet frames a block.
    const int hpBefore = boss->hp;
    ASSERT_TRUE(RunUntil([&] { return boss->hp == hpBefore - 4; }, 80));
    EXPECT_EQ(JikiCalls.lastScore, 100000);
    EXPECT_GE(b->quiet, 64 - 12);  // 16 a block, less the frames between the four bursts
    EXPECT_LE(b->quiet, 64);
    EXPECT_EQ(HudBossGaugeValue, hpBefore - 4);
    // The blocks above fall into the cleared row.
    ASSERT_TRUE(RunUntil([b] { return BlockAt(b, 0, 4) && BlockAt(b, 0, 4)->drop == 0; }, 100));
}

TEST_F(PuzzleWorld, TheFloorMovesAfterTheWarningAndEveryBlockFallsARow) {
    PuzzleBoard* b = Fight();
    ASSERT_TRUE(RunUntil([b] { return BlockAt(b, 0, 4) && BlockAt(b, 0, 4)->drop == 0; }, 600));
    struct Step {
        int timer, floor;
        bool shaking;
    };
    const Step steps[] = {{7321, 4, false}, {7320, 4, true}, {7200, 5, false}, {5520, 5, true},
                          {5400, 6, false}, {3720, 6, true}, {3600, 7, false}, {100, 7, false}};
    for (const Step& s : steps) {
        GameBossTimer = s.timer + 1;  // the frame's step takes one off first
        sounds.clear();
        Frame();
        EXPECT_EQ(b->floorRow, s.floor) << s.timer;
        EXPECT_EQ(EffectUser<PuzzleShakeUser>(PuzzleShakeRecord)->on, s.shaking ? 1 : 0) << s.timer;
        if (s.shaking) { EXPECT_TRUE(Heard(PUZZLE_SOUND_WARNING)) << s.timer; }
    }
    // With the floor at row 7 the first column settles three rows lower.
    ASSERT_TRUE(RunUntil([b] { return BlockAt(b, 0, 7) && BlockAt(b, 0, 7)->drop == 0; }, 300));
}

TEST_F(PuzzleWorld, EasyGrowsTwiceAndWinsAt126) {
    GameMode = GAMEMODE_EASY;
    PuzzleBoard* b = Fight();
    EXPECT_EQ(b->total, 126);
    EXPECT_EQ(b->columns, 3);
    EXPECT_EQ(b->step, 7);
    struct Step {
        int timer, floor;
        bool shaking;
    };
    const Step steps[] = {{6721, 2, false}, {6720, 2, true}, {6600, 3, false}, {4320, 3, true}, {4200, 4, false}};
    for (const Step& s : steps) {
        GameBossTimer = s.timer + 1;  // the frame's step takes one off first
        Frame();
        EXPECT_EQ(b->floorRow, s.floor) << s.timer;
        EXPECT_EQ(EffectUser<PuzzleShakeUser>(PuzzleShakeRecord)->on, s.shaking ? 1 : 0) << s.timer;
    }
    EXPECT_EQ(b->step, 11);  // no third growth on EASY
    // All blocks gone: the fight ends as won (no burst), and the boss finishes cleanly.
    boss->hp = 0;
    GameBossTimer = 3000;
    Frame();
    EXPECT_EQ(b->state, PuzzleBossFinish);
    EXPECT_EQ(GameBossEndCount, 1);
    EXPECT_FALSE(Heard(PUZZLE_SOUND_TIMEUP));
}

TEST_F(PuzzleWorld, TheTimeOutBurstsEveryBlockAndEndsCleanly) {
    PuzzleBoard* b = Fight();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(RunUntil([] { return St3BossDone != 0; }, PUZZLE_TIME_LIMIT + 2000));
    EXPECT_GT(frames, PUZZLE_TIME_LIMIT + 150);
    EXPECT_EQ(GameBossTimer, 0);
    EXPECT_EQ(JikiCalls.scoreCalls, 0);  // the burst blocks score nothing
    EXPECT_TRUE(Heard(PUZZLE_SOUND_TIMEUP));
    Frame();
    ExpectFightClosed();
}

TEST_F(PuzzleWorld, DismissingAnOrbNeverStepsItIntoAWrongState) {
    // An orb appearing, settling or active is dismissed; one already sinking stays as it is.
    for (int state : {0, 1, 2, 3, 4, 5, 6}) {
        EffectRecord* orb = PuzzleOrbCreate(0, 0, 0, 0);
        ASSERT_NE(orb, nullptr);
        PuzzleOrbUser* o = EffectUser<PuzzleOrbUser>(orb);
        o->state = state;
        PuzzleOrbDismiss(orb);
        EXPECT_EQ(o->state, state < 3 ? 3 : state) << state;
        EffectKill(orb);
    }
    PuzzleOrbDismiss(nullptr);
    // The director dismisses a line-up that has only just appeared and still removes itself.
    PuzzleOrbCount = 0;
    GameBossTimer = PUZZLE_TIME_LIMIT;
    EffectRecord* d = PuzzleOrbDirectorCreate();
    ASSERT_NE(d, nullptr);
    Frame();  // the starting pair
    EXPECT_EQ(PuzzleOrbCount, 2);
    GameBossTimer = 100;  // the late arrivals: all five
    Frame();
    EXPECT_EQ(PuzzleOrbCount, 5);
    PuzzleDirectorStateSet(8);
    ASSERT_TRUE(RunUntil([] { return PuzzleOrbCount < 0; }, 1000));
    EXPECT_EQ(PuzzleDirectorRecord, nullptr);
    EffectSceneSweep();
    EXPECT_EQ(EffectActiveCount(), 0);
}

}  // namespace
