// BREXA's logic in process, without its graphics: the star pair at both tensions read from the
// shot pool, the special attack's balls (their count by type, the lock onto the part they
// touch and the return once the enemy is gone), movement held by the bomb and halved by the
// special, and the bomb's course: its length, invulnerability, the wolf's hits on a test enemy,
// a bomb whose wolf never came, and a cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "src/game/effect.h"
#include "src/game/jkbrex.h"
#include "src/game/particle.h"
#include "src/korun/vecmat.h"
#include "tests/enemy_fixture.h"

namespace {

using enemytest::EnemyWorld;

std::vector<int> gDamage;  // the damage of each hit the test enemy took
void CountingEnemy(TekiRecord*, int code) {
    if (code == TEKI_MSG_HIT) gDamage.push_back(TekiLastDamage);
}

class BrexaTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        EffectInit();
        ParticleInit();
        JikiBothPlaying = 0;
        gDamage.clear();
        s = &PlayerIn(0, 0, 0);
        s->chara = 2;
        s->bomb = 3;
        JkMessage(JkbrexDef, s, 1);
        JkbrexAttackReset(s);
        w = JkbrexWorkOf(s);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        JkbrexAttackCancel(s);
        JtamaPoolReset();
        JkMessage(JkbrexDef, s, 2);
        EffectSceneSweep();
        ParticleSceneSweep();
        JikiBothPlaying = 0;
        EnemyWorld::TearDown();
    }
    // One game frame of the ship with a request (-1: none) and the shot pool's step and sweep.
    void Frame(int request = 0) {
        JkAttack(JkbrexDef, s, request);
        JtamaUpdateAll();
        JtamaSweepAll();
    }
    static std::vector<JTAMA*> Shots(JtamaListHead& list) {
        std::vector<JTAMA*> out;
        for (JTAMA* t = list.next; t; t = t->next) out.push_back(t);
        return out;
    }
    // Holds shot for the special attack: 18 frames of holding, then n frames more.
    void HoldSpecial(int n) {
        s->shothold = 18;
        JkAttack(JkbrexDef, s, 2);
        for (int i = 1; i < n; ++i) {
            ++s->shothold;
            JkAttack(JkbrexDef, s, 2);
            JtamaUpdateAll();
            JtamaSweepAll();
        }
    }
    JikiSlotRecord* s = nullptr;
    JkbrexWork* w = nullptr;
};

TEST_F(BrexaTest, StarPairWeavesInOppositeSensesAndStraightens) {
    struct Case {
        int hightension, both;
        int power, radius, gap;
        uint32_t cue;
    } cases[] = {
        {0, 0, 25, 25, 3, JKBREX_CUE_SHOT},
        {1, 0, 40, 38, 2, JKBREX_CUE_SHOT_HIGH},
        {0, 1, 16, 25, 3, JKBREX_CUE_SHOT},
        {1, 1, 26, 38, 2, JKBREX_CUE_SHOT_HIGH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tension " << c.hightension << " both " << c.both);
        JtamaPoolReset();
        s->hightension = int16_t(c.hightension);
        JikiBothPlaying = c.both;
        s->x = 10 * 256;
        JkbrexShotFire(JkbrexDef, s);
        std::vector<JTAMA*> stars = Shots(JtamaList1);
        ASSERT_EQ(stars.size(), 2u);
        EXPECT_EQ(JtamaLiveCount[0], 2);
        EXPECT_EQ(s->burstgap, c.gap);
        EXPECT_EQ(enemytest::GameSoundLastId, c.cue);
        for (JTAMA* t : stars) {
            EXPECT_EQ(t->power, c.power);
            EXPECT_EQ(t->radius, c.radius);
            EXPECT_EQ(t->x, 10 * 256);
            EXPECT_EQ(t->y, 24 * 256);  // 24 pixels ahead
        }
        // Frame by frame the two swing to opposite sides of the line of fire while advancing;
        // within 32 frames the weave has closed to 3 pixels or less.
        int widest = 0;
        for (int f = 0; f < 40 && stars[0]->update && stars[1]->update; ++f) {
            JtamaUpdateAll();
            if (stars[0]->update == nullptr) break;
            const int a = stars[0]->x / 256 - 10, b = stars[1]->x / 256 - 10;
            EXPECT_EQ(a, -b) << f;
            EXPECT_EQ(stars[0]->y, stars[1]->y) << f;
            widest = std::max(widest, std::abs(a));
            if (f >= 32) {
                EXPECT_LE(std::abs(a), 3) << f;
            }
        }
        EXPECT_GT(widest, 60);
    }
}

TEST_F(BrexaTest, StarAdvancesItsForwardDistanceEachCycle) {
    JkbrexShotFire(JkbrexDef, s);
    JTAMA* t = Shots(JtamaList1)[0];
    // 512 / 34 frames make one cycle: after 16 steps the phase has wrapped once and the anchor
    // moved 304 pixels ahead.
    for (int f = 0; f < 16; ++f) JtamaUpdateAll();
    EXPECT_EQ(t->kind[6], 24 + 304);
    EXPECT_EQ(t->kind[2], 16 * 34 - 512);
}

TEST_F(BrexaTest, SpecialThrowsOutItsBallsOnItsTwentySecondFrameByType) {
    struct Case {
        int type, balls, cores, power0;
    } cases[] = {{0, 4, 1, 20}, {1, 7, 2, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        JkbrexAttackCancel(s);
        JtamaPoolReset();
        s->type = int16_t(c.type);
        HoldSpecial(21);
        EXPECT_EQ(s->attack, 1);
        EXPECT_TRUE(Shots(JtamaList2).empty()) << "no balls before the 22nd frame";
        HoldSpecial(1);
        ++s->shothold;
        JkAttack(JkbrexDef, s, 2);
        std::vector<JTAMA*> balls = Shots(JtamaList2);
        ASSERT_EQ(int(balls.size()), c.balls);
        int cores = 0;
        for (int i = 0; i < c.balls; ++i) {
            ASSERT_NE(w->ptball[i], nullptr);
            cores += w->ptball[i]->radius == 36;
        }
        EXPECT_EQ(cores, c.cores);
        EXPECT_EQ(w->ptball[0]->power, c.power0);
        // Letting go ends it: every ball freed, the entries cleared.
        s->shothold = 0;
        JkAttack(JkbrexDef, s, 0);
        EXPECT_EQ(s->attack, 0);
        EXPECT_TRUE(Shots(JtamaList2).empty());
        for (JTAMA* b : w->ptball) EXPECT_EQ(b, nullptr);
    }
}

TEST_F(BrexaTest, ReleasingBeforeTheBallsEndsTheSpecialWithNone) {
    HoldSpecial(10);
    s->shothold = 0;
    JkAttack(JkbrexDef, s, 0);
    EXPECT_EQ(s->attack, 0);
    for (int f = 0; f < 20; ++f) Frame();
    EXPECT_TRUE(Shots(JtamaList2).empty());
}

TEST_F(BrexaTest, BallLocksOntoThePartItTouchesAndReturnsWhenTheEnemyIsGone) {
    // Two parts straight ahead: the first in the middle ball's path, the second off to the side.
    TekiRecord* e = Enemy(0, 150 * 256, 20, 100000, 2);
    e->event = CountingEnemy;
    e->part(1)->x = 150 * 256;
    HoldSpecial(22);
    JTAMA* ball = w->ptball[0];
    ASSERT_NE(ball, nullptr);
    const JkbrexBall* b = static_cast<const JkbrexBall*>(ball->pwork);
    for (int f = 0; f < 60 && b->state != 2; ++f) {
        ++s->shothold;
        Frame(2);
    }
    ASSERT_EQ(b->state, 2);
    EXPECT_EQ(b->lockenemy, e);
    EXPECT_EQ(b->lockpart, 0);
    // Locked, it sits on the part and hits one frame in four.
    gDamage.clear();
    for (int f = 0; f < 40; ++f) {
        ++s->shothold;
        Frame(2);
        EXPECT_EQ(ball->x, e->part(0)->x);
        EXPECT_EQ(ball->y, e->part(0)->y);
    }
    // Every ball locked on the part hits it one frame in four (the side balls reach it too).
    int locked = 0;
    for (int i = 0; i < 3; ++i) locked += static_cast<const JkbrexBall*>(w->ptball[i]->pwork)->lockenemy == e;
    EXPECT_GE(locked, 1);
    EXPECT_EQ(gDamage.size(), size_t(10 * locked));
    for (int d : gDamage) EXPECT_EQ(d, 20);
    // The enemy's record goes: the lock is dropped and the ball is back in formation in 8 steps.
    TekiFree(e);
    ++s->shothold;
    Frame(2);
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(b->lockenemy, nullptr);
    for (int f = 0; f < 8; ++f) {
        ++s->shothold;
        Frame(2);
    }
    EXPECT_EQ(ball->x, s->x);
    EXPECT_EQ(ball->y, s->y + 220 * 256 + 9216);
}

TEST_F(BrexaTest, ALockIsDroppedWhenItsEnemyStopsBeingATarget) {
    struct Case {
        const char* what;
        void (*change)(TekiRecord*);  // made once a frame
        int frames;                   // the frames the lock still holds
    } cases[] = {
        {"dies", [](TekiRecord* e) { e->hp = 0; }, 0},
        {"loses its id", [](TekiRecord* e) { e->id = 0; }, 0},
        {"jumps 65 pixels", [](TekiRecord* e) { e->part(0)->x += 65 * 256; }, 0},
        // 40 pixels a frame, the ball following, from 150 past the field's end at 384.
        {"leaves the field", [](TekiRecord* e) { e->part(0)->y += 40 * 256; }, 6},
        {"turns its part off", [](TekiRecord* e) { e->part(0)->flags |= TEKI_PART_NOTARGET; }, 0},
        {"turns invulnerable", [](TekiRecord* e) { e->flags |= TEKI_FLAG_INVULNERABLE; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JkbrexAttackCancel(s);
        TekiListReset();
        JtamaPoolReset();
        TekiRecord* e = Enemy(0, 150 * 256, 20, 100000);
        HoldSpecial(22);
        JTAMA* ball = w->ptball[0];
        ASSERT_NE(ball, nullptr);
        const JkbrexBall* b = static_cast<const JkbrexBall*>(ball->pwork);
        for (int f = 0; f < 60 && b->state != 2; ++f) {
            ++s->shothold;
            Frame(2);
        }
        ASSERT_EQ(b->state, 2);
        ++s->shothold;
        Frame(2);  // the ball moves onto the part
        ASSERT_TRUE(JkbrexLockValid(ball, b));
        for (int f = 0; f < c.frames; ++f) {
            c.change(e);
            ++s->shothold;
            Frame(2);
            EXPECT_EQ(b->state, 2) << f;
        }
        c.change(e);
        ++s->shothold;
        Frame(2);
        EXPECT_EQ(b->state, 1);
        EXPECT_EQ(b->lockenemy, nullptr);
    }
}

TEST_F(BrexaTest, CoreBallsNeverLock) {
    TekiRecord* e = Enemy(0, 36 * 256, 30, 100000);
    HoldSpecial(30);
    const JkbrexBall* core = static_cast<const JkbrexBall*>(w->ptball[3]->pwork);
    EXPECT_EQ(core->lockenemy, nullptr);
    EXPECT_LT(e->hp, 100000) << "the core ball still hits";
}

TEST_F(BrexaTest, MovementIsHalvedByTheSpecialAndHeldByTheBomb) {
    struct Case {
        int attack;  // 0 none, 1 special, 2 bomb
        int bits;
        int32_t dx, dy;
    } cases[] = {
        {0, 8, 1331, 0}, {0, 5, -935, 935}, {1, 8, 665, 0}, {1, 6, -467, -467}, {2, 8, 0, 0}, {2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << " bits " << c.bits);
        s->x = s->y = 0;
        w->head.specialon = c.attack == 1;
        w->bombon = c.attack == 2;
        JkMove(JkbrexDef, s, c.bits);
        EXPECT_EQ(s->x, c.dx);
        EXPECT_EQ(s->y, c.dy);
    }
    w->head.specialon = w->bombon = 0;
}

// Runs the bomb from its request to its end; the frames it took (capped at 2000).
int BombFrames(JikiSlotRecord* s, std::vector<int>* invincible, std::vector<int>* collision) {
    JkAttack(JkbrexDef, s, 4);
    int frames = 1;
    while (s->attack == 2 && frames < 2000) {
        if (invincible) invincible->push_back(s->invincible);
        if (collision) collision->push_back(s->collision);
        JkAttack(JkbrexDef, s, 4);  // further bomb requests are ignored
        JtamaUpdateAll();
        JtamaSweepAll();
        ++frames;
    }
    return frames;
}

TEST_F(BrexaTest, BombSummonsHuntsRecallsAndTransformsBack) {
    TekiRecord* e = Enemy(60 * 256, 120 * 256, 30, 1000000);
    e->event = CountingEnemy;
    std::vector<int> invincible, collision;
    const int frames = BombFrames(s, &invincible, &collision);
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(s->bomb, 2) << "the stock is taken once";
    // 113 frames of summoning and 180 of hunting; the run back and 21 frames of transformation.
    EXPECT_GT(frames, 113 + 180 + 21);
    EXPECT_LT(frames, 113 + 180 + 21 + 120);
    for (int v : invincible) EXPECT_EQ(v, 32767);
    EXPECT_EQ(s->invincible, 60);
    EXPECT_EQ(BombActiveBits, 0u);
    // Not collidable from the summoning's 83rd frame until the transformation's 10th.
    ASSERT_GT(collision.size(), 100u);
    EXPECT_EQ(collision[80], 1);
    EXPECT_EQ(collision[84], 0);
    EXPECT_EQ(s->collision, 1);
    EXPECT_EQ(w->pwolf, nullptr);
    for (JTAMA* a : w->parea) EXPECT_EQ(a, nullptr);
    // The wolf and its damage areas hit for 22 each, and did hit.
    EXPECT_GE(gDamage.size(), 3u);
    for (int d : gDamage) EXPECT_EQ(d, 22);
}

TEST_F(BrexaTest, WithBothPlayersTheWolfHitsFor14AndItsAreasFor9) {
    JikiBothPlaying = 1;
    TekiRecord* e = Enemy(60 * 256, 120 * 256, 30, 1000000);
    e->event = CountingEnemy;
    BombFrames(s, nullptr, nullptr);
    ASSERT_FALSE(gDamage.empty());
    bool wolf = false, area = false;
    for (int d : gDamage) {
        EXPECT_TRUE(d == 14 || d == 9) << d;
        wolf |= d == 14;
        area |= d == 9;
    }
    EXPECT_TRUE(wolf && area);
}

TEST_F(BrexaTest, ABombWhoseWolfFoundNoShotStillEnds) {
    // Every node of the pool taken before the wolf is called: the hunt runs with no wolf, and
    // the recall has nothing to wait for.
    std::vector<JTAMA*> held;
    while (JTAMA* t = JtamaAlloc()) {
        t->message = enemytest::ShotMessage;
        held.push_back(t);
    }
    JkAttack(JkbrexDef, s, 4);
    int frames = 1;
    while (s->attack == 2 && frames < 2000) {
        JkAttack(JkbrexDef, s, 0);
        ++frames;
    }
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(frames, 113 + 180 + 1 + 21);
    EXPECT_EQ(s->invincible, 60);
    for (JTAMA* t : held) JtamaFree(t);
}

TEST_F(BrexaTest, CancelDuringTheBombBringsTheBodyBackAtOnce) {
    JkAttack(JkbrexDef, s, 4);
    for (int f = 0; f < 150; ++f) Frame();
    ASSERT_NE(w->pwolf, nullptr);
    EXPECT_EQ(s->collision, 0);
    JkMessage(JkbrexDef, s, 6);
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(w->pwolf, nullptr);
    EXPECT_EQ(s->collision, 1);
    EXPECT_EQ(s->invincible, 60);
    EXPECT_EQ(w->bombon, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_TRUE(Shots(JtamaList1).empty());
}

TEST(BrexaModelTurn, HeadingsAFullTurnApartTurnAlike) {
    KRQUATERNION a{}, b{};
    for (int h : {0, 77, 128, 300}) {
        JkbrexModelTurn(h, &a);
        JkbrexModelTurn(h + 512, &b);
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.z, b.z);
        EXPECT_FLOAT_EQ(a.w, b.w);
        EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w, 1.0f, 1e-3f);
    }
}

}  // namespace
