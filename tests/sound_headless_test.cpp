// What a player hears: the music of the game select, the character select, the stage and the
// result, read from the mixer's output of the real program (the runner's --sound-out WAV file)
// frame by frame against the scene rows of its trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/game/start.h"
#include "tests/headless_run.h"

namespace {

constexpr int kRate = 22050;

struct Wav {
    std::vector<int16_t> samples;  // left, right, ...
};
bool WavRead(const std::string& file, Wav* w, std::string* why) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) { return uint32_t(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24); };
    if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        *why = "not a WAV file";
        return false;
    }
    if (u32(24) != kRate || d[22] != 2 || d[34] != 16 || std::memcmp(d.data() + 36, "data", 4) != 0) {
        *why = "not 16-bit stereo at 22050 Hz";
        return false;
    }
    const uint32_t bytes = u32(40);
    if (u32(4) != 36 + bytes || 44 + size_t(bytes) != d.size()) {
        *why = "sizes in the header do not match the file";
        return false;
    }
    w->samples.resize(bytes / 2);
    for (size_t i = 0; i < w->samples.size(); ++i) w->samples[i] = int16_t(d[44 + 2 * i] | d[45 + 2 * i] << 8);
    return true;
}

TEST(SoundScreens, TheMusicPlaysThroughTheSelectScreensTheStageAndTheResult) {
    const std::string dir = testing::TempDir() + "sound_screens_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // NORMAL from boot, story off, MARVET; the ship is left alone, so the lives run out in stage 1,
    // the continue offer runs out and the result follows.
    const HeadlessResult r = RunHeadless(
        "--logic-only --frames 6350 --press 300:Return --press 420:Return --press 560:Return --press 600:Return "
        "--press 720:Z --press 835:Right --press 850:Z --press 940:Down --press 955:Down --press 970:Down "
        "--press 985:Z --trace '" + dir + "/trace.txt' --sound-out '" + dir + "/sound.wav'",
        dir + "/lock");
    ASSERT_TRUE(r.ran()) << r.output;
    Wav wav;
    std::string why;
    ASSERT_TRUE(WavRead(dir + "/sound.wav", &wav, &why)) << why;
    // Each frame's scene row, and the row's last frame.
    std::vector<std::pair<long, int>> frames;
    std::map<int, long> lastFrame;
    {
        std::ifstream trace(dir + "/trace.txt");
        std::string line;
        while (std::getline(trace, line)) {
            std::istringstream in(line);
            long frame = 0;
            int row = 0;
            in >> frame >> row;
            frames.push_back({frame, row});
            lastFrame[row] = frame;
        }
    }
    // Per scene row: the frames seen and those whose 1/60 s of sound is louder than a murmur.
    struct Heard {
        int frames = 0, loud = 0;
    };
    std::map<int, Heard> rows;
    std::map<int, int> firstFrame;
    for (const auto& [frame, row] : frames) {
        if (!firstFrame.count(row)) firstFrame[row] = int(frame);
        // The music fades in as a screen opens, and the character select stops it on the last
        // confirmation: the first 30 and the last 60 frames of a row are left out.
        if (frame < firstFrame[row] + 30 || frame > lastFrame[row] - 60) continue;
        const size_t from = size_t(frame - 1) * kRate / 60 * 2, to = size_t(frame) * kRate / 60 * 2;
        if (to > wav.samples.size()) break;
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += double(wav.samples[i]) * wav.samples[i];
        const double rms = std::sqrt(sum / double(to - from));
        ++rows[row].frames;
        if (rms > 300) ++rows[row].loud;
    }
    std::filesystem::remove_all(dir);
    for (int row : {SCENE_GAME_SELECT, SCENE_CHARACTER_SELECT, SCENE_STAGE1, SCENE_RESULT}) {
        const Heard& h = rows[row];
        ASSERT_GT(h.frames, 30) << "scene row " << row << " was not reached long enough";
        EXPECT_GE(h.loud * 10, h.frames * 9) << "scene row " << row << ": music in " << h.loud << " of " << h.frames
                                             << " frames";
    }
}

}  // namespace
