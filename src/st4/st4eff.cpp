// Stage 4's effects (st4eff.h).
#include "src/st4/st4eff.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

namespace {
// Draws three additive effects, a disc with a trail, a textured dome and a ring, each an effect
// record owning a vertex buffer on the heap. A creator installs the callbacks, allocates and sets
// defaults; from then on the owner changes the user fields, and the draw callback rebuilds the
// vertices from them every time. St4EffViewCurrent must load the current matrix before the strips
// go out, and each draw turns additive blending off again behind it. The kill callbacks free the
// buffers.
constexpr float kFixedToWorld = 3.90625e-7f;  // Fixed8 to world units (one pixel = 0.0001)
constexpr uint32_t kStrip = KRPD_TRISTRIP | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT;

// Alpha is masked, not clamped: 256 turns into 0 and -1 into 255, so callers must keep it in
// 0..255.
uint32_t Argb(int a, uint32_t rgb) { return uint32_t(a & 0xFF) << 24 | (rgb & 0xFFFFFFu); }
uint32_t Rgb(int r, int g, int b) { return uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF); }
void* Block(const char* module, size_t bytes, int line) {
    void* p = krMallocMalloc(module, bytes, line);
    if (p) std::memset(p, 0, bytes);
    return p;
}
void Free(void* p) {
    if (p) krMallocFree(p);
}
KRPRIMVERTEX Vertex(int32_t x, int32_t y, float z, uint32_t colour) {
    return {float(x) * kFixedToWorld, float(y) * kFixedToWorld, z, 0.0f, 0.0f, colour};
}
// A point at radius r and Angle16 a around (x, y).
KRPRIMVERTEX Around(int32_t x, int32_t y, int a, int32_t r, float z, uint32_t colour) {
    return {(float(x) + float(r) * krCos16(a)) * kFixedToWorld, (float(y) + float(r) * krSin16(a)) * kFixedToWorld,
            z, 0.0f, 0.0f, colour};
}
void Additive(bool on) { krDeviceBlendModeSet(on ? 1 : 0); }

// ---- the disc ----
void DiscFill(St4Eff01User* u, KRPRIMVERTEX* v, int first, int points, int step, float z) {
    // Writes two strips of 2 x points vertices each: a solid inner fan, with the centre repeated
    // in every pair, then a band fading from full alpha at inner to none at outer. v therefore
    // needs room for 4 x points vertices.
    const uint32_t full = Argb(u->alpha, u->colour), clear = Argb(0, u->colour);
    for (int i = 0; i < points; ++i) {
        const int a = first + i * step;
        v[2 * i] = Vertex(u->x, u->y, z, full);
        v[2 * i + 1] = Around(u->x, u->y, a, u->inner, z, full);
        v[2 * points + 2 * i] = Around(u->x, u->y, a, u->inner, z, full);
        v[2 * points + 2 * i + 1] = Around(u->x, u->y, a, u->outer, z, clear);
    }
}
}  // namespace

void St4EffViewCurrent(const KRMATRIX* world) {
    KRMATRIX view;
    // The result replaces the global krMatrixCurrent. With a null world the vertices must already
    // be in world units, as Vertex and Around make them; otherwise world is applied first and the
    // field view after it.
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    if (world) krMatrixMultiply(&krMatrixCurrent, world, &view);
    else krMatrixCurrent = view;
}

// ================= the disc with its trail =================

EffectRecord* St4Eff01Create(int32_t x, int32_t y, int32_t size) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    std::memset(r->user, 0, sizeof r->user);
    St4Eff01User* u = EffectUser<St4Eff01User>(r);
    // The callbacks go in before the allocations, so that when only one block is obtained, the
    // EffectKill below has a kill function that frees it.
    r->update = nullptr;
    r->draw = St4Eff01Draw;
    r->kill = St4Eff01Kill;
    u->history = static_cast<int32_t(*)[2]>(Block("st4eff01", sizeof(int32_t) * 2 * ST4_EFF01_HISTORY, 58));
    u->verts = static_cast<KRPRIMVERTEX*>(Block("st4eff01", sizeof(KRPRIMVERTEX) * ST4_EFF01_VERTS, 59));
    if (!u->history || !u->verts) {
        EffectKill(r);
        return nullptr;
    }
    u->x = x, u->y = y;
    u->inner = size / 2;
    u->outer = size;
    // A squared distance, about (size / 2) squared, which saves a square root in St4Eff01Move. For
    // 16 pixels, size is 4096 and step 4194304, or 2048 squared. The product is 32 bits wide,
    // which limits size to about 362 pixels.
    u->step = size * (size / 4);
    u->length = 1;
    u->alpha = 255;
    u->history[0][0] = x, u->history[0][1] = y;
    u->colour = 0xFFFFFF;
    return r;
}

void St4Eff01Colour(EffectRecord* disc, int red, int green, int blue) {
    if (disc) EffectUser<St4Eff01User>(disc)->colour = Rgb(red, green, blue);
}

void St4Eff01Move(EffectRecord* disc, int32_t x, int32_t y) {
    if (!disc) return;
    St4Eff01User* u = EffectUser<St4Eff01User>(disc);
    if (x == u->x && y == u->y) {
        // Each call without movement takes one point off the trail, so a resting disc draws its
        // tail in until it is round again.
        if (u->length > 0) --u->length;
        return;
    }
    // Measured from the newest trail point, not from the last position, so slow movement adds up
    // until a point is due. The squares need 64 bits: 480 pixels are 122880 in Fixed8.
    const int64_t dx = int64_t(x) - u->history[0][0], dy = int64_t(y) - u->history[0][1];
    if (dx * dx + dy * dy > int64_t(u->step)) {
        if (u->length < ST4_EFF01_TRAIL_MAX) ++u->length;
        std::memmove(u->history[1], u->history[0], sizeof(int32_t) * 2 * (ST4_EFF01_HISTORY - 1));
        // The point laid is the position being left, so this must come before x and y are
        // overwritten.
        u->history[0][0] = u->x, u->history[0][1] = u->y;
    }
    u->x = x, u->y = y;
}

void St4Eff01Draw(EffectRecord* disc) {
    St4Eff01User* u = EffectUser<St4Eff01User>(disc);
    if (!u->verts || !u->history) return;
    St4EffViewCurrent(nullptr);
    gPacketTexture = -1;
    Additive(true);
    constexpr float z = -1.52f;
    if (u->length <= 1) {
        DiscFill(u, u->verts, 0, 17, 4096, z);  // 17 points at 22.5 degrees: 68 vertices
        krPrimitiveDraw(u->verts, nullptr, 34, kStrip);
        krPrimitiveDraw(u->verts + 34, nullptr, 34, kStrip);
    } else {
        // The head: the half disc facing away from the history (9 points, 36 vertices); then
        // the tail, a strip through the trail points narrowing to nothing.
        const float fp[2] = {float(u->x), float(u->y)}, fh[2] = {float(u->history[0][0]), float(u->history[0][1])};
        // One angle serves the head and the whole tail. The half disc spans facing - 0x4000 to
        // facing + 0x4000, the same two directions in which the tail's edges are set out, so the
        // two join along one line.
        const int facing = PointAngle(fp, fh);
        DiscFill(u, u->verts, facing - 0x4000, 9, 4096, z);
        krPrimitiveDraw(u->verts, nullptr, 18, kStrip);
        krPrimitiveDraw(u->verts + 18, nullptr, 18, kStrip);
        KRPRIMVERTEX* t = u->verts + 36;
        const int n = u->length;
        int k = 0;
        // j = -1 is the disc's own centre, followed by the trail from newest to oldest. Width and
        // alpha fall evenly to zero: with n = 3 they are 3/4, 2/4, 1/4 and 0 of the full value.
        // The test on k keeps the strip inside what the head's 36 vertices leave of the buffer.
        for (int j = -1; j < n && k + 2 <= ST4_EFF01_VERTS - 36; ++j) {
            const int32_t px = j < 0 ? u->x : u->history[j][0], py = j < 0 ? u->y : u->history[j][1];
            const int32_t w = u->outer * (n - 1 - j) / (n + 1);
            const int alpha = u->alpha * (n - 1 - j) / (n + 1);
            t[k++] = Around(px, py, facing + 0x4000, w, z, Argb(alpha, u->colour));
            t[k++] = Around(px, py, facing - 0x4000, w, z, Argb(alpha, u->colour));
        }
        krPrimitiveDraw(t, nullptr, k, kStrip);
    }
    Additive(false);
}

void St4Eff01Kill(EffectRecord* disc) {
    St4Eff01User* u = EffectUser<St4Eff01User>(disc);
    Free(u->history);
    Free(u->verts);
    // Cleared so that a later draw returns early and a second kill frees nothing.
    u->history = nullptr;
    u->verts = nullptr;
}

// ================= the lightning dome =================

EffectRecord* St4Eff02Create(float outer, float inner, float height, KRTEXTURE* texture) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    St4Eff02User* u = EffectUser<St4Eff02User>(r);
    std::memset(u, 0, sizeof *u);
    r->update = St4Eff02Update;
    r->draw = St4Eff02Draw;
    r->kill = St4Eff02Kill;
    u->outer = outer, u->inner = inner, u->height = height;
    u->pos[3] = 1.0f;
    // Borrowed: St4Eff02Kill frees the vertices but leaves the texture to its owner.
    u->texture = texture;
    u->verts = static_cast<KRPRIMVERTEX*>(krMallocMalloc("st4eff02", ST4_DOME_VERTS * sizeof(KRPRIMVERTEX), 47));
    if (!u->verts) {
        EffectKill(r);
        return nullptr;
    }
    return r;
}

void St4Eff02Build(St4Eff02User* u, uint32_t colour, const St4DomeUV& uv) {
    if (!u->verts) return;
    for (int k = 0; k < ST4_DOME_RINGS; ++k) {
        // Strip k runs from radius ra and height ha to rb and hb. Those end values equal the start
        // values of strip k + 1, so neighbouring strips meet without a gap. The radius changes
        // evenly from outer to inner while the height follows the sine table, which gives the
        // curve.
        const float ra = u->outer + (u->inner - u->outer) * float(k) / ST4_DOME_RINGS;
        const float rb = u->outer + (u->inner - u->outer) * float(k + 1) / ST4_DOME_RINGS;
        const float ha = float(GameSineTable[(16 * k) & 511]) * u->height / 256.0f;
        const float hb = float(GameSineTable[(16 * k + 16) & 511]) * u->height / 256.0f;
        for (int i = 0; i < ST4_DOME_POINTS; ++i) {
            const int a = i * 2048;
            const float c = krCos16(a), s = krSin16(a), uu = uv.u0 + uv.du * float(i);
            const float va = uv.v0 + uv.dvRing * float(k) + uv.dvPoint * float(i);
            KRPRIMVERTEX* v = u->verts + k * ST4_DOME_STRIP + 2 * i;
            v[0] = {c * ra, s * ra, ha, uu, va, colour};
            v[1] = {c * rb, s * rb, hb, uu, va + uv.dvRing, colour};
        }
    }
}

void St4Eff02Render(const St4Eff02User* u, const KRMATRIX* world) {
    // Draws what St4Eff02Build last wrote. The buffer is not zeroed when allocated, so a build has
    // to come first.
    if (!u->verts) return;
    St4EffViewCurrent(world);
    krDeviceBlendModeSet(1);
    krDeviceRenderStateSet(201, 1);
    gPacketTexture = u->texture ? u->texture->device : -1;
    for (int k = 0; k < ST4_DOME_RINGS; ++k)
        krPrimitiveDraw(u->verts + k * ST4_DOME_STRIP, nullptr, ST4_DOME_STRIP, kStrip | KRPD_TEXTURED);
    krDeviceBlendModeSet(0);
}

void St4Eff02Update(EffectRecord* r) { ++EffectUser<St4Eff02User>(r)->frame; }

void St4Eff02Draw(EffectRecord* r) {
    St4Eff02User* u = EffectUser<St4Eff02User>(r);
    // The animation cell (frame AND 7): a quarter of the picture wide, half of it high.
    const int cell = u->frame & 7;
    // The low two bits of cell pick the column and the third bit the row: cell 6 starts at 2 x
    // 0.25 = 0.5 across and 0.5 down.
    St4Eff02Build(u, 0xFFFFFFFFu, {float(cell & 3) * 0.25f, 0.25f / 32.0f, float((cell & 4) / 4) * 0.5f, 0.0f,
                                   1.0f / 64.0f});
    KRMATRIX m;
    krMatrixIdentity(&m);
    krMatrixRotateX16(&m, u->angle[0]);
    krMatrixRotateY16(&m, u->angle[1]);
    krMatrixRotateZ16(&m, u->angle[2]);
    // Written after the rotations, so that they turn the dome about its own origin and leave its
    // position alone.
    m.m[3][0] = u->pos[0], m.m[3][1] = u->pos[1], m.m[3][2] = u->pos[2];
    St4Eff02Render(u, &m);
}

void St4Eff02Kill(EffectRecord* r) {
    St4Eff02User* u = EffectUser<St4Eff02User>(r);
    Free(u->verts);
    u->verts = nullptr;
}

// ================= the glowing ring =================

EffectRecord* St4Eff03Create(int32_t size, float depth) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    std::memset(r->user, 0, sizeof r->user);
    St4Eff03User* u = EffectUser<St4Eff03User>(r);
    r->update = nullptr;
    r->draw = St4Eff03Draw;
    r->kill = St4Eff03Kill;
    // St4Eff03Draw writes two vertices a pair, so ST4_RING_PAIRS must not exceed 34.
    u->verts = static_cast<KRPRIMVERTEX*>(Block("st4eff03", sizeof(KRPRIMVERTEX) * 68, 49));
    if (!u->verts) {
        EffectKill(r);
        return nullptr;
    }
    u->inner = size / 2;
    u->outer = size;
    u->depth = depth;
    u->alpha = 255;
    u->innerColour = u->outerColour = 0xFFFFFF;
    return r;
}

void St4Eff03Colour(EffectRecord* ring, int r1, int g1, int b1, int r2, int g2, int b2) {
    if (!ring) return;
    St4Eff03User* u = EffectUser<St4Eff03User>(ring);
    u->innerColour = Rgb(r1, g1, b1);
    u->outerColour = Rgb(r2, g2, b2);
}

void St4Eff03Draw(EffectRecord* ring) {
    St4Eff03User* u = EffectUser<St4Eff03User>(ring);
    // The alpha test also keeps a negative value from reaching Argb, where it would wrap round to
    // a bright one.
    if (!u->verts || u->alpha <= 0) return;
    for (int i = 0; i < ST4_RING_PAIRS; ++i) {
        u->verts[2 * i] = Around(u->x, u->y, i * 2048, u->inner, u->depth, Argb(u->alpha, u->innerColour));
        // Alpha 0 at the outer edge lets the glow fade out while its colour blends from
        // innerColour to outerColour.
        u->verts[2 * i + 1] = Around(u->x, u->y, i * 2048, u->outer, u->depth, Argb(0, u->outerColour));
    }
    St4EffViewCurrent(nullptr);
    gPacketTexture = -1;
    Additive(true);
    krPrimitiveDraw(u->verts, nullptr, 2 * ST4_RING_PAIRS, kStrip);
    Additive(false);
}

void St4Eff03Kill(EffectRecord* ring) {
    St4Eff03User* u = EffectUser<St4Eff03User>(ring);
    Free(u->verts);
    u->verts = nullptr;
}
