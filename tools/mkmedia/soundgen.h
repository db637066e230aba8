// Sound helpers of the data builder: synthesized samples, RIFF WAVE images, Ogg Vorbis
// encoding (libvorbisenc) and the sound-bank layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

constexpr int kSoundGenRate = 22050;

// A tone of frames sample frames: a sine at hz (with its octave at a quarter level), peak
// amplitude amp, faded in and out over fadeFrames at each end (0: no fade, for sounds that loop).
std::vector<int16_t> SynthTone(int frames, double hz, int amp, int fadeFrames, int channels = 1, double hzRight = 0);
// A RIFF WAVE image of 16-bit PCM samples (interleaved when stereo).
Bytes WaveImage(const std::vector<int16_t>& samples, int channels, int rate);
// An Ogg Vorbis file of 16-bit samples; serial is the stream's serial number (fixed, so that the
// tree is the same at every build). Empty on failure.
Bytes OggEncode(const std::vector<int16_t>& samples, int channels, int rate, int serial);

// One entry of a sound bank: name with extension (at most 12 characters) and its WAVE image.
struct BankEntry {
    std::string name;
    Bytes image;
};
// A whole bank: per entry a 16-byte head {12-byte NUL-padded name, u32 size} and the image
// padded with zeros to a multiple of 16 bytes.
Bytes BankBuild(const std::vector<BankEntry>& entries);

}  // namespace mkmedia
