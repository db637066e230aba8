/*
 * Drives a player ship from two things: a JkCharDef with the ship's tables and hooks, and the slot
 * record that holds its state. Messages allocate the work block and change the mode; JkModeStep
 * then advances the slot one frame according to that mode and, unless the mode's own step returns
 * early, finishes with the shared tension, clamp, motion, aura and ring steps. In play, movement
 * runs before the attack, so new shots start from the moved position. The attack state in
 * s->attack and the body state in s->motion are separate machines, joined by the motion requests
 * that hooks make. The base reads its timer, special flag and preview bits through JkHead, so a
 * module's work block has to start with a JkWorkHead.
 */
#include "src/game/jkchar.h"

#include "src/game/coord.h"
#include "src/game/game.h"
#include "src/game/jtama.h"
#include "src/korun/krfile.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// The values fall from 1218 to 286, so the ship brakes after its steady 1433 a frame. Their sum is
// 6501, about 25 pixels.
const int32_t JkEnterTable[10] = {1218, 1031, 874, 745, 630, 544, 458, 386, 329, 286};

JkWorkHead* JkHead(JikiSlotRecord* s) { return static_cast<JkWorkHead*>(s->pwork); }

void JkBodyLoad(JikiSlotRecord* s, uint32_t body, const uint32_t* motions, int count) {
    s->pbody = CoordModelCreate(body, -1.48f);
    // Runs before the null test, so the slot's common graphics are loaded even when the model
    // could not be made.
    JikiGraphicsLoad(s);
    if (!s->pbody) return;
    krMotionLoadByIDList(s->pbody, motions, count);
    krMotionPlay(s->pbody);
    krMotionSpeedSet(s->pbody, 2.0f);
    krModelMaterialColorSet(s->pbody, 0, 0xFFFFFFFFu, 0xFFC0C0C0u, 3);
}

// Runs when the entering ends and can run again from a module's unload; the -1 marks keep the
// second call from freeing the same archive twice.
void JkArchivesFree(JikiSlotRecord* s, int32_t* second) {
    if (second && *second >= 0) krFileArchiveFree(*second);
    if (second) *second = -1;
    if (s->archive >= 0) krFileArchiveFree(s->archive);
    s->archive = -1;
}

void JkShockRingCount(JikiSlotRecord* s) {
    if (!s->ring) return;
    // Counting from 0, the ring stays on for 60 calls; the 61st puts the count back to 60 and
    // turns the ring off.
    if (++s->ringcount > 60) {
        s->ringcount = 60;
        s->ring = 0;
    }
}

void JkMessage(const JkCharDef& def, JikiSlotRecord* s, int code) {
    switch (code) {
    case 1:
        JikiWorkAlloc(s, def.workSize);
        s->pbody = nullptr;
        if (JkHead(s)) JkHead(s)->entertimer = 0;
        break;
    case 2:
        if (s->pbody) {
            JkAttackStop(def, s);
            def.unload(s);
        }
        JikiWorkFree(s);
        break;
    case 3:
        // The mode changes before the attack stop because JkAttackStop does nothing in mode 1.
        s->mode = 4;
        JkAttackStop(def, s);
        JkMotionRequest(def, s, 18);
        JikiDyingStart(s);
        break;
    case 4:
        s->mode = 3;
        JkMotionRequest(def, s, 9);
        JikiBarrierOff(s);
        s->invincible = 0;
        s->counter = 0;
        break;
    // Request 4 asks for the bomb, so this message takes the same path as the bomb button.
    case 5: JkAttack(def, s, 4); break;
    case 6: JkAttackStop(def, s); break;
    default: break;
    }
}

// Counts frames in entertimer: n is the count before this frame, b the count after it. Frames 0 to
// 4 do nothing and frame 5 loads. The result is 0 during the steady rise, so JkModeStep skips
// JikiClamp while the ship is still below the field, and 1 once the braking starts.
int JkEnter(const JkCharDef& def, JikiSlotRecord* s) {
    JkWorkHead* h = JkHead(s);
    if (!h) return 0;
    const int n = h->entertimer++;
    const int b = n + 1;
    if (n < 5) return 0;
    if (n == 5) {
        def.load(s);
        def.attackReset(s);
        if (s->invincible) {
            s->invincible = 240;
            JikiBarrierStart(s);
        }
        return 0;
    }
    int32_t dy = 0;
    bool done = false, waiting = false;
    if (s->invincible) {
        // After loading, n = 6 to 34 gives 29 frames at 1433, n = 35 to 44 reads table entries 0
        // to 9, and n = 45 ends the entering.
        if (n <= 34) dy = 1433;
        else if (n <= 44) dy = JkEnterTable[n - 35];
        else done = true;
    } else {
        // f is the value of b at which play begins. In stage 1 the ship waits until b = 179, rises
        // at 1433 for b = 180 to 209, brakes for 210 to 219 and is done at 220. With f = 46 there
        // is no wait left after loading; with f = 0 the first frame after loading ends the
        // entering.
        const int f = GameStage == 1 ? 220 : (GameStage >= 2 && GameStage <= 5) ? 46 : 0;
        if (b < f - 40) waiting = true;
        else if (b < f - 10) dy = 1433;
        else if (b < f) dy = JkEnterTable[b - f + 10];
        else done = true;
    }
    if (done) {
        // The archives are given back once the entering is over; the result 1 then lets the common
        // steps run on this same frame.
        def.archivesFree(s);
        s->mode = 2;
        return 1;
    }
    if (waiting) {
        JkMotionStep(def, s);
        return 0;
    }
    s->y += dy;
    // The models follow the ship; no clamp yet: the ship rises from below the field.
    if (s->pbody) CoordObjectPosSet(s->pbody, s->x, s->y, -1.48f);
    if (s->paura) CoordObjectPosSet(s->paura, s->x, s->y, -1.48f);
    JkMotionRequest(def, s, 5);
    JkMotionStep(def, s);
    JikiTensionAura(s);
    return dy == 1433 ? 0 : 1;
}

void JkMove(const JkCharDef& def, JikiSlotRecord* s, int bits) {
    if (def.move) {
        def.move(s, bits);
        return;
    }
    JkWorkHead* h = JkHead(s);
    const JkMoveScale scale = h && h->specialon ? def.specialMove[s->type ? 1 : 0] : JkMoveScale{1, 1};
    // Both cases leave before the motion request, so a held ship also keeps its body motion.
    if (scale.num == 0 || (def.moveHeld && def.moveHeld(s))) return;
    if (bits < 0) bits = JikiPadDirection(s);
    const JikiMoveRow& row = def.moveTable[bits & 15];
    // The product comes before the division: at 1/3 a step of 1126 becomes 375 and -1126 becomes
    // -375, whereas num / den alone would be 0.
    s->x += row.dx * scale.num / scale.den;
    s->y += row.dy * scale.num / scale.den;
    if (s->motion != def.busyStates[0] && s->motion != def.busyStates[1]) JkMotionRequest(def, s, row.motion);
}

// Fills in the handlers and the owner only; position, size, speed and power are the caller's to
// set. The live count raised here is the one JkShotFan compares with its cap.
JTAMA* JkShotNew(JikiSlotRecord* s, bool second, void (*message)(JTAMA*, int), void (*update)(JTAMA*)) {
    JTAMA* t = second ? JtamaAllocSecond() : JtamaAlloc();
    if (!t) return nullptr;
    t->message = message;
    t->update = update;
    t->draw = nullptr;
    t->powner = s;
    ++JtamaLiveCount[s->player & 1];
    return t;
}

int JkShotPower(int power) { return JikiBothPlaying ? power * 2 / 3 : power; }

void JkAttackStop(const JkCharDef& def, JikiSlotRecord* s) {
    if (!s->pwork || s->mode == 1) return;
    // The hook goes first, while the shots its module points to still exist; freeing by owner then
    // takes what is left.
    def.attackStop(s);
    JtamaFreeOwner(s);
}

void JkShotFan(const JkShotTable& table, JikiSlotRecord* s, int aim, KRTEXTURE* tex) {
    const JkShotPattern& pat = table.burst[s->hightension ? 1 : 0];
    // Tested once a burst: one that starts below the cap is fired whole, so the live count can end
    // above the cap.
    if (pat.cap > 0 && JtamaLiveCount[s->player & 1] >= pat.cap) return;
    // A turn is 512 steps, so adding 128 makes the sine a cosine. Table values are scaled by 256,
    // so pixels times C or S are already Fixed8. At aim 0, C is 256 and S is 0: an entry with dy =
    // -10 starts 10 pixels to +x.
    const int C = GameSineTable[(aim + 128) & 511], S = -GameSineTable[aim & 511];
    for (int i = 0; i < pat.count; ++i) {
        const JkShotEntry& e = pat.shots[i];
        const JkShotKind& kind = table.kinds[e.kind];
        JTAMA* t = JkShotNew(s, false, table.message, table.update);
        if (!t) continue;
        if (table.turned) {
            t->x = s->x + e.dx * S - e.dy * C;
            t->y = s->y + e.dx * C + e.dy * S;
            t->heading = aim;
        } else {
            t->x = s->x + e.dx * 256;
            t->y = s->y + e.dy * 256;
            t->heading = e.heading;
        }
        t->radius = kind.radius;
        t->radiusy = 0;
        t->speed = pat.speed;
        t->power = int16_t(JkShotPower(e.power));
        t->flags |= kind.flags;
        t->kind[0] = e.kind;
        if (!tex) continue;
        if (KRSPRITE* sp = krSpriteCreate()) {
            krMaterialTextureSet(tex, sp->mat);
            if (kind.bound >= 0) krMaterialBoundSet(kind.bound, sp->mat);
            krMaterialRectSet(sp->mat, 0, 0, table.rectW, table.rectH);
            sp->flags |= KRSP_DISP;
            sp->originX = kind.originX;
            sp->originY = kind.originY;
            sp->scaleX = sp->scaleY = kind.scale;
            // Sprite angles have 65536 steps a turn against 512 for headings, hence the 128. Aim
            // 128 is the upright picture; aim 192 gives 8192, an eighth of a turn.
            sp->angle = table.turned ? (aim - 128) * 128 : 0;
            t->psprite = sp;
            JtamaSpritePlace(t);
        }
    }
    s->burstgap = pat.burstgap;
    GameSoundPlay(pat.cue);
}

// Turns a request (1 shot, 2 special, 4 bomb) into the wanted attack state 0, 1 or 2 and makes the
// change if it is allowed. A running bomb ignores requests and ends when bombRun returns non-zero.
// A special gives way to a bomb, or to a release if the module has that hook.
void JkAttack(const JkCharDef& def, JikiSlotRecord* s, int request) {
    if (request < 0) request = JikiAttackInput(s);
    const int wanted = request == 2 ? 1 : request == 4 ? 2 : 0;
    if (wanted != s->attack) {
        if (s->attack == 1) {
            // The stock is tested before the special is stopped, so a bomb request with none left
            // does not cost the player the special.
            if (wanted == 2 && s->bomb > 0) {
                def.specialStop(s);
                if (def.bombStart(s)) s->attack = 2;
                else s->attack = 0;
            } else if (wanted == 0 && def.specialRelease) {
                def.specialRelease(s);
                s->attack = 0;
            }
        } else if (s->attack == 0) {
            int started = 0;
            if (wanted == 1) started = def.specialStart(s);
            else if (wanted == 2) started = def.bombStart(s);
            s->attack = started ? wanted : 0;
        }
    }
    // Comes after the state change, so a bomb also gets its first bombRun on the frame it starts.
    // On the frame it ends no shot is fired, because of the else.
    if (s->attack == 2) {
        if (def.bombRun(s)) s->attack = 0;
    } else if (s->attack == 0 && request == 1) {
        def.shotFire(def, s);
    }
    // Called in any attack state, so the hook itself has to check whether the special is running.
    def.specialStep(s, -1);
}

namespace {
const JkMotionRow* RowOfRequest(const JkCharDef& def, int request) {
    for (int i = 0; i < def.motionCount; ++i)
        if (def.motions[i].request == request) return &def.motions[i];
    return nullptr;
}
// Several rows may lead to one state; the first of them supplies the end, loop and next values
// used by JkMotionStep.
const JkMotionRow* RowOfState(const JkCharDef& def, int state) {
    for (int i = 0; i < def.motionCount; ++i)
        if (def.motions[i].state == state) return &def.motions[i];
    return nullptr;
}
void Jump(JikiSlotRecord* s, const JkMotionRow& r) {
    s->motion = r.state;
    if (r.start >= 0 && s->pbody) krMotionFrameBlendSet(s->pbody, r.start << 16, r.fade);
}
}  // namespace

void JkMotionRequest(const JkCharDef& def, JikiSlotRecord* s, int request) {
    // Leaning states come in pairs, each with its own return request: with returnBase 14, states 1
    // and 2 ask for 14 and states 7 and 8 for 17.
    if (request == 0 && s->motion >= 1 && s->motion <= 8) request = def.returnBase + (s->motion - 1) / 2;
    const JkMotionRow* r = RowOfRequest(def, request);
    // A repeated request for the current state is dropped; otherwise a held direction would
    // restart the motion each frame.
    if (!r || r->state == s->motion) return;
    // Asked for too early, such a row is not entered; the body goes to state 0 instead.
    if (r->after > 0 && s->pbody && (krMotionFrameGet(s->pbody) >> 16) <= r->after) {
        const JkMotionRow* zero = RowOfState(def, 0);
        if (zero && s->motion != 0) Jump(s, *zero);
        return;
    }
    Jump(s, *r);
}

void JkMotionStep(const JkCharDef& def, JikiSlotRecord* s) {
    if (!s->pbody) return;
    const JkMotionRow* r = RowOfState(def, s->motion);
    if (!r || r->end <= 0) return;
    const int frame = krMotionFrameGet(s->pbody) >> 16;
    // The end frame itself is still shown. Going to another state blends in at that state's start,
    // while a loop sets the frame directly.
    if (frame <= r->end) return;
    if (r->next >= 0) {
        if (const JkMotionRow* n = RowOfState(def, r->next)) Jump(s, *n);
    } else {
        krMotionFrameSet(r->loop << 16, s->pbody);
    }
}

void JkModeStep(const JkCharDef& def, JikiSlotRecord* s) {
    switch (s->mode) {
    case 1:
        // A 0 from JkEnter skips the common steps, the clamp above all.
        if (!JkEnter(def, s)) return;
        break;
    case 2:
        JkMove(def, s, -1);
        JkAttack(def, s, -1);
        if (def.aim) def.aim(s, -1);
        break;
    case 3:
        // Once the death sequence reports its end the slot is taken out, and the return keeps the
        // common steps off it.
        if (JikiDeathSequence(s)) {
            JikiRemove(s);
            JikiOut(s);
            return;
        }
        break;
    case 4: JikiRiseStep(s); break;
    default: break;
    }
    JikiTensionUpdate(s);
    JikiClamp(s);
    JkMotionStep(def, s);
    JikiTensionAura(s);
    JkShockRingCount(s);
    // The mode is read again here because JkEnter may have just set it to 2; the hook then already
    // runs on that frame.
    if (def.frameEnd && s->mode != 1) def.frameEnd(s);
}

// Steps a ship on show: no pad movement and no attack machine. Attacks arrive through JkPreview
// instead, and the aim hook gets the stored preview bits.
void JkDemoUpdate(const JkCharDef& def, JikiSlotRecord* s) {
    JkWorkHead* h = JkHead(s);
    if (s->mode != 2 || !h) return;
    if (def.move) def.move(s, 0);
    else if (!h->specialon && s->motion != def.busyStates[0] && s->motion != def.busyStates[1]) JkMotionRequest(def, s, 0);
    if (def.aim) def.aim(s, h->previewbits);
    JikiTensionUpdate(s);
    JikiClamp(s);
    JkMotionStep(def, s);
    JikiTensionAura(s);
    JkShockRingCount(s);
    if (def.frameEnd) def.frameEnd(s);
}

void JkPreview(const JkCharDef& def, JikiSlotRecord* s, int code) {
    if (code > 5) {
        // Codes from 6 up carry direction bits: 6 is no direction, 7 is bit 1 alone.
        if (JkHead(s)) JkHead(s)->previewbits = code - 6;
        return;
    }
    switch (code) {
    case 0:
        JikiWorkAlloc(s, def.workSize);
        // There is no entering in a preview, so loading and the attack reset happen at once and
        // the slot starts in mode 2.
        def.load(s);
        def.attackReset(s);
        s->hightension = 0;
        s->burstwait = 3;
        s->mode = 2;
        break;
    case 1:
        if (s->pwork) {
            JkAttackStop(def, s);
            def.unload(s);
            JikiWorkFree(s);
        }
        break;
    case 2:
        s->attack = 0;
        // From 3 the test sees 3, 2, 1 and 0, so one call in four fires a burst.
        if (s->burstwait-- <= 0) {
            s->burstwait = 3;
            def.shotFire(def, s);
        }
        break;
    case 3:
        // Set before the start because a module's specialStep may work only while attack is 1.
        s->attack = 1;
        def.specialStart(s);
        break;
    case 4: def.specialStep(s, JkHead(s) ? JkHead(s)->previewbits : 0); break;
    case 5:
        if (def.previewSpecialEnd) def.previewSpecialEnd(s);
        break;
    default: break;
    }
}

void JkDraw(const JkCharDef& def, JikiSlotRecord* s) {
    if (s->mode == 2 && def.drawPlay) def.drawPlay(s);
    JikiShockRingDraw(s);
}
