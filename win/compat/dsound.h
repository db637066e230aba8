// The stand-in for DirectSound 8 and COM start-up as the sound layer uses them: one sound
// object, static and streaming secondary buffers with volume (hundredths of a decibel,
// -10000..0), frequency and pan, position notifications that signal events, play, stop,
// looping, the play cursor, and a waves-reverb effect on buffers made with DSBCAPS_CTRLFX.
//
// All buffers are mixed by the stand-in's own mixer into 22050 Hz, 16-bit stereo. With an
// audio device the mixer runs in SDL's audio callback; the mixer is also a plain function
// (compat::SoundMix) that renders any number of sample frames into memory, which is how tests
// hear everything and the speaker nothing. Buffer calls are safe from any thread: the mixer,
// the sound threads and the main thread meet behind one lock. Position notifications are
// signalled from the mixing thread as the play cursor passes their offsets.
#pragma once
#include <cstddef>
#include <cstdint>

#include "win/compat/mmsystem.h"
#include "win/compat/wintypes.h"

// ---- COM start-up (nothing to start: counted only) ----
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// ---- interfaces and their ids ----
using REFIID = const GUID&;
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
// Ids the stand-in recognises (its own values; only their identity matters).
inline constexpr GUID IID_IDirectSoundBuffer = {0x564B0001, 0, 0, {0}};
inline constexpr GUID IID_IDirectSoundBuffer8 = {0x564B0002, 0, 0, {0}};
inline constexpr GUID IID_IDirectSoundNotify = {0x564B0003, 0, 0, {0}};
inline constexpr GUID IID_IDirectSoundFXWavesReverb8 = {0x564B0004, 0, 0, {0}};
inline constexpr GUID GUID_DSFX_WAVES_REVERB = {0x564B0101, 0, 0, {0}};
inline constexpr GUID GUID_All_Objects = {0x564B0F00, 0, 0, {0}};

// ---- results ----
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057u);
constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096u);
constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032u);
constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);
constexpr HRESULT DSERR_CONTROLUNAVAIL = HRESULT(0x8878001Eu);
constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT DSERR_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT DSERR_OBJECTNOTFOUND = HRESULT(0x88781161u);

// ---- flags ----
constexpr DWORD DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2;
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1, DSBCAPS_STATIC = 0x2, DSBCAPS_LOCSOFTWARE = 0x8,
                DSBCAPS_CTRLFREQUENCY = 0x20, DSBCAPS_CTRLPAN = 0x40, DSBCAPS_CTRLVOLUME = 0x80,
                DSBCAPS_CTRLPOSITIONNOTIFY = 0x100, DSBCAPS_CTRLFX = 0x200, DSBCAPS_STICKYFOCUS = 0x4000,
                DSBCAPS_GLOBALFOCUS = 0x8000, DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1, DSBSTATUS_BUFFERLOST = 0x2, DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1, DSBLOCK_ENTIREBUFFER = 0x2;
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFFu;
constexpr LONG DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000, DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0, DSBFREQUENCY_MIN = 100, DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4, DSBSIZE_MAX = 0x0FFFFFFF;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;   // 0 for the primary buffer
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
    GUID guid3DAlgorithm;
};
struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;         // byte offset, or DSBPN_OFFSETSTOP
    HANDLE hEventNotify;
};
struct DSEFFECTDESC {
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidDSFXClass;
    uintptr_t dwReserved1, dwReserved2;
};
constexpr DWORD DSFXR_PRESENT = 0, DSFXR_LOCHARDWARE = 1, DSFXR_LOCSOFTWARE = 2, DSFXR_UNKNOWN = 5;
struct DSFXWavesReverb {
    float fInGain;            // dB, -96..0
    float fReverbMix;         // dB, -96..0 (level of the reverberated sound)
    float fReverbTime;        // ms, 0.001..3000
    float fHighFreqRTRatio;   // 0.001..0.999 (0 is taken as the smallest)
};

struct IUnknownLike {
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknownLike() = default;
};

struct IDirectSoundBuffer : IUnknownLike {
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;  // primary buffer only
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    // Lock hands out up to two regions (the second when the range wraps); what is written
    // there reaches the buffer at Unlock, so the mixer never sees half-written data.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2, DWORD flags) = 0;
    virtual HRESULT Unlock(void* p1, DWORD n1, void* p2, DWORD n2) = 0;
    virtual HRESULT Restore() = 0;
};
struct IDirectSoundBuffer8 : IDirectSoundBuffer {
    // Sets the buffer's effect chain (only the waves reverb exists); the buffer must have been
    // made with DSBCAPS_CTRLFX and be stopped. count 0 removes the chain.
    virtual HRESULT SetFX(DWORD count, const DSEFFECTDESC* effects, DWORD* results) = 0;
    // The effect of that class at that index of the chain, as interface iid.
    virtual HRESULT GetObjectInPath(REFIID effectClass, DWORD index, REFIID iid, void** out) = 0;
};
struct IDirectSoundNotify : IUnknownLike {
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;
};
struct IDirectSoundFXWavesReverb8 : IUnknownLike {
    virtual HRESULT SetAllParameters(const DSFXWavesReverb* params) = 0;
    virtual HRESULT GetAllParameters(DSFXWavesReverb* params) = 0;
};
struct IDirectSound8 : IUnknownLike {
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) = 0;
};

// Creates the sound object on the default device (the device argument must be null). Opens
// the audio device; DSERR_NODRIVER when no audio device can be opened.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer);

// ---- stand-in controls for tests, benchmarks and the headless runner ----
namespace compat {

constexpr int kSoundRate = 22050;  // mixing rate, frames per second; output is 16-bit stereo

// Renders frames sample frames (frames x 2 int16, left then right) of every playing buffer
// into out, advancing play cursors, signalling notifications and stopping non-looping
// buffers at their end, exactly as the audio device's callback does.
void SoundMix(int16_t* out, int frames);
// SoundMix for a listener that hears nothing: the buffers' cursors, notifications and stops
// move on by frames exactly as SoundMix moves them, without a sample mixed.
void SoundAdvance(int frames);

// Manual mixing: while on, the audio callback plays silence and moves nothing, so only
// SoundMix advances the buffers (tests turn it on before the sound object is made).
void SoundSetManualMix(bool on);
// While set, DirectSoundCreate8 finds no audio device (as on a machine without one).
void SoundSetNoDevice(bool on);
// Number of secondary buffers alive (tests check that shutdown releases them).
int SoundBufferCount();
// Bytes [at, end) of a secondary buffer repeat its bytes from `from` on (a looping sound played
// up to its end and its loop stretch once more): the buffer keeps them once, reading the same
// samples there, until a later write. False, nothing changed, when the bytes differ, an offset
// or the buffer's size is not whole frames, the repeat would overlap its copy, or the buffer
// already keeps a repeat. Only for buffers not being played.
bool SoundBufferKeepRepeatOnce(IDirectSoundBuffer8* buffer, DWORD from, DWORD at);
// Bytes of sample memory the secondary buffers hold, their lock staging included: once every
// lock is unlocked, one copy of each buffer's sound.
size_t SoundBytesHeld();

}  // namespace compat
