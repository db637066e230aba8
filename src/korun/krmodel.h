// Model objects ('MO'): an object of the tree that owns a model built from a chunk file (see
// njcnk0.h for the format). Building a model turns every node of the file's tree into an
// object of the engine's tree (node 0 is the model object itself, the others "MODELC" objects
// in its ring), so motions and game code move the nodes one by one; nodes with both lists get
// a model object of their own. Model files are read once per file id as shared file data and
// their native form is kept with that entry, so several models of one file share it.
// Also here: the model texture lists and the model draw callback. Main thread only.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtex.h"
#include "src/korun/njcnk0.h"

constexpr uint16_t KRMO_OBJTYPE = KROB_OBJTYPE('M', 'O');
constexpr int KRMO_MSG_SETID = 40;
constexpr int KRMO_MSG_CREATE = 0x10001;
constexpr int KRMO_CHANNEL_KEYCURSOR = 48;
constexpr int KRMO_DRAWMODE_DEFAULT = 5;

// A texture list of a model file: the device handle and the texture of each entry.
struct KRTEXLIST {
    KRTEXLIST* next;
    int32_t* handles;       // count device handles (-1 when the picture is missing)
    int32_t count;
    KRTEXTURE** textures;   // count textures, each holding one use, or null
};
extern KRTEXLIST* krTexListHead;

struct KRMODEL_NODE {
    KROBJECT* obj;
    NJS_CNK_OBJECT* node;
};

// The type data of a model object ("Model Data", immovable block of the handle heap).
struct KRMODEL {
    NJS_CNK_OBJECT* root;   // null until data is set
    KRREFER* refer;         // one use of the file's shared data, or null
    KROBJECT* light[4];
    KRTEXLIST* texlist;     // owned when nodes is set, else the parent model's
    KRMODEL_NODE* nodes;    // nodeCount entries; entry 0 the model object and the root node
    int16_t nodeCount;
    int16_t colourEnable;
    int32_t drawMode;       // 1, 2, 3 or 5
    float colour[4];        // a, r, g, b
};

// The light-level word of an object (0: none), read by the model lighting as value / 256.
inline intptr_t& krModelLightLevel(KROBJECT* obj) { return obj->modelWords[0]; }

// Registers the 'MO' type and the texture-list pool (engine start-up).
void krModelInit();
void krTexListInit();

// Makes an existing object an empty model object (draw chain at priority 128, hidden) and
// returns it.
KROBJECT* krModelCreate(KROBJECT* obj);
// Builds the model of a file's shared data on a model object; noNodeModels keeps every node
// drawn by the root's walk. A file that cannot be read leaves the model empty.
void krModelSetData(KRREFER* refer, KROBJECT* obj, int noNodeModels);
// Builds the model of file id (bit 31: no node models) and names the object "MODEL %x".
void krModelSetByID(uint32_t id, KROBJECT* obj);
// The number of nodes a model of this file id gets (krModelSetByID, when every node object can
// be had); 0 when the file cannot be read. Takes no use of the file: its data is freed with the
// other unused shared files unless a model holds it.
int krModelNodeCountByID(uint32_t id);

// Setters for the model and every model object of its ring.
void krModelLightSet(int slot, KROBJECT* obj, KROBJECT* light);
void krModelDrawModeSet(KROBJECT* obj, int mode);
void krModelColorSet(const float* rgba, KROBJECT* obj);
void krModelColorEnable(KROBJECT* obj, int on);
// Rewrites the material colours (ARGB words) of every node's polygon list; mask bit 0
// diffuse, bit 1 ambient, bit 2 specular.
void krModelMaterialColorSet(KROBJECT* obj, uint32_t specular, uint32_t diffuse, uint32_t ambient, int mask);
// The same for the one node of obj's tree whose node object is node (the first such; nothing
// when obj is no model or node is not one of its node objects). The other nodes keep theirs.
void krModelNodeMaterialColorSet(KROBJECT* obj, KROBJECT* node, uint32_t specular, uint32_t diffuse, uint32_t ambient,
                                 int mask);

// The draw callback of model objects.
void krModelDraw(KROBJECT* obj, void* model);

// Loads the textures of a file's texture list ("<name>.kpt" each); null when no record can
// be had.
KRTEXLIST* krTexListLoad(const NJS_TEXLIST* list);
// Gives back the textures' uses, frees the blocks and the record.
void krTexListFree(KRTEXLIST* list);

// The light-state entry the model draw fills (see the renderer's light sets); Commit makes it
// the light set of the lit packets that follow, sharing an equal entry of this step.
struct LightSet;
LightSet* krLightStateBegin();
void krLightStateCommit();
