// Fuzz target: the replay reader on arbitrary bytes. The first byte chooses how the rest is
// taken: bit 1 set, as the event stream of an image with valid fields (stage offsets from the
// next ten bytes), so the stream walk and the record reader see every shape; otherwise as a
// replay file, with bit 0 asking for its CRCs to be made valid, so the lengths and the inflater
// are reached as a hand-made file would reach them. Whatever decodes and passes the checks is
// played to its end: nothing may read outside the file, the image or the stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/game/configdat.h"
#include "src/game/gamepad.h"
#include "src/game/replayfile.h"

namespace {

void Put32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }

const GamePadHooks kHooks{
    [](int p, ReplaySnapshot* s) {
        *s = ReplaySnapshot{};
        s->level = uint8_t(p + 1);
        return true;
    },
    [](int, const ReplaySnapshot&) {},
    [] { return 1234u; },
    [](uint32_t) {},
    [] { return 77u; },
    [] { return int32_t(0); },
    [](int32_t) {},
    [] { return 0.0; },
};

bool StreamImage(const uint8_t* data, size_t size) {
    if (size < 10) return false;
    const size_t stream = (size - 10) & ~size_t(3);
    if (stream > REPLAY_STREAM_AREA) return false;
    std::memset(gReplayImage, 0, REPLAY_STREAM_OFFSET);
    Put32(gReplayImage + REPLAY_MAGIC_OFFSET, REPLAY_MAGIC);
    std::memcpy(gReplayImage + REPLAY_MARK_OFFSET, "MARK", 4);
    std::memcpy(gReplayImage + REPLAY_BUFF_OFFSET, "BUFF", 4);
    for (int i = 0; i < REPLAY_STAGES; ++i)
        Put32(gReplayImage + REPLAY_STAGE_OFFSETS + 4 * i, data[i] == 0xFF ? REPLAY_NO_STAGE : uint32_t(data[i]) * 4);
    Put32(gReplayImage + REPLAY_LENGTH_OFFSET, uint32_t(stream));
    std::memcpy(gReplayImage + REPLAY_STREAM_OFFSET, data + 10, stream);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t how = data[0];
    ++data, --size;
    if (how & 2) {
        if (!StreamImage(data, size)) return 0;
    } else {
        std::vector<uint8_t> file(data, data + size);  // exact size: reads past it are reported
        if ((how & 1) && size >= REPLAY_FILE_HEADER) {
            Put32(file.data() + 512, Crc32Calc(512, file.data()));
            Put32(file.data() + 516, Crc32Calc(int32_t(size - REPLAY_FILE_HEADER), file.data() + REPLAY_FILE_HEADER));
        }
        static uint8_t header[REPLAY_FILE_HEADER];
        ReplayFileDecode(file.data(), file.size(), header, sizeof header);
        if (ReplayFileDecode(file.data(), file.size(), gReplayImage, REPLAY_IMAGE_SIZE) < 0) return 0;
    }
    if (GamePadReplayTake() < 0) return 0;
    GamePadSetHooks(&kHooks);
    for (int stage = 0; stage < REPLAY_STAGES; ++stage) {
        GamePadReplayStart(stage);
        uint32_t p1 = 0, p2 = 0;
        for (int guard = 0; gGamePad.mode != GAMEPAD_OFF && guard < 20000; ++guard) GamePadReplayFeed(&p1, &p2);
    }
    GamePadReplayStop();
    GamePadSetHooks(nullptr);
    gGamePad = GamePadState{};
    return 0;
}
