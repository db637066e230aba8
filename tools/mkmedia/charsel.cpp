// Kind "charsel": the character-select pictures. One table row per character gives its name and
// colour; the rows of src/media/title.def choose the picture with part=...:
//   background  the bottom panel (bound 0)
//   parts       the atlas (cards 112 x 48): 0/1 the cursor frames of player 1 / 2, 2/3 their side marks, 4/5 the
//               type tabs A / B, 6 spare, 7 the heading plate, 8..14 the cards of characters 0..6
//   portrait    char=N: the large portrait (no text, so that the mirrored copy reads the same)
//   plate       bounds 0..7: the tall name plate of each character, the name in stacked letters
//   typeplate   bounds 2 x character + type: the name with the type letter; 16 "<", 17 ">"
//   typename    type=A|B: the type heading
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

struct CharacterArt {
    const char* name;
    uint32_t rgb;
};
constexpr CharacterArt kCharacters[8] = {
    {"TEMO", 0x3A8FD8},   {"NOVI", 0xD85A5A},  {"BREXA", 0xA050D0}, {"MARVET", 0x40B040},
    {"DRU", 0xE0A020},    {"YELVA", 0xD8D040}, {"BOSKE", 0x40C8B0}, {"TINNOMARV", 0x90E070},
};

uint32_t Argb(uint32_t rgb, int alpha) { return (uint32_t(alpha) << 24) | (rgb & 0xFFFFFF); }
uint32_t Scale(uint32_t rgb, int num, int den) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= uint32_t(std::min(255, int((rgb >> sh) & 0xFF) * num / den)) << sh;
    return out;
}

void Frame(Image& img, int x, int y, int w, int h, int edge, uint32_t argb) {
    DrawShape(img, "rect", x, y, w, edge, argb);
    DrawShape(img, "rect", x, y + h - edge, w, edge, argb);
    DrawShape(img, "rect", x, y, edge, h, argb);
    DrawShape(img, "rect", x + w - edge, y, edge, h, argb);
}

Bytes Finish(const Image& img, const std::vector<Bound>& bounds) { return KptBuild(bounds, TgaWrite32(img)); }

Bytes Background() {
    Image img(460, 100, 0);
    DrawShape(img, "rect", 0, 0, 460, 100, 0xA0101828u);
    Frame(img, 0, 0, 460, 100, 2, 0xFF6070A0u);
    return Finish(img, {{0, 0, 460, 100}});
}

// The card of a character: its colour plate, an emblem and the name along the bottom.
void Card(Image& img, int x, int y, int chara) {
    const CharacterArt& c = kCharacters[chara];
    DrawShape(img, "rect", x, y, 112, 48, Argb(Scale(c.rgb, 2, 5), 235));
    Frame(img, x, y, 112, 48, 2, Argb(c.rgb, 255));
    DrawShape(img, "disc", x + 8, y + 4, 24, 24, Argb(c.rgb, 255));
    DrawShape(img, "diamond", x + 14, y + 10, 12, 12, Argb(Scale(c.rgb, 1, 3), 255));
    DrawLabel(img, x + 2, y + 28, 108, 19, c.name, 16);
}

Bytes Parts() {
    Image img(512, 256, 0);
    std::vector<Bound> b;
    // 0, 1: the cursor frames (player 1 blue, player 2 magenta).
    const uint32_t frameColour[2] = {0xFF30B0FFu, 0xFFFF50C8u};
    for (int p = 0; p < 2; ++p) {
        Frame(img, 190 * p, 0, 190, 72, 4, frameColour[p]);
        b.push_back({int16_t(190 * p), 0, 190, 72});
    }
    // 2, 3: the side marks.
    const char* const marks[2] = {"1P", "2P"};
    for (int p = 0; p < 2; ++p) {
        DrawShape(img, "rect", 30 * p, 80, 30, 20, frameColour[p]);
        DrawLabel(img, 30 * p, 80, 30, 20, marks[p], 16);
        b.push_back({int16_t(30 * p), 80, 30, 20});
    }
    // 4, 5: the type tabs.
    const char* const tabs[2] = {"A", "B"};
    for (int t = 0; t < 2; ++t) {
        DrawShape(img, "rect", 60 + 44 * t, 80, 44, 24, 0xFFE8E8E8u);
        Frame(img, 60 + 44 * t, 80, 44, 24, 2, 0xFF202020u);
        DrawLabel(img, 60 + 44 * t, 80, 44, 24, tabs[t], 20);
        b.push_back({int16_t(60 + 44 * t), 80, 44, 24});
    }
    b.push_back({148, 80, 8, 8});  // 6: spare
    // 7: the heading plate.
    DrawShape(img, "rect", 160, 80, 160, 48, 0xC0203050u);
    DrawLabel(img, 160, 80, 160, 24, "CHARACTER", 20);
    DrawLabel(img, 160, 104, 160, 24, "SELECT", 20);
    b.push_back({160, 80, 160, 48});
    // 8..14: the cards.
    for (int k = 0; k < 7; ++k) {
        const int x = 112 * (k % 4), y = 128 + 48 * (k / 4);
        Card(img, x, y, k);
        b.push_back({int16_t(x), int16_t(y), 112, 48});
    }
    return Finish(img, b);
}

Bytes Portrait(int chara) {
    const CharacterArt& c = kCharacters[chara & 7];
    Image img(240, 480, 0);
    // A soft column of the character's colour, fading out toward the middle of the screen.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 240; ++x) {
            const int a = std::max(0, 150 - x * 150 / 240) * (480 - y / 2) / 480;
            img.At(x, y) = Argb(Scale(c.rgb, 3, 5), a);
        }
    // The figure: head, shoulders and a body in a lighter shade.
    const uint32_t light = Argb(Scale(c.rgb, 6, 5), 200), dark = Argb(Scale(c.rgb, 1, 2), 220);
    DrawShape(img, "disc", 40, 90, 110, 110, light);
    DrawShape(img, "disc", 10, 190, 170, 120, dark);
    DrawShape(img, "diamond", 20, 250, 150, 200, dark);
    DrawShape(img, "ring", 30, 80, 130, 130, Argb(0xFFFFFF, 120));
    return Finish(img, {});
}

Bytes Plates() {
    Image img(288, 448, 0);
    std::vector<Bound> b;
    for (int k = 0; k < 8; ++k) {
        const CharacterArt& c = kCharacters[k];
        const int x = 36 * k;
        DrawShape(img, "rect", x, 0, 36, 448, Argb(Scale(c.rgb, 1, 2), 220));
        Frame(img, x, 0, 36, 448, 2, Argb(c.rgb, 255));
        // The name in stacked letters from the top.
        const std::string name = c.name;
        for (size_t i = 0; i < name.size(); ++i)
            DrawLabel(img, x + 2, 8 + int(i) * 30, 32, 30, name.substr(i, 1), 26);
        b.push_back({int16_t(x), 0, 36, 448});
    }
    return Finish(img, b);
}

Bytes TypePlates() {
    Image img(292, 256, 0);
    std::vector<Bound> b;
    for (int k = 0; k < 8; ++k)
        for (int t = 0; t < 2; ++t) {
            const CharacterArt& c = kCharacters[k];
            const int x = 130 * t, y = 32 * k;
            DrawShape(img, "rect", x, y, 130, 32, Argb(Scale(c.rgb, 1, 2), 230));
            Frame(img, x, y, 130, 32, 2, Argb(c.rgb, 255));
            DrawLabel(img, x + 2, y + 2, 126, 28, std::string(c.name) + (t ? " B" : " A"), 18);
            b.push_back({int16_t(x), int16_t(y), 130, 32});
        }
    // 16: "<" (type B: left goes back to A), 17: ">" (type A: right goes on to B).
    DrawLabel(img, 260, 0, 16, 24, "<", 22);
    DrawLabel(img, 276, 0, 16, 24, ">", 22);
    b.push_back({260, 0, 16, 24});
    b.push_back({276, 0, 16, 24});
    return Finish(img, b);
}

Bytes TypeName(bool typeB) {
    Image img(160, 26, 0);
    DrawLabel(img, 0, 0, 160, 26, typeB ? "TYPE B" : "TYPE A", 22);
    return Finish(img, {});
}

bool CharselKind(const Row& row, const Params& p, Bytes* out) {
    const std::string part = p.Str("part");
    if (part == "background") *out = Background();
    else if (part == "parts") *out = Parts();
    else if (part == "portrait") *out = Portrait(p.Int("char", 0));
    else if (part == "plate") *out = Plates();
    else if (part == "typeplate") *out = TypePlates();
    else if (part == "typename") *out = TypeName(p.Str("type") == "B");
    else {
        std::fprintf(stderr, "mkmedia: %s: unknown character-select part \"%s\"\n", row.name, part.c_str());
        return false;
    }
    return true;
}

}  // namespace
MKMEDIA_KIND("charsel", CharselKind);
}  // namespace mkmedia
