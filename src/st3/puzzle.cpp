#include "src/st3/puzzle.h"

#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect01.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hiteff.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/st3/st3eff.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

TekiRecord* PuzzleBossRecord = nullptr;
int32_t PuzzleLandingMemory = 0;
EffectRecord* PuzzleSpinRecord = nullptr;
EffectRecord* PuzzleShakeRecord = nullptr;

namespace {

constexpr PuzzleGeometry kNormal = {4, -150, 100, 430, 88, 4, 7, 24, 5e-5f};
constexpr PuzzleGeometry kEasy = {3, -136, 136, 340, 104, 2, 4, 32, 6e-5f};

// The deal tables: row k, column i.
constexpr int8_t kDealNormal[PUZZLE_DEALS][4] = {
    {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 1}, {1, 2, 2, 1}, {2, 2, 1, 1},
    {2, 2, 1, 2}, {1, 1, 1, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 1, 1}, {1, 1, 2, 1}, {1, 1, 2, 2},
    {2, 1, 2, 1}, {2, 1, 2, 1}, {2, 1, 2, 1}, {1, 1, 2, 2}, {1, 1, 1, 2}, {1, 1, 2, 1}, {3, 3, 2, 2},
    {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 3, 3}, {3, 3, 1, 1}, {3, 3, 1, 1}, {1, 1, 3, 3}, {1, 1, 3, 3},
    {3, 3, 2, 2}, {3, 3, 2, 2}, {2, 2, 3, 3}, {2, 2, 3, 3}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 3, 3, 3},
    {2, 3, 3, 3}, {3, 2, 2, 2}, {3, 2, 2, 2}, {2, 1, 1, 1}, {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3},
};
// EASY: row 32 is dealt as the table gives it, all three columns kind 3 (a row of the unbreakable
// kind that clears as it lands, like rows 40 and 41).
constexpr int8_t kDealEasy[PUZZLE_DEALS][3] = {
    {1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {2, 2, 2}, {2, 2, 1},
    {2, 2, 1}, {2, 2, 1}, {2, 1, 2}, {2, 1, 2}, {1, 2, 2}, {1, 2, 2}, {1, 1, 2}, {1, 1, 2}, {1, 1, 1},
    {1, 1, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {3, 1, 1}, {1, 3, 3}, {2, 1, 1}, {2, 1, 1}, {1, 2, 2},
    {1, 2, 2}, {3, 2, 2}, {3, 3, 2}, {2, 3, 3}, {2, 2, 3}, {3, 3, 3}, {3, 3, 2}, {1, 1, 1}, {2, 2, 1},
    {2, 2, 1}, {2, 2, 3}, {3, 2, 3}, {2, 3, 2}, {3, 3, 3}, {3, 3, 3},
};

constexpr uint32_t kKindModel[4] = {0, PUZZLE_MODEL_KIND1, PUZZLE_MODEL_KIND2, PUZZLE_MODEL_KIND3};
constexpr uint16_t kKindFlags[4] = {0, TEKI_FLAG_TARGETALWAYS, TEKI_FLAG_NOTARGET_EX2,
                                    TEKI_FLAG_NOTARGET_EX | TEKI_FLAG_INVULNERABLE};
constexpr int32_t kShakeSteps[4] = {0, 4, 0, -4};

bool Easy() { return GameMode == GAMEMODE_EASY; }

PuzzleBlock* BlockOf(TekiRecord* t) { return t ? static_cast<PuzzleBlock*>(t->work) : nullptr; }

KROBJECT* DirectionalLight(float dx, float dy, float dz, float r, float g, float bl, float level) {
    KROBJECT* o = krLightCreate();
    if (!o) return nullptr;
    krLightColorRGBSet(o, r, g, bl);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) {
        l->dir[0] = dx, l->dir[1] = dy, l->dir[2] = dz, l->dir[3] = 0;
        l->level = level;
    }
    return o;
}
void LightSet(KROBJECT* o, float r, float g, float b, float level) {
    if (!o) return;
    krLightColorRGBSet(o, r, g, b);
    if (auto* l = static_cast<KRLIGHT*>(o->typeData)) l->level = level;
}
void Destroy(KROBJECT*& o) {
    if (o && !krObjectIsDestroy(o)) krObjectDestroy(o);
    o = nullptr;
}

int BlockHp() {
    int hp = int((int64_t(GameRankFactor->hp) * 150) / 256);
    if (Easy()) hp = hp * 70 / 100;
    return hp < 1 ? 1 : hp;
}

void SetStateFunc(PuzzleBoard* b, PuzzleStateFunc f) {
    b->state = f;
    b->step = b->sub = b->timer = 0;
}
// Counts the timer down; true when it was 0.
bool TimerDone(int32_t& t) {
    if (t == 0) return true;
    --t;
    return false;
}

bool AnyPlayerCanPlay() {
    for (int p = 0; p < JIKI_SLOTS; ++p)
        if (JikiCanPlay(p)) return true;
    return false;
}

int HitPlayer() { return HitContext.player >= 0 && HitContext.player < JIKI_SLOTS ? HitContext.player : 0; }

// ---- the spin and the shake ----
void SpinVectors(PuzzleSpinUser* s) {
    for (int k = 0; k < 3; ++k) {
        const float a = float(int16_t(uint16_t(s->angle[k]))) * 6.2831853f / 65536.0f;
        s->vec[k][0] = a, s->vec[k][1] = a, s->vec[k][2] = 0;
    }
}
void PuzzleBlockSpin(EffectRecord* r) {
    if (JikiSlowBits && (JikiFrameCounter & 1)) return;
    PuzzleSpinUser* s = EffectUser<PuzzleSpinUser>(r);
    for (int32_t& a : s->angle) {
        a += 364;
        if (a > 65536) a -= 65536;
    }
    SpinVectors(s);
}
void PuzzleShakeUpdate(EffectRecord* r) {
    PuzzleShakeUser* s = EffectUser<PuzzleShakeUser>(r);
    if (!s->on) return;
    for (int k = 0; k < 3; ++k) {
        s->phase[k] = (s->phase[k] + 1) & 3;
        s->offset[k] = kShakeSteps[s->phase[k]];
    }
}
const float* SpinOf(int kind) {
    static const float kZero[3] = {0, 0, 0};
    if (!PuzzleSpinRecord || kind < 1 || kind > 3) return kZero;
    return EffectUser<PuzzleSpinUser>(PuzzleSpinRecord)->vec[kind - 1];
}
const int32_t* ShakeOf(int k) {
    static const int32_t kZero = 0;
    if (!PuzzleShakeRecord) return &kZero;
    return &EffectUser<PuzzleShakeUser>(PuzzleShakeRecord)->offset[k];
}
EffectRecord* Helper(EffectFunc update) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = update;
    r->draw = nullptr;
    r->kill = nullptr;
    return r;
}
void KillHelper(EffectRecord*& r) {
    if (r) EffectKill(r);
    r = nullptr;
}

// ---- placement ----
void PlaceWith(PuzzleBlock* w, const PuzzleGeometry& g) {
    w->x = float((*w->shake + g.colX0 + g.colStep * w->column) * 256);
    w->y = float((w->drop + g.rowY0 - g.cell * w->row) * 256);
    w->z = -1.53f;
}
void PlaceNormal(PuzzleBlock* w) { PlaceWith(w, kNormal); }
void PlaceEasy(PuzzleBlock* w) { PlaceWith(w, kEasy); }

// ---- the boss's messages ----
void BossInit(TekiRecord* boss) {
    boss->work = krMallocMalloc("teki", sizeof(PuzzleBoard), 388);
    PuzzleBoard* b = PuzzleBoardOf(boss);
    if (!b) return;
    std::memset(b, 0, sizeof *b);
    const PuzzleGeometry& g = PuzzleGeometryNow();
    b->columns = g.columns;
    b->total = b->totalCopy = boss->hp = PUZZLE_DEALS * b->columns;
    for (int32_t& s : b->slots) s = 0;
    SetStateFunc(b, Easy() ? PuzzleGridIntroEasy : PuzzleGridIntro);
    PuzzleSpinRecord = Helper(PuzzleBlockSpin);
    if (PuzzleSpinRecord) {
        PuzzleSpinUser* s = EffectUser<PuzzleSpinUser>(PuzzleSpinRecord);
        s->angle[0] = 0, s->angle[1] = 21840, s->angle[2] = 43680;
        SpinVectors(s);
    }
    PuzzleGridCreate();
    const int gauge = boss->hp;
    HudBossGaugeCreate(1, &gauge);
    HudBossGaugeValue = boss->hp;
    GameBossTimer = PUZZLE_TIME_LIMIT;
    HudBossTimerCreate();
    b->floorRow = g.floorStart;
    PuzzleShakeRecord = Helper(PuzzleShakeUpdate);
    if (PuzzleShakeRecord) {
        PuzzleShakeUser* s = EffectUser<PuzzleShakeUser>(PuzzleShakeRecord);
        *s = {{0, 0, 0}, {0, 1, 2}, 0};
    }
    St3BoardEffectCreate();
    PuzzleBossRecord = boss;
}

void BossDestroy(TekiRecord* boss) {
    HudBossTimerClose();
    St3BossDone = 1;
    if (PuzzleBossRecord == boss) PuzzleBossRecord = nullptr;
    SoundStop(PUZZLE_SOUND_WARNING);
}

// ---- blocks ----
void BlockSetup(TekiRecord* t, int column, int kind) {
    t->work = krMallocMalloc("teki", sizeof(PuzzleBlock), 388);
    PuzzleBlock* w = BlockOf(t);
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    w->flashSlot = -1;
    w->slot = -1;
    const PuzzleGeometry& g = PuzzleGeometryNow();
    t->flags |= TEKI_FLAG_REPORTONLY | TEKI_FLAG_PASSABLE;
    t->model = CoordModelCreate(kKindModel[kind], -1.53f);
    t->flags |= kKindFlags[kind];
    w->kind = kind;
    w->spin = SpinOf(kind);
    if (t->model) krObjectGroupSet(t->model, 1);
    w->keyLight = DirectionalLight(-0.5f, 0.06f, -0.87f, 1, 1, 1, 1.02f);
    if (t->model) {
        krModelDrawModeSet(t->model, 3);
        krModelLightSet(0, t->model, w->keyLight);
    }
    w->column = column;
    w->row = 0;
    w->drop = 0;
    w->hp = BlockHp();
    w->scale = g.scale;
    TekiPart* p = t->part(0);
    p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    p->radius = int16_t(g.radius);
    w->place = Easy() ? PlaceEasy : PlaceNormal;
    w->shake = ShakeOf(int((krRand() & 0xFFFF) * 3 >> 16));
    if (PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord)) {
        for (int s = 0; s < PUZZLE_SLOTS; ++s)
            if (!b->slots[s]) {
                b->slots[s] = 1;
                w->slot = s;
                break;
            }
    }
    w->place(w);
    PuzzleBlockPlace(t);
    w->flashLight = krLightCreate();
    if (w->flashLight) {
        LightSet(w->flashLight, HitFlashNormalColour[0], HitFlashNormalColour[1], HitFlashNormalColour[2],
                 HitFlashNormalLevel);
        w->flashSlot = HitFlashFreeGet();
        if (w->flashSlot >= 0) HitFlashSlot[w->flashSlot] = w->flashLight;
        if (t->model) krModelLightSet(3, t->model, w->flashLight);
    }
    if (kind == 2) t->hp = 1;
    w->clearDelay = w->clearStep = 0;
}

void FlashRelease(PuzzleBlock* w) {
    if (w->flashSlot >= 0 && HitFlashSlot[w->flashSlot] == w->flashLight) HitFlashSlot[w->flashSlot] = nullptr;
    w->flashSlot = -1;
    Destroy(w->flashLight);
}

void BlockDestroy(TekiRecord* t) {
    PuzzleBlock* w = BlockOf(t);
    if (!w) return;
    TekiRecord* boss = PuzzleBossRecord;
    PuzzleBoard* b = PuzzleBoardOf(boss);
    if (b && w->column >= 0 && w->column < b->columns && w->row >= 0 && w->row < PUZZLE_ROWS &&
        b->block(w->column, w->row) == t) {
        b->kind(w->column, w->row) = PUZZLE_KIND_EMPTY;
        b->block(w->column, w->row) = nullptr;
    }
    Destroy(t->model);
    Destroy(w->keyLight);
    if (w->clearLight) Destroy(w->clearLight);
    else FlashRelease(w);
    if (boss) {
        boss->hp -= 1;
        HudBossGaugeValue = boss->hp;
    }
    if (b && w->slot >= 0) b->slots[w->slot] = 0;
    w->slot = -1;
}

void BlockHit(TekiRecord* t) {
    PuzzleBlock* w = BlockOf(t);
    if (!w->clearLight && w->flashLight)
        LightSet(w->flashLight, HitFlashHitColour[0], HitFlashHitColour[1], HitFlashHitColour[2], HitFlashHitLevel);
    w->hp -= TekiLastDamage;
    TekiHitScoreAdd();
    if (w->hp >= 0) return;  // a block at exactly 0 survives
    TekiPart* p = t->part(0);
    const int player = HitPlayer();
    ItemDropOnKill(1, p->x, p->y, 0);
    CounterOnKill(p->x, p->y, 1);
    const int m = JikiMultiplier(player);
    JikiScoreAdd(player, 20000 * m);
    JikiKillStatsAdd(player);
    ScorePopupMultiplier(p->x, p->y, m);
    p->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    ExplosionLargeNoVibrateCreateSound(p->x, p->y);
    t->id = 0;
}

void ClearStep(TekiRecord* t, PuzzleBlock* w) {
    switch (w->clearStep) {
        case 0:
            w->countdown = w->clearDelay;
            w->brightness = 1.0f;
            FlashRelease(w);
            w->clearLight = krLightCreate();
            LightSet(w->clearLight, 1, 1, 1, 2.0f);
            if (t->model) {
                krModelLightSet(3, t->model, w->clearLight);
                krModelDrawModeSet(t->model, 3);
            }
            w->clearStep = 1;
            break;
        case 1:
            LightSet(w->clearLight, w->brightness, w->brightness, w->brightness, 2.0f);
            w->brightness += 0.5f;
            if (w->brightness >= 16.0f) w->clearStep = 2;
            break;
        case 2:
            if (TimerDone(w->countdown)) {
                GameSoundPlay(PUZZLE_SOUND_BURST);
                w->clearStep = 3;
            }
            break;
        case 3: {
            if (PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord)) b->quiet += 16;
            if (t->model) krObjectVisibleSet(t->model, 0);
            TekiPart* p = t->part(0);
            p->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
            ItemDropShared(p->x, p->y, w->items);
            const int player = HitPlayer();
            const int m = JikiMultiplier(player);
            JikiScoreAdd(player, 100000 * m);
            JikiKillStatsAdd(player);
            ScorePopupMultiplier(p->x, p->y, m);
            ExplosionRingCreate(1024, p->x, p->y, 18, 18, 512, 255, 0, 20);
            St3BlockClearEffect(t);
            const float at[4] = {float(p->x) / 2560000.0f, float(p->y) / 2560000.0f, -1.53f, 1.0f};
            EffectPointBurstCreate(64, at, 0.0f, 0.0005f, 60, 80);
            w->clearStep = 4;
            break;
        }
        case 4:
            t->id = 0;
            w->clearStep = 5;
            break;
        default: break;
    }
}

void Burst(PuzzleBoard* b) {
    for (int i = 0; i < b->columns; ++i)
        for (int r = 0; r < PUZZLE_ROWS; ++r) {
            TekiRecord* t = b->block(i, r);
            if (!t) continue;
            ExplosionSmallCreate(t->part(0)->x, t->part(0)->y);
            GameSoundPlay(PUZZLE_SOUND_TIMEUP);
            t->id = 0;
        }
}

void FightEnd(PuzzleBoard* b) {
    PuzzleDirectorStateSet(7);
    GameBossEnd();
    if (PuzzleGridRecord) EffectUser<PuzzleGridUser>(PuzzleGridRecord)->ending = 1;
    HudBossGaugeFree();
    GameBossTimerRun = 0;
    SetStateFunc(b, PuzzleBossFinish);
}

}  // namespace

const PuzzleGeometry& PuzzleGeometryNow() { return Easy() ? kEasy : kNormal; }

int PuzzleDealKind(bool easy, int k, int column) {
    if (k < 0 || k >= PUZZLE_DEALS || column < 0) return 0;
    if (easy) return column < 3 ? kDealEasy[k][column] : 0;
    return column < 4 ? kDealNormal[k][column] : 0;
}

PuzzleBoard* PuzzleBoardOf(TekiRecord* boss) { return boss ? static_cast<PuzzleBoard*>(boss->work) : nullptr; }

TekiRecord* PuzzleBossCreate() {
    TekiRecord* boss = TekiAlloc(1);
    if (!boss) return nullptr;
    boss->id = TekiIdLargeNext();
    boss->event = PuzzleBossEvent;
    boss->update = PuzzleBossUpdate;
    boss->draw = TekiDrawNone;
    boss->part(0)->flags = 0;  // the boss's own part never collides
    boss->event(boss, TEKI_MSG_INIT);
    St3BossDone = 0;
    PuzzleLandingMemory = 0;
    return boss;
}

void PuzzleBossEvent(TekiRecord* boss, int code) {
    if (code == TEKI_MSG_INIT) BossInit(boss);
    else if (code == TEKI_MSG_DESTROY || code == TEKI_MSG_KILLED) BossDestroy(boss);
}

void PuzzleBossUpdate(TekiRecord* boss) {
    PuzzleBoard* b = PuzzleBoardOf(boss);
    if (!b) {  // no board could be made: nothing to fight
        boss->id = 0;
        return;
    }
    if (b->state) b->state(boss, b);
    PuzzleBoardSettle(boss);
}

static void IntroLayers(TekiRecord* boss, PuzzleBoard* b, const PuzzleLayerRow* rows, int n) {
    (void)boss;
    if (b->step == 0) {
        if (TimerDone(b->timer)) {
            b->timer = 16;
            const PuzzleLayerRow& r = rows[b->sub];
            PuzzleGridLayerAdd(r.x, r.y, r.kind, r.speed);
            if (++b->sub >= n) {
                b->timer = 30;
                b->step = 1;
            }
        }
    } else if (TimerDone(b->timer)) {
        SetStateFunc(b, PuzzleBossIntro);
    }
}
void PuzzleGridIntro(TekiRecord* boss, PuzzleBoard* b) { IntroLayers(boss, b, PuzzleLayersNormal, PUZZLE_LAYERS); }
void PuzzleGridIntroEasy(TekiRecord* boss, PuzzleBoard* b) { IntroLayers(boss, b, PuzzleLayersEasy, PUZZLE_LAYERS_EASY); }

void PuzzleBossIntro(TekiRecord*, PuzzleBoard* b) {
    switch (b->step) {
        case 0:
            PuzzleOrbDirectorCreate();
            b->dealing = 1;
            b->timer = 30;
            b->step = 1;
            break;
        case 1:
            for (int r = b->floorRow; r >= 1; --r) {
                PuzzleBlock* w = BlockOf(b->block(0, r));
                if (!w) continue;
                if (w->drop < 8) {
                    GameSoundPlay(PUZZLE_SOUND_LAND);
                    if (b->kind(0, b->floorRow) != PUZZLE_KIND_EMPTY) b->step = 2;
                }
                break;
            }
            break;
        case 2:
            if (TimerDone(b->timer)) {
                PuzzleBannerCreate();
                b->step = 3;
            }
            break;
        case 3:
            if (PuzzleBannerStep() >= 4) {
                PuzzleBannerDestroy();
                b->timer = 60;
                b->step = 4;
            }
            break;
        case 4:
            if (TimerDone(b->timer)) b->step = 5;
            break;
        default:
            b->active = 1;
            SetStateFunc(b, PuzzleBossFight);
            GameBossTimerRun = 1;
            if (Easy()) b->step = 7;
            break;
    }
}

void PuzzleBossFight(TekiRecord* boss, PuzzleBoard* b) {
    // One check a step: {frames left at most, starts the warning (else ends it and moves the floor)}.
    struct Row {
        int at;
        bool start;
    };
    static const Row kRows[12] = {{7320, true}, {7200, false}, {5520, true}, {5400, false}, {3720, true}, {3600, false},
                                  {-1, false},  {6720, true},  {6600, false}, {4320, true}, {4200, false}, {-1, false}};
    if (b->step >= 0 && b->step < 12 && kRows[b->step].at >= 0 && GameBossTimer <= kRows[b->step].at) {
        if (kRows[b->step].start) {
            PuzzleShakeStart();
        } else {
            PuzzleShakeStop();
            b->floorRow += 1;
        }
        ++b->step;
    }
    if (b->quiet) --b->quiet;
    if (!AnyPlayerCanPlay()) return;
    if (GameBossTimeUp()) {
        b->dealing = 0;
        Burst(b);
        FightEnd(b);
        return;
    }
    if (boss->hp <= 0) FightEnd(b);
}

void PuzzleBossFinish(TekiRecord* boss, PuzzleBoard* b) {
    switch (b->step) {
        case 0:
            SoundStop(PUZZLE_SOUND_WARNING);
            PuzzleDirectorStateSet(8);
            b->sub = 150;
            b->step = 1;
            break;
        case 1:
            if (TimerDone(b->sub)) {
                EffectBossDestroyCreate(0, 0x6000, 128);
                b->step = 2;
            }
            break;
        case 2:
            if (PuzzleOrbCount < 0 || !PuzzleDirectorRecord) {
                if (St3BoardEffect) EffectKill(St3BoardEffect);
                St3BoardEffect = nullptr;
                KillHelper(PuzzleShakeRecord);
                KillHelper(PuzzleSpinRecord);
                if (PuzzleGridRecord) EffectKill(PuzzleGridRecord);
                PuzzleGridRecord = nullptr;
                b->step = 3;
            }
            break;
        default:
            // No bullet of the puzzle outlives it.
            TamaListClear(&TamaListOrdinary);
            TamaListClear(&TamaListShootable);
            TamaListClear(&TamaListLaser);
            boss->id = 0;
            break;
    }
}

void PuzzleBoardDeal(PuzzleBoard* b) {
    if (b->dealing != 1) return;
    const bool easy = Easy();
    for (int i = 0; i < b->columns; ++i) {
        if (b->kind(i, 0) != PUZZLE_KIND_EMPTY || b->dealt[i] >= PUZZLE_DEALS) continue;
        const int kind = PuzzleDealKind(easy, b->dealt[i], i);
        b->kind(i, 0) = kind;
        b->block(i, 0) = PuzzleBlockCreate(i, kind);
        if (!b->block(i, 0)) b->kind(i, 0) = PUZZLE_KIND_EMPTY;  // no record: the deal waits
        else ++b->dealt[i];
    }
}

uint32_t PuzzleRowsComplete(PuzzleBoard* b) {
    uint32_t rows = 0;
    for (int r = 1; r < PUZZLE_ROWS; ++r) {
        const int k = b->kind(0, r);
        if (k < 1 || k > 3) continue;
        bool same = true;
        for (int i = 1; i < b->columns; ++i) same = same && b->kind(i, r) == k;
        if (same) rows |= 1u << r;
    }
    return rows;
}

void PuzzleBoardSettle(TekiRecord* boss) {
    PuzzleBoard* b = PuzzleBoardOf(boss);
    if (!b) return;
    PuzzleBoardDeal(b);
    int32_t sum = 0;
    for (int i = 0; i < b->columns; ++i)
        for (int r = 1; r < PUZZLE_ROWS; ++r)
            if (PuzzleBlock* w = BlockOf(b->block(i, r))) sum += w->drop;
    if (!b->active) return;
    if (sum > PuzzleLandingMemory) PuzzleLandingMemory = sum;
    if (PuzzleLandingMemory == 0 || sum != 0) return;
    GameSoundPlay(PuzzleLandingMemory < 500 ? PUZZLE_SOUND_LAND_SHORT
                  : PuzzleLandingMemory < 1500 ? PUZZLE_SOUND_LAND : PUZZLE_SOUND_LAND_LONG);
    PuzzleLandingMemory = 0;
    const uint32_t rows = PuzzleRowsComplete(b);
    int n = 8;
    int32_t* flash = St3BoardRows();
    for (int r = 1; r < PUZZLE_ROWS; ++r) {
        if (!(rows & (1u << r))) continue;
        const int index = Easy() ? r - 1 : r - 2;
        if (flash && index >= 0 && index < ST3_BOARD_ROWS) flash[index] = ST3_BOARD_FLASH;
        for (int i = 0; i < b->columns; ++i) {
            if (PuzzleBlock* w = BlockOf(b->block(i, r))) {
                w->clearDelay = 2 * i + 2;
                w->items = n;
            }
            b->kind(i, r) = PUZZLE_KIND_CLEARING;
        }
        n += 8;
    }
    if (rows) {
        PadVibrate(30);
        GameSoundPlay(PUZZLE_SOUND_CLEAR);
    }
}

TekiRecord* PuzzleBlockCreate(int column, int kind) {
    TekiRecord* t = TekiAlloc(1);
    if (!t) return nullptr;
    t->id = TekiIdLargeNext();
    t->event = PuzzleBlockEvent;
    t->update = PuzzleBlockUpdate;
    t->draw = PuzzleBlockPlace;
    t->event(t, TEKI_MSG_INIT);
    BlockSetup(t, column, kind);
    if (!t->work) {
        t->id = 0;
        return nullptr;
    }
    return t;
}

void PuzzleBlockEvent(TekiRecord* t, int code) {
    if (code == TEKI_MSG_HIT) {
        if (BlockOf(t) && PuzzleBlockHitFilter(t)) BlockHit(t);
    } else if (code == TEKI_MSG_DESTROY || code == TEKI_MSG_KILLED) {
        BlockDestroy(t);
    }
}

bool PuzzleBlockHitFilter(TekiRecord* t) {
    PuzzleBlock* w = BlockOf(t);
    PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord);
    if (!b || !b->active) {
        GameSoundPlay(PUZZLE_SOUND_REFUSED);
        return false;
    }
    if (w->clearDelay) return false;
    if (HitContext.kind == HIT_KIND_AREA) return false;
    bool special = false, plain = false;
    if (HitContext.kind == HIT_KIND_SHOT && HitContext.shot) {
        if (HitContext.shot->flags & 0x20) return false;
        special = (HitContext.shot->flags & (JTAMA_FLAG_SPECIAL_A | JTAMA_FLAG_SPECIAL_B)) != 0;
        plain = !special;
    }
    if (w->kind == 1 && plain) return true;
    if (w->kind == 2 && special) return true;
    if (w->kind == 1 || w->kind == 2) GameSoundPlay(PUZZLE_SOUND_REFUSED);
    return false;
}

void PuzzleBlockUpdate(TekiRecord* t) {
    PuzzleBlock* w = BlockOf(t);
    if (!w) {
        t->id = 0;
        return;
    }
    if (w->clearDelay) {
        ClearStep(t, w);
        return;
    }
    if (PuzzleShakeRecord && EffectUser<PuzzleShakeUser>(PuzzleShakeRecord)->on) w->place(w);
    // The hit part follows the placement at once (the model follows when it is drawn), so the
    // collision pass of the next frame sees where the block is even when nothing is drawn.
    t->part(0)->x = int32_t(w->x);
    t->part(0)->y = int32_t(w->y);
    if (w->drop) {
        w->fallSpeed += 16;
        w->drop -= w->fallSpeed >> 6;
        if (w->drop < 0) w->drop = 0;
        w->place(w);
        t->part(0)->x = int32_t(w->x);
        t->part(0)->y = int32_t(w->y);
        if (w->drop) {
            PuzzleBlockPlace(t);
            return;
        }
    }
    PuzzleBlockPlace(t);  // the model follows now too, not only when the next draw comes
    PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord);
    if (!b) return;
    if (w->row < b->floorRow && w->row + 1 < PUZZLE_ROWS && b->kind(w->column, w->row + 1) == PUZZLE_KIND_EMPTY) {
        const int from = w->row;
        w->row += 1;
        w->drop = PuzzleGeometryNow().cell;
        w->fallSpeed = 0;
        b->kind(w->column, w->row) = b->kind(w->column, from);
        b->block(w->column, w->row) = b->block(w->column, from);
        b->kind(w->column, from) = PUZZLE_KIND_EMPTY;
        b->block(w->column, from) = nullptr;
    }
}

void PuzzleBlockPlace(TekiRecord* t) {
    PuzzleBlock* w = BlockOf(t);
    if (!w) return;
    TekiPart* p = t->part(0);
    p->x = int32_t(w->x);
    p->y = int32_t(w->y);
    if (!t->model) return;
    CoordObjectPosSet(t->model, p->x, p->y, w->z);
    krObjectRotVecSet(w->spin[0], w->spin[1], w->spin[2], t->model);
    t->model->scale[0] = t->model->scale[1] = t->model->scale[2] = w->scale;
}

void PuzzleShakeStart() {
    GameSoundPlay(PUZZLE_SOUND_WARNING);  // silent while muted or fast-forwarding
    if (PuzzleShakeRecord) EffectUser<PuzzleShakeUser>(PuzzleShakeRecord)->on = 1;
}

void PuzzleShakeStop() {
    if (PuzzleShakeRecord) {
        PuzzleShakeUser* s = EffectUser<PuzzleShakeUser>(PuzzleShakeRecord);
        s->on = 0;
        s->offset[0] = s->offset[1] = s->offset[2] = 0;
    }
    SoundStop(PUZZLE_SOUND_WARNING);
}
