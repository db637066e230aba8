#include "src/st2/st2bg.h"

#include <algorithm>
#include <array>

#include "src/game/effect01.h"
#include "src/korun/krcamera.h"
#include "src/korun/krdevice.h"
#include "src/korun/vecmat.h"
#include "src/korun/krscene.h"
#include "src/st2/st2data.h"
#include "win/api/packet.h"
#include "src/korun/krfile.h"
#include "src/korun/krmotion.h"
#include "src/st2/st2bgtab.h"
#include "src/game/game.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// The model rows are the spans of the layout: a show row at each span's start, a hide row at
// its end, sorted by position (shows before hides at one position, then by id).
constexpr std::array<StageModelTimeline, ST2_MODEL_ROWS + 1> ModelRows() {
    std::array<StageModelTimeline, ST2_MODEL_ROWS + 1> rows{};
    int n = 0;
    for (const St2BgSpan& s : ST2_BG_SPANS) {
        if (s.shown == ST2_NEVER) continue;
        rows[size_t(n++)] = {s.shown, int32_t(s.id), 1};
        if (s.hidden != ST2_NEVER) rows[size_t(n++)] = {s.hidden, int32_t(s.id), 0};
    }
    std::sort(rows.begin(), rows.begin() + n, [](const StageModelTimeline& a, const StageModelTimeline& b) {
        if (a.position != b.position) return a.position < b.position;
        if (a.show != b.show) return a.show > b.show;
        return a.modelId < b.modelId;
    });
    rows[size_t(n)] = {BG_ROW_END, 0, 0};
    return rows;
}
constexpr std::array<StageModelTimeline, ST2_MODEL_ROWS + 1> kModelRows = ModelRows();
static_assert(kModelRows[ST2_MODEL_ROWS].position == BG_ROW_END && kModelRows[ST2_MODEL_ROWS - 1].position > 0,
              "the layout gives exactly the stage's number of model rows");
}  // namespace

const StageModelTimeline* const St2ModelTimeline = kModelRows.data();

const StageFogTimeline St2FogTimeline[ST2_FOG_ROWS + 1] = {
    {0, 0.0f, 1.0f, 100.0f, 800.0f, 1.0f, 1.0f, 1.0f},
    {30, 1000.0f, 1.0f, 1000.0f, 2800.0f, 0.5f, 0.6f, 0.8f},
    {500, 200.0f, 0.8f, 500.0f, 2800.0f, 0.5f, 0.6f, 0.8f},
    {913, 200.0f, 0.5f, 1000.0f, 2800.0f, 0.5f, 0.6f, 0.8f},
    {1800, 150.0f, 1.0f, 1000.0f, 4000.0f, 0.5f, 0.6f, 0.8f},
    {2000, 150.0f, 0.05f, 1000.0f, 6000.0f, 0.5f, 0.6f, 0.8f},
    {2400, 50.0f, 0.06f, 7500.0f, 10000.0f, 0.5f, 0.6f, 0.8f},
    {2450, 200.0f, 0.5f, 10000.0f, 15000.0f, 0.5f, 0.6f, 0.8f},
    {2540, 300.0f, 0.6f, 5000.0f, 10000.0f, 0.5f, 0.6f, 0.8f},
    {3840, 200.0f, 0.7f, 4000.0f, 10000.0f, 0.5f, 0.6f, 0.8f},
    {4500, 800.0f, 0.1f, 5900.0f, 10000.0f, 0.5f, 0.6f, 0.8f},
    {BG_ROW_END, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};

const StageEventTimeline St2EventTimeline[ST2_EVENT_ROWS + 1] = {
    {120, St2RainStart},  {1850, St2BgJump},   {2000, St2RainStop},  {2005, St2RainStop},
    {4330, St2StripsOn},  {4500, St2BeamsOn},  {4990, St2StripsOff}, {BG_ROW_END, nullptr},
};

EffectRecord* St2RainRecord = nullptr;
EffectRecord* St2StripRecord = nullptr;
EffectRecord* St2BeamRecord = nullptr;
KRTEXTURE* St2RainTexture = nullptr;

void St2BgLoadBegin() {
    bgInit();
    bgFogTimelineSet(St2FogTimeline);
}

void St2BgLoadModels() {
    bgModelLoad(ST2_BG_FIRST, ST2_BG_LAST);
    if (BgMaster) {
        const int fh = krFileOpenByID(BgMaster->motionBase + ST2_BG_MASTER_MOTION);
        if (fh >= 0) {
            krMotionLoad(BgMaster, fh);
            krFileClose(fh);
        }
        krMotionPlay(BgMaster);
    }
    bgModelTimelineSet(St2ModelTimeline);
    bgEventTimelineSet(St2EventTimeline);
    St2RainTexture = krTextureGetByID(ST2_TEX_RAIN);
    St2RainRecord = St2StripRecord = St2BeamRecord = nullptr;
}

void St2BgFrame() {
    bgFogTimelineStep();
    bgUpdate();
}

void St2BgFrameBoss21() {
    St2BgFrame();
    if (bgPosition() >= ST2_BOSS21_LOOP_AT && BgMaster)
        bgFrameSet(krMotionFrameGet(BgMaster) - (int32_t(ST2_BOSS21_LOOP_BACK) << 16));
}

void St2BgFrameBoss22() {
    St2BgFrame();
    if (bgPosition() >= ST2_BOSS22_LOOP_AT) bgPositionSet(ST2_BOSS22_LOOP_TO);
}

void St2RainStart(int) {
    if (St2RainRecord) return;
    St2RainRecord = EffectRainCreate(1, St2RainTexture, -1, 0.05f, 0.0512f, 0.0008f, 0.0032f);
}

// The rain runs out by itself once its timer is 0: the pieces falling finish their fall.
void St2RainStop(int) {
    if (!St2RainRecord) return;
    St2RainRecord->user[2].i = 0;
    St2RainRecord = nullptr;
}

void St2BgJump(int) { bgPositionSet(1980); }

// The light strips: one record; its vertices (the strip table with their v coordinates
// running) live here, its texture in user word 0.
namespace {
st2data::StripVertex sStripVertices[12];

void StripUpdate(EffectRecord*) {
    for (st2data::StripVertex& v : sStripVertices) v.v -= 0.0025f;
}

// Additive, in each anchor model's space (its layout in inches) through the background camera.
void StripDraw(EffectRecord* rec) {
    auto* texture = static_cast<KRTEXTURE*>(rec->user[0].p);
    if (!BgCamera) return;
    KRMATRIX view;
    krCameraViewGet(BgCamera, &view);
    for (uint32_t id = ST2_BG_STRIP_FIRST; id <= ST2_BG_LAST; ++id) {
        KROBJECT* model = BgState.active ? BgModels[id - BgState.firstId] : nullptr;
        if (!model) continue;
        KRMATRIX world;
        krObjectWorldMatrixCalc(model, &world);
        krMatrixScale(&world, BG_LOAD_SCALE, BG_LOAD_SCALE, BG_LOAD_SCALE);
        krMatrixMultiply(&krMatrixCurrent, &world, &view);
        gPacketTexture = texture ? texture->device : -1;
        krDeviceRenderStateSet(19, 2);
        krDeviceRenderStateSet(20, 2);
        for (int strip = 0; strip < 3; ++strip) {
            KRPRIMVERTEX v[4];
            for (int k = 0; k < 4; ++k) {
                const st2data::StripVertex& s = sStripVertices[strip * 4 + k];
                v[k] = {s.x, s.y, s.z, s.u, s.v, 0xFFFFFFFFu};
            }
            krPrimitiveDraw(v, nullptr, 4, KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
        }
    }
}

void StripKill(EffectRecord* rec) {
    krTextureRelease(static_cast<KRTEXTURE*>(rec->user[0].p));
    rec->user[0].p = nullptr;
    if (St2StripRecord == rec) St2StripRecord = nullptr;
}
}  // namespace

void St2StripsOn(int) {
    if (St2StripRecord) return;
    EffectRecord* rec = EffectCreate();
    if (!rec) return;
    for (int i = 0; i < 12; ++i) sStripVertices[i] = st2data::kStripVertices[i];
    rec->update = StripUpdate;
    rec->draw = StripDraw;
    rec->kill = StripKill;
    rec->user[0].p = krTextureGetByID(ST2_TEX_STRIP);
    St2StripRecord = rec;
}

// The kill callback gives the texture back.
void St2StripsOff(int) {
    if (!St2StripRecord) return;
    EffectKill(St2StripRecord);
    St2StripRecord = nullptr;
}

// The beams: one record. Its work holds the two textures (the shaft and its glow), the
// frames it has run and the scroll of each set's v coordinates; the vertices are the shared
// table's, placed at each group and given their colours (white, alpha falling up the shaft).
namespace {
struct BeamWork {
    KRTEXTURE* texture[2];
    int32_t frames;
    float scroll[2];
};
static_assert(sizeof(BeamWork) <= sizeof(EffectWord) * EFFECT_USER_WORDS);

constexpr uint32_t kPrimFlags = KRPD_TRISTRIP | KRPD_TEXTURED | KRPD_WORLD | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT;

void BeamUpdate(EffectRecord* rec) {
    BeamWork* w = EffectUser<BeamWork>(rec);
    ++w->frames;
    if (w->frames == 1) GameSoundPlay(ST2_SND_BEAM);
    if (w->frames == 4) SoundSetSeVolume(ST2_SND_BEAM, 0, 0);
    if (w->frames == 7) SoundSetSeVolume(ST2_SND_BEAM, 127, 3000);
    w->scroll[0] -= 0.005f;
    w->scroll[1] -= 0.0025f;
}

// Fog off, in the anchor model's space (its layout in inches) through the background camera:
// the pads and shafts with normal alpha blend and the depth bias, then the glow additively.
void BeamDraw(EffectRecord* rec) {
    BeamWork* w = EffectUser<BeamWork>(rec);
    const int slot = int(ST2_BG_BEAM_MODEL - BgState.firstId);
    KROBJECT* model = BgState.active && slot >= 0 && slot < BG_MODEL_MAX ? BgModels[slot] : nullptr;
    if (!model || !BgCamera) return;
    KRMATRIX view, world;
    krCameraViewGet(BgCamera, &view);
    krObjectWorldMatrixCalc(model, &world);
    krMatrixScale(&world, BG_LOAD_SCALE, BG_LOAD_SCALE, BG_LOAD_SCALE);
    krMatrixMultiply(&krMatrixCurrent, &world, &view);
    gPacketFogWord = 0;
    for (int set = 0; set < 2; ++set) {
        const bool glow = set == 1;
        gPacketTexture = w->texture[set] ? w->texture[set]->device : -1;
        krDeviceBlendModeSet(glow ? 1 : 0);
        gPacketDepthBias = glow ? 0 : ST2_BEAM_DEPTH_BIAS;
        for (const st2data::BeamGroup& g : st2data::kBeamGroups) {
            KRPRIMVERTEX v[st2data::kBeamColumnVertices];
            if (!glow) {
                for (int k = 0; k < 4; ++k) {
                    const st2data::StripVertex& b = st2data::kBeamBase[k];
                    v[k] = {b.x + g.x, b.y + g.y, b.z, b.u, b.v + w->scroll[0], 0xE0FFFFFFu};
                }
                krPrimitiveDraw(v, nullptr, 4, kPrimFlags);
            }
            for (int plane = 0; plane < 2; ++plane) {
                for (int k = 0; k < st2data::kBeamColumnVertices; ++k) {
                    const st2data::StripVertex c = st2data::BeamColumnVertex(plane, k, glow);
                    v[k] = {c.x + g.x, c.y + g.y, c.z, c.u, c.v + w->scroll[set],
                            uint32_t(st2data::BeamColumnAlpha(k, glow)) << 24 | 0xFFFFFFu};
                }
                krPrimitiveDraw(v, nullptr, st2data::kBeamColumnVertices, kPrimFlags);
            }
        }
    }
    gPacketDepthBias = 0;
    krDeviceBlendModeSet(0);
}

// The sound stops and the textures go back with the record, however it ends.
void BeamKill(EffectRecord* rec) {
    BeamWork* w = EffectUser<BeamWork>(rec);
    SoundStop(ST2_SND_BEAM);
    for (KRTEXTURE*& t : w->texture) {
        krTextureRelease(t);
        t = nullptr;
    }
    if (St2BeamRecord == rec) St2BeamRecord = nullptr;
}
}  // namespace

float St2BeamScroll(int set) {
    return St2BeamRecord && (set == 0 || set == 1) ? EffectUser<BeamWork>(St2BeamRecord)->scroll[set] : 0.0f;
}

void St2BeamsOn(int) {
    if (St2BeamRecord) return;
    EffectRecord* rec = EffectCreate();
    if (!rec) return;
    BeamWork* w = EffectUser<BeamWork>(rec);
    *w = {};
    w->texture[0] = krTextureGetByID(ST2_TEX_BEAM);
    w->texture[1] = krTextureGetByID(ST2_TEX_BEAM_GLOW);
    rec->update = BeamUpdate;
    rec->draw = BeamDraw;
    rec->kill = BeamKill;
    St2BeamRecord = rec;
}

void St2BeamsOff() {
    if (!St2BeamRecord) return;
    EffectKill(St2BeamRecord);
    St2BeamRecord = nullptr;
}

void St2BgObjectRemove() {
    if (St2RainRecord) St2RainRecord->user[2].i = 0;
    St2RainRecord = nullptr;
    krTextureRelease(St2RainTexture);
    St2RainTexture = nullptr;
    St2BeamsOff();
    St2StripsOff(0);
}
