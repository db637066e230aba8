// Kind "bulletpic": an enemy-bullet sheet (".kpt", no bounds: the sprite animations cut it by
// their rectangles). Every cel is a shape with a white core, a body of the bullet's colour, a
// dark rim and a white hairline outside it, so that a bullet reads over a dark ground (the
// hairline and the core) as well as over a bright or a red one (the dark rim).
//
// Parameters: w, h (the sheet) and cels=CEL|CEL|..., each CEL "style:rrggbb@x,y,w,h" with style
//   orb      a round bullet;             orb2     the same with a larger core (a flicker frame);
//   needle   a long ellipse (y the long axis); needle2  its flicker frame;
//   diamond  a rhombus;                  shell    a hexagonal shell;
//   rock0..rock3  a lumpy stone turned a quarter further each (tumbling frames).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

// The white hairline outside the rim and the dark rim inside it, in pixels: thin on the small
// cels, so that the colour still shows, and growing with the larger ones.
float Hairline(float half) { return std::max(1.2f, half * 0.1f); }
float Rim(float half) { return std::max(1.4f, half * 0.14f); }

struct Cel {
    std::string style;
    uint32_t rgb = 0xffffff;
    int x = 0, y = 0, w = 16, h = 16;
};

bool ParseCel(const std::string& text, Cel* c) {
    const size_t colon = text.find(':'), at = text.find('@');
    if (colon == std::string::npos || at == std::string::npos || at < colon) return false;
    c->style = text.substr(0, colon);
    c->rgb = uint32_t(std::strtoul(text.substr(colon + 1, at - colon - 1).c_str(), nullptr, 16));
    return std::sscanf(text.c_str() + at + 1, "%d,%d,%d,%d", &c->x, &c->y, &c->w, &c->h) == 4 && c->w > 0 && c->h > 0;
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {  // rgb a to b
    t = std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const float ca = float((a >> s) & 255), cb = float((b >> s) & 255);
        out |= uint32_t(ca + (cb - ca) * t + 0.5f) << s;
    }
    return out;
}

// The shape's normalised distance at (nx, ny) in [-1, 1]: 0 at the centre, 1 on the edge; and
// the pixels a unit of it spans at the edge (to lay the rim and the hairline in pixels).
float Distance(const std::string& style, float nx, float ny, float half, float* pixelsPerUnit) {
    *pixelsPerUnit = half;
    if (style == "needle" || style == "needle2") {
        constexpr float kWidth = 0.7f;
        *pixelsPerUnit = half * kWidth;
        return std::sqrt((nx / kWidth) * (nx / kWidth) + ny * ny);
    }
    if (style == "diamond") {
        *pixelsPerUnit = half * 0.7071f;
        return std::fabs(nx) + std::fabs(ny);
    }
    if (style == "shell") {
        const float ax = std::fabs(nx), ay = std::fabs(ny);
        return std::max(ax * 0.8660254f + ay * 0.5f, ay) / 0.92f;
    }
    if (style.rfind("rock", 0) == 0) {
        const int turn = style.size() > 4 ? style[4] - '0' : 0;
        const float a = std::atan2(ny, nx) + float(turn) * 1.5707963f;
        const float lump = 0.87f + 0.04f * std::sin(3 * a) + 0.02f * std::cos(5 * a + 1.3f);
        *pixelsPerUnit = half * lump;
        return std::sqrt(nx * nx + ny * ny) / lump;
    }
    return std::sqrt(nx * nx + ny * ny);
}

// The colour and coverage of one sample.
bool Sample(const Cel& c, float px, float py, uint32_t* rgb) {
    const float half = std::min(c.w, c.h) / 2.0f - 0.5f;
    const float nx = (px - c.w / 2.0f) / half, ny = (py - c.h / 2.0f) / half;
    float ppu = half;
    const float d = Distance(c.style, nx, ny, half, &ppu);
    if (d >= 1.0f) return false;
    const float fromEdge = (1.0f - d) * ppu;  // pixels inside the edge
    const bool rock = c.style.rfind("rock", 0) == 0;
    const float hairline = Hairline(half) + (rock ? 0.6f : 0.0f);  // a lumpy edge needs more
    if (fromEdge < hairline) {
        *rgb = 0xffffff;
    } else if (fromEdge < hairline + Rim(half)) {
        *rgb = Mix(0x000000, c.rgb, 0.12f);
    } else {
        const bool big = c.style == "orb2" || c.style == "needle2";
        const bool needle = c.style.rfind("needle", 0) == 0;  // narrow: a small core, more colour
        const float core = rock ? 0.0f : (big ? 0.42f : 0.28f) * (needle ? 0.5f : 1.0f), blend = core + 0.22f;
        *rgb = d < core ? 0xffffff : Mix(0xffffff, c.rgb, (d - core) / (blend - core));
        if (rock) *rgb = Mix(c.rgb, 0x000000, 0.35f * d);  // shaded toward its rim
    }
    return true;
}

// Coverage from 4 x 4 samples a pixel gives the edge its smoothness; the colour is the band at
// the pixel's centre (white where the centre lies outside), so that every band shows in pixels
// of its own colour rather than in blends of its neighbours.
void DrawCel(Image& img, const Cel& c) {
    constexpr int kSub = 4;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int hits = 0;
            uint32_t rgb = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    if (Sample(c, x + (sx + 0.5f) / kSub, y + (sy + 0.5f) / kSub, &rgb)) ++hits;
            const int ix = c.x + x, iy = c.y + y;
            if (!hits || ix < 0 || iy < 0 || ix >= img.w || iy >= img.h) continue;
            if (!Sample(c, x + 0.5f, y + 0.5f, &rgb)) rgb = 0xffffff;
            img.At(ix, iy) = uint32_t(hits * 255 / (kSub * kSub)) << 24 | rgb;
        }
}

bool BulletPicKind(const Row&, const Params& p, Bytes* out) {
    const int w = p.Int("w", 16), h = p.Int("h", 16);
    if (w <= 0 || h <= 0) return false;
    Image img(w, h, 0);
    std::stringstream cels(p.Str("cels"));
    std::string text;
    while (std::getline(cels, text, '|')) {
        Cel c;
        if (!ParseCel(text, &c)) {
            std::fprintf(stderr, "mkmedia: bulletpic: bad cel \"%s\"\n", text.c_str());
            return false;
        }
        DrawCel(img, c);
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("bulletpic", BulletPicKind);
}  // namespace mkmedia
