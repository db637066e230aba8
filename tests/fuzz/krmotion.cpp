// Fuzz target: the motion-set reader (".kmn" entry tables, channel blocks, initialisers) onto
// an object with two ring members, then playback, frame setting and a cross-fade.
#include <cstdint>
#include <vector>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmotion.h"

namespace {
void U16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krSystemKorunInit();
    // The bytes as the one stored entry of an archive.
    std::vector<uint8_t> kar = {'K', 'A', 'R', 0};
    U16(kar, 0);
    U16(kar, 1);
    U32(kar, 12);
    kar.resize(12 + 12, ' ');
    U32(kar, 0x6000);
    U32(kar, uint32_t(size));
    kar.insert(kar.end(), data, data + size);
    if (krFileArchiveLoadMemory(kar.data(), kar.size()) < 0) return 0;
    KROBJECT* head = krObjectCreate();
    for (uint32_t id = 1; id <= 2; ++id) {
        KROBJECT* o = krObjectCreate();
        o->id = id;
        krObjectRingJoin(o, head);
    }
    krMotionLoadByID(0x6000, head);
    krMotionPlay(head);
    for (int i = 0; i < 8; ++i) krObjectStepAll();
    krMotionFrameSet(-3 << 16, head);
    krMotionFrameBlendSet(head, 5 << 16, 3);
    krMotionSpeedSet(head, -2.0f);
    for (int i = 0; i < 8; ++i) krObjectStepAll();
    krMotionLoadByID(0x6000, head);
    return 0;
}
