// Character select: seven cards per player in a staggered column, a cursor group per player,
// type A / B with left and right, the card-3 switch to the small variant, a second player
// joining while the screen runs, and a live preview per player (the character's ship driven by
// its preview handler through a looping script, for some characters against a target small
// enemy that never dies, with the collision pass running). The choices end in the 8-byte select
// result record, which CharacterSelectApply copies into the player slots.
//
// A card whose ship has no module (its JikiCharTable row holds no definition) shows its card
// and portrait but no preview ship, and confirming on it is refused with the refusal sound.
#include <cstring>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/hiteff.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/start.h"
#include "src/game/tamakind.h"
#include "src/game/teki.h"
#include "src/game/zako.h"
#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/title/title.h"
#include "win/api/loop.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Each player has a row of their own, mapping card position to character number, so one player's
// switch of card 3 leaves the other's row alone. Only position 3 ever changes, between 3 and 7,
// and Setup puts it back to 3.
int CharSelectCards[2][CHARSEL_CARDS] = {{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}};
// Four bytes per player: joined flag, character, player number, type. WriteResult fills them, so
// player 1's record starts at byte 4.
uint8_t CharSelectResult[8] = {0, GAME_NO_CHARACTER, 0, 0, 0, GAME_NO_CHARACTER, 1, 0};
uint8_t CharSelectChoiceSaved[8] = {0, GAME_NO_CHARACTER, 0, 0, 0, GAME_NO_CHARACTER, 1, 0};

// The preview target: a slow small enemy that drifts down from where it appears and never
// attacks (its hit points are topped up every frame, so it never dies).
namespace {
const int32_t kTargetMove[] = {0, 30000, 0xC000, 24};  // straight down, 24/256 pixel a frame
}  // namespace
const ZakoDesc CharSelectTargetDesc = {0, kTargetMove, nullptr, 0, 65535, 0, 1, 0, 0x0000, 0};

namespace {
void Yield() { krTaskYield(); }

// The two portrait ids are bases to which Step adds the character number & 7. Character 7 gives
// 0x800D0014 for the first player and 0x800D001C for the second, just short of the next base in
// each case.
constexpr uint32_t kTexBackground = 0x800D000B, kTexParts = 0x800D000C, kTexPortrait1 = 0x800D000D,
                   kTexPortrait2 = 0x800D0015, kTexPlate = 0x800D001D, kTexTypePlate = 0x800D001E,
                   kTexTypeNameA = 0x800D001F, kTexTypeNameB = 0x800D0020;
constexpr uint32_t SE_LAST_CONFIRM = 0x1043;
constexpr int kPortraitPriority = 384;  // depth 0.5: behind every other sprite of the screen

// ---- preview scripts ----
// A script is a loop of steps; a timed step runs `frames` frames, an immediate one (a handler
// code, the target's spawn or removal) runs at once and the next step follows in the same
// frame. Events fire on the frame whose remaining count (before the step) equals `remaining`.
enum ScriptOp : uint8_t { OP_CODE, OP_SHOTS, OP_SPECIAL, OP_HOLD, OP_SPAWN, OP_REMOVE, OP_END };
// Negative, so that they cannot collide with the handler codes in the same field; PreviewScript
// tests for both before it passes a code on to Call.
constexpr int16_t EV_SPAWN = -1, EV_FIRE = -2;
struct ScriptEvent {
    // The count runs from the step's frame count down to 1. {70, 10} in a step of 130 therefore
    // fires on its 61st frame, and a count above the step's length would never fire.
    int16_t remaining, code;
};
struct ScriptStep {
    ScriptOp op;
    int16_t value;  // frames of a timed step, the handler code of OP_CODE
    const ScriptEvent* events;
    int eventCount;
};
#define EVENTS(a) a, int(sizeof(a) / sizeof(a[0]))

constexpr ScriptEvent kEv3Shots[] = {{70, 10}, {55, 14}, {25, 7}};
constexpr ScriptEvent kEv3B[] = {{100, 6}};
constexpr ScriptEvent kEv2Hold[] = {{82, 6}};
constexpr ScriptEvent kEv4A[] = {{60, 39}, {59, 7}, {50, 46}, {49, 14}, {40, 46},
                                 {39, 8},  {30, 46}, {29, 10}, {20, 39}, {19, 7}};
constexpr ScriptEvent kEv4B[] = {{60, 39}, {59, 7}, {40, 46}, {39, 8}, {10, 6}};
// In the 130-frame step the target appears on the 31st frame and fires on the 33rd, 41st, 49th and
// 57th. The spawn has to come first, since TargetFire does nothing without a live target.
constexpr ScriptEvent kEv5[] = {{100, EV_SPAWN}, {98, EV_FIRE}, {90, EV_FIRE}, {82, EV_FIRE}, {74, EV_FIRE}};

// One round lasts 120 + 20 + 120 + 20 = 280 frames. Every script needs its OP_END, which sends
// PreviewScript back to step 0, and at least one timed step, which is what ends a frame's pass
// through the table.
constexpr ScriptStep kScriptGeneric[] = {
    {OP_CODE, 6, nullptr, 0}, {OP_SHOTS, 120, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},
    {OP_SPECIAL, 120, nullptr, 0}, {OP_CODE, 5, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_END, 0, nullptr, 0}};
// The target stands from just before the special step until the hold after it has run out, 140 of
// the round's 220 frames.
constexpr ScriptStep kScript0A[] = {
    {OP_CODE, 6, nullptr, 0},    {OP_SHOTS, 60, nullptr, 0},    {OP_HOLD, 20, nullptr, 0},
    {OP_SPAWN, 0, nullptr, 0},   {OP_CODE, 3, nullptr, 0},      {OP_SPECIAL, 120, nullptr, 0},
    {OP_CODE, 5, nullptr, 0},    {OP_HOLD, 20, nullptr, 0},     {OP_REMOVE, 0, nullptr, 0},
    {OP_END, 0, nullptr, 0}};
// Here code 8 goes out once and a plain hold of 120 frames follows, instead of code 4 on each
// frame. The event at 82 sends code 6 on the 39th frame of that hold.
constexpr ScriptStep kScript0B[] = {
    {OP_CODE, 6, nullptr, 0},  {OP_SHOTS, 60, nullptr, 0},           {OP_CODE, 7, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_SPAWN, 0, nullptr, 0},            {OP_CODE, 6, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},             {OP_CODE, 8, nullptr, 0},
    {OP_HOLD, 120, EVENTS(kEv2Hold)},                                {OP_CODE, 5, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_REMOVE, 0, nullptr, 0},           {OP_END, 0, nullptr, 0}};
constexpr ScriptStep kScript3A[] = {
    {OP_CODE, 6, nullptr, 0}, {OP_SHOTS, 130, EVENTS(kEv3Shots)}, {OP_CODE, 6, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},           {OP_SPECIAL, 120, nullptr, 0},
    {OP_CODE, 5, nullptr, 0}, {OP_HOLD, 20, nullptr, 0},           {OP_END, 0, nullptr, 0}};
// Differs from the type A script by code 23 ahead of a longer special step; its event at 100 of
// 150 sends code 6 on the 51st frame.
constexpr ScriptStep kScript3B[] = {
    {OP_CODE, 6, nullptr, 0}, {OP_SHOTS, 130, EVENTS(kEv3Shots)}, {OP_CODE, 6, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},           {OP_CODE, 23, nullptr, 0},
    {OP_SPECIAL, 150, EVENTS(kEv3B)},                              {OP_CODE, 5, nullptr, 0},
    {OP_HOLD, 20, nullptr, 0}, {OP_END, 0, nullptr, 0}};
constexpr ScriptStep kScript4A[] = {
    {OP_CODE, 6, nullptr, 0}, {OP_SHOTS, 60, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},
    {OP_SPECIAL, 120, EVENTS(kEv4A)}, {OP_CODE, 5, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_END, 0, nullptr, 0}};
constexpr ScriptStep kScript4B[] = {
    {OP_CODE, 6, nullptr, 0}, {OP_SHOTS, 60, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},
    {OP_SPECIAL, 120, EVENTS(kEv4B)}, {OP_CODE, 5, nullptr, 0}, {OP_HOLD, 20, nullptr, 0}, {OP_END, 0, nullptr, 0}};
// Has no opening code 6. PreviewStart sends one itself, so only the later rounds begin without it.
// The target is spawned by an event inside the special step and removed by a step after the
// 60-frame hold.
constexpr ScriptStep kScript5[] = {
    {OP_SHOTS, 60, nullptr, 0},    {OP_HOLD, 20, nullptr, 0}, {OP_CODE, 3, nullptr, 0},
    {OP_SPECIAL, 130, EVENTS(kEv5)}, {OP_CODE, 5, nullptr, 0}, {OP_HOLD, 60, nullptr, 0},
    {OP_REMOVE, 0, nullptr, 0},    {OP_END, 0, nullptr, 0}};
#undef EVENTS

// By character x 2 + type.
const ScriptStep* const kScripts[16] = {kScript0A,      kScript0B,      kScriptGeneric, kScriptGeneric,
                                        kScriptGeneric, kScriptGeneric, kScript3A,      kScript3B,
                                        kScript4A,      kScript4B,      kScript5,       kScript5,
                                        kScriptGeneric, kScriptGeneric, kScript3A,      kScript3B};

// ---- state ----
struct CharSelectPlayer {
    int player;
    int joined;
    // Set when Input returns 1 and cleared by Join; from then on Step no longer reads this
    // player's input.
    int decided;
    // Card position 0 to 6, not a character number; CursorChar translates it through the player's
    // card row.
    int cursor;
    // The card whose preview was started last. -1 after joining, which also locks the input; -2
    // after a card switch; the card just left after a move. While it differs from cursor, Step
    // runs previewTimer.
    int previewCard;
    // Starts at -3 and gains one per Step: the portrait is made at 0, on the third frame, and the
    // preview starts at 21, on the 24th.
    int previewTimer;
    int type;
    // Points into JikiSlot and is set by Setup; the slot is not owned here.
    JikiSlotRecord* slot;
    // Null until a preview has started on a card with a ship module. PreviewStop leaves it set, so
    // null means that there is nothing to stop.
    JikiMessageFunc handler;
    // Index into the current script. Scripts differ in length, so it is only valid together with
    // the character and type it was counted for.
    int16_t scriptState;
    // Frames left in the current timed step; 0 means that the step has not begun.
    int16_t scriptTimer;
};

struct PlayerSprites {
    KRSPRITE* plate;
    KRSPRITE* typeName;
    KRSPRITE* typePlate;
    KRSPRITE* arrow;
    KRSPRITE* cursor[4];  // frame, side mark, tab A, tab B
    KRSPRITE* portrait;
};

// The select effect record's user words.
struct SelectEffect {
    KRTEXTURE* texture;  // 0x800D000C, held for the screen
    // 0 before the first update, 1 while sliding in, 2 with the cursors shown, 3 while fading to
    // black, 4 when that is over.
    intptr_t phase;
    intptr_t counter;
    // Slide distance in pixels, starting at 320. Layout cuts it to three quarters per call until
    // it reaches 0, then sets -1 to mark the layout as settled.
    intptr_t offset;
};

struct Screen {
    KRSPRITE* background;
    KRSPRITE* corner;
    KRSPRITE* cards[CHARSEL_CARDS];
    PlayerSprites ps[2];
    EffectRecord* fx;
    EffectRecord* bands;
    // Portrait strength: 256 with one player, easing to 102 when both have joined. The portrait
    // alpha ends at half of it, 128 or 51.
    int fade;
    // 0 while someone is still choosing, then a frame count that is never taken back, not even by
    // a late join.
    int finish;
    int frames;
    // Frames before a stopped preview starts again. One count serves both players.
    int restartDelay;
    // While above 0, Input drops the low four trigger bits. Both players share it and each Input
    // call takes one off, so it runs down faster while two are choosing.
    int cooldown;
    TekiRecord* target[2];
    // The target's id at its spawn. Together with the pointer it tells the target from a later
    // enemy that took over the same record.
    uint16_t targetId[2];
    int portraitChar[2];
};

CharSelectPlayer gPl[2];
Screen gS;

SelectEffect* Fx() { return gS.fx ? EffectUser<SelectEffect>(gS.fx) : nullptr; }
// Returns -1 once the slide has settled, which is why the placing functions clamp it to 0.
int Offset() {
    SelectEffect* f = Fx();
    return f ? int(f->offset) : 0;
}
// Without an effect record the answer is 4, so that Join shows its cursor sprites at once instead
// of waiting for a phase change that cannot come.
int Phase() {
    SelectEffect* f = Fx();
    return f ? int(f->phase) : 4;
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
// Replacing or clearing a sprite field goes through here.
void SpriteFree(KRSPRITE*& s) {
    if (s) krSpriteDestroy(s);
    s = nullptr;
}
void Show(KRSPRITE* s, bool on) {
    if (!s) return;
    if (on) s->flags |= KRSP_DISP;
    else s->flags &= ~KRSP_DISP;
}
void Bound(KRSPRITE* s, int bound) {
    if (s && s->mat) krMaterialBoundSet(bound, s->mat);
}
KRSPRITE* Make(int priority, uint32_t texture, int bound, int x, int y) {
    KRSPRITE* s = krSpriteCreate();
    SceneSpritePlace(s, priority, texture, bound, x, y);
    return s;
}

int CardChar(int p, int card) { return CharSelectCards[p][card]; }
int CursorChar(int p) { return CardChar(p, gPl[p].cursor); }
bool Built(int chara) {
    return JikiCharBuilt(chara);
}
bool BothJoined() { return gPl[0].joined && gPl[1].joined; }
// The label side of a player: 0 left, 1 right. Both joined: player 1 left; alone: the other side.
int Side(int p) { return BothJoined() ? p : 1 - p; }

// ---- the preview target ----
bool TargetAlive(int p) {
    // The pointer is only compared with the list's records until a match is found, because the
    // enemy may have gone since the last frame. The id must match too, or a reused record would
    // pass for the target. A target that is gone is forgotten here.
    if (!gS.target[p]) return false;
    for (TekiRecord* e = TekiList; e; e = e->next)
        if (e == gS.target[p] && e->id == gS.targetId[p] && e->id != 0) return true;
    gS.target[p] = nullptr;
    return false;
}
void TargetRemove(int p) {
    if (TargetAlive(p)) gS.target[p]->id = 0;  // freed by the next update pass
    gS.target[p] = nullptr;
}
void TargetSpawn(int p) {
    // Removes an earlier target first, so that a player has one at most and no record is left
    // behind without a pointer to it.
    TargetRemove(p);
    JikiSlotRecord* s = gPl[p].slot;
    TekiRecord* e = ZakoSpawn(s->x, 56320, &CharSelectTargetDesc);
    gS.target[p] = e;
    gS.targetId[p] = e ? e->id : 0;
}
void TargetFire(int p) {
    if (!TargetAlive(p)) return;
    ZakoWork* w = ZakoWorkOf(gS.target[p]);
    if (w && BulletSpawnTable[0]) BulletSpawnTable[0](w->x, w->y, 0, 1024, 49140);
}

// ---- preview ----
void Call(int p, int code) {
    CharSelectPlayer& P = gPl[p];
    // Without the slot's work data the code is dropped. The stop and start functions call the
    // handler directly, so their codes 1, 0 and 6 do not depend on this check.
    if (P.handler && P.slot->pwork) P.handler(P.slot, code);
}

// Ends the running ship but keeps the handler. Mode 5 tells Step that the preview is stopped; if
// the cursor stays on its card, Step starts it again once restartDelay has run out. PreviewStart
// then sends code 1 again, so a handler has to accept it twice in a row.
void PreviewStop(int p) {
    CharSelectPlayer& P = gPl[p];
    if (P.handler) {
        P.handler(P.slot, 1);
        P.slot->mode = 5;
        TargetRemove(p);
        gS.restartDelay = 2;
    }
}

void PreviewStart(int p) {
    CharSelectPlayer& P = gPl[p];
    const int chara = CursorChar(p);
    if (P.handler) {
        P.handler(P.slot, 1);
        P.handler = nullptr;
    }
    // The choice goes into the slot before JikiStart, which is given nothing but the player
    // number.
    JikiSlotRecord* s = P.slot;
    s->chara = chara;
    s->costume = int16_t(p);
    s->type = int16_t(P.type);
    s->mode = 5;
    // Returns with a null handler and mode 5, so PreviewScript skips this player and Step keeps
    // testing Built without starting anything.
    if (!Built(chara)) return;  // no ship module: the card shows no preview ship
    JikiStart(p);
    // Set after JikiStart, so that the demo update is the one that stands.
    s->update = JikiCharDemoUpdate(chara);
    P.handler = JikiCharPreview(chara);
    // The script has to begin at step 0 here: character or type may have changed, and an index
    // left from a longer script could lie beyond the end of the new one.
    P.scriptState = 0;
    P.scriptTimer = 0;
    P.handler(s, 0);
    // Same side as the labels: a player alone gets 30720 as the first player and -30720 as the
    // second, and with both joined the signs swap. That is why a join stops the other player's
    // preview.
    const int32_t x = (p == 0) == !gPl[1 - p].joined ? 30720 : -30720;
    s->x = x;
    s->y = -26624;
    P.handler(s, 6);
}

// One frame of the player's preview script.
void PreviewScript(int p) {
    CharSelectPlayer& P = gPl[p];
    if (!P.handler || P.slot->mode == 5 || !P.slot->pwork) return;
    // Character 4, type B gives index 9, kScript4B. The masks keep the index within 0 to 15.
    const ScriptStep* script = kScripts[(P.slot->chara & 7) * 2 + (P.type & 1)];
    // Immediate steps and the jump back from OP_END go round this loop within one frame; a timed
    // step leaves it by return. The limit of 32 stops a table without a timed step from hanging
    // the game.
    for (int guard = 0; guard < 32; ++guard) {
        const ScriptStep& st = script[P.scriptState];
        if (st.op == OP_END) {
            P.scriptState = 0;
            P.scriptTimer = 0;
            continue;
        }
        if (st.op == OP_CODE || st.op == OP_SPAWN || st.op == OP_REMOVE) {
            if (st.op == OP_CODE) Call(p, st.value);
            else if (st.op == OP_SPAWN) TargetSpawn(p);
            else TargetRemove(p);
            ++P.scriptState;
            P.scriptTimer = 0;
            continue;
        }
        if (P.scriptTimer <= 0) P.scriptTimer = st.value;  // the step begins
        // Taken before the countdown, so the first frame of a 120-frame step sees 120 and the last
        // sees 1. All events with that count fire, ahead of the frame's own code 2 or 4.
        const int remaining = P.scriptTimer;
        for (int i = 0; i < st.eventCount; ++i) {
            if (st.events[i].remaining != remaining) continue;
            const int code = st.events[i].code;
            if (code == EV_SPAWN) TargetSpawn(p);
            else if (code == EV_FIRE) TargetFire(p);
            else Call(p, code);
        }
        if (st.op == OP_SHOTS) Call(p, 2);
        else if (st.op == OP_SPECIAL) Call(p, 4);
        if (--P.scriptTimer <= 0) {
            ++P.scriptState;
            P.scriptTimer = 0;
        }
        return;
    }
}

// ---- sprites ----
void TypeNamePlace(int p) {
    // The label group's right-hand place is 219 pixels from the left one (269 - 50 here, 285 - 66
    // for the type plate, 248 - 29 for the arrow), so the three positions must be changed
    // together. The slide brings each group in from its own edge.
    PlayerSprites& ps = gS.ps[p];
    if (!ps.typeName) return;
    const int off = Offset() > 0 ? Offset() : 0;
    if (Side(p) == 0) SceneSpriteMove(ps.typeName, 50 - off, 483);
    else SceneSpriteMove(ps.typeName, 269 + off, 483);
}
void TypePlatePlace(int p) {
    PlayerSprites& ps = gS.ps[p];
    const int off = Offset() > 0 ? Offset() : 0;
    if (Side(p) == 0) SceneSpriteMove(ps.typePlate, 66 - off, 510);
    else SceneSpriteMove(ps.typePlate, 285 + off, 510);
}
void ArrowPlace(int p) {
    PlayerSprites& ps = gS.ps[p];
    if (!ps.arrow) return;
    const int off = Offset() > 0 ? Offset() : 0;
    // A swing of 32 frames: v climbs from 0 to 7 in the first 16 and falls from 8 to 1 in the
    // next. On the left side type A puts the arrow at 205 + v and type B at 37 - v, so it swings
    // outward at the end it stands on.
    int v = (gS.frames / 2) % 16;
    if (gS.frames & 16) v = 16 - v;
    const int base = Side(p) == 0 ? 29 : 248;
    const int x = base + (gPl[p].type == 0 ? 176 + v : 8 - v) + (Side(p) == 0 ? -off : off);
    SceneSpriteMove(ps.arrow, x, 515);
}
void TypeNameMake(int p) {
    PlayerSprites& ps = gS.ps[p];
    // The two type names are separate textures, so a change of type needs a new sprite, while the
    // other labels only change their bound.
    SpriteFree(ps.typeName);
    ps.typeName = Make(82, gPl[p].type == 0 ? kTexTypeNameA : kTexTypeNameB, -1, 0, 0);
    TypeNamePlace(p);
}
void LabelsRefresh(int p) {
    PlayerSprites& ps = gS.ps[p];
    Bound(ps.plate, CursorChar(p));
    // Two pictures per character: character 3 with type B takes number 7.
    Bound(ps.typePlate, 2 * CursorChar(p) + gPl[p].type);
    Bound(ps.arrow, gPl[p].type == 0 ? 17 : 16);
}

void CursorPlace(int p) {
    PlayerSprites& ps = gS.ps[p];
    // Odd cards stand 18 pixels further left, as in Layout (208 against 226); the two must agree
    // or the cursor misses its card. For card 3 with type A the frame lands at (149, 228).
    const int u = gPl[p].cursor, o = (u & 1) ? 18 : 0;
    const bool b = gPl[p].type == 1;
    if (KRSPRITE* f = ps.cursor[0]) {
        SceneSpriteMove(f, (b ? 204 : 167) - o, 36 + 64 * u);
        if (b) f->flags |= KRSP_MIRROR_X;
        else f->flags &= ~KRSP_MIRROR_X;
    }
    SceneSpriteMove(ps.cursor[1], (b ? 274 : 170) - o, (p == 0 ? 45 : 89) + 64 * u);
    SceneSpriteMove(ps.cursor[2], 172 - o, 62 + 64 * u);
    SceneSpriteMove(ps.cursor[3], 275 - o, 62 + 64 * u);
    SceneSpriteAlpha(ps.cursor[2], b ? 64 : 128);
    SceneSpriteAlpha(ps.cursor[3], b ? 128 : 64);
}

void FrameAlpha(int p) {
    KRSPRITE* f = gS.ps[p].cursor[0];
    if (!f) return;
    // After the last choice the frame flashes at full alpha, its grey changing between 128 and 220
    // with each count of finish.
    if (gS.finish) {
        SceneSpriteAlpha(f, 128);
        SceneSpriteGrey(f, (gS.finish & 1) ? 128 : 220);
        return;
    }
    const SelectEffect* fx = Fx();
    const int counter = fx ? int(fx->counter) : 0;
    // Each frame advances 16 of the 512 table steps, one pulse in 32 frames, and the second player
    // runs 128 steps, a quarter pulse, ahead. A table value of 256 gives alpha 128, and -256 gives
    // 0.
    int a = (GameSineTable[(p * 128 + counter * 16) & 511] + 256) / 4;
    a = a < 0 ? 0 : a > 255 ? 255 : a;
    SceneSpriteAlpha(f, a);
}

void PlayerLabelsShow(int p, bool on) {
    PlayerSprites& ps = gS.ps[p];
    Show(ps.plate, on);
    Show(ps.typeName, on);
    Show(ps.typePlate, on);
    Show(ps.arrow, on);
}

void Join(int p) {
    CharSelectPlayer& P = gPl[p];
    P.joined = 1;
    P.decided = 0;
    // Keeps Input from acting until the first preview starts, about 24 frames after the join.
    P.previewCard = -1;
    P.type = 0;
    P.previewTimer = -3;
    P.slot->mode = 5;
    const int other = 1 - p;
    // The first player begins on card 0 and the second on card 1. If the other player already
    // stands there, the two starts are swapped, because two cursors may never share a card.
    int start = p == 0 ? 0 : 1;
    if (gPl[other].joined && gPl[other].cursor == start) start = p == 0 ? 1 : 0;
    P.cursor = start;
    PlayerSprites& ps = gS.ps[p];
    // Needs the cursor set above, since the plates show the character under it.
    LabelsRefresh(p);
    SpriteFree(ps.portrait);
    const uint32_t frameBound = uint32_t(p), markBound = 2 + uint32_t(p);
    const int pieces[4][2] = {{82, int(frameBound)}, {83, int(markBound)}, {83, 4}, {83, 5}};
    for (int i = 0; i < 4; ++i) {
        SpriteFree(ps.cursor[i]);
        ps.cursor[i] = Make(pieces[i][0], kTexParts, pieces[i][1], 0, 0);
        // Before phase 2 the sprites stay hidden, and CharSelectUpdate shows them when the cards
        // have arrived; a player joining later sees them at once.
        Show(ps.cursor[i], Phase() >= 2);
    }
    CursorPlace(p);
}

// Places every sprite of the table by the slide offset.
void Layout() {
    SelectEffect* f = Fx();
    // After the slide nothing is placed here any more, so later moves of labels and arrow must
    // come from their own functions.
    if (!f || f->offset < 0) return;
    const int off = int(f->offset);
    SceneSpriteMove(gS.background, 10, 530 + off);
    SceneSpriteMove(gS.corner, 312, 582 + off);
    // Even cards come in from the right and odd ones from the left, 64 pixels apart in height.
    for (int k = 0; k < CHARSEL_CARDS; ++k)
        SceneSpriteMove(gS.cards[k], (k & 1) ? 208 - off : 226 + off, 48 + 64 * k);
    SceneSpriteMove(gS.ps[0].plate, 3 - off / 2, 16);
    SceneSpriteMove(gS.ps[1].plate, 441 + off / 2, 16);
    for (int p = 0; p < 2; ++p) {
        TypeNamePlace(p);
        TypePlatePlace(p);
        ArrowPlace(p);
    }
    // 320, 240, 180, 135, 101 and so on. The whole division takes 1 down to 0, and one more call
    // at 0 puts everything in its exact place before -1 ends it. That makes 19 calls, the first of
    // them in Setup.
    if (f->offset > 0) f->offset = f->offset * 3 / 4;
    else f->offset = -1;
}

void CharSelectUpdate(EffectRecord* rec) {
    auto* f = EffectUser<SelectEffect>(rec);
    Layout();
    if (f->phase == 0) {
        f->phase = 1;
        // Reached on the 21st update, after the slide has settled. The cursor sprites already
        // exist by then and only become visible.
        f->counter = 0;
    } else if (f->phase == 1 && f->counter > 19) {
        f->phase = 2;
        for (int p = 0; p < 2; ++p)
            if (gPl[p].joined)
                for (KRSPRITE* s : gS.ps[p].cursor) Show(s, true);
    } else if (f->phase == 3 && f->counter >= 16) {
        f->phase = 4;
    }
    ++f->counter;
    JikiDemoUpdate();
}

// The panel band of a joined player: a gradient strip behind its type plate, with a rounded
// end toward the middle of the screen (the canvas is turned: canvas (x, y) is drawn at
// (640 - y, x)).
void PanelBandDraw(int p, int off) {
    const uint32_t top = p == 0 ? 0xFF0086BCu : 0xFFCC1CA6u, bottom = p == 0 ? 0xFF0B357Fu : 0xFF952A58u;
    const int side = Side(p);
    const float x0 = side == 0 ? 20.0f - float(off / 2) : 244.0f + float(off / 2);
    const float w = 216.0f, y0 = 480.0f, y1 = 560.0f, z = SceneDepth(100);
    KRPRIMVERTEX v[60];
    int n = 0;
    // The rectangle as a strip of left / right pairs down the band, then the quarter-circle end.
    const float right = x0 + w - 44.0f;
    // 21 pairs give 42 corners. Each colour channel is blended on its own: for the first player
    // the lowest byte goes from 188 to 127 and is 158 at the middle pair.
    for (int i = 0; i < 21; ++i) {
        const float t = float(i) / 20.0f, y = y0 + (y1 - y0) * t;
        uint32_t c = 0xC0000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const int a = int((top >> sh) & 0xFF), b = int((bottom >> sh) & 0xFF);
            c |= uint32_t(a + int(float(b - a) * t)) << sh;
        }
        if (n + 2 > 42) break;
        v[n++] = {640.0f - y, x0, z, 0, 0, c};
        v[n++] = {640.0f - y, right, z, 0, 0, c};
    }
    krPrimitiveDraw(v, nullptr, n, KRPD_TRISTRIP | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    // The rounded end: a band of radius 41 to 44 in 9 points 2048 Angle16 apart.
    n = 0;
    // The angles run a quarter turn from 0xC000: the first pair lies straight above the centre at
    // the band's top edge, the last 44 pixels to its right, which is exactly x0 + w.
    for (int i = 0; i < 9; ++i) {
        const int a = 0xC000 + 2048 * i;
        const float cx = right, cy = y0 + 44.0f;
        const float s = krSin16(a), c = krCos16(a);
        const uint32_t col = (top & 0xFFFFFF) | 0xC0000000u;
        v[n++] = {640.0f - (cy + 41.0f * s), cx + 41.0f * c, z, 0, 0, col};
        v[n++] = {640.0f - (cy + 44.0f * s), cx + 44.0f * c, z, 0, 0, col};
    }
    krPrimitiveDraw(v, nullptr, n, KRPD_TRISTRIP | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

// The bands' own record, drawn in the first pass so that the sprites lie on top of them.
void BandsDraw(EffectRecord*) {
    const int off = Offset() > 0 ? Offset() : 0;
    for (int p = 0; p < 2; ++p)
        if (gPl[p].joined) PanelBandDraw(p, off);
}

void CharSelectDraw(EffectRecord* rec) {
    auto* f = EffectUser<SelectEffect>(rec);
    JikiDemoDraw();
    if (f->phase == 3) {
        // Alpha follows the 16 frames that FadeOut waits: counter 8 gives 127, and 16 gives 255.
        int a = int(f->counter) * 255 / 16;
        a = a > 255 ? 255 : a;
        const uint32_t c = uint32_t(a) << 24;
        const float z = SceneDepth(1);  // in front of every sprite of the screen
        const KRPRIMVERTEX q[4] = {{0, 0, z, 0, 0, c}, {640, 0, z, 0, 0, c}, {0, 480, z, 0, 0, c}, {640, 480, z, 0, 0, c}};
        krPrimitiveDraw(q, nullptr, 4, KRPD_TRISTRIP | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
    }
}

// Kill hook of the select record. It gives back the texture reference taken in Setup and clears
// gS.fx, so that Fx() does not hand out a dead record.
void SceneTextureRefDrop(EffectRecord* rec) {
    auto* f = EffectUser<SelectEffect>(rec);
    if (f->texture) krTextureRelease(f->texture);
    f->texture = nullptr;
    if (gS.fx == rec) gS.fx = nullptr;
}

// ---- input ----
int Input(int p) {
    // Reads one frame of a joined, undecided player's buttons and returns 1 when the choice is
    // made. It also moves the cursor, switches card 3, changes the type and stops the preview
    // where needed; Step does the restarting.
    CharSelectPlayer& P = gPl[p];
    uint32_t bits = MenuTrigger(p);
    if (gS.cooldown > 0) {
        --gS.cooldown;
        bits &= ~0xFu;
    }
    if (Offset() > 2 || P.previewCard == -1 || gS.finish) bits = 0;
    // Confirm beats cancel, and up or down beats left or right, so one frame carries out one kind
    // of action.
    if (bits & MENU_CONFIRM) bits &= ~MENU_CANCEL;
    if (bits & (MENU_UP | MENU_DOWN)) bits &= ~(MENU_LEFT | MENU_RIGHT);
    const int other = 1 - p;
    bool moved = false, typed = false;
    const int old = P.cursor;
    if (bits & (MENU_UP | MENU_DOWN)) {
        const int d = (bits & MENU_UP) ? -1 : 1;
        // Two steps are enough, since the other player blocks a single card. Up from card 0 with
        // the other cursor on 6 goes to 6 and then 5; adding CHARSEL_CARDS keeps the remainder
        // from going negative.
        for (int step = 0; step < 2; ++step) {
            P.cursor = (P.cursor + d + CHARSEL_CARDS) % CHARSEL_CARDS;
            if (!(gPl[other].joined && gPl[other].cursor == P.cursor)) break;
        }
        moved = true;
    } else {
        // Switching takes a second press in the same direction. Pressing right from card 3 type A
        // goes to 3 B, then 7 B; pressing left from there goes to 7 A, then 3 A.
        int& card = CharSelectCards[p][P.cursor];
        if (card == 3 && P.type == 1 && (bits & MENU_RIGHT)) {
            card = 7;
            moved = true;
        } else if (card == 7 && P.type == 0 && (bits & MENU_LEFT)) {
            card = 3;
            moved = true;
        }
    }
    if (moved) {
        // After a move the card just left is recorded as the preview card. Going from 0 to 1 and
        // quickly back to 0 leaves 1 there, so it still differs from the cursor and the preview
        // starts afresh.
        PreviewStop(p);
        SoundPlay(SE_CURSOR);
        // A switch keeps the card: the preview card is marked as none, so the portrait and the
        // preview start over as after a move.
        P.previewCard = P.cursor == old ? -2 : old;
        SpriteFree(gS.ps[p].portrait);
        P.previewTimer = -3;
    } else if (((bits & MENU_RIGHT) && P.type == 0) || ((bits & MENU_LEFT) && P.type == 1)) {
        PreviewStop(p);
        SoundPlay(SE_CURSOR);
        // The preview card stays the same, so the portrait remains and only the ship starts over,
        // through mode 5 and the restart delay.
        P.type = (bits & MENU_RIGHT) ? 1 : 0;
        typed = true;
    }
    if (moved || typed) {
        gS.cooldown = 4;
        TypeNameMake(p);
        LabelsRefresh(p);
    }
    ArrowPlace(p);
    if (!(bits & MENU_CONFIRM)) return 0;
    const int chara = CursorChar(p);
    if (!Built(chara)) {  // no ship for this card yet
        SoundPlay(SE_REFUSE);
        return 0;
    }
    if (!GamePracticeFlag && GameRecordCurrent) GameRecordCurrent->chosen[chara & 7] = 1;
    const bool otherEntered = CreditRecords[other].entryState == ENTRY_JOIN;
    // The other player still has to choose, so this confirm does not end the screen. Step handles
    // the first player first: if the second confirms in the same frame, this sound is left out and
    // the second player's call plays the final one.
    if (otherEntered && !gPl[other].decided) {
        const bool otherConfirmsNow = p == 0 && gPl[1].joined && (MenuTrigger(1) & MENU_CONFIRM) &&
                                      Built(CursorChar(1)) && gPl[1].previewCard != -1;
        if (!otherConfirmsNow) SoundPlay(SE_CHOICE);
        return 1;
    }
    SoundPlay(SE_LAST_CONFIRM);
    // A lone player's confirm also closes the offer to join.
    if (!otherEntered) {
        CreditJoinCountdown = 0;
        CreditDisplayOn &= ~CREDIT_JOIN;
    }
    if (!SoundOff()) StreamStop(0);
    return 1;
}

// ---- per frame ----
void Step() {
    const int target = BothJoined() ? 102 : 256;
    // Going from 256 to 102 passes 140, 111 and 104, so the dimming takes four frames.
    if (gS.fade != target) gS.fade = (gS.fade + 3 * target) / 4;
    ++gS.frames;
    bool choosing = false;
    for (int p = 0; p < 2; ++p) {
        CharSelectPlayer& P = gPl[p];
        PlayerSprites& ps = gS.ps[p];
        if (!P.joined && CreditRecords[p].entryState == ENTRY_JOIN) {
            // The other ship has to change sides, so it is stopped before Join sets the flag that
            // PreviewStart reads when it starts it again.
            if (gPl[1 - p].joined) PreviewStop(1 - p);
            Join(p);
            TypeNameMake(p);
            PlayerLabelsShow(p, true);
            // Both players are placed again, because Side gives a different answer for the first
            // one as soon as both have joined.
            for (int q = 0; q < 2; ++q) {
                TypeNamePlace(q);
                TypePlatePlace(q);
                ArrowPlace(q);
            }
        }
        if (P.joined && !P.decided) {
            if (Input(p)) P.decided = 1;
            else choosing = true;
        }
        if (!P.joined) continue;
        if (P.cursor != P.previewCard) {
            const int t = ++P.previewTimer;
            if (t == 0) {
                const int chara = CursorChar(p);
                SpriteFree(ps.portrait);
                // Kept beside the sprite for CharSelectPortrait; it has a meaning only while the
                // portrait exists.
                gS.portraitChar[p] = chara;
                ps.portrait = Make(kPortraitPriority, (p == 0 ? kTexPortrait1 : kTexPortrait2) + uint32_t(chara & 7), -1,
                                   p == 0 ? -240 : 480, 0);
                if (ps.portrait && p == 1) ps.portrait->flags |= KRSP_MIRROR_X;
                SceneSpriteAlpha(ps.portrait, 0);
            }
            if (t > 20) {
                // Matching the cursor ends this timer, and after a join it also opens the input.
                P.previewCard = P.cursor;
                PreviewStart(p);
            }
            if (t >= 0 && t <= 16 && ps.portrait) {
                // Over t = 0 to 16 the first player's portrait slides from x = -240 to 0 and the
                // second's from 480 to 240. Alone it ends at alpha 16 x 256 / 32 = 128, the same
                // fade / 2 that is used further down.
                SceneSpriteAlpha(ps.portrait, (t < 16 ? t : 16) * gS.fade / 32);
                SceneSpriteMove(ps.portrait, p == 0 ? 15 * (t - 16) : 15 * (32 - t), 0);
            }
        } else if (P.slot->mode == 5) {
            // Stopped by a type change or the other player's join: started again after the
            // restart delay (a card without a ship module never starts).
            if (gS.restartDelay > 0) --gS.restartDelay;
            if (gS.restartDelay <= 0 && Built(CursorChar(p))) PreviewStart(p);
        } else if (BothJoined()) {
            SceneSpriteAlpha(ps.portrait, gS.fade / 2);
        }
        if (ps.cursor[0]) {
            PreviewScript(p);
            FrameAlpha(p);
            CursorPlace(p);
        }
    }
    if (gS.finish) ++gS.finish;
    else if (!choosing) gS.finish = 1;
}

void Setup() {
    for (auto& cards : CharSelectCards) cards[3] = 3;
    // Clears the pointers without freeing what they point to, so the sprites and records of an
    // earlier run must already have been released, as CharacterSelectEntry does before it returns.
    std::memset(&gS, 0, sizeof gS);
    gS.fade = 256;
    std::memset(gPl, 0, sizeof gPl);
    if (GameMode == GAMEMODE_EXTREME || GameStartStage > 0 || GamePracticeFlag) {
        BgmSetLevel(128);
        BgmPlay();
    }
    GameRankFactor = &RankFactorNormal;
    BulletSizeFactor = 256;
    gGameSpeed = 100;
    JikiTensionTableScale(100);
    GameExtendRow = &ExtendRows[2];
    JikiExtendRow = 2;

    gS.fx = EffectCreate();
    if (gS.fx) {
        gS.fx->flags = 0;
        gS.fx->update = CharSelectUpdate;
        gS.fx->draw = CharSelectDraw;
        gS.fx->kill = SceneTextureRefDrop;
        auto* f = EffectUser<SelectEffect>(gS.fx);
        f->texture = krTextureGetByID(kTexParts);
        f->phase = 0;
        f->counter = 0;
        // The background and corner below are created at 850 and 902, their resting places 530 and
        // 582 plus these 320 pixels.
        f->offset = 320;
    }
    gS.bands = EffectCreate();
    if (gS.bands) {
        gS.bands->flags = EFFECT_FLAG_FIRST;
        gS.bands->update = nullptr;
        gS.bands->draw = BandsDraw;
        gS.bands->kill = nullptr;
    }
    JikiReset();
    for (int p = 0; p < 2; ++p) {
        CharSelectPlayer& P = gPl[p];
        P.player = p;
        P.slot = &JikiSlot[p];
        P.handler = nullptr;
        P.previewCard = -1;
        JikiSlotRecord* s = P.slot;
        s->player = p;
        s->message = nullptr;
        s->chara = JIKI_CHARA_NONE;
        s->mode = 0;
    }
    gS.background = Make(84, kTexBackground, 0, 10, 850);
    gS.corner = Make(80, kTexParts, 7, 312, 902);
    for (int k = 0; k < CHARSEL_CARDS; ++k) gS.cards[k] = Make(81, kTexParts, 8 + k, 226, 48 + 64 * k);
    for (int p = 0; p < 2; ++p) {
        PlayerSprites& ps = gS.ps[p];
        ps.plate = Make(81, kTexPlate, CursorChar(p), 0, 16);
        ps.typePlate = Make(81, kTexTypePlate, 0, 0, 510);
        ps.arrow = Make(81, kTexTypePlate, 17, 0, 515);
    }
    for (int p = 0; p < 2; ++p) {
        // Join comes before the type name is made, because it sets the type and, through the
        // joined flag, the side. In the loop's second pass it also sees where the first player's
        // cursor stands.
        if (CreditRecords[p].entryState == ENTRY_JOIN) Join(p);
        TypeNameMake(p);
    }
    for (int p = 0; p < 2; ++p) {
        LabelsRefresh(p);
        PlayerLabelsShow(p, gPl[p].joined != 0);
    }
    Layout();
    ZakoModelLoad();
    // ZakoFrame runs on each frame of this screen for the sake of the preview targets; a wave list
    // holding just the end entry gives it no wave enemies to bring in.
    static const ZakoWaveEntry kEmptyWave[] = {{nullptr, ZAKO_WAIT_END}};
    ZakoWaveReset();
    ZakoScriptSet(kEmptyWave);
}

// Reads the cursor and type as they stand, so a player who joined but had not confirmed is written
// with the card under the cursor.
void WriteResult() {
    for (int p = 0; p < 2; ++p) {
        const CharSelectPlayer& P = gPl[p];
        uint8_t* r = &CharSelectResult[4 * p];
        r[0] = uint8_t(P.joined ? 1 : 0);
        r[1] = uint8_t(P.joined ? CursorChar(p) : GAME_NO_CHARACTER);
        r[2] = uint8_t(p);
        r[3] = uint8_t(P.joined ? P.type : 0);
    }
}

void SpritesFree() {
    SpriteFree(gS.background);
    SpriteFree(gS.corner);
    for (KRSPRITE*& s : gS.cards) SpriteFree(s);
    for (PlayerSprites& ps : gS.ps) {
        SpriteFree(ps.plate);
        SpriteFree(ps.typeName);
        SpriteFree(ps.typePlate);
        SpriteFree(ps.arrow);
        for (KRSPRITE*& s : ps.cursor) SpriteFree(s);
        SpriteFree(ps.portrait);
    }
}

void FadeOut() {
    // Stopping both previews also removes their targets, before the screen starts to darken.
    for (int p = 0; p < 2; ++p) PreviewStop(p);
    for (int p = 0; p < 2; ++p) FrameAlpha(p);
    if (SelectEffect* f = Fx()) {
        f->phase = 3;
        f->counter = 0;
    }
    FadeFadeStart(16, 255, 0, 0, 0, 1.0f);
    // The wait must match the 16 counts of the black quad and of the fade started above; each
    // Yield lets a frame go by.
    for (int i = 0; i < 16; ++i) {
        Yield();
        for (int p = 0; p < 2; ++p)
            if (gPl[p].joined) PreviewScript(p);
    }
}
}  // namespace

// Runs the whole screen inside the calling task and returns only when it is over: 0 with the
// choices made, 1 when cancelled. Both ways go through the same fade and cleanup.
int CharacterSelectEntry() {
    Setup();
    bool cancelled = false;
    for (;;) {
        Yield();
        if (!gS.finish) {
            // Either joined player can cancel for both, until the last choice is made. Offset() <
            // 3 is the same limit at which Input starts to accept buttons.
            for (int p = 0; p < 2 && !cancelled; ++p)
                if (gPl[p].joined && (MenuTrigger(p) & MENU_CANCEL) && !(MenuTrigger(p) & MENU_CONFIRM) &&
                    Offset() < 3) {
                    SoundPlay(SE_REFUSE);
                    cancelled = true;
                }
            if (cancelled) break;
        }
        HitFlashLevelApply();
        GameCollisionStep();
        ZakoFrame();
        for (int p = 0; p < 2; ++p)
            if (TargetAlive(p)) gS.target[p]->hp = 65535;
        Step();
        // Leaves 30 counts after the last choice for the cursor frame to flash.
        if (gS.finish > 29) break;
    }
    FadeOut();
    for (JikiSlotRecord& s : JikiSlot)
        if (s.message) JikiRemove(&s);
    for (int p = 0; p < 2; ++p) {
        gPl[p].handler = nullptr;
        TargetRemove(p);
    }
    CreditJoinCountdown = 0;
    CreditDisplayOn &= ~CREDIT_JOIN;
    // Written before the slots are reset below, which take their choice from this record.
    WriteResult();
    SpritesFree();
    if (gS.fx) EffectKill(gS.fx);
    gS.fx = nullptr;
    if (gS.bands) EffectKill(gS.bands);
    gS.bands = nullptr;
    // The preview ships are gone: no slot is in use, each keeps the choice of its player
    // (character 128 for one who did not join) until CharacterSelectApply puts it into play.
    for (int p = 0; p < 2; ++p) {
        JikiSlot[p].message = nullptr;
        JikiSlot[p].update = nullptr;
        JikiSlot[p].draw = nullptr;
        JikiSlot[p].mode = 0;
        const uint8_t* r = &CharSelectResult[4 * p];
        GameSlotChoose(p, r[0] ? r[1] : GAME_NO_CHARACTER, p, r[0] ? r[3] : 0);
    }
    if (cancelled) {
        SoundStopAll();
        ZakoRelease();
        return 1;
    }
    // In this case the choice is put into play here; otherwise the result stays in the record
    // until CharacterSelectApply is called.
    if (GameStoryOff) {
        ItemStageDestroy();
        ZakoRelease();
        GameResourcesReleaseIfLoaded();
        CharacterSelectApply();
    }
    for (int p = 0; p < 2; ++p)
        if (gPl[p].decided) SidePanelImageSet(p, CursorChar(p));
    return 0;
}

void CharacterSelectApply() {
    for (int p = 0; p < 2; ++p) {
        const uint8_t* r = &CharSelectResult[4 * p];
        // A player who did not join keeps both slot and entry state untouched.
        if (!r[0]) continue;
        GameSlotChoose(p, r[1], r[2], r[3]);
        CreditRecords[p].entryState = r[1] == GAME_NO_CHARACTER ? ENTRY_NONE : ENTRY_JOIN_IN;
    }
}

void CharSelectChoiceRemember() { std::memcpy(CharSelectChoiceSaved, CharSelectResult, sizeof CharSelectResult); }
// Restores only the record; the player slots follow when CharacterSelectApply runs.
void CharSelectChoiceRestore() { std::memcpy(CharSelectResult, CharSelectChoiceSaved, sizeof CharSelectResult); }

int CharSelectPortrait(int player) {
    // -1 for a bad player number and whenever no portrait stands: for the first frames after a
    // join or move, and after the screen has freed its sprites.
    if (player < 0 || player > 1 || !gS.ps[player].portrait) return -1;
    return gS.portraitChar[player];
}
