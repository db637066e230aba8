/*
 * Manages pooled materials, translates numbered render states into the packet globals that drawing
 * uses, and fills the sine table. A material counts as one user of the texture set on it, and
 * krMaterialRelease gives that use back. Its u, v, width and height describe the part of the
 * texture to draw, taken from the texture's bounds table or set directly. krMaterialInit has to
 * run before the first krMaterialCreate.
 */
#include "src/korun/krdevice.h"

#include <cmath>
#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krobject.h"
#include "win/api/packet.h"

KRMEM_POOL* krMaterialPool = nullptr;
uint32_t krDeviceState202 = 0;
uint32_t krDeviceSprite2D = 0;
float krSinTable[4096][2];

namespace {
// -1 differs from both 0 and 1, so the first fog write after krMaterialInit gets through.
int sLastFogEnable = -1;
}

void krMaterialInit() {
    krMaterialPool = krMemPoolCreate(sizeof(KRMATERIAL), "Material");
    sLastFogEnable = -1;
    krDeviceState202 = 0;
    krDeviceSprite2D = 0;
}

KRMATERIAL* krMaterialCreate() {
    auto* m = static_cast<KRMATERIAL*>(krMemPoolAlloc(krMaterialPool));
    if (!m) return nullptr;
    std::memset(m, 0, sizeof *m);
    m->colour[0] = m->colour[1] = m->colour[2] = 128;
    m->colour[3] = 255;
    // -1 stands for no entry chosen, which lets the first krMaterialTextureSet fill in the size.
    m->bound = -1;
    return m;
}

void krMaterialRelease(KRMATERIAL* m) {
    if (!m) return;
    krTextureRelease(m->tex);
    m->tex = nullptr;
    krMemPoolFree(m, krMaterialPool);
}

void krMaterialTextureSet(KRTEXTURE* texture, KRMATERIAL* m) {
    if (!m) return;
    m->tex = texture;
    if (!texture) return;
    texture->useCount += 1;
    // A material already on entry 0 keeps its rectangle when the texture changes; any other is
    // reset to entry 0, or to the size reported for -1 when there is no table.
    if (m->bound != 0) {
        m->u = m->v = 0;
        if (texture->bounds) {
            m->bound = 0;
            m->width = texture->bounds[0].w;
            m->height = texture->bounds[0].h;
        } else {
            m->width = int16_t(krTextureBoundWidthGet(texture, -1));
            m->height = int16_t(krTextureBoundHeightGet(texture, -1));
        }
    }
}

void krMaterialBoundSet(int index, KRMATERIAL* m) {
    if (!m || index == m->bound || !m->tex) return;
    KRTEXTURE* t = m->tex;
    m->u = m->v = 0;
    if (t->bounds && index != -1 && index >= 0 && index < t->boundCount) {
        m->bound = index;
        m->width = t->bounds[index].w;
        m->height = t->bounds[index].h;
    } else if (t->bounds) {
        m->width = t->bounds[0].w;
        m->height = t->bounds[0].h;
    } else {
        m->width = int16_t(krTextureBoundWidthGet(t, -1));
        m->height = int16_t(krTextureBoundHeightGet(t, -1));
    }
}

void krMaterialRectSet(KRMATERIAL* m, int u, int v, int width, int height) {
    if (!m) return;
    // With a valid entry, u and v are relative to its corner: 8, 4 in an entry at 64, 32 becomes
    // 72, 36.
    if (m->tex && m->tex->bounds && m->bound >= 0 && m->bound < m->tex->boundCount) {
        u += m->tex->bounds[m->bound].x;
        v += m->tex->bounds[m->bound].y;
    }
    m->u = int16_t(u);
    m->v = int16_t(v);
    m->width = int16_t(width);
    m->height = int16_t(height);
}

void krDeviceRenderStateSet(int state, uint32_t value) {
    switch (state) {
        case 20: gPacketBlendMode = value == 2 ? 1 : 0; break;
        case 171: gPacketBlendMode = 1; break;
        case 28:
            // krFog.enabled is sampled only when the value differs from the last one, so repeating
            // the same value leaves the fog word alone.
            if (int(value) != sLastFogEnable) {
                sLastFogEnable = int(value);
                gPacketFogWord = (value != 0 && krFog.enabled) ? PACKET_FOG : 0;
            }
            break;
        case 202: krDeviceState202 = value & 1; break;
        case 201: krDeviceSprite2D = value; break;
        case 34: KRASSERT(0); break;
        default: break;
    }
}

// Mode 2 can be reached only here, since the render states above give 0 or 1.
void krDeviceBlendModeSet(int mode) { gPacketBlendMode = (mode == 1 || mode == 2) ? uint32_t(mode) : 0; }

void krSinTableInit() {
    for (int i = 0; i < 4096; ++i) {
        // A full turn is 4096 steps, so entry 1024 is a quarter turn with sine 1.
        double a = double(i) * 2.0 * M_PI / 4096.0;
        krSinTable[i][0] = float(std::sin(a));
        krSinTable[i][1] = float(std::cos(a));
    }
}
