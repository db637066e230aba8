// The puzzle's orbs (glowing spheres over the board that fire rings, spirals, aimed lines and
// fans of ordinary bullets of kind 1) and their director, which brings them in as the blocks
// are used up and sends them away when the fight is over. Both are effect records.
#include <cstring>
#include <initializer_list>

#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmodel.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/vecmat.h"
#include "src/st3/puzzle.h"
#include "src/st3/st3eff.h"

#include "src/korun/krdeterm.h"

// Brings orbs in over the board, lets them shoot and takes them out again. The director record
// holds up to five orbs in fixed slots and adds them as the boss's hit points fall; it then rests
// in state 7 until PuzzleDirectorStateSet moves it to the send-away states from 8 on. Each orb is
// a record with its own state machine, and it shoots only while the board is active and not quiet.
// PuzzleOrbCount links the two: creation raises it, the final burst lowers it, and the director
// waits for 0 before it ends.
EffectRecord* PuzzleDirectorRecord = nullptr;
int32_t PuzzleOrbCount = 0;

namespace {
// About -30 degrees, with 65536 to a full turn.
constexpr int kTilt = 0xEA9C;

uint32_t Rand16() { return krRand() & 0xFFFF; }

// The mask lets callers pass angles below 0 or beyond a full turn.
void Spawn(const PuzzleOrbUser* o, int speed, int angle) {
    BulletSpawnTable[1](int32_t(o->x), int32_t(o->y), 1, speed, uint32_t(angle & 0xFFFF));
}

// Three bullets a third of a turn apart (21845 + 21846 + 21845 = 65536). A turn of 1820 is about
// 10 degrees, so the arms wind into a spiral; the sign sets its direction.
void FireTurn(PuzzleOrbUser* o, int turn) {
    Spawn(o, 665, o->angle);
    Spawn(o, 665, o->angle + 0x5555);
    Spawn(o, 665, o->angle - 0x5556);
    o->angle += turn;
    if (o->angle > 65535) o->angle -= 65536;
    if (o->angle < 0) o->angle += 65536;
}
// A reload of n gives one volley every n + 1 calls: 9 means every tenth. The timer starts as the
// orb's creation delay, and it stands still while the board is quiet because the fire function is
// not called then.
bool Reload(PuzzleOrbUser* o, int reload) {
    if (o->timer != 0) {
        --o->timer;
        return false;
    }
    o->timer = reload;
    return true;
}
void Fire0(PuzzleOrbUser* o) {
    if (Reload(o, 9)) FireTurn(o, 1820);
}
void Fire1(PuzzleOrbUser* o) {
    if (Reload(o, 9)) FireTurn(o, -1820);
}
// One random direction inside each of 16 equal sectors (0 to 4095 added to a multiple of 4096), so
// the ring is uneven but has no wide gap. Three speeds each make 48 bullets.
void Fire2(PuzzleOrbUser* o) {
    if (!Reload(o, 120)) return;
    for (int d = 0; d < 65536; d += 4096) {
        const int angle = (d + int(Rand16()) / 16) & 0xFFFF;
        for (int speed : {512, 640, 768}) Spawn(o, speed, angle);
    }
}
// All five bullets share one angle and differ only in speed, so they string out into a line
// towards the chosen player.
void Fire3(PuzzleOrbUser* o) {
    if (!Reload(o, 90)) return;
    const int target = JikiTargetChoose() & 1;
    const int angle = JikiAimAngle(target, int32_t(o->x), int32_t(o->y));
    for (int speed : {563, 593, 623, 653, 683}) Spawn(o, speed, angle);
}
// Ten pairs about 18 degrees apart, the two of a pair 2 degrees apart. The start varies by 50
// degrees; the largest last angle is 28216 + 9101 + 29484 + 364 = 67165, past a full turn, which
// Spawn masks.
void Fire4(PuzzleOrbUser* o) {
    if (!Reload(o, 60)) return;
    int a = 28216 + int(Rand16() * 9102 / 65536);
    for (int k = 0; k < 10; ++k) {
        Spawn(o, 588, a);
        Spawn(o, 588, a + 364);
        a += 3276;
    }
}
constexpr void (*kFire[5])(PuzzleOrbUser*) = {Fire0, Fire1, Fire2, Fire3, Fire4};

void Orient(PuzzleOrbUser* o, bool tumble) {
    if (!o->model) return;
    KRQUATERNION turn, tilt, q;
    QuatFromAxisAngle(&turn, o->spin, 0, 1, 0);
    QuatFromAxisAngle(&tilt, kTilt, 1, 0, 0);
    krQuatMul(&turn, &tilt, &q);
    if (tumble) {
        KRQUATERNION roll, r;
        QuatFromAxisAngle(&roll, o->tumble & 0xFFFF, 0, 0, 1);
        krQuatMul(&q, &roll, &r);
        q = r;
    }
    krObjectQuatSet(&q, o->model);
}

void LightLevel(KROBJECT* light, float level) {
    if (light)
        if (auto* l = static_cast<KRLIGHT*>(light->typeData)) l->level = level;
}

bool BoardFires() {
    PuzzleBoard* b = PuzzleBoardOf(PuzzleBossRecord);
    return b && b->active && b->quiet == 0;
}

// Shared by states 0 to 3, so an orb can already shoot while it appears and settles. The later
// states turn the model themselves and never fire.
void Common(PuzzleOrbUser* o) {
    o->spin += 364;
    if (o->spin > 65536) o->spin -= 65536;
    Orient(o, false);
    if (BoardFires() && o->fire) o->fire(o);
}

void Spark(const PuzzleOrbUser* o) {
    const int heading = int(Rand16());
    const int s = 256 + int(Rand16() * 513 / 65536);
    ParticleSparkCreate(int(o->x), int(o->y), heading, s, s * 60 / 768, 1.0f, 0xFF00FFFFu, 0xFF0000FFu, 1);
}

// ---- the director ----
struct OrbRow {
    // x and y are pixels, which Make multiplies by 256; delay holds back the first volley. The
    // same slot can hold a different orb by difficulty: slot 3 is a starting orb normally but a
    // half-way orb on EASY, and slot 4 is filled only off EASY.
    int slot, x, y, pattern, delay;
};
constexpr OrbRow kEasyStart[2] = {{1, -68, 240, 0, 0}, {2, 68, 240, 1, 1}};
constexpr OrbRow kEasyHalf[2] = {{0, -210, 220, 3, 0}, {3, 210, 220, 3, 8}};
constexpr OrbRow kStart[2] = {{1, -104, 210, 0, 0}, {3, 104, 210, 1, 1}};
constexpr OrbRow kSeventy[2] = {{0, -208, 225, 3, 30}, {4, 208, 225, 3, 32}};
constexpr OrbRow kThirty[1] = {{2, 0, 240, 4, 30}};

// Skips slots already taken, so a line-up can be asked for again without doubling an orb.
template <int N>
int Make(PuzzleDirectorUser* d, const OrbRow (&rows)[N]) {
    int made = 0;
    for (const OrbRow& r : rows) {
        if (d->orb[r.slot]) continue;
        d->orb[r.slot] = PuzzleOrbCreate(float(r.x * 256), float(r.y * 256), r.pattern, r.delay);
        ++made;
    }
    return made;
}
template <int N>
void MakeSound(PuzzleDirectorUser* d, const OrbRow (&rows)[N]) {
    if (Make(d, rows)) GameSoundPlay(PUZZLE_SOUND_ORBS);
}
bool Waited(PuzzleDirectorUser* d) {
    if (d->timer != 0) {
        --d->timer;
        return false;
    }
    return true;
}
// An empty slot passes null, which PuzzleOrbDismiss ignores, so the send-away need not know which
// orbs exist.
void Dismiss(PuzzleDirectorUser* d, int slot) { PuzzleOrbDismiss(d->orb[slot]); }
}  // namespace

EffectRecord* PuzzleOrbCreate(float x, float y, int pattern, int delay) {
    EffectRecord* r = EffectCreate();
    if (!r) return nullptr;
    r->update = PuzzleOrbUpdate;
    r->draw = nullptr;
    r->kill = PuzzleOrbKill;
    PuzzleOrbUser* o = EffectUser<PuzzleOrbUser>(r);
    std::memset(o, 0, sizeof *o);
    o->spin = 0;
    o->model = CoordModelCreate(PUZZLE_MODEL_ORB, -1.53f);
    o->x = x, o->y = y;
    if (o->model) {
        krModelLightLevel(o->model) = 768;
        // Starts as a tall thin sliver. State 0 adds 2e-6 to the width and takes 2e-6 from the
        // height per frame, so after about 17 frames both meet near 3.5e-5 and the orb is round.
        o->model->scale[0] = 1e-6f, o->model->scale[1] = 7e-5f, o->model->scale[2] = 1e-6f;
        CoordObjectPosSet(o->model, int32_t(x), int32_t(y), -1.53f);
    }
    o->key = krLightCreate();
    if (o->key) {
        krLightColorRGBSet(o->key, 1.2f, 1.2f, 1.2f);
        if (auto* l = static_cast<KRLIGHT*>(o->key->typeData)) {
            l->dir[0] = 0, l->dir[1] = 0, l->dir[2] = -1, l->dir[3] = 0;
            l->level = 1.0f;
        }
        if (o->model) krModelLightSet(0, o->model, o->key);
    }
    o->lightLevel = 2.4f;
    o->glow = krLightCreate();
    if (o->glow) {
        krLightColorRGBSet(o->glow, 0.7f, 0.7f, 0.7f);
        LightLevel(o->glow, 2.4f);
        if (o->model) krModelLightSet(3, o->model, o->glow);
    }
    o->state = 0;
    o->pattern = pattern;
    o->angle = pattern == 1 ? 0x8000 : 0;
    o->timer = delay;
    o->fire = kFire[pattern >= 0 && pattern < 5 ? pattern : 0];
    ++PuzzleOrbCount;
    const int32_t at[2] = {int32_t(x), int32_t(y)};
    o->ring = St3OrbRingCreate(32, at, 4.0f, 8.0f, -1.51f, 4, 255, 8.0f);
    o->ringSize = 4.0f;
    return r;
}

void PuzzleOrbDismiss(EffectRecord* orb) {
    if (!orb) return;
    PuzzleOrbUser* o = EffectUser<PuzzleOrbUser>(orb);
    // Any orb that has not been dismissed yet (appearing, settling or active) is dismissed; one
    // already sinking is left alone, so a dismissal never lands it in a wrong state.
    if (o->state < PUZZLE_ORB_DISMISSED) o->state = PUZZLE_ORB_DISMISSED;
}

void PuzzleOrbUpdate(EffectRecord* rec) {
    PuzzleOrbUser* o = EffectUser<PuzzleOrbUser>(rec);
    switch (o->state) {
        case 0:
            if (o->ringSize < 16.0f) {
                o->ringSize += 0.5f;
                if (o->ring) {
                    St3OrbRingUser* ring = EffectUser<St3OrbRingUser>(o->ring);
                    ring->inner = float(int(o->ringSize)) * 0.0001f;
                    ring->outer = float(int(2.0f * o->ringSize)) * 0.0001f;
                }
            }
            if (o->model) {
                o->model->scale[0] += 2e-6f;
                o->model->scale[1] -= 2e-6f;
                if (o->model->scale[0] > 3.5e-5f) {
                    o->model->scale[0] = o->size = 3.5e-5f;
                    o->state = 1;
                }
                o->model->scale[2] = o->model->scale[0];
            } else {
                // Without a model there is no growth to wait for; the state must still move on.
                o->size = 3.5e-5f;
                o->state = 1;
            }
            Common(o);
            break;
        case 1:
            o->lightLevel -= 0.02f;
            LightLevel(o->glow, o->lightLevel);
            // From 2.4 down by 0.02 per frame, this takes about 80 frames.
            if (o->lightLevel <= 0.8f) {
                o->state = 2;
                if (o->glow) krLightColorRGBSet(o->glow, 1, 1, 1);
                LightLevel(o->glow, 2.0f);
            }
            Common(o);
            break;
        case 2:
            Common(o);
            break;
        case 3:
            o->ringAlpha = 255;
            o->tumble = 0;
            // Set before Common: a fire function called there finds the timer at 300, so no volley
            // leaves in this frame. State 4 then uses the same timer for the length of the
            // sinking.
            o->timer = 300;
            o->blast = 40 + int(Rand16() * 40 / 65536);
            o->state = 4;
            Common(o);
            break;
        case 4:
            o->ringAlpha -= 8;
            if (o->ringAlpha < 0) o->ringAlpha = 0;
            if (o->ring) St3OrbRingAlphaSet(o->ring, o->ringAlpha);
            // Over some 300 frames a full-grown orb shrinks from 3.5e-5 to about 2e-5, while y
            // drops half a pixel per frame, about 150 pixels in all.
            o->size -= 5e-8f;
            if (o->model) o->model->scale[0] = o->model->scale[1] = o->model->scale[2] = o->size;
            o->spin = (o->spin + 364) & 0xFFFF;
            o->tumble += 512;
            Orient(o, true);
            o->y -= 128.0f;
            if (o->model) CoordObjectPosSet(o->model, int32_t(o->x), int32_t(o->y), -1.53f);
            if (o->blast == 0) {
                // The next small blast follows after 9 to 18 frames; its kind is 0 or 1 at even
                // odds.
                o->blast = 8 + int(Rand16() * 10 / 65536);
                PuzzleOrbBlast(int(Rand16() * 2 / 65536), o);
            } else {
                --o->blast;
            }
            if (o->timer == 0) o->state = 5;
            else --o->timer;
            break;
        case 5:
            PuzzleOrbBlast(2, o);
            o->timer = 10;
            o->state = 6;
            // Lowered here, not in PuzzleOrbKill, so the director may go on while the record still
            // has its last frames to run. State 5 lasts a single frame, which keeps it to one
            // decrement per orb.
            --PuzzleOrbCount;
            break;
        default:
            o->spin = (o->spin + 364) & 0xFFFF;
            o->tumble += 512;
            Orient(o, true);
            if (o->timer == 0) EffectKill(rec);
            else --o->timer;
            break;
    }
}

void PuzzleOrbKill(EffectRecord* rec) {
    PuzzleOrbUser* o = EffectUser<PuzzleOrbUser>(rec);
    for (KROBJECT** p : {&o->glow, &o->key, &o->model}) {
        if (*p && !krObjectIsDestroy(*p)) krObjectDestroy(*p);
        *p = nullptr;
    }
    if (o->ring) EffectKill(o->ring);
    o->ring = nullptr;
    // The director's slot must be emptied, or a later dismissal would write into a dead record.
    // The director may already be gone.
    if (PuzzleDirectorRecord) {
        PuzzleDirectorUser* d = EffectUser<PuzzleDirectorUser>(PuzzleDirectorRecord);
        for (EffectRecord*& s : d->orb)
            if (s == rec) s = nullptr;
    }
}

void PuzzleOrbBlast(int kind, PuzzleOrbUser* o) {
    const int x = int(o->x), y = int(o->y);
    if (kind == 0 || kind == 1) {
        // Scatters the blast by -32 to 31 pixels on each axis; the sparks of kind 1 still start at
        // the orb's centre.
        const int dx = (int(Rand16()) / 1024 - 32) * 256, dy = (int(Rand16()) / 1024 - 32) * 256;
        ExplosionSmallCreateSound(x + dx, y + dy);
        if (kind == 1)
            for (int k = 0; k < 10; ++k) Spark(o);
        return;
    }
    ExplosionLargeCreateSound(x, y);
    ExplosionRingCreate(1024, x, y, 18, 18, 512, 255, 0, 20);
    for (int k = 0; k < 10; ++k) {
        Spark(o);
        const int s = 256 + int(Rand16() * 513 / 65536);
        ParticleShardCreateTimed(s * 60 / 768, x, y, int(Rand16()), s, 2.0f);
    }
}

EffectRecord* PuzzleOrbDirectorCreate() {
    EffectRecord* r = EffectCreate();
    PuzzleDirectorRecord = r;
    PuzzleOrbCount = 0;
    if (!r) {
        PuzzleOrbCount = -1;  // no director: the boss's finish does not wait for one
        return nullptr;
    }
    r->update = PuzzleOrbDirector;
    r->draw = nullptr;
    r->kill = nullptr;
    PuzzleDirectorUser* d = EffectUser<PuzzleDirectorUser>(r);
    std::memset(d, 0, sizeof *d);
    // EASY runs states 0 to 2, the other difficulties 3 to 6; both meet in state 7.
    d->state = GameMode == GAMEMODE_EASY ? 0 : 3;
    return r;
}

int PuzzleDirectorState() { return PuzzleDirectorRecord ? int(EffectUser<PuzzleDirectorUser>(PuzzleDirectorRecord)->state) : -1; }
void PuzzleDirectorStateSet(int state) {
    if (PuzzleDirectorRecord) EffectUser<PuzzleDirectorUser>(PuzzleDirectorRecord)->state = state;
}

void PuzzleOrbDirector(EffectRecord* rec) {
    PuzzleDirectorUser* d = EffectUser<PuzzleDirectorUser>(rec);
    TekiRecord* boss = PuzzleBossRecord;
    PuzzleBoard* b = PuzzleBoardOf(boss);
    const int left = boss ? boss->hp : 0, total = b ? b->total : 0;
    const bool easy = GameMode == GAMEMODE_EASY;
    switch (d->state) {
        case 0: MakeSound(d, kEasyStart); d->timer = 40; d->state = 1; break;
        case 1: if (Waited(d)) d->state = 2; break;
        // With 3 columns total is 126, so this falls due at 63 blocks left. With 4 columns total
        // is 168, and the two steps below come at 117 and 50.
        case 2: if (left <= total * 5 / 10) { MakeSound(d, kEasyHalf); d->state = 7; } break;
        case 3: MakeSound(d, kStart); d->timer = 40; d->state = 4; break;
        case 4: if (Waited(d)) d->state = 5; break;
        case 5: if (left <= total * 7 / 10) { MakeSound(d, kSeventy); d->state = 6; } break;
        case 6: if (left <= total * 3 / 10) { MakeSound(d, kThirty); d->state = 7; } break;
        case 7: break;
        case 8: Dismiss(d, 2); d->timer = 25; d->state = 9; break;
        case 9: if (Waited(d)) { Dismiss(d, 3); d->timer = 30; d->state = 10; } break;
        case 10: if (Waited(d)) { Dismiss(d, 0); d->timer = 25; d->state = 11; } break;
        case 11:
            if (Waited(d)) {
                // On EASY slot 4 is empty, so its step and its wait are skipped and slot 1 goes at
                // once.
                if (d->orb[4]) {
                    Dismiss(d, 4);
                    d->timer = 20;
                    d->state = 12;
                } else {
                    Dismiss(d, 1);
                    d->state = 13;
                }
            }
            break;
        case 12: if (Waited(d)) { Dismiss(d, 1); d->state = 13; } break;
        case 13: if (PuzzleOrbCount == 0) { d->timer = 60; d->state = 14; } break;
        default:
            if (Waited(d)) {
                // Takes the count from 0 to -1, the same value a failed director creation leaves.
                PuzzleOrbCount -= 1;
                // The director has no kill hook, so its pointer is cleared by hand. The return
                // keeps the code below from reading the record after the kill.
                PuzzleDirectorRecord = nullptr;
                EffectKill(rec);
                return;
            }
            break;
    }
    // Late arrival: the whole line-up is on the field for the last 1800 frames of the limit; on
    // EASY the half-way orb comes at the latest 5 s into the fight, so that a board left alone
    // is not a rest of two minutes.
    if (d->state < 7 && GameBossTimer < (easy ? PUZZLE_TIME_LIMIT - 300 : 1800)) {
        // Entered only below state 7 and left in state 7, so it runs once and cannot pull a
        // send-away back. The slot tests leave out line-ups that the block count has already
        // brought in.
        int made = 0;
        if (easy) {
            if (!d->orb[0]) made += Make(d, kEasyHalf);
        } else {
            if (!d->orb[0]) made += Make(d, kSeventy);
            if (!d->orb[2]) made += Make(d, kThirty);
        }
        if (made) GameSoundPlay(PUZZLE_SOUND_ORBS);
        d->state = 7;
    }
}
