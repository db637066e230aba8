// The character table and what a ship's definition carries for the shared base: dispatch by
// the slot's row (and the refusal of rows not built), the movement factor while the special
// runs, and the fan shot from a definition's table (turned or plain, its live-shot cap, both
// players' power).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/jkbrex.h"
#include "src/game/jkchar.h"
#include "src/game/jkbosk.h"
#include "src/game/jkdrux.h"
#include "src/game/jkmarv.h"
#include "src/game/jknovi.h"
#include "src/game/jktemo.h"
#include "src/game/jkyelv.h"
#include "src/game/jtama.h"
#include "src/korun/krassert.h"

namespace {

std::vector<uint32_t> gCues;
void CueTap(uint32_t id) { gCues.push_back(id); }

class JkChars : public testing::Test {
protected:
    void SetUp() override {
        JtamaPoolReset();
        std::memset(&slot, 0, sizeof slot);
        std::memset(&head, 0, sizeof head);
        slot.pwork = &head;
        slot.mode = 2;
        JikiBothPlaying = 0;
        gCues.clear();
        GameSoundTap = CueTap;
    }
    void TearDown() override {
        GameSoundTap = nullptr;
        JikiBothPlaying = 0;
        JtamaPoolReset();
    }
    static std::vector<JTAMA*> Shots() {
        std::vector<JTAMA*> out;
        for (JTAMA* t = JtamaList1.next; t; t = t->next) out.push_back(t);
        return out;
    }
    JikiSlotRecord slot;
    JkWorkHead head;
};

TEST_F(JkChars, EachBuiltRowHoldsItsDefinitionAndTheOthersRefuse) {
    EXPECT_EQ(JikiCharDef(0), &JktemoDef);
    EXPECT_EQ(JikiCharDef(3), &JkmarvDef);
    EXPECT_EQ(JikiCharDef(7), &JkmarvSmallDef);
    EXPECT_EQ(JikiCharDef(4), &JkdruxDef);
    EXPECT_EQ(JikiCharDef(1), &JknoviDef);
    EXPECT_EQ(JikiCharDef(2), &JkbrexDef);
    EXPECT_EQ(JikiCharDef(6), &JkboskDef);
    EXPECT_EQ(JikiCharDef(5), &JkyelvDef);
    for (int chara : {-1, 8, JIKI_CHARA_NONE}) {
        SCOPED_TRACE(chara);
        EXPECT_EQ(JikiCharDef(chara), nullptr);
        EXPECT_FALSE(JikiCharBuilt(chara));
        EXPECT_EQ(JikiCharDemoUpdate(chara), nullptr);
        EXPECT_EQ(JikiCharPreview(chara), nullptr);
        JikiMessageFunc message = JkSlotMessage;
        JikiStepFunc update = JkSlotUpdate, draw = JkSlotDraw;
        JikiCharHandlers(chara, &message, &update, &draw);
        EXPECT_EQ(message, nullptr);
        EXPECT_EQ(update, nullptr);
        EXPECT_EQ(draw, nullptr);
    }
    // A slot that reaches the shared handlers with a row not built is refused, untouched.
    slot.chara = JIKI_CHARA_NONE;
    slot.y = 1234;
    const unsigned asserts = krAssertCount;
    JkSlotUpdate(&slot);
    JkSlotMessage(&slot, 2);
    JkSlotPreview(&slot, 2);
    EXPECT_EQ(krAssertCount, asserts + 3);
    EXPECT_EQ(slot.y, 1234);
    EXPECT_EQ(slot.pwork, &head);
    // Rows 3 and 7 share their hooks and motions but not their fans: 20 against 13 a shot.
    ASSERT_NE(JkmarvDef.shots, nullptr);
    ASSERT_NE(JkmarvSmallDef.shots, nullptr);
    EXPECT_EQ(JkmarvDef.shots->burst[0].shots[0].power, 20);
    EXPECT_EQ(JkmarvSmallDef.shots->burst[0].shots[0].power, 13);
    EXPECT_EQ(JkmarvDef.specialStart, JkmarvSmallDef.specialStart);
    EXPECT_EQ(JkmarvDef.motions, JkmarvSmallDef.motions);
}

TEST_F(JkChars, TheSpecialFactorScalesEachStepTowardZeroAndZeroHoldsTheShipStill) {
    // A faster table: straight 1536, diagonal 1089.
    JikiMoveRow table[16] = {};
    table[1] = {0, 1536, 5};
    table[4] = {-1536, 0, 3};
    table[5] = {-1089, 1089, 3};
    table[10] = {1089, -1089, 1};
    struct Case {
        const char* what;
        JkMoveScale scale[2];
        int type, special, bits;
        int32_t dx, dy;
        int motion;  // -1: none requested
    };
    const Case cases[] = {
        {"no special: the whole step", {{4, 7}, {4, 7}}, 0, 0, 5, -1089, 1089, 4},
        {"four sevenths", {{4, 7}, {4, 7}}, 0, 1, 1, 0, 877, 6},
        {"four sevenths, toward zero on both signs", {{4, 7}, {4, 7}}, 0, 1, 10, 622, -622, 2},
        {"half", {{1, 2}, {1, 2}}, 0, 1, 4, -768, 0, 4},
        {"a third for type 0", {{1, 3}, {7, 10}}, 0, 1, 5, -363, 363, 4},
        {"seven tenths for type 1", {{1, 3}, {7, 10}}, 1, 1, 5, -762, 762, 4},
        {"held still: no step and no motion", {{0, 1}, {0, 1}}, 0, 1, 5, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JkCharDef def = JkmarvDef;
        def.moveTable = table;
        def.specialMove[0] = c.scale[0];
        def.specialMove[1] = c.scale[1];
        slot.x = slot.y = 0;
        slot.type = int16_t(c.type);
        slot.motion = 20;  // not a state any request here selects
        head.specialon = c.special;
        JkMove(def, &slot, c.bits);
        EXPECT_EQ(slot.x, c.dx);
        EXPECT_EQ(slot.y, c.dy);
        EXPECT_EQ(slot.motion, c.motion < 0 ? 20 : c.motion);
    }
    // MARVET and TINNOMARV hold still while their summon opens and steers.
    for (const JkCharDef* def : {&JkmarvDef, &JkmarvSmallDef})
        for (const JkMoveScale& m : def->specialMove) EXPECT_EQ(m.num, 0);
}

// A plain fan of two (the second piercing) with a cap of 4 live shots; a turned fan of one.
constexpr JkShotEntry kPlain[2][2] = {{{-10, 20, 16, 0, 100}, {10, 20, 16, 1, 156}},
                                      {{-12, 24, 20, 0, 96}, {12, 24, 20, 1, 160}}};
constexpr JkShotKind kKinds[2] = {{1.0f, 18, 8, 8, 0}, {1.0f, 28, 8, 8, JTAMA_FLAG_PIERCE}};
constexpr JkShotTable kPlainTable = {
    {{kPlain[0], 2, 3584, 3, 4, 12544}, {kPlain[1], 2, 7680, 2, 0, 20743}}, kKinds, 16, 16, false, nullptr, nullptr};
constexpr JkShotEntry kTurned[1] = {{0, -50, 20, 0, 0}};
constexpr JkShotTable kTurnedTable = {
    {{kTurned, 1, 5120, 3, 0, 1}, {kTurned, 1, 5120, 3, 0, 1}}, kKinds, 16, 16, true, nullptr, nullptr};

TEST_F(JkChars, APlainFanPlacesByOffsetFliesItsHeadingsAndStopsAtItsCap) {
    slot.x = 1000;
    slot.y = -2000;
    slot.burstgap = 9;
    JkShotFan(kPlainTable, &slot, 177, nullptr);  // the aim turns nothing in a plain fan
    std::vector<JTAMA*> shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    // Newest first.
    EXPECT_EQ(shots[1]->x, 1000 - 10 * 256);
    EXPECT_EQ(shots[1]->y, -2000 + 20 * 256);
    EXPECT_EQ(shots[1]->heading, 100);
    EXPECT_EQ(shots[1]->radius, 18);
    EXPECT_EQ(shots[1]->flags & JTAMA_FLAG_PIERCE, 0);
    EXPECT_EQ(shots[0]->x, 1000 + 10 * 256);
    EXPECT_EQ(shots[0]->heading, 156);
    EXPECT_EQ(shots[0]->radius, 28);
    EXPECT_NE(shots[0]->flags & JTAMA_FLAG_PIERCE, 0);
    EXPECT_EQ(shots[0]->speed, 3584);
    EXPECT_EQ(shots[0]->power, 16);
    EXPECT_EQ(slot.burstgap, 3);
    EXPECT_EQ(gCues, (std::vector<uint32_t>{12544}));
    EXPECT_EQ(JtamaLiveCount[0], 2);
    // Below the cap the whole fan goes, passing it (2 -> 4); at the cap nothing at all: no shot,
    // no cue, the interval kept.
    JikiBothPlaying = 1;
    JkShotFan(kPlainTable, &slot, 128, nullptr);
    EXPECT_EQ(JtamaLiveCount[0], 4);
    EXPECT_EQ(Shots()[0]->power, 10) << "2/3 of 16, toward zero, with both players";
    slot.burstgap = 7;
    gCues.clear();
    JkShotFan(kPlainTable, &slot, 128, nullptr);
    EXPECT_EQ(JtamaLiveCount[0], 4);
    EXPECT_EQ(Shots().size(), 4u);
    EXPECT_TRUE(gCues.empty());
    EXPECT_EQ(slot.burstgap, 7);
    // The high-tension burst has no cap.
    slot.hightension = 1;
    JkShotFan(kPlainTable, &slot, 128, nullptr);
    EXPECT_EQ(JtamaLiveCount[0], 6);
    EXPECT_EQ(Shots()[0]->speed, 7680);
    EXPECT_EQ(gCues, (std::vector<uint32_t>{20743}));
}

TEST_F(JkChars, ATurnedFanTurnsItsOffsetsAndHeadingWithTheAim) {
    struct Case {
        int aim;
        int32_t x, y;
    };
    // The sine table's 256 = 1.0: 50 pixels ahead at 128, to -x at 256 (a quarter turn), to +x at 0.
    const Case cases[] = {{128, 0, 50 * 256}, {256, -50 * 256, 0}, {0, 50 * 256, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        JtamaPoolReset();
        JkShotFan(kTurnedTable, &slot, c.aim, nullptr);
        ASSERT_EQ(Shots().size(), 1u);
        const JTAMA* t = Shots()[0];
        EXPECT_NEAR(t->x, c.x, 256);
        EXPECT_NEAR(t->y, c.y, 256);
        EXPECT_EQ(t->heading, c.aim);
    }
}

}  // namespace
