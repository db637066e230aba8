// The generated media tree (build/media, made by tools/mkmedia) read back by the engine: every
// catalogue row is found in its archive by id and by name, and every picture makes a texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/texture.h"

namespace {

TEST(MediaTree, EveryCatalogueRowIsFoundByIdAndByName) {
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    krSystemKorunInit();
    // Archive by archive (more archives than the engine's 16 slots), each freed after its rows.
    std::vector<std::string> done;
    for (const MediaCatalogRow& first : kMediaCatalog) {
        if (first.id == 0) break;
        if (std::find(done.begin(), done.end(), first.archive) != done.end()) continue;
        done.push_back(first.archive);
        const int slot = krFileArchiveLoad(first.archive);
        ASSERT_GE(slot, 0) << first.archive;
        std::vector<KRTEXTURE*> textures;
        for (const MediaCatalogRow& row : kMediaCatalog) {
            if (row.id == 0) break;
            if (std::strcmp(row.archive, first.archive) != 0) continue;
            const KRFILEENTRY* byId = krFileEntrySearchByID(row.id);
            ASSERT_NE(byId, nullptr) << row.name;
            EXPECT_EQ(krFileEntrySearchByName(row.name), byId) << row.name;
            EXPECT_GT(krFileEntryDataSize(byId), 0u) << row.name;
            const size_t len = std::strlen(row.name);
            if (len > 4 && std::strcmp(row.name + len - 4, ".kpt") == 0) {
                KRTEXTURE* t = krTextureGetByID(row.id);
                ASSERT_NE(t, nullptr) << row.name;
                EXPECT_GE(t->device, 0) << row.name;
                EXPECT_GT(t->width, 1) << row.name;
                textures.push_back(t);
            }
        }
        if (std::strcmp(first.archive, "system.kar") == 0) continue;  // kept for the name check below
        for (KRTEXTURE* t : textures) krTextureRelease(t);
        krTextureFreeUnused();
        krFileArchiveFree(slot);
    }
    EXPECT_EQ(krFileEntryId(krFileEntrySearchByName("syscells.kpt")), FID_SYS_TEST_CELLS);
    KRTEXTURE* cells = krTextureGetByID(FID_SYS_TEST_CELLS);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->boundCount, 8);
    EXPECT_EQ(krTextureBoundWidthGet(cells, 7), 32);
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}

}  // namespace
