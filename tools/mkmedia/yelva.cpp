// Kinds for YELVA's familiar:
//   "yelvafamiliar" the model familiar (".nj"): node 0 the model object's own placement (no
//               model), node 1 its core, a lit eight-faced gem in the colour rgb, node 2 (the
//               root's first child's next sibling) a ring of 22 petals, each one textured strip
//               of five entries (two inner corners, two middle corners, the tip) cupped toward
//               +y. Node 2's polygon list is: the texture chunk (2 words), a material chunk of
//               type 23 with its diffuse, ambient and specular words (8 words), then the strip
//               chunk, whose first strip starts 26 bytes into the list; its v coordinates run
//               0 at the petal's root to 255 at its tip, so that adding a scroll to every v
//               moves the picture's bands along the petals. Textured from the picture named by
//               skin. Parameters: skin, rgb.
//   "yelvaoption" the option and feather picture (".kpt", 64 x 32): the option's ringed orb in
//               the left cel, a feather in the right one. Parameter: rgb.
//   "yelvaband" the band picture of the petals (".kpt", 32 x 64): two cycles of a soft band
//               from the colour band to the colour rgb and back down the picture's height, a
//               white line at the brightest. Parameters: rgb, band (rrggbb).
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

constexpr int kPetals = 22;

nj::Model CoreModel(uint32_t rgb) {
    const float s = 5.0f;
    const nj::VertexPN top{0, s, 0, 0, 1, 0}, bottom{0, -s * 0.6f, 0, 0, -1, 0};
    std::vector<nj::VertexPN> v;
    std::vector<std::vector<nj::StripEntry>> strips;
    for (int i = 0; i < 4; ++i) {
        const double a0 = M_PI / 2 * i, a1 = M_PI / 2 * (i + 1);
        const nj::VertexPN p0{float(s * std::cos(a0)), 0, float(-s * std::sin(a0)), float(std::cos(a0)), 0,
                              float(-std::sin(a0))};
        const nj::VertexPN p1{float(s * std::cos(a1)), 0, float(-s * std::sin(a1)), float(std::cos(a1)), 0,
                              float(-std::sin(a1))};
        const nj::VertexPN faces[2][3] = {{top, p0, p1}, {bottom, p1, p0}};
        for (const auto& f : faces) {
            std::vector<nj::StripEntry> st;
            for (const nj::VertexPN& q : f) {
                st.push_back({uint16_t(v.size()), 0, 0});
                v.push_back(q);
            }
            strips.push_back(st);
        }
    }
    nj::Model m;
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 17, 0, {0xFF000000u | rgb});
    nj::PStrips(m.plist, 64, 0, strips);
    nj::PEnd(m.plist);
    m.radius = s;
    return m;
}

nj::Model PetalModel(uint32_t rgb) {
    std::vector<nj::VertexPN> v;
    std::vector<std::vector<nj::StripEntry>> strips;
    const float r0 = 3.5f, r1 = 8.5f, r2 = 14.0f;
    for (int k = 0; k < kPetals; ++k) {
        const double a = 2 * M_PI * k / kPetals, half = M_PI / kPetals;
        auto at = [&](float r, double da, float up) {
            const double b = a + da;
            return nj::VertexPN{float(r * std::cos(b)), up, float(r * std::sin(b)), 0, 1, 0};
        };
        const nj::VertexPN pts[5] = {at(r0, -half * 0.5, 0), at(r0, half * 0.5, 0), at(r1, -half * 0.9, 1.5f),
                                     at(r1, half * 0.9, 1.5f), at(r2, 0, 4.0f)};
        const uint16_t u[5] = {0, 255, 0, 255, 128}, w[5] = {0, 0, 128, 128, 255};
        std::vector<nj::StripEntry> st;
        for (int i = 0; i < 5; ++i) {
            st.push_back({uint16_t(v.size()), u[i], w[i]});
            v.push_back(pts[i]);
        }
        strips.push_back(st);
    }
    nj::Model m;
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    nj::PTexture(m.plist, 0);
    nj::PMaterial(m.plist, 23, 0, {0xFFFFFFFFu, 0xFF000000u | rgb, 0x0F000000u});
    nj::PStrips(m.plist, 65, 0x10, strips);
    nj::PEnd(m.plist);
    m.radius = r2;
    return m;
}

bool FamiliarKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t rgb = p.Rgb("rgb", 0x80c8ff);
    std::vector<nj::Node> n(3);
    n[0].child = 1;
    n[1].model = 0;
    n[1].sibling = 2;
    n[2].model = 1;
    *out = nj::File({nj::TextureList({p.Str("skin", "yelvaband")}), nj::ModelTree(n, {CoreModel(rgb), PetalModel(rgb)})});
    return true;
}

bool BandKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t hi = p.Rgb("rgb", 0x80c8ff), lo = p.Rgb("band", 0x3050e0);
    Image img(32, 64, 0);
    for (int y = 0; y < 64; ++y) {
        const float t = 0.5f + 0.5f * std::cos(float(y) * float(M_PI) * 4.0f / 64.0f);
        uint32_t c = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const float a = float((lo >> sh) & 0xFF), b = float((hi >> sh) & 0xFF);
            c |= uint32_t(a + (b - a) * t) << sh;
        }
        if (t > 0.97f) c = 0xFFFFFFFFu;
        for (int x = 0; x < 32; ++x) img.At(x, y) = c;
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

// The option and feather picture: two 32 x 32 cels, a glowing orb ringed in the colour rgb (the
// option) and a feather along the cel's height, its vane in rgb and its quill white.
bool OptionPicKind(const Row&, const Params& p, Bytes* out) {
    const uint32_t rgb = p.Rgb("rgb", 0x80c8ff) & 0xFFFFFF;
    Image img(64, 32, 0);
    auto alpha = [](float a) { return uint32_t(std::fmin(1.0f, std::fmax(0.0f, a)) * 255.0f + 0.5f) << 24; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float nx = (float(x) + 0.5f - 16.0f) / 16.0f, ny = (float(y) + 0.5f - 16.0f) / 16.0f;
            const float r = std::sqrt(nx * nx + ny * ny);
            const float core = 1.0f - r / 0.45f, ring = 1.0f - std::fabs(r - 0.75f) / 0.15f;
            if (core > 0) img.At(x, y) = alpha(0.4f + core) | 0xFFFFFF;
            else if (ring > 0) img.At(x, y) = alpha(ring) | rgb;
            // The feather: a vane narrowing to both ends around a quill down the middle.
            const float half = 0.55f * std::sqrt(std::fmax(0.0f, 1.0f - ny * ny)) * (ny < 0 ? 1.0f : 0.7f);
            const float d = std::fabs(nx + 0.15f * ny * ny);
            if (d < 0.08f && std::fabs(ny) < 0.95f) img.At(32 + x, y) = alpha(1.0f) | 0xFFFFFF;
            else if (d < half) img.At(32 + x, y) = alpha(0.9f - 0.5f * d / half) | rgb;
        }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("yelvaoption", OptionPicKind);
MKMEDIA_KIND("yelvafamiliar", FamiliarKind);
MKMEDIA_KIND("yelvaband", BandKind);
}  // namespace mkmedia
