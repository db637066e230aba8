// Afterimage trails: fading ribbons between pairs of points of a moving model over its last
// frames. The owner keeps a TrailBlock, creates its buffer with TrailCreate, fills slot 0 (each
// node's point in its node's frame), the colours, the node matrix pointers and the pair list,
// then installs TrailRecord as the per-frame update and TrailDraw or TrailDrawShrink as the
// draw of a primitive object whose user word points at the record.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"

struct TrailPoint {
    float x, y, z;
    uint32_t spare;
};
constexpr int TRAIL_RING = 64;  // slots 1..64 of projected points; slot 0 the node points

struct TrailBlock {
    void* buffer;            // one zeroed handle-heap block, or null
    uint32_t* colours;       // n colours, red in the low byte
    const KRMATRIX** matrices;  // n node matrices
    int32_t* pairs;          // pairs of node indices
    int32_t pairCount;       // entries of the pair list (two per ribbon)
    int32_t nodes;
    int32_t head;            // 0..63
    int32_t filled;
    int32_t maxFrames;       // 16
    int32_t spare;
    float depth;             // the z of the drawn vertices
};
// The point of node i in frame slot s (0..64).
inline TrailPoint* TrailPointAt(TrailBlock* t, int slot, int i) {
    return static_cast<TrailPoint*>(t->buffer) + slot * t->nodes + i;
}

// Resets head and counts; n <= 0 clears the record (no buffer); else allocates and zeroes the
// buffer (engine handle heap, no handle, from the bottom) and sets the arrays and maximum 16.
// Whatever the record held is overwritten: the owner gives a previous buffer back (TrailFree).
void TrailCreate(TrailBlock* trail, int nodes, int pairCount);
// Gives the buffer back and clears the record.
void TrailFree(TrailBlock* trail);
// The update callback (user word = the trail block): projects every node's point into the next ring slot.
void TrailRecord(KROBJECT* obj, void* arg);
void TrailRecordUpdate(TrailBlock* trail);
// Draws one strip per pair over the filled frames, colours x (filled - j) / 32.
void TrailDraw(KROBJECT* obj, TrailBlock* trail);
// The same, every vertex pulled toward node 0 of its frame and the colour scaled.
void TrailDrawShrink(KROBJECT* obj, TrailBlock* trail);
