/*
 * Runs the small-enemy waves and the life of each enemy in them. A script cursor starts groups, a
 * group spawns enemies from its timed list, and the event and update functions below then drive
 * each enemy. ZakoWave holds the shared state; its running count links script and groups, since a
 * clear-field wait ends only when the groups are done and no small enemy remains. ZakoScriptStart
 * comes first, then ZakoFrame steps the groups before the script.
 */
#include "src/game/zako.h"

#include <cstring>

#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/zakoatk.h"
#include "src/game/zakomod.h"
#include "src/game/zakomove.h"
#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/media/mediaid.h"
#include "src/korun/krmalloc.h"

#include "src/korun/krdeterm.h"

ZakoWaveState ZakoWave;
const int ZakoDropCount[4] = {25, 10, 3, 1};
float ZakoLightRed = 1.0f;

const ZakoWaveEntry* ZakoScriptFor(int stage, int section, int gameMode) {
    // Two sections per stage: stage 1 section 1 gives 0, stage 1 section 2 gives 1, stage 2
    // section 1 gives 2. Easy mode falls back to the normal table past the end of its own.
    int index = 2 * stage + section - 3;
    if (gameMode == GAMEMODE_EASY && index >= 0 && index < ZAKO_SCRIPTS_EASY) return ZakoScriptsEasy[index];
    if (index >= 0 && index < ZAKO_SCRIPTS_NORMAL) return ZakoScriptsNormal[index];
    return nullptr;
}

void ZakoWaveReset() {
    ZakoRemoveAllGRPPROC();
    ZakoWave = {};
}

ZakoGrpProc* ZakoGroupCreate(const ZakoSpawnEntry* list) {
    auto* g = static_cast<ZakoGrpProc*>(krMallocMalloc("zako", sizeof(ZakoGrpProc), 604));
    if (!g) return nullptr;
    std::memset(g, 0, sizeof *g);
    g->cursor = list;
    g->next = ZakoWave.chain;
    ZakoWave.chain = g;
    return g;
}

void ZakoScriptSet(const ZakoWaveEntry* script) {
    ZakoRemoveAllGRPPROC();
    ZakoWave.cursor = script;
    ZakoWave.wait = 0;
    // Counts the live groups less one: 0 stands for the first group made below, and -1 means that
    // every group has ended.
    ZakoWave.running = 0;
    if (script && script->list) ZakoGroupCreate(script->list);
}

void ZakoScriptStart(int stage, int section) {
    const ZakoWaveEntry* script = ZakoScriptFor(stage, section, GameMode);
    // A section whose wave data has not been supplied runs no waves.
    KRASSERT(script != nullptr);
    ZakoScriptSet(script);
    ZakoWave.frames = 0;
    ZakoWave.drain = 0;
    ZakoWave.attacksOff = 0;
}

int ZakoScriptStep() {
    const ZakoWaveEntry* e = ZakoWave.cursor;
    if (!e) return 1;
    if (e->wait == ZAKO_WAIT_CLEAR) {
        // Needs both conditions: a group may still have enemies to spawn when the field is
        // momentarily empty.
        if (!(ZakoWave.running == -1 && TekiSmallCount() == 0)) {
            ++ZakoWave.wait;
            return 0;
        }
    } else if (e->wait == ZAKO_WAIT_END) {
        return 1;
    } else if (e->wait > ZakoWave.wait) {
        // The wait belongs to the current entry and delays the next one. A wait of 60 holds the
        // script for 60 steps, and the next group is made on the step after.
        ++ZakoWave.wait;
        return 0;
    }
    ++ZakoWave.cursor;
    e = ZakoWave.cursor;
    if (e->wait == ZAKO_WAIT_END) return 1;
    ZakoGroupCreate(e->list);
    ++ZakoWave.running;
    ZakoWave.wait = 0;
    return 0;
}

int ZakoGroupStep(ZakoGrpProc* g) {
    if (!g->cursor) return 1;
    // A loop, so entries with the same frame spawn in the same step. The closing frame of -1 is
    // below any frame count and is therefore met directly after the last spawn.
    while (g->cursor && g->frame >= g->cursor->frame) {
        const ZakoSpawnEntry* s = g->cursor;
        if (s->frame == -1) {
            --ZakoWave.running;
            g->cursor = nullptr;
            break;
        }
        int32_t x, y;
        if (g->leader) {
            // Once a leader exists, later enemies of the group appear where it is now, and the
            // positions in their entries are ignored.
            x = g->leader->x;
            y = g->leader->y;
        } else {
            x = s->x * 256;
            y = s->y * 256;
        }
        TekiRecord* e = ZakoSpawn(x, y, s->desc);
        if (e && e->work) {
            ZakoWork* w = ZakoWorkOf(e);
            w->group = g;
            if (s->desc && s->desc->kind == 8) g->leader = w;
        }
        ++g->cursor;
    }
    ++g->frame;
    return 0;
}

static void GroupUnlink(ZakoGrpProc* g) {
    for (ZakoGrpProc** link = &ZakoWave.chain; *link; link = &(*link)->next) {
        if (*link == g) {
            *link = g->next;
            return;
        }
    }
    krAssertFailed("ZakoRemoveChainGRPPROC", "ZakoRemoveChainGRPPROC", "zako", 583);
}

int ZakoExecuteChainGRPPROC() {
    if (!ZakoWave.chain) return 1;
    for (ZakoGrpProc* g = ZakoWave.chain; g; g = g->next) ZakoGroupStep(g);
    // Finished groups are removed in a second pass, so the stepping loop above does not free the
    // group it is standing on.
    for (ZakoGrpProc* g = ZakoWave.chain; g;) {
        ZakoGrpProc* next = g->next;
        if (!g->cursor) {
            // The leader can outlive its group. Without this, ZakoDestroy would follow a freed
            // pointer and lower the running count a second time.
            if (g->leader && g->leader->group == g) g->leader->group = nullptr;
            GroupUnlink(g);
            krMallocFree(g);
        }
        g = next;
    }
    return 0;
}

void ZakoRemoveAllGRPPROC() {
    while (ZakoWave.chain) {
        ZakoGrpProc* g = ZakoWave.chain;
        ZakoWave.chain = g->next;
        if (g->leader && g->leader->group == g) g->leader->group = nullptr;
        krMallocFree(g);
    }
}

// One driver step unless a player's slow time holds this frame. Returns 1 when the drain is on.
static int DriverStep(bool stepScript) {
    // While slow time is on, odd frames are skipped, so the waves run at half speed.
    if (JikiSlowBits && (JikiFrameCounter & 1)) return 0;
    ZakoExecuteChainGRPPROC();
    // During the drain existing groups keep spawning, but the script and the frame count stand
    // still.
    if (ZakoWave.drain) return 1;
    if (stepScript && ZakoWave.cursor && ZakoScriptStep() == 1) ZakoWave.cursor = nullptr;
    ++ZakoWave.frames;
    return 0;
}

int ZakoFrame() {
    if (DriverStep(true)) return 1;
    // Counts driver steps, so frames held by slow time are left out. A script that merely runs out
    // does not end the section; the result stays 0 until this limit or the drain.
    if (ZakoWave.frames >= 108000) {
        ZakoWave.cursor = nullptr;
        return 1;
    }
    return 0;
}

int ZakoDrain(ZakoFrameFunc frame) {
    ZakoWave.drain = 1;
    for (int i = 0;; ++i) {
        // Runs at least 120 frames, and longer while small enemies remain.
        if (i >= 120 && TekiSmallCount() == 0) break;
        if (i == 118) ZakoWave.attacksOff = 1;
        if (frame) frame();
        if (!(JikiSlowBits && (JikiFrameCounter & 1))) ZakoExecuteChainGRPPROC();
    }
    // Cleared after the loop, when no small enemy is left to fire again.
    TamaListClear(&TamaListOrdinary);
    TamaListClear(&TamaListShootable);
    TamaListClear(&TamaListLaser);
    for (;;) {
        bool any = false;
        for (int p = 0; p < JIKI_SLOTS; ++p) any = any || JikiCanPlay(p);
        // Keeps running frames until some slot can play again; without a frame function it does
        // not wait.
        if (any || !frame) break;
        frame();
    }
    return 0;
}

// ---- the small-enemy archive ----

int ZakoArchiveSlot = -1;
static KROBJECT* sKeptModels[ZAKO_KINDS];

void ZakoModelLoad() {
    if (ZakoArchiveSlot < 0) ZakoArchiveSlot = krFileArchiveLoad(KAR_ZAKO);
    for (int k = 0; k < ZAKO_KINDS; ++k) {
        // Fills just the empty places, so a repeated call makes no second model. The kept models
        // stay hidden.
        if (sKeptModels[k]) continue;
        sKeptModels[k] = CoordModelCreate(ZakoKindTable[k].model, -1.53f);
        if (sKeptModels[k]) krObjectVisibleSet(sKeptModels[k], 0);
    }
}

void ZakoRelease() {
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
}

void ZakoModelFree() {
    for (KROBJECT*& o : sKeptModels) {
        if (o) krObjectDestroy(o);
        o = nullptr;
    }
    if (ZakoArchiveSlot >= 0) krFileArchiveFree(ZakoArchiveSlot);
    ZakoArchiveSlot = -1;
}

// ---- spawn and the small-enemy handler ----

TekiRecord* ZakoSpawn(int32_t x, int32_t y, const ZakoDesc* desc) {
    if (!desc) return nullptr;
    int kind = desc->kind < 0 || desc->kind >= ZAKO_KINDS ? 0 : desc->kind;
    TekiRecord* e = TekiAlloc(ZakoKindTable[kind].parts);
    if (!e) return nullptr;
    e->update = kind >= 10 ? ZakoUpdateLit : ZakoUpdate;
    e->event = ZakoEvent;
    e->draw = nullptr;
    e->id = TekiIdSmallNext();
    // The first message makes the work block and the second reads the description from it, so the
    // fields must be set between the two.
    e->event(e, TEKI_MSG_INIT);
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return e;
    w->x = x;
    w->y = y;
    w->spareAngle = 0xC000;
    w->desc = desc;
    w->group = nullptr;
    e->event(e, TEKI_MSG_INIT2);
    // Comes after the second message, which sets the parts up. A new enemy can be neither touched
    // nor shot until these bits are set again.
    for (int i = 0; i < e->partCount; ++i) e->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    return e;
}

void ZakoInit(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w || !w->desc) return;
    const ZakoDesc* d = w->desc;
    w->target = JikiTargetChoose();
    w->dying = 0;
    w->flashShot = -1;
    // The rank factor is in 256ths: 100 hit points at factor 384 become 150, and easy mode cuts
    // that to 105. The minimum is 1, because TekiDamage cannot kill an enemy that starts at 0.
    int hp = (d->hp * GameRankFactor->hp) >> 8;
    if (GameMode == GAMEMODE_EASY) hp = hp * 70 / 100;
    e->hp = hp < 1 ? 1 : hp;
    e->score = d->score;
    int kind = d->kind < 0 || d->kind >= ZAKO_KINDS ? 0 : d->kind;
    ZakoModelCreate(e, kind);
    ZakoPartsSetup(kind, e);
    ZakoMoveCreate(d->move, e);
    ZakoAttackCreate(e, d->attack);
    if (d->shootable == 0) e->flags |= TEKI_FLAG_INVULNERABLE | TEKI_FLAG_NOTARGET;
}

void ZakoHitFlash(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w || (e->flags & TEKI_FLAG_INVULNERABLE)) return;
    intptr_t shot = reinterpret_cast<intptr_t>(HitContext.shot);
    // One shot striking several parts sets the flash once. Area damage has a null shot, which
    // differs from the idle value -1 and so flashes too.
    if (shot == w->flashShot) return;
    w->flashShot = shot;
    ZakoFlashLevelSet(e, 1.2f);
}

void ZakoKilled(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    // The low two bits pick the count: drop 0 gives 25 and drop 5 gives 10. An enemy without a
    // description uses the last entry, 1.
    int count = ZakoDropCount[w->desc ? (w->desc->drop & 3) : 3];
    ItemDropOnKill(count, w->x, w->y, 0);
    if (!ZakoWave.attacksOff) CounterOnKill(w->x, w->y, count);
    ZakoDeathStart(e);
}

void ZakoDestroy(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    // Losing the leader ends its group early, and entries not yet spawned are dropped. The running
    // count is lowered here because the group will not reach its closing entry.
    if (w->desc && w->desc->kind == 8 && w->group && w->group->leader == w) {
        ZakoGrpProc* g = w->group;
        g->leader = nullptr;
        GroupUnlink(g);
        krMallocFree(g);
        --ZakoWave.running;
    }
    // Move, attack and model are released while the work block still exists; the block goes last.
    ZakoMoveFree(e);
    ZakoAttackFree(e);
    ZakoModelRelease(e);
    TekiWorkFree(e);
}

void ZakoEvent(TekiRecord* e, int code) {
    switch (code) {
    case TEKI_MSG_INIT: TekiWorkAlloc(e); break;
    case TEKI_MSG_INIT2: ZakoInit(e); break;
    case TEKI_MSG_DESTROY: ZakoDestroy(e); break;
    case TEKI_MSG_HIT: ZakoHitFlash(e); break;
    case TEKI_MSG_KILLED: ZakoKilled(e); break;
    default: break;
    }
}

void ZakoUpdate(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    // The value -1 means no hit since the last update, so the light returns to normal. After a hit
    // the mark is reset first, and the flash lasts until the next update without one.
    if (w->flashShot == -1) ZakoFlashLevelRestore(e);
    else w->flashShot = -1;
    if (!JikiCanPlay(w->target)) w->target = JikiTargetChoose();
    ZakoExecuteTableFunc(e);
    // Attacks stop once dying is set, while movement and facing carry on.
    if (!w->dying) ZakoAttackStep(e);
    ZakoFacingStep(e);
}

void ZakoUpdateLit(TekiRecord* e) {
    ZakoUpdate(e);
    ZakoKeyLightLit(e, ZakoLightRed);
}
