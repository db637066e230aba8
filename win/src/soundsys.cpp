/*
 * Plays short effects and streamed music through DirectSound. An effect is parsed from a wave
 * image in memory and copied once into its slot's buffer; a stream reads a WAV or Ogg file through
 * a WaveReader into a ring buffer that plays in a loop. Position notifications on the buffers
 * signal events: one worker thread refills the ring block just played, another moves the cursor of
 * an effect with loop points back to its loop start. SoundSystemInit comes first, and the loop
 * thread starts once the slots exist, because it counts the loops a single time. The threads share
 * the global tables without a lock, so a stream is reset or deleted after the stop handshake in
 * StreamStop, and shutdown ends both threads before it releases anything.
 */
#include "win/src/soundsys.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "src/korun/krbytes.h"
#include "win/compat/windows.h"
#include "win/compat/winfile.h"
#include "win/compat/winthread.h"
#include "win/src/app.h"

// Nonzero means no device: it starts so, and a failed start or a shutdown sets it again. The
// public slot and stream calls test it before they touch the tables.
int gSoundUnavailable = 1;

namespace {

// ---- the decoder library's six entry points ----
struct Decoder {
    // Either all six pointers are set or none is: DecoderLoad clears the whole table when one name
    // is missing, so a non-null lib is enough to call through them.
    HMODULE lib = nullptr;
    int (*open_callbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
    vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
    long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
    int (*clear)(OggVorbis_File*) = nullptr;
    ogg_int64_t (*pcm_total)(OggVorbis_File*, int) = nullptr;
    int (*pcm_seek)(OggVorbis_File*, ogg_int64_t) = nullptr;
};
Decoder gDecoder;
// Null selects SOUND_DECODER_LIBRARY. It is read when DecoderLoad runs, so a change has no effect
// on a decoder already loaded.
const char* gDecoderName = nullptr;

// Loop points are in frames and end is exclusive; times bytesPerFrame they give byte offsets. With
// 4 bytes per frame, 100..300 covers bytes 400 up to 1200.
struct LoopEvent {
    HANDLE event;
    int slot;
    int32_t start, end;
    DWORD bytesPerFrame;
};

// Holds its own reference to the buffer. reverb stays null when the effect could not be attached.
struct SoundFxSet {
    IDirectSoundBuffer8* buffer = nullptr;
    DSEFFECTDESC effects[8]{};
    IDirectSoundFXWavesReverb8* reverb = nullptr;
    int count = 0;
    DSFXWavesReverb reverbParams{};
};

IDirectSound8* gDirectSound = nullptr;
// A slot owns its sound object; the effect set of the same row lives beside it in gFxSets and is
// freed separately.
SoundObject* gSlots[SOUND_SLOT_COUNT];
SoundFxSet* gFxSets[SOUND_SLOT_COUNT];
LoopEvent gLoops[SOUND_LOOP_MAX];
int gLoopCount = 0;
StreamSound* gStreams[SOUND_STREAM_CHANNELS];
HANDLE gStreamEvents[SOUND_STREAM_CHANNELS];
int gStreamLoop[SOUND_STREAM_CHANNELS] = {1, 1};
// The channel's last stop the stream thread did not acknowledge: a refill of it may still run.
bool gStreamUnanswered[SOUND_STREAM_CHANNELS] = {};
// One answer event serves both waiting for and confirming a stop on any channel, so it is cleared
// before each request.
HANDLE gStreamAck = nullptr;
HANDLE gStreamThread = nullptr, gLoopThread = nullptr;
DWORD gStreamThreadId = 0, gLoopThreadId = 0;
// Atomic because the stream thread counts up while other threads read or zero them.
std::atomic<uint32_t> gStreamRefills[SOUND_STREAM_CHANNELS];
std::atomic<uint32_t> gLoopJumps{0};
uint32_t gPickSeed = 1;  // the platform's own generator for choosing among busy buffers

// DirectSound volumes are attenuations in hundredths of a decibel, from -10000 to 0, so a request
// of 50 plays at 0, full volume.
LONG ClampVolume(LONG v) { return std::clamp<LONG>(v, DSBVOLUME_MIN, DSBVOLUME_MAX); }
bool SlotIndexOk(int slot) { return slot >= 0 && slot < SOUND_SLOT_COUNT; }

// Reads the 16 bytes of a PCM format record.
void FormatFrom16(const uint8_t* p, WAVEFORMATEX* f) {
    f->wFormatTag = krLeU16(p);
    f->nChannels = krLeU16(p + 2);
    f->nSamplesPerSec = krLeU32(p + 4);
    f->nAvgBytesPerSec = krLeU32(p + 8);
    f->nBlockAlign = krLeU16(p + 12);
    f->wBitsPerSample = krLeU16(p + 14);
    f->cbSize = 0;
}

// A format the mixer plays: PCM, 1 or 2 channels, 8 or 16 bits, block align to match.
bool FormatPlayable(const WAVEFORMATEX& f) {
    // The block align check ties the three fields together: 2 channels of 16 bits need 4 bytes. It
    // also means an accepted format has a block align of at least 1, which later divisions by it
    // rely on.
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Gives the index into gLoops, or -1 for a slot without loop points.
int LoopIndexOfSlot(int slot) {
    for (int i = 0; i < gLoopCount; ++i)
        if (gLoops[i].slot == slot) return i;
    return -1;
}

// ---- Ogg file callbacks: the file calls of the stand-in ----
size_t OggRead(void* ptr, size_t size, size_t count, void* source) {
    if (!size || !count) return 0;
    DWORD got = 0;
    // The cap keeps the byte count within the DWORD that ReadFile takes.
    const size_t want = std::min<size_t>(size * count, 0x7FFFFFFF);
    if (!ReadFile(static_cast<HANDLE>(source), ptr, DWORD(want), &got, nullptr)) return 0;
    // Counts whole items as fread does, and a failed read gives 0 just as the end of the file
    // does.
    return got / size;
}
int OggSeek(void* source, ogg_int64_t offset, int whence) {
    // SetFilePointer takes a 64-bit distance in two halves. The shift keeps the sign, so -1
    // becomes a high half of -1 and a low half of 0xFFFFFFFF.
    LONG high = LONG(offset >> 32);
    const DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
    return SetFilePointer(static_cast<HANDLE>(source), LONG(uint32_t(offset)), &high, method) == INVALID_SET_FILE_POINTER
               ? -1
               : 0;
}
int OggClose(void* source) { return CloseHandle(static_cast<HANDLE>(source)) ? 0 : -1; }
long OggTell(void* source) {
    LONG high = 0;
    // A move by zero from the current place changes nothing and returns the position.
    const DWORD low = SetFilePointer(static_cast<HANDLE>(source), 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER) return -1;
    return long((int64_t(high) << 32) | low);
}

// After a successful open the decoder object owns the file handle: clearing it closes the file
// through OggClose. That is why the later failure path calls clear and has no CloseHandle of its
// own.
bool OggOpen(const char* path, WaveReader* r) {
    if (!gDecoder.lib) return false;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    auto* vf = new OggVorbis_File;
    const ov_callbacks cb{OggRead, OggSeek, OggClose, OggTell};
    if (gDecoder.open_callbacks(h, vf, nullptr, 0, cb) != 0) {
        CloseHandle(h);  // a failed open leaves the file to the caller
        delete vf;
        return false;
    }
    const vorbis_info* vi = gDecoder.info(vf, -1);
    const ogg_int64_t total = gDecoder.pcm_total(vf, -1);
    // Output is 16-bit, so the size is frames times channels times 2: 1,000,000 stereo frames make
    // 4,000,000 bytes. The limit keeps that within a positive 32-bit value, and a negative total
    // is the library's error result.
    if (!vi || vi->channels < 1 || vi->channels > 2 || total < 0 || total * vi->channels * 2 > 0x7FFFFFFF) {
        gDecoder.clear(vf);
        delete vf;
        return false;
    }
    r->source = WaveReader::OGG;
    r->ogg = vf;
    r->format = {WAVE_FORMAT_PCM, WORD(vi->channels), DWORD(vi->rate), DWORD(vi->rate * vi->channels * 2),
                 WORD(vi->channels * 2), 16, 0};
    r->dataSize = uint32_t(total * vi->channels * 2);
    // On false the reader already holds the decoder object; WaveFileOpen then closes it, so
    // nothing is freed here.
    return FormatPlayable(r->format);
}

// Stores the handle in the reader as soon as it has one, so each later return of false leaves the
// closing to WaveFileOpen.
bool RiffOpen(const char* path, WaveReader* r) {
    HMMIO h = mmioOpenA(path, nullptr, MMIO_READ);
    if (!h) return false;
    r->mmio = h;
    r->source = WaveReader::FILE_RIFF;
    r->riff = {};
    r->riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(h, &r->riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;
    MMCKINFO fmt{};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // The 16 bytes are the part of the record that FormatFrom16 reads; a shorter chunk would leave
    // fields undefined.
    if (mmioDescend(h, &fmt, &r->riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || fmt.cksize < 16) return false;
    uint8_t f[16];
    if (mmioRead(h, reinterpret_cast<char*>(f), 16) != 16) return false;
    FormatFrom16(f, &r->format);
    if (r->format.wFormatTag != WAVE_FORMAT_PCM) {
        // Other formats carry an extra size and extra bytes; read past them (never past the chunk).
        uint8_t ex[2];
        // 18 is the 16 fixed bytes plus the 2 that hold the extra size.
        if (fmt.cksize < 18 || mmioRead(h, reinterpret_cast<char*>(ex), 2) != 2) return false;
        if (krLeU16(ex) > fmt.cksize - 18) return false;
        r->format.cbSize = krLeU16(ex);
    }
    if (mmioAscend(h, &fmt, 0) != MMSYSERR_NOERROR || !FormatPlayable(r->format)) return false;
    // The rewind also looks up the data chunk and sets dataSize, so a file without samples to find
    // fails to open.
    return WaveFileRewind(r);
}

// Fills the whole buffer from the reader's start; a short read is completed by the source's
// start again (repeat) or by silence.
bool SoundObjectFill(SoundObject* so, IDirectSoundBuffer8* b, bool repeat) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locking the entire buffer from offset 0 cannot wrap, so the first pointer covers all of it
    // and the second part stays empty.
    if (FAILED(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER))) return false;
    auto* out = static_cast<uint8_t*>(p1);
    uint32_t filled = 0;
    WaveReader* r = so->reader;
    // 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed and rests at 0.
    const uint8_t silence = r && r->format.wBitsPerSample == 8 ? 0x80 : 0;
    if (r && WaveFileRewind(r)) {
        bool emptyPass = false;  // a rewind that read nothing: the source is empty
        while (filled < n1) {
            uint32_t got = 0;
            // The result is not needed: a failed read leaves got at 0 and is treated like the end
            // of the source.
            WaveFileRead(r, out + filled, n1 - filled, &got);
            filled += got;
            if (filled >= n1 || !repeat) break;
            if (got == 0) {
                // A read of nothing means the end was reached, so the source starts over. Two such
                // reads in a row mean it holds no data, and stopping there prevents an endless
                // loop. A 1000-byte source in a 2500-byte buffer reads 1000, 0, 1000, 0, 500.
                if (emptyPass || !WaveFileRewind(r)) break;
                emptyPass = true;
            } else {
                emptyPass = false;
            }
        }
    }
    std::memset(out + filled, silence, n1 - filled);
    b->Unlock(p1, n1, p2, n2);
    return true;
}

// Makes sure the buffer is not lost before it is played or refilled.
void RestoreIfLost(SoundObject* so, IDirectSoundBuffer8* b) {
    DWORD st = 0;
    b->GetStatus(&st);
    if (!(st & DSBSTATUS_BUFFERLOST)) return;
    while (b->Restore() == DSERR_BUFFERLOST) Sleep(10);
    // Restore brings back the buffer's memory but not its samples, so it has to be written again
    // before use.
    SoundObjectFill(so, b, false);
}

// Takes the first buffer that is not playing; when all are busy it picks one by the generator.
// Play does not move the cursor, so a busy buffer just plays on and an idle one starts where its
// cursor stands.
HRESULT SoundObjectPlay(SoundObject* so, LONG volume, bool loop) {
    if (so->buffers.empty()) return E_FAIL;
    IDirectSoundBuffer8* b = nullptr;
    for (auto* c : so->buffers) {
        DWORD st = 0;
        c->GetStatus(&st);
        if (!(st & DSBSTATUS_PLAYING)) {
            b = c;
            break;
        }
    }
    if (!b) {
        gPickSeed = gPickSeed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. From seed 1 the shifted value is 16838, which with 4 buffers picks index 2.
        b = so->buffers[(gPickSeed >> 16) % so->buffers.size()];
    }
    RestoreIfLost(so, b);
    // SetVolume fails on a buffer created without volume control.
    if (so->flags & DSBCAPS_CTRLVOLUME) b->SetVolume(volume);
    return b->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

// Stopping leaves the cursor where it is; a caller that wants the next play to begin at the start
// also rewinds.
void SoundObjectStop(SoundObject* so) {
    for (auto* b : so->buffers) b->Stop();
}
void SoundObjectRewind(SoundObject* so) {
    for (auto* b : so->buffers) b->SetCurrentPosition(0);
}
void SoundObjectSetVolume(SoundObject* so, LONG v) {
    for (auto* b : so->buffers) b->SetVolume(v);
}

// One buffer for the sound object.
bool MakeBuffer(SoundObject* so, const WAVEFORMATEX& f, DWORD bytes, DWORD flags) {
    WAVEFORMATEX fmt = f;
    // The description takes a non-const format pointer, hence the local copy.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), flags, bytes, 0, &fmt, {}};
    IDirectSoundBuffer* b = nullptr;
    if (!gDirectSound || FAILED(gDirectSound->CreateSoundBuffer(&d, &b, nullptr))) return false;
    IDirectSoundBuffer8* b8 = nullptr;
    const HRESULT hr = b->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b8));
    // The first interface is let go whether or not the query worked. On success b8 carries the
    // remaining reference.
    b->Release();
    if (FAILED(hr)) return false;
    // From here the sound object owns the buffer and releases it in its destructor. On failure the
    // object is unchanged and the caller deletes it.
    so->buffers.push_back(b8);
    so->bufferBytes = bytes;
    so->flags = flags;
    return true;
}

// DirectSound accepts positions only on a stopped buffer created with DSBCAPS_CTRLPOSITIONNOTIFY,
// so this is called right after MakeBuffer, before any play.
bool SetNotifications(IDirectSoundBuffer8* b, const DSBPOSITIONNOTIFY* pos, DWORD count) {
    IDirectSoundNotify* n = nullptr;
    if (FAILED(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&n)))) return false;
    const bool ok = SUCCEEDED(n->SetNotificationPositions(count, pos));
    n->Release();
    return ok;
}

// Needs a slot already filled in gSlots with a stopped buffer that was created with
// DSBCAPS_CTRLFX. If the effect cannot be attached the set is stored all the same, with a null
// reverb, and the sound stays usable without it.
void FxSetMake(int row) {
    IDirectSoundBuffer8* b = gSlots[row]->buffers[0];
    auto* fx = new SoundFxSet;
    fx->buffer = b;
    // This extra reference is matched by the release in FxSetFree, so the set and the slot can be
    // freed in either order.
    b->AddRef();
    fx->effects[0] = {sizeof(DSEFFECTDESC), 0, GUID_DSFX_WAVES_REVERB, 0, 0};
    fx->count = 1;
    DWORD results[8] = {};
    if (SUCCEEDED(b->SetFX(DWORD(fx->count), fx->effects, results)) &&
        SUCCEEDED(b->GetObjectInPath(GUID_DSFX_WAVES_REVERB, 0, IID_IDirectSoundFXWavesReverb8,
                                     reinterpret_cast<void**>(&fx->reverb)))) {
        fx->reverbParams = {0.0f, -8.0f, 1000.0f, 0.0f};
        fx->reverb->SetAllParameters(&fx->reverbParams);
    }
    gFxSets[row] = fx;
}

void FxSetFree(SoundFxSet* fx) {
    if (fx->reverb) fx->reverb->Release();
    if (fx->buffer) fx->buffer->Release();
    delete fx;
}

// Puts the counters, the reader and the cursor back to the start together. The stream thread
// changes the same fields in StreamRefill, so it must not be working on this stream.
void StreamReset(StreamSound* s) {
    s->lastPlay = s->totalPlayed = s->writeOffset = 0;
    s->silence = 0;
    if (s->reader) WaveFileRewind(s->reader);
    SoundObjectRewind(s);
}

// One block of the ring, on the stream thread.
void StreamRefill(StreamSound* s, int loop, int channel) {
    if (s->buffers.empty() || !s->reader) return;
    IDirectSoundBuffer8* b = s->buffers[0];
    DWORD st = 0;
    b->GetStatus(&st);
    if (st & DSBSTATUS_BUFFERLOST) {
        while (b->Restore() == DSERR_BUFFERLOST) Sleep(10);
        // A restored ring is written whole from the start of the source, so there is no single
        // block left to refill and the offsets stay as they are.
        SoundObjectFill(s, b, loop != 0);
        return;
    }
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locks the block at writeOffset. Offsets are multiples of notifySize and the ring is a whole
    // number of blocks, so the region does not wrap and the second part is empty.
    if (SUCCEEDED(b->Lock(s->writeOffset, s->notifySize, &p1, &n1, &p2, &n2, 0))) {
        auto* out = static_cast<uint8_t*>(p1);
        const uint8_t silence = s->reader->format.wBitsPerSample == 8 ? 0x80 : 0;
        uint32_t filled = 0;
        // Once a source that does not repeat has run out, later blocks get nothing but silence.
        if (!s->silence) {
            uint32_t got = 0;
            WaveFileRead(s->reader, out, n1, &got);
            filled = got;
            // A repeating source goes on from its start inside the same block: with 300 bytes left
            // for a block of 1000, 300 are read, the reader is rewound and 700 more follow.
            while (filled < n1 && loop) {
                if (!WaveFileRewind(s->reader)) break;
                WaveFileRead(s->reader, out + filled, n1 - filled, &got);
                if (got == 0) break;  // an empty source cannot fill anything
                filled += got;
            }
            if (filled < n1 && !loop) s->silence = 1;
        }
        std::memset(out + filled, silence, n1 - filled);
        b->Unlock(p1, n1, p2, n2);
    }
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    // The cursor's way since the last refill, across the end of the ring if needed: in a ring of
    // 8000, from 7000 to 1000 is 1000 + 8000 - 7000 = 2000. This holds while less than a full turn
    // passes between refills.
    const DWORD advance = play >= s->lastPlay ? play - s->lastPlay : play + s->bufferBytes - s->lastPlay;
    s->lastPlay = play;
    s->totalPlayed += advance;
    // When the source runs out, its tail is still waiting in the ring, so the stop is delayed
    // until as many bytes have played as the source holds. With blocks of 1000 and 2500 bytes of
    // data, the stop comes at the refill near 3000.
    if (s->silence && s->totalPlayed >= s->reader->dataSize) b->Stop();  // the piece has ended
    s->writeOffset = (s->writeOffset + s->notifySize) % s->bufferBytes;
    ++gStreamRefills[channel];
}

DWORD StreamThread(void*) {
    for (;;) {
        // Wakes for a channel's event or for a posted message. A result below the channel count is
        // the channel, and the count itself stands for the message queue.
        const DWORD r = MsgWaitForMultipleObjects(SOUND_STREAM_CHANNELS, gStreamEvents, FALSE, INFINITE, QS_ALLINPUT);
        if (r < WAIT_OBJECT_0 + SOUND_STREAM_CHANNELS) {
            const int c = int(r - WAIT_OBJECT_0);
            // An event may still be signalled for a channel that holds no stream.
            if (gStreams[c]) StreamRefill(gStreams[c], gStreamLoop[c], c);
        } else if (r == WAIT_OBJECT_0 + SOUND_STREAM_CHANNELS) {
            bool quit = false;
            MSG m;
            // The queue is emptied completely, because MsgWaitForMultipleObjects does not wake
            // again for messages that an earlier peek has already seen.
            while (compat::PeekThreadMessage(&m, PM_REMOVE)) {
                if (m.message == WM_QUIT) quit = true;
                if (m.message == SOUND_MSG_STREAM_STOP && m.wParam < SOUND_STREAM_CHANNELS) {
                    // Drops a notification that came before the stop, so it cannot start a refill
                    // afterwards. Since refills run on this same thread, reaching this point also
                    // proves that none is under way, which is what the answer tells StreamStop.
                    ResetEvent(gStreamEvents[m.wParam]);
                    SetEvent(gStreamAck);
                }
            }
            if (quit) return 0;
        }
    }
}

DWORD LoopThread(void*) {
    // Read once: a loop added after the thread has started would never be waited for.
    const int count = gLoopCount;
    // The wait takes at most MAXIMUM_WAIT_OBJECTS - 1 handles, that is 63, so SOUND_LOOP_MAX may
    // not grow beyond that.
    HANDLE events[SOUND_LOOP_MAX];
    for (int i = 0; i < count; ++i) events[i] = gLoops[i].event;
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(DWORD(count), events, FALSE, INFINITE, QS_ALLINPUT);
        if (r < WAIT_OBJECT_0 + DWORD(count)) {
            const LoopEvent& l = gLoops[r - WAIT_OBJECT_0];
            SoundObject* so = gSlots[l.slot];
            if (so && !so->buffers.empty()) {
                // Back to the loop start, as far into the loop as the cursor has run into the
                // repeated part meanwhile (the mixer plays on while this thread wakes), so
                // that no frame of the loop is heard twice.
                DWORD play = 0;
                so->buffers[0]->GetCurrentPosition(&play, nullptr);
                const DWORD endByte = DWORD(l.end) * l.bytesPerFrame;
                const DWORD loopBytes = DWORD(l.end - l.start) * l.bytesPerFrame;
                // With 4 bytes per frame and a loop of 100..300, endByte is 1200 and loopBytes
                // 800. A cursor at 1240 is 40 bytes into the repeated part and goes to 440, the
                // same sample. A cursor outside the repeated part goes to the loop start itself.
                const DWORD past = play >= endByte && play - endByte < loopBytes ? play - endByte : 0;
                so->buffers[0]->SetCurrentPosition(DWORD(l.start) * l.bytesPerFrame + past);
            }
            // Counts handled events, including one whose slot is empty.
            ++gLoopJumps;
        } else if (r == WAIT_OBJECT_0 + DWORD(count)) {
            bool quit = false;
            MSG m;
            while (compat::PeekThreadMessage(&m, PM_REMOVE))
                if (m.message == WM_QUIT) quit = true;
            if (quit) return 0;
        }
    }
}

// Succeeds only with all six functions present; otherwise the library is freed and the table
// cleared, so the Ogg code sees no decoder.
bool DecoderLoad() {
    gDecoder = {};
    gDecoder.lib = LoadLibraryA(gDecoderName ? gDecoderName : SOUND_DECODER_LIBRARY);
    if (!gDecoder.lib) return false;
    auto get = [](const char* name) { return GetProcAddress(gDecoder.lib, name); };
    gDecoder.open_callbacks = reinterpret_cast<decltype(gDecoder.open_callbacks)>(get("ov_open_callbacks"));
    gDecoder.info = reinterpret_cast<decltype(gDecoder.info)>(get("ov_info"));
    gDecoder.read = reinterpret_cast<decltype(gDecoder.read)>(get("ov_read"));
    gDecoder.clear = reinterpret_cast<decltype(gDecoder.clear)>(get("ov_clear"));
    gDecoder.pcm_total = reinterpret_cast<decltype(gDecoder.pcm_total)>(get("ov_pcm_total"));
    gDecoder.pcm_seek = reinterpret_cast<decltype(gDecoder.pcm_seek)>(get("ov_pcm_seek"));
    if (gDecoder.open_callbacks && gDecoder.info && gDecoder.read && gDecoder.clear && gDecoder.pcm_total &&
        gDecoder.pcm_seek)
        return true;
    FreeLibrary(gDecoder.lib);
    gDecoder = {};
    return false;
}

// Ends a sound thread: WM_QUIT, then a bounded wait. False when it did not end in time.
bool ThreadEnd(HANDLE& thread, DWORD& id) {
    // A thread that was never started counts as ended; the loop thread is optional.
    if (!thread) return true;
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    const bool ended = WaitForSingleObject(thread, SOUND_THREAD_END_WAIT_MS) == WAIT_OBJECT_0;
    if (!ended) std::fprintf(stderr, "sound: a sound thread did not end; its objects are left in place\n");
    // Closing the handle does not end the thread. After a timeout it may still be running, and the
    // return value is what keeps the caller from freeing what it uses.
    CloseHandle(thread);
    thread = nullptr;
    id = 0;
    return ended;
}

}  // namespace

// ================================================================ sound objects
SoundObject::~SoundObject() {
    // Buffers go first, then the reader with its file. For a stream, the stream thread must be
    // done with the object by now; slots have dropped their reader at creation.
    for (auto* b : buffers) b->Release();
    buffers.clear();
    if (reader) {
        WaveFileClose(reader);
        delete reader;
        reader = nullptr;
    }
}
StreamSound::~StreamSound() = default;

// A null object, or a buffer whose status cannot be read, counts as not playing.
bool SoundObjectIsPlaying(const SoundObject* so) {
    if (!so) return false;
    for (auto* b : so->buffers) {
        DWORD st = 0;
        if (SUCCEEDED(b->GetStatus(&st)) && (st & DSBSTATUS_PLAYING)) return true;
    }
    return false;
}

// ================================================================ start-up and shutdown
HRESULT SoundSystemInit() {
    // Paired with the CoUninitialize on the failure path below and in SoundSystemShutdown.
    CoInitialize(nullptr);
    gSoundUnavailable = 0;
    bool ok = SUCCEEDED(DirectSoundCreate8(nullptr, &gDirectSound, nullptr)) &&
              SUCCEEDED(gDirectSound->SetCooperativeLevel(gMainWindow, DSSCL_PRIORITY));
    if (ok) {
        // A primary buffer must be described with size 0 and no format; its format is set
        // afterwards.
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, {}};
        IDirectSoundBuffer* primary = nullptr;
        ok = SUCCEEDED(gDirectSound->CreateSoundBuffer(&d, &primary, nullptr));
        if (ok) {
            // 2 channels of 16 bits take 4 bytes per frame, and 22050 frames of 4 bytes make 88200
            // bytes per second.
            WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
            ok = SUCCEEDED(primary->SetFormat(&f));
            primary->Release();
        }
    }
    // A missing decoder counts as a failed start: sound is then off altogether, including effects
    // that need no Ogg.
    ok = ok && DecoderLoad();
    if (!ok) {
        MessageBoxA(gMainWindow, "Error initializing DirectSound.", "DirectSound", MB_ICONERROR);
        if (gDirectSound) gDirectSound->Release();
        gDirectSound = nullptr;
        CoUninitialize();
        gSoundUnavailable = 1;
        return E_FAIL;
    }
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) {
        // Auto-reset events: the wait that wakes the stream thread clears the signal.
        gStreamEvents[c] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        gStreams[c] = nullptr;
        gStreamLoop[c] = 1;
        gStreamRefills[c] = 0;
        gStreamUnanswered[c] = false;
    }
    gStreamAck = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::fill(std::begin(gSlots), std::end(gSlots), nullptr);
    std::fill(std::begin(gFxSets), std::end(gFxSets), nullptr);
    gLoopCount = 0;
    gLoopJumps = 0;
    // Started last, since the thread at once waits on the channel events and reads the tables set
    // above.
    gStreamThread = CreateThread(nullptr, 0, StreamThread, gMainWindow, 0, &gStreamThreadId);
    return S_OK;
}

void SoundLoopThreadStart() {
    // A second call does nothing. Slots with loop points have to exist before the first one, and
    // SoundSlotsRelease refuses once the thread is there.
    if (gSoundUnavailable || gLoopThread) return;
    gLoopThread = CreateThread(nullptr, 0, LoopThread, nullptr, 0, &gLoopThreadId);
}

void SoundSystemShutdown() {
    if (gMainWindow) KillTimer(gMainWindow, 1);
    if (gSoundUnavailable || !gDirectSound) return;
    // Both threads end before anything they wait on or touch is released.
    const bool streamEnded = ThreadEnd(gStreamThread, gStreamThreadId);
    const bool loopEnded = ThreadEnd(gLoopThread, gLoopThreadId);
    if (!streamEnded || !loopEnded) {
        gSoundUnavailable = 1;  // a stuck thread may still use them: leave everything
        return;
    }
    // The comma expression frees the set and then clears its entry, both under the one condition.
    for (auto*& fx : gFxSets)
        if (fx) FxSetFree(fx), fx = nullptr;
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) {
        // The stream goes before its event, because its buffer signals that event, and before the
        // decoder library, because closing an Ogg reader calls into it.
        delete gStreams[c];
        gStreams[c] = nullptr;
        CloseHandle(gStreamEvents[c]);
        gStreamEvents[c] = nullptr;
    }
    CloseHandle(gStreamAck);
    gStreamAck = nullptr;
    for (auto*& so : gSlots) delete so, so = nullptr;
    for (int i = 0; i < gLoopCount; ++i) CloseHandle(gLoops[i].event);
    gLoopCount = 0;
    gDirectSound->Release();
    gDirectSound = nullptr;
    FreeLibrary(gDecoder.lib);
    gDecoder = {};
    CoUninitialize();
    gSoundUnavailable = 1;
}

// Empties the slots while the device stays open, so they can be created anew. It works only before
// the loop thread has started.
bool SoundSlotsRelease() {
    if (gLoopThread) return false;  // it waits on the loop events
    for (auto*& fx : gFxSets)
        if (fx) FxSetFree(fx), fx = nullptr;
    for (auto*& so : gSlots) delete so, so = nullptr;
    for (int i = 0; i < gLoopCount; ++i) CloseHandle(gLoops[i].event);
    gLoopCount = 0;
    return true;
}

// ================================================================ effect slots
int SoundSlotCreate(int row, const uint8_t* image, uint32_t size, int32_t loopStart, int32_t loopEnd, int reverb) {
    if (gSoundUnavailable) return 0;
    if (!SlotIndexOk(row)) return -1;
    if (gSlots[row]) return -2;
    if (!gDirectSound) return -3;
    const uint8_t* body = image;
    WAVEFORMATEX fmt{};
    // On success body no longer points at the image but at the samples inside it.
    const int32_t bytes = image ? WaveImageParse(&body, &fmt, size) : -1;
    if (bytes <= 0 || !FormatPlayable(fmt) || uint32_t(bytes) < fmt.nBlockAlign) {
        std::fprintf(stderr, "sound: row %d: not a playable wave image\n", row);
        return -4;
    }
    DWORD flags = DSBCAPS_CTRLVOLUME | (reverb ? DSBCAPS_CTRLFX : 0);
    // Only whole frames count: 1003 bytes at 4 per frame give 250 frames, and the last 3 bytes are
    // left out.
    const uint32_t frames = uint32_t(bytes) / fmt.nBlockAlign;
    int result = 0;
    bool loop = loopStart != -1;
    // A start of -1 means no loop. The end is exclusive, so it may equal the frame count.
    if (loop && (loopStart < 0 || loopEnd <= loopStart || uint32_t(loopEnd) > frames || gLoopCount >= SOUND_LOOP_MAX)) {
        std::fprintf(stderr, "sound: row %d: loop %d..%d does not fit its %u frames; played without loop points\n", row,
                     loopStart, loopEnd, frames);
        loop = false;
        result = -4;
    }
    auto* so = new SoundObject;
    auto* r = new WaveReader;
    r->source = WaveReader::MEMORY;
    r->format = fmt;
    so->reader = r;
    std::vector<uint8_t> block;
    // repeatAt stays 0 without a loop. With one it is above 0, since the end lies beyond a start
    // of at least 0, so it also serves as the flag further down.
    DWORD repeatFrom = 0, repeatAt = 0;  // the loop block's second [start, end)
    if (!loop) {
        // The reader only borrows this memory; the image has to last until the buffer is filled
        // below.
        r->mem = body;
        r->dataSize = frames * fmt.nBlockAlign;
        if (!MakeBuffer(so, fmt, r->dataSize, flags)) {
            delete so;
            return -3;
        }
    } else {
        // [0, end) of the data, then [start, end) once more: while the repeated part plays the
        // loop-point thread has time to move the cursor back to the loop start.
        const DWORD bpf = fmt.nBlockAlign;
        const size_t endBytes = size_t(loopEnd) * bpf, startBytes = size_t(loopStart) * bpf;
        block.assign(body, body + endBytes);
        // For frames 100..300 at 4 bytes each, the block is bytes 0 to 1200 followed by 400 to
        // 1200 again, 2000 in all.
        block.insert(block.end(), body + startBytes, body + endBytes);
        // Points into the vector, which must not change size before the fill.
        r->mem = block.data();
        r->dataSize = uint32_t(block.size());
        repeatFrom = DWORD(startBytes);
        repeatAt = DWORD(endBytes);
        if (!MakeBuffer(so, fmt, r->dataSize, flags | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2)) {
            delete so;
            return -3;
        }
        LoopEvent& l = gLoops[gLoopCount];
        l = {CreateEventA(nullptr, FALSE, FALSE, nullptr), row, loopStart, loopEnd, bpf};
        // The mark is the first byte of the repeated part, reached when the loop has been played
        // through once.
        const DSBPOSITIONNOTIFY n{DWORD(endBytes), l.event};
        if (!SetNotifications(so->buffers[0], &n, 1)) {
            CloseHandle(l.event);
            delete so;
            return -3;
        }
        // Counted only now, so a failure above leaves the entry free for the next loop.
        ++gLoopCount;
    }
    // Has to run while the reader and the loop block still exist.
    SoundObjectFill(so, so->buffers[0], false);
    // The repeated stretch is the same samples as the loop stretch: the buffer keeps them once.
    if (repeatAt) compat::SoundBufferKeepRepeatOnce(so->buffers[0], repeatFrom, repeatAt);
    // The slot keeps no samples of its own: the image and the loop block go after the fill.
    WaveFileClose(r);
    delete r;
    so->reader = nullptr;
    gSlots[row] = so;
    // Comes after the slot is stored, because FxSetMake takes the buffer from gSlots.
    if (reverb && !gFxSets[row]) FxSetMake(row);
    return result;
}

// Restarts the sound from the beginning even if it is playing. Returns -1 for a bad slot, -2 for
// an empty one and -3 when the play fails.
int SoundSlotPlay(LONG volume, int slot, int loop) {
    if (gSoundUnavailable) return 0;
    if (!SlotIndexOk(slot)) return -1;
    SoundObject* so = gSlots[slot];
    if (!so) return -2;
    SoundObjectStop(so);
    SoundObjectRewind(so);
    const int li = LoopIndexOfSlot(slot);
    // Clears a loop signal left by the previous run, which would otherwise move the new run's
    // cursor to the loop start.
    if (li >= 0) ResetEvent(gLoops[li].event);
    return FAILED(SoundObjectPlay(so, ClampVolume(volume), loop != 0)) ? -3 : 0;
}

int SoundSlotStop(int slot) {
    if (gSoundUnavailable) return 0;
    if (!SlotIndexOk(slot)) return -1;
    SoundObject* so = gSlots[slot];
    if (!so) return -2;
    const int li = LoopIndexOfSlot(slot);
    if (li >= 0) ResetEvent(gLoops[li].event);
    SoundObjectStop(so);
    SoundObjectRewind(so);
    return 0;
}

// Unlike play and stop, this returns 1 when the volume was set and 0 when there was nothing to set
// it on.
int SoundSlotSetVolume(LONG volume, int slot) {
    if (gSoundUnavailable || !SlotIndexOk(slot) || !gSlots[slot]) return 0;
    SoundObjectSetVolume(gSlots[slot], ClampVolume(volume));
    return 1;
}

int SoundSlotPlaying(int slot) {
    if (gSoundUnavailable || !SlotIndexOk(slot)) return 0;
    return SoundObjectIsPlaying(gSlots[slot]) ? 1 : 0;
}

// The slot keeps ownership; the pointer is void once the slots are released.
SoundObject* SoundSlotObject(int slot) { return !gSoundUnavailable && SlotIndexOk(slot) ? gSlots[slot] : nullptr; }

// ================================================================ streams
StreamSound* StreamSoundObject(int channel) {
    return !gSoundUnavailable && channel >= 0 && channel < SOUND_STREAM_CHANNELS ? gStreams[channel] : nullptr;
}

// Returns 0 when stopped or when the channel is empty, -1 when it is out of range or sound is off,
// and -2 when the stream thread did not answer. It must not run on the stream thread, which would
// wait for its own answer.
int StreamStop(int channel) {
    if (gSoundUnavailable) return -1;
    if (channel < 0 || channel >= SOUND_STREAM_CHANNELS) return -1;
    StreamSound* s = gStreams[channel];
    if (!s) return 0;
    // The buffer stops before the message goes out, so that no new notifications follow the one
    // the thread discards.
    SoundObjectStop(s);
    // A late answer to an earlier stop that timed out would otherwise pass for the answer to this
    // one.
    ResetEvent(gStreamAck);
    PostThreadMessageA(gStreamThreadId, SOUND_MSG_STREAM_STOP, WPARAM(channel), 0);
    gStreamUnanswered[channel] = WaitForSingleObject(gStreamAck, SOUND_STREAM_STOP_WAIT_MS) != WAIT_OBJECT_0;
    if (gStreamUnanswered[channel]) {
        std::fprintf(stderr, "sound: the stream thread did not answer; channel %d left stopped\n", channel);
        return -2;
    }
    // Only after the answer: before it, a refill could still be using these fields and the reader.
    StreamReset(s);
    gStreamRefills[channel] = 0;
    return 0;
}

int StreamRelease(int channel) {
    if (gSoundUnavailable || channel < 0 || channel >= SOUND_STREAM_CHANNELS) return -1;
    const int r = StreamStop(channel);
    // Without an answer the stream is kept, as the thread may still hold it.
    if (r != 0) return r;
    delete gStreams[channel];
    gStreams[channel] = nullptr;
    return 0;
}

// A return of 0 does not prove that a stream is open: an empty source or a buffer that could not
// be set up also gives 0 and leaves the channel empty. StreamSoundObject tells the two apart.
int StreamOpen(int channel, const char* path) {
    if (gSoundUnavailable) return 0;
    if (channel < 0 || channel >= SOUND_STREAM_CHANNELS || !path) return -1;
    // The old stream goes first, so it is gone even if the new file then fails to open.
    if (StreamRelease(channel) != 0) return -1;
    WaveReader probe;
    if (!WaveFileOpen(path, &probe)) return -1;
    const WAVEFORMATEX f = probe.format;
    const uint32_t dataSize = probe.dataSize;
    WaveFileClose(&probe);
    if (dataSize == 0) return 0;  // nothing to play: the channel stays empty
    // A block is 5/16 of a second, cut to whole frames: 22050 Hz at 4 bytes gives 27562, less 2,
    // so 27560. The product is taken before the division and stays within 32 bits for the formats
    // FormatPlayable accepts.
    DWORD notify = f.nBlockAlign * f.nSamplesPerSec * 5 / 16;
    notify -= notify % f.nBlockAlign;
    auto* s = new StreamSound;
    s->reader = new WaveReader;
    if (!WaveFileOpen(path, s->reader) ||
        !MakeBuffer(s, f, notify * SOUND_STREAM_BLOCKS,
                    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2)) {
        delete s;
        return 0;
    }
    DSBPOSITIONNOTIFY pos[SOUND_STREAM_BLOCKS];
    // Each mark is the last byte of a block, so its event says the block has been played and may
    // be overwritten. Blocks of 27560 bytes have marks at 27559, 55119 and so on.
    for (int n = 0; n < SOUND_STREAM_BLOCKS; ++n) pos[n] = {DWORD(n + 1) * notify - 1, gStreamEvents[channel]};
    if (!SetNotifications(s->buffers[0], pos, SOUND_STREAM_BLOCKS)) {
        delete s;
        return 0;
    }
    s->notifySize = notify;
    SoundObjectFill(s, s->buffers[0], false);
    gStreamRefills[channel] = 0;
    // Stored last: the stream thread skips a null channel, so it does not see the stream half set
    // up.
    gStreams[channel] = s;
    return 0;
}

// Expects a stream in the channel that the stream thread is not refilling; StreamPlay checks both
// before the call.
int StreamStart(int channel, int loop, LONG volume) {
    StreamSound* s = gStreams[channel];
    StreamReset(s);
    s->buffers[0]->SetCurrentPosition(0);
    // The fill leaves the reader where the ring's data ends, where the first refill goes on.
    SoundObjectFill(s, s->buffers[0], loop != 0);
    // The ring itself plays in a loop even for a piece that does not repeat; StreamRefill stops it
    // when the piece is over.
    return FAILED(SoundObjectPlay(s, volume, true)) ? -1 : 0;
}

int StreamPlay(LONG volume, int channel, int loop) {
    if (gSoundUnavailable || channel < 0 || channel >= SOUND_STREAM_CHANNELS || !gStreams[channel]) return -1;
    // The ring is filled again here: a refill of a playing ring, or of one whose stop the stream
    // thread never acknowledged, may be under way, so the stop's handshake comes first, and a
    // stream the thread may still be refilling is left alone.
    if ((gStreamUnanswered[channel] || SoundObjectIsPlaying(gStreams[channel])) && StreamStop(channel) != 0) return -1;
    gStreamLoop[channel] = loop;  // before the ring plays: the stream thread reads it at once
    if (StreamStart(channel, loop, ClampVolume(volume)) != 0) {
        MessageBoxA(gMainWindow, "Error playing DirectSound buffer.App will now exit.", "DirectSound", MB_ICONERROR);
        // The message is posted, not sent, so the caller gets -2 back before the window handles
        // the close.
        if (gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 3, 0);
        return -2;
    }
    return 0;
}

int StreamSetVolume(LONG volume, int channel) {
    StreamSound* s = StreamSoundObject(channel);
    if (!s) return 0;
    SoundObjectSetVolume(s, ClampVolume(volume));
    return 1;
}

// ================================================================ wave readers
int32_t WaveImageParse(const uint8_t** image, WAVEFORMATEX* format, uint32_t size) {
    if (!image || !*image || !format || size < 12) return -1;
    const uint8_t* p = *image;
    const uint8_t* const end = p + size;  // every field is read bounded by the image
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return -1;
    bool haveFormat = false;
    uint32_t at = 12;
    while (at < size) {
        if (size - at < 8) return -1;
        const uint32_t len = krLeU32(p + at + 4, end);
        // Compared by subtraction, because adding a huge length to the offset could wrap around
        // and pass.
        if (len > size - at - 8) return -1;  // a chunk that runs past the image
        const uint8_t* body = p + at + 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (len < 16) return -1;
            FormatFrom16(body, format);
            haveFormat = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            // The format must come before the data, and the length has to fit the signed return
            // value.
            if (!haveFormat || len > 0x7FFFFFFF) return -1;
            *image = body;
            return int32_t(len);
        }
        at += len + 8;
    }
    return -1;
}

bool WaveFileOpen(const char* path, WaveReader* r) {
    if (!path || !r) return false;
    *r = WaveReader{};
    const size_t n = std::strlen(path);
    // Setting bit 0x20 turns a capital letter into a small one, so .OGG matches too. The length
    // test keeps the index from going below the start of a short name. Other names are opened as
    // RIFF.
    const bool ogg = n >= 4 && path[n - 4] == '.' && (path[n - 3] | 0x20) == 'o' && (path[n - 2] | 0x20) == 'g' &&
                     (path[n - 1] | 0x20) == 'g';
    const bool ok = ogg ? OggOpen(path, r) : RiffOpen(path, r);
    // Frees whatever the opener had stored before it failed, so a false result leaves an empty
    // reader.
    if (!ok) WaveFileClose(r);
    return ok;
}

bool WaveFileRewind(WaveReader* r) {
    if (!r) return false;
    switch (r->source) {
        case WaveReader::OGG:
            return gDecoder.pcm_seek && gDecoder.pcm_seek(r->ogg, 0) == 0;
        case WaveReader::MEMORY:
            r->memPos = 0;
            return true;
        case WaveReader::FILE_RIFF: {
            if (mmioSeek(r->mmio, LONG(r->riff.dwDataOffset), SEEK_SET_MMIO) < 0) return false;
            r->data = {};
            r->data.ckid = mmioFOURCC('d', 'a', 't', 'a');
            if (mmioDescend(r->mmio, &r->data, &r->riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
            // The size is taken from the chunk header at each rewind; this is also where a newly
            // opened file gets it.
            r->dataSize = r->data.cksize;
            r->dataRead = 0;
            return true;
        }
        default:
            return false;
    }
}

// True with fewer bytes than asked means the source ended or would not decode further; got holds
// the count and is set to 0 on failure.
bool WaveFileRead(WaveReader* r, uint8_t* buffer, uint32_t bytes, uint32_t* got) {
    uint32_t done = 0;
    if (got) *got = 0;
    if (!r || !buffer) return false;
    switch (r->source) {
        case WaveReader::OGG: {
            int errors = 0;
            while (done < bytes) {
                int section = 0;
                const int ask = int(std::min<uint32_t>(bytes - done, SOUND_DECODE_CHUNK));
                // Asks for little-endian, 2-byte, signed samples, matching the format OggOpen
                // declares. The library may return less than asked, hence the loop.
                const long n = gDecoder.read(r->ogg, reinterpret_cast<char*>(buffer + done), ask, 0, 2, 1, &section);
                if (n == 0) break;
                if (n < 0) {
                    if (++errors >= SOUND_DECODE_ERRORS_MAX) break;  // a spot that will not decode ends the read
                    continue;
                }
                // Only errors in direct succession count towards the limit.
                errors = 0;
                done += uint32_t(std::min<long>(n, ask));
            }
            break;
        }
        case WaveReader::MEMORY: {
            // Taking the smaller value first keeps the subtraction from going below zero.
            const uint32_t left = r->dataSize - std::min(r->memPos, r->dataSize);
            done = std::min(left, bytes);
            std::memcpy(buffer, r->mem + r->memPos, done);
            r->memPos += done;
            break;
        }
        case WaveReader::FILE_RIFF: {
            const uint32_t left = r->dataSize - std::min(r->dataRead, r->dataSize);
            // Limited to the rest of the data chunk, so chunks behind it are not read as sound:
            // with 900 of 1000 bytes read, a request for 400 gets 100.
            const LONG n = mmioRead(r->mmio, reinterpret_cast<char*>(buffer), LONG(std::min(left, bytes)));
            if (n < 0) return false;
            done = uint32_t(n);
            r->dataRead += done;
            break;
        }
        default:
            return false;
    }
    if (got) *got = done;
    return true;
}

void WaveFileClose(WaveReader* r) {
    if (!r) return;
    if (r->ogg) {
        // The library closes the file through OggClose but does not free the structure, which was
        // allocated in OggOpen. Borrowed memory in mem is not freed here.
        if (gDecoder.clear) gDecoder.clear(r->ogg);
        delete r->ogg;
    }
    if (r->mmio) mmioClose(r->mmio, 0);
    *r = WaveReader{};
}

// ================================================================ tests
void SoundSetDecoderLibrary(const char* name) { gDecoderName = name; }
uint32_t SoundStreamRefills(int channel) {
    return channel >= 0 && channel < SOUND_STREAM_CHANNELS ? gStreamRefills[channel].load() : 0;
}
uint32_t SoundLoopJumps() { return gLoopJumps; }
int SoundLoopCount() { return gLoopCount; }
// 0 before the thread starts and after it has been ended.
DWORD SoundStreamThreadId() { return gStreamThreadId; }
