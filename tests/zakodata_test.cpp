// The stage wave data: the sizes of the tables, every script well formed and long enough for
// its section, the rows the game's opening relies on, and stage 1's first section run through
// the wave driver for its whole length.
#include "tests/enemy_fixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <set>

#include "src/game/zako.h"
#include "src/game/zakoatk.h"
#include "src/game/zakomod.h"
#include "src/game/zakomove.h"

namespace {
using namespace enemytest;

// Stage frames of each normal section's wave run, the stage position advancing one step a
// frame (with the background loops that stretch stage 3's second and stage 4's sections).
constexpr int kSectionFrames[ZAKO_SCRIPTS_NORMAL] = {1860, 1590, 1700, 2140, 550, 2770, 1730, 3290, 2300};
// Spawns are summed per script entry, so a list named by two entries adds its rows twice.
struct Size {
    int entries, spawns;
};
constexpr Size kNormalSizes[ZAKO_SCRIPTS_NORMAL] = {{27, 309}, {23, 223}, {32, 289}, {33, 289}, {35, 371},
                                                    {30, 258}, {45, 310}, {21, 311}, {22, 479}};
// An easy script shares its index with the normal one: script 9 of the combined loops is easy 0
// and is held to kSectionFrames[0].
constexpr Size kEasySizes[ZAKO_SCRIPTS_EASY] = {{26, 297}, {23, 196}, {26, 235}, {33, 251}, {35, 314}, {29, 230}};

// Everything reachable from the fifteen scripts, each table row once.
struct Census {
    // The sets hold addresses, so two tables with equal contents count as two. The result of
    // insert also tells a first visit from a repeat.
    std::set<const ZakoSpawnEntry*> lists;
    std::set<const ZakoDesc*> descs;
    std::set<const int32_t*> moves;
    std::set<const ZakoAttackEntry*> attacks;
    std::set<int> kinds, moveTypes, patternTypes, bulletKinds, xCodes, yCodes, facings;
    int shootableZero = 0;
    std::vector<std::string> faults;

    // Faults are collected instead of asserted, so one run reports them together. Callers write
    // "return Fault(...)" where going on would read bad data.
    void Fault(const std::string& s) { faults.push_back(s); }

    void Attack(const ZakoAttackEntry* a) {
        if (!attacks.insert(a).second) return;
        int last = -1;
        for (int i = 0;; ++i) {
            // The guard ends the walk when no row with a null pattern turns up by index 64.
            if (i > 64) return Fault("attack script without its loop row");
            const ZakoAttackEntry& r = a[i];
            if (r.frame < last) Fault("attack rows out of frame order");
            last = r.frame;
            // The loop row has no pattern, but its frame has already gone into last. The check
            // after the loop therefore tests the loop row: with frame 0 the script would restart
            // without any time passing.
            if (!r.pattern) break;
            if (r.node < 0 || r.node > 15 || r.runs < 1) Fault("attack row node or runs out of range");
            int type = r.pattern[0];
            patternTypes.insert(type);
            if (type < 0 || type > 3) Fault("pattern type out of range");
            if (type == 3) {
                if (r.pattern[ZBEAM_DURATION] <= 60 || r.pattern[ZBEAM_SIZE] <= 0) Fault("beam too short or sizeless");
                // A beam has its own field layout, so the bullet fields below must not be read
                // from it.
                continue;
            }
            int kind = r.pattern[ZPAT_KIND];
            bulletKinds.insert(kind);
            if (kind < 0 || kind > 10) Fault("bullet kind out of range");
            // Volleys of -1 pass this test on purpose, so that the next one can report them under
            // their own message; 0 and anything under -1 are caught here.
            if (r.pattern[ZPAT_COUNT] < 1 || r.pattern[ZPAT_VOLLEYS] == 0 || r.pattern[ZPAT_VOLLEYS] < -1)
                Fault("pattern fires nothing");
            if (r.pattern[ZPAT_VOLLEYS] == -1) Fault("endless volleys in wave data");
            if (r.pattern[ZPAT_SPEED_A] < 0 || r.pattern[ZPAT_SPEED_B] < 0) Fault("negative bullet speed");
        }
        if (last < 1) Fault("attack script loops every frame");
    }
    void Desc(const ZakoDesc* d) {
        if (!descs.insert(d).second) return;
        // Leaving early keeps a bad kind out of the set that is later compared with the full range
        // of kinds.
        if (d->kind < 0 || d->kind >= ZAKO_KINDS) return Fault("model kind out of range");
        kinds.insert(d->kind);
        // The null test has to come first, as the first word of the move is its type. Types from
        // ZAKO_MOVE_DEATH_FIRST up are refused because a spawned enemy must start in flight.
        if (!d->move || d->move[0] < 0 || d->move[0] >= ZAKO_MOVE_DEATH_FIRST) return Fault("not a flight move");
        moves.insert(d->move);
        moveTypes.insert(d->move[0]);
        if (d->move[1] < 0) Fault("negative attack delay");
        if (d->attack) Attack(d->attack);
        if (d->score < 0 || d->hp < 1 || d->drop < 0 || d->drop > 3) Fault("score, hit points or drop class");
        if (d->shootable != 0 && d->shootable != 1) Fault("shootable is 0 or 1");
        shootableZero += d->shootable == 0;
        if (d->facingType < 0 || d->facingType > 3) Fault("facing type out of range");
        facings.insert(d->facingType);
    }
    // The list's spawn count.
    int List(const ZakoSpawnEntry* l) {
        // A list met again is still walked for its count, but its descriptors and positions are
        // checked on the first visit alone.
        bool fresh = lists.insert(l).second;
        int n = 0, last = 0;
        for (; l[n].frame != -1; ++n) {
            if (n > 200) {
                Fault("spawn list without its end row");
                break;
            }
            const ZakoSpawnEntry& s = l[n];
            // Rows may share a frame. As last starts at 0, a first row with a negative frame other
            // than the end mark -1 is a fault too.
            if (s.frame < last) Fault("spawn rows out of frame order");
            last = s.frame;
            if (!s.desc) {
                Fault("spawn row without a descriptor");
                continue;
            }
            if (!fresh) continue;
            Desc(s.desc);
            // A spawn row of a group led by a kind-8 carrier takes the carrier's place.
            bool led = n > 0 && l[0].desc->kind == 8;
            if (led) continue;
            // One field holds two things: values from 0x10000 up are edge codes, lower ones are
            // field positions. An x of -171 is a position and must lie within -240 to 240.
            if (s.x >= 0x10000) {
                xCodes.insert(s.x);
                if (s.x != ZAKO_EDGE_XMINUS && s.x != ZAKO_EDGE_XPLUS && s.x != ZAKO_EDGE_XRANDOM) Fault("bad x code");
            } else if (s.x < -240 || s.x > 240) {
                Fault("x outside the field");
            }
            if (s.y >= 0x10000) {
                yCodes.insert(s.y);
                if (s.y != ZAKO_EDGE_YPLUS && s.y != ZAKO_EDGE_YMINUS && s.y != ZAKO_EDGE_YRANDOM) Fault("bad y code");
            } else if (s.y < -320 || s.y > 320) {
                Fault("y outside the field");
            }
            // Two plain positions put the enemy inside the field at once, which is allowed for
            // move types 9 and 10 alone. A row such as x -171 with y ZAKO_EDGE_YPLUS passes
            // because y is a code.
            if (s.x < 0x10000 && s.y < 0x10000 && s.desc->move[0] != 9 && s.desc->move[0] != 10)
                Fault("only enemies far away appear inside the field");
        }
        return n;
    }
    // Entries, spawns and timed frames of a script.
    void Script(const ZakoWaveEntry* s, Size* size, int* timed) {
        *size = {0, 0};
        *timed = 0;
        for (int i = 0; s[i].wait != ZAKO_WAIT_END; ++i) {
            if (i > 100) return Fault("script without its end row");
            if (!s[i].list) return Fault("script entry without a list");
            if (s[i].wait < ZAKO_WAIT_CLEAR) Fault("bad wait");
            // Negative waits are codes without a length, so they add nothing. The first six
            // entries of stage 1 (-2, -2, 100, -2, 100, 90) give 290 frames.
            if (s[i].wait >= 0) *timed += s[i].wait;
            ++size->entries;
            size->spawns += List(s[i].list);
        }
    }
};

TEST(ZakoData, SizesAndEveryScriptWellFormedAndLongEnough) {
    // One census serves all the scripts, so tables shared between them are counted once in the
    // totals below.
    Census c;
    for (int i = 0; i < ZAKO_SCRIPTS_NORMAL + ZAKO_SCRIPTS_EASY; ++i) {
        bool easy = i >= ZAKO_SCRIPTS_NORMAL;
        int index = easy ? i - ZAKO_SCRIPTS_NORMAL : i;
        const ZakoWaveEntry* s = easy ? ZakoScriptsEasy[index] : ZakoScriptsNormal[index];
        // This must stop the test, since Script reads through the pointer straight away.
        ASSERT_NE(s, nullptr) << i;
        Size size;
        int timed;
        c.Script(s, &size, &timed);
        Size want = easy ? kEasySizes[index] : kNormalSizes[index];
        EXPECT_EQ(size.entries, want.entries) << (easy ? "EASY " : "normal ") << index;
        EXPECT_EQ(size.spawns, want.spawns) << (easy ? "EASY " : "normal ") << index;
        EXPECT_GE(timed, kSectionFrames[index]) << (easy ? "EASY " : "normal ") << index
                                                << ": the waves run dry before the boss";
    }
    // Comparing with an empty vector makes a failure print the collected messages, not just their
    // number.
    EXPECT_EQ(c.faults, std::vector<std::string>{});
    // The expected sizes add up to 440 script entries, so 405 distinct lists means some are
    // reused. In the same way 4362 spawns share 819 descriptors.
    EXPECT_EQ(c.lists.size(), 405u);
    EXPECT_EQ(c.descs.size(), 819u);
    EXPECT_EQ(c.moves.size(), 689u);
    EXPECT_EQ(c.attacks.size(), 209u);

    // Everything is used somewhere: every model kind (and so every death move 12-16), every
    // flight move, every pattern type and bullet kind, every facing rule, every edge.
    std::set<int> all12, flights, deaths;
    for (int k = 0; k < ZAKO_KINDS; ++k) all12.insert(k);
    for (int t = 0; t < ZAKO_MOVE_DEATH_FIRST; ++t) flights.insert(t);
    // Death moves cannot come from the descriptors, as Desc refuses them as flight moves; they are
    // worked out from the kinds found.
    for (int k : c.kinds) deaths.insert(ZakoDeathType(k));
    EXPECT_EQ(c.kinds, all12);
    EXPECT_EQ(c.moveTypes, flights);
    EXPECT_EQ(deaths, (std::set<int>{12, 13, 14, 15, 16}));
    EXPECT_EQ(c.patternTypes, (std::set<int>{0, 1, 2, 3}));
    // Kinds outside 0 to 10 are already faults, so eleven distinct values means each one is used.
    EXPECT_EQ(c.bulletKinds.size(), 11u);
    EXPECT_EQ(c.facings, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(c.xCodes, (std::set<int>{ZAKO_EDGE_XMINUS, ZAKO_EDGE_XPLUS, ZAKO_EDGE_XRANDOM}));
    EXPECT_EQ(c.yCodes, (std::set<int>{ZAKO_EDGE_YPLUS, ZAKO_EDGE_YMINUS, ZAKO_EDGE_YRANDOM}));
    EXPECT_GT(c.shootableZero, 0);
}

TEST(ZakoData, TheOpeningOfStageOne) {
    const ZakoWaveEntry* s = ZakoScriptsNormal[0];
    const int waits[] = {-2, -2, 100, -2, 100, 90};
    const int sizes[] = {7, 7, 11, 10, 11, 19};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[i].wait, waits[i]) << i;
        int n = 0;
        while (s[i].list[n].frame != -1) ++n;
        EXPECT_EQ(n, sizes[i]) << i;
    }
    const ZakoSpawnEntry* l = s[0].list;
    const ZakoDesc *a = l[0].desc, *b = l[1].desc, *c = l[3].desc;
    // Descriptors are compared by address: rows 0 and 2 share one, while rows 1 and 3 each have
    // their own.
    EXPECT_TRUE(l[2].desc == a && b != a && c != a && c != b);
    const int rows[4][3] = {{0, -171, ZAKO_EDGE_YPLUS}, {15, -132, ZAKO_EDGE_YPLUS}, {30, -151, ZAKO_EDGE_YPLUS},
                            {45, -142, ZAKO_EDGE_YPLUS}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l[i].frame, rows[i][0]);
        EXPECT_EQ(l[i].x, rows[i][1]);
        EXPECT_EQ(l[i].y, rows[i][2]);
    }
    EXPECT_EQ(a->kind, 0);
    EXPECT_NE(a->move, nullptr);
    EXPECT_NE(a->attack, nullptr);
    EXPECT_EQ(a->score, 2560);
    EXPECT_EQ(a->hp, 30);
    EXPECT_EQ(a->drop, 3);
    EXPECT_EQ(a->shootable, 1);
    EXPECT_EQ(a->facingType, 0);
    EXPECT_EQ(a->facingAngle, 0);
    EXPECT_EQ(a->facingFrames, 0);
}

// The waves of one script through the driver, with the player holding still low in the field
// and never shooting: what spawned where, what fired, and a trace of every position.
struct WaveRun {
    std::set<int> edges;          // 0 -x, 1 +x, 2 +y, 3 -y, 4 inside (far away)
    int spawned = 0;
    int bulletsSeen = 0;          // most bullets alive at once
    int outOfBounds = 0;
    int scriptEnd = -1;           // frame the script ended
    int empty = -1;               // frame the field was empty after it
    uint64_t trace = 1469598103934665603ull;
    // Each step folds in a whole 64-bit value and then multiplies, so the order of the values
    // matters as well as the values. The result is compared between runs only, never with a stored
    // number.
    void Mix(int64_t v) {
        trace ^= uint64_t(v);
        trace *= 1099511628211ull;
    }
};

class ZakoDataRun : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        TekiInit();
        ZakoArchiveSlot = -1;
        ZakoModelLoad();
        ZakoWaveReset();
        JikiSlowBits = 0;
        JikiFrameCounter = 0;
    }
    void TearDown() override {
        // Enemies and bullets go before the models are freed, and the base fixture is taken down
        // last, the reverse of SetUp.
        TekiFreeAll(nullptr, nullptr);
        TamaClearAll();
        ZakoWaveReset();
        ZakoModelFree();
        EnemyWorld::TearDown();
    }
    // Clears the enemies, bullets and wave state itself, so one test can call it twice. When limit
    // runs out first, empty stays -1, and scriptEnd too if the script was still going.
    static WaveRun Play(const ZakoWaveEntry* script, int limit) {
        TekiFreeAll(nullptr, nullptr);
        TekiListReset();
        TamaClearAll();
        ZakoWaveReset();
        // The fixed seed makes random choices repeat, which the comparison of two traces depends
        // on.
        krRandSeed(1);
        PlayerIn(0, 0, -220 * 256);
        WaveRun r;
        std::set<uint16_t> seen;
        ZakoScriptSet(script);
        for (int f = 0; f < limit; ++f) {
            ZakoFrame();
            for (TekiRecord* e = TekiList; e; e = e->next) {
                // An enemy is counted the first time its id shows up, so an id used again within
                // the run would not be counted a second time.
                if (!e->id || !seen.insert(e->id).second) continue;
                ++r.spawned;
                ZakoWork* w = ZakoWorkOf(e);
                // Positions are in 1/256 pixel and the division rounds toward zero: -61568 (240.5
                // pixels left) gives -240 and counts as inside, while -61696 gives -241 and counts
                // as the left edge.
                int x = w->x / 256, y = w->y / 256;
                // This runs before the update pass, so it sees the enemy where it was placed. The
                // x tests come first, so a corner counts as a side edge.
                r.edges.insert(x < -240 ? 0 : x > 240 ? 1 : y > 320 ? 2 : y < -320 ? 3 : 4);
            }
            TekiUpdateAll(nullptr, nullptr);
            TamaUpdateAll(nullptr, nullptr);
            // The draw pass frees the bullets that left; nothing is drawn here.
            for (TamaListHead* l : {&TamaListOrdinary, &TamaListShootable, &TamaListLaser})
                for (TamaRecord* b = l->next; b; b = b->next) b->draw = nullptr;
            TamaDrawAll(nullptr, nullptr);
            // Taken after the draw pass, so bullets it has just freed are not in the count.
            r.bulletsSeen = std::max(r.bulletsSeen, int(TamaLiveCount));
            r.Mix(f);
            r.Mix(TamaLiveCount);
            for (TekiRecord* e = TekiList; e; e = e->next) {
                if (!e->id) continue;
                ZakoWork* w = ZakoWorkOf(e);
                r.Mix(w->x);
                r.Mix(w->y);
                // The limit grows with the enemy's margin: for a margin of 20 it is (20 + 241) *
                // 256 = 66816 to either side. Exactly on the limit is still in bounds, and an
                // enemy beyond it adds one for each frame it stays there.
                int a = ZakoMargin(w->desc->kind, w->move->scale);
                if (w->x < -(a + 241) * 256 || w->x > (a + 241) * 256 || w->y < -(a + 321) * 256 ||
                    w->y > (a + 321) * 256)
                    ++r.outOfBounds;
            }
            if (r.scriptEnd < 0 && !ZakoWave.cursor) r.scriptEnd = f;
            // An empty field is not enough during the script, as there can be gaps between waves;
            // the script must be over and no chain pending.
            if (r.scriptEnd >= 0 && TekiSmallCount() == 0 && !ZakoWave.chain) {
                r.empty = f;
                break;
            }
        }
        return r;
    }
};

TEST_F(ZakoDataRun, StageOneSectionOneFromStartToEnd) {
    WaveRun a = Play(ZakoScriptsNormal[0], 20000);
    EXPECT_EQ(a.spawned, kNormalSizes[0].spawns) << "every enemy of the script appears (nothing is shot down)";
    std::set<int> edges = a.edges;
    // Code 4 means inside the field, so it is dropped from the copy before the edges are counted.
    edges.erase(4);
    EXPECT_GE(edges.size(), 3u) << "enemies come over at least three edges";
    EXPECT_TRUE(a.edges.count(2)) << "over the top";
    EXPECT_GT(a.bulletsSeen, 0) << "they fire";
    EXPECT_EQ(a.outOfBounds, 0) << "nothing strays beyond the off-screen limits";
    EXPECT_GE(a.scriptEnd, kSectionFrames[0]) << "the waves last until the boss";
    EXPECT_GE(a.empty, 0) << "every enemy leaves the field in the end";
    // The second run follows in the same fixture, so a difference also shows state that Play fails
    // to reset.
    WaveRun b = Play(ZakoScriptsNormal[0], 20000);
    EXPECT_EQ(a.trace, b.trace) << "two runs are identical";
    EXPECT_EQ(a.empty, b.empty);
}

// Every script runs to its end with nothing stuck on the field: no enemy whose path never leaves,
// which would hold a clear-field wait for ever.
TEST_F(ZakoDataRun, EveryScriptEndsAndEveryEnemyLeaves) {
    for (int i = 0; i < ZAKO_SCRIPTS_NORMAL + ZAKO_SCRIPTS_EASY; ++i) {
        bool easy = i >= ZAKO_SCRIPTS_NORMAL;
        int index = easy ? i - ZAKO_SCRIPTS_NORMAL : i;
        // A fresh engine for each script: the runs build no frames, so nothing else resets it.
        TearDown();
        // The test framework has already called SetUp once and will call TearDown at the end, so
        // tearing down first keeps the calls paired.
        SetUp();
        // Set after SetUp and before Play, so the mode is in force for the whole run of this
        // script.
        GameMode = easy ? GAMEMODE_EASY : GAMEMODE_NORMAL;
        WaveRun r = Play(easy ? ZakoScriptsEasy[index] : ZakoScriptsNormal[index], 30000);
        // This also proves that the script ended, since empty is set only once scriptEnd is.
        EXPECT_GE(r.empty, 0) << (easy ? "EASY " : "normal ") << index;
        EXPECT_EQ(r.outOfBounds, 0) << (easy ? "EASY " : "normal ") << index;
        EXPECT_GE(r.scriptEnd, kSectionFrames[index]) << (easy ? "EASY " : "normal ") << index;
        EXPECT_GT(r.bulletsSeen, 0);
    }
    // GameMode is global, and the last script leaves it on easy, which would carry over into later
    // tests.
    GameMode = GAMEMODE_NORMAL;
}

}  // namespace
