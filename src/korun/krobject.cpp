/*
 * Hands out object records from heap blocks and runs them through an update pass and a draw pass.
 * Each live record is threaded into several structures at once: the step list from krObjectRoot to
 * krObjectEnd, the parent and child tree that carries transforms, a ring of objects handled
 * together, and, if it has a draw function, the priority-ordered draw chain. krObjectInit must run
 * first, since the other code relies on the two end records being there. Destroying takes an
 * object out of the tree and the draw chain; its record is given back later, by krObjectStepAll or
 * krObjectSweep.
 */
#include "src/korun/krobject.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/korun/krassert.h"
#include "src/korun/krmem.h"
#include "win/api/packet.h"

KROBJECT* krObjectRoot = nullptr;
KROBJECT* krObjectEnd = nullptr;
// Entry p is the first object of priority p in the draw chain, or null when that priority is
// unused. The root and end records hold the two outer slots.
KROBJECT* krObjectDrawOT[KROB_DRAW_OT_SIZE];
int krObjectPassStop = 0;
uint32_t krObjectStepCount = 0;
int krObjectFreeCount = 0;
KRFOG krFog;
void (*krObjectMotionStep)(KROBJECT*) = nullptr;
void (*krObjectMotionRelease)(KROBJECT*) = nullptr;
int (*krObjectSceneHasCamera)() = nullptr;
void (*krObjectCameraViewUpdate)(KROBJECT*) = nullptr;
int (*krObjectCameraView)(KROBJECT*, KRMATRIX*, float*) = nullptr;

namespace {
// An object block: 64 records and a trailer, one handle-heap block that never moves.
struct KROB_BLOCK;
// The free records are chained through their own next fields from firstFree, and freecount is the
// length of that chain; the two must change together.
struct KROB_TRAILER {
    KROB_BLOCK* prev;
    KROB_BLOCK* next;
    int freecount;
    KROBJECT* firstFree;
};
struct KROB_BLOCK {
    KROBJECT obj[ALLOCCOUNT];
    KROB_TRAILER t;
};

// kr_object_free does not give this block back even when it empties, so the list keeps its start.
KROB_BLOCK* sFirstBlock = nullptr;
KROBJTYPE sTypes[KROB_TYPE_MAX];
int sTypeCount = 0;
// Primitives whose update krObjectStepAll put off; krObjectDrawAll runs them once the matrices are
// worked out.
KROBJECT* sDeferred[KROB_DEFER_MAX];
int sDeferredCount = 0;
uint32_t sDeferredPass = 0;  // update-pass count when the draw pass last ran the deferred list
// The cameras of the object list, found again only once records were taken or freed since (an
// object becomes a camera only as it is made; one that stops being one is passed over).
constexpr int kCameraCacheMax = 16;
KROBJECT* sCameras[kCameraCacheMax];
int sCameraCount = -1;  // -1: to be found again (or more than the cache holds)
uint32_t sRecordChanges = 0, sCamerasAt = 0;

const uint16_t kPrimType = KROB_OBJTYPE('P', 'R');
const uint16_t kCameraType = KROB_OBJTYPE('C', 'A');
const uint16_t kModelLinkType = 0x4C4D;

void Identity(KRMATRIX* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 1.0f;
}

// Appends the new block at the tail, so TakeRecord, searching from the front, fills the older
// blocks first. Null when the heap has no room.
KROB_BLOCK* NewBlock() {
    auto* b = static_cast<KROB_BLOCK*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KROB_BLOCK), 0));
    KRASSERT(b != nullptr);
    if (!b) return nullptr;
    krMemSetName(b, "Object Block");
    for (int i = 0; i < ALLOCCOUNT; ++i) {
        b->obj[i].objtype = KROB_INVALIDOBJTYPE;
        b->obj[i].next = i + 1 < ALLOCCOUNT ? &b->obj[i + 1] : nullptr;
    }
    b->t.freecount = ALLOCCOUNT;
    b->t.firstFree = &b->obj[0];
    b->t.next = nullptr;
    b->t.prev = nullptr;
    if (sFirstBlock) {
        KROB_BLOCK* last = sFirstBlock;
        while (last->t.next) last = last->t.next;
        last->t.next = b;
        b->t.prev = last;
    } else {
        sFirstBlock = b;
    }
    krObjectFreeCount += ALLOCCOUNT;
    return b;
}

// Returns a record with only its next field cleared. The rest is left over from its last use,
// objtype still marking it invalid, so the caller has to clear it.
KROBJECT* TakeRecord() {
    KROB_BLOCK* b = sFirstBlock;
    while (b && b->t.freecount == 0) b = b->t.next;
    if (!b) b = NewBlock();
    KRASSERT(b != nullptr);
    if (!b) return nullptr;
    KRASSERT(b->t.freecount <= ALLOCCOUNT);
    KROBJECT* o = b->t.firstFree;
    b->t.firstFree = o->next;
    b->t.freecount -= 1;
    krObjectFreeCount -= 1;
    ++sRecordChanges;
    o->next = nullptr;
    return o;
}

KROB_BLOCK* BlockOf(KROBJECT* o) {
    for (KROB_BLOCK* b = sFirstBlock; b; b = b->t.next)
        if (o >= &b->obj[0] && o < &b->obj[ALLOCCOUNT]) return b;
    return nullptr;
}

// Follows the address of each link rather than the objects, so a first child and a later one are
// removed by the same assignment.
void UnlinkChild(KROBJECT* obj) {
    KROBJECT* p = obj->parent;
    if (!p) return;
    KROBJECT** link = &p->child;
    while (*link && *link != obj) link = &(*link)->sibling;
    KROBJECT* ob = *link;
    KRASSERT(ob != nullptr);
    if (ob) *link = obj->sibling;
    obj->sibling = nullptr;
    obj->parent = nullptr;
}

// Overwrites the sibling link, so obj must already be out of its old parent's list.
void PushChild(KROBJECT* parent, KROBJECT* obj) {
    obj->parent = parent;
    obj->sibling = parent->child;
    parent->child = obj;
}

// A draw function alone does not prove membership: kr_object_draw_chain_add refuses priorities
// outside its range.
bool InDrawChain(const KROBJECT* obj) {
    for (KROBJECT* o = krObjectRoot; o; o = o->drawNext)
        if (o == obj) return true;
    return false;
}

void RemoveDeferred(KROBJECT* obj) {
    int w = 0;
    for (int i = 0; i < sDeferredCount; ++i)
        if (sDeferred[i] != obj) sDeferred[w++] = sDeferred[i];
    sDeferredCount = w;
}

// Detaches a live object: marked destroyed, out of the draw chain, children to the root, out of
// its parent's list, and the destroyed event when it asks for one.
void Detach(KROBJECT* obj) {
    obj->flags |= KROB_FLAG_DESTROY;
    if (obj->drawFunc) kr_object_draw_chain_del(obj);
    // Each child is taken off the front before PushChild reuses its sibling link. Its position now
    // counts from the root, and its matrix function is chosen again because that choice depends on
    // the parent.
    while (KROBJECT* c = obj->child) {
        obj->child = c->sibling;
        c->parent = nullptr;
        c->sibling = nullptr;
        PushChild(krObjectRoot, c);
        krObjectMatrixFuncSet(c);
    }
    UnlinkChild(obj);
    if (obj->objtype == kPrimType) RemoveDeferred(obj);
    // Sent last, when the object has neither parent nor children and already counts as destroyed.
    if (obj->eventFunc && (obj->eventMask & 2)) obj->eventFunc(obj, obj->userArg, 2, 0);
}

// ---- transform callbacks ----
void Matrix3D(KROBJECT* obj) {
    KRMATRIX local;
    krQuatToMatrix(&obj->quat, &local);
    // Rows 0 to 2 are the object's axes and row 3 its position, so scaling a whole row stretches
    // the object along its own axis, whatever its rotation.
    if (!(obj->tctl & KROB_TCTL_NOSCALE))
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) local.m[r][c] *= obj->scale[r];
    local.m[3][0] = obj->pos[0];
    local.m[3][1] = obj->pos[1];
    local.m[3][2] = obj->pos[2];
    local.m[3][3] = 1.0f;
    if (obj->parent) krMatrixMultiply(&obj->mtx, &local, &obj->parent->mtx);
    else obj->mtx = local;
}
// Takes only the diagonal scale and the translation from the parent, not its rotation. The offset
// is scaled by the parent in both modes; inheritScale decides only the object's own size. With a
// parent at x 100 and scale 2, a child at x 10 lands on 120, and its scale 1 stays 1 or becomes 2.
void Matrix2D(KROBJECT* obj, bool inheritScale) {
    const KRMATRIX& p = obj->parent ? obj->parent->mtx : obj->mtx;
    // Built apart from obj->mtx, because p refers to that same matrix when there is no parent.
    KRMATRIX m;
    Identity(&m);
    m.m[3][0] = obj->pos[0] * p.m[0][0] + p.m[3][0];
    m.m[3][1] = obj->pos[1] * p.m[1][1] + p.m[3][1];
    m.m[3][2] = obj->pos[2] + p.m[3][2];
    m.m[0][0] = obj->scale[0] * (inheritScale ? p.m[0][0] : 1.0f);
    m.m[1][1] = obj->scale[1] * (inheritScale ? p.m[1][1] : 1.0f);
    obj->mtx = m;
}
void Matrix2DPlain(KROBJECT* obj) { Matrix2D(obj, false); }
void Matrix2DScale(KROBJECT* obj) { Matrix2D(obj, true); }
void Matrix2DRot(KROBJECT* obj) {
    float z = obj->quat.z, w = obj->quat.w;
    // For a unit quaternion turning about z alone, z and w are the sine and cosine of half the
    // angle, and these are the double-angle formulas. A quarter turn has z = w = 0.7071, giving c
    // = 0 and s = 1.
    float c = 1.0f - 2.0f * z * z, s = 2.0f * z * w;
    KRMATRIX local;
    Identity(&local);
    local.m[0][0] = c * obj->scale[0];
    local.m[0][1] = s * obj->scale[0];
    local.m[1][0] = -s * obj->scale[1];
    local.m[1][1] = c * obj->scale[1];
    local.m[3][0] = obj->pos[0];
    local.m[3][1] = obj->pos[1];
    local.m[3][2] = obj->pos[2];
    if (obj->parent) krMatrixMultiply(&obj->mtx, &local, &obj->parent->mtx);
    else obj->mtx = local;
}
// A 2D object under a 3D parent: the parent's origin projected to the 640 x 480 screen.
void Matrix2DBelow3D(KROBJECT* obj) {
    float sx = 0, sy = 0;
    KRMATRIX view;
    float f = 0;
    if (obj->parent && krObjectCameraView && krObjectCameraView(obj->camera, &view, &f)) {
        const KRMATRIX& p = obj->parent->mtx;
        float x = p.m[3][0], y = p.m[3][1], z = p.m[3][2];
        float vx = x * view.m[0][0] + y * view.m[1][0] + z * view.m[2][0] + view.m[3][0];
        float vy = x * view.m[0][1] + y * view.m[1][1] + z * view.m[2][1] + view.m[3][1];
        float vz = x * view.m[0][2] + y * view.m[1][2] + z * view.m[2][2] + view.m[3][2];
        // The view looks along -z, so only a negative vz is in front. With vx = vy = 1, vz = -10
        // and f = 500 the point is (370, 190): up in the view is toward smaller y on the screen.
        // Otherwise sx and sy stay 0 and the object's own position is used alone.
        if (vz < 0.0f) {
            sx = 320.0f + vx * f / -vz;
            sy = 240.0f - vy * f / -vz;
        }
    }
    KRMATRIX m;
    Identity(&m);
    m.m[0][0] = obj->scale[0];
    m.m[1][1] = obj->scale[1];
    m.m[3][0] = sx + obj->pos[0];
    m.m[3][1] = sy + obj->pos[1];
    m.m[3][2] = obj->pos[2];
    obj->mtx = m;
}

// Parents come before children because a child's callback reads the parent's finished matrix. With
// SELECT set, MARK recomputes this object alone and BELOW it and goes on to the children; neither
// leaves the subtree as it was. Without SELECT, FROZEN keeps the whole subtree's last matrices,
// except that ONCE lets one pass through and is cleared by it.
void TransformTree(KROBJECT* obj) {
    uint8_t& t = obj->tctl;
    if (t & KROB_TCTL_SELECT) {
        if ((t & (KROB_TCTL_MARK | KROB_TCTL_BELOW)) && obj->matrixFunc) obj->matrixFunc(obj);
        if (!(t & KROB_TCTL_BELOW)) return;
    } else {
        if (t & KROB_TCTL_FROZEN) {
            if (!(t & KROB_TCTL_ONCE)) return;
            t &= uint8_t(~KROB_TCTL_ONCE);
        }
        if (obj->matrixFunc) obj->matrixFunc(obj);
    }
    for (KROBJECT* c = obj->child; c; c = c->sibling) TransformTree(c);
}

// Only the head stands for its ring: called on another member, f runs for that member alone. The
// next link is read after f, so f must leave the ring as it is.
template <typename F>
void ForRing(KROBJECT* obj, F f) {
    f(obj);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return;
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring) f(o);
}
}  // namespace

// ---- type table and fog ----
void krObjTypeRegister(uint16_t objtype, KROB_MSGFUNC message, KROB_CHANNELFUNC channel) {
    KRASSERT(sTypeCount < KROB_TYPE_MAX);
    if (sTypeCount >= KROB_TYPE_MAX) return;
    sTypes[sTypeCount++] = {objtype, message, channel};
}
// Finds the first registration of a type, so a second one for the same objtype has no effect. Null
// when the type is unknown.
const KROBJTYPE* krObjTypeFind(uint16_t objtype) {
    for (int i = 0; i < sTypeCount; ++i)
        if (sTypes[i].objtype == objtype) return &sTypes[i];
    return nullptr;
}
void krFogInit() { krFog = {0, 0xFFFFFFFFu, 3000.0f, 30000.0f, 1.0f}; }

// ---- life cycle ----
void krObjectInit() {
    sFirstBlock = nullptr;
    krObjectFreeCount = 0;
    // Empties the type table, so types have to be registered after this call.
    sTypeCount = 0;
    sDeferredCount = 0;
    sDeferredPass = 0;
    krObjectStepCount = 0;
    krObjectPassStop = 0;
    for (auto& e : krObjectDrawOT) e = nullptr;
    KROBJECT* root = TakeRecord();
    KROBJECT* end = TakeRecord();
    if (!root || !end) return;
    std::memset(root, 0, sizeof *root);
    std::memset(end, 0, sizeof *end);
    for (KROBJECT* o : {root, end}) {
        Identity(&o->mtx);
        o->quat.w = 1.0f;
        o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
        o->ring = o;
        o->self = o;
        o->objtype = 0;
    }
    // The draw chain runs from high priority to low, so 255 and 0 put these two records at its
    // ends. With both always present, inserting and removing need no case for an empty list.
    root->prio = 255;
    root->flags = KROB_FLAG_2D;
    std::strcpy(root->name, "ROOT");
    end->prio = 0;
    std::strcpy(end->name, "END");
    root->next = end;
    end->prev = root;
    root->drawNext = end;
    krObjectDrawOT[255] = root;
    krObjectDrawOT[0] = end;
    krObjectRoot = root;
    krObjectEnd = end;
}

// The new object is a child of the root with priority 128, a 3D matrix function and no flags, so
// it is not drawn until it gets a draw function and krObjectVisibleSet turns it on. Null when no
// record can be had.
KROBJECT* krObjectCreate() {
    KROBJECT* o = TakeRecord();
    if (!o) return nullptr;
    KRASSERT(o->next == nullptr);
    std::memset(o, 0, sizeof *o);
    Identity(&o->mtx);
    o->quat.w = 1.0f;
    o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
    o->prio = 128;
    o->ring = o;
    o->self = o;
    PushChild(krObjectRoot, o);
    krObjectMatrixFuncSet(o);
    // Newest first, directly after the root.
    o->prev = krObjectRoot;
    // A running krObjectStepAll has already passed this place, so an object made inside a callback
    // gets its first update in the next step.
    o->next = krObjectRoot->next;
    krObjectRoot->next->prev = o;
    krObjectRoot->next = o;
    return o;
}

// Destroying a ring head takes the whole ring with it; destroying another member takes only that
// one. The records stay in the ring and the step list, which is why both can still be walked
// afterwards.
void krObjectDestroy(KROBJECT* self) {
    KRASSERT(self != nullptr);
    if (!self) return;
    KRASSERT(!krObjectIsDestroy(self));
    if (krObjectIsDestroy(self)) return;
    bool head = (self->flags & KROB_FLAG_RINGHEAD) != 0;
    Detach(self);
    if (head)
        for (KROBJECT* o = self->ring; o && o != self; o = o->ring)
            if (!krObjectIsDestroy(o)) Detach(o);
}

// Unlinks only the ring and the step list, so krObjectDestroy has to come first to clear the tree
// and the draw chain. destroyFunc runs while the record is still whole.
void kr_object_free(KROBJECT* self) {
    KRASSERT(self != nullptr);
    if (!self) return;
    KRASSERT(self->objtype != KROB_INVALIDOBJTYPE);
    if (self->objtype == KROB_INVALIDOBJTYPE) return;
    if (self->destroyFunc) self->destroyFunc(self, self->typeData);
    if (self->motion && krObjectMotionRelease) krObjectMotionRelease(self);
    // Leave the ring.
    if (self->ring && self->ring != self) {
        // The ring is linked one way, so the predecessor is found by going all the way round.
        KROBJECT* p = self->ring;
        while (p->ring != self) p = p->ring;
        p->ring = self->ring;
    }
    if (self->prev) self->prev->next = self->next;
    if (self->next) self->next->prev = self->prev;
    self->objtype = KROB_INVALIDOBJTYPE;
    ++sRecordChanges;
    KROB_BLOCK* b = BlockOf(self);
    KRASSERT(b != nullptr);
    if (!b) return;
    self->next = b->t.firstFree;
    b->t.firstFree = self;
    b->t.freecount += 1;
    krObjectFreeCount += 1;
    // An emptied block goes back to the heap, and its records leave the free count with it. self
    // lies inside that block, so callers must have read its next link before the call.
    if (b->t.freecount == ALLOCCOUNT && b != sFirstBlock) {
        if (b->t.prev) b->t.prev->t.next = b->t.next;
        if (b->t.next) b->t.next->t.prev = b->t.prev;
        krObjectFreeCount -= ALLOCCOUNT;
        krMemFree(b);
    }
}

// A null parent means the root. The new parent must not be a descendant of self, or the pair would
// form a loop cut off from the root. Position, rotation and scale are kept as they are, so the
// object generally moves in the world.
void krObjectParentSet(KROBJECT* parent, KROBJECT* self) {
    if (!parent) parent = krObjectRoot;
    if (!self || self->parent == parent || self == parent) return;
    KRASSERT(self->objtype != KROB_INVALIDOBJTYPE);
    UnlinkChild(self);
    PushChild(parent, self);
    krObjectMatrixFuncSet(self);
}

void krObjectVisibleSet(KROBJECT* obj, int on) {
    if (!obj) return;
    ForRing(obj, [on](KROBJECT* o) {
        if (on) o->flags |= KROB_FLAG_DISP;
        else o->flags &= uint16_t(~KROB_FLAG_DISP);
        // A link object passes the change on to the object in its typeData, which may head a ring
        // of its own. A link to itself is left out, as it would recurse without end.
        if (o->objtype == kModelLinkType && o->typeData && o->typeData != o)
            krObjectVisibleSet(static_cast<KROBJECT*>(o->typeData), on);
    });
}

void krObjectHideSet(KROBJECT* obj, int show) {
    if (!obj) return;
    ForRing(obj, [show](KROBJECT* o) {
        if (show) o->flags &= uint16_t(~KROB_FLAG_HIDE);
        else o->flags |= KROB_FLAG_HIDE;
        if (o->objtype == kModelLinkType && o->typeData && o->typeData != o) {
            // The linked object receives the combined result through its DISP flag: lifting the
            // hide on a link whose own DISP is clear still leaves the linked object off.
            bool shown = (o->flags & KROB_FLAG_DISP) && !(o->flags & KROB_FLAG_HIDE);
            krObjectVisibleSet(static_cast<KROBJECT*>(o->typeData), shown);
        }
    });
}

// Can start at any member, head or not, and returns the first match going round from obj.
KROBJECT* krObjectSearchByID(KROBJECT* obj, uint32_t id) {
    if (!obj) return nullptr;
    KROBJECT* o = obj;
    do {
        if (o->id == id) return o;
        o = o->ring;
    } while (o && o != obj);
    return nullptr;
}

void krObjectQuatSet(const KRQUATERNION* q, KROBJECT* obj) {
    if (obj && q) obj->quat = *q;
}
void krObjectEulerSet(KROBJECT* obj, int x, int y, int z) {
    if (obj) krQuatFromEuler(x, &obj->quat, y, z);
}
void krObjectRotVecSet(float x, float y, float z, KROBJECT* obj) {
    // 10430.378 is 65536 / (2 x pi), so radians become units of 65536 a turn, cut toward zero: 1.0
    // gives 10430.
    krObjectEulerSet(obj, int(x * 10430.378f), int(y * 10430.378f), int(z * 10430.378f));
}
const KRQUATERNION* krObjectQuatGet(const KROBJECT* obj) { return obj ? &obj->quat : nullptr; }

// Reads the matrix left by the last transform, so a position set since then does not show yet.
// krObjectWorldMatrixCalc works from the current values instead.
void krObjectWorldPosGet(const KROBJECT* obj, KRVECTOR* out) {
    out->x = obj->mtx.m[3][0];
    out->y = obj->mtx.m[3][1];
    out->z = obj->mtx.m[3][2];
}

// Collects the object and its ancestors, then multiplies from the topmost down, treating each
// level as a scaled 3D transform. At most 64 levels count; ancestors above that are left out. A
// null out writes krMatrixCurrent. No object is changed.
void krObjectWorldMatrixCalc(const KROBJECT* obj, KRMATRIX* out) {
    const KROBJECT* chain[64];
    int n = 0;
    for (const KROBJECT* o = obj; o && n < 64; o = o->parent) chain[n++] = o;
    KRMATRIX m;
    Identity(&m);
    for (int i = n - 1; i >= 0; --i) {
        const KROBJECT* o = chain[i];
        KRMATRIX local;
        krQuatToMatrix(&o->quat, &local);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) local.m[r][c] *= o->scale[r];
        local.m[3][0] = o->pos[0];
        local.m[3][1] = o->pos[1];
        local.m[3][2] = o->pos[2];
        KRMATRIX r;
        krMatrixMultiply(&r, &local, &m);
        m = r;
    }
    *(out ? out : &krMatrixCurrent) = m;
}

void krObjectCameraSet(KROBJECT* obj, KROBJECT* camera) {
    if (obj) ForRing(obj, [camera](KROBJECT* o) { o->camera = camera; });
}
void krObjectFogSet(KROBJECT* obj, int on) {
    if (obj) ForRing(obj, [on](KROBJECT* o) { o->fog = uint8_t((o->fog & ~1) | (on ? 1 : 0)); });
}
void krObjectGroupSet(KROBJECT* obj, int group) {
    // Bit 0 of the byte is the fog switch and bits 1 to 7 the group, 0 to 127: group 5 with fog on
    // is stored as 11. Group 0 means no group, and krObjectGroupStop passes it over.
    if (obj) ForRing(obj, [group](KROBJECT* o) { o->fog = uint8_t((o->fog & 1) | (group & 0x7F) << 1); });
}
void krObjectGroupStop(int on) {
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next) {
        if (!(o->fog >> 1)) continue;
        if (on) o->flags |= KROB_FLAG_GROUPSTOP;
        else o->flags &= uint16_t(~KROB_FLAG_GROUPSTOP);
    }
}

void krObjectMatrixFuncSet(KROBJECT* obj) {
    if (!obj || obj == krObjectRoot) return;
    // INHERIT hands the 2D choice to the nearest ancestor without that flag, or to the topmost
    // one. The root is flagged 2D, so an inheriting child of the root becomes 2D, and a 2D child
    // of the root is not taken for one below a 3D parent. Call this again after changing the
    // parent or these flags.
    const KROBJECT* k = obj;
    while (k && (k->flags & KROB_FLAG_INHERIT) && k->parent) k = k->parent;
    uint16_t f = k->flags;
    if (!(f & KROB_FLAG_2D)) obj->matrixFunc = Matrix3D;
    else if (obj->parent && !(obj->parent->flags & KROB_FLAG_2D)) obj->matrixFunc = Matrix2DBelow3D;
    else if (f & KROB_FLAG_2DROT) obj->matrixFunc = Matrix2DRot;
    else if (f & KROB_FLAG_2DSCALE) obj->matrixFunc = Matrix2DScale;
    else obj->matrixFunc = Matrix2DPlain;
}

// ---- the draw chain ----
void kr_object_draw_chain_add(int prio, KROBJECT* self) {
    KRASSERT(self != nullptr);
    KRASSERT(1 <= prio && prio < KROB_DRAW_OT_SIZE - 1);
    if (!self || prio < 1 || prio >= KROB_DRAW_OT_SIZE - 1) return;
    KROBJECT* after;
    if (krObjectDrawOT[prio]) {
        // A used priority: the object goes behind the last of its equals, so equal priorities draw
        // in the order they were added. The walk compares the records' own prio, so self->prio
        // must already equal prio.
        after = krObjectDrawOT[prio];
        while (after->drawNext && after->drawNext->prio == prio && after->drawNext != krObjectEnd) after = after->drawNext;
    } else {
        // An unused priority: the object goes behind the last one of the next higher used
        // priority. With 200 and 128 in use, 150 goes after the last 200. If nothing higher is
        // used, the search ends at the root.
        int q = prio + 1;
        while (q < KROB_DRAW_OT_SIZE - 1 && !krObjectDrawOT[q]) ++q;
        after = krObjectDrawOT[q] ? krObjectDrawOT[q] : krObjectRoot;
        while (after->drawNext && after->drawNext->prio == after->prio && after->drawNext != krObjectEnd &&
               after != krObjectRoot)
            after = after->drawNext;
        krObjectDrawOT[prio] = self;
    }
    self->drawNext = after->drawNext;
    after->drawNext = self;
}

void kr_object_draw_chain_del(KROBJECT* self) {
    if (!self) return;
    KROBJECT* p = krObjectRoot;
    while (p && p->drawNext != self) p = p->drawNext;
    if (!p) return;  // not in the chain
    p->drawNext = self->drawNext;
    // The slot is looked up by the record's present prio, which must still be the one it was added
    // under. The slot passes to the next object of that priority or becomes null.
    int prio = self->prio;
    if (krObjectDrawOT[prio] == self)
        krObjectDrawOT[prio] = (self->drawNext && self->drawNext->prio == prio && self->drawNext != krObjectEnd)
                                   ? self->drawNext : nullptr;
    self->drawNext = nullptr;
}

void krObjectDrawFuncSet(KROBJECT* obj, KROB_DRAWFUNC func) {
    if (!obj) return;
    bool had = obj->drawFunc != nullptr;
    obj->drawFunc = func;
    // Only a change between null and non-null touches the chain; swapping one function for another
    // keeps the object's place.
    if (func && !had && !krObjectIsDestroy(obj)) kr_object_draw_chain_add(obj->prio, obj);
    else if (!func && had) kr_object_draw_chain_del(obj);
}

void krObjectDrawPrioSet(KROBJECT* obj, int prio) {
    if (!obj) return;
    bool in = obj->drawFunc && !krObjectIsDestroy(obj) && InDrawChain(obj);
    // Removed while obj->prio still holds the old value, which the removal needs; it then joins
    // the end of its new priority.
    if (in) kr_object_draw_chain_del(obj);
    obj->prio = uint8_t(prio);
    if (in) kr_object_draw_chain_add(prio, obj);
}

void krObjectRingJoin(KROBJECT* obj, KROBJECT* head) {
    if (!obj || !head || obj == head) return;
    // A head brings its whole ring along. Joining O-B to H-A gives H, O, B, A and back to H, with
    // O no longer a head. The new head must not already be in the ring that obj heads.
    if (obj->flags & KROB_FLAG_RINGHEAD) {
        // Splice obj's whole ring in after the head.
        KROBJECT* last = obj;
        while (last->ring != obj) last = last->ring;
        last->ring = head->ring;
        head->ring = obj;
        obj->flags &= uint16_t(~KROB_FLAG_RINGHEAD);
    } else {
        if (obj->ring != obj) {
            KROBJECT* p = obj->ring;
            while (p->ring != obj) p = p->ring;
            p->ring = obj->ring;
        }
        obj->ring = head->ring;
        head->ring = obj;
    }
    head->flags |= KROB_FLAG_RINGHEAD;
}

// ---- passes ----
void krObjectStepAll() {
    // The count goes up and the deferred list is emptied even while the pass is stopped, so no old
    // primitive update runs again in the next draw.
    ++krObjectStepCount;
    sDeferredCount = 0;
    if (krObjectPassStop) return;
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd;) {
        KROBJECT* n = o->next;  // taken first: the callback may destroy or create objects
        // Stopped objects are skipped before the destroy test, so a destroyed one keeps its record
        // until its group runs again.
        if (o->flags & KROB_FLAG_GROUPSTOP) {
            o = n;
            continue;
        }
        if (o->flags & KROB_FLAG_DESTROY) {
            // Freeing takes two visits. An object destroyed in step 10 before its turn is marked
            // in step 10 and freed in 11; one destroyed after its turn is marked in 11 and freed
            // in 12.
            if (o->flags & KROB_FLAG_FREEPEND) kr_object_free(o);
            else o->flags |= KROB_FLAG_FREEPEND;
            o = n;
            continue;
        }
        if (o->updateFunc) {
            if (o->objtype == kPrimType) {
                if (sDeferredCount < KROB_DEFER_MAX) sDeferred[sDeferredCount++] = o;
                else sDeferred[KROB_DEFER_MAX - 1] = o;
            } else {
                o->updateFunc(o, o->userArg);
            }
        }
        // The flag is tested again because the update may have destroyed the object. Motion comes
        // after the update, so a frame or speed set there counts in the same step.
        if (o->motion && krObjectMotionStep && !(o->flags & KROB_FLAG_DESTROY)) krObjectMotionStep(o);
        o = n;
    }
}

void krObjectDrawAll() {
    krMatrixStackInit();
    TransformTree(krObjectRoot);
    // Runs after the transform so the primitives can read this frame's matrices, and once per
    // step: a second draw without a step in between skips it.
    if (sDeferredCount > 0 && sDeferredPass != krObjectStepCount) {
        for (int i = 0; i < sDeferredCount; ++i) {
            KROBJECT* p = sDeferred[i];
            if (p->updateFunc && !krObjectIsDestroy(p)) p->updateFunc(p, p->userArg);
        }
        sDeferredPass = krObjectStepCount;
    }
    if (krObjectSceneHasCamera && !krObjectSceneHasCamera()) return;
    if (krObjectCameraViewUpdate) {
        // Taking or freeing a record changes sRecordChanges, so the cached pointers are dropped
        // before a reused record could be mistaken for a camera.
        if (sCameraCount < 0 || sCamerasAt != sRecordChanges) {
            sCameraCount = 0;
            for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next)
                if (o->objtype == kCameraType) {
                    // Cameras beyond the cache are still counted, so that too many can be told
                    // apart: with 17 the count becomes -1, and each draw walks the whole list.
                    if (sCameraCount < kCameraCacheMax) sCameras[sCameraCount] = o;
                    ++sCameraCount;
                }
            if (sCameraCount > kCameraCacheMax) sCameraCount = -1;
            sCamerasAt = sRecordChanges;
        }
        if (sCameraCount < 0) {
            for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next)
                if (o->objtype == kCameraType && !krObjectIsDestroy(o)) krObjectCameraViewUpdate(o);
        } else {
            for (int i = 0; i < sCameraCount; ++i) {
                KROBJECT* o = sCameras[i];
                // Destroying does not change sRecordChanges, so a cached camera may be destroyed
                // and still waiting to be freed.
                if (o->objtype == kCameraType && !krObjectIsDestroy(o)) krObjectCameraViewUpdate(o);
            }
        }
    }
    for (KROBJECT* o = krObjectRoot->drawNext; o && o != krObjectEnd;) {
        KROBJECT* n = o->drawNext;
        if ((o->flags & KROB_FLAG_DISP) && !(o->flags & (KROB_FLAG_HIDE | KROB_FLAG_DESTROY)) && o->drawFunc) {
            // Set anew for each object: fog needs both the global switch and the object's own bit.
            gPacketFogWord = (krFog.enabled && (o->fog & 1)) ? PACKET_FOG : 0;
            o->drawFunc(o, o->typeData);
            // An object that destroyed itself has left the chain: go on with its old successor.
            if (!krObjectIsDestroy(o)) n = o->drawNext;
        }
        o = n;
    }
    gPacketFogWord = 0;
}

void krObjectMarkAll() {
    // Pairs with krObjectSweep: what exists now survives the sweep, and what is made later does
    // not.
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next) o->flags |= KROB_FLAG_KEEP;
}

void krObjectSweep() {
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd;) {
        KROBJECT* n = o->next;
        if (o->flags & KROB_FLAG_KEEP) {
            // The mark lasts for one sweep, so krObjectMarkAll is needed again before the next.
            o->flags &= uint16_t(~KROB_FLAG_KEEP);
        } else {
            // The record goes back at once, without the two visits of krObjectStepAll, so pointers
            // to it must not be used after the sweep.
            if (!krObjectIsDestroy(o)) krObjectDestroy(o);
            kr_object_free(o);
        }
        o = n;
    }
}

void krObjectDestroyByType(uint16_t objtype) {
    // A destroyed record keeps its place in the step list, so o->next is still valid after the
    // call.
    for (KROBJECT* o = krObjectRoot->next; o && o != krObjectEnd; o = o->next)
        if (o->objtype == objtype && !krObjectIsDestroy(o)) krObjectDestroy(o);
}

int krObjectDeferredCount() { return sDeferredCount; }
// Null outside the list. The entries hold until the next krObjectStepAll, which starts the list
// afresh.
KROBJECT* krObjectDeferred(int i) { return (i >= 0 && i < sDeferredCount) ? sDeferred[i] : nullptr; }
