// Direct3D 8 textures on OpenGL, and the D3DX image loader (TGA) and mip filter.
#include <algorithm>
#include <cstring>

#include "win/compat/d3d8.h"
#include "win/compat/d3d8state.h"

namespace {

// Zero marks a format this code cannot store. CreateTexture refuses such formats, so the pixel
// functions below can count on 2 or 4 bytes.
UINT BytesPerPixel(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: return 4;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_R5G6B5:
        case D3DFMT_A4R4G4B4: return 2;
        default: return 0;
    }
}

bool HasGl(IDirect3DDevice8* d) { return d && d->state_ && d->state_->gl; }

// Changes only in HoldLevel. Resizing a level's bits_ anywhere else would make this total drift.
size_t gBytesHeld = 0;  // bytes of texture levels held in memory, all textures

// Gives a level `bytes` of memory (zeroed), or none (0).
void HoldLevel(IDirect3DTexture8* t, UINT level, size_t bytes) {
    // The old size comes off before the vector changes and the new size goes on after, so the
    // total holds for growing, shrinking and repeated calls alike.
    std::vector<uint8_t>& bits = t->bits_[level];
    gBytesHeld -= bits.size();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity
    // allocated.
    if (bytes) bits.assign(bytes, 0);
    else std::vector<uint8_t>().swap(bits);
    gBytesHeld += bits.size();
}

// ARGB 8888 <-> a texture format.
uint32_t Pack(D3DFORMAT f, uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (f) {
        case D3DFMT_A8R8G8B8: return argb;
        case D3DFMT_X8R8G8B8: return argb | 0xFF000000u;
        case D3DFMT_A1R5G5B5: return (a >= 128 ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        case D3DFMT_X1R5G5B5: return 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        case D3DFMT_R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case D3DFMT_A4R4G4B4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
        default: return 0;
    }
}
// Repeats the top bits in the low ones so that the range ends stay exact: 31 becomes 248 | 7 =
// 255, 16 becomes 132 and 0 stays 0.
uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
// Formats without alpha come back opaque, whatever their spare bits hold.
uint32_t Unpack(D3DFORMAT f, uint32_t p) {
    switch (f) {
        case D3DFMT_A8R8G8B8: return p;
        case D3DFMT_X8R8G8B8: return p | 0xFF000000u;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5: {
            const uint32_t a = (f == D3DFMT_X1R5G5B5 || (p & 0x8000)) ? 0xFF : 0;
            return a << 24 | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 | Expand5(p & 31);
        }
        case D3DFMT_R5G6B5:
            // Green has six bits, so it is widened by its own top two: 63 becomes 252 | 3 = 255,
            // and 32 becomes 130.
            return 0xFF000000u | Expand5((p >> 11) & 31) << 16 | (((p >> 5) & 63) << 2 | ((p >> 5) & 63) >> 4) << 8 |
                   Expand5(p & 31);
        case D3DFMT_A4R4G4B4:
            // Multiplying a four-bit value by 0x11 repeats the digit: 0xA becomes 0xAA and 0xF
            // becomes 0xFF.
            return ((p >> 12) & 15) * 0x11u << 24 | ((p >> 8) & 15) * 0x11u << 16 | ((p >> 4) & 15) * 0x11u << 8 |
                   (p & 15) * 0x11u;
        default: return 0;
    }
}
// The level must be in memory already (see Resident), and `w` must be that level's own width, as
// rows are packed without padding. Neither is checked here, nor are x and y.
uint32_t Get(const IDirect3DTexture8* t, UINT level, UINT x, UINT y, UINT w) {
    const UINT bpp = BytesPerPixel(t->format_);
    const uint8_t* p = t->bits_[level].data() + (size_t(y) * w + x) * bpp;
    uint32_t v = 0;
    // Copies two or four bytes into the low end of a zeroed word, which relies on a little-endian
    // machine. memcpy also avoids any alignment demand on the address.
    std::memcpy(&v, p, bpp);
    return Unpack(t->format_, v);
}
void Put(IDirect3DTexture8* t, UINT level, UINT x, UINT y, UINT w, uint32_t argb) {
    const UINT bpp = BytesPerPixel(t->format_);
    const uint32_t v = Pack(t->format_, argb);
    std::memcpy(t->bits_[level].data() + (size_t(y) * w + x) * bpp, &v, bpp);
}
// Packs n ARGB pixels into consecutive pixels of format F.
template <D3DFORMAT F>
void PackRowAs(const uint32_t* argb, uint8_t* out, UINT n) {
    // F is a compile-time constant, so the format switch inside Pack can be resolved once for the
    // loop instead of once a pixel.
    constexpr UINT bpp = F == D3DFMT_A8R8G8B8 || F == D3DFMT_X8R8G8B8 ? 4 : 2;
    for (UINT i = 0; i < n; ++i) {
        const uint32_t v = Pack(F, argb[i]);
        std::memcpy(out + size_t(i) * bpp, &v, bpp);
    }
}
// As Put for n pixels of a row from (x, y) on, the format chosen once.
void PutRow(IDirect3DTexture8* t, UINT level, UINT x, UINT y, UINT w, const uint32_t* argb, UINT n) {
    // The caller keeps x + n within `w` and the level resident; nothing is clipped here.
    uint8_t* out = t->bits_[level].data() + (size_t(y) * w + x) * BytesPerPixel(t->format_);
    switch (t->format_) {
        case D3DFMT_A8R8G8B8: PackRowAs<D3DFMT_A8R8G8B8>(argb, out, n); break;
        case D3DFMT_X8R8G8B8: PackRowAs<D3DFMT_X8R8G8B8>(argb, out, n); break;
        case D3DFMT_A1R5G5B5: PackRowAs<D3DFMT_A1R5G5B5>(argb, out, n); break;
        case D3DFMT_X1R5G5B5: PackRowAs<D3DFMT_X1R5G5B5>(argb, out, n); break;
        case D3DFMT_R5G6B5: PackRowAs<D3DFMT_R5G6B5>(argb, out, n); break;
        case D3DFMT_A4R4G4B4: PackRowAs<D3DFMT_A4R4G4B4>(argb, out, n); break;
        default: break;  // no bytes a pixel
    }
}
// A side that has shrunk to nothing stays at 1 while the other goes on halving: an 8x2 texture has
// levels 8x2, 4x1, 2x1 and 1x1.
UINT LevelW(const IDirect3DTexture8* t, UINT level) { return t->width_ >> level ? t->width_ >> level : 1; }
UINT LevelH(const IDirect3DTexture8* t, UINT level) { return t->height_ >> level ? t->height_ >> level : 1; }

size_t LevelBytes(const IDirect3DTexture8* t, UINT level) {
    return size_t(LevelW(t, level)) * LevelH(t, level) * BytesPerPixel(t->format_);
}

// How a format's pixels travel to and from OpenGL.
struct GlPixels {
    // The defaults fit A8R8G8B8: on a little-endian machine its bytes lie in memory as blue,
    // green, red, alpha.
    GLenum fmt = GL_BGRA, type = GL_UNSIGNED_BYTE;
    GLint internal = GL_RGBA8;
    bool sized = true;  // `internal` names a sized format (the ones array layers take)
};
// The type must match the bit layout Pack writes, since the bytes go to OpenGL and come back
// unconverted. The _REV types put the first component, blue, in the lowest bits and alpha in the
// highest. R5G6B5 has red on top, hence plain GL_RGB with 5_6_5.
GlPixels PixelsOf(D3DFORMAT f) {
    GlPixels p;
    switch (f) {
        case D3DFMT_X8R8G8B8: p.internal = GL_RGB8; break;
        case D3DFMT_A1R5G5B5: p.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; p.internal = GL_RGB5_A1; break;
        // An internal format without alpha makes sampling return alpha 1, as an X format needs.
        case D3DFMT_X1R5G5B5: p.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; p.internal = GL_RGB5; break;
        case D3DFMT_R5G6B5:
            p.fmt = GL_RGB;
            p.type = GL_UNSIGNED_SHORT_5_6_5;
            p.internal = GL_RGB;
            // The unsized GL_RGB keeps these textures out of the array layers; CreateTexture gives
            // them an object of their own.
            p.sized = false;
            break;
        case D3DFMT_A4R4G4B4: p.type = GL_UNSIGNED_SHORT_4_4_4_4_REV; p.internal = GL_RGBA4; break;
        default: break;
    }
    return p;
}

// Runs `f` with the texture object bound, and the binding before it bound again after.
template <class F>
void WithTextureBound(const IDirect3DTexture8* t, F&& f) {
    // The binding belongs to the active texture unit, so `f` must not switch units, or the old
    // name would be restored to the wrong one.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, t->glName_);
    f();
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

// Hands `pixels` (a whole level in the texture's format) to the texture object.
void UploadBits(IDirect3DTexture8* t, UINT level, const uint8_t* pixels) {
    if (!t->glName_) return;
    // Draws still queued have to sample the old contents, so they go out before the level is
    // replaced.
    CompatDrawTexturesChanging();
    const GlPixels p = PixelsOf(t->format_);
    WithTextureBound(t, [&] {
        // Rows are tightly packed, while OpenGL's default expects each to start on a multiple of 4
        // bytes. A 16-bit level 3 pixels wide has rows of 6 bytes and would be read askew from its
        // second row on.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // A view of an array layer has its storage already.
        if (t->glArray_)
            glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(LevelW(t, level)), GLsizei(LevelH(t, level)),
                            p.fmt, p.type, pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, GLint(level), p.internal, GLsizei(LevelW(t, level)),
                         GLsizei(LevelH(t, level)), 0, p.fmt, p.type, pixels);
        // OpenGL's default maximum level is 1000. Without this limit, a texture with a shortened
        // mip chain would count as incomplete under a mipmapping filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(t->levels_ - 1));
    });
}
void Upload(IDirect3DTexture8* t, UINT level) { UploadBits(t, level, t->bits_[level].data()); }

// The level's bytes in memory: read back from the texture object when only it holds them,
// or (`overwrite`: the caller writes every byte) just room for them.
std::vector<uint8_t>& Resident(IDirect3DTexture8* t, UINT level, bool overwrite) {
    std::vector<uint8_t>& bits = t->bits_[level];
    // An empty vector means that the memory copy was let go and the texture object holds the
    // level. A level already in memory is returned as it is, even with `overwrite`.
    if (!bits.empty()) return bits;
    HoldLevel(t, level, LevelBytes(t, level));
    // With `overwrite` the new memory is zeroed and the read-back from OpenGL is saved; whatever
    // the caller leaves unwritten is then zero.
    if (overwrite || !t->glName_) return bits;
    const GlPixels p = PixelsOf(t->format_);
    WithTextureBound(t, [&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glGetTexImage(GL_TEXTURE_2D, GLint(level), p.fmt, p.type, bits.data());
    });
    return bits;
}
// Lets the memory copy of an unlocked level go where the texture object holds it.
void Evict(IDirect3DTexture8* t, UINT level) {
    // A locked level stays because the caller of LockRect still holds a pointer into it. Without a
    // texture object the memory is the only copy, so it stays too.
    if (t->glName_ && !t->locked_[level]) HoldLevel(t, level, 0);
}

// ---- TGA ----
struct Image {
    UINT w = 0, h = 0;
    std::vector<uint32_t> argb;  // top-down
    D3DFORMAT format = D3DFMT_A8R8G8B8;
};

// Reads little-endian values and never goes past `n`. Running out of data yields zeros and clears
// `ok` for good, so a caller can do many reads and test once.
struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool ok = true;
    uint32_t U8() {
        if (at + 1 > n) {
            ok = false;
            return 0;
        }
        return p[at++];
    }
    uint32_t U16() {
        // The low byte is read in a statement of its own, because the operands of | have no fixed
        // order of evaluation.
        const uint32_t a = U8();
        return a | U8() << 8;
    }
    uint32_t Pixel(UINT bits) {  // little-endian pixel of 8, 15/16, 24 or 32 bits
        const UINT bytes = (bits + 7) / 8;
        // Fast path for a pixel that lies wholly within the data. Otherwise the loop below reads
        // byte by byte, so that U8 clears `ok` at the end.
        if (bytes <= 4 && at + bytes <= n) {
            const uint8_t* q = p + at;
            at += bytes;
            switch (bytes) {
                case 1: return q[0];
                case 2: return q[0] | uint32_t(q[1]) << 8;
                case 3: return q[0] | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
                case 4: return q[0] | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
                default: return 0;
            }
        }
        uint32_t v = 0;
        for (UINT i = 0; i < (bits + 7) / 8; ++i) v |= U8() << (8 * i);
        return v;
    }
};

// Turns a pixel as read from the file into ARGB. Only 16-bit pixels with `alphaBits` treat a clear
// top bit as transparent; 15-bit ones are opaque. Grey 0x40 becomes 0xFF404040.
uint32_t TgaColour(uint32_t v, UINT bits, bool alphaBits) {
    switch (bits) {
        case 15:
        case 16:
            return ((bits == 16 && alphaBits && !(v & 0x8000)) ? 0u : 0xFF000000u) | Expand5((v >> 10) & 31) << 16 |
                   Expand5((v >> 5) & 31) << 8 | Expand5(v & 31);
        case 24: return 0xFF000000u | v;
        case 32: return v;
        case 8: return 0xFF000000u | v * 0x010101u;  // grey
        default: return 0;
    }
}

bool ReadTga(const uint8_t* data, size_t size, Image* img) {
    Reader r{data, size};
    // The order of these reads is the header's layout, so none can be moved or dropped. The two
    // unused words further down are still read to step over them.
    const UINT idLength = r.U8(), mapType = r.U8(), type = r.U8();
    const UINT mapFirst = r.U16(), mapLength = r.U16(), mapBits = r.U8();
    r.U16();
    r.U16();
    const UINT w = r.U16(), h = r.U16(), bits = r.U8(), desc = r.U8();
    if (!r.ok || w == 0 || h == 0 || mapType > 1) return false;
    // Run-length types are the plain ones plus 8: type 10 gives base 2, true colour. Base 1 is
    // colour-mapped and 3 is grey; type 0 (no image) and the rest are refused.
    const bool rle = type >= 9;
    const UINT base = rle ? type - 8 : type;
    if (base < 1 || base > 3) return false;
    if (base == 1 && (mapType != 1 || bits != 8)) return false;
    if (base == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    if (base == 3 && bits != 8) return false;
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
    r.at += idLength;
    std::vector<uint32_t> map;
    if (mapType == 1) {
        // A colour map is read even when the pixels are not indices, since that also moves the
        // reader on to the pixel data. Slots below mapFirst stay 0.
        if (r.at + size_t(mapLength) * ((mapBits + 7) / 8) > size) return false;
        map.resize(mapFirst + mapLength);
        for (UINT i = 0; i < mapLength; ++i) map[mapFirst + i] = TgaColour(r.Pixel(mapBits), mapBits, true);
    }
    const bool alphaBits = (desc & 15) != 0;
    auto colour = [&](uint32_t v) -> uint32_t {
        // An index beyond the map gives transparent black instead of reading outside it.
        if (base == 1) return v < map.size() ? map[v] : 0;
        return TgaColour(v, bits, alphaBits || bits == 32);
    };
    // Refuse sizes the data cannot hold before allocating (RLE packets hold at least 128
    // pixels in 1 + pixel bytes, raw data exactly w * h pixels).
    const size_t pixels = size_t(w) * h;
    const size_t pixelBytes = (bits + 7) / 8;
    if (!rle && r.at + pixels * pixelBytes > size) return false;
    // A packet yields at most 128 pixels, so with 10 bytes left 1280 is the limit and a 64x64
    // image is refused. The min keeps the subtraction from wrapping when the skipped ID ran past
    // the end.
    if (rle && (size - std::min(size, r.at)) * 128 < pixels) return false;
    std::vector<uint32_t> flat(pixels);
    size_t i = 0;
    while (i < pixels && r.ok) {
        if (rle) {
            const uint32_t head = r.U8();
            // The low seven bits hold the count less one: head 0x83 repeats one colour 4 times,
            // head 0x02 is followed by 3 separate colours. Packets may run across row ends, and
            // one that overshoots the image is cut off.
            const size_t count = (head & 0x7F) + 1;
            if (head & 0x80) {
                const uint32_t c = colour(r.Pixel(bits));
                for (size_t k = 0; k < count && i < pixels; ++k) flat[i++] = c;
            } else {
                for (size_t k = 0; k < count && i < pixels; ++k) flat[i++] = colour(r.Pixel(bits));
            }
        } else {
            flat[i++] = colour(r.Pixel(bits));
        }
    }
    // Truncated data fails as a whole; `img` is not touched before this point.
    if (!r.ok) return false;
    img->w = w;
    img->h = h;
    img->argb.resize(pixels);
    const bool topDown = desc & 0x20, rightLeft = desc & 0x10;
    for (UINT y = 0; y < h; ++y) {
        // Rows are stored bottom-up unless the descriptor says otherwise: with h = 4, output row 0
        // comes from stored row 3.
        const uint32_t* from = &flat[size_t(topDown ? y : h - 1 - y) * w];
        uint32_t* to = &img->argb[size_t(y) * w];
        if (rightLeft) std::reverse_copy(from, from + w, to);
        else std::copy(from, from + w, to);
    }
    // Names the nearest texture format, which the loader uses when its caller asks for none.
    // Mapped images get full alpha whatever the depth of their map entries.
    img->format = base == 1 ? D3DFMT_A8R8G8B8 : bits == 32 ? D3DFMT_A8R8G8B8 : bits == 24 ? D3DFMT_X8R8G8B8
                  : bits == 8 ? D3DFMT_X8R8G8B8 : (alphaBits ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5);
    return true;
}

// Rounds up: 100 gives 128, 128 stays and 0 gives 1. The cap at 0x80000000 stops the shift from
// reaching 0 and looping for ever.
UINT Pow2(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace

// ---- the device ----
HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || BytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    // Counts levels down to 1x1, following the longer side: 8x2 gives 4. A request for 0 levels,
    // or for more than this, gets the full chain.
    UINT full = 1;
    while ((width >> full) || (height >> full)) ++full;
    if (levels == 0 || levels > full) levels = full;
    auto* t = new IDirect3DTexture8;
    t->format_ = format;
    t->pool_ = pool;
    t->width_ = width;
    t->height_ = height;
    t->levels_ = levels;
    t->bits_.resize(levels);
    t->locked_.assign(levels, false);
    // With OpenGL the texture object owns the contents and bits_ stays empty until a lock or a
    // filter needs it. Without it, each level lives in memory from the start.
    if (HasGl(this)) {
        const GlPixels p = PixelsOf(format);
        // The layer code reads size, level count and format from `t`, so those are set above. If
        // it declines, the texture gets an ordinary object.
        if (!p.sized || !CompatTextureLayerTake(t, GLenum(p.internal), BytesPerPixel(format))) {
            GLuint name = 0;
            glGenTextures(1, &name);
            t->glName_ = name;
        }
        // One buffer of level 0's size serves every level, as none is larger. The upload also
        // gives an ordinary object storage for each level.
        const std::vector<uint8_t> zeros(LevelBytes(t, 0), 0);
        for (UINT l = 0; l < levels; ++l) UploadBits(t, l, zeros.data());
    } else {
        for (UINT l = 0; l < levels; ++l) HoldLevel(t, l, LevelBytes(t, l));
    }
    *texture = t;
    return D3D_OK;
}

// ---- the texture ----
DWORD IDirect3DTexture8::GetLevelCount() { return levels_; }

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_ || !desc) return D3DERR_INVALIDCALL;
    *desc = {};
    desc->Format = format_;
    desc->Type = D3DRTYPE_TEXTURE;
    desc->Pool = pool_;
    desc->Width = LevelW(this, level);
    desc->Height = LevelH(this, level);
    desc->Size = UINT(LevelBytes(this, level));
    return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // A level can be locked once at a time; a second lock fails until UnlockRect.
    if (level >= levels_ || !locked || locked_[level]) return D3DERR_INVALIDCALL;
    const UINT w = LevelW(this, level), h = LevelH(this, level), bpp = BytesPerPixel(format_);
    size_t offset = 0;
    if (rect) {
        // Right and bottom are exclusive, so they may equal the level's size, while an empty or
        // reversed rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(w) || rect->bottom > LONG(h) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // In a 16-bit level 64 pixels wide, a rectangle at left 8, top 2 starts at (2 * 64 + 8) *
        // 2 = 272 bytes.
        offset = (size_t(rect->top) * w + size_t(rect->left)) * bpp;
    }
    locked->Pitch = INT(w * bpp);
    // D3DLOCK_DISCARD skips the read-back, so an evicted level starts as zeros. Other flags make
    // no difference here, and the pitch is the whole level's even for a rectangle.
    locked->pBits = Resident(this, level, (flags & D3DLOCK_DISCARD) != 0).data() + offset;
    locked_[level] = true;
    return D3D_OK;
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
    if (level >= levels_ || !locked_[level]) return D3DERR_INVALIDCALL;
    // Cleared first because Evict leaves locked levels alone. Upload must precede Evict, as it
    // reads the memory that Evict frees. The whole level is sent, whatever rectangle was locked.
    locked_[level] = false;
    Upload(this, level);
    Evict(this, level);
    return D3D_OK;
}

ULONG IDirect3DTexture8::AddRef() { return ++refs_; }
ULONG IDirect3DTexture8::Release() {
    const ULONG r = --refs_;
    if (r) return r;
    if (glName_) {
        GLuint name = glName_;
        // Queued draws may still use this texture, so they go out before its object is deleted.
        // The layer is given back only after its view is gone.
        CompatDrawTexturesChanging();
        glDeleteTextures(1, &name);
        CompatTextureLayerGive(this);
    }
    // Deleting the vectors alone would leave their bytes counted in gBytesHeld.
    for (UINT l = 0; l < levels_; ++l) HoldLevel(this, l, 0);
    delete this;
    return 0;
}

namespace compat {
size_t TextureBytesHeld() { return gBytesHeld; }
}  // namespace compat

// ---- D3DX ----
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* base, const PALETTEENTRY*, UINT srcLevel, DWORD) {
    auto* t = static_cast<IDirect3DTexture8*>(base);
    if (!t) return D3DERR_INVALIDCALL;
    if (srcLevel == D3DX_DEFAULT) srcLevel = 0;
    for (UINT l = srcLevel + 1; l < t->levels_; ++l) {
        const UINT w = LevelW(t, l), h = LevelH(t, l), pw = LevelW(t, l - 1), ph = LevelH(t, l - 1);
        // Reads back from OpenGL at most for the first source level; later ones are still in
        // memory from the previous round.
        Resident(t, l - 1, false);
        Resident(t, l, true);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                uint32_t sum[4] = {};
                for (UINT dy = 0; dy < 2; ++dy)
                    for (UINT dx = 0; dx < 2; ++dx) {
                        // Clamping covers sides already down to 1: from 4x1 to 2x1, pixel 1
                        // averages columns 2 and 3 of row 0, each counted twice.
                        const uint32_t c = Get(t, l - 1, std::min(pw - 1, 2 * x + dx), std::min(ph - 1, 2 * y + dy), pw);
                        for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
                    }
                uint32_t c = 0;
                // Adding 2 rounds to nearest: two channels of 255 and two of 0 sum to 510, and 512
                // / 4 = 128.
                for (int k = 0; k < 4; ++k) c |= ((sum[k] + 2) / 4) << (8 * k);
                Put(t, l, x, y, w, c);
            }
        Upload(t, l);
        // The source can go only now that the next level is made from it.
        Evict(t, l - 1);
    }
    // The loop never evicts the level it made last. With a single level it does not run at all,
    // and this frees the copy the caller left in memory.
    if (srcLevel < t->levels_) Evict(t, t->levels_ - 1);
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY*, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !data) return D3DERR_INVALIDCALL;
    Image img;
    if (!ReadTga(static_cast<const uint8_t*>(data), size, &img)) return D3DXERR_INVALIDDATA;
    // Reports the image as stored in the file, before any rounding or scaling to the texture's
    // size.
    if (srcInfo) *srcInfo = {img.w, img.h, 1, 1, img.format, D3DRTYPE_TEXTURE, D3DXIFF_TGA};
    if (width == 0 || width == D3DX_DEFAULT) width = Pow2(img.w);
    if (height == 0 || height == D3DX_DEFAULT) height = Pow2(img.h);
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    if (format == D3DFMT_UNKNOWN) format = img.format;
    // A key of 0 means none. The match covers all 32 bits, so keying black in a 24-bit image takes
    // 0xFF000000. It comes before scaling and packing, while the colours are still exact.
    if (colorKey)
        for (uint32_t& c : img.argb)
            if (c == colorKey) c = 0;
    IDirect3DTexture8* t = nullptr;
    const HRESULT hr = device->CreateTexture(width, height, mipLevels, usage, format, pool, &t);
    if (FAILED(hr)) return hr;
    // The level starts as zeros, so with no filter any part the image does not cover stays zero.
    Resident(t, 0, true);
    if ((filter & 0xFF) == D3DX_FILTER_NONE) {
        for (UINT y = 0; y < std::min(img.h, height); ++y)
            PutRow(t, 0, 0, y, width, &img.argb[size_t(y) * img.w], std::min(img.w, width));
    } else {  // scaled to the level, point-sampled at pixel centres
        std::vector<UINT> sxs(width);
        // Shrinking 4 columns to 2 picks 4 / 4 = 1 and 12 / 4 = 3; stretching 2 to 4 picks 0, 0,
        // 1, 1. The result is always below img.w, and the 64-bit product cannot overflow.
        for (UINT x = 0; x < width; ++x) sxs[x] = UINT((uint64_t(x) * 2 + 1) * img.w / (2ull * width));
        std::vector<uint32_t> row(width);
        for (UINT y = 0; y < height; ++y) {
            const UINT sy = UINT((uint64_t(y) * 2 + 1) * img.h / (2ull * height));
            const uint32_t* src = &img.argb[size_t(sy) * img.w];
            for (UINT x = 0; x < width; ++x) row[x] = src[sxs[x]];
            PutRow(t, 0, 0, y, width, row.data(), width);
        }
    }
    Upload(t, 0);
    // Fills the remaining levels and also evicts level 0, so the upload above has to come first.
    D3DXFilterTexture(t, nullptr, 0, mipFilter);
    *texture = t;
    return D3D_OK;
}
