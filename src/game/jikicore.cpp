// The player life cycle, movement and attack decoding: both slots, the shared statistics, the
// handlers from the character table, start / continue / respawn / join, damage and the death sequence, removal,
// the stage-end hold, and the JIKI engine object that steps and draws both slots.
#include <cstring>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/replaylive.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krtex.h"
#include "win/api/pad.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Runs both player slots through their life. JikiGameStart clears the slots and starts those
// marked for joining, JikiInit makes the engine object and places them, and from then on
// JikiUpdate steps each slot every frame. A slot counts as occupied while its message handler is
// set, and the ship code behind that handler is told of events by number: 0 start, 1 new life, 2
// removal, 3 hit, 4 last life lost, 6 drop the attack. The slots share one statistics record, and
// CreditRecords carries the entry state by which a player joins, continues or leaves.
JikiStatsRecord JikiStats;
JikiServiceLog JikiCalls;
// Whole field units, while slot positions hold 256 to the unit, so each user multiplies by 256
// first.
int32_t JikiFieldXLimits[2] = {-208, 208};
// 3 while nobody has started, then the slot number of the first player, then 2 for good once
// another start follows. If slot 1 starts first it goes 3, 1, and slot 0 joining makes it 2. Only
// JikiReset puts it back to 3.
int JikiStarter = 3;
int JikiBothPlaying;
// Blocks JikiAttackInput for both slots at once, on top of the lock each slot has for itself.
int JikiPlayersHeld;
int JikiSlowMotion;

namespace {
int sSlowPrevious;
KROBJECT* sJikiObject;

// Voice groups by character row.
constexpr uint16_t kVoiceGroup[JIKI_CHARAS] = {0x125, 0x128, 0x123, 0x122, 0x124, 0x126, 0x127, 0x129};

// Modes 2 and 4 count as in play. A slot still rising in (mode 1) or without lives does not, so
// JikiBothPlaying drops while one player is between lives.
bool InPlay(const JikiSlotRecord& s) { return s.message && (s.mode == 2 || s.mode == 4) && s.life > 0; }

// Clears the whole record but carries over the two flags about the run itself, which JikiGameStart
// and JoinedStep own.
void StatsClearForFirstStart() {
    const int32_t started = JikiStats.started, joined = JikiStats.joined;
    std::memset(&JikiStats, 0, sizeof JikiStats);
    JikiStats.started = started;
    JikiStats.joined = joined;
}

// Does nothing until JikiGameStart has set the started flag, so two players entering together at
// the start are not noted as a join.
void JoinedStep() {
    if (JikiStats.started) {
        JikiStats.joined = 1;
        GameContinuedFlag = 1;
    }
}

void HandlersFromRow(JikiSlotRecord& s) {
    JikiCharHandlers(s.chara, &s.message, &s.update, &s.draw);
}

bool Demo() { return GameReplayMode == 1; }
bool Recorded() { return GameReplayMode != 0; }

// Takes the present score as the base for the stage and zeroes the stage counts. The record is
// shared, so calling it once per occupied slot gives the same result as calling it once.
void StageStatsStart() {
    JikiStats.stagescore = JikiStats.score;
    JikiStats.stagekills8 = JikiStats.stageitems8 = 0;
    JikiStats.stagekilllevels = JikiStats.stagekills = JikiStats.stageitems = 0;
    JikiStats.joined = 0;
}

// Keeps the start position 32 units inside the field limits: with -208 and 208 the result stays
// within -176 and 176 units, that is -45056 to 45056.
int32_t StartX(int player) {
    int32_t x = JIKI_START_X[player & 1];
    const int32_t lo = (JikiFieldXLimits[0] + 32) * 256, hi = (JikiFieldXLimits[1] - 32) * 256;
    if (x < lo) x = lo;
    if (x > hi) x = hi;
    return x;
}

// The per-life reset shared by the respawn and the in-stage join.
void LifeReset(JikiSlotRecord& s) {
    s.mode = 1;
    s.attack = 0;
    s.collision = 1;
    s.barrier = 0;
    s.tension = 0;
    s.level = 1;
    s.auraframe = s.aurabright = 0;
    s.cancel = 0;
    s.ring = 0;
    s.shothold = 0;
    s.burstwait = s.burst = 0;
    s.lock = 0;
    if (s.message) s.message(&s, 1);
    krTextureFreeUnused();
}

// Serves a cancel that was asked for through the slot's flag. JikiUpdate calls it after the ship's
// own step, so a request made during that step takes effect in the same frame.
void CancelRequest(JikiSlotRecord& s) {
    if (!s.cancel) return;
    if (s.message) s.message(&s, 6);
    s.cancel = 0;
    s.shothold = 0;
    s.burstwait = s.burst = 0;
    s.lock = 0;
}

// While slow motion is on, the group stop gets 1 on odd frames and 0 on even ones, so the stop
// holds every other frame. The previous value is kept so that switching off sends a single 0,
// which ends a stop left from an odd frame.
void SlowMotionStep() {
    ++JikiFrameCounter;
    if (JikiSlowMotion != sSlowPrevious) {
        sSlowPrevious = JikiSlowMotion;
        krObjectGroupStop(JikiSlowMotion ? int(JikiFrameCounter & 1) : 0);
    } else if (JikiSlowMotion) {
        krObjectGroupStop(int(JikiFrameCounter & 1));
    }
}
}  // namespace

void JikiSlowMotionReset() {
    JikiSlowMotion = 0;
    sSlowPrevious = 0;
    krObjectGroupStop(0);
}

// The group forms the high part and the line number the low byte. Row 0 has group 0x125, so an
// ordinary hit gives 75010 or 75011 and the last life 75012 or 75013.
uint32_t JikiVoiceId(int chara, bool lastLife, bool firstOfPair) {
    const int g = kVoiceGroup[chara & 7];
    const int n = lastLife ? (firstOfPair ? 4 : 5) : (firstOfPair ? 2 : 3);
    return uint32_t(g * 256 + n);
}

// The flag makes repeated calls harmless: the cue is stopped only if this slot is noted as
// sounding it.
void JikiHighTensionStop(JikiSlotRecord* s) {
    if (!s->hightensionsound) return;
    SoundStop(JIKI_CUE_HIGH_TENSION);
    s->hightensionsound = 0;
}

// ---- slots and life cycle ----

void JikiReset() {
    // Character, costume and type are left as they are, because JikiSlotSet has chosen them before
    // JikiGameStart comes here and JikiStart still needs them.
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        s.player = i;
        s.message = nullptr;
        s.update = nullptr;
        s.draw = nullptr;
        s.pstats = &JikiStats;
        // A new game starts from clean slots: nothing of the last game's players is left for
        // this game's logic (or a replay of it) to read.
        s.life = s.itemvalue = s.itemcount = s.reserved = 0;
        s.tension = s.hightension = s.level = s.bomb = 0;
        s.x = s.y = 0;
        s.mode = s.invincible = s.collision = s.counter = s.attack = s.lock = 0;
        s.cancel = 0;
        s.ringcount = s.ring = 0;
        s.shothold = 0;
        s.burst = s.burstwait = s.burstgap = 0;
    }
    JikiStarter = 3;
    JikiPlayersHeld = 0;
    std::memset(&JikiStats, 0, sizeof JikiStats);
}

void JikiGameStart() {
    JikiFieldXLimits[0] = -208;
    JikiFieldXLimits[1] = 208;
    JikiReset();
    for (int p = 0; p < JIKI_SLOTS; ++p) {
        if (CreditRecords[p].entryState != JIKI_ENTRY_JOIN) continue;
        // The entry state has to stay at JOIN until JikiStart returns, since JikiStart tests it to
        // move the starter word on.
        JikiStart(p);
        CreditRecords[p].entryState = JIKI_ENTRY_PLAYING;
    }
    // Set only after the loop, so that the second of two players starting together is not taken
    // for a later join by JoinedStep.
    JikiStats.started = 1;
}

// Only records the choice; the slot comes alive later, when JikiGameStart or JikiUpdate finds the
// JOIN state. Choosing no character takes the slot out of the entry.
void JikiSlotSet(int slot, int chara, int costume, int type) {
    if (slot < 0 || slot >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[slot];
    s.chara = chara;
    s.costume = int16_t(costume);
    s.type = int16_t(type);
    CreditRecords[slot].entryState = chara == JIKI_CHARA_NONE ? JIKI_ENTRY_NONE : JIKI_ENTRY_JOIN;
}

// Returns nullptr for a slot or character row out of range, and then nothing has been changed.
// Position, mode and invincibility are not set here: JikiRespawn or the join branch of JikiUpdate
// has to follow.
JikiSlotRecord* JikiStart(int slot) {
    if (slot < 0 || slot >= JIKI_SLOTS) return nullptr;
    JikiSlotRecord& s = JikiSlot[slot];
    if (s.chara < 0 || s.chara >= JIKI_CHARAS) return nullptr;
    HandlersFromRow(s);
    s.pstats = &JikiStats;
    s.life = 3;
    s.itemvalue = 10;
    s.bomb = 3;
    s.itemcount = 0;
    s.hightension = 0;
    // The starter word is read here before it moves on below: 3 clears the statistics, 0 or 1
    // means a second player joins and keeps them, and 2 means both have been in before, so the
    // entry also counts as a continue, up to 99.
    if (JikiStarter == 3) {
        StatsClearForFirstStart();
    } else if (JikiStarter == 2) {
        JoinedStep();
        if (JikiStats.continues < 99) ++JikiStats.continues;
    } else {
        JoinedStep();
    }
    s.cancel = 0;
    s.ring = 0;
    // Dropped without a free, so an earlier block must already have gone through JikiWorkFree. A
    // handler that allocates on message 0 then gets a new zeroed block.
    s.pwork = nullptr;
    if (s.message) s.message(&s, 0);
    if (CreditRecords[slot].entryState == JIKI_ENTRY_JOIN) {
        // The starter word moves on in a played-back game too: a second player joining there
        // must keep the shared statistics (the score) as the recorded game did, not clear them
        // as a first start does.
        JikiStarter = JikiStarter == 3 ? s.player : 2;
        if (!Recorded()) {
            // The game's players mode is the starter word: the result screen, name entry and
            // the rankings read it to know whose result it is.
            GamePlayersMode = JikiStarter;
            GameJoinRecord(s.chara, s.type, s.player);
        }
    }
    return &s;
}

// Unlike JikiStart it leaves the starter word and the held items alone and counts a continue every
// time, up to 99. The caller must keep the entry state at CONTINUE until this returns, or the
// continue is not recorded.
JikiSlotRecord* JikiContinue(int slot) {
    if (slot < 0 || slot >= JIKI_SLOTS) return nullptr;
    JikiSlotRecord& s = JikiSlot[slot];
    if (s.chara < 0 || s.chara >= JIKI_CHARAS) return nullptr;
    HandlersFromRow(s);
    s.pstats = &JikiStats;
    s.life = 3;
    s.bomb = 3;
    s.itemvalue = 10;
    s.pwork = nullptr;
    s.cancel = 0;
    if (JikiStarter == 2) JoinedStep();
    if (JikiStats.continues < 99) ++JikiStats.continues;
    if (s.message) s.message(&s, 0);
    if (!Recorded() && CreditRecords[slot].entryState == JIKI_ENTRY_CONTINUE) GameContinueRecord(s.type, s.chara);
    return &s;
}

// With 1 the player returns after a loss and gets 240 frames of invincibility. With 0 a stage
// begins: the stage statistics restart and there is no protection. Stages outside 1 to 5 begin at
// y -45568, which is -178 units.
void JikiRespawn(int respawn, int slot) {
    if (slot < 0 || slot >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[slot];
    s.x = StartX(s.player);
    s.y = (respawn == 1 || (GameStage >= 1 && GameStage <= 5)) ? JIKI_ENTRY_Y : -45568;
    if (respawn == 0) StageStatsStart();
    LifeReset(s);
    s.invincible = respawn == 1 ? 240 : 0;
}

KROBJECT* JikiObjectCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    std::strcpy(o->name, "JIKI");
    krObjectDrawPrioSet(o, 5);
    o->flags = uint16_t((o->flags | 0x700) & ~0x80);
    krObjectMatrixFuncSet(o);
    o->updateFunc = JikiUpdate;
    krObjectDrawFuncSet(o, JikiDraw);
    o->destroyFunc = JikiObjectKill;
    krObjectVisibleSet(o, 1);
    sJikiObject = o;
    return o;
}

void JikiObjectDestroy() {
    if (sJikiObject && !krObjectIsDestroy(sJikiObject)) krObjectDestroy(sJikiObject);
    sJikiObject = nullptr;
}

// Clears the pointer only if it still names this object, so a newer object made in the meantime is
// not forgotten. The occupied slots are removed in either case.
void JikiObjectKill(KROBJECT* obj, void* arg) {
    (void)arg;
    if (obj && obj == sJikiObject) sJikiObject = nullptr;
    for (int i = 0; i < JIKI_SLOTS; ++i)
        if (JikiSlot[i].message) JikiRemove(&JikiSlot[i]);
}

// Places only slots that already have a handler, so JikiGameStart must come first. The frame
// counter restarts at 0, which fixes which frames slow motion stops.
void JikiInit() {
    JikiObjectCreate();
    for (int i = 0; i < JIKI_SLOTS; ++i)
        if (JikiSlot[i].message) JikiRespawn(0, i);
    JikiPlayersHeld = 0;
    JikiSlowMotion = 0;
    sSlowPrevious = 0;
    JikiFrameCounter = 0;
}

void JikiStageBegin() {
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (!s.message) continue;
        s.collision = 1;
        StageStatsStart();
        s.cancel = 0;
        // Only the dying and held marks are lifted; a running countdown, such as the 240 after a
        // respawn, goes on into the stage.
        if (s.invincible == JIKI_INVINCIBLE_DYING || s.invincible == JIKI_INVINCIBLE_HELD) s.invincible = 0;
    }
    JikiPlayersHeld = 0;
}

void JikiUpdate(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    // Worked out before either slot steps, so both ships see the same answer for the whole frame
    // even if the first one dies in it.
    JikiBothPlaying = InPlay(JikiSlot[0]) && InPlay(JikiSlot[1]);
    SlowMotionStep();
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (!s.message) {
            // A join or a continue while the stage runs.
            const uint8_t entry = CreditRecords[i].entryState;
            JikiSlotRecord* in = nullptr;
            if (entry == JIKI_ENTRY_JOIN) in = JikiStart(i);
            else if (entry == JIKI_ENTRY_CONTINUE) in = JikiContinue(i);
            // A refused start leaves the entry state as it was, so the slot is tried again on the
            // next frame.
            if (!in) continue;
            CreditRecords[i].entryState = JIKI_ENTRY_PLAYING;
            s.x = StartX(s.player);
            s.y = JIKI_ENTRY_Y;
            LifeReset(s);
            s.invincible = 240;
            // The new player is not stepped in the frame of entry; the first update comes with the
            // next one.
            continue;
        }
        if (s.mode == 0) continue;
        if (s.update) s.update(&s);
        if (!s.message) continue;  // removed by its own update (final death)
        JikiBarrierUpdate(&s);
        CancelRequest(s);
    }
}

void JikiDraw(KROBJECT* obj, void* arg) {
    (void)obj, (void)arg;
    EffectViewScreenSet();
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        // Each ship may leave its own blend mode behind, as JikiShockRingDraw does with mode 2,
        // hence the return to mode 0 after the loop.
        if (s.message && s.update && s.draw) s.draw(&s);
    }
    krDeviceBlendModeSet(0);
}

// Steps the slots without looking at entry states, so nobody joins or continues here. A slot needs
// its work block as well as its handler, and mode 5 keeps it out of both step and draw.
void JikiDemoUpdate() {
    SlowMotionStep();
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (s.mode == 5 || !s.pwork || !s.message) continue;
        if (s.update) s.update(&s);
        JikiBarrierUpdate(&s);
        CancelRequest(s);
    }
}

void JikiDemoDraw() {
    EffectViewScreenSet();
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (s.mode == 5 || !s.pwork) continue;
        if (s.message && s.update && s.draw) s.draw(&s);
    }
    krDeviceBlendModeSet(0);
}

// Refused hits are still counted in JikiCalls. An accepted hit runs in a fixed order: the ship is
// told, the bomb stock and item value are adjusted, held items are dropped, and only then is a
// life taken.
void JikiDamage(int player) {
    ++JikiCalls.damageCalls;
    JikiCalls.damagePlayer = player;
    if (player < 0 || player >= JIKI_SLOTS) return;
    JikiSlotRecord& s = JikiSlot[player];
    if (!s.message) return;
    if (s.invincible > 0 || Demo()) return;
    // The developer's invulnerability (MUTEKI) and the practice run's: no hit is taken.
    if ((DevFlags & DEVFLAG_MUTEKI) || GamePracticeInvincible) return;
    // Sent before anything is taken away, so the handler still sees the lives, bombs and items
    // from before the hit.
    s.message(&s, 3);
    // Tests the lives before the loss: a hit at 3 or 2 lives adds a bomb up to 5, the hit that
    // takes the last one does not.
    if (GameMode != GAMEMODE_EASY && s.life > 1 && s.bomb < 5) ++s.bomb;
    s.itemvalue = 10;
    if (JikiStats.miss < 999) ++JikiStats.miss;
    if (s.itemcount > 0) {
        // At most 256 items are dropped, but the whole count is lost: with 300 held, 256 go to the
        // queue and the count still becomes 0.
        ItemDropQueue(s.x, s.y, s.itemcount < 256 ? s.itemcount : 256, nullptr, 0, 1);
        s.itemcount = 0;
    }
    if ((gPadVibrateBits & (1u << player)) && krPadVibrateCount[player] == 0) {
        krPadVibrateCount[player] = 12;
        PadVibrate(player, 6000, -6000);
    }
    // Practice leaves here with full lives, after the miss and the dropped items have counted but
    // before the voice line is chosen.
    if (GamePracticeKeepLives) {
        s.life = 3;
        return;
    }
    // Read before the decrement because the voice at the end needs it too; it stays true even when
    // the developer flag refills the lives.
    const bool last = s.life <= 1;
    --s.life;
    if (last) {
        if (DevFlags & DEVFLAG_RUVUDE) {
            s.life = 3;
        } else {
            s.collision = 0;
            s.life = 0;
            JikiHighTensionStop(&s);
            // The attack is dropped before the ship hears of its final death. The handler is
            // tested again for message 4 because it can be cleared while serving message 6.
            if (s.message) s.message(&s, 6);
            if (s.message) s.message(&s, 4);
        }
    }
    const bool first = (krRand() & 0x8000) != 0;
    GameSoundPlay(JikiVoiceId(s.chara, last, first));
}

void JikiWorkFree(JikiSlotRecord* s) {
    if (s->pwork) krMallocFree(s->pwork);
    s->pwork = nullptr;
}

// Gives back an existing block as it is, whatever size is asked, so one slot must always ask for
// the same size. A new block comes zeroed, and nullptr is returned if the allocation fails.
void* JikiWorkAlloc(JikiSlotRecord* s, size_t size) {
    if (!s->pwork) {
        s->pwork = krMallocMalloc("jiki", size, __LINE__);
        if (s->pwork) std::memset(s->pwork, 0, size);
    }
    return s->pwork;
}

// The ring goes first and the work block last, because the handler may still need the block while
// it serves message 2. The handler pointer is not cleared here, which is why JikiRemoveAll also
// asks for a work block before it calls.
void JikiRemove(JikiSlotRecord* s) {
    if (s->message) {
        JikiBarrierOff(s);
        s->message(s, 2);
        if (s->pwork) JikiWorkFree(s);
    }
    JikiLightsDestroy(s->player);
}

void JikiRemoveAll() {
    for (int i = 0; i < JIKI_SLOTS; ++i)
        if (JikiSlot[i].message && JikiSlot[i].pwork) JikiRemove(&JikiSlot[i]);
}

// Clearing the handler ends the slot's updates. An offered continue needs the option on, no ban on
// continuing, and free play or a credit; JikiUpdate ignores that state until it is changed to
// CONTINUE.
void JikiOut(JikiSlotRecord* s) {
    s->message = nullptr;
    const bool offer = GameOptionsCurrent.continueOn && GameNoContinue == 0 && (FreePlay || CreditCount > 0);
    CreditRecords[s->player & 1].entryState = offer ? JIKI_ENTRY_CONTINUE_OFFERED : JIKI_ENTRY_GAME_OVER;
}

void JikiAttackCancelAll() {
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (!s.message) continue;
        s.message(&s, 6);
        s.shothold = 0;
        s.burst = s.burstwait = 0;
        s.lock = 0;
    }
}

// Passes over mode 3. The ring is started with the lock already set, so the next JikiBarrierUpdate
// turns it straight into a shrink from full size.
void JikiStageEndHold() {
    for (int i = 0; i < JIKI_SLOTS; ++i) {
        JikiSlotRecord& s = JikiSlot[i];
        if (!s.message || s.mode == 3) continue;
        s.lock = 1;
        s.invincible = JIKI_INVINCIBLE_HELD;
        JikiHighTensionStop(&s);
        JikiBarrierStart(&s);
    }
    JikiPlayersHeld = 1;
}

void JikiHoldAll() {
    // The cancel must come first: it clears each slot's lock, and in the other order it would undo
    // the lock that the hold has just set.
    JikiAttackCancelAll();
    JikiStageEndHold();
}

void JikiReleaseAll() {
    for (JikiSlotRecord& s : JikiSlot) {
        if (!s.message) continue;
        // Replaces the held mark with a plain 1, which still refuses a hit for as long as it stays
        // above zero.
        s.invincible = 1;
        s.lock = 0;
    }
    JikiPlayersHeld = 0;
}

// JikiStart and JikiContinue reload the handlers from the character table, so this must be called
// after them.
bool JikiDemoHandlerSet(int player) {
    if (player < 0 || player >= JIKI_SLOTS) return false;
    JikiSlotRecord& s = JikiSlot[player];
    JikiStepFunc demo = JikiCharDemoUpdate(s.chara);
    if (!demo) return false;
    s.update = demo;
    return true;
}

// The dying mark is set before the ring starts, so the next ring update makes it shrink. Counter 0
// is where JikiDeathSequence and JikiRiseIn both begin counting.
void JikiDyingStart(JikiSlotRecord* s) {
    if (s->plight) krLightColorRGBSet(s->plight, 2.2f, 2.2f, 2.2f);
    if (s->pbody) krModelDrawModeSet(s->pbody, 3);
    JikiDeathSparks(s);
    GameSoundPlay(46084);
    s->invincible = JIKI_INVINCIBLE_DYING;
    JikiHighTensionStop(s);
    JikiBarrierStart(s);
    s->counter = 0;
}

// The first ten calls move y by -819 each, 8190 in all or about 32 units. Calls 1 to 60 return 0
// and call 61 restores light, body and timers and returns 1. Later calls would return 1 again, so
// the caller must change mode, as JikiRiseStep does.
int JikiRiseIn(JikiSlotRecord* s) {
    if (s->counter < 10) {
        s->y -= 819;
        JikiClamp(s);
    }
    if (s->counter < 60) {
        ++s->counter;
        return 0;
    }
    if (s->invincible == JIKI_INVINCIBLE_DYING) {
        s->invincible = 240;
        // The ring can grow only because the dying mark is gone and the lock is cleared further
        // down; with either left, JikiBarrierUpdate would shrink it.
        JikiBarrierStart(s);
    }
    if (s->plight) krLightColorRGBSet(s->plight, 0.4f, 0.4f, 0.4f);
    if (s->pbody) krModelDrawModeSet(s->pbody, 1);
    s->shothold = 0;
    s->burstwait = s->burst = 0;
    s->lock = 0;
    ++s->counter;
    return 1;
}

// Counter 0 to 39 only waits, 40 to 53 stretches the body, 54 to 62 hides it, and particles fly
// from 40 to 62. The result 1 tells the caller that the sequence is over.
int JikiDeathSequence(JikiSlotRecord* s) {
    const int c = s->counter;
    if (c >= 40 && c <= 53) {
        if (c == 40) {
            JikiDeathRing(s);
            GameSoundPlay(46083);
        }
        // The body narrows while it lengthens along y: at 40 both scales are 4096, or 1.0, and at
        // 53 they are 293 and 61147, about 0.07 and 14.9. Row 7 uses a larger divisor, so its
        // scales come out at 0.85 of these.
        int s1 = 4096 - (c - 40) * 4096 / 14;
        if (s1 < 1) s1 = 1;
        int s2 = 4096 + (c - 40) * 61440 / 14;
        if (s2 > 61440) s2 = 61440;
        if (s->pbody) {
            const float d = s->chara == 7 ? 4096.0f / 0.85f : 4096.0f;
            CoordObjectScaleSet(s->pbody, float(s1) / d, float(s2) / d, float(s1) / d);
        }
    } else if (c >= 54 && c <= 62) {
        if (s->pbody) krObjectVisibleSet(s->pbody, 0);
        if (s->paura) krObjectVisibleSet(s->paura, 0);
    }
    if (c >= 40 && c <= 62) {
        for (int k = 0; k < 2; ++k) {
            const int r = int(krRand() & 0xFFFF);
            const int speed = 64 + r * 4033 / 65536;
            const int down = int(krRand() & 0xFFFF) < 33826;
            const int dx = int(krRand() % 5) - 2;
            ParticleSparkCreate(s->x + dx * 256, s->y, down ? 0xC000 : 0x4000, speed, 60, 1.0f, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 2);
        }
        // The length falls from 1024 at count 40 to 44 at count 62, plus 0 to 64 at random. The
        // heading lies within 1000 of 0xC000, and half of them are turned right round.
        int l = (63 - c) * 1024 / 23 + int(krRand() % 65);
        const int ox = int(krRand() % 10240) - 5120, oy = int(krRand() % 10240) - 5120;
        int h = 0xC000 + int(krRand() % 2001) - 1000;
        if (krRand() & 1) h += 0x8000;
        ParticleShineCreate(s->x + ox, s->y + oy, h & 0xFFFF, l, l / 10, 1.0f);
    }
    // Waits at least until count 120 and then for the voice to end, but never beyond 240, so a
    // voice that goes on cannot hold up the game.
    if ((c >= 120 && !GameVoicePlaying()) || c >= 240) return 1;  // replays note the voice state
    ++s->counter;
    return 0;
}

void JikiRiseStep(JikiSlotRecord* s) {
    if (JikiRiseIn(s) != 1) return;
    if (s->pbody) krMotionFrameBlendSet(s->pbody, 0, 10);
    s->motion = 0;
    s->mode = 2;
}

// Takes a bomb without testing the stock, so the caller must have made sure there is one.
void JikiBombUse(JikiSlotRecord* s) {
    if (!(DevFlags & DEVFLAG_RUVUDE)) --s->bomb;
    if (JikiStats.bombsused < 1000) ++JikiStats.bombsused;
}

// ---- movement and attack decoding ----

const JikiMoveRow JikiMoveTable[16] = {
    {0, 0, 0},       {0, 1228, 5},    {0, -1228, 7},  {0, 0, 0},       {-1228, 0, 3},  {-870, 870, 3},
    {-870, -870, 7}, {0, 0, 0},       {1228, 0, 1},   {870, 870, 1},   {870, -870, 1}, {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},      {0, 0, 0},
};

// Left and right become 4 and 8, matching rows 4 and 8 of JikiMoveTable, which move x by -1228 and
// 1228. Both together make 12, a row without movement.
int JikiPadDirection(const JikiSlotRecord* s) {
    const uint32_t w = GameInput[s->player & 1].held;
    int bits = int(w & (KRPAD_UP | KRPAD_DOWN | KRPAD_SHOT));
    if (w & KRPAD_LEFT) bits |= 4;
    if (w & KRPAD_RIGHT) bits |= 8;
    return bits;
}

// Also moves the body and aura models to the slot's position, so it has to be called after a move
// even when no limit is reached.
void JikiClamp(JikiSlotRecord* s) {
    const int32_t lo = JikiFieldXLimits[0] * 256, hi = JikiFieldXLimits[1] * 256;
    if (s->x < lo) s->x = lo;
    if (s->x > hi) s->x = hi;
    if (s->y < -61440) s->y = -61440;
    if (s->y > 65536) s->y = 65536;
    if (s->pbody) CoordObjectPosSet(s->pbody, s->x, s->y, -1.48f);
    if (s->paura) CoordObjectPosSet(s->paura, s->x, s->y, -1.48f);
}

// Returns 4 for a bomb, 2 for a held shot button, 1 for a single shot and 0 for nothing, in that
// order of priority. While locked or held nothing is counted, so the hold time stands still.
int JikiAttackInput(JikiSlotRecord* s) {
    if (s->lock || JikiPlayersHeld) return 0;
    const GameInputWords& in = GameInput[s->player & 1];
    s->shothold = (in.held & KRPAD_SHOT) ? uint16_t(s->shothold + 1) : uint16_t(0);
    if (in.pressed & KRPAD_BOMB) {
        s->burstwait = 0;
        return 4;
    }
    if (s->shothold >= 18) {
        s->burstwait = 0;
        return 2;
    }
    // A press sets the burst to five instead of adding to it. With a gap of 3, one press fires on
    // calls 1, 5, 9, 13 and 17, and a button still down on call 18 switches to the held attack.
    if (in.pressed & KRPAD_SHOT) s->burst = 5;
    if (GameAutoFire && (in.held & KRPAD_AUTO)) s->burst = 5;
    if (s->burstwait > 0) {
        --s->burstwait;
        return 0;
    }
    if (s->burst > 0) {
        --s->burst;
        s->burstwait = s->burstgap;
        return 1;
    }
    return 0;
}
