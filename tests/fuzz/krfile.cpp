// Fuzz target: the archive reader on an arbitrary image (every entry opened by id, read whole,
// handed out as a block; a few names searched in every directory kind).
#include <cstdint>
#include <vector>

#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
    krFileInit();
    const int slot = krFileArchiveLoadMemory(data, size);
    if (slot < 0) return 0;
    const uint32_t n = krFileArchiveEntryCount(slot);
    std::vector<uint8_t> buf;
    for (uint32_t i = 0; i < n && i < 64; ++i) {
        const FileId id = krFileEntryId(krFileArchiveEntry(slot, i));
        const int h = krFileOpenByID(id);
        if (h >= 0) {
            buf.resize(size_t(krFileSizeGet(h)));
            krFileRead(h, buf.data(), 0);
            krFileClose(h);
        }
        if (void* block = krFileMeMOpenByID(id & 0x7FFFFFFFu)) krFileMemClose(block);
    }
    for (const char* name : {"a.bin", "title.kpt", "SYSTEM.KPT", "x", "stage.kpt", ".z"}) {
        const int h = krFileOpen(name);
        if (h >= 0) {
            buf.resize(size_t(krFileSizeGet(h)));
            krFileRead(h, buf.data(), 0);
            krFileClose(h);
        }
        krFileSizeByName(name);
    }
    krFileArchiveFree(slot);
    return 0;
}
