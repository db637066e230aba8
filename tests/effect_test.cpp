// The effect pool, fades, particles, explosions, hit sparks, trails, noise and bolts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/game/bossdestroy.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jkstreak.h"
#include "src/game/noise.h"
#include "src/game/particle.h"
#include "src/game/trail.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "win/api/pad.h"

namespace {

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        krRandSeed(1234);
        krRandMode = 0;  // the game generator, as in the logic pass
        EffectObject = nullptr;  // the previous engine's objects are gone
        ParticleObject = nullptr;
        HitEffObject = nullptr;
        HitEffMeshes = nullptr;
        EffectInit();
        ParticleInit();
        HitEffInit();
        HitFlashInit();
        FadeObject = nullptr;
        FadeInit();
        NoiseReset();
        GameSlowdownCount = 0;
        gPadVibrateBits = 0;
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        krPadInputMode = KRPAD_MODE_LIVE;
    }
    void TearDown() override {
        EffectSceneSweep();
        ParticleSceneSweep();
        HitEffExit();
        HitFlashExit();
        krRandMode = 1;
    }
    static uint32_t Draws() { return krRandGame.count; }
    // Draws made by f.
    static uint32_t DrawsOf(const std::function<void()>& f) {
        const uint32_t before = Draws();
        f();
        return Draws() - before;
    }
    static void FillParticles() {
        while (ParticleCreate(nullptr, [](ParticleNode*) {}, [](ParticleNode*) {})) {}
    }
    static void FillEffects() {
        while (EffectFreeHead.next) {
            EffectRecord* r = EffectCreate();
            r->update = r->draw = r->kill = nullptr;
        }
    }
};

// ---- pools ----
struct PoolCase {
    const char* name;
    int capacity;
    std::function<void*()> take;        // null when full
    std::function<void(void*)> give;    // back to the pool
    std::function<int()> active;
    const char* assertion;  // the soft assertion a refusal records, or null
};

TEST_F(EffectTest, EveryPoolRefusesItsNPlusFirstRequestAndHandsOutTheReleasedRecordNext) {
    const PoolCase cases[] = {
        {"effects", EFFECT_POOL_SIZE,
         [] {
             EffectRecord* r = EffectCreate();
             if (r) r->update = r->draw = r->kill = nullptr;
             return static_cast<void*>(r);
         },
         [](void* r) { EffectKill(static_cast<EffectRecord*>(r)); }, [] { return EffectActiveCount(); },
         "pchr != ((void *)0)"},
        {"particles", PARTICLE_POOL_SIZE,
         [] { return static_cast<void*>(ParticleCreate(nullptr, [](ParticleNode*) {}, [](ParticleNode*) {})); },
         [](void* n) { ParticleDestroy(static_cast<ParticleNode*>(n)); }, [] { return ParticleActiveCount(); },
         nullptr},
        {"hit sparks", HITEFF_POOL, [] { return static_cast<void*>(HitEffSpawn(0, 0)); },
         [](void* r) {
             auto* h = static_cast<HitEffRecord*>(r);
             h->frame = 100;
             h->update(h);  // past its life: back to the free list
         },
         [] { return HitEffActiveCount(); }, nullptr},
        {"hit flashes", HITFLASH_SLOTS,
         []() -> void* {
             const int s = HitFlashFreeGet();
             if (s < 0) return nullptr;
             HitFlashSlot[s] = krLightCreate();
             return &HitFlashSlot[s];
         },
         [](void* p) {
             auto** slot = static_cast<KROBJECT**>(p);
             krObjectDestroy(*slot);
             *slot = nullptr;
         },
         [] {
             int n = 0;
             for (auto* s : HitFlashSlot) n += s != nullptr;
             return n;
         },
         "HitFlashFreeGet"},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> got;
        for (int i = 0; i < c.capacity; ++i) {
            void* r = c.take();
            ASSERT_NE(r, nullptr) << i;
            got.push_back(r);
        }
        const unsigned asserts = krAssertCount;
        const uint32_t draws = Draws();
        EXPECT_EQ(c.take(), nullptr);
        EXPECT_EQ(c.active(), c.capacity);
        EXPECT_EQ(Draws(), draws);  // a refused request draws nothing
        if (c.assertion) {
            EXPECT_STREQ(krAssertLast.expression, c.assertion);
            EXPECT_EQ(krAssertCount, asserts + 1);
        } else {
            EXPECT_EQ(krAssertCount, asserts);
        }
        void* freed = got[size_t(c.capacity / 2)];
        c.give(freed);
        EXPECT_EQ(c.active(), c.capacity - 1);
        EXPECT_EQ(c.take(), freed);
    }
}

TEST_F(EffectTest, TheLastRecordOfEachArrayIsHandedOutFirstAndHitFlashSearchWraps) {
    EXPECT_EQ(EffectCreate(), &EffectPool[EFFECT_POOL_SIZE - 1]);
    EXPECT_EQ(ParticleCreate(nullptr, [](ParticleNode*) {}, [](ParticleNode*) {}), &ParticlePool[PARTICLE_POOL_SIZE - 1]);
    HitFlashLast = 62;
    EXPECT_EQ(HitFlashFreeGet(), 63);
    EXPECT_EQ(HitFlashFreeGet(), 0);  // nothing stored in 63: the search goes on after it
}

TEST_F(EffectTest, AReusedRecordKeepsItsUserWordsAndOnlyItsFlagsAreCleared) {
    EffectRecord* r = EffectCreate();
    r->update = r->draw = r->kill = nullptr;
    r->flags = 3;
    r->user[5].i = 77;
    EffectKill(r);
    EffectRecord* again = EffectCreate();
    ASSERT_EQ(again, r);
    EXPECT_EQ(again->flags, 0u);
    EXPECT_EQ(again->user[5].i, 77);
}

// ---- walks ----
std::vector<std::string> gLog;
void LogUpdate(EffectRecord* r) { gLog.push_back("u" + std::to_string(r->user[0].i)); }
void LogDraw(EffectRecord* r) { gLog.push_back("d" + std::to_string(r->user[0].i)); }
void SelfKill(EffectRecord* r) {
    gLog.push_back("u" + std::to_string(r->user[0].i));
    EffectKill(r);
}
void Spawner(EffectRecord* r) {
    gLog.push_back("u" + std::to_string(r->user[0].i));
    if (r->user[1].i++ == 0) {
        EffectRecord* n = EffectCreate();
        n->update = LogUpdate;
        n->draw = nullptr;
        n->kill = nullptr;
        n->user[0].i = 9;
    }
}
EffectRecord* Make(int id, EffectFunc u, EffectFunc d, uint32_t flags = 0) {
    EffectRecord* r = EffectCreate();
    r->update = u;
    r->draw = d;
    r->kill = nullptr;
    r->flags = flags;
    r->user[0].i = id;
    r->user[1].i = 0;
    return r;
}

TEST_F(EffectTest, WalksGoNewestFirstSkipKilledRecordsAndStepNewOnesFromTheNextFrame) {
    gLog.clear();
    Make(1, LogUpdate, LogDraw);
    Make(2, SelfKill, LogDraw);
    Make(3, Spawner, LogDraw);
    EffectObjectUpdate(nullptr, nullptr);
    EffectObjectDraw(nullptr, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"u3", "u2", "u1", "d3", "d1"}));
    gLog.clear();
    EffectObjectUpdate(nullptr, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"u9", "u3", "u1"}));
}

TEST_F(EffectTest, OnlyStillFlaggedRecordsStepWhileTheWorldStandsAndFirstPassRecordsDrawFirst) {
    gLog.clear();
    Make(1, LogUpdate, LogDraw, EFFECT_FLAG_STILL);
    Make(2, LogUpdate, LogDraw, EFFECT_FLAG_FIRST);
    Make(3, LogUpdate, LogDraw);
    EffectUpdateMasked(EFFECT_FLAG_STILL);
    EffectObjectDraw(nullptr, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"u1", "d2", "d3", "d1"}));
}

// ---- sweeps ----
int gKills;
void CountKill(EffectRecord*) { ++gKills; }

TEST_F(EffectTest, TheSceneSweepRunsTheKillOfEveryAbandonedRecordAndReleasesTheirSprites) {
    int sprites = 0;
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) ++sprites;
    ASSERT_NE(ExplosionSpriteCreate(0, 0, 0, 0, 0, 1.0f), nullptr);
    ASSERT_NE(ExplosionSmallCreate(0, 0), nullptr);
    int now = 0;
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) ++now;
    EXPECT_EQ(now, sprites + 2);
    gKills = 0;
    Make(5, nullptr, nullptr)->kill = CountKill;
    EffectInit();  // a reset abandons them: their kill callbacks run first
    EXPECT_EQ(gKills, 1);
    int after = 0;
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) ++after;
    EXPECT_EQ(after, sprites);
    EXPECT_EQ(EffectActiveCount(), 0);

    // The replaced object, freed later by the engine, leaves the new pool's records alone.
    Make(6, nullptr, nullptr)->kill = CountKill;
    gKills = 0;
    krObjectStepAll();
    krObjectStepAll();
    krObjectStepAll();
    EXPECT_EQ(gKills, 0);
    EXPECT_EQ(EffectActiveCount(), 1);
    EffectSceneSweep();
    EXPECT_EQ(gKills, 1);
    EXPECT_EQ(EffectObject, nullptr);

    // An EFFECT object destroyed by its scene: the engine frees it a frame later and its
    // records' kill callbacks run then; the next reset finds nothing to sweep.
    EffectInit();
    Make(7, nullptr, nullptr)->kill = CountKill;
    gKills = 0;
    const unsigned asserts = krAssertCount;
    krObjectDestroy(EffectObject);
    EffectSceneSweep();  // a sweep in between must not destroy it twice
    EXPECT_EQ(gKills, 1);
    EffectInit();
    Make(8, nullptr, nullptr)->kill = CountKill;
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    EXPECT_EQ(gKills, 1);
    EXPECT_EQ(EffectActiveCount(), 1);
    EXPECT_EQ(krAssertCount, asserts);
}

TEST_F(EffectTest, ExplosionKillAllLeavesStandAloneRings) {
    ExplosionSpriteCreate(0, 0, 0, 0, 0, 1.0f);
    ExplosionSmallCreate(0, 0);
    ExplosionRingCreate(512, 0, 0, 10, 10, 0, 255, 0, 16);
    ExplosionKillAll();
    ASSERT_EQ(EffectActiveCount(), 1);
    EXPECT_EQ(EffectActiveHead.next->update, ExplosionRingUpdate);
}

// ---- arithmetic ----
TEST_F(EffectTest, SmallExplosionRingGrowsSlowsHoldsAndFades) {
    EffectRecord* r = ExplosionRingCreate(768, 0, 0, 10, 10, 384, 255, 0, 16);
    auto* ring = EffectUser<ExplosionRing>(r);
    std::vector<int> steps, alpha;
    int last = int(ring->radius.i);
    for (int f = 0; f < 20; ++f) {
        EXPECT_FALSE(ExplosionRingStep(ring));
        steps.push_back(int(ring->radius.i) - last);
        alpha.push_back(int(ring->current.i));
        last = int(ring->radius.i);
    }
    EXPECT_TRUE(ExplosionRingStep(ring));
    EXPECT_EQ(ring->radius.i, 0);
    const std::vector<int> want = {1152, 1113, 1075, 1036, 998, 960, 921, 883, 844, 806,
                                   768, 768, 768, 768, 768, 768, 768, 768, 768, 768};
    EXPECT_EQ(steps, want);
    EXPECT_EQ(alpha.front(), 255);
    EXPECT_EQ(alpha[10], 127);
    EXPECT_EQ(alpha.back(), 12);
}

TEST_F(EffectTest, FadeMovesAndRings) {
    // A move from 0 to 255 over 5 frames.
    FadeFlashStart(5, 255, 255, 255, 255, -1.43f);
    std::vector<int> levels;
    for (int i = 0; i < 6; ++i) {
        FadeStep(nullptr, nullptr);
        levels.push_back(FadeFlashLayer().level);
    }
    EXPECT_EQ(levels, (std::vector<int>{51, 102, 153, 204, 255, 255}));
    EXPECT_NEAR(FadeFlashLayer().depth, 0.6993007f, 1e-6f);
    FadeFlashStart(0, 0, 0, 0, 0, -1.43f);  // 0 frames: done in one
    EXPECT_EQ(FadeFlashLayer().length, 1);
    FadeStep(nullptr, nullptr);
    EXPECT_EQ(FadeFlashLayer().level, 0);

    // A 3D ring with boost 0 grows by its speed; a fade that starts at the end is no fade.
    const float pos[4] = {0, 0, -1.5f, 1}, zero[4] = {0, 0, 0, 0};
    EffectWord* w = EffectTexRingCreate(pos, zero, 0, 6, 0.5f, 0.0f, 6, 0.1f);
    ASSERT_NE(w, nullptr);
    EffectRecord* rec = EffectActiveHead.next;
    for (int f = 1; f <= 5; ++f) {
        rec->update(rec);
        EXPECT_FLOAT_EQ(w[RING_RADIUS].f, 0.5f * float(f));
        EXPECT_EQ(w[RING_ALPHA].i, 128);
    }
    rec->update(rec);  // frame 6 = end: killed before any alpha is worked out
    EXPECT_EQ(EffectActiveCount(), 0);
}

TEST_F(EffectTest, SparkOfLifeThreeFadesOnItsSecondUpdateAndIsGoneOnItsFourth) {
    ParticleNode* n = ParticleSparkCreateStd(0, 0, 0, 256, 3, 1.0f);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->t1, 1);
    EXPECT_EQ(n->t2, 2);
    n->update(n);
    EXPECT_EQ(n->phase, 0);
    n->update(n);
    EXPECT_EQ(n->phase, 1);
    n->update(n);
    EXPECT_EQ(ParticleActiveCount(), 1);
    n->update(n);
    EXPECT_EQ(ParticleActiveCount(), 0);
}

TEST_F(EffectTest, ParticleKindsLeaveTheFieldAndStreaksWithoutSpeedNeverMove) {
    ParticleNode* s = ParticleSparkCreateStd(239 * 256, 0, 0, 2560, 60, 1.0f);  // heading 0: +x
    s->update(s);
    EXPECT_EQ(ParticleActiveCount(), 0);
    ParticleNode* k = ParticleStreakCreate(3, 4, 10, 0, 0);
    ASSERT_NE(k, nullptr);
    const int life = k->life;
    EXPECT_GE(life, 40);
    EXPECT_LE(life, 47);
    for (int i = 1; i < life; ++i) k->update(k);
    EXPECT_EQ(k->x, 3 * 256);
    EXPECT_EQ(k->y, 4 * 256);
    EXPECT_EQ(ParticleActiveCount(), 1);
    k->update(k);
    EXPECT_EQ(ParticleActiveCount(), 0);
}

TEST_F(EffectTest, ShipStreaksStartOnTheBoxAndRunIntoTheShip) {
    struct Case {
        int heading, x, y;
    } cases[] = {{0, 272, 0}, {128, 0, 352}, {256, -272, 0}, {384, 0, -352}, {192, -272, 272}, {448, 272, -272}};
    for (const Case& c : cases) {
        int x = 0, y = 0;
        JkstreakBoxExit(c.heading, &x, &y);
        EXPECT_EQ(x, c.x) << c.heading;
        EXPECT_EQ(y, c.y) << c.heading;
    }
    // A streak follows the ship: drawn from its current place, it ends where the ship is now.
    JikiSlotRecord slot{};
    slot.x = 40 * 256;
    slot.y = -30 * 256;
    ParticleNode* n = JktemoStreakCreate(&slot, 48, 2048);
    ASSERT_NE(n, nullptr);
    const int dist = int(std::sqrt(double(n->x) / 256 * (n->x / 256) + double(n->y) / 256 * (n->y / 256)));
    EXPECT_GE(dist, 272);
    EXPECT_LE(dist, 446);
    EXPECT_EQ(n->life, (n->t1 + 48 * 256) / 2048);
    const int x0 = n->x, y0 = n->y;
    slot.x += 100 * 256;  // the ship moves; the offset does not
    n->update(n);
    EXPECT_LT(std::abs(n->x), std::abs(x0) + 1);
    EXPECT_LT(std::abs(n->y), std::abs(y0) + 1);
    int frames = 1;
    while (ParticleActiveCount() > 0 && frames < 1000) {
        n->update(n);
        ++frames;
    }
    EXPECT_EQ(ParticleActiveCount(), 0);
    EXPECT_EQ(frames, (dist * 256 + 2047) / 2048);  // ends when the distance is used up
}

TEST_F(EffectTest, AnglesNoiseAndBoltCuts) {
    EXPECT_EQ(Angle4096Get(0, 0), 0);
    EXPECT_EQ(Angle4096Get(1, 0), 1023);
    EXPECT_EQ(Angle4096Get(0, 1), 0);
    EXPECT_EQ(AngleGet(1, 0), 16383);
    // Angle512Get(to y, from x, to x, from y).
    EXPECT_EQ(Angle512Get(5, 3, 3, 5), 0);      // equal points
    EXPECT_EQ(Angle512Get(0, 0, 10, 0), 0);     // +x
    EXPECT_EQ(Angle512Get(10, 0, 0, 0), 128);   // +y
    EXPECT_EQ(Angle512Get(0, 10, 0, 0), 256);   // -x
    EXPECT_EQ(Angle512Get(-10, 0, 0, 0), 384);  // -y
    EXPECT_EQ(Angle512Get(-1, 0, 1000, 0), 512);  // just below a full turn rounds up to 512
    EXPECT_EQ(Angle512Get(7, 2, 9, 0), 64);     // the diagonal, from a start point off the origin
    for (float x : {0.0f, 1.0f, 7.0f, -3.0f})
        for (float y : {0.0f, 2.0f, 5.0f}) EXPECT_EQ(Noise2D(x, y), 0.0f) << x << "," << y;
    const float a = Noise2D(0.3f, 0.7f);
    std::vector<int> perm(NoisePerm, NoisePerm + 514);
    NoiseReset();
    EXPECT_EQ(Noise2D(0.3f, 0.7f), a);  // rebuilt from the seed: the same tables
    EXPECT_EQ(std::vector<int>(NoisePerm, NoisePerm + 514), perm);
    EXPECT_NE(a, 0.0f);

    BoltBlock b{};
    b.end[0] = 100.0f;
    b.amplitude = 30.0f;
    b.h = 0.7f;
    b.octaves = 7.0f;
    b.nodes = 32;
    BoltBuildDraw(&b, 255, 255);
    EXPECT_EQ(BoltNodes[31].link, -1);  // cut at its last drawn node
    EXPECT_EQ(BoltNodes[30].link, 0);
    EXPECT_EQ(BoltNodes[32].link, -1);
    EXPECT_EQ(BoltNodes[32].x, 100.0f);
    // Ends within 0.1 of each other: the nodes stay as they were.
    const BoltNode keep = BoltNodes[5];
    BoltBlock near{};
    near.end[0] = 0.05f;
    near.nodes = 32;
    BoltBuildDraw(&near, 255, 255);
    EXPECT_EQ(std::memcmp(&keep, &BoltNodes[5], sizeof keep), 0);
    // A node count past the array is clamped to its last node.
    b.nodes = 100000;
    BoltBuildDraw(&b, 256, 255);
    EXPECT_EQ(BoltNodes[BOLT_NODE_MAX].link, -1);
    BoltBlock none = b;
    none.nodes = 32;
    BoltNodes[0].link = 7;
    BoltBuildDraw(&none, 0, 255);  // fraction 0 draws and builds nothing
    EXPECT_EQ(BoltNodes[0].link, 7);
}

// ---- draws per creator ----
// The reference reading of the spark batches: 3 draws a batch, one more per spark asked for,
// batches until `want` sparks were asked for; n from the first draw.
uint32_t BatchModel(int want, bool large) {
    uint32_t draws = 0;
    int asked = 0;
    while (asked < want) {
        const uint32_t d1 = krRand();
        krRand();
        krRand();
        draws += 3;
        const int n = large ? 1 + int(((d1 & 0xFFFF) * 3) >> 16) : 1 + int((d1 >> 15) & 1);
        for (int i = 0; i < n; ++i) krRand();
        draws += uint32_t(n);
        asked += n;
    }
    return draws;
}

TEST_F(EffectTest, EveryCreatorMakesTheDrawsItsPartLists) {
    const float p[4] = {0, 0, -1.5f, 1};
    struct Case {
        const char* name;
        std::function<void()> make;
        uint32_t want;
    };
    const Case fixed[] = {
        {"rain, 2 pieces: 5 + 1 each", [] { EffectRainCreate(2, nullptr, -1, 0.01f, 0.02f, 0.001f, 0.002f); }, 12},
        {"point burst, 10 points: 4 each", [&] { EffectPointBurstCreate(10, p, 0, 0.001f, 10, 20); }, 40},
        {"spark burst, 8 sparks: 3 each", [&] { EffectSparkBurstCreate(8, p, 0, 0.0003f, 20, 30); }, 24},
        {"spark burst of 10: refused", [&] { EffectSparkBurstCreate(10, p, 0, 0.0003f, 20, 30); }, 0},
        {"smoke", [&] { EffectSmokeCreate(p); }, 2},
        {"smoke at: 2 + 2", [&] { EffectSmokeAt(p); }, 4},
        {"glow spark at: 3 + 2", [&] { EffectGlowSparkAt(p); }, 5},
        {"spinning glow at: 3 + 2", [&] { EffectSpinGlowAt(p); }, 5},
        {"debris piece", [&] {
             const float v[3] = {0, 0, 0}, s[3] = {1, 1, 1};
             EffectDebrisCreate(p, v, s, 0.9f);
         }, 4},
        {"flash burst: 40 x (7 + 4 + 5)", [&] { EffectFlashBurstCreate(p); }, 640},
        {"electric arc: 3 angles + 3 spins", [&] {
             static float size = 0.0001f;
             EffectArcCreate(p, &size, 90);
         }, 6},
        {"boss beam", [] { EffectBossBeamCreate(0, 0); }, 2},
        {"hit spark", [] { HitEffSpawn(0, 0); }, 4},
        {"hit spark meshes: 4 x 8", [] { HitEffInit(); }, 32},
        {"streak", [] { ParticleStreakCreate(0, 0, 8, 0, 256); }, 1},
        {"shard", [] { ParticleShardCreate(0, 0, 0, 256, 10, 20, 8); }, 2},
        {"spark, shine and ray", [] {
             static int32_t xy[2] = {0, 0};
             ParticleSparkCreateStd(0, 0, 0, 256, 30, 1.0f);
             ParticleShineCreate(0, 0, 0, 256, 30, 1.0f);
             ParticleAuraCreate(xy, 80, 0, 3, 40, 200);
         }, 0},
        {"white flash, fades, rings, glows, models", [&] {
             EffectWhiteFlashCreate(24);
             EffectShockRingCreate(p, p, 20, 40, 0.0003f, 0, 30, 0.0032f);
             EffectTexRingAt(p);
             EffectGlowDiscCreate(p);
             EffectSpinModelCreate(p);
             EffectBossGlowCreate(0, 0);
             EffectBossWhiteoutCreate();
             EffectBossSpinModelsCreate(0, 0);
             ExplosionRingCreate(512, 0, 0, 60, 90, 0, 255, 70, 32);
             ExplosionSpriteCreate(0, 0, 0, 0, 0, 1.0f);
             ExplosionSpriteLargeCreate(0, 0, 0, 0, 0, 1.5f);
             static int done;
             EffectModelDeathCreate(nullptr, 0, 0, &done);
             EffectModelBlastCreate(nullptr, &done);
             EffectBossDestroyCreate(0, 0, 64);
             EffectSoundFadeOut(10, 0x1234);
             EffectBgmChange(3);
         }, 0},
    };
    for (const Case& c : fixed) {
        SCOPED_TRACE(c.name);
        EffectInit();
        ParticleInit();
        EXPECT_EQ(DrawsOf(c.make), c.want);
    }

    // The explosions' batches depend on the draws themselves: the same generator state run
    // through the reference reading.
    struct Batched {
        const char* name;
        std::function<void()> make;
        std::function<uint32_t()> model;
    };
    const Batched batched[] = {
        {"small", [] { ExplosionSmallCreate(0, 0); }, [] { return BatchModel(20, false); }},
        {"medium", [] { ExplosionMediumCreate(0, 0); }, [] { return BatchModel(20, false); }},
        {"sparks alone", [] { ExplosionSparksCreate(0, 0, 128); }, [] { return BatchModel(20, false); }},
        {"large: batches, 10 shards x (2 + 2), 3 sprites x 3",
         [] { ExplosionLargeCreate(0, 0); }, [] { return BatchModel(40, true) + 40 + 9; }},
        {"boss debris: 10 shards x (2 + 2), batches",
         [] { EffectBossDebrisBurst(0, 0); }, [] {
             for (int i = 0; i < 40; ++i) krRand();
             return 40 + BatchModel(40, true);
         }},
    };
    for (const Batched& c : batched) {
        SCOPED_TRACE(c.name);
        EffectInit();
        ParticleInit();
        const KRRAND_STATE saved = krRandGame;
        const uint32_t made = DrawsOf(c.make);
        krRandGame = saved;
        EXPECT_EQ(made, c.model());
    }
}

TEST_F(EffectTest, FullPoolsKeepTheCreatorsDrawsAndMakeNothing) {
    // A full particle pool: the explosion's batches still draw; its shards make no draws of
    // their own; nothing is created.
    FillParticles();
    {
        const KRRAND_STATE saved = krRandGame;
        const uint32_t made = DrawsOf([] { ExplosionLargeCreate(0, 0); });
        krRandGame = saved;
        EXPECT_EQ(made, BatchModel(40, true) + 20 + 9);
        EXPECT_EQ(ParticleActiveCount(), PARTICLE_POOL_SIZE);
    }
    EXPECT_EQ(DrawsOf([] { EXPECT_EQ(ParticleStreakCreate(0, 0, 8, 0, 256), nullptr); }), 0u);
    // A full effect pool: explosions make no draws; composites still make their own.
    ParticleInit();
    FillEffects();
    const float p[4] = {0, 0, -1.5f, 1};
    EXPECT_EQ(DrawsOf([] { EXPECT_EQ(ExplosionSmallCreate(0, 0), nullptr); }), 0u);
    EXPECT_EQ(DrawsOf([] { EXPECT_EQ(ExplosionMediumCreateSound(0, 0), nullptr); }), 0u);
    EXPECT_EQ(DrawsOf([&] { EffectFlashBurstCreate(p); }), 40u * 12u);
    EXPECT_EQ(DrawsOf([&] { EffectGlowSparkAt(p); }), 3u);
    EXPECT_EQ(DrawsOf([] { EXPECT_EQ(EffectBossBeamCreate(0, 0), nullptr); }), 2u);
    EXPECT_EQ(ParticleActiveCount(), 0);
}

// ---- point bursts ----
TEST_F(EffectTest, PointBurstBlocksAreClearedAndDeadBurstsEndOnTheirFirstUpdate) {
    // Leave garbage where the big block will go.
    void* junk = krMallocMalloc("test", 1024 * sizeof(EffectPoint), 1);
    ASSERT_NE(junk, nullptr);
    std::memset(junk, 0xAB, 1024 * sizeof(EffectPoint));
    krMallocFree(junk);
    const float o[4] = {0, 0, -1.5f, 1};
    EffectRecord* r = EffectPointBurstCreate(1024, o, 0, 0.0005f, 120, 240);
    ASSERT_NE(r, nullptr);
    auto* pts = static_cast<EffectPoint*>(r->user[2].p);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(pts[i].spare[0] | pts[i].spare[1], 0) << i;
    EffectKill(r);
    EXPECT_EQ(r->user[2].p, nullptr);

    EffectRecord* dead = EffectPointBurstCreate(5, o, 0, 0.0005f, 1, 1);
    ASSERT_NE(dead, nullptr);
    dead->update(dead);
    EXPECT_EQ(EffectActiveCount(), 0);
}

// ---- vibration ----
TEST_F(EffectTest, PadVibrateRespectsOptionsPlayersReplaysAndRunningVibrations) {
    krPadVibrateCount[0] = krPadVibrateCount[1] = 0;
    PadVibrate(30);  // options off
    EXPECT_EQ(krPadVibrateCount[0], 0);
    gPadVibrateBits = 3;
    CreditRecords[0].entryState = ENTRY_PLAY;
    CreditRecords[1].entryState = ENTRY_JOIN;  // entered, not in play
    PadVibrate(700);
    EXPECT_EQ(krPadVibrateCount[0], 600);
    EXPECT_EQ(krPadVibrateCount[1], 0);
    krPadVibrateCount[0] = 5;
    PadVibrate(100);  // running: neither extended nor restarted
    EXPECT_EQ(krPadVibrateCount[0], 5);
    krPadVibrateCount[0] = 0;
    krPadInputMode = KRPAD_MODE_PLAY;
    PadVibrate(100);
    EXPECT_EQ(krPadVibrateCount[0], 0);
    krPadInputMode = KRPAD_MODE_LIVE;
    gPadVibrateBits = 2;  // player 1's bit clear
    PadVibrate(100);
    EXPECT_EQ(krPadVibrateCount[0], 0);
}

// ---- boss destruction ----
TEST_F(EffectTest, BossDestructionRunsItsStatesSlowsTheGameAndKeepsItsSpotsInsideTheSpread) {
    EffectRecord* r = EffectBossDestroyCreate(10 * 256, -20 * 256, 64);
    ASSERT_NE(r, nullptr);
    int frames = 0, slowFrames = 0, lastState = -1;
    std::vector<int> states;
    while (EffectActiveCount() > 0 && frames < 1000) {
        // Step only the sequence (its pieces wait), watching every explosion it leaves.
        GameSlowdownCount = 0;
        if (r->flags == 0 && r->update == EffectBossDestroyUpdate) {
            r->update(r);
        } else {
            break;
        }
        ++frames;
        slowFrames += GameSlowdownCount == 64;
        const int state = int(r->user[4].i);
        if (state != lastState) states.push_back(state), lastState = state;
        for (EffectRecord* e = EffectActiveHead.next; e; e = e->next)
            if (e->update == ExplosionUpdate || e->update == ExplosionSpriteUpdate) {
                // Spots lie within spread / 2 pixels of the centre (lone sprites move off later).
                auto* b = EffectUser<ExplosionSprite>(e);
                if (b->frame.i == 0) {
                    EXPECT_LE(std::abs(int(b->x.i) - 10 * 256), 32 * 256);
                    EXPECT_LE(std::abs(int(b->y.i) + 20 * 256), 32 * 256);
                }
            }
        if (state == 6) {
            r->update(r);
            ++frames;
            break;
        }
        // Keep the pool from filling: the sequence's pieces are not the subject here.
        for (EffectRecord* e = EffectActiveHead.next; e;) {
            EffectRecord* next = e->next;
            if (e != r) EffectKill(e);
            e = next;
        }
        ParticleInit();
    }
    EXPECT_EQ(frames, 362);  // c runs 1..361, the record ends on the next step
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(slowFrames, 70);
    for (EffectRecord* e = EffectActiveHead.next; e; e = e->next) EXPECT_NE(e, r);  // it ended itself
}

// ---- trails ----
TEST_F(EffectTest, TrailsRecordFramesUpToTheirMaximumAndKeepPointsBehindTheCamera) {
    // The scene camera looks down -z from the origin.
    ASSERT_TRUE(krScene && krScene->camera && krScene->camera->typeData);
    krMatrixIdentity(&static_cast<KRCAMERA*>(krScene->camera->typeData)->view);
    TrailBlock t{};
    TrailCreate(&t, 2, 2);
    ASSERT_NE(t.buffer, nullptr);
    EXPECT_EQ(t.maxFrames, 16);
    KRMATRIX id;
    krMatrixIdentity(&id);
    t.matrices[0] = t.matrices[1] = &id;
    t.pairs[0] = 0;
    t.pairs[1] = 1;
    *TrailPointAt(&t, 0, 0) = {0, 0, -10, 0};
    *TrailPointAt(&t, 0, 1) = {1, 0, -10, 0};
    TrailRecordUpdate(&t);
    EXPECT_EQ(t.filled, 1);
    EXPECT_EQ(t.head, 1);
    EXPECT_NE(TrailPointAt(&t, 1, 0)->x, TrailPointAt(&t, 1, 1)->x);  // projected apart
    EXPECT_LT(TrailPointAt(&t, 1, 0)->z, 0.0f);
    for (int i = 0; i < 20; ++i) TrailRecordUpdate(&t);
    EXPECT_EQ(t.filled, 16);
    EXPECT_EQ(t.head, 21);
    *TrailPointAt(&t, 0, 0) = {0, 0, 1000, 0};  // now behind the eye
    TrailPointAt(&t, 22, 0)->x = 123.0f;
    TrailRecordUpdate(&t);
    EXPECT_EQ(TrailPointAt(&t, 22, 0)->x, 123.0f);
    TrailFree(&t);
    TrailCreate(&t, 0, 0);
    EXPECT_EQ(t.buffer, nullptr);
    // Odd node counts pad the colours to the matrix pointers' alignment: every array, the pair
    // list last, lies inside the block (the sanitizer build sees a write past it).
    for (int n : {1, 3, 5}) {
        TrailCreate(&t, n, 4);
        ASSERT_NE(t.buffer, nullptr);
        for (int i = 0; i < n; ++i) {
            t.colours[i] = 0xFFFFFFFFu;
            t.matrices[i] = &id;
        }
        for (int i = 0; i < 4; ++i) t.pairs[i] = i % n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t.matrices) % alignof(KRMATRIX*), 0u) << n;
        EXPECT_LT(reinterpret_cast<uint8_t*>(t.colours + n), reinterpret_cast<uint8_t*>(t.pairs) + 1) << n;
        TrailFree(&t);
    }
}

// ---- piece lives ----
TEST_F(EffectTest, PieceLivesFollowTheirRules) {
    // A spinning glow's brightness bounces 64, 128, 192, 255, 191, 127, 64, 128 as it shrinks.
    const float p[4] = {0, 0, -1.5f, 1};
    EffectSpinGlowAt(p);
    EffectRecord* g = EffectActiveHead.next;
    std::vector<int> b;
    for (int i = 0; i < 8; ++i) {
        g->update(g);
        b.push_back(int(g->user[7].i));
    }
    EXPECT_EQ(b, (std::vector<int>{64, 128, 192, 255, 191, 127, 64, 128}));
    EffectKill(g);

    // The model death's first state lasts 299 frames, so all four arc waves come before the
    // white-out; its ring buffers go back with its kill.
    int done = 0;
    EffectRecord* d = EffectModelDeathCreate(nullptr, 0, 0, &done);
    ASSERT_NE(d, nullptr);
    int frames = 0;
    for (int i = 0; i < 3; ++i) d->update(d);
    while (d->user[0].i == 1 && frames < 1000) {
        d->update(d);
        ++frames;
    }
    EXPECT_EQ(frames, 299);
    int arcs = 0;
    for (EffectRecord* e = EffectActiveHead.next; e; e = e->next) arcs += e != d && e->update && e->draw && e->kill == nullptr && e->user[0].p == &d->user[2].f;
    EXPECT_EQ(arcs, 1 + 3 + 5 + 7);  // all four waves (the arcs are not stepped here)
    EXPECT_EQ(done, 0);

    // A kind-1 explosion sprite holds its scale for 40 frames, then grows by a hundredth a frame.
    EffectRecord* s = ExplosionSpriteCreate(0, 0, 0, 256, 0, 1.5f);
    auto* block = EffectUser<ExplosionSprite>(s);
    block->kind.i = 1;
    auto* sprite = static_cast<KRSPRITE*>(block->sprite.p);
    for (int f = 0; f < 41; ++f) ExplosionSpriteStep(block);
    EXPECT_FLOAT_EQ(sprite->scaleX, 1.5f);
    ExplosionSpriteStep(block);
    EXPECT_FLOAT_EQ(sprite->scaleX, 1.5f * 1.01f);
    EXPECT_EQ(block->x.i, 42 * 256);  // heading 0 moves along +x at a pixel a frame

    // A ray keeps the shape worked out at its creation and ends when its age reaches its life.
    static int32_t player[2] = {0, 0};
    ParticleNode* ray = ParticleAuraCreate(player, 80, 0, 3, 40, 255);
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->ray[2][0], 80);
    EXPECT_EQ(ray->ray[1][0], 0);  // (W sin h, -W cos h)
    EXPECT_EQ(ray->ray[1][1], -3);
    for (int i = 0; i < 39; ++i) ray->update(ray);
    EXPECT_EQ(ParticleActiveCount(), 1);
    ray->update(ray);
    EXPECT_EQ(ParticleActiveCount(), 0);

    // Hit sparks live while a mesh still has a segment at their frame, at most 48 frames.
    HitEffRecord* h = HitEffSpawn(256, 512);
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->x, 2.0f);  // the field is drawn turned
    EXPECT_FLOAT_EQ(h->y, 1.0f);
    int longest = 0;
    for (uint8_t m : h->mesh) longest = std::max(longest, HitEffSegments[m]);
    int life = 0;
    while (HitEffActiveCount() > 0 && life < 100) {
        h->update(h);
        ++life;
    }
    EXPECT_EQ(life, longest);
    for (int m = 0; m < HITEFF_MESHES; ++m) {
        EXPECT_GE(HitEffSegments[m], 40);
        EXPECT_LE(HitEffSegments[m], 47);
    }
    // The hit tables start half a turn round: entry 0 is the angle -32768.
    EXPECT_NEAR(HitEffSinTable[128], -1.0f, 1e-6f);
    EXPECT_NEAR(HitEffCosTable[0], -1.0f, 1e-6f);
}

TEST_F(EffectTest, MusicChangesNeedGameSoundAndEndWhenItIsMuted) {
    GameOverFlag = 1;
    EXPECT_EQ(EffectBgmChange(3), nullptr);
    GameOverFlag = 0;
    EffectRecord* r = EffectBgmChange(3);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 50; ++i) r->update(r);
    EXPECT_EQ(EffectActiveCount(), 1);
    GameOverFlag = 1;
    r->update(r);
    EXPECT_EQ(EffectActiveCount(), 0);
    GameOverFlag = 0;
    // Unmuted it runs 120 + 1 + 30 + 1 + 20 + 1 updates.
    r = EffectBgmChange(3);
    int n = 0;
    while (EffectActiveCount() > 0 && n < 500) r->update(r), ++n;
    EXPECT_EQ(n, 173);
    // A sound fade stops its sound after frames + 1 updates.
    r = EffectSoundFadeOut(10, 0x1234);
    n = 0;
    while (EffectActiveCount() > 0 && n < 100) r->update(r), ++n;
    EXPECT_EQ(n, 11);
}

TEST_F(EffectTest, BossBeamsTurnByWholeDegreesConvertedToRadians) {
    for (int i = 0; i < 20; ++i) {
        const KRRAND_STATE saved = krRandGame;
        const int a1 = int(((krRand() & 0xFFFF) * 360) >> 16);
        const int a2 = int(((krRand() & 0xFFFF) * 360) >> 16);
        krRandGame = saved;
        EffectRecord* r = EffectBossBeamCreate(0, 0);
        ASSERT_NE(r, nullptr);
        // Words 0..3 the near point, 4..7 the far point: 0.0032 and 0.05 along the direction.
        float d[3];
        for (int k = 0; k < 3; ++k) d[k] = (r->user[4 + k].f - r->user[k].f) / (0.05f - 0.0032f);
        const double rad = M_PI / 180.0;
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0, 1e-4);
        EXPECT_NEAR(std::fabs(d[2]), std::fabs(std::sin(a1 * rad)), 1e-4) << a1;
        EXPECT_NEAR(std::hypot(d[0], d[1]), std::fabs(std::cos(a1 * rad)), 1e-4) << a1;
        if (std::fabs(std::cos(a1 * rad)) > 0.1) {
            const double turn = std::atan2(std::fabs(d[1]), std::fabs(d[0]));
            const double want = std::atan2(std::fabs(std::sin(a2 * rad)), std::fabs(std::cos(a2 * rad)));
            EXPECT_NEAR(turn, want, 1e-3) << a2;
        }
        EffectKill(r);
    }
}

}  // namespace
