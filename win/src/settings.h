// The settings block (controllers, keyboard, screen), its files and the settings dialog's
// logic. The live block is reset to the defaults and filled from "config.ini" at start-up,
// may take a key map from "keyconf.ini", and is applied to the input layer and the frame loop.
// The dialog edits a working copy; its confirmation makes the copy live, writes it to
// "joyconf.dat" (which nothing reads back) and applies it. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// "joyconf.dat" and the block in memory: 168 bytes, little-endian, in this field order.
struct SettingsPad {
    int32_t button[4];  // 0-based controller buttons for shot, bomb, auto, start
    int32_t sense;      // stick sensitivity 0..100
    int32_t vibration;  // 0/1
    int32_t device;     // device index (enumeration order)
    int32_t zero;
};
struct SettingsBlock {
    char magic[4];           // "JOY" and a zero byte
    uint32_t version;        // 0x55AA0401
    SettingsPad pad[2];
    int32_t key[5];          // scan codes: shot, bomb, auto, start, full-screen key
    int32_t keyboardPlayer;  // 0 player 1, 1 player 2
    int32_t zero1[2];
    int32_t fullScreen;      // full screen at start
    int32_t frameSkip;
    uint16_t assigned[2];    // pad 1, pad 2 in use
    int32_t width, height;   // back-buffer size
    int32_t zero2[11];
};
constexpr size_t SETTINGS_BLOCK_SIZE = 168;
constexpr uint32_t SETTINGS_VERSION = 0x55AA0401u;

extern const SettingsBlock kSettingsDefault;
extern SettingsBlock gSettings;      // live
extern SettingsBlock gSettingsWork;  // the dialog's working copy

// Field by field into / out of the file image. Decode fails (false) on a short buffer or a
// wrong magic or version.
void SettingsBlockEncode(const SettingsBlock& block, uint8_t out[SETTINGS_BLOCK_SIZE]);
bool SettingsBlockDecode(const uint8_t* data, size_t size, SettingsBlock* block);

// Button types of the key map and "keyconf.ini" (index = type).
constexpr int SETTINGS_BUTTON_TYPES = 19;
constexpr int BUTTON_TYPE_NONE = 0, BUTTON_TYPE_UP = 1, BUTTON_TYPE_DOWN = 2,
              BUTTON_TYPE_LEFT = 3, BUTTON_TYPE_RIGHT = 4, BUTTON_TYPE_SHOT = 5,
              BUTTON_TYPE_BOMB = 6, BUTTON_TYPE_AUTO = 7, BUTTON_TYPE_START = 8,
              BUTTON_TYPE_GAMMA = 16, BUTTON_TYPE_FULLSCR = 18;
extern const char* const kButtonTypeName[SETTINGS_BUTTON_TYPES];
extern const uint16_t kButtonTypeCode[SETTINGS_BUTTON_TYPES];  // 0: no code of its own
// The type of a button name (case-insensitive, whole), or -1.
int ButtonTypeFind(const char* name);

// Key names: a name gives the code of its first row (case-insensitive, whole), or -1; a code
// gives the name of its last row, or null.
int KeyNameCode(const char* name);
const char* KeyCodeName(int code);
constexpr int KEY_CODE_ALT_ENTER = 0xFE;  // a name for the stand-in's Alt+Enter; no key has it

// Resets the live block to the defaults, reads "config.ini" of the working directory into it
// and applies it. Absent or empty keys keep the default; values out of range are clamped or
// fall back to the default.
void ConfigIniRead();
void ConfigIniReadFile(const char* path);
void ApplySettings();
// Replaces the key map from "keyconf.ini" of the working directory: 1 when read; 0 when absent,
// or when it cannot be read or names no key (the map is then left as it was, with a message).
int KeyconfRead();
int KeyconfReadFile(const char* path);
// The key map from the defaults and five scan codes (shot, bomb, auto, start, full-screen key).
void KeyMapBuild(const int32_t keys[5]);
// Writes the block to the file whole (FileWriteReplace: a failed write keeps the previous
// file); false when it cannot be written.
bool JoyconfWrite(const char* path, const SettingsBlock& block);

// ---- the settings dialog (command 40014) ----
constexpr int SETTINGS_TAB_PLAYER1 = 0, SETTINGS_TAB_PLAYER2 = 1, SETTINGS_TAB_KEYBOARD = 2,
              SETTINGS_TAB_SCREEN = 3;
// Functions a page's buttons choose; FULLSCREEN only on the keyboard page.
constexpr int SETTINGS_FN_NONE = -1, SETTINGS_FN_SHOT = 0, SETTINGS_FN_BOMB = 1,
              SETTINGS_FN_AUTO = 2, SETTINGS_FN_START = 3, SETTINGS_FN_FULLSCREEN = 4;
struct SettingsDialog {
    int open;
    int tab;           // 0..3
    int function;      // the function button last clicked (SETTINGS_FN_*), else NONE
    int checkFullScreen, checkFrameSkip, checkVibration[2];
    int radioPlayer2;  // the keyboard feeds player 2
    int trackbar[2];   // sensitivity positions 0..100
    int resolution;    // row of kSettingsResolutions
};
extern SettingsDialog gSettingsDialog;
constexpr int SETTINGS_RESOLUTIONS = 5;
extern const char* const kSettingsResolutions[SETTINGS_RESOLUTIONS];

// Opens the dialog's pages: "config.ini" read again, the live block copied to the working copy
// and the controls filled from it; the first tab is shown.
void SettingsDialogOpen();
void SettingsDialogSelectTab(int tab);
void SettingsDialogClick(int function);      // a function button of the current page
void SettingsDialogClickOther();             // any other control of the page
void SettingsDialogTrackbar(int pad, int position);
void SettingsDialogCombo(int pad, int use);  // "使用する" 1 / "使用しない" 0
void SettingsDialogDefaultKeys();            // "既定値に戻す"
// A row of "スクリーン解像度": the back-buffer size of the next device creation.
void SettingsDialogResolution(int row);
// Assigns what was just pressed (each -1 when nothing) to the current function, with swaps.
void SettingsCapture(int pad1Button, int pad2Button, int key);
// The window's timer tick while the dialog is open: the new presses into SettingsCapture.
void SettingsDialogTick();
// "ＯＫ": the check boxes and radio button into the working copy, the copy made live and
// written to "joyconf.dat", then applied.
void SettingsDialogOk();
void SettingsDialogOkTo(const char* joyconfPath);
void SettingsDialogCancel();
// The text a page's field shows for a function: "Button %2d" on the controller pages, the key's
// name (or "") on the keyboard page. Writes at most `size` bytes.
void SettingsFieldText(int tab, int function, char* out, size_t size);
