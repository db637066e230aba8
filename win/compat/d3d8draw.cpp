// Direct3D 8's fixed-function drawing on OpenGL's compatibility profile, and the recording
// device. The device keeps Direct3D's state as given; every draw then sets OpenGL from it in
// full, so nothing that other code does to OpenGL (clears, presents) can leave a stale
// state behind. Direct3D's conventions are kept exactly:
// - clip-space depth 0..w (folded into the projection: z' = 2z - w), depth range 0..1;
// - pixel centres on whole pixel coordinates (the projection shifts by half a pixel);
// - vertex colours are ARGB words, read as BGRA bytes;
// - lights are given in world space (placed under the view matrix only);
// - vertex fog is computed per vertex on the CPU from the eye-space distance (radial with
//   range fog, else |z|) and handed over as the fog coordinate;
// - modulate-twice and the other stage operations through texture-environment combiners.
#include <cmath>
#include <cstring>

#include "win/compat/d3d8.h"
#include "win/compat/d3d8state.h"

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
    std::vector<float> fog;  // per-vertex fog coordinates of the draw
};

CompatDrawHolder::~CompatDrawHolder() {
    if (p) delete p->rec;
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

void ApplyTexture(CompatDrawState* s) {
    const DWORD* t = s->tss[0];
    IDirect3DBaseTexture8* tex = s->tex[0];
    glActiveTexture(GL_TEXTURE0);
    // A stage without a texture passes the diffuse colour on, as the renderer expects of
    // "select the first argument" with no texture bound.
    if (!tex || !tex->glName_ || t[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex->glName_);
    bool mips = tex->levels_ > 1 && t[D3DTSS_MIPFILTER] != D3DTEXF_NONE;
    bool minLinear = t[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minf = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mips) {
        bool mipLinear = t[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR;
        minf = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                         : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(tex->levels_ ? tex->levels_ - 1 : 0));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minf);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GlAddress(t[D3DTSS_ADDRESSU])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GlAddress(t[D3DTSS_ADDRESSV])));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    float factor[4];
    Colour4(s->rs[D3DRS_TEXTUREFACTOR], factor);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    Combiner(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], false);
    DWORD aop = t[D3DTSS_ALPHAOP];
    Combiner(aop == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : aop,
             aop == D3DTOP_DISABLE ? D3DTA_DIFFUSE : t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], true);
}

void ApplyLights(CompatDrawState* s, bool hasDiffuse) {
    const DWORD* rs = s->rs;
    if (!rs[D3DRS_LIGHTING]) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    float c[4];
    Colour4(rs[D3DRS_AMBIENT], c);
    c[3] = 1.0f;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    bool specular = rs[D3DRS_SPECULARENABLE] != 0;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);

    // Vertex colours stand in for material colours as the material sources say.
    bool colourVertex = rs[D3DRS_COLORVERTEX] && hasDiffuse;
    bool diffFromVertex = colourVertex && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    bool ambFromVertex = colourVertex && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    bool emiFromVertex = colourVertex && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    const D3DMATERIAL8& m = s->material;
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
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }

    // Lights are in world space: place them under the view matrix alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&s->view.m[0][0]);
    for (int i = 0; i < 8; ++i) {
        GLenum l = GLenum(GL_LIGHT0 + i);
        if (!s->lightOn[i]) {
            glDisable(l);
            continue;
        }
        const D3DLIGHT8& L = s->lights[i];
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

void GlDraw(IDirect3DDevice8* dev, CompatDrawState* s, D3DPRIMITIVETYPE type, UINT n, const uint8_t* data,
            UINT stride) {
    CompatDeviceState* ds = dev->state_;
    if (!ds || !ds->gl) return;
    const DWORD* rs = s->rs;
    DWORD fvf = s->fvf;

    // Viewport and the projection with Direct3D's depth range and pixel centres.
    D3DVIEWPORT8 vp = s->viewport;
    if (!s->viewportSet) vp = {0, 0, ds->width, ds->height, 0.0f, 1.0f};
    glViewport(GLint(vp.X), GLint(ds->height) - GLint(vp.Y + vp.Height), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
    D3DMATRIX fix = kIdentity;
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    fix.m[3][0] = vp.Width ? 1.0f / float(vp.Width) : 0.0f;
    // Half a pixel down puts pixel centres on whole coordinates; 1/256 pixel back up turns
    // OpenGL's lower-left tie rule into Direct3D's top-left one (a pixel whose centre lies on
    // a top edge is drawn, one on a bottom edge is not).
    fix.m[3][1] = vp.Height ? -(1.0f - 1.0f / 128.0f) / float(vp.Height) : 0.0f;
    D3DMATRIX proj = Mul(s->proj, fix);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&proj.m[0][0]);

    bool hasNormal = (fvf & D3DFVF_NORMAL) != 0, hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    ApplyLights(s, hasDiffuse);
    D3DMATRIX wv = Mul(s->world, s->view);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&wv.m[0][0]);
    if (rs[D3DRS_NORMALIZENORMALS]) glEnable(GL_NORMALIZE);
    else glDisable(GL_NORMALIZE);

    ApplyTexture(s);

    // Raster states.
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(rs[D3DRS_SRCBLEND]), GlBlend(rs[D3DRS_DESTBLEND]));
        DWORD op = rs[D3DRS_BLENDOP];
        glBlendEquation(op == D3DBLENDOP_SUBTRACT ? GL_FUNC_SUBTRACT
                        : op == D3DBLENDOP_REVSUBTRACT ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    } else {
        glDisable(GL_BLEND);
    }
    if (rs[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GlCmp(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GlCmp(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // The picture keeps its orientation, so "clockwise" is clockwise in window coordinates too.
    if (rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_BACK : GL_FRONT);
    } else {
        glDisable(GL_CULL_FACE);
    }
    GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    if (rs[D3DRS_DITHERENABLE]) glEnable(GL_DITHER);
    else glDisable(GL_DITHER);

    // Vertex layout of the flexible format.
    UINT off = 0;
    UINT posOff = off;
    if (fvf & D3DFVF_XYZ) off += 12;
    UINT nrmOff = off;
    if (hasNormal) off += 12;
    UINT difOff = off;
    if (hasDiffuse) off += 4;
    if (fvf & D3DFVF_SPECULAR) off += 4;
    UINT texOff = off;
    UINT texSets = (fvf >> 8) & 0xF;

    // Vertex fog from the eye-space distance.
    bool fogOn = rs[D3DRS_FOGENABLE] && (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE || rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE);
    bool range = rs[D3DRS_RANGEFOGENABLE] && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE;
    if (fogOn) {
        DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        glEnable(GL_FOG);
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogf(GL_FOG_START, BitsFloat(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, BitsFloat(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, BitsFloat(rs[D3DRS_FOGDENSITY]));
        float c[4];
        Colour4(rs[D3DRS_FOGCOLOR], c);
        glFogfv(GL_FOG_COLOR, c);
    } else {
        glDisable(GL_FOG);
    }

    // Client arrays straight from the caller's vertices; ARGB words are B, G, R, A bytes.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, GLsizei(stride), data + posOff);
    if (hasNormal) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(stride), data + nrmOff);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 0);
    }
    if (hasDiffuse) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), data + difOff);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4ub(255, 255, 255, 255);
    }
    glClientActiveTexture(GL_TEXTURE0);
    if (texSets) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), data + texOff);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (fogOn) {
        s->fog.resize(n);
        for (UINT i = 0; i < n; ++i) {
            float p[3], e[3];
            std::memcpy(p, data + size_t(i) * stride + posOff, 12);
            for (int j = 0; j < 3; ++j) e[j] = p[0] * wv.m[0][j] + p[1] * wv.m[1][j] + p[2] * wv.m[2][j] + wv.m[3][j];
            s->fog[i] = range ? std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) : std::fabs(e[2]);
        }
        glEnableClientState(GL_FOG_COORD_ARRAY);
        glFogCoordPointer(GL_FLOAT, 0, s->fog.data());
    } else {
        glDisableClientState(GL_FOG_COORD_ARRAY);
    }
    glDrawArrays(GlPrim(type), 0, GLsizei(n));
    glDisableClientState(GL_FOG_COORD_ARRAY);
}
}  // namespace

// ================================================================ the device's drawing calls
HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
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
    s->lights[index] = *light;
    Log(s, compat::RecordedCall::Light, index, light->Type);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::LightEnable(DWORD index, BOOL enable) {
    if (index >= 8) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
    s->lightOn[index] = enable ? TRUE : FALSE;
    Log(s, compat::RecordedCall::LightEnable, index, enable ? 1 : 0);
    return D3D_OK;
}
HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    auto* s = Draw(this);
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
    GlDraw(this, s, type, n, data, stride);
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
}  // namespace compat
