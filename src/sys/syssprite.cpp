/*
 * Keeps a fixed table of screen sprites; SysSpriteUpdateAll steps the fade of each active one and
 * draws it, in table order. A record is free while its flags are 0, so one from SysSpriteAlloc can
 * be handed out again until its caller sets flags. SysSpriteSetText renders into an image held by
 * the record and makes a texture of it, which Draw lays over the sprite's quad and outlines.
 * SysSpriteFree gives back what the record owns.
 */
#include "src/sys/syssprite.h"

#include <cstdlib>
#include <cstring>

#include "src/korun/krassert.h"
#include "src/sys/tgafonts.h"
#include "win/api/font.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/texture.h"
#include "src/korun/krdeterm.h"

SysSprite SysSpriteTable[SYSSPRITE_COUNT];
// Where the next search starts: just past the last slot handed out, so a freed slot is not reused
// at once.
int SysSpriteRing = 0;

namespace {
constexpr int kTextSizeMax = 2048;

// Only overwrites the fields; textures and the text image must be released beforehand.
void Reset(SysSprite* s) {
    *s = SysSprite{};
    s->texture = TEXTURE_NONE;
    // Draw takes 0 and up as a text texture, so the zero from clearing would count as one.
    s->textTexture = TEXTURE_NONE;
}

struct Corner {
    float x, y;
};

// The four corners top-left, top-right, bottom-left, bottom-right on the screen.
void Corners(const SysSprite* s, Corner out[4]) {
    const float x0 = float(s->x), y0 = float(s->y), x1 = x0 + float(s->width), y1 = y0 + float(s->height);
    const Corner c[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // Turned sprites are rotated a quarter turn on a 640-wide screen: (100, 50) goes to (590,
    // 100).
    for (int i = 0; i < 4; ++i)
        out[i] = (s->flags & SYSSPRITE_TURNED) ? Corner{640.0f - c[i].y, c[i].x} : c[i];
}

void Quad(const Corner c[4], float z, int32_t texture, const float uv[4], const uint32_t colour[4]) {
    PacketVertex* v = PacketBegin(PACKET_PRIM_TRISTRIP, PACKET_NOMERGE, texture, 4);
    const float us[4] = {uv[0], uv[2], uv[0], uv[2]}, vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    for (int i = 0; i < 4; ++i) v[i] = PacketVertex{c[i].x, c[i].y, z, 0, 0, 0, us[i], vs[i], colour[i]};
    PacketSubmit(1, 4);
}

void Outline(const SysSprite* s, const Corner c[4], float z) {
    // Around the rectangle: top-left, top-right, bottom-right, bottom-left.
    static const int kRing[4] = {0, 1, 3, 2};
    if (s->flags & SYSSPRITE_OUTLINE) {
        PacketVertex* v = PacketBegin(PACKET_PRIM_LINESTRIP, PACKET_NOMERGE, TEXTURE_NONE, 5);
        // The fifth point is the first again, which closes the line. Colours go by corner number,
        // not by place in the ring.
        for (int i = 0; i < 5; ++i) {
            const int k = kRing[i % 4];
            v[i] = PacketVertex{c[k].x, c[k].y, z, 0, 0, 0, 0, 0, s->outline[k]};
        }
        PacketSubmit(1, 5);
    }
    if (s->flags & SYSSPRITE_OUTLINE4) {
        PacketVertex* v = PacketBegin(PACKET_PRIM_LINELIST, PACKET_NOMERGE, TEXTURE_NONE, 8);
        for (int e = 0; e < 4; ++e)
            for (int j = 0; j < 2; ++j) {
                const int k = kRing[(e + j) % 4];
                v[2 * e + j] = PacketVertex{c[k].x, c[k].y, z, 0, 0, 0, 0, 0, s->outline[k]};
            }
        PacketSubmit(1, 8);
    }
}

void Draw(const SysSprite* s) {
    Corner c[4];
    Corners(s, c);
    const float z = TextDepthZ(s->depth);
    // A size of 0 becomes 1 to avoid dividing by zero.
    const float tw = s->texWidth > 0 ? float(s->texWidth) : 1.0f, th = s->texHeight > 0 ? float(s->texHeight) : 1.0f;
    // Texels to fractions: u 64 and width 32 in a 256-wide texture give 0.25 to 0.375.
    const float uv[4] = {float(s->u) / tw, float(s->v) / th, float(s->u + s->width) / tw, float(s->v + s->height) / th};
    Quad(c, z, s->texture, uv, s->colour);
    Outline(s, c, z);
    if ((s->flags & SYSSPRITE_TEXT) && s->textTexture >= 0) {
        // The text image covers the rectangle from its own top-left texel.
        int w = 1, h = 1;
        TextureSizeGet(s->textTexture, &w, &h);
        // The texture may be larger than the text image, so only the image's share of it is
        // mapped.
        const float tuv[4] = {0, 0, float(s->textWidth) / float(w), float(s->textHeight) / float(h)};
        const uint32_t tc[4] = {s->textColour, s->textColour, s->textColour, s->textColour};
        Quad(c, z, s->textTexture, tuv, tc);
    }
}
}  // namespace

SysSprite* SysSpriteAlloc() {
    for (int i = 0; i <= SYSSPRITE_COUNT; ++i) {
        const int at = (SysSpriteRing + i) % SYSSPRITE_COUNT;
        if (SysSpriteTable[at].flags == 0) {
            SysSpriteRing = (at + 1) % SYSSPRITE_COUNT;
            SysSprite* s = &SysSpriteTable[at];
            // Covers a record whose flags were cleared without SysSpriteFree.
            if (s->textImage) std::free(s->textImage);
            Reset(s);
            return s;
        }
    }
    FatalStop();
}

int SysSpriteSetText(uint32_t options, const char* text, SysSprite* s, int x, int y) {
    if (!s) return TgaFontTextDraw(options, x, text, nullptr, y, 0, 0);
    const int w = s->width, h = s->height;
    if (w < 1 || h < 1 || w > kTextSizeMax || h > kTextSizeMax) {
        KRASSERT(!"system sprite text size");
        return TgaFontTextDraw(options, x, text, nullptr, y, 0, 0);
    }
    // The image is kept while the sprite's size stays the same and replaced when it changes.
    if (s->textImage && (s->textWidth != w || s->textHeight != h)) {
        std::free(s->textImage);
        s->textImage = nullptr;
    }
    if (!s->textImage) {
        s->textImage = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(h) + TGAFONT_IMAGE_EXTRA));
        if (!s->textImage) return 0;
        s->textWidth = w;
        s->textHeight = h;
    }
    uint8_t* pixels = TgaFontImageInit(s->textImage, w, h);
    const int width = TgaFontTextDraw(options, x, text, pixels, y, w, h);
    TextureRelease(s->textTexture);
    s->textTexture = TextureCreateFromImage(s->textImage, uint32_t(size_t(w) * size_t(h) + TGAFONT_IMAGE_EXTRA), 0);
    s->flags |= SYSSPRITE_TEXT;
    return width;
}

void SysSpriteSetColour(SysSprite* s, int blue, int green, int red) {
    if (!s) return;
    // Alpha is left alone, so a fade in progress keeps its level.
    const uint32_t rgb = uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
    for (auto& c : s->colour) c = (c & 0xFF000000u) | rgb;
}

void SysSpriteFree(SysSprite* s) {
    if (!s) return;
    // A free record holds no textures (a table never used is all zero, not -1).
    if (s->flags) {
        // The main texture is released only if flagged as owned; the text texture always belongs
        // to the record.
        if (s->flags & SYSSPRITE_OWNTEXTURE) TextureRelease(s->texture);
        TextureRelease(s->textTexture);
    }
    std::free(s->textImage);
    Reset(s);
}

void SysSpriteFreeAll() {
    for (auto& s : SysSpriteTable) SysSpriteFree(&s);
    SysSpriteRing = 0;
}

void SysSpriteFadeStep(SysSprite* s) {
    if (!(s->fadeFlags & SYSSPRITE_FADING)) return;
    int level = s->fadeLevel + s->fadeStep;
    level = level < 0 ? 0 : level > 255 ? 255 : level;
    s->fadeLevel = level;
    // The fade stops only on an exact hit. Targets 0 and 255 are met through the clamp; others
    // need a step that lands on them, as 10 does from 0 to 100.
    if (level == s->fadeTarget) s->fadeFlags &= uint8_t(~SYSSPRITE_FADING);
    const uint32_t l = uint32_t(level);
    // Without the alpha flag the level replaces all three colour bytes, so a colour from
    // SysSpriteSetColour is lost.
    for (auto& c : s->colour)
        c = (s->fadeFlags & SYSSPRITE_FADE_ALPHA) ? (c & 0x00FFFFFFu) | l << 24
                                                  : (c & 0xFF000000u) | l << 16 | l << 8 | l;
}

void SysSpriteUpdateAll() {
    for (auto& s : SysSpriteTable) {
        if (!(s.flags & SYSSPRITE_ACTIVE)) continue;
        SysSpriteFadeStep(&s);
        Draw(&s);
    }
}
