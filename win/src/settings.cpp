/*
 * Loads the player's settings, applies them to the pads, keyboard and screen, and runs the logic
 * of the dialog that edits them. ConfigIniReadFile fills gSettings from defaults and an ini file,
 * and ApplySettings passes the values on and rebuilds the key map. KeyconfReadFile can then
 * replace that map, so it has to run after ApplySettings. The dialog edits gSettingsWork; OK
 * copies it to gSettings, writes it out in a fixed byte layout and applies it, while Cancel just
 * closes.
 */
#include "win/src/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/korun/krbytes.h"
#include "win/compat/winfile.h"
#include "win/compat/windows.h"
#include "win/compat/winprofile.h"
#include "win/api/datafile.h"
#include "win/src/frame.h"
#include "win/src/ttpad.h"
#include "win/src/winmain.h"

// Pad buttons count from 0 and both pads start at sensitivity 50, with only the first pad
// assigned. These keys are used when the ini file gives none; the dialog's own default button sets
// a different start and full-screen key.
const SettingsBlock kSettingsDefault = {
    {'J', 'O', 'Y', 0},
    SETTINGS_VERSION,
    {{{0, 1, 2, 3}, 50, 0, 0, 0}, {{0, 1, 2, 3}, 50, 0, 0, 0}},
    {DIK_Z, DIK_X, DIK_C, DIK_RETURN, DIK_F1},
    0,
    {0, 0},
    0,
    0,
    {1, 0},
    640,
    480,
    {},
};
SettingsBlock gSettings = kSettingsDefault;
SettingsBlock gSettingsWork = kSettingsDefault;
SettingsDialog gSettingsDialog;

// The position is the button type, shared with kButtonTypeCode: "shot" is 5 and its code is
// 0x1000. The spellings are what a key file must use, so changing one changes which files are
// understood.
const char* const kButtonTypeName[SETTINGS_BUTTON_TYPES] = {
    "none",  "up",      "down",  "left",  "right",   "shot",    "bomb",
    "auto",  "start",   "debugL2", "debug", "black", "while",   "back",
    "debugL1", "debugR1", "gamma", "rup",  "FullScr",
};
// "gamma" and "FullScr" have code 0 like "none"; the key file reader stores their keys in
// variables of their own instead of the key map.
const uint16_t kButtonTypeCode[SETTINGS_BUTTON_TYPES] = {
    0,      0x1,    0x2,    0x4,    0x8,    0x1000, 0x1001, 0x1002, 0x10,   0x40,
    0x80,   0x1004, 0x1005, 0x20,   0x1006, 0x1007, 0,      0x1003, 0,
};
const char* const kSettingsResolutions[SETTINGS_RESOLUTIONS] = {"640x480", "800x600", "1024x768",
                                                                 "1280x960", "1280x1024"};

namespace {

struct KeyName {
    uint8_t code;
    const char* name;
};
// The key names of the dialog and "keyconf.ini". A name finds its first row; a code shows
// the name of its last row.
constexpr KeyName kKeyNames[] = {
    {0x01, "ESC"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"},
    {0x07, "6"}, {0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"},
    {0x0D, "="}, {0x0E, "BS"}, {0x0F, "Tab"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"},
    {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"}, {0x18, "O"},
    {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1C, "Enter"}, {0x1D, "Ctrl(L)"}, {0x1E, "A"},
    {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x24, "J"},
    {0x25, "K"}, {0x26, "L"}, {0x27, ";(SemiColon)"}, {0x28, "'"}, {0x29, "Grave"},
    {0x2A, "Shift(L)"}, {0x2B, "\\(BackSlash)"}, {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"},
    {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, ",(Comma)"}, {0x34, ".(Period)"},
    {0x35, "/"}, {0x36, "Shift(R)"}, {0x37, "*(NUM)"}, {0x38, "Menu(L)"}, {0x39, "Space"},
    {0x3A, "Caps"}, {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"},
    {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"}, {0x47, "7(NUM)"},
    {0x48, "8(NUM)"}, {0x49, "9(NUM)"}, {0x4A, "-(NUM)"}, {0x4B, "4(NUM)"}, {0x4C, "5(NUM)"},
    {0x4D, "6(NUM)"}, {0x4E, "+(NUM)"}, {0x4F, "1(NUM)"}, {0x50, "2(NUM)"}, {0x51, "3(NUM)"},
    {0x52, "0(NUM)"}, {0x53, ".(NUM)"}, {0x57, "F11"}, {0x58, "F12"}, {0x70, "Kana"},
    {0x79, "Henkan"}, {0x7B, "MuHenkan"}, {0x7D, "\\(Yen)"}, {0x90, "^"}, {0x91, "@"},
    {0x92, ":(Colon)"}, {0x94, "Kanji"}, {0x99, "Next"}, {0x9C, "Enter(NUM)"},
    {0x9D, "Ctrl(R)"}, {0xB5, "/(NUM)"}, {0xB8, "Menu(R)"}, {0xC5, "Pause"}, {0xC7, "Home"},
    {0xC8, "Up"}, {0xC9, "PgUp"}, {0xCB, "Left"}, {0xCD, "Right"}, {0xCF, "End"},
    {0xD0, "Down"}, {0xD1, "PgDn"}, {0xD2, "Insert"}, {0xD3, "Delete"}, {0xDB, "Windows(L)"},
    {0xDC, "Windows(R)"},
    {0x0E, "BackSpace"}, {0x37, "*(NUM)"}, {0x38, "Alt(L)"}, {0x4A, "-(NUM)"}, {0x4E, "+(NUM)"},
    {0x53, ".(NUM)"}, {0xB5, "/(NUM)"}, {0xB8, "Alt(R)"}, {0xC9, "PageUp"}, {0xD1, "PageDn"},
    {KEY_CODE_ALT_ENTER, "ALT + Enter"},
};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 120);

// Compares without regard to case for the letters A to Z only. Both texts must end together, so
// "F1" does not match "F10".
bool SameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return *a == *b;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `count` bytes written as two hex digits each at the start of `text`; false (out untouched)
// when the text is shorter or holds anything else there.
bool ParseHexBytes(const char* text, int count, uint8_t* out) {
    // Room for 16 bytes, the largest `count` allowed.
    uint8_t tmp[16];
    for (int i = 0; i < count; ++i) {
        int hi = HexDigit(text[2 * i]);
        // The end of the text is no hex digit, so a short text stops here before the character
        // after its terminator is read.
        if (hi < 0) return false;
        int lo = HexDigit(text[2 * i + 1]);
        if (lo < 0) return false;
        tmp[i] = uint8_t(hi * 16 + lo);
    }
    std::memcpy(out, tmp, size_t(count));
    return true;
}

// A decimal with optional blanks and sign in front, as "%d" reads it; false when none.
bool ParseInt(const char* text, int* out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Held at the largest int in every round, so a long run of digits can overflow neither `v`
        // nor the result.
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    }
    *out = int(neg ? -v : v);
    // Whatever follows the digits is ignored, which the resolution reader relies on: "640x480"
    // gives 640.
    return true;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Put32(uint8_t* p, uint32_t v) {
    // Lowest byte first whatever the machine's order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A file of the working directory, as the user files are named (the user folder's when one is
// in use, see compat::HostPath).
std::string WorkingFile(const char* name) { return std::string(".\\") + name; }

// The function arrays of a page: the pad's four buttons, or the keyboard's five codes.
int32_t* PageValues(SettingsBlock& b, int tab) {
    // The result points into `b`, so writing through it changes the block. The screen page has no
    // functions and gives null, which callers must test.
    if (tab == SETTINGS_TAB_PLAYER1) return b.pad[0].button;
    if (tab == SETTINGS_TAB_PLAYER2) return b.pad[1].button;
    if (tab == SETTINGS_TAB_KEYBOARD) return b.key;
    return nullptr;
}

// Gives `function` of the page the value; a function of the page that held it gets the old one.
void AssignSwapping(int tab, int function, int value) {
    int32_t* v = PageValues(gSettingsWork, tab);
    if (!v) return;
    int count = tab == SETTINGS_TAB_KEYBOARD ? 5 : 4;
    if (function < 0 || function >= count) return;
    // The full-screen key swaps with the four functions; the four never take it away.
    int swapWith = tab == SETTINGS_TAB_KEYBOARD && function != SETTINGS_FN_FULLSCREEN ? 4 : count;
    // The old value is saved before the loop so it can be handed over: with shot on 0 and bomb on
    // 1, giving bomb 0 moves shot to 1.
    int32_t old = v[function];
    for (int i = 0; i < swapWith; ++i)
        if (i != function && v[i] == value) v[i] = old;
    v[function] = value;
}

}  // namespace

// Each field is written at a fixed offset instead of copying the struct, so padding and byte order
// cannot change the file. SettingsBlockDecode reads the same offsets, and the two must change
// together.
void SettingsBlockEncode(const SettingsBlock& b, uint8_t out[SETTINGS_BLOCK_SIZE]) {
    std::memset(out, 0, SETTINGS_BLOCK_SIZE);
    std::memcpy(out, b.magic, 4);
    Put32(out + 4, b.version);
    for (int p = 0; p < 2; ++p) {
        // Each pad takes 32 bytes, the first from byte 8 and the second from byte 40, so the keys
        // begin at 72.
        uint8_t* q = out + 8 + 32 * p;
        for (int i = 0; i < 4; ++i) Put32(q + 4 * i, uint32_t(b.pad[p].button[i]));
        Put32(q + 16, uint32_t(b.pad[p].sense));
        Put32(q + 20, uint32_t(b.pad[p].vibration));
        Put32(q + 24, uint32_t(b.pad[p].device));
        Put32(q + 28, uint32_t(b.pad[p].zero));
    }
    for (int i = 0; i < 5; ++i) Put32(out + 72 + 4 * i, uint32_t(b.key[i]));
    Put32(out + 92, uint32_t(b.keyboardPlayer));
    Put32(out + 96, uint32_t(b.zero1[0]));
    Put32(out + 100, uint32_t(b.zero1[1]));
    Put32(out + 104, uint32_t(b.fullScreen));
    Put32(out + 108, uint32_t(b.frameSkip));
    out[112] = uint8_t(b.assigned[0]), out[113] = uint8_t(b.assigned[0] >> 8);
    out[114] = uint8_t(b.assigned[1]), out[115] = uint8_t(b.assigned[1] >> 8);
    Put32(out + 116, uint32_t(b.width));
    Put32(out + 120, uint32_t(b.height));
    // The last of these values ends at byte 168.
    for (int i = 0; i < 11; ++i) Put32(out + 124 + 4 * i, uint32_t(b.zero2[i]));
}

bool SettingsBlockDecode(const uint8_t* d, size_t size, SettingsBlock* b) {
    if (!d || !b || size < SETTINGS_BLOCK_SIZE) return false;
    const uint8_t* const end = d + size;  // every field is read bounded by the block
    // Comparing 4 bytes includes the zero after "JOY". Another version is refused rather than
    // converted.
    if (std::memcmp(d, "JOY", 4) != 0 || krLeU32(d + 4, end) != SETTINGS_VERSION) return false;
    // Fields are gathered in a local block and copied out at the end, so a refused input leaves
    // `*b` as it was. The numbers are not range checked here.
    SettingsBlock r{};
    std::memcpy(r.magic, d, 4);
    r.version = krLeU32(d + 4, end);
    for (int p = 0; p < 2; ++p) {
        const uint8_t* q = d + 8 + 32 * p;
        for (int i = 0; i < 4; ++i) r.pad[p].button[i] = int32_t(krLeU32(q + 4 * i, end));
        r.pad[p].sense = int32_t(krLeU32(q + 16, end));
        r.pad[p].vibration = int32_t(krLeU32(q + 20, end));
        r.pad[p].device = int32_t(krLeU32(q + 24, end));
        r.pad[p].zero = int32_t(krLeU32(q + 28, end));
    }
    for (int i = 0; i < 5; ++i) r.key[i] = int32_t(krLeU32(d + 72 + 4 * i, end));
    r.keyboardPlayer = int32_t(krLeU32(d + 92, end));
    r.zero1[0] = int32_t(krLeU32(d + 96, end));
    r.zero1[1] = int32_t(krLeU32(d + 100, end));
    r.fullScreen = int32_t(krLeU32(d + 104, end));
    r.frameSkip = int32_t(krLeU32(d + 108, end));
    r.assigned[0] = krLeU16(d + 112, end);
    r.assigned[1] = krLeU16(d + 114, end);
    r.width = int32_t(krLeU32(d + 116, end));
    r.height = int32_t(krLeU32(d + 120, end));
    for (int i = 0; i < 11; ++i) r.zero2[i] = int32_t(krLeU32(d + 124 + 4 * i, end));
    *b = r;
    return true;
}

// Returns the index used by both button tables, or -1 for null or an unknown name. "none" is a
// known name and gives 0.
int ButtonTypeFind(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < SETTINGS_BUTTON_TYPES; ++i)
        if (SameText(name, kButtonTypeName[i])) return i;
    return -1;
}

// Returns the code of the first matching row, or -1 for null or an unknown name.
int KeyNameCode(const char* name) {
    if (!name) return -1;
    for (auto& k : kKeyNames)
        if (SameText(name, k.name)) return k.code;
    return -1;
}

// The loop deliberately runs on after a match, so the last row with the code wins. An unlisted
// code gives null.
const char* KeyCodeName(int code) {
    const char* found = nullptr;
    for (auto& k : kKeyNames)
        if (k.code == code) found = k.name;
    return found;
}

void ConfigIniRead() { ConfigIniReadFile(WorkingFile("config.ini").c_str()); }

void ConfigIniReadFile(const char* path) {
    SettingsBlock& b = gSettings;
    // Starting from the defaults means a key missing from the file gets its default and not the
    // value of an earlier read.
    b = kSettingsDefault;
    char v[256];
    auto get = [&](const char* section, const char* key) {
        // The text lands in the shared buffer `v`, so each value must be parsed before the next
        // call. An empty value counts as missing.
        GetPrivateProfileStringA(section, key, "", v, sizeof v, path);
        return v[0] != 0;
    };
    int n;
    for (int p = 0; p < 2; ++p) {
        char key[32];
        PadConfig& pc = gPadConfig[p];
        // Cleared first, so an identifier from an earlier read does not survive when the file no
        // longer gives one.
        pc.guidGiven = 0;
        std::snprintf(key, sizeof key, "Pad%dDeviceGuid", p + 1);
        if (get("Control", key)) {
            uint8_t g[16];
            int slot = -1;
            if (ParseHexBytes(v, 16, g)) {
                pc.guidGiven = 1;
                pc.guid = GuidFromBytes(g);
                // Looks for the named device among the joysticks. If the text is malformed or no
                // joystick matches, the pad is set to device 0 and unassigned; if the key is
                // absent, the defaults stand.
                slot = JoystickFindGuid(pc.guid);
            }
            b.pad[p].device = slot >= 0 ? slot : 0;
            b.assigned[p] = slot >= 0 ? 1 : 0;
        }
        std::snprintf(key, sizeof key, "Pad%dKeyMap", p + 1);
        uint8_t m[4];
        if (get("Control", key) && ParseHexBytes(v, 4, m))
            for (int i = 0; i < 4; ++i) b.pad[p].button[i] = int32_t(m[i]) - 1;
        std::snprintf(key, sizeof key, "Pad%dAnalogSense", p + 1);
        if (get("Control", key) && ParseInt(v, &n)) b.pad[p].sense = Clamp(n, 0, 100);
        std::snprintf(key, sizeof key, "Pad%dVibration", p + 1);
        if (get("Control", key) && ParseInt(v, &n)) b.pad[p].vibration = n != 0;
    }
    // Only players 1 and 2 exist; anything else keeps the default.
    if (get("Control", "KeyBoardPlayer") && ParseInt(v, &n) && (n == 1 || n == 2))
        b.keyboardPlayer = n - 1;
    uint8_t k[5];
    if (get("Control", "KeyBoardMap") && ParseHexBytes(v, 5, k))
        for (int i = 0; i < 5; ++i) b.key[i] = k[i];
    if (get("Screen", "FrameSkip") && ParseInt(v, &n)) b.frameSkip = n != 0;
    if (get("Screen", "FullScreen") && ParseInt(v, &n)) b.fullScreen = n != 0;
    if (get("Screen", "Resolution")) {
        int w = 0, h = 0;
        const char* x = std::strchr(v, 'x');
        // Both numbers must parse and be at least 32, otherwise 640x480 is used. If either is too
        // large the whole size becomes 1600x1200, so "1920x1080" does not keep its height.
        if (!ParseInt(v, &w) || !x || !ParseInt(x + 1, &h) || w < 32 || h < 32) {
            w = 640, h = 480;
        } else if (w > 1600 || h > 1200) {
            w = 1600, h = 1200;
        }
        b.width = w, b.height = h;
    }
    ApplySettings();
}

// Copies gSettings into the variables the input and screen code uses, limiting the device number
// and sensitivity on the way. It rebuilds the key map, so a map loaded from a key file has to be
// loaded again afterwards.
void ApplySettings() {
    const SettingsBlock& b = gSettings;
    static const uint16_t kCodes[4] = {0x1000, 0x1001, 0x1002, 0x10};
    for (int p = 0; p < 2; ++p) {
        PadConfig& pc = gPadConfig[p];
        // The table runs from button number to code, so old entries must be wiped or a button
        // given up would keep working. If two functions share a button, the later one wins.
        std::memset(pc.buttonTable, 0, sizeof pc.buttonTable);
        for (int i = 0; i < 4; ++i) {
            int n = b.pad[p].button[i];
            if (n >= 0 && n < PAD_BUTTONS) pc.buttonTable[n] = kCodes[i];
        }
        // Higher sensitivity means a smaller dead zone: 50 gives 16000, and the limits of 95 and 5
        // give 1600 and 30400. The zone therefore never reaches zero or the full 32000.
        pc.deadZone = (100 - Clamp(b.pad[p].sense, 5, 95)) * 32000 / 100;
        pc.assigned = b.assigned[p] != 0;
        pc.deviceIndex = Clamp(b.pad[p].device, 0, PAD_DEVICE_MAX - 1);
    }
    PadDevicesUpdate();
    gPadVibrateBits = (b.pad[0].vibration ? 1u : 0u) | (b.pad[1].vibration ? 2u : 0u);
    gKeyboardPlayer = b.keyboardPlayer == 1 ? 1 : 0;
    gBackBufferWidth = b.width;
    gBackBufferHeight = b.height;
    if (gAdaptiveMode != 2) gAdaptiveMode = b.frameSkip ? 1 : 0;  // "-vsync=slow" stays
    KeyMapBuild(b.key);
}

// Fills gKeyMap from scratch in three passes: arrows, the four chosen keys, then the number pad.
// The fifth key goes to gFullScreenKey and never enters the map.
void KeyMapBuild(const int32_t keys[5]) {
    static const uint8_t kArrows[4] = {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT};
    static const uint8_t kNumpad[4] = {DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD4, DIK_NUMPAD6};
    gKeyMapCount = 0;
    auto add = [](int scan, int type) {
        // Key 0, codes that do not fit a byte and entries beyond the table are skipped without
        // notice.
        if (gKeyMapCount < PAD_KEYMAP_MAX && scan > 0 && scan < 256)
            gKeyMap[gKeyMapCount++] = {uint8_t(scan), uint8_t(type)};
    };
    for (int i = 0; i < 4; ++i) add(kArrows[i], BUTTON_TYPE_UP + i);
    // Relies on the shot, bomb, auto and start types being consecutive, in the order of the
    // settings' keys.
    for (int i = 0; i < 4; ++i) add(keys[i], BUTTON_TYPE_SHOT + i);
    gFullScreenKey = keys[4] > 0 && keys[4] < 256 ? keys[4] : 0;
    for (int i = 0; i < 4; ++i) {
        bool present = false;
        // A number pad key chosen for something else must not also move: if shot is on number pad
        // 8, that key gets no second entry for up.
        for (int e = 0; e < gKeyMapCount; ++e) present = present || gKeyMap[e].scan == kNumpad[i];
        if (!present) add(kNumpad[i], BUTTON_TYPE_UP + i);
    }
}

int KeyconfRead() { return KeyconfReadFile("keyconf.ini"); }

// Returns 1 when the file supplied the key map and 0 when the earlier map stays in use. The map is
// replaced as a whole, so the file has to name the arrow keys too if they are to work.
int KeyconfReadFile(const char* path) {
    if (!path) return 0;
    FILE* f = WinFopen(path, "rb");  // never waits on a FIFO; a folder or a device is refused
    if (!f) {
        // A missing file is the normal case and passes silently; other failures are reported.
        if (errno != ENOENT)
            std::fprintf(stderr, "%s cannot be read (not a regular file); the key map of the settings is used\n", path);
        return 0;
    }
    // The map as it stood (the one built from the settings) comes back when the file gives no
    // key at all: garbage, or a folder of that name, never leaves the keyboard without keys.
    KeyMapEntry before[PAD_KEYMAP_MAX];
    const int beforeCount = gKeyMapCount;
    std::memcpy(before, gKeyMap, sizeof before);
    gKeyMapCount = 0;
    char line[255];
    size_t len = 0;
    bool more = true;
    while (more) {
        int c = std::fgetc(f);
        // The last line counts even without its line feed.
        more = c != EOF;
        // Carriage returns are skipped, so Windows and Unix line ends read the same.
        if (c == '\r') continue;
        if (more && c != '\n') {
            line[len++] = char(c);
            // One place is kept for the terminator, so at most 254 characters are taken at a time.
            if (len < sizeof line - 1) continue;
            // A longer line goes on as a new line.
        }
        line[len] = 0;
        len = 0;
        if (!line[0] || line[0] == ';') continue;
        // The first '=' splits the line, so "shot==" assigns the "=" key. Blanks are not trimmed:
        // "shot = Z" matches no type and is skipped.
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        int type = ButtonTypeFind(line);
        int key = KeyNameCode(eq + 1);
        // Lines with an unknown type or key name are passed over, and the rest of the file still
        // counts.
        if (type <= BUTTON_TYPE_NONE || key < 0) continue;
        if (type == BUTTON_TYPE_GAMMA) {
            gGammaKey = key;
        } else if (type == BUTTON_TYPE_FULLSCR) {
            gFullScreenKey = key;
        } else if (gKeyMapCount < PAD_KEYMAP_MAX) {
            // Several lines may name the same type, which gives that button several keys. Lines
            // beyond the table's end are ignored.
            gKeyMap[gKeyMapCount++] = {uint8_t(key), uint8_t(type)};
        }
    }
    // Asked before closing, because the stream's error state is gone afterwards. A partly read map
    // is thrown away as well.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (gKeyMapCount == 0 || failed) {
        std::memcpy(gKeyMap, before, sizeof before);
        gKeyMapCount = beforeCount;
        std::fprintf(stderr, "%s %s; the key map of the settings is used\n", path,
                     failed ? "cannot be read" : "names no key");
        return 0;
    }
    return 1;
}

// Returns false for a null path or a failed write.
bool JoyconfWrite(const char* path, const SettingsBlock& block) {
    uint8_t image[SETTINGS_BLOCK_SIZE];
    SettingsBlockEncode(block, image);
    return path && FileWriteReplace(path, image, sizeof image);
}

// ---------------------------------------------------------------- the dialog
void SettingsDialogOpen() {
    // Reads and applies the ini file again, so the dialog starts from its values and not from
    // those last in memory.
    ConfigIniRead();
    gSettingsWork = gSettings;
    SettingsDialog& d = gSettingsDialog;
    d = SettingsDialog{};
    d.open = 1;
    d.tab = SETTINGS_TAB_PLAYER1;
    d.function = SETTINGS_FN_NONE;
    d.checkFullScreen = gSettingsWork.fullScreen != 0;
    d.checkFrameSkip = gSettingsWork.frameSkip != 0;
    for (int p = 0; p < 2; ++p) {
        d.checkVibration[p] = gSettingsWork.pad[p].vibration != 0;
        d.trackbar[p] = Clamp(gSettingsWork.pad[p].sense, 0, 100);
    }
    d.radioPlayer2 = gSettingsWork.keyboardPlayer == 1;
    d.resolution = 0;
    for (int i = 0; i < SETTINGS_RESOLUTIONS; ++i) {
        char s[16];
        std::snprintf(s, sizeof s, "%dx%d", gSettingsWork.width, gSettingsWork.height);
        // A size that is not in the list shows the first row, but the working size itself stays
        // until a row is chosen.
        if (std::strcmp(s, kSettingsResolutions[i]) == 0) d.resolution = i;
    }
}

void SettingsDialogSelectTab(int tab) {
    if (tab < SETTINGS_TAB_PLAYER1 || tab > SETTINGS_TAB_SCREEN) return;
    gSettingsDialog.tab = tab;
    // Selection is dropped on a page change, because the same function number means something else
    // on another page.
    gSettingsDialog.function = SETTINGS_FN_NONE;
}

void SettingsDialogClick(int function) {
    // The keyboard page has five functions, the pad pages four and the screen page none, so a
    // click there always clears the selection.
    int count = gSettingsDialog.tab == SETTINGS_TAB_KEYBOARD ? 5 : gSettingsDialog.tab == SETTINGS_TAB_SCREEN ? 0 : 4;
    gSettingsDialog.function = function >= 0 && function < count ? function : SETTINGS_FN_NONE;
}

void SettingsDialogClickOther() { gSettingsDialog.function = SETTINGS_FN_NONE; }

void SettingsDialogTrackbar(int pad, int position) {
    if (pad < 0 || pad > 1) return;
    // Using another control ends the selection, so a later button or key press is not captured by
    // accident.
    SettingsDialogClickOther();
    gSettingsDialog.trackbar[pad] = Clamp(position, 0, 100);
    for (int p = 0; p < 2; ++p) gSettingsWork.pad[p].sense = gSettingsDialog.trackbar[p];
}

void SettingsDialogCombo(int pad, int use) {
    if (pad < 0 || pad > 1) return;
    SettingsDialogClickOther();
    // Only the use of the pad is recorded; which device it is stays as it was.
    gSettingsWork.assigned[pad] = use ? 1 : 0;
}

void SettingsDialogResolution(int row) {
    if (row < 0 || row >= SETTINGS_RESOLUTIONS) return;
    SettingsDialogClickOther();
    gSettingsDialog.resolution = row;
    int w = 640, h = 480;
    std::sscanf(kSettingsResolutions[row], "%dx%d", &w, &h);
    gSettingsWork.width = w, gSettingsWork.height = h;
}

void SettingsDialogDefaultKeys() {
    SettingsDialogClickOther();
    // The start key is S and full screen is ALT + Enter here, unlike kSettingsDefault with Enter
    // and F1.
    const int32_t keys[5] = {DIK_Z, DIK_X, DIK_C, DIK_S, KEY_CODE_ALT_ENTER};
    std::memcpy(gSettingsWork.key, keys, sizeof keys);
    gSettingsWork.keyboardPlayer = 0;
    // The radio button must follow, because OK copies its state over the keyboard player set
    // above.
    gSettingsDialog.radioPlayer2 = 0;
}

// Gives a newly pressed button or key to the selected function when its page is the one showing.
// The function stays selected, so another press replaces the choice. A negative number means
// nothing was pressed.
void SettingsCapture(int pad1Button, int pad2Button, int key) {
    const SettingsDialog& d = gSettingsDialog;
    if (!d.open || d.function == SETTINGS_FN_NONE) return;
    if (pad1Button >= 0 && pad1Button < PAD_BUTTONS) {
        // With pad 1 set to unused, its buttons set player 2's functions.
        int tab = gSettingsWork.assigned[0] ? SETTINGS_TAB_PLAYER1 : SETTINGS_TAB_PLAYER2;
        if (d.tab == tab) AssignSwapping(tab, d.function, pad1Button);
    }
    if (pad2Button >= 0 && pad2Button < PAD_BUTTONS && d.tab == SETTINGS_TAB_PLAYER2)
        AssignSwapping(SETTINGS_TAB_PLAYER2, d.function, pad2Button);
    if (key >= 0 && key < 256 && d.tab == SETTINGS_TAB_KEYBOARD)
        AssignSwapping(SETTINGS_TAB_KEYBOARD, d.function, key);
}

// Meant to be called repeatedly while the dialog is open; it passes on at most one new button from
// each pad and one new key.
void SettingsDialogTick() {
    if (!gSettingsDialog.open) return;
    int b1 = JoystickNewButton(0);
    int b2 = JoystickNewButton(1);
    SettingsCapture(b1, b2, KeyboardNewKey());
}

void SettingsDialogOk() { SettingsDialogOkTo(WorkingFile("joyconf.dat").c_str()); }

void SettingsDialogOkTo(const char* joyconfPath) {
    SettingsDialog& d = gSettingsDialog;
    if (!d.open) return;
    // The check boxes and radio button live in the dialog until now, so they must be gathered
    // before the working copy becomes gSettings.
    gSettingsWork.fullScreen = d.checkFullScreen != 0;
    gSettingsWork.frameSkip = d.checkFrameSkip != 0;
    for (int p = 0; p < 2; ++p) gSettingsWork.pad[p].vibration = d.checkVibration[p] != 0;
    gSettingsWork.keyboardPlayer = d.radioPlayer2 ? 1 : 0;
    gSettings = gSettingsWork;
    std::string path = joyconfPath ? joyconfPath : "";
    for (auto& c : path)
        if (c == '\\') c = '/';
    JoyconfWrite(path.c_str(), gSettings);
    // Runs whatever the write returned, so the new settings take effect for this session even if
    // the file could not be written.
    ApplySettings();
    d.open = 0;
}

// The working copy is left as it is; SettingsDialogOpen overwrites it next time.
void SettingsDialogCancel() { gSettingsDialog.open = 0; }

// Writes what the field of a function shows. `out` is emptied first, so an unknown page, function
// or key code leaves an empty text.
void SettingsFieldText(int tab, int function, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    const int32_t* v = PageValues(gSettingsWork, tab);
    if (!v) return;
    if (tab == SETTINGS_TAB_KEYBOARD) {
        if (function < 0 || function > 4) return;
        const char* name = KeyCodeName(v[function]);
        std::snprintf(out, size, "%s", name ? name : "");
    } else {
        if (function < 0 || function > 3) return;
        // Buttons are shown counting from 1: button 3 reads "Button  4", padded to two places.
        std::snprintf(out, size, "Button %2d", v[function] + 1);
    }
}
