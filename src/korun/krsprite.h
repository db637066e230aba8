// Sprites: the engine's 2D pictures on the 640 x 480 screen, a textured rectangle or an
// animated group of cels from ".kga" data. Sprites are not objects of the tree: they live on
// one list (newest first, after a dummy head), and one object, the sprite root ("SPRITE",
// type "SP"), steps their animations in the update pass and draws them in the draw pass as
// screen-space packets that the platform sorts by depth.
//
// ".kga" (little-endian): 4 bytes not read, i32 frame count, then the frames; a frame is
// {i16 cel count n, i16 duration in steps (-1 holds)} and n 40-byte cels: i16 x and y offset,
// i16 x and y scale in percent, 4 bytes not used, i16 left, top, right, bottom texel, i32
// alpha percent, i32 three colour percents (c0, c1, c2), byte cel flags (0x1 mirror x,
// 0x2 mirror y, 0x4 additive), 3 bytes not read.
#pragma once
#include <cstdint>

#include "src/korun/krdevice.h"
#include "src/korun/krobject.h"

struct KRSPANIM {
    int32_t owned;        // 1: the caller keeps the data
    const uint8_t* data;  // ".kga" data, or null
    const uint8_t* first;
    const uint8_t* cur;
    int32_t count;
    int32_t index;        // -1 stopped
    int32_t countdown;
};

struct KRSPRITE {
    KRSPRITE* prior;
    KRSPRITE* next;
    char magic[4];        // "#wKR" while live
    int32_t x, y;
    float z;
    int32_t angle, angleOffset;
    float scaleX, scaleY;
    KRMATERIAL* mat;
    int16_t originX, originY;
    uint32_t flags;
    KRSPANIM anim;
};

constexpr uint32_t KRSP_MIRROR_X = 0x1, KRSP_MIRROR_Y = 0x2, KRSP_ONESHOT = 0x4, KRSP_ALWAYS = 0x8,
                   KRSP_DISP = 0x10, KRSP_OVERLAY = 0x10000;
// Drawn without the depth test: with KRSP_OVERLAY the sprite shows over everything drawn before
// it (the side panels and the border boxes included), whatever its depth.
constexpr uint32_t KRSP_DEPTHOFF = 0x20000;
constexpr uint16_t KRSP_OBJTYPE = KROB_OBJTYPE('S', 'P');
constexpr int KGA_CEL_SIZE = 40;

extern KRSPRITE krSpriteHead;     // the dummy head of the list
extern KROBJECT* krSpriteRoot;
extern int krSpriteDrawCount;     // sprites drawn since the game last read it

void krSpriteInit();
KRSPRITE* krSpriteCreate();
void krSpriteDestroy(KRSPRITE* sprite);
void krSpriteLinkOut(KRSPRITE* sprite);
void krSpriteTextureGetByName(KRSPRITE* sprite, uint32_t id);
void krSpAnimSetData(KRSPRITE* sprite, const void* data, int owned);
void krSpAnimSetByID(KRSPRITE* sprite, uint32_t id);
void krSpAnimFrameSet(int frame, KRSPANIM* anim);
void krSpAnimStepAll(uint32_t mask);
void krSpriteDrawAll(KROBJECT* root, void* data);
// True when `size` bytes of ".kga" data hold every frame and cel their counts promise.
bool krSpAnimDataValid(const void* data, int32_t size);
