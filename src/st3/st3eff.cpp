// Stage 3's effects: the board's lightning rows, the shard burst of a cleared block, the glow
// ring, the light-spark pool, the charge cone and the blast ring. Every record owns the blocks
// it allocates (module tag "st3eff") and its texture uses; its kill callback gives them all
// back, so creating and killing any of them leaves the heaps and the texture counts as they
// were.
#include "src/st3/st3eff.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/game.h"
#include "src/game/particle.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st4/st4eff.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

EffectRecord* St3BoardEffect = nullptr;
EffectRecord* St3LightPool = nullptr;

namespace {

constexpr float PX = 0.0001f;              // one field pixel in world units
// A Fixed8 position holds 256 steps a pixel, so this is PX / 256: 256 becomes 0.0001.
constexpr float FIXED8_TO_WORLD = 1.0f / 2560000.0f;
constexpr float FIELD_Z = -1.53f;

int R16() { return int(krRand() & 0xFFFF); }
// Gives 0 to n - 1 by scaling a 16-bit random number. The product must fit an int, so n may be at
// most 32768.
int RandN(int n) { return (R16() * n) >> 16; }
uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a & 0xFF) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}
// Keeps the colour and replaces the top byte. The alpha is masked, not clamped, so 256 becomes 0.
void AlphaSet(KRPRIMVERTEX* v, int alpha) { v->colour = (v->colour & 0x00FFFFFFu) | uint32_t(alpha & 0xFF) << 24; }
bool Easy() { return GameMode == GAMEMODE_EASY; }
void TextureCurrent(const KRTEXTURE* t) { gPacketTexture = t ? t->device : -1; }
// The play-field camera's view made the current matrix, after the world matrix when given.
void ViewCurrent(const KRMATRIX* world = nullptr) {
    KRMATRIX view;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    // The world matrix comes first in the product: a vertex goes from model space to the field and
    // then through the view.
    if (world) krMatrixMultiply(&krMatrixCurrent, world, &view);
    else krMatrixCurrent = view;
}

// ================= the board effect =================

St3BoardEffectUser* Board(EffectRecord* r) { return EffectUser<St3BoardEffectUser>(r); }

// Lays each row out as a flat band of vertex pairs, the second vertex e above the first. BoardBolt
// later moves only some of these coordinates, so the x values written here for the anchors and the
// middle pairs last as long as the effect.
void BoardBuild(KRPRIMVERTEX* block, int alpha, float e) {
    const bool easy = Easy();
    for (int j = 0; j < ST3_BOARD_ROWS; ++j)
        for (int p = 0; p < ST3_BOARD_PAIRS; ++p) {
            const float y = float(easy ? 236 - 104 * j : 254 - 88 * j) * PX;
            const float x = float(easy ? -272 + 68 * p : -250 + 25 * p) * PX;
            KRPRIMVERTEX* v = block + j * ST3_BOARD_ROW_VERTS + 2 * p;
            v[0] = {x, y, FIELD_Z, 0.0f, 0.5f, Argb(alpha, 240, 240, 240)};
            v[1] = {x, y + e, FIELD_Z, 1.0f, 0.5f, Argb(alpha, 240, 240, 240)};
        }
}

// One row of one block: the anchors stay, the three pairs after each anchor jump about it.
void BoardBolt(KRPRIMVERTEX* row, int stepBase, int stepRange, int amplitude, float rise) {
    // The jitter is centred on the anchor: an amplitude of 160 gives -80 to 79 pixels, and an
    // amplitude of 0 leaves the pairs level with it.
    const int half = amplitude / 2;
    auto jitter = [&]() { return float(((amplitude * R16()) >> 16) - half) * PX; };
    // Anchors are pairs 0, 4, 8, 12 and 16, and the last group reaches pair 19. With 42 vertices a
    // row, pair 20 is never moved and pins the far end.
    for (int p = 0; p <= 16; p += 4) {
        const float xa = row[2 * p].x, ya = row[2 * p].y;
        KRPRIMVERTEX* v1 = row + 2 * (p + 1);
        KRPRIMVERTEX* v2 = row + 2 * (p + 2);
        KRPRIMVERTEX* v3 = row + 2 * (p + 3);
        v1->x = xa + float(stepBase + RandN(stepRange)) * PX;
        v1->y = ya + jitter();
        v2->y = ya + jitter();
        // The middle pair keeps its built x, so measuring from it, as the first pair measures from
        // the anchor, stops the random steps from adding up over the frames.
        v3->x = v2->x + float(stepBase + RandN(stepRange)) * PX;
        v3->y = ya + jitter();
    }
    // Runs after the jitter because it copies the moved lower vertices; the upper edge follows
    // them exactly, and the bolt is rise thick at each pair.
    for (int p = 0; p < ST3_BOARD_PAIRS; ++p) {
        row[2 * p + 1].x = row[2 * p].x;
        row[2 * p + 1].y = row[2 * p].y + rise;
    }
}

// Both blocks are drawn from the same row counters, so a row's two bolts appear and vanish
// together. The row stride stays ST3_BOARD_ROW_VERTS even when fewer vertices are drawn.
void BoardDrawRows(EffectRecord* r, int rows, int verts) {
    St3BoardEffectUser* u = Board(r);
    if (!u->blockA || !u->blockB) return;
    TextureCurrent(u->texture);
    ViewCurrent();
    krDeviceBlendModeSet(1);
    for (KRPRIMVERTEX* block : {u->blockA, u->blockB})
        for (int j = 0; j < rows; ++j)
            if (u->rows[j] != 0) krPrimitiveDraw(block + j * ST3_BOARD_ROW_VERTS, nullptr, verts, 143);
}

// ================= the shard burst =================

constexpr int SHARDS = 16;
struct ShardPiece {
    float cx, cy;
    int32_t heading;
    float distance;
    float x, y;
};
// One allocation holds all the tables of a burst. The angle, spin and piece pointers in ShardUser
// point into it, so only work is ever freed.
struct ShardWork {
    KRPRIMVERTEX tri[SHARDS][3];
    float angle[SHARDS][4];
    float spin[SHARDS][4];
    ShardPiece piece[SHARDS];
};
static_assert(sizeof(ShardWork::tri) == 1152, "16 triangles of 24-byte vertices");
// While work is null the burst has not begun and alpha counts the updates to wait; once work is
// allocated, alpha is the opacity. The tests on work tell the two meanings apart.
struct ShardUser {
    ShardWork* work;
    float (*angle)[4];
    float (*spin)[4];
    ShardPiece* piece;
    float speed[SHARDS];
    int32_t alpha;
    float x, y;  // Fixed8
};

// ================= the glow ring =================
St3OrbRingUser* Ring(EffectRecord* r) { return EffectUser<St3OrbRingUser>(r); }
// Fills count + 1 points, the last a copy of the first, so that segment j can read j + 1 without
// wrapping. The copy also closes the ring when the step is rounded down: 7 points step by 9362 and
// would end at 65534, not 65536. The count must not be 0.
void RingPoints(St3OrbRingUser* u, float radius) {
    const int step = 0x10000 / u->count;
    for (int i = 0; i < u->count; ++i) {
        u->polar.angle = i * step;
        u->polar.radius = radius;
        u->xs[i] = u->polar.cx + radius * krCos16(i * step);
        u->ys[i] = u->polar.cy + radius * krSin16(i * step);
    }
    u->xs[u->count] = u->xs[0];
    u->ys[u->count] = u->ys[0];
}

// ================= the light pool =================
struct LightUser {
    St3LightSlot* slots;
    int32_t reserve[ST3_LIGHT_SLOTS];
};
LightUser* Light(EffectRecord* r) { return EffectUser<LightUser>(r); }
// Converts a Fixed8 field position to whole screen pixels. The sprite's angle offset follows the
// current coordinate preset, so it has to be refreshed along with the position.
void SpriteAt(KRSPRITE* s, int32_t x, int32_t y) {
    KRVECTOR p;
    CoordToScreen(&p, x, y, -1.46f);
    s->x = int32_t(p.x);
    s->y = int32_t(p.y);
    s->z = p.z;
    s->angleOffset = CoordPresetCurrent ? CoordPresetCurrent->angle : 0;
}

// ================= the charge cone =================
struct BeamUser {
    EffectRecord* cone;
    KRTEXTURE* texture;
    TekiRecord* owner;
    int32_t left;
};
// The owner's node 23 (its model when it has none) world matrix now; false when the owner is
// no longer on the enemy list (a cone must never read a freed record).
bool NodeMatrix(TekiRecord* owner, KRMATRIX* out) {
    // The walk compares addresses only, and the owner is not read until it has been found on the
    // list.
    bool listed = false;
    for (TekiRecord* e = TekiList; e && !listed; e = e->next) listed = e == owner;
    if (!listed || !owner->model) return false;
    KROBJECT* node = krObjectSearchByID(owner->model, 23);
    if (!node) node = owner->model;
    krObjectWorldMatrixCalc(node, out);
    return true;
}

// ================= the blast ring =================
constexpr int BLAST_QUADS = 32;
// The phase in polar.angle runs from 0 to a quarter turn and drives the radii and the alpha alike.
// The xs and ys arrays are scratch space, refilled for each edge of the band.
struct BlastUser {
    KRPRIMVERTEX* verts;  // 32 quads of 4
    float cx, cy, scratch0, scratch1;
    float* xs;
    float* ys;
    St3PolarRecord polar;  // centre 0, angle = the phase, radius R
    int32_t speed;
};
// 32 steps of 2048 make the full turn of 65536; the extra closing point lets quad 31 read entry
// 32.
void BlastPoints(BlastUser* u, float radius) {
    for (int i = 0; i < BLAST_QUADS; ++i) {
        u->xs[i] = u->cx + radius * krCos16(i * 2048);
        u->ys[i] = u->cy + radius * krSin16(i * 2048);
    }
    u->xs[BLAST_QUADS] = u->xs[0];
    u->ys[BLAST_QUADS] = u->ys[0];
}

// Accepts null, so a kill callback can run on a record whose creation stopped after only some of
// its allocations.
void FreeBlock(void* p) {
    if (p) krMallocFree(p);
}

}  // namespace

// ---------------- board effect ----------------

EffectRecord* St3BoardEffectCreate() {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    St3BoardEffectUser* u = Board(r);
    // Must come before anything that can fail: the kill path frees whatever the block pointers
    // hold, so they have to be null until they are allocated.
    std::memset(u, 0, sizeof *u);
    r->update = St3BoardEffectUpdate;
    // The draw function and the row spacing in BoardBuild both follow the mode at creation, so a
    // live effect keeps the layout it was built with.
    r->draw = Easy() ? St3BoardEffectDrawEasy : St3BoardEffectDraw;
    r->kill = St3BoardEffectKill;
    // 6 rows of 42 vertices (6048 bytes) and room for 12 more: blocks of 6336 bytes.
    const size_t bytes = 6336;
    static_assert(ST3_BOARD_ROWS * ST3_BOARD_ROW_VERTS * sizeof(KRPRIMVERTEX) <= 6336, "a bolt block");
    u->blockA = static_cast<KRPRIMVERTEX*>(krMallocMalloc("st3eff", bytes, 245));
    u->blockB = static_cast<KRPRIMVERTEX*>(krMallocMalloc("st3eff", bytes, 299));
    u->width = static_cast<float*>(krMallocMalloc("st3eff", ST3_BOARD_TABLE * sizeof(float), 357));
    if (!u->blockA || !u->blockB || !u->width) {
        EffectKill(r);
        return nullptr;
    }
    u->texture = krTextureGetByID(FileId(ST3_TEX_THUNDER));
    BoardBuild(u->blockA, 255, 6 * PX);
    BoardBuild(u->blockB, 192, 3 * PX);
    for (int j = 0; j < ST3_BOARD_TABLE; ++j) {
        // The tables are indexed by a row's remaining count. Entry 29 is at angle 15834, just
        // short of a quarter turn, so the amplitude is about 160 pixels and the width 64; entry 0
        // has no jitter and a width of 6. A bolt therefore starts wild and thick and calms as it
        // runs out.
        u->amplitude[j] = int32_t(160.0f * krSin16(546 * j));
        u->width[j] = float(6 + 2 * j) * PX;
    }
    // Published only now, after every allocation has succeeded, so St3BoardRows never hands out
    // the counters of a half-built effect.
    St3BoardEffect = r;
    return r;
}

// Callers get the live counters themselves: storing a positive number lights that row for as many
// updates. The pointer is good only until the effect is killed, so fetch it again instead of
// keeping it.
int32_t* St3BoardRows() { return St3BoardEffect ? Board(St3BoardEffect)->rows : nullptr; }

void St3BoardEffectUpdate(EffectRecord* r) {
    St3BoardEffectUser* u = Board(r);
    if (!u->blockA || !u->blockB) return;
    for (int j = 0; j < ST3_BOARD_ROWS; ++j) {
        const int k = u->rows[j];
        if (k == 0) continue;
        // A fresh flash (30) uses the last entry: the tables cover counters 0..29.
        const int t = k < ST3_BOARD_TABLE ? (k < 0 ? 0 : k) : ST3_BOARD_TABLE - 1;
        const int a = u->amplitude[t];
        BoardBolt(u->blockA + j * ST3_BOARD_ROW_VERTS, 7, 12, a, u->width[t]);
        // The second block gets half the jitter and a fixed 3-pixel width, which makes it a thin,
        // steadier core beside the changing bolt.
        BoardBolt(u->blockB + j * ST3_BOARD_ROW_VERTS, 8, 13, a / 2, 3 * PX);
        u->rows[j] = k - 1;
    }
}

void St3BoardEffectDraw(EffectRecord* r) { BoardDrawRows(r, ST3_BOARD_ROWS, ST3_BOARD_ROW_VERTS); }
void St3BoardEffectDrawEasy(EffectRecord* r) { BoardDrawRows(r, 4, 34); }

void St3BoardEffectKill(EffectRecord* r) {
    St3BoardEffectUser* u = Board(r);
    krTextureRelease(u->texture);
    FreeBlock(u->blockA);
    FreeBlock(u->blockB);
    FreeBlock(u->width);
    std::memset(u, 0, sizeof *u);
    // Compared first, so that killing an older record does not hide a newer board effect.
    if (St3BoardEffect == r) St3BoardEffect = nullptr;
}

// ---------------- shard burst ----------------

EffectRecord* St3BlockClearEffect(TekiRecord* block) {
    if (!block || !block->work) return nullptr;
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    ShardUser* u = EffectUser<ShardUser>(r);
    std::memset(u, 0, sizeof *u);
    r->update = St3BlockShardsUpdate;
    r->draw = St3BlockShardsDraw;
    r->kill = St3BlockShardsKill;
    // One update of delay: the first update only counts this to 0, and the second allocates and
    // starts the burst.
    u->alpha = 1;
    const auto* head = static_cast<const St3BlockWorkHead*>(block->work);
    // The position is copied because the shards are built in a later update and no pointer to the
    // block is kept, so the block may be gone by then.
    u->x = head->x;
    u->y = head->y;
    return r;
}

// After the one-update wait, the update that builds the shards also moves them for the first time.
// Alpha runs 255, 251 and so on to 3, so the burst lasts 64 steps and the record is killed on the
// last.
void St3BlockShardsUpdate(EffectRecord* r) {
    ShardUser* u = EffectUser<ShardUser>(r);
    if (!u->work) {
        if (u->alpha != 0) {
            --u->alpha;
            return;
        }
        u->work = static_cast<ShardWork*>(krMallocMalloc("st3eff", sizeof(ShardWork), 427));
        if (!u->work) {
            EffectKill(r);
            return;
        }
        std::memset(u->work, 0, sizeof(ShardWork));
        u->angle = u->work->angle;
        u->spin = u->work->spin;
        u->piece = u->work->piece;
        for (int i = 0; i < SHARDS; ++i) {
            const float g = (11.0f + 2.0f * EffectRandR()) * PX;
            for (int k = 0; k < 3; ++k) u->angle[i][k] = 6.28f * EffectRandR() - 3.14f;
            for (int k = 0; k < 3; ++k) u->spin[i][k] = 0.04f * EffectRandR() - 0.08f;
            ShardPiece& p = u->piece[i];
            p.heading = int16_t(uint16_t(R16()));
            u->speed[i] = (3.0f + 3.0f * EffectRandR()) * PX;
            KRPRIMVERTEX* t = u->work->tri[i];
            // Only this corner carries alpha; the other two stay at 0, so each shard fades out
            // towards its far edge. That is why the update changes the alpha of vertex 0 alone.
            t[0] = {0, g, 0, 0, 0, 0xFFFFFFFFu};
            t[1] = {0, 0, 0, 0, 0, 0};
            t[2] = {g, 0, 0, 0, 0, 0};
            p.cx = u->x * FIXED8_TO_WORLD;
            p.cy = u->y * FIXED8_TO_WORLD;
            p.distance = 16 * PX;
            p.x = p.cx, p.y = p.cy;
        }
        u->alpha = 255;
    }
    for (int i = 0; i < SHARDS; ++i) {
        AlphaSet(&u->work->tri[i][0], u->alpha);
        u->piece[i].distance += u->speed[i];
        for (int k = 0; k < 3; ++k) u->angle[i][k] += u->spin[i][k];
        // Losing a twentieth of its speed each step, a shard that starts at 4 pixels a step
        // travels about 77 pixels in the 64 steps.
        u->speed[i] -= u->speed[i] * 0.05f;
    }
    const int before = u->alpha;
    u->alpha -= 4;
    // Stays last, because the kill frees the work block that the code above uses.
    if (before < 5) EffectKill(r);
}

void St3BlockShardsDraw(EffectRecord* r) {
    ShardUser* u = EffectUser<ShardUser>(r);
    if (!u->work) return;
    // The view is the same for all the shards, so it is built once and only the product is renewed
    // for each.
    KRMATRIX view;
    krMatrixIdentity(&view);
    EffectFieldViewSet(&view);
    TextureCurrent(nullptr);
    for (int i = 0; i < SHARDS; ++i) {
        ShardPiece& p = u->piece[i];
        p.x = p.cx + p.distance * krCos16(p.heading);
        p.y = p.cy + p.distance * krSin16(p.heading);
        KRMATRIX world;
        krMatrixIdentity(&world);
        krMatrixRotateZXY(&world, &world, u->angle[i][0], u->angle[i][1], u->angle[i][2]);
        // The translation is written after the rotation, so a shard tumbles about its own corner
        // and not about the field's origin.
        world.m[3][0] = p.x, world.m[3][1] = p.y, world.m[3][2] = -1.46f;
        krMatrixMultiply(&krMatrixCurrent, &world, &view);
        krPrimitiveDraw(u->work->tri[i], nullptr, 3, 133);
    }
    krDeviceBlendModeSet(1);
}

void St3BlockShardsKill(EffectRecord* r) {
    ShardUser* u = EffectUser<ShardUser>(r);
    FreeBlock(u->work);
    u->work = nullptr;
}

// ---------------- glow ring ----------------

EffectRecord* St3OrbRingCreate(int n, const int32_t pos[2], float innerPx, float outerPx, float depth,
                               int wobbleSpeed, int alpha, float size) {
    // Fewer than three points enclose no area, and 0 would divide by zero in RingPoints.
    if (n < 3) n = 3;
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    St3OrbRingUser* u = Ring(r);
    std::memset(u, 0, sizeof *u);
    r->update = St3OrbRingUpdate;
    r->draw = St3OrbRingDraw;
    r->kill = St3OrbRingKill;
    u->count = n;
    u->verts = static_cast<KRPRIMVERTEX*>(krMallocMalloc("st3eff", size_t(n) * 6 * sizeof(KRPRIMVERTEX), 671));
    u->xs = static_cast<float*>(krMallocMalloc("st3eff", size_t(n + 1) * sizeof(float), 672));
    u->ys = static_cast<float*>(krMallocMalloc("st3eff", size_t(n + 1) * sizeof(float), 673));
    u->wobble = static_cast<float*>(krMallocMalloc("st3eff", 256 * sizeof(float), 674));
    if (!u->verts || !u->xs || !u->ys || !u->wobble) {
        EffectKill(r);
        return nullptr;
    }
    u->polar.cx = float(pos[0]) * FIXED8_TO_WORLD;
    u->polar.cy = float(pos[1]) * FIXED8_TO_WORLD;
    u->inner = innerPx * PX;
    u->outer = outerPx * PX;
    u->speed = wobbleSpeed;
    // One full sine wave in 256 entries, with a height of half a pixel for each unit of size: a
    // size of 8 swings the radius 4 pixels either way.
    for (int i = 0; i < 256; ++i) u->wobble[i] = size * 0.00005f * krSin16(256 * i);
    for (int q = 0; q < n; ++q)
        for (int k = 0; k < 6; ++k) {
            // Each segment has three pairs: 0 and 1 on the outer edge with alpha 0, 2 and 3 on the
            // inner edge, 4 and 5 at the centre. The glow is even out to the inner radius and
            // fades to nothing at the outer. The centre pair is placed here once; drawing moves
            // only the first four.
            KRPRIMVERTEX& v = u->verts[q * 6 + k];
            v = {0, 0, depth, 0, 0, Argb(k < 2 ? 0 : alpha, 255, 255, 255)};
            if (k >= 4) v.x = u->polar.cx, v.y = u->polar.cy;
        }
    return r;
}

void St3OrbRingAlphaSet(EffectRecord* ring, int alpha) {
    if (!ring) return;
    St3OrbRingUser* u = Ring(ring);
    if (!u->verts) return;
    // Starts at vertex 2 so that the outer edge keeps alpha 0 and the rim stays soft.
    for (int q = 0; q < u->count; ++q)
        for (int k = 2; k < 6; ++k) AlphaSet(&u->verts[q * 6 + k], alpha);
}

void St3OrbRingUpdate(EffectRecord* r) {
    St3OrbRingUser* u = Ring(r);
    // The mask wraps the index within the table in both directions: a speed of 4 repeats every 64
    // updates, and -3 from 0 gives 253.
    u->index = (u->index + u->speed) & 0xFF;
}

void St3OrbRingDraw(EffectRecord* r) {
    St3OrbRingUser* u = Ring(r);
    if (!u->verts) return;
    // The same offset goes on both radii, so the ring swells and shrinks while the width of its
    // fading band stays constant.
    const float w = u->wobble[u->index & 0xFF];
    RingPoints(u, w + u->outer);
    for (int j = 0; j < u->count; ++j) {
        KRPRIMVERTEX* q = u->verts + j * 6;
        q[0].x = u->xs[j], q[0].y = u->ys[j];
        q[1].x = u->xs[j + 1], q[1].y = u->ys[j + 1];
    }
    // Overwrites xs and ys, so the outer points must already have been copied into the vertices.
    RingPoints(u, w + u->inner);
    for (int j = 0; j < u->count; ++j) {
        KRPRIMVERTEX* q = u->verts + j * 6;
        q[2].x = u->xs[j], q[2].y = u->ys[j];
        q[3].x = u->xs[j + 1], q[3].y = u->ys[j + 1];
    }
    ViewCurrent();
    TextureCurrent(nullptr);
    for (int j = 0; j < u->count; ++j) krPrimitiveDraw(u->verts + j * 6, nullptr, 6, 135);
    krDeviceBlendModeSet(1);
}

void St3OrbRingKill(EffectRecord* r) {
    St3OrbRingUser* u = Ring(r);
    FreeBlock(u->verts);
    FreeBlock(u->xs);
    FreeBlock(u->ys);
    FreeBlock(u->wobble);
    u->verts = nullptr, u->xs = u->ys = u->wobble = nullptr;
}

// ---------------- light pool ----------------

namespace {
void LightPoolUpdate(EffectRecord* r) {
    LightUser* u = Light(r);
    if (!u->slots) return;
    for (int i = 0; i < ST3_LIGHT_SLOTS; ++i) {
        St3LightSlot& s = u->slots[i];
        if (s.active) {
            s.scale -= 0.025f;
            s.angle = (s.angle + 512) & 0xFFFF;
            // A light lasts 32 updates: the 32nd brings the age to 256 and hides it. Its last
            // visible scale is 0.225, after 31 steps down from 1.
            s.age += 8;
            if (s.age > 255) {
                s.active = 0;
                // Only the display flag is cleared; the sprite stays in its slot for the next
                // light.
                if (s.sprite) s.sprite->flags &= ~KRSP_DISP;
            } else if (s.sprite) {
                s.sprite->scaleX = s.sprite->scaleY = s.scale;
                s.sprite->angle = s.angle;
                s.x += s.dx;
                s.y += s.dy;
                SpriteAt(s.sprite, s.x, s.y);
            }
        }
        // Counts down whether or not the slot has a light, since the spark places do not depend on
        // the lights.
        if (u->reserve[i] != 0) --u->reserve[i];
    }
}
void LightPoolKill(EffectRecord* r) {
    LightUser* u = Light(r);
    if (u->slots) {
        // The sprites go first, because the slot block holds the pointers to them.
        for (int i = 0; i < ST3_LIGHT_SLOTS; ++i)
            if (u->slots[i].sprite) krSpriteDestroy(u->slots[i].sprite);
        krMallocFree(u->slots);
    }
    u->slots = nullptr;
}
}  // namespace

EffectRecord* St3LightPoolCreate() {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    LightUser* u = Light(r);
    std::memset(u, 0, sizeof *u);
    r->update = LightPoolUpdate;
    r->draw = nullptr;
    r->kill = LightPoolKill;
    static_assert(ST3_LIGHT_SLOTS * sizeof(int32_t) * 9 <= ST3_LIGHT_SLOTS * sizeof(St3LightSlot), "nine words a slot");
    u->slots = static_cast<St3LightSlot*>(krMallocMalloc("st3eff", ST3_LIGHT_SLOTS * sizeof(St3LightSlot), 861));
    if (!u->slots) {
        EffectKill(r);
        return nullptr;
    }
    std::memset(u->slots, 0, ST3_LIGHT_SLOTS * sizeof(St3LightSlot));
    for (int i = 0; i < ST3_LIGHT_SLOTS; ++i) {
        KRSPRITE* s = krSpriteCreate();
        u->slots[i].sprite = s;
        // A slot without a sprite is still usable: it ages and frees itself like the others but
        // shows nothing, so one failed sprite does not cost the pool.
        if (!s) continue;
        // The pool owns the sprite: its kill destroys it.
        krSpriteTextureGetByName(s, ST3_TEX_LIGHT);
        s->originX = 16;
        s->originY = 16;
        s->flags &= ~KRSP_DISP;
        if (s->mat) s->mat->blend = 2;
    }
    St3LightPool = r;
    return r;
}

namespace {
// The pool record while it is live: on the active list and still the light pool (a removed or
// swept record keeps St3LightPool's value but must never be killed or used again).
LightUser* LivePool() {
    // A record reused by another effect has a different kill callback, and a removed one is not
    // found by the walk below. Both tests are needed before the user data may be read as a pool.
    if (!St3LightPool || St3LightPool->kill != LightPoolKill) return nullptr;
    for (EffectRecord* r = EffectActiveHead.next; r; r = r->next)
        if (r == St3LightPool) {
            LightUser* u = Light(r);
            return u->slots ? u : nullptr;
        }
    return nullptr;
}
}  // namespace

void St3LightPoolRemove() {
    // St3LightPool keeps its old value afterwards; a second call does nothing because LivePool no
    // longer accepts the record.
    if (LivePool()) EffectKill(St3LightPool);
}

// Takes the first free slot; when all are busy or no pool is live, the request is dropped without
// a sign to the caller.
void St3LightSpawn(int32_t x, int32_t y) {
    LightUser* u = LivePool();
    if (!u) return;
    for (int i = 0; i < ST3_LIGHT_SLOTS; ++i) {
        St3LightSlot& s = u->slots[i];
        if (s.active) continue;
        s.x = x, s.y = y;
        s.scale = 1.0f;
        s.angle = 0;
        // In Fixed8 this is half a pixel an update, so a light drifts about 15 pixels during its
        // life.
        s.dx = 0, s.dy = -128;
        s.age = 0;
        s.active = 1;
        if (s.sprite) {
            s.sprite->flags |= KRSP_DISP;
            s.sprite->scaleX = s.sprite->scaleY = 1.0f;
            s.sprite->angle = 0;
            // Placed at once, since the sprite is already switched on and would otherwise show
            // where its last light ended until the next update.
            SpriteAt(s.sprite, x, y);
        }
        return;
    }
}

void St3SparkSpawn(int32_t x, int32_t y) {
    LightUser* u = LivePool();
    if (!u) return;
    for (int i = 0; i < ST3_LIGHT_SLOTS; ++i) {
        if (u->reserve[i] != 0) continue;
        // Holds this place for 64 pool updates, which limits the sparks to ST3_LIGHT_SLOTS in that
        // time; requests beyond that are dropped.
        u->reserve[i] = 64;
        ParticleSparkCreate(x, y, 0xC000, 256, 64, 1.5f, 0xFF00FFFFu, 0xFF0000FFu, 1);
        return;
    }
}

// ---------------- charge cone ----------------

namespace {
// The cone: the shared dome record drawn in its owner's node-23 frame, its texture scrolling
// a 32nd a frame along the rings.
void DomeDraw(EffectRecord* r) {
    St4Eff02User* u = EffectUser<St4Eff02User>(r);
    KRMATRIX node;
    // The matrix is fetched anew for each draw, so the cone follows the blade; once the owner has
    // left the list, nothing is drawn.
    if (!u->verts || !NodeMatrix(u->owner, &node)) return;
    St4Eff02Build(u, Argb(u->alpha, 255, 255, 255), {0.0f, 1.0f / 32.0f, float(u->frame & 31) / 32.0f, 1.0f / 8.0f, 0.0f});
    St4Eff02Render(u, &node);
}
void BeamUpdate(EffectRecord* r) {
    BeamUser* u = EffectUser<BeamUser>(r);
    const int was = u->left;
    if (was == 0) {
        EffectKill(r);
        return;
    }
    u->left = was - 1;
    // The fade covers the last 16 counts: 16 becomes 15 and gives alpha 240, and 1 becomes 0 and
    // gives 0. The kill comes on the update after that.
    if (was < 17 && u->cone) EffectUser<St4Eff02User>(u->cone)->alpha = u->left * 16;
}
void BeamKill(EffectRecord* r) {
    BeamUser* u = EffectUser<BeamUser>(r);
    // The cone goes before the texture it was given is released.
    if (u->cone) EffectKill(u->cone);
    u->cone = nullptr;
    krTextureRelease(u->texture);
    u->texture = nullptr;
}
}  // namespace

EffectRecord* St3ChargeDomeCreate(float outer, float inner, float height, KRTEXTURE* texture, TekiRecord* owner) {
    EffectRecord* r = St4Eff02Create(outer, inner, height, texture);
    if (!r) return nullptr;
    // Replaces only the draw callback and the owner; the update and kill callbacks stay as
    // St4Eff02Create set them.
    r->draw = DomeDraw;
    EffectUser<St4Eff02User>(r)->owner = owner;
    return r;
}

EffectRecord* St3ChargeBeamCreate(TekiRecord* twin, int frames) {
    KRMATRIX m;
    // Has to come first: it proves that the twin is still listed before its work block is read
    // below.
    if (!NodeMatrix(twin, &m)) return nullptr;
    // Row 3 of the matrix is the node's origin and row 2 its z axis, so this point lies 96 model
    // units along the blade, 16 beyond its tip at 80.
    const float p[4] = {m.m[3][0] + 96 * m.m[2][0], m.m[3][1] + 96 * m.m[2][1], m.m[3][2] + 96 * m.m[2][2], 1.0f};
    // The twin's work block begins {target x, target y, depth, tilt, turn, roll}.
    const float* w = static_cast<const float*>(twin->work);
    const float orient[4] = {w ? w[3] : 0.0f, w ? w[4] : 0.0f, w ? w[5] : 0.0f, 0.0f};
    // The shock ring is a separate effect made before the beam's record, so it appears even if
    // that record cannot be had.
    EffectShockRingCreate(p, orient, 24, 32, 0.0002f, 0, 12, 0.64f);
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    BeamUser* u = EffectUser<BeamUser>(r);
    std::memset(u, 0, sizeof *u);
    r->update = BeamUpdate;
    r->draw = nullptr;
    r->kill = BeamKill;
    u->texture = krTextureGetByID(FileId(ST3_TEX_CHARGE));
    u->owner = twin;
    u->left = frames;
    u->cone = St3ChargeDomeCreate(40.0f, 0.0f, 120.0f, u->texture, twin);
    // The cone may be null; the beam then just runs out its count and releases the texture.
    if (u->cone) EffectUser<St4Eff02User>(u->cone)->alpha = 255;
    return r;
}

// ---------------- blast ring ----------------

namespace {
void BlastUpdate(EffectRecord* r) {
    BlastUser* u = EffectUser<BlastUser>(r);
    // The speed falls by 2 before each step, so the phase slows down: from 512 it passes the
    // quarter turn on the 35th update. The start speed must be at least 257, because 256 peaks at
    // a phase of 16256 and never reaches the end.
    u->speed -= 2;
    u->polar.angle += u->speed;
    u->polar.x = u->polar.radius * krCos16(u->polar.angle);
    u->polar.y = u->polar.radius * krSin16(u->polar.angle);
    if (u->polar.angle > 0x3FFF) EffectKill(r);
}
void BlastDraw(EffectRecord* r) {
    BlastUser* u = EffectUser<BlastUser>(r);
    if (!u->verts) return;
    // Falls from 255 to 1 over the quarter turn. Phase 0 gives 256, which the mask turns into 0,
    // so a ring drawn before its first update is invisible.
    const int alpha = (256 - u->polar.angle / 64) & 0xFF;
    const float outer = u->polar.radius * krSin16(u->polar.angle);
    // The band narrows as it grows: at 45 degrees the edges are at about 0.71 and 0.35 of the
    // radius, and at the end they meet. Early on the difference is negative, and the clamp makes
    // the ring a filled disc.
    float inner = outer - 0.5f * u->polar.radius * krCos16(u->polar.angle);
    if (inner < 0) inner = 0;
    BlastPoints(u, outer);
    for (int j = 0; j < BLAST_QUADS; ++j) {
        KRPRIMVERTEX* q = u->verts + 4 * j;
        q[0].x = u->xs[j], q[0].y = u->ys[j];
        q[1].x = u->xs[j + 1], q[1].y = u->ys[j + 1];
    }
    // Reuses the scratch arrays, so the outer edge has to be stored in the quads before this call.
    BlastPoints(u, inner);
    for (int j = 0; j < BLAST_QUADS; ++j) {
        KRPRIMVERTEX* q = u->verts + 4 * j;
        q[2].x = u->xs[j], q[2].y = u->ys[j];
        q[3].x = u->xs[j + 1], q[3].y = u->ys[j + 1];
        for (int k = 0; k < 4; ++k) AlphaSet(&q[k], alpha);
    }
    ViewCurrent();
    TextureCurrent(nullptr);
    for (int j = 0; j < BLAST_QUADS; ++j) krPrimitiveDraw(u->verts + 4 * j, nullptr, 4, 135);
    krDeviceBlendModeSet(1);
}
void BlastKill(EffectRecord* r) {
    BlastUser* u = EffectUser<BlastUser>(r);
    FreeBlock(u->verts);
    FreeBlock(u->xs);
    FreeBlock(u->ys);
    u->verts = nullptr, u->xs = u->ys = nullptr;
}
}  // namespace

EffectRecord* St3BlastRingCreate(const int32_t pos[2], int32_t speed, float radiusPx) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    BlastUser* u = EffectUser<BlastUser>(r);
    std::memset(u, 0, sizeof *u);
    r->update = BlastUpdate;
    r->draw = BlastDraw;
    r->kill = BlastKill;
    u->verts = static_cast<KRPRIMVERTEX*>(krMallocMalloc("st3eff", BLAST_QUADS * 4 * sizeof(KRPRIMVERTEX), 1269));
    u->xs = static_cast<float*>(krMallocMalloc("st3eff", (BLAST_QUADS + 1) * sizeof(float), 1270));
    u->ys = static_cast<float*>(krMallocMalloc("st3eff", (BLAST_QUADS + 1) * sizeof(float), 1271));
    if (!u->verts || !u->xs || !u->ys) {
        EffectKill(r);
        return nullptr;
    }
    u->cx = float(pos[0]) * FIXED8_TO_WORLD;
    u->cy = float(pos[1]) * FIXED8_TO_WORLD;
    u->polar.radius = radiusPx * PX;
    u->polar.angle = 0;
    u->polar.x = u->polar.radius;
    u->polar.y = 0;
    u->speed = speed;
    // Vertices 0 and 1 are the white outer edge, 2 and 3 the blue inner one. Depth and colour are
    // fixed here; BlastDraw rewrites only x, y and alpha.
    for (int j = 0; j < BLAST_QUADS; ++j)
        for (int k = 0; k < 4; ++k)
            u->verts[4 * j + k] = {0, 0, FIELD_Z, 0, 0, k < 2 ? 0xFFFFFFFFu : 0xFF0000FFu};
    return r;
}
