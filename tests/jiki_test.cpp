// The player core without a stage: movement and the clamp, the attack decoder, the score with
// its cap and extends, items, the tension gauge, the shot pool's behaviour, the barrier ring,
// the life cycle of a slot (start, hits, death, continue, joins) and MARVET's fan shot, on a
// recording device with the built media.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/game/effect.h"
#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jkmarv.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/playresult.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/media/mediaid.h"
#include "tests/jiki_world.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "tests/jiki_world.h"

namespace {

// The last sound the game's sound wrapper let through.
uint32_t GameSoundLastId = 0;

std::vector<int> gMessages;
void LogMessage(JikiSlotRecord*, int code) { gMessages.push_back(code); }

class JikiTest : public JikiWorld {
protected:
    void SetUp() override {
        JikiWorld::SetUp();
        keep = LogMessage;
        gMessages.clear();
        GameSoundLastId = 0;
        GameSoundTap = [](uint32_t id) { GameSoundLastId = id; };
    }
    // A logged slot in play at (x, y).
    static JikiSlotRecord& Logged(int i, int32_t x = 0, int32_t y = 0) {
        JikiSlotRecord& s = JikiSlot[i];
        s.message = LogMessage;
        s.mode = 2;
        s.life = 3;
        s.bomb = 3;
        s.level = 1;
        s.collision = 1;
        s.itemvalue = 10;
        s.x = x;
        s.y = y;
        return s;
    }
    static void Press(int player, uint32_t held, uint32_t previous) {
        GameInput[player].held = held;
        GameInput[player].pressed = held & ~previous;
    }
};

TEST_F(JikiTest, MovementTableAndClamp) {
    struct Case {
        int bits;
        int32_t x0, y0, x1, y1;
        int motion;
    } cases[] = {
        {1, 0, 0, 0, 1228, 6},           // up: 4.8 px a frame, forward motion
        {2, 0, 0, 0, -1228, 8},          // down
        {4, 0, 0, -1228, 0, 4},          // left
        {5, 0, 0, -870, 870, 4},         // left + up: 3.4 px on each axis
        {10, 0, 0, 870, -870, 2},        // right + down
        {3, 0, 0, 0, 0, 0},              // up + down cancel
        {4, -208 * 256, 0, -208 * 256, 0, 4},          // at the left limit pressing left
        {8, 208 * 256 - 100, 0, 208 * 256, 0, 2},     // the right limit
        {1, 0, 65536 - 10, 0, 65536, 6},              // the top: 256 px
        {2, 0, -61440 + 10, 0, -61440, 8},            // the bottom: -240 px
    };
    for (const Case& c : cases) {
        JikiSlotRecord& s = Logged(0, c.x0, c.y0);
        s.motion = 0;
        JkMove(JkmarvDef, &s, c.bits);
        JikiClamp(&s);
        EXPECT_EQ(s.x, c.x1) << c.bits;
        EXPECT_EQ(s.y, c.y1) << c.bits;
        EXPECT_EQ(s.motion, c.motion) << c.bits;
    }
    // The pad: left is 0x08 of the game word and becomes 4, right 0x04 becomes 8.
    JikiSlotRecord& s = Logged(1);
    GameInput[1].held = KRPAD_LEFT | KRPAD_UP | KRPAD_SHOT;
    EXPECT_EQ(JikiPadDirection(&s), 4 | 1 | 0x10);
    GameInput[1].held = KRPAD_RIGHT;
    EXPECT_EQ(JikiPadDirection(&s), 8);
}

TEST_F(JikiTest, AttackDecodingBurstSpecialAndBomb) {
    JikiSlotRecord& s = Logged(0);
    s.burstgap = 3;
    std::vector<int> got;
    for (int f = 1; f <= 20; ++f) {
        Press(0, KRPAD_SHOT, f == 1 ? 0u : uint32_t(KRPAD_SHOT));
        got.push_back(JikiAttackInput(&s));
    }
    // Five shots burstgap + 1 frames apart, then from the 18th held frame the special.
    const std::vector<int> want = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2};
    EXPECT_EQ(got, want);

    // The bomb wins over a shot pressed in the same frame and starts no burst.
    JikiSlotRecord& t = Logged(1);
    t.burstgap = 3;
    Press(1, KRPAD_SHOT | KRPAD_BOMB, 0);
    EXPECT_EQ(JikiAttackInput(&t), 4);
    EXPECT_EQ(t.burst, 0);
    // The bomb also wins over a held special.
    t.shothold = 30;
    Press(1, KRPAD_SHOT | KRPAD_BOMB, KRPAD_SHOT);
    EXPECT_EQ(JikiAttackInput(&t), 4);
    // Lock and the players-held flag: nothing, and nothing counted.
    t.lock = 1;
    const uint16_t hold = t.shothold;
    EXPECT_EQ(JikiAttackInput(&t), 0);
    EXPECT_EQ(t.shothold, hold);
    t.lock = 0;
    JikiPlayersHeld = 1;
    EXPECT_EQ(JikiAttackInput(&t), 0);
    JikiPlayersHeld = 0;
}

TEST_F(JikiTest, ScoreCapAndExtends) {
    JikiSlotRecord& a = Logged(0);
    a.life = 2;
    a.bomb = 5;
    JikiSlotRecord& b = Logged(1);
    b.life = 3;
    b.bomb = 1;
    // Row 2: first 40,000,000, every 70,000,000 (stored tens).
    JikiStats.score = 39999999;
    JikiScoreAdd(0, 9);  // 9 / 10 = 0: nothing passes
    EXPECT_EQ(JikiStats.score, 39999999u);
    JikiScoreAdd(0, 10);
    EXPECT_EQ(JikiStats.score, 40000000u);
    EXPECT_EQ(a.life, 3) << "one life, never above 3";
    EXPECT_EQ(b.life, 3);
    EXPECT_EQ(a.bomb, 5) << "one bomb, never above 5";
    EXPECT_EQ(b.bomb, 2);
    // Two thresholds in one addition: one extend.
    b.bomb = 1;
    JikiScoreAdd(0, 1400000000);  // +140,000,000: past 110,000,000 and 180,000,000
    EXPECT_EQ(b.bomb, 2);
    // The other rows.
    for (int row = 0; row < 5; ++row) {
        JikiExtendRow = row;
        JikiStats.score = JikiExtendTable[row][0] - 1;
        b.bomb = 1;
        JikiScoreAdd(0, 10);
        EXPECT_EQ(b.bomb, 2) << row;
        JikiStats.score = JikiExtendTable[row][0] + JikiExtendTable[row][1] - 1;
        JikiScoreAdd(0, 10);
        EXPECT_EQ(b.bomb, 3) << row;
    }
    // The cap: 2,099,999,999 and no extend at or past it.
    JikiExtendRow = 2;
    JikiStats.score = JIKI_SCORE_CAP - 5;
    JikiScoreAdd(0, 1000);
    EXPECT_EQ(JikiStats.score, JIKI_SCORE_CAP);
    b.bomb = 1;
    JikiScoreAdd(0, 2000000000);
    EXPECT_EQ(JikiStats.score, JIKI_SCORE_CAP);
    EXPECT_EQ(b.bomb, 1);
}

TEST_F(JikiTest, ItemsValueCountsDropsAndTheFloor) {
    JikiSlotRecord& a = Logged(0);
    a.itemvalue = 9990;
    a.level = 8;
    JikiItemGet(&a);
    EXPECT_EQ(JikiStats.score, 9990u * 8 / 10);
    EXPECT_EQ(a.itemvalue, 10000);
    JikiItemGet(&a);
    EXPECT_EQ(a.itemvalue, 10000) << "the value stays at 10,000";
    EXPECT_EQ(JikiStats.items8, 2);
    ASSERT_NE(ScorePopupOf(SCOREPOP_MARK_SLOTS), nullptr) << "the item pop-up of player 0";
    EXPECT_EQ(ScorePopupOf(SCOREPOP_MARK_SLOTS)->glyphs, 7) << "10000 x8";

    // Two players in play share 25 items: 12 each.
    Logged(1, 50 * 256, 0);
    ItemDropShared(0, 0, 25);
    EXPECT_EQ(ItemRing[ItemRingRead].count, 12);
    EXPECT_EQ(ItemRing[(ItemRingRead + 1) % ITEM_RING].count, 12);
    // A kill by a special-attack shot multiplies by the owner's level and homes on him.
    JTAMA* shot = JtamaAlloc();
    shot->powner = &a;
    shot->flags |= JTAMA_FLAG_SPECIAL_A;
    HitContext.kind = HIT_KIND_SHOT;
    HitContext.shot = shot;
    const int w = ItemRingWrite;
    ItemDropOnKill(10, 0, 0, 0);
    EXPECT_EQ(ItemRing[w].count, 80);
    EXPECT_EQ(ItemRing[w].target, &a);

    // A free fall off the bottom: gone without points.
    ItemInit();
    a.x = 100 * 256;  // far from the drop
    JikiSlot[1] = {};
    ItemDropQueue(-100 * 256, -300 * 256, 1, nullptr, 0, 0);
    const uint32_t score = JikiStats.score;
    for (int f = 0; f < 200 && ItemActiveCount() + (ItemRingRead != ItemRingWrite) > 0; ++f) ItemUpdate();
    EXPECT_EQ(ItemActiveCount(), 0);
    EXPECT_EQ(JikiStats.score, score);
    // A falling item within 24 px is collected by touch (hit kind 6); one just outside is not.
    ItemInit();
    a.x = a.y = 0;
    a.itemvalue = 10;
    a.level = 1;
    ItemDropQueue(0, 40 * 256, 1, nullptr, 0, 0);
    ItemDropQueue(200 * 256, 40 * 256, 1, nullptr, 0, 0);
    ItemUpdate();
    for (ItemNode* n = ItemActiveList.next; n; n = n->next) n->speed = 0;  // launched: now falling
    ItemUpdate();
    ItemActiveList.next->y = ItemActiveList.next->next->y = 0;
    (ItemActiveList.next->x == 0 ? ItemActiveList.next : ItemActiveList.next->next)->x = 24 * 256;
    (ItemActiveList.next->x == 24 * 256 ? ItemActiveList.next->next : ItemActiveList.next)->x = 25 * 256;
    const int items = JikiStats.items;
    ItemPickupTest(&a);
    EXPECT_EQ(JikiStats.items, items + 1);
    EXPECT_EQ(HitContext.kind, HIT_KIND_ITEM);
    EXPECT_EQ(ItemActiveCount(), 1);
    ItemInit();
    // 300 items scatter 256 at most, 16 a frame, none collectable until they fall.
    ItemDropQueue(a.x, a.y, 300, nullptr, 0, 1);
    ItemUpdate();
    EXPECT_EQ(ItemActiveCount(), 16);
    for (ItemNode* n = ItemActiveList.next; n; n = n->next) EXPECT_EQ(n->nopickup, 1);
}

// A boss kill at x8 marks its own stage section: (stage - 1) x 3 + section, so both sections of a
// stage count apart in the result's x8 section count; a kill below x8, or not by a shot,
// marks nothing.
TEST_F(JikiTest, HighTensionKillMarksTheSectionOfTheKill) {
    JikiSlotRecord& a = Logged(0);
    JTAMA* shot = JtamaAlloc();
    ASSERT_NE(shot, nullptr);
    shot->powner = &a;
    struct Case {
        int stage, section, level, kind;
        int flag;  // the x8flags byte set, -1 none
    };
    const Case cases[] = {
        {1, 1, 8, HIT_KIND_SHOT, 1}, {1, 2, 8, HIT_KIND_SHOT, 2},  {2, 2, 9, HIT_KIND_SHOT, 5},
        {3, 1, 8, HIT_KIND_SHOT, 7}, {3, 2, 7, HIT_KIND_SHOT, -1}, {3, 2, 8, HIT_KIND_AREA, -1},
    };
    for (const Case& c : cases) {
        std::memset(JikiStats.x8flags, 0, sizeof JikiStats.x8flags);
        GameStage = c.stage;
        GameSection = c.section;
        a.level = c.level;
        HitContext.kind = c.kind;
        HitContext.shot = shot;
        JikiHighTensionKillMark();
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(JikiStats.x8flags[i], i == c.flag ? 1 : 0)
                << "stage " << c.stage << " section " << c.section << " level " << c.level << " byte " << i;
    }
    // One game's kills: the section-2 kill is a section of its own.
    std::memset(JikiStats.x8flags, 0, sizeof JikiStats.x8flags);
    a.level = 8;
    HitContext.kind = HIT_KIND_SHOT;
    for (int section : {1, 2}) {
        GameStage = 1;
        GameSection = section;
        JikiHighTensionKillMark();
    }
    PlayStats stats = {};
    std::memcpy(stats.x8flags, JikiStats.x8flags, sizeof stats.x8flags);
    const PlaySlot slots[2] = {{true, 3, 0, 0}, {}};
    PlayResult r = {};
    PlayResultFill(&r, stats, slots, 0, 1, 2);
    EXPECT_EQ(r.x8sections, 2);
    GameStage = 1;
    GameSection = 1;
}

TEST_F(JikiTest, TensionTableFallAndLoopCue) {
    struct Case {
        int d, gauge;
    } cases[] = {{1344, 0}, {5000, 0}, {221, 255}, {220, 256}, {219, 12}, {200, 256},
                 {180, 512}, {31, 1702}, {30, 1792}, {29, 2048}, {0, 2048}};
    for (const Case& c : cases) EXPECT_EQ(TensionGaugeFromDistance(c.d), c.gauge) << c.d;
    JikiTensionTableScale(50);  // 110, 90, 70, 50, 35, 25, 15, 0
    EXPECT_EQ(TensionGaugeFromDistance(110), 256);
    EXPECT_EQ(TensionGaugeFromDistance(15), 1792);
    EXPECT_EQ(TensionGaugeFromDistance(14), 2048);
    JikiTensionTableScale(100);

    // No bullets: the gauge sinks 32 a frame, 2048 to 0 in 64 frames.
    JikiSlotRecord& s = Logged(0);
    s.tension = 2048;
    for (int f = 0; f < 63; ++f) JikiCollisionStep(&s);
    EXPECT_EQ(s.tension, 32);
    JikiCollisionStep(&s);
    EXPECT_EQ(s.tension, 0);
    // Levels at the thresholds.
    for (auto [g, level] : {std::pair{1791, 7}, {1792, 8}, {0, 1}, {255, 1}, {256, 2}}) {
        s.tension = int16_t(g);
        JikiTensionUpdate(&s);
        EXPECT_EQ(s.level, level) << g;
    }
    // At x8 the loop cue starts on a 16-bit draw r with r x 10 < 65536: replay the draws.
    s.tension = 2048;
    int plays = 0, expected = 0;
    for (int f = 0; f < 400; ++f) {
        KRRAND_STATE copy = krRandGame;
        const uint32_t r = krRand() & 0xFFFF;
        krRandGame = copy;
        if (r * 10 < 65536) ++expected;
        GameSoundLastId = 0;
        JikiTensionUpdate(&s);
        plays += GameSoundLastId == JIKI_CUE_HIGH_TENSION;
        while (ParticleActiveCount() > 150) ParticleDestroy(ParticleActiveHead.next);
    }
    EXPECT_EQ(plays, expected);
    EXPECT_GT(plays, 20);
    EXPECT_LT(plays, 70);
    EXPECT_EQ(s.hightension, 1);
    // Dying: the level follows the gauge, high tension stays 0 and the cue is stopped.
    s.invincible = JIKI_INVINCIBLE_DYING;
    s.hightensionsound = 1;
    JikiTensionUpdate(&s);
    EXPECT_EQ(s.level, 8);
    EXPECT_EQ(s.hightension, 0);
    EXPECT_EQ(s.hightensionsound, 0);
}

TEST_F(JikiTest, ShotPoolLimitsMoveFreeAndOwners) {
    JikiSlotRecord& a = Logged(0);
    std::vector<JTAMA*> got;
    for (int i = 0; i < 257; ++i) got.push_back(JtamaAlloc());
    EXPECT_NE(got[255], nullptr);
    EXPECT_EQ(got[256], nullptr) << "the 257th shot";
    JtamaPoolReset();
    // A shot leaving the top is freed by its move and the owner's count drops.
    JTAMA* t = JtamaAlloc();
    t->powner = &a;
    ++JtamaLiveCount[0];
    t->message = JkboskShotMessage;
    t->update = JtamaSpriteShotUpdate;
    t->psprite = krSpriteCreate();
    t->heading = 128;
    t->speed = 5120;
    t->y = 81920 - 5120;
    JtamaUpdateAll();
    EXPECT_EQ(JtamaLiveCount[0], 0);
    EXPECT_EQ(JtamaList1.next, nullptr);
    EXPECT_EQ(t->psprite, nullptr) << "the handler released the sprite once";
    // Freeing a player's shots mid-sweep stops the sweeps.
    JikiSlotRecord& b = Logged(1);
    for (int i = 0; i < 4; ++i) {
        JTAMA* s = i & 1 ? JtamaAllocSecond() : JtamaAlloc();
        s->powner = i < 2 ? &a : &b;
    }
    JtamaSweepStop = 0;
    JtamaFreeOwner(&a);
    EXPECT_EQ(JtamaSweepStop, 1);
    int left = 0;
    for (JTAMA* s = JtamaList1.next; s; s = s->next) left += s->powner == &b;
    for (JTAMA* s = JtamaList2.next; s; s = s->next) left += s->powner == &b;
    EXPECT_EQ(left, 2);
    // The default handler gives a piercing shot a 4-frame cooldown.
    JTAMA* p = JtamaAlloc();
    p->flags |= JTAMA_FLAG_PIERCE;
    JtamaMessageDefault(p, 3);
    EXPECT_EQ(p->cooldown, 4);
}

TEST_F(JikiTest, BarrierGrowsHoldsAndShrinks) {
    JikiSlotRecord& s = Logged(0);
    s.invincible = 240;
    JikiBarrierStart(&s);
    int frames = 0;
    while (s.barrier == 1) {
        JikiBarrierUpdate(&s);
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "full after 6 frames";
    EXPECT_EQ(s.barrierscale, 4096);
    // Invulnerability counting down to 0 starts the shrink; gone 6 frames after.
    s.invincible = 1;
    JikiCollisionStep(&s);
    EXPECT_EQ(s.invincible, 0);
    EXPECT_EQ(s.barrier, 3);
    frames = 0;
    while (s.barrier != 0 && frames < 20) {
        JikiBarrierUpdate(&s);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    // The stage-end hold starts the ring and at once forces the shrink, which then runs its course.
    JikiStageEndHold();
    EXPECT_EQ(s.invincible, JIKI_INVINCIBLE_HELD);
    EXPECT_EQ(s.barrier, 1);
    JikiBarrierUpdate(&s);
    EXPECT_EQ(s.barrier, 3);
    std::vector<int> scales;
    while (s.barrier == 3) {
        scales.push_back(s.barrierscale);
        JikiBarrierUpdate(&s);
    }
    ASSERT_GE(scales.size(), 2u) << "the ring shrinks while held instead of being forced full each frame";
    EXPECT_LT(scales[1], scales[0]);
    // A restart while shrinking regrows from the current scale.
    s.lock = 0;
    s.invincible = 100;
    JikiBarrierStart(&s);
    JikiBarrierEnd(&s);
    JikiBarrierUpdate(&s);
    const int16_t mid = s.barrierscale;
    JikiBarrierStart(&s);
    EXPECT_EQ(s.barrierscale, mid);
    EXPECT_EQ(s.barrier, 1);
}

TEST_F(JikiTest, LifeCycleStartHitsDeathContinueAndJoins) {
    JikiSlotSet(0, 3, 0, 0);
    JikiSlotSet(1, JIKI_CHARA_NONE, 0, 0);
    EXPECT_EQ(CreditRecords[0].entryState, JIKI_ENTRY_JOIN);
    JikiStats.miss = 7;
    JikiGameStart();
    JikiSlotRecord& s = JikiSlot[0];
    ASSERT_TRUE(JikiIsActive(0));
    EXPECT_FALSE(JikiIsActive(1));
    EXPECT_EQ(CreditRecords[0].entryState, JIKI_ENTRY_PLAYING);
    EXPECT_EQ(JikiStarter, 0);
    EXPECT_EQ(JikiStats.miss, 0) << "the first start of a game clears the statistics";
    EXPECT_EQ(JikiStats.started, 1);
    EXPECT_EQ(s.life, 3);
    EXPECT_EQ(s.bomb, 3);
    EXPECT_EQ(s.pstats, &JikiStats);
    JikiInit();
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.y, JIKI_ENTRY_Y);
    EXPECT_EQ(s.invincible, 0);
    ASSERT_NE(s.pwork, nullptr) << "message 1 made the work block";
    // Into play (the rise is long in stage 1; the test skips to play).
    s.mode = 2;
    s.y = 0;

    // A hit with lives left: mode 4, a bomb back, dying marker; a second hit does nothing.
    s.itemcount = 300;
    JikiDamage(0);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.life, 2);
    EXPECT_EQ(s.bomb, 4);
    EXPECT_EQ(s.itemvalue, 10);
    EXPECT_EQ(s.itemcount, 0);
    EXPECT_EQ(ItemRing[(ItemRingWrite + ITEM_RING - 1) % ITEM_RING].count, 256) << "items scattered";
    EXPECT_EQ(s.invincible, JIKI_INVINCIBLE_DYING);
    EXPECT_EQ(JikiStats.miss, 1);
    JikiDamage(0);
    EXPECT_EQ(s.life, 2);
    // The rise: 60 frames, then 240 frames of invulnerability in mode 2.
    int frames = 0;
    while (s.mode == 4 && frames < 100) {
        JikiRiseStep(&s);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.invincible, 240);
    for (int f = 0; f < 240; ++f) JikiCollisionStep(&s);
    EXPECT_EQ(s.invincible, 0);

    // The last life: message 6 then 4, mode 3, no bomb back, the last-life voice (group 0x122).
    s.life = 1;
    s.bomb = 2;
    JikiDamage(0);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(s.collision, 0);
    EXPECT_EQ(s.bomb, 2);
    EXPECT_TRUE(GameSoundLastId == 0x12204 || GameSoundLastId == 0x12205) << std::hex << GameSoundLastId;
    frames = 0;
    while (!JikiDeathSequence(&s) && frames < 400) ++frames;
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 240);
    JikiRemove(&s);
    JikiOut(&s);
    EXPECT_FALSE(JikiIsActive(0));
    EXPECT_EQ(CreditRecords[0].entryState, JIKI_ENTRY_CONTINUE_OFFERED);

    // Continue inside the stage: put back at -380 px with 240 frames, lives and bombs 3.
    CreditRecords[0].entryState = JIKI_ENTRY_CONTINUE;
    JikiUpdate();
    ASSERT_TRUE(JikiIsActive(0));
    EXPECT_EQ(CreditRecords[0].entryState, JIKI_ENTRY_PLAYING);
    EXPECT_EQ(s.life, 3);
    EXPECT_EQ(s.bomb, 3);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.y, JIKI_ENTRY_Y);
    EXPECT_EQ(s.invincible, 240);
    EXPECT_EQ(JikiStats.continues, 1);

    // A second player joins mid-stage: the starter word becomes 2, the statistics are kept.
    JikiSlotSet(1, 7, 1, 1);
    const int miss = JikiStats.miss;
    JikiUpdate();
    ASSERT_TRUE(JikiIsActive(1));
    EXPECT_EQ(JikiStarter, 2);
    EXPECT_EQ(JikiStats.miss, miss);
    EXPECT_EQ(JikiStats.joined, 1);
    EXPECT_EQ(JikiSlot[1].y, JIKI_ENTRY_Y);
    EXPECT_EQ(JikiSlot[1].x, JIKI_START_X[1]);
    EXPECT_EQ(JikiSlot[1].invincible, 240);

    // A chara outside 0..7 starts nothing.
    JikiSlot[1].chara = 9;
    EXPECT_EQ(JikiStart(1), nullptr);
}

// The players mode the result screen reads follows who was started: the one player's number,
// 2 once both have played (at the start or by a join during the game).
TEST_F(JikiTest, ThePlayersModeIsWhoStartedThisGame) {
    struct Row {
        const char* what;
        int chara[2];  // at game start, JIKI_CHARA_NONE for a player not in
        int atStart, afterJoin;  // players mode after the start, after player 2 joins (-1: no join)
    } rows[] = {
        {"player 1 alone", {3, JIKI_CHARA_NONE}, 0, -1},
        {"player 2 alone", {JIKI_CHARA_NONE, 3}, 1, -1},
        {"both", {3, 3}, 2, -1},
        {"player 1, then player 2 joins", {3, JIKI_CHARA_NONE}, 0, 2},
    };
    for (const Row& r : rows) {
        for (int i = 0; i < JIKI_SLOTS; ++i)
            if (JikiSlot[i].message) JikiRemove(&JikiSlot[i]);
        GamePlayersMode = 3;
        JikiSlotSet(0, r.chara[0], 0, 0);
        JikiSlotSet(1, r.chara[1], 1, 0);
        JikiGameStart();
        EXPECT_EQ(GamePlayersMode, r.atStart) << r.what;
        if (r.afterJoin < 0) continue;
        JikiSlotSet(1, 3, 1, 0);
        JikiUpdate();
        ASSERT_TRUE(JikiIsActive(1)) << r.what;
        EXPECT_EQ(GamePlayersMode, r.afterJoin) << r.what;
    }
    GamePlayersMode = 3;
}

TEST_F(JikiTest, RespawnEntersIn46CallsAndTheFanShotTurnsWithAim) {
    JikiSlotSet(0, 3, 0, 0);
    JikiGameStart();
    JikiSlotRecord& s = JikiSlot[0];
    JikiRespawn(1, 0);
    int calls = 0;
    while (s.mode == 1 && calls < 100) {
        JkSlotUpdate(&s);
        ++calls;
    }
    EXPECT_EQ(calls, 46);
    ASSERT_NE(s.pbody, nullptr);
    EXPECT_EQ(s.y, JIKI_ENTRY_Y + 29 * 1433 + 1218 + 1031 + 874 + 745 + 630 + 544 + 458 + 386 + 329 + 286);
    EXPECT_EQ(s.invincible, 240 - 0) << "set at the sixth frame; counted by the collision step only";

    // The aura: low tension green, full tension red, brightness easing 20 a frame.
    ASSERT_NE(s.paura, nullptr);
    auto vertexColour = [&](int i) {
        const auto* m = static_cast<KRMODEL*>(s.paura->typeData);
        return m->root->model->vlist[2 + i * 4 + 3];
    };
    s.tension = 0;
    for (int f = 0; f < 20; ++f) JikiTensionAura(&s);
    EXPECT_EQ(s.aurabright, 80);
    uint32_t c = vertexColour(30);
    EXPECT_GT((c >> 8) & 0xFF, (c >> 16) & 0xFF) << std::hex << c;
    s.tension = 2048;
    for (int f = 0; f < 20; ++f) JikiTensionAura(&s);
    EXPECT_EQ(s.aurabright, 255);
    c = vertexColour(30);
    EXPECT_GT((c >> 16) & 0xFF, (c >> 8) & 0xFF) << std::hex << c;

    JkmarvWork* w = JkmarvWorkOf(&s);
    ASSERT_NE(w, nullptr);
    s.x = 0;
    s.y = 0;
    JkmarvShotFire(JkmarvDef, &s);
    std::vector<JTAMA*> shots;
    for (JTAMA* t = JtamaList1.next; t; t = t->next) shots.push_back(t);
    ASSERT_EQ(shots.size(), 3u);
    // Newest first: (16, -18), (-16, -18), (0, -50) at aim 128 lie 16 px to +x / -x and 18 / 50 ahead.
    EXPECT_EQ(shots[2]->x, 0);
    EXPECT_EQ(shots[2]->y, 50 * 256);
    EXPECT_EQ(shots[1]->x, 16 * 256);
    EXPECT_EQ(shots[1]->y, 18 * 256);
    EXPECT_EQ(shots[0]->x, -16 * 256);
    EXPECT_EQ(shots[0]->power, 20);
    EXPECT_EQ(shots[0]->radius, 14);
    EXPECT_EQ(JtamaLiveCount[0], 3);
    EXPECT_EQ(s.burstgap, 3);
    // Aim: left raises it to 177 at most; up with the shot up recentres by 2; with the shot held it stays.
    for (int i = 0; i < 40; ++i) JkmarvAim(&s, 4);
    EXPECT_EQ(w->aim, 177);
    JkmarvAim(&s, 1);
    EXPECT_EQ(w->aim, 175);
    JkmarvAim(&s, 1 | 0x10);
    EXPECT_EQ(w->aim, 175);
    // Two players in play: 2/3 power; at high tension kind 3 and 17.
    EXPECT_EQ(JkmarvShotPower(3, false, true), 13);
    EXPECT_EQ(JkmarvShotPower(3, true, true), 17);
    EXPECT_EQ(JkmarvShotPower(7, false, false), 13);
}

TEST_F(JikiTest, BombRunsItsCourseAndACancelEndsIt) {
    JikiSlotSet(0, 3, 0, 0);
    JikiGameStart();
    JikiSlotRecord& s = JikiSlot[0];
    JikiRespawn(1, 0);
    while (s.mode == 1) JkSlotUpdate(&s);
    // No bombs: nothing starts.
    s.bomb = 0;
    JkAttack(JkmarvDef, &s, 4);
    EXPECT_EQ(s.attack, 0);
    s.bomb = 2;
    JkAttack(JkmarvDef, &s, 4);
    EXPECT_EQ(s.attack, 2);
    EXPECT_EQ(s.bomb, 1);
    EXPECT_EQ(JikiStats.bombsused, 1);
    EXPECT_EQ(BombActiveBits, 1u);
    EXPECT_EQ(s.invincible, 241);
    int frames = 1;
    while (s.attack == 2 && frames < 400) {
        JkAttack(JkmarvDef, &s, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(BombActiveBits, 0u);
    // The attract demo's bit: bombs do not decrease, bombsused still counts.
    DevFlags = DEVFLAG_RUVUDE;
    JkAttack(JkmarvDef, &s, 4);
    EXPECT_EQ(s.bomb, 1);
    EXPECT_EQ(JikiStats.bombsused, 2);
    DevFlags = 0;
    // Message 6 ends it at once and clears the bomb bit.
    JkAttack(JkmarvDef, &s, 0);
    s.message(&s, 6);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(BombActiveBits, 0u);
}

TEST_F(JikiTest, SummonSpecialOpensSteersAndReleases) {
    JikiSlotSet(0, 3, 0, 1);
    JikiGameStart();
    JikiSlotRecord& s = JikiSlot[0];
    JikiRespawn(1, 0);
    while (s.mode == 1) JkSlotUpdate(&s);
    JkmarvWork* w = JkmarvWorkOf(&s);
    GameInput[0].held = KRPAD_SHOT;
    JkAttack(JkmarvDef, &s, 2);
    EXPECT_EQ(s.attack, 1);
    EXPECT_EQ(w->head.specialon, 1);
    for (int f = 0; f < 25; ++f) JkAttack(JkmarvDef, &s, 2);
    EXPECT_EQ(w->phase, 1);
    // Steer up for 10 frames, then release: five summons 8 frames apart on the trail.
    GameInput[0].held = KRPAD_SHOT | KRPAD_UP;
    const int32_t y0 = w->traily[w->trail];
    for (int f = 0; f < 10; ++f) JkAttack(JkmarvDef, &s, 2);
    EXPECT_EQ(w->traily[w->trail], y0 + 10 * 2304);
    GameInput[0].held = 0;
    JkAttack(JkmarvDef, &s, 0);
    EXPECT_EQ(w->phase, 2);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(w->head.specialon, 0);
    for (int f = 0; f < 40; ++f) JkAttack(JkmarvDef, &s, 0);
    int summons = 0;
    for (JTAMA* t = JtamaList2.next; t; t = t->next) {
        ++summons;
        EXPECT_EQ(t->power, 30);
        EXPECT_TRUE(t->flags & JTAMA_FLAG_SPECIAL_A);
    }
    EXPECT_EQ(summons, 5);
    // A new special cannot start while summons live; holding the button again retries the start
    // every frame from the 18th held frame on, and no normal shot is fired meanwhile.
    EXPECT_EQ(JkmarvSpecialStart(&s), 0);
    s.shothold = 17;
    s.burst = 0;
    s.burstwait = 0;
    GameInput[0] = {KRPAD_SHOT, 0};
    const int live = JtamaLiveCount[0];
    for (int f = 0; f < 5; ++f) JkAttack(JkmarvDef, &s, -1);
    EXPECT_EQ(s.attack, 0);
    EXPECT_EQ(JtamaLiveCount[0], live);
    EXPECT_EQ(w->phase, 2) << "still releasing: no new opening";
    EXPECT_EQ(w->head.specialon, 0);
    // A cancel frees them.
    s.message(&s, 6);
    EXPECT_EQ(JtamaList2.next, nullptr);
}

TEST_F(JikiTest, ScorePopupSlotsAndItemDigits) {
    for (int i = 0; i < SCOREPOP_MARK_SLOTS; ++i) {
        ScorePopupMultiplier(0, 0, 2);
        EffectUpdateMasked(0);  // each mark one frame older than the next
    }
    for (int i = 0; i < SCOREPOP_MARK_SLOTS; ++i) ASSERT_NE(ScorePopupOf(i), nullptr) << i;
    EXPECT_EQ(ScorePopupSlotFind(), 0) << "the oldest mark has the fewest frames left";
    ScorePopupMultiplierSmall(5, 5, 3);
    EXPECT_EQ(ScorePopupOf(0)->kind, SCOREPOP_KIND_SMALL);
    EXPECT_EQ(ScorePopupOf(0)->frames, 40);
    ScorePopupMultiplier(0, 0, 1);  // outside 2..8: nothing
    ScorePopupMultiplier(0, 0, 9);
    EXPECT_EQ(ScorePopupOf(0)->kind, SCOREPOP_KIND_SMALL);
    ScorePopupItem(1, 0, 0, 0, 1);
    ScorePopup* p = ScorePopupOf(SCOREPOP_MARK_SLOTS + 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->glyphs, 1);
    EXPECT_EQ(p->glyph[0], 0);
    ScorePopupItem(1, 0, 0, 123456, 3);
    EXPECT_EQ(p->value, 99999);
    EXPECT_EQ(p->glyphs, 7);
    EXPECT_EQ(p->glyph[5], 10);
    EXPECT_EQ(p->glyph[6], 3);
    ScorePopupFreeAll();
    for (int i = 0; i < SCOREPOP_SLOTS; ++i) EXPECT_EQ(ScorePopupOf(i), nullptr);
}

}  // namespace

namespace {
// One scripted run of MARVET: enter, fire, charge and release the summon, bomb, collect a
// drop; a trace word per frame from the slot, the shots and the score.
std::vector<uint64_t> ScriptedRun() {
    krRandSeed(7);
    EffectInit();  // a full particle pool makes no draws: every run starts from empty pools
    ParticleInit();
    JtamaPoolReset();
    ItemInit();
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    JikiSlotSet(0, 3, 0, 0);
    JikiSlotSet(1, JIKI_CHARA_NONE, 0, 0);
    JikiGameStart();
    JikiRespawn(1, 0);
    std::vector<uint64_t> trace;
    uint32_t previous = 0;
    for (int f = 0; f < 600; ++f) {
        uint32_t held = 0;
        if (f >= 50 && f < 120 && f % 6 != 5) held |= KRPAD_SHOT;               // bursts
        if (f >= 130 && f < 190) held |= KRPAD_SHOT | (f < 160 ? uint32_t(KRPAD_UP) : 0u);  // the summon
        if (f == 260) held |= KRPAD_BOMB;
        if (f >= 300 && f < 360) held |= KRPAD_LEFT | KRPAD_UP;
        GameInput[0] = {held, held & ~previous};
        previous = held;
        if (f == 320) ItemDropQueue(JikiSlot[0].x, JikiSlot[0].y + 40 * 256, 20, &JikiSlot[0], 1, 0);
        JikiUpdate();
        JtamaUpdateAll();
        ItemUpdate();
        JikiCollisionStep(&JikiSlot[0]);
        const JikiSlotRecord& s = JikiSlot[0];
        uint64_t h = uint64_t(uint32_t(s.x)) * 1000003u ^ uint64_t(uint32_t(s.y)) ^ uint64_t(s.attack) << 40 ^
                     uint64_t(s.motion) << 48 ^ uint64_t(JikiStats.score) << 20 ^ uint64_t(JtamaLiveCount[0]) << 56;
        for (JTAMA* t = JtamaList1.next; t; t = t->next) h = h * 31 + uint32_t(t->x) + uint32_t(t->y);
        for (JTAMA* t = JtamaList2.next; t; t = t->next) h = h * 37 + uint32_t(t->x) + uint32_t(t->y);
        trace.push_back(h);
    }
    return trace;
}
}  // namespace

TEST_F(JikiTest, TwoScriptedRunsGiveIdenticalTraces) {
    const std::vector<uint64_t> a = ScriptedRun();
    const JikiStatsRecord statsA = JikiStats;
    const int bombsA = JikiSlot[0].bomb;
    JikiRemove(&JikiSlot[0]);
    const std::vector<uint64_t> b = ScriptedRun();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
    EXPECT_EQ(statsA.score, JikiStats.score);
    EXPECT_EQ(bombsA, 2) << "the bomb was used";
    EXPECT_EQ(JikiStats.items, 20) << "the homing drop was collected";
    EXPECT_GT(JikiStats.score, 0u);
}

TEST_F(JikiTest, PreviewLoadsFiresEveryFourthCallAndFrees) {
    JikiSlotRecord& s = JikiSlot[0];
    s.player = 0;
    s.chara = 3;
    s.archive = -1;
    JkSlotPreview(&s, 0);
    ASSERT_NE(s.pwork, nullptr);
    ASSERT_NE(s.pbody, nullptr);
    EXPECT_EQ(s.mode, 2);
    std::vector<int> fired;
    for (int i = 0; i < 8; ++i) {
        const int before = JtamaLiveCount[0];
        JkSlotPreview(&s, 2);
        fired.push_back(JtamaLiveCount[0] - before);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 0, 0, 3, 0, 0, 0, 3}));
    // Direction bits by code (6 + bits), then the demo update turns the aim.
    JkSlotPreview(&s, 6 + 4);
    const int aim = JkmarvWorkOf(&s)->aim;
    JkSlotDemoUpdate(&s);
    EXPECT_EQ(JkmarvWorkOf(&s)->aim, aim + 2);
    JkSlotPreview(&s, 1);
    EXPECT_EQ(s.pwork, nullptr);
    EXPECT_EQ(s.pbody, nullptr);
    EXPECT_EQ(JtamaLiveCount[0], 0) << "the preview's shots go with it";
}
