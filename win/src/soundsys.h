// The sound layer under the game's sound API: the DirectSound object, 300 effect slots (one
// static buffer per sound-table row), the loop-point thread that holds looping effects at their
// loop points, the two streaming channels (0 music, 1 narration) refilled by the stream thread,
// and the wave readers (RIFF WAVE files, wave images in memory, Ogg Vorbis through
// libvorbisfile loaded at run time).
//
// Threads: the main thread makes every call here; the loop-point thread only moves play
// positions of loop slots; the stream thread only refills streams. The main thread never
// touches a stream while a refill of it may be under way or pending: StreamStop hands the reset
// of the channel's notification to the stream thread and waits for its acknowledgement.
//
// When start-up fails (no audio device, no decoder library) the layer is unavailable for the
// rest of the run: every call returns at once and the game runs silent.
#pragma once
#include <cstdint>
#include <vector>

#include "win/api/sound.h"
#include "win/compat/dsound.h"
#include "win/compat/mmsystem.h"

constexpr int SOUND_SLOT_COUNT = 300;
constexpr int SOUND_LOOP_MAX = 64;
constexpr int SOUND_STREAM_CHANNELS = 2;
constexpr int SOUND_STREAM_BLOCKS = 16;               // notifications per stream ring
constexpr UINT SOUND_MSG_STREAM_STOP = 1124;          // stream thread: reset channel wParam's notification
constexpr DWORD SOUND_STREAM_STOP_WAIT_MS = 2000;     // how long StreamStop waits for the stream thread
constexpr DWORD SOUND_THREAD_END_WAIT_MS = 5000;      // how long shutdown waits for each sound thread
constexpr int SOUND_DECODE_CHUNK = 4096;              // bytes per decoder call
constexpr int SOUND_DECODE_ERRORS_MAX = 32;           // decoder errors in a row that end a read
constexpr const char SOUND_DECODER_LIBRARY[] = "libvorbisfile.so.3";

struct OggVorbis_File;

// A source of samples, read-only. Exactly one of the three sources is in use.
struct WaveReader {
    enum Source { NONE, FILE_RIFF, MEMORY, OGG } source = NONE;
    WAVEFORMATEX format{};
    uint32_t dataSize = 0;  // bytes of sample data
    // RIFF WAVE file
    HMMIO mmio = nullptr;
    MMCKINFO riff{}, data{};
    uint32_t dataRead = 0;
    // memory block (not owned)
    const uint8_t* mem = nullptr;
    uint32_t memPos = 0;
    // Ogg Vorbis file
    OggVorbis_File* ogg = nullptr;
};

// A sound held in DirectSound buffers (one in this program). Owns its buffers and its reader.
struct SoundObject {
    std::vector<IDirectSoundBuffer8*> buffers;
    DWORD bufferBytes = 0;
    WaveReader* reader = nullptr;
    DWORD flags = 0;
    virtual ~SoundObject();
};

// A streaming sound: a ring of SOUND_STREAM_BLOCKS notification blocks refilled block by block.
struct StreamSound : SoundObject {
    DWORD lastPlay = 0;       // play cursor at the last refill
    DWORD totalPlayed = 0;    // bytes played since the start
    DWORD notifySize = 0;     // bytes per refill
    DWORD writeOffset = 0;    // next block to refill
    int silence = 0;          // the source has ended: the rest is silence
    ~StreamSound() override;
};

// ---- state ----
// gSoundUnavailable: win/api/sound.h.

// ---- start-up and shutdown ----
// Result S_OK, or E_FAIL after the box "Error initializing DirectSound." (sound unavailable).
HRESULT SoundSystemInit();
// Ends both sound threads, then releases every slot, stream, event, the sound object and the
// decoder. Safe to call when start-up failed or never ran.
void SoundSystemShutdown();
// Starts the loop-point thread over the loop events made so far (the bank load calls it once).
void SoundLoopThreadStart();
// Releases every effect slot and its loop points while the system stays started, so banks can
// be made again. Only before the loop-point thread runs (it waits on the loop events): false,
// and nothing released, once it does.
bool SoundSlotsRelease();

// ---- effect slots ----
// Makes the slot of a row from an in-memory RIFF WAVE image, with loop points in sample frames
// (start -1: none) and the reverb effect. 0 done (also at once when sound is unavailable);
// -1 row outside 0..299; -2 slot exists; -3 no sound object; -4 the image or its loop points
// were refused (a message says why; a bad loop makes a slot without loop points).
int SoundSlotCreate(int row, const uint8_t* image, uint32_t size, int32_t loopStart, int32_t loopEnd, int reverb);
// Stops, rewinds and plays the slot at volume (clamped to -10000..0). 0, -1 bad slot,
// -2 empty slot, -3 play refused; 0 at once when unavailable.
int SoundSlotPlay(LONG volume, int slot, int loop);
int SoundSlotStop(int slot);                     // 0, -1 bad slot, -2 empty
int SoundSlotSetVolume(LONG volume, int slot);   // 1 done, 0 no such slot
int SoundSlotPlaying(int slot);                  // 1 while any of its buffers plays
SoundObject* SoundSlotObject(int slot);          // the slot's sound, or null

// ---- streams ----
// Opens the file on the channel, replacing what it held. -1 when it cannot be opened as WAVE
// or Ogg (or the channel's previous stream could not be stopped); otherwise 0.
int StreamOpen(int channel, const char* path);
// Plays the channel's stream from the start. 0; -1 no stream; -2 the buffer would not play
// (after the box "Error playing DirectSound buffer.App will now exit." and closing the window).
// StreamPlay and StreamStop: win/api/sound.h.
int StreamStart(int channel, int loop, LONG volume);
// StreamRelease (win/api/sound.h) deletes the channel's stream after StreamStop.
StreamSound* StreamSoundObject(int channel);     // the channel's stream, or null

// SoundObjectIsPlaying: win/api/sound.h.

// ---- wave readers ----
// Walks the chunks of a RIFF WAVE image of size bytes: the format from "fmt " (its first 16
// bytes; extra size 0), *image moved to the body of "data", whose size is the result. -1 when
// the image is not RIFF WAVE, a chunk runs past the image, "fmt " is shorter than 16 bytes or
// missing, or there is no "data".
int32_t WaveImageParse(const uint8_t** image, WAVEFORMATEX* format, uint32_t size);
// Opens a reader on a file: ".ogg" (any case) as Ogg Vorbis, else as RIFF WAVE; positioned at
// the start of the data. False (reader left closed) when it cannot be opened or its format
// cannot be played (PCM, 1 or 2 channels, 8 or 16 bits).
bool WaveFileOpen(const char* path, WaveReader* reader);
bool WaveFileRewind(WaveReader* reader);
// Reads up to bytes; *got gets the count (0 at the end of the data).
bool WaveFileRead(WaveReader* reader, uint8_t* buffer, uint32_t bytes, uint32_t* got);
void WaveFileClose(WaveReader* reader);

// ---- tests ----
// The decoder library's name for the next start-up (null: SOUND_DECODER_LIBRARY).
void SoundSetDecoderLibrary(const char* name);
// Refills the stream thread has made of the channel's current stream, and jumps back to loop
// starts the loop-point thread has made, since start-up.
uint32_t SoundStreamRefills(int channel);
uint32_t SoundLoopJumps();
int SoundLoopCount();
DWORD SoundStreamThreadId();
