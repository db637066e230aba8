// Stage 4's bullet kinds (st4tama.h).
#include "src/st4/st4tama.h"

#include <cmath>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/korun/krfile.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

// Row index is the bullet kind. The radius column serves twice: as the sprite bullet's hit radius
// and as the inset of its wall lines. Width and height are used only as the sprite's origin.
const St4TamaRow St4TamaGraphics[ST4_TAMA_KINDS] = {
    {0x80083000, 0x8300F, 8, 8, 4, -1.461f}, {0x800C0000, 0xC0403, 8, 8, 3, -1.46f},
    {0x800C0004, 0xC0409, 8, 8, 32, -1.462f}, {0x800C0006, 0xC040A, 8, 8, 8, -1.461f},
    {0x80083001, 0x83010, 8, 8, 1, -1.462f}, {0x800C0000, 0xC0401, 8, 8, 4, -1.46f},
};

// Both stay 0 until St4TamaBoundsSet runs; an edge bullet updated before that dies at any x other
// than 0.
int32_t St4TamaLow[ST4_TAMA_KINDS], St4TamaHigh[ST4_TAMA_KINDS];

namespace {
KRTEXTURE* gTexture[ST4_TAMA_KINDS];
void* gAnimation[ST4_TAMA_KINDS];
constexpr uint32_t kSoundGrow = 0x9702, kSoundBeam = 0x7805;
constexpr int kBounceTurn = 728;

// Sixteen bits keep r * n / 65536 within 0..n-1, and the largest product here, 65535 * 25481,
// still fits in int32.
int32_t R16() { return int32_t(krRand() & 0xFFFF); }

// The sprite comes after the record, so a refused record leaves nothing to undo. Creators that
// want another radius or scale must set it after this call.
TamaRecord* Common(int kind, int32_t x, int32_t y, int32_t speed, uint32_t code, TamaHandlerFunc handler,
                   TamaStepFunc update, TamaStepFunc draw) {
    TamaRecord* b = TamaOrdinaryCreate(x, y, speed, code, handler, update, draw);
    if (b) St4TamaSpriteCreate(kind, b);
    return b;
}

// A kind-0 style reflection against the kind's lines; true when the bullet was at a wall.
bool Bounce(TamaRecord* b, int kind) {
    if (b->x < St4TamaLow[kind]) {
        b->x = St4TamaLow[kind];
        b->heading = uint16_t(St4TamaBounceHeading(b->heading, true));
        return true;
    }
    if (b->x > St4TamaHigh[kind]) {
        b->x = St4TamaHigh[kind];
        b->heading = uint16_t(St4TamaBounceHeading(b->heading, false));
        return true;
    }
    return false;
}

// Counts 0 to 19 grow the bullet in place, and from 20 on it moves at a fixed size. At factor 256,
// count 19 gives g = 0.8075, radius 25 and scale 1.615. The count keeps rising afterwards because
// St4TamaGrowUpdate times its turn by it.
void GrowStep(TamaRecord* b) {
    int32_t& count = b->work.w[ST4_TW_COUNT];
    if (count >= 20) {
        TamaMove(b);
        ++count;
        return;
    }
    const float g = float(count) * 0.0425f;
    const int s = BulletSizeFactor;
    int radius = int(g * 32.0f);
    float scale = 2.0f * g;
    if (s != 256) {
        radius = radius * s / 256;
        scale = g * float(s) / 128.0f;
    }
    b->radius = uint16_t(radius);
    if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = scale;
    ++count;
}

void GrowSetup(TamaRecord* b) {
    GameSoundPlay(kSoundGrow);
    b->handler(b, TAMA_MSG_SETUP);
    b->work.w[ST4_TW_TURNED] = 0;
    b->work.w[ST4_TW_COUNT] = 0;
    const int s = BulletSizeFactor;
    // Integer division gives 0 for factors below 256, so the radius is held at 1 or more.
    b->radius = uint16_t(s == 256 ? 1 : std::max(s / 256, 1));
    if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = s == 256 ? 0.25f : float(s) / 1024.0f;
}

// A spark of velocity (t cos a, t sin a - fall) in Fixed8 a frame.
void Spark(int32_t x, int32_t y, int a, int t, int32_t fall, int lifeScale, uint32_t from, uint32_t to) {
    const int vx = t * SinTableCos(a) / 256, vy = t * SinTableSin(a) / 256 - fall;
    const int speed = int(std::sqrt(double(vx) * vx + double(vy) * vy));
    ParticleSparkCreate(x, y, AngleGet(vy, vx) & 0xFFFF, speed, t * lifeScale / 512, 1.0f, from, to, 1);
}
}  // namespace

// Mirroring reverses the x direction, then the 728 units tilt the result toward the vertical. At
// the low wall, 0x7000 mirrors to 4096, whose sine is positive, so it leaves at 4824.
int St4TamaBounceHeading(int heading, bool lowWall) {
    int h = (0x8000 - heading) & 0xFFFF;
    const bool up = SinTableSin(h) >= 0;
    h += (up == lowWall) ? kBounceTurn : -kBounceTurn;
    return h & 0xFFFF;
}

void St4TamaBoundsSet(int32_t low, int32_t high) {
    for (int i = 0; i < ST4_TAMA_KINDS; ++i) {
        // The radius is in field pixels, hence the 256. With low = -53248, kind 2 (radius 32) gets
        // -45056. BulletSizeFactor does not move the lines.
        St4TamaLow[i] = low + 256 * St4TamaGraphics[i].radius;
        St4TamaHigh[i] = high - 256 * St4TamaGraphics[i].radius;
    }
}

void St4TamaGraphicsLoad() {
    for (int i = 0; i < ST4_TAMA_KINDS; ++i) {
        gTexture[i] = krTextureGetByID(FileId(St4TamaGraphics[i].texture));
        gAnimation[i] = krFileMeMOpenByID(FileId(St4TamaGraphics[i].animation));
    }
}

void St4TamaGraphicsFree() {
    for (int i = 0; i < ST4_TAMA_KINDS; ++i) {
        krTextureRelease(gTexture[i]);
        if (gAnimation[i]) krFileMemClose(gAnimation[i]);
        // Cleared entries make St4TamaSpriteCreate skip the texture and animation steps.
        gTexture[i] = nullptr;
        gAnimation[i] = nullptr;
    }
}

void St4TamaSpriteCreate(int kind, TamaRecord* b) {
    const St4TamaRow& row = St4TamaGraphics[kind];
    KRSPRITE* s = krSpriteCreate();
    b->sprite = s;
    const int size = BulletSizeFactor;
    if (s) {
        if (gTexture[kind] && s->mat) krMaterialTextureSet(gTexture[kind], s->mat);
        s->flags |= KRSP_DISP;
        if (gAnimation[kind]) krSpAnimSetData(s, gAnimation[kind], 1);
        s->originX = int16_t(row.width);
        s->originY = int16_t(row.height);
        if (size != 256) s->scaleX = s->scaleY = float(size) / 256.0f;
    }
    // Radius and depth are set even without a sprite, so the bullet keeps its hit size. The scaled
    // radius truncates: 3 at factor 128 becomes 1.
    b->radius = uint16_t(size == 256 ? row.radius : row.radius * size / 256);
    b->depth = row.depth;
}

// ---- kind 0 ----
TamaRecord* St4TamaBounceCreate(int32_t x, int32_t y, int32_t speed, uint32_t code) {
    return Common(0, x, y, speed, code, TamaSpriteHandler, St4TamaBounceUpdate, TamaSpritePlace);
}
// The wall test precedes the move, so a bullet can stand past the line by one step until its next
// update.
void St4TamaBounceUpdate(TamaRecord* b) {
    Bounce(b, 0);
    TamaMove(b);
}

// ---- kinds 1 and 5 ----
TamaRecord* St4TamaEdgeCreate(int32_t x, int32_t y, int32_t speed, uint32_t code) {
    return Common(1, x, y, speed, code, TamaSpriteHandler, St4TamaEdgeUpdate, TamaSpriteDrawTurned);
}
TamaRecord* St4TamaRingCreate(int32_t x, int32_t y, int32_t speed, uint32_t code) {
    return Common(5, x, y, speed, code, TamaSpriteHandler, St4TamaEdgeUpdate, TamaSpriteDrawTurned);
}
// Kinds 1 and 5 both test kind 1's lines, and so does the kind-3 seed; changing row 1's radius
// moves the limit for all three.
void St4TamaEdgeUpdate(TamaRecord* b) {
    if (b->x < St4TamaLow[1] || b->x > St4TamaHigh[1]) {
        b->kill = 1;
        return;
    }
    TamaMove(b);
}

// ---- kind 2 ----
TamaRecord* St4TamaGrowCreate(int32_t x, int32_t y, int32_t speed, uint32_t code, int turn) {
    TamaRecord* b = Common(2, x, y, speed, code, TamaSpriteHandler, St4TamaGrowUpdate, TamaSpritePlace);
    if (!b) return nullptr;
    GrowSetup(b);
    b->work.w[ST4_TW_TURN] = turn;
    return b;
}
TamaRecord* St4TamaGrowBounceCreate(int32_t x, int32_t y, int32_t speed, uint32_t code) {
    TamaRecord* b = Common(2, x, y, speed, code, TamaSpriteHandler, St4TamaGrowBounceUpdate, TamaSpritePlace);
    if (b) GrowSetup(b);
    return b;
}
void St4TamaGrowUpdate(TamaRecord* b) {
    if (!b->work.w[ST4_TW_TURNED]) {
        // The delay counts moving frames after the 20 of growth: turn = 30 fires at count 50,
        // after 30 moves. Reaching a wall line turns the bullet earlier.
        bool turn = b->work.w[ST4_TW_COUNT] == b->work.w[ST4_TW_TURN] + 20;
        if (b->x < St4TamaLow[2]) {
            b->x = St4TamaLow[2];
            turn = true;
        } else if (b->x > St4TamaHigh[2]) {
            b->x = St4TamaHigh[2];
            turn = true;
        }
        if (turn) {
            const JikiPoint* p = JikiPositionGet(JikiTargetChoose());
            // Only the vertical side of the player is used: straight toward higher y, or almost
            // straight toward lower y, also when the two are level.
            b->heading = b->y < p->y ? 0x4000 : 49140;
            // This latch allows a single turn; afterwards neither the count nor the walls are
            // checked.
            b->work.w[ST4_TW_TURNED] = 1;
        }
    }
    GrowStep(b);
}
void St4TamaGrowBounceUpdate(TamaRecord* b) {
    Bounce(b, 2);
    GrowStep(b);
}

// ---- kinds 3 and 4 ----
TamaRecord* St4TamaBeamSeedCreate(int32_t x, int32_t y, int32_t speed, uint32_t code) {
    return Common(3, x, y, speed, code, TamaSpriteHandler, St4TamaBeamSeedUpdate, TamaSpriteDrawTurned);
}
void St4TamaBeamSeedUpdate(TamaRecord* b) {
    if (b->x < St4TamaLow[1] || b->x > St4TamaHigh[1]) {
        b->kill = 1;
        // The seed dies even if no beam can be made. Its x is still beyond the line here, which is
        // what tells the two sides apart.
        St4TamaBeamCreate(b->x, b->y, 512, b->x < St4TamaLow[1] ? 0 : 1);
        return;
    }
    TamaMove(b);
}

TamaRecord* St4TamaBeamCreate(int32_t x, int32_t y, int32_t speed, int side) {
    TamaRecord* b = Common(4, x, y, speed, 49140, St4TamaBeamHandler, St4TamaBeamUpdate, TamaSpritePlace);
    if (!b) return nullptr;
    GameSoundPlay(kSoundBeam);
    b->handler(b, TAMA_MSG_SETUP);
    b->flags |= TAMA_FLAG_NOSHOTDAMAGE | TAMA_FLAG_NOTOUCHDAMAGE;
    const int r = BulletSizeFactor * 18 / 256;
    // Replaces the table radius of 1 that Common set: 18 at factor 256, 9 at 128.
    b->radius = uint16_t(r);
    b->work.w[ST4_TW_COUNT] = 0;
    b->work.w[ST4_TW_SIDE] = side;
    b->work.w[ST4_TW_WIDTH] = 0;
    if (b->sprite) {
        b->sprite->angle = side ? 0x4000 : (-0x4000 & 0xFFFF);
        b->sprite->scaleX = b->sprite->scaleY = 0.0f;
    }
    TamaHitBoxAlloc(4, b);
    // The boxes start stacked on the beam's origin; St4TamaBeamUpdate spreads them as it opens.
    // Testing the pointer too covers a failed allocation.
    for (int i = 0; i < b->hitBoxCount && b->hitBoxes; ++i) b->hitBoxes[i] = {0, 0, r, 1};
    for (int i = 0; i < 8; ++i) {
        const int r1 = R16(), r2 = R16();
        // The fan covers about 120 degrees facing away from the wall: around 0 on the low side,
        // around 0x8000 on the high side.
        const int a = r1 * 21841 / 65536 + (side ? 21844 : -10924);
        const int t = 896 + r2 * 129 / 65536;
        Spark(x, y, a, t, b->speed, 60, 0xFF80A0FFu, 0xFF404080u);
    }
    return b;
}

void St4TamaBeamUpdate(TamaRecord* b) {
    int32_t& count = b->work.w[ST4_TW_COUNT];
    const int side = b->work.w[ST4_TW_SIDE];
    if (count <= 20) {
        // The cosine eases w from its start up to 1.5 at count 20, where the sprite scale is w * w
        // = 2.25 and the boxes lie 7039, 14078, 21117 and 28156 Fixed8 units into the corridor.
        float w = float(256 - SinTableCos(count * 16384 / 20)) * 0.005859375f;
        if (BulletSizeFactor != 256) w = w * float(BulletSizeFactor) / 256.0f;
        if (b->sprite) b->sprite->scaleX = b->sprite->scaleY = w * w;
        for (int i = 0; i < b->hitBoxCount && b->hitBoxes; ++i) {
            const int32_t dx = (i + 1) * int32_t(w * 4693.0f);
            b->hitBoxes[i].dx = side ? -dx : dx;
        }
    }
    // Set anew before each move, so the beam follows its wall line when that shifts.
    b->x = side ? St4TamaHigh[4] : St4TamaLow[4];
    TamaMove(b);
    ++count;
    const int r1 = R16(), r2 = R16();
    const int a = r1 * 25481 / 65536 + (side ? 20024 : -12744);
    Spark(b->x, b->y, a, 256 + r2 * 257 / 65536, b->speed, 70, 0xFF80FFFFu, 0xFF404080u);
}

// The beam needs its own handler because it owns hit boxes besides the sprite. Cancelling only
// marks it; the release waits for the free message.
void St4TamaBeamHandler(TamaRecord* b, int code) {
    if (code == TAMA_MSG_FREE) {
        TamaHitBoxFree(b);
        if (b->sprite) krSpriteDestroy(b->sprite);
        b->sprite = nullptr;
    } else if (code == TAMA_MSG_CANCEL) {
        b->kill = 1;
    }
}
