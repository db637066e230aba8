// One busy play-field frame: 1,000 enemy bullets (plain, turned, spinning and shootable kinds),
// 100 small enemies of 6 parts each and 80 shots of each of two players (a fifth of them on the
// bullet-cancelling list), all colliding. Timed: the enemy and bullet updates, the collision pass
// (bullets and bodies against both players, shots against enemies and bullets, special shots
// against bullets), the bullet sweep with its sprite placement and the sprite packets built and
// sorted (no device behind them). Bullets and shots that were used up are made again each frame,
// so every frame starts from the same load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jkmarv.h"
#include "src/game/particle.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/media/mediaid.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"

namespace {
uint32_t gSeed = 1;
int Next(int n) {
    gSeed = gSeed * 1566083941u + 1;
    return int((gSeed >> 8) % uint32_t(n));
}

// Bullets wander inside the field: one that leaves comes back in at the far side.
void WrapMove(TamaRecord* b) {
    TamaMove(b);
    if (b->kill == 1 && b->hp >= 0 && !(b->flags & 0x8000)) {
        b->kill = 0;
        b->x = -b->x / 2;
        b->y = -b->y / 2;
    }
}

void ShotMessage(JTAMA* s, int code) {
    if (code == 4) JtamaFree(s);
}

void EnemyEvent(TekiRecord*, int) {}
void EnemyUpdate(TekiRecord* e) {
    for (int i = 0; i < e->partCount; ++i) e->part(i)->y += (e->user & 1) ? 64 : -64;
    e->user += (e->part(0)->y > 60000 || e->part(0)->y < -60000);
    if (e->hp < 1000) e->hp = 1000000;
}

void TopUpBullets() {
    static const int kKinds[4] = {0, 1, 2, 4};
    while (TamaLiveCount < TAMA_POOL) {
        int kind = kKinds[Next(4)];
        int32_t x = (Next(900) - 450) * 128, y = (Next(1400) - 700) * 128;
        BulletSpawnTable[kind](x, y, kind, 200 + Next(600), uint32_t(Next(65536)));
        TamaRecord* b = kind == 4 ? TamaListShootable.next : TamaListOrdinary.next;
        if (kind == 4) b->hp = 1000000;  // armoured shells stay on the shootable list
        if (kind == 4) b->update = [](TamaRecord* r) {
            if (r->work.w[TAMA_W_DYING]) TamaUpdateShootable(r);
            else WrapMove(r);
        };
        else b->update = WrapMove;
    }
}

void TopUpShots() {
    for (int p = 0; p < 2; ++p) {
        while (JtamaLiveCount[p] < 80) {
            bool second = JtamaLiveCount[p] % 5 == 0;
            JTAMA* s = second ? JtamaAllocSecond() : JtamaAlloc();
            if (!s) return;
            s->x = (Next(800) - 400) * 128;
            s->y = (Next(1400) - 700) * 128;
            s->radius = 6;
            s->radiusy = second ? 12 : 0;
            s->power = 10;
            s->flags = uint16_t(JTAMA_FLAG_COLLIDE | (second ? JTAMA_FLAG_SPECIAL_B : 0));
            s->message = ShotMessage;
            s->powner = &JikiSlot[p];
            ++JtamaLiveCount[p];
        }
    }
}

void ShotsStep(JtamaListHead* list) {
    for (JTAMA* s = list->next; s;) {
        JTAMA* next = s->next;
        s->y += 3000;
        if (s->y >= 81920) s->y -= 160000;
        s = next;
    }
}

void EnemiesCreate() {
    for (int i = 0; i < 100; ++i) {
        TekiRecord* e = TekiAlloc(6);
        e->id = TekiIdSmallNext();
        e->event = EnemyEvent;
        e->update = EnemyUpdate;
        e->hp = 1000000;
        e->user = i;
        int32_t x = ((i % 10) - 5) * 11000, y = ((i / 10) - 5) * 13000;
        for (int k = 0; k < 6; ++k) {
            TekiPart* p = e->part(k);
            p->x = x + (k % 3 - 1) * 2500;
            p->y = y + (k / 3) * 2500;
            p->radius = int16_t(6 + k);
            p->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        }
    }
}

void SetUpField() {
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    RenderDeviceSet(nullptr);
    RenderInit();
    krSystemKorunInit();
    krMatrixStackInit();
    krFileArchiveLoad(KAR_TAMA_RS);
    krFileArchiveLoad(KAR_TAMA_VO);
    TamaPoolReset();
    TekiListReset();
    JtamaPoolReset();
    TamaGraphicsLoad();
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    for (int p = 0; p < 2; ++p) {
        JikiSlotRecord& s = JikiSlot[p];
        s.player = p;
        s.message = [](JikiSlotRecord*, int) {};
        s.mode = 2;
        s.life = 3;
        s.level = 1;
        s.collision = 1;
        s.x = p ? 30720 : -30720;
        s.y = -60000;
        s.invincible = JIKI_INVINCIBLE_HELD;  // hit tests run in full; no life is lost
    }
    EnemiesCreate();
    TopUpBullets();
    TopUpShots();
}

void BM_EnemyFieldFrame(benchmark::State& state) {
    krRandMode = 0;
    SetUpField();
    for (auto _ : state) {
        RenderStepPrepare(1);
        TopUpBullets();
        TopUpShots();
        TekiUpdateAll(nullptr, nullptr);
        TamaUpdateAll(nullptr, nullptr);
        krSpAnimStepAll(0);  // the sprite root's animation step
        ShotsStep(&JtamaList1);
        ShotsStep(&JtamaList2);
        for (int p = 0; p < 2; ++p) {
            NearestThreatDistance = NEAREST_THREAT_RESET;
            TamaHitPlayer(p);
            TekiHitPlayer(p);
        }
        JtamaSweepStop = 0;
        JtamaSweep(&JtamaList1);
        JtamaSweep(&JtamaList2);
        JtamaSweepBullets();
        TekiDrawAll(nullptr, nullptr);
        TamaDrawAll(nullptr, nullptr);
        krSpriteDrawAll(nullptr, nullptr);
        DrawFrameOutput();
        RenderStepEnd();
    }
    int shootable = 0;
    for (TamaRecord* b = TamaListShootable.next; b; b = b->next) ++shootable;
    state.counters["bullets"] = TamaLiveCount;
    state.counters["shootable"] = shootable;
    state.counters["enemies"] = 100;
    krRandMode = 1;
    // Leave nothing behind.
    TamaClearAll();
    TekiFreeAll(nullptr, nullptr);
    JtamaPoolReset();
    TamaGraphicsRelease();
    for (KRTEXTURE* t = krTextureList; t; t = t->next) t->useCount = 0;
    krTextureFreeUnused();
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}
BENCHMARK(BM_EnemyFieldFrame)->Unit(benchmark::kMicrosecond);

// MARVET (player 1) and TINNOMARV (player 2) in play through their own update, both firing at
// full rate (the shot button tapped every fifth frame, so the burst never stops and the special
// never starts) and topped up with fan shots until all 256 shot records are live, against the
// same 100 enemies and 1,000 bullets. Timed as above, with the players' own update, the shot
// pool's update (moves and sprite placement) and the collision step of both players.
void BM_EnemyFieldFrameBothShips(benchmark::State& state) {
    krRandMode = 0;
    gD3DDevice = compat::CreateRecordingDevice();
    TextureTableInit();
    RenderDeviceSet(nullptr);
    RenderInit();
    krSystemKorunInit();
    krMatrixStackInit();
    for (const char* kar : {KAR_TAMA_RS, KAR_TAMA_VO, KAR_JIKI, KAR_GAME_RS}) krFileArchiveLoad(kar);
    TamaPoolReset();
    TekiListReset();
    JtamaPoolReset();
    TamaGraphicsLoad();
    EffectInit();
    ParticleInit();
    ItemInit();
    GameStage = 1;
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    std::memset(GameInput, 0, sizeof GameInput);
    JikiSlotSet(0, 3, 0, 0);
    JikiSlotSet(1, 7, 0, 0);
    JikiGameStart();
    for (int p = 0; p < 2; ++p) {
        JikiRespawn(1, p);
        while (JikiSlot[p].mode == 1) JkSlotUpdate(&JikiSlot[p]);
        JikiSlot[p].y = -61440;  // the bottom of the field, below most enemy rows
        JikiSlot[p].invincible = JIKI_INVINCIBLE_HELD;  // hit tests run in full; no life is lost
    }
    EnemiesCreate();
    TopUpBullets();
    int frame = 0, shotsLive = 0;
    for (auto _ : state) {
        RenderStepPrepare(1);
        const uint32_t held = frame % 5 == 4 ? 0u : uint32_t(KRPAD_SHOT);
        const uint32_t pressed = frame % 5 == 0 ? uint32_t(KRPAD_SHOT) : 0u;
        GameInput[0] = GameInput[1] = {held, pressed};
        ++frame;
        TopUpBullets();
        for (int p = 0; p < 2; ++p) JkSlotUpdate(&JikiSlot[p]);
        while (JtamaFreeList.next) JkmarvShotFire(*JikiCharDef(JikiSlot[frame & 1].chara), &JikiSlot[frame & 1]);
        shotsLive = JtamaLiveCount[0] + JtamaLiveCount[1];
        TekiUpdateAll(nullptr, nullptr);
        TamaUpdateAll(nullptr, nullptr);
        JtamaUpdateAll();
        krSpAnimStepAll(0);
        for (int p = 0; p < 2; ++p) JikiCollisionStep(&JikiSlot[p]);
        JtamaSweepStop = 0;
        JtamaSweep(&JtamaList1);
        JtamaSweep(&JtamaList2);
        JtamaSweepBullets();
        TekiDrawAll(nullptr, nullptr);
        TamaDrawAll(nullptr, nullptr);
        krSpriteDrawAll(nullptr, nullptr);
        DrawFrameOutput();
        RenderStepEnd();
    }
    state.counters["shots"] = shotsLive;  // live as the update and the sweeps start
    state.counters["bullets"] = TamaLiveCount;
    krRandMode = 1;
    for (int p = 0; p < 2; ++p) JikiRemove(&JikiSlot[p]);
    std::memset(JikiSlot, 0, sizeof JikiSlot);
    TamaClearAll();
    TekiFreeAll(nullptr, nullptr);
    JtamaPoolReset();
    TamaGraphicsRelease();
    for (KRTEXTURE* t = krTextureList; t; t = t->next) t->useCount = 0;
    krTextureFreeUnused();
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}
BENCHMARK(BM_EnemyFieldFrameBothShips)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
