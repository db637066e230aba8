// Kind "blastpic": an explosion's frames side by side (".kpt", no bounds; the sprite animation
// steps through them by its rectangle and step): a white-hot core that shrinks, a ragged
// fireball that swells and cools from yellow through the picture's colour to a dark ember, a ring
// of smoke puffs that rises from the middle of the burst, and sparks flying out.
//
// Parameters: w, h (the sheet), frames (cels of h x h from the left), rgb (the fire's middle
// colour; a blue gives a plasma burst whose smoke is a pale haze).
#include <algorithm>
#include <cmath>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

struct C {
    float r, g, b;
};
C Of(uint32_t rgb) { return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)}; }
C Mix(C a, C b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A smooth deterministic ripple of the angle, for the fireball's ragged edge.
float Ripple(float angle, float t) {
    return 0.5f * std::sin(7 * angle + 3 * t) + 0.3f * std::sin(11 * angle - 5 * t + 1.7f) + 0.2f * std::sin(17 * angle + 2.3f);
}

// Colour and alpha of one sample at (nx, ny) in [-1, 1] of a frame at time t in [0, 1].
bool Sample(float nx, float ny, float t, C fire, bool plasma, C* out, float* alpha) {
    const float r = std::sqrt(nx * nx + ny * ny), a = std::atan2(ny, nx);
    float best = 0;
    C colour{0, 0, 0};
    // Smoke puffs: six round puffs on a ring, from the middle of the burst on.
    if (t > 0.35f) {
        const float k = (t - 0.35f) / 0.65f, ring = 0.45f + 0.4f * k, size = 0.18f + 0.12f * k;
        for (int i = 0; i < 6; ++i) {
            const float pa = float(i) * 1.0471976f + 0.4f, px = std::cos(pa) * ring, py = std::sin(pa) * ring;
            const float d = std::hypot(nx - px, ny - py) / size;
            if (d < 1) {
                const float al = (1 - d * d) * (1 - k) * 0.75f;
                if (al > best) {
                    best = al;
                    colour = plasma ? C{200, 225, 255} : Mix(C{120, 110, 105}, C{70, 65, 62}, k);
                }
            }
        }
    }
    // The fireball.
    const float edge = (0.35f + 0.5f * std::sqrt(t)) * (1 + 0.12f * Ripple(a, t));
    if (r < edge) {
        const float depth = r / edge;  // 0 middle, 1 rim
        const C hot = Mix(C{255, 250, 220}, C{255, 220, 90}, depth);
        C c = Mix(hot, fire, std::clamp(t * 1.6f + depth * 0.4f, 0.0f, 1.0f));
        c = Mix(c, Mix(fire, C{90, 20, 10}, plasma ? 0.2f : 1.0f), std::clamp((t - 0.5f) * 2, 0.0f, 1.0f) * depth);
        const float al = std::clamp((1 - t * 0.7f) * (1.15f - depth * depth * 0.5f), 0.0f, 1.0f);
        if (al > best * 0.7f) {
            colour = Mix(colour, c, best > 0 ? 0.8f : 1.0f);
            best = std::max(best, al);
        }
    }
    // The white-hot core, gone by the middle of the burst.
    const float core = 0.3f * (1 - t * 2);
    if (core > 0 && r < core) {
        colour = Mix(colour, C{255, 255, 255}, 1 - r / core);
        best = std::max(best, 1.0f);
    }
    // Sparks: eight bright dots flying out and fading.
    for (int i = 0; i < 8; ++i) {
        const float sa = float(i) * 0.7853982f + 0.2f * std::sin(float(i) * 3.1f), sr = 0.3f + 0.62f * t;
        const float d = std::hypot(nx - std::cos(sa) * sr, ny - std::sin(sa) * sr);
        if (d < 0.05f && t < 0.85f) {
            colour = Mix(C{255, 240, 180}, fire, t);
            best = std::max(best, 1 - t);
        }
    }
    if (best <= 0.01f) return false;
    *out = colour;
    *alpha = std::min(best, 1.0f);
    return true;
}

bool BlastPicKind(const Row&, const Params& p, Bytes* out) {
    const int w = p.Int("w", 512), h = p.Int("h", 64), frames = std::max(1, p.Int("frames", 8));
    if (w <= 0 || h <= 0 || frames * h > w) return false;
    const uint32_t rgb = p.Rgb("rgb", 0xff8030);
    const C fire = Of(rgb);
    const bool plasma = (rgb & 255) > ((rgb >> 16) & 255);
    Image img(w, h, 0);
    constexpr int kSub = 3;
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < h; ++x) {
                float sr = 0, sg = 0, sb = 0, sa = 0;
                for (int k = 0; k < kSub * kSub; ++k) {
                    const float nx = ((x + (k % kSub + 0.5f) / kSub) / float(h)) * 2 - 1;
                    const float ny = ((y + (k / kSub + 0.5f) / kSub) / float(h)) * 2 - 1;
                    C c;
                    float a = 0;
                    if (!Sample(nx, ny, t, fire, plasma, &c, &a)) continue;
                    sr += c.r * a;
                    sg += c.g * a;
                    sb += c.b * a;
                    sa += a;
                }
                if (sa <= 0) continue;
                auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
                img.At(f * h + x, y) = byte(sa / (kSub * kSub) * 255) << 24 | byte(sr / sa) << 16 | byte(sg / sa) << 8 | byte(sb / sa);
            }
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("blastpic", BlastPicKind);
}  // namespace mkmedia
