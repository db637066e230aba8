/*
 * Turns vertex lists of several primitive kinds into the strips and fans the packet builders take,
 * and draws thick round-ended polylines on top of that. krPrimitiveDraw packs its arguments into a
 * Ctx, rearranges the vertices into the shared scratch arrays and hands each strip to Emit. The
 * scratch arrays are refilled for every strip, so a builder has to be done with them when it
 * returns. krPolylineDraw builds its segments and caps as small vertex lists and sends them back
 * through krPrimitiveDraw.
 */
#include "src/korun/krscene.h"

#include <cmath>
#include <vector>

#include "src/korun/vecmat.h"
#include "win/api/packet.h"
#include "win/api/render.h"

float krPrimCentreX = 320.0f, krPrimCentreY = 240.0f;

namespace {
// krPrimitiveDraw clips its count to this, which keeps the slots written by Put inside both
// arrays.
constexpr int kScratch = 4096;
PacketColVertex sCol[kScratch];
PacketTexVertex sTex[kScratch];

// The settings of one krPrimitiveDraw call. At hides whether an index list is used; ColourOf gives
// all vertices the first one's colour unless per-vertex colour was asked for.
struct Ctx {
    const KRPRIMVERTEX* v;
    const uint16_t* idx;
    int count;
    uint32_t flags;
    bool world, textured, perVertex;
    int link;
    uint32_t firstColour;
    const KRPRIMVERTEX& At(int i) const { return v[idx ? idx[i] : i]; }
    uint32_t ColourOf(int i) const { return perVertex ? At(i).colour : firstColour; }
};

// Emits one strip (or fan) of n scratch vertices with the builder the space and texture ask for.
void Emit(const Ctx& c, int n, bool fan) {
    if (n <= 0) return;
    // The strip builders are not passed the link mode, so it is set globally for the call and then
    // put back for later drawing.
    int saved = gPacketLinkMode;
    gPacketLinkMode = c.link;
    // Texture is tested before fan: there is no textured fan here, so callers must first put
    // textured polygons and fans into strip order.
    if (c.textured) {
        if (c.world) PacketStrip3DTex(n, sTex);
        else PacketStrip2DTex(n, sTex);
    } else if (fan) {
        if (c.world) PacketFan3DColour(sCol, n, c.link);
        else PacketFan2DColour(sCol, n, c.link);
    } else {
        if (c.world) PacketStrip3DColour(sCol, n);
        else PacketStrip2DColour(n, sCol);
    }
    gPacketLinkMode = saved;
}

void Put(const Ctx& c, int slot, int i) {
    const KRPRIMVERTEX& s = c.At(i);
    uint32_t col = c.ColourOf(i);
    sCol[slot] = {s.x, s.y, s.z, col};
    sTex[slot] = {s.x, s.y, s.z, s.u, s.v, col};
}

// A world-space vertex on the screen; keeps the previous position when it lies behind the eye.
struct Proj { float x, y, zc; };
Proj Project(const KRPRIMVERTEX& s, Proj prev) {
    const auto& m = krMatrixCurrent.m;
    float zc = s.x * m[0][2] + s.y * m[1][2] + s.z * m[2][2] + m[3][2];
    // The eye looks along negative z. Written as a negation, the test also turns away a NaN depth,
    // and it keeps the division below from meeting zero.
    if (!(zc < 0.0f)) return {prev.x, prev.y, zc};
    float f = gRenderFocal;
    // With focal length 500 and the default centre, view position (2, 1, -4) lands at x = 320 +
    // 500 * 2 / 4 = 570 and y = 240 - 500 * 1 / 4 = 115; y is flipped because screen y grows
    // downwards.
    float sx = krPrimCentreX + f * (s.x * m[0][0] + s.y * m[1][0] + s.z * m[2][0] + m[3][0]) / -zc;
    float sy = krPrimCentreY - f * (s.x * m[0][1] + s.y * m[1][1] + s.z * m[2][1] + m[3][1]) / -zc;
    return {sx, sy, zc};
}

void Points(const Ctx& c) {
    // World points are projected here, so their squares must go out as screen-space strips. A
    // point at (10, 20) covers 9.5 to 10.5 by 19.5 to 20.5.
    Ctx sc = c;
    sc.world = false;
    Proj prev{0, 0, 0};
    for (int i = 0; i < c.count; ++i) {
        const KRPRIMVERTEX& s = c.At(i);
        float x = s.x, y = s.y;
        if (c.world) {
            prev = Project(s, prev);
            x = prev.x;
            y = prev.y;
        }
        const float ox[4] = {-0.5f, 0.5f, -0.5f, 0.5f}, oy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int k = 0; k < 4; ++k) {
            sCol[k] = {x + ox[k], y + oy[k], s.z, s.colour};
            sTex[k] = {x + ox[k], y + oy[k], s.z, s.u, s.v, s.colour};
        }
        Emit(sc, 4, false);
    }
}

// Projects the points first, then builds each segment as a flat strip in screen space, so a line's
// width does not shrink with distance.
void Lines(const Ctx& c, bool strip) {
    Ctx sc = c;
    sc.world = false;
    std::vector<Proj> pts(size_t(c.count));
    Proj prev{0, 0, 0};
    for (int i = 0; i < c.count; ++i) {
        const KRPRIMVERTEX& s = c.At(i);
        if (c.world) {
            prev = Project(s, prev);
            // Projected points carry the reciprocal depth: zc = -4 gives 0.25. Zero is caught to
            // avoid dividing by it.
            pts[size_t(i)] = {prev.x, prev.y, prev.zc != 0.0f ? -1.0f / prev.zc : 0.0f};
        } else {
            pts[size_t(i)] = {s.x, s.y, s.z};
        }
    }
    // A smooth line is a six-vertex strip: full colour along the centre, fading to zero colour and
    // alpha one unit to either side.
    bool smooth = (c.flags & KRPD_SMOOTH) && !c.textured;
    float widen = (!c.world && !c.textured && gGameScreenMode < 4) ? 3.0f : 1.0f;
    // A strip joins points 0-1, 1-2 and so on, a list 0-1, 2-3; a list's odd last point is
    // ignored.
    int step = strip ? 1 : 2;
    for (int i = 0; i + 1 < c.count; i += step) {
        const Proj& a = pts[size_t(i)];
        const Proj& b = pts[size_t(i + 1)];
        float dx = b.x - a.x, dy = b.y - a.y, L = std::sqrt(dx * dx + dy * dy);
        float ux = L > 0 ? dx / L : dx, uy = L > 0 ? dy / L : dy;
        const KRPRIMVERTEX& va = c.At(i);
        const KRPRIMVERTEX& vb = c.At(i + 1);
        uint32_t ca = c.ColourOf(i), cb = c.ColourOf(i + 1);
        if (smooth) {
            float px[6] = {a.x - ux - uy, b.x - ux - uy, a.x, b.x, a.x - ux + uy, b.x - ux + uy};
            float py[6] = {a.y - uy + ux, b.y - uy + ux, a.y, b.y, a.y - uy - ux, b.y - uy - ux};
            float pz[6] = {a.zc, b.zc, a.zc, b.zc, a.zc, b.zc};
            uint32_t col[6] = {0, 0, ca, cb, 0, 0};
            for (int k = 0; k < 6; ++k) sCol[k] = {px[k], py[k], pz[k], col[k]};
            Emit(sc, 6, false);
            continue;
        }
        // Half the width along the line's direction. From (0, 0) to (10, 0) at width 1, p = 0.5
        // and q = 0, so the quad spans x -0.5 to 9.5 and y -0.5 to 0.5. A line of no length
        // collapses to an empty quad.
        float p = L > 0 ? 0.5f / L * dx * widen : 0.0f, q = L > 0 ? 0.5f / L * dy * widen : 0.0f;
        const Proj* e[2] = {&a, &b};
        const KRPRIMVERTEX* ev[2] = {&va, &vb};
        uint32_t ec[2] = {ca, cb};
        for (int k = 0; k < 2; ++k) {
            float x0 = e[k]->x - p - q, y0 = e[k]->y - q + p, x1 = e[k]->x - p + q, y1 = e[k]->y - q - p;
            sCol[2 * k] = {x0, y0, e[k]->zc, ec[k]};
            sCol[2 * k + 1] = {x1, y1, e[k]->zc, ec[k]};
            sTex[2 * k] = {x0, y0, e[k]->zc, ev[k]->u, ev[k]->v, ec[k]};
            sTex[2 * k + 1] = {x1, y1, e[k]->zc, ev[k]->u, ev[k]->v, ec[k]};
        }
        Emit(sc, 4, false);
    }
}
}  // namespace

void krPrimitiveDraw(const KRPRIMVERTEX* vertices, const uint16_t* indices, int count, uint32_t flags) {
    // Only records come out of here: a step that is not drawn has no use for them.
    if (!vertices || count <= 0 || !gPacketDrawFlag) return;
    // Bits 5 to 7 choose the primitive. With bit 8 set the value is at least 0x100 and is refused;
    // bit 3 passes this test and is masked off at the switch.
    uint32_t kind = flags & 0x1E8;
    if (kind > 0xE8) return;
    if (count > kScratch) count = kScratch;
    Ctx c{vertices, indices, count, flags, (flags & KRPD_WORLD) != 0, (flags & KRPD_TEXTURED) != 0,
          (flags & KRPD_VERTEXCOLOUR) != 0, (flags & KRPD_TRANSLUCENT) ? 1 : 0, 0};
    c.firstColour = c.At(0).colour;
    switch (kind & 0x1E0) {
        case KRPD_POINTS: Points(c); return;
        case KRPD_LINELIST: Lines(c, false); return;
        case KRPD_LINESTRIP: Lines(c, true); return;
        case KRPD_TRILIST:
            // Incomplete groups are dropped: 8 vertices draw two triangles.
            for (int i = 0; i + 2 < count; i += 3) {
                for (int k = 0; k < 3; ++k) Put(c, k, i + k);
                Emit(c, 3, false);
            }
            return;
        case KRPD_TRISTRIP:
            for (int i = 0; i < count; ++i) Put(c, i, i);
            Emit(c, count, false);
            return;
        case KRPD_POLYGON:
            if (!c.textured) {
                for (int i = 0; i < count; ++i) Put(c, i, i);
                Emit(c, count, true);
            } else {
                // Zigzag: 0, 1, n-1, 2, n-2, ...
                int half = (count + 1) / 2;
                for (int i = 0; i < count; ++i) {
                    // For 6 vertices, half is 3 and the strip becomes 0, 1, 5, 2, 4, 3. The middle
                    // vertex needs its own case: with an even count the last formula would give
                    // slot 6, past the end.
                    int pos = i == 0 ? 0 : i < half ? 2 * i - 1 : i == half ? count - 1 : 2 * (count - i);
                    Put(c, pos, i);
                }
                Emit(c, count, false);
            }
            return;
        case KRPD_TRIFAN:
            if (!c.textured) {
                for (int i = 0; i < count; ++i) Put(c, i, i);
                Emit(c, count, true);
            } else {
                // Each strip covers up to three fan triangles around vertex 0: the order 1, 2, 0,
                // 3, 4 yields (1,2,0), (2,0,3) and (0,3,4), and the next strip starts at vertex 4.
                // With 6 vertices the second strip has n = 3 and adds the last triangle.
                for (int k = 0; k < count - 2; k += 3) {
                    int n = count - k < 5 ? count - k : 5;
                    const int from[5] = {k + 1, k + 2, 0, k + 3, k + 4};
                    for (int j = 0; j < n; ++j) Put(c, j, from[j]);
                    Emit(c, n, false);
                }
            }
            return;
        case KRPD_QUADLIST:
            for (int i = 0; i + 3 < count; i += 4) {
                // The four corners are used as a strip, so they must come in zigzag order, not
                // around the outline.
                for (int k = 0; k < 4; ++k) Put(c, k, i + k);
                Emit(c, 4, false);
            }
            return;
    }
}

// ---- polylines ----
namespace {
// The circle's points at 45-degree steps: direction x and y, then u and v as Rim would compute
// them. Entry o closes octant o, so entry 0 lies at 45 degrees and entry 7 at 0. Diagonals are
// stored as 1 and scaled in Cap.
const float kOct[8][4] = {
    {1, 1, 0.14644662f, 0.8535534f},  {0, 1, 0.0f, 0.5f},         {-1, 1, 0.14644662f, 0.14644662f},
    {-1, 0, 0.5f, 0.0f},              {-1, -1, 0.8535534f, 0.14644662f}, {0, -1, 1.0f, 0.5f},
    {1, -1, 0.8535534f, 0.8535534f},  {1, 0, 0.5f, 1.0f},
};

// The 45-degree sector of a direction, counted from +x: (1, 2) is at about 63 degrees, sector 1.
// The clamp catches an angle just below zero that rounds up to a full turn.
int Octant(float dx, float dy) {
    float a = std::atan2(dy, dx);
    if (a < 0) a += float(2 * M_PI);
    int o = int(a / float(M_PI / 4));
    return o > 7 ? 7 : o;
}

// A vertex on the circle's rim; the texture is centred on (0.5, 0.5), and direction (1, 0) maps to
// u = 0.5, v = 1.
KRPRIMVERTEX Rim(float x, float y, float z, float r, float dx, float dy, uint32_t col) {
    return {x + dx * r, y + dy * r, z, 0.5f - dy / 2, (dx + 1) / 2, col};
}

// A round cap around (x, y) from direction a to direction b, counter-clockwise.
void Cap(float x, float y, float z, float r, float ax, float ay, float bx, float by, uint32_t col) {
    // Centre, two ends and at most seven octant points make ten vertices.
    KRPRIMVERTEX v[12];
    int n = 0;
    v[n++] = {x, y, z, 0.5f, 0.5f, col};
    v[n++] = Rim(x, y, z, r, ax, ay, col);
    int o = Octant(ax, ay), last = Octant(bx, by);
    float s = r * 0.70710677f;
    // From 80 to 260 degrees the octants run from 1 to 5, adding points at 90, 135, 180 and 225;
    // the mask carries the walk past 360.
    for (int guard = 0; o != last && guard < 8; ++guard, o = (o + 1) & 7) {
        const float* e = kOct[o];
        float px = e[0] != 0 && e[1] != 0 ? e[0] * s : e[0] * r, py = e[0] != 0 && e[1] != 0 ? e[1] * s : e[1] * r;
        v[n++] = {x + px, y + py, z, e[2], e[3], col};
    }
    v[n++] = Rim(x, y, z, r, bx, by, col);
    krPrimitiveDraw(v, nullptr, n, KRPD_TRIFAN | KRPD_TEXTURED | KRPD_TRANSLUCENT);
}
}  // namespace

// Walks the segments once, carrying the start of the next segment's two edges from each join to
// the next. A run of joined segments forms a part, with a cap at both ends; a bend whose inner
// edges cannot be joined ends the part and starts another.
void krPolylineDraw(const KRPOLYPOINT* p, int count) {
    if (!p || count <= 0) return;
    auto white = [](int a) { return 0xFFFFFFu | uint32_t(a & 0xFF) << 24; };
    // A lone point has no direction to build edges from, so it becomes a textured square of side
    // twice the radius.
    if (count == 1) {
        float x = p[0].x, y = p[0].y, r = p[0].radius;
        uint32_t col = white(p[0].alpha);
        KRPRIMVERTEX v[4] = {{x - r, y - r, p[0].z, 0, 0, col}, {x + r, y - r, p[0].z, 0, 1, col},
                             {x - r, y + r, p[0].z, 1, 0, col}, {x + r, y + r, p[0].z, 1, 1, col}};
        krPrimitiveDraw(v, nullptr, 4, KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_TRANSLUCENT);
        return;
    }
    float zBoost = 0.0f;
    bool halved = false;      // the alpha of every later part is halved
    bool partStart = true;
    float startL[2] = {0, 0}, startR[2] = {0, 0};  // where this segment's edges begin
    float tStart = 0.0f;      // parameter of the inner start on this segment's inner edge
    int innerSide = 0;        // +1 left, -1 right: the side whose start was cut
    for (int i = 0; i + 1 < count; ++i) {
        const KRPOLYPOINT& a = p[i];
        const KRPOLYPOINT& b = p[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, L = std::sqrt(dx * dx + dy * dy);
        // The normal is the direction turned a quarter counter-clockwise, which is what left means
        // below. A segment of no length is taken to point along +x.
        float ux = L > 0 ? dx / L : 1, uy = L > 0 ? dy / L : 0, nx = -uy, ny = ux;
        float za = a.z + (partStart ? zBoost : 0.0f);
        uint32_t ca = white(halved ? a.alpha / 2 : a.alpha), cb = white(halved ? b.alpha / 2 : b.alpha);
        if (partStart) {
            startL[0] = a.x + nx * a.radius;
            startL[1] = a.y + ny * a.radius;
            startR[0] = a.x - nx * a.radius;
            startR[1] = a.y - ny * a.radius;
            tStart = 0.0f;
            innerSide = 0;
            // Counter-clockwise from the left normal to the right one passes behind the start, so
            // this is the rear half circle.
            Cap(a.x, a.y, za, a.radius, nx, ny, -nx, -ny, ca);
        }
        float endL[2] = {b.x + nx * b.radius, b.y + ny * b.radius}, endR[2] = {b.x - nx * b.radius, b.y - ny * b.radius};
        bool last = i + 2 >= count, cut = false;
        float nextStart[2] = {0, 0}, nextT = 0.0f, mx = 0, my = 0;
        int side = 0;
        if (!last) {
            const KRPOLYPOINT& c = p[i + 2];
            float ex = c.x - b.x, ey = c.y - b.y, EL = std::sqrt(ex * ex + ey * ey);
            float vx = EL > 0 ? ex / EL : ux, vy = EL > 0 ? ey / EL : uy;
            mx = -vy;
            my = vx;
            // The vectors are not normalised: right angles and sharper turns always cut, and so do
            // very short segments, as two of length 0.8 in line give only 0.64.
            cut = dx * ex + dy * ey < 0.7f;
            // Positive when the path turns left, which makes the left edge the inner one.
            float cross = ux * vy - uy * vx;
            side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (!cut && side != 0) {
                // The inner edges meet: this edge from a + s n ra to b + s n rb, the next from
                // b + s m rb to c + s m rc.
                float s1 = float(side);
                float p1x = a.x + s1 * nx * a.radius, p1y = a.y + s1 * ny * a.radius;
                float d1x = b.x + s1 * nx * b.radius - p1x, d1y = b.y + s1 * ny * b.radius - p1y;
                float p2x = b.x + s1 * mx * b.radius, p2y = b.y + s1 * my * b.radius;
                float d2x = c.x + s1 * mx * c.radius - p2x, d2y = c.y + s1 * my * c.radius - p2y;
                float den = d1x * d2y - d1y * d2x;
                // If the previous join shortened this same edge, the new meeting point must not
                // lie before that start, or the edge would run backwards.
                float from = innerSide == side ? tStart : 0.0f;
                if (den == 0.0f) {
                    cut = true;
                } else {
                    float qx = p2x - p1x, qy = p2y - p1y;
                    // t is the meeting point's place on this edge, w on the next. For points (0,
                    // 0), (10, 0), (20, 10) and radius 1, the inner edges meet at (9.586, 1) with
                    // t = 0.959 and w = 0.029.
                    float t = (qx * d2y - qy * d2x) / den, w = (qx * d1y - qy * d1x) / den;
                    if (t < from || t > 1.0f) {
                        cut = true;
                    } else {
                        float ix = p1x + t * d1x, iy = p1y + t * d1y;
                        float* end = side > 0 ? endL : endR;
                        end[0] = ix;
                        end[1] = iy;
                        nextStart[0] = ix;
                        nextStart[1] = iy;
                        nextT = w;
                    }
                }
            }
        }
        // Halved from the point's own alpha, so a part that is already halved is not halved twice.
        if (cut) cb = white(b.alpha / 2);
        // Three rows: left edge, centre line, right edge. The edges take the same texture
        // coordinates as Rim, so body and caps match where they touch.
        KRPRIMVERTEX v[6] = {
            {startL[0], startL[1], za, 0.5f - ny / 2, 0.5f + nx / 2, ca},
            {endL[0], endL[1], b.z, 0.5f - ny / 2, 0.5f + nx / 2, cb},
            {a.x, a.y, za, 0.5f, 0.5f, ca},
            {b.x, b.y, b.z, 0.5f, 0.5f, cb},
            {startR[0], startR[1], za, 0.5f + ny / 2, 0.5f - nx / 2, ca},
            {endR[0], endR[1], b.z, 0.5f + ny / 2, 0.5f - nx / 2, cb},
        };
        // Per-vertex colour is needed because the two ends can differ in alpha.
        krPrimitiveDraw(v, nullptr, 6, KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_TRANSLUCENT | KRPD_VERTEXCOLOUR);
        if (last || cut) {
            // The part ends here with a cap; after a cut the rest starts anew at this point,
            // a little deeper, with halved alpha so that the two caps add up.
            Cap(b.x, b.y, b.z, b.radius, -nx, -ny, nx, ny, cb);
            partStart = true;
            zBoost = cut ? 0.0005f : 0.0f;
            if (cut) halved = true;
            continue;
        }
        partStart = false;
        zBoost = 0.0f;
        // The outer side of the join is filled with a cap between the two edge directions;
        // the next segment's edges start at the inner intersection and on the outer circle.
        if (side > 0) Cap(b.x, b.y, b.z, b.radius, -nx, -ny, -mx, -my, cb);
        else if (side < 0) Cap(b.x, b.y, b.z, b.radius, mx, my, nx, ny, cb);
        float outer[2] = {b.x - float(side ? side : 1) * mx * b.radius, b.y - float(side ? side : 1) * my * b.radius};
        if (side > 0) {
            startL[0] = nextStart[0];
            startL[1] = nextStart[1];
            startR[0] = outer[0];
            startR[1] = outer[1];
        } else if (side < 0) {
            startR[0] = nextStart[0];
            startR[1] = nextStart[1];
            startL[0] = outer[0];
            startL[1] = outer[1];
        } else {
            startL[0] = b.x + mx * b.radius;
            startL[1] = b.y + my * b.radius;
            startR[0] = b.x - mx * b.radius;
            startR[1] = b.y - my * b.radius;
        }
        // The next segment checks its own join against this; after a straight join both values are
        // 0 and set no limit beyond the edge's start.
        tStart = nextT;
        innerSide = side;
    }
}
