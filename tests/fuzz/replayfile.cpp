// Fuzz target: the replay reader on arbitrary file bytes. A file that decodes is then checked
// and, when playable, played to its end: nothing may read outside the file, the image or the
// stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/game/gamepad.h"
#include "src/game/replayfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);  // exact size: reads past it are reported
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
