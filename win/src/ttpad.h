// Input devices and pad records: the keyboard and up to eight game controllers read through
// DirectInput, once per presented frame, into one console-style pad record per player, and
// from those the players' button words in the game's bit layout. Also the controllers' force
// feedback, the replay fast-forward keys and the "what was just pressed" helpers of the
// settings dialog. Main thread only.
#pragma once
#include <cstdint>

#include "win/api/pad.h"
#include "win/compat/dinput.h"

struct D3DApp;

// ---- pad records ----
// Digital buttons of a record: 0x1 up, 0x2 down, 0x4 left, 0x8 right, 0x10 start, 0x20 back,
// 0x40 "debugL2", 0x80 "debug". Analog buttons: 0 shot, 1 bomb, 2 auto, 3 "rup", 4 "black",
// 5 "while", 6 "debugL1", 7 "debugR1"; 128 while held on a PC device.
struct PadRecord {
    uint16_t buttons;
    uint8_t analog[8];
    int16_t stick[4];        // two sticks, x and y; always 0 from PC devices
    float stickF[4];         // always 0
    uint16_t prevButtons;
    int32_t prevAnalog[8];
    uint16_t newButtons;     // held now and not at the record's previous fill
    int32_t newAnalog[8];
    uint8_t newFlag;         // a key or button went down since the device's previous read
    int32_t newIndex;        // the first such scan code (0..239) or button (0..15), else -1
};
constexpr int PAD_RECORD_KEYBOARD = 2;  // the keyboard's scratch record
extern PadRecord gPadRecord[3];          // player 1, player 2, keyboard scratch

// Button codes of the key map and the controller button tables: (code & 0xF000) == 0x1000
// is analog button (code & 0xFFF), held at 128; any other code ORs (code & 0xFFF) into the
// digital buttons.
constexpr uint16_t PAD_CODE_ANALOG = 0x1000;

// ---- the players' button words: PadButtons, gPadButtons (win/api/pad.h) ----
constexpr int PAD_ANALOG_HELD = 32;  // an analog value counts as held from this pressure on

// ---- controllers ----
constexpr int PAD_DEVICE_MAX = 8;
constexpr int PAD_BUTTONS = 16;
struct JoystickDevice {
    IDirectInputDevice8A* device;  // null: empty slot
    GUID guid;                     // instance GUID
    IDirectInputEffect* effect;    // constant force, or null
    int forceAxes;                 // 0..2
    int hasHat;
    uint8_t prevButtons[PAD_BUTTONS];
};
extern JoystickDevice gJoystick[PAD_DEVICE_MAX];  // in enumeration order

// Pad 1 and pad 2: which device each reads, with its dead zone and button table.
struct PadConfig {
    int assigned;
    int deviceIndex;                    // slot of gJoystick
    int deadZone;                       // axis distance from the centre that still reads as centred
    uint16_t buttonTable[PAD_BUTTONS];  // controller button -> button code (0: nothing)
    int guidGiven;                      // the configuration named a device for this pad
    GUID guid;                          // that device (a later arrival with it is taken up)
};
extern PadConfig gPadConfig[2];
// Per player, the controller that vibration drives (null when the pad has none).
extern JoystickDevice* gPadDevice[2];
// gPadVibrateBits (win/api/pad.h): the players' vibration options.

// ---- keyboard ----
constexpr int PAD_KEYMAP_MAX = 64;
struct KeyMapEntry {
    uint8_t scan;  // DirectInput scan code
    uint8_t type;  // button type (1 "up" .. 18, see settings.h)
};
extern KeyMapEntry gKeyMap[PAD_KEYMAP_MAX];
extern int gKeyMapCount;
extern int gGammaKey;        // scan code, 0 for none
extern int gFullScreenKey;   // scan code, 0 for none
extern int gKeyboardPlayer;  // 0 or 1: the player whose record the keyboard feeds

// ---- replay fast-forward ----
constexpr int PAD_FASTFORWARD_MAX = 10;
extern const int kFastForwardSteps[PAD_FASTFORWARD_MAX];  // steps per presented frame, levels 1..10
extern int gFastForwardLevel;  // 0..10; above 0 while a playback is fast-forwarded

// ---- calls ----
// Creates the controllers' DirectInput object, resets the live settings to their defaults,
// creates every attached controller (at most 8) and reads "config.ini". 0, or -1 when no
// controller was found (the frame then reads the keyboard alone until one is plugged in).
int JoystickInit();
// Creates the keyboard (background cooperation when the flag is set, else foreground) and
// reads "keyconf.ini". 0, or -1 when the keyboard cannot be created.
int KeyboardInit(int background);
int KeyboardReinit(int background);
// Release every controller (with its effect) and the keyboard, and their DirectInput objects.
void JoystickRelease();
void KeyboardRelease();

// The input step of a presented frame: both pads and the keyboard into the players' records.
// Also takes up controllers that were plugged in and drops those pulled out.
HRESULT AppReadInput(D3DApp* app);
// Fill one record from pad 0 or 1, or from the keyboard.
HRESULT JoystickRead(PadRecord* record, int pad);
HRESULT KeyboardRead(PadRecord* record);
// Makes player 0's or 1's button words from a record; for player 0 also runs the replay
// fast-forward keys (PgUp, PgDn, Home) while a replay plays back.
void PadProcess(const PadRecord* record, int player);
// The constant force of a controller: x alone on one axis, the length of (x, y) on two.
// x = 0 stops it. E_FAIL for a null device or one without force feedback.
HRESULT JoystickVibrate(JoystickDevice* device, int x, int y);

// The first controller button (0..15) of the pad that went down since its previous read, or -1.
int JoystickNewButton(int pad);
// The first scan code (0..239) that went down since the previous keyboard read, or -1.
int KeyboardNewKey();
// The first scan code 1..239 down now and up at this function's previous call, or 0.
int KeyboardFirstNewKey();
// Whether the key was down at the last keyboard read.
bool KeyboardKeyHeld(int scan);

// Points gPadDevice at the pads' devices after the pads' settings or the slots changed.
void PadDevicesUpdate();
// The record's direction bits of a hat value (hundredths of a degree; low word 0xFFFF centred).
uint16_t JoystickHatBits(DWORD pov);
// The slot of the attached controller with that instance GUID, or -1.
int JoystickFindGuid(const GUID& guid);
// Takes in the attached controllers again: pulled-out ones are released, new ones created in
// free slots, and pads whose configured device has arrived are assigned to it.
void JoystickRescan();
