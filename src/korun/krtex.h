// Engine textures and the ".kpt" picture format.
//
// One KRTEXTURE per loaded picture, on one list (newest first), from a pool of the handle heap.
// A record owns one texture of the platform's texture table and counts its users: users lower
// useCount themselves (never below 0) and krTextureFreeUnused frees what nobody holds. Pictures
// are found again by file id or by an 8-character name key. Main thread only.
//
// ".kpt" layout (little-endian):
//   0  4    not read (signature)
//   4  u16  header length: offset of the image from the start of the file
//   6  u16  number of bounds blocks
//   8  4    not read
//   12      bounds blocks: 16-byte head {i32 id (only -1 is used), u16 count n, 10 not read},
//           then n entries {i16 x, i16 y, i16 width, i16 height}
//   header length .. end: the image (TGA, JPEG or packed picture; see win/api/texture.h)
// A header whose blocks or image do not fit the file is refused (soft assertion, null).
#pragma once
#include <cstdint>

#include "src/korun/krfile.h"

constexpr int KRTEX_NAME_KEY = 8;
constexpr uint32_t KRTEX_KEEP = 1;

struct KRTEXTURE_BOUND {
    int16_t x, y, w, h;
};

struct KRTEXTURE {
    KRTEXTURE* next;
    int32_t device;             // texture handle of the platform's table; -1: none
    FileId fileId;              // -1 for pictures loaded by name or from memory
    char name[KRTEX_NAME_KEY];  // blank-padded key, not NUL-terminated; blanks when loaded by id
    uint32_t useCount;
    uint32_t keep;              // KRTEX_KEEP: set before a scene, cleared by the sweep
    void* pixels;               // static-heap image block while the device texture is made
    int16_t width, height;      // device texture size in texels; 1 when the handle is stale
    float invWidth, invHeight;
    KRTEXTURE_BOUND* bounds;    // the bounds entries (in boundsBlock), or null
    void* boundsBlock;          // handle-heap block "Texture Bounds" (immovable), or null
    int8_t mipmap;
    uint16_t boundCount;        // entries in bounds
};

extern KRTEXTURE* krTextureList;

// Creates the record pool and empties the list (engine start-up).
void krTextureInit();
// The texture of a file id (use count raised), loading it on first request with use count 1;
// null when no entry holds the id, its size is below 1, or the picture is damaged.
KRTEXTURE* krTextureGetByID(FileId id);
// The texture of a file name (an archive entry name, or a path with a separator); null (and
// "handle != -1") when it cannot be opened, or when the picture is damaged.
KRTEXTURE* krTextureGetByName(const char* name, int mipmap);
// A new texture from a whole ".kpt" image in memory; never found again by id or name.
KRTEXTURE* krTextureCreateFromMemory(int32_t size, const void* data);
// Reads a ".kpt" header and its bounds from an open file into the texture and leaves the file
// at the image; returns the header length, or -1 for a header that does not fit the file.
int32_t krTextureKptHeaderRead(int handle, KRTEXTURE* texture);
// The width (height) of a bound; the whole texture's for no bounds or a negative or unknown
// index; 0 when the texture has no device texture.
int32_t krTextureBoundWidthGet(const KRTEXTURE* texture, int index);
int32_t krTextureBoundHeightGet(const KRTEXTURE* texture, int index);
// Lowers the use count by one, never below 0 (the usual way users let go).
inline void krTextureRelease(KRTEXTURE* texture) {
    if (texture && texture->useCount > 0) --texture->useCount;
}
// Frees every texture whose use count is 0 (once per game frame).
void krTextureFreeUnused();
// Scene change: the keep mark on every texture before the scene; after it, the sweep gives
// back one use of every texture loaded during the scene (unmarked) and clears the marks.
void krTextureMarkAll();
void krTextureSweep();
