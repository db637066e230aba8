// The stand-in for the Direct3D 8 object and device, on an OpenGL context of the SDL window.
//
// The object lists one adapter with the display's modes (with no display, the modes of the
// usual sizes, so enumeration succeeds) in two formats, X8R8G8B8 and R5G6B5, and two device
// types: the hardware one draws through OpenGL; the reference one reports that it cannot
// present anything, as a reference rasterizer the program would refuse. The interfaces are
// plain classes called the way the program calls COM interfaces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "win/compat/wintypes.h"

// ---- formats, device types, flags, results ----
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20, D3DFMT_A8R8G8B8 = 21, D3DFMT_X8R8G8B8 = 22, D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24, D3DFMT_A1R5G5B5 = 25, D3DFMT_A4R4G4B4 = 26, D3DFMT_A8 = 28,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_D16_LOCKABLE = 70, D3DFMT_D32 = 71, D3DFMT_D15S1 = 73, D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80, D3DFMT_D24X8 = 77, D3DFMT_D24X4S4 = 79,
};
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DRESOURCETYPE : uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

constexpr UINT D3D_SDK_VERSION = 220;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1, D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x2, D3DCREATE_MULTITHREADED = 0x4,
                D3DCREATE_PUREDEVICE = 0x10, D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
                D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40, D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000, D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr DWORD D3DCAPS2_CANRENDERWINDOWED = 0x00080000;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr UINT D3DPRESENT_RATE_DEFAULT = 0, D3DPRESENT_INTERVAL_DEFAULT = 0,
               D3DPRESENT_INTERVAL_ONE = 1, D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr DWORD D3DCLEAR_TARGET = 0x1, D3DCLEAR_ZBUFFER = 0x2, D3DCLEAR_STENCIL = 0x4;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = HRESULT(0x8876017Cu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = HRESULT(0x88760818u);
constexpr HRESULT D3DERR_NOTAVAILABLE = HRESULT(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = HRESULT(0x8876086Cu);
constexpr HRESULT D3DERR_DEVICELOST = HRESULT(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = HRESULT(0x88760869u);
constexpr HRESULT D3DERR_NOTFOUND = HRESULT(0x88760866u);

using D3DCOLOR = DWORD;

struct D3DDISPLAYMODE {
    UINT Width, Height, RefreshRate;
    D3DFORMAT Format;
};
struct D3DADAPTER_IDENTIFIER8 {
    char Driver[512];
    char Description[512];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId, DeviceId, SubSysId, Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};
struct D3DCAPS8 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps, Caps2, Caps3, PresentationIntervals, CursorCaps, DevCaps;
    DWORD PrimitiveMiscCaps, RasterCaps, ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps;
    DWORD ShadeCaps, TextureCaps, TextureFilterCaps, CubeTextureFilterCaps, VolumeTextureFilterCaps;
    DWORD TextureAddressCaps, VolumeTextureAddressCaps, LineCaps;
    DWORD MaxTextureWidth, MaxTextureHeight, MaxVolumeExtent, MaxTextureRepeat, MaxTextureAspectRatio;
    DWORD MaxAnisotropy;
    float MaxVertexW;
    DWORD MaxActiveLights, MaxUserClipPlanes, MaxVertexBlendMatrices, MaxStreams;
    DWORD MaxPrimitiveCount, MaxVertexIndex, MaxSimultaneousTextures, MaxTextureBlendStages;
};
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    uint32_t Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width, Height;
};

class IDirect3DDevice8;

class IDirect3DSurface8 {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    ULONG AddRef();
    ULONG Release();
    D3DSURFACE_DESC desc_{};
    ULONG refs_ = 1;
};

class IDirect3D8 {
public:
    UINT GetAdapterCount();
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* id);
    UINT GetAdapterModeCount(UINT adapter);
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out);
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE rtype, D3DFORMAT checkFormat);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device);
    ULONG AddRef();
    ULONG Release();
    ULONG refs_ = 1;
};

// ================================================================ drawing: types
// Render states, texture stage states, transforms, lights, materials, the viewport and
// user-pointer drawing of Direct3D 8's fixed function, as the renderer uses them. The numbers
// are Direct3D's own, so code written against them keeps its constants.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7, D3DRS_FILLMODE = 8, D3DRS_SHADEMODE = 9, D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15, D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20, D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23, D3DRS_ALPHAREF = 24, D3DRS_ALPHAFUNC = 25, D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27, D3DRS_FOGENABLE = 28, D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34, D3DRS_FOGTABLEMODE = 35, D3DRS_FOGSTART = 36, D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38, D3DRS_RANGEFOGENABLE = 48, D3DRS_TEXTUREFACTOR = 60,
    D3DRS_LIGHTING = 137, D3DRS_AMBIENT = 139, D3DRS_FOGVERTEXMODE = 140, D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142, D3DRS_NORMALIZENORMALS = 143, D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146, D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148, D3DRS_BLENDOP = 171,
};
constexpr uint32_t D3DRS_COUNT = 256;  // render-state numbers are below this
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3, D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6, D3DTSS_TEXCOORDINDEX = 11, D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14, D3DTSS_BORDERCOLOR = 15, D3DTSS_MAGFILTER = 16, D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18, D3DTSS_ADDRESSW = 25,
};
constexpr uint32_t D3DTSS_COUNT = 32;
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7,
};
constexpr DWORD D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3;
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8, D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10,
};
enum D3DBLENDOP : uint32_t { D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3 };
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8,
};
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3, D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6,
};
enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
// Flexible vertex format bits: position, normal, diffuse colour, specular colour, one texture set.
constexpr DWORD D3DFVF_XYZ = 0x002, D3DFVF_NORMAL = 0x010, D3DFVF_DIFFUSE = 0x040,
                D3DFVF_SPECULAR = 0x080, D3DFVF_TEX1 = 0x100;

struct D3DCOLORVALUE { float r, g, b, a; };
struct D3DVECTOR { float x, y, z; };
// Row by row; a point p becomes p x M (translation in the fourth row).
struct D3DMATRIX { float m[4][4]; };
struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};
struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;  // world space
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DVIEWPORT8 { DWORD X, Y, Width, Height; float MinZ, MaxZ; };

// What every texture is to the drawing code; the texture section's textures derive from it.
class IDirect3DBaseTexture8 {
public:
    uint32_t glName_ = 0;  // the texture object bound when drawing (0: none)
    UINT levels_ = 1;      // mip levels the object holds
    uint32_t glArray_ = 0;  // the array texture whose layer glName_ views (0: none)
    UINT glLayer_ = 0;      // that layer
};

// The drawing state of one device (render states, transforms, lights, the recorder); owned
// by the device and freed with it.
struct CompatDrawState;
struct CompatDrawHolder {
    CompatDrawState* p = nullptr;
    CompatDrawHolder() = default;
    CompatDrawHolder(const CompatDrawHolder&) = delete;
    CompatDrawHolder& operator=(const CompatDrawHolder&) = delete;
    ~CompatDrawHolder();
};

// Creates the Direct3D object; null when the SDK version is not 220 or video cannot start.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

struct CompatDeviceState;
class IDirect3DTexture8;
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

class IDirect3DDevice8 {
public:
    // ---- device life, presentation ----
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp);
    HRESULT Present(const RECT* src, const RECT* dst, HWND override, const void* dirty);
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);
    HRESULT GetDeviceCaps(D3DCAPS8* caps);
    HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    void SetCursorPosition(int x, int y, DWORD flags);
    BOOL ShowCursor(BOOL show);
    ULONG AddRef();
    ULONG Release();

    // ---- textures (see the textures section) ----
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture);

    // ---- drawing (see the drawing section) ----
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
    HRESULT SetMaterial(const D3DMATERIAL8* material);
    HRESULT GetMaterial(D3DMATERIAL8* material);
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT SetViewport(const D3DVIEWPORT8* viewport);
    HRESULT GetViewport(D3DVIEWPORT8* viewport);
    HRESULT SetVertexShader(DWORD fvf);  // fixed function: the flexible vertex format
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    CompatDrawHolder draw_;

    CompatDeviceState* state_ = nullptr;
    ULONG refs_ = 1;
};

// ---- stand-in controls for tests and the headless runner ----
namespace compat {

// Called after each Present with the number of frames presented so far (1 for the first).
using PresentHook = void (*)(uint64_t presented);
void SetPresentHook(PresentHook hook);
// Reads the picture about to be presented (call from inside the present hook is too late:
// the hook sees the next frame's buffer). The capture hook runs just before the swap.
using CaptureHook = void (*)(uint64_t presented);
void SetCaptureHook(CaptureHook hook);
// Copies the back buffer as top-down RGBA bytes (alpha 255 where its format has no alpha);
// false without a device.
bool ReadBackBuffer(uint8_t* rgba, int width, int height);
// Back-buffer size of the live device (0 x 0 without one).
void BackBufferSize(int* width, int* height);
// The next TestCooperativeLevel reports a lost device `lostFrames` times, then "not reset".
void SimulateDeviceLoss(int lostFrames);
// True when presenting waits for a display refresh of about 1/60 s (so the frame loop
// need not sleep); measured over the last presents.
bool PresentPacesAt60Hz();
// Presents counted by the live device.
uint64_t PresentCount();
// The logic-only draw path, chosen once before the program starts: the device takes every
// call and keeps its state as ever, but a frame `drawn` does not name (given the number the
// frame will have when presented, 1 for the first) is neither cleared, drawn nor presented:
// no OpenGL drawing, no picture, no swap. Presents are counted and both hooks run as for a
// drawn frame; the back buffer of a skipped frame holds nothing worth reading. Textures are
// still uploaded, so a frame `drawn` names is the picture a drawn run makes. Null `drawn`:
// no frame is drawn.
using FrameWanted = bool (*)(uint64_t presented);
void SetLogicOnly(FrameWanted drawn);
bool LogicOnly();
// Whether the live device draws the frame being built now (true without logic-only mode).
bool FrameDrawn();
// Off: every draw goes to OpenGL as a draw of its own, in the order given (for comparing
// pictures); on (the default): draws whose pixels cannot meet join earlier draws of the same state.
void SetDrawMerging(bool on);
// OpenGL draw submissions made so far by live devices (a multi-draw counts once).
uint64_t GlDrawCount();
// The sprite programs the live device holds: the two of each alpha-test function its sprites
// have been drawn with, built at the first such draw.
int SpriteProgramCount(IDirect3DDevice8* device);
// On: unlit, unfogged sprites blended over or added go through one premultiplied blend state
// and one program, so that they join across blends and textured or not (colours within one
// step of the fixed-function blend), the default; off: every draw on the fixed-function path
// (kept for comparing pictures).
void SetSpritePath(bool on);
// For benchmarks: the device draws of the next presented frame are kept (as queued, with the
// state of each) when the frame is drawn; DrawCapturedFrameQueue queues them again on that
// device, to be drawn by its next present exactly as they were (false when none are kept).
// The textures they name must still be alive, and none of their size, format and level count
// made since (making one may move the others of its array to new objects).
void DrawCaptureNextFrame();
bool DrawCapturedFrameQueue();
size_t DrawCapturedFrameDraws();
// On (the default, where the driver has texture views): textures created from now on of
// one size, format and level count are layers of shared array textures, so that sprites of
// different textures join one OpenGL draw (R5G6B5 textures stay plain); off: every texture
// created from now on is a plain texture object of its own (kept for comparing).
void SetTextureArrays(bool on);
// The array textures alive: how many, their layers, and the layers textures use, and the
// bytes of all their layers and of those in use.
struct TextureArrayCounts {
    size_t arrays = 0, layers = 0, used = 0;
    size_t bytes = 0, usedBytes = 0;
};
TextureArrayCounts TextureArraysInUse();

}  // namespace compat

// ================================================================ drawing: the recording device
// A device that records the drawing calls instead of drawing, so renderer tests run without
// OpenGL. Every Set call is logged in order; every draw keeps a copy of its vertices and of
// the whole state in force.
#include <vector>
namespace compat {

struct RecordedCall {
    enum Kind : uint32_t {
        RenderState, TextureStage, Texture, Transform, Material, Light, LightEnable, Viewport,
        VertexShader, Draw
    } kind;
    DWORD a = 0, b = 0, c = 0;  // state and value; stage, type, value; or the draw's index
};
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    UINT primitives, stride;
    DWORD fvf;
    std::vector<uint8_t> data;  // the vertices as given
    DWORD rs[D3DRS_COUNT];
    DWORD tss[D3DTSS_COUNT];    // stage 0
    IDirect3DBaseTexture8* texture;  // stage 0
    D3DMATRIX world, view, projection;
    D3DMATERIAL8 material;
    D3DLIGHT8 lights[8];
    BOOL lightOn[8];
    UINT vertices() const { return stride ? UINT(data.size() / stride) : 0; }
    float F(UINT vertex, UINT word) const;       // word of a vertex as a float
    DWORD D(UINT vertex, UINT word) const;       // word of a vertex as a DWORD
};
struct Recording {
    std::vector<RecordedCall> calls;
    std::vector<RecordedDraw> draws;
    void Clear() { calls.clear(); draws.clear(); }
};

// A new recording device (no window, no OpenGL). Released like any device.
IDirect3DDevice8* CreateRecordingDevice();
// The device's recording, or null for a live device.
Recording* RecordingOf(IDirect3DDevice8* device);

}  // namespace compat

// ================================================================ textures (d3d8tex.cpp)
// Textures live in an OpenGL texture object (glName_) in their own format: A8R8G8B8, X8R8G8B8,
// A1R5G5B5, X1R5G5B5, R5G6B5 and A4R4G4B4. A level is held in memory only while it is locked
// (LockRect reads it back from the object, D3DLOCK_DISCARD skips the read) and while the D3DX
// calls build it; UnlockRect hands it to the object and lets the memory go. The unused byte of
// X8R8G8B8 reads back as 0xFF. Where the driver has texture views, the object of a texture in
// a sized format is a view of one layer of an array texture shared with textures of its size,
// format and level count (see compat::SetTextureArrays). A device without OpenGL (the recording device) makes textures
// that live in memory only. The D3DX image loader reads TGA files (types 1, 2, 3, 9, 10, 11).
constexpr DWORD D3DLOCK_READONLY = 0x10, D3DLOCK_NOSYSLOCK = 0x800, D3DLOCK_DISCARD = 0x2000;

struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

struct CompatTextureLevel;
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    DWORD GetLevelCount();
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    // The whole level (rect null) or a part of it; the bits stay valid until UnlockRect.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    ULONG AddRef();
    ULONG Release();

    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    D3DPOOL pool_ = D3DPOOL_MANAGED;
    UINT width_ = 0, height_ = 0;
    std::vector<std::vector<uint8_t>> bits_;  // each level held in memory (else empty), rows top-down, packed
    std::vector<bool> locked_;
    uint32_t arrayEpoch_ = 0;  // of the device its layer was taken on (see glArray_)
    ULONG refs_ = 1;
};

// ---- D3DX: the image loader and mip filter ----
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1, D3DX_FILTER_POINT = 2, D3DX_FILTER_LINEAR = 3, D3DX_FILTER_TRIANGLE = 4,
                D3DX_FILTER_BOX = 5;
constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);
enum D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3 };
struct D3DXIMAGE_INFO {
    UINT Width, Height, Depth, MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// Makes a texture from an image file held in memory. width/height 0 or D3DX_DEFAULT: the
// image's size rounded up to powers of two; mipLevels 0 or D3DX_DEFAULT: a full chain; format
// D3DFMT_UNKNOWN: the image's own. filter D3DX_FILTER_NONE puts the image at the top-left
// corner unscaled (the rest of the level is transparent black); any other filter scales it
// to the level. Mip levels come from the level above by a 2 x 2 box. colorKey (ARGB, 0: none)
// turns matching pixels transparent. D3DXERR_INVALIDDATA for an image that cannot be read
// (never reading outside [data, data + size)).
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);
namespace compat {
// Bytes of texture levels held in memory by all textures (locked levels, the recording
// device's textures, levels the D3DX calls are building).
size_t TextureBytesHeld();
}  // namespace compat

// Remakes every level below srcLevel from the one above it (2 x 2 box).
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* texture, const PALETTEENTRY* palette, UINT srcLevel, DWORD filter);
