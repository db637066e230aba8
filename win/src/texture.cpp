/*
 * Keeps the game's textures in a fixed table and hands them out as integer handles, the slot in
 * the low 16 bits and a serial above it, so a handle kept after its slot was freed no longer
 * matches. TextureCreateFromImage takes a slot from a free list threaded through nextFree, whose
 * head is the extra entry at the end of the table. ImageToTexture recognises the image by its
 * first bytes and passes it to libjpeg or D3DX. Releases can be queued while a hold is on and are
 * carried out when it ends. TextureTableInit must run before the first creation, since it links
 * the free list.
 */
#include "win/api/texture.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "src/korun/krbytes.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/frame.h"

TextureTableEntry gTextureTable[TEXTURE_TABLE_SIZE + 1];
const int32_t* gTextureList = nullptr;
int gTextureListCount = 0;
int gTextureListIndex = 0;

namespace {

constexpr int SERIAL_STEP = 27;
// Not reset by TextureTableInit, so handles from before a reset do not match the new ones until
// the 15 bits kept in a handle come round. The step is odd, so that takes 32768 creations.
uint32_t gSerial = 1;
// Releases waiting for the end of the drawn step (TextureReleaseHold).
bool gReleaseHeld = false;
int32_t gHeldReleases[TEXTURE_TABLE_SIZE];  // at most one per slot
int gHeldCount = 0;

TextureTableEntry& FreeHead() { return gTextureTable[TEXTURE_TABLE_SIZE]; }

// Smallest power of two not below v: 640 gives 1024, 512 stays 512, and zero or less gives 1. The
// bound on p keeps the shift from overflowing.
int Pow2(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

// ---- JPEG through libjpeg ----
struct JpegError {
    // Must stay the first member: JpegFail casts the jpeg_error_mgr pointer libjpeg holds back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// JpegDecode.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

// Size from the frame header (the marker scan), and with pixels the BGRA pixels, top-down.
// No C++ objects with destructors live across the setjmp.
bool JpegDecode(const uint8_t* data, uint32_t size, int* w, int* h, uint8_t* pixels) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegQuiet;
    // Reached a second time, with a nonzero value, when a libjpeg call below fails; the
    // decompressor's memory is freed here because the normal end is skipped.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    *w = int(cinfo.image_width);
    *h = int(cinfo.image_height);
    if (pixels) {
        // Blue, green, red, alpha in memory is the byte order of a little-endian A8R8G8B8 texel,
        // so rows can be copied without swapping.
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels + size_t(cinfo.output_scanline) * size_t(*w) * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return *w > 0 && *h > 0;
}

// A JPEG into a texture of texW x texH with the picture at its top-left corner.
IDirect3DTexture8* JpegTexture(const uint8_t* data, uint32_t size, int texW, int texH, int levels) {
    int w = 0, h = 0;
    // The first pass reads just the header, to size the buffer. The 4096 limit keeps that buffer
    // at 64 MB or less (4096 * 4096 * 4).
    if (!JpegDecode(data, size, &w, &h, nullptr) || w > 4096 || h > 4096) return nullptr;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (!JpegDecode(data, size, &w, &h, pixels.data())) return nullptr;
    if (texW <= 0) texW = Pow2(w);
    if (texH <= 0) texH = Pow2(h);
    IDirect3DTexture8* t = nullptr;
    if (FAILED(gD3DDevice->CreateTexture(UINT(texW), UINT(texH), UINT(levels), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         &t)))
        return nullptr;
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(t->LockRect(0, &lr, nullptr, 0))) {
        for (int y = 0; y < h && y < texH; ++y) {
            // Rows are stepped by Pitch, which may be larger than texW * 4.
            auto* dst = static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch);
            const uint8_t* src = pixels.data() + size_t(y) * size_t(w) * 4;
            for (int x = 0; x < w && x < texW; ++x) {
                std::memcpy(dst + 4 * x, src + 4 * x, 3);
                dst[4 * x + 3] = 0xFF;
            }
        }
        t->UnlockRect(0);
    }
    // Builds the smaller mip levels from level 0, so it has to follow the pixel copy.
    D3DXFilterTexture(t, nullptr, 0, D3DX_DEFAULT);
    return t;
}

// Neither path scales the picture: with D3DX_FILTER_NONE D3DX also leaves it at its own size in
// the texture. format has no effect on a JPEG, which becomes A8R8G8B8.
IDirect3DTexture8* LoadTexture(const uint8_t* data, uint32_t size, int texW, int texH, int levels, D3DFORMAT format) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return JpegTexture(data, size, texW, texH, levels);
    IDirect3DTexture8* t = nullptr;
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(gD3DDevice, data, size, UINT(texW), UINT(texH), UINT(levels), 0,
                                                   format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                                   nullptr, nullptr, &t)))
        return nullptr;
    return t;
}

bool HandleCurrent(int32_t handle) {
    if (handle < 0) return false;
    const int slot = handle & 0xFFFF;
    return slot < TEXTURE_TABLE_SIZE && gTextureTable[slot].inUse && gTextureTable[slot].handle == handle;
}

// Traps on a slot number outside the table, which TextureCreateFromImage never hands out; a stale
// handle passes and is left to the caller's check. HandleCurrent answers false for both.
int SlotOf(int32_t handle) {
    const int slot = handle & 0xFFFF;
    if (slot >= TEXTURE_TABLE_SIZE) {
        std::fprintf(stderr, "texture handle 0x%08x names no slot\n", unsigned(handle));
        __builtin_trap();
    }
    return slot;
}

}  // namespace

void TextureTableInit() {
    for (int i = 0; i <= TEXTURE_TABLE_SIZE; ++i) {
        gTextureTable[i] = TextureTableEntry{};
        gTextureTable[i].nextFree = i + 1;
    }
    FreeHead().nextFree = 0;
    gReleaseHeld = false;
    gHeldCount = 0;
    gTextureList = nullptr;
    gTextureListCount = 0;
    gTextureListIndex = 0;
}

// Returns null on failure, when the output values may or may not have been written. With mipmap
// the texture gets 4 levels, otherwise 1.
IDirect3DTexture8* ImageToTexture(const void* image, uint32_t size, int mipmap, int* width, int* height,
                                  int* bitsPerPixel, int* hasAlpha) {
    const auto* p = static_cast<const uint8_t*>(image);
    if (!p || !gD3DDevice) return nullptr;
    const int levels = mipmap ? 4 : 1;
    if (size >= 8 && p[0] == 0x4A && p[1] == 0x4A) {  // packed picture
        // The payload length is at offset 4 and the payload at 8. Comparing with size - 8 cannot
        // wrap, because size is at least 8 here.
        const uint32_t n = krLeU32(p + 4);
        if (n > size - 8) return nullptr;
        *width = *height = 1024;
        *bitsPerPixel = 32;
        *hasAlpha = 0;
        return LoadTexture(p + 8, n, 1024, 1024, levels, D3DFMT_A8R8G8B8);
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xD8) {
        int w = 0, h = 0;
        if (!JpegDecode(p, size, &w, &h, nullptr)) return nullptr;
        *width = w;
        *height = h;
        *bitsPerPixel = 32;
        *hasAlpha = 0;
        // A 640 x 480 picture gets a 1024 x 512 texture while 640 x 480 is reported.
        return JpegTexture(p, size, Pow2(w), Pow2(h), levels);
    }
    // A TGA file.
    if (size != 0 && size < 18) return nullptr;
    const int w = int(krLeU16(p + 12)), h = int(krLeU16(p + 14)), bits = p[16];
    // Size 0 means the caller does not know the length, so it is worked out from the header: 256 x
    // 256 at 32 bits without a colour map gives 262144 + 44 = 262188.
    if (size == 0) size = uint32_t(p[7] * krLeU16(p + 5) / 8 + w * h * bits / 8 + 44);
    *width = w;
    *height = h;
    *bitsPerPixel = bits == 8 ? 16 : 32;
    *hasAlpha = 0;
    // Samples the alpha of up to 256 pixels, starting at byte 21: the 18-byte header plus three
    // colour bytes. Just values strictly between 0 and 255 count as alpha.
    if (bits == 32)
        for (uint32_t i = 0; i < 256 && 21 + 4 * i < size; ++i) {
            const uint8_t a = p[21 + 4 * i];
            if (a != 0 && a != 255) *hasAlpha = 1;
        }
    return LoadTexture(p, size, Pow2(w), Pow2(h), levels, bits == 8 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8);
}

int32_t TextureCreateFromImage(const void* image, uint32_t size, int mipmap) {
    // The slot is only looked at here and unlinked after the image has loaded, so a failed load
    // needs no undo.
    const int slot = FreeHead().nextFree;
    if (slot >= TEXTURE_TABLE_SIZE || slot < 0 || gTextureTable[slot].inUse) {
        std::fprintf(stderr, "texture table full\n");
        FatalStop();
    }
    TextureTableEntry& e = gTextureTable[slot];
    int w = 0, h = 0, bits = 0, alpha = 0;
    IDirect3DTexture8* t = ImageToTexture(image, size, mipmap, &w, &h, &bits, &alpha);
    if (!t) return TEXTURE_NONE;  // the slot stays at the head of the free list
    FreeHead().nextFree = e.nextFree;
    e.texture = t;
    e.imageWidth = w;
    e.imageHeight = h;
    e.width = int32_t(t->width_);
    e.height = int32_t(t->height_);
    e.bitsPerPixel = bits;
    e.hasAlpha = alpha;
    e.nextFree = TEXTURE_TABLE_SIZE;
    e.inUse = 1;
    gSerial += SERIAL_STEP;
    // The mask keeps bit 31 clear, so a handle is never negative. The first texture after start
    // gets slot 0 and serial 1 + 27 = 28, which makes 0x001C0000.
    e.handle = int32_t(uint32_t(slot) | (gSerial & 0x7FFF) << 16);
    return e.handle;
}

namespace {
void ReleaseNow(int32_t handle) {
    const int slot = SlotOf(handle);
    TextureTableEntry& e = gTextureTable[slot];
    if (e.handle != handle || !e.inUse) return;
    if (e.texture) e.texture->Release();  // a slot whose replacement failed is freed too
    e = TextureTableEntry{};
    e.nextFree = FreeHead().nextFree;
    // The freed slot becomes the head and is the next one handed out; the new serial is what tells
    // its next handle from this one.
    FreeHead().nextFree = slot;
}
}  // namespace

void TextureRelease(int32_t handle) {
    if (handle < 0) return;
    const int slot = SlotOf(handle);
    const TextureTableEntry& e = gTextureTable[slot];
    if (e.handle != handle || !e.inUse) return;
    if (!gReleaseHeld) {
        ReleaseNow(handle);
        return;
    }
    // A handle released twice during a hold is queued once, which keeps the queue within its
    // array.
    for (int i = 0; i < gHeldCount; ++i)
        if (gHeldReleases[i] == handle) return;
    gHeldReleases[gHeldCount++] = handle;  // one current handle per slot: never more than 512
}

void TextureReleaseHold(bool on) {
    gReleaseHeld = on;
    if (on) return;
    for (int i = 0; i < gHeldCount; ++i) ReleaseNow(gHeldReleases[i]);
    gHeldCount = 0;
}

// Swaps the picture behind a handle that stays valid. Returns the handle, 0 when there is nothing
// to replace, or -1 when the new image fails; the slot then stays in use without a texture until
// TextureRelease. The sizes and alpha flag in the entry remain those of the first image.
int32_t TextureReplaceImage(int32_t handle, const void* image, uint32_t size) {
    if (handle < 0) return 0;
    const int slot = SlotOf(handle);
    TextureTableEntry& e = gTextureTable[slot];
    if (e.handle != handle || !e.inUse || !e.texture) return 0;
    e.texture->Release();
    e.texture = nullptr;
    int w, h, bits, alpha;
    e.texture = ImageToTexture(image, size, 0, &w, &h, &bits, &alpha);
    return e.texture ? handle : -1;
}

// A handle that is not current counts as having alpha.
int TextureHasAlpha(int32_t handle) { return HandleCurrent(handle) ? gTextureTable[handle & 0xFFFF].hasAlpha : 1; }

void RenderSetTextureList(const int32_t* list, int count) {
    // The list is not copied, so the caller must keep it alive while it is set.
    gTextureList = list;
    gTextureListCount = count;
    gTextureListIndex = 0;
}

const TextureTableEntry* TextureEntryGet(int32_t handle) {
    return HandleCurrent(handle) ? &gTextureTable[handle & 0xFFFF] : nullptr;
}

// Null for a stale handle, and also for a current one whose replacement image failed.
IDirect3DBaseTexture8* TextureDeviceGet(int32_t handle) {
    const TextureTableEntry* e = TextureEntryGet(handle);
    return e ? e->texture : nullptr;
}

// Without a current entry the size is given as 1 x 1, so a caller dividing by it meets no zero.
int TextureSizeGet(int32_t handle, int* width, int* height) {
    const TextureTableEntry* e = TextureEntryGet(handle);
    *width = e ? e->width : 1;
    *height = e ? e->height : 1;
    return e ? 1 : 0;
}
