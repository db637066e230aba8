#include "src/korun/krmodel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmem.h"
#include "src/korun/krmotion.h"
#include "src/korun/njmat0.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"

KRTEXLIST* krTexListHead = nullptr;

namespace {
KRMEM_POOL* sTexListPool = nullptr;
LightSet sLightState;

KRMODEL* ModelOf(KROBJECT* obj) {
    return (obj && obj->objtype == KRMO_OBJTYPE) ? static_cast<KRMODEL*>(obj->typeData) : nullptr;
}

template <typename F>
void ForRingModels(KROBJECT* obj, F f) {
    if (!obj) return;
    if (KRMODEL* m = ModelOf(obj)) f(m);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return;
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring)
        if (KRMODEL* m = ModelOf(o)) f(m);
}

void ModelDestroy(KROBJECT* self, void* data) {
    KRASSERT(self != nullptr);
    if (!self) return;
    if (self->objtype != KRMO_OBJTYPE) {
        krAssertFailed("self->objtype == 0x4f4d", __func__, "krmodel", __LINE__);
        return;
    }
    auto* m = static_cast<KRMODEL*>(data);
    if (!m) return;
    if (m->refer && m->refer->count > 0) --m->refer->count;
    if (m->nodes) {
        krMemFree(m->nodes);
        if (m->texlist) krTexListFree(m->texlist);
    }
    krMemFree(m);
    self->typeData = nullptr;
}

// Message 40 builds a file id's model on the object; 0x10001 answers a new model object.
intptr_t ModelMessage(KROBJECT* obj, int msg, intptr_t arg) {
    if (msg == KRMO_MSG_SETID) {
        krModelSetByID(uint32_t(arg), obj);
        return 0;
    }
    if (msg == KRMO_MSG_CREATE) {
        KROBJECT* o = krObjectCreate();
        if (!o) return 0;
        std::strcpy(o->name, "MODEL");
        return reinterpret_cast<intptr_t>(krModelCreate(o));
    }
    return 0;
}
// Kind 48: keys {i16 frame, i16 value}; only the cursor moves, the game reads the value.
void KeyCursor(KROBJECT* obj, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(obj, c, &t);
}
void* ModelChannel(int kind) {
    return kind == KRMO_CHANNEL_KEYCURSOR ? reinterpret_cast<void*>(KeyCursor) : nullptr;
}

// The native form of a shared file, read on first use and kept with the entry. The file image
// goes once the native form is built: the native form holds all of it that is ever read.
NJMODELFILE* NativeOf(KRREFER* r) {
    if (!r) return nullptr;
    if (!r->native && r->data && r->size > 0) {
        r->native = njCnkModelFileRead(static_cast<const uint8_t*>(r->data), uint32_t(r->size));
        if (r->native) krMemFreePtr(&r->data);
    }
    return static_cast<NJMODELFILE*>(r->native);
}

// The nodes of a file's tree in depth-first order (a node, then its children, then its next
// sibling), which numbers a model's nodes, and the number of each one's parent (-1 for none).
void NodeOrder(NJS_CNK_OBJECT* root, std::vector<NJS_CNK_OBJECT*>* order, std::vector<int>* parent) {
    struct Item { NJS_CNK_OBJECT* n; int parent; };
    std::vector<Item> stack{{root, -1}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        const int idx = int(order->size());
        order->push_back(it.n);
        parent->push_back(it.parent);
        if (it.n->sibling) stack.push_back({it.n->sibling, it.parent});
        if (it.n->child) stack.push_back({it.n->child, idx});
    }
}

uint32_t Checksum(const LightSet& s) {
    uint32_t w[sizeof(LightSet) / 4];
    std::memcpy(w, &s, sizeof w);
    uint32_t sum = 0;
    for (uint32_t x : w) sum += x;
    return sum;
}
}  // namespace

// ---- light states ----
LightSet* krLightStateBegin() {
    std::memset(&sLightState, 0, sizeof sLightState);
    return &sLightState;
}

void krLightStateCommit() {
    const uint32_t sum = Checksum(sLightState);
    for (uint32_t i = 1; i < gLightSetCount && i < uint32_t(RENDER_LIGHT_SETS); ++i)
        if (Checksum(gLightSets[i]) == sum && std::memcmp(&gLightSets[i], &sLightState, sizeof sLightState) == 0) {
            gPacketLightSet = i;
            return;
        }
    if (gLightSetCount > uint32_t(RENDER_LIGHT_SET_MAX)) FatalStop();
    gLightSets[gLightSetCount] = sLightState;
    gPacketLightSet = gLightSetCount++;
}

// ---- texture lists ----
void krTexListInit() {
    sTexListPool = krMemPoolCreate(sizeof(KRTEXLIST), "TexList");
    krTexListHead = nullptr;
}

KRTEXLIST* krTexListLoad(const NJS_TEXLIST* list) {
    if (!list || !sTexListPool) return nullptr;
    auto* t = static_cast<KRTEXLIST*>(krMemPoolAlloc(sTexListPool));
    KRASSERT(t != nullptr);
    if (!t) return nullptr;
    const int n = int(list->nbTexture);
    *t = KRTEXLIST{nullptr, nullptr, n, nullptr};
    if (n > 0) {
        t->handles = static_cast<int32_t*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(int32_t) * size_t(n), 0));
        t->textures = static_cast<KRTEXTURE**>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KRTEXTURE*) * size_t(n), 0));
        KRASSERT(t->handles && t->textures);
        if (!t->handles || !t->textures) {
            if (t->handles) krMemFree(t->handles);
            if (t->textures) krMemFree(t->textures);
            krMemPoolFree(t, sTexListPool);
            return nullptr;
        }
        krMemSetName(t->handles, "TexList Entries");
        krMemSetName(t->textures, "TexList Textures");
        for (int i = 0; i < n; ++i) {
            t->handles[i] = -1;
            t->textures[i] = nullptr;
            const char* name = list->textures[i].filename;
            char path[256];
            if (!name || std::strlen(name) + 4 >= sizeof path) continue;
            std::snprintf(path, sizeof path, "%s.kpt", name);
            KRTEXTURE* tex = krTextureGetByName(path, 1);
            t->textures[i] = tex;
            if (tex) t->handles[i] = tex->device;
        }
    }
    t->next = krTexListHead;
    krTexListHead = t;
    return t;
}

void krTexListFree(KRTEXLIST* list) {
    if (!list) return;
    for (int i = 0; i < list->count && list->textures; ++i) krTextureRelease(list->textures[i]);
    if (list->handles) krMemFree(list->handles);
    if (list->textures) krMemFree(list->textures);
    for (KRTEXLIST** p = &krTexListHead; *p; p = &(*p)->next)
        if (*p == list) {
            *p = list->next;
            break;
        }
    if (gTextureList == list->handles) RenderSetTextureList(nullptr, 0);
    krMemPoolFree(list, sTexListPool);
}

// ---- the model object ----
void krModelInit() { krObjTypeRegister(KRMO_OBJTYPE, ModelMessage, ModelChannel); }

KROBJECT* krModelCreate(KROBJECT* obj) {
    if (!obj) return nullptr;
    // The draw chain at priority 128 with the model draw.
    if (obj->drawFunc) kr_object_draw_chain_del(obj);
    obj->drawFunc = nullptr;
    obj->prio = 128;
    krObjectDrawFuncSet(obj, krModelDraw);
    auto* m = static_cast<KRMODEL*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KRMODEL), 0));
    KRASSERT(m != nullptr);
    if (m) {
        krMemSetName(m, "Model Data");
        *m = KRMODEL{};
        if (krScene)
            for (int i = 0; i < 4; ++i) m->light[i] = krScene->light[i];
        m->drawMode = KRMO_DRAWMODE_DEFAULT;
        for (float& c : m->colour) c = 1.0f;
    }
    obj->typeData = m;
    obj->objtype = KRMO_OBJTYPE;
    obj->destroyFunc = ModelDestroy;
    krObjectVisibleSet(obj, 0);
    obj->flags &= uint16_t(~(KROB_FLAG_INHERIT | KROB_FLAG_2D | KROB_FLAG_2DSCALE | KROB_FLAG_2DROT));
    krObjectMatrixFuncSet(obj);
    for (KROBJECT* c = obj->child; c; c = c->sibling) krObjectMatrixFuncSet(c);
    return obj;
}

void krModelSetData(KRREFER* refer, KROBJECT* obj, int noNodeModels) {
    KRMODEL* m = ModelOf(obj);
    KRASSERT(m != nullptr);
    if (!m) return;
    m->refer = refer;
    NJMODELFILE* f = NativeOf(refer);
    if (!f) return;
    if (f->texlist) m->texlist = krTexListLoad(f->texlist);
    NJS_CNK_OBJECT* root = f->root;
    m->root = root;
    if (!root) return;

    std::vector<NJS_CNK_OBJECT*> order;
    std::vector<int> parent;
    NodeOrder(root, &order, &parent);
    const int count = int(order.size());
    auto* table = static_cast<KRMODEL_NODE*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KRMODEL_NODE) * size_t(count), 0));
    KRASSERT(table != nullptr);
    if (!table) return;
    krMemSetName(table, "Model Nodes");
    m->nodes = table;
    m->nodeCount = int16_t(count);

    bool envelopeSeen = false;
    for (int i = 0; i < count; ++i) {
        NJS_CNK_OBJECT* n = order[size_t(i)];
        KROBJECT* o = obj;
        if (i > 0) {
            o = krObjectCreate();
            KRASSERT(o != nullptr);
            if (!o) {
                m->nodeCount = int16_t(i);
                break;
            }
            std::strcpy(o->name, "MODELC");
        }
        table[i] = KRMODEL_NODE{o, n};
        o->pos[0] = n->pos[0];
        o->pos[1] = n->pos[1];
        o->pos[2] = n->pos[2];
        if (n->quat[0] == 0.0f && n->quat[1] == 0.0f && n->quat[2] == 0.0f && n->qw == 0.0f)
            o->quat = KRQUATERNION{1.0f, 0.0f, 0.0f, 0.0f};
        else
            o->quat = KRQUATERNION{n->quat[0], n->quat[1], n->quat[2], n->qw};
        o->scale[0] = n->scale[0];
        o->scale[1] = n->scale[1];
        o->scale[2] = n->scale[2];
        o->tctl = 0;
        o->id = uint32_t(i);
        if (i == 0) continue;
        krObjectRingJoin(o, obj);
        krObjectParentSet(table[parent[size_t(i)] < 0 ? 0 : parent[size_t(i)]].obj, o);
        if (noNodeModels) continue;
        const bool envelope = (n->evalflags & NJD_EVAL_ENVELOPE) != 0;
        const bool both = n->model && n->model->vlist && n->model->plist;
        if (both && !envelope) {
            o->tctl |= KROB_TCTL_MARK;
            for (int p = parent[size_t(i)]; p > 0; p = parent[size_t(p)]) table[p].obj->tctl |= KROB_TCTL_BELOW;
        }
        if (o->scale[0] == 1.0f && o->scale[1] == 1.0f && o->scale[2] == 1.0f) o->tctl |= KROB_TCTL_NOSCALE;
        if (envelope) {
            o->tctl |= KROB_TCTL_SELECT;
            if (!envelopeSeen)
                for (int k = 1; k < i; ++k) table[k].obj->tctl |= KROB_TCTL_SELECT;
            envelopeSeen = true;
        } else if (envelopeSeen) {
            o->tctl |= KROB_TCTL_SELECT;
        }
    }

    // The root's placement is the model object's own.
    root->pos[0] = root->pos[1] = root->pos[2] = 0.0f;
    root->quat[0] = root->quat[1] = root->quat[2] = 0.0f;
    root->qw = 1.0f;
    root->scale[0] = root->scale[1] = root->scale[2] = 1.0f;

    if (noNodeModels) return;
    for (int i = 1; i < m->nodeCount; ++i) {
        NJS_CNK_OBJECT* n = table[i].node;
        const bool both = n->model && n->model->vlist && n->model->plist;
        if (!both || (n->evalflags & NJD_EVAL_ENVELOPE)) continue;
        n->evalflags |= NJD_EVAL_HIDE;
        KROBJECT* o = table[i].obj;
        krModelCreate(o);
        if (KRMODEL* sub = ModelOf(o)) {
            sub->root = n;
            sub->texlist = m->texlist;
        }
    }
}

int krModelNodeCountByID(uint32_t id) {
    KRREFER* r = krReferGet(id & 0x7FFFFFFFu);
    int count = 0;
    if (NJMODELFILE* f = NativeOf(r); f && f->root) {
        std::vector<NJS_CNK_OBJECT*> order;
        std::vector<int> parent;
        NodeOrder(f->root, &order, &parent);
        count = int(order.size());
    }
    if (r && r->count > 0) --r->count;
    return count;
}

void krModelSetByID(uint32_t id, KROBJECT* obj) {
    const uint32_t plain = id & 0x7FFFFFFFu;
    KRREFER* r = krReferGet(plain);
    krModelSetData(r, obj, (id & 0x80000000u) ? 1 : 0);
    if (obj) std::snprintf(obj->name, sizeof obj->name, "MODEL %x", plain);
}

// ---- setters ----
void krModelLightSet(int slot, KROBJECT* obj, KROBJECT* light) {
    if (slot < 0 || slot > 3) return;
    ForRingModels(obj, [&](KRMODEL* m) { m->light[slot] = light; });
}
void krModelDrawModeSet(KROBJECT* obj, int mode) {
    ForRingModels(obj, [&](KRMODEL* m) { m->drawMode = mode; });
}
void krModelColorSet(const float* rgba, KROBJECT* obj) {
    if (!rgba) return;
    ForRingModels(obj, [&](KRMODEL* m) {
        m->colour[0] = rgba[3];
        m->colour[1] = rgba[0];
        m->colour[2] = rgba[1];
        m->colour[3] = rgba[2];
    });
}
void krModelColorEnable(KROBJECT* obj, int on) {
    ForRingModels(obj, [&](KRMODEL* m) { m->colourEnable = int16_t(on); });
}

namespace {
// Rewrites the material colours of one node's polygon list (mask bit 0 diffuse, bit 1 ambient,
// bit 2 specular); the walk stops at the end chunk or at the first chunk it does not know.
void NodeMaterialColorSet(NJS_CNK_OBJECT* n, uint32_t specular, uint32_t diffuse, uint32_t ambient, int mask) {
    if (!n || !n->model || !n->model->plist) return;
    // A colour goes in as the ARGB word the drawer reads back (blue, green, red, alpha bytes).
    auto put = [](uint16_t* at, uint32_t c) {
        at[0] = uint16_t(c & 0xFFFF);
        at[1] = uint16_t(c >> 16);
    };
    auto* p = const_cast<uint16_t*>(n->model->plist);
    while (true) {
        const int type = p[0] & 0xFF;
        if (type == 255 || type >= 128) break;
        if (type < 8) { p += 1; continue; }
        if (type < 16) { p += 2; continue; }
        if (type >= 17 && type <= 23) {
            const bool d = type == 17 || type == 19 || type == 21 || type == 23;
            const bool a = type == 18 || type == 19 || type == 22 || type == 23;
            const bool s = type == 20 || type == 21 || type == 22 || type == 23;
            uint16_t* c = p + 2;
            if (d) { if (mask & 1) put(c, diffuse); c += 2; }
            if (a) { if (mask & 2) put(c, ambient); c += 2; }
            if (s && (mask & 4)) put(c, specular);
        }
        p += 2 + ((type >= 32 && type < 56) ? p[2] : p[1]);
    }
}
}  // namespace

void krModelMaterialColorSet(KROBJECT* obj, uint32_t specular, uint32_t diffuse, uint32_t ambient, int mask) {
    KRMODEL* m = ModelOf(obj);
    if (!m || !m->nodes) return;
    for (int i = 0; i < m->nodeCount; ++i) NodeMaterialColorSet(m->nodes[i].node, specular, diffuse, ambient, mask);
}

void krModelNodeMaterialColorSet(KROBJECT* obj, KROBJECT* node, uint32_t specular, uint32_t diffuse, uint32_t ambient,
                                 int mask) {
    KRMODEL* m = ModelOf(obj);
    if (!m || !m->nodes) return;
    for (int i = 0; i < m->nodeCount; ++i)
        if (m->nodes[i].obj == node) {
            NodeMaterialColorSet(m->nodes[i].node, specular, diffuse, ambient, mask);
            return;
        }
}

// ---- drawing ----
namespace {
const float* LightDir(const KRLIGHT* l) { return l->dir; }

void OneLight(KRMODEL* m, KROBJECT* obj, float defIntensity, int mode) {
    LightSet* s = krLightStateBegin();
    const KRLIGHT* amb = (m->light[3] && m->light[3]->typeData) ? static_cast<KRLIGHT*>(m->light[3]->typeData) : nullptr;
    float level = amb ? amb->level : 0.3f;
    const float word1 = level;
    if (krModelLightLevel(obj)) level *= float(krModelLightLevel(obj)) / 256.0f;
    const KRLIGHT* key = (m->light[0] && m->light[0]->typeData) ? static_cast<KRLIGHT*>(m->light[0]->typeData) : nullptr;
    LightSetLight& l = s->light[0];
    if (key) {
        if (krCameraPreset != 0) krAssertFailed("cameraMode==0", __func__, "krmodel", __LINE__);
        const float* d = LightDir(key);
        l = LightSetLight{key->colour[0], key->colour[1], key->colour[2], d[0], d[1], d[2], 0, 0, 2, 1, {}};
        s->intensity = key->level;
    } else {
        l = LightSetLight{1, 1, 1, 0, 0, -1, 0, 0, 2, 1, {}};
        s->intensity = defIntensity;
    }
    s->ambient[0] = s->ambient[1] = s->ambient[2] = level * 0.5f;
    s->level = word1;
    s->mode = mode;
    s->count = 1;
    krLightStateCommit();
}

void ThreeLights(KRMODEL* m, KROBJECT* obj) {
    LightSet* s = krLightStateBegin();
    s->intensity = 0.67f;
    s->count = 3;
    s->mode = 3;
    if (m->light[3] && m->light[3]->typeData) {
        if (krCameraPreset != 0) krAssertFailed("cameraMode==0", __func__, "krmodel", __LINE__);
        const auto* a = static_cast<KRLIGHT*>(m->light[3]->typeData);
        float k = 0.5f;
        if (krModelLightLevel(obj)) k *= float(krModelLightLevel(obj)) / 256.0f;
        for (int i = 0; i < 3; ++i) s->ambient[i] = a->colour[i] * k;
        s->level = a->colour[0];
    }
    for (int i = 0; i < 3; ++i) {
        KROBJECT* lo = m->light[i];
        if (!lo || !lo->typeData) continue;
        const auto* l = static_cast<KRLIGHT*>(lo->typeData);
        LightSetLight& e = s->light[i];
        if (l->words[2] == 1) {
            e = LightSetLight{l->colour[0] * 10, l->colour[1] * 10, l->colour[2] * 10, lo->mtx.m[3][0], lo->mtx.m[3][1],
                              lo->mtx.m[3][2], float(l->words[0]), float(l->words[1]), 1, 1, {}};
        } else {
            e = LightSetLight{l->colour[0], l->colour[1], l->colour[2], l->dir[0], l->dir[1], l->dir[2], 0, 0, 2, 1, {}};
        }
    }
    krLightStateCommit();
}

// 0 when some point of the bounding sphere's six lies on the screen side of every edge.
bool Culled(const NJS_CNK_MODEL* model) {
    const float f = krCameraFocal;
    const float r = model->radius * 1.5f;
    int code = 31;
    for (int i = 0; i < 6; ++i) {
        KRVECTOR p{model->centre[0], model->centre[1], model->centre[2]};
        float* axis = i / 2 == 0 ? &p.x : i / 2 == 1 ? &p.y : &p.z;
        *axis += (i & 1) ? -r : r;
        KRVECTOR v;
        krPointTransform(&krMatrixCurrent, &p, &v);
        int c;
        if (v.z >= 0.0f) {
            // Behind the eye: not projected. The point also takes the code of every screen edge
            // whose plane (through the eye) it lies outside of; such a point always lies outside
            // one of them, so a model wholly behind or beside the view is never kept by a point
            // that merely passed behind the eye.
            const float w = -v.z;
            c = 16;
            if (f * v.x + 320.0f * w < 0.0f) c |= 1;
            if (f * v.x - 320.0f * w > 0.0f) c |= 2;
            if (f * v.y - 240.0f * w > 0.0f) c |= 4;
            if (f * v.y + 240.0f * w < 0.0f) c |= 8;
        } else {
            const float sx = 320.0f + f * v.x / -v.z, sy = 240.0f - f * v.y / -v.z;
            c = sx < 0 ? 1 : sx > 640 ? 2 : sy < 0 ? 4 : sy > 480 ? 8 : v.z > -1.0f ? 16 : 0;
        }
        code &= c;
        if (code == 0) return false;
    }
    return true;
}
}  // namespace

void krModelDraw(KROBJECT* obj, void* data) {
    if (!obj || obj->objtype != KRMO_OBJTYPE) {
        krAssertFailed("self->objtype == 0x4f4d", __func__, "krmodel", __LINE__);
        return;
    }
    auto* m = static_cast<KRMODEL*>(data);
    if (!m || !m->root) return;
    krMatrixPush();
    KROBJECT* cam = obj->camera ? obj->camera : (krScene ? krScene->camera : nullptr);
    if (!cam || !cam->typeData) {
        krMatrixPop(1);
        return;
    }
    KRMATRIX view;
    krCameraViewGet(cam, &view);
    // A step that is not drawn needs the view only for the node data below (kept for models in
    // view): a model of one node has none, and nothing else here outlives the step.
    if (!gPacketDrawFlag && m->nodeCount <= 1) {
        krMatrixPop(1);
        return;
    }
    krMatrixMultiply(&krMatrixCurrent, &obj->mtx, &view);
    // Every model is culled in the view it is drawn with, its own camera's as well: the scenery
    // carries the background camera and is most of a frame's draw records.
    if (m->root->model && Culled(m->root->model)) {
        krMatrixPop(1);
        return;
    }
    // The animated node objects into the node data (the root's placement is the object's).
    if (m->nodeCount > 1)
        for (int i = 1; i < m->nodeCount; ++i) {
            const KROBJECT* o = m->nodes[i].obj;
            NJS_CNK_OBJECT* n = m->nodes[i].node;
            for (int k = 0; k < 3; ++k) {
                n->pos[k] = o->pos[k];
                n->scale[k] = o->scale[k];
            }
            n->quat[0] = o->quat.x;
            n->quat[1] = o->quat.y;
            n->quat[2] = o->quat.z;
            n->qw = o->quat.w;
        }
    // A step that is not drawn builds no records: the colours, lights and tree walk below only
    // make records (the walk restores the matrix it moves), so they are left out.
    if (!gPacketDrawFlag) {
        krMatrixPop(1);
        return;
    }
    if (m->colourEnable) {
        auto ch = [](float v) { return uint32_t(std::lround(std::fmax(0.0f, v) * 127.0f)) & 0xFF; };
        float a = m->colour[0] * 256.0f;
        const uint32_t alpha = a >= 255.0f ? 255u : a <= 0.0f ? 0u : uint32_t(a);
        njCnkModelColour = alpha << 24 | ch(m->colour[1]) << 16 | ch(m->colour[2]) << 8 | ch(m->colour[3]);
        gPacketColourOverride = 0x810;
    }
    // A model without a texture list draws untextured: the model texture handle would otherwise
    // still be the last textured model's, and its picture would tint this model's colours.
    if (m->texlist) RenderSetTextureList(m->texlist->handles, m->texlist->count);
    else gPacketModelTexture = -1;
    gPacketCullWord = PACKET_CULL;
    njCnkLightMode = m->drawMode;
    // Sub-models (no node table) draw their own node's model; a tree is walked from its root.
    auto draw = [&]() {
        if (m->nodes) njCnkObjectDraw(m->root);
        else njCnkModelDraw(m->root->model);
    };
    switch (m->drawMode) {
        case 1: OneLight(m, obj, 0.7f, 1); draw(); break;
        case 2:
            OneLight(m, obj, 0.8f, 2);
            njCnkTwoSided = 4096;
            draw();
            njCnkTwoSided = 0;
            break;
        case 3: ThreeLights(m, obj); draw(); break;
        case 5: {
            LightSet* s = krLightStateBegin();
            s->light[0] = LightSetLight{1, 1, 1, 0, 0, -1, 0, 0, 2, 1, {}};
            s->level = 0.2f;
            s->ambient[0] = s->ambient[1] = s->ambient[2] = 0.1f;
            s->intensity = 1.0f;
            s->mode = 5;
            s->count = 1;
            krLightStateCommit();
            draw();
            break;
        }
        default: FatalStop();
    }
    gPacketCullWord = 0;
    njCnkModelColour = 0xFFFFFFFFu;
    gPacketColourOverride = 0;
    krMatrixPop(1);
}
