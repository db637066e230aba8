/*
 * Loads ".kpt" pictures into device textures and shares them by use count. A lookup by id or name
 * searches the list first; on a miss it links a new record, reads the bounds, hands the image
 * bytes to the platform and frees them again. Letting go only lowers the count, and the record can
 * still be found and taken up again until krTextureFreeUnused runs. Around a scene change,
 * krTextureMarkAll and krTextureSweep take one use from textures loaded in between. krTextureInit
 * must come before any load, as records come from its pool.
 */
#include "src/korun/krtex.h"

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmem.h"
#include "win/api/texture.h"

KRTEXTURE* krTextureList = nullptr;

namespace {

KRMEM_POOL* gTexturePool = nullptr;
constexpr const char* KRTEX_TAG = "(krtex)";

// The record is on the list, with one use and harmless defaults, before anything is loaded. Device
// -1 and null blocks let FreeRecord undo a load at any stage.
KRTEXTURE* NewRecord(FileId id, int mipmap) {
    auto* t = static_cast<KRTEXTURE*>(gTexturePool ? krMemPoolAlloc(gTexturePool) : nullptr);
    KRASSERT(t != nullptr);
    if (!t) return nullptr;
    std::memset(t, 0, sizeof *t);
    t->device = -1;
    t->fileId = id;
    std::memset(t->name, ' ', KRTEX_NAME_KEY);
    t->useCount = 1;
    t->width = t->height = 1;
    t->invWidth = t->invHeight = 1.0f;
    t->mipmap = int8_t(mipmap);
    t->next = krTextureList;
    krTextureList = t;
    return t;
}

// Does not look at the use count; callers make sure that nobody else holds the record.
void FreeRecord(KRTEXTURE* t) {
    if (t->device >= 0) TextureRelease(t->device);
    for (KRTEXTURE** link = &krTextureList; *link; link = &(*link)->next)
        if (*link == t) {
            *link = t->next;
            break;
        }
    if (t->pixels) krMallocFree(t->pixels);
    if (t->boundsBlock) krMemFree(t->boundsBlock);
    krMemPoolFree(t, gTexturePool);
}

// Keeps the first block of id -1 as the texture's bounds.
bool TakeBounds(KRTEXTURE* t, const uint8_t* entries, uint16_t n) {
    void* block = kr_mem_alloc(krMemHeap, nullptr, size_t(n) * sizeof(KRTEXTURE_BOUND), 0);
    if (!block) return false;
    krMemSetName(block, "Texture Bounds");
    auto* b = static_cast<KRTEXTURE_BOUND*>(block);
    for (uint16_t i = 0; i < n; ++i)
        b[i] = {krLeS16(entries + 8 * i), krLeS16(entries + 8 * i + 2), krLeS16(entries + 8 * i + 4), krLeS16(entries + 8 * i + 6)};
    t->boundsBlock = block;
    t->bounds = b;
    t->boundCount = n;
    return true;
}

// Device texture from the image bytes; sizes from the platform's slot (1 x 1 when stale).
void MakeDeviceTexture(KRTEXTURE* t, const void* image, int32_t size) {
    // A picture without image bytes is no failure: the record stays, with device -1 and no device
    // texture.
    t->device = size > 0 ? TextureCreateFromImage(image, uint32_t(size), t->mipmap) : -1;
    t->useCount = 1;
    int w = 1, h = 1;
    TextureSizeGet(t->device, &w, &h);
    t->width = int16_t(w);
    t->height = int16_t(h);
    // Lets the drawers turn texels into texture coordinates by multiplying: in a texture 256 wide,
    // texel 64 maps to 0.25.
    t->invWidth = 1.0f / float(w);
    t->invHeight = 1.0f / float(h);
}

// Reads the header, then the image into a pixel block, and makes the device texture. False
// (record freed) for a damaged picture.
bool LoadFromOpenFile(KRTEXTURE* t, int fh, const char* tag, int line) {
    const int32_t size = krFileSizeGet(fh);
    const int32_t hdr = krTextureKptHeaderRead(fh, t);
    if (hdr < 0 || hdr > size) {
        KRASSERT(!"picture header fits its file");
        krFileClose(fh);
        FreeRecord(t);
        return false;
    }
    // The image is all that follows the header: a 1000-byte file with a 92-byte header holds 908
    // image bytes.
    const int32_t imageSize = size - hdr;
    t->pixels = imageSize > 0 ? krMallocMalloc(tag, size_t(imageSize), line) : nullptr;
    if (t->pixels) krFileRead(fh, t->pixels, imageSize);
    krFileClose(fh);
    MakeDeviceTexture(t, t->pixels, t->pixels ? imageSize : 0);
    if (t->pixels) krMallocFree(t->pixels);
    // Cleared so that a later FreeRecord does not free the block a second time.
    t->pixels = nullptr;
    return true;
}

// The 8-character key of a name: the 8 characters that begin 12 before its end (from its
// start when it has 12 or fewer), blank-padded. Stored and searched by the same rule, so a
// name of any length finds its record again.
void NameKey(char key[KRTEX_NAME_KEY], const char* name) {
    const size_t len = std::strlen(name);
    // "title/logo01.kpt" has 16 characters, so the key starts at the fifth and is "e/logo01";
    // "logo01.kpt" has 10 and gives "logo01.k".
    const char* from = len > 12 ? name + len - 12 : name;
    std::memset(key, ' ', KRTEX_NAME_KEY);
    for (int i = 0; i < KRTEX_NAME_KEY && from[i]; ++i) key[i] = from[i];
}

}  // namespace

void krTextureInit() {
    krTextureList = nullptr;
    gTexturePool = krMemPoolCreate(sizeof(KRTEXTURE), "Texture");
}

int32_t krTextureKptHeaderRead(int fh, KRTEXTURE* t) {
    const int32_t size = krFileSizeGet(fh);
    uint8_t head[16];
    if (size < 12 || krFileRead(fh, head, 12) != 12) return -1;
    const int32_t hdr = krLeU16(head + 4);
    const uint16_t blocks = krLeU16(head + 6);
    // Bytes consumed so far. Each check compares against size - at before reading, so this never
    // passes the end of the file.
    int32_t at = 12;
    for (uint16_t b = 0; b < blocks; ++b) {
        if (size - at < 16 || krFileRead(fh, head, 16) != 16) return -1;
        at += 16;
        const int32_t id = krLeS32(head);
        const uint16_t n = krLeU16(head + 4);
        if (size - at < 8 * int32_t(n)) return -1;
        // Only the first non-empty block with id -1 is kept; the others are skipped but still
        // counted in the position.
        if (id == -1 && !t->bounds && n > 0) {
            uint8_t* entries = static_cast<uint8_t*>(krMallocMalloc(KRTEX_TAG, size_t(n) * 8, __LINE__));
            if (!entries) return -1;
            krFileRead(fh, entries, 8 * n);
            const bool ok = TakeBounds(t, entries, n);
            krMallocFree(entries);
            if (!ok) return -1;
        } else {
            krFileSeek(fh, 8 * n);
        }
        at += 8 * n;
    }
    if (hdr > size) return -1;
    // The seek is relative: one block of 3 entries ends at 12 + 16 + 24 = 52, so a header length
    // of 64 skips 12 more bytes.
    krFileSeek(fh, hdr - at);  // the header length is an absolute position
    return hdr;
}

KRTEXTURE* krTextureGetByID(FileId id) {
    for (KRTEXTURE* t = krTextureList; t; t = t->next)
        if (t->fileId == id) {
            ++t->useCount;
            return t;
        }
    const KRFILEENTRY* e = krFileEntrySearchByID(id);
    if (!e || int32_t(krFileEntryDataSize(e)) < 1) return nullptr;
    const int fh = krFileOpenByID(id);
    if (fh < 0) return nullptr;  // a damaged compressed entry
    KRTEXTURE* t = NewRecord(id, 0);
    if (!t) {
        krFileClose(fh);
        return nullptr;
    }
    // The file id is passed where the allocator takes a line number. A failed load has already
    // freed the record, hence the plain null.
    return LoadFromOpenFile(t, fh, KRTEX_TAG, int(id)) ? t : nullptr;
}

KRTEXTURE* krTextureGetByName(const char* name, int mipmap) {
    if (!name || !name[0]) return nullptr;
    char key[KRTEX_NAME_KEY];
    NameKey(key, name);
    // Names that share a key share one texture, and a hit ignores the mipmap argument. The id test
    // passes over pictures loaded by id, whose names are blank.
    for (KRTEXTURE* t = krTextureList; t; t = t->next)
        if (t->fileId == FileId(-1) && std::memcmp(t->name, key, KRTEX_NAME_KEY) == 0) {
            ++t->useCount;
            return t;
        }
    const int handle = krFileOpen(name);
    KRASSERT(handle != -1);
    if (handle == -1) return nullptr;
    KRTEXTURE* t = NewRecord(FileId(-1), mipmap);
    if (!t) {
        krFileClose(handle);
        return nullptr;
    }
    if (!LoadFromOpenFile(t, handle, name[0] ? name : KRTEX_TAG, 0)) return nullptr;
    // Stored only after a successful load; until then the record has a blank key.
    std::memcpy(t->name, key, KRTEX_NAME_KEY);
    return t;
}

KRTEXTURE* krTextureCreateFromMemory(int32_t size, const void* data) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 12) {
        KRASSERT(!"picture header fits its file");
        return nullptr;
    }
    KRTEXTURE* t = NewRecord(FileId(-1), 0);
    if (!t) return nullptr;
    const uint16_t blocks = krLeU16(p + 6);
    int32_t at = 12;
    for (uint16_t b = 0; b < blocks; ++b) {
        if (size - at < 16) {
            KRASSERT(!"picture header fits its file");
            FreeRecord(t);
            return nullptr;
        }
        const int32_t id = krLeS32(p + at);
        const uint16_t n = krLeU16(p + at + 4);
        at += 16;
        if (size - at < 8 * int32_t(n)) {
            KRASSERT(!"picture header fits its file");
            FreeRecord(t);
            return nullptr;
        }
        if (id == -1 && !t->bounds && n > 0 && !TakeBounds(t, p + at, n)) {
            FreeRecord(t);
            return nullptr;
        }
        at += 8 * n;
    }
    // The image is taken from right behind the last bounds block; the header length at offset 4 is
    // not read here, so the data must have no gap between them.
    MakeDeviceTexture(t, p + at, size - at);
    return t;
}

int32_t krTextureBoundWidthGet(const KRTEXTURE* t, int index) {
    if (!t || t->device < 0) return 0;
    if (!t->bounds || index < 0 || index >= t->boundCount) return t->width;
    return t->bounds[index].w;
}

int32_t krTextureBoundHeightGet(const KRTEXTURE* t, int index) {
    if (!t || t->device < 0) return 0;
    if (!t->bounds || index < 0 || index >= t->boundCount) return t->height;
    return t->bounds[index].h;
}

void krTextureFreeUnused() {
    KRTEXTURE* t = krTextureList;
    while (t) {
        // Read before FreeRecord, which returns the record to the pool.
        KRTEXTURE* next = t->next;
        if (t->useCount == 0) FreeRecord(t);
        t = next;
    }
}

void krTextureMarkAll() {
    // A marked texture is passed over by the next sweep, even if its count was raised during the
    // scene.
    for (KRTEXTURE* t = krTextureList; t; t = t->next) t->keep |= KRTEX_KEEP;
}

void krTextureSweep() {
    for (KRTEXTURE* t = krTextureList; t; t = t->next) {
        // A marked texture only loses its mark. An unmarked one gives back a use: loaded once in
        // the scene, it drops from 1 to 0 and goes at the next krTextureFreeUnused. Without
        // krTextureMarkAll beforehand, every texture in use would lose one.
        if (t->keep & KRTEX_KEEP) t->keep &= ~KRTEX_KEEP;
        else if (t->useCount > 0) --t->useCount;
    }
}
