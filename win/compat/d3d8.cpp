/*
 * Puts a Direct3D 8 adapter and device on top of an SDL window with an OpenGL context. The adapter
 * object answers queries from fixed tables and SDL's mode list, then CreateDevice makes the
 * context, the framebuffer and the single live device. A frame is drawn into either the window's
 * own buffer or a framebuffer object, and Present passes it to the window, counts it and decides
 * whether the next frame is drawn at all. The controls in namespace compat reach that device
 * through gDevice, and read their zero or default answers when there is none.
 */
#include "win/compat/d3d8.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win/compat/compat.h"
#include "win/compat/d3d8state.h"
#include "win/compat/sdlglue.h"

namespace {

// Both hooks are single slots: setting one replaces the last, and null turns it off, since callers
// test the pointer first.
compat::PresentHook gPresentHook = nullptr;
compat::CaptureHook gCaptureHook = nullptr;
// A plain pointer that holds no reference. CreateDevice sets it and refuses a second device while
// it is set; the final Release clears it.
IDirect3DDevice8* gDevice = nullptr;
// SimulateDeviceLoss sets it, TestCooperativeLevel counts it down and Reset puts it back to -1.
// Present tests it without changing it, so a program that keeps presenting and never polls stays
// lost.
int gSimulatedLoss = -1;  // -1: no simulated loss; >0 lost presents left; 0 waiting for reset
bool gLogicOnly = false;
compat::FrameWanted gFrameWanted = nullptr;  // the frames the logic-only path still draws

// Whether the frame that will be presented as number `presented` is drawn.
bool DrawsFrame(uint64_t presented) { return !gLogicOnly || (gFrameWanted && gFrameWanted(presented)); }

// A size alone, because refresh rate and format are added when the mode list is built.
struct ModeKey {
    UINT w, h;
};
const ModeKey kStandardModes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024},
                                  {1600, 1200}};

// Builds the mode list on the first call and keeps it for the life of the process, so indices
// handed out by EnumAdapterModes stay valid. Whether the display is asked is therefore settled by
// the headless state at that first call.
std::vector<D3DDISPLAYMODE>& Modes() {
    static std::vector<D3DDISPLAYMODE> modes;
    if (!modes.empty()) return modes;
    std::vector<ModeKey> sizes;
    int refresh = 60;
    if (!compat::Headless() && compat::SdlEnsure(SDL_INIT_VIDEO)) {
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0) {
                sizes.push_back({UINT(m.w), UINT(m.h)});
                // One rate serves the whole list: the last positive one the display reports, or 60
                // when it reports none.
                if (m.refresh_rate > 0) refresh = m.refresh_rate;
            }
        }
    }
    // With no display (or a display that lists little), the usual sizes are offered so that
    // every back-buffer size option finds its mode.
    for (auto s : kStandardModes) sizes.push_back(s);
    // Modes come out grouped by format. With no display the six usual sizes give 12 modes: index 0
    // is 640 x 480 in X8R8G8B8 and index 6 the same size in R5G6B5.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (auto s : sizes) {
            // SDL can list one size several times, for different rates or pixel formats, and the
            // usual sizes may repeat the display's own. Only the first of each size and format is
            // kept.
            bool dup = false;
            for (auto& m : modes) dup |= m.Width == s.w && m.Height == s.h && m.Format == f;
            if (!dup) modes.push_back(D3DDISPLAYMODE{s.w, s.h, UINT(refresh), f});
        }
    return modes;
}

// Fields not set here report zero. A type other than HAL gets no hardware transform bit, but the
// remaining limits are the same for every type.
void FillCaps(D3DDEVTYPE type, D3DCAPS8* caps) {
    std::memset(caps, 0, sizeof *caps);
    caps->DeviceType = type;
    caps->Caps2 = D3DCAPS2_CANRENDERWINDOWED;
    caps->DevCaps = type == D3DDEVTYPE_HAL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->MaxTextureWidth = caps->MaxTextureHeight = 2048;
    caps->MaxActiveLights = 8;
    caps->MaxSimultaneousTextures = 2;
    caps->MaxTextureBlendStages = 2;
    caps->MaxStreams = 1;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFF;
}

bool IsDepthFormatSupported(D3DFORMAT f) {
    return f == D3DFMT_D24S8 || f == D3DFMT_D24X8 || f == D3DFMT_D16;
}

// The back buffer is a framebuffer object of exactly the presentation size; Present scales
// it into the window. It stays bound as the drawing target between presents.
bool MakeBackBuffer(CompatDeviceState* s, UINT w, UINT h) {
    // On a change of size the old objects go first. The names are zeroed so that nothing later
    // deletes or binds them again.
    if (s->fbo) {
        glDeleteFramebuffers(1, &s->fbo);
        glDeleteTextures(1, &s->colorTex);
        glDeleteRenderbuffers(1, &s->depthRb);
        s->fbo = s->colorTex = s->depthRb = 0;
    }
    glGenFramebuffers(1, &s->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s->fbo);
    glGenTextures(1, &s->colorTex);
    glBindTexture(GL_TEXTURE_2D, s->colorTex);
    // Given as BGRA bytes, the driver can keep the colour in the window's byte order, so the
    // blit at present need not convert.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    // OpenGL's default minifying filter expects mip levels, and this texture has just level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->colorTex, 0);
    glGenRenderbuffers(1, &s->depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, s->depthRb);
    // Depth is 24 bits with an 8-bit stencil whatever depth format the program asked for, so the
    // format checks below need not consult the render target.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(w), GLsizei(h));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s->depthRb);
    glBindTexture(GL_TEXTURE_2D, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Width and height change nowhere else. WindowBufferFits, ReadBackBuffer and the blit in
    // Present all rely on them being the presentation size, not the window's.
    s->width = w;
    s->height = h;
    glViewport(0, 0, GLsizei(w), GLsizei(h));
    return ok;
}

// Whether the window's own buffer can be the back buffer: the presentation size, eight bits
// for each of red, green, blue and alpha, and a 24-bit depth with stencil.
bool WindowBufferFits(CompatDeviceState* s) {
    // The buffer's bit depths are measured once, while the value is still negative, and then
    // remembered as 0 or 1. The size is asked on each call because the window can change size.
    // Measuring leaves framebuffer 0 bound, so the caller has to bind its target afterwards, as
    // BindTarget does.
    if (s->windowBufferFits < 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint r = 0, g = 0, b = 0, a = 0, d = 0, st = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &r);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &g);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &b);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &a);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &d);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &st);
        // A query that fails leaves its size at 0, which rules the window's buffer out. The errors
        // are drained here so that a later glGetError does not report them as its own.
        while (glGetError() != GL_NO_ERROR) {
        }
        s->windowBufferFits = r == 8 && g == 8 && b == 8 && a == 8 && d == 24 && st == 8;
    }
    if (!s->windowBufferFits) return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(s->window->sdl, &dw, &dh);
    return UINT(dw) == s->width && UINT(dh) == s->height;
}

// Chooses where the frame is drawn and binds it.
void BindTarget(CompatDeviceState* s) {
    // Runs at creation, at Reset and after each drawn present, so a window resized away from the
    // presentation size moves drawing to the framebuffer object from the next frame, and back
    // again when the sizes agree.
    s->direct = WindowBufferFits(s);
    glBindFramebuffer(GL_FRAMEBUFFER, s->direct ? 0 : s->fbo);
}

// The end of every present, drawn or skipped: its time, its number, the present hook, and
// whether the next frame is drawn.
HRESULT PresentCounted(CompatDeviceState* s) {
    auto& clock = compat::GetClock();
    s->presentTimes.push_back(double(clock.Counter()) / double(clock.Frequency()));
    // Keeps the last 32 times, in seconds, for PresentPacesAt60Hz.
    if (s->presentTimes.size() > 32) s->presentTimes.erase(s->presentTimes.begin());
    ++s->presents;
    if (gPresentHook) gPresentHook(s->presents);
    // Decided before any call of the next frame arrives, so that Clear and Present agree about it.
    // With 4 presents counted, the frame now starting is number 5.
    s->drawing = DrawsFrame(s->presents + 1);
    return D3D_OK;
}

// Applies windowed or full-screen presentation to the SDL window.
void ApplyPresentation(CompatDeviceState* s, const D3DPRESENT_PARAMETERS& pp) {
    SDL_Window* win = s->window->sdl;
    if (pp.Windowed) {
        SDL_SetWindowFullscreen(win, 0);
    } else if (!compat::Headless()) {
        SDL_DisplayMode m{SDL_PIXELFORMAT_RGB888, int(pp.BackBufferWidth), int(pp.BackBufferHeight),
                          int(compat::ForcedRefreshRate()), nullptr};
        SDL_DisplayMode closest;
        // The display mode is set before going full screen so that the switch uses it. When SDL
        // finds no close mode, the window goes full screen with the mode it already has.
        if (SDL_GetClosestDisplayMode(0, &m, &closest)) SDL_SetWindowDisplayMode(win, &closest);
        SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN);
    }
    s->windowed = pp.Windowed != 0;
    s->pp = pp;
    // Only a full-screen window on a real display waits for the refresh; windowed and headless
    // presents return without that wait.
    SDL_GL_SetSwapInterval(!compat::Headless() && !pp.Windowed ? 1 : 0);
    // Times taken under the old presentation would blur the pace measured for the new one.
    s->presentTimes.clear();
}

}  // namespace

// ================================================================ surfaces
HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}
ULONG IDirect3DSurface8::AddRef() { return ++refs_; }
// Objects start with one reference, so the Release matching their creation frees them. The pointer
// must not be used once this returns 0.
ULONG IDirect3DSurface8::Release() {
    ULONG r = --refs_;
    if (!r) delete this;
    return r;
}

// ================================================================ the Direct3D object
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (!compat::SdlEnsure(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        std::fprintf(stderr, "video does not start: %s\n", SDL_GetError());
        return nullptr;
    }
    return new IDirect3D8;
}
ULONG IDirect3D8::AddRef() { return ++refs_; }
ULONG IDirect3D8::Release() {
    ULONG r = --refs_;
    if (!r) delete this;
    return r;
}
UINT IDirect3D8::GetAdapterCount() { return 1; }

HRESULT IDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) {
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    std::memset(id, 0, sizeof *id);
    std::snprintf(id->Driver, sizeof id->Driver, "opengl");
    std::snprintf(id->Description, sizeof id->Description, "SDL %s video",
                  SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
    return D3D_OK;
}
UINT IDirect3D8::GetAdapterModeCount(UINT adapter) { return adapter == 0 ? UINT(Modes().size()) : 0; }
HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter != 0 || !out || mode >= Modes().size()) return D3DERR_INVALIDCALL;
    *out = Modes()[mode];
    return D3D_OK;
}
HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    // The 1024 x 768 mode at 60 Hz is the answer when headless or when SDL cannot tell the
    // desktop's mode.
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    *out = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    SDL_DisplayMode m;
    if (!compat::Headless() && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        out->Width = UINT(m.w);
        out->Height = UINT(m.h);
        out->RefreshRate = UINT(m.refresh_rate);
        if (SDL_BITSPERPIXEL(m.format) == 16) out->Format = D3DFMT_R5G6B5;
    }
    return D3D_OK;
}
HRESULT IDirect3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The back buffer must have the display's format, with one exception: A8R8G8B8 is also
    // accepted on an X8R8G8B8 display. A8R8G8B8 on R5G6B5 is refused.
    bool ok = (displayFormat == D3DFMT_X8R8G8B8 || displayFormat == D3DFMT_R5G6B5) &&
              (backBufferFormat == displayFormat ||
               (displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8));
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}
HRESULT IDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE, D3DFORMAT checkFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // A depth-stencil request is judged by the depth formats alone; the colour formats in the
    // switch do not count for it.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormatSupported(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    switch (checkFormat) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: return D3D_OK;
        default: return D3DERR_NOTAVAILABLE;
    }
}
HRESULT IDirect3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                           D3DFORMAT depthStencilFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return IsDepthFormatSupported(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}
HRESULT IDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    FillCaps(type, caps);
    return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device) {
    if (!device || !pp) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The device window in the parameters wins over the focus window. Sizes of 0 are taken from
    // the client area, and the values settled on are written back into the caller's structure.
    HWND win = pp->hDeviceWindow ? pp->hDeviceWindow : focusWindow;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !IsWindow(win) || gDevice) return D3DERR_NOTAVAILABLE;
    auto* s = new CompatDeviceState;
    s->window = win;
    s->gl = SDL_GL_CreateContext(win->sdl);
    if (!s->gl) {
        std::fprintf(stderr, "no OpenGL context: %s\n", SDL_GetError());
        delete s;
        return D3DERR_NOTAVAILABLE;
    }
    // The context must be current before MakeBackBuffer makes its objects.
    SDL_GL_MakeCurrent(win->sdl, s->gl);
    UINT w = pp->BackBufferWidth ? pp->BackBufferWidth : UINT(win->client.right);
    UINT h = pp->BackBufferHeight ? pp->BackBufferHeight : UINT(win->client.bottom);
    pp->BackBufferWidth = w;
    pp->BackBufferHeight = h;
    if (pp->BackBufferFormat == D3DFMT_UNKNOWN) pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!MakeBackBuffer(s, w, h)) {
        SDL_GL_DeleteContext(s->gl);
        delete s;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The presentation is applied before BindTarget because going full screen can change the
    // drawable size that decides the target.
    ApplyPresentation(s, *pp);
    BindTarget(s);
    CompatTextureArraysStart();
    s->drawing = DrawsFrame(1);
    auto* dev = new IDirect3DDevice8;
    dev->state_ = s;
    gDevice = dev;
    *device = dev;
    return D3D_OK;
}

// ================================================================ the device
HRESULT IDirect3DDevice8::TestCooperativeLevel() {
    // After SimulateDeviceLoss(2) two calls report a lost device, and later ones report "not
    // reset" until Reset succeeds. A count of 0 starts at "not reset".
    if (gSimulatedLoss > 0) {
        --gSimulatedLoss;
        return D3DERR_DEVICELOST;
    }
    if (gSimulatedLoss == 0) return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

// Keeps the OpenGL context and the count of presents. The framebuffer is remade only when the size
// changes, and a call inside a scene is refused before anything is touched.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* pp) {
    if (!pp) return D3DERR_INVALIDCALL;
    auto* s = state_;
    if (s->inScene) return D3DERR_INVALIDCALL;
    UINT w = pp->BackBufferWidth ? pp->BackBufferWidth : UINT(s->window->client.right);
    UINT h = pp->BackBufferHeight ? pp->BackBufferHeight : UINT(s->window->client.bottom);
    pp->BackBufferWidth = w;
    pp->BackBufferHeight = h;
    if (pp->BackBufferFormat == D3DFMT_UNKNOWN) pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    CompatDrawFlush(this);
    CompatDrawForget(this);
    if (w != s->width || h != s->height)
        if (!MakeBackBuffer(s, w, h)) return D3DERR_OUTOFVIDEOMEMORY;
    ApplyPresentation(s, *pp);
    BindTarget(s);
    gSimulatedLoss = -1;
    ++s->resets;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, HWND, const void*) {
    auto* s = state_;
    // A lost present is not counted and runs neither hook.
    if (gSimulatedLoss >= 0) return D3DERR_DEVICELOST;
    if (!s->drawing) {
        // A skipped frame: no picture to hand over, only the count and the hooks.
        if (gCaptureHook) gCaptureHook(s->presents + 1);
        return PresentCounted(s);
    }
    CompatDrawFlushFrame(this);
    CompatDrawForget(this);
    // Runs while the finished picture is still in the drawing target, so ReadBackBuffer works from
    // inside it. The count has not gone up yet, hence the + 1: the hook gets the number the
    // present hook will get for this frame.
    if (gCaptureHook) gCaptureHook(s->presents + 1);
    if (!s->direct) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(s->window->sdl, &dw, &dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Blits are clipped by the scissor rectangle, so one left on by a draw would cut the
        // picture.
        glDisable(GL_SCISSOR_TEST);
        // The blit covers the whole drawable, so the window's buffer needs no clear first.
        glBlitFramebuffer(0, 0, GLint(s->width), GLint(s->height), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                          (UINT(dw) == s->width && UINT(dh) == s->height) ? GL_NEAREST : GL_LINEAR);
    }
    // The frame goes to the rasterizer now, also where the swap of an offscreen window does
    // not hand it over; the frame before it must be drawn by then, so the program runs at
    // most one frame ahead of the picture (and the driver holds at most two frames' work).
    GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (s->lastFrame) {
        // Waits at most one second (the timeout is in nanoseconds), then goes on even if the
        // earlier frame is unfinished.
        glClientWaitSync(s->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(s->lastFrame);
    }
    s->lastFrame = frame;
    SDL_GL_SwapWindow(s->window->sdl);
    BindTarget(s);
    return PresentCounted(s);
}

// Hands out a description with no pixels, owned by the caller, who must Release it. It is a
// snapshot: a later Reset does not update it. Size counts four bytes a pixel in any format, so 640
// x 480 gives 1228800.
HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    auto* surf = new IDirect3DSurface8;
    surf->desc_.Format = state_->pp.BackBufferFormat;
    surf->desc_.Type = D3DRTYPE_SURFACE;
    surf->desc_.Usage = D3DUSAGE_RENDERTARGET;
    surf->desc_.Width = state_->width;
    surf->desc_.Height = state_->height;
    surf->desc_.Size = state_->width * state_->height * 4;
    *surface = surf;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    FillCaps(D3DDEVTYPE_HAL, caps);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Clear(DWORD, const void*, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!state_->drawing) return D3D_OK;
    CompatDrawFlush(this);
    CompatDrawForget(this);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        // The colour is packed as ARGB: 0xFF336699 clears to red 0.2, green 0.4, blue 0.6 and
        // alpha 1.
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        // glClear obeys the depth write mask, so a draw that left depth writes off would otherwise
        // keep the old depth.
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil));
        bits |= GL_STENCIL_BUFFER_BIT;
    } else if (flags & D3DCLEAR_ZBUFFER) {
        // Nothing draws with the stencil, so a depth clear takes it along: one plain fill of
        // the depth-stencil buffer instead of a masked one.
        glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    if (flags & D3DCLEAR_ZBUFFER) CompatDrawDepthCleared(this, z);
    return D3D_OK;
}

// Scenes do not nest. The flag also makes Reset refuse and picks which flush ReadBackBuffer uses.
HRESULT IDirect3DDevice8::BeginScene() {
    if (state_->inScene) return D3DERR_INVALIDCALL;
    state_->inScene = true;
    return D3D_OK;
}
HRESULT IDirect3DDevice8::EndScene() {
    if (!state_->inScene) return D3DERR_INVALIDCALL;
    state_->inScene = false;
    return D3D_OK;
}
void IDirect3DDevice8::SetCursorPosition(int, int, DWORD) {}
// Only stores the flag and returns the previous one; no SDL cursor call is made.
BOOL IDirect3DDevice8::ShowCursor(BOOL show) {
    BOOL was = state_->cursorShown;
    state_->cursorShown = show;
    return was;
}
ULONG IDirect3DDevice8::AddRef() { return ++refs_; }
ULONG IDirect3DDevice8::Release() {
    ULONG r = --refs_;
    if (r) return r;
    auto* s = state_;
    if (s->gl) {
        // The objects below belong to this context, so it must be current while they are deleted,
        // and it goes last. A state without a context skips the whole block.
        SDL_GL_MakeCurrent(s->window->sdl, s->gl);
        CompatDrawRelease(this);
        CompatTextureArraysStop();
        if (s->lastFrame) glDeleteSync(s->lastFrame);
        if (s->fbo) {
            glDeleteFramebuffers(1, &s->fbo);
            glDeleteTextures(1, &s->colorTex);
            glDeleteRenderbuffers(1, &s->depthRb);
        }
        SDL_GL_DeleteContext(s->gl);
    }
    if (s->window && s->window->sdl) SDL_SetWindowFullscreen(s->window->sdl, 0);
    delete s;
    if (gDevice == this) gDevice = nullptr;
    delete this;
    return 0;
}

// ================================================================ stand-in controls
namespace compat {
void SetPresentHook(PresentHook hook) { gPresentHook = hook; }
void SetCaptureHook(CaptureHook hook) { gCaptureHook = hook; }
// Refuses any size but the exact back-buffer size; rgba must have room for width x height x 4
// bytes.
bool ReadBackBuffer(uint8_t* rgba, int width, int height) {
    if (!gDevice || !rgba) return false;
    auto* s = gDevice->state_;
    if (UINT(width) != s->width || UINT(height) != s->height) return false;
    if (s->inScene) CompatDrawFlush(gDevice);
    else CompatDrawFlushFrame(gDevice);
    CompatDrawForget(gDevice);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->direct ? 0 : s->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL returns the bottom row first, so the rows are copied in reverse: at 480 rows, output
    // row 0 is row 479 of what was read.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba + size_t(y) * width * 4, rows.data() + size_t(height - 1 - y) * width * 4,
                    size_t(width) * 4);
    // A back buffer without an alpha channel (the usual X8R8G8B8) shows no alpha: what the
    // framebuffer's alpha holds is whatever the blends left there, never part of the picture.
    const D3DFORMAT f = s->pp.BackBufferFormat;
    if (f != D3DFMT_A8R8G8B8 && f != D3DFMT_A1R5G5B5 && f != D3DFMT_A4R4G4B4)
        for (size_t i = 3; i < size_t(width) * height * 4; i += 4) rgba[i] = 0xFF;
    return true;
}
void BackBufferSize(int* width, int* height) {
    *width = gDevice ? int(gDevice->state_->width) : 0;
    *height = gDevice ? int(gDevice->state_->height) : 0;
}
void SimulateDeviceLoss(int lostFrames) { gSimulatedLoss = lostFrames; }
// Needs at least 16 present times and a full-screen device. The mean gap must lie between 1/62 s
// and 1/58 s, about 16.1 to 17.2 ms: 32 times spanning 0.517 s make 31 gaps of 16.7 ms, which
// passes.
bool PresentPacesAt60Hz() {
    if (!gDevice) return false;
    auto& t = gDevice->state_->presentTimes;
    if (t.size() < 16 || gDevice->state_->windowed) return false;
    double avg = (t.back() - t.front()) / double(t.size() - 1);
    return avg > 1.0 / 62.0 && avg < 1.0 / 58.0;
}
uint64_t PresentCount() { return gDevice ? gDevice->state_->presents : 0; }
// There is no call to leave this mode. A device that already exists finishes its current frame as
// decided before, and asks `drawn` from the next one on.
void SetLogicOnly(FrameWanted drawn) {
    gLogicOnly = true;
    gFrameWanted = drawn;
}
bool LogicOnly() { return gLogicOnly; }
bool FrameDrawn() { return !gDevice || gDevice->state_->drawing; }
// The renderer's threads are idle while the heap is trimmed: the frames in flight are finished
// first (glFinish), so the trim never runs beside the rasterizer's own allocations.
void ReleaseFreedMemory() {
    // glFinish needs a current context, so without one only the trim is done. PrepareRenderer
    // raises the trim threshold to 512 MB, which is why freed memory has to be handed back
    // explicitly here.
    if (SDL_GL_GetCurrentContext()) glFinish();
    malloc_trim(0);
}

}  // namespace compat
