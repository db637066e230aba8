// Fuzz target: the picture reader (".kpt" header, bounds and the image through the texture
// table and the TGA/JPEG loaders), from memory and from an archive entry.
#include <cstdint>
#include <vector>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krtex.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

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
    if (!gD3DDevice) gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    krSystemKorunInit();
    if (KRTEXTURE* t = krTextureCreateFromMemory(int32_t(size), data)) {
        krTextureBoundWidthGet(t, 0);
        krTextureBoundHeightGet(t, 1);
        t->useCount = 0;
    }
    // The same bytes as a stored entry of a one-entry archive, read by id.
    std::vector<uint8_t> kar = {'K', 'A', 'R', 0};
    U16(kar, 0);
    U16(kar, 1);
    U32(kar, 12);
    kar.resize(12 + 12, ' ');
    U32(kar, 0x5000);
    U32(kar, uint32_t(size));
    kar.insert(kar.end(), data, data + size);
    if (krFileArchiveLoadMemory(kar.data(), kar.size()) >= 0)
        if (KRTEXTURE* t = krTextureGetByID(0x5000)) t->useCount = 0;
    krTextureFreeUnused();
    return 0;
}
