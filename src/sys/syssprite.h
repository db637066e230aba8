// System sprites: the platform's own 2D notices over the game picture (pause and replay texts
// and the like). A record is a textured rectangle with four corner colours, an optional
// outline, an optional text layer rendered from Shift-JIS text into an image of its own, and a
// brightness or alpha fade. 256 records in a fixed table, handed out by a ring search; the
// game frame loop steps and draws the active ones once per presented frame (SysSpriteUpdateAll
// on the draw step), writing packets straight into the packet buffer. Independent of the
// engine's sprites. Main thread only.
#pragma once
#include <cstdint>

constexpr int SYSSPRITE_COUNT = 256;

// flags (a record with flags 0 is free)
constexpr uint32_t SYSSPRITE_ACTIVE = 0x1;       // stepped and drawn
constexpr uint32_t SYSSPRITE_OWNTEXTURE = 0x4;   // the picture texture is released with the record
constexpr uint32_t SYSSPRITE_TEXT = 0x10;        // has a text texture
constexpr uint32_t SYSSPRITE_OUTLINE = 0x20;     // outline as a closed line strip
constexpr uint32_t SYSSPRITE_OUTLINE4 = 0x40;    // outline as four lines
constexpr uint32_t SYSSPRITE_TURNED = 0x80;      // turned 90 degrees: screen (640 - y, x)

// fade flags
constexpr uint8_t SYSSPRITE_FADING = 0x1;
constexpr uint8_t SYSSPRITE_FADE_ALPHA = 0x2;    // the level is the corners' alpha, else their RGB

struct SysSprite {
    int32_t texture;         // picture texture handle, -1 none
    int32_t textTexture;     // text texture handle, -1 none
    uint8_t* textImage;      // 8-bit colour-mapped TGA of textWidth x textHeight, or null
    int32_t textWidth, textHeight;  // the size textImage was made for
    int32_t texWidth, texHeight;    // the picture texture's power-of-two size (texture coordinates)
    int32_t u, v, width, height;    // source rectangle in texels; also the size on screen
    int32_t x, y;                   // screen position in pixels
    int32_t depth;                  // 0-255
    uint32_t flags;
    uint32_t colour[4];      // ARGB corners: top-left, top-right, bottom-left, bottom-right (128 = full)
    uint32_t outline[4];     // ARGB outline colours of the same corners
    uint8_t fadeFlags;
    int32_t fadeLevel;       // 0-255
    int32_t fadeStep;        // signed, per frame
    int32_t fadeTarget;
    uint32_t textColour;     // ARGB, all four corners of the text layer
};

extern SysSprite SysSpriteTable[SYSSPRITE_COUNT];
extern int SysSpriteRing;  // where the last search ended

// A free record (flags 0), found from the ring position over 257 tries and reset to no
// textures; the caller fills it and sets it active. None free: FatalStop.
SysSprite* SysSpriteAlloc();
// Renders text (Shift-JIS; options as TgaFontTextDraw's) into the sprite's text image at
// (x, y) and makes the text texture from it, replacing the last one; returns the rendered
// width. Without a sprite it only measures. The image is width x height of the sprite and is
// made again when that size changed; a sprite whose size is not 1..2048 a side gets no image.
int SysSpriteSetText(uint32_t options, const char* text, SysSprite* sprite, int x, int y);
// Sets the red, green and blue of the four corner colours, keeping their alpha.
void SysSpriteSetColour(SysSprite* sprite, int blue, int green, int red);
// Releases an owned picture texture, the text texture and the text image; the record is free.
void SysSpriteFree(SysSprite* sprite);
// SysSpriteFree for all 256 records and ring position 0.
void SysSpriteFreeAll();
// One fade step of a record (level clamped to 0-255; fading ends at the target).
void SysSpriteFadeStep(SysSprite* sprite);
// Every active record: one fade step, then its packets.
void SysSpriteUpdateAll();
