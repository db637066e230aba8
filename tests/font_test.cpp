// Fonts and the text queue: advances and line breaks, the full queue, the glyph rectangles and
// draw order on the recording device, "font.bin" lookups and checks, the LZ glyph decoder
// against the data builder's encoder, and the FPS text in a real headless run.
#include "win/api/font.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krinit.h"
#include "tests/headless_run.h"
#include "tests/testdir.h"
#include "win/api/datafile.h"
#include "tools/mkmedia/lzglyph.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/api/sidepanel.h"
#include "win/src/winmain.h"

namespace {

using Bytes = std::vector<uint8_t>;

void QueueClear() {
    gTextQueueCount = 0;
}

// ---- advances, widths and line breaks ----
TEST(TextQueue, GlyphAdvanceBySize) {
    EXPECT_EQ(GlyphAdvance('A', 0), 8);
    EXPECT_EQ(GlyphAdvance(200, 0), 8);  // size 0 is a fixed grid
    for (uint32_t size : {1u, 2u, 3u}) {
        EXPECT_GT(GlyphAdvance('W', size), 0) << size;
        EXPECT_EQ(GlyphAdvance(5, size), GlyphAdvance(' ', size)) << size;    // below 32 counts as 32
        EXPECT_EQ(GlyphAdvance(0x80, size), 0) << size;                        // no glyph: zero record
        EXPECT_EQ(GlyphAdvance('A', size | TEXT_SHADOW), GlyphAdvance('A', size)) << size;
    }
    // Any size other than 1 and 3 is the large font of page A.
    EXPECT_EQ(GlyphAdvance('m', 7), GlyphAdvance('m', 2));
    EXPECT_NE(GlyphAdvance('m', 3), 0);
}

TEST(TextQueue, PrintStringWidthsAndLineBreaks) {
    struct Case {
        uint32_t flags;
        int xScale, yScale;
        const char* text;
        int lineStep;  // expected y distance of consecutive lines
    };
    const Case cases[] = {
        {0, 4096, 4096, "A\nB", 16},
        {0, 8192, 8192, "AB\nCD", 32},
        {2, 4096, 4096, "Hello\nworld", 25},
        {1, 4096, 2048, "xy\nz", 12},
        {3 | TEXT_SHADOW, 6144, 4096, "Q\nRS", 25},
    };
    for (const Case& c : cases) {
        QueueClear();
        const int x = 100, y = 50;
        const int width = PrintString(c.xScale, x, c.flags, y, 200, 0xFF804020u, c.text, c.yScale);
        // The width of the last line only.
        const char* last = std::strrchr(c.text, '\n') + 1;
        int expect = 0;
        for (const char* p = last; *p; ++p) expect += GlyphAdvance(uint8_t(*p), c.flags) * c.xScale / 4096;
        EXPECT_EQ(width, expect) << c.text;
        // Every byte but the newline queued once, the line after the break at the start x.
        ASSERT_EQ(gTextQueueCount, int(std::strlen(c.text)) - 1) << c.text;
        const int firstOfLast = int(last - c.text) - 1;
        EXPECT_EQ(gTextQueue[firstOfLast].x, x) << c.text;
        EXPECT_EQ(gTextQueue[firstOfLast].y, y + c.lineStep) << c.text;
        EXPECT_EQ(gTextQueue[0].y, y) << c.text;
        EXPECT_EQ(gTextQueue[1].x, c.text[1] == '\n' ? x : x + GlyphAdvance(uint8_t(c.text[0]), c.flags) * c.xScale / 4096);
        EXPECT_EQ(gTextQueue[0].colour, 0xFF804020u);
        EXPECT_EQ(gTextQueue[0].depth, 200);
        EXPECT_EQ(gTextQueue[0].flags, c.flags);
        EXPECT_EQ(gTextQueue[0].inUse, 1);
        // Measure only: the same width, nothing queued.
        QueueClear();
        EXPECT_EQ(PrintString(c.xScale, x, c.flags | TEXT_MEASURE, y, 200, 0, c.text, c.yScale), width) << c.text;
        EXPECT_EQ(gTextQueueCount, 0) << c.text;
    }
    QueueClear();
}

TEST(TextQueue, AFullQueueDropsTheGlyphButKeepsItsAdvance) {
    QueueClear();
    for (int i = 0; i < TEXT_QUEUE_MAX; ++i) ASSERT_EQ(TextQueueGlyph(0, 'a', 4096, i, 0, 255, 0, 4096), 8);
    EXPECT_EQ(gTextQueueCount, 3999);
    // The 4,000th glyph: dropped silently, its advance still counted.
    EXPECT_EQ(TextQueueGlyph(0, 'b', 4096, 1, 2, 255, 0, 4096), 8);
    EXPECT_EQ(gTextQueueCount, 3999);
    EXPECT_EQ(gTextQueue[TEXT_QUEUE_MAX - 1].code, 'a');
    EXPECT_EQ(PrintString(4096, 0, 0, 0, 255, 0, "more", 4096), 32);
    EXPECT_EQ(gTextQueueCount, 3999);
    TextQueueFlush();  // no device and no font pages: nothing drawn, the queue emptied
    EXPECT_EQ(gTextQueueCount, 0);
}

TEST(TextQueue, PrintTextCutsALongTextAtItsBuffer) {
    QueueClear();
    const std::string longText(5000, 'x');
    const int width = PrintText(0, 0, "%s", longText.c_str());
    EXPECT_EQ(gTextQueueCount, TEXT_FORMAT_BUFFER - 1);
    EXPECT_EQ(width, 8 * (TEXT_FORMAT_BUFFER - 1));
    EXPECT_EQ(gTextQueue[0].depth, 255);
    EXPECT_EQ(gTextQueue[0].colour, TEXT_COLOUR_NORMAL);
    EXPECT_EQ(gTextQueue[0].xScale, 4096);
    EXPECT_EQ(gTextQueue[0].flags, 0);
    QueueClear();
}

// ---- drawing on the recording device ----
class FontDraw : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        rec = compat::RecordingOf(gD3DDevice);
        TextureTableInit();
        RenderDeviceSet(gD3DDevice);
        RenderInit();
        SidePanelInit();
        gGameScreenMode = 4;
        FontTexturesBuild();
        QueueClear();
        RenderFramePrepare();
        RenderStepPrepare(1);
        rec->Clear();
    }
    void TearDown() override {
        RenderStepEnd();
        QueueClear();
        FontTexturesRelease();
        RenderDeviceSet(nullptr);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    // The draws made from a font page.
    std::vector<const compat::RecordedDraw*> PageDraws(int page) const {
        std::vector<const compat::RecordedDraw*> out;
        IDirect3DBaseTexture8* t = TextureDeviceGet(gFontTexture[page]);
        for (const auto& d : rec->draws)
            if (d.texture == t) out.push_back(&d);
        return out;
    }
    compat::Recording* rec = nullptr;
};

TEST_F(FontDraw, PagesAreMadeAtTheirSizes) {
    const int sizes[3][2] = {{256, 512}, {256, 256}, {256, 512}};
    for (int p = 0; p < 3; ++p) {
        int w = 0, h = 0;
        ASSERT_EQ(TextureSizeGet(gFontTexture[p], &w, &h), 1) << p;
        EXPECT_EQ(w, sizes[p][0]);
        EXPECT_EQ(h, sizes[p][1]);
        EXPECT_EQ(static_cast<IDirect3DTexture8*>(TextureDeviceGet(gFontTexture[p]))->GetLevelCount(), 1u);
    }
}

TEST_F(FontDraw, SmallGlyphRectangleShadowAndDepth) {
    // "A" (65): column 1, row 2 of the small font's grid on page A.
    DrawGlyph(TEXT_SHADOW, 'A', 100, 40, 255, 0xFF808080u, 4096, 4096);
    DrawGlyph(0, 200, 10, 10, 0, 0xFF808080u, 4096, 4096);  // 128 and up: "?"
    DrawBatchFlush();
    const auto draws = PageDraws(0);
    ASSERT_EQ(draws.size(), 3u);
    // The shadow first, 2 pixels right and down, half-transparent black.
    const auto& sh = *draws[0];
    const auto& gl = *draws[1];
    EXPECT_EQ(sh.D(0, 6), 0x80000000u);
    EXPECT_EQ(gl.D(0, 6), 0xFF808080u);
    EXPECT_FLOAT_EQ(sh.F(0, 0), 102.0f);
    EXPECT_FLOAT_EQ(sh.F(0, 1), 42.0f);
    EXPECT_FLOAT_EQ(gl.F(0, 0), 100.0f);
    EXPECT_FLOAT_EQ(gl.F(0, 1), 40.0f);
    // 7 x 15 pixels from the inner part of the cell.
    EXPECT_FLOAT_EQ(gl.F(3, 0) - gl.F(0, 0), 7.0f);
    EXPECT_FLOAT_EQ(gl.F(3, 1) - gl.F(0, 1), 15.0f);
    EXPECT_NEAR(gl.F(0, 7), 34.0f / 1024.0f, 1e-6);
    EXPECT_NEAR(gl.F(3, 7), 62.0f / 1024.0f, 1e-6);
    EXPECT_NEAR(gl.F(0, 8), (64.0f + 865.0f) / 1024.0f, 1e-6);
    EXPECT_NEAR(gl.F(3, 8), (64.0f + 895.0f) / 1024.0f, 1e-6);
    // Depth 255 is nearer than depth 0.
    EXPECT_NEAR(TextDepthZ(255), -1.0f / (1.0f / 256.0f + 1.0f), 1e-6);
    EXPECT_NEAR(TextDepthZ(0), -0.5f, 1e-6);
    EXPECT_EQ(TextDepthZ(512), TextDepthZ(255));  // no division by zero out of range
    EXPECT_EQ(TextDepthZ(-7), TextDepthZ(0));
    EXPECT_LT(gl.F(0, 2), draws[2]->F(0, 2));
    // "?" (63): column 31, row 1.
    EXPECT_NEAR(draws[2]->F(0, 7), (31.0f * 32.0f + 2.0f) / 1024.0f, 1e-6);
    EXPECT_NEAR(draws[2]->F(0, 8), (32.0f + 865.0f) / 1024.0f, 1e-6);
}

TEST_F(FontDraw, LargeGlyphsUseTheirPagesAndScales) {
    const struct {
        uint32_t size;
        int page;
    } cases[] = {{1, 1}, {2, 0}, {3, 2}, {9, 0}};
    for (const auto& c : cases) {
        rec->Clear();
        DrawGlyph(c.size, 'M', 20, 30, 128, 0xFF808080u, 8192, 2048);
        DrawBatchFlush();
        const auto draws = PageDraws(c.page);
        ASSERT_EQ(draws.size(), 1u) << c.size;
        const auto& d = *draws[0];
        EXPECT_FLOAT_EQ(d.F(3, 0) - d.F(0, 0), 2.0f * float(GlyphAdvance('M', c.size))) << c.size;
        EXPECT_FLOAT_EQ(d.F(3, 1) - d.F(0, 1), 12.5f) << c.size;
        // The rectangle is as wide in texels as the advance, 25 texels high.
        const float texW = 256.0f, texH = c.page == 1 ? 256.0f : 512.0f;
        EXPECT_NEAR((d.F(3, 7) - d.F(0, 7)) * texW, float(GlyphAdvance('M', c.size)), 1e-3) << c.size;
        EXPECT_NEAR((d.F(3, 8) - d.F(0, 8)) * texH, 25.0f, 1e-3) << c.size;
    }
    // A code without a glyph draws nothing.
    rec->Clear();
    DrawGlyph(2, 0x80, 0, 0, 128, 0xFF808080u, 4096, 4096);
    DrawBatchFlush();
    EXPECT_TRUE(PageDraws(0).empty());
}

TEST_F(FontDraw, TextIsDrawnLastAndOnlyOnTheDrawStep) {
    // A skipped step: its text stays queued and nothing is drawn.
    RenderStepEnd();
    RenderStepPrepare(0);
    PrintString(4096, 10, 0, 10, 255, 0xFF808080u, "ab", 4096);
    DrawFrameOutput();
    RenderStepEnd();
    EXPECT_EQ(gTextQueueCount, 2);
    EXPECT_TRUE(PageDraws(0).empty());
    // The draw step: an overlay packet, then both steps' text after it.
    RenderStepPrepare(1);
    rec->Clear();
    PrintString(4096, 10, 0, 30, 255, 0xFF808080u, "c", 4096);
    gPacketOverlayWord = PACKET_OVERLAY;
    PacketColVertex v[4] = {{0, 0, 0.5f, 0xFF00FF00u}, {8, 0, 0.5f, 0xFF00FF00u}, {0, 8, 0.5f, 0xFF00FF00u},
                            {8, 8, 0.5f, 0xFF00FF00u}};
    gPacketLinkMode = 1;
    PacketStrip2DColour(4, v);
    gPacketOverlayWord = 0;
    DrawFrameOutput();
    EXPECT_EQ(gTextQueueCount, 0);
    ASSERT_EQ(PageDraws(0).size(), 3u);
    size_t overlayAt = rec->draws.size(), firstText = rec->draws.size();
    IDirect3DBaseTexture8* pageA = TextureDeviceGet(gFontTexture[0]);
    for (size_t i = 0; i < rec->draws.size(); ++i) {
        if (rec->draws[i].texture == nullptr && overlayAt == rec->draws.size())
            overlayAt = i;
        if (rec->draws[i].texture == pageA && firstText == rec->draws.size()) firstText = i;
    }
    ASSERT_LT(overlayAt, rec->draws.size());
    EXPECT_LT(overlayAt, firstText);
    // Queue order: "a", "b" of the skipped step, then "c".
    const auto draws = PageDraws(0);
    EXPECT_FLOAT_EQ(draws[0]->F(0, 1), 10.0f);
    EXPECT_FLOAT_EQ(draws[1]->F(0, 0), 18.0f);
    EXPECT_FLOAT_EQ(draws[2]->F(0, 1), 30.0f);
}

TEST_F(FontDraw, DebugOverlayPrintsTheFrameRateOnTheDrawStepWithFps) {
    const int savedShow = gShowFps, savedStep = gDrawStep;
    const float savedFps = gFps;
    gFps = 59.94f;
    gShowFps = 0;
    gDrawStep = 1;
    DebugOverlay();
    EXPECT_EQ(gTextQueueCount, 0);
    gShowFps = 1;
    gDrawStep = 0;
    DebugOverlay();
    EXPECT_EQ(gTextQueueCount, 0);
    gDrawStep = 1;
    DebugOverlay();
    ASSERT_EQ(gTextQueueCount, 9);  // "59.94 FPS"
    const char* expect = "59.94 FPS";
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(gTextQueue[i].code, uint8_t(expect[i]));
        EXPECT_EQ(gTextQueue[i].x, 544 + 8 * i);
        EXPECT_EQ(gTextQueue[i].y, 4);
    }
    gShowFps = savedShow;
    gDrawStep = savedStep;
    gFps = savedFps;
}

// ---- font.bin ----
// A 200-byte glyph bitmap of its own for each code.
Bytes Pattern(uint32_t code) {
    Bytes b(FONT_GLYPH_BYTES);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t((code * 7 + i * (code & 0xF ? code & 0xF : 3)) ^ (i / 10));
    return b;
}

void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A font.bin image of the given runs {first, count}, every code with its Pattern.
Bytes FontBin(const std::vector<std::pair<uint32_t, uint32_t>>& runs) {
    Bytes head = {'F', 'O', 'N', 'T', 0, 0};
    Put16(head, uint32_t(runs.size()));
    std::vector<Bytes> datas;
    for (auto [first, count] : runs) {
        Bytes table, body;
        for (uint32_t k = 0; k < count; ++k) {
            Put16(table, 2 * count + uint32_t(body.size()));
            const Bytes z = mkmedia::LzGlyphEncode(Pattern(first + k));
            body.insert(body.end(), z.begin(), z.end());
        }
        table.insert(table.end(), body.begin(), body.end());
        datas.push_back(table);
    }
    uint32_t at = uint32_t(8 + 8 * runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        Put16(head, runs[i].first);
        Put16(head, runs[i].second);
        Put32(head, at);
        at += uint32_t(datas[i].size());
    }
    for (const Bytes& d : datas) head.insert(head.end(), d.begin(), d.end());
    return head;
}

class FontBinTest : public testing::Test {
protected:
    void TearDown() override { FontBinInstall(nullptr, 0); }
    static Bytes Glyph(uint32_t code, int* width) {
        Bytes out(FONT_GLYPH_BYTES, 0xEE);
        *width = FontGlyphGet(code, out.data());
        return out;
    }
};

TEST_F(FontBinTest, BinarySearchFindsEveryCodeAndFallsBackForMissingOnes) {
    const std::vector<std::pair<uint32_t, uint32_t>> runs = {
        {0x20, 95}, {0x141, 3}, {0x8140, 20}, {0x81A1, 1}, {0x889F, 50}, {0x9000, 2}, {0xEA9F, 6}};
    const Bytes image = FontBin(runs);
    ASSERT_TRUE(FontBinInstall(image.data(), uint32_t(image.size())));
    int width = 0;
    for (auto [first, count] : runs)
        for (uint32_t c = first; c < first + count; ++c) {
            EXPECT_EQ(Glyph(c, &width), Pattern(c)) << std::hex << c;
            if (c >= 0x400) {
                EXPECT_EQ(width, 22);
            }
        }
    // Missing codes below, between and above every range: the fallback's glyph.
    for (uint32_t c : {0x10u, 0x7Fu, 0x140u, 0x144u, 0x8154u, 0x81A0u, 0x81A2u, 0x9002u, 0xEAA5u, 0xFFFFu}) {
        EXPECT_EQ(Glyph(c, &width), Pattern(FONT_FALLBACK_CODE)) << std::hex << c;
    }
    // Widths: 22 full width, 11 half width of size 0, the large font's advance + 2 for sizes 1-3.
    Glyph(0x41, &width);
    EXPECT_EQ(width, 11);
    Glyph(0x141, &width);
    EXPECT_EQ(width, GlyphAdvance('A', 1) + 2);
    Glyph(0x341, &width);
    EXPECT_EQ(width, GlyphAdvance('A', 3) + 2);
    Glyph(0x9999, &width);
    EXPECT_EQ(width, 22);
}

TEST_F(FontBinTest, AMissingFallbackGivesABlankGlyphAndTheSearchEnds) {
    const Bytes image = FontBin({{0x41, 2}, {0x8260, 3}});
    ASSERT_TRUE(FontBinInstall(image.data(), uint32_t(image.size())));
    int width = 0;
    EXPECT_EQ(Glyph(0x8261, &width), Pattern(0x8261));
    EXPECT_EQ(Glyph(0x8300, &width), Bytes(FONT_GLYPH_BYTES, 0));
    EXPECT_EQ(width, 22);
    const Bytes none = FontBin({});
    ASSERT_TRUE(FontBinInstall(none.data(), uint32_t(none.size())));
    EXPECT_EQ(Glyph(0x41, &width), Bytes(FONT_GLYPH_BYTES, 0));
    EXPECT_EQ(width, 11);
}

TEST_F(FontBinTest, DamagedFilesAreRefusedWithoutReadingOutside) {
    const Bytes good = FontBin({{0x41, 2}, {0x81A1, 1}});
    auto withU16 = [&](size_t at, uint32_t v) {
        Bytes b = good;
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    auto withU32 = [&](size_t at, uint32_t v) {
        Bytes b = withU16(at, v & 0xFFFF);
        b[at + 2] = uint8_t(v >> 16);
        b[at + 3] = uint8_t(v >> 24);
        return b;
    };
    const uint32_t range1Data = uint32_t(good[20] | good[21] << 8 | good[22] << 16 | good[23] << 24);
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 7)},
        {"range table past the end", Bytes(good.begin(), good.begin() + 20)},
        {"range count too large", withU16(6, 500)},
        {"range data outside", withU32(12, uint32_t(good.size()) + 10)},
        {"range offset table past the end", withU32(20, uint32_t(good.size()) - 1)},
        {"glyph offset past the end", withU16(range1Data, 0xFFF0)},
        {"ranges out of order", withU16(16, 0x30)},
        {"ranges overlap", withU16(16, 0x42)},
        {"range beyond the code space", withU16(18, 0xFFFF)},
    };
    for (const auto& c : cases) {
        const unsigned before = krAssertCount;
        // An exact-size copy on the heap, so a read past its end would be caught.
        std::vector<uint8_t> exact(c.image);
        EXPECT_FALSE(FontBinInstall(exact.data(), uint32_t(exact.size()))) << c.what;
        EXPECT_EQ(krAssertCount, before + 1) << c.what;
        int width = 0;
        EXPECT_EQ(Glyph(0x41, &width), Bytes(FONT_GLYPH_BYTES, 0)) << c.what;
    }
    // A glyph whose stream is cut by the end of the file: what it decoded, the rest blank.
    Bytes cut = good;
    cut.resize(cut.size() - 4);
    ASSERT_TRUE(FontBinInstall(cut.data(), uint32_t(cut.size())));
    const unsigned before = krAssertCount;
    int width = 0;
    const Bytes g = Glyph(0x81A1, &width);
    EXPECT_EQ(krAssertCount, before + 1);
    EXPECT_EQ(g.size(), size_t(FONT_GLYPH_BYTES));
    EXPECT_EQ(Glyph(0x41, &width), Pattern(0x41));  // the others still decode
}

TEST_F(FontBinTest, TheGeneratedFileHoldsTheGameCharacters) {
    FILE* f = std::fopen("media/cdimg/font.bin", "rb");
    ASSERT_NE(f, nullptr);
    Bytes image;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) image.insert(image.end(), buf, buf + n);
    std::fclose(f);
    ASSERT_TRUE(FontBinInstall(image.data(), uint32_t(image.size())));
    const unsigned before = krAssertCount;
    int width = 0;
    // The fallback, a level-1 kanji, kana, the one level-2 kanji the texts use, ASCII in
    // every size and half-width katakana: each decodes to a non-blank glyph of its own.
    const uint32_t codes[] = {0x81A1, 0x889F, 0x82A0, 0x8341, 0xE29E /* 筐 */, 0x41, 0x141, 0x241, 0x341, 0xB1};
    std::vector<Bytes> seen;
    for (uint32_t c : codes) {
        const Bytes g = Glyph(c, &width);
        EXPECT_NE(g, Bytes(FONT_GLYPH_BYTES, 0)) << std::hex << c;
        for (const Bytes& s : seen) EXPECT_NE(g, s) << std::hex << c;
        seen.push_back(g);
    }
    EXPECT_EQ(krAssertCount, before);
    // A code the file lacks (a level-2 kanji the texts do not use) draws as the fallback.
    EXPECT_EQ(Glyph(0xE040, &width), Glyph(0x81A1, &width));
}

TEST(CommonData, GameStartLoadsTheArchiveAndTheGlyphFile) {
    krSystemKorunInit();
    CommonDataLoad();
    EXPECT_GE(gCommonArchive, 0);
    uint8_t g[FONT_GLYPH_BYTES];
    EXPECT_EQ(FontGlyphGet(0x81A1, g), 22);
    EXPECT_NE(Bytes(g, g + FONT_GLYPH_BYTES), Bytes(FONT_GLYPH_BYTES, 0));
    FontBinInstall(nullptr, 0);
}

// A glyph file that is missing or empty at game start is a data file that cannot be read: the
// read-error screen (named on stderr) until it is in place, then the game goes on with it.
struct FontBinLate {
    static int frames;
    static void Present() { ++frames; }
    static uint32_t Pressed() {
        if (frames == 70) std::filesystem::copy_file(std::string(VK_BUILD_DIR) + "/media/cdimg/font.bin",
                                                     "media/cdimg/font.bin",
                                                     std::filesystem::copy_options::overwrite_existing);
        return frames >= 70 ? 0x10 : 0;
    }
};
int FontBinLate::frames = 0;

TEST(CommonData, AMissingOrEmptyGlyphFileWaitsBehindTheReadErrorScreen) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        TestDir dir;
        std::filesystem::create_directories("media/cdimg");
        std::filesystem::copy_file(std::string(VK_BUILD_DIR) + "/media/cdimg/cs_common.kar", "media/cdimg/cs_common.kar");
        if (empty) TestDir::Write("media/cdimg/font.bin", std::string());
        FontBinLate::frames = 0;
        const ReadErrorHooks hooks{FontBinLate::Present, FontBinLate::Pressed};
        ReadErrorSetHooks(&hooks);
        krSystemKorunInit();
        testing::internal::CaptureStderr();
        CommonDataLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        ReadErrorSetHooks(nullptr);
        EXPECT_GE(FontBinLate::frames, 70);
        EXPECT_NE(err.find("media/cdimg/font.bin"), std::string::npos) << err;
        uint8_t g[FONT_GLYPH_BYTES];
        EXPECT_EQ(FontGlyphGet(0x81A1, g), 22);
        EXPECT_NE(Bytes(g, g + FONT_GLYPH_BYTES), Bytes(FONT_GLYPH_BYTES, 0));
        FontBinInstall(nullptr, 0);
    }
}

// ---- the LZ glyph decoder against the encoder ----
Bytes Decode(const Bytes& stream, size_t outSize, int32_t* count) {
    // Exact-size heap copies, so any access outside is caught.
    std::vector<uint8_t> in(stream);
    std::vector<uint8_t> out(outSize);
    *count = DecodeLzGlyph(in.data(), in.size(), out.data(), out.size());
    return out;
}

TEST(LzGlyph, RoundTripsThroughTheEncoder) {
    std::vector<std::pair<const char*, Bytes>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0x42}});
    cases.push_back({"blank glyph", Bytes(FONT_GLYPH_BYTES, 0)});
    cases.push_back({"glyph pattern", Pattern(0x889F)});
    Bytes run(1000, 0x11);
    cases.push_back({"long run (length byte form)", run});
    Bytes period3;
    for (int i = 0; i < 50; ++i) period3.push_back(uint8_t("abc"[i % 3]));
    cases.push_back({"overlapping short match", period3});
    Bytes noise;
    uint32_t s = 12345;
    for (int i = 0; i < 600; ++i) noise.push_back(uint8_t((s = s * 1103515245u + 12345u) >> 24));
    cases.push_back({"no matches", noise});
    Bytes far = noise;  // the same 600 bytes again 4,000 bytes on: matches up to 4,096 back
    far.resize(4000, 0x5A);
    far.insert(far.end(), noise.begin(), noise.end());
    cases.push_back({"distant matches", far});
    Bytes mixed;
    for (int i = 0; i < 300; ++i) {
        mixed.push_back(uint8_t(i % 7));
        if (i % 5 == 0) mixed.insert(mixed.end(), size_t(i % 23), uint8_t(i));
    }
    cases.push_back({"mixed lengths", mixed});
    for (const auto& [what, data] : cases) {
        const Bytes z = mkmedia::LzGlyphEncode(data);
        int32_t n = 0;
        const Bytes out = Decode(z, data.size(), &n);
        EXPECT_EQ(n, int32_t(data.size())) << what;
        EXPECT_EQ(out, data) << what;
    }
    EXPECT_LT(mkmedia::LzGlyphEncode(run).size(), 20u);
}

TEST(LzGlyph, DecodesTheDocumentedStream) {
    // Seven literals, then a short match whose second flag comes from a new flag byte
    // (read in the middle of the token), then the end code from the same flag byte.
    const Bytes stream = {0x7F, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x01, 0x39, 0x00, 0x00, 0x00};
    int32_t n = 0;
    const Bytes out = Decode(stream, 16, &n);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 9), "abcdefgab");
    // A long match with a length nibble (3-17) and one with a length byte (3-257).
    // A literal, a long match with a length nibble (15: 17 bytes, distance 4096 - 0xFFF = 1),
    // one with a length byte (8: 10 bytes), then the end code.
    Bytes expect(1 + 17 + 10, 'x');
    const Bytes got = Decode({0x01, 'x', 0xFF, 0xFF, 0x0F, 0xFF, 0x08, 0x00, 0x00, 0x00}, 64, &n);
    ASSERT_EQ(n, 28);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 28), expect);
}

TEST(LzGlyph, DamagedStreamsStopInsideTheirBuffers) {
    const Bytes data = Pattern(0x9000);
    const Bytes z = mkmedia::LzGlyphEncode(data);
    const unsigned before = krAssertCount;
    // Every cut of the stream ends before the end code.
    for (size_t len = 0; len < z.size(); ++len) {
        int32_t n = 0;
        Decode(Bytes(z.begin(), z.begin() + long(len)), data.size(), &n);
        EXPECT_EQ(n, -1) << len;
    }
    EXPECT_EQ(krAssertCount, before + z.size());
    int32_t n = 0;
    // Output room short by one byte.
    Decode(z, data.size() - 1, &n);
    EXPECT_EQ(n, -1);
    // A match reaching before the output's start.
    Decode({0x01, 'a', 0x3E, 0x00, 0x00, 0x00}, 16, &n);  // literal, short match 2 back
    EXPECT_EQ(n, -1);
    Decode({0x00, 0x30, 0xFF}, 16, &n);  // long match 1 back with nothing written
    EXPECT_EQ(n, -1);
    // No room for a literal.
    Decode({0x01, 'a', 0x00, 0x00, 0x00}, 0, &n);
    EXPECT_EQ(n, -1);
}

}  // namespace
