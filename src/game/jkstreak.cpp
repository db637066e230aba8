#include "src/game/jkstreak.h"

#include <cmath>

#include "src/game/coord.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

namespace {
constexpr float kPlace = 1.0201808f, kDepth = -1.44f;

// The node's words: x, y the offset from the ship (Fixed8); heading toward the ship; t1 the
// remaining distance (pixels x 256); size the length; speed; life; bound the ship's x, y;
// colourA {v, u, w, -} the colour set.
constexpr uint8_t kColourSets[4][3] = {{64, 18, 48}, {128, 26, 95}, {192, 54, 142}, {255, 72, 190}};

inline uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void StreakHandler(ParticleNode*, int) {}

void StreakUpdate(ParticleNode* n) {
    if (--n->life < 0) {
        ParticleDestroy(n);
        return;
    }
    n->t1 -= n->speed;
    if (n->t1 <= 0) {
        ParticleDestroy(n);
        return;
    }
    // The offset shrinks along the heading toward the ship.
    n->x += GameSineTable[(n->heading + 128) & 511] * n->speed / 256;
    n->y += GameSineTable[n->heading & 511] * n->speed / 256;
}

void StreakDraw(ParticleNode* n) {
    const float sx = float(n->bound[0] >> 8), sy = float(n->bound[1] >> 8);
    const float ox = float(n->x >> 8), oy = float(n->y >> 8);
    const int v = n->colourA[0], u = n->colourA[1], w = n->colourA[2];
    KRPRIMVERTEX p[3];
    p[0] = {sx * kPlace, sy * kPlace, kDepth, 0, 0, Argb(v, v, v, w)};
    p[1] = {(sx + ox * 90 / 128) * kPlace, (sy + oy * 90 / 128) * kPlace, kDepth, 0, 0, Argb(v, v, u, 0)};
    p[2] = {(sx + ox) * kPlace, (sy + oy) * kPlace, kDepth, 0, 0, 0};
    // A three-point line strip (flags 87: smooth, world space, vertex colours, translucent).
    krPrimitiveDraw(p, nullptr, 3, KRPD_LINESTRIP | KRPD_SMOOTH | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}
}  // namespace

void JkstreakBoxExit(int heading, int* x, int* y) {
    const int h = heading & 511;
    const double a = h * (2.0 * M_PI / 512.0);
    const double c = std::cos(a), s = std::sin(a);
    // Distance along the ray to each line; the nearer wins, the x line on a tie.
    const double tx = std::fabs(c) > 1e-12 ? JKSTREAK_BOX_X / std::fabs(c) : 1e30;
    const double ty = std::fabs(s) > 1e-12 ? JKSTREAK_BOX_Y / std::fabs(s) : 1e30;
    if (tx <= ty) {
        *x = c > 0 ? JKSTREAK_BOX_X : -JKSTREAK_BOX_X;
        *y = int(s * tx);
    } else {
        *x = int(c * ty);
        *y = s > 0 ? JKSTREAK_BOX_Y : -JKSTREAK_BOX_Y;
    }
}

ParticleNode* JktemoStreakCreate(JikiSlotRecord* slot, int length, int speed) {
    ParticleNode* n = ParticleCreate(StreakHandler, StreakUpdate, StreakDraw);
    if (!n) return nullptr;
    const int dir = int((krRand() >> 7) & 0x1FF);
    const uint8_t* set = kColourSets[krRand() & 3];
    int bx, by;
    JkstreakBoxExit(dir, &bx, &by);
    const int shipX = slot->x >> 8, shipY = slot->y >> 8;
    const int startX = shipX + bx, startY = shipY + by;
    n->x = (startX - shipX) * 256;
    n->y = (startY - shipY) * 256;
    n->heading = Angle512Get(shipY, startX, shipX, startY);
    n->t1 = int(std::sqrt(double(bx) * bx + double(by) * by)) * 256;
    n->size = length;
    n->speed = speed > 0 ? speed : 1;
    n->life = (n->t1 + length * 256) / n->speed;
    n->bound = &slot->x;
    n->colourA[0] = set[0];
    n->colourA[1] = set[1];
    n->colourA[2] = set[2];
    n->colourA[3] = 0;
    n->handler(n, 1);
    return n;
}
