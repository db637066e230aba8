// A full replay image (the stream recorded to its limit) compressed and saved as a replay file,
// and loaded and inflated back: MB/s of image, the file size as a fraction of the image.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "src/game/gamepad.h"
#include "src/game/replayfile.h"
#include "src/korun/krrand.h"

namespace {

// Records until the stream is full: held buttons that change now and then, a few draws a frame.
void RecordFullImage() {
    static bool done = false;
    if (done) return;
    done = true;
    std::mt19937 rng(5);
    GamePadRecordStage(0);
    uint32_t pads[2] = {0, 0}, draws = 0;
    for (uint32_t f = 0; !gGamePad.full; ++f) {
        for (uint32_t& p : pads)
            if (rng() % 13 == 0) p = rng() & 0x7F;
        draws += rng() % 4 == 0 ? rng() % 40 : 0;
        GamePadRecordFrame(pads[0], pads[1], draws);
        GamePadRecordPeriodic();
        if (f % 54000 == 53999) GamePadRecordStage(int(f / 54000 + 1) % REPLAY_STAGES);
    }
    GamePadReplayStop();
}

struct TempFolder {
    std::filesystem::path old = std::filesystem::current_path(), path;
    TempFolder() {
        char tmpl[] = "/tmp/vk_bench_XXXXXX";
        path = mkdtemp(tmpl);
        std::filesystem::current_path(path);
        ReplayFoldersCreate();
    }
    ~TempFolder() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(path);
    }
};

void BM_ReplayFileSave(benchmark::State& state) {
    RecordFullImage();
    TempFolder dir;
    for (auto _ : state) benchmark::DoNotOptimize(ReplayFileSave(8, "guest_10_2601010000.dat", gReplayImage, REPLAY_IMAGE_SIZE));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(REPLAY_IMAGE_SIZE));
    state.counters["ratio"] = double(std::filesystem::file_size("replay/guest/guest_10_2601010000.dat")) / double(REPLAY_IMAGE_SIZE);
}

// The compression alone, without the disk.
void BM_ReplayFileEncode(benchmark::State& state) {
    RecordFullImage();
    static uint8_t out[REPLAY_IMAGE_SIZE + 65536];
    int32_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = ReplayFileEncode(gReplayImage, REPLAY_IMAGE_SIZE, out, sizeof out));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(REPLAY_IMAGE_SIZE));
    state.counters["ratio"] = double(n) / double(REPLAY_IMAGE_SIZE);
}

void BM_ReplayFileLoad(benchmark::State& state) {
    RecordFullImage();
    TempFolder dir;
    ReplayFileSave(8, "guest_10_2601010000.dat", gReplayImage, REPLAY_IMAGE_SIZE);
    for (auto _ : state) benchmark::DoNotOptimize(GamePadReplayLoad(8, "guest_10_2601010000.dat"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(REPLAY_IMAGE_SIZE));
}

BENCHMARK(BM_ReplayFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayFileEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
