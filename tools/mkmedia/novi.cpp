// Kinds for NOVI's data:
//   "novishot"  the normal shot's picture (".kpt", 128 x 64): three pictures of 24 x 42 texels
//               side by side as bounds 0..2, each centred on texel (12, 21) where the shot's
//               sprite turns: 0 a small four-pointed star (the normal fan), 1 a larger
//               six-pointed star (the high-tension fan), 2 the same star inside a ring (the
//               piercing centre shot). Parameters: rgb (the glow), core (the bright centre),
//               both rrggbb.
#include <algorithm>
#include <cmath>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

constexpr int kCelW = 24, kCelH = 42;

// The opacity of a star of `points` points at (dx, dy) texels from its centre, `size` texels
// to a point's tip, with a ring of radius `ring` (0: none).
float StarAlpha(float dx, float dy, int points, float size, float ring) {
    const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    const float arm = std::pow(std::fabs(std::cos(float(points) * a / 2.0f)), 3.0f);
    const float reach = size * (0.45f + 0.55f * arm);
    float alpha = std::clamp(1.6f * (1.0f - r / reach), 0.0f, 1.0f);
    if (ring > 0) alpha = std::max(alpha, std::clamp(1.0f - std::fabs(r - ring) / 1.6f, 0.0f, 1.0f) * 0.85f);
    return alpha;
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const float c = float((a >> sh) & 0xFF) * (1 - t) + float((b >> sh) & 0xFF) * t;
        out |= uint32_t(std::clamp(c, 0.0f, 255.0f)) << sh;
    }
    return out;
}

bool NoviShotKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t glow = p.Rgb("rgb", 0x5fb0ff), core = p.Rgb("core", 0xffffff);
    struct Star {
        int points;
        float size, ring;
    };
    const Star stars[3] = {{4, 11.5f, 0}, {6, 11.5f, 0}, {6, 9.5f, 11.0f}};
    Image img(128, 64, 0);
    std::vector<Bound> bounds;
    for (int c = 0; c < 3; ++c) {
        bounds.push_back({int16_t(c * kCelW), 0, int16_t(kCelW), int16_t(kCelH)});
        for (int y = 0; y < kCelH; ++y)
            for (int x = 0; x < kCelW; ++x) {
                const float dx = float(x) + 0.5f - 12.0f, dy = float(y) + 0.5f - 21.0f;
                const float a = StarAlpha(dx, dy, stars[c].points, stars[c].size, stars[c].ring);
                if (a <= 0) continue;
                const float r = std::sqrt(dx * dx + dy * dy);
                const uint32_t rgb = Mix(glow, core, std::clamp(1.0f - r / 6.0f, 0.0f, 1.0f));
                img.At(c * kCelW + x, y) = uint32_t(a * 255.0f + 0.5f) << 24 | rgb;
            }
    }
    *out = KptBuild(bounds, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("novishot", NoviShotKind);
}  // namespace mkmedia
