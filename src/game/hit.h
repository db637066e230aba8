// Collision primitives and the hit context. Positions are Fixed8 (256 units a field pixel),
// radii whole field pixels. The circle test works in whole pixels (differences shifted right by
// 8, arithmetic); the tests against a player use the octagonal distance in field units.
// Main thread only: the hit context is written by a test immediately before it calls out.
#pragma once
#include <cstdint>

struct JTAMA;
struct TekiRecord;
struct TekiPart;
struct TamaRecord;

struct HitCircle {
    int32_t x, y, radius;
};
// A player shot's shape: radiusY <= 0 is a circle of radiusX, else an axis-aligned ellipse.
struct HitShape {
    int32_t x, y;
    int16_t radiusX, radiusY;
};

// Hit kinds and struck kinds of the context.
constexpr int HIT_KIND_TOUCH = 1, HIT_KIND_SHOT = 2, HIT_KIND_AREA = 3, HIT_KIND_ITEM = 6;
constexpr int HIT_STRUCK_PART = 4, HIT_STRUCK_BULLET = 5;

struct HitContextWords {
    int kind;           // HIT_KIND_*
    int player;         // the player slot credited or hit
    JTAMA* shot;        // or null
    TekiRecord* enemy;  // the enemy struck
    TekiPart* part;     // the part struck
    TamaRecord* bullet; // the bullet struck
    int struck;         // HIT_STRUCK_*
};
extern HitContextWords HitContext;

// 1 when the circle and the shape overlap. dx, dy are whole pixels; a circle overlaps when
// dx^2 + dy^2 <= (a.radius + radiusX)^2; an ellipse has semi-axes a.radius + radiusX along x and
// a.radius + radiusY along y, tested in quarter-scaled squares.
inline int HitCircleTest(const HitCircle& a, const HitShape& b);
// The shape of a player shot.
HitShape HitShapeOfShot(const JTAMA* shot);
// max(|dx|, |dy|) + min(|dx|, |dy|) / 2 (truncated), field units.
int32_t HitOctagonDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by);
// 1 when the point lies within reach (pixels) of the segment centred on (x, y) along heading
// with half-length (pixels); no caps beyond its ends. Lowers NearestThreatDistance with the
// plain distances to both ends and, when the foot lies on the segment, to the foot. A segment
// of half-length 0 is the point (x, y) itself.
int HitSegmentTest(int32_t px, int32_t py, int32_t reach, int32_t x, int32_t y, int heading, int32_t halfLength);
// Lowers NearestThreatDistance to d when smaller.
inline void HitThreatLower(int32_t d);
// The shot-spent rule: a shot is not spent when piercing, or when it passes invulnerable enemies
// (0x40), struck a part and the enemy's flags have 0x04 or 0x20.
bool HitShotSpent(const JTAMA* shot, int struck, const TekiRecord* enemy);

#include "src/game/jiki.h"
inline void HitThreatLower(int32_t d) {
    if (d < NearestThreatDistance) NearestThreatDistance = d;
}

inline int HitCircleTest(const HitCircle& a, const HitShape& b) {
    // Whole pixels by arithmetic shift (a negative difference rounds toward minus infinity).
    int64_t dx = (int64_t(b.x) - a.x) >> 8;
    int64_t dy = (int64_t(b.y) - a.y) >> 8;
    // Farther along either axis than the largest reach: apart in every case below.
    int64_t fx = int64_t(a.radius) + b.radiusX, gy = b.radiusY <= 0 ? fx : int64_t(a.radius) + b.radiusY;
    int64_t reach = fx < 0 ? -fx : fx, ry = gy < 0 ? -gy : gy;
    if (ry > reach) reach = ry;
    if (dx > reach || dx < -reach || dy > reach || dy < -reach) return 0;
    int64_t d = dx * dx + dy * dy;
    if (b.radiusY <= 0) {
        int64_t r = int64_t(a.radius) + b.radiusX;
        return d <= r * r;
    }
    int64_t f = int64_t(a.radius) + b.radiusX, g = int64_t(a.radius) + b.radiusY;
    int64_t f2 = f * f, g2 = g * g;
    if (f >= g) {
        if (d > f2) return 0;
        if (d <= g2) return 1;
    } else {
        if (d > g2) return 0;
        if (d <= f2) return 1;
    }
    return ((dx * dx) >> 2) * (g2 >> 2) + ((dy * dy) >> 2) * (f2 >> 2) <= (f2 >> 2) * (g2 >> 2);
}

