/*
 * Serves file data from archive images held in memory and from loose files on disk, through a
 * small table of open slots. A loader takes an image into the heap and checks its directory once;
 * later searches walk the loaded slots and return pointers into those images. Opening turns such a
 * pointer, or a disk path, into a slot that reads, seeks and closes by handle. Stored entries are
 * used in place, so an archive has to outlive the slots and blocks that point into it, while
 * inflated data belongs to its opener. krFileInit has to run first, because a zeroed slot does not
 * count as free.
 */
#include "src/korun/krfile.h"

#include <cctype>
#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krinflate.h"
#include "src/korun/krmalloc.h"
#include "win/api/datafile.h"

KRARCHIVE krArchive[KRFILE_ARCHIVE_MAX];
OPEN_FILE_INFO krOpenFile[KRFILE_OPEN_MAX];
FILEMEM* krFileMemChain = nullptr;

namespace {

constexpr const char* KRFILE_TAG = "krfile";
constexpr int NAME_MAX_CHARS = 256;

uint16_t ImageFlags(const KRARCHIVE& a) { return krLeU16(a.image + 4); }
uint32_t ImageCount(const KRARCHIVE& a) { return krLeU16(a.image + 6); }
// Does no bounds check of its own: i must be below the entry count and the image must have passed
// ImageSound.
const KRFILEENTRY* ImageEntry(const KRARCHIVE& a, uint32_t i) {
    return reinterpret_cast<const KRFILEENTRY*>(a.image + krLeU32(a.image + 8 + 4 * i));
}

// Checks that the directory and every entry lie inside the image. Name records are checked
// when a search reaches them.
bool ImageSound(const uint8_t* image, size_t size) {
    // The 8 bytes are the fixed head; the flags and count read next lie inside it.
    if (size < 8) return false;
    const uint32_t n = krLeU16(image + 6);
    // Example: n = 2 needs 8 + 8 = 16 bytes, and a hashed image 16 more for its 4 slots, so 32.
    // The sums are 64-bit so that an offset near 0xFFFFFFFF cannot wrap round and pass the tests.
    uint64_t dirEnd = 8 + 4ull * n;
    if (krLeU16(image + 4) & KRFILE_FLAG_HASHED) dirEnd += 8ull * n;
    if (dirEnd > size) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t at = krLeU32(image + 8 + 4 * i);
        if (at + 20 > size) return false;
        const uint32_t id = krLeU32(image + at + 12);
        const uint64_t stored = krLeU32(image + at + 16);
        if (at + 20 + stored > size) return false;
        // krFileEntryDataSize reads the unpacked size from the first 4 data bytes without a check,
        // so they must exist.
        if ((id & FILEID_COMPRESSED) && stored < 4) return false;
    }
    return true;
}

// Finding a slot does not reserve it. It counts as taken only once its size is set, so an opener
// must finish filling it before another search for a slot.
int FreeOpenSlot() {
    for (int i = 0; i < KRFILE_OPEN_MAX; ++i)
        if (krOpenFile[i].size == OPEN_FILE_INFO_UNUSED) return i;
    return -1;
}

// Returns a slot to the free state, also after a failed open. Clearing the whole record drops the
// keep mark, so the next file in this slot starts unmarked; only the handle, which is the slot's
// own index, is carried over.
void ReleaseSlot(OPEN_FILE_INFO& f) {
    if (f.owned && f.data) krMallocFree(f.data);
    const int32_t handle = f.handle;
    std::memset(&f, 0, sizeof f);
    f.handle = handle;
    f.size = OPEN_FILE_INFO_UNUSED;
}

OPEN_FILE_INFO* OpenSlot(int handle) {
    if (handle < 0 || handle >= KRFILE_OPEN_MAX) return nullptr;
    return &krOpenFile[handle];
}

// Inflates packed data (u32 unpacked size, then raw DEFLATE) into a new static-heap block of
// exactly the unpacked size. Null for damaged data (short, or unpacking to another size).
uint8_t* InflateBlock(const uint8_t* packed, uint32_t packedSize, int32_t* unpackedSize) {
    if (packedSize < 4) return nullptr;
    const uint32_t n = krLeU32(packed);
    // Sizes are kept as int32_t, where -1 means a free slot or a failure, so larger values cannot
    // be represented.
    if (n > 0x7FFFFFFFu) return nullptr;
    auto* buf = static_cast<uint8_t*>(krMallocMalloc(KRFILE_TAG, n, __LINE__));
    if (!buf) return nullptr;
    std::memset(buf, 0, n);
    // One comparison catches both failures: a decoding error gives -1, and data that ends early
    // gives a smaller count. Data longer than n finds no room in the buffer and also gives -1.
    if (krInflate(packed + 4, packedSize - 4, buf, n) != int32_t(n)) {
        KRASSERT(!"packed data unpacks to its stated size");
        krMallocFree(buf);
        return nullptr;
    }
    *unpackedSize = int32_t(n);
    return buf;
}

// Fills an open slot from an entry: in place, or inflated into an owned buffer.
bool SlotFromEntry(OPEN_FILE_INFO& f, const KRFILEENTRY* e) {
    // The size is written only on success. After a failure the slot still counts as free, and the
    // caller resets it with ReleaseSlot.
    const uint8_t* data = krFileEntryData(e);
    const uint32_t stored = krFileEntryStoredSize(e);
    if (krFileEntryId(e) & FILEID_COMPRESSED) {
        int32_t n = 0;
        uint8_t* buf = InflateBlock(data, stored, &n);
        if (!buf) return false;
        f.data = buf;
        f.size = n;
        f.owned = 1;
    } else {
        // The pointer leads into the archive image. With owned at 0, ReleaseSlot leaves that
        // memory alone; freeing it would hand the heap an address inside another block.
        f.data = const_cast<uint8_t*>(data);
        f.size = int32_t(stored);
        f.owned = 0;
    }
    return true;
}

// Cuts the name to 255 characters plus the NUL; out must hold NAME_MAX_CHARS bytes.
void Lower(char* out, const char* s) {
    int i = 0;
    for (; s[i] && i < NAME_MAX_CHARS - 1; ++i) out[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    out[i] = 0;
}

// The 12-character 8.3 form of a lower-case name.
void Form83(char out[12], const char* low) {
    // The result has no NUL and is compared as 12 raw bytes. Examples: "readme.txt" gives
    // "readme", two blanks, ".txt"; "longfilename.dat" gives "longfile.dat"; a name without a dot
    // is padded with blanks to 12.
    std::memset(out, ' ', 12);
    int i = 0, o = 0;
    for (; low[i] && low[i] != '.' && o < 8; ++i) out[o++] = low[i];
    while (low[i] && low[i] != '.') ++i;  // a base longer than 8 is cut
    o = 8;
    for (; low[i] && o < 12; ++i) out[o++] = low[i];
}

uint16_t NameHash(const char* key) {
    int len = 0, sum = 0;
    // Characters are summed as signed values, so byte 0xE4 counts as -28. This has to agree with
    // the hashes stored in the archive. Example: "a.b" gives 101 * 3 + 97 + 46 + 98 = 544.
    for (; key[len]; ++len) sum += static_cast<signed char>(key[len]);
    return uint16_t((101 * len + sum) & 0xFFFF);
}

// Takes the name in three forms, so the caller prepares them once for all archives. A hashed
// archive compares full names, as given or in lower case by its flag; an unhashed one compares
// only the 12-byte form in the entry heads.
const KRFILEENTRY* SearchArchiveByName(const KRARCHIVE& a, const char* name, const char* low, const char* form) {
    const uint16_t flags = ImageFlags(a);
    if (!(flags & KRFILE_FLAG_NAMED)) return nullptr;
    const uint32_t n = ImageCount(a);
    if (n == 0) return nullptr;
    if (flags & KRFILE_FLAG_HASHED) {
        const char* key = (flags & KRFILE_FLAG_LOWER) ? low : name;
        const uint16_t hash = NameHash(key);
        // Example: n = 3 gives 6 slots starting at byte 20, and the name records start at byte 44.
        // A hash of 544 begins at slot 544 % 6 = 4 and goes on through 5, 0, 1, 2, 3.
        const uint32_t slots = 2 * n;
        const uint8_t* dir = a.image + 8 + 4 * n;
        const uint8_t* recs = dir + 4 * slots;
        const uint8_t* end = a.image + a.size;
        const size_t keyLen = std::strlen(key);
        uint32_t s = hash % slots;
        // A slot with another hash does not end the search; the probe count does, after each slot
        // has been seen once.
        for (uint32_t probe = 0; probe < slots; ++probe, s = (s + 1) % slots) {
            if (krLeU16(dir + 4 * s) != hash) continue;
            const uint8_t* rec = recs + krLeU16(dir + 4 * s + 2);
            if (rec + 4 + keyLen + 1 > end) continue;  // a record that does not fit is no match
            // The compared length includes the NUL, so "ab" does not match a record named "abc".
            if (std::memcmp(rec + 4, key, keyLen + 1) != 0) continue;
            const uint32_t index = krLeU16(rec);
            // ImageSound does not look at name records, so the index has to be checked before
            // ImageEntry uses it.
            if (index >= n) continue;
            return ImageEntry(a, index);
        }
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const KRFILEENTRY* e = ImageEntry(a, i);
        if (std::memcmp(e->head, form, 12) == 0) return e;
    }
    return nullptr;
}

// The name with the first letter of its extension made 'z' (a name ending in '.' gets "z");
// false when the name has no extension in its last part.
bool ZVariant(char* out, const char* name) {
    const size_t len = std::strlen(name);
    // Leaves room for one added 'z' and the NUL, which the case of a trailing dot needs.
    if (len + 2 > size_t(NAME_MAX_CHARS)) return false;
    std::memcpy(out, name, len + 1);
    char* dot = std::strrchr(out, '.');
    // A separator after the last dot means the dot belongs to a folder, as in "dir.x/file".
    // Otherwise "map.bin" becomes "map.zin" and "map." becomes "map.z".
    if (!dot || std::strpbrk(dot, "\\/")) return false;
    if (dot[1] == 0) {
        dot[1] = 'z';
        dot[2] = 0;
    } else {
        dot[1] = 'z';
    }
    return true;
}

bool HasSeparator(const char* s) { return std::strpbrk(s, "\\/") != nullptr; }

bool ExtensionIsZ(const char* path) {
    const char* dot = std::strrchr(path, '.');
    return dot && !std::strpbrk(dot, "\\/") && (dot[1] == 'z' || dot[1] == 'Z');
}

// Takes ownership of the image: it goes into the lowest free slot, or is freed here on failure, so
// callers must not free it themselves.
int InstallImage(uint8_t* image, uint32_t size) {
    if (!ImageSound(image, size)) {
        KRASSERT(!"archive image is damaged");
        krMallocFree(image);
        return -1;
    }
    for (int i = 0; i < KRFILE_ARCHIVE_MAX; ++i)
        if (!krArchive[i].image) {
            krArchive[i] = {image, size};
            // Byte 4 is the low byte of the flags, where the keep mark lives. A mark already
            // present in the file would let the archive survive a sweep without having been
            // marked.
            image[4] &= uint8_t(~KRFILE_FLAG_KEEP);
            return i;
        }
    krMallocFree(image);
    return -1;
}

int FirstFreeArchive() {
    for (int i = 0; i < KRFILE_ARCHIVE_MAX; ++i)
        if (!krArchive[i].image) return i;
    return -1;
}

}  // namespace

// ---- entries ----
uint32_t krFileEntryId(const KRFILEENTRY* e) { return krLeU32(e->head + 12); }
uint32_t krFileEntryStoredSize(const KRFILEENTRY* e) { return krLeU32(e->head + 16); }
const uint8_t* krFileEntryData(const KRFILEENTRY* e) { return e->head + 20; }
uint32_t krFileEntryDataSize(const KRFILEENTRY* e) {
    return (krFileEntryId(e) & FILEID_COMPRESSED) ? krLeU32(krFileEntryData(e)) : krFileEntryStoredSize(e);
}

// Forgets slots, images and blocks without freeing them, so it belongs before the first load or
// open.
void krFileInit() {
    std::memset(krArchive, 0, sizeof krArchive);
    for (int i = 0; i < KRFILE_OPEN_MAX; ++i) {
        std::memset(&krOpenFile[i], 0, sizeof krOpenFile[i]);
        krOpenFile[i].handle = i;
        krOpenFile[i].size = OPEN_FILE_INFO_UNUSED;
    }
    krFileMemChain = nullptr;
}

// ---- archives ----
int krFileArchiveLoad(const char* path) {
    // Tested before reading, so that no file is read and no heap block taken when there is nowhere
    // to put the image.
    if (FirstFreeArchive() < 0) {
        KRASSERT(0);
        return -1;
    }
    char full[DATAFILE_PATH_MAX], folder[DATAFILE_PATH_MAX];
    PathJoin(full, PathJoin(folder, DATAFILE_MEDIA_FOLDER, DATAFILE_CDIMG_FOLDER), path);
    int32_t fsize = CdimgFileSize(path);
    KRASSERT(fsize != -1);
    if (fsize == -1) fsize = FileGetSize(full, 1);  // waits behind the read-error screen
    if (fsize < 8) {
        KRASSERT(!"archive image is damaged");
        return -1;
    }
    auto* image = static_cast<uint8_t*>(krMallocMalloc(KRFILE_TAG, size_t(fsize), __LINE__));
    if (!image) return -1;
    CdimgFileRead(path, image, fsize, 0);
    return InstallImage(image, uint32_t(fsize));
}

int krFileArchiveLoadMemory(const void* image, size_t size) {
    if (FirstFreeArchive() < 0) {
        KRASSERT(0);
        return -1;
    }
    if (size < 8 || size > 0x7FFFFFFFu) {
        KRASSERT(!"archive image is damaged");
        return -1;
    }
    auto* copy = static_cast<uint8_t*>(krMallocMalloc(KRFILE_TAG, size, __LINE__));
    if (!copy) return -1;
    // A copy is needed because the slot frees its image later and the keep mark is written into
    // it; the caller's memory stays untouched and remains the caller's.
    std::memcpy(copy, image, size);
    return InstallImage(copy, uint32_t(size));
}

// Pointers to entries, slots reading in place and blocks from krFileMeMOpenByID that use this
// image become invalid here. The other archives keep their slot numbers, and the next load fills
// the lowest gap, which also places it earlier in the search order.
void krFileArchiveFree(int slot) {
    if (slot < 0 || slot >= KRFILE_ARCHIVE_MAX) return;
    if (krArchive[slot].image) krMallocFree(krArchive[slot].image);
    krArchive[slot] = {nullptr, 0};
}

uint32_t krFileArchiveEntryCount(int slot) {
    if (slot < 0 || slot >= KRFILE_ARCHIVE_MAX || !krArchive[slot].image) return 0;
    return ImageCount(krArchive[slot]);
}

const KRFILEENTRY* krFileArchiveEntry(int slot, uint32_t index) {
    if (index >= krFileArchiveEntryCount(slot)) return nullptr;
    return ImageEntry(krArchive[slot], index);
}

// ---- searches ----
const KRFILEENTRY* krFileEntrySearchByID(FileId id) {
    for (const KRARCHIVE& a : krArchive) {
        if (!a.image) continue;
        const uint32_t n = ImageCount(a);
        for (uint32_t i = 0; i < n; ++i) {
            const KRFILEENTRY* e = ImageEntry(a, i);
            // Bit 31 takes part in the comparison, so a plain id does not find a compressed entry;
            // the openers make a second search with the bit set.
            if (krFileEntryId(e) == id) return e;
        }
    }
    return nullptr;
}

const KRFILEENTRY* krFileEntrySearchByName(const char* name) {
    if (!name) return nullptr;
    char low[NAME_MAX_CHARS], form[12];
    Lower(low, name);
    Form83(form, low);
    char key[NAME_MAX_CHARS];
    std::strncpy(key, name, NAME_MAX_CHARS - 1);
    key[NAME_MAX_CHARS - 1] = 0;
    for (const KRARCHIVE& a : krArchive) {
        if (!a.image) continue;
        if (const KRFILEENTRY* e = SearchArchiveByName(a, key, low, form)) return e;
    }
    return nullptr;
}

// ---- open files ----
int krFileOpenByID(FileId id) {
    const int h = FreeOpenSlot();
    if (h < 0) return -1;
    OPEN_FILE_INFO& f = krOpenFile[h];
    f.position = 0;
    f.owned = 0;
    const KRFILEENTRY* e = krFileEntrySearchByID(id);
    // The stored form wins over all archives: a compressed entry in slot 0 is used only if no slot
    // holds the plain id.
    if (!e) e = krFileEntrySearchByID(id | FILEID_COMPRESSED);
    if (!e || !SlotFromEntry(f, e)) {
        ReleaseSlot(f);
        return -1;
    }
    return h;
}

int krFileOpen(const char* name) {
    if (!name) return -1;
    const int h = FreeOpenSlot();
    if (h < 0) return -1;
    OPEN_FILE_INFO& f = krOpenFile[h];
    f.position = 0;
    f.owned = 0;
    char zname[NAME_MAX_CHARS];
    if (HasSeparator(name)) {
        const char* path = name;
        int32_t size = CdimgFileSize(path);
        if (size < 0) {
            // The name as given is tried first, and the 'z' name only if that file is absent. The
            // size is taken again, since it belongs to whichever path was found.
            if (!ZVariant(zname, name) || (size = CdimgFileSize(zname)) < 0) {
                ReleaseSlot(f);
                return -1;
            }
            path = zname;
        }
        if (std::strlen(path) >= size_t(KRFILE_PATH_MAX)) {
            KRASSERT(!"loose file path fits its slot");
            ReleaseSlot(f);
            return -1;
        }
        // Applies to a 'z' path the caller named directly as well as to the fallback. Such a file
        // is read whole and inflated at once, while other files are only noted by path and size.
        if (ExtensionIsZ(path)) {
            // An empty packed file leaves packed null and so fails the open.
            uint8_t* packed = size > 0 ? static_cast<uint8_t*>(krMallocMalloc(KRFILE_TAG, size_t(size), __LINE__)) : nullptr;
            uint8_t* buf = nullptr;
            int32_t n = 0;
            if (packed) {
                CdimgFileRead(path, packed, size, 0);
                buf = InflateBlock(packed, uint32_t(size), &n);
                krMallocFree(packed);
            }
            if (!buf) {
                ReleaseSlot(f);
                return -1;
            }
            f.data = buf;
            f.size = n;
            f.owned = 1;
        } else {
            std::strcpy(f.path, path);
            f.size = size;
            // Null data tells krFileRead to go to disk by path for each read.
            f.data = nullptr;
        }
        return h;
    }
    const KRFILEENTRY* e = krFileEntrySearchByName(name);
    if (!e && ZVariant(zname, name)) e = krFileEntrySearchByName(zname);
    if (!e || !SlotFromEntry(f, e)) {
        ReleaseSlot(f);
        return -1;
    }
    f.entry = e;
    return h;
}

int32_t krFileRead(int handle, void* destination, int32_t length) {
    OPEN_FILE_INFO* f = OpenSlot(handle);
    if (!f || f->size == OPEN_FILE_INFO_UNUSED) {
        KRASSERT(!"handle is open");
        return 0;
    }
    const int32_t rest = f->size > f->position ? f->size - f->position : 0;
    // Example: size 100, position 80, length 50 leaves a rest of 20, so 20 bytes are copied and
    // the position becomes 100.
    if (length <= 0 || length > rest) length = rest;
    if (length == 0) return 0;  // a disk read of 0 bytes would read the whole file
    if (f->data) {
        std::memcpy(destination, f->data + f->position, size_t(length));
    } else if (length == f->size) {
        // A length equal to the full size is possible only at position 0, so the whole-file form
        // of the read, length 0, fits here.
        CdimgFileRead(f->path, destination, 0, 0);
    } else {
        CdimgFileRead(f->path, destination, length, f->position);
    }
    f->position += length;
    return length;
}

void krFileSeek(int handle, int32_t offset) {
    OPEN_FILE_INFO* f = OpenSlot(handle);
    if (!f || f->size == OPEN_FILE_INFO_UNUSED) {
        KRASSERT(!"handle is open");
        return;
    }
    // The offset counts from the current position, and the 64-bit sum cannot overflow. Example
    // with size 100 and position 30: -50 gives 0, +90 gives 100.
    int64_t p = int64_t(f->position) + offset;
    if (p < 0) p = 0;
    if (p > f->size) p = f->size;
    f->position = int32_t(p);
}

int32_t krFileSizeGet(int handle) {
    OPEN_FILE_INFO* pinfo = OpenSlot(handle);
    if (!pinfo) {
        KRASSERT(!"handle in range");
        return -1;
    }
    KRASSERT(pinfo->size != OPEN_FILE_INFO_UNUSED);
    return pinfo->size;
}

void krFileClose(int handle) {
    OPEN_FILE_INFO* pinfo = OpenSlot(handle);
    if (!pinfo) {
        KRASSERT(!"handle in range");
        return;
    }
    KRASSERT(pinfo->size != OPEN_FILE_INFO_UNUSED);
    // Closing a free slot changes nothing, so its state stays as ReleaseSlot left it.
    if (pinfo->size != OPEN_FILE_INFO_UNUSED) ReleaseSlot(*pinfo);
}

int32_t krFileLoadByID(FileId id, void* destination) {
    const int fh = krFileOpenByID(id);
    KRASSERT(fh != -1);
    if (fh == -1) return -1;
    const int32_t n = krFileRead(fh, destination, 0);
    krFileClose(fh);
    return n;
}

// Opens no slot and looks the name up only as given, without the 'z' fallback of krFileOpen.
int32_t krFileSizeByName(const char* name) {
    if (!name) return -1;
    if (HasSeparator(name)) return CdimgFileSize(name);
    const KRFILEENTRY* e = krFileEntrySearchByName(name);
    return e ? int32_t(krFileEntryDataSize(e)) : -1;
}

// ---- whole data blocks ----
void* krFileMeMOpenByID(FileId id) {
    auto* node = static_cast<FILEMEM*>(krMallocMalloc(KRFILE_TAG, sizeof(FILEMEM), __LINE__));
    if (!node) return nullptr;
    std::memset(node, 0, sizeof *node);
    // Linked before the data is found. The failure path can unlink it by resetting the head,
    // because nothing called in between touches the chain.
    node->next = krFileMemChain;
    krFileMemChain = node;
    const KRFILEENTRY* e = krFileEntrySearchByID(id);
    if (e && !(krFileEntryId(e) & FILEID_COMPRESSED)) {
        node->data = const_cast<uint8_t*>(krFileEntryData(e));
        node->size = int32_t(krFileEntryStoredSize(e));
        return node->data;
    }
    if (!e) e = krFileEntrySearchByID(id | FILEID_COMPRESSED);
    if (e) {
        node->owned = 1;
        node->size = int32_t(krFileEntryDataSize(e));
        // The compressed path goes through an open slot, so it needs a free one, and for a moment
        // the heap holds the unpacked data twice: in the slot's buffer and in this block.
        node->data = static_cast<uint8_t*>(krMallocMalloc(KRFILE_TAG, size_t(node->size), __LINE__));
        if (node->data && krFileLoadByID(krFileEntryId(e), node->data) == node->size) return node->data;
    }
    // Not found, no room, or damaged: unlink and free the node.
    krFileMemChain = node->next;
    // Only the block allocated above can be freed here, as in-place data has already returned.
    if (node->data) krMallocFree(node->data);
    krMallocFree(node);
    KRASSERT(0);
    return nullptr;
}

void krFileMemClose(void* data) {
    FILEMEM** link = &krFileMemChain;
    FILEMEM* pcur = krFileMemChain;
    // Records are matched by data pointer. A stored entry opened twice gives two records with the
    // same pointer; each close removes the newest, which is equivalent since neither owns the
    // data.
    while (pcur && pcur->data != data) {
        link = &pcur->next;
        pcur = pcur->next;
    }
    KRASSERT(pcur != NULL);
    if (!pcur) return;
    if (pcur->owned) krMallocFree(pcur->data);
    *link = pcur->next;
    krMallocFree(pcur);
}

// ---- keep and sweep ----
void krFileMarkAll() {
    for (OPEN_FILE_INFO& f : krOpenFile)
        if (f.size != OPEN_FILE_INFO_UNUSED) f.flags |= 1;
}

void krFileSweep() {
    for (OPEN_FILE_INFO& f : krOpenFile) {
        if (f.size == OPEN_FILE_INFO_UNUSED) continue;
        // The mark is spent by one sweep, so staying open through the next one takes another
        // krFileMarkAll.
        if (f.flags & 1) f.flags &= ~1u;
        else ReleaseSlot(f);
    }
}

void krFileArchiveMarkAll() {
    for (KRARCHIVE& a : krArchive)
        if (a.image) a.image[4] |= KRFILE_FLAG_KEEP;
}

void krFileArchiveSweep() {
    for (int i = 0; i < KRFILE_ARCHIVE_MAX; ++i) {
        KRARCHIVE& a = krArchive[i];
        if (!a.image) continue;
        // Clearing the mark also restores the flag byte, so each sweep needs its own
        // krFileArchiveMarkAll beforehand or it frees the archive.
        if (a.image[4] & KRFILE_FLAG_KEEP) a.image[4] &= uint8_t(~KRFILE_FLAG_KEEP);
        else krFileArchiveFree(i);
    }
}
