// Pending player services: the enemy and bullet code calls these, the player code will own
// them. Until it exists each call is refused with a soft assertion and noted in JikiPending,
// and nothing else changes (no damage, no score).
#include "src/game/jiki.h"

#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

JikiPendingLog JikiPending;

void JikiDamage(int player) {
    ++JikiPending.damageCalls;
    JikiPending.damagePlayer = player;
    KRASSERT(!"JikiDamage: player code pending");
}

void JikiScoreAdd(int player, int points) {
    ++JikiPending.scoreCalls;
    JikiPending.scorePlayer = player;
    JikiPending.scoreTotal += points;
    JikiPending.lastScore = points;
    KRASSERT(!"JikiScoreAdd: player code pending");
}

void JikiKillStatsAdd(int player) {
    (void)player;
    ++JikiPending.killStatsCalls;
    KRASSERT(!"JikiKillStatsAdd: player code pending");
}

void JikiShotHitSpark(TekiPart* part, JTAMA* shot, TekiRecord* enemy) {
    (void)part, (void)shot, (void)enemy;
    ++JikiPending.sparkCalls;
    KRASSERT(!"JikiShotHitSpark: player code pending");
}

void ItemDropOnKill(int count, int32_t x, int32_t y, int homing) {
    (void)x, (void)y, (void)homing;
    ++JikiPending.itemDropCalls;
    JikiPending.itemDropCount += count;
    KRASSERT(!"ItemDropOnKill: item code pending");
}
