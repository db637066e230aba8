// Texture layers: textures of one size, internal format and level count live as layers of one
// shared array texture of immutable storage, each texture's own object a 2D view of its one
// layer. Uploads, read-backs and the fixed-function path use the view as any 2D texture; the
// sprite program samples the array, so that sprites of different textures join one group.
// An array holds the layers its textures use and a few more: when it is full it is replaced
// by a larger one (used + 1 + used / 8 layers) that the layers are copied into on the device,
// each texture's view made again on its layer there; so storage grows with the textures
// made, never far ahead of them. An array grows to kMaxArrayBytes at most (while it grows its
// old and new storage both live); past that the class takes another array (a sprite group
// binds several). A freed layer is taken by the next texture of the class; an array with no
// layer in use is deleted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "win/compat/d3d8.h"
#include "win/compat/d3d8state.h"

namespace {
constexpr size_t kMaxArrayBytes = size_t(1) << 20;

using TextureViewFn = void(APIENTRY*)(GLuint, GLenum, GLuint, GLenum, GLuint, GLuint, GLuint, GLuint);
using TexStorage3DFn = void(APIENTRY*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLsizei);
using CopyImageFn = void(APIENTRY*)(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint, GLint,
                                    GLint, GLsizei, GLsizei, GLsizei);

struct LayerArray {
    GLuint name = 0;
    UINT width = 0, height = 0, levels = 0;
    GLenum internal = 0;
    size_t layerBytes = 0;
    std::vector<IDirect3DTexture8*> owners;  // by layer; null: free
    UINT used = 0;
};

struct Pool {
    bool available = false;  // the device's driver has views of array layers and image copies
    bool wanted = true;      // compat::SetTextureArrays
    uint32_t epoch = 1;      // changes with each device, so layers of a gone one are never given back
    UINT maxLayers = 0;
    TextureViewFn textureView = nullptr;
    TexStorage3DFn texStorage3D = nullptr;
    CopyImageFn copyImage = nullptr;
    std::vector<LayerArray> arrays;
};
Pool gPool;

bool HasExtension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

UINT LevelSize(UINT v, UINT level) { return std::max(1u, v >> level); }

// The layers a full array of `a`'s class grows to (more than it has), or 0 where it stays.
UINT GrownLayers(const LayerArray& a) {
    const UINT have = UINT(a.owners.size());
    if (have >= gPool.maxLayers || (have && (have + 1) * a.layerBytes > kMaxArrayBytes)) return 0;
    UINT want = std::min(gPool.maxLayers, have + 1 + have / 8);
    while (want > have + 1 && want * a.layerBytes > kMaxArrayBytes) --want;
    return want;
}

void ClearErrors() {
    while (glGetError() != GL_NO_ERROR) continue;
}

// New immutable storage of `layers` layers for the class of `a`; 0 where the driver refuses it.
// Bound nowhere afterwards.
GLuint NewStorage(const LayerArray& a, UINT layers) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
    ClearErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    gPool.texStorage3D(GL_TEXTURE_2D_ARRAY, GLsizei(a.levels), a.internal, GLsizei(a.width), GLsizei(a.height),
                       GLsizei(layers));
    glBindTexture(GL_TEXTURE_2D_ARRAY, GLuint(previous));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// Makes a new texture object viewing `layer` of `array` as a 2D texture; 0 where refused.
GLuint NewView(const LayerArray& a, GLuint array, UINT layer) {
    ClearErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    gPool.textureView(name, GL_TEXTURE_2D, array, a.internal, 0, a.levels, layer, 1);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// Gives the array `layers` layers (more than it has): new storage, the old layers copied into
// it, each owner's view made again there and the old objects deleted. False, the array as it
// was, where the driver refuses.
bool Grow(LayerArray& a, UINT layers) {
    const GLuint storage = NewStorage(a, layers);
    if (!storage) return false;
    const UINT old = UINT(a.owners.size());
    std::vector<GLuint> views(old, 0);
    bool ok = true;
    for (UINT l = 0; l < old && ok; ++l)
        if (a.owners[l]) ok = (views[l] = NewView(a, storage, l)) != 0;
    if (!ok) {
        for (GLuint v : views)
            if (v) glDeleteTextures(1, &v);
        glDeleteTextures(1, &storage);
        return false;
    }
    if (a.name) {
        for (UINT level = 0; level < a.levels; ++level)
            gPool.copyImage(a.name, GL_TEXTURE_2D_ARRAY, GLint(level), 0, 0, 0, storage, GL_TEXTURE_2D_ARRAY,
                            GLint(level), 0, 0, 0, GLsizei(LevelSize(a.width, level)),
                            GLsizei(LevelSize(a.height, level)), GLsizei(old));
        for (UINT l = 0; l < old; ++l) {
            IDirect3DTexture8* t = a.owners[l];
            if (!t) continue;
            GLuint former = t->glName_;
            glDeleteTextures(1, &former);
            t->glName_ = views[l];
            t->glArray_ = storage;
        }
        glDeleteTextures(1, &a.name);
    }
    a.name = storage;
    a.owners.resize(layers, nullptr);
    return true;
}
}  // namespace

void CompatTextureArraysStart() {
    gPool.arrays.clear();
    ++gPool.epoch;
    GLint major = 0, minor = 0, maxLayers = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    ClearErrors();
    const bool core43 = major > 4 || (major == 4 && minor >= 3);
    const bool calls = core43 || (HasExtension("GL_ARB_texture_view") && HasExtension("GL_ARB_texture_storage") &&
                                  HasExtension("GL_ARB_copy_image"));
    gPool.textureView = reinterpret_cast<TextureViewFn>(SDL_GL_GetProcAddress("glTextureView"));
    gPool.texStorage3D = reinterpret_cast<TexStorage3DFn>(SDL_GL_GetProcAddress("glTexStorage3D"));
    gPool.copyImage = reinterpret_cast<CopyImageFn>(SDL_GL_GetProcAddress("glCopyImageSubData"));
    // The sprite path carries a layer beside the colour scale in a short (scale + 8 x layer).
    gPool.maxLayers = maxLayers > 0 ? std::min(UINT(maxLayers), 4095u) : 0;
    gPool.available = major >= 3 && calls && gPool.textureView && gPool.texStorage3D && gPool.copyImage &&
                      gPool.maxLayers > 1;
}

bool CompatTextureArraysOn() { return gPool.available && gPool.wanted; }

void CompatTextureArraysStop() {
    gPool.arrays.clear();  // their objects go with the context
    gPool.available = false;
    ++gPool.epoch;
}

bool CompatTextureLayerTake(IDirect3DTexture8* t, GLenum internal, UINT bpp) {
    if (!gPool.available || !gPool.wanted) return false;
    LayerArray* a = nullptr;  // of the class: one with a free layer, else the smallest
    for (LayerArray& c : gPool.arrays) {
        if (c.width != t->width_ || c.height != t->height_ || c.levels != t->levels_ || c.internal != internal)
            continue;
        if (c.used < c.owners.size()) {
            a = &c;
            break;
        }
        if (!a || c.owners.size() < a->owners.size()) a = &c;
    }
    if (!a || (a->used == a->owners.size() && !GrownLayers(*a))) {
        LayerArray n;
        n.width = t->width_;
        n.height = t->height_;
        n.levels = t->levels_;
        n.internal = internal;
        for (UINT l = 0; l < n.levels; ++l)
            n.layerBytes += size_t(LevelSize(n.width, l)) * LevelSize(n.height, l) * bpp;
        gPool.arrays.push_back(std::move(n));
        a = &gPool.arrays.back();
    }
    if (a->used == a->owners.size()) {
        CompatDrawTexturesChanging();  // queued draws name the objects about to go
        if (!Grow(*a, GrownLayers(*a))) {
            if (!a->name) gPool.arrays.erase(gPool.arrays.begin() + (a - gPool.arrays.data()));
            return false;
        }
    }
    const UINT layer = UINT(std::find(a->owners.begin(), a->owners.end(), nullptr) - a->owners.begin());
    const GLuint view = NewView(*a, a->name, layer);
    if (!view) {
        if (!a->used) {
            glDeleteTextures(1, &a->name);
            gPool.arrays.erase(gPool.arrays.begin() + (a - gPool.arrays.data()));
        }
        return false;
    }
    a->owners[layer] = t;
    ++a->used;
    t->glName_ = view;
    t->glArray_ = a->name;
    t->glLayer_ = layer;
    t->arrayEpoch_ = gPool.epoch;
    return true;
}

void CompatTextureLayerGive(IDirect3DTexture8* t) {
    if (!t->glArray_ || t->arrayEpoch_ != gPool.epoch) return;
    for (size_t i = 0; i < gPool.arrays.size(); ++i) {
        LayerArray& a = gPool.arrays[i];
        if (a.name != t->glArray_ || t->glLayer_ >= a.owners.size() || a.owners[t->glLayer_] != t) continue;
        a.owners[t->glLayer_] = nullptr;
        if (--a.used == 0) {
            glDeleteTextures(1, &a.name);
            gPool.arrays.erase(gPool.arrays.begin() + std::ptrdiff_t(i));
        }
        break;
    }
    t->glArray_ = 0;
}

namespace compat {
void SetTextureArrays(bool on) { gPool.wanted = on; }
TextureArrayCounts TextureArraysInUse() {
    TextureArrayCounts c;
    for (const LayerArray& a : gPool.arrays) {
        ++c.arrays;
        c.layers += a.owners.size();
        c.used += a.used;
        c.bytes += a.owners.size() * a.layerBytes;
        c.usedBytes += a.used * a.layerBytes;
    }
    return c;
}
}  // namespace compat
