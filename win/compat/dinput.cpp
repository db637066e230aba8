/*
 * Presents DirectInput 8 interfaces on top of SDL, for the keyboard, game controllers and
 * constant-force effects. Key events arrive through a listener that keeps one shared table of key
 * bytes, which a keyboard device copies out whole. Controllers live in one shared list that is
 * brought up to date by polling; a device holds only a GUID and looks its controller up again at
 * each use, so unplugging leaves no stale pointer. A device wants a data format, then Acquire,
 * then Poll before each read. Effects store their settings and push them to the controller through
 * their device. Virtual controllers feed the same path from inside the program.
 */
#include "win/compat/dinput.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "win/compat/sdlglue.h"

const GUID IID_IDirectInput8A = {0xBF798030u, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61u, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ConstantForce = {0x13541C20u, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
// Only dwDataSize of a format is checked by Device::SetDataFormat; the object count is 0 and the
// table null because the state is delivered in one fixed layout per kind of device.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 2, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 16, 1, sizeof(DIJOYSTATE2), 0, nullptr};

namespace {

// ---------------------------------------------------------------- scan codes
struct ScanPair {
    SDL_Scancode sdl;
    // No entry uses 0, so the lookups can return 0 for a key that has no DirectInput code.
    BYTE dik;
};
// SDL's scan codes (USB usages) and the DirectInput scan code of the same key.
constexpr ScanPair kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_LANG5, 0x94}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
};

// Indexed by DirectInput scan code: 0x80 while the key is down, 0x00 while it is up, the byte form
// a keyboard device hands out.
BYTE gKeys[256];
bool gTakenByWindow[256];  // pressed as a window command: not down for the game until let go
// Set once and not cleared when the last object goes, so key tracking continues between
// DirectInput objects.
bool gListening = false;

// Each case sets a state and toggles or counts nothing. TakeQueuedKeys depends on that, since it
// applies events that the message pump will deliver here a second time.
void OnSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int dik = compat::DikFromSdlScancode(e.key.keysym.scancode);
            if (!dik) break;
            // A release clears both tables, whoever had the key. After Alt+Enter the repeats of
            // Enter stay hidden even if Alt is let go first; only the release of Enter makes its
            // next press count for the game.
            if (e.type == SDL_KEYUP) {
                gKeys[dik] = 0x00;
                gTakenByWindow[dik] = false;
            } else if (compat::IsWindowCommandKey(e.key) || gTakenByWindow[dik]) {
                // Alt+Enter and the other window commands belong to the window, not the game;
                // the key stays out of the game's state until it is released.
                gTakenByWindow[dik] = true;
            } else {
                gKeys[dik] = 0x80;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // A key released while another window has the focus never reports its release.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) compat::KeyboardClearState();
            break;
        default:
            break;
    }
}

// Applies the key events still waiting in SDL's queue, leaving them there for the message
// pump (which shows them to the listener again: the same events in the same order end in
// the same state). So the keyboard reads like a device even while nobody pumps messages,
// as in a loop that waits for a key to be let go.
void TakeQueuedKeys() {
    // Without the video subsystem there is no system keyboard input to pump, and the table changes
    // only through events handed to the listeners directly.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL_PeepEvents does not gather system input itself, so without this pump the peek would see
    // only what was queued earlier.
    SDL_PumpEvents();
    SDL_Event events[64];
    // Looks at the first 64 key events at most. The type range spans just the two key events, so a
    // loss of focus waiting in the queue takes effect only when the pump delivers it. An error
    // gives a negative count and the loop does not run.
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP);
    for (int i = 0; i < n; ++i) OnSdlEvent(events[i]);
}

// Registers the listener once, however many DirectInput objects are made or key events dispatched.
void Listen() {
    if (gListening) return;
    compat::SdlAddEventListener(OnSdlEvent);
    gListening = true;
}

// ---------------------------------------------------------------- controllers
struct Controller {
    // SDL's instance id, new for each connection. SyncControllers compares it to tell whether a
    // listed joystick is already open.
    SDL_JoystickID id = -1;
    // Owned by the entry in gControllers and closed by CloseController. Copying a Controller
    // copies the handle, not the ownership.
    SDL_Joystick* joy = nullptr;
    uint8_t model[16]{};    // SDL's GUID of the model
    // Serves as guidInstance: callers get it from EnumDevices and pass it back to CreateDevice.
    uint8_t instance[16]{};  // the model with what tells this device apart
    uint32_t tag = 0;       // serial hash, or 1-based place among its model's devices
    SDL_Haptic* haptic = nullptr;
    // -1 until ApplyForce first uploads an effect; later forces update that same one.
    int hapticEffect = -1;
    // 1 or 2 while haptic is open, otherwise 0.
    int hapticAxes = 0;
};
// SyncControllers may erase from this list or make it grow, so a pointer into it must not be kept
// across that call.
std::vector<Controller> gControllers;
// Counts openings and removals alike: a controller found gone and later found back adds two.
uint32_t gChangeCount = 0;
int gLiveObjects = 0;  // DirectInput objects and devices alive
bool gJoystickReady = false;

// Starts SDL's joystick subsystem on first need. A failure is not remembered, so the next call
// tries again.
bool JoystickReady() {
    if (gJoystickReady) return true;
    // Lets controllers be read while the program's window does not have the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!compat::SdlEnsure(SDL_INIT_JOYSTICK)) return false;
    // The layer polls; nobody needs the joystick events in the queue.
    SDL_JoystickEventState(SDL_IGNORE);
    compat::SdlEnsure(SDL_INIT_HAPTIC);  // optional: controllers then rumble or have no effect
    gJoystickReady = true;
    return true;
}

bool SameGuid(const GUID& a, const GUID& b) {
    uint8_t x[16], y[16];
    GuidToBytes(a, x);
    GuidToBytes(b, y);
    return std::memcmp(x, y, 16) == 0;
}

// Frees from the inside out: the effect belongs to the haptic device, which was opened from the
// joystick. The reset at the end makes a second call harmless.
void CloseController(Controller& c) {
    if (c.haptic) {
        if (c.hapticEffect >= 0) SDL_HapticDestroyEffect(c.haptic, c.hapticEffect);
        SDL_HapticClose(c.haptic);
    }
    if (c.joy) SDL_JoystickClose(c.joy);
    c = Controller{};
}

// Takes SDL's device index, which shifts as devices come and go, not an instance id. If the open
// fails nothing is recorded, so the next SyncControllers tries the device again.
void OpenController(int index) {
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    if (!joy) return;
    Controller c;
    c.joy = joy;
    c.id = SDL_JoystickInstanceID(joy);
    SDL_JoystickGUID g = SDL_JoystickGetGUID(joy);
    std::memcpy(c.model, g.data, 16);
    const char* serial = SDL_JoystickGetSerial(joy);
    if (serial && *serial) {
        // A 32-bit FNV-1a hash of the serial number, so a controller with a serial keeps its
        // instance GUID whichever order devices are plugged in.
        uint32_t h = 2166136261u;
        for (const char* p = serial; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
        c.tag = h | 0x80000000u;  // never equal to a place number
    } else {
        // The lowest place no attached device of this model holds, so a controller that is
        // plugged in again gets its old place back.
        for (uint32_t n = 1;; ++n) {
            // With places 1 and 3 held by the same model, n = 1 is taken and n = 2 is free, so the
            // new device gets 2. Places of other models do not count.
            bool taken = false;
            for (auto& o : gControllers)
                if (std::memcmp(o.model, c.model, 16) == 0 && o.tag == n) taken = true;
            if (!taken) {
                c.tag = n;
                break;
            }
        }
    }
    // The last four bytes of the model GUID are replaced by the tag, low byte first: place 2 ends
    // in 02 00 00 00.
    std::memcpy(c.instance, c.model, 12);
    for (int i = 0; i < 4; ++i) c.instance[12 + i] = uint8_t(c.tag >> (8 * i));
    // The haptic interface is opened only for devices that SDL cannot rumble; the others are
    // driven through SDL_JoystickRumble.
    if (!SDL_JoystickHasRumble(joy) && SDL_JoystickIsHaptic(joy) > 0) {
        SDL_Haptic* h = SDL_HapticOpenFromJoystick(joy);
        if (h && (SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT)) {
            c.haptic = h;
            // Capped at two because an Effect keeps a direction of two values.
            c.hapticAxes = SDL_HapticNumAxes(h) >= 2 ? 2 : 1;
        } else if (h) {
            // Constant force is the one effect offered here, so a haptic device without it is not
            // kept and the controller reports no force.
            SDL_HapticClose(h);
        }
    }
    gControllers.push_back(c);
    ++gChangeCount;
}

// Takes in SDL's newest list: new controllers are opened, vanished ones closed.
void SyncControllers() {
    if (!JoystickReady()) return;
    // Refreshes button and axis values as well as the attachment state tested next, which is why
    // Poll needs no other update.
    SDL_JoystickUpdate();
    // Vanished controllers go before new ones are opened, so that their place numbers are free
    // again. A pad with place 1 that was pulled and replugged between two calls is removed first
    // and then gets 1 back.
    for (size_t i = 0; i < gControllers.size();) {
        if (!SDL_JoystickGetAttached(gControllers[i].joy)) {
            CloseController(gControllers[i]);
            gControllers.erase(gControllers.begin() + long(i));
            ++gChangeCount;
        } else {
            ++i;
        }
    }
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        // Matched by instance id, since the device index says nothing lasting about which
        // controller it is.
        for (auto& c : gControllers) known = known || c.id == id;
        if (!known) OpenController(i);
    }
}

// Returns null when the controller is not attached. The pointer is good only until the list next
// changes, so methods look it up afresh.
Controller* FindController(const GUID& instance) {
    uint8_t b[16];
    GuidToBytes(instance, b);
    for (auto& c : gControllers)
        if (std::memcmp(c.instance, b, 16) == 0) return &c;
    return nullptr;
}

// Called once for each destroyed DirectInput object or device. At zero the controllers are closed,
// but the subsystem stays up and a later SyncControllers opens them again, which raises
// gChangeCount.
void ObjectGone() {
    if (--gLiveObjects > 0) return;
    for (auto& c : gControllers) CloseController(c);
    gControllers.clear();
}

// ---------------------------------------------------------------- devices
class Device;

// Holds the wanted force and whether it plays; the device turns that into SDL calls. The caller
// owns the effect and ends it with Release, while the device keeps a plain pointer to it.
class Effect final : public IDirectInputEffect {
public:
    explicit Effect(Device* d) : device_(d) {}
    ULONG Release() override;
    HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override;
    HRESULT Start(DWORD, DWORD) override;
    HRESULT Stop() override;
    // Called when the device is released first. Afterwards the effect's methods answer
    // DIERR_INPUTLOST, and Release merely deletes it.
    void Orphan() { device_ = nullptr; }

private:
    friend class Device;
    Device* device_;
    LONG magnitude_ = 0;
    // A direction along the first axis until SetParameters gives another.
    LONG dir_[2] = {1, 0};
    // Scales the magnitude; DI_FFNOMINALMAX, the default, leaves it unchanged.
    DWORD gain_ = DI_FFNOMINALMAX;
    bool running_ = false;
};

// One keyboard or one controller, known by GUID. There is no reference count: the first Release
// destroys it.
class Device final : public IDirectInputDevice8A {
public:
    Device(bool keyboard, const GUID& guid) : keyboard_(keyboard), guid_(guid) { ++gLiveObjects; }
    ULONG Release() override {
        // Effects may outlive the device, so they are cut loose first. The force is stopped while
        // the controller is still open, and ObjectGone comes last because it may close every
        // controller.
        for (auto* e : effects_) e->Orphan();
        if (!keyboard_) StopForce();
        delete this;
        ObjectGone();
        return 0;
    }
    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        if (!caps) return DIERR_INVALIDPARAM;
        // The structure is cleared whole, so the caller's size is saved and put back.
        DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof *caps);
        caps->dwSize = size;
        if (keyboard_) {
            caps->dwFlags = DIDC_ATTACHED;
            caps->dwDevType = DI8DEVTYPE_KEYBOARD;
            caps->dwButtons = 128;
            return DI_OK;
        }
        caps->dwDevType = DI8DEVTYPE_GAMEPAD;
        // An unplugged controller is not an error here: the type is filled in, the attached flag
        // is missing and the counts stay 0.
        Controller* c = FindController(guid_);
        if (!c) return DI_OK;
        caps->dwFlags = DIDC_ATTACHED | (ForceAxes(*c) ? DIDC_FORCEFEEDBACK : 0);
        caps->dwAxes = DWORD(SDL_JoystickNumAxes(c->joy));
        caps->dwButtons = DWORD(SDL_JoystickNumButtons(c->joy));
        caps->dwPOVs = DWORD(SDL_JoystickNumHats(c->joy));
        return DI_OK;
    }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA cb, void* ref, DWORD flags) override {
        if (!cb) return DIERR_INVALIDPARAM;
        if (keyboard_) return DI_OK;
        Controller* c = FindController(guid_);
        if (!c) return DI_OK;
        DIDEVICEOBJECTINSTANCEA o{};
        o.dwSize = sizeof o;
        // Fills the one shared structure and returns the callback's answer, where zero ends the
        // enumeration. The instance number sits above the type byte: button 3 gives DIDFT_BUTTON |
        // 0x300 at offset rgbButtons + 3.
        auto emit = [&](DWORD type, DWORD ofs, int instance, const char* name) {
            o.dwType = type | (DWORD(instance) << 8);
            o.dwOfs = ofs;
            std::snprintf(o.tszName, sizeof o.tszName, "%s %d", name, instance);
            return cb(&o, ref);
        };
        // A query for actuators is answered with the force axes alone, whatever other types the
        // flags name. A controller that only rumbles reports one, at the X offset.
        if (flags & DIDFT_FFACTUATOR) {
            int n = ForceAxes(*c);
            for (int i = 0; i < n; ++i)
                if (!emit(DIDFT_AXIS | DIDFT_FFACTUATOR, i ? DIJOFS_Y : DIJOFS_X, i, "Axis")) break;
            return DI_OK;
        }
        // DIDFT_ALL is zero, so it must be compared and cannot be tested as a bit. Axis and button
        // are each two bits, hence the full-mask comparisons below. The limits of 8, 128 and 4 are
        // the fields DIJOYSTATE2 has.
        bool all = (flags & 0xFF) == DIDFT_ALL;
        if (all || (flags & DIDFT_AXIS) == DIDFT_AXIS)
            for (int i = 0; i < SDL_JoystickNumAxes(c->joy) && i < 8; ++i)
                if (!emit(DIDFT_AXIS, DWORD(i) * 4, i, "Axis")) return DI_OK;
        if (all || (flags & DIDFT_BUTTON) == DIDFT_BUTTON)
            for (int i = 0; i < SDL_JoystickNumButtons(c->joy) && i < 128; ++i)
                if (!emit(DIDFT_BUTTON, offsetof(DIJOYSTATE2, rgbButtons) + DWORD(i), i, "Button"))
                    return DI_OK;
        if (all || (flags & DIDFT_POV))
            for (int i = 0; i < SDL_JoystickNumHats(c->joy) && i < 4; ++i)
                if (!emit(DIDFT_POV, offsetof(DIJOYSTATE2, rgdwPOV) + DWORD(i) * 4, i, "Hat"))
                    return DI_OK;
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (!format) return DIERR_INVALIDPARAM;
        // The size is the only part checked. It must match the fixed layout GetDeviceState writes:
        // 256 key bytes or a DIJOYSTATE2.
        if (format->dwDataSize != (keyboard_ ? 256u : DWORD(sizeof(DIJOYSTATE2))))
            return DIERR_INVALIDPARAM;
        format_ = format->dwDataSize;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        coop_ = flags;
        return DI_OK;
    }
    // Fails until SetDataFormat has succeeded. For a controller it takes in the current list
    // first, so a replugged one can be acquired again.
    HRESULT Acquire() override {
        if (!format_) return DIERR_INVALIDPARAM;
        if (!keyboard_) {
            SyncControllers();
            if (!FindController(guid_)) {
                acquired_ = false;
                return DIERR_UNPLUGGED;
            }
        }
        acquired_ = true;
        return DI_OK;
    }
    HRESULT Unacquire() override {
        acquired_ = false;
        return DI_OK;
    }
    // Refreshes the controller values that GetDeviceState then reads. On a lost controller the
    // acquisition is dropped, and later calls give DIERR_NOTACQUIRED until Acquire succeeds.
    HRESULT Poll() override {
        if (keyboard_) return acquired_ ? DI_NOEFFECT : DIERR_NOTACQUIRED;
        if (!acquired_) return DIERR_NOTACQUIRED;
        SyncControllers();
        if (!FindController(guid_)) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        return DI_OK;
    }
    HRESULT GetDeviceState(DWORD size, void* data) override {
        // The size must equal the accepted format, as the copies below write that many bytes into
        // the caller's buffer.
        if (!data || !format_ || size != format_) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (keyboard_) {
            TakeQueuedKeys();
            std::memcpy(data, gKeys, 256);
            return DI_OK;
        }
        Controller* c = FindController(guid_);
        if (!c) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        DIJOYSTATE2 s{};
        LONG* axes[8] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
        int na = SDL_JoystickNumAxes(c->joy);
        // A missing stick reads as centred, never as a direction held.
        s.lX = s.lY = 0x8000;
        // Moves SDL's range of -32768 to 32767 up to 0 to 65535, so a centred stick reads 32768
        // (0x8000). Axes follow the order of the pointer table, the same offsets EnumObjects
        // reports.
        for (int i = 0; i < na && i < 8; ++i) *axes[i] = LONG(SDL_JoystickGetAxis(c->joy, i)) + 32768;
        // Hats the controller lacks read as centred; 0 would mean held up.
        for (int i = 0; i < 4; ++i) s.rgdwPOV[i] = 0xFFFFFFFFu;
        for (int i = 0; i < SDL_JoystickNumHats(c->joy) && i < 4; ++i) {
            // Indexed by SDL's hat bits (up 1, right 2, down 4, left 8), in hundredths of a degree
            // clockwise from up. Up with right is 3 and gives 4500; left with up is 9 and gives
            // 31500. Opposed directions read as centred.
            static const DWORD kAngle[16] = {0xFFFFFFFFu, 0, 9000, 4500, 18000, 0xFFFFFFFFu, 13500, 0xFFFFFFFFu,
                                             27000, 31500, 0xFFFFFFFFu, 0xFFFFFFFFu, 22500, 0xFFFFFFFFu,
                                             0xFFFFFFFFu, 0xFFFFFFFFu};
            s.rgdwPOV[i] = kAngle[SDL_JoystickGetHat(c->joy, i) & 15];
        }
        for (int i = 0; i < SDL_JoystickNumButtons(c->joy) && i < 128; ++i)
            s.rgbButtons[i] = SDL_JoystickGetButton(c->joy, i) ? 0x80 : 0;
        std::memcpy(data, &s, sizeof s);
        return DI_OK;
    }
    // Makes constant-force effects only, and only while the controller is attached and can produce
    // force. On every failure past the first check the output is null.
    HRESULT CreateEffect(REFGUID effect, const DIEFFECT* params, IDirectInputEffect** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (keyboard_ || !SameGuid(effect, GUID_ConstantForce)) return DIERR_UNSUPPORTED;
        Controller* c = FindController(guid_);
        if (!c || !ForceAxes(*c)) return DIERR_UNSUPPORTED;
        auto* e = new Effect(this);
        effects_.push_back(e);
        // The flags leave out DIEP_START, so the settings are stored and nothing plays until
        // Start.
        if (params) e->SetParameters(params, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_GAIN);
        *out = e;
        return DI_OK;
    }

    // The force the device's effect asks for now (0 stops it).
    void ApplyForce(const Effect& e) {
        // With the controller unplugged nothing is sent, but the effect keeps its settings and
        // running state.
        Controller* c = FindController(guid_);
        if (!c) return;
        // Magnitude and gain share the nominal scale of 10000: -5000 at a gain of 5000 gives 2500.
        // The cap keeps the conversions to 16 bits below in range.
        double m = std::fabs(double(e.magnitude_)) * double(e.gain_) / double(DI_FFNOMINALMAX);
        if (m > DI_FFNOMINALMAX) m = DI_FFNOMINALMAX;
        if (!e.running_) m = 0;
        if (c->haptic) {
            SDL_HapticEffect h{};
            h.type = SDL_HAPTIC_CONSTANT;
            h.constant.direction.type = SDL_HAPTIC_CARTESIAN;
            h.constant.direction.dir[0] = e.dir_[0];
            h.constant.direction.dir[1] = c->hapticAxes > 1 ? e.dir_[1] : 0;
            h.constant.length = SDL_HAPTIC_INFINITY;
            // From 0..10000 to SDL's 0..32767: 2500 becomes 8191.
            h.constant.level = Sint16(m * 32767.0 / DI_FFNOMINALMAX);
            // A controller has one SDL effect, shared by all effects of the device, so the one
            // applied last decides the force.
            if (c->hapticEffect < 0) c->hapticEffect = SDL_HapticNewEffect(c->haptic, &h);
            else SDL_HapticUpdateEffect(c->haptic, c->hapticEffect, &h);
            if (c->hapticEffect >= 0) {
                if (m > 0) SDL_HapticRunEffect(c->haptic, c->hapticEffect, 1);
                else SDL_HapticStopEffect(c->haptic, c->hapticEffect);
            }
        } else {
            Uint16 s = Uint16(m * 65535.0 / DI_FFNOMINALMAX);
            // Both motors get the same strength. SDL ends a rumble after the given time, here
            // 65535 ms, unless another call renews it; a strength of 0 stops it at once.
            SDL_JoystickRumble(c->joy, s, s, s ? 0xFFFF : 0);
        }
    }
    // Called as an effect is released, so that the device never walks a deleted one.
    void Forget(Effect* e) {
        for (size_t i = 0; i < effects_.size(); ++i)
            if (effects_[i] == e) effects_.erase(effects_.begin() + long(i));
    }

private:
    ~Device() override = default;
    // The number of axes that can carry force: those of the haptic device, one for plain rumble,
    // or 0 for none.
    static int ForceAxes(const Controller& c) {
        if (c.haptic) return c.hapticAxes;
        return SDL_JoystickHasRumble(c.joy) ? 1 : 0;
    }
    void StopForce() {
        for (auto* e : effects_)
            if (e->running_) {
                // Cleared before ApplyForce, which takes a stopped effect as strength 0.
                e->running_ = false;
                ApplyForce(*e);
            }
    }

    bool keyboard_;
    GUID guid_;
    DWORD format_ = 0;
    DWORD coop_ = 0;
    bool acquired_ = false;
    std::vector<Effect*> effects_;
};

// Stops the force and leaves the device's list before deleting; an orphaned effect has no device
// to tell.
ULONG Effect::Release() {
    if (device_) {
        if (running_) {
            running_ = false;
            device_->ApplyForce(*this);
        }
        device_->Forget(this);
    }
    delete this;
    return 0;
}
// Stores only the parts named in the flags, and passes over a part whose data is absent or too
// small without failing. A running effect changes at once; a stopped one just remembers.
HRESULT Effect::SetParameters(const DIEFFECT* p, DWORD flags) {
    if (!p) return DIERR_INVALIDPARAM;
    if (!device_) return DIERR_INPUTLOST;
    if ((flags & DIEP_DIRECTION) && p->rglDirection && p->cAxes > 0) {
        dir_[0] = p->rglDirection[0];
        // With a single axis the second component is cleared, so an earlier two-axis direction
        // does not linger.
        dir_[1] = p->cAxes > 1 ? p->rglDirection[1] : 0;
    }
    if (flags & DIEP_GAIN) gain_ = p->dwGain;
    if ((flags & DIEP_TYPESPECIFICPARAMS) && p->lpvTypeSpecificParams &&
        p->cbTypeSpecificParams >= sizeof(DICONSTANTFORCE))
        magnitude_ = static_cast<const DICONSTANTFORCE*>(p->lpvTypeSpecificParams)->lMagnitude;
    if (flags & DIEP_START) running_ = true;
    if (running_) device_->ApplyForce(*this);
    return DI_OK;
}
// The iteration count and flags are ignored: the effect is started as a lasting one and ended by
// Stop or Release.
HRESULT Effect::Start(DWORD, DWORD) {
    if (!device_) return DIERR_INPUTLOST;
    running_ = true;
    device_->ApplyForce(*this);
    return DI_OK;
}
HRESULT Effect::Stop() {
    if (!device_) return DIERR_INPUTLOST;
    running_ = false;
    device_->ApplyForce(*this);
    return DI_OK;
}

// Finds and makes devices. It may be released before them, because the controllers stay open until
// the last live object is gone.
class DirectInput final : public IDirectInput8A {
public:
    DirectInput() { ++gLiveObjects; }
    ULONG Release() override {
        delete this;
        ObjectGone();
        return 0;
    }
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (SameGuid(guid, GUID_SysKeyboard)) {
            *out = new Device(true, guid);
            return DI_OK;
        }
        // The list is renewed first, so a controller plugged in since the last enumeration can be
        // opened by its GUID.
        SyncControllers();
        if (!FindController(guid)) return DIERR_DEVICENOTREG;
        *out = new Device(false, guid);
        return DI_OK;
    }
    HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA cb, void* ref, DWORD flags) override {
        if (!cb) return DIERR_INVALIDPARAM;
        DIDEVICEINSTANCEA d{};
        d.dwSize = sizeof d;
        if (devClass == DI8DEVCLASS_ALL || devClass == DI8DEVCLASS_KEYBOARD) {
            // The keyboard has no force, so a search for force-feedback devices leaves it out.
            if (!(flags & DIEDFL_FORCEFEEDBACK)) {
                d.guidInstance = d.guidProduct = GUID_SysKeyboard;
                d.dwDevType = DI8DEVTYPE_KEYBOARD;
                std::snprintf(d.tszInstanceName, sizeof d.tszInstanceName, "Keyboard");
                std::snprintf(d.tszProductName, sizeof d.tszProductName, "Keyboard");
                if (!cb(&d, ref)) return DI_OK;
            }
        }
        if (devClass != DI8DEVCLASS_ALL && devClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
        SyncControllers();
        // The callback may create devices, which takes SDL's list in again: walk a copy.
        std::vector<Controller> list = gControllers;
        for (auto& c : list) {
            // The same condition under which ForceAxes is above zero.
            bool ff = c.haptic || SDL_JoystickHasRumble(c.joy);
            if ((flags & DIEDFL_FORCEFEEDBACK) && !ff) continue;
            d.guidInstance = GuidFromBytes(c.instance);
            d.guidProduct = GuidFromBytes(c.model);
            d.dwDevType = DI8DEVTYPE_GAMEPAD;
            const char* name = SDL_JoystickName(c.joy);
            // SDL may have no name for a device, and a null pointer must not reach the %s.
            std::snprintf(d.tszInstanceName, sizeof d.tszInstanceName, "%s", name ? name : "Controller");
            std::snprintf(d.tszProductName, sizeof d.tszProductName, "%s", name ? name : "Controller");
            if (!cb(&d, ref)) break;
        }
        return DI_OK;
    }
    HRESULT GetDeviceStatus(REFGUID guid) override {
        if (SameGuid(guid, GUID_SysKeyboard)) return DI_OK;
        SyncControllers();
        return FindController(guid) ? DI_OK : DI_NOTATTACHED;
    }

private:
    ~DirectInput() override = default;
};

// ---------------------------------------------------------------- virtual controllers
struct VirtualPad {
    SDL_JoystickID id = -1;
    SDL_Joystick* joy = nullptr;
    // The strengths of the latest rumble call, and how many calls have come, stops included.
    int low = 0, high = 0, requests = 0;
};
// A handle is an index here. A detached pad leaves a null slot that is not reused, so an old
// handle cannot reach a newer pad.
std::vector<VirtualPad*> gVirtual;

int SDLCALL VirtualRumble(void* user, Uint16 low, Uint16 high) {
    auto* v = static_cast<VirtualPad*>(user);
    v->low = low, v->high = high, ++v->requests;
    return 0;
}

// Null for a handle out of range or already detached, which the functions below treat as nothing
// to do.
VirtualPad* Virtual(int handle) {
    return handle >= 0 && size_t(handle) < gVirtual.size() ? gVirtual[size_t(handle)] : nullptr;
}

}  // namespace

// Accepts the ANSI interface alone. The key listener is in place before the caller has an object,
// and the caller ends that object with Release.
HRESULT DirectInput8Create(HINSTANCE, DWORD, REFGUID iid, void** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!SameGuid(iid, IID_IDirectInput8A)) return E_NOTIMPL;
    Listen();
    *out = static_cast<IDirectInput8A*>(new DirectInput());
    return DI_OK;
}

namespace compat {

// Searches the table from the start and returns 0 for a key without a DirectInput code, which
// OnSdlEvent takes as a key to ignore.
int DikFromSdlScancode(int sdlScancode) {
    for (auto& p : kScanTable)
        if (p.sdl == sdlScancode) return p.dik;
    return 0;
}
int SdlScancodeFromDik(int dik) {
    for (auto& p : kScanTable)
        if (p.dik == dik) return p.sdl;
    return SDL_SCANCODE_UNKNOWN;
}

namespace {
// The key of a scan code on a US layout, for key events made before SDL has a key map (no
// video subsystem): letters, Enter and the function keys, the keys the window commands use.
SDL_Keycode UsKeycode(int sc) {
    // Relies on the letters, and below the function keys, being consecutive in both numberings:
    // the scan code two past A gives 'c'.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDL_Keycode('a' + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return SDL_Keycode(SDLK_F1 + (sc - SDL_SCANCODE_F1));
    if (sc == SDL_SCANCODE_RETURN) return SDLK_RETURN;
    return SDLK_UNKNOWN;
}
}  // namespace

// Feeds a made-up key event straight to the listeners, past SDL's queue, so the key table has
// changed when the call returns. Listen comes first because the key table's own listener may not
// be registered yet.
void DispatchKeyEvent(int sdlScancode, bool down, bool alt) {
    Listen();
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    e.key.keysym.scancode = SDL_Scancode(sdlScancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(sdlScancode));
    // The window-command check looks at the whole key event, so an unknown key code is filled in
    // where the US layout helper can.
    if (e.key.keysym.sym == SDLK_UNKNOWN) e.key.keysym.sym = UsKeycode(sdlScancode);
    SdlDispatchToListeners(e);
}
BYTE KeyboardStateByte(int dik) { return dik >= 0 && dik < 256 ? gKeys[dik] : 0; }
// Forgets window-command keys too, so a key still held counts as pressed for the game again at its
// next key-down event.
void KeyboardClearState() {
    std::memset(gKeys, 0, sizeof gKeys);
    std::memset(gTakenByWindow, 0, sizeof gTakenByWindow);
}

// Looks for changes itself before answering, so callers need only compare with the number they saw
// last. It may start the joystick subsystem and open controllers.
uint32_t ControllerChangeCount() {
    SyncControllers();
    return gChangeCount;
}

// Returns a handle for the other VirtualPad functions, or -1 on failure. SDL then lists the pad
// like a real controller, and SyncControllers picks it up.
int VirtualPadAttach(const VirtualPadDesc& desc) {
    if (!JoystickReady()) return -1;
    auto* v = new VirtualPad();
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = Uint16(desc.axes);
    d.nbuttons = Uint16(desc.buttons);
    d.nhats = Uint16(desc.hats);
    d.vendor_id = desc.vendor;
    d.product_id = desc.product;
    d.name = desc.name;
    d.userdata = v;
    if (desc.rumble) d.Rumble = VirtualRumble;
    int index = SDL_JoystickAttachVirtualEx(&d);
    // The pad has its own open handle, separate from the one in gControllers. If opening fails,
    // the device is detached before v is deleted, because SDL still holds v.
    if (index < 0 || !(v->joy = SDL_JoystickOpen(index))) {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        delete v;
        return -1;
    }
    v->id = SDL_JoystickInstanceID(v->joy);
    gVirtual.push_back(v);
    return int(gVirtual.size()) - 1;
}
void VirtualPadDetach(int handle) {
    VirtualPad* v = Virtual(handle);
    if (!v) return;
    // Detaching wants the current device index, which is searched by instance id because indices
    // shift as devices leave.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == v->id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    SDL_JoystickClose(v->joy);
    gVirtual[size_t(handle)] = nullptr;
    // Deleted last, once SDL has let go of the device that carried this address.
    delete v;
}
// SDL shows a value set on a virtual pad at its next joystick update, so a device sees it after
// Poll. The same goes for axes and hats.
void VirtualPadButton(int handle, int button, bool down) {
    if (VirtualPad* v = Virtual(handle)) SDL_JoystickSetVirtualButton(v->joy, button, down ? 1 : 0);
}
void VirtualPadAxis(int handle, int axis, int value) {
    // Limited before the cast to 16 bits: 40000 becomes 32767, where the bare cast would turn it
    // into -25536.
    if (value < -32768) value = -32768;
    if (value > 32767) value = 32767;
    if (VirtualPad* v = Virtual(handle)) SDL_JoystickSetVirtualAxis(v->joy, axis, Sint16(value));
}
void VirtualPadHat(int handle, int hat, int sdlHatBits) {
    if (VirtualPad* v = Virtual(handle)) SDL_JoystickSetVirtualHat(v->joy, hat, Uint8(sdlHatBits));
}
// Any of the pointers may be null. An unknown or detached handle reports zeros.
void VirtualPadRumble(int handle, int* low, int* high, int* requests) {
    VirtualPad* v = Virtual(handle);
    if (low) *low = v ? v->low : 0;
    if (high) *high = v ? v->high : 0;
    if (requests) *requests = v ? v->requests : 0;
}

}  // namespace compat
