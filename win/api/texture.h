// Contract: textures, for the engine and the game (the table itself and ImageToTexture are the
// platform's).
//
// The texture table: every device texture of the program in 512 fixed slots, named by handles.
//
// A handle is the slot index (bits 0-15) and a serial (bits 16-30) of the texture made in it,
// so a handle kept after its texture was released stops drawing instead of drawing another
// picture; -1 means no texture. Textures are made from image files in memory: TGA, JPEG
// (through libjpeg), or a packed picture ("JJ", u32 size at 4, the image from 8, placed in a
// 1024 x 1024 texture). A texture is the image's size rounded up to powers of two with the
// image at its top-left corner. Main thread only.
#pragma once
#include <cstdint>

class IDirect3DTexture8;
class IDirect3DBaseTexture8;

constexpr int TEXTURE_TABLE_SIZE = 512;
constexpr int32_t TEXTURE_NONE = -1;

struct TextureTableEntry {
    int32_t nextFree;              // next free slot; TEXTURE_TABLE_SIZE in a slot in use
    int32_t width, height;         // power-of-two texture size
    int32_t bitsPerPixel;          // of the image: 32, or 16 for 8-bit images
    IDirect3DTexture8* texture;    // managed pool
    int32_t hasAlpha;              // 1: partial transparency among the first 256 pixels
    int32_t handle;                // the slot's current handle
    int32_t inUse;
    int32_t imageWidth, imageHeight;
};

// 512 slots and the end entry, whose nextFree is the free-list head.
extern TextureTableEntry gTextureTable[TEXTURE_TABLE_SIZE + 1];

// The model texture list in force for the chunk-model packets.
extern const int32_t* gTextureList;
extern int gTextureListCount;
extern int gTextureListIndex;

// Chains every slot into the free list (0 -> 1 -> ... -> 511 -> end) and clears every field.
void TextureTableInit();
// Makes a texture from an image in memory (size 0: a TGA's size is computed from its header);
// the handle, or -1 for an image that cannot be read (the slot is not used up). A full table
// stops the game (FatalStop).
int32_t TextureCreateFromImage(const void* image, uint32_t size, int mipmap);
// Releases the slot's texture when the handle is current; stale and negative handles do
// nothing. A slot index above 511 is a programming error (trap). Inside a drawn step (from
// RenderStepPrepare to RenderStepEnd) the release waits for the step's drawing: packets and the
// open batch built earlier in the step may still name the texture, so the slot stays current
// until then (asking twice releases once).
void TextureRelease(int32_t handle);
// Opens (on) or closes (off) the step's window of waiting releases; closing carries them out.
void TextureReleaseHold(bool on);
// Replaces a current handle's texture by a new one from the image (no mip levels; the slot's
// sizes and flags stay). The handle; 0 for a stale handle or a slot without texture; -1 when
// the image cannot be read (the slot is then left without texture).
int32_t TextureReplaceImage(int32_t handle, const void* image, uint32_t size);
// The has-alpha flag of a current handle, 1 otherwise.
int TextureHasAlpha(int32_t handle);
// A device texture from an image (see above), with the image's size, bits per pixel and the
// has-alpha flag; null when the image cannot be read or there is no device.
IDirect3DTexture8* ImageToTexture(const void* image, uint32_t size, int mipmap, int* width, int* height,
                                  int* bitsPerPixel, int* hasAlpha);
// Sets the model texture list: the list, its count and the index 0.
void RenderSetTextureList(const int32_t* list, int count);

// ---- slot lookups ----
// The entry of a current handle, or null.
const TextureTableEntry* TextureEntryGet(int32_t handle);
// The device texture of a current handle, or null (none, stale, out of range).
IDirect3DBaseTexture8* TextureDeviceGet(int32_t handle);
// The power-of-two size of a current handle's texture and 1; 1 x 1 and 0 otherwise.
int TextureSizeGet(int32_t handle, int* width, int* height);
