// The stand-in for DirectInput 8 as the platform layer uses it: the system keyboard and the
// attached game controllers, with a constant-force effect for controllers that can rumble.
//
// The keyboard is a 256-byte state indexed by DirectInput scan code (DIK_*), kept from the
// SDL key events that the window's message pump shows to the layer's listeners; a key is
// down when its byte has bit 0x80. Controllers are SDL joysticks read with their raw button
// numbers, axes (0..65535, centre 0x8000) and first hat (hundredths of a degree clockwise
// from up, 0xFFFFFFFF centred). A controller's instance GUID is SDL's model GUID with its last
// four bytes replaced by what tells two controllers of one model apart (the serial number's
// hash when the device reports one, else its place among the attached devices of that model),
// so two identical controllers keep their own settings, and one that is unplugged and plugged
// in again gets its GUID back.
//
// A controller that is unplugged makes its device report DIERR_INPUTLOST (and Acquire
// DIERR_UNPLUGGED) until a controller with the same instance GUID comes back, which the device
// then takes up again by itself.
#pragma once
#include <cstddef>

#include "win/compat/wintypes.h"

using REFGUID = const GUID&;

// ---- result codes ----
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_NOTATTACHED = S_FALSE;
constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x8007000Cu);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(0x80040154u);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_UNPLUGGED = HRESULT(0x80040209u);
constexpr HRESULT DIERR_NOTINITIALIZED = HRESULT(0x80070015u);

// ---- creation ----
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_ConstantForce;

// ---- device classes, enumeration ----
constexpr DWORD DI8DEVCLASS_ALL = 0, DI8DEVCLASS_KEYBOARD = 3, DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0, DIEDFL_ATTACHEDONLY = 1, DIEDFL_FORCEFEEDBACK = 0x100;
constexpr BOOL DIENUM_STOP = FALSE, DIENUM_CONTINUE = TRUE;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13, DI8DEVTYPE_GAMEPAD = 0x15;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage, wUsage;
};
using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* ref);

// ---- device objects (EnumObjects) ----
constexpr DWORD DIDFT_ALL = 0x00000000u, DIDFT_AXIS = 0x00000003u, DIDFT_BUTTON = 0x0000000Cu,
                DIDFT_POV = 0x00000010u, DIDFT_FFACTUATOR = 0x01000000u;
constexpr DWORD DIJOFS_X = 0, DIJOFS_Y = 4;
struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* ref);

struct DIDEVCAPS {
    DWORD dwSize, dwFlags, dwDevType, dwAxes, dwButtons, dwPOVs, dwFFSamplePeriod,
        dwFFMinTimeResolution, dwFirmwareRevision, dwHardwareRevision, dwFFDriverVersion;
};
constexpr DWORD DIDC_ATTACHED = 0x1, DIDC_FORCEFEEDBACK = 0x100;

// ---- data formats: the keyboard's 256 bytes and the 272-byte extended joystick state ----
struct DIDATAFORMAT {
    DWORD dwSize, dwObjSize, dwFlags, dwDataSize, dwNumObjs;
    const void* rgodf;
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIJoystick2;

struct DIJOYSTATE2 {
    LONG lX, lY, lZ, lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    LONG rglVSlider[2];
    LONG lAX, lAY, lAZ, lARx, lARy, lARz;
    LONG rglASlider[2];
    LONG lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    LONG rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272);

// ---- cooperative levels ----
constexpr DWORD DISCL_EXCLUSIVE = 0x1, DISCL_NONEXCLUSIVE = 0x2, DISCL_FOREGROUND = 0x4,
                DISCL_BACKGROUND = 0x8, DISCL_NOWINKEY = 0x10;

// ---- effects ----
constexpr DWORD DIEFF_OBJECTIDS = 0x1, DIEFF_OBJECTOFFSETS = 0x2, DIEFF_CARTESIAN = 0x10,
                DIEFF_POLAR = 0x20, DIEFF_SPHERICAL = 0x40;
constexpr DWORD DIEP_DURATION = 0x1, DIEP_GAIN = 0x4, DIEP_TRIGGERBUTTON = 0x8,
                DIEP_AXES = 0x20, DIEP_DIRECTION = 0x40, DIEP_TYPESPECIFICPARAMS = 0x100,
                DIEP_START = 0x20000000, DIEP_NODOWNLOAD = 0x80000000;
constexpr DWORD DI_FFNOMINALMAX = 10000, DI_SECONDS = 1000000;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFFu;
struct DIENVELOPE;
struct DICONSTANTFORCE { LONG lMagnitude; };
struct DIEFFECT {
    DWORD dwSize, dwFlags, dwDuration, dwSamplePeriod, dwGain, dwTriggerButton,
        dwTriggerRepeatInterval, cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    DIENVELOPE* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};

class IDirectInputEffect {
public:
    virtual ULONG Release() = 0;
    // Only DIEP_DIRECTION and DIEP_TYPESPECIFICPARAMS (a DICONSTANTFORCE) change anything;
    // DIEP_START starts the effect as well.
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;

protected:
    virtual ~IDirectInputEffect() = default;
};

class IDirectInputDevice8A {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Controllers: takes the controller's newest state; keyboards: nothing to do (DI_NOEFFECT).
    virtual HRESULT Poll() = 0;
    // Copies the state in the set data format; `size` must be that format's size.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    // The constant force of a controller that can rumble; DIERR_UNSUPPORTED otherwise.
    virtual HRESULT CreateEffect(REFGUID effect, const DIEFFECT* params, IDirectInputEffect** out,
                                 void* outer) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** out, void* outer) = 0;
    // Game controllers in SDL's order (at most the attached ones), or the keyboard.
    virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, void* ref,
                                DWORD flags) = 0;
    // DI_OK when the device is attached now, DI_NOTATTACHED otherwise.
    virtual HRESULT GetDeviceStatus(REFGUID guid) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};
using IDirectInput8 = IDirectInput8A;
using IDirectInputDevice8 = IDirectInputDevice8A;
using LPDIRECTINPUT8 = IDirectInput8A*;
using LPDIRECTINPUTDEVICE8 = IDirectInputDevice8A*;
using LPDIRECTINPUTEFFECT = IDirectInputEffect*;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFGUID iid, void** out, void* outer);

// ---- DirectInput scan codes of the keys the program names ----
enum : BYTE {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_0 = 0x0B, DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D,
    DIK_BACK = 0x0E, DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_P = 0x19, DIK_LBRACKET = 0x1A,
    DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F,
    DIK_L = 0x26, DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29,
    DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E,
    DIK_V = 0x2F, DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35,
    DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39,
    DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B, DIK_F10 = 0x44, DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46,
    DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A,
    DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
    DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52,
    DIK_DECIMAL = 0x53, DIK_F11 = 0x57, DIK_F12 = 0x58, DIK_KANA = 0x70, DIK_CONVERT = 0x79,
    DIK_NOCONVERT = 0x7B, DIK_YEN = 0x7D, DIK_CIRCUMFLEX = 0x90, DIK_AT = 0x91, DIK_COLON = 0x92,
    DIK_KANJI = 0x94, DIK_NEXTTRACK = 0x99, DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D,
    DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7,
    DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF,
    DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB,
    DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
};

// ---- stand-in controls for the input layer, tests and the headless runner ----
namespace compat {

// The DirectInput scan code of an SDL scan code (0 when the key has none), and back
// (0, SDL's "unknown", when no SDL key gives that scan code).
int DikFromSdlScancode(int sdlScancode);
int SdlScancodeFromDik(int dik);

// Shows a key press or release, by SDL scan code, to the layer's listeners exactly as the
// message pump shows SDL's own key events, with Alt held when alt is set. For tests without a
// window.
void DispatchKeyEvent(int sdlScancode, bool down, bool alt = false);
// The keyboard state as the keyboard device reads it (bit 0x80 when down). A key pressed as
// a window command (Alt+Enter, Alt+R, Alt+X, Alt+F4) is not down until it is pressed again.
BYTE KeyboardStateByte(int dik);
// Lets every key go (as on losing the window's focus).
void KeyboardClearState();

// Counts controller arrivals and removals seen so far. Asking also takes in SDL's newest
// controller list, so an input layer that calls it once a frame notices plugging at once.
uint32_t ControllerChangeCount();

// Virtual controllers (SDL's virtual joystick) for tests: returns a handle (>= 0) or -1.
// Two with the same vendor and product are two devices of one model.
struct VirtualPadDesc {
    int axes = 2, buttons = 16, hats = 1;
    uint16_t vendor = 0x1234, product = 0x5678;
    bool rumble = true;  // reports rumble support and records rumble requests
    const char* name = "Virtual Pad";
};
int VirtualPadAttach(const VirtualPadDesc& desc);
void VirtualPadDetach(int handle);
void VirtualPadButton(int handle, int button, bool down);
void VirtualPadAxis(int handle, int axis, int value);  // -32768..32767 as SDL gives them
void VirtualPadHat(int handle, int hat, int sdlHatBits);  // SDL_HAT_* bits: 1 up, 2 right, 4 down, 8 left
// The last rumble strength a virtual controller was asked for (0..65535 for each motor), and
// how many requests it had.
void VirtualPadRumble(int handle, int* low, int* high, int* requests);

}  // namespace compat
