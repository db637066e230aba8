// DRU in process, without its media: the straight pair and the missile volley by tension read
// from the shot pool, the missile reload and homing, the blades' growth, collision frames and
// steering (the fan and the wings), and the bomb's course, its rockets and its damage against an
// enemy with known hit points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jkchar.h"
#include "src/game/jkdrux.h"
#include "src/game/particle.h"
#include "src/korun/krpad.h"
#include "tests/enemy_fixture.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

using enemytest::EnemyWorld;

// The damage of each hit an enemy takes (its message 3 sees the damage about to apply).
std::vector<int> gHits;
void CountHits(TekiRecord*, int code) {
    if (code == TEKI_MSG_HIT) gHits.push_back(TekiLastDamage);
}

class Jkdrux : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        EffectInit();
        ParticleInit();
        std::memset(GameInput, 0, sizeof GameInput);
        JikiBothPlaying = 0;
        JkdruxSwingLast = 0;
        gHits.clear();
        Ship(0);
        asserts = krAssertCount;
    }
    void TearDown() override {
        EXPECT_EQ(krAssertCount, asserts) << "no soft assertion";
        JtamaPoolReset();
        JikiWorkFree(&JikiSlot[0]);
        EffectSceneSweep();
        ParticleSceneSweep();
        JikiBothPlaying = 0;
        std::memset(GameInput, 0, sizeof GameInput);
        TextureTableInit();
        gD3DDevice->Release();
        gD3DDevice = nullptr;
        EnemyWorld::TearDown();
    }
    // Slot 0 as DRU of the type, in play at the bottom middle, its work block made and reset.
    JikiSlotRecord& Ship(int type) {
        JikiSlotRecord& s = PlayerIn(0, 0, -40960);
        JikiWorkFree(&s);
        s.chara = 4;
        s.type = int16_t(type);
        s.bomb = 3;
        s.archive = -1;
        JkMessage(JkdruxDef, &s, 1);
        JkdruxAttackReset(&s);
        return s;
    }
    JikiSlotRecord& S() { return JikiSlot[0]; }
    unsigned asserts = 0;
    JkdruxWork* Work() { return JkdruxWorkOf(&S()); }
    static std::vector<JTAMA*> Shots(const JtamaListHead& list) {
        std::vector<JTAMA*> out;
        for (JTAMA* t = list.next; t; t = t->next) out.push_back(t);
        return out;
    }
    static std::vector<JTAMA*> ShotsOf(JtamaStepFunc update) {
        std::vector<JTAMA*> out;
        for (const JtamaListHead* l : {&JtamaList1, &JtamaList2})
            for (JTAMA* t = l->next; t; t = t->next)
                if (t->update == update) out.push_back(t);
        return out;
    }
    // One play frame of the attack with the request (the attack step, then the reload's count).
    void AttackFrame(int request) {
        JkAttack(JkdruxDef, &S(), request);
        JkdruxDef.aim(&S(), -1);
    }
    // Holds shot long enough for the special attack, with the pad's direction bits as KRPAD words.
    void Hold(uint32_t held, uint32_t pressed = 0) {
        GameInput[0].held = KRPAD_SHOT | held;
        GameInput[0].pressed = pressed;
        S().shothold = 30;
    }
    // The shots' and blades' own steps and the collision sweeps of one frame.
    static void WorldFrame() {
        JtamaUpdateAll();
        JtamaSweepAll();
    }
};

TEST_F(Jkdrux, TheVolleysByTensionAndPlayerCount) {
    struct Case {
        const char* what;
        int high, both;
        int shotPower, shotRadius, missilePower, missileRadius, dx, burstgap;
        uint32_t cue;
    };
    const Case cases[] = {
        {"low tension", 0, 0, 30, 20, 40, 42, 16, 3, JKDRUX_CUE_SHOT},
        {"high tension", 1, 0, 60, 35, 90, 54, 22, 2, JKDRUX_CUE_SHOT_HIGH},
        {"low tension, both players", 0, 1, 20, 20, 26, 42, 16, 3, JKDRUX_CUE_SHOT},
        {"high tension, both players", 1, 1, 40, 35, 60, 54, 22, 2, JKDRUX_CUE_SHOT_HIGH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JtamaPoolReset();
        Ship(0);
        S().hightension = int16_t(c.high);
        JikiBothPlaying = c.both;
        enemytest::GameSoundLastId = 0;
        JkdruxShotFire(JkdruxDef, &S());
        const std::vector<JTAMA*> straight = ShotsOf(JtamaSpriteShotUpdate), missiles = ShotsOf(JkdruxMissileUpdate);
        ASSERT_EQ(straight.size(), 2u);
        ASSERT_EQ(missiles.size(), 6u);
        EXPECT_EQ(JtamaLiveCount[0], 8);
        std::vector<int> xs;
        for (JTAMA* t : straight) {
            xs.push_back((t->x - S().x) / 256);
            EXPECT_EQ(t->y - S().y, 34 * 256);
            EXPECT_EQ(t->heading, 128);
            EXPECT_EQ(t->speed, 7168);
            EXPECT_EQ(t->power, c.shotPower);
            EXPECT_EQ(t->radius, c.shotRadius);
            EXPECT_EQ(t->flags, JTAMA_FLAG_COLLIDE);
        }
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, (std::vector<int>{-c.dx, c.dx}));
        std::vector<int> headings;
        for (JTAMA* t : missiles) {
            headings.push_back(t->heading);
            EXPECT_EQ(std::abs(t->x - S().x), 34 * 256);
            EXPECT_EQ((t->x > S().x) == (t->heading >= 192), true) << "each side's missiles start across the ship";
            EXPECT_EQ(t->speed, 6656);
            EXPECT_EQ(t->power, c.missilePower);
            EXPECT_EQ(t->radius, c.missileRadius);
        }
        std::sort(headings.begin(), headings.end());
        EXPECT_EQ(headings, (std::vector<int>{0, 32, 64, 192, 224, 256}));
        EXPECT_EQ(S().burstgap, c.burstgap);
        EXPECT_EQ(Work()->reload, JKDRUX_RELOAD);
        EXPECT_EQ(enemytest::GameSoundLastId, c.cue);
    }
}

TEST_F(Jkdrux, MissilesGoWithAVolleyOnlyOnceTheReloadHasRunOut) {
    // A volley every frame: the missiles still come 35 frames apart.
    std::vector<int> missileFrames;
    for (int f = 0; f < 80; ++f) {
        const size_t before = ShotsOf(JkdruxMissileUpdate).size();
        AttackFrame(1);
        if (ShotsOf(JkdruxMissileUpdate).size() > before) missileFrames.push_back(f);
        JtamaPoolReset();  // room for the next volley
    }
    EXPECT_EQ(missileFrames, (std::vector<int>{0, 35, 70}));
}

TEST_F(Jkdrux, AMissileWithNoEnemyFliesToItsPointThenTurnsStraightOn) {
    JkdruxVolley(2, &S());
    std::vector<JTAMA*> missiles = ShotsOf(JkdruxMissileUpdate);
    ASSERT_EQ(missiles.size(), 6u);
    for (JTAMA* t : missiles) {
        EXPECT_EQ(t->kind[3], S().x / 256);
        EXPECT_EQ(t->kind[4], 256);
    }
    // Slowing for ten frames, then turning 20 a frame toward (player x, 256 px) and speeding up.
    for (int f = 0; f < 10; ++f) WorldFrame();
    for (JTAMA* t : ShotsOf(JkdruxMissileUpdate)) EXPECT_EQ(t->speed, 6656 - 10 * 256);
    int passed = 0;
    for (int f = 0; f < 150 && !ShotsOf(JkdruxMissileUpdate).empty(); ++f) {
        struct Before {
            JTAMA* t;
            int heading, y;
        };
        std::vector<Before> before;
        for (JTAMA* t : ShotsOf(JkdruxMissileUpdate)) before.push_back({t, t->heading, t->y});
        WorldFrame();
        const std::vector<JTAMA*> alive = ShotsOf(JkdruxMissileUpdate);
        for (const auto& [t, heading, y] : before) {
            if (std::find(alive.begin(), alive.end(), t) == alive.end()) continue;  // left the field
            EXPECT_LE(std::abs(((t->heading - heading + 256) & 511) - 256), 20);
            if (y / 256 > 256 && t->kind[1] <= 100) {
                // The point behind: it turns straight on, 20 a frame, and stays so.
                const int was = std::abs(((heading - 128 + 256) & 511) - 256);
                const int now = std::abs(((t->heading - 128 + 256) & 511) - 256);
                EXPECT_EQ(now, was > 20 ? was - 20 : 0);
                passed += now == 0;
            }
        }
    }
    EXPECT_GT(passed, 0);
}

TEST_F(Jkdrux, MissilesHomeOntoTheNearestEnemyAndFollowIt) {
    TekiRecord* e = Enemy(-100 * 256, -40 * 256 + 150 * 256, 24, 100000);
    e->flags = TEKI_FLAG_HITTABLE;
    e->event = CountHits;
    JkdruxVolley(2, &S());
    for (JTAMA* t : ShotsOf(JkdruxMissileUpdate)) EXPECT_EQ(t->kind[2], e->id);
    // The enemy moves away after the launch: the missiles follow its part.
    for (int f = 0; f < 150 && !ShotsOf(JkdruxMissileUpdate).empty(); ++f) {
        e->part(0)->x += 256;
        WorldFrame();
    }
    EXPECT_TRUE(ShotsOf(JkdruxMissileUpdate).empty());
    EXPECT_EQ(gHits, std::vector<int>(6, 40)) << "every missile of the volley hit";
    EXPECT_EQ(e->hp, 100000 - 6 * 40);
}

TEST_F(Jkdrux, TheFanGrowsOvershootsAndHoldsWithSubShotsOnEvenFrames) {
    ASSERT_EQ(JkdruxSpecialStart(&S()), 1);
    S().attack = 1;
    Hold(0);
    for (int f = 0; f < 15; ++f) JkdruxSpecialStep(&S(), -1);
    EXPECT_EQ(ShotsOf(JkdruxBladeUpdate).size(), 0u) << "no blade before the 16th frame";
    JkdruxSpecialStep(&S(), -1);
    ASSERT_EQ(ShotsOf(JkdruxBladeUpdate).size(), 3u);
    JTAMA* blade = Work()->psword[1];
    ASSERT_NE(blade, nullptr);
    auto* b = static_cast<JkdruxBladeWork*>(blade->pwork);
    const int L = JkdruxFanBlade.factor;
    EXPECT_EQ(b->target, L);
    EXPECT_EQ(JtamaLiveCount[0], 3 + 3 * 6);
    for (JTAMA* sub : b->psub) {
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->power, 17);
        EXPECT_EQ(sub->flags & JTAMA_FLAG_PIERCE, JTAMA_FLAG_PIERCE);
    }
    EXPECT_EQ(blade->flags & JTAMA_FLAG_COLLIDE, 0) << "the blade itself never hits";
    // Growth by the state counter: 1.2 L at 4, the overshoot 1.5 L at 5, L at 10 and held.
    const struct {
        int n, length;
        bool collide;
    } growth[] = {{0, 1, true},           {1, L * 15 / 10 / 5, false}, {4, 4 * (L * 15 / 10) / 5, true},
                  {5, L + L * 5 / 10, false}, {8, L + (L * 5 / 10) * 2 / 5, true}, {10, L, true},
                  {11, L, false},          {12, L, true}};
    int n = 0;
    for (const auto& g : growth) {
        while (n <= g.n) {
            JkdruxBladeUpdate(blade);
            ++n;
        }
        SCOPED_TRACE(g.n);
        EXPECT_EQ(b->length, g.length);
        EXPECT_EQ((b->psub[0]->flags & JTAMA_FLAG_COLLIDE) != 0, g.collide);
    }
    EXPECT_EQ(b->state, 1);
    // Sub-shots lie along the blade's heading at their distances, whatever the length.
    const int h = blade->heading;
    EXPECT_EQ(b->psub[5]->x, blade->x + 216 * GameSineTable[(h + 128) & 511]);
    EXPECT_EQ(b->psub[5]->y, blade->y + 216 * GameSineTable[h & 511]);
}

TEST_F(Jkdrux, ReleasingTheButtonShrinksTheBladesFromTheirCurrentLength) {
    JkdruxSpecialStart(&S());
    S().attack = 1;
    Hold(0);
    for (int f = 0; f < 16; ++f) JkdruxSpecialStep(&S(), -1);
    for (int f = 0; f < 3; ++f) WorldFrame();  // still growing
    auto* b = static_cast<JkdruxBladeWork*>(Work()->psword[0]->pwork);
    const int grown = b->length;
    ASSERT_EQ(b->state, 0);
    // Released with a shot asked for: the soft end, and the volley in the same frame.
    GameInput[0] = {};
    S().shothold = 0;
    AttackFrame(1);
    EXPECT_EQ(S().attack, 0);
    EXPECT_EQ(ShotsOf(JtamaSpriteShotUpdate).size(), 2u);
    EXPECT_EQ(b->state, 2);
    EXPECT_EQ(b->target, grown);
    WorldFrame();
    EXPECT_EQ(b->length, 5 * grown / 5);
    for (int f = 0; f < 5; ++f) WorldFrame();
    EXPECT_TRUE(Shots(JtamaList2).empty()) << "the sub-shots went with their blades";
    for (JTAMA* p : Work()->psword) EXPECT_EQ(p, nullptr);
}

TEST_F(Jkdrux, TheSubShotsDamageByTypeAndPlayerCount) {
    const struct {
        int type, both, damage;
    } cases[] = {{0, 0, 17}, {0, 1, 7}, {1, 0, 11}, {1, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.both);
        JtamaPoolReset();
        TekiListReset();
        gHits.clear();
        Ship(c.type);
        JikiBothPlaying = c.both;
        // An enemy across the blades' root, hit by the first sub-shot of each blade.
        TekiRecord* e = Enemy(S().x, S().y + 60 * 256, 40, 100000);
        e->flags = TEKI_FLAG_HITTABLE;
        e->event = CountHits;
        JkdruxSpecialStart(&S());
        S().attack = 1;
        Hold(0);
        for (int f = 0; f < 16; ++f) JkdruxSpecialStep(&S(), -1);
        for (JTAMA* blade : ShotsOf(JkdruxBladeUpdate)) blade->heading = 128;
        for (int f = 0; f < 16; ++f) {
            for (JTAMA* blade : ShotsOf(JkdruxBladeUpdate)) blade->heading = 128;
            WorldFrame();
        }
        ASSERT_FALSE(gHits.empty());
        for (int d : gHits) EXPECT_EQ(d, c.damage);
    }
}

TEST_F(Jkdrux, TheWingsMoveOnlyWhileUpOrDownIsHeldAndTheFanKeepsTurning) {
    Ship(1);
    JkdruxSpecialStart(&S());
    S().attack = 1;
    Hold(0);
    for (int f = 0; f < 16; ++f) JkdruxSpecialStep(&S(), -1);
    JkdruxWork* w = Work();
    ASSERT_EQ(w->bladeangle, 129);
    JTAMA* wing0 = w->psword[0];
    JTAMA* wing1 = w->psword[1];
    ASSERT_NE(wing0, nullptr);
    ASSERT_NE(wing1, nullptr);
    EXPECT_EQ(wing0->x, S().x - 2560);
    EXPECT_EQ(wing1->x, S().x + 2560);
    // Up: toward 383, wing 1 the mirror.
    Hold(KRPAD_UP, KRPAD_UP);
    JkdruxSpecialStep(&S(), -1);
    Hold(KRPAD_UP);
    for (int f = 0; f < 10; ++f) JkdruxSpecialStep(&S(), -1);
    const int afterUp = w->bladeangle;
    EXPECT_GT(afterUp, 129);
    EXPECT_LT(afterUp, 383);
    EXPECT_EQ(wing0->heading, afterUp);
    EXPECT_EQ(wing1->heading, (-afterUp - 256) & 511);
    // Released (sideways only): they stay, and the history stays.
    Hold(KRPAD_LEFT);
    for (int f = 0; f < 10; ++f) JkdruxSpecialStep(&S(), -1);
    EXPECT_EQ(w->bladeangle, afterUp);
    // Down: back toward 129, and it gets there.
    Hold(KRPAD_DOWN);
    for (int f = 0; f < 80; ++f) JkdruxSpecialStep(&S(), -1);
    EXPECT_EQ(w->bladeangle, 129);

    // The fan: one press of left sets the target 0, and it keeps turning after the release.
    JtamaPoolReset();
    Ship(0);
    JkdruxSpecialStart(&S());
    S().attack = 1;
    Hold(0);
    for (int f = 0; f < 16; ++f) JkdruxSpecialStep(&S(), -1);
    w = Work();
    Hold(KRPAD_LEFT);
    JkdruxSpecialStep(&S(), -1);
    Hold(0);
    for (int f = 0; f < 80; ++f) JkdruxSpecialStep(&S(), -1);
    EXPECT_EQ(w->bladetarget, 0);
    EXPECT_EQ(w->bladeangle, 0);
    EXPECT_EQ(w->psword[0]->heading, (0 - 170) & 511);
    EXPECT_EQ(w->psword[2]->heading, 170);
}

TEST_F(Jkdrux, TheBombRunsItsPhasesFiresItsGunAndRocketsAndHitsAnEnemy) {
    const struct {
        int both, gun, rocket, blast;
    } cases[] = {{0, 50, 60, 50}, {1, 33, 40, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.both);
        JtamaPoolReset();
        TekiListReset();
        EffectSceneSweep();
        EffectInit();
        gHits.clear();
        Ship(0);
        JikiBothPlaying = c.both;
        TekiRecord* e = Enemy(S().x + 8 * 256, S().y + 130 * 256, 24, 1000000);
        e->flags = TEKI_FLAG_HITTABLE;
        e->event = CountHits;
        TamaRecord* bullet = Bullet(&TamaListOrdinary, S().x + 40 * 256, S().y + 40 * 256, 4);
        (void)bullet;
        AttackFrame(4);
        EXPECT_EQ(S().attack, 2);
        EXPECT_EQ(S().bomb, 2);
        EXPECT_EQ(S().invincible, JKDRUX_BOMB_INVINCIBLE);
        EXPECT_EQ(BombActiveBits, 1u);
        EXPECT_FALSE(enemytest::gBulletMessages.empty()) << "the bullets on the field are cancelled";
        int frames = 1, rocketsSeen = 0, gunShots = 0;
        while (S().attack == 2 && frames < 400) {
            WorldFrame();
            const size_t survived = ShotsOf(JtamaSpriteShotUpdate).size();
            AttackFrame(0);
            gunShots += int(ShotsOf(JtamaSpriteShotUpdate).size() - survived);
            rocketsSeen = std::max(rocketsSeen, int(ShotsOf(JkdruxRocketUpdate).size()));
            ++frames;
        }
        EXPECT_EQ(frames, 156) << "37 + 117 + 1 + 1 frames";
        EXPECT_EQ(BombActiveBits, 0u);
        EXPECT_EQ(rocketsSeen, 8);
        EXPECT_EQ(gunShots, 71) << "three shots, two frames' pause, over 117 frames";
        for (int f = 0; f < 200; ++f) WorldFrame();
        // Every gun bullet ran into the enemy; the rockets hit it directly at most once each and
        // their blasts at most ten times each.
        const int gunHits = int(std::count(gHits.begin(), gHits.end(), c.gun));
        const int rocketHits = int(std::count(gHits.begin(), gHits.end(), c.rocket));
        EXPECT_GE(gunHits, 71);
        EXPECT_LE(rocketHits, 8);
        EXPECT_LE(gunHits - 71, 8 * 10) << "the blasts add hits of the gun's damage";
        int total = 0;
        for (int d : gHits) {
            EXPECT_TRUE(d == c.gun || d == c.rocket) << d;
            total += d;
        }
        EXPECT_EQ(e->hp, 1000000 - total);
    }
}

TEST_F(Jkdrux, ABombWantedDuringTheSpecialFreesTheBladesAndStartsInTheSameFrame) {
    Hold(0);
    AttackFrame(2);
    ASSERT_EQ(S().attack, 1);
    for (int f = 0; f < 20; ++f) AttackFrame(2);
    ASSERT_EQ(ShotsOf(JkdruxBladeUpdate).size(), 3u);
    // No bomb left: the special goes on.
    S().bomb = 0;
    AttackFrame(4);
    EXPECT_EQ(S().attack, 1);
    EXPECT_EQ(ShotsOf(JkdruxBladeUpdate).size(), 3u);
    S().bomb = 1;
    AttackFrame(4);
    EXPECT_EQ(S().attack, 2);
    EXPECT_EQ(S().bomb, 0);
    EXPECT_TRUE(ShotsOf(JkdruxBladeUpdate).empty());
    EXPECT_EQ(JtamaLiveCount[0], 0) << "the sub-shots went with the blades";
    for (JTAMA* p : Work()->psword) EXPECT_EQ(p, nullptr);
}

TEST_F(Jkdrux, ACancelDuringTheBombEndsItAndFreesTheRocketsInFlight) {
    AttackFrame(4);
    for (int f = 0; f < 60; ++f) {
        WorldFrame();
        AttackFrame(0);
    }
    ASSERT_FALSE(ShotsOf(JkdruxRocketUpdate).empty());
    JkMessage(JkdruxDef, &S(), 6);
    EXPECT_EQ(S().attack, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_EQ(Work()->pmuzzle, nullptr);
    EXPECT_TRUE(ShotsOf(JkdruxRocketUpdate).empty());
    EXPECT_EQ(JtamaLiveCount[0], 0);
    // With no bombs left nothing starts, and the shot mode stays.
    S().bomb = 0;
    AttackFrame(4);
    EXPECT_EQ(S().attack, 0);
}

}  // namespace
