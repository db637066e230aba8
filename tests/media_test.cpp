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
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

TEST(MediaTree, EveryCatalogueRowIsFoundByIdAndByName) {
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    krSystemKorunInit();
    std::vector<std::string> loaded;
    for (const MediaCatalogRow& row : kMediaCatalog) {
        if (row.id == 0) break;
        if (std::find(loaded.begin(), loaded.end(), row.archive) == loaded.end()) {
            ASSERT_GE(krFileArchiveLoad(row.archive), 0) << row.archive;
            loaded.push_back(row.archive);
        }
    }
    for (const MediaCatalogRow& row : kMediaCatalog) {
        if (row.id == 0) break;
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
        }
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
