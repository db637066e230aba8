/*
 * Turns item drops into moving nodes, lets players collect them, and keeps the shared score and
 * kill statistics. Drop calls only append requests to ItemRing; ItemUpdate later spawns them,
 * moving nodes from ItemFreeList to ItemActiveList, and Retire moves them back. In play a node
 * ends by reaching its homing target, by ItemPickupTest or by falling off the field; the first two
 * pay through JikiItemGet, whose score may trigger an extend. ItemInit must build the free list
 * before anything can spawn, and kill drops read HitContext, so they must be called while it still
 * describes that kill.
 */
#include "src/game/item.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/scorepop.h"
#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

ItemNode ItemPool[ITEM_POOL];
ItemNode ItemFreeList, ItemActiveList;
ItemDropRequest ItemRing[ITEM_RING];
int ItemRingRead, ItemRingWrite;
int JikiExtendRow = 2;
// A row holds the first threshold and the step between later ones, in the stored score / 10 units:
// row 2 extends at 40,000,000, then 110,000,000, then 180,000,000.
const uint32_t JikiExtendTable[5][2] = {{25000000, 50000000},
                                        {30000000, 60000000},
                                        {40000000, 70000000},
                                        {50000000, 80000000},
                                        {60000000, 90000000}};

namespace {
constexpr uint32_t kItemTexture = 0x800E0000, kItemAnimation = 0xE0405;
KRTEXTURE* sTexture;
const uint8_t* sAnimation;
int sAnimFrames = 1, sAnimCounter;
KROBJECT* sItemObject = nullptr;  // the object ItemStageReset made

// Gives 0..65535, so R16() * n / 65536 yields 0..n-1 in integer arithmetic.
int R16() { return int(krRand() & 0xFFFF); }

void Unlink(ItemNode* n) {
    if (n->prev) n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
}
void LinkHead(ItemNode* head, ItemNode* n) {
    n->prev = head;
    n->next = head->next;
    if (head->next) head->next->prev = n;
    head->next = n;
}
// Unlink comes before LinkHead because LinkHead overwrites both links. Afterwards n->next belongs
// to the free list, so a loop over the active list has to read its next node before calling this.
void Retire(ItemNode* n) {
    if (n->psprite) krSpriteDestroy(n->psprite);
    n->psprite = nullptr;
    Unlink(n);
    LinkHead(&ItemFreeList, n);
}

// The killer of the current kill: the shot's owner for kind 2, the slot for kinds 1 and 3.
int Killer() {
    if (HitContext.kind == HIT_KIND_SHOT) return JtamaOwner(HitContext.shot);
    if (HitContext.kind == HIT_KIND_TOUCH || HitContext.kind == HIT_KIND_AREA) return HitContext.player;
    return -1;
}
JikiSlotRecord* SlotOf(int p) { return p >= 0 && p < JIKI_SLOTS ? &JikiSlot[p] : nullptr; }

// Adding 128, a quarter of the 512-step turn, reads the cosine from the sine table: heading 128
// gives dirx 0 and diry 256, straight towards +y.
void DirectionSet(ItemNode* n, int heading) {
    n->dirx = GameSineTable[(heading + 128) & 511];
    n->diry = GameSineTable[heading & 511];
}

// With the pool exhausted the item is lost without any random draw, and the caller still counts it
// as spawned.
void Spawn(const ItemDropRequest& q) {
    ItemNode* n = ItemFreeList.next;
    if (!n) return;
    Unlink(n);
    LinkHead(&ItemActiveList, n);
    n->x = q.x;
    n->y = q.y;
    // Scattered items launch at headings 80..176 and speeds 4608..6656, and cannot be touched
    // until they stop. The others launch at 80..175 and 3584..5632; homing ones keep nopickup set
    // while they have a target, so only their arrival collects them.
    if (q.scatter) {
        n->heading = 128 + R16() * 97 / 65536 - 48;
        n->speed = int16_t(4608 + R16() * 2049 / 65536);
        n->nopickup = 1;
        n->ptarget = nullptr;
    } else {
        n->heading = 128 + R16() * 96 / 65536 - 48;
        n->speed = int16_t(3584 + R16() * 2049 / 65536);
        n->nopickup = q.homing;
        n->ptarget = q.target;
    }
    DirectionSet(n, n->heading);
    n->homedist = 0;
    n->fall = int16_t(R16() * 341 / 65536 - 1194);
    n->psprite = nullptr;
    if (sAnimation) {
        n->psprite = SpriteAnimCreate(sTexture, sAnimation);
        if (n->psprite) {
            // Successive items start one animation frame apart, so a burst does not animate in
            // step.
            krSpAnimFrameSet(sAnimCounter, &n->psprite->anim);
            sAnimCounter = (sAnimCounter + 1) % sAnimFrames;
        }
    }
}

// Counts the extend thresholds reached at score s: on row 2, 39,999,999 gives 0, 40,000,000 gives
// 1 and 110,000,000 gives 2. JikiScoreAdd compares the counts before and after a credit.
uint32_t Thresholds(uint32_t s) {
    const uint32_t first = JikiExtendTable[JikiExtendRow][0], every = JikiExtendTable[JikiExtendRow][1];
    if (first == 0 || s < first) return 0;
    return (s - first) / (every ? every : 1) + 1;
}
}  // namespace

KROBJECT* ItemInit() {
    std::memset(ItemPool, 0, sizeof ItemPool);
    ItemFreeList = {};
    ItemActiveList = {};
    // Linking from the last node down leaves ItemPool[0] at the head, so nodes are first handed
    // out in index order.
    for (int i = ITEM_POOL - 1; i >= 0; --i) LinkHead(&ItemFreeList, &ItemPool[i]);
    std::memset(ItemRing, 0, sizeof ItemRing);
    ItemRingRead = ItemRingWrite = 0;
    sAnimCounter = 0;
    sTexture = krFileEntrySearchByID(kItemTexture) ? krTextureGetByID(kItemTexture) : nullptr;
    sAnimation = nullptr;
    sAnimFrames = 1;
    if (const KRFILEENTRY* e = krFileEntrySearchByID(kItemAnimation)) {
        sAnimation = krFileEntryData(e);
        // The frame count is read from bytes 4..7, hence the size check; a count of 0 or less
        // becomes 1 because Spawn uses it as a divisor.
        if (sAnimation && krFileEntryDataSize(e) >= 8) {
            int32_t frames;
            std::memcpy(&frames, sAnimation + 4, 4);
            sAnimFrames = frames > 0 ? frames : 1;
        }
    }
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "ITEM");
    krObjectDrawPrioSet(o, 5);
    o->updateFunc = ItemUpdate;
    o->destroyFunc = ItemClear;
    krObjectVisibleSet(o, 1);
    return o;
}

void ItemClear(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    while (ItemActiveList.next) Retire(ItemActiveList.next);
    if (sTexture) krTextureRelease(sTexture);
    sTexture = nullptr;
    sAnimation = nullptr;
}

void ItemStageReset() {
    ItemStageDestroy();
    sItemObject = ItemInit();
}

void ItemStageDestroy() {
    if (sItemObject && !krObjectIsDestroy(sItemObject)) krObjectDestroy(sItemObject);
    sItemObject = nullptr;
}

void ItemDropQueue(int32_t x, int32_t y, int count, JikiSlotRecord* target, int homing, int scatter) {
    ItemDropRequest& q = ItemRing[ItemRingWrite];
    q.x = x;
    q.y = y;
    q.count = int16_t(count > 256 ? 256 : count);
    q.homing = uint8_t(homing);
    q.scatter = uint8_t(scatter);
    q.target = target;
    ItemRingWrite = (ItemRingWrite + 1) % ITEM_RING;
    // Equal indices mean empty, so the ring holds at most 63 requests. When read is 5 and write
    // moves from 4 to 5, read steps to 6 and the oldest request is dropped.
    if (ItemRingWrite == ItemRingRead) ItemRingRead = (ItemRingRead + 1) % ITEM_RING;
}

void ItemDropOnKill(int count, int32_t x, int32_t y, int homing) {
    ++JikiCalls.itemDropCalls;
    JikiCalls.itemDropCount += count;
    JikiSlotRecord* killer = SlotOf(Killer());
    // A special shot multiplies the drop by the killer's level and homes on him: 10 items at level
    // 8 become 80. The log above keeps the unmultiplied count.
    if (HitContext.kind == HIT_KIND_SHOT && HitContext.shot &&
        (HitContext.shot->flags & (JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_SPECIAL_B)) && killer) {
        const int n = count * (killer->level > 0 ? killer->level : 1);
        ItemDropQueue(x, y, n > 256 ? 256 : n, killer, 1, 0);
    } else if (homing) {
        ItemDropQueue(x, y, count > 256 ? 256 : count, killer, 1, 0);
    } else {
        ItemDropQueue(x, y, count > 256 ? 256 : count, nullptr, 0, 0);
    }
}

void ItemDropEnemyKill(int32_t x, int32_t y) {
    ItemDropOnKill(10, x, y, 0);
    if (GameMode != GAMEMODE_EXTREME) return;
    // Unlike Killer, this leaves touch kills at -1, so ramming an enemy drops items but fires no
    // counter burst.
    int killer = -1;
    if (HitContext.kind == HIT_KIND_SHOT) killer = JtamaOwner(HitContext.shot);
    else if (HitContext.kind == HIT_KIND_AREA) killer = HitContext.player;
    if (killer >= 0 && JikiIsInPlay(killer)) CounterKillFire(20, x, y, killer);
}
void ItemDropEnemyKillLarge(int32_t x, int32_t y) { ItemDropOnKill(30, x, y, 0); }
void ItemDropEnemyKillLargeHoming(int32_t x, int32_t y) { ItemDropOnKill(30, x, y, 1); }

void ItemDropShared(int32_t x, int32_t y, int count) {
    int n = 0;
    for (int p = 0; p < JIKI_SLOTS; ++p) n += JikiCanPlay(p);
    // Returning here also protects the divisions below. The remainder of a split is discarded: 25
    // items for two players give 12 each.
    if (n == 0) return;
    for (int p = 0; p < JIKI_SLOTS; ++p) {
        if (!JikiCanPlay(p)) continue;
        ItemDropQueue(x, y, count / n, &JikiSlot[p], 1, 0);
        CounterKillFire(count / n, x, y, p);
    }
}

int ItemActiveCount() {
    int n = 0;
    for (ItemNode* i = ItemActiveList.next; i; i = i->next) ++n;
    return n;
}

void ItemUpdate(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    // The budget spreads large drops over frames: a lone request for 30 spawns 16 now and 14 next
    // frame, its remaining count staying in the ring entry.
    int budget = ITEM_SPAWN_PER_FRAME;
    while (budget > 0 && ItemRingRead != ItemRingWrite) {
        ItemDropRequest& q = ItemRing[ItemRingRead];
        while (budget > 0 && q.count > 0) {
            Spawn(q);
            --q.count;
            --budget;
        }
        if (q.count <= 0) ItemRingRead = (ItemRingRead + 1) % ITEM_RING;
    }
    for (ItemNode* n = ItemActiveList.next; n;) {
        ItemNode* next = n->next;
        if (n->speed > 0) {
            n->speed = int16_t(n->speed - 256);
            if (n->speed <= 0) {
                n->speed = 0;
                if (n->ptarget) {
                    const int dx = (n->x - n->ptarget->x) >> 8, dy = (n->y - n->ptarget->y) >> 8;
                    const int ax = std::abs(dx), ay = std::abs(dy);
                    // Approximates the length as the longer side plus half the shorter: 100 by 40
                    // pixels gives 120. The angle runs from the player to the item, since homing
                    // places the item outward from him.
                    n->homedist = (ax > ay ? ax : ay) + (ax > ay ? ay : ax) / 2;
                    const double a = std::atan2(double(dy), double(dx)) * 512.0 / 6.283185307179586;
                    DirectionSet(n, int(std::lround(a)) & 511);
                }
            } else {
                n->x += n->speed * n->dirx / 256;
                n->y += n->speed * n->diry / 256;
                // The side limits are 272 pixels from the centre. The bounce mirrors the heading
                // so dirx changes sign and diry stays: 100 becomes 156.
                if (n->x > 0x11000 || n->x < -0x11000) {
                    n->x = n->x > 0 ? 0x11000 : -0x11000;
                    n->heading = n->heading < 256 ? 256 - n->heading : 768 - n->heading;
                    DirectionSet(n, n->heading);
                }
            }
        }
        // Tested separately rather than as an else, so an item that has just stopped homes or
        // falls in the same frame.
        if (n->speed == 0) {
            if (n->ptarget) {
                // Pixels times a factor of 256 per unit give Fixed8. Recomputing from the player's
                // current position makes the item follow him as it closes by 16 pixels a frame:
                // from 40 it is placed at 40, 24, 8 and 0, then collected.
                n->x = n->ptarget->x + n->homedist * n->dirx;
                n->y = n->ptarget->y + n->homedist * n->diry;
                if (n->homedist == 0) {
                    JikiItemGet(n->ptarget);
                    Retire(n);
                    n = next;
                    // Skips the sprite and the bottom check, since the node is already retired.
                    continue;
                }
                n->homedist = (n->homedist == 16 || n->homedist - 16 < 0) ? 0 : n->homedist - 16;
            } else {
                n->nopickup = 0;
                n->y += n->fall;
            }
        }
        if (KRSPRITE* s = n->psprite) {
            // The field is drawn turned: field y runs along screen x and field x along screen y,
            // around the centre 320, 240.
            s->x = int32_t(float(n->y) * COORD_SCREEN_K + 320.0f);
            s->y = int32_t(float(n->x) * COORD_SCREEN_K + 240.0f);
            s->z = 1.0f / 0.6667f;
            s->angleOffset = 0xC000;
        }
        if (n->y < -90111) Retire(n);
        n = next;
    }
}

void ItemPickupTest(JikiSlotRecord* slot) {
    JikiPositionGet(slot->player);
    for (ItemNode* n = ItemActiveList.next; n;) {
        ItemNode* next = n->next;
        if (!n->nopickup) {
            const int dx = (n->x - slot->x) >> 8, dy = (n->y - slot->y) >> 8;
            // Pickup radius is 24 pixels, compared squared: offsets 14 and 19 give 557 and
            // collect, 15 and 19 give 586 and do not.
            if (dx * dx + dy * dy <= 576) {
                HitContext.kind = HIT_KIND_ITEM;
                HitContext.player = slot->player;
                JikiItemGet(slot);
                Retire(n);
            }
        }
        n = next;
    }
}

// Pays the current value before raising it: 500 at level 3 credits 1500 points, and the next item
// is worth 510.
void JikiItemGet(JikiSlotRecord* s) {
    const int level = s->level > 1 ? s->level : 1;
    JikiScoreAdd(s->player, s->itemvalue * level);
    ScorePopupItem(s->player, s->x, s->y + 8192, s->itemvalue, level);
    GameSoundPlay(13313);
    s->itemvalue = s->itemvalue + 10 > 10000 ? 10000 : s->itemvalue + 10;
    if (s->itemcount < 1000) ++s->itemcount;
    if (JikiStats.items < 99999) ++JikiStats.items;
    if (JikiStats.stageitems < 99999) ++JikiStats.stageitems;
    if (s->level == 8) {
        if (JikiStats.items8 < 100000) ++JikiStats.items8;
        if (JikiStats.stageitems8 < 100000) ++JikiStats.stageitems8;
    }
}

void JikiScoreAdd(int player, int points) {
    ++JikiCalls.scoreCalls;
    JikiCalls.scorePlayer = player;
    JikiCalls.scoreTotal += points;
    JikiCalls.lastScore = points;
    uint32_t s = JikiStats.score;
    if (s >= JIKI_SCORE_CAP) {
        JikiStats.score = JIKI_SCORE_CAP;
        return;
    }
    const uint32_t before = Thresholds(s);
    const int64_t add = points / 10;
    const int64_t sum = int64_t(s) + add;
    // The 64-bit sum cannot wrap near the cap, and a negative credit stops at 0. Crossing several
    // thresholds at once still grants a single extend.
    s = sum >= int64_t(JIKI_SCORE_CAP) ? JIKI_SCORE_CAP : sum < 0 ? 0u : uint32_t(sum);
    JikiStats.score = s;
    if (Thresholds(s) > before) JikiExtend();
}

void JikiExtend() {
    for (int p = 0; p < JIKI_SLOTS; ++p) {
        if (!JikiCanPlay(p)) continue;
        JikiSlotRecord& s = JikiSlot[p];
        if (s.bomb < 5) ++s.bomb;
        if (s.life < 3) ++s.life;
    }
    GameSoundPlay(4168);
}

void JikiKillStatsAdd(int player) {
    ++JikiCalls.killStatsCalls;
    const int level = player >= 0 && player < JIKI_SLOTS ? JikiSlot[player].level : 1;
    JikiStatsRecord& st = JikiStats;
    // The two totals freeze together once either reaches 100000, so they keep covering the same
    // kills.
    if (st.kills < 100000 && st.killlevels < 100000) {
        ++st.kills;
        st.killlevels = st.killlevels + level > 100000 ? 100000 : st.killlevels + level;
    }
    if (st.stagekills < 100000 && st.stagekilllevels < 100000) {
        ++st.stagekills;
        st.stagekilllevels = st.stagekilllevels + level > 100000 ? 100000 : st.stagekilllevels + level;
    }
    if (level >= 8) {
        if (st.kills8 < 100000) ++st.kills8;
        if (st.stagekills8 < 100000) ++st.stagekills8;
    }
}

void JikiHighTensionKillMark() {
    if (HitContext.kind != HIT_KIND_SHOT) return;
    const int p = JtamaOwner(HitContext.shot);
    if (!JikiIsInPlay(p) || JikiSlot[p].level < 8) return;
    // Stage 1 section 1 maps to 1 and stage 6 section 2 to 17; the range check keeps other values
    // out of the 18 flags.
    const int i = (GameStage - 1) * 3 + GameSection;
    if (i >= 0 && i < 18) JikiStats.x8flags[i] = 1;
}
