// The sound layer and the game's sound API, heard through the mixer rendering into memory.
#include "win/api/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "src/media/soundtab.h"
#include "tests/testdir.h"
#include "tests/testdata.h"
#include "tests/wavedata.h"
#include "win/compat/dsound.h"
#include "win/compat/windows.h"
#include "win/compat/winthread.h"
#include "win/src/soundsys.h"
#include "win/src/winmain.h"

namespace {

using Samples = std::vector<int16_t>;

// Waits (without a deadline that a slow machine could miss) until cond holds; fails after 20 s.
template <typename Cond>
bool Eventually(Cond cond) {
    // Each sleep lasts at least 1 ms, so the 20000 rounds take 20 s or longer; a loaded machine
    // stretches the limit instead of missing it.
    for (int i = 0; i < 20000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return cond();
}

// Volumes are in hundredths of a decibel, from -10000 (silent) to 0 (full). The 1 returned for a
// missing object or an empty buffer list lies outside that range, so it cannot match an expected
// volume by accident.
LONG VolumeOf(const SoundObject* so) {
    LONG v = 1;
    if (so && !so->buffers.empty()) so->buffers[0]->GetVolume(&v);
    return v;
}
LONG SlotVolume(int row) { return VolumeOf(SoundSlotObject(row)); }
// The row number indexes both kSoundTable and the slots, so the result can go straight to
// SoundSlotObject or SlotVolume.
int RowOf(uint32_t id) { return SoundRowFind(id, 0, SOUND_ROW_COUNT); }

// The samples of a bank entry, read from the bank file the data builder made.
Samples BankSamples(const char* bank, const char* name) {
    static std::map<std::string, std::vector<uint8_t>> banks;  // each bank file read once
    // fresh is true for the first request of a bank. A file that cannot be opened leaves an empty
    // vector in the map, so later calls for it return no samples either and do not try again.
    auto [it, fresh] = banks.try_emplace(bank);
    std::vector<uint8_t>& b = it->second;
    // The path is relative: the first call for a bank must run while the current folder is the
    // build folder, as SetUp of the fixture arranges.
    if (FILE* f = fresh ? std::fopen((std::string("media/") + bank).c_str(), "rb") : nullptr) {
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
        std::fclose(f);
    }
    // An entry is a 12-byte name, a 4-byte little-endian length and the WAV image, padded to a
    // multiple of 16 bytes. The loop condition keeps the 16-byte entry header inside the file.
    for (size_t at = 0; at + 16 <= b.size();) {
        const uint32_t len = uint32_t(b[at + 12] | b[at + 13] << 8 | b[at + 14] << 16 | b[at + 15] << 24);
        // strnlen stops at 12 because a name that fills its field has no terminating zero.
        if (std::string(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), 12)) ==
            std::string(name) + ".wav") {
            const uint8_t* img = &b[at + 16];
            WAVEFORMATEX fmt{};
            // The parser moves img to the first sample and returns the length of the data in
            // bytes. A result of -1 divides to 0, so an image it refuses gives an empty list.
            const int32_t n = WaveImageParse(&img, &fmt, len);
            Samples s(size_t(n / 2));
            for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(img[2 * i] | img[2 * i + 1] << 8);
            return s;
        }
        // Steps over the entry header and the padded image: a length of 100 rounds up to 112, so
        // the next entry starts 128 bytes further on.
        at += 16 + ((len + 15) & ~15u);
    }
    return {};
}

// The sound layer started with the mixer moved only by the test, in the build folder (where
// the media tree is) or in a fresh folder.
class Sound : public ::testing::Test {
protected:
    // The folder is changed first because the media paths are relative, and manual mixing is
    // switched on before the sound system starts, so no sound advances except through Mix.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(VK_BUILD_DIR);
        compat::SoundSetManualMix(true);
        gSoundOff = 0;
        SoundApiReset();
        ASSERT_EQ(SoundSystemInit(), S_OK);
    }
    // The buffer count is read after the shutdown and before the mixer goes back to running by
    // itself. The old folder is restored last, so tests outside this fixture see the folder they
    // started in.
    void TearDown() override {
        SoundSystemShutdown();
        EXPECT_EQ(compat::SoundBufferCount(), 0) << "shutdown releases every buffer";
        compat::SoundSetManualMix(false);
        std::filesystem::current_path(old_);
    }
    // Output is stereo: a frame is two samples, the left one at 2 * i and the right one at 2 * i +
    // 1.
    static Samples Mix(int frames) {
        Samples out(size_t(frames) * 2);
        compat::SoundMix(out.data(), frames);
        return out;
    }
    std::filesystem::path old_;
};

TEST(SoundLevels, AttenuationOfLevels) {
    // The values follow 2000 * log10(level / 127) with the fraction dropped: level 64 gives
    // -595.2, so -595, and level 126 gives -6.9, so -6. Levels of 0 and below are silent, and
    // levels above 127 count as 127.
    const int cases[][2] = {{0, -10000}, {-3, -10000}, {127, 0}, {300, 0}, {126, -6}, {64, -595}, {10, -2207}, {1, -4207}};
    for (const auto& c : cases) EXPECT_EQ(SoundAttenuation(c[0]), c[1]) << c[0];
}

TEST(SoundTables, RowsLoopsNamesAndNarration) {
    // Strictly rising ids also rule out duplicates, so an id belongs to one row at most.
    for (int r = 1; r < SOUND_ROW_COUNT; ++r) EXPECT_LT(kSoundTable[r - 1].id, kSoundTable[r].id) << r;
    EXPECT_EQ(kSoundTable[SoundFirstVoiceRowOf() - 1].id, 0x80Fu);
    int loops = 0;
    // A row with id 0 ends the loop table. The ids before it must exist in the sound table, or a
    // loop would belong to no slot.
    for (const SoundLoopRow* l = kSoundLoopTable; l->id; ++l, ++loops) EXPECT_GE(RowOf(l->id), 0) << l->id;
    EXPECT_EQ(loops, 29);
    EXPECT_STREQ(SoundEffectNames[0].name, "COIN");
    EXPECT_EQ(SoundEffectNames[3].id, 0x1043u);
    EXPECT_EQ(SoundEffectNames[135].name, nullptr);
    // The mask drops bits 5 to 7 and the kind bits from 12 up, leaving the id of the row: 0x1043
    // becomes 0x003.
    for (int i = 0; i < 135; ++i) EXPECT_GE(SoundRowFind(SoundEffectNames[i].id & 0xF1F, 0, 136), 0) << i;

    char path[64];
    const struct {
        int index;
        const char* path;
    } narr[] = {{0, "media\\na\\te\\te0101.ogg"},          {325, "media\\na\\te\\te_E05b.ogg"},
                {368, "media\\na\\tenv\\tenv0101.ogg"},    {2528, "media\\na\\tenv\\tenv_E01.ogg"},
                {2743, "media\\na\\tnbk\\tnbk_E04.ogg"}, {2744, "media\\na\\end"}};
    for (const auto& n : narr) {
        ASSERT_TRUE(SoundNarrationPath(n.index, path, sizeof path));
        EXPECT_STREQ(path, n.path) << n.index;
    }
    // The count itself is the first index past the end and must be refused.
    EXPECT_FALSE(SoundNarrationPath(SOUND_NARRATION_COUNT, path, sizeof path));
}

TEST_F(Sound, BankLoadFillsEverySlotWithItsOwnSound) {
    SoundBankLoad();
    for (int r = 0; r < SOUND_ROW_COUNT; ++r) EXPECT_NE(SoundSlotObject(r), nullptr) << kSoundTable[r].name;
    EXPECT_EQ(SoundLoopCount(), 29);
    // A loop slot holds [0, end) and [start, end) once more.
    EXPECT_EQ(SoundSlotObject(RowOf(0x203))->bufferBytes, 45632u * 2);
    EXPECT_NE(BankSamples("se.bin", "a01"), BankSamples("se.bin", "a02"));
    // In memory each slot is its samples once: a loop slot's repeated stretch is not a second copy.
    size_t expect = 0;
    // Adds up what the slots should hold in memory, to compare with the mixer's own total. Samples
    // are 16 bits, hence the factor 2.
    for (int r = 0; r < SOUND_ROW_COUNT; ++r) {
        // The sound named "exp" comes from the effects bank even where its row lies among the
        // voices.
        const bool effects = r < SoundFirstVoiceRow() || std::strcmp(kSoundTable[r].name, "exp") == 0;
        size_t bytes = BankSamples(effects ? "se.bin" : "voice.bin", kSoundTable[r].name).size() * 2;
        // A loop row keeps its samples up to the loop end; what the bank has after that point is
        // not counted.
        for (const SoundLoopRow* l = kSoundLoopTable; l->id; ++l)
            if (l->id == kSoundTable[r].id) bytes = size_t(l->end) * 2;
        expect += bytes;
    }
    EXPECT_EQ(compat::SoundBytesHeld(), expect);
}

TEST_F(Sound, EffectsAndVoicesPlayAtTheirVolumes) {
    SoundBankLoad();
    // By the attenuation formula a master of 64 takes off 595 and a master of 10 takes off 2207.
    // The expected volumes below are the row's own volume plus that of the master for its kind.
    gSoundSeMaster = 64;
    gSoundVoiceMaster = 10;
    const struct {
        uint32_t id;
        int row;
        LONG volume;
    } cases[] = {
        {0x1042, 2, -300},                 // system effect: the master is not applied
        {0x0002, 2, -300 - 595},           // the same row as a plain effect
        {0x0100, RowOf(0x100), -1300 - 595},
        {0x01A0, RowOf(0x100), -1300 - 595},  // bit 5 ignored, bit 7 loops
        {0x12500, RowOf(0x12500), -2207 - 200},
        {0x12B00, RowOf(0x12A00), -595 - 100},  // played as the explosion row
    };
    for (const auto& c : cases) {
        // Without the stop, a voice left sounding by one case could make the next voice be
        // refused, since some voices do not start beside another.
        SoundStopAll();
        EXPECT_GE(SoundPlay(c.id), 0) << std::hex << c.id;
        EXPECT_EQ(SlotVolume(c.row), c.volume) << std::hex << c.id;
        EXPECT_TRUE(SoundSlotPlaying(c.row)) << std::hex << c.id;
    }
    // SoundPlay answers 0 for an effect and 0x20000 for a voice; -1 means nothing was started.
    EXPECT_EQ(SoundPlay(0x0105), 0);
    EXPECT_EQ(SoundPlay(0x12F00), int(0x20000));
    EXPECT_EQ(SoundPlay(0x0999), -1) << "no such row";
    EXPECT_EQ(SoundPlay(0x30000), -1) << "no such kind";
    // Narration ids begin at 0x20000, so adding the count gives the first id past the last piece.
    EXPECT_EQ(SoundPlay(0x20000 + SOUND_NARRATION_COUNT), -1);

    // Heard through the mixer: effect 0x100 (a01, -12 dB) at master 127 plays at -1300.
    for (int r = 0; r < SOUND_ROW_COUNT; ++r) SoundSlotStop(r);  // system rows too
    // Master 127 takes nothing off, which leaves the row's own -1300.
    gSoundSeMaster = 127;
    SoundPlay(0x100);
    const Samples a01 = BankSamples("se.bin", "a01");
    ASSERT_GT(a01.size(), 1000u);
    const Samples out = Mix(1000);
    // Hundredths of a decibel become a factor: -1300 gives 10^-0.65, about 0.224, so a sample of
    // 1000 is heard as about 224. The tolerance of 1 below covers rounding.
    const double gain = std::pow(10.0, -1300 / 2000.0);
    for (size_t i = 0; i < 1000; ++i) ASSERT_NEAR(out[2 * i], a01[i] * gain, 1.0) << i;
    SoundStop(0x100);
    for (int16_t v : Mix(200)) ASSERT_EQ(v, 0) << "a stopped slot is silent";
}

TEST_F(Sound, MuteRefusesSilencesAndRestores) {
    SoundBankLoad();
    SoundPlay(0x1040);  // sys01, a system effect
    SoundPlay(0x0300);  // c01, a plain effect
    SoundMute(1);
    EXPECT_EQ(SlotVolume(0), -100) << "a system effect keeps its volume";
    EXPECT_EQ(SlotVolume(RowOf(0x300)), -10000);
    EXPECT_EQ(SoundPlay(0x0105), -1) << "a one-shot effect outside group 0 is refused";
    EXPECT_EQ(SoundPlay(0x0005), 0);
    EXPECT_EQ(SlotVolume(5), -700) << "group 0 plays at its normal volume";
    // 0x0185 is effect 0x105 with the loop bit 0x80. One-shots may be dropped while muted, but a
    // refused loop would still be missing after the unmute, so it has to run without being heard.
    EXPECT_EQ(SoundPlay(0x0185), 0);
    EXPECT_EQ(SlotVolume(RowOf(0x105)), -10000) << "a looping request runs silently";
    EXPECT_TRUE(SoundSlotPlaying(RowOf(0x105)));
    SoundPlay(0x12200);
    EXPECT_EQ(SlotVolume(RowOf(0x12200)), -10000);
    // What the mute silenced must return at its own volume with no new SoundPlay, the loop started
    // during the mute included.
    SoundUnmuteAll();
    EXPECT_EQ(SlotVolume(RowOf(0x300)), -100);
    EXPECT_EQ(SlotVolume(RowOf(0x105)), -1300);
    EXPECT_EQ(SlotVolume(RowOf(0x12200)), -200);
    SoundStopAll();
    EXPECT_TRUE(SoundSlotPlaying(0)) << "SoundStopAll leaves a system effect sounding";
    EXPECT_FALSE(SoundSlotPlaying(RowOf(0x300)));
    EXPECT_FALSE(SoundSlotPlaying(RowOf(0x12200)));
}

TEST_F(Sound, VoicesAreExclusiveBelowTheWordRows) {
    SoundBankLoad();
    EXPECT_EQ(SoundPlay(0x12200), int(0x20000));
    EXPECT_EQ(SoundVoicePlaying(), 1);
    EXPECT_EQ(SoundPlay(0x12300), -1) << "one exclusive voice at a time";
    EXPECT_EQ(SoundPlay(0x12F00), int(0x20000)) << "word rows play alongside";
    EXPECT_EQ(SoundPlay(0x12B00), int(0x20000)) << "the explosion is not exclusive";
    // Voices share the answer 0x20000, whichever row was asked for, and that value is also what
    // stops the exclusive voice and lets the next one start.
    SoundStop(0x20000);
    EXPECT_EQ(SoundVoicePlaying(), 0);
    EXPECT_EQ(SoundPlay(0x12300), int(0x20000));
}

TEST_F(Sound, LoopingRowsLoopAtTheirLoopPoints) {
    SoundBankLoad();
    for (uint32_t id : {0x203u, 0x201u}) {
        const int row = RowOf(id);
        // The search has no end check: the ids above must be in the loop table.
        const SoundLoopRow* loop = kSoundLoopTable;
        while (loop->id != id) ++loop;
        const Samples data = BankSamples("se.bin", kSoundTable[row].name);
        ASSERT_GE(data.size(), size_t(loop->end));
        // The jump counter runs on from loop to loop, so the test counts from its value before the
        // sound starts.
        const uint32_t jumps0 = SoundLoopJumps();
        SoundPlay(id | 0x80);
        // The gain is read back from the slot, so the comparison holds whatever the row's volume
        // is.
        const double gain = std::pow(10.0, SlotVolume(row) / 2000.0);
        // Mix up to each loop end, let the loop-point thread move the cursor back, go on.
        int p = 0;  // where the slot should be in its sound
        uint32_t expectJumps = jumps0;
        size_t heard = 0;
        // The first pass hears the sound from 0 to the loop end and later passes at most as much,
        // so hearing three times that length needs two jumps or more.
        while (heard < size_t(loop->end) * 3) {
            // Blocks are cut at the loop end, so the cursor stands exactly there when the jump is
            // awaited. With an end at 10000 the first pass would mix 4000, 4000 and 2000 frames.
            const int n = std::min(4000, loop->end - p);
            if (n == 0) {
                ++expectJumps;
                // Nothing is mixed while waiting, so the next block starts at the loop start.
                // Mixing on at once would run past the end before the cursor moves.
                ASSERT_TRUE(Eventually([&] { return SoundLoopJumps() == expectJumps; }));
                p = loop->start;
                continue;
            }
            const Samples out = Mix(n);
            for (int i = 0; i < n; ++i) ASSERT_NEAR(out[2 * size_t(i)], data[size_t(p + i)] * gain, 1.0) << heard + i;
            p += n;
            heard += size_t(n);
        }
        SoundStop(id);
        EXPECT_FALSE(SoundSlotPlaying(row));
    }
}

TEST_F(Sound, ALoopJumpThatComesLateRepeatsNothing) {
    SoundBankLoad();
    const uint32_t id = 0x30C;  // loop 78..8996
    const int row = RowOf(id);
    const Samples data = BankSamples("se.bin", kSoundTable[row].name);
    const uint32_t jumps0 = SoundLoopJumps();
    SoundPlay(id | 0x80);
    const double gain = std::pow(10.0, SlotVolume(row) / 2000.0);
    // The mixer runs 1000 frames past the loop end before the loop-point thread moves the cursor.
    Samples out = Mix(8996 + 1000);
    // The second mix may begin after the jump is done; otherwise it would not show whether the
    // cursor landed in the right place.
    ASSERT_TRUE(Eventually([&] { return SoundLoopJumps() == jumps0 + 1; }));
    const Samples more = Mix(2000);
    out.insert(out.end(), more.begin(), more.end());
    for (size_t i = 0; i < out.size() / 2; ++i) {
        // Frame 8996 must sound like sample 78 and frame 9995 like sample 1077. The late jump must
        // therefore continue with sample 1078 at frame 9996, keeping the 1000 frames already
        // heard, where a plain return to 78 would repeat them.
        const size_t at = i < 8996 ? i : 78 + (i - 8996);
        ASSERT_NEAR(out[2 * i], data[at] * gain, 1.0) << i;
    }
}

TEST_F(Sound, FadesTakeTheirNumberOfFrames) {
    BgmOpen(3);
    BgmSetLevel(127);
    BgmPlay();
    ASSERT_NE(StreamSoundObject(0), nullptr);
    EXPECT_EQ(VolumeOf(StreamSoundObject(0)), -400);
    // Durations are in milliseconds at 30 steps a second: 2000 makes 60 steps and 500, used
    // further down, makes 15.
    BgmFade(2000, 0);  // 60 steps
    // After 59 of the 60 steps the stored level still has its old value, since it changes when the
    // fade completes, while the buffer's volume is already on its way down.
    for (int i = 0; i < 59; ++i) SoundUpdateFades();
    EXPECT_EQ(gSoundBgmLevel, 127);
    EXPECT_GT(VolumeOf(StreamSoundObject(0)), -10000);
    SoundUpdateFades();
    EXPECT_EQ(gSoundBgmLevel, 0);
    EXPECT_EQ(VolumeOf(StreamSoundObject(0)), -10000);
    // A fade of duration 0 takes effect at once, without SoundUpdateFades, and must leave the same
    // level as BgmSetLevel does.
    BgmFade(0, 64);
    const int viaFade = gSoundBgmLevel;
    BgmSetLevel(64);
    EXPECT_EQ(gSoundBgmLevel, viaFade);

    SoundBankLoad();
    SoundPlay(0x100);
    SoundSetSeVolume(0x100, 127, 500);  // 15 steps from the fade's own level 0
    SoundUpdateFades();
    EXPECT_EQ(SlotVolume(RowOf(0x100)), -10000) << "the first step plays the fade's start level 0";
    // With the step before and the one after, these 13 make the 15 of the fade: the 14th must
    // still be short of the target and the 15th must reach it.
    for (int i = 0; i < 13; ++i) SoundUpdateFades();
    EXPECT_NE(SlotVolume(RowOf(0x100)), -1300);
    SoundUpdateFades();
    EXPECT_EQ(SlotVolume(RowOf(0x100)), -1300);
    SoundSetSeVolume(0x100, 64, 0);
    EXPECT_EQ(SlotVolume(RowOf(0x100)), -1300 - 595);
}

TEST_F(Sound, MusicSetsAndTheOggFallbackChooseTheFile) {
    const struct {
        int set, n;
        WaveReader::Source source;
    } cases[] = {
        {1, 5, WaveReader::FILE_RIFF},  // "%02d.wav"
        {0, 5, WaveReader::OGG},        // no "qz2bgm05.wav": "qz2bgm05.ogg"
        {1, 31, WaveReader::OGG},       // music 31 always from the first form
    };
    for (const auto& c : cases) {
        gSoundBgmSet = c.set;
        // The reader is chosen when the file is opened, so nothing needs to be played to see it. A
        // new open also replaces the stream of the case before.
        BgmOpen(c.n);
        ASSERT_NE(StreamSoundObject(0), nullptr) << c.set << " " << c.n;
        EXPECT_EQ(StreamSoundObject(0)->reader->source, c.source) << c.set << " " << c.n;
    }
    BgmOpen(77);
    EXPECT_EQ(StreamSoundObject(0), nullptr) << "neither file: the channel stays empty";
    BgmPlay();  // does nothing
    EXPECT_EQ(StreamPlay(0, 0, 1), -1);
    EXPECT_EQ(StreamStop(0), 0) << "an empty channel stops at once";
}

TEST_F(Sound, StreamRefillsWithoutGapOrRepeat) {
    TestDir dir;
    const int frames = 200000;  // longer than the 5-second ring
    const Samples src = wavedata::Ramp(frames, 2);
    TestDir::Write("m.wav", wavedata::Wave16(src, 2));
    ASSERT_EQ(StreamOpen(0, "m.wav"), 0);
    StreamSound* s = StreamSoundObject(0);
    ASSERT_NE(s, nullptr);
    // At 4 bytes a stereo frame a block of 27560 bytes is 6890 frames, and the ring of 440960
    // bytes holds 16 such blocks, just under 5 seconds at 22050 Hz.
    EXPECT_EQ(s->notifySize, 27560u);
    EXPECT_EQ(s->bufferBytes, 440960u);
    ASSERT_EQ(StreamPlay(0, 0, 1), 0);
    const int block = int(s->notifySize / 4);
    // 48 blocks are 330720 frames, so the source of 200000 wraps once, in block 29 at frame 190,
    // in the middle of a block rather than on its edge.
    for (int k = 0; k < 48; ++k) {  // three rings, the source wrapping once
        const Samples out = Mix(block);
        for (int i = 0; i < block; ++i) {
            const size_t at = size_t(k * block + i) % size_t(frames);
            ASSERT_EQ(out[2 * size_t(i)], src[2 * at]) << "block " << k << " frame " << i;
            ASSERT_EQ(out[2 * size_t(i) + 1], src[2 * at + 1]) << "block " << k << " frame " << i;
        }
        // Waiting for one refill per block keeps the stream thread in step. If the mixer ran
        // ahead, it could play a part of the ring that still holds old data.
        ASSERT_TRUE(Eventually([&] { return SoundStreamRefills(0) == uint32_t(k + 1); })) << k;
    }
    EXPECT_EQ(StreamStop(0), 0);
    EXPECT_FALSE(SoundObjectIsPlaying(s));
    EXPECT_EQ(s->totalPlayed, 0u) << "rewound";
}

TEST_F(Sound, ShutdownWhileStreamsRefillReleasesAfterTheThreadsEnd) {
    BgmOpen(4);
    BgmSetLevel(127);
    BgmPlay();
    // A narration streams on channel 1 beside the music on channel 0, so both channels are in use
    // at the shutdown.
    SoundPlay(0x20000 + 400);
    // The blocks are mixed without waiting for the refills they ask for, unlike in the other
    // stream tests.
    for (int k = 0; k < 6; ++k) Mix(7000);  // notifications pending on both channels
    // TearDown shuts down at once; the sanitizer build catches a stream released under a refill.
}

TEST_F(Sound, StreamStopGivesUpWhenTheStreamThreadDoesNotAnswer) {
    BgmOpen(4);
    BgmPlay();
    StreamSound* s = StreamSoundObject(0);
    ASSERT_NE(s, nullptr);
    Mix(100);
    // The stream thread ends early: nobody is left to acknowledge.
    ASSERT_TRUE(PostThreadMessageA(SoundStreamThreadId(), WM_QUIT, 0, 0));
    // Posting fails once the thread's message queue is gone. StreamStop has to come after that, or
    // the thread might still answer it and the timeout would not be tested.
    ASSERT_TRUE(Eventually([] { return !PostThreadMessageA(SoundStreamThreadId(), WM_NULL, 0, 0); }));
    EXPECT_EQ(StreamStop(0), -2) << "a bounded wait, not a hang";
    EXPECT_FALSE(SoundObjectIsPlaying(s)) << "the buffer is stopped all the same";
    EXPECT_EQ(StreamOpen(0, "media\\bgm\\05.wav"), -1) << "a stream that may still be in use is not replaced";
    // The pointer taken at the start must still be the channel's stream, as the refused open may
    // neither free nor exchange it.
    EXPECT_EQ(StreamSoundObject(0), s);
    EXPECT_EQ(StreamPlay(0, 0, 1), -1) << "nor filled and played again while a refill of it may run";
    EXPECT_FALSE(SoundObjectIsPlaying(s));
}

TEST_F(Sound, NarrationStopsByItselfAfterItsData) {
    ASSERT_EQ(SoundPlay(0x20000), int(0x20000));  // "te0101"
    SoundObject* n = SoundNarrationObject();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(SoundObjectIsPlaying(n));
    // Narration is 16-bit mono, so a frame is 2 bytes here and in the block size below.
    const uint32_t dataFrames = n->reader->dataSize / 2;
    const int block = int(StreamSoundObject(1)->notifySize / 2);
    Samples all;
    // The loop ends when the piece stops by itself; the limit of 4 blocks keeps a piece that does
    // not stop from hanging the test.
    for (int k = 0; k < 4 && SoundObjectIsPlaying(n); ++k) {
        const Samples out = Mix(block);
        all.insert(all.end(), out.begin(), out.end());
        ASSERT_TRUE(Eventually([&] { return SoundStreamRefills(1) == uint32_t(k + 1); }));
    }
    EXPECT_FALSE(SoundObjectIsPlaying(n)) << "the piece ended";
    // Fewer than 4 blocks of output show that the stop ended the loop and not its limit.
    EXPECT_LT(all.size() / 2, size_t(4 * block));
    double early = 0, late = 0;
    // Splits the loudness of the left channel at the last frame of data: what comes after it must
    // be exact silence, not old contents of the ring.
    for (size_t i = 0; i < all.size() / 2; ++i) (i < dataFrames ? early : late) += std::abs(all[2 * i]);
    EXPECT_GT(early, 0.0);
    EXPECT_EQ(late, 0.0) << "padded with silence";
}

TEST_F(Sound, MalformedBankEntriesAreSkipped) {
    const auto wave = wavedata::Wave16(Samples(64, 100), 1);
    // Builds a bank entry in the layout BankSamples reads. sizeOverride writes a different length
    // into the entry while the image bytes stay as they are; names must fit into 12 characters.
    auto entry = [](const char* name, const std::vector<uint8_t>& img, int32_t sizeOverride = -1) {
        std::vector<uint8_t> b(12, 0);
        std::memcpy(b.data(), name, std::strlen(name));
        wavedata::Put32(b, sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(img.size()));
        b.insert(b.end(), img.begin(), img.end());
        while (b.size() % 16) b.push_back(0);
        return b;
    };
    auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> b;
        for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    // Overwrites a 32-bit little-endian field of the good image: offset 40 is the length of the
    // data chunk and offset 16 that of the format chunk.
    auto patched = [&](size_t at, uint32_t v) {
        auto b = wave;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bank;
        int made;
    } cases[] = {
        {"good entries", cat({entry("a01.wav", wave), entry("a02.wav", wave)}), 2},
        {"size past the end", cat({entry("a01.wav", wave), entry("a02.wav", wave, 100000)}), 1},
        {"no row of that name", cat({entry("zz9.wav", wave), entry("a02.wav", wave)}), 1},
        {"chunk past the image", cat({entry("a01.wav", patched(40, 5000)), entry("a02.wav", wave)}), 1},
        {"not RIFF", cat({entry("a01.wav", std::vector<uint8_t>(40, 'x')), entry("a02.wav", wave)}), 1},
        {"image cut short", cat({entry("a01.wav", std::vector<uint8_t>(wave.begin(), wave.begin() + 30))}), 0},
        {"fmt too short", cat({entry("a01.wav", patched(16, 8))}), 0},
        {"trailing bytes", cat({entry("a01.wav", wave), std::vector<uint8_t>(10, 0)}), 1},
        {"empty bank", {}, 0},
        {"loop end past the data", cat({entry("b02.wav", wave)}), 1},  // last: checked below
    };
    // Each case needs empty slots, because a slot that is already filled refuses a second sound
    // and would lower the count. The last case is not shut down here, so its slots can be looked
    // at after the loop.
    for (const auto& c : cases) {
        SoundSystemShutdown();
        ASSERT_EQ(SoundSystemInit(), S_OK);
        EXPECT_EQ(SoundBankWalk(c.bank.data(), c.bank.size(), 0), c.made) << c.name;
    }
    EXPECT_EQ(SoundLoopCount(), 0) << "the short loop row got no loop event";
    // The slot itself is made all the same: 64 samples are too few for the loop, not for the
    // sound.
    EXPECT_NE(SoundSlotObject(RowOf(0x201)), nullptr);
}

// Slots can be released and made again while the system runs, until the loop-point thread
// (which waits on their loop events) has started.
TEST_F(Sound, SlotsAreReleasedAndMadeAgainBeforeTheLoopThreadRuns) {
    const testdata::Bytes bank = testdata::ReadWholeFile("media/se.bin");
    ASSERT_FALSE(bank.empty());
    const int buffers = compat::SoundBufferCount();  // the streams' own
    const int made = SoundBankWalk(bank.data(), bank.size(), 0);
    ASSERT_GT(made, 0);
    const int loops = SoundLoopCount();
    EXPECT_GT(loops, 0);
    EXPECT_TRUE(SoundSlotsRelease());
    EXPECT_EQ(SoundLoopCount(), 0);
    // Back to the streams' own buffers: a higher count would mean that a slot's buffer outlived
    // the release.
    EXPECT_EQ(compat::SoundBufferCount(), buffers);
    for (int r = 0; r < SOUND_ROW_COUNT; ++r) EXPECT_EQ(SoundSlotObject(r), nullptr) << r;
    // The second walk must make as many slots as the first, which it could not do if a slot had
    // stayed filled.
    EXPECT_EQ(SoundBankWalk(bank.data(), bank.size(), 0), made);
    EXPECT_EQ(SoundLoopCount(), loops);
    SoundLoopThreadStart();
    // Once the loop-point thread waits on the loop events, the release must refuse and leave the
    // slots as they are.
    EXPECT_FALSE(SoundSlotsRelease());
    EXPECT_NE(SoundSlotObject(RowOf(0x201)), nullptr);
}

TEST_F(Sound, WaveImagesAreParsedWithinTheirBounds) {
    const auto good = wavedata::Wave16(Samples{1, 2, 3}, 1, 22050, {7, 7});
    const uint8_t* p = good.data();
    WAVEFORMATEX f{};
    EXPECT_EQ(WaveImageParse(&p, &f, uint32_t(good.size())), 6);
    // The pointer must end at the three samples, the last 6 bytes of the image.
    EXPECT_EQ(p, good.data() + good.size() - 6);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    // The cuts fall at different depths of the image; the last one leaves the sample data a single
    // byte short, which must be refused as well.
    for (uint32_t cut : {0u, 11u, 20u, 40u, uint32_t(good.size() - 1)}) {
        p = good.data();
        EXPECT_EQ(WaveImageParse(&p, &f, cut), -1) << cut;
    }
    EXPECT_EQ(SoundSlotCreate(300, good.data(), uint32_t(good.size()), -1, -1, 0), -1);
    // The first create fills slot 7, so the same call again must answer -2 instead of replacing
    // the sound.
    EXPECT_EQ(SoundSlotCreate(7, good.data(), uint32_t(good.size()), -1, -1, 1), 0);
    EXPECT_EQ(SoundSlotCreate(7, good.data(), uint32_t(good.size()), -1, -1, 0), -2);
    EXPECT_EQ(SoundSlotPlay(0, 8, 0), -2);
    EXPECT_EQ(SoundSlotStop(-1), -1);
}

TEST_F(Sound, MalformedMusicFilesLeaveTheChannelEmpty) {
    TestDir dir;
    // Changes a 16-bit field of the WAV header: the format tag at 20, the channel count at 22 or
    // the bits per sample at 34.
    auto patched16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    const auto good = wavedata::Wave16(Samples(2000, 5), 2);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int result;
        bool stream;
    } cases[] = {
        {"good", good, 0, true},
        {"not RIFF", std::vector<uint8_t>(100, 'R'), -1, false},
        {"three channels", patched16(good, 22, 3), -1, false},
        {"24-bit", patched16(good, 34, 24), -1, false},
        {"compressed format", patched16(good, 20, 2), -1, false},
        {"data past the end", std::vector<uint8_t>(good.begin(), good.end() - 100), -1, false},
        {"no samples", wavedata::Wave16({}, 2), 0, false},
        {"not Ogg", good, -1, false},  // written as .ogg below
    };
    // The cases share channel 1, and the good file comes first, so the refused open after it must
    // also remove the stream that was there. A file without samples opens with result 0 and still
    // leaves no stream.
    for (const auto& c : cases) {
        // The bytes are those of the good WAV file; the ending alone sends them to the Ogg
        // decoder, which must refuse them.
        const std::string path = std::string(c.name) == "not Ogg" ? "x.ogg" : "x.wav";
        TestDir::Write(path, c.bytes);
        EXPECT_EQ(StreamOpen(1, path.c_str()), c.result) << c.name;
        EXPECT_EQ(StreamSoundObject(1) != nullptr, c.stream) << c.name;
    }
}

TEST(SoundStartup, NoDeviceOrNoDecoderRunsSilent) {
    for (int kind = 0; kind < 2; ++kind) {
        compat::SoundSetManualMix(true);
        if (kind == 0) compat::SoundSetNoDevice(true);
        else SoundSetDecoderLibrary("libno-such-decoder.so.3");
        gSoundOff = 0;
        SoundApiReset();
        // The message box counter runs on through the program, so the test looks for one more than
        // before.
        const int boxes = compat::MessageBoxCount();
        EXPECT_EQ(SoundSystemInit(), E_FAIL);
        EXPECT_EQ(compat::MessageBoxCount(), boxes + 1);
        EXPECT_STREQ(compat::LastMessageBoxText(), "Error initializing DirectSound.");
        EXPECT_STREQ(compat::LastMessageBoxCaption(), "DirectSound");
        EXPECT_EQ(gSoundUnavailable, 1);
        // After the failed start the game goes on calling the sound functions, so these calls must
        // return without a device or a decoder behind them.
        SoundBankLoad();
        EXPECT_EQ(SoundPlay(0x100), -1);
        BgmOpen(3);
        BgmPlay();
        SoundUpdateFades();
        EXPECT_EQ(StreamStop(0), -1);
        EXPECT_EQ(SoundSlotCreate(3, nullptr, 0, -1, -1, 0), 0);
        SoundSystemShutdown();
        EXPECT_EQ(compat::SoundBufferCount(), 0);
        // These switches are global and outlive the test; left set, they would make the next start
        // of the sound system fail too.
        compat::SoundSetNoDevice(false);
        SoundSetDecoderLibrary(nullptr);
        compat::SoundSetManualMix(false);
    }
}

TEST(SoundStartup, NoSoundOptionSkipsEverything) {
    gSoundOff = 1;
    SoundApiReset();
    // The sound system is not started in this test: the calls below must be harmless on the option
    // alone.
    EXPECT_EQ(SoundOff(), 1);
    EXPECT_EQ(SoundPlay(0x1040), -1);
    SoundBankLoad();
    SoundStopAll();
    BgmFade(100, 3);
    // The option is global, so it is cleared for the tests that run after this one.
    gSoundOff = 0;
}

}  // namespace
