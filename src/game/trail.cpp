/*
 * Records the screen positions of a model's nodes over recent frames and draws them as strips
 * between pairs of nodes. Everything variable sits in one buffer, so TrailCreate has to run before
 * the owner fills in the node points, colours, matrices and pairs. Each update projects slot 0
 * into the ring slot after head and then advances head; drawing walks backwards from the newest
 * slot over the filled frames.
 */
#include "src/game/trail.h"

#include <cstring>

#include "src/korun/krcamera.h"
#include "src/korun/krmem.h"
#include "src/korun/krscene.h"
#include "src/korun/vecmat.h"

#include "src/korun/krdeterm.h"

namespace {
// The buffer's layout: the point frames, the colours, the matrix pointers (aligned to 8) and
// the pair list; TrailCreate places the arrays at these same offsets.
size_t MatricesAt(int n) {
    const size_t at = size_t(TRAIL_RING + 1) * size_t(n) * sizeof(TrailPoint) + size_t(n) * sizeof(uint32_t);
    // Rounds up so the pointers are aligned: three nodes take 3120 bytes of points and 12 of
    // colours, and 3132 becomes 3136.
    return (at + 7) & ~size_t(7);
}
size_t BufferBytes(int n, int pairs) {
    return MatricesAt(n) + size_t(n) * sizeof(KRMATRIX*) + size_t(pairs) * sizeof(int32_t);
}
uint32_t Argb(uint32_t rgba, int num, int den, bool alphaToo) {
    uint32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = (rgba >> (8 * i)) & 0xFF;
    for (int i = 0; i < (alphaToo ? 4 : 3); ++i) c[i] = uint32_t(int(c[i]) * num / den);
    // The clamp matters when num exceeds den, as an overflowing channel would spill into its
    // neighbour. Unscaled, 0x80402010 comes out as 0x80102040.
    for (auto& v : c) v = v > 255 ? 255 : v;
    return c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
}
// A single recorded frame gives a strip no length, so at least two are needed.
bool Drawable(const TrailBlock* t) { return t && t->buffer && t->nodes > 0 && t->filled >= 2; }
// Slot of the frame j steps back, with j = 0 the newest. Head 3 gives slot 3 and head 0 gives slot
// 64; the second modulo is needed because -1 % 64 stays negative.
int Frame(const TrailBlock* t, int j) { return ((t->head - j - 1) % TRAIL_RING + TRAIL_RING) % TRAIL_RING + 1; }

void Strips(TrailBlock* t, bool shrink) {
    // Room for two vertices in each of 64 frames, so maxFrames must not be raised above 64.
    static KRPRIMVERTEX v[2 * 64];
    for (int p = 0; p + 1 < t->pairCount; p += 2) {
        const int a = t->pairs[p], b = t->pairs[p + 1];
        if (a < 0 || a >= t->nodes || b < 0 || b >= t->nodes) continue;
        int nv = 0;
        for (int j = 0; j < t->filled; ++j) {
            const int k = Frame(t, j);
            const TrailPoint* pa = TrailPointAt(t, k, a);
            const TrailPoint* pb = TrailPointAt(t, k, b);
            float ax = pa->x, ay = pa->y, bx = pb->x, by = pb->y;
            uint32_t ca, cb;
            if (shrink) {
                // With 16 frames m runs 0, 8, 16, 24 and then 12 down to 1. The ribbon therefore
                // starts black at half width, swells to 0.875 at the fourth frame, and tapers to
                // about half width again.
                const int m = j <= 3 ? 8 * j : t->filled - j;
                const float s = float(m + 32) / 64.0f;
                const TrailPoint* p0 = TrailPointAt(t, k, 0);
                ax = p0->x + s * (ax - p0->x);
                ay = p0->y + s * (ay - p0->y);
                bx = p0->x + s * (bx - p0->x);
                by = p0->y + s * (by - p0->y);
                ca = Argb(t->colours[a], m, 64, false);
                cb = Argb(t->colours[b], m, 64, false);
            } else {
                // With 16 frames filled the newest gets 16/32 of its colour and alpha, the oldest
                // 1/32.
                ca = Argb(t->colours[a], t->filled - j, 32, true);
                cb = Argb(t->colours[b], t->filled - j, 32, true);
            }
            v[nv++] = {ax, ay, t->depth, 0, 0, ca};
            v[nv++] = {bx, by, t->depth, 0, 0, cb};
        }
        krPrimitiveDraw(v, nullptr, nv, 131);
    }
}
}  // namespace

void TrailFree(TrailBlock* t) {
    if (t->buffer) krMemFree(t->buffer);
    // With the buffer pointer null, later record and draw calls return without doing anything.
    std::memset(t, 0, sizeof *t);
}

void TrailCreate(TrailBlock* t, int n, int pairCount) {
    t->buffer = nullptr;
    t->head = 0;
    t->filled = 0;
    t->spare = 0;
    if (n <= 0) {
        std::memset(t, 0, sizeof *t);
        return;
    }
    if (pairCount < 0) pairCount = 0;
    const size_t bytes = BufferBytes(n, pairCount);
    void* b = kr_mem_alloc(krMemHeap, nullptr, bytes, 0);
    if (!b) {
        std::memset(t, 0, sizeof *t);
        return;
    }
    // Zeroed node points, matrices and pairs are placeholders for the owner to fill. The depth is
    // not set here, so the owner supplies that as well.
    std::memset(b, 0, bytes);
    auto* base = static_cast<uint8_t*>(b);
    t->buffer = b;
    t->colours = reinterpret_cast<uint32_t*>(base + size_t(TRAIL_RING + 1) * size_t(n) * sizeof(TrailPoint));
    t->matrices = reinterpret_cast<const KRMATRIX**>(base + MatricesAt(n));
    t->pairs = reinterpret_cast<int32_t*>(base + MatricesAt(n) + size_t(n) * sizeof(KRMATRIX*));
    t->pairCount = pairCount;
    t->nodes = n;
    t->maxFrames = 16;
}

void TrailRecordUpdate(TrailBlock* t) {
    if (!t || !t->buffer) return;
    KRMATRIX view, m;
    krMatrixIdentity(&view);
    krCameraViewGet(nullptr, &view);
    const float f = krCameraFocal;
    const KRMATRIX* last = nullptr;
    krMatrixIdentity(&m);
    for (int i = 0; i < t->nodes; ++i) {
        const KRMATRIX* nm = t->matrices[i];
        // The product is reused while the matrix pointer stays the same, so nodes sharing a matrix
        // are cheapest when listed together.
        if (nm != last) {
            if (nm) krMatrixMultiply(&m, nm, &view);
            else m = view;
            last = nm;
        }
        const TrailPoint* s = TrailPointAt(t, 0, i);
        KRVECTOR in{s->x, s->y, s->z}, p;
        krPointTransform(&m, &in, &p);
        TrailPoint* out = TrailPointAt(t, t->head + 1, i);
        // Visible points have negative z, and the test also keeps zero out of the division. With f
        // = 500, the point (1, 1, -2) lands 250 right of the centre and 250 above it.
        if (p.z < 0.0f) {
            out->x = -f * p.x / p.z + krPrimCentreX;
            out->y = krPrimCentreY + f * p.y / p.z;
        }
        out->z = p.z;
    }
    if (t->filled < t->maxFrames) ++t->filled;
    // Advanced after all nodes are written, so head names a complete frame. From head 63 the
    // points go to slot 64 and head returns to 0.
    t->head = (t->head + 1) % TRAIL_RING;
}

void TrailRecord(KROBJECT*, void* arg) { TrailRecordUpdate(static_cast<TrailBlock*>(arg)); }

void TrailDraw(KROBJECT*, TrailBlock* t) {
    if (Drawable(t)) Strips(t, false);
}
void TrailDrawShrink(KROBJECT*, TrailBlock* t) {
    if (Drawable(t)) Strips(t, true);
}
