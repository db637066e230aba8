// Item services of the player code that the bosses call, until the items exist: the kill drop
// is refused with a soft assertion (and noted in JikiPending), and no item is on the field.
#pragma once
#include <cstdint>

// Ten items at (x, y) for the killer.
void ItemDropEnemyKill(int32_t x, int32_t y);
// Items on the field (the bosses wait at their end until none is left); 0 until items exist.
int ItemActiveCount();
