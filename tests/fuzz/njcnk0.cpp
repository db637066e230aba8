// Fuzz target: the chunk-file reader (chunk heads, pointer lists, model trees, vertex and
// polygon lists, texture lists), then the model built from what it accepts, drawn in every
// light mode and its material colours rewritten.
#include <cstdint>
#include <vector>

#include "src/korun/krinit.h"
#include "src/korun/krmem.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/packet.h"
#include "win/src/render.h"
#include "win/src/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gD3DDevice) {
        gD3DDevice = compat::CreateRecordingDevice();
        RenderDeviceSet(gD3DDevice);
        RenderInit();
    }
    TextureTableInit();
    krSystemKorunInit();
    std::vector<uint8_t> copy(data, data + size);
    KRREFER r{};
    r.count = 1;
    r.data = copy.data();
    r.size = int32_t(size);
    KROBJECT* o = krModelCreate(krObjectCreate());
    krModelSetData(&r, o, size > 0 && (data[0] & 1));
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
    return 0;
}
