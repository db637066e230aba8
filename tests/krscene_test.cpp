// Immediate primitives and polylines, counted and measured as packets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krscene.h"
#include "win/api/packet.h"
#include "win/api/render.h"

namespace {
class PrimDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        RenderDeviceSet(nullptr);
        gPacketBlendMode = 0;
        gGameScreenMode = 4;
        PacketBufferReset(1);
    }
    static std::vector<const Packet*> Sorted() {
        std::vector<const Packet*> out;
        for (int b = 0; b <= OT_BUCKETS; ++b)
            for (Packet* p = OrderingTableBucket(b); p; p = p->next) out.push_back(p);
        return out;
    }
    static const PacketVertex* V(const Packet* p) { return reinterpret_cast<const PacketVertex*>(p + 1); }
};

TEST_F(PrimDrawTest, KindsMakeTheirPackets) {
    std::vector<KRPRIMVERTEX> v(6);
    for (int i = 0; i < 6; ++i) v[size_t(i)] = {float(10 * i), float(5 * i), 1.5f, float(i), 0, 0x80FFFFFF};
    struct Case { uint32_t kind; int count; std::vector<uint32_t> sizes; } cases[] = {
        {KRPD_LINELIST, 3, {4}},
        {KRPD_LINESTRIP, 3, {4, 4}},
        {KRPD_LINESTRIP | KRPD_SMOOTH, 3, {6, 6}},
        {KRPD_POINTS, 2, {4, 4}},
        {KRPD_TRILIST, 6, {3, 3}},
        {KRPD_TRISTRIP, 5, {5}},
        {KRPD_POLYGON, 6, {6}},
        {KRPD_TRIFAN | KRPD_TEXTURED, 4, {4}},
        {KRPD_TRIFAN | KRPD_TEXTURED, 6, {5, 3}},
        {KRPD_QUADLIST, 6, {4}},
        {0x100, 6, {}},  // above 0xE8: nothing
    };
    for (const auto& c : cases) {
        PacketBufferReset(1);
        krPrimitiveDraw(v.data(), nullptr, c.count, c.kind | KRPD_TRANSLUCENT);
        std::vector<uint32_t> sizes;
        for (const Packet* p : Sorted()) sizes.push_back(p->count);
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        auto want = c.sizes;
        std::sort(want.begin(), want.end(), std::greater<>());
        EXPECT_EQ(sizes, want) << "kind " << std::hex << c.kind << " count " << std::dec << c.count;
    }
    PacketBufferReset(1);
    krPrimitiveDraw(v.data(), nullptr, 6, KRPD_POLYGON | KRPD_TEXTURED | KRPD_TRANSLUCENT);
    auto s = Sorted();
    ASSERT_EQ(s.size(), 1u);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) order.push_back(int(V(s[0])[i].u));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 5, 2, 4, 3}));
    // A step that is not drawn makes no records.
    PacketBufferReset(0);
    krPrimitiveDraw(v.data(), nullptr, 6, KRPD_TRISTRIP | KRPD_TRANSLUCENT);
    EXPECT_TRUE(Sorted().empty());
}

TEST_F(PrimDrawTest, ScreenLinesAreThickerInTheTurnedModesAndZeroLengthIsSafe) {
    KRPRIMVERTEX v[2] = {{100, 100, 1.5f, 0, 0, 0x80FFFFFF}, {200, 100, 1.5f, 0, 0, 0x80FFFFFF}};
    for (int mode : {4, 5, 0, 3}) {
        gGameScreenMode = mode;
        PacketBufferReset(1);
        krPrimitiveDraw(v, nullptr, 2, KRPD_LINELIST | KRPD_TRANSLUCENT);
        auto s = Sorted();
        ASSERT_EQ(s.size(), 1u);
        float width = std::fabs(V(s[0])[0].y - V(s[0])[1].y);
        EXPECT_FLOAT_EQ(width, mode >= 4 ? 1.0f : 3.0f) << "mode " << mode;
    }
    gGameScreenMode = 4;
    PacketBufferReset(1);
    KRPRIMVERTEX same[2] = {{50, 50, 1.5f, 0, 0, 0x80FFFFFF}, {50, 50, 1.5f, 0, 0, 0x80FFFFFF}};
    krPrimitiveDraw(same, nullptr, 2, KRPD_LINELIST | KRPD_TRANSLUCENT);
    auto s = Sorted();
    ASSERT_EQ(s.size(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(V(s[0])[i].x, 50.0f);
}

TEST_F(PrimDrawTest, PolylinesCutAtSharpTurns) {
    // A cut ends a part with a cap and halves the alpha from the cut on, so the two caps'
    // overlap adds up to the point's alpha; the new part starts 0.0005 deeper.
    auto draw = [&](const KRPOLYPOINT* pts, int n, int* segments, int* halved) {
        PacketBufferReset(1);
        krPolylineDraw(pts, n);
        *segments = *halved = 0;
        for (const Packet* p : Sorted()) {
            if (p->count == 6) ++*segments;
            for (uint32_t i = 0; i < p->count; ++i) *halved += (V(p)[i].colour >> 24) == 127;
        }
    };
    int segments, halved;
    KRPOLYPOINT right[3] = {{100, 100, 1.5f, 4, 255}, {200, 100, 1.5f, 4, 255}, {200, 200, 1.5f, 4, 255}};
    draw(right, 3, &segments, &halved);
    EXPECT_EQ(segments, 2);
    EXPECT_GT(halved, 0);
    float c = std::cos(0.5235988f), sn = std::sin(0.5235988f);
    KRPOLYPOINT gentle[3] = {{100, 100, 1.5f, 4, 255}, {200, 100, 1.5f, 4, 255}, {200 + 100 * c, 100 + 100 * sn, 1.5f, 4, 255}};
    draw(gentle, 3, &segments, &halved);
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(halved, 0);
    // The inner edges are cut at their intersection: the first segment's inner edge ends where
    // the second one's begins, short of the offset point at the join (200, 104).
    const PacketVertex* first = nullptr;
    const PacketVertex* second = nullptr;
    for (const Packet* p : Sorted())
        if (p->count == 6) (V(p)[2].x == 100.0f ? first : second) = V(p);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first[1].x, second[0].x, 1e-3);
    EXPECT_NEAR(first[1].y, second[0].y, 1e-3);
    EXPECT_NEAR(first[1].y, 104.0f, 1e-3);
    EXPECT_LT(first[1].x, 200.0f);
    // A cap whose directions lie in one octant is a single triangle: the 30-degree join.
    bool triangle = false;
    for (const Packet* p : Sorted()) triangle |= p->count == 3;
    EXPECT_TRUE(triangle);
}
}  // namespace
