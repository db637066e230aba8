#include "src/korun/krinit.h"

#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krmem.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krprim.h"
#include "src/korun/krsprite.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/korun/vecmat.h"

void* pKorunMemory = nullptr;

void krSystemKorunInit() {
    krMallocInit(nullptr, KRMALLOC_HEAP_SIZE);
    pKorunMemory = krMallocMalloc("krinit", KRINIT_HANDLE_HEAP_SIZE, __LINE__);
    if (pKorunMemory == nullptr) krAssertFailed("(pKorunMemory != NULL)", __func__, "krinit", __LINE__);
    krMemHeap = krMemHeapInit(pKorunMemory, KRINIT_HANDLE_HEAP_SIZE);
    krObjectInit();  // object tree
    krPrimInit();    // primitive packets
    krMaterialInit();
    krFileInit();   // files and archives (after objects, prims and materials)

    krTaskCurrent = nullptr;  // task stacks from the platform's game stack region
    krTaskInit();

    krReferInit();  // shared file data (after the task stacks)
    krTextureInit();
    krTexListInit();

    krPadInit();  // both pad blocks cleared, enable masks open, one pad update

    krMatrixStackInit();
    krSinTableInit();

    // Object types, in the order they register.
    krCameraInit();
    krLightInit();
    krModelInit();
    krMotionInit();  // the update pass's motion hooks
    krSceneInit();
    krFadeInit();
    krFogInit();
    krSpriteInit();
}
