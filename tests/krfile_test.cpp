/*
 * Builds small archives in memory or in a test directory, loads them through the krFile calls and
 * compares the contents that come back. Every test starts from a fresh heap and empty tables, so
 * the first archive loaded lands in slot 0 and later ones follow in order. Lookups go by id or by
 * name through helpers that open, read and close one handle. The remaining tests fill the tables,
 * drive the mark and sweep calls, and feed in damaged images, reading failures from return values
 * and from the last recorded assertion.
 */
#include "src/korun/krfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/korun/krassert.h"
#include "src/korun/krmalloc.h"
#include "tests/kartest.h"
#include "tests/testdir.h"

namespace {

using kartest::Build;
using kartest::Bytes;
using kartest::Entry;
using kartest::Text;

class KrFile : public testing::Test {
protected:
    void SetUp() override {
        krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
        krFileInit();
    }
    // Returns the archive slot taken, or -1 when the image is refused or no slot is left.
    static int Load(const Bytes& image) { return krFileArchiveLoadMemory(image.data(), image.size()); }
    // Whole contents of an open handle.
    static std::string ReadAll(int h) {
        // The string is sized first because the read that follows uses length 0, which means
        // everything up to the end of the file. A short read shows up as a count different from
        // the size.
        std::string s(size_t(krFileSizeGet(h)), '\0');
        EXPECT_EQ(krFileRead(h, s.data(), 0), int32_t(s.size()));
        return s;
    }
    static std::string ById(FileId id) {
        const int h = krFileOpenByID(id);
        if (h < 0) return "<none>";
        std::string s = ReadAll(h);
        krFileClose(h);
        return s;
    }
    static std::string ByName(const char* name) {
        const int h = krFileOpen(name);
        if (h < 0) return "<none>";
        std::string s = ReadAll(h);
        krFileClose(h);
        return s;
    }
};

// Names whose hash falls into a chosen slot of a directory of `slots` slots.
std::vector<std::string> NamesInSlot(uint32_t slot, uint32_t slots, int count) {
    std::vector<std::string> out;
    for (int i = 0; int(out.size()) < count; ++i) {
        const std::string name = "n" + std::to_string(i) + ".kpt";
        if (kartest::Hash(name) % slots == slot) out.push_back(name);
    }
    return out;
}

TEST_F(KrFile, HashedSearchProbesOnAndWrapsAround) {
    // Four entries, eight slots: three names have the last slot as their home; the first takes
    // it, the search for the second wraps around to slot 0, the third's to slot 1.
    auto last = NamesInSlot(7, 8, 3);
    // This entry goes in first and takes slot 6, so the three colliding names start from an empty
    // slot 7.
    auto six = NamesInSlot(6, 8, 1);
    std::vector<Entry> entries = {{six[0], 1, Text("six")},
                                  {last[0], 2, Text("last0")},
                                  {last[1], 3, Text("last1")},
                                  {last[2], 4, Text("last2")}};
    ASSERT_EQ(Load(Build(1 | 2 | 4, entries)), 0);
    EXPECT_EQ(ByName(last[0].c_str()), "last0");
    EXPECT_EQ(ByName(last[1].c_str()), "last1");
    EXPECT_EQ(ByName(last[2].c_str()), "last2");
    EXPECT_EQ(ByName(six[0].c_str()), "six");
    EXPECT_EQ(ByName("absent.kpt"), "<none>");

    // And the other way round: home slot 6, pushed into the last slot by a name already there.
    krFileInit();
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
    // The first name takes slot 6 and the second moves on to slot 7. The two .bin entries bring
    // the count to four, which gives the eight slots assumed here, and being placed last they
    // cannot disturb the pair.
    auto home6 = NamesInSlot(6, 8, 2);
    ASSERT_EQ(Load(Build(1 | 2 | 4, {{home6[0], 1, Text("a")}, {home6[1], 2, Text("b")}, {"x.bin", 3, Text("c")},
                                    {"y.bin", 4, Text("d")}})),
              0);
    EXPECT_EQ(ByName(home6[1].c_str()), "b");
}

TEST_F(KrFile, CaseFlagAndNameSearchRules) {
    // One archive for each kind of directory, all loaded together, so every name lookup below has
    // to pass over the archives that do not hold the name. With flag 4 Build stores "title.kpt",
    // whatever case the entry was given in.
    ASSERT_EQ(Load(Build(1 | 2 | 4, {{"Title.KPT", 1, Text("folded")}})), 0);
    ASSERT_EQ(Load(Build(1 | 2, {{"Logo.kpt", 2, Text("exact")}})), 1);
    ASSERT_EQ(Load(Build(0, {{"hidden.kpt", 3, Text("by id only")}})), 2);
    ASSERT_EQ(Load(Build(1, {{"Linear.bin", 4, Text("linear")}, {"verylongname.txt", 5, Text("cut")}})), 3);
    EXPECT_EQ(ByName("TITLE.kpt"), "folded");   // lower-case directory: case ignored
    EXPECT_EQ(ByName("Logo.kpt"), "exact");
    EXPECT_EQ(ByName("logo.kpt"), "<none>");    // case-sensitive directory
    EXPECT_EQ(ByName("hidden.kpt"), "<none>");  // no name search in this archive
    EXPECT_EQ(ById(3), "by id only");
    EXPECT_EQ(ByName("LINEAR.BIN"), "linear");  // linear directories compare the 8.3 form
    // The stored form keeps eight characters of the base name and the extension, so
    // verylongname.txt is found as verylong.txt.
    EXPECT_EQ(ByName("verylong.txt"), "cut");
    EXPECT_EQ(krFileSizeByName("linear.bin"), 6);
    EXPECT_EQ(krFileSizeByName("none.bin"), -1);
}

TEST_F(KrFile, CompressedEntriesTheZVariantAndTheBit31Retry) {
    // Bit 31 of the id makes Build store the entry packed, with its unpacked size in front. The
    // sizes expected below are the unpacked 5003 bytes, not the stored length.
    const Bytes big = Text(std::string(5000, 'q') + "end");
    ASSERT_EQ(Load(Build(1 | 2 | 4, {{"stage.zpt", 0x80001234u, big}, {"plain.kpt", 0x80001235u, Text("p")}})), 0);
    // When the plain name is missing, the open tries again with the first letter of the extension
    // replaced by z.
    const int h = krFileOpen("stage.kpt");  // only "stage.zpt" exists
    ASSERT_GE(h, 0);
    EXPECT_EQ(krFileSizeGet(h), int32_t(big.size()));
    EXPECT_EQ(krOpenFile[h].owned, 1);
    EXPECT_EQ(ReadAll(h), std::string(big.begin(), big.end()));
    krFileClose(h);
    EXPECT_EQ(krFileSizeByName("stage.zpt"), int32_t(big.size()));
    EXPECT_EQ(krFileSizeByName("stage.kpt"), -1);  // no "z" fallback for sizes
    // An id that is not found as given is looked up again with bit 31 set, so callers need not
    // know whether an entry is packed.
    EXPECT_EQ(ById(0x1234), std::string(big.begin(), big.end()));  // asked without bit 31
    EXPECT_EQ(ById(0x80001235u), "p");
    EXPECT_EQ(ById(0x1236), "<none>");
    char buf[8] = {};
    EXPECT_EQ(krFileLoadByID(0x1235, buf), 1);
    EXPECT_EQ(buf[0], 'p');
}

TEST_F(KrFile, LowerSlotWinsAndReadsCutAtTheEnd) {
    ASSERT_EQ(Load(Build(0, {{"a.bin", 7, Text("first")}})), 0);
    ASSERT_EQ(Load(Build(0, {{"a.bin", 7, Text("second")}})), 1);
    // Both archives hold id 7. The lower slot hides the other until it is freed.
    EXPECT_EQ(ById(7), "first");
    krFileArchiveFree(0);
    EXPECT_EQ(ById(7), "second");

    const int h = krFileOpenByID(7);
    char buf[16] = {};
    // "second" has six bytes: two are read here, the next call gets the other four, and a read at
    // the end returns 0 rather than an error.
    EXPECT_EQ(krFileRead(h, buf, 2), 2);
    EXPECT_EQ(krFileRead(h, buf, 0), 4);  // length 0: the rest
    EXPECT_EQ(std::string(buf, 4), "cond");
    EXPECT_EQ(krFileRead(h, buf, 0), 0);  // and then nothing
    krFileSeek(h, -100);                  // kept inside the file
    // The seek stops at offset 0, so asking for 100 bytes returns the whole file of six, which
    // fits the buffer.
    EXPECT_EQ(krFileRead(h, buf, 100), 6);
    krFileClose(h);
}

TEST_F(KrFile, SlotLimitsAndFreeSlotChecks) {
    const Bytes img = Build(0, {{"a.bin", 1, Text("x")}});
    for (int i = 0; i < KRFILE_ARCHIVE_MAX; ++i) ASSERT_EQ(Load(img), i);
    // The count is taken after the slots are full, so the difference belongs to the one load that
    // finds no room.
    const unsigned before = krAssertCount;
    EXPECT_EQ(Load(img), -1);
    EXPECT_EQ(krAssertCount, before + 1);
    EXPECT_STREQ(krAssertLast.expression, "0");

    int handles[KRFILE_OPEN_MAX];
    for (int& h : handles) ASSERT_GE(h = krFileOpenByID(1), 0);
    EXPECT_EQ(krFileOpenByID(1), -1);
    for (int h : handles) krFileClose(h);
    // Every handle is free by now. Closing a free one records an assertion and returns, so the
    // test can go on to read the expression.
    krFileClose(3);
    EXPECT_STREQ(krAssertLast.expression, "pinfo->size != OPEN_FILE_INFO_UNUSED");
    EXPECT_EQ(krFileSizeGet(3), -1);
    // The null buffer is never filled, because the id is unknown and the call ends at the failed
    // open.
    EXPECT_EQ(krFileLoadByID(99, nullptr), -1);
    EXPECT_STREQ(krAssertLast.expression, "fh != -1");
}

TEST_F(KrFile, MemoryBlocksAndTheSceneSweep) {
    ASSERT_EQ(Load(Build(0, {{"s.bin", 0x10, Text("stored")}, {"c.bin", 0x80000011u, Text("packed!")}})), 0);
    void* stored = krFileMeMOpenByID(0x10);
    void* packed = krFileMeMOpenByID(0x11);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::memcmp(stored, "stored", 6), 0);
    EXPECT_EQ(std::memcmp(packed, "packed!", 7), 0);
    EXPECT_EQ(krFileMemChain->data, packed);  // newest first
    EXPECT_EQ(krFileMeMOpenByID(0x12), nullptr);
    // Blocks are found by their data pointer in the chain. Once both are unlinked the chain is
    // empty, and closing the same pointer again runs off its end into the assertion.
    krFileMemClose(packed);
    krFileMemClose(stored);
    EXPECT_EQ(krFileMemChain, nullptr);
    krFileMemClose(stored);
    EXPECT_STREQ(krAssertLast.expression, "pcur != NULL");

    const int kept = krFileOpenByID(0x10);
    ASSERT_EQ(Load(Build(0, {{"t.bin", 0x20, Text("scene")}})), 1);
    // Marks cover what is open now: the handle kept and archives 0 and 1. The handle and archive
    // added afterwards stay unmarked, so the first sweep removes just those two.
    krFileMarkAll();
    krFileArchiveMarkAll();
    const int dropped = krFileOpenByID(0x11);
    ASSERT_EQ(Load(Build(0, {{"u.bin", 0x30, Text("scene")}})), 2);
    krFileSweep();
    krFileArchiveSweep();
    EXPECT_NE(krOpenFile[kept].size, OPEN_FILE_INFO_UNUSED);
    EXPECT_EQ(krOpenFile[dropped].size, OPEN_FILE_INFO_UNUSED);
    EXPECT_NE(krArchive[0].image, nullptr);
    EXPECT_NE(krArchive[1].image, nullptr);
    EXPECT_EQ(krArchive[2].image, nullptr);
    krFileSweep();  // marks were cleared: the next sweep closes what is left
    krFileArchiveSweep();
    EXPECT_EQ(krOpenFile[kept].size, OPEN_FILE_INFO_UNUSED);
    EXPECT_EQ(krArchive[0].image, nullptr);
}

TEST_F(KrFile, DamagedImagesAreRefused) {
    const Bytes good = Build(1 | 2 | 4, {{"a.bin", 1, Text("aaaa")}, {"b.bin", 0x80000002u, Text("bbbbbbbb")}});
    // Every shorter prefix must fail, from the empty image to one lacking only its last byte. The
    // tables are reset each time so no earlier attempt can affect the result.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        krFileInit();
        krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
        const Bytes t(good.begin(), good.begin() + ptrdiff_t(cut));
        EXPECT_EQ(Load(t), -1) << "cut at " << cut;
    }
    // An entry whose stream is damaged opens as nothing; the archive stays usable.
    Bytes bad = good;
    // The image ends with the packed data of b.bin, so these changes damage that entry and leave
    // a.bin whole.
    bad[bad.size() - 3] ^= 0xFF;
    bad[bad.size() - 5] ^= 0x55;
    krFileInit();
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
    ASSERT_EQ(Load(bad), 0);
    EXPECT_EQ(ById(1), "aaaa");
    EXPECT_EQ(krFileMeMOpenByID(2), nullptr);
    // A name record offset pointing past the image is no match, not a read past it.
    Bytes wild = good;
    // The header and the table of two entry offsets take 8 bytes each, so the four directory slots
    // start at byte 16. Each holds a 16-bit hash and a 16-bit name offset; bytes 2 and 3 of every
    // slot are set to FF, while the hashes still match.
    wild[8 + 8 + 2] = 0xFF;
    wild[8 + 8 + 3] = 0xFF;
    wild[8 + 12 + 2] = 0xFF;
    wild[8 + 12 + 3] = 0xFF;
    wild[8 + 16 + 2] = 0xFF;
    wild[8 + 16 + 3] = 0xFF;
    wild[8 + 20 + 2] = 0xFF;
    wild[8 + 20 + 3] = 0xFF;
    krFileInit();
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
    ASSERT_EQ(Load(wild), 0);
    EXPECT_EQ(krFileEntrySearchByName("a.bin"), nullptr);
}

TEST_F(KrFile, LooseFilesFromDiskAndPackedLooseFiles) {
    TestDir dir;
    TestDir::Write("media/cdimg/sub/loose.bin", std::string("0123456789"));
    const Bytes packed = kartest::Pack(Text("unpacked text"));
    TestDir::Write("media/cdimg/sub/pack.zin", packed);
    // Loose names resolve below media/cdimg, and both kinds of slash work as separators.
    int h = krFileOpen("sub\\loose.bin");
    ASSERT_GE(h, 0);
    EXPECT_EQ(krOpenFile[h].data, nullptr);  // read from disk on demand
    char buf[16] = {};
    // Each digit equals its own offset, so reading four bytes from offset 3 must give 3456.
    krFileSeek(h, 3);
    EXPECT_EQ(krFileRead(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    krFileClose(h);
    EXPECT_EQ(ByName("sub/loose.bin"), "0123456789");
    EXPECT_EQ(ByName("sub\\pack.bin"), "unpacked text");  // the "z" variant, inflated
    EXPECT_EQ(ByName("sub\\none.bin"), "<none>");
    EXPECT_EQ(krFileSizeByName("sub\\loose.bin"), 10);
}

TEST_F(KrFile, ArchiveLoadFromTheMediaTree) {
    TestDir dir;
    TestDir::Write("media/cdimg/t.kar", Build(1 | 2 | 4, {{"x.bin", 5, Text("from disk")}}));
    // The name is taken relative to media/cdimg, and the entries are then found just as in an
    // archive loaded from memory.
    const int slot = krFileArchiveLoad("t.kar");
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(ById(5), "from disk");
    EXPECT_EQ(krFileArchiveEntryCount(slot), 1u);
    EXPECT_EQ(krFileEntryId(krFileArchiveEntry(slot, 0)), 5u);
}

}  // namespace
