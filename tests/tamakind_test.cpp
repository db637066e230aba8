// Bullet kinds with their graphics from the bullet archives, the charged beam and the chain
// bullet, and the counter bullets.
#include "tests/enemy_fixture.h"

#include <algorithm>

#include "src/game/hantama.h"
#include "src/game/tamakind.h"
#include "src/korun/krfile.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"

namespace {
using namespace enemytest;

// Gives each bullet test loaded bullet graphics on top of EnemyWorld, using a recording Direct3D
// device in place of a real one. The tests then drive single records by calling their update
// functions directly, or whole frames through TamaUpdateAll, and read the results back from the
// live lists and global counters.
class TamaKindTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        // The device has to exist before the texture table, the sprite system and the bullet
        // graphics are set up, and both archives have to be loaded before TamaGraphicsLoad runs.
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
        TamaPoolReset();
        ASSERT_GE(krFileArchiveLoad(KAR_TAMA_RS), 0);
        ASSERT_GE(krFileArchiveLoad(KAR_TAMA_VO), 0);
        TamaGraphicsLoad();
        // Kept as a pointer, because a test may aim GameRankFactor at a row of its own. TearDown
        // puts the old row back so that the next test starts from the usual factors.
        savedFactors = GameRankFactor;
    }
    void TearDown() override {
        // Teardown runs from user to resource: bullets go first because their sprites use the
        // graphics, then the graphics themselves, then the textures, and the device last.
        TamaClearAll();
        TamaGraphicsRelease();
        // Zeroing every use count lets krTextureFreeUnused drop textures that something still
        // counts as held, while the device is still there.
        for (KRTEXTURE* t = krTextureList; t; t = t->next) t->useCount = 0;
        krTextureFreeUnused();
        gD3DDevice->Release();
        gD3DDevice = nullptr;
        GameRankFactor = savedFactors;
        EnemyWorld::TearDown();
    }
    // New bullets are linked directly behind the list head, so head.next is the one made last. It
    // is null when the list is empty, so call this only after a spawn on the ordinary list.
    static TamaRecord* Newest() { return TamaListOrdinary.next; }
    const RankFactorRow* savedFactors = nullptr;
};

TEST_F(TamaKindTest, EveryKindLoadsAndCreatesOnItsList) {
    for (int k = 0; k < TAMA_KINDS; ++k) {
        EXPECT_NE(TamaKindData[k].texture, nullptr) << k;
        EXPECT_NE(TamaKindData[k].animation, nullptr) << k;
    }
    EXPECT_NE(TamaCommonTexture, nullptr);
    // Arguments are x, y, kind, speed and heading. Headings divide a full turn into 65536 steps,
    // so 0x2000 is 45 degrees.
    for (int k = 0; k < TAMA_KINDS; ++k) BulletSpawnTable[k](0, 0, k, 500, 0x2000);
    // Ten ordinary bullets and one shootable shell account for one record from each kind. A new
    // kind changes one of these two counts.
    EXPECT_EQ(Count(TamaListOrdinary), 10);
    EXPECT_EQ(Count(TamaListShootable), 1);
    TamaRecord* shell = TamaListShootable.next;
    EXPECT_EQ(shell->hp, 10);
    EXPECT_EQ(shell->radius, 7);
    EXPECT_TRUE(shell->flags & TAMA_FLAG_SHOOTABLE);
    // The plain kind is cancellable by class-4 shots; radii and depths from the rows.
    TamaRecord* plain = nullptr;
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next)
        if (b->flags & TAMA_FLAG_CLASS4) plain = b;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->heading, 0x2000);
    EXPECT_EQ(plain->speed, 500);
    EXPECT_FLOAT_EQ(plain->depth, -1.4598f);

    // During a bomb only kind 5 is made.
    TamaClearAll();
    // Any nonzero value here counts as a running bomb for the spawn functions. The same loop that
    // made eleven records above now leaves a single one.
    BombActiveBits = 1;
    for (int k = 0; k < TAMA_KINDS; ++k) BulletSpawnTable[k](0, 0, k, 500, 0);
    ASSERT_EQ(TamaLiveCount, 1);
    EXPECT_EQ(Newest()->handler, HantamaHandler);
}

TEST_F(TamaKindTest, SpeedAndSizeFactors) {
    // Factors are in 256ths: 1000 * 307 / 256 = 1199.2, cut to 1199. The row is static because
    // GameRankFactor holds its address.
    static const RankFactorRow hard = {307, 307};
    GameRankFactor = &hard;
    BulletSpawnTable[1](0, 0, 1, 1000, 0);
    EXPECT_EQ(Newest()->speed, 1199);
    GameRankFactor = savedFactors;
    // 128 / 256 halves both the hit radius and the drawn scale, so the two stay in step.
    BulletSizeFactor = 128;
    BulletSpawnTable[0](0, 0, 0, 100, 0);
    EXPECT_EQ(Newest()->radius, 1);
    EXPECT_FLOAT_EQ(Newest()->sprite->scaleX, 0.5f);
    BulletSpawnTable[7](0, 0, 7, 100, 0);
    TamaRecord* g = Newest();
    // Growth takes 11 updates to reach full size, so 12 leave one to spare and also show that the
    // scale stops there.
    for (int i = 0; i < 12; ++i) TamaUpdateAll(nullptr, nullptr);
    EXPECT_FLOAT_EQ(g->sprite->scaleX, 1.0f) << "the growing bullet ends at 2 x 128 / 256";
}

TEST_F(TamaKindTest, GrowingHoldsStillThenFlies) {
    BulletSpawnTable[7](0, 0, 7, 256, 0);
    TamaRecord* g = Newest();
    EXPECT_EQ(GameSoundLastId, 38658u);
    EXPECT_FLOAT_EQ(g->sprite->scaleX, 0.0f);
    // The scale is set from the count of earlier updates: the first call leaves it at 0, the tenth
    // gives 2.0 * 9 * 0.1 = 1.8. The eleventh reaches 2.0 and makes the first move, 256 units
    // along x for heading 0.
    for (int i = 0; i < 10; ++i) {
        TamaUpdateGrowing(g);
        EXPECT_FLOAT_EQ(g->sprite->scaleX, 2.0f * float(i) * 0.1f) << i;
        EXPECT_EQ(g->x, 0) << "holds still for 10 frames";
    }
    TamaUpdateGrowing(g);
    EXPECT_EQ(g->x, 256);
    EXPECT_FLOAT_EQ(g->sprite->scaleX, 2.0f);
}

TEST_F(TamaKindTest, StillKindNeverAnimatesAndAfterimagesCycle) {
    BulletSpawnTable[9](0, 0, 9, 0, 0);
    TamaRecord* s = Newest();
    // Steps all sprite animations 20 times without touching the bullet, so a frame index above 0
    // could only come from the animation itself.
    for (int i = 0; i < 20; ++i) krSpAnimStepAll(0);
    EXPECT_EQ(s->sprite->anim.index, 0);

    BulletSpawnTable[6](0, 0, 6, 0, 0);
    TamaRecord* a = Newest();
    EXPECT_EQ(GameSoundLastId, 30465u);
    // Counts the filled afterimage slots. There are four, and a null pointer marks a free one.
    auto live = [&] {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += a->work.p[TAMA_P_AFTER_SPRITE + i] != nullptr;
        return n;
    };
    std::vector<int> counts;
    // u counts from 1 but the vector from 0, so counts[7] is the state after the 8th update. One
    // afterimage is added every 8 updates, on 8, 16, 24 and 32. The first is gone on the 39th,
    // just in time for the next on the 40th.
    for (int u = 1; u <= 40; ++u) {
        TamaUpdateAfterimage(a);
        counts.push_back(live());
    }
    EXPECT_EQ(counts[6], 0);
    EXPECT_EQ(counts[7], 1) << "the first afterimage on the 8th update";
    EXPECT_EQ(counts[31], 4) << "the fourth on the 32nd";
    EXPECT_EQ(counts[37], 4) << "the first reaches age 30 on the 38th";
    EXPECT_EQ(counts[38], 3) << "and is destroyed on the 39th";
    EXPECT_EQ(counts[39], 4) << "its slot is filled again on the 40th";
    TamaClearAll();
    // The lambda still reads through the cleared record, so this checks that clearing also nulls
    // the sprite pointers and not just the list.
    EXPECT_EQ(live(), 0);
}

TEST_F(TamaKindTest, ShootableShellBreaksAndIsFreedAfterItsAnimation) {
    BulletSpawnTable[4](0, 0, 4, 100, 0);
    TamaRecord* b = TamaListShootable.next;
    // The shot does 20 damage against the shell's 10 hit points, so one hit is enough to start the
    // break.
    JTAMA* s = Shot(0, 0, 4, 20);
    EXPECT_EQ(TamaHitByShot(s), 1);
    EXPECT_EQ(b->work.w[TAMA_W_DYING], 1);
    EXPECT_FALSE(b->flags & TAMA_FLAG_COLLIDE) << "no longer collides";
    EXPECT_EQ(b->sprite->mat->colour[3], 118);
    EXPECT_TRUE(b->sprite->flags & KRSP_ONESHOT);
    int32_t x = b->x;
    // The player stands exactly on the shell, so the absence of damage below cannot come from
    // distance.
    PlayerIn(0, b->x, b->y);
    JikiCalls = {};
    TamaHitPlayer(0);
    EXPECT_EQ(JikiCalls.damageCalls, 0) << "a breaking shell cannot be touched";
    int frames = 0;
    // The shell's update does not advance its own animation, so each pass steps the sprites first
    // and then lets the update notice the end. The cap of 200 keeps a break that never ends from
    // hanging the test.
    while (b->kill == 0 && frames < 200) {
        krSpAnimStepAll(0);
        TamaUpdateShootable(b);
        ++frames;
    }
    EXPECT_EQ(b->kill, 1);
    EXPECT_EQ(b->x, x) << "no move while breaking";
    EXPECT_GT(frames, 6);
}

TEST_F(TamaKindTest, BeamChargesThenCollidesAndGivesItsRecordBack) {
    TamaRecord* beam = HantamaCreate(0, 0, 0x4000, 1.0f, 30, 0);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(HantamaChargeHolders, 1);
    EXPECT_TRUE(beam->flags & TAMA_FLAG_NOBOMB);
    int firstColliding = -1;
    int frames = 0;
    // HantamaUpdate only marks a finished beam through kill, so the record can still be read after
    // the loop. The cap of 400 is well above the expected 118 updates.
    for (; frames < 400 && beam->kill == 0; ++frames) {
        HantamaUpdate(beam);
        if (firstColliding < 0 && (beam->flags & TAMA_FLAG_COLLIDE)) firstColliding = frames + 1;
    }
    EXPECT_EQ(firstColliding, 61) << "dangerous from its 61st frame";
    EXPECT_EQ(beam->kill, 1) << "a finished beam does not hold its record";
    // The life is the sum of three phases, 61 + 31 + 26 = 118 updates, and the first ends on the
    // same update that turns collision on.
    EXPECT_EQ(frames, 61 + 31 + 26);
    EXPECT_EQ(HantamaChargeHolders, 0);
    EXPECT_EQ(HantamaFireHolders, 0);

    // Two variant-0 beams share the charge sound count.
    TamaRecord* a = HantamaCreate(0, 0, 0, 1.0f, 30, 0);
    TamaRecord* b = HantamaCreate(0, 0, 0, 1.0f, 30, 0);
    EXPECT_EQ(HantamaChargeHolders, 2);
    // The stop gives up its share of the charge sound at once, while the record itself lives on
    // through its fade.
    HantamaStop(a);
    EXPECT_EQ(HantamaChargeHolders, 1);
    for (int i = 0; i < 12; ++i) HantamaUpdate(a);
    EXPECT_EQ(a->kill, 1) << "a stop fades over 10 frames and removes the beam";
    (void)b;
}

TEST_F(TamaKindTest, BeamsChainsAndOverlaysDrawThroughTheirWholeLives) {
    RenderDeviceSet(nullptr);
    RenderInit();
    // Turns on the hit display, so the frames below also draw the overlays for the beam, the
    // chain, the laser and the enemy.
    DevFlags = DEVFLAG_HITDISP;
    PlayerIn(0, 0, -200 * 256);
    HantamaCreate(0, 0, 0x4000, 1.0f, 40, 2);
    HantamaChainCreate(0, 0, 0x8000, 0, 0, 0, 85, 273);
    TamaRecord* laser = Bullet(&TamaListLaser, 0, 0, 0);
    laser->laserHalfLength = 30;
    laser->laserHalfWidth = 4;
    TekiRecord* e = Enemy(0, 0, 10, 10);
    (void)e;
    // Each pass is one full frame in order: prepare, update, draw, output, end. Running 160 of
    // them takes the beam through charging, firing and fading, and the plain laser stays alive
    // throughout.
    for (int f = 0; f < 160; ++f) {
        RenderStepPrepare(1);
        TamaUpdateAll(nullptr, nullptr);
        TekiDrawAll(nullptr, nullptr);
        TamaDrawAll(nullptr, nullptr);
        DrawFrameOutput();
        RenderStepEnd();
    }
    DevFlags = 0;
    EXPECT_EQ(HantamaFireHolders, 0) << "the beam finished and let go of its sound";
    EXPECT_EQ(Count(TamaListLaser), 1);
}

TEST_F(TamaKindTest, BeamBoxesSweepAlongTheBeam) {
    // The result is a number of steps of the second argument: 5 steps of 8 pixels make the 40
    // pixel gap checked further down. It never falls below 1, even for zero input, so boxes cannot
    // all land on one spot.
    EXPECT_EQ(HantamaBoxSpacing(800, 8), 5);
    EXPECT_EQ(HantamaBoxSpacing(100, 8), 1) << "a short beam still spaces its boxes";
    EXPECT_EQ(HantamaBoxSpacing(0, 0), 1);
    // The long duration of 500 keeps the beam firing while it grows to 800 pixels.
    TamaRecord* beam = HantamaCreate(0, 0, 0, 1.0f, 500, 0);
    HantamaWork* w = HantamaWorkOf(beam);
    for (int i = 0; i < 61; ++i) HantamaUpdate(beam);
    ASSERT_EQ(w->state, 1);
    // The third box would sit at 16 pixels, past the length of 12, so it stays off.
    HantamaUpdate(beam);  // length 12: boxes 0 and 8 px lie on it
    EXPECT_EQ(beam->hitBoxes[0].flags, 1);
    EXPECT_EQ(beam->hitBoxes[1].flags, 1);
    EXPECT_EQ(beam->hitBoxes[1].dx, 8 * 256);
    EXPECT_EQ(beam->hitBoxes[2].flags, 0);
    while (w->beam.length < 800) HantamaUpdate(beam);
    // Growing to full length has left the sweep at some middle phase. Starting it from 0 makes the
    // box offsets exact multiples of 40 pixels.
    w->phase = 0;
    HantamaUpdate(beam);
    for (int k = 0; k < HANTAMA_BOXES; ++k) EXPECT_EQ(beam->hitBoxes[k].dx, k * 40 * 256) << k;
    HantamaUpdate(beam);
    EXPECT_EQ(beam->hitBoxes[0].dx, 8 * 256) << "shifted by 8 pixels a frame";
}

TEST_F(TamaKindTest, ChainBulletCurlsLocksAndHomes) {
    PlayerIn(0, 0, -200 * 256);
    TamaRecord* c = HantamaChainCreate(0, 0, 0x8000, 0, 0, 0, 85, 273);
    ASSERT_NE(c, nullptr);
    // The curl is twice the last argument with its sign turned: -2 * 273 = -546.
    EXPECT_EQ(c->work.w[CHAIN_W_CURL], -546);
    EXPECT_TRUE(c->flags & TAMA_FLAG_NOSHOTDAMAGE);
    std::vector<int32_t> speeds;
    // The 61st update is the one that leaves state 0. By then the speed has come down from 2048 to
    // 512, losing 34 on the first update.
    for (int i = 0; i < 61; ++i) {
        HantamaChainUpdate(c);
        speeds.push_back(c->speed);
        EXPECT_EQ(c->work.w[CHAIN_W_STATE], i < 60 ? 0 : 1) << i;
    }
    EXPECT_EQ(speeds[0], 2048 - 34);
    EXPECT_EQ(speeds.back(), 512);
    // Boxes 0 to 10 are active at this point, and the radius shrinks with the index.
    EXPECT_EQ(c->hitBoxes[0].flags, 1);
    EXPECT_EQ(c->hitBoxes[10].flags, 1);
    EXPECT_EQ(c->hitBoxes[11].flags, 0);
    EXPECT_EQ(c->hitBoxes[5].radius, 3);
    EXPECT_EQ(c->hitBoxes[10].radius, 1) << "at least 1";
    // Not shot down, not cancelled by sweep-all shots, cancelled by a bomb.
    JTAMA* all = Shot(c->x, c->y, 8, 1, JTAMA_FLAG_COLLIDE | JTAMA_FLAG_CANCEL_ALL, true);
    EXPECT_EQ(TamaCancelByShot(all), 0);
    TamaBombClear(0);
    EXPECT_EQ(c->kill, 1);
    BombActiveBits = 1;
    // Creation returns null while a bomb runs, so a caller has to test the result before using it.
    EXPECT_EQ(HantamaChainCreate(0, 0, 0, 0, 0, 0, 85, 273), nullptr);
}

TEST_F(TamaKindTest, CounterBullets) {
    PlayerIn(0, 0, 100 * 256);
    CounterAimedSpread(0, 0, 4);
    EXPECT_EQ(TamaLiveCount, 0) << "outside EXTREME nothing is fired";
    GameMode = GAMEMODE_EXTREME;
    TamaClearAll();
    CounterAimedSpread(0, 0, 4);
    ASSERT_EQ(TamaLiveCount, 5);
    std::vector<int> headings;
    for (TamaRecord* b = TamaListOrdinary.next; b; b = b->next) headings.push_back(b->heading);
    // The list runs from newest to oldest, so the last heading belongs to the bullet fired first,
    // which is the middle of the spread.
    int centre = headings.back();
    std::vector<int> offsets;
    // Going through 16 bits wraps the difference into -32768..32767, so a heading just across the
    // 0 / 65536 seam still gives a small offset. One step of 4551 is about 25 degrees.
    for (int h : headings) offsets.push_back(int16_t(uint16_t(h - centre)));
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<int>{-9102, -4551, 0, 4551, 9102}));

    // A kill burst of pattern 2 for drop class 0 (25 items) is a ring of 64.
    TamaClearAll();
    GameCounterPattern = 2;
    CounterKillFire(25, 0, 0, 0);
    EXPECT_EQ(TamaLiveCount, 64);
    // A killer in its final death fires nothing; one dying with a respawn still does.
    TamaClearAll();
    // Only the killer's slot mode differs between the two calls below: mode 3 gives no bullets,
    // mode 4 gives a ring's worth of 8.
    JikiSlot[0].mode = 3;
    CounterKillFire(1, 0, 0, 0);
    EXPECT_EQ(TamaLiveCount, 0);
    JikiSlot[0].mode = 4;
    CounterKillFire(1, 0, 0, 0);
    EXPECT_EQ(TamaLiveCount, 8);

    // Pattern 0 escalation: the first volley on the first armed frame, the next 40 later.
    TamaClearAll();
    GameCounterPattern = 0;
    // Clears arming left by earlier fire, so the frame numbers below count from a fresh start.
    CounterResetAll();
    HitContext = {};
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.shot = Shot(0, 0, 2, 1);
    // Takes slot 0 out of the dying mode set above before the volleys are timed.
    JikiSlot[0].mode = 2;
    std::vector<int> volleyFrames;
    for (int f = 1; f <= 90; ++f) {
        // Arming again every frame stands for a steady stream of hits and keeps the entry from
        // running out.
        CounterArm(5);
        // Bullets are not updated in this loop, so the live count can only rise, and a rise marks
        // a volley. Volleys at 1, 41 and 81 are 40 frames apart.
        int before = TamaLiveCount;
        CounterFireStep(0, 5, 0);
        if (TamaLiveCount > before) volleyFrames.push_back(f);
    }
    EXPECT_EQ(volleyFrames, (std::vector<int>{1, 41, 81}));
    // 40 frames without a hit disarm it.
    for (int f = 0; f < 40; ++f) CounterFireStep(0, 5, 0);
    EXPECT_EQ(CounterTable[5].armed, 0);
}

}  // namespace
