/*
 * Turns DirectInput joystick and keyboard states into pad records, and those into held and pressed
 * bits for two players. JoystickInit and KeyboardInit create the devices and then read the
 * settings; after that AppReadInput fills gPadRecord once per call, adding the keyboard to one
 * player's record, and PadProcess translates a record into gPadButtons. Presses are found by
 * comparing with the state of the previous read, so a read uses up the presses it reports. For
 * player 0 PadProcess also lets the keyboard change the speed of a replay that is playing.
 */
#include "win/src/ttpad.h"

#include <cmath>
#include <cstring>

#include "src/korun/krpad.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/src/settings.h"
#include "win/api/sidepanel.h"

// Records 0 and 1 belong to the two players. The one at PAD_RECORD_KEYBOARD takes the keyboard
// before it is merged, and serves KeyboardNewKey.
PadRecord gPadRecord[3];
PadButtons gPadButtons[2];
JoystickDevice gJoystick[PAD_DEVICE_MAX];
PadConfig gPadConfig[2];
// Points into gJoystick or is null; PadDevicesUpdate must run again after slots or assignments
// change.
JoystickDevice* gPadDevice[2];
uint32_t gPadVibrateBits = 0;
KeyMapEntry gKeyMap[PAD_KEYMAP_MAX];
int gKeyMapCount = 0;
int gGammaKey = 0;
int gFullScreenKey = 0;
int gKeyboardPlayer = 0;
// Steps for fast-forward levels 1 and up: level n uses entry n - 1, so level 4 runs 6 steps. Level
// 0 is normal speed and has no entry.
const int kFastForwardSteps[PAD_FASTFORWARD_MAX] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 64};
int gFastForwardLevel = 0;

namespace {

// While null, no playback is taken to be running.
bool (*gPlaybackQuery)() = nullptr;  // PadSetPlaybackQuery

IDirectInput8A* gJoyInput = nullptr;
IDirectInput8A* gKeyInput = nullptr;
IDirectInputDevice8A* gKeyboard = nullptr;
BYTE gKeys[256];         // the keyboard's states at its last read
BYTE gKeysPrev[240];     // ... and at the read before
BYTE gFirstNewCopy[240]; // KeyboardFirstNewKey's own copy
bool gJoystickReading = false;
// The controller change count at the last enumeration; AppReadInput rescans when the current count
// differs.
uint32_t gDeviceChanges = 0;

// Acquire again after a failed read, a bounded number of times while the input is reported
// lost (a device that stays lost must not hang the frame).
HRESULT Reacquire(IDirectInputDevice8A* d) {
    // Starts as lost so that the loop calls Acquire at least once; any other result, success or a
    // different error, ends it.
    HRESULT hr = DIERR_INPUTLOST;
    for (int i = 0; i < 8 && hr == DIERR_INPUTLOST; ++i) hr = d->Acquire();
    return hr;
}

// Adds one button code to a read. The top four bits choose the kind: an analog code sets the value
// named by its low 12 bits to 128, and an index above 7 is ignored; any other code has its low 12
// bits ORed into the digital buttons.
void ApplyCode(uint16_t code, uint16_t* digital, uint8_t analog[8]) {
    if ((code & 0xF000) == PAD_CODE_ANALOG) {
        unsigned i = code & 0xFFF;
        if (i < 8) analog[i] = 128;
    } else {
        *digital = uint16_t(*digital | (code & 0xFFF));
    }
}

// The fill common to both readers: buttons, analog values, zero sticks, previous and new.
void FillRecord(PadRecord* r, uint16_t digital, const uint8_t analog[8], int newIndex) {
    // The old buttons must be saved before they are overwritten. With 0x5 held before and 0x6 now,
    // the new buttons are 0x2.
    r->prevButtons = r->buttons;
    r->newButtons = uint16_t(digital & ~r->prevButtons);
    r->buttons = digital;
    for (int i = 0; i < 8; ++i) {
        r->prevAnalog[i] = r->analog[i];
        r->newAnalog[i] = analog[i] && !r->prevAnalog[i] ? 1 : 0;
        r->analog[i] = analog[i];
    }
    for (int i = 0; i < 4; ++i) r->stick[i] = 0, r->stickF[i] = 0;
    r->newFlag = newIndex >= 0 ? 1 : 0;
    r->newIndex = newIndex;
}

void ClearRecord(PadRecord* r) {
    std::memset(r, 0, sizeof *r);
    // Index 0 is a real button or key, so "none" has to be -1.
    r->newIndex = -1;
}

// Works on an empty slot too. Resetting the slot at the end also forgets its previous buttons, so
// a controller created there later starts fresh.
void ReleaseSlot(JoystickDevice& j) {
    if (j.effect) j.effect->Release();
    if (j.device) {
        j.device->Unacquire();
        j.device->Release();
    }
    j = JoystickDevice{};
}

BOOL CountObject(const DIDEVICEOBJECTINSTANCEA*, void* ref) {
    ++*static_cast<int*>(ref);
    return DIENUM_CONTINUE;
}

// Creates the controller in the slot; a slot whose set-up fails stays empty.
bool CreateSlot(JoystickDevice& j, const GUID& guid) {
    j = JoystickDevice{};
    IDirectInputDevice8A* d = nullptr;
    if (FAILED(gJoyInput->CreateDevice(guid, &d, nullptr))) return false;
    // DirectInput needs exclusive access for force feedback, and the window must exist by now
    // because the access is tied to it.
    if (FAILED(d->SetCooperativeLevel(gMainWindow, DISCL_EXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(d->SetDataFormat(&c_dfDIJoystick2))) {
        d->Release();
        return false;
    }
    j.device = d;
    j.guid = guid;
    int hats = 0, axes = 0;
    d->EnumObjects(CountObject, &hats, DIDFT_POV);
    d->EnumObjects(CountObject, &axes, DIDFT_AXIS | DIDFT_FFACTUATOR);
    j.hasHat = hats > 0;
    // Capped at 2 because the axis and direction arrays below hold two entries.
    j.forceAxes = axes > 2 ? 2 : axes;
    if (j.forceAxes > 0) {
        DWORD axisOfs[2] = {DIJOFS_X, DIJOFS_Y};
        LONG dir[2] = {0, 0};
        DICONSTANTFORCE cf = {0};
        DIEFFECT e{};
        e.dwSize = sizeof e;
        e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
        // The force runs until it is stopped, so JoystickVibrate has to end it.
        e.dwDuration = INFINITE;
        e.dwGain = DI_FFNOMINALMAX;
        e.dwTriggerButton = DIEB_NOTRIGGER;
        e.cAxes = DWORD(j.forceAxes);
        e.rgdwAxes = axisOfs;
        e.rglDirection = dir;
        e.cbTypeSpecificParams = sizeof cf;
        e.lpvTypeSpecificParams = &cf;
        // A controller without a usable effect is kept and simply does not vibrate.
        if (FAILED(d->CreateEffect(GUID_ConstantForce, &e, &j.effect, nullptr))) j.effect = nullptr;
    }
    // The result is not needed: when this fails, for instance because the window is not in front,
    // JoystickRead acquires the device again after its failed read.
    d->Acquire();
    return true;
}

struct EnumState {
    GUID found[PAD_DEVICE_MAX];
    int count;
};
BOOL CollectDevice(const DIDEVICEINSTANCEA* inst, void* ref) {
    auto* s = static_cast<EnumState*>(ref);
    if (s->count >= PAD_DEVICE_MAX) return DIENUM_STOP;
    s->found[s->count++] = inst->guidInstance;
    return DIENUM_CONTINUE;
}

bool SameGuid(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, 8) == 0;
}

int ControllerCount() {
    int n = 0;
    for (auto& j : gJoystick) n += j.device != nullptr;
    return n;
}

// Reads the keyboard's states; false (states unchanged) when the device cannot be read.
bool ReadKeys() {
    if (!gKeyboard) return false;
    if (FAILED(gKeyboard->GetDeviceState(256, gKeys))) {
        // Acquires the keyboard for the next call; this one still reports failure and the caller
        // keeps its old record.
        Reacquire(gKeyboard);
        return false;
    }
    return true;
}

}  // namespace

// Sets a pad's device to null unless the pad is assigned, its index is in range and that slot
// holds a controller.
void PadDevicesUpdate() {
    for (int p = 0; p < 2; ++p) {
        const PadConfig& c = gPadConfig[p];
        gPadDevice[p] = c.assigned && c.deviceIndex >= 0 && c.deviceIndex < PAD_DEVICE_MAX &&
                                gJoystick[c.deviceIndex].device
                            ? &gJoystick[c.deviceIndex]
                            : nullptr;
    }
}

uint16_t JoystickHatBits(DWORD pov) {
    // A centred hat reports 0xFFFF in the low word, whatever the high word holds.
    if ((pov & 0xFFFF) == 0xFFFF) return 0;
    // Angles are hundredths of a degree clockwise from up. Bits 0x1, 0x2, 0x4 and 0x8 are up,
    // down, left and right, so 4500 gives up and right, 0x9.
    switch (pov) {
        case 0: return 0x1;
        case 4500: return 0x1 | 0x8;
        case 9000: return 0x8;
        case 13500: return 0x2 | 0x8;
        case 18000: return 0x2;
        case 22500: return 0x2 | 0x4;
        case 27000: return 0x4;
        case 31500: return 0x1 | 0x4;
        default: return 0;  // only the eight exact angles count
    }
}

int JoystickFindGuid(const GUID& guid) {
    for (int i = 0; i < PAD_DEVICE_MAX; ++i)
        if (gJoystick[i].device && SameGuid(gJoystick[i].guid, guid)) return i;
    return -1;
}

// Returns 0 when at least one controller was set up, otherwise -1. The DirectInput object is kept
// even without controllers, so AppReadInput can still pick up one plugged in later. The settings
// go back to their defaults before ConfigIniRead.
int JoystickInit() {
    for (auto& j : gJoystick) ReleaseSlot(j);
    gSettings = kSettingsDefault;
    for (auto& r : gPadRecord) ClearRecord(&r);
    int result = -1;
    if (!gJoyInput && FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                                reinterpret_cast<void**>(&gJoyInput), nullptr)))
        gJoyInput = nullptr;
    if (gJoyInput) {
        EnumState s{};
        if (SUCCEEDED(gJoyInput->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &s, DIEDFL_ATTACHEDONLY))) {
            int slot = 0;
            // A controller that cannot be set up does not use a slot, so the filled slots are
            // consecutive from 0.
            for (int i = 0; i < s.count; ++i)
                if (CreateSlot(gJoystick[slot], s.found[i])) ++slot;
            if (slot > 0) result = 0;
        }
        gDeviceChanges = compat::ControllerChangeCount();
    }
    ConfigIniRead();
    return result;
}

// Brings the slots up to date after controllers came or went. Those still attached keep their
// slots, so the device indices in gPadConfig stay right for them. Slots of missing controllers are
// emptied first to make room for new ones.
void JoystickRescan() {
    if (!gJoyInput) return;
    for (auto& j : gJoystick)
        if (j.device && gJoyInput->GetDeviceStatus(j.guid) != DI_OK) ReleaseSlot(j);
    EnumState s{};
    gJoyInput->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &s, DIEDFL_ATTACHEDONLY);
    for (int i = 0; i < s.count; ++i) {
        if (JoystickFindGuid(s.found[i]) >= 0) continue;
        for (auto& j : gJoystick)
            if (!j.device) {
                CreateSlot(j, s.found[i]);
                break;
            }
    }
    for (int p = 0; p < 2; ++p) {
        PadConfig& c = gPadConfig[p];
        // A pad configured with a particular controller follows it to whatever slot it now has. If
        // it is absent the assignment is left alone, so a later rescan can find it.
        if (!c.guidGiven) continue;
        int slot = JoystickFindGuid(c.guid);
        if (slot >= 0) {
            c.assigned = 1;
            c.deviceIndex = slot;
        }
    }
    PadDevicesUpdate();
}

void JoystickRelease() {
    for (auto& j : gJoystick) ReleaseSlot(j);
    // These pointed into the slots just emptied; with null, PadVibrate does nothing.
    gPadDevice[0] = gPadDevice[1] = nullptr;
    if (gJoyInput) gJoyInput->Release();
    gJoyInput = nullptr;
}

// Creates the keyboard afresh; with background nonzero it can be read while the window is not in
// front. Returns 0, or -1 with gKeyboard null, in which case KeyboardRead leaves records
// unchanged. The DirectInput object survives a later failure and is used again by the next call.
int KeyboardInit(int background) {
    if (gKeyboard) {
        gKeyboard->Unacquire();
        gKeyboard->Release();
        gKeyboard = nullptr;
    }
    if (!gKeyInput && FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                                reinterpret_cast<void**>(&gKeyInput), nullptr))) {
        gKeyInput = nullptr;
        return -1;
    }
    if (FAILED(gKeyInput->CreateDevice(GUID_SysKeyboard, &gKeyboard, nullptr))) {
        gKeyboard = nullptr;
        return -1;
    }
    DWORD coop = DISCL_NONEXCLUSIVE | DISCL_NOWINKEY | (background ? DISCL_BACKGROUND : DISCL_FOREGROUND);
    if (FAILED(gKeyboard->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(gKeyboard->SetCooperativeLevel(gMainWindow, coop))) {
        gKeyboard->Release();
        gKeyboard = nullptr;
        return -1;
    }
    gKeyboard->Acquire();
    KeyconfRead();
    return 0;
}

void KeyboardRelease() {
    if (gKeyboard) {
        gKeyboard->Unacquire();
        gKeyboard->Release();
    }
    gKeyboard = nullptr;
    if (gKeyInput) gKeyInput->Release();
    gKeyInput = nullptr;
}

int KeyboardReinit(int background) {
    KeyboardRelease();
    return KeyboardInit(background);
}

// Reads one pad into the record. S_OK does not mean fresh data: an unassigned pad or an empty slot
// gives a cleared record, and a failed read normally leaves the record as it was.
HRESULT JoystickRead(PadRecord* record, int pad) {
    if (pad < 0 || pad > 1 || !record) return E_INVALIDARG;
    // A read begun while another is running gets an empty record instead of touching the device.
    if (gJoystickReading) {
        ClearRecord(record);
        return E_FAIL;
    }
    // The destructor clears the flag on each return path below; a flag left set would make later
    // reads fail.
    struct Guard {
        Guard() { gJoystickReading = true; }
        ~Guard() { gJoystickReading = false; }
    } guard;
    const PadConfig& c = gPadConfig[pad];
    if (!c.assigned) {
        ClearRecord(record);
        return S_OK;
    }
    JoystickDevice* j = c.deviceIndex >= 0 && c.deviceIndex < PAD_DEVICE_MAX ? &gJoystick[c.deviceIndex] : nullptr;
    if (!j || !j->device) {
        // No device behind the pad (never there, or pulled out): nothing is held.
        ClearRecord(record);
        return S_OK;
    }
    DIJOYSTATE2 js;
    if (FAILED(j->device->Poll()) || FAILED(j->device->GetDeviceState(sizeof js, &js))) {
        // After a passing loss of input the old record stays, so held buttons remain held. An
        // unplugged device has to be cleared, or its buttons would stay down.
        if (Reacquire(j->device) == DIERR_UNPLUGGED) ClearRecord(record);
        return S_OK;
    }
    uint16_t digital = 0;
    uint8_t analog[8] = {};
    const LONG d = c.deadZone;
    // The axes rest at 0x8000. With a dead zone of 0x1000, a value of 0x9000 is still centred and
    // 0x9001 counts as right.
    if (js.lX > 0x8000 + d) digital |= 0x8;
    if (js.lX < 0x8000 - d) digital |= 0x4;
    if (js.lY > 0x8000 + d) digital |= 0x2;
    if (js.lY < 0x8000 - d) digital |= 0x1;
    if (j->hasHat) digital = uint16_t(digital | JoystickHatBits(js.rgdwPOV[0]));
    int newIndex = -1;
    for (int i = 0; i < PAD_BUTTONS; ++i) {
        bool down = (js.rgbButtons[i] & 0x80) != 0;
        if (down) ApplyCode(c.buttonTable[i], &digital, analog);
        // Reports the lowest-numbered button that went down since the last read. The previous
        // state belongs to the device and not the record, so another read of the same device also
        // uses up the press.
        if (down && !j->prevButtons[i] && newIndex < 0) newIndex = i;
        j->prevButtons[i] = down ? 1 : 0;
    }
    FillRecord(record, digital, analog, newIndex);
    return S_OK;
}

HRESULT KeyboardRead(PadRecord* record) {
    if (!record) return E_INVALIDARG;
    // Must be taken before ReadKeys overwrites gKeys; without it a held key would call GammaCycle
    // on each read.
    BYTE gammaWas = gGammaKey > 0 && gGammaKey < 256 ? gKeys[gGammaKey] : 0;
    if (!ReadKeys()) return S_OK;
    uint16_t digital = 0;
    uint8_t analog[8] = {};
    for (int i = 0; i < gKeyMapCount; ++i) {
        const KeyMapEntry& e = gKeyMap[i];
        // Several keys may share a type, since their codes are combined. Types beyond the table
        // are skipped before they can index it.
        if (!(gKeys[e.scan] & 0x80) || e.type >= SETTINGS_BUTTON_TYPES) continue;
        if (uint16_t code = kButtonTypeCode[e.type]) ApplyCode(code, &digital, analog);
    }
    int newIndex = -1;
    for (int i = 0; i < 240; ++i) {
        bool down = (gKeys[i] & 0x80) != 0;
        // The first new scan code in ascending order wins; the loop still runs on to bring the
        // whole previous state up to date.
        if (down && !gKeysPrev[i] && newIndex < 0) newIndex = i;
        gKeysPrev[i] = down ? 1 : 0;
    }
    if (gGammaKey > 0 && gGammaKey < 256 && (gKeys[gGammaKey] & 0x80) && !(gammaWas & 0x80))
        GammaCycle();
    // The toggle is posted, so it is handled by the window's message loop and not in the middle of
    // this read. It needs the key to be the new key of this read.
    if (newIndex >= 0 && newIndex == gFullScreenKey && gMainWindow)
        PostMessageA(gMainWindow, WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0);
    FillRecord(record, digital, analog, newIndex);
    return S_OK;
}

// Gathers the input of both players. Without controllers the keyboard is read straight into its
// player's record; otherwise the pads are read first and the keyboard is added on top, because a
// pad read overwrites its record.
HRESULT AppReadInput(D3DApp*) {
    if (gJoyInput) {
        uint32_t changes = compat::ControllerChangeCount();
        if (changes != gDeviceChanges) {
            gDeviceChanges = changes;
            JoystickRescan();
        }
    }
    int kp = gKeyboardPlayer == 1 ? 1 : 0;
    PadRecord* target = &gPadRecord[kp];
    if (ControllerCount() == 0) {
        // Keyboard only; a pad record the keyboard does not feed holds nothing.
        ClearRecord(&gPadRecord[1 - kp]);
        return KeyboardRead(target);
    }
    JoystickRead(&gPadRecord[0], 0);
    JoystickRead(&gPadRecord[1], 1);
    PadRecord& k = gPadRecord[PAD_RECORD_KEYBOARD];
    KeyboardRead(&k);
    // Only the current values are merged. The new-press fields stay those of the pad; PadProcess
    // does not use them and finds presses itself.
    target->buttons = uint16_t(target->buttons | k.buttons);
    for (int i = 0; i < 8; ++i) {
        // Added in int and capped, since pad and keyboard both at 128 make 256, which would wrap
        // to 0 in a byte.
        int v = target->analog[i] + k.analog[i];
        target->analog[i] = uint8_t(v > 255 ? 255 : v);
    }
    for (int i = 0; i < 4; ++i) {
        int v = target->stick[i] + k.stick[i];
        target->stick[i] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        target->stickF[i] += k.stickF[i];
    }
    return S_OK;
}

// Builds the held bits from buttons, analog values and sticks, which all add to each other. A
// press lasts for one call, so calling this twice for the same record loses it.
void PadProcess(const PadRecord* r, int player) {
    if (player < 0 || player > 1 || !r) return;
    struct Source {
        uint32_t bit;
        int analog;  // analog index, or -1 for a digital source
        uint16_t digital;
    };
    static const Source kTable[16] = {
        {KRPAD_UP, -1, 0x01},        {KRPAD_DOWN, -1, 0x02},   {KRPAD_RIGHT, -1, 0x08},
        {KRPAD_LEFT, -1, 0x04},      {KRPAD_SHOT, 0, 0},       {KRPAD_BOMB, 1, 0},
        {KRPAD_AUTO, 2, 0},          {KRPAD_START, -1, 0x10},  {KRPAD_ANALOG3, 3, 0},
        {KRPAD_BACK, -1, 0x20},      {KRPAD_ANALOG7, 7, 0},    {KRPAD_ANALOG4, 4, 0},
        {KRPAD_DIGITAL80, -1, 0x80}, {KRPAD_ANALOG6, 6, 0},    {KRPAD_ANALOG5, 5, 0},
        {KRPAD_DIGITAL40, -1, 0x40},
    };
    uint32_t held = 0;
    for (auto& s : kTable) {
        bool on = s.analog < 0 ? (r->buttons & s.digital) != 0 : r->analog[s.analog] >= PAD_ANALOG_HELD;
        if (on) held |= s.bit;
    }
    // Positive values mean up and right. The second pair of sticks needs a much larger deflection,
    // 0x5000 against 128.
    if (r->stick[1] >= 128) held |= KRPAD_UP;
    if (r->stick[1] <= -128) held |= KRPAD_DOWN;
    if (r->stick[0] >= 128) held |= KRPAD_RIGHT;
    if (r->stick[0] <= -128) held |= KRPAD_LEFT;
    if (r->stick[3] >= 0x5000) held |= KRPAD_UP;
    if (r->stick[3] <= -0x5000) held |= KRPAD_DOWN;
    if (r->stick[2] >= 0x5000) held |= KRPAD_RIGHT;
    if (r->stick[2] <= -0x5000) held |= KRPAD_LEFT;
    PadButtons& b = gPadButtons[player];
    // Has to come before previous is overwritten. Held 0x3 after 0x1 gives pressed 0x2.
    b.pressed = held & ~b.previous;
    b.previous = held;
    b.held = held;
    b.copy[0] = b.copy[1] = held;
    if (player != 0) return;

    // Called even when nothing is playing, so its copy of the keys stays current; otherwise a key
    // already down when playback starts would count as a new press.
    int key = KeyboardFirstNewKey();
    bool playing = gPlaybackQuery && gPlaybackQuery();
    if (!playing) {
        // Whatever ended the playback, the frame loop goes back to its own steps and pacing.
        if (gFastForwardLevel == 0) return;
        gFastForwardLevel = 0;
    } else if (key == DIK_PRIOR) {
        if (gFastForwardLevel < PAD_FASTFORWARD_MAX) ++gFastForwardLevel;
    } else if (key == DIK_NEXT) {
        if (gFastForwardLevel > 0) --gFastForwardLevel;
    } else if (key == DIK_HOME) {
        gFastForwardLevel = 0;
    } else {
        // Other keys, or no key, keep the current speed.
        return;
    }
    PadReplaySpeedSet(gFastForwardLevel);
}

int PadReplaySpeedLevel() { return gFastForwardLevel; }

// Clamps the level and passes it to the frame loop: a raised level sets the number of steps and
// turns pacing off, and level 0 undoes both. Level 3 gives 4 steps.
void PadReplaySpeedSet(int level) {
    gFastForwardLevel = level < 0 ? 0 : level > PAD_FASTFORWARD_MAX ? PAD_FASTFORWARD_MAX : level;
    if (gFastForwardLevel > 0) {
        gStepCountOverride = kFastForwardSteps[gFastForwardLevel - 1];
        gPacingOff = 1;
    } else {
        gStepCountOverride = 0;
        gPacingOff = 0;
    }
}

void PadReplaySpeedReset() { PadReplaySpeedSet(0); }

void PadSetPlaybackQuery(bool (*playing)()) { gPlaybackQuery = playing; }

void PadVibrate(int player, int x, int y) {
    if (player == 0 || player == 1) JoystickVibrate(gPadDevice[player], x, y);
}

// Sets the force and starts or stops it. E_FAIL when there is no device or it has no effect.
HRESULT JoystickVibrate(JoystickDevice* device, int x, int y) {
    if (!device || !device->effect) return E_FAIL;
    LONG dir[2] = {0, 0};
    DICONSTANTFORCE cf;
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    if (device->forceAxes >= 2) {
        // With two axes the direction carries the signs and the magnitude is the vector's length:
        // x 3000 and y 4000 give 5000. With one axis y is ignored and the sign of x is kept in the
        // magnitude.
        dir[0] = x, dir[1] = y;
        cf.lMagnitude = LONG(std::sqrt(double(x) * x + double(y) * y));
    } else {
        cf.lMagnitude = x;
    }
    DIEFFECT e{};
    e.dwSize = sizeof e;
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    e.cAxes = DWORD(device->forceAxes >= 2 ? 2 : 1);
    e.rgdwAxes = axes;
    e.rglDirection = dir;
    e.cbTypeSpecificParams = sizeof cf;
    e.lpvTypeSpecificParams = &cf;
    // Only the parameters named by these flags are applied, so the duration and gain left at zero
    // in e do not replace those given in CreateSlot.
    HRESULT hr = device->effect->SetParameters(&e, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START);
    if (x != 0) device->effect->Start(1, 0);
    else device->effect->Stop();
    return hr;
}

int JoystickNewButton(int pad) {
    // A separate record keeps gPadRecord untouched. It has to be cleared first because a failed
    // read may leave it unfilled, and the answer is then -1.
    PadRecord scratch;
    ClearRecord(&scratch);
    JoystickRead(&scratch, pad);
    return scratch.newFlag ? scratch.newIndex : -1;
}

// Shares its previous key state with AppReadInput, so a press already reported there does not
// appear here again.
int KeyboardNewKey() {
    PadRecord& k = gPadRecord[PAD_RECORD_KEYBOARD];
    KeyboardRead(&k);
    return k.newFlag ? k.newIndex : -1;
}

// Uses the states of the last keyboard read without reading the device. Its own copy lets it see
// presses that KeyboardRead has already used up. Scan code 0 is left out because 0 means no new
// key.
int KeyboardFirstNewKey() {
    int found = 0;
    for (int i = 1; i < 240; ++i) {
        BYTE down = (gKeys[i] & 0x80) ? 1 : 0;
        if (down && !gFirstNewCopy[i] && !found) found = i;
        // Updated for all keys even after one is found, so a second key pressed at the same time
        // is not reported on the next call.
        gFirstNewCopy[i] = down;
    }
    return found;
}

// Tells the state at the last successful read; a scan code out of range counts as not held.
bool KeyboardKeyHeld(int scan) { return scan >= 0 && scan < 256 && (gKeys[scan] & 0x80) != 0; }
