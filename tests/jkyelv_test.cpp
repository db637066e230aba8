// YELVA (row 5) in process, on a recording device with the built media: the wave shot by
// tension read from the shot pool, the seekers made of swallowed bullets (type 0 queues three a
// bullet in a ring that keeps 15; type 1 counts up to 64 and sends two a bullet on release, three
// when a bomb interrupts, one at a full charge), seekers that never collide before their launch,
// and the bomb's 345 frames, 405 invulnerable frames and its stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jkyelv.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/media/jkyelvmedia.h"
#include "tests/jiki_world.h"

namespace {

std::vector<uint32_t> gCues;

class Yelva : public JikiWorld {
protected:
    void SetUp() override {
        JikiWorld::SetUp();
        gCues.clear();
        GameSoundTap = [](uint32_t id) { gCues.push_back(id); };
    }
    // YELVA of the type in play at the field's centre, its entering done.
    JikiSlotRecord& Ship(int type) {
        JikiSlotSet(0, 5, 0, type);
        JikiGameStart();
        JikiSlotRecord& s = JikiSlot[0];
        JikiRespawn(1, 0);
        for (int i = 0; s.mode == 1 && i < 100; ++i) JkSlotUpdate(&s);
        EXPECT_EQ(s.mode, 2);
        s.x = s.y = 0;
        s.invincible = 0;
        return s;
    }
    // One game frame of the ship's motion, the ship and the shot pool, with the sprites' animations
    // stepped.
    static void Frame(JikiSlotRecord& s) {
        if (s.pbody) krMotionStep(s.pbody);
        JkSlotUpdate(&s);
        JtamaUpdateAll();
        krSpAnimStepAll(KRSP_DISP);
    }
    // Holds the shot button until the familiar swallows (the node collides).
    static void SpecialOpen(JikiSlotRecord& s) {
        GameInput[0].held = KRPAD_SHOT;
        s.shothold = 18;
        for (int i = 0; i < 200 && !(JkyelvWorkOf(&s)->pspecial && (JkyelvWorkOf(&s)->pspecial->flags & 1)); ++i)
            Frame(s);
        ASSERT_NE(JkyelvWorkOf(&s)->pspecial, nullptr);
        ASSERT_TRUE(JkyelvWorkOf(&s)->pspecial->flags & JTAMA_FLAG_COLLIDE);
    }
    // Ordinary enemy bullets at the familiar, then the bullet sweep of the second shot list.
    static void Feed(JikiSlotRecord& s, int n) {
        const JTAMA* node = JkyelvWorkOf(&s)->pspecial;
        ASSERT_NE(node, nullptr);
        for (int i = 0; i < n; ++i) {
            TamaRecord* b = TamaAlloc();
            TamaLink(&TamaListOrdinary, b);
            b->x = node->x + i * 256;
            b->y = node->y;
            b->radius = 4;
            b->flags = TAMA_FLAG_COLLIDE | TAMA_FLAG_CLASS2;
        }
        JtamaSweepBullets();
        TamaPoolReset();  // the cancelled bullets gone before the next sweep
    }
    static std::vector<JTAMA*> List(const JtamaListHead& l) {
        std::vector<JTAMA*> out;
        for (JTAMA* t = l.next; t; t = t->next) out.push_back(t);
        return out;
    }
    // The seekers in flight or hatching: second-list shots other than the special node.
    static int Seekers(JikiSlotRecord& s) {
        int n = 0;
        for (JTAMA* t : List(JtamaList2)) n += t != JkyelvWorkOf(&s)->pspecial;
        return n;
    }
};

TEST_F(Yelva, WaveShotByTensionFromTheOptionsAndTheShip) {
    struct Case {
        int high, both;
        int power, speed, gap;
        uint32_t cue;
        int16_t fullX, fullY;  // the half-axes once grown
        int grow;              // updates to full size
    };
    const Case cases[] = {
        {0, 0, 30, 3584, 4, JKYELV_CUE_SHOT, 64, 21, 15},
        {1, 0, 40, 7168, 3, JKYELV_CUE_SHOT_HIGH, 61, 20, 7},
        {0, 1, 20, 3584, 4, JKYELV_CUE_SHOT, 64, 21, 15},
        {1, 1, 26, 7168, 3, JKYELV_CUE_SHOT_HIGH, 61, 20, 7},
    };
    JikiSlotRecord& s = Ship(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "high " << c.high << " both " << c.both);
        JtamaFreeOwner(&s);
        gCues.clear();
        s.hightension = int16_t(c.high);
        JikiBothPlaying = c.both;
        JkyelvShotFire(JkyelvDef, &s);
        const std::vector<JTAMA*> shots = List(JtamaList1);
        ASSERT_EQ(shots.size(), 3u);
        // Newest first: the ship, then the options 48 px to -x and +x (the aim is 0 after entering).
        const int32_t dy = c.high ? 0 : 14 * 256;
        EXPECT_EQ(shots[0]->x, 0);
        EXPECT_EQ(shots[1]->x, -48 * 256);
        EXPECT_EQ(shots[2]->x, 48 * 256);
        for (JTAMA* t : shots) {
            EXPECT_EQ(t->y, dy);
            EXPECT_EQ(t->power, c.power);
            EXPECT_EQ(t->speed, c.speed);
            EXPECT_EQ(t->heading, 128);
        }
        EXPECT_EQ(s.burstgap, c.gap);
        EXPECT_EQ(gCues, std::vector<uint32_t>{c.cue});
        JTAMA* t = shots[0];
        for (int i = 0; i < c.grow - 1; ++i) JkyelvShotUpdate(t);
        EXPECT_LT(t->radius, c.fullX);
        JkyelvShotUpdate(t);
        EXPECT_EQ(t->radius, c.fullX);
        EXPECT_EQ(t->radiusy, c.fullY);
        JkyelvShotUpdate(t);
        EXPECT_EQ(t->radius, c.fullX) << "no growth past full size";
    }
    // The live cap: with 11 shots a burst adds three; with 12 nothing, not even the cue.
    JikiBothPlaying = 0;
    JtamaFreeOwner(&s);
    JtamaLiveCount[0] = 11;
    JkyelvShotFire(JkyelvDef, &s);
    EXPECT_EQ(JtamaLiveCount[0], 14);
    gCues.clear();
    s.burstgap = 9;
    JtamaLiveCount[0] = 12;
    JkyelvShotFire(JkyelvDef, &s);
    EXPECT_EQ(JtamaLiveCount[0], 12);
    EXPECT_TRUE(gCues.empty());
    EXPECT_EQ(s.burstgap, 9);
    JtamaLiveCount[0] = 3;
}

TEST_F(Yelva, ModelFamiliarQueuesThreeSeekersABulletAndTheRingKeepsFifteen) {
    JikiSlotRecord& s = Ship(0);
    JkyelvWork* w = JkyelvWorkOf(&s);
    SpecialOpen(s);
    EXPECT_EQ(w->phase, 3);
    // Two bullets: six queued; six more: 24 pushed into 16 entries, the oldest dropped, 15 wait.
    Feed(s, 2);
    EXPECT_EQ(JkyelvSeekerQueued(w), 6);
    Feed(s, 6);
    EXPECT_EQ(JkyelvSeekerQueued(w), 15);
    // They hatch one a frame where the bullets were, not collidable while hatching; the queue
    // keeps hatching after the release.
    const int32_t nodeX = w->pspecial->x;
    Frame(s);
    EXPECT_EQ(JkyelvSeekerQueued(w), 14);
    ASSERT_EQ(Seekers(s), 1);
    JTAMA* first = JtamaList2.next;
    EXPECT_EQ(first->flags & JTAMA_FLAG_COLLIDE, 0);
    EXPECT_GE(first->x, nodeX);
    GameInput[0].held = 0;
    Frame(s);
    Frame(s);
    EXPECT_EQ(JkyelvSeekerQueued(w), 12);
    EXPECT_EQ(w->pspecial, nullptr);
    // Once hatched each launches straight at the nearest enemy part: here dead ahead.
    TekiRecord* e = TekiAlloc(1);
    e->id = 10000;
    e->hp = 100000;
    e->part(0)->x = first->x;
    e->part(0)->y = first->y + 200 * 256;
    e->part(0)->radius = 8;
    e->part(0)->flags = TEKI_PART_HITTABLE;
    const int32_t x = first->x, y = first->y;
    for (int f = 0; f < 40 && !first->speed; ++f) Frame(s);
    ASSERT_EQ(first->speed, 7680);
    EXPECT_EQ(first->flags & 0x45, 0x45);
    EXPECT_NEAR(first->heading, 128, 1);
    EXPECT_EQ(first->power, 35);
    EXPECT_NEAR(first->x, x, 256) << "straight ahead";
    EXPECT_GT(first->y, y);
}

TEST_F(Yelva, ModelFamiliarAbsorbs120FramesClosesAndReopensWhileHeld) {
    JikiSlotRecord& s = Ship(0);
    JkyelvWork* w = JkyelvWorkOf(&s);
    SpecialOpen(s);
    ASSERT_EQ(w->phase, 3);
    int frames = 0;
    while (w->phase == 3 && frames < 300) {
        Frame(s);
        ++frames;
    }
    EXPECT_EQ(w->holdcount, 120);
    EXPECT_EQ(w->phase, 5);
    EXPECT_EQ(w->pspecial->flags & JTAMA_FLAG_COLLIDE, 0) << "closing: nothing swallowed";
    // Still held: the closing runs out and the familiar opens again, swallowing once more.
    gCues.clear();
    for (frames = 0; w->phase != 3 && frames < 300; ++frames) Frame(s);
    EXPECT_EQ(w->phase, 3);
    EXPECT_NE(std::find(gCues.begin(), gCues.end(), JKYELV_CUE_SPECIAL), gCues.end()) << "the reopening's sound";
    EXPECT_TRUE(w->pspecial->flags & JTAMA_FLAG_COLLIDE);
    EXPECT_EQ(s.attack, 1);
    EXPECT_EQ(w->familiarscale, 256);
}

TEST_F(Yelva, SpriteFamiliarCountsBulletsAndSendsTwoOrThreeEach) {
    struct Case {
        const char* name;
        int bullets;
        bool bomb;       // a bomb interrupts instead of the release
        int seekers;     // pending after the end
        int motion;      // the body's motion state then
    };
    const Case cases[] = {
        {"release with 10", 10, false, 20, 19},
        {"release with 63", 63, false, 126, 19},
        {"a full charge ends it by itself", 64, false, 1, 20},
        {"a bomb with 10", 10, true, 30, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JikiSlotRecord& s = Ship(1);
        JkyelvWork* w = JkyelvWorkOf(&s);
        SpecialOpen(s);
        EXPECT_EQ(w->phase, 2);
        gCues.clear();
        for (int i = 0; i < c.bullets; i += 8) Feed(s, c.bullets - i < 8 ? c.bullets - i : 8);
        EXPECT_EQ(w->absorbed, c.bullets);
        if (c.bullets == 64) {
            EXPECT_EQ(s.attack, 0);
            EXPECT_NE(std::find(gCues.begin(), gCues.end(), JKYELV_CUE_FULL), gCues.end());
        } else if (c.bomb) {
            s.bomb = 2;
            JkAttack(JkyelvDef, &s, 4);
            EXPECT_EQ(s.attack, 2);
        } else {
            GameInput[0].held = 0;
            JkAttack(JkyelvDef, &s, 0);
            EXPECT_EQ(s.attack, 0);
        }
        EXPECT_EQ(w->pendingseekers, c.seekers);
        EXPECT_EQ(s.motion, c.motion);
        EXPECT_EQ(w->pspecial, nullptr);
        // One leaves a frame; a seeker not yet launched has no collision, its first update
        // places it 32 px ahead along the heading and launches it.
        GameInput[0].held = 0;
        JkyelvExtraStep(&s);
        EXPECT_EQ(w->pendingseekers, c.seekers - 1);
        JTAMA* t = JtamaList2.next;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->flags & JTAMA_FLAG_COLLIDE, 0);
        const int32_t x = s.x + 32 * GameSineTable[(w->heading + 128) & 511];
        JtamaUpdateAll();
        EXPECT_EQ(t->flags & 0x45, 0x45);
        EXPECT_EQ(t->speed, 7680);
        EXPECT_NE(t->psprite, nullptr);
        EXPECT_NEAR(t->x, x + 7680 * GameSineTable[(t->heading + 128) & 511] / 256, 256);
        // The closing motion runs out at the list's end frame (1162): no phase, the neutral motion.
        if (!c.bomb) {
            for (int f = 0; f < 120 && w->phase; ++f) Frame(s);
            EXPECT_EQ(w->phase, 0);
            EXPECT_EQ(s.motion, 0);
            EXPECT_EQ(w->familiarscale, 0);
        }
        JikiRemove(&s);
        JtamaPoolReset();
    }
}

TEST_F(Yelva, BombStreamsFor345FramesGuardsFor405AndItsStopEndsIt) {
    JikiSlotRecord& s = Ship(0);
    JkyelvWork* w = JkyelvWorkOf(&s);
    s.bomb = 0;
    JkAttack(JkyelvDef, &s, 4);
    EXPECT_EQ(s.attack, 0) << "no bombs: nothing";
    s.bomb = 2;
    TekiRecord* e = TekiAlloc(1);
    e->id = 10000;
    e->hp = 1000000;
    e->part(0)->x = 0;
    e->part(0)->y = 120 * 256;
    e->part(0)->radius = 16;
    e->part(0)->flags = TEKI_PART_HITTABLE;
    JkAttack(JkyelvDef, &s, 4);
    EXPECT_EQ(s.attack, 2);
    EXPECT_EQ(s.invincible, 405);
    EXPECT_EQ(BombActiveBits, 1u);
    EXPECT_EQ(s.motion, 12);
    int frames = 1, shots = 0;
    JTAMA* newest = JtamaList1.next;
    while (s.attack == 2 && frames < 500) {
        Frame(s);
        JtamaSweepAll();
        if (JtamaList1.next != newest && JtamaList1.next && JtamaList1.next->speed == 6400) ++shots;
        newest = JtamaList1.next;
        ++frames;
    }
    EXPECT_EQ(frames, 345);
    EXPECT_EQ(shots, 301);
    EXPECT_EQ(w->bombon, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_GT(s.invincible, 0) << "the guard outlasts the bomb";
    EXPECT_LT(e->hp, 1000000);
    EXPECT_EQ((1000000 - e->hp) % 30, 0) << "30 a shot";
    // A stop in mid-bomb (a cancel, a hit) sets the timer to the end and runs one frame more:
    // that frame ends it.
    // Left held during the bomb: the ship stays planted, the stream turns to the left (256).
    JkAttack(JkyelvDef, &s, 4);
    const int32_t x0 = s.x, y0 = s.y;
    GameInput[0].held = KRPAD_LEFT;
    for (int f = 0; f < 60; ++f) Frame(s);
    ASSERT_EQ(s.attack, 2);
    EXPECT_EQ(s.x, x0);
    EXPECT_EQ(s.y, y0);
    EXPECT_EQ(w->heading, 256);
    EXPECT_EQ(JtamaList1.next->heading, 256);
    GameInput[0].held = 0;
    s.message(&s, 6);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(w->bombon, 0);
    EXPECT_EQ(BombActiveBits, 0u);
    EXPECT_EQ(w->heading, 128);
    EXPECT_EQ(JtamaList1.next, nullptr) << "its last shot freed with the others";
}

TEST_F(Yelva, TheModelFamiliarsTwentyTwoStripsScrollTheirPictureFiveAFrame) {
    JikiSlotRecord& s = Ship(0);
    JkyelvWork* w = JkyelvWorkOf(&s);
    ASSERT_NE(w->pfammodel, nullptr);
    const auto* m = static_cast<KRMODEL*>(w->pfammodel->typeData);
    ASSERT_TRUE(m && m->root && m->root->child && m->root->child->sibling);
    const NJS_CNK_MODEL* node = m->root->child->sibling->model;
    ASSERT_TRUE(node && node->plist);
    // The third node's list: its strip chunk (type 65) 20 bytes in, 22 strips, the first 26 bytes in.
    const uint16_t* p = node->plist;
    ASSERT_EQ(p[10] & 0xFF, 65);
    ASSERT_EQ(p[12], JKYELV_FAMILIAR_STRIPS);
    std::vector<int> saved, now;
    auto walk = [&](std::vector<int>& out) {
        out.clear();
        int at = 13;
        for (int k = 0; k < JKYELV_FAMILIAR_STRIPS; ++k) {
            const int n = std::abs(int(int16_t(p[at++])));
            for (int e = 0; e < n; ++e, at += 3) out.push_back(p[at + 2]);
        }
    };
    walk(saved);
    ASSERT_FALSE(saved.empty());
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], uint16_t(w->uvsave[i])) << i;
    // Every frame writes the loaded v plus the scroll, then the scroll moves on by 5 (mod 256).
    const int scroll = w->scroll;
    JkyelvExtraStep(&s);
    walk(now);
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(now[i], uint16_t(saved[i] + scroll)) << i;
    EXPECT_EQ(w->scroll, (scroll + 5) & 255);
}

}  // namespace
