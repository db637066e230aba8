// Chunk files, model objects and chunk-model drawing.
#include "src/korun/krmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krinit.h"
#include "src/korun/krmem.h"
#include "src/korun/njcnk0.h"
#include "tests/kartest.h"
#include "tests/tgatest.h"
#include "tools/mkmedia/njwrite.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"

namespace {
namespace nj = mkmedia::nj;
using kartest::Bytes;

constexpr int kAdd = 1 | 1 << 3;  // additive material: every strip goes through the ordering table

// A box drawn additively so that each strip is a packet of its own in the ordering table.
nj::Model AddBox(float h, uint32_t diffuse = 0xFF808080u) {
    nj::Model m = nj::Box(h, diffuse);
    m.plist[0] = uint16_t(17 | kAdd << 8);
    return m;
}

class KrModel : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        RenderDeviceSet(gD3DDevice);
        RenderInit();
        TextureTableInit();
        krSystemKorunInit();
        gPacketFullStop = [] { throw std::runtime_error("packet buffer full"); };
        krCameraPreset = 0;
        RenderStepPrepare(1);
        assertsAtStart = krAssertCount;
    }
    void TearDown() override {
        RenderStepEnd();
        for (KRTEXTURE* t = krTextureList; t; t = t->next) t->useCount = 0;
        krTextureFreeUnused();
        RenderDeviceSet(nullptr);
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    void Archive(const std::vector<kartest::Entry>& entries) {
        const Bytes img = kartest::Build(1 | 2 | 4, entries);
        ASSERT_GE(krFileArchiveLoadMemory(img.data(), img.size()), 0);
    }
    KROBJECT* Model(uint32_t id) {
        KROBJECT* o = krModelCreate(krObjectCreate());
        krModelSetByID(id, o);
        return o;
    }
    // One draw pass in a fresh step; the packets that went into the ordering table.
    std::vector<Packet*> Draw() {
        RenderStepEnd();
        RenderStepPrepare(1);
        krObjectDrawAll();
        std::vector<Packet*> out;
        for (int b = 0; b <= OT_BUCKETS; ++b)
            for (Packet* p = OrderingTableBucket(b); p; p = p->next) out.push_back(p);
        return out;
    }
    static const PacketVertex* Vertices(const Packet* p) {
        return reinterpret_cast<const PacketVertex*>(reinterpret_cast<const uint8_t*>(p) + sizeof(Packet));
    }
    unsigned assertsAtStart = 0;
};

// Root (a model), a child with both lists and a grandchild without a model; a sibling of the
// child with the all-zero rotation.
std::vector<nj::Node> ThreeLevels() {
    std::vector<nj::Node> n(4);
    n[0].model = 0;
    n[0].pos[0] = 5;  // the root's placement is reset to the model object's
    n[0].child = 1;
    n[1].model = 1;
    n[1].pos[1] = 2;
    n[1].scale[0] = 2;
    n[1].child = 2;
    n[1].sibling = 3;
    n[2].pos[2] = 3;
    n[3].quat[3] = 0;  // all four rotation words 0
    return n;
}

TEST_F(KrModel, ChunkHeadsTagsAndPointerLists) {
    const Bytes file = nj::File({nj::TextureList({"a", "b"})});
    uint32_t tag = 0, off = 0;
    KRCHUNK c{};
    EXPECT_EQ(krChunkNext(&tag, file.data(), uint32_t(file.size()), &off, &c, 0), NJ_TAG_NJTL);
    EXPECT_EQ(tag, 0x4E4A544Cu);
    EXPECT_EQ(off, file.size());  // the pointer list is consumed with its chunk
    ASSERT_NE(c.pof, nullptr);
    std::vector<uint8_t> map((c.size / 4 + 7) / 8);
    ASSERT_TRUE(krChunkPointerMap(&c, map.data()));
    EXPECT_EQ(map[0], 0x01 | 0x04 | 0x20);  // words 0, 2 and 5
    off = 0;
    krChunkNext(&tag, file.data(), uint32_t(file.size()), &off, &c, 1);
    EXPECT_EQ(c.pof, nullptr);

    // Unknown tags stop just after the head; a head or data past the end is refused.
    Bytes odd = {'X', 'Y', 'Z', 'W', 4, 0, 0, 0, 1, 2, 3, 4};
    off = 0;
    EXPECT_EQ(krChunkNext(&tag, odd.data(), uint32_t(odd.size()), &off, &c, 0), NJ_TAG_UNKNOWN);
    EXPECT_EQ(off, 8u);
    Bytes longer = {'N', 'J', 'C', 'M', 9, 0, 0, 0, 1, 2, 3, 4};
    off = 0;
    EXPECT_EQ(krChunkNext(&tag, longer.data(), uint32_t(longer.size()), &off, &c, 0), 0u);
    EXPECT_EQ(off, 0u);
    EXPECT_GT(krAssertCount, assertsAtStart);

    // Long distances take two and four bytes, padding bytes are skipped.
    KRCHUNK big{nullptr, 4u * 70000u, nullptr, 0};
    const uint8_t pof[] = {0x00, 0x41, 0x80 | 0x01, 0x00, 0xC0, 0x01, 0x00, 0x00};
    big.pof = pof;
    big.pofSize = sizeof pof;
    std::vector<uint8_t> bigmap((70000 + 7) / 8);
    ASSERT_TRUE(krChunkPointerMap(&big, bigmap.data()));
    for (uint32_t w : {1u, 1u + 256u, 1u + 256u + 65536u}) EXPECT_TRUE(bigmap[w / 8] >> (w % 8) & 1) << w;
    const uint8_t beyond[] = {0xC0, 0x02, 0x00, 0x00};  // word 131072
    big.pof = beyond;
    big.pofSize = sizeof beyond;
    EXPECT_FALSE(krChunkPointerMap(&big, bigmap.data()));
}

TEST_F(KrModel, TreeBecomesNodeObjectsAndSubModels) {
    nj::Model withLists = AddBox(1);
    Archive({{"tree.nj", 0x00004001u, nj::File({nj::ModelTree(ThreeLevels(), {AddBox(1), withLists})})}});
    KROBJECT* a = Model(0x00004001u);
    KROBJECT* b = Model(0x00004001u);
    EXPECT_STREQ(a->name, "MODEL 4001");
    auto* ma = static_cast<KRMODEL*>(a->typeData);
    auto* mb = static_cast<KRMODEL*>(b->typeData);
    ASSERT_EQ(ma->nodeCount, 4);
    ASSERT_EQ(mb->nodeCount, 4);
    EXPECT_EQ(ma->refer, mb->refer);
    EXPECT_EQ(ma->refer->count, 2);
    EXPECT_EQ(ma->root, mb->root);  // one native copy of the file
    // The file image went once the first model had built the native form: the second model
    // (checked below like the first) was built from the native form alone.
    EXPECT_EQ(ma->refer->data, nullptr);
    EXPECT_NE(ma->refer->native, nullptr);
    for (KRMODEL* m : {ma, mb}) {
        EXPECT_EQ(m->nodes[0].obj, m == ma ? a : b);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m->nodes[i].obj->id, uint32_t(i));
        KROBJECT* child = m->nodes[1].obj;
        EXPECT_EQ(child->parent, m->nodes[0].obj);
        EXPECT_EQ(m->nodes[2].obj->parent, child);
        EXPECT_EQ(m->nodes[3].obj->parent, m->nodes[0].obj);
        EXPECT_STREQ(m->nodes[2].obj->name, "MODELC");
        EXPECT_FLOAT_EQ(child->pos[1], 2.0f);
        EXPECT_FLOAT_EQ(child->scale[0], 2.0f);
        // Rotation (0, 0, 0, 1) stays; all-zero words turn half a turn about X.
        EXPECT_FLOAT_EQ(child->quat.w, 1.0f);
        EXPECT_FLOAT_EQ(m->nodes[3].obj->quat.x, 1.0f);
        EXPECT_FLOAT_EQ(m->nodes[3].obj->quat.w, 0.0f);
        // The node with both lists draws through a model object of its own.
        EXPECT_EQ(child->objtype, KRMO_OBJTYPE);
        EXPECT_EQ(static_cast<KRMODEL*>(child->typeData)->root, m->nodes[1].node);
        EXPECT_EQ(m->nodes[2].obj->objtype, 0);
        EXPECT_TRUE(child->tctl & KROB_TCTL_MARK);
        EXPECT_FALSE(child->tctl & KROB_TCTL_NOSCALE);
        EXPECT_TRUE(m->nodes[2].obj->tctl & KROB_TCTL_NOSCALE);
    }
    EXPECT_TRUE(ma->nodes[1].node->evalflags & NJD_EVAL_HIDE);
    EXPECT_FLOAT_EQ(ma->root->pos[0], 0.0f);
    EXPECT_FLOAT_EQ(a->pos[0], 5.0f);
    EXPECT_EQ(krAssertCount, assertsAtStart);

    // Bit 31: node objects, but no models of their own.
    Archive({{"flat.nj", 0x00004002u, nj::File({nj::ModelTree(ThreeLevels(), {AddBox(1), AddBox(1)})})}});
    KROBJECT* c = Model(0x80004002u);
    auto* mc = static_cast<KRMODEL*>(c->typeData);
    ASSERT_EQ(mc->nodeCount, 4);
    EXPECT_EQ(mc->nodes[1].obj->objtype, 0);
    EXPECT_FALSE(mc->nodes[1].node->evalflags & NJD_EVAL_HIDE);
    EXPECT_STREQ(c->name, "MODEL 4002");

    // Destroying frees the models and gives back the file's uses (the model record itself is
    // freed, so its file entry is taken first).
    auto* const referA = ma->refer;
    krObjectDestroy(a);
    krObjectDestroy(b);
    krObjectStepAll();
    krObjectStepAll();
    EXPECT_EQ(referA->count, 0);  // the entry stays until the unused pass
    krReferFreeUnused();
}

TEST_F(KrModel, DamagedFilesAreRefused) {
    const Bytes good = nj::File({nj::TextureList({"t"}), nj::ModelTree(ThreeLevels(), {AddBox(1), AddBox(2)})});
    // Every truncation either reads or is refused, and never reads past the end (ASan).
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        NJMODELFILE* f = njCnkModelFileRead(cut.data(), uint32_t(cut.size()));
        if (f) krMemFree(f);
    }
    NJMODELFILE* whole = njCnkModelFileRead(good.data(), uint32_t(good.size()));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->nodeCount, 4);
    EXPECT_STREQ(whole->texlist->textures[0].filename, "t");
    krMemFree(whole);

    auto tree = [](auto edit) {
        nj::Chunk c = nj::ModelTree(ThreeLevels(), {AddBox(1), AddBox(2)});
        edit(c);
        return nj::File({c});
    };
    auto put = [](nj::Chunk& c, uint32_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i) c.data[off + uint32_t(i)] = uint8_t(v >> (8 * i));
    };
    struct Case { const char* what; Bytes file; } cases[] = {
        {"a pointer word missing from the list", tree([](nj::Chunk& c) { c.pointers.erase(c.pointers.begin() + 1); })},
        {"a pointer past the data", tree([&](nj::Chunk& c) { put(c, 44, uint32_t(c.data.size())); })},
        {"a child that is its own ancestor", tree([&](nj::Chunk& c) { put(c, 56 + 44, 56); })},
        {"a node past the data", tree([&](nj::Chunk& c) { put(c, 48, uint32_t(c.data.size()) - 8); })},
        {"vertex slots past the buffer", tree([&](nj::Chunk& c) { put(c, 4 * 56 + 48 + 4, 4090u | 8u << 16); })},
        {"a material shorter than its colours",
         [] {
             nj::Model m = AddBox(1);
             m.plist[0] = uint16_t(23 | kAdd << 8);  // diffuse, ambient and specular in room for one
             return nj::File({nj::ModelTree(ThreeLevels(), {m})});
         }()},
        {"a pointer list entry past the data",
         [] {
             nj::Chunk c = nj::ModelTree(ThreeLevels(), {AddBox(1)});
             c.pointers.push_back(uint32_t(c.data.size()) + 64);
             return nj::File({c});
         }()},
    };
    for (const Case& k : cases) {
        const unsigned before = krAssertCount;
        EXPECT_EQ(njCnkModelFileRead(k.file.data(), uint32_t(k.file.size())), nullptr) << k.what;
        EXPECT_GT(krAssertCount, before) << k.what;
    }
    // A model of a refused file is an empty model that draws nothing.
    Archive({{"bad.nj", 0x00004003u, cases[0].file}});
    KROBJECT* o = Model(0x00004003u);
    EXPECT_EQ(static_cast<KRMODEL*>(o->typeData)->root, nullptr);
    krObjectVisibleSet(o, 1);
    EXPECT_TRUE(Draw().empty());
}

// The scene camera looks along world -Y; screen right is world -Z and screen up world -X.
// A model with a camera of its own is culled in that camera's view like any other.
TEST_F(KrModel, CullingAgainstTheScreenEdges) {
    Archive({{"box.nj", 0x00004004u, nj::File({nj::ModelTree({nj::Node{0x400, 0}}, {AddBox(2)})})}});
    struct Case { float y, z; bool ownCamera, drawn; } cases[] = {
        {-100.0f, 0.0f, false, true},     // centre
        {-100.0f, 60.0f, false, false},   // wholly left of the screen
        {-100.0f, 41.0f, false, true},    // straddles the left edge
        {-100.0f, -60.0f, false, false},  // wholly right
        {-100.0f, 0.0f, true, true},
        {-100.0f, 60.0f, true, false},
        {-100.0f, -60.0f, true, false},
        // Level with the eye, far to the left: some of the test points lie behind the eye,
        // the others left of the screen; nothing of it is in view.
        {0.0f, 60.0f, false, false},
        {0.0f, -60.0f, true, false},
        // Around the eye: in view.
        {0.0f, 0.0f, false, true},
    };
    for (const Case& k : cases) {
        KROBJECT* o = Model(0x00004004u);
        o->pos[1] = k.y;
        o->pos[2] = k.z;
        if (k.ownCamera) krObjectCameraSet(o, krScene->camera);
        krObjectVisibleSet(o, 1);
        EXPECT_EQ(!Draw().empty(), k.drawn) << k.y << " " << k.z << " own camera " << k.ownCamera;
        krObjectDestroy(o);
    }
    // Behind the camera: not drawn.
    KROBJECT* o = Model(0x00004004u);
    o->pos[1] = 100.0f;
    krObjectVisibleSet(o, 1);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(KrModel, DrawsNodesWithTheirTransformsAndLights) {
    std::vector<nj::Node> n(2);
    n[0].model = 0;
    n[0].child = 1;
    n[1].model = 0;
    n[1].pos[0] = 10;
    Archive({{"two.nj", 0x00004005u, nj::File({nj::ModelTree(n, {AddBox(1)})})}});
    KROBJECT* o = Model(0x00004005u);
    o->pos[1] = -100.0f;
    o->pos[2] = 5.0f;
    krObjectVisibleSet(o, 1);
    auto* m = static_cast<KRMODEL*>(o->typeData);
    KROBJECT* child = m->nodes[1].obj;
    child->pos[0] = 3.0f;  // moved by game code: the drawn node follows its object
    std::vector<Packet*> p = Draw();
    ASSERT_EQ(p.size(), 4u);  // two strips for each of the two boxes
    // Screen right is world -Z and screen up world -X: both boxes sit 5 units left of the
    // centre, the child's 3 units below it.
    int below = 0;
    for (Packet* k : p) {
        float sx = 0, sy = 0;
        for (uint32_t i = 0; i < k->count; ++i) {
            sx += Vertices(k)[i].x;
            sy += Vertices(k)[i].y;
        }
        EXPECT_NEAR(sx / float(k->count), -5.0f, 0.01f);
        const float cy = sy / float(k->count);
        EXPECT_TRUE(std::fabs(cy) < 0.01f || std::fabs(cy + 3.0f) < 0.01f) << cy;
        below += std::fabs(cy + 3.0f) < 0.01f;
        EXPECT_TRUE(k->flags & PACKET_LIT);
        EXPECT_TRUE(k->flags & PACKET_CULL);
        EXPECT_EQ(k->lightSet, 1u);
    }
    EXPECT_EQ(below, 2);
    // The default mode's light state, shared by a second model lit alike.
    const LightSet& s = gLightSets[1];
    EXPECT_FLOAT_EQ(s.level, 0.2f);
    EXPECT_FLOAT_EQ(s.ambient[0], 0.1f);
    EXPECT_FLOAT_EQ(s.intensity, 1.0f);
    EXPECT_FLOAT_EQ(s.light[0].z, -1.0f);
    KROBJECT* o2 = Model(0x00004005u);
    o2->pos[1] = -100.0f;
    krObjectVisibleSet(o2, 1);
    p = Draw();
    EXPECT_EQ(p.size(), 8u);
    EXPECT_EQ(gLightSetCount, 2u);
    // Mode 1 lights from the scene's slot-0 light: a second entry.
    krModelDrawModeSet(o2, 1);
    p = Draw();
    EXPECT_EQ(gLightSetCount, 3u);
    const LightSet& s1 = gLightSets[2];
    auto* key = static_cast<KRLIGHT*>(krScene->light[0]->typeData);
    EXPECT_FLOAT_EQ(s1.light[0].x, key->dir[0]);
    EXPECT_FLOAT_EQ(s1.light[0].r, key->colour[0]);
    // Slot 3's level 0 (the scene's ambient light has none) halves to 0.
    EXPECT_FLOAT_EQ(s1.ambient[0], 0.0f);
    // The camera turned for a rotated screen mode: the light cannot follow.
    krCameraPreset = 1;
    const unsigned before = krAssertCount;
    Draw();
    EXPECT_GT(krAssertCount, before);
    EXPECT_STREQ(krAssertLast.expression, "cameraMode==0");
    krCameraPreset = 0;
    // Steps that are not drawn run the walk but emit nothing.
    RenderStepEnd();
    RenderStepPrepare(0);
    krObjectDrawAll();
    for (int b = 0; b <= OT_BUCKETS; ++b) EXPECT_EQ(OrderingTableBucket(b), nullptr);
}

// A model without a texture list draws untextured, whatever model drew before it (the model
// texture handle is not left at the last textured model's, whose picture would tint it).
TEST_F(KrModel, AModelWithoutTexturesNeverDrawsInTheLastModelsTexture) {
    Bytes tex = tgatest::Tga32(8, 8, [](int, int) { return 0xFFFFFFFFu; });
    Bytes kpt = {'K', 'P', 'T', 0};
    kartest::U16(kpt, 12);
    kartest::U16(kpt, 0);
    kartest::U32(kpt, 0);
    kpt.insert(kpt.end(), tex.begin(), tex.end());
    nj::Model quad;
    std::vector<nj::VertexPN> v = {{-1, -1, 0, 0, 0, 1}, {1, -1, 0, 0, 0, 1}, {-1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}};
    nj::VColoured(quad.vlist, 0, v, 0xFF204060u);
    nj::VEnd(quad.vlist);
    nj::PMaterial(quad.plist, 17, kAdd, {0xFF102030u});
    nj::PTexture(quad.plist, 0);
    nj::PStrips(quad.plist, 64, 0, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
    nj::PEnd(quad.plist);
    quad.radius = 2;
    Archive({{"quad.nj", 0x00004008u, nj::File({nj::TextureList({"skin"}), nj::ModelTree({nj::Node{0x400, 0}}, {quad})})},
             {"skin.kpt", 0x00004009u, kpt},
             {"box.nj", 0x0000400Au, nj::File({nj::ModelTree({nj::Node{0x400, 0}}, {AddBox(1)})})}});
    KROBJECT* textured = Model(0x00004008u);
    KROBJECT* plain = Model(0x0000400Au);
    for (KROBJECT* o : {textured, plain}) {
        o->pos[1] = -50.0f;
        krObjectVisibleSet(o, 1);
    }
    const int32_t handle = static_cast<KRMODEL*>(textured->typeData)->texlist->handles[0];
    ASSERT_GT(handle, 0);
    // Two passes: whichever of the two draws first, in the second pass the plain box follows a
    // textured draw.
    for (int pass = 0; pass < 2; ++pass) {
        int boxStrips = 0;
        for (Packet* k : Draw()) {
            if (k->count == 4) { EXPECT_EQ(k->texture, handle); }
            if (k->count == 8) {
                ++boxStrips;
                EXPECT_LT(k->texture, 0) << pass;
            }
        }
        EXPECT_EQ(boxStrips, 2);
    }
    krObjectDestroy(textured);
    krObjectDestroy(plain);
}

TEST_F(KrModel, PolygonListChunks) {
    Bytes tex = tgatest::Tga32(8, 8, [](int, int) { return 0x80FFFFFFu; });
    Bytes kpt = {'K', 'P', 'T', 0};
    kartest::U16(kpt, 12);
    kartest::U16(kpt, 0);
    kartest::U32(kpt, 0);
    kpt.insert(kpt.end(), tex.begin(), tex.end());
    nj::Model m;
    std::vector<nj::VertexPN> v = {{-1, -1, 0, 0, 0, 1}, {1, -1, 0, 0, 0, 1}, {-1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}};
    nj::VColoured(m.vlist, 0, v, 0xFF204060u);
    nj::VEnd(m.vlist);
    nj::PMaterial(m.plist, 17, kAdd, {0xFF102030u});
    nj::PTexture(m.plist, 0);
    nj::PStrips(m.plist, 64, 0, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, {true});
    nj::PTexture(m.plist, 7);  // beyond the list: the texture stays
    nj::PStrips(m.plist, 65, 0, {{{0, 0, 0}, {1, 256, 0}, {2, 0, 256}}});
    nj::PStrips(m.plist, 64, 0, {{{0, 0, 0}, {1, 0, 0}, {4095, 0, 0}}});  // slot never written: still in the buffer
    nj::PMaterial(m.plist, 21, kAdd, {0xFF000000u, 0xFF000000u});  // not drawn: ends the list
    nj::PStrips(m.plist, 64, 0, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
    nj::PEnd(m.plist);
    m.radius = 2;
    Archive({{"quad.nj", 0x00004006u, nj::File({nj::TextureList({"skin"}), nj::ModelTree({nj::Node{0x400, 0}}, {m})})},
             {"skin.kpt", 0x00004007u, kpt}});
    KROBJECT* o = Model(0x00004006u);
    o->pos[1] = -50.0f;
    krObjectVisibleSet(o, 1);
    auto* md = static_cast<KRMODEL*>(o->typeData);
    ASSERT_NE(md->texlist, nullptr);
    ASSERT_EQ(md->texlist->count, 1);
    const int32_t handle = md->texlist->handles[0];
    EXPECT_GT(handle, 0);
    std::vector<Packet*> p = Draw();
    ASSERT_EQ(p.size(), 3u);
    for (Packet* k : p) {
        EXPECT_EQ(k->texture, handle);
        EXPECT_FALSE(k->flags & PACKET_LIT);
    }
    // Submission order within a bucket is newest first; find the reversed strip by its count.
    int reversed = 0, uv = 0;
    for (Packet* k : p) {
        if (k->count == 4) {
            ++reversed;
            EXPECT_TRUE(k->flags & PACKET_CULL_CCW);
            EXPECT_EQ(Vertices(k)[0].colour, 0xFF102030u);  // the material's diffuse
        }
        if (k->count == 3 && Vertices(k)[1].u == 1.0f) ++uv;
    }
    EXPECT_EQ(reversed, 1);
    EXPECT_EQ(uv, 1);

    // Material colours rewritten: mask 0 changes nothing, mask 4 only specular colours; the
    // drawer reads back the ARGB word that went in.
    krModelMaterialColorSet(o, 0xFF0000FFu, 0xFFAABBCCu, 0xFF000001u, 0);
    p = Draw();
    for (Packet* k : p)
        if (k->count == 4) {
            EXPECT_EQ(Vertices(k)[0].colour, 0xFF102030u);
        }
    krModelMaterialColorSet(o, 0xFF0000FFu, 0xFFAABBCCu, 0xFF000001u, 4);
    p = Draw();
    for (Packet* k : p)
        if (k->count == 4) {
            EXPECT_EQ(Vertices(k)[0].colour, 0xFF102030u);
        }
    krModelMaterialColorSet(o, 0, 0xFFAABBCCu, 0, 1);
    p = Draw();
    for (Packet* k : p)
        if (k->count == 4) {
            EXPECT_EQ(Vertices(k)[0].colour, 0xFFAABBCCu);
        }
}

// The material words of a node's first chunk (a type 17 or 19 material): diffuse, then ambient.
uint32_t MaterialWord(const KRMODEL* m, int node, int k) {
    const uint16_t* p = m->nodes[node].node->model->plist;
    return uint32_t(p[2 + 2 * k]) | uint32_t(p[3 + 2 * k]) << 16;
}

TEST_F(KrModel, OneNodesMaterialColoursAreRewrittenAndTheOthersKeepTheirs) {
    const nj::Model plain = nj::Box(1, 0xFF102030u), withAmbient = nj::Box(1, 0xFF405060u, 0xFF708090u);
    Archive({{"two.nj", 0x00004003u, nj::File({nj::ModelTree(ThreeLevels(), {plain, withAmbient})})}});
    KROBJECT* o = Model(0x80004003u);
    auto* m = static_cast<KRMODEL*>(o->typeData);
    ASSERT_EQ(m->nodeCount, 4);
    KROBJECT* other = Model(0x80004003u);
    struct Case {
        KROBJECT* model;
        KROBJECT* node;
        int mask;
        uint32_t first, diffuse, ambient;  // node 0's diffuse, node 1's diffuse and ambient after
    } cases[] = {
        {o, m->nodes[1].obj, 3, 0xFF102030u, 0xFFAABBCCu, 0xFFAABBCCu},       // both words of node 1 only
        {o, m->nodes[1].obj, 2, 0xFF102030u, 0xFFAABBCCu, 0x11223344u},       // the ambient alone
        {o, m->nodes[0].obj, 1, 0x11223344u, 0xFFAABBCCu, 0x11223344u},       // the root node
        // A node object of another model object: nothing.
        {o, static_cast<KRMODEL*>(other->typeData)->nodes[1].obj, 3, 0x11223344u, 0xFFAABBCCu, 0x11223344u},
        {nullptr, m->nodes[1].obj, 3, 0x11223344u, 0xFFAABBCCu, 0x11223344u},  // no model: nothing
        {m->nodes[2].obj, m->nodes[2].obj, 3, 0x11223344u, 0xFFAABBCCu, 0x11223344u},  // no model object
    };
    uint32_t colour = 0xFFAABBCCu;
    for (const Case& c : cases) {
        krModelNodeMaterialColorSet(c.model, c.node, 0xFFFFFFFFu, colour, colour, c.mask);
        colour = 0x11223344u;
        EXPECT_EQ(MaterialWord(m, 0, 0), c.first) << c.mask;
        EXPECT_EQ(MaterialWord(m, 1, 0), c.diffuse) << c.mask;
        EXPECT_EQ(MaterialWord(m, 1, 1), c.ambient) << c.mask;
    }
    EXPECT_EQ(krAssertCount, assertsAtStart);
}

TEST_F(KrModel, DeepTreesDrawPastTheMatrixStack) {
    std::vector<nj::Node> n(40);
    for (int i = 0; i < 40; ++i) {
        n[size_t(i)].child = i + 1 < 40 ? i + 1 : -1;
        n[size_t(i)].pos[2] = 0.1f;
    }
    n[39].model = 0;
    n[0].model = 0;
    Archive({{"deep.nj", 0x00004008u, nj::File({nj::ModelTree(n, {AddBox(1)})})}});
    KROBJECT* o = Model(0x80004008u);
    o->pos[1] = -100.0f;
    krObjectVisibleSet(o, 1);
    const unsigned before = krAssertCount;
    std::vector<Packet*> p = Draw();
    EXPECT_GT(krAssertCount, before);
    EXPECT_STREQ(krAssertLast.file, "njmat0");
    EXPECT_EQ(p.size(), 4u);  // the root's box and the deepest one
    EXPECT_EQ(krMatrixDepth, 0);
}

TEST_F(KrModel, TypeTableMessagesAndChannels) {
    const KROBJTYPE* t = krObjTypeFind(KRMO_OBJTYPE);
    ASSERT_NE(t, nullptr);
    auto* made = reinterpret_cast<KROBJECT*>(t->message(nullptr, KRMO_MSG_CREATE, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objtype, KRMO_OBJTYPE);
    EXPECT_STREQ(made->name, "MODEL");
    Archive({{"one.nj", 0x00004009u, nj::File({nj::ModelTree({nj::Node{0x400, 0}}, {AddBox(1)})})}});
    EXPECT_EQ(t->message(made, KRMO_MSG_SETID, 0x4009), 0);
    EXPECT_STREQ(made->name, "MODEL 4009");
    EXPECT_NE(static_cast<KRMODEL*>(made->typeData)->root, nullptr);
    EXPECT_EQ(t->message(made, 7, 0), 0);
    EXPECT_NE(t->channel(KRMO_CHANNEL_KEYCURSOR), nullptr);
    EXPECT_EQ(t->channel(41), nullptr);
    EXPECT_NE(krObjTypeFind(KRCA_OBJTYPE)->channel(41), nullptr);
}

TEST_F(KrModel, TheModelDrawChecksItsObject) {
    KROBJECT* plain = krObjectCreate();
    const unsigned before = krAssertCount;
    krModelDraw(plain, nullptr);
    EXPECT_EQ(krAssertCount, before + 1);
    EXPECT_STREQ(krAssertLast.expression, "self->objtype == 0x4f4d");
    EXPECT_STREQ(krAssertLast.file, "krmodel");
}
}  // namespace
