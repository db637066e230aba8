// Stand-ins of the item services (see item_pending.h): the drop goes to the player code's
// refusing item drop until the items exist.
#include "src/game/item_pending.h"

#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

// Ten items for the killer, and on EXTREME a counter burst at the kill.
void ItemDropEnemyKill(int32_t x, int32_t y) {
    ItemDropOnKill(10, x, y, 0);
    const int p = HitContext.player;
    if (GameMode == GAMEMODE_EXTREME && p >= 0 && p < JIKI_SLOTS && JikiIsInPlay(p)) CounterKillFire(20, x, y, p);
}

int ItemActiveCount() { return 0; }
