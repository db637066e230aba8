/*
 * Drives sound buffers through their DirectSound interface and checks what comes out: mixed
 * samples, cursors, notifications and bytes held. The fixture switches to manual mixing, so a
 * playing buffer moves when a test calls Mix or SoundAdvance and results are exact to the frame.
 * Make fills a 16-bit buffer through Lock and Unlock and keeps its reference in made_, which
 * TearDown releases before it expects a buffer count of zero. Mixed output is interleaved stereo,
 * so frame i has its left sample at 2 * i. Cursors, lock ranges and notification offsets are in
 * bytes, two to a 16-bit mono frame.
 */
#include "win/compat/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "win/compat/winthread.h"

namespace {

// A sound object whose buffers move only when the test mixes.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        compat::SoundSetManualMix(true);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds_, nullptr), DS_OK);
    }
    void TearDown() override {
        // One reference per buffer is dropped here. A reference a test takes for itself must be
        // gone by now, or the count below is not zero.
        for (auto* b : made_) b->Release();
        ds_->Release();
        EXPECT_EQ(compat::SoundBufferCount(), 0);
        compat::SoundSetManualMix(false);
    }
    // The samples are interleaved and the size counts samples, not frames: four samples with two
    // channels make two frames in 8 bytes. The caller must not release the result, since made_
    // holds its only reference.
    IDirectSoundBuffer8* Make(const std::vector<int16_t>& samples, int channels, DWORD flags = DSBCAPS_CTRLVOLUME,
                              int rate = compat::kSoundRate) {
        WAVEFORMATEX f{WAVE_FORMAT_PCM, WORD(channels), DWORD(rate), DWORD(rate * channels * 2), WORD(channels * 2), 16, 0};
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), flags, DWORD(samples.size() * 2), 0, &f, {}};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        IDirectSoundBuffer8* b8 = nullptr;
        EXPECT_EQ(b->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b8)), DS_OK);
        // QueryInterface took a reference of its own, so dropping the first one leaves b8 keeping
        // the buffer alive.
        b->Release();
        void* p1;
        DWORD n1;
        // With the entire-buffer flag the byte count of 0 is ignored. A lock of the whole buffer
        // from offset 0 cannot wrap, so no second region is asked for and n1 covers all the
        // samples.
        EXPECT_EQ(b8->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p1, samples.data(), n1);
        b8->Unlock(p1, n1, nullptr, 0);
        made_.push_back(b8);
        return b8;
    }
    // Moves playing buffers on by this many frames as a side effect, so successive calls return
    // successive stretches of sound.
    std::vector<int16_t> Mix(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        compat::SoundMix(out.data(), frames);
        return out;
    }
    IDirectSound8* ds_ = nullptr;
    std::vector<IDirectSoundBuffer8*> made_;
};

TEST_F(Mixer, VolumeInHundredthsOfDecibelScalesSamples) {
    // The gain is 10 to the power volume / 2000: -600 gives 10^-0.3, or 0.501187, and a sample of
    // 10000 becomes about 5012. At -10000 the formula would leave 0.1 of that sample, so silence
    // fits within the tolerance of 1.
    const struct {
        LONG volume;
        double gain;
    } cases[] = {{0, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-10000, 0.0}};
    for (const auto& c : cases) {
        auto* b = Make(std::vector<int16_t>(100, 10000), 1);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        b->Play(0, 0, 0);
        auto out = Mix(50);
        EXPECT_NEAR(out[0], 10000 * c.gain, 1.0) << c.volume;
        EXPECT_EQ(out[0], out[1]) << "mono plays on both sides";
        // Half of the 100 frames are still unplayed, and the buffer lives until TearDown; left
        // running, it would add to the next case's output.
        b->Stop();
    }
    auto* b = Make(std::vector<int16_t>(4, 1), 1);
    // The accepted range is -10000 to 0; these two values lie one step outside either end.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, PlaysOnceOrLoopsAndStopsWhereTold) {
    std::vector<int16_t> s = {1, 2, 3, 4, 5};
    auto* once = Make(s, 1);
    once->Play(0, 0, 0);
    auto out = Mix(8);
    const int16_t expectOnce[] = {1, 2, 3, 4, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], expectOnce[i]) << i;
    // Starts nonzero so that the check below passes only if GetStatus really writes a 0.
    DWORD st = 1;
    once->GetStatus(&st);
    EXPECT_EQ(st, 0u) << "a buffer played once stops at its end";

    auto* loop = Make(s, 1);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    // Twelve frames cross the end of the loop twice and stop two frames into the third lap.
    out = Mix(12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[2 * i], s[size_t(i % 5)]) << i;
    loop->GetStatus(&st);
    EXPECT_EQ(st, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    DWORD play = 0;
    loop->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 4u) << "12 frames into a 5-frame loop is frame 2";
    loop->Stop();
    out = Mix(4);
    EXPECT_EQ(out[0], 0) << "a stopped buffer is silent";
    // Byte 6 is frame 3, which holds the value 4, so two frames are left to play.
    loop->SetCurrentPosition(6);
    loop->Play(0, 0, 0);
    out = Mix(2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 5);
}

TEST_F(Mixer, StereoEightBitAndHalfRateBuffers) {
    // Different values left and right show that the channels are neither swapped nor blended.
    auto* st = Make({100, -200, 300, -400}, 2);
    st->Play(0, 0, 0);
    auto out = Mix(2);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -200, 300, -400}));

    // Built by hand because Make writes 16-bit samples. With one byte per frame, the 4-byte buffer
    // holds four frames.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 4, 0, &f, {}};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p;
    DWORD n;
    b->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
    // Eight-bit samples are unsigned with silence at 0x80, and a step is worth 256 in 16 bits:
    // 0x80 + 10 comes out as 2560. Only two frames are written; the fifth output frame comes from
    // the untouched third one, which is expected to be silent.
    static_cast<uint8_t*>(p)[0] = 0x80 + 10;
    static_cast<uint8_t*>(p)[1] = 0x80 - 10;
    b->Unlock(p, n, nullptr, 0);
    b->Play(0, 0, 0);
    out = Mix(5);
    EXPECT_EQ((std::vector<int16_t>{out[0], out[2], out[4], out[6], out[8]}),
              (std::vector<int16_t>{2560, 2560, -2560, -2560, 0}))
        << "an 11025 Hz buffer gives each frame twice";
    // This buffer is not in made_, so it has to be released here, even though it is still playing.
    b->Release();
}

TEST_F(Mixer, NotificationsSignalAsTheCursorPasses) {
    auto* b = Make(std::vector<int16_t>(100, 0), 1, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY);
    IDirectSoundNotify* n = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&n)), DS_OK);
    // The events reset themselves: a wait that succeeds also clears the signal. Polling with a
    // zero timeout therefore tells whether the offset was passed since the last successful poll.
    HANDLE at49 = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE atEnd = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE onStop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The buffer is 200 bytes long, so 199 is its last byte. DSBPN_OFFSETSTOP is no position but
    // asks for a signal when the buffer stops.
    DSBPOSITIONNOTIFY pos[] = {{49, at49}, {199, atEnd}, {DSBPN_OFFSETSTOP, onStop}};
    ASSERT_EQ(n->SetNotificationPositions(3, pos), DS_OK);
    // The refused call must leave the three positions set before it in force, as the waits below
    // rely on them.
    DSBPOSITIONNOTIFY bad{200, at49};
    EXPECT_EQ(n->SetNotificationPositions(1, &bad), DSERR_INVALIDPARAM) << "an offset past the end";
    n->Release();

    b->Play(0, 0, DSBPLAY_LOOPING);
    Mix(24);  // bytes 0..47
    EXPECT_EQ(WaitForSingleObject(at49, 0), WAIT_TIMEOUT);
    Mix(1);  // bytes 48, 49
    EXPECT_EQ(WaitForSingleObject(at49, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(atEnd, 0), WAIT_TIMEOUT);
    // 125 frames have now played, 250 bytes in all. The second lap has covered bytes 0 to 49, just
    // enough to signal at49 again.
    Mix(100);  // over the end and round again to frame 25
    EXPECT_EQ(WaitForSingleObject(atEnd, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(at49, 0), WAIT_OBJECT_0) << "passed again on the second lap";
    // Wrapping round in a loop does not count as a stop; only the Stop call below signals it.
    EXPECT_EQ(WaitForSingleObject(onStop, 0), WAIT_TIMEOUT);
    b->Stop();
    EXPECT_EQ(WaitForSingleObject(onStop, 0), WAIT_OBJECT_0);
    for (HANDLE h : {at49, atEnd, onStop}) CloseHandle(h);
}

// Advancing without mixing moves every buffer as mixing does: the same cursors, the same
// notifications, the same stops, for looping and one-shot buffers at rates that do not divide
// the mixing rate, in chunks of any size.
TEST_F(Mixer, AdvancingMovesBuffersExactlyAsMixingDoes) {
    struct Case {
        int rate, frames;
        bool loop;
    } cases[] = {{compat::kSoundRate, 100, true}, {11025, 37, true}, {44100, 50, false}, {16000, 333, true}, {8000, 7, false}};
    // The sizes run from a single frame to many laps at once: 4096 frames take the 100-frame loop
    // round about 40 times. However often an offset is passed within one chunk, its event reads as
    // signalled once.
    const int chunks[] = {1, 5, 64, 333, 4096, 17, 250};
    for (const Case& c : cases) {
        // One buffer mixed through the chunks, then a twin advanced through them: after each
        // chunk, the cursor and which of the end and stop notifications fired.
        std::vector<std::vector<DWORD>> seen[2];
        for (int k = 0; k < 2; ++k) {
            auto* b = Make(std::vector<int16_t>(size_t(c.frames), 1000), 1, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY,
                           c.rate);
            IDirectSoundNotify* n = nullptr;
            ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&n)), DS_OK);
            HANDLE ev[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
            // The offset is in bytes and the buffer is 2 * frames long, so this is its halfway
            // point: byte 37 of 74 for the 37-frame case.
            DSBPOSITIONNOTIFY pos[] = {{DWORD(c.frames), ev[0]}, {DSBPN_OFFSETSTOP, ev[1]}};
            ASSERT_EQ(n->SetNotificationPositions(2, pos), DS_OK);
            n->Release();
            b->Play(0, 0, c.loop ? DSBPLAY_LOOPING : 0);
            for (int chunk : chunks) {
                if (k == 0) Mix(chunk);
                else compat::SoundAdvance(chunk);
                DWORD play = 0, status = 0;
                b->GetCurrentPosition(&play, nullptr);
                b->GetStatus(&status);
                // The waits clear both events, so a row records only what its own chunk signalled.
                seen[k].push_back({play, status, WaitForSingleObject(ev[0], 0), WaitForSingleObject(ev[1], 0)});
            }
            // Both kinds of advance move whatever is playing, so this buffer must be still before
            // its twin runs and before its event handles are closed.
            b->Stop();
            for (HANDLE h : ev) CloseHandle(h);
        }
        EXPECT_EQ(seen[0], seen[1]) << c.rate << " Hz, " << c.frames << " frames";
        if (!c.loop) {
            EXPECT_EQ(seen[1].back()[1], 0u) << "a one-shot buffer stops at its end";
        }
    }
}

TEST_F(Mixer, LockHandsOutTwoRegionsWhenTheRangeWraps) {
    auto* b = Make(std::vector<int16_t>(8, 0), 1);
    void *p1, *p2;
    DWORD n1, n2;
    // The buffer is 16 bytes long: 8 bytes from offset 12 give bytes 12 to 15 in the first region
    // and 0 to 3 in the second.
    ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    const int16_t a[2] = {7, 8}, c[2] = {1, 2};
    std::memcpy(p1, a, 4);
    std::memcpy(p2, c, 4);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // The first region holds the buffer's last two frames, so 7 and 8 are heard at the end and 1
    // and 2 at the start.
    b->Play(0, 0, 0);
    auto out = Mix(8);
    const int16_t expect[] = {1, 2, 0, 0, 0, 0, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], expect[i]) << i;
    EXPECT_EQ(b->Lock(16, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << "offset outside the buffer";
}

// A buffer keeps one copy of its sound: a lock's staging is gone once it is unlocked, and
// what was written through it is what plays.
TEST_F(Mixer, UnlockedBuffersHoldOneCopyOfTheirSound) {
    auto* b = Make(std::vector<int16_t>(4096, 3), 1);
    // The total covers all live buffers, and this is the only one: 4096 samples of two bytes.
    EXPECT_EQ(compat::SoundBytesHeld(), 8192u) << "after the whole-buffer fill";
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_GE(compat::SoundBytesHeld(), 2 * 8192u) << "a lock stages the range it hands out";
    // Only two frames are changed, yet the whole range is unlocked. Frame 2 still plays as 3
    // below, so the staging must start out with the buffer's present sound.
    const int16_t five[2] = {5, 5};
    std::memcpy(p1, five, 4);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(compat::SoundBytesHeld(), 8192u) << "after the unlock";
    b->Play(0, 0, 0);
    auto out = Mix(3);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(out[4], 3);
}

// A looping sound's buffer holds [0, end) and its loop stretch [start, end) once more; kept once,
// it plays, loops and reads back exactly as the whole copy does, and a write into the repeat
// makes it a copy again.
TEST_F(Mixer, ARepeatedStretchIsKeptOnceAndSoundsTheSame) {
    std::vector<int16_t> s;
    // No two of these 100 values are equal, so a frame fetched from the wrong place shows up as a
    // difference.
    for (int i = 0; i < 100; ++i) s.push_back(int16_t(i * 37 - 1800));
    s.insert(s.end(), s.begin() + 40, s.begin() + 100);  // 160 frames: the stretch from 40 again
    auto* whole = Make(s, 1);
    auto* kept = Make(s, 1);
    const size_t before = compat::SoundBytesHeld();
    // Offsets are in bytes: the stretch from frame 40 (byte 80) comes again at frame 100 (byte
    // 200) and runs to the end at byte 320, so 120 bytes can be dropped.
    ASSERT_TRUE(compat::SoundBufferKeepRepeatOnce(kept, 80, 200));
    EXPECT_EQ(compat::SoundBytesHeld(), before - 120) << "the repeated 60 frames are held once";
    EXPECT_FALSE(compat::SoundBufferKeepRepeatOnce(kept, 80, 200)) << "a buffer keeps one repeat";

    // Plays from wherever the cursor stands, then rewinds, so a caller may set a position first
    // and the next call starts at 0 again.
    auto heard = [&](IDirectSoundBuffer8* b, DWORD flags, int frames) {
        b->Play(0, 0, flags);
        auto out = Mix(frames);
        b->Stop();
        b->SetCurrentPosition(0);
        return out;
    };
    // The buffers hold 160 frames, so the last 40 compared must be silence.
    EXPECT_EQ(heard(kept, 0, 200), heard(whole, 0, 200)) << "once to the end";
    EXPECT_EQ(heard(kept, DSBPLAY_LOOPING, 500), heard(whole, DSBPLAY_LOOPING, 500)) << "looping over the wrap";
    // Frame 150 lies in the repeat, frames 100 to 159; ten frames remain before the end, then ten
    // of silence.
    kept->SetCurrentPosition(2 * 150);
    whole->SetCurrentPosition(2 * 150);
    EXPECT_EQ(heard(kept, 0, 20), heard(whole, 0, 20)) << "from a cursor inside the repeat";

    // Reads a range back as a lock presents it. The unlock hands the same bytes back, which counts
    // as a write even though nothing changed.
    auto locked = [&](IDirectSoundBuffer8* b, DWORD offset, DWORD bytes) {
        void *p1, *p2;
        DWORD n1, n2;
        std::vector<uint8_t> got;
        EXPECT_EQ(b->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        got.assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
        if (p2) got.insert(got.end(), static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p2) + n2);
        b->Unlock(p1, n1, p2, n2);
        return got;
    };
    const DWORD ranges[][2] = {{0, 320}, {150, 100}, {250, 140}, {300, 20}};  // whole, across, wrapping, tail
    for (const auto& r : ranges) EXPECT_EQ(locked(kept, r[0], r[1]), locked(whole, r[0], r[1])) << r[0];
    EXPECT_EQ(compat::SoundBytesHeld(), before) << "the locks wrote the repeat back as a copy";

    // A write into the repeated part plays as written; the loop stretch it repeated does not change.
    void *p1, *p2;
    DWORD n1, n2;
    // A fresh buffer is needed, since the locks above turned the earlier one back into a full
    // copy.
    auto* again = Make(s, 1);
    ASSERT_TRUE(compat::SoundBufferKeepRepeatOnce(again, 80, 200));
    // Frames 120 and 121 repeat frames 60 and 61. The loop below also checks that those two keep
    // their old values, so the write must not land in the shared stretch.
    ASSERT_EQ(again->Lock(2 * 120, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    const int16_t w[2] = {7, 7};
    std::memcpy(p1, w, 4);
    ASSERT_EQ(again->Unlock(p1, n1, p2, n2), DS_OK);
    const auto out = heard(again, 0, 160);
    std::vector<int16_t> expect = s;
    expect[120] = expect[121] = 7;
    for (int i = 0; i < 160; ++i) ASSERT_EQ(out[2 * size_t(i)], expect[size_t(i)]) << i;
}

TEST_F(Mixer, ARepeatThatIsNotOneIsRefused) {
    std::vector<int16_t> s(100, 5);
    s[70] = 6;  // frames 60..99 are not 20..59
    // The repeat runs from at to the end of the 200 bytes, and as many bytes from from must match
    // it and end by at. With 40 and 120, bytes 40 to 119 are compared with 120 to 199; with 100
    // and 120, the 80 bytes from 100 would reach into the repeat.
    const struct {
        DWORD from, at;
        const char* why;
    } cases[] = {{40, 120, "the bytes differ"},         {41, 161, "not whole frames"},
                 {100, 120, "overlaps its own copy"},    {0, 0, "nothing repeats"},
                 {0, 200, "at the end of the buffer"},  {120, 100, "from after at"}};
    for (const auto& c : cases) {
        auto* b = Make(s, 1);
        // Taken afresh for each case because buffers from earlier cases are still alive and
        // counted.
        const size_t held = compat::SoundBytesHeld();
        EXPECT_FALSE(compat::SoundBufferKeepRepeatOnce(b, c.from, c.at)) << c.why;
        EXPECT_EQ(compat::SoundBytesHeld(), held) << c.why;
    }
    // All samples are equal, so 40 and 120 describe a true repeat and playing is the only reason
    // left to refuse.
    auto* playing = Make(std::vector<int16_t>(100, 5), 1);
    playing->Play(0, 0, 0);
    EXPECT_FALSE(compat::SoundBufferKeepRepeatOnce(playing, 40, 120)) << "a playing buffer";
    EXPECT_FALSE(compat::SoundBufferKeepRepeatOnce(nullptr, 40, 120));
}

TEST_F(Mixer, ReverbAddsATailOnlyToFlaggedBuffers) {
    std::vector<int16_t> click(22050, 0);
    for (int i = 0; i < 200; ++i) click[size_t(i)] = 20000;
    auto* dry = Make(click, 1);
    // The same description is refused by the first buffer and accepted by the second; what differs
    // is the DSBCAPS_CTRLFX flag given at creation.
    DSEFFECTDESC fx{sizeof(DSEFFECTDESC), 0, GUID_DSFX_WAVES_REVERB, 0, 0};
    DWORD result = 0;
    EXPECT_EQ(dry->SetFX(1, &fx, &result), DSERR_CONTROLUNAVAIL);

    auto* wet = Make(click, 1, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFX);
    ASSERT_EQ(wet->SetFX(1, &fx, &result), DS_OK);
    IDirectSoundFXWavesReverb8* rv = nullptr;
    ASSERT_EQ(wet->GetObjectInPath(GUID_DSFX_WAVES_REVERB, 0, IID_IDirectSoundFXWavesReverb8,
                                   reinterpret_cast<void**>(&rv)),
              DS_OK);
    // Input gain and reverb mix are in decibels and the reverb time is in milliseconds: here a mix
    // of -8 dB and a one-second decay.
    DSFXWavesReverb p{0.0f, -8.0f, 1000.0f, 0.0f};
    EXPECT_EQ(rv->SetAllParameters(&p), DS_OK);
    rv->Release();

    auto energyAfterClick = [&](IDirectSoundBuffer8* b) {
        b->Play(0, 0, 0);
        auto out = Mix(11025);
        b->Stop();
        double e = 0;
        // Sums squares from frame 2000 on, long after the click ends at frame 200, so a dry buffer
        // gives exactly 0. The 1e6 asked of the wet one, spread over 18050 samples, is an average
        // level of about 7.
        for (size_t i = 2 * 2000; i < out.size(); ++i) e += double(out[i]) * out[i];
        return e;
    };
    EXPECT_EQ(energyAfterClick(dry), 0.0);
    EXPECT_GT(energyAfterClick(wet), 1e6) << "the reverberated click rings on";
}

// A reverberating buffer runs through delay lines of its own while it plays, silent at each
// start: two at once do not share them, and lines a stopped buffer left ringing start silent
// for the next.
TEST_F(Mixer, ReverbLinesAreEachPlayingBuffersOwnAndStartSilent) {
    // The click and the blip differ in time, sign and size, so sound leaking from one buffer's
    // lines into the other's would change the result.
    std::vector<int16_t> click(8000, 0), blip(8000, 0);
    for (int i = 0; i < 200; ++i) click[size_t(i)] = 20000;
    for (int i = 300; i < 340; ++i) blip[size_t(i)] = -15000;
    DSEFFECTDESC fx{sizeof(DSEFFECTDESC), 0, GUID_DSFX_WAVES_REVERB, 0, 0};
    auto wet = [&](const std::vector<int16_t>& s) {
        auto* b = Make(s, 1, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFX);
        EXPECT_EQ(b->SetFX(1, &fx, nullptr), DS_OK);
        return b;
    };
    auto* a = wet(click);
    auto* b = wet(blip);
    // Stops after 6000 of 8000 frames, before the buffer's end, and rewinds so that the next run
    // plays the same input.
    auto alone = [&](IDirectSoundBuffer8* x) {
        x->Play(0, 0, 0);
        auto out = Mix(6000);
        x->Stop();
        x->SetCurrentPosition(0);
        return out;
    };
    const auto first = alone(a);
    const auto onlyB = alone(b);
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    const auto both = Mix(6000);
    a->Stop();
    b->Stop();
    a->SetCurrentPosition(0);
    b->SetCurrentPosition(0);
    // Rounding two outputs separately and adding them can differ by 1 from rounding their sum. The
    // solo runs below repeat the same arithmetic, so they must match exactly.
    for (size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], first[i] + onlyB[i], 1) << i;
    EXPECT_EQ(alone(b), onlyB) << "b's lines start silent after a and b rang together";
    EXPECT_EQ(alone(a), first);
}

TEST_F(Mixer, BuffersAddUpAndClip) {
    auto* a = Make(std::vector<int16_t>(4, 20000), 1);
    auto* b = Make(std::vector<int16_t>(4, 20000), 1);
    auto* c = Make(std::vector<int16_t>(4, -1000), 1);
    c->Play(0, 0, 0);
    a->Play(0, 0, 0);
    // -1000 + 20000 fits in 16 bits. With b added the sum is 39000, which must be held at 32767
    // rather than wrap to a negative sample.
    auto out = Mix(1);
    EXPECT_EQ(out[0], 19000);
    b->Play(0, 0, 0);
    out = Mix(1);
    EXPECT_EQ(out[0], 32767);
}

// Stands outside the fixture, whose SetUp requires creation to succeed.
TEST(DirectSound, NoDeviceFailsCreation) {
    compat::SoundSetNoDevice(true);
    // A non-null start value, never dereferenced, proves that the failed call itself clears the
    // pointer.
    IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    // The setting outlives this test; left on, it would make creation fail in the SetUp of tests
    // run later in the same process.
    compat::SoundSetNoDevice(false);
}

}  // namespace
