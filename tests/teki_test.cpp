// Enemy records: the damage rule and kill score, the collision passes, area damage, the
// update pass and the nearest-target searches; the edge hunters.
#include "tests/enemy_fixture.h"

#include "src/game/tekihelp.h"
#include "src/korun/krobject.h"
#include "src/korun/vecmat.h"

namespace {
using namespace enemytest;

class TekiTest : public EnemyWorld {
protected:
    // Damage as a shot of player 0 would deal it.
    static void ShotDamage(TekiRecord* e, int damage) {
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.player = 0;
        HitContext.enemy = e;
        HitContext.part = e->part(0);
        HitContext.struck = HIT_STRUCK_PART;
        TekiDamage(e, damage);
    }
};

TEST_F(TekiTest, AllocationIdsAndRelease) {
    TekiRecord* a = TekiAlloc(3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags, TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE);
    EXPECT_EQ(a->score, 1000);
    EXPECT_EQ(a->partCount, 3);
    EXPECT_EQ(TekiList, a);
    EXPECT_EQ(reinterpret_cast<char*>(a->part(0)), reinterpret_cast<char*>(a) + sizeof(TekiRecord));
    TekiIdLarge = 5999;
    EXPECT_EQ(TekiIdLargeNext(), 5999);
    EXPECT_EQ(TekiIdLargeNext(), 1);
    TekiIdSmall = 15999;
    EXPECT_EQ(TekiIdSmallNext(), 15999);
    EXPECT_EQ(TekiIdSmallNext(), 10000);
    a->id = 12000;
    Enemy(0, 0, 4, 1, 1, 3);
    EXPECT_EQ(TekiSmallCount(), 1);
    TekiWorkAlloc(a);
    EXPECT_NE(a->work, nullptr);
    // The update pass frees a record whose id became 0 (message 2 first), taking next first.
    a->id = 0;
    a->event = EnemyEvent;
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(EnemyMessages(a, TEKI_MSG_DESTROY), 1);
    ASSERT_NE(TekiList, nullptr);
    EXPECT_EQ(TekiList->next, nullptr);
}

TEST_F(TekiTest, PartsFollowTheirModelNodesButPartZeroNever) {
    KROBJECT* model = krObjectCreate();
    KROBJECT* node = krObjectCreate();
    ASSERT_TRUE(model && node);
    krObjectRingJoin(node, model);
    model->id = 0;
    node->id = 7;
    krMatrixIdentity(&node->mtx);
    node->mtx.m[3][0] = 0.001f;   // 2560 field units along x
    node->mtx.m[3][1] = -0.002f;
    TekiRecord* e = Enemy(100, 200, 4, 10, 3);
    e->model = model;
    for (int i = 0; i < 3; ++i) e->part(i)->node = 7;
    e->part(1)->ox = 0.0005f;
    e->part(2)->node = 99;  // absent: left where it is
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(e->part(0)->x, 100) << "part 0 is never moved here";
    EXPECT_EQ(e->part(1)->x, int32_t((0.0005f + 0.001f) * 2560000.0f));
    EXPECT_EQ(e->part(1)->y, int32_t(-0.002f * 2560000.0f));
    EXPECT_FLOAT_EQ(e->part(1)->wx, 0.0015f);
    EXPECT_EQ(e->part(2)->x, 100);
    // The flash counts down by one a frame.
    e->flash = 2;
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(e->flash, 1);
}

TEST_F(TekiTest, TheDamageRule) {
    // Invulnerable: message 3 with damage 0 and the no-damage sound.
    TekiRecord* inv = Enemy(0, 0, 4, 50);
    inv->flags |= TEKI_FLAG_INVULNERABLE;
    ShotDamage(inv, 20);
    EXPECT_EQ(EnemyMessages(inv, TEKI_MSG_HIT), 1);
    EXPECT_EQ(TekiLastDamage, 0);
    EXPECT_EQ(inv->hp, 50);
    EXPECT_EQ(GameSoundLastId, TEKI_SOUND_HIT_NODAMAGE);

    // Report-only (0x10): message 3 every hit, no hit points, no sound.
    TekiRecord* rep = Enemy(0, 0, 4, 50);
    rep->flags |= TEKI_FLAG_REPORTONLY;
    int sounds = GameSoundCalls;
    ShotDamage(rep, 20);
    ShotDamage(rep, 80);
    EXPECT_EQ(EnemyMessages(rep, TEKI_MSG_HIT), 2);
    EXPECT_EQ(rep->hp, 50);
    EXPECT_EQ(GameSoundCalls, sounds);

    // A damaging hit: flash 4, sound 0x3500, 10 points.
    TekiRecord* e = Enemy(0, 0, 4, 50);
    JikiCalls = {};
    ShotDamage(e, 20);
    EXPECT_EQ(e->hp, 30);
    EXPECT_EQ(e->flash, 4);
    EXPECT_EQ(GameSoundLastId, TEKI_SOUND_HIT);
    EXPECT_EQ(JikiCalls.lastScore, 10);

    // Lethal guard: the only present player is in its final death: nothing at all happens.
    JikiSlot[0].mode = 3;
    gEnemyMessages.clear();
    ShotDamage(e, 30);
    EXPECT_TRUE(gEnemyMessages.empty());
    EXPECT_EQ(e->hp, 30);
    ShotDamage(e, 10);
    EXPECT_EQ(e->hp, 20) << "a blow that does not kill still lands";
    JikiSlot[0].mode = 2;
    JikiSlot[0].life = 0;
    ShotDamage(e, 30);
    EXPECT_EQ(e->hp, 20) << "no lives left counts as out";
    GameTutorialInput = 1;
    JikiSlot[0].level = 0;  // a multiplier of 0 scores as x1
    JikiCalls = {};
    ShotDamage(e, 30);
    EXPECT_EQ(e->hp, 0) << "the tutorial's scripted game kills";
    EXPECT_EQ(EnemyMessages(e, TEKI_MSG_KILLED), 1);
    EXPECT_EQ(JikiCalls.lastScore, 1000);
    EXPECT_EQ(JikiCalls.killStatsCalls, 1);
    // A dead enemy takes no more hit points: a hit sounds without effect.
    ShotDamage(e, 5);
    EXPECT_EQ(GameSoundLastId, TEKI_SOUND_HIT_NODAMAGE);
    GameTutorialInput = 0;

    // The kill score is score x the killer's multiplier; no slot in use at all does not guard.
    JikiSlot[0].life = 3;
    JikiSlot[0].level = 4;
    TekiRecord* k = Enemy(0, 0, 4, 10);
    k->score = 2500;
    JikiCalls = {};
    ShotDamage(k, 10);
    EXPECT_EQ(JikiCalls.lastScore, 10000);
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    TekiRecord* nobody = Enemy(0, 0, 4, 10);
    ShotDamage(nobody, 10);
    EXPECT_EQ(nobody->hp, 0);
}

TEST_F(TekiTest, BombingATwoPartEnemyTwice) {
    TekiRecord* e = Enemy(0, 0, 8, 100, 2);
    e->part(1)->x = 20 * 256;
    TekiRecord* out = Enemy(700 * 256, 0, 8, 100, 1);  // outside a small circle
    TekiDamageInCircle(10, 0, {0, 0, 40});
    EXPECT_EQ(e->hp, 80) << "each overlapping part takes the damage";
    EXPECT_EQ(out->hp, 100);
    TekiDamageInCircle(10, 0, {0, 0, 40});
    EXPECT_EQ(e->hp, 60);
    EXPECT_EQ(HitContext.kind, HIT_KIND_AREA);
    TekiDamageAll(0, 5);
    EXPECT_EQ(out->hp, 95) << "the whole-field circle reaches it";
    e->part(1)->flags = TEKI_PART_TOUCH;
    TekiDamageAll(0, 5);
    EXPECT_EQ(e->hp, 45) << "only hittable parts";
}

TEST_F(TekiTest, ShotsAgainstEnemies) {
    struct Case {
        const char* what;
        uint16_t shotFlags;
        uint16_t enemyFlags;
        int spent;
        int hpAfter;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 90},
        {"piercing", JTAMA_FLAG_PIERCE, 0, 0, 90},
        {"passes an invulnerable enemy", JTAMA_FLAG_PASS, TEKI_FLAG_INVULNERABLE, 0, 100},
        {"passes a passable enemy", JTAMA_FLAG_PASS, TEKI_FLAG_PASSABLE, 0, 90},
        {"pass bit alone spends", JTAMA_FLAG_PASS, 0, 1, 90},
        {"invulnerable spends a plain shot", 0, TEKI_FLAG_INVULNERABLE, 1, 100},
    };
    for (const Case& c : cases) {
        TekiListReset();
        gShotMessages.clear();
        TekiRecord* e = Enemy(0, 0, 4, 100);
        e->flags |= c.enemyFlags;
        JTAMA* s = Shot(3 * 256, 0, 2, 10, uint16_t(JTAMA_FLAG_COLLIDE | c.shotFlags));
        EXPECT_EQ(TekiHitByShot(s), c.spent) << c.what;
        EXPECT_EQ(e->hp, c.hpAfter) << c.what;
        EXPECT_EQ(gShotMessages, (c.spent ? std::vector<int>{3, 4} : std::vector<int>{3})) << c.what;
        EXPECT_EQ(HitContext.shot, s);
        EXPECT_EQ(HitContext.player, 0);
    }
    // Not hittable: untouched; a shot out of reach misses.
    TekiListReset();
    TekiRecord* e = Enemy(0, 0, 4, 100);
    e->flags = TEKI_FLAG_TOUCH;
    EXPECT_EQ(TekiHitByShot(Shot(0, 0, 2, 10)), 0);
    e->flags = TEKI_FLAG_HITTABLE;
    EXPECT_EQ(TekiHitByShot(Shot(7 * 256, 0, 2, 10)), 0);
    EXPECT_EQ(TekiHitByShot(Shot(6 * 256, 0, 2, 10)), 1);
}

TEST_F(TekiTest, BodiesAgainstAPlayer) {
    JikiSlotRecord& p = PlayerIn(0, 0, 0);
    TekiRecord* e = Enemy(10 * 256, 0, 9, 10, 2);  // 10 px - 9 px = 256: touched
    e->part(1)->x = 0;                               // a second part would touch too
    TekiHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1) << "the rest of the enemy's parts are skipped";
    EXPECT_EQ(HitContext.kind, HIT_KIND_TOUCH);
    EXPECT_EQ(NearestThreatDistance, 256) << "the touched part's distance; the later part is never tested";
    GameMode = GAMEMODE_EASY;
    p.bomb = 2;
    JikiCalls = {};
    gPlayerMessages.clear();  // the real damage above told the player 3 (hit)
    TekiHitPlayer(0);
    EXPECT_EQ(gPlayerMessages, std::vector<int>{JIKI_MSG_FORCED_BOMB});
    EXPECT_EQ(JikiCalls.damageCalls, 0);
    p.bomb = 0;
    TekiHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 1);
}

TEST_F(TekiTest, NearestTargets) {
    TekiRecord* a = Enemy(100 * 256, 0, 0, 10);
    TekiRecord* b = Enemy(-100 * 256, 0, 0, 10);  // the same distance
    int part = -1;
    // b was linked last, so it is first in list order and wins the tie.
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), b);
    EXPECT_EQ(TekiTargetNearest(0, 0, b, &part), a);
    a->part(0)->x = 241 * 256;  // outside |x| <= 61440
    EXPECT_EQ(TekiTargetNearest(0, 0, b, &part), nullptr);
    EXPECT_EQ(part, 0);
    a->part(0)->x = 50 * 256;
    b->flags |= TEKI_FLAG_INVULNERABLE;
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), a);
    b->flags |= TEKI_FLAG_TARGETALWAYS;
    b->part(0)->x = -10 * 256;
    EXPECT_EQ(TekiTargetNearestEx(0, 0, nullptr, &part), b) << "0x40: a target even while invulnerable";
    EXPECT_EQ(TekiTargetNearestStrict(0, 0, nullptr, &part), a);
    a->flags |= TEKI_FLAG_NOTARGET_EX;
    b->flags = TEKI_FLAG_HITTABLE;
    b->hp = 0;
    EXPECT_EQ(TekiTargetNearestEx(0, 0, nullptr, &part), nullptr);
    // Edge distances: per axis from the part's rim, d = ex + ey - min / 2, below 231424 only.
    TekiListReset();
    TekiRecord* c = Enemy(0, 0, 10, 10, 2);
    c->part(0)->x = 200 * 256;
    c->part(1)->x = 150 * 256;
    c->part(1)->y = 100 * 256;
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), c);
    EXPECT_EQ(part, 1) << "140 + 90 - 45 = 185 px beats 190 px";
    c->part(1)->flags |= TEKI_PART_NOTARGET;
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), c);
    EXPECT_EQ(part, 0);
    c->part(0)->x = 240 * 256;
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), c) << "|x| = 61440 is still inside the box";
    c->part(0)->x = 240 * 256 + 1;
    EXPECT_EQ(TekiTargetNearest(0, 0, nullptr, &part), nullptr) << "near enough, yet outside the box";
}

TEST_F(TekiTest, HuntersAreSpentOnAndTurnOutsideTheBox) {
    TekiHunterWave(0);
    int n = 0;
    for (TekiRecord* e = TekiList; e; e = e->next) ++n;
    EXPECT_EQ(n, 2);
    TekiListReset();
    TekiHunterWave(3);
    std::vector<int> speeds;
    for (TekiRecord* e = TekiList; e; e = e->next) {
        EXPECT_EQ(e->id, TEKI_ID_HUNTER);
        speeds.push_back(static_cast<HunterWork*>(e->work)->speed);
    }
    ASSERT_EQ(speeds.size(), 8u);
    EXPECT_EQ(speeds.front(), 736);
    EXPECT_EQ(speeds.back(), 512);
    // A shot meeting a hunter is spent and does no damage; a touching player is hit.
    TekiRecord* h = TekiList;
    JTAMA* s = Shot(h->part(0)->x, h->part(0)->y, 2, 10);
    EXPECT_EQ(TekiHitByShot(s), 1);
    EXPECT_EQ(gShotMessages, (std::vector<int>{3, 4}));
    EXPECT_EQ(TekiLastDamage, 0);
    PlayerIn(0, h->part(0)->x, h->part(0)->y);
    JikiCalls = {};
    TekiHitPlayer(0);
    EXPECT_GE(JikiCalls.damageCalls, 1);
    // Turning: at most the rate, either way; inside the box straight on.
    EXPECT_EQ(HunterTurn(0, 100, 728), 100);
    EXPECT_EQ(HunterTurn(0, 5000, 728), 728);
    EXPECT_EQ(HunterTurn(0, 60000, 728), 65536 - 728);
    EXPECT_EQ(HunterTurn(1000, 900, 728), 900);
    TekiListReset();
    TekiRecord* in = TekiHunterSpawn(512, 728);
    auto* w = static_cast<HunterWork*>(in->work);
    in->part(0)->x = 0;
    in->part(0)->y = 0;
    w->heading = 0;
    PlayerIn(0, 0, -100 * 256);  // behind it
    w->target = 0;
    for (int i = 0; i < 4; ++i) TekiHunterUpdate(in);
    EXPECT_EQ(w->heading, 0) << "inside the central box it flies straight";
    in->part(0)->x = 120 * 256;
    w->frame = 1;
    TekiHunterUpdate(in);
    EXPECT_EQ(w->heading, 65536 - 728);
    TekiHunterUpdate(in);
    EXPECT_EQ(w->heading, 65536 - 728) << "only on odd frames";
}

}  // namespace
