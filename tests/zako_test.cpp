// Small enemies: the wave script stepper and driver, the drain, moves, attack scripts, facing
// and the kill rule, with the models of "zako.kar".
#include "tests/enemy_fixture.h"

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/tamakind.h"
#include "src/game/zako.h"
#include "src/game/zakoatk.h"
#include "src/game/zakomod.h"
#include "src/game/zakomove.h"
#include "src/korun/krcamera.h"

namespace {
using namespace enemytest;

// The first word of a move script is its type. Type 17 ends the enemy soon after it spawns, which
// lets a script that waits for a clear field go on without a kill.
const int32_t kVanish[] = {17, 0};
const int32_t kStill[] = {0, 0, 0, 0};
const ZakoDesc kVanishDesc = {0, kVanish, nullptr, 2560, 30, 3, 1, 0, 0, 0};
const ZakoDesc kStillDesc = {0, kStill, nullptr, 2560, 30, 3, 1, 0, 0, 0};
// An entry starts with its spawn time within the list; a time of -1 closes the list.
const ZakoSpawnEntry kOne[] = {{0, &kVanishDesc, 0, 0}, {-1, nullptr, 0, 0}};

// Gives each test an empty enemy pool, loaded models and a wave script at rest, on top of the
// shared enemy world.
class ZakoTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        TekiInit();
        ZakoArchiveSlot = -1;
        ZakoModelLoad();
        ZakoWaveReset();
        // The slow-time bits are global, and a bit left set would halve the pace of the scripts in
        // later tests. They are therefore cleared here and again in TearDown.
        JikiSlowBits = 0;
        JikiFrameCounter = 0;
    }
    void TearDown() override {
        // Enemies end before the models are freed, because each one's work data points to its
        // model.
        TekiFreeAll(nullptr, nullptr);
        ZakoWaveReset();
        ZakoModelFree();
        JikiSlowBits = 0;
        EnemyWorld::TearDown();
    }
    // Counts spawns by the id counter, which starts at 10000, so enemies that have already died
    // still count. TekiSmallCount gives the living only.
    static int Spawned() { return TekiIdSmall - 10000; }
    // The wave script steps before the enemies do, so an enemy spawned in a frame gets its first
    // update in that same frame.
    static void Frame() {
        ZakoFrame();
        TekiUpdateAll(nullptr, nullptr);
    }
};

TEST_F(ZakoTest, ScriptWaitsForTimeThenForAClearField) {
    // The third entry is reached only after the clear field, and its END wait closes the script
    // without spawning its list. A first entry behaves differently: its list does run even when
    // its wait is END, as the slow-time test shows.
    const ZakoWaveEntry script[] = {{kOne, 60}, {kOne, ZAKO_WAIT_CLEAR}, {kOne, ZAKO_WAIT_END}};
    ZakoScriptSet(script);
    std::vector<int> spawnFrames;
    int ended = -1;
    for (int f = 1; f <= 200; ++f) {
        int before = Spawned();
        Frame();
        if (Spawned() > before) spawnFrames.push_back(f);
        // Keeps the first frame with a null cursor; the frames up to 200 then show that nothing
        // more spawns after the end.
        if (ended < 0 && ZakoWave.cursor == nullptr) ended = f;
    }
    EXPECT_EQ(spawnFrames, (std::vector<int>{1, 62})) << "L1 at once, L2 after 60 frames, L3 never";
    EXPECT_EQ(ended, 63) << "ends once both lists have ended and no small enemy is alive";
    EXPECT_EQ(ZakoWave.running, -1);
    EXPECT_EQ(ZakoWave.chain, nullptr);
}

TEST_F(ZakoTest, ScriptTablesAndSlowTime) {
    // The script tables are global, so both slots are saved here and put back below. The checks in
    // between are EXPECT, not ASSERT, so that a failure cannot skip the restore.
    const ZakoWaveEntry* savedNormal6 = ZakoScriptsNormal[6];
    const ZakoWaveEntry* savedEasy0 = ZakoScriptsEasy[0];
    static const ZakoWaveEntry normal6[] = {{kOne, ZAKO_WAIT_END}}, easy0[] = {{kOne, ZAKO_WAIT_END}};
    ZakoScriptsNormal[6] = normal6;
    ZakoScriptsEasy[0] = easy0;
    // Stage 4, section 1 falls on index 6, as two slots for each of the three earlier stages give;
    // stage 1, section 1 falls on index 0.
    EXPECT_EQ(ZakoScriptFor(4, 1, GAMEMODE_EASY), normal6) << "EASY index 6 takes the normal table";
    EXPECT_EQ(ZakoScriptFor(1, 1, GAMEMODE_EASY), easy0);
    EXPECT_EQ(ZakoScriptFor(1, 1, GAMEMODE_NORMAL), ZakoScriptsNormal[0]);
    EXPECT_EQ(ZakoScriptFor(5, 2, GAMEMODE_NORMAL), nullptr) << "stage 5 has one wave section";
    ZakoScriptsNormal[6] = savedNormal6;
    ZakoScriptsEasy[0] = savedEasy0;

    // With a slow-time bit set the groups and the script step on even counter values only.
    const ZakoSpawnEntry list[] = {{0, &kVanishDesc, 0, 0}, {1, &kVanishDesc, 0, 0}, {2, &kVanishDesc, 0, 0},
                                   {-1, nullptr, 0, 0}};
    const ZakoWaveEntry script[] = {{list, ZAKO_WAIT_END}};
    ZakoScriptSet(script);
    JikiSlowBits = 1;
    std::vector<int> counts;
    // The global counter is itself the loop variable, so the code under test sees 0 to 5. List
    // times 0, 1 and 2 then come up at counter values 0, 2 and 4, and each odd value repeats the
    // count before it.
    for (JikiFrameCounter = 0; JikiFrameCounter < 6; ++JikiFrameCounter) {
        Frame();
        counts.push_back(Spawned());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST_F(ZakoTest, DrainLastsAtLeast120FramesAndEndsTheLivingWithoutReward) {
    ZakoSpawn(0, 0, &kStillDesc);
    ASSERT_EQ(TekiSmallCount(), 1);
    // Statics can be used in the lambda without a capture. They keep their values between runs of
    // the test, so they are reset by hand.
    static int frames;
    static int attacksOffAt;
    frames = 0;
    attacksOffAt = -1;
    Bullet(&TamaListOrdinary, 0, 0, 3);
    ZakoDrain([] {
        // Read before the frame's update and before the count goes up, so 118 means that 118 calls
        // were complete. The calls numbered 118 and 119 still run updates, which is where the
        // enemy's death move takes effect.
        if (attacksOffAt < 0 && ZakoWave.attacksOff) attacksOffAt = frames;
        TekiUpdateAll(nullptr, nullptr);
        ++frames;
    });
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(attacksOffAt, 118);
    EXPECT_EQ(TekiSmallCount(), 0) << "the enemy still alive at 118 took its death move";
    EXPECT_EQ(JikiCalls.itemDropCalls, 0);
    EXPECT_EQ(JikiCalls.scoreCalls, 0);
    EXPECT_EQ(TamaLiveCount, 0) << "bullets vanish without score";
}

TEST_F(ZakoTest, SpawnKillAndDeath) {
    // Static storage outlasts the test body, so the descriptor still exists when TearDown ends the
    // enemies.
    static const ZakoDesc shy = {2, kStill, nullptr, 500, 30, 3, 0, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &kStillDesc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hp, 30);
    EXPECT_EQ(e->score, 2560);
    EXPECT_EQ(e->part(0)->flags, 0) << "a new small enemy is not collidable";
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(e->part(0)->flags, 0) << "still not after its first step";
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(e->part(0)->flags, TEKI_PART_TOUCH | TEKI_PART_HITTABLE) << "collidable from the second";
    TekiRecord* s = ZakoSpawn(0, 0, &shy);
    EXPECT_TRUE(s->flags & TEKI_FLAG_INVULNERABLE);
    EXPECT_TRUE(s->flags & TEKI_FLAG_NOTARGET);
    GameMode = GAMEMODE_EASY;
    // 30 * 70 / 100 = 21. The mode is read at the spawn, so it is switched just for this one call
    // and put back before the kill.
    EXPECT_EQ(ZakoSpawn(0, 0, &kStillDesc)->hp, 21) << "x 70 / 100 on EASY";
    GameMode = GAMEMODE_NORMAL;
    // A kill: items by the drop class, the death move, freed by the next update.
    HitContext = {};
    // TekiDamage receives only the enemy and the amount; who hit it, with what and on which part
    // is passed in the global HitContext, which must be filled first.
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.player = 0;
    HitContext.part = e->part(0);
    TekiDamage(e, 100);
    EXPECT_EQ(JikiCalls.itemDropCalls, 1);
    EXPECT_EQ(JikiCalls.itemDropCount, 1);
    EXPECT_EQ(ZakoWorkOf(e)->dying, 1);
    EXPECT_EQ(e->part(0)->flags, 0);
    // Taken after the kill: the dying enemy is still counted here, and the fall by one shows that
    // the update, not the damage, frees it.
    int before = TekiSmallCount();
    TekiUpdateAll(nullptr, nullptr);
    EXPECT_EQ(TekiSmallCount(), before - 1);
}

TEST_F(ZakoTest, MovesEdgesAndSpeeds) {
    // Type 3: 11 frames at 400, then toward 100 by -30 a frame, and stays.
    static const int32_t slow[] = {3, 0, 0, 400, 10, 100, -30};
    static const ZakoDesc slowDesc = {0, slow, nullptr, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &slowDesc);
    std::vector<int> speeds;
    for (int i = 0; i < 24; ++i) {
        // Runs one move step directly, without the rest of the enemy update, so each pass gives
        // exactly one speed.
        ZakoExecuteTableFunc(e);
        speeds.push_back(ZakoWorkOf(e)->move->speed);
    }
    // The hold value 10 gives 11 frames at 400. From 370 down to 100 in steps of 30 makes 10 more
    // values, and the last 3 of the 24 frames stay at 100.
    std::vector<int> want(11, 400);
    for (int s = 370; s >= 100; s -= 30) want.push_back(s);
    while (want.size() < 24) want.push_back(100);
    EXPECT_EQ(speeds, want);

    // Kind 7 (margin 180) placed by the -x edge code starts at -420 px, gone past -421 px.
    static const int32_t left[] = {0, 0, 0x8000, 256};
    static const ZakoDesc bigDesc = {7, left, nullptr, 100, 30, 3, 1, 0, 0, 0};
    // -420 is the margin of 180 beyond -240. Heading 0x8000 with speed 256 moves it one pixel
    // toward -x each step. At -421 it is still alive, since the limit must be passed, and the
    // second step frees it, which shows as id 0.
    TekiRecord* big = ZakoSpawn(ZAKO_EDGE_XMINUS * 256, 0, &bigDesc);
    EXPECT_EQ(ZakoWorkOf(big)->x, -420 * 256);
    ZakoExecuteTableFunc(big);
    EXPECT_EQ(ZakoWorkOf(big)->x, -421 * 256);
    EXPECT_NE(big->id, 0);
    ZakoExecuteTableFunc(big);
    EXPECT_EQ(big->id, 0);
    // The margin shrinks with the scale, where 2048 is full size: 180 * 1024 / 2048 = 90.
    EXPECT_EQ(ZakoMargin(7, 1024), 90);

    // Type 9 at 50 %: deeper and not hittable until it arrives.
    static const int32_t approach[] = {9, 0, 0, 0, 0, 50, 100, 0, 10, 0, 0, 0};
    static const ZakoDesc nearDesc = {1, approach, nullptr, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* n = ZakoSpawn(0, 0, &nearDesc);
    for (int i = 0; i < 5; ++i) ZakoExecuteTableFunc(n);
    EXPECT_EQ(n->part(0)->flags, 0);
    // The three depths do not lie on one line: from 1024 to 2048 the depth rises by 0.01, and over
    // the 6144 from there to 8192 by 0.08.
    EXPECT_FLOAT_EQ(ZakoDepthByScale(1024), -1.54f);
    EXPECT_FLOAT_EQ(ZakoDepthByScale(2048), -1.53f);
    EXPECT_FLOAT_EQ(ZakoDepthByScale(8192), -1.45f);
    for (int i = 0; i < 100; ++i) ZakoExecuteTableFunc(n);
    EXPECT_EQ(n->part(0)->flags, TEKI_PART_TOUCH | TEKI_PART_HITTABLE) << "enabled on arrival";

    // A bad type is refused with its soft assertion.
    static const int32_t bad[] = {18, 0};
    static const ZakoDesc badDesc = {0, bad, nullptr, 100, 30, 3, 1, 0, 0, 0};
    // The assertion is soft: it records itself and lets the run go on. The count is compared with
    // its value before the spawn, as it need not start at zero.
    unsigned asserts = krAssertCount;
    ZakoSpawn(0, 0, &badDesc);
    EXPECT_GT(krAssertCount, asserts);
    EXPECT_STREQ(krAssertLast.expression, "(pmove->type < MOVETYPE_MAX)");
}

TEST_F(ZakoTest, AttackScriptVolleysAndLoops) {
    // Word 7 is the number of volleys, 3, and word 9 the frames between them, 10.
    static const int32_t p3[ZPAT_WORDS] = {0, 0, 1, 0, 100, 100, 0, 3, 0, 10, 0};
    static const ZakoAttackEntry script[] = {{0, 0, 1, p3}, {60, 0, 0, nullptr}};
    static const ZakoDesc d = {0, kStill, script, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &d);
    ZakoAttackEnable(e);
    std::vector<int> volleys;
    for (int s = 0; s < 100; ++s) {
        // No bullet update runs in this test, so bullets do not go away and a rise in the live
        // count marks a volley.
        int before = TamaLiveCount;
        ZakoAttackStep(e);
        if (TamaLiveCount > before) volleys.push_back(s);
    }
    // The entry at time 60 has no pattern and sends the script back to its start. One round takes
    // 61 steps, so the volleys at 1, 11 and 21 return at 62, 72 and 82.
    EXPECT_EQ(volleys, (std::vector<int>{1, 11, 21, 62, 72, 82}));

    // Runs 2 of one volley: the second run fires one frame after the first.
    static const int32_t once[ZPAT_WORDS] = {0, 0, 1, 0, 100, 100, 0, 1, 0, 10, 0};
    // The time 200 lies far beyond the 10 steps run below, so the script cannot loop and both
    // volleys must come from the run count of 2.
    static const ZakoAttackEntry twice[] = {{0, 0, 2, once}, {200, 0, 0, nullptr}};
    static const ZakoDesc d2 = {0, kStill, twice, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e2 = ZakoSpawn(0, 0, &d2);
    ZakoAttackEnable(e2);
    volleys.clear();
    for (int s = 0; s < 10; ++s) {
        int before = TamaLiveCount;
        ZakoAttackStep(e2);
        if (TamaLiveCount > before) volleys.push_back(s);
    }
    EXPECT_EQ(volleys, (std::vector<int>{1, 2}));
}

TEST_F(ZakoTest, PatternFans) {
    static const ZakoDesc d = {0, kStill, nullptr, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &d);
    // The emitter is filled by hand, because ZakoPatternFire is called directly and no attack
    // script sets it up.
    ZakoEmitter m{};
    // Type 0, n 5, spread 64: step 2048, the fan spans 8192 around the base angle.
    static const int32_t fan[ZPAT_WORDS] = {0, 64, 5, 1, 100, 100, 64, 1, 0, 0, 0};
    m.pattern = fan;
    m.baseAngle = 64 * 128;
    ZakoPatternFire(&m, 0, 0, e);
    std::vector<int> h;
    // The bullet list is newest first; inserting at the front restores the order of firing. The
    // fan runs from 8192 - 4096 to 8192 + 4096, and its 5 bullets leave 4 gaps of 2048.
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) h.insert(h.begin(), b->heading);
    EXPECT_EQ(h, (std::vector<int>{4096, 6144, 8192, 10240, 12288}));
    // Type 1, n 4, A 100, B 200: speeds 256, 320, 384, 448.
    TamaClearAll();
    // 100 stands for speed 256 and 200 for 512. The difference is divided by n, not by n - 1 as
    // the fan's spread is: 256 / 4 = 64, so the last bullet has 448 and B itself is not reached.
    static const int32_t graded[ZPAT_WORDS] = {1, 0, 4, 1, 100, 200, 0, 1, 0, 0, 0};
    m.pattern = graded;
    ZakoPatternFire(&m, 0, 0, e);
    std::vector<int> speeds;
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) speeds.insert(speeds.begin(), b->speed);
    EXPECT_EQ(speeds, (std::vector<int>{256, 320, 384, 448}));
    // Aimed at player 2: aim code 0x20000 | angle.
    TamaClearAll();
    // Player index 1 stands straight along +y from the enemy at 0, 0, so the aimed heading must be
    // 16384, a quarter of the 65536 in a full turn.
    PlayerIn(1, 0, 100 * 256);
    ZakoWorkOf(e)->target = 1;
    static const int32_t aimed[ZPAT_WORDS] = {0, 0x30000 | 0, 1, 1, 100, 100, 0, 1, 0, 0, 0};
    m.pattern = aimed;
    m.aimMode = 0x30000;
    m.baseAngle = 0;
    ZakoPatternFire(&m, 0, 0, e);
    EXPECT_EQ(TamaListOrdinary.next->heading, 16384);
}

// A beam that has run its course frees its own record; the enemy's beam slot lets go of it, so
// neither the beam step nor the enemy's end touches the bullet that reuses the record.
TEST_F(ZakoTest, AFinishedBeamIsLetGoOf) {
    static const int32_t beam[] = {3, 0, 0x4000, 0, 0, 0, 61, 0, 100};
    // The next entry comes at 5000, beyond the 3000 steps allowed below, so the script cannot
    // start a second beam.
    static const ZakoAttackEntry script[] = {{0, 0, 1, beam}, {5000, 0, 0, nullptr}};
    static const ZakoDesc d = {7, kStill, script, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &d);
    ZakoAttackEnable(e);
    ZakoAttackState* s = ZakoWorkOf(e)->attack;
    int f = 0;
    for (; f < 3000; ++f) {
        ZakoAttackStep(e);
        TamaUpdateAll(nullptr, nullptr);
        // With the draw handlers removed, the draw pass has nothing to draw and only its freeing
        // of records matters here.
        for (TamaListHead* l : {&TamaListOrdinary, &TamaListShootable, &TamaListLaser})
            for (TamaRecord* b = l->next; b; b = b->next) b->draw = nullptr;
        TamaDrawAll(nullptr, nullptr);  // frees the finished records
        if (f == 2) { ASSERT_NE(s->beams[0] && s->beams[0]->bullet, false) << "the beam started"; }
        // The live count is also 0 before the beam starts, so it means a finished beam only once
        // the check at step 2 has passed.
        if (f > 2 && TamaLiveCount == 0) break;
    }
    ASSERT_LT(f, 3000) << "the beam finished";
    ASSERT_NE(s->beams[0], nullptr) << "the slot stays taken until the enemy ends";
    EXPECT_EQ(s->beams[0]->bullet, nullptr);
    // Placed away from the enemy at 0, 0: a beam slot still holding this record would pull the
    // bullet to the fire point, and its x would change.
    TamaRecord* other = Bullet(&TamaListOrdinary, 1000, 2000, 3);
    ZakoBeamStep(e);
    EXPECT_EQ(other->x, 1000) << "not moved to the fire point";
    TekiFreeAll(nullptr, nullptr);
    EXPECT_EQ(other->handler, BulletHandler);
    EXPECT_EQ(other->kill, 0);
}

TEST_F(ZakoTest, TheLargeBurstThrowsBothEndsOutward) {
    static const int32_t still[] = {0, 0, 0, 0};
    static const ZakoDesc ship = {7, still, nullptr, 100, 30, 3, 1, 1, 0x2000, 0};  // fixed facing 0x2000
    TekiRecord* e = ZakoSpawn(0, 0, &ship);
    ASSERT_EQ(ZakoWorkOf(e)->model->facing, 0x2000);
    EffectInit();
    ZakoDeathStart(e);
    ZakoExecuteTableFunc(e);
    EXPECT_EQ(e->id, 0);
    // The large lone sprites, in the order they were made (the active list is newest first).
    std::vector<ExplosionSprite*> large;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) {
        ExplosionSprite* b = EffectUser<ExplosionSprite>(r);
        // The update function is compared first, as the user data is an ExplosionSprite only for
        // records with this handler; kind must not be read for others.
        if (r->update == ExplosionSpriteUpdate && b->kind.i == 1) large.insert(large.begin(), b);
    }
    ASSERT_EQ(large.size(), 3u);
    // A quarter turn from the facing, 0x6000: the line across the ship on which the two ends lie.
    int b = 0x2000 + 0x4000;
    // The difference is cut to 16 signed bits so that headings on both sides of 0 compare
    // correctly: 100 against 65500 gives 136, not -65400. The window is 7281 wide, about 40
    // degrees, centred on the given heading.
    auto within = [](intptr_t heading, int centre) {
        int d = int16_t(uint16_t(heading - centre));
        return d >= -3640 && d < 7281 - 3640;
    };
    EXPECT_EQ(large[0]->x.i, SinTableCos(b) * 70) << "the near end at +offset";
    EXPECT_EQ(large[0]->y.i, SinTableSin(b) * 70);
    EXPECT_TRUE(within(large[0]->heading.i, b));
    EXPECT_EQ(large[2]->x.i, -SinTableCos(b) * 70) << "the far end at -offset";
    EXPECT_TRUE(within(large[2]->heading.i, b + 0x8000)) << "flies away from the centre";
    EffectSceneSweep();
}

TEST_F(ZakoTest, HitFlashLastsUntilTheUpdateAfterNext) {
    TekiRecord* e = ZakoSpawn(0, 0, &kStillDesc);
    // Reads the light afresh on each call, so it shows what the last step left there.
    auto level = [&] { return static_cast<KRLIGHT*>(ZakoWorkOf(e)->model->flashLight->typeData)->level; };
    EXPECT_FLOAT_EQ(level(), 0.2f);
    JTAMA* s = Shot(0, 0, 2, 1);
    HitContext = {};
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.shot = s;
    HitContext.player = 0;
    ZakoHitFlash(e);
    EXPECT_FLOAT_EQ(level(), 1.2f);
    ZakoUpdate(e);
    EXPECT_FLOAT_EQ(level(), 1.2f) << "the next update only clears the marker";
    ZakoUpdate(e);
    EXPECT_FLOAT_EQ(level(), 0.2f) << "the one after restores the kind's level";
    // The light is back at rest by now, so an unwanted flash would show as 1.2.
    e->flags |= TEKI_FLAG_INVULNERABLE;
    ZakoHitFlash(e);
    EXPECT_FLOAT_EQ(level(), 0.2f) << "an invulnerable enemy never flashes";
}

// Every kind rests with its flash light lit: at its listed level, and a kind listed with none
// (kind 9) at the level of a model without a flash light, 0.3; never 0, where the model has
// neither ambient nor key light and draws black. The level comes back after a flash, and the
// growing moves (types 9 and 10) scale it but never to 0.
TEST_F(ZakoTest, EveryKindRestsLitAfterSpawnFlashAndGrowth) {
    static ZakoDesc descs[ZAKO_KINDS];
    for (int kind = 0; kind < ZAKO_KINDS; ++kind) {
        SCOPED_TRACE(kind);
        descs[kind] = kStillDesc;
        descs[kind].kind = kind;
        TekiRecord* e = ZakoSpawn(0, 0, &descs[kind]);
        ASSERT_NE(e, nullptr);
        auto level = [&] { return static_cast<KRLIGHT*>(ZakoWorkOf(e)->model->flashLight->typeData)->level; };
        // Kind 0 is listed at 0.2 and must rest there; a kind listed at 0 must rest at 0.3.
        const float listed = ZakoKindTable[kind].lightLevel, rest = listed > 0 ? listed : 0.3f;
        EXPECT_FLOAT_EQ(level(), rest) << "at spawn";
        HitContext = {};
        HitContext.kind = HIT_KIND_SHOT;
        HitContext.shot = Shot(0, 0, 2, 1);
        HitContext.player = 0;
        ZakoHitFlash(e);
        // Two updates are needed: the first clears the flash marker, the second restores the
        // level.
        ZakoUpdate(e);
        ZakoUpdate(e);
        EXPECT_FLOAT_EQ(level(), rest) << "after a flash";
        // Scale 2048 is full size, so 4096 doubles the light. For 256 the plain ratio would be
        // 0.125, but the factor is held at 0.2.
        ZakoLightsByScale(e, 256);
        EXPECT_FLOAT_EQ(level(), 0.2f * rest) << "small and far";
        ZakoLightsByScale(e, 4096);
        EXPECT_FLOAT_EQ(level(), 2.0f * rest) << "twice the size";
        TekiFreeAll(nullptr, nullptr);
    }
}

TEST_F(ZakoTest, FacingTurnsAndBanks) {
    // A step is an eighth of the remaining angle plus 182: 10000 / 8 + 182 = 1432. For 100 the
    // step would be 194, more than the way left, so the target is taken. 60000 lies 5536 away
    // through 0, which gives 874 backward and wraps to 64662.
    EXPECT_EQ(ZakoTurnToward(0, 10000), 182 + 1250);
    EXPECT_EQ(ZakoTurnToward(0, 100), 100) << "snaps when closer than a step";
    EXPECT_EQ(ZakoTurnToward(0, 60000), (0 - (5536 / 8 + 182)) & 0xFFFF) << "the short way round";
    int bank = 0, frames = 0;
    // Each step adds 45, so the limit of 8190 is reached after exactly 182 steps. With no turn the
    // bank goes back by 45 toward 0 and does not cross it: 30 becomes 0, -100 becomes -55.
    while (bank < 8190) {
        bank = ZakoBankStep(bank, 10);
        ++frames;
    }
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(ZakoBankStep(8190, 10), 8190);
    EXPECT_EQ(ZakoBankStep(-8190, -3), -8190);
    EXPECT_EQ(ZakoBankStep(30, 0), 0);
    EXPECT_EQ(ZakoBankStep(-100, 0), -55);
    // Fire node 9 of a kind with 3 points uses the third.
    static const ZakoDesc d = {4, kStill, nullptr, 100, 30, 3, 1, 0, 0, 0};
    TekiRecord* e = ZakoSpawn(0, 0, &d);
    int32_t x9, y9, x2, y2;
    // Points are numbered from 0, so with 3 of them node 9 falls back to node 2, the last, and
    // both calls must give the same place.
    ZakoFirePoint(e, 9, &x9, &y9);
    ZakoFirePoint(e, 2, &x2, &y2);
    EXPECT_EQ(x9, x2);
    EXPECT_EQ(y9, y2);
}

}  // namespace
