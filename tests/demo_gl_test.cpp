// A story window on the live OpenGL device: the opening script of character 1 with its face,
// the green frame and two lines of Japanese text, drawn mid key wait and written as a picture
// (VK_PICTURE_DIR); the demo is then skipped with START.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/sys/tgafonts.h"
#include "tests/jikislot_util.h"
#include "tests/render_gl.h"
#include "tests/sjis.h"
#include "tests/testdata.h"
#include "win/api/packet.h"
#include "win/src/app.h"
#include "win/api/font.h"
#include "win/api/texture.h"

namespace {

class DemoGlTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        gD3DDevice = dev;
        TextureTableInit();
        krSystemKorunInit();
        krMatrixStackInit();
        font = testdata::ReadWholeFile("media/cdimg/font.bin");
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        EffectObject = nullptr;
        EffectInit();
        TgaFontInit();
        TgaFontClear();
        DemoMarkSprite = nullptr;
        TitleArchiveSlot = -1;
        JikiSlotChoiceSet(0, {1, 1, 0});
        JikiSlotChoiceSet(1, {0, 128, 0});
        CreditRecords[0].entryState = ENTRY_PLAY;
        CreditRecords[1].entryState = ENTRY_NONE;
        std::memset(krPad, 0, sizeof krPad);
        self = this;
    }
    void TearDown() override {
        EffectSceneSweep();
        JikiSlotChoiceSet(0, {0, 128, 0});
        CreditRecords[0].entryState = ENTRY_NONE;
        FontBinInstall(nullptr, 0);
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice = nullptr;
        self = nullptr;
        GlDeviceTest::TearDown();
    }
    static void StoryFrame() {
        DemoGlTest& t = *self;
        ++t.frames;
        EffectUpdateMasked(0);
        if (t.frames == t.shotFrame) {
            t.Frame([] {
                krObjectDrawAll();
                EffectObjectDraw(nullptr, nullptr);
            });
            t.shot = true;
        } else {
            PacketBufferReset(1);
            EffectObjectDraw(nullptr, nullptr);
        }
        krPad[0].trigger = t.frames == t.shotFrame + 1 ? 0x80u : 0u;
    }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(&pixels[(size_t(y) * 640 + size_t(x)) * 4]);
        return n;
    }
    static DemoGlTest* self;
    std::vector<uint8_t> font;
    int frames = 0, shotFrame = 120;
    bool shot = false;
};
DemoGlTest* DemoGlTest::self = nullptr;

TEST_F(DemoGlTest, AStoryWindowWithItsFaceFrameAndJapaneseText) {
    const int face = krFileArchiveLoad("face_vn1.kar");
    ASSERT_GE(face, 0);
    DemoKind = 0;
    DemoLoadKind = 0;
    // A script as the media builder writes it: face, two lines, key wait, close.
    std::vector<uint8_t> s;
    auto w = [&](uint16_t v) {
        s.push_back(uint8_t(v));
        s.push_back(uint8_t(v >> 8));
    };
    auto text = [&](const std::string& utf8) {
        const std::string sj = Sjis(utf8);
        std::vector<uint8_t> codes;
        for (size_t i = 0; i < sj.size(); ++i) {
            const uint8_t b = uint8_t(sj[i]);
            if (SjisLeadByte(b)) {
                codes.push_back(b);
                codes.push_back(uint8_t(sj[++i]));
            } else {
                codes.push_back(0);
                codes.push_back(b);
            }
        }
        w(SC_TEXT);
        w(uint16_t(codes.size()));
        s.insert(s.end(), codes.begin(), codes.end());
    };
    w(SC_FACEOPEN), w(2), w(1);
    text("ステージ１　出撃");
    text("ノヴィ：一人でも行くぞ！");
    w(SC_KEY), w(SC_WINCLOSE), w(SC_END);
    DemoScriptRun(s.data(), int32_t(s.size()), 1, StoryFrame);
    ASSERT_TRUE(shot);
    SavePicture("demo_window.png");
    // The frame's body: its gradient runs along the turned window's line, from (41, 129, 107)
    // at the line start (screen top) to (0, 60, 29) at its end.
    ExpectPixel(100, 2, 41, 129, 107, 8);
    ExpectPixel(100, 477, 0, 60, 29, 8);
    // Two lines of white glyphs in the body, turned, from the screen's top; none further on.
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(Count(98, 30, 122, 200, white), 80);   // the first line
    EXPECT_GT(Count(74, 30, 98, 270, white), 120);   // the second, longer line
    EXPECT_EQ(Count(70, 300, 124, 470, white), 0);
    // The face slid in to its place beside the window: the skin of its face and, below it, the
    // blue of the character's flight suit.
    ExpectPixel(330, 240, 0xF6, 0xD2, 0xB4, 8);
    ExpectPixel(200, 240, 0x42, 0x7D, 0xC8, 12);
    EXPECT_EQ(frames, shotFrame + 1 + 2);  // skipped right after the picture
    krFileArchiveFree(face);
}
}  // namespace
