/*
 * Tests loading textures from picture files, found by id or name in an in-memory archive or passed
 * directly as bytes. Kpt builds such a file: a header, blocks of bounds rectangles, then a TGA
 * image. Loaded records sit in krTextureList and are shared by use count; releasing only lowers
 * the count, and krTextureFreeUnused later removes records at zero together with their device
 * textures. A recording device stands in for the real one and must exist for as long as textures
 * do.
 */
#include "src/korun/krtex.h"

#include <gtest/gtest.h>

#include "src/korun/krassert.h"
#include "src/korun/krinit.h"
#include "tests/kartest.h"
#include "tests/tgatest.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {

using kartest::Bytes;

struct Block {
    int32_t id;
    std::vector<KRTEXTURE_BOUND> entries;
};

// The header size stored at offset 4 tells the loader where the image begins. It is 12 bytes, plus
// 16 for each block and 8 for each rectangle: blocks of one and two rectangles give 12 + 24 + 32 =
// 68. It is written as 16 bits, so the blocks must stay small enough to fit.
Bytes Kpt(const std::vector<Block>& blocks, const Bytes& image) {
    Bytes b = {'K', 'P', 'T', 0};
    uint32_t hdr = 12;
    for (const Block& k : blocks) hdr += 16 + 8 * uint32_t(k.entries.size());
    kartest::U16(b, hdr);
    kartest::U16(b, uint32_t(blocks.size()));
    kartest::U32(b, 0);
    for (const Block& k : blocks) {
        kartest::U32(b, uint32_t(k.id));
        kartest::U16(b, uint32_t(k.entries.size()));
        // Pads the block head to 16 bytes: 4 of id, 2 of count and these 10.
        b.resize(b.size() + 10, 0);
        for (const KRTEXTURE_BOUND& e : k.entries) {
            kartest::U16(b, uint16_t(e.x));
            kartest::U16(b, uint16_t(e.y));
            kartest::U16(b, uint16_t(e.w));
            kartest::U16(b, uint16_t(e.h));
        }
    }
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

Bytes Image(int w, int h) {
    return tgatest::Tga32(w, h, [](int, int) { return 0xFF808080u; });
}

class KrTex : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
    }
    void TearDown() override {
        // Dropping every use lets the sweep empty the list, whatever a test still held. This has
        // to come before the device is released, because the sweep gives back device textures.
        for (KRTEXTURE* t = krTextureList; t; t = t->next) t->useCount = 0;
        krTextureFreeUnused();
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    void LoadArchive(const std::vector<kartest::Entry>& entries) {
        const Bytes img = kartest::Build(1 | 2 | 4, entries);
        ASSERT_GE(krFileArchiveLoadMemory(img.data(), img.size()), 0);
    }
};

TEST_F(KrTex, BoundsBlocks) {
    LoadArchive({
        {"plain.kpt", 0x80003001u, Kpt({}, Image(40, 20))},
        {"two.kpt", 0x80003002u, Kpt({{-1, {{0, 0, 8, 4}}}, {-1, {{1, 1, 2, 2}, {3, 3, 4, 4}}}}, Image(16, 16))},
        {"foreign.kpt", 0x80003003u, Kpt({{7, {{9, 9, 9, 9}, {9, 9, 9, 9}}}, {-1, {{0, 0, 5, 6}}}}, Image(16, 16))},
    });
    KRTEXTURE* plain = krTextureGetByID(0x80003001u);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->bounds, nullptr);
    EXPECT_EQ(plain->width, 64);  // the device texture's power-of-two size
    EXPECT_EQ(plain->height, 32);
    EXPECT_FLOAT_EQ(plain->invWidth, 1.0f / 64);
    // Without bounds the index does not matter: 3 and even -1 give the whole texture's size.
    EXPECT_EQ(krTextureBoundWidthGet(plain, 3), 64);
    EXPECT_EQ(krTextureBoundHeightGet(plain, -1), 32);

    KRTEXTURE* two = krTextureGetByID(0x80003002u);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->boundCount, 1);  // the first block of id -1 is kept
    EXPECT_EQ(krTextureBoundWidthGet(two, 0), 8);
    EXPECT_EQ(krTextureBoundHeightGet(two, 0), 4);
    EXPECT_EQ(krTextureBoundWidthGet(two, 1), 16);  // unknown index: the whole texture

    KRTEXTURE* foreign = krTextureGetByID(0x80003003u);
    ASSERT_NE(foreign, nullptr);
    ASSERT_EQ(foreign->boundCount, 1);  // the block of id 7 is skipped by its count
    EXPECT_EQ(foreign->bounds[0].w, 5);
    EXPECT_EQ(foreign->bounds[0].h, 6);
    // The size comes from the 16 x 16 image, which starts at 12 + 32 + 24 = 68, past the skipped
    // block as well as the kept one.
    EXPECT_EQ(TextureEntryGet(foreign->device)->imageWidth, 16);  // the image after the header
}

TEST_F(KrTex, UseCountsThroughFreeAndSweep) {
    LoadArchive({{"a.kpt", 0x80003010u, Kpt({}, Image(8, 8))}, {"b.kpt", 0x80003011u, Kpt({}, Image(8, 8))}});
    KRTEXTURE* a = krTextureGetByID(0x80003010u);
    EXPECT_EQ(krTextureGetByID(0x80003010u), a);
    EXPECT_EQ(a->useCount, 2u);
    // Copied out now, because the record is gone by the time the slot is checked.
    const int32_t device = a->device;
    krTextureRelease(a);
    krTextureFreeUnused();
    EXPECT_EQ(krTextureList, a);
    krTextureRelease(a);
    krTextureFreeUnused();
    EXPECT_EQ(krTextureList, nullptr);
    EXPECT_EQ(TextureEntryGet(device), nullptr);  // the platform's slot went with it

    KRTEXTURE* kept = krTextureGetByID(0x80003010u);
    // Marks what is loaded at this moment. The next sweep spares a marked record's count and
    // clears its mark, while an unmarked record loses one use: the scene texture goes from 2 to 1
    // and survives because of the sprite.
    krTextureMarkAll();
    KRTEXTURE* scene = krTextureGetByID(0x80003011u);  // loaded during the scene...
    ++scene->useCount;                                 // ...and still held by a sprite
    krTextureSweep();
    EXPECT_EQ(kept->useCount, 1u);
    EXPECT_EQ(kept->keep, 0u);
    EXPECT_EQ(scene->useCount, 1u);
    krTextureFreeUnused();
    EXPECT_EQ(krTextureGetByID(0x80003011u), scene);  // lives on
    // The lookup above added a use, so the count is put back to 1 and a single sweep can bring it
    // to 0.
    scene->useCount = 1;
    krTextureSweep();  // unmarked again: the scene's use goes
    krTextureFreeUnused();
    EXPECT_NE(krTextureList, scene);
}

TEST_F(KrTex, NamesFindTheirOwnRecordAgain) {
    LoadArchive({{"logo.kpt", 0x80003020u, Kpt({}, Image(4, 4))}, {"titlebg1.kpt", 0x80003021u, Kpt({}, Image(4, 4))}});
    KRTEXTURE* shortName = krTextureGetByName("logo.kpt", 1);
    KRTEXTURE* full = krTextureGetByName("titlebg1.kpt", 0);
    ASSERT_NE(shortName, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(shortName, full);
    // Names are kept by their first eight characters. Both names here fill all eight, so they are
    // read by length and not up to a terminator.
    EXPECT_EQ(std::string(full->name, 8), "titlebg1");
    EXPECT_EQ(std::string(shortName->name, 8), "logo.kpt");
    EXPECT_EQ(krTextureGetByName("logo.kpt", 1), shortName);
    EXPECT_EQ(krTextureGetByName("titlebg1.kpt", 0), full);
    EXPECT_EQ(full->useCount, 2u);
    EXPECT_EQ(shortName->mipmap, 1);
    // The levels are 4 x 4, 2 x 2 and 1 x 1.
    EXPECT_EQ(TextureDeviceGet(shortName->device)->levels_, 3u);  // 4 x 4: as many levels as fit
    EXPECT_EQ(krTextureGetByName("none.kpt", 0), nullptr);
    EXPECT_STREQ(krAssertLast.expression, "handle != -1");
}

TEST_F(KrTex, MissingEmptyAndDamagedPictures) {
    const Bytes good = Kpt({{-1, {{0, 0, 2, 2}}}}, Image(4, 4));
    std::vector<kartest::Entry> entries = {{"empty.kpt", 0x3030u, {}}};
    // The header is 12 + 16 + 8 = 36 bytes, so these files end at 1, 4, 7 and so on up to 34,
    // inside the fixed part, the block head or the rectangle.
    for (size_t cut = 1; cut < 12 + 16 + 8; cut += 3)
        entries.push_back({"c" + std::to_string(cut) + ".kpt", 0x3100u + uint32_t(cut),
                           Bytes(good.begin(), good.begin() + ptrdiff_t(cut))});
    LoadArchive(entries);
    EXPECT_EQ(krTextureGetByID(0x3999u), nullptr);
    EXPECT_EQ(krTextureGetByID(0x3030u), nullptr);
    for (size_t cut = 1; cut < 12 + 16 + 8; cut += 3) EXPECT_EQ(krTextureGetByID(0x3100u + uint32_t(cut)), nullptr);
    // A failed load must leave no half-made record behind in the list.
    EXPECT_EQ(krTextureList, nullptr);
    // Tries each shorter length in turn, starting with an empty buffer whose data pointer may be
    // null. Below 36 bytes nothing is created; from 36 on a record exists, but with device -1 and
    // width 1, so a non-null result does not promise a picture.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const Bytes t(good.begin(), good.begin() + ptrdiff_t(cut));
        KRTEXTURE* m = krTextureCreateFromMemory(int32_t(t.size()), t.data());
        if (cut < 12 + 16 + 8) EXPECT_EQ(m, nullptr) << cut;
        else ASSERT_NE(m, nullptr) << cut;  // whole header, short image: a texture without picture
        if (m) {
            EXPECT_EQ(m->device, -1);
            EXPECT_EQ(m->width, 1);
            m->useCount = 0;
        }
    }
    KRTEXTURE* whole = krTextureCreateFromMemory(int32_t(good.size()), good.data());
    ASSERT_NE(whole, nullptr);
    // A texture made from memory belongs to no file, so its file id is -1.
    EXPECT_EQ(whole->fileId, FileId(-1));
    EXPECT_EQ(krTextureBoundWidthGet(whole, 0), 2);
    EXPECT_EQ(whole->width, 4);
}

}  // namespace
