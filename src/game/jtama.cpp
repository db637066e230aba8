/*
 * Runs shots from a fixed pool whose nodes sit on a free list or one of two live lists.
 * JtamaAllocOwned takes a node, sets its callbacks and announces it with message 1; JtamaFree
 * sends message 2 and returns it. One scene object drives update, draw and teardown of both lists,
 * while the sweeps offer collidable shots to enemies and bullets. JtamaInit must come before the
 * first allocation, because it fills the free list.
 */
#include "src/game/jtama.h"

#include <cstring>
#include <initializer_list>

#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/korun/krobject.h"
#include "src/korun/krdevice.h"

#include "src/korun/krdeterm.h"

JTAMA JtamaPool[JTAMA_POOL];
JtamaListHead JtamaFreeList, JtamaList1, JtamaList2;
int32_t JtamaLiveCount[2];
// Set by JtamaFreeOwner to end a running sweep, whose saved next pointer may by then lead into the
// free list.
int JtamaSweepStop;

static void Unlink(JTAMA* n) {
    if (n->prev) n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
}

// The head is cast to a node so the first entry's prev is the head itself and Unlink needs no
// special case. This requires next to sit at the same offset in both structs.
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
    // Linking backwards leaves pool entry 0 first in the free list.
    for (int i = JTAMA_POOL - 1; i >= 0; --i) LinkHead(&JtamaFreeList, &JtamaPool[i]);
    JtamaLiveCount[0] = JtamaLiveCount[1] = 0;
    JtamaSweepStop = 0;
}

// Returns null when the pool is used up. Fields not set here keep the values of the node's last
// use, so the caller must fill them in.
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

JTAMA* JtamaAllocOwned(JikiSlotRecord* owner, bool second, JtamaMessageFunc message, JtamaStepFunc update,
                       JtamaStepFunc draw) {
    JTAMA* t = second ? JtamaAllocSecond() : JtamaAlloc();
    if (!t) return nullptr;
    t->message = message;
    t->update = update;
    t->draw = draw;
    t->powner = owner;
    ++JtamaLiveCount[owner->player & 1];
    // Sent last, so the handler already sees its owner and callbacks.
    if (message) message(t, 1);
    return t;
}

int JtamaOwner(const JTAMA* shot) {
    if (!shot || !shot->powner) return -1;
    int p = shot->powner->player;
    return (p >= 0 && p < JIKI_SLOTS) ? p : -1;
}

void JtamaFree(JTAMA* shot) {
    // Goes first, while the sprite and work block still exist; a handler that destroys the sprite
    // must null psprite, or it is destroyed again below.
    if (shot->message) shot->message(shot, 2);
    shot->message = nullptr;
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
            // Bullets are tried only if no enemy took the hit.
            if (!TekiHitByShot(s)) TamaHitByShot(s);
        }
        s = next;
    }
}

void JtamaSweepAll() {
    JtamaSweepStop = 0;
    JtamaSweep(&JtamaList1);
    JtamaSweep(&JtamaList2);
}

void JtamaObjectDestroy() {
    if (JtamaObject && !krObjectIsDestroy(JtamaObject)) krObjectDestroy(JtamaObject);
    JtamaObject = nullptr;
}

void JtamaReset() {
    JtamaObjectDestroy();
    JtamaInit();
}

void JtamaSweepBullets() {
    for (JTAMA* s = JtamaList2.next; s;) {
        JTAMA* next = s->next;
        if (JtamaSweepStop) return;
        if ((s->flags & JTAMA_FLAG_COLLIDE) && s->cooldown == 0) TamaCancelByShot(s);
        s = next;
    }
}

KROBJECT* JtamaObject;
float JtamaPassDepth = 0.0078125f;

void JtamaFreeOwner(const JikiSlotRecord* slot) {
    JtamaSweepStop = 1;
    for (JtamaListHead* list : {&JtamaList1, &JtamaList2})
        for (JTAMA* s = list->next; s;) {
            JTAMA* next = s->next;
            // JtamaFree relinks the node into the free list, hence the next pointer saved above.
            if (s->powner == slot) JtamaFree(s);
            s = next;
        }
}

KROBJECT* JtamaObjectCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "JTAMA");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags | 0x700) & ~0x80);
    krObjectMatrixFuncSet(o);
    o->updateFunc = JtamaUpdateAll;
    krObjectDrawFuncSet(o, JtamaDrawAll);
    o->destroyFunc = JtamaFreeAll;
    krObjectVisibleSet(o, 1);
    return o;
}

KROBJECT* JtamaInit() {
    JtamaPoolReset();
    JtamaObject = JtamaObjectCreate();
    return JtamaObject;
}

void JtamaUpdateAll(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    // A shot spawned into the list being walked goes in at the head and waits for the next pass;
    // one spawned from list 1 into list 2 is updated in this pass.
    for (JtamaListHead* list : {&JtamaList1, &JtamaList2}) {
        JtamaPassDepth = 0.0078125f;
        for (JTAMA* s = list->next; s;) {
            JTAMA* next = s->next;
            if (s->cooldown > 0) --s->cooldown;
            if (s->update) s->update(s);
            s = next;
        }
    }
}

void JtamaDrawAll(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    EffectViewScreenSet();
    // Draw callbacks must not free their shot, as next is read afterwards.
    for (JtamaListHead* list : {&JtamaList1, &JtamaList2})
        for (JTAMA* s = list->next; s; s = s->next)
            if (s->draw) s->draw(s);
    krDeviceBlendModeSet(0);
}

void JtamaFreeAll(KROBJECT* obj, void* arg) {
    (void)arg;
    for (JtamaListHead* list : {&JtamaList1, &JtamaList2})
        while (list->next) JtamaFree(list->next);
    if (obj == JtamaObject) JtamaObject = nullptr;
}

int JtamaMove(JTAMA* s) {
    // Headings have 512 steps, and 128 is a quarter turn: 448 gives x index 64.
    const int h = s->heading & 511;
    s->x += GameSineTable[(h + 128) & 511] * int32_t(s->speed) / 256;
    s->y += GameSineTable[h] * int32_t(s->speed) / 256;
    // Bounds in 1/256 units: x from -440 to below 440, y from -368 to below 320. After a return of
    // 1 the caller must not touch the shot.
    if (s->x < -112640 || s->x >= 112640 || s->y < -94208 || s->y >= 81920) {
        JtamaFree(s);
        return 1;
    }
    return 0;
}

void JtamaSpritePlace(JTAMA* s) {
    if (!s->psprite) return;
    JikiSpritePlace(s->psprite, s->x, s->y, JtamaPassDepth - 1.51f);
    // Gives each sprite in a list its own depth, in update order.
    JtamaPassDepth -= 1.0f / 16384.0f;
}

void JtamaMessageDefault(JTAMA* s, int code) {
    if (code == 2) {
        if (s->psprite) krSpriteDestroy(s->psprite);
        s->psprite = nullptr;
    } else if (code == 3) {
        // Four updates bring this to 0, and then sweeps test the shot again.
        if (s->flags & JTAMA_FLAG_PIERCE) s->cooldown = 4;
    } else if (code == 4) {
        JtamaFree(s);
    }
}

void JkboskShotMessage(JTAMA* s, int code) {
    if (code == 2) {
        if (s->psprite) krSpriteDestroy(s->psprite);
        s->psprite = nullptr;
    } else if (code == 4) {
        JtamaFree(s);
    }
}

void JtamaSpriteShotUpdate(JTAMA* s) {
    if (JtamaMove(s)) return;
    JtamaSpritePlace(s);
}

void JikiSpritePlace(KRSPRITE* sp, int32_t x, int32_t y, float depth) {
    if (!sp) return;
    // The axes swap: game y runs across the screen, game x down it. Depth must not be 0.
    sp->x = int32_t(float(y) * COORD_SCREEN_K + 320.0f);
    sp->y = int32_t(float(x) * COORD_SCREEN_K + 240.0f);
    sp->z = -1.0f / depth;
    sp->angleOffset = 0xC000;
}
