/*
 * Entries sit in one linked chain that krReferGet searches and extends and krReferFreeUnused
 * prunes. krReferInit must come first, since without the pool no entry can be made.
 */
#include "src/korun/krrefer.h"

#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krmem.h"

KRREFER krReferHead;

namespace {
KRMEM_POOL* gReferPool = nullptr;
}

void krReferInit() {
    krReferHead = KRREFER{};
    krReferHead.count = 1;
    gReferPool = krMemPoolCreate(sizeof(KRREFER), "Refer");
}

KRREFER* krReferGet(uint32_t id) {
    KRREFER* last = &krReferHead;
    for (KRREFER* e = &krReferHead; e; e = e->next) {
        // The whole id is compared, so 0x80000005 and 5 get separate entries although both open
        // file 5.
        if (e->id == id) {
            ++e->count;
            return e;
        }
        last = e;
    }
    auto* e = static_cast<KRREFER*>(gReferPool ? krMemPoolAlloc(gReferPool) : nullptr);
    KRASSERT(e != nullptr);
    if (!e) return nullptr;
    *e = KRREFER{};
    e->count = 1;
    e->id = id;
    // Linked before the file is opened, so a failed load is found again by later calls and not
    // retried.
    last->next = e;
    // Callers use the top bits as flags of their own; the file layer retries with bit 31.
    const int fh = krFileOpenByID(id & 0x0FFFFFFFu);
    KRASSERT(fh != -1);
    if (fh == -1) return e;
    const int32_t size = krFileSizeGet(fh);
    if (size > 0 && kr_mem_alloc(krMemHeap, &e->data, size_t(size), 0)) {
        e->size = size;
        krFileRead(fh, e->data, 0);
    }
    krFileClose(fh);
    return e;
}

void krReferFreeUnused() {
    KRREFER* prev = &krReferHead;
    // The previous entry stays put after a removal, so neighbouring unused entries all go; the
    // static head is never a candidate.
    while (KRREFER* e = prev->next) {
        if (e->count != 0) {
            prev = e;
            continue;
        }
        prev->next = e->next;
        if (e->data) krMemFreePtr(&e->data);
        if (e->native) krMemFree(e->native);
        krMemPoolFree(e, gReferPool);
    }
}
