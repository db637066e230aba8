// The mixer's cost per second of audio with 32 effects (eight of them with the reverb) and two
// streams playing: "realtime_fraction" is the time one second of 22050 Hz stereo output takes
// to mix, as a fraction of a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win/compat/dsound.h"

namespace {

// Makes a 16-bit 22050 Hz buffer holding a sine, starts it looping and returns it with one
// reference, which the caller must release.
IDirectSoundBuffer8* MakeLooping(IDirectSound8* ds, int channels, int frames, DWORD flags, double hz) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, WORD(channels), 22050, DWORD(22050 * channels * 2), WORD(channels * 2), 16, 0};
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), flags, DWORD(frames * channels * 2), 0, &f, {}};
    IDirectSoundBuffer* b = nullptr;
    ds->CreateSoundBuffer(&d, &b, nullptr);
    IDirectSoundBuffer8* b8 = nullptr;
    b->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b8));
    // The queried interface holds its own reference, so the buffer outlives this release.
    b->Release();
    void* p;
    DWORD n;
    b8->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    auto* s = static_cast<int16_t*>(p);
    // The lock size is in bytes, hence n / 2 samples; the peak of 6000 leaves headroom in 16 bits.
    for (DWORD i = 0; i < n / 2; ++i) s[i] = int16_t(6000 * std::sin(double(i) * hz * 6.2831853 / 22050.0));
    b8->Unlock(p, n, nullptr, 0);
    // DirectSound accepts effects only on a stopped, unlocked buffer, so this sits between Unlock
    // and Play.
    if (flags & DSBCAPS_CTRLFX) {
        DSEFFECTDESC fx{sizeof(DSEFFECTDESC), 0, GUID_DSFX_WAVES_REVERB, 0, 0};
        b8->SetFX(1, &fx, nullptr);
    }
    // In hundredths of a decibel: -6 dB, about half the amplitude.
    b8->SetVolume(-600);
    b8->Play(0, 0, DSBPLAY_LOOPING);
    return b8;
}

void BM_MixOneSecond(benchmark::State& state) {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the mixer is timed, not the speaker
    compat::SoundSetManualMix(true);
    IDirectSound8* ds = nullptr;
    const bool haveDevice = DirectSoundCreate8(nullptr, &ds, nullptr) == DS_OK;
    if (!haveDevice) {
        state.SkipWithError("no audio device (set SDL_AUDIODRIVER=dummy)");
        return;
    }
    std::vector<IDirectSoundBuffer8*> bufs;
    // Half a second each, so every effect wraps around within the mixed second.
    for (int i = 0; i < 32; ++i)
        bufs.push_back(MakeLooping(ds, 1, 11025, DSBCAPS_CTRLVOLUME | (i < 8 ? DSBCAPS_CTRLFX : 0), 200 + 20 * i));
    for (int i = 0; i < 2; ++i)
        bufs.push_back(MakeLooping(ds, 2, 110240, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY, 300 + 50 * i));
    std::vector<int16_t> out(22050 * 2);
    for (auto _ : state) {
        // Offsets count stereo frames, two samples each; 43 blocks of 512 leave a last one of 34.
        for (int at = 0; at < 22050; at += 512) compat::SoundMix(out.data() + at * 2, std::min(512, 22050 - at));
        benchmark::DoNotOptimize(out.data());
    }
    // The inverted rate is seconds per iteration, and an iteration mixes one second: 20 ms reads
    // as 0.02.
    state.counters["realtime_fraction"] = benchmark::Counter(double(state.iterations()),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto* b : bufs) b->Release();
    ds->Release();
    compat::SoundSetManualMix(false);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
