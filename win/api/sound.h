// Contract: the game's sound API (the sound layer beneath it, win/src/soundsys.h, is the
// platform's own).
//
// The game's sound API: every sound is asked for by one 32-bit SoundId and played through the
// effect slots and stream channels of the sound layer (win/src/soundsys.h).
//
// SoundId: bits 16-19 the kind (0 effect, 1 voice, 2 narration; other kinds are refused).
//   effect: row key id & 0xF1F (bits 0-4 index, 8-11 group); bit 7 asks for a looping play;
//           bit 6 with bit 12 marks a system (menu) effect, played without the effect master.
//   voice: the whole id is the row key; 0x12B00, 0x12C00 and 0x12D00 play the explosion row
//          0x12A00. Voices below 0x12F00 other than the explosion are exclusive.
//   narration: the low 16 bits index the narration names (src/media/soundtab.h).
// Levels are 0..127 (127 full); volumes hundredths of a decibel.
//
// Every call is made on the main thread and does nothing (SoundPlay: -1) while sound is off
// ("-nosound") or the sound layer could not start.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- masters and state (the settings copy the volume options into the masters) ----
extern int gSoundSeMaster;     // effect master level 0..127 ("SE VOLUME")
extern int gSoundVoiceMaster;  // voice master level 0..127 ("VOICE VOLUME")
extern int gSoundBgmMaster;    // music master level 0..127 ("BGM VOLUME")
extern int gSoundBgmSet;       // music set: 0 the first set ("qz2bgm%02d"), else the alternate ("%02d")
extern int gSoundMute;         // effect mute flag (SoundMute)
extern int gSoundBgmMute;      // music mute flag: 1 while the music is silent
extern int gSoundBgmLevel;     // current music level (0 at start)

// ---- levels ----
// -10000 for level 0 or less, 0 from 127, else 2000 x log10(level / 127) truncated toward 0.
int SoundAttenuation(int level);

// ---- playing ----
// Effect: 0 (also when its slot fails to start); voice and narration: 0x20000; -1 refused.
int SoundPlay(uint32_t id);
// 0x20000 stops every voice and the narration; an effect id stops its row.
void SoundStop(uint32_t id);
// Stops every effect row except the system rows, then every voice and the narration.
void SoundStopAll();
// Sets one effect's level (x effect master / 127), fading over ((ms x 60) / 1000) / 2 frame
// steps, at once for 0 steps. One effect fade at a time: a new call replaces it.
void SoundSetSeVolume(uint32_t id, int level, int ms);
// 1 silences every playing non-system effect, voice and the narration (not the music);
// 0 gives them back their volumes.
void SoundMute(int flag);
// SoundMute (0), the music unmuted and set again from the current music level.
void SoundUnmuteAll();
// 1 while any voice row below 0x12F00 (the explosion included) plays.
int SoundVoicePlaying();

// ---- music on stream channel 0 ----
// Opens music n: "media\bgm\qz2bgm%02d.wav" for n 31 or music set 0, else "media\bgm\%02d.wav";
// when that cannot be opened, the same path with the extension "ogg". Does not start it.
void BgmOpen(int n);
void BgmPlay();                  // loops the opened music at the current level (silent while muted)
void BgmSetLevel(int level);     // cancels a fade; level x music master / 127 (not clamped)
void BgmFade(int ms, int level); // fades to level x music master / 127 (clamped 0..127)
// Stops stream channel 0 (music) or 1 (narration) and deletes its stream once the stream thread
// has acknowledged. 0 (also for an empty channel); -1 sound unavailable; -2 the stream thread did
// not answer in time (stopped but left as it was).
int StreamRelease(int channel);
// Stops the channel and rewinds it once the stream thread has acknowledged: 0 (also for an empty
// channel), -1 unavailable, -2 the stream thread did not answer in time.
int StreamStop(int channel);
// Plays the opened stream of the channel at volume (hundredths of a decibel), looping when loop
// is non-zero, from its start (a playing stream is stopped first); -1 when the channel is empty
// or its stop is still unacknowledged by the stream thread (the stream is then left stopped).
int StreamPlay(int32_t volume, int channel, int loop);
// Sets the channel's volume (hundredths of a decibel): 1 done, 0 no stream or sound unavailable.
int StreamSetVolume(int32_t volume, int channel);

// One step of the music fade and of the effect fade; the frame loop calls it once per
// presented frame.
void SoundUpdateFades();

// ---- banks ----
// Loads "media\se.bin" and "media\voice.bin" once (a missing bank is skipped), one slot per
// row found, then starts the loop-point thread.
void SoundBankLoad();
// Walks one bank image (voiceBank 0: "se.bin", 1: "voice.bin"), making a slot for each entry
// whose name has a row. Every entry is checked against the image: one whose size runs past the
// end ends the walk, one without a row or with a refused wave image is skipped, each with a
// message. Returns the number of slots made.
int SoundBankWalk(const uint8_t* data, size_t size, int voiceBank);

// ---- queries ----
// The row of an id among rows [first, last) by halving; -1 when absent.
int SoundRowFind(uint32_t id, int first, int last);
// The first voice row (the row after the one with id 0x80F).
int SoundFirstVoiceRow();
// True for the system effect rows (menu sounds): 0x000-0x003, 0x009, 0x00C-0x00F.
bool SoundRowIsSystem(int row);
// Non-zero when sound was switched off at start-up ("-nosound"); whether the sound layer is
// available besides is gSoundUnavailable (win/src/soundsys.h).
int SoundOff();
// The narration stream's sound object (null when none), for SoundObjectIsPlaying.
struct SoundObject;
SoundObject* SoundNarrationObject();
// True while the sound object plays (false for null).
bool SoundObjectIsPlaying(const SoundObject* object);
// Non-zero when the sound layer is not running: everything plays silent.
extern int gSoundUnavailable;  // 1 after a failed start-up, and before any start-up

// Puts this module's state back as at start-up (levels, flags, fades; masters 127, music set 1).
void SoundApiReset();
