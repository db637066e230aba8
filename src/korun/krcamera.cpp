/*
 * Creates camera and light objects from pools, turns a camera's world matrix into its view matrix,
 * and builds the default scene that ties them together. krCameraInit and krLightInit have to run
 * before krSceneInit, because they create the pools its objects come from. krCameraViewUpdate
 * writes the view into the camera record; krCameraViewGet later copies it out and publishes the
 * field of view in globals and to the renderer. An object whose record could not be allocated
 * still exists with a null typeData, so the functions here test for that before touching the
 * record.
 */
#include "src/korun/krcamera.h"

#include <cmath>
#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krmem.h"
#include "src/korun/krmotion.h"
#include "win/api/packet.h"

int krCameraPreset = 0;
KRSCENE* krScene = nullptr;
KROBJECT* krSceneDefaultCamera = nullptr;
int krCameraFov16 = 0x2000;
float krCameraFovRad = 0.7853982f;
float krCameraFocal = 772.5483f;

namespace {
KRMEM_POOL* sCameraPool = nullptr;
KRMEM_POOL* sLightPool = nullptr;
KRMEM_POOL* sFadePool = nullptr;
KRMEM_POOL* sScenePool = nullptr;

// A scene that looks through the dying camera falls back to the default camera, or to none when
// the default is the one dying, so krScene never keeps a pointer to it.
void CameraDestroy(KROBJECT* obj, void* record) {
    if (krScene && krScene->camera == obj) krScene->camera = krSceneDefaultCamera != obj ? krSceneDefaultCamera : nullptr;
    if (krSceneDefaultCamera == obj) krSceneDefaultCamera = nullptr;
    if (record) krMemPoolFree(record, sCameraPool);
    obj->typeData = nullptr;
}

void* CameraChannel(int kind) {
    return kind == 41 ? reinterpret_cast<void*>(krCameraFovChannel) : nullptr;
}

int SceneHasCamera() { return krScene && krScene->camera && krScene->camera->typeData; }

// View and focal length of a camera (null: the scene camera) for the 2D-below-3D transform.
int CameraView(KROBJECT* cam, KRMATRIX* view, float* focal) {
    // Unlike krCameraViewGet, this works the focal length out afresh and leaves the shared
    // field-of-view globals and the renderer alone. On a 0 return neither output has been written.
    if (!cam && krScene) cam = krScene->camera;
    if (!cam || !cam->typeData) return 0;
    auto* c = static_cast<KRCAMERA*>(cam->typeData);
    *view = c->view;
    *focal = float(640.0 / (2.0 * std::tan(double(c->fov) / 2.0)));
    return 1;
}
}  // namespace

void krCameraInit() {
    krObjTypeRegister(KRCA_OBJTYPE, nullptr, CameraChannel);
    sCameraPool = krMemPoolCreate(sizeof(KRCAMERA), "Camera");
    // These hooks let the object code reach the camera through function pointers; SceneHasCamera
    // also answers 0 for a camera without a record.
    krObjectSceneHasCamera = SceneHasCamera;
    krObjectCameraViewUpdate = krCameraViewUpdate;
    krObjectCameraView = CameraView;
}

KROBJECT* krCameraCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    auto* c = static_cast<KRCAMERA*>(krMemPoolAlloc(sCameraPool));
    KRASSERT(c != nullptr);
    if (c) {
        std::memset(c, 0, sizeof *c);
        const float head[12] = {0, 0, 1.0f, 1.0f, 0, -1.0f, 0, 1.0f, 1000.0f, 1000.0f, 0.1f, 65535.0f};
        std::memcpy(c->head, head, sizeof head);
        const float proj[9] = {512.0f, 1.0f, 1.0f, 0, 0, 5.0f, 16777000.0f, 0.001f, 65536.0f};
        std::memcpy(c->proj, proj, sizeof proj);
        c->viewport[2] = c->viewport[3] = int16_t(0x8000);
        c->fov = 0.7853982f;
    }
    std::strcpy(o->name, "CAMERA");
    o->typeData = c;
    o->objtype = KRCA_OBJTYPE;
    o->destroyFunc = CameraDestroy;
    krObjectMatrixFuncSet(o);
    // Until this call the view is the all-zero matrix left by the memset.
    if (c) krCameraViewUpdate(o);
    return o;
}

void krCameraFovSet(KROBJECT* camera, int angle) {
    // A camera-angle channel converted onto another kind of object has no camera record to set.
    if (!camera || !camera->typeData || camera->objtype != KRCA_OBJTYPE) return;
    auto* c = static_cast<KRCAMERA*>(camera->typeData);
    // The angle is a signed 16-bit fraction of a turn: 0x2000 is 8192 / 65536 of 2 pi, or
    // 0.7853982 radians, which makes proj[0] about 618. Values from 0x8000 to 0xFFFF come out
    // negative.
    c->fov = float(double(int16_t(angle)) * 2.0 * M_PI / 65536.0);
    c->proj[0] = float(512.0 / std::tan(double(c->fov) / 2.0) / 2.0);
}

void krCameraFovChannel(KROBJECT* camera, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(camera, c, &t);
    auto angle = [](const uint8_t* k) { return float(int16_t(k[2] | k[3] << 8)); };
    const float a0 = angle(c->cursor);
    // Blends the key at the cursor with the one krChannelPlace returned, then truncates: 8192 and
    // 4096 at t = 0.25 give 7168. The blend is linear on signed values, so going from 30000 to
    // -30000 passes through 0 and does not wrap round.
    krCameraFovSet(camera, int(a0 + (angle(k1) - a0) * t));
}

// A null camera means the scene's camera and a null out means krMatrixCurrent. Without a usable
// camera record it returns early, and the output, the globals and the renderer keep what they had.
void krCameraViewGet(KROBJECT* camera, KRMATRIX* out) {
    if (!camera && krScene) camera = krScene->camera;
    if (!camera || !camera->typeData) return;
    auto* c = static_cast<KRCAMERA*>(camera->typeData);
    *(out ? out : &krMatrixCurrent) = c->view;
    // Every model draw asks for its camera's view, and the field of view seldom changes: the
    // angle and focal length of the last one asked for are kept (the same words as ever).
    static float lastFov = 0.0f;
    static int lastFov16 = 0;
    static float lastFocal = 0.0f;
    // Needed because lastFov starts as 0.0, which a first camera with a zero angle would match
    // before anything had been computed.
    static bool known = false;
    // The cache is shared by all cameras and compares bits, so two cameras with the same angle
    // share one result. At 0.7853982 it holds 8192 and about 772.55.
    if (!known || std::memcmp(&lastFov, &c->fov, sizeof lastFov) != 0) {
        lastFov = c->fov;
        lastFov16 = int(double(c->fov) * 65536.0 / (2.0 * M_PI));
        lastFocal = float(640.0 / (2.0 * std::tan(double(c->fov) / 2.0)));
        known = true;
    }
    krCameraFovRad = c->fov;
    krCameraFov16 = lastFov16;
    krCameraFocal = lastFocal;
    RenderSetFov(krCameraFov16);
}

void krCameraViewUpdate(KROBJECT* camera) {
    if (!camera || !camera->typeData) return;
    auto* c = static_cast<KRCAMERA*>(camera->typeData);
    const KRMATRIX& w = camera->mtx;
    // The rows are written into a copy and read from the untouched world matrix; reading from m
    // would pick up rows already replaced. Row 3 is carried over as it is.
    KRMATRIX m = w;
    auto row = [&](int dst, int src, float k) {
        for (int i = 0; i < 4; ++i) m.m[dst][i] = w.m[src][i] * k;
    };
    // Only the low two bits count, so 5 acts as 1. Presets 0 and 2 differ by a half turn about the
    // third axis, as do 1 and 3. The 4/3 factors in 1 and 3 shrink those two view axes to 3/4 once
    // the matrix is inverted.
    switch (krCameraPreset & 3) {
        case 0: row(0, 2, -1.0f); row(1, 0, -1.0f); row(2, 1, 1.0f); break;
        case 1: row(0, 0, 4.0f / 3.0f); row(1, 2, -4.0f / 3.0f); row(2, 1, 1.0f); break;
        case 2: row(0, 2, 1.0f); row(1, 0, 1.0f); row(2, 1, 1.0f); break;
        case 3: row(0, 0, -4.0f / 3.0f); row(1, 2, 4.0f / 3.0f); row(2, 1, 1.0f); break;
    }
    krMatrixInverse(&c->view, &m);
}

// ---- lights ----
void krLightInit() {
    krObjTypeRegister(KRLI_OBJTYPE, nullptr, nullptr);
    sLightPool = krMemPoolCreate(sizeof(KRLIGHT), "Light");
}

KROBJECT* krLightCreate() {
    KROBJECT* o = krObjectCreate();
    if (!o) return nullptr;
    auto* l = static_cast<KRLIGHT*>(krMemPoolAlloc(sLightPool));
    if (l) std::memset(l, 0, sizeof *l);
    std::strcpy(o->name, "LIGHT");
    o->typeData = l;
    o->objtype = KRLI_OBJTYPE;
    o->destroyFunc = kr_light_destroy_func;
    krObjectMatrixFuncSet(o);
    return o;
}

void krLightColorRGBSet(KROBJECT* self, float r, float g, float b) {
    KRASSERT(self != nullptr);
    if (!self) return;
    KRASSERT(self->objtype == KRLI_OBJTYPE);
    // A wrong type is recorded by the assertion above and then ignored; a light without a record
    // is ignored silently. colour[3] is not touched here.
    if (self->objtype != KRLI_OBJTYPE || !self->typeData) return;
    auto* l = static_cast<KRLIGHT*>(self->typeData);
    l->colour[0] = r;
    l->colour[1] = g;
    l->colour[2] = b;
}

// Clears each scene slot that holds this light, so krScene is not left pointing at a destroyed
// object.
void kr_light_destroy_func(KROBJECT* obj, void* record) {
    if (record) krMemPoolFree(record, sLightPool);
    obj->typeData = nullptr;
    if (krScene)
        for (auto& s : krScene->light)
            if (s == obj) s = nullptr;
}

void krFadeInit() {
    krObjTypeRegister(KRFC_OBJTYPE, nullptr, nullptr);
    sFadePool = krMemPoolCreate(40, "Fade");
}

// ---- the scene root ----
void krSceneInit() {
    sScenePool = krMemPoolCreate(sizeof(KRSCENE), "Scene");
    krScene = static_cast<KRSCENE*>(krMemPoolAlloc(sScenePool));
    if (!krScene) return;
    std::memset(krScene, 0, sizeof *krScene);
    krScene->camera = krCameraCreate();
    krSceneDefaultCamera = krScene->camera;
    struct Def { float d[3]; float c[3]; bool dir; } defs[4] = {
        {{4.0f, 3.7f, 0.4f}, {0.15f, 0.15f, 0.13f}, true},
        {{-4.6f, 3.3f, -2.6f}, {0.09f, 0.09f, 0.08f}, true},
        {{-1.1f, 0.4f, 0.0f}, {0.12f, 0.11f, 0.11f}, true},
        {{0, 0, 0}, {0.3f, 0.3f, 0.3f}, false},
    };
    // The first three lights get a direction; the fourth has dir false and keeps the zero vector
    // from krLightCreate.
    for (int i = 0; i < 4; ++i) {
        KROBJECT* l = krLightCreate();
        krScene->light[i] = l;
        if (l && l->typeData && defs[i].dir) {
            auto* r = static_cast<KRLIGHT*>(l->typeData);
            r->dir[0] = defs[i].d[0];
            r->dir[1] = defs[i].d[1];
            r->dir[2] = defs[i].d[2];
            r->dir[3] = 0;
        }
        krLightColorRGBSet(l, defs[i].c[0], defs[i].c[1], defs[i].c[2]);
    }
    KROBJECT* env = krObjectCreate();
    std::strcpy(env->name, "ENV");
    env->quat = {0, 0, 0, 1};
    env->scale[0] = env->scale[1] = env->scale[2] = 1.0f;
    env->tctl |= KROB_TCTL_FROZEN | KROB_TCTL_ONCE;
    // The parent is the first argument: the camera and the four lights all become children of ENV.
    krObjectParentSet(env, krScene->camera);
    for (KROBJECT* l : krScene->light) krObjectParentSet(env, l);
}
