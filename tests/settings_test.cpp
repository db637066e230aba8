/*
 * Feeds text files and dialog actions to the settings code and checks the blocks, tables and
 * globals that come out. Readers such as ConfigIniRead and KeyconfRead take no path: a test writes
 * the file into dir_, calls the reader, then looks at the result. A SettingsBlock holds the
 * choices, and ApplySettings turns it into pad tables, key map and screen state. The dialog edits
 * gSettingsWork until OK writes and applies it. These globals outlive a test, so several tests put
 * changed values back by hand.
 */
#include "win/src/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/input_test_util.h"
#include "tests/testdir.h"
#include "win/src/winmain.h"

namespace {

using SettingsTest = InputDirTest;

// One row of the config.ini table. The check gets the live block, but it may also look at globals
// derived from it, such as gPadConfig, because the read applies what it found.
struct IniCase {
    const char* name;
    const char* ini;  // null: no file at all
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*check)(const SettingsBlock& b);
};

const IniCase kIniCases[] = {
    {"no file", nullptr,
     [](const SettingsBlock& b) {
         // The whole block is compared byte by byte, so the values the loop dirtied beforehand
         // must be back at their defaults too.
         EXPECT_EQ(std::memcmp(&b, &kSettingsDefault, sizeof b), 0);
     }},
    {"missing sections and unknown keys", "[Other]\nFoo=1\n[Control]\nBar=2\n",
     [](const SettingsBlock& b) { EXPECT_EQ(std::memcmp(&b, &kSettingsDefault, sizeof b), 0); }},
    {"every key", "[Control]\nPad1KeyMap=01020304\nPad2KeyMap=04030201\nPad1AnalogSense= 70\n"
                  "Pad2AnalogSense=20\nPad1Vibration=1\nKeyBoardPlayer=2\nKeyBoardMap=1e1f20213c\n"
                  "[Screen]\nFrameSkip=1\nFullScreen=1\nResolution=1024x768\n",
     [](const SettingsBlock& b) {
         // Pad maps are pairs of hex digits counted from 1 in the file and from 0 in the block:
         // 01020304 becomes 0, 1, 2, 3.
         EXPECT_EQ(b.pad[0].button[0], 0);
         EXPECT_EQ(b.pad[0].button[3], 3);
         EXPECT_EQ(b.pad[1].button[0], 3);
         // The file has a blank before the 70, and the number must still be read.
         EXPECT_EQ(b.pad[0].sense, 70);
         EXPECT_EQ(b.pad[1].sense, 20);
         EXPECT_EQ(b.pad[0].vibration, 1);
         // The file has no Pad2Vibration line, so pad 2 keeps its default.
         EXPECT_EQ(b.pad[1].vibration, 0);
         // Players are also counted from 1 in the file: 2 becomes index 1.
         EXPECT_EQ(b.keyboardPlayer, 1);
         // Key codes, unlike pad buttons, are stored as written: 1e stays 0x1E.
         EXPECT_EQ(b.key[0], 0x1E);
         EXPECT_EQ(b.key[4], 0x3C);
         EXPECT_EQ(b.frameSkip, 1);
         EXPECT_EQ(b.fullScreen, 1);
         EXPECT_EQ(b.width, 1024);
         EXPECT_EQ(b.height, 768);
     }},
    {"pad key map with zeros", "[Control]\nPad1KeyMap=0a000000\n",
     [](const SettingsBlock& b) {
         // 0a is 10, stored as 9. By the same step 00 becomes -1, which stands for no button.
         EXPECT_EQ(b.pad[0].button[0], 9);
         EXPECT_EQ(b.pad[0].button[1], -1);
         EXPECT_EQ(b.pad[0].button[3], -1);
     }},
    {"short or bad hex keeps the default", "[Control]\nPad1KeyMap=0102\nKeyBoardMap=zz2d2e1c3b\n",
     [](const SettingsBlock& b) {
         EXPECT_EQ(b.pad[0].button[1], 1);
         // "zz" is not hex, so the first key stays at its default although the digits after it are
         // good.
         EXPECT_EQ(b.key[0], DIK_Z);
     }},
    {"keyboard player 0", "[Control]\nKeyBoardPlayer=0\n",
     [](const SettingsBlock& b) { EXPECT_EQ(b.keyboardPlayer, 0); }},
    {"keyboard player 3", "[Control]\nKeyBoardPlayer=3\n",
     [](const SettingsBlock& b) { EXPECT_EQ(b.keyboardPlayer, 0); }},
    {"sensitivity 200 and -5", "[Control]\nPad1AnalogSense=200\nPad2AnalogSense=-5\n",
     [](const SettingsBlock& b) {
         // Sensitivity is held to 0..100: 200 comes out as 100 and -5 as 0.
         EXPECT_EQ(b.pad[0].sense, 100);
         EXPECT_EQ(b.pad[1].sense, 0);
         // The dead zone runs against the sensitivity: 100 gives 1600 and 0 gives 30400.
         EXPECT_EQ(gPadConfig[0].deadZone, 1600);
         EXPECT_EQ(gPadConfig[1].deadZone, 30400);
     }},
    {"sensitivity 0", "[Control]\nPad1AnalogSense=0\n",
     [](const SettingsBlock&) { EXPECT_EQ(gPadConfig[0].deadZone, 30400); }},
    {"resolution 1x1", "[Screen]\nResolution=1x1\n",
     [](const SettingsBlock& b) {
         // A size that is too small is replaced by 640x480 as a pair.
         EXPECT_EQ(b.width, 640);
         EXPECT_EQ(b.height, 480);
     }},
    {"resolution 16x16", "[Screen]\nResolution=16x16\n",
     [](const SettingsBlock& b) { EXPECT_EQ(b.width, 640); }},
    {"resolution 2000x1500", "[Screen]\nResolution=2000x1500\n",
     [](const SettingsBlock& b) {
         EXPECT_EQ(b.width, 1600);
         EXPECT_EQ(b.height, 1200);
         // The back buffer must follow the corrected width, not the 2000 in the file.
         EXPECT_EQ(gBackBufferWidth, 1600);
     }},
    {"resolution garbage", "[Screen]\nResolution=big\n",
     [](const SettingsBlock& b) { EXPECT_EQ(b.height, 480); }},
    {"empty value keeps the default", "[Screen]\nResolution=\nFrameSkip=\n",
     [](const SettingsBlock& b) {
         // A key with nothing after the equals sign counts as absent, not as zero.
         EXPECT_EQ(b.width, 640);
         EXPECT_EQ(b.frameSkip, 0);
     }},
    {"last line without a newline", "[Screen]\nFullScreen=1",
     [](const SettingsBlock& b) { EXPECT_EQ(b.fullScreen, 1); }},
    {"unknown device", "[Control]\nPad1DeviceGuid=00112233445566778899aabbccddeeff\n",
     [](const SettingsBlock& b) {
         // A well-formed id that matches no attached device leaves the pad unassigned and its
         // device pointer null.
         EXPECT_EQ(b.assigned[0], 0);
         EXPECT_EQ(b.pad[0].device, 0);
         EXPECT_EQ(gPadDevice[0], nullptr);
     }},
};

TEST_F(SettingsTest, ConfigIniTable) {
    for (auto& c : kIniCases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the row before, so that a row with a null ini really runs without
        // one.
        std::filesystem::remove(dir_ / "config.ini");
        if (c.ini) WriteText(dir_ / "config.ini", c.ini);
        // Something stale in the live block must not survive the read.
        gSettings.width = 1;
        gSettings.keyboardPlayer = 7;
        ConfigIniRead();
        c.check(gSettings);
        EXPECT_TRUE(gKeyboardPlayer == 0 || gKeyboardPlayer == 1);
        // Four directions and four functions make eight entries; numpad keys come on top of these.
        EXPECT_GE(gKeyMapCount, 8);
    }
}

TEST_F(SettingsTest, ApplySettingsBuildsTablesAndKeyMap) {
    gSettings = kSettingsDefault;
    gSettings.pad[0].button[0] = 3;  // shot and start on one button: the later entry wins
    gSettings.pad[0].button[2] = 20;  // out of range: maps nothing
    gSettings.pad[1].vibration = 1;
    gSettings.key[0] = DIK_NUMPAD8;   // a numpad key taken keeps its function
    gSettings.frameSkip = 1;
    gAdaptiveMode = 0;
    ApplySettings();
    // Raw button 3 is claimed by function 0 (shot) and, by default, by function 3 (start); the
    // table holds the start bits.
    EXPECT_EQ(gPadConfig[0].buttonTable[3], 0x10);
    EXPECT_EQ(gPadConfig[0].buttonTable[1], 0x1001);
    // Shot moved away from button 0 and function 2 moved to 20, so raw buttons 0 and 2 are left
    // with no function.
    EXPECT_EQ(gPadConfig[0].buttonTable[0], 0);
    EXPECT_EQ(gPadConfig[0].buttonTable[2], 0);
    // One bit for each pad: pad index 1 gives 1 << 1 = 2.
    EXPECT_EQ(gPadVibrateBits, 2u);
    EXPECT_EQ(gAdaptiveMode, 1);
    EXPECT_EQ(gFullScreenKey, DIK_F1);
    // The order matters: arrows, then the functions as types 5 to 8, then the numpad directions.
    // Numpad 8 is missing from the last group because shot took it, which leaves 8 + 3 = 11
    // entries.
    const KeyMapEntry want[] = {{DIK_UP, 1},      {DIK_DOWN, 2},    {DIK_LEFT, 3},    {DIK_RIGHT, 4},
                                {DIK_NUMPAD8, 5}, {DIK_X, 6},       {DIK_C, 7},       {DIK_RETURN, 8},
                                {DIK_NUMPAD2, 2}, {DIK_NUMPAD4, 3}, {DIK_NUMPAD6, 4}};
    // Must stop the test on a mismatch, since the loop below indexes want by gKeyMapCount.
    ASSERT_EQ(gKeyMapCount, int(std::size(want)));
    for (int i = 0; i < gKeyMapCount; ++i) {
        EXPECT_EQ(gKeyMap[i].scan, want[i].scan) << i;
        EXPECT_EQ(gKeyMap[i].type, want[i].type) << i;
    }
    gAdaptiveMode = 2;  // "-vsync=slow" is not undone by the settings
    ApplySettings();
    EXPECT_EQ(gAdaptiveMode, 2);
    gAdaptiveMode = 0;
}

TEST_F(SettingsTest, KeyconfLines) {
    // A file that names no key at all keeps the map it found (5 entries of scan 0x2C here).
    struct Case {
        const char* text;
        int read;           // KeyconfRead's result
        int count;          // map entries afterwards
        int scan, type;     // the first entry
    } cases[] = {
        {"shot=z\n", 1, 1, DIK_Z, 5},
        {"SHOT=Z\r\n", 1, 1, DIK_Z, 5},
        {"shot = z\n", 0, 5, 0x2C, 5},                  // blanks are part of the names
        {"; shot=z\n\nnoequals\nnone=z\nfire=z\nshot=nokey\n", 0, 5, 0x2C, 5},
        {"\x89PNG\r\n\x1a\n\x01\x02garbage", 0, 5, 0x2C, 5},
        {"gamma=F5\n", 0, 5, 0x2C, 5},                  // a special key only: no map
        {"bomb==\n", 1, 1, DIK_EQUALS, 6},              // the key named "="
        {"up=PageUp\n", 1, 1, DIK_PRIOR, 1},            // a second name
        {"rup=Alt(L)\nshot=x", 1, 2, DIK_LMENU, 17},    // last line without a line feed still counts
    };
    // 0x2C is also the scan code of Z, so in the shot=z rows it is the count, 1 against 5, that
    // shows the map was replaced.
    auto fiveEntries = [] {
        gKeyMapCount = 5;
        for (int i = 0; i < 5; ++i) gKeyMap[i] = {0x2C, 5};
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(dir_ / "keyconf.ini", c.text);
        fiveEntries();
        testing::internal::CaptureStderr();
        ASSERT_EQ(KeyconfRead(), c.read);
        const std::string err = testing::internal::GetCapturedStderr();
        // The reader is silent when it takes a map and writes a message when it does not.
        EXPECT_EQ(err.empty(), c.read == 1) << err;
        ASSERT_EQ(gKeyMapCount, c.count);
        EXPECT_EQ(gKeyMap[0].scan, c.scan);
        EXPECT_EQ(gKeyMap[0].type, c.type);
    }
    gGammaKey = 0;
    // A missing file gives the same result as a useless one: 0, with the map left alone.
    std::filesystem::remove(dir_ / "keyconf.ini");
    fiveEntries();
    EXPECT_EQ(KeyconfRead(), 0);
    EXPECT_EQ(gKeyMapCount, 5);

    // A folder or a FIFO of that name (an ordinary open of the FIFO would wait for a writer).
    for (const bool fifo : {false, true}) {
        // Either kind of entry takes the file's name, so the remove at the end of the round must
        // free it for the next.
        if (fifo) ASSERT_EQ(mkfifo((dir_ / "keyconf.ini").c_str(), 0600), 0);
        else std::filesystem::create_directory(dir_ / "keyconf.ini");
        fiveEntries();
        testing::internal::CaptureStderr();
        EXPECT_EQ(KeyconfRead(), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("keyconf.ini"), std::string::npos);
        EXPECT_EQ(gKeyMapCount, 5);
        EXPECT_EQ(gKeyMap[4].scan, 0x2C);
        std::filesystem::remove(dir_ / "keyconf.ini");
    }
}

TEST_F(SettingsTest, KeyconfSpecialKeysLongLinesAndFullMap) {
    // The 300 letters overrun the line buffer. The 70 shot lines then overfill the map: repeats
    // each take an entry until PAD_KEYMAP_MAX, and the rest are dropped without failing the read.
    std::string text = "gamma=F5\nFullScr=F11\n" + std::string(300, 'a') + "shot=Q\n";
    for (int i = 0; i < 70; ++i) text += "shot=X\n";
    WriteText(dir_ / "keyconf.ini", text);
    ASSERT_EQ(KeyconfRead(), 1);
    EXPECT_EQ(gGammaKey, 0x3F);
    EXPECT_EQ(gFullScreenKey, DIK_F11);
    EXPECT_EQ(gKeyMapCount, PAD_KEYMAP_MAX);
    // The long line's tail "aaa...shot=Q" became a line of its own, whose name is not a button.
    for (int i = 0; i < gKeyMapCount; ++i) EXPECT_EQ(gKeyMap[i].scan, DIK_X);
    gGammaKey = 0;
}

// Several names may share one code, so name to code and back need not return the same spelling:
// "bs" gives 0x0E, which gives "BackSpace".
TEST(KeyNames, FirstRowForNamesLastRowForCodes) {
    EXPECT_EQ(KeyNameCode("bs"), 0x0E);
    EXPECT_EQ(KeyNameCode("BackSpace"), 0x0E);
    EXPECT_STREQ(KeyCodeName(0x0E), "BackSpace");
    EXPECT_STREQ(KeyCodeName(0x38), "Alt(L)");
    EXPECT_STREQ(KeyCodeName(0xC9), "PageUp");
    EXPECT_STREQ(KeyCodeName(0x2B), "\\(BackSlash)");
    EXPECT_STREQ(KeyCodeName(0xFE), "ALT + Enter");
    // The two directions report a miss differently: null for a code without a name, -1 for an
    // unknown name.
    EXPECT_EQ(KeyCodeName(0x45), nullptr);
    EXPECT_EQ(KeyNameCode("Ent"), -1);
}

// Pins the byte offsets of the saved image, so that a change to the struct cannot silently change
// the file format.
TEST(SettingsFile, BlockImageFieldByField) {
    SettingsBlock b = kSettingsDefault;
    b.pad[1].sense = 77;
    b.key[4] = KEY_CODE_ALT_ENTER;
    b.assigned[1] = 1;
    uint8_t img[SETTINGS_BLOCK_SIZE];
    SettingsBlockEncode(b, img);
    const uint8_t head[] = {'J', 'O', 'Y', 0, 0x01, 0x04, 0xAA, 0x55};
    EXPECT_EQ(std::memcmp(img, head, 8), 0);
    EXPECT_EQ(img[12], 1);           // pad 1 bomb button
    EXPECT_EQ(img[24], 50);          // pad 1 sensitivity
    // Pad records are 32 bytes apart: 24 + 32 = 56.
    EXPECT_EQ(img[56], 77);          // pad 2 sensitivity
    EXPECT_EQ(img[72], DIK_Z);
    // Keys take 4 bytes each from offset 72, so key[4] is at 72 + 4 * 4 = 88.
    EXPECT_EQ(img[88], 0xFE);
    EXPECT_EQ(img[112], 1);
    EXPECT_EQ(img[114], 1);
    // Sizes are stored low byte first: 640 is 0x280, written as 0x80, 0x02.
    EXPECT_EQ(img[116] | img[117] << 8, 640);
    EXPECT_EQ(img[120] | img[121] << 8, 480);
    SettingsBlock back;
    ASSERT_TRUE(SettingsBlockDecode(img, sizeof img, &back));
    EXPECT_EQ(std::memcmp(&back, &b, sizeof b), 0);
    // The length must match; an image one byte short is refused.
    EXPECT_FALSE(SettingsBlockDecode(img, sizeof img - 1, &back));
    // Byte 4 belongs to the fixed head, so changing it makes a full-length image unacceptable.
    img[4] = 0;
    EXPECT_FALSE(SettingsBlockDecode(img, sizeof img, &back));
}

TEST_F(SettingsTest, DialogCaptureSwapsWithinADevice) {
    SettingsDialogOpen();
    ASSERT_EQ(gSettingsWork.pad[0].button[3], 3);
    // Button 3 to shot on a pad whose start is 3: start gets shot's old button.
    SettingsDialogClick(SETTINGS_FN_SHOT);
    // The arguments are pad 1's button, pad 2's button and a key, with -1 for nothing pressed.
    SettingsCapture(3, -1, -1);
    EXPECT_EQ(gSettingsWork.pad[0].button[0], 3);
    EXPECT_EQ(gSettingsWork.pad[0].button[3], 0);
    char text[32];
    SettingsFieldText(SETTINGS_TAB_PLAYER1, SETTINGS_FN_SHOT, text, sizeof text);
    // The text counts buttons from 1 and pads to two places, so the stored 3 reads as 4.
    EXPECT_STREQ(text, "Button  4");
    // Pad 2's buttons only act on the "Player 2" page; keys only on the keyboard page.
    SettingsCapture(-1, 5, DIK_Q);
    EXPECT_EQ(gSettingsWork.pad[1].button[0], 0);
    EXPECT_EQ(gSettingsWork.key[0], DIK_Z);
    SettingsDialogSelectTab(SETTINGS_TAB_PLAYER2);
    SettingsCapture(-1, 5, -1);  // no function clicked on this page yet
    EXPECT_EQ(gSettingsWork.pad[1].button[0], 0);
    SettingsDialogClick(SETTINGS_FN_BOMB);
    SettingsCapture(9, 5, -1);  // pad 1 is in use: its press is not for player 2
    EXPECT_EQ(gSettingsWork.pad[1].button[1], 5);
    SettingsDialogCombo(0, 0);  // pad 1 unused: its presses set player 2's functions
    SettingsDialogClick(SETTINGS_FN_AUTO);
    SettingsCapture(5, -1, -1);
    EXPECT_EQ(gSettingsWork.pad[1].button[2], 5);
    // Button 5 belonged to bomb, so bomb receives 2, the button auto had before.
    EXPECT_EQ(gSettingsWork.pad[1].button[1], 2);
    // A click elsewhere drops the chosen function, so the presses that follow set nothing.
    SettingsDialogClickOther();
    SettingsCapture(7, 7, -1);
    EXPECT_EQ(gSettingsWork.pad[1].button[2], 5);
}

TEST_F(SettingsTest, DialogKeyboardFullScreenSwapsOneWay) {
    SettingsDialogOpen();
    SettingsDialogSelectTab(SETTINGS_TAB_KEYBOARD);
    // A function taking the full-screen key leaves the full-screen key as it is.
    SettingsDialogClick(SETTINGS_FN_SHOT);
    SettingsCapture(-1, -1, DIK_F1);
    EXPECT_EQ(gSettingsWork.key[0], DIK_F1);
    EXPECT_EQ(gSettingsWork.key[4], DIK_F1);
    // The full-screen key taking a function's key gives that function its old key.
    SettingsDialogClick(SETTINGS_FN_FULLSCREEN);
    SettingsCapture(-1, -1, DIK_X);
    EXPECT_EQ(gSettingsWork.key[4], DIK_X);
    // X was on function 1, which now gets F1, the old full-screen key. Shot holds F1 as well; this
    // swap does not look for further duplicates.
    EXPECT_EQ(gSettingsWork.key[1], DIK_F1);
    char text[32];
    SettingsFieldText(SETTINGS_TAB_KEYBOARD, SETTINGS_FN_FULLSCREEN, text, sizeof text);
    EXPECT_STREQ(text, "X");
    SettingsDialogDefaultKeys();
    // The button's key set differs from the block the dialog opened with, which had F1 for full
    // screen.
    EXPECT_EQ(gSettingsWork.key[3], DIK_S);
    SettingsFieldText(SETTINGS_TAB_KEYBOARD, SETTINGS_FN_FULLSCREEN, text, sizeof text);
    EXPECT_STREQ(text, "ALT + Enter");
}

TEST_F(SettingsTest, DialogOkWritesJoyconfAndApplies) {
    WriteText(dir_ / "config.ini", "[Control]\nKeyBoardPlayer=2\n");
    SettingsDialogOpen();
    // Nothing called ConfigIniRead here, so opening the dialog must itself pick up the file's
    // player 2.
    EXPECT_EQ(gSettingsDialog.radioPlayer2, 1);
    gSettingsDialog.checkFrameSkip = 1;
    gSettingsDialog.checkVibration[0] = 1;
    gSettingsDialog.radioPlayer2 = 0;
    SettingsDialogTrackbar(1, 95);
    SettingsDialogResolution(1);
    SettingsDialogSelectTab(SETTINGS_TAB_KEYBOARD);
    SettingsDialogClick(SETTINGS_FN_START);
    SettingsCapture(-1, -1, DIK_SPACE);
    SettingsDialogOk();
    EXPECT_EQ(gSettingsDialog.open, 0);
    EXPECT_EQ(gKeyboardPlayer, 0);
    EXPECT_EQ(gPadVibrateBits, 1u);
    // Sensitivity 95 already gives the smallest dead zone seen for 100.
    EXPECT_EQ(gPadConfig[1].deadZone, 1600);
    EXPECT_EQ(gBackBufferWidth, 800);
    bool spaceIsStart = false;
    for (int i = 0; i < gKeyMapCount; ++i) spaceIsStart |= gKeyMap[i].scan == DIK_SPACE && gKeyMap[i].type == 8;
    EXPECT_TRUE(spaceIsStart);
    std::ifstream f(dir_ / "joyconf.dat", std::ios::binary);
    std::vector<uint8_t> img((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(img.size(), SETTINGS_BLOCK_SIZE);
    SettingsBlock back;
    ASSERT_TRUE(SettingsBlockDecode(img.data(), img.size(), &back));
    // The file must hold the same block that went live, so the next start sees what OK applied.
    EXPECT_EQ(std::memcmp(&back, &gSettings, sizeof back), 0);
    EXPECT_EQ(back.frameSkip, 1);
    EXPECT_EQ(back.key[3], DIK_SPACE);
    // OK applied frame skip and 800 pixels to globals, which are put back here.
    gAdaptiveMode = 0;
    gBackBufferWidth = 640, gBackBufferHeight = 480;

    // Cancel applies nothing; an unwritable joyconf.dat is not an error.
    SettingsDialogOpen();
    gSettingsDialog.checkFullScreen = 1;
    SettingsDialogCancel();
    EXPECT_EQ(gSettings.fullScreen, 0);
    SettingsDialogOpen();
    // The folders do not exist, so the write fails, yet the dialog must still close.
    SettingsDialogOkTo((dir_ / "no" / "such" / "joyconf.dat").c_str());
    EXPECT_EQ(gSettingsDialog.open, 0);
}

TEST_F(SettingsTest, JoyconfWriteOnAFullDiskKeepsThePreviousFile) {
    const std::string path = (dir_ / "joyconf.dat").string();
    ASSERT_TRUE(JoyconfWrite(path.c_str(), kSettingsDefault));
    SettingsBlock changed = kSettingsDefault;
    changed.frameSkip = 1;
    testing::internal::CaptureStderr();
    {
        // The image is longer than 100 bytes, so the write breaks off partway. The inner scope
        // ends the full-disk state before the file is read back.
        DiskFullAfter full(100);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(JoyconfWrite(path.c_str(), changed));
    }
    testing::internal::GetCapturedStderr();
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> img((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    SettingsBlock back;
    ASSERT_TRUE(SettingsBlockDecode(img.data(), img.size(), &back));
    // The old settings must still be there whole, so writing straight over the previous file would
    // fail this test.
    EXPECT_EQ(std::memcmp(&back, &kSettingsDefault, sizeof back), 0);
}

}  // namespace
