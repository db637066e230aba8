// The gallery's pictures and wallpapers, painted from the game's own models.
//
// Kind "gallerypic": a ".kpt" picture of a scene (no bounds). Parameters: w, h; sky, sky2 (the
// backdrop's top and bottom colour, rrggbb); stars (how many, 0 by default); seed (the stars');
// m1 .. m8, the models in painting order, each "MODEL[/SKIN]@x,y,size,yaw,pitch,roll": MODEL and
// SKIN are symbols of the media tables (a model file row and the swatch picture it is textured
// with), x and y the centre in thousandths of the picture's width and height, size the model's
// bounding radius in thousandths of the picture's shorter side, then three angles in degrees
// and, optionally, 1 to leave the root node's rotation out (modelpaint.h, bareRoot). Parameter of=SYMBOL paints the scene of that row instead (a thumbnail of a big
// picture), at this row's w and h.
//
// mkmedia --icon FILE writes the program's icon: a 128 x 128 PNG of the first ship painted
// over a night sky (installed with the desktop entry).
//
// Generator "wallpapers": for each gallery picture n (row GALLERY_BIG_nn), its scene painted at
// 640 x 480 as an 8-bit BMP, scrambled (src/media/wallpaper.h) and written under media/bg_xga/ by
// its shipped name (the bmp name ending in an underscore).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "src/media/wallpaper.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/modelpaint.h"

namespace mkmedia {
namespace {

// The bytes of a table row by symbol, made once.
const Bytes* RowBytes(const std::string& symbol) {
    static std::map<std::string, Bytes> made;
    auto it = made.find(symbol);
    if (it != made.end()) return &it->second;
    const Row* row = RowFind(symbol);
    Bytes b;
    if (!row || !RowMake(*row, &b)) {
        std::fprintf(stderr, "mkmedia: gallery: no row %s to paint\n", symbol.c_str());
        return nullptr;
    }
    return &made.emplace(symbol, std::move(b)).first->second;
}

const Image* SkinImage(const std::string& symbol) {
    static std::map<std::string, Image> made;
    auto it = made.find(symbol);
    if (it != made.end()) return &it->second;
    const Bytes* b = RowBytes(symbol);
    if (!b) return nullptr;
    Image img = paint::KptImage(*b);
    if (img.w == 0) return nullptr;
    return &made.emplace(symbol, std::move(img)).first->second;
}

// One "MODEL[/SKIN]@x,y,size,yaw,pitch,roll" word painted on the canvas.
bool PaintModel(paint::Canvas& canvas, const std::string& word, int w, int h) {
    const size_t atSign = word.find('@');
    if (atSign == std::string::npos) return false;
    const std::string names = word.substr(0, atSign);
    const size_t slash = names.find('/');
    const std::string model = names.substr(0, slash), skin = slash == std::string::npos ? "" : names.substr(slash + 1);
    float v[7] = {500, 500, 300, 0, 0, 0, 0};
    const char* p = word.c_str() + atSign + 1;
    for (int i = 0; i < 7 && *p; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(p, &end);
        if (end == p) return false;
        p = *end == ',' ? end + 1 : end;
    }
    const Bytes* file = RowBytes(model);
    const Image* texture = skin.empty() ? nullptr : SkinImage(skin);
    if (!file || (!skin.empty() && !texture)) return false;
    const float side = float(std::min(w, h));
    return canvas.Model(*file, texture,
                        {v[0] * float(w) / 1000.0f, v[1] * float(h) / 1000.0f, v[2] * side / 1000.0f, v[3], v[4], v[5], v[6] != 0});
}

// The scene of a row's parameters at w x h; false when a model cannot be painted.
bool Scene(const Params& p, int w, int h, Image* out) {
    paint::Canvas canvas(w, h);
    canvas.Backdrop(p.Rgb("sky", 0x101830), p.Rgb("sky2", 0x000000));
    if (const int stars = p.Int("stars", 0)) canvas.Stars(stars * w * h / (1024 * 1024) + 1, uint32_t(p.Int("seed", 1)));
    for (int i = 1; i <= 8; ++i) {
        const std::string word = p.Str("m" + std::to_string(i));
        if (word.empty()) continue;
        if (!PaintModel(canvas, word, w, h)) {
            std::fprintf(stderr, "mkmedia: gallery: cannot paint \"%s\"\n", word.c_str());
            return false;
        }
    }
    *out = canvas.Picture();
    return true;
}

bool GalleryPicKind(const Row&, const Params& p, Bytes* out) {
    const int w = std::max(8, p.Int("w", 1024)), h = std::max(8, p.Int("h", 1024));
    Image img;
    if (p.Has("of")) {
        const Row* of = RowFind(p.Str("of"));
        if (!of || !Scene(Params(of->params), w, h, &img)) return false;
    } else if (!Scene(p, w, h, &img)) {
        return false;
    }
    *out = KptBuild({}, TgaWrite32(img));
    return true;
}

// An 8-bit BMP (bottom-up rows, 256-colour palette) of the picture: the palette holds the 256
// most used colours of a 5-5-5 reduction, every other colour goes to the nearest of them.
Bytes Bmp8(const Image& img) {
    auto bin = [](uint32_t c) { return ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31); };
    std::vector<uint32_t> count(32768, 0);
    std::vector<uint64_t> sum(32768 * 3, 0);
    for (uint32_t c : img.argb) {
        const uint32_t b = bin(c);
        ++count[b];
        sum[b * 3] += (c >> 16) & 255, sum[b * 3 + 1] += (c >> 8) & 255, sum[b * 3 + 2] += c & 255;
    }
    std::vector<uint32_t> order;
    for (uint32_t b = 0; b < 32768; ++b)
        if (count[b]) order.push_back(b);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return count[a] > count[b]; });
    order.resize(std::min<size_t>(order.size(), 256));
    std::vector<uint32_t> palette;
    for (uint32_t b : order)
        palette.push_back(uint32_t(sum[b * 3] / count[b]) << 16 | uint32_t(sum[b * 3 + 1] / count[b]) << 8 |
                          uint32_t(sum[b * 3 + 2] / count[b]));
    std::vector<uint8_t> nearest(32768, 0);
    for (uint32_t b = 0; b < 32768; ++b) {
        if (!count[b]) continue;
        const int r = int(sum[b * 3] / count[b]), g = int(sum[b * 3 + 1] / count[b]), bl = int(sum[b * 3 + 2] / count[b]);
        int best = 0, bestD = 1 << 30;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = r - int((palette[i] >> 16) & 255), dg = g - int((palette[i] >> 8) & 255), db = bl - int(palette[i] & 255);
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestD) bestD = d, best = int(i);
        }
        nearest[b] = uint8_t(best);
    }
    const uint32_t stride = (uint32_t(img.w) + 3) & ~3u, pixels = stride * uint32_t(img.h);
    const uint32_t offset = 14 + 40 + 256 * 4;
    Bytes b;
    PutBytes(b, "BM", 2);
    PutU32(b, offset + pixels);
    PutU32(b, 0);
    PutU32(b, offset);
    PutU32(b, 40);
    PutU32(b, uint32_t(img.w));
    PutU32(b, uint32_t(img.h));
    PutU16(b, 1);
    PutU16(b, 8);
    PutU32(b, 0);
    PutU32(b, pixels);
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, 256);
    PutU32(b, 0);
    for (int i = 0; i < 256; ++i) PutU32(b, i < int(palette.size()) ? palette[size_t(i)] : 0);
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) PutU8(b, nearest[bin(img.argb[size_t(y) * size_t(img.w) + size_t(x)])]);
        for (uint32_t x = uint32_t(img.w); x < stride; ++x) PutU8(b, 0);
    }
    return b;
}

bool Wallpapers(const std::string& root) {
    bool ok = true;
    for (int k = 0; k < WALLPAPER_COUNT; ++k) {
        char symbol[32], name[64];
        std::snprintf(symbol, sizeof symbol, "GALLERY_BIG_%02d", k + 1);
        const Row* row = RowFind(symbol);
        Image img;
        if (!row || !Scene(Params(row->params), 640, 480, &img)) {
            ok = false;
            continue;
        }
        Bytes bmp = Bmp8(img);
        if (bmp.size() < 2 * WALLPAPER_SCRAMBLED_BYTES) {
            ok = false;
            continue;
        }
        WallpaperKeystreamApply(bmp.data());
        std::string shipped = WallpaperName(k, name, sizeof name);
        shipped.back() = '_';
        ok = WriteFile(root + "/bg_xga/" + shipped, bmp) && ok;
    }
    return ok;
}

}  // namespace

bool IconWrite(const std::string& path) {
    Image img;
    if (!Scene(Params("sky=182c60 sky2=04060c stars=900 seed=7 m1=TZQ1_BODY/TZQ1_SKIN@500,520,470,0,30,20"), 128, 128, &img))
        return false;
    std::vector<uint8_t> rgb;
    for (uint32_t c : img.argb) rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(img.w);
    png.height = png_uint_32(img.h);
    png.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

MKMEDIA_KIND("gallerypic", GalleryPicKind);
MKMEDIA_GENERATOR("wallpapers", Wallpapers);
}  // namespace mkmedia
