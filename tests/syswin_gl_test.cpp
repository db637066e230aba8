// A message window and a system sprite with text on the live OpenGL device.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/sys/syssprite.h"
#include "src/sys/syswindow.h"
#include "src/sys/tgafonts.h"
#include "tests/render_gl.h"
#include "tests/sjis.h"
#include "win/api/font.h"
#include "win/api/sound.h"
#include "win/api/texture.h"
#include "win/src/app.h"

#include "tests/testdata.h"

namespace {
using testdata::ReadWholeFile;

int NoSound(uint32_t) { return 0; }

class SysWinGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        font = ReadWholeFile("media/cdimg/font.bin");
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        TgaFontInit();
        for (auto& w : SysWindowTable) w = SysWindow{};
        SysWindowSound = NoSound;
        SysSpriteFreeAll();
    }
    void TearDown() override {
        SysSpriteFreeAll();
        SysWindowSound = SoundPlay;
        FontBinInstall(nullptr, 0);
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)  // the glyph pages among them
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        GlDeviceTest::TearDown();
    }
    // Bright pixels (all channels above `floor`) inside a rectangle.
    int Bright(int x0, int y0, int x1, int y1, int floor = 180) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
                n += p[0] > floor && p[1] > floor && p[2] > floor;
            }
        return n;
    }
    std::vector<uint8_t> font;
};

TEST_F(SysWinGlTest, AWindowWithTextOverTheGameAndASystemSpriteWithItsTextLayer) {
    SysWindow* w = SysWindowShowText(1, Sjis("セーブしますか？").c_str(), nullptr);
    ASSERT_NE(w, nullptr);
    SysSprite* s = SysSpriteAlloc();
    s->flags = SYSSPRITE_ACTIVE;
    s->x = 240;
    s->y = 430;
    s->width = 160;
    s->height = 32;
    s->depth = 10;
    for (auto& c : s->colour) c = 0xFF000080u;
    s->textColour = 0x80808080u;
    SysSpriteSetText(0, Sjis("ポーズ").c_str(), s, 4, 4);
    Frame([] {
        krObjectDrawAll();  // the glyph sprites
        SysSpriteUpdateAll();
        SysWindowUpdateAll();
    }, [] {}, 0xFF202020u);
    SavePicture("syswin.png");
    // The body's gradient: full green at its top-left, an eighth at its bottom-right.
    ExpectPixel(86, 71, 0, 96, 0, 4);
    ExpectPixel(552, 406, 0, 12, 0, 4);
    // The borders in light grey, the picture outside untouched.
    ExpectPixel(85, 200, 200, 200, 200, 2);
    ExpectPixel(300, 70, 200, 200, 200, 2);
    ExpectPixel(60, 200, 32, 32, 32, 2);
    // The glyphs: eight characters on one line, white, in the window's middle.
    const int lineX = 82 + w->line[0].x, lineY = 67 + w->line[0].y;
    EXPECT_EQ(w->line[0].width, 8 * 18);
    EXPECT_GT(Bright(lineX, lineY, lineX + 8 * 18, lineY + 22), 80);
    EXPECT_EQ(Bright(82 + 10, 67 + 10, 82 + 100, 67 + 100), 0);  // plain body elsewhere
    // The system sprite: its blue rectangle with the light text (blended over it at the
    // glyphs' coverage) in its left part.
    ExpectPixel(396, 458, 0, 0, 128, 4);
    EXPECT_GT(Bright(244, 434, 244 + 66, 456, 120), 20);
    EXPECT_EQ(Bright(330, 434, 400, 462, 120), 0);
    SysWindowClose(w);
}
}  // namespace
