// The twin boss's attack handlers and their EASY variants. Each runs once a frame after the
// move, from the attack step that St3TwinAttackSet clears; the handlers set up their own words
// in step 0. Bullets go through the bullet kind table; angles are Angle16.
#include <cmath>
#include <initializer_list>

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/teki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krrand.h"
#include "src/st3/boss3.h"

#include "src/korun/krdeterm.h"

// Pairs each normal handler with its EASY counterpart. A handler that stays the same, such as
// St3TwinShotAimed, still has a row and names itself twice.
const St3TwinEasyRow St3TwinEasyTable[15] = {
    {St3TwinShotFans, St3TwinShotFansEasy},
    {St3TwinShotAimed, St3TwinShotAimed},
    {St3TwinShotStream, St3TwinShotStreamEasy},
    {St3TwinShotAxisFan, St3TwinShotAxisFanEasy},
    {St3TwinShotTrails, St3TwinShotTrailsEasy},
    {St3TwinShotTriSpray, St3TwinShotTriSprayEasy},
    {St3TwinShotScatter, St3TwinShotScatterEasy},
    {St3TwinShotMixedLine, St3TwinShotMixedLineEasy},
    {St3TwinShotSwing, St3TwinShotSwingEasy},
    {St3TwinShotUpward, St3TwinShotUpwardEasy},
    {St3TwinShotStar, St3TwinShotStarEasy},
    {St3TwinShotCentreFan, St3TwinShotCentreFanEasy},
    {St3TwinShotRing, St3TwinShotRingEasy},
    {St3TwinShotBurst, St3TwinShotBurstEasy},
    {St3TwinShotSpray, St3TwinShotSprayEasy},
};

namespace {

void Sound(uint32_t id) {
    if (!GameOverFlag) GameSoundPlay(id);
}
// Returns true on the call that finds the counter at 0, so a load of n gives n waiting calls
// first: 3 counts 2, 1, 0 and the fourth call passes. It goes on returning true until reloaded.
bool Count(int32_t& t) {
    if (t == 0) return true;
    --t;
    return false;
}
// The twin's present position, as opposed to w->tx and w->ty, the target point its move function
// sets.
int32_t X(TekiRecord* t) { return t->part(0)->x; }
int32_t Y(TekiRecord* t) { return t->part(0)->y; }
// The chosen player's position (also written to the shared target pair).
const JikiPoint* Chosen() { return JikiPositionGet(JikiTargetChoose() & 1); }
// The angle from (fx, fy) to the point p.
int AngleTo(float fx, float fy, const JikiPoint* p) {
    // PointAngle takes the destination first; swapping the pairs would aim half a turn away from
    // the player.
    const float a[2] = {float(p->x), float(p->y)};
    const float b[2] = {fx, fy};
    return PointAngle(a, b);
}
// 10430.378 is 65536 / (2 * pi). The mask folds atan2's negative half into the upper range, so -90
// degrees comes out near 0xC000.
int Atan(float dx, float dy) { return int(std::atan2(dy, dx) * 10430.378f) & 0xFFFF; }
// A bullet fired from d pixels out of (x, y) in direction a.
void ShotOut(int kind, int32_t x, int32_t y, int d, int speed, int a) {
    int32_t ox, oy;
    St3TwinOut(x, y, a, d, &ox, &oy);
    St3TwinShot(kind, ox, oy, speed, a);
}

// Indexes into w->aw, which keeps its values between frames. CD is the wait passed to Count; the
// others change meaning by handler: an angle in Fans, a speed in St3TwinShotAimed, a sign in Star.
enum { CD = 0, C1, C2, C3, C4, C5 };  // attack words: the countdown and counters

// Two mirrored fans start a quarter turn to either side of the aim and close in. After four
// volleys and a rest the cycle starts again with a new aim.
void Fans(TekiRecord* t, int count, int step) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0: {
        // The aim is taken once per cycle, so the four volleys keep to it even if the player
        // moves.
        const int g = AngleTo(w->tx, w->ty, Chosen());
        a[C1] = g - 0x4000;  // left
        a[C2] = g + 0x4000;  // right
        a[C3] = 3;
        w->apolar.radius = 8192.0f;
        w->atkStep = 1;
        break;
    }
    case 1:
        for (int i = 0; i < count; ++i) {
            const int speed = 640 + 36 * i;
            // Each fan begins 25 degrees (4551) on its outer side and steps inwards, gaining
            // speed. With six bullets 1510 apart the left fan runs from a[C1] - 4551 to a[C1] +
            // 2999, at speeds 640 to 820.
            const int l = a[C1] - 4551 + step * i, r = a[C2] + 4551 - step * i;
            ShotOut(1, int32_t(w->tx), int32_t(w->ty), 32, speed, l);
            ShotOut(1, int32_t(w->tx), int32_t(w->ty), 32, speed, r);
        }
        a[CD] = 3;
        w->atkStep = 2;
        break;
    case 2:
        if (!Count(a[CD])) break;
        // 7281 is 40 degrees. By the fourth volley a[C1] has gone from g - 16384 to g + 5459, so
        // the fans have crossed over the aim.
        a[C2] -= 7281;
        a[C1] += 7281;
        if (a[C3] != 0) {
            --a[C3];
            w->atkStep = 1;
        } else {
            a[CD] = 60;
            w->atkStep = 3;
        }
        break;
    case 3:
        if (Count(a[CD])) w->atkStep = 0;
        break;
    default: break;
    }
}

// After a lead-in, fires one aimed line of bullets a frame. The bullets of a line share origin and
// heading and differ in speed, so the line draws out as it flies.
void Stream(TekiRecord* t, int count) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[CD] = 42;
        a[C1] = 10;
        w->atkStep = 1;
        break;
    case 1:
        if (Count(a[CD])) {
            Sound(0xB705);
            w->atkStep = 2;
        }
        break;
    case 2: {
        int32_t mx, my;
        St3TwinAxisPoint(t, 64, &mx, &my);
        const JikiPoint* p = Chosen();
        const int g = Atan(float(p->x - mx), float(p->y - my));
        for (int i = 0; i < count; ++i) St3TwinShot(1, mx, my, 665 + 41 * i, g);
        // Tested after the shot, so 10 gives eleven volleys. Step 3 has no case: the handler then
        // idles until its step is cleared.
        if (Count(a[C1])) w->atkStep = 3;
        break;
    }
    default: break;
    }
}

void AxisFan(TekiRecord* t, bool easy) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[CD] = 16;
        a[C1] = 10;
        w->atkStep = 1;
        break;
    case 1:
        if (Count(a[CD])) {
            Sound(0xB705);
            w->atkStep = 2;
        }
        break;
    case 2: {
        int32_t x0, y0, x1, y1;
        St3TwinAxisPoint(t, 0, &x0, &y0);
        St3TwinAxisPoint(t, 64, &x1, &y1);
        // The heading is the line through two points on the twin's axis, so this fan goes where
        // the twin points, not at the player.
        const int g = Atan(float(x1 - x0), float(y1 - y0));
        // Each pair is {speed, offset from the heading}; 1820 is 10 degrees, so the fan spans 20
        // degrees to either side. The EASY table keeps the slower of the two bullets at each
        // angle.
        static const int kNormal[10][2] = {{819, -3640}, {716, -3640}, {768, -1820}, {665, -1820}, {717, 0},
                                           {614, 0},     {666, 1820},  {563, 1820},  {615, 3640},  {510, 3640}};
        static const int kEasy[5][2] = {{716, -3640}, {665, -1820}, {614, 0}, {563, 1820}, {510, 3640}};
        if (easy)
            for (const auto& s : kEasy) St3TwinShot(9, x1, y1, s[0], g + s[1]);
        else
            for (const auto& s : kNormal) St3TwinShot(9, x1, y1, s[0], g + s[1]);
        if (Count(a[C1])) w->atkStep = 3;
        break;
    }
    default: break;
    }
}

const int kTrailHeadings[6] = {45511, 30947, 60074, 38229, 52792, 1};
void Trails(TekiRecord* t, int spread) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[CD] = 0;
        a[C1] = 0;
        w->atkStep = 1;
        break;
    case 1: {
        int32_t mx, my;
        St3TwinAxisPoint(t, 64, &mx, &my);
        // One random number sets both the heading and the sign of the last argument: below 2730
        // gives 20, otherwise -20.
        const int r = St3TwinRandN(5461);
        const int heading = kTrailHeadings[a[C1]] + r + spread;
        St3TwinTrailShot(t, mx, my, 180, heading, r < 2730 ? 20 : -20);
        a[CD] = 45;
        if (++a[C1] > 5) a[C1] = 0;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

// Three arms 120 degrees apart (21845 is a third of 65536) turn by a random amount after each
// volley. A wait of 4 makes a volley every six frames.
void TriSpray(TekiRecord* t, bool easy) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[CD] = 0;
        a[C1] = 0;
        w->apolar.radius = 16384.0f;
        w->atkStep = 1;
        break;
    case 1:
        for (int k = 0; k < 3; ++k) {
            const int d = a[C1] + k * 21845;
            ShotOut(9, X(t), Y(t), 64, 563 + St3TwinRandN(76), d);
            if (easy) continue;
            const int an = d + St3TwinRandN(364);
            const int s = St3TwinRandN(76);
            for (int sp : {640, 704, 768}) ShotOut(1, X(t), Y(t), 64, sp + s, an);
        }
        a[C1] += -St3TwinDeg(10 + St3TwinRandN(15));
        a[CD] = 4;
        w->atkStep = 2;
        break;
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

// Alternates between kind 1 and kind 9 through the flag in C1, one turn every three frames. EASY
// lets the kind 1 turns pass without a shot but still waits and flips, so it fires every six
// frames.
void Scatter(TekiRecord* t, bool easy) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    if (w->atkStep == 0) {
        a[CD] = 0;
        a[C1] = 0;
        w->apolar.radius = 16384.0f;
        w->atkStep = 1;
    }
    if (!Count(a[CD])) return;
    if (!easy || a[C1]) {
        const int h = (St3TwinDeg(St3TwinRandN(130)) - 20025) & 0xFFFF;
        const int speed = 640 + int((krRand() >> 9) & 0x7F);
        ShotOut(a[C1] ? 9 : 1, X(t), Y(t), 64, speed, h);
    }
    a[CD] = 2;
    a[C1] ^= 1;
}

void MixedLine(TekiRecord* t, const int* kinds, int n) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        // The wait in 1/256 frames. Step 1 takes 512 off before use, so the waits run 23, 21, 19
        // and so on to 11, then stay at 10.
        a[C1] = 6400;
        a[C2] = 0;
        w->atkStep = 1;
        break;
    case 1: {
        const int g = AngleTo(float(X(t)), float(Y(t)), Chosen());
        int an;
        // C2 starts at 0, so the first line is based 45 degrees (8192) to one side of the aim and
        // the next 5 degrees (910) to the other, before the random part is added.
        if (a[C2]) {
            a[C2] = 0;
            an = g + 910;
        } else {
            a[C2] = 1;
            an = g - 8192;
        }
        const int u = (an + St3TwinDeg(St3TwinRandN(40))) & 0xFFFF;
        int32_t ox, oy;
        St3TwinOut(X(t), Y(t), u, 64, &ox, &oy);
        for (int j = 0; j < n; ++j) St3TwinShot(kinds[j], ox, oy, 512 + 28 * j, u);
        a[C1] -= 512;
        if (a[C1] < 2560) a[C1] = 2560;
        a[CD] = a[C1] / 256;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

// Sweeps the heading like a pendulum whose swing widens with each shot, while the wait between
// shots shrinks from 19 to 5.
void Swing(TekiRecord* t, bool easy) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    St3PolarRecord& s = w->apolar;  // centre x = swing centre, radius = amplitude, angle = phase
    switch (w->atkStep) {
    case 0:
        a[C1] = 5120;
        s.cx = 49152.0f;
        s.radius = 1820.0f;
        s.angle = 0x8000;
        w->atkStep = 1;
        break;
    case 1: {
        s.angle = (s.angle + 4096) & 0xFFFF;
        s.radius += 273;
        // Sixteen shots make one full swing. The first has radius 2093 and phase 0x9000, where the
        // cosine is about -0.924, giving a heading near 47218.
        const int an = int(s.cx + s.radius * krCos16(s.angle)) & 0xFFFF;
        int32_t ox, oy;
        St3TwinOut(X(t), Y(t), an, 48, &ox, &oy);
        St3TwinShot(9, ox, oy, 896, an);
        if (!easy) {
            St3TwinShot(9, ox, oy, 768, an + 1092);
            St3TwinShot(9, ox, oy, 640, an - 1092);
        }
        a[C1] -= 256;
        if (a[C1] < 1280) a[C1] = 1280;
        a[CD] = a[C1] / 256;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

// Fires two columns of three bullets along positive y. Step 0 both fires and loads the wait, so a
// wait of 23 repeats every 25 frames.
void Upward(TekiRecord* t, int wait) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    if (w->atkStep == 0) {
        for (int i = 0; i < 3; ++i) {
            St3TwinShot(3, X(t) - 20480, Y(t) - 16384, 410 + 25 * i, 0x4000);
            St3TwinShot(3, X(t) + 20480, Y(t) - 16384, 410 + 25 * i, 0x4000);
        }
        a[CD] = wait;
        w->atkStep = 1;
    } else if (Count(a[CD])) {
        w->atkStep = 0;
    }
}

void Star(TekiRecord* t, int gap) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[C1] = 1;
        w->atkStep = 1;
        break;
    case 1:
        // St3TwinBMoveHover leaves its step at 2 for a single frame before it replays its clip, so
        // this test picks up the start of a clip. The volley follows 21 frames later.
        if (w->moveStep == 2) {
            a[CD] = 20;
            w->atkStep = 2;
        }
        break;
    case 2:
        if (!Count(a[CD])) break;
        Sound(0xB705);
        {
            int b = w->turnTarget + St3TwinRandN(10922) - 0x8000;
            // Eight arms of three bullets each. Along an arm each bullet is faster and turned 2
            // degrees (364) further, so the arms bend; the sign in C1 flips the bend for the next
            // volley.
            for (int k = 0; k < 8; ++k) {
                int an = b;
                for (int i = 0; i < 3; ++i) {
                    ShotOut(1, X(t), Y(t), 64, 512 + 51 * i, an);
                    an += a[C1] * 364;
                }
                b += gap;
            }
        }
        a[C1] = -a[C1];
        w->atkStep = 1;
        break;
    default: break;
    }
}

void CentreFan(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[C1] = 460;
        a[CD] = 0;
        w->atkStep = 1;
        break;
    case 1: {
        int h = Atan(float(-X(t)), float(-Y(t))) - 11832;
        for (int e : {30, 40, 30, 30}) {
            ShotOut(3, X(t), Y(t), 64, a[C1], h);
            // Applied after the shot, so the last offset in the list moves no bullet.
            h += St3TwinDeg(e);
        }
        a[C1] += 10;
        if (a[C1] > 512) a[C1] = 512;
        a[CD] = 4;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

// Five bullets 72 degrees apart every ten frames, or four 90 degrees apart every fifteen on EASY.
// CD starts at 0, so the first ring goes out in the setup frame.
void Ring(TekiRecord* t, bool easy) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    if (w->atkStep == 0) {
        a[CD] = 0;
        a[C1] = 0;
        w->atkStep = 1;
    }
    if (!Count(a[CD])) return;
    a[CD] = easy ? 14 : 9;
    const int n = easy ? 4 : 5, gap = easy ? 0x4000 : 13107;
    for (int k = 0; k < n; ++k) ShotOut(9, X(t), Y(t), 64, 307, a[C1] + k * gap);
    a[C1] += int(krRand() & 0xFFFF) / 128 + 512;
    if (a[C1] > 0x4000) a[C1] -= 0x4000;
}

// Throws clumps of eight bullets from near the field centre, not from the twin's own position;
// St3TwinAMoveMerge sets it once the twins have met there. A clump shares one random heading, and
// each bullet draws its own speed, 307 to 562.
void Burst(TekiRecord* t, int wait) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        w->apolar.radius = 13056.0f;
        w->apolar.cx = w->apolar.cy = 0;
        w->atkStep = 1;
        break;
    case 1: {
        const int b = int16_t(uint16_t(St3TwinRand16()));
        int32_t px, py;
        St3TwinOut(0, 0, b, 51, &px, &py);
        for (int k = 0; k < 8; ++k) St3TwinShot(0, px, py, 307 + int((krRand() >> 8) & 0xFF), b);
        a[CD] = wait;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (Count(a[CD])) w->atkStep = 1;
        break;
    default: break;
    }
}

void SprayOne() {
    const int b = int16_t(uint16_t(St3TwinRand16()));
    ShotOut(1, 0, 0, 51, 322 + int((krRand() >> 9) & 0x7F), b);
}

}  // namespace

void St3TwinShotFans(TekiRecord* t) { Fans(t, 6, 1510); }
void St3TwinShotFansEasy(TekiRecord* t) { Fans(t, 4, 2366); }

// Five single shots, each aimed afresh and 82 faster than the last, from 512 to 840. The angle is
// measured from the target point, while the bullet leaves from the twin's present position.
void St3TwinShotAimed(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    int32_t* a = w->aw;
    switch (w->atkStep) {
    case 0:
        a[C1] = 512;
        a[C2] = 4;
        w->atkStep = 1;
        break;
    case 1: {
        const int g = AngleTo(w->tx, w->ty, Chosen());
        ShotOut(9, X(t), Y(t), 32, a[C1], g);
        a[C1] += 82;
        a[CD] = 3;
        w->atkStep = 2;
        break;
    }
    case 2:
        if (!Count(a[CD])) break;
        if (a[C2] != 0) {
            --a[C2];
            w->atkStep = 1;
        } else {
            a[CD] = 50;
            w->atkStep = 3;
        }
        break;
    case 3:
        if (Count(a[CD])) w->atkStep = 0;
        break;
    default: break;
    }
}

void St3TwinShotStream(TekiRecord* t) { Stream(t, 6); }
void St3TwinShotStreamEasy(TekiRecord* t) { Stream(t, 4); }
void St3TwinShotAxisFan(TekiRecord* t) { AxisFan(t, false); }
void St3TwinShotAxisFanEasy(TekiRecord* t) { AxisFan(t, true); }
void St3TwinShotTrails(TekiRecord* t) { Trails(t, 910); }
void St3TwinShotTrailsEasy(TekiRecord* t) { Trails(t, 546); }
void St3TwinShotTriSpray(TekiRecord* t) { TriSpray(t, false); }
void St3TwinShotTriSprayEasy(TekiRecord* t) { TriSpray(t, true); }
void St3TwinShotScatter(TekiRecord* t) { Scatter(t, false); }
void St3TwinShotScatterEasy(TekiRecord* t) { Scatter(t, true); }
void St3TwinShotMixedLine(TekiRecord* t) {
    static const int kinds[9] = {1, 1, 2, 1, 1, 2, 1, 1, 2};
    MixedLine(t, kinds, 9);
}
void St3TwinShotMixedLineEasy(TekiRecord* t) {
    static const int kinds[6] = {1, 1, 2, 1, 1, 2};
    MixedLine(t, kinds, 6);
}
void St3TwinShotSwing(TekiRecord* t) { Swing(t, false); }
void St3TwinShotSwingEasy(TekiRecord* t) { Swing(t, true); }
void St3TwinShotUpward(TekiRecord* t) { Upward(t, 23); }
void St3TwinShotUpwardEasy(TekiRecord* t) { Upward(t, 38); }
// Seven gaps of 2730 open the arms over about 105 degrees; 4733 on EASY opens them over about 182.
void St3TwinShotStar(TekiRecord* t) { Star(t, 2730); }
void St3TwinShotStarEasy(TekiRecord* t) { Star(t, 4733); }
void St3TwinShotCentreFan(TekiRecord* t) { CentreFan(t); }
void St3TwinShotCentreFanEasy(TekiRecord* t) { CentreFan(t); }
void St3TwinShotRing(TekiRecord* t) { Ring(t, false); }
void St3TwinShotRingEasy(TekiRecord* t) { Ring(t, true); }
void St3TwinShotBurst(TekiRecord* t) { Burst(t, 1); }
void St3TwinShotBurstEasy(TekiRecord* t) { Burst(t, 4); }

void St3TwinShotSpray(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    if (w->atkStep == 0) {
        w->apolar.radius = 13056.0f;
        w->apolar.cx = w->apolar.cy = 0;
        w->atkStep = 1;
        return;
    }
    SprayOne();
}
// Flips between steps 1 and 2 to fire on every second frame; the first bullet comes two frames
// after setup.
void St3TwinShotSprayEasy(TekiRecord* t) {
    St3TwinWork* w = St3TwinWorkOf(t);
    switch (w->atkStep) {
    case 0:
        w->apolar.radius = 13056.0f;
        w->apolar.cx = w->apolar.cy = 0;
        w->atkStep = 2;
        break;
    case 1:
        SprayOne();
        w->atkStep = 2;
        break;
    default:
        w->atkStep = 1;
        break;
    }
}
