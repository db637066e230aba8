// The story demo: tweens and the key check, the message windows, the simple windows, the script
// player (a table of small scripts, malformed scripts), the pair table and the story scripts of
// the media tree, the entry points' bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/window.h"
#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/korun/krbytes.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/game/coord.h"
#include "win/src/frame.h"
#include "src/sys/tgafonts.h"
#include "tests/jikislot_util.h"
#include "tests/sjis.h"
#include "win/api/packet.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/texture.h"
#include "src/korun/krtex.h"

namespace {

// ---- a small script writer ----
struct Script {
    // Script bytes as the player takes them: a stream of 16-bit words, low byte first, with no
    // header.
    std::vector<uint8_t> b;
    Script& W(uint16_t w) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
        return *this;
    }
    // The operand count is not checked against the opcode, so the same writer can build truncated
    // or wrong scripts for the malformed cases.
    Script& Op(uint16_t op, std::initializer_list<uint16_t> args = {}) {
        W(op);
        for (uint16_t a : args) W(a);
        return *this;
    }
    // SC_TEXT with `chars` two-byte characters (distinct kanji from 0x889F on).
    Script& Text(int chars, uint16_t first = 0x889F) {
        // The count word is in bytes, not characters: 30 characters give 60. Opcode and count take
        // 4 bytes, which is why a test that wants the bare characters reads from `b.data() + 4`.
        W(SC_TEXT).W(uint16_t(2 * chars));
        for (int i = 0; i < chars; ++i) {
            const uint16_t c = uint16_t(first + i);
            // Characters go high byte first, the reverse of W: 0x889F is stored as 88 9F.
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c));
        }
        return *this;
    }
};

// What the frame function saw, frame by frame.
struct Trace {
    // Counted up before anything else in TraceFrame, so frame numbers here and in `pressAt` start
    // at 1.
    int frames = 0;
    int shownFrames = 0;     // frames with at least one shown glyph in the script's window
    int maxPages = 0;
    std::vector<int> shownAt;  // shown glyph counts per frame
    std::map<int, uint32_t> pressAt;  // frame -> buttons newly pressed on pad 1
    // Runs at the very end of a frame, after the pad is set, so it sees the finished state of that
    // frame.
    std::function<void(int)> onFrame;
};
// The frame callback is a plain function without a context argument, so it reaches the fixture's
// trace through this pointer. SetUp sets it and TearDown clears it; TraceFrame must not run
// outside that span.
Trace* gTrace = nullptr;

// A cell counts when it holds a sprite and that sprite has KRSP_DISP set; printed but still hidden
// glyphs are left out. A null window counts as 0, since frames also run before a window opens and
// after it closes.
int ShownGlyphs(const WindowRecord* w) {
    if (!w) return 0;
    int n = 0;
    for (int i = 0; i < w->rows * w->columns; ++i)
        if (w->cells[i].sprite && (w->cells[i].sprite->flags & KRSP_DISP)) ++n;
    return n;
}

// Stands in for one frame of the game loop: update the effects, draw them, record what is visible,
// then set the pad. The pad comes last so that a press listed for frame N is what the script
// player finds when this call for frame N returns.
void TraceFrame() {
    Trace& t = *gTrace;
    ++t.frames;
    EffectUpdateMasked(0);
    PacketBufferReset(1);  // each frame's packets start afresh
    EffectObjectDraw(nullptr, nullptr);
    const int shown = ShownGlyphs(DemoWindow);
    t.shownAt.push_back(shown);
    if (shown) ++t.shownFrames;
    t.maxPages = std::max(t.maxPages, TgaFontPageCount);
    // The trigger is rewritten each frame, to 0 when nothing is listed, so a press lasts exactly
    // one frame as a real "newly pressed" bit would.
    auto it = t.pressAt.find(t.frames);
    krPad[0].trigger = it == t.pressAt.end() ? 0 : it->second;
    if (t.onFrame) t.onFrame(t.frames);
}

// Puts the globals the demo code reads into a known state before each test and sweeps up after it.
// The default scene is player 1 alone in play with character 1, live input and no title archive.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        EffectObject = nullptr;
        EffectInit();
        TgaFontInit();
        TgaFontClear();
        // The tween slots and the record that steps them are separate globals, so both are reset;
        // a slot left over from an earlier test would hold a pointer to a dead variable.
        DemoTweenFreeAll();
        DemoTweenRecord = nullptr;
        DemoRecollecting = 0;
        StageAbortFlag = 0;
        GameStoryOff = 0;
        GameStage = 1;
        CreditRecords[0].entryState = ENTRY_PLAY;
        CreditRecords[1].entryState = ENTRY_NONE;
        JikiSlotChoiceSet(0, {1, 1, 0});
        // The second value is the character and the third its variant; a first value of 0 with
        // character 128 stands for a slot nobody uses.
        JikiSlotChoiceSet(1, {0, 128, 0});
        DemoKind = 0;
        krPadInputMode = KRPAD_MODE_LIVE;
        std::memset(krPad, 0, sizeof krPad);
        gGamePad = GamePadState{};
        TitleArchiveSlot = -1;
        TitleBackdropRecord = nullptr;
        DemoMarkSprite = nullptr;
        gTrace = &trace;
    }
    void TearDown() override {
        krPadInputMode = KRPAD_MODE_LIVE;
        JikiSlotChoiceSet(0, {0, 128, 0});
        JikiSlotChoiceSet(1, {0, 128, 0});
        CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_NONE;
        // Removes effects still alive when a test stopped at a failed assertion, so they do not
        // run in the next one.
        EffectSceneSweep();
        gTrace = nullptr;
    }
    // Plays a script (kind 1: no overlay, no backdrop) and checks that everything it held is gone.
    void Play(const Script& s, int kind = 1) {
        // The checks after the run cover the windows, picture, tweens, frame, glyph pages and
        // effect records. All of it must be gone whether the script closed its things itself,
        // ended early or was skipped.
        DemoScriptRun(s.b.data(), int32_t(s.b.size()), kind, TraceFrame);
        EXPECT_EQ(DemoWindow, nullptr);
        EXPECT_EQ(DemoPictureRecord, nullptr);
        EXPECT_EQ(DemoTweenRecord, nullptr);
        EXPECT_EQ(WindowFrameRecord, nullptr);
        EXPECT_EQ(TgaFontPageCount, 0);
        EXPECT_EQ(EffectActiveCount(), 0);
    }
    Trace trace;
};

// ---- tweens and the key check ----
int StepsOf(int from, int goal, int step) {
    // A tween is identified by the address of the variable it drives, so the loop must run until
    // the tween on `v` has ended; otherwise the slot would keep pointing into a finished stack
    // frame. The cap of 10,000 steps keeps a tween that never arrives from hanging the test.
    int16_t v = int16_t(from);
    DemoTweenSet(&v, goal, step, 1);
    int n = 0;
    while (DemoTweenActive(&v) && n < 10000) {
        DemoTweenStep(nullptr);
        ++n;
    }
    EXPECT_EQ(v, goal) << from << " -> " << goal;
    return n;
}

TEST_F(DemoTest, EaseTweensTakeTheirStepCountsAndWideGapsGoTheRightWay) {
    // The record has to exist first: without it DemoTweenSet starts nothing and each count below
    // would be 0.
    ASSERT_NE(DemoTweenRecordCreate(), nullptr);
    EXPECT_EQ(StepsOf(32, 255, 12), 49);
    EXPECT_EQ(StepsOf(255, 128, 32), 87);
    EXPECT_EQ(StepsOf(480, 0, 8), 40);   // the frame's upper line
    EXPECT_EQ(StepsOf(0, 255, 24), 88);  // the frame's body fade
    // The two edges of a band move apart from 544, one by 32 and the other by 33, so their step
    // counts may differ slightly; both have to fall within 39 to 43.
    const int band = StepsOf(544, 512, 24), band2 = StepsOf(544, 577, 24);
    EXPECT_GE(std::min(band, band2), 39);
    EXPECT_LE(std::max(band, band2), 43);
    // A gap of 512 and more: the value moves toward its goal from the first step on.
    int16_t v = 0;
    // Tween values are held in 1/64 units, and 512 x 64 is 32,768, one more than a signed 16-bit
    // number holds. A gap kept in 16 bits would turn negative and send the value away from its
    // goal.
    DemoTweenSet(&v, 1000, 8, 1);
    DemoTweenStep(nullptr);
    EXPECT_GT(v, 0);
    // The same in the other direction, with a gap of 2,000; the step count is not used, as StepsOf
    // itself checks that the goal is reached.
    StepsOf(1000, -1000, 4);
    DemoTweenRecordKill();
}

TEST_F(DemoTest, AccelerateTweensStartRetargetAndAreDroppedWhenFull) {
    ASSERT_NE(DemoTweenRecordCreate(), nullptr);
    int16_t a = 255;
    // Mode 2 adds the step to the speed on every update. From 255 x 64 = 16,320 the first update
    // gives 16,288, which reads as 254, and the second gives 16,224, which reads as 253.
    DemoTweenSet(&a, 0, 32, 2);
    DemoTweenStep(nullptr);  // speed -32: value 16320 - 32
    EXPECT_EQ(a, (255 * 64 - 32) >> 6);
    DemoTweenStep(nullptr);  // speed -64
    EXPECT_EQ(a, (255 * 64 - 96) >> 6);
    DemoTweenCancel(&a);
    EXPECT_FALSE(DemoTweenActive(&a));
    int16_t same = 40;
    DemoTweenSet(&same, 40, 8, 1);
    EXPECT_FALSE(DemoTweenActive(&same));  // toward the value it holds
    // One variable per slot fills the table completely. This relies on `a` having been cancelled
    // and `same` never having started.
    std::vector<int16_t> many(DEMO_TWEEN_SLOTS, 0);
    for (int16_t& m : many) DemoTweenSet(&m, 100, 8, 1);
    EXPECT_EQ(DemoTweenFreeSlot(), -1);
    int16_t late = 0;
    // With no slot free the request is dropped without an error, so `late` keeps its 0 after a
    // step.
    DemoTweenSet(&late, 100, 8, 1);
    DemoTweenStep(nullptr);
    EXPECT_EQ(late, 0);
    DemoTweenRecordKill();
    int16_t none = 0;
    // Emptying the slots first leaves the missing record as the one reason why the next tween
    // cannot start.
    DemoTweenFreeAll();
    DemoTweenSet(&none, 100, 8, 1);  // without the record nothing starts
    EXPECT_FALSE(DemoTweenActive(&none));
}

TEST_F(DemoTest, KeyCheckReadsPlayersInPlayAndTheAbortRequest) {
    krPad[1].trigger = 0x10;
    EXPECT_EQ(DemoKeyCheck(), 0);  // player 2 is not in play
    // This flag makes the check read player 2's pad although that player's entry state is
    // ENTRY_NONE.
    DemoRecollecting = 1;
    EXPECT_EQ(DemoKeyCheck(), 1);
    DemoRecollecting = 0;
    // Pad 2 still holds 0x10 here, but with the flag off again it no longer counts. Button 0x10
    // gives 1 (go on) and 0x80 gives 2 (skip).
    krPad[0].trigger = 0x80;
    EXPECT_EQ(DemoKeyCheck(), 2);
    krPadEnableMask[0] = 0;
    EXPECT_EQ(DemoKeyCheck(), 0);
    // The mask is a global that SetUp does not assign, so it is put back by hand for the tests
    // that follow.
    krPadEnableMask[0] = ~0u;
    krPad[0].trigger = 0;
    // An abort request gives the same answer as START, with no button pressed at all.
    StageAbortFlag = 1;
    EXPECT_EQ(DemoKeyCheck(), 2);
}

// ---- windows ----
TEST_F(DemoTest, BaseWindowShowsTwoLinesClipsLongLinesAndPlacesCells) {
    WindowRecord* w = WindowCreate(2, 34, 520, 22);
    ASSERT_NE(w, nullptr);
    Script line;
    line.Text(30);
    // Skips the opcode and count words and passes 60 bytes, 30 characters, into a row of 22
    // columns; the last 8 characters are dropped and do not wrap to the second row.
    WindowPrint(w, line.b.data() + 4, 60, 0);
    int used = 0;
    for (int j = 0; j < w->columns; ++j) used += w->cells[j].sprite != nullptr;
    EXPECT_EQ(used, 22);
    // The picture is turned on its side: the window's first coordinate becomes the sprite's y, and
    // its second counts back from the 640-pixel edge, so 520 lands at x = 120.
    EXPECT_EQ(w->cells[0].sprite->x, 640 - 520);
    EXPECT_EQ(w->cells[0].sprite->y, 34);
    const uint8_t half[4] = {0, 'A', 0x88, 0x9F};  // a single-byte character advances half a cell
    WindowPrint(w, half, 4, 0);
    // Index 22 + 1 is the second cell of the second row. A full cell is 20 pixels along the line,
    // so after the half-width 'A' it starts 10 pixels in.
    EXPECT_EQ(w->cells[22 + 1].sprite->y, 34 + 10);
    WindowMove(w, 34, 520);  // ... but WindowMove places every cell at the full width
    EXPECT_EQ(w->cells[22 + 1].sprite->y, 34 + 20);
    // Rows lie 24 pixels apart: the second one is at 520 + 24 = 544, hence x = 640 - 544.
    EXPECT_EQ(w->cells[22 + 1].sprite->x, 640 - 544);
    WindowPrint(w, half, 4, 0);  // the third line clears the window, its own line included
    for (int i = 0; i < w->rows * w->columns; ++i) EXPECT_EQ(w->cells[i].sprite, nullptr);
    EXPECT_EQ(w->cursorRow, 0);
    EXPECT_EQ(TgaFontPages[0].cell[0].uses, 0);  // the glyphs went back
    WindowDestroy(w);
    WindowRecord* c = WindowCenterCreate();
    trace = Trace{};
    // 24 columns of 20 pixels fill the 480-pixel side exactly, which gives x = 0. Six rows of 24
    // pixels take 144 of 640, leaving (640 - 144) / 2 = 248 for y.
    WindowCenterShow(c, 24, 6, TraceFrame);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 248);
    EXPECT_EQ(trace.frames, 32);
    WindowCenterClose(c, TraceFrame);
    // The trace is not reset between the two calls, so this is 32 frames to show plus 32 to close.
    EXPECT_EQ(trace.frames, 64);
}

TEST_F(DemoTest, FrameOpensInFortyOneFramesInItsColourSetAndStartLeavesItOpen) {
    DemoTweenRecordCreate();
    // The argument selects the colour set, 2 for blue and 5 for green. The result is 0 when the
    // opening ran to its end and 1 when START cut it short.
    EXPECT_EQ(WindowFrameOpen(2, TraceFrame), 0);
    EXPECT_EQ(WindowFrameStage, 2);
    EXPECT_EQ(trace.frames, 41);  // stage 0, then the 40 steps of the upper line
    EXPECT_EQ(WindowFrame[0].colour0[1], WindowFrameBlue[0].colour0[1]);
    EXPECT_EQ(WindowFrame[3].x0, 0);
    EXPECT_EQ(WindowFrameOpen(5, TraceFrame), 0);
    EXPECT_EQ(WindowFrame[0].colour0[1], WindowFrameGreen[0].colour0[1]);
    trace = Trace{};
    trace.pressAt[3] = 0x80;
    EXPECT_EQ(WindowFrameOpen(0, TraceFrame), 1);
    // An interrupted opening leaves the frame record alive, so whoever gets the 1 back still has
    // to close the frame.
    EXPECT_NE(WindowFrameRecord, nullptr);
    WindowFrameClose();
    EXPECT_EQ(WindowFrameRecord, nullptr);
    DemoTweenRecordKill();
}

TEST_F(DemoTest, SimpleWindowsConvertShiftJisAndShowTwoUpdatesAfterAPrint) {
    uint8_t out[32];
    // The expected codes are two bytes per character, with a 0 in front of single-byte ones. The
    // second text is written as two literals because "B" is also a hex digit and would otherwise
    // be taken into the escape before it.
    struct Case {
        std::string text;
        std::vector<uint8_t> codes;
    } cases[] = {
        {"A\x88\x9F", {0, 'A', 0x88, 0x9F}},
        {"\x88\x7F" "B", {0, 'B'}},       // a trail of 0x7F drops both bytes
        {"C\x88", {0, 'C'}},               // a lead byte at the end is dropped
        {"\xFC\x40", {0, 0xFC, 0, 0x40}},  // 0xFC is no lead byte
        {"\xE0\xFC", {0xE0, 0xFC}},
    };
    for (const Case& c : cases) {
        const int n = WindowsTextCodes(c.text.c_str(), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.codes) << c.text;
    }
    WindowsInit();
    WindowsSlot* s = WindowsOpen(2, 100, 200, 10, 0x6B8129);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->frame, nullptr);
    // The colour argument has red in its lowest byte: 0x6B8129 is red 0x29, green 0x81, blue 0x6B.
    // The vertex colour has red above blue and full alpha, hence 0xFF29816B.
    EXPECT_EQ(s->frame[16].colour, 0xFF29816Bu);  // the body at the line start: the colour itself
    // Colour 0 opens a window without a frame. This window also stays open and takes the second
    // slot, which the fill loop further down counts on.
    EXPECT_EQ(WindowsOpen(1, 0, 0, 4, 0)->frame, nullptr);
    WindowsPrint(Sjis("文字").c_str(), s, 1);
    EXPECT_EQ(ShownGlyphs(s->window), 0);
    WindowsUpdate(nullptr);  // the print's own frame
    // A second print starts the two-update delay again. Had the first print's count gone on, its
    // two glyphs would show after the next update; they must stay hidden until the third.
    WindowsPrint(Sjis("次").c_str(), s, 1);
    EXPECT_EQ(ShownGlyphs(s->window), 0);
    WindowsUpdate(nullptr);
    EXPECT_EQ(ShownGlyphs(s->window), 0);
    WindowsUpdate(nullptr);
    EXPECT_EQ(ShownGlyphs(s->window), 3);  // both prints together
    WindowsPrint("x", nullptr, 0);        // a null slot prints nothing
    // Two slots are already in use, so the loop starts at 2 and leaves none free; the open after
    // it must give null.
    for (int i = 2; i < WINDOWS_SLOTS; ++i) ASSERT_NE(WindowsOpen(1, 0, 0, 4, 0), nullptr);
    EXPECT_EQ(WindowsOpen(1, 0, 0, 4, 0), nullptr);
    WindowsExit();
    EXPECT_EQ(TgaFontPageCount, 0);
}

// ---- the script player ----
TEST_F(DemoTest, KeyWaitLastsTwelveFramesAByteClampedAndTextShowsOneFrameLate) {
    // The wait is 12 frames per text byte, held between 180 and 480. 7 characters are 14 bytes or
    // 168 frames, raised to 180; 10 give 240; 20 give 480; 40 would give 960 and are cut to 480.
    struct Case {
        int chars;  // over one or two texts
        int wait;
    } cases[] = {{7, 180}, {10, 240}, {20, 480}, {40, 480}};
    for (const Case& c : cases) {
        trace = Trace{};
        Script s;
        // A row cannot hold 40 characters, so the long case is split into two texts of 20, which
        // land on the window's two rows.
        if (c.chars > 20)
            s.Text(c.chars / 2).Text(c.chars / 2, 0x8940);
        else
            s.Text(c.chars);
        s.Op(SC_KEY).Op(SC_END);
        Play(s);
        EXPECT_EQ(trace.shownFrames, c.wait) << c.chars;
        // Both lines of two texts show up on the same frame.
        const int most = *std::max_element(trace.shownAt.begin(), trace.shownAt.end());
        // The peak proves that nothing was clipped and that the rows do not appear one after the
        // other: 40 characters in two texts must all be visible in one frame.
        EXPECT_EQ(most, std::min(c.chars, c.chars > 20 ? 2 * 20 : 22)) << c.chars;
    }
}

TEST_F(DemoTest, ScriptsAsATable) {
    struct Case {
        const char* name;
        Script script;
        std::map<int, uint32_t> presses;
        std::function<void(int)> onFrame;
        std::function<void(const Trace&)> check;
    };
    // Static, so that the lambdas in the table can use them without a capture. They carry what
    // `peek` saw during the run to the check after it.
    static int sWindowColumns, sPictureType, sAlpha, sPages;
    static uint32_t sPictureId;
    static int sCenterX, sCenterY;
    // The player destroys its window and picture before it returns, so their state has to be
    // copied on each frame; the last values seen are the ones checked.
    auto peek = [](int) {
        if (DemoWindow) sWindowColumns = DemoWindow->columns;
        if (DemoWindow) sCenterX = DemoWindow->x, sCenterY = DemoWindow->y;
        if (DemoPictureRecord) {
            const auto* u = EffectUser<DemoPictureUser>(DemoPictureRecord);
            if (u->sprite) {
                sPictureId = uint32_t(u->id);
                sPictureType = u->type;
            }
            sAlpha = u->alpha;
        }
    };
    std::vector<Case> cases;
    // A script with no waiting takes 3 frames, one at the start and two at the end, as the "break"
    // case shows. Each opcode adds its own frames to that: here 1 + 50 + 2 = 53.
    cases.push_back({"wait", Script().Op(SC_WAIT, {50}).Op(SC_END), {}, nullptr,
                     [](const Trace& t) { EXPECT_EQ(t.frames, 1 + 50 + 1 + 1); }});
    // Word 99 is no opcode, yet it is stepped over as a single word at no cost in frames. The
    // script also has no END: running out of words ends it just as well.
    cases.push_back({"unknown words pass", Script().Op(99).Op(SC_ERROR).Op(SC_WINOPEN_CENTOR).Op(SC_WAIT, {5}),
                     {}, nullptr, [](const Trace& t) { EXPECT_EQ(t.frames, 1 + 5 + 2); }});
    cases.push_back({"face close waits two", Script().Op(SC_FACECLOSE).Op(SC_END), {}, nullptr,
                     [](const Trace& t) { EXPECT_EQ(t.frames, 1 + 2 + 2); }});
    cases.push_back({"window open has 21 columns", Script().Op(SC_WINDOWOPEN).Op(SC_WAIT, {1}).Op(SC_WINDOWCLOSE),
                     {}, peek, [](const Trace&) { EXPECT_EQ(sWindowColumns, 21); }});
    cases.push_back({"player face", Script().Op(SC_FACEOPEN, {2, 3}).Op(SC_WAIT, {60}), {}, peek,
                     [](const Trace&) {
                         // Rows count from 1 while the ids start at 0x800F0620, so row 3 is
                         // 0x800F0622.
                         EXPECT_EQ(sPictureId, 0x800F0622u);  // character 1, variant 0, row 3
                         EXPECT_EQ(sAlpha, 255);
                     }});
    cases.push_back({"nobody's face opens none", Script().Op(SC_FACEOPEN, {1, 1}).Op(SC_WAIT, {5}), {}, peek,
                     [](const Trace&) { EXPECT_EQ(sPictureId, 0u); }});
    cases.push_back({"background dims and brightens",
                     Script().Op(SC_BG_ON).Op(SC_WAIT, {60}).Op(SC_BGHALFON).Op(SC_WAIT, {120}), {},
                     peek, [](const Trace&) {
                         EXPECT_EQ(sPictureType, 4);
                         EXPECT_EQ(sPictureId, 0x800F0908u);
                         EXPECT_EQ(sAlpha, 128);
                     }});
    // The text takes one frame, the opening 32 and the closing 32, which with the usual 3 makes
    // 68.
    cases.push_back({"centre window", Script().Op(SC_FADE_OPEN).Text(3).Op(SC_WINSIZE, {24, 6}).Op(SC_FADE_CLOSE),
                     {}, peek, [](const Trace& t) {
                         EXPECT_EQ(sCenterX, 0);
                         EXPECT_EQ(sCenterY, 248);
                         EXPECT_EQ(t.frames, 1 + 1 + 32 + 32 + 2);
                     }});
    // Three characters are 6 bytes or 72 frames, raised to the shortest wait of 180; the glyphs
    // then remain visible while the window fades out.
    cases.push_back({"key before fade close keeps the text",
                     Script().Op(SC_FADE_OPEN).Text(3).Op(SC_KEY).Op(SC_FADE_CLOSE), {}, nullptr,
                     [](const Trace& t) {
                         // shown through the wait and the 32 frames of the fade
                         EXPECT_EQ(t.shownFrames, 180 + 32);
                     }});
    cases.push_back({"confirm ends the wait with a sound", Script().Text(3).Op(SC_KEY).Op(SC_WAIT, {7}),
                     {{60, 0x10}}, nullptr, [](const Trace& t) {
                         // Text with no window open first opens the framed one: 1 + 41 + 1 = 43
                         // frames before the key wait begins. The press at frame 60 ends it after
                         // 17 more, then come the 7 of WAIT and the 2 at the end, 69 in all.
                         EXPECT_EQ(t.frames, 1 + 41 + 1 + (60 - 43) + 7 + 2);
                     }});
    // START ends the whole script and not just the wait: the 500 frames after it are never played,
    // and two closing frames follow the press.
    cases.push_back({"START during KEY skips the rest", Script().Text(3).Op(SC_KEY).Op(SC_WAIT, {500}),
                     {{60, 0x80}}, nullptr, [](const Trace& t) { EXPECT_EQ(t.frames, 60 + 2); }});
    cases.push_back({"START during a frame opening", Script().Op(SC_WAKUOPEN_BLUE).Op(SC_WAIT, {500}),
                     {{10, 0x80}}, nullptr, [](const Trace& t) { EXPECT_EQ(t.frames, 10 + 2); }});
    // Opening the frame takes its 41 frames; closing it takes none.
    cases.push_back({"green frame then close", Script().Op(SC_WAKUOPEN_GREEN).Op(SC_WAKUCLOSE), {}, nullptr,
                     [](const Trace& t) { EXPECT_EQ(t.frames, 1 + 41 + 2); }});
    cases.push_back({"base window with its frame",
                     Script().Op(SC_WINOPEN_BASE).Text(4).Op(SC_WAIT, {3}).Op(SC_WINCLOSE), {}, nullptr,
                     [](const Trace& t) { EXPECT_EQ(t.shownFrames, 3); }});
    // The third text clears the window, itself included, so the key wait runs over an empty window
    // and no frame shows a glyph.
    cases.push_back({"paging on the third line", Script().Text(3).Text(4, 0x8940).Text(5, 0x8A40).Op(SC_KEY), {},
                     nullptr, [](const Trace& t) { EXPECT_EQ(t.shownFrames, 0); }});
    cases.push_back({"break ends at once", Script().Op(SC_BREAK).Op(SC_WAIT, {100}), {}, nullptr,
                     [](const Trace& t) { EXPECT_EQ(t.frames, 3); }});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace = Trace{};
        trace.pressAt = c.presses;
        trace.onFrame = c.onFrame;
        // Cleared for each case so that a value seen in an earlier script cannot satisfy this one.
        // The centre position starts at -1 because 0 is a value one case expects.
        sWindowColumns = sPictureType = sAlpha = sPages = 0;
        sPictureId = 0;
        sCenterX = sCenterY = -1;
        Play(c.script);
        c.check(trace);
    }
}

TEST_F(DemoTest, NarrationWaitsForItsEndPlusFortyFramesAndTheReplayKeepsStep) {
    krPadInputMode = KRPAD_MODE_PLAY;  // the recorded flag decides
    gGamePad.voiceState = 0x10;
    // Ends the narration at frame 100. The key wait starts after frame 43, so the text shows for
    // 57 frames and then for the 40 that follow the voice; the usual minimum of 180 does not
    // apply.
    trace.onFrame = [](int f) {
        if (f == 100) gGamePad.voiceState = 0;
    };
    Play(Script().Text(2).Op(SC_NARATION, {3}).Op(SC_KEY).Op(SC_END));
    EXPECT_EQ(trace.shownFrames, (100 - 43) + 40);
    // Recording: each change of the live flag is written once, as the replay's voice record.
    krPadInputMode = KRPAD_MODE_RECORD;
    GamePadRecordStart();
    gGamePad.mode = GAMEPAD_RECORD;
    // The live flag is off while the remembered one says playing, so the first look at it is a
    // change and has to produce a record.
    gGamePad.rememberedVoice = 0x10;  // the narration was last seen playing; sound is off here
    // Taken right before the run, so the bytes checked below are those this script wrote.
    const size_t at = gGamePad.cursor;
    trace = Trace{};
    Play(Script().Op(SC_NARATION, {3}).Op(SC_KEY).Op(SC_END));
    EXPECT_EQ(krLeU32(gReplayImage + at), 0xA0000001u);
    EXPECT_EQ(krLeU32(gReplayImage + at + 4), 0u);
    // One record is 8 bytes, a tag word and the new flag value. The wait looks at the flag over
    // many frames, but an unchanged flag must not add another record.
    EXPECT_EQ(gGamePad.cursor, at + 8) << "written once";
    // Without text no window opens, so just the 40 frames after the voice are added to the usual
    // 3.
    EXPECT_EQ(trace.frames, 1 + 40 + 2);
    gGamePad = GamePadState{};
}

TEST_F(DemoTest, MalformedScriptsReadNothingOutsideTheirBytes) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"text count past the end", Script().W(SC_TEXT).W(0xFFFF).W(0x889F).b});
    cases.push_back({"text count past the end mid-buffer", Script().Op(SC_WAIT, {1}).W(SC_TEXT).W(4000).b});
    cases.push_back({"key as the last word", Script().Text(1).Op(SC_KEY).b});
    cases.push_back({"frame opening as the last word", Script().Op(SC_WAKUOPEN_GREEN).b});
    cases.push_back({"row 5 and up", Script().Op(SC_FACEOPEN, {5, 5}).Op(SC_FACEOPEN, {15, 0xFFFF}).b});
    // WINSIZE takes two operands and the script stops after the first.
    cases.push_back({"operands cut off", Script().W(SC_WINSIZE).W(3).b});
    // The operand of WAIT has its low byte but not its high one.
    cases.push_back({"odd byte count", {SC_WAIT, 0, 1}});
    std::vector<uint8_t> full = Script().Op(SC_WAIT, {1}).b;
    // Two bytes more than the script buffer holds, the smallest size of whole words that is too
    // long.
    full.resize(DEMO_SCRIPT_WORDS * 2 + 2, 0x07);  // longer than the buffer: plays as empty
    cases.push_back({"too long", full});
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        trace = Trace{};
        // START at frame 50 cuts short the waits that some of these scripts reach, so the run
        // stays below the limit of 700 frames.
        trace.pressAt[50] = 0x80;
        // Exactly the script's bytes on the heap, so a read or write past them is seen by ASan.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        // A vector may own spare room behind its last byte, which could hide an overrun; that is
        // why the bytes are copied out and Play is not used.
        std::copy(bytes.begin(), bytes.end(), exact.get());
        DemoScriptRun(exact.get(), int32_t(bytes.size()), 1, TraceFrame);
        EXPECT_LT(trace.frames, 700);
        EXPECT_EQ(DemoWindow, nullptr);
        EXPECT_EQ(TgaFontPageCount, 0);
        EXPECT_EQ(EffectActiveCount(), 0);
    }
}

TEST_F(DemoTest, OpeningScriptFadesTheOverlayAndTakesTheBackdropAway) {
    Play(Script().Op(SC_WAIT, {70}).Op(SC_END), 0);  // the overlay clears in 64 frames
    EXPECT_EQ(TitleBackdropRecord, nullptr);
    EXPECT_EQ(TitleArchiveSlot, -1);
    EXPECT_EQ(DemoOverlayRecord, nullptr);
    // The fade needs 43 steps because 42 x 6 = 252 falls short of 255 and 43 x 6 = 258 passes it.
    // With the wait that makes 116 frames.
    EXPECT_EQ(trace.frames, 1 + 70 + 1 + 43 + 1);  // 43 steps of 6 from 0 reach black
}

// ---- the pair table and the story scripts ----
TEST(DemoPairTable, MasksScriptIdsAndEndings) {
    std::set<uint32_t> masks, scripts, endings;
    for (const DemoPairRecord& r : DemoPairTable) {
        // `insert` reports false for a mask that is already present, so a pair listed twice fails
        // here.
        EXPECT_TRUE(masks.insert(r.mask).second) << r.mask;
        for (int i = 0; i < 15; ++i) scripts.insert(r.base + uint32_t(i));
        endings.insert(r.ending);
    }
    for (int a = 0; a < 8; ++a)
        for (int b = a; b < 8; ++b) {
            // Each character has one bit, and a == b gives the one-bit mask of a character playing
            // alone. That makes 36 masks, of which 0x88, characters 3 and 7 together, has no row.
            const uint32_t m = (1u << a) | (1u << b);
            EXPECT_EQ(masks.count(m), m == 0x88 ? 0u : 1u) << a << "," << b;
        }
    // 35 rows of 15 scripts each. The set reaches 525 just when no two rows overlap in their ids.
    EXPECT_EQ(scripts.size(), 525u);
    EXPECT_EQ(endings.size(), 35u);
    EXPECT_EQ(*endings.begin(), 0x800F0A00u);
    // 35 different ids between 0x0A00 and 0x0A22 leave no gap, as 0x22 is 34.
    EXPECT_EQ(*endings.rbegin(), 0x800F0A22u);
}

// Every script of the media tree: present, within the buffer, its characters within the
// glyph cache and Shift-JIS rule, ending with END; the longest plays through within the 12
// glyph pages.
TEST_F(DemoTest, TheMediaScriptsFitTheBufferAndTheGlyphCache) {
    struct Found {
        uint32_t id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Found> all;
    // Looks the id up among the archives loaded at that moment, so the archive has to be in a slot
    // before the call. A failed ASSERT leaves this lambda but not the test.
    auto read = [&](const char* archive, uint32_t id) {
        const int h = krFileOpenByID(id);
        ASSERT_GE(h, 0) << archive << std::hex << id;
        Found f{id, std::vector<uint8_t>(size_t(krFileSizeGet(h)))};
        krFileRead(h, f.bytes.data(), int32_t(f.bytes.size()));
        krFileClose(h);
        EXPECT_LE(f.bytes.size(), size_t(DEMO_SCRIPT_WORDS * 2));
        all.push_back(std::move(f));
    };
    int counts[6] = {};
    // The first five archives hold the stage scripts, the sixth the endings. Each is freed before
    // the next is loaded, so an id cannot be found in the wrong one.
    for (int a = 0; a < 6; ++a) {
        const char* name = a < 5 ? DemoArchiveNames[a] : DemoEndArchiveName;
        const int slot = krFileArchiveLoad(name);
        ASSERT_GE(slot, 0) << name;
        counts[a] = int(krFileArchiveEntryCount(slot));
        for (const DemoPairRecord& r : DemoPairTable) {
            if (a == 5) {
                read(name, r.ending);
            } else if (int(r.archive) == a) {
                for (int i = 0; i < 15; ++i) read(name, r.base + uint32_t(i));
            }
        }
        krFileArchiveFree(slot);
    }
    // The first five counts add up to 525 and the last is 35, the same totals as in the pair
    // table, so no archive holds an entry without a row.
    EXPECT_EQ(std::vector<int>(counts, counts + 6), (std::vector<int>{120, 90, 75, 120, 120, 35}));
    // Opcodes used over all scripts, and the distinct characters of each.
    std::set<uint16_t> ops;
    // Points into `all`, which must not grow from here on: a reallocation would leave the pointer
    // dangling.
    const Found* longest = &all[0];
    for (const Found& f : all) {
        std::set<uint16_t> codes;
        // 0xFFFF is no opcode, so a script without a single word fails the END check below.
        uint16_t lastOp = 0xFFFF;
        for (size_t w = 0; 2 * w + 1 < f.bytes.size();) {
            const uint16_t op = uint16_t(f.bytes[2 * w] | f.bytes[2 * w + 1] << 8);
            ops.insert(op);
            lastOp = op;
            // Operand words by opcode. The -1 marks the text opcode, whose length comes from its
            // own count word and is handled in the branch below.
            static constexpr int kOperands[26] = {0, -1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0};
            // Has to stop the test before the table is indexed; after a word outside 0 to 25 the
            // position of the next opcode would be unknown as well.
            ASSERT_LT(op, 26);
            if (op == SC_TEXT) {
                const size_t n = size_t(f.bytes[2 * w + 2] | f.bytes[2 * w + 3] << 8);
                ASSERT_LE(2 * w + 4 + n, f.bytes.size());
                for (size_t i = 0; i < n; i += 2) {
                    const uint8_t lead = f.bytes[2 * w + 4 + i];
                    EXPECT_TRUE(lead == 0 || SjisLeadByte(lead)) << std::hex << f.id;
                    codes.insert(uint16_t(lead << 8 | f.bytes[2 * w + 5 + i]));
                }
                // Opcode and count are two words, and the characters are one word each: a text of
                // 60 bytes moves on by 32 words.
                w += 2 + n / 2;
            } else {
                w += 1 + size_t(kOperands[op]);
            }
        }
        // 768 distinct characters over 12 pages is 64 a page.
        EXPECT_LE(codes.size(), 768u) << std::hex << f.id;
        EXPECT_EQ(lastOp, SC_END) << "every script is whole: it ends with END " << std::hex << f.id;
        if (f.bytes.size() > longest->bytes.size()) longest = &f;
    }
    // Every opcode was checked to be below 26, so a count of 26 means that each one occurs
    // somewhere in the media.
    EXPECT_EQ(ops.size(), 26u);
    // The longest plays through (its faces need not be loaded) with the glyph pages in bounds.
    trace.pressAt.clear();
    // Run with no button pressed, so nothing is skipped and the page peak covers the entire
    // script.
    DemoScriptRun(longest->bytes.data(), int32_t(longest->bytes.size()), 1, TraceFrame);
    EXPECT_GT(trace.maxPages, 0);
    EXPECT_LE(trace.maxPages, TGAFONT_PAGES);
    EXPECT_EQ(TgaFontPageCount, 0);
}

// ---- entry points ----
TEST_F(DemoTest, DemoCheckAndTheSeenBits) {
    struct Case {
        // No demo plays for two players with the same character, even in different variants, for
        // characters 3 and 7 in either order, with the story switched off, or with nobody in. A
        // lone player on either side is enough.
        JikiSlotChoice p1, p2;
        uint8_t off;
        bool plays;
    } cases[] = {
        {{1, 1, 0}, {0, 128, 0}, 0, true},  {{1, 2, 0}, {1, 2, 1}, 0, false}, {{1, 3, 0}, {1, 7, 0}, 0, false},
        {{1, 7, 0}, {1, 3, 0}, 0, false},   {{1, 0, 0}, {1, 4, 0}, 0, true},  {{1, 1, 0}, {0, 128, 0}, 1, false},
        {{0, 128, 0}, {1, 5, 0}, 0, true},  {{0, 128, 0}, {0, 128, 0}, 0, false},
    };
    for (const Case& c : cases) {
        JikiSlotChoiceSet(0, c.p1);
        JikiSlotChoiceSet(1, c.p2);
        GameStoryOff = c.off;
        EXPECT_EQ(DemoCheck(), c.plays) << c.p1.character << "," << c.p2.character;
    }
    GameStoryOff = 0;
    GameRecordClear();
    JikiSlotChoiceSet(0, {1, 0, 0});
    JikiSlotChoiceSet(1, {1, 4, 0});
    // The seen bit is (stage - 1) x 3 + kind. Stage 5 with kinds 0 to 2 sets bits 12, 13 and 14,
    // which is 0x7000; the ending, kind 3, sets bit 15 and makes it 0xF000.
    GameStage = 5;
    for (int kind = 0; kind < 3; ++kind) {
        DemoKind = kind;
        DemoSeenMark();
    }
    EXPECT_EQ(GameRecordCurrent->demoSeen[9], 0x7000);  // row 9: characters 0 and 4
    DemoKind = 3;
    CreditRecords[1].entryState = ENTRY_PLAY;
    DemoSeenMark();
    EXPECT_EQ(GameRecordCurrent->demoSeen[9], 0xF000);
    // Asked with the characters the other way round: the order of the pair must not matter.
    EXPECT_NE(DemoSeenTest(4, 0, 15), 0u);
    EXPECT_EQ(DemoSeenTest(4, 0, 11), 0u);
    EXPECT_EQ(DemoSeenTest(3, 7, 15), 0u);  // no row: nothing seen
    GameRecordClear();
}

TEST_F(DemoTest, PictureArchivesLoadByKindAndFreeSlotZeroToo) {
    JikiSlotChoiceSet(0, {1, 1, 0});
    JikiSlotChoiceSet(1, {1, 4, 1});
    GameStage = 3;
    // A value the loader would not leave behind, so the check for 32 proves that it was written.
    DemoPairPicture = -7;
    DemoKind = 2;
    DemoFaceLoad(2);
    for (int i = 0; i < 4; ++i) EXPECT_GE(DemoPictureSlots[i], 0) << i;
    // The fifth slot is for the ending picture, which kind 2 does not load.
    EXPECT_EQ(DemoPictureSlots[4], -1);
    EXPECT_EQ(DemoPairPicture, 32);  // rows 18 and 19 share "d_tzxx10.kar"
    EXPECT_NE(krFileEntrySearchByID(0x800F0729), nullptr);  // the stage-3 boss after its fight
    EXPECT_NE(krFileEntrySearchByID(0x800F0679), nullptr);  // character 4, variant 1
    EXPECT_NE(krFileEntrySearchByID(0x800F0929), nullptr);  // ... and its background
    // The result tells whether anything was freed: true with archives loaded, false on the second
    // call.
    EXPECT_TRUE(DemoFaceFree());
    for (int s : DemoPictureSlots) EXPECT_EQ(s, -1);
    EXPECT_FALSE(DemoFaceFree());
    // A single-player ending loads the ending picture; the pair without a pair picture none.
    JikiSlotChoiceSet(1, {0, 128, 0});
    CreditRecords[0].entryState = ENTRY_PLAY;
    DemoKind = 3;
    DemoFaceLoad(3);
    EXPECT_GE(DemoPictureSlots[4], 0);
    EXPECT_NE(krFileEntrySearchByID(0x800F0B01), nullptr);
    DemoFaceFree();
    // Slot 0 is an archive too.
    krFileArchiveFree(0);
    DemoPictureSlots[0] = krFileArchiveLoad("face_vn1.kar");
    // 0 is a valid slot and -1 means empty, so a free that tested for "greater than 0" would leave
    // this archive loaded.
    ASSERT_EQ(DemoPictureSlots[0], 0);
    EXPECT_TRUE(DemoFaceFree());
    EXPECT_EQ(krFileEntrySearchByID(0x800F0620), nullptr);
}

TEST_F(DemoTest, StageDemosPlayTheirScriptsAndMarkThemSeenOutsidePlayback) {
    GameRecordClear();
    JikiSlotChoiceSet(0, {1, 0, 0});
    JikiSlotChoiceSet(1, {1, 6, 0});
    CreditRecords[1].entryState = ENTRY_PLAY;
    GameStage = 1;
    trace.pressAt[60] = 0x80;  // skip during the first key wait
    DemoStageMiddle(TraceFrame);
    // Stage 1 with kind 1 is bit 1. The demo counts as seen although START cut it short.
    EXPECT_EQ(GameRecordCurrent->demoSeen[10], 1u << 1);
    EXPECT_EQ(DemoArchiveSlot, -1);
    EXPECT_EQ(DemoRunning, 0);
    for (int s : DemoPictureSlots) EXPECT_EQ(s, -1);
    EXPECT_EQ(trace.frames, 60 + 3);
    // In playback the demo plays and marks nothing.
    krPadInputMode = KRPAD_MODE_PLAY;
    GameStage = 2;
    trace = Trace{};
    DemoStageMiddle(TraceFrame);
    // Stage 2 would have added bit 4; the unchanged value shows that playback leaves the player's
    // record alone.
    EXPECT_EQ(GameRecordCurrent->demoSeen[10], 1u << 1);
    // The new trace has no presses, so at least one key wait ran its full length.
    EXPECT_GT(trace.frames, 180);
    krPadInputMode = KRPAD_MODE_LIVE;
    // The stage-end request arms system state 5 only from states 0 and 6 (demo-play word 2).
    for (auto [state, word, armed] : {std::tuple{0, 0, 5}, {6, 2, 5}, {6, 0, 6}, {3, 0, 3}}) {
        GameFlowState = state;
        GameReplayMode = word;
        trace = Trace{};
        DemoStageEndRequest(TraceFrame);
        EXPECT_EQ(GameFlowState, armed);
        // The frame function is replaced and one frame is run in each of the four cases, also
        // where the state is left as it was.
        EXPECT_EQ(GameStageEndFrameFunc, DemoYield);
        EXPECT_EQ(trace.frames, 1);
    }
    GameFlowState = 0;
    GameRecordClear();
}

// The stage-opening entry point inside an engine task, as the scene table runs it: the scene
// set is made and released, the script plays until START, and the demo counts as seen.
alignas(64) uint8_t gTaskRegion[GAME_STACK_REGION_SIZE];
bool gEntryDone = false;
// The entry point runs once; after that the task keeps yielding, and the test ends it with
// krTaskKill.
void EntryBody(KRTASK*) {
    DemoEntry();
    gEntryDone = true;
    for (;;) krTaskYield();
}

TEST_F(DemoTest, TheStageOpeningRunsInATaskAndIsMarkedSeen) {
    // The region is set just once for the process, so a base another test has already installed is
    // kept.
    if (!gGameStackBase) gGameStackBase = gTaskRegion;
    krTaskInit();
    GameRecordClear();
    SceneSetupFlag = 0;
    gEntryDone = false;
    KRTASK* t = krTaskMake(EntryBody, 256);
    ASSERT_NE(t, nullptr);
    int frames = 0, running = 0;
    // This loop is the frame here: DemoEntry takes no frame function, so updating, drawing and the
    // pad are done by hand before the task gets its turn. The limit of 5,000 stops a demo that
    // never ends.
    for (; !gEntryDone && frames < 5000; ++frames) {
        krPad[0].trigger = frames == 300 ? 0x80u : 0u;
        EffectUpdateMasked(0);
        PacketBufferReset(1);
        EffectObjectDraw(nullptr, nullptr);
        krTaskWindowSet(0, 511);
        krTaskYield();
        // Adds the flag up over the frames, which gives the number of frames the demo reported
        // itself as running.
        running += DemoRunning;
    }
    EXPECT_TRUE(gEntryDone);
    EXPECT_LT(frames, 500);  // START ended it
    EXPECT_GT(running, 250);
    EXPECT_EQ(DemoRunning, 0);
    EXPECT_EQ(SceneSetupFlag, 0);
    EXPECT_EQ(SceneCamera, nullptr);
    EXPECT_EQ(DemoArchiveSlot, -1);
    EXPECT_EQ(TitleArchiveSlot, -1);
    EXPECT_EQ(GameRecordCurrent->demoSeen[0], 1u);  // character 1 alone, stage 1, kind 0
    krTaskKill(t);
    GameRecordClear();
}

TEST_F(DemoTest, TheBackdropTakesItsTextureAtItsSecondUpdateAndScrolls) {
    // Loading a texture needs a device, and this one takes the calls without a window.
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    TitleArchiveSlot = krFileArchiveLoad("title2.kar");
    ASSERT_GE(TitleArchiveSlot, 0);
    EffectRecord* r = TitleBackdropCreate();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->user[0].p, nullptr);
    TitleBackdropUpdate(r);
    EXPECT_EQ(r->user[0].p, nullptr);
    TitleBackdropUpdate(r);
    auto* tex = static_cast<KRTEXTURE*>(r->user[0].p);
    ASSERT_NE(tex, nullptr);
    for (int i = 2; i < 10; ++i) TitleBackdropUpdate(r);
    // Ten updates have run by now, two by hand and eight in the loop: 10 x 0.01 and 10 x 0.02.
    EXPECT_NEAR(r->user[2].f, 0.10f, 1e-4f);
    EXPECT_NEAR(r->user[3].f, 0.20f, 1e-4f);
    for (int i = 10; i < 175; ++i) {  // both offsets wrap and stay within [0, 1)
        TitleBackdropUpdate(r);
        EXPECT_GE(r->user[2].f, 0.0f);
        EXPECT_LT(r->user[2].f, 1.0f);
        EXPECT_GE(r->user[3].f, 0.0f);
        EXPECT_LT(r->user[3].f, 1.0f);
    }
    EXPECT_NEAR(r->user[3].f, 0.5f, 1e-3f);  // 175 x 0.02, wrapped three times
    // Read before the free, so the check below shows that the backdrop gave back exactly the one
    // use it held.
    const int uses = tex->useCount;
    TitleBackdropFree(1);
    EXPECT_EQ(tex->useCount, uses - 1);
    EXPECT_EQ(TitleBackdropRecord, nullptr);
    EXPECT_EQ(TitleArchiveSlot, -1);
    // Textures still in the table are released before the device they were made on.
    for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
        if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
    TextureTableInit();
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}

}  // namespace
