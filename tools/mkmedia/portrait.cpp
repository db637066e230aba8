// Kind "portrait": the story's pictures of the characters and bosses (".kpt", no bounds), drawn
// as flat stylised shapes with dark outlines.
//
// Parameters: w, h; rgb (the character's colour); hair (0..7, the character's hair and headgear);
// and what to draw, by "style":
//   face     a pilot's bust (transparent around it) with the expression "mood": 1 calm, 2 smiling,
//            3 angry, 4 surprised;
//   pair     two busts side by side, the first in rgb / hair, the second in rgb2 / hair2, over a
//            ring of the first colour;
//   ending   the bust smiling over an evening sky;
//   sky      a backdrop: a sky in the character's colour, clouds and a horizon;
//   boss     a machine's mask in rgb, its eye slits lit by "mood" (0 dim, 1 bright, 2 cracked).
// Everything is drawn at twice the size and averaged down, so edges are smooth.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

struct Rgba {
    float r, g, b, a;
};
Rgba Of(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255), a};
}
Rgba Shade(Rgba c, float k) {
    return {std::min(255.0f, c.r * k), std::min(255.0f, c.g * k), std::min(255.0f, c.b * k), c.a};
}
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A part of the picture, in picture pixels.
struct Area {
    float x0, y0, x1, y1;
};
Area Around(float cx, float cy, float rx, float ry) { return {cx - rx - 4, cy - ry - 4, cx + rx + 4, cy + ry + 4}; }

// A canvas in float RGBA at twice the picture's size; shapes are tests on canvas points.
class Canvas {
public:
    Canvas(int w, int h) : w_(2 * w), h_(2 * h), px_(size_t(w_) * size_t(h_), Rgba{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }
    // Paints c (over what is there) where inside(x, y) holds within the area, x and y in
    // picture pixels.
    void Fill(Area a, const std::function<bool(float, float)>& inside, Rgba c) {
        const int x0 = std::max(0, int(a.x0 * 2)), y0 = std::max(0, int(a.y0 * 2));
        const int x1 = std::min(w_, int(a.x1 * 2) + 1), y1 = std::min(h_, int(a.y1 * 2) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inside((x + 0.5f) / 2, (y + 0.5f) / 2)) Over(px_[size_t(y) * size_t(w_) + size_t(x)], c);
    }
    void Fill(const std::function<bool(float, float)>& inside, Rgba c) { Fill(All(), inside, c); }
    // The same with a dark outline of `line` pixels around the shape.
    void FillOutlined(Area a, const std::function<float(float, float)>& distance, Rgba c, float line = 3.0f) {
        Fill(a, [&](float x, float y) { return distance(x, y) < 0; }, Rgba{24, 18, 30, c.a});
        Fill(a, [&](float x, float y) { return distance(x, y) < -line; }, c);
    }
    void FillOutlined(const std::function<float(float, float)>& distance, Rgba c, float line = 3.0f) {
        FillOutlined(All(), distance, c, line);
    }
    Area All() const { return {0, 0, float(w_) / 2, float(h_) / 2}; }
    void Gradient(Rgba top, Rgba bottom) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) px_[size_t(y) * size_t(w_) + size_t(x)] = Mix(top, bottom, float(y) / float(h_ - 1));
    }
    Image Down() const {
        Image img(w_ / 2, h_ / 2, 0);
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                Rgba s{0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const Rgba& p = px_[size_t(2 * y + k / 2) * size_t(w_) + size_t(2 * x + k % 2)];
                    s.r += p.r * p.a;
                    s.g += p.g * p.a;
                    s.b += p.b * p.a;
                    s.a += p.a;
                }
                if (s.a <= 0) continue;
                auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
                img.At(x, y) = byte(s.a / 4 * 255) << 24 | byte(s.r / s.a) << 16 | byte(s.g / s.a) << 8 | byte(s.b / s.a);
            }
        return img;
    }

private:
    static void Over(Rgba& d, Rgba c) {
        const float a = c.a + d.a * (1 - c.a);
        if (a <= 0) return;
        d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
        d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
        d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
        d.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// Signed distances (negative inside), approximate outside the shapes: enough for outlines.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
}
float Box(float x, float y, float x0, float y0, float x1, float y1, float round) {
    const float dx = std::max({x0 + round - x, x - (x1 - round), 0.0f}), dy = std::max({y0 + round - y, y - (y1 - round), 0.0f});
    return std::sqrt(dx * dx + dy * dy) - round;
}

const Rgba kSkin = Of(0xf6d2b4), kWhite = Of(0xffffff), kInk = Of(0x2a1e2e), kMetal = Of(0x8890a0);

// One bust, its head centred at (cx, cy) and `s` times the size of a 512-pixel face.
void Bust(Canvas& c, float cx, float cy, float s, Rgba colour, int hair, int mood) {
    const Rgba suit = Shade(colour, 0.8f), trim = Shade(colour, 1.25f), hairc = Shade(colour, 0.55f);
    auto X = [&](float v) { return cx + v * s; };
    auto Y = [&](float v) { return cy + v * s; };
    auto A = [&](float x, float y, float rx, float ry) { return Around(X(x), Y(y), rx * s, ry * s); };
    // Long hair falls behind the shoulders.
    if (hair == 5 || hair == 7)
        c.FillOutlined(A(0, 75, 120, 135), [&](float x, float y) { return Box(x, y, X(-120), Y(-60), X(120), Y(210), 60 * s); }, hairc);
    // Shoulders and the flight suit, its collar and a chest badge.
    c.FillOutlined(A(0, 300, 190, 120), [&](float x, float y) { return Ellipse(x, y, X(0), Y(300), 190 * s, 120 * s); }, suit);
    c.FillOutlined(A(0, 152, 40, 33), [&](float x, float y) { return Box(x, y, X(-40), Y(120), X(40), Y(185), 10 * s); }, kSkin);
    c.FillOutlined(A(0, 195, 80, 34),
        [&](float x, float y) {
            const float d = Ellipse(x, y, X(0), Y(195), 80 * s, 34 * s);
            return std::max(d, -Ellipse(x, y, X(0), Y(180), 48 * s, 22 * s));
        },
        trim);
    c.FillOutlined(A(95, 255, 20, 20), [&](float x, float y) { return Ellipse(x, y, X(95), Y(255), 20 * s, 20 * s); }, Of(0xffe070));
    // Head.
    c.FillOutlined(A(0, 0, 100, 120), [&](float x, float y) { return Ellipse(x, y, X(0), Y(0), 100 * s, 120 * s); }, kSkin);
    // Hair: a cap over the top of the head, its fringe by style.
    auto fringe = [&](float x) {
        const float u = (x - cx) / s;
        switch (hair) {
        case 0: return -30 + 18 * std::fabs(std::sin(u * 0.09f));  // spiky
        case 1: return -45.0f;                                       // straight bangs
        case 2: return -70 + u * 0.45f;                              // swept to one side
        case 3: return -55 + 10 * std::cos(u * 0.05f);               // short crop
        case 4: return -80.0f;                                       // close under a helmet
        case 5: return -40 + 12 * std::fabs(std::sin(u * 0.05f));    // long and soft
        case 6: return -35 + 25 * std::fabs(std::sin(u * 0.13f));    // wild
        default: return -50.0f;                                      // bobbed
        }
    };
    c.FillOutlined(A(0, -15, 112, 125),
        [&](float x, float y) {
            const float head = Ellipse(x, y, X(0), Y(-15), 112 * s, 125 * s);
            const float below = y - Y(fringe(x));
            return std::max(head, below);
        },
        hairc);
    if (hair == 7 || hair == 5)  // side locks
        for (float side : {-1.0f, 1.0f})
            c.FillOutlined(A(side * 120, 40, 35, 90), [&](float x, float y) { return Ellipse(x, y, X(side * 120), Y(40), 35 * s, 90 * s); }, hairc);
    // Pilot's headset: a band over the hair and an earpiece.
    c.FillOutlined(A(0, -10, 118, 132),
        [&](float x, float y) {
            if (y > Y(-10)) return 1e3f;
            return std::max(Ellipse(x, y, X(0), Y(-10), 118 * s, 132 * s), -Ellipse(x, y, X(0), Y(-10), 104 * s, 118 * s));
        },
        kMetal, 2.0f);
    c.FillOutlined(A(-104, 5, 22, 30), [&](float x, float y) { return Ellipse(x, y, X(-104), Y(5), 22 * s, 30 * s); }, kMetal);
    c.FillOutlined(A(-104, 5, 10, 14), [&](float x, float y) { return Ellipse(x, y, X(-104), Y(5), 10 * s, 14 * s); }, trim, 1.0f);
    // Eyes, brows and mouth by mood.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = X(side * 40), ey = Y(10);
        const Area eye = A(side * 40, 0, 34, 40);
        if (mood == 2) {  // smiling: closed arcs
            c.Fill(eye, [&](float x, float y) {
                const float d = Ellipse(x, y, ex, ey + 6 * s, 22 * s, 16 * s);
                return d < 0 && d > -5 * s && y < ey + 6 * s;
            }, kInk);
        } else {
            const float open = mood == 4 ? 1.35f : 1.0f;
            c.Fill(eye, [&](float x, float y) { return Ellipse(x, y, ex, ey, 20 * s * open, 24 * s * open) < 0; }, kInk);
            c.Fill(eye, [&](float x, float y) { return Ellipse(x, y, ex, ey, 16 * s * open, 20 * s * open) < 0; }, kWhite);
            c.Fill(eye, [&](float x, float y) { return Ellipse(x, y, ex + side * 2 * s, ey + 3 * s, 11 * s, 14 * s) < 0; },
                   Shade(colour, 0.9f));
            c.Fill(eye, [&](float x, float y) { return Ellipse(x, y, ex + side * 2 * s, ey + 3 * s, 5 * s, 7 * s) < 0; }, kInk);
            c.Fill(eye, [&](float x, float y) { return Ellipse(x, y, ex - 5 * s, ey - 6 * s, 4 * s, 4 * s) < 0; }, kWhite);
        }
        // Brow: a slanted bar (angry: down toward the nose; surprised: high).
        const float tilt = mood == 3 ? -0.45f : (mood == 4 ? 0.1f : 0.05f), lift = mood == 4 ? -14.0f : 0.0f;
        c.Fill(A(side * 40, -28 + lift, 34, 20), [&](float x, float y) {
            const float u = (x - ex) * side;
            return std::fabs(u) < 26 * s && std::fabs(y - (Y(-28 + lift) + u * tilt)) < 4.5f * s;
        }, hairc);
    }
    const float my = Y(68);
    const Area mouth = A(0, 68, 40, 34);
    switch (mood) {
    case 2:  // smile
        c.Fill(mouth, [&](float x, float y) {
            const float d = Ellipse(x, y, X(0), my - 12 * s, 30 * s, 22 * s);
            return d < 0 && d > -5 * s && y > my - 12 * s;
        }, kInk);
        break;
    case 3:  // frown
        c.Fill(mouth, [&](float x, float y) {
            const float d = Ellipse(x, y, X(0), my + 14 * s, 26 * s, 16 * s);
            return d < 0 && d > -4.5f * s && y < my + 14 * s;
        }, kInk);
        break;
    case 4:  // open
        c.FillOutlined(mouth, [&](float x, float y) { return Ellipse(x, y, X(0), my, 14 * s, 18 * s); }, Of(0xa03040), 3 * s);
        break;
    default:
        c.Fill(mouth, [&](float x, float y) { return std::fabs(x - X(0)) < 20 * s && std::fabs(y - my) < 3 * s; }, kInk);
    }
}

void Sky(Canvas& c, Rgba colour, bool evening) {
    const Rgba top = evening ? Of(0x3a2a60) : Shade(colour, 0.45f), low = evening ? Of(0xf0a060) : Mix(colour, kWhite, 0.55f);
    c.Gradient(top, low);
    const float W = float(c.w()) / 2, H = float(c.h()) / 2;
    for (int i = 0; i < 6; ++i) {
        const float cx = W * (0.1f + 0.17f * float(i)), cy = H * (0.25f + 0.1f * float(i % 3));
        c.Fill(Around(cx, cy, W * 0.09f, H * 0.035f),
               [&](float x, float y) { return Ellipse(x, y, cx, cy, W * 0.09f, H * 0.035f) < 0; }, Rgba{255, 255, 255, 0.35f});
    }
    c.Fill({0, H * 0.82f - 2, W, H}, [&](float, float y) { return y > H * 0.82f; }, Shade(colour, 0.3f));
    c.Fill({0, H * 0.82f - 2, W, H * 0.82f + 2}, [&](float, float y) { return std::fabs(y - H * 0.82f) < 1.5f; },
           Rgba{255, 240, 220, 0.8f});
}

void Boss(Canvas& c, int mood, Rgba colour) {
    const float W = float(c.w()) / 2, H = float(c.h()) / 2, cx = W / 2, cy = H / 2;
    auto hex = [&](float x, float y, float r) {
        const float ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        return std::max(ax * 0.866f + ay * 0.5f, ay) - r;
    };
    const Area mask = Around(cx, cy, W * 0.42f * 1.16f, W * 0.42f);  // the hexagon reaches r / cos 30 across
    c.FillOutlined(mask, [&](float x, float y) { return hex(x, y, W * 0.42f); }, Shade(colour, 0.6f), 6.0f);
    c.FillOutlined(mask, [&](float x, float y) { return hex(x, y, W * 0.3f); }, colour, 4.0f);
    const Rgba eye = mood == 0 ? Of(0xa02020) : Of(0xff5030);
    for (float side : {-1.0f, 1.0f})
        c.FillOutlined(
            mask,
            [&](float x, float y) {
                const float u = (x - (cx + side * W * 0.12f)), v = (y - cy + 10) - u * side * 0.25f;
                return std::max(std::fabs(u) - W * 0.08f, std::fabs(v) - H * 0.02f);
            },
            eye, 3.0f);
    if (mood == 2)  // cracked
        c.Fill(mask, [&](float x, float y) {
            const float t = (y - cy + H * 0.35f) / (H * 0.7f);
            return t > 0 && t < 1 && std::fabs(x - (cx + W * 0.15f + 30 * std::sin(t * 9.0f))) < 3;
        }, kInk);
    c.Fill(mask, [&](float x, float y) { return std::fabs(x - cx) < W * 0.2f && std::fabs(y - (cy + H * 0.2f)) < 4; },
           Of(0x201418));
}

bool PortraitKind(const Row&, const Params& p, Bytes* out) {
    const int w = p.Int("w", 512), h = p.Int("h", 512);
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return false;
    const std::string style = p.Str("style", "face");
    const Rgba colour = Of(p.Rgb("rgb", 0x8080c0));
    const int hair = p.Int("hair", 0) & 7, mood = p.Int("mood", 1);
    Canvas c(w, h);
    const float W = float(w), H = float(h);
    if (style == "face") {
        Bust(c, W / 2, H * 0.42f, W / 512, colour, hair, mood);
    } else if (style == "pair") {
        c.Fill(Around(W / 2, H / 2, W * 0.46f + 8, H * 0.46f + 8),
               [&](float x, float y) { return std::fabs(Ellipse(x, y, W / 2, H / 2, W * 0.46f, H * 0.46f)) < 6; }, colour);
        Bust(c, W * 0.7f, H * 0.4f, W / 512 * 0.6f, Of(p.Rgb("rgb2", 0x808080)), p.Int("hair2", 0) & 7, 2);
        Bust(c, W * 0.3f, H * 0.45f, W / 512 * 0.62f, colour, hair, 2);
    } else if (style == "ending") {
        Sky(c, colour, true);
        Bust(c, W / 2, H * 0.45f, W / 512 * 0.8f, colour, hair, 2);
    } else if (style == "sky") {
        Sky(c, colour, false);
    } else if (style == "boss") {
        Boss(c, mood, colour);
    } else {
        return false;
    }
    *out = KptBuild({}, TgaWrite32(c.Down()));
    return true;
}

}  // namespace
MKMEDIA_KIND("portrait", PortraitKind);
}  // namespace mkmedia
