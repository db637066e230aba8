// NOVI (row 1) in process, on a recording device with the built media: the spinning fan read
// from the shot pool (both tensions, the live-shot limits, two players' power, the pictures),
// the orb comet (its orbs, their one-frame-in-four collisions and orbit, half speed, the end on
// release, a bomb during it), the bomb against a test enemy (duration, invulnerability, hits and
// damage), its sparkles, and the media the module loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/jkchar.h"
#include "src/game/jknovi.h"
#include "src/game/jtama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/jknovimedia.h"
#include "tests/jiki_world.h"

namespace {

std::vector<uint32_t> gCues;

class JknoviTest : public testing::Test {
protected:
    void SetUp() override {
        JikiWorldOpen();
        JikiBothPlaying = 0;
        asserts = krAssertCount;
        gCues.clear();
        GameSoundTap = [](uint32_t id) { gCues.push_back(id); };
    }
    void TearDown() override {
        EXPECT_EQ(krAssertCount, asserts) << "no soft assertion";
        GameSoundTap = nullptr;
        while (TekiList) TekiFree(TekiList);
        JikiBothPlaying = 0;
        JikiWorldClose();
    }
    // NOVI of the type in slot 0, entered and in play at (0, 0).
    static JikiSlotRecord& Novi(int type = 0, int costume = 0) {
        JikiSlotSet(0, 1, costume, type);
        JikiGameStart();
        JikiSlotRecord& s = JikiSlot[0];
        JikiRespawn(1, 0);
        for (int calls = 0; s.mode == 1 && calls < 100; ++calls) JkSlotUpdate(&s);
        s.x = s.y = 0;
        return s;
    }
    static std::vector<JTAMA*> List(const JtamaListHead& l) {
        std::vector<JTAMA*> out;
        for (JTAMA* t = l.next; t; t = t->next) out.push_back(t);
        return out;
    }
    // An enemy of one hittable part at (x, y) pixels with a large radius and the hit points.
    static TekiRecord* Target(int x, int y, int hp) {
        TekiRecord* e = TekiAlloc(1);
        e->hp = hp;
        e->part(0)->x = x * 256;
        e->part(0)->y = y * 256;
        e->part(0)->radius = 40;
        e->part(0)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        return e;
    }
    unsigned asserts = 0;
};

TEST_F(JknoviTest, TheFanAtEachTensionFromTheShotPool) {
    struct Shot {
        int dx, dy, heading, power, radius;
        bool pierce;
    };
    struct Case {
        const char* what;
        int tension, both;
        int gap, speed;
        uint32_t cue;
        std::vector<Shot> shots;  // in fan order (the pool holds the newest first)
    };
    const Case cases[] = {
        {"normal",
         0,
         0,
         3,
         3072,
         JKNOVI_CUE_SHOT,
         {{9, 16, 106, 13, 19, false},
          {6, 20, 117, 16, 19, false},
          {0, 24, 128, 17, 19, false},
          {-6, 20, 139, 16, 19, false},
          {-9, 16, 150, 13, 19, false}}},
        {"high tension: nine, the piercing centre",
         1,
         0,
         2,
         7680,
         JKNOVI_CUE_SHOT_HIGH,
         {{11, 16, 64, 11, 29, false},
          {10, 18, 88, 11, 29, false},
          {9, 20, 104, 12, 29, false},
          {6, 22, 116, 12, 29, false},
          {0, 24, 128, 15, 29, true},
          {-6, 22, 140, 12, 29, false},
          {-9, 20, 152, 12, 29, false},
          {-10, 18, 168, 11, 29, false},
          {-11, 16, 192, 11, 29, false}}},
        {"two players: two thirds toward zero",
         0,
         1,
         3,
         3072,
         JKNOVI_CUE_SHOT,
         {{9, 16, 106, 8, 19, false},
          {6, 20, 117, 10, 19, false},
          {0, 24, 128, 11, 19, false},
          {-6, 20, 139, 10, 19, false},
          {-9, 16, 150, 8, 19, false}}},
    };
    JikiSlotRecord& s = Novi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JtamaPoolReset();
        gCues.clear();
        s.hightension = uint16_t(c.tension);
        JikiBothPlaying = c.both;
        s.x = 1000;
        s.y = -2000;
        JknoviShotFire(JknoviDef, &s);
        EXPECT_EQ(s.burstgap, c.gap);
        EXPECT_EQ(gCues, std::vector<uint32_t>{c.cue});
        std::vector<JTAMA*> shots = List(JtamaList1);
        ASSERT_EQ(shots.size(), c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i) {
            const Shot& e = c.shots[i];
            const JTAMA* t = shots[shots.size() - 1 - i];
            SCOPED_TRACE(i);
            EXPECT_EQ(t->x, 1000 + e.dx * 256);
            EXPECT_EQ(t->y, -2000 + e.dy * 256);
            EXPECT_EQ(t->heading, e.heading);
            EXPECT_EQ(t->power, e.power);
            EXPECT_EQ(t->radius, e.radius);
            EXPECT_EQ(t->speed, c.speed);
            EXPECT_EQ((t->flags & JTAMA_FLAG_PIERCE) != 0, e.pierce);
            // Each kind shows its own picture of the shot texture: 24 texels apart.
            ASSERT_NE(t->psprite, nullptr);
            EXPECT_EQ(t->psprite->mat->u, 24 * (c.tension == 0 ? 0 : e.pierce ? 2 : 1));
            EXPECT_EQ(t->psprite->mat->width, 24);
        }
        // A frame later every shot has flown its speed along its heading, its sprite turning.
        const int32_t y0 = shots[shots.size() / 2]->y;
        JtamaUpdateAll();
        EXPECT_EQ(shots[shots.size() / 2]->y, y0 + c.speed);
        EXPECT_EQ(shots[0]->psprite->angle, -3276);
    }
    JikiBothPlaying = 0;
    // The live-shot limits: at 19 live shots the whole burst still fires (passing the limit),
    // at 20 (36 at high tension) none does, and no cue plays.
    struct Cap {
        int tension, live, fired;
    };
    for (const Cap& c : {Cap{0, 19, 5}, Cap{0, 20, 0}, Cap{1, 35, 9}, Cap{1, 36, 0}}) {
        SCOPED_TRACE(c.live);
        JtamaPoolReset();
        gCues.clear();
        s.hightension = uint16_t(c.tension);
        s.burstgap = 7;
        JtamaLiveCount[0] = c.live;
        JknoviShotFire(JknoviDef, &s);
        EXPECT_EQ(JtamaLiveCount[0] - c.live, c.fired);
        EXPECT_EQ(gCues.empty(), c.fired == 0);
        EXPECT_EQ(s.burstgap, c.fired ? (c.tension ? 2 : 3) : 7);
    }
    JtamaPoolReset();
}

TEST_F(JknoviTest, TheCometsOrbsCircleCollideOneFrameInFourAndEndOnRelease) {
    struct Case {
        int type;
        int orbit;
        int radii[JKNOVI_ORBS];
        int power;
    };
    for (const Case& c : {Case{0, 100, {48, 43, 38, 33, 28, 24, 16}, 50}, Case{1, 60, {72, 64, 57, 50, 43, 36, 25}, 22}}) {
        SCOPED_TRACE(c.type);
        JikiSlotRecord& s = Novi(c.type);
        JknoviWork* w = JknoviWorkOf(&s);
        GameInput[0].held = KRPAD_SHOT;
        gCues.clear();
        JkAttack(JknoviDef, &s, 2);
        ASSERT_EQ(s.attack, 1);
        EXPECT_EQ(s.motion, 19);
        EXPECT_EQ(gCues.front(), 62081u);
        std::vector<JTAMA*> orbs = List(JtamaList2);
        ASSERT_EQ(orbs.size(), size_t(JKNOVI_ORBS));
        EXPECT_EQ(JtamaLiveCount[0], JKNOVI_ORBS);
        for (int i = 0; i < JKNOVI_ORBS; ++i) {
            EXPECT_EQ(w->porb[i]->radius, c.radii[i]) << i;
            EXPECT_EQ(w->porb[i]->flags, JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPECIAL_B) << "not colliding yet";
        }
        // Frame by frame: the orbit widens by 2 to its radius, the head collides on every fourth
        // frame only, and the comet turns by its step.
        std::vector<int> collides;
        for (int f = 0; f < 60; ++f) {
            const int angle = w->orbangle;
            JtamaUpdateAll();
            collides.push_back(w->porb[0]->flags & JTAMA_FLAG_COLLIDE ? 1 : 0);
            JkAttack(JknoviDef, &s, 2);
            EXPECT_EQ(w->orbangle, (angle - (c.type ? 20 : 16)) & 511);
        }
        for (int f = 0; f < 60; ++f) EXPECT_EQ(collides[size_t(f)], f % 4 == 3 ? 1 : 0) << f;
        const JTAMA* head = w->porb[0];
        EXPECT_EQ(head->kind[3], c.orbit);
        EXPECT_EQ(head->power, c.power);
        // The head sits on the orbit at its heading (the orbs follow the comet's angle on their
        // next update); the tail trails 193/512 of a turn behind.
        JtamaUpdateAll();
        EXPECT_EQ(head->heading, w->orbangle & 511);
        EXPECT_EQ(w->porb[6]->heading, (w->orbangle + 193) & 511);
        EXPECT_NEAR(double(head->x) / 256.0, c.orbit * double(GameSineTable[(head->heading + 128) & 511]) / 256.0, 1.0);
        // Orb sparkles were thrown (every odd countdown of each orb).
        EXPECT_GT(w->sparkcount, 0);
        // Half speed while it flies; no normal shot (request 1) meanwhile.
        s.x = s.y = 0;
        JkMove(JknoviDef, &s, 8);
        EXPECT_EQ(s.x, 512);
        JkAttack(JknoviDef, &s, 2);
        EXPECT_EQ(JtamaLiveCount[0], JKNOVI_ORBS);
        // Releasing the button: the next request wants no attack, the comet goes at once and
        // that frame's shot request fires.
        gCues.clear();
        JkAttack(JknoviDef, &s, 1);
        EXPECT_EQ(s.attack, 0);
        EXPECT_EQ(List(JtamaList2).size(), 0u);
        for (JTAMA* t : w->porb) EXPECT_EQ(t, nullptr);
        EXPECT_EQ(JtamaLiveCount[0], 5);
        EXPECT_EQ(gCues.back(), JKNOVI_CUE_SHOT);
        JkMove(JknoviDef, &s, 8);
        EXPECT_EQ(s.x, 512 + 1024);
        JikiRemove(&s);
        JtamaPoolReset();
    }
}

// An enemy as large as the orbit takes each orb's power once every fourth frame: 7 orbs x 10
// hits x 50 in 40 frames (the two-player power 33 likewise).
TEST_F(JknoviTest, TheOrbsHitAnEnemyOnTheirOrbitOneFrameInFour) {
    for (const int both : {0, 1}) {
        SCOPED_TRACE(both);
        JikiSlotRecord& s = Novi();
        JikiBothPlaying = both;
        JkAttack(JknoviDef, &s, 2);
        TekiRecord* e = Target(0, 0, 1000000);
        e->part(0)->radius = 200;
        for (int f = 0; f < 60; ++f) JtamaUpdateAll();  // out to the orbit, not colliding yet
        const int32_t hp = e->hp;
        for (JTAMA* t = JtamaList2.next; t; t = t->next) t->kind[4] = 3;  // every countdown in step
        for (int f = 0; f < 40; ++f) {
            JtamaUpdateAll();
            JtamaSweepAll();
        }
        EXPECT_EQ(hp - e->hp, JKNOVI_ORBS * 10 * (both ? 33 : 50));
        EXPECT_EQ(List(JtamaList2).size(), size_t(JKNOVI_ORBS)) << "they pierce";
        JikiBothPlaying = 0;
        JikiRemove(&s);
        while (TekiList) TekiFree(TekiList);
    }
}

TEST_F(JknoviTest, ABombDuringTheCometEndsItOnlyWhenABombIsLeft) {
    JikiSlotRecord& s = Novi();
    JkAttack(JknoviDef, &s, 2);
    ASSERT_EQ(s.attack, 1);
    s.bomb = 0;
    JkAttack(JknoviDef, &s, 4);
    EXPECT_EQ(s.attack, 1);
    EXPECT_EQ(List(JtamaList2).size(), size_t(JKNOVI_ORBS)) << "without bombs the comet goes on";
    s.bomb = 1;
    JkAttack(JknoviDef, &s, 4);
    EXPECT_EQ(s.attack, 2);
    EXPECT_EQ(s.bomb, 0);
    EXPECT_EQ(List(JtamaList2).size(), 0u);
    // Message 6 during the bomb: the bomb bit cleared and every shot of the player freed.
    JknoviShotFire(JknoviDef, &s);
    ASSERT_GT(JtamaLiveCount[0], 0);
    s.message(&s, 6);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_EQ(JtamaLiveCount[0], 0);
}

TEST_F(JknoviTest, TheBombHitsTheWholeFieldThirtyTimesFromAFixedCentre) {
    struct Case {
        const char* what;
        int both, damage;
    };
    for (const Case& c : {Case{"one player", 0, 160}, Case{"two players", 1, 106}}) {
        SCOPED_TRACE(c.what);
        JikiSlotRecord& s = Novi();
        s.x = 5000;
        s.y = -3000;
        JikiBothPlaying = c.both;
        TekiRecord* near = Target(0, 0, 100000);
        TekiRecord* far = Target(-200, 250, 100000);  // anywhere on the field
        // No bombs: nothing starts.
        s.bomb = 0;
        JkAttack(JknoviDef, &s, 4);
        EXPECT_EQ(s.attack, 0);
        s.bomb = 2;
        gCues.clear();
        JkAttack(JknoviDef, &s, 4);
        ASSERT_EQ(s.attack, 2);
        EXPECT_EQ(s.bomb, 1);
        EXPECT_EQ(s.invincible, JKNOVI_BOMB_INVINCIBLE);
        EXPECT_EQ(BombActiveBits, 1u);
        EXPECT_EQ(s.motion, 12);
        EXPECT_EQ(gCues[0], 4877u);
        EXPECT_EQ(gCues[1], 4865u);
        EXPECT_EQ(gCues[2] & ~1u, 0x12800u);
        JknoviWork* w = JknoviWorkOf(&s);
        const int32_t hp0 = near->hp;
        int calls = 1;
        float largest = 0;
        while (s.attack == 2 && calls < 400) {
            s.x += 512;  // the ship moves away; the ring stays where the bomb went off
            JkAttack(JknoviDef, &s, 0);
            ++calls;
            largest = std::max(largest, w->bombsize);
            EXPECT_LE(w->bombsize, 120.0f);
        }
        EXPECT_EQ(calls, 121);
        EXPECT_FLOAT_EQ(largest, 120.0f);
        EXPECT_FLOAT_EQ(w->bombsize, 120.0f);
        EXPECT_FLOAT_EQ(w->bombx, 5000.0f / 256.0f);
        EXPECT_FLOAT_EQ(w->bomby, -3000.0f / 256.0f);
        EXPECT_EQ(BombActiveBits, 0u);
        EXPECT_EQ(hp0 - near->hp, 30 * c.damage);
        EXPECT_EQ(far->hp, near->hp);
        EXPECT_EQ(w->bombhits, 10) << "40 allowed, 30 used";
        EXPECT_EQ(std::count(gCues.begin(), gCues.end(), 4866u), 8);
        EXPECT_GT(w->bombsparkcount, 0);
        // The sparkles die out by themselves.
        for (int f = 0; f < 100; ++f) JkSlotUpdate(&s);
        EXPECT_EQ(w->bombsparkcount, 0);
        EXPECT_EQ(w->sparkcount, 0);
        JikiBothPlaying = 0;
        JikiRemove(&s);
        while (TekiList) TekiFree(TekiList);
    }
}

TEST_F(JknoviTest, ThePreviewAndTheTutorialsCallsFlyTheComet) {
    JikiSlotRecord& s = JikiSlot[0];
    s.player = 0;
    s.chara = 1;
    s.archive = -1;
    JkSlotPreview(&s, 0);
    ASSERT_NE(s.pwork, nullptr);
    ASSERT_NE(s.pbody, nullptr);
    JknoviWork* w = JknoviWorkOf(&s);
    std::vector<int> fired;
    for (int i = 0; i < 8; ++i) {
        const int before = JtamaLiveCount[0];
        JkSlotPreview(&s, 2);
        fired.push_back(JtamaLiveCount[0] - before);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 0, 0, 5, 0, 0, 0, 5}));
    JtamaFreeOwner(&s);
    JkSlotPreview(&s, 3);
    EXPECT_EQ(List(JtamaList2).size(), size_t(JKNOVI_ORBS));
    const int angle = w->orbangle;
    for (int i = 0; i < 4; ++i) JkSlotPreview(&s, 4);
    EXPECT_EQ(w->orbangle, (angle - 4 * 16) & 511);
    JkSlotPreview(&s, 5);
    EXPECT_EQ(List(JtamaList2).size(), 0u);
    JkSlotPreview(&s, 1);
    EXPECT_EQ(s.pwork, nullptr);
    EXPECT_EQ(s.pbody, nullptr);
}

// The two costumes' archives: the body with its five nodes and the eight motions to frame 320,
// starting where the motion table jumps; the seven textures, the shot's three pictures.
TEST_F(JknoviTest, EachCostumesMediaLoads) {
    for (int costume = 0; costume < 2; ++costume) {
        SCOPED_TRACE(costume);
        const JknoviMediaSet& set = JknoviMediaOf(costume);
        const int archive = krFileArchiveLoad(set.archive);
        ASSERT_GE(archive, 0);
        KROBJECT* body = krModelCreate(krObjectCreate());
        krModelSetByID(set.models[0], body);
        ASSERT_NE(static_cast<KRMODEL*>(body->typeData)->root, nullptr);
        EXPECT_EQ(static_cast<KRMODEL*>(body->typeData)->nodeCount, 5);
        ASSERT_EQ(krMotionLoadByIDList(body, set.models + 1, JKNOVI_MOTIONS), 1);
        krMotionPlay(body);
        krMotionFrameSet((JKNOVI_MOTION_END - 1) << 16, body);
        EXPECT_EQ(krMotionFrameGet(body) >> 16, JKNOVI_MOTION_END - 1);
        for (int i = 0; i < JKNOVI_TEXTURES; ++i) {
            KRTEXTURE* t = krTextureGetByID(set.textures[i]);
            ASSERT_NE(t, nullptr) << i;
            if (i == JKNOVI_TEX_SHOT) { EXPECT_EQ(t->boundCount, 3); }
            krTextureRelease(t);
        }
        krObjectDestroy(body);
        krObjectStepAll();
        krFileArchiveFree(archive);
    }
    EXPECT_NE(JknoviMediaOf(0).models[0], JknoviMediaOf(1).models[0]);
    EXPECT_EQ(JknoviMediaOf(0).textures[0], 0x800AC001u);
    EXPECT_EQ(JknoviMediaOf(1).textures[6], 0x800AD007u);
    // Each archive keeps to its own file-id group (0xAC, 0xAD), which no other archive uses: an
    // id there would be found in place of NOVI's once both archives are loaded.
    auto group = [](uint32_t id) { return int((id >> 12) & 0xFF); };
    for (const MediaCatalogRow* r = kMediaCatalog; r->id; ++r) {
        const bool first = std::strcmp(r->archive, KAR_MEK1) == 0, second = std::strcmp(r->archive, KAR_MEK2) == 0;
        if (first) { EXPECT_EQ(group(r->id), 0xAC) << std::hex << r->id; }
        if (second) { EXPECT_EQ(group(r->id), 0xAD) << std::hex << r->id; }
        if (!first && !second) { EXPECT_TRUE(group(r->id) != 0xAC && group(r->id) != 0xAD) << r->archive << " " << r->name; }
    }
}

}  // namespace
