// Stage 2's second boss: a body with six satellites that it deploys, moves in formations and
// fires from, drawn with glowing rings and trails. One enemy record of 7 parts (part 0 the
// body, parts 1..6 the satellites) with hits reported to Boss22Event; the work block holds
// the state machine, the body's motion and the satellite records. It talks to the stage task
// only through St2BossState.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "src/game/gamehud.h"
#include "src/game/item.h"
#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/counter.h"
#include "src/game/effect.h"
#include "src/game/effect01.h"
#include "src/game/effect02.h"
#include "src/game/explosion.h"
#include "src/game/game.h"
#include "src/game/scorepop.h"
#include "src/game/stage.h"
#include "src/game/hit.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/st2/st2.h"
#include "src/st2/st2data.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {

constexpr uint32_t MODEL_BODY = 0x62003, MODEL_SAT = 0x62002;
constexpr uint32_t SND_ORBIT = 0xB709, SND_STUN = 0xB60A, SND_BEAM = 0xD880, SND_EXPLODE = 0x7502;
constexpr int SATS = 6;
// The full size that each growing row reaches: Row0, Row3 and Row8 end at 20 * 0.00002 = 0.0004,
// Row1 at 30 * 0.0000133 and Row6 at 18 * 0.0000222, both just under it. Changing it means
// changing those per-frame steps and the 0.0004f divisor in SatellitesStep too.
constexpr float SAT_SCALE = 0.0004f;

// The fight: the time limit runs in the six attacks (1, 2, 4, 5, 7, 8), not in the entry, the
// two stuns or the defeat; the gauge's three segments split the body's hit points 34/33/33.
constexpr StageFight kFight = {9000, StageFightStates(1, 2) | StageFightStates(4, 5) | StageFightStates(7, 8), 0,
                               23000, 3, 3500000};

struct Boss22Work;
struct Sat;
using SatFunc = void (*)(Boss22Work* w, int i);

// One satellite. Its move row writes the target (tx, ty), SatellitesStep brings (x, y) to it, and
// the weapon fires from the result. A satellite with active 0 is skipped altogether, while shown
// says whether its model and ring are on screen; the two differ while a row is waiting to launch.
struct Sat {
    // row is the index in kMoveTable and also sets how much damage a hit does. counter is the
    // number of frames since the last StepTo or RowSet and is shared by the move row and the
    // weapon, so a row that changes step also restarts the weapon's timing.
    int row, active, step, counter, hp;
    int32_t x, y, tx, ty;
    // Read by Row9 on its first frame: easingOverride replaces its 90 frames of easing when
    // nonzero, and spare1 is the starting angle. RowSet clears both, so they have to be set after
    // it.
    int easingOverride, spare1, spare2;
    // Angles are 16-bit: 65536 is a full circle, 0x8000 half of it, 16384 a quarter and 182 about
    // one degree.
    int orbit;     // Angle16
    // While above zero, the position closes 1/easing of the gap to the target each frame; at zero
    // it is simply copied from the target.
    int easing;    // frames left
    int value90;
    int32_t savedX, savedY;
    // aim is the base angle that Weapon2 keeps for the length of a burst; firing tells BodyVolley
    // that a burst is in progress.
    int aim, firing;
    KROBJECT* model;
    KROBJECT* flash;
    int flashSlot;
    // Recent positions, newest first. Only the first trailLen entries are valid for drawing.
    int32_t trail[10][2];
    int trailLen;
    float scale;
    SatFunc move, weapon;
    int spin;
    int32_t lastX, lastY;
    int shown;
};

// The boss's whole state, zeroed by Boss22Init. entryDone and blastDone are written by effects
// through the pointers they are given, so this block has to outlive those effects.
struct Boss22Work {
    // state indexes kStates, sub is the phase within it, and count is the frames since the last
    // Next or Sub. StateStep raises count after the handler, so a phase entered from a handler
    // first sees count 1, not 0.
    int state, sub, count;
    int32_t hp, hpFull;
    // While set, Boss22Hit ignores damage to the body and to the satellites alike.
    int invulnerable;
    int entryDone, blastDone;
    int32_t x, y;
    KROBJECT* light;
    KROBJECT* flash;
    int flashSlot;
    struct {
        // 0 holds still, 2 goes to (tx, ty), 3 is the sweep around (ox, oy) with amplitudes (sx,
        // sy), 6 shakes around (ox, oy).
        int mode;
        int32_t tx, ty, sx, sy, ox, oy;
        // left counts down to arrival in mode 2 but counts up through the period in mode 3.
        int left, frames;
    } mv;
    int attackLoops;
    int bothAlive;
    int shake;
    EffectRecord* entry;
    KRPRIMVERTEX* vertices;
    Sat sat[SATS];
    TekiRecord* self;
};

const MotionClipRow kClipTable[12] = {
    {int16_t(st2data::Boss22ClipStart(0)), int16_t(st2data::Boss22ClipEnd(0))},
    {int16_t(st2data::Boss22ClipStart(1)), int16_t(st2data::Boss22ClipEnd(1))},
    {int16_t(st2data::Boss22ClipStart(2)), int16_t(st2data::Boss22ClipEnd(2))},
    {int16_t(st2data::Boss22ClipStart(3)), int16_t(st2data::Boss22ClipEnd(3))},
    {int16_t(st2data::Boss22ClipStart(4)), int16_t(st2data::Boss22ClipEnd(4))},
    {int16_t(st2data::Boss22ClipStart(5)), int16_t(st2data::Boss22ClipEnd(5))},
    {int16_t(st2data::Boss22ClipStart(6)), int16_t(st2data::Boss22ClipEnd(6))},
    {int16_t(st2data::Boss22ClipStart(7)), int16_t(st2data::Boss22ClipEnd(7))},
    {int16_t(st2data::Boss22ClipStart(8)), int16_t(st2data::Boss22ClipEnd(8))},
    {int16_t(st2data::Boss22ClipStart(9)), int16_t(st2data::Boss22ClipEnd(9))},
    {int16_t(st2data::Boss22ClipStart(10)), int16_t(st2data::Boss22ClipEnd(10))},
    {int16_t(st2data::Boss22ClipStart(11)), int16_t(st2data::Boss22ClipEnd(11))},
};

// The count in Row6's circling step at which each satellite is released. The values fall with the
// index, so satellite 5 leaves first at 5 and satellite 0, the one circling, goes last at 12.
const uint8_t kSatByte[SATS] = {12, 10, 8, 7, 6, 5};
// Speeds across Weapon2's seven-bullet fan, fastest in the middle, which bows the fan outward as
// it travels.
const int16_t kSpeedTable[8] = {742, 793, 844, 896, 844, 793, 742, 0};

Boss22Work* WorkOf(const TekiRecord* e) { return e ? static_cast<Boss22Work*>(e->work) : nullptr; }

bool Easy() { return GameMode == GAMEMODE_EASY; }
void Sound(uint32_t id) {
    if (!GameOverFlag) GameSoundPlay(id);
}
// Does nothing when the model is missing or its motions failed to load, since userArg is then not
// set by Boss22Init.
void Clip(Boss22Work* w, int row, int repeats = 0, int blend = 0) {
    if (w->self->model && w->self->model->userArg) MotionClipPlay(w->self->model, blend, row, repeats);
}
// Reports done when there is no clip to wait for; otherwise the attack phases that wait on a clip
// would hang without a model or its motions.
bool ClipDone(Boss22Work* w) {
    KROBJECT* m = w->self->model;
    if (!m || !m->userArg) return true;
    return (static_cast<MotionClip*>(m->userArg)->flags & MOTIONCLIP_DONE) != 0;
}
// Starts a bullet dist away from (x, y) along offsetAngle, but sends it along angle. Giving the
// two different values makes bullets leave the rim sideways, as Weapon4 does. The table's sine and
// cosine are scaled by 256, hence the division; the mask wraps negative and overflowing headings.
void Spawn(TamaSpawnFunc f, int32_t x, int32_t y, int kind, int speed, int angle, int offsetAngle, int dist = 7680) {
    f(x + dist * SinTableCos(offsetAngle) / 256, y + dist * SinTableSin(offsetAngle) / 256, kind, speed,
      uint32_t(angle & 0xFFFF));
}
// Stricter than active: a satellite with no hit points left stays active until Row16 has run, and
// one waiting in a launch row is active with whatever hp it last had.
bool Alive(const Sat& s) { return s.active && s.hp > 0; }
// Part 0 is the body, so satellite i owns part i + 1.
TekiPart* SatPart(Boss22Work* w, int i) { return w->self->part(i + 1); }

// ---- body moves ----
void MoveTo(Boss22Work* w, int32_t x, int32_t y, int frames = 0) {
    w->mv.mode = 2;
    w->mv.tx = x;
    w->mv.ty = y;
    if (frames <= 0) {
        const double d = std::sqrt(double(x - w->x) * (x - w->x) + double(y - w->y) * (y - w->y));
        frames = int(d / 256.0);
        if (frames < 1) frames = 1;
    }
    w->mv.left = w->mv.frames = frames;
}
// Starts a figure of eight around the present position. At time 0 both sines are zero, so the body
// leaves from where it stands without a jump. frames is a divisor in MoveStep and must not be
// zero.
void Sweep(Boss22Work* w, int frames, int32_t ax, int32_t ay) {
    w->mv.mode = 3;
    w->mv.ox = w->x;
    w->mv.oy = w->y;
    w->mv.sx = ax;
    w->mv.sy = ay;
    w->mv.frames = frames;
    w->mv.left = 0;
}
// Remembers the centre so that the jitter does not add up and Stun can put the body back exactly.
void Shake(Boss22Work* w) {
    w->mv.mode = 6;
    w->mv.ox = w->x;
    w->mv.oy = w->y;
}
// True in any mode but 2 as well, so call it only after MoveTo when it is meant to wait for
// something.
bool Arrived(const Boss22Work* w) { return w->mv.mode != 2 || w->mv.left <= 0; }
void MoveStep(Boss22Work* w) {
    switch (w->mv.mode) {
    case 2:
        // Moves by the remaining distance over the remaining frames, so rounding is made up later
        // and the last frame, dividing by 1, lands exactly on the target.
        if (w->mv.left > 0) {
            w->x += (w->mv.tx - w->x) / w->mv.left;
            w->y += (w->mv.ty - w->y) / w->mv.left;
            --w->mv.left;
        }
        break;
    case 3: {
        const int t = w->mv.left++;
        // Turns the frame into an angle; y runs at twice the rate of x. With 300 frames, frame 75
        // gives 16384: x is at its full amplitude while y is crossing the centre again.
        const int a = int(int64_t(t) * 65536 / w->mv.frames);
        w->x = w->mv.ox + w->mv.sx * SinTableSin(a) / 256;
        w->y = w->mv.oy + w->mv.sy * SinTableSin(2 * a) / 256;
        if (w->mv.left >= w->mv.frames) w->mv.left = 0;
        break;
    }
    case 6:
        w->x = w->mv.ox + krRandRange(-512, 512);
        w->y = w->mv.oy + krRandRange(-512, 512);
        break;
    default: break;
    }
}

// ---- satellites ----
void RowSet(Boss22Work* w, int i, int row);
void WeaponSet(Boss22Work* w, int i, int row);
void StepTo(Sat& s, int step) {
    s.step = step;
    s.counter = 0;
}

// Puts a satellite on the field with fresh hit points. It does not make it hittable; Grow or Row7
// does that. krObjectHideSet is given 1 here and 0 wherever shown is cleared, so here 1 displays
// the model.
void Launch(Boss22Work* w, int i, int32_t x, int32_t y, float scale) {
    Sat& s = w->sat[i];
    s.shown = 1;
    if (s.model) krObjectHideSet(s.model, 1);
    s.hp = GameHpScale(1000);
    s.scale = scale;
    s.x = s.tx = x;
    s.y = s.ty = y;
    // Fills the trail and the last position with the launch point. Otherwise the jump from the old
    // place would count as fast movement and draw a trail across the field.
    for (auto& p : s.trail) p[0] = x, p[1] = y;
    s.trailLen = 0;
    s.lastX = x;
    s.lastY = y;
}
// Scales with the step's counter and switches hits on at exactly hittableAt. The calling row has
// to keep calling it up to and including that count, or the satellite stays untouchable.
void Grow(Boss22Work* w, int i, float perFrame, int hittableAt) {
    Sat& s = w->sat[i];
    s.scale = float(s.counter) * perFrame;
    if (s.counter == hittableAt) SatPart(w, i)->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
}
void Polar(const Boss22Work* w, int dist, int angle, int32_t* x, int32_t* y) {
    *x = w->x + dist * SinTableCos(angle) / 256;
    *y = w->y + dist * SinTableSin(angle) / 256;
}
// Advances the angle by 728, about 4 degrees, so a turn takes some 90 frames. The circle is
// centred 5120 off the body in y, the same point from which Row0 launches.
void Orbit(Boss22Work* w, int i, int radius = 23040) {
    Sat& s = w->sat[i];
    s.orbit = (s.orbit + 728) & 0xFFFF;
    const int32_t ntx = w->x + radius * SinTableCos(s.orbit) / 256;
    const int32_t nty = w->y + radius * SinTableSin(s.orbit) / 256 - 5120;
    // While easing in, the satellite is carried along with its moving target, so the gap shrinks
    // by easing alone instead of lagging behind the orbit. Count 0 is left out because tx and ty
    // still belong to the previous row then; easing 1 is left out because that frame lands on the
    // target anyway.
    if (s.counter > 0 && s.easing > 1) {
        s.x += ntx - s.tx;
        s.y += nty - s.ty;
    }
    s.tx = ntx;
    s.ty = nty;
    // The window from 728 to 1455 is exactly one step wide, so it is hit once a turn. Satellite 1
    // is silent while 0 is active, and satellite 2 while both 0 and 1 are.
    if (s.orbit / 728 == 1) {
        const bool quiet = (i == 1 && w->sat[0].active) || (i == 2 && w->sat[0].active && w->sat[1].active);
        if (!quiet) GameSoundPlay(SND_ORBIT);
    }
}
void HpReset(Sat& s) { s.hp = GameHpScale(1000); }

void Row0(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        // Launches after 90 frames and is full size and hittable about 20 frames later, inside the
        // 150 that AttackA waits before changing the row.
        if (s.counter >= 90) {
            Launch(w, i, w->x, w->y - 5120, 0.0f);
            StepTo(s, 1);
        }
    } else if (s.step == 1 && s.counter <= 20) {
        Grow(w, i, 0.00002f, 20);
    }
}
// Brings in a new satellite at the point to which Row2 moves a surviving one. Either way takes
// about 50 frames, so AttackB can wait the same 80 for both.
void Row1(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        if (s.counter >= 20) StepTo(s, 1);
    } else if (s.step == 1) {
        int32_t x, y;
        Polar(w, 16640, 14464, &x, &y);
        Launch(w, i, x, y, 0.0f);
        StepTo(s, 2);
    } else if (s.step == 2 && s.counter <= 30) {
        Grow(w, i, 0.0000133f, 30);
    }
}
void Row2(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step != 0) return;
    // A survivor carried into the next attack gets its full hit points back, as a newly launched
    // one would have.
    HpReset(s);
    Polar(w, 16640, 14464, &s.tx, &s.ty);
    s.easing = 50;
    StepTo(s, 1);
}
void Row3(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        if (s.counter >= 90) {
            // Left and right at the orbit radius: the places for angles 0 and 0x8000 from which
            // Row11 starts circling.
            Launch(w, i, w->x + (i == 0 ? 23040 : -23040), w->y - 5120, 0.0f);
            StepTo(s, 1);
        }
    } else if (s.step == 1 && s.counter <= 20) {
        Grow(w, i, 0.00002f, 20);
    }
}
void Row5(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step != 0) return;
    const int lo = (i * 0x8000) & 0xFFFF;
    const int d = (s.orbit - lo) & 0xFFFF;
    // The window of 910 is wider than the 728 step, so the orbit cannot jump over it. Satellite 1
    // starts from RowSet's angle 0 and needs to reach 0x8000: 45 steps make 32760, just short, and
    // the 46th makes 33488, 720 past, which is then snapped to 0x8000. That fits in the 60 frames
    // AttackD allows.
    if (d < 910) {
        HpReset(s);
        s.orbit = lo;
        StepTo(s, 1);
        return;
    }
    Orbit(w, i);
}
// Satellite 0's part in attack E: it appears, grows, then whirls around the body and releases the
// satellites one by one along its path.
void Row6(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    switch (s.step) {
    case 0:
        if (s.counter >= 26) {
            int32_t x, y;
            Polar(w, 11520, 25480, &x, &y);
            Launch(w, i, x, y, 0.0f);
            s.orbit = krRandRange(-2912, 2912) & 0xFFFF;
            StepTo(s, 1);
        }
        break;
    case 1:
        Grow(w, i, 0.0000222f, 18);
        if (s.counter >= 18) StepTo(s, 2);
        break;
    case 2:
        if (s.counter >= 4) {
            GameSoundPlay(SND_ORBIT);
            StepTo(s, 3);
        }
        break;
    case 3:
        // Goes through 43680, about 240 degrees, in 14 frames. With easing at 0 the satellite is
        // on this point in the same frame.
        if (s.counter <= 14) Polar(w, 11520, 25480 + s.counter * 43680 / 14, &s.tx, &s.ty);
        // Satellites 1 to 5 come later in SatellitesStep's loop, so they run Row7 in this same
        // frame and start from the target just computed. When the count reaches 12 satellite 0
        // changes its own row, which also sets its counter back to 0, and it launches on the next
        // frame.
        for (int k = 0; k < SATS; ++k)
            if (s.counter == kSatByte[k]) RowSet(w, k, 7);
        if (s.counter >= 14) StepTo(s, 4);
        break;
    default: break;
    }
}
void Row13(Boss22Work* w, int i);
// Launches at satellite 0's current point at full size, then hands over to Row13 at once, calling
// it so that the first frame already moves.
void Row7(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step != 0) return;
    Launch(w, i, w->sat[0].tx, w->sat[0].ty, SAT_SCALE);
    RowSet(w, i, 13);
    Row13(w, i);
    // Has to follow RowSet, which clears the weapon. The hit flags are set directly because there
    // is no growing phase to do it.
    if (s.active) WeaponSet(w, i, 4);
    SatPart(w, i)->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
}
void Row8(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        if (s.counter >= 90) {
            const int a = i * 16384;
            // One satellite on each side, with sine for x and cosine for y: 0 at +y, 1 at +x, 2 at
            // -y and 3 at -x.
            Launch(w, i, w->x + 23040 * SinTableSin(a) / 256, w->y + 23040 * SinTableCos(a) / 256, 0.0f);
            StepTo(s, 1);
        }
    } else if (s.step == 1 && s.counter <= 20) {
        Grow(w, i, 0.00002f, 20);
    }
}
// Joins the orbit from wherever the satellite is. StepTo leaves the counter at 0 for this frame,
// which keeps Orbit from carrying the position along with an outdated target.
void Row9(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        s.easing = s.easingOverride ? s.easingOverride : 90;
        s.orbit = s.spare1;
        StepTo(s, 1);
    }
    Orbit(w, i);
}
// Attack B's flight: a short pause, an arc to x 0 and y -71680 while the weapon fires, then back
// into the body, no longer hittable.
void Row10(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        if (s.counter >= 10) {
            GameSoundPlay(SND_ORBIT);
            s.savedX = s.x;
            s.savedY = s.y;
            s.easing = 0;
            StepTo(s, 1);
        }
        return;
    }
    if (s.step != 1) return;
    const int c = s.counter;
    // The divisor falls to 1 at count 84, which brings x exactly to 0; the limit keeps it from
    // reaching zero. y follows a quarter sine from savedY, fast at first and slowing toward
    // -71680.
    if (c < 85) {
        s.tx -= s.tx / (85 - c);
        s.ty = s.savedY - SinTableSin(c * 16384 / 85) * (s.savedY + 71680) / 256;
    }
    // A push toward negative x that fades over 20 frames, bending the start of the path. The
    // division above is taken from the current x each frame, so it absorbs the push and still ends
    // at 0.
    if (c <= 20) s.tx += -1024 * SinTableCos(c * 16384 / 21) / 256;
    if (c >= 145) {
        GameSoundPlay(SND_ORBIT);
        SatPart(w, i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        s.weapon = nullptr;
        s.tx = w->x;
        s.ty = w->y;
        s.easing = 100;
        StepTo(s, 2);
    }
}
void Row11(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        s.easing = 90;
        s.orbit = (i * 0x8000) & 0xFFFF;
        StepTo(s, 1);
    }
    Orbit(w, i);
}
// The throw in attack D: into the body, out to a point beside it, then straight off the field
// while Weapon3 fires.
void Row12(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    switch (s.step) {
    case 0:
        // Satellite 1 goes at once and satellite 0 waits 52 frames, so the two throws follow each
        // other.
        if (s.counter >= 52 - 52 * i) {
            s.tx = w->x;
            s.ty = w->y - 5120;
            s.easing = 30;
            StepTo(s, 1);
        }
        break;
    case 1:
        if (s.counter >= 30) {
            GameSoundPlay(SND_ORBIT);
            s.tx = i == 0 ? -2560 : 2560;
            s.ty = w->y + 15360;
            s.easing = 30;
            StepTo(s, 2);
        }
        break;
    case 2:
        if (s.counter >= 30) {
            s.easing = 0;
            // Set before StepTo clears the counter, so the weapon's window of 15 to 120 is counted
            // from the start of the flight out.
            WeaponSet(w, i, 3);
            StepTo(s, 3);
        }
        break;
    case 3: {
        // Satellite 0 leaves at about 240 degrees and satellite 1 at -60, mirrored in x. y changes
        // by about 2000 a frame, so from 66560 the limit of -87040 is passed after some 77 frames.
        const int dir = i == 0 ? 43680 : -10920;
        s.tx += 2304 * SinTableCos(dir) / 256;
        s.ty += 2304 * SinTableSin(dir) / 256;
        if (s.ty < -87040) {
            SatPart(w, i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
            s.weapon = nullptr;
            StepTo(s, 4);
        }
        break;
    }
    default: break;
    }
}
// Flies straight at 2048 a frame, with headings 4368, about 24 degrees, apart by index. With
// satellite 0's orbit at 0, satellite 0 heads for -40 degrees and satellite 5 for -160. The orbit
// is read each frame, so changing it turns the whole fan.
void Row13(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    const int t = w->sat[0].orbit - 4368 * i - 7280;
    s.tx += 2048 * SinTableCos(t) / 256;
    s.ty += 2048 * SinTableSin(t) / 256;
}
void Row14(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        // Glides to the side and to y -12800 in 120 frames, dividing by the frames left so that it
        // ends exactly there; satellite 1 crosses from +x to -x and 3 the other way. Then it
        // drifts toward +y at 768 a frame, firing.
        const int left = 120 - s.counter;
        if (left > 0) {
            const int32_t gx = i == 1 ? -53760 : 53760;
            s.tx += (gx - s.tx) / left;
            s.ty -= (s.ty + 12800) / left;
        }
        if (s.counter >= 120) {
            WeaponSet(w, i, 6);
            StepTo(s, 1);
        }
    } else {
        s.ty += 768;
    }
}
void Row15(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step == 0) {
        s.easing = 0;
        // Takes up the quarter where Row8 placed it: satellite 0 at 16384 is on the +y side,
        // satellite 2 at 49152 on the -y side.
        s.orbit = ((i + 1) * 16384) & 0xFFFF;
        WeaponSet(w, i, 5);
        StepTo(s, 1);
    }
    Orbit(w, i);
}
// The death of one satellite, run as a row so that the explosion and cleanup happen in
// SatellitesStep. It clears active, so it runs once, and the attacks see the loss from that flag.
void Row16(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.step != 0) return;
    if (s.model) krObjectHideSet(s.model, 0);
    s.shown = 0;
    ExplosionSmallCreateSound(s.x, s.y);
    SatPart(w, i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
    s.active = 0;
    s.weapon = nullptr;
    SoundStop(SND_ORBIT);
    StepTo(s, 1);
}
// Indexed by the row given to RowSet. Boss22Hit compares the same numbers, so moving entries also
// changes how much damage the satellites take.
const SatFunc kMoveTable[17] = {Row0, Row1, Row2, Row3, Row3, Row5, Row6, Row7, Row8,
                                Row9, Row10, Row11, Row12, Row13, Row14, Row15, Row16};

// ---- weapons ----
void Weapon0(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    const int c = s.counter;
    if (c & 1) return;
    const int b = (c * 910) & 0xFFFF;
    if (Easy()) {
        Spawn(TamaSpawnTurned, s.x, s.y, 3, 1024, b, b);
        Spawn(TamaSpawnTurned, s.x, s.y, 3, 1024, b - 0x8000, b - 0x8000);
        return;
    }
    for (int half : {0, 0x8000}) {
        Spawn(TamaSpawnTurned, s.x, s.y, 3, 921, b - half, b - half);
        Spawn(TamaSpawnTurned, s.x, s.y, 3, 870, b - 364 - half, b - half);
    }
}
void Weapon1(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.counter < 15) return;
    if (Easy() && (s.counter & 1)) return;
    // Picks a random heading in a half turn: r1 * 32761 still fits in 32 bits and gives 0 to
    // 32760. The start offset is the same angle rounded down to a multiple of 128, so 1000 starts
    // at 896. The speed is 640 to 896.
    const uint32_t r1 = krRand() & 0xFFFF, r2 = krRand() & 0xFFFF;
    const int angle = int((r1 * 32761) >> 16);
    const int off = int(((r1 * 32761) >> 23) * 128);
    Spawn(TamaSpawnTurned, s.x, s.y, 3, 640 + int((r2 * 257) >> 16), angle, off);
}
void Weapon2(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    // Position in a 32-frame cycle, with satellite 1 half a cycle behind. The second addition and
    // remainder keep it from going negative: at count 0 satellite 1 gets -16, which becomes 16.
    const int k = ((s.counter - 16 * i) % 32 + 32) % 32;
    if (k > 5) {
        s.firing = 0;
        return;
    }
    s.firing = 1;
    // The aim is taken once and held for the six frames of the burst, so the weapon must start at
    // a count where k 0 comes before the others; Row11 resets the counter for that. The random
    // part turns it back by 13 to 56 degrees.
    if (k == 0) {
        const uint32_t r = krRand() & 0xFFFF;
        s.aim = JikiAimAngle(4, s.x, s.y) - 182 * int((r * 44) >> 16) - 2366;
    }
    for (int j = 0; j < 7; ++j) {
        // Each frame's fan of seven is turned about 57 degrees from the last, so six frames go
        // nearly once around with 42 bullets.
        const int a = s.aim + 10409 * k + 291 * j;
        Spawn(TamaSpawnTurned, s.x, s.y, 3, kSpeedTable[j], a, a);
    }
}
void Weapon3(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    const int c = s.counter;
    if (c < 15 || c > 120) return;
    if (Easy() ? c % 3 != 0 : (c & 1) != 0) return;
    // Opens at about 4 degrees a frame and is nearly closed at the first shot: count 15 gives 60.
    // The two loops use it with opposite signs, so the fans start together around g and turn
    // apart.
    const int u = c * 732 - 10920;
    const int g = i == 0 ? 10920 : 21840;
    const int off = i == 0 ? 10880 : 21760;
    const int speeds[3] = {870, 768, 665};
    for (int k = 0; k < 3; ++k) {
        // Above easy, the three speeds are staggered by 1456, 728 and 0, the fastest furthest
        // back; the second loop mirrors this. On easy the three share one heading.
        const int d1 = Easy() ? 0 : 1456 - 728 * k;
        Spawn(TamaSpawnTurned, s.x, s.y, 3, speeds[k], u + g - d1, off);
    }
    for (int k = 0; k < 3; ++k) {
        const int d2 = Easy() ? 0 : 1456 - 728 * k;
        Spawn(TamaSpawnTurned, s.x, s.y, 3, speeds[k], g - u + d2, off);
    }
}
void Weapon4(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.counter != 20) return;
    // A random turn of 0 to 4095, just under the 4096 between the 16 bullets, so the ring can lie
    // at any angle. Starting a quarter turn ahead of the heading makes the ring swirl as it opens.
    const int b = int((krRand() >> 4) & 0xFFF);
    for (int k = 0; k < 16; ++k) {
        const int a = 4096 * k + b;
        if (Easy()) {
            Spawn(TamaSpawnTurned, s.x, s.y, 3, 768, a, a + 16384);
            continue;
        }
        for (int sp : {972, 844, 716}) Spawn(TamaSpawnTurned, s.x, s.y, 3, sp, a, a + 16384);
    }
}
// Fires a ring of ten bullets that closes on a point 58880 away in the jittered direction of the
// player.
void Weapon5(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    const int period = Easy() ? 24 : 18;
    // Satellites with different indexes fire at different counts: with a period of 18, satellite 0
    // fires at 0 and 18, satellite 2 at 12 and 30.
    if (s.counter % period != 6 * i) return;
    const int toward = JikiAimAngle(4, s.x, s.y);  // before the jitter: it may draw the target
    const int aim = toward + krRandRange(-7280, 7280);
    const int32_t px = s.x + 58880 * SinTableCos(aim) / 256, py = s.y + 58880 * SinTableSin(aim) / 256;
    const int h0 = int(((krRand() & 0xFFFF) * 6553) >> 16);
    for (int k = 0; k < 10; ++k) {
        const int off = h0 + 6553 * k;
        const int32_t bx = s.x + 7680 * SinTableCos(off) / 256, by = s.y + 7680 * SinTableSin(off) / 256;
        const int a = int(std::atan2(double(py - by), double(px - bx)) * 10430.38) & 0xFFFF;
        const int C = SinTableCos(h0 - aim + 6553 * k);
        // Speeds are matched to the distances so that the ring meets at the point all at once. The
        // nearest bullet has 51200 to go at 889, the farthest 66560 at 1159: both take about 57.5.
        // The easy values give the same match at about 65.7.
        const int speed = Easy() ? 896 - C * 117 / 256 : 1024 - C * 135 / 256;
        TamaSpawnTurned(bx, by, 1, speed, uint32_t(a));
    }
}
void Weapon6(Boss22Work* w, int i) {
    Sat& s = w->sat[i];
    if (s.counter % 20 != 19) return;
    const int toward = JikiAimAngle(4, s.x, s.y);  // before the jitter: it may draw the target
    const int a = toward + krRandRange(-7280, 7280);
    Spawn(TamaSpawnSpin, s.x, s.y, 2, 768, a, a);
}
const SatFunc kWeaponTable[14] = {Weapon0, Weapon1, Weapon2, Weapon3, Weapon4, Weapon5, Weapon6,
                                  Weapon0, Weapon1, Weapon2, Weapon3, Weapon4, Weapon5, Weapon6};

// Starts a row from its first step. Hit points, position, target, trail and part flags are kept,
// so a row can carry on with a living satellite. It also sets active, so callers that must not
// bring back a lost satellite check Alive first.
void RowSet(Boss22Work* w, int i, int row) {
    Sat& s = w->sat[i];
    s.row = row;
    s.active = 1;
    s.step = 0;
    s.counter = 0;
    s.scale = SAT_SCALE;
    s.move = kMoveTable[row];
    s.weapon = nullptr;
    s.easing = 0;
    s.orbit = 0;
    s.easingOverride = 0;
    s.spare1 = 0;
}
// row must be 0 to 6; on easy the second half of the table is used, which holds the same
// functions, and these check Easy themselves. Call it after RowSet, which clears the weapon.
void WeaponSet(Boss22Work* w, int i, int row) { w->sat[i].weapon = kWeaponTable[row + (Easy() ? 7 : 0)]; }

// Removes all satellites at once instead of through Row16, so the caller can count on active being
// clear when it returns. Those not yet shown go without an explosion.
void SatellitesDestroy(Boss22Work* w) {
    SoundStop(SND_ORBIT);
    for (int i = 0; i < SATS; ++i) {
        Sat& s = w->sat[i];
        if (!s.active) continue;
        SatPart(w, i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        s.active = 0;
        s.weapon = nullptr;
        if (s.shown) {
            if (s.model) krObjectHideSet(s.model, 0);
            s.shown = 0;
            ExplosionSmallCreate(s.x, s.y);
            Sound(SND_EXPLODE);
        }
    }
}

// The order matters: the row sets the target, the position follows, the part and the model take
// the position, and only then does the weapon fire from it. The counter goes up last, so row and
// weapon see the same value.
void SatellitesStep(Boss22Work* w) {
    for (int i = 0; i < SATS; ++i) {
        Sat& s = w->sat[i];
        if (!s.active) continue;
        if (s.move) s.move(w, i);
        s.spin = (s.spin + 728) & 0xFFFF;
        if (s.easing > 0) {
            s.x += (s.tx - s.x) / s.easing;
            s.y += (s.ty - s.y) / s.easing;
            --s.easing;
        } else {
            s.x = s.tx;
            s.y = s.ty;
        }
        // Taken as 64-bit because a satellite can be moved across the field in one frame, and the
        // square of such a step would overflow 32 bits.
        const int64_t dx = s.x - s.lastX, dy = s.y - s.lastY;
        // Above 768 units a frame the trail takes a new point; at or below that it loses one point
        // a frame from the tail, so it dies away in at most ten frames.
        if (s.shown && dx * dx + dy * dy > int64_t(768) * 768) {
            for (int k = 9; k > 0; --k) s.trail[k][0] = s.trail[k - 1][0], s.trail[k][1] = s.trail[k - 1][1];
            s.trail[0][0] = s.x;
            s.trail[0][1] = s.y;
            if (s.trailLen < 10) ++s.trailLen;
        } else if (s.trailLen > 0) {
            --s.trailLen;
        }
        s.lastX = s.x;
        s.lastY = s.y;
        TekiPart* p = SatPart(w, i);
        p->x = s.x;
        p->y = s.y;
        if (s.model) {
            CoordObjectPosSet(s.model, s.x, s.y, -1.52f);
            KRQUATERNION a, b;
            QuatFromAxisAngle(&a, s.spin, 0, 0, 1);
            QuatFromAxisAngle(&b, 0x2000, 1, 0, 0);
            krQuatMul(&a, &b, &s.model->quat);
            // Converts the row's scale to the model's: 0.0004 gives 0.00045, the size set in
            // Boss22Init.
            const float k = s.scale * 0.45f / 0.0004f * 0.0001f * 10.0f;
            s.model->scale[0] = s.model->scale[1] = s.model->scale[2] = k;
        }
        if (s.weapon) s.weapon(w, i);
        ++s.counter;
    }
}

// ---- the state machine ----
void Next(Boss22Work* w, int state) {
    w->state = state;
    w->sub = 0;
    w->count = 0;
}
void Sub(Boss22Work* w, int sub) {
    w->sub = sub;
    w->count = 0;
}
void PartsHittable(Boss22Work* w, bool on) {
    TekiPart* p = w->self->part(0);
    if (on) p->flags |= TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    else p->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
}
void FieldPoint(const Boss22Work* w, float out[4]) { CoordVectorSet(out, w->x, w->y, -1.53f); }

// The break between two parts of the fight. Boss22Hit has already made the boss invulnerable; this
// clears the field, shakes the body for 40 frames and lifts the protection only just before
// entering the next state.
void Stun(Boss22Work* w, int next) {
    switch (w->sub) {
    case 0: {
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        PadVibrate(30);
        Sound(SND_STUN);
        float pos[4], orient[4] = {0, 0, 0, 1};
        FieldPoint(w, pos);
        EffectShockRingCreate(pos, orient, 256, 30, 0.002f, 0.0005f, 20, 0.004f);
        EffectTexRingCreate(pos, orient, 256, 40, 0.003f, 0.0004f, 24, 0.006f);
        Clip(w, 4);
        SatellitesDestroy(w);
        Sub(w, 1);
        break;
    }
    case 1:
        if (w->count >= 3) {
            Shake(w);
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->count >= 40) {
            w->mv.mode = 0;
            // Back to the centre of the shake, or the body would keep the last random offset.
            w->x = w->mv.ox;
            w->y = w->mv.oy;
            Clip(w, 1, -1);
            Sub(w, 3);
        }
        break;
    case 3:
        if (w->count >= 10) {
            w->invulnerable = 0;
            Next(w, next);
        }
        break;
    }
}

void BodyVolley(Boss22Work* w) {
    // Fires every 40 frames during attack C, not on easy: one spinning bullet and four slower ones
    // close to the same aim.
    if (Easy() || w->count % 40 != 39) return;
    if (w->sat[0].firing && w->sat[1].firing) return;
    const int toward = JikiAimAngle(4, w->x, w->y);  // before the jitter: it may draw the target
    const int aim = toward + krRandRange(-910, 910);
    TamaSpawnSpin(w->x, w->y, 2, 1024, uint32_t(aim & 0xFFFF));
    for (int sp : {976, 928, 880, 832})
        TamaSpawnTurned(w->x, w->y, 1, sp, uint32_t((aim - 182 + krRandInt(364)) & 0xFFFF));
}

void Defeat(Boss22Work* w) {
    switch (w->sub) {
    case 0: {
        HudBossGaugeFree();
        // The fight is over: its bullets go with it.
        TamaListClear(&TamaListOrdinary);
        TamaListClear(&TamaListShootable);
        TamaListClear(&TamaListLaser);
        // Sends the active satellites through Row16, so they explode on the next SatellitesStep.
        // Their hit flags are cleared just below, without waiting for it.
        for (int i = 0; i < SATS; ++i)
            if (w->sat[i].active) RowSet(w, i, 16);
        GameBossEnd();
        for (int i = 0; i < 7; ++i) w->self->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        Clip(w, 5, 0, 10);
        if (w->entry && !w->entryDone) EffectKill(w->entry);
        w->entry = nullptr;
        float p[4] = {float(w->x), float(w->y), -1.53f, 1.0f};
        EffectFlashBurstCreate(p);
        Shake(w);
        Sub(w, 1);
        break;
    }
    case 1:
        // Holds for at least 100 frames and for as long as items remain on the field.
        if (w->count >= 100 && ItemActiveCount() == 0) {
            St2BossState = 1;
            Sound((krRand() & 0x8000) ? 0x12B07 : 0x12B06);
            // Cleared before the effect is created, because the effect reports its end through
            // this flag. If it cannot be created the flag is set here, so the next phase does not
            // wait forever.
            w->blastDone = 0;
            if (!EffectModelBlastCreate(w->self->model, &w->blastDone)) w->blastDone = 1;
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->blastDone) {
            if (w->self->model) krObjectHideSet(w->self->model, 0);
            w->mv.mode = 0;
            Sub(w, 3);
        }
        break;
    case 3:
        if (w->count >= 150) w->self->id = 0;
        break;
    }
}

// State 0: the entry; the body holds (St2BossState 1) until the task lets the fight begin.
void Entrance(Boss22Work* w) {
    switch (w->sub) {
    case 0:
        // Set by the entry effect, or by Boss22Init if there is none.
        if (w->entryDone) {
            w->entry = nullptr;
            Sub(w, 1);
        }
        break;
    case 1:
        if (w->count >= 30) {
            Clip(w, 1, -1);
            w->invulnerable = 1;
            EffectSoundFadeOut(120, SND_BEAM);
            St2BossState = 1;
            Sub(w, 2);
        }
        break;
    case 2:
        // Nothing in these states changes the value after it is set to 1, so the wait ends only
        // when it is changed from outside. Until then the body's hit flags are off.
        if (St2BossState != 1) {
            Sound(0x12B01);
            PartsHittable(w, true);
            w->invulnerable = 0;
            Next(w, 1);
        }
        break;
    }
}

// State 1: attack A, satellite 0 and the body's sweep, then attack B.
void AttackA(Boss22Work* w) {
    Sat* s = w->sat;
    switch (w->sub) {
    case 0: MoveTo(w, 0, 51200); Sub(w, 1); break;
    case 1:
        if (Arrived(w)) {
            RowSet(w, 0, 0);
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->count >= 150) {
            RowSet(w, 0, 9);
            s[0].easingOverride = 30;
            Sub(w, 3);
        }
        break;
    case 3:
        if (w->count >= 10) {
            Sweep(w, 300, 38400, 7680);
            if (s[0].active) WeaponSet(w, 0, 0);
            Sub(w, 4);
        }
        break;
    case 4:
        if (w->count >= 720) Next(w, 2);
        break;
    }
}

// State 2: attack B with satellite 0; back to attack A when it is lost or done.
void AttackB(Boss22Work* w) {
    Sat* s = w->sat;
    // A lost satellite ends the attack early, but only from phase 4 on, so that the body's clips
    // are played out first.
    if (w->sub >= 4 && !s[0].active) {
        Next(w, 1);
        return;
    }
    switch (w->sub) {
    case 0: MoveTo(w, 0, 51200); Sub(w, 1); break;
    case 1:
        if (Arrived(w)) {
            Sound(0x12B02);
            Clip(w, 8);
            RowSet(w, 0, Alive(s[0]) ? 2 : 1);
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->count >= 80) {
            Clip(w, 9);
            if (Alive(s[0])) {
                RowSet(w, 0, 10);
                WeaponSet(w, 0, 1);
            }
            Sub(w, 3);
        }
        break;
    case 3:
        if (ClipDone(w)) {
            Clip(w, 1, -1);
            Sub(w, 4);
        }
        break;
    case 4:
        if (w->count >= 60) {
            if (Alive(s[0])) {
                RowSet(w, 0, 9);
                // Set after RowSet, which clears them, and read by Row9 on the next
                // SatellitesStep: a start on the far side of the orbit, with 60 frames to get
                // there.
                s[0].spare1 = 0x8000;
                s[0].easingOverride = 60;
            }
            Sub(w, 5);
        }
        break;
    case 5:
        if (w->count >= 20) Next(w, 1);
        break;
    }
}

// State 4: attack C, satellites 0 and 1 with the body's volleys, then attack D.
void AttackC(Boss22Work* w) {
    Sat* s = w->sat;
    if (w->sub >= 4 && !s[0].active && !s[1].active) {
        s[0].weapon = s[1].weapon = nullptr;
        Next(w, 5);
        return;
    }
    switch (w->sub) {
    case 0: MoveTo(w, 0, 51200); Sub(w, 1); break;
    case 1:
        if (Arrived(w)) {
            Clip(w, 0);
            RowSet(w, 0, 3);
            RowSet(w, 1, 3);
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->count >= 200) Sub(w, 3);
        break;
    case 3:
        Sound(0x12B03);
        Sweep(w, 300, 38400, 5120);
        // Only the survivors go on to the orbit and the weapon, since RowSet would make a lost
        // satellite active again.
        for (int i : {0, 1})
            if (Alive(s[i])) {
                RowSet(w, i, 11);
                WeaponSet(w, i, 2);
            }
        Sub(w, 4);
        break;
    case 4:
        BodyVolley(w);
        if (w->count >= 720) {
            s[0].weapon = s[1].weapon = nullptr;
            s[0].firing = s[1].firing = 0;
            Next(w, 5);
        }
        break;
    }
}

// State 5: attack D with satellites 0 and 1, then attack C again.
void AttackD(Boss22Work* w) {
    Sat* s = w->sat;
    switch (w->sub) {
    case 0: MoveTo(w, 0, 51200, 120); Sub(w, 1); break;
    case 1:
        if (Arrived(w)) {
            // Noted before the rows change: Launch refills hit points, after which Alive can no
            // longer tell a survivor from a replacement. It decides whether the next phase waits
            // 60 frames for the orbits to line up or for the clip that brings in the new ones.
            w->bothAlive = Alive(s[0]) && Alive(s[1]);
            for (int i : {0, 1}) RowSet(w, i, Alive(s[i]) ? 5 : 4);
            if (!w->bothAlive) Clip(w, 0);
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->bothAlive ? w->count >= 60 : ClipDone(w)) {
            Clip(w, 6, -1);
            for (int i : {0, 1})
                if (Alive(s[i])) RowSet(w, i, 12);
            Sub(w, 3);
        }
        break;
    case 3:
        if (w->count >= 300) Next(w, 4);
        break;
    }
}

// State 7: attack E, six rounds of satellite 0, then attack F.
void AttackE(Boss22Work* w) {
    switch (w->sub) {
    case 0: MoveTo(w, 0, 51200); Sub(w, 1); break;
    case 1:
        if (Arrived(w)) {
            Clip(w, 11);
            RowSet(w, 0, 6);
            w->attackLoops = 0;
            Sub(w, 2);
        }
        break;
    case 2:
        if (w->count >= 110) {
            // The first round is started by phase 1, so five repeats make six. Only count is
            // reset, which keeps the phase. Restarting satellite 0 leaves the others flying until
            // Row6 releases them again.
            if (w->attackLoops < 5) {
                ++w->attackLoops;
                Clip(w, 11);
                RowSet(w, 0, 6);
                w->count = 0;
            } else {
                Sub(w, 3);
            }
        }
        break;
    case 3:
        if (w->count >= 200) {
            Clip(w, 1, -1);
            Next(w, 8);
        }
        break;
    }
}

// State 8: attack F with four satellites; back to attack E when all are lost or done.
void AttackF(Boss22Work* w) {
    Sat* s = w->sat;
    if (w->sub >= 3 && !s[0].active && !s[1].active && !s[2].active && !s[3].active) {
        Next(w, 7);
        return;
    }
    switch (w->sub) {
    case 0:
        MoveTo(w, 0, 51200);
        // Satellites left over from attack E cannot be hit any more; Grow turns the flags back on
        // as the new ones reach full size.
        for (int i = 1; i <= 6; ++i)
            w->self->part(i)->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
        Sub(w, 1);
        break;
    case 1:
        if (Arrived(w)) {
            Clip(w, 0);
            for (int i = 0; i < 4; ++i) RowSet(w, i, 8);
            Sub(w, 2);
        }
        break;
    case 2:
        if (ClipDone(w)) {
            Clip(w, 10);
            Sub(w, 3);
        }
        break;
    case 3:
        if (w->count >= 50) {
            for (int i : {1, 3})
                if (Alive(s[i])) RowSet(w, i, 14);
            Sub(w, 4);
        }
        break;
    case 4:
        if (ClipDone(w)) {
            for (int i : {0, 2})
                if (Alive(s[i])) RowSet(w, i, 15);
            Sweep(w, 300, 38400, 5120);
            Sub(w, 5);
        }
        break;
    case 5:
        if (w->count >= 400) {
            // Only after the full 400 frames; if all four are lost earlier, the test at the top
            // has already left.
            SatellitesDestroy(w);
            Next(w, 7);
        }
        break;
    }
}

void StunToC(Boss22Work* w) { Stun(w, 4); }
void StunToE(Boss22Work* w) { Stun(w, 7); }

using StateFn = void (*)(Boss22Work*);
// The order counts: Boss22Hit takes a state below 3 as the first part of the fight, below 6 as the
// second and below 9 as still undefeated. Boss22Update and kFight use the same numbers.
constexpr StateFn kStates[10] = {Entrance, AttackA, AttackB, StunToC, AttackC,
                                 AttackD,  StunToE, AttackE, AttackF, Defeat};

void StateStep(Boss22Work* w) {
    if (w->state >= 0 && w->state < 10) kStates[w->state](w);
    ++w->count;
}

// Builds the models, lights, entry effect and gauge. Most objects may fail to be created and are
// tested where used; without the work block it returns early, and WorkOf then makes the handlers
// do nothing.
void Boss22Init(TekiRecord* e) {
    auto* w = static_cast<Boss22Work*>(krMallocMalloc("teki", sizeof(Boss22Work), 388));
    e->work = w;
    if (!w) return;
    // Many starting values come from this: movement mode 0, no satellite active or shown, and
    // state, sub and count all at 0.
    std::memset(w, 0, sizeof *w);
    w->self = e;
    e->flags |= TEKI_FLAG_REPORTONLY;
    KROBJECT* m = CoordModelCreate(MODEL_BODY, -1.53f);
    e->model = m;
    if (m) {
        krObjectGroupSet(m, COORD_FIELD_GROUP);
        if (krMotionLoadByIDList(m, st2data::kBoss22MotionIds, st2data::kBoss22Motions)) {
            krMotionSpeedSet(m, 1.2f);
            MotionClipAttach(m, kClipTable);
            MotionClipPlay(m, 0, 1, -1);
        }
        // Not displayed until the entry effect shows it.
        krObjectVisibleSet(m, 0);
    }
    w->hp = w->hpFull = GameHpScale(kFight.hp);
    // The remainder goes to the first entry so that the three add up exactly: 23000 gives 7820,
    // 7590 and 7590. Boss22Hit derives its thresholds in the same way and has to stay in step.
    const int32_t s33 = w->hpFull * 33 / 100;
    const int32_t segments[3] = {w->hpFull - 2 * s33, s33, s33};
    w->x = 0;
    w->y = 51200;
    TekiPart* body = e->part(0);
    body->x = w->x;
    body->y = w->y;
    body->radius = 40;
    body->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
    if (m) {
        CoordObjectPosSet(m, w->x, w->y, -1.53f);
        m->scale[0] = m->scale[1] = m->scale[2] = 0.00015f;
        QuatFromAxisAngle(&m->quat, int(0.436f * 10430.378f), 1, 0, 0);
    }
    w->flash = HitFlashLightCreate(&w->flashSlot);
    w->light = krLightCreate();
    if (w->light) {
        krLightColorRGBSet(w->light, 1.0f, 1.0f, 1.0f);
        if (auto* l = static_cast<KRLIGHT*>(w->light->typeData)) {
            l->dir[0] = 3.0f, l->dir[1] = 6.0f, l->dir[2] = -7.5f, l->dir[3] = 0.0f;
            l->level = 0.1f;
        }
    }
    if (m) {
        krModelLightSet(3, m, w->flash);
        krModelLightSet(0, m, w->light);
        krModelDrawModeSet(m, 3);
    }
    w->entryDone = 0;
    w->entry = m ? EffectModelDeathCreate(m, 0.0f, -0.0014f, &w->entryDone) : nullptr;
    if (!w->entry) w->entryDone = 1;
    if (GameMode == GAMEMODE_EXTREME) CounterReset(0);
    // Room for 126 vertices; a trail of ten positions writes 40 and a ring 34. If this fails the
    // fight still runs, and Boss22Draw draws nothing.
    w->vertices = static_cast<KRPRIMVERTEX*>(krMallocMalloc("boss22", 126 * sizeof(KRPRIMVERTEX), 2626));
    if (w->vertices) {
        std::memset(w->vertices, 0, 126 * sizeof(KRPRIMVERTEX));
        for (int k = 0; k < 126; ++k) w->vertices[k].colour = 0xFFFFA060u;
    }
    for (int i = 0; i < SATS; ++i) {
        Sat& s = w->sat[i];
        s.model = CoordModelCreate(MODEL_SAT, -1.52f);
        if (s.model) {
            krObjectGroupSet(s.model, COORD_FIELD_GROUP);
            krModelDrawModeSet(s.model, 3);
            s.model->scale[0] = s.model->scale[1] = s.model->scale[2] = 0.00045f;
            krObjectHideSet(s.model, 0);
        }
        TekiPart* p = e->part(i + 1);
        // How Boss22Hit finds the satellite for a part: kind minus 1 is the index.
        p->kind = uint32_t(i + 1);
        p->radius = 30;
        p->flags = 0;
        s.flash = HitFlashLightCreate(&s.flashSlot);
        if (s.model) krModelLightSet(3, s.model, s.flash);
        s.value90 = 90;
    }
    // Nothing can be hit during the entry. Entrance turns the body on, and Grow or Row7 the
    // satellites.
    for (int i = 0; i < 7; ++i) e->part(i)->flags = 0;
    HudBossGaugeCreate(kFight.gaugeSegments, segments);
    HudBossGaugeValue = w->hp;
    StageFightTimerOpen(kFight);
    w->state = 0;
}

void Boss22Destroy(TekiRecord* e) {
    Boss22Work* w = WorkOf(e);
    SoundStop(SND_ORBIT);
    if (e->model) krObjectDestroy(e->model);
    e->model = nullptr;
    if (w) {
        HitFlashLightDestroy(&w->flash, w->flashSlot);
        if (w->light) krObjectDestroy(w->light);
        for (Sat& s : w->sat) {
            if (s.model) krObjectDestroy(s.model);
            HitFlashLightDestroy(&s.flash, s.flashSlot);
            s.model = nullptr;
        }
        krMallocFree(w->vertices);
        w->vertices = nullptr;
    }
    HudBossTimerClose();
    // Tells the stage task that the boss is gone; set even when there was no work block.
    St2BossState = 5;
}

// Reads the damage, part and player from the globals of the current hit, so it is valid only while
// that hit is being reported.
void Boss22Hit(TekiRecord* e) {
    Boss22Work* w = WorkOf(e);
    if (!w) return;
    if (w->invulnerable) {
        Sound(TEKI_SOUND_HIT_NODAMAGE);
        return;
    }
    const int32_t damage = TekiLastDamage;
    TekiPart* part = HitContext.part;
    const int n = part && part != e->part(0) ? int(part->kind) : 0;
    if (n >= 1 && n <= SATS) {
        Sat& s = w->sat[n - 1];
        HitFlashLightHit(s.flash);
        // Rows 0 to 8, mostly those that bring a satellite in, take a fifth of the damage, rounded
        // down: 12 counts as 2 and anything under 5 as nothing. From row 9 on it counts in full.
        s.hp -= s.row <= 8 ? damage / 5 : damage;
        TekiHitScoreAdd();
        if (s.hp <= 0) {
            // Cleared here because Row16 runs only at the next SatellitesStep.
            part->flags &= uint16_t(~(TEKI_PART_TOUCH | TEKI_PART_HITTABLE));
            const int p = HitContext.player;
            if (p >= 0 && p < JIKI_SLOTS) {
                JikiScoreAdd(p, 500000 * JikiMultiplier(p));
                JikiKillStatsAdd(p);
                ScorePopupMultiplier(s.x, s.y, JikiMultiplier(p));
            }
            ItemDropEnemyKill(s.x, s.y);
            RowSet(w, n - 1, 16);
        }
    } else {
        HitFlashLightHit(w->flash);
        w->hp -= damage;
        TekiHitScoreAdd();
        // The gauge's segments: 34 % (the remainder) goes last, the two 33 % parts first.
        const int32_t s33 = w->hpFull * 33 / 100;
        // For 23000 these are 15410 and 7820. A hit that passes one is cut off there and the
        // excess is lost: 16000 less 1000 stops at 15410. The state tests keep a threshold from
        // triggering again once its stun has begun.
        const int32_t first = w->hpFull - s33, second = w->hpFull - 2 * s33;
        if (w->hp > 0) {
            // The thresholds in order: a hit that passes both lands at the second one.
            if (w->hp <= second && w->state < 6) {
                w->invulnerable = 1;
                w->hp = second;
                Sound(0x12B04);
                Next(w, 6);
            } else if (w->hp <= first && w->state < 3) {
                w->invulnerable = 1;
                w->hp = first;
                Sound(0x12B05);
                Next(w, 3);
            }
        } else if (w->state < 9) {
            // After the time has run out the defeat still follows, but without the kill score.
            if (!GameBossTimeUp()) {
                TekiKillScore(w->x, w->y, kFight.killScore, true);
                GameBossEnd();
            }
            Next(w, 9);
            StageFightTimerSet(kFight, w->state);  // the kill stops the limit in this frame
        }
    }
    CounterArm(0);
    HudBossGaugeValue = w->hp;
}

}  // namespace

TekiRecord* Boss22Create() {
    TekiRecord* e = TekiAlloc(7);
    if (!e) return nullptr;
    e->id = TekiIdLargeNext();
    // The handlers have to be in place before the INIT message, which is sent through event.
    e->event = Boss22Event;
    e->update = Boss22Update;
    e->draw = Boss22Draw;
    e->event(e, TEKI_MSG_INIT);
    return e;
}

void Boss22Event(TekiRecord* e, int code) {
    switch (code) {
    case TEKI_MSG_INIT: Boss22Init(e); break;
    case TEKI_MSG_DESTROY: Boss22Destroy(e); break;
    case TEKI_MSG_HIT: Boss22Hit(e); break;
    default: break;
    }
}

void Boss22Update(TekiRecord* e) {
    Boss22Work* w = WorkOf(e);
    if (!w) return;
    // Running out of time goes straight to the defeat, from a stun as well; the entry and a defeat
    // already under way are left alone.
    if (GameBossTimeUp() && w->state >= 1 && w->state <= 8) Next(w, 9);
    // The body moves first so that the satellites circle its new position. The state machine comes
    // after both, so the rows and moves it sets take effect on the next frame.
    MoveStep(w);
    SatellitesStep(w);
    StateStep(w);
    TekiPart* body = e->part(0);
    body->x = w->x;
    body->y = w->y;
    if (e->model) CoordObjectPosSet(e->model, w->x, w->y, -1.53f);
    CounterFireStep(w->x, 0, w->y);
    StageFightTimerSet(kFight, w->state);
}

void Boss22Draw(TekiRecord* e) {
    Boss22Work* w = WorkOf(e);
    if (!w || !w->vertices) return;
    EffectFieldViewSet();
    KRPRIMVERTEX* v = w->vertices;
    const float toWorld = 1.0f / 2560000.0f, z = -1.531f;
    for (const Sat& s : w->sat) {
        if (!s.shown) continue;
        // At full scale this is an inner radius of 7168 and an outer one of 10240 field units,
        // growing together with the satellite.
        const float inner = s.scale * 17920000.0f * toWorld, outer = s.scale * 25600000.0f * toWorld;
        const float cx = float(s.x) * toWorld, cy = float(s.y) * toWorld;
        int n = 0;
        if (s.trailLen < 2) {
            // 17 steps for 16 sides: the last repeats the first to close the ring. The top byte of
            // the colour is the alpha, full on the inner edge and zero on the outer.
            for (int j = 0; j <= 16; ++j) {
                const float a = float(j) * 6.2831853f / 16.0f;
                v[n++] = {cx + inner * std::cos(a), cy + inner * std::sin(a), z, 0, 0, 0xFFFFA060u};
                v[n++] = {cx + outer * std::cos(a), cy + outer * std::sin(a), z, 0, 0, 0x00FFA060u};
            }
        } else {
            // A band along the trail: inner and outer vertices on both sides of each position,
            // the alpha and the width falling toward the tail.
            for (int k = 0; k < s.trailLen && n + 4 <= 126; ++k) {
                // The newest point takes its direction from the step to the second one, the others
                // from the point before them. That needs two points, which the test on trailLen
                // ensures.
                const int a0 = k == 0 ? 0 : k - 1, a1 = k == 0 ? 1 : k;
                const float dx = float(s.trail[a1][0] - s.trail[a0][0]), dy = float(s.trail[a1][1] - s.trail[a0][1]);
                // The small addition avoids dividing by zero when two positions are equal; the
                // band then has no width at that point.
                const float len = std::sqrt(dx * dx + dy * dy) + 1e-6f;
                const float nx = -dy / len, ny = dx / len;
                // The tenth point, k 9, has 0.55 of the width and an alpha of 30.
                const float shrink = 1.0f - float(k) / 20.0f;
                const float px = float(s.trail[k][0]) * toWorld, py = float(s.trail[k][1]) * toWorld;
                const uint32_t alpha = uint32_t(std::max(0, 255 - 25 * k)) << 24;
                const float ri = inner * shrink, ro = outer * shrink;
                v[n++] = {px + nx * ro, py + ny * ro, z, 0, 0, 0x00FFA060u};
                v[n++] = {px + nx * ri, py + ny * ri, z, 0, 0, alpha | 0xFFA060u};
                v[n++] = {px - nx * ri, py - ny * ri, z, 0, 0, alpha | 0xFFA060u};
                v[n++] = {px - nx * ro, py - ny * ro, z, 0, 0, 0x00FFA060u};
            }
            // Drawn as a strip of quads across the band: reorder into a zig-zag of two strips.
            KRPRIMVERTEX strip[42];
            int m = 0;
            for (int k = 0; k < n / 4 && m + 2 <= 42; ++k) {
                strip[m++] = v[4 * k + 1];
                strip[m++] = v[4 * k + 2];
            }
            // The strip is a separate array, so v can be filled again with the ring, which is then
            // drawn after the trail.
            if (m >= 4) krPrimitiveDraw(strip, nullptr, m, 0x87);
            n = 0;
            for (int j = 0; j <= 16; ++j) {
                const float a = float(j) * 6.2831853f / 16.0f;
                v[n++] = {cx + inner * std::cos(a), cy + inner * std::sin(a), z, 0, 0, 0xFFFFA060u};
                v[n++] = {cx + outer * std::cos(a), cy + outer * std::sin(a), z, 0, 0, 0x00FFA060u};
            }
        }
        if (n >= 4) krPrimitiveDraw(v, nullptr, n, 0x87);
    }
    krDeviceRenderStateSet(19, 5);
    krDeviceRenderStateSet(20, 6);
}

// Gives -1 without a work block, since 0 is a real state, the entry.
int Boss22State(const TekiRecord* e) {
    const Boss22Work* w = WorkOf(e);
    return w ? w->state : -1;
}
int32_t Boss22Hp(const TekiRecord* e) {
    const Boss22Work* w = WorkOf(e);
    return w ? w->hp : 0;
}
