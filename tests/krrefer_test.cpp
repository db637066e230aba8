/*
 * Tests a table of shared file entries: asking for an id returns its entry, loading the file from
 * a small in-memory archive at first request. A holder counts once on the entry and drops that
 * count by hand, and a separate sweep unlinks entries whose count has reached zero. The entries
 * hang off krReferHead, which the tests walk to see what is left.
 */
#include "src/korun/krrefer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "tests/kartest.h"

namespace {

class KrRefer : public testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        const kartest::Bytes img = kartest::Build(
            0, {{"m.nj", 0x00002001u, kartest::Text("model data")}, {"p.nj", 0x80002002u, kartest::Text("packed model")}});
        ASSERT_GE(krFileArchiveLoadMemory(img.data(), img.size()), 0);
    }
    static int ChainLength() {
        // The head is only an anchor, so counting starts at its next and an empty table gives 0.
        int n = 0;
        for (KRREFER* e = krReferHead.next; e; e = e->next) ++n;
        return n;
    }
};

TEST_F(KrRefer, SharedByCountAndFreedByTheSweep) {
    KRREFER* a = krReferGet(0x2001);
    KRREFER* b = krReferGet(0x2001);
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(a->size, 10);
    EXPECT_EQ(std::memcmp(a->data, "model data", 10), 0);
    --a->count;
    krReferFreeUnused();
    EXPECT_EQ(ChainLength(), 1);  // still held once: survives
    krReferFreeUnused();
    EXPECT_EQ(ChainLength(), 1);
    --a->count;
    krReferFreeUnused();
    EXPECT_EQ(ChainLength(), 0);
}

TEST_F(KrRefer, IdsAreComparedAsAskedAndTopBitsAreTheCallersOwn) {
    KRREFER* plain = krReferGet(0x2002);               // found by the file layer's bit-31 retry
    KRREFER* flagged = krReferGet(0x80002002u);        // same file, another entry
    KRREFER* marked = krReferGet(0x40002001u);         // a caller's flag bit: the file is 0x2001
    EXPECT_NE(plain, flagged);
    EXPECT_EQ(plain->size, 12);
    EXPECT_EQ(flagged->size, 12);
    EXPECT_EQ(std::memcmp(flagged->data, "packed model", 12), 0);
    EXPECT_EQ(marked->size, 10);
    EXPECT_EQ(krReferHead.next, plain);  // in request order
    EXPECT_EQ(plain->next, flagged);
}

TEST_F(KrRefer, AMissingFileLeavesAnEmptyEntry) {
    KRREFER* e = krReferGet(0x2999);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(krAssertLast.expression, "fh != -1");
    EXPECT_EQ(e->size, 0);
    EXPECT_EQ(e->data, nullptr);
    // The empty entry stays linked under its id, so a second request finds it. Callers must test
    // data for null, as the entry pointer itself is valid.
    EXPECT_EQ(krReferGet(0x2999), e);
}

}  // namespace
