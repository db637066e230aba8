// The builder's software renderer (see modelpaint.h).
#include "tools/mkmedia/modelpaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace mkmedia::paint {
namespace {

// Paints chunk models into a canvas without graphics hardware. Canvas::Model finds the model tree
// in a file, TreeRead walks its nodes, and ModelRead turns their strips into triangles, which are
// then centred, turned, shaded and filled without perspective. The canvas keeps a colour, a depth
// and a model number per pixel, shared by all the drawing calls. Backdrop overwrites every colour,
// so it goes first, then Stars, then the models from back to front. Picture outlines the models
// and averages the oversized canvas down to the final image.
constexpr int kScale = 2;  // canvas pixels per picture pixel, each way

struct V {
    float x, y, z;
};
V Add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V Sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V Mul(V a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Unit(V a) {
    const float l = std::sqrt(Dot(a, a));
    // A zero vector has no direction; +z is returned instead of dividing by zero.
    return l > 0 ? Mul(a, 1.0f / l) : V{0, 0, 1};
}

// A 3 x 4 affine matrix: rows of the linear part, then the translation.
struct M {
    float m[3][3];
    V t;
    V Apply(V p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    // Apply without the translation, for directions such as normals, which must not move with the
    // node.
    V Turn(V p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
};
M Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}; }
// The result applied to p equals a.Apply(b.Apply(p)). That is why b's translation goes through the
// whole of a, its own translation included.
M Compose(const M& a, const M& b) {  // a after b
    M r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = a.Apply(b.t);
    return r;
}
// Normalising first lets slightly off input still give a pure rotation; all zeros give the
// identity. Example: (0, 0, 0.7071, 0.7071) turns +x into +y, a quarter turn about z.
M Quaternion(float x, float y, float z, float w) {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0) x /= n, y /= n, z /= n, w /= n;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}},
            {0, 0, 0}};
}
// i and j are the two other axes in cyclic order, and a positive angle turns i towards j: for axis
// 2 and 90 degrees, x goes to y.
M Axis(int axis, float degrees) {
    const float a = degrees * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    M r = Identity();
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[i][i] = c, r.m[i][j] = -s, r.m[j][i] = s, r.m[j][j] = c;
    return r;
}

// The little-endian reader over a chunk's data; out-of-range reads give 0 and mark it bad.
struct Reader {
    const uint8_t* p;
    uint32_t size;
    bool bad = false;
    uint32_t U32(uint32_t at) {
        // The second test catches wrap-around: at = 0xFFFFFFFE plus 4 is 2, which would pass the
        // first. The bad mark is never cleared, so callers may read several fields and test it
        // once.
        if (at + 4 > size || at + 4 < at) return bad = true, 0;
        return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    }
    uint16_t U16(uint32_t at) {
        if (at + 2 > size || at + 2 < at) return bad = true, 0;
        return uint16_t(p[at] | p[at + 1] << 8);
    }
    float F32(uint32_t at) {
        const uint32_t u = U32(at);
        float f;
        std::memcpy(&f, &u, 4);
        // A NaN or infinity becomes 0 without marking the data bad, so that it cannot spoil the
        // bounds that Canvas::Model takes over all vertices.
        return std::isfinite(f) ? f : 0.0f;
    }
};

// One numbered vertex of a model: the vertex chunks fill slots and the strips refer to them by
// number. The two flags tell which of the optional parts the chunk carried.
struct Slot {
    V p, n;
    uint32_t argb;
    bool coloured, normal;
};
// A triangle in model-tree space with its colour before lighting.
struct Tri {
    V p[3];
    V n;  // the mean vertex normal, or zero when the vertices have none
    uint32_t rgb;
    bool lit;
};

// 256 texture units span the whole picture: u = 128 on a width of 64 gives column 32, and u = 256
// is held at column 63. Without a usable texture the answer is white, which leaves a colour
// unchanged in Modulate.
uint32_t Texel(const Image* t, uint16_t u, uint16_t v) {
    if (!t || t->w <= 0 || t->h <= 0) return 0xFFFFFF;
    const int x = std::clamp(int(float(u) / 256.0f * float(t->w)), 0, t->w - 1);
    const int y = std::clamp(int(float(v) / 256.0f * float(t->h)), 0, t->h - 1);
    return t->argb[size_t(y) * size_t(t->w) + size_t(x)] & 0xFFFFFF;
}
uint32_t Modulate(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= ((((a >> sh) & 255) * ((b >> sh) & 255)) / 255) << sh;
    return out;
}

// Reads one node model's lists into triangles, the vertices moved by the node's matrix.
void ModelRead(Reader& r, uint32_t modelAt, const M& at, const Image* texture, std::vector<Tri>* out) {
    // Offsets count from the start of the chunk's data, and 0 means no list. A model lacking
    // either list draws nothing.
    const uint32_t vAt = r.U32(modelAt), pAt = r.U32(modelAt + 4);
    if (r.bad || !vAt || !pAt) return;
    // The slots are new for each model, so its strips see just the vertices of its own list; a
    // slot that was never filled is a white point at the origin.
    std::vector<Slot> slots(4096, Slot{{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu, false, false});
    for (uint32_t o = vAt; !r.bad;) {
        const uint32_t head = r.U32(o);
        const uint32_t type = head & 0xFF;
        if (type == 255 || r.bad) break;
        if (type == 0) {
            o += 4;
            continue;
        }
        // Words per vertex: 3 is a position, 4 adds a colour, 6 is position and normal, 7 is all
        // three. Any other type gives 0 and ends the list.
        const uint32_t stride = type == 34 ? 3 : type == 35 ? 4 : type == 41 ? 6 : type == 42 ? 7 : 0;
        if (!stride) break;
        // The low half is the first slot to fill, the high half the number of vertices.
        const uint32_t range = r.U32(o + 4), first = range & 0xFFFF, count = range >> 16;
        for (uint32_t i = 0; i < count && first + i < slots.size(); ++i) {
            const uint32_t q = o + 8 + 4 * stride * i;
            Slot& s = slots[first + i];
            s.p = at.Apply({r.F32(q), r.F32(q + 4), r.F32(q + 8)});
            if (stride >= 6) s.n = Unit(at.Turn({r.F32(q + 12), r.F32(q + 16), r.F32(q + 20)})), s.normal = true;
            // The colour is the last word of the vertex, hence stride - 1.
            if (stride == 4 || stride == 7) s.argb = r.U32(q + 4 * (stride - 1)), s.coloured = true;
        }
        // The upper half of the head counts the words after it. Eight vertices of 6 words plus the
        // range word make 49, so o moves on by 4 + 196 = 200 bytes.
        o += 4 + 4 * (head >> 16);
    }
    // Material and texture state carry over from chunk to chunk: a strip takes whatever was set
    // last before it.
    uint32_t material = 0xFFFFFF;
    bool textured = false;
    for (uint32_t o = pAt; !r.bad;) {
        const uint16_t head = r.U16(o);
        const uint32_t type = head & 0xFF;
        if (type == 255 || r.bad) break;
        if (type < 8) {
            o += 2;
        } else if (type < 16) {
            textured = texture != nullptr;
            o += 4;
        } else if (type < 32) {
            // An odd type means a colour stands first in the chunk, low half before high half: 19
            // - 16 = 3 is odd, so type 19 sets the material, while type 18 leaves it as it was.
            // The mask drops alpha.
            if ((type - 16) & 1) material = (uint32_t(r.U16(o + 6)) << 16 | r.U16(o + 4)) & 0xFFFFFF;
            o += 4 + 2 * uint32_t(r.U16(o + 2));
        } else if (type == 64 || type == 65) {
            const uint32_t size = r.U16(o + 2), end = o + 4 + 2 * size;
            // Halfwords per strip entry: type 65 holds a slot number, u and v; type 64 the slot
            // number alone.
            const uint32_t per = type == 65 ? 3 : 1;
            const uint32_t strips = r.U16(o + 4);
            uint32_t q = o + 6;
            for (uint32_t s = 0; s < strips && q < end && !r.bad; ++s) {
                const int16_t signedCount = int16_t(r.U16(q));
                // The sign is dropped, since the winding does not matter here: Canvas::Model
                // paints both sides of a triangle.
                const int n = std::abs(signedCount);
                q += 2;
                std::vector<std::array<uint16_t, 3>> e(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i, q += 2 * per) {
                    e[size_t(i)] = {r.U16(q), per == 3 ? r.U16(q + 2) : uint16_t(0), per == 3 ? r.U16(q + 4) : uint16_t(0)};
                    // A number outside the slots is sent to slot 0 so that the lookups below stay
                    // inside the array.
                    if (e[size_t(i)][0] >= slots.size()) e[size_t(i)][0] = 0;
                }
                // Each entry from the third on makes a triangle with the two before it, so a strip
                // of 8 entries gives 6 triangles.
                for (int i = 2; i < n; ++i) {
                    const auto& a = e[size_t(i - 2)];
                    const auto& b = e[size_t(i - 1)];
                    const auto& c = e[size_t(i)];
                    const Slot &sa = slots[a[0]], &sb = slots[b[0]], &sc = slots[c[0]];
                    Tri t{{sa.p, sb.p, sc.p}, {0, 0, 0}, material, true};
                    if (sa.normal) t.n = Unit(Add(Add(sa.n, sb.n), sc.n));
                    // The first corner speaks for all three. The triangle gets one flat colour,
                    // the mean of its corners, in place of the material.
                    if (sa.coloured) {
                        uint32_t rgb = 0;
                        for (int sh = 0; sh < 24; sh += 8)
                            rgb |= ((((sa.argb >> sh) & 255) + ((sb.argb >> sh) & 255) + ((sc.argb >> sh) & 255)) / 3) << sh;
                        t.rgb = rgb;
                        t.lit = sa.normal;  // pre-lit coloured vertices keep their colour
                    }
                    // One texel, taken at the mean of the corners' coordinates, colours the whole
                    // triangle. It replaces a vertex colour set above but leaves lit as it is.
                    if (textured && per == 3)
                        t.rgb = Modulate(Texel(texture, uint16_t((a[1] + b[1] + c[1]) / 3), uint16_t((a[2] + b[2] + c[2]) / 3)),
                                         material);
                    out->push_back(t);
                }
            }
            // The chunk's own size decides where the next one starts, however much the strip loop
            // consumed.
            o = end;
        } else {
            break;  // a chunk this painter does not know ends the list
        }
    }
}

void TreeRead(Reader& r, uint32_t nodeAt, const M& parent, const Image* texture, std::vector<Tri>* out, int depth,
              bool bareRoot) {
    // Children recurse and siblings loop. The two limits bound the nesting and the length of a
    // sibling chain when offsets lead back to an earlier node.
    for (int guard = 0; !r.bad && depth < 64 && guard < 4096; ++guard) {
        uint32_t flags = r.U32(nodeAt);
        // Clearing the quaternion bit on the very first node ignores the root's own turn; its
        // position and scale still apply.
        if (bareRoot && depth == 0 && guard == 0) flags &= ~0x400u;
        const uint32_t model = r.U32(nodeAt + 4);
        // All the fields are read before the flag is looked at, so every node needs its full 56
        // bytes or the model is rejected.
        M local = Quaternion(r.F32(nodeAt + 20), r.F32(nodeAt + 24), r.F32(nodeAt + 28), r.F32(nodeAt + 52));
        if (!(flags & 0x400)) local = Identity();  // angles other than quaternions are not drawn turned
        const V scale{r.F32(nodeAt + 32), r.F32(nodeAt + 36), r.F32(nodeAt + 40)};
        // Scaling the columns makes the scale act before the turn. The translation is set
        // afterwards and so is not scaled.
        for (int i = 0; i < 3; ++i) local.m[i][0] *= scale.x, local.m[i][1] *= scale.y, local.m[i][2] *= scale.z;
        local.t = {r.F32(nodeAt + 8), r.F32(nodeAt + 12), r.F32(nodeAt + 16)};
        const M at = Compose(parent, local);
        // Flag 0x8 hides this node's model and 0x10 skips its children; neither stops the walk to
        // the siblings.
        if (model && !(flags & 0x8)) ModelRead(r, model, at, texture, out);
        const uint32_t child = r.U32(nodeAt + 44), sibling = r.U32(nodeAt + 48);
        // Children inherit this node's matrix, while the next sibling starts again from parent.
        if (child && !(flags & 0x10)) TreeRead(r, child, at, texture, out, depth + 1, false);
        if (!sibling) break;
        nodeAt = sibling;
    }
}

// The "NJCM" chunk's data in a chunk file.
bool FindTree(const Bytes& file, Reader* out) {
    for (size_t o = 0; o + 8 <= file.size();) {
        const uint32_t size = uint32_t(file[o + 4]) | uint32_t(file[o + 5]) << 8 | uint32_t(file[o + 6]) << 16 |
                              uint32_t(file[o + 7]) << 24;
        // Subtracting from the file size cannot wrap, because the loop condition guarantees 8
        // bytes after o; o + 8 + size might wrap where size_t has 32 bits.
        if (size > file.size() - o - 8) return false;
        if (std::memcmp(&file[o], "NJCM", 4) == 0) {
            *out = Reader{&file[o + 8], size};
            return true;
        }
        o += 8 + size;
    }
    return false;
}

// Blends each of the three channels: t = 0 gives a, t = 1 gives b, and halfway from 0 to 255 gives
// 127. The top byte of the result is 0.
uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const float x = float((a >> sh) & 255) + (float((b >> sh) & 255) - float((a >> sh) & 255)) * t;
        out |= uint32_t(std::clamp(x, 0.0f, 255.0f)) << sh;
    }
    return out;
}
// A factor above 1 brightens; the clamp keeps a channel from spilling into its neighbour: 200 x
// 1.5 = 300 becomes 255.
uint32_t Shade(uint32_t rgb, float k) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= uint32_t(std::clamp(float((rgb >> sh) & 255) * k, 0.0f, 255.0f)) << sh;
    return out;
}

}  // namespace

// A larger depth is nearer the viewer, so the buffer starts at the lowest float; object number 0
// stands for the backdrop. Members are initialised in the order the class declares them, so w_, h_
// and rgb_ must be declared before the arrays sized from them.
Canvas::Canvas(int w, int h)
    : w_(w * kScale), h_(h * kScale), rgb_(size_t(w_) * size_t(h_), 0), depth_(rgb_.size(), -std::numeric_limits<float>::max()),
      object_(rgb_.size(), 0) {}

void Canvas::Backdrop(uint32_t top, uint32_t bottom) {
    for (int y = 0; y < h_; ++y) {
        // The max avoids dividing by zero on a one-row canvas; otherwise the last row is exactly
        // the bottom colour.
        const uint32_t c = Lerp(top, bottom, float(y) / float(std::max(1, h_ - 1)));
        std::fill(rgb_.begin() + std::ptrdiff_t(y) * w_, rgb_.begin() + std::ptrdiff_t(y + 1) * w_, c);
    }
}

void Canvas::Stars(int count, uint32_t seed) {
    uint32_t s = seed * 2654435761u + 1;
    // A linear congruential generator, so the same seed gives the same sky in every build. Its
    // lowest bits repeat quickly, hence the shift.
    auto next = [&s]() { return s = s * 1664525u + 1013904223u, s >> 8; };
    for (int i = 0; i < count; ++i) {
        const int x = int(next() % uint32_t(w_)), y = int(next() % uint32_t(h_));
        const int r = 1 + int(next() % 3);
        const float k = 0.4f + float(next() % 60) / 100.0f;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= w_ || py >= h_ || dx * dx + dy * dy > r * r) continue;
                uint32_t& d = rgb_[size_t(py) * size_t(w_) + size_t(px)];
                // The glow fades outwards: the centre gets the full k, the rim of a radius 1 star
                // half of it. Blending keeps the backdrop's colour showing through.
                d = Lerp(d, 0xFFFFFF, k * (1.0f - float(dx * dx + dy * dy) / float(r * r + 1)));
            }
    }
}

bool Canvas::Model(const Bytes& file, const Image* texture, const Placement& at) {
    Reader r{nullptr, 0};
    if (!FindTree(file, &r)) return false;
    std::vector<Tri> tris;
    TreeRead(r, 0, Identity(), texture, &tris, 0, at.bareRoot);
    // One bad read rejects the whole model. Nothing has been painted yet, so the canvas is
    // unchanged when this returns false.
    if (r.bad || tris.empty()) return false;
    // Centre and radius of the model as it stands, then the view: turned, scaled, placed.
    V lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Tri& t : tris)
        for (const V& p : t.p) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    const V centre = Mul(Add(lo, hi), 0.5f);
    float radius = 0;
    for (const Tri& t : tris)
        for (const V& p : t.p) radius = std::max(radius, std::sqrt(Dot(Sub(p, centre), Sub(p, centre))));
    // All vertices lie in one point: nothing to see, and the scale below would divide by zero.
    if (radius <= 0) return false;
    // Model space: nose +z, top +y. View: x right, y up, z towards the viewer; with no angles the
    // model is seen from above, its nose up the picture; pitch 90 sees it from behind.
    const M view = Compose(Axis(2, at.roll), Compose(Axis(0, 90.0f - at.pitch), Axis(1, 180.0f + at.yaw)));
    // Scales the farthest vertex to at.size picture pixels from the centre, so the model stays
    // within that circle however it is turned. With radius 2 and size 40, k is 40: the vertex lies
    // 80 canvas pixels out, 40 in the picture.
    const float k = at.size * kScale / radius;
    const V light = Unit({-0.45f, 0.55f, 0.7f});
    const uint16_t id = ++objects_;
    for (const Tri& t : tris) {
        V s[3];
        for (int i = 0; i < 3; ++i) {
            const V v = view.Turn(Sub(t.p[i], centre));
            // y is subtracted because picture rows run downwards. z does not affect the position;
            // it serves for depth.
            s[i] = {at.x * kScale + v.x * k, at.y * kScale - v.y * k, v.z * k};
        }
        V n = Unit(view.Turn(Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]))));
        if (n.z < 0) n = Mul(n, -1);  // both sides are painted, each lit as seen
        float lum = 1.0f;
        // Ambient light, light from the upper left, and a narrow highlight for faces turned to the
        // viewer. A face looking straight out gets about 0.42 + 0.49 + 0.25 = 1.16, and Shade
        // clamps the excess.
        if (t.lit) lum = 0.42f + 0.7f * std::max(0.0f, Dot(n, light)) + 0.25f * std::pow(std::max(0.0f, n.z), 8.0f);
        const uint32_t colour = Shade(t.rgb, lum);
        const float x0 = std::floor(std::min({s[0].x, s[1].x, s[2].x})), x1 = std::ceil(std::max({s[0].x, s[1].x, s[2].x}));
        const float y0 = std::floor(std::min({s[0].y, s[1].y, s[2].y})), y1 = std::ceil(std::max({s[0].y, s[1].y, s[2].y}));
        // Twice the signed area. The sign is kept: dividing by it makes the weights of an inside
        // point positive for either winding.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        // A triangle seen edge-on covers no pixels and would make the divisions below blow up.
        if (std::fabs(area) < 1e-6f) continue;
        for (int y = std::max(0, int(y0)); y <= std::min(h_ - 1, int(y1)); ++y)
            for (int x = std::max(0, int(x0)); x <= std::min(w_ - 1, int(x1)); ++x) {
                // Coverage is tested at the pixel's centre.
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // The weights of the three corners add up to 1; a negative one puts the point
                // outside the opposite edge. The same weights then interpolate the depth.
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                const size_t i = size_t(y) * size_t(w_) + size_t(x);
                if (object_[i] == id && z <= depth_[i]) continue;  // later models stand in front
                // The three buffers change together: the test above compares depths only if the
                // pixel already belongs to this model, so depth_ must always come from the model
                // in object_.
                depth_[i] = z;
                rgb_[i] = colour;
                object_[i] = id;
            }
    }
    return true;
}

Image Canvas::Picture() const {
    // The lines go into a copy, so that the canvas stays as painted and can be drawn on further.
    std::vector<uint32_t> lined = rgb_;
    // A dark line where a model's pixel borders another model or the backdrop.
    for (int y = 1; y + 1 < h_; ++y)
        for (int x = 1; x + 1 < w_; ++x) {
            const size_t i = size_t(y) * size_t(w_) + size_t(x);
            if (!object_[i]) continue;
            const uint16_t o = object_[i];
            if (object_[i - 1] != o || object_[i + 1] != o || object_[i - size_t(w_)] != o || object_[i + size_t(w_)] != o)
                lined[i] = Shade(rgb_[i], 0.2f);
        }
    Image img(w_ / kScale, h_ / kScale, 0xFF000000u);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kScale; ++dy)
                for (int dx = 0; dx < kScale; ++dx) {
                    const uint32_t c = lined[size_t(y * kScale + dy) * size_t(w_) + size_t(x * kScale + dx)];
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += (c >> (8 * ch)) & 255;
                }
            // Four canvas pixels make one picture pixel, which softens edges and outlines: 200,
            // 200, 40 and 40 average to 120.
            const uint32_t n = kScale * kScale;
            img.At(x, y) = 0xFF000000u | (sum[2] / n) << 16 | (sum[1] / n) << 8 | (sum[0] / n);
        }
    return img;
}

// Reads back the picture inside a ".kpt" for use as a texture. Anything it cannot read gives an
// empty image, which Texel treats as white.
Image KptImage(const Bytes& kpt) {
    if (kpt.size() < 12) return {};
    const size_t at = size_t(kpt[4] | kpt[5] << 8);
    if (at + 18 > kpt.size()) return {};
    const uint8_t* t = &kpt[at];
    // Accepts just uncompressed true-colour TGA at 32 bits, with no id text and no colour map, so
    // the pixels follow the 18-byte header directly.
    if (t[2] != 2 || t[16] != 32 || t[0] != 0 || t[1] != 0) return {};
    const int w = t[12] | t[13] << 8, h = t[14] | t[15] << 8;
    if (at + 18 + size_t(w) * size_t(h) * 4 > kpt.size()) return {};
    Image img(w, h);
    // Without this bit the rows are stored from the bottom up, and the loop below flips them.
    const bool topDown = (t[17] & 0x20) != 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red, alpha; read as a little-endian word that is
            // ARGB.
            const uint8_t* p = t + 18 + (size_t(y) * size_t(w) + size_t(x)) * 4;
            img.At(x, topDown ? y : h - 1 - y) = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
    return img;
}

}  // namespace mkmedia::paint
