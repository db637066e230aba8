/*
 * Moves bodies along a heading and runs the hunters, one-part invulnerable enemies that enter from
 * outside the field and steer towards a player. Spawning takes a record, has its event function
 * make the work block, then fills in the part, sprite, speed and first heading. Each update then
 * turns the hunter, places its sprite and takes one polar step.
 */
#include "src/game/tekihelp.h"

#include <cstring>

#include "src/game/coord.h"
#include "src/game/jiki.h"
#include "src/game/teki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

void PolarMoveStep(PolarMove* m) {
    if (m->speed == 0) return;
    // Scales a 65536-step angle to the 512-entry table: heading 16384 gives index 128. The x step
    // reads a quarter turn ahead of the y step, and the mask wraps the index.
    int i = int(int64_t(m->heading) * 512 / 65536);
    m->x += GameSineTable[(i + 128) & 511] * m->speed / 256;
    m->y += GameSineTable[i & 511] * m->speed / 256;
}

namespace {
KRTEXTURE* gHunterPicture = nullptr;
}  // namespace

void TekiHunterPictureTake() {
    if (!gHunterPicture) gHunterPicture = krTextureGetByID(FileId(HUNTER_PICTURE));
}
void TekiHunterPictureDrop() {
    krTextureRelease(gHunterPicture);
    gHunterPicture = nullptr;
}

void TekiHunterWave(int n) {
    // For n = 2 this makes six hunters with speeds 512 to 672; n of -1 or less makes none.
    for (int i = 0; i < 2 * n + 2; ++i) TekiHunterSpawn(512 + 32 * i, HUNTER_TURN_RATE);
}

static HunterWork* WorkOf(TekiRecord* e) { return static_cast<HunterWork*>(e->work); }

void TekiHunterEvent(TekiRecord* e, int code) {
    if (code == TEKI_MSG_INIT) {
        e->work = krMallocMalloc("teki", sizeof(HunterWork), 388);
        if (e->work) std::memset(e->work, 0, sizeof(HunterWork));
    } else if (code == TEKI_MSG_DESTROY) {
        HunterWork* w = WorkOf(e);
        // The sprite goes first, since the work block freed below holds the pointer to it.
        if (w && w->sprite) krSpriteDestroy(w->sprite);
        if (w) w->sprite = nullptr;
        TekiWorkFree(e);
    }
}

TekiRecord* TekiHunterSpawn(int speed, int turnRate) {
    TekiRecord* e = TekiAlloc(1);
    if (!e) return nullptr;
    e->id = TekiIdLargeNext();
    e->event = TekiHunterEvent;
    e->update = TekiHunterUpdate;
    e->draw = nullptr;
    e->event(e, TEKI_MSG_INIT);
    // Picks 0, 1 or 2 with near-equal chance: a draw of 20000 gives 0 and 30000 gives 1. Both
    // random values are drawn whichever edge results, so a spawn uses the same number each time.
    int k = (int(krRand() & 0xFFFF) * 3) >> 16;
    int r = int(krRand() & 0xFFFF);
    int32_t x, y;
    if (k == 0) {
        x = ((r * 481) >> 16) - 240;
        y = -352;
    } else {
        x = k == 1 ? -272 : 272;
        y = (r * 240) >> 16;
    }
    TekiPart* p = e->part(0);
    p->x = x * 256;
    p->y = y * 256;
    p->radius = 16;
    p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    // Hittable as well as invulnerable: a shot that meets a hunter is spent and does no damage,
    // rather than passing through it unseen.
    e->flags = TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE | TEKI_FLAG_INVULNERABLE;
    // Replaces the counter id. All hunters share this one, so TekiRemoveById can mark them
    // together, and it lies outside the range that TekiSmallCount counts.
    e->id = TEKI_ID_HUNTER;
    HunterWork* w = WorkOf(e);
    if (!w) return e;
    KRSPRITE* s = krSpriteCreate();
    w->sprite = s;
    if (s) {
        KRTEXTURE* t = krTextureGetByID(FileId(HUNTER_PICTURE));
        if (t && s->mat) krMaterialTextureSet(t, s->mat);
        krTextureRelease(t);
        krSpAnimSetByID(s, HUNTER_ANIMATION);
        s->flags |= KRSP_DISP;
    }
    w->speed = speed;
    w->turn = turnRate;
    w->target = JikiTargetChoose();
    w->heading = JikiAimAngle(w->target, p->x, p->y);
    return e;
}

int HunterTurn(int heading, int aim, int turnRate) {
    // The difference wraps to 0..65535, and values above 32768 mean the shorter way is down. From
    // heading 100 to aim 60000 at rate 728, adding 64808 and masking gives 64908, which is 728
    // below 100.
    int d = (aim - heading) & 0xFFFF;
    if (d <= 32768) heading += d < turnRate ? d : turnRate;
    else heading += d > 65536 - turnRate ? d : 65536 - turnRate;
    return heading & 0xFFFF;
}

void TekiHunterUpdate(TekiRecord* e) {
    HunterWork* w = WorkOf(e);
    if (!w) return;
    TekiPart* p = e->part(0);
    int32_t px = p->x >> 8, py = p->y >> 8;
    bool outside = px < -112 || px > 112 || py < -192 || py > 192;
    // Steers on odd frames and only outside the inner rectangle; once inside, a hunter flies
    // straight on.
    if (outside && (w->frame & 1)) w->heading = HunterTurn(w->heading, JikiAimAngle(w->target, p->x, p->y), w->turn);
    if (KRSPRITE* s = w->sprite) {
        // Field y runs along screen x and field x along screen y, so the axes swap here.
        s->x = int32_t(float(p->y) * COORD_SCREEN_K + 320.0f);
        s->y = int32_t(float(p->x) * COORD_SCREEN_K + 240.0f);
        s->z = 0.66f;
        s->angleOffset = 0xC000;
    }
    PolarMove m = {p->x, p->y, w->speed, w->heading};
    PolarMoveStep(&m);
    p->x = m.x;
    p->y = m.y;
    ++w->frame;
}
