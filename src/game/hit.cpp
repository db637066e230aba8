/*
 * Measures distances between field positions and decides whether a hit uses up a shot.
 * HitSegmentTest sends the distances it works out through LowerWith to HitThreatLower, so even a
 * miss can lower the shared nearest threat. The other functions here only compute a result from
 * their arguments.
 */
#include "src/game/hit.h"

#include <cmath>
#include <cstdlib>

#include "src/game/jtama.h"
#include "src/game/teki.h"

#include "src/korun/krdeterm.h"

HitContextWords HitContext;

HitShape HitShapeOfShot(const JTAMA* shot) { return {shot->x, shot->y, shot->radius, shot->radiusy}; }

int32_t HitOctagonDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    int32_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

static void LowerWith(double d) {
    double c = std::trunc(d);
    // The cap comes before the conversion, because converting a double beyond the int32_t range
    // has no defined result.
    HitThreatLower(c >= double(NEAREST_THREAT_RESET) ? NEAREST_THREAT_RESET : int32_t(c));
}

int HitSegmentTest(int32_t px, int32_t py, int32_t reach, int32_t x, int32_t y, int heading, int32_t halfLength) {
    double theta = double(int16_t(uint16_t(heading))) * (2.0 * M_PI / 65536.0);
    double l = double(halfLength) * 256.0;
    double c = std::cos(theta) * l, s = std::sin(theta) * l;
    double e1x = x + c, e1y = y + s, e2x = x - c, e2y = y - s;
    LowerWith(std::hypot(px - e1x, py - e1y));
    LowerWith(std::hypot(px - e2x, py - e2y));
    double vx = e2x - e1x, vy = e2y - e1y;
    double len2 = vx * vx + vy * vy;
    // A segment of no length is its centre point: the foot is that point (no division by zero).
    double t = len2 > 0.0 ? ((px - e1x) * vx + (py - e1y) * vy) / len2 : 0.0;
    // Past either end the point misses however near it is; the two end distances are already
    // recorded by then.
    if (t < 0.0 || t > 1.0) return 0;
    double qx = e1x + t * vx, qy = e1y + t * vy;
    double d = std::hypot(px - qx, py - qy);
    LowerWith(d);
    return d <= double(reach) * 256.0;
}

bool HitShotSpent(const JTAMA* shot, int struck, const TekiRecord* enemy) {
    if (shot->flags & JTAMA_FLAG_PIERCE) return false;
    if ((shot->flags & JTAMA_FLAG_PASS) && struck == HIT_STRUCK_PART && enemy &&
        (enemy->flags & (TEKI_FLAG_INVULNERABLE | TEKI_FLAG_PASSABLE)))
        return false;
    return true;
}
