// Items: the 512-node item pool, the 64-entry drop-request ring and the ITEM engine object that
// spawns, moves, homes and retires items; a player collects them by touch or when a homing
// item reaches him. Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;
struct JikiSlotRecord;

struct ItemNode {
    ItemNode* prev;
    ItemNode* next;
    int32_t x, y;        // Fixed8
    int32_t heading;     // 9-bit
    int16_t speed;
    int16_t fall;
    int16_t nopickup;
    int32_t dirx, diry;  // sine-table factors, 256 = 1.0
    JikiSlotRecord* ptarget;
    int32_t homedist;    // pixels
    KRSPRITE* psprite;
};
constexpr int ITEM_POOL = 512;
constexpr int ITEM_RING = 64;
constexpr int ITEM_SPAWN_PER_FRAME = 16;
struct ItemDropRequest {
    int32_t x, y;
    int16_t count;
    uint8_t homing, scatter;
    JikiSlotRecord* target;
};
extern ItemNode ItemPool[ITEM_POOL];
extern ItemNode ItemFreeList, ItemActiveList;  // list heads (only next is used)
extern ItemDropRequest ItemRing[ITEM_RING];
extern int ItemRingRead, ItemRingWrite;

// Pool and ring cleared, free list built; the item texture and animation loaded (when the media
// has them); the ITEM object created.
KROBJECT* ItemInit();
// Every active item's sprite destroyed and its node freed; the texture's use released.
void ItemClear(KROBJECT* obj = nullptr, void* arg = nullptr);
// The item object of a stage or a front-end scene: ItemStageReset destroys the one it made last
// and makes a new one (ItemInit); ItemStageDestroy destroys it, which runs ItemClear.
void ItemStageReset();
void ItemStageDestroy();
// Appends a request (the oldest is dropped when the ring is full).
void ItemDropQueue(int32_t x, int32_t y, int count, JikiSlotRecord* target, int homing, int scatter);
void ItemDropEnemyKill(int32_t x, int32_t y);
void ItemDropEnemyKillLarge(int32_t x, int32_t y);
void ItemDropEnemyKillLargeHoming(int32_t x, int32_t y);
void ItemDropShared(int32_t x, int32_t y, int count);
void ItemUpdate(KROBJECT* obj = nullptr, void* arg = nullptr);
void ItemPickupTest(JikiSlotRecord* slot);
int ItemActiveCount();
