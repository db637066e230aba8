// TEMO (row 0) in process, on a recording device with the built media: the spread by tension
// and its cap, the familiar's states (appearing, resting ahead of its home, hunting, biting
// every third frame, retargeting, vanishing), the bomb's course, burst and blasts against test
// enemies, the model turn, and the ship's models as loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jktemo.h"
#include "src/game/jkturn.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/media/jktemomedia.h"
#include "src/media/mediaid.h"
#include "tests/jiki_world.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

std::vector<uint32_t> gCues;
void Heard(uint32_t id) { gCues.push_back(id); }
void EnemyEvent(TekiRecord*, int) {}

class JktemoTest : public JikiWorld {
protected:
    void SetUp() override {
        JikiWorld::SetUp();
        JikiBothPlaying = 0;
        gCues.clear();
        GameSoundTap = Heard;
        // The stage's common effects (the bomb's blast texture and animation).
        gameArchive = krFileArchiveLoad(KAR_GAME_RS);
    }
    void TearDown() override {
        for (int i = 0; i < JIKI_SLOTS; ++i)
            if (JikiSlot[i].message) JikiRemove(&JikiSlot[i]);
        if (gameArchive >= 0) krFileArchiveFree(gameArchive);
        TekiListReset();
        JikiBothPlaying = 0;
        JikiWorld::TearDown();
    }
    int gameArchive = -1;
    // TEMO of the type in play in slot 0, entered, at the field's centre.
    static JikiSlotRecord& Ship(int type = 0) {
        JikiSlotSet(0, 0, 0, type);
        JikiGameStart();
        JikiSlotRecord& s = JikiSlot[0];
        JikiRespawn(1, 0);
        for (int n = 0; s.mode == 1 && n < 100; ++n) JkSlotUpdate(&s);
        s.x = 0;
        s.y = 0;
        return s;
    }
    // One frame of play with the buttons held (the player's slot and the shot pool).
    static void Frame(JikiSlotRecord& s, uint32_t held) {
        GameInput[0].pressed = held & ~GameInput[0].held;
        GameInput[0].held = held;
        JkSlotUpdate(&s);
        JtamaUpdateAll();
        JtamaSweepAll();
        EffectUpdateMasked(0);
    }
    static TekiRecord* Enemy(int32_t x, int32_t y, int hp, uint16_t id) {
        TekiRecord* e = TekiAlloc(1);
        e->id = id;
        e->event = EnemyEvent;
        e->hp = hp;
        e->part(0)->x = x;
        e->part(0)->y = y;
        e->part(0)->radius = 16;
        e->part(0)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        return e;
    }
    static std::vector<JTAMA*> List(const JtamaListHead& l) {
        std::vector<JTAMA*> out;
        for (JTAMA* t = l.next; t; t = t->next) out.push_back(t);
        return out;
    }
    static JktemoFamiliar* Fam(JikiSlotRecord& s) {
        JktemoWork* w = JktemoWorkOf(&s);
        return w && w->ptamapomel ? JktemoFamiliarOf(w->ptamapomel) : nullptr;
    }
    // Holds the shot button until the special attack runs.
    static void Summon(JikiSlotRecord& s) {
        for (int n = 0; s.attack != 1 && n < 30; ++n) Frame(s, KRPAD_SHOT);
        ASSERT_EQ(s.attack, 1);
        ASSERT_NE(Fam(s), nullptr);
    }
};

TEST_F(JktemoTest, TheSpreadFollowsTheTensionRowAndStopsAtTheCap) {
    struct Row {
        int high, both;
        size_t count;
        int radius, speed, power, gap, cap;
        uint32_t cue;
        int32_t dx0, dy0;  // the first entry's offset, pixels
    } rows[] = {
        {0, 0, 4, 18, 3584, 16, 3, 20, 12544, -36, 30},
        {1, 0, 5, 28, 7680, 20, 2, 25, 20743, -44, 16},
        {0, 1, 4, 18, 3584, 10, 3, 20, 12544, -36, 30},
        {1, 1, 5, 28, 7680, 13, 2, 25, 20743, -44, 16},
    };
    JikiSlotRecord& s = Ship();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.high * 2 + r.both);
        JtamaPoolReset();
        gCues.clear();
        s.hightension = int16_t(r.high);
        JikiBothPlaying = r.both;
        s.burstgap = 9;
        JktemoShotFire(JktemoDef, &s);
        const std::vector<JTAMA*> shots = List(JtamaList1);
        ASSERT_EQ(shots.size(), r.count);
        const JTAMA* first = shots.back();  // the list is newest first
        EXPECT_EQ(first->x, r.dx0 * 256);
        EXPECT_EQ(first->y, r.dy0 * 256);
        for (const JTAMA* t : shots) {
            EXPECT_EQ(t->radius, r.radius);
            EXPECT_EQ(t->speed, r.speed);
            EXPECT_EQ(t->power, r.power);
            EXPECT_EQ(t->heading, 128);
            EXPECT_NE(t->psprite, nullptr);
            EXPECT_NE(t->psprite->anim.data, nullptr) << "the kind's animation";
        }
        EXPECT_EQ(s.burstgap, r.gap);
        EXPECT_EQ(gCues, std::vector<uint32_t>{r.cue});
        // At the cap nothing is fired, played or changed.
        JtamaLiveCount[0] = r.cap;
        s.burstgap = 9;
        gCues.clear();
        JktemoShotFire(JktemoDef, &s);
        EXPECT_EQ(List(JtamaList1).size(), r.count);
        EXPECT_EQ(s.burstgap, 9);
        EXPECT_TRUE(gCues.empty());
        JtamaLiveCount[0] = r.cap - 1;
        JktemoShotFire(JktemoDef, &s);
        EXPECT_EQ(List(JtamaList1).size(), 2 * r.count) << "one below the cap fires a whole spread";
    }
}

TEST_F(JktemoTest, WithNoEnemyTheFamiliarAppearsRestsAheadOfItsHomeAndVanishes) {
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        JikiSlotRecord& s = Ship(type);
        s.x = 20 * 256;
        s.y = -40 * 256;
        Summon(s);
        JktemoWork* w = JktemoWorkOf(&s);
        JTAMA* fam = w->ptamapomel;
        EXPECT_EQ(JktemoFamiliarOf(fam)->state, JKTEMO_FAM_APPEAR);
        EXPECT_EQ(fam->y, s.y + JKTEMO_FAM_AHEAD) << "summoned 60 pixels ahead";
        EXPECT_FALSE(fam->flags & JTAMA_FLAG_COLLIDE);
        EXPECT_EQ(s.motion, 13);
        EXPECT_EQ(w->anchorx, s.x);
        const int32_t anchorY = s.y;
        // The summoning frame was the first of 48 frames of appearing.
        for (int n = 0; n < 46; ++n) Frame(s, KRPAD_SHOT | KRPAD_RIGHT);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_APPEAR);
        EXPECT_EQ(Fam(s)->xscale, JKTEMO_FAM_SCALE);
        Frame(s, KRPAD_SHOT | KRPAD_RIGHT);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_RETURN) << "48 frames of appearing";
        // The ship moved right at half speed; the familiar settles on its resting place.
        for (int n = 0; n < 60; ++n) Frame(s, KRPAD_SHOT);
        int32_t hx, hy;
        JktemoHome(&s, &hx, &hy);
        if (type == 0) EXPECT_EQ(hx, s.x);
        else EXPECT_EQ(hy, anchorY) << "the anchor stays where the familiar was summoned";
        EXPECT_EQ(fam->x, hx);
        EXPECT_EQ(fam->y, hy + JKTEMO_FAM_AHEAD);
        EXPECT_EQ(fam->speed, 0);
        // Release: 13 frames of vanishing from the frame of the release, gone on the 14th.
        Frame(s, 0);
        EXPECT_EQ(s.attack, 0);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_VANISH);
        for (int n = 0; n < 12; ++n) Frame(s, 0);
        EXPECT_NE(w->ptamapomel, nullptr);
        Frame(s, 0);
        EXPECT_EQ(w->ptamapomel, nullptr);
        EXPECT_TRUE(List(JtamaList2).empty());
        JikiRemove(&s);
    }
}

TEST_F(JktemoTest, TheFamiliarHuntsBitesEveryThirdFrameAndTakesTheNextTargetAtOnce) {
    struct Row {
        int type, both, power;
    } rows[] = {{0, 0, 29}, {1, 0, 35}, {0, 1, 19}, {1, 1, 23}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type * 2 + r.both);
        TekiListReset();
        JikiSlotRecord& s = Ship(r.type);
        JikiBothPlaying = r.both;
        Summon(s);
        for (int n = 0; n < 48; ++n) Frame(s, KRPAD_SHOT);
        ASSERT_EQ(Fam(s)->state, JKTEMO_FAM_RETURN);
        // A far enemy and a nearer one, 100 pixels ahead of the ship.
        TekiRecord* far = Enemy(-100 * 256, 200 * 256, 100000, 21);
        TekiRecord* near = Enemy(0, 100 * 256, 100000, 22);
        Frame(s, KRPAD_SHOT);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_SEEK);
        EXPECT_EQ(Fam(s)->target, near);
        int n = 0;
        while (Fam(s)->state == JKTEMO_FAM_SEEK && n++ < 60) Frame(s, KRPAD_SHOT);
        ASSERT_EQ(Fam(s)->state, JKTEMO_FAM_BITE);
        JTAMA* fam = JktemoWorkOf(&s)->ptamapomel;
        EXPECT_EQ(fam->x, near->part(0)->x);
        EXPECT_EQ(fam->y, near->part(0)->y);
        // Thirty frames of biting: ten hits of the row's power.
        const int hp0 = near->hp;
        for (int f = 0; f < 30; ++f) Frame(s, KRPAD_SHOT);
        EXPECT_EQ(hp0 - near->hp, 10 * r.power);
        EXPECT_EQ(fam->power, r.power);
        // The target dies: the same frame the familiar seeks the next one.
        near->hp = 0;
        near->flags = 0;
        Frame(s, KRPAD_SHOT);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_SEEK);
        EXPECT_EQ(Fam(s)->target, far);
        // With the last enemy gone it flies home.
        far->flags = 0;
        Frame(s, KRPAD_SHOT);
        EXPECT_EQ(Fam(s)->state, JKTEMO_FAM_RETURN);
        JikiRemove(&s);
        JikiBothPlaying = 0;
    }
}

TEST_F(JktemoTest, TheBombRunsItsFramesBurstsWhereTheShipIsAndItsBlastsHit) {
    JikiSlotRecord& s = Ship();
    s.bomb = 2;
    TekiRecord* e = Enemy(40 * 256, 60 * 256, 1000000, 30);
    Frame(s, KRPAD_BOMB);
    ASSERT_EQ(s.attack, 2);
    EXPECT_EQ(s.bomb, 1);
    EXPECT_EQ(s.invincible, JKTEMO_BOMB_INVINCIBLE);
    EXPECT_EQ(BombActiveBits, 1u);
    int frames = 1;
    int blasts = 0, shards = 0;
    while (s.attack == 2 && frames < 200) {
        // Moving right 40 frames, then still; bomb presses meanwhile are ignored.
        Frame(s, frames < 40 ? uint32_t(KRPAD_RIGHT) : frames % 2 ? uint32_t(KRPAD_BOMB) : 0u);
        ++frames;
        if (frames == JKTEMO_BURST_FRAME + 1) shards = EffectActiveCount();
        int live = 0;
        for (JTAMA* t : List(JtamaList2)) live += t->update != nullptr;
        blasts = std::max(blasts, live);
    }
    EXPECT_EQ(frames, JKTEMO_BOMB_FRAMES);
    EXPECT_EQ(s.bomb, 1) << "the stock is taken once";
    EXPECT_EQ(BombActiveBits, 0u);
    JktemoWork* w = JktemoWorkOf(&s);
    EXPECT_EQ(w->bombx, s.x >> 8) << "the burst is where the ship was at frame 52";
    EXPECT_NE(w->bombx, 0);
    EXPECT_GE(shards, JKTEMO_SHARDS);
    EXPECT_GT(blasts, 8);
    EXPECT_LT(e->hp, 1000000);
    EXPECT_EQ(s.invincible > 0, true);
    // The blasts' power per kind, 2/3 with both players.
    struct Power {
        int kind, both, power;
    } powers[] = {{0, 0, 20}, {1, 0, 25}, {2, 0, 35}, {0, 1, 13}, {1, 1, 16}, {2, 1, 23}};
    for (const Power& p : powers) {
        JikiBothPlaying = p.both;
        JTAMA* b = JktemoBlastCreate(0, 0, &s, p.kind, 0, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->power, p.power);
        EXPECT_EQ(b->flags & (JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6), JTAMA_FLAG_PIERCE | JTAMA_FLAG_SPARK6);
        JtamaFree(b);
    }
    JikiBothPlaying = 0;
    s.bomb = 0;
    EXPECT_EQ(JktemoBombStart(&s), 0);
}

TEST_F(JktemoTest, ACancelDuringTheBombStopsItAndFreesTheBlasts) {
    JikiSlotRecord& s = Ship();
    s.bomb = 1;
    Frame(s, KRPAD_BOMB);
    for (int n = 0; n < 60; ++n) Frame(s, 0);
    ASSERT_EQ(s.attack, 2);
    EXPECT_FALSE(List(JtamaList2).empty());
    s.message(&s, 6);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_TRUE(List(JtamaList2).empty());
    EXPECT_EQ(JtamaLiveCount[0], 0);
}

TEST_F(JktemoTest, TheModelTurnIsAHalfAngleTurnBeforeTheBase) {
    const KRQUATERNION base{0.4052f, 0.0f, 0.0f, 0.9143f};
    // Heading 384: X wraps to 0, no turn; heading 128: X = 32768, half a turn about the axis.
    KRQUATERNION q = JkModelTurnQuat(384, 0.0f, 0.8577f, -0.5141f, base);
    EXPECT_NEAR(q.x, base.x, 1e-6);
    EXPECT_NEAR(q.w, base.w, 1e-6);
    q = JkModelTurnQuat(128, 0.0f, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(q.y, 1.0f, 1e-6);
    EXPECT_NEAR(q.w, 0.0f, 1e-6);
    // X keeps only bits 7..15: headings 0 and 1 differ by 128 units of X.
    const KRQUATERNION a = JkModelTurnQuat(0, 0, 1, 0, {0, 0, 0, 1}), b = JkModelTurnQuat(1, 0, 1, 0, {0, 0, 0, 1});
    EXPECT_NEAR(2.0f * std::atan2(b.y, b.w) - 2.0f * std::atan2(a.y, a.w), 128.0f * 2.0f * float(M_PI) / 65536.0f,
                1e-5);
}

TEST_F(JktemoTest, TheShipLoadsItsBodyMotionsAndTheFamiliarWithItsTrailNodes) {
    for (int costume : {0, 1}) {
        SCOPED_TRACE(costume);
        JikiSlotSet(0, 0, costume, 0);
        JikiGameStart();
        JikiSlotRecord& s = JikiSlot[0];
        JikiRespawn(1, 0);
        for (int n = 0; s.mode == 1 && n < 100; ++n) JkSlotUpdate(&s);
        ASSERT_NE(s.pbody, nullptr);
        ASSERT_NE(krMotionOf(s.pbody), nullptr);
        ASSERT_NE(krMotionOf(s.pbody)->header, nullptr);
        JktemoWork* w = JktemoWorkOf(&s);
        ASSERT_NE(w->pfamiliar, nullptr);
        const auto* m = static_cast<KRMODEL*>(w->pfamiliar->typeData);
        EXPECT_GE(m->nodeCount, 45);
        for (int node : {JKTEMO_NODE_TAIL, JKTEMO_NODE_WING_L, JKTEMO_NODE_WING_R})
            EXPECT_NE(krObjectSearchByID(w->pfamiliar, uint32_t(node)), nullptr) << node;
        EXPECT_NE(w->traila.buffer, nullptr);
        EXPECT_NE(w->trailb.buffer, nullptr);
        EXPECT_NE(w->ptrailprim, nullptr);
        EXPECT_NE(w->plineprim, nullptr);
        // The familiar's motions end at frame 244, the body's at 428.
        ASSERT_NE(krMotionOf(w->pfamiliar), nullptr);
        ASSERT_NE(krMotionOf(w->pfamiliar)->header, nullptr);
        EXPECT_EQ(krMotionOf(w->pfamiliar)->header->endFrame, JKTEMO_FAMILIAR_END);
        EXPECT_EQ(krMotionOf(s.pbody)->header->endFrame, JKTEMO_MOTION_END);
        JikiRemove(&s);
    }
}

}  // namespace
