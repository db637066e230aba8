// Kinds for DRU's data (src/media/dru.def):
//   "drupic"    the ship's pictures (".kpt"), parameter style:
//               missile  a missile nose up (w x h): a pale body with a coloured band, four fins
//                        and the exhaust's glow below; big=1 a larger warhead and flame. Colours
//                        rgb (body), glow (exhaust).
//               blade    blade frames: columns of 47 texels (45 drawn), the blade 163 texels long
//                        from its point at the top to its root; frame first + column shimmers
//                        with a light running along the edge. w 256 (five frames) or 64 (one).
//               sheet    the bomb's small sprites (256 x 256, bounds): bound 0 the rocket body
//                        (src/media/jkdruxmedia.h's rectangle, nose up, fins at the tail),
//                        bound 1 the gun bullet (4 x 12), bounds 2..17 a brass casing turning
//                        in 16 steps (6 x 6). Colours rgb (the rocket's metal), glow (its band).
//               glow     a soft round glow of rgb.
//               trail    a smoke band, bright across its middle (u) and even along v.
//   "drumotion" one of the nine body motions of the "dru" hull, parameter motion=0..8, each as
//               long as the motion list of src/media/jkdruxmedia.h needs: 0 neutral, 1 bank,
//               2 bank the other way, 3 forward, 4 backward (32-frame loops held to the end),
//               5 final death (a tumble), 6 hit (a shake over 80 frames), 7 bomb (a 48-frame
//               brace, the recoil loop 48..96, back to level at 128), 8 special attack (rise
//               with the wings up, back at the end).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "src/media/jkdruxmedia.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/shippose.h"

namespace mkmedia {
namespace {

uint32_t Argb(uint32_t rgb, float a) {
    return uint32_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | (rgb & 0xFFFFFF);
}
uint32_t Scale(uint32_t rgb, float k) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= uint32_t(std::clamp(float((rgb >> sh) & 0xFF) * k, 0.0f, 255.0f)) << sh;
    return out;
}
// Over-blends a pixel (straight alpha).
void Put(Image& img, int x, int y, uint32_t rgb, float a) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
    uint32_t& d = img.At(x, y);
    const float da = float(d >> 24) / 255.0f, oa = a + da * (1 - a);
    uint32_t c = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const float s = float((rgb >> sh) & 0xFF), t = float((d >> sh) & 0xFF);
        c |= uint32_t(std::clamp((s * a + t * da * (1 - a)) / std::max(oa, 1e-6f), 0.0f, 255.0f)) << sh;
    }
    d = Argb(c, oa);
}

// A missile nose up in the w x h box at (x0, y0): body from the nose cone to the tail, four fins
// (two seen edge-on), the exhaust glow below.
void Missile(Image& img, int x0, int y0, int w, int h, uint32_t body, uint32_t glow, bool big) {
    const float cx = float(x0) + float(w) / 2.0f;
    const float top = float(y0) + float(h) * 0.06f, tail = float(y0) + float(h) * (big ? 0.72f : 0.76f);
    const float half = float(w) * (big ? 0.12f : 0.09f);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float fx = float(x) + 0.5f - cx, fy = float(y) + 0.5f;
            const float t = (fy - top) / (tail - top);  // 0 at the nose, 1 at the tail
            if (t >= 0 && t <= 1) {
                const float cone = t < 0.25f ? std::sqrt(t / 0.25f) : 1.0f;
                const float hw = half * cone;
                if (std::fabs(fx) <= hw) {
                    const float light = 1.15f - 0.45f * (fx + hw) / (2 * hw + 0.01f);
                    const bool band = t > 0.26f && t < 0.34f;
                    Put(img, x, y, Scale(band ? glow : body, band ? 1.0f : light), 1.0f);
                }
                // The fins: from 70 % of the body to the tail, widening backwards.
                const float ft = (t - 0.68f) / 0.32f;
                if (ft >= 0 && std::fabs(fx) > hw && std::fabs(fx) <= hw + float(w) * (big ? 0.26f : 0.2f) * ft)
                    Put(img, x, y, Scale(body, 0.7f), 1.0f);
            }
            // The exhaust: a glow below the tail, white at its root.
            const float ey = (fy - tail) / (float(y0 + h) - tail), ex = fx / (half * 1.6f);
            if (ey >= 0 && ey <= 1) {
                const float a = std::max(0.0f, 1.0f - ex * ex - ey) * (big ? 1.0f : 0.85f);
                Put(img, x, y, ey < 0.25f && std::fabs(ex) < 0.4f ? 0xFFFFE0 : glow, a);
            }
        }
}

// A blade frame in its column: the point at the top, the root at the bottom, the cutting edge on
// the left bright and a light running along it by frame.
void Blade(Image& img, int x0, int frame, uint32_t rgb) {
    const int len = JKDRUX_BLADE_LENGTH;
    const float run = float(frame % 16) / 16.0f;
    for (int y = 1; y < 1 + len && y < img.h; ++y) {
        const float t = float(y - 1) / float(len - 1);  // 0 at the point, 1 at the root
        const float curve = 6.0f * (1.0f - t) * (1.0f - t);  // the point sweeps back a little
        const float hw = 20.0f * std::pow(t, 0.55f) * (t > 0.92f ? (1.0f - t) / 0.08f * 0.6f + 0.4f : 1.0f);
        const float cx = float(x0) + 22.5f + curve;
        for (int x = x0; x < x0 + 45; ++x) {
            const float d = (float(x) + 0.5f - cx) / std::max(hw, 0.5f);  // -1 the edge, +1 the back
            if (d < -1.0f || d > 1.0f) continue;
            const float edge = std::exp(-(d + 0.8f) * (d + 0.8f) * 12.0f);
            const float shine = std::exp(-(t - run) * (t - run) * 60.0f);
            const float a = 0.35f + 0.65f * edge + 0.4f * shine * (1.0f - std::fabs(d));
            Put(img, x, y, edge + shine > 0.8f ? 0xFFFFFF : rgb, std::min(a, 1.0f) * (1.0f - 0.3f * std::fabs(d)));
        }
    }
}

// The bomb's sheet: the rocket body, the gun bullet and the casing's turns.
void Sheet(Image& img, uint32_t metal, uint32_t band, std::vector<Bound>* bounds) {
    const int* r = JkdruxRocketRect;
    const int w = r[2] - r[0], h = r[3] - r[1];
    bounds->push_back({int16_t(r[0]), int16_t(r[1]), int16_t(w), int16_t(h)});
    for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) {
            const float t = float(y - r[1]) / float(h), fx = float(x - r[0]) + 0.5f - float(w) / 2.0f;
            const float nose = t < 0.2f ? std::sqrt(t / 0.2f) : 1.0f;
            const float hw = float(w) * 0.22f * nose;
            if (std::fabs(fx) <= hw) {
                const bool stripe = t > 0.22f && t < 0.3f;
                Put(img, x, y, Scale(stripe ? band : metal, 1.1f - 0.4f * (fx + hw) / (2 * hw + 0.01f)), 1.0f);
            } else if (t > 0.78f && std::fabs(fx) <= hw + float(w) * 0.28f * (t - 0.78f) / 0.22f) {
                Put(img, x, y, Scale(metal, 0.65f), 1.0f);
            }
        }
    bounds->push_back({40, 8, 4, 12});
    for (int y = 8; y < 20; ++y)
        for (int x = 40; x < 44; ++x) Put(img, x, y, y < 11 ? 0xFFFFFF : 0xFFE070, x == 40 || x == 43 ? 0.5f : 1.0f);
    for (int i = 0; i < JKDRUX_SHEET_CASINGS; ++i) {
        const int bx = 48 + 8 * i, by = 8;
        bounds->push_back({int16_t(bx), int16_t(by), 6, 6});
        const double a = M_PI * 2 * i / JKDRUX_SHEET_CASINGS;
        const float c = float(std::cos(a)), s = float(std::sin(a));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const float px = float(x) + 0.5f - 3.0f, py = float(y) + 0.5f - 3.0f;
                const float u = px * c + py * s, v = -px * s + py * c;  // the casing along v
                if (std::fabs(u) <= 1.1f && std::fabs(v) <= 2.6f)
                    Put(img, bx + x, by + y, v < -1.6f ? 0x8a6a30 : u < 0 ? 0xf0c860 : 0xc09838, 1.0f);
            }
    }
}

bool DruPicKind(const Row&, const Params& p, Bytes* out) {
    const std::string style = p.Str("style");
    const int w = std::max(8, p.Int("w", 64)), h = std::max(8, p.Int("h", 64));
    const uint32_t rgb = p.Rgb("rgb", 0xffffff), glow = p.Rgb("glow", 0xff8040);
    Image img(w, h, 0);
    std::vector<Bound> bounds;
    if (style == "missile") {
        Missile(img, 0, 0, w, h, rgb, glow, p.Int("big", 0) != 0);
    } else if (style == "blade") {
        const int first = p.Int("first", 0);
        for (int c = 0; c * JKDRUX_BLADE_CELL + 46 <= w; ++c) Blade(img, c * JKDRUX_BLADE_CELL + 1, first + c, rgb);
    } else if (style == "sheet") {
        Sheet(img, rgb, glow, &bounds);
    } else if (style == "glow" || style == "trail") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float nx = (float(x) + 0.5f) / float(w) * 2 - 1, ny = (float(y) + 0.5f) / float(h) * 2 - 1;
                const float r = style == "glow" ? std::sqrt(nx * nx + ny * ny) : std::fabs(nx);
                const float a = std::max(0.0f, 1.0f - r);
                Put(img, x, y, r < 0.25f ? 0xFFFFFF : rgb, a * a);
            }
    } else {
        return false;
    }
    *out = KptBuild(bounds, TgaWrite32(img));
    return true;
}

// ---- the body motions ----
std::vector<ShipPoseKey> DruPoses(int motion, int last) {
    std::vector<ShipPoseKey> k;
    auto loop = [&](ShipPose a, ShipPose b) {  // a 32-frame loop a -> b -> a, held to the end
        k.push_back({0, a});
        k.push_back({16, b});
        k.push_back({32, a});
        k.push_back({last, a});
    };
    switch (motion) {
        case 0: loop({0, 0, 0, 0, 1.0f}, {2, 1, 0, 3, 1.2f}); break;
        case 1: loop({24, 0, 3, -4, 1.1f}, {28, 1, 4, -6, 1.25f}); break;
        case 2: loop({-24, 0, -3, -4, 1.1f}, {-28, 1, -4, -6, 1.25f}); break;
        case 3: loop({0, -10, 0, 4, 1.7f}, {2, -12, 0, 6, 1.9f}); break;
        case 4: loop({0, 9, 0, -4, 0.55f}, {-2, 10, 0, -6, 0.65f}); break;
        case 5:  // final death: a heavy tumble, the wings sagging, the flame dying
            for (int f = 0; f < last; f += 8) {
                const float t = float(f) / float(last);
                k.push_back({f, {float(f) * 9.0f, -t * 40.0f, float(f) * 3.0f, -t * 30.0f, 1.0f - t}});
            }
            k.push_back({last, {float(last) * 9.0f, -40.0f, float(last) * 3.0f, -30.0f, 0.0f}});
            break;
        case 6:  // hit: a decaying shake over 80 frames, then still
            for (int f = 0; f <= 80; f += 5) {
                const float amp = 20.0f * (1.0f - float(f) / 80.0f) * ((f / 5) % 2 ? -1.0f : 1.0f);
                k.push_back({f, {amp, amp * 0.3f, 0, amp * 0.4f, 0.6f + 0.4f * float(f) / 80.0f}});
            }
            k.push_back({last, {}});
            break;
        case 7:  // bomb: brace nose up with the pods lowered, the recoil loop 48..96, back at 128
            k.push_back({0, {}});
            k.push_back({36, {0, -8, 0, -12, 1.4f}});
            for (int f = 48; f <= 96; f += 6) k.push_back({f, {0, (f / 6) % 2 ? -5.0f : -8.0f, 0, -12, 1.6f}});
            k.push_back({128, {}});
            k.push_back({last, {}});
            break;
        case 8:  // special attack: rise with the wings raised, held, back at the end
            k.push_back({0, {}});
            k.push_back({14, {0, 10, 0, 18, 0.7f}});
            k.push_back({46, {0, 12, 0, 20, 0.8f}});
            k.push_back({last, {}});
            break;
        default: break;
    }
    return k;
}

bool DruMotionKind(const Row&, const Params& p, Bytes* out) {
    const int motion = p.Int("motion", -1);
    if (motion < 0 || motion >= JKDRUX_MOTIONS) return false;
    const int frames = JkdruxMotionFrames(motion);
    *out = ShipMotionBuild(DruPoses(motion, frames - 1), frames);
    return true;
}

}  // namespace
MKMEDIA_KIND("drupic", DruPicKind);
MKMEDIA_KIND("drumotion", DruMotionKind);
}  // namespace mkmedia
