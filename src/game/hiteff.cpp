/*
 * Draws short-lived spark bursts and keeps a table of lights that can be attached to model nodes.
 * HitEffInit builds random strand meshes, puts the pool on a free list and creates one scene
 * object, whose callbacks step and draw the active sparks. HitEffSpawn moves a record from the
 * free list to the active one, and SparkUpdate moves it back. Until HitEffInit has run the free
 * list is empty and nothing can be spawned. The lights are separate: they sit in numbered slots
 * and start in the normal colour.
 */
#include "src/game/hiteff.h"

#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

float HitEffSinTable[512];
float HitEffCosTable[512];
HitEffMesh* HitEffMeshes = nullptr;
int HitEffSegments[HITEFF_MESHES];
HitEffRecord HitEffPool[HITEFF_POOL];
HitEffRecord HitEffActiveHead, HitEffFreeHead;
KROBJECT* HitEffObject = nullptr;

KROBJECT* HitFlashSlot[HITFLASH_SLOTS];
int HitFlashLast = -1;
float HitFlashNormalColour[3] = {1.0f, 1.0f, 1.0f}, HitFlashNormalLevel = 0.8f;
float HitFlashHitColour[3] = {4.0f, 4.0f, 4.0f}, HitFlashHitLevel = 2.0f;

namespace {
constexpr float kPlace = 1.0201808f, kDepth = -1.44f;

void LinkFront(HitEffRecord* head, HitEffRecord* r) {
    r->prev = head;
    r->next = head->next;
    if (head->next) head->next->prev = r;
    head->next = r;
}
// The record must be on a list, since prev is used unchecked. The list heads are records
// themselves, so the first entry needs no special case.
void Unlink(HitEffRecord* r) {
    r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
}
void Free(HitEffRecord* r) {
    Unlink(r);
    LinkFront(&HitEffFreeHead, r);
}
inline uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

void MeshBuild(HitEffMesh* mesh, int* segments) {
    const int n = 40 + int(((krRand() >> 8) & 0xFF) >> 5);
    const int w0 = int((krRand() >> 8) & 0xFF) / 64 + 7;
    const int f = int(krRand() & 0xFFFF);
    const int t = int((((krRand() & 0xFFFF) * 513) >> 16) | 0x400);
    float dx = float(t * SinTableCos(f)) / 256.0f, dy = float(t * SinTableSin(f)) / 256.0f;
    float px = 0, py = 0;
    *segments = n;
    for (int k = 0; k < n; ++k) {
        // Half widths at the two ends of this piece. The far one equals the near one of the next
        // piece, and the last far one is 0, so the strand tapers to a point.
        const float h0 = float(w0) * float(n - k) / float(n), h1 = float(w0) * float(n - k - 1) / float(n);
        const float len = std::sqrt(dx * dx + dy * dy);
        const float sx = len > 0 ? -dy / len : 0, sy = len > 0 ? dx / len : 0;
        int N = 256 * (n - k) / n;
        // Brightness fades towards the tip but not below half: of 40 pieces, piece 0 has 256,
        // piece 10 has 192, and those from 20 on stay at 128.
        N = N < 128 ? 128 : (N > 256 ? 256 : N);
        const uint32_t outer = Argb(0xE4 * N / 256, N, 72 * N / 256, 0);
        const uint32_t centre = Argb(0xE4 * N / 256, N, N, 190 * N / 256);
        const float qx = px + dx, qy = py + dy;
        const float pts[6][2] = {{px + sx * h0, py + sy * h0}, {qx + sx * h1, qy + sy * h1}, {px, py},
                                 {qx, qy},                     {px - sx * h0, py - sy * h0}, {qx - sx * h1, qy - sy * h1}};
        for (int i = 0; i < 6; ++i)
            mesh->v[k][i] = {pts[i][0] * kPlace, pts[i][1] * kPlace, kDepth, (i == 2 || i == 3) ? centre : outer};
        px = qx;
        py = qy;
        dy -= 40.0f / 256.0f;  // the strand bends
    }
}

void SparkUpdate(HitEffRecord* r) {
    ++r->frame;
    bool more = false;
    for (int i = 0; i < 4; ++i) more |= HitEffSegments[r->mesh[i]] > r->frame;
    // MeshBuild makes strands of 40 to 47 pieces, so even the longest has run out by frame 47.
    if (r->frame >= 48 || !more) Free(r);
}
void SparkDraw(HitEffRecord* r) {
    if (!HitEffMeshes) return;
    for (int i = 0; i < 4; ++i) {
        const int m = r->mesh[i];
        // The frame serves as the piece index, so one piece of each strand shows at a time and the
        // spark appears to run outwards.
        if (r->frame >= HitEffSegments[m] || r->frame < 0) continue;
        KRPRIMVERTEX v[6];
        for (int k = 0; k < 6; ++k) {
            const HitEffVertex& s = HitEffMeshes[m].v[r->frame][k];
            v[k] = {s.x + r->x * kPlace, s.y + r->y * kPlace, s.z, 0, 0, s.colour};
        }
        krPrimitiveDraw(v, nullptr, 6, 0x87);
    }
}
void SparkKill(HitEffRecord*) {}

void ObjectUpdate(KROBJECT*, void*) {
    for (HitEffRecord* r = HitEffActiveHead.next; r;) {
        // Saved first, because SparkUpdate may put the record on the free list and so change its
        // next link.
        HitEffRecord* next = r->next;
        if (r->update) r->update(r);
        r = next;
    }
}
void ObjectDraw(KROBJECT*, void*) {
    EffectViewScreenSet();
    krDeviceBlendModeSet(1);
    for (HitEffRecord* r = HitEffActiveHead.next; r;) {
        HitEffRecord* next = r->next;
        if (r->draw) r->draw(r);
        r = next;
    }
    krDeviceBlendModeSet(0);
}
void ObjectDestroy(KROBJECT* obj, void*) {
    // HitEffInit and HitEffExit clear HitEffObject before they have the object destroyed. This
    // test then makes a callback for that old object do nothing, so it cannot clear the pointer to
    // its successor.
    if (obj != HitEffObject) return;
    HitEffObject = nullptr;
    for (HitEffRecord* r = HitEffActiveHead.next; r; r = r->next)
        if (r->kill) r->kill(r);
}
}  // namespace

void HitEffInit() {
    for (int k = 0; k < 512; ++k) {
        // Index 0 is angle -32768 and index 256 is angle 0, so the tables start half a turn back.
        const int a = int16_t(uint16_t(k * 128 - 32768));
        HitEffSinTable[k] = float(std::sin(double(a) * M_PI / 32768.0));
        HitEffCosTable[k] = float(std::cos(double(a) * M_PI / 32768.0));
    }
    if (!HitEffMeshes)
        HitEffMeshes = static_cast<HitEffMesh*>(krMallocMalloc("hiteff", sizeof(HitEffMesh) * HITEFF_MESHES, 411));
    for (int m = 0; m < HITEFF_MESHES; ++m) {
        if (HitEffMeshes) {
            MeshBuild(&HitEffMeshes[m], &HitEffSegments[m]);
        } else {  // no meshes: the draws are still made, the sparks draw nothing
            HitEffMesh scratch;
            MeshBuild(&scratch, &HitEffSegments[m]);
        }
    }
    // The heads are emptied before relinking, because LinkFront follows head->next and would tie
    // the pool into the old lists. A second init thus drops the active sparks.
    std::memset(&HitEffActiveHead, 0, sizeof HitEffActiveHead);
    std::memset(&HitEffFreeHead, 0, sizeof HitEffFreeHead);
    for (auto& r : HitEffPool) LinkFront(&HitEffFreeHead, &r);
    if (HitEffObject) {
        KROBJECT* old = HitEffObject;
        HitEffObject = nullptr;
        if (!krObjectIsDestroy(old)) krObjectDestroy(old);
    }
    KROBJECT* o = krObjectCreate();
    if (!o) return;
    std::strcpy(o->name, "HITEFF");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags & ~KROB_FLAG_INHERIT) | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT);
    krObjectMatrixFuncSet(o);
    o->updateFunc = ObjectUpdate;
    krObjectDrawFuncSet(o, ObjectDraw);
    o->destroyFunc = ObjectDestroy;
    krObjectVisibleSet(o, 1);
    HitEffObject = o;
}

void HitEffExit() {
    if (HitEffObject) {
        KROBJECT* o = HitEffObject;
        ObjectDestroy(o, nullptr);
        if (!krObjectIsDestroy(o)) krObjectDestroy(o);
    }
    std::memset(&HitEffActiveHead, 0, sizeof HitEffActiveHead);
    std::memset(&HitEffFreeHead, 0, sizeof HitEffFreeHead);
    for (auto& r : HitEffPool) LinkFront(&HitEffFreeHead, &r);
    krMallocFree(HitEffMeshes);
    HitEffMeshes = nullptr;
}

HitEffRecord* HitEffSpawn(int x, int y) {
    HitEffRecord* r = HitEffFreeHead.next;
    if (!r) return nullptr;
    Unlink(r);
    LinkFront(&HitEffActiveHead, r);
    r->flags = 0;
    r->update = SparkUpdate;
    r->draw = SparkDraw;
    r->kill = SparkKill;
    r->frame = 0;
    // The top three bits of a random byte give an index from 0 to 7; the four picks may repeat.
    for (auto& m : r->mesh) m = uint8_t(((krRand() >> 8) & 0xFF) >> 5);
    r->x = float(y) / 256.0f;
    r->y = float(x) / 256.0f;
    return r;
}

int HitEffActiveCount() {
    int n = 0;
    for (HitEffRecord* r = HitEffActiveHead.next; r; r = r->next) ++n;
    return n;
}

void HitFlashInit() {
    for (auto& s : HitFlashSlot) s = nullptr;
    HitFlashLast = -1;
    for (int i = 0; i < 3; ++i) {
        HitFlashNormalColour[i] = 1.0f;
        HitFlashHitColour[i] = 4.0f;
    }
    HitFlashNormalLevel = 0.8f;
    HitFlashHitLevel = 2.0f;
}

void HitFlashExit() {
    for (auto& s : HitFlashSlot) {
        if (s && !krObjectIsDestroy(s)) krObjectDestroy(s);
        s = nullptr;
    }
}

int HitFlashFreeGet() {
    for (int probe = 1; probe <= HITFLASH_SLOTS; ++probe) {
        // The search starts after the slot given last and wraps round; with last at -1 the first
        // probe is slot 0. The slot is not taken until the caller stores a light in it.
        const int slot = (HitFlashLast + probe + HITFLASH_SLOTS) % HITFLASH_SLOTS;
        if (!HitFlashSlot[slot]) {
            HitFlashLast = slot;
            return slot;
        }
    }
    krAssertFailed("HitFlashFreeGet", __func__, "hitflash", 130);
    return -1;
}

void HitFlashAttach(int slot, KROBJECT* model, uint32_t nodeId) {
    if (slot < 0 || slot >= HITFLASH_SLOTS || !model) return;
    KROBJECT* node = krObjectSearchByID(model, nodeId);
    if (!node || !node->typeData || node->objtype != KRMO_OBJTYPE) return;
    // An empty slot stores null here, so the light has to be created before it is attached.
    static_cast<KRMODEL*>(node->typeData)->light[3] = HitFlashSlot[slot];
}

void HitFlashLevelApply() {
    for (KROBJECT* s : HitFlashSlot)
        if (s && s->typeData) static_cast<KRLIGHT*>(s->typeData)->level = HitFlashNormalLevel;
}

void HitFlashColorApply() {
    for (KROBJECT* s : HitFlashSlot)
        if (s) krLightColorRGBSet(s, HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2]);
}

KROBJECT* HitFlashLightCreate(int* slot) {
    *slot = HitFlashFreeGet();
    KROBJECT* l = krLightCreate();
    if (!l) return nullptr;
    krLightColorRGBSet(l, HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2]);
    if (auto* r = static_cast<KRLIGHT*>(l->typeData)) r->level = HitFlashNormalLevel;
    // With no free slot the light is still returned, but HitFlashExit and the apply functions
    // cannot reach it, because they go through the slots.
    if (*slot >= 0) HitFlashSlot[*slot] = l;
    return l;
}

void HitFlashLightDestroy(KROBJECT** light, int slot) {
    // The slot is cleared only while it still holds this light, so an entry since given to another
    // light is kept.
    if (slot >= 0 && slot < HITFLASH_SLOTS && HitFlashSlot[slot] == *light) HitFlashSlot[slot] = nullptr;
    if (*light) krObjectDestroy(*light);
    *light = nullptr;
}

void HitFlashLightHit(KROBJECT* light) {
    if (light) krLightColorRGBSet(light, HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2]);
}
