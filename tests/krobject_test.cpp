// The object tree: life cycle in passes, draw order, deferred prims, sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krobject.h"

namespace {
// Both callbacks append here in call order, so comparing the whole vector checks who ran and in
// what sequence at once.
std::vector<std::string> gTrace;

void TraceUpdate(KROBJECT* o, void*) { gTrace.push_back(std::string("u:") + o->name); }
void TraceDraw(KROBJECT* o, void*) { gTrace.push_back(std::string("d:") + o->name); }

// Each test runs on a tree prepared by krSystemKorunInit with an empty trace; the helpers are
// static, so a captureless callback can call Make too.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        gTrace.clear();
    }
    // A negative prio keeps the priority krObjectCreate gave; other values are narrowed to
    // uint8_t, so pass 0 to 255. Names too long for the field are cut.
    static KROBJECT* Make(const char* name, KROB_UPDATEFUNC up = nullptr, int prio = -1) {
        KROBJECT* o = krObjectCreate();
        std::snprintf(o->name, sizeof o->name, "%s", name);
        o->objtype = KROB_OBJTYPE('T', 'S');
        o->updateFunc = up;
        if (prio >= 0) o->prio = uint8_t(prio);
        return o;
    }
    // Follows next from the root and compares addresses only. It never dereferences obj, so a test
    // may ask about an object that has already been freed. The root itself is not reported.
    static bool Listed(const KROBJECT* obj) {
        for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next)
            if (o == obj) return true;
        return false;
    }
};

TEST_F(ObjectTest, DestroyedObjectsAreFreedOnTheSecondUpdatePass) {
    KROBJECT* a = Make("A", TraceUpdate);
    krObjectDrawFuncSet(a, TraceDraw);
    krObjectVisibleSet(a, 1);
    krObjectDrawAll();
    EXPECT_EQ(gTrace, std::vector<std::string>{"d:A"});
    gTrace.clear();

    krObjectDestroy(a);
    EXPECT_TRUE(krObjectIsDestroy(a));
    krObjectDrawAll();
    EXPECT_TRUE(gTrace.empty()) << "a destroyed object is never drawn again";
    // The first pass after the destroy only sets KROB_FLAG_FREEPEND and leaves the object linked;
    // the second unlinks it and invalidates objtype.
    krObjectStepAll();
    EXPECT_TRUE(gTrace.empty()) << "nor updated";
    EXPECT_TRUE(a->flags & KROB_FLAG_FREEPEND);
    EXPECT_TRUE(Listed(a));
    krObjectStepAll();
    EXPECT_FALSE(Listed(a));
    EXPECT_EQ(a->objtype, KROB_INVALIDOBJTYPE);

    // A destroyed object of a stopped group waits until the group runs again.
    KROBJECT* b = Make("B");
    krObjectGroupSet(b, 3);
    krObjectGroupStop(1);
    krObjectDestroy(b);
    // Four passes are twice what frees an object in a running group, so B still being listed shows
    // that the stop holds it.
    for (int i = 0; i < 4; ++i) krObjectStepAll();
    EXPECT_TRUE(Listed(b));
    krObjectGroupStop(0);
    krObjectStepAll();
    krObjectStepAll();
    EXPECT_FALSE(Listed(b));
}

TEST_F(ObjectTest, DrawOrderFollowsPriorityThenInsertion) {
    KROBJECT* a = Make("A", nullptr, 100);
    KROBJECT* b = Make("B", nullptr, 100);
    KROBJECT* c = Make("C", nullptr, 200);
    KROBJECT* d = Make("D", nullptr, 1);
    for (KROBJECT* o : {a, b, c, d}) {
        krObjectDrawFuncSet(o, TraceDraw);
        krObjectVisibleSet(o, 1);
    }
    krObjectDrawAll();
    // Higher priorities draw first: 200, then the two at 100 in the order they were added, then 1.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"d:C", "d:A", "d:B", "d:D"}));

    gTrace.clear();
    krObjectDrawPrioSet(a, 150);
    // Zero hides and one shows, despite the function's name. A at 150 now falls between C and the
    // slot at 100.
    krObjectHideSet(b, 0);
    krObjectDrawAll();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"d:C", "d:A", "d:D"}));

    gTrace.clear();
    krObjectHideSet(b, 1);
    krObjectDestroy(c);
    krObjectDrawFuncSet(d, nullptr);
    krObjectDrawAll();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"d:A", "d:B"}));
    // The table is indexed by priority. Slot 200 held only C, and slot 100 now starts with B
    // because A moved to 150.
    EXPECT_EQ(krObjectDrawOT[200], nullptr);
    EXPECT_EQ(krObjectDrawOT[100], b);
}

TEST_F(ObjectTest, AnObjectMadeDuringAnUpdateIsFirstSteppedOnTheNextPass) {
    // Static storage lets the lambda use this without a capture, which it needs to convert to a
    // plain function pointer. The reset keeps a repeated run from seeing the old pointer.
    static KROBJECT* made = nullptr;
    made = nullptr;
    Make("P", [](KROBJECT* o, void*) {
        gTrace.push_back("u:P");
        if (!made) {
            made = Make("N", TraceUpdate);
            (void)o;
        }
    });
    krObjectStepAll();
    EXPECT_EQ(gTrace, std::vector<std::string>{"u:P"});
    ASSERT_NE(made, nullptr);
    // N is linked directly after the root, ahead of P, where the running walk has already been;
    // the next pass meets N first.
    EXPECT_EQ(krObjectRoot->next, made) << "newest first";
    gTrace.clear();
    krObjectStepAll();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"u:N", "u:P"}));
}

TEST_F(ObjectTest, The257thDeferredPrimReplacesThe256th) {
    std::vector<KROBJECT*> prims;
    for (int i = 0; i < 257; ++i) {
        KROBJECT* p = Make("PR", TraceUpdate);
        p->objtype = KROB_OBJTYPE('P', 'R');
        prims.push_back(p);
    }
    krObjectStepAll();
    EXPECT_TRUE(gTrace.empty()) << "prim updates wait for the draw pass";
    ASSERT_EQ(krObjectDeferredCount(), 256);
    // The pass walks newest first: the oldest prim is the 257th it meets.
    EXPECT_EQ(krObjectDeferred(0), prims[256]);
    // Slot i holds prims[256 - i] up to here. Slot 255 first took prims[1], which prims[0] then
    // overwrote, so prims[1] gets no update this time.
    EXPECT_EQ(krObjectDeferred(254), prims[2]);
    EXPECT_EQ(krObjectDeferred(255), prims[0]);
    krObjectDrawAll();
    EXPECT_EQ(gTrace.size(), 256u);
    gTrace.clear();
    krObjectDrawAll();
    EXPECT_TRUE(gTrace.empty()) << "once per update pass";
    krObjectDestroy(prims[0]);
    // The draw pass ran the updates but kept the entries, so removing one still takes the count
    // from 256 to 255.
    EXPECT_EQ(krObjectDeferredCount(), 255) << "a destroyed prim leaves the deferred list";
}

TEST_F(ObjectTest, DestroyingAParentHandsItsChildrenToTheRoot) {
    KROBJECT* p = Make("P");
    KROBJECT* c = Make("C");
    // The parent comes first, the child second.
    krObjectParentSet(p, c);
    EXPECT_EQ(c->parent, p);
    c->pos[0] = 5.0f;
    krObjectDestroy(p);
    EXPECT_EQ(c->parent, krObjectRoot);
    EXPECT_FALSE(krObjectIsDestroy(c));
    krObjectDrawAll();  // transform pass: the local position is now under the root
    EXPECT_FLOAT_EQ(c->mtx.m[3][0], 5.0f);
}

TEST_F(ObjectTest, SweepFreesWhatWasNotMarked) {
    KROBJECT* kept = Make("K");
    // Only K exists at this point, so F and D, made later, carry no mark.
    krObjectMarkAll();
    KROBJECT* fresh = Make("F");
    KROBJECT* dead = Make("D");
    krObjectDestroy(dead);
    int before = krObjectFreeCount;
    // One sweep frees both the live unmarked object and the destroyed one without waiting for
    // update passes. It also clears KROB_FLAG_KEEP on survivors, so a mark lasts for one sweep.
    krObjectSweep();
    EXPECT_TRUE(Listed(kept));
    EXPECT_FALSE(kept->flags & KROB_FLAG_KEEP);
    EXPECT_FALSE(Listed(fresh));
    EXPECT_FALSE(Listed(dead));
    EXPECT_EQ(krObjectFreeCount, before + 2);
}

TEST_F(ObjectTest, BlocksGrowAndShrinkBy64) {
    int free0 = krObjectFreeCount;
    std::vector<KROBJECT*> v;
    for (int i = 0; i < 200; ++i) v.push_back(Make("X"));
    for (KROBJECT* o : v) krObjectDestroy(o);
    krObjectStepAll();
    krObjectStepAll();
    // 200 objects need more than three blocks of 64. Had the extra blocks been kept, their empty
    // slots would leave the free count above its starting value.
    EXPECT_EQ(krObjectFreeCount, free0) << "emptied blocks beyond the first are given back";
}

TEST_F(ObjectTest, TransformsComposeDownTheTree) {
    KROBJECT* p = Make("P");
    KROBJECT* c = Make("C");
    krObjectParentSet(p, c);
    p->pos[0] = 10.0f;
    p->scale[0] = p->scale[1] = p->scale[2] = 2.0f;
    krObjectEulerSet(p, 0, 0, 0x4000);  // a quarter turn about z
    c->pos[0] = 1.0f;
    krObjectDrawAll();
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned to (0, 2, 0) and moved by 10
    // to (10, 2, 0). Row 3 of the matrix holds the translation.
    EXPECT_NEAR(c->mtx.m[3][0], 10.0f, 1e-4);
    EXPECT_NEAR(c->mtx.m[3][1], 2.0f, 1e-4);
    KRMATRIX m;
    krObjectWorldMatrixCalc(c, &m);
    EXPECT_NEAR(m.m[3][1], 2.0f, 1e-4);

    // 2D objects: translation scaled by the parent's scale entries.
    KROBJECT* q = Make("Q");
    q->flags |= KROB_FLAG_2D;
    krObjectMatrixFuncSet(q);
    KROBJECT* r = Make("R");
    r->flags |= KROB_FLAG_2D | KROB_FLAG_2DSCALE;
    krObjectParentSet(q, r);
    q->pos[0] = 100;
    q->scale[0] = 3;
    r->pos[0] = 2;
    r->scale[0] = 0.5f;
    krObjectDrawAll();
    // 100 + 3 * 2 = 106: the child's own scale does not touch its translation. The scale entry is
    // the product 3 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(r->mtx.m[3][0], 106.0f);
    EXPECT_FLOAT_EQ(r->mtx.m[0][0], 1.5f);
}
}  // namespace
