// Fuzz target: the sound layer's readers of untrusted images, a RIFF WAVE image and a whole
// sound bank (each entry's wave image and loop points checked against the bank).
#include <cstdint>

#include "win/api/sound.h"
#include "win/compat/dsound.h"
#include "win/src/soundsys.h"
#include "win/src/winmain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* body = data;
    WAVEFORMATEX format{};
    int32_t n = WaveImageParse(&body, &format, uint32_t(size));
    if (n >= 0 && (body < data || body + n > data + size)) __builtin_trap();

    static bool started = [] {
        compat::SoundSetManualMix(true);
        gSoundOff = 0;
        return true;
    }();
    (void)started;
    if (SoundSystemInit() == S_OK) {
        SoundBankWalk(data, size, size & 1);
        SoundSystemShutdown();
    }
    return 0;
}
