/*
 * Software mixer behind the DirectSound 8 interfaces: each secondary buffer holds its own PCM
 * samples and a fixed-point play cursor, and one SDL callback sums the playing buffers into 16-bit
 * stereo. DirectSoundCreate8 opens the device for the first sound object, CreateSoundBuffer
 * registers buffers with the shared mixer, and Play and Stop merely change state that the next mix
 * reads. Cursor, gain, notification and reverb state is guarded by the mixer's single lock, which
 * is not recursive, so a method holding it must not call one that takes it. Sample writes go
 * through a staging copy between Lock and Unlock, so the mixer goes on reading the old samples
 * until Unlock.
 */
#include "win/compat/dsound.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "win/compat/sdlglue.h"
#include "win/compat/winthread.h"

namespace {

// Also the distance, in output frames, that GetCurrentPosition puts the write cursor ahead of the
// play cursor, so changing it moves both.
constexpr int kCallbackFrames = 512;  // audio device period (23 ms)

// Hundredths of a decibel as a linear gain; -10000 and below are silence.
float GainOf(LONG hundredthsDb) {
    // The floor is cut to exact zero instead of the 0.00001 the formula would give. In between,
    // 2000 units are a factor of ten: -2000 gives 0.1 and -600 gives about 0.501.
    if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

// ---- the waves reverb: four damped comb filters in parallel, two all-pass filters after ----
// The delay lines a playing buffer's reverb runs through. A buffer holds a set only while it
// plays (every play starts from silent lines, and a stopped buffer makes no tail), taken from
// the mixer's spare sets and handed back when it stops, so the sets alive are as many as
// reverberating buffers ever played at once.
struct ReverbLines {
    // Lengths in output frames. They are all different primes, so the echoes of the separate lines
    // seldom fall on the same frame.
    static constexpr int kCombLen[4] = {557, 593, 641, 677};
    static constexpr int kPassLen[2] = {113, 277};
    std::vector<float> comb[4], pass[2];
    ReverbLines* next = nullptr;  // in the spare list
    ReverbLines() {
        for (int i = 0; i < 4; ++i) comb[i].resize(size_t(kCombLen[i]));
        for (int i = 0; i < 2; ++i) pass[i].resize(size_t(kPassLen[i]));
    }
};

// Settings and running state of one buffer's reverb. The settings stay for the buffer's life,
// while the delay lines are borrowed from Start to Stop; Process uses them without a check, so it
// may run only between those two calls.
struct Reverb {
    static constexpr const int* kCombLen = ReverbLines::kCombLen;
    static constexpr const int* kPassLen = ReverbLines::kPassLen;
    ReverbLines* lines = nullptr;  // while the buffer plays
    int combAt[4] = {}, passAt[2] = {};
    float combLow[4] = {};
    float feedback[4] = {};
    float damp = 0.5f;
    float inGain = 1.0f, wetGain = 0.4f;

    // Turns the parameters into per-frame factors without touching lines or positions, so it may
    // be called while the buffer plays and the tail simply goes on with the new factors.
    void Set(const DSFXWavesReverb& p) {
        inGain = float(std::pow(10.0, std::clamp(p.fInGain, -96.0f, 0.0f) / 20.0));
        wetGain = float(std::pow(10.0, std::clamp(p.fReverbMix, -96.0f, 0.0f) / 20.0));
        const double t = std::clamp(double(p.fReverbTime), 0.001, 3000.0) / 1000.0;  // seconds to -60 dB
        // A sound passes comb i once every kCombLen[i] frames, so the factor per pass is chosen to
        // reach 0.001 (-60 dB) after t seconds. If t spans 5570 frames, comb 0 makes 10 passes
        // with a factor of about 0.501, and 0.501 to the tenth is 0.001.
        for (int i = 0; i < 4; ++i) feedback[i] = float(std::pow(10.0, -3.0 * kCombLen[i] / (t * compat::kSoundRate)));
        // A low high-frequency ratio means strong damping: 0.25 gives 0.75, and 0.001 would give
        // 0.999 but is held at 0.9, so some of each new sample still gets through the low-pass.
        damp = float(std::clamp(1.0 - std::clamp(double(p.fHighFreqRTRatio), 0.001, 0.999), 0.0, 0.9));
    }
    // Takes a set of lines from spare (or makes one) and silences it (mixer lock held).
    void Start(ReverbLines*& spare) {
        // Lines still held are used again; the allocation happens only when the spare list is
        // empty, that is, when more reverberating buffers play at once than before.
        if (!lines) {
            if (spare) {
                lines = spare;
                spare = spare->next;
            } else {
                lines = new ReverbLines;
            }
        }
        // Spare lines still contain the tail of whichever buffer used them last, so without this
        // clearing a new sound would begin with another one's echo.
        for (int i = 0; i < 4; ++i) std::fill(lines->comb[i].begin(), lines->comb[i].end(), 0.0f), combLow[i] = 0.0f;
        for (int i = 0; i < 2; ++i) std::fill(lines->pass[i].begin(), lines->pass[i].end(), 0.0f);
        for (int& at : combAt) at = 0;
        for (int& at : passAt) at = 0;
    }
    // Hands the lines back to spare (mixer lock held); nothing when it holds none.
    void Stop(ReverbLines*& spare) {
        if (!lines) return;
        lines->next = spare;
        spare = lines;
        lines = nullptr;
    }
    // One frame: the dry signal (scaled by the input gain) plus the reverberated mono sum.
    void Process(float& l, float& r) {
        l *= inGain;
        r *= inGain;
        // The input is taken after the input gain and before the buffer's volume and pan, which
        // MixInto applies to the finished sum, so they act on the tail as well.
        const float in = (l + r) * 0.5f;
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            float& cell = lines->comb[i][size_t(combAt[i])];
            const float out = cell;
            // One-pole low-pass in the feedback path: the higher damp is, the faster high
            // frequencies die away with each pass. The undamped value is what goes to the output.
            combLow[i] = out * (1.0f - damp) + combLow[i] * damp;
            cell = in + combLow[i] * feedback[i];
            // The cell just written is read again after a full turn, so a click entering comb 0
            // first comes back 557 frames later.
            if (++combAt[i] == kCombLen[i]) combAt[i] = 0;
            sum += out;
        }
        sum *= 0.25f;
        for (int i = 0; i < 2; ++i) {
            float& cell = lines->pass[i][size_t(passAt[i])];
            const float delayed = cell;
            // Each stage mixes its delayed value with the inverted input and passes the result on
            // to the next, which thickens the echoes of the combs.
            const float out = delayed - 0.5f * sum;
            cell = sum + 0.5f * delayed;
            if (++passAt[i] == kPassLen[i]) passAt[i] = 0;
            sum = out;
        }
        // The tail is mono and is added equally to both channels, on top of the dry signal.
        l += sum * wetGain;
        r += sum * wetGain;
    }
};

struct Buffer;

// Everything the mixer touches, behind one lock.
struct MixerState {
    // Held for a whole mix, so a buffer cannot be changed or removed halfway through one; calls
    // from other threads wait until it is done.
    std::mutex lock;
    std::vector<Buffer*> buffers;
    // Float sums of the block being mixed, left and right interleaved; kept between calls so that
    // its memory can be used again.
    std::vector<float> acc;
    ReverbLines* spareLines = nullptr;  // reverb lines no playing buffer holds
    SDL_AudioDeviceID device = 0;
    // Living sound objects, which share one device; the last one to go closes it.
    int soundObjects = 0;
    ~MixerState() {
        while (ReverbLines* l = spareLines) {
            spareLines = l->next;
            delete l;
        }
    }
};
MixerState& Mixer() {
    static MixerState m;
    return m;
}
// These flags are atomic because they are read without the mixer lock, gManualMix by the audio
// callback.
std::atomic<bool> gManualMix{false};
std::atomic<bool> gNoDevice{false};
std::atomic<int> gComRefs{0};

// An extra interface that lives inside its owner and has no count of its own. AddRef and Release
// go to the owner, so a caller holding just this interface keeps the whole buffer alive.
template <typename Outer, typename Iface>
struct SubInterface : Iface {
    Outer* owner = nullptr;
    HRESULT QueryInterface(REFIID iid, void** out) override { return owner->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner->AddRef(); }
    ULONG Release() override { return owner->Release(); }
};

struct Buffer final : IDirectSoundBuffer8 {
    struct NotifyIface final : SubInterface<Buffer, IDirectSoundNotify> {
        HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override;
    };
    struct ReverbIface final : SubInterface<Buffer, IDirectSoundFXWavesReverb8> {
        HRESULT SetAllParameters(const DSFXWavesReverb* params) override;
        HRESULT GetAllParameters(DSFXWavesReverb* params) override;
    };

    std::atomic<ULONG> refs{1};
    DWORD flags = 0;
    WAVEFORMATEX format{};
    std::vector<uint8_t> data;  // the samples; with a repeat only [0, repeatAt) of them
    DWORD size = 0;             // bytes of the buffer
    uint32_t frames = 0;
    // When repeatAt is not 0, bytes [repeatAt, size) are bytes [repeatFrom, repeatFrom + size -
    // repeatAt), which lie wholly before repeatAt, and are kept only there (whole frames).
    DWORD repeatAt = 0, repeatFrom = 0;
    // Mixer state (under the mixer lock).
    uint64_t pos = 0;  // play position in frames, 32.32 fixed point
    bool playing = false, looping = false;
    LONG volume = 0, pan = 0;
    DWORD frequency = 0;  // 0: the format's rate
    float gainL = 1.0f, gainR = 1.0f;
    std::vector<DSBPOSITIONNOTIFY> notify;
    bool hasReverb = false;
    // Kept exactly as the caller gave it, while reverb holds the clamped factors derived from it;
    // SetFX applies these values again whenever it turns the reverb on.
    DSFXWavesReverb reverbParams{0.0f, 0.0f, 1000.0f, 0.001f};
    Reverb reverb;
    // Lock staging (owned by the locking thread).
    std::vector<uint8_t> stage;
    DWORD stageOffset = 0;
    NotifyIface notifyIface;
    ReverbIface reverbIface;

    Buffer() {
        notifyIface.owner = this;
        reverbIface.owner = this;
    }

    // Pan only weakens the opposite side and never boosts. Volume -600 with pan 600 gives about
    // 0.251 on the left and 0.501 on the right. Call it after any change to volume or pan, since
    // the mixer reads just the two gains.
    void UpdateGains() {
        const float g = GainOf(volume);
        gainL = g * (pan > 0 ? GainOf(-pan) : 1.0f);
        gainR = g * (pan < 0 ? GainOf(pan) : 1.0f);
    }
    // Source frames per output frame in 32.32. A buffer at half the mixer's rate gets 0x80000000,
    // so each of its frames is heard twice; there is no interpolation.
    uint64_t Step() const {
        const DWORD rate = frequency ? frequency : format.nSamplesPerSec;
        return (uint64_t(rate) << 32) / uint64_t(compat::kSoundRate);
    }
    // The cursor moved from fromByte to toByte: the offsets it reached, (from, to], signal.
    void SignalReached(uint32_t fromByte, uint32_t toByte) {
        // The open lower end keeps an offset from being signalled twice, as the next run starts at
        // the byte where this one ended. It also leaves out offset 0, which SignalAtStart handles
        // on a wrap.
        for (const auto& n : notify)
            if (n.dwOffset != DSBPN_OFFSETSTOP && n.dwOffset > fromByte && n.dwOffset <= toByte) SetEvent(n.hEventNotify);
    }
    void SignalAtStart() {  // the cursor wrapped to offset 0
        for (const auto& n : notify)
            if (n.dwOffset == 0) SetEvent(n.hEventNotify);
    }
    void SignalStop() {
        for (const auto& n : notify)
            if (n.dwOffset == DSBPN_OFFSETSTOP) SetEvent(n.hEventNotify);
    }
    // The byte at offset of the buffer.
    const uint8_t* At(DWORD offset) const {
        // With repeatAt 1000 and repeatFrom 400, offset 1200 is found at 1200 - 600 = 600.
        return data.data() + (repeatAt && offset >= repeatAt ? offset - (repeatAt - repeatFrom) : offset);
    }
    // Copies n bytes from offset (offset + n <= size) out of the buffer.
    void Read(DWORD offset, uint8_t* out, DWORD n) const {
        // The part before repeatAt is copied directly, the rest from the place it repeats. With
        // repeatAt 1000 and repeatFrom 400, reading 300 bytes at 900 takes 100 from 900 and 200
        // from 400. Two copies are enough because the repeated range lies wholly inside the kept
        // bytes.
        const DWORD plain = repeatAt ? std::min(n, offset < repeatAt ? repeatAt - offset : 0) : n;
        std::memcpy(out, data.data() + offset, plain);
        if (n > plain) std::memcpy(out + plain, At(offset + plain), n - plain);
    }
    // Makes the repeated bytes a copy of their own again (before a write).
    void RepeatUndo() {
        if (!repeatAt) return;
        // Read needs repeatAt to find the bytes, so the full copy is built first and the repeat is
        // cleared only after the swap. The mixer lock must be held.
        std::vector<uint8_t> whole(size);
        Read(0, whole.data(), size);
        data.swap(whole);
        repeatAt = repeatFrom = 0;
    }
    void Sample(uint32_t frame, float& l, float& r) const {
        // The repeat starts on a whole frame, so the bytes of one frame are always next to each
        // other here.
        const uint8_t* p = At(frame * format.nBlockAlign);
        if (format.wBitsPerSample == 16) {
            // Built from single bytes, low byte first, so the sample needs no alignment in memory.
            l = float(int16_t(uint16_t(p[0] | p[1] << 8)));
            r = format.nChannels == 2 ? float(int16_t(uint16_t(p[2] | p[3] << 8))) : l;
        } else {
            // 8-bit samples are unsigned around 128. They are scaled to the 16-bit range: 128
            // gives 0, 0 gives -32768 and 255 gives 32512.
            l = float((int(p[0]) - 128) * 256);
            r = format.nChannels == 2 ? float((int(p[1]) - 128) * 256) : l;
        }
    }
    // Adds n output frames of this buffer to acc (mixer lock held).
    // Mixes n sample frames into acc; with acc null the cursor, its signals and the stop at the
    // end move exactly as they would, but no sample is read or made (the reverb's tail stays).
    void MixInto(float* acc, int n) {
        const uint64_t step = Step();
        const uint32_t ba = format.nBlockAlign;
        int i = 0;
        // Each turn handles one stretch up to the end of the buffer or of the request, so a short
        // looping buffer may wrap several times within one call.
        while (i < n && playing) {
            uint32_t frame = uint32_t(pos >> 32);
            const uint32_t startByte = frame * ba;
            // One run without wrapping: up to the buffer's end or the request's end.
            if (!acc) {
                // The steps before the cursor reaches the end: ceil((end - pos) / step).
                const uint64_t end = uint64_t(frames) << 32;
                // At frame 98 of 100 with a step of 1.5, two steps fit: 98 and 99.5 are played and
                // the cursor lands on 101. That matches the number of times the sampling loop
                // below would run.
                uint64_t k = uint64_t(n - i);
                if (pos >= end) k = 0;
                else if (step > 0) k = std::min(k, (end - pos + step - 1) / step);
                pos += k * step;
                i += int(k);
            }
            for (; acc && i < n; ++i) {
                frame = uint32_t(pos >> 32);
                // Leaves before i advances, so after a wrap the same output frame is filled from
                // the start of the buffer and the loop has no gap.
                if (frame >= frames) break;
                float l, r;
                Sample(frame, l, r);
                if (hasReverb) reverb.Process(l, r);
                acc[2 * i] += l * gainL;
                acc[2 * i + 1] += r * gainR;
                pos += step;
            }
            frame = uint32_t(pos >> 32);
            // Capped at the end of the buffer, because the last step usually overshoots it.
            SignalReached(startByte, std::min(frame, frames) * ba);
            if (frame >= frames) {
                if (looping) {
                    // Subtracting the length keeps the overshoot and its fraction, so a loop stays
                    // in time: 101.0 in a buffer of 100 frames goes on at 1.0. A cursor still past
                    // the end is brought back again on the next turn, with no frame made.
                    pos -= uint64_t(frames) << 32;
                    SignalAtStart();
                } else {
                    playing = false;
                    reverb.Stop(Mixer().spareLines);
                    // A sound that ran out starts from the beginning on the next Play, unlike one
                    // halted by Stop, which keeps its position.
                    pos = 0;
                    SignalStop();
                }
            }
        }
    }

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // The notification interface is offered just to buffers created with its flag. The reverb
        // interface is reached through GetObjectInPath instead.
        if (iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8) {
            *out = static_cast<IDirectSoundBuffer8*>(this);
        } else if (iid == IID_IDirectSoundNotify && (flags & DSBCAPS_CTRLPOSITIONNOTIFY)) {
            *out = static_cast<IDirectSoundNotify*>(&notifyIface);
        } else {
            return DSERR_NOINTERFACE;
        }
        AddRef();
        return DS_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        const ULONG left = --refs;
        if (left == 0) {
            {
                auto& m = Mixer();
                std::lock_guard<std::mutex> g(m.lock);
                // Taken off the mixer's list under the lock before the delete, since the audio
                // thread walks that list and would otherwise use freed memory. Reverb lines still
                // held go back to the spares, as Buffer does not delete them.
                m.buffers.erase(std::remove(m.buffers.begin(), m.buffers.end(), this), m.buffers.end());
                reverb.Stop(m.spareLines);
            }
            delete this;
        }
        return left;
    }

    // ---- IDirectSoundBuffer ----
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Mixer().lock);
        *status = (playing ? DSBSTATUS_PLAYING : 0) | (playing && looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        std::lock_guard<std::mutex> g(Mixer().lock);
        const uint32_t bytes = frames * format.nBlockAlign;
        const uint32_t at = uint32_t(pos >> 32) * format.nBlockAlign;
        if (play) *play = at;
        if (write) {
            // The source frames one callback period will use up, turned into bytes. At the mixer's
            // own rate in 16-bit stereo that is 512 frames, or 2048 bytes. A stopped buffer has
            // both cursors in the same place.
            const uint64_t ahead = playing ? uint64_t((Step() * kCallbackFrames) >> 32) * format.nBlockAlign : 0;
            *write = uint32_t((at + ahead) % bytes);
        }
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        std::lock_guard<std::mutex> g(Mixer().lock);
        // Rounds down to a whole frame and drops the fraction: with 4-byte frames, position 10
        // becomes frame 2, byte 8. Offsets jumped over are not signalled.
        const uint32_t frame = position / format.nBlockAlign;
        if (frame >= frames) return DSERR_INVALIDPARAM;
        pos = uint64_t(frame) << 32;
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* out, DWORD size, DWORD* written) override {
        if (out && size >= sizeof(WAVEFORMATEX)) *out = format;
        if (written) *written = sizeof(WAVEFORMATEX);
        return out || written ? DS_OK : DSERR_INVALIDPARAM;
    }
    // The format is fixed at creation, as the frame count and the reading of samples depend on it.
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    HRESULT GetVolume(LONG* v) override {
        if (!v) return DSERR_INVALIDPARAM;
        if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> g(Mixer().lock);
        *v = volume;
        return DS_OK;
    }
    HRESULT SetVolume(LONG v) override {
        if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (v < DSBVOLUME_MIN || v > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Mixer().lock);
        volume = v;
        // The new gains apply from the next mixed block, without a ramp.
        UpdateGains();
        return DS_OK;
    }
    HRESULT GetPan(LONG* p) override {
        if (!p) return DSERR_INVALIDPARAM;
        if (!(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> g(Mixer().lock);
        *p = pan;
        return DS_OK;
    }
    HRESULT SetPan(LONG p) override {
        if (!(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (p < DSBPAN_LEFT || p > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Mixer().lock);
        pan = p;
        UpdateGains();
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* f) override {
        if (!f) return DSERR_INVALIDPARAM;
        if (!(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> g(Mixer().lock);
        *f = frequency ? frequency : format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD f) override {
        if (!(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (f != DSBFREQUENCY_ORIGINAL && (f < DSBFREQUENCY_MIN || f > DSBFREQUENCY_MAX)) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Mixer().lock);
        // The cursor counts source frames, so a new rate changes how fast it moves and not where
        // it is. DSBFREQUENCY_ORIGINAL goes back to the format's rate.
        frequency = f;
        return DS_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD playFlags) override {
        std::lock_guard<std::mutex> g(Mixer().lock);
        // Playing a buffer that already plays changes just its looping, so the reverb tail is not
        // cut off. The cursor is not rewound either; SetCurrentPosition does that.
        if (!playing && hasReverb) reverb.Start(Mixer().spareLines);
        playing = true;
        looping = (playFlags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    HRESULT Stop() override {
        std::lock_guard<std::mutex> g(Mixer().lock);
        // The stop event is set only on a real change from playing to stopped, so stopping twice
        // signals once.
        if (playing) SignalStop();
        playing = false;
        reverb.Stop(Mixer().spareLines);
        return DS_OK;
    }
    HRESULT Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2, DWORD lockFlags) override {
        if (!p1 || !n1) return DSERR_INVALIDPARAM;
        // Must come before the lock is taken below, because GetCurrentPosition takes the same
        // mutex and would deadlock.
        if (lockFlags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
        if (lockFlags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A range past the end continues at the start: 300 bytes at offset 900 of a 1000-byte
        // buffer become parts of 100 and 200.
        const DWORD first = std::min(bytes, size - offset);
        stage.resize(bytes);
        stageOffset = offset;
        {
            std::lock_guard<std::mutex> g(Mixer().lock);
            // The staging is filled with the present samples, so bytes the caller leaves alone are
            // written back unchanged. Read also fills in a repeat that is kept once.
            Read(offset, stage.data(), first);
            if (bytes > first) Read(0, stage.data() + first, bytes - first);
        }
        *p1 = stage.data();
        *n1 = first;
        if (p2) *p2 = bytes > first ? stage.data() + first : nullptr;
        if (n2) *n2 = bytes - first;
        if (!p2 && bytes > first) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Unlock(void* p1, DWORD n1, void*, DWORD n2) override {
        // The first pointer identifies the staging of the current lock. The sum is formed as
        // size_t so that two large counts are not added in 32 bits.
        if (p1 != stage.data() || size_t(n1) + n2 > stage.size()) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Mixer().lock);
        // Needed before the copies: data may hold fewer than size bytes, and a write to the shared
        // range would change both places where it is heard.
        RepeatUndo();
        const DWORD first = std::min<DWORD>(n1, size - stageOffset);
        std::memcpy(data.data() + stageOffset, stage.data(), first);
        if (n2) std::memcpy(data.data(), stage.data() + first, n2);
        // The staging goes with the lock: a whole-buffer lock would otherwise keep a second
        // copy of the sound for the buffer's life.
        std::vector<uint8_t>().swap(stage);
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }  // buffers of the stand-in are never lost

    // ---- IDirectSoundBuffer8 ----
    HRESULT SetFX(DWORD count, const DSEFFECTDESC* effects, DWORD* results) override {
        if (!(flags & DSBCAPS_CTRLFX)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> g(Mixer().lock);
        // Effects cannot change during play, so a playing buffer with hasReverb set always has
        // lines from Play's Start, which Process relies on.
        if (playing) return DSERR_INVALIDCALL;
        if (count == 0) {
            hasReverb = false;
            return DS_OK;
        }
        if (!effects) return DSERR_INVALIDPARAM;
        // All or nothing: one effect of another class refuses the whole list and leaves the
        // earlier setting as it was. Several reverb entries still make a single reverb.
        for (DWORD i = 0; i < count; ++i)
            if (!(effects[i].guidDSFXClass == GUID_DSFX_WAVES_REVERB)) {
                if (results)
                    for (DWORD k = 0; k < count; ++k) results[k] = DSFXR_UNKNOWN;
                return DSERR_OBJECTNOTFOUND;
            }
        hasReverb = true;
        reverb.Set(reverbParams);
        if (results)
            for (DWORD k = 0; k < count; ++k) results[k] = DSFXR_LOCSOFTWARE;
        return DS_OK;
    }
    HRESULT GetObjectInPath(REFIID effectClass, DWORD index, REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!hasReverb || index != 0) return DSERR_OBJECTNOTFOUND;
        if (!(effectClass == GUID_DSFX_WAVES_REVERB) && !(effectClass == GUID_All_Objects)) return DSERR_OBJECTNOTFOUND;
        if (!(iid == IID_IDirectSoundFXWavesReverb8)) return DSERR_NOINTERFACE;
        *out = static_cast<IDirectSoundFXWavesReverb8*>(&reverbIface);
        // The count is the buffer's own, so the caller's Release of the reverb interface balances
        // this.
        AddRef();
        return DS_OK;
    }
};

HRESULT Buffer::NotifyIface::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
    if (count && !positions) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(Mixer().lock);
    if (owner->playing) return DSERR_INVALIDCALL;
    const DWORD size = owner->size;
    // Every entry is checked before the list is replaced, so a refused call keeps the old
    // notifications. A count of 0 clears them.
    for (DWORD i = 0; i < count; ++i)
        if ((positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= size) || !positions[i].hEventNotify)
            return DSERR_INVALIDPARAM;
    owner->notify.assign(positions, positions + count);
    return DS_OK;
}
HRESULT Buffer::ReverbIface::SetAllParameters(const DSFXWavesReverb* p) {
    if (!p) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(Mixer().lock);
    owner->reverbParams = *p;
    // Allowed during play: the lock keeps the change out of a running mix, and the delay lines
    // keep their contents.
    owner->reverb.Set(*p);
    return DS_OK;
}
HRESULT Buffer::ReverbIface::GetAllParameters(DSFXWavesReverb* p) {
    if (!p) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(Mixer().lock);
    *p = owner->reverbParams;
    return DS_OK;
}

// The primary buffer: only its format can be set (the mixer's own format stays).
struct PrimaryBuffer final : IDirectSoundBuffer {
    std::atomic<ULONG> refs{1};
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, compat::kSoundRate, compat::kSoundRate * 4, 4, 16, 0};
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!(iid == IID_IDirectSoundBuffer)) return DSERR_NOINTERFACE;
        *out = this;
        AddRef();
        return DS_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        const ULONG left = --refs;
        if (!left) delete this;
        return left;
    }
    HRESULT GetStatus(DWORD* s) override { return s ? (*s = 0, DS_OK) : DSERR_INVALIDPARAM; }
    HRESULT GetCurrentPosition(DWORD* p, DWORD* w) override {
        if (p) *p = 0;
        if (w) *w = 0;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetFormat(WAVEFORMATEX* out, DWORD size, DWORD* written) override {
        if (out && size >= sizeof(WAVEFORMATEX)) *out = format;
        if (written) *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX* f) override {
        if (!f || f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2) return DSERR_INVALIDPARAM;
        format = *f;  // remembered; the mixer always mixes at its own rate and converts
        return DS_OK;
    }
    HRESULT GetVolume(LONG* v) override { return v ? (*v = 0, DS_OK) : DSERR_INVALIDPARAM; }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetPan(LONG* p) override { return p ? (*p = 0, DS_OK) : DSERR_INVALIDPARAM; }
    HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetFrequency(DWORD* f) override { return f ? (*f = format.nSamplesPerSec, DS_OK) : DSERR_INVALIDPARAM; }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Restore() override { return DS_OK; }
};

void AudioCallback(void*, Uint8* stream, int len) {
    // In manual mode the cursors stay where they are, so they move just by direct calls to
    // SoundMix or SoundAdvance. The stream still has to be filled, or whatever the memory held
    // would be played.
    if (gManualMix) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    // A frame is two 16-bit samples, so four bytes.
    compat::SoundMix(reinterpret_cast<int16_t*>(stream), len / 4);
}

struct SoundObject final : IDirectSound8 {
    std::atomic<ULONG> refs{1};
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return DSERR_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        const ULONG left = --refs;
        if (left == 0) {
            auto& m = Mixer();
            SDL_AudioDeviceID dev = 0;
            {
                std::lock_guard<std::mutex> g(m.lock);
                // The device is taken out under the lock but closed after it is released. Closing
                // waits for the callback, and the callback may itself be waiting for this lock, so
                // closing it in here could deadlock.
                if (--m.soundObjects == 0) std::swap(dev, m.device);
            }
            if (dev) SDL_CloseAudioDevice(dev);  // waits for a callback under way
            delete this;
        }
        return left;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        return level == DSSCL_NORMAL || level == DSSCL_PRIORITY || level == 3 ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void*) override {
        if (!desc || !out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            *out = new PrimaryBuffer;
            return DS_OK;
        }
        const WAVEFORMATEX* f = desc->lpwfxFormat;
        // Later code depends on these checks: Sample handles 8 and 16 bits in one or two channels,
        // and at least one whole frame keeps the position arithmetic from dividing by zero.
        if (!f || f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2 ||
            (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) ||
            f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
            f->nSamplesPerSec > DSBFREQUENCY_MAX || desc->dwBufferBytes < DSBSIZE_MIN ||
            desc->dwBufferBytes > DSBSIZE_MAX || desc->dwBufferBytes < f->nBlockAlign)
            return DSERR_INVALIDPARAM;
        auto* b = new Buffer;
        b->flags = desc->dwFlags;
        b->format = *f;
        b->format.cbSize = 0;
        // Rounds down, so 10 bytes of 4-byte frames make 2 frames and the last 2 bytes can be
        // locked but are not played.
        b->frames = desc->dwBufferBytes / f->nBlockAlign;
        b->size = desc->dwBufferBytes;
        // Silence is the middle value 0x80 for unsigned 8-bit samples and 0 for 16-bit ones.
        b->data.assign(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 0x80 : 0);
        b->UpdateGains();
        {
            auto& m = Mixer();
            std::lock_guard<std::mutex> g(m.lock);
            // Added last, once the buffer is complete, because the audio thread can see it from
            // here on.
            m.buffers.push_back(b);
        }
        *out = b;
        return DS_OK;
    }
};

}  // namespace

// ================================================================ COM
HRESULT CoInitialize(void*) {
    // Just a count, which CoUninitialize keeps from going below zero; the sound code here does not
    // depend on it.
    ++gComRefs;
    return S_OK;
}
void CoUninitialize() {
    if (gComRefs > 0) --gComRefs;
}

// ================================================================ the sound object
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void*) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // Only the default device, a null GUID, can be asked for.
    if (device) return DSERR_INVALIDPARAM;
    if (gNoDevice) return DSERR_NODRIVER;
    auto& m = Mixer();
    bool open;
    {
        std::lock_guard<std::mutex> g(m.lock);
        open = m.device != 0;
    }
    if (!open) {
        if (!compat::SdlEnsure(SDL_INIT_AUDIO)) return DSERR_NODRIVER;
        SDL_AudioSpec want{}, have{};
        want.freq = compat::kSoundRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kCallbackFrames;
        want.callback = AudioCallback;
        // The final 0 allows no changes to the wanted format, so SDL converts for the hardware and
        // the callback can count on 16-bit stereo at the mixer's rate.
        const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev) return DSERR_NODRIVER;
        {
            std::lock_guard<std::mutex> g(m.lock);
            m.device = dev;
        }
        // SDL opens devices paused; the callback starts with this call, after the id has been
        // stored.
        SDL_PauseAudioDevice(dev, 0);
    }
    {
        std::lock_guard<std::mutex> g(m.lock);
        ++m.soundObjects;
    }
    *out = new SoundObject;
    return DS_OK;
}

namespace compat {

void SoundMix(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    auto& m = Mixer();
    std::lock_guard<std::mutex> g(m.lock);
    // Starts from silence, so with nothing playing the output is all zeros.
    m.acc.assign(size_t(frames) * 2, 0.0f);
    for (Buffer* b : m.buffers)
        if (b->playing) b->MixInto(m.acc.data(), frames);
    for (size_t i = 0; i < size_t(frames) * 2; ++i) {
        const float v = m.acc[i];
        // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. Clipping is done on the
        // full sum and not per buffer, so two buffers at 30000 give 32767, while a third at -30000
        // brings them back to 30000.
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        out[i] = int16_t(r >= 32767.0f ? 32767 : r <= -32768.0f ? -32768 : int(r));
    }
}

void SoundAdvance(int frames) {
    if (frames <= 0) return;
    auto& m = Mixer();
    std::lock_guard<std::mutex> g(m.lock);
    // Notifications are set and finished buffers stop just as in a real mix, so the timing can be
    // followed without the cost of making samples.
    for (Buffer* b : m.buffers)
        if (b->playing) b->MixInto(nullptr, frames);
}

void SoundSetManualMix(bool on) { gManualMix = on; }
// Checked when a sound object is created, so a device already open goes on playing.
void SoundSetNoDevice(bool on) { gNoDevice = on; }
int SoundBufferCount() {
    auto& m = Mixer();
    std::lock_guard<std::mutex> g(m.lock);
    return int(m.buffers.size());
}
bool SoundBufferKeepRepeatOnce(IDirectSoundBuffer8* buffer, DWORD from, DWORD at) {
    // Gives null for a null pointer or for a buffer of another class, and the call then answers
    // false.
    auto* b = dynamic_cast<Buffer*>(buffer);
    if (!b) return false;
    std::lock_guard<std::mutex> g(Mixer().lock);
    const DWORD ba = b->format.nBlockAlign;
    // The tests run left to right, so the memory comparison is reached only with ranges inside
    // data. For size 1500, at 1000 and from 400, the 500 tail bytes fit into the 600 before at and
    // must equal bytes 400 to 899. An earlier repeat is refused because data is already shortened.
    if (b->playing || b->repeatAt || at == 0 || at >= b->size || from >= at || at % ba || from % ba || b->size % ba ||
        b->size - at > at - from || std::memcmp(b->data.data() + from, b->data.data() + at, b->size - at) != 0)
        return false;
    b->repeatAt = at;
    b->repeatFrom = from;
    // size and frames keep their full values, so callers still see the whole buffer; Unlock makes
    // the bytes separate again.
    b->data.resize(at);
    b->data.shrink_to_fit();
    return true;
}

size_t SoundBytesHeld() {
    auto& m = Mixer();
    std::lock_guard<std::mutex> g(m.lock);
    size_t n = 0;
    // Counts capacity, the memory really reserved, and not the bytes in use. Reverb lines and the
    // mixing sums are left out.
    for (const Buffer* b : m.buffers) n += b->data.capacity() + b->stage.capacity();
    return n;
}

}  // namespace compat
