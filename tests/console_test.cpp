// The text console: layout upright and turned, the chain, printf cut-offs, sanitizing, updates,
// alignment, glyph states, and that every sprite and heap block a text takes comes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/game/console.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"
#include "src/media/mediaid.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

struct Pos {
    int x, y, angle;
};

int SpriteCount() {
    int n = 0;
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) ++n;
    return n;
}

std::vector<ConsoleText*> Chain() {
    std::vector<ConsoleText*> out;
    for (ConsoleText* r = ConsoleChain; r; r = r->next) out.push_back(r);
    return out;
}

// A font texture whose glyph n is 8 texels wide, except '1' (6) and 'W' (12); 18 high.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        ConsoleChain = nullptr;
        std::memset(&tex, 0, sizeof tex);
        tex.device = 0x00010003;
        tex.width = 256;
        tex.height = 128;
        tex.invWidth = 1.0f / 256.0f;
        tex.invHeight = 1.0f / 128.0f;
        tex.useCount = 1;
        for (int i = 0; i < CONSOLE_MAP_SIZE; ++i) {
            int w = (i == '1' - 32) ? 6 : (i == 'W' - 32) ? 12 : 8;
            bounds[i] = {int16_t(16 * (i % 16)), int16_t(18 * (i / 16)), int16_t(w), 18};
        }
        tex.bounds = bounds;
        tex.boundCount = CONSOLE_MAP_SIZE;
        ConsoleFontDefault.texture = &tex;
        baseSprites = SpriteCount();
        baseFree = krMallocCtrl->freeBytes;
    }
    void TearDown() override {
        while (ConsoleChain) ConsoleDestroy(ConsoleChain);
        EXPECT_EQ(SpriteCount(), baseSprites);
        EXPECT_EQ(krMallocCtrl->freeBytes, baseFree);
        EXPECT_EQ(tex.useCount, 1u);
        ConsoleFontDefault.texture = nullptr;
    }
    static std::vector<Pos> Glyphs(const ConsoleText* r) {
        std::vector<Pos> out;
        for (int i = 0; i < r->itemCount; ++i)
            if (KRSPRITE* s = r->items[i].sprite) out.push_back({s->x, s->y, s->angle});
        return out;
    }
    KRTEXTURE tex;
    KRTEXTURE_BOUND bounds[CONSOLE_MAP_SIZE];
    int baseSprites = 0;
    uint32_t baseFree = 0;
};

TEST_F(ConsoleTest, GlyphsArePlacedUprightAndTurned) {
    struct Case {
        const char* text;
        uint32_t flags;
        float scale;
        std::vector<Pos> want;
    };
    const Case cases[] = {
        {"A\nB", CONSOLE_UPRIGHT, 1.0f, {{100, 50, 0}, {100, 68, 0}}},
        {"A\nB", 0, 1.0f, {{590, 100, 0xC000}, {572, 100, 0xC000}}},
        {"AB", 0, 1.0f, {{590, 100, 0xC000}, {590, 108, 0xC000}}},
        // A blank advances 5 unscaled; glyphs advance their width x scale.
        {"A B", CONSOLE_UPRIGHT, 2.0f, {{100, 50, 0}, {121, 50, 0}}},
        {"1W1", CONSOLE_UPRIGHT, 1.0f, {{100, 50, 0}, {106, 50, 0}, {118, 50, 0}}},
        {"W\n\nA", CONSOLE_UPRIGHT, 1.0f, {{100, 50, 0}, {100, 86, 0}}},
    };
    for (const Case& c : cases) {
        ConsoleText* r = ConsolePrintf(0, 0, "%s", "");
        r->flags = c.flags;
        r->scale = c.scale;
        ConsoleTextSet(c.text, r, 100, 50);
        std::vector<Pos> got = Glyphs(r);
        ASSERT_EQ(got.size(), c.want.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.want[i].x) << c.text << " glyph " << i;
            EXPECT_EQ(got[i].y, c.want[i].y) << c.text << " glyph " << i;
            EXPECT_EQ(got[i].angle, c.want[i].angle) << c.text << " glyph " << i;
            EXPECT_FLOAT_EQ(r->items[i].sprite->scaleX, c.scale);
        }
        ConsoleDestroy(r);
    }
}

TEST_F(ConsoleTest, AGlyphSpriteTakesItsBoundDepthAndBlend) {
    ConsoleText* r = ConsolePrintf(10, 20, "W");
    ASSERT_EQ(r->itemCount, 1);
    KRSPRITE* s = r->items[0].sprite;
    EXPECT_TRUE(s->flags & KRSP_DISP);
    EXPECT_EQ(s->mat->tex, &tex);
    EXPECT_EQ(s->mat->bound, 'W' - 32);
    EXPECT_EQ(s->mat->width, 12);
    EXPECT_FLOAT_EQ(s->z, 1.9609375f);
    EXPECT_EQ(s->mat->blend, 0);
    EXPECT_EQ(tex.useCount, 2u);  // one use per glyph, given back with it

    ConsoleText* add = ConsolePrintf(0, 0, "%s", "");
    add->flags = CONSOLE_ADDITIVE | CONSOLE_UPRIGHT;
    ConsoleTextSet("AB", add, 0, 0);
    EXPECT_EQ(add->items[0].sprite->mat->blend, 2);
    EXPECT_EQ(add->items[1].sprite->mat->blend, 2);
}

TEST_F(ConsoleTest, TheChainLinksNewestFirstAndUnlinksAnyRecord) {
    ConsoleText* a = ConsolePrintf(0, 0, "a");
    ConsoleText* empty = ConsolePrintf(0, 0, "%s", "");
    ConsoleText* c = ConsolePrintf(0, 0, "c");
    EXPECT_EQ(Chain(), (std::vector<ConsoleText*>{c, empty, a}));
    EXPECT_EQ(empty->itemCount, 0);
    ASSERT_NE(empty->items, nullptr);  // at least a byte, so an empty text is not special
    EXPECT_EQ(empty->priority, 10);
    EXPECT_FLOAT_EQ(empty->scale, 1.0f);
    EXPECT_EQ(empty->font, &ConsoleFontDefault);

    ConsoleDestroy(empty);
    EXPECT_EQ(Chain(), (std::vector<ConsoleText*>{c, a}));
    ConsoleDestroy(a);
    EXPECT_EQ(Chain(), (std::vector<ConsoleText*>{c}));

    // A record not on the chain: a soft assertion of the console at line 105, nothing changes.
    ConsoleText stray{};
    unsigned before = krAssertCount;
    ConsoleChainOut(&stray);
    EXPECT_EQ(krAssertCount, before + 1);
    EXPECT_STREQ(krAssertLast.file, "console");
    EXPECT_EQ(krAssertLast.line, 105);
    EXPECT_EQ(Chain(), (std::vector<ConsoleText*>{c}));
}

TEST_F(ConsoleTest, FormattedTextsLongerThanTheBufferAreCut) {
    const std::string longText(700, 'x');
    struct Case {
        const char* what;
        std::string text;
        size_t want;
    };
    const Case cases[] = {
        {"511 fits", std::string(511, 'x'), 511},
        {"512 is cut", std::string(512, 'x'), 511},
        {"700 is cut", longText, 511},
    };
    for (const Case& c : cases) {
        ConsoleText* r = ConsolePrintf(0, 0, "%s", c.text.c_str());
        EXPECT_EQ(std::strlen(r->text), c.want) << c.what;
        EXPECT_EQ(r->itemCount, int(c.want)) << c.what;
        ConsolePrintfReplace(r, "%s%s", c.text.c_str(), c.text.c_str());
        EXPECT_EQ(std::strlen(r->text), 511u) << c.what;
        ConsolePrintfUpdate(r, "%s-", c.text.c_str());
        EXPECT_EQ(std::strlen(r->text), std::min<size_t>(c.want + 1, 511)) << c.what;
        ConsoleDestroy(r);
    }
    // A text handed over directly is cut the same way.
    ConsoleText* r = ConsolePrintf(0, 0, "%s", "");
    ConsoleTextSet(longText.c_str(), r, 0, 0);
    EXPECT_EQ(std::strlen(r->text), 511u);
    EXPECT_EQ(r->itemCount, 511);
}

TEST_F(ConsoleTest, BytesWithoutAGlyphBecomeBlanks) {
    // Shift-JIS "あ" (0x82 0xA0), a tab, DEL and a character the font maps to no glyph.
    int8_t map[CONSOLE_MAP_SIZE];
    std::memcpy(map, ConsoleFontIdentityMap, sizeof map);
    map['Z' - 32] = -1;
    ConsoleFont font = {5, 18, &tex, map};
    char text[] = "\x82\xa0" "A\tB\x7fZ\nC";
    ConsoleTextSanitize(text, &font);
    EXPECT_STREQ(text, "  A B  \nC");

    ConsoleText* r = ConsolePrintf(0, 0, "\x82\xa0" "A");
    EXPECT_STREQ(r->text, "  A");
    ASSERT_EQ(r->itemCount, 1);
    r->flags = CONSOLE_UPRIGHT;
    ConsoleMove(0, 0, r);
    EXPECT_EQ(r->items[0].sprite->x, 10);
    EXPECT_EQ(ConsoleCountPrintable("a b\n~!\x7f"), 4);
}

TEST_F(ConsoleTest, AnUpdateRebuildsOnlyAChangedTextAndKeepsThePlace) {
    ConsoleText* r = ConsolePrintf(10, 20, "%d", 42);
    r->flags = CONSOLE_UPRIGHT;
    ConsolePrioritySet(r, 30);
    ConsoleMove(200, 100, r);
    KRSPRITE* first = r->items[0].sprite;
    ConsolePrintfUpdate(r, "%d", 42);
    EXPECT_EQ(r->items[0].sprite, first);  // steady: nothing rebuilt

    ConsolePrintfUpdate(r, "%d", 43);
    EXPECT_STREQ(r->text, "43");
    ASSERT_EQ(r->itemCount, 2);
    // Rebuilt where the text was last moved to, with its priority.
    EXPECT_EQ(r->items[0].sprite->x, 100);
    EXPECT_EQ(r->items[0].sprite->y, 200);
    EXPECT_FLOAT_EQ(r->items[1].sprite->z, ConsoleDepth(30));

    ConsolePrintfReplace(r, "%d", 43);
    EXPECT_EQ(r->itemCount, 2);
    EXPECT_EQ(r->items[1].sprite->x, 108);
}

TEST_F(ConsoleTest, AlignmentEndsOrCentresEveryLineOnX) {
    struct Case {
        void (*align)(ConsoleText*);
        float scale;
        // Per glyph the x where it starts.
        std::vector<int> want;
    };
    // "12" is 6 + 8 = 14 wide, "345" 24 (at scale 2: 28 and 48).
    const Case cases[] = {
        {ConsoleAlignRight, 1.0f, {86, 92, 76, 84, 92}},
        {ConsoleAlignCenter, 1.0f, {93, 99, 88, 96, 104}},
        {ConsoleAlignRight, 2.0f, {72, 84, 52, 68, 84}},
    };
    for (const Case& c : cases) {
        ConsoleText* r = ConsolePrintf(0, 0, "%s", "");
        r->flags = CONSOLE_UPRIGHT;
        r->scale = c.scale;
        ConsoleTextSet("12\n345", r, 100, 50);
        c.align(r);
        std::vector<Pos> got = Glyphs(r);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].x, c.want[i]) << "glyph " << i;
        EXPECT_EQ(got[0].y, 50);
        EXPECT_EQ(got[2].y, 68);
        ConsoleDestroy(r);
    }
    // A line with a blank: "A B" is 8 + 5 + 8 = 21 wide.
    ConsoleText* r = ConsolePrintf(0, 0, "%s", "");
    r->flags = CONSOLE_UPRIGHT;
    ConsoleTextSet("A B", r, 100, 0);
    ConsoleAlignRight(r);
    EXPECT_EQ(r->items[0].sprite->x, 79);
    EXPECT_EQ(r->items[1].sprite->x, 92);
    // Turned, the right end lies at the record's x down the screen.
    r->flags = 0;
    ConsoleMove(0, 100, r);
    EXPECT_EQ(r->items[1].sprite->y, 92);
}

TEST_F(ConsoleTest, ShowPriorityAlphaAndColourReachEveryGlyph) {
    ConsoleText* r = ConsolePrintf(0, 0, "AB");
    ConsoleShow(r, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(r->items[i].sprite->flags & KRSP_DISP);
        EXPECT_TRUE(r->items[i].sprite->flags & CONSOLE_GLYPH_HIDDEN);
    }
    ConsoleShow(r, 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(r->items[i].sprite->flags & (KRSP_DISP | CONSOLE_GLYPH_HIDDEN), KRSP_DISP);

    ConsolePrioritySet(r, 256);
    EXPECT_FLOAT_EQ(r->items[1].sprite->z, 1.0f);
    ConsolePrioritySet(r, 0);
    EXPECT_FLOAT_EQ(r->items[1].sprite->z, 2.0f);

    ConsoleColorSet(r, 0x40102030u);
    const uint8_t want[4] = {0x30, 0x20, 0x10, 0x40};
    EXPECT_EQ(std::memcmp(r->items[1].sprite->mat->colour, want, 4), 0);

    r->items[0].sprite->mat->blend = 2;
    struct { int fade, alpha; } fades[] = {{0, 128}, {128, 64}, {256, 0}};
    for (auto f : fades) {
        ConsoleAlphaSet(r, f.fade);
        EXPECT_EQ(r->items[0].sprite->mat->colour[3], f.alpha) << f.fade;
        EXPECT_EQ(r->items[0].sprite->mat->blend, 0);
    }
}

TEST_F(ConsoleTest, SpritesFreeKeepsTheItemsAndResettingATextLeavesNothingBehind) {
    ConsoleText* r = ConsolePrintf(0, 0, "ABC");
    int sprites = SpriteCount();
    ConsoleSpritesFree(r);
    EXPECT_EQ(SpriteCount(), sprites - 3);
    EXPECT_NE(r->items, nullptr);
    EXPECT_EQ(r->items[2].sprite, nullptr);
    ConsoleShow(r, 1);  // nothing to reach, nothing touched
    ConsoleClear(r);
    EXPECT_EQ(r->items, nullptr);
    EXPECT_EQ(r->itemCount, 0);

    // Setting a text over one that has glyphs gives the old glyphs back first.
    ConsoleTextSet("DEFG", r, 0, 0);
    ConsoleTextSet("HI", r, 0, 0);
    EXPECT_EQ(SpriteCount(), sprites - 1);
    // Its own text handed back to it.
    ConsoleTextSet(r->text, r, 5, 5);
    EXPECT_STREQ(r->text, "HI");
    EXPECT_EQ(r->itemCount, 2);
}

TEST_F(ConsoleTest, WithoutAFontTextureTextsAreLaidOutAndDrawNothing) {
    ConsoleFontDefault.texture = nullptr;
    ConsoleText* r = ConsolePrintf(0, 0, "A B");
    ASSERT_EQ(r->itemCount, 2);
    EXPECT_EQ(r->items[0].sprite->mat->tex, nullptr);
    ConsoleAlignCenter(r);
    ConsoleFontDefault.texture = &tex;
}

// Texts reach the screen as one sorted packet per glyph at the text's depth.
TEST_F(ConsoleTest, GlyphsAreDrawnAsSortedQuadsWhereTheyWereLaidOut) {
    gPacketLinkMode = 2;
    RenderDeviceSet(nullptr);
    PacketBufferReset(1);
    ConsoleText* up = ConsolePrintf(0, 0, "%s", "");
    up->flags = CONSOLE_UPRIGHT;
    ConsoleTextSet("W", up, 100, 50);
    ConsoleText* turned = ConsolePrintf(100, 50, "A");
    ConsoleColorSet(turned, 0x80402010u);
    krSpriteDrawAll(nullptr, nullptr);
    std::vector<const PacketVertex*> quads;
    for (int b = 0; b <= OT_BUCKETS; ++b)
        for (Packet* p = OrderingTableBucket(b); p; p = p->next) {
            EXPECT_EQ(b, int(PacketDepthKey(-1.0f / 1.9609375f) >> 8));
            quads.push_back(reinterpret_cast<const PacketVertex*>(p + 1));
        }
    ASSERT_EQ(quads.size(), 2u);
    // The turned "A" (8 x 18) runs down from (590, 100) with its top to the right. Sprites draw
    // newest first and a bucket lists its packets last submitted first.
    const PacketVertex* a = quads[1];
    EXPECT_NEAR(a[0].x, 590, 1e-3);
    EXPECT_NEAR(a[0].y, 100, 1e-3);
    EXPECT_NEAR(a[1].y, 108, 1e-3);
    EXPECT_NEAR(a[2].x, 572, 1e-3);
    EXPECT_EQ(a[0].colour, 0xFF402010u);
    // The upright "W" (12 x 18) from (100, 50).
    const PacketVertex* w = quads[0];
    EXPECT_NEAR(w[0].x, 100, 1e-3);
    EXPECT_NEAR(w[0].y, 50, 1e-3);
    EXPECT_NEAR(w[3].x, 112, 1e-3);
    EXPECT_NEAR(w[3].y, 68, 1e-3);
    EXPECT_NEAR(w[0].u, ('W' - 32) % 16 * 16 / 256.0f, 1e-6);
    PacketBufferReset(1);
}

// A text on the plain screen keeps its glyphs overlay packets without the depth test through a
// re-print; a no-depth text only loses the depth test; a plain text keeps both; and the sprite
// layer leaves the packet words as it found them.
TEST_F(ConsoleTest, LayerFlagsReachEveryGlyphPacketAndSurviveAReprint) {
    gPacketLinkMode = 2;
    RenderDeviceSet(nullptr);
    PacketBufferReset(1);
    ConsoleText* screen = ConsolePrintf(10, 10, "AB");
    ConsoleLayerSet(screen, CONSOLE_SCREEN | CONSOLE_ADDITIVE);
    EXPECT_EQ(screen->flags & CONSOLE_ADDITIVE, 0u) << "only the layer bits are taken";
    ConsolePrintfUpdate(screen, "ABC");  // new glyphs
    ConsoleText* nodepth = ConsolePrintf(10, 40, "D");
    ConsoleLayerSet(nodepth, CONSOLE_NODEPTH);
    ConsolePrintf(10, 70, "E");  // plain
    krSpriteDrawAll(nullptr, nullptr);
    EXPECT_EQ(gPacketOverlayWord, 0u);
    EXPECT_EQ(gPacketDepthOffWord, 0u);
    int overlay = 0, sorted = 0;
    for (int b = 0; b <= OT_BUCKETS; ++b)
        for (Packet* p = OrderingTableBucket(b); p; p = p->next) {
            const float x = reinterpret_cast<const PacketVertex*>(p + 1)[0].x;  // turned: x = 640 - y
            const uint32_t layer = p->flags & (PACKET_OVERLAY | PACKET_DEPTHOFF);
            if (x > 620) {
                EXPECT_EQ(b, OT_BUCKETS);
                EXPECT_EQ(layer, PACKET_OVERLAY | PACKET_DEPTHOFF);
                ++overlay;
            } else {
                EXPECT_LT(b, OT_BUCKETS);
                EXPECT_EQ(layer, x > 590 ? PACKET_DEPTHOFF : 0u) << "glyph at x " << x;
                ++sorted;
            }
        }
    EXPECT_EQ(overlay, 3);
    EXPECT_EQ(sorted, 2);
    PacketBufferReset(1);
}

// The system texture of the media tree carries the default font's 96 glyphs.
TEST(ConsoleMedia, TheSystemTextureHoldsAGlyphPerCharacter) {
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    krSystemKorunInit();
    ConsoleChain = nullptr;
    ASSERT_GE(krFileArchiveLoad(KAR_SYSTEM), 0);
    KRTEXTURE* t = krTextureGetByID(FID_SYS_TEXTURE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->boundCount, CONSOLE_MAP_SIZE);
    for (int c = '!'; c <= '~'; ++c) {
        EXPECT_GT(t->bounds[c - 32].w, 1) << char(c);
        EXPECT_EQ(t->bounds[c - 32].h, ConsoleFontDefault.lineHeight) << char(c);
    }
    ConsoleFontDefault.texture = t;
    ConsoleText* r = ConsolePrintf(0, 0, "Wi");
    r->flags = CONSOLE_UPRIGHT;
    ConsoleMove(0, 0, r);
    EXPECT_EQ(r->items[1].sprite->x, t->bounds['W' - 32].w);
    ConsoleDestroy(r);
    ConsoleFontDefault.texture = nullptr;
    krTextureRelease(t);
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}

}  // namespace
