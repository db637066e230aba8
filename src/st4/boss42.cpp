// Stage 4's boss (boss42.h): one enemy record of 13 parts that keeps its own hit points (the
// record only reports hits), a 13-row phase table with one function per phase, its movement
// controller, the launch glyph, the falling orbs and the charge that heals it once. Its weapon
// slots are boss42slot.cpp. It owns its models, lights, hit-flash slot, textures, sprites, the
// orbs' records and the work block; its destroy gives them all back and tells the task
// (St4BossState = 5).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/st4/boss42.h"
#include "src/st4/st4.h"
#include "src/st4/st4eff.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace boss42 {

// The limit runs in the attack phases (the entry, the two shifts and the death stop it).
const StageFight kFight = {kTimeLimit, StageFightStates(1, 2) | StageFightStates(4, 6) | StageFightStates(8, 11), 0,
                           kBaseHp, 3, kKillScore};
// Raised when the death phase begins and lowered again in Boss42Create. Orbs and the charge test
// it every step and end themselves, so the death code needs no handle on them.
int Dead = 0;

namespace {
// Callbacks that are handed their own record (an orb's event, the charge's update and kill) reach
// the boss through this pointer. It is cleared in Destroy, so each of them tests it, and the work
// block, before use.
TekiRecord* gBoss = nullptr;

constexpr uint32_t kSoundGlyph = 0xB70B, kSoundGlyphLoop = 0xD70C, kSoundShift = 0xB60A, kSoundRain = 0xD790,
                   kSoundCharge = 0xD60E, kSoundBurst = 0xD60F, kSoundNoDamage = 0x3501;
constexpr uint32_t kVoiceStart = 0x12D01, kVoiceFans = 0x12D02, kVoiceRain = 0x12D03, kVoiceShift2 = 0x12D04,
                   kVoiceShift1 = 0x12D05;
// The resting tilt about the x axis, in units of 65536 per turn: 6370 is about 35 degrees. Mode 2
// movement adds to it, and the shift and the death set it back.
constexpr int32_t kTilt = 6370;
constexpr float kDepth = -1.53f;

Work* W(TekiRecord* e) { return static_cast<Work*>(e->work); }
int R16() { return int(krRand() & 0xFFFF); }
// Angles here run 512 to the turn, not 65536. The mask wraps larger and negative indices, and the
// cosine is the same table read a quarter turn (128 entries) ahead.
int S9(int i) { return GameSineTable[i & 511]; }
int C9(int i) { return GameSineTable[(i + 128) & 511]; }

// ---- the body ----
void Tilt(TekiRecord* e, int a) {
    if (e->model) QuatFromAxisAngle(&e->model->quat, a, 1.0f, 0.0f, 0.0f);
}
void ClipPlay(TekiRecord* e, int row, int blend, int repeats) {
    // The row is recorded even when there is no model or motion, so the sequences that compare
    // clipRow still advance the same way.
    W(e)->clipRow = row;
    if (e->model && e->model->userArg) MotionClipPlay(e->model, blend, row, repeats);
}
// A missing model or motion counts as finished; otherwise the open, hold and close sequence would
// depend on a clip that cannot play.
bool ClipDone(const TekiRecord* e) {
    const KROBJECT* m = e->model;
    return !m || !m->userArg || (static_cast<const MotionClip*>(m->userArg)->flags & MOTIONCLIP_DONE) != 0;
}
void Place(TekiRecord* e) {
    if (e->model) CoordObjectPosSet(e->model, e->part(0)->x, e->part(0)->y, kDepth);
}
void Invulnerable(TekiRecord* e, bool on) {
    if (on) e->flags |= TEKI_FLAG_INVULNERABLE;
    else e->flags &= uint16_t(~TEKI_FLAG_INVULNERABLE);
}

// ---- the movement controller ----
void Bank(TekiRecord* e, int32_t s) {
    Work* w = W(e);
    const int32_t prev = w->move.lastStep;
    int row = 0, blend = 0;
    if (s < prev) {
        if (s < 0) row = kClipBankLeft, blend = 30;
        else if (s < 256) row = kClipRest, blend = 60;
    } else if (s > prev) {
        if (s > 0) row = kClipBankRight, blend = 30;
        else if (s > -256) row = kClipRest, blend = 60;
    } else if (s == 0) {
        row = kClipRest, blend = 60;
    }
    // The comparison with the current row keeps a steady lean from restarting its clip each frame.
    if (row != 0 && row != w->clipRow) ClipPlay(e, row, blend, -1);
    w->move.lastStep = s;
}

// Modes 1..4 set the aim; returns false for the modes that place the body themselves.
bool AimStep(TekiRecord* e) {
    Work* w = W(e);
    Move& m = w->move;
    TekiPart* p = e->part(0);
    switch (m.mode) {
    case 0:
        // With the body parked, the aim is pinned to it, so the next MoveTo starts from where the
        // body really is. Returning false also skips Bank, which would otherwise replace the clip
        // a phase has started.
        w->aimX = p->x, w->aimY = p->y;
        return false;
    case 1:
        // Closes 1/left of the remaining gap each frame, an even glide: with left at 1 the whole
        // gap is taken and the aim lands exactly on the target.
        if (m.left > 0) w->aimX += (m.dx - w->aimX) / m.left, w->aimY += (m.dy - w->aimY) / m.left;
        return true;
    case 2:
        if (m.left > 0 && m.total > 0) {
            // A cosine ease. At left == total, t is half a turn, the cosine is -256 and the term
            // is -ax, the starting point; as left nears 0 the cosine nears 256 and the aim settles
            // on dx, dy.
            const int t = m.left * 32768 / m.total;
            w->aimX = m.dx + ((m.ax * (SinTableCos(t) - 256)) >> 9);
            w->aimY = m.dy + ((m.ay * (SinTableCos(t) - 256)) >> 9);
            // The extra tilt follows the sine over the same half turn: nothing at either end and
            // about 20 degrees (3640) in the middle of the move.
            Tilt(e, kTilt + SinTableSin(t) * 3640 / 256);
        }
        return true;
    case 3:
    case 4: {
        // These two modes loop: once left has counted below zero it starts over from total. Mode 3
        // traces an ellipse, mode 4 a figure of eight, since its y runs at twice the angle of its
        // x.
        if (m.left < 0) m.left = m.total;
        const int t = m.total > 0 ? m.left * 65536 / m.total : 0;
        w->aimX = m.dx + SinTableSin(t) * m.ax / 256;
        w->aimY = m.dy + (m.mode == 3 ? SinTableCos(t) : SinTableSin(2 * t)) * m.ay / 256;
        return true;
    }
    case 5:
        if (m.left > 0) {
            // Moves the body itself and drags the aim along, so the shake that follows centres on
            // the sunken position. 256 units make one pixel.
            p->y += 2048;
            w->aimX = p->x, w->aimY = p->y;
            Place(e);
            --m.left;
        }
        return false;
    default:
        // The offset is taken from the fixed centre in dx, dy and not from the last position, so
        // the shake cannot drift.
        p->x = m.dx + krRandRange(-m.ax, m.ax);
        p->y = m.dy + krRandRange(-m.ay, m.ay);
        w->aimX = p->x, w->aimY = p->y;
        Place(e);
        return false;
    }
}

// The body trails the aim instead of sitting on it, which softens starts and stops. Modes that
// have already placed the body leave at the first test and keep both their position and their
// clip.
void MoveStep(TekiRecord* e) {
    Work* w = W(e);
    if (!AimStep(e)) return;
    Move& m = w->move;
    TekiPart* p = e->part(0);
    // The lag shrinks as the move ends: divisor 8 down to left = 24, 2 at left = 4, and 1 at left
    // = 3, where the body catches the aim. From left = 0 on it is below 1, so the guard avoids a
    // division by zero and the step stays 0.
    const int32_t divisor = m.left > 24 ? 8 : (m.left + 2) / 3;
    int32_t step = 0;
    if (divisor >= 1) {
        step = (w->aimX - p->x) / divisor;
        p->x += step;
        p->y += (w->aimY - p->y) / divisor;
    }
    --m.left;
    Place(e);
    Bank(e, step);
}

// Starts an eased move from the current aim. The duration is one frame per pixel of distance, so a
// 90 px move takes 90 frames and a move under one pixel has a length of 0 and counts as arrived.
void MoveTo(Work* w, int32_t x, int32_t y) {
    Move& m = w->move;
    m.dx = x, m.dy = y;
    m.ax = x - w->aimX, m.ay = y - w->aimY;
    m.mode = 2;
    m.left = m.total = int32_t(std::hypot(double(m.ax), double(m.ay)) / 256.0);
}

void MoveRandom(Work* w, int range, int32_t x0, int32_t y0, int yrange) {
    // The two draws are separate initialisers so that their order is fixed; inside one call's
    // argument list the order would be unspecified and the random sequence could differ.
    const int r1 = R16(), r2 = R16();
    // Gives range/4 up to just under range/2 pixels: for 180 that is 45 to 89. The next line
    // applies it on the side opposite the aim's sign, so with x0 at 0 the boss keeps crossing the
    // centre.
    const int a = range / 4 + range / 4 * r1 / 65536;
    const int32_t x = w->aimX <= 0 ? x0 + 256 * a : x0 - 256 * a;
    // Using 2h + 1 steps makes both ends reachable: a yrange of 100 gives whole pixels from -50 to
    // 50.
    const int h = yrange / 2;
    MoveTo(w, x, y0 + 256 * (-h + (2 * h + 1) * r2 / 65536));
}

// Mode 5: the body sinks 8 px a frame for the frames; mode 6: it shakes 2 px about the aim.
void Sink(Work* w, int frames) {
    w->move.mode = 5;
    w->move.left = w->move.total = frames;
}
void Jitter(Work* w) {
    w->move.mode = 6;
    w->move.dx = w->aimX, w->move.dy = w->aimY;
    w->move.ax = w->move.ay = 512;
}

// ---- the glyph ----
void GlyphStep(Work* w) {
    KRSPRITE* g = w->glyph;
    if (w->glyphState < 0 || !g) return;
    switch (w->glyphState) {
    case 0:
        g->flags |= KRSP_DISP;
        g->scaleX = g->scaleY = 0.01f;
        w->glyphState = 1;
        w->glyphCount = 0;
        break;
    case 1:
        w->glyphSpin += 728;
        // Growth stops at count 29, scale 1.45, and holds there for as long as the state lasts,
        // which phase 10's row needs. The shrink begins at 1.5, so the change is barely visible.
        if (w->glyphCount < 30) g->scaleX = g->scaleY = float(w->glyphCount) * 0.05f;
        break;
    default:
        w->glyphSpin += 728;
        g->scaleX = g->scaleY = float(15 - w->glyphCount) * 0.1f;
        if (w->glyphCount >= 15) {
            g->flags &= ~KRSP_DISP;
            w->glyphState = -1;
        }
        break;
    }
    JikiSpritePlace(g, LaunchX(w), LaunchY(w), -1.51f);
    g->angleOffset = w->glyphSpin;
    ++w->glyphCount;
}
void GlyphSet(Work* w, int state) {
    w->glyphState = state;
    w->glyphCount = 0;
    if (state < 0 && w->glyph) w->glyph->flags &= ~KRSP_DISP;
}

// ---- the orbs ----
void OrbEvent(TekiRecord* orb, int code) {
    if (code != TEKI_MSG_DESTROY || !gBoss || !gBoss->work) return;
    for (Orb& o : W(gBoss)->orb)
        if (o.record == orb) o.record = nullptr;
}

// Puts an orb back to idle without freeing it: the record stays allocated with no flags and the
// model is only hidden, ready for the next launch.
void OrbEnd(Orb& o) {
    if (o.record) o.record->flags = 0;
    // The dome is an effect that may have ended by itself, so it is checked to be live, and still
    // a dome, before it is killed.
    if (St4EffLive<St4Eff02User>(o.dome, St4Eff02Draw)) EffectKill(o.dome);
    o.dome = nullptr;
    if (o.model) krObjectVisibleSet(o.model, 0);
    o.state = -1;
}

// Starts the first idle orb at a random column from -200 to 200 px, with y at 500 px. If all are
// in flight nothing is launched.
void OrbLaunch(Work* w) {
    for (Orb& o : w->orb) {
        if (o.state >= 0) continue;
        o.x = 256 * (R16() * 401 / 65536 - 200);
        o.y = 128000;
        o.count = 0;
        if (o.model) krObjectVisibleSet(o.model, 1);
        if (o.record) o.record->flags = TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE | TEKI_FLAG_INVULNERABLE;
        o.dome = St4Eff02Create(0.02f, 0.0f, 0.012f, w->texture[kTexOrb]);
        o.state = 1;
        return;
    }
}

void OrbStep(Orb& o) {
    if (Dead) {
        if (o.state >= 0) OrbEnd(o);
        return;
    }
    if (o.state < 0) return;
    // At 4 px a frame, 300 frames carry y from 500 px to -700 px, after which the orb goes back to
    // idle.
    if (o.count >= 300) {
        OrbEnd(o);
        return;
    }
    if (o.model) {
        CoordObjectPosSet(o.model, o.x, o.y, -1.55f);
        QuatFromAxisAngle(&o.model->quat, 91 * o.count, 0.0f, 1.0f, 0.0f);
    }
    if (St4Eff02User* d = St4EffLive<St4Eff02User>(o.dome, St4Eff02Draw)) {
        CoordVectorSet(d->pos, o.x, o.y - 7680, -1.55f);
        d->angle[0] = 0x4000, d->angle[1] = 0, d->angle[2] = 364 * o.count;
    }
    o.y -= 1024;
    // The touch centre lies 30 px ahead of the model along its path, as the dome does. It is set
    // after the step, so it already holds the position that will be drawn on the next frame.
    if (o.record) o.record->part(0)->x = o.x, o.record->part(0)->y = o.y - 7680;
    ++o.count;
}

void OrbsInit(Work* w) {
    for (Orb& o : w->orb) {
        // The work block starts zeroed, and a state of 0 would count as in flight, so the idle
        // value has to be written here.
        o.state = -1;
        o.record = TekiAlloc(1);
        if (o.record) {
            o.record->id = TekiIdLargeNext();
            o.record->flags = 0;
            o.record->event = OrbEvent;
            o.record->update = nullptr;
            o.record->draw = TekiDrawNone;
            o.record->part(0)->radius = 100;
            o.record->part(0)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        }
        o.model = CoordModelCreate(kOrbModel, -1.54f);
        if (o.model) {
            o.model->scale[0] = o.model->scale[1] = o.model->scale[2] = 0.001f;
            // Lights 1 and 2 come from ModelInit, which therefore has to run before this.
            krModelLightSet(0, o.model, w->light[1]);
            krModelLightSet(1, o.model, w->light[2]);
            krObjectVisibleSet(o.model, 0);
        }
    }
}

void OrbsFree(Work* w) {
    for (Orb& o : w->orb) {
        if (o.record) {
            // The event is detached first, so the record's later destruction does not call back
            // into a boss that is being released. An id of 0 then leaves the freeing to the enemy
            // pass.
            o.record->event = nullptr;
            o.record->id = 0;
        }
        o.record = nullptr;
        if (o.model) krObjectDestroy(o.model);
        o.model = nullptr;
        if (St4EffLive<St4Eff02User>(o.dome, St4Eff02Draw)) EffectKill(o.dome);
        o.dome = nullptr;
    }
}

// ---- the charge ----
struct ChargeUser {
    int32_t step, count;
    int32_t x, y, radius, angle;
    EffectRecord* ring[9];
    EffectRecord* centre;
};
constexpr int kRings = 9;

EffectRecord* Disc(int32_t x, int32_t y, int32_t size) {
    EffectRecord* r = St4Eff01Create(x, y, size);
    St4Eff01Colour(r, 255, 255, 192);
    if (r) EffectUser<St4Eff01User>(r)->inner = 0;
    return r;
}
St4Eff01User* DiscOf(EffectRecord* r) { return St4EffLive<St4Eff01User>(r, St4Eff01Draw); }

// The kill callback takes the discs down with the charge. The boss's pointer is cleared only if it
// still names this record.
void ChargeKill(EffectRecord* r) {
    ChargeUser* u = EffectUser<ChargeUser>(r);
    for (EffectRecord*& d : u->ring) {
        if (DiscOf(d)) EffectKill(d);
        d = nullptr;
    }
    if (DiscOf(u->centre)) EffectKill(u->centre);
    u->centre = nullptr;
    if (gBoss && gBoss->work && W(gBoss)->charge == r) W(gBoss)->charge = nullptr;
}

void ChargeCircle(ChargeUser* u) {
    for (int i = 0; i < kRings; ++i)
        if (St4Eff01User* d = DiscOf(u->ring[i])) {
            // Multiplying before dividing spreads the rounding: nine rings stand about 40 degrees
            // apart and no error builds up towards the last one.
            const int a = u->angle + i * 65536 / kRings;
            St4Eff01Move(u->ring[i], u->x + u->radius * SinTableCos(a) / 256, u->y + u->radius * SinTableSin(a) / 256);
            d->inner = 0;
        }
}

void ChargeNext(ChargeUser* u) {
    ++u->step;
    u->count = 0;
}

// The rings' last circle shrinking onto the point, then the burst of sparks and the centre ring.
bool ChargeClose(ChargeUser* u, int c) {
    if (c < 50) {
        // The radius follows a quarter sine from 140 px at c = 0 towards 0 at c = 50, while the
        // circle turns 3 degrees a frame.
        u->radius = SinTableSin((50 - c) * 16384 / 50) * 35840 / 256;
        u->angle += 546;
        ChargeCircle(u);
        return false;
    }
    for (int j = 0; j < 32; ++j) {
        const int r1 = R16(), r2 = R16();
        const int speed = 256 + r1 * 513 / 65536;
        // Each spark gets its own 1/32 of the turn (2048 units) plus a random 0 to 1455. The
        // random part is smaller than the sector, so the burst is irregular but leaves no large
        // gap.
        ParticleSparkCreate(u->x, u->y, (2048 * j + r2 * 1456 / 65536) & 0xFFFF, speed, speed * 80 / 512, 3.0f,
                            0xFFFFFF80u, 0xFFFFFFFFu, 1);
    }
    u->centre = Disc(u->x, u->y, 0);
    GameSoundPlay(kSoundBurst);
    return true;
}

// The flash over the body while the rings and the centre fade and the centre grows.
bool ChargeFlash(Work* w, ChargeUser* u, int c) {
    if (c >= 40) return true;
    // Falls from 255 along a quarter sine, quickly at first: about 75 by c = 20. The same value
    // drives the discs' alpha and the light over the body, which starts near 21 times white and
    // ends close to 1.
    const int b = 255 - SinTableSin(c * 16384 / 40) * 255 / 256;
    const float k = float(b) * 0.078125f + 1.0f;
    if (w->bodyFlash) krLightColorRGBSet(w->bodyFlash, k, k, k);
    for (EffectRecord* d : u->ring)
        if (St4Eff01User* v = DiscOf(d)) v->alpha = b;
    if (St4Eff01User* v = DiscOf(u->centre)) v->alpha = b, v->outer = 768 * c;
    return false;
}

// Steps through glow, ring creation, gathering, closing and flash. Together they take about 196
// updates, so the show is over just before phase 11 starts refilling the hit points at its frame
// 200. It ends early if the boss dies or is gone.
void ChargeUpdate(EffectRecord* r) {
    ChargeUser* u = EffectUser<ChargeUser>(r);
    if (!gBoss || !gBoss->work || Dead) {
        EffectKill(r);
        return;
    }
    Work* w = W(gBoss);
    Slot& s = w->slot[7];
    // The count is read and advanced before the switch, so ChargeNext's reset survives and the
    // next step begins at c = 0.
    const int c = u->count++;
    switch (u->step) {
    case 0:
        if (c < 30) {
            s.glow = c * 90 / 30;
            return;
        }
        GameSoundPlay(kSoundCharge);
        SlotFade(s);
        ChargeNext(u);
        break;
    case 1:
        u->x = s.tx, u->y = s.ty;
        for (EffectRecord*& d : u->ring) d = Disc(u->x, u->y, 3072);
        ChargeNext(u);
        break;
    case 2:
        if (c >= 70) {
            ChargeNext(u);
            break;
        }
        // Takes 1/(70 - c) of the remaining gap, so at c = 69 the divisor is 1 and the ring centre
        // lands on the boss's aim even if that has moved meanwhile.
        u->x += (w->aimX - u->x) / (70 - c), u->y += (w->aimY - u->y) / (70 - c);
        u->radius = SinTableSin(c * 16384 / 70) * 35840 / 256;
        u->angle += 546;
        ChargeCircle(u);
        break;
    case 3:
        if (ChargeClose(u, c)) ChargeNext(u);
        break;
    case 4:
        if (ChargeFlash(w, u, c)) ChargeNext(u);
        break;
    default:
        EffectKill(r);
        break;
    }
}

void ChargeCreate(Work* w) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    // The clear also nulls the disc pointers, which ChargeKill examines even if the charge ends
    // before any disc exists.
    std::memset(r->user, 0, sizeof r->user);
    r->update = ChargeUpdate;
    r->draw = nullptr;
    r->kill = ChargeKill;
    w->charge = r;
}

// ---- the phases ----
void PhaseSet(TekiRecord* e, int phase) {
    Work* w = W(e);
    w->phase = phase;
    w->step = 0;
    w->count = 0;
    SlotsClear(w);
}
void StepNext(Work* w) {
    ++w->step;
    w->count = 0;
}

// The move in: to the home point, then hold. True once arrived (the step advanced).
bool MoveIn(Work* w, int a) {
    if (w->step == 0) {
        MoveTo(w, 0, kHomeY);
        StepNext(w);
        return false;
    }
    // Requiring a > 0 gives a zero-length move one frame of its own before it counts as arrived.
    if (a > 0 && w->move.left <= 0) {
        w->move.mode = 0;
        StepNext(w);
        return true;
    }
    return false;
}

using Deploy = void (*)(TekiRecord*);
// The weapon-open sequence, frame k from 0: true at k = 221.
bool WeaponOpen(TekiRecord* e, int k, Deploy deploy) {
    Work* w = W(e);
    if (w->clipRow == kClipOpen && ClipDone(e)) ClipPlay(e, kClipHold, 4, -1);
    if (k == 0) {
        // Parking the body keeps Bank from overriding the open clip, and holds the aim still for
        // deploy functions that place slots relative to it.
        w->move.mode = 0;
        if (w->clipRow != kClipOpen) ClipPlay(e, kClipOpen, 16, 0);
    } else if (k == 100) {
        GlyphSet(w, 0);
        GameSoundPlay(kSoundGlyph);
    } else if (k == 130) {
        GlyphSet(w, 2);
        SoundStop(kSoundGlyphLoop);
        deploy(e);
    } else if (k == 160) {
        if (ClipDone(e) && w->clipRow != kClipClose) ClipPlay(e, kClipClose, 4, 0);
    } else if (k == 221) {
        ClipPlay(e, kClipRest, 30, -1);
        return true;
    }
    return false;
}

struct SlotRow {
    int32_t tx, ty, bowX, bowY;
};
void DeployRows(TekiRecord* e, int type, const SlotRow* rows, int first, int end) {
    for (int n = first; n < end; ++n) {
        // The index n is the slot number while the rows count from 0, so a caller passes a pointer
        // to the row that belongs to the slot named by first.
        const SlotRow& r = rows[n - first];
        SlotCreate(e, kRowDeploy, type, r.tx, r.ty, r.bowX, r.bowY, n);
    }
}

// The shape the attack phases share: move in (steps 0, 1), open (2), install the row on the
// frame after (3), then the attack (4) until it reports done.
template <int Row, int First, int End>
void AttackPhase(TekiRecord* e, Deploy deploy, bool (*attack)(TekiRecord*, int), int next) {
    Work* w = W(e);
    // Read and advanced before the switch, so a reset by StepNext or PhaseSet is not undone and
    // the next step sees a = 0.
    const int a = w->count++;
    switch (w->step) {
    case 0:
    case 1: MoveIn(w, a); break;
    case 2:
        if (WeaponOpen(e, a, deploy)) StepNext(w);
        break;
    case 3:
        // The slots have been running their deploy row since frame 130 of the opening; here they
        // are switched to the attack row. An empty range, as phase 11 passes, switches none of
        // them.
        SlotsInstall(w, First, End, Row);
        StepNext(w);
        break;
    default:
        if (attack(e, a)) PhaseSet(e, next);
        break;
    }
}

bool Wander(TekiRecord* e, int a, int first, int end, int yrange) {
    Work* w = W(e);
    if (a >= kAttackFrames || !SlotsAlive(w, first, end)) return true;
    // A new move starts as soon as the last has run out, so the boss drifts for the whole attack.
    // The next phase's MoveIn brings it home again.
    if (w->move.left <= 0) MoveRandom(w, 180, 0, kHomeY, yrange);
    return false;
}

void Phase1(TekiRecord* e) {
    static constexpr SlotRow kRows[4] = {{-48640, 23040, 1024, -1024}, {48640, 23040, -1024, 1024},
                                         {-40960, 56320, 1024, 1024},  {40960, 56320, -1024, -1024}};
    AttackPhase<kRowArm1, 0, 4>(
        e, [](TekiRecord* r) { DeployRows(r, 1, kRows, 0, 4); },
        [](TekiRecord* r, int a) { return Wander(r, a, 0, 4, 100); }, 2);
}

void Phase2(TekiRecord* e) {
    AttackPhase<kRowOrbit2, 0, 3>(
        e,
        [](TekiRecord* r) {
            Work* w = W(r);
            // In 512ths of a turn: steps of 170, 170 and 172, as near to even thirds as whole
            // numbers allow.
            static constexpr int kAngles[3] = {42, 212, 382};
            for (int n = 0; n < 3; ++n)
                SlotCreate(r, kRowDeploy, 2, w->aimX + 100 * C9(kAngles[n]), w->aimY + 100 * S9(kAngles[n]), 1024, 1024, n);
        },
        // The orbiting slots cannot be shot down: the phase runs its whole time.
        [](TekiRecord* r, int a) { return Wander(r, a, 0, 0, 60); }, 1);
}

void Phase4(TekiRecord* e) {
    Work* w = W(e);
    // If shield slots from an earlier cycle still live, the whole opening is skipped and phase 5
    // follows.
    if (w->step == 0 && SlotsAlive(w, 6, 12)) {
        PhaseSet(e, 5);
        return;
    }
    AttackPhase<kRowShield, 6, 12>(
        e,
        [](TekiRecord* r) {
            static constexpr SlotRow kRows[6] = {{10240, 5120, -1024, -1024},  {-51200, 5120, 1024, 1024},
                                                 {30720, 5120, -1024, -1024},  {-10240, 5120, 1024, 1024},
                                                 {-30720, 5120, 1024, 1024},   {51200, 5120, -1024, -1024}};
            Work* v = W(r);
            // Only empty slots are filled. Rows are picked by n - 6, so each slot keeps its own
            // place.
            for (int n = 6; n < 12; ++n)
                if (v->slot[n].flags == 0) DeployRows(r, 3, kRows + (n - 6), n, n + 1);
        },
        [](TekiRecord*, int a) { return a >= 10; }, 5);
}

void Phase5(TekiRecord* e) {
    Work* w = W(e);
    if (w->step == 2 && w->count == 0) GameSoundPlay(kVoiceFans);
    static constexpr SlotRow kRows[4] = {{-25600, 48640, 1024, 1024}, {25600, 48640, -1024, -1024},
                                         {-48640, 53760, 1024, 1024}, {48640, 53760, -1024, -1024}};
    AttackPhase<kRowArm4, 0, 4>(
        e, [](TekiRecord* r) { DeployRows(r, 4, kRows, 0, 4); },
        [](TekiRecord* r, int a) {
            Work* v = W(r);
            if (a >= kAttackFrames || !SlotsAlive(v, 0, 4)) return true;
            BodyFans(v);
            return false;
        },
        6);
}

void Phase6(TekiRecord* e) {
    static constexpr SlotRow kRows[2] = {{-29300, 34160, -1024, -1024}, {29300, 34160, 1024, 1024}};
    AttackPhase<kRowSwing7, 0, 2>(
        e, [](TekiRecord* r) { DeployRows(r, 7, kRows, 0, 2); },
        [](TekiRecord* r, int a) { return a >= kAttackFrames || !SlotsAlive(W(r), 0, 2); }, 4);
}

// Serves both shifts, 3 and 7: it breaks the slots, clears the bullets, sinks the body 24 px and
// shakes it, and then moves to the phase after its own, 4 or 8.
void Shift(TekiRecord* e) {
    Work* w = W(e);
    const int a = w->count++;
    switch (w->step) {
    case 0: {
        // A hit can arrive in the middle of a move, when the ease has added tilt, so the resting
        // tilt is restored here.
        Tilt(e, kTilt);
        SlotsBreak(w);
        Invulnerable(e, true);
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        PadVibrate(30);
        GameSoundPlay(kSoundShift);
        EffectWhiteFlashCreate(8);
        float pos[4], orient[4] = {0, 0, 0, 1};
        CoordVectorSet(pos, e->part(0)->x, e->part(0)->y, kDepth);
        EffectShockRingCreate(pos, orient, 30, 40, 0.0002f, 0, 30, 0.0032f);
        EffectPointBurstCreate(256, pos, 0, 0.0005f, 70, 90);
        ClipPlay(e, kClipHurt, 0, 0);
        GlyphSet(w, -1);
        Sink(w, 3);
        StepNext(w);
        break;
    }
    case 1:
        if (a >= 3) StepNext(w);
        break;
    case 2:
        if (a == 0) Jitter(w);
        if (a >= 40) {
            w->move.mode = 0;
            ClipPlay(e, kClipRest, 0, -1);
            StepNext(w);
        }
        break;
    default:
        if (a >= 10) {
            Invulnerable(e, false);
            PhaseSet(e, w->phase + 1);
        }
        break;
    }
}

void Phase8(TekiRecord* e) {
    Work* w = W(e);
    // Set from here on and lowered only at death, so body damage stays halved through phases 8 to
    // 11 and the heat does not decay.
    w->guard = 1;
    if (w->step == 0 && (w->slot[6].flags & kSlotActive)) {
        PhaseSet(e, 9);
        return;
    }
    AttackPhase<kRowGuard, 6, 7>(
        e, [](TekiRecord* r) { SlotCreate(r, kRowDeploy, 6, 0, W(r)->aimY - 25600, -2560, 0, 6); },
        [](TekiRecord* r, int) {
            Work* v = W(r);
            // The heat reaches 1 after about 20 frames, which ends the phase. Update turns it into
            // a warmer main light, up to 1.27 in red and green against 0.77 in blue.
            v->heat = std::min(1.0f, v->heat + 0.05f);
            return v->heat >= 1.0f;
        },
        9);
}

void Phase9(TekiRecord* e) {
    Work* w = W(e);
    // The voice belongs to the first time round only; chargeMark leaves -1 when phase 10 first
    // ends.
    if (w->step == 2 && w->count == 0 && w->chargeMark == -1) GameSoundPlay(kVoiceRain);
    AttackPhase<kRowFlash, 8, 9>(
        e, [](TekiRecord* r) { SlotCreate(r, kRowDeploy, 5, 0, 10240, 1024, 1024, 8); },
        [](TekiRecord* r, int a) {
            Work* v = W(r);
            if (a == 90) GameSoundPlay(kSoundRain);
            if (a >= 181 && a < 681) {
                const int c = a - 181;
                if (c % 2 == 0) {
                    const int r1 = R16(), r2 = R16();
                    // Four lanes of 120 px are used in turn, with a random place inside the lane,
                    // so 250 shots spread evenly over -240 to 239 px instead of clustering.
                    const int32_t x = 256 * (r1 * 120 / 65536 + 120 * ((c / 2) & 3) - 240);
                    BulletSpawnTable[10](x, 81920, 10, 691 + r2 * 129 / 65536, 49140);
                }
                // Launches fall at c = 0, 128, 256 and 384. An orb lasts 300 frames, so up to
                // three are in flight at once.
                if (c % 128 == 0) OrbLaunch(v);
            }
            if (a < 921) return false;
            EffectSoundFadeOut(120, kSoundRain);
            return true;
        },
        10);
}

// The phase-10 rows {x, drag flag}; every row at y 53760 with no bow.
constexpr int32_t kSeqA[4][2] = {{-10240, 1}, {51200, 1}, {-51200, 1}, {10240, 1}};
constexpr int32_t kSeqB[4][2] = {{-51200, 0}, {10240, 0}, {30720, 0}, {-30720, 0}};
// Each line is a permutation of the same six columns (40, 120 and 200 px to either side), so no
// two slots of a pass share one.
constexpr int32_t kSeqC[4][6][2] = {
    {{10240, 0}, {-30720, 1}, {51200, 0}, {-10240, 1}, {30720, 1}, {-51200, 1}},
    {{-51200, 1}, {10240, 0}, {51200, 0}, {-30720, 0}, {30720, 1}, {-10240, 1}},
    {{30720, 0}, {-10240, 1}, {51200, 0}, {10240, 1}, {-51200, 1}, {-30720, 1}},
    {{51200, 0}, {-30720, 1}, {10240, 0}, {-51200, 0}, {-10240, 0}, {30720, 1}},
};

void SequencePick(Work* w) {
    // The first two passes are fixed and later ones are drawn from the four orders of kSeqC. The
    // row count must match the chosen table, because RowPass uses it as the bound on its index.
    if (w->pass == 0) w->sequence = kSeqA, w->sequenceRows = 4;
    else if (w->pass == 1) w->sequence = kSeqB, w->sequenceRows = 4;
    else w->sequence = kSeqC[(krRand() >> 14) & 3], w->sequenceRows = 6;
}

// One pass of phase 10 from step 2: true when its last 201 frames are over.
bool RowPass(TekiRecord* e, int a) {
    Work* w = W(e);
    switch (w->step) {
    case 2:
        if (a == 0) {
            SequencePick(w);
            ClipPlay(e, kClipOpen, 16, 0);
        }
        if (a >= 100) {
            GlyphSet(w, 0);
            GameSoundPlay(kSoundGlyph);
            StepNext(w);
        }
        return false;
    case 3:
        if (w->clipRow == kClipOpen && ClipDone(e)) ClipPlay(e, kClipHold, 4, -1);
        // One slot every 32 frames: n is 0 at a = 0, 1 at a = 32 and so on. With four rows the
        // glyph closes at a = 128, with six at a = 192.
        if (a % 32 != 0) return false;
        if (a / 32 < w->sequenceRows) {
            const int n = a / 32;
            SlotCreate(e, kRowRow, 8, w->sequence[n][0], 53760, 0, 0, n);
            w->slot[n].rowFlag = w->sequence[n][1];
            return false;
        }
        ClipPlay(e, kClipRest, 30, -1);
        GlyphSet(w, 2);
        SoundStop(kSoundGlyphLoop);
        StepNext(w);
        return false;
    default:
        return a >= 201;
    }
}

void Phase10(TekiRecord* e) {
    Work* w = W(e);
    const int a = w->count++;
    if (w->step == 0) {
        MoveTo(w, 0, 19200);
        w->pass = 0;
        StepNext(w);
    } else if (w->step == 1) {
        if (a > 0 && w->move.left <= 0) {
            w->move.mode = 0;
            StepNext(w);
        }
    } else if (RowPass(e, a)) {
        if (++w->pass < 3) {
            // A further pass goes back to step 2 and not to 0, so the boss stays where it is and
            // pass is not reset.
            w->step = 2;
            w->count = 0;
        } else if (w->chargeMark == -1) {
            // The mark lets the charge happen once: the first time phase 10 ends it leads to phase
            // 11, afterwards straight back to phase 8.
            w->chargeMark = 10;
            PhaseSet(e, 11);
        } else {
            PhaseSet(e, 8);
        }
    }
}

void Phase11(TekiRecord* e) {
    Work* w = W(e);
    // Damage is blocked from the first frame until the refill is done, so no hit can interfere
    // with the count-up below.
    if (w->step == 0 && w->count == 0) Invulnerable(e, true);
    AttackPhase<kRowUnused, 7, 7>(
        e, [](TekiRecord* r) { SlotCreate(r, kRowDeploy, 9, 0, W(r)->aimY - 28160, -1024, 1024, 7); },
        [](TekiRecord* r, int a) {
            Work* v = W(r);
            if (a == 0) ChargeCreate(v);
            if (a < 200) return false;
            const int c = a - 200;
            if (c < 30) {
                // Spreads the refill over 30 frames and ends one point under the s0 line. From 400
                // with s0 = 1000 the first frame adds 599 / 30 = 19, and the last, with divisor 1,
                // lands on 999.
                v->hp += (v->s0 - v->hp - 1) / (30 - c);
                HudBossGaugeValue = v->hp;
                return false;
            }
            Invulnerable(r, false);
            return true;
        },
        8);
}

// Reached from a kill or from the time running out. It sinks and shakes the body, waits for the
// items, blows the model up and finally gives up the record.
void Death(TekiRecord* e) {
    Work* w = W(e);
    const int a = w->count++;
    switch (w->step) {
    case 0: {
        Tilt(e, kTilt);
        Dead = 1;
        w->blastDone = 0;
        SoundStop(kSoundRain);
        e->part(0)->flags = 0;
        HudBossGaugeFree();
        GameBossEnd();  // idempotent: a kill has ended the fight already
        if (w->entry && EffectIsActive(w->entry) && !w->entryDone) EffectKill(w->entry);
        w->entry = nullptr;
        float p[4] = {float(w->aimX), float(w->aimY), kDepth, 1.0f};
        EffectFlashBurstCreate(p);
        SlotsBreak(w);
        GlyphSet(w, -1);
        ClipPlay(e, kClipHurt, 6, 0);
        Sink(w, 3);
        w->guard = 0;
        w->ended = 1;
        StepNext(w);
        break;
    }
    case 1:
        // By now the three sinking frames are over, so the shake centres on the final position.
        if (a == 4) Jitter(w);
        // The end waits until no item is active, so the drops are dealt with before the boss state
        // changes.
        if (a >= 99 && ItemActiveCount() == 0) {
            St4BossState = 1;
            StepNext(w);
        }
        break;
    case 2:
        GameSoundPlay((krRand() & 1) ? 0x12D07 : 0x12D06);
        ClipPlay(e, kClipLeave, 16, -1);
        // If there is no model or the blast cannot be created, the flag is set by hand; nothing
        // else would set it and step 3 would wait for ever.
        if (!e->model || !EffectModelBlastCreate(e->model, &w->blastDone)) w->blastDone = 1;
        StepNext(w);
        break;
    case 3:
        if (w->blastDone) {
            if (e->model) krObjectVisibleSet(e->model, 0);
            w->move.mode = 0;
            StepNext(w);
        }
        break;
    default:
        if (a >= 149) e->id = 0;  // the enemy pass frees the record
        break;
    }
}

void Entry(TekiRecord* e) {
    Work* w = W(e);
    const int a = w->count++;
    switch (w->step) {
    case 0:
        if (w->entryDone) {
            w->entry = nullptr;
            StepNext(w);
        }
        break;
    case 1:
        if (a >= 30) {
            Invulnerable(e, true);
            St4BossState = 1;
            StepNext(w);
        }
        break;
    default:
        // The boss sets the state to 1 and waits here until something outside changes it. The
        // touch and hit flags come only after that, so the body cannot collide before the fight
        // starts.
        if (St4BossState == 1) break;
        GameSoundPlay(kVoiceStart);
        e->flags |= TEKI_FLAG_TOUCH | TEKI_FLAG_HITTABLE;
        e->part(0)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        Invulnerable(e, false);
        w->phase = 1, w->step = 0, w->count = 0;
        break;
    }
}

using PhaseFn = void (*)(TekiRecord*);
// Indexed by phase. Phases 1 and 2 alternate, 4 to 6 and 8 to 10 run in cycles, and 11 is entered
// once from 10. Hits lead into the shifts 3 and 7, and a kill or the time limit leads to 12.
constexpr PhaseFn kPhaseTable[kPhases] = {Entry,  Phase1, Phase2, Shift,  Phase4,  Phase5, Phase6,
                                          Shift,  Phase8, Phase9, Phase10, Phase11, Death};

// The order matters: the time check comes before the table so that Death starts in the same frame,
// and movement comes before slots, glyph and phase so that they work with this frame's position.
void Update(TekiRecord* e) {
    Work* w = W(e);
    if (!w) return;
    if (GameBossTimeUp() && w->phase >= 1 && w->phase <= 11) PhaseSet(e, 12);
    MoveStep(e);
    SlotsStep(e);
    GlyphStep(w);
    SparklesStep(w);
    for (Orb& o : w->orb) OrbStep(o);
    kPhaseTable[w->phase](e);
    CounterFireStep(e->part(0)->x, 0, e->part(0)->y);
    if (w->light[0]) krLightColorRGBSet(w->light[0], w->heat / 2 + 0.77f, w->heat / 2 + 0.77f, 0.77f);
    if (!w->guard && w->heat > 0.0f) w->heat = std::max(0.0f, w->heat - 0.01f);
    StageFightTimerSet(kFight, w->phase);
}

// ---- hits ----
void Hit(TekiRecord* e) {
    Work* w = W(e);
    TekiPart* part = HitContext.part;
    if (!w) return;
    if (e->flags & TEKI_FLAG_INVULNERABLE) {
        GameSoundPlay(kSoundNoDamage);
        return;
    }
    const int32_t damage = TekiLastDamage;
    // A part's kind is its slot number plus one, and 0 for the body, so slot hits go to SlotHit
    // and cost the boss nothing here.
    if (part && part != e->part(0) && part->kind > 0) {
        SlotHit(e, int(part->kind) - 1, damage);
        return;
    }
    HitFlashLightHit(w->bodyFlash);
    // The guard halves damage and rounds up: 5 becomes 3 and 1 stays 1, so a weak hit still
    // counts.
    w->hp -= w->guard ? (damage + 1) / 2 : damage;
    TekiHitScoreAdd();
    const TekiPart* p0 = e->part(0);
    // Tested before the shift lines, so a hit that empties the boss in an early phase kills it
    // outright. Score and large drop are given only if the time had not run out.
    if (w->hp <= 0 && w->phase < 12) {
        if (!GameBossTimeUp()) {
            TekiKillScore(w->aimX, w->aimY, kKillScore, true);
            ItemDropEnemyKillLargeHoming(p0->x, p0->y);
            GameBossEnd();
        }
        PhaseSet(e, 12);
        StageFightTimerSet(kFight, w->phase);  // the kill stops the limit in this frame
    } else if ((w->hp <= w->s0 && w->phase < 7) || (w->hp <= w->s0 + w->s1 && w->phase < 3)) {
        // A hit that crosses both lines from the first segment lands on the second.
        const bool second = w->hp <= w->s0;
        // Set at once and not left to Shift, so further hits before the next update are already
        // refused.
        Invulnerable(e, true);
        // The excess damage is dropped and the hit points stop on the line. With 1000 in total the
        // lines are 670 and 340: a hit from 700 to 300 in phase 1 leaves 340 and goes to phase 7,
        // skipping the middle segment.
        w->hp = second ? w->s0 : w->s0 + w->s1;
        GameSoundPlay(second ? kVoiceShift2 : kVoiceShift1);
        PhaseSet(e, second ? 7 : 3);
        ItemDropEnemyKill(p0->x, p0->y);
        TekiKillPopup(p0->x, p0->y);
    }
    CounterArm(0);
    HudBossGaugeValue = std::max(w->hp, 0);
}

// ---- creation and release ----
void ModelInit(TekiRecord* e, Work* w) {
    KROBJECT* m = CoordModelCreate(kBodyModel, kDepth);
    e->model = m;
    w->bodyFlash = HitFlashLightCreate(&w->bodyFlashSlot);
    w->light[0] = CoordLightCreate(0.77f, 0.77f, 0.77f, 0.1f, -2.0f, -0.91f, -2.21f);
    w->light[1] = CoordLightCreate(1.0f, 0.6f, 0.0f, 0.1f, 5.0f, 5.0f, -5.3f);
    w->light[2] = CoordLightCreate(1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    // The lights are made before this return because the orbs use two of them whether or not the
    // body has a model.
    if (!m) return;
    krObjectGroupSet(m, COORD_FIELD_GROUP);
    if (krMotionLoadByID(kBodyMotion, m)) {
        MotionClipAttach(m, kClips);
        MotionClipPlay(m, 0, kClipRest, -1);
    }
    krObjectFogSet(m, 1);
    krObjectVisibleSet(m, 0);
    m->scale[0] = m->scale[1] = m->scale[2] = 0.00014f;
    CoordObjectPosSet(m, 0, kHomeY, kDepth);
    Tilt(e, kTilt);
    if (w->bodyFlash) krModelLightSet(3, m, w->bodyFlash);
    krModelLightSet(0, m, w->light[0]);
    krModelDrawModeSet(m, 3);
}

void Init(TekiRecord* e) {
    auto* w = static_cast<Work*>(krMallocMalloc("teki", sizeof(Work), 388));
    e->work = w;
    // Without a work block the record stays inert: Update, Hit, Draw and Destroy all test for it.
    if (!w) return;
    std::memset(w, 0, sizeof *w);
    e->flags |= TEKI_FLAG_REPORTONLY;
    e->hp = 1;
    ModelInit(e, w);
    const int32_t a = GameHpScale(kBaseHp);
    w->s1 = a * 33 / 100;
    // The last segment takes what the rounding leaves, so the three add up exactly: for 1000 they
    // are 330, 330 and 340.
    w->s0 = a - 2 * w->s1;
    w->hp = a;
    w->aimX = 0, w->aimY = kHomeY;
    w->clipRow = kClipRest;
    w->chargeMark = -1;
    TekiPart* p0 = e->part(0);
    p0->x = 0, p0->y = kHomeY;
    p0->radius = 40;
    w->entryDone = 0;
    w->entry = e->model ? EffectModelDeathCreate(e->model, 0.0f, -0.0014f, &w->entryDone) : nullptr;
    if (!w->entry) {
        w->entryDone = 1;  // no record for the entry: the boss simply appears
        if (e->model) krObjectVisibleSet(e->model, 1);
    }
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    for (int n = 0; n < kSlots; ++n) {
        w->slot[n].handler = -1;
        // Part 0 is the body, so slot n uses part n + 1. The kind stored here is what Hit uses to
        // tell the slots apart.
        e->part(n + 1)->radius = 30;
        e->part(n + 1)->kind = uint32_t(n + 1);
    }
    for (int k = 0; k < kTextures; ++k) w->texture[k] = krTextureGetByID(kTextureIds[k]);
    w->glyphState = -1;
    w->glyph = krSpriteCreate();
    if (w->glyph) {
        w->glyph->flags &= ~KRSP_DISP;
        if (w->texture[kTexGlyph]) krMaterialTextureSet(w->texture[kTexGlyph], w->glyph->mat);
        krSpAnimSetByID(w->glyph, kGlyphAnim);
    }
    SparklesInit(w);
    OrbsInit(w);
    for (int i = 0; i < 13; ++i) e->part(i)->flags = 0;
    const int32_t segments[3] = {w->s0, w->s1, w->s1};
    HudBossGaugeCreate(kFight.gaugeSegments, segments);
    HudBossGaugeValue = w->hp;
    StageFightTimerOpen(kFight);
    SlotsClear(w);
}

// Also copes with an Init that got no work block. Orbs, slots, glyph and sparkles go before the
// textures, since the domes and the glyph draw with them.
void Destroy(TekiRecord* e) {
    Work* w = W(e);
    SoundStop(kSoundRain);
    SoundStop(kSoundGlyphLoop);
    HudBossTimerClose();
    if (w) {
        OrbsFree(w);
        for (Slot& s : w->slot) SlotRemove(s);
        // An effect record can be reused after its effect ends, so the kill function is compared
        // to make sure this is still the charge.
        if (w->charge && EffectIsActive(w->charge) && w->charge->kill == ChargeKill) EffectKill(w->charge);
        w->charge = nullptr;
        if (w->glyph) krSpriteDestroy(w->glyph);
        w->glyph = nullptr;
        SparklesFree(w);
        for (KRTEXTURE*& t : w->texture) {
            krTextureRelease(t);
            t = nullptr;
        }
        HitFlashLightDestroy(&w->bodyFlash, w->bodyFlashSlot);
        for (KROBJECT*& l : w->light) {
            if (l) krObjectDestroy(l);
            l = nullptr;
        }
    }
    if (e->model) krObjectDestroy(e->model);
    e->model = nullptr;
    if (gBoss == e) gBoss = nullptr;
    St4BossState = 5;
}

void Event(TekiRecord* e, int code) {
    if (code == TEKI_MSG_INIT) Init(e);
    else if (code == TEKI_MSG_DESTROY) Destroy(e);
    else if (code == TEKI_MSG_HIT) Hit(e);
}

void Draw(TekiRecord* e) {
    if (W(e)) SlotsDraw(e);
}
}  // namespace

TekiRecord* Record() { return gBoss; }
Work* Live() { return gBoss ? W(gBoss) : nullptr; }
// Gives -1 when there is no boss or its work block is missing, which keeps that case apart from
// phase 0, the entry.
int Phase() { return gBoss && W(gBoss) ? W(gBoss)->phase : -1; }

}  // namespace boss42

TekiRecord* Boss42Create() {
    using namespace boss42;
    TekiRecord* e = TekiAlloc(13);
    if (!e) return nullptr;
    e->id = TekiIdLargeNext();
    e->event = Event;
    e->update = Update;
    e->draw = Draw;
    gBoss = e;
    e->event(e, TEKI_MSG_INIT);
    // Lowers the flag an earlier boss's death may have left raised; otherwise the new orbs and
    // charge would end as soon as they started.
    Dead = 0;
    return e;
}
