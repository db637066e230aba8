/*
 * Checks how keys and controller changes become the pad words the game reads. Keys enter through
 * PressKey, DispatchKeyEvent or the SDL queue, and controllers are virtual ones whose buttons,
 * axes and hat are set directly. After a Frame call the raw state is read from gPadRecord and the
 * game's bits from gPadButtons, and krPadUpdate carries those on into krPad. JoystickInit and
 * KeyboardInit come before the first Frame. All this state is global, so tests clear or reset the
 * parts they depend on.
 */
#include "win/src/ttpad.h"

#include <gtest/gtest.h>

#include "tests/input_test_util.h"
#include "win/compat/windows.h"
#include "win/api/sidepanel.h"

namespace {

TEST(ScanCodes, RoundTripForEveryNamedKey) {
    // Every key the game names (key-name table) that a keyboard can produce survives
    // DirectInput -> SDL -> DirectInput.
    const int noSdlKey[] = {0x90, 0x91, 0x92, KEY_CODE_ALT_ENTER};
    int checked = 0;
    for (int code = 1; code < 256; ++code) {
        if (!KeyCodeName(code)) continue;
        if (std::find(std::begin(noSdlKey), std::end(noSdlKey), code) != std::end(noSdlKey)) continue;
        // 0 means that no SDL scancode matches. The reverse lookup must give the same code back,
        // so two codes can't share one scancode.
        int sdl = compat::SdlScancodeFromDik(code);
        ASSERT_NE(sdl, 0) << std::hex << code << " " << KeyCodeName(code);
        EXPECT_EQ(compat::DikFromSdlScancode(sdl), code) << KeyCodeName(code);
        ++checked;
    }
    // Guards against a pass in which the name table was empty and nothing was compared.
    EXPECT_GT(checked, 100);
    // The keys the frame loop and the fast-forward read.
    for (int code : {DIK_SYSRQ, DIK_PRIOR, DIK_NEXT, DIK_HOME, DIK_F1})
        EXPECT_EQ(compat::DikFromSdlScancode(compat::SdlScancodeFromDik(code)), code);
}

// Each key has its own state byte, 0x80 while down and 0 when up, so letting Z go leaves Left
// alone. Left is never released here; only the clearing brings it back to 0.
TEST(ScanCodes, KeyEventsKeepTheStateUntilFocusIsLost) {
    compat::KeyboardClearState();
    PressKey(DIK_Z, true);
    PressKey(DIK_LEFT, true);
    EXPECT_EQ(compat::KeyboardStateByte(DIK_Z), 0x80);
    PressKey(DIK_Z, false);
    EXPECT_EQ(compat::KeyboardStateByte(DIK_Z), 0);
    EXPECT_EQ(compat::KeyboardStateByte(DIK_LEFT), 0x80);
    compat::KeyboardClearState();
    EXPECT_EQ(compat::KeyboardStateByte(DIK_LEFT), 0);
}

// A key the window takes with Alt (its menu commands) never reaches the game's keyboard state
// in that press, and reaches it again once pressed alone; Alt with any other key is a game key.
TEST(ScanCodes, KeysTheWindowTakesWithAltAreNoGameKeys) {
    const struct {
        int dik;
        bool taken;
    } cases[] = {{DIK_RETURN, true}, {0x13 /* R */, true}, {DIK_X, true}, {0x3E /* F4 */, true}, {DIK_Z, false}, {DIK_LEFT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(KeyCodeName(c.dik));
        compat::KeyboardClearState();
        const int sdl = compat::SdlScancodeFromDik(c.dik);
        // The arguments are the scancode, whether the key is down, and whether Alt is held. A
        // taken key must leave its state byte at 0, any other sets 0x80.
        compat::DispatchKeyEvent(sdl, true, true);
        EXPECT_EQ(compat::KeyboardStateByte(c.dik), c.taken ? 0 : 0x80);
        compat::DispatchKeyEvent(sdl, true, false);  // Alt let go first: still the same press
        EXPECT_EQ(compat::KeyboardStateByte(c.dik), c.taken ? 0 : 0x80);
        // The release ends the press the window took. Without it, the next key-down would still
        // belong to that press and stay hidden.
        compat::DispatchKeyEvent(sdl, false, false);
        EXPECT_EQ(compat::KeyboardStateByte(c.dik), 0);
        compat::DispatchKeyEvent(sdl, true, false);
        EXPECT_EQ(compat::KeyboardStateByte(c.dik), 0x80);
        compat::DispatchKeyEvent(sdl, false, false);
    }
}

using PadTest = InputDirTest;

TEST_F(PadTest, KeyboardDirectionsAndButtonsReachTheGameBits) {
    JoystickInit();  // no controller: the keyboard alone
    ASSERT_EQ(KeyboardInit(0), 0);
    // One row for each key, with the value expected at each stage. Left and right swap bits on the
    // way: Left is 0x4 in the record and 0x8 for the game. Z, X and C set no digital bit but an
    // analog index, so Z gives analog[0] = 128 and then game bit 0x10.
    struct Case {
        int key;
        uint16_t record;  // digital bits of the pad record
        int analog;       // analog index held, or -1
        uint32_t game;
    } cases[] = {
        {DIK_LEFT, 0x4, -1, 0x8},   {DIK_RIGHT, 0x8, -1, 0x4},  {DIK_UP, 0x1, -1, 0x1},
        {DIK_DOWN, 0x2, -1, 0x2},   {DIK_NUMPAD4, 0x4, -1, 0x8}, {DIK_NUMPAD8, 0x1, -1, 0x1},
        {DIK_Z, 0, 0, 0x10},        {DIK_X, 0, 1, 0x20},        {DIK_C, 0, 2, 0x40},
        {DIK_RETURN, 0x10, -1, 0x80},
    };
    for (auto& c : cases) {
        PressKey(c.key, true);
        Frame();
        EXPECT_EQ(gPadRecord[0].buttons, c.record) << std::hex << c.key;
        // A keyboard key counts as half pressure, 128, and the other seven values must stay 0.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(gPadRecord[0].analog[i], i == c.analog ? 128 : 0);
        EXPECT_EQ(gPadButtons[0].held, c.game) << std::hex << c.key;
        // This is the first frame of the press, so pressed equals held. The key is let go before
        // the next row, which keeps the rows independent.
        EXPECT_EQ(gPadButtons[0].pressed, c.game);
        EXPECT_EQ(gPadButtons[1].held, 0u);
        PressKey(c.key, false);
        Frame();
        EXPECT_EQ(gPadButtons[0].held, 0u);
    }
}

TEST_F(PadTest, ScriptedKeysThroughTheMessagePumpReachThePadWords) {
    // The headless runner's way: SDL key events queued, taken off by the window's pump.
    JoystickInit();
    ASSERT_EQ(KeyboardInit(0), 0);
    ASSERT_TRUE(compat::InjectKey("Z", true));
    ASSERT_TRUE(compat::InjectKey("Left", true));
    MSG m;
    // The loop body is empty because taking the messages off is what delivers the queued keys.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Frame();
    // Z gives 0x10 and Left 0x8, together 0x18.
    EXPECT_EQ(gPadButtons[0].held, 0x18u);
    ASSERT_TRUE(compat::InjectKey("Z", false));
    ASSERT_TRUE(compat::InjectKey("Left", false));
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Frame();
    EXPECT_EQ(gPadButtons[0].held, 0u);
}

TEST_F(PadTest, KeyboardFollowsQueuedKeysEvenWhileNobodyPumps) {
    // A loop that waits for a key to be let go reads the keyboard without pumping messages.
    JoystickInit();
    ASSERT_EQ(KeyboardInit(0), 0);
    ASSERT_TRUE(compat::InjectKey("PrintScreen", true));
    // No message has been taken off yet, so the key can only be seen if reading the input also
    // looks at the waiting events.
    AppReadInput(nullptr);
    EXPECT_TRUE(KeyboardKeyHeld(DIK_SYSRQ));
    ASSERT_TRUE(compat::InjectKey("PrintScreen", false));
    AppReadInput(nullptr);
    EXPECT_FALSE(KeyboardKeyHeld(DIK_SYSRQ));
    MSG m;  // the pump sees the same events later and ends in the same state
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    AppReadInput(nullptr);
    EXPECT_FALSE(KeyboardKeyHeld(DIK_SYSRQ));
}

TEST_F(PadTest, GammaKeyCyclesOncePerPress) {
    // The file is in place before the devices are set up. It binds gamma to F5, which is DIK_F1 +
    // 4 in the presses below.
    WriteText(dir_ / "keyconf.ini", "gamma=F5\nshot=z\n");
    JoystickInit();
    ASSERT_EQ(KeyboardInit(0), 0);
    int level = gGammaLevel;
    PressKey(DIK_F1 + 4, true);
    Frame();
    Frame();  // held: no second step
    // The level wraps after five steps: from 4 the first press leads to 0 and the second to 1.
    EXPECT_EQ(gGammaLevel, (level + 1) % 5);
    PressKey(DIK_F1 + 4, false);
    Frame();
    PressKey(DIK_F1 + 4, true);
    Frame();
    EXPECT_EQ(gGammaLevel, (level + 2) % 5);
    // The binding is global, so it is cleared to keep F5 from changing the gamma in later tests.
    gGammaKey = 0;
}

// An analog value counts as held from 32 up, so 31 gives nothing. PadProcess gets the record
// directly, with index 1 for the second player, and no device is needed.
TEST_F(PadTest, AnalogHeldFrom32) {
    PadRecord r{};
    r.analog[0] = 31;
    PadProcess(&r, 1);
    EXPECT_EQ(gPadButtons[1].held, 0u);
    r.analog[0] = 32;
    r.buttons = 0x20 | 0x40 | 0x80;
    r.analog[3] = 40, r.analog[4] = 40, r.analog[5] = 40, r.analog[6] = 40, r.analog[7] = 40;
    PadProcess(&r, 1);
    // Nine bits for nine inputs: six analog values of 32 or more and three digital bits. Analog 1
    // and 2 stay 0, so 0x20 and 0x40 are missing.
    EXPECT_EQ(gPadButtons[1].held, 0x10u | 0x200 | 0x8000 | 0x1000 | 0x100 | 0x800 | 0x4000 | 0x2000 | 0x400);
}

TEST_F(PadTest, KeyboardFeedsPlayer2WhenConfigured) {
    WriteText(dir_ / "config.ini", "[Control]\nKeyBoardPlayer=2\n");
    JoystickInit();
    KeyboardInit(0);
    PressKey(DIK_X, true);
    Frame();
    // Player 2 is index 1. The first player's word must stay empty, so the keyboard moves over and
    // isn't copied to both.
    EXPECT_EQ(gPadButtons[1].held, 0x20u);
    EXPECT_EQ(gPadButtons[0].held, 0u);
}

// Angles are hundredths of a degree clockwise from up, and diagonals join two bits: 4500 is up 0x1
// with right 0x8, so 0x9. Only the eight exact angles count. 4000 is not rounded to 4500, 36000 is
// not taken as 0, and the centred value 0xFFFFFFFF gives no direction.
TEST(PadHat, EightAnglesAndNothingElse) {
    struct Case {
        DWORD pov;
        uint16_t bits;
    } cases[] = {
        {0, 0x1}, {4500, 0x9}, {9000, 0x8}, {13500, 0xA}, {18000, 0x2}, {22500, 0x6},
        {27000, 0x4}, {31500, 0x5}, {4000, 0}, {36000, 0}, {0xFFFFFFFFu, 0}, {0x0000FFFFu, 0},
    };
    for (auto& c : cases) EXPECT_EQ(JoystickHatBits(c.pov), c.bits) << c.pov;
}

// Adds one virtual controller to the input fixture. It is attached before JoystickInit so that the
// first device search finds it.
class ControllerTest : public InputDirTest {
protected:
    void SetUp() override {
        InputDirTest::SetUp();
        pad_ = Attach();
        // Skipping returns from SetUp at once, so the devices are not set up and the test body
        // does not run with pad_ at -1.
        if (pad_ < 0) GTEST_SKIP() << "no virtual controllers here";
        ASSERT_EQ(JoystickInit(), 0);
        ASSERT_EQ(KeyboardInit(0), 0);
    }
    int pad_ = -1;
};

TEST_F(ControllerTest, ShotAndBombReachThePadWords) {
    // Clears what an earlier test left held; a leftover bit would keep the first press from
    // counting as new.
    gPadButtons[0] = PadButtons{};
    krPadInputMode = KRPAD_MODE_LIVE;
    krPadInit();
    compat::VirtualPadButton(pad_, 0, true);
    compat::VirtualPadButton(pad_, 1, true);
    Frame();
    EXPECT_EQ(gPadRecord[0].analog[0], 128);
    EXPECT_EQ(gPadRecord[0].analog[1], 128);
    // Buttons 0 and 1 arrive as analog values, like Z and X, and give 0x10 and 0x20.
    EXPECT_EQ(gPadButtons[0].held, 0x30u);
    EXPECT_EQ(gPadButtons[0].pressed, 0x30u);
    krPadUpdate();
    EXPECT_EQ(krPad[0].current, 0x30u);
    EXPECT_EQ(krPad[0].trigger, 0x30u);
    compat::VirtualPadButton(pad_, 1, false);
    compat::VirtualPadButton(pad_, 3, true);  // START
    Frame();
    krPadUpdate();
    // The shot stays down (0x10) and START joins it (0x80), which makes 0x90. Only START is new in
    // trigger, and the bomb's 0x20 moves to release.
    EXPECT_EQ(krPad[0].current, 0x90u);
    EXPECT_EQ(krPad[0].trigger, 0x80u);
    EXPECT_EQ(krPad[0].release, 0x20u);
}

TEST_F(ControllerTest, DeadZoneEdges) {
    // Sensitivity 50: dead zone 16000 either side of 0x8000 (SDL's 0).
    ASSERT_EQ(gPadConfig[0].deadZone, 16000);
    // The edge belongs to the dead zone: 16000 is still centre, 16001 is a direction. Positive y
    // is down. The corner (32767, -32768) is right 0x8 with up 0x1, so 0x9, and shows that the
    // extreme values don't overflow.
    struct Case {
        int x, y;
        uint16_t bits;
    } cases[] = {
        {16000, 0, 0},       {16001, 0, 0x8}, {-16000, 0, 0},      {-16001, 0, 0x4},
        {0, 16000, 0},       {0, 16001, 0x2}, {0, -16001, 0x1},    {32767, -32768, 0x9},
        {-32768, 32767, 0x6}, {0, 0, 0},
    };
    for (auto& c : cases) {
        compat::VirtualPadAxis(pad_, 0, c.x);
        compat::VirtualPadAxis(pad_, 1, c.y);
        Frame();
        EXPECT_EQ(gPadRecord[0].buttons, c.bits) << c.x << "," << c.y;
    }
}

TEST_F(ControllerTest, HatGivesDirections) {
    // These are SDL's hat bits, which run clockwise from up. The game's bits are ordered
    // differently, so right is 2 here and 0x4 there, and up with right gives 0x5.
    const int kUp = 1, kRight = 2, kDown = 4, kLeft = 8;
    struct Case {
        int hat;
        uint32_t game;
    } cases[] = {{kUp, 0x1}, {kUp | kRight, 0x5}, {kRight, 0x4}, {kDown | kRight, 0x6},
                 {kDown, 0x2}, {kDown | kLeft, 0xA}, {kLeft, 0x8}, {kUp | kLeft, 0x9}, {0, 0}};
    for (auto& c : cases) {
        compat::VirtualPadHat(pad_, 0, c.hat);
        Frame();
        EXPECT_EQ(gPadButtons[0].held, c.game) << c.hat;
    }
}

TEST_F(ControllerTest, KeyboardAndPadHeldTogetherStayHeld) {
    compat::VirtualPadButton(pad_, 0, true);
    PressKey(DIK_Z, true);
    Frame();
    // Either source alone gives 128. Together they reach 255 and stop there, because 256 in eight
    // bits would wrap to 0 and read as not held.
    EXPECT_EQ(gPadRecord[0].analog[0], 255);
    EXPECT_EQ(gPadButtons[0].held, 0x10u);
    compat::VirtualPadButton(pad_, 0, false);
    Frame();
    EXPECT_EQ(gPadButtons[0].held, 0x10u);
    // The key still holds the bit, so letting the pad's button go is neither a release nor a new
    // press.
    EXPECT_EQ(gPadButtons[0].pressed, 0u);
}

// Both helpers compare with the state of their previous call and give -1 when nothing new is down.
// The first call, made with nothing held, sets the state that the press is compared with. No Frame
// is needed between calls.
TEST_F(ControllerTest, NewButtonAndNewKeyHelpers) {
    EXPECT_EQ(JoystickNewButton(0), -1);
    compat::VirtualPadButton(pad_, 7, true);
    EXPECT_EQ(JoystickNewButton(0), 7);
    EXPECT_EQ(JoystickNewButton(0), -1);  // still held: not new
    EXPECT_EQ(KeyboardNewKey(), -1);
    PressKey(DIK_S, true);
    EXPECT_EQ(KeyboardNewKey(), DIK_S);
    EXPECT_EQ(KeyboardNewKey(), -1);
}

TEST_F(ControllerTest, VibrationDrivesTheRumbleAndStops) {
    ASSERT_NE(gPadDevice[0], nullptr);
    EXPECT_EQ(gPadDevice[1], nullptr);
    // There is no second controller, so its device pointer is null, and vibrating it fails with
    // E_FAIL.
    EXPECT_EQ(JoystickVibrate(gPadDevice[1], 6000, -6000), E_FAIL);
    ASSERT_EQ(JoystickVibrate(gPadDevice[0], 6000, -6000), S_OK);
    int low, high, requests;
    compat::VirtualPadRumble(pad_, &low, &high, &requests);
    // Strength runs to 10000 and is scaled to 65535: 6000 becomes 39321. The sign is dropped, so
    // -6000 drives the other motor just as hard.
    EXPECT_EQ(low, 6000 * 65535 / 10000);
    EXPECT_EQ(high, low);
    EXPECT_GT(requests, 0);
    krPadInit();
    // The count goes down once per krPadUpdate: the first call leaves 1 and the motor running, the
    // second reaches 0.
    krPadVibrateCount[0] = 2;
    krPadUpdate();
    compat::VirtualPadRumble(pad_, &low, nullptr, nullptr);
    EXPECT_GT(low, 0);
    krPadUpdate();  // the countdown reaches 0: stopped
    compat::VirtualPadRumble(pad_, &low, nullptr, nullptr);
    EXPECT_EQ(low, 0);
}

TEST_F(ControllerTest, PullingOutAndPluggingInAgain) {
    compat::VirtualPadButton(pad_, 0, true);
    Frame();
    ASSERT_EQ(gPadButtons[0].held, 0x10u);
    // Copied while the controller is still there, to be compared with the one plugged in later.
    GUID first = gJoystick[0].guid;
    Detach(pad_);
    Frame();  // dropped: nothing stays held, nothing crashes
    EXPECT_EQ(gPadButtons[0].held, 0u);
    EXPECT_EQ(gJoystick[0].device, nullptr);
    EXPECT_EQ(gPadDevice[0], nullptr);
    EXPECT_EQ(JoystickVibrate(gPadDevice[0], 6000, 0), E_FAIL);
    PressKey(DIK_X, true);  // the keyboard goes on alone
    Frame();
    EXPECT_EQ(gPadButtons[0].held, 0x20u);
    // X gives the same bit as the controller's button 1. It has to be up before the last check, or
    // 0x20 could come from the keyboard.
    PressKey(DIK_X, false);
    // The new controller has its own index, so the steps below use again and no longer pad_.
    int again = Attach();
    ASSERT_GE(again, 0);
    Frame();  // picked up in the free slot; pad 1 reads it
    ASSERT_NE(gJoystick[0].device, nullptr);
    EXPECT_EQ(std::memcmp(&gJoystick[0].guid, &first, sizeof first), 0);
    compat::VirtualPadButton(again, 1, true);
    Frame();
    EXPECT_EQ(gPadButtons[0].held, 0x20u);
}

TEST_F(ControllerTest, FastForwardKeysStepOnlyDuringPlayback) {
    krPadInputMode = KRPAD_MODE_LIVE;
    krPadInit();  // the engine's pad code tells the platform when a replay plays back
    // A tap takes two frames, one that sees the key down and one that sees it up. Without the
    // second, repeated taps would look like one long press.
    auto tap = [&](int key) {
        PressKey(key, true);
        Frame();
        PressKey(key, false);
        Frame();
    };
    tap(DIK_PRIOR);  // live play: nothing
    EXPECT_EQ(gFastForwardLevel, 0);
    EXPECT_EQ(gStepCountOverride, 0);
    krPadInputMode = KRPAD_MODE_PLAY_SKIP;
    tap(DIK_PRIOR);
    tap(DIK_PRIOR);
    tap(DIK_PRIOR);
    EXPECT_EQ(gFastForwardLevel, 3);
    // The first levels add one step each: level 3 runs 4 steps and level 2 runs 3. Level 0 sets
    // the override to 0, and pacing is on again.
    EXPECT_EQ(gStepCountOverride, 4);
    EXPECT_EQ(gPacingOff, 1);
    tap(DIK_NEXT);
    EXPECT_EQ(gStepCountOverride, 3);
    tap(DIK_HOME);
    EXPECT_EQ(gFastForwardLevel, 0);
    EXPECT_EQ(gStepCountOverride, 0);
    EXPECT_EQ(gPacingOff, 0);
    tap(DIK_NEXT);  // not below 0
    EXPECT_EQ(gFastForwardLevel, 0);
    // Twelve taps from 0 would pass the top, so the level must stop at 10, where 64 steps run.
    for (int i = 0; i < 12; ++i) tap(DIK_PRIOR);
    EXPECT_EQ(gFastForwardLevel, 10);
    EXPECT_EQ(gStepCountOverride, 64);
    // Playback ends: normal steps and pacing come back.
    krPadInputMode = KRPAD_MODE_LIVE;
    // One frame outside playback is enough to drop the level, without any key.
    Frame();
    EXPECT_EQ(gFastForwardLevel, 0);
    EXPECT_EQ(gStepCountOverride, 0);
    EXPECT_EQ(gPacingOff, 0);
}

TEST_F(InputDirTest, TwoIdenticalControllersKeepTheirOwnSettings) {
    int a = Attach(), b = Attach();
    if (a < 0 || b < 0) GTEST_SKIP() << "no virtual controllers here";
    ASSERT_EQ(JoystickInit(), 0);
    ASSERT_NE(gJoystick[1].device, nullptr);
    // The GUIDs must differ even for identical controllers, since the settings below tell the
    // devices apart by GUID alone.
    EXPECT_NE(std::memcmp(&gJoystick[0].guid, &gJoystick[1].guid, sizeof(GUID)), 0);
    // Pad 1 on the second device, pad 2 on the first, each with its own buttons.
    auto hex = [](const GUID& g) {
        // Lays the GUID out in memory order, low byte first in the three number fields: a Data1 of
        // 0x12345678 is written as 78563412. Data4 is already bytes and is copied as it stands.
        uint8_t b[16];
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(g.Data1 >> (8 * i));
        b[4] = uint8_t(g.Data2), b[5] = uint8_t(g.Data2 >> 8);
        b[6] = uint8_t(g.Data3), b[7] = uint8_t(g.Data3 >> 8);
        std::memcpy(b + 8, g.Data4, 8);
        char s[33];
        // Each call writes two digits and a closing zero that the next call overwrites. The last
        // zero lands at s[32], hence 33 characters.
        for (int i = 0; i < 16; ++i) std::snprintf(s + 2 * i, 3, "%02x", b[i]);
        return std::string(s);
    };
    WriteText(dir_ / "config.ini", "[Control]\nPad1DeviceGuid=" + hex(gJoystick[1].guid) +
                                       "\nPad2DeviceGuid=" + hex(gJoystick[0].guid) +
                                       "\nPad1KeyMap=05060708\nPad2KeyMap=01020304\n");
    // Read after JoystickInit, when the devices are known and the GUIDs can be matched to their
    // indices.
    ConfigIniRead();
    EXPECT_EQ(gPadConfig[0].deviceIndex, 1);
    EXPECT_EQ(gPadConfig[1].deviceIndex, 0);
    EXPECT_TRUE(gPadConfig[1].assigned);
    // The key maps count buttons from 1: pad 1's first entry, 05, is button 4 here, and pad 2's
    // second entry, 02, is button 1.
    compat::VirtualPadButton(b, 4, true);  // shot of pad 1
    compat::VirtualPadButton(a, 1, true);  // bomb of pad 2
    KeyboardInit(0);
    Frame();
    // The shot comes from the second device and the bomb from the first, so a mix-up of devices or
    // of key maps would change these words.
    EXPECT_EQ(gPadButtons[0].held, 0x10u);
    EXPECT_EQ(gPadButtons[1].held, 0x20u);
}

}  // namespace
