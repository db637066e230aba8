/*
 * Turns drawing packets into Direct3D 8 calls. DrawPacket either draws a model at once or converts
 * vertices into one shared batch, which grows while packets ask for the same state and is drawn by
 * DrawWithState when the state changes, the batch fills or the step ends. The immediate rectangles
 * and strips take the same path through a packet of their own. The sCache variables remember what
 * the device was last told, so code that changes those states directly must clear them. A step
 * runs RenderStepPrepare, then the packets, then RenderStepEnd.
 */
#include "win/api/render.h"

#include <cmath>
#include <cstring>

#include "win/compat/d3d8.h"
#include "win/src/frame.h"
#include "win/api/texture.h"

LightSet gLightSets[RENDER_LIGHT_SETS];

namespace {
constexpr DWORD kFvfBatch = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 36 bytes
constexpr DWORD kFvfModel = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;                  // 24 bytes

// Null until RenderDeviceSet is called. The helpers below test it, so the state functions can run
// without a device and simply set nothing.
IDirect3DDevice8* sDev = nullptr;

// The batch's vertex, in the device's flexible-format order: position, normal, diffuse, u v.
struct BatchVertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(BatchVertex) == 36);

// The batch: a fixed vertex array and the state every vertex in it shares.
struct Batch {
    BatchVertex v[RENDER_BATCH_VERTICES];
    int count = 0;
    uint32_t flags = 0;
    // Stored as a plain pointer, so the texture has to outlive the batch's draw; RenderStepPrepare
    // holds releases back for that long.
    IDirect3DBaseTexture8* tex = nullptr;
    uint32_t prim = PACKET_PRIM_TRISTRIP;
    uint32_t blend = 0;
    uint32_t lightSet = 0;
    uint32_t ambient = 0, diffuse = 0, specular = 0;
    int joinSlot = -1;  // slot reserved for the joining strip's first vertex
    bool open = false;
};
Batch sBatch;

// Device-state caches (forgotten by RenderStepBegin and DrawBatchFlush).
int sCacheBlend = -1;
bool sCacheMatValid = false;
uint32_t sCacheMat[3];
float sCachePower = 0;
int sCacheLightSet = -1;
// Kept beside the index because DrawWithState chooses the material by this result even when the
// lights themselves are already set.
int sCacheLightResult = -1;
int sCacheProj = -1;  // 100 world; else the screen projection mode
float sFov = 0.7853982f;

// Fog parameters.
float sFogStart = 0, sFogEnd = 0, sFogStrength = 1.0f;
uint32_t sFogColour = 0x00404040u;
bool sRangeFog = true;

// Makes the next draw send blend, material, lights and projection again. Call it after anything
// that may have changed the device behind the caches.
void ForgetCaches() {
    sCacheBlend = -1;
    sCacheMatValid = false;
    sCacheLightSet = -1;
    sCacheLightResult = -1;
    sCacheProj = -1;
}

// SetRenderState takes a DWORD, so a fog distance travels as its bit pattern: 1.0f becomes
// 0x3F800000, where a cast would give 1.
DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

void RS(D3DRENDERSTATETYPE s, DWORD v) {
    if (sDev) sDev->SetRenderState(s, v);
}
void TSS(D3DTEXTURESTAGESTATETYPE t, DWORD v) {
    if (sDev) sDev->SetTextureStageState(0, t, v);
}
void Transform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX& m) {
    if (sDev) sDev->SetTransform(t, &m);
}

D3DMATRIX Identity() { return D3DMATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

// Halves the three colour channels and keeps alpha. The mask drops the bit each channel shifts
// into its lower neighbour: 0xFF804020 becomes 0xFF402010.
uint32_t Halve(uint32_t c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }

// A stored screen z (-1/depth) to the device's depth before the projection's z + 1.
// A stored 0 (depth 0) gives the far plane rather than a division by zero.
float ScreenDepth(float z) {
    if (z == 0.0f) return 0.000007629453f;
    // The constants agree with WorldProjectionSet's near and far planes: z = -0.5 gives -1, which
    // the projection's z + 1 makes 0, and z = -65536 gives 0, which becomes 1. Screen and world
    // vertices can therefore be depth tested against each other.
    return 0.5000038f / z + 0.000007629453f;
}

D3DPRIMITIVETYPE DevPrim(uint32_t p) { return D3DPRIMITIVETYPE(p); }

// Leftover vertices are ignored and an unlisted type counts as nothing: a strip of 4 gives 2
// triangles, a list of 5 gives 1.
UINT PrimCount(uint32_t prim, int n) {
    switch (prim) {
        case 1: return UINT(n);
        case PACKET_PRIM_LINELIST: return UINT(n / 2);
        case PACKET_PRIM_LINESTRIP: return n > 1 ? UINT(n - 1) : 0;
        case 4: return UINT(n / 3);
        case PACKET_PRIM_TRISTRIP:
        case PACKET_PRIM_TRIFAN: return n > 2 ? UINT(n - 2) : 0;
    }
    return 0;
}

// Sets every device state the batch's words ask for and draws `n` vertices of `stride` bytes.
void DrawWithState(const void* verts, int n, UINT stride, bool model) {
    // The caller must already have set the transforms and the vertex format that matches `stride`.
    // Too few vertices for one primitive, such as two in a strip, return here before any state or
    // statistic changes.
    UINT prims = PrimCount(sBatch.prim, n);
    if (!prims || !sDev) return;
    const uint32_t f = sBatch.flags;
    if (sDev) sDev->SetTexture(0, sBatch.tex);
    TSS(D3DTSS_COLOROP, sBatch.tex ? D3DTOP_MODULATE2X : D3DTOP_SELECTARG1);
    RS(D3DRS_FILLMODE, D3DFILL_SOLID);
    // Blend 3 passes the depth test everywhere, as PACKET_DEPTHOFF does, but takes the default
    // factors and depth writes below.
    RS(D3DRS_ZFUNC, ((f & PACKET_DEPTHOFF) || sBatch.blend == 3) ? D3DCMP_ALWAYS : D3DCMP_LESSEQUAL);
    RS(D3DRS_FOGENABLE, (f & PACKET_FOG) ? TRUE : FALSE);
    if (f & PACKET_LIT) {
        // The lights go first because their result picks the material: 2 stands for a bright set,
        // drawn with white specular and ambient at power 1. An index out of range gives -1, leaves
        // the lights as they are and uses the packet's own colours.
        int r = LightSetApply(sBatch.lightSet);
        if (r == 2) MaterialSet(sBatch.diffuse, 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
        else MaterialSet(sBatch.diffuse, sBatch.specular, sBatch.ambient, 8.0f);
        RS(D3DRS_LIGHTING, TRUE);
    } else {
        MaterialSet(sBatch.diffuse, sBatch.specular, sBatch.ambient, 8.0f);
        RS(D3DRS_LIGHTING, FALSE);
    }
    if (model && sBatch.blend == 2) {
        RS(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        // These factors belong to none of the cached modes, so the next ordinary batch has to set
        // its blending in full.
        sCacheBlend = -1;
    } else if (int(sBatch.blend) != sCacheBlend) {
        sCacheBlend = int(sBatch.blend);
        switch (sBatch.blend) {
            case 1:
                RS(D3DRS_ZWRITEENABLE, FALSE);
                RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                RS(D3DRS_DESTBLEND, D3DBLEND_ONE);
                break;
            case 2:
                RS(D3DRS_ZWRITEENABLE, FALSE);
                RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                break;
            default:
                RS(D3DRS_ZWRITEENABLE, TRUE);
                RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                break;
        }
    }
    RS(D3DRS_CULLMODE, (f & PACKET_CULL) ? ((f & PACKET_CULL_CCW) ? D3DCULL_CCW : D3DCULL_CW) : D3DCULL_NONE);
    // The vertices are consumed during the call, so the batch array may be refilled as soon as it
    // returns.
    sDev->DrawPrimitiveUP(DevPrim(sBatch.prim), prims, verts, stride);
    ++gDrawState.stats.calls;
    gDrawState.stats.prims += int(prims);
    if (int(prims) > gDrawState.stats.largest) gDrawState.stats.largest = int(prims);
}

// Draws what the batch holds; the batch stays open and empty.
void BatchDraw() {
    // The state words stay behind after the draw, but with the count at 0 no packet can join them
    // and the next one takes its own state.
    if (sBatch.count > 0) DrawWithState(sBatch.v, sBatch.count, sizeof(BatchVertex), false);
    sBatch.count = 0;
    sBatch.joinSlot = -1;
}

// Must follow BatchDraw, because waiting vertices are drawn with the words overwritten here.
// PACKET_NOMERGE is stripped so that a later packet with otherwise equal flags can still join this
// one.
void TakeState(const Packet* p, IDirect3DBaseTexture8* tex) {
    sBatch.flags = p->flags & ~PACKET_NOMERGE;
    sBatch.tex = tex;
    sBatch.prim = p->prim;
    sBatch.blend = p->flags & PACKET_BLEND_MASK;
    sBatch.lightSet = p->lightSet;
    sBatch.ambient = p->ambient;
    sBatch.diffuse = p->diffuse;
    sBatch.specular = p->specular;
}

// Called after the old batch is drawn, since the transforms apply at draw time. The key holds only
// the mode, so new axis or rotation signs within a mode reach the device once the cache has been
// cleared.
void SetProjectionFor(bool world) {
    int want = world ? 100 : gDrawState.projMode;
    if (want == sCacheProj) return;
    if (world) WorldProjectionSet(nullptr);
    else ScreenProjectionSet(gDrawState.projMode);
    sCacheProj = want;
}

// Set while an immediate primitive draws: its z is the device depth itself (before the
// projection's z + 1), not a stored -1/depth.
bool sRawZ = false;

// Copies a packet's vertices into `out` in the batch format (`out` may be `in` itself: each
// vertex is read whole before it is written).
void Convert(const Packet* p, const PacketVertex* in, BatchVertex* out, int n, bool textured) {
    // Lit vertices keep their colour and z and are the only ones given normals. Unlit world
    // vertices keep z, and unlit screen vertices have z turned into device depth unless sRawZ is
    // set. Colour moves in front of u and v, as the device format wants it.
    const bool lit = (p->flags & PACKET_LIT) != 0, world = (p->flags & PACKET_WORLD) != 0;
    for (int i = 0; i < n; ++i) {
        PacketVertex s = in[i];
        BatchVertex o{s.x, s.y, s.z, 0, 0, 0, s.colour, s.u, s.v};
        if (lit) {
            o.nx = s.nx;
            o.ny = s.ny;
            o.nz = s.nz;
        } else if (world) {
            // DrawWithState doubles the colour of textured batches with MODULATE2X, so halving
            // here brings it back to about its stored brightness. Without a texture nothing
            // doubles it.
            if (textured) o.colour = Halve(s.colour);
        } else if (!sRawZ) {
            o.z = ScreenDepth(s.z);
        }
        out[i] = o;
    }
}

// The payload starts directly behind the header, whether it is a vertex array or a
// PacketModelData.
const PacketVertex* PayloadOf(const Packet* p) {
    return reinterpret_cast<const PacketVertex*>(reinterpret_cast<const uint8_t*>(p) + sizeof(Packet));
}

// Immediate primitives: a packet of their own outside the buffer, never merged.
struct alignas(16) ImmPacket {
    // The vertices must follow the header without a gap, because PayloadOf finds them by the
    // header's size.
    Packet head;
    PacketVertex v[RENDER_BATCH_VERTICES - 2];
};
ImmPacket sImm;

// Draws the first `n` vertices of sImm, which the caller has filled. The vertices are copied into
// the batch before this returns, so sImm can be reused at once even though the drawing itself may
// come later.
void ImmDraw(int32_t texture, int n) {
    sImm.head.next = nullptr;
    sImm.head.key = 0;
    sImm.head.prim = PACKET_PRIM_TRISTRIP;
    sImm.head.flags = PACKET_NOMERGE;
    sImm.head.lightSet = 0;
    sImm.head.texture = texture;
    sImm.head.ambient = sImm.head.diffuse = sImm.head.specular = 0;
    // Giving the packet the current field of view keeps DrawPacket from treating it as a change
    // and dropping the projection cache.
    sImm.head.fov = sFov;
    sImm.head.count = uint32_t(n);
    // The flag is needed only while DrawPacket converts. Once in the batch the depths are final,
    // so it can be cleared before they are drawn.
    sRawZ = true;
    DrawPacket(&sImm.head);
    sRawZ = false;
}

// Doubles each colour channel up to 255 and keeps alpha: 0x40 becomes 0x80, and 0x80 would be 256
// and becomes 0xFF.
uint32_t Doubled(uint32_t c) {
    uint32_t out = c & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t ch = ((c >> sh) & 0xFF) * 2;
        out |= (ch > 255 ? 255 : ch) << sh;
    }
    return out;
}
}  // namespace

// A new device knows nothing of what the old one was told, so the caches cannot carry over. Null
// is accepted and turns drawing off.
void RenderDeviceSet(IDirect3DDevice8* device) {
    sDev = device;
    ForgetCaches();
}
IDirect3DDevice8* RenderDevice() { return sDev; }

// Resets this code's own variables and sends nothing to the device; the states go out with the
// frame and step calls.
void RenderInit() {
    sBatch.count = 0;
    sBatch.open = false;
    sBatch.joinSlot = -1;
    sFov = 0.7853982f;
    gDrawState.projMode = 0;
    gDrawState.axisSign[0] = gDrawState.axisSign[1] = 1.0f;
    gDrawState.rotSign[0] = gDrawState.rotSign[1] = 1.0f;
    gDrawState.clearColour = 0xFF000000u;
    sFogStart = 0;
    sFogEnd = 0;
    sFogStrength = 1.0f;
    sFogColour = 0x00404040u;
    sRangeFog = true;
    gDrawState.stats = {};
    ForgetCaches();
}

// ---- per frame and per step ----
void RenderFrameStates() {
    // Only a starting value: DrawWithState chooses the colour operation again for each batch, by
    // whether it has a texture.
    TSS(D3DTSS_COLOROP, D3DTOP_MODULATE);
    TSS(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TSS(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TSS(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    TSS(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TSS(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    TSS(D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    TSS(D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    if (sDev) sDev->SetTexture(0, nullptr);
    TSS(D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    TSS(D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    TSS(D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
    RS(D3DRS_DITHERENABLE, TRUE);
    RS(D3DRS_ZENABLE, TRUE);
    if (sDev) sDev->LightEnable(0, TRUE);
    RS(D3DRS_AMBIENT, 0xFFFFFFFFu);
    RS(D3DRS_LIGHTING, TRUE);
    RS(D3DRS_ALPHATESTENABLE, TRUE);
    // With the comparison below, a pixel whose alpha is under 8 of 255 is dropped and leaves no
    // depth either.
    RS(D3DRS_ALPHAREF, 8);
    RS(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

void RenderStepStates() {
    RS(D3DRS_ALPHABLENDENABLE, TRUE);
    RS(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RS(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    RS(D3DRS_ALPHATESTENABLE, TRUE);
    RS(D3DRS_DITHERENABLE, TRUE);
    RS(D3DRS_SPECULARENABLE, TRUE);
    if (sDev) {
        D3DMATERIAL8 m{};
        m.Diffuse = m.Ambient = m.Specular = {1, 1, 1, 1};
        sDev->SetMaterial(&m);
        D3DLIGHT8 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 1};
        l.Direction = {0, 0, 1};
        sDev->SetLight(0, &l);
        sDev->LightEnable(0, TRUE);
    }
    RS(D3DRS_LIGHTING, FALSE);
    RS(D3DRS_AMBIENT, 0x00202020u);
    RS(D3DRS_NORMALIZENORMALS, TRUE);
    TSS(D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    TSS(D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // DrawWithState relies on this format for batches. Model drawing switches to its own format
    // and must switch back.
    if (sDev) sDev->SetVertexShader(kFvfBatch);
    RS(D3DRS_CULLMODE, D3DCULL_NONE);
    RS(D3DRS_ZENABLE, TRUE);
    RS(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The blend factors and the material were just set without going through the caches.
    sCacheBlend = -1;
    sCacheMatValid = false;
}

void FogSet(float start, float end, float strength, uint32_t colour) {
    // Strength 0 turns fog off but keeps the last distances and colour. A negative strength is
    // stored as it is, and one above 1 is cut to 1.
    if (strength == 0.0f) {
        sFogStrength = 0.0f;
        return;
    }
    sFogStrength = strength > 1.0f ? 1.0f : strength;
    sFogStart = start;
    sFogEnd = end;
    sFogColour = colour;
}

void FogStates() {
    if (sFogStrength == 0.0f) {
        RS(D3DRS_FOGENABLE, FALSE);
        RS(D3DRS_FOGSTART, FloatBits(100000.0f));
        RS(D3DRS_FOGEND, FloatBits(200000.0f));
        RS(D3DRS_FOGCOLOR, sFogColour);
        return;
    }
    RS(D3DRS_RANGEFOGENABLE, sRangeFog ? TRUE : FALSE);
    RS(D3DRS_FOGENABLE, TRUE);
    RS(D3DRS_FOGCOLOR, sFogColour);
    RS(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    RS(D3DRS_FOGSTART, FloatBits(sFogStart));
    // Weaker fog is made by moving its end away: an end of 1000 at strength 0.5 becomes 2000. The
    // limit keeps a tiny strength from producing a huge distance.
    RS(D3DRS_FOGEND, FloatBits(sFogStrength >= 0.03f ? sFogEnd / sFogStrength : sFogEnd));
    RS(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
}

void RenderStepBegin(int drawFlag) {
    gDrawState.stats = {};
    // Stored before the bars are drawn, because DrawPacket ignores packets while the flag is 0.
    gDrawState.drawFlag = drawFlag;
    if (drawFlag) {
        ScreenProjectionSet(2);
        sCacheProj = 2;
        int mode = gDrawState.projMode;
        // The side bars must sit at fixed screen places, so the unmirrored, unturned mode stands
        // in while they are drawn. The batch is flushed before the old mode returns.
        gDrawState.projMode = 2;
        DrawBatchFlush();
        if (gDrawState.gameScreenMode >= 0 && gDrawState.gameScreenMode <= 3) {
            // The bars cover x 0 to 140 and 500 to 640, leaving 360 pixels between them. Their z
            // of -0.9 becomes depth 0.1 and is written, so later depth-tested drawing behind it
            // stays hidden there.
            DrawFilledRect(0xFF000000u, 0, 0, 140, 480, -0.9f);
            DrawFilledRect(0xFF000000u, 500, 0, 140, 480, -0.9f);
        }
        DrawBatchFlush();
        gDrawState.projMode = mode;
    }
    ForgetCaches();
}

// ---- projections ----
void ScreenProjectionSet(int mode) {
    D3DMATRIX p = Identity();
    // Maps the 640 by 480 screen to -1..1. With both signs 1, x = 0, 320 and 640 give -1, 0 and 1,
    // and y = 0 gives 1 at the top; a sign of -1 mirrors that axis.
    if (mode == 0) {
        float sx = gDrawState.axisSign[0], sy = gDrawState.axisSign[1];
        p.m[0][0] = sx / 320.0f;
        p.m[3][0] = -sx;
        p.m[1][1] = -sy / 240.0f;
        p.m[3][1] = sy;
    } else if (mode == 1) {
        // A quarter turn: stored y runs across the screen and x runs along its height. With r1 =
        // 1, y = 0 and 480 land at -0.5625 and 0.5625, which is the 360 pixel column between the
        // side bars.
        float r1 = gDrawState.rotSign[0], r2 = gDrawState.rotSign[1];
        p.m[0][0] = 0.0f;
        p.m[1][1] = 0.0f;
        p.m[1][0] = r1 * 0.00234375f;
        p.m[3][0] = (320.0f - r1 * 180.0f) * 0.003125f - 1.0f;
        p.m[0][1] = r2 * 0.003125f;
        p.m[3][1] = -r2;
    } else {
        p.m[0][0] = 1.0f / 320.0f;
        p.m[3][0] = -1.0f;
        p.m[1][1] = -1.0f / 240.0f;
        p.m[3][1] = 1.0f;
    }
    p.m[3][2] = 1.0f;  // z + 1, w = 1
    // World and view are reset too, because a world packet or a model may have left its own
    // matrices there.
    Transform(D3DTS_WORLD, Identity());
    Transform(D3DTS_VIEW, Identity());
    Transform(D3DTS_PROJECTION, p);
}

// Null stands for the identity; otherwise 16 floats are copied in the row order of D3DMATRIX. It
// does not update sCacheProj, so the caller must.
void WorldProjectionSet(const float* matrix) {
    D3DMATRIX w = Identity();
    if (matrix) std::memcpy(&w.m[0][0], matrix, sizeof w.m);
    Transform(D3DTS_WORLD, w);
    // The look-at from the origin toward -z with +y up is the identity; the orientation
    // turns or mirrors the picture.
    D3DMATRIX v = Identity();
    if (gDrawState.projMode == 1) {
        float r1 = gDrawState.rotSign[0], r2 = gDrawState.rotSign[1];
        v.m[0][0] = 0.0f;
        v.m[1][1] = 0.0f;
        // The 0.75 fits the turned picture into the 360 pixel column and undoes the 4/3 that the
        // projection puts on the vertical axis.
        v.m[0][1] = 0.75f * r2;
        v.m[1][0] = -0.75f * r1;
    } else {
        v.m[0][0] = gDrawState.axisSign[0];
        v.m[1][1] = gDrawState.axisSign[1];
    }
    Transform(D3DTS_VIEW, v);
    // Right-handed perspective, aspect 1, near 0.5, far 65,536; the vertical scale x 4/3 makes
    // the field of view the horizontal one.
    const float zn = 0.5f, zf = 65536.0f;
    // A field of view of 0.7853982 (45 degrees) gives about 2.414 across and, times 4/3, 3.219
    // upwards.
    float ys = 1.0f / std::tan(sFov / 2.0f);
    D3DMATRIX p{};
    p.m[0][0] = ys;
    p.m[1][1] = ys * (4.0f / 3.0f);
    p.m[2][2] = zf / (zn - zf);
    p.m[2][3] = -1.0f;
    p.m[3][2] = zn * zf / (zn - zf);
    Transform(D3DTS_PROJECTION, p);
}

// ---- the batch ----
void DrawBatchBegin() {
    // Begin and close must alternate; beginning an open batch is treated as a fatal error.
    if (sBatch.open) FatalStop();
    sBatch.open = true;
    sBatch.count = 0;
    sBatch.joinSlot = -1;
}

// Use this before touching device state directly: the waiting vertices are drawn under the old
// state and the next packet sends its own afresh.
void DrawBatchFlush() {
    BatchDraw();
    sBatch.open = true;
    ForgetCaches();
}

void DrawBatchClose() {
    BatchDraw();
    sBatch.open = false;
}

void DrawBatchCheck() {
    if (sBatch.joinSlot >= 0) {
        // The joining packet's first vertex is known only now that it has been converted, so the
        // reserved slot is filled afterwards. Strips A B C and D E F become A B C C D D E F, whose
        // bridging triangles have no area.
        if (sBatch.joinSlot + 1 < sBatch.count) sBatch.v[sBatch.joinSlot] = sBatch.v[sBatch.joinSlot + 1];
        sBatch.joinSlot = -1;
    }
    if (sBatch.count >= RENDER_BATCH_FLUSH_AT) BatchDraw();
}

int DrawBatchCount() { return sBatch.count; }

void DrawPacket(Packet* p) {
    if (!gDrawState.drawFlag || !p) return;
    // The new angle takes effect at the next projection call. The packet may not merge, because
    // the vertices already waiting belong to the old angle and are drawn first.
    if (p->fov != sFov) {
        sFov = p->fov;
        sCacheProj = -1;
        p->flags |= PACKET_NOMERGE;
    }
    // Blended packets are drawn one by one in the order they arrive. The flag is written into the
    // packet itself and stays there.
    if (p->flags & PACKET_BLEND_MASK) p->flags |= PACKET_NOMERGE;
    IDirect3DBaseTexture8* tex = p->texture == -1 ? nullptr : TextureDeviceGet(p->texture);
    if (p->prim == PACKET_PRIM_NONE) return;

    if (p->flags & PACKET_MODEL) {
        BatchDraw();
        TakeState(p, tex);
        const auto* md = reinterpret_cast<const PacketModelData*>(PayloadOf(p));
        bool world = (p->flags & PACKET_WORLD) != 0;
        if (world) {
            WorldProjectionSet(md->m);
        } else {
            ScreenProjectionSet(gDrawState.projMode);
            D3DMATRIX w;
            std::memcpy(&w.m[0][0], md->m, sizeof w.m);
            Transform(D3DTS_WORLD, w);
        }
        // Clearing the key makes the next packet set its transforms again, even if it uses the
        // same mode.
        sCacheProj = -1;  // the world transform is the model's now
        if (md->block) {
            // The vertex count is the 16-bit word just before the block, and the first entry is
            // skipped: a count of 5 draws entries 1 to 4.
            int n = reinterpret_cast<const uint16_t*>(md->block)[-1];
            if (n > 1) {
                if (sDev) sDev->SetVertexShader(kFvfModel);
                DrawWithState(md->block + 1, n - 1, sizeof(PacketModelEntry), true);
                if (sDev) sDev->SetVertexShader(kFvfBatch);
            }
        }
        sBatch.count = 0;
        sBatch.joinSlot = -1;
        return;
    }

    const int n = int(p->count);
    if (n <= 0) return;
    const PacketVertex* in = PayloadOf(p);
    bool strip = p->prim == PACKET_PRIM_TRISTRIP || p->prim == 4;
    // Culled packets never join, since the two bridging vertices after an odd count would reverse
    // the winding of what follows. Material colours are compared only for lit packets.
    bool join = gDrawState.joinPackets && sBatch.count >= 1 && !(p->flags & (PACKET_NOMERGE | PACKET_CULL)) &&
                (p->flags & ~PACKET_NOMERGE) == sBatch.flags && tex == sBatch.tex &&
                p->lightSet == sBatch.lightSet && p->prim == sBatch.prim && strip &&
                (!(p->flags & PACKET_LIT) ||
                 (p->ambient == sBatch.ambient && p->diffuse == sBatch.diffuse && p->specular == sBatch.specular));
    // A packet that would overflow the batch starts a new one instead of joining it.
    if (join && sBatch.count + 2 + n > RENDER_BATCH_VERTICES) join = false;
    if (!join) {
        // The order matters: draw the old vertices with their old state, then take the new state,
        // then change the projection.
        BatchDraw();
        TakeState(p, tex);
    }
    SetProjectionFor((p->flags & PACKET_WORLD) != 0);

    if (!join && n > RENDER_BATCH_VERTICES) {
        // Larger than the whole batch: drawn on its own, converted in place.
        auto* out = reinterpret_cast<BatchVertex*>(const_cast<PacketVertex*>(in));
        // The payload is overwritten in the batch layout, so this packet cannot be converted a
        // second time.
        Convert(p, in, out, n, tex != nullptr);
        DrawWithState(out, n, sizeof(BatchVertex), false);
        return;
    }
    if (join) {
        // Repeats the last vertex and reserves one more slot. With 3 vertices waiting, slot 3 is
        // the repeat, slot 4 is reserved and the new ones start at 5.
        sBatch.v[sBatch.count] = sBatch.v[sBatch.count - 1];
        sBatch.joinSlot = sBatch.count + 1;
        sBatch.count += 2;
    }
    Convert(p, in, sBatch.v + sBatch.count, n, tex != nullptr);
    sBatch.count += n;
    DrawBatchCheck();
}

// ---- immediate primitives ----
void DrawTexturedRect(int32_t texture, float x, float y, float z, float w, float h, int u0, int v0, int u1, int v1,
                      const uint32_t colours[4]) {
    int tw = 1, th = 1;
    TextureSizeGet(texture, &tw, &th);
    // Texture coordinates come in 1/1024 of a texel: on a 256 texel wide texture, u = 262144 gives
    // 1.0. A size of 0 or less counts as 1 to avoid dividing by zero.
    float iu = 1.0f / (1024.0f * float(tw > 0 ? tw : 1)), iv = 1.0f / (1024.0f * float(th > 0 ? th : 1));
    float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    float us[4] = {u0 * iu, u1 * iu, u0 * iu, u1 * iu}, vs[4] = {v0 * iv, v0 * iv, v1 * iv, v1 * iv};
    for (int i = 0; i < 4; ++i) sImm.v[i] = PacketVertex{xs[i], ys[i], z, 0, 0, 0, us[i], vs[i], colours[i]};
    ImmDraw(texture, 4);
}

void DrawGradientRect(float x, float y, float w, float h, const uint32_t colours[4]) {
    float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // Colours are doubled because an untextured batch misses the MODULATE2X that textured ones
    // get. The z of 0 becomes depth 1, the far plane.
    for (int i = 0; i < 4; ++i) sImm.v[i] = PacketVertex{xs[i], ys[i], 0, 0, 0, 0, 0, 0, Doubled(colours[i])};
    ImmDraw(-1, 4);
}

void DrawTexturedStrip(int32_t texture, const PacketTexVertex* v, int count) {
    if (!v || count <= 0) return;
    // Vertices beyond the array are dropped, so a longer strip is cut short.
    if (count > RENDER_BATCH_VERTICES - 2) count = RENDER_BATCH_VERTICES - 2;
    for (int i = 0; i < count; ++i) sImm.v[i] = PacketVertex{v[i].x, v[i].y, v[i].z, 0, 0, 0, v[i].u, v[i].v, v[i].colour};
    ImmDraw(texture, count);
}

void DrawFilledRect(uint32_t colour, float x, float y, float w, float h, float z) {
    float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // The corners run top left, top right, bottom left, bottom right, which makes the four
    // vertices a two-triangle strip.
    for (int i = 0; i < 4; ++i) sImm.v[i] = PacketVertex{xs[i], ys[i], z, 0, 0, 0, 0, 0, colour};
    ImmDraw(-1, 4);
}

// ---- material and lights ----
void MaterialSet(uint32_t diffuse, uint32_t specular, uint32_t ambient, float power) {
    // Repeated calls with equal values cost nothing, which matters because DrawWithState calls
    // this for each batch.
    if (sCacheMatValid && sCacheMat[0] == diffuse && sCacheMat[1] == specular && sCacheMat[2] == ambient &&
        sCachePower == power)
        return;
    sCacheMatValid = true;
    sCacheMat[0] = diffuse;
    sCacheMat[1] = specular;
    sCacheMat[2] = ambient;
    sCachePower = power;
    auto chan = [](uint32_t c, float scale) {
        return D3DCOLORVALUE{float((c >> 16) & 0xFF) * scale, float((c >> 8) & 0xFF) * scale, float(c & 0xFF) * scale,
                             float(c >> 24) / 255.0f};
    };
    D3DMATERIAL8 m{};
    // Diffuse and specular reach 1.0 at 0x80 and ambient at 0x40, so brighter bytes give values
    // above 1; alpha is scaled by 255 as usual.
    m.Diffuse = chan(diffuse, 1.0f / 128.0f);
    m.Specular = chan(specular, 1.0f / 128.0f);
    m.Ambient = chan(ambient, 1.0f / 64.0f);
    m.Power = power;
    if (sDev) sDev->SetMaterial(&m);
}

int LightSetApply(uint32_t index) {
    if (index < 1 || index >= gDrawState.lightSetCount || index >= uint32_t(RENDER_LIGHT_SETS)) return -1;
    // The cache goes by index alone, so an edited light set is seen only after the caches are
    // forgotten.
    if (int(index) == sCacheLightSet) return sCacheLightResult;
    const LightSet& s = gLightSets[index];
    for (DWORD i = 0; i < 3; ++i)
        if (sDev) sDev->LightEnable(i, FALSE);
    int result = 1;
    // Enabled lights are packed from device light 0 upwards: if only the second one is enabled, it
    // becomes light 0.
    DWORD next = 0;
    for (const LightSetLight& l : s.light) {
        if (!l.enabled) continue;
        D3DLIGHT8 d{};
        if (l.kind == 1) {
            d.Type = D3DLIGHT_POINT;
            d.Diffuse = {l.r * s.intensity, l.g * s.intensity, l.b * s.intensity, 1.0f};
            d.Position = {l.x, l.y, l.z};
            d.Range = 10000.0f;
            d.Attenuation0 = 1.0f;
        } else {
            float k = s.level * s.intensity;
            d.Type = D3DLIGHT_DIRECTIONAL;
            d.Diffuse = {l.r * k, l.g * k, l.b * k, 1.0f};
            float sp = 0.24f;
            // A bright set gets eight times the specular, 1.92 instead of 0.24, and reports 2 so
            // that DrawWithState switches the material.
            if (s.level >= 1.01f || s.intensity > 1.05f) {
                sp *= 8.0f;
                result = 2;
            }
            d.Specular = {l.r * sp, l.g * sp, l.b * sp, 1.0f};
            d.Direction = {l.x, l.y, l.z};
            RS(D3DRS_SPECULARENABLE, TRUE);
        }
        if (sDev) {
            sDev->SetLight(next, &d);
            sDev->LightEnable(next, TRUE);
        }
        ++next;
    }
    auto amb = [](float f) {
        // Clamped before the conversion so that one channel cannot spill into the next: 0.5 gives
        // 128, and 1.0 would be 256 and gives 255.
        float v = f * 256.0f;
        return uint32_t(v >= 255.0f ? 255.0f : v <= 0.0f ? 0.0f : v);
    };
    RS(D3DRS_AMBIENT, 0xFF000000u | amb(s.ambient[0]) << 16 | amb(s.ambient[1]) << 8 | amb(s.ambient[2]));
    sCacheLightSet = int(index);
    sCacheLightResult = result;
    return result;
}

// ---- the frame loop's calls ----
void RenderFramePrepare() {
    RenderFrameStates();
    ScreenProjectionSet(0);
    FogStates();
}

// The batch must be open before RenderStepBegin, which may draw the side bars through it.
// RenderStepBegin also ends by clearing the caches, which covers the direct calls made before it.
void RenderStepPrepare(int drawFlag) {
    ScreenProjectionSet(0);
    RenderStepStates();
    DrawBatchBegin();
    RenderStepBegin(drawFlag);
    PacketBufferReset(drawFlag);
    TextureReleaseHold(true);
}

void RenderStepEnd() {
    DrawBatchClose();
    TextureReleaseHold(false);  // what the step released goes now that its drawing is done
}
