/*
 * Keeps 2D sprites on one linked list, steps their cel animations and draws each as strips of four
 * textured vertices. krSpriteInit has to run first: it makes the pool and the root object, whose
 * update callback steps the list and whose draw callback is krSpriteDrawAll. That drawer sends
 * sprites with animation data to DrawAnimated and the others to DrawPlain; both set device state
 * through Blend and Texture, which skip a change that is already in force. An animation is a
 * cursor into raw ".kga" bytes, so the bytes must outlive the sprite's use of them.
 */
#include "src/korun/krsprite.h"

#include <cstring>
#include <utility>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krfile.h"
#include "src/korun/krmem.h"
#include "src/korun/krtex.h"
#include "win/api/packet.h"

KRSPRITE krSpriteHead;
KROBJECT* krSpriteRoot = nullptr;
int krSpriteDrawCount = 0;

namespace {
KRMEM_POOL* sPool = nullptr;
// Cache of what Blend and Texture set last. It is only good within one krSpriteDrawAll call, which
// resets it at the start, since code outside the pass can change the device without updating it.
int sBlend = 0;
int32_t sLastTex = -1;

int FrameCels(const uint8_t* f) { int n = krLeS16(f); return n < 0 ? 0 : n; }
// Frames differ in length, so the next one can only be found from this one's cel count: 2 cels
// give 4 + 2 * 40 = 84 bytes. Callers must know that a next frame exists.
const uint8_t* NextFrame(const uint8_t* f) { return f + 4 + KGA_CEL_SIZE * FrameCels(f); }

// Closes the data unless the caller keeps it, then returns to the "no animation" state. The index
// needs its own line because the cleared value 0 would mean the first frame.
void Release(KRSPANIM* a) {
    if (a->data && !a->owned) krFileMemClose(const_cast<uint8_t*>(a->data));
    *a = KRSPANIM{};
    a->index = -1;
}

void Step(KRSPRITE* s) {
    KRSPANIM& a = s->anim;
    if (!(s->flags & KRSP_DISP) || !a.data || a.index == -1 || a.countdown == -1) return;
    // A first frame of duration 3 lasts three steps (3, 2, 1); the fourth finds 0, moves on, and
    // its decrement below already counts as the new frame's first step.
    if (a.countdown <= 0) {
        if (a.index + 1 < a.count) {
            a.index += 1;
            a.cur = NextFrame(a.cur);
            a.countdown = krLeS16(a.cur + 2);
        } else if (s->flags & KRSP_ONESHOT) {
            // The data stays attached after a one-shot ends, so the sprite still goes to
            // DrawAnimated, which shows nothing for index -1, and does not turn into a plain
            // picture.
            a.index = -1;
            return;
        } else {
            krSpAnimFrameSet(0, &a);
        }
    }
    a.countdown -= 1;
}

void RootUpdate(KROBJECT*, void*) {
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) Step(s);
}

void RootDestroy(KROBJECT*, void*) { krSpriteRoot = nullptr; }

intptr_t CallbackZero(KROBJECT*, int, intptr_t) { return 0; }
void* ChannelZero(int) { return nullptr; }

void Blend(bool additive) {
    int want = additive ? 1 : 0;
    if (want != sBlend) {
        krDeviceBlendModeSet(want);
        sBlend = want;
    }
}
void Texture(const KRTEXTURE* t) {
    if (t->device != sLastTex) {
        gPacketTexture = t->device;
        sLastTex = t->device;
    }
}

void DrawPlain(KRSPRITE* s) {
    const KRMATERIAL* m = s->mat;
    const KRTEXTURE* t = m->tex;
    int left = m->u, top = m->v;
    // With a valid bound the material's u and v count from the bound's corner: a bound at x 64
    // with u 8 starts at texel 72. Otherwise they count from the texture's corner.
    if (t->bounds && m->bound >= 0 && m->bound < t->boundCount) {
        left += t->bounds[m->bound].x;
        top += t->bounds[m->bound].y;
    }
    int right = left + m->width, bottom = top + m->height;
    float u0 = left * t->invWidth, u1 = right * t->invWidth, v0 = top * t->invHeight, v1 = bottom * t->invHeight;
    if (s->flags & KRSP_MIRROR_X) std::swap(u0, u1);
    if (s->flags & KRSP_MIRROR_Y) std::swap(v0, v1);
    float ox = s->originX, oy = s->originY, w = m->width, h = m->height;
    float px[4] = {-ox, -ox + w, -ox, -ox + w}, py[4] = {-oy, -oy, -oy + h, -oy + h};
    float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    int a = (s->angle + s->angleOffset) & 0xFFFF;
    float c = krCos16(a), sn = krSin16(a);
    // Here a scale of 0 on both axes means unscaled; 0 on one axis alone still flattens the
    // picture.
    bool scale = !(s->scaleX == 0.0f && s->scaleY == 0.0f);
    uint32_t colour = 0xFF808080u;
    if (m->blend == 0) {
        // Material alpha is full at 128: 64 becomes 128, 127 becomes 254, and 128 or more becomes
        // 255. Materials with a blend other than 0 ignore their colour and keep the constant
        // above.
        uint32_t A = m->colour[3] >= 128 ? 255u : 2u * m->colour[3];
        colour = A << 24 | uint32_t(m->colour[2]) << 16 | uint32_t(m->colour[1]) << 8 | m->colour[0];
    }
    Blend(m->blend == 2);
    Texture(t);
    PacketTexVertex v[4];
    for (int i = 0; i < 4; ++i) {
        float x = px[i], y = py[i];
        if (scale) {
            x *= s->scaleX;
            y *= s->scaleY;
        }
        // The sine terms have the opposite signs to those in DrawAnimated, so one angle turns the
        // two kinds of sprite in opposite senses.
        v[i] = {x * c + y * sn + float(s->x), y * c - x * sn + float(s->y), s->z, us[i], vs[i], colour};
    }
    PacketStrip2DTexSprite(4, v);
}

void DrawAnimated(KRSPRITE* s) {
    const KRSPANIM& a = s->anim;
    if (a.index == -1 || !a.cur) return;
    const KRMATERIAL* m = s->mat;
    const KRTEXTURE* t = m->tex;
    // Mirroring is a negative scale here, so cel offsets flip too and the group mirrors as a whole
    // about the sprite's position. DrawPlain only swaps texture coordinates and its rectangle
    // stays where it is.
    float sx = s->scaleX * ((s->flags & KRSP_MIRROR_X) ? -1.0f : 1.0f);
    float sy = s->scaleY * ((s->flags & KRSP_MIRROR_Y) ? -1.0f : 1.0f);
    bool scale = !(sx == 1.0f && sy == 1.0f);
    int ang = (s->angle + s->angleOffset) & 0xFFFF;
    float c = krCos16(ang), sn = krSin16(ang);
    int n = FrameCels(a.cur);
    const uint8_t* cel = a.cur + 4;
    for (int k = 0; k < n; ++k, cel += KGA_CEL_SIZE) {
        int ox = krLeS16(cel), oy = krLeS16(cel + 2), pxs = krLeS16(cel + 4), pys = krLeS16(cel + 6);
        int l = krLeS16(cel + 12), tp = krLeS16(cel + 14), r = krLeS16(cel + 16), b = krLeS16(cel + 18);
        int alpha = krLeS32(cel + 20), p0 = krLeS32(cel + 24), p1 = krLeS32(cel + 28), p2 = krLeS32(cel + 32);
        uint8_t cf = cel[36];
        float w = float(r - l), h = float(b - tp);
        float cx[4] = {-w / 2, -w / 2, w / 2, w / 2}, cy[4] = {-h / 2, h / 2, -h / 2, h / 2};
        float ul = l * t->invWidth, ur = r * t->invWidth, vt = tp * t->invHeight, vb = b * t->invHeight;
        if (cf & 1) std::swap(ul, ur);
        if (cf & 2) std::swap(vt, vb);
        float us[4] = {ul, ul, ur, ur}, vs[4] = {vt, vb, vt, vb};
        // The mask wraps and does not clamp: colour 200 at 150 percent is 300, which is stored as
        // 44.
        uint32_t c0 = uint32_t(m->colour[0] * p0 / 100) & 0xFF, c1 = uint32_t(m->colour[1] * p1 / 100) & 0xFF,
                 c2 = uint32_t(m->colour[2] * p2 / 100) & 0xFF;
        // Colour alpha 128 at 100 percent gives 255 and so opaque; 64 at 50 percent gives 63,
        // which is doubled to 126.
        int aa = m->colour[3] * alpha * 255 / 12800;
        uint32_t A = aa < 128 ? uint32_t(aa < 0 ? 0 : 2 * aa) : 255u;
        uint32_t colour = A << 24 | c0 << 16 | c1 << 8 | c2;
        Blend((cf & 4) != 0);
        Texture(t);
        PacketTexVertex v[4];
        for (int i = 0; i < 4; ++i) {
            float x = cx[i], y = cy[i];
            // The cel's own scale works about its centre, before the offset is added. The sprite's
            // scale comes after and multiplies the offset as well, so offset 10 at sprite scale 2
            // lands 20 away.
            if (!(pxs == 100 && pys == 100)) {
                x = x * float(pxs) / 100.0f;
                y = y * float(pys) / 100.0f;
            }
            x += float(ox);
            y += float(oy);
            if (scale) {
                x *= sx;
                y *= sy;
            }
            float rx = x * c - y * sn, ry = x * sn + y * c;
            v[i] = {rx + float(s->x), ry + float(s->y), s->z, us[i], vs[i], colour};
        }
        PacketStrip2DTexSprite(4, v);
    }
}
}  // namespace

bool krSpAnimDataValid(const void* data, int32_t size) {
    if (!data || size < 8) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    int32_t count = krLeS32(p + 4);
    if (count < 1) return false;
    // Sums the frame sizes and checks each against the size before reading on: one frame of 2 cels
    // needs 8 + 4 + 80 = 92 bytes. The 64-bit position cannot overflow when the size is close to
    // the 32-bit limit.
    int64_t at = 8;
    for (int32_t f = 0; f < count; ++f) {
        if (at + 4 > size) return false;
        int n = krLeS16(p + at);
        if (n < 0) return false;
        at += 4 + int64_t(KGA_CEL_SIZE) * n;
        if (at > size) return false;
    }
    return true;
}

void krSpriteInit() {
    sPool = krMemPoolCreate(sizeof(KRSPRITE), "Sprite");
    std::memset(&krSpriteHead, 0, sizeof krSpriteHead);
    krSpriteHead.anim.index = -1;
    krSpriteDrawCount = 0;
    krObjTypeRegister(KRSP_OBJTYPE, CallbackZero, ChannelZero);
    KROBJECT* o = krObjectCreate();
    if (!o) return;
    std::strcpy(o->name, "SPRITE");
    o->objtype = KRSP_OBJTYPE;
    o->prio = 5;
    o->flags = uint16_t((o->flags & ~KROB_FLAG_INHERIT) | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT | KROB_FLAG_DISP);
    krObjectMatrixFuncSet(o);
    o->updateFunc = RootUpdate;
    o->destroyFunc = RootDestroy;
    krObjectDrawFuncSet(o, krSpriteDrawAll);
    krSpriteRoot = o;
}

KRSPRITE* krSpriteCreate() {
    auto* s = static_cast<KRSPRITE*>(krMemPoolAlloc(sPool));
    if (!s) return nullptr;
    // Cleared flags lack KRSP_DISP, so a new sprite is neither stepped nor drawn until its owner
    // sets that flag.
    std::memset(s, 0, sizeof *s);
    std::memcpy(s->magic, "#wKR", 4);
    s->scaleX = s->scaleY = 1.0f;
    s->anim.index = -1;
    s->mat = krMaterialCreate();
    // The dummy head gives even the first sprite a prior, which is why krSpriteLinkOut can take
    // two null links to mean "not on the list".
    s->prior = &krSpriteHead;
    s->next = krSpriteHead.next;
    if (s->next) s->next->prior = s;
    krSpriteHead.next = s;
    return s;
}

void krSpriteLinkOut(KRSPRITE* s) {
    if (!s) return;
    if (!s->prior && !s->next) {
        KRASSERT((s->prior != nullptr) || (s->next != nullptr));
        return;
    }
    if (s->prior) s->prior->next = s->next;
    if (s->next) s->next->prior = s->prior;
    s->prior = s->next = nullptr;
}

// Unlinks first so that no list walk meets a half-destroyed sprite, and wipes the magic so that
// the record no longer passes the test in krSpriteDrawAll.
void krSpriteDestroy(KRSPRITE* psp) {
    KRASSERT(psp != nullptr);
    if (!psp) return;
    krSpriteLinkOut(psp);
    krMaterialRelease(psp->mat);
    psp->mat = nullptr;
    Release(&psp->anim);
    std::memset(psp->magic, 0, 4);
    krMemPoolFree(psp, sPool);
}

void krSpriteTextureGetByName(KRSPRITE* s, uint32_t id) {
    if (!s || !s->mat) return;
    KRASSERT(s->mat->tex == nullptr);
    KRTEXTURE* t = krTextureGetByID(FileId(id));
    if (!t) return;
    krMaterialTextureSet(t, s->mat);
    // Gives back the use that krTextureGetByID counted for this lookup; left in place, it would
    // keep the texture from krTextureFreeUnused.
    krTextureRelease(t);
}

// Attaches data without checking it or closing earlier data, so the sprite should have none. With
// owned 0 the data is later closed by krFileMemClose and must come from the file layer.
void krSpAnimSetData(KRSPRITE* s, const void* data, int owned) {
    if (!s) return;
    KRSPANIM& a = s->anim;
    KRASSERT(a.data == nullptr);
    if (!data) {
        a = KRSPANIM{};
        a.index = -1;
        return;
    }
    a.owned = owned;
    a.data = static_cast<const uint8_t*>(data);
    a.first = a.cur = a.data + 8;
    a.count = krLeS32(a.data + 4);
    a.index = 0;
    a.countdown = krLeS16(a.cur + 2);
}

void krSpAnimSetByID(KRSPRITE* s, uint32_t id) {
    if (!s) return;
    // The old animation goes before the new one is looked up, so a failed load leaves the sprite
    // with no animation, to be drawn as a plain picture.
    Release(&s->anim);
    void* d = krFileMeMOpenByID(FileId(id));
    if (!d) return;
    // Stays -1 if the chain does not list the block, and krSpAnimDataValid then refuses it as too
    // short.
    int32_t size = -1;
    for (FILEMEM* m = krFileMemChain; m; m = m->next)
        if (m->data == d) size = m->size;
    // Data that does not hold what its counts promise is not attached.
    if (!krSpAnimDataValid(d, size)) {
        krFileMemClose(d);
        return;
    }
    krSpAnimSetData(s, d, 0);
}

void krSpAnimFrameSet(int frame, KRSPANIM* a) {
    if (!a || !a->data) return;
    if (frame == -1) {
        a->index = -1;
        return;
    }
    // Any other frame out of range restarts at the first; only -1 stops the animation.
    if (frame < 0 || frame >= a->count) frame = 0;
    a->cur = a->first;
    for (int i = 0; i < frame; ++i) a->cur = NextFrame(a->cur);
    a->index = frame;
    a->countdown = krLeS16(a->cur + 2);
}

// Steps sprites that have all bits of the mask; a mask of 0 matches every sprite. This comes on
// top of the root's update, so a sprite reached by both advances two steps.
void krSpAnimStepAll(uint32_t mask) {
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next)
        if ((s->flags & mask) == mask) Step(s);
}

void krSpriteDrawAll(KROBJECT*, void*) {
    krMatrixPush();
    krDeviceRenderStateSet(201, 1);
    krDeviceBlendModeSet(0);
    sBlend = 0;
    sLastTex = -1;
    int link = gPacketLinkMode;
    const uint32_t depthOff = gPacketDepthOffWord;
    gPacketLinkMode = 1;  // every sprite packet is sorted by depth
    for (KRSPRITE* s = krSpriteHead.next; s; s = s->next) {
        if (std::memcmp(s->magic, "#wKR", 4) != 0) {
            KRASSERT(0);
            continue;
        }
        if (!(s->flags & KRSP_DISP)) continue;
        // A displayed sprite without a texture has nothing to show.
        if (!s->mat || !s->mat->tex) continue;
        gPacketOverlayWord = s->flags & KRSP_OVERLAY;
        // A sprite without the flag gets the word that was in force before the pass, not the one
        // left by the sprite before it.
        gPacketDepthOffWord = (s->flags & KRSP_DEPTHOFF) ? PACKET_DEPTHOFF : depthOff;
        if (!gPacketDrawFlag) {
            // A step that is not drawn builds no records: the sprite is counted, and the texture
            // word is left as drawing it would leave it.
            const KRSPANIM& a = s->anim;
            if (!a.data || (a.index != -1 && a.cur && FrameCels(a.cur) > 0)) Texture(s->mat->tex);
        } else if (s->anim.data) {
            DrawAnimated(s);
        } else {
            DrawPlain(s);
        }
        // Adds up across passes, and counts a displayed sprite even when its animation has stopped
        // and emits nothing.
        ++krSpriteDrawCount;
    }
    gPacketLinkMode = link;
    krDeviceRenderStateSet(201, 0);
    krDeviceBlendModeSet(0);
    krMatrixPop(1);
    gPacketOverlayWord = 0;
    gPacketDepthOffWord = depthOff;
}
