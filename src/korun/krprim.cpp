/*
 * Commands pass through three stages: krPrimPacketBegin points the object at the shared buffer,
 * the add calls append three-word commands, and krPrimPacketEnd moves them into a heap block that
 * Draw later walks. krPrimInit must run before the first create, as it makes the pool the records
 * come from. Since the buffer is shared, one object's packet has to be ended before another's is
 * begun, or their words overwrite each other.
 */
#include "src/korun/krprim.h"

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krmem.h"
#include "win/api/packet.h"

intptr_t krPrimBuffer[KRPRIM_BUFFER_WORDS];

namespace {
KRMEM_POOL* sPool = nullptr;

KRPRIM* Rec(KROBJECT* o) { return o ? static_cast<KRPRIM*>(o->typeData) : nullptr; }

// False when no packet is open, so a finished block is never extended in place, and when the words
// would not fit: 5461 three-word commands fit in the 16384 words, the next is refused.
bool InBuffer(const KRPRIM* pd, int add) {
    return pd->prim == krPrimBuffer && pd->count >= 0 && pd->count + add <= KRPRIM_BUFFER_WORDS;
}

void Draw(KROBJECT* obj, void* data) {
    auto* pd = static_cast<KRPRIM*>(data);
    if (!pd || !pd->prim) return;
    gPacketFogWord = 0;
    // With a texture list the current texture is left alone; otherwise it is the material's, or -1
    // without one.
    if (!pd->texList) gPacketTexture = (pd->mat && pd->mat->tex) ? pd->mat->tex->device : -1;
    for (int i = 0; i + 2 < pd->count;) {
        intptr_t kind = pd->prim[i];
        if (kind == KRPRIM_CMD_STATE) {
            krDeviceRenderStateSet(int(pd->prim[i + 1]), uint32_t(pd->prim[i + 2]));
        } else if (kind == KRPRIM_CMD_CALL) {
            auto f = reinterpret_cast<KRPRIM_FUNC>(pd->prim[i + 1]);
            if (f) f(obj, pd->prim[i + 2]);
        } else {
            break;  // kinds nothing here records
        }
        i += 3;
    }
}

void Destroy(KROBJECT*, void* data) {
    auto* pd = static_cast<KRPRIM*>(data);
    if (!pd) return;
    // The shared buffer is a static array and must not reach the heap's free.
    if (pd->prim && pd->prim != krPrimBuffer) krMemFree(pd->prim);
    pd->prim = nullptr;
    pd->count = 0;
    krMaterialRelease(pd->mat);
    krMemPoolFree(pd, sPool);
}
}  // namespace

void krPrimInit() {
    krObjTypeRegister(KRPR_OBJTYPE, nullptr, nullptr);
    sPool = krMemPoolCreate(sizeof(KRPRIM), "Primitive");
}

KROBJECT* krPrimCreate(int prio) {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    auto* pd = static_cast<KRPRIM*>(krMemPoolAlloc(sPool));
    KRASSERT(pd != nullptr);
    o->prio = uint8_t(prio);
    o->typeData = pd;
    o->objtype = KRPR_OBJTYPE;
    o->destroyFunc = Destroy;
    krObjectDrawFuncSet(o, Draw);
    if (pd) {
        // Zeroing leaves prim null, so Draw returns early until a packet has been recorded.
        std::memset(pd, 0, sizeof *pd);
        pd->mat = krMaterialCreate();
        if (pd->mat) pd->mat->colour[3] = 255;
    }
    o->flags = uint16_t((o->flags | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT) & ~KROB_FLAG_INHERIT);
    krObjectMatrixFuncSet(o);
    for (KROBJECT* c = o->child; c; c = c->sibling) krObjectMatrixFuncSet(c);
    std::strcpy(o->name, "Primitive");
    return o;
}

void krPrimPacketBegin(KROBJECT* obj) {
    KRPRIM* pd = Rec(obj);
    if (!pd) return;
    // A finished packet is copied back and its block freed, so new commands append to the old
    // ones; otherwise recording starts empty.
    if (pd->prim && pd->prim != krPrimBuffer) {
        int n = pd->count < KRPRIM_BUFFER_WORDS ? pd->count : KRPRIM_BUFFER_WORDS;
        std::memcpy(krPrimBuffer, pd->prim, size_t(n) * sizeof(intptr_t));
        krMemFree(pd->prim);
        pd->count = n;
    } else {
        pd->count = 0;
    }
    pd->prim = krPrimBuffer;
    // Priority 0 gives 9.0, 16 gives 8.0 and 127 gives 1.0625; from 128 on the depth is fixed.
    pd->startDepth = obj->prio >= 128 ? 1.0f / 65535.0f : 9.0f - float(obj->prio) / 16.0f;
    pd->texList = nullptr;
}

void krPrimAddRenderState(KROBJECT* obj, int state, uint32_t value) {
    KRPRIM* pd = Rec(obj);
    if (!pd) return;
    bool ok = InBuffer(pd, 3);
    KRASSERT(ok);
    if (!ok) return;
    pd->prim[pd->count] = KRPRIM_CMD_STATE;
    pd->prim[pd->count + 1] = state;
    pd->prim[pd->count + 2] = intptr_t(value);
    pd->count += 3;
}

void krPrimAddCallback(intptr_t arg, KROBJECT* obj, KRPRIM_FUNC func, KROB_UPDATEFUNC update) {
    KRPRIM* pd = Rec(obj);
    if (!pd) return;
    bool ok = InBuffer(pd, 3);
    KRASSERT(ok);
    if (!ok) return;
    pd->prim[pd->count] = KRPRIM_CMD_CALL;
    pd->prim[pd->count + 1] = reinterpret_cast<intptr_t>(func);
    pd->prim[pd->count + 2] = arg;
    pd->count += 3;
    pd->cbArg = arg;
    // The last callback recorded decides the object's update function, even when it is null.
    obj->updateFunc = update;
}

void krPrimPacketEnd(KROBJECT* obj) {
    KRPRIM* pd = Rec(obj);
    if (!pd || pd->prim != krPrimBuffer) return;
    size_t bytes = pd->count ? size_t(pd->count) * sizeof(intptr_t) : 16;
    auto* block = static_cast<intptr_t*>(kr_mem_alloc(krMemHeap, nullptr, bytes, 0));
    // Without a block the commands are dropped; the null prim keeps Draw from walking the shared
    // buffer.
    if (!block) {
        pd->prim = nullptr;
        pd->count = 0;
        return;
    }
    krMemSetName(block, "Prim Packet");
    std::memcpy(block, krPrimBuffer, size_t(pd->count) * sizeof(intptr_t));
    pd->prim = block;
}
