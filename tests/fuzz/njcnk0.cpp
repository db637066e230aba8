// Fuzz target: the chunk-file reader (chunk heads, pointer lists, model trees, vertex and
// polygon lists, texture lists), then the model built from what it accepts, drawn in every
// light mode and its material colours rewritten. Each input is read as it stands and XORed
// over a valid model file, so that the fuzzer also works near files that pass most checks.
#include <cstdint>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krmem.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "tools/mkmedia/njwrite.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {
namespace nj = mkmedia::nj;

std::vector<uint8_t> BaseFile() {
    std::vector<nj::Node> n(3);
    n[0].model = 0;
    n[0].child = 1;
    n[1].model = 1;
    n[1].sibling = 2;
    n[2].model = 0;
    n[2].flags |= 0x2000;
    nj::Model quad;
    nj::VColoured(quad.vlist, 8, {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}}, 0xFF808080u);
    nj::VEnd(quad.vlist);
    nj::PTexture(quad.plist, 0);
    nj::PMaterial(quad.plist, 23, 9, {0xFF102030u, 0xFF405060u, 0xFF708090u});
    nj::PStrips(quad.plist, 65, 0x18, {{{8, 0, 0}, {9, 256, 0}, {10, 0, 256}}});
    nj::PEnd(quad.plist);
    return nj::File({nj::TextureList({"skin"}), nj::ModelTree(n, {nj::Box(2, 0xFFC0C0C0u), quad})});
}

void Run(const std::vector<uint8_t>& bytes, bool noNodeModels) {
    std::vector<uint8_t> copy = bytes;
    KRREFER r{};
    r.count = 1;
    r.data = copy.data();
    r.size = int32_t(copy.size());
    KROBJECT* o = krModelCreate(krObjectCreate());
    krModelSetData(&r, o, noNodeModels);
    krObjectVisibleSet(o, 1);
    o->pos[1] = -100.0f;
    for (int mode : {5, 1, 2, 3}) {
        krModelDrawModeSet(o, mode);
        RenderStepPrepare(1);
        krObjectDrawAll();
        DrawFrameOutput();
        RenderStepEnd();
    }
    krModelMaterialColorSet(o, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 7);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> base = BaseFile();
    if (!gD3DDevice) {
        gD3DDevice = compat::CreateRecordingDevice();
        RenderDeviceSet(gD3DDevice);
        RenderInit();
    }
    compat::RecordingOf(gD3DDevice)->Clear();  // nothing kept from run to run
    TextureTableInit();
    krSystemKorunInit();
    Run(std::vector<uint8_t>(data, data + size), size > 0 && (data[0] & 1));
    std::vector<uint8_t> near = base;
    for (size_t i = 0; i < size && i < near.size(); ++i) near[i] ^= data[i];
    if (size > near.size()) near.resize(size > 2 * base.size() ? 2 * base.size() : size, 0);
    else if (size > 0 && (data[size - 1] & 0x80)) near.resize(near.size() - data[size - 1] % 64);
    Run(near, size > 1 && (data[1] & 1));
    return 0;
}
