// Stage 4's three effect kinds: the glowing disc that leaves a trail when it moves (the boss's
// weapon slots in flight, its charge rings), the animated lightning dome (the boss's falling
// orbs; stage 3's charge cone is the same record with a draw of its own) and the glowing ring
// (the mid-boss's pods). Each is an effect record of the effect pool that owns its vertex block
// (freed by its kill callback) and draws additive strips with the play-field camera; positions
// in Fixed8 field units unless said otherwise. A creator returns null and holds nothing when
// the pool (or the heap) refuses. Users write the position, radii and alpha words directly.
// Main thread only.
#pragma once
#include <cstdint>

#include "src/game/effect.h"
#include "src/korun/krscene.h"

struct KRTEXTURE;
struct KRMATRIX;
struct TekiRecord;

// ---- the disc with its trail ----
constexpr int ST4_EFF01_HISTORY = 16, ST4_EFF01_TRAIL_MAX = 15, ST4_EFF01_VERTS = 192;
struct St4Eff01User {
    int32_t x, y;           // Fixed8
    int32_t inner, outer;   // radii, Fixed8
    int32_t step;           // squared distance (Fixed8 units) that adds a trail point
    int32_t length;         // trail points in use, 0..15 (at most 1: the plain disc)
    int32_t alpha;          // 0..255
    int32_t (*history)[2];  // 16 points {x, y}, newest first
    KRPRIMVERTEX* verts;    // 192 vertices
    uint32_t colour;        // 0xRRGGBB
};
// Inner radius size / 2, outer size, trail step size x trunc(size / 4), length 1, alpha 255,
// history point 0 = (x, y), white.
EffectRecord* St4Eff01Create(int32_t x, int32_t y, int32_t size);
void St4Eff01Colour(EffectRecord* disc, int red, int green, int blue);
// To (x, y): staying put shortens the trail by one point (not below 0); a move farther than the
// step from history point 0 lengthens it (at most 15) and pushes the position into the history.
void St4Eff01Move(EffectRecord* disc, int32_t x, int32_t y);
void St4Eff01Draw(EffectRecord* disc);
void St4Eff01Kill(EffectRecord* disc);

// ---- the lightning dome ----
constexpr int ST4_DOME_RINGS = 8, ST4_DOME_POINTS = 33, ST4_DOME_STRIP = 2 * ST4_DOME_POINTS;
constexpr int ST4_DOME_VERTS = ST4_DOME_RINGS * ST4_DOME_STRIP;  // 528
struct St4Eff02User {
    float outer, inner, height;  // world units (or the owner node's units)
    int32_t frame;
    int32_t angle[3];            // Angle16 turns about x, y and z
    float pos[4];                // world units, w = 1
    KRPRIMVERTEX* verts;
    KRTEXTURE* texture;          // not owned
    int32_t alpha;               // used by draws of owners (stage 3's cone)
    TekiRecord* owner;           // the enemy whose node the cone of stage 3 follows, or null
};
// The texture coordinates of the dome's vertices: u = u0 + du x point, v = v0 + dvRing x ring
// boundary + dvPoint x point.
struct St4DomeUV {
    float u0, du, v0, dvRing, dvPoint;
};
// update St4Eff02Update (frame + 1), draw St4Eff02Draw, kill St4Eff02Kill; the vertex block
// taken from the static heap.
EffectRecord* St4Eff02Create(float outer, float inner, float height, KRTEXTURE* texture);
// The dome's 8 strips (ring boundary k at radius outer + (inner - outer) k / 8 and height
// sine[16k] x height / 256), every vertex of the colour.
void St4Eff02Build(St4Eff02User* dome, uint32_t colour, const St4DomeUV& uv);
// The 8 strips drawn additively with the texture through the play-field view after world.
void St4Eff02Render(const St4Eff02User* dome, const KRMATRIX* world);
void St4Eff02Update(EffectRecord* dome);
void St4Eff02Draw(EffectRecord* dome);
void St4Eff02Kill(EffectRecord* dome);

// ---- the glowing ring ----
constexpr int ST4_RING_PAIRS = 33;
struct St4Eff03User {
    int32_t x, y;          // Fixed8
    int32_t inner, outer;  // Fixed8
    int32_t alpha;
    float depth;
    KRPRIMVERTEX* verts;   // 68 vertices (66 drawn)
    uint32_t innerColour, outerColour;  // 0xRRGGBB
};
// Inner radius size / 2, outer size, alpha 255, white inside and out.
EffectRecord* St4Eff03Create(int32_t size, float depth);
void St4Eff03Colour(EffectRecord* ring, int r1, int g1, int b1, int r2, int g2, int b2);
void St4Eff03Draw(EffectRecord* ring);
void St4Eff03Kill(EffectRecord* ring);

// The play-field camera's view made the current matrix (after world when given).
void St4EffViewCurrent(const KRMATRIX* world);
// The record's user area while it is active and still runs the given draw (an owner's pointer
// may outlive its record through a stage sweep); null otherwise.
template <class T>
inline T* St4EffLive(EffectRecord* rec, EffectFunc draw) {
    return rec && rec->draw == draw && EffectIsActive(rec) ? EffectUser<T>(rec) : nullptr;
}
