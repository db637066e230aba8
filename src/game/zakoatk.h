// Small-enemy attacks: timed attack scripts whose entries start emitters that fire bullet
// patterns from the enemy's fire points (types 0-2 through BulletSpawnTable) or anchor a charged
// beam to the enemy (type 3). Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;
struct TamaRecord;

// {frame, fire node, runs, pattern}: a null pattern ends the script (it restarts in the next
// frame with the counter at 0).
struct ZakoAttackEntry {
    int32_t frame;
    int32_t node;
    int32_t runs;
    const int32_t* pattern;
};
// Pattern words of types 0-2.
enum : int {
    ZPAT_TYPE, ZPAT_ANGLE, ZPAT_COUNT, ZPAT_KIND, ZPAT_SPEED_A, ZPAT_SPEED_B, ZPAT_SPREAD, ZPAT_VOLLEYS,
    ZPAT_STEP, ZPAT_INTERVAL, ZPAT_RANDOM, ZPAT_WORDS
};
// Pattern words of type 3 (beam).
enum : int { ZBEAM_TYPE, ZBEAM_AIMED, ZBEAM_ANGLE, ZBEAM_TURN, ZBEAM_HOMING, ZBEAM_ENDLESS, ZBEAM_DURATION, ZBEAM_UNUSED,
             ZBEAM_SIZE };

struct ZakoEmitter {
    ZakoEmitter* prev;
    ZakoEmitter* next;
    const int32_t* pattern;
    const ZakoAttackEntry* entry;
    int32_t baseAngle;   // Angle16
    int32_t aimMode;     // bits 16-19 of the angle code
    int32_t countdown;
    int32_t volleys;     // left; -1 endless
    int32_t runs;        // done
};
struct ZakoBeam {
    int32_t reserved;
    TamaRecord* bullet;
    int32_t angle;
    int32_t turn;
    int32_t flags;       // bit 0 homing turn, bit 1 endless
    int32_t frame;
    int32_t duration;
    int32_t node;
};
struct ZakoAttackState {
    const ZakoAttackEntry* cursor;
    const ZakoAttackEntry* start;
    int32_t frame;
    int32_t enabled;
    struct {
        ZakoEmitter* prev;  // the last emitter
        ZakoEmitter* first;
    } emitters;
    int32_t reserved[2];
    ZakoBeam* beams[2];
};
// Beams in use this frame (for the frame-load estimate).
extern int ZakoBeamsInUse;

void ZakoAttackCreate(TekiRecord* e, const ZakoAttackEntry* script);
bool ZakoAttackEnabled(TekiRecord* e);
void ZakoAttackEnable(TekiRecord* e);
void ZakoAttackStep(TekiRecord* e);
ZakoEmitter* ZakoEmitterAdd(const ZakoAttackEntry* entry, ZakoAttackState* state);
void ZakoEmitterStep(ZakoEmitter* emitter, TekiRecord* e);
void ZakoPatternFire(ZakoEmitter* emitter, int32_t x, int32_t y, TekiRecord* e);
void ZakoBeamFire(TekiRecord* e, ZakoEmitter* emitter, int32_t x, int32_t y);
void ZakoBeamStep(TekiRecord* e);
void ZakoAttackFree(TekiRecord* e);
