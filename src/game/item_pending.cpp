// Refusing stand-ins of the item services (see item_pending.h).
#include "src/game/item_pending.h"

#include "src/game/jiki.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

void ItemDropEnemyKill(int32_t x, int32_t y) {
    (void)x, (void)y;
    ++JikiPending.itemDropCalls;
    JikiPending.itemDropCount += 10;
    KRASSERT(!"ItemDropEnemyKill: item code pending");
}

int ItemActiveCount() { return 0; }
