/*
 * Builds, turns, lights and scales the model that stands for a TekiRecord, driven by a constant
 * table indexed by kind. ZakoModelCreate has to come first: it allocates the ZakoModelState that
 * holds the kind, the two lights, the facing, the bank and the frame count. The later calls reach
 * that state through the record's work block and return early or fall back when it is absent.
 * ZakoFacingInit picks the starting angle and ZakoFacingStep then advances it, both ending in
 * ZakoOrientation. ZakoModelRelease gives back the lights, the model and the state. Angles are
 * integers with 65536 to a full turn.
 */
#include "src/game/zakomod.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/game/coord.h"
#include "src/game/jiki.h"
#include "src/game/zako.h"
#include "src/game/zakomove.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krobject.h"
#include "src/korun/vecmat.h"

#include "src/korun/krdeterm.h"

namespace {
// Row order matters: ZakoPartsSetup copies row i into part i of the record.
const ZakoPartRow kParts0[] = {{20, 0, 24, 0}};
const ZakoPartRow kParts1[] = {{32, 0, -6, 4}};
const ZakoPartRow kParts2[] = {{20, 0, 0, 0}};
const ZakoPartRow kParts3[] = {{30, 12, 0, -2}, {30, -12, 0, -2}};
const ZakoPartRow kParts4[] = {{26, 0, 6, 12}, {18, 33, 10, 0}, {18, -33, 10, 0}};
const ZakoPartRow kParts5[] = {{40, -4, -25, -12}};
const ZakoPartRow kParts6[] = {{48, 0, 0, 0}, {32, 0, -36, 20}};
const ZakoPartRow kParts7[] = {{24, 0, 36, 145}, {24, 0, 36, 106}, {24, 0, 36, 64},
                               {72, 0, 36, -26}, {24, 0, 36, -115}, {24, 0, 36, -150}};
const ZakoPartRow kParts8[] = {{74, 0, 0, -67}};
const ZakoPartRow kParts9[] = {{65, 0, 0, 0}, {42, -70, 10, 0}, {42, 70, 10, 0}};
const ZakoPartRow kParts10[] = {{50, 0, 0, 0}};
const ZakoPartRow kParts11[] = {{26, 0, 0, 0}};

// Points are in the model's own space, and their order is the node number callers pass to
// ZakoFirePoint, so reordering a list moves where a node lies.
const ZakoPoint kFire0[] = {{0, 27, 0}};
const ZakoPoint kFire1[] = {{0, 3, -9}, {10, 0, -22}, {-10, 0, -22}, {35, 0, -13}, {-35, 0, -13}};
const ZakoPoint kFire2[] = {{0, 6, 0}};
const ZakoPoint kFire3[] = {{0, 4, 14}};
const ZakoPoint kFire4[] = {{0, 7, 28}, {-28, 19, 11}, {28, 19, 11}};
const ZakoPoint kFire5[] = {{-2, 20, 8}, {-33, -27, 0}, {44, -30, 6}};
const ZakoPoint kFire6[] = {{0, 7, 29}, {0, -23, 29}, {-10, 2, 30}, {-18, 2, 17},
                            {-23, 7, 7}, {10, 2, 30}, {18, 2, 17}, {23, 7, 7}};
const ZakoPoint kFire7[] = {{42, 26, 83},  {-42, 26, 83},  {42, 54, -10},  {-42, 54, -10}, {10, 45, -38}, {10, 45, -46},
                            {10, 45, -56}, {10, 45, -66},  {10, 45, -74},  {10, 45, -83},  {-8, 45, -38}, {-8, 45, -46},
                            {-8, 45, -56}, {-8, 45, -66},  {-8, 45, -74},  {-8, 45, -83}};
const ZakoPoint kFire8[] = {{21, 36, 49}, {-21, 36, 49}};
const ZakoPoint kFire9[] = {{-81, 49, 13}, {81, 49, 13}, {-28, 40, 36}, {28, 40, 36}, {-26, 22, 57},
                            {-21, 5, 64},  {-13, -1, 67}, {13, -1, 67}, {21, 5, 64},  {26, 22, 57},
                            {-10, 15, 67}, {10, 15, 67}, {-7, 5, 67},  {7, 5, 67}};
const ZakoPoint kFire10[] = {{0, 0, 0}};
const ZakoPoint kFire11[] = {{0, 0, 0}};

// Counts only the fire points. The part count is typed by hand in the second column of
// ZakoKindTable and must match the length of the part array, as with kind 7: 6 and six rows in
// kParts7.
#define ROWS(p, f) p, f, int(sizeof(f) / sizeof(f[0]))
}  // namespace

// The row index is the kind, and the functions here index it without a range check. A tilt of 8192
// is 45 degrees and 16384 is 90. A motion of 0 means no motion is loaded, so the clip end beside
// it goes unused.
const ZakoKindRow ZakoKindTable[ZAKO_KINDS] = {
    {0xB0004, 1, 0.00009f, 8192, 0.2f, {11.925f, 6.555f, -2.895f, 0}, 0, 0, 1.0f, 32, ROWS(kParts0, kFire0)},
    {0xB1002, 1, 0.00012f, 12743, 0.3f, {-8.535f, 4.3099f, -7.0199f, 0}, 0xB1004, 40, 1.0f, 42, ROWS(kParts1, kFire1)},
    {0xB2002, 1, 0.00011f, 8192, 0.2f, {-3.285f, 7.845f, -10.905f, 0}, 0, 0, 1.0f, 20, ROWS(kParts2, kFire2)},
    {0xB3002, 2, 0.00014f, 12743, 0.2f, {0.12f, -9.705f, 9.135f, 0}, 0xB3004, 39, 1.0f, 50, ROWS(kParts3, kFire3)},
    {0xB4004, 3, 0.00011f, 10922, 0.2f, {7.995f, 9.465f, -2.655f, 0}, 0xB4006, 39, 1.0f, 100, ROWS(kParts4, kFire4)},
    {0xB5009, 1, 0.00008f, 8192, 0.2f, {5.685f, 11.505f, -5.895f, 0}, 0xB500A, 39, 1.0f, 60, ROWS(kParts5, kFire5)},
    {0xB6005, 2, 0.00013f, 8192, 0.46f, {-1.695f, 9.165f, -3.135f, 0}, 0xB6007, 39, 0.75f, 50, ROWS(kParts6, kFire6)},
    {0xB7003, 6, 0.0001f, 12743, 0.2f, {9.795f, -3.105f, -11.895f, 0}, 0, 0, 1.0f, 180, ROWS(kParts7, kFire7)},
    {0xB8004, 1, 0.00009f, 12743, 0.2f, {8.625f, -3.585f, 0.21f, 0}, 0xB8006, 39, 1.0f, 130, ROWS(kParts8, kFire8)},
    {0xB9005, 3, 0.00008f, 3640, 0.0f, {5.385f, 0.0f, -10.695f, 0}, 0xB9007, 39, 1.0f, 150, ROWS(kParts9, kFire9)},
    {0xBA004, 1, 0.00028f, 16384, 0.6f, {0.675f, 7.445f, 1.165f, 0}, 0, 0, 1.0f, 50, ROWS(kParts10, kFire10)},
    {0xBB002, 1, 0.0003f, 16384, 0.765f, {1.825f, 6.795f, -5.335f, 0}, 0, 0, 1.0f, 26, ROWS(kParts11, kFire11)},
};

namespace {
// Null both when the record has no work block and when the state could not be allocated, so one
// test in a caller covers both.
ZakoModelState* StateOf(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    return w ? w->model : nullptr;
}
KRLIGHT* LightOf(KROBJECT* light) { return light ? static_cast<KRLIGHT*>(light->typeData) : nullptr; }
// The flash light's level between flashes. A kind listed with level 0 has no flash level of its
// own: its model rests at the level a model without a flash light is drawn at (0.3), never at
// 0, which would leave it with neither ambient nor key light (black).
float RestLevel(const ZakoKindRow& k) { return k.lightLevel > 0.0f ? k.lightLevel : 0.3f; }
// Returns half the angle, as quaternions need: 16384, a quarter turn, gives pi/4. The cast to
// int16_t wraps the input first, so 49152 is treated as -16384.
float HalfRadians(int angle) { return float(int16_t(uint16_t(angle & 0xFFFF))) * 3.14159265f / 65536.0f; }
// Clip tables of the looping kinds: {0, 40} for kind 1, {0, 39} for the others.
const MotionClipRow kClip39[1] = {{0, 39}};
const MotionClipRow kClip40[1] = {{0, 40}};
}  // namespace

// The caller owns the returned light. ZakoModelCreate stores it in the state, and ZakoModelRelease
// destroys it.
KROBJECT* ZakoKeyLightCreate(int kind) {
    KROBJECT* l = krLightCreate();
    if (!l) return nullptr;
    krLightColorRGBSet(l, 1.0f, 1.0f, 1.0f);
    if (KRLIGHT* r = LightOf(l)) {
        r->level = 0.1f;
        std::memcpy(r->dir, ZakoKindTable[kind].keyLight, sizeof r->dir);
    }
    return l;
}

// Combines tilt about x, bank about z and facing. Only kinds 1 to 4 bank; for others, and for the
// -1 that ZakoFacingInit passes, the bank factor stays the identity.
void ZakoOrientation(int kind, int tilt, int facing, int bank, KRQUATERNION* out) {
    float t = HalfRadians(tilt), f = HalfRadians(facing), b = HalfRadians(bank);
    float T = 2.0f * t;
    KRQUATERNION qt = {std::sin(t), 0.0f, 0.0f, std::cos(t)};
    KRQUATERNION qb = {0.0f, 0.0f, 0.0f, 1.0f};
    if (kind >= 1 && kind <= 4) qb = {0.0f, 0.0f, std::sin(b), std::cos(b)};
    // The facing axis is y tilted about x by the full angle T, not the half angle t, so the model
    // turns about its own tilted upright. With a tilt of 0 the axis is plain y.
    KRQUATERNION qf = {0.0f, std::sin(f) * std::cos(T), std::sin(f) * std::sin(T), std::cos(f)};
    KRQUATERNION tb;
    krQuatMul(&qt, &qb, &tb);
    krQuatMul(&tb, &qf, out);
}

void ZakoModelCreate(TekiRecord* e, int kind) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    auto* m = static_cast<ZakoModelState*>(krMallocMalloc("zakomod", sizeof(ZakoModelState), 219));
    w->model = m;
    if (!m) return;
    // Zeroing gives facing, bank and frame their starting values and leaves the light pointers
    // null until they are created.
    std::memset(m, 0, sizeof *m);
    m->kind = kind;
    const ZakoKindRow& k = ZakoKindTable[kind];
    KROBJECT* model = CoordModelCreate(k.model, -1.53f);
    e->model = model;
    m->flashLight = krLightCreate();
    if (m->flashLight) {
        krLightColorRGBSet(m->flashLight, 1.0f, 1.0f, 1.0f);
        if (KRLIGHT* r = LightOf(m->flashLight)) r->level = RestLevel(k);
    }
    m->keyLight = ZakoKeyLightCreate(kind);
    // Without a model the state and lights remain allocated, so ZakoModelRelease is still needed.
    if (!model) return;
    krObjectGroupSet(model, 1);
    krModelLightSet(3, model, m->flashLight);
    krModelLightSet(0, model, m->keyLight);
    ZakoOrientation(kind, k.tilt, 0, 0, &model->quat);
    krModelDrawModeSet(model, 1);
    if (kind >= 10) krModelLightLevel(model) = 600;
    CoordObjectPosSet(model, w->x, w->y, -1.53f);
    model->pos[3] = 1.0f;
    model->scale[0] = model->scale[1] = model->scale[2] = k.scale;
    if (k.motion) {
        if (krMotionLoadByID(k.motion, model)) {
            MotionClipAttach(model, k.clipEnd == 40 ? kClip40 : kClip39);
            MotionClipPlay(model, 0, 0, -1);
            if (k.motionSpeed != 1.0f) krMotionSpeedSet(model, k.motionSpeed);
        }
    }
}

void ZakoPartsSetup(int kind, TekiRecord* e) {
    const ZakoKindRow& k = ZakoKindTable[kind];
    // Stops at the smaller of the two counts, so neither the record's parts nor the table rows are
    // overrun; surplus parts keep their old contents.
    for (int i = 0; i < e->partCount && i < k.parts; ++i) {
        TekiPart* p = e->part(i);
        p->kind = uint32_t(i);
        p->radius = k.partRows[i].radius;
        p->ox = k.partRows[i].ox;
        p->oy = k.partRows[i].oy;
        p->oz = k.partRows[i].oz;
        p->node = 0;
        p->flags = 0;  // collidable only once the move makes it so
    }
}

// Lights are destroyed before the state, because the state holds the only pointers to them used
// here. The model pointers are cleared so that later calls see no model.
void ZakoModelRelease(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoModelState* m = StateOf(e);
    if (m) {
        if (m->flashLight) krObjectDestroy(m->flashLight);
        if (m->keyLight) krObjectDestroy(m->keyLight);
    }
    if (e->model) krObjectDestroy(e->model);
    e->model = nullptr;
    if (w) {
        krMallocFree(w->model);
        w->model = nullptr;
    }
}

// Eases facing toward g by an eighth of the gap plus 182, about one degree, along the shorter way
// round. From 16384 toward 0 the step is 2048 + 182 = 2230, giving 14154. Across the wrap, 100
// toward 65000 has a gap of 636, not -64900, and gives 65375.
int ZakoTurnToward(int facing, int g) {
    int d = int16_t(uint16_t((facing - g) & 0xFFFF));
    // An exact half turn has no shorter side; making it positive settles the direction as
    // decreasing.
    if (d == -32768) d = 32768;
    int step = std::abs(d / 8) + 182;
    // Landing on g once the gap is under one step prevents overshoot and swinging back and forth.
    if (std::abs(d) < step) return g & 0xFFFF;
    return (d > 0 ? facing - step : facing + step) & 0xFFFF;
}

// Uses only the sign of delta: bank moves 45 per call toward a limit of 8190, just under 45
// degrees, and returns to level when delta is 0. The last step is clipped, so 8170 goes to 8190
// and 30 goes to 0.
int ZakoBankStep(int bank, int delta) {
    if (delta > 0) return bank + 45 > 8190 ? 8190 : bank + 45;
    if (delta < 0) return bank - 45 < -8190 ? -8190 : bank - 45;
    if (bank > 0) return bank > 45 ? bank - 45 : 0;
    if (bank < 0) return bank < -45 ? bank + 45 : 0;
    return 0;
}

// Sets the angle at once instead of easing to it. Types 0 and 3 need the move to be in place
// already, otherwise facing keeps its earlier value.
void ZakoFacingInit(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoModelState* m = StateOf(e);
    if (!w || !m || !w->desc) return;
    int type = w->desc->facingType;
    if (type == 1 || type == 2) m->facing = w->desc->facingAngle & 0xFFFF;
    else if ((type == 0 || type == 3) && w->move) m->facing = (w->move->heading + 0x4000) & 0xFFFF;
    if (e->model) ZakoOrientation(-1, ZakoKindTable[m->kind].tilt, m->facing, 0, &e->model->quat);
}

void ZakoFacingStep(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoModelState* m = StateOf(e);
    if (!w || !m || !w->desc) return;
    // Counted before use, so the first call sees 1. With facingFrames at 60, types 2 and 3 hold
    // their first rule for 59 calls and aim at the target from the 60th.
    int n = ++m->frame;
    // Kind 0 never turns as a whole here; only its node 1 spins. The angle goes into the
    // quaternion unhalved, so the node turns by twice th: 5.625 degrees a call, a full turn in 64.
    if (m->kind == 0) {
        if (!e->model) return;
        if (KROBJECT* node = krObjectSearchByID(e->model, 1)) {
            float th = float(int16_t(uint16_t((n * 512) & 0xFFFF))) * 3.14159265f / 32768.0f;
            node->quat = {0.0f, std::sin(th), 0.0f, std::cos(th)};
        }
        return;
    }
    int heading = w->move ? w->move->heading : 0;
    int g;
    switch (w->desc->facingType) {
    case 1: g = w->desc->facingAngle; break;
    case 2:
        g = n < w->desc->facingFrames ? w->desc->facingAngle : JikiAimAngle(w->target, w->x, w->y) + 0x4000;
        break;
    case 3:
        g = n < w->desc->facingFrames ? heading + 0x4000 : JikiAimAngle(w->target, w->x, w->y) + 0x4000;
        break;
    default: g = heading + 0x4000; break;
    }
    // The change of heading since the previous step decides which way the model leans; a steady
    // heading lets it level out.
    if (m->kind >= 1 && m->kind <= 4 && w->move) m->bank = ZakoBankStep(m->bank, heading - w->move->prevHeading);
    m->facing = ZakoTurnToward(m->facing, g & 0xFFFF);
    if (e->model) ZakoOrientation(m->kind, ZakoKindTable[m->kind].tilt, m->facing, m->bank, &e->model->quat);
}

// Out-of-range nodes are clamped to the first or last point. Without a model the result is the
// record's own position, or 0, 0 if there is no work block either.
void ZakoFirePoint(TekiRecord* e, int node, int32_t* x, int32_t* y) {
    ZakoModelState* m = StateOf(e);
    ZakoWork* w = ZakoWorkOf(e);
    int kind = m ? m->kind : 0;
    const ZakoKindRow& k = ZakoKindTable[kind];
    if (node < 0) node = 0;
    if (node >= k.firePointCount) node = k.firePointCount - 1;
    if (!e->model) {
        *x = w ? w->x : 0;
        *y = w ? w->y : 0;
        return;
    }
    KRVECTOR p = {k.firePoints[node].x, k.firePoints[node].y, k.firePoints[node].z}, out;
    // Uses the matrix stored in the model, so the point reflects the position, turn and scale last
    // built into it; the factor below converts to the integer units of x and y.
    krPointTransform(&e->model->mtx, &p, &out);
    *x = int32_t(out.x * 2560000.0f);
    *y = int32_t(out.y * 2560000.0f);
}

void ZakoFlashLevelSet(TekiRecord* e, float level) {
    ZakoModelState* m = StateOf(e);
    if (m) {
        if (KRLIGHT* r = LightOf(m->flashLight)) r->level = level;
    }
}

void ZakoFlashLevelRestore(TekiRecord* e) {
    ZakoModelState* m = StateOf(e);
    if (!m) return;
    ZakoFlashLevelSet(e, RestLevel(ZakoKindTable[m->kind]));
    ZakoWork* w = ZakoWorkOf(e);
    // Move types 9 and 10 light the model according to its scale, so the plain rest level just set
    // has to be replaced by the scaled one.
    if (w && w->move && (w->move->type == 9 || w->move->type == 10)) ZakoLightsByScale(e, w->move->scale);
}

void ZakoKeyLightLit(TekiRecord* e, float red) {
    ZakoModelState* m = StateOf(e);
    if (!m || !m->keyLight) return;
    krLightColorRGBSet(m->keyLight, red, 1.0f, 1.0f);
    // Changes the stored direction itself. ZakoFlashLevelRestore puts it back only for move types
    // 9 and 10, through ZakoLightsByScale.
    if (KRLIGHT* r = LightOf(m->keyLight)) r->dir[2] = -4.0f;
}

// Darkens both lights below a scale of 2048 and brightens them above it. At 1536, f is 0.75 and g
// is 0.5, giving colour 0.5, 0.5, 0.75 and half strength. At 4096, f is 2, giving blue 0.75 and
// double strength.
void ZakoLightsByScale(TekiRecord* e, int scale) {
    ZakoModelState* m = StateOf(e);
    if (!m) return;
    float f = float(scale) / 2048.0f, factor;
    if (f < 1.0f) {
        float g = 1.0f - (1.0f - f) * 2.0f;
        // Keeps small models visible: from f = 0.6 downward the dimming stops at 0.2.
        if (g < 0.2f) g = 0.2f;
        krLightColorRGBSet(m->keyLight, g, g, (g + 1.0f) / 2.0f);
        krLightColorRGBSet(m->flashLight, g, g, (g + 1.0f) / 2.0f);
        factor = g;
    } else {
        // The cap also keeps blue from going below 0.25.
        if (f > 4.0f) f = 4.0f;
        krLightColorRGBSet(m->keyLight, 1.0f, 1.0f, 1.0f - (f - 1.0f) * 0.25f);
        krLightColorRGBSet(m->flashLight, 1.0f, 1.0f, 1.0f - (f - 1.0f) * 0.25f);
        factor = f;
    }
    // Direction and level are worked out from the table, not from the lights' current values, so
    // repeated calls do not build up.
    const ZakoKindRow& k = ZakoKindTable[m->kind];
    if (KRLIGHT* r = LightOf(m->keyLight))
        for (int i = 0; i < 4; ++i) r->dir[i] = k.keyLight[i] * factor;
    if (KRLIGHT* r = LightOf(m->flashLight)) r->level = factor * RestLevel(k);
}

void ZakoModelSizeByScale(TekiRecord* e, int scale) {
    ZakoModelState* m = StateOf(e);
    if (!m || !e->model) return;
    // A scale of 2048 gives the table size and 4096 doubles it. Only the drawn model changes here;
    // the part radii stay as they were.
    float s = float(scale) * ZakoKindTable[m->kind].scale / 2048.0f;
    e->model->scale[0] = e->model->scale[1] = e->model->scale[2] = s;
}
