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
    // One archive at a time (there are more archives than archive slots, and the stage archives
    // share ids): each row is looked for while only its own archive is loaded.
    std::vector<std::string> archives;
    for (const MediaCatalogRow& row : kMediaCatalog) {
        if (row.id == 0) break;
        if (std::find(archives.begin(), archives.end(), row.archive) == archives.end()) archives.push_back(row.archive);
    }
    for (const std::string& archive : archives) {
        const int slot = krFileArchiveLoad(archive.c_str());
        ASSERT_GE(slot, 0) << archive;
        for (const MediaCatalogRow& row : kMediaCatalog) {
            if (row.id == 0) break;
            if (archive != row.archive) continue;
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
                krTextureRelease(t);
            }
        }
        krTextureFreeUnused();
        if (archive != "system.kar") krFileArchiveFree(slot);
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
