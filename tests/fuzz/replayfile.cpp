// Fuzz target: the replay reader on arbitrary file bytes. A file that decodes is then checked
// and, when playable, played to its end: nothing may read outside the file, the image or the
// stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/replayfile.h"

namespace {
void Put32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }
}  // namespace

// The first byte's bit 0 asks for the CRCs to be made valid over the rest, so the lengths, the
// inflater and the stream walk are reached as a hand-made file would reach them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool fix = data[0] & 1;
    ++data, --size;
    std::vector<uint8_t> file(data, data + size);  // exact size: reads past it are reported
    if (fix && size >= REPLAY_FILE_HEADER) {
        Put32(file.data() + 512, Crc32Calc(512, file.data()));
        Put32(file.data() + 516, Crc32Calc(int32_t(size - REPLAY_FILE_HEADER), file.data() + REPLAY_FILE_HEADER));
    }
    static uint8_t header[REPLAY_FILE_HEADER];
    ReplayFileDecode(file.data(), file.size(), header, sizeof header);
    if (ReplayFileDecode(file.data(), file.size(), gReplayImage, REPLAY_IMAGE_SIZE) < 0) {
        // Also feed the bytes to the stream checks as an image of their own.
        if (size >= REPLAY_STREAM_OFFSET && size <= REPLAY_IMAGE_SIZE) {
            std::memset(gReplayImage, 0, REPLAY_IMAGE_SIZE);
            std::memcpy(gReplayImage, data, size);
        } else {
            return 0;
        }
    }
    if (GamePadReplayTake() < 0) return 0;
    for (int stage = 0; stage < REPLAY_STAGES; ++stage) {
        GamePadReplayStart(stage);
        uint32_t p1 = 0, p2 = 0;
        for (int guard = 0; gGamePad.mode != GAMEPAD_OFF && guard < 20000; ++guard) GamePadReplayFeed(&p1, &p2);
    }
    GamePadReplayStop();
    gGamePad = GamePadState{};
    return 0;
}
