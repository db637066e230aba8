// Fuzz target: the chunk-motion reader (node tables, key lists, pointer lists) and the
// conversion onto a three-node model and onto a camera, then playback, frame setting and a
// cross-fade. Each input is read as it stands and XORed over a valid motion file, so that the
// fuzzer also works near files that pass most checks; the XORed file is also joined with
// itself as a list.
#include <cstdint>
#include <vector>

#include "src/korun/krcamera.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "tools/mkmedia/njmwrite.h"

namespace {
namespace nj = mkmedia::nj;
namespace njm = mkmedia::njm;

std::vector<uint8_t> ModelFile() {
    std::vector<nj::Node> n(3);
    n[0].child = 1;
    n[1].sibling = 2;
    return nj::File({nj::ModelTree(n, {})});
}
std::vector<uint8_t> BaseMotion() {
    std::vector<njm::NodeKeys> nodes(3);
    nodes[0].lists = {{njm::kTarget, {{0, {1, 2, 3}}}}, {njm::kRoll, {{0, {100}}, {5, {200}}}}};
    nodes[1].lists = {{njm::kPos, {{0, {1, 2, 3}}, {7, {4, 5, 6}}}}, {njm::kScl, {{3, {2, 2, 2}}}},
                      {njm::kVec, {{1, {0, 1, 0}}}}};
    nodes[2].lists = {{njm::kQuat, {{0, {0, 0, 0, 1}}, {8, {0, 0, 1, 0}}}}, {njm::kAngle, {{2, {300}}}}};
    return njm::File(9, njm::kPos | njm::kScl | njm::kVec | njm::kTarget | njm::kRoll | njm::kAngle | njm::kQuat,
                     nodes);
}
void U16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
// One stored archive entry per file (names blank: found by id only).
std::vector<uint8_t> Archive(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files) {
    std::vector<uint8_t> kar = {'K', 'A', 'R', 0};
    U16(kar, 0);
    U16(kar, uint32_t(files.size()));
    uint32_t at = 8 + 4 * uint32_t(files.size());
    for (const auto& f : files) {
        U32(kar, at);
        at += 20 + uint32_t(f.second.size());
    }
    for (const auto& [id, data] : files) {
        kar.resize(kar.size() + 12, ' ');
        U32(kar, id);
        U32(kar, uint32_t(data.size()));
        kar.insert(kar.end(), data.begin(), data.end());
    }
    return kar;
}
void Play(KROBJECT* o) {
    krMotionPlay(o);
    for (int i = 0; i < 6; ++i) krObjectStepAll();
    krMotionFrameSet(-3 << 16, o);
    krMotionFrameBlendSet(o, 5 << 16, 3);
    krMotionSpeedSet(o, -2.0f);
    for (int i = 0; i < 6; ++i) krObjectStepAll();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> base = BaseMotion();
    krSystemKorunInit();
    std::vector<uint8_t> raw(data, data + size);
    if (raw.size() >= 4) raw[0] = 'N', raw[1] = 'M', raw[2] = 'D', raw[3] = 'M';
    std::vector<uint8_t> near = base;
    for (size_t i = 0; i < size && i < near.size(); ++i) near[i] ^= data[i];
    if (size > near.size()) near.resize(size > 2 * base.size() ? 2 * base.size() : size, 0);
    else if (size > 0 && (data[size - 1] & 0x80)) near.resize(near.size() - data[size - 1] % 64);
    const std::vector<uint8_t> kar = Archive({{0x6000, ModelFile()}, {0x6001, raw}, {0x6002, near}});
    const int slot = krFileArchiveLoadMemory(kar.data(), kar.size());
    if (slot < 0) __builtin_trap();  // the harness's own archive must load
    KROBJECT* m = krModelCreate(krObjectCreate());
    krModelSetByID(0x6000, m);
    for (uint32_t id : {0x6001u, 0x6002u}) {
        krMotionLoadByID(id, m);
        Play(m);
    }
    const uint32_t list[] = {0x6002, 0x6001, 0x6002};
    krMotionLoadByIDList(m, list, 3);
    Play(m);
    KROBJECT* cam = krCameraCreate();
    krMotionLoadByID(0x6002, cam);
    Play(cam);
    krObjectDestroy(m);
    krObjectDestroy(cam);
    krObjectStepAll();
    krFileArchiveFree(slot);
    return 0;
}
