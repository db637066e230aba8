// The hit primitives, the bullet pool and its mover, and bullets against players and shots.
#include "tests/enemy_fixture.h"

namespace {
using namespace enemytest;

class TamaTest : public EnemyWorld {};

// Offsets are in 1/256 pixel and are shifted down to whole pixels before the test. Radii 3 and 4
// reach 7 px inclusive. With both parts set, 4 and 5 px give 16 + 25 = 41, within 49. An ellipse
// adds the circle's radius to each half-axis: 10 + 2 = 12 along x, 2 + 2 = 4 along y. A last value
// of 0 makes the shape a circle.
TEST_F(TamaTest, HitPrimitives) {
    struct Case {
        const char* what;
        HitCircle a;
        HitShape b;
        int hit;
    };
    const Case cases[] = {
        {"circle 7 px", {0, 0, 3}, {7 * 256, 0, 4, 0}, 1},
        {"circle 8 px", {0, 0, 3}, {8 * 256, 0, 4, 0}, 0},
        {"circle 7 px diagonal part", {0, 0, 3}, {4 * 256, 5 * 256 + 255, 4, 0}, 1},
        {"ellipse 12 along x", {0, 0, 2}, {12 * 256, 0, 10, 2}, 1},
        {"ellipse 13 along x", {0, 0, 2}, {13 * 256, 0, 10, 2}, 0},
        {"ellipse 4 along y", {0, 0, 2}, {0, 4 * 256, 10, 2}, 1},
        {"ellipse 5 along y", {0, 0, 2}, {0, 5 * 256, 10, 2}, 0},
        {"ellipse taller than wide, 12 along y", {0, 0, 2}, {0, 12 * 256, 2, 10}, 1},
        {"ellipse taller than wide, 5 along x", {0, 0, 2}, {5 * 256, 0, 2, 10}, 0},
        // -1 unit is -1 whole pixel by the arithmetic shift, so 7 px + 1 unit to the left is 8 px.
        {"negative offset rounds down", {0, 0, 3}, {-7 * 256 - 1, 0, 4, 0}, 0},
        {"negative offset exact", {0, 0, 3}, {-7 * 256, 0, 4, 0}, 1},
        {"positive remainder dropped", {0, 0, 3}, {7 * 256 + 255, 0, 4, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(HitCircleTest(c.a, c.b), c.hit) << c.what;
    // The larger difference plus half the smaller: 4000 + 1500 = 5500, where the true distance is
    // 5000. Swapping the points or the signs changes nothing.
    EXPECT_EQ(HitOctagonDistance(0, 0, 3000, 4000), 5500);
    EXPECT_EQ(HitOctagonDistance(3000, 4000, 0, 0), 5500);
    EXPECT_EQ(HitOctagonDistance(0, 0, -4000, 3000), 5500);
}

// The nearest distance is a running minimum that each test may lower, so it is reset before each
// value that is checked on its own.
TEST_F(TamaTest, SegmentEndsAndNearestDistance) {
    // A laser centred at the origin along +x, half-length 10 px, reach 2 px.
    NearestThreatDistance = NEAREST_THREAT_RESET;
    EXPECT_EQ(HitSegmentTest(10 * 256, 0, 2, 0, 0, 0, 10), 1) << "on the end (t = 0)";
    EXPECT_EQ(NearestThreatDistance, 0);
    NearestThreatDistance = NEAREST_THREAT_RESET;
    EXPECT_EQ(HitSegmentTest(11 * 256, 0, 2, 0, 0, 0, 10), 0) << "beyond the end, within reach";
    EXPECT_EQ(NearestThreatDistance, 256) << "the miss still lowers the distance to the end";
    NearestThreatDistance = NEAREST_THREAT_RESET;
    EXPECT_EQ(HitSegmentTest(0, 3 * 256, 2, 0, 0, 0, 10), 0);
    EXPECT_EQ(NearestThreatDistance, 768) << "the foot's plain distance, reach not subtracted";
    // At 0x4000 the laser lies along y, so 3 px in x is now a sideways distance and exceeds the
    // reach of 2. The next point is 2 px aside and 9 px along, inside both limits.
    EXPECT_EQ(HitSegmentTest(3 * 256, 0, 2, 0, 0, 0x4000, 10), 0) << "turned a quarter: along y";
    EXPECT_EQ(HitSegmentTest(2 * 256, 9 * 256, 2, 0, 0, 0x4000, 10), 1);
    // Half-length 0 is a point: hit within reach of the centre, no division by zero.
    NearestThreatDistance = NEAREST_THREAT_RESET;
    EXPECT_EQ(HitSegmentTest(256, 256, 2, 0, 0, 0x1234, 0), 1);
    EXPECT_EQ(HitSegmentTest(3 * 256, 0, 2, 0, 0, 0x1234, 0), 0);
    // This is left by the hit before: the straight distance of (256, 256) is 362, not the
    // octagonal 384. The miss at 768 does not raise it.
    EXPECT_EQ(NearestThreatDistance, 362);
}

TEST_F(TamaTest, MoverSpeedAccelerationAndFieldExit) {
    struct Case {
        int32_t speed;
        int16_t accel;
        int32_t after1, after2;
    };
    // 40 - 20 = 20 would fall between 0 and 32 and is held at 32. 50 - 100 = -50 jumps past that
    // band and is kept, so the bullet reverses. A bullet at speed 0 is not started by its
    // acceleration, and 31 without acceleration is not lifted to 32.
    const Case cases[] = {{40, -20, 32, 32}, {50, -100, -50, -150}, {0, 100, 0, 0}, {100, 5, 105, 110}, {31, 0, 31, 31}};
    for (const Case& c : cases) {
        TamaRecord* b = Bullet(&TamaListOrdinary, 0, 0, 3);
        b->speed = c.speed;
        b->accel = c.accel;
        b->heading = 0;
        TamaMove(b);
        EXPECT_EQ(b->speed, c.after1) << c.speed << " " << c.accel;
        TamaMove(b);
        EXPECT_EQ(b->speed, c.after2) << c.speed << " " << c.accel;
        if (c.speed == 0) {
            EXPECT_EQ(b->x, 0) << "speed 0 never moves";
        }
        // The position changes by the speed held before the acceleration is added: +50 first, then
        // -50. Adding it first would give -50 and -150 instead.
        if (c.speed == 50) {
            EXPECT_EQ(b->x, 0) << "forward 50, then back 50: a negative speed moves backwards";
        }
    }
    // Headings: a quarter turn moves along +y by speed x sin / 256, truncated toward zero.
    TamaRecord* q = Bullet(&TamaListOrdinary, 0, 0, 3);
    q->speed = 1000;
    q->heading = 0x4000;
    TamaMove(q);
    EXPECT_EQ(q->x, 0);
    EXPECT_EQ(q->y, 1000);
    // A table entry spans 0x80 of angle, so 0xC080 / 0x80 = 385. The sine there is still a full
    // -256, which takes y back to 0, while x gains 3000 / 256 = 11.
    q->heading = 0xC000 + 0x80;  // table entry 385: -256 sin, cos 3
    TamaMove(q);
    EXPECT_EQ(q->y, 1000 - 1000);
    EXPECT_EQ(q->x, 3 * 1000 / 256);
    struct Edge {
        int32_t x, y;
        int kill;
    };
    // The limits are 384 px in y and 304 px in x, and they are half-open: the negative limit
    // itself is still inside, the positive one is already outside.
    const Edge edges[] = {{0, 98303, 0},  {0, 98304, 1},  {0, -98304, 0}, {0, -98305, 1},
                          {-77824, 0, 0}, {-77825, 0, 1}, {77823, 0, 0},  {77824, 0, 1}};
    for (const Edge& e : edges) {
        TamaRecord* b = Bullet(&TamaListOrdinary, e.x, e.y, 3);
        TamaMove(b);
        EXPECT_EQ(b->kill, e.kill) << e.x << "," << e.y;
    }
}

TEST_F(TamaTest, PoolHoldsAThousandAndTheSweepFreesAfterDrawing) {
    std::vector<TamaRecord*> all;
    // Fills the whole pool, so both ways of taking a record must then return null and leave the
    // live count alone.
    for (int i = 0; i < TAMA_POOL; ++i) all.push_back(TamaCreate(BulletHandler, nullptr, nullptr));
    EXPECT_EQ(TamaLiveCount, 1000);
    EXPECT_EQ(TamaCreate(BulletHandler, nullptr, nullptr), nullptr);
    EXPECT_EQ(TamaAlloc(), nullptr);
    EXPECT_EQ(TamaLiveCount, 1000);
    EXPECT_TRUE(all[0]->flags & TAMA_FLAG_SHOOTABLE);
    TamaClearAll();
    EXPECT_EQ(TamaLiveCount, 0);
    EXPECT_EQ(Count(TamaListShootable), 0);

    // A record flagged in the update is drawn once more, then freed (message 2) in that sweep.
    static int draws;
    draws = 0;
    // 98303 is the last y inside the field. One step of 10 along +y gives 98313 and sets the kill
    // flag.
    TamaRecord* b = Bullet(&TamaListOrdinary, 0, 98303, 3);
    b->speed = 10;
    b->heading = 0x4000;
    b->update = TamaMove;
    b->draw = [](TamaRecord*) { ++draws; };
    TamaUpdateAll(nullptr, nullptr);
    EXPECT_EQ(b->kill, 1);
    // Emptied between update and draw, so the single message found afterwards must come from the
    // sweep.
    gBulletMessages.clear();
    TamaDrawAll(nullptr, nullptr);
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(gBulletMessages.size(), 1u);
    EXPECT_EQ(gBulletMessages[0].second, TAMA_MSG_FREE);
    EXPECT_EQ(Count(TamaListOrdinary), 0);
    EXPECT_EQ(TamaLiveCount, 0);

    // While a bomb bit is set, TamaCreate refuses although the pool has free records again.
    BombActiveBits = 2;
    EXPECT_EQ(TamaCreate(BulletHandler, nullptr, nullptr), nullptr);
    EXPECT_NE(TamaAlloc(), nullptr) << "the pool itself is not refused during a bomb";
}

TEST_F(TamaTest, AimCodes) {
    PlayerIn(0, 256 * 100, 0);
    PlayerIn(1, 0, 256 * 100);
    // Bits 16 and up choose the mode, and the low 16 bits are added to the aimed angle. Player 0
    // lies along +x at angle 0, so 0x1000 comes back as it is.
    EXPECT_EQ(TamaAimAngle(0x10000 | 0x1000, 0, 0), 0x1000);
    EXPECT_EQ(JikiTargetPos.x, 256 * 100);
    // Player 1 lies along +y at 16384, and 16384 + 0xF000 = 77824 wraps to 12288.
    EXPECT_EQ(TamaAimAngle(0x20000 | 0xF000, 0, 0), (16384 + 0xF000) & 0xFFFF) << "modulo 65536";
    EXPECT_EQ(JikiTargetPos.y, 256 * 100);
    EXPECT_EQ(TamaAimAngle(0x41234, 0, 0), 0x1234) << "other modes: absolute";
    uint32_t before = krRandGame.count;
    int a = TamaAimAngle(0x30000, 0, 0);
    EXPECT_TRUE(a == 0 || a == 16383) << a;
    EXPECT_EQ(krRandGame.count, before + 1) << "both players count: one draw";
}

TEST_F(TamaTest, BulletsAgainstAPlayer) {
    JikiSlotRecord& p = PlayerIn(0, 0, 0);
    // Touch at octagonal distance - radius x 256 <= 256.
    TamaRecord* near = Bullet(&TamaListOrdinary, 4 * 256, 0, 3);
    TamaRecord* far = Bullet(&TamaListOrdinary, 5 * 256, 0, 3);
    (void)far;
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1);
    EXPECT_EQ(near->kill, 1) << "cancelled by its message 4 after 1000 damage";
    EXPECT_EQ(far->kill, 0);
    EXPECT_EQ(NearestThreatDistance, 256);

    // A bullet with flag 0x10 damages the player and stays.
    TamaClearAll();
    JikiCalls = {};
    TamaRecord* stay = Bullet(&TamaListShootable, 0, 0, 3, TAMA_FLAG_COLLIDE | TAMA_FLAG_NOTOUCHDAMAGE);
    stay->hp = 5;
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1);
    EXPECT_EQ(stay->kill, 0);
    // The unchanged 5 shows that the touch damage of 1000 was not applied to this bullet.
    EXPECT_EQ(stay->hp, 5);

    // EASY with bombs and no invulnerability: message 5 only; the bullet stays.
    GameMode = GAMEMODE_EASY;
    p.bomb = 2;
    JikiCalls = {};
    gPlayerMessages.clear();  // the real damage above told the player 3 (hit)
    TamaRecord* b = Bullet(&TamaListOrdinary, 0, 0, 3);
    TamaHitPlayer(0);
    EXPECT_EQ(gPlayerMessages, std::vector<int>{JIKI_MSG_FORCED_BOMB});
    EXPECT_EQ(JikiCalls.damageCalls, 0);
    EXPECT_EQ(b->kill, 0);

    // A hit box touches when the body misses.
    GameMode = GAMEMODE_NORMAL;
    // Emptying the lists first keeps the bullet left over from the EASY part from causing the hit
    // expected below.
    TamaClearAll();
    JikiCalls = {};
    p.life = 3;  // the hits above took two lives: keep the player from its last
    TamaRecord* boxed = Bullet(&TamaListOrdinary, 40 * 256, 0, 3);
    TamaHitBoxAlloc(2, boxed);
    // A hit box is placed relative to its bullet: 40 px to the left of a bullet at x = 40 px is
    // right on the player. The body itself is far out of reach.
    boxed->hitBoxes[1] = {-40 * 256, 0, 2, 1};
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1);

    // Lasers use the segment test.
    TamaClearAll();
    JikiCalls = {};
    // The laser's centre is 5 px from the player and its half-width is 6, so it reaches the player
    // whatever its heading.
    TamaRecord* laser = Bullet(&TamaListLaser, 0, 5 * 256, 0);
    laser->laserHalfLength = 20;
    laser->laserHalfWidth = 6;
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1);
    p.collision = 0;
    JikiCalls = {};
    // The laser still overlaps the player, so zero damage calls can only come from the collision
    // switch.
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 0) << "collision off: nothing is tested";
}

TEST_F(TamaTest, ShotsAgainstShootableBulletsAndTheDamageRule) {
    TamaRecord* b = Bullet(&TamaListShootable, 0, 0, 4, TAMA_FLAG_COLLIDE | TAMA_FLAG_SHOOTABLE);
    b->hp = 10;
    b->score = 100;
    JikiSlot[0].level = 3;
    JTAMA* s = Shot(0, 0, 2, 4);
    EXPECT_EQ(TamaHitByShot(s), 1);
    // The shot is told of the hit (3) first and then that it is spent (4). Its damage of 4 takes
    // the bullet from 10 to 6.
    EXPECT_EQ(gShotMessages, (std::vector<int>{3, 4}));
    EXPECT_EQ(b->hp, 6);
    EXPECT_EQ(JikiCalls.lastScore, 10) << "a non-lethal shot hit scores 10";
    JTAMA* pierce = Shot(0, 0, 2, 6, JTAMA_FLAG_COLLIDE | JTAMA_FLAG_PIERCE);
    gShotMessages.clear();
    // A piercing shot returns 0 and gets no message 4, so it flies on. Its 6 takes the remaining 6
    // to exactly 0, which already destroys the bullet, and the score is 100 x 3.
    EXPECT_EQ(TamaHitByShot(pierce), 0);
    EXPECT_EQ(gShotMessages, std::vector<int>{3});
    EXPECT_EQ(b->hp, 0);
    EXPECT_EQ(JikiCalls.lastScore, 300) << "destroyed: score x multiplier";
    EXPECT_EQ(b->kill, 1);
    TamaDrawAll(nullptr, nullptr);
    EXPECT_EQ(Count(TamaListShootable), 0);

    // Flag 0x08: shots do not damage it.
    TamaRecord* armoured = Bullet(&TamaListShootable, 0, 0, 4, TAMA_FLAG_COLLIDE | TAMA_FLAG_NOSHOTDAMAGE);
    armoured->hp = 10;
    TamaHitByShot(Shot(0, 0, 2, 4));
    EXPECT_EQ(armoured->hp, 10);

    // Bomb damage destroys the shootable list with score, cancel spares flag 0x20.
    JikiCalls = {};
    TamaRecord* o1 = Bullet(&TamaListOrdinary, 0, 0, 3);
    TamaRecord* o2 = Bullet(&TamaListOrdinary, 0, 0, 3, TAMA_FLAG_COLLIDE | TAMA_FLAG_NOBOMB);
    // The flag that keeps shots from damaging a bullet does not protect it from a bomb. The two
    // score calls are for o1 and the armoured bullet.
    TamaBombClear(0);
    EXPECT_EQ(o1->kill, 1);
    EXPECT_EQ(o2->kill, 0);
    EXPECT_EQ(armoured->kill, 1);
    EXPECT_EQ(JikiCalls.scoreCalls, 2);
    // With nobody credited a cancel still sends message 4 but sets no kill flag itself.
    TamaRecord* o3 = Bullet(&TamaListOrdinary, 0, 0, 3);
    // This handler only records, so the kill flag stays 0 unless the cancel sets it. For bullets
    // with the fixture's handler it is the answer to message 4 that sets it.
    o3->handler = [](TamaRecord* r, int code) { gBulletMessages.push_back({r, code}); };
    gBulletMessages.clear();
    TamaListCancel(&TamaListOrdinary, -1);
    EXPECT_EQ(o3->kill, 0);
    ASSERT_FALSE(gBulletMessages.empty());
    // No sweep has run since the bomb, so older bullets are still on the list and may add
    // messages. Only the first entry is checked.
    EXPECT_EQ(gBulletMessages[0], std::make_pair(o3, TAMA_MSG_CANCEL));
}

TEST_F(TamaTest, SpecialShotsCancelByClass) {
    struct Case {
        uint16_t shotFlags;
        uint16_t bulletFlags;
        int cancelled;
    };
    // Special A cancels class 2 and special B class 4. Cancel-all takes any class but spares a
    // bullet that shots cannot damage. In the row with both flags the class match decides, so that
    // protection does not help. A plain shot cancels nothing.
    const Case cases[] = {
        {JTAMA_FLAG_SPECIAL_A, TAMA_FLAG_CLASS2, 1},
        {JTAMA_FLAG_SPECIAL_A, TAMA_FLAG_CLASS4, 0},
        {JTAMA_FLAG_SPECIAL_B, TAMA_FLAG_CLASS4, 1},
        {JTAMA_FLAG_CANCEL_ALL, 0, 1},  // does not even collide (bit 0 clear)
        {JTAMA_FLAG_CANCEL_ALL, TAMA_FLAG_NOSHOTDAMAGE, 0},
        {JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_CANCEL_ALL, TAMA_FLAG_NOSHOTDAMAGE | TAMA_FLAG_CLASS2, 1},
        {0, TAMA_FLAG_CLASS2 | TAMA_FLAG_CLASS4 | TAMA_FLAG_COLLIDE, 0},
    };
    for (const Case& c : cases) {
        TamaClearAll();
        gShotMessages.clear();
        // Bullet and shot share one spot in each case, so a difference in the outcome comes from
        // the flags and not from the distance.
        TamaRecord* b = Bullet(&TamaListOrdinary, 0, 0, 3, c.bulletFlags);
        JTAMA* s = Shot(0, 0, 8, 1, uint16_t(JTAMA_FLAG_COLLIDE | c.shotFlags), true);
        EXPECT_EQ(TamaCancelByShot(s), c.cancelled) << c.shotFlags << "/" << c.bulletFlags;
        EXPECT_EQ(b->kill, c.cancelled);
        // The shot hears of the hit (3) before it is spent (4).
        EXPECT_EQ(gShotMessages, (c.cancelled ? std::vector<int>{3, 4} : std::vector<int>{}));
    }
}

}  // namespace
