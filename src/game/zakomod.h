// Small-enemy models: the kind table (model, hit parts, fire points, size, tilt, lighting,
// motion), the per-enemy model state with its two lights, the orientation (tilt, bank, turn
// toward the facing angle) and the facing rules, and the hit-flash light. Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct KRQUATERNION;
struct TekiRecord;

struct ZakoPartRow {
    int16_t radius;
    float ox, oy, oz;
};
struct ZakoPoint {
    float x, y, z;
};
struct ZakoKindRow {
    uint32_t model;         // FileId in "zako.kar"
    int parts;
    float scale;
    int tilt;               // Angle16 about the model's x axis
    float lightLevel;       // the flash light's normal level
    float keyLight[4];
    uint32_t motion;        // relative motion id, 0 = none
    int16_t clipEnd;        // clip row {0, clipEnd} in half frames
    float motionSpeed;
    int margin;             // field pixels (edge placement and off-screen check)
    const ZakoPartRow* partRows;
    const ZakoPoint* firePoints;
    int firePointCount;
};
constexpr int ZAKO_KINDS = 12;
extern const ZakoKindRow ZakoKindTable[ZAKO_KINDS];

struct ZakoModelState {
    int32_t kind;
    int32_t frame;
    int32_t facing;   // Angle16, 16 bits
    int32_t bank;
    KROBJECT* keyLight;
    KROBJECT* flashLight;
};

void ZakoModelCreate(TekiRecord* e, int kind);
void ZakoPartsSetup(int kind, TekiRecord* e);
KROBJECT* ZakoKeyLightCreate(int kind);
void ZakoFacingInit(TekiRecord* e);
void ZakoFacingStep(TekiRecord* e);
void ZakoModelRelease(TekiRecord* e);
// The model rotation Qt x Qb x Qf of a tilt, bank (kinds 1 to 4) and facing.
void ZakoOrientation(int kind, int tilt, int facing, int bank, KRQUATERNION* out);
// The next facing toward g: step |d / 8| + 182, snapping when closer.
int ZakoTurnToward(int facing, int g);
// The next bank for a heading change (kinds 1 to 4).
int ZakoBankStep(int bank, int headingDelta);
// The field position of fire node k (the last point for k beyond the list).
void ZakoFirePoint(TekiRecord* e, int node, int32_t* x, int32_t* y);
void ZakoFlashLevelSet(TekiRecord* e, float level);
void ZakoFlashLevelRestore(TekiRecord* e);
void ZakoKeyLightLit(TekiRecord* e, float red);
// Lights (and for types 9 and 10 the flash level) by a scale, 2048 = 1.0.
void ZakoLightsByScale(TekiRecord* e, int scale);
// The model's scale by a move scale, 2048 = 1.0.
void ZakoModelSizeByScale(TekiRecord* e, int scale);
