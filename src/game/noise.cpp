/*
 * Turns seeded gradient noise into jagged polylines and draws them as textured strips.
 * NoiseFractal sums octaves of Noise2D, which fills the tables through NoiseInit on first use;
 * NoiseReset restores the seed, so the next use builds the same tables again. BoltBuild and
 * BoltArcDraw write node positions, widths and links to BoltNodes, and BoltDraw follows those
 * links. BoltBuildDraw and BoltArcDraw both write from node 0, so a bolt has to be drawn before
 * the next one is built.
 */
#include "src/game/noise.h"

#include <cmath>
#include <cstring>

#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

BoltNode BoltNodes[BOLT_NODE_MAX + 1];
float NoiseValue[514];
float NoiseGradient[514][2];
int NoisePerm[514];
uint32_t NoiseSeed = 0x55AA55F0u;
int NoiseBuilt = 0;

namespace {
// Equal to the initial value of NoiseSeed, so tables built before the first reset match those
// built after one.
constexpr uint32_t kSeed = 0x55AA55F0u;
constexpr int kMaxOctaves = 64;
float sWeights[kMaxOctaves + 1];
float sWeightsH = 0.0f;
bool sWeightsSet = false;

// The tables' own generator: state x 1566083941 + 1; a value in [-1, 1) in 1/256 steps.
float NextValue() {
    NoiseSeed = NoiseSeed * 1566083941u + 1u;
    return float(int((NoiseSeed & 0xFFFF) * 512 / 65536) - 256) / 256.0f;
}
inline float Fade(float t) { return t * t * (3.0f - 2.0f * t); }
inline float Lerp(float t, float a, float b) { return a + t * (b - a); }
inline float Dot(int g, float x, float y) { return NoiseGradient[g][0] * x + NoiseGradient[g][1] * y; }
inline int ClampNodes(int n) { return n < 0 ? 0 : (n > BOLT_NODE_MAX ? BOLT_NODE_MAX : n); }

// Scales the offset o down towards the ends. For a bolt at node 0 with bit 0 set, i = 0, 1, 2, 3
// keep 0, 1/4, 1/2 and 3/4 of it, so the first node sits exactly on the start point. Bit 1 mirrors
// this with n - i. The start test wins where both ranges overlap.
float Taper(const BoltBlock* b, float o, int m, int i, int n) {
    if ((b->flags & 1) && m < 4) return o * float(i) / 4.0f;
    if ((b->flags & 2) && i > n - 4) return o * float(n - i) / 4.0f;
    return o;
}
}  // namespace

void NoiseReset() {
    std::memset(NoiseValue, 0, sizeof NoiseValue);
    std::memset(NoiseGradient, 0, sizeof NoiseGradient);
    std::memset(NoisePerm, 0, sizeof NoisePerm);
    NoiseBuilt = 0;
    NoiseSeed = kSeed;
}

// Continues from the current NoiseSeed, so a second call without NoiseReset gives different
// tables. The order of the draws is part of the result: three per entry, then one per swap.
void NoiseInit() {
    for (int i = 0; i < 256; ++i) {
        const float p = NextValue(), q = NextValue(), r = NextValue();
        NoiseValue[i] = p;
        const float len = std::sqrt(q * q + r * r);
        // A zero draw pair leaves a zero gradient rather than dividing by zero.
        NoiseGradient[i][0] = len > 0.0f ? q / len : 0.0f;
        NoiseGradient[i][1] = len > 0.0f ? r / len : 0.0f;
        NoisePerm[i] = i;
    }
    // Swaps only exchange entries, so each index 0..255 stays in the table exactly once.
    for (int i = 255; i >= 1; --i) {
        NoiseSeed = NoiseSeed * 1566083941u + 1u;
        const int j = int((NoiseSeed & 0xFFFF) * 256 / 65536);
        const int t = NoisePerm[i];
        NoisePerm[i] = NoisePerm[j];
        NoisePerm[j] = t;
    }
    // The copies spare Noise2D a wrap: ix + 1 reaches 256, and a permutation value plus iy + 1
    // reaches 255 + 255 + 1 = 511.
    for (int k = 0; k < 258; ++k) {
        NoiseValue[256 + k] = NoiseValue[k];
        NoiseGradient[256 + k][0] = NoiseGradient[k][0];
        NoiseGradient[256 + k][1] = NoiseGradient[k][1];
        NoisePerm[256 + k] = NoisePerm[k];
    }
    NoiseBuilt = 1;
}

float Noise2D(float x, float y) {
    if (!NoiseBuilt) NoiseInit();
    // The bias makes int() round down for inputs above -4096, and as a multiple of 256 it leaves
    // the lattice cell unchanged. For x = -0.25, X is 4095.75, so ix = 255 and fx = 0.75.
    const float X = x + 4096.0f, Y = y + 4096.0f;
    const int tx = int(X), ty = int(Y);
    const int ix = tx & 0xFF, iy = ty & 0xFF;
    const float fx = X - float(tx), fy = Y - float(ty);
    const int g00 = NoisePerm[NoisePerm[ix] + iy], g10 = NoisePerm[NoisePerm[ix + 1] + iy];
    const int g01 = NoisePerm[NoisePerm[ix] + iy + 1], g11 = NoisePerm[NoisePerm[ix + 1] + iy + 1];
    const float sx = Fade(fx), sy = Fade(fy);
    // Each corner adds its gradient times the offset from that corner, so the noise is 0 at whole
    // x and y.
    const float a = Lerp(sx, Dot(g00, fx, fy), Dot(g10, fx - 1, fy));
    const float b = Lerp(sx, Dot(g01, fx, fy - 1), Dot(g11, fx - 1, fy - 1));
    return Lerp(sy, a, b);
}

float NoiseFractal(float x, float y, float h, float lacunarity, float octaves) {
    // Keeps the loops below inside sWeights.
    if (octaves > float(kMaxOctaves)) octaves = float(kMaxOctaves);
    if (!sWeightsSet || h != sWeightsH) {
        float f = 1.0f;
        for (int i = 0; float(i) < octaves; ++i) {
            // Octave i weighs lacunarity^(-h * i): with lacunarity 2 and h 0.5 the weights run 1,
            // 0.707, 0.5.
            sWeights[i] = std::pow(f, -h);
            f *= lacunarity;
        }
        sWeightsH = h;
        sWeightsSet = true;
    }
    float sum = 0.0f;
    int i = 0;
    for (; float(i) < octaves; ++i) {
        sum += Noise2D(x, y) * sWeights[i];
        x *= lacunarity;
        y *= lacunarity;
    }
    const float r = octaves - float(int(octaves));
    if (r > 0.0f && i <= kMaxOctaves) sum += r * Noise2D(x, y) * sWeights[i < kMaxOctaves ? i : kMaxOctaves];
    return sum;
}

void BoltBuild(BoltBlock* b, int a, int n) {
    const float dx = b->end[0] - b->start[0], dy = b->end[1] - b->start[1], dz = b->end[2] - b->start[2];
    // Only the x-y length counts, since it is the divisor below; ends that differ in z alone build
    // nothing.
    if (dx * dx + dy * dy <= 0.01f) return;
    if (a < 0) a = 0;
    // Nodes a to a + n are written, so a + n may be 256 at most: a = 200 with n = 100 becomes n =
    // 56, and the bolt still reaches its end point with fewer nodes.
    if (a + n > BOLT_NODE_MAX) n = BOLT_NODE_MAX - a;
    if (n < 1) return;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Unit vector across the bolt in x-y. The noise pushes nodes along it only, while z runs
    // straight from start to end.
    const float px = -dy / len, py = dx / len;
    for (int i = 0; i <= n; ++i) {
        const int m = a + i;
        // Sampled by array index m, not i: node 10 at step 0.1 reads noise x 1.05.
        float o = NoiseFractal(float(m) * b->step + 0.05f, b->noiseY, b->h, 2.0f, b->octaves) * b->amplitude;
        o = Taper(b, o, m, i, n);
        const float t = float(i) / float(n);
        BoltNode& node = BoltNodes[m];
        node.x = b->start[0] + dx * t + px * o;
        node.y = b->start[1] + dy * t + py * o;
        node.z = b->start[2] + dz * t;
        node.prev = int16_t(m - 1);
        node.link = 0;
        node.width = int16_t(int(b->width));
    }
    BoltNodes[a + n].link = -1;
}

void BoltBuildDraw(BoltBlock* b, int fraction, int alpha) {
    const int n = ClampNodes(b->nodes);
    // A fraction of 256 draws the whole bolt; 128 with 20 nodes cuts at node 10.
    const int cut = fraction * n / 256;
    if (cut <= 1) return;
    b->width = 1280.0f;
    b->step = 0.1f;
    BoltBuild(b, 0, n);
    // Only the link changes, so a bolt drawn with a growing fraction lengthens without changing
    // shape.
    if (cut < n) BoltNodes[cut].link = -1;
    BoltDraw(0, alpha);
}

void BoltArcDraw(float a, float bAngle, BoltBlock* b, int alpha) {
    const float R = b->end[0] - b->start[0];
    b->width = R * 8.533334f;
    b->step = 0.1f;
    const int n = ClampNodes(b->nodes);
    if (n < 1) return;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(bAngle), sb = std::sin(bAngle);
    for (int i = 0; i <= n; ++i) {
        float o = NoiseFractal(float(i) * 0.1f + 0.05f, b->noiseY, b->h, 2.0f, b->octaves) * b->amplitude;
        o = Taper(b, o, i, i, n);
        // Runs from 1384 at i = 0 to 31384 at i = n, through 16384 halfway.
        const int phi = ((30000 * i / n - 31384) & 0xFFFF) - 0x8000;
        // The arc's height scales with sin a and the noise with cos a: a = 0 gives a noisy
        // straight line, a quarter turn a full arc without noise. The result is then turned by
        // bAngle about the start point.
        const float v = R * krCos16(phi), w = o * ca - sa * R * krSin16(phi);
        BoltNode& node = BoltNodes[i];
        node.x = b->start[0] + cb * v - sb * w;
        node.y = b->start[1] + cb * w + sb * v;
        node.z = b->start[2];
        node.prev = int16_t(i - 1);
        node.link = 0;
        node.width = int16_t(int(b->width * (krSin16(phi) + 0.5f)));
    }
    BoltNodes[n].link = -1;
    BoltDraw(0, alpha);
}

void BoltDraw(int first, int alpha) {
    const uint32_t a = uint32_t(alpha & 0xFF), c = a << 24 | a << 16 | a << 8 | a;
    // Two vertices for each of up to 257 nodes plus two for each cap: 518.
    static KRPRIMVERTEX v[2 * (BOLT_NODE_MAX + 3)];
    int start = first, strips = 0;
    // The strip limit also ends a walk whose links lead back to an earlier node.
    while (start >= 0 && start <= BOLT_NODE_MAX && strips < 32) {
        const BoltNode& s = BoltNodes[start];
        if (s.prev < 0 && s.link < 0) {  // a lone node: a square
            const float h = float(s.width) / 256.0f;
            KRPRIMVERTEX q[4] = {{s.x - h, s.y - h, s.z, 0, 0, c}, {s.x + h, s.y - h, s.z, 1, 0, c},
                                 {s.x - h, s.y + h, s.z, 0, 1, c}, {s.x + h, s.y + h, s.z, 1, 1, c}};
            krPrimitiveDraw(q, nullptr, 4, 0x8D);
            return;
        }
        // The chain's nodes: link 0 continues with the next node, a positive link jumps.
        int chain[BOLT_NODE_MAX + 1];
        int count = 0, i = start, next = -1;
        while (i >= 0 && i <= BOLT_NODE_MAX && count <= BOLT_NODE_MAX) {
            chain[count++] = i;
            const int link = BoltNodes[i].link;
            if (link < 0) break;
            if (link > 0) {  // a branch: the next strip starts there
                next = link;
                break;
            }
            ++i;
        }
        if (count >= 2) {
            int nv = 0;
            auto dir = [&](int k, float* dx, float* dy) {
                const BoltNode& p = BoltNodes[chain[k]];
                const BoltNode& q = BoltNodes[chain[k + 1]];
                float x = q.x - p.x, y = q.y - p.y, l = std::sqrt(x * x + y * y);
                if (l <= 0.0f) l = 1.0f;
                *dx = x / l;
                *dy = y / l;
            };
            for (int k = 0; k < count; ++k) {
                const BoltNode& n = BoltNodes[chain[k]];
                float ax, ay, bx, by;
                dir(k == 0 ? 0 : k - 1, &ax, &ay);
                dir(k == count - 1 ? count - 2 : k, &bx, &by);
                float tx = ax + bx, ty = ay + by, tl = std::sqrt(tx * tx + ty * ty);
                // The line doubles back here, so the two directions cancel and leave no bisector;
                // the outgoing direction stands in.
                if (tl <= 0.0001f) tx = bx, ty = by, tl = 1.0f;
                tx /= tl;
                ty /= tl;
                // Across the bisector, scaled so the strip keeps its width.
                float cosHalf = tx * bx + ty * by;
                // Limits the widening at sharp bends to four times; a right-angle bend has cosHalf
                // 0.707 and widens 1.41 times.
                if (cosHalf < 0.25f) cosHalf = 0.25f;
                const float h = float(n.width) / 256.0f / cosHalf;
                const float nx = -ty * h, ny = tx * h;
                if (k == 0) {  // the start cap
                    const float hx = -bx * h / 2, hy = -by * h / 2;
                    v[nv++] = {n.x + hx + nx, n.y + hy + ny, n.z, 0.0f, 0.5f, c};
                    v[nv++] = {n.x + hx - nx, n.y + hy - ny, n.z, 0.0f, 0.0f, c};
                }
                // The body keeps u at 0.5, so the texture's middle column is stretched along the
                // bolt and the caps take the halves on either side.
                v[nv++] = {n.x + nx, n.y + ny, n.z, 0.5f, 0.5f, c};
                v[nv++] = {n.x - nx, n.y - ny, n.z, 0.5f, 0.0f, c};
                if (k == count - 1) {  // the end cap
                    const float hx = ax * h / 2, hy = ay * h / 2;
                    v[nv++] = {n.x + hx + nx, n.y + hy + ny, n.z, 1.0f, 0.5f, c};
                    v[nv++] = {n.x + hx - nx, n.y + hy - ny, n.z, 1.0f, 0.0f, c};
                }
            }
            krPrimitiveDraw(v, nullptr, nv, 0x8D);
        }
        ++strips;
        start = next;
    }
}
