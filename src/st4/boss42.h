// Stage 4's boss, as its two source files, its tests and the media builder see it: the work
// block with its twelve weapon slots, the sparkles and the falling orbs, the model's tables
// (nodes, clip rows, texture ids) and the slot services the phases use. The boss is one enemy
// record of 13 parts (part 0 the body, part n + 1 weapon slot n) whose hits reach its event
// function; it keeps its own hit points. Main thread only.
#pragma once
#include <cstdint>

#include "src/game/coord.h"
#include "src/game/stage.h"

struct KROBJECT;
struct KRSPRITE;
struct KRTEXTURE;
struct EffectRecord;
struct TamaRecord;
struct TekiRecord;

namespace boss42 {

constexpr uint32_t kBodyModel = 0x82003, kOrbModel = 0x82004, kBodyMotion = 0x82002;
constexpr uint32_t kNodeFirst = 0x82005;  // the body's eight node ids 0x82005..0x8200C
constexpr int kNodes = 8;
constexpr int kMotionFrames = 612;        // motion frames 0..611 (a clip frame is two of them)
constexpr int kClipRows = 10;
inline constexpr MotionClipRow kClips[kClipRows] = {{0, 37},    {39, 55},   {57, 73},   {75, 91},   {101, 105},
                                                    {127, 159}, {163, 215}, {217, 231}, {233, 255}, {259, 305}};
enum Clip { kClipRest = 1, kClipBankRight = 2, kClipBankLeft = 3, kClipHurt = 4, kClipLeave = 5, kClipOpen = 6,
            kClipHold = 7, kClipClose = 8 };

// The 14 textures in the work block's order: the card back, the faces of slot types 1..9, the
// glow, then the glyph, the sparkle and the orbs' lightning.
constexpr int kTextures = 14;
inline constexpr uint32_t kTextureIds[kTextures] = {0x80082002, 0x80082003, 0x80082004, 0x80082005, 0x80082006,
                                                    0x80082007, 0x80082008, 0x80082009, 0x8008200A, 0x8008200B,
                                                    0x8008200C, 0x8008300D, 0x8008300E, 0x80082001};
constexpr int kTexBack = 0, kTexGlow = 10, kTexGlyph = 11, kTexSparkle = 12, kTexOrb = 13;
constexpr uint32_t kGlyphAnim = 0x83011, kSparkleAnim = 0x83012;

constexpr int kSlots = 12, kSparkles = 60, kOrbs = 3, kPhases = 13;
constexpr int32_t kBaseHp = 60000;
constexpr int kTimeLimit = 9000;
constexpr int kAttackFrames = 800;
constexpr int32_t kHomeY = 46080;  // 180 px
// The fans' speed (Fixed8 per frame): 4 px a frame, the fastest of the slots' other patterns
// (the afterimages and the swinging fans). The rays of phase 5 (four from each of two slots, six
// from the body) fire 14 bullets every other frame: twice as slow would fill the bullet pool with them alone, 22 px a frame would step
// over the ships.
constexpr int32_t kFanSpeed = 1024;
constexpr int32_t kKillScore = 3500000, kSlotScore = 300000;

// Weapon slot flags.
constexpr int32_t kSlotActive = 1, kSlotPlaced = 2, kSlotReady = 4;
// Handler rows.
enum Row { kRowDeploy = 0, kRowArm1, kRowOrbit2, kRowShield, kRowArm4, kRowSwing7, kRowGuard, kRowFlash, kRowRow,
           kRowUnused, kRowShatter, kRowFade, kRows };

struct Slot {
    int32_t flags;
    int32_t state;
    int32_t type;     // 1..9, the face
    int32_t open;     // 0..100 (the flash slot goes beyond)
    int32_t alpha;
    int32_t glow;
    int32_t count;
    int32_t bob;
    int32_t hp;
    int32_t hitMark;
    int32_t x, y, tx, ty;
    int32_t spin, tilt, orbit;
    int32_t bowX, bowY;  // the deploy's bow; the stored aim angle of some weapons
    int32_t rowFlag;     // a row slot's drag direction (1 toward +x)
    float depth;
    TamaRecord* linked;  // the trail bullet a row slot drags, or null
    EffectRecord* effect;
    int handler;         // a row of the handler table, or -1
    void (*weapon)(TekiRecord*, int);
};
struct Sparkle {
    int32_t life;  // -1 free
    int32_t x, y;
    float depth;
    KRSPRITE* sprite;
};
struct Orb {
    int32_t state;  // -1 idle, 1 falling
    int32_t count;
    int32_t x, y;
    KROBJECT* model;
    EffectRecord* dome;
    TekiRecord* record;
};
struct Move {
    int32_t mode;
    int32_t dx, dy;       // destination
    int32_t lastStep;
    int32_t ax, ay;       // amplitude
    int32_t left, total;  // frames
};

struct Work {
    int32_t phase, step;
    int32_t hp, s0, s1;
    int bodyFlashSlot;
    KROBJECT* bodyFlash;
    int entryDone, blastDone;
    int32_t aimX, aimY;
    int32_t clipRow;
    int32_t count;
    int32_t chargeMark;
    int32_t guard;
    float heat;
    const int32_t (*sequence)[2];  // the rows of the running phase-10 pass
    int32_t sequenceRows, pass;
    int32_t invulnerable;
    KROBJECT* light[3];
    Move move;
    int32_t glyphState, glyphCount;
    int32_t glyphSpin;
    KRSPRITE* glyph;
    Sparkle sparkle[kSparkles];
    Orb orb[kOrbs];
    EffectRecord* entry;
    EffectRecord* charge;
    Slot slot[kSlots];
    KRTEXTURE* texture[kTextures];
    int32_t ended;  // the fight's end (kill or time-out) has run
};

extern const StageFight kFight;
// The live boss (null when there is none) and its work block.
TekiRecord* Record();
Work* Live();
int Phase();
// Set by the death; the orbs and the charge read it.
extern int Dead;

// ---- the weapon slots (boss42slot.cpp) ----
// Starts slot n from the launch point toward its target with the bow of the deploy flight.
void SlotCreate(TekiRecord* boss, int row, int type, int32_t tx, int32_t ty, int32_t bowX, int32_t bowY, int n);
// Installs the row on every ready slot of first..end-1 (the ready bit stays).
void SlotsInstall(Work* w, int first, int end, int row);
void SlotsStep(TekiRecord* boss);
// 1 when every slot first..end-1 has a non-zero flags word.
bool SlotsAlive(const Work* w, int first, int end);
void SlotsClear(Work* w);
void SlotsBreak(Work* w);
void SlotRemove(Slot& s);
// Starts the slot's fade (row 11): gone 90 frames later.
void SlotFade(Slot& s);
void SlotHit(TekiRecord* boss, int n, int32_t damage);
void SparklesInit(Work* w);
void SparklesStep(Work* w);
void SparklesFree(Work* w);
void SlotsDraw(TekiRecord* boss);
// The weapons, for the tests: the slot's weapon function once the phase's row has armed it.
using Weapon = void (*)(TekiRecord*, int);
Weapon SlotWeapon(const Work* w, int n);
// The launch point of the slots (below the body).
inline int32_t LaunchX(const Work* w) { return w->aimX - 1792; }
inline int32_t LaunchY(const Work* w) { return w->aimY + 9728; }
// The body's fans of phase 5 (from the aim point, every even count).
void BodyFans(Work* w);

}  // namespace boss42
