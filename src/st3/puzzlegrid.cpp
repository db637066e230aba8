// The puzzle's grid overlay (glowing, scrolling light strips on the board's column and row
// lines, built up one line at a time by the intro and faded out at the end) and its rule banner
// (a red and a white box with blinking arrows over the columns each kind is dealt into first).
#include <cmath>
#include <cstring>

#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/st3/puzzle.h"
#include "win/api/packet.h"

#include "src/korun/krdeterm.h"

// Draws the glowing strips over the board and runs the rule banner, each as one effect record
// whose global pointer its kill hook clears. PuzzleGridCreate makes an empty grid;
// PuzzleGridLayerAdd then hangs strips on its list and does nothing while no grid exists. The
// update moves strips and phases, and the draw turns each phase into a brightness through the
// shared glow table, so lowering that table fades the whole grid at once. The banner steps itself
// through fade-in, blinking arrows and fade-out, and PuzzleBannerStep reports how far it is.
EffectRecord* PuzzleGridRecord = nullptr;
EffectRecord* PuzzleBannerRecord = nullptr;

// A column line keeps its x and starts at y -512, so its 1024-long strip covers -512 to 512. A row
// line keeps its y and starts at x 256, covering -768 to 256. Row lines lie 88 apart here and 104
// apart on EASY.
const PuzzleLayerRow PuzzleLayersNormal[PUZZLE_LAYERS] = {
    {-150, -512, 0, 2.0f}, {-50, -512, 0, 2.0f}, {50, -512, 0, 2.0f}, {150, -512, 0, 2.0f}, {256, -186, 1, 1.0f},
    {256, -98, 1, 1.2f},   {256, -10, 1, 1.0f},  {256, 78, 1, 1.2f},  {256, 166, 1, 1.0f}, {256, 254, 1, 1.2f},
};
const PuzzleLayerRow PuzzleLayersEasy[PUZZLE_LAYERS_EASY] = {
    {-136, -512, 0, 2.0f}, {0, -512, 0, 2.0f}, {136, -512, 0, 2.0f}, {256, -76, 1, 1.0f},
    {256, 28, 1, 1.2f},    {256, 132, 1, 1.0f}, {256, 236, 1, 1.2f},
};

namespace {
struct TemplateVertex {
    float x, y, u, v;
    int phase;
};
// Four quads of 256 stacked along y; the last number is an index into the layer's phase array.
// Touching edges share an index, so the brightness shows no seam, and both outer ends use index 0,
// which closes the wave. The row table does the same along x.
constexpr TemplateVertex kColumn[4][4] = {
    {{-16, 1024, 0.4375f, 0, 0}, {16, 1024, 0.5625f, 0, 0}, {-16, 768, 0.4375f, 1, 3}, {16, 768, 0.5625f, 1, 3}},
    {{-16, 768, 0.4375f, 0, 3}, {16, 768, 0.5625f, 0, 3}, {-16, 512, 0.4375f, 1, 2}, {16, 512, 0.5625f, 1, 2}},
    {{-16, 512, 0.4375f, 0, 2}, {16, 512, 0.5625f, 0, 2}, {-16, 256, 0.4375f, 1, 1}, {16, 256, 0.5625f, 1, 1}},
    {{-16, 256, 0.4375f, 0, 1}, {16, 256, 0.5625f, 0, 1}, {-16, 0, 0.4375f, 1, 0}, {16, 0, 0.5625f, 1, 0}},
};
constexpr TemplateVertex kRow[4][4] = {
    {{-1024, 16, 0, 0.375f, 0}, {-768, 16, 2, 0.375f, 3}, {-1024, -16, 0, 0.625f, 0}, {-768, -16, 2, 0.625f, 3}},
    {{-768, 16, 0, 0.375f, 3}, {-512, 16, 2, 0.375f, 2}, {-768, -16, 0, 0.625f, 3}, {-512, -16, 2, 0.625f, 2}},
    {{-512, 16, 0, 0.375f, 2}, {-256, 16, 2, 0.375f, 1}, {-512, -16, 0, 0.625f, 2}, {-256, -16, 2, 0.625f, 1}},
    {{-256, 16, 0, 0.375f, 1}, {0, 16, 2, 0.375f, 0}, {-256, -16, 0, 0.625f, 1}, {0, -16, 2, 0.625f, 0}},
};

void LayerDraw(PuzzleGridLayer* l, EffectRecord* grid, const TemplateVertex (*tpl)[4], int texture) {
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(grid);
    for (int s = 0; s < 4; ++s) {
        KRPRIMVERTEX v[4];
        for (int k = 0; k < 4; ++k) {
            const TemplateVertex& t = tpl[s][k];
            const uint32_t a = uint32_t(g->glow[l->phase[t.phase] & 63]) & 0xFF;
            // Pixels become field units by the factor 0.0001: at full width the left edge of the
            // column line at x -150 lands at (-16 - 150) x 0.0001 = -0.0166.
            v[k] = {(l->scaleX * t.x + l->x) * 0.0001f, (t.y * l->scaleY + l->y) * 0.0001f, -1.53f, t.u, t.v,
                    a << 24 | 0x808080u};
        }
        const KRTEXTURE* tex = g->texture[texture];
        gPacketTexture = tex ? tex->device : -1;
        EffectFieldViewSet();
        krDeviceBlendModeSet(1);
        krPrimitiveDraw(v, nullptr, 4, 143);
    }
}
void ColumnDraw(PuzzleGridLayer* l, EffectRecord* grid) { LayerDraw(l, grid, kColumn, 0); }
void RowDraw(PuzzleGridLayer* l, EffectRecord* grid) { LayerDraw(l, grid, kRow, 2); }

// The banner's rows: {sprite-animation id, a, b}, placed at screen (640 - b, a).
struct BannerRow {
    uint32_t anim;
    int a, b;
};
constexpr BannerRow kBannerNormal[6] = {
    {PUZZLE_ANIM_RED_BOX, 340, 332},   {PUZZLE_ANIM_WHITE_BOX, 140, 332}, {PUZZLE_ANIM_RED_ARROW, 390, 295},
    {PUZZLE_ANIM_RED_ARROW, 290, 295}, {PUZZLE_ANIM_WHITE_ARROW, 190, 295}, {PUZZLE_ANIM_WHITE_ARROW, 90, 295},
};
constexpr BannerRow kBannerEasy[5] = {
    {PUZZLE_ANIM_RED_BOX, 340, 282},     {PUZZLE_ANIM_WHITE_BOX, 140, 282},  {PUZZLE_ANIM_RED_ARROW, 376, 245},
    {PUZZLE_ANIM_WHITE_ARROW, 240, 245}, {PUZZLE_ANIM_WHITE_ARROW, 104, 245},
};

// Opacity runs against fade: 255 gives 0 and 0 gives 128, so the boxes are at most half opaque.
// The fade-in ends at -1, which still gives 128.
void BoxAlpha(PuzzleBannerUser* u) {
    const int a = (256 - u->fade) / 2;
    for (int i = 0; i < 2; ++i)
        if (u->sprite[i] && u->sprite[i]->mat) u->sprite[i]->mat->colour[3] = uint8_t(a < 0 ? 0 : a > 255 ? 255 : a);
}
// Arrows sit in slots 2 to 5, behind the two boxes; both banner tables must keep that order.
void ArrowsShow(PuzzleBannerUser* u, bool on) {
    for (int i = 2; i < 6; ++i) {
        if (!u->sprite[i]) continue;
        if (on) u->sprite[i]->flags |= KRSP_DISP;
        else u->sprite[i]->flags &= ~KRSP_DISP;
    }
}
}  // namespace

EffectRecord* PuzzleGridCreate() {
    EffectRecord* r = EffectCreate();
    PuzzleGridRecord = r;
    if (!r) return nullptr;
    r->update = PuzzleGridUpdate;
    r->draw = PuzzleGridDraw;
    r->kill = PuzzleGridKill;
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(r);
    std::memset(g, 0, sizeof *g);
    g->head = static_cast<PuzzleGridLayer**>(krMallocMalloc("puzzle", 48, 1));
    // If this block could not be had, the grid lives on without strips: adding, update, draw and
    // kill each test head.
    if (g->head) std::memset(g->head, 0, 48);
    g->texture[0] = krTextureGetByID(PUZZLE_TEX_COLUMN);
    g->texture[1] = krTextureGetByID(PUZZLE_TEX_HELD);
    g->texture[2] = krTextureGetByID(PUZZLE_TEX_ROW);
    // One cosine wave over 64 entries: 128 at entry 0, 64 at 16, 0 at 32. Users mask the index
    // with 63, so the wave repeats.
    for (int k = 0; k < 64; ++k) g->glow[k] = int32_t(64.0 * std::cos(6.283185307179586 * k / 64.0) + 64.0);
    g->ending = 0;
    return r;
}

void PuzzleGridLayerAdd(float x, float y, int kind, float speed) {
    if (!PuzzleGridRecord) return;
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(PuzzleGridRecord);
    if (!g->head) return;
    auto* l = static_cast<PuzzleGridLayer*>(krMallocMalloc("puzzle", sizeof(PuzzleGridLayer), 2));
    if (!l) return;
    std::memset(l, 0, sizeof *l);
    l->x = x, l->y = y;
    l->draw = kind == 0 ? ColumnDraw : RowDraw;
    l->step = kind == 0 ? PuzzleGridColumnStep : PuzzleGridRowStep;
    l->speed = speed;
    // Quarter-wave spacing lays one whole wave along the strip. Both scales are still 0, so the
    // strip has no size until its first step.
    for (int k = 0; k < 4; ++k) l->phase[k] = 16 * k;
    l->next = *g->head;
    *g->head = l;
}

void PuzzleGridColumnStep(PuzzleGridLayer* l) {
    l->y -= l->speed;
    if (l->y < -640.0f) {
        // With speed 2, y reaches -642 on the 65th step and becomes -386. The jump is one quad and
        // one texture repeat, and adding 16 gives each vertex the phase of the one whose place it
        // takes, so the jump does not show.
        l->y += 256.0f;
        for (int32_t& p : l->phase) p = (p + 16) & 63;
    }
    l->scaleY = 1.0f;
    l->scaleX += 0.01f;
    if (l->scaleX > 1.0f) l->scaleX = 1.0f;
}

void PuzzleGridRowStep(PuzzleGridLayer* l) {
    l->x += l->speed;
    if (l->x > 768.0f) {
        // Here the jump is two quads, half the strip, hence 32 of the 64 phase entries.
        l->x -= 512.0f;
        for (int32_t& p : l->phase) p = (p - 32) & 63;
    }
    l->scaleX = 1.0f;
    l->scaleY += 0.01f;
    if (l->scaleY > 1.0f) l->scaleY = 1.0f;
}

void PuzzleGridUpdate(EffectRecord* rec) {
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(rec);
    for (PuzzleGridLayer* l = g->head ? *g->head : nullptr; l; l = l->next) {
        for (int32_t& p : l->phase) p = (p + 1) & 63;
        l->step(l);
    }
    if (g->ending) {
        // The sum is taken before the entries drop: the peak of 128 goes out on the 32nd update
        // and the sum reads 0 on the 33rd. It is also 0 before ending is set, so it means nothing
        // until then.
        g->sum = 0;
        for (int32_t& v : g->glow) {
            if (!v) continue;
            g->sum += v;
            v = v > 4 ? v - 4 : 0;
        }
    }
}

void PuzzleGridDraw(EffectRecord* rec) {
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(rec);
    for (PuzzleGridLayer* l = g->head ? *g->head : nullptr; l; l = l->next) l->draw(l, rec);
    krDeviceBlendModeSet(0);
}

void PuzzleGridKill(EffectRecord* rec) {
    PuzzleGridUser* g = EffectUser<PuzzleGridUser>(rec);
    if (g->head) {
        for (PuzzleGridLayer* l = *g->head; l;) {
            PuzzleGridLayer* next = l->next;
            krMallocFree(l);
            l = next;
        }
        krMallocFree(g->head);
        g->head = nullptr;
    }
    for (KRTEXTURE*& t : g->texture) {
        krTextureRelease(t);
        t = nullptr;
    }
    if (PuzzleGridRecord == rec) PuzzleGridRecord = nullptr;
}

EffectRecord* PuzzleBannerCreate() {
    EffectRecord* r = EffectCreate();
    PuzzleBannerRecord = r;
    if (!r) return nullptr;
    r->update = PuzzleBannerUpdate;
    r->draw = nullptr;
    r->kill = PuzzleBannerKill;
    PuzzleBannerUser* u = EffectUser<PuzzleBannerUser>(r);
    std::memset(u, 0, sizeof *u);
    const bool easy = GameMode == GAMEMODE_EASY;
    const BannerRow* rows = easy ? kBannerEasy : kBannerNormal;
    const int n = easy ? 5 : 6;
    KRTEXTURE* tex = krTextureGetByID(PUZZLE_TEX_BANNER);
    for (int i = 0; i < n; ++i) {
        KRSPRITE* s = krSpriteCreate();
        u->sprite[i] = s;
        if (!s) continue;
        if (tex && s->mat) krMaterialTextureSet(tex, s->mat);  // the material keeps its own use
        s->z = 1.6484375f;
        krSpAnimSetByID(s, rows[i].anim);
        s->x = 640 - rows[i].b;
        s->y = rows[i].a;
        s->angle = 0xC000;
        s->angleOffset = 0;
    }
    krTextureRelease(tex);
    for (int i = 0; i < 2; ++i)
        if (u->sprite[i]) {
            if (u->sprite[i]->mat) {
                u->sprite[i]->mat->colour[3] = 0;
                u->sprite[i]->mat->blend = 0;
            }
            u->sprite[i]->flags |= KRSP_DISP;
        }
    ArrowsShow(u, false);
    u->fade = 255;
    u->step = u->timer = u->blink = u->blinkOn = 0;
    return r;
}

void PuzzleBannerDestroy() {
    if (PuzzleBannerRecord) EffectKill(PuzzleBannerRecord);
    // Cleared here as well, so PuzzleBannerStep answers 4 from now on and a second call does
    // nothing.
    PuzzleBannerRecord = nullptr;
}

int PuzzleBannerStep() { return PuzzleBannerRecord ? int(EffectUser<PuzzleBannerUser>(PuzzleBannerRecord)->step) : 4; }

void PuzzleBannerUpdate(EffectRecord* rec) {
    PuzzleBannerUser* u = EffectUser<PuzzleBannerUser>(rec);
    switch (u->step) {
        case 0:
            BoxAlpha(u);
            u->fade -= 8;
            // From 255 in steps of 8, fade passes 0 on the 32nd update and stops at -1; step 3
            // climbs back to 255 in 32 more.
            if (u->fade <= 0) {
                u->step = 1;
                u->timer = 150;
            }
            break;
        case 1:
            if (u->timer == 0) u->step = 2;
            else --u->timer;
            // Each blink phase lasts 21 updates, one that toggles and 20 that count down. blink
            // starts at 0, so the arrows appear on the first update of this step.
            if (u->blink == 0) {
                u->blink = 20;
                u->blinkOn ^= 1;
                ArrowsShow(u, u->blinkOn == 1);
            } else {
                --u->blink;
            }
            break;
        case 2:
            ArrowsShow(u, false);
            u->step = 3;
            break;
        case 3:
            BoxAlpha(u);
            u->fade += 8;
            if (u->fade >= 255) u->step = 4;
            break;
        default: break;
    }
}

void PuzzleBannerKill(EffectRecord* rec) {
    PuzzleBannerUser* u = EffectUser<PuzzleBannerUser>(rec);
    for (KRSPRITE*& s : u->sprite) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    if (PuzzleBannerRecord == rec) PuzzleBannerRecord = nullptr;
}
