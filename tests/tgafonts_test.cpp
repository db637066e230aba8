// The glyph cache: cells shared and freed, pages taken in order, the TGA image, glyph sprites.
#include "src/sys/tgafonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krsprite.h"

namespace {
class TgaFontTest : public testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        TgaFontInit();
        TgaFontClear();
    }
};

TEST_F(TgaFontTest, CellsAreSharedFreedAndReusedBeforeANewPage) {
    EXPECT_EQ(TgaFontGlyphGet(0x889F), 0);
    EXPECT_EQ(TgaFontGlyphGet(0x889F), 0);
    EXPECT_EQ(TgaFontPages[0].cell[0].uses, 2);
    for (uint32_t c = 1; c < 64; ++c) EXPECT_EQ(TgaFontGlyphGet(0x8800 + 0x9F + c), int(c));
    EXPECT_EQ(TgaFontPageCount, 1);
    EXPECT_EQ(TgaFontGlyphGet(0x8A40), 64);  // the 65th character opens page 1 at cell 0
    EXPECT_EQ(TgaFontPageCount, 2);
    TgaFontGlyphRelease(0x889F);
    EXPECT_EQ(TgaFontPages[0].cell[0].uses, 1);
    TgaFontGlyphRelease(0x889F);
    EXPECT_EQ(TgaFontPages[0].cell[0].code, 0);
    EXPECT_EQ(TgaFontGlyphGet(0x8B40), 0);  // the freed cell comes first
    TgaFontClear();
    EXPECT_EQ(TgaFontPageCount, 0);
    EXPECT_EQ(TgaFontGlyphGet(0x8B41), 0);
}

TEST_F(TgaFontTest, TheImageIsAColourMappedTgaWithItsRampAndFooter) {
    std::vector<uint8_t> image(8 * 4 + TGAFONT_IMAGE_EXTRA, 0xEE);
    uint8_t* px = TgaFontImageInit(image.data(), 8, 4);
    EXPECT_EQ(px, image.data() + TGAFONT_IMAGE_BYTES);
    const uint8_t head[18] = {0, 1, 1, 0, 0, 0, 1, 32, 0, 0, 0, 0, 8, 0, 4, 0, 8, 0x28};
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 18), std::vector<uint8_t>(head, head + 18));
    auto entry = [&](int i) {
        const uint8_t* e = image.data() + 18 + 4 * i;
        return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
    };
    EXPECT_EQ(entry(0), 0x00FFFFFFu);
    EXPECT_EQ(entry(15), 0xF0FFFFFFu);
    EXPECT_EQ(entry(16 + 3), 0x30000000u);
    EXPECT_EQ(entry(16 + 15), 0x80000000u);
    EXPECT_EQ(entry(32), 0u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(px[i], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(px + 32 + 8)), "TRUEVISION-XFILE.");
}

TEST_F(TgaFontTest, GlyphSpritesShowTheirCellUprightOrTurned) {
    const int g = TgaFontGlyphGet(0x889F);
    TgaFontGlyphGet(0x88A0);
    const int h = TgaFontGlyphGet(0x88A1);
    KRSPRITE* up = TgaFontGlyphSprite(g, 30, 40, 1);
    EXPECT_EQ(up->x, 30);
    EXPECT_EQ(up->y, 40);
    EXPECT_EQ((up->angle + up->angleOffset) & 0xFFFF, 0);
    EXPECT_EQ(up->flags & KRSP_DISP, 0u);  // shown by the caller once flushed
    KRSPRITE* turned = TgaFontGlyphSprite(h, 30, 40, 0);
    EXPECT_EQ(turned->x, 600);
    EXPECT_EQ(turned->y, 30);
    EXPECT_EQ(turned->mat->u, 64);
    EXPECT_EQ(turned->mat->v, 0);
    EXPECT_EQ(turned->mat->width, 22);
    EXPECT_EQ(turned->mat->tex, TgaFontPages[0].texture);
    krSpriteDestroy(up);
    krSpriteDestroy(turned);
}
}  // namespace

namespace {
// One lead-byte rule (0x81-0x9F, 0xE0-0xFB): a final lead byte ends the text without taking the
// closing zero as its trail (an exact heap buffer lets ASan see a read past it); 0xFC is a
// single-byte code.
TEST_F(TgaFontTest, TextDrawStopsAtALeadByteWithoutItsTrail) {
    auto width = [](const char* s) { return TgaFontTextDraw(0, 0, s, nullptr, 0, 256, 256); };
    std::unique_ptr<char[]> t(new char[3]{'A', '\x88', 0});
    EXPECT_EQ(width(t.get()), width("A"));
    EXPECT_EQ(width("\xFC\x40"), width("\xFC") + width("\x40"));
    EXPECT_EQ(width("\xFB\x40"), TgaFontGlyphDraw(0, nullptr, 0, 256, 0xFB40, 256));
}
}  // namespace
