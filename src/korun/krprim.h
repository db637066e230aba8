// Primitive objects ("PR"): a short recorded list of drawing commands placed in the draw chain
// at a chosen priority. Commands are recorded into one shared command buffer between
// krPrimPacketBegin and krPrimPacketEnd and then copied into a block of the primitive's own.
// Command words are pointer-sized, since a callback command holds a function and its argument.
#pragma once
#include <cstdint>

#include "src/korun/krdevice.h"
#include "src/korun/krobject.h"

using KRPRIM_FUNC = void (*)(KROBJECT* prim, intptr_t arg);

struct KRPRIM {
    KRMATERIAL* mat;
    int32_t word;
    int32_t count;        // command words
    intptr_t* prim;       // the shared buffer while recording, else the "Prim Packet" block
    intptr_t cbArg;       // argument of the last callback command
    float startDepth;
    void* texList;        // a model texture list to select before drawing, or null
};

constexpr uint16_t KRPR_OBJTYPE = KROB_OBJTYPE('P', 'R');
constexpr int KRPRIM_BUFFER_WORDS = 131072 / 8;
constexpr intptr_t KRPRIM_CMD_STATE = 6, KRPRIM_CMD_CALL = 7;

extern intptr_t krPrimBuffer[KRPRIM_BUFFER_WORDS];  // also the motion loader's scratch space

void krPrimInit();
KROBJECT* krPrimCreate(int prio);
void krPrimPacketBegin(KROBJECT* prim);
void krPrimAddRenderState(KROBJECT* prim, int state, uint32_t value);
void krPrimAddCallback(intptr_t arg, KROBJECT* prim, KRPRIM_FUNC func, KROB_UPDATEFUNC update);
void krPrimPacketEnd(KROBJECT* prim);
