// Fuzz target: the sound layer's readers of untrusted images, a RIFF WAVE image and a whole
// sound bank (each entry's wave image and loop points checked against the bank). scripts/test.sh
// seeds its corpus with the banks mkmedia builds (media/se.bin, media/voice.bin).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "win/api/sound.h"
#include "win/compat/dsound.h"
#include "win/src/soundsys.h"
#include "win/src/winmain.h"

// The bank walk needs a started sound system: the dummy audio driver gives it one on any
// machine, whatever the environment names (a real device would only slow the run).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* body = data;
    WAVEFORMATEX format{};
    int32_t n = WaveImageParse(&body, &format, uint32_t(size));
    if (n >= 0 && (body < data || body + n > data + size)) __builtin_trap();

    // The sound system starts once for the whole run (starting it costs far more than a walk);
    // each input's slots are released again so the next input makes its own.
    // Without it only the WAVE reader would be fuzzed: that is a failure, not a quiet pass.
    static const bool started = [] {
        compat::SoundSetManualMix(true);
        gSoundOff = 0;
        if (SoundSystemInit() != S_OK) {
            std::fprintf(stderr, "fuzz_soundbank: the sound system does not start (SDL_AUDIODRIVER=%s); "
                                 "the bank walk cannot be fuzzed\n", std::getenv("SDL_AUDIODRIVER"));
            std::abort();
        }
        // The stream thread ends before the objects it waits on go with the program.
        std::atexit([] { SoundSystemShutdown(); });
        return true;
    }();
    if (started) {
        SoundBankWalk(data, size, size & 1);
        SoundSlotsRelease();
    }
    return 0;
}
