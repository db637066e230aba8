// Stage 5's final boss media (src/media/st5boss52.def): kind "st5b52model" (the boss: a root and
// sixteen pieces on nodes 1..16, each one model of lit boxes: a dark core with a bone shell and
// a red eye, two bobbing pods, spines, six tilted rings that spin round it and a mast and a
// blade that stretch out at its arrival) and kind "st5b52pic" (style = orb: a ringed orb with a dark rim that reads on grey;
// frames: the emitter sheet's nine orbs and the wheel spokes; rings: the ring texture's eight
// rows in two halves; bolt: a bar for lasers and discharges).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njwrite.h"

namespace mkmedia {
namespace {

constexpr float kPi = 3.14159265f;

struct Box {
    float c[3], h[3];
    uint32_t colour;
};

// One model of many boxes: every box eight corners, one material per colour run.
nj::Model Boxes(const std::vector<Box>& boxes) {
    nj::Model m;
    std::vector<nj::VertexPN> v;
    float reach = 1.0f;
    for (const Box& b : boxes) {
        for (int i = 0; i < 8; ++i) {
            const float x = (i & 1) ? b.h[0] : -b.h[0], y = (i & 2) ? b.h[1] : -b.h[1], z = (i & 4) ? b.h[2] : -b.h[2];
            const float k = 0.57735f;
            v.push_back({x + b.c[0], y + b.c[1], z + b.c[2], x > 0 ? k : -k, y > 0 ? k : -k, z > 0 ? k : -k});
        }
        const float ax = b.h[0] + std::fabs(b.c[0]), ay = b.h[1] + std::fabs(b.c[1]), az = b.h[2] + std::fabs(b.c[2]);
        reach = std::max(reach, std::sqrt(ax * ax + ay * ay + az * az));
    }
    nj::VNormals(m.vlist, 0, v);
    nj::VEnd(m.vlist);
    size_t i = 0;
    while (i < boxes.size()) {
        size_t j = i;
        std::vector<std::vector<nj::StripEntry>> strips;
        for (; j < boxes.size() && boxes[j].colour == boxes[i].colour; ++j) {
            const uint16_t o = uint16_t(8 * j);
            auto s = [o](std::initializer_list<uint16_t> l) {
                std::vector<nj::StripEntry> out;
                for (uint16_t k : l) out.push_back({uint16_t(o + k), 0, 0});
                return out;
            };
            strips.push_back(s({0, 1, 2, 3, 6, 7, 4, 5}));
            strips.push_back(s({2, 6, 0, 4, 1, 5, 3, 7}));
        }
        nj::PMaterial(m.plist, 19, 0, {boxes[i].colour, boxes[i].colour});
        nj::PStrips(m.plist, 64, 0, strips);
        i = j;
    }
    nj::PEnd(m.plist);
    m.radius = reach;
    return m;
}

constexpr uint32_t kCore = 0xFF3A1850u, kShell = 0xFFD8CCA8u, kEye = 0xFFFF2418u, kPlate = 0xFF7A2A90u,
                   kPod = 0xFF202830u, kSpine = 0xFF5A0C10u, kRingA = 0xFF1C5868u, kRingB = 0xFFB06A20u,
                   kMast = 0xFF101010u, kGlow = 0xFFFFE080u;

// A ring of n boxes of radius r in the XZ plane tilted by t about x.
std::vector<Box> Ring(float r, float t, int n, float size, uint32_t colour, uint32_t accent) {
    std::vector<Box> out;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        const float x = r * std::cos(a), z0 = r * std::sin(a);
        const float y = -z0 * std::sin(t), z = z0 * std::cos(t);
        const float s = (i % 3 == 0) ? size * 1.5f : size;
        out.push_back({{x, y, z}, {s, s * 0.6f, s}, (i % 3 == 0) ? accent : colour});
    }
    // Colour runs: one material per colour.
    std::stable_sort(out.begin(), out.end(), [](const Box& a, const Box& b) { return a.colour < b.colour; });
    return out;
}

std::vector<std::vector<Box>> Pieces() {
    std::vector<std::vector<Box>> p(16);
    p[0] = {{{0, 0, 0}, {24, 24, 24}, kCore}, {{0, 0, 0}, {34, 12, 12}, kCore}, {{0, 0, 0}, {12, 34, 12}, kCore},
            {{0, 0, 0}, {12, 12, 34}, kCore}};
    for (int a = 0; a < 3; ++a)
        for (int s = -1; s <= 1; s += 2) {
            Box b{{0, 0, 0}, {9, 9, 9}, kShell};
            b.c[a] = float(s) * 38.0f;
            b.h[a] = 4;
            p[1].push_back(b);
        }
    p[2] = {{{0, 0, 30}, {10, 10, 6}, kEye}, {{0, 0, -30}, {10, 10, 6}, kEye}, {{0, 30, 0}, {10, 6, 10}, kEye},
            {{0, -30, 0}, {10, 6, 10}, kEye}, {{30, 0, 0}, {6, 8, 8}, kGlow}, {{-30, 0, 0}, {6, 8, 8}, kGlow}};
    for (int i = 0; i < 8; ++i)
        p[3].push_back({{(i & 1) ? 22.f : -22.f, (i & 2) ? 22.f : -22.f, (i & 4) ? 22.f : -22.f}, {7, 7, 7}, kPlate});
    p[4] = {{{0, 58, 0}, {14, 10, 14}, kPod}, {{0, 70, 0}, {6, 6, 6}, kEye}};
    p[5] = {{{0, -58, 0}, {14, 10, 14}, kPod}, {{0, -70, 0}, {6, 6, 6}, kEye}};
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * float(i) / 6.0f;
        p[6].push_back({{44 * std::cos(a), 0, 44 * std::sin(a)}, {4, 26, 4}, kSpine});
        p[7].push_back({{30 * std::cos(a + 0.5f), 30 * std::sin(a + 0.5f), 0}, {5, 5, 18}, kSpine});
    }
    const float radius[6] = {52, 62, 74, 86, 100, 116}, tilt[6] = {0.3f, -0.5f, 0.9f, -1.1f, 1.35f, -0.2f};
    for (int i = 0; i < 6; ++i) p[8 + i] = Ring(radius[i], tilt[i], 10 + 2 * i, 5.0f + float(i) * 0.6f,
                                               i % 2 ? kRingB : kRingA, i % 2 ? kRingA : kShell);
    for (int k = -5; k <= 5; ++k)
        if (k != 0) p[14].push_back({{0, float(k) * 22.0f, 0}, {3.0f + float(5 - std::abs(k)), 9, 3}, kMast});
    for (int k = -6; k <= 6; ++k)
        if (k != 0) p[15].push_back({{float(k) * 22.0f, 0, 0}, {9, 2.5f, 4.0f + float(6 - std::abs(k))}, kSpine});
    return p;
}

bool ModelKind(const Row&, const Params&, Bytes* out) {
    const auto pieces = Pieces();
    std::vector<nj::Node> nodes(17);
    std::vector<nj::Model> models;
    nodes[0].child = 1;
    for (int i = 1; i <= 16; ++i) {
        if (i < 16) nodes[size_t(i)].sibling = i + 1;
        nodes[size_t(i)].model = int(models.size());
        models.push_back(Boxes(pieces[size_t(i - 1)]));
    }
    *out = nj::File({nj::ModelTree(nodes, models)});
    return true;
}

uint32_t Argb(uint32_t rgb, float a) {
    return uint32_t(std::clamp(a, 0.0f, 1.0f) * 255.0f) << 24 | (rgb & 0xFFFFFF);
}
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const float x = float((a >> s) & 0xFF) * (1 - t) + float((b >> s) & 0xFF) * t;
        out |= uint32_t(std::clamp(x, 0.0f, 255.0f)) << s;
    }
    return out;
}
// An orb in the rectangle: white core, the colour, a dark rim (readable on grey).
void Orb(Image& img, int x0, int y0, int w, int h, uint32_t rgb) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float nx = (float(x) + 0.5f - float(w) / 2) / (float(w) / 2), ny = (float(y) + 0.5f - float(h) / 2) / (float(h) / 2);
            const float r = std::sqrt(nx * nx + ny * ny);
            if (r >= 1.0f) continue;
            uint32_t c = r < 0.35f ? Mix(0xFFFFFF, rgb, r / 0.35f) : r < 0.78f ? rgb : Mix(rgb, 0x101018, (r - 0.78f) / 0.22f);
            img.At(x0 + x, y0 + y) = Argb(c, r > 0.9f ? (1.0f - r) * 10.0f : 1.0f);
        }
}
void Bar(Image& img, uint32_t rgb) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float nx = std::fabs((float(x) + 0.5f) / float(img.w) * 2 - 1), ny = std::fabs((float(y) + 0.5f) / float(img.h) * 2 - 1);
            const float d = std::max(nx, ny * ny);
            if (d >= 1.0f) continue;
            const uint32_t c = nx < 0.35f ? Mix(0xFFFFFF, rgb, nx / 0.35f) : nx < 0.7f ? rgb : Mix(rgb, 0x101018, (nx - 0.7f) / 0.3f);
            img.At(x, y) = Argb(c, (1.0f - d) * 4.0f);
        }
}

bool PicKind(const Row&, const Params& p, Bytes* out) {
    const std::string style = p.Str("style", "orb");
    const int w = std::clamp(p.Int("w", 32), 8, 512), h = std::clamp(p.Int("h", 32), 8, 512);
    const uint32_t rgb = p.Rgb("rgb", 0xffffff);
    Image img(w, h, 0);
    if (style == "orb") {
        Orb(img, 0, 0, w, h, rgb);
    } else if (style == "bolt") {
        Bar(img, rgb);
    } else if (style == "frames") {
        // The nine emitter cells of the sheet (u0, v0, u1, v1), each an orb of its own hue.
        static const float cells[9][4] = {{0.03125f, 0.0625f, 0.1914f, 0.3828f}, {0.2461f, 0.0547f, 0.4141f, 0.3906f},
                                          {0.4727f, 0.1016f, 0.5977f, 0.3594f},  {0.6562f, 0.0859f, 0.7969f, 0.3672f},
                                          {0.03125f, 0.4922f, 0.1875f, 0.8047f}, {0.2422f, 0.5f, 0.4023f, 0.8203f},
                                          {0.4492f, 0.5f, 0.6172f, 0.8359f},     {0.6602f, 0.5234f, 0.8008f, 0.8047f},
                                          {0.8203f, 0.2344f, 0.9766f, 0.5469f}};
        for (int i = 0; i < 9; ++i) {
            const int x0 = int(cells[i][0] * float(w)), y0 = int(cells[i][1] * float(h));
            const int x1 = int(cells[i][2] * float(w)), y1 = int(cells[i][3] * float(h));
            Orb(img, x0, y0, x1 - x0, y1 - y0, Mix(rgb, 0xFF3060, float(i % 3) / 4.0f));
        }
    } else if (style == "rings") {
        // Eight rows (v) in each half (u): bands whose brightness runs along the row.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int row = y * 8 / h;
                const float fy = float(y % (h / 8)) / float(h / 8);
                const float fx = float(x % (w / 2)) / float(w / 2);
                const float band = std::sin(fy * kPi) * (0.5f + 0.5f * std::sin(fx * 2 * kPi * 4 + float(row)));
                img.At(x, y) = Argb(x < w / 2 ? rgb : Mix(rgb, 0x202020, 0.6f), band);
            }
    } else {
        return false;
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

}  // namespace
MKMEDIA_KIND("st5b52model", ModelKind);
MKMEDIA_KIND("st5b52pic", PicKind);
}  // namespace mkmedia
