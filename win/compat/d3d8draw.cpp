// Direct3D 8's fixed-function drawing on OpenGL's compatibility profile, and the recording
// device. Direct3D's conventions are kept exactly:
// - clip-space depth 0..w (folded into the projection: z' = 2z - w), depth range 0..1;
// - pixel centres on whole pixel coordinates (the projection shifts by half a pixel);
// - vertex colours are ARGB words, read as BGRA bytes;
// - lights are given in world space (placed under the view matrix only);
// - vertex fog is computed per vertex on the CPU from the eye-space distance (radial with
//   range fog, else |z|) and handed over as the fog coordinate;
// - modulate-twice and the other stage operations through texture-environment combiners.
//
// How draws reach OpenGL:
// - Each draw copies its vertices into the device's queue together with the snapshot of the
//   state in force (equal states share one snapshot). The queue is drawn before anything
//   else uses the framebuffer or a texture (clear, present, read-back, texture upload or
//   release, reset) or when it grows large.
// - Unlit, unfogged triangles blended over or added share one snapshot whatever their
//   blend, texture (a few per group) or stage operation: the sprite path below.
// - At the flush each queued draw, in order, joins an earlier queued draw of the same
//   snapshot, primitive type and stride when its window-space bounds meet no draw queued
//   between the two; at the flush that ends a frame a sprite draw whose depth writes change
//   no pixel (MarkDepthFree) also joins groups of the other depth write. The joined
//   draws go out as one OpenGL draw in their own order (lists run on, strips become one
//   indexed triangle list split as the driver splits strips, others one multi-draw). Draws
//   whose pixels cannot meet give the same picture in either order, so the picture is the
//   one the calls asked for.
// - At the flush all vertices go into a streaming vertex buffer, written unsynchronized behind
//   what earlier flushes used, so the driver copies nothing per draw. A few such buffers are
//   used in turn, each fenced when it is left and written again only once the fence has
//   signalled: no store is replaced while the rasterizer still reads it (a replaced store
//   lives on until then, and a lagging rasterizer would leave such holes in the heap).
// - OpenGL state is sent only where it differs from the shadow of what was sent last; code
//   outside the drawing (clears, presents, texture uploads) makes the shadow forget.
// - On the software rasterizer a group that changes the fragment state (blend, depth write,
//   texturing) costs far more than its draw call: the driver stores a copy of its whole
//   fragment context (some 33 KB) in the frame's bins for every such change. So the number
//   of groups, not of calls, is what a busy frame pays for; a group should never differ from
//   the one before it in state nobody draws with.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "win/compat/d3d8.h"
#include "win/compat/d3d8state.h"

namespace {
// The render states the drawing reads; the others never reach OpenGL.
constexpr D3DRENDERSTATETYPE kDrawnStates[] = {
    D3DRS_LIGHTING, D3DRS_AMBIENT, D3DRS_LOCALVIEWER, D3DRS_SPECULARENABLE, D3DRS_COLORVERTEX,
    D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_TEXTUREFACTOR,
    D3DRS_NORMALIZENORMALS, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP,
    D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC, D3DRS_ALPHAREF, D3DRS_ZENABLE, D3DRS_ZFUNC, D3DRS_ZWRITEENABLE,
    D3DRS_CULLMODE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_DITHERENABLE, D3DRS_FOGENABLE, D3DRS_FOGTABLEMODE,
    D3DRS_FOGVERTEXMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_FOGCOLOR, D3DRS_RANGEFOGENABLE,
};
constexpr size_t kDrawnCount = sizeof kDrawnStates / sizeof kDrawnStates[0];
struct SlotTable {
    uint8_t at[D3DRS_COUNT];
};
constexpr SlotTable MakeSlots() {
    SlotTable t{};
    for (auto& a : t.at) a = 0xFF;
    for (size_t i = 0; i < kDrawnCount; ++i) t.at[kDrawnStates[i]] = uint8_t(i);
    return t;
}
constexpr SlotTable kSlots = MakeSlots();
// The drawn render states of a snapshot, read by render-state number (others read 0).
struct DrawnStates {
    DWORD v[kDrawnCount];
    DWORD operator[](DWORD state) const {
        uint8_t k = state < D3DRS_COUNT ? kSlots.at[state] : 0xFF;
        return k == 0xFF ? 0 : v[k];
    }
};

// Sets a drawn render state by number (the state must be one of kDrawnStates).
void SetDrawn(DrawnStates& rs, DWORD state, DWORD value) { rs.v[kSlots.at[state]] = value; }

// The state a draw is drawn with, compared and hashed whole: built on zeroed storage so
// padding never differs. With lighting off, material and lights stay zero: they draw nothing.
struct GlState {
    DrawnStates rs;
    DWORD tss[D3DTSS_COUNT];  // stage 0
    D3DMATRIX world, view, proj;
    D3DVIEWPORT8 vp;  // in force: the one set, else the whole back buffer
    GLuint texName;
    UINT texLevels;
    GLuint texArray;  // the array texture whose layer texName views (0: none), and the layer
    UINT texLayer;
    DWORD fvf;
    UINT backHeight;
    // Last, so that unlit snapshots are hashed and compared without them.
    D3DMATERIAL8 material;
    D3DLIGHT8 lights[8];
    BOOL lightOn[8];
};
// The bytes of a snapshot that can differ: the lights only while lighting is on.
size_t Extent(const GlState& s) { return s.rs[D3DRS_LIGHTING] ? sizeof s : offsetof(GlState, material); }
// A snapshot with what every draw of it needs derived once.
struct StateEntry {
    GlState s;
    D3DMATRIX wv;     // world x view
    D3DMATRIX proj;   // projection with the depth-range and pixel-centre fix
    D3DMATRIX mvp;    // wv x proj
    bool fogOn, rangeFog;
};
struct Queued {
    uint32_t state;
    GLenum mode;
    UINT stride, count;
    GLuint tex;        // sprite states: the draw's texture or its array (0: none); else 0
    UINT texLevels;
    bool layered;      // tex is an array texture (the layer rides in spriteWord)
    uint8_t unit;      // the texture unit its group binds the array to (set at the flush)
    uint32_t spriteWord;  // sprite states: the per-vertex word (see SpriteOf; the unit added at the flush)
    bool zwrite;          // sprite states: whether the draw asked for depth writes
    bool depthFree;       // sprite states: its depth writes change no pixel (see MarkDepthFree)
    bool depthPass;       // sprite states: its depth test passes at every pixel (see MarkDepthPassing)
    float box[4];         // window-space bounds (see Bounds)
    float zmin, zmax;     // window depth of its vertices (0, +inf when unknown)
    bool flat;            // every fragment lies at the depth of one of its vertices (see Flat)
    size_t data;  // byte offset in the staging vertices
    size_t fog;   // float offset in the staging fog coordinates (fogged states)
    int next;     // next draw of the same group, -1
};
// Draws are tested for meeting on a grid of 32 x 24 cells over the back buffer as well as by
// bounds: a group's bounds grow with every draw it takes, its cells only by that draw's.
constexpr int kCellsX = 32, kCellsY = 24, kCellWords = kCellsX * kCellsY / 64;
// A sprite group samples up to this many array textures, each bound to a unit of its own.
constexpr int kSpriteUnits = 4;
// The program of several arrays has one more sampler, at the unit after them: a white texel,
// sampled nearest, which its untextured draws read (see ApplySprite).
constexpr int kWhiteUnit = kSpriteUnits;
// The units a group binds on this driver (see SpriteProgramReady): kSpriteUnits on the
// software rasterizer, else 1.
int sSpriteUnits = 1;
struct Cells {
    uint64_t w[kCellWords];
};
// The cells x0..x1, y0..y1 (inclusive) of the grid.
struct CellRect {
    int x0, y0, x1, y1;
};
// A depth written over cells (see MarkDepthPassing).
struct DepthWrite {
    CellRect r;
    float z;
};
struct Group {
    uint32_t state;
    GLenum mode;
    UINT stride;
    GLuint tex;  // sprite states: the texture its textured draws share, or units[0] (0: none yet)
    UINT texLevels;
    bool layered;  // its textured draws sample the arrays in `units`
    bool untextured;  // it has draws without a texture
    bool white;       // sprite states: drawn with the program of several arrays, its untextured draws at kWhiteUnit
    int unitCount;
    GLuint units[kSpriteUnits];
    UINT unitLevels[kSpriteUnits];
    int zwrite;  // sprite states: depth writes of its draws (-1: any, none asked either way)
    bool depthOff;  // sprite states: every draw of it is depth-free and passes its depth test
    float box[4];  // window-space x0, y0, x1, y1 of every draw in it
    uint64_t cells[kCellWords];  // the grid cells its draws' bounds touch
    int head, tail;
    UINT vertices, draws;
    size_t region, first;  // vertex region and first vertex in it (set at the flush)
    size_t indices, indexAt;  // strips drawn as an indexed list: room for indices and its offset
    size_t drawn;             // the indices written (triangles of no area left out)
};
struct Region {
    DWORD fvf;
    UINT stride;
    size_t vertices = 0;
    bool fog = false;
    bool sprite = false;  // holds sprite groups: a stream of per-vertex sprite words
    size_t base = 0, fogBase = 0, spriteBase = 0;  // byte offsets from the flush's start in the buffer
};

// What was last sent to OpenGL. Sentinels (-1, ~0u, NaN, valid = false) never equal a real
// value, so a forgotten shadow sends everything again.
struct Shadow {
    bool fixedValid = false;
    bool viewValid = false;
    D3DVIEWPORT8 vp{};
    UINT backHeight = 0;
    D3DMATRIX proj{};
    bool modelValid = false;
    D3DMATRIX wv{};
    int lighting = -1, colourMaterial = -1;
    bool lightsValid = false;
    struct LightKey {
        DWORD ambient, localViewer, specular, colourVertex, diffSrc, ambSrc, emiSrc, hasDiffuse;
        D3DMATERIAL8 material;
        D3DLIGHT8 lights[8];
        BOOL lightOn[8];
        D3DMATRIX view;
    } lights{};
    int tex = -1;
    bool texObjValid = false, arrayObjValid[kSpriteUnits] = {};
    struct TexKey { GLuint name; UINT levels; DWORD mag, min, mip, u, v; } texObj{}, arrayObj[kSpriteUnits]{};
    bool combinerValid = false;
    struct CombinerKey { DWORD cop, ca1, ca2, aop, aa1, aa2, factor; } combiner{};
    int blend = -1, alphaTest = -1, depthTest = -1, cull = -1, normalize = -1, dither = -1, fog = -1;
    GLenum blendSrc = ~0u, blendDst = ~0u, blendEq = ~0u, alphaFunc = ~0u, depthFunc = ~0u, cullFace = ~0u,
           fill = ~0u, shade = ~0u;
    float alphaRef = NAN;
    int depthMask = -1;
    bool fogParamsValid = false;
    struct FogKey { DWORD mode, start, end, density, colour; } fogParams{};
    // Vertex arrays: the region they point into (of this flush) and the client states.
    size_t arrays = ~size_t(0);
    int normalArray = -1, colourArray = -1, texArray = -1, fogArray = -1, spriteArray = -1;
    int program = -1;  // 1 + the sprite program's index in use, 0: fixed function
    bool whiteBound = false;  // the white texel is bound at kWhiteUnit
};
// The sprite programs: for groups without a texture, of a texture, of an array texture and
// of several, each with one alpha test.
constexpr int kSpritePrograms = 32;
}  // namespace

struct CompatDrawState {
    DWORD rs[D3DRS_COUNT];
    DWORD tss[8][D3DTSS_COUNT];
    IDirect3DBaseTexture8* tex[8] = {};
    D3DMATRIX world, view, proj;
    D3DMATERIAL8 material{};
    D3DLIGHT8 lights[8]{};
    BOOL lightOn[8] = {};
    D3DVIEWPORT8 viewport{};
    bool viewportSet = false;
    DWORD fvf = 0;
    compat::Recording* rec = nullptr;

    // ---- the queue (live devices) ----
    bool dirty = true;     // the state changed since `current` was taken
    uint32_t current = 0;  // snapshot of the state in force
    uint32_t plain = 0;    // its fixed-function snapshot, for points and lines of a sprite state
    bool plainValid = false;
    // The snapshots used last, most recent first: a renderer taking turns between a few
    // states finds its state here without hashing it.
    static constexpr int kRecent = 4;
    uint32_t recent[kRecent] = {};
    int recentCount = 0;
    std::vector<StateEntry> states;
    std::unordered_multimap<uint64_t, uint32_t> byHash;
    std::vector<Queued> queue;
    std::vector<Group> groups;
    std::vector<uint8_t> staging;
    std::vector<float> fogStaging;
    std::vector<uint8_t> upload;
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    // ---- the OpenGL side ----
    // The streaming buffers, written in turn: flushes write behind one another into the one
    // in use (`stream`, up to `streamHead`); one that cannot take a flush gets a fence after
    // the last draw from it and the next is taken, once the fence it got last has signalled.
    // Their stores are never replaced, save to grow for a flush larger than the buffer.
    static constexpr int kStreams = 3;
    struct Stream {
        GLuint vbo = 0;
        size_t size = 0;
        bool fenced = false;     // drawn from since it was last known idle
        GLsync drawn = nullptr;  // signalled when those draws are done (none: fence refused)
    };
    Stream streams[kStreams];
    int stream = 0;
    size_t streamHead = 0;
    // The sprite programs (see SpriteProgramIndex), by kind and alpha-test function: -1 not
    // built yet (each is built when a sprite first needs it: each holds about a megabyte in the
    // driver, and a renderer uses few of the eight functions), 0 refused by the driver (sprites
    // needing it stay on the fixed-function path), 1 built. Each keeps the alpha-test
    // reference it was given last (NaN: none yet).
    int spriteReady[4][8] = {{-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}};
    GLuint spritePrograms[kSpritePrograms] = {};
    GLuint white = 0;  // the white texel of kWhiteUnit (an array texture of one 1 x 1 layer)
    GLint spriteRefAt[kSpritePrograms] = {};
    float spriteRef[kSpritePrograms] = {};
    // Of the state in force, when it is a sprite state: its texture and per-vertex word.
    GLuint currentTex = 0;
    UINT currentTexLevels = 0;
    bool currentLayered = false;
    uint32_t currentWord = 0;
    bool currentZWrite = false;
    // A depth clear came before the draws queued now (cleared at the flush that ends a frame).
    bool depthCleared = false;
    // The draws queued now are the first since a depth clear to `clearZ` (cleared at any flush
    // that draws).
    bool depthFresh = false;
    float clearZ = 1.0f;
    std::vector<DepthWrite> depthWrites;  // MarkDepthPassing's writes not yet on its grid
    Shadow sh;
};

namespace {
// A frame's queue kept for drawing again (benchmarks): its snapshots, draws and vertices.
struct CapturedFrame {
    IDirect3DDevice8* device = nullptr;
    std::vector<StateEntry> states;
    std::vector<Queued> queue;
    std::vector<uint8_t> staging;
    std::vector<float> fogStaging;
};
CapturedFrame* sCaptured = nullptr;
bool sCaptureNext = false;
IDirect3DDevice8* sPending = nullptr;  // the device whose queue holds draws
IDirect3DDevice8* sLive = nullptr;     // the device that last drew through OpenGL
bool sMerge = true;
uint64_t sGlDraws = 0;
}  // namespace

CompatDrawHolder::~CompatDrawHolder() {
    if (p) delete p->rec;
    if (sCaptured && sCaptured->device && sCaptured->device->draw_.p == p) {
        delete sCaptured;
        sCaptured = nullptr;
    }
    if (sPending && sPending->draw_.p == p) sPending = nullptr;
    if (sLive && sLive->draw_.p == p) sLive = nullptr;
    delete p;
}

namespace {
constexpr D3DMATRIX kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}
float BitsFloat(DWORD d) {
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

void Defaults(CompatDrawState* s) {
    std::memset(s->rs, 0, sizeof s->rs);
    s->rs[D3DRS_ZENABLE] = TRUE;
    s->rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    s->rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    s->rs[D3DRS_ZWRITEENABLE] = TRUE;
    s->rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s->rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    s->rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    s->rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    s->rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    s->rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    s->rs[D3DRS_FOGEND] = FloatBits(1.0f);
    s->rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    s->rs[D3DRS_LIGHTING] = TRUE;
    s->rs[D3DRS_COLORVERTEX] = TRUE;
    s->rs[D3DRS_LOCALVIEWER] = TRUE;
    s->rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    s->rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    s->rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    s->rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    s->rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    s->rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    for (int st = 0; st < 8; ++st) {
        DWORD* t = s->tss[st];
        std::memset(t, 0, sizeof s->tss[st]);
        t[D3DTSS_COLOROP] = st == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = st == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = DWORD(st);
        t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    s->world = s->view = s->proj = kIdentity;
}

CompatDrawState* Draw(IDirect3DDevice8* d) {
    if (!d->draw_.p) {
        d->draw_.p = new CompatDrawState;
        Defaults(d->draw_.p);
    }
    return d->draw_.p;
}

void Log(CompatDrawState* s, compat::RecordedCall::Kind k, DWORD a = 0, DWORD b = 0, DWORD c = 0) {
    if (s->rec) s->rec->calls.push_back({k, a, b, c});
}

D3DMATRIX Mul(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}

UINT VertexCount(D3DPRIMITIVETYPE t, UINT n) {
    switch (t) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return 2 * n;
        case D3DPT_LINESTRIP: return n ? n + 1 : 0;
        case D3DPT_TRIANGLELIST: return 3 * n;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n ? n + 2 : 0;
    }
    return 0;
}

// ---- OpenGL mapping ----
GLenum GlBlend(DWORD b) {
    switch (b) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}
GLenum GlCmp(DWORD c) {
    switch (c) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    }
    return GL_ALWAYS;
}
GLenum GlAddress(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}
GLenum GlSource(DWORD arg) {
    switch (arg & 0xF) {
        case D3DTA_TEXTURE: return GL_TEXTURE;
        case D3DTA_TFACTOR: return GL_CONSTANT;
        case D3DTA_CURRENT: return GL_PREVIOUS;
    }
    return GL_PRIMARY_COLOR;
}
void Colour4(DWORD c, float* out) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}
void Value4(const D3DCOLORVALUE& c, float* out) { out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a; }

// One combiner (colour or alpha) of texture stage 0. Returns false for "disable".
void Combiner(DWORD op, DWORD a1, DWORD a2, bool alpha) {
    GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    GLenum opnd0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, opnd1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    GLint operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    GLint mode = GL_MODULATE;
    float sc = 1.0f;
    GLenum s0 = GlSource(a1), s1 = GlSource(a2);
    switch (op) {
        case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
        case D3DTOP_SELECTARG2: mode = GL_REPLACE; s0 = s1; break;
        case D3DTOP_MODULATE2X: sc = 2.0f; break;
        case D3DTOP_MODULATE4X: sc = 4.0f; break;
        case D3DTOP_ADD: mode = GL_ADD; break;
        case D3DTOP_DISABLE: mode = GL_REPLACE; s0 = GL_PREVIOUS; break;
        default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvi(GL_TEXTURE_ENV, src0, GLint(s0));
    glTexEnvi(GL_TEXTURE_ENV, src1, GLint(s1));
    glTexEnvi(GL_TEXTURE_ENV, opnd0, operand);
    glTexEnvi(GL_TEXTURE_ENV, opnd1, operand);
    glTexEnvf(GL_TEXTURE_ENV, scale, sc);
}

template <class T>
bool Differs(T& have, T want) {
    if (have == want) return false;
    have = want;
    return true;
}
template <class T>
bool DiffersMem(T& have, bool& valid, const T& want) {
    if (valid && std::memcmp(&have, &want, sizeof(T)) == 0) return false;
    have = want;
    valid = true;
    return true;
}
void Cap(int& have, GLenum cap, bool on) {
    if (Differs(have, int(on))) {
        if (on) glEnable(cap);
        else glDisable(cap);
    }
}

// States the drawing never varies, sent once after the shadow is forgotten.
void ApplyFixed(Shadow& sh) {
    if (sh.fixedValid) return;
    sh.fixedValid = true;
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
}

// Viewport and the projection with Direct3D's depth range and pixel centres.
void ApplyView(Shadow& sh, const StateEntry& e) {
    const D3DVIEWPORT8& vp = e.s.vp;
    if (sh.viewValid && std::memcmp(&sh.vp, &vp, sizeof vp) == 0 && sh.backHeight == e.s.backHeight &&
        std::memcmp(&sh.proj, &e.proj, sizeof e.proj) == 0)
        return;
    sh.viewValid = true;
    sh.vp = vp;
    sh.backHeight = e.s.backHeight;
    sh.proj = e.proj;
    glViewport(GLint(vp.X), GLint(e.s.backHeight) - GLint(vp.Y + vp.Height), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&e.proj.m[0][0]);
}

void ApplyLights(Shadow& sh, const GlState& s) {
    const DrawnStates& rs = s.rs;
    if (!rs[D3DRS_LIGHTING]) {
        Cap(sh.lighting, GL_LIGHTING, false);
        Cap(sh.colourMaterial, GL_COLOR_MATERIAL, false);
        return;
    }
    Cap(sh.lighting, GL_LIGHTING, true);
    Shadow::LightKey k;
    std::memset(&k, 0, sizeof k);
    k.ambient = rs[D3DRS_AMBIENT];
    k.localViewer = rs[D3DRS_LOCALVIEWER];
    k.specular = rs[D3DRS_SPECULARENABLE];
    k.colourVertex = rs[D3DRS_COLORVERTEX];
    k.diffSrc = rs[D3DRS_DIFFUSEMATERIALSOURCE];
    k.ambSrc = rs[D3DRS_AMBIENTMATERIALSOURCE];
    k.emiSrc = rs[D3DRS_EMISSIVEMATERIALSOURCE];
    k.hasDiffuse = (s.fvf & D3DFVF_DIFFUSE) != 0;
    k.material = s.material;
    std::memcpy(k.lights, s.lights, sizeof k.lights);
    std::memcpy(k.lightOn, s.lightOn, sizeof k.lightOn);
    k.view = s.view;
    if (!DiffersMem(sh.lights, sh.lightsValid, k)) return;

    float c[4];
    Colour4(k.ambient, c);
    c[3] = 1.0f;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, k.localViewer ? 1 : 0);
    bool specular = k.specular != 0;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);

    // Vertex colours stand in for material colours as the material sources say.
    bool colourVertex = k.colourVertex && k.hasDiffuse;
    bool diffFromVertex = colourVertex && k.diffSrc == D3DMCS_COLOR1;
    bool ambFromVertex = colourVertex && k.ambSrc == D3DMCS_COLOR1;
    bool emiFromVertex = colourVertex && k.emiSrc == D3DMCS_COLOR1;
    // Colour material replaces the tracked material colours while it draws, so the shadow
    // of the material is not kept past such a draw.
    Cap(sh.colourMaterial, GL_COLOR_MATERIAL, false);
    const D3DMATERIAL8& m = s.material;
    Value4(m.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    Value4(m.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    if (specular) Value4(m.Specular, c);
    else c[0] = c[1] = c[2] = c[3] = 0.0f;
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    Value4(m.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::fmin(std::fmax(m.Power, 0.0f), 128.0f));
    if (diffFromVertex || ambFromVertex || emiFromVertex) {
        GLenum what = diffFromVertex && ambFromVertex ? GL_AMBIENT_AND_DIFFUSE
                      : diffFromVertex                ? GL_DIFFUSE
                      : ambFromVertex                 ? GL_AMBIENT
                                                      : GL_EMISSION;
        glColorMaterial(GL_FRONT_AND_BACK, what);
        Cap(sh.colourMaterial, GL_COLOR_MATERIAL, true);
        sh.lightsValid = false;
    }

    // Lights are in world space: place them under the view matrix alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&s.view.m[0][0]);
    sh.modelValid = false;
    for (int i = 0; i < 8; ++i) {
        GLenum l = GLenum(GL_LIGHT0 + i);
        if (!s.lightOn[i]) {
            glDisable(l);
            continue;
        }
        const D3DLIGHT8& L = s.lights[i];
        glEnable(l);
        Value4(L.Diffuse, c);
        glLightfv(l, GL_DIFFUSE, c);
        Value4(L.Ambient, c);
        glLightfv(l, GL_AMBIENT, c);
        Value4(L.Specular, c);
        glLightfv(l, GL_SPECULAR, c);
        if (L.Type == D3DLIGHT_DIRECTIONAL) {
            float p[4] = {-L.Direction.x, -L.Direction.y, -L.Direction.z, 0.0f};
            glLightfv(l, GL_POSITION, p);
            glLightf(l, GL_SPOT_CUTOFF, 180.0f);
            glLightf(l, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(l, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(l, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            float p[4] = {L.Position.x, L.Position.y, L.Position.z, 1.0f};
            glLightfv(l, GL_POSITION, p);
            bool none = L.Attenuation0 == 0 && L.Attenuation1 == 0 && L.Attenuation2 == 0;
            glLightf(l, GL_CONSTANT_ATTENUATION, none ? 1.0f : L.Attenuation0);
            glLightf(l, GL_LINEAR_ATTENUATION, L.Attenuation1);
            glLightf(l, GL_QUADRATIC_ATTENUATION, L.Attenuation2);
            if (L.Type == D3DLIGHT_SPOT) {
                float d[3] = {L.Direction.x, L.Direction.y, L.Direction.z};
                glLightfv(l, GL_SPOT_DIRECTION, d);
                glLightf(l, GL_SPOT_CUTOFF, std::fmin(90.0f, L.Phi * 0.5f * 57.29578f));
                glLightf(l, GL_SPOT_EXPONENT, std::fmin(128.0f, std::fmax(0.0f, L.Falloff)));
            } else {
                glLightf(l, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
}

void ApplyModel(Shadow& sh, const StateEntry& e) {
    if (sh.modelValid && std::memcmp(&sh.wv, &e.wv, sizeof e.wv) == 0) return;
    sh.modelValid = true;
    sh.wv = e.wv;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&e.wv.m[0][0]);
}

// Binds a texture object to unit 0 (`unit` -1), or an array texture to `unit`, with stage 0's
// filters and addressing (they belong to the object: sent whenever the binding changes).
void BindTextureObject(Shadow& sh, int unit, GLuint name, UINT levels, const DWORD* t) {
    Shadow::TexKey obj{name, levels, t[D3DTSS_MAGFILTER], t[D3DTSS_MINFILTER], t[D3DTSS_MIPFILTER],
                       t[D3DTSS_ADDRESSU], t[D3DTSS_ADDRESSV]};
    const bool array = unit >= 0;
    const GLenum target = array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    if (DiffersMem(array ? sh.arrayObj[unit] : sh.texObj, array ? sh.arrayObjValid[unit] : sh.texObjValid, obj)) {
        if (unit > 0) glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(target, name);
        bool mips = levels > 1 && t[D3DTSS_MIPFILTER] != D3DTEXF_NONE;
        bool minLinear = t[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
        GLint minf = minLinear ? GL_LINEAR : GL_NEAREST;
        if (mips) {
            bool mipLinear = t[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR;
            minf = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                             : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        }
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(levels ? levels - 1 : 0));
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minf);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, t[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(GlAddress(t[D3DTSS_ADDRESSU])));
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(GlAddress(t[D3DTSS_ADDRESSV])));
        if (unit > 0) glActiveTexture(GL_TEXTURE0);
    }
}

void ApplyTexture(Shadow& sh, const GlState& s) {
    const DWORD* t = s.tss;
    // A stage without a texture passes the diffuse colour on, as the renderer expects of
    // "select the first argument" with no texture bound. The binding and its parameters stay
    // as they were (a disabled unit reads nothing), so that textured and untextured draws
    // taking turns do not rebind the texture each time.
    if (!s.texName || t[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        if (Differs(sh.tex, 0)) glDisable(GL_TEXTURE_2D);
        return;
    }
    if (Differs(sh.tex, 1)) glEnable(GL_TEXTURE_2D);
    BindTextureObject(sh, -1, s.texName, s.texLevels, t);
    Shadow::CombinerKey comb{t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], t[D3DTSS_ALPHAOP],
                             t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], s.rs[D3DRS_TEXTUREFACTOR]};
    if (DiffersMem(sh.combiner, sh.combinerValid, comb)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        float factor[4];
        Colour4(comb.factor, factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        Combiner(comb.cop, comb.ca1, comb.ca2, false);
        DWORD aop = comb.aop;
        Combiner(aop == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : aop, aop == D3DTOP_DISABLE ? D3DTA_DIFFUSE : comb.aa1,
                 comb.aa2, true);
    }
}

// `sprite`: the sprite program runs the alpha test itself, and the group says whether its
// draws write depth (`spriteDepth`) and whether they are drawn untested (`depthOff`: every
// test would pass and no write is needed; see MarkDepthPassing).
void ApplyRaster(Shadow& sh, const GlState& st, bool sprite, bool spriteDepth, bool depthOff) {
    const DrawnStates& rs = st.rs;
    Cap(sh.normalize, GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
    bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    Cap(sh.blend, GL_BLEND, blend);
    if (blend) {
        GLenum src = GlBlend(rs[D3DRS_SRCBLEND]), dst = GlBlend(rs[D3DRS_DESTBLEND]);
        bool a = Differs(sh.blendSrc, src), b = Differs(sh.blendDst, dst);
        if (a || b) glBlendFunc(src, dst);
        DWORD op = rs[D3DRS_BLENDOP];
        GLenum eq = op == D3DBLENDOP_SUBTRACT      ? GL_FUNC_SUBTRACT
                    : op == D3DBLENDOP_REVSUBTRACT ? GL_FUNC_REVERSE_SUBTRACT
                                                   : GL_FUNC_ADD;
        if (Differs(sh.blendEq, eq)) glBlendEquation(eq);
    }
    bool alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0 && !sprite;
    Cap(sh.alphaTest, GL_ALPHA_TEST, alphaTest);
    if (alphaTest) {
        GLenum f = GlCmp(rs[D3DRS_ALPHAFUNC]);
        float ref = float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
        bool a = Differs(sh.alphaFunc, f), b = !(sh.alphaRef == ref);
        sh.alphaRef = ref;
        if (a || b) glAlphaFunc(f, ref);
    }
    bool depth = rs[D3DRS_ZENABLE] != 0 && !depthOff;
    Cap(sh.depthTest, GL_DEPTH_TEST, depth);
    if (depth) {
        GLenum f = GlCmp(rs[D3DRS_ZFUNC]);
        if (Differs(sh.depthFunc, f)) glDepthFunc(f);
    }
    bool mask = sprite ? spriteDepth : rs[D3DRS_ZWRITEENABLE] != 0;
    if (Differs(sh.depthMask, int(mask))) glDepthMask(mask ? GL_TRUE : GL_FALSE);
    // The picture keeps its orientation, so "clockwise" is clockwise in window coordinates too.
    bool cull = rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW;
    Cap(sh.cull, GL_CULL_FACE, cull);
    if (cull) {
        GLenum face = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_BACK : GL_FRONT;
        if (Differs(sh.cullFace, face)) {
            glFrontFace(GL_CCW);
            glCullFace(face);
        }
    }
    GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                  : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                            : GL_FILL;
    if (Differs(sh.fill, fill)) glPolygonMode(GL_FRONT_AND_BACK, fill);
    GLenum shade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
    if (Differs(sh.shade, shade)) glShadeModel(shade);
    Cap(sh.dither, GL_DITHER, rs[D3DRS_DITHERENABLE] != 0);
}

void ApplyFog(Shadow& sh, const StateEntry& e) {
    Cap(sh.fog, GL_FOG, e.fogOn);
    if (!e.fogOn) return;
    const DrawnStates& rs = e.s.rs;
    DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    Shadow::FogKey k{mode, rs[D3DRS_FOGSTART], rs[D3DRS_FOGEND], rs[D3DRS_FOGDENSITY], rs[D3DRS_FOGCOLOR]};
    if (!DiffersMem(sh.fogParams, sh.fogParamsValid, k)) return;
    glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogf(GL_FOG_START, BitsFloat(k.start));
    glFogf(GL_FOG_END, BitsFloat(k.end));
    glFogf(GL_FOG_DENSITY, BitsFloat(k.density));
    float c[4];
    Colour4(k.colour, c);
    glFogfv(GL_FOG_COLOR, c);
}

GLenum GlPrim(D3DPRIMITIVETYPE t) {
    switch (t) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// Vertex layout of a flexible format.
struct Layout {
    UINT pos = 0, nrm = 0, dif = 0, tex = 0;
    bool normal = false, diffuse = false, texCoords = false;
};
Layout LayoutOf(DWORD fvf) {
    Layout l;
    UINT off = 0;
    l.pos = off;
    if (fvf & D3DFVF_XYZ) off += 12;
    l.nrm = off;
    l.normal = (fvf & D3DFVF_NORMAL) != 0;
    if (l.normal) off += 12;
    l.dif = off;
    l.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    if (l.diffuse) off += 4;
    if (fvf & D3DFVF_SPECULAR) off += 4;
    l.tex = off;
    l.texCoords = ((fvf >> 8) & 0xF) != 0;
    return l;
}

// ---- the sprite path ----
// Unlit, unfogged draws blended "source alpha over" or "source alpha added", whose stage 0
// modulates the texture by the diffuse colour (once, twice or four times) or that have no
// texture, go through one program and one blend state (ONE, ONE_MINUS_SRC_ALPHA): the
// program premultiplies the colour by its alpha and gives an added draw alpha 0, so both
// blend as they asked; an untextured draw reads white for its texel. Such draws share one
// snapshot whatever their blend, texture or stage operation, so the renderer's translucent,
// additive and untextured sprites taking turns in depth order join into few groups. What
// differs rides in a per-vertex word (two shorts: colour scale 1, 2 or 4 plus 8 x the
// texture's array layer; added + 2 x textured + 4 x the array's unit; handed over as the
// second set of texture coordinates, so that the vertices go through fixed-function
// transformation exactly as every other draw's do) and the group's textures. A texture that
// is a layer of an array texture (d3d8texarray.cpp) is drawn from its array: a group binds up
// to kSpriteUnits arrays, of any sizes and formats, one to a unit, and its draws sample their
// array at their layer (the same texels, filtered the same, as the texture's own object), so
// textures taking turns do not split it. A texture of its own (no array) joins only a group of
// it or of none.
// The alpha test runs in the program on the alpha before it is cleared. Colours come out
// within one step of the fixed-function blend (premultiplying rounds once more).
// The program comes in variants that give the same colours: a group whose draws are all
// untextured samples no texture (on the software rasterizer the sample is most of a
// fragment's cost), and each alpha-test function is compiled in (none for "always").
constexpr DWORD kSpriteOp = 0x53505254u;  // stage-0 colour operation of a sprite snapshot
bool sSpritePath = true;  // chosen by compat::SetSpritePath (the fixed-function path is kept for comparison)

// Follows the version line ("#version 120"; for arrays "#version 400 compatibility", which
// indexes samplers by a value the same over a draw) and the variant's TEXTURED (0: none, 1: a
// texture, 2: array textures in UNITS units, with the white texel after them where there are
// several; one unit samples unit 0 without indexing, which the software rasterizer does
// faster), PASS (the alpha test's condition on f.a; not defined for "always") and FLATWORD
// (the word comes decoded from the vertex stage, kSpriteVertex).
const char* const kSpriteFragment = R"(
#if TEXTURED == 2 && UNITS > 1
uniform sampler2DArray uTex[UNITS + 1];  // the last: the white texel (kWhiteUnit)
#elif TEXTURED == 2
uniform sampler2DArray uTex[1];
#else
uniform sampler2D uTex;
#endif
uniform float uRef;
#ifdef FLATWORD
flat in vec4 vWord;  // layer, colour scale, textured (0, 1), alpha kept (1; an added draw 0)
flat in int vUnit;
#endif
void main() {
    vec4 c = gl_Color;
#ifdef FLATWORD
    float layer = vWord.x, scale = vWord.y;
    int unit = vUnit;
#else
    vec2 w = floor(gl_TexCoord[1].xy + 0.5);  // scale + 8 x layer; added + 2 x textured + 4 x unit
    float layer = floor(w.x * 0.125);
    float scale = w.x - 8.0 * layer;
    float unitf = floor(w.y * 0.25);
    float kind = w.y - 4.0 * unitf;  // added + 2 x textured
    int unit = int(unitf);
#endif
#if TEXTURED
#ifdef FLATWORD
    float textured = vWord.z;
#else
    float textured = step(1.5, kind);
#endif
#if TEXTURED == 2
#if UNITS > 1
    // The unit is the same for every fragment of a triangle.
    vec4 t = mix(vec4(1.0), texture(uTex[unit], vec3(gl_TexCoord[0].xy, layer)), textured);
#else
    vec4 t = mix(vec4(1.0), texture(uTex[0], vec3(gl_TexCoord[0].xy, layer)), textured);
#endif
#else
    vec4 t = mix(vec4(1.0), texture2D(uTex, gl_TexCoord[0].xy), textured);
#endif
#else
    float textured = 0.0;
    vec4 t = vec4(1.0);
#endif
    vec4 f = vec4(min(t.rgb * c.rgb * scale, vec3(1.0)), t.a * c.a);
#ifdef PASS
    if (!(PASS)) discard;
#endif
#ifdef FLATWORD
    gl_FragColor = vec4(f.rgb * f.a, f.a * vWord.w);
#else
    gl_FragColor = vec4(f.rgb * f.a, (kind - 2.0 * textured) > 0.5 ? 0.0 : f.a);  // added: alpha 0
#endif
}
)";
// The vertex stage of the sprite programs: the fixed-function transformation (ftransform gives
// the very positions the fixed-function path does), the colour and texture coordinates passed
// on, and the per-vertex word (the second set of texture coordinates, two shorts) decoded for
// the fragment stage, flat: the same over a draw.
const char* const kSpriteVertex = R"(
flat out vec4 vWord;
flat out int vUnit;
void main() {
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec2 w = gl_MultiTexCoord1.xy;  // scale + 8 x layer; added + 2 x textured + 4 x unit
    float layer = floor(w.x * 0.125);
    float unit = floor(w.y * 0.25);
    float kind = w.y - 4.0 * unit;
    float textured = step(1.5, kind);
    vWord = vec4(layer, w.x - 8.0 * layer, textured, 1.0 - (kind - 2.0 * textured));
    vUnit = int(unit);
}
)";
// The sprite program for a group: untextured (0), of a texture (1), of an array texture (2)
// or of several (3), and its alpha-test function (GL_NEVER + 0..7).
int SpriteProgramIndex(int textured, GLenum func) { return textured * 8 + int(func - GL_NEVER); }

GLuint CompileShader(GLenum kind, const char* const* text, GLsizei parts) {
    GLuint sh = glCreateShader(kind);
    glShaderSource(sh, parts, text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// Deletes the sprite programs of one kind (see SpriteProgramIndex), or of every kind (-1).
void SpriteProgramsRelease(CompatDrawState* s, int textured) {
    for (int i = 0; i < kSpritePrograms; ++i) {
        if (textured >= 0 && i / 8 != textured) continue;
        if (s->spritePrograms[i]) glDeleteProgram(s->spritePrograms[i]);
        s->spritePrograms[i] = 0;
    }
    if (textured < 0 && s->white) {
        glDeleteTextures(1, &s->white);
        s->white = 0;
        s->sh.whiteBound = false;
    }
}

// Links a sprite program of the fragment stage with the variant's defines: with the vertex
// stage `vertex` (the word decoded once a vertex, handed on flat), or with none (fixed-function
// vertices, the word decoded in every fragment) under the version line `version`. 0 where the
// driver refuses either stage or the link.
GLuint SpriteProgramLink(const char* vertex, const char* textured, const char* pass, const char* version = nullptr) {
    static const char* const kFlatVersion = "#version 400 compatibility\n#define FLATWORD\n";
    const char* const text[4] = {vertex ? kFlatVersion : version, textured, pass, kSpriteFragment};
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, text, 4);
    if (!fs) return 0;
    GLuint vs = 0;
    if (vertex) {
        const char* const vtext[2] = {kFlatVersion, vertex};
        vs = CompileShader(GL_VERTEX_SHADER, vtext, 2);
        if (!vs) {
            glDeleteShader(fs);
            return 0;
        }
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, fs);
    if (vs) glAttachShader(p, vs);
    glLinkProgram(p);
    glDeleteShader(fs);
    if (vs) glDeleteShader(vs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Builds one sprite program (see SpriteProgramIndex) of alpha-test function GL_NEVER + `k`;
// false (none kept) where the driver refuses it.
bool SpriteProgramBuild(CompatDrawState* s, int textured, int k) {
    // GL_NEVER + 0..7: never, less, equal, less or equal, greater, not equal, greater or
    // equal, always.
    static const char* const kPass[8] = {"#define PASS false\n",         "#define PASS (f.a < uRef)\n",
                                         "#define PASS (f.a == uRef)\n", "#define PASS (f.a <= uRef)\n",
                                         "#define PASS (f.a > uRef)\n",  "#define PASS (f.a != uRef)\n",
                                         "#define PASS (f.a >= uRef)\n", ""};
    static const char* const kTextured[4] = {"#define TEXTURED 0\n", "#define TEXTURED 1\n",
                                             "#define TEXTURED 2\n#define UNITS 1\n",
                                             "#define TEXTURED 2\n#define UNITS 4\n"};
    static_assert(kSpriteUnits == 4, "UNITS above");
    static const char* const kVersion[4] = {"#version 120\n", "#version 120\n", "#version 400 compatibility\n",
                                            "#version 400 compatibility\n"};
    static const GLint kUnits[kSpriteUnits + 1] = {0, 1, 2, 3, kWhiteUnit};
    GLuint p = SpriteProgramLink(kSpriteVertex, kTextured[textured], kPass[k]);
    if (!p) p = SpriteProgramLink(nullptr, kTextured[textured], kPass[k], kVersion[textured]);
    if (!p) return false;
    const int i = SpriteProgramIndex(textured, GLenum(GL_NEVER + k));
    s->spritePrograms[i] = p;
    s->spriteRefAt[i] = glGetUniformLocation(p, "uRef");
    s->spriteRef[i] = NAN;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(p);
    glUniform1iv(glGetUniformLocation(p, "uTex"), textured == 3 ? kSpriteUnits + 1 : 1, kUnits);
    glUseProgram(GLuint(current));
    return true;
}

// The alpha-test function a sprite program runs for render states `rs`.
GLenum SpriteAlphaFunc(const DrawnStates& rs) {
    return rs[D3DRS_ALPHATESTENABLE] ? GlCmp(rs[D3DRS_ALPHAFUNC]) : GL_ALWAYS;
}

// Whether the sprite program of kind `textured` (0: untextured, 1: of a texture, 2: of an
// array texture, 3: of several; see SpriteProgramIndex) and alpha-test function `func` is
// built, building it now if it has not been tried.
bool SpriteProgramReady(CompatDrawState* s, int textured, GLenum func) {
    int& ready = s->spriteReady[textured][func - GL_NEVER];
    if (ready < 0) {
        ready = SpriteProgramBuild(s, textured, int(func - GL_NEVER)) ? 1 : 0;
        if (ready && textured == 2) {
            // The program of several arrays indexes its samplers by a value the same over
            // each triangle. The software rasterizer shades one triangle's fragments at a
            // time, so there the index is the same over every invocation, as indexing
            // samplers asks; a driver that may shade fragments of several triangles together
            // gets one array a group.
            const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            sSpriteUnits = renderer && std::strstr(renderer, "llvmpipe") ? kSpriteUnits : 1;
        }
    }
    return ready == 1;
}

// Whether the programs a sprite draw of the snapshot `g` needs are built (a group's
// untextured start and the draw's own kind, of its alpha-test function). The untextured one,
// the one of the textures the device makes and the one of several arrays are built together
// at the first sprite of a function. A layer of an array texture whose programs the driver
// refuses is sampled through the texture's own object instead: the same texels.
bool SpriteProgramsFor(CompatDrawState* s, const GlState& g) {
    const GLenum f = SpriteAlphaFunc(g.rs);
    if (!SpriteProgramReady(s, 0, f)) return false;
    SpriteProgramReady(s, CompatTextureArraysOn() ? 2 : 1, f);
    if (CompatTextureArraysOn() && sSpriteUnits > 1) SpriteProgramReady(s, 3, f);
    if (s->currentLayered && !SpriteProgramReady(s, 2, f)) {
        s->currentTex = g.texName;
        s->currentLayered = false;
        s->currentWord = (s->currentWord & 0xFFFF0000u) | (s->currentWord & 7u);
    }
    return !s->currentTex || SpriteProgramReady(s, s->currentLayered ? 2 : 1, f);
}

bool TexArg(DWORD a) { return a == D3DTA_TEXTURE; }
bool DiffuseArg(DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; }  // stage 0: current is diffuse
bool ModulatesTexture(DWORD a1, DWORD a2) { return (TexArg(a1) && DiffuseArg(a2)) || (DiffuseArg(a1) && TexArg(a2)); }
bool FogOn(const DrawnStates& rs) {
    return rs[D3DRS_FOGENABLE] && (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE || rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE);
}

// Whether a draw of the snapshot `g` goes on the sprite path; if so, `key` is the sprite
// snapshot it shares, and `tex`, `levels` and `word` what the draw adds to it.
bool SpriteOf(const GlState& g, GlState* key, GLuint* tex, UINT* levels, bool* layered, uint32_t* word,
              bool* zwrite) {
    const DrawnStates& rs = g.rs;
    if (rs[D3DRS_LIGHTING] || FogOn(rs) || !rs[D3DRS_ALPHABLENDENABLE] || rs[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA ||
        rs[D3DRS_BLENDOP] == D3DBLENDOP_SUBTRACT || rs[D3DRS_BLENDOP] == D3DBLENDOP_REVSUBTRACT)
        return false;
    const DWORD dst = rs[D3DRS_DESTBLEND];
    if (dst != D3DBLEND_INVSRCALPHA && dst != D3DBLEND_ONE) return false;
    const DWORD* t = g.tss;
    const bool textured = g.texName && t[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    uint32_t scale = 1;
    if (textured) {
        const DWORD op = t[D3DTSS_COLOROP];
        scale = op == D3DTOP_MODULATE ? 1 : op == D3DTOP_MODULATE2X ? 2 : op == D3DTOP_MODULATE4X ? 4 : 0;
        if (!scale || !ModulatesTexture(t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]) ||
            t[D3DTSS_ALPHAOP] != D3DTOP_MODULATE || !ModulatesTexture(t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]))
            return false;
    }
    *layered = textured && g.texArray;
    *tex = !textured ? 0 : *layered ? g.texArray : g.texName;
    *levels = textured ? g.texLevels : 0;
    const uint32_t layer = *layered ? g.texLayer : 0;
    *word = (scale + 8 * layer) | (uint32_t(dst == D3DBLEND_ONE) + 2 * uint32_t(textured)) << 16;
    *zwrite = rs[D3DRS_ZWRITEENABLE] != 0;
    *key = g;
    DrawnStates& k = key->rs;
    SetDrawn(k, D3DRS_ZWRITEENABLE, 0);
    SetDrawn(k, D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetDrawn(k, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetDrawn(k, D3DRS_BLENDOP, D3DBLENDOP_ADD);
    SetDrawn(k, D3DRS_TEXTUREFACTOR, 0);
    for (DWORD f : {D3DRS_FOGENABLE, D3DRS_FOGTABLEMODE, D3DRS_FOGVERTEXMODE, D3DRS_FOGSTART, D3DRS_FOGEND,
                    D3DRS_FOGDENSITY, D3DRS_FOGCOLOR, D3DRS_RANGEFOGENABLE})
        SetDrawn(k, f, 0);
    key->tss[D3DTSS_COLOROP] = kSpriteOp;
    for (DWORD a : {D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
        key->tss[a] = 0;
    key->texName = 0;
    key->texLevels = 0;
    key->texArray = 0;
    key->texLayer = 0;
    return true;
}
bool IsSprite(const GlState& g) { return g.tss[D3DTSS_COLOROP] == kSpriteOp; }

uint64_t Hash(const GlState& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    uint64_t h = 1469598103934665603ull;
    const size_t n = Extent(s);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

// The snapshot of the state in force, shared with an equal one taken since the last flush.
// `sprite`: the sprite snapshot where the state has one (its draw's texture, word and depth
// write in s->current*).
uint32_t Snapshot(CompatDrawState* s, const CompatDeviceState* ds, bool sprite) {
    GlState g;
    std::memset(&g, 0, sizeof g);
    for (size_t i = 0; i < kDrawnCount; ++i) g.rs.v[i] = s->rs[kDrawnStates[i]];
    std::memcpy(g.tss, s->tss[0], sizeof g.tss);
    g.world = s->world;
    g.view = s->view;
    g.proj = s->proj;
    if (s->rs[D3DRS_LIGHTING]) {
        g.material = s->material;
        std::memcpy(g.lights, s->lights, sizeof g.lights);
        std::memcpy(g.lightOn, s->lightOn, sizeof g.lightOn);
    }
    g.vp = s->viewportSet ? s->viewport : D3DVIEWPORT8{0, 0, ds->width, ds->height, 0.0f, 1.0f};
    if (s->tex[0]) {
        g.texName = s->tex[0]->glName_;
        g.texLevels = s->tex[0]->levels_;
        g.texArray = s->tex[0]->glArray_;
        g.texLayer = s->tex[0]->glLayer_;
    }
    g.fvf = s->fvf;
    g.backHeight = ds->height;
    GlState key;
    std::memset(&key, 0, sizeof key);
    if (!sprite) {
    } else if (sSpritePath &&
               SpriteOf(g, &key, &s->currentTex, &s->currentTexLevels, &s->currentLayered, &s->currentWord,
                        &s->currentZWrite) &&
               SpriteProgramsFor(s, g)) {
        std::memcpy(&g, &key, sizeof g);
    } else {
        s->currentTex = s->currentTexLevels = s->currentWord = 0;
        s->currentZWrite = s->currentLayered = false;
    }
    const size_t extent = Extent(g);
    auto use = [s](int at, uint32_t id) {
        if (at == s->recentCount && s->recentCount < CompatDrawState::kRecent) ++s->recentCount;
        if (at >= s->recentCount) at = s->recentCount - 1;
        for (int i = at; i > 0; --i) s->recent[i] = s->recent[i - 1];
        s->recent[0] = id;
        return id;
    };
    for (int i = 0; i < s->recentCount; ++i)
        if (std::memcmp(&s->states[s->recent[i]].s, &g, extent) == 0) return use(i, s->recent[i]);
    uint64_t h = Hash(g);
    auto range = s->byHash.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
        if (std::memcmp(&s->states[it->second].s, &g, extent) == 0) return use(s->recentCount, it->second);

    StateEntry e;
    std::memset(&e, 0, sizeof e);
    std::memcpy(&e.s, &g, sizeof g);
    D3DMATRIX fix = kIdentity;
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    fix.m[3][0] = g.vp.Width ? 1.0f / float(g.vp.Width) : 0.0f;
    // Half a pixel down puts pixel centres on whole coordinates; 1/256 pixel back up turns
    // OpenGL's lower-left tie rule into Direct3D's top-left one (a pixel whose centre lies on
    // a top edge is drawn, one on a bottom edge is not).
    fix.m[3][1] = g.vp.Height ? -(1.0f - 1.0f / 128.0f) / float(g.vp.Height) : 0.0f;
    e.proj = Mul(g.proj, fix);
    e.wv = Mul(g.world, g.view);
    e.mvp = Mul(e.wv, e.proj);
    const DrawnStates& rs = g.rs;
    e.fogOn = FogOn(rs);
    e.rangeFog = rs[D3DRS_RANGEFOGENABLE] && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE;
    s->states.push_back(e);
    uint32_t id = uint32_t(s->states.size() - 1);
    s->byHash.emplace(h, id);
    return use(s->recentCount, id);
}

// Window-space bounds of a draw's vertices with a margin of two pixels, and the range of
// their window depth; the whole plane and depths 0 to infinity when a vertex lies at or
// behind the eye or a coordinate is not finite.
void Bounds(const StateEntry& e, const uint8_t* data, UINT n, UINT stride, UINT posOff, float box[4], float* zmin,
            float* zmax) {
    const D3DMATRIX& m = e.mvp;
    const D3DVIEWPORT8& vp = e.s.vp;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    bool whole = false;
    for (UINT i = 0; i < n && !whole; ++i) {
        float p[3];
        std::memcpy(p, data + size_t(i) * stride + posOff, 12);
        float c[4];
        for (int j = 0; j < 4; ++j) c[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
        if (!(c[3] > 1e-6f)) {
            whole = true;
            break;
        }
        float x = c[0] / c[3], y = c[1] / c[3], z = c[2] / c[3];
        // A NaN fails every comparison and leaves the bounds as they were.
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
        if (!(z == z)) whole = true;
        z0 = z < z0 ? z : z0;
        z1 = z > z1 ? z : z1;
    }
    if (whole || !(x0 <= x1 && y0 <= y1 && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) &&
                   std::isfinite(y1) && std::isfinite(z0) && std::isfinite(z1))) {
        box[0] = box[1] = -INFINITY;
        box[2] = box[3] = INFINITY;
        *zmin = 0.0f;
        *zmax = INFINITY;
        return;
    }
    // Clip-space depth -1..1 to the viewport's depth range, as the rasterizer maps it.
    const float dz = 0.5f * (vp.MaxZ - vp.MinZ);
    *zmin = vp.MinZ + (z0 + 1.0f) * dz;
    *zmax = vp.MinZ + (z1 + 1.0f) * dz;
    if (*zmin > *zmax) std::swap(*zmin, *zmax);
    float hw = 0.5f * float(vp.Width), hh = 0.5f * float(vp.Height);
    float ox = float(vp.X), oy = float(e.s.backHeight) - float(vp.Y + vp.Height);
    box[0] = ox + (x0 + 1.0f) * hw - 2.0f;
    box[2] = ox + (x1 + 1.0f) * hw + 2.0f;
    box[1] = oy + (y0 + 1.0f) * hh - 2.0f;
    box[3] = oy + (y1 + 1.0f) * hh + 2.0f;
}

bool Meet(const float* a, const float* b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

// Whether the queued draw `q` (its bounds taken) draws as one at a single depth would: each
// fragment lies exactly at the window depth of one of its vertices, so that depth tests
// against it can be decided by comparing vertex depths without allowing for rounding, and no
// part of it lies behind a part drawn before it, so that its own depth writes decide none of
// its own tests. It lies at one depth, or it is a filled triangle strip or list each of whose
// triangles does, at the depth of the one before it or nearer (the renderer joins sprites of
// several depths, back to front, into one strip with triangles of no area between them, which
// draw nothing; such a triangle has two vertices at one position). Depths are compared as
// Bounds computes them (clip-space depth over w).
bool Flat(const StateEntry& e, const Queued& q, const uint8_t* data, UINT posOff) {
    if (!(q.zmax < INFINITY)) return false;
    if (q.zmin == q.zmax) return true;
    const bool list = q.mode == GL_TRIANGLES;
    if ((!list && q.mode != GL_TRIANGLE_STRIP) || e.s.rs[D3DRS_FILLMODE] != D3DFILL_SOLID || q.count < 3) return false;
    const D3DMATRIX& m = e.mvp;
    struct V {
        uint32_t bits[3];
        float z;
    };
    auto at = [&](UINT i) {
        V v;
        float p[3];
        std::memcpy(p, data + size_t(i) * q.stride + posOff, 12);
        std::memcpy(v.bits, p, 12);
        const float cz = p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2];
        const float cw = p[0] * m.m[0][3] + p[1] * m.m[1][3] + p[2] * m.m[2][3] + m.m[3][3];
        v.z = cz / cw;
        return v;
    };
    auto same = [](const V& a, const V& b) { return std::memcmp(a.bits, b.bits, 12) == 0; };
    // Triangle (a, b, c) ends at vertex i; a strip's next one shares b and c, so each vertex is
    // transformed once.
    float before = INFINITY;
    V a = at(0), b = at(1);
    for (UINT i = 2; i < q.count; i += list ? 3 : 1) {
        const V c = at(i);
        if (!same(a, b) && !same(b, c) && !same(a, c)) {
            if (!(a.z == b.z && b.z == c.z && a.z <= before)) return false;
            before = a.z;
        }
        if (!list) {
            a = b;
            b = c;
        } else if (i + 3 < q.count) {
            a = at(i + 1);
            b = at(i + 2);
        }
    }
    return true;
}

// The rectangle of cells [x0, x1] x [y0, y1] of the back buffer (width x height) that a
// window-space box touches; false for a box wholly outside it, where nothing is drawn.
bool CellRectOf(const float box[4], UINT width, UINT height, CellRect* r) {
    float cw = float((width + kCellsX - 1) / kCellsX), ch = float((height + kCellsY - 1) / kCellsY);
    if (!(cw > 0 && ch > 0)) return false;
    auto clampTo = [](float v, int hi) { return v < 0.0f ? 0 : v >= float(hi) ? hi - 1 : int(v); };
    if (box[2] < 0.0f || box[3] < 0.0f || box[0] >= cw * kCellsX || box[1] >= ch * kCellsY) return false;
    *r = {clampTo(box[0] / cw, kCellsX), clampTo(box[1] / ch, kCellsY), clampTo(box[2] / cw, kCellsX),
          clampTo(box[3] / ch, kCellsY)};
    return true;
}
// The same cells as a mask.
Cells CellsOf(const float box[4], UINT width, UINT height) {
    Cells m{};
    CellRect r;
    if (!CellRectOf(box, width, height, &r)) return m;
    // A row of cells is 32 bits, half a word: each row's run goes in with one mask.
    static_assert(kCellsX == 32 && kCellWords * 64 == kCellsX * kCellsY);
    const uint64_t run = ((uint64_t(2) << (r.x1 - r.x0)) - 1) << r.x0;
    for (int y = r.y0; y <= r.y1; ++y) m.w[y >> 1] |= run << ((y & 1) * 32);
    return m;
}
bool MeetCells(const uint64_t* a, const Cells& b) {
    for (int i = 0; i < kCellWords; ++i)
        if (a[i] & b.w[i]) return true;
    return false;
}

// Groups a new draw looks back over for one to join.
constexpr int kLookBack = 16;
constexpr size_t kMaxStaging = size_t(8) << 20;
constexpr size_t kMaxDraws = 16384;
// Each buffer holds a few busy frames (a stage frame takes some 600 KB, the heaviest test
// scene 1 MB).
constexpr size_t kStreamMin = size_t(2) << 20;
// How long a flush waits for a streaming buffer's earlier draws before it gives up on the
// store and has the driver make a fresh one.
constexpr GLuint64 kStreamWaitNs = 1000000000ull;

// Binds the streaming buffer that takes the next `size` bytes and returns where they go in it
// (the caller moves `streamHead` past them). The buffer in use takes them behind what it holds
// if they fit; else it is fenced and the next one taken, first waiting until the rasterizer is
// done with what was drawn from it, so that it can be written unsynchronized from the start.
size_t StreamTake(CompatDrawState* s, size_t size) {
    CompatDrawState::Stream* b = &s->streams[s->stream];
    if (b->vbo && s->streamHead + size <= b->size) {
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        return s->streamHead;
    }
    if (s->streamHead) {
        b->drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        b->fenced = true;
        s->stream = (s->stream + 1) % CompatDrawState::kStreams;
        b = &s->streams[s->stream];
        s->streamHead = 0;
    }
    if (!b->vbo) glGenBuffers(1, &b->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
    bool idle = true;
    if (b->fenced) {
        idle = false;
        if (b->drawn) {
            const GLenum r = glClientWaitSync(b->drawn, GL_SYNC_FLUSH_COMMANDS_BIT, kStreamWaitNs);
            idle = r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
            glDeleteSync(b->drawn);
            b->drawn = nullptr;
        }
        b->fenced = false;
    }
    // A store still read (the wait gave up) is left to the driver and a new one taken.
    if (!idle || b->size < size) {
        size_t want = b->size ? b->size : kStreamMin;
        while (want < size) want *= 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(want), nullptr, GL_STREAM_DRAW);
        b->size = want;
    }
    return 0;
}

// The unit of a group (with a texture) that has or can take the draw's texture; -1: none. A
// group of array textures takes up to sSpriteUnits of them (a second one where the program of
// several is built for the group's alpha test), one of a texture only it.
int UnitIn(CompatDrawState* s, const Group& G, const Queued& d) {
    if (!G.layered || !d.layered) return G.tex == d.tex && G.texLevels == d.texLevels ? 0 : -1;
    for (int u = 0; u < G.unitCount; ++u)
        if (G.units[u] == d.tex) return u;
    if (G.unitCount >= sSpriteUnits) return -1;
    if (G.unitCount == 1) {
        if (!SpriteProgramReady(s, 3, SpriteAlphaFunc(s->states[G.state].s.rs))) return -1;
    }
    return G.unitCount;
}
// Gives a group the draw's texture (at `unit`, from UnitIn, where it has textures already).
void TakeTexture(Group& G, Queued& d, int unit) {
    d.unit = 0;
    if (!d.tex) {
        G.untextured = true;
        return;
    }
    if (!G.tex) {
        G.tex = d.tex;
        G.texLevels = d.texLevels;
        G.layered = d.layered;
        G.unitCount = 0;
        unit = 0;
    }
    if (G.layered && unit == G.unitCount) {
        G.units[unit] = d.tex;
        G.unitLevels[unit] = d.texLevels;
        ++G.unitCount;
    }
    d.unit = uint8_t(unit);
}

// Puts the queued draw `q` (already in the queue) into a group.
void Place(CompatDrawState* s, int q, const float box[4], const Cells& cells) {
    Queued& d = s->queue[size_t(q)];
    if (sMerge) {
        int seen = 0;
        for (int g = int(s->groups.size()) - 1; g >= 0 && seen < kLookBack; --g, ++seen) {
            Group& G = s->groups[size_t(g)];
            const int unit = !d.tex || !G.tex ? 0 : UnitIn(s, G, d);
            const bool depthFits = d.depthFree || G.zwrite < 0 || G.zwrite == int(d.zwrite);
            if (G.state == d.state && G.mode == d.mode && G.stride == d.stride && unit >= 0 && depthFits) {
                TakeTexture(G, d, unit);
                G.depthOff = G.depthOff && d.depthFree && d.depthPass;
                if (!d.depthFree) G.zwrite = int(d.zwrite);
                s->queue[size_t(G.tail)].next = q;
                G.tail = q;
                G.vertices += d.count;
                ++G.draws;
                for (int i = 0; i < 2; ++i) {
                    if (box[i] < G.box[i]) G.box[i] = box[i];
                    if (box[i + 2] > G.box[i + 2]) G.box[i + 2] = box[i + 2];
                }
                for (int i = 0; i < kCellWords; ++i) G.cells[i] |= cells.w[i];
                return;
            }
            if (Meet(G.box, box) && MeetCells(G.cells, cells)) break;
        }
    }
    Group G{};
    G.state = d.state;
    G.mode = d.mode;
    G.stride = d.stride;
    TakeTexture(G, d, 0);
    G.zwrite = d.depthFree ? -1 : int(d.zwrite);
    G.depthOff = d.depthFree && d.depthPass;
    std::memcpy(G.box, box, sizeof G.box);
    std::memcpy(G.cells, cells.w, sizeof G.cells);
    G.head = G.tail = q;
    G.vertices = d.count;
    G.draws = 1;
    s->groups.push_back(G);
}

// Marks the sprite draws whose depth writes change no pixel. Such a draw lies at one window
// depth z (every vertex), is tested "less or equal" (or not tested at all), and the only
// depth-tested draws after it in the frame over its pixels are tested "less or equal" at z or
// nearer. Where its fragment passes, the depth there is z or farther already, so every later
// fragment over it passes with or without its write and leaves what it would have left: the
// picture is the same either way, only the depth buffer at the end of the frame differs. Such
// a draw joins groups of either depth write. Called only at the flush that ends a frame (the
// queue then holds the frame's rest) after a depth clear (the next frame is taken to begin
// with one too). Later draws are gathered on the grid of cells, a cell keeping the farthest
// depth drawn over it.
constexpr float kDepthSlack = 1.0f / 65536.0f;  // beyond the rasterizer's rounding of depth
void MarkDepthFree(CompatDrawState* s, UINT width, UINT height) {
    // Depths here are never NaN (Bounds gives 0 to infinity for draws it cannot place), so
    // plain comparisons take the larger.
    float later[kCellsY][kCellsX];
    std::fill_n(&later[0][0], kCellsX * kCellsY, -INFINITY);
    for (size_t i = s->queue.size(); i-- > 0;) {
        Queued& d = s->queue[i];
        const GlState& st = s->states[d.state].s;
        const bool tested = st.rs[D3DRS_ZENABLE] != 0;
        const DWORD func = st.rs[D3DRS_ZFUNC];
        CellRect r;
        const bool inside = CellRectOf(d.box, width, height, &r);
        if (IsSprite(st)) {
            // Four running maxima, so that a wide draw's cells are not one chain of comparisons.
            float m[4] = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
            for (int y = r.y0; inside && y <= r.y1; ++y) {
                const float* row = later[y];
                int x = r.x0;
                for (; x + 3 <= r.x1; x += 4)
                    for (int k = 0; k < 4; ++k) m[k] = row[x + k] > m[k] ? row[x + k] : m[k];
                for (; x <= r.x1; ++x) m[0] = row[x] > m[0] ? row[x] : m[0];
            }
            const float farthest = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
            d.depthFree = !tested || (func == D3DCMP_LESSEQUAL && d.flat &&
                                      (farthest == d.zmin || farthest <= d.zmin - kDepthSlack));
        }
        if (inside && tested && func != D3DCMP_ALWAYS) {
            const float z = func == D3DCMP_LESSEQUAL ? d.zmax : INFINITY;
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) later[y][x] = z > later[y][x] ? z : later[y][x];
        }
    }
}

// Marks the sprite draws whose depth test passes at every pixel they cover. Called with
// MarkDepthFree where the queue's draws are the first since a depth clear: each cell of the
// grid keeps the nearest depth any earlier draw may have written over it (the clear's depth
// to begin with), a draw that is not flat one step of the rasterizer's rounding nearer. A
// draw tested "less or equal" passes where it lies at that depth or farther nowhere: flat
// at or nearer than it, or (not flat) nearer by a step; "less", nearer by a step; "always"
// always. A draw that also writes no depth that matters (depth-free) then needs no depth
// test: its group, when all its draws are such, is drawn without one, which on the software
// rasterizer spares a depth read and write a fragment. The picture stays the same; only the
// depth buffer at the end of the frame differs, as with MarkDepthFree.
void MarkDepthPassing(CompatDrawState* s, UINT width, UINT height) {
    // The grid is brought up to date only when a draw is not settled by the nearest depth
    // written anywhere so far: in a frame drawn back to front, never. Until then the writes
    // wait in a list.
    float nearest[kCellsY][kCellsX];
    std::fill_n(&nearest[0][0], kCellsX * kCellsY, s->clearZ);
    float anywhere = s->clearZ;
    std::vector<DepthWrite>& waiting = s->depthWrites;
    waiting.clear();
    for (Queued& d : s->queue) {
        const GlState& st = s->states[d.state].s;
        const bool tested = st.rs[D3DRS_ZENABLE] != 0;
        const DWORD func = st.rs[D3DRS_ZFUNC];
        const bool flat = d.flat;
        CellRect r;
        const bool inside = CellRectOf(d.box, width, height, &r);
        const bool sprite = IsSprite(st);
        auto passes = [&](float m) {
            return func == D3DCMP_ALWAYS ||
                   (func == D3DCMP_LESSEQUAL && (flat ? d.zmax <= m : d.zmax <= m - kDepthSlack)) ||
                   (func == D3DCMP_LESS && d.zmax <= m - kDepthSlack);
        };
        if (sprite && !tested) {
            d.depthPass = true;
        } else if (sprite && inside) {
            d.depthPass = passes(anywhere);
            if (!d.depthPass) {
                for (const DepthWrite& w : waiting)
                    for (int y = w.r.y0; y <= w.r.y1; ++y)
                        for (int x = w.r.x0; x <= w.r.x1; ++x)
                            nearest[y][x] = w.z < nearest[y][x] ? w.z : nearest[y][x];
                waiting.clear();
                float m = INFINITY;
                for (int y = r.y0; y <= r.y1; ++y)
                    for (int x = r.x0; x <= r.x1; ++x) m = nearest[y][x] < m ? nearest[y][x] : m;
                d.depthPass = passes(m);
            }
        }
        // What may write depth: a sprite that asked to, or that is depth-free (it may join a
        // group that writes); any other draw as its state says.
        const bool writes = tested && (sprite ? d.zwrite || d.depthFree : st.rs[D3DRS_ZWRITEENABLE] != 0);
        if (writes && inside) {
            const float z = flat ? d.zmin : d.zmin - kDepthSlack;
            waiting.push_back({r, z});
            anywhere = z < anywhere ? z : anywhere;
        }
    }
}

// Binds the white texel at kWhiteUnit, making it first.
void BindWhite(Shadow& sh, CompatDrawState* s) {
    if (sh.whiteBound) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + kWhiteUnit));
    if (!s->white) {
        glGenTextures(1, &s->white);
        glBindTexture(GL_TEXTURE_2D_ARRAY, s->white);
        static const uint8_t kTexel[4] = {255, 255, 255, 255};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexel);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        glBindTexture(GL_TEXTURE_2D_ARRAY, s->white);
    }
    glActiveTexture(GL_TEXTURE0);
    sh.whiteBound = true;
}

// Whether a sprite group is drawn with the program of several arrays and its untextured draws
// read the white texel: a group of array textures that has untextured draws, where that
// program is built. Its textured fragments sample as in the program of one array; its
// untextured ones read one texel, nearest, where they sampled the group's first array
// (filtered, and thrown away): on the software rasterizer, a large part of what a fragment
// costs.
bool WhiteFor(const CompatDrawState* s, const Group& G) {
    return G.layered && G.untextured && sSpriteUnits > 1 &&
           s->spriteReady[3][SpriteAlphaFunc(s->states[G.state].s.rs) - GL_NEVER] == 1;
}

// The group's sprite program with the alpha test's reference, and the group's texture.
void ApplySprite(Shadow& sh, CompatDrawState* s, const GlState& st, const Group& G) {
    const DrawnStates& rs = st.rs;
    const GLenum f = SpriteAlphaFunc(rs);
    const int i = SpriteProgramIndex(!G.tex ? 0 : !G.layered ? 1 : G.unitCount > 1 || G.white ? 3 : 2, f);
    if (Differs(sh.program, 1 + i)) glUseProgram(s->spritePrograms[i]);
    if (G.white) BindWhite(sh, s);
    if (G.layered)
        for (int u = 0; u < G.unitCount; ++u) BindTextureObject(sh, u, G.units[u], G.unitLevels[u], st.tss);
    else if (G.tex)
        BindTextureObject(sh, -1, G.tex, G.texLevels, st.tss);
    const float ref = float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    if (!(s->spriteRef[i] == ref)) {
        s->spriteRef[i] = ref;
        glUniform1f(s->spriteRefAt[i], ref);
    }
}

// Draws the queue. `frameEnd`: nothing more is drawn in this frame.
void Flush(IDirect3DDevice8* dev, CompatDrawState* s, bool frameEnd = false) {
    if (sPending == dev) sPending = nullptr;
    s->dirty = true;
    const bool depthFree = frameEnd && s->depthCleared && sMerge;
    if (frameEnd) s->depthCleared = false;
    CompatDeviceState* ds = dev->state_;
    if (s->queue.empty() || !ds || !ds->gl) {
        s->queue.clear();
        s->groups.clear();
        s->staging.clear();
        s->fogStaging.clear();
        s->states.clear();
        s->byHash.clear();
        s->recentCount = 0;
        return;
    }
    if (frameEnd && sCaptureNext) {
        sCaptureNext = false;
        delete sCaptured;
        sCaptured = new CapturedFrame{dev, s->states, s->queue, s->staging, s->fogStaging};
    }
    const bool fresh = s->depthFresh;
    s->depthFresh = false;
    if (depthFree) MarkDepthFree(s, ds->width, ds->height);
    if (depthFree && fresh) MarkDepthPassing(s, ds->width, ds->height);
    s->groups.clear();
    for (size_t i = 0; i < s->queue.size(); ++i)
        Place(s, int(i), s->queue[i].box, CellsOf(s->queue[i].box, ds->width, ds->height));
    // Vertex regions, one per (format, stride): the groups' vertices back to back.
    std::vector<Region> regions;
    for (Group& G : s->groups) {
        const StateEntry& e = s->states[G.state];
        size_t r = 0;
        while (r < regions.size() && !(regions[r].fvf == e.s.fvf && regions[r].stride == G.stride)) ++r;
        if (r == regions.size()) {
            Region R;
            R.fvf = e.s.fvf;
            R.stride = G.stride;
            regions.push_back(R);
        }
        G.region = r;
        G.first = regions[r].vertices;
        G.white = IsSprite(e.s) && WhiteFor(s, G);
        regions[r].vertices += G.vertices;
        regions[r].fog |= e.fogOn;
        regions[r].sprite |= IsSprite(e.s);
    }
    auto align = [](size_t v) { return (v + 63) & ~size_t(63); };
    size_t size = 0;
    for (Region& R : regions) {
        R.base = align(size);
        size = R.base + R.vertices * R.stride;
        if (R.fog) {
            R.fogBase = align(size);
            size = R.fogBase + R.vertices * 4;
        }
        if (R.sprite) {
            R.spriteBase = align(size);
            size = R.spriteBase + R.vertices * 4;
        }
    }
    // Filled triangle strips go out as one indexed triangle list, each triangle with the
    // vertices in the order the driver splits a strip into (first-vertex convention: odd
    // triangles as i, i + 2, i + 1), so it rasterizes exactly as the strips would; a
    // triangle with two vertices at one position covers no pixel and is left out (the
    // renderer joins its strips with such triangles).
    for (Group& G : s->groups) {
        G.indices = G.drawn = G.indexAt = 0;
        if (G.mode != GL_TRIANGLE_STRIP || s->states[G.state].s.rs[D3DRS_FILLMODE] != D3DFILL_SOLID) continue;
        for (int q = G.head; q >= 0; q = s->queue[size_t(q)].next) {
            UINT n = s->queue[size_t(q)].count;
            if (n > 2) G.indices += 3 * size_t(n - 2);
        }
        G.indexAt = align(size);
        size = G.indexAt + G.indices * 4;
    }
    size = align(size);

    // The streaming buffer (StreamTake). The vertices and indices go straight into the mapped
    // range; only where mapping fails are they gathered in memory of our own and handed over
    // with one copy.
    const size_t at = StreamTake(s, size);
    const GLuint vbo = s->streams[s->stream].vbo;
    auto* mapped = static_cast<uint8_t*>(glMapBufferRange(
        GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(size),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
    if (!mapped) s->upload.resize(size);
    uint8_t* const dst = mapped ? mapped : s->upload.data();
    for (Group& G : s->groups) {
        const Region& R = regions[G.region];
        uint8_t* out = dst + R.base + G.first * R.stride;
        const UINT posOff = LayoutOf(R.fvf).pos;
        const bool positions = R.stride >= posOff + 12;
        float* fog = R.fog ? reinterpret_cast<float*>(dst + R.fogBase) + G.first : nullptr;
        bool fogged = s->states[G.state].fogOn;
        uint32_t* word = R.sprite ? reinterpret_cast<uint32_t*>(dst + R.spriteBase) + G.first : nullptr;
        auto* index = reinterpret_cast<uint32_t*>(dst + G.indexAt);
        uint32_t v0 = uint32_t(G.first);
        for (int q = G.head; q >= 0; q = s->queue[size_t(q)].next) {
            const Queued& d = s->queue[size_t(q)];
            if (G.indices) {
                const uint8_t* src = s->staging.data() + d.data + posOff;
                auto same = [&](uint32_t a, uint32_t b) {
                    if (!positions) return false;
                    uint32_t pa[3], pb[3];
                    std::memcpy(pa, src + size_t(a) * d.stride, 12);
                    std::memcpy(pb, src + size_t(b) * d.stride, 12);
                    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
                };
                uint32_t* start = index;
                for (uint32_t i = 0; i + 2 < d.count; ++i) {
                    if (same(i, i + 1) || same(i + 1, i + 2) || same(i, i + 2)) continue;
                    uint32_t v = v0 + i;
                    *index++ = v;
                    *index++ = (i & 1) ? v + 2 : v + 1;
                    *index++ = (i & 1) ? v + 1 : v + 2;
                }
                G.drawn += size_t(index - start);
            }
            v0 += d.count;
            std::memcpy(out, s->staging.data() + d.data, size_t(d.count) * d.stride);
            out += size_t(d.count) * d.stride;
            if (fogged) {
                std::memcpy(fog, s->fogStaging.data() + d.fog, size_t(d.count) * 4);
                fog += d.count;
            }
            if (word) {
                const uint32_t unit = !d.tex && G.white ? uint32_t(kWhiteUnit) : d.unit;
                std::fill_n(word, d.count, d.spriteWord | unit << 18);
                word += d.count;
            }
        }
    }

    if (mapped) glUnmapBuffer(GL_ARRAY_BUFFER);
    else glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(size), s->upload.data());
    s->streamHead = at + size;

    sLive = dev;
    Shadow& sh = s->sh;
    ApplyFixed(sh);
    sh.arrays = ~size_t(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo);
    for (const Group& G : s->groups) {
        const StateEntry& e = s->states[G.state];
        ApplyView(sh, e);
        ApplyLights(sh, e.s);
        ApplyModel(sh, e);
        const bool sprite = IsSprite(e.s);
        if (sprite) {
            ApplySprite(sh, s, e.s, G);
        } else {
            if (Differs(sh.program, 0)) glUseProgram(0);
            ApplyTexture(sh, e.s);
        }
        ApplyRaster(sh, e.s, sprite, G.zwrite == 1, G.depthOff);
        ApplyFog(sh, e);
        const Region& R = regions[G.region];
        const Layout l = LayoutOf(R.fvf);
        if (sh.arrays != G.region) {
            sh.arrays = G.region;
            // Vertex arrays of the region; ARGB words are B, G, R, A bytes.
            auto* base = reinterpret_cast<const uint8_t*>(uintptr_t(at + R.base));
            GLsizei stride = GLsizei(R.stride);
            glVertexPointer(3, GL_FLOAT, stride, base + l.pos);
            if (Differs(sh.normalArray, int(l.normal))) {
                if (l.normal) glEnableClientState(GL_NORMAL_ARRAY);
                else glDisableClientState(GL_NORMAL_ARRAY);
            }
            if (l.normal) glNormalPointer(GL_FLOAT, stride, base + l.nrm);
            else glNormal3f(0, 0, 0);
            if (Differs(sh.colourArray, int(l.diffuse))) {
                if (l.diffuse) glEnableClientState(GL_COLOR_ARRAY);
                else glDisableClientState(GL_COLOR_ARRAY);
            }
            if (l.diffuse) glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + l.dif);
            else glColor4ub(255, 255, 255, 255);
            if (Differs(sh.texArray, int(l.texCoords))) {
                if (l.texCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            if (l.texCoords) glTexCoordPointer(2, GL_FLOAT, stride, base + l.tex);
            if (R.fog) glFogCoordPointer(GL_FLOAT, 0, reinterpret_cast<const uint8_t*>(uintptr_t(at + R.fogBase)));
            // The sprite words as texture coordinates of the second set.
            if (sh.spriteArray != int(R.sprite) || R.sprite) {
                glClientActiveTexture(GL_TEXTURE1);
                if (Differs(sh.spriteArray, int(R.sprite))) {
                    if (R.sprite) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                }
                if (R.sprite)
                    glTexCoordPointer(2, GL_SHORT, 0, reinterpret_cast<const uint8_t*>(uintptr_t(at + R.spriteBase)));
                glClientActiveTexture(GL_TEXTURE0);
            }
        }
        if (Differs(sh.fogArray, int(e.fogOn))) {
            if (e.fogOn) glEnableClientState(GL_FOG_COORD_ARRAY);
            else glDisableClientState(GL_FOG_COORD_ARRAY);
        }
        // Lists join by running on: their members' vertices lie back to back.
        bool list = G.mode == GL_TRIANGLES || G.mode == GL_LINES || G.mode == GL_POINTS;
        if (G.indices) {
            if (G.drawn)
                glDrawRangeElements(GL_TRIANGLES, GLuint(G.first), GLuint(G.first + G.vertices - 1), GLsizei(G.drawn),
                                    GL_UNSIGNED_INT, reinterpret_cast<const void*>(uintptr_t(at + G.indexAt)));
        } else if (G.draws == 1 || list) {
            glDrawArrays(G.mode, GLint(G.first), GLsizei(G.vertices));
        } else {
            s->firsts.clear();
            s->counts.clear();
            GLint first = GLint(G.first);
            for (int q = G.head; q >= 0; q = s->queue[size_t(q)].next) {
                s->firsts.push_back(first);
                s->counts.push_back(GLsizei(s->queue[size_t(q)].count));
                first += GLint(s->queue[size_t(q)].count);
            }
            glMultiDrawArrays(G.mode, s->firsts.data(), s->counts.data(), GLsizei(G.draws));
        }
        ++sGlDraws;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    s->queue.clear();
    s->groups.clear();
    s->staging.clear();
    s->fogStaging.clear();
    s->states.clear();
    s->byHash.clear();
    s->recentCount = 0;
}

// Queues a draw of `n` vertices of the state in force.
void Queue(IDirect3DDevice8* dev, CompatDrawState* s, D3DPRIMITIVETYPE type, UINT n, const uint8_t* data,
           UINT stride) {
    CompatDeviceState* ds = dev->state_;
    if (!ds || !ds->gl) return;
    if (sPending && sPending != dev) CompatDrawFlush(sPending);
    if (s->dirty) {
        s->current = Snapshot(s, ds, true);
        s->plainValid = false;
        s->dirty = false;
    }
    uint32_t id = s->current;
    bool sprite = IsSprite(s->states[id].s);
    // Points and lines keep to the fixed-function path: the rasterizer draws them differently
    // under a program.
    if (sprite && type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) {
        if (!s->plainValid) {
            s->plain = Snapshot(s, ds, false);
            s->plainValid = true;
        }
        id = s->plain;
        sprite = false;
    }
    const StateEntry& e = s->states[id];
    const Layout l = LayoutOf(e.s.fvf);
    Queued q{};
    q.state = id;
    q.mode = GlPrim(type);
    q.stride = stride;
    q.count = n;
    q.tex = sprite ? s->currentTex : 0;
    q.texLevels = sprite ? s->currentTexLevels : 0;
    q.layered = sprite && s->currentLayered;
    q.spriteWord = sprite ? s->currentWord : 0;
    q.data = s->staging.size();
    q.next = -1;
    s->staging.insert(s->staging.end(), data, data + size_t(n) * stride);
    // A stride too short for a position reads nothing past the caller's vertices.
    const bool positions = stride >= l.pos + 12;
    // Vertex fog from the eye-space distance.
    if (e.fogOn && !positions) {
        q.fog = s->fogStaging.size();
        s->fogStaging.resize(s->fogStaging.size() + n, 0.0f);
    } else if (e.fogOn) {
        q.fog = s->fogStaging.size();
        const D3DMATRIX& wv = e.wv;
        for (UINT i = 0; i < n; ++i) {
            float p[3], v[3];
            std::memcpy(p, data + size_t(i) * stride + l.pos, 12);
            for (int j = 0; j < 3; ++j) v[j] = p[0] * wv.m[0][j] + p[1] * wv.m[1][j] + p[2] * wv.m[2][j] + wv.m[3][j];
            s->fogStaging.push_back(e.rangeFog ? std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) : std::fabs(v[2]));
        }
    }
    q.zwrite = sprite && s->currentZWrite;
    q.depthFree = q.depthPass = false;
    q.box[0] = q.box[1] = -INFINITY;
    q.box[2] = q.box[3] = INFINITY;
    q.zmin = 0.0f;
    q.zmax = INFINITY;
    if (positions) Bounds(e, data, n, stride, l.pos, q.box, &q.zmin, &q.zmax);
    q.flat = positions && Flat(e, q, data, l.pos);
    s->queue.push_back(q);
    sPending = dev;
    if (s->staging.size() > kMaxStaging || s->queue.size() >= kMaxDraws) Flush(dev, s);
}
}  // namespace

void CompatDrawFlush(IDirect3DDevice8* device) {
    if (!device || !device->draw_.p) return;
    Flush(device, device->draw_.p);
}
void CompatDrawFlushFrame(IDirect3DDevice8* device) {
    if (!device || !device->draw_.p) return;
    Flush(device, device->draw_.p, true);
}
void CompatDrawDepthCleared(IDirect3DDevice8* device, float z) {
    if (!device) return;
    CompatDrawState* s = Draw(device);
    s->depthCleared = s->depthFresh = true;
    s->clearZ = z > 1.0f ? 1.0f : z >= 0.0f ? z : 0.0f;  // as OpenGL clamps it (NaN: the nearest)
}
void CompatDrawFlushPending() {
    if (sPending) CompatDrawFlush(sPending);
}
void CompatDrawForget(IDirect3DDevice8* device) {
    if (device && device->draw_.p) device->draw_.p->sh = Shadow{};
}
void CompatDrawTexturesChanging() {
    CompatDrawFlushPending();
    if (sLive && sLive->draw_.p) {
        Shadow& sh = sLive->draw_.p->sh;
        sh.tex = -1;
        sh.texObjValid = false;
        for (bool& v : sh.arrayObjValid) v = false;
    }
}
void CompatDrawRelease(IDirect3DDevice8* device) {
    if (!device || !device->draw_.p) return;
    CompatDrawState* s = device->draw_.p;
    if (sPending == device) sPending = nullptr;
    if (sLive == device) sLive = nullptr;
    s->queue.clear();
    s->groups.clear();
    const bool gl = device->state_ && device->state_->gl;
    for (CompatDrawState::Stream& b : s->streams) {
        if (gl && b.drawn) glDeleteSync(b.drawn);
        if (gl && b.vbo) glDeleteBuffers(1, &b.vbo);
        b = CompatDrawState::Stream{};
    }
    s->stream = 0;
    s->streamHead = 0;
    if (gl) SpriteProgramsRelease(s, -1);
    for (GLuint& p : s->spritePrograms) p = 0;
    for (auto& kind : s->spriteReady)
        for (int& r : kind) r = -1;
    s->sh = Shadow{};
}

// ================================================================ the device's drawing calls
HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (s->rs[state] != value && (kSlots.at[state] != 0xFF || state == D3DRS_LIGHTING)) s->dirty = true;
    s->rs[state] = value;
    Log(s, compat::RecordedCall::RenderState, state, value);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = Draw(this)->rs[state];
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= 8 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (stage == 0 && s->tss[0][type] != value) s->dirty = true;
    s->tss[stage][type] = value;
    Log(s, compat::RecordedCall::TextureStage, stage, type, value);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= 8 || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = Draw(this)->tss[stage][type];
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= 8) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (stage == 0 && s->tex[0] != texture) s->dirty = true;
    s->tex[stage] = texture;
    Log(s, compat::RecordedCall::Texture, stage, texture ? texture->glName_ : 0);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    D3DMATRIX* dst = type == D3DTS_WORLD ? &s->world : type == D3DTS_VIEW ? &s->view
                     : type == D3DTS_PROJECTION ? &s->proj : nullptr;
    if (!dst) return D3DERR_INVALIDCALL;
    if (std::memcmp(dst, matrix, sizeof *matrix) != 0) s->dirty = true;
    *dst = *matrix;
    Log(s, compat::RecordedCall::Transform, type);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    const D3DMATRIX* src = type == D3DTS_WORLD ? &s->world : type == D3DTS_VIEW ? &s->view
                           : type == D3DTS_PROJECTION ? &s->proj : nullptr;
    if (!src) return D3DERR_INVALIDCALL;
    *matrix = *src;
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (std::memcmp(&s->material, material, sizeof *material) != 0) s->dirty = true;
    s->material = *material;
    Log(s, compat::RecordedCall::Material);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::GetMaterial(D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = Draw(this)->material;
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || index >= 8) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (std::memcmp(&s->lights[index], light, sizeof *light) != 0) s->dirty = true;
    s->lights[index] = *light;
    Log(s, compat::RecordedCall::Light, index, light->Type);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::LightEnable(DWORD index, BOOL enable) {
    if (index >= 8) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (s->lightOn[index] != (enable ? TRUE : FALSE)) s->dirty = true;
    s->lightOn[index] = enable ? TRUE : FALSE;
    Log(s, compat::RecordedCall::LightEnable, index, enable ? 1 : 0);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (!s->viewportSet || std::memcmp(&s->viewport, viewport, sizeof *viewport) != 0) s->dirty = true;
    s->viewport = *viewport;
    s->viewportSet = true;
    Log(s, compat::RecordedCall::Viewport, viewport->Width, viewport->Height);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    if (s->viewportSet) *viewport = s->viewport;
    else *viewport = {0, 0, state_ ? state_->width : 0, state_ ? state_->height : 0, 0.0f, 1.0f};
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetVertexShader(DWORD fvf) {
    auto* s = Draw(this);
    if (s->fvf != fvf) s->dirty = true;
    s->fvf = fvf;
    Log(s, compat::RecordedCall::VertexShader, fvf);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
    if (!vertices || !stride) return D3DERR_INVALIDCALL;
    UINT n = VertexCount(type, primitiveCount);
    if (!n) return D3D_OK;
    auto* s = Draw(this);
    const auto* data = static_cast<const uint8_t*>(vertices);
    if (s->rec) {
        compat::RecordedDraw d;
        d.type = type;
        d.primitives = primitiveCount;
        d.stride = stride;
        d.fvf = s->fvf;
        d.data.assign(data, data + size_t(n) * stride);
        std::memcpy(d.rs, s->rs, sizeof d.rs);
        std::memcpy(d.tss, s->tss[0], sizeof d.tss);
        d.texture = s->tex[0];
        d.world = s->world;
        d.view = s->view;
        d.projection = s->proj;
        d.material = s->material;
        std::memcpy(d.lights, s->lights, sizeof d.lights);
        std::memcpy(d.lightOn, s->lightOn, sizeof d.lightOn);
        s->rec->draws.push_back(std::move(d));
        Log(s, compat::RecordedCall::Draw, DWORD(s->rec->draws.size() - 1));
        return D3D_OK;
    }
    if (!state_->drawing) return D3D_OK;  // a frame the logic-only path skips
    Queue(this, s, type, n, data, stride);
    return D3D_OK;
}

// ================================================================ the recording device
namespace compat {
float RecordedDraw::F(UINT vertex, UINT word) const {
    float f = 0;
    size_t at = size_t(vertex) * stride + size_t(word) * 4;
    if (at + 4 <= data.size()) std::memcpy(&f, data.data() + at, 4);
    return f;
}
DWORD RecordedDraw::D(UINT vertex, UINT word) const {
    DWORD d = 0;
    size_t at = size_t(vertex) * stride + size_t(word) * 4;
    if (at + 4 <= data.size()) std::memcpy(&d, data.data() + at, 4);
    return d;
}
IDirect3DDevice8* CreateRecordingDevice() {
    auto* d = new IDirect3DDevice8;
    d->state_ = new CompatDeviceState;
    d->state_->width = 640;
    d->state_->height = 480;
    Draw(d)->rec = new Recording;
    return d;
}
Recording* RecordingOf(IDirect3DDevice8* device) { return device ? Draw(device)->rec : nullptr; }
void SetDrawMerging(bool on) {
    CompatDrawFlushPending();
    sMerge = on;
}
uint64_t GlDrawCount() { return sGlDraws; }
int SpriteProgramCount(IDirect3DDevice8* device) {
    if (!device || !device->draw_.p) return 0;
    const CompatDrawState* s = device->draw_.p;
    return int(std::count_if(std::begin(s->spritePrograms), std::end(s->spritePrograms), [](GLuint p) { return p != 0; }));
}
void DrawCaptureNextFrame() { sCaptureNext = true; }
bool DrawCapturedFrameQueue() {
    if (!sCaptured || !sCaptured->device || !sCaptured->device->draw_.p) return false;
    IDirect3DDevice8* dev = sCaptured->device;
    if (sPending && sPending != dev) CompatDrawFlush(sPending);
    CompatDrawState* s = dev->draw_.p;
    if (!s->queue.empty()) Flush(dev, s);
    s->states = sCaptured->states;
    s->queue = sCaptured->queue;
    s->staging = sCaptured->staging;
    s->fogStaging = sCaptured->fogStaging;
    s->byHash.clear();
    s->recentCount = 0;
    s->dirty = true;
    sPending = dev;
    return true;
}
size_t DrawCapturedFrameDraws() { return sCaptured ? sCaptured->queue.size() : 0; }
void SetSpritePath(bool on) {
    CompatDrawFlushPending();
    sSpritePath = on;
}
}  // namespace compat
