// The object tree: every thing the engine shows or animates is a KROBJECT. Objects form a tree
// for transforms, one list of all objects for the update pass, a chain ordered by draw priority
// for the draw pass, and rings of objects that share setters. A destroyed object is only
// marked: it is not drawn from then on, the next update pass marks it free-pending and the one
// after frees it, so code still holding it during the frame does no harm.
#pragma once
#include <cstdint>

#include "src/korun/vecmat.h"

struct KROBJECT;
using KROB_DRAWFUNC = void (*)(KROBJECT* obj, void* typeData);
using KROB_DESTROYFUNC = void (*)(KROBJECT* obj, void* typeData);
using KROB_EVENTFUNC = void (*)(KROBJECT* obj, void* userArg, int code, intptr_t arg);
using KROB_UPDATEFUNC = void (*)(KROBJECT* obj, void* userArg);
using KROB_MATRIXFUNC = void (*)(KROBJECT* obj);

struct KROBJECT {
    KRMATRIX mtx;        // world matrix, written by the transform pass
    float pos[4];        // x, y, z and one further float
    KRQUATERNION quat;
    float scale[4];      // x, y, z and one further float
    KROBJECT* prev;      // all-objects list
    KROBJECT* next;      // all-objects list; links free records of a block
    KROBJECT* parent;
    KROBJECT* child;     // first child
    KROBJECT* sibling;   // next sibling
    KROBJECT* ring;      // circular; alone, its own ring
    KROBJECT* drawNext;  // draw chain
    KROBJECT* self;
    KROB_DRAWFUNC drawFunc;
    KROB_DESTROYFUNC destroyFunc;
    KROB_EVENTFUNC eventFunc;
    KROB_UPDATEFUNC updateFunc;
    KROB_MATRIXFUNC matrixFunc;
    void* typeData;
    void* userArg;
    uint32_t id;
    void* motion;        // held through a handle-heap handle
    uint16_t objtype;    // two ASCII letters, first in the low byte; KROB_INVALIDOBJTYPE free
    uint16_t flags;
    uint8_t prio;
    uint8_t spare;
    uint8_t fog;         // bit 0 fog applies; bits 1..7 slow-down group
    uint8_t tctl;        // transform control (KROB_TCTL_*)
    uint32_t eventMask;  // bit 1: the destroyed event
    uint32_t motionBase;
    intptr_t modelWords[2];
    KROBJECT* camera;    // null: the scene camera
    intptr_t extra[4];   // model and sprite modules' words
    char name[32];
};

constexpr uint16_t KROB_INVALIDOBJTYPE = 0xFFFF;
constexpr uint16_t KROB_OBJTYPE(char a, char b) { return uint16_t(uint8_t(a) | uint8_t(b) << 8); }

constexpr uint16_t KROB_FLAG_MOTION = 0x0001, KROB_FLAG_KEEP = 0x0002, KROB_FLAG_MOTIONSTOP = 0x0008,
                   KROB_FLAG_DISP = 0x0010, KROB_FLAG_HIDE = 0x0020, KROB_FLAG_INHERIT = 0x0080,
                   KROB_FLAG_2D = 0x0100, KROB_FLAG_2DSCALE = 0x0200, KROB_FLAG_2DROT = 0x0400,
                   KROB_FLAG_RINGHEAD = 0x0800, KROB_FLAG_GROUPSTOP = 0x1000, KROB_FLAG_NORINGMOTION = 0x2000,
                   KROB_FLAG_FREEPEND = 0x4000, KROB_FLAG_DESTROY = 0x8000;
constexpr uint8_t KROB_TCTL_MARK = 0x01, KROB_TCTL_NOSCALE = 0x02, KROB_TCTL_SELECT = 0x04,
                  KROB_TCTL_BELOW = 0x08, KROB_TCTL_FROZEN = 0x10, KROB_TCTL_ONCE = 0x20;

constexpr int ALLOCCOUNT = 64;
constexpr int KROB_DRAW_OT_SIZE = 256;
constexpr int KROB_DEFER_MAX = 256;
constexpr int KROB_TYPE_MAX = 16;

// The object type table.
// A message answer is a word wide enough for an object pointer (the create messages return one).
using KROB_MSGFUNC = intptr_t (*)(KROBJECT* obj, int msg, intptr_t arg);
using KROB_CHANNELFUNC = void* (*)(int channel);
struct KROBJTYPE {
    uint16_t objtype;
    KROB_MSGFUNC message;
    KROB_CHANNELFUNC channel;
};
void krObjTypeRegister(uint16_t objtype, KROB_MSGFUNC message, KROB_CHANNELFUNC channel);
const KROBJTYPE* krObjTypeFind(uint16_t objtype);

// Fog settings of the engine (the word handed to the packet builders while an object draws is
// 0x100 when fog is enabled and the object's fog bit is set).
struct KRFOG {
    int enabled;
    uint32_t colour;
    float start, end, density;
};
extern KRFOG krFog;
void krFogInit();

extern KROBJECT* krObjectRoot;
extern KROBJECT* krObjectEnd;
extern KROBJECT* krObjectDrawOT[KROB_DRAW_OT_SIZE];
extern int krObjectPassStop;      // set: the update pass stops after emptying the deferred list
extern uint32_t krObjectStepCount;  // update passes so far
extern int krObjectFreeCount;       // free records in all blocks

// Motion hooks of the motion module (null until it installs them).
extern void (*krObjectMotionStep)(KROBJECT* obj);
extern void (*krObjectMotionRelease)(KROBJECT* obj);
// The scene's camera check and camera view update, installed by the camera module.
extern int (*krObjectSceneHasCamera)();
extern void (*krObjectCameraViewUpdate)(KROBJECT* cam);
// The 2D-below-3D transform needs the view of a camera (null: the scene camera) and its
// focal length; installed by the camera module.
extern int (*krObjectCameraView)(KROBJECT* cam, KRMATRIX* view, float* focal);

void krObjectInit();
KROBJECT* krObjectCreate();
void krObjectDestroy(KROBJECT* obj);
inline bool krObjectIsDestroy(const KROBJECT* obj) { return (obj->flags & KROB_FLAG_DESTROY) != 0; }
void kr_object_free(KROBJECT* obj);
void krObjectParentSet(KROBJECT* parent, KROBJECT* obj);
void krObjectVisibleSet(KROBJECT* obj, int on);
void krObjectHideSet(KROBJECT* obj, int show);
KROBJECT* krObjectSearchByID(KROBJECT* obj, uint32_t id);
void krObjectQuatSet(const KRQUATERNION* q, KROBJECT* obj);
void krObjectRotVecSet(float x, float y, float z, KROBJECT* obj);
void krObjectEulerSet(KROBJECT* obj, int x, int y, int z);
const KRQUATERNION* krObjectQuatGet(const KROBJECT* obj);
void krObjectWorldPosGet(const KROBJECT* obj, KRVECTOR* out);
void krObjectWorldMatrixCalc(const KROBJECT* obj, KRMATRIX* out);
void krObjectCameraSet(KROBJECT* obj, KROBJECT* camera);
void krObjectFogSet(KROBJECT* obj, int on);
void krObjectGroupSet(KROBJECT* obj, int group);
void krObjectGroupStop(int on);
void krObjectMatrixFuncSet(KROBJECT* obj);
void krObjectDrawFuncSet(KROBJECT* obj, KROB_DRAWFUNC func);
void krObjectDrawPrioSet(KROBJECT* obj, int prio);
void kr_object_draw_chain_add(int prio, KROBJECT* obj);
void kr_object_draw_chain_del(KROBJECT* obj);
void krObjectRingJoin(KROBJECT* obj, KROBJECT* head);
void krObjectStepAll();
void krObjectDrawAll();
void krObjectMarkAll();
void krObjectSweep();
void krObjectDestroyByType(uint16_t objtype);
// Objects whose update callbacks the draw pass runs, this pass.
int krObjectDeferredCount();
KROBJECT* krObjectDeferred(int i);
