// Stage 4 boss's weapon slots (boss42.h): the flat emblem cards it launches from below its body,
// their deploy flight, the handler rows the phases install, the weapons of slots 0..5, hits,
// fading and shattering, the sparkles of bobbing slots and the drawing of the cards. The slots
// live in the boss's work block; slot n's hit part is the boss record's part n + 1.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/game/bossdestroy.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/explosion.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/hantama.h"
#include "src/game/hit.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/particle.h"
#include "src/game/scorepop.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"
#include "src/st4/boss42.h"
#include "src/st4/st4eff.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace boss42 {
namespace {

constexpr uint32_t kSoundLaunch = 0xD60C, kSoundFlip = 0xB70D, kSoundFlash = 0xD70F, kSoundShatter = 0xB70E;
// One pixel is 256 Fixed8 units and 0.0001 world units, so the factor is 0.0001 / 256. The card's
// half sizes below are therefore 31 by 48 px.
constexpr float kFixedToWorld = 3.90625e-7f;
constexpr int32_t kCardW = 7936, kCardH = 12288;  // the card's half sizes (Fixed8)

Work* W(TekiRecord* e) { return static_cast<Work*>(e->work); }
int R16() { return int(krRand() & 0xFFFF); }
// Wraps into one turn, negatives included: -1 becomes 65535. Fire applies it to the angle it is
// given, so the weapons may pass sums outside 0..65535.
int Ang(int a) { return a & 0xFFFF; }
// The game sine table at a 9-bit index.
int S9(int i) { return GameSineTable[i & 511]; }
int C9(int i) { return GameSineTable[(i + 128) & 511]; }
void Fire(int row, int32_t x, int32_t y, int32_t speed, int angle) {
    BulletSpawnTable[row](x, y, row, speed, uint32_t(Ang(angle)));
}
TekiPart* Part(TekiRecord* e, int n) { return e->part(n + 1); }
// Writes the whole flags word of the part, so switching a slot off clears both bits at once.
void Hittable(TekiRecord* e, int n, bool on) { Part(e, n)->flags = on ? TEKI_PART_TOUCH | TEKI_PART_HITTABLE : 0; }
void StateSet(Slot& s, int state) {
    s.state = state;
    s.count = 0;
}
// Puts a slot at the start of a row: state 0, count 0 and no weapon. The placed and ready bits
// survive, so a placed card stays on screen while its row changes.
void HandlerSet(Slot& s, int row) {
    s.flags |= kSlotActive;
    StateSet(s, 0);
    s.handler = row;
    s.weapon = nullptr;
}
void EffectDrop(Slot& s) {
    // Only while the record is still this slot's disc (a stage sweep may have handed it on).
    if (St4EffLive<St4Eff01User>(s.effect, St4Eff01Draw)) EffectKill(s.effect);
    s.effect = nullptr;
}
// WeaponRow gave the bullet the address of s.linked as its owner. That link is cut before the
// stop, so the bullet holds no address inside a slot that is about to be reused.
void LinkedDrop(Slot& s) {
    if (s.linked) {
        HantamaOwnerSet(s.linked, nullptr);
        HantamaStop(s.linked);
    }
    s.linked = nullptr;
}
// The remainder of the division by one turn, keeping its sign.
int32_t OneTurn(int32_t a) { return a % 65536; }

// ---- the deploy flight ----
bool DeployStep(Slot& s, int n) {
    // SlotsStep adds one to count after the handler, so each state entered through StateSet first
    // sees d = 1, not 0.
    const int d = s.count;
    switch (s.state) {
    case 0:
        s.spin = 0x8000;
        s.tilt = 4550;
        s.open = 0;
        s.alpha = 255;
        s.hitMark = 0;
        s.effect = St4Eff01Create(s.x, s.y, 0);
        GameSoundPlay(kSoundLaunch);
        StateSet(s, 1);
        return false;
    case 1:
        if (d < 30) {
            // A half sine over the flight: full bow at d = 15, about a tenth of it at d = 1 and d
            // = 29. The division by the frames left keeps pulling the card back to its target,
            // whatever the bow added before.
            const int e = SinTableSin((30 - d) * 32768 / 30);
            s.x += (s.tx - s.x) / (30 - d) + e * s.bowX / 256;
            s.y += (s.ty - s.y) / (30 - d) + e * s.bowY / 256;
            St4Eff01Move(s.effect, s.x, s.y);
            if (St4Eff01User* u = St4EffLive<St4Eff01User>(s.effect, St4Eff01Draw)) {
                u->outer = d / 2 * 256;
                u->inner = 0;
            }
            return false;
        }
        s.flags |= kSlotPlaced;
        s.glow = 70;
        StateSet(s, 2);
        return false;
    case 2:
        if (d < 36) {
            s.glow = 70;
            if (d == 18) GameSoundPlay(kSoundFlip);
            s.open = d * 100 / 36;
            s.spin += 1820;
            // One degree is about 182 units. The integer division gives whole degrees, from 17 +
            // 12 at d = 1 down to 12 at d = 35, where the last state takes over with 11.
            s.tilt = (648 - 18 * d) / 36 * 182 + 2184;
            St4Eff01Move(s.effect, s.x, s.y);
            return false;
        }
        GameSoundPlay(kSoundFlip);
        s.open = 100;
        // The last state turns the card forward to 65536, so spin has to be below that. Unreduced,
        // 0x8000 plus 35 steps of 1820 is 96468 and the card would turn backward; reduced, it is
        // 30932.
        s.spin = OneTurn(s.spin);
        EffectDrop(s);
        StateSet(s, 3);
        return false;
    default:
        if (d < 24) {
            if (d == 18) GameSoundPlay(kSoundFlip);
            const int f = 24 - d;
            // Dividing what is left by the frames left lands exactly on 65536, a whole turn with
            // the face to the front, when f reaches 1.
            s.spin += (65536 - s.spin) / f;
            s.tilt = 12 * f / 24 * 182;
            s.glow = 70 * f / 24;
            return false;
        }
        SoundStop(kSoundFlip);
        s.tilt = 0;
        s.glow = 0;
        // A negative start delays the bobbing by 8 frames per slot: slot 3 starts at -24 and
        // begins to move once Bob has counted it above 0.
        s.bob = -8 * (n & 7);
        return true;
    }
}

// Takes the first free entry and places it within 25 px to either side of the card's centre and at
// y offsets of -45 to -15 px. With all entries in use, no sparkle appears.
void SparkleStart(Work* w, const Slot& s) {
    for (Sparkle& k : w->sparkle) {
        if (k.life >= 0) continue;
        k.life = 0;
        k.x = s.x - 6400 + R16() * 12801 / 65536;
        k.y = s.y - 11520 + R16() * 7681 / 65536;
        k.depth = s.depth + 0.0001f;
        if (k.sprite) k.sprite->flags |= KRSP_DISP;
        return;
    }
}

// Adds an offset of up to 4 px with a period of 128 frames. It adds to s.y, so the caller must
// first put the slot back on its target or the offsets pile up; SlotsStep and RowGuard do so.
void Bob(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.bob > 0) {
        s.y += 4 * S9(4 * (s.bob & 127));
        if (s.bob % 8 == 0) SparkleStart(W(e), s);
    }
    // SlotHit sets the mark together with a glow of 90. Skipping the pulse for this one step lets
    // that flash be drawn before the glow, 0..32 here, takes over again.
    if (s.hitMark) s.hitMark = 0;
    else s.glow = (256 - C9(4 * s.bob)) / 16;
    ++s.bob;
    Part(e, n)->x = s.x, Part(e, n)->y = s.y;
}

// Circles with a 16 px radius about a point 16 px toward -x of the target and 6 px toward +y. The
// cosine starts at its peak, so x leaves from tx without a jump. The position is computed afresh
// from tx and ty, so nothing accumulates.
void Wobble(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.bob > 0) {
        s.x = s.tx - 4096 + 16 * C9(4 * s.bob);
        s.y = s.ty + 1536 + 16 * S9(4 * (s.bob & 127));
    }
    if (s.hitMark) s.hitMark = 0;
    else s.glow = 0;
    ++s.bob;
    Part(e, n)->x = s.x, Part(e, n)->y = s.y;
}

// ---- the weapons (slots 0..5) ----
void WeaponSpread(TekiRecord* e, int n) {
    const Slot& s = W(e)->slot[n];
    if ((s.count & 31) != 0) return;
    const int aim = JikiAimAngle(4, s.x, s.y);
    // The draw gives 0..21840, so the lead bullet strays up to 60 degrees to either side of the
    // aim.
    const int a = Ang(aim + R16() * 21841 / 65536 - 10920);
    Fire(2, s.x, s.y, 640, a);
    // Eight bullets form a ring around the lead one by varying speed and angle together: k = 0 has
    // its speed and an angle 6 degrees off, k = 2 has its angle and speed 704.
    for (int k = 0; k < 8; ++k) Fire(0, s.x, s.y, 640 + S9(64 * k) * 64 / 256, a + C9(64 * k) * 1092 / 256);
}

void WeaponAimed(TekiRecord* e, int n) {
    const Slot& s = W(e)->slot[n];
    if (((s.count + 2) & 7) != 0) return;
    const int aim = JikiAimAngle(4, s.x, s.y);
    // Two statements fix the order of the draws; inside one argument list the order would be
    // unspecified and the random sequence could differ between builds.
    const int r = R16(), r2 = R16();
    Fire(1, s.x, s.y, 512 + r2 * 180 / 65536, aim + r * 21841 / 65536 - 10920);
}

void WeaponAfterimage(TekiRecord* e, int n) {
    const Slot& s = W(e)->slot[n];
    // Slots 0, 1 and 2 fire in turn, 5 frames apart. From slot 3 on, 5 * n is 15 or more and the
    // test would not pass.
    if (s.count % 15 != 5 * n) return;
    const int aim = JikiAimAngle(4, s.x, s.y);
    Fire(6, s.x, s.y, 1024, aim + R16() * 5461 / 65536 - 2730);
}

void WeaponFans(TekiRecord* e, int n) {
    const Slot& s = W(e)->slot[n];
    const int c = s.count;
    if (c & 1) return;
    const bool odd = (n & 1) != 0;
    const int d = odd ? 62260 : 3276;
    if (c < 120) {
        // Over 120 counts two pairs of rays sweep 60 degrees toward each other. For an even slot
        // at u = 10920, second is 46956 and first wraps to 57892.
        const int u = c * 10920 / 120;
        const int first = odd ? 3276 - 6552 - u : 3276 - u, second = u + d + 32760;
        for (int a : {first, first - 3640, second, second + 3640}) Fire(3, s.x, s.y, kFanSpeed, a);
        return;
    }
    const bool flip = ((n + n / 2) & 1) != 0;
    const int period = flip ? (odd ? 220 : 230) : (odd ? 280 : 270), sign = flip ? -1 : 1;
    const int t = (c - 120) % period * 65536 / period;
    // Carries on from the sweep: at t = 0 an even slot has g = 46956, and its fourth ray at 57876
    // is 16 units from where the first pair would have arrived. From there the fan of four, 20
    // degrees apart, sways 8 degrees to either side.
    const int g = d + 43680 + sign * SinTableSin(t) * 1456 / 256;
    for (int k = 0; k < 4; ++k) Fire(3, s.x, s.y, kFanSpeed, g + 3640 * k);
}

void WeaponBursts(TekiRecord* e, int n) {
    Work* w = W(e);
    Slot& s = w->slot[n];
    const int player = JikiTargetChoose();
    const JikiPoint* p = JikiPositionGet(player);
    if (p->y < s.y) {
        // Uses the boss's count instead of the slot's, so an odd and an even slot stay half a
        // period apart whenever they were armed.
        const int k = (w->count + 35 * (n & 1)) % 70;
        if (k == 0) {
            s.bowX = JikiAimAngle(player, s.x, s.y);
            Fire(3, s.x, s.y, 768, s.bowX);
        } else if (k <= 8 && k % 2 == 0) {
            // The angle from k = 0 is kept in bowX, and the followers run at 832, 896, 960 and
            // 1024 behind the first bullet's 768, so the line closes up as it flies.
            Fire(3, s.x, s.y, (k / 2 + 12) * 64, s.bowX);
        }
        return;
    }
    const int k = (w->count + 15 * (n & 1)) % 30;
    if (k == 0) {
        // A ship level with the card or at larger y gets bursts every 30 counts instead of 70,
        // with up to 5 degrees of scatter on the whole burst.
        s.bowX = Ang(JikiAimAngle(player, s.x, s.y) + R16() * 1821 / 65536 - 910);
        Fire(3, s.x, s.y, 768, s.bowX);
    } else if (k <= 4) {
        Fire(3, s.x, s.y, (k + 12) * 64, s.bowX);
    }
}

void WeaponSwing(TekiRecord* e, int n) {
    Work* w = W(e);
    Slot& s = w->slot[n];
    if (n == w->count % 6) {
        const int32_t x = ((n + s.count / 3) & 1) ? s.tx - 2560 : s.tx + 2560;
        const int toward = JikiAimAngle(4, x, s.ty);  // before the jitter: it may draw the target
        const int a = toward + R16() * 21841 / 65536 - 10920;
        for (int speed : {640, 674, 708}) Fire(3, x, s.ty, speed, a);
    }
    const int k = (w->count + 30 * n) % 60;
    // Three waves, 4 counts apart, share the angle chosen at k = 0. Slots 0 and 1 are half a
    // period apart.
    if (k != 0 && k != 4 && k != 8) return;
    const int32_t y = s.ty + 3840;
    if (k == 0) {
        const int toward = JikiAimAngle(4, s.tx, y);  // before the jitter: it may draw the target
        s.bowX = Ang(toward + R16() * 5461 / 65536 - 2730);
    }
    for (int g = 0; g < 5; ++g) {
        // The five groups are centred on the aim: the middle one starts at -8736 + 2 * 4095 =
        // -546, and its four bullets, 364 apart, reach +546.
        const int base = s.bowX - 8736 + 4095 * g;
        for (int j = 0; j < 4; ++j) Fire(1, s.tx, y, 1024 - 8 * j, base + 364 * j);
    }
}

void WeaponRow(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    // Fires once. RowRow installs this weapon and resets the count in the same step, and SlotsStep
    // calls the weapon right after the handler, before the count moves on.
    if (s.count != 0) return;
    for (int speed : {716, 614}) {
        const int r = R16();
        // 32 steps of 2048 make a full turn, so each ring is even; its own draw turns it by
        // 0..4095.
        for (int j = 0; j < 32; ++j) Fire(1, s.tx, s.ty, speed, r / 16 + 2048 * j);
    }
    s.linked = HantamaCreate(s.tx, s.ty, 49140, 3.75f, 120, 2);
    // Gives the bullet the address of the slot's pointer as its owner, which LinkedDrop withdraws.
    // RowRow tests the pointer every time before it drags the bullet.
    if (s.linked) HantamaOwnerSet(s.linked, &s.linked);
    else s.weapon = nullptr;
}

// ---- the handler rows ----
using Handler = void (*)(TekiRecord*, int);

void RowDeploy(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (!DeployStep(s, n)) return;
    // Ready with no handler is the state SlotsInstall looks for, so a phase can arm the slot only
    // once the deploy is over.
    s.flags |= kSlotReady;
    s.handler = -1;
}

// The weapon runs in the same SlotsStep pass with count 0, so WeaponSpread fires its first shot on
// the frame it is armed.
void Arm(TekiRecord* e, int n, int32_t hp, Weapon weapon) {
    Slot& s = W(e)->slot[n];
    s.hp = GameHpScale(hp);
    Hittable(e, n, true);
    s.weapon = weapon;
    StateSet(s, 1);
}
void RowArm1(TekiRecord* e, int n) {
    if (W(e)->slot[n].state == 0) Arm(e, n, 5000, n < 2 ? WeaponSpread : WeaponAimed);
}
void RowArm4(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.state != 0) return;
    Arm(e, n, 5500, n < 2 ? WeaponFans : WeaponBursts);
    // Both still hold the bow of the deploy flight. WeaponBursts reads bowX as an angle and can
    // start in the middle of a burst, before a new aim is stored.
    s.bowX = s.bowY = 0;
}

// Turns 3 degrees a frame on a circle of 100 px about the aim point, a full turn in about 120
// frames. It moves the target; x and y follow on the next step.
void Around(Work* w, Slot& s) {
    s.orbit = Ang(s.orbit + 546);
    s.tx = w->aimX + 100 * SinTableCos(s.orbit);
    s.ty = w->aimY + 100 * SinTableSin(s.orbit);
}
void RowOrbit2(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.state == 0) {
        // 120 degrees between slots, from 30 degrees: slots 0, 1 and 2 start at 30, 150 and 270.
        // This row sets neither hit points nor the hit flags.
        s.orbit = 21840 * n + 5460;
        s.weapon = WeaponAfterimage;
        StateSet(s, 1);
    }
    Around(W(e), s);
}

void RowShield(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.state == 0) {
        s.hp = GameHpScale(3000);
        Hittable(e, n, true);
        StateSet(s, 1);
    }
    Wobble(e, n);
}

void RowSwing7(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    const int c = s.count;
    if (s.state == 0) {
        Hittable(e, n, true);
        s.hp = GameHpScale(6000);
        s.orbit = 41860;
        s.weapon = WeaponSwing;
        // Enters the first sweep halfway, so StateSet with its count of 0 does not fit. At count
        // 64 the cosine is 0 and the formula gives 50960 - 50 * 182 = 41860, the angle set above.
        s.state = 2;
        s.count = 64;
    } else if (s.state == 2) {
        // Swings between 180 and 280 degrees (32760 and 50960) in whole degrees, slow at both
        // ends. Each state ends at the angle where the other begins, so the turn has no jump.
        if (c < 128) s.orbit = 50960 - (SinTableCos(256 * c) + 256) * 100 / 512 * 182;
        else StateSet(s, 3);
    } else {
        if (c < 128) s.orbit = (SinTableCos(256 * c) + 256) * 100 / 512 * 182 + 32760;
        else StateSet(s, 2);
    }
    // The arc's centre is 50 px to the -x side at y = 210 px; slot 1 mirrors it. Writing x and y
    // as well as the target replaces the bob that SlotsStep has just added.
    const int32_t x = 100 * SinTableCos(s.orbit) - 12800;
    s.tx = s.x = n == 1 ? -x : x;
    s.ty = s.y = 100 * SinTableSin(s.orbit) + 53760;
}

void RowGuard(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.state == 0) {
        s.hp = GameHpScale(3000);
        Hittable(e, n, true);
        s.orbit = 49140;
        StateSet(s, 1);
    }
    // SlotsStep returns only slots 0..5 to their target, so the row does it here. Without it Bob's
    // offset would build up. Around then sets the target for the next frame.
    s.x = s.tx, s.y = s.ty;
    Bob(e, n);
    Around(W(e), s);
}

void RowFlash(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    switch (s.state) {
    case 0:
        if (s.count < 4) {
            // The row counts on top of SlotsStep, so count rises by 2 a frame: it runs 1, 3, .. 79
            // in state 1, and those 80 counts last 40 frames.
            ++s.count;
            return;
        }
        GameSoundPlay(kSoundFlash);
        StateSet(s, 1);
        break;
    case 1:
        if (s.count < 80) {
            s.tilt += 32 * s.count;
            // The card grows past its full size while it fades: from 100, the 40 frames bring it
            // to 420.
            s.open += 8;
            s.alpha = (80 - s.count) * 255 / 80;
            ++s.count;
            return;
        }
        FadeFlashStart(4, 255, 255, 255, 255, -1.43f);
        StateSet(s, 2);
        break;
    default:
        if (s.count < 9) {
            ++s.count;
            if (s.count < 9) return;
        }
        FadeFlashStart(240, 0, 255, 255, 255, -1.43f);
        s.flags = 0;
        s.handler = -1;
        break;
    }
}

void RowRow(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    if (s.state <= 3) {
        if (!DeployStep(s, n)) return;
        s.hp = GameHpScale(2500);
        Hittable(e, n, true);
        StateSet(s, 4);
        return;
    }
    if (s.state == 4) {
        s.weapon = WeaponRow;
        StateSet(s, 5);
        return;
    }
    // Moves card and bullet together by a quarter pixel a frame, over counts 101..179. The bullet
    // has to be written too, as it keeps its own position.
    if (s.count > 100 && s.count < 180 && s.linked) {
        s.tx += s.rowFlag ? 64 : -64;
        s.linked->x = s.tx, s.linked->y = s.ty;
    }
    if (s.count > 230) HandlerSet(s, kRowFade);
}

// ---- the shatter ----
struct Piece {
    int32_t corners;     // 3 or 4
    // The offsets are measured from the card's centre, not the piece's own, so the pieces start as
    // a whole card and then swing about that moving point.
    float px[4], py[4];  // corner offsets (Fixed8)
    int32_t x, y, vx, vy;
    int32_t a1, a2;
};
constexpr int kTriangles = 16, kQuads = 4;
struct ShatterUser {
    int32_t frame;
    Piece* small;
    Piece* large;
    float depth;
    KRTEXTURE* face;
    KRTEXTURE* back;
    int32_t alpha;
};

// Also runs when ShatterCreate got only one of its two arrays, so each pointer is tested on its
// own.
void ShatterKill(EffectRecord* r) {
    ShatterUser* u = EffectUser<ShatterUser>(r);
    if (u->small) krMallocFree(u->small);
    if (u->large) krMallocFree(u->large);
    u->small = u->large = nullptr;
}

void PieceStep(Piece& p, int frame, int t1, int t2) {
    p.x += p.vx;
    p.y += p.vy;
    // The pull grows with the frame number, and the integer division makes it zero for the first
    // three frames.
    p.vy -= frame / 4;
    p.a1 = Ang(p.a1 + t1);
    p.a2 = Ang(p.a2 + t2);
}

void ShatterUpdate(EffectRecord* r) {
    ShatterUser* u = EffectUser<ShatterUser>(r);
    if (++u->frame >= 120) {
        // The kill frees both arrays, so the function has to return here and not step the pieces.
        EffectKill(r);
        return;
    }
    // Opaque for 60 frames, then a linear fade: frame 90 gives 30 * 255 / 60 = 127.
    u->alpha = u->frame <= 60 ? 255 : (120 - u->frame) * 255 / 60;
    for (int i = 0; i < kTriangles && u->small; ++i)
        PieceStep(u->small[i], u->frame, (4 - (i & 3)) * 60, ((i & 3) + 1) * 60);
    // The quadrilaterals turn the opposite way to the triangles, in the same steps of 60 to 240
    // units a frame.
    for (int i = 0; i < kQuads && u->large; ++i)
        PieceStep(u->large[i], u->frame, ((i & 3) - 4) * 60, -60 - (i & 3) * 60);
}

void PieceDraw(const ShatterUser* u, const Piece& p) {
    KRMATRIX m;
    krMatrixIdentity(&m);
    krMatrixRotateX16(&m, p.a1);
    krMatrixRotateY16(&m, p.a2);
    // The translation is written after both rotations, so it is not rotated with them.
    m.m[3][0] = float(p.x) * kFixedToWorld, m.m[3][1] = float(p.y) * kFixedToWorld, m.m[3][2] = u->depth;
    St4EffViewCurrent(&m);
    // The side is chosen by the first angle alone: from a quarter to three quarters of a turn
    // about x the piece shows the card's back.
    KRTEXTURE* t = krCos16(p.a1) >= 0.0f ? u->face : u->back;
    gPacketTexture = t ? t->device : -1;
    const uint32_t colour = uint32_t(u->alpha & 0xFF) << 24 | 0xFFFFFFu;
    // The texture coordinates come from the offsets, so each piece carries its own part of the
    // picture: a px of -7936 gives 0 and 7936 gives 1. The height uses 0.78125 of the texture, as
    // SlotsDraw does.
    KRPRIMVERTEX v[4];
    for (int k = 0; k < p.corners; ++k)
        v[k] = {p.px[k] * kFixedToWorld, p.py[k] * kFixedToWorld, 0.0f, p.px[k] / float(2 * kCardW) + 0.5f,
                (0.5f - p.py[k] / float(2 * kCardH)) * 0.78125f, colour};
    krPrimitiveDraw(v, nullptr, p.corners,
                    KRPD_TRISTRIP | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT | KRPD_TEXTURED);
}

void ShatterDraw(EffectRecord* r) {
    const ShatterUser* u = EffectUser<ShatterUser>(r);
    krDeviceBlendModeSet(0);
    for (int i = 0; i < kTriangles && u->small; ++i) PieceDraw(u, u->small[i]);
    for (int i = 0; i < kQuads && u->large; ++i) PieceDraw(u, u->large[i]);
}

// The card cut into a 4 x 2 grid of cells: the four corner cells are the quadrilaterals, each
// of the other four split along a random point of its diagonal into four triangles that fly
// toward the four diagonals.
void PiecesCut(Piece* small, Piece* large, const Slot& s) {
    const float w = float(kCardW) / 2.0f, h = float(kCardH);
    int t = 0, q = 0;
    for (int cx = 0; cx < 4; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            const float x0 = -float(kCardW) + w * float(cx), y0 = -float(kCardH) + h * float(cy);
            const bool corner = cx == 0 || cx == 3;
            if (corner && q < kQuads) {
                Piece& p = large[q++];
                p.corners = 4;
                const float xs[4] = {x0, x0, x0 + w, x0 + w}, ys[4] = {y0 + h, y0, y0 + h, y0};
                std::memcpy(p.px, xs, sizeof xs);
                std::memcpy(p.py, ys, sizeof ys);
                const int a = krRandInt(65536);
                p.vx = 192 * SinTableCos(a) / 256, p.vy = 192 * SinTableSin(a) / 256;
                continue;
            }
            // Two separate draws put the shared corner of the four triangles anywhere in the cell.
            // The ring repeats its first corner, so the fourth triangle can use the closing edge.
            const float mx = x0 + w * float(R16()) / 65536.0f, my = y0 + h * float(R16()) / 65536.0f;
            const float ring[5][2] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}};
            for (int k = 0; k < 4 && t < kTriangles; ++k, ++t) {
                Piece& p = small[t];
                p.corners = 3;
                p.px[0] = ring[k][0], p.py[0] = ring[k][1];
                p.px[1] = ring[k + 1][0], p.py[1] = ring[k + 1][1];
                p.px[2] = mx, p.py[2] = my;
                const int a = 8192 + 16384 * k;  // 45, 135, 225, 315 degrees
                p.vx = 192 * SinTableCos(a) / 256, p.vy = 192 * SinTableSin(a) / 256;
            }
        }
    for (int i = 0; i < kTriangles; ++i) small[i].x = s.x, small[i].y = s.y;
    for (int i = 0; i < kQuads; ++i) large[i].x = s.x, large[i].y = s.y;
}

// Reads type, position and depth from the slot after SlotRemove, which leaves those fields alone.
// Without a free effect record the sound, ring and sparks are skipped as well.
void ShatterCreate(Work* w, const Slot& s) {
    EffectRecord* r = EffectCreate();
    if (!r) return;
    // The pointers must be null and the kill function set before the allocations, as a failed one
    // goes through EffectKill and ShatterKill tests them.
    std::memset(r->user, 0, sizeof r->user);
    r->update = ShatterUpdate;
    r->draw = ShatterDraw;
    r->kill = ShatterKill;
    ShatterUser* u = EffectUser<ShatterUser>(r);
    u->small = static_cast<Piece*>(krMallocMalloc("boss42", sizeof(Piece) * kTriangles, 1));
    u->large = static_cast<Piece*>(krMallocMalloc("boss42", sizeof(Piece) * kQuads, 2));
    if (!u->small || !u->large) {
        EffectKill(r);
        return;
    }
    std::memset(u->small, 0, sizeof(Piece) * kTriangles);
    std::memset(u->large, 0, sizeof(Piece) * kQuads);
    u->depth = s.depth;
    u->face = w->texture[std::clamp(s.type, 1, 9)];
    u->back = w->texture[kTexBack];
    u->alpha = 255;
    PiecesCut(u->small, u->large, s);
    GameSoundPlay(kSoundShatter);
    ExplosionRingCreate(1024, s.x, s.y, 10, 30, 1024 - 768, 192, 20, 30);
    for (int i = 0; i < 28; ++i) {
        const int r1 = R16(), r2 = R16();
        const int speed = 256 + r1 * 513 / 65536;
        // 28 steps of 2340 come to nearly a full turn, with up to 8 degrees of scatter each. The
        // fifth argument scales with the speed: 768 gives 80 and 256 gives 26.
        ParticleSparkCreate(s.x, s.y, Ang(2340 * i + r2 * 1456 / 65536), speed, speed * 80 / 768, 1.5f, 0xFFFFFF80u,
                            0xFFFFFFFFu, 1);
    }
}

void RowShatter(TekiRecord* e, int n) {
    Work* w = W(e);
    Slot& s = w->slot[n];
    SlotRemove(s);
    Hittable(e, n, false);
    ShatterCreate(w, s);
}

void RowFade(TekiRecord* e, int n) {
    Slot& s = W(e)->slot[n];
    // Runs on each step of the fade; both drops leave a null pointer, so the first one does the
    // work.
    EffectDrop(s);
    LinkedDrop(s);
    s.weapon = nullptr;
    Hittable(e, n, false);
    if (s.count < 90) {
        s.spin += 16 * s.count;
        s.alpha = (90 - s.count) * 255 / 90;
        return;
    }
    // Until this line the flags are non-zero, so SlotsAlive still counts a fading slot.
    s.flags = 0;
    s.handler = -1;
}

void RowNone(TekiRecord*, int) {}

// Indexed by the values of enum Row, so the order must match it; RowNone fills the place of
// kRowUnused.
constexpr Handler kHandlers[kRows] = {RowDeploy, RowArm1,  RowOrbit2, RowShield,  RowArm4, RowSwing7,
                                      RowGuard,  RowFlash, RowRow,    RowNone,    RowShatter, RowFade};

// A slot on its way out must not be given its row again: HandlerSet would restart the fade from
// count 0.
bool Busy(const Slot& s) { return s.handler == kRowShatter || s.handler == kRowFade; }
}  // namespace

void SlotCreate(TekiRecord* boss, int row, int type, int32_t tx, int32_t ty, int32_t bowX, int32_t bowY, int n) {
    Work* w = W(boss);
    Slot& s = w->slot[n];
    EffectDrop(s);
    LinkedDrop(s);
    s.flags = kSlotActive;
    s.type = type;
    s.x = LaunchX(w), s.y = LaunchY(w);
    s.tx = tx, s.ty = ty;
    // The heading of the flight; a quarter turn less is the direction across it. For a target
    // straight toward +x, h is 0, so bowX becomes 0 and bowY changes sign: the card bows sideways
    // only.
    const int h = int(std::atan2(double(ty - s.y), double(tx - s.x)) * 65536.0 / 6.283185307179586);
    s.bowX = bowX * SinTableCos(h - 0x4000) / 256;
    s.bowY = bowY * SinTableSin(h - 0x4000) / 256;
    s.bob = 0;
    s.open = 0;
    s.glow = 0;
    StateSet(s, 0);
    s.handler = row;
    s.weapon = nullptr;
    Hittable(boss, n, false);
}

void SlotsInstall(Work* w, int first, int end, int row) {
    for (int n = first; n < end; ++n) {
        Slot& s = w->slot[n];
        // A slot already running a row (a shield that lived through the last round) keeps it.
        if ((s.flags & kSlotReady) && s.handler < 0) HandlerSet(s, row);
    }
}

void SlotsStep(TekiRecord* boss) {
    Work* w = W(boss);
    for (int n = 0; n < kSlots; ++n) {
        Slot& s = w->slot[n];
        if (!(s.flags & kSlotActive)) continue;
        if (n < 6) {
            // Order matters for slots 0..5: back to the target, then the bob, then the row, then
            // the weapon. The row can so override the bob's glow and position, and the weapon sees
            // what the row has just set. Slots 6 and up run their row alone.
            if (s.flags & kSlotPlaced) s.x = s.tx, s.y = s.ty;
            if (s.handler >= 0) {
                Bob(boss, n);
                kHandlers[s.handler](boss, n);
            }
            if (s.weapon) s.weapon(boss, n);
        } else if (s.handler >= 0) {
            kHandlers[s.handler](boss, n);
        }
        // Counted last, so a row or weapon set up in this pass sees count 0 once.
        ++s.count;
    }
}

bool SlotsAlive(const Work* w, int first, int end) {
    for (int n = first; n < end; ++n)
        if (w->slot[n].flags == 0) return false;
    return true;
}

void SlotRemove(Slot& s) {
    // A flash slot that whitened the screen and did not get to fade it back does so now.
    if (s.handler == kRowFlash && s.state >= 1) FadeFlashStart(240, 0, 255, 255, 255, -1.43f);
    s.flags = 0;
    EffectDrop(s);
    LinkedDrop(s);
    s.handler = -1;
    s.weapon = nullptr;
}

void SlotFade(Slot& s) { HandlerSet(s, kRowFade); }

// Covers slots 0..5 only. A placed card fades out; one still in flight is not drawn yet, so it is
// removed at once.
void SlotsClear(Work* w) {
    TekiRecord* e = Record();
    for (int n = 0; n < 6; ++n) {
        Slot& s = w->slot[n];
        if (!(s.flags & kSlotActive)) continue;
        if (s.flags & kSlotPlaced) {
            if (!Busy(s)) HandlerSet(s, kRowFade);
        } else {
            SlotRemove(s);
            if (e) Hittable(e, n, false);
        }
    }
}

void SlotsBreak(Work* w) {
    TekiRecord* e = Record();
    for (int n = 0; n < kSlots; ++n) {
        Slot& s = w->slot[n];
        if (!(s.flags & kSlotActive)) continue;
        // Only a card near full size shatters. In the deploy that is from d = 30, where open is
        // 83; a flash card grown to 116 is simply removed.
        if ((s.flags & kSlotPlaced) && s.open >= 81 && s.open <= 109) {
            if (!Busy(s)) HandlerSet(s, kRowShatter);
        } else {
            SlotRemove(s);
            if (e) Hittable(e, n, false);
        }
    }
}

void SlotHit(TekiRecord* boss, int n, int32_t damage) {
    Work* w = W(boss);
    if (n < 0 || n >= kSlots) return;
    Slot& s = w->slot[n];
    // The shatter starts with the next SlotsStep. Until then this test turns further hits away, so
    // one card is scored once.
    if (!(s.flags & kSlotActive) || Busy(s)) return;
    TekiHitScoreAdd();
    s.hitMark = 1;
    s.glow = 90;
    s.hp -= damage;
    if (s.hp > 0) return;
    if (s.type == 6) w->guard = 0;
    const int player = HitContext.player;
    // A player index out of range skips the score, but the card still breaks. The multiplier
    // counts as at least 1 for the score, while the popup gets it unchanged.
    if (player >= 0 && player < JIKI_SLOTS) {
        JikiScoreAdd(player, std::max(JikiMultiplier(player), 1) * kSlotScore);
        JikiKillStatsAdd(player);
        ScorePopupMultiplier(s.x, s.y, JikiMultiplier(player));
    }
    if (s.type != 3) ItemDropEnemyKill(s.x, s.y);
    Hittable(boss, n, false);
    HandlerSet(s, kRowShatter);
}

Weapon SlotWeapon(const Work* w, int n) { return w->slot[n].weapon; }

// ---- the sparkles ----
void SparklesInit(Work* w) {
    // A sprite that could not be created stays null; the entry still lives and expires, and the
    // other functions test the pointer.
    for (Sparkle& k : w->sparkle) {
        k.life = -1;
        k.sprite = krSpriteCreate();
        if (!k.sprite) continue;
        k.sprite->flags &= ~KRSP_DISP;
        if (w->texture[kTexSparkle]) krMaterialTextureSet(w->texture[kTexSparkle], k.sprite->mat);
        krSpAnimSetByID(k.sprite, kSparkleAnim);
    }
}

void SparklesStep(Work* w) {
    static constexpr float kTwinkle[8] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 0.875f, 0.75f, 0.625f};
    for (Sparkle& k : w->sparkle) {
        if (k.life < 0) continue;
        if (KRSPRITE* sp = k.sprite) {
            // The cosine shrinks the size from 1 to 0 over 50 frames and the table makes it
            // flicker in a cycle of 8: at life 25 it is 181 * 0.625 / 256, about 0.44.
            sp->scaleX = sp->scaleY = float(SinTableCos(k.life * 16384 / 50)) * kTwinkle[k.life & 7] / 256.0f;
            sp->angleOffset += 364;
            k.y -= 384;
            JikiSpritePlace(sp, k.x, k.y, k.depth);
        }
        if (k.life < 50) {
            ++k.life;
        } else {
            k.life = -1;
            if (k.sprite) k.sprite->flags &= ~KRSP_DISP;
        }
    }
}

void SparklesFree(Work* w) {
    for (Sparkle& k : w->sparkle) {
        if (k.sprite) krSpriteDestroy(k.sprite);
        k.sprite = nullptr;
    }
}

// ---- the cards ----
void SlotsDraw(TekiRecord* boss) {
    Work* w = W(boss);
    St4EffViewCurrent(nullptr);
    for (Slot& s : w->slot) {
        if (!(s.flags & kSlotPlaced) || !(s.flags & kSlotActive)) continue;
        // Taken from ty instead of y, so the bobbing does not change the depth. The value is
        // stored for SparkleStart and ShatterCreate.
        const float d = -1.52f - float(s.ty - 81920) * 6.1035e-8f;
        s.depth = d;
        const float k = float(s.open) * 0.01f;
        const float ct = krCos16(s.tilt), st = krSin16(s.tilt), cs = krCos16(s.spin);
        static constexpr float kCorner[4][2] = {{-kCardW, kCardH}, {-kCardW, -kCardH}, {kCardW, kCardH}, {kCardW, -kCardH}};
        static constexpr float kU[4] = {0, 0, 1, 1}, kV[4] = {0, 0.78125f, 0, 0.78125f};
        KRPRIMVERTEX v[4];
        for (int i = 0; i < 4; ++i) {
            const float x = kCorner[i][0] * k, y = kCorner[i][1] * k;
            // The tilt is a rotation in the plane. The spin only narrows the width by its cosine,
            // which makes the flat card look as if it flips.
            const float rx = x * ct - y * st, ry = x * st + y * ct;
            v[i] = {(float(s.x) + rx * cs) * kFixedToWorld, (float(s.y) + ry) * kFixedToWorld, d, kU[i], kV[i], 0};
        }
        constexpr uint32_t kCard = KRPD_TRISTRIP | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT | KRPD_TEXTURED;
        if (s.glow > 0) {
            // The glow fades with the card: glow 70 at full alpha gives 178. It uses the same
            // corners, moved a little in depth, and is drawn before the card in blend mode 1.
            const uint32_t a = uint32_t(std::clamp(s.alpha * s.glow / 100, 0, 255));
            KRPRIMVERTEX g[4];
            for (int i = 0; i < 4; ++i) g[i] = v[i], g[i].z = d + 0.0001f, g[i].colour = a << 24 | 0xFFFFFFu;
            krDeviceBlendModeSet(1);
            gPacketTexture = w->texture[kTexGlow] ? w->texture[kTexGlow]->device : -1;
            krPrimitiveDraw(g, nullptr, 4, kCard);
        }
        krDeviceBlendModeSet(0);
        s.spin = OneTurn(s.spin);
        // OneTurn keeps the sign, so a negative spin is moved up one turn before the range test
        // that picks the back or the face.
        const int32_t turn = s.spin < 0 ? s.spin + 65536 : s.spin;
        KRTEXTURE* t = turn >= 0x4000 && turn <= 0xBFF4 ? w->texture[kTexBack] : w->texture[std::clamp(s.type, 1, 9)];
        gPacketTexture = t ? t->device : -1;
        for (KRPRIMVERTEX& p : v) p.colour = uint32_t(std::clamp(s.alpha, 0, 255)) << 24 | 0xFFFFFFu;
        krPrimitiveDraw(v, nullptr, 4, kCard);
    }
}

// ---- the body's fans ----
void BodyFans(Work* w) {
    const int c = w->count;
    if (c & 1) return;
    if (c < 120) {
        // Two sets of three rays, 36 degrees apart, turn 36 degrees toward each other. As a nears
        // 6552 they close into one fan of six across half a turn, ending near 0 and 32768.
        const int a = c * 6552 / 120;
        for (int angle : {6552 - a, -a, -6552 - a, a + 26216, a + 32768, a + 39320})
            Fire(3, w->aimX, w->aimY, kFanSpeed, angle);
        return;
    }
    // Starts with sine 0 at c = 120, so b is -16 and the six rays lie within 16 units of where the
    // sweep ended. The fan then sways 7 degrees to either side, once in 256 frames.
    const int b = S9(2 * c - 240) * 1274 / 256 - 16;
    for (int k = 0; k < 6; ++k) Fire(3, w->aimX, w->aimY, kFanSpeed, b - 6552 * k);
}

}  // namespace boss42
