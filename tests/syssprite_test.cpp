// System sprites: the table and its ring search, textures and text images, fades, packets.
#include "src/sys/syssprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "src/sys/tgafonts.h"
#include "tests/sjis.h"
#include "tests/tgatest.h"
#include "win/api/font.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/frame.h"

#include "tests/testdata.h"

namespace {
// Stack memory for the coroutine in the last test, used when gGameStackBase isn't already set.
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];

using testdata::ReadWholeFile;

// Both pointers lead into the packet memory itself, so a Drawn is stale once PacketBufferReset has
// run and more sprites are drawn.
struct Drawn {
    const Packet* p;
    const PacketVertex* v;
};

// Every packet of the ordering table (buckets in order, each bucket newest first).
std::vector<Drawn> Packets() {
    std::vector<Drawn> out;
    // The bound is inclusive: the list at index OT_BUCKETS is walked too, after the numbered ones
    // below it.
    for (int b = 0; b <= OT_BUCKETS; ++b)
        for (const Packet* p = OrderingTableBucket(b); p; p = p->next)
            out.push_back({p, reinterpret_cast<const PacketVertex*>(reinterpret_cast<const uint8_t*>(p) + sizeof(Packet))});
    return out;
}

// Textures over the recording device (they live in memory), the game's glyph file installed.
class SysSpriteTest : public testing::Test {
protected:
    // The device comes first because textures are made on it. SysSpriteFreeAll puts the ring back
    // to 0, which lets a test expect its first record at index 0, and the zeroed packet words keep
    // an earlier test's mode bits out of the packet flags.
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        font = ReadWholeFile("media/cdimg/font.bin");
        ASSERT_FALSE(font.empty());
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        SysSpriteFreeAll();
        RenderDeviceSet(nullptr);
        gPacketBlendMode = gPacketFogWord = gPacketOverlayWord = gPacketDepthOffWord = 0;
        PacketBufferReset(1);
    }
    // Goes from users to owners: sprites give up their textures and images, the glyph file is
    // uninstalled while its bytes still live in `font`, leftover textures such as an unowned
    // Picture() are released, and the device goes last.
    void TearDown() override {
        SysSpriteFreeAll();
        FontBinInstall(nullptr, 0);
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    static int TexturesInUse() {
        int n = 0;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i) n += gTextureTable[i].inUse;
        return n;
    }
    // A 16 x 16 picture of opaque white. The handle belongs to the caller unless a sprite with
    // SYSSPRITE_OWNTEXTURE takes it; TearDown releases what remains.
    static int32_t Picture() {
        const auto img = tgatest::Tga32(16, 16, [](int, int) { return 0xFFFFFFFFu; });
        return TextureCreateFromImage(img.data(), uint32_t(img.size()), 0);
    }
    std::vector<uint8_t> font;
};

TEST_F(SysSpriteTest, RingSearchHandsOutRecordsInTurnAndFindsAFreedOneOnlyAfterAPass) {
    for (int i = 0; i < 10; ++i) {
        SysSprite* s = SysSpriteAlloc();
        EXPECT_EQ(s - SysSpriteTable, i);
        EXPECT_EQ(s->texture, TEXTURE_NONE);
        EXPECT_EQ(s->textTexture, TEXTURE_NONE);
        // Allocation leaves marking the record to the caller; nonzero flags are what make it taken
        // for later searches.
        s->flags = SYSSPRITE_ACTIVE;
    }
    SysSpriteFree(&SysSpriteTable[9]);  // just behind the ring position
    EXPECT_EQ(SysSpriteTable[9].flags, 0u);
    // Record 9 is free again, yet the search goes on from 10 to the table's end before it comes
    // round to it.
    for (int i = 10; i < SYSSPRITE_COUNT; ++i) {
        SysSprite* s = SysSpriteAlloc();
        ASSERT_EQ(s - SysSpriteTable, i);
        s->flags = SYSSPRITE_ACTIVE;
    }
    // Every other record is taken now, so the search wraps, passes 0 to 8 and lands on 9.
    EXPECT_EQ(SysSpriteAlloc() - SysSpriteTable, 9);
    SysSpriteFreeAll();
    EXPECT_EQ(SysSpriteRing, 0);
    for (const auto& s : SysSpriteTable) EXPECT_EQ(s.flags, 0u);
}

TEST_F(SysSpriteTest, FreeReleasesOwnedPicturesTextTexturesAndImages) {
    const int32_t shared = Picture(), owned = Picture();
    SysSprite* a = SysSpriteAlloc();
    *a = SysSprite{shared, TEXTURE_NONE, nullptr, 0, 0, 16, 16, 0, 0, 64, 32, 0, 0, 128, SYSSPRITE_ACTIVE, {}, {}, 0, 0, 0, 0, 0};
    // b starts as a full copy of a, then gets its own picture and the flag that makes freeing it
    // release that picture. a keeps the shared one without the flag.
    SysSprite* b = SysSpriteAlloc();
    *b = *a;
    b->texture = owned;
    b->flags |= SYSSPRITE_OWNTEXTURE;
    const std::string text = Sjis("ポーズ");
    EXPECT_EQ(SysSpriteSetText(0, text.c_str(), a, 2, 2), 66);
    EXPECT_EQ(SysSpriteSetText(0, text.c_str(), b, 2, 2), 66);
    EXPECT_NE(a->flags & SYSSPRITE_TEXT, 0u);
    // Two pictures plus one text texture for each sprite.
    EXPECT_EQ(TexturesInUse(), 4);
    // A new text replaces the last text texture.
    SysSpriteSetText(0, "AB", a, 0, 0);
    EXPECT_EQ(TexturesInUse(), 4);
    SysSpriteFree(a);
    // Only a's text texture went: both pictures and b's text texture are left.
    EXPECT_EQ(TexturesInUse(), 3);  // the shared picture stays
    EXPECT_NE(TextureEntryGet(shared), nullptr);
    SysSpriteFree(b);
    // b takes its text texture and its owned picture with it, 3 - 2 = 1, leaving the shared
    // picture.
    EXPECT_EQ(TexturesInUse(), 1);
    EXPECT_EQ(TextureEntryGet(owned), nullptr);
    EXPECT_EQ(a->textImage, nullptr);
    EXPECT_EQ(a->flags, 0u);
}

TEST_F(SysSpriteTest, TextIsRenderedIntoTheImageWithinItsBounds) {
    SysSprite* s = SysSpriteAlloc();
    s->flags = SYSSPRITE_ACTIVE;
    s->width = 40;
    s->height = 24;
    const std::string text = Sjis("一二三");
    // Measuring alone: the widest line, nothing made.
    EXPECT_EQ(SysSpriteSetText(0, (text + "\n" + Sjis("一")).c_str(), nullptr, 0, 0), 66);
    // Text running past the right and bottom edges and starting above the top is clipped to
    // the image (the image is exactly 40 x 24 pixels plus its header and footer).
    EXPECT_EQ(SysSpriteSetText(0, text.c_str(), s, 30, -10), 66);
    ASSERT_NE(s->textImage, nullptr);
    // The pixels follow the header at one byte each, 40 to a row, so pixel (x, y) is px[y * 40 +
    // x].
    const uint8_t* px = s->textImage + TGAFONT_IMAGE_BYTES;
    int lit = 0;
    for (int i = 0; i < 40 * 24; ++i) lit += px[i] != 0;
    EXPECT_GT(lit, 0);
    // The text starts at x = 30, so columns 0 to 29 must stay empty. Text that ran past the right
    // edge unclipped would wrap into them on the next row.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(px[y * 40 + x], 0) << x << "," << y;
    // The TGA footer opens with two 4-byte offsets, hence the 8, and then this signature. Pixels
    // written below the last row would have damaged it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(px + 40 * 24 + 8)), "TRUEVISION-XFILE.");
    EXPECT_GE(s->textTexture, 0);
    // A larger sprite gets an image of its new size.
    s->width = 128;
    s->height = 64;
    SysSpriteSetText(0, text.c_str(), s, 100, 40);
    // The text layer takes the sprite's size, not the measured width of 66.
    EXPECT_EQ(s->textWidth, 128);
    EXPECT_EQ(s->textHeight, 64);
    // A sprite without a size has no image to render into.
    SysSprite* empty = SysSpriteAlloc();
    empty->flags = SYSSPRITE_ACTIVE;
    // Measuring still works and returns the width, though nothing is rendered.
    EXPECT_EQ(SysSpriteSetText(0, text.c_str(), empty, 0, 0), 66);
    EXPECT_EQ(empty->textImage, nullptr);
    EXPECT_EQ(empty->flags & SYSSPRITE_TEXT, 0u);
}

TEST_F(SysSpriteTest, FadesClampStopAtTheTargetAndTouchOnlyTheirChannels) {
    struct Case {
        uint8_t flags;
        int from, step, target, steps;
        int level;
        bool fading;
        // Every corner starts as 0x40123456. A plain fade writes the level into the three low
        // bytes and keeps the top one; an alpha fade writes the top byte alone.
        uint32_t colour;
    } cases[] = {
        {SYSSPRITE_FADING, 0, 8, 255, 31, 248, true, 0x40F8F8F8u},
        {SYSSPRITE_FADING, 0, 8, 255, 32, 255, false, 0x40FFFFFFu},
        {SYSSPRITE_FADING, 0, 8, 255, 40, 255, false, 0x40FFFFFFu},  // stopped: no further steps
        {SYSSPRITE_FADING | SYSSPRITE_FADE_ALPHA, 0, 8, 255, 31, 248, true, 0xF8123456u},
        {SYSSPRITE_FADING | SYSSPRITE_FADE_ALPHA, 200, -16, 0, 13, 0, false, 0x00123456u},
        {SYSSPRITE_FADING, 100, -30, 5, 5, 0, true, 0x40000000u},  // passes its target: clamped, still fading
        {0, 100, 8, 255, 3, 100, false, 0x40123456u},                // not fading: nothing changes
    };
    // The level is clamped to 0..255 and the fade stops only when it equals the target. From 0 by
    // 8, step 31 gives 248 and step 32 gives 256, clamped to 255, the target. From 100 by -30 it
    // runs 70, 40, 10, then -20 clamped to 0; it never equals 5, so it still counts as fading.
    for (const Case& c : cases) {
        SysSprite s{};
        s.fadeFlags = c.flags;
        s.fadeLevel = c.from;
        s.fadeStep = c.step;
        s.fadeTarget = c.target;
        for (auto& col : s.colour) col = 0x40123456u;
        for (int i = 0; i < c.steps; ++i) SysSpriteFadeStep(&s);
        EXPECT_EQ(s.fadeLevel, c.level) << c.from << " " << c.step << " " << c.steps;
        EXPECT_EQ((s.fadeFlags & SYSSPRITE_FADING) != 0, c.fading) << c.from << " " << c.steps;
        for (uint32_t col : s.colour) EXPECT_EQ(col, c.colour) << std::hex << col;
    }
    SysSprite s{};
    for (auto& col : s.colour) col = 0x80102030u;
    // The first argument lands in the lowest byte and the third in bits 16 to 23; the alpha 0x80
    // is kept.
    SysSpriteSetColour(&s, 1, 2, 3);
    for (uint32_t col : s.colour) EXPECT_EQ(col, 0x80030201u);
}

TEST_F(SysSpriteTest, ActiveSpritesDrawTheirPictureOutlinesAndTextAsTranslucentPackets) {
    const int32_t pic = Picture();
    SysSprite* s = SysSpriteAlloc();
    s->texture = pic;
    s->texWidth = s->texHeight = 16;
    s->u = 4;
    s->v = 8;
    s->width = 8;
    s->height = 4;
    s->x = 100;
    s->y = 50;
    s->depth = 128;
    // Together the two outline flags add a line strip and a line list to the picture's quad, three
    // packets in all.
    s->flags = SYSSPRITE_ACTIVE | SYSSPRITE_OUTLINE | SYSSPRITE_OUTLINE4;
    // A different colour for each corner shows up any mix-up in the vertex order.
    const uint32_t cols[4] = {0x80800000u, 0x80008000u, 0x80000080u, 0x80808080u};
    for (int i = 0; i < 4; ++i) s->colour[i] = s->outline[i] = cols[i];
    SysSprite* idle = SysSpriteAlloc();  // allocated, not active: not drawn
    // Nonzero flags keep the record taken, but without SYSSPRITE_ACTIVE it adds no packet to the
    // three expected.
    idle->flags = SYSSPRITE_OWNTEXTURE;
    // The word has to be set while the packets are made, as its bit ends up in each packet's
    // flags.
    gPacketOverlayWord = PACKET_OVERLAY;
    SysSpriteUpdateAll();
    gPacketOverlayWord = 0;
    std::vector<Drawn> d = Packets();
    ASSERT_EQ(d.size(), 3u);
    const float z = TextDepthZ(128);
    for (const Drawn& x : d) {
        EXPECT_EQ(x.p->flags & (PACKET_NOMERGE | PACKET_OVERLAY), PACKET_NOMERGE | PACKET_OVERLAY);
        EXPECT_FLOAT_EQ(x.v[0].z, z);
    }
    // Submission order within the overlay bucket's equal keys: picture, strip, lines.
    const Drawn* quad = nullptr;
    const Drawn* strip = nullptr;
    const Drawn* list = nullptr;
    // Packets are told apart by primitive, since the walk gives them newest first. The pointers
    // lead into d and are done with before d is refilled below.
    for (const Drawn& x : d) {
        if (x.p->prim == PACKET_PRIM_TRISTRIP) quad = &x;
        if (x.p->prim == PACKET_PRIM_LINESTRIP) strip = &x;
        if (x.p->prim == PACKET_PRIM_LINELIST) list = &x;
    }
    ASSERT_TRUE(quad && strip && list);
    EXPECT_EQ(quad->p->texture, pic);
    // Texture coordinates are texels over the 16 x 16 picture: u runs from 4/16 = 0.25 to (4 +
    // 8)/16 = 0.75, v from 8/16 = 0.5 to (8 + 4)/16 = 0.75.
    const float want[4][4] = {{100, 50, 0.25f, 0.5f}, {108, 50, 0.75f, 0.5f}, {100, 54, 0.25f, 0.75f}, {108, 54, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad->v[i].x, want[i][0]);
        EXPECT_FLOAT_EQ(quad->v[i].y, want[i][1]);
        EXPECT_FLOAT_EQ(quad->v[i].u, want[i][2]);
        EXPECT_FLOAT_EQ(quad->v[i].v, want[i][3]);
        EXPECT_EQ(quad->v[i].colour, cols[i]);
    }
    ASSERT_EQ(strip->p->count, 5u);
    EXPECT_EQ(strip->p->texture, TEXTURE_NONE);
    // The outline goes round the rectangle, so its last two corners are swapped against the quad's
    // strip order, and the first point is repeated to close it.
    const float ring[5][2] = {{100, 50}, {108, 50}, {108, 54}, {100, 54}, {100, 50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(strip->v[i].x, ring[i][0]);
        EXPECT_FLOAT_EQ(strip->v[i].y, ring[i][1]);
    }
    ASSERT_EQ(list->p->count, 8u);
    // Edge e is its own pair of vertices, from ring[e] to ring[e + 1]; four edges make the 8.
    for (int e = 0; e < 4; ++e) {
        EXPECT_FLOAT_EQ(list->v[2 * e].x, ring[e][0]);
        EXPECT_FLOAT_EQ(list->v[2 * e + 1].x, ring[e + 1][0]);
        EXPECT_FLOAT_EQ(list->v[2 * e + 1].y, ring[e + 1][1]);
    }

    // Turned, with a text layer: each corner at (640 - y, x); the text quad in the text colour.
    PacketBufferReset(1);
    // This drops the outlines, leaving picture and text. It must come before SysSpriteSetText,
    // which adds SYSSPRITE_TEXT to the flags; assigning them afterwards would lose it.
    s->flags = SYSSPRITE_ACTIVE | SYSSPRITE_TURNED;
    s->textColour = 0x80FFFFFFu;
    SysSpriteSetText(0, "A", s, 0, 0);
    SysSpriteUpdateAll();
    d = Packets();
    ASSERT_EQ(d.size(), 2u);
    for (const Drawn& x : d) {
        EXPECT_NE(x.p->flags & PACKET_NOMERGE, 0u);
        // Corner 0 at (100, 50) turns to (640 - 50, 100), and corner 3 at (108, 54) to (640 - 54,
        // 108).
        EXPECT_FLOAT_EQ(x.v[0].x, 590);
        EXPECT_FLOAT_EQ(x.v[0].y, 100);
        EXPECT_FLOAT_EQ(x.v[3].x, 586);
        EXPECT_FLOAT_EQ(x.v[3].y, 108);
    }
    // Both quads cover the same corners, so only the texture tells the text from the picture.
    const Drawn& text = d[0].p->texture == s->textTexture ? d[0] : d[1];
    EXPECT_EQ(text.p->texture, s->textTexture);
    EXPECT_EQ(text.v[0].colour, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(text.v[3].u, 8.0f / 8.0f);  // the 8 x 4 image fills its 8 x 4 texture
    EXPECT_FLOAT_EQ(text.v[3].v, 4.0f / 4.0f);
}

// A full table ends the game: run the allocation inside the game coroutine, as the game does.
void FillTheTable() {
    // Runs one time more than there are records, so the last allocation finds none free.
    for (int i = 0; i <= SYSSPRITE_COUNT; ++i) SysSpriteAlloc()->flags = SYSSPRITE_ACTIVE;
    for (;;) GameTaskSwitch();  // never reached
}

TEST_F(SysSpriteTest, AFullTableIsAFatalStop) {
    if (!gGameStackBase) gGameStackBase = gRegion;
    gRunningContext = 0;
    gQuitCode = 0;
    GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, FillTheTable);
    // Runs FillTheTable until control returns here. That would also happen if the loop ended
    // normally and switched, so the quit code of -1 is what proves the stop.
    GameTaskSwitch();
    EXPECT_EQ(gQuitCode, -1);
    // Each record was handed out once before the stop, and the failed allocation freed none.
    int used = 0;
    for (const auto& s : SysSpriteTable) used += s.flags != 0;
    EXPECT_EQ(used, SYSSPRITE_COUNT);
    // The quit code is global, so it is cleared for whatever runs next.
    gQuitCode = 0;
}
}  // namespace
