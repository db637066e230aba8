/*
 * Drives krPadUpdate one frame at a time by writing the held words in gPadButtons, then checks the
 * edge, repeat, replay and vibration state it leaves in globals. Edges and repeats depend on
 * earlier frames, so the order of the steps in a test matters. In the play modes a hook supplies
 * the frame's words instead of the pads, while in record mode a hook receives them.
 */
#include "src/korun/krpad.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/src/ttpad.h"

namespace {

class KrPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPadButtons[0] = gPadButtons[1] = PadButtons{};
        krPadInputMode = KRPAD_MODE_LIVE;
        krPadReplay = {nullptr, nullptr, nullptr};
        krPadInit();
    }
    // Mode and hooks are globals, so they are put back here to keep a replay test from feeding
    // whatever runs next.
    void TearDown() override {
        krPadInputMode = KRPAD_MODE_LIVE;
        krPadReplay = {nullptr, nullptr, nullptr};
    }
    // One call is one frame. Leaving out p2 means pad 1 holds nothing, which releases whatever it
    // held before.
    void Step(uint32_t p1, uint32_t p2 = 0) {
        gPadButtons[0].held = p1;
        gPadButtons[1].held = p2;
        krPadUpdate();
    }
};

TEST_F(KrPadTest, EdgesAndEnableMask) {
    EXPECT_EQ(krPadEnableMask[0], 0xFFFFFFFFu);
    EXPECT_EQ(krPadEnableMask[1], 0xFFFFFFFFu);
    Step(0x10, 0x20);
    EXPECT_EQ(krPad[0].current, 0x10u);
    EXPECT_EQ(krPad[0].trigger, 0x10u);
    EXPECT_EQ(krPad[1].trigger, 0x20u);
    Step(0x11, 0x20);
    // From 0x10 to 0x11 only bit 0 is new, so the button still held gives no second trigger.
    EXPECT_EQ(krPad[0].trigger, 0x01u);
    EXPECT_EQ(krPad[0].release, 0u);
    EXPECT_EQ(krPad[1].trigger, 0u);
    Step(0x01, 0);
    EXPECT_EQ(krPad[0].release, 0x10u);
    EXPECT_EQ(krPad[1].release, 0x20u);
    EXPECT_EQ(krPad[0].liveTrigger, 0u);
}

// Frames (counted from the press) on which the repeat word holds the button.
std::vector<int> RepeatFrames(uint32_t button, int frames) {
    std::vector<int> out;
    for (int f = 0; f < frames; ++f) {
        gPadButtons[0].held = button;
        krPadUpdate();
        if (krPad[0].repeat & button) out.push_back(f);
    }
    return out;
}

TEST_F(KrPadTest, RepeatOnPressThenAfter19ThenEvery4) {
    const std::vector<int> want = {0, 19, 23, 27, 31, 35};
    for (uint32_t b : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x2000u}) {
        // Clears the repeat counters and held state left by the previous button, so that frame 0
        // is a fresh press.
        SetUp();
        EXPECT_EQ(RepeatFrames(b, 36), want) << std::hex << b;
    }
    // Buttons without counters never repeat.
    SetUp();
    // Even the press frame is absent from the repeat word for this button.
    EXPECT_EQ(RepeatFrames(0x800, 36), std::vector<int>{});
}

TEST_F(KrPadTest, ReleaseAndPressAgainRestartsTheDelay) {
    RepeatFrames(0x10, 10);
    Step(0);
    // The ten frames held earlier do not count: one released frame restarts the full wait of 19.
    EXPECT_EQ(RepeatFrames(0x10, 24), (std::vector<int>{0, 19, 23}));
}

uint32_t gFeed1, gFeed2;
int gSkipResult;
// A result of -1 means no input this frame and leaves the output words unwritten.
int FeedSkippable(uint32_t* p1, uint32_t* p2) {
    if (gSkipResult != -1) *p1 = gFeed1, *p2 = gFeed2;
    return gSkipResult;
}
void Feed(uint32_t* p1, uint32_t* p2) { *p1 = gFeed1, *p2 = gFeed2; }
std::vector<std::pair<uint32_t, uint32_t>> gRecorded;
void Record(uint32_t p1, uint32_t p2) { gRecorded.emplace_back(p1, p2); }

TEST_F(KrPadTest, PlaybackReplacesCurrentButLiveWordsShowThePads) {
    krPadReplay.feed = Feed;
    krPadInputMode = KRPAD_MODE_PLAY;
    gFeed1 = 0x10, gFeed2 = 0x01;
    Step(0x80, 0);  // the player presses START on the real pad
    EXPECT_EQ(krPadResult, 1);
    EXPECT_EQ(krPad[0].current, 0x10u);
    EXPECT_EQ(krPad[0].trigger, 0x10u);
    EXPECT_EQ(krPad[1].current, 0x01u);
    // The live words still follow the real pad, so a press can be noticed while playback owns
    // current.
    EXPECT_EQ(krPad[0].liveCurrent, 0x80u);
    EXPECT_EQ(krPad[0].liveTrigger, 0x80u);
}

TEST_F(KrPadTest, NoInputFedKeepsPreviousSoEdgesDescribeTheLastChange) {
    krPadReplay.feedSkippable = FeedSkippable;
    krPadInputMode = KRPAD_MODE_PLAY_SKIP;
    gSkipResult = 2;
    gFeed1 = 0x10, gFeed2 = 0;
    Step(0);
    ASSERT_EQ(krPad[0].trigger, 0x10u);
    gSkipResult = -1;
    Step(0);
    Step(0);
    EXPECT_EQ(krPadResult, -1);
    EXPECT_EQ(krPad[0].previous, 0x10u);  // not advanced past the last fed frame
    // With nothing fed, the trigger of the last fed frame stays set on each update, so a reader
    // that must act once has to check krPadResult as well.
    EXPECT_EQ(krPad[0].trigger, 0x10u);
    EXPECT_EQ(krPad[0].release, 0u);
    gSkipResult = 2;
    gFeed1 = 0;
    Step(0);
    // The release is measured against the last fed word, 0x10, not against the empty frames
    // between.
    EXPECT_EQ(krPad[0].release, 0x10u);
}

TEST_F(KrPadTest, RecordingSeesTheFrameWords) {
    gRecorded.clear();
    krPadReplay.record = Record;
    krPadInputMode = KRPAD_MODE_RECORD;
    Step(0x13, 0x80);
    EXPECT_EQ(krPadResult, 3);
    ASSERT_EQ(gRecorded.size(), 1u);
    EXPECT_EQ(gRecorded[0], std::make_pair(0x13u, 0x80u));
}

TEST_F(KrPadTest, VibrationTimersPauseResetResume) {
    krPadVibrateCount[0] = 3;
    krPadVibrateCount[1] = 1;
    Step(0);
    EXPECT_EQ(krPadVibrateCount[0], 2);
    EXPECT_EQ(krPadVibrateCount[1], 0);
    // 2 pauses the countdown, 1 zeroes the timers and 0 resumes.
    krPadVibrateCtrl(2);
    Step(0);
    EXPECT_EQ(krPadVibrateCount[0], 2);  // held while paused
    EXPECT_EQ(krPadVibratePaused, 1);
    krPadVibrateCtrl(1);
    krPadVibrateCtrl(0);
    EXPECT_EQ(krPadVibrateCount[0], 0);  // reset then resume starts nothing
    EXPECT_EQ(krPadVibratePaused, 0);
}

}  // namespace
