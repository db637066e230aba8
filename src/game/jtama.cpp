#include "src/game/jtama.h"

#include <cstring>

#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"

#include "src/korun/krdeterm.h"

JTAMA JtamaPool[JTAMA_POOL];
JtamaListHead JtamaFreeList, JtamaList1, JtamaList2;
int32_t JtamaLiveCount[2];
int JtamaSweepStop;

static void Unlink(JTAMA* n) {
    if (n->prev) n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
}

static void LinkHead(JtamaListHead* head, JTAMA* n) {
    JTAMA* h = reinterpret_cast<JTAMA*>(head);
    n->prev = h;
    n->next = head->next;
    if (head->next) head->next->prev = n;
    head->next = n;
}

void JtamaPoolReset() {
    std::memset(JtamaPool, 0, sizeof JtamaPool);
    JtamaFreeList = {};
    JtamaList1 = {};
    JtamaList2 = {};
    for (int i = JTAMA_POOL - 1; i >= 0; --i) LinkHead(&JtamaFreeList, &JtamaPool[i]);
    JtamaLiveCount[0] = JtamaLiveCount[1] = 0;
    JtamaSweepStop = 0;
}

static JTAMA* AllocInto(JtamaListHead* list) {
    JTAMA* n = JtamaFreeList.next;
    if (!n) return nullptr;
    Unlink(n);
    LinkHead(list, n);
    n->message = nullptr;
    n->pwork = nullptr;
    n->psprite = nullptr;
    n->cooldown = 0;
    n->flags = JTAMA_FLAG_COLLIDE;
    return n;
}

JTAMA* JtamaAlloc() { return AllocInto(&JtamaList1); }
JTAMA* JtamaAllocSecond() { return AllocInto(&JtamaList2); }

int JtamaOwner(const JTAMA* shot) {
    if (!shot || !shot->powner) return -1;
    int p = shot->powner->player;
    return (p >= 0 && p < JIKI_SLOTS) ? p : -1;
}

void JtamaFree(JTAMA* shot) {
    if (shot->message) shot->message(shot, 2);
    int owner = JtamaOwner(shot);
    if (owner >= 0) --JtamaLiveCount[owner];
    if (shot->psprite) krSpriteDestroy(shot->psprite);
    shot->psprite = nullptr;
    krMallocFree(shot->pwork);
    shot->pwork = nullptr;
    Unlink(shot);
    LinkHead(&JtamaFreeList, shot);
}

void JtamaSweep(JtamaListHead* list) {
    for (JTAMA* s = list->next; s;) {
        JTAMA* next = s->next;
        if (JtamaSweepStop) return;
        if ((s->flags & JTAMA_FLAG_COLLIDE) && s->cooldown == 0) {
            if (!TekiHitByShot(s)) TamaHitByShot(s);
        }
        s = next;
    }
}

void JtamaSweepBullets() {
    for (JTAMA* s = JtamaList2.next; s;) {
        JTAMA* next = s->next;
        if (JtamaSweepStop) return;
        if ((s->flags & JTAMA_FLAG_COLLIDE) && s->cooldown == 0) TamaCancelByShot(s);
        s = next;
    }
}
