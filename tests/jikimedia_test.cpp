// The player ships' entries of the built media (src/media/jiki.def) read back through the
// engine's loaders: models with the node counts the ship code indexes, the body motions with
// the frame layout its motion table relies on, the textures and the sprite animations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/media/jkboskmedia.h"
#include "src/media/jkmarvmedia.h"
#include "src/media/mediaid.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/api/texture.h"

namespace {

class JikiMedia : public testing::Test {
protected:
    void SetUp() override {
        gD3DDevice = compat::CreateRecordingDevice();
        TextureTableInit();
        krSystemKorunInit();
        for (const char* kar : {KAR_JIKI, KAR_GAME_RS, KAR_MKQ0, KAR_MKQ1, KAR_MKQ2, KAR_TJQ1, KAR_TJQ2, KAR_BZQ1, KAR_BZQ2})
            ASSERT_GE(krFileArchiveLoad(kar), 0) << kar;
    }
    void TearDown() override {
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)  // those the models still hold among them
            if (gTextureTable[i].inUse) TextureRelease(gTextureTable[i].handle);
        TextureTableInit();
        gD3DDevice->Release();
        gD3DDevice = nullptr;
    }
    static KRMODEL* Model(uint32_t id, KROBJECT** out = nullptr) {
        KROBJECT* o = krModelCreate(krObjectCreate());
        krModelSetByID(id, o);
        if (out) *out = o;
        return static_cast<KRMODEL*>(o->typeData);
    }
    // The vertices of a model's first vertex chunk.
    static int FirstVertexCount(const KRMODEL* m) {
        const NJS_CNK_MODEL* nm = m->root ? m->root->model : nullptr;
        return nm && nm->vlist ? int(nm->vlist[1] >> 16) : 0;
    }
};

TEST_F(JikiMedia, CommonModelsTexturesAndAnimations) {
    // The aura models of both players: one node, the 62 sphere vertices.
    for (uint32_t id : {0x40003u, 0x40004u}) {
        KRMODEL* m = Model(id);
        ASSERT_NE(m->root, nullptr) << std::hex << id;
        EXPECT_EQ(m->nodeCount, 1);
        EXPECT_EQ(FirstVertexCount(m), 62);
    }
    // The death-ring models of both players are two entries.
    const KRFILEENTRY* r0 = krFileEntrySearchByID(0x100E0417);
    const KRFILEENTRY* r1 = krFileEntrySearchByID(0xE0417);
    ASSERT_NE(r0, nullptr);
    ASSERT_NE(r1, nullptr);
    EXPECT_NE(r0, r1);
    for (uint32_t id : {0x100E0417u, 0xE0417u, JKMARV_SUMMON_MODEL}) {
        KRMODEL* m = Model(id);
        EXPECT_NE(m->root, nullptr) << std::hex << id;
        EXPECT_EQ(m->nodeCount, 1) << std::hex << id;
        if (id != JKMARV_SUMMON_MODEL) { EXPECT_EQ(FirstVertexCount(m), 18); }  // the colours the rings fade
    }
    // Textures: the barrier ring around its origin (63, 63), the spark and item cels.
    struct Tex {
        uint32_t id;
        int w, h, bounds;
    };
    for (const Tex& t : {Tex{0x80040001, 128, 128, 0}, Tex{0x80040002, 256, 32, 8}, Tex{0x800E0000, 128, 16, 8}}) {
        KRTEXTURE* tex = krTextureGetByID(t.id);
        ASSERT_NE(tex, nullptr) << std::hex << t.id;
        EXPECT_EQ(tex->width, t.w);
        EXPECT_EQ(tex->height, t.h);
        EXPECT_EQ(tex->boundCount, t.bounds);
        krTextureRelease(tex);
    }
    // Sprite animations: frame counts, each frame's cels inside its texture.
    struct Anim {
        uint32_t id;
        int frames, texW, texH;
    };
    for (const Anim& a : {Anim{0x40005, 4, 128, 128}, Anim{0x40006, 8, 256, 32}, Anim{0xE0405, 8, 128, 16}}) {
        KRSPRITE* s = krSpriteCreate();
        ASSERT_NE(s, nullptr);
        krSpAnimSetByID(s, a.id);
        ASSERT_NE(s->anim.data, nullptr) << std::hex << a.id;
        EXPECT_EQ(s->anim.count, a.frames) << std::hex << a.id;
        const uint8_t* f = s->anim.first;
        for (int i = 0; i < a.frames; ++i) {
            const int cels = int16_t(f[0] | f[1] << 8);
            ASSERT_EQ(cels, 1);
            const uint8_t* c = f + 4;
            const int right = int16_t(c[16] | c[17] << 8), bottom = int16_t(c[18] | c[19] << 8);
            EXPECT_LE(right, a.texW) << std::hex << a.id << " frame " << i;
            EXPECT_LE(bottom, a.texH);
            f += 4 + KGA_CEL_SIZE;
        }
        krSpriteDestroy(s);
    }
}

TEST_F(JikiMedia, BothShipsInBothCostumesLoadWithTheirMotionsAndTextures) {
    // The frames the ship's motion table jumps to and loops at, by motion: loop start, loop end.
    const int loops[][2] = {{0, 32}, {70, 102}, {174, 206}, {278, 310}, {382, 414}, {742, 837}};
    std::vector<const KRTEXTURE*> skins;
    for (int row : {3, 7})
        for (int costume : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " costume " << costume);
            const JkmarvMediaSet& set = JkmarvMediaOf(row, costume);
            KROBJECT* body;
            KRMODEL* m = Model(set.models[0], &body);
            ASSERT_EQ(m->nodeCount, JKMARV_BODY_NODES);
            // Its swatch picture, named by its texture list, is found in its archive.
            ASSERT_NE(m->texlist, nullptr);
            ASSERT_EQ(m->texlist->count, 1);
            ASSERT_NE(m->texlist->textures[0], nullptr);
            for (const KRTEXTURE* s : skins) EXPECT_NE(s, m->texlist->textures[0]);  // its own colours
            skins.push_back(m->texlist->textures[0]);
            ASSERT_EQ(krMotionLoadByIDList(body, set.models + 1, JKMARV_MOTIONS), 1);
            for (int i = 0; i < JKMARV_BODY_NODES; ++i) {
                const KRMOTION* mo = krMotionOf(m->nodes[i].obj);
                ASSERT_NE(mo, nullptr) << i;
                EXPECT_EQ(mo->header->endFrame, JKMARV_MOTION_END) << i;
                EXPECT_EQ(mo->count, i == 0 ? 0 : 1) << i;  // the root keeps the game's placement
            }
            // Each loop closes on the pose it starts from, and the motions differ from each other.
            KROBJECT* hull = m->nodes[1].obj;
            KROBJECT* wing = m->nodes[2].obj;
            auto pose = [&](int frame) {
                krMotionFrameSet(frame << 16, body);
                krObjectStepAll();
                return std::vector<float>{hull->quat.x, hull->quat.y, hull->quat.z, hull->quat.w,
                                          wing->quat.x, wing->quat.y, wing->quat.z, wing->quat.w};
            };
            auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
                float d = 0, e = 0;
                for (int k = 0; k < 4; ++k) d += a[size_t(k)] * b[size_t(k)], e += a[size_t(k) + 4] * b[size_t(k) + 4];
                return std::fabs(d) > 0.9999f && std::fabs(e) > 0.9999f;
            };
            std::vector<std::vector<float>> starts;
            for (const auto& l : loops) {
                const std::vector<float> a = pose(l[0]), b = pose(l[1]);
                EXPECT_TRUE(near(a, b)) << "loop " << l[0] << ".." << l[1];
                for (const auto& s : starts) EXPECT_FALSE(near(a, s)) << "loop " << l[0];
                starts.push_back(a);
            }
            // The banks turn the hull about its length (z) the two ways.
            const std::vector<float> b1 = pose(86), b2 = pose(190);
            EXPECT_GT(b1[2], 0.2f);
            EXPECT_LT(b2[2], -0.2f);
            // The special attack's end returns to the neutral pose by frame 854.
            EXPECT_TRUE(near(pose(JKMARV_MOTION_END - 1), pose(0)));
            // The twelve textures.
            for (uint32_t id : set.textures) {
                KRTEXTURE* t = krTextureGetByID(id);
                ASSERT_NE(t, nullptr) << std::hex << id;
                EXPECT_GT(t->width, 1);
                krTextureRelease(t);
            }
            krObjectDestroy(body);
            krObjectStepAll();
        }
    // Two costumes of one row share nothing but their shape: the ids all differ.
    EXPECT_NE(JkmarvMediaOf(3, 0).models[0], JkmarvMediaOf(3, 1).models[0]);
    EXPECT_NE(JkmarvMediaOf(7, 1).textures[11], JkmarvMediaOf(3, 1).textures[11]);
    EXPECT_EQ(&JkmarvMediaOf(3, 5), &JkmarvMediaOf(3, 1));
}

// BOSKE's two costumes: the body with the node its bomb's afterimage follows, its nine motions
// in one list to 542 holding the blades out at the bomb's held frame, the familiar with its two
// motions, the three pictures and the four animations.
TEST_F(JikiMedia, BoskeLoadsItsBodyFamiliarMotionsPicturesAndAnimations) {
    for (int costume : {0, 1}) {
        SCOPED_TRACE(costume);
        const JkboskMediaSet& set = JkboskMediaOf(costume);
        KROBJECT* body;
        KRMODEL* m = Model(set.body, &body);
        ASSERT_EQ(m->nodeCount, JKBOSK_BODY_NODES);
        ASSERT_NE(krObjectSearchByID(body, JKBOSK_TRAIL_NODE), nullptr);
        ASSERT_EQ(krMotionLoadByIDList(body, set.motions, JKBOSK_MOTIONS), 1);
        EXPECT_EQ(krMotionOf(m->nodes[1].obj)->header->endFrame, JKBOSK_MOTION_END);
        // The blade (node 33) folds back at rest and points out sideways at the bomb's hold.
        KROBJECT* blade = krObjectSearchByID(body, JKBOSK_TRAIL_NODE);
        auto bladeZ = [&](int frame) {
            krMotionFrameSet(frame << 16, body);
            krObjectStepAll();
            return blade->quat;
        };
        const KRQUATERNION rest = bladeZ(0), held = bladeZ(408);
        EXPECT_GT(std::fabs(rest.x), 0.6f) << "a quarter turn about x";
        EXPECT_GT(std::fabs(held.z), 0.6f) << "a quarter turn about z";
        KROBJECT* familiar;
        KRMODEL* f = Model(set.familiar, &familiar);
        ASSERT_GE(f->nodeCount, 4);
        ASSERT_EQ(krMotionLoadByIDList(familiar, set.familiarMotions, JKBOSK_FAMILIAR_MOTIONS), 1);
        EXPECT_GE(krMotionOf(f->nodes[1].obj)->header->endFrame, 144) << "the leave runs to 144";
        for (uint32_t id : set.textures) {
            KRTEXTURE* t = krTextureGetByID(id);
            ASSERT_NE(t, nullptr) << std::hex << id;
            krTextureRelease(t);
        }
        for (uint32_t id : set.anims) {
            const KRFILEENTRY* e = krFileEntrySearchByID(id);
            ASSERT_NE(e, nullptr) << std::hex << id;
            EXPECT_TRUE(krSpAnimDataValid(krFileEntryData(e), int32_t(krFileEntryDataSize(e)))) << std::hex << id;
        }
        krObjectDestroy(familiar);
        krObjectDestroy(body);
        krObjectStepAll();
    }
}

// Each ship archive's ids lie in one file-id group of its own, and none in the groups that the
// other characters' archives (0xA2-0xAB) and NOVI's textures (0xAC, 0xAD) take: an id there would
// be found in place of theirs once their archives load beside these.
TEST(JikiMediaIds, EachShipArchiveKeepsToAGroupNoOtherArchiveUses) {
    auto group = [](uint32_t id) { return int((id >> 12) & 0xFF); };
    for (const char* kar : {KAR_MKQ1, KAR_MKQ2, KAR_TJQ1, KAR_TJQ2}) {
        SCOPED_TRACE(kar);
        int own = -1, entries = 0;
        for (const MediaCatalogRow* r = kMediaCatalog; r->id; ++r) {
            if (std::strcmp(r->archive, kar) != 0) continue;
            ++entries;
            if (own < 0) own = group(r->id);
            EXPECT_EQ(group(r->id), own) << std::hex << r->id;
            EXPECT_FALSE(group(r->id) >= 0xA2 && group(r->id) <= 0xAD) << std::hex << r->id;
        }
        EXPECT_EQ(entries, 23);
        for (const MediaCatalogRow* r = kMediaCatalog; r->id; ++r) {
            if (std::strcmp(r->archive, kar) != 0) {
                EXPECT_NE(group(r->id), own) << r->archive << " " << r->name;
            }
        }
    }
}

}  // namespace
