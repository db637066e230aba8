// BOSKE (row 6) in process, without its graphics: the shot volley and its cap, movement, the
// bomb's course against an enemy of known hit points, and the familiar's orbs from summoning
// to their bursts.
#include "src/game/jkbosk.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/game/effect.h"
#include "src/game/particle.h"
#include "tests/enemy_fixture.h"

namespace {

// Each test starts with a row 6 ship at x 0, 200 pixels below the origin, with three bombs left
// and a work record made by its definition's message 1. Positions and speeds count 256 to the
// pixel. The tests drive the ship through JkAttack, JkMove and JkMessage, then read the result in
// the slot record, the work record and the shot lists.
class Jkbosk : public enemytest::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        EffectInit();
        ParticleInit();
        // These globals outlive a test, so they are cleared here and again in TearDown. A leftover
        // JikiBothPlaying would change the shot powers the tests expect.
        JikiBothPlaying = 0;
        JikiSlowMotion = 0;
        s = &PlayerIn(0, 0, -200 * 256);
        s->chara = 6;
        s->bomb = 3;
        // Message 1 has to come before JkboskWorkOf, since the test expects it to have filled
        // s->pwork.
        JkMessage(JkboskDef, s, 1);
        ASSERT_NE(s->pwork, nullptr);
        w = JkboskWorkOf(s);
        s->burstgap = 3;
    }
    void TearDown() override {
        // The ship's attack is ended first, while its work record and shots still exist. The shot
        // pool and the scenes are cleared after that.
        JkboskAttackCancel(s);
        JkMessage(JkboskDef, s, 2);
        JtamaPoolReset();
        EffectSceneSweep();
        ParticleSceneSweep();
        JikiBothPlaying = 0;
        JikiSlowMotion = 0;
        EnemyWorld::TearDown();
    }
    // One game frame of the player's attack and of every player shot.
    void Frame(int request) {
        // The attack runs before the shots, so a shot made by this request takes its first step in
        // the same frame. No sweep is called here, so a test that needs a hit calls JtamaSweepAll
        // itself.
        JkAttack(JkboskDef, s, request);
        JtamaUpdateAll();
    }
    std::vector<JTAMA*> Orbs() const {
        std::vector<JTAMA*> out;
        // The familiar is in the same list as its orbs and is told apart only by its pointer. Once
        // ptamatesvin is null, whatever is left in the list is returned.
        for (JTAMA* t = JtamaList2.next; t; t = t->next)
            if (w && t != w->ptamatesvin) out.push_back(t);
        return out;
    }
    JikiSlotRecord* s = nullptr;
    // Stays null if the ASSERT in SetUp fails, which returns before w is set.
    JkboskWork* w = nullptr;
};

TEST_F(Jkbosk, OneStraightShotAVolleyByTensionAndPlayerCount) {
    // With both players in play the power falls to two thirds, rounded down: 35 gives 23 and 20
    // gives 13. The speeds 7680 and 10240 are 30 and 40 pixels a frame.
    struct Case {
        int high, both;
        int power, radius, speed, burstgap;
        bool pierce;
        uint32_t cue;
    } cases[] = {
        {0, 0, 35, 32, 7680, 2, false, 12550},
        {1, 0, 20, 48, 10240, 1, true, 20749},
        {0, 1, 23, 32, 7680, 2, false, 12550},
        {1, 1, 13, 48, 10240, 1, true, 20749},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high * 2 + c.both);
        // Emptying the pool makes the list head this case's shot and lets the live count start
        // from zero.
        JtamaPoolReset();
        s->hightension = int16_t(c.high);
        JikiBothPlaying = c.both;
        s->x = 40 * 256;
        JkboskShotFire(JkboskDef, s);
        ASSERT_NE(JtamaList1.next, nullptr);
        JTAMA* t = JtamaList1.next;
        EXPECT_EQ(t->next, nullptr) << "one shot a volley";
        EXPECT_EQ(JtamaLiveCount[0], 1);
        EXPECT_EQ(t->power, c.power);
        EXPECT_EQ(t->radius, c.radius);
        EXPECT_EQ(bool(t->flags & JTAMA_FLAG_PIERCE), c.pierce);
        EXPECT_EQ(s->burstgap, c.burstgap);
        EXPECT_EQ(enemytest::GameSoundLastId, c.cue);
        JtamaUpdateAll();  // a frame later: straight ahead by its speed, from the ship
        EXPECT_EQ(t->x, 40 * 256);
        EXPECT_EQ(t->y, -200 * 256 + c.speed);
    }
}

TEST_F(Jkbosk, TheCapCountsEveryLiveShotAgainstSevenPlusTheLiveOrbs) {
    // Three live orbs put the cap at 7 + 3 = 10, so a volley goes out with 9 shots live and is
    // refused with 10. The count is set by hand and the list stays empty, so a list head can only
    // be the new shot.
    w->familiarshots = 3;
    for (int live : {9, 10}) {
        SCOPED_TRACE(live);
        JtamaPoolReset();
        JtamaLiveCount[0] = live;
        s->burstgap = 3;
        enemytest::GameSoundCalls = 0;
        JkboskShotFire(JkboskDef, s);
        const bool fired = live < 10;
        EXPECT_EQ(JtamaList1.next != nullptr, fired);
        EXPECT_EQ(s->burstgap, fired ? 2 : 3) << "a refused volley keeps the gap";
        EXPECT_EQ(enemytest::GameSoundCalls, fired ? 1 : 0);
    }
}

TEST_F(Jkbosk, TheShipIsFastAndSlowsToFourSeventhsWhileTheSpecialRuns) {
    // Bit 1 moves up the field, 2 down, 4 left and 8 right, so 9 is up and right. The slowed steps
    // are cut to whole units: 1536 * 4 / 7 gives 877 and 1089 * 4 / 7 gives 622.
    struct Case {
        int bits, special;
        int32_t dx, dy;
    } cases[] = {{1, 0, 0, 1536}, {4, 0, -1536, 0}, {9, 0, 1089, 1089}, {1, 1, 0, 877}, {6, 1, -622, -622}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits * 2 + c.special);
        s->x = s->y = 0;
        w->head.specialon = c.special;
        JkMove(JkboskDef, s, c.bits);
        EXPECT_EQ(s->x, c.dx);
        EXPECT_EQ(s->y, c.dy);
    }
}

TEST_F(Jkbosk, TheBombSpinsItsHitShotFromFrame51UntilFrame300InsideItsInvulnerability) {
    // The hit points must outlast the whole bomb: 25 a sweep over fewer than 400 frames takes
    // under 10000.
    TekiRecord* e = Enemy(s->x, s->y + 40 * 256, 16, 100000);
    JikiSlowMotion = 2;  // the other player's slow-down stays through the bomb
    JkAttack(JkboskDef, s, 4);
    ASSERT_EQ(s->attack, 2);
    ASSERT_NE(w->pbombshot, nullptr);
    EXPECT_EQ(s->bomb, 2);
    EXPECT_EQ(s->invincible, JKBOSK_BOMB_INVINCIBLE);
    EXPECT_EQ(BombActiveBits, 1u);
    EXPECT_EQ(w->pbombshot->radius, 64);
    // The request above was already the bomb's first frame, so the count starts at 1. Sweeping
    // before the next step keeps each hit on the frame it is counted under.
    int frames = 1, firstHit = 0;
    while (s->attack == 2 && frames < 400) {
        const int32_t hp = e->hp;
        JtamaSweepAll();
        if (e->hp < hp) {
            EXPECT_EQ(hp - e->hp, 25) << "every sweep, no cooldown: frame " << frames;
            if (!firstHit) firstHit = frames;
        }
        if (frames == 51) {
            // The bomb adds 1 to the 2 already there, and its end takes only that 1 away again.
            EXPECT_EQ(JikiSlowMotion, 3);
        }
        --s->invincible;  // as the collision step counts it
        JkAttack(JkboskDef, s, 0);
        ++frames;
    }
    EXPECT_EQ(frames, JKBOSK_BOMB_FRAMES);
    EXPECT_EQ(firstHit, 51) << "the hit shot collides from the bomb's 51st frame on";
    EXPECT_GT(s->invincible, 0) << "the invulnerability outlasts the bomb";
    EXPECT_EQ(w->pbombshot, nullptr);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_EQ(JikiSlowMotion, 2);
    // Two players: the hit shot's power; a cancel ends a bomb at once with every slow-down.
    JikiBothPlaying = 1;
    JkAttack(JkboskDef, s, 4);
    ASSERT_NE(w->pbombshot, nullptr);
    EXPECT_EQ(w->pbombshot->power, 16);
    // The first request and these 60 make 61 frames, past the 51st, where the slow-down begins.
    for (int f = 0; f < 60; ++f) JkAttack(JkboskDef, s, 0);
    EXPECT_EQ(JikiSlowMotion, 3);
    JkMessage(JkboskDef, s, 6);
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(JikiSlowMotion, 0);
    EXPECT_EQ(JtamaList1.next, nullptr);
}

TEST_F(Jkbosk, TheBombDiscGrowsThenFlashes) {
    struct Case {
        // The disc reaches radius 128 and full shade at 41, then widens far faster, to 640 at 45
        // and 960 at 50. It is gone at 51, the frame on which the hit shot starts to collide.
        int timer, radius, shade;
    } cases[] = {{1, 2, 6}, {20, 62, 124}, {40, 124, 248}, {41, 128, 255}, {45, 640, 255}, {50, 960, 255}, {51, 0, 0}};
    for (const Case& c : cases) {
        int r, shade;
        JkboskBombDisc(c.timer, &r, &shade);
        EXPECT_EQ(r, c.radius) << c.timer;
        EXPECT_EQ(shade, c.shade) << c.timer;
    }
}

TEST_F(Jkbosk, TheFamiliarLetsOutTwelveOrbsThatFlyOffAndBurstForSixtyFrames) {
    s->type = 1;  // the orbs drift slowly: they burst inside the field
    Frame(2);
    ASSERT_EQ(s->attack, 1);
    ASSERT_NE(w->ptamatesvin, nullptr);
    EXPECT_FALSE(w->ptamatesvin->flags & JTAMA_FLAG_COLLIDE) << "the familiar never collides";
    std::vector<int> orbFrames;
    for (int f = 2; f <= 120; ++f) {
        const int before = w->familiarfired;
        Frame(2);
        if (w->familiarfired > before) orbFrames.push_back(f);
    }
    // Eleven gaps for twelve orbs, 43 frames from first to last. Holding on to frame 120 shows
    // that no thirteenth follows.
    const std::vector<int> gaps = {5, 5, 5, 4, 4, 4, 4, 3, 3, 3, 3};
    ASSERT_EQ(orbFrames.size(), 12u);
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_EQ(orbFrames[i + 1] - orbFrames[i], gaps[i]) << i;
    EXPECT_EQ(w->familiarshots, 12);
    for (JTAMA* o : Orbs()) {
        EXPECT_EQ(o->power, 11);
        EXPECT_FALSE(o->flags & JTAMA_FLAG_COLLIDE) << "hovering orbs do not collide";
    }
    // Releasing: the orbs launch, fly 150..180 frames, then burst for 60 frames each.
    Frame(0);
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(w->head.specialon, 0);
    JTAMA* orb = Orbs().front();
    auto* o = static_cast<JkboskOrb*>(orb->pwork);
    // Frames whose step left the orb flying, and those that ran its burst (the last frees it).
    int flight = 0, burst = 0;
    for (int f = 0; f < 400 && w->familiarshots > 0; ++f) {
        // The phase is read before the step because the frame that frees the orb leaves no work
        // record to read it from afterwards.
        const int before = o ? o->orbphase : -1;
        Frame(0);
        // A changed pwork means the orb was freed in this step. The old pointer is compared but
        // not read, then dropped so that a reused shot is not counted.
        if (o && orb->pwork != o) {
            burst += before == 2;
            o = nullptr;
        } else if (o) {
            flight += o->orbphase == 1;
            burst += o->orbphase == 2;
        }
    }
    EXPECT_GE(flight, 150 - 1) << "150..180 frames counted from the launch frame's step";
    EXPECT_LE(flight, 180 - 1);
    EXPECT_EQ(burst, JKBOSK_BURST_FRAMES);
    EXPECT_EQ(w->familiarshots, 0);
    EXPECT_EQ(w->ptamatesvin, nullptr) << "the familiar has left";
}

TEST_F(Jkbosk, AnOrbHitInFlightBurstsOnItsNextFrameWithItsRadius64Blast) {
    // Holding only until the first orb is out leaves a single orb, so front() below can be no
    // other.
    Frame(2);
    while (w->familiarfired < 1) Frame(2);
    Frame(0);
    Frame(0);  // launched and flying
    JTAMA* orb = Orbs().front();
    auto* o = static_cast<JkboskOrb*>(orb->pwork);
    ASSERT_EQ(o->orbphase, 1);
    TekiRecord* e = Enemy(orb->x, orb->y, 8, 100000);
    JtamaSweepAll();
    EXPECT_LT(e->hp, 100000);
    // The hit only clears the timer. The change to the burst, with its wider radius, comes with
    // the orb's own next step.
    EXPECT_EQ(o->timer, 0);
    Frame(0);
    EXPECT_EQ(o->orbphase, 2);
    EXPECT_EQ(orb->radius, 64);
    // The blast collides on the frames of an odd timer only.
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(bool(orb->flags & JTAMA_FLAG_COLLIDE), bool(o->timer & 1)) << o->timer;
        Frame(0);
    }
}

TEST_F(Jkbosk, AReleaseBeforeTheFirstOrbVanishesAtOnceAndANewSummonWaits) {
    // Eleven held frames in all, which end before the familiar has made an orb.
    Frame(2);
    for (int f = 0; f < 10; ++f) Frame(2);
    Frame(0);
    ASSERT_NE(w->ptamatesvin, nullptr);
    const auto* fam = static_cast<JkboskFamiliar*>(w->ptamatesvin->pwork);
    EXPECT_EQ(fam->state, 3) << "no orb made: straight to vanishing";
    Frame(2);
    EXPECT_EQ(s->attack, 0) << "a second summon is refused while the first familiar is there";
    int frames = 2;  // the release frame and the refused one
    while (w->ptamatesvin && frames < 30) {
        Frame(0);
        ++frames;
    }
    EXPECT_EQ(frames, 14) << "vanishing takes 14 frames from the release";
    Frame(2);
    EXPECT_EQ(s->attack, 1);
}

TEST_F(Jkbosk, ABombRequestDuringTheSpecialNeedsABombLeft) {
    Frame(2);
    ASSERT_EQ(s->attack, 1);
    // The same request is made twice with only the bomb count changed, so the count alone decides
    // whether the special gives way.
    s->bomb = 0;
    Frame(4);
    EXPECT_EQ(s->attack, 1) << "no bombs: the special runs on";
    s->bomb = 1;
    Frame(4);
    EXPECT_EQ(s->attack, 2) << "the special ends and the bomb starts the same frame";
    EXPECT_EQ(w->specialover, 1);
    EXPECT_EQ(w->head.specialon, 0);
}

// A hit (message 3) and a stage's end (message 6) both cancel the attack this way first.
TEST_F(Jkbosk, ACancelDuringTheSpecialFlashesAndFreesTheFamiliarAndEveryOrbAtOnce) {
    Frame(2);
    while (w->familiarfired < 3) Frame(2);
    // Counted just before the message, with no frame run in between, so the one extra effect and
    // the freed shots are the message's own doing.
    const int effects = EffectActiveCount();
    JkMessage(JkboskDef, s, 6);
    EXPECT_EQ(s->attack, 0);
    EXPECT_EQ(EffectActiveCount(), effects + 1) << "the end flash";
    EXPECT_EQ(w->ptamatesvin, nullptr);
    EXPECT_EQ(JtamaList2.next, nullptr);
    EXPECT_EQ(w->familiarshots, 0);
    // The volley cap reads this count, so shots left in it after a cancel would hold back later
    // volleys.
    EXPECT_EQ(JtamaLiveCount[0], 0);
}

}  // namespace
