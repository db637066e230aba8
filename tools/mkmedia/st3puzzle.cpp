// The stage-3 puzzle's media (src/media/st3.def):
//   "st3block"      a block model (kind=1 white, kind=2 red, kind=3 dark steel in brass bars)
//                   or the orb (kind=orb): lit boxes and a sphere with flat normals, one node
//                   each; the code scales them (5e-5 a unit for blocks, 6e-5 on EASY).
//   "st3grid"       the grid lines' glow pictures: the column lines read a narrow band across
//                   the middle of 0x80071001, the row lines one along the middle of 0x80071003.
//   "st3banner"     "block.kpt": the rule banner's red box (the rule of the red blocks), white
//                   box (the white blocks) and the red and white arrows, in one picture.
// The banner's four sprite animations are plain "kga" rows over the rectangles below (one
// still cel each, centred on the sprite's position).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

// ---- models ----
struct Box {
    float c[3], h[3];
    uint32_t rgb;
};

// One lit model of boxes: flat normals, diffuse the colour, ambient a share of it (the clear
// and flash lights brighten that term).
nj::Model Boxes(const std::vector<Box>& boxes, float ambient) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    struct Strip {
        uint32_t rgb;
        std::vector<nj::StripEntry> s;
    };
    std::vector<Strip> strips;
    float r = 0;
    for (const Box& b : boxes) {
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                float n[3] = {0, 0, 0};
                n[axis] = float(sign);
                Strip st{b.rgb, {}};
                const int corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
                for (int k = 0; k < 4; ++k) {
                    float p[3];
                    p[axis] = b.c[axis] + float(sign) * b.h[axis];
                    // Wind counter-clockwise seen from outside.
                    const int cu = sign > 0 ? corners[k][0] : corners[k][1], cw = sign > 0 ? corners[k][1] : corners[k][0];
                    p[u] = b.c[u] + float(cu) * b.h[u];
                    p[w] = b.c[w] + float(cw) * b.h[w];
                    st.s.push_back({uint16_t(v.size()), 0, 0});
                    v.push_back({p[0], p[1], p[2], n[0], n[1], n[2]});
                    r = std::max(r, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
                }
                strips.push_back(st);
            }
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    uint32_t last = 0xFFFFFFFFu;
    for (const Strip& st : strips) {
        if (st.rgb != last) {
            uint32_t amb = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8) amb |= uint32_t(float((st.rgb >> sh) & 0xFF) * ambient) << sh;
            nj::PMaterial(m.plist, 19, 0, {0xFF000000u | st.rgb, amb});
            last = st.rgb;
        }
        nj::PStrips(m.plist, 64, 0, {st.s});
    }
    nj::PEnd(m.plist);
    m.radius = r;
    return m;
}

// A sphere of quads (latitude and longitude bands), flat normals per band.
nj::Model Sphere(float radius, uint32_t rgb, uint32_t band, float ambient) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    constexpr int kLat = 8, kLon = 14;
    std::vector<std::pair<uint32_t, std::vector<nj::StripEntry>>> strips;
    auto at = [&](int i, int j) {
        const float th = float(M_PI) * float(i) / kLat, ph = 2.0f * float(M_PI) * float(j) / kLon;
        return std::array<float, 3>{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < kLat; ++i) {
        std::vector<nj::StripEntry> s;
        for (int j = 0; j <= kLon; ++j)
            for (int k : {i, i + 1}) {
                const auto p = at(k, j);
                s.push_back({uint16_t(v.size()), 0, 0});
                v.push_back({p[0] * radius, p[1] * radius, p[2] * radius, p[0], p[1], p[2]});
            }
        strips.push_back({(i == 3 || i == 4) ? band : rgb, s});
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    for (const auto& [c, s] : strips) {
        uint32_t amb = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) amb |= uint32_t(float((c >> sh) & 0xFF) * ambient) << sh;
        nj::PMaterial(m.plist, 19, 0, {0xFF000000u | c, amb});
        nj::PStrips(m.plist, 64, 0, {s});
    }
    nj::PEnd(m.plist);
    m.radius = radius;
    return m;
}

bool BlockKind(const Row&, const Params& p, Bytes* out) {
    const std::string kind = p.Str("kind");
    nj::Model model;
    if (kind == "1") {  // white: a bevelled white cube with a pale blue core on every face
        model = Boxes({{{0, 0, 0}, {66, 66, 66}, 0xf4f6fa},
                       {{0, 0, 0}, {70, 40, 40}, 0xa8d8ff},
                       {{0, 0, 0}, {40, 70, 40}, 0xa8d8ff},
                       {{0, 0, 0}, {40, 40, 70}, 0xa8d8ff}},
                      0.45f);
    } else if (kind == "2") {  // red: a red cube girdled by a gold band
        model = Boxes({{{0, 0, 0}, {66, 66, 66}, 0xe02a24}, {{0, 0, 0}, {71, 16, 71}, 0xf0c040}}, 0.45f);
    } else if (kind == "3") {  // dark steel caged in brass bars: cannot be shot
        model = Boxes({{{0, 0, 0}, {64, 64, 64}, 0x4a4c58},
                       {{0, 0, 0}, {72, 12, 12}, 0xb08a40},
                       {{0, 0, 0}, {12, 72, 12}, 0xb08a40},
                       {{0, 0, 0}, {12, 12, 72}, 0xb08a40},
                       {{58, 58, 0}, {12, 12, 70}, 0x8a6c34},
                       {{-58, -58, 0}, {12, 12, 70}, 0x8a6c34}},
                      0.4f);
    } else if (kind == "orb") {  // a violet glow sphere with a bright band
        model = Sphere(60.0f, 0xd0b8ff, 0xfff0ff, 1.0f);
    } else {
        return false;
    }
    std::vector<nj::Node> nodes(1);
    nodes[0].model = 0;
    *out = nj::File({nj::ModelTree(nodes, {model})});
    return true;
}

// ---- pictures ----
uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

bool GridKind(const Row& row, const Params&, Bytes* out) {
    const uint32_t id = row.id & 0x7FFFFFFFu;
    constexpr int kSize = 64;
    Image img(kSize, kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance from the picture's middle line across the strip (column: x, row: y).
            const float d = id == 0x71003 ? std::fabs(float(y) + 0.5f - 32.0f) / 8.0f
                          : id == 0x71001 ? std::fabs(float(x) + 0.5f - 32.0f) / 4.0f
                                          : std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const float core = std::exp(-d * d * 6.0f), glow = std::exp(-d * d * 1.2f);
            const int a = int(255.0f * std::min(1.0f, core + 0.6f * glow));
            img.At(x, y) = Argb(a, int(120 + 135 * core), int(200 + 55 * core), 255);
        }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

// The banner picture's layout: the two boxes and the two arrows (texel rectangles).
struct Rect {
    int x, y, w, h;
};
// Each box picture leaves its top 18 rows clear, so the arrows placed just above the boxes'
// centres stand over the box, not on it.
constexpr Rect kRedBox = {0, 0, 196, 100}, kWhiteBox = {0, 104, 196, 100}, kRedArrow = {200, 0, 36, 40},
               kWhiteArrow = {200, 48, 36, 40};
constexpr int kBoxClear = 18;

void BoxDraw(Image& img, const Rect& r, uint32_t fill, uint32_t edge, const char* title, const char* line1,
             const char* line2) {
    const int y0 = r.y + kBoxClear;
    for (int y = y0; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const bool border = x < r.x + 3 || x >= r.x + r.w - 3 || y < y0 + 3 || y >= r.y + r.h - 3;
            img.At(x, y) = border ? edge : fill;
        }
    DrawLabel(img, r.x + 5, y0 + 3, r.w - 10, 30, title, 26);
    DrawLabel(img, r.x + 5, y0 + 32, r.w - 10, 24, line1, 19);
    DrawLabel(img, r.x + 5, y0 + 56, r.w - 10, 22, line2, 14);
}

void ArrowDraw(Image& img, const Rect& r, uint32_t fill) {
    // An upward arrow: a triangle head over a shaft, outlined dark.
    const float cx = float(r.x) + float(r.w) / 2.0f;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const float fy = float(y - r.y), fx = std::fabs(float(x) + 0.5f - cx);
            const bool head = fy >= 2.0f && fy < 22.0f && fx <= (fy - 2.0f) * 0.8f + 1.0f;
            const bool shaft = fy >= 20.0f && fy < 38.0f && fx <= 6.0f;
            const bool headOut = fy < 25.0f && fx <= fy * 0.8f + 2.5f;
            const bool shaftOut = fy >= 18.0f && fx <= 8.5f;
            if (head || shaft) img.At(x, y) = fill;
            else if (headOut || shaftOut) img.At(x, y) = 0xFF101010u;
        }
}

bool BannerKind(const Row&, const Params&, Bytes* out) {
    Image img(240, 208, 0);
    BoxDraw(img, kRedBox, 0xFFB01C18u, 0xFFFFD040u, "赤ブロック", "特殊攻撃でのみ破壊", "RED: SPECIAL ATTACK ONLY");
    BoxDraw(img, kWhiteBox, 0xFF5C6478u, 0xFFFFFFFFu, "白ブロック", "通常ショットで破壊", "WHITE: NORMAL SHOT ONLY");
    ArrowDraw(img, kRedArrow, 0xFFF03028u);
    ArrowDraw(img, kWhiteArrow, 0xFFF8F8F8u);
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("st3block", BlockKind);
MKMEDIA_KIND("st3grid", GridKind);
MKMEDIA_KIND("st3banner", BannerKind);
}  // namespace mkmedia
