// System message windows: the table, text layout and line breaks, centring, the frame, the
// choice loop through the pad words, and the glyph cache behind them.
#include "src/sys/syswindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "src/korun/krinit.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/sys/tgafonts.h"
#include "tests/sjis.h"
#include "win/api/font.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/sound.h"
#include "win/src/frame.h"
#include "win/src/ttpad.h"

#include "tests/testdata.h"

namespace {
// Backing memory for the coroutine stacks, lent to gGameStackBase only when that is still null. It
// is static because the contexts started on it never return and so must not lie on a test's own
// stack.
alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];
std::vector<uint32_t> gSounds;
int RecordSound(uint32_t id) {
    gSounds.push_back(id);
    return 0;
}

using testdata::ReadWholeFile;

// Counting starts at krSpriteHead.next, so the list head itself is not a sprite and an empty list
// gives 0.
int SpriteCount() {
    int n = 0;
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) ++n;
    return n;
}

// The table entries are overwritten, not closed, so this does not hand back sprites that a window
// still holds. A test that goes on to count sprites closes its windows first. The sound hook is
// put in place here too, which is why each fixture's TearDown sets SoundPlay again.
void ResetWindows() {
    for (auto& w : SysWindowTable) w = SysWindow{};
    SysWindowShown = nullptr;
    gSounds.clear();
    SysWindowSound = RecordSound;
}

// The engine started, the glyph file installed and the glyph pages made (no device: the page
// textures exist without device textures).
class SysWindowTest : public testing::Test {
protected:
    // The order matters: the engine starts first, the glyph file is installed next, and only then
    // are the glyph pages made and emptied. The last call gives the frame test an empty packet
    // list to begin with.
    void SetUp() override {
        krSystemKorunInit();
        font = ReadWholeFile("media/cdimg/font.bin");
        ASSERT_TRUE(FontBinInstall(font.data(), uint32_t(font.size())));
        TgaFontInit();
        TgaFontClear();
        ResetWindows();
        RenderDeviceSet(nullptr);
        PacketBufferReset(1);
    }
    void TearDown() override {
        FontBinInstall(nullptr, 0);
        SysWindowSound = SoundPlay;
    }
    // The glyph file's bytes stay in the fixture until TearDown has uninstalled them, so they live
    // at least as long as the installation.
    std::vector<uint8_t> font;
};

TEST_F(SysWindowTest, SixteenWindowsOpenWithTheirDefaultsAndClosedOnesAreReused) {
    SysWindow* first = SysWindowOpen(10, 20, 200, 100, 20);
    ASSERT_EQ(first, &SysWindowTable[0]);
    EXPECT_EQ(first->colour, 7);
    // These defaults show up again in the frame test: green 96 is the 0x60 of the body's first
    // corner, and 200 is the 0xC8 of the grey borders.
    EXPECT_EQ(first->body[1], 96);
    EXPECT_EQ(first->border[0], 200);
    EXPECT_EQ(first->frame, SysWindowFrameDraw);
    EXPECT_EQ(first->frameOn, 1);
    for (int i = 1; i < SYSWINDOW_COUNT; ++i) EXPECT_EQ(SysWindowOpen(0, 0, 8, 8, 20), &SysWindowTable[i]);
    EXPECT_EQ(gSounds, std::vector<uint32_t>(SYSWINDOW_COUNT, SYSWIN_SE_OPEN));
    EXPECT_EQ(SysWindowOpen(0, 0, 8, 8, 20), nullptr);
    EXPECT_EQ(gSounds.size(), size_t(SYSWINDOW_COUNT));  // no effect for a window not opened
    // All sixteen entries are taken, so closing entry 5 makes it the only free one and the next
    // open has to return it.
    SysWindowClose(&SysWindowTable[5]);
    EXPECT_EQ(SysWindowTable[5].inUse, 0);
    EXPECT_EQ(SysWindowOpen(1, 2, 3, 4, 5), &SysWindowTable[5]);
}

// At size 18 a single-byte character is 9 wide and a double-byte one 18. A space adds its 9 but
// makes no glyph, so "A B" is 27 wide with two glyphs. Byte 7 marks a choice and byte 3 takes a
// hex digit as the colour, so 'c' gives 12. The literals are split after such bytes because a
// following A, B or c would otherwise be read as part of the hex escape.
TEST_F(SysWindowTest, LayoutCountsGlyphsWidthsChoicesLinesAndColours) {
    const std::string hai = Sjis("はい");
    struct Case {
        std::string text;
        int result, glyphs, lines, width, choices, colour;  // width: of the last line
    } cases[] = {
        {"AB", 0, 2, 0, 18, 0, 7},
        {hai, 0, 2, 0, 36, 0, 7},
        {"A B", 0, 2, 0, 27, 0, 7},
        {"\x07" "A\x07" "B", 0, 2, 0, 18, 2, 7},
        {std::string(17, '\x07'), 0, 0, 0, 0, 16, 7},     // the 17th mark is ignored
        {"A\nBC", 0, 3, 1, 18, 0, 7},
        {"\x03" "cA", 0, 1, 0, 9, 0, 12},
        {"\x03" "zA", 0, 1, 0, 9, 0, 7},                  // not a digit: no change
        {"\x03", 0, 0, 0, 0, 0, 7},                       // nothing after the code
        {"A\x82", 0, 1, 0, 9, 0, 7},                      // a lead byte without its trail
        {"\x01\x1f" "A", 0, 1, 0, 9, 0, 7},               // other control bytes are passed over
        {std::string(31, '\n'), 0, 0, 31, 0, 0, 7},
        {std::string(32, '\n') + "A", -1, 0, 31, 0, 0, 7},  // a 33rd line stops the layout
    };
    for (const Case& c : cases) {
        ResetWindows();
        // A new window for each case brings the colour back to 7 and the counts to 0, so a colour
        // code in one row cannot leak into the next.
        SysWindow* w = SysWindowOpen(0, 0, 300, 200, 20);
        EXPECT_EQ(SysWindowLayoutText(-1, -1, w, c.text.c_str(), 18), c.result) << c.text.size();
        EXPECT_EQ(w->glyphCount, c.glyphs) << c.text.size();
        EXPECT_EQ(w->lineIndex, c.lines) << c.text.size();
        // The width is read through lineIndex, so "A\nBC" gives the 18 of "BC" and not the 9 of
        // its first line. After 32 line feeds the index stays at 31, the last valid line.
        EXPECT_EQ(w->line[w->lineIndex].width, c.width) << c.text.size();
        EXPECT_EQ(w->choiceCount, c.choices) << c.text.size();
        EXPECT_EQ(w->colour, c.colour) << c.text.size();
        SysWindowClose(w);
    }
    // Each window was closed in the loop, so a count of zero shows that closing also frees the
    // glyph sprites.
    EXPECT_EQ(SpriteCount(), 0);
}

TEST_F(SysWindowTest, LinesChoicesAndGlyphSpritesArePlacedThenCentred) {
    SysWindow* w = SysWindowOpen(10, 20, 200, 100, 20);
    ASSERT_EQ(SysWindowLayoutText(30, 40, w, "\x07" "AB\n\x07" "CDEF", 20), 0);
    EXPECT_EQ(w->line[0].x, 30);
    EXPECT_EQ(w->line[1].y, 64);
    EXPECT_EQ(w->choice[1].line, 1);
    EXPECT_EQ(w->glyph[2].line, 1);
    ASSERT_NE(w->glyph[1].sprite, nullptr);
    // Window x, line x and the 10 taken by the 'A' before it add up to 50: lines are stored
    // relative to the window, sprites in screen coordinates.
    EXPECT_EQ(w->glyph[1].sprite->x, 10 + 30 + 10);
    EXPECT_EQ(w->glyph[1].sprite->y, 20 + 40);
    // The glyphs use 258 where the frame test has 256 for the borders and 255 for the body. With
    // 20 subtracted this gives 1.9297, 1.9219 and 1.9180, so text, border and body of one window
    // never share a depth.
    EXPECT_FLOAT_EQ(w->glyph[1].sprite->z, (258 - 20) / 256.0f + 1.0f);
    EXPECT_EQ(w->glyph[1].sprite->flags & (KRSP_OVERLAY | KRSP_DISP), KRSP_OVERLAY | KRSP_DISP);
    EXPECT_EQ(w->glyph[1].sprite->angle + w->glyph[1].sprite->angleOffset, 0x10000);  // upright
    // A new position while the current line holds text starts a new line there.
    ASSERT_EQ(SysWindowLayoutText(0, 0, w, "", 20), 0);
    EXPECT_EQ(w->lineIndex, 2);
    EXPECT_EQ(w->line[2].width, 0);

    ResetWindows();
    SysWindowClose(w);
    w = SysWindowOpen(10, 20, 200, 100, 20);
    SysWindowLayoutText(-1, -1, w, "AB\nCDEF", 20);
    SysWindowCenterText(w);
    // "AB" is 2 x 10 = 20 wide, so it starts at (200 - 20) / 2 = 90. "CDEF" is 40 wide and starts
    // at 80. Each line is centred by its own width, while the block is centred vertically as a
    // whole.
    EXPECT_EQ(w->line[0].x, 90);
    EXPECT_EQ(w->line[0].y, 38);  // (100 - 1 x 24) / 2
    EXPECT_EQ(w->line[1].x, 80);
    EXPECT_EQ(w->line[1].y, 62);
    EXPECT_EQ(w->glyph[3].sprite->x, 10 + 80 + 10);
    EXPECT_EQ(w->glyph[3].sprite->y, 20 + 62);
}

TEST_F(SysWindowTest, ClearingGivesTheSpritesAndTheGlyphCellsBack) {
    SysWindow* w = SysWindowOpen(0, 0, 300, 200, 20);
    // Three characters make three sprites but fill only two cells, since the first two are the
    // same. The choice mark makes no sprite.
    SysWindowLayoutText(-1, -1, w, ("\x07" + Sjis("ああい")).c_str(), 18);
    EXPECT_EQ(SpriteCount(), 3);
    EXPECT_EQ(TgaFontPageCount, 1);
    EXPECT_EQ(TgaFontPages[0].cell[0].uses, 2);  // the same character shares its cell
    EXPECT_EQ(TgaFontPages[0].cell[1].uses, 1);
    // Clearing has to lower the use count once for each glyph: cell 0 goes from 2 to 0, not to 1.
    // A count left above zero would keep the cell from being taken again.
    SysWindowClear(w);
    EXPECT_EQ(SpriteCount(), 0);
    EXPECT_EQ(TgaFontPages[0].cell[0].uses, 0);
    EXPECT_EQ(TgaFontPages[0].cell[1].uses, 0);
    EXPECT_EQ(w->glyphCount, 0);
    EXPECT_EQ(w->choiceCount, 0);
    EXPECT_EQ(w->lineIndex, 0);
    EXPECT_EQ(w->inUse, 1);  // clearing does not close
    // The freed cells are taken again before a new page.
    SysWindowLayoutText(-1, -1, w, Sjis("う").c_str(), 18);
    EXPECT_EQ(TgaFontPageCount, 1);
    // 0x82A4 is the Shift-JIS code of the new character. It sits in cell 0, which held another
    // character until the clear brought its count to zero.
    EXPECT_EQ(TgaFontPages[0].cell[0].code, 0x82A4);
}

TEST_F(SysWindowTest, ShowTextOpensACentredWindowWithBothTexts) {
    SysWindow* w = SysWindowShowText(1, "AB", "CD");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SysWindowShown, w);
    EXPECT_EQ(w->x, 82);
    EXPECT_EQ(w->width, 475);
    EXPECT_EQ(w->glyphCount, 4);
    // Four characters of 9 make 36 on one line, so centring is done over both texts together. The
    // start is (475 - 36) / 2 = 219, with the half dropped.
    EXPECT_EQ(w->line[0].width, 36);  // the second text goes on at the current position
    EXPECT_EQ(w->line[0].x, (475 - 36) / 2);
    SysWindow* small = SysWindowShowText(0, "A", nullptr);
    EXPECT_EQ(small->x, 280);
    EXPECT_EQ(small->height, 32);
    EXPECT_EQ(SysWindowShown, small);
}

TEST_F(SysWindowTest, TheFrameIsAGradientBodyAndFourBordersInTheOverlay) {
    // The last argument of the open call goes into the depth of all five rectangles. At 3 the
    // packets also carry the depth-off flag, at 20 they do not.
    struct Case { int size; bool depthOff; } cases[] = {{20, false}, {3, true}};
    for (const Case& c : cases) {
        ResetWindows();
        PacketBufferReset(1);
        SysWindow* w = SysWindowOpen(100, 50, 200, 80, c.size);
        SysWindowUpdateAll();
        // The frame switches overlay and depth-off on for its own packets. Both words must be 0
        // again afterwards, or whatever is drawn next would inherit them.
        EXPECT_EQ(gPacketOverlayWord, 0u);
        EXPECT_EQ(gPacketDepthOffWord, 0u);
        std::vector<const Packet*> ps;
        // Inserting at the front reverses the bucket's list, so that ps[0] is the body and the
        // borders follow in the order of the table below.
        for (const Packet* p = OrderingTableBucket(OT_BUCKETS); p; p = p->next) ps.insert(ps.begin(), p);
        ASSERT_EQ(ps.size(), 5u);
        // The borders are 2 thick and lie 2 inside the window. They are 200 - 6 = 194 and 80 - 6 =
        // 74 long, and the far ones start at 100 + 200 - 4 = 296 and 50 + 80 - 4 = 126. Each
        // begins where its neighbour ends, so no corner is covered twice. The body's green falls
        // from 0x60 through 0x30 to 0x0C, an eighth.
        struct Rect { float x, y, w, h; uint32_t c[4]; float depth; } want[5] = {
            {100, 50, 200, 80, {0xFF006000u, 0xFF003000u, 0xFF003000u, 0xFF000C00u}, (255.0f - c.size) / 256 + 1},
            {102, 52, 194, 2, {0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u}, (256.0f - c.size) / 256 + 1},
            {296, 52, 2, 74, {0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u}, (256.0f - c.size) / 256 + 1},
            {104, 126, 194, 2, {0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u}, (256.0f - c.size) / 256 + 1},
            {102, 54, 2, 74, {0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u, 0xFFC8C8C8u}, (256.0f - c.size) / 256 + 1},
        };
        for (int i = 0; i < 5; ++i) {
            const Packet* p = ps[size_t(i)];
            // The vertices lie directly behind the packet header. Vertex 3 is the corner opposite
            // vertex 0, so these two are enough to check position and size.
            const auto* v = reinterpret_cast<const PacketVertex*>(reinterpret_cast<const uint8_t*>(p) + sizeof(Packet));
            ASSERT_EQ(p->count, 4u);
            EXPECT_NE(p->flags & PACKET_OVERLAY, 0u);
            EXPECT_EQ((p->flags & PACKET_DEPTHOFF) != 0, c.depthOff) << c.size;
            EXPECT_EQ(p->texture, -1);
            EXPECT_FLOAT_EQ(v[0].x, want[i].x) << i;
            EXPECT_FLOAT_EQ(v[0].y, want[i].y) << i;
            EXPECT_FLOAT_EQ(v[3].x, want[i].x + want[i].w) << i;
            EXPECT_FLOAT_EQ(v[3].y, want[i].y + want[i].h) << i;
            // The packet holds the negative reciprocal of the depth. For the body at 20 that is -1
            // / 1.918, about -0.521.
            EXPECT_FLOAT_EQ(v[0].z, -1.0f / want[i].depth) << i;
            for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k].colour, want[i].c[k]) << i << " " << k;
        }
        // A disabled frame draws nothing.
        PacketBufferReset(1);
        // The packets were reset just before, so an empty bucket means this update added nothing
        // at all.
        w->frameOn = 0;
        SysWindowUpdateAll();
        EXPECT_EQ(OrderingTableBucket(OT_BUCKETS), nullptr);
    }
}

// ---- the glyph table's end, inside the game coroutine ----
void TooManyGlyphs() {
    SysWindow* w = SysWindowOpen(0, 0, 640, 480, 20);
    static char text[SYSWINDOW_GLYPHS + 2];  // static: this context never returns
    // One character more than the table holds. The last byte of the static array stays 0 and ends
    // the string.
    std::memset(text, 'A', SYSWINDOW_GLYPHS + 1);
    SysWindowLayoutText(-1, -1, w, text, 2);
    for (;;) GameTaskSwitch();  // never reached
}

TEST_F(SysWindowTest, AFullGlyphTableIsAFatalStop) {
    if (!gGameStackBase) gGameStackBase = gRegion;
    gRunningContext = 0;
    gQuitCode = 0;
    // Context 0 is the test itself and context 1 the coroutine, whose stack starts 0x40 below the
    // region's end.
    GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, TooManyGlyphs);
    GameTaskSwitch();
    EXPECT_EQ(gQuitCode, -1);
    // The table is exactly full: the glyph that did not fit was not counted.
    EXPECT_EQ(SysWindowTable[0].glyphCount, SYSWINDOW_GLYPHS);
    // The quit code is a global, so it is put back to keep this stop from reaching later tests.
    gQuitCode = 0;
}

// ---- the choice loop, run by the real game frame loop in an engine task ----
struct SelectCase {
    const char* name;
    uint32_t flags;
    int choices, start;
    std::vector<uint32_t> keys;  // newly pressed on player 1, one frame each, a free frame between
    int result, current;
    std::vector<uint32_t> sounds;  // after the open effect
    uint32_t player2 = 0;          // pressed on player 2 on the last key's frame
};

const SelectCase* gCase = nullptr;
// No case expects 99, so seeing it means the select call has not returned.
int gResult = 99;
bool gDone = false;
SysWindow* gWindow = nullptr;
std::string gText;  // the case's choices; made outside the task, whose stack is never unwound
int (*gTick)(SysWindow*, intptr_t) = nullptr;

// A task cannot return a value to the test, so it reports through the globals above. The select
// call spans many frames, and after it the task only yields, which leaves the window there for the
// test to examine.
void SelectTask(KRTASK*) {
    gWindow = SysWindowOpen(82, 67, 475, 345, 20);
    SysWindowLayoutText(-1, -1, gWindow, gText.c_str(), 18);
    SysWindowCenterText(gWindow);
    // Set after the open, which fills in the window's defaults, and before the select loop that
    // calls it.
    gWindow->tick = gTick;
    gResult = SysWindowSelect(gCase->flags, gWindow, gCase->start);
    gDone = true;
    for (;;) krTaskYield();
}

class SysWindowSelectTest : public testing::Test {
protected:
    // Starts the real frame loop as context 1, after putting the game's global switches into a
    // known state. The idle top-level task has to be in place before the first switch, which runs
    // the loop up to its first wait. From then on each switch is one frame.
    void SetUp() override {
        if (!gGameStackBase) gGameStackBase = gRegion;
        GamePauseOpen = GameReplayPrompt = GameReplayAbort = GameScreenBusy = 0;
        GameWorldRuns = 1;
        gStageActive = 0;
        gDrawStep = 1;
        gQuitCode = 0;
        gRunningContext = 0;
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
        ResetWindows();
        GameTopTaskBody = [](KRTASK*) {  // an idle top-level task: these tests drive the frame loop alone
            for (;;) krTaskYield();
        };
        GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, GameFrameLoop);
        GameTaskSwitch();
    }
    void TearDown() override {
        // A fatal stop inside the coroutine would show up only as a quit code, so each test ends
        // by checking that there was none.
        EXPECT_EQ(gQuitCode, 0);
        SysWindowSound = SoundPlay;
        gTick = nullptr;
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
    }
    // Only the held buttons are set. The engine works out new presses from the change between
    // frames, so a button must be released for a frame before it counts again.
    static void Frame(uint32_t p1 = 0, uint32_t p2 = 0) {
        gPadButtons[0].held = p1;
        gPadButtons[1].held = p2;
        GameTaskSwitch();
    }
    // Of the sprites in these tests only the cursor has animation data, which tells it apart from
    // the glyphs.
    static KRSPRITE* Cursor() {
        for (KRSPRITE* s = krSpriteHead.next; s; s = s->next)
            if (s->anim.data) return s;
        return nullptr;
    }
    // Runs a case to its end; false when it did not end after its keys.
    static bool Run(const SelectCase& c) {
        gCase = &c;
        gDone = false;
        gResult = 99;
        gText.clear();
        for (int i = 0; i < c.choices; ++i) gText += "\x07" + Sjis("はい") + "\n";
        krTaskMake(SelectTask, 0);
        // Two frames without buttons let the task open its window and enter the select loop before
        // the first key arrives.
        Frame();
        Frame();
        for (size_t i = 0; i < c.keys.size() && !gDone; ++i) {
            Frame(c.keys[i], i + 1 == c.keys.size() ? c.player2 : 0);
            Frame();
        }
        return gDone;
    }
};

TEST_F(SysWindowSelectTest, KeysMoveWrapDecideAndCancel) {
    // In the horizontal row, from choice 1, the 0x2 is ignored, two presses of 0x4 go to 2 and
    // wrap to 0, and 0x8 wraps back to 2: four keys but three move sounds. A start of 7 with two
    // choices falls back to 0, while without choices the start value 5 comes back unchanged.
    const std::vector<SelectCase> cases = {
        {"down then decide", 0, 3, 0, {0x2, 0x10}, 1, 1, {SYSWIN_SE_MOVE, SYSWIN_SE_DECIDE}},
        {"up wraps to the last", 0, 3, 0, {0x1, 0x80}, 2, 2, {SYSWIN_SE_MOVE, SYSWIN_SE_DECIDE}},
        {"down wraps to 0", 0, 3, 2, {0x2, 0x10}, 0, 0, {SYSWIN_SE_MOVE, SYSWIN_SE_DECIDE}},
        {"horizontal keys", SYSWIN_SEL_HORIZONTAL, 3, 1, {0x2, 0x4, 0x4, 0x8, 0x10}, 2, 2,
         {SYSWIN_SE_MOVE, SYSWIN_SE_MOVE, SYSWIN_SE_MOVE, SYSWIN_SE_DECIDE}},
        {"cancel", SYSWIN_SEL_CANCEL, 2, 1, {0x200}, -1, 1, {SYSWIN_SE_CANCEL}},
        {"cancel with bomb", SYSWIN_SEL_CANCEL, 2, 0, {0x20}, -1, 0, {SYSWIN_SE_CANCEL}},
        {"silent cancel", SYSWIN_SEL_CANCEL | SYSWIN_SEL_SILENT, 2, 0, {0x2, 0x200}, -1, 1, {}},
        {"cancel not allowed", 0, 2, 0, {0x200, 0x10}, 0, 0, {SYSWIN_SE_DECIDE}},
        {"no choices, flag 8", SYSWIN_SEL_NOCHOICE, 0, 5, {0x2, 0x80}, 5, 5, {SYSWIN_SE_DECIDE}},
        {"a move ends", SYSWIN_SEL_MOVEEND, 3, 0, {0x2}, -3, 1, {SYSWIN_SE_MOVE}},
        {"any of the keys", SYSWIN_SEL_ANYKEY, 2, 1, {0x10}, 1, 1, {SYSWIN_SE_DECIDE}},
        {"player 2 decides", 0, 2, 1, {0x0}, 1, 1, {SYSWIN_SE_DECIDE}, 0x80},
        {"a start outside the choices", 0, 2, 7, {0x10}, 0, 0, {SYSWIN_SE_DECIDE}},
    };
    bool first = true;
    for (const SelectCase& c : cases) {
        // The test framework has already run SetUp for the first case. Later ones call it again
        // for a new frame loop, an empty window table and an empty sound list.
        if (!first) SetUp();
        first = false;
        ASSERT_TRUE(Run(c)) << c.name;
        EXPECT_EQ(gResult, c.result) << c.name;
        EXPECT_EQ(gWindow->choiceCurrent, c.current) << c.name;
        std::vector<uint32_t> want{SYSWIN_SE_OPEN};
        want.insert(want.end(), c.sounds.begin(), c.sounds.end());
        EXPECT_EQ(gSounds, want) << c.name;
        EXPECT_EQ(Cursor(), nullptr) << c.name;  // the cursor is gone after every exit
    }
}

TEST_F(SysWindowSelectTest, NoChoicesWithoutFlag8KeepsWaitingAndTheTickEndsIt) {
    // Static because the tick is a plain function pointer, so its lambda cannot capture anything.
    static int ticks;
    ticks = 0;
    gTick = [](SysWindow*, intptr_t) { return ++ticks >= 10 ? 1 : 0; };
    const SelectCase c{"tick", 0, 0, 0, {0x10, 0x80, 0x2, 0x10}, -2, 0, {}};
    // Run lasts 2 + 4 x 2 = 10 frames, and the tick has not made its tenth call by then. It does
    // so within the two frames that follow.
    EXPECT_FALSE(Run(c));
    Frame();
    Frame();
    EXPECT_TRUE(gDone);
    EXPECT_EQ(gResult, -2);
    EXPECT_EQ(gSounds, std::vector<uint32_t>{SYSWIN_SE_OPEN});
}

TEST_F(SysWindowSelectTest, TheAnyKeyFlagStoresTheButtonsAndTheCursorFollowsTheChoice) {
    const SelectCase c{"any", SYSWIN_SEL_ANYKEY, 3, 0, {}, 0, 0, {}};
    // The steps of Run are done by hand here, so that the cursor can be examined between frames.
    gCase = &c;
    gDone = false;
    gText.clear();
    for (int i = 0; i < c.choices; ++i) gText += "\x07" + Sjis("はい") + "\n";
    krTaskMake(SelectTask, 0);
    Frame();
    Frame();
    KRSPRITE* cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(cursor->flags & KRSP_OVERLAY, 0u);
    ASSERT_NE(cursor->mat->tex, nullptr);  // the cursor picture from "system.kar"
    const SysWindowLine& l0 = gWindow->line[0];
    // Line positions are relative to the window, so the window's own position is added. The cursor
    // sits 14 left of the text and 12 below the line's top.
    EXPECT_EQ(cursor->x, l0.x + gWindow->x - 14);
    EXPECT_EQ(cursor->y, l0.y + gWindow->y + 12);
    Frame(0x2);
    const SysWindowLine& l1 = gWindow->line[1];
    EXPECT_EQ(cursor->y, l1.y + gWindow->y + 12);
    Frame();
    Frame(0x400 | 0x100);  // not decide buttons, but among 0x2570
    EXPECT_TRUE(gDone);
    EXPECT_EQ(gResult, 1);
    // Both pressed bits lie within 0x2570, so the stored value is 0x400 + 0x100 = 0x500.
    EXPECT_EQ(gWindow->endButtons, 0x500u);
}
}  // namespace
