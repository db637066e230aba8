/*
 * Manages a fixed pool of records on two linked lists, active and free, and holds drawing helpers
 * that effects share. EffectCreate moves a record from the free list to the active one; EffectKill
 * runs its kill callback and moves it back. The engine object made by EffectInit drives the active
 * list: its update steps the records, its draw shows them in two passes and its destroy kills
 * those left. EffectInit has to run before the first EffectCreate, because the free list is empty
 * until then.
 */
#include "src/game/effect.h"

#include <cmath>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

EffectRecord EffectPool[EFFECT_POOL_SIZE];
EffectRecord EffectActiveHead;
EffectRecord EffectFreeHead;
KROBJECT* EffectObject = nullptr;

namespace {
// The head is a record too, so the first entry's prev points at it and Unlink needs no special
// case for the front. Only next can be null.
void LinkFront(EffectRecord* head, EffectRecord* rec) {
    rec->prev = head;
    rec->next = head->next;
    if (head->next) head->next->prev = rec;
    head->next = rec;
}
void Unlink(EffectRecord* rec) {
    rec->prev->next = rec->next;
    if (rec->next) rec->next->prev = rec->prev;
}
}  // namespace

float EffectRandR() {
    uint32_t bits = 0x3F800000u | (krRand() & 0x7FFFFFu);
    float f;
    std::memcpy(&f, &bits, 4);
    return f - 1.0f;
}

void EffectSceneSweep() {
    // Kill callbacks first (newest first), each record back to the free list.
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // Saved first because EffectKill relinks r into the free list; following r->next
        // afterwards would walk free records.
        EffectRecord* next = r->next;
        EffectKill(r);
        r = next;
    }
    if (EffectObject) {
        KROBJECT* o = EffectObject;
        EffectObject = nullptr;  // its destroy callback now touches nothing
        if (!krObjectIsDestroy(o)) krObjectDestroy(o);
    }
}

void EffectInit() {
    // The sweep must precede the zeroing, which wipes the links and kill callbacks it works from.
    if (EffectObject) EffectSceneSweep();
    std::memset(EffectPool, 0, sizeof EffectPool);
    std::memset(&EffectActiveHead, 0, sizeof EffectActiveHead);
    std::memset(&EffectFreeHead, 0, sizeof EffectFreeHead);
    for (auto& r : EffectPool) LinkFront(&EffectFreeHead, &r);
    EffectObject = EffectObjectCreate();
}

EffectRecord* EffectCreate() {
    EffectRecord* r = EffectFreeHead.next;
    if (!r) {
        krAssertFailed("pchr != ((void *)0)", __func__, "effect", 151);
        return nullptr;
    }
    Unlink(r);
    LinkFront(&EffectActiveHead, r);
    r->flags = 0;
    return r;
}

void EffectKill(EffectRecord* rec) {
    if (!rec) return;
    // The callback runs while the record is still active and its user area intact. Killing a
    // record that is already free would run the callback again.
    if (rec->kill) rec->kill(rec);
    Unlink(rec);
    LinkFront(&EffectFreeHead, rec);
}

void EffectUpdateMasked(uint32_t mask) {
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        // An update may kill its own record, since the walk goes on from the saved pointer; it
        // relies on the callback leaving the following record active. Records created during the
        // walk join at the front, behind it, and are first stepped next time.
        EffectRecord* next = r->next;
        if (r->update && (r->flags & mask) == mask) r->update(r);
        r = next;
    }
}

bool EffectIsActive(const EffectRecord* rec) {
    // Compares addresses only, so a record that was killed and handed out again counts as active.
    for (const EffectRecord* r = EffectActiveHead.next; r; r = r->next)
        if (r == rec) return true;
    return false;
}

int EffectActiveCount() {
    int n = 0;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next) ++n;
    return n;
}

KROBJECT* EffectObjectCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "EFFECT");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags & ~KROB_FLAG_INHERIT) | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT);
    krObjectMatrixFuncSet(o);
    o->updateFunc = EffectObjectUpdate;
    krObjectDrawFuncSet(o, EffectObjectDraw);
    o->destroyFunc = EffectObjectDestroy;
    krObjectVisibleSet(o, 1);
    return o;
}

// A mask of 0 is satisfied by any flags, so the whole active list is stepped.
void EffectObjectUpdate(KROBJECT*, void*) { EffectUpdateMasked(0); }

void EffectObjectDraw(KROBJECT*, void*) {
    EffectViewScreenSet();
    // Pass 0 takes records with EFFECT_FLAG_FIRST and pass 1 the others, so flagged effects lie
    // beneath in draw order.
    for (int pass = 0; pass < 2; ++pass) {
        for (EffectRecord* r = EffectActiveHead.next; r;) {
            EffectRecord* next = r->next;
            bool first = (r->flags & EFFECT_FLAG_FIRST) != 0;
            if (r->draw && first == (pass == 0)) r->draw(r);
            r = next;
        }
    }
}

void EffectObjectDestroy(KROBJECT* obj, void*) {
    // A replaced object was swept when it was replaced: its records are gone or belong to the
    // new object.
    if (obj != EffectObject) return;
    EffectObject = nullptr;
    for (EffectRecord* r = EffectActiveHead.next; r;) {
        EffectRecord* next = r->next;
        EffectKill(r);
        r = next;
    }
}

void EffectSpriteKill(EffectRecord* rec) {
    if (rec->user[0].p) krSpriteDestroy(static_cast<KRSPRITE*>(rec->user[0].p));
    // Cleared so that a second call does not destroy the sprite again.
    rec->user[0].p = nullptr;
}

void EffectPointBurstKill(EffectRecord* rec) {
    if (rec->user[2].p) krMallocFree(rec->user[2].p);
    rec->user[2].p = nullptr;
}

KRTEXTURE* EffectTextureFind(uint32_t fileId) {
    for (KRTEXTURE* t = krTextureList; t; t = t->next)
        if (uint32_t(t->fileId) == fileId) return t;
    return nullptr;
}

void EffectFieldViewSet(KRMATRIX* out) {
    krCameraViewGet(SceneCamera, out);
}

void EffectQuadDraw(const EffectQuad* q) {
    bool translucent = true;
    if (q->blend == 1) {
        krDeviceRenderStateSet(19, 5);
        krDeviceRenderStateSet(20, 6);
    } else if (q->blend == 2) {
        krDeviceRenderStateSet(19, 2);
        krDeviceRenderStateSet(20, 2);
    } else {
        translucent = false;
    }
    KRMATRIX view;
    krMatrixIdentity(&view);
    KROBJECT* cam = q->camera ? SceneCamera : BgCamera;
    krCameraViewGet(cam, &view);
    // The columns of the view rotation are the camera's axes in world space; corners built from
    // them face the camera. Normalizing keeps width, height and depth in world units.
    KRVECTOR r{view.m[0][0], view.m[1][0], view.m[2][0]};
    KRVECTOR u{view.m[0][1], view.m[1][1], view.m[2][1]};
    KRVECTOR f{view.m[0][2], view.m[1][2], view.m[2][2]};
    krVectorNormalize(&r);
    krVectorNormalize(&u);
    krVectorNormalize(&f);
    // Turn R and U about F by the orientation turn plus the quad's angle.
    int turn = int16_t(uint16_t(CoordPresetCurrent->angle + q->angle));
    // 32768 is half a turn. At turn = 16384, c is 0 and s is 1, so r2 becomes u and u2 becomes -r.
    float c = std::cos(float(turn) * float(M_PI) / 32768.0f), s = std::sin(float(turn) * float(M_PI) / 32768.0f);
    KRVECTOR r2{r.x * c + u.x * s, r.y * c + u.y * s, r.z * c + u.z * s};
    KRVECTOR u2{u.x * c - r.x * s, u.y * c - r.y * s, u.z * c - r.z * s};
    const float w = q->width / 2, h = q->height / 2;
    const KRVECTOR d{f.x * q->depth, f.y * q->depth, f.z * q->depth};
    const uint32_t colour = uint32_t(q->alpha) << 24 | uint32_t(q->red) << 16 | uint32_t(q->green) << 8 | q->blue;
    KRPRIMVERTEX v[4];
    // Corners run top left, top right, bottom left, bottom right; the four arrays must keep the
    // same order or the texture twists.
    const float sx[4] = {-w, w, -w, w}, sy[4] = {h, h, -h, -h};
    const float uu[4] = {q->uLeft, q->uRight, q->uLeft, q->uRight};
    const float vv[4] = {q->vTop, q->vTop, q->vBottom, q->vBottom};
    for (int i = 0; i < 4; ++i) {
        v[i].x = q->x + r2.x * sx[i] + u2.x * sy[i] + d.x;
        v[i].y = q->y + r2.y * sx[i] + u2.y * sy[i] + d.y;
        v[i].z = q->z + r2.z * sx[i] + u2.z * sy[i] + d.z;
        v[i].u = uu[i];
        v[i].v = vv[i];
        v[i].colour = colour;
    }
    krDeviceRenderStateSet(201, 1);
    krDeviceRenderStateSet(28, 0);
    // The corners are already in world space, so the view alone is the current matrix.
    krMatrixCurrent = view;
    gPacketTexture = q->texture ? q->texture->device : -1;
    krPrimitiveDraw(v, nullptr, 4, translucent ? 0x8F : 0x8E);
    // State 28 is off for this draw only. It goes back to 1 whatever it was before, while the
    // blend states stay as set here.
    krDeviceRenderStateSet(28, 1);
}
