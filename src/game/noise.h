// A deterministic 2D gradient noise with a fractal sum, and the electric bolts drawn with it: a
// bolt is a polyline between two points whose nodes are pushed sideways by fractal noise, drawn
// as textured strips with end caps. The tables come from a generator of their own (not krRand)
// reset to a fixed seed at every stage start, so every play and replay shows the same bolts.
// Main game thread only; the node array is scratch space shared by all bolts.
#pragma once
#include <cstdint>

struct BoltBlock {
    float start[3];
    uint32_t spare0;
    float end[3];
    uint32_t spare1;
    float amplitude;  // noise displacement scale
    float h;          // fractal increment
    float octaves;
    float step;       // noise x step per node
    uint32_t spare2[8];
    float width;      // node width in 1/256 units
    uint32_t spare3[4];
    float noiseY;     // the second noise coordinate; advanced to make the bolt flicker
    uint32_t flags;   // bit 0 taper the first 4 nodes, bit 1 the last 4
    int32_t nodes;    // nodes of the bolt minus 1 (the index of its last node)
};

struct BoltNode {
    float x, y, z;
    int16_t prev;   // index - 1 within the chain
    int16_t link;   // 0 continues, -1 ends the chain, > 0 names another node
    int16_t width;  // 1/256 units
    int16_t spare;
};

// The node array holds BOLT_NODE_MAX + 1 nodes, so a bolt's last node index may be
// BOLT_NODE_MAX; a larger node count is clamped to it.
constexpr int BOLT_NODE_MAX = 256;
extern BoltNode BoltNodes[BOLT_NODE_MAX + 1];

// Noise tables: values, gradients and permutation, each repeated to 514 entries.
extern float NoiseValue[514];
extern float NoiseGradient[514][2];
extern int NoisePerm[514];
extern uint32_t NoiseSeed;
extern int NoiseBuilt;

void NoiseReset();
void NoiseInit();
float Noise2D(float x, float y);
float NoiseFractal(float x, float y, float h, float lacunarity, float octaves);

// Writes count + 1 nodes from first; nothing when the ends are within 0.1 in x-y.
void BoltBuild(BoltBlock* bolt, int first, int count);
// Draws the chains starting at node `first` (at most 32 strips); alpha in all four colour bytes.
void BoltDraw(int first, int alpha);
// Builds the bolt (width 1280, step 0.1) and draws it cut at node (fraction x nodes) / 256.
void BoltBuildDraw(BoltBlock* bolt, int fraction, int alpha);
// Builds and draws a bolt along a noisy arc (angles a and b in radians).
void BoltArcDraw(float a, float b, BoltBlock* bolt, int alpha);
