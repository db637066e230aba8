// Immediate primitives: krPrimitiveDraw turns an array of vertices into platform draw packets at
// once, without an object (points, thick lines, triangles, strips, fans, convex polygons and
// quads, textured or not, in screen pixels or in world space through the current matrix);
// krPolylineDraw draws a thick polyline with rounded ends and joins on top of it.
#pragma once
#include <cstdint>

struct KRPRIMVERTEX {
    float x, y, z, u, v;
    uint32_t colour;  // ARGB
};
struct KRPOLYPOINT {
    float x, y, z;
    float radius;   // half the line width
    int32_t alpha;  // 0..255
};

constexpr uint32_t KRPD_TRANSLUCENT = 0x1, KRPD_VERTEXCOLOUR = 0x2, KRPD_WORLD = 0x4, KRPD_TEXTURED = 0x8,
                   KRPD_SMOOTH = 0x10;
constexpr uint32_t KRPD_POINTS = 0x00, KRPD_LINELIST = 0x20, KRPD_LINESTRIP = 0x40, KRPD_TRILIST = 0x60,
                   KRPD_TRISTRIP = 0x80, KRPD_POLYGON = 0xA0, KRPD_TRIFAN = 0xC0, KRPD_QUADLIST = 0xE0;

// Screen centre for world-space points and lines (set from the camera by the model drawer).
extern float krPrimCentreX, krPrimCentreY;

void krPrimitiveDraw(const KRPRIMVERTEX* vertices, const uint16_t* indices, int count, uint32_t flags);
void krPolylineDraw(const KRPOLYPOINT* points, int count);
