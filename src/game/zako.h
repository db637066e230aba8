// Small enemies: the wave, spawn, descriptor, move and attack formats, the spawner, the group
// processes that step spawn lists, the script stepper, the per-frame driver and the stage-end
// drain; the small-enemy event handler, update order and kill rule. Moves are in zakomove.cpp,
// attacks in zakoatk.cpp, models and facing in zakomod.cpp. The stage wave data is in
// zakodata.cpp, written by tools/zakogen/zakogen.py. Main thread only.
#pragma once
#include <cstdint>

struct KROBJECT;
struct TekiRecord;
struct ZakoMoveState;
struct ZakoAttackState;
struct ZakoModelState;
struct ZakoGrpProc;

struct ZakoAttackEntry;
struct ZakoDesc {
    int32_t kind;                    // model kind 0..11; kind 8 leads its group
    const int32_t* move;             // move descriptor {type, attack delay, p0, p1, ...}
    const ZakoAttackEntry* attack;   // attack script
    int32_t score;
    int32_t hp;                      // base hit points
    int32_t drop;                    // drop class 0..3
    int32_t shootable;               // 0: invulnerable and never a target
    int32_t facingType;              // 0..3
    int32_t facingAngle;             // Angle16, facing types 1 and 2
    int32_t facingFrames;            // facing types 2 and 3
};

// {frame, descriptor, x, y}: field pixels or edge codes; a frame of -1 ends the list.
struct ZakoSpawnEntry {
    int32_t frame;
    const ZakoDesc* desc;
    int32_t x, y;
};
constexpr int32_t ZAKO_EDGE_XMINUS = 0x10000, ZAKO_EDGE_XPLUS = 0x20000, ZAKO_EDGE_YPLUS = 0x30000,
                  ZAKO_EDGE_YMINUS = 0x40000, ZAKO_EDGE_XRANDOM = 0x50000, ZAKO_EDGE_YRANDOM = 0x60000;

// {spawn list, wait}: wait >= 0 frames after this entry's group started; -2 after every group
// ended with no small enemy alive; -1 ends the script (its list is not started).
struct ZakoWaveEntry {
    const ZakoSpawnEntry* list;
    int32_t wait;
};
constexpr int32_t ZAKO_WAIT_CLEAR = -2, ZAKO_WAIT_END = -1;

// The stage wave scripts: 9 normal, 6 EASY (index 2 x stage + section - 3), zakodata.cpp.
constexpr int ZAKO_SCRIPTS_NORMAL = 9, ZAKO_SCRIPTS_EASY = 6;
extern const ZakoWaveEntry* ZakoScriptsNormal[ZAKO_SCRIPTS_NORMAL];
extern const ZakoWaveEntry* ZakoScriptsEasy[ZAKO_SCRIPTS_EASY];
// The script for a stage and section (EASY takes its own table for stages 1 to 3).
const ZakoWaveEntry* ZakoScriptFor(int stage, int section, int gameMode);

// The small-enemy work block (the record's work), fields in order.
struct ZakoWork {
    ZakoMoveState* move;
    ZakoAttackState* attack;
    ZakoModelState* model;
    int32_t x, y;          // Fixed8
    int32_t spareAngle;    // 0xC000 at spawn, not read
    int32_t target;        // player 0 or 1
    int32_t dying;
    intptr_t flashShot;    // the shot of the last flash, or -1
    ZakoGrpProc* group;    // the group this enemy leads, or the one that spawned it
    const ZakoDesc* desc;
};
inline ZakoWork* ZakoWorkOf(TekiRecord* e);

struct ZakoGrpProc {
    ZakoGrpProc* next;
    const ZakoSpawnEntry* cursor;  // null when finished
    int32_t frame;
    ZakoWork* leader;
};

// Wave state.
struct ZakoWaveState {
    const ZakoWaveEntry* cursor;  // null when no script runs
    int32_t wait;
    int32_t running;              // running groups, the first uncounted
    int32_t frames;               // driver frames
    int32_t drain;
    int32_t attacksOff;
    ZakoGrpProc* chain;           // newest first
};
extern ZakoWaveState ZakoWave;
// The items and counter bullets of a drop class.
extern const int ZakoDropCount[4];
// Red of the lit kinds' key light (stage code sets it).
extern float ZakoLightRed;

void ZakoScriptStart(int stage, int section);
void ZakoScriptSet(const ZakoWaveEntry* script);
int ZakoScriptStep();
int ZakoFrame();
using ZakoFrameFunc = void (*)();
int ZakoDrain(ZakoFrameFunc frame);
TekiRecord* ZakoSpawn(int32_t x, int32_t y, const ZakoDesc* desc);
int ZakoGroupStep(ZakoGrpProc* group);
int ZakoExecuteChainGRPPROC();
void ZakoRemoveAllGRPPROC();
ZakoGrpProc* ZakoGroupCreate(const ZakoSpawnEntry* list);
void ZakoWaveReset();

// Loads "zako.kar" and keeps one hidden model of each kind alive for the stage; ZakoModelFree
// destroys them and frees the archive (nothing when it is not loaded).
void ZakoModelLoad();
void ZakoModelFree();
// The end of the small enemies of a stage or a scene: pending spawns removed, the models freed.
void ZakoRelease();
extern int ZakoArchiveSlot;

void ZakoEvent(TekiRecord* e, int code);
void ZakoInit(TekiRecord* e);
void ZakoUpdate(TekiRecord* e);
void ZakoUpdateLit(TekiRecord* e);
void ZakoHitFlash(TekiRecord* e);
void ZakoKilled(TekiRecord* e);
void ZakoDestroy(TekiRecord* e);

#include "src/game/teki.h"
inline ZakoWork* ZakoWorkOf(TekiRecord* e) { return static_cast<ZakoWork*>(e->work); }
